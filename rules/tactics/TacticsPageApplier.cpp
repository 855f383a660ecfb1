// The tactics page applier (TMainForm::ApplyTacticsPage): tactic success
// rates, critical rate and critical damage, the new damage formula with the
// front widths, the damage corrections, the unit-type counters, capture and
// assist attacks. The unit-type special effects (PCSpecialEffect) have their
// own applier.
//
// Every value is validated just before it is written; a failed check
// refuses the field (rules/Page.h), and the apply goes on with its next step
// (what a refusal leaves out of the apply: docs/deliberate-behaviours.md,
// the page appliers' row). Every address is written again at every apply,
// so a setting switched off writes its default or the game's own bytes.
//
// Blocks, tables and values are written before the hooks, calls, pointers
// and jump-table entries that lead into them. A block that the build leaves
// out (its inputs are not known, or a routine it calls is left out) is not
// written; the hooks into it keep the game's own bytes, and values that
// would go into it are still checked but not written.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/tactics/TacticsPage.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace rules::tactics {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Step 1: bytes of the game's tactic-success code.
constexpr GameAddress kRateZeroBytes[] = {0x005AF922, 0x005AF93B, 0x005AF99C, 0x005AFA07,
                                          0x005AFA43, 0x005AFA58, 0x005AFA6E, 0x005AFAD2};
constexpr GameAddress kRateOpcode = 0x005AF908;  // C7
// Five jump-table entries whose low byte D3 makes them lead to the hook at
// 0x005AFAD3; written right after that hook.
constexpr GameAddress kRateJumpEntries[] = {0x005AFB18, 0x005AFB1C, 0x005AFB20, 0x005AFB24, 0x005AFB28};

// Step 2: base-rate table and the aptitude block (over the game's code).
constexpr GameAddress kRateTable = 0x008E8000;

// Step 3: the displacement of the game's branch for a target in an abnormal
// status, counted from 0x005AF8E4.
constexpr GameAddress kAbnormalBranch = 0x005AF8E0;
const Bytes kAbnormalBranchOn = {0x1C, 0xA7, 0x33, 0x00};    // to 0x008EA000
const Bytes kAbnormalBranchGame = {0xF6, 0x01, 0x00, 0x00};  // to 0x005AFADA

// Step 4: the hook into the attribute block, and a byte of the game's code.
constexpr GameAddress kAttributeHook = 0x005AFAD3;
const Bytes kAttributeHookBytes = {0x8B, 0xC3, 0xE9, 0x36, 0xA5, 0x33, 0x00};  // mov eax, ebx / jmp 0x008EA010
constexpr GameAddress kRateLimitByte = 0x005AE67F;                             // FF

// Step 6: relation bytes, and the call of the morale block (written after it).
constexpr GameAddress kRelationQM = 0x005AE890;
constexpr GameAddress kRelationZJ = 0x005AE8A6;
constexpr GameAddress kRelationYW = 0x005AE8A1;
constexpr GameAddress kMoraleCall = 0x005AE8B5;
const Bytes kMoraleCallBytes = {0xE9, 0x00, 0x00, 0x00, 0x00,   // placeholder of the aura page
                                0xE8, 0x89, 0xC5, 0x33, 0x00};  // call 0x008EAE48

// Step 8: jumps into the critical-damage blocks.
constexpr GameAddress kCritUnitsHook = 0x005B038A;
const Bytes kCritUnitsHookBytes = {0xE9, 0xF1, 0x9D, 0x33, 0x00};  // jmp 0x008EA180
constexpr GameAddress kCritBuildingsHook = 0x005B0507;
const Bytes kCritBuildingsHookBytes = {0xE9, 0xA4, 0x9C, 0x33, 0x00};  // jmp 0x008EA1B0

