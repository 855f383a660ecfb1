// The assembled blocks of the base patches: exact bytes reproduced to the byte,
// every entry of the base table built at its address and length or knowingly
// left out, and the registry's labels and branches; the blocks over the
// game's code that stand for the game's routine while they are not written.
#include "app/patches/BasePatches.h"
#include "app/patches/BlockFiles.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "common/Commonfunction.h"
#include "platform/PatchForms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using app::patches::BaseBlockBuilt;
using app::patches::BaseBlocks;

std::vector<std::uint8_t> Hex(const std::string &text)
{
    std::vector<std::uint8_t> bytes(text.size());
    bytes.resize(common::HexTextToBytes(text, bytes));
    return bytes;
}

struct ExactBlock {
    const char *name;
    std::uint32_t address;
    const char *bytes;
};

const ExactBlock kExact[] = {
    {"BasePercentage", 0x008E8828, "8B 4C 24 04 0F AF C1 B9 64 00 00 00 99 F7 F9 C2 04 00 CC CC CC CC CC CC"},
    {"BaseClampRange", 0x008E8930, "3B 44 24 08 7D 04 8B 44 24 08 3B 44 24 04 7E 04 8B 44 24 04 C2 08 00 CC"},
    {"BaseMaximum", 0x008E8AE0, "3B 44 24 04 7D 04 8B 44 24 04 C2 04 00 CC CC CC"},
    {"BaseMinimum", 0x008E8AF0, "3B 44 24 04 7E 04 8B 44 24 04 C2 04 00 CC CC CC"},
    {"BaseCellAddress", 0x008E8840,
     "0F BF C1 69 C0 C8 00 00 00 C1 F9 10 01 C8 8D 04 80 8D 04 85 68 0E FB 06 C3 CC CC CC CC CC CC CC"},
    {"BaseCellAddressAt", 0x008E8860, "8B 09 E8 D9 FF FF FF C3 CC CC CC CC CC CC CC CC"},
    {"BaseCellTerrain", 0x008E8870, "E8 CB FF FF FF 8B 40 04 83 E0 1F C3 CC CC CC CC"},
    {"BaseCellTerritory", 0x008E8880, "E8 BB FF FF FF 8B 40 04 25 E0 0F 00 00 C1 F8 05 C3 CC CC CC CC CC CC CC"},
    {"BaseObjectByteC4", 0x008E89D8,
     "53 8B 5C 24 08 83 FB 04 77 0A 0F B6 84 19 C4 00 00 00 EB 02 31 C0 5B C2 04 00 CC CC CC CC CC CC"},
    {"BaseTextLength", 0x008E8B88, "53 31 DB 31 C0 8A 04 19 84 C0 74 03 43 EB F6 8B C3 5B C3 CC CC CC CC CC"},
};

TEST(BaseBlocks, ExactBytesAreReproduced)
{
    for (const ExactBlock &exact : kExact) {
        SCOPED_TRACE(exact.name);
        const blocks::Block *block = blocks::app::find(exact.name);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->address, exact.address);
        EXPECT_EQ(std::vector<std::uint8_t>(block->bytes.begin(), block->bytes.end()), Hex(exact.bytes));
    }
}

TEST(BaseBlocks, TableHasTwentySevenBlocksBuiltAtTheirAddressOrKnowinglyLeftOut)
{
    // Blocks whose inputs are not known closely enough to be written: none.
    const std::set<std::string> leftOut = {};
    ASSERT_EQ(BaseBlocks().size(), 27u);
    std::set<std::string> absent;
    for (const auto &entry : BaseBlocks()) {
        SCOPED_TRACE(std::string(entry.name));
        const blocks::Block *block = nullptr;
        ASSERT_NO_THROW(block = BaseBlockBuilt(entry));
        if (!block) {
            absent.insert(std::string(entry.name));
            continue;
        }
        EXPECT_EQ(block->address, entry.address);
        EXPECT_EQ(block->size(), entry.length);
    }
    EXPECT_EQ(absent, leftOut);
}

TEST(BaseBlocks, RegistryKnowsLabelsAndBranches)
{
    const blocks::Block *clamps = blocks::app::find("BaseClampByte");
    ASSERT_NE(clamps, nullptr);
    EXPECT_EQ(clamps->addressOf("clamp_1_255"), 0x008E88B0u);
    EXPECT_FALSE(clamps->offsetOf("no_such_label"));
    EXPECT_THROW(clamps->addressOf("no_such_label"), std::out_of_range);

    const blocks::Block *at = blocks::app::find("BaseCellAddressAt");
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(at->branches.size(), 1u);
    EXPECT_EQ(at->branches[0].offset, 2u);
    EXPECT_EQ(at->branches[0].target, 0x008E8840u);

    const blocks::Block *entity = blocks::app::find("BaseEntityByNumber");
    ASSERT_NE(entity, nullptr);
    std::vector<std::uint32_t> targets;
    for (const auto &b : entity->branches)
        targets.push_back(b.target);
    EXPECT_EQ(targets, (std::vector<std::uint32_t>{0x00490D00, 0x00490E70}));

    EXPECT_EQ(blocks::app::find("NoSuchBlock"), nullptr);
}

