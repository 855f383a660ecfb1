// The assembled blocks of the base patches: given bytes reproduced exactly,
// every entry of the base table built at its address and length or knowingly
// left out, and the registry's labels and branches.
#include "app/patches/BasePatches.h"
#include "blocks/app.h"
#include "common/Commonfunction.h"

#include <gtest/gtest.h>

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

struct GivenBlock {
    const char *name;
    std::uint32_t address;
    const char *bytes;
};

const GivenBlock kGiven[] = {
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

TEST(BaseBlocks, GivenBytesAreReproducedExactly)
{
    for (const GivenBlock &given : kGiven) {
        SCOPED_TRACE(given.name);
        const blocks::Block *block = blocks::app::find(given.name);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->address, given.address);
        EXPECT_EQ(std::vector<std::uint8_t>(block->bytes.begin(), block->bytes.end()), Hex(given.bytes));
    }
}

TEST(BaseBlocks, TableHasTwentySixBlocksBuiltAtTheirAddressOrKnowinglyLeftOut)
{
    // Blocks whose inputs are not stated closely enough to be written.
    const std::set<std::string> leftOut = {
        "BaseCellObject",   "BaseCellWord",      "BaseObjectFromPointer", "BaseHexDistance",     "BaseOnOwnTerritory",
        "BaseTerritoryCall", "BaseCollectRing",  "BaseCountAround",       "BaseUnitTerrainByte",
    };
    ASSERT_EQ(BaseBlocks().size(), 26u);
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
    EXPECT_EQ(app::patches::BaseRoutineAt(0x008E8B28), nullptr);  // count around a unit: not built
    EXPECT_EQ(app::patches::BaseRoutineAt(0x00401000), nullptr);  // not a base routine
}

}  // namespace
