#include "app/patches/BlockFiles.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"
#include "rules/RuleSteps.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ranges>
#include <system_error>

namespace app::patches {

namespace {

// Offsets into the blocks where hooks, calls and jumps of the game's code,
// of other blocks and of the block's own pieces enter them.
constexpr std::uint32_t kEntryAtStart[] = {0};
// The command bar: from 0x00633607 and from 0x00642C4D.
constexpr std::uint32_t kCommandBarEntries[] = {0, 0x58};
// The game's turn routines, and the morale change at 0x00911C88.
constexpr std::uint32_t kTurnRoutineEntries[] = {0, 0x48};
// The per-turn update, and the attack gains at 0x00911DD8.
constexpr std::uint32_t kMoraleUpdateEntries[] = {0, 0x88};
// The six entries of the hooks at 0x0059A2C4, 0x004BED96, 0x005B03B1,
// 0x0057AE54, 0x0057AEA9 and 0x005A8E91.
constexpr std::uint32_t kMoraleEventEntries[] = {0, 0x18, 0x30, 0x68, 0x98, 0xC8};
// The position test at 0x00911EF8; the troop statuses' jump at 0x00911F2D
// (6 bytes) and the two places their entry goes back to.
constexpr std::uint32_t kSupplySearchEntries[] = {8, 0x3D, 0x43, 0x5C};
// The test for status 1 that the troop statuses' jump replaces.
constexpr std::uint8_t kSupplySearchStatusTest[] = {0x83, 0x7E, 0x24, 0x01, 0x74, 0x19};
// The route step from 0x005676FE, the values from 0x0056DD29 and 0x0056DD30.
constexpr std::uint32_t kSupplyRouteEntries[] = {0, 0x38, 0x50};

// The ability experience from 0x004A7134, the aptitude experience from
// 0x004A6E1D.
constexpr std::uint32_t kExpGainEntries[] = {0, 0x20};
// The siege income: from 0x00590527, 0x005906A1, 0x0059967D and 0x005996C3.
constexpr std::uint32_t kSiegeIncomeEntries[] = {0, 0x28, 0x50, 0x70};

// The uprising block: the four peoples' entries of the jump table at
// 0x004AF3E4, and the bandits' random land type at offset 153.
constexpr std::uint32_t kUprisingEntries[] = {0, 0x1B, 0x25, 0x2F, 0x39, 153};

// The aura page's sixth aura, called from the army page's placeholder at
// 0x00911E05: it holds the call of the game's morale change 0x004964F0 at
// offset 0x26, which the command variant replaces with a call of 0x00911B70.
constexpr std::uint8_t kAuraMoraleChangeCall[] = {0xE8, 0x55, 0x3D, 0xB8, 0xFF};
// The aura page's block files call the aura engine, which every apply
// writes: its range, value, category bonus, rank key, comparison and source.
constexpr std::uint32_t kAuraEngineCalls[] = {0x00912390, 0x00912400, 0x00912480, 0x009124C8, 0x009124F8, 0x00912558};
// Its slots: the call the command variant replaces, the effect kind shown.
constexpr blocks::Label kAuraMoraleSlots[] = {{"call_change", 0x26}, {"slot_kind", 0x2F}};
// The army page's unit ability routine: four pieces in place of the game's
// code from 0x004968CF to 0x00496B84 and six caves, one rewrite given only
// whole. The formulas return to 0x004969A9 and 0x004969E2 and the base aura
// to 0x00496A1B, whose hook at 0x00496A16 replaces the placeholder there (a
// jump to the next instruction); the technology table points to the six
// movement steps; the flag step returns to 0x00496B84; the static and dynamic
// formulas and the general rating routines hold the defence (or second)
// routine at 0x20, 0x30 and 0x28.
constexpr std::string_view kAbilityRoutine = "ArmyAbilityRoutine";
constexpr std::uint32_t kAbilityFormulaEntries[] = {0, 0x05, 0x3E, 0x77};
constexpr std::uint8_t kBaseAuraPlaceholder[] = {0xE9, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint32_t kAbilityMovementEntries[] = {0, 0x37, 0x48, 0x59, 0x6A, 0x8A, 0x9B};
constexpr std::uint32_t kAbilityEffectEntries[] = {0, 0x6F};
constexpr std::uint32_t kStaticFormulaEntries[] = {0, 0x20};
constexpr std::uint32_t kDynamicFormulaEntries[] = {0, 0x30};
constexpr std::uint32_t kRatingEntries[] = {0, 0x28};
// Their parameter slots: the attribute displacements and the percentages of
// the static formulas, the threshold and displacements of the dynamic ones,
// the four words of the morale correction, and the rating routines'
// displacements and percentages.
constexpr blocks::Label kStaticSlots[] = {
    {"slot_atk_attr1", 0x03}, {"slot_atk_attr2", 0x07}, {"slot_atk_pct1", 0x0A}, {"slot_atk_pct2", 0x0D},
    {"slot_def_attr1", 0x23}, {"slot_def_attr2", 0x27}, {"slot_def_pct1", 0x2A}, {"slot_def_pct2", 0x2D},
};
constexpr blocks::Label kDynamicSlots[] = {
    {"slot_atk_threshold", 0x06}, {"slot_atk_attr1", 0x0D}, {"slot_atk_attr2", 0x1E},
    {"slot_def_threshold", 0x36}, {"slot_def_attr1", 0x3D}, {"slot_def_attr2", 0x4E},
};
constexpr blocks::Label kCorrectionSlots[] = {
    {"slot_atk_threshold", 0x4C},
    {"slot_atk_ratio", 0x4E},
    {"slot_def_threshold", 0x50},
    {"slot_def_ratio", 0x52},
};
constexpr blocks::Label kRatingSlots[] = {
    {"slot_atk_attr1", 0x03}, {"slot_atk_attr2", 0x0A}, {"slot_atk_pct1", 0x10}, {"slot_atk_pct2", 0x13},
    {"slot_def_attr1", 0x2B}, {"slot_def_attr2", 0x32}, {"slot_def_pct1", 0x38}, {"slot_def_pct2", 0x3B},
};

// The per-turn update holds the sixth aura's placeholder, a jump to the next
// instruction, at 0x00911E05, where the aura page writes its call.
constexpr std::uint8_t kSixthAuraPlaceholder[] = {0xE9, 0x00, 0x00, 0x00, 0x00};

// The battle page's damage bonus: the bonus routine, and the entry of the
// hook at 0x005B03A1; and the unit-type counters, entered from 0x005B0123.
constexpr std::uint32_t kDamagePlusEntries[] = {0, 40};
constexpr blocks::Label kDamagePlusSlots[] = {
    {"slot_attr", 16},   {"slot_threshold", 26}, {"slot_pct", 32},     {"slot_scen", 59},
    {"slot_leader", 72}, {"slot_deputy1", 82},   {"slot_deputy2", 92},
};
constexpr blocks::Label kCounterSlots[] = {{"slot_scen", 31}};

// The supply line's routines call one another, and its two displays call
// them; the morale routines call one another and the game's turn routines
// (00911C40): each set is written whole or not at all. The supply line's
// files also call the search state and in-supply test (ArmySupplyState,
// built) and the morale change at 0x00911C88 (the built ArmyMoraleChange, or
// the one of the file 00911C40): their rows' calls.
constexpr std::string_view kSupplyLine = "ArmySupplyLine";
constexpr std::string_view kMorale = "ArmyMoraleRoutines";
constexpr std::uint32_t kSupplyLineCalls[] = {0x00911EF8, 0x00911F80, 0x00912008, 0x00912030, 0x00912058, 0x00911C88};
constexpr std::uint32_t kMoraleCalls[] = {0x00911C40, 0x00911C88, 0x00911CA8, 0x00911D50};
// The navy page's two step-cost callers call its step-cost routine, and the
// three game calls they replace are one rule.
constexpr std::string_view kNavyStepCost = "NavyStepCost";
// The AI's search and recruitment call their comparison.
constexpr std::string_view kAISearchAndHire = "AISearchAndHire";

// The number layer of the extended skill code: the skill-record look-up,
// entered from 0x00490C6A, and its reverse at offset 0x20, entered from
// 0x004915EA; the unpacking of a stored skill number, entered from
// 0x0048B98A. The layer needs both.
constexpr std::uint32_t kSkillRecordLookupEntries[] = {0, 0x20};
constexpr std::string_view kSkillNumbers = "SkillNumberLayer";
// The general page's loyalty blocks, both in place of the game's
// loyalty-decrease code at 0x0058E75C: A passes the bound plus one at its two
// slots, B the bound at its one.
constexpr blocks::Label kLoyaltyBoundSlots[] = {{"slot_bound_first", 26}, {"slot_bound_second", 61}};
constexpr blocks::Label kLoyaltyCharmSlots[] = {{"slot_bound", 60}};
// The treasure ability sum: entered from 0x0063C275 and, at its bounded call,
// from 0x004BFE41; its byte at offset 12 is 14 (the bonus passed over) until
// the ability option writes 00 there.
constexpr std::uint32_t kAbilitySumEntries[] = {0, 0x28};
constexpr std::uint8_t kAbilitySumSwitch[] = {0x14};

// The politics page's multi-search: from 0x0060E265, 0x0060E465, 0x0060DE73,
// 0x0060DF10, 0x0060DC9D and 0x005757EE.
constexpr std::uint32_t kMultiSearchEntries[] = {0, 0x40, 0x58, 0x78, 0x98, 0x108};
// The population page's base sums (the city population's at 0, the
// village population's at 0x48) and level routines (the threshold at 0, the
// colour at 0x38).
constexpr std::uint32_t kPopulationSumEntries[] = {0, 0x48};
constexpr std::uint32_t kPopulationLevelEntries[] = {0, 0x38};

// Slots the army page and the other-options page write by address into
// blocks that files supply (offset, width).
constexpr BlockSlot kUnitFoodSecondSlots[] = {{0x08, 1}};  // the defence food pushed
constexpr BlockSlot kTransportFoodSlots[] = {{0x2B, 1}};   // the transport's percentage
constexpr BlockSlot kCommandBarSlots[] = {{0x2D, 1}};
constexpr BlockSlot kMoraleEffectSlots[] = {{0x28, 4}, {0x2F, 1}, {0x34, 4}, {0x3B, 1},
                                            {0x55, 1}, {0x67, 4}, {0x75, 1}, {0x9B, 1}};
constexpr BlockSlot kMoraleUpdateSlots[] = {{0x25, 1}, {0x27, 1}, {0x30, 1}, {0x8F, 1}, {0x98, 1}};
constexpr BlockSlot kMoraleEventSlots[] = {{0x22, 1}};
constexpr BlockSlot kSupplyTurnSlots[] = {{0x46, 1}, {0x55, 1}};
constexpr BlockSlot kSupplyRouteSlots[] = {{0x15, 4}};
constexpr BlockSlot kSupplyFoodSlots[] = {{0x34, 4}, {0x4D, 1}, {0x7A, 1}};
constexpr BlockSlot kSupplyTooltipSlots[] = {{0x55, 1}};
// The troop thresholds of the dynamic formulas and the morale corrections'
// words, wider than their labels' first byte.
constexpr BlockSlot kDynamicWideSlots[] = {{0x06, 4}, {0x36, 4}};
constexpr BlockSlot kCorrectionWideSlots[] = {{0x4C, 2}, {0x4E, 2}, {0x50, 2}, {0x52, 2}};

constexpr BlockFileRow kRows[] = {
    // The general page's experience gains (CkBxABExpGain, CkBxLvExpGain).
    {"GeneralExpGain", 0x008AA2C8, 68, kExpGainEntries},
    // The army page's food caves, each entered at its start (the hooks at
    // 0x0049D29C, 0x0049D38D, 0x00647008, 0x00615E56 and 0x005EF0CD).
    {"ArmyBaseFood", 0x008EA870, 136, kEntryAtStart},
    {"ArmyFieldFood", 0x008EA8F8, 144, kEntryAtStart},
    {"ArmyUnitFoodTurns", 0x008EA988, 64, kEntryAtStart},
    {.name = "ArmyTransportFoodTurns",
     .address = 0x008EA9C8,
     .length = 64,
     .entries = kEntryAtStart,
     .addressSlots = kTransportFoodSlots},
    {.name = "ArmySecondConsumption",
     .address = 0x008EB6A8,
     .length = 64,
     .entries = kEntryAtStart,
     .addressSlots = kUnitFoodSecondSlots},
    // The split of the energy into morale and command, and its display.
    {.name = "ArmyCommandBar",
     .address = 0x00912188,
     .length = 112,
     .entries = kCommandBarEntries,
     .addressSlots = kCommandBarSlots},
    // The morale rules: the game's turn routines with the morale change
    // (in place of the built ArmyMoraleChange), and the morale routines.
    {.name = "ArmyTurnRoutines", .address = 0x00911C40, .length = 104, .entries = kTurnRoutineEntries, .group = kMorale},
    {.name = "ArmyMoraleEffects",
     .address = 0x00911CA8,
     .length = 168,
     .entries = kEntryAtStart,
     .group = kMorale,
     .addressSlots = kMoraleEffectSlots,
     .calls = kMoraleCalls},
    {.name = "ArmyMoraleUpdate",
     .address = 0x00911D50,
     .length = 176,
     .entries = kMoraleUpdateEntries,
     .group = kMorale,
     .addressSlots = kMoraleUpdateSlots,
     .calls = kMoraleCalls},
    {.name = "ArmyMoraleEvents",
     .address = 0x00911E00,
     .length = 240,
     .entries = kMoraleEventEntries,
     .group = kMorale,
     .holdsAt = 5,
     .holds = kSixthAuraPlaceholder,
     .addressSlots = kMoraleEventSlots,
     .calls = kMoraleCalls},
    // The supply line with its two displays (with the built ArmySupplyState).
    {.name = "ArmySupplySearch",
     .address = 0x00911EF0,
     .length = 144,
     .entries = kSupplySearchEntries,
     .group = kSupplyLine,
     .holdsAt = 0x3D,
     .holds = kSupplySearchStatusTest,
     .calls = kSupplyLineCalls},
    {.name = "ArmySupplyTurns",
     .address = 0x00911F80,
     .length = 136,
     .entries = kEntryAtStart,
     .group = kSupplyLine,
     .addressSlots = kSupplyTurnSlots,
     .calls = kSupplyLineCalls},
    {.name = "ArmySupplyRoute",
     .address = 0x00912070,
     .length = 104,
     .entries = kSupplyRouteEntries,
     .group = kSupplyLine,
     .addressSlots = kSupplyRouteSlots,
     .calls = kSupplyLineCalls},
    {.name = "ArmySupplyFood",
     .address = 0x009120D8,
     .length = 144,
     .entries = kEntryAtStart,
     .group = kSupplyLine,
     .addressSlots = kSupplyFoodSlots,
     .calls = kSupplyLineCalls},
    {.name = "ArmySupplyPanel",
     .address = 0x009121F8,
     .length = 128,
     .entries = kEntryAtStart,
     .group = kSupplyLine,
     .calls = kSupplyLineCalls},
    {.name = "ArmySupplyTooltip",
     .address = 0x00912278,
     .length = 152,
     .entries = kEntryAtStart,
     .group = kSupplyLine,
     .addressSlots = kSupplyTooltipSlots,
     .calls = kSupplyLineCalls},
    // The battle page's attribute damage bonus (CkBxDamagePlus) and unit-type
    // counters (CkBxArmyVsArmy).
    {"TacticsDamagePlus", 0x008EA470, 120, kDamagePlusEntries, {}, 0, {}, false, kDamagePlusSlots},
    {"TacticsCounters", 0x008EA3F0, 128, kEntryAtStart, {}, 0, {}, false, kCounterSlots},
    // The castle page's income during a siege (CkBxNoneIncome).
    {"CastleSiegeIncome", 0x008EA728, 152, kSiegeIncomeEntries},
    // The navy page's cost of a step between land and water: the routine,
    // called from 0x00914644, 0x00914664 and 0x009146C0, and the two of its
    // callers entered from 0x0056772C and 0x005A5ED3.
    {"NavyStepCost", 0x009145B4, 144, kEntryAtStart, kNavyStepCost},
    {"NavyStepEnterCost", 0x00914664, 92, kEntryAtStart, kNavyStepCost},
    {"NavyStepObjectCost", 0x009146C0, 40, kEntryAtStart, kNavyStepCost},
    // The navy page's step-cell load, entered from 0x00594272.
    {"NavyStepCell", 0x00914710, 40, kEntryAtStart},
    // The battle page's act-again value pushed at 0x005ACD42: the second
    // piece of the orders cave, at its offset 24.
    {"ActAgainPushValue", 0x008EAD80, 32, kEntryAtStart},
    // The other-options page's AI strength per ruler (CkBxLeaderAI), entered
    // from 0x005E91B1.
    {"AILeaderStrength", 0x008AA650, 204, kEntryAtStart},
    // Replacements of the game's own code: two fixed corrections of the
    // random mode group, the AI's base lists and the uprising block.
    {"OthersCodeCorrection", 0x004C6EDC, 96, kEntryAtStart, {}, 0, {}, true},
    {"OthersCoordinateCheck", 0x005A82B6, 41, kEntryAtStart, {}, 0, {}, true},
    {"AIBaseLists", 0x005DCE56, 386, kEntryAtStart, {}, 0, {}, true},
    {"OthersUprising", 0x004AF123, 184, kUprisingEntries, {}, 0, {}, true},
    // The AI search and recruitment (CkBxAISearchAndHire), entered from
    // 0x005F2828 and 0x005F29B0, and the comparison they call.
    {"AISearch", 0x008EB708, 120, kEntryAtStart, kAISearchAndHire},
    {"AIHire", 0x008EB780, 528, kEntryAtStart, kAISearchAndHire},
    {"AICompare", 0x008EB990, 112, kEntryAtStart, kAISearchAndHire},
    // The number layer of the extended skill code (skill numbers 100-999).
    {"SkillRecordLookup", 0x0090A000, 96, kSkillRecordLookupEntries, kSkillNumbers},
    {"SkillRecordUnpack", 0x0090A090, 56, kEntryAtStart, kSkillNumbers},
    // The castle page's equipment and horses of the automatic resource
    // increase (CkBxAutoResINC): the routine that adds a stronghold's row
    // through the game's 0x004AE430, called from the resource cave; in free
    // cave space that nothing else writes.
    {"CastleEquipmentAdd", 0x008E9D00, 64, kEntryAtStart},
    // The battle page's new damage formula (CkBxNewDamageRule): its three
    // entries from the game's attack code, entered from 0x005AFFC2,
    // 0x005B0901 and 0x005B0F9C; the hooks and the redirected calls of the
    // game's damage routine lead into the formula only with all three.
    {"FormulaAttackEntry", 0x00911A68, 80, kEntryAtStart, "FormulaEntries"},
    {"FormulaCounterEntry", 0x00911AB8, 56, kEntryAtStart, "FormulaEntries"},
    {"FormulaAssistEntry", 0x00911AF0, 64, kEntryAtStart, "FormulaEntries"},
    // The aura page's sixth aura ("气力回复") and its map display, entered
    // from 0x005A17DE.
    {.name = "AuraMorale",
     .address = 0x00912770,
     .length = 64,
     .entries = kEntryAtStart,
     .holdsAt = 0x26,
     .holds = kAuraMoraleChangeCall,
     .labels = kAuraMoraleSlots,
     .calls = kAuraEngineCalls},
    {.name = "AuraDisplay", .address = 0x009127B0, .length = 248, .entries = kEntryAtStart, .calls = kAuraEngineCalls},
    // The aura page's base aura, entered from 0x00496A16 in the unit
    // ability routine, with which alone it is written.
    {.name = "AuraBase", .address = 0x00912600, .length = 96, .entries = kEntryAtStart, .calls = kAuraEngineCalls},
    // The army page's unit ability routine: the pieces in place of the
    // game's code, then the caves.
    {"ArmyAbilityStart", 0x004968CF, 213, kEntryAtStart, kAbilityRoutine, 0, {}, true},
    {"ArmyAbilityFormulas", 0x004969A4, 189, kAbilityFormulaEntries, kAbilityRoutine, 0x72, kBaseAuraPlaceholder, true},
    {"ArmyAbilityMovement", 0x00496A61, 180, kAbilityMovementEntries, kAbilityRoutine, 0, {}, true},
    {"ArmyAbilityEffects", 0x00496B15, 112, kAbilityEffectEntries, kAbilityRoutine, 0, {}, true},
    {"ArmyAbilityCategoryStep", 0x0090C1F8, 120, kEntryAtStart, kAbilityRoutine},
    {"ArmyAbilityFlagStep", 0x0090C270, 168, kEntryAtStart, kAbilityRoutine},
    {"ArmyStaticFormulas", 0x008EAE78, 64, kStaticFormulaEntries, kAbilityRoutine, 0, {}, false, kStaticSlots},
    {"ArmyDynamicFormulas",
     0x008EAEB8,
     96,
     kDynamicFormulaEntries,
     kAbilityRoutine,
     0,
     {},
     false,
     kDynamicSlots,
     {},
     kDynamicWideSlots},
    {"ArmyMoraleCorrection",
     0x008EAF18,
     88,
     kEntryAtStart,
     kAbilityRoutine,
     0,
     {},
     false,
     kCorrectionSlots,
     {},
     kCorrectionWideSlots},
    {"ArmyGeneralRating", 0x008EAF70, 80, kRatingEntries, kAbilityRoutine, 0, {}, false, kRatingSlots},
    // The general page's loyalty rules: block A (the bound, while
    // CkBxCharmToLoyalty is off) and block B (the lord's charm, while it is
    // on) share their address; their files carry the letter.
    {"GeneralLoyaltyBound", 0x0058E75C, 75, kEntryAtStart, {}, 0, {}, true, kLoyaltyBoundSlots, "A"},
    {"GeneralLoyaltyCharm", 0x0058E75C, 75, kEntryAtStart, {}, 0, {}, true, kLoyaltyCharmSlots, "B"},
    // The general page's treasure ability sum (CkBxTreasureAbility), with its
    // bounded call at offset 0x28.
    {"TreasureAbilitySum", 0x008EA338, 56, kAbilitySumEntries, {}, 12, kAbilitySumSwitch},
    // The politics page's multi-search (CkBxMultiSearch).
    {"PoliticMultiSearch", 0x008EBA80, 304, kMultiSearchEntries},
    // The population page's sums over bases (third and fourth panels and
    // lists) and its map mode's level routines with their tables.
    {"PopulationSumsA", 0x00910400, 144, kPopulationSumEntries},
    {"PopulationSumsB", 0x00910528, 144, kPopulationSumEntries},
    {"PopulationLevels", 0x009106D0, 104, kPopulationLevelEntries},
};

std::string Hex8(platform::GameAddress address)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", address);
    return text;
}

// The block a file name stands for: eight hex digits, for a block that
// shares its address a "-" and its letter, then ".bin" or ".txt"; nullptr
// for any other name. Digits and letters in either case.
const BlockFileRow *RowOfName(const std::string &name, std::span<const BlockFileRow> rows)
{
    // "XXXXXXXX.bin" or "XXXXXXXX-A.bin": any other length names no block,
    // and is told without looking at the rows.
    if (name.size() != 12 && name.size() != 14)
        return nullptr;
    const std::string_view extension = std::string_view(name).substr(name.size() - 4);
    if (extension != ".bin" && extension != ".txt")
        return nullptr;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - 4);
    if (!std::all_of(stem.begin(), stem.begin() + 8, platform::IsHexDigit) || (stem.size() == 10 && stem[8] != '-'))
        return nullptr;
    const auto address = static_cast<platform::GameAddress>(std::stoul(std::string(stem.substr(0, 8)), nullptr, 16));
    const std::string_view letter = stem.size() == 10 ? stem.substr(9) : std::string_view();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const BlockFileRow &r) {
        return r.address == address && platform::SameIgnoringAsciiCase(letter, r.suffix);
    });
    return row == rows.end() ? nullptr : &*row;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The bytes of a hex text block file: pairs of hex digits, each pair
