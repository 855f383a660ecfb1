; The automatic resource increase of soldiers, money and food: see the
; include.
%include "CastleResourceIncrease.inc"
