// The tactics page applied to the stand-in game by the apply command, with
// some boxes on, and found in the stand-in's memory.
#include "tests/rules/tactics/TacticsPageFixture.h"

#include "blocks/rules.h"
#include "tests/support/StandInGame.h"

#include <cstring>

namespace {

// Each test sets controls on the form, runs the apply command against its own StandInGame and
// compares bytes at fixed addresses. Options left off matter too, since several checks expect the
// bytes that an unticked box stands for.
class TacticsPageEndToEnd : public testsupport::AppFixture {};

TEST_F(TacticsPageEndToEnd, SettingsReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;

    form->CkBxAtkBHits.setChecked(true);
    form->VLEAtkBHits.setValue(13, "42");  // tactic 12
    form->CkBxAtkBurstPlus2.setChecked(true);
    form->EdAtkBurstPlus2Threshold.setText("200");
    form->CkBxBurstDamage.setChecked(true);
    form->EdBurstDamage2Army.setText("50");
    form->CkBxHardDec.setChecked(true);
    form->EdHardDec.setText("40");
    // The counter table's own box stays off. The cell must still reach the table in memory, while
    // the hook at 0x005B0123 keeps its off form.
    form->GridArmyVsArmy.setCell(2, 1, "1.5");
    form->CkBxCaptureBase.setChecked(true);
    form->EdCaptureBase.setText("-3");

    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    // Compares a whole block at the address and length in its registry entry, so the name has to
    // be one that blocks::rules::find knows.
    auto blockAt = [&](const char *name) {
        const blocks::Block *b = blocks::rules::find(name);
        return read(b->address, b->size());
    };

    // Rows count from 1 and tactics from 0, so row 13 is byte 12 of the rate table at 0x008E8000.
    EXPECT_EQ(read(0x008E800C, 1), testsupport::Bytes{42});
    EXPECT_EQ(blockAt("TacticsRateAptitude"), testsupport::RateAptitudeBlock(1, 5));
    // The displacement counts from the end of these four bytes: 0x005AF8E4 + 0x1F6 = 0x005AFADA,
    // just past the seven bytes checked next. With the option on it would lead to 0x008EA000
    // instead.
    EXPECT_EQ(read(0x005AF8E0, 4), (testsupport::Bytes{0xF6, 0x01, 0x00, 0x00}));
    // A register move, then a jump to the attribute block: 0x005AFADA + 0x33A536 = 0x008EA010.
    EXPECT_EQ(read(0x005AFAD3, 7), (testsupport::Bytes{0x8B, 0xC3, 0xE9, 0x36, 0xA5, 0x33, 0x00}));
    EXPECT_EQ(read(0x005AFB28, 1), testsupport::Bytes{0xD3});
    EXPECT_EQ(read(0x005AE814 + 9, 1), testsupport::Bytes{200});
    // The first jump has displacement 0 and simply continues at the next instruction. The call
    // behind it goes to the morale block: 0x005AE8BF + 0x33C589 = 0x008EAE48.
    EXPECT_EQ(read(0x005AE8B5, 10), (testsupport::Bytes{0xE9, 0, 0, 0, 0, 0xE8, 0x89, 0xC5, 0x33, 0x00}));
    // The field holds an increase and memory holds the full percentage: 100 + 50 = 150. The
    // building value next to it was not edited, so the default 15 gives 115.
    EXPECT_EQ(read(0x008EA191, 4), (testsupport::Bytes{150, 0, 0, 0}));
    EXPECT_EQ(read(0x008EA1BD, 4), (testsupport::Bytes{115, 0, 0, 0}));
    // A multiply by an immediate of 60, the share that remains after the 40 percent reduction: 100
    // - 40.
    EXPECT_EQ(read(0x005B1118, 3), (testsupport::Bytes{0x6B, 0xC0, 60}));
    float factor = 0;
    // Column 2 of row 1 is entry 1 of the row-by-row table, 0x008E80D0 + 4 * 1. The value 1.5 has
    // an exact binary form, so plain equality is enough.
    auto f = read(0x008E80D4, 4);
    std::memcpy(&factor, f.data(), 4);
    EXPECT_EQ(factor, 1.5f);
    EXPECT_EQ(read(0x005B0123, 6), (testsupport::Bytes{0x0F, 0x87, 0xE6, 0xFE, 0xFF, 0xFF}));
    // The middle byte is -3 as a signed byte: 256 - 3 = 0xFD.
    EXPECT_EQ(read(0x004B188C, 3), (testsupport::Bytes{0xC0, 0xFD, 0xEB}));
    EXPECT_EQ(read(0x005B0E04, 1), testsupport::Bytes{0x7F});
}

// The new damage formula with its three entries from block files: its
// blocks with their values, the hooks and the redirected calls in the game.
TEST_F(TacticsPageEndToEnd, NewDamageFormulaFromBlockFilesReachesTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    // The .bin file is raw bytes and the .txt file is hex text. Each file's name is the address
    // its routine is placed at.
    writeFile("blocks/00911A68.bin", "\xC3");
    writeFile("blocks/00911AB8.txt", "C3");
    writeFile("blocks/00911AF0.bin", std::string(64, '\x90'));
    testsupport::StandInGame game;
    form->CkBxNewDamageRule.setChecked(true);
    form->EdGlobalDamageFloor.setText("60");
    form->VLEBattleFrontWidth.setValue(12, "1234");  // terrain 11

    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    const blocks::Block *distance = blocks::rules::find("FormulaDistance");
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(distance, nullptr);
    // The unmodified block is the right expectation only because the ranged reduction keeps its
    // default of 20. Another value would change bytes inside this block.
    EXPECT_EQ(read(distance->address, distance->size()), testsupport::Bytes(distance->bytes.begin(), distance->bytes.end()));
    EXPECT_EQ(read(0x0091189C, 1), testsupport::Bytes{60});
    // Each terrain has a two-byte little-endian entry, so 1234 = 0x04D2 is stored as D2 04.
    EXPECT_EQ(read(0x00911A24 + 2 * 11, 2), (testsupport::Bytes{0xD2, 0x04}));
    testsupport::Bytes entry{0xC3};
    // The one-byte routine is padded with 0xCC up to the next entry: 0x00911A68 + 80 = 0x00911AB8.
    entry.resize(80, 0xCC);
    EXPECT_EQ(read(0x00911A68, 80), entry);
    EXPECT_EQ(read(0x00911AF0, 64), testsupport::Bytes(64, 0x90));
    // Jump to the first entry: 0x005AFFC7 + 0x361AA1 = 0x00911A68.
    EXPECT_EQ(read(0x005AFFC2, 5), (testsupport::Bytes{0xE9, 0xA1, 0x1A, 0x36, 0x00}));
    // Two stack loads, then a jump to the third entry: 0x005B0FA9 + 0x360B47 = 0x00911AF0.
    EXPECT_EQ(read(0x005B0F9C, 13),
              (testsupport::Bytes{0x8B, 0x44, 0x24, 0x30, 0x8B, 0x54, 0x24, 0x2C, 0xE9, 0x47, 0x0B, 0x36, 0x00}));
    // Only the call's displacement is replaced. It now leads to the FormulaDamage block:
    // 0x005B0FB7 + 0x3608C1 = 0x00911878.
    EXPECT_EQ(read(0x005B0FB3, 4), (testsupport::Bytes{0xC1, 0x08, 0x36, 0x00}));
}

}  // namespace

