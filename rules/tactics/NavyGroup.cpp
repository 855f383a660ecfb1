// The navy rules (sheet TS6 "水军"), a group of the apply driver: free
// boarding and landing with river terrain counted as water, small boats kept
// off the sea and large ships off the river, attacks and stratagems on cells
// that cannot be entered. The group has only check boxes, so it never fails a
// check; every site is written again at every apply.
//
// The game's movement tables are read before they are written back: a table
// whose read fails is not written at all, and the failed read counts as a
// failed write of the apply.
//
// Blocks a file supplies (their inputs are not known; see the developer
// notes): the step-cost routine at 0x009145B4 with the two routines at
// 0x00914664 and 0x009146C0 that call it (all three files or none), and the
// step-cell load at 0x00914710. Without them the jumps into them keep the
// game's bytes whatever the boxes say.
//
// The group's steps (rules/RuleSteps.h) name the rules a failed write
// belongs to.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/RuleSteps.h"
#include "rules/tactics/TacticsPage.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rules::tactics {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// The 30 places where the game tests a terrain kind against 7 and 8; the
// "on" form tests the range 6-8 with the same register and branch distances.
struct TerrainSite {
    GameAddress address;
    Bytes on, game;
};
const Bytes kRow5On = {0x83, 0xF8, 0x06, 0x7C, 0x05, 0x83, 0xF8, 0x08, 0x7E, 0x04};
const Bytes kRow5Game = {0x83, 0xF8, 0x07, 0x74, 0x09, 0x83, 0xF8, 0x08, 0x74, 0x04};
// The common form "cmp r, 7 / je +5 / cmp r, 8 / jne d" and its "on" form
// "cmp r, 6 / jl d+5 / cmp r, 8 / jg d", for register code `reg` (F8 EAX,
// FE ESI, F9 ECX).
TerrainSite Range(GameAddress address, std::uint8_t reg, std::uint8_t distance)
{
    return {address,
            {0x83, reg, 0x06, 0x7C, static_cast<std::uint8_t>(distance + 5), 0x83, reg, 0x08, 0x7F, distance},
            {0x83, reg, 0x07, 0x74, 0x05, 0x83, reg, 0x08, 0x75, distance}};
}
TerrainSite Row5(GameAddress address) { return {address, kRow5On, kRow5Game}; }
const std::array<TerrainSite, 30> kTerrainSites = {
    Range(0x0041747E, 0xF8, 0x0A),
    Range(0x00417811, 0xF8, 0x14),
    Range(0x00496181, 0xF8, 0x11),
    Range(0x0049646A, 0xF8, 0x08),
    Range(0x00496EC5, 0xF8, 0x05),
    Row5(0x00561A54),
    Row5(0x00561AA7),
    Row5(0x005622B7),
    Row5(0x0056234F),
    Row5(0x005623F7),
    Row5(0x00562487),
    Row5(0x00562507),
    Range(0x005628B7, 0xF8, 0x13),
    Range(0x00562917, 0xF8, 0x08),
    Row5(0x00562A02),
    TerrainSite{0x00562E37,
                {0x83, 0xF8, 0x06, 0x7C, 0x05, 0x83, 0xF8, 0x08, 0x7E, 0x14},
                {0x83, 0xF8, 0x07, 0x74, 0x19, 0x83, 0xF8, 0x08, 0x74, 0x14}},
    Row5(0x00564A83),
    Row5(0x00564AD3),
    Row5(0x00565457),
    Row5(0x00565677),
    Row5(0x005662BE),
    Row5(0x005662EE),
    Range(0x005664F5, 0xF8, 0x13),
    Range(0x00567766, 0xFE, 0x28),
    Range(0x0056A3CC, 0xF8, 0x10),
    Range(0x0056DD1F, 0xFE, 0x07),
    Range(0x0059249A, 0xF8, 0x13),
    Range(0x00597AB7, 0xF8, 0x0A),
    TerrainSite{0x005A39A4,
                {0x83, 0xF8, 0x06, 0x7C, 0x05, 0x83, 0xF8, 0x08, 0x7E, 0x15},
                {0x83, 0xF8, 0x07, 0x74, 0x1A, 0x83, 0xF8, 0x08, 0x74, 0x15}},
    Range(0x005DDF7E, 0xF9, 0x0A),
};

