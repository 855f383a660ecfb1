// The other-options page's driver groups: the random mode with the fixed
// corrections of the game's code (TMainForm::ApplyRandomModeGroup, right after
// the population page), and the duel, debate, uprising and AI groups
// (TMainForm::ApplyDuelRebellionAndAIGroups, right after the extension-support
// applier).
//
// A failed check shows the field's message and ends the whole apply, which
// then writes nothing (docs/write-order.md, "What an apply leaves out"): the
// common::ValidationFailed is left to the driver. Every address is written at
// every apply. Blocks are written before the hooks that lead into them. The
// groups' steps (rules/RuleSteps.h) name the rules a failed write belongs to.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/RuleSteps.h"
#include "rules/others/OthersPage.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace rules::others {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// ---- Random mode ----------------------------------------------------------

constexpr GameAddress kShowRatePlaces[] = {0x004C8E62, 0x004CA3F0, 0x006442A5};
constexpr std::uint32_t kShowRateOn = 3;
constexpr std::uint32_t kShowRateOff = 2;

struct SwitchBytes {
    GameAddress at;
    Bytes on;
    Bytes game;
};
// The three calls whose rate is shown as the drawn result.
const SwitchBytes kShowResultHooks[] = {
    {0x0057AF8C, {0xE9, 0x4F, 0x00, 0x37, 0x00}, {0xE8, 0xBF, 0x48, 0x03, 0x00}},
    {0x0057AB72, {0xE9, 0x79, 0x04, 0x37, 0x00}, {0xE8, 0x09, 0x3E, 0x03, 0x00}},
    {0x0058B0D7, {0xE9, 0x24, 0xFF, 0x35, 0x00}, {0xE8, 0x84, 0xFC, 0xFF, 0xFF}},
};
// The random and chance routines' load of the seed word.
const Bytes kSeedLoad = {0xA1, 0x44, 0x5D, 0x8A, 0x00};  // mov eax, [0x008A5D44]
const SwitchBytes kTrueRandomHooks[] = {
    {0x0047215E, {0xE8, 0xAD, 0x8E, 0x47, 0x00}, kSeedLoad},
    {0x004721DB, {0xE8, 0x30, 0x8E, 0x47, 0x00}, kSeedLoad},
};

// Fixed corrections.
constexpr GameAddress kCorrectionBytes[] = {0x0059460C, 0x00595AE6};
constexpr std::uint32_t kCorrectionByte = 0x16;
constexpr GameAddress kCorrectionAt = 0x005AE439;
const Bytes kCorrection = {0xF8, 0xB8, 0xD0, 0x59, 0x6A, 0x09};
const Bytes kPercentCall1 = {0xE8, 0xE0, 0x04, 0x3A, 0x00, 0x90};  // call 0x008A9CA8
const Bytes kPercentCall2 = {0xE8, 0xB8, 0x04, 0x3A, 0x00, 0x90};
constexpr GameAddress kPercentCallAt1 = 0x005097C3;
constexpr GameAddress kPercentCallAt2 = 0x005097EB;
constexpr GameAddress kSmallByteAt = 0x0051DACE;
constexpr std::uint32_t kSmallByte = 4;
constexpr GameAddress kWordAt = 0x0051DAD1;
constexpr std::uint32_t kWord = 256;
// Both coordinates must be below 200, else the game's code jumps away.
// The cell-index correction's lead-in: the game's first three instructions
// there (lea ecx, [eax*4 + cells] / mov eax, [ecx+4] / mov [esp+1Ah], si) and
// a jump into the correction, which performs the fourth, the test of bit
// 0x40000.
constexpr GameAddress kCellIndexLeadInAt = 0x0057EB88;
const Bytes kCellIndexLeadIn = {0x8D, 0x0C, 0x85, 0x68, 0x0E, 0xFB, 0x06, 0x8B, 0x41, 0x04,
                                0x66, 0x89, 0x74, 0x24, 0x1A, 0xE9, 0x88, 0xB5, 0x32, 0x00};
constexpr GameAddress kCoordinateCheckAt = 0x005AB331;
const Bytes kCoordinateCheck = {0x81, 0xFE, 0xC8, 0x00, 0x00, 0x00, 0x0F, 0x83, 0x2C, 0x03, 0x00, 0x00,
                                0x81, 0xFF, 0xC8, 0x00, 0x00, 0x00, 0x0F, 0x83, 0x20, 0x03, 0x00, 0x00};
