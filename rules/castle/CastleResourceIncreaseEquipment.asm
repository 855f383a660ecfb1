; The automatic resource increase with equipment and horses, through the
; equipment routine of a block file: see the include.
%define WITH_EQUIPMENT
%include "CastleResourceIncrease.inc"
