// The driver's castle groups (TMainForm::ApplyCastleGroups), run right after
// the stratagem page: city and gate/port capacity limits, stronghold
// durability and recovery, siege, income and stronghold combat, and the
// automatic resource increase.
//
// A failed check shows the field's message and ends the whole apply, which
// then writes nothing (docs/write-order.md, "What an apply leaves out"): the
// common::ValidationFailed is left to the driver. A field whose check box is
// off is not read.
// The groups' steps (rules/RuleSteps.h) name the rules a failed write
// belongs to.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/RuleSteps.h"
#include "rules/castle/CastlePage.h"
#include "rules/national/NationalPage.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

namespace rules::castle {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// ---- Capacity limits ------------------------------------------------------

constexpr const char *kArmyLimitOrder = "普通城市兵力上限不能大于大城市兵力上限!";

// The two places where the game takes a city's soldier limit: the operand of
// its big-city select, the patch right after it (an add of the big limit),
// and the patch's immediate.
struct SoldierLimitSite {
    GameAddress select;
    GameAddress patch;  // select + 4
    GameAddress big;
    Bytes gameBytes;  // the scenario's limit: the game's own load
};
const SoldierLimitSite kSoldierLimitSites[] = {
    {0x0047B341, 0x0047B345, 0x0047B346, {0x8B, 0x41, 0x3C, 0x90, 0x90}},
    {0x0047BCC8, 0x0047BCCC, 0x0047BCCD, {0x8B, 0x46, 0x3C, 0x90, 0x90}},
};
const Bytes kSoldierLimitPatch = {0x05, 0xF0, 0x49, 0x02, 0x00};  // add eax, 150000

constexpr GameAddress kCityMoneyLimit[] = {0x004C13FC, 0x004B3BC6, 0x004B3BCB, 0x0047BD01,
                                           0x0047BD08, 0x00486DDD, 0x005CAB64};
constexpr GameAddress kCityFoodLimit[] = {0x004C140E, 0x004B3C26, 0x004B3C2B, 0x0047BD31,
                                          0x0047BD38, 0x00486F4D, 0x005CAB6D, 0x005CA4C6};

// The seven places that use a city's equipment and siege/ship limits: a jump
// over a load of the equipment limit, and the opcode of the instruction whose
// immediate byte is the siege/ship limit.
struct LimitSite {
    GameAddress at;
    Bytes bytes;
    GameAddress equipment;  // 4-byte operand in the patch (its placeholder 100000 or 200000)
    GameAddress weapons;    // 1-byte operand right after the patch
};
const LimitSite kLimitSites[] = {
    {0x0047B382, {0x7F, 0x08, 0xB9, 0xA0, 0x86, 0x01, 0x00, 0x90, 0xEB, 0x03, 0x80}, 0x0047B385, 0x0047B38E},
    {0x0047BDB7, {0x7F, 0x07, 0xB8, 0xA0, 0x86, 0x01, 0x00, 0xEB, 0x03, 0x80}, 0x0047BDBA, 0x0047BDC2},
    {0x005C7321, {0x7F, 0x08, 0xB9, 0xA0, 0x86, 0x01, 0x00, 0x90, 0xEB, 0x03, 0x80}, 0x005C7324, 0x005C732D},
    {0x005ED009, {0x7F, 0x08, 0xBA, 0xA0, 0x86, 0x01, 0x00, 0x90, 0xEB, 0x03, 0x80}, 0x005ED00C, 0x005ED015},
    {0x005F1BAE, {0x7F, 0x08, 0xB9, 0xA0, 0x86, 0x01, 0x00, 0x90, 0xEB, 0x03, 0x80}, 0x005F1BB1, 0x005F1BBA},
    {0x00607845,
     {0x8D, 0x14, 0x28, 0x83, 0xFE, 0x04, 0x7F, 0x08, 0x90, 0xB9, 0x40, 0x0D, 0x03, 0x00, 0xEB, 0x03, 0x80},
     0x0060784F,
     0x00607857},
    {0x00607B64, {0x7F, 0x08, 0xBA, 0xA0, 0x86, 0x01, 0x00, 0x90, 0xEB, 0x03, 0x80}, 0x00607B67, 0x00607B70},
};

// Gate and port limits: the operands of the base value and of the value of
// an expanded gate or port.
constexpr GameAddress kGGSoldierBase[] = {0x00483636, 0x0048D813};
constexpr GameAddress kGGSoldierExpanded[] = {0x0048362F, 0x0048D80C};
constexpr GameAddress kGGMoneyBase[] = {0x00483696, 0x0048D853};
constexpr GameAddress kGGMoneyExpanded[] = {0x0048368F, 0x0048D84C};
constexpr GameAddress kGGFoodBase[] = {0x0048D893, 0x0048DA56};
constexpr GameAddress kGGFoodExpanded[] = {0x0048D88C, 0x0048DA4F};
constexpr GameAddress kGGEquipmentBase = 0x0048D904;
constexpr GameAddress kGGEquipmentExpanded = 0x0048D8EC;
// The game compares the equipment with its limit less 100.
constexpr int kGGEquipmentMargin = 100;

// ---- Durability and recovery ----------------------------------------------

constexpr GameAddress kBonusTestNumber = 0x0047A810;
constexpr std::uint32_t kStoneTestNumber = 0x15;  // pushed for the stone-building test
constexpr GameAddress kBonusHook = 0x0047A813;
const Bytes kBonusHookBytes = {0xE9, 0xB8, 0xF1, 0x42, 0x00};  // jmp 0x008A99D0
constexpr GameAddress kWallBonus = 0x0047A81E;
constexpr GameAddress kCeilingHook = 0x0047A825;
const Bytes kCeilingHookBytes = {0xE9, 0xB6, 0xF3, 0x42, 0x00};  // jmp 0x008A9BE0
constexpr const char *kDurabilityDisplayFile = "\\ui-data\\WidthOfCityHealth-Enable.vui";
constexpr GameAddress kDurabilityDisplayWidths[] = {0x008A6E34, 0x008A6E44, 0x008AB09C, 0x008AB0FC};
constexpr std::uint32_t kDurabilityDisplayWidth = 8;
constexpr GameAddress kDurabilityDisplayOperands[] = {0x00641666, 0x00641D22};
constexpr std::uint32_t kDurabilityDisplayFormat = 0x007920E4;  // an address in the game
constexpr GameAddress kRecoveryMultiplySites[] = {0x00599943, 0x00599971};
constexpr GameAddress kTrainingMultiply = 0x00599993;
const Bytes kTrainingMultiplyBytes = {0x6B, 0xC8, 0x08};  // imul ecx, eax, 8
constexpr GameAddress kTrainingReciprocal = 0x00599997;
constexpr GameAddress kRecoveryUpper[] = {0x0059995A, 0x00599961, 0x00599988, 0x0059998F};
constexpr GameAddress kRecoveryLower[] = {0x0059994C, 0x00599953, 0x0059997A, 0x00599981};
// While the training box is off the game keeps the factor 2.5 for the bounds
// and the reciprocal 0x33333333 (that of 1.25), not values of the form.
constexpr float kTrainingFactorOff = 2.5f;
constexpr std::int32_t kTrainingReciprocalOff = 858993459;

// ---- Siege, income and stronghold combat ----------------------------------

struct Switch {
    GameAddress at;
    Bytes on;
    Bytes game;
};
const Switch kAllGGIncome[] = {
    {0x004C6C4E, {0x00, 0x00}, {0x81, 0x05}}, {0x004C6D97, {0x00, 0x00}, {0x38, 0x04}},
    {0x005906C6, {0x00, 0x00}, {0xA8, 0x00}}, {0x005996DD, {0x75, 0x00}, {0x75, 0x0C}},
    {0x0049E7CB, {0x75, 0x00}, {0x75, 0x29}}, {0x0049EA8B, {0x75, 0x00}, {0x75, 0x29}},
};
const Switch kNoneIncome[] = {
    {0x00590527, {0xE9, 0xFC, 0xA1, 0x35, 0x00}, {0xE8, 0xB4, 0xE5, 0xF3, 0xFF}},  // jmp 0x008EA728
    {0x005906A1, {0xE9, 0xAA, 0xA0, 0x35, 0x00}, {0x83, 0xC4, 0x04, 0x85, 0xC0}},  // jmp 0x008EA750
    {0x0059967D, {0xE9, 0xF6, 0x10, 0x35, 0x00}, {0x99, 0x2B, 0xC2, 0x8B, 0xF0}},  // jmp 0x008EA778
    {0x005996C3, {0xE9, 0xD0, 0x10, 0x35, 0x00}, {0x83, 0xC4, 0x04, 0x85, 0xC0}},  // jmp 0x008EA798
};
const Switch kNormalRecruit = {0x005C373F, {0xEB}, {0x74}};
const Switch kNoneRunaway = {0x00599B00, {0xEB}, {0x74}};
const Switch kNormalRecover = {0x00599771, {0x71, 0x01}, {0x84, 0x02}};
const Switch kDefenceToShips = {0x005B1003, {0x7C}, {0x75}};
const Switch kAutoAttack = {0x00585749, {0xE9, 0xB2, 0x42, 0x32, 0x00, 0x90}, {0x8B, 0x46, 0x08, 0x83, 0xE8, 0x06}};
const Switch kDestroyCapture = {0x004B178E, {0xEB}, {0x75}};

constexpr GameAddress kAttackMultiplier = 0x008A85E8;
constexpr GameAddress kAttackOperand = 0x005B0FB9;
const Bytes kAttackOperandBytes = {0xE8, 0x85, 0x8A, 0x00};  // [0x008A85E8]
constexpr GameAddress kEnhancedMultiplier = 0x008A85EC;
constexpr GameAddress kEnhancedCall = 0x005B1140;
const Bytes kEnhancedCallBytes = {0xE8, 0xC7, 0x8B, 0x2F, 0x00};  // call 0x008A9D0C
constexpr GameAddress kSiegeWeaponFactor = 0x008A85F0;
constexpr GameAddress kSiegeWeaponOperand = 0x005B100A;
const Bytes kSiegeWeaponOperandBytes = {0xF0, 0x85, 0x8A, 0x00};  // [0x008A85F0]
constexpr GameAddress kDestroyedCityMinimum[] = {0x004B32A1, 0x004B32D3};

// ---- Automatic resource increase ------------------------------------------

constexpr GameAddress kResourceHook = 0x0059A06B;
const Bytes kResourceHookOn = {0xE9, 0xC0, 0x09, 0x35, 0x00};    // jmp 0x008EAA30
const Bytes kResourceHookGame = {0xE8, 0x60, 0x0F, 0x03, 0x00};  // call 0x005CAFD0
// The owner filter: condition byte and low distance byte of the cave's
// conditional jump at offset 0x18.
constexpr std::size_t kOwnerCondition = 0x19;
constexpr std::size_t kOwnerDistance = 0x1A;
// The increase table at the end of the cave: a row of five amounts per
// stronghold type (city, gate, port).
constexpr std::size_t kIncreaseTable = 0xD0;
constexpr std::uint32_t kIncreaseRowStride = 20;
// What the table holds while the rule is off (not the form's amounts).
constexpr int kAmountsOff[5] = {500, 1000, 5000, 400, 200};
constexpr int kPercentagesOff[3] = {100, 50, 50};

float Percent(int v) { return static_cast<float>(v / 100.0); }

void WriteSwitch(game::PatchWriter &writer, const Switch &s, bool on) { writer.switchPatch(s.at, on, s.on, s.game); }

std::uint32_t Bits(int v) { return static_cast<std::uint32_t>(v); }

}  // namespace

