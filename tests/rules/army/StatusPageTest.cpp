// The troop-status list, its editor dialog and the status applier: the exact
// writes of the form's rows, the coefficients it leaves to the army page's
// float table, the checks of a row and where writing stops, the hooks into
// the effect tests by where they land and what the game runs through them,
// the dialog's mask, description and per-turn changes, the double-click edit
// and the change handler that copies the names to the status choices.
#include "tests/rules/army/ArmyPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/army/StatusForm.h"
#include "tests/support/X86Emulator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <utility>
#include <vector>

using testsupport::Bytes;
using testsupport::FirstDifference;
using testsupport::Writes;

namespace {

// The row values the applier writes for one status (the coefficients go
// into the army page's float table, StatusFactors).
struct StatusRow {
    Bytes name = {0, 0, 0, 0};
    float attack = 1.0f, defence = 1.0f;
    std::uint32_t mask = 0;
    Bytes changes = {0, 0, 0, 0};
    std::uint8_t animation = 0;
};

const Bytes kDataBlock = [] {
    Bytes b = {0xB4, 0xB6, 0xB3, 0x71, 0, 0, 0, 0, 0xB2, 0x56, 0xB6, 0xC3, 0, 0, 0, 0,
               0xB0, 0xB0, 0xB3, 0xF8, 0, 0, 0, 0, 0xB8, 0x54, 0xC0, 0x44, 0, 0, 0, 0,
               0xA8, 0x49, 0xC0, 0x71, 0, 0, 0, 0, 0xBF, 0x45, 0xAB, 0xE3, 0, 0, 0, 0,
               0xAF, 0x7D, 0xA5, 0xD2, 0, 0, 0, 0, 0xA4, 0xA4, 0xAC, 0x72, 0, 0, 0, 0};
    const Bytes masks = {0x00, 0x00, 0, 0, 0xF9, 0x0F, 0, 0, 0x7B, 0x0D, 0, 0, 0x80, 0x00, 0, 0,
                         0x78, 0x08, 0, 0, 0x85, 0x0D, 0, 0, 0x00, 0x00, 0, 0, 0x00, 0x08, 0, 0};
    const Bytes changes = {0, 0,    0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0,    0xFB, 0, 0,
                           0, 0xFB, 0, 0, 0, 0x05, 0, 0, 0, 0, 0, 0, 0xFE, 0,    0, 0};
    const Bytes animations = {0x00, 0x1F, 0x20, 0x6D, 0x68, 0x69, 0x18, 0x05,
                              0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    b.insert(b.end(), masks.begin(), masks.end());
    b.insert(b.end(), changes.begin(), changes.end());
    b.insert(b.end(), animations.begin(), animations.end());
    return b;
}();

void Row(Writes &w, int s, const StatusRow &row)
{
    const auto at = static_cast<std::uint32_t>(s);
    w.bytes(0x009128A8 + at * 8, row.name);
    w.u32(0x009128E8 + at * 4, row.mask);
    w.bytes(0x00912908 + at * 4, row.changes);
    w.u8(0x00912928 + at, row.animation);
}

// Where the game's code enters the effect tests, in the order the applier
// writes the hooks, and the entry of the block each lands on (the site at
// 0x00911F2D lies in the army page's supply-search test).
const struct {
    std::uint32_t site;
    const char *entry;
} kEffectHooks[] = {
    {0x0057287D, "StatusEntry14"}, {0x005A4D37, "StatusEntry15"}, {0x005AD9A8, "StatusEntry16"},
    {0x00584C4E, "StatusEntry17"}, {0x005A6651, "StatusEntry18"}, {0x00586C75, "StatusEntry19"},
    {0x005A39E2, "StatusEntry20"}, {0x005A325B, "StatusEntry21"}, {0x005A4426, "StatusEntry22"},
    {0x005871D5, "StatusEntry23"}, {0x005A3B3B, "StatusEntry24"}, {0x005A31C6, "StatusEntry25"},
    {0x00578BED, "StatusEntry26"}, {0x005A8372, "StatusEntry26"}, {0x005A3A3B, "StatusEntry28"},
    {0x005A3A4C, "StatusEntry29"}, {0x0057C120, "StatusEntry30"}, {0x0056E17F, "StatusEntry31"},
    {0x00911F2D, "StatusEntry32"}, {0x005A39C7, "StatusEntry33"}, {0x005A39BE, "StatusEntry34"},
};

// The log without the hooks into the effect tests. They stand together right
// after the block's last piece, at the sites of kEffectHooks in their order
// (the one at 0x00911F2D only when the supply-search test was written); what
// they do: StatusEffectTests below.
std::vector<testsupport::WriteRecord> WithoutEffectHooks(std::vector<testsupport::WriteRecord> log,
                                                         bool supplySearch = false)
{
    std::vector<std::uint32_t> sites;
    for (const auto &hook : kEffectHooks)
        if (supplySearch || hook.site != 0x00911F2D)
            sites.push_back(hook.site);
    // Right after the block's last piece (past the log's end when it is not there).
    const auto at = static_cast<std::size_t>(std::ranges::find(log, 0x00912AA0u, &testsupport::WriteRecord::address) -
                                             log.begin() + 1);
    std::vector<std::uint32_t> written;
    for (std::size_t k = at; k < log.size() && written.size() < sites.size(); ++k)
        written.push_back(log[k].address);
    EXPECT_EQ(written, sites) << "the hooks right after the block";
    if (written == sites)
        log.erase(log.begin() + static_cast<long>(at), log.begin() + static_cast<long>(at + sites.size()));
    return log;
}

// The game patches that make the game read the tables, the effect tests
// (their hooks left out: WithoutEffectHooks), and the per-turn block with
// the jump into it.
void Patches(Writes &w)
{
    for (std::uint32_t a : {0x00496612u, 0x005647B7u, 0x00568E55u, 0x00568EAAu, 0x0048F306u, 0x004AEAA8u})
        w.u8(a, 0x07);
    w.bytes(0x0048F309, {0x8D, 0x04, 0xC5, 0xA8, 0x28, 0x91, 0x00});
    w.bytes(0x00644646, {0x85, 0xC0, 0x7E, 0x2E, 0x83, 0xF8, 0x07, 0x7F, 0x29, 0x55, 0x8B, 0xE8,
                         0x8B, 0xCF, 0x8B, 0x17, 0x6A, 0x01, 0xFF, 0x52, 0x4C, 0x8D, 0x04, 0xED,
                         0xA8, 0x28, 0x91, 0x00, 0x5D, 0xEB, 0x05, 0xE9, 0x00, 0x00, 0x00, 0x00});
    w.bytes(0x00565ACE, {0x83, 0xF8, 0x07, 0x77, 0x0D, 0x0F, 0xB6, 0x98, 0x28, 0x29, 0x91, 0x00, 0x85, 0xDB,
                         0x74, 0x02, 0xEB, 0x16, 0x8B, 0xCE, 0xE8, 0x19, 0xD3, 0xFF, 0xFF, 0x85, 0xC0, 0x0F,
                         0x84, 0x8C, 0x00, 0x00, 0x00, 0xBB, 0x49, 0x00, 0x00, 0x00, 0x31, 0xC0});
    w.bytes(0x004AEAEC, {0x83, 0xF8, 0x06, 0x77, 0x13, 0xB9, 0x27, 0x00, 0x00, 0x00, 0x01, 0xC1, 0x56, 0x51,
                         0xB9, 0xD8, 0x59, 0x6A, 0x09, 0xE8, 0x7C, 0xAE, 0x0D, 0x00, 0x31, 0xDB, 0xEB, 0x68});
    const blocks::Block *nameCave = blocks::rules::find("StatusNameCave");
    w.bytes(0x00912D00, Bytes(nameCave->bytes.begin(), nameCave->bytes.end()));
    w.bytes(0x004AEC35, {0xE9, 0xC6, 0x40, 0x46, 0x00});
    w.bytes(0x004AEBEE, {0x83, 0xF8, 0x06, 0x77, 0x20, 0x57, 0x56, 0x68, 0xE1, 0x16, 0x00, 0x00});
    w.bytes(0x004AECA8, {0x83, 0xF8, 0x06, 0x0F, 0x87, 0x62, 0xFF, 0xFF, 0xFF, 0x56, 0x68, 0xE2, 0x16, 0x00, 0x00});
    w.bytes(0x004AECE6, {0x83, 0xF8, 0x06, 0x0F, 0x87, 0x53, 0xFF, 0xFF, 0xFF, 0x56, 0x68, 0xE3, 0x16, 0x00, 0x00});
    const blocks::Block *tests = blocks::rules::find("StatusEffectTests");
    w.bytes(0x00912938, Bytes(tests->bytes.begin(), tests->bytes.begin() + 180));
    w.bytes(0x009129EC, Bytes(tests->bytes.begin() + 180, tests->bytes.begin() + 360));
    w.bytes(0x00912AA0, Bytes(tests->bytes.begin() + 360, tests->bytes.end()));
    // (here the hooks into the effect tests: WithoutEffectHooks)
    // The per-turn block in its two pieces, then the jump into it.
    const blocks::Block *perTurn = blocks::rules::find("StatusPerTurn");
    w.bytes(0x00912B68, Bytes(perTurn->bytes.begin(), perTurn->bytes.begin() + 120));
    w.bytes(0x00912BE0, Bytes(perTurn->bytes.begin() + 120, perTurn->bytes.end()));
    w.bytes(0x00599B9E, {0xE9, 0x3D, 0x90, 0x37, 0x00});
}

// The form's rows: 混乱 and 伪报 checked (their names in Big5), the others unchecked.
// The rows' attack and defence factors, written again into the army page's
// float table after the patches.
void Factors(Writes &w, const std::vector<std::pair<float, float>> &factors)
{
    for (std::size_t s = 0; s < factors.size(); ++s) {
        const auto at = static_cast<std::uint32_t>(4 * s);
        w.u32(0x008E82B0 + at, std::bit_cast<std::uint32_t>(factors[s].first));
        w.u32(0x008E82D0 + at, std::bit_cast<std::uint32_t>(factors[s].second));
    }
}

// The factors of the form's rows.
const std::vector<std::pair<float, float>> kFormFactors = {{0.8f, 0.8f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f},
                                                           {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}};

Writes FormRows()
{
    Writes w;
    w.bytes(0x009128A8, kDataBlock);
    Row(w, 1, {{0xB2, 0x56, 0xB6, 0xC3}, 0.8f, 0.8f, 4089, {0, 0, 0, 0}, 0x1F});
    Row(w, 2, {{0xB0, 0xB0, 0xB3, 0xF8}, 1.0f, 1.0f, 3451, {0, 0, 0, 0}, 0x20});
    for (int s = 3; s <= 7; ++s)
        Row(w, s, {});
    return w;
}

class StatusPage : public testsupport::ArmyPage {
protected:
    void SetUp() override
    {
        ArmyPage::SetUp();
        attach();
    }
    // A fresh game, and the record of an apply whose army page wrote its
    // ability routine with its float table.
    void attach()
    {
        attachFake();
        form->Game().noteBlockWritten(0x008E82A8, 84);
    }
    // The coefficients of statuses 1, 2, ... that go into that float table.
    std::vector<std::pair<float, float>> factors() const { return rules::army::StatusFactors(*form); }
    forms::ListItem &row(int r) { return form->LstVwStatus.mutableItem(r); }
    void setCell(int r, std::size_t k, std::string text) { row(r).SubItems.at(k) = std::move(text); }
};

TEST_F(StatusPage, FormRowsWriteTheTablesThenThePatches)
{
    form->ApplyStatusPage();
    EXPECT_TRUE(ui.messages.empty());
    Writes expected = FormRows();
    Patches(expected);
    Factors(expected, kFormFactors);
    EXPECT_EQ(FirstDifference(WithoutEffectHooks(memory->log()), expected.list), "");
    // Unchecked rows write neutral values over the block: empty names, mask 0.
    EXPECT_EQ(memory->peek(0x009128A8 + 3 * 8, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(memory->peek(0x00912908 + 7 * 4, 4), (Bytes{0, 0, 0, 0}));
    // The coefficients went in with the army page's float table, before the
    // routine that reads them; the applier writes the same values there
    // again, after its patches.
    EXPECT_EQ(factors(), kFormFactors);
}

TEST_F(StatusPage, EveryRowCheckedWritesItsValues)
{
    for (int r = 0; r < 7; ++r)
        form->LstVwStatus.setChecked(r, true);
    setCell(6, 3, "15");
    setCell(5, 4, "-1");
    setCell(4, 5, "-100");
    setCell(4, 6, "100");
    setCell(3, 1, "0");
    setCell(3, 2, "500");
    form->ApplyStatusPage();
    EXPECT_TRUE(ui.messages.empty());
    const StatusRow rows[] = {
        {{0xB2, 0x56, 0xB6, 0xC3}, 0.8f, 0.8f, 4089, {0, 0, 0, 0}, 0x1F},
        {{0xB0, 0xB0, 0xB3, 0xF8}, 1.0f, 1.0f, 3451, {0, 0, 0, 0}, 0x20},
        {{0xB8, 0x54, 0xC0, 0x44}, 1.0f, 1.0f, 128, {0, 0, 0, 0}, 0x6D},   // 禁錮
        {{0xA8, 0x49, 0xC0, 0x71}, 0.0f, 5.0f, 2168, {0, 0, 0, 0}, 0x68},  // 沉默
        {{0xBF, 0x45, 0xAB, 0xE3}, 1.2f, 0.8f, 1349, {0x9C, 0x64, 0, 0}, 0x69},
        {{0xAF, 0x7D, 0xA5, 0xD2}, 1.0f, 0.5f, 0xFFFFFFFF, {0, 0, 0, 0}, 0x18},
        {{0xA4, 0xA4, 0xAC, 0x72}, 0.5f, 1.0f, 2048, {0xFE, 0, 0, 0}, 0x66},
    };
    Writes expected;
    expected.bytes(0x009128A8, kDataBlock);
    std::vector<std::pair<float, float>> coefficients;
    for (int s = 1; s <= 7; ++s) {
        Row(expected, s, rows[s - 1]);
        coefficients.emplace_back(rows[s - 1].attack, rows[s - 1].defence);
    }
    Patches(expected);
    Factors(expected, coefficients);
    EXPECT_EQ(FirstDifference(WithoutEffectHooks(memory->log()), expected.list), "");
    EXPECT_EQ(factors(), coefficients);
}

TEST_F(StatusPage, NamesAreGbkWithTheEditionSwitchUpAndNeverHalfACharacter)
{
    form->SpBtnSChn.setDown(false);
    form->SpBtnTChn.setDown(true);
    row(0).Caption = "混乱";
    row(1).Caption = "毒";  // one double-byte character and its terminating zero
    form->LstVwStatus.setChecked(2, true);
    row(2).Caption = "";  // an empty name writes a zero first byte
    form->LstVwStatus.setChecked(3, true);
    row(3).Caption = "abc毒";  // five bytes: the character is not cut in half
    form->LstVwStatus.setChecked(4, true);
    row(4).Caption = "混乱状态";  // as a settings file may hold it
    form->ApplyStatusPage();
    EXPECT_EQ(memory->peek(0x009128A8 + 8, 4), (Bytes{0xBB, 0xEC, 0xC2, 0xD2}));
    EXPECT_EQ(memory->peek(0x009128A8 + 16, 4), (Bytes{0xB6, 0xBE, 0x00, 0x00}));
    EXPECT_EQ(memory->peek(0x009128A8 + 24, 4), (Bytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(memory->peek(0x009128A8 + 32, 4), (Bytes{'a', 'b', 'c', 0x00}));
    EXPECT_EQ(memory->peek(0x009128A8 + 40, 4), (Bytes{0xBB, 0xEC, 0xC2, 0xD2}));
    // What the apply cuts it says, as it writes it.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"状态名“abc毒”超过4个字节（2个汉字），游戏中只写入“abc”。",
                                                     "状态名“混乱状态”超过4个字节（2个汉字），游戏中只写入“混乱”。"}));
}

// A name with a character the game's code lacks goes in as the conversion
// has it, and is said, with what goes in: in Big5 (the simplified-edition
// switch down) 丂 becomes the full-width blank A1 40 and GBK's euro sign
// "?"; GBK holds both.
TEST_F(StatusPage, ANameTheGameGetsOtherThanTypedIsSaidInBothModes)
{
    const struct {
        const char *name;
        bool converted;
        Bytes bytes;
        std::vector<std::string> told;
    } cases[] = {
        {"丂默", true, {0xA1, 0x40, 0xC0, 0x71}, {"状态名“丂默”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　默”。"}},
        {"丂默", false, {0x81, 0x40, 0xC4, 0xAC}, {}},
        {"丂默之乱",
         true,
         {0xA1, 0x40, 0xC0, 0x71},
         {"状态名“丂默之乱”超过4个字节（2个汉字），其中的“丂”在游戏所用的Big5编码中没有，游戏中只写入“　默”。"}},
        {"丂默之乱", false, {0x81, 0x40, 0xC4, 0xAC}, {"状态名“丂默之乱”超过4个字节（2个汉字），游戏中只写入“丂默”。"}},
        {"狂怒", true, {0xA8, 0x67, 0xAB, 0xE3}, {}},
        // GBK's one-byte euro sign: no Big5 character, "?" goes in for it.
        {"€默", true, {'?', 0xC0, 0x71, 0x00}, {"状态名“€默”中的“€”在游戏所用的Big5编码中没有，游戏中写入“?默”。"}},
        {"€默", false, {0x80, 0xC4, 0xAC, 0x00}, {}},
        {"丂€默",
         true,
         {0xA1, 0x40, '?', 0x00},
         {"状态名“丂€默”超过4个字节（2个汉字），其中的“丂€”在游戏所用的Big5编码中没有，游戏中只写入“　?”。"}},
    };
    form->LstVwStatus.setChecked(4, true);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.converted ? " (converted)" : ""));
        (c.converted ? form->SpBtnSChn : form->SpBtnTChn).setDown(true);
        row(4).Caption = c.name;
        ui.messages.clear();
        form->ApplyStatusPage();
        EXPECT_EQ(memory->peek(0x009128A8 + 40, 4), c.bytes);
        EXPECT_EQ(ui.messages, c.told);
    }
}

