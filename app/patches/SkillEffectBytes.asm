; Effect collection into a byte array (0x0090A0C8); see SkillEffectCollect.inc.
; Its return sequence sits at 0x0090A111.
%include "SkillEffectCollect.inc"
SKILL_EFFECT_COLLECT SkillEffectBytes, 0x0090A0C8, 1, 73
