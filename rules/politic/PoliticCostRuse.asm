; Cost of command 16 (计略) for an actor, over the game's own cost function.
; See PoliticCostFunction.inc for the contract.
bits 32
org 0x005BFF10

%include "PoliticCostFunction.inc"

PoliticCostRuse:
    cost_function 16, 44