void ApplyCapacityLimits(TCastlePageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;

    // 1-2. City soldier limit: fixed limits, or the scenario's (the game's
    // own load); nothing when neither button is down.
    EnterStep(context, "soldiers");
    if (c.RdBtnCAL.checked()) {
        const int big = context.value(c.EdBCArmyLimit);
        const int ordinary = context.value(c.EdNCArmyLimit);
        if (ordinary > big) {
            context.refused(kArmyLimitOrder, 0);
        }
        // The select operand and the patch with the big limit: one transfer.
        for (const SoldierLimitSite &site : kSoldierLimitSites) {
            Bytes code = game::leBytes(Bits(ordinary - big), 4);
            code.insert(code.end(), kSoldierLimitPatch.begin(), kSoldierLimitPatch.end());
            game::PutValue(code, site.select, site.big, Bits(big), 4);
            writer.fixedPatch(site.select, code);
        }
    } else if (c.RdBtnSAL.checked()) {
        for (const SoldierLimitSite &site : kSoldierLimitSites)
            writer.fixedPatch(site.patch, site.gameBytes);
    }

    // 3-4. City money and food.
    EnterStep(context, "cityMoney");
    writer.fanOut(kCityMoneyLimit, Bits(context.valueOr(c.CkBxCityMLimit, c.EdCityMLimit)), 4);
    EnterStep(context, "cityFood");
    writer.fanOut(kCityFoodLimit, Bits(context.valueOr(c.CkBxCityRLimit, c.EdCityRLimit)), 4);

    // 5-7. The limit sites with their equipment operand, then their
    // siege/ship operands.
    EnterStep(context, "cityEquipment");
    const auto equipment = Bits(context.valueOr(c.CkBxCityEqLimit, c.EdCityEqLimit));
    for (const LimitSite &site : kLimitSites) {
        Bytes code = site.bytes;
        game::PutValue(code, site.at, site.equipment, equipment, 4);
        writer.fixedPatch(site.at, code);
    }
    EnterStep(context, "cityWeapons");
    const auto weapons = Bits(context.valueOr(c.CkBxCityWpLimit, c.EdCityWpLimit));
    for (const LimitSite &site : kLimitSites)
        writer.value(site.weapons, weapons, 1);

    // 8-10. Gate and port soldiers, money, food: base, and base + expansion.
    const struct {
        const char *step;
        forms::CheckBox *box;
        RangedEdit *base, *expand;
        std::span<const GameAddress> baseAt, expandedAt;
    } rows[] = {
        {"gateSoldiers", &c.CkBxGGALimit, &c.EdGGALimitBase, &c.EdGGALimitExpand, kGGSoldierBase, kGGSoldierExpanded},
        {"gateMoney", &c.CkBxGGMLimit, &c.EdGGMLimitBase, &c.EdGGMLimitExpand, kGGMoneyBase, kGGMoneyExpanded},
        {"gateFood", &c.CkBxGGRLimit, &c.EdGGRLimitBase, &c.EdGGRLimitExpand, kGGFoodBase, kGGFoodExpanded},
    };
    for (const auto &r : rows) {
        EnterStep(context, r.step);
        const int base = context.valueOr(*r.box, *r.base);
        const int expanded = base + context.valueOr(*r.box, *r.expand);
        for (std::size_t i = 0; i < r.baseAt.size(); ++i) {
            writer.value(r.baseAt[i], Bits(base), 4);
            writer.value(r.expandedAt[i], Bits(expanded), 4);
        }
    }

    // 11. Gate and port equipment, both less the game's margin.
    EnterStep(context, "gateEquipment");
    const int base = context.valueOr(c.CkBxGGEqLimit, c.EdGGEqLimitBase) - kGGEquipmentMargin;
    const int expanded = base + context.valueOr(c.CkBxGGEqLimit, c.EdGGEqLimitExpand);
    writer.value(kGGEquipmentBase, Bits(base), 4);
    writer.value(kGGEquipmentExpanded, Bits(expanded), 4);
}

