// The treasure options (TMainForm::ApplyTreasurePage): the four boxes of the
// group " 宝物附加属性效果 " of the general page. Nothing is validated; the
// applier shows no message.
//
// The treasure routines share one region, 0x008EA1E0 to 0x008EA3EF. What
// this build writes of them, and why the others stay out 
// (docs/blocks-left-out.md):
// - the refresh of one general (0x008EA230), the owner setter that replaces
//   the game's routine at 0x00484DE0 and calls it, the best-bonus routine
//   (0x008EA1E0) and the two aptitude reads (0x008EA370, 0x008EA380) with
//   their call sites, the adaption switch and the no-confiscation switch are
//   written at every apply: the refresh before the setter that calls it, the
//   setter only when the refresh was written in this apply;
// - the ability sum with its bounded call (0x008EA338) is left out of the
//   build: which registers hold the ability value, the general and the
//   ability index at 0x0063C275 is not known, nor how the game's routine
//   0x0048E1C0 takes its index. A block file may supply it; when it is
//   written, and in what order with its switch byte and what leads into it:
//   docs/deliberate-behaviours.md ("treasure options, ability sum").
//   Without it the ability option has no effect;
// - the call at 0x0048A290 into the best bonus is left out: it pushes
//   nothing, so the best bonus as built (its index on the stack, removed)
//   cannot serve it, and where the general and the ability index stand
//   there is not known; the bytes it replaces belong to the extended skill
//   code;
// - the treasure effect test (0x008EA258) and the treasure skill effects
//   (0x008EA2C0) with the jumps into them (0x004890FB, 0x0090A111,
//   0x0090A252) belong to the extended skill code: they are entered from
//   its blocks, with those blocks' registers and stack, and the first calls
//   its effect look-up. They are written only when those blocks were
//   written in this apply.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/RuleSteps.h"
#include "rules/general/GeneralPage.h"

#include <cstdint>
#include <vector>

namespace rules::general {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// The ability sum: the byte of the game's routine that leads to the jump
// into it, the jump (back at 0x0063C27A), the call of its bounded call at
// offset 0x28 with the index less 10, and its switch byte (14 in the block:
// the bonus passed over; 00: added).
constexpr GameAddress kBestBonus = 0x008EA1E0;
constexpr GameAddress kAbilityByte = 0x0063C24C;
const Bytes kAbilityByteOn = {0x05};
constexpr GameAddress kAbilitySumJump = 0x0063C275;
const Bytes kAbilitySumJumpOn = {0xE9, 0xBE, 0xE0, 0x2A, 0x00};  // jmp 0x008EA338
constexpr GameAddress kBoundedCall = 0x004BFE41;
// sub edx, 10 / mov ecx, esi / call 0x008EA360
const Bytes kBoundedCallOn = {0x83, 0xEA, 0x0A, 0x8B, 0xCE, 0xE8, 0x15, 0xA5, 0x42, 0x00};
constexpr GameAddress kAbilitySumSwitch = 0x008EA344;

// 16. The game's aptitude read, or the call of the treasure aptitude read.
constexpr GameAddress kAdaptionSite = 0x00488D4D;
const Bytes kAdaptionOn = {0x50, 0x51, 0xE8, 0x2C, 0x16, 0x46, 0x00};    // push eax / push ecx / call 0x008EA380
const Bytes kAdaptionGame = {0x8B, 0x84, 0x81, 0xB0, 0x00, 0x00, 0x00};  // mov eax, [ecx+eax*4+0B0h]

// 17-22. Six call sites of the game pointed at the plain aptitude read.
struct CallSite {
    GameAddress address;
    Bytes bytes;
};
const CallSite kPlainReadCalls[] = {
    {0x0049DCF1, {0xE8, 0x7A, 0xC6, 0x44, 0x00}}, {0x004A6DF8, {0xE8, 0x73, 0x35, 0x44, 0x00}},
    {0x004A6E79, {0xE8, 0xF2, 0x34, 0x44, 0x00}}, {0x004A6EEA, {0xE8, 0x81, 0x34, 0x44, 0x00}},
    {0x0069A1FA, {0xE8, 0x71, 0x01, 0x25, 0x00}}, {0x0069D777, {0xE8, 0xF4, 0xCB, 0x24, 0x00}},
};

// 23. The confiscation of a captured general's treasures: always passed over,
// or the game's own conditional jump to the same place.
constexpr GameAddress kConfiscateSite = 0x004A91A9;
const Bytes kNoConfiscateOn = {0xE9, 0xD7, 0x00, 0x00, 0x00, 0x90};    // jmp 0x004A9285 / nop
const Bytes kNoConfiscateGame = {0x0F, 0x84, 0xD6, 0x00, 0x00, 0x00};  // je 0x004A9285

// The blocks of the extended skill code that the treasure skill option
// enters: the effect test (replacing the game's at 0x004890F0, its jump to
// the next instruction at 0x004890FB) and the two effect collections whose
// return sequences sit at 0x0090A111 and 0x0090A252.
constexpr GameAddress kSkillEffectTest = 0x004890F0;
constexpr GameAddress kSkillEffectBytes = 0x0090A0C8;
constexpr GameAddress kSkillEffectDwords = 0x0090A208;
constexpr GameAddress kEffectTestHook = 0x004890FB;
const Bytes kEffectTestHookOn = {0xE9, 0x58, 0x11, 0x46, 0x00};  // jmp 0x008EA258
constexpr GameAddress kBytesTail = 0x0090A111;
const Bytes kBytesTailOn = {0xBD, 0x01, 0x00, 0x00, 0x00, 0xE9, 0xA5, 0x01, 0xFE, 0xFF};  // mov ebp, 1 / jmp 0x008EA2C0
constexpr GameAddress kDwordsTail = 0x0090A252;
const Bytes kDwordsTailOn = {0xBD, 0x04, 0x00, 0x00, 0x00,
                             0xE9, 0x64, 0x00, 0xFE, 0xFF};  // mov ebp, 4 / jmp 0x008EA2C0

}  // namespace

