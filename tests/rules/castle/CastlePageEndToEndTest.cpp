// The castle groups applied to the stand-in game by the apply command, and
// found in the stand-in's memory.
#include "tests/rules/castle/CastlePageFixture.h"

#include "app/patches/UiDataFile.h"
#include "blocks/rules.h"
#include "platform/Paths.h"
#include "tests/support/StandInGame.h"

#include <cstring>

namespace {

class CastlePageEndToEnd : public testsupport::AppFixture {};

TEST_F(CastlePageEndToEnd, SettingsReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;
    auto &f = *form;
    f.CkBxCityWpLimit.setChecked(true);
    f.EdCityWpLimit.setText("250");
    f.CkBxGGEqLimit.setChecked(true);
    f.EdGGEqLimitBase.setText("0");
    f.CkBxRecoverPlus.setChecked(true);
    f.EdRecoverPlus.setText("110");
    f.CkBxAutoAttack.setChecked(true);
    f.CkBxDefenceToGJMul.setChecked(true);
    f.EdDefenceToGJMul.setText("100");
    f.CkBxAutoResINC.setChecked(true);
    f.RdBtnALLResINC.setChecked(true);

    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    auto read32 = [&game](std::uint32_t address) { return game.read32(address); };

    // Capacity limits.
    EXPECT_EQ(read(0x0047B345, 1), testsupport::Bytes{0x05});
    EXPECT_EQ(read32(0x0047B341), std::uint32_t(-50000));
    EXPECT_EQ(read32(0x0047BCCD), 150000u);
    EXPECT_EQ(read32(0x005CAB64), 100000u);
    EXPECT_EQ(read(0x00607857, 1), testsupport::Bytes{0xFA});
    EXPECT_EQ(read32(0x0060784F), 100000u);
    EXPECT_EQ(read(0x0048D904, 4), (testsupport::Bytes{0x9C, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(read32(0x0048D8EC), 29900u);

    // Durability: the caves with the jumps into them, the display file's records.
    EXPECT_EQ(read(0x0047A813, 5), (testsupport::Bytes{0xE9, 0xB8, 0xF1, 0x42, 0x00}));
    EXPECT_EQ(read32(0x008A99DB), 0u);
    EXPECT_EQ(read(0x008A9BE0, 4), (testsupport::Bytes{0x66, 0x3D, 0xC0, 0x5D}));
    std::string layout;
    ASSERT_TRUE(platform::readWholeFile((dir / "ui-data" / "WidthOfCityHealth-Enable.vui").string(), layout));
    for (const auto &w : app::patches::ParseUiData(layout))
        EXPECT_EQ(read(w.address(), w.bytes.size()), w.bytes) << "record " << w.record;
    EXPECT_EQ(read32(0x00599997), 976128909u);
    EXPECT_EQ(read32(0x0059995A), 450u);

    // Combat: the factor, the automatic attack and its cave, the destroyed city.
    float factor;
    auto b = read(0x008A85F0, 4);
    std::memcpy(&factor, b.data(), 4);
    EXPECT_EQ(factor, 0.0f);
    const blocks::Block *autoAttack = blocks::rules::find("CastleAutoAttack");
    EXPECT_EQ(read(0x008A9A00, 52), testsupport::Bytes(autoAttack->bytes.begin(), autoAttack->bytes.end()));
    EXPECT_EQ(read(0x00585749, 6), (testsupport::Bytes{0xE9, 0xB2, 0x42, 0x32, 0x00, 0x90}));
    EXPECT_EQ(read(0x004B32BC, 1), testsupport::Bytes{10});
    EXPECT_EQ(read32(0x004B32D3), 5u);
    // The resource increase for every force: the cave with its filter, its
    // table (soldiers 2000 at 100 % in a city, money 1000 at 50 % at a
    // gate), the hook.
    EXPECT_EQ(read(0x008EAA49, 2), (testsupport::Bytes{0x85, 0x00}));
    EXPECT_EQ(read32(0x008EAB00), 2000u);
    EXPECT_EQ(read32(0x008EAB00 + 20 + 4), 500u);
    EXPECT_EQ(read(0x0059A06B, 5), (testsupport::Bytes{0xE9, 0xC0, 0x09, 0x35, 0x00}));
}

// Equipment and horses from a block file: the routine, and the cave that
// calls it, reach the game with the hook into the cave.
TEST_F(CastlePageEndToEnd, EquipmentRoutineFromABlockFileReachesTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    writeFile("blocks/008E9D00.txt", "C2 04 00");
    testsupport::StandInGame game;
    form->CkBxAutoResINC.setChecked(true);

    applyToStandInGame(game);

    testsupport::Bytes routine{0xC2, 0x04, 0x00};
    routine.resize(64, 0xCC);
    EXPECT_EQ(game.read(0x008E9D00, 64), routine);
    const blocks::Block *cave = blocks::rules::find("CastleResourceIncreaseEquipment");
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(game.read(0x008EAA30, 0x18), testsupport::Bytes(cave->bytes.begin(), cave->bytes.begin() + 0x18));
    EXPECT_EQ(game.read(0x008EAA30 + 0x1B, 0xD0 - 0x1B),
              testsupport::Bytes(cave->bytes.begin() + 0x1B, cave->bytes.begin() + 0xD0));
    EXPECT_EQ(game.read(0x0059A06B, 5), (testsupport::Bytes{0xE9, 0xC0, 0x09, 0x35, 0x00}));
}

}  // namespace