TEST_F(StatusPage, UncheckedRowsAreNeutralAndTheirTextsUnread)
{
    setCell(4, 1, "abc");
    setCell(4, 3, "99");
    setCell(4, 4, "");
    form->ApplyStatusPage();
    EXPECT_TRUE(ui.messages.empty());
    Writes expected = FormRows();
    Patches(expected);
    Factors(expected, kFormFactors);
    EXPECT_EQ(FirstDifference(WithoutEffectHooks(memory->log()), expected.list), "");
}

TEST_F(StatusPage, AFailedRowEndsTheApplierBeforeItAndThePatches)
{
    const struct {
        int row;
        std::size_t cell;
        const char *text;
        const char *message;
    } cases[] = {
        {0, 1, "501", "请正确填写混乱状态的攻击系数【0～500】!"},
        {0, 1, "-1", "请正确填写混乱状态的攻击系数【0～500】!"},
        {1, 2, "", "请正确填写伪报状态的防御系数【0～500】!"},
        {1, 3, "16", "请正确选择伪报状态的动画效果!"},
        {1, 4, "", "请正确选择伪报状态的主要效果!"},
        {3, 4, "abc", "请正确选择沉默状态的主要效果!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ui.messages.clear();
        attach();
        form->LstVwStatus.setChecked(c.row, true);
        const std::string before = form->LstVwStatus.item(c.row).SubItems.at(c.cell);
        setCell(c.row, c.cell, c.text);
        form->ApplyStatusPage();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        // The block and the rows before the failing one, nothing after; the
        // coefficients of those rows alone go into the float table.
        const Writes all = FormRows();
        const std::size_t written = 1 + 4 * static_cast<std::size_t>(c.row);
        EXPECT_EQ(FirstDifference(memory->log(), {all.list.begin(), all.list.begin() + static_cast<long>(written)}),
                  "");
        EXPECT_EQ(factors().size(), static_cast<std::size_t>(c.row));
        setCell(c.row, c.cell, before);
        if (c.row >= 2)
            form->LstVwStatus.setChecked(c.row, false);
    }
}

TEST_F(StatusPage, ABadChangeCountsAsZeroAndTheRowGoesOn)
{
    form->LstVwStatus.setChecked(6, true);
    setCell(6, 5, "-100");
    setCell(6, 6, "0");
    setCell(6, 7, "abc");
    setCell(6, 8, "100");
    form->ApplyStatusPage();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写中毒状态的附加效果：金钱变动【-100～100】!"});
    EXPECT_EQ(memory->peek(0x00912908 + 7 * 4, 4), (Bytes{0x9C, 0x00, 0x00, 0x64}));
    EXPECT_EQ(memory->peek(0x0048F309, 7), (Bytes{0x8D, 0x04, 0xC5, 0xA8, 0x28, 0x91, 0x00})) << "the patches follow";
}

TEST_F(StatusPage, TwoAppliesWriteTheSameBytes)
{
    form->ApplyStatusPage();
    const auto first = memory->log();
    attach();
    form->ApplyStatusPage();
    EXPECT_EQ(FirstDifference(memory->log(), first), "");
}

TEST(StatusBlocks, NameCaveCopiesTheStatusNameOverTheTextsLastFourBytes)
{
    const blocks::Block *cave = blocks::rules::find("StatusNameCave");
    ASSERT_TRUE(cave);
    EXPECT_EQ(cave->address, 0x00912D00u);
    EXPECT_EQ(cave->bytes.size(), 56u);
    std::uint32_t target = 0;
    ASSERT_TRUE(game::Rel32Target(0x004AEC35, Bytes{0xE9, 0xC6, 0x40, 0x46, 0x00}, target));
    EXPECT_EQ(target, 0x00912D00u) << "the hook enters the cave";

    const struct {
        const char *text;
        std::uint32_t status;
        Bytes name;
        const char *result;
    } cases[] = {
        {"部队陷入????", 3, {'A', 'B', 'C', 'D'}, "部队陷入ABCD"},
        {"xx1234", 7, {'P', 'Q', 0, 0}, "xxPQ34"},  // a shorter name leaves the rest
        {"abcd", 1, {'W', 'X', 'Y', 'Z'}, "WXYZ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::X86Emulator cpu;
        cpu.load(cave->address, cave->bytes);
        for (const char *routine : {"BaseTextLength", "BaseTextCopy"}) {
            const blocks::Block *b = blocks::app::find(routine);
            ASSERT_TRUE(b) << routine;
            cpu.load(b->address, b->bytes);
        }
        cpu.map(0x00912000, 0x1000);
        cpu.poke(0x009128A8 + c.status * 8, c.name);
        constexpr std::uint32_t kText = 0x00912400;
        const std::string text = c.text;
        cpu.poke(kText, Bytes(text.begin(), text.end()));
        cpu.poke8(kText + static_cast<std::uint32_t>(text.size()), 0);
        // The game's stack: the status number 0x7C8 bytes above ESP on entry.
        std::vector<std::uint32_t> stack(0x7C8 / 4 + 1, 0);
        stack[0x7C8 / 4] = c.status;
        auto run = cpu.run(cave->address, {.eax = kText, .ecx = 0xC0C0, .edx = 0xD0D0, .ebx = 0xB0B0, .ebp = 0xE0E0},
                           {0x004AEC3A}, stack);
        ASSERT_TRUE(run.ok) << run.error;
        const Bytes got = cpu.peek(kText, text.size());
        EXPECT_EQ(std::string(got.begin(), got.end()), c.result);
        // The game's four pushes: -1, EBX, ECX and the text, the text on top.
        const std::uint32_t top = testsupport::X86Emulator::kStackTop - 4 * static_cast<std::uint32_t>(stack.size());
        EXPECT_EQ(run.esp, top - 16);
        EXPECT_EQ(cpu.peek32(run.esp), kText);
        EXPECT_EQ(cpu.peek32(run.esp + 4), 0xC0C0u);
        EXPECT_EQ(cpu.peek32(run.esp + 8), 0xB0B0u);
        EXPECT_EQ(cpu.peek32(run.esp + 12), 0xFFFFFFFFu);
        EXPECT_EQ(run.regs.eax, kText);
        EXPECT_EQ(run.regs.ebx, 0xB0B0u);
        EXPECT_EQ(run.regs.ecx, 0xC0C0u);
        EXPECT_EQ(run.regs.edx, 0xD0D0u);
        EXPECT_EQ(run.regs.ebp, 0xE0E0u);
    }
}

// The effect tests as the game runs them: the applier's writes (the block and
// every hook into it, the supply-search test noted as written so that its
// hook goes in too) in the machine, each run started at a hook's site in the
// game's code and stopped where the game's code goes on.
class StatusEffectTests : public StatusPage {
protected:
    static constexpr std::uint32_t kUnit = 0x00400000;
    static constexpr std::uint32_t kMask = 0x00000A55;  // bits 0, 2, 4, 6, 9 and 11 of status 3
    const blocks::Block *block = blocks::rules::find("StatusEffectTests");
    testsupport::X86Emulator cpu;

    void SetUp() override
    {
        StatusPage::SetUp();
        ASSERT_TRUE(block);
        form->Game().noteBlockWritten(0x00911EF0, 144);  // the supply-search test, from a block file
        form->ApplyStatusPage();
        ASSERT_EQ(WithoutEffectHooks(memory->log(), true).size() + std::size(kEffectHooks), memory->log().size());
        for (const testsupport::WriteRecord &w : memory->log())
            cpu.load(w.address, w.bytes);
        const blocks::Block *bitTest = blocks::app::find("BaseBitTest");
        ASSERT_TRUE(bitTest);
        cpu.load(bitTest->address, bitTest->bytes);
        cpu.map(kUnit, 0x100);
        setStatus(3);
        cpu.poke32(0x009128E8 + 3 * 4, kMask);
    }
    void setStatus(std::uint32_t s) { cpu.poke32(kUnit + 0x24, s); }
    // Where the game's code goes on, the zero flag is copied into DL.
    void zeroFlagAt(std::uint32_t at) { cpu.load(at, Bytes{0x0F, 0x94, 0xC2}); }
};

TEST_F(StatusEffectTests, EachHookLandsOnItsEntry)
{
    EXPECT_EQ(block->address, 0x00912938u);
    EXPECT_EQ(block->size(), 560u) << "three pieces of 180, 180 and 200 bytes";
    for (const auto &hook : kEffectHooks) {
        SCOPED_TRACE(testing::Message() << std::hex << hook.site);
        const auto written = std::ranges::find(memory->log(), hook.site, &testsupport::WriteRecord::address);
        ASSERT_NE(written, memory->log().end());
        std::uint32_t target = 0;
        ASSERT_TRUE(game::Rel32Target(hook.site, written->bytes, target));
        EXPECT_EQ(target, block->addressOf(hook.entry));
        EXPECT_NE(block->bytes[target - block->address], 0xCC) << "an entry's code starts at its address";
    }
}

TEST_F(StatusEffectTests, BitTestReadsTheMaskOfTheUnitsStatus)
{
    const struct {
        std::uint32_t status, bit, result;
    } cases[] = {{3, 0, 1}, {3, 1, 0}, {3, 11, 1}, {3, 12, 0}, {3, 31, 0}, {3, 32, 0}, {0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " bit " << c.bit);
        setStatus(c.status);
        auto r = cpu.call(0x00912938, {.ecx = kUnit, .ebx = 0xB0, .esi = 0x51, .edi = 0xD1, .ebp = 0xE0}, {c.bit});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, c.result);
        EXPECT_EQ(r.argBytesRemoved, 4);
        EXPECT_EQ(r.regs.ebx, 0xB0u);
        EXPECT_EQ(r.regs.esi, 0x51u);
        EXPECT_EQ(r.regs.edi, 0xD1u);
        EXPECT_EQ(r.regs.ebp, 0xE0u);
    }
}

TEST_F(StatusEffectTests, FlagHooksLeaveZeroWhenTheRestrictionIsOff)
{
    enum Reg { Esi, Ebx, Edi };
    const struct {
        std::uint32_t site, next;
        Reg unit;
        bool on;  // the entry's bit in kMask
    } cases[] = {
        {0x0057287D, 0x00572882, Esi, true},  {0x005A4D37, 0x005A4D3C, Ebx, true},
        {0x005AD9A8, 0x005AD9AD, Ebx, true},  {0x00584C4E, 0x00584C53, Edi, false},
        {0x005A6651, 0x005A6656, Esi, false}, {0x00586C75, 0x00586C7A, Ebx, false},
        {0x005A325B, 0x005A3260, Esi, true},  {0x005A4426, 0x005A442B, Esi, true},
        {0x005871D5, 0x005871DA, Esi, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.site);
        for (std::uint32_t status : {3u, 0u}) {
            setStatus(status);
            zeroFlagAt(c.next);
            testsupport::X86Registers regs{.edx = 0x77, .ebx = 0xB0, .esi = 0x51, .edi = 0xD1, .ebp = 0xE0};
            (c.unit == Esi ? regs.esi : c.unit == Ebx ? regs.ebx : regs.edi) = kUnit;
            auto r = cpu.run(c.site, regs, {c.next + 3});
            ASSERT_TRUE(r.ok) << r.error;
            const bool on = c.on && status == 3;
            EXPECT_EQ(r.regs.edx & 0xFF, on ? 0u : 1u) << "the zero flag when the restriction is off";
            EXPECT_EQ(r.regs.eax, on ? 1u : 0u);
            EXPECT_EQ(r.esp, testsupport::X86Emulator::kStackTop) << "the game's stack as at the hook";
            EXPECT_EQ(r.regs.ebx, regs.ebx);
            EXPECT_EQ(r.regs.esi, regs.esi);
            EXPECT_EQ(r.regs.edi, regs.edi);
            EXPECT_EQ(r.regs.ebp, regs.ebp);
        }
    }
}

TEST_F(StatusEffectTests, HooksThatSetTheGamesRegisters)
{
    constexpr std::uint32_t top = testsupport::X86Emulator::kStackTop;
    for (std::uint32_t status : {3u, 0u}) {
        SCOPED_TRACE(testing::Message() << "status " << status);
        setStatus(status);
        const std::uint32_t off4 = status == 3 ? 0 : 1;   // bit 4 set in status 3
        const std::uint32_t off5 = 1;                     // bit 5 clear
        const std::uint32_t off6 = status == 3 ? 0 : 1;   // bit 6 set
        const std::uint32_t off8 = 1;                     // bit 8 clear
        const std::uint32_t off11 = status == 3 ? 0 : 1;  // bit 11 set

        // 0x005A39E2: EBP |= (1 - bit) * 0x21, then the game's pushes of EBX and EDI.
        auto r = cpu.run(0x005A39E2, {.ebx = 0xB0, .esi = kUnit, .edi = 0xD1, .ebp = 0x100}, {0x005A39E7});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.ebp, 0x100u | off4 * 0x21);
        EXPECT_EQ(r.esp, top - 8);
        EXPECT_EQ(cpu.peek32(r.esp), 0xD1u);
        EXPECT_EQ(cpu.peek32(r.esp + 4), 0xB0u);

        // 0x005A3B3B: EAX kept and multiplied by 1 - bit, ECX the byte at ESP + 0x2C.
        std::vector<std::uint32_t> stack(16, 0);
        stack[0x2C / 4] = 0xABCDEF42;
        r = cpu.run(0x005A3B3B, {.eax = 1234, .esi = kUnit}, {0x005A3B40}, stack);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, 1234u * off5);
        EXPECT_EQ(r.regs.ecx, 0x42u);
        EXPECT_EQ(r.esp, top - 64);

        // 0x005A31C6: EAX = (1 - bit) * EBX, the hooked routine's EDI and EBX popped, back to its caller.
        r = cpu.run(0x005A31C6, {.ebx = 77, .esi = kUnit}, {0x00601234}, {0xD1, 0xB1, 0x00601234});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, 77u * off6);
        EXPECT_EQ(r.regs.edi, 0xD1u);
        EXPECT_EQ(r.regs.ebx, 0xB1u);
        EXPECT_EQ(r.esp, top);

        // 0x005A3A3B: EAX = (1 - bit) << 8.
        r = cpu.run(0x005A3A3B, {.eax = 5, .esi = kUnit}, {0x005A3A40});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, off8 << 8);

        // 0x005A3A4C: EBP |= (1 - bit) * 0x10, then the game's pops of EDI and EBX.
        r = cpu.run(0x005A3A4C, {.esi = kUnit, .ebp = 0x1}, {0x005A3A51}, {0xD2, 0xB2});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.ebp, 0x1u | off8 * 0x10);
        EXPECT_EQ(r.regs.edi, 0xD2u);
        EXPECT_EQ(r.regs.ebx, 0xB2u);
        EXPECT_EQ(r.esp, top);

        // 0x005A39BE: EBP = (1 - bit) * 8.
        r = cpu.run(0x005A39BE, {.esi = kUnit, .ebp = 0xFFFF}, {0x005A39C3});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.ebp, off11 * 8);
    }
    // 0x005A39C7: only with the zero flag set there (the game's test before
    // it: a stub sets the flag and jumps to the site).
    for (bool zero : {true, false}) {
        SCOPED_TRACE(zero ? "zero flag set" : "zero flag clear");
        cpu.load(0x00500000, Bytes{0x85, 0xC0, 0xE9});  // test eax, eax; jmp 0x005A39C7
        cpu.poke32(0x00500003, 0x005A39C7 - (0x00500000 + 7));
        auto r = cpu.run(0x00500000, {.eax = zero ? 0u : 1u, .esi = kUnit, .ebp = 0x40}, {0x005A39CC});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.ebp, zero ? 0x44u : 0x40u) << "bit 10 is clear";
    }
}

