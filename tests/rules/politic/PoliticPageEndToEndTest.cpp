// The politics page applied to the stand-in game by the apply command, with
// some boxes on, and found in the stand-in's memory.
#include "tests/rules/politic/PoliticPageFixture.h"

#include "blocks/rules.h"

#include "tests/support/StandInGame.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

class PoliticPageEndToEnd : public testsupport::AppFixture {};

TEST_F(PoliticPageEndToEnd, SettingsReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;

    form->CkBxBarracks.setChecked(true);
    form->EdBarracksBC.setText("250");
    form->CkBxProdByPolitics.setChecked(true);
    form->CkBxPatrolEffi.setChecked(true);
    form->EdPatrolEffi.setText("300");
    form->CkBxSoldLimit.setChecked(true);
    form->EdSoldLimit.setText("70000");
    form->CkBxKeepBuilding.setChecked(true);
    form->CkBxCommission.setChecked(true);
    form->CkBxDirectBuild.setChecked(true);

    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    auto read32 = [&game](std::uint32_t address) { return game.read32(address); };

    // The driver's groups.
    EXPECT_EQ(read(0x005C3710, 5), (testsupport::Bytes{0xE9, 0x73, 0x66, 0x2E, 0x00}));
    EXPECT_EQ(read32(0x008A82C0), 250u);
    EXPECT_EQ(read32(0x008A82C4), 100u);
    EXPECT_EQ(read(0x005C6D07, 1), testsupport::Bytes{0x95});
    EXPECT_EQ(read(0x09A91D84, 1), testsupport::Bytes{0x47});
    EXPECT_EQ(read32(0x005CBA85), 300u);
    EXPECT_EQ(read32(0x005C2FD6), 0xFFFFFE0Cu);                        // -500
    EXPECT_EQ(read(0x004B64B8, 2), (testsupport::Bytes{0x10, 0x27}));  // 10000
    EXPECT_EQ(read(0x0084A9BE + 16 * 6, 1), testsupport::Bytes{30});
    EXPECT_EQ(read(0x008A9A9E, 1), testsupport::Bytes{40});

    // The page applier.
    EXPECT_EQ(read32(0x008EB652), 70000u);
    EXPECT_EQ(read(0x005CA905, 5), (testsupport::Bytes{0xE9, 0x26, 0x0D, 0x32, 0x00}));
    EXPECT_EQ(read32(0x005BB570), 0x008EBBF8u);
    EXPECT_EQ(read(0x005BB6E3, 1), testsupport::Bytes{0x04});
    EXPECT_EQ(read(0x00617787, 1), testsupport::Bytes{0x9D});
    EXPECT_EQ(read(0x008EBA58 + 18, 1), testsupport::Bytes{0x0A});
    EXPECT_EQ(read(0x008EBA58 + 30, 1), testsupport::Bytes{0x00});
    EXPECT_EQ(read(0x0060E265, 5), (testsupport::Bytes{0xE8, 0x86, 0xFD, 0xFF, 0xFF}));
    // The automatic upgrade: its cave and its three hooks.
    const blocks::Block *upgrade = blocks::rules::find("PoliticFacilityUpgrade");
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(read(0x008EBC48, 256), testsupport::Bytes(upgrade->bytes.begin(), upgrade->bytes.end()));
    EXPECT_EQ(read(0x005BC10F, 5), (testsupport::Bytes{0xE9, 0xE4, 0xFB, 0x32, 0x00}));
    EXPECT_EQ(read(0x005EC6D0, 5), (testsupport::Bytes{0xE9, 0x3B, 0xF6, 0x2F, 0x00}));
    EXPECT_EQ(read(0x0059973E, 5), (testsupport::Bytes{0xE9, 0xED, 0x25, 0x35, 0x00}));
}

// The shipped default settings and the shipped skill data (rows 0-99 not all
// complete, so no effect layer): the engine with its base costs and every
// hook into it reaches the game all the same, its refresh without the call
// of the effect collection.
TEST_F(PoliticPageEndToEnd, ShippedDefaultsWriteTheEngine)
{
    form->AppPath = dir.string();
    installUiData();
    std::filesystem::copy_file(std::filesystem::path(VARN_SOURCE_DIR) / "data/default.varn", dir / "default.varn");
    ui.confirmAnswers.push_back(true);
    form->SpBtnDefault.click();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    testsupport::StandInGame game;

    applyToStandInGame(game);

    const blocks::Block *engine = blocks::rules::find("PoliticActionPoints");
    ASSERT_NE(engine, nullptr);
    testsupport::Bytes expected(engine->bytes.begin(), engine->bytes.end());
    const testsupport::Bytes call = {0xE8, 0xAF, 0x07, 0x00, 0x00};
    std::copy(call.begin(), call.end(), expected.begin() + 0x274);  // the delegated-corps call
    EXPECT_EQ(game.read(0x008EB030, expected.size()), expected);
    EXPECT_EQ(game.read(0x008EB030, 20),
              (testsupport::Bytes{20, 10, 20, 20, 20, 20, 50, 20, 10, 20, 20, 20, 20, 5, 10, 30, 30, 20, 20, 10}));
    EXPECT_EQ(game.read(0x00575471, 5), (testsupport::Bytes{0xE9, 0x0A, 0x5E, 0x37, 0x00}));
    EXPECT_EQ(game.read(0x005DD9BC, 5), (testsupport::Bytes{0xE9, 0xD7, 0xD8, 0x30, 0x00}));
    EXPECT_EQ(game.read(0x005BEA17, 6), (testsupport::Bytes{0xE9, 0xF4, 0xCA, 0x32, 0x00, 0x90}));
    EXPECT_EQ(game.read(0x0090A198, 4), testsupport::Bytes(4, 0)) << "no effect layer";
}

