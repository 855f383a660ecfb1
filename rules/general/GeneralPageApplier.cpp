// The general page applier (TMainForm::ApplyGeneralPage): general names, ability and aptitude limits, the
// aptitude-level names and experience table, training limits and period,
// captive cost and captive escape.
//
// Every value is validated just before it is written; a failed check
// refuses the field (rules/Page.h), and the apply goes on with its next step
// (what a refusal leaves out of the apply: docs/deliberate-behaviours.md,
// the page appliers' row). Every address is written again at every apply,
// so a setting switched off writes its default or the game's own bytes.
//
// Blocks, tables and values are written before the hooks, pointers and
// lookups that lead into them.
#include "blocks/rules.h"
#include "common/GameText.h"
#include "platform/BlockWrites.h"
#include "rules/general/GeneralPage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rules::general {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Expanded names: the two routine endings that enter the name-text routines.
constexpr GameAddress kNameHookFirst = 0x0048E651;
constexpr GameAddress kNameHookSecond = 0x0048E6A1;
const Bytes kNameHookFirstOn = {0xE9, 0x82, 0xC0, 0x45, 0x00};   // jmp 0x008EA6D8
const Bytes kNameHookSecondOn = {0xE9, 0x5A, 0xC0, 0x45, 0x00};  // jmp 0x008EA700
const Bytes kNameHookGame = {0x8B, 0x46, 0x08, 0x5E, 0xC3};      // mov eax, [esi+8] / pop esi / ret

// The 29 places of the name widths w1, w2, w3, in write order.
struct WidthPlace {
    GameAddress address;
    int width;  // 1, 2 or 3: which of w1, w2, w3
};
constexpr WidthPlace kNameWidthPlaces[] = {
    {0x008AB76C, 2}, {0x008AB88C, 3}, {0x008AB81C, 2}, {0x008AB82C, 2}, {0x008AB84C, 2}, {0x008AB85C, 2},
    {0x008ABC0C, 2}, {0x008A6D84, 1}, {0x008A6DB4, 2}, {0x008A6DC4, 3}, {0x008A6F54, 2}, {0x008AB05C, 1},
    {0x008AB08C, 2}, {0x008AB10C, 3}, {0x008AB12C, 2}, {0x008A91A4, 2}, {0x008A91C4, 2}, {0x008A91D4, 2},
    {0x008A7C64, 3}, {0x008A7C84, 2}, {0x008A7CA4, 2}, {0x008AD18C, 3}, {0x008AD2CC, 1}, {0x008AD2DC, 3},
    {0x008AD2FC, 2}, {0x004CC6DB, 2}, {0x008AAF64, 2}, {0x008A7C0C, 2}, {0x004CB4CC, 2},
};
static_assert(std::size(kNameWidthPlaces) == 29);

// Ability maximum: the factor the game's code reads, and the operand places.
constexpr GameAddress kAbilityFactor = 0x008E80B8;
constexpr GameAddress kAbilityFactorOperand = 0x0063C44C;

constexpr GameAddress kAbilityExpLimitPlaces[] = {0x0048A83A, 0x0048A83F, 0x004A7155, 0x004A715C,
                                                  0x004C8AC2, 0x005D92AC, 0x005D92B3};
constexpr GameAddress kTrainExpLimit = 0x0049DCB0;

// Level names and experience: 16 levels (0-15).
constexpr int kLevels = 16;
constexpr GameAddress kLevelNameTable = 0x008E81D8;
constexpr GameAddress kLevelExpTable = 0x008E822C;
constexpr GameAddress kGameLevelExpTable = 0x007E81FC;
constexpr GameAddress kLevelExpTableOperand = 0x004A6E40;
constexpr GameAddress kLevelLimitPlaces[] = {0x004A6E0D, 0x004A6E5F, 0x004A6E63, 0x004A6E80};

