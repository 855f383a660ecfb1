// The general page's driver groups (TMainForm::ApplyGeneralGroups): the general page's groups that the apply
// driver writes itself, right after the page applier: experience-gain
// adjustments, merit gain, merit limit, merit per official rank, the
// appointment rule and the loyalty rules.
//
// A failed check shows the field's message and ends the whole apply, which
// then writes nothing (docs/write-order.md, "What an apply leaves out"): the
// common::ValidationFailed is left to the driver. The groups' steps
// (rules/RuleSteps.h) name the rules a failed write belongs to.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/RuleSteps.h"
#include "rules/general/GeneralPage.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace rules::general {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Experience gain: 12 signed bytes (five abilities, a zero, six aptitudes)
// read by the experience cave through two hooks.
constexpr GameAddress kExpGainTable = 0x008A82D4;
constexpr GameAddress kAbilityExpHook = 0x004A7134;
const Bytes kAbilityExpHookOn = {0xE9, 0x8F, 0x31, 0x40, 0x00, 0x90, 0x90};    // jmp 0x008AA2C8
const Bytes kAbilityExpHookGame = {0x8B, 0xAC, 0x24, 0x84, 0x04, 0x00, 0x00};  // mov ebp, [esp+484h]
constexpr GameAddress kAptitudeExpHook = 0x004A6E1D;
const Bytes kAptitudeExpHookOn = {0xE9, 0xC6, 0x34, 0x40, 0x00, 0x90, 0x90};    // jmp 0x008AA2E8
const Bytes kAptitudeExpHookGame = {0x8B, 0x8C, 0x24, 0x10, 0x05, 0x00, 0x00};  // mov ecx, [esp+510h]

// Merit.
constexpr GameAddress kMeritHook = 0x004A6D62;
const Bytes kMeritHookBytes = {0xE9, 0xB9, 0x30, 0x40, 0x00};  // jmp 0x008A9E20
constexpr GameAddress kMeritLimitPlaces[] = {0x004A6D8A, 0x004A6D8F, 0x0048A7B7, 0x0048A7BC};
constexpr GameAddress kMeritPerRankPlaces[] = {0x0048B10D, 0x004CB6F9, 0x005B3BBD, 0x005B3C05};

// Appointment: the game adds two ability bytes; the operands choose which.
constexpr GameAddress kAppointSumFirst = 0x005FB07E;
const Bytes kAppointSumFirstBytes = {0x0F, 0xB6, 0xDB, 0x0F, 0xB6, 0xE8, 0x8B, 0xCE, 0x01, 0xDD, 0x90};
constexpr GameAddress kAppointSumSecond = 0x005FB097;
const Bytes kAppointSumSecondBytes = {0x0F, 0xB6, 0xDB, 0x0F, 0xB6, 0xC8, 0x01, 0xD9, 0x90};

// Item i of the appointment combo boxes: the pair (first, second) of
// abilities 统 0, 武 1, 智 2, 政 3, 魅 4.
constexpr std::pair<int, int> kAppointPairs[15] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {0, 2}, {0, 3},
    {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4},
};
// Operand rows: the 2-byte operand for ability 0 to 4, and where it goes.
// Even rows take the pair's first ability, odd rows its second.
struct AppointRow {
    GameAddress address;
    std::uint16_t operand[5];
};
constexpr AppointRow kAppointRows[12] = {
    {0x005FB03A, {0xE032, 0xE042, 0xE052, 0xE062, 0xE072}},  // 最高
    {0x005FB044, {0xE028, 0xE038, 0xE048, 0xE058, 0xE068}},
    {0x005FAFAA, {0xE0C2, 0xE0D2, 0xE0E2, 0xE0F2, 0xE102}},  // 文官
    {0x005FAFB3, {0xE0B9, 0xE0C9, 0xE0D9, 0xE0E9, 0xE0F9}},
    {0x005FB08A, {0xDFE2, 0xDFF2, 0xE002, 0xE012, 0xE022}},
    {0x005FB093, {0xDFD9, 0xDFE9, 0xDFF9, 0xE009, 0xE019}},
    {0x005FAFE8, {0xE084, 0xE094, 0xE0A4, 0xE0B4, 0xE0C4}},  // 武官
    {0x005FAFF1, {0xE07B, 0xE08B, 0xE09B, 0xE0AB, 0xE0BB}},
    {0x005FB01C, {0xE050, 0xE060, 0xE070, 0xE080, 0xE090}},
    {0x005FB026, {0xE046, 0xE056, 0xE066, 0xE076, 0xE086}},
    {0x005FB071, {0xDFFB, 0xE00B, 0xE01B, 0xE02B, 0xE03B}},
    {0x005FB07A, {0xDFF2, 0xE002, 0xE012, 0xE022, 0xE032}},
};

