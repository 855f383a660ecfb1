// Creating, changing and deleting combination skills through the pop-up menu
// of the skill list and the skill dialog, with the dialog's checks.
#include "forms/ScriptedUi.h"
#include "packages/SkillForm.h"
#include "packages/SkillPage.h"
#include "tests/packages/SkillFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace packages;
using testsupport::SkillWindow;

namespace {

using DialogScript = std::function<forms::ModalResult(TSkillForm &)>;

// Drives the skill list's create, modify and delete commands against a window with a scripted user
// interface, and checks what the skill dialog shows and what it writes back to the list. A test
// first puts a row in place as a comma-separated line, then queues a script for the next dialog,
// then calls the command: the script has to be queued first, because it runs inside that call. The
// script's return value stands for the button that closes the dialog. Afterwards the row is turned
// back into a line and compared, so one string covers number, name, description, category, level,
// twelve effect places and troop mask.
class SkillDialog : public ::testing::Test {
protected:
    // Runs the script in the dialog that the next command shows.
    void onDialog(DialogScript script)
    {
        // The queue takes any form, so the script is wrapped to reach the dialog's own type. The
        // cast is to a reference: a form of another type throws here instead of running the script
        // on the wrong dialog.
        ui.modalScripts.push_back([script = std::move(script)](forms::Form &f) {
            auto &dialog = dynamic_cast<TSkillForm &>(f);
            EXPECT_EQ(dialog.caption(), "特技属性");
            return script(dialog);
        });
    }
    // Compares whole captions, so "5" does not find row "50". The first match wins when two rows
    // share a number, and -1 means there is none.
    int rowOf(const std::string &caption) const
    {
        for (int i = 0; i < form.LstVwSkill.count(); ++i)
            if (form.LstVwSkill.item(i).Caption == caption)
                return i;
        return -1;
    }
    // A row that is not in the list gives an empty string, so a failed comparison shows the
    // missing row and the list is not read at index -1.
    std::string line(const std::string &caption) const
    {
        const int i = rowOf(caption);
        return i < 0 ? std::string() : SkillLine(form.LstVwSkill.item(i));
    }
    // Replaces the row with the same number or adds a new one, then sorts. Indexes taken before
    // the call may be stale afterwards, which is why the tests look rows up again by caption.
    void setRow(const std::string &skillLine)
    {
        forms::ListItem row = ReadSkillLine(skillLine);
        const int i = rowOf(row.Caption);
        if (i < 0)
            form.LstVwSkill.add() = row;
        else
            form.LstVwSkill.mutableItem(i) = row;
        form.LstVwSkill.sort();
    }
    // Calls the command's handler directly and not the menu item, so the enabled state that the
    // pop-up sets plays no part here.
    void modify(const std::string &caption)
    {
        form.LstVwSkill.select(rowOf(caption));
        form.NSkillModifyClick();
    }
    // Sends one key per code point, the way of typed input. Tests use setText for pasted text,
    // which arrives in one piece and has to be filtered as a whole.
    static void type(forms::Edit &edit, const std::u32string &keys)
    {
        for (char32_t key : keys)
            edit.type(key);
    }

    // The order of these three members matters: the scope is built from ui, and the window is
    // built while the scope is in place. Destruction runs in reverse, so the window goes first and
    // ui last.
    forms::ScriptedUi ui;
    forms::ScopedUi scope{ui};
    SkillWindow form;
};

// The entries of each effect slot with the effects 0, 3, 35 and 40 loaded. Tests select by index,
// not by effect number: index 3 is effect 35 and index 2 is effect 3. Index 0 means no effect,
// while index 1 is the real effect 0.
const std::vector<std::string> Choices = {"无", "0: 零", "3: 三", "35: 三五", "40: 四十"};

}  // namespace