constexpr GameAddress kNavyFlag = 0x008A5E30;

// The position store: the game's store of EAX to 0x008A5E2C, or a jump to a
// block that also stores it to 0x008A5E10.
constexpr GameAddress kPositionStore = 0x004839D9;
const Bytes kPositionStoreOn = {0xE9, 0x0A, 0x0D, 0x49, 0x00};  // jmp 0x009146E8
const Bytes kPositionStoreGame = {0xA3, 0x2C, 0x5E, 0x8A, 0x00};
constexpr GameAddress kPositionBlock = 0x009146E8;
const Bytes kPositionBlockBytes = {0xA3, 0x2C, 0x5E, 0x8A, 0x00, 0xA3, 0x10, 0x5E, 0x8A, 0x00, 0xC3, 0xCC};

// How many of two terrain kinds lie in 6-8 (two stack arguments, ret 8).
constexpr GameAddress kWaterCount = 0x00914590;
const Bytes kWaterCountBytes = {0x31, 0xC0, 0x8B, 0x4C, 0x24, 0x04, 0x83, 0xF9, 0x06, 0x7C, 0x06, 0x83,
                                0xF9, 0x08, 0x7F, 0x01, 0x40, 0x8B, 0x4C, 0x24, 0x08, 0x83, 0xF9, 0x06,
                                0x7C, 0x06, 0x83, 0xF9, 0x08, 0x7F, 0x01, 0x40, 0xC2, 0x08, 0x00, 0xCC};

// The cost of a step between land and water: the routine at 0x009145B4 and
// its three callers. The first caller turns the cell argument into its
// map-cell record (0x008A9F74), calls the routine and jumps back to
// 0x005A459D; the other two come from block files like the routine.
constexpr GameAddress kStepCostCaller = 0x00914644;
const Bytes kStepCostCallerBytes = {0xFF, 0x74, 0x24, 0x2C, 0x51, 0x8D, 0x4C, 0x24, 0x08, 0xE8, 0x22,
                                    0x59, 0xF9, 0xFF, 0x89, 0x44, 0x24, 0x08, 0x59, 0xE8, 0x58, 0xFF,
                                    0xFF, 0xFF, 0xE9, 0x3C, 0xFF, 0xC8, 0xFF, 0xCC, 0xCC, 0xCC};
// The game's three calls of its step cost, and the jumps to the callers.
constexpr GameAddress kStepCostCallA = 0x005A4598;
const Bytes kStepCostCallAOn = {0xE9, 0xA7, 0x00, 0x37, 0x00};  // jmp 0x00914644
const Bytes kStepCostCallAGame = {0xE8, 0xC3, 0x97, 0xFC, 0xFF};
constexpr GameAddress kStepCostCallB = 0x0056772C;
const Bytes kStepCostCallBOn = {0xE9, 0x33, 0xCF, 0x3A, 0x00};  // jmp 0x00914664
const Bytes kStepCostCallBGame = {0xE8, 0xCF, 0x65, 0x00, 0x00};
constexpr GameAddress kStepCostCallC = 0x005A5ED3;
const Bytes kStepCostCallCOn = {0xE9, 0xE8, 0xE7, 0x36, 0x00};  // jmp 0x009146C0
const Bytes kStepCostCallCGame = {0xE8, 0x88, 0x7E, 0xFC, 0xFF};

// The table load that gives 0 for terrain kinds 6-8.
constexpr GameAddress kWaterLoadBlock = 0x009146F4;
const Bytes kWaterLoadBytes = {0x8B, 0x0C, 0x85, 0xF8, 0x5D, 0x8A, 0x00, 0x83, 0xF8, 0x06, 0x7C, 0x07, 0x83, 0xF8,
                               0x08, 0x7F, 0x02, 0x31, 0xC9, 0xE9, 0xC1, 0xFF, 0xC7, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC};
