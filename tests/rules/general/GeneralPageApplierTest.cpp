// The general page applier through the write-recording fake: the exact writes
// for the form's defaults and for a state with every box on, the messages of
// bad fields and where writing stops, the level-name table, and combo boxes
// without a selection.
#include "tests/rules/general/GeneralPageFixture.h"

#include "rules/general/GeneralPageControls.h"

#include <algorithm>
#include <filesystem>

using testsupport::ExpectedPage;
using testsupport::FirstDifference;
using testsupport::PageState;

namespace {

// Applies the general page to a form whose writes go to a recording fake, then compares the log or
// the resulting bytes with what a PageState describes. The fake is attached in SetUp, so a test
// only sets boxes and fields, calls ApplyGeneralPage and looks at the log and the messages.
// Whole-log tests check order as well as content, while the others peek at single addresses. Tests
// that apply in a loop keep one form, so settings carry over from one round to the next unless
// they are set again.
class GeneralPageApplier : public testsupport::GeneralPage {
protected:
    // The base fixture is set up first, and the fake is attached to what it made.
    void SetUp() override
    {
        GeneralPage::SetUp();
        attachFake();
    }
    // The expected state of an untouched form. Only the level names are filled in here; the other
    // members keep PageState's initial values, so a change to a form default has to be made there
    // too.
    static PageState Defaults()
    {
        PageState s;
        s.levelNames = testsupport::DefaultLevelNameTable();
        return s;
    }
};

TEST_F(GeneralPageApplier, FormDefaultsWriteEveryAddressInOrder)
{
    form->ApplyGeneralPage();
    EXPECT_TRUE(ui.messages.empty());
    // An empty string means that the two lists agree from the first write to the last.
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPage(Defaults()).list), "");
}

TEST_F(GeneralPageApplier, EveryBoxOnWritesEveryAddressInOrder)
{
    checkEverything();
    form->ApplyGeneralPage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // These numbers mirror what checkEverything puts into the form, so the two have to be changed
    // together.
    PageState s = Defaults();
    s.expanded = true;
    s.maximum = 200;  // C8, C8 72, factor 1/200
    s.expLimit = 10000;
    s.trainExpLimit = 5000;
    s.levelLimit = 15;
    s.levelExp = std::array<std::int32_t, 15>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    s.low = 60;
    s.medium = 120;
    s.high = 250;
    s.levelB = 4;
    s.levelA = 9;
    s.crossLevel = true;
    s.period = 7;
    s.cost = 0;  // 00 at the four places, EB at 0x0059093E
    s.location = 3;
    s.coefficient = 10000;
    s.independent = true;
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPage(s).list), "");
}

// Every edit gets text that is not a number and every experience row gets 999, above the allowed
// 250, while the boxes stay off. Any read of such a field would show a message or change a write.
TEST_F(GeneralPageApplier, FieldsOfBoxesThatAreOffAreNeitherReadNorChecked)
{
    for (forms::Control *c : form->controls())
        if (auto *edit = dynamic_cast<forms::Edit *>(c))
            edit->setText("x");
    for (int row = 1; row <= 15; ++row)
        form->VLELvExp.setValue(row, "999");
    form->ApplyGeneralPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedPage(Defaults()).list), "")
        << "the built-in experience table is still written, the game pointed at its own";
}

