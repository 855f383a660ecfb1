; Cost of command 7 (训练) for an actor, over the game's own cost function.
; See PoliticCostFunction.inc for the contract.
bits 32
org 0x005C4080

%include "PoliticCostFunction.inc"

PoliticCostTraining:
    cost_function 7, 41