TEST_F(StatusEffectTests, HooksAroundGameCalls)
{
    constexpr std::uint32_t top = testsupport::X86Emulator::kStackTop;
    // 0x00578BED and 0x005A8372 call in place of the game's movement
    // routine: the record from the game's routine, EAX = (1 - bit 7) * its
    // byte +0xCC, back after the call.
    cpu.stub(0x0056DBA0, 0, kUnit);
    cpu.poke32(kUnit + 0xCC, 0x11111106);
    for (std::uint32_t site : {0x00578BEDu, 0x005A8372u})
        for (std::uint32_t mask : {0x00u, 0x80u}) {
            SCOPED_TRACE(testing::Message() << std::hex << site << " mask " << mask);
            cpu.poke32(0x009128E8 + 3 * 4, mask);
            auto r = cpu.run(site, {.ecx = 0xC0, .ebx = 0xB0}, {site + 5});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.regs.eax, mask ? 0u : 6u);
            EXPECT_EQ(r.regs.ebx, 0xB0u);
            EXPECT_EQ(r.esp, top);
        }
    EXPECT_EQ(cpu.calls(0x0056DBA0).at(0).ecx, 0xC0u) << "asked with the game's ECX";

    // 0x0057C120: the displaced call, then its result OR bit 8 of the unit in EDI.
    cpu.stub(0x005766D0, 0, 0x20);
    for (std::uint32_t mask : {0x000u, 0x100u}) {
        cpu.poke32(0x009128E8 + 3 * 4, mask);
        auto r = cpu.run(0x0057C120, {.ecx = 0xC1, .edi = kUnit}, {0x0057C125});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.regs.eax, mask ? 0x21u : 0x20u);
        EXPECT_EQ(r.esp, top);
    }
    EXPECT_EQ(cpu.calls(0x005766D0).at(0).ecx, 0xC1u);

    // 0x0056E17F (unit in EAX, kept) and 0x00911F2D in the supply-search test
    // (unit in ESI), each over 6 bytes: bit 9 set and clear go on at two places.
    for (std::uint32_t mask : {0x000u, 0x200u}) {
        cpu.poke32(0x009128E8 + 3 * 4, mask);
        auto r = cpu.run(0x0056E17F, {.eax = kUnit}, {0x0056E19F, 0x0056E185});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.eip, mask ? 0x0056E19Fu : 0x0056E185u);
        EXPECT_EQ(r.regs.eax, kUnit);
        r = cpu.run(0x00911F2D, {.esi = kUnit}, {0x00911F4C, 0x00911F33});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.eip, mask ? 0x00911F4Cu : 0x00911F33u);
    }
}