// A null test of EDX, the game's own two instructions and a jump back, and
// the jump into it.
constexpr GameAddress kNullTestAt = 0x005A44D1;
const Bytes kNullTest = {0x85, 0xD2, 0x74, 0xF9, 0x56, 0x8B, 0x74, 0x24, 0x0C, 0xEB, 0x90};
constexpr GameAddress kNullTestJumpAt = 0x005A4467;
const Bytes kNullTestJump = {0xE9, 0x65, 0x00, 0x00, 0x00};  // jmp 0x005A44D1

// ---- Duels and debates ----------------------------------------------------

constexpr GameAddress kDuelCapture = 0x005092F7;
constexpr GameAddress kDuelDeathMedium = 0x00509220;
constexpr GameAddress kDuelDeathHigh = 0x0050920B;
constexpr GameAddress kDuelMoraleWin = 0x004D3946;
constexpr GameAddress kDuelMoraleLost = 0x004D396A;
constexpr GameAddress kDuelMoraleReq = 0x0058B9A5;
constexpr GameAddress kDuelMoraleRef = 0x0058B9C9;
constexpr GameAddress kDebateCardPlaces[] = {0x0052316A, 0x00523995};
constexpr std::uint32_t kDebateCardShown = 0x9C;
constexpr std::uint32_t kDebateCardHidden = 0xD8;

// ---- Uprisings ------------------------------------------------------------

constexpr GameAddress kUprisingThreshold = 0x0058CFA8;
// The displacement of the call of the chance test for a force's uprising.
constexpr GameAddress kUprisingChanceCall = 0x0058CFE3;
const Bytes kUprisingChanceOn = {0xCD, 0xCA, 0x31, 0x00};    // to 0x008A9AB4
const Bytes kUprisingChanceGame = {0xE9, 0x51, 0xEE, 0xFF};  // to 0x004721D0
constexpr GameAddress kUprisingArmyCode = 0x004AF30C;
const Bytes kUprisingArmyOn = {0x31, 0xDB, 0x43};
const Bytes kUprisingArmyGame = {0x83, 0xC3, 0x03};
constexpr GameAddress kUprisingArmySize = 0x004AF314;
constexpr std::uint32_t kUprisingArmyGameSize = 1000;  // the game's own size, not the form default
constexpr GameAddress kUprisingArmyByte = 0x0049D4FF;
constexpr std::uint32_t kUprisingArmyByteOn = 0x00;
constexpr std::uint32_t kUprisingArmyByteGame = 0x2C;
// The uprising block in place of the game's code at 0x004AF123 (184 bytes,
// only from a block file), its slots, and the jump table that leads into it.
constexpr GameAddress kUprisingTable = 0x004AF3E4;
const Bytes kUprisingTableBytes = {0x3E, 0xF1, 0x4A, 0x00, 0x48, 0xF1, 0x4A, 0x00,
                                   0x52, 0xF1, 0x4A, 0x00, 0x5C, 0xF1, 0x4A, 0x00};
constexpr std::size_t kUprisingLandSlots[] = {28, 38, 48, 58};  // 西羌, 山越, 乌丸, 南蛮
constexpr std::size_t kUprisingShipSlots[] = {34, 44, 54, 64};
constexpr std::size_t kBanditLandSlot = 108;
constexpr std::size_t kBanditShipSlot = 116;
constexpr std::size_t kBanditRandomLand = 107;  // E8 29 here and at 108: a random land type
constexpr int kRandomLandItem = 5;              // "随机"
constexpr std::size_t kPeopleLeaderSlots[] = {72, 83};
constexpr std::size_t kBanditLeaderSlot = 121;
constexpr std::uint8_t kShipTypeBase = 9;

// ---- AI -------------------------------------------------------------------