TEST_F(SkillDialog, PopupOffersModifyAndDeleteOnlyForASelectedRow)
{
    form.LstVwSkill.select(-1);
    form.PopMenuSkillPopup();
    EXPECT_TRUE(form.NSkillCreate.enabled());
    EXPECT_FALSE(form.NSkillModify.enabled());
    EXPECT_FALSE(form.NSkillDelete.enabled());
    // Clicking the disabled item must do nothing. No script is queued at this point, so a dialog
    // shown here would have no answer prepared.
    form.NSkillModify.click();
    EXPECT_TRUE(ui.modalForms.empty());

    form.LstVwSkill.select(3);
    form.PopMenuSkillPopup();
    EXPECT_TRUE(form.NSkillModify.enabled());
    EXPECT_TRUE(form.NSkillDelete.enabled());
    EXPECT_EQ(form.NSkillCreate.caption(), "新增组合特技");
    EXPECT_EQ(form.NSkillModify.caption(), "修改特技属性");
    EXPECT_EQ(form.NSkillDelete.caption(), "删除组合特技");

    // A double-click opens the selected row as the menu's modify does.
    onDialog([](TSkillForm &d) {
        EXPECT_EQ(d.EdNumber.text(), "3");
        return forms::ModalResult::Cancel;
    });
    form.LstVwSkill.OnDblClick();
    // Exactly one entry: the double-click opened the dialog, and the click on the disabled item
    // before it left no trace.
    EXPECT_EQ(ui.modalForms, std::vector<std::string>{"SkillForm"});
}

TEST_F(SkillDialog, CreateTakesTheSmallestFreeNumber)
{
    // Reads the number that a new skill would get and cancels, so that no row is added and the
    // next call starts from the same list. The string captured by reference is still alive when
    // the script runs, because the dialog is shown inside NSkillCreateClick.
    auto created = [&] {
        std::string number;
        onDialog([&number](TSkillForm &d) {
            number = d.EdNumber.text();
            return forms::ModalResult::Cancel;
        });
        form.NSkillCreateClick();
        return number;
    };
    EXPECT_EQ(created(), "100") << "rows 0-99 and 255";
    setRow("100,a,d,行军,1,3,,,,,,,,,,,,XXXXXX,");
    EXPECT_EQ(created(), "101");
    form.LstVwSkill.select(rowOf("100"));
    form.NSkillDeleteClick();
    EXPECT_EQ(created(), "100") << "a deleted number is free again";

    // A row is told by its whole number: row 50 does not take number 5.
    form.LstVwSkill.remove(rowOf("5"));
    // Guards the next check: without row 50 in the list, the answer "5" would not show that
    // numbers are compared whole.
    ASSERT_GE(rowOf("50"), 0);
    EXPECT_EQ(created(), "5");

    // With every number 0-999 taken the list refuses, without a dialog.
    form.LstVwSkill.clear();
    for (int n = 0; n <= 999; ++n)
        form.LstVwSkill.add() = ReadSkillLine(std::to_string(n) + ",n,d,行军,1,,,,,,,,,,,,,XXXXXX,");
    // Forgets the dialogs opened by the earlier calls, so that the emptiness check below speaks of
    // the full list alone.
    ui.modalForms.clear();
    form.NSkillCreateClick();
    EXPECT_TRUE(ui.modalForms.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"组合特技数量已满，无法再次新增！"});
    EXPECT_EQ(form.LstVwSkill.count(), 1000);
}