// With complete skill rows the apply writes the extended skill code's effect
// layer, then the action-point engine with the page's costs, surcharge and
// city limit, the hooks into it and the delegated-corps call in its slot;
// the recovery routine with the page's values; and the multi-search cave that
// a block file supplies, with the patches into it.
class ActionPointEngineEndToEnd : public testsupport::PoliticPage {};

TEST_F(ActionPointEngineEndToEnd, TheEngineReachesTheStandInGameWithThePagesValues)
{
    completeSkillRows();
    std::string searchText;
    for (int k = 0; k <= 0x108; ++k)
        searchText += "C3 ";
    writeFile("blocks/008EBA80.txt", searchText);  // up to its last entry
    form->CkBxAdminRecover.setChecked(true);
    form->EdAdminRecoverBase.setText("200");
    form->CkBxMultiSearch.setChecked(true);
    form->CkBxAdminCost.setChecked(true);
    form->VLEAdminCost.setValue(7, "40");  // 研究
    form->EdAdminCostPunish.setText("25");
    form->CkBxAdminCityLimit.setChecked(true);
    form->EdAdminCityLimit.setText("12");
    form->CkBxKeepBuilding.setChecked(true);
    testsupport::StandInGame game;

    applyToStandInGame(game);

    const blocks::Block *engine = blocks::rules::find("PoliticActionPoints");
    ASSERT_NE(engine, nullptr);
    testsupport::Bytes expected(engine->bytes.begin(), engine->bytes.end());
    for (int row = 1; row <= 20; ++row)
        expected[row - 1] = static_cast<std::uint8_t>(form->VLEAdminCost.formDefault(row));
    expected[6] = 40;
    expected[0xC7] = 25;  // the surcharge percentage
    expected[0xB8] = 12;  // the city limit (4 bytes, the higher three 0)
    const testsupport::Bytes call = {0xE8, 0xAF, 0x07, 0x00, 0x00};
    std::copy(call.begin(), call.end(), expected.begin() + 0x274);  // the delegated-corps call
    const std::uint32_t slot = engine->addressOf("slot_effects");
    const std::uint32_t toEffects = 0x0090A198 - (slot + 5);  // the refresh's call of the effect collection
    expected[slot - engine->address] = 0xE8;
    std::memcpy(expected.data() + (slot - engine->address) + 1, &toEffects, 4);
    EXPECT_EQ(game.read(0x008EB030, expected.size()), expected);
    EXPECT_EQ(game.read(0x00575471, 5), (testsupport::Bytes{0xE9, 0x0A, 0x5E, 0x37, 0x00}));
    EXPECT_EQ(game.read(0x005C3902, 10),
              (testsupport::Bytes{0xE9, 0x09, 0x7A, 0x32, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(game.read(0x005BEA17, 6), (testsupport::Bytes{0xE9, 0xF4, 0xCA, 0x32, 0x00, 0x90}));
    const blocks::Block *search = blocks::rules::find("PoliticCostSearch");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(game.read(0x005D1F30, 80), testsupport::Bytes(search->bytes.begin(), search->bytes.end()));
    EXPECT_EQ(game.read32(0x0084C13C), 0x008EB548u);
    EXPECT_EQ(game.read32(0x0084CE74), 0x005DB130u);
    EXPECT_EQ(game.read(0x005FD653, 6), (testsupport::Bytes{0x90, 0xE9, 0xDF, 0xE3, 0x2E, 0x00}));
    EXPECT_EQ(game.read(0x008EBA58 + 30, 1), testsupport::Bytes{0x00});

    const blocks::Block *recoveryCode = blocks::rules::find("PoliticRecoveryCode");
    const blocks::Block *recovery = blocks::rules::find("PoliticRecovery");
    ASSERT_NE(recoveryCode, nullptr);
    ASSERT_NE(recovery, nullptr);
    EXPECT_EQ(game.read(0x008E9F00, recoveryCode->size()),
              testsupport::Bytes(recoveryCode->bytes.begin(), recoveryCode->bytes.end()));
    testsupport::Bytes routine(recovery->bytes.begin(), recovery->bytes.end());
    routine[23] = 200;  // the base
    routine[44] = 12;   // the city limit (4 bytes, the higher three 0)
    EXPECT_EQ(game.read(0x005986FC, 156), routine);
    testsupport::Bytes multiSearch(0x109, 0xC3);
    multiSearch.resize(304, 0xCC);
    EXPECT_EQ(game.read(0x008EBA80, 304), multiSearch);
    EXPECT_EQ(game.read(0x0060E265, 5), (testsupport::Bytes{0xE9, 0x16, 0xD8, 0x2D, 0x00}));
    EXPECT_EQ(game.read(0x0060DEBA, 6), (testsupport::Bytes{0x8D, 0x9B, 0x00, 0x00, 0x00, 0x00}));
}

}  // namespace