constexpr GameAddress kCampaignPlaces[] = {0x005EF767, 0x005E3A19, 0x005F1A3A};
constexpr std::uint32_t kCampaignGame[] = {2348, 234, 1695};
struct Policy {
    std::uint32_t attack, defence;
};
constexpr Policy kArmyPolicies[] = {{2000, 1000}, {1500, 1500}, {1000, 2000}};
constexpr GameAddress kPolicyAttack = 0x005F6D87;
constexpr GameAddress kPolicyDefence = 0x005F6DC0;
constexpr GameAddress kPolicyAttackTen = 0x005F6E89;
constexpr GameAddress kPolicyDefenceTen = 0x005F6E98;
constexpr GameAddress kAttackMinimumPlaces[] = {0x005E07DD, 0x005E0800, 0x005F80F2};
constexpr GameAddress kDefenceMinimumPlaces[] = {0x005EE82B, 0x005EEFFA, 0x005F80E7};
constexpr GameAddress kZeroPlaces[] = {0x005F8111, 0x005F824E};
constexpr GameAddress kAttackFood = 0x005EFCC3;
constexpr int kAttackFoodOffset = 5;  // the game counts the attack food five periods lower
// The defence food is the pushed argument inside the army page's cave at
// 0x008EB6A8 (ArmySecondConsumption, the second call of the consumption
// routine). The army page writes it there before its hook into the cave;
// the AI group writes the same value again.
constexpr GameAddress kDefenceFood = 0x008EB6B0;
constexpr GameAddress kLevelSplitHook = 0x005EF93F;
const Bytes kLevelSplitHookBytes = {0xE9, 0xFC, 0xAC, 0x2B, 0x00, 0x90};  // jmp 0x008AA640
constexpr GameAddress kLeaderHook = 0x005E91B1;
const Bytes kLeaderHookOn = {0xE9, 0x9A, 0x14, 0x2C, 0x00};    // jmp 0x008AA650
const Bytes kLeaderHookGame = {0x3D, 0x57, 0x01, 0x00, 0x00};  // cmp eax, 0x157
const SwitchBytes kSpecialCity[] = {
    {0x005DC590, {0x31, 0xC0, 0xC3, 0x90}, {0x8B, 0x4C, 0x24, 0x04}},
    {0x005DC7ED, {0xE9, 0x7D, 0x00, 0x00, 0x00}, {0x2D, 0x6D, 0x01, 0x00, 0x00}},
    {0x005DC8C8, {0xEB, 0x33}, {0xEB, 0x06}},
};
constexpr GameAddress kPortTablePlaces[] = {0x005F65AC, 0x005F8F38, 0x005F9268};
const Bytes kPortTableGame = {0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01,
                              0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0xCC};
constexpr GameAddress kActAgainHook = 0x005746C0;
const Bytes kActAgainHookOn = {0xE9, 0xAB, 0x6F, 0x37, 0x00};    // jmp 0x008EB670
const Bytes kActAgainHookGame = {0xE8, 0xBB, 0x92, 0x03, 0x00};  // call 0x005AD980
constexpr GameAddress kActAgainByte = 0x005DDD2C;
constexpr std::uint32_t kActAgainByteOn = 0xF1;
constexpr std::uint32_t kActAgainByteGame = 0x48;
constexpr GameAddress kPlayerJe[] = {0x005DC775, 0x005DE8E4, 0x005E8F93};
constexpr GameAddress kPlayerJne[] = {0x005F799D, 0x005F79AA, 0x005F9745, 0x005F9752};
constexpr std::uint32_t kJmpShort = 0xEB;
constexpr std::uint32_t kJeShort = 0x74;
constexpr std::uint32_t kJneShort = 0x75;
constexpr GameAddress kFixedAIByte = 0x005D5899;
constexpr std::uint32_t kFixedAIByteValue = 100;
constexpr GameAddress kFixedAIClear = 0x005F41C6;
const Bytes kXorEcx = {0x31, 0xC9};
constexpr GameAddress kSideFactorHook = 0x005C4D15;
const Bytes kSideFactorHookBytes = {0xE9, 0xCE, 0x69, 0x32, 0x00};  // jmp 0x008EB6E8
constexpr GameAddress kFixedAIZeros[] = {0x005F285B, 0x005F3F6A};
constexpr GameAddress kFixedAIFour = 0x005DE336;
constexpr std::uint32_t kFixedAIFourValue = 4;
constexpr GameAddress kFixedAIMove = 0x005DE33F;
const Bytes kFixedAIMoveBytes = {0xBF, 0x8D, 0x64, 0x24, 0x00};
constexpr GameAddress kSearchHook = 0x005F2828;
const Bytes kSearchHookOn = {0xE9, 0xDB, 0x8E, 0x2F, 0x00, 0x90};    // jmp 0x008EB708
const Bytes kSearchHookGame = {0x53, 0xB9, 0x58, 0x19, 0x20, 0x07};  // push ebx; mov ecx, GAME_ROOT
constexpr GameAddress kHireHook = 0x005F29B0;
const Bytes kHireHookOn = {0xE9, 0xCB, 0x8D, 0x2F, 0x00};    // jmp 0x008EB780
const Bytes kHireHookGame = {0x83, 0xEC, 0x30, 0x53, 0x56};  // sub esp, 0x30; push ebx; push esi
constexpr GameAddress kCaptiveJump = 0x004AFEF3;

