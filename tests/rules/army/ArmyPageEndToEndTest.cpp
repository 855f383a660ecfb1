// The army page in a whole apply: the driver goes on after a bad field, every
// hook follows its block, and the form defaults reach the stand-in game.
#include "tests/rules/army/ArmyPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/StandInGame.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

class ArmyPageInTheApply : public testsupport::ArmyPage {};

TEST_F(ArmyPageInTheApply, BadFieldEndsOnlyThePage)
{
    useFakeProcesses();
    form->CkBxCommandLimit.setChecked(true);
    // 121 is the first value past the accepted range 0 to 120; checkEveryArmyBox() uses 120, the
    // upper end itself.
    form->EdCommandLimit.setText("121");
    form->BtnApplyClick();
    // ASSERT rather than EXPECT, because the next check indexes messages[0].
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(
        ui.messages[0].starts_with("请正确填写战力上限【0～120】!\n因此“部队”页没有写完，以下规则这次都没有写入："
                                   "“战力上限”、"))
        << ui.messages[0];
    EXPECT_FALSE(form->ProgBar.visible()) << "the apply ran to its end";
    EXPECT_EQ(form->ProgBar.position(), 100);
    // These bytes are a near jump: 0x004CC848 + 5 + 0x00445AC3 = 0x00912310, the command reader.
    // ExpectedArmyPage() places it near the end of the page, so a page that stops early must not
    // contain it.
    EXPECT_NE(memory->peek(0x004CC848, 5), (testsupport::Bytes{0xE9, 0xC3, 0x5A, 0x44, 0x00}))
        << "no way into the command routines without their limit";
    EXPECT_EQ(memory->peek(0x007E8884, 4), (testsupport::Bytes{0, 0, 0, 0})) << "the rest of the page is not";
}

TEST_F(ArmyPageInTheApply, EveryHookOfTheApplyFollowsItsBlock)
{
    useFakeProcesses();
    // The defaults pass has to come first: the second pass switches boxes on and nothing switches
    // them off again.
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        if (everything) {
            checkEverything();
            checkEveryArmyBox();
        }
        // Both passes share one memory, so the log is emptied to let the order checks see only the
        // coming apply.
        memory->clearLog();
        form->BtnApplyClick();
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        auto check = testsupport::SystemWriteOrderCheck();
        // The status entry at 0x00912B18 goes back into the supply-search test
        // and is reached only from that test's hook, written only with it.
        if (!blocks::rules::find("ArmySupplySearch")) {
            EXPECT_EQ(memory->peek(0x00911F2D, 6), testsupport::Bytes(6, 0)) << "its hook is not written";
        }
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
        // The command routines before the reader that calls them and the
        // pointer to the command getter; the reader's hook at the end of the
        // page, once the limit is in the routines.
        std::vector<std::uint32_t> order;
        for (const auto &w : memory->log())
            if (w.address == 0x00911B30 || w.address == 0x00912310 || w.address == 0x004CC848 ||
                w.address == 0x0079CC80)
                order.push_back(w.address);
        // Comparing the whole vector also fixes the count: a second write starting at one of the
        // four addresses fails, as does a missing one.
        EXPECT_EQ(order, (std::vector<std::uint32_t>{0x00911B30, 0x00912310, 0x0079CC80, 0x004CC848}));
    }
}

TEST_F(ArmyPageInTheApply, FormDefaultsReachTheStandInGame)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    // The form outlives the local view, so the pointer is dropped before the view is destroyed.
    form->Processes = nullptr;

    auto memory = game.openMemory();
    auto read = [&](std::uint32_t address, std::size_t n) {
        testsupport::Bytes b(n);
        EXPECT_TRUE(memory->read(address, b.data(), n)) << std::hex << address;
        return b;
    };
    // The page's writes as they end up (later writes fill the operands of
    // earlier code bytes).
    std::map<std::uint32_t, std::uint8_t> image;
    // The loop keeps the temporary Writes alive because list is a data member of it; a function
    // returning a reference would not extend its life in the same way. As an example of
    // overlapping writes, the command routines start at 0x00911B30 and the limit, 100 by default,
    // later replaces the byte at 0x00911B3F, so the map ends with 0x64 there.
    for (const auto &w : testsupport::ExpectedArmyPage(testsupport::ArmyState{}).list)
        for (std::size_t i = 0; i < w.bytes.size(); ++i)
            image[w.address + std::uint32_t(i)] = w.bytes[i];
    for (auto [address, byte] : image)
        EXPECT_EQ(read(address, 1), testsupport::Bytes{byte}) << std::hex << address;
    // Written out here independently of ExpectedArmyPage(): 10 27 00 00 is 10000, the default
    // amLimit, and A0 86 01 00 is 100000, the default tmLimit, both little-endian.
    EXPECT_EQ(read(0x004957F5, 14),
              (testsupport::Bytes{0x7C, 0x06, 0x05, 0x10, 0x27, 0x00, 0x00, 0xC3, 0x25, 0xA0, 0x86, 0x01, 0x00, 0xC3}))
        << "the money-limit tail with its two operands";
}