TEST_F(SkillDialog, CreateShowsTheFormDefaultsAndAddsTheSortedRow)
{
    form.LstVwSkill.mutableItems().pop_back();  // no row 255: the new row goes last
    // Row 300 stands last, so the new skill 100 reaches its place before it only if the command
    // sorts the list after adding.
    setRow("300,x,d,行军,1,3,,,,,,,,,,,,XXXXXX,");
    onDialog([](TSkillForm &d) {
        EXPECT_EQ(d.EdNumber.text(), "100");
        EXPECT_TRUE(d.EdNumber.readOnly());
        EXPECT_EQ(d.EdName.text(), "");
        EXPECT_EQ(d.EdName.hint(), "最多输入4个全角字符");
        EXPECT_EQ(d.MmDescription.hint(), "最多输入33个全角字符");
        EXPECT_EQ(d.CbBxType.items(), SkillCategories());
        EXPECT_EQ(d.CbBxType.text(), "行军");
        EXPECT_EQ(d.CbBxLevel.items(), (std::vector<std::string>{"1", "2", "3", "4"}));
        EXPECT_EQ(d.CbBxLevel.text(), "1");
        for (int i = 0; i < SkillEffectSlots; ++i) {
            EXPECT_EQ(d.slot(i).items(), Choices) << i;
            EXPECT_EQ(d.slot(i).itemIndex(), 0) << i;
        }
        for (int m = 0; m < SkillTroopTypes; ++m)
            EXPECT_FALSE(d.troopBox(m).checked()) << m;
        EXPECT_EQ(d.troopBox(0).caption(), "枪兵");
        EXPECT_EQ(d.troopBox(5).caption(), "水军");
        EXPECT_FALSE(d.BtnOK.enabled()) << "no name yet";

        type(d.EdName, U"新技");
        EXPECT_TRUE(d.BtnOK.enabled());
        d.MmDescription.setText("新的说明");
        d.CbBxType.userSelect(3);
        d.CbBxLevel.userSelect(2);
        // The chosen slots leave gaps on purpose. Closing packs them, so the effects 35 and 0 end
        // up in the first two places of the line.
        d.slot(1).userSelect(3);  // slots 2 and 5: effects 35 and 0
        d.slot(4).userSelect(1);
        d.troopBox(0).click();
        d.troopBox(5).click();
        return forms::ModalResult::Ok;
    });
    form.NSkillCreateClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const int at = rowOf("100");
    // The order is by number: as text, "100" would come right after "10" and not after "99".
    ASSERT_EQ(at, 100) << "sorted after skill 99";
    EXPECT_EQ(form.LstVwSkill.item(101).Caption, "300");
    // Level index 2 is written as "3", the item's text. Effect 0 is written as "0" and an empty
    // slot as nothing, so the two stay distinct. The mask has an O at the first and sixth places,
    // for the two boxes clicked.
    EXPECT_EQ(line("100"), "100,新技,新的说明,计略,3,35,0,,,,,,,,,,,OXXXXO,");
}

TEST_F(SkillDialog, ModifyShowsTheRowAndWritesItBackAsItWas)
{
    const std::string row = "120,枪骑,说明文字,攻击,4,40,3,35,,,,,,,,,,OXXXXO,";
    setRow(row);
    onDialog([](TSkillForm &d) {
        EXPECT_EQ(d.EdNumber.text(), "120");
        EXPECT_EQ(d.EdName.text(), "枪骑");
        EXPECT_EQ(d.description(), "说明文字");
        EXPECT_EQ(d.CbBxType.itemIndex(), 1);
        EXPECT_EQ(d.CbBxLevel.itemIndex(), 3);
        // The effects 40, 3 and 35 stand at the indexes 4, 2 and 3 of the choices; the row's own
        // order is kept and not sorted by number.
        EXPECT_EQ(d.slot(0).itemIndex(), 4);
        EXPECT_EQ(d.slot(1).itemIndex(), 2);
        EXPECT_EQ(d.slot(2).itemIndex(), 3);
        EXPECT_EQ(d.slot(3).itemIndex(), 0);
        const bool checked[] = {true, false, false, false, false, true};
        for (int m = 0; m < SkillTroopTypes; ++m)
            EXPECT_EQ(d.troopBox(m).checked(), checked[m]) << m;
        EXPECT_TRUE(d.BtnOK.enabled());
        return forms::ModalResult::Ok;
    });
    modify("120");
    EXPECT_EQ(line("120"), row);

    // The row keeps its caption and its place: the list is not sorted.
    form.LstVwSkill.add() = ReadSkillLine("7,n,d,行军,2,3,,,,,,,,,,,,XXXXXX,");
    // The list already holds a row 7, so a lookup by caption would find that one. The appended row
    // is selected by its position, and the command has to change the selected row, not the first
    // one with its number.
    form.LstVwSkill.select(form.LstVwSkill.count() - 1);
    onDialog([](TSkillForm &d) {
        EXPECT_EQ(d.EdNumber.text(), "7");
        d.EdName.setText("");
        type(d.EdName, U"改名");
        return forms::ModalResult::Ok;
    });
    form.NSkillModifyClick();
    const forms::ListItem &last = form.LstVwSkill.item(form.LstVwSkill.count() - 1);
    EXPECT_EQ(last.Caption, "7");
    EXPECT_EQ(SkillLine(last), "7,改名,d,行军,2,3,,,,,,,,,,,,XXXXXX,");
}