// followed by white space or the end. Reading stops after `max` + 1 bytes (a
// text that long is too long anyway). 0 when the text is of that form; else
// the number of the line (from 1) where it is not.
std::size_t ReadHexPairs(std::string_view text, std::size_t max, std::vector<std::uint8_t> &out)
{
    out.clear();
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size() && out.size() <= max;) {
        const char c = text[at];
        if (IsWhiteSpace(c)) {
            line += c == '\n';
            ++at;
            continue;
        }
        if (at + 1 >= text.size() || !platform::IsHexDigit(c) || !platform::IsHexDigit(text[at + 1]) ||
            (at + 2 < text.size() && !IsWhiteSpace(text[at + 2])))
            return line;
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)));
        at += 2;
    }
    return 0;
}

}  // namespace

std::span<const BlockFileRow> BlockFileRows() { return kRows; }

std::vector<platform::GameAddress> FileBlockCalls(const blocks::Block &block)
{
    // The rows by address, to find a block's row at once.
    static const std::vector<const BlockFileRow *> byAddress = [] {
        std::vector<const BlockFileRow *> rows;
        for (const BlockFileRow &row : kRows)
            rows.push_back(&row);
        std::ranges::stable_sort(rows, {}, &BlockFileRow::address);
        return rows;
    }();
    std::vector<platform::GameAddress> calls;
    const auto [from, to] = std::ranges::equal_range(byAddress, block.address, {}, &BlockFileRow::address);
    for (const BlockFileRow *found : std::ranges::subrange(from, to)) {
        const BlockFileRow &row = *found;
        if (row.name != block.name)
            continue;
        calls.assign(row.calls.begin(), row.calls.end());
        if (!row.group.empty())
            for (const BlockFileRow &piece : kRows)
                if (piece.group == row.group && &piece != &row)
                    calls.push_back(piece.address);
    }
    return calls;
}