// ---- the dialog ----

// The per-turn block: the per-turn routine entered by the game's jump with the
// status number in EAX and the unit in ESI, the forced moves it runs, and the
// four changes handed to the game, with every game routine whose removal of
// its arguments is unknown stubbed removing them or leaving them.
TEST(StatusPerTurn, MovesAndChangesOfTheUnitsStatus)
{
    using testsupport::StubCall;
    using testsupport::X86Emulator;
    constexpr std::uint32_t kUnit = 0x00400000, kBase = 0x00450000;
    constexpr std::uint32_t kUnitTest = 0x004952C0, kHomeBase = 0x00495520, kBaseByNumber = 0x00490D00;
    constexpr std::uint32_t kOrderUnit = 0x005A8350, kOrderBase = 0x005AC740, kOrderGo = 0x005A59D0;
    constexpr std::uint32_t kAttack = 0x005AD980, kOrder = 0x004959A0, kValid = 0x0047A630;
    constexpr std::uint32_t kSoldiers = 0x004AE4A0, kGold = 0x004AE510, kFood = 0x004AE570;
    constexpr std::uint32_t kSoldiersDone = 0x004954C0, kMorale = 0x004964F0, kReport = 0x00588BB0;
    const blocks::Block *block = blocks::rules::find("StatusPerTurn");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->address, 0x00912B68u);
    EXPECT_EQ(block->size(), 408u) << "two pieces of 120 and 288 bytes";
    EXPECT_EQ(block->addressOf("StatusForcedAttack"), 0x00912BA8u);
    EXPECT_EQ(block->addressOf("StatusPerTurn"), 0x00912BE0u);
    std::uint32_t target = 0;
    ASSERT_TRUE(game::Rel32Target(0x00599B9E, Bytes{0xE9, 0x3D, 0x90, 0x37, 0x00}, target));
    EXPECT_EQ(target, 0x00912BE0u);

    const struct {
        const char *name;
        std::uint32_t mask, unitTest, base, valid;
        bool back, attack, order, changes;
    } cases[] = {
        {"uncontrollable: the order only", 0x1, 0, kBase, 1, false, false, true, true},
        {"forced return", 0x2, 0, kBase, 1, true, false, true, true},
        {"forced return and uncontrollable", 0x3, 0, kBase, 1, true, false, true, true},
        {"forced return without a base", 0x2, 0, 0, 1, false, false, true, true},
        {"forced attack", 0x4, 0, kBase, 1, false, true, true, true},
        {"forced attack and uncontrollable", 0x5, 0, kBase, 1, false, true, true, true},
        {"no move", 0x8, 0, kBase, 1, false, false, false, true},
        {"the game's unit test holds: no move", 0x7, 1, kBase, 1, false, false, false, true},
        {"an invalid unit: no change", 0x1, 0, kBase, 0, false, false, true, false},
    };
    for (const auto removal : {X86Emulator::Removal::Routine, X86Emulator::Removal::Caller}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (removal == X86Emulator::Removal::Routine ? "" : ", caller removes"));
            X86Emulator cpu;
            cpu.load(block->address, block->bytes);
            const blocks::Block *percentage = blocks::app::find("BasePercentage");
            cpu.load(percentage->address, percentage->bytes);
            cpu.map(0x009128A8, 0x100);
            cpu.poke32(0x009128E8 + 4 * 6, c.mask);
            cpu.poke(0x00912908 + 4 * 6, Bytes{10, 0xCE, 3, 0x9C});  // +10, -50, +3, -100
            cpu.map(kUnit, 0x100);
            cpu.poke16(kUnit + 0x18, 1000);
            cpu.poke8(kUnit + 0x1A, 80);
            cpu.poke32(kUnit + 0x1C, 12345);
            cpu.poke32(kUnit + 0x20, 5000);
            cpu.poke32(kUnit + 0x24, 6);
            cpu.poke32(kUnit + 0x2C, 0x2C2C2C2C);
            cpu.poke32(kUnit + 0x30, 0x30303030);
            cpu.poke32(kUnit + 0x34, 0x34343434);
            cpu.stub(kUnitTest, 0, c.unitTest);
            cpu.stub(kHomeBase, 0, 17);
            cpu.stub(kBaseByNumber, 1, c.base);
            cpu.stub(kOrderUnit, 1, 0u, removal);
            cpu.stub(kOrderBase, 1, 0u, removal);
            cpu.stub(kOrderGo, 0, 0u);
            std::vector<std::uint32_t> during;
            cpu.stub(
                kAttack, 1,
                [&cpu, &during](const StubCall &) {
                    during = {cpu.peek32(kUnit + 0x24), cpu.peek32(kUnit + 0x2C)};
                    return 0u;
                },
                removal);
            cpu.stub(kOrder, 1, 0u);
            cpu.stub(kValid, 1, c.valid, X86Emulator::Removal::Caller);
            cpu.stub(
                kSoldiers, 2, [](const StubCall &q) { return 0x1000 + q.args[1]; }, removal);
            cpu.stub(kSoldiersDone, 0, 0xDEAD);
            cpu.stub(kMorale, 1, [](const StubCall &q) { return 0x2000 + q.args[0]; });
            cpu.stub(
                kGold, 2, [](const StubCall &q) { return 0x3000 + q.args[1]; }, removal);
            cpu.stub(
                kFood, 2, [](const StubCall &q) { return 0x4000 + q.args[1]; }, removal);
            cpu.stub(kReport, 3, 0u, removal);
            const testsupport::X86Registers in{.eax = 6, .ecx = 0xC1, .edx = 0xD1, .ebx = 0xB1, .esi = kUnit,
                                               .edi = 0xD0D0, .ebp = 0xB0B0};
            const auto r = cpu.run(block->addressOf("StatusPerTurn"), in, {0x00599C21, 0x00599CE9});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.eip, c.valid ? 0x00599C21u : 0x00599CE9u);
            EXPECT_EQ(r.esp, X86Emulator::kStackTop);
            EXPECT_EQ(r.regs.esi, kUnit);
            EXPECT_EQ(r.regs.edi, 0xD0D0u);
            EXPECT_EQ(r.regs.ebp, 0xB0B0u);
            if (c.valid) {
                EXPECT_EQ(r.regs.ebx, 1u);
            }

            EXPECT_EQ(cpu.calls(kUnitTest).size(), 1u);
            EXPECT_EQ(cpu.calls(kOrderUnit).size(), c.back ? 1u : 0u);
            EXPECT_EQ(cpu.calls(kOrderBase).size(), c.back ? 1u : 0u);
            EXPECT_EQ(cpu.calls(kOrderGo).size(), c.back ? 1u : 0u);
            if (c.back) {
                EXPECT_EQ(cpu.calls(kBaseByNumber).at(0).ecx, 0x07201958u);
                EXPECT_EQ(cpu.calls(kBaseByNumber).at(0).args, std::vector<std::uint32_t>{17});
                EXPECT_EQ(cpu.calls(kOrderUnit).at(0).ecx, 0x096A9350u);
                EXPECT_EQ(cpu.calls(kOrderUnit).at(0).args, std::vector<std::uint32_t>{kUnit});
                EXPECT_EQ(cpu.calls(kOrderBase).at(0).args, std::vector<std::uint32_t>{kBase});
                EXPECT_EQ(cpu.calls(kOrderGo).at(0).ecx, 0x096A9350u);
            }
            ASSERT_EQ(cpu.calls(kAttack).size(), c.attack ? 1u : 0u);
            if (c.attack) {
                EXPECT_EQ(cpu.calls(kAttack).at(0).args, std::vector<std::uint32_t>{kUnit});
                EXPECT_EQ(during, (std::vector<std::uint32_t>{0, 5})) << "status 0 and state 5 while attacking";
            }
            EXPECT_EQ(cpu.peek32(kUnit + 0x24), 6u);
            EXPECT_EQ(cpu.peek32(kUnit + 0x2C), 0x2C2C2C2Cu);
            EXPECT_EQ(cpu.peek32(kUnit + 0x30), 0x30303030u);
            EXPECT_EQ(cpu.peek32(kUnit + 0x34), 0x34343434u);
            ASSERT_EQ(cpu.calls(kOrder).size(), c.order ? 1u : 0u);
            if (c.order) {
                EXPECT_EQ(cpu.calls(kOrder).at(0).ecx, kUnit);
                EXPECT_EQ(cpu.calls(kOrder).at(0).args, std::vector<std::uint32_t>{1});
            }
            EXPECT_EQ(cpu.calls(kValid).at(0).args, std::vector<std::uint32_t>{kUnit});

            ASSERT_EQ(cpu.calls(kReport).size(), c.changes ? 4u : 0u);
            if (!c.changes)
                continue;
            EXPECT_EQ(cpu.calls(kSoldiers).at(0).ecx, 0x0799895Cu);
            EXPECT_EQ(cpu.calls(kSoldiers).at(0).args, (std::vector<std::uint32_t>{kUnit, 100}));
            EXPECT_EQ(cpu.calls(kSoldiersDone).at(0).ecx, kUnit);
            EXPECT_EQ(cpu.calls(kMorale).at(0).ecx, kUnit);
            EXPECT_EQ(cpu.calls(kMorale).at(0).args, std::vector<std::uint32_t>{std::uint32_t(-40)});
            EXPECT_EQ(cpu.calls(kGold).at(0).args, (std::vector<std::uint32_t>{kUnit, 370}));
            EXPECT_EQ(cpu.calls(kFood).at(0).args, (std::vector<std::uint32_t>{kUnit, std::uint32_t(-5000)}));
            const std::uint32_t results[] = {0x1000 + 100, 0x2000 - 40, 0x3000 + 370, 0x4000 - 5000};
            for (std::uint32_t k = 0; k < 4; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(cpu.calls(kReport).at(k).ecx, 0x096A59D8u);
                EXPECT_EQ(cpu.calls(kReport).at(k).args, (std::vector<std::uint32_t>{results[k], k + 1, kUnit}));
            }
        }
    }
}

