// The politics page applier (TMainForm::ApplyPoliticPage): facilities, economy, action points, search,
// adviser and delegated corps.
//
// Every value is validated just before it is written; a failed check
// refuses the field (rules/Page.h), and the apply goes on with its next step
// (what a refusal leaves out of the apply, the engine among it:
// docs/deliberate-behaviours.md, the page appliers' row). The command costs,
// the surcharge and the city limit are checked before the action-point
// engine; after a refused one the applier still writes the engine, with the
// values that stand, and what leads into it, then ends: that goes in only
// where the page is written alone (its own tests). Every address is written
// again at every apply, so a setting switched off writes the game's own
// bytes.
//
// Blocks, tables and values are written before the hooks, pointers and
// lookups that lead into them; a value that belongs inside a block is written
// only when that block is.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/politic/PoliticPage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rules::politic {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

struct Hook {
    GameAddress address;
    Bytes on;
    Bytes game;
};

// 1. Absorb-merge.
constexpr GameAddress kCombineBranch = 0x005D684A;
const Bytes kCombineOn = {0xEB};    // jmp short: the merge is refused
const Bytes kCombineGame = {0x77};  // ja short

// 2. The facility permission dispatch's table operand.
constexpr GameAddress kDispatchTableOperand = 0x005BB570;

// 3. Automatic upgrade: hooks into the facility cave at 0x008EBC48.
const Hook kUpgradeHooks[] = {
    {0x005BC10F, {0xE9, 0xE4, 0xFB, 0x32, 0x00}, {0xBB, 0xFF, 0xFF, 0xFF, 0x7F}},  // mov ebx, 0x7FFFFFFF
    {0x005EC6D0, {0xE9, 0x3B, 0xF6, 0x2F, 0x00}, {0xE8, 0x1B, 0x7E, 0xFF, 0xFF}},  // call 0x005E44F0
    {0x0059973E, {0xE9, 0xED, 0x25, 0x35, 0x00}, {0x8B, 0x46, 0x14, 0x85, 0xC0}},  // mov eax, [esi+14h]; test eax, eax
};

// 4-5. Dispatch entries: shipyards (3 or the game's 4), the six additional
// facilities (5, the dispatch cave, or the game's 1).
constexpr GameAddress kShipyardEntry = 0x005BB6E3;
constexpr std::uint8_t kShipyardOn = 0x03, kShipyardGame = 0x04;
constexpr GameAddress kAdditionalEntries[] = {0x005BB6E6, 0x005BB6E7, 0x005BB6E8, 0x005BB6E9, 0x005BB6EA, 0x005BB6EB};
constexpr std::uint8_t kAdditionalOn = 0x05, kAdditionalGame = 0x01;

// 6-8. Market and farm tests become calls of the test cave.
constexpr GameAddress kMarketTest = 0x0049E63A;
const Bytes kMarketTestBytes = {0x0F, 0xB7, 0x9B, 0xC0, 0x00, 0x00, 0x00, 0x56, 0xE8, 0x41, 0xBF,
                                0x44, 0x00, 0x85, 0xC0, 0x74, 0x46, 0xE9, 0x00, 0x00, 0x00, 0x00};
constexpr GameAddress kFarmTest = 0x0049E8CB;
const Bytes kFarmTestBytes = {0x0F, 0xB7, 0x9B, 0xC0, 0x00, 0x00, 0x00, 0x56, 0xE8, 0xD0, 0xBC,
                              0x44, 0x00, 0x85, 0xC0, 0x74, 0x46, 0xE9, 0x00, 0x00, 0x00, 0x00};
constexpr GameAddress kFarmValue = 0x0049E902;
const Bytes kFarmValueBytes = {0x8B, 0xD8, 0xEB, 0x1C};
// The displacement of a test's conditional jump: 05 lets both outcomes go on.
constexpr GameAddress kMarketTestJump = 0x0049E64A;
constexpr GameAddress kFarmTestJump = 0x0049E8DB;
constexpr std::uint8_t kBothOutcomes = 0x05;

// 9-10. Mint and granary for facilities that are not adjacent.
const Hook kMintHook = {0x0049E659,
                        {0x8B, 0x4C, 0x24, 0x20, 0x6A, 0x26, 0x51, 0xE8, 0x4B, 0xF4, 0xFF, 0xFF},
                        {0x8B, 0x4C, 0x24, 0x18, 0x6A, 0x26, 0x50, 0xE8, 0x9B, 0xFE, 0xFF, 0xFF}};