std::string_view WritingStep(const BlockFileRow &row)
{
    // The steps and the blocks (or groups) their appliers write.
    static constexpr std::pair<std::string_view, std::string_view> kSteps[] = {
        {"ApplySkillNameWidth", "SkillNumberLayer"},
        {"GeneralGroups", "GeneralExpGain GeneralLoyaltyBound GeneralLoyaltyCharm"},
        {"ApplyTreasurePage", "TreasureAbilitySum"},
        {"ApplyArmyPage", "ArmyBaseFood ArmyFieldFood ArmyUnitFoodTurns ArmyTransportFoodTurns ArmySecondConsumption "
                          "ArmyCommandBar ArmyMoraleRoutines ArmySupplyLine ArmyAbilityRoutine"},
        {"ApplyTacticsPage", "TacticsDamagePlus TacticsCounters FormulaEntries"},
        {"NavyGroup", "NavyStepCost NavyStepCell"},
        {"ApplySpecialEffectPage", "ActAgainPushValue"},
        {"CastleGroups", "CastleSiegeIncome CastleEquipmentAdd"},
        {"ApplyAuraPage", "AuraMorale AuraDisplay AuraBase"},
        {"ApplyPoliticPage", "PoliticMultiSearch"},
        {"ApplyPopulationPage", "PopulationSumsA PopulationSumsB PopulationLevels"},
        {"RandomModeGroup", "OthersCodeCorrection OthersCoordinateCheck"},
        {"DuelRebellionAndAIGroups", "OthersUprising AILeaderStrength AIBaseLists AISearchAndHire"},
    };
    const std::string_view name = row.group.empty() ? row.name : row.group;
    for (const auto &[step, names] : kSteps)
        for (std::string_view rest = names; !rest.empty();) {
            const std::size_t end = rest.find(' ');
            if (rest.substr(0, end) == name)
                return step;
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    return {};
}

std::string BlockFileStem(const BlockFileRow &row)
{
    return row.suffix.empty() ? Hex8(row.address) : Hex8(row.address) + "-" + std::string(row.suffix);
}

namespace {

// What the folder holds: the files by block (every name the folder gives
// for it), and the names that cannot be a block file's, the first few in
// name order.
struct FolderListing {
    std::map<const BlockFileRow *, std::vector<std::string>> files;
    std::vector<std::string> stray;
    std::size_t strayCount = 0;
};

// Keeps `name` among the first kStrayNamesNamed of `names` in name order,
// whatever order the folder gives.
void KeepFirstNames(std::vector<std::string> &names, std::string name)
{
    names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    if (names.size() > kStrayNamesNamed)
        names.pop_back();
}

// The names of `count` files of the folder as messages give them: the first
// few (`first`), then an ellipsis when there are more.
std::string NameList(const std::vector<std::string> &first, std::size_t count)
{
    std::string names;
    for (const std::string &name : first)
        names += (names.empty() ? "" : "、") + forms::ShownPath("blocks/" + name);
    return names + (count > first.size() ? "……" : "");
}

FolderListing SortNames(std::vector<std::string> names, std::span<const BlockFileRow> rows)
{
    FolderListing listing;
    for (std::string &name : names) {
        if (const BlockFileRow *row = RowOfName(name, rows)) {
            listing.files[row].push_back(std::move(name));
            continue;
        }
        ++listing.strayCount;
        KeepFirstNames(listing.stray, std::move(name));
    }
    return listing;
}

// The bytes of the block file `name` (a raw ".bin" or a hex text ".txt") as
// read for `row`, or why not; `shown` names the file in the message.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    bool tooLong = false;
    std::string refusal;  // empty when read and parsed
};

FileBytes ReadBlockFile(const std::filesystem::path &folder, const std::string &name, const BlockFileRow &row,
                        const std::string &shown)
{
    FileBytes out;
    const bool text = std::filesystem::path(name).extension() == ".txt";
    // One open, without waiting, checked on the opened file: a name swapped
    // for a FIFO or a folder is refused, never waited on.
    std::string contents;
    std::string why;
    if (!platform::readFileStart((folder / name).string(), text ? kMaxBlockTextFile : row.length, contents,
                                 out.tooLong, &why)) {
        out.refusal = "无法读取块文件 " + shown + "（" + why + "），未使用。";
        return out;
    }
    if (!text) {
        out.bytes.assign(contents.begin(), contents.end());
        return out;
    }
    if (const std::size_t line = ReadHexPairs(contents, row.length, out.bytes); line != 0 && !out.tooLong) {
        out.refusal = "块文件 " + shown + " 第 " + std::to_string(line) +
                      " 行不是十六进制字节文本（只能是以空白分隔的两位十六进制数），未使用。";
        return out;
    }
    out.tooLong = out.tooLong || out.bytes.size() > row.length;
    return out;
}

// Why bytes read for `row` do not have the block's form; empty when they do.
std::string FormRefusal(const BlockFileRow &row, const std::vector<std::uint8_t> &bytes, bool tooLong,
                        const std::string &shown)
{
    const std::string lengths =
        "（块长 " + std::to_string(row.length) + (row.inGameCode ? " 字节）" : " 字节，较短时以 CC 补齐）");
    if (tooLong || bytes.empty() || (row.inGameCode && bytes.size() != row.length))
        return "块文件 " + shown + " 的长度不对" + lengths + "，未使用。";
    if (std::any_of(row.entries.begin(), row.entries.end(), [&](std::uint32_t entry) { return entry >= bytes.size(); }))
        return "块文件 " + shown + " 太短，跳入块的位置不在其中" + lengths + "，未使用。";
    const bool labelsOut = std::any_of(row.labels.begin(), row.labels.end(),
                                       [&](const blocks::Label &label) { return label.offset >= bytes.size(); });
    const bool slotsOut = std::any_of(row.addressSlots.begin(), row.addressSlots.end(), [&](const BlockSlot &slot) {
        return std::uint64_t{slot.offset} + slot.width > bytes.size();
    });
    if (labelsOut || slotsOut)
        return "块文件 " + shown + " 太短，本程序要设置的参数位置不在其中" + lengths + "，未使用。";
    if (!row.holds.empty() && (row.holdsAt + row.holds.size() > bytes.size() ||
                               !std::equal(row.holds.begin(), row.holds.end(), bytes.begin() + row.holdsAt)))
        return "块文件 " + shown + " 在 " + Hex8(row.address + row.holdsAt) + " 处没有本程序要改写的指令，未使用。";
    return {};
}

}  // namespace

