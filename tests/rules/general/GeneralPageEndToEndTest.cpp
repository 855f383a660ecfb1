// The general page's form defaults applied to the stand-in game by the apply
// command, and found in the stand-in's memory.
#include "tests/rules/general/GeneralPageFixture.h"

#include "app/patches/UiDataFile.h"
#include "common/Commonfunction.h"
#include "platform/Paths.h"
#include "tests/support/StandInGame.h"

#include <cstring>

namespace {

// Built on the plain application fixture and not on GeneralPage, whose SetUp replaces the two
// name-width layout files with tiny ones. This test reads the installed layout back record by
// record.
class GeneralPageEndToEnd : public testsupport::AppFixture {};

TEST_F(GeneralPageEndToEnd, FormDefaultsReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;

    // Everything below looks only at the memory left after the apply. The order of the writes
    // isn't visible here; the lists built by ExpectedPage and ExpectedGroups are what carry it.
    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    auto read32 = [&game](std::uint32_t address) { return game.read32(address); };

    // Level names and experience.
    const auto names = testsupport::DefaultLevelNameTable();
    // Sixteen names of three bytes each make the 48.
    EXPECT_EQ(read(0x008E81D8, 48), testsupport::Bytes(names.begin(), names.end()));
    EXPECT_EQ(read(0x0048ED20, 3), (testsupport::Bytes{0x83, 0xF8, 0x0F}));
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(read32(0x008E822C + 4 * i), i == 0 ? 150u : i == 1 ? 200u : i == 15 ? 0xFFFFFFFFu : 250u) << i;
    // The custom experience check box is off, so this operand selects the table at 0x007E81FC,
    // although the sixteen entries at 0x008E822C have been written as well.
    EXPECT_EQ(read32(0x004A6E40), 0x007E81FCu);
    EXPECT_EQ(read(0x004A6E80, 1), testsupport::Bytes{3});

    // Names at their normal width, with the game's own endings.
    EXPECT_EQ(read(0x0048E651, 5), (testsupport::Bytes{0x8B, 0x46, 0x08, 0x5E, 0xC3}));
    // The next four reads sample the three normal widths 6, 8 and 10 from the long address list in
    // ExpectedPage.
    EXPECT_EQ(read(0x008A6D84, 1), testsupport::Bytes{6});
    EXPECT_EQ(read(0x008AB76C, 1), testsupport::Bytes{8});
    EXPECT_EQ(read(0x008AD2DC, 1), testsupport::Bytes{10});
    EXPECT_EQ(read(0x004CB4CC, 1), testsupport::Bytes{8});
    std::string layout;
    ASSERT_TRUE(platform::readWholeFile((dir / "ui-data" / "WidthOfGeneralName-Disable.vui").string(), layout));
    // Expected bytes come from the layout file itself, so a changed file needs no change here.
    for (const auto &w : app::patches::ParseUiData(layout))
        EXPECT_EQ(read(w.address(), w.bytes.size()), w.bytes) << "record " << w.record;

    // Ability limits and training.
    float factor;
    auto f = read(0x008E80B8, 4);
    // Copying the bytes gives the float exactly as stored, so it can be compared for equality with
    // the literal.
    std::memcpy(&factor, f.data(), 4);
    EXPECT_EQ(factor, 0.01f);
    EXPECT_EQ(read32(0x0063C44C), 0x008E80B8u);
    EXPECT_EQ(read(0x0048A2AB, 2), (testsupport::Bytes{0x64, 0x7C}));
    // Low byte first: 0x0BB8 is 3000. The edit shows 30 and the operand holds a hundred times
    // that; the 20 for training becomes 2000 in the same way.
    EXPECT_EQ(read(0x005D92B3, 2), (testsupport::Bytes{0xB8, 0x0B}));  // 3000
    EXPECT_EQ(read(0x0049DCB0, 2), (testsupport::Bytes{0xD0, 0x07}));  // 2000
    // Packs the three limits of a record into one number: 70 * 10000 + 80 * 100 + 95 = 708095.
    // Records lie 24 bytes apart.
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(read32(0x008A5EE4 + 24 * k) * 10000 + read32(0x008A5EEC + 24 * k) * 100 + read32(0x008A5EF4 + 24 * k),
                  708095u)
            << k;
    // The same packing for two limits: 1 * 10 + 2 = 12.
    for (std::uint32_t l = 0; l < 6; ++l)
        EXPECT_EQ(read32(0x008A5F5C + 16 * l) * 10 + read32(0x008A5F64 + 16 * l), 12u) << l;
    EXPECT_EQ(read(0x005DB067, 1), testsupport::Bytes{3});

    // Captives.
    EXPECT_EQ(read(0x00590935, 1), testsupport::Bytes{50});
    // Goes with a cost above zero; a cost of 0 puts 0xEB here.
    EXPECT_EQ(read(0x0059093E, 1), testsupport::Bytes{0x7E});
    EXPECT_EQ(read(0x00582CA8, 5), (testsupport::Bytes{0xE8, 0x53, 0x5E, 0x36, 0x00}));
    EXPECT_EQ(read(0x00582DD4, 2), (testsupport::Bytes{0x7E, 0x03}));
    EXPECT_EQ(read(0x00582D0D, 3), (testsupport::Bytes{0x0F, 0xAF, 0xC0}));
    // Seven bytes into the block written at 0x00582D0D, where the coefficient replaces the block's
    // own value.
    EXPECT_EQ(read32(0x00582D14), 60u);
    EXPECT_EQ(read(0x00582CD3, 1), testsupport::Bytes{0x73});
    // Row 15 is the last of the sixteen, so a loop that stops early is noticed.
    EXPECT_EQ(read(0x0084AA31 + 48 * 15, 10), (testsupport::Bytes{1, 0, 0, 0, 1, 1, 1, 1, 1, 1}));

    // The driver's groups: merit, appointment.
    EXPECT_EQ(read(0x008A82D4, 12), testsupport::Bytes(12, 0));
    EXPECT_EQ(read(0x004A7134, 7), (testsupport::Bytes{0x8B, 0xAC, 0x24, 0x84, 0x04, 0x00, 0x00}));
    EXPECT_EQ(read(0x008A9E20, 4), (testsupport::Bytes{0x8B, 0x44, 0x24, 0x0C}));
    EXPECT_EQ(read32(0x008A9E26), 100u);
    EXPECT_EQ(read(0x004A6D62, 5), (testsupport::Bytes{0xE9, 0xB9, 0x30, 0x40, 0x00}));
    EXPECT_EQ(read(0x0048A7BC, 2), (testsupport::Bytes{0x60, 0xEA}));  // 60000
    EXPECT_EQ(read32(0x005B3C05), 4000u);
    EXPECT_EQ(read(0x005FB097, 9), (testsupport::Bytes{0x0F, 0xB6, 0xDB, 0x0F, 0xB6, 0xC8, 0x01, 0xD9, 0x90}));
}

// The loyalty block A and the treasure ability sum from block files reach the
// stand-in game with the bytes that lead into them.
TEST_F(GeneralPageEndToEnd, BlocksFromFilesReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    // A .bin file holds the raw bytes, while the .txt file below holds them as hex text, so both
    // formats are covered.
    writeFile("blocks/0058E75C-A.bin", std::string(75, '\x90'));
    std::string sum(56, '\x90');
    // A value other than the fill and other than the final 0x00, so the check below can tell that
    // the apply changed this byte.
    sum[12] = '\x14';
    writeFile("blocks/008EA338.txt", common::BytesToHexText(testsupport::Bytes(sum.begin(), sum.end())));
    form->CkBxTreasureAbility.setChecked(true);
    testsupport::StandInGame game;

    applyToStandInGame(game);

    testsupport::Bytes loyalty(75, 0x90);
    // These two bytes are set by the apply; the other 73 must arrive just as the file has them.
    loyalty[26] = loyalty[61] = 5;
    EXPECT_EQ(game.read(0x0058E75C, 75), loyalty);
    // The byte right before the block, which starts at 0x0058E75C.
    EXPECT_EQ(game.read(0x0058E75B, 1), testsupport::Bytes{2});
    // 67 is 100 less the 33 that EdLoyaltyDownProb starts with.
    EXPECT_EQ(game.read(0x0058E712, 3), (testsupport::Bytes{67, 0xE8, 0xB8}));
    EXPECT_EQ(game.read(0x0058E726, 1), testsupport::Bytes{0});
    testsupport::Bytes expectedSum(sum.begin(), sum.end());
    expectedSum[12] = 0x00;  // the ability option on
    EXPECT_EQ(game.read(0x008EA338, 56), expectedSum);
    EXPECT_EQ(game.read(0x0063C24C, 1), testsupport::Bytes{5});
    EXPECT_EQ(game.read(0x0063C275, 5), (testsupport::Bytes{0xE9, 0xBE, 0xE0, 0x2A, 0x00}));
    EXPECT_EQ(game.read(0x004BFE41, 10),
              (testsupport::Bytes{0x83, 0xEA, 0x0A, 0x8B, 0xCE, 0xE8, 0x15, 0xA5, 0x42, 0x00}));
}

}  // namespace