const Hook kGranaryHook = {0x0049E8EA,
                           {0x6A, 0x27, 0x8B, 0x4C, 0x24, 0x24, 0x51, 0xE8, 0xBA, 0xF1, 0xFF, 0xFF},
                           {0x6A, 0x27, 0x51, 0x8B, 0x4C, 0x24, 0x20, 0xE8, 0x0A, 0xFC, 0xFF, 0xFF}};

// 12. Merchant limit.
const Hook kMerchantHook = {0x005CA905, {0xE9, 0x26, 0x0D, 0x32, 0x00}, {0xE8, 0xE6, 0xFC, 0xFF, 0xFF}};

// 14. The 符节台 bonus: imul eax, eax, n / add esi, eax.
constexpr GameAddress kBuildingBonus = 0x0059885C;
const Bytes kBuildingBonusBytes = {0x6B, 0xC0, 0x05, 0x01, 0xC6};
constexpr std::size_t kBuildingBonusOffset = 2;

// 15. The action-point engine. The effect collection of the extended skill
// code that its refresh asks, when an apply wrote it.
constexpr GameAddress kSkillEffectsOfBase = 0x0090A198;
// Hooks into its refresh entries and command
// stubs, in write order (10-byte hooks end with a jump to the next
// instruction, 6-byte hooks with a nop).
struct EngineHook {
    GameAddress address;
    Bytes bytes;
};
const EngineHook kRefreshHooks[] = {
    {0x00575471, {0xE9, 0x0A, 0x5E, 0x37, 0x00}},  // jmp 0x008EB280
    {0x005DD9BC, {0xE9, 0xD7, 0xD8, 0x30, 0x00}},  // jmp 0x008EB298
};
const EngineHook kStubHooks[] = {
    {0x005BC155, {0xE9, 0x56, 0xF1, 0x32, 0x00}},
    {0x005BC4BC, {0xE9, 0x07, 0xEE, 0x32, 0x00}},
    {0x005D7251, {0xE9, 0x8A, 0x40, 0x31, 0x00}},
    {0x005D7581, {0xE9, 0x72, 0x3D, 0x31, 0x00}},
    {0x005C3902, {0xE9, 0x09, 0x7A, 0x32, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}},
    {0x005C3CA1, {0xE9, 0x82, 0x76, 0x32, 0x00}},
    {0x005C72AB, {0xE9, 0x90, 0x40, 0x32, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}},
    {0x005C67AE, {0xE9, 0xA5, 0x4B, 0x32, 0x00}},
    {0x005C7120, {0xE9, 0x4B, 0x42, 0x32, 0x00}},
    {0x005CBC52, {0xE9, 0x31, 0xF7, 0x31, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}},
    {0x005CBF90, {0xE9, 0x0B, 0xF4, 0x31, 0x00}},
    {0x005CAAE6, {0xE9, 0xCD, 0x08, 0x32, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}},
    {0x005CAD16, {0xE9, 0xB5, 0x06, 0x32, 0x00}},
    {0x005D8AA3, {0xE9, 0x40, 0x29, 0x31, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}},
    {0x005D8F63, {0xE9, 0x98, 0x24, 0x31, 0x00}},
    {0x005CB526, {0xE9, 0xED, 0xFE, 0x31, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}},
    {0x005CB85E, {0xE9, 0xCD, 0xFB, 0x31, 0x00}},
    {0x005D666F, {0xE9, 0xD4, 0x4D, 0x31, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}},
    {0x005D6453, {0xE9, 0x08, 0x50, 0x31, 0x00}},
    {0x005B5C83, {0xE9, 0xF0, 0x57, 0x33, 0x00, 0x90}},
    {0x005B5F7D, {0xE9, 0x0E, 0x55, 0x33, 0x00}},
    {0x005CF500, {0xE9, 0xAB, 0xBF, 0x31, 0x00, 0x90}},
    {0x005CF98C, {0xE9, 0x37, 0xBB, 0x31, 0x00}},
    {0x005CEACB, {0xE9, 0x10, 0xCA, 0x31, 0x00, 0x90}},
    {0x005CECEC, {0xE9, 0x07, 0xC8, 0x31, 0x00}},
    {0x005BEA17, {0xE9, 0xF4, 0xCA, 0x32, 0x00, 0x90}},
    {0x005BEB78, {0xE9, 0xAB, 0xC9, 0x32, 0x00}},
};
static_assert(std::size(kStubHooks) == 27);