TEST(BaseBlocks, RoutineLookupFollowsTheBuild)
{
    EXPECT_NE(app::patches::BaseRoutineAt(0x008E88B0), nullptr);  // second clamp entry
    EXPECT_NE(app::patches::BaseRoutineAt(0x008E8B28 + 8), nullptr);  // inside the count around a unit
    EXPECT_NE(app::patches::BaseRoutineAt(0x0056DD00), nullptr);      // a unit's terrain byte
    EXPECT_EQ(app::patches::BaseRoutineAt(0x00401000), nullptr);  // not a base routine
}

// The constants of GameRoutines.inc, by name.
std::map<std::string, std::uint32_t> IncludeConstants()
{
    std::ifstream in(std::string(VARN_SOURCE_DIR) + "/app/patches/GameRoutines.inc");
    EXPECT_TRUE(in) << "GameRoutines.inc not found";
    std::map<std::string, std::uint32_t> constants;
    const std::regex define(R"(^%define\s+([A-Z0-9_]+)\s+(0x[0-9A-Fa-f]+|[0-9]+)\b)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, define))
            constants[m[1]] = static_cast<std::uint32_t>(std::stoul(m[2], nullptr, 0));
    return constants;
}

TEST(GameRoutinesInclude, NamesEveryBuiltBaseRoutineAndNoMissingOne)
{
    const auto constants = IncludeConstants();
    std::set<std::uint32_t> named;
    for (const auto &[name, address] : constants) {
        if (name.rfind("BASE_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        named.insert(address);
        // A block naming a routine the build leaves out would be written
        // with a call into the game's own bytes.
        EXPECT_NE(app::patches::BaseRoutineAt(address), nullptr) << "names a base routine that is not built";
    }
    for (const auto &entry : BaseBlocks()) {
        SCOPED_TRACE(std::string(entry.name));
        if (BaseBlockBuilt(entry)) {
            EXPECT_TRUE(named.count(entry.address)) << "built base routine without a constant";
        }
    }
    // One name per address, so that two blocks never know one routine by two names.
    std::map<std::uint32_t, std::string> byAddress;
    for (const auto &[name, address] : constants)
        if (address >= 0x00400000 && !byAddress.emplace(address, name).second)
            ADD_FAILURE() << name << " and " << byAddress[address] << " name the same address";
    EXPECT_EQ(constants.at("GAME_ROOT"), 0x07201958u);
    EXPECT_EQ(constants.at("GAME_UNIT_BY_NUMBER"), 0x00490E70u);
    EXPECT_EQ(constants.at("BASE_CLAMP_1_255"), 0x008E88B0u);
}

TEST(BlockUsable, LeavesOutBlocksThatCallALeftOutRoutine)
{
    EXPECT_EQ(app::patches::BlockUsable(nullptr), nullptr);

    // A table with a routine the build lacks, beside two it has.
    const app::patches::BaseBlock table[] = {
        {"BasePercentage", 0x008E8828, 24}, {"NoSuchBaseRoutine", 0x008E9000, 64}, {"BaseMaximum", 0x008E8AE0, 16}};
    const std::uint8_t bytes[] = {0xE8, 0, 0, 0, 0, 0xC3};
    const blocks::Branch intoMissing[] = {{0, 0x008E9000 + 4}};  // inside the routine the build lacks
    const blocks::Block callsMissing{"CallsMissing", 0x008EA000, bytes, {}, intoMissing};
    EXPECT_EQ(app::patches::BlockUsable(&callsMissing, table), nullptr);
    EXPECT_EQ(app::patches::BlockUsable(&callsMissing), &callsMissing) << "not a base routine of the build's table";

    const blocks::Branch intoBuilt[] = {{0, 0x008E8828}, {0, 0x00490E70}};  // percentage; a game routine
    const blocks::Block callsBuilt{"CallsBuilt", 0x008EA000, bytes, {}, intoBuilt};
    EXPECT_EQ(app::patches::BlockUsable(&callsBuilt, table), &callsBuilt);
    EXPECT_EQ(app::patches::BlockUsable(&callsBuilt), &callsBuilt);
}

TEST(BlockUsable, EveryBuiltBlockCallsOnlyBuiltBaseRoutines)
{
    // A block whose source is in the build but that calls a routine the build
    // leaves out must lose its source as well.
    for (auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            EXPECT_EQ(app::patches::BlockUsable(&b), &b) << b.name << " calls a base routine that is not built";
}

// A block over the game's code may count as the game's routine while it is
// not written (BlockPlace::keepsGameRoutine): then a block that calls its
// start goes in without it, and the game runs its own routine there. That
// holds only for a block written over the start of a game routine whose
// contract the include names (GameRoutines.inc: how it is called, what it
// gives back), which the program's blocks call; the blocks' own emulator
// tests run each with that form (its argument removed, EBX, ESI, EDI and EBP
// kept). Any other place over the game's code, unwritten, is entered
// nowhere: a call of its start waits for it (the politics page's guards
// call the transport cost at 0x005DB840, a block over the game's code that
// no such contract names).
TEST(GameRoutinePlaces, OnlyABlockOverACalledRoutineOfKnownFormStandsForTheGames)
{
    std::map<std::uint32_t, std::string> routines;  // the game's, by address
    for (const auto &[name, address] : IncludeConstants())
        if (name.rfind("GAME_", 0) == 0)
            routines.emplace(address, name);
    std::map<std::uint32_t, std::set<std::string>> callers;  // by the address called
    for (auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            for (const blocks::Branch &branch : b.branches)
                if (!b.contains(branch.target))
                    callers[branch.target].insert(std::string(b.name));
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        for (std::uint32_t target : row.calls)
            callers[target].insert(std::string(row.name));

    const app::patches::SuppliedBlocks none;
    const std::vector<game::BlockPlace> overTheGame =
        app::patches::BlockPlacesIn(0, app::patches::FreeMemoryBegin, none);
    game::PatchWriter writer([] { return nullptr; });
    writer.setBlockPlaces([&](std::uint32_t begin, std::uint32_t end) {
        return app::patches::BlockPlacesIn(begin, end, none);
    });
    writer.setFreeMemory(app::patches::FreeMemoryBegin, app::patches::FreeMemoryEnd);
    int standing = 0;
    for (const game::BlockPlace &place : overTheGame) {
        SCOPED_TRACE(testing::Message() << std::hex << place.address << " "
                                        << (place.block ? place.block->name : std::string_view("(a file's)")));
        const bool called = callers.contains(place.address);
        if (place.keepsGameRoutine) {
            ++standing;
            EXPECT_TRUE(place.block) << "a block the program builds, whose form it can show";
            EXPECT_TRUE(routines.contains(place.address)) << "over the start of no game routine the include names";
            EXPECT_TRUE(called) << "no block calls it: standing for the game's routine changes nothing";
        }
        if (!called)
            continue;
        // Unwritten: its start is the game's routine, or entered nowhere.
        const blocks::Block *into = nullptr;
        EXPECT_EQ(writer.entered(place.address, into), place.keepsGameRoutine);
        EXPECT_EQ(into, nullptr);
        EXPECT_FALSE(writer.entered(place.address + 1, into)) << "inside the block";
    }
    EXPECT_GT(standing, 0);
}

}  // namespace

namespace {

// Every place asked from a stretch of bytes is the place of the whole
// list that shares a byte with it: at each end of every place, across the
// page it starts or ends in, and just outside it.
TEST(BlockPlaces, AStretchFindsEveryPlaceThatSharesAByteWithIt)
{
    const app::patches::SuppliedBlocks none;
    const std::vector<game::BlockPlace> all = app::patches::BlockPlacesIn(0, 0xFFFFFFFF, none);
    ASSERT_FALSE(all.empty());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stretches;
    for (const game::BlockPlace &p : all) {
        const std::uint32_t end = p.address + p.length;
        const std::uint32_t page = p.address & ~0xFFFu, lastPage = (end - 1) & ~0xFFFu;
        for (const auto &s : std::initializer_list<std::pair<std::uint32_t, std::uint32_t>>{
                 {p.address, p.address + 1}, {end - 1, end}, {p.address - 1, p.address}, {end, end + 1},
                 {page, p.address}, {page - 1, page + 1}, {lastPage + 0x1000 - 1, lastPage + 0x1000 + 4},
                 {p.address - 4, p.address + 4}})
            stretches.push_back(s);
    }
    for (const auto &[begin, end] : stretches) {
        std::vector<std::uint32_t> expected, found;
        for (const game::BlockPlace &p : all)
            if (p.address < end && p.address + p.length > begin)
                expected.push_back(p.address);
        for (const game::BlockPlace &p : app::patches::BlockPlacesIn(begin, end, none))
            found.push_back(p.address);
        EXPECT_EQ(found, expected) << std::hex << begin << "-" << end;
    }
}

}  // namespace