TEST_F(SkillDialog, ModifyOpensWhatTheListsDoNotHoldWithoutASelection)
{
    // A category and a level that are no items, an effect that is not loaded
    // and the same effect twice, a mask longer than six places.
    setRow("130,n,d,无此类,0,35,77,35,,,,,,,,,,XOXXXXOOO,");
    onDialog([](TSkillForm &d) {
        // Index -1 means that the row's text is not among the items, which differs from index 0,
        // the first item. The dialog keeps such text beside the box, so that it can be written
        // back.
        EXPECT_EQ(d.CbBxType.itemIndex(), -1);
        EXPECT_EQ(d.CbBxLevel.itemIndex(), -1);
        EXPECT_EQ(d.keptLevel(), "0");
        EXPECT_EQ(d.slot(0).itemIndex(), 3);
        EXPECT_EQ(d.slot(1).itemIndex(), -1) << "effect 77 is not loaded";
        EXPECT_EQ(d.keptEffect(1), "77");
        EXPECT_EQ(d.slot(2).itemIndex(), 3) << "a repeated effect opens as it is";
        EXPECT_TRUE(d.troopBox(1).checked());
        EXPECT_FALSE(d.troopBox(5).checked()) << "places after the sixth are not read";
        EXPECT_TRUE(d.BtnOK.enabled()) << "the level is kept";
        d.CbBxLevel.userSelect(1);
        EXPECT_TRUE(d.BtnOK.enabled());
        EXPECT_EQ(d.LblSkillNote.caption(), "");
        return forms::ModalResult::Ok;
    });
    modify("130");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    // The unknown category, the unloaded effect 77, the second 35 and the three mask places after
    // the sixth all come back, although no control of the dialog shows them.
    EXPECT_EQ(line("130"), "130,n,d,无此类,2,35,77,35,,,,,,,,,,XOXXXXOOO,") << "only the level was changed";

    // A row that lacks its fields opens with empty ones and cannot be
    // confirmed without a level; row 255's name of blanks not without a
    // name. The note says why.
    setRow("140,x,");
    const std::pair<const char *, const char *> refused[] = {
        {"140", "请选择特技等级，选择后才能确定。"}, {"255", "特技名称不能为空白，输入名称后才能确定。"}};
    for (const auto &[caption, note] : refused) {
        const std::string before = line(caption);
        onDialog([note](TSkillForm &d) {
            EXPECT_FALSE(d.BtnOK.enabled());
            EXPECT_EQ(d.LblSkillNote.caption(), note);
            // The script answers Ok even though the button is disabled. The answer must not be
            // taken, so the row has to stay as it was.
            return forms::ModalResult::Ok;
        });
        modify(caption);
        EXPECT_EQ(line(caption), before) << caption;
    }
}