namespace {

// The unit-type effects and the navy rules through the apply command.
TEST_F(TacticsPageEndToEnd, UnitTypeEffectsAndNavyReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;

    form->CkBxQLevel2Chaos.setChecked(true);
    form->CbBxQLevel2Status.setItemIndex(1);
    form->CkBxQBvsJD.setChecked(true);
    form->EdQBvsJD.setText("60");
    form->CkBxSpecialPKBase.setChecked(true);
    form->EdSpecialPKBase.setText("12");
    form->CkBxTSvsJD.setChecked(true);
    form->EdTSvsJD.setText("200");
    form->CkBxForestNoAtk.setChecked(true);
    form->RdBtnForestNoAtkAll.setChecked(true);
    // CkBxNoBoatInSea on the next line is one of the boxes that this one enables.
    form->CkBxNavyFree.setChecked(true);
    form->CkBxNoBoatInSea.setChecked(true);
    form->CkBxSpecAreaAllowed.setChecked(true);
    form->CkBxHorseCharge.setChecked(true);
    form->EdHorseCharge.setText("20");
    form->CbBxHorseChargeTech.setItemIndex(2);
    form->CkBxHorseReaction.setChecked(true);

    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    EXPECT_EQ(read(0x00593DB7, 1), testsupport::Bytes{2});
    EXPECT_EQ(read(0x008EA82D, 1), testsupport::Bytes{60});
    // The jump leads to 0x005B058B + 0x33A295 = 0x008EA820, so the 60 checked above sits 13 bytes
    // into that routine.
    EXPECT_EQ(read(0x005B0583, 8), (testsupport::Bytes{0x89, 0x45, 0x10, 0xE9, 0x95, 0xA2, 0x33, 0x00}));
    EXPECT_EQ(read(0x0058A5A4, 4), (testsupport::Bytes{12, 0, 0, 0}));
    // 2.0f in little-endian order, which is 200 percent as a factor.
    EXPECT_EQ(read(0x008E8298, 4), (testsupport::Bytes{0x00, 0x00, 0x00, 0x40}));
    EXPECT_EQ(read(0x005A4BFD, 2), (testsupport::Bytes{0xEB, 0x00}));
    EXPECT_EQ(read(0x00595EC5, 1), testsupport::Bytes{0x66});
    // Two compares whose jumps share the target 0x00417492, so only the values 6 to 8 fall
    // through.
    EXPECT_EQ(read(0x0041747E, 10), (testsupport::Bytes{0x83, 0xF8, 0x06, 0x7C, 0x0F, 0x83, 0xF8, 0x08, 0x7F, 0x0A}));
    EXPECT_EQ(read(0x008A5E30, 4), (testsupport::Bytes{1, 0, 0, 0}));
    EXPECT_EQ(read(0x0727EFAC, 1), testsupport::Bytes{0xFF});
    EXPECT_EQ(read(0x09549958, 1), testsupport::Bytes{0xFF});
    // Saves a register and jumps to the target-mode block, 0x00483D75 + 0x46688B = 0x008EA600. The
    // final 0x58 is the matching pop.
    EXPECT_EQ(read(0x00483D6F, 7), (testsupport::Bytes{0x50, 0xE9, 0x8B, 0x68, 0x46, 0x00, 0x58}));
    auto targetMode = blocks::rules::find("NavyTargetMode");
    EXPECT_EQ(read(0x008EA600, 40), testsupport::Bytes(targetMode->bytes.begin(), targetMode->bytes.end()));
    // The charge bonus (tech 13) and the act-again effect without a tech.
    auto charge = blocks::rules::find("CavalryCharge");
    testsupport::Bytes chargeBlock(charge->bytes.begin(), charge->bytes.end());
    // Byte 39 holds the tech number. Combo item 2 stands for tech 13, so the item index itself
    // must not land here.
    chargeBlock[39] = 13;
    EXPECT_EQ(read(0x008EA4E8, 120), chargeBlock);
    // 0.2f in little-endian order, from the 20 percent entered.
    EXPECT_EQ(read(0x008E81D0, 4), (testsupport::Bytes{0xCD, 0xCC, 0x4C, 0x3E}));
    // Jump to the charge block checked above: 0x005B022B + 0x33A2BD = 0x008EA4E8.
    EXPECT_EQ(read(0x005B0226, 5), (testsupport::Bytes{0xE9, 0xBD, 0xA2, 0x33, 0x00}));
    EXPECT_EQ(read(0x008EAC32, 1), testsupport::Bytes{0x75});
    EXPECT_EQ(read(0x008EAC40, 1), testsupport::Bytes{0x00});
    EXPECT_EQ(read(0x005ADA79, 8), (testsupport::Bytes{0x83, 0xC4, 0x08, 0xE8, 0x3F, 0xD1, 0x33, 0x00}));
    EXPECT_EQ(read(0x005AD9D3, 5), (testsupport::Bytes{0xE9, 0x90, 0xD3, 0x33, 0x00}));
}

}  // namespace
