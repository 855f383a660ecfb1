// The in-place parameter editors of both pages.
#include "tests/packages/PagesFixture.h"

using namespace testsupport;
using packages::EditorPlace;
using packages::ListHit;

namespace {

// Every parameter gets the address 600000 unless the text is changed afterwards, so tests that
// tell writes apart by address must replace it.
std::string param(const std::string &name, const std::string &type, const std::string &body, int length = 4)
{
    return "<Param><Name>" + name + "</Name><Address>600000</Address><Length>" + std::to_string(length) +
           "</Length><Type>" + type + "</Type>" + body + "</Param>";
}

// Only entry c1 is set, so a list of two or more entries starts as the mask 02.
std::string checkList(int n)
{
    std::string items;
    for (int i = 0; i < n; ++i)
        items += "<Item name=\"c" + std::to_string(i) + "\">" + (i == 1 ? "1" : "0") + "</Item>";
    return "<CheckList>" + items + "</CheckList>";
}

// Column c of row r, the column starting at `left` and 120 wide, rows 16 high.
ListHit hit(int row, int column, int left = 300, int width = 120)
{
    // The last two numbers shift the place of the editor: for row 0 the expected left is 300 + 10
    // + 2 = 312 and the expected top 0 + 40 + 2 = 42.
    return {row, column, left, width, 16 * row, 16 * row + 16, 10, 40};
}

}  // namespace

// Puts the same six parameters on both pages, one of each editable type and one of a type without
// an editor. On the effect page parameter k is in column k + 3, on the custom page in column k +
// 1, and SubItems[c - 1] holds the text of column c.
class ParamEditors : public PagesFixture {
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        std::string params =
            param("数", "Number", "<Value>5</Value><Min>1</Min><Max>10</Max>") +
            param("浮", "Float", "<Value>1.5</Value><Min>0.5</Min><Max>2.25</Max>") +
            param("文", "String", "<Value>abc</Value>", 6) +
            param("选", "ValueList",
                  "<Value>0</Value><ValueList prelist=\"#StatusWiNormal#\"><Item name=\"x\">00</Item></ValueList>", 1) +
            param("多", "MultiCheck", checkList(9), 2) + param("其", "Other", "");
        // The effect file has to be on disk before LoadEffectPackages runs. Index 4 is the key
        // under which effectParam finds the effect again.
        writeFile("effect-conf/OriginalEffect.vcp",
                  EffectPackageXml("<SkillEffectItem><SkillEffectIndex>4</SkillEffectIndex><SkillEffectName>n"
                                   "</SkillEffectName><Params>" +
                                   params + "</Params></SkillEffectItem>"));
        form->LoadEffectPackages();
        // Whatever loading reported is dropped, so the tests can compare the message list with
        // just what their own steps cause.
        ui.errors.clear();
        ui.messages.clear();
        addPackage("Pkg", CustomPackageXml("<CustomModifyItem><Caption>c</Caption><Enabled>true</Enabled><Params>" +
                                           params + "</Params></CustomModifyItem>"));
        openPackage("Pkg");
    }
    packages::TCustomModifyParam &effectParam(int k) { return *form->SkillEffectTable[4]->Params[k]; }
    // Looks the parameter up at each call, so after a package is opened again it gives the new
    // row's parameter; a reference kept from before would not.
    packages::TCustomModifyParam &itemParam(int k) { return *form->CustomItemTable[0]->Params[k]; }
};