const blocks::Block *Usable(const ApplyContext &context, const char *name)
{
    return context.usable(blocks::rules::find(name));
}

void WriteByteTo(game::PatchWriter &writer, std::span<const GameAddress> places, std::uint32_t value)
{
    for (GameAddress a : places)
        writer.value(a, value, 1);
}

}  // namespace

void ApplyRandomModeGroup(const TOthersPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    // The group's steps as the window's rules: the fixed corrections of the
    // game's code have no box of their own.
    RuleSteps steps(context, {
                                 {"showRate", {c.CkBxShowRate}},
                                 {"showResult", {c.CkBxPerfectRate}},
                                 {"trueRandom", {c.CkBxRealRandom}},
                                 {"corrections", {"随机模式"}},
                             });

    // 1. Success rates shown.
    steps.enter("showRate");
    WriteByteTo(writer, kShowRatePlaces, c.CkBxShowRate.checked() ? kShowRateOn : kShowRateOff);

    // 2. The drawn result shown instead of the rate.
    steps.enter("showResult");
    const blocks::Block *showResult = Usable(context, "OthersShowResult");
    game::WriteBlock(writer, showResult);
    for (const SwitchBytes &hook : kShowResultHooks)
        game::WriteSwitchHook(writer, showResult, hook.at, c.CkBxPerfectRate.checked(), hook.on, hook.game);

    // 3. Random numbers from the system clock.
    steps.enter("trueRandom");
    const blocks::Block *trueRandom = Usable(context, "OthersTrueRandom");
    game::WriteBlock(writer, trueRandom);
    for (const SwitchBytes &hook : kTrueRandomHooks)
        game::WriteSwitchHook(writer, trueRandom, hook.at, c.CkBxRealRandom.checked(), hook.on, hook.game);

    // 4. Fixed corrections. Left out (their inputs are not known) unless
    // block files supply them: the replacement of the game's code at
    // 0x004C6EDC (which two game routines it calls and which flag of the
    // caller's frame divides by 3) and the replacement at 0x005A82B6 (what it
    // takes and leaves for the game's code).
    steps.enter("corrections");
    WriteByteTo(writer, kCorrectionBytes, kCorrectionByte);
    writer.fixedPatch(kCorrectionAt, kCorrection);
    game::WriteBlock(writer, context.block(blocks::rules::find("OthersCodeCorrection"), "OthersCodeCorrection"));
    const blocks::Block *percentOf = Usable(context, "OthersPercentOf");
    game::WriteBlock(writer, percentOf);
    game::WriteFixedHook(writer, percentOf, kPercentCallAt1, kPercentCall1);
    game::WriteFixedHook(writer, percentOf, kPercentCallAt2, kPercentCall2);
    writer.value(kSmallByteAt, kSmallByte, 1);
    writer.value(kWordAt, kWord, 4);
    const blocks::Block *cellIndex = Usable(context, "OthersCellIndex");
    game::WriteBlock(writer, cellIndex);
    game::WriteFixedHook(writer, cellIndex, kCellIndexLeadInAt, kCellIndexLeadIn);
    game::WriteBlock(writer, context.block(blocks::rules::find("OthersCoordinateCheck"), "OthersCoordinateCheck"));
    writer.fixedPatch(kCoordinateCheckAt, kCoordinateCheck);
    writer.fixedPatch(kNullTestAt, kNullTest);
    writer.fixedPatch(kNullTestJumpAt, kNullTestJump);
}

