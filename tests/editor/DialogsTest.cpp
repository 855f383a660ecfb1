// The property dialogs against the fake game: a double-click opens the
// record's dialog, OK writes back only what the user changed (the game's
// bytes stay identical otherwise), the multi-edit writes the marked
// controls into every selected record, the general pickers, the portraits
// from a small archive and the 3D part pictures.
#include "editor/EditorUnit.h"
#include "editor/GeneralDialog.h"
#include "editor/Portrait.h"
#include "editor/SiteDialogs.h"
#include "forms/ScriptedUi.h"
#include "tests/editor/EditorTestKit.h"
#include "tests/support/Deadline.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace editor;
using editortest::FakeHost;
namespace t = gamedata::tables;
namespace fs = std::filesystem;

using Script = std::function<void(forms::Form &)>;
using Bytes = std::vector<std::uint8_t>;

// Each test starts with the fixture game read into the form and with an empty log and no messages.
// A test first queues an answer for a dialog and then opens it. The script runs while the dialog
// is open, so checks inside it see the controls, and checks after the opening see the records and
// the game's bytes.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake game has to be filled and given to the host before the read button is clicked,
        // because the read goes through the host. The log and messages are emptied last, so that
        // what a test finds there comes from its own steps.
        ASSERT_TRUE(editortest::WriteGameFixture(game));
        host.game = &game;
        form.SpBtnReadMemoryClick();
        ASSERT_EQ(form.CurrentSource(), "内存");
        game.clearLog();
        ui.messages.clear();
    }
    // Selects the rows of the given record numbers only.
    void select(forms::ListView &list, std::vector<int> numbers)
    {
        // Goes by the caption because a row's place need not be the record's number: unit 7 stands
        // in the last row of a much shorter army list. A number that is not listed selects
        // nothing.
        for (int i = 0; i < list.count(); ++i) {
            bool on = false;
            for (int n : numbers)
                on = on || list.item(i).Caption == std::to_string(n);
            list.mutableItem(i).Selected = on;
        }
    }
    // The next dialog runs the script and closes with `result`.
    void answer(Script script, forms::ModalResult result = forms::ModalResult::Ok)
    {
        // Script and result are copied into the queue, since they are used after this call has
        // returned. A null script stands for closing the dialog at once. An answer still queued at
        // the end means that a dialog did not open, which some tests check through modalScripts.
        ui.modalScripts.push_back([script, result](forms::Form &f) {
            if (script)
                script(f);
            return result;
        });
    }
    void doubleClick(int tab, int number)
    {
        // Calls the handler of the tab's list directly and does not show that tab. The multi-edit
        // works on the page shown, so its tests set the active page themselves.
        forms::ListView &list = form.ListOfTab(tab);
        select(list, {number});
        // A failed assertion here leaves this helper but not the test that called it.
        ASSERT_TRUE(list.OnDblClick);
        list.OnDblClick();
    }

    // The host keeps a pointer to the game and the form one to the host, so game and host stand
    // before the form and outlive it.
    testsupport::FakeGameMemory game;
    FakeHost host;
    forms::ScriptedUi ui;
    forms::ScopedUi scope{ui};
    TEditorForm form{&host};
};

// Throws on an unknown name instead of returning null, so scripts can use the control without a
// check, and a misspelt name is reported by that name.
template <class C> C &control(forms::Form &f, const std::string &name)
{
    C *c = f.find<C>(name);
    if (!c)
        throw std::runtime_error("no control " + name);
    return *c;
}

// One user change per case: after OK and the save, the game's bytes of the
// record differ from before exactly in the changed field.
struct FieldCase {
    // The name of the case, shown in the trace of a failure.
    const char *what;
    int tab;
    int number;
    Script change;
    std::uint32_t record;  // the record's address
    std::uint32_t size;
    std::uint32_t offset;  // of the field in the record
    // The bytes expected in the game, low byte first. Their number also sets how much of the
    // record may differ, so a field has to be given at its full width, leading zeros included.
    std::vector<std::uint8_t> bytes;
};

std::uint32_t at(std::uint32_t table, std::uint32_t size, int n)
{
    return table + size * static_cast<std::uint32_t>(n);
}

Script setSpin(const char *name, int value)
{
    // Keeps the name as a bare pointer, which holds because the callers pass string literals. The
    // value goes in as text, the way typing does, so the field's own limits apply.
    return [name, value](forms::Form &f) { control<SpinField>(f, name).setText(std::to_string(value)); };
}
Script choose(const char *name, int index)
{
    // The index is the row in the box, which need not be the stored value: where row 0 is "无", the
    // stored number can be one lower.
    return [name, index](forms::Form &f) { control<forms::ComboBox>(f, name).userSelect(index); };
}
Script tick(const char *name)
{
    // A click toggles the box, so using this twice on one box leaves it as it was.
    return [name](forms::Form &f) { control<forms::CheckBox>(f, name).click(); };
}

TEST_F(Dialogs, OkWritesBackOnlyTheChangedFieldOfEachDialog)
{
    // Some expected bytes worked out: 5000 is 0x1388 and stored as 88 13 00 00, and 1234 is
    // 0x04D2, stored as D2 04. Row 12 of the army slot box stores 11, because row 0 is "无" and
    // stores -1. The skill box does not run by number: its row 2 is skill 12. The weapon byte lies
    // 10 bytes into the model data at 276.
    const FieldCase cases[] = {
        {"general loyalty",
         TabGeneral,
         0,
         setSpin("EdLoyalty", 77),
         at(t::kGeneralTable, t::kGeneralSize, 0),
         t::kGeneralSize,
         172,
         {77, 0}},
        {"general position",
         TabGeneral,
         0,
         choose("CbBxStatus", 3),
         at(t::kGeneralTable, t::kGeneralSize, 0),
         t::kGeneralSize,
         160,
         {3, 0, 0, 0}},
        {"general relation",
         TabGeneral,
         5,
         setSpin("EdSpouseID", 1),
         at(t::kGeneralTable, t::kGeneralSize, 5),
         t::kGeneralSize,
         96,
         {1, 0, 0, 0}},
        {"general right weapon",
         TabGeneral,
         1,
         choose("CbBx3DWeaponR", 2),
         at(t::kGeneralTable, t::kGeneralSize, 1),
         t::kGeneralSize,
         276 + 10,
         {1}},
        {"city gold",
         TabCity,
         13,
         setSpin("EdMoney", 5000),
         at(t::kCityTable, t::kCitySize, 13),
         t::kCitySize,
         68,
         {0x88, 0x13, 0, 0}},
        {"city merchant",
         TabCity,
         13,
         tick("CkBxMerchant"),
         at(t::kCityTable, t::kCitySize, 13),
         t::kCitySize,
         125,
         {1}},
        {"gate morale", TabGate, 3, setSpin("EdMoral", 90), at(t::kGateTable, t::kGateSize, 3), t::kGateSize, 96, {90}},
        {"port max durability",
         TabPort,
         3,
         setSpin("EdSolidLimit", 1234),
         at(t::kPortTable, t::kPortSize, 3),
         t::kPortSize,
         98,
         {0xD2, 0x04}},
        {"army morale",
         TabArmy,
         4,
         setSpin("EdMorale", 88),
         at(t::kArmyTable, t::kArmySize, 4),
         t::kArmySize,
         26,
         {88}},
        {"army slot 1",
         TabArmy,
         4,
         choose("CbBxEQ01", 12),
         at(t::kArmyTable, t::kArmySize, 4),
         t::kArmySize,
         72,
         {11, 0, 0, 0}},
        {"treasure value",
         TabTreasure,
         3,
         setSpin("EdValue", 55),
         at(t::kTreasureTable, t::kTreasureSize, 3),
         t::kTreasureSize,
         60,
         {55, 0, 0, 0}},
        {"treasure skill",
         TabTreasure,
         3,
         choose("CbBxSkill", 2),
         at(t::kTreasureTable, t::kTreasureSize, 3),
         t::kTreasureSize,
         46,
         {12, 0}},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, because earlier cases have saved their own changes into the
        // same records; general 0 is edited twice.
        const std::vector<std::uint8_t> before = game.peek(c.record, c.size);
        answer(c.change);
        doubleClick(c.tab, c.number);
        form.SpBtnSaveClick();
        const std::vector<std::uint8_t> after = game.peek(c.record, c.size);
        for (std::uint32_t k = 0; k < c.size; ++k) {
            // Half-open range: loyalty at 172 with two bytes covers 172 and 173, and byte 174 must
            // already be as before.
            const bool inField = k >= c.offset && k < c.offset + c.bytes.size();
            if (inField)
                EXPECT_EQ(after[k], c.bytes[k - c.offset]) << "byte " << k;
            else
                EXPECT_EQ(after[k], before[k]) << "byte " << k;
        }
    }
}