TEST_F(ParamEditors, NumberEditorPlacedOverItsCellAndChecked)
{
    form->LstVwSkillEffectDblClick(hit(0, 3));
    ASSERT_TRUE(form->EdSkillEffectParamSingle.visible());
    // The place is one pixel wider and higher than the cell: 120 + 1 and 16 + 1.
    EXPECT_EQ(form->SkillEffectEditors.SinglePlace, (EditorPlace{312, 42, 121, 17}));
    EXPECT_EQ(form->EdSkillEffectParamSingle.text(), "5");
    EXPECT_EQ(form->EdSkillEffectParamSingle.hint(), "设置参数：数, 范围：1~10");
    // The tag is the column the editor was opened on, here 3 for the first parameter.
    EXPECT_EQ(form->SkillEffectEditors.SingleTag, 3);

    // One text above the limit, one below, one that is no number and one empty. Each is refused in
    // the same way, and the editor stays open.
    for (const char *bad : {"11", "0", "x", ""}) {
        form->EdSkillEffectParamSingle.setText(bad);
        form->EdSkillEffectParamSingleExit();
        EXPECT_EQ(ui.messages.back(), "请正确填写数【1～10】!") << bad;
        EXPECT_TRUE(form->EdSkillEffectParamSingle.visible());
        EXPECT_EQ(effectParam(0).Value, 5);
        EXPECT_EQ(form->EdSkillEffectParamSingle.text(), "5") << "the editor shows the value that stands";
    }
    form->EdSkillEffectParamSingle.setText("10");
    // Enter commits as leaving does: 10, the upper limit itself, is taken, and the cell is written
    // anew.
    char32_t enter = 13;
    form->EdSkillEffectParamSingleKeyPress(enter);
    EXPECT_EQ(effectParam(0).Value, 10);
    EXPECT_FALSE(form->EdSkillEffectParamSingle.visible());
    EXPECT_EQ(form->LstVwSkillEffect.item(0).SubItems[2], "数 = 10");

    // A column scrolled partly out to the left begins at the list's edge.
    form->LstVwSkillEffectDblClick(hit(0, 3, -50, 120));
    // Of a column from -50 with width 120, 70 pixels are in view: the left becomes 0 + 10 + 2 = 12
    // and the width 70 + 1 = 71.
    EXPECT_EQ(form->SkillEffectEditors.SinglePlace, (EditorPlace{12, 42, 71, 17}));
}

TEST_F(ParamEditors, FloatAndStringEditors)
{
    form->LstVwSkillEffectDblClick(hit(0, 4));
    // A Float on this page sits two pixels higher than a Number and is one pixel taller, so the
    // two places cannot share one expectation.
    EXPECT_EQ(form->SkillEffectEditors.SinglePlace, (EditorPlace{312, 40, 121, 18})) << "effect page float layout";
    EXPECT_EQ(form->EdSkillEffectParamSingle.hint(), "设置参数：浮, 范围：0.5~2.25");
    form->EdSkillEffectParamSingle.setText("2.26");
    form->EdSkillEffectParamSingleExit();
    EXPECT_EQ(ui.messages.back(), "请正确填写浮【0.5～2.25】!");
    EXPECT_EQ(form->EdSkillEffectParamSingle.text(), "1.5");
    // The upper limit itself is allowed, while 2.26 just above was not.
    form->EdSkillEffectParamSingle.setText("2.25");
    form->EdSkillEffectParamSingleExit();
    EXPECT_FLOAT_EQ(effectParam(1).FloatValue, 2.25f);

    // Column 3 of the custom page is the String parameter, with a length of 6 bytes.
    form->LstVwCMItemsDblClick(hit(0, 3));
    EXPECT_EQ(form->CMPEditors.SinglePlace, (EditorPlace{312, 42, 121, 17}));
    EXPECT_EQ(form->EdCMPParamSingle.maxLength(), 5) << "the terminating zero takes a byte";
    EXPECT_EQ(form->EdCMPParamSingle.hint(), "设置参数：文, 长度：最多5字节");
    EXPECT_FALSE(form->EdCMPParamSingle.readOnly());
    char32_t comma = U',';
    form->EdCMPParamSingleKeyPress(comma);
    // The handler sets the key to 0 so that the character never reaches the text.
    EXPECT_EQ(comma, 0u);
    EXPECT_EQ(ui.messages.back(), "不能输入特殊字符 - 半角逗号！");
    // Pasted text does not pass through the key handler, so leaving the editor has to check for
    // the comma again and put the old value back.
    form->EdCMPParamSingle.setText("a,b");  // pasted
    form->EdCMPParamSingleExit();
    EXPECT_EQ(itemParam(2).StringValue, "abc");
    EXPECT_TRUE(form->EdCMPParamSingle.visible());
    EXPECT_EQ(form->EdCMPParamSingle.text(), "abc");
    // A line break splits the line-based files as a comma splits the values.
    char32_t lineFeed = U'\n';
    form->EdCMPParamSingleKeyPress(lineFeed);
    EXPECT_EQ(lineFeed, 0u);
    EXPECT_EQ(ui.messages.back(), "不能输入特殊字符 - 换行符！");
    // A lone LF, a lone CR and a trailing CR LF are each refused, and the pair gives one message,
    // not two.
    for (const char *pasted : {"a\nb", "a\rb", "a\r\n"}) {
        ui.messages.clear();
        form->EdCMPParamSingle.setText(pasted);
        form->EdCMPParamSingleExit();
        EXPECT_EQ(ui.messages, std::vector<std::string>{"不能输入特殊字符 - 换行符！"});
        EXPECT_EQ(itemParam(2).StringValue, "abc");
        EXPECT_TRUE(form->EdCMPParamSingle.visible());
    }
    // A String may be emptied, unlike a Number, where an empty text is refused.
    form->EdCMPParamSingle.setText("");
    form->EdCMPParamSingleExit();
    EXPECT_EQ(itemParam(2).StringValue, "");
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[2], "文 = ");
}