namespace {

// ---- The duel, debate, uprising and AI groups ------------------------------

// The groups' steps as the window's rules, in the order the groups write
// them: the uprising block holds the unit types and the leader counts; the
// troop minimums' zeros serve both minimums; the AI level split and the fixed
// AI corrections have no box of their own.
RuleSteps DuelRebellionAndAISteps(const TOthersPageControls &c, const ApplyContext &context)
{
    return RuleSteps(context, {
                                  {"duelCapture", {c.CkBxDTCapture}},
                                  {"duelDeath", {c.CkBxDTDeath}},
                                  {"duelMorale", {c.CkBxDTMorale}},
                                  {"debateCards", {c.CkBxSZShowCard}},
                                  {"uprisingThreshold", {c.CkBxRebellionCond}},
                                  {"noUprising", {c.CkBxNoRebellion}},
                                  {"uprisingArmy", {c.CkBxRebellionArmy}},
                                  {"uprisingTypes", {c.CkBxRebellionType, c.CkBxRebellionGeneral}},
                                  {"campaign", {c.CkBxAIAtkAndTrans}},
                                  {"armyPolicy", {c.CkBxAIArmyPolicy}},
                                  {"attackMinimum", {c.CkBxAILimitSoldierAtk}},
                                  {"defenceMinimum", {c.CkBxAILimitSoldierDef}},
                                  {"minimumZeros", {c.CkBxAILimitSoldierAtk, c.CkBxAILimitSoldierDef}},
                                  {"attackFood", {c.CkBxAIEatDayAtk}},
                                  {"defenceFood", {c.CkBxAIEatDayDef}},
                                  {"levelSplit", {"AI强化"}},
                                  {"leaderStrength", {c.CkBxLeaderAI}},
                                  {"specialCities", {c.CkBxAISpecialCity}},
                                  {"abandonedPorts", {c.CkBxAIAbandonPort}},
                                  {"actAgain", {c.CkBxAIUseReactFeature}},
                                  {"notPlayer", {c.CkBxAINotPointAtPlayer}},
                                  {"corrections", {"AI强化"}},
                                  {"searchAndHire", {c.CkBxAISearchAndHire}},
                                  {"captives", {c.CkBxAINotReleaseCaptive}},
                              });
}

// Duels and debates (the debate option CkBxSZOption is not written).
void ApplyDuelsAndDebates(const TOthersPageControls &c, const ApplyContext &context, RuleSteps &steps)
{
    game::PatchWriter &writer = context.game;
    steps.enter("duelCapture");
    writer.value(kDuelCapture, static_cast<std::uint32_t>(context.valueOr(c.CkBxDTCapture, c.EdDTCapture)), 1);
    steps.enter("duelDeath");
    const int medium = context.valueOr(c.CkBxDTDeath, c.EdDTDeathMedium);
    const int high = context.valueOr(c.CkBxDTDeath, c.EdDTDeathHigh);
    writer.value(kDuelDeathMedium, static_cast<std::uint32_t>(medium), 1);
    writer.value(kDuelDeathHigh, static_cast<std::uint32_t>(high), 1);
    steps.enter("duelMorale");
    const int win = context.valueOr(c.CkBxDTMorale, c.EdDTMoraleWin);
    const int lost = -context.valueOr(c.CkBxDTMorale, c.EdDTMoraleLost);
    const int req = context.valueOr(c.CkBxDTMorale, c.EdDTMoraleReq);
    const int ref = -context.valueOr(c.CkBxDTMorale, c.EdDTMoraleRef);
    writer.value(kDuelMoraleWin, static_cast<std::uint32_t>(win), 1);
    writer.value(kDuelMoraleLost, static_cast<std::uint32_t>(lost), 1);
    writer.value(kDuelMoraleReq, static_cast<std::uint32_t>(req), 1);
    writer.value(kDuelMoraleRef, static_cast<std::uint32_t>(ref), 1);
    steps.enter("debateCards");
    WriteByteTo(writer, kDebateCardPlaces, c.CkBxSZShowCard.checked() ? kDebateCardShown : kDebateCardHidden);
}

// Uprisings: the threshold, the chance test switched off, the uprising army.
void ApplyUprisings(const TOthersPageControls &c, const ApplyContext &context, RuleSteps &steps)
{
    game::PatchWriter &writer = context.game;
    steps.enter("uprisingThreshold");
    writer.value(kUprisingThreshold,
                 static_cast<std::uint32_t>(context.valueOr(c.CkBxRebellionCond, c.EdRebellionCond)), 1);
    steps.enter("noUprising");
    const blocks::Block *noRebellion = Usable(context, "OthersNoRebellion");
    game::WriteBlock(writer, noRebellion);
    // The hook is the call's displacement alone; checked as the whole call.
    const bool noRebellionOn = c.CkBxNoRebellion.checked() && noRebellion;
    if (noRebellionOn) {
        const std::uint8_t call[] = {0xE8, kUprisingChanceOn[0], kUprisingChanceOn[1], kUprisingChanceOn[2],
                                     kUprisingChanceOn[3]};
        GameAddress target = 0;
        if (!game::Rel32Target(kUprisingChanceCall - 1, call, target) || target != noRebellion->address)
            throw std::logic_error("the uprising chance call does not reach OthersNoRebellion");
    }
    writer.switchPatch(kUprisingChanceCall, noRebellionOn, kUprisingChanceOn, kUprisingChanceGame);
    steps.enter("uprisingArmy");
    if (c.CkBxRebellionArmy.checked()) {
        const int army = context.value(c.EdRebellionArmy);
        writer.fixedPatch(kUprisingArmyCode, kUprisingArmyOn);
        writer.value(kUprisingArmySize, static_cast<std::uint32_t>(army), 4);
        writer.value(kUprisingArmyByte, kUprisingArmyByteOn, 1);
    } else {
        writer.fixedPatch(kUprisingArmyCode, kUprisingArmyGame);
        writer.value(kUprisingArmySize, kUprisingArmyGameSize, 4);
        writer.value(kUprisingArmyByte, kUprisingArmyByteGame, 1);
    }
}

// Unit types and leaders of uprisings: the 184-byte block that replaces the
// game's uprising code at 0x004AF123, and the jump table at 0x004AF3E4 that
// leads into it, are left out (where the game's code after it takes the
// types and the leader, the kind query's table offset, where the block goes
// on) unless a block file supplies the block. The leader counts are checked
// either way. The block is written before the table that leads into it.
void ApplyUprisingTypesAndLeaders(const TOthersPageControls &c, const ApplyContext &context, RuleSteps &steps)
{
    game::PatchWriter &writer = context.game;
    steps.enter("uprisingTypes");
    const blocks::Block *uprising = context.given("OthersUprising")
                                        ? context.block(blocks::rules::find("OthersUprising"), "OthersUprising")
                                        : nullptr;
    Bytes block = uprising ? Bytes(uprising->bytes.begin(), uprising->bytes.end()) : Bytes();
    const auto slot = [&block](std::size_t offset, int value) {
        if (offset < block.size())
            block[offset] = static_cast<std::uint8_t>(value);
    };
    if (uprising && c.CkBxRebellionType.checked()) {
        const forms::ComboBox *lands[] = {&c.CbBxRebellionTL1, &c.CbBxRebellionTL2, &c.CbBxRebellionTL3,
                                          &c.CbBxRebellionTL4};
        const forms::ComboBox *ships[] = {&c.CbBxRebellionTS1, &c.CbBxRebellionTS2, &c.CbBxRebellionTS3,
                                          &c.CbBxRebellionTS4};
        for (std::size_t k = 0; k < std::size(lands); ++k) {
            slot(kUprisingLandSlots[k], context.item(*lands[k], lands[k]->items().size()));
            slot(kUprisingShipSlots[k], context.item(*ships[k], ships[k]->items().size()) + kShipTypeBase);
        }
        const int banditLand = context.item(c.CbBxRebellionTL5, c.CbBxRebellionTL5.items().size());
        if (banditLand == kRandomLandItem) {
            slot(kBanditRandomLand, 0xE8);
            slot(kBanditLandSlot, 0x29);
        } else {
            slot(kBanditLandSlot, banditLand);
        }
        slot(kBanditShipSlot, context.item(c.CbBxRebellionTS5, c.CbBxRebellionTS5.items().size()) + kShipTypeBase);
    }
    if (c.CkBxRebellionGeneral.checked()) {
        const int people = context.value(c.EdRebellionGeneral1);
        const int bandits = context.value(c.EdRebellionGeneral2);
        for (std::size_t offset : kPeopleLeaderSlots)
            slot(offset, people);
        slot(kBanditLeaderSlot, bandits);
    }
    if (uprising && writer.cave(uprising->address, block, uprising))
        writer.tableBlock(kUprisingTable, kUprisingTableBytes);
}

// AI 1-7: campaign and transport limits, army policy, troop minimums, food
// taken along.
void ApplyAIArmies(const TOthersPageControls &c, const ApplyContext &context, RuleSteps &steps)
{
    game::PatchWriter &writer = context.game;
    // 1. Campaign and transport limits.
    steps.enter("campaign");
    for (std::size_t i = 0; i < std::size(kCampaignPlaces); ++i)
        writer.value(kCampaignPlaces[i], c.CkBxAIAtkAndTrans.checked() ? 0u : kCampaignGame[i], 4);
    // 2. Army policy.
    steps.enter("armyPolicy");
    const Policy policy =
        kArmyPolicies[context.itemOr(c.CkBxAIArmyPolicy, c.CbBxAIArmyPolicy, std::size(kArmyPolicies))];
    writer.value(kPolicyAttack, policy.attack, 4);
    writer.value(kPolicyDefence, policy.defence, 4);
    writer.value(kPolicyAttackTen, policy.attack * 10, 4);
    writer.value(kPolicyDefenceTen, policy.defence * 10, 4);
    // 3-5. Troop minimums.
    steps.enter("attackMinimum");
    writer.fanOut(kAttackMinimumPlaces,
                  static_cast<std::uint32_t>(context.valueOr(c.CkBxAILimitSoldierAtk, c.EdAILimitSoldierAtk)), 4);
    steps.enter("defenceMinimum");
    writer.fanOut(kDefenceMinimumPlaces,
                  static_cast<std::uint32_t>(context.valueOr(c.CkBxAILimitSoldierDef, c.EdAILimitSoldierDef)), 4);
    steps.enter("minimumZeros");
    for (GameAddress a : kZeroPlaces)
        writer.value(a, 0, 4);
    // 6-7. Food taken along (a signed byte: 1-4 periods give -4 to -1).
    steps.enter("attackFood");
    const int attackFood = context.valueOr(c.CkBxAIEatDayAtk, c.EdAIEatDayAtk) - kAttackFoodOffset;
    writer.value(kAttackFood, static_cast<std::uint32_t>(attackFood), 1);
    steps.enter("defenceFood");
    const auto defenceFood = static_cast<std::uint32_t>(context.valueOr(c.CkBxAIEatDayDef, c.EdAIEatDayDef));
    // A slot of the army page's block: the writer holds it back while that
    // block was not written in this apply.
    writer.caveParam(kDefenceFood, defenceFood, 1);
}

// AI 8-13: level split, leader strength, special cities, abandoned ports,
// repeated actions, the player as a target.
void ApplyAIConduct(const TOthersPageControls &c, const ApplyContext &context, RuleSteps &steps)
{
    game::PatchWriter &writer = context.game;
    // 8. The person word's low two bits only.
    steps.enter("levelSplit");
    const blocks::Block *levelSplit = Usable(context, "AILevelSplit");
    game::WriteBlock(writer, levelSplit);
    game::WriteFixedHook(writer, levelSplit, kLevelSplitHook, kLevelSplitHookBytes);
    // 9. Leader strength by the AI level: its 204-byte cave at 0x008AA650 is
    // left out (which register holds the value being computed, which test the
    // person record must pass, where the cave goes back), so the hook keeps
    // the game's bytes unless a block file supplied the cave. The cave is
    // written before the switch that enters it.
    steps.enter("leaderStrength");
    const blocks::Block *leader = context.given("AILeaderStrength")
                                      ? context.block(blocks::rules::find("AILeaderStrength"), "AILeaderStrength")
                                      : nullptr;
    game::WriteBlock(writer, leader);
    game::WriteSwitchHook(writer, leader, kLeaderHook, c.CkBxLeaderAI.checked(), kLeaderHookOn, kLeaderHookGame);
    // 10. Special cities.
    steps.enter("specialCities");
    for (const SwitchBytes &place : kSpecialCity)
        writer.switchPatch(place.at, c.CkBxAISpecialCity.checked(), place.on, place.game);
    // 11. Abandoned ports: every entry 1 when on.
    steps.enter("abandonedPorts");
    Bytes ports = kPortTableGame;
    if (c.CkBxAIAbandonPort.checked())
        std::fill(ports.begin(), ports.end() - 1, 0x01);
    for (GameAddress a : kPortTablePlaces)
        writer.tableBlock(a, ports);
    // 12. Repeated actions: the cave, the hook, the byte.
    steps.enter("actAgain");
    const blocks::Block *actAgain = Usable(context, "AIActAgain");
    game::WriteBlock(writer, actAgain);
    game::WriteSwitchHook(writer, actAgain, kActAgainHook, c.CkBxAIUseReactFeature.checked(), kActAgainHookOn,
                          kActAgainHookGame);
    writer.value(kActAgainByte, c.CkBxAIUseReactFeature.checked() ? kActAgainByteOn : kActAgainByteGame, 1);
    // 13. Not targeting the player.
    steps.enter("notPlayer");
    const bool notPlayer = c.CkBxAINotPointAtPlayer.checked();
    WriteByteTo(writer, kPlayerJe, notPlayer ? kJmpShort : kJeShort);
    WriteByteTo(writer, kPlayerJne, notPlayer ? kJmpShort : kJneShort);
}

// AI 14: fixed AI corrections. Left out (inputs not known) unless a block
// file supplies it: the 386-byte replacement of the game's code and table at
// 0x005DCE56 (the rows of its byte table).
void ApplyAICorrections(const ApplyContext &context, RuleSteps &steps)
{
    game::PatchWriter &writer = context.game;
    steps.enter("corrections");
    writer.value(kFixedAIByte, kFixedAIByteValue, 1);
    writer.fixedPatch(kFixedAIClear, kXorEcx);
    const blocks::Block *sideFactor = Usable(context, "AISideFactor");
    game::WriteBlock(writer, sideFactor);
    game::WriteFixedHook(writer, sideFactor, kSideFactorHook, kSideFactorHookBytes);
    for (GameAddress a : kFixedAIZeros)
        writer.value(a, 0, 4);
    writer.value(kFixedAIFour, kFixedAIFourValue, 1);
    writer.fixedPatch(kFixedAIMove, kFixedAIMoveBytes);
    // The replacement of the game's code and table at 0x005DCE56, when a
    // block file supplies it.
    game::WriteBlock(writer, context.block(blocks::rules::find("AIBaseLists"), "AIBaseLists"));
}

// AI 15-16: search and recruitment, and captives. Left out (no contract
// known) unless block files supply them: the search and recruitment caves at
// 0x008EB708 and 0x008EB780 and the comparison they call at 0x008EB990.
void ApplyAISearchHireAndCaptives(const TOthersPageControls &c, const ApplyContext &context, RuleSteps &steps)
{
    game::PatchWriter &writer = context.game;
    // The caves and the comparison: only from block files, which supply the
    // three together.
    steps.enter("searchAndHire");
    const bool searchAndHire = context.given("AISearchAndHire");
    const blocks::Block *search = searchAndHire ? context.block(blocks::rules::find("AISearch"), "AISearch") : nullptr;
    const blocks::Block *hire = searchAndHire ? context.block(blocks::rules::find("AIHire"), "AIHire") : nullptr;
    game::WriteBlock(writer, search);
    game::WriteBlock(writer, hire);
    game::WriteBlock(writer, searchAndHire ? context.block(blocks::rules::find("AICompare"), "AICompare") : nullptr);
    // 15. Search and recruitment: into the caves above, so off without them.
    game::WriteSwitchHook(writer, search, kSearchHook, c.CkBxAISearchAndHire.checked(), kSearchHookOn, kSearchHookGame);
    game::WriteSwitchHook(writer, hire, kHireHook, c.CkBxAISearchAndHire.checked(), kHireHookOn, kHireHookGame);
    // 16. Captives.
    steps.enter("captives");
    writer.value(kCaptiveJump, c.CkBxAINotReleaseCaptive.checked() ? kJmpShort : kJneShort, 1);
}

}  // namespace

void ApplyDuelRebellionAndAIGroups(const TOthersPageControls &c, const ApplyContext &context)
{
    RuleSteps steps = DuelRebellionAndAISteps(c, context);
    ApplyDuelsAndDebates(c, context, steps);
    ApplyUprisings(c, context, steps);
    ApplyUprisingTypesAndLeaders(c, context, steps);
    ApplyAIArmies(c, context, steps);
    ApplyAIConduct(c, context, steps);
    ApplyAICorrections(context, steps);
    ApplyAISearchHireAndCaptives(c, context, steps);
}

}  // namespace rules::others
