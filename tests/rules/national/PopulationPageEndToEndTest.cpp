// The population page applied to the stand-in game by the apply command, and
// found in the stand-in's memory.
#include "tests/rules/general/GeneralPageFixture.h"

#include "blocks/rules.h"
#include "tests/support/StandInGame.h"

#include <cstring>
#include <string>

namespace {

class PopulationPageEndToEnd : public testsupport::AppFixture {};

TEST_F(PopulationPageEndToEnd, SettingsReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;
    auto &f = *form;
    f.CkBxEnablePopulation.setChecked(true);
    f.SpBtnSChn.setDown(true);
    f.EdPopuBText.setText("农民");
    f.CkBxCitizenUL.setChecked(true);
    f.EdCitizenULCity.setText("2000000");
    f.CkBxIndependentTaxes.setChecked(true);
    f.CkBxPopuMigrate.setChecked(true);
    f.EdPopuMigrateRatio.setText("30");
    f.CkBxPopuBesgDec.setChecked(true);
    f.EdPopuBesgDec.setText("7");

    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    auto read32 = [&game](std::uint32_t address) { return game.read32(address); };
    // The labels: the form's city label, the short village label ended by zeros.
    EXPECT_EQ(read(0x00910000, 12),
              (testsupport::Bytes{0xAB, 0xB0, 0xA5, 0xAB, 0xA4, 0x48, 0xA4, 0x66, 0, 0, 0xCC, 0xCC}));
    EXPECT_EQ(read(0x00910010, 8), (testsupport::Bytes{0, 0, 0, 0, 0, 0, 0xCC, 0xCC}));
    // The setters with the city limit, the bounds from it.
    EXPECT_EQ(read32(0x00910159), 2000000u);
    EXPECT_EQ(read32(0x00910184), 100000u);
    EXPECT_EQ(read32(0x00910ED8), 40000u);
    EXPECT_EQ(read32(0x00910EE4), 240000u);
    const blocks::Block *getter = blocks::rules::find("PopulationCityGetter");
    EXPECT_EQ(read(getter->address, getter->size()), testsupport::Bytes(getter->bytes.begin(), getter->bytes.end()));
    // The second panel's stubs and the hooks into them; the income sites on.
    EXPECT_EQ(read(0x004C715F, 6), (testsupport::Bytes{0xE9, 0xE4, 0x91, 0x44, 0x00, 0x5D}));
    EXPECT_EQ(read(0x004C6C4E, 2), (testsupport::Bytes{0x00, 0x00}));
    EXPECT_EQ(read(0x0049EA8B, 2), (testsupport::Bytes{0x75, 0x00}));
    // The tax caves and the hooks into them, with independent taxes on; the
    // technique-point cave.
    for (const char *name : {"PopulationTaxIncome", "PopulationMarketFarm", "PopulationGateTaxTurn",
                             "PopulationTaxBaseCode", "PopulationTechPoints", "PopulationSafetyMayorCurve"}) {
        SCOPED_TRACE(name);
        const blocks::Block *b = blocks::rules::find(name);
        EXPECT_EQ(read(b->address, b->size()), testsupport::Bytes(b->bytes.begin(), b->bytes.end()));
    }
    EXPECT_EQ(read(0x0049E5C5, 5), (testsupport::Bytes{0xE9, 0xC6, 0x22, 0x47, 0x00}));
    EXPECT_EQ(read(0x0049E64B, 5), (testsupport::Bytes{0xE9, 0x70, 0x22, 0x47, 0x00}));
    EXPECT_EQ(read(0x005906CA, 7), (testsupport::Bytes{0xE9, 0xF9, 0x02, 0x38, 0x00, 0x55, 0x57}));
    EXPECT_EQ(read(0x004C6CA0, 1), (testsupport::Bytes{0x8D}));
    // The migration with its bounds and the call into it; the losses and
    // levies with the hooks into them.
    const blocks::Block *migration = blocks::rules::find("PopulationMigration");
    EXPECT_EQ(read(migration->address, 0x65),
              testsupport::Bytes(migration->bytes.begin(), migration->bytes.begin() + 0x65));
    EXPECT_EQ(read(0x009115AD, 1), testsupport::Bytes{30});
    EXPECT_EQ(read(0x009115FC, 1), testsupport::Bytes{30});
    EXPECT_EQ(read(0x00911630, 10), (testsupport::Bytes{0xE8, 0x13, 0xFF, 0xFF, 0xFF, 0xE9, 0x7D, 0xF6, 0xC7, 0xFF}));
    EXPECT_EQ(read(0x009111F0, 1), testsupport::Bytes{7});
    EXPECT_EQ(read(0x004B33E9, 5), (testsupport::Bytes{0xE9, 0xBA, 0xDC, 0x45, 0x00}));
    EXPECT_EQ(read(0x004BA6C1, 6), (testsupport::Bytes{0xE9, 0x7A, 0x6A, 0x45, 0x00, 0x90}));
    EXPECT_EQ(read(0x00599B70, 5), (testsupport::Bytes{0xE9, 0x53, 0x76, 0x37, 0x00}));
    EXPECT_EQ(read(0x0057FCEA, 5), (testsupport::Bytes{0xE9, 0x29, 0x17, 0x39, 0x00}));
    const blocks::Block *levy = blocks::rules::find("PopulationFieldLevy");
    EXPECT_EQ(read(levy->address, levy->size()), testsupport::Bytes(levy->bytes.begin(), levy->bytes.end()));
    // The growth with the harvest bonus, the turn chain and its hook.
    for (const char *name : {"PopulationHarvest", "PopulationGrowth", "PopulationTurnChain"}) {
        SCOPED_TRACE(name);
        const blocks::Block *b = blocks::rules::find(name);
        EXPECT_EQ(read(b->address, b->size()), testsupport::Bytes(b->bytes.begin(), b->bytes.end()));
    }
    EXPECT_EQ(read(0x00590CB2, 5), (testsupport::Bytes{0xE9, 0x11, 0x03, 0x38, 0x00}));
    // Hooks into blocks that are not built keep the game's bytes.
    EXPECT_EQ(read(0x006201A6, 5), (testsupport::Bytes{0xE8, 0xD5, 0x23, 0x00, 0x00}));
}

// The base sums and the level routines that block files supply, with the
// hooks into them and the colour case that reads the level tables.
TEST_F(PopulationPageEndToEnd, BlocksFromFilesReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    writeFile("blocks/00910400.bin", std::string(144, '\xC3'));
    std::string sumsBText;
    for (int k = 0; k <= 0x48; ++k)
        sumsBText += "C3 ";
    writeFile("blocks/00910528.txt", sumsBText);  // up to its second entry
    writeFile("blocks/009106D0.bin", std::string(104, '\xC3'));
    form->CkBxEnablePopulation.setChecked(true);
    testsupport::StandInGame game;

    applyToStandInGame(game);

    EXPECT_EQ(game.read(0x00910400, 144), testsupport::Bytes(144, 0xC3));
    testsupport::Bytes sumsB(0x49, 0xC3);
    sumsB.resize(144, 0xCC);
    EXPECT_EQ(game.read(0x00910528, 144), sumsB);
    // The level routines with the level tables over the file's bytes.
    EXPECT_EQ(game.read(0x009106D0, 0x18), testsupport::Bytes(0x18, 0xC3));
    EXPECT_EQ(game.read32(0x009106E8), 50000u);
    EXPECT_EQ(game.read32(0x009106E8 + 20), 2000000u);
    EXPECT_EQ(game.read(0x00910700, 0x1C), testsupport::Bytes(0x1C, 0xC3));
    EXPECT_EQ(game.read32(0x0091071C), 0xFFFFFFE0u);
    EXPECT_EQ(game.read32(0x0091071C + 20), 0xFFE09000u);
    EXPECT_EQ(game.read(0x00910734, 4), testsupport::Bytes(4, 0xC3));
    EXPECT_EQ(game.read(0x004C2AD5, 5), (testsupport::Bytes{0xE8, 0x26, 0xD9, 0x44, 0x00}));
    EXPECT_EQ(game.read(0x006201A6, 5), (testsupport::Bytes{0xE9, 0xE5, 0x02, 0x2F, 0x00}));
    EXPECT_EQ(game.read(0x004C47F6, 8), (testsupport::Bytes{0xE8, 0x75, 0xBD, 0x44, 0x00, 0x8B, 0xF0, 0x90}));
    EXPECT_EQ(game.read(0x00625C7E, 5), (testsupport::Bytes{0xE9, 0x35, 0xA9, 0x2E, 0x00}));
    const blocks::Block *colourCase = blocks::rules::find("PopulationMapColour");
    ASSERT_NE(colourCase, nullptr);
    EXPECT_EQ(game.read(colourCase->address, colourCase->size()),
              testsupport::Bytes(colourCase->bytes.begin(), colourCase->bytes.end()));
    EXPECT_EQ(game.read32(0x0063EE3C), 0x00910738u);
    EXPECT_EQ(game.read(0x00637972, 5), (testsupport::Bytes{0xE9, 0xC9, 0x9C, 0x2D, 0x00}));
    EXPECT_EQ(game.read(0x006369FC, 4), (testsupport::Bytes{0xD0, 0x9C, 0x2D, 0x00}));
}

}  // namespace