// The rewritten cost functions and the calls of them, in write order.
struct CostFunction {
    const char *block;
    std::vector<EngineHook> calls;
};
const CostFunction kCostFunctions[] = {
    {"PoliticCostTraining", {{0x005C43CD, {0xE8, 0xAE, 0xFC, 0xFF, 0xFF, 0x83, 0xC4, 0x04, 0xEB, 0x42}}}},
    {"PoliticCostTransport",
     {{0x005DB176, {0xE8, 0xC5, 0x06, 0x00, 0x00}},
      {0x005DB183, {0xE8, 0xB8, 0x06, 0x00, 0x00}},
      {0x005DB2CE, {0xE8, 0x6D, 0x05, 0x00, 0x00}},
      {0x005DB34C, {0xE8, 0xEF, 0x04, 0x00, 0x00}}}},
    {"PoliticCostSearch", {}},
    {"PoliticCostRecruit",
     {{0x005C57BB, {0xE8, 0x20, 0x59, 0x01, 0x00}},
      {0x005C58D2, {0xE8, 0x09, 0x58, 0x01, 0x00}},
      {0x005C5B1D, {0xE8, 0xBE, 0x55, 0x01, 0x00}},
      {0x005F2A13, {0xE8, 0xC8, 0x86, 0xFE, 0xFF}},
      {0x005F3EFB, {0xE8, 0xE0, 0x71, 0xFE, 0xFF}},
      {0x006068E8, {0xE8, 0xF3, 0x47, 0xFD, 0xFF}},
      {0x0068415F, {0xE8, 0x7C, 0x6F, 0xF5, 0xFF}}}},
    {"PoliticCostDiplomacy", {}},
    {"PoliticCostRuse", {}},
};

// The transport and recruit cost functions, which further places call, and
// the search cost function, which the multi-search cave calls.
constexpr GameAddress kTransportCost = 0x005DB840, kRecruitCost = 0x005DB0E0, kSearchCost = 0x005D1F30;

// The game's getter slots and the engine's getters (8 bytes apart from
// 0x008EB548) that they receive.
constexpr GameAddress kGetterSlots[] = {0x0084C13C, 0x0084CD90, 0x0084C5EC, 0x0084C64C, 0x0084C8F8,
                                        0x0084C8B8, 0x0084C60C, 0x0084C8D8, 0x0084CD68, 0x0084BD7C,
                                        0x0084CD04, 0x0084CDC0, 0x0084CCE4, 0x0084C344};
constexpr GameAddress kGetterSize = 8;