// A level outside 1-4 (from a file or a settings file) is kept: the dialog
// says so, OK takes it, and the game gets it; once the user picks a level,
// that one.
TEST_F(SkillDialog, ALevelOutsideTheListIsKeptAndTheDialogSaysSo)
{
    setRow("180,远射,d,攻击,5,35,,,,,,,,,,,,OXXXXX,");
    onDialog([](TSkillForm &d) {
        EXPECT_EQ(d.CbBxLevel.itemIndex(), -1);
        EXPECT_TRUE(d.BtnOK.enabled());
        EXPECT_EQ(d.LblSkillNote.caption(), "特技等级“5”不在1～4之中，确定后保持原样。");
        return forms::ModalResult::Ok;
    });
    modify("180");
    EXPECT_EQ(line("180"), "180,远射,d,攻击,5,35,,,,,,,,,,,,OXXXXX,");

    // Another field changed: the level stays 5, and goes into the game.
    onDialog([](TSkillForm &d) {
        d.EdName.setText("远程");
        // Index 4 is effect 40, placed in the second slot beside 35.
        d.slot(1).userSelect(4);
        return forms::ModalResult::Ok;
    });
    modify("180");
    EXPECT_EQ(line("180"), "180,远程,d,攻击,5,35,40,,,,,,,,,,,OXXXXX,");
    form.ApplySkillTable();
    // Skills from 100 on have their records in the extended table, counted from its start: skill
    // 180 is entry 80 there. The combination table is indexed by the full number, 180.
    const platform::GameAddress record = ExtendedSkillTable + SkillRecordSize * (180 - 100);
    EXPECT_EQ(form.memory.peek32(record + 96), 5u);
    // Effects are stored as 16-bit values with the low byte first: 35, 0 and 40, 0. The next slot
    // is empty and holds 0xFFFF, since 0 is a real effect number.
    EXPECT_EQ(form.memory.peek(SkillComboTable + SkillComboRecordSize * 180, 6),
              (std::vector<std::uint8_t>{35, 0, 40, 0, 0xFF, 0xFF}));

    onDialog([](TSkillForm &d) {
        d.CbBxLevel.userSelect(3);
        EXPECT_EQ(d.LblSkillNote.caption(), "");
        return forms::ModalResult::Ok;
    });
    modify("180");
    EXPECT_EQ(line("180"), "180,远程,d,攻击,4,35,40,,,,,,,,,,,OXXXXX,");
}

// OK compares nothing away: if the user touched no field, the row is left alone, even where
// packing or filling in would alter it. Row 171, with effects in places 1, 3 and 7 apart, would
// otherwise come back with its gaps closed.
TEST_F(SkillDialog, OkWithoutAChangeKeepsTheRowAsItWas)
{
    const char *rows[] = {
        // Effects that no loaded package offers (the effect lists are empty).
        "170,枪骑,说明,攻击,4,1001,1002,1003,,,,,,,,,,OXXXXO,",
        // Gaps between the effects, which closing the dialog packs.
        "171,n,d,行军,2,,3,,,40,,,,,,,,XXXXXX,",
        // A category the list does not hold, a mask longer than six places.
        "172,n,d,无此类,1,3,,,,,,,,,,,,OOXXXXO,",
        // Loaded and unloaded effects mixed, and one twice.
        "173,n,d,防御,3,77,3,77,35,,,,,,,,,XXXXXX,",
        // A row without its troop mask.
        "175,n,d,行军,2,3,",
    };
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        setRow(row);
        const std::string caption = ReadSkillLine(row).Caption;
        // Taken from the list after the row is set, so the comparison is between two lines built
        // by the same function and not with the source text.
        const std::string before = line(caption);
        onDialog([](TSkillForm &) { return forms::ModalResult::Ok; });
        modify(caption);
        EXPECT_EQ(line(caption), before);
    }
    EXPECT_TRUE(ui.messages.empty());

    // A change writes what was changed; the effects the lists do not offer
    // stay, in their order, as closing packs the slots.
    setRow("174,n,d,行军,2,1001,,3,,,,,,,,,,XXXXXX,");
    onDialog([](TSkillForm &d) {
        // Effect 1001 is not offered by the lists, so its slot shows no selection. It still counts
        // as filled when the slots are packed: with 40 chosen in the second slot the result is
        // 1001, 40, 3.
        EXPECT_EQ(d.slot(0).itemIndex(), -1);
        d.slot(1).userSelect(4);  // 40
        d.troopBox(0).setChecked(true);
        return forms::ModalResult::Ok;
    });
    modify("174");
    EXPECT_EQ(line("174"), "174,n,d,行军,2,1001,40,3,,,,,,,,,,OXXXXX,");
    onDialog([](TSkillForm &d) {
        // Index 0 empties the slot. Packing then moves effect 3 up from the third place to the
        // second, behind the kept 1001.
        d.slot(1).userSelect(0);
        return forms::ModalResult::Ok;
    });
    modify("174");
    EXPECT_EQ(line("174"), "174,n,d,行军,2,1001,3,,,,,,,,,,,OXXXXX,");

    // Once something is changed, what the row lacks is filled as the dialog
    // shows it, so that the row is complete.
    onDialog([](TSkillForm &d) {
        d.EdName.setText("m");
        return forms::ModalResult::Ok;
    });
    modify("175");
    // The row had no mask field. Changing the name writes a full line, in which the six unchecked
    // boxes become XXXXXX.
    EXPECT_EQ(line("175"), "175,m,d,行军,2,3,,,,,,,,,,,,XXXXXX,");
}