TEST(StatusForm, StartsInItsFormState)
{
    rules::TStatusForm d;
    EXPECT_EQ(d.caption(), "状态");
    EXPECT_EQ(d.CbBxStatusAni.items().size(), 16u);
    EXPECT_EQ(d.CbBxStatusAni.text(), "无");
    EXPECT_EQ(d.EdStatusAtk.text(), "100");
    EXPECT_EQ(d.EdStatusDef.text(), "100");
    EXPECT_EQ(d.EdStatusAtk.hint(), "范围：0-500");
    EXPECT_EQ(d.EdSChange.hint(), "范围：0-100");
    EXPECT_EQ(d.EdStatusName.hint(), "最长2个汉字");
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(d.incButton(k).down());
        EXPECT_EQ(d.changeEdit(k).text(), "0");
    }
    EXPECT_EQ(d.GetStatusChiefEffect(), 0);
    EXPECT_TRUE(d.CkBxBackHome.enabled());
    EXPECT_TRUE(d.BtnOk.enabled());
}

TEST(StatusForm, LoadedMasksFollowTheDependentBoxes)
{
    const struct {
        std::int32_t loaded, readBack;
        bool returnAndAttackEnabled;
    } cases[] = {
        {6, 0, false},    // bits 1 and 2 without bit 0
        {7, 5, true},     // with bit 0 only "强制攻击" stays
        {4097, 1, true},  // bit 12 is ignored
        {3, 3, true},    {4095, 4093, true}, {-1, 4093, true}, {0, 0, false},
    };
    for (const auto &c : cases) {
        rules::TStatusForm d;
        d.SetStatusChiefEffect(c.loaded);
        EXPECT_EQ(d.GetStatusChiefEffect(), c.readBack) << c.loaded;
        EXPECT_EQ(d.CkBxBackHome.enabled(), c.returnAndAttackEnabled) << c.loaded;
        EXPECT_EQ(d.CkBxForce.enabled(), c.returnAndAttackEnabled) << c.loaded;
    }
}