TEST_F(Dialogs, OkWithoutChangeKeepsEveryRecordAsRead)
{
    const std::pair<int, int> rows[] = {{TabGeneral, 0}, {TabGeneral, 1}, {TabCity, 13}, {TabGate, 3},
                                        {TabPort, 3},    {TabArmy, 4},    {TabArmy, 7},  {TabTreasure, 3}};
    for (auto [tab, number] : rows) {
        SCOPED_TRACE(std::to_string(tab) + "/" + std::to_string(number));
        // No script: the dialog is filled from the record and closed with OK. A control that
        // cannot give back exactly what it was given would show up as a change.
        answer(nullptr);
        doubleClick(tab, number);
    }
    // An empty queue proves that each of the eight dialogs did open; otherwise the checks below
    // would pass without testing anything.
    EXPECT_TRUE(ui.modalScripts.empty());
    EXPECT_FALSE(form.HasUnsavedChanges());
    form.SpBtnSaveClick();
    // With nothing changed, the save must not reach the game at all, not even to write the same
    // bytes again.
    EXPECT_TRUE(game.log().empty());
}

TEST_F(Dialogs, ValuesTheControlsCannotShowStayAsRead)
{
    // The odd values are put straight into the loaded record, past the controls, and without
    // setting Changed.
    gamedata::TGeneralObject &g = *form.GeneralTable.at(0);
    g.Merit = 65000;    // above the spin edit's 60000
    g.Position = 12;    // no item in the list
    g.BirthYear = 0;    // shown as 1
    g.Model3D[7] = 58;  // an arrow shown checked, normalised on a write
    g.SkillId = 99;     // not in the skill list: shows "无"
    g.PhotoId = 3500;   // above the portrait numbers
    g.Model3D[1] = -3;  // a head below 0
    g.Model3D[0] = 3;   // model type "3-特殊"
    const gamedata::TGeneralObject before = g;
    // The controls show the nearest thing they can: merit 65000 as 60000, birth year 0 as 1, an
    // unknown position as no selection. If OK wrote back what is shown, each of these would damage
    // the record.
    answer([](forms::Form &f) {
        EXPECT_EQ(control<SpinField>(f, "EdContribution").text(), "60000");
        EXPECT_EQ(control<forms::ComboBox>(f, "CbBxStatus").itemIndex(), -1);
        EXPECT_EQ(control<SpinField>(f, "EdBirthYear").text(), "1");
        EXPECT_TRUE(control<forms::CheckBox>(f, "CkBx3DArrow").checked());
        EXPECT_EQ(control<forms::ComboBox>(f, "CbBxSkill").itemIndex(), 0);
    });
    doubleClick(TabGeneral, 0);
    // The whole record is compared, so the fields that the script does not look at, such as the
    // portrait number and the head of -3, are covered too.
    EXPECT_EQ(g, before);
    EXPECT_FALSE(g.Changed);

    // Changing one of them writes that one only.
    answer(setSpin("EdContribution", 100));
    doubleClick(TabGeneral, 0);
    // Merit takes the new value while the other odd values survive the same OK, so the decision to
    // write is made for each field, not for the dialog as a whole.
    EXPECT_EQ(g.Merit, 100);
    EXPECT_EQ(g.Position, 12);
    EXPECT_EQ(g.Model3D[7], 58);
    EXPECT_TRUE(g.Changed);
}

TEST_F(Dialogs, CancelAndAChangeBackWriteNothing)
{
    answer(setSpin("EdLoyalty", 3), forms::ModalResult::Cancel);
    doubleClick(TabGeneral, 0);
    const int loyalty = form.GeneralTable.at(0)->Loyalty;
    // What counts is the value at OK compared with the one at opening. Going to 99 and back to the
    // value read is no change, although the field was touched twice.
    answer([loyalty](forms::Form &f) {
        setSpin("EdLoyalty", 99)(f);
        setSpin("EdLoyalty", loyalty)(f);
    });
    doubleClick(TabGeneral, 0);
    EXPECT_FALSE(form.HasUnsavedChanges());
}

TEST_F(Dialogs, OpensTheRecordOfTheSelectedRowWithItsCaption)
{
    std::vector<std::string> captions;
    auto record = [&](forms::Form &f) { captions.push_back(f.caption()); };
    // One selected row per kind of record. The dialogs are cancelled, so no step depends on the
    // one before.
    for (auto [tab, number] :
         {std::pair{TabGeneral, 1}, {TabCity, 13}, {TabGate, 3}, {TabPort, 3}, {TabArmy, 4}, {TabTreasure, 3}}) {
        answer(record, forms::ModalResult::Cancel);
        doubleClick(tab, number);
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"武将 - 刘备", "城市 - 许都", "关隘 - " + form.GateTable.at(3)->Name,
                                        "港口 - " + form.PortTable.at(3)->Name, "部队 - 曹操队", "宝物 - 倚天剑"}));
    // No selected row: nothing opens.
    select(form.LstVwCity, {});
    // The handler is called directly because doubleClick would select a row first. No answer is
    // queued either, as no dialog is expected.
    form.LstVwCity.OnDblClick();
    EXPECT_EQ(captions.size(), 6u);
}

TEST_F(Dialogs, ScenarioSourceDisablesWhatTheFileCannotHold)
{
    // Writing the third status panel is enough to change the source here, since the dialogs go by
    // its text. The records stay those read from memory.
    form.StsBar.setPanelText(2, "剧本");
    answer(
        [](forms::Form &f) {
            EXPECT_FALSE(control<GbkTextField>(f, "EdName").enabled());
            EXPECT_FALSE(control<forms::CheckBox>(f, "CkBxUseless").enabled());
            EXPECT_TRUE(control<SpinField>(f, "EdMoney").enabled());
            // Under this source both durability fields go up to 65535, the largest value of two
            // bytes.
            EXPECT_EQ(control<SpinField>(f, "EdSolidNumber").maxValue, 65535);
            EXPECT_EQ(control<SpinField>(f, "EdSolidLimit").maxValue, 65535);
        },
        forms::ModalResult::Cancel);
    doubleClick(TabCity, 13);
    form.StsBar.setPanelText(2, "编辑");
    answer(
        [](forms::Form &f) {
            EXPECT_FALSE(control<GbkTextField>(f, "EdLastName").enabled());
            EXPECT_FALSE(control<SpinField>(f, "EdPhotoID").enabled());
            EXPECT_FALSE(control<SpinField>(f, "EdFatherID").enabled());
            EXPECT_TRUE(control<SpinField>(f, "EdTS").enabled());
            EXPECT_TRUE(control<SpinField>(f, "EdLove3ID").enabled());
            EXPECT_TRUE(control<forms::ComboBox>(f, "CbBxPropTone").enabled());
        },
        forms::ModalResult::Cancel);
    doubleClick(TabGeneral, 0);
}