TEST_F(SkillDialog, CancelChangesNothingAlthoughTheSlotsWerePacked)
{
    setRow("150,n,d,行军,2,,,40,,,,,,,,,,XXXXXX,");
    const std::string before = line("150");
    onDialog([](TSkillForm &d) {
        // The pick in slot 7 and the 40 in slot 3 give the closing step something to move, so a
        // cancel that wrote the packed slots back would show in the line.
        d.slot(6).userSelect(2);
        d.EdName.setText("其他");
        return forms::ModalResult::Cancel;
    });
    modify("150");
    EXPECT_EQ(line("150"), before);

    // The packing itself: the chosen effects move up in their order.
    TSkillForm d;
    for (int i = 0; i < SkillEffectSlots; ++i)
        d.slot(i).setItems(Choices);
    d.slot(2).setItemIndex(4);
    d.slot(6).setItemIndex(2);
    // No selection and no kept text behind it: packing treats this slot as empty, so three effects
    // remain from the four slots set here.
    d.slot(9).setItemIndex(-1);
    d.slot(11).setItemIndex(1);
    d.FormShow();
    // Show and close are called by hand on a form that belongs to no row, which lets the slots be
    // examined after packing.
    d.FormClose();
    const int packed[] = {4, 2, 1};
    for (int i = 0; i < SkillEffectSlots; ++i) {
        if (i < 3) {
            EXPECT_EQ(d.slot(i).itemIndex(), packed[i]) << i;
        } else {
            // Both 0 and -1 count as empty, so the check does not depend on which of them packing
            // leaves behind.
            EXPECT_LE(d.slot(i).itemIndex(), 0) << i;
        }
    }
}

TEST_F(SkillDialog, ARepeatedEffectClearsTheLaterSlot)
{
    setRow("160,n,d,行军,2,3,,,,,,,40,,,,,XXXXXX,");  // effect 40 in slot 8
    onDialog([&](TSkillForm &d) {
        EXPECT_EQ(d.slot(7).itemIndex(), 4);
        d.slot(2).userSelect(4);  // 40 in slot 3 too
        EXPECT_EQ(ui.messages, std::vector<std::string>{"重复的选择！"});
        EXPECT_EQ(d.slot(2).itemIndex(), 4) << "the slot the user changed keeps it";
        EXPECT_EQ(d.slot(7).itemIndex(), 0);
        // The place decides, not the time of the choice: effect 3 already stands in slot 1, so the
        // slot just changed is the later one and is itself cleared. In the case above, the changed
        // slot was the earlier one and kept its effect.
        d.slot(9).userSelect(2);  // 3 again, after slot 1
        EXPECT_EQ(d.slot(9).itemIndex(), 0);
        return forms::ModalResult::Ok;
    });
    modify("160");
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(line("160"), "160,n,d,行军,2,3,40,,,,,,,,,,,XXXXXX,");
}

