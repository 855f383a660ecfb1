// The stratagem page applied to the stand-in game by the apply command, with
// some boxes on, and found in the stand-in's memory.
#include "tests/rules/stratagem/StratagemPageFixture.h"

#include "app/MainUnit.h"
#include "tests/support/StandInGame.h"

namespace {

class StratagemPageEndToEnd : public testsupport::AppFixture {};

// Boxes left off still cause writes, so the expected bytes mix set values with defaults: the clamp
// block holds 7 from the edit and 99 from the unticked upper limit.
TEST_F(StratagemPageEndToEnd, SettingsReachTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    // The form keeps only a pointer to this local view, so it is set back to null below before the
    // view goes out of scope.
    form->Processes = &view;

    form->CkBxStraHitsLL.setChecked(true);
    form->EdStraHitsLL.setText("7");
    form->CkBxStraRange.setChecked(true);
    form->VLEStraRange.setValue(9, "5");
    form->CkBxCalmStatus.setChecked(true);
    form->CkBxStraFBArea.setChecked(true);
    form->CkLstStraFBArea.setChecked(0, true);
    form->CkBxFireTrapDamage.setChecked(true);
    form->VLEFDA.setValue(7, "1001");
    form->CkBxThunderDamage.setChecked(true);
    form->EdThunderDamageB.setText("901");
    form->CkBxFireDamageReduce1.setChecked(true);
    form->EdFireDamageReduce1.setText("700");

    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    form->Processes = nullptr;

    auto memory = game.openMemory();
    auto read = [&](std::uint32_t address, std::size_t n) {
        testsupport::Bytes b(n);
        EXPECT_TRUE(memory->read(address, b.data(), n)) << std::hex << address;
        return b;
    };
    EXPECT_EQ(read(0x008EA060, 40), testsupport::RateClampBlock(7, 99));
    EXPECT_EQ(read(0x005A3F70, 1), testsupport::Bytes{5});
    // List item i stands for bit i + 1, so the form's default of items 0 to 4 gives 0x3E.
    EXPECT_EQ(read(0x0090DAAD, 4), (testsupport::Bytes{0x3E, 0, 0, 0}));
    // Here item i is bit i: item 0, ticked above, joins the default item 5, giving 0x01 + 0x20 =
    // 0x21.
    EXPECT_EQ(read(0x008E80B0, 4), (testsupport::Bytes{0x21, 0, 0, 0}));
    // Row 7 is the seventh word of its table, at 0x008E8070 + 12. 1001 is 0x03E9, low byte first,
    // and the next check finds its half, 500, in the table 16 bytes on.
    EXPECT_EQ(read(0x008E807C, 2), (testsupport::Bytes{0xE9, 0x03}));
    EXPECT_EQ(read(0x008E808C, 2), (testsupport::Bytes{0xF4, 0x01}));
    EXPECT_EQ(read(0x005B1828, 4), (testsupport::Bytes{0x88, 0xA0, 0x8E, 0x00}));
    EXPECT_EQ(read(0x005B13AC, 4), (testsupport::Bytes{0x85, 0x03, 0, 0}));
    // Half of 901, rounded down: 450 is 0x01C2.
    EXPECT_EQ(read(0x005B139B, 4), (testsupport::Bytes{0xC2, 0x01, 0, 0}));
    // The strength rule open in both caves, the ability rule still skipped;
    // the jumps into the caves and the spread's call of the ring list.
    EXPECT_EQ(read(0x008EA0B3, 4), (testsupport::Bytes{0xBC, 0x02, 0, 0}));
    // This byte is the distance of a short jump. Zero falls through into the call of the rule; 8
    // skips the push, mov and call.
    EXPECT_EQ(read(0x008EA117, 1), testsupport::Bytes{0x00});
    EXPECT_EQ(read(0x008EA147, 1), testsupport::Bytes{0x00});
    EXPECT_EQ(read(0x008EA121, 1), testsupport::Bytes{0x08});
    EXPECT_EQ(read(0x005B125D, 5), (testsupport::Bytes{0xE9, 0xA6, 0x8E, 0x33, 0x00}));
    EXPECT_EQ(read(0x005B167C, 5), (testsupport::Bytes{0xE9, 0xB7, 0x8A, 0x33, 0x00}));
    EXPECT_EQ(read(0x00597C81, 5), (testsupport::Bytes{0xE8, 0xD2, 0x0D, 0x35, 0x00}));
    EXPECT_EQ(read(0x008E8A58, 2), (testsupport::Bytes{0x55, 0x53})) << "the ring list it calls";
}

}  // namespace