struct FixedBytes {
    GameAddress address;
    Bytes bytes;
};
// The game takes a level's name from the level-name table (index above 15:
// the game's other path).
const Bytes kLevelIndexScale = {0x8B, 0xD8, 0x6B, 0xDB, 0x03, 0x90};   // mov ebx, eax / imul ebx, ebx, 3
const Bytes kLevelNameAddress = {0x8D, 0x93, 0xD8, 0x81, 0x8E, 0x00};  // lea edx, [ebx+0x008E81D8]
const Bytes kLevelSkip = {0xEB, 0x0A, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
const FixedBytes kLevelNameLookup[] = {
    {0x0048ED20, {0x83, 0xF8, 0x0F, 0x77, 0x18, 0x8B, 0xC8, 0x6B, 0xC9, 0x03, 0x8D, 0x81, 0xD8, 0x81, 0x8E, 0x00}},
    {0x0064297C, kLevelIndexScale},
    {0x00642991, kLevelNameAddress},
    {0x006429F2, kLevelSkip},
    {0x00642B51, kLevelIndexScale},
    {0x00642B63, kLevelNameAddress},
    {0x00642BC0, kLevelSkip},
};

// Training records: five ability records of 24 bytes, six aptitude records of 16.
constexpr GameAddress kAbilityTraining = 0x008A5EE4;
constexpr GameAddress kAptitudeTraining = 0x008A5F5C;

constexpr GameAddress kCrossLevelTraining = 0x0049DCFB;
constexpr GameAddress kTrainPeriodPlaces[] = {0x005D9A27, 0x005DA840, 0x005DB067};

constexpr GameAddress kCaptiveCostPlaces[] = {0x0049F9E0, 0x004AFFFA, 0x004B00EA, 0x00590935};
constexpr GameAddress kCaptiveCostJump = 0x0059093E;

// Captive escape: two calls of the base routine that passes an index to one
// of two game routines, and the operands around them.
constexpr GameAddress kEntityByNumber = 0x008E8B00;
const FixedBytes kEscapeCalls[] = {
    {0x00582CA8, {0xE8, 0x53, 0x5E, 0x36, 0x00}},
    {0x00582DDF, {0xE8, 0x1C, 0x5D, 0x36, 0x00}},
};
const FixedBytes kEscapeOperands[] = {
    {0x00582DC2, {0xF8}},
    {0x00582DE5, {0xD8}},
    {0x00582DE6, {0x53}},
    {0x00582E72, {0x53}},
};
constexpr GameAddress kEscapeLocationPlaces[] = {0x00582C9D, 0x00582DD4};
const Bytes kEscapeLocationPairs[4] = {{0xEB, 0x00}, {0x7E, 0x03}, {0x7F, 0x03}, {0xEB, 0x03}};
constexpr GameAddress kEscapeRelationFirst = 0x00582CD3;
constexpr GameAddress kEscapeRelationSecond = 0x00582D07;

// Fixed record fields.
const Bytes kRecordP = {0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
const Bytes kRecordQ = {0x03, 0x00, 0x00, 0x00, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03};
const Bytes kRecordR = {0x04, 0x00, 0x00, 0x00, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04};

// The 48-byte level-name table: per level its first two bytes of game text
// (cut on a character boundary, so never half a double-byte character) and
// zero bytes.
std::array<std::uint8_t, 48> LevelNameTable(const std::vector<std::string> &names, bool convert)
{
    std::array<std::uint8_t, 48> table{};
    for (std::size_t level = 0; level < 16; ++level) {
        if (level >= names.size())
            continue;
        const std::string text = common::GameTextBytes(names[level], convert, kLevelNameBytes);
        for (std::size_t k = 0; k < text.size(); ++k)
            table[3 * level + k] = static_cast<std::uint8_t>(text[k]);
    }
    return table;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LevelNameFields(const std::vector<std::string> &names)
{
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t level = 0; level < 16 && level < names.size(); ++level)
        fields.emplace_back(std::string("第 ") + (level < 10 ? "0" : "") + std::to_string(level) + " 级适性名称",
                            names[level]);
    return fields;
}

void ApplyPage(const TGeneralPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    // The steps below as the window's rules.
    RuleSteps steps(context, {
                                 {"names", {c.CkBxExpandGeneralName}},
                                 {"abilityMaximum", {c.CkBxABMaximum}},
                                 {"abilityExperience", {c.CkBxABExpLimit}},
                                 {"trainingExperience", {c.CkBxABTrainExpLimit}},
                                 {"levels", {c.CkBxLvLimit}},
                                 {"abilityTraining", {c.CkBxABTrainLimit}},
                                 {"aptitudeTraining", {c.CkBxLvTrainLimit}},
                                 {"crossLevel", {c.CkBxLvTrainNoCond}},
                                 {"period", {c.CkBxTrainPeriod}},
                                 {"captiveCost", {c.CkBxCaptiveCost}},
                                 {"escapeLocation", {c.CkBxEscapeLocation}},
                                 {"escapeChance", {c.CkBxEscapeRatio}},
                                 {"escapeRelation", {c.CkBxEscapeRelation}},
                                 {"records", {"武将培养规则"}},
                             });
    try {
        // 1-2. Expanded names: the name-text routines, the hooks into them,
        // the interface layout and the name widths.
        steps.enter("names");
        const blocks::Block *nameText = blocks::rules::find("GeneralNameText");
        game::WriteBlock(writer, nameText);
        const bool expanded = c.CkBxExpandGeneralName.checked() && nameText;
        game::WriteSwitchHook(writer, nameText, kNameHookFirst, expanded, kNameHookFirstOn, kNameHookGame);
        game::WriteSwitchHook(writer, nameText, kNameHookSecond, expanded, kNameHookSecondOn, kNameHookGame);
        context.applyUiDataFile(expanded ? "\\ui-data\\WidthOfGeneralName-Enable.vui"
                                         : "\\ui-data\\WidthOfGeneralName-Disable.vui");
        const std::uint32_t widths[4] = {0, expanded ? 8u : 6u, expanded ? 12u : 8u, expanded ? 16u : 10u};

        // 3. Name widths.
        for (const WidthPlace &place : kNameWidthPlaces)
            writer.value(place.address, widths[place.width], 1);

        // 4. Ability maximum: operands, then the factor, then the operand
        // that points the game's code at the factor.
        steps.enter("abilityMaximum");
        const auto maximum = static_cast<std::uint32_t>(context.valueOr(c.CkBxABMaximum, c.EdABMaximum));
        const std::uint8_t high = c.CkBxABMaximum.checked() ? 0x72 : 0x7C;
        writer.value(0x0048A172, maximum, 1);
        writer.write(0x0048A2AB, Bytes{static_cast<std::uint8_t>(maximum), high});
        writer.value(0x0048A2B1, maximum, 1);
        writer.write(0x0048A439, Bytes{static_cast<std::uint8_t>(maximum), high});
        writer.value(0x0048A43F, maximum, 1);
        writer.value(0x0048A7F2, maximum, 1);
        writer.value(0x0048A7F6, maximum, 1);
        writer.floatValue(kAbilityFactor, c.CkBxABMaximum.checked() ? static_cast<float>(1.0 / maximum) : 0.01f);
        writer.value(kAbilityFactorOperand, kAbilityFactor, 4);

        // 5. Ability experience limit (in hundreds).
        steps.enter("abilityExperience");
        const auto expLimit = 100u * static_cast<std::uint32_t>(context.valueOr(c.CkBxABExpLimit, c.EdABExpLimit));
        writer.fanOut(kAbilityExpLimitPlaces, expLimit, 2);

        // 6. Training experience limit (in hundreds).
        steps.enter("trainingExperience");
        const auto trainExpLimit =
            100u * static_cast<std::uint32_t>(context.valueOr(c.CkBxABTrainExpLimit, c.EdABTrainExpLimit));
        writer.value(kTrainExpLimit, trainExpLimit, 2);

        // 8, then 7. The level-name table, then the lookups that read it.
        steps.enter("levels");
        const auto names = LevelNameTable(c.CbBxLvLimit.items(), context.convertGameText);
        writer.tableBlock(kLevelNameTable, names);
        context.tellGameTexts(LevelNameFields(c.CbBxLvLimit.items()), kLevelNameBytes);
        for (const FixedBytes &patch : kLevelNameLookup)
            writer.fixedPatch(patch.address, patch.bytes);

        // 9. Aptitude growth limit.
        const auto levelLimit = static_cast<std::uint32_t>(context.itemOr(c.CkBxLvLimit, c.CbBxLvLimit, kLevels));
        writer.fanOut(kLevelLimitPlaces, levelLimit, 1);

        // 10. Level-experience table, then the operand that selects it.
        // Levels 1-15, then the end mark.
        std::int32_t levelExp[kLevels] = {};
        for (int row = 1; row < kLevels; ++row)
            levelExp[row - 1] = context.valueOr(c.CkBxLvLimit, c.VLELvExp, row);
        levelExp[kLevels - 1] = -1;
        Bytes expTable;
        for (std::int32_t entry : levelExp) {
            const Bytes b = game::leBytes(static_cast<std::uint32_t>(entry), 4);
            expTable.insert(expTable.end(), b.begin(), b.end());
        }
        writer.tableBlock(kLevelExpTable, expTable);
        writer.value(kLevelExpTableOperand, c.CkBxLvLimit.checked() ? kLevelExpTable : kGameLevelExpTable, 4);

        // 11. Ability-training limits, the same for all five abilities.
        steps.enter("abilityTraining");
        const auto low = static_cast<std::uint32_t>(context.valueOr(c.CkBxABTrainLimit, c.EdABTrainLimitL));
        const auto medium = static_cast<std::uint32_t>(context.valueOr(c.CkBxABTrainLimit, c.EdABTrainLimitM));
        const auto highLimit = static_cast<std::uint32_t>(context.valueOr(c.CkBxABTrainLimit, c.EdABTrainLimitH));
        for (GameAddress k = 0; k < 5; ++k) {
            writer.value(kAbilityTraining + 24 * k, low, 4);
            writer.value(kAbilityTraining + 24 * k + 8, medium, 4);
            writer.value(kAbilityTraining + 24 * k + 16, highLimit, 4);
        }

        // 12. Aptitude-training limits, the same for all six aptitudes.
        steps.enter("aptitudeTraining");
        const auto levelB =
            static_cast<std::uint32_t>(context.itemOr(c.CkBxLvTrainLimit, c.CbBxLvTrainLimitB, kLevels));
        const auto levelA =
            static_cast<std::uint32_t>(context.itemOr(c.CkBxLvTrainLimit, c.CbBxLvTrainLimitA, kLevels));
        for (GameAddress l = 0; l < 6; ++l) {
            writer.value(kAptitudeTraining + 16 * l, levelB, 4);
            writer.value(kAptitudeTraining + 16 * l + 8, levelA, 4);
        }

        // 13. Cross-level aptitude training.
        steps.enter("crossLevel");
        writer.switchPatch(kCrossLevelTraining, c.CkBxLvTrainNoCond.checked(), Bytes{0x9D}, Bytes{0x94});

        // 14. Training period.
        steps.enter("period");
        const auto period = static_cast<std::uint32_t>(context.valueOr(c.CkBxTrainPeriod, c.EdTrainPeriod));
        writer.fanOut(kTrainPeriodPlaces, period, 1);

        // 15. Captive cost; a cost of 0 skips the payment.
        steps.enter("captiveCost");
        const auto cost = static_cast<std::uint32_t>(context.valueOr(c.CkBxCaptiveCost, c.EdCaptiveCost));
        writer.fanOut(kCaptiveCostPlaces, cost, 1);
        writer.value(kCaptiveCostJump, cost != 0 ? 0x7E : 0xEB, 1);

        // 16. Captive escape code: calls of the base routine, then the
        // operands around them (written only with the routine).
        steps.enter("escapeLocation");
        if (const blocks::Block *routine = context.baseRoutine(kEntityByNumber)) {
            for (const FixedBytes &call : kEscapeCalls)
                game::WriteFixedHook(writer, routine, call.address, call.bytes);
            for (const FixedBytes &operand : kEscapeOperands)
                writer.fixedPatch(operand.address, operand.bytes);
        }

        // 17. Escape location.
        const int location =
            context.itemOr(c.CkBxEscapeLocation, c.CbBxEscapeLocation, std::size(kEscapeLocationPairs));
        for (GameAddress place : kEscapeLocationPlaces)
            writer.write(place, kEscapeLocationPairs[location]);

        // 18-19. The escape-chance block (it calls two base routines) with
        // its coefficient in it: the block replaces the game's code, which
        // runs it once written.
        // Without the block (or a routine it calls) the game keeps its own
        // code there, and the coefficient, an operand of the block, is not
        // written either.
        steps.enter("escapeChance");
        const blocks::Block *chance = context.usable(blocks::rules::find("GeneralEscapeChance"));
        const auto coefficient = static_cast<std::uint32_t>(context.valueOr(c.CkBxEscapeRatio, c.EdEscapeRatio));
        if (chance) {
            Bytes bytes(chance->bytes.begin(), chance->bytes.end());
            const Bytes value = game::leBytes(coefficient, 4);
            std::copy(value.begin(), value.end(), bytes.begin() + *chance->offsetOf("slot_coefficient"));
            writer.cave(chance->address, bytes, chance);
        }

        // 20. Escape chance independent of the time held.
        steps.enter("escapeRelation");
        const bool independent = c.CkBxEscapeRelation.checked();
        writer.switchPatch(kEscapeRelationFirst, independent, Bytes{0x00}, Bytes{0x73});
        writer.switchPatch(kEscapeRelationSecond, independent, Bytes{0x00}, Bytes{0x05});

        // 21. Fixed record fields.
        steps.enter("records");
        for (GameAddress i = 0; i < 6; ++i)
            writer.fixedPatch(0x0084A9B1 + 16 * i, kRecordP);
        for (GameAddress i = 0; i < 16; ++i) {
            writer.fixedPatch(0x0084AA11 + 48 * i, kRecordR);
            writer.fixedPatch(0x0084AA21 + 48 * i, kRecordQ);
            writer.fixedPatch(0x0084AA31 + 48 * i, kRecordP);
        }
    } catch (const common::ValidationFailed &) {
        // The field's message is shown; the rest of the page is not written.
    }
}

}  // namespace rules::general