// A Float with more than three decimals is shown in the digits that tell it
// from its neighbours: a value at its limit left as it is stays and is not
// refused, and the message names the limit as it is.
TEST_F(ParamEditors, AFloatAtALimitOfFourDecimalsIsShownAsItIs)
{
    // The limit and the value are set to the same float, so any digit lost on the way to text and
    // back would move the value off its limit.
    effectParam(1).FloatMax = 1.2345f;
    effectParam(1).FloatValue = 1.2345f;
    form->LstVwSkillEffectDblClick(hit(0, 4));
    EXPECT_EQ(form->EdSkillEffectParamSingle.text(), "1.2345");
    EXPECT_EQ(form->EdSkillEffectParamSingle.hint(), "设置参数：浮, 范围：0.5~1.2345");
    // Nothing was typed, so leaving must close the editor without a message and keep the exact
    // float.
    form->EdSkillEffectParamSingleExit();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(form->EdSkillEffectParamSingle.visible());
    EXPECT_EQ(effectParam(1).FloatValue, 1.2345f);

    form->LstVwSkillEffectDblClick(hit(0, 4));
    // Rounded to three decimals, the limit 1.2345 would read 1.235, the very text typed here. It
    // lies above the limit, so the message and the restored text must show all four decimals.
    form->EdSkillEffectParamSingle.setText("1.235");
    form->EdSkillEffectParamSingleExit();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写浮【0.5～1.2345】!"});
    EXPECT_EQ(form->EdSkillEffectParamSingle.text(), "1.2345");
}

