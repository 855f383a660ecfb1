; Cost of command 15 (外交) for an actor, over the game's own cost function.
; See PoliticCostFunction.inc for the contract.
bits 32
org 0x005BD040

%include "PoliticCostFunction.inc"

PoliticCostDiplomacy:
    cost_function 15, 43