FolderNames ListFolderNames(const std::filesystem::path &folder)
{
    FolderNames out;
    out.names = platform::folderEntries(folder.string(), &out.broken);
    return out;
}

void SuppliedBlocks::refuse(std::string line, std::size_t files)
{
    if (refused_.size() < kRefusalsNamed)
        refused_.push_back(std::move(line));
    else
        unnamedFiles_ += files;
}

void SuppliedBlocks::load(const std::filesystem::path &folder, std::span<const BlockFileRow> rows,
                          const std::function<FolderNames(const std::filesystem::path &)> &list)
{
    entries_.clear();
    byRowMade_ = false;
    refused_.clear();
    taken_.clear();
    given_.clear();
    read_.clear();
    unnamedFiles_ = 0;

    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return;

    FolderNames names = list(folder);
    if (names.broken) {
        refuse("无法读取块文件夹 " + forms::ShownPath(folder.string()) + "，块文件都未使用。", 0);
        return;
    }
    const FolderListing listing = SortNames(std::move(names.names), rows);
    if (listing.strayCount > 0) {
        refuse("块文件夹中有 " + std::to_string(listing.strayCount) +
                   " 个文件不是本程序可由文件提供的块（文件名须为其地址，同一地址的几个块另加其字母），未使用：" +
                   NameList(listing.stray, listing.strayCount) +
                   (listing.strayCount > listing.stray.size() ? "" : "。"),
               listing.strayCount);
    }
    for (const BlockFileRow &row : rows)
        if (const auto found = listing.files.find(&row); found != listing.files.end())
            take(folder, row, found->second);
    for (const std::unique_ptr<Entry> &e : entries_)
        read_.insert(e->row->name);
    group(rows);
    for (const std::unique_ptr<Entry> &e : entries_) {
        e->block.calls = e->row->calls;
        given_.insert(e->row->name);
        if (!e->row->group.empty())
            given_.insert(e->row->group);
        taken_.push_back("块 " + std::string(e->row->name) + "（" + e->hex + "，" + std::to_string(e->supplied) +
                         " 字节）取自块文件 " + e->file);
    }
    if (unnamedFiles_ > 0)
        refused_.push_back("另有 " + std::to_string(unnamedFiles_) + " 个块文件未使用。");
}