// Loyalty: the game's loyalty-decrease code, rewritten in place. The chance
// call's first byte is the chance (100 less the probability).
constexpr GameAddress kLoyaltyChance = 0x0058E712;
const Bytes kLoyaltyChanceBytes = {0x67, 0xE8, 0xB8};
constexpr GameAddress kLoyaltyJump = 0x0058E726;
constexpr GameAddress kLoyaltyExtra = 0x0058E75B;

}  // namespace

void ApplyGroups(const TGeneralPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    // The groups' steps as the window's rules: the appointment's fixed
    // patches belong to its rule, the loyalty blocks to the four loyalty
    // rules whose values they hold or choose.
    RuleSteps steps(context, {
                                 {"experienceGain", {c.CkBxABExpGain, c.CkBxLvExpGain}},
                                 {"meritGain", {c.CkBxContribGain}},
                                 {"meritLimit", {c.CkBxContribLimit}},
                                 {"meritPerRank", {c.CkBxPerOfficialRank}},
                                 {"appointment", {c.CkBxAIAppoint}},
                                 {"loyalty",
                                  {c.CkBxLoyaltyDownLimit, c.CkBxLoyaltyDownPlus, c.CkBxLoyaltyDownProb,
                                   c.CkBxCharmToLoyalty}},
                             });

    // 1. Experience-gain adjustments: both halves are checked first, then the
    // cave, the table, and the hooks into them.
    steps.enter("experienceGain");
    std::uint8_t gains[12] = {};
    const bool abilityGain = c.CkBxABExpGain.checked();
    const bool aptitudeGain = c.CkBxLvExpGain.checked();
    for (int row = 1; row <= 5; ++row)
        gains[row - 1] = static_cast<std::uint8_t>(context.valueOr(c.CkBxABExpGain, c.VLEABExpGain, row));
    for (int row = 1; row <= 6; ++row)
        gains[5 + row] = static_cast<std::uint8_t>(context.valueOr(c.CkBxLvExpGain, c.VLELvExpGain, row));
    // The cave is left out (which register holds the ability or aptitude
    // being trained is not known) unless a block file supplied it.
    const blocks::Block *expGain =
        context.given("GeneralExpGain") ? context.block(blocks::rules::find("GeneralExpGain"), "GeneralExpGain") : nullptr;
    game::WriteBlock(writer, expGain);
    writer.tableBlock(kExpGainTable, gains);
    game::WriteSwitchHook(writer, expGain, kAbilityExpHook, abilityGain, kAbilityExpHookOn, kAbilityExpHookGame);
    game::WriteSwitchHook(writer, expGain, kAptitudeExpHook, aptitudeGain, kAptitudeExpHookOn, kAptitudeExpHookGame);

    // 2. Merit gain: the cave, the percentage (when off the cave's own 100
    // applies), then its hook.
    steps.enter("meritGain");
    const blocks::Block *merit = context.usable(blocks::rules::find("GeneralMeritGain"));
    game::WriteBlock(writer, merit);
    if (c.CkBxContribGain.checked()) {
        const int percent = context.value(c.EdContribGain);
        if (merit)
            writer.caveParam(merit->addressOf("slot_percent"), static_cast<std::uint32_t>(percent), 4);
    }
    game::WriteFixedHook(writer, merit, kMeritHook, kMeritHookBytes);

    // 3. Merit limit.
    steps.enter("meritLimit");
    const auto meritLimit = static_cast<std::uint32_t>(context.valueOr(c.CkBxContribLimit, c.EdContribLimit));
    writer.fanOut(kMeritLimitPlaces, meritLimit, 2);

    // 4. Merit per official rank.
    steps.enter("meritPerRank");
    const auto perRank = static_cast<std::uint32_t>(context.valueOr(c.CkBxPerOfficialRank, c.EdPerOfficialRank));
    writer.fanOut(kMeritPerRankPlaces, perRank, 4);

    // 5. Appointment rule.
    steps.enter("appointment");
    writer.fixedPatch(kAppointSumFirst, kAppointSumFirstBytes);
    writer.fixedPatch(kAppointSumSecond, kAppointSumSecondBytes);
    if (c.CkBxAIAppoint.checked()) {
        const struct {
            const forms::ComboBox *combo;
            int firstRow, lastRow;
        } posts[] = {
            {&c.CbBxAppointGao, 0, 1},
            {&c.CbBxAppointWen, 2, 5},
            {&c.CbBxAppointWu, 6, 11},
        };
        for (const auto &post : posts) {
            const auto [first, second] = kAppointPairs[context.item(*post.combo, std::size(kAppointPairs))];
            for (int row = post.firstRow; row <= post.lastRow; ++row) {
                const AppointRow &r = kAppointRows[row];
                writer.value(r.address, r.operand[row % 2 == 0 ? first : second], 2);
            }
        }
    }

    // 6. Loyalty rules.
    steps.enter("loyalty");
    const auto bound = static_cast<std::uint32_t>(context.valueOr(c.CkBxLoyaltyDownLimit, c.EdLoyaltyDownLimit));
    const auto extra = static_cast<std::uint32_t>(context.valueOr(c.CkBxLoyaltyDownPlus, c.EdLoyaltyDownPlus));
    const auto chance = 100u - static_cast<std::uint32_t>(context.valueOr(c.CkBxLoyaltyDownProb, c.EdLoyaltyDownProb));
    // The loyalty blocks replace the game's own code in place; they are left
    // out of the build (the registers of the game's loyalty code are not
    // known) unless a block file supplied the chosen one. The bytes around
    // them belong to the same rewrite and lead into the block (the chance
    // call and the jump before it, the operand right before it): they are
    // written after the block, and not at all without it, so that the game
    // keeps its whole loyalty code.
    const bool charm = c.CkBxCharmToLoyalty.checked();
    const char *name = charm ? "GeneralLoyaltyCharm" : "GeneralLoyaltyBound";
    const blocks::Block *loyalty = context.given(name) ? context.block(blocks::rules::find(name), name) : nullptr;
    // The block of the other choice shares the address: never written.
    const std::string choice = "选项“" + c.CkBxCharmToLoyalty.caption() + "”" + (charm ? "已选中" : "未选中");
    context.leaveOut(charm ? "GeneralLoyaltyBound" : "GeneralLoyaltyCharm", choice + "，选的是同一地址的另一块 " + name);
    if (loyalty) {
        Bytes block(loyalty->bytes.begin(), loyalty->bytes.end());
        auto slot = [&](const char *label) -> std::uint8_t & {
            const auto offset = loyalty->offsetOf(label);
            if (!offset || *offset >= block.size())
                throw std::logic_error(std::string(loyalty->name) + " has no slot " + label);
            return block[*offset];
        };
        if (charm) {
            slot("slot_bound") = static_cast<std::uint8_t>(bound);
        } else {
            slot("slot_bound_first") = static_cast<std::uint8_t>(bound + 1);
            slot("slot_bound_second") = static_cast<std::uint8_t>(bound + 1);
        }
        writer.cave(loyalty->address, block, loyalty);
        Bytes chanceCall = kLoyaltyChanceBytes;
        game::PutValue(chanceCall, kLoyaltyChance, kLoyaltyChance, chance, 1);
        writer.fixedPatch(kLoyaltyChance, chanceCall);
        writer.fixedPatch(kLoyaltyJump, Bytes{0x00});
        writer.value(kLoyaltyExtra, extra, 1);
    }
}

}  // namespace rules::general