TEST_F(Dialogs, CityCommerceWordFollowsItsBox)
{
    gamedata::TCityObject &c = *form.CityTable.at(13);
    answer([](forms::Form &f) {
        setSpin("EdCommerce", 20)(f);
        setSpin("EdFarming", 3)(f);
    });
    doubleClick(TabCity, 13);
    // The word holds farming in its high byte and commerce in its low byte: 3 * 256 + 20 = 788.
    EXPECT_EQ(c.LP7E, 788);
    // With the box ticked the word itself is entered and commerce is locked. OK then splits the
    // word: 60000 = 234 * 256 + 96 gives farming 234 and commerce 96.
    answer([](forms::Form &f) {
        tick("CkBxLP7E")(f);
        EXPECT_FALSE(control<SpinField>(f, "EdCommerce").enabled());
        setSpin("EdLP7E", 60000)(f);
    });
    doubleClick(TabCity, 13);
    EXPECT_EQ(c.Commerce, 96);
    EXPECT_EQ(c.Agriculture, 234);
    // LP80 is written only while its box is ticked.
    const int lp80 = c.LP80;
    // The second tick clears the box again before OK, so the 5 entered in between has to be
    // dropped.
    answer([](forms::Form &f) {
        tick("CkBxLP80")(f);
        setSpin("EdLP80", 5)(f);
        tick("CkBxLP80")(f);
    });
    doubleClick(TabCity, 13);
    EXPECT_EQ(c.LP80, lp80);
}

// A text field judges the text as the edit leaves it (each edit below
// stands for one edit in the window, "|" the caret after it): typed over a
// selection it fits; what came in at once (it ends at the caret) is cut to
// the room the rest of the text leaves, without the characters GBK lacks,
// and told; one character typed is refused silently.
TEST_F(Dialogs, TextFieldsHoldOnlyWhatTheGameFieldHolds)
{
    const std::string cut4 = "此栏最多4个字节（2个全角字符），放不下的部分没有填入：";
    const std::string cut8 = "此栏最多8个字节（4个全角字符），放不下的部分没有填入：";
    const std::string lacking = "游戏的文字（GBK）中没有这些字符，没有填入：\U0001F600";
    // A full-width character takes two bytes. Pasting 曹操 over 孟 leaves 德 in place, so 4 - 2 = 2
    // bytes are free: 曹 goes in and 操 is reported. In the eight-byte field, 夏 and 侯 take 4 bytes,
    // which leaves room for 一二 but not for 三. Where characters are both missing from GBK and too
    // long, the message names the missing ones first.
    const struct {
        const char *field, *before, *after, *stands;
        std::string told;
    } edits[] = {
        {"EdNickName", "孟德", "孟操|", "孟操", ""},                     // typed over the selected "德"
        {"EdNickName", "孟德", "子|孟德", "孟德", ""},                   // typed into the full field
        {"EdNickName", "孟德", "曹操|德", "曹德", cut4 + "操"},          // pasted over the selected "孟"
        {"EdNickName", "", "子孝文和|", "子孝", cut4 + "文和"},          // pasted into the empty field
        {"EdNickName", "孟德", "孟德德x|", "孟德", cut4 + "德x"},        // pasted into the full field
        {"EdLastName", "夏侯", "夏一二三|侯", "夏一二侯", cut8 + "三"},  // pasted in the middle: the end kept
        {"EdLastName", "", "a\U0001F600b|", "ab", lacking},
        {"EdLastName", "", "司马\U0001F600上官x|", "司马上官", lacking + "\n" + cut8 + "x"},
        // What came in is known by the caret, also where it starts or ends
        // as the text around it does: no "?" stays that the paste replaced
        // or that it brought in behind what did not fit.
        {"EdNickName", "中", "中?|中", "中中", cut4 + "?"},  // "中?" pasted before "中"
        {"EdNickName", "??", "a中?|?", "a中?", cut4 + "?"},  // "a中?" pasted over the first "?"
        {"EdNickName", "??", "?a中?|", "?a中", cut4 + "?"},  // "a中?" pasted over the second "?"
    };
    answer([&](forms::Form &f) {
        for (const auto &e : edits) {
            SCOPED_TRACE(std::string(e.field) + " " + e.after);
            auto &field = control<GbkTextField>(f, e.field);
            field.setText(e.before);
            ui.messages.clear();
            std::string after = e.after;
            // The position is a byte offset into the UTF-8 text, and with the mark erased it
            // points between the text before and after the caret. The "|" marks the caret and must
            // not reach the field.
            const std::size_t caret = after.find('|');
            after.erase(caret, 1);
            field.edit(after, caret);
            EXPECT_EQ(field.text(), e.stands);
            EXPECT_EQ(ui.messages, e.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{e.told});
        }
        ui.messages.clear();
        auto &surname = control<GbkTextField>(f, "EdLastName");
        surname.setText("");
        for (char32_t c : {U'夏', U'侯', U'\U0001F600', U'a', U'b', U'c', U'd', U'e'})
            surname.type(c);
        EXPECT_EQ(surname.text(), "夏侯abcd");  // 8 bytes; the emoji refused, 'e' would make 9
        EXPECT_TRUE(ui.messages.empty());
        // The edits above leave other text in the nickname field. The value read is put back, so
        // that OK finds the nickname unchanged and writes the surname alone.
        control<GbkTextField>(f, "EdNickName").setText("孟德");
    });
    doubleClick(TabGeneral, 0);
    EXPECT_EQ(form.GeneralTable.at(0)->Surname, "夏侯abcd");
    EXPECT_EQ(form.GeneralTable.at(0)->CourtesyName, "孟德");
    // The limit counts GBK bytes and a character is not split: 5 bytes hold two characters of two
    // bytes, and the fifth byte stays unused.
    EXPECT_EQ(FitGbkText("一二三", 5), "一二");
    // The character that GBK lacks is left out and takes no room, so the "b" behind it still fits.
    EXPECT_EQ(FitGbkText("a\U0001F600b", 4), "ab");
}

TEST_F(Dialogs, GeneralPickerFiltersAndPicks)
{
    answer([](forms::Form &f) {
        // The cast to a reference throws if another kind of dialog was opened, so the script does
        // not go on with the wrong one.
        auto &d = dynamic_cast<TEditorGeneralForm &>(f);
        EXPECT_EQ(d.EdFatherName.text(), "");
        EXPECT_NE(d.GeneralPickList(), nullptr);                   // built at the first name change
        // The relation pairs are reached by index: 0 family, 1 father, 2 mother, 3 spouse. A
        // double-click on the name opens the shared list and makes the name field writable for
        // filtering.
        d.RelatePickers.NameDblClick(d.RelatePickers.pairs()[1]);  // father
        EXPECT_TRUE(d.LstBxRelateFilter.visible());
        EXPECT_FALSE(d.EdFatherName.readOnly());
        d.EdFatherName.setText("刘");
        EXPECT_EQ(d.LstBxRelateFilter.items(), (std::vector<std::string>{"1: 刘备"}));
        d.EdFatherName.setText("   ");  // blanks only: the list stays
        EXPECT_EQ(d.LstBxRelateFilter.items().size(), 1u);
        d.LstBxRelateFilter.itemIndex = 0;
        // The pick goes by itemIndex, so the row has to be set before the click. It sets the
        // number field, and the name follows from the number; then the list closes and the name is
        // read-only again.
        d.RelatePickers.FilterClick();
        EXPECT_EQ(d.EdFatherID.value(), 1);
        EXPECT_EQ(d.EdFatherName.text(), "刘备");
        EXPECT_FALSE(d.LstBxRelateFilter.visible());
        EXPECT_TRUE(d.EdFatherName.readOnly());
        // A number beyond the generals shows itself.
        d.EdFatherID.setValue(1500);
        EXPECT_EQ(d.EdFatherName.text(), "1500");
        // Puts the picked father back after the trial with 1500, because the record is expected to
        // hold 1 after OK.
        d.EdFatherID.setValue(1);
        // "无" sets -1.
        d.RelatePickers.NameDblClick(d.RelatePickers.pairs()[3]);  // spouse
        d.EdSpouseName.setText("无");
        d.LstBxRelateFilter.itemIndex = 0;
        d.RelatePickers.FilterClick();
        EXPECT_EQ(d.EdSpouseID.value(), -1);
    });
    doubleClick(TabGeneral, 5);
    EXPECT_EQ(form.GeneralTable.at(5)->FatherId, 1);
    const auto list = form.BuildGeneralPickList();
    // 1100 generals and "无" give 1101 rows, so general n is in row n + 1. A general without a name
    // keeps his row, with nothing after the colon.
    ASSERT_EQ(list.size(), 1101u);
    EXPECT_EQ(list[0], "无");
    EXPECT_EQ(list[1], "0: 曹操");
    EXPECT_EQ(list[3], "2: ");
}