// Step 9: the new damage formula.
struct FormulaHook {
    GameAddress address;
    const char *block;
    Bytes on, game;
};
const FormulaHook kFormulaHooks[] = {
    {0x005AFFC2, "FormulaAttackEntry", {0xE9, 0xA1, 0x1A, 0x36, 0x00}, {0x8B, 0x5C, 0x24, 0x24, 0x57}},
    {0x005B0901, "FormulaCounterEntry", {0xE9, 0xB2, 0x11, 0x36, 0x00}, {0x8B, 0x5C, 0x24, 0x20, 0x52}},
    {0x005B0F9C,
     "FormulaAssistEntry",
     {0x8B, 0x44, 0x24, 0x30, 0x8B, 0x54, 0x24, 0x2C, 0xE9, 0x47, 0x0B, 0x36, 0x00},
     {0x8B, 0x4C, 0x24, 0x34, 0x8B, 0x54, 0x24, 0x2C, 0x8B, 0x44, 0x24, 0x30, 0x51}},
};
// The formula's blocks, in write order.
constexpr const char *kFormulaBlocks[] = {"FormulaRatio",        "FormulaDamage",     "FormulaRanged",
                                          "FormulaDistance",     "FormulaFrontWidth", "FormulaAttackEntry",
                                          "FormulaCounterEntry", "FormulaAssistEntry"};
struct RedirectedCall {
    GameAddress address;  // the call's displacement
    Bytes on, game;
};
const RedirectedCall kDamageCalls[] = {
    {0x005AFFD3, {0xA1, 0x18, 0x36, 0x00}, {0x59, 0xDC, 0xFF, 0xFF}},
    {0x005B00BD, {0xB7, 0x17, 0x36, 0x00}, {0x6F, 0xDB, 0xFF, 0xFF}},
    {0x005B090F, {0x65, 0x0F, 0x36, 0x00}, {0x1D, 0xD3, 0xFF, 0xFF}},
    {0x005B09A0, {0xD4, 0x0E, 0x36, 0x00}, {0x8C, 0xD2, 0xFF, 0xFF}},
    {0x005B0FB3, {0xC1, 0x08, 0x36, 0x00}, {0x79, 0xCC, 0xFF, 0xFF}},
};
constexpr GameAddress kNormalAttack3[] = {0x005AFDEF, 0x005B07A4, 0x005ADED4};
constexpr GameAddress kNormalAttack2[] = {0x005AFD8C, 0x005B0783};

// Step 10: the hook of the attribute damage bonus (cave I at 0x008EA470).
constexpr GameAddress kDamagePlusHook = 0x005B03A1;
const Bytes kDamagePlusHookOn = {0xE9, 0xF2, 0xA0, 0x33, 0x00};   // jmp 0x008EA498
const Bytes kDamagePlusHookOff = {0xE9, 0x00, 0x00, 0x00, 0x00};  // jump to the next instruction

// Steps 11-16: parameter slots and the operands that point the game's code at them.
constexpr GameAddress kSlotCoAtk = 0x008E8208;
constexpr GameAddress kSlotHardDec = 0x008E820C;
constexpr GameAddress kSlotReflectTactics = 0x008E8210;
constexpr GameAddress kSlotReflectNormal = 0x008E8214;
constexpr GameAddress kSlotExer = 0x008E821C;
constexpr GameAddress kSlotElite = 0x008E8220;
constexpr GameAddress kSlotLadderNormal = 0x008E8224;
constexpr GameAddress kSlotLadderWeapon = 0x008E8228;
constexpr GameAddress kExerOperands[] = {0x005B01AB, 0x005B0A97};
constexpr GameAddress kEliteOperands[] = {0x005B0187, 0x005B0208, 0x005B026C, 0x005B02C4,
                                          0x005B0A12, 0x005B0A38, 0x005B0A5B, 0x005B0A7E};
constexpr GameAddress kLadderNormalOperand = 0x005B05BC;
constexpr GameAddress kLadderWeaponOperand = 0x005B05C4;
constexpr GameAddress kReflectTacticsOperand = 0x005B004E;
constexpr GameAddress kReflectNormalOperand = 0x005B0314;
constexpr GameAddress kCoAtkOperand = 0x0058669B;
constexpr GameAddress kHardDecOperand = 0x005B0029;
constexpr GameAddress kHardDecPlaces[] = {0x005B05FB, 0x005B0BF6, 0x005B0DCB, 0x005B102D, 0x005B1118};
// The game's own decay: EAX := 3 * EAX / 4, truncated toward zero.
const Bytes kHardDecGame = {0x8D, 0x04, 0x40, 0x99, 0x83, 0xE2, 0x03, 0x03, 0xC2, 0xC1, 0xF8, 0x02};