constexpr GameAddress kWaterLoadHook = 0x005946C6;
const Bytes kWaterLoadHookOn = {0xE9, 0x29, 0x00, 0x38, 0x00, 0x90, 0x90};
const Bytes kWaterLoadHookGame = {0x8B, 0x0C, 0x85, 0xF8, 0x5D, 0x8A, 0x00};
// The step-cell load: the game's table load, or a jump to the block that
// gives 0 for a step between land and water (supplied as a block file).
constexpr GameAddress kStepCellHook = 0x00594272;
const Bytes kStepCellHookOn = {0xE9, 0x99, 0x04, 0x38, 0x00, 0x90, 0x90};  // jmp 0x00914710
const Bytes kStepCellHookGame = {0x8B, 0x04, 0x95, 0xF8, 0x5D, 0x8A, 0x00};
// Two places that branch on whether the unit is a ship (kinds 9-11).
constexpr GameAddress kShipTestA = 0x00914738;
const Bytes kShipTestABytes = {0xE8, 0x33, 0xC7, 0xB7, 0xFF, 0x8B, 0x88, 0xA8, 0x00, 0x00, 0x00,
                               0x83, 0xF9, 0x09, 0x7C, 0x0A, 0x83, 0xF9, 0x0B, 0x7F, 0x05, 0xE9,
                               0xA8, 0x02, 0xC8, 0xFF, 0xE9, 0x66, 0x02, 0xC8, 0xFF, 0xCC};
constexpr GameAddress kShipTestB = 0x00914758;
const Bytes kShipTestBBytes = {0xE8, 0x13, 0xC7, 0xB7, 0xFF, 0x8B, 0x88, 0xA8, 0x00, 0x00, 0x00,
                               0x83, 0xF9, 0x09, 0x7C, 0x0A, 0x83, 0xF9, 0x0B, 0x7F, 0x05, 0xE9,
                               0x8C, 0x04, 0xC8, 0xFF, 0xE9, 0x4A, 0x04, 0xC8, 0xFF, 0xCC};
constexpr GameAddress kShipHookA = 0x005949B8;
const Bytes kShipHookAOn = {0xE9, 0x7B, 0xFD, 0x37, 0x00};
const Bytes kShipHookAGame = {0xE8, 0xB3, 0xC4, 0xEF, 0xFF};
constexpr GameAddress kShipHookB = 0x00594BBC;
const Bytes kShipHookBOn = {0xE9, 0x97, 0xFB, 0x37, 0x00};
const Bytes kShipHookBGame = {0xE8, 0xAF, 0xC2, 0xEF, 0xFF};

// The unit-type movement tables: 12 records of 0xA0 bytes with one cost byte
// per terrain kind at +0x58, and a copy of the costs in 12 records of 32.
constexpr GameAddress kMoveRecords = 0x0727E9AC;
constexpr GameAddress kMoveRecordSize = 0xA0;
constexpr GameAddress kMoveCosts = 0x58;
constexpr GameAddress kCostCopy = 0x09549830;
constexpr GameAddress kCostCopySize = 32;
constexpr int kUnitTypes = 12;
constexpr int kLastLandType = 8;
constexpr std::uint8_t kNoEntry = 0xFF;
constexpr int kRiver = 6, kSea = 8;
constexpr int kSmallBoat = 9;
constexpr int kLargeShips[] = {10, 11};
// The tactics' permission words (+0x38 of 32 records of 0x44 bytes).
constexpr GameAddress kTacticRecords = 0x072861B0;
constexpr GameAddress kTacticRecordSize = 0x44;
constexpr GameAddress kPermissionWord = 0x38;
constexpr int kTactics = 32;

// Attacks and stratagems on cells that cannot be entered: the game's table
// load, or EAX kept around a jump into the target-mode block.
constexpr GameAddress kTargetLoad = 0x00483D6F;
const Bytes kTargetLoadOn = {0x50, 0xE9, 0x8B, 0x68, 0x46, 0x00, 0x58};  // push eax / jmp 0x008EA600 / pop eax
const Bytes kTargetLoadGame = {0x8B, 0x34, 0x95, 0xF8, 0x5D, 0x8A, 0x00};