void ApplyDurability(TCastlePageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;

    // 1-4. Bonus cave with the stone-building bonus in its slot, then the
    // test number and the jump into it; the reinforced-wall bonus.
    EnterStep(context, "bonus");
    const blocks::Block *bonus = context.usable(blocks::rules::find("CastleBonus"));
    game::WriteBlock(writer, bonus);
    const int stone = context.valueOr(c.CkBxStrengthen1, c.EdStrengthen1);
    const int wall = context.valueOr(c.CkBxStrengthen2, c.EdStrengthen2);
    if (bonus) {
        writer.caveParam(bonus->addressOf("slot_stone"), Bits(stone), 4);
        writer.value(kBonusTestNumber, kStoneTestNumber, 1);
    }
    game::WriteFixedHook(writer, bonus, kBonusHook, kBonusHookBytes);
    writer.value(kWallBonus, Bits(wall), 4);

    // 5. Ceiling of 24000: the cave, then the jump into it.
    EnterStep(context, "ceiling");
    const blocks::Block *ceiling = context.usable(blocks::rules::find("CastleCeiling"));
    game::WriteBlock(writer, ceiling);
    game::WriteFixedHook(writer, ceiling, kCeilingHook, kCeilingHookBytes);

    // 6. Wider durability display (an unreadable file ends the apply).
    EnterStep(context, "display");
    context.applyUiDataFile(kDurabilityDisplayFile);
    writer.fanOut(kDurabilityDisplayWidths, kDurabilityDisplayWidth, 1);
    writer.fanOut(kDurabilityDisplayOperands, kDurabilityDisplayFormat, 4);

    // 7. Recovery multiplier: imul eax, eax, m.
    EnterStep(context, "recoveryMultiplier");
    const auto m = static_cast<std::uint8_t>(context.valueOr(c.CkBxRecoverMul, c.EdRecoverMul));
    for (GameAddress at : kRecoveryMultiplySites)
        writer.fixedPatch(at, Bytes{0x6B, 0xC0, m});

    // 8-9. Training factor f (a 4-byte float) and the reciprocal 2^30 / f.
    EnterStep(context, "training");
    float f = kTrainingFactorOff;
    std::int32_t reciprocal = kTrainingReciprocalOff;
    if (c.CkBxRecoverPlus.checked()) {
        f = Percent(context.value(c.EdRecoverPlus));
        reciprocal = static_cast<std::int32_t>(1073741824.0 / static_cast<double>(f));
    }
    writer.value(kTrainingReciprocal, Bits(reciprocal), 4);
    writer.fixedPatch(kTrainingMultiply, kTrainingMultiplyBytes);

    // 10-12. Recovery bounds, times f when their boxes are on.
    EnterStep(context, "recoveryBounds");
    auto bound = [&](const forms::CheckBox &box, const RangedEdit &edit) {
        return box.checked() ? static_cast<std::int32_t>(context.value(edit) * static_cast<double>(f))
                             : edit.formDefault();
    };
    const std::int32_t hi = bound(c.CkBxRecoverMax, c.EdRecoverMax);
    const std::int32_t lo = bound(c.CkBxRecoverMin, c.EdRecoverMin);
    for (std::size_t i = 0; i < std::size(kRecoveryUpper); ++i) {
        writer.value(kRecoveryUpper[i], Bits(hi), 4);
        writer.value(kRecoveryLower[i], Bits(lo), 4);
    }
}