TEST_F(Dialogs, PickerListMovesBetweenPairsAndKeepsTypedText)
{
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorGeneralForm &>(f);
        auto &relate = d.RelatePickers;
        relate.NameDblClick(relate.pairs()[1]);  // father
        // The filter looks for the text within the line, not for an equal number, so "1" finds 10
        // as well.
        d.EdFatherName.setText("1");
        // Every line whose number or name holds "1", in number order; not "无".
        const auto &items = d.LstBxRelateFilter.items();
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items[0], "1: 刘备");
        EXPECT_EQ(items[1], "10: ");
        EXPECT_EQ(std::count(items.begin(), items.end(), std::string("无")), 0);
        // Another pair of the group takes the open list with its items.
        relate.NameDblClick(relate.pairs()[2]);  // mother
        EXPECT_TRUE(d.EdFatherName.readOnly());
        EXPECT_FALSE(d.EdMotherName.readOnly());
        // Compares addresses: the list must now belong to the mother's own pair object, not to an
        // equal copy.
        EXPECT_EQ(relate.openUnder(), &relate.pairs()[2]);
        EXPECT_FALSE(d.LstBxRelateFilter.items().empty());
        // The list still holds the lines filtered for the father, so row 0 is "1: 刘备". The pick
        // must go to the mother, whose pair is open now, and leave the father at -1.
        d.LstBxRelateFilter.itemIndex = 0;
        relate.FilterClick();
        EXPECT_EQ(d.EdMotherID.value(), 1);
        EXPECT_EQ(d.EdFatherID.value(), -1);
        // A second double-click closes the list; the typed text stays, the ID too.
        relate.NameDblClick(relate.pairs()[0]);
        // Nothing matches "zz", so there is no row to pick. Closing the list then leaves the typed
        // text in the name field without touching the number behind it.
        d.EdFamilyName.setText("zz");
        EXPECT_TRUE(d.LstBxRelateFilter.items().empty());
        relate.NameDblClick(relate.pairs()[0]);
        EXPECT_FALSE(d.LstBxRelateFilter.visible());
        EXPECT_EQ(d.EdFamilyName.text(), "zz");
        // A click on the dialog closes an open list.
        d.LeaderPickers.NameDblClick(d.LeaderPickers.pairs()[0]);
        EXPECT_TRUE(d.LstBxLeaderFilter.visible());
        // The list of the other picker group is open here, and a click on the dialog itself has to
        // close it and lock its name field again.
        d.FormClick();
        EXPECT_FALSE(d.LstBxLeaderFilter.visible());
        EXPECT_TRUE(d.EdPreferLeaderName.readOnly());
    });
    doubleClick(TabGeneral, 5);
    EXPECT_EQ(form.GeneralTable.at(5)->MotherId, 1);
    EXPECT_EQ(form.GeneralTable.at(5)->BloodLine, 5);  // as read: only the ID is written, and it did not change
}

TEST_F(Dialogs, ArmyLayoutFollowsTheUnitsKind)
{
    // Kind 1 makes this a transport, which has cargo slots. A stored slot kind is one below its
    // row in the box: 11 shows as row 12, and row 0, "无", is stored as -1.
    form.ArmyTable.at(7)->Kind = 1;
    form.ArmyTable.at(7)->SlotKinds[5] = 11;
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorArmyForm &>(f);
        EXPECT_TRUE(d.CbBxEQ[5]->enabled());
        EXPECT_EQ(d.CbBxEQ[5]->itemIndex(), 12);  // 斗舰
        EXPECT_FALSE(d.EdCommand.enabled());
        EXPECT_FALSE(d.CbBxReActionFlag.enabled());
        EXPECT_EQ(d.CbBxStatus.items().size(), 8u);
        EXPECT_EQ(d.CbBxStatus.items()[0], "普通");
        d.CbBxEQ[5]->userSelect(0);  // "无"
    });
    doubleClick(TabArmy, 7);
    EXPECT_EQ(form.ArmyTable.at(7)->SlotKinds[5], -1);
    // Unit 4 opens as a combat unit. Choosing the transport kind must swap the enabled controls at
    // once, not when the dialog is next opened.
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorArmyForm &>(f);
        EXPECT_FALSE(d.CbBxEQ[5]->enabled());
        EXPECT_TRUE(d.CbBxReActionFlag.enabled());
        d.CbBxType.userSelect(1);
        EXPECT_TRUE(d.CbBxEQ[5]->enabled());
        EXPECT_FALSE(d.EdOutTurn.enabled());
    });
    doubleClick(TabArmy, 4);
    EXPECT_EQ(form.ArmyTable.at(4)->Kind, 1);
}

// The army dialog and the army multi-edit offer the army page's status
// choices behind "普通" (a status switched off there reads "- 6 -"); the
// list's cell keeps the status list's name.
TEST_F(Dialogs, ArmyStatusesAreTheArmyPagesChoices)
{
    const std::vector<std::string> offered = {"普通", "混乱", "伪报", "挑衅", "沉着", "鼓舞", "- 6 -", "定身"};
    // The two ways to the same dialog: a double-click on one unit, and the multi-edit over two
    // selected units on the army page.
    const std::function<void()> opens[] = {
        [&] { doubleClick(TabArmy, 7); },
        [&] {
            select(form.LstVwArmy, {4, 7});
            form.PageCtrl.setActivePageIndex(TabArmy);
            form.NMultiEdit.click();
        },
    };
    for (const auto &open : opens) {
        // Reset before each way, otherwise the 6 written by the first one would let the second
        // pass without writing.
        form.ArmyTable.at(7)->StatusId = 0;
        answer([&](forms::Form &f) {
            auto &d = dynamic_cast<TEditorArmyForm &>(f);
            EXPECT_EQ(d.CbBxStatus.items(), offered);
            d.CbBxStatus.userSelect(6);
        });
        open();
        EXPECT_EQ(form.ArmyTable.at(7)->StatusId, 6);
        // Unit 7 is the last unit listed. SubItems[10] is cell 11, the status column, and its text
        // comes from the full status list, where 6 has a name although the dialog shows "- 6 -".
        const int row = form.LstVwArmy.count() - 1;
        ASSERT_EQ(form.LstVwArmy.item(row).Caption, "7");
        EXPECT_EQ(form.LstVwArmy.item(row).SubItems[10], "中毒");
    }
}