TEST_F(SkillDialog, InputsTheDialogRefuses)
{
    constexpr const char *Comma = "不能输入特殊字符 - 半角逗号！";
    // One input and what must remain of it: the texts left in the two fields, whether OK can be
    // pressed, and the messages shown, in order.
    struct Case {
        const char *what;
        std::function<void(TSkillForm &)> input;
        std::string name, description;
        bool ok;
        std::vector<std::string> messages;
    };
    // Limits count two bytes for a full-width character and one for a half-width one. The name
    // holds 8 bytes: "a一二三" takes 7, and a further full-width character would make 9, so it is
    // dropped whole and not split. Commas bring a message because they separate the fields of a
    // line; line breaks and excess text go silently.
    const std::vector<Case> cases = {
        {"a typed comma in the name", [](TSkillForm &d) { type(d.EdName, U"甲,乙"); }, "甲乙", "", true, {Comma}},
        {"a typed comma in the description",
         [](TSkillForm &d) {
             d.EdName.setText("n");
             char32_t key = U',';
             // The handler takes the key by reference and refuses it by setting it to 0, so the
             // test calls it directly and looks at the variable.
             d.MmDescription.OnKeyPress(key);
             EXPECT_EQ(key, 0u);
         },
         "n",
         "",
         true,
         {Comma}},
        {"a pasted comma", [](TSkillForm &d) { d.EdName.setText("a,b"); }, "ab", "", true, {Comma}},
        {"a pasted line break in the name: the list's file holds one skill per line",
         [](TSkillForm &d) { d.EdName.setText("a\r\nb\n"); }, "ab", "", true, {}},
        {"a pasted comma and line break in the description",
         [](TSkillForm &d) {
             d.EdName.setText("n");
             d.MmDescription.setText("一,二\r\n三");
         },
         "n",
         "一二三",
         true,
         {Comma}},
        {"a name of blanks", [](TSkillForm &d) { type(d.EdName, U"  \t"); }, "  \t", "", false, {}},
        {"no level",
         [](TSkillForm &d) {
             d.EdName.setText("n");
             d.CbBxLevel.setItemIndex(-1);
             // Called by hand so that the check behind the OK button runs on the missing level, as
             // it would after a change by the user.
             d.CbBxLevel.OnChange();
         },
         "n",
         "",
         false,
         {}},
        {"a fifth full-width character",
         [](TSkillForm &d) { type(d.EdName, U"一二三四五"); },
         "一二三四",
         "",
         true,
         {}},
        {"a ninth byte after a half-width letter",
         [](TSkillForm &d) { type(d.EdName, U"a一二三四"); },
         "a一二三",
         "",
         true,
         {}},
        {"a pasted name beyond eight bytes",
         [](TSkillForm &d) { d.EdName.setText("一二三四五"); },
         "一二三四",
         "",
         true,
         {}},
        {"a character the game's text cannot hold",
         [](TSkillForm &d) { type(d.EdName, U"甲\U0001F600"); },
         "甲",
         "",
         true,
         {}},
        {"a description beyond 66 bytes",
         [](TSkillForm &d) {
             d.EdName.setText("n");
             // 30 half-width letters leave 36 of the 66 bytes, room for 18 full-width characters;
             // the last two of the 20 are cut.
             d.MmDescription.setText(std::string(30, 'x') + "一二三四五六七八九十一二三四五六七八九十");
         },
         "n",
         std::string(30, 'x') + "一二三四五六七八九十一二三四五六七八",
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        std::string name, description;
        bool ok = false;
        onDialog([&](TSkillForm &d) {
            // The fields are read while the dialog is still open, after the input has passed its
            // filters and before OK closes it.
            c.input(d);
            name = d.EdName.text();
            description = d.description();
            ok = d.BtnOK.enabled();
            return forms::ModalResult::Ok;
        });
        const int rows = form.LstVwSkill.count();
        form.NSkillCreateClick();
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(form.LstVwSkill.count(), rows + (c.ok ? 1 : 0)) << "a dialog that OK cannot close adds nothing";
        // Takes the created row out again, so that the next case finds the same list and gets
        // number 100 once more.
        if (c.ok)
            form.LstVwSkill.remove(rowOf("100"));
    }
}

TEST_F(SkillDialog, CommandsWaitWhileAnApplyOrSettingsCommandRuns)
{
    form.running = true;
    form.LstVwSkill.select(rowOf("255"));
    form.NSkillCreateClick();
    form.NSkillModifyClick();
    form.NSkillDeleteClick();
    // Taken after the three refused commands and before the reset to defaults: the row count below
    // covers a creation or deletion, and this copy covers the reset.
    const forms::ListItem before = form.LstVwSkill.item(rowOf("255"));
    form.SpBtnSkillDefaultClick();
    EXPECT_TRUE(ui.modalForms.empty());
    EXPECT_TRUE(ui.confirmations.empty());
    EXPECT_EQ(form.LstVwSkill.count(), 101);
    EXPECT_EQ(form.LstVwSkill.item(rowOf("255")).SubItems, before.SubItems);
}