void ApplySiegeAndCombat(TCastlePageControls &c, const TNationalPageControls &n, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;

    // 1. Gate and port income without their city. While the box is off and
    // the population system's independent taxes are on, the population page
    // writes these strings, by whether its tax code, which runs on them,
    // went in.
    EnterStep(context, "allIncome");
    if (!population::WritesGateIncome(n, c.CkBxAllGGIncome))
        WriteGateIncome(writer, c.CkBxAllGGIncome.checked());

    // 2-3. No income during a siege. The siege-income cave is not built (the
    // stronghold's register at its four entries is not known): its jumps keep
    // the game's bytes unless a block file supplied the cave.
    EnterStep(context, "siegeIncome");
    const blocks::Block *siegeIncome = context.given("CastleSiegeIncome")
                                           ? context.block(blocks::rules::find("CastleSiegeIncome"), "CastleSiegeIncome")
                                           : nullptr;
    game::WriteBlock(writer, siegeIncome);
    for (const Switch &s : kNoneIncome)
        game::WriteSwitchHook(writer, siegeIncome, s.at, c.CkBxNoneIncome.checked(), s.on, s.game);

    // 4. Conscription, fleeing and recovery during a siege.
    EnterStep(context, "siegeRecruit");
    WriteSwitch(writer, kNormalRecruit, c.CkBxNormalRecruit.checked());
    EnterStep(context, "siegeRunaway");
    WriteSwitch(writer, kNoneRunaway, c.CkBxNoneRunaway.checked());
    EnterStep(context, "siegeRecover");
    WriteSwitch(writer, kNormalRecover, c.CkBxNormalRecover.checked());

    // 5-9. The three multipliers, each before the operand or call that
    // leads to it.
    EnterStep(context, "attack");
    writer.floatValue(kAttackMultiplier, Percent(context.valueOr(c.CkBxDefAtkMul, c.EdDefAtkMul)));
    writer.fixedPatch(kAttackOperand, kAttackOperandBytes);
    EnterStep(context, "enhanced");
    writer.floatValue(kEnhancedMultiplier, Percent(context.valueOr(c.CkBxDefEnhenceMul, c.EdDefEnhenceMul)));
    const blocks::Block *enhanced = context.usable(blocks::rules::find("CastleDefenceMultiplier"));
    game::WriteBlock(writer, enhanced);
    game::WriteFixedHook(writer, enhanced, kEnhancedCall, kEnhancedCallBytes);
    // The edit holds the reduction; the game takes the remaining factor.
    EnterStep(context, "siegeWeapons");
    const int reduction = context.valueOr(c.CkBxDefenceToGJMul, c.EdDefenceToGJMul);
    writer.floatValue(kSiegeWeaponFactor, static_cast<float>(reduction / -100.0 + 1));
    writer.fixedPatch(kSiegeWeaponOperand, kSiegeWeaponOperandBytes);

    // 10. The same factor against ships.
    EnterStep(context, "ships");
    WriteSwitch(writer, kDefenceToShips, c.CkBxDefenceToSJMul.checked());

    // 11. Automatic attack: the cave, then the switch into it.
    EnterStep(context, "autoAttack");
    const blocks::Block *autoAttack = context.usable(blocks::rules::find("CastleAutoAttack"));
    game::WriteBlock(writer, autoAttack);
    game::WriteSwitchHook(writer, autoAttack, kAutoAttack.at, c.CkBxAutoAttack.checked(), kAutoAttack.on,
                          kAutoAttack.game);

    // 12. Destroyed city: the minimum share, then the charm share in the
    // rewritten code (which calls the base percentage routine).
    EnterStep(context, "destroyedCity");
    const int share = context.valueOr(c.CkBxDestoryCity, c.EdDestoryCityMul);
    const int minimum = context.valueOr(c.CkBxDestoryCity, c.EdDestoryCityMin);
    if (const blocks::Block *destroyed = context.usable(blocks::rules::find("CastleDestroyedCity"))) {
        writer.fanOut(kDestroyedCityMinimum, Bits(minimum), 4);
        Bytes patch(destroyed->bytes.begin(), destroyed->bytes.end());
        patch.at(*destroyed->offsetOf("slot_percent")) = static_cast<std::uint8_t>(share);
        writer.cave(destroyed->address, patch, destroyed);
    }

    // 13. No certain capture.
    EnterStep(context, "capture");
    WriteSwitch(writer, kDestroyCapture, c.CkBxDestoryCapture.checked());
}