TEST_F(Dialogs, TreasureLocationAndOwner)
{
    gamedata::TTreasureObject &t = *form.TreasureTable.at(3);
    // Location 42 is the first number after the 42 cities. With "无" in row 0 it shows in row 43 of
    // the 88.
    t.Location = 42;
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorTreasureForm &>(f);
        EXPECT_EQ(d.CbBxPosition.items().size(), 88u);
        EXPECT_EQ(d.CbBxPosition.itemIndex(), 43);  // the first gate
        EXPECT_EQ(d.EdOwnerName.text(), "曹操");
        d.CbBxPosition.userSelect(0);  // "无"
        // Setting the number renews the name next to it at once, while the dialog is still open.
        d.EdOwnerID.setValue(5);
        EXPECT_EQ(d.EdOwnerName.text(), "孙权");
    });
    doubleClick(TabTreasure, 3);
    EXPECT_EQ(t.Location, -1);
    EXPECT_EQ(t.OwnerId, 5);
}

TEST_F(Dialogs, MultiEditWritesTheMarkedControlsIntoEverySelectedRecord)
{
    // Copies taken before the edit: general 5 is not selected and must stay equal as a whole, and
    // general 1 must keep the fields that nobody marked.
    const gamedata::TGeneralObject sun = *form.GeneralTable.at(5);
    const gamedata::TGeneralObject liu = *form.GeneralTable.at(1);
    select(form.LstVwGeneral, {0, 1});
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorGeneralForm &>(f);
        EXPECT_EQ(d.caption(), "武将多项修改");
        EXPECT_EQ(d.EdNumber.text(), "");
        EXPECT_FALSE(d.EdLastName.enabled());
        EXPECT_FALSE(d.Ed3DHead.enabled());
        EXPECT_EQ(d.EdStrength.value(), 100);
        EXPECT_EQ(d.EdPreferLeaderID.value(), -1);
        d.EdLoyalty.setValue(90);
        d.CkBxRewarded.click();
        d.EdBirthYear.setText("0");  // becomes 1 and is marked
        EXPECT_EQ(d.EdBirthYear.text(), "1");
        // The tag is 1 for a control that was changed and 0 for one left alone. On OK the marked
        // controls alone go into the selected records, so an unmarked one cannot spread the value
        // it shows.
        EXPECT_EQ(d.Tag(d.EdLoyalty), 1);
        EXPECT_EQ(d.Tag(d.EdDeathYear), 0);
        // "无" for a relation that still shows -1 changes nothing and marks nothing.
        d.RelatePickers.NameDblClick(d.RelatePickers.pairs()[3]);
        d.EdSpouseName.setText("无");
        d.LstBxRelateFilter.itemIndex = 0;
        d.RelatePickers.FilterClick();
        EXPECT_EQ(d.Tag(d.EdSpouseID), 0);
    });
    // The multi-edit takes the list of the page shown, so the page is set before the menu item is
    // clicked.
    form.PageCtrl.setActivePageIndex(TabGeneral);
    form.NMultiEdit.click();
    for (int n : {0, 1}) {
        const gamedata::TGeneralObject &g = *form.GeneralTable.at(n);
        EXPECT_EQ(g.Loyalty, 90);
        EXPECT_TRUE(g.Rewarded);
        EXPECT_EQ(g.BirthYear, 1);
        EXPECT_TRUE(g.Changed);
    }
    EXPECT_EQ(form.GeneralTable.at(1)->GivenName, liu.GivenName);
    EXPECT_EQ(form.GeneralTable.at(1)->SkillId, liu.SkillId);
    EXPECT_EQ(*form.GeneralTable.at(5), sun);

    // Army: a cargo slot filled under "运输" stays marked after "战斗"; the
    // reaction values stay disabled and are never written.
    select(form.LstVwArmy, {4, 7});
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorArmyForm &>(f);
        EXPECT_FALSE(d.EdGeneral1ID.enabled());
        EXPECT_FALSE(d.CbBxEQ[2]->enabled());
        // The slot is enabled under kind 1 only, so the script goes there, fills it, and returns
        // to kind 0. Row 3 is stored as slot kind 2.
        d.CbBxType.userSelect(1);
        EXPECT_TRUE(d.CbBxEQ[2]->enabled());
        d.CbBxEQ[2]->userSelect(3);
        d.EdEQ[2]->setValue(700);
        d.CbBxType.userSelect(0);
        EXPECT_FALSE(d.CbBxEQ[2]->enabled());
        EXPECT_FALSE(d.CbBxReActionFlag.enabled());
    });
    form.PageCtrl.setActivePageIndex(TabArmy);
    form.NMultiEdit.click();
    for (int n : {4, 7}) {
        const gamedata::TArmyObject &a = *form.ArmyTable.at(n);
        // The kind box was used, so 0 is written into both units although it is also the kind it
        // went back to.
        EXPECT_EQ(a.Kind, 0);
        EXPECT_EQ(a.SlotKinds[2], 2);
        EXPECT_EQ(a.SlotAmounts[2], 700);
    }
    EXPECT_EQ(form.ArmyTable.at(4)->LeaderId, 0);

    // Nothing marked: no record changes; pages without multi-edit do nothing.
    select(form.LstVwCity, {1, 2});
    // One answer for the city page, closed without a mark. None is queued for the force page, so
    // the empty queue at the end shows that the city dialog did open.
    answer(nullptr);
    form.PageCtrl.setActivePageIndex(TabCity);
    form.NMultiEdit.click();
    EXPECT_FALSE(form.CityTable.at(1)->Changed);
    form.PageCtrl.setActivePageIndex(TabForce);
    form.NMultiEdit.click();
    EXPECT_TRUE(ui.modalScripts.empty());
}

// 战力 and 出征 lie only in a combat unit's record (a transport's holds
// cargo there): the army multi-edit leaves them out for transports, names
// them, and the game gets the cargo untouched; the other values go in.
TEST_F(Dialogs, ArmyMultiEditLeavesTheCombatValuesOutForTransports)
{
    // Makes unit 7 a transport in the game itself through a separate object. The form then reads
    // everything again, so its record comes from the game and counts as unchanged.
    gamedata::TArmyObject carrier(7, false);
    ASSERT_TRUE(carrier.ReadFromMemory(game).ok());
    carrier.Kind = 1;
    carrier.SlotKinds[2] = 3;
    carrier.SlotAmounts[2] = 900;
    ASSERT_TRUE(carrier.WriteToMemory(game).ok());
    form.SpBtnReadMemoryClick();
    ASSERT_EQ(form.ArmyTable.at(7)->Kind, 1);
    // Kept to compare the combat values and the cargo after all three edits and the save.
    const gamedata::TArmyObject readCarrier = *form.ArmyTable.at(7);
    const struct {
        bool command, outTurn;
        const char *told;
    } cases[] = {
        {true, true, "运输部队的记录中没有战力和出征，以下运输部队的战力和出征没有修改：部队7(孙权)"},
        {true, false, "运输部队的记录中没有战力，以下运输部队的战力没有修改：部队7(孙权)"},
        {false, false, nullptr},
    };
    // The cases run on the same records. The first sets 40 and 3 in the combat unit, and the last
    // enters neither value, so both still have to be there. Morale goes into both units each time,
    // so the values left out do not hold back the others.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told ? c.told : "none");
        ui.messages.clear();
        select(form.LstVwArmy, {4, 7});
        answer([&c](forms::Form &f) {
            auto &d = dynamic_cast<TEditorArmyForm &>(f);
            d.EdMorale.setValue(77);
            if (c.command)
                d.EdCommand.setValue(40);
            if (c.outTurn)
                d.EdOutTurn.setValue(3);
        });
        form.PageCtrl.setActivePageIndex(TabArmy);
        form.NMultiEdit.click();
        EXPECT_EQ(ui.messages, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        EXPECT_EQ(form.ArmyTable.at(4)->Command, 40);  // the combat unit takes them (from the first case on)
        EXPECT_EQ(form.ArmyTable.at(4)->OutTurn, 3);
        EXPECT_EQ(form.ArmyTable.at(7)->Command, readCarrier.Command);
        EXPECT_EQ(form.ArmyTable.at(7)->OutTurn, readCarrier.OutTurn);
        EXPECT_EQ(form.ArmyTable.at(7)->Morale, 77);
    }
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), "保存成功！");
    // Read into a new object straight from the game, so the check does not rest on what the form
    // still holds in its own table.
    gamedata::TArmyObject saved(7, false);
    ASSERT_TRUE(saved.ReadFromMemory(game).ok());
    EXPECT_EQ(saved.Morale, 77);
    EXPECT_EQ(saved.SlotKinds, readCarrier.SlotKinds);
    EXPECT_EQ(saved.SlotAmounts, readCarrier.SlotAmounts);
}