// Further getters of the cost variables of commands 8 and 18, and the places
// that lead to them or to the recruit cost function (0x005DB0E0).
const Bytes kTransportGetter = {0xA1, 0x9C, 0xCE, 0x84, 0x00, 0xC3, 0xCC, 0xCC,
                                0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
const Bytes kTrainingGetter = {0xA1, 0x0C, 0xCE, 0x84, 0x00, 0xC3, 0xCC, 0xCC,
                               0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
constexpr GameAddress kTransportGetterAt = 0x005DB0D0, kTrainingGetterAt = 0x005DB130;
const EngineHook kTransportPlaces[] = {
    {0x0084BF9C, {0xD0, 0xB0, 0x5D, 0x00, 0x70, 0xB1, 0x5D, 0x00}},
};
const EngineHook kRecruitCalls[] = {
    {0x005DBC76, {0xE8, 0x65, 0xF4, 0xFF, 0xFF}},
    {0x005DBC83, {0xE8, 0x58, 0xF4, 0xFF, 0xFF}},
};
const EngineHook kRecruitPointer = {0x0084C630, {0x70, 0xBC, 0x5D, 0x00}};
constexpr GameAddress kTrainingGetterSlots[] = {0x0084CE40, 0x0084CDF8, 0x0084CE58, 0x0084CE74};

// Constants in the game's code.
const EngineHook kEngineConstants[] = {
    {0x005E7B3B, {0xB8, 0x1E, 0x00, 0x00, 0x00}},        // mov eax, 30
    {0x005EBC29, {0x8D, 0x1D, 0x14, 0x00, 0x00, 0x00}},  // lea ebx, [20]
    {0x005ECDCE, {0xD4, 0xC5, 0x84, 0x00}},              // the cost variable of command 2
};

// The zero-cost guards' hooks; the two at kTransportGuards enter guards that
// call the transport cost function.
constexpr GameAddress kTransportGuards[] = {0x005F0D8D, 0x005F1278};
const EngineHook kGuardHooks[] = {
    {0x005ECE2B, {0xE9, 0xD0, 0xEB, 0x2F, 0x00}},
    {0x005F0D8D, {0xE9, 0x86, 0xAC, 0x2F, 0x00}},
    {0x005F1278, {0xE9, 0xAB, 0xA7, 0x2F, 0x00}},
    {0x005FD653, {0x90, 0xE9, 0xDF, 0xE3, 0x2E, 0x00}},
};

// 19. Local search.
const Hook kLocalSearchHook = {0x005D1E09, {0xE9, 0x7A, 0x98, 0x31, 0x00}, {0xE8, 0xB2, 0xA6, 0xEA, 0xFF}};

// 21. Multi-search, thirteen patches in write order.
const Hook kMultiSearchHooks[] = {
    {0x0060E265, {0xE9, 0x16, 0xD8, 0x2D, 0x00}, {0xE8, 0x86, 0xFD, 0xFF, 0xFF}},
    {0x0060E465, {0xE9, 0x56, 0xD6, 0x2D, 0x00, 0x90, 0x8B, 0xCE}, {0x8B, 0xCE, 0x89, 0x9E, 0x90, 0x01, 0x00, 0x00}},
    {0x0060DE73,
     {0x53, 0x8B, 0x1D, 0x00, 0xFC, 0x99, 0x00, 0xE9, 0x59, 0xDC, 0x2D, 0x00, 0x5B},
     {0x50, 0x8D, 0x8C, 0x24, 0x48, 0x05, 0x00, 0x00, 0xE8, 0xE0, 0x61, 0x04, 0x00}},
    {0x0060DF10, {0x83, 0xE8, 0x08, 0xE9, 0xE0, 0xDB, 0x2D, 0x00}, {0x8B, 0x10, 0x89, 0x96, 0x90, 0x01, 0x00, 0x00}},
    {0x0060DC9D, {0xE9, 0x76, 0xDE, 0x2D, 0x00}, {0xE8, 0x1E, 0xB8, 0xEC, 0xFF}},
    {0x005757EE,
     {0x53, 0x8B, 0x1D, 0x00, 0xFC, 0x99, 0x00, 0xE9, 0x8E, 0x63, 0x37, 0x00, 0x5B},
     {0x8D, 0x4C, 0x24, 0x10, 0x51, 0xB9, 0x90, 0x15, 0x77, 0x09, 0xFF, 0x52, 0x2C}},
    {0x0060DC39, {0xA1, 0x04, 0xFC, 0x99, 0x00, 0x90}, {0x8B, 0x86, 0x90, 0x01, 0x00, 0x00}},
    {0x0060DC6C, {0xA1, 0x04, 0xFC, 0x99, 0x00, 0x90}, {0x8B, 0x86, 0x90, 0x01, 0x00, 0x00}},
    {0x0060DB5A, {0xA1, 0x04, 0xFC, 0x99, 0x00, 0x90}, {0x8B, 0x87, 0x90, 0x01, 0x00, 0x00}},
    {0x0060DC59, {0x8B, 0x15, 0x04, 0xFC, 0x99, 0x00}, {0x8B, 0x96, 0x90, 0x01, 0x00, 0x00}},
    {0x0060DE5A, {0x8B, 0x15, 0x04, 0xFC, 0x99, 0x00}, {0x8B, 0x96, 0x90, 0x01, 0x00, 0x00}},
    {0x0060DE03,
     {0x8B, 0x40, 0xFC, 0x89, 0x84, 0x24, 0x18, 0x04, 0x00, 0x00, 0x90},
     {0xC7, 0x84, 0x24, 0x18, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    {0x0060DEBA, {0x8D, 0x9B, 0x00, 0x00, 0x00, 0x00}, {0x89, 0x9E, 0x90, 0x01, 0x00, 0x00}},
};
static_assert(std::size(kMultiSearchHooks) == 13);

// 22. Adviser recommendations: 00 when unlimited, else the game's byte.
struct GameByte {
    GameAddress address;
    std::uint8_t game;
};
constexpr GameByte kAdviserBytes[] = {{0x005FE421, 0x5D}, {0x006023AD, 0x74}, {0x006065A5, 0x17},
                                      {0x0060D679, 0x55}, {0x0060E3BD, 0x11}, {0x0068E4CF, 0x08}};
constexpr std::uint8_t kAdviserUnlimited = 0x00;

// 23. Control of delegated corps: (address, on byte, game byte).
struct SwitchByte {
    GameAddress address;
    std::uint8_t on, game;
};
constexpr SwitchByte kCommissionBytes[] = {{0x0057441A, 0x40, 0x44},
                                           {0x00574425, 0x40, 0x44},
                                           {0x00617787, 0x9D, 0x94},
                                           {0x006177D4, 0x7C, 0x75},
                                           {0x0061783D, 0x7C, 0x75}};

// 24-25. The delegated-corps cave's two jump displacements (00: the stores
// run), and its call in the action-point engine's refresh slot.
constexpr std::uint8_t kStoresRun = 0x00;
constexpr GameAddress kEngineRefreshSlot = 0x008EB2A4;
const Bytes kEngineRefreshCall = {0xE8, 0xAF, 0x07, 0x00, 0x00};  // call 0x008EBA58

// The check of one row of the command-cost table: its message names the
// row's key as it stands when the check fails.
int CommandCost(const TPoliticPageControls &c, const ApplyContext &context, int row)
{
    const std::string message = "请正确填写" + c.VLEAdminCost.key(row) + "命令的行动力消耗【0～255】!";
    const FieldRange range = c.VLEAdminCost.range();
    return context.checked(c.VLEAdminCost.value(row), {range.min, range.max, message.c_str()},
                           c.VLEAdminCost.formDefault(row), &c.VLEAdminCost);
}

// The values of steps 16-17 that stand. The 20 command costs and the
// surcharge stand together once all of them pass (a refused one leaves the
// engine's own costs and surcharge whole), the city limit once it passes. A
// refused value (its message shown) ends the checks, so the city limit is
// not checked after a refused cost.
struct EngineValues {
    std::vector<int> costs;  // empty: the engine's own
    std::optional<int> surcharge, cityLimit;
    bool refused = false;
};

EngineValues CheckEngineValues(const TPoliticPageControls &c, const ApplyContext &context)
{
    EngineValues values;
    try {
        EnterStep(context, "costs");
        if (c.CkBxAdminCost.checked()) {
            std::vector<int> costs;
            for (int row = 1; row <= 20; ++row)
                costs.push_back(CommandCost(c, context, row));
            values.surcharge = context.value(c.EdAdminCostPunish);
            values.costs = std::move(costs);
        }
        EnterStep(context, "cityLimit");
        values.cityLimit = context.valueOr(c.CkBxAdminCityLimit, c.EdAdminCityLimit);
    } catch (const common::ValidationFailed &) {
        values.refused = true;
    }
    return values;
}

// Step 15: the engine, written in every apply that reaches this step. Its
// refresh asks the extended skill code's effect collection for the
// generals' effects only when this apply wrote it (a call in the refresh's
// slot); without it no skill of the game carries the engine's effects, and
// the slot as built leaves every flag 0. Returns the engine when it was written in this apply, else nullptr
// (nothing else of the step is written then).
const blocks::Block *WriteEngine(game::PatchWriter &writer, const ApplyContext &context)
{
    const blocks::Block *found = context.usable(blocks::rules::find("PoliticActionPoints"));
    if (!found)
        return nullptr;
    Bytes engine(found->bytes.begin(), found->bytes.end());
    if (writer.blockWritten(kSkillEffectsOfBase)) {
        const GameAddress slot = found->addressOf("slot_effects");
        const std::uint32_t displacement = kSkillEffectsOfBase - (slot + 5);
        const std::size_t at = slot - found->address;
        engine[at] = 0xE8;  // call rel32
        for (std::size_t i = 0; i < 4; ++i)
            engine[at + 1 + i] = static_cast<std::uint8_t>(displacement >> (8 * i));
    }
    if (!writer.cave(found->address, engine, found))
        return nullptr;
    return found;
}

// Everything that leads into the written engine (once its values are in).
void LeadIntoEngine(game::PatchWriter &writer, const ApplyContext &context, const blocks::Block *engine)
{
    for (const EngineHook &h : kRefreshHooks)
        game::WriteFixedHook(writer, engine, h.address, h.bytes);
    for (const EngineHook &h : kStubHooks)
        game::WriteFixedHook(writer, engine, h.address, h.bytes);

    // The cost functions (each calls the engine), with the calls of each
    // (none into a block whose write failed: the hook writer's rule).
    auto write = [&](const char *name) -> const blocks::Block * {
        const blocks::Block *b = context.usable(blocks::rules::find(name));
        game::WriteBlock(writer, b);
        return b;
    };
    for (const CostFunction &f : kCostFunctions) {
        const blocks::Block *b = write(f.block);
        for (const EngineHook &h : f.calls)
            game::WriteFixedHook(writer, b, h.address, h.bytes);
    }
    const bool transport = writer.blockWritten(kTransportCost), recruit = writer.blockWritten(kRecruitCost);

    // The getters, then the game's slots that point to them.
    for (std::size_t i = 0; i < std::size(kGetterSlots); ++i)
        writer.value(kGetterSlots[i], engine->addressOf("getters") + kGetterSize * static_cast<GameAddress>(i), 4);
    writer.fixedPatch(kTransportGetterAt, kTransportGetter);
    for (const EngineHook &h : kTransportPlaces)
        writer.fixedPatch(h.address, h.bytes);
    if (recruit) {
        for (const EngineHook &h : kRecruitCalls)
            writer.fixedPatch(h.address, h.bytes);
        writer.fixedPatch(kRecruitPointer.address, kRecruitPointer.bytes);
    }
    writer.fixedPatch(kTrainingGetterAt, kTrainingGetter);
    for (GameAddress slot : kTrainingGetterSlots)
        writer.value(slot, kTrainingGetterAt, 4);

    for (const EngineHook &h : kEngineConstants)
        writer.fixedPatch(h.address, h.bytes);

    // The zero-cost guards; the two that call the transport cost only when
    // it was written.
    const blocks::Block *guards = write("PoliticZeroCostGuards");
    for (const EngineHook &h : kGuardHooks) {
        const bool callsTransport = h.address == kTransportGuards[0] || h.address == kTransportGuards[1];
        game::WriteFixedHook(writer, callsTransport && !transport ? nullptr : guards, h.address, h.bytes);
    }
}

}  // namespace

void ApplyPage(const TPoliticPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    // The steps below as the window's rules: the recovery's values are
    // checked before the 符节台 bonus, its routine written after the engine's
    // values are checked.
    RuleSteps steps(context, {
                                 {"combine", {c.CkBxCombineForbidden}},
                                 {"facilities", {c.CkBxDirectBuild, c.CkBxDockOnlyAtPort, c.CkBxPlusBuilding}},
                                 {"tests", {c.CkBxBigMarketMul, c.CkBxArmyStoreMul}},
                                 {"mint", {c.CkBxAllEcoMul, c.CkBxAllAgrMul}},
                                 {"merchant", {c.CkBxSoldLimit}},
                                 {"recoveryValues", {c.CkBxAdminRecover, c.CkBxAdminRecoverAdvisor}},
                                 {"bonus", {c.CkBxAdminBuilding}},
                                 {"costs", {c.CkBxAdminCost}},
                                 {"cityLimit", {c.CkBxAdminCityLimit}},
                                 {"recovery", {c.CkBxAdminRecover, c.CkBxAdminRecoverAdvisor, c.CkBxAdminCityLimit}},
                                 {"engine", {c.CkBxAdminCost, c.CkBxAdminCityLimit}},
                                 {"localSearch", {c.CkBxSearchLocalOnly}},
                                 {"multiSearch", {c.CkBxMultiSearch}},
                                 {"adviser", {c.CkBxAdviseNoLimit}},
                                 {"commission", {c.CkBxCommission}},
                                 {"corps", {c.CkBxKeepGeneral, c.CkBxKeepBuilding}},
                             });
    try {
        // 1. Absorb-merge.
        steps.enter("combine");
        writer.switchPatch(kCombineBranch, c.CkBxCombineForbidden.checked(), kCombineOn, kCombineGame);

        // 2. The family table (with the replacement dispatch table), the
        // facility caves, and the dispatch's table operand. The upgrade cave
        // at 0x008EBC48 calls the game's 0x0059FDD0, whose form is
        // unknown, with the facility in ECX and pushed and ESP kept in EBX.
        steps.enter("facilities");
        const blocks::Block *familyTable = context.usable(blocks::rules::find("PoliticFacilityTable"));
        const blocks::Block *upgrade = context.usable(blocks::rules::find("PoliticFacilityUpgrade"));
        const blocks::Block *dispatch = context.usable(blocks::rules::find("PoliticFacilityDispatch"));
        game::WriteBlock(writer, familyTable);
        game::WriteBlock(writer, upgrade);
        game::WriteBlock(writer, dispatch);
        if (familyTable)
            writer.value(kDispatchTableOperand, familyTable->addressOf("dispatch_table"), 4);

        // 3. Automatic upgrade.
        for (const Hook &h : kUpgradeHooks)
            game::WriteSwitchHook(writer, upgrade, h.address, c.CkBxDirectBuild.checked(), h.on, h.game);

        // 4-5. Shipyards, and the six additional facilities (entry 5 of the
        // replacement table is the dispatch cave).
        writer.value(kShipyardEntry, c.CkBxDockOnlyAtPort.checked() ? kShipyardOn : kShipyardGame, 1);
        const bool additional = c.CkBxPlusBuilding.checked() && dispatch && familyTable;
        for (GameAddress entry : kAdditionalEntries)
            writer.value(entry, additional ? kAdditionalOn : kAdditionalGame, 1);

        // 6-8. Market and farm tests, each with its outcome, and the farm's value.
        steps.enter("tests");
        const blocks::Block *tests = context.usable(blocks::rules::find("PoliticFacilityTest"));
        game::WriteBlock(writer, tests);
        Bytes marketTest = kMarketTestBytes;
        if (c.CkBxBigMarketMul.checked())
            game::PutValue(marketTest, kMarketTest, kMarketTestJump, kBothOutcomes, 1);
        Bytes farmTest = kFarmTestBytes;
        if (c.CkBxArmyStoreMul.checked())
            game::PutValue(farmTest, kFarmTest, kFarmTestJump, kBothOutcomes, 1);
        const bool testsWritten = game::WriteFixedHook(writer, tests, kMarketTest, marketTest);
        game::WriteFixedHook(writer, tests, kFarmTest, farmTest);
        if (testsWritten)
            writer.fixedPatch(kFarmValue, kFarmValueBytes);

        // 9-10. Mint and granary for facilities that are not adjacent.
        steps.enter("mint");
        writer.switchPatch(kMintHook.address, c.CkBxAllEcoMul.checked(), kMintHook.on, kMintHook.game);
        writer.switchPatch(kGranaryHook.address, c.CkBxAllAgrMul.checked(), kGranaryHook.on, kGranaryHook.game);

        // 11-12. Merchant limit: the cave, then the limit, then the hook.
        steps.enter("merchant");
        const blocks::Block *merchant = context.usable(blocks::rules::find("PoliticMerchantLimit"));
        game::WriteBlock(writer, merchant);
        if (c.CkBxSoldLimit.checked()) {
            const int limit = context.value(c.EdSoldLimit);
            if (merchant)
                writer.caveParam(merchant->addressOf("slot_limit"), static_cast<std::uint32_t>(limit), 4);
        }
        game::WriteSwitchHook(writer, merchant, kMerchantHook.address, c.CkBxSoldLimit.checked(), kMerchantHook.on,
                              kMerchantHook.game);

        // 13. Action-point recovery: the routine over the game's own code at
        // 0x005986FC, with the page's values in its slots (the city limit
        // among them, checked with the engine's values below), written once
        // every field is checked and after the computation it jumps to.
        // (The routine, which the game runs once written, goes in only when
        // the code it jumps to was written.)
        steps.enter("recoveryValues");
        const blocks::Block *recoveryCode = context.usable(blocks::rules::find("PoliticRecoveryCode"));
        const blocks::Block *recovery = recoveryCode ? blocks::rules::find("PoliticRecovery") : nullptr;
        Bytes routine = recovery ? Bytes(recovery->bytes.begin(), recovery->bytes.end()) : Bytes();
        const auto slot = [&](std::string_view label, int value) {
            if (recovery)
                routine[*recovery->offsetOf(label)] = static_cast<std::uint8_t>(value);
        };
        constexpr std::size_t kAttributes = 5;
        if (c.CkBxAdminRecover.checked()) {
            slot("slot_leader_attr", context.item(c.CbBxAdminRecoverLeaderAttr, kAttributes));
            slot("slot_base", context.value(c.EdAdminRecoverBase));
            slot("slot_leader_rate", context.value(c.EdAdminRecoverLeaderRate));
        }
        if (c.CkBxAdminRecoverAdvisor.checked()) {
            slot("slot_advisor_attr", context.item(c.CbBxAdminRecoverAdvisorAttr, kAttributes));
            slot("slot_advisor_threshold", context.value(c.EdAdminRecoverAdvisorThd));
            slot("slot_advisor_rate", context.value(c.EdAdminRecoverAdvisorRate));
        }

        // 14. The 符节台 bonus.
        steps.enter("bonus");
        Bytes bonus = kBuildingBonusBytes;
        bonus[kBuildingBonusOffset] =
            static_cast<std::uint8_t>(context.valueOr(c.CkBxAdminBuilding, c.EdAdminBuilding));
        writer.fixedPatch(kBuildingBonus, bonus);

        // 16-17. The command costs, the surcharge and the directly ruled
        // city limit are checked in this order before the engine is written.
        const EngineValues values = CheckEngineValues(c, context);
        // 13, 17. The recovery routine, with the city limit when it passed.
        steps.enter("recovery");
        if (values.cityLimit && recovery) {
            const Bytes limit = game::leBytes(static_cast<std::uint32_t>(*values.cityLimit), 4);
            std::copy(limit.begin(), limit.end(), routine.begin() + *recovery->offsetOf("slot_city_limit"));
        }
        if (recovery && game::WriteBlock(writer, recoveryCode) && context.usable(recovery))
            writer.cave(recovery->address, routine, recovery);

        // 15. The action-point engine, in every apply that reaches this step,
        // also when a value of 16-17 was refused. The values that stand go in before anything
        // leads into it.
        steps.enter("engine");
        const blocks::Block *engine = WriteEngine(writer, context);
        if (engine) {
            for (std::size_t row = 0; row < values.costs.size(); ++row)
                writer.value(engine->address + static_cast<GameAddress>(row),
                             static_cast<std::uint32_t>(values.costs[row]), 1);
            if (values.surcharge)
                writer.value(engine->addressOf("slot_surcharge"), static_cast<std::uint32_t>(*values.surcharge), 1);
            if (values.cityLimit)
                writer.value(engine->addressOf("slot_city_limit"), static_cast<std::uint32_t>(*values.cityLimit), 4);
            LeadIntoEngine(writer, context, engine);
        }
        // A refused value ends the page here (its message is shown).
        if (values.refused)
            return;

        // 18-19. Local search.
        steps.enter("localSearch");
        const blocks::Block *localSearch = context.usable(blocks::rules::find("PoliticLocalSearch"));
        game::WriteBlock(writer, localSearch);
        game::WriteSwitchHook(writer, localSearch, kLocalSearchHook.address, c.CkBxSearchLocalOnly.checked(),
                              kLocalSearchHook.on, kLocalSearchHook.game);

        // 20-21. Multi-search. Its cave calls the engine's cost function of
        // command 11 (0x005D1F30) and is written only after it in the same
        // apply. The build leaves the cave out (the forms of the game's
        // formatter 0x00471D10 and text routine 0x004719B0 are not known)
        // unless a block file supplies it. Without it its patches keep the
        // game's own bytes, the ones that only read its selection list too.
        steps.enter("multiSearch");
        const blocks::Block *multiSearch =
            engine && writer.blockWritten(kSearchCost) && context.given("PoliticMultiSearch")
                ? context.block(blocks::rules::find("PoliticMultiSearch"), "PoliticMultiSearch")
                : nullptr;
        if (!game::WriteBlock(writer, multiSearch))
            multiSearch = nullptr;
        const bool multi = c.CkBxMultiSearch.checked() && multiSearch;
        for (const Hook &h : kMultiSearchHooks)
            writer.switchPatch(h.address, multi, h.on, h.game);

        // 22. Adviser recommendations.
        steps.enter("adviser");
        for (const GameByte &b : kAdviserBytes)
            writer.value(b.address, c.CkBxAdviseNoLimit.checked() ? kAdviserUnlimited : b.game, 1);

        // 23. Control of delegated corps.
        steps.enter("commission");
        for (const SwitchByte &b : kCommissionBytes)
            writer.value(b.address, c.CkBxCommission.checked() ? b.on : b.game, 1);

        // 24-25. The delegated-corps cave with its two displacements, and its
        // call from the engine's refresh (only into a written engine).
        steps.enter("corps");
        const blocks::Block *corps = context.usable(blocks::rules::find("PoliticDelegatedCorps"));
        if (corps) {
            Bytes cave(corps->bytes.begin(), corps->bytes.end());
            if (c.CkBxKeepGeneral.checked())
                cave[corps->addressOf("keep_general") - corps->address] = kStoresRun;
            if (c.CkBxKeepBuilding.checked())
                cave[corps->addressOf("keep_building") - corps->address] = kStoresRun;
            writer.cave(corps->address, cave, corps);
        }
        if (engine)
            game::WriteFixedHook(writer, corps, kEngineRefreshSlot, kEngineRefreshCall);
    } catch (const common::ValidationFailed &) {
    }
}

}  // namespace rules::politic