void ApplyResourceIncrease(TCastlePageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    EnterStep(context, "resources");
    const bool on = c.CkBxAutoResINC.checked();

    // 1-2. The owner filter and the amounts, all checked before any write.
    std::uint8_t condition = 0x85, distance = 0xA4;  // computer only, as the cave has it
    if (on) {
        if (c.RdBtnCOMResINC.checked())
            condition = 0x85, distance = 0xA4;
        if (c.RdBtnPLYResINC.checked())
            condition = 0x84, distance = 0xA4;
        if (c.RdBtnALLResINC.checked())
            condition = 0x85, distance = 0x00;
    }
    int amounts[5];
    int percentages[3];
    std::copy(std::begin(kAmountsOff), std::end(kAmountsOff), amounts);
    std::copy(std::begin(kPercentagesOff), std::end(kPercentagesOff), percentages);
    if (on) {
        const RangedEdit *amountEdits[5] = {&c.EdSINC, &c.EdMINC, &c.EdRINC, &c.EdEINC, &c.EdHINC};
        for (int k = 0; k < 5; ++k)
            amounts[k] = context.value(*amountEdits[k]);
        const RangedEdit *percentEdits[3] = {&c.EdResINCCity, &c.EdResINCPass, &c.EdResINCPort};
        for (int k = 0; k < 3; ++k)
            percentages[k] = context.value(*percentEdits[k]);
    }

    // 3-5. The cave with its owner filter and its table, then the hook into
    // it. Equipment and horses go through the game's routine 0x004AE430,
    // whose argument order is not known: only a block file supplies the
    // routine that adds them; with it, it is written first and the cave that
    // calls it takes the place of the cave without them.
    const blocks::Block *equipment = context.block(nullptr, "CastleEquipmentAdd");
    if (equipment && !game::WriteBlock(writer, equipment))
        equipment = nullptr;
    const blocks::Block *cave = context.usable(
        blocks::rules::find(equipment ? "CastleResourceIncreaseEquipment" : "CastleResourceIncrease"));
    if (cave) {
        Bytes buffer(cave->bytes.begin(), cave->bytes.end());
        buffer.at(kOwnerCondition) = condition;
        buffer.at(kOwnerDistance) = distance;
        writer.cave(cave->address, buffer, cave);
        for (std::uint32_t i = 0; i < 3; ++i)
            for (std::uint32_t k = 0; k < 5; ++k)
                writer.value(cave->address + kIncreaseTable + i * kIncreaseRowStride + k * 4,
                             Bits(amounts[k] * percentages[i] / 100), 4);
    }
    game::WriteSwitchHook(writer, cave, kResourceHook, on, kResourceHookOn, kResourceHookGame);
}