TEST(StatusForm, ReturnAndAttackExcludeEachOther)
{
    rules::TStatusForm d;
    d.CkBxControl.click();
    d.CkBxBackHome.click();
    d.CkBxForce.click();
    EXPECT_FALSE(d.CkBxBackHome.checked());
    d.CkBxBackHome.click();
    EXPECT_FALSE(d.CkBxForce.checked());
    d.CkBxControl.click();
    EXPECT_FALSE(d.CkBxBackHome.checked());
    EXPECT_FALSE(d.CkBxBackHome.enabled());
}

TEST(StatusForm, DescriptionsFollowTheMask)
{
    rules::TStatusForm d;
    d.CkBxDuel.setChecked(true);  // the check states are not read
    EXPECT_EQ(d.GetStatusDescription(0), "无");
    EXPECT_EQ(d.GetStatusDescription(5), "不可控制|强制攻击");
    EXPECT_EQ(d.GetStatusDescription(2048), "单挑不可");
    EXPECT_EQ(d.GetStatusDescription(4096), "无");
    EXPECT_EQ(d.GetStatusDescription(4095), "不可控制|强制回城|强制攻击|反击/还射不可|普攻/"
                                            "齐攻不可|战法不可|计策不可|移动不可|建设不可|无ZOC|补给不可|单挑不可");
}