TEST_F(ArmyPageInTheApply, StatusRowsReachTheStandInGame)
{
    form->LstVwStatus.setChecked(6, true);  // 中毒: soldiers -2 each turn
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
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
    using testsupport::Bytes;
    EXPECT_EQ(read(0x009128A8, 24), (Bytes{0xB4, 0xB6, 0xB3, 0x71, 0,    0,    0,    0,    0xB2, 0x56, 0xB6, 0xC3,
                                           0,    0,    0,    0,    0xB0, 0xB0, 0xB3, 0xF8, 0,    0,    0,    0}));
    // List row 6 lands in name slot 7, as slots are 8 bytes wide and rows start at slot 1.
    EXPECT_EQ(read(0x009128A8 + 7 * 8, 8), (Bytes{0xA4, 0xA4, 0xAC, 0x72, 0, 0, 0, 0}));
    EXPECT_EQ(read(0x009128E8 + 4, 4), (Bytes{0xF9, 0x0F, 0x00, 0x00}));
    // The same slot 7 in a table of 4-byte entries; 0xFE is -2 as a signed byte.
    EXPECT_EQ(read(0x00912908 + 7 * 4, 4), (Bytes{0xFE, 0x00, 0x00, 0x00}));
    EXPECT_EQ(read(0x00912928, 8), (Bytes{0x00, 0x1F, 0x20, 0x00, 0x00, 0x00, 0x00, 0x05}));
    EXPECT_EQ(read(0x008E82AC + 4, 4), (Bytes{0, 0, 0, 0})) << "without the ability routine its float table stays out";
    EXPECT_EQ(read(0x0048F306, 1), Bytes{0x07});
    // A jump to 0x004AEC3A + 0x004640C6 = 0x00912D00, the start of the cave compared below.
    EXPECT_EQ(read(0x004AEC35, 5), (Bytes{0xE9, 0xC6, 0x40, 0x46, 0x00}));
    const blocks::Block *cave = blocks::rules::find("StatusNameCave");
    EXPECT_EQ(read(0x00912D00, 56), Bytes(cave->bytes.begin(), cave->bytes.end()));
    const blocks::Block *perTurn = blocks::rules::find("StatusPerTurn");
    EXPECT_EQ(read(0x00912B68, 408), Bytes(perTurn->bytes.begin(), perTurn->bytes.end()));
    // Jumps to 0x00599BA3 + 0x0037903D = 0x00912BE0, which is 120 bytes into the per-turn block at
    // 0x00912B68, not its start.
    EXPECT_EQ(read(0x00599B9E, 5), (Bytes{0xE9, 0x3D, 0x90, 0x37, 0x00}));
}

// A status name, an army label and a level name that the game gets other
// than typed, in a whole apply into the stand-in game, in both editions:
// each is said with what goes in, and that is what the game holds.
TEST_F(ArmyPageInTheApply, TextsTheGameGetsOtherThanTypedAreSaidAsTheyReachTheStandInGame)
{
    using testsupport::Bytes;
    const struct {
        bool converted;
        Bytes status, label, level;
        std::vector<std::string> told;
    } cases[] = {
        {true,
         {0xA1, 0x40, 0xC0, 0x71},
         {0xB6, 0x57, 0xAF, 0xC5},
         {0xA1, 0x40, 0x00},
         {"第 05 级适性名称“丂级”超过2个字节（1个汉字），其中的“丂”在游戏所用的Big5编码中没有，游戏中只写入“　”。",
          "战力标签“超级战力”超过4个字节（2个汉字），游戏中只写入“超级”。",
          "状态名“丂默”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　默”。"}},
        {false,
         {0x81, 0x40, 0xC4, 0xAC},
         {0xB3, 0xAC, 0xBC, 0xB6},
         {0x81, 0x40, 0x00},
         {"第 05 级适性名称“丂级”超过2个字节（1个汉字），游戏中只写入“丂”。",
          "战力标签“超级战力”超过4个字节（2个汉字），游戏中只写入“超级”。"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.converted ? "Big5" : "GBK");
        (c.converted ? form->SpBtnSChn : form->SpBtnTChn).setDown(true);
        form->LstVwStatus.setChecked(4, true);
        form->LstVwStatus.mutableItem(4).Caption = "丂默";
        form->CkBxCommandText.setChecked(true);
        form->EdCommandText.setText("超级战力");
        std::vector<std::string> names = form->CbBxLvLimit.items();
        names[5] = "丂级";
        form->CbBxLvLimit.setItems(names);
        ui.messages.clear();
        testsupport::StandInGame game;
        testsupport::OnlyProcesses view{game.pid()};
        form->Processes = &view;
        form->BtnApplyClick();
        form->Processes = nullptr;
        std::vector<std::string> told = ui.messages;
        // Sorted on both sides: the order of the messages is left open, but their number and
        // wording are not.
        std::sort(told.begin(), told.end());
        std::vector<std::string> expected = c.told;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(told, expected);
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();

        auto memory = game.openMemory();
        auto read = [&](std::uint32_t address, std::size_t n) {
            Bytes b(n);
            EXPECT_TRUE(memory->read(address, b.data(), n)) << std::hex << address;
            return b;
        };
        EXPECT_EQ(read(0x009128A8 + 5 * 8, 4), c.status);
        // The label has four bytes before the terminating zero that the text block puts at
        // 0x00912170, hence the cut to two characters.
        EXPECT_EQ(read(0x0091216C, 4), c.label);
        // Level names take 3 bytes each, one two-byte character and a zero, so names[5] starts at
        // offset 5 * 3 = 15.
        EXPECT_EQ(read(0x008E81D8 + 15, 3), c.level);
    }
}

}  // namespace