// Each case breaks one field and names the last address written before the check. Rows 1 and 15 of
// the experience list stop at the same address, so the whole list is checked before any of it is
// written. The same holds for the low, medium and high training limits.
TEST_F(GeneralPageApplier, BadFieldShowsItsMessageAndEndsThePage)
{
    const struct {
        const char *box;
        const char *field;  // an edit, or a value list with its row
        int row;
        const char *text;
        const char *message;
        std::uint32_t lastWrite;  // the last write made before the check
    } cases[] = {
        {"CkBxABMaximum", "EdABMaximum", 0, "0", "请正确填写能力上限【1～250】!", 0x004CB4CC},
        {"CkBxABMaximum", "EdABMaximum", 0, "251", "请正确填写能力上限【1～250】!", 0x004CB4CC},
        {"CkBxABExpLimit", "EdABExpLimit", 0, "", "请正确填写经验上限【0～100】!", 0x0063C44C},
        {"CkBxABTrainExpLimit", "EdABTrainExpLimit", 0, "101", "请正确填写培养经验上限【0～100】!", 0x005D92B3},
        {"CkBxLvLimit", "VLELvExp", 15, "251", "请正确填写适性经验【1～250】!", 0x004A6E80},
        {"CkBxLvLimit", "VLELvExp", 1, "0", "请正确填写适性经验【1～250】!", 0x004A6E80},
        {"CkBxABTrainLimit", "EdABTrainLimitL", 0, "-1", "请正确填写能力培养（低）的相关能力上限【0～250】!",
         0x004A6E40},
        {"CkBxABTrainLimit", "EdABTrainLimitM", 0, "251", "请正确填写能力培养（中）的相关能力上限【0～250】!",
         0x004A6E40},
        {"CkBxABTrainLimit", "EdABTrainLimitH", 0, "高", "请正确填写能力培养（高）的相关能力上限【0～250】!",
         0x004A6E40},
        {"CkBxTrainPeriod", "EdTrainPeriod", 0, "0", "请正确填写培养周期【1～10】!", 0x0049DCFB},
        {"CkBxTrainPeriod", "EdTrainPeriod", 0, "11", "请正确填写培养周期【1～10】!", 0x0049DCFB},
        {"CkBxCaptiveCost", "EdCaptiveCost", 0, "101", "请正确填写俘虏耗费金钱【0～100】!", 0x005DB067},
        {"CkBxEscapeRatio", "EdEscapeRatio", 0, "10001", "请正确填写俘虏逃脱系数【0～10000】!", 0x00582DD4},
    };
    // The page writes the same addresses in the same order whatever its
    // state: a failed check leaves exactly the writes before it.
    const auto all = addresses(ExpectedPage(Defaults()).list);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        auto *box = form->find<forms::CheckBox>(c.box);
        ASSERT_TRUE(box);
        // The value returned by the helper is not used here, since the whole list of addresses is
        // compared below.
        applyWithBadField({box, form->find(c.field), c.row, c.text}, c.message, memory,
                          [&] { form->ApplyGeneralPage(); });
        // Takes the first place where the address occurs, and the range runs to end + 1 so that
        // this write itself is included.
        const auto end = std::find(all.begin(), all.end(), c.lastWrite);
        ASSERT_NE(end, all.end());
        EXPECT_EQ(addresses(memory->log()), std::vector<std::uint32_t>(all.begin(), end + 1));
    }
}

// A name the game gets other than typed (cut to its two bytes, or with a
// character its code lacks) is said, with what goes in.
TEST_F(GeneralPageApplier, LevelNamesAreCutOnACharacterBoundary)
{
    // An entry is three bytes: at most two of text, then a zero. A two-byte character that would
    // be split is dropped whole: "S极" needs three bytes, so only 53 goes in, followed by zeros.
    // The message counts the entry from 0, as the list does.
    const struct {
        const char *name;
        bool simplifiedDown;  // the game-text conversion switch
        testsupport::Bytes entry;
        std::string told;
    } cases[] = {
        {"S1", true, {0x53, 0x31, 0x00}, ""},
        {"ABC", true, {0x41, 0x42, 0x00}, "第 05 级适性名称“ABC”超过2个字节（1个汉字），游戏中只写入“AB”。"},
        {"极", false, {0xBC, 0xAB, 0x00}, ""},  // GBK as it is
        {"极", true, {0xCC, 0xE5, 0x00}, ""},   // in Big5
        {"神", true, {0xAF, 0xAB, 0x00}, ""},   // GBK C9 F1, Big5 AF AB
        {"极品", true, {0xCC, 0xE5, 0x00}, "第 05 级适性名称“极品”超过2个字节（1个汉字），游戏中只写入“极”。"},
        {"S极", true, {0x53, 0x00, 0x00}, "第 05 级适性名称“S极”超过2个字节（1个汉字），游戏中只写入“S”。"},
        {"S极", false, {0x53, 0x00, 0x00}, "第 05 级适性名称“S极”超过2个字节（1个汉字），游戏中只写入“S”。"},
        {"超级", false, {0xB3, 0xAC, 0x00}, "第 05 级适性名称“超级”超过2个字节（1个汉字），游戏中只写入“超”。"},
        {"超级", true, {0xB6, 0x57, 0x00}, "第 05 级适性名称“超级”超过2个字节（1个汉字），游戏中只写入“超”。"},
        // GBK 81 40, which the Big5 conversion turns into a full-width blank.
        {"丂", false, {0x81, 0x40, 0x00}, ""},
        {"丂", true, {0xA1, 0x40, 0x00}, "第 05 级适性名称“丂”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　”。"},
        {"　", true, {0xA1, 0x40, 0x00}, ""},  // the full-width blank itself
        // GBK's one-byte euro sign 80, which Big5 lacks: "?" goes in for it.
        {"€a", false, {0x80, 0x61, 0x00}, ""},
        {"€a", true, {0x3F, 0x61, 0x00}, "第 05 级适性名称“€a”中的“€”在游戏所用的Big5编码中没有，游戏中写入“?a”。"},
        {"😀", false, {0x3F, 0x00, 0x00}, "第 05 级适性名称“😀”中的“😀”在游戏所用的GBK编码中没有，游戏中写入“?”。"},
        {"", true, {0x00, 0x00, 0x00}, ""},
        {"X", true, {0x58, 0x00, 0x00}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.simplifiedDown ? " (converted)" : ""));
        // Starts from the default names each round, so only entry 5 differs from them.
        auto names = rules::defaultLevelNames();
        names[5] = c.name;
        form->CbBxLvLimit.setItems(names);
        (c.simplifiedDown ? form->SpBtnSChn : form->SpBtnTChn).setDown(true);
        // The form is reused, so the writes and messages of the case before must go, or the
        // comparison of messages would include them.
        memory->clearLog();
        ui.messages.clear();
        form->ApplyGeneralPage();
        // Entry 5 starts at 5 * 3 = 15. Entry 4, at 12, is checked too, to show that a long name
        // does not spill over and that the index is not off by one.
        EXPECT_EQ(memory->peek(0x008E81D8 + 15, 3), c.entry);
        EXPECT_EQ(memory->peek(0x008E81D8 + 12, 3), (testsupport::Bytes{0x53, 0x31, 0x00})) << "its neighbour";
        EXPECT_EQ(ui.messages, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
    }
}