void SuppliedBlocks::take(const std::filesystem::path &folder, const BlockFileRow &row,
                          const std::vector<std::string> &names)
{
    if (names.size() > 1) {
        std::vector<std::string> first;
        for (const std::string &name : names)
            KeepFirstNames(first, name);
        refuse("块 " + BlockFileStem(row) + " 有 " + std::to_string(names.size()) + " 个块文件（" +
                   NameList(first, names.size()) + "），都未使用。",
               names.size());
        return;
    }
    const std::string shown = "blocks/" + names.front();
    FileBytes read = ReadBlockFile(folder, names.front(), row, shown);
    if (read.refusal.empty())
        read.refusal = FormRefusal(row, read.bytes, read.tooLong, shown);
    if (!read.refusal.empty()) {
        refuse(std::move(read.refusal));
        return;
    }
    const std::size_t supplied = read.bytes.size();
    read.bytes.resize(row.length, 0xCC);
    auto entry = std::make_unique<Entry>(Entry{&row, std::move(read.bytes), {}, shown, Hex8(row.address), supplied});
    entry->block = blocks::Block{row.name, row.address, entry->bytes, row.labels, {}};
    entries_.push_back(std::move(entry));
}

void SuppliedBlocks::group(std::span<const BlockFileRow> rows)
{
    // A block of several pieces: every piece, or none.
    for (const BlockFileRow &row : rows) {
        if (row.group.empty() || std::ranges::any_of(entries_, [&](const auto &e) { return e->row == &row; }))
            continue;
        const auto ofGroup = [&](const std::unique_ptr<Entry> &e) { return e->row->group == row.group; };
        const auto files = static_cast<std::size_t>(std::ranges::count_if(entries_, ofGroup));
        if (files == 0)
            continue;
        const std::vector<std::string> rules = rulesOf ? rulesOf(row.group) : std::vector<std::string>{};
        std::string code = "块 " + std::string(row.group) + " ";
        if (!rules.empty())
            code = "规则" + rules::QuotedRules(rules) + "的代码";
        refuse(code + "缺少块文件 blocks/" + BlockFileStem(row) + ".bin（或 .txt），其余块文件都未使用。", files);
        std::erase_if(entries_, ofGroup);
        byRowMade_ = false;
    }
}