// The String editor's limit is in bytes, the terminating zero's left out:
// a place of one byte takes no text at all, one of none bounds nothing.
TEST_F(ParamEditors, TheStringEditorsLimitIsItsBytes)
{
    // A maxLength of 0 sets no bound, so it cannot stand for "no text". That is why length 1,
    // which leaves 0 bytes beside the zero, makes the editor read-only, while length 0 leaves it
    // open.
    const struct {
        int length;
        int maxLength;
        bool readOnly;
        const char *hint;
    } cases[] = {
        {6, 5, false, "设置参数：文, 长度：最多5字节"},
        {2, 1, false, "设置参数：文, 长度：最多1字节"},
        {1, 0, true, "设置参数：文, 长度：最多0字节"},
        {0, 0, false, "设置参数：文, 长度：不限"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        itemParam(2).Length = c.length;
        // An empty value lets the editor close without an error at every length, even where only
        // the zero fits.
        itemParam(2).StringValue = "";
        form->LstVwCMItemsDblClick(hit(0, 3));
        ASSERT_TRUE(form->EdCMPParamSingle.visible());
        EXPECT_EQ(form->EdCMPParamSingle.maxLength(), c.maxLength);
        EXPECT_EQ(form->EdCMPParamSingle.readOnly(), c.readOnly);
        EXPECT_EQ(form->EdCMPParamSingle.hint(), c.hint);
        form->EdCMPParamSingleExit();
        EXPECT_FALSE(form->EdCMPParamSingle.visible());
    }
    // The Number editor in the same edit takes text again.
    form->LstVwCMItemsDblClick(hit(0, 1));
    EXPECT_FALSE(form->EdCMPParamSingle.readOnly());
}

TEST_F(ParamEditors, EscapeClosesTheSingleEditorAndTheValueStands)
{
    // The typed texts include one that would be taken, 7 within 1 to 10, and one that would be
    // refused, x as a number. Escape must neither store the first nor complain about the second.
    const struct {
        bool effectPage;
        int column;
        const char *typed;
        const char *cell;
    } cases[] = {
        {true, 3, "7", "数 = 5"}, {true, 4, "x", "浮 = 1.5"}, {false, 1, "x", "数 = 5"}, {false, 3, "zz", "文 = abc"}};
    for (const auto &c : cases) {
        forms::Edit &editor = c.effectPage ? form->EdSkillEffectParamSingle : form->EdCMPParamSingle;
        forms::ListView &list = c.effectPage ? form->LstVwSkillEffect : form->LstVwCMItems;
        if (c.effectPage)
            form->LstVwSkillEffectDblClick(hit(0, c.column));
        else
            form->LstVwCMItemsDblClick(hit(0, c.column));
        ASSERT_TRUE(editor.visible()) << c.typed;
        editor.setText(c.typed);
        char32_t escape = 27;
        if (c.effectPage)
            form->EdSkillEffectParamSingleKeyPress(escape);
        else
            form->EdCMPParamSingleKeyPress(escape);
        // Escape is used up as well: the handler sets it to 0.
        EXPECT_EQ(escape, 0u);
        EXPECT_FALSE(editor.visible()) << c.typed;
        // Leaving the closed editor commits nothing either.
        if (c.effectPage)
            form->EdSkillEffectParamSingleExit();
        else
            form->EdCMPParamSingleExit();
        // The cell is checked along with the stored value, so an abandoned text does not stay in
        // the list either.
        EXPECT_EQ(list.item(0).SubItems[static_cast<std::size_t>(c.column - 1)], c.cell) << c.typed;
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(effectParam(0).Value, 5);
    EXPECT_EQ(itemParam(2).StringValue, "abc");
}

TEST_F(ParamEditors, ValueListWithTheStatusList)
{
    form->LstVwCMItemsDblClick(hit(0, 4));
    ASSERT_TRUE(form->CbBxCMPParamList.visible());
    EXPECT_EQ(form->CMPEditors.ListPlace, (EditorPlace{312, 41, 121, 16, 14}));
    // The status list takes the place of the package's own item x. Entry 0 is the normal state,
    // the two checked statuses follow by name, and the five unchecked ones show their number: 1 +
    // 7 = 8 entries.
    EXPECT_EQ(form->CbBxCMPParamList.items(),
              (std::vector<std::string>{"普通", "混乱", "伪报", "- 3 -", "- 4 -", "- 5 -", "- 6 -", "- 7 -"}));
    // The item values are filled in with the names, each the entry's index in hex, so index and
    // byte agree.
    EXPECT_EQ(itemParam(3).ItemValues, (std::vector<std::string>{"00", "01", "02", "03", "04", "05", "06", "07"}));
    EXPECT_EQ(form->CbBxCMPParamList.itemIndex(), 0);
    form->CbBxCMPParamList.setItemIndex(2);
    form->CbBxCMPParamListExit();
    EXPECT_EQ(itemParam(3).Value, 2);
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[3], "选 = 伪报");

    // 40 lies beyond the eight entries, so the box opens with nothing chosen. Leaving it at -1
    // must not be stored as a choice.
    itemParam(3).Value = 40;
    form->LstVwSkillEffectDblClick(hit(0, 6));
    EXPECT_EQ(form->SkillEffectEditors.ListPlace, (EditorPlace{312, 40, 121, 16, 14}));
    form->LstVwCMItemsDblClick(hit(0, 4));
    EXPECT_EQ(form->CbBxCMPParamList.itemIndex(), -1);
    form->CbBxCMPParamListExit();
    EXPECT_EQ(itemParam(3).Value, 40) << "leaving without a choice keeps the value that stands";
}

TEST_F(ParamEditors, MultiCheckHeightOpensUpwardNearTheBottom)
{
    form->LstVwCMItemsDblClick(hit(0, 5));
    ASSERT_TRUE(form->CkBxCMPParamMulti.visible());
    EXPECT_EQ(form->CMPEditors.MultiPlace, (EditorPlace{312, 40, 121, 134}));
    EXPECT_TRUE(form->CkBxCMPParamMulti.item(1).Checked);
    // Entry 8 is the ninth, the first to need the second byte of this two-byte place.
    form->CkBxCMPParamMulti.userToggle(8);
    form->CkBxCMPParamMultiExit();
    EXPECT_EQ(itemParam(4).ItemValues, (std::vector<std::string>{"0", "1", "0", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[4], "多 = c1|c8");

    ListHit low = hit(0, 5);
    // The row's top is now 420 + 40 = 460. Opened downward, the box would reach 460 + 134 = 594,
    // past the page height of 570 that the form reports, so it opens upward and ends at 460 + 18 =
    // 478.
    low.rowTop = 420;
    low.rowBottom = 436;
    form->LstVwCMItemsDblClick(low);
    EXPECT_EQ(form->CMPEditors.MultiPlace.Top, 460 - 134 + 18);
}

TEST_F(ParamEditors, CellsWithoutAnEditor)
{
    // Columns 0 to 2 come before the first parameter, column 8 is the parameter of type Other, and
    // column 9 lies past the last one.
    for (int column : {0, 1, 2, 9, 8})
        form->LstVwSkillEffectDblClick(hit(0, column));
    form->LstVwCMItemsDblClick(hit(0, 0));
    form->LstVwCMItemsDblClick(hit(0, 6));  // the parameter of another type
    form->LstVwCMItemsDblClick(hit(3, 1));  // no such row
    // All six editors of both pages are checked, so a click that opened the wrong one would show
    // up too.
    for (auto *c : std::initializer_list<forms::Control *>{
             &form->EdSkillEffectParamSingle, &form->CbBxSkillEffectParamList, &form->CkBxSkillEffectParamMulti,
             &form->EdCMPParamSingle, &form->CbBxCMPParamList, &form->CkBxCMPParamMulti})
        EXPECT_FALSE(c->visible()) << c->name();
}

TEST_F(ParamEditors, AnEditorNeverWritesIntoAnotherListOrARemovedRow)
{
    form->LstVwSkillEffectDblClick(hit(0, 3));
    form->LstVwCMItemsDblClick(hit(0, 1));  // an editor open on the other list
    // The effect editor was opened first and left last. The value must go to the effect parameter,
    // even though the custom page opened its editor in between.
    form->EdSkillEffectParamSingle.setText("7");
    form->EdSkillEffectParamSingleExit();
    EXPECT_EQ(effectParam(0).Value, 7) << "the parameter it was opened on";
    EXPECT_EQ(itemParam(0).Value, 5);

    // Reopening the package closes its editors; nothing reaches the new rows.
    form->EdCMPParamSingle.setText("9");
    openPackage("Pkg");
    EXPECT_FALSE(form->EdCMPParamSingle.visible());
    form->EdCMPParamSingleExit();
    // The lookup now gives the newly loaded row, which must hold the package's 5.
    EXPECT_EQ(itemParam(0).Value, 5);
}

// An editor left as it opened commits nothing and says nothing, whatever the
// value its package gave; where the package gives no limit the editor takes
// what the place holds, and its hint says so.
TEST_F(ParamEditors, AnEditorTakesWhatThePlaceHoldsWhereThePackageGivesNoLimit)
{
    // Gives each parameter an address of its own in place of 600000, so the memory log shows which
    // one was written.
    const auto at = [](const char *address, const std::string &p) {
        std::string placed = p;
        placed.replace(placed.find("600000"), 6, address);
        return placed;
    };
    // The first two parameters have no limits, the third only an upper one and the fourth only a
    // lower one. The list and the checks take up the last two columns.
    addPackage("Own", CustomPackageXml("<CustomModifyItem><Caption>c</Caption><Enabled>true</Enabled><Params>" +
                                       at("600000", param("数", "Number", "<Value>-1</Value>")) +
                                       at("600010", param("浮", "Float", "<Value>70000.5</Value>")) +
                                       at("600020", param("字", "Number", "<Value>-2</Value><Max>100</Max>", 1)) +
                                       at("600030", param("比", "Float", "<Value>3</Value><Min>0.5</Min>")) +
                                       at("600040", param("选", "ValueList",
                                                          "<Value>1</Value><ValueList><Item name=\"a\">01</Item>"
                                                          "<Item name=\"b\">02</Item></ValueList>",
                                                          1)) +
                                       at("600050", param("多", "MultiCheck", checkList(3), 1)) +
                                       "</Params></CustomModifyItem>"));
    openPackage("Own");
    ASSERT_EQ(form->LstVwCMItems.count(), 1);
    // A missing limit is worked out from the type and the length: four bytes give the range of a
    // 32-bit integer, one byte goes down to -128, and a Float has no bound. The note in the hint
    // names just the limit that the package left out.
    const char *hints[] = {
        "设置参数：数, 范围：-2147483648~2147483647（定制包未给出上下限，取其位置所能容纳的值）",
        "设置参数：浮, 范围：不限（定制包未给出上下限，取其位置所能容纳的值）",
        "设置参数：字, 范围：-128~100（定制包未给出下限，取其位置所能容纳的值）",
        "设置参数：比, 范围：0.5~不限（定制包未给出上限，取其位置所能容纳的值）",
    };
    for (int column = 1; column <= 6; ++column) {
        SCOPED_TRACE(column);
        form->LstVwCMItemsDblClick(hit(0, column));
        if (column <= 4) {
            EXPECT_EQ(form->EdCMPParamSingle.hint(), hints[column - 1]);
        }
        // All three exits are called for every column: the one that belongs to the open editor
        // closes it, and the other two must do nothing.
        form->EdCMPParamSingleExit();
        form->CbBxCMPParamListExit();
        form->CkBxCMPParamMultiExit();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        for (forms::Control *editor : std::initializer_list<forms::Control *>{
                 &form->EdCMPParamSingle, &form->CbBxCMPParamList, &form->CkBxCMPParamMulti})
            EXPECT_FALSE(editor->visible()) << editor->name();
    }
    form->ApplyCustomPackage();
    // The untouched values come out as the package gave them: 70000.5 is the float 4788B840, low
    // byte first, and the checks with only c1 set give 02.
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x600000, {0xFF, 0xFF, 0xFF, 0xFF}},
                                                            {0x600010, {0x40, 0xB8, 0x88, 0x47}},
                                                            {0x600020, {0xFE}},
                                                            {0x600030, {0x00, 0x00, 0x40, 0x40}},
                                                            {0x600040, {0x02}},
                                                            {0x600050, {0x02}}}))
        << "the package's own values";

    // Values beyond what the package's form offered where it gives no
    // limit, and refused beyond the place or a limit it gives.
    const struct {
        int column;
        const char *typed;
        const char *refused;  // empty: taken
    } cases[] = {
        {1, "-5", ""},
        {3, "-128", ""},
        {3, "-129", "请正确填写字【-128～100】!"},
        {3, "101", "请正确填写字【-128～100】!"},
        {2, "80000.25", ""},
        {4, "0.25", "请正确填写比【0.5～不限】!"},
        {4, "1e30", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        form->LstVwCMItemsDblClick(hit(0, c.column));
        form->EdCMPParamSingle.setText(c.typed);
        form->EdCMPParamSingleExit();
        EXPECT_EQ(ui.messages, *c.refused ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
        // A refused text gives way to the value that stands: leaving then
        // commits nothing and closes the editor.
        form->EdCMPParamSingleExit();
        EXPECT_FALSE(form->EdCMPParamSingle.visible());
    }
    // Clearing the log leaves only the second application to compare.
    form->memory.clearLog();
    form->ApplyCustomPackage();
    // The last taken text of each column is what arrives: -5 as FB FF FF FF, 80000.25 as 479C4020,
    // -128 as 80 and 1e30 as 7149F2CA, the floats low byte first. The list and the checks were not
    // edited and stay the same.
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x600000, {0xFB, 0xFF, 0xFF, 0xFF}},
                                                            {0x600010, {0x20, 0x40, 0x9C, 0x47}},
                                                            {0x600020, {0x80}},
                                                            {0x600030, {0xCA, 0xF2, 0x49, 0x71}},
                                                            {0x600040, {0x02}},
                                                            {0x600050, {0x02}}}));
}