TEST(StatusForm, ChangesKeepTheirSignInTheButtons)
{
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    rules::TStatusForm d;
    d.SetStatusAdditionEffect(3, -2);
    EXPECT_TRUE(d.SpBtnFDec.down());
    EXPECT_FALSE(d.SpBtnFInc.down());
    EXPECT_EQ(d.EdFChange.text(), "2");
    EXPECT_EQ(d.GetStatusAdditionEffect(3), -2);
    d.SetStatusAdditionEffect(0, 0);
    EXPECT_TRUE(d.SpBtnSInc.down());
    EXPECT_EQ(d.GetStatusAdditionEffect(0), 0);
    d.SpBtnMDec.setDown(true);
    d.EdMChange.setText("0");
    EXPECT_EQ(d.GetStatusAdditionEffect(1), 0);
    EXPECT_TRUE(ui.messages.empty());

    for (const char *bad : {"101", ""}) {
        ui.messages.clear();
        d.EdGChange.setText(bad);
        EXPECT_EQ(d.GetStatusAdditionEffect(2), 0) << bad;
        EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写附加效果：金钱变动【0～100】!"});
    }
}

TEST(StatusForm, BlankNameDisablesOkAndEditsTakeDigitsOnly)
{
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    rules::TStatusForm d;
    d.EdStatusName.setText("  ");
    EXPECT_FALSE(d.BtnOk.enabled());
    d.EdStatusName.setText(" 毒 ");
    EXPECT_TRUE(d.BtnOk.enabled());
    d.EdStatusAtk.setText("");
    EXPECT_TRUE(d.EdStatusAtk.type(U'5'));
    EXPECT_FALSE(d.EdStatusAtk.type(U'-'));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"只能输入数字！"});
}

// The name takes the bytes the apply writes, counted in GBK: two Chinese
// characters or four letters. A longer name, typed, pasted or loaded, is cut
// to what the apply would write of it, and the user told.
TEST(StatusForm, TheNameTakesTheFourBytesTheGameTakes)
{
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    const struct {
        const char *name, *kept;
    } cases[] = {
        {"混乱", "混乱"}, {"abcd", "abcd"},  {"a毒b", "a毒b"},  {"混乱状态", "混乱"},
        {"abc毒", "abc"}, {"abcde", "abcd"}, {"毒abc", "毒ab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        rules::TStatusForm d;
        d.EdStatusName.setText(c.name);
        EXPECT_EQ(d.EdStatusName.text(), c.kept);
        EXPECT_EQ(rules::StatusNameInGame(c.name), c.kept);
        if (std::string(c.name) == c.kept) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        } else {
            EXPECT_EQ(ui.messages, std::vector<std::string>{"状态名“" + std::string(c.name) +
                                                            "”超过4个字节（2个汉字），只保留“" + c.kept + "”。"});
        }
    }
    // A third character typed is not kept either.
    ui.messages.clear();
    rules::TStatusForm d;
    d.EdStatusName.setText("混乱");
    d.EdStatusName.type(U'状');
    EXPECT_EQ(d.EdStatusName.text(), "混乱");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"状态名“混乱状”超过4个字节（2个汉字），只保留“混乱”。"});
}

// ---- the list ----