// Step 5: the movement costs and the tactics' permissions. Each of the three
// tables is read whole before anything of it is written.
void WriteMovementTables(const TTacticsPageControls &c, game::PatchWriter &writer)
{
    constexpr std::size_t moveSize = kUnitTypes * kMoveRecordSize;
    constexpr std::size_t copySize = kUnitTypes * kCostCopySize;
    std::vector<std::uint8_t> moves(moveSize), copy(copySize), tactics(kTactics * kTacticRecordSize);
    const bool movesRead = writer.readForWrite(kMoveRecords, moves.data(), moves.size());
    const bool copyRead = writer.readForWrite(kCostCopy, copy.data(), copy.size());
    const bool tacticsRead = writer.readForWrite(kTacticRecords, tactics.data(), tactics.size());

    auto cost = [&](int type, int kind) -> std::uint8_t & {
        return moves[static_cast<std::size_t>(type) * kMoveRecordSize + kMoveCosts + static_cast<std::size_t>(kind)];
    };
    auto copyCost = [&](int type, int kind) -> std::uint8_t & {
        return copy[static_cast<std::size_t>(type) * kCostCopySize + static_cast<std::size_t>(kind)];
    };
    auto costAt = [](int type, int kind) {
        return kMoveRecords + static_cast<GameAddress>(type) * kMoveRecordSize + kMoveCosts +
               static_cast<GameAddress>(kind);
    };
    auto copyAt = [](int type, int kind) {
        return kCostCopy + static_cast<GameAddress>(type) * kCostCopySize + static_cast<GameAddress>(kind);
    };
    auto setCost = [&](int type, int kind, std::uint8_t v) {
        if (movesRead) {
            cost(type, kind) = v;
            writer.value(costAt(type, kind), v, 1);
        }
    };
    auto setCopyCost = [&](int type, int kind, std::uint8_t v) {
        if (copyRead) {
            copyCost(type, kind) = v;
            writer.value(copyAt(type, kind), v, 1);
        }
    };

    // 1. Land units take the cost of terrain kind 3 for kind 14; ships the
    // cost of kind 7 for kind 6.
    for (int i = 0; i < kUnitTypes; ++i) {
        const int from = i <= kLastLandType ? 3 : 7;
        const int to = i <= kLastLandType ? 14 : 6;
        setCost(i, to, cost(i, from));
        setCopyCost(i, to, copyCost(i, from));
    }
    // 2. Permission bit 0x40 follows bit 0x80, bit 0x4000 follows bit 0x08.
    if (tacticsRead)
        for (int j = 0; j < kTactics; ++j) {
            const std::size_t at = static_cast<std::size_t>(j) * kTacticRecordSize + kPermissionWord;
            std::uint32_t word = 0;
            for (std::size_t b = 0; b < 4; ++b)
                word |= static_cast<std::uint32_t>(tactics[at + b]) << (8 * b);
            word = (word & 0x80) ? (word | 0x40) : (word & ~0x40u);
            word = (word & 0x08) ? (word | 0x4000) : (word & ~0x4000u);
            writer.value(kTacticRecords + static_cast<GameAddress>(j) * kTacticRecordSize + kPermissionWord, word, 4);
        }
    // 3. The small boat on the sea: no entry, or the cost of kind 7.
    const bool noBoat = c.CkBxNoBoatInSea.checked();
    setCost(kSmallBoat, kSea, noBoat ? kNoEntry : cost(kSmallBoat, 7));
    setCopyCost(kSmallBoat, kSea, noBoat ? kNoEntry : copyCost(kSmallBoat, 7));
    // 4. Large ships on the river: no entry (else they keep the cost of step 1).
    if (c.CkBxNoShipInStream.checked())
        for (int ship : kLargeShips) {
            setCost(ship, kRiver, kNoEntry);
            setCopyCost(ship, kRiver, kNoEntry);
        }
}

}  // namespace