std::vector<std::string> SuppliedBlocks::notWritten(const std::function<bool(platform::GameAddress)> &written) const
{
    std::vector<std::string> lines;
    for (const std::unique_ptr<Entry> &e : entries_)
        if (!e->asked || !written(e->row->address))
            lines.push_back("块 " + std::string(e->row->name) + "（" + e->hex + "）取自块文件 " + e->file +
                            "，但本次应用没有写入它" + (e->leftOut.empty() ? "" : "：" + e->leftOut) + "。");
    return lines;
}

void SuppliedBlocks::leaveOut(std::string_view name, const std::string &why)
{
    for (const std::unique_ptr<Entry> &e : entries_)
        if ((e->row->name == name || e->row->group == name) && e->leftOut.empty())
            e->leftOut = why;
}

const SuppliedBlocks::Entry *SuppliedBlocks::entry(std::string_view name) const
{
    for (const std::unique_ptr<Entry> &entry : entries_)
        if (entry->row->name == name)
            return entry.get();
    return nullptr;
}

std::string_view SuppliedBlocks::file(std::string_view name) const
{
    const Entry *found = entry(name);
    return found ? std::string_view(found->file) : std::string_view();
}

const blocks::Block *SuppliedBlocks::find(std::string_view name) const
{
    const Entry *found = entry(name);
    if (!found)
        return nullptr;
    found->asked = true;
    return &found->block;
}