// A unit of kind 2 is no transport for the game (only kind 1 is): the dialog
// shows and enables its 战力 and 出征, not the cargo slots, and keeps its kind;
// the multi-edit writes its 战力 without a word, while a transport beside it
// keeps its own; the save puts them into the combat values' bytes.
TEST_F(Dialogs, ArmyOfKindTwoIsACombatUnitEverywhere)
{
    const auto unitAt = [](int n) { return t::kArmyTable + t::kArmySize * static_cast<std::uint32_t>(n); };
    // Unit 7 is read first and then changed, so it keeps its other values. Unit 9 is written from
    // a new record given just a leader, a kind and its cargo.
    gamedata::TArmyObject odd(7, false), carrier(9, false);
    ASSERT_TRUE(odd.ReadFromMemory(game).ok());
    odd.Kind = 2;
    odd.Command = 33;
    odd.OutTurn = 2;
    carrier.LeaderId = 1;
    carrier.Kind = 1;
    carrier.SlotKinds[2] = 3;
    carrier.SlotAmounts[2] = 900;
    // At 8 bytes a slot from offset 104 on, the kind before the amount, slot 9's amount lies at
    // 104 + 7 * 8 + 4 = 164. Bytes 166 and 167 of it are where a combat unit keeps its 战力 and 出征,
    // so its four bytes are all different.
    carrier.SlotAmounts[9] = 0x01020304;  // bytes 164-167 of its record
    for (gamedata::TArmyObject *a : {&odd, &carrier})
        ASSERT_TRUE(a->WriteToMemory(game).ok());
    form.SpBtnReadMemoryClick();
    // The 60 bytes from 104 to 163, which end just before the bytes tested for the combat values.
    const Bytes cargoBefore = game.peek(unitAt(7) + 104, 60);

    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorArmyForm &>(f);
        // The box has no row for kind 2 and shows no selection. As it is not touched, OK must keep
        // the 2 and not write the -1.
        EXPECT_EQ(d.CbBxType.itemIndex(), -1);
        EXPECT_TRUE(d.EdCommand.enabled());
        EXPECT_TRUE(d.EdOutTurn.enabled());
        EXPECT_TRUE(d.CbBxReActionFlag.enabled());
        EXPECT_FALSE(d.CbBxEQ[2]->enabled());
        EXPECT_FALSE(d.EdEQ[11]->enabled());
        EXPECT_EQ(d.EdCommand.value(), 33);
        d.EdCommand.setValue(41);
    });
    doubleClick(TabArmy, 7);
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), "保存成功！");
    EXPECT_EQ(game.peek(unitAt(7) + 8, 4), (Bytes{2, 0, 0, 0}));
    // Bytes 166 and 167 are the new 战力 of 41 and the old 出征 of 2.
    EXPECT_EQ(game.peek(unitAt(7) + 164, 4), (Bytes{0, 0, 41, 2}));
    EXPECT_EQ(game.peek(unitAt(7) + 104, 60), cargoBefore);

    ui.messages.clear();
    select(form.LstVwArmy, {4, 7, 9});
    answer([](forms::Form &f) { dynamic_cast<TEditorArmyForm &>(f).EdCommand.setValue(50); });
    form.PageCtrl.setActivePageIndex(TabArmy);
    form.NMultiEdit.click();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"运输部队的记录中没有战力，以下运输部队的战力没有修改：部队9(刘备)"});
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), "保存成功！");
    for (int n : {4, 7})
        EXPECT_EQ(game.peek(unitAt(n) + 166, 1), Bytes{50}) << n;
    // 0x01020304 with its low byte first is 4, 3, 2, 1. A 战力 of 50 written here would have
    // replaced the 2.
    EXPECT_EQ(game.peek(unitAt(9) + 164, 4), (Bytes{4, 3, 2, 1}));
    // Slot 2 as written at the start: kind 3, then the amount 900 = 0x384 as 84 03 00 00.
    EXPECT_EQ(game.peek(unitAt(9) + 104, 8), (Bytes{3, 0, 0, 0, 0x84, 3, 0, 0}));
}

// A gate's or port's name field holds the whole name the record holds (6
// bytes): "安平港" shows whole, and an edit of it reaches the game.
TEST_F(Dialogs, GateAndPortNamesShowAndTakeTheWholeName)
{
    answer([](forms::Form &f) {
        auto &name = control<GbkTextField>(f, "EdName");
        EXPECT_EQ(name.text(), "安平港");
        EXPECT_EQ(name.hint(), "最多输入3个全角字符");
        name.setText("安平渡");
    });
    doubleClick(TabPort, 0);
    EXPECT_EQ(form.PortTable.at(0)->Name, "安平渡");
    answer([](forms::Form &f) {
        auto &name = control<GbkTextField>(f, "EdName");
        EXPECT_EQ(name.text(), "绵竹关");
        // Four characters need 8 bytes and the field holds 6, so the last one is cut off. What
        // stays equals the name read.
        name.setText("绵竹关口");
        EXPECT_EQ(name.text(), "绵竹关");
    });
    doubleClick(TabGate, 9);
    answer([](forms::Form &f) { EXPECT_EQ(control<GbkTextField>(f, "EdName").hint(), "最多输入2个全角字符"); },
           forms::ModalResult::Cancel);
    doubleClick(TabCity, 0);
    form.SpBtnSaveClick();
    EXPECT_EQ(ui.messages.back(), "保存成功！");
    // Seven bytes: the six of the name and the one behind it, which must still be the closing NUL.
    char bytes[7] = {};
    ASSERT_TRUE(game.read(t::kPortTable + 4, bytes, sizeof bytes));
    EXPECT_EQ(std::string(bytes, 7), std::string("\xB0\xB2\xC6\xBD\xB6\xC9\0", 7));  // 安平渡
    gamedata::TGateObject gate(9, false);
    ASSERT_TRUE(gate.ReadFromMemory(game).ok());
    EXPECT_EQ(gate.Name, "绵竹关");
}

TEST_F(Dialogs, MultiEditOfCitiesKeepsEachCitysOwnCommerceWord)
{
    // Each word carries its own pair: 3 * 256 + 9 is farming 3 and commerce 9, and 5 * 256 + 1 is
    // farming 5 and commerce 1.
    form.CityTable.at(1)->LP7E = 3 * 256 + 9;
    form.CityTable.at(2)->LP7E = 5 * 256 + 1;
    select(form.LstVwCity, {1, 2});
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorCityForm &>(f);
        EXPECT_FALSE(d.EdName.enabled());
        // The box is ticked but no word is entered. Each city's own word is then split into its
        // two values, and no word is carried from one city to the other.
        d.CkBxLP7E.click();
        d.EdMoney.setValue(1234);
    });
    form.PageCtrl.setActivePageIndex(TabCity);
    form.NMultiEdit.click();
    EXPECT_EQ(form.CityTable.at(1)->Commerce, 9);
    EXPECT_EQ(form.CityTable.at(1)->Agriculture, 3);
    EXPECT_EQ(form.CityTable.at(2)->Commerce, 1);
    EXPECT_EQ(form.CityTable.at(2)->Gold, 1234);
    EXPECT_EQ(form.CityTable.at(3)->Gold, form.CityTable.at(3)->Gold);
}

// --- Portraits -------------------------------------------------------------------

