; Cost of command 8 (出征输送) for an actor, over the game's own cost function.
; See PoliticCostFunction.inc for the contract.
bits 32
org 0x005DB840

%include "PoliticCostFunction.inc"

PoliticCostTransport:
    cost_function 8, 41