void ApplyTreasurePage(const TGeneralPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &w = context.game;
    // The steps below as the window's rules: the owner setter and the
    // refresh it calls serve every bonus of the group; the best bonus is
    // read by the ability sum alone.
    RuleSteps steps(context, {
                                 {"owners", {"宝物附加属性效果"}},
                                 {"ability", {c.CkBxTreasureAbility}},
                                 {"skills", {c.CkBxTreasureSkill}},
                                 {"aptitude", {c.CkBxTreasureAdaption}},
                                 {"confiscation", {c.CkBxTreasureNoConfiscate}},
                             });

    // 6 before 5: the refresh of one general, then the owner setter that
    // calls it.
    steps.enter("owners");
    if (game::WriteBlock(w, context.usable(blocks::rules::find("TreasureRefresh"))))
        game::WriteBlock(w, context.usable(blocks::rules::find("TreasureOwnerSetter")));

    // 7. The best treasure bonus of a general for an ability.
    steps.enter("ability");
    game::WriteBlock(w, context.usable(blocks::rules::find("TreasureBestBonus")));

    // The ability sum after the best bonus it calls, then its switch, then
    // what leads into it.
    const blocks::Block *abilitySum =
        w.blockWritten(kBestBonus) && context.given("TreasureAbilitySum")
            ? context.block(blocks::rules::find("TreasureAbilitySum"), "TreasureAbilitySum")
            : nullptr;
    if (game::WriteBlock(w, abilitySum)) {
        if (c.CkBxTreasureAbility.checked())
            w.value(kAbilitySumSwitch, 0x00, 1);
        w.fixedPatch(kAbilityByte, kAbilityByteOn);
        game::WriteFixedHook(w, abilitySum, kAbilitySumJump, kAbilitySumJumpOn);
        game::WriteFixedHook(w, abilitySum, kBoundedCall, kBoundedCallOn);
    }

    // 10-14. The treasure skill effects, written into and after the blocks
    // of the extended skill code, only when those were written in this
    // apply (context.usable also gives nullptr for the effect test while the
    // effect look-up it calls is not written).
    steps.enter("skills");
    const blocks::Block *effectTest = context.usable(blocks::rules::find("TreasureEffectTest"));
    if (!w.blockWritten(kSkillEffectTest))
        effectTest = nullptr;
    const blocks::Block *skillEffects = context.usable(blocks::rules::find("TreasureSkillEffects"));
    if (!w.blockWritten(kSkillEffectBytes) || !w.blockWritten(kSkillEffectDwords))
        skillEffects = nullptr;
    game::WriteBlock(w, effectTest);
    game::WriteBlock(w, skillEffects);
    if (c.CkBxTreasureSkill.checked()) {
        game::WriteFixedHook(w, effectTest, kEffectTestHook, kEffectTestHookOn);
        if (game::Runnable(w, skillEffects)) {
            w.fixedPatch(kBytesTail, kBytesTailOn);
            w.fixedPatch(kDwordsTail, kDwordsTailOn);
        }
    }

    // 15-22. The aptitude reads, the adaption switch and the plain reads.
    steps.enter("aptitude");
    const blocks::Block *aptitude = context.usable(blocks::rules::find("TreasureAptitude"));
    game::WriteBlock(w, aptitude);
    game::WriteSwitchHook(w, aptitude, kAdaptionSite, c.CkBxTreasureAdaption.checked(), kAdaptionOn, kAdaptionGame);
    for (const CallSite &call : kPlainReadCalls)
        game::WriteFixedHook(w, aptitude, call.address, call.bytes);

    // 23. No confiscation.
    steps.enter("confiscation");
    w.switchPatch(kConfiscateSite, c.CkBxTreasureNoConfiscate.checked(), kNoConfiscateOn, kNoConfiscateGame);
}

}  // namespace rules::general