// A folder of this test alone (the tests run in parallel).
fs::path uniqueFolder(const std::string &stem)
{
    // The test name and process number keep parallel runs apart. The counter keeps folders within
    // one test apart, as one test here builds an archive for each of its cases.
    static int serial = 0;
    return fs::temp_directory_path() / (stem + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                        "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
}

// An archive with portraits 5 and 1005; each picture's pixels are its number.
struct Archive {
    // Has to stand before file, whose initial value is built from it.
    fs::path folder = uniqueFolder("varn-portraits");
    fs::path file = folder / "media" / "face" / "MoravFace00.fce";
    // Offset and size of each portrait. They reach the bytes when write() runs, so a test can
    // damage them before that.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;  // by number
    std::vector<std::uint8_t> bytes;

    // Starts with an empty directory of 8 bytes per portrait and two portraits behind it. Nothing
    // is written to disk yet, only the folders are made.
    explicit Archive(int count = 1100)
    {
        fs::create_directories(file.parent_path());
        entries.resize(static_cast<std::size_t>(count));
        bytes.assign(kPortraitDirectory + 8 * static_cast<std::size_t>(count), 0);
        add(5);
        add(1005);
    }
    void add(int n)
    {
        // The offset is the length before the record is added. The head is filled with 0xEE, a
        // value the pixels of neither portrait have, so a picture that starts too early would show
        // it.
        const auto offset = static_cast<std::uint32_t>(bytes.size());
        bytes.resize(bytes.size() + kPortraitHeadBytes, 0xEE);
        bytes.resize(bytes.size() + kPortraitPixelBytes, static_cast<std::uint8_t>(n));
        entries[static_cast<std::size_t>(n)] = {offset,
                                                static_cast<std::uint32_t>(kPortraitHeadBytes + kPortraitPixelBytes)};
    }
    void write()
    {
        for (std::size_t n = 0; n < entries.size(); ++n)
            for (int k = 0; k < 4; ++k) {
                // Offset and size are stored low byte first, 4 bytes each, at 8 * n in the
                // directory. The bytes must already cover all entries, so a shorter directory
                // needs both vectors cut.
                bytes[kPortraitDirectory + 8 * n + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(entries[n].first >> (8 * k));
                bytes[kPortraitDirectory + 8 * n + 4 + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(entries[n].second >> (8 * k));
            }
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Also runs when an assertion leaves the test early, so no folder stays behind.
    ~Archive() { fs::remove_all(folder); }
};

TEST_F(Dialogs, PortraitsComeFromTheArchive)
{
    Archive archive;
    archive.write();
    // The archive is looked for from the folder of the program named here, in media/face below it.
    host.settings = {(archive.folder / "MORAVPK.EXE").string()};
    form.GeneralTable.at(0)->PhotoId = 5;
    // With a change value other than -1 there is a second picture, and here it is portrait 1005,
    // 1000 above the PhotoId.
    form.GeneralTable.at(0)->PhotoChange = 30;
    answer([](forms::Form &f) {
        auto &d = dynamic_cast<TEditorGeneralForm &>(f);
        ASSERT_TRUE(d.ImgPhoto1.visible());
        ASSERT_TRUE(d.ImgPhoto2.visible());
        std::vector<std::uint8_t> expected = PortraitBitmapHeader();
        // A portrait's pixels are its number, so 5 fills everything after the 54 header bytes.
        // This also proves that the head of the archive's record was skipped.
        expected.resize(54 + kPortraitPixelBytes, 5);
        EXPECT_EQ(d.ImgPhoto1.data(), expected);
        // Byte 54 is the first after the header. The number is cut to 8 bits: 1005 - 3 * 256 =
        // 237.
        EXPECT_EQ(d.ImgPhoto2.data()[54], 1005 & 0xFF);
        d.EdPhotoChange.setValue(-1);
        d.EdPhotoID.setValue(7);  // no portrait 7: no picture, no message
        EXPECT_FALSE(d.ImgPhoto1.visible());
        EXPECT_FALSE(d.ImgPhoto2.visible());
    });
    doubleClick(TabGeneral, 0);
    EXPECT_TRUE(ui.messages.empty());
    const std::vector<std::uint8_t> header = PortraitBitmapHeader();
    EXPECT_EQ(header.size(), 54u);
    // The file size stored in a bitmap header from byte 2 on: 54 + 172800 = 172854.
    EXPECT_EQ(header[2] | header[3] << 8 | header[4] << 16, 172854);
    // -240 is 0xFFFFFF10, so the lowest byte is 10 and the highest FF. A negative height in a
    // bitmap means that the rows run from the top down.
    EXPECT_EQ(header[22], 0x10);  // height -240
    EXPECT_EQ(header[25], 0xFF);
}

TEST_F(Dialogs, DamagedArchivesGiveTheMessage)
{
    struct Bad {
        const char *what;
        std::function<void(Archive &)> damage;
        // Whether the user is told: a damaged or unreadable archive gives the message, a number
        // that simply has no portrait does not.
        bool message;
        bool replaced = false;  // the file's place holds no archive
    };
    // In the wrapping case offset and size are both 0xFFFFFFFF, whose sum in 32 bits is
    // 0xFFFFFFFE, so the bounds check must not trust a 32-bit sum. The short directory holds
    // entries 0 to 4, which makes 5 the first number without one.
    const Bad cases[] = {
        {"missing file", [](Archive &a) { fs::remove(a.file); }, true, true},
        {"FIFO in the archive's place", [](Archive &a) { ASSERT_EQ(::mkfifo(a.file.c_str(), 0600), 0); }, true, true},
        {"folder in the archive's place", [](Archive &a) { fs::create_directory(a.file); }, true, true},
        {"record too small", [](Archive &a) { a.entries[5].second = 100; }, true},
        {"record beyond the end", [](Archive &a) { a.entries[5].first = 0x7FFFFFF0; }, true},
        {"size wraps the offset",
         [](Archive &a) {
             a.entries[5] = {0xFFFFFFFF, 0xFFFFFFFF};
         },
         true},
        {"directory ends before the entry",
         [](Archive &a) {
             a.bytes.resize(kPortraitDirectory + 8 * 5);
             a.entries.resize(5);
         },
         false},
        {"empty entry",
         [](Archive &a) {
             a.entries[5] = {0, 0};
         },
         false},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.what);
        Archive archive;
        // The damage comes before write(), so that it ends up in the file. Where something else
        // takes the file's place nothing is written: opening a FIFO for writing would wait for a
        // reader.
        c.damage(archive);
        if (!c.replaced)
            archive.write();
        host.settings = {(archive.folder / "MORAVPK.EXE").string()};
        ui.messages.clear();
        testsupport::Deadline deadline(10, c.what);
        // Each archive is read twice, here directly and below through a dialog, so both the result
        // and the message shown to the user are tested.
        PortraitRead read = ReadPortraits(archive.file.string(), 5, 1005, false);
        EXPECT_EQ(read.ok, !c.message);
        EXPECT_TRUE(read.first.empty());
        form.GeneralTable.at(0)->PhotoId = 5;
        answer(nullptr, forms::ModalResult::Cancel);
        doubleClick(TabGeneral, 0);
        EXPECT_EQ(ui.messages, c.message ? std::vector<std::string>{kPortraitMessage} : std::vector<std::string>{});
    }
    EXPECT_EQ(PortraitArchivePath("MORAVPK.EXE"), "media/face/MoravFace00.fce");
}

// Without a readable archive a dialog says so once, not again for every
// number typed; once the archive reads, a later failure is told again.
TEST_F(Dialogs, AnUnreadableArchiveIsReportedOncePerDialog)
{
    Archive archive;
    fs::remove(archive.file);
    host.settings = {(archive.folder / "MORAVPK.EXE").string()};
    form.GeneralTable.at(0)->PhotoId = 5;
    answer(
        [&](forms::Form &f) {
            auto &d = dynamic_cast<TEditorGeneralForm &>(f);
            EXPECT_EQ(ui.messages.size(), 1u) << "filling the dialog";
            // Six numbers in a row against the missing archive. The one message came when the
            // dialog was filled, and none may be added.
            for (const char *typed : {"1", "12", "120", "12", "1", "5"})
                d.EdPhotoID.setText(typed);
            EXPECT_EQ(ui.messages.size(), 1u);
            EXPECT_FALSE(d.ImgPhoto1.visible());
            EXPECT_EQ(d.PnlPhoto1.caption(), "没有头像");
            archive.write();
            // The archive appears while the dialog is open, and the next number finds it. This
            // good read is what lets a later failure be told again.
            d.EdPhotoID.setText("1005");
            EXPECT_TRUE(d.ImgPhoto1.visible());
            fs::remove(archive.file);
            // Two failures after the good read, which must add one message and not two.
            d.EdPhotoID.setText("5");
            d.EdPhotoID.setText("6");
            EXPECT_FALSE(d.ImgPhoto1.visible());
        },
        forms::ModalResult::Cancel);
    doubleClick(TabGeneral, 0);
    // One message from filling the dialog and one after the archive was removed again.
    EXPECT_EQ(ui.messages, std::vector<std::string>(2, kPortraitMessage));
    answer(nullptr, forms::ModalResult::Cancel);
    doubleClick(TabGeneral, 0);  // the next dialog tells it again
    EXPECT_EQ(ui.messages, std::vector<std::string>(3, kPortraitMessage));
}

// --- 3D part pictures ---------------------------------------------------------------

TEST_F(Dialogs, PartPicturesAndTheirColours)
{
    EXPECT_EQ(PartModelTypeTable[10], 2);
    EXPECT_EQ(PartModelTypeTable[13], 1);
    EXPECT_EQ(PartModelTypeTable[0], 0);
    int ones = 0, twos = 0;
    for (int v : PartModelTypeTable) {
        // Each comparison adds 0 or 1. Together with the single entries above, the totals catch an
        // entry that was lost or changed.
        ones += v == 1;
        twos += v == 2;
    }
    EXPECT_EQ(ones, 37);
    EXPECT_EQ(twos, 9);

    const fs::path folder = uniqueFolder("varn-3d");
    fs::create_directories(folder / "3D");
    // The PNG signature with a few bytes behind it is enough, as the test looks at the file and
    // the visible layer, not at the image. The number in the file name is hexadecimal: 0A is part
    // 10.
    std::ofstream(folder / "3D" / "0A_Head.png", std::ios::binary) << "\x89PNG\r\n\x1a\nrest";
    ASSERT_EQ(::mkfifo((folder / "3D" / "0C_Head.png").c_str(), 0600), 0);
    fs::create_directory(folder / "3D" / "0D_Head.png");
    host.programFolder = folder.string();
    answer(
        [](forms::Form &f) {
            auto &d = dynamic_cast<TEditorGeneralForm &>(f);
            // The number turns red when the part's entry in the table does not fit the chosen
            // model type. Part 10 has entry 2, so it is red under type 0 and black under type 2.
            // The colour does not depend on the picture: part 11 has no file and is still black.
            d.CbBx3DModelType.setItemIndex(0);
            d.Ed3DHead.setValue(10);
            EXPECT_EQ(d.Ed3DHead.fontColor(), kRed);
            EXPECT_TRUE(d.Img3DHead.visible());
            EXPECT_EQ(d.Img3DHead.picture(), d.Editor().Host().ProgramFolder() + "/3D/0A_Head.png");
            for (int other : {12, 13}) {  // a FIFO, a folder: the layer hides
                // Goes back to the good picture first, so that the layer is visible and the step
                // to the bad one has something to hide.
                d.Ed3DHead.setValue(10);
                d.Ed3DHead.setValue(other);
                EXPECT_FALSE(d.Img3DHead.visible()) << other;
            }
            d.Ed3DHead.setValue(11);  // no file: the layer hides
            EXPECT_FALSE(d.Img3DHead.visible());
            EXPECT_EQ(d.Ed3DHead.fontColor(), kBlack);
            d.CbBx3DModelType.setItemIndex(2);
            d.Ed3DHead.setValue(10);  // fits type 2
            EXPECT_EQ(d.Ed3DHead.fontColor(), kBlack);
            EXPECT_TRUE(d.Img3DHead.visible());
            d.CbBx3DModelType.setItemIndex(-1);
            d.Ed3DFace.setValue(5);  // nothing selected: red
            EXPECT_EQ(d.Ed3DFace.fontColor(), kRed);
            d.Ed3DCape.setValue(-1);  // FFFFFFFF_Cape.png
            EXPECT_EQ(d.Ed3DCape.fontColor(), kBlack);
            EXPECT_FALSE(d.Img3DCape.visible());
        },
        forms::ModalResult::Cancel);
    {
        // The block ends the deadline as soon as the dialog has closed, so that removing the
        // folder does not count towards it.
        testsupport::Deadline deadline(20, "a FIFO as a 3D part picture");
        doubleClick(TabGeneral, 0);
    }
    fs::remove_all(folder);
}

// A part picture far beyond its size is not read: its layer hides, and the
// dialog says so once for each such picture; a picture at the limit shows.
// (The pictures are sparse.)
TEST_F(Dialogs, APartPictureFarBeyondItsSizeIsRefused)
{
    const fs::path folder = uniqueFolder("varn-3d-large");
    fs::create_directories(folder / "3D");
    // The first picture is exactly at the limit and the second one byte above it, which tests the
    // border itself. The third is so large that reading it before checking would be a waste.
    const struct {
        const char *name;
        std::uint64_t size;
    } pictures[] = {{"0A_Head.png", kPartPictureSizeLimit},
                    {"0B_Head.png", kPartPictureSizeLimit + 1},
                    {"0C_Face.png", 256ull << 20}};
    for (const auto &[name, size] : pictures) {
        std::ofstream(folder / "3D" / name, std::ios::binary) << "\x89PNG\r\n\x1a\nrest";
        // Extends the file without writing the bytes between, so even the 256 MiB cost next to no
        // disk space.
        fs::resize_file(folder / "3D" / name, size);
    }
    host.programFolder = folder.string();
    auto told = [&](const char *name) {
        return "3D部件图片 " + (folder / "3D" / name).string() + " 超过 4 MiB，远超部件图片应有的大小，不予显示！";
    };
    answer(
        [&](forms::Form &f) {
            auto &d = dynamic_cast<TEditorGeneralForm &>(f);
            ui.messages.clear();  // the missing portrait archive's
            d.Ed3DHead.setValue(10);
            EXPECT_TRUE(d.Img3DHead.visible());
            EXPECT_EQ(d.Img3DHead.data().size(), kPartPictureSizeLimit);
            // The second round shows the refused picture again. It has to hide again, but without
            // another message.
            for (int round = 0; round < 2; ++round) {
                d.Ed3DHead.setValue(11);
                EXPECT_FALSE(d.Img3DHead.visible());
                d.Ed3DHead.setValue(10);
                EXPECT_TRUE(d.Img3DHead.visible());
            }
            d.Ed3DFace.setValue(12);
            EXPECT_FALSE(d.Img3DFace.visible());
            // One message for each refused picture, in the order in which they were first asked
            // for, although the first of them was refused twice.
            EXPECT_EQ(ui.messages, (std::vector<std::string>{told("0B_Head.png"), told("0C_Face.png")}));
        },
        forms::ModalResult::Cancel);
    doubleClick(TabGeneral, 0);
    // Counted once more after the dialog has closed, so closing must not repeat a message.
    EXPECT_EQ(ui.messages.size(), 2u);
    fs::remove_all(folder);
}

}  // namespace
