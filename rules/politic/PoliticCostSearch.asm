; Cost of command 11 (探索) for an actor, over the game's own cost function.
; See PoliticCostFunction.inc for the contract.
bits 32
org 0x005D1F30

%include "PoliticCostFunction.inc"

PoliticCostSearch:
    cost_function 11, 42
