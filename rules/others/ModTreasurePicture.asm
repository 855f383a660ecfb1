; Treasure pictures from another start number: four stubs, each making the
; hooked instructions again and adding the start number to the register that
; holds the picture number. The start number is the 32-bit immediate of each
; addition (slot_start1 to slot_start4); the block holds 2100.
bits 32
org 0x008EA7C0

%include "GameRoutines.inc"

%define START 2100

ModTreasurePicture:                 ; hook at 0x005D3DCD
    push 5
    db 0x05                         ; add eax, imm32
slot_start1:
    dd START
    push eax
    push 2
    jmp 0x005D3DD2
    times 16-($-$$) db 0xCC

ModTreasurePictureSecond:           ; hook at 0x0060C218
    call GAME_TREASURE_PICTURE_A
    db 0x81, 0xC3                   ; add ebx, imm32
slot_start2:
    dd START
    jmp 0x0060C21D

ModTreasurePictureThird:            ; hook at 0x00626CED
    db 0x81, 0xC3                   ; add ebx, imm32
slot_start3:
    dd START
    push 0x1908
    jmp 0x00626CF2

ModTreasurePictureFourth:           ; hook at 0x00652173
    call GAME_TREASURE_PICTURE_B
    db 0x81, 0xC5                   ; add ebp, imm32
slot_start4:
    dd START
    jmp 0x00652178
    times 72-($-$$) db 0xCC

%if slot_start1 - $$ != 3 || slot_start2 - $$ != 0x17 || slot_start3 - $$ != 0x22 || slot_start4 - $$ != 0x37
%error "the start-number slots must sit at offsets 3, 0x17, 0x22 and 0x37"
%endif
%if ModTreasurePictureSecond - $$ != 16 || ModTreasurePictureThird - $$ != 32 || ModTreasurePictureFourth - $$ != 48
%error "the stubs must sit at offsets 16, 32 and 48"
%endif
%if ($-$$) != 72
%error "ModTreasurePicture must be 72 bytes long"
%endif