// Step 17: unit-type counters.
constexpr GameAddress kCounterHook = 0x005B0123;
const Bytes kCounterHookOn = {0xE9, 0xC8, 0xA2, 0x33, 0x00, 0x90};    // jmp 0x008EA3F0 / nop
const Bytes kCounterHookGame = {0x0F, 0x87, 0xE6, 0xFE, 0xFF, 0xFF};  // ja 0x005B000F
struct CounterOperand {
    GameAddress address;
    std::uint32_t game;
};
constexpr CounterOperand kCounterOperands[] = {
    {0x005B0168, 0x0084B6D8}, {0x005B01D4, 0x0084B6D8}, {0x005B024D, 0x0084B6D8}, {0x005B0153, 0x0084B6DC},
    {0x005B01E9, 0x0084B6DC}, {0x005B0238, 0x0084B6DC}, {0x005B02A5, 0x0084B6DC}, {0x005B0305, 0x0075A678},
};
constexpr GameAddress kKindMap = 0x008E80C4;
const Bytes kKindMapBytes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x04, 0x07, 0x07, 0x07, 0xFF};
constexpr GameAddress kCounterTable = 0x008E80D0;
// The new damage formula's routines and their values.
constexpr GameAddress kFormulaTable = 0x00911800;
constexpr std::uint32_t kFormulaTableLength = 0x268;

// Step 18: capture.
constexpr GameAddress kCaptureBase = 0x004B188C;   // C0 <probability> EB
constexpr GameAddress kCaptureFixed = 0x004B189D;  // 03
constexpr GameAddress kCaptureHalf = 0x004B1403;   // 03 not halved, 02 halved

// Step 19: assist attacks.
constexpr GameAddress kHelpNoHalf = 0x005B0DFD;
constexpr GameAddress kHelpNoBase = 0x005B0E04;

constexpr int kTactics = 32;
constexpr int kTerrains = 32;
constexpr std::size_t kLevels = 16;              // aptitude levels 0-15
constexpr std::size_t kAttributes = 5;           // 统 武 智 政 魅
constexpr std::uint32_t kFloatOne = 0x008E8020;  // the base patches' 1.0

// Values the page writes while a box is off that are not the form defaults.
constexpr std::uint32_t kAttributeBonusOff = 0;   // higher and lower percentage
constexpr std::uint32_t kNormalAttackGame3 = 10;  // the game's normal-attack power at three places
constexpr std::uint32_t kNormalAttackGame2 = 0;   // ... and at two

// A block's bytes to fill in before writing (empty for an absent block).
Bytes Copy(const blocks::Block *block) { return block ? Bytes(block->bytes.begin(), block->bytes.end()) : Bytes{}; }

// Sets a one-byte parameter of a block copy (nothing for an absent block).
void SetByte(Bytes &copy, const blocks::Block *block, std::string_view slot, std::uint32_t value)
{
    if (block)
        copy[block->offsetOf(slot).value()] = static_cast<std::uint8_t>(value);
}

void WriteCopy(game::PatchWriter &writer, const blocks::Block *block, const Bytes &copy)
{
    if (block)
        writer.cave(block->address, copy, block);
}

std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

// The counter factor in cell (column, row) of `grid`: a decimal greater
// than 0 and at most 5, read whole with "." as the decimal point whatever the
// locale.
float CounterFactor(const forms::StringGrid &grid, int column, int row, const ApplyContext &context)
{
    const std::string text = grid.cell(column, row);
    float value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || ec != std::errc() || ptr != end || !(value > 0.0f) || value > ArmyVsArmyMax) {
        return context.refused(ArmyVsArmyMessage, 1.0f, &grid);
    }
    return value;
}

}  // namespace