void ApplyNavyGroup(TTacticsPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    const bool free = c.CkBxNavyFree.checked();
    // The group's steps as the window's rules: the movement tables and the
    // tactics' permissions go in for the free boarding and for the two
    // boxes under it.
    RuleSteps steps(context, {
                                 {"boarding", {c.CkBxNavyFree}},
                                 {"movementTables", {c.CkBxNavyFree, c.CkBxNoBoatInSea, c.CkBxNoShipInStream}},
                                 {"targets", {c.CkBxSpecAreaAllowed}},
                             });

    // 1-2. Terrain tests and the flag.
    steps.enter("boarding");
    for (const TerrainSite &site : kTerrainSites)
        writer.switchPatch(site.address, free, site.on, site.game);
    writer.value(kNavyFlag, free ? 1 : 0, 4);

    // 3. Position store: the block before the jump into it.
    writer.cave(kPositionBlock, kPositionBlockBytes);
    writer.switchPatch(kPositionStore, free, kPositionStoreOn, kPositionStoreGame);

    // 4. Boarding and landing.
    writer.cave(kWaterCount, kWaterCountBytes);
    // The step-cost routine, then its callers (only once it was written in
    // this apply), then the game's calls: each "on" only when the caller it
    // jumps to was written.
    const blocks::Block *stepCost = context.block(blocks::rules::find("NavyStepCost"), "NavyStepCost");
    const bool costWritten = game::WriteBlock(writer, stepCost);
    const bool callerWritten = costWritten && writer.cave(kStepCostCaller, kStepCostCallerBytes);
    const auto writeCaller = [&](std::string_view name) -> const blocks::Block * {
        const blocks::Block *caller = costWritten ? context.block(blocks::rules::find(name), name) : nullptr;
        game::WriteBlock(writer, caller);
        return caller;
    };
    const blocks::Block *enterCost = writeCaller("NavyStepEnterCost");
    const blocks::Block *objectCost = writeCaller("NavyStepObjectCost");
    writer.switchPatch(kStepCostCallA, free && callerWritten, kStepCostCallAOn, kStepCostCallAGame);
    game::WriteSwitchHook(writer, enterCost, kStepCostCallB, free, kStepCostCallBOn, kStepCostCallBGame);
    game::WriteSwitchHook(writer, objectCost, kStepCostCallC, free, kStepCostCallCOn, kStepCostCallCGame);
    writer.cave(kWaterLoadBlock, kWaterLoadBytes);
    // The step-cell block (it calls the water count written above); its jump
    // is "on" only when it was written.
    const blocks::Block *stepCell = context.block(blocks::rules::find("NavyStepCell"), "NavyStepCell");
    game::WriteBlock(writer, stepCell);
    writer.cave(kShipTestA, kShipTestABytes);
    writer.cave(kShipTestB, kShipTestBBytes);
    writer.switchPatch(kWaterLoadHook, free, kWaterLoadHookOn, kWaterLoadHookGame);
    game::WriteSwitchHook(writer, stepCell, kStepCellHook, free, kStepCellHookOn, kStepCellHookGame);
    writer.switchPatch(kShipHookA, free, kShipHookAOn, kShipHookAGame);
    writer.switchPatch(kShipHookB, free, kShipHookBOn, kShipHookBGame);

    // 5. Movement tables, unless the game's own data is to be kept.
    steps.enter("movementTables");
    if (!c.CkBxNavyFreeAdv.checked())
        WriteMovementTables(c, writer);

    // 6. Targets that cannot be entered: the block, then the switch into it
    // (its off form while the block was not written in this apply).
    steps.enter("targets");
    const blocks::Block *targetMode = context.usable(blocks::rules::find("NavyTargetMode"));
    game::WriteBlock(writer, targetMode);
    game::WriteSwitchHook(writer, targetMode, kTargetLoad, c.CkBxSpecAreaAllowed.checked(), kTargetLoadOn,
                          kTargetLoadGame);
}

}  // namespace rules::tactics
