; Cost of command 12 (登用) for an actor, over the game's own cost function.
; See PoliticCostFunction.inc for the contract.
bits 32
org 0x005DB0E0

%include "PoliticCostFunction.inc"

PoliticCostRecruit:
    cost_function 12, 42
