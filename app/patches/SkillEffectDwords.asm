; Effect collection into an array of 4-byte words (0x0090A208), called at
; 0x004CEA3B for effects 0-99; see SkillEffectCollect.inc. Its return
; sequence sits at 0x0090A252.
%include "SkillEffectCollect.inc"
SKILL_EFFECT_COLLECT SkillEffectDwords, 0x0090A208, 4, 74