TEST_F(StatusPage, FormRowsAndColumns)
{
    const auto &list = form->LstVwStatus;
    ASSERT_EQ(list.count(), 7);
    EXPECT_TRUE(list.checkBoxes());
    ASSERT_EQ(list.columns().size(), 5u);
    EXPECT_EQ(list.columns()[1].caption, "状态效果");
    EXPECT_EQ(list.columns()[1].width, 180);
    EXPECT_EQ(list.item(0).Caption, "混乱");
    EXPECT_EQ(list.item(0).SubItems,
              (std::vector<std::string>{
                  "不可控制|反击/还射不可|普攻/齐攻不可|战法不可|计策不可|移动不可|建设不可|无ZOC|补给不可|单挑不可",
                  "80", "80", "1", "4089", "0", "0", "0", "0"}));
    EXPECT_EQ(list.item(6).SubItems,
              (std::vector<std::string>{"单挑不可", "50", "100", "3", "2048", "-2", "0", "0", "0"}));
    EXPECT_EQ(list.item(5).SubItems[0], "无");
    EXPECT_FALSE(list.item(2).Checked);
}

TEST_F(StatusPage, DoubleClickWithoutSelectionShowsNoDialog)
{
    form->LstVwStatus.select(-1);
    form->LstVwStatusDblClick();
    EXPECT_TRUE(ui.modalForms.empty());
}

TEST_F(StatusPage, DoubleClickEditsTheRowAndWritesItBack)
{
    form->LstVwStatus.select(4);
    std::string caption;
    ui.modalScripts.push_back([&caption](forms::Form &f) {
        auto &d = dynamic_cast<rules::TStatusForm &>(f);
        caption = d.caption();
        EXPECT_EQ(d.EdStatusName.text(), "激怒");
        EXPECT_TRUE(d.EdStatusName.enabled());
        EXPECT_EQ(d.CbBxStatusAni.itemIndex(), 10);
        EXPECT_EQ(d.GetStatusChiefEffect(), 1349);
        d.EdStatusName.setText("狂乱");
        d.EdStatusAtk.setText("120");
        d.CbBxStatusAni.setItemIndex(13);
        d.SetStatusChiefEffect(7);
        d.SpBtnGDec.setDown(true);
        d.EdGChange.setText("15");
        return forms::ModalResult::Ok;
    });
    form->LstVwStatusDblClick();
    EXPECT_EQ(caption, "状态5");
    const auto &item = form->LstVwStatus.item(4);
    EXPECT_EQ(item.Caption, "狂乱");
    EXPECT_EQ(item.SubItems,
              (std::vector<std::string>{"不可控制|强制攻击", "120", "80", "13", "5", "0", "0", "-15", "0"}));
}

// OK checks the values while the dialog is open: one that does not fit is
// said, the dialog stays with the user's text and the row is unchanged;
// corrected, OK takes it.
TEST_F(StatusPage, OkKeepsTheDialogOpenWhileAValueDoesNotFit)
{
    const struct {
        const char *edit;
        const char *text;
        const char *message;
    } cases[] = {
        {"EdSChange", "150", "请正确填写附加效果：士兵变动【0～100】!"},
        {"EdFChange", "", "请正确填写附加效果：兵粮变动【0～100】!"},
        {"EdStatusAtk", "501", "请正确填写激怒状态的攻击系数【0～500】!"},
        {"EdStatusDef", "x", "请正确填写激怒状态的防御系数【0～500】!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit);
        ui.messages.clear();
        ui.modalForms.clear();
        form->LstVwStatus.select(4);
        const forms::ListItem before = form->LstVwStatus.item(4);
        std::string still;
        ui.modalScripts.push_back([&c](forms::Form &f) {
            f.find<forms::Edit>(c.edit)->setText(c.text);
            return forms::ModalResult::Ok;
        });
        ui.modalScripts.push_back([&](forms::Form &f) {
            still = f.find<forms::Edit>(c.edit)->text();
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
            return forms::ModalResult::Cancel;
        });
        form->LstVwStatusDblClick();
        EXPECT_EQ(still, c.text);
        EXPECT_EQ(ui.modalForms.size(), 1u) << "one dialog, kept open";
        EXPECT_EQ(form->LstVwStatus.item(4), before);
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << "nothing more after Cancel";
    }

    ui.messages.clear();
    ui.modalScripts.push_back([](forms::Form &f) {
        f.find<forms::Edit>("EdSChange")->setText("150");
        return forms::ModalResult::Ok;
    });
    ui.modalScripts.push_back([](forms::Form &f) {
        f.find<forms::Edit>("EdSChange")->setText("100");
        return forms::ModalResult::Ok;
    });
    form->LstVwStatusDblClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写附加效果：士兵变动【0～100】!"});
    EXPECT_EQ(form->LstVwStatus.item(4).SubItems[5], "100");
}

// A name longer than the game takes, loaded into the dialog from the row,
// is cut there with a message, and OK stores what the game gets of it.
TEST_F(StatusPage, TheDialogCutsALoadedNameToWhatTheGameTakes)
{
    form->LstVwStatus.select(4);
    row(4).Caption = "混乱状态";
    std::string shown;
    ui.modalScripts.push_back([&shown](forms::Form &f) {
        shown = dynamic_cast<rules::TStatusForm &>(f).EdStatusName.text();
        return forms::ModalResult::Ok;
    });
    form->LstVwStatusDblClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"状态名“混乱状态”超过4个字节（2个汉字），只保留“混乱”。"});
    EXPECT_EQ(shown, "混乱");
    EXPECT_EQ(form->LstVwStatus.item(4).Caption, "混乱");
}

TEST_F(StatusPage, CancelChangesNothingAndFixedRowsKeepNameAndEffects)
{
    form->LstVwStatus.select(0);
    const forms::ListItem before = form->LstVwStatus.item(0);
    ui.modalScripts.push_back([](forms::Form &f) {
        auto &d = dynamic_cast<rules::TStatusForm &>(f);
        EXPECT_FALSE(d.EdStatusName.enabled());
        EXPECT_FALSE(d.CbBxStatusAni.enabled());
        for (int bit = 0; bit < rules::StatusEffectBits; ++bit)
            EXPECT_FALSE(d.effectBox(bit).enabled()) << bit;
        EXPECT_TRUE(d.EdStatusAtk.enabled());
        EXPECT_TRUE(d.EdSChange.enabled());
        d.EdStatusAtk.setText("90");
        return forms::ModalResult::Cancel;
    });
    form->LstVwStatusDblClick();
    EXPECT_EQ(form->LstVwStatus.item(0), before);
}

TEST_F(StatusPage, CellsThatAreNoNumbersOpenTheDialogWithDefaults)
{
    form->LstVwStatus.select(3);
    setCell(3, 3, "abc");
    ui.modalScripts.push_back([](forms::Form &) { return forms::ModalResult::Ok; });
    form->LstVwStatusDblClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"状态配置数据错误，使用默认数据！"});
    EXPECT_EQ(form->LstVwStatus.item(3).SubItems,
              (std::vector<std::string>{"无", "100", "100", "0", "0", "0", "0", "0", "0"}));

    ui.messages.clear();
    setCell(3, 3, "20");  // no such animation: nothing selected
    ui.modalScripts.push_back([](forms::Form &) { return forms::ModalResult::Ok; });
    form->LstVwStatusDblClick();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form->LstVwStatus.item(3).SubItems[3], "-1");
}

TEST_F(StatusPage, ChangeHandlerKeepsTheFixedRowsAndCopiesNames)
{
    auto &calm = form->CkLstCalmStatus;
    const bool calmChecked = calm.checked(4);
    form->LstVwStatus.userToggle(0);
    EXPECT_TRUE(form->LstVwStatus.item(0).Checked);
    EXPECT_EQ(calm.items()[0], "混乱");

    form->LstVwStatus.userToggle(4);  // checked: its name
    EXPECT_EQ(calm.items()[4], "激怒");
    form->LstVwStatus.userToggle(4);  // unchecked: the placeholder with its number
    EXPECT_EQ(calm.items()[4], "- 5 -");
    EXPECT_EQ(calm.checked(4), calmChecked) << "the check states stay";
}

}  // namespace