// A list shorter than the table must not shift or shorten it. All 16 entries of three bytes are
// written, and those without a name are zeros.
TEST_F(GeneralPageApplier, MissingLevelNamesGiveEmptyEntries)
{
    form->CbBxLvLimit.setItems({"Ｃ", "Ｂ"});  // a settings file stopped after level 1
    form->ApplyGeneralPage();
    testsupport::Bytes table(48, 0);
    // Entries 0 and 1 in Big5, each ended by the zero already in the table.
    table[0] = 0xA2, table[1] = 0xD1, table[3] = 0xA2, table[4] = 0xD0;
    EXPECT_EQ(memory->peek(0x008E81D8, 48), table);
}

TEST_F(GeneralPageApplier, ComboBoxWithoutSelectionWritesItsFormDefault)
{
    for (forms::CheckBox *box : {&form->CkBxLvLimit, &form->CkBxLvTrainLimit, &form->CkBxEscapeLocation})
        box->setChecked(true);
    // An index of -1 means no selection. The boxes are on, so the applier does need a value from
    // each combo and has to fall back on the form's default.
    for (forms::ComboBox *combo :
         {&form->CbBxLvLimit, &form->CbBxLvTrainLimitB, &form->CbBxLvTrainLimitA, &form->CbBxEscapeLocation})
        combo->setItemIndex(-1);
    form->ApplyGeneralPage();
    EXPECT_TRUE(ui.messages.empty());
    // The level limit goes to four places in the game's code, and they must all agree.
    for (std::uint32_t a : {0x004A6E0Du, 0x004A6E5Fu, 0x004A6E63u, 0x004A6E80u})
        EXPECT_EQ(memory->peek(a, 1), testsupport::Bytes{3});
    EXPECT_EQ(memory->peek32(0x008A5F5C), 1u);
    EXPECT_EQ(memory->peek32(0x008A5F64), 2u);
    // The same pair as item 1 in EscapeItemsWriteTheirPairs, written at both places that test the
    // location.
    EXPECT_EQ(memory->peek(0x00582C9D, 2), (testsupport::Bytes{0x7E, 0x03}));
    EXPECT_EQ(memory->peek(0x00582DD4, 2), (testsupport::Bytes{0x7E, 0x03}));
}

// The array index is the combo's item index, so reordering the items changes what is written. Each
// round overwrites the pair of the round before, at both addresses.
TEST_F(GeneralPageApplier, EscapeItemsWriteTheirPairs)
{
    form->CkBxEscapeLocation.setChecked(true);
    const testsupport::Bytes pairs[4] = {{0xEB, 0x00}, {0x7E, 0x03}, {0x7F, 0x03}, {0xEB, 0x03}};
    for (int item = 0; item < 4; ++item) {
        form->CbBxEscapeLocation.setItemIndex(item);
        form->ApplyGeneralPage();
        EXPECT_EQ(memory->peek(0x00582C9D, 2), pairs[item]) << item;
        EXPECT_EQ(memory->peek(0x00582DD4, 2), pairs[item]) << item;
    }
}

// The layout file is needed only after the first writes are made, so a missing one leaves those
// writes in place. The last of them is the second name hook.
TEST_F(GeneralPageApplier, MissingLayoutFileEndsTheApplyWithItsError)
{
    std::filesystem::remove(dir / "ui-data" / "WidthOfGeneralName-Disable.vui");
    EXPECT_ANY_THROW(form->ApplyGeneralPage()) << "no page handler catches it: the apply shows it and ends";
    // Asserted first because back() on an empty log is undefined.
    ASSERT_FALSE(memory->log().empty());
    EXPECT_EQ(memory->log().back().address, 0x0048E6A1u) << "nothing after the name hooks";
}

}  // namespace