// Each editor takes only a value that fits the parameter's place, and what it
// took is what reaches the game.
TEST_F(ParamEditors, EditorsOfferOnlyValuesThatFit)
{
    // Item a fills the one-byte place, while item b has two bytes and cannot fit, though it can
    // still be picked in the box.
    const std::string items = "<Item name=\"a\">07</Item><Item name=\"b\">0102</Item>";
    addPackage("Fit", CustomPackageXml(
                          "<CustomModifyItem><Caption>c</Caption><Enabled>true</Enabled><Params>" +
                          param("小", "Number", "<Value>5</Value>", 1) + param("名", "String", "<Value>ab</Value>", 4) +
                          param("乘", "Number", "<Value calc=\"k\" k=\"100000\">1</Value>", 4) +
                          param("列", "ValueList", "<Value>0</Value><ValueList>" + items + "</ValueList>", 1) +
                          param("多", "MultiCheck", checkList(10), 1) + "</Params></CustomModifyItem>"));
    openPackage("Fit");
    form->LstVwCMItemsDblClick(hit(0, 1));
    // The lower bound is that of a signed byte and the upper that of an unsigned one, since a byte
    // can hold either reading.
    EXPECT_EQ(form->EdCMPParamSingle.hint(), "设置参数：小, 范围：-128~255（定制包未给出上下限，取其位置所能容纳的值）")
        << "no limits: what one byte holds";
    form->LstVwCMItemsDblClick(hit(0, 2));
    EXPECT_EQ(form->EdCMPParamSingle.maxLength(), 3);

    struct Case {
        int column;
        const char *typed;
        std::string refused;  // empty: taken
    };
    // Text is measured in GBK bytes with the zero added: four Chinese characters make 8 + 1 = 9,
    // and one makes 2 + 1 = 3, which fits in 4. For the factor of 100000 the converted value
    // counts: 50000 gives 5000000000, beyond 32 bits, while 2 gives 200000.
    const Case cases[] = {
        {1, "300", "请正确填写小【-128～255】!"},
        {1, "255", ""},
        {2, "设置名字", "参数名的值“设置名字”连同结束符共9字节，超出长度4字节！"},
        {2, "abcd", "参数名的值“abcd”连同结束符共5字节，超出长度4字节！"},
        {2, "设", ""},
        {3, "50000", "参数乘的值50000换算后超出32位整数的范围！"},
        {3, "2", ""},
    };
    for (const Case &c : cases) {
        ui.messages.clear();
        form->LstVwCMItemsDblClick(hit(0, c.column));
        // Setting the text directly gets past the editor's maxLength, so the byte check on leaving
        // has to catch what is too long.
        form->EdCMPParamSingle.setText(c.typed);
        form->EdCMPParamSingleExit();
        EXPECT_EQ(ui.messages, c.refused.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refused})
            << c.typed;
        // A refused text leaves the editor open, and the next case simply opens it again on its
        // own column.
        EXPECT_EQ(form->EdCMPParamSingle.visible(), !c.refused.empty()) << c.typed;
    }
    ui.messages.clear();
    form->LstVwCMItemsDblClick(hit(0, 4));
    form->CbBxCMPParamList.setItemIndex(1);
    form->CbBxCMPParamListExit();
    form->LstVwCMItemsDblClick(hit(0, 5));
    // Toggles the tenth entry, but one byte has bits for eight only, so the choice is refused and
    // the standing mask is kept.
    form->CkBxCMPParamMulti.userToggle(9);
    form->CkBxCMPParamMultiExit();
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"参数列的值“b”共2字节，超出长度1字节！",
                                                     "参数多的值“c9”是第10项，超出长度1字节所能容纳的8项！"}));
    // After the refusals both cells still show what stood before: item a and the check c1.
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[3], "列 = a");
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[4], "多 = c1");

    form->ApplyCustomPackage();
    // The parameters share one address, so only the order tells the writes apart: 255, the
    // one-character name with its zeros, 200000 as 0x30D40, item a and the mask with bit 1. No
    // refused value is among them.
    EXPECT_EQ(form->memory.log(), (std::vector<testsupport::WriteRecord>{{0x600000, {0xFF}},
                                                                         {0x600000, {0xC9, 0xE8, 0, 0}},
                                                                         {0x600000, {0x40, 0x0D, 0x03, 0}},
                                                                         {0x600000, {0x07}},
                                                                         {0x600000, {0x02}}}));
}