void ApplyPage(TTacticsPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    auto usable = [&context](std::string_view name) { return context.block(blocks::rules::find(name), name); };
    // A checked value when `box` is on, else the edit's form default.
    auto valueOr = [&context](const forms::CheckBox &box, const RangedEdit &edit) {
        return U(context.valueOr(box, edit));
    };
    // The steps below as the window's rules.
    RuleSteps steps(context, {
                                 {"successCode", {"战法成功率规则"}},
                                 {"rates", {c.CkBxAtkBHits, c.CkBxAtkHitsPlusLv}},
                                 {"abnormal", {c.CkBxAtkHitsToEx}},
                                 {"attribute", {c.CkBxAtkHitsPlusAttr, c.CkBxAtkHitsLL, c.CkBxAtkHitsUL}},
                                 {"criticalRate", {c.CkBxAtkBBurst, c.CkBxAtkBurstPlus1, c.CkBxAtkBurstPlus2}},
                                 {"relations", {c.CkBxAtkBurstPlus3}},
                                 {"morale", {c.CkBxAtkBurstPlus4}},
                                 {"criticalDamage", {c.CkBxBurstDamage}},
                                 {"newFormula", {c.CkBxNewDamageRule}},
                                 {"damagePlus", {c.CkBxDamagePlus}},
                                 {"exercise", {c.CkBxExerPlus}},
                                 {"elite", {c.CkBxElitePlus}},
                                 {"ladder", {c.CkBxSLadderPlus}},
                                 {"reflect", {c.CkBxReflectDamage}},
                                 {"coAttack", {c.CkBxCoAtk}},
                                 {"hardDecay", {c.CkBxHardDec}},
                                 {"counters", {c.CkBxArmyVsArmy}},
                                 {"capture", {c.CkBxCaptureBase, c.CkBxCaptureNoHalf}},
                                 {"assist", {c.CkBxHelpAttack, c.CkBxHelpAttackNoHalf, c.CkBxHelpAttackNoBase}},
                             });
    try {
        // 1. Bytes of the game's tactic-success code.
        steps.enter("successCode");
        for (GameAddress place : kRateZeroBytes)
            writer.value(place, 0x00, 1);
        writer.value(kRateOpcode, 0xC7, 1);

        // 2. Base rates, then the aptitude block that reads them.
        steps.enter("rates");
        std::uint8_t rates[kTactics];
        for (int n = 0; n < kTactics; ++n)
            rates[n] = static_cast<std::uint8_t>(context.valueOr(c.CkBxAtkBHits, c.VLEAtkBHits, n + 1));
        const blocks::Block *aptitude = usable("TacticsRateAptitude");
        Bytes aptitudeBytes = Copy(aptitude);
        SetByte(aptitudeBytes, aptitude, "slot_threshold",
                U(context.itemOr(c.CkBxAtkHitsPlusLv, c.CbBxAtkHitsPlusLv, kLevels)));
        SetByte(aptitudeBytes, aptitude, "slot_step", valueOr(c.CkBxAtkHitsPlusLv, c.EdAtkHitsPlusLv));
        writer.tableBlock(kRateTable, rates);
        WriteCopy(writer, aptitude, aptitudeBytes);

        // 3. Targets in an abnormal status: the block, then the branch into it.
        steps.enter("abnormal");
        const blocks::Block *abnormal = usable("TacticsRateAbnormal");
        Bytes abnormalBytes = Copy(abnormal);
        const bool raise = c.CkBxAtkHitsToEx.checked() && c.RdBtnAtkHitsToExB.checked();
        SetByte(abnormalBytes, abnormal, "slot_bonus",
                raise ? U(context.value(c.EdAtkHitsToEx)) : U(c.EdAtkHitsToEx.formDefault()));
        WriteCopy(writer, abnormal, abnormalBytes);
        writer.switchPatch(kAbnormalBranch, raise && abnormal, kAbnormalBranchOn, kAbnormalBranchGame);

        // 4. Attribute bonus and limits: the block, the hook into it, the
        // jump-table entries that lead to the hook.
        steps.enter("attribute");
        const blocks::Block *attribute = usable("TacticsRateAttribute");
        Bytes attributeBytes = Copy(attribute);
        const std::uint32_t attr = 0xC4 + U(context.itemOr(c.CkBxAtkHitsPlusAttr, c.CbBxAtkHitsPlusAttr, kAttributes));
        SetByte(attributeBytes, attribute, "slot_attr_attacker", attr);
        SetByte(attributeBytes, attribute, "slot_attr_target", attr);
        const bool byAttribute = c.CkBxAtkHitsPlusAttr.checked();
        SetByte(attributeBytes, attribute, "slot_higher_pct",
                byAttribute ? U(context.value(c.EdAtkHitsPlusAttrH)) : kAttributeBonusOff);
        SetByte(attributeBytes, attribute, "slot_lower_pct",
                byAttribute ? U(context.value(c.EdAtkHitsPlusAttrL)) : kAttributeBonusOff);
        SetByte(attributeBytes, attribute, "slot_min", valueOr(c.CkBxAtkHitsLL, c.EdAtkHitsLL));
        SetByte(attributeBytes, attribute, "slot_max", valueOr(c.CkBxAtkHitsUL, c.EdAtkHitsUL));
        WriteCopy(writer, attribute, attributeBytes);
        if (game::WriteFixedHook(writer, attribute, kAttributeHook, kAttributeHookBytes))
            for (GameAddress entry : kRateJumpEntries)
                writer.value(entry, 0xD3, 1);
        writer.value(kRateLimitByte, 0xFF, 1);

        // 5. Critical rate: base, aptitude level, attribute (over the game's code).
        steps.enter("criticalRate");
        const blocks::Block *critRate = usable("TacticsCritRate");
        Bytes critRateBytes = Copy(critRate);
        SetByte(critRateBytes, critRate, "slot_base", valueOr(c.CkBxAtkBBurst, c.EdAtkBBurst));
        SetByte(critRateBytes, critRate, "slot_per_level", valueOr(c.CkBxAtkBurstPlus1, c.EdAtkBurstPlus1));
        SetByte(critRateBytes, critRate, "slot_attr",
                0xC4 + U(context.itemOr(c.CkBxAtkBurstPlus2, c.CbBxAtkBurstPlus2Attr, kAttributes)));
        SetByte(critRateBytes, critRate, "slot_threshold", valueOr(c.CkBxAtkBurstPlus2, c.EdAtkBurstPlus2Threshold));
        SetByte(critRateBytes, critRate, "slot_pct", valueOr(c.CkBxAtkBurstPlus2, c.EdAtkBurstPlus2Mul));
        WriteCopy(writer, critRate, critRateBytes);

        // 6. Relations between the generals of a unit.
        steps.enter("relations");
        const std::uint32_t qm = valueOr(c.CkBxAtkBurstPlus3, c.EdAtkBurstPlus3QM);
        const std::uint32_t zj = valueOr(c.CkBxAtkBurstPlus3, c.EdAtkBurstPlus3ZJ);
        const std::uint32_t yw = valueOr(c.CkBxAtkBurstPlus3, c.EdAtkBurstPlus3YW);
        writer.value(kRelationQM, qm, 1);
        writer.value(kRelationZJ, zj, 1);
        writer.value(kRelationYW, yw, 1);

        // 7. Morale: the block, then the call of it.
        steps.enter("morale");
        const blocks::Block *morale = usable("TacticsCritMorale");
        Bytes moraleBytes = Copy(morale);
        SetByte(moraleBytes, morale, "slot_threshold", valueOr(c.CkBxAtkBurstPlus4, c.EdAtkBurstPlus4Threshold));
        SetByte(moraleBytes, morale, "slot_pct", valueOr(c.CkBxAtkBurstPlus4, c.EdAtkBurstPlus4Mul));
        WriteCopy(writer, morale, moraleBytes);
        // The call holds the aura page's placeholder: it counts as a block
        // written in this apply.
        game::WriteFixedCode(writer, morale, kMoraleCall, kMoraleCallBytes);

        // 8. Critical damage: each block, then the two percentages into
        // them, then the jumps into them.
        steps.enter("criticalDamage");
        const blocks::Block *critUnits = usable("TacticsCritDamageUnits");
        const blocks::Block *critBuildings = usable("TacticsCritDamageBuildings");
        game::WriteBlock(writer, critUnits);
        game::WriteBlock(writer, critBuildings);
        const std::uint32_t toUnits = 100 + valueOr(c.CkBxBurstDamage, c.EdBurstDamage2Army);
        const std::uint32_t toBuildings = 100 + valueOr(c.CkBxBurstDamage, c.EdBurstDamage2Arch);
        if (critUnits)
            writer.caveParam(critUnits->addressOf("slot_pct"), toUnits, 4);
        if (critBuildings)
            writer.caveParam(critBuildings->addressOf("slot_pct"), toBuildings, 4);
        game::WriteFixedHook(writer, critUnits, kCritUnitsHook, kCritUnitsHookBytes);
        game::WriteFixedHook(writer, critBuildings, kCritBuildingsHook, kCritBuildingsHookBytes);

        // 9. The new damage formula. Every block of it that is built or
        // supplied is written, and its values with it; then the hooks and
        // redirected calls, which lead into the formula only when all of its
        // blocks are there (its three entries come only from block files).
        steps.enter("newFormula");
        const blocks::Block *ratio = usable("FormulaRatio");
        const blocks::Block *damage = usable("FormulaDamage");
        const blocks::Block *distance = usable("FormulaDistance");
        const blocks::Block *width = usable("FormulaFrontWidth");
        bool formulaBuilt = true;
        // Its routines with their values are read as one table by its
        // entries: one place, written once.
        writer.onePlace(kFormulaTable, kFormulaTableLength);
        for (const char *name : kFormulaBlocks) {
            const blocks::Block *block = usable(name);
            formulaBuilt = formulaBuilt && block;
            game::WriteBlock(writer, block);
        }
        const bool on = c.CkBxNewDamageRule.checked();
        const float k = static_cast<float>(valueOr(c.CkBxNewDamageRule, c.EdGlobalDamageRatio) / 1000.0);
        const std::uint32_t slope = valueOr(c.CkBxNewDamageRule, c.EdGlobalDamageSlope);
        const std::uint32_t floor = valueOr(c.CkBxNewDamageRule, c.EdGlobalDamageFloor);
        std::uint32_t normal3 = on ? U(context.value(c.EdNormalAtk)) : kNormalAttackGame3;
        std::uint32_t normal2 = on ? normal3 : kNormalAttackGame2;
        if (on)
            for (int n = 0; n < kTerrains; ++n) {
                const std::uint32_t w = U(context.value(c.VLEBattleFrontWidth, n + 1));
                if (width)
                    writer.value(width->addressOf("front_widths") + 2 * U(n), w, 2);
            }
        const std::uint32_t ranged = valueOr(c.CkBxNewDamageRule, c.EdRangeDamageReduce);
        if (ratio) {
            writer.floatValue(ratio->addressOf("slot_k"), k);
            writer.caveParam(ratio->addressOf("slot_c"), slope, 4);
        }
        if (damage)
            writer.caveParam(damage->addressOf("slot_p"), floor, 1);
        if (distance) {
            writer.caveParam(distance->addressOf("slot_ranged"), ranged, 1);
            writer.caveParam(distance->addressOf("slot_ranged_half"), ranged / 2, 1);
        }
        const bool newFormula = on && formulaBuilt && context.given("FormulaEntries");
        for (const FormulaHook &hook : kFormulaHooks)
            game::WriteSwitchHook(writer, newFormula ? usable(hook.block) : nullptr, hook.address, newFormula, hook.on,
                                  hook.game);
        for (const RedirectedCall &call : kDamageCalls)
            writer.switchPatch(call.address, newFormula, call.on, call.game);
        if (!formulaBuilt) {
            // The normal-attack power belongs to the new formula: without it the
            // game keeps its own values.
            normal3 = kNormalAttackGame3;
            normal2 = kNormalAttackGame2;
        }
        writer.fanOut(kNormalAttack3, normal3, 4);
        writer.fanOut(kNormalAttack2, normal2, 4);

        // 10. Damage bonus from a general's attribute. The block would ask
        // the game's routine 0x004909E0 about a value of the game's stack
        // whose place is unknown: it is left out, and the hook keeps its
        // off form; the fields are still checked.
        steps.enter("damagePlus");
        const blocks::Block *damagePlus = context.given("TacticsDamagePlus") ? usable("TacticsDamagePlus") : nullptr;
        Bytes damagePlusBytes = Copy(damagePlus);
        if (c.CkBxDamagePlus.checked()) {
            SetByte(damagePlusBytes, damagePlus, "slot_attr", U(context.item(c.CbBxDamagePlusAttr, kAttributes)));
            SetByte(damagePlusBytes, damagePlus, "slot_threshold", U(context.value(c.EdDamagePlusThreshold)));
            SetByte(damagePlusBytes, damagePlus, "slot_pct", U(context.value(c.EdDamagePlusMul)));
            if (c.CbBxDamagePlusScen.itemIndex() == 1)
                SetByte(damagePlusBytes, damagePlus, "slot_scen", 0x00);
            if (c.CbBxDamagePlusFilter.itemIndex() == 1) {
                SetByte(damagePlusBytes, damagePlus, "slot_deputy1", 0xC0);
                SetByte(damagePlusBytes, damagePlus, "slot_deputy2", 0xC0);
            } else if (c.CbBxDamagePlusFilter.itemIndex() == 2) {
                SetByte(damagePlusBytes, damagePlus, "slot_leader", 0xC0);
            }
        }
        WriteCopy(writer, damagePlus, damagePlusBytes);
        game::WriteSwitchHook(writer, damagePlus, kDamagePlusHook, c.CkBxDamagePlus.checked(), kDamagePlusHookOn,
                              kDamagePlusHookOff);

        // 11-16. Parameter slots: each float, then the operands that point
        // the game's code at it. The floats are expressions of the edits'
        // values (of their form defaults while a box is off).
        auto percentOver = [](std::uint32_t v) { return static_cast<float>(1.0 + v / 100.0); };
        auto percent = [](std::uint32_t v) { return static_cast<float>(v / 100.0); };
        steps.enter("exercise");
        writer.floatValue(kSlotExer, percentOver(valueOr(c.CkBxExerPlus, c.EdExerPlus)));
        writer.fanOut(kExerOperands, kSlotExer, 4);

        steps.enter("elite");
        writer.floatValue(kSlotElite, percentOver(valueOr(c.CkBxElitePlus, c.EdElitePlus)));
        writer.fanOut(kEliteOperands, kSlotElite, 4);

        steps.enter("ladder");
        const float ladderNormal = percentOver(valueOr(c.CkBxSLadderPlus, c.EdSLadderPlusNormal));
        const float ladderWeapon = percentOver(valueOr(c.CkBxSLadderPlus, c.EdSLadderPlusWeapon));
        writer.floatValue(kSlotLadderNormal, ladderNormal);
        writer.floatValue(kSlotLadderWeapon, ladderWeapon);
        writer.value(kLadderNormalOperand, kSlotLadderNormal, 4);
        writer.value(kLadderWeaponOperand, kSlotLadderWeapon, 4);

        steps.enter("reflect");
        const float reflectTactics = percent(valueOr(c.CkBxReflectDamage, c.EdReflectDamage2Tactis));
        const float reflectNormal = percent(valueOr(c.CkBxReflectDamage, c.EdReflectDamage2Normal));
        writer.floatValue(kSlotReflectTactics, reflectTactics);
        writer.value(kReflectTacticsOperand, kSlotReflectTactics, 4);
        writer.floatValue(kSlotReflectNormal, reflectNormal);
        writer.value(kReflectNormalOperand, kSlotReflectNormal, 4);

        steps.enter("coAttack");
        writer.floatValue(kSlotCoAtk, static_cast<float>(valueOr(c.CkBxCoAtk, c.EdCoAtk) * 0.008 / 100.0));
        writer.value(kCoAtkOperand, kSlotCoAtk, 4);

        steps.enter("hardDecay");
        const std::uint32_t decayPercent = valueOr(c.CkBxHardDec, c.EdHardDec);
        Bytes decay = kHardDecGame;
        if (c.CkBxHardDec.checked())
            decay = {
                0x6B, 0xC0, static_cast<std::uint8_t>(100 - decayPercent), 0xB9, 0x64, 0x00, 0x00, 0x00, 0x99, 0xF7,
                0xF9, 0x90};
        for (GameAddress place : kHardDecPlaces)
            writer.write(place, decay);
        writer.floatValue(kSlotHardDec, percent(100 - decayPercent));
        writer.value(kHardDecOperand, kSlotHardDec, 4);

        // 17. Unit-type counters: the block, the kind map and the 64
        // multipliers, then the hook and the eight operands. The block would
        // ask the game's routine 0x004909E0 about a value of the game's stack
        // whose place is unknown: it is left out, so the hook and the
        // operands keep the game's own form; the grid is still checked and
        // written.
        steps.enter("counters");
        const blocks::Block *counters = context.given("TacticsCounters") ? usable("TacticsCounters") : nullptr;
        Bytes counterBytes = Copy(counters);
        if (c.CbBxArmyVsArmyScen.itemIndex() == 1)
            SetByte(counterBytes, counters, "slot_scen", 0x00);
        WriteCopy(writer, counters, counterBytes);
        writer.tableBlock(kKindMap, kKindMapBytes);
        // The factors are read as one table: one place, written once.
        writer.onePlace(kCounterTable, 8 * 32);
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 8; ++j)
                writer.floatValue(kCounterTable + 32 * U(i - 1) + 4 * U(j - 1),
                                  CounterFactor(c.GridArmyVsArmy, j, i, context));
        const bool customCounters = c.CkBxArmyVsArmy.checked() && counters;
        game::WriteSwitchHook(writer, counters, kCounterHook, customCounters, kCounterHookOn, kCounterHookGame);
        for (const CounterOperand &operand : kCounterOperands)
            writer.value(operand.address, customCounters ? kFloatOne : operand.game, 4);

        // 18. Capture.
        steps.enter("capture");
        const std::uint8_t capture[3] = {0xC0, static_cast<std::uint8_t>(valueOr(c.CkBxCaptureBase, c.EdCaptureBase)),
                                         0xEB};
        writer.write(kCaptureBase, capture);
        writer.value(kCaptureFixed, 0x03, 1);
        writer.value(kCaptureHalf, c.CkBxCaptureNoHalf.checked() ? 0x03 : 0x02, 1);

        // 19. Assist attacks: the block in place of the game's routine at
        // 0x00585510 (a routine with the unit in ECX removes its argument,
        // as the game's routines do), with the three percentages.
        steps.enter("assist");
        const blocks::Block *assist = usable("TacticsAssistChance");
        Bytes assistBytes = Copy(assist);
        SetByte(assistBytes, assist, "slot_zj", valueOr(c.CkBxHelpAttack, c.EdHelpAttackZJ));
        SetByte(assistBytes, assist, "slot_qm", valueOr(c.CkBxHelpAttack, c.EdHelpAttackQM));
        SetByte(assistBytes, assist, "slot_yz", valueOr(c.CkBxHelpAttack, c.EdHelpAttackYZ));
        WriteCopy(writer, assist, assistBytes);
        writer.switchPatch(kHelpNoHalf, c.CkBxHelpAttackNoHalf.checked(), Bytes{0xEB, 0x00}, Bytes{0xD1, 0xF8});
        writer.switchPatch(kHelpNoBase, c.CkBxHelpAttackNoBase.checked(), Bytes{0xEB}, Bytes{0x7F});
    } catch (const common::ValidationFailed &) {
        // The field's message is shown; the rest of the page is not written.
    }
}

}  // namespace rules::tactics