void WriteGateIncome(game::PatchWriter &writer, bool on)
{
    for (const Switch &s : kAllGGIncome)
        WriteSwitch(writer, s, on);
}

void ApplyGroups(TCastlePageControls &c, const TNationalPageControls &n, const ApplyContext &context)
{
    // The groups' steps as the window's rules: the soldier limit, the
    // ceiling and the durability display have no box of their own; the
    // training factor also goes into the recovery bounds.
    RuleSteps steps(context, {
                                 {"soldiers", {"城市兵力上限规则"}},
                                 {"cityMoney", {c.CkBxCityMLimit}},
                                 {"cityFood", {c.CkBxCityRLimit}},
                                 {"cityEquipment", {c.CkBxCityEqLimit}},
                                 {"cityWeapons", {c.CkBxCityWpLimit}},
                                 {"gateSoldiers", {c.CkBxGGALimit}},
                                 {"gateMoney", {c.CkBxGGMLimit}},
                                 {"gateFood", {c.CkBxGGRLimit}},
                                 {"gateEquipment", {c.CkBxGGEqLimit}},
                                 {"bonus", {c.CkBxStrengthen1, c.CkBxStrengthen2}},
                                 {"ceiling", {"据点耐久规则"}},
                                 {"display", {"据点耐久规则"}},
                                 {"recoveryMultiplier", {c.CkBxRecoverMul}},
                                 {"training", {c.CkBxRecoverPlus}},
                                 {"recoveryBounds", {c.CkBxRecoverMax, c.CkBxRecoverMin, c.CkBxRecoverPlus}},
                                 {"allIncome", {c.CkBxAllGGIncome}},
                                 {"siegeIncome", {c.CkBxNoneIncome}},
                                 {"siegeRecruit", {c.CkBxNormalRecruit}},
                                 {"siegeRunaway", {c.CkBxNoneRunaway}},
                                 {"siegeRecover", {c.CkBxNormalRecover}},
                                 {"attack", {c.CkBxDefAtkMul}},
                                 {"enhanced", {c.CkBxDefEnhenceMul}},
                                 {"siegeWeapons", {c.CkBxDefenceToGJMul}},
                                 {"ships", {c.CkBxDefenceToSJMul}},
                                 {"autoAttack", {c.CkBxAutoAttack}},
                                 {"destroyedCity", {c.CkBxDestoryCity}},
                                 {"capture", {c.CkBxDestoryCapture}},
                                 {"resources", {c.CkBxAutoResINC}},
                             });
    ApplyCapacityLimits(c, context);
    ApplyDurability(c, context);
    ApplySiegeAndCombat(c, n, context);
    ApplyResourceIncrease(c, context);
}

}  // namespace rules::castle