const blocks::Block *SuppliedBlocks::supplied(std::string_view name) const
{
    const Entry *found = entry(name);
    return found ? &found->block : nullptr;
}

const blocks::Block *SuppliedBlocks::supplied(const BlockFileRow &row) const
{
    if (!byRowMade_) {
        byRow_.clear();
        for (const std::unique_ptr<Entry> &e : entries_)
            byRow_[e->row] = &e->block;
        byRowMade_ = true;
    }
    const auto found = byRow_.find(&row);
    return found == byRow_.end() ? nullptr : found->second;
}

bool SuppliedBlocks::gave(std::string_view name) const { return given_.contains(name); }

std::vector<game::BlockPlace> BlockPlacesIn(platform::GameAddress begin, platform::GameAddress end,
                                           const SuppliedBlocks &supplied)
{
    // The blocks that keep the contract of the game's routine they replace:
    // the effect layer's effect test (SkillEffectTest) in place of the
    // game's skill test, the battle page's assist chance
    // (TacticsAssistChance).
    constexpr platform::GameAddress kKeepTheGamesRoutine[] = {0x004890F0, 0x00585510};
    // Every place, by address: the built blocks, then the rows of the files.
    struct Place {
        platform::GameAddress address;
        std::uint32_t length;
        const blocks::Block *built;  // nullptr for a file's row
        const BlockFileRow *row;
    };
    static const std::vector<Place> places = [] {
        std::vector<Place> all;
        for (const auto blocks : {blocks::app::all(), blocks::rules::all()})
            for (const blocks::Block &b : blocks)
                all.push_back({b.address, b.size(), &b, nullptr});
        for (const BlockFileRow &row : BlockFileRows())
            all.push_back({row.address, row.length, nullptr, &row});
        std::ranges::sort(all, {}, &Place::address);
        return all;
    }();
    // The furthest end of the places up to each one: going back from the
    // last place that starts before `end`, no earlier place reaches `begin`
    // once this is at most `begin`.
    static const std::vector<platform::GameAddress> reach = [] {
        std::vector<platform::GameAddress> ends;
        platform::GameAddress furthest = 0;
        for (const Place &p : places)
            ends.push_back(furthest = std::max(furthest, p.address + p.length));
        return ends;
    }();
    // The 4 KiB pages that hold a byte of a place: most writes lie in none,
    // and need no search.
    constexpr unsigned kPageBits = 12;
    static const std::vector<bool> pageHolds = [] {
        std::vector<bool> holds;
        for (const Place &p : places) {
            if (p.length == 0)
                continue;
            const std::size_t last = (std::uint64_t{p.address} + p.length - 1) >> kPageBits;
            if (holds.size() <= last)
                holds.resize(last + 1);
            for (std::size_t page = p.address >> kPageBits; page <= last; ++page)
                holds[page] = true;
        }
        return holds;
    }();
    if (begin < end) {
        bool any = false;
        for (std::size_t page = begin >> kPageBits; page <= (end - 1) >> kPageBits && page < pageHolds.size() && !any;
             ++page)
            any = pageHolds[page];
        if (!any)
            return {};
    }
    std::vector<game::BlockPlace> found;
    auto last = std::ranges::lower_bound(places, end, {}, &Place::address) - places.begin();
    while (last > 0 && reach[static_cast<std::size_t>(last - 1)] > begin) {
        const Place &p = places[static_cast<std::size_t>(--last)];
        if (p.address + p.length > begin) {
            if (found.empty())
                found.reserve(4);  // one allocation for the places a write most often meets
            found.push_back({p.address, p.length, p.built ? p.built : supplied.supplied(*p.row),
                             std::ranges::count(kKeepTheGamesRoutine, p.address) != 0});
        }
    }
    std::ranges::reverse(found);  // by address, as the places are
    return found;
}

}  // namespace app::patches
