// The settings file against the whole main window: value forms that take more
// than the plain form (blanks before an integer, short colour texts, bit
// strings with double-byte characters, a file declared in GBK, the sixth
// aura's 战力 without the morale/command split), and write -> read -> write
// of random valid files, element by element.
#include "common/TextCodec.h"
#include "rules/FieldRange.h"
#include "tests/app/AppFixture.h"

#include <map>
#include <random>
#include <sstream>

namespace {

// Each test gets its helpers from here. `config` wraps elements in a UTF-8 document, so cases that
// declare another encoding have to spell out their whole document themselves.
class WindowSettings : public testsupport::AppFixture {
protected:
    // Reads a document; returns the names of the elements that failed.
    static std::vector<std::string> read(app::TMainForm &form, const std::string &document)
    {
        std::vector<std::string> failed;
        // The callback is called during the read, so the returned list has the failures in the
        // order they were reported, and a name reported twice is in it twice.
        form.Settings.read(document, [&](const std::string &name) { failed.push_back(name); });
        return failed;
    }
    static std::string config(const std::string &elements)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config>" + elements + "</Config>";
    }
};

TEST_F(WindowSettings, ValueFormsReadAsTheFileMeansThem)
{
    using F = app::TMainForm;
    // One document with its expected outcome. `failed` is compared as a whole list, so order
    // counts and an empty list means that no element may fail; `check` then looks at the controls
    // of the window that read the document.
    struct Case {
        const char *what;
        std::string document;
        std::vector<std::string> failed;
        std::function<void(F &)> check;
    };
    // The literal is UTF-8 here, so it is converted to make the bytes of the document agree with
    // the encoding its declaration names.
    const std::string gbkText = common::Utf8ToGbk("士气");
    const Case cases[] = {
        {"blanks before an index are skipped",
         config(R"(<DamagePlus enable="true" attr=" 2" threshold="1" mul="2" general=" 1" scen="  1"/>)"
                R"(<StraFBStatus enable="true" stat=" 3" prob="5"/>)"
                R"(<BuildingTG enable="true" range="4" effect="5" attack=" 2"/>)"
                R"(<ArmyVsArmy enable="true" scen=" 1")" +
                [] {
                    // Builds the 64 attributes AvsA11 to AvsA88, column digit first, each set to
                    // 1, so that the blank in `scen` is the only unusual thing about the element.
                    std::string cells;
                    for (int c = 1; c <= 8; ++c)
                        for (int r = 1; r <= 8; ++r)
                            cells += " AvsA" + std::to_string(c) + std::to_string(r) + "=\"1\"";
                    return cells;
                }() + "/>"),
         {},
         [](F &f) {
             // Each index is the number that follows the blanks: " 2" gives 2, and two blanks
             // before the 1 still give 1.
             EXPECT_EQ(f.CbBxDamagePlusAttr.itemIndex(), 2);
             EXPECT_EQ(f.CbBxDamagePlusFilter.itemIndex(), 1);
             EXPECT_EQ(f.CbBxDamagePlusScen.itemIndex(), 1);
             EXPECT_EQ(f.CbBxStraFBStat.itemIndex(), 3);
             EXPECT_EQ(f.CbBxBuildingTGAttack.itemIndex(), 2);
             EXPECT_EQ(f.CbBxArmyVsArmyScen.itemIndex(), 1);
         }},
        {"a blank after an index fails its element",
         config(R"(<StraFBStatus enable="true" stat="3 " prob="5"/>)"
                R"(<BuildingTG enable="true" range="4" effect="5" attack=" "/>)"),
         {"StraFBStatus", "BuildingTG"},
         [](F &f) {
             // "3 " must not be taken as 3: the combo box keeps the default index it had in the
             // fresh window. A value of one blank holds no number and fails as well, leaving the
             // other combo box at 1.
             EXPECT_EQ(f.CbBxStraFBStat.itemIndex(), f.CbBxStraFBStat.defaultIndex());
             EXPECT_EQ(f.CbBxBuildingTGAttack.itemIndex(), 1);
         }},
        {"colour texts: characters 2 to 7, the caption as written",
         config(R"(<GHBase enable="false" Prop="0" Range="1" Threshold1="90" Threshold2="96" Threshold3="100" )"
                R"(Mul="50" Min="5" Max="50" Color="#FFF"/>)"
                R"(<GHPlus1 enable="false" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color=""/>)"
                R"(<GHPlus2 enable="false" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="80FFFF"/>)"
                R"(<GHPlus3 enable="false" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="#80FFFF00"/>)"
                R"(<GHPlus4 enable="false" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="#"/>)"
                R"(<GHPlus5 enable="false" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="色80ff80"/>)"),
         {},
         [](F &f) {
             // The colour is the hexadecimal value of what stands after the first character,
             // whatever that character is, up to six digits. "#FFF" gives FFF, "80FFFF" loses its
             // 8 and gives 0FFFF, "#80FFFF00" loses the last two digits, and 色 counts as one
             // character. Nothing left to read gives 0. The font is white on 0 and 0x000FFF and
             // black on the other three colours.
             const struct {
                 forms::Panel &panel;
                 const char *caption;
                 std::uint32_t colour, font;
             } panels[] = {
                 {f.PnlGHBaseColor, "#FFF", 0x000FFF, 0xFFFFFF}, {f.PnlGH1Color, "", 0, 0xFFFFFF},
                 {f.PnlGH2Color, "80FFFF", 0x0FFFF, 0},          {f.PnlGH3Color, "#80FFFF00", 0x80FFFF, 0},
                 {f.PnlGH4Color, "#", 0, 0xFFFFFF},              {f.PnlGH5Color, "色80ff80", 0x80FF80, 0},
             };
             for (const auto &p : panels) {
                 EXPECT_EQ(p.panel.caption(), p.caption);
                 EXPECT_EQ(p.panel.color(), p.colour) << p.caption;
                 EXPECT_EQ(p.panel.fontColor(), p.font) << p.caption;
             }
         }},
        {"a colour text with another character among characters 2 to 7 fails",
         config(R"(<GHPlus2 enable="true" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="#80FFGF"/>)"
                R"(<GHPlus3 enable="true" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="# 80FFF"/>)"
                R"(<GHPlus4 enable="true" Prop="1" Threshold="1" Mul="2" Min="3" Max="4" Color="#80色FF"/>)"),
         {"GHPlus2", "GHPlus3", "GHPlus4"},
         [](F &f) {
             // A refused colour text leaves both the caption and the colour as they were, so the
             // two cannot disagree. The check box of GHPlus3 stays off too, although its element
             // says enable="true".
             EXPECT_EQ(f.PnlGH2Color.caption(), "#55AAFF");
             EXPECT_EQ(f.PnlGH2Color.color(), 0x55AAFFu);
             EXPECT_FALSE(f.CkBxGH3.checked());
         }},
        {"bit strings count a character outside ASCII as its two GBK bytes",
         config(R"(<CalmStatus enable="true">中11</CalmStatus>)"
                R"(<StraFBArea enable="true">1😀1</StraFBArea>)"),
         {},
         [](F &f) {
             // 中 fills positions 0 and 1 with bytes that are not "1", so the two ones of the text
             // land on entries 2 and 3. Counting characters instead would check entries 1 and 2.
             const bool calm[] = {false, false, true, true, false, false, false};
             for (int k = 0; k < 7; ++k)
                 EXPECT_EQ(f.CkLstCalmStatus.checked(k), calm[k]) << k;
             // A character GBK lacks is one "?": one byte.
             EXPECT_TRUE(f.CkLstStraFBArea.checked(0));
             // The "?" takes position 1 alone, which puts the second "1" at entry 2; two bytes for
             // the character would have moved it to entry 3.
             EXPECT_FALSE(f.CkLstStraFBArea.checked(1));
             EXPECT_TRUE(f.CkLstStraFBArea.checked(2));
         }},
        {"a file declared in GBK",
         "<?xml version=\"1.0\" encoding=\"GBK\"?><Config><MoraleText enable=\"true\">" + gbkText +
             "</MoraleText></Config>",
         {},
         [](F &f) { EXPECT_EQ(f.EdMoraleText.text(), "士气"); }},
        {"a file declared in gb2312, single quotes",
         "<?xml version='1.0' encoding='gb2312'?><Config><CommandText enable=\"true\">" + common::Utf8ToGbk("战力") +
             "</CommandText></Config>",
         {},
         [](F &f) { EXPECT_EQ(f.EdCommandText.text(), "战力"); }},
        {"a file declared in GB18030",
         "<?xml version=\"1.0\" encoding=\"GB18030\"?><Config><MoraleText enable=\"true\">" + gbkText +
             "</MoraleText></Config>",
         {},
         [](F &f) { EXPECT_EQ(f.EdMoraleText.text(), "士气"); }},
        {"战力 stays down while the split is off",
         config(R"(<MoraleAndCommand enable="false"/>)"
                R"(<GHPlus6 enable="true" Prop="2" Threshold="1" Mul="2" Min="3" Max="4" Color="#80FF80" Type="c"/>)"),
         {},
         [](F &f) {
             // Type="c" puts 战力 down even though the split was switched off before it. The buttons
             // are disabled in that state, so their font colours have to show the choice: black
             // for the one that is down, grey for the other.
             EXPECT_TRUE(f.SpBtnCommand.down());
             EXPECT_FALSE(f.SpBtnMorale.down());
             EXPECT_FALSE(f.SpBtnCommand.enabled());
             EXPECT_EQ(f.SpBtnCommand.fontColor(), 0u);
             EXPECT_EQ(f.SpBtnMorale.fontColor(), 0x808080u);
         }},
        {"the split switched off by a later element puts 士气 down",
         config(R"(<MoraleAndCommand enable="true"/>)"
                R"(<GHPlus6 enable="true" Prop="2" Threshold="1" Mul="2" Min="3" Max="4" Color="#80FF80" Type="c"/>)"
                R"(<MoraleAndCommand enable="false"/>)"),
         {},
         [](F &f) {
             // The GHPlus6 element is the same as in the case before, but here the split goes from
             // on to off after it. Elements take effect in file order, so the later change
             // overrides the choice of 战力.
             EXPECT_TRUE(f.SpBtnMorale.down());
             EXPECT_FALSE(f.SpBtnCommand.enabled());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a new application, because several checks expect default values that an
        // earlier document would have changed. The expectations do not stop the loop, so the
        // remaining cases still run after a failure.
        app::Application fresh;
        EXPECT_EQ(read(*fresh.MainForm, c.document), c.failed);
        c.check(*fresh.MainForm);
    }
}

// ---- Random valid settings files ------------------------------------------

// Puts the main window into a random state whose file the reader takes whole:
// every check box, radio group, combo box, edit, check list, value list,
// grid cell, colour caption, troop-status row and the 士气/战力 pair.
class RandomSettings {
public:
    // All choices come from this one generator, so the seed decides the whole state. Adding or
    // reordering a draw anywhere in the class changes every value drawn after it.
    explicit RandomSettings(unsigned seed) : random_(seed) {}

    void fill(app::TMainForm &f)
    {
        // Boxes first: their click handlers set other controls (the split
        // puts 士气 down), which the later choices may change again.
        for (forms::Control *c : f.controls())
            if (auto *box = dynamic_cast<forms::CheckBox *>(c))
                box->setChecked(chance(2));
        // The first matching branch wins. SpinEdit is tested before Edit, so a control that is
        // both gets a number and not free text.
        for (forms::Control *c : f.controls()) {
            if (auto *radio = dynamic_cast<forms::RadioButton *>(c)) {
                // A button is only ever switched on here, never off, so a group in which no button
                // is picked keeps its present choice.
                if (chance(3))
                    radio->setChecked(true);
            } else if (auto *spin = dynamic_cast<forms::SpinEdit *>(c)) {
                // The number may lie up to five outside the limits: limits of 1 and 10 give texts
                // from -4 to 15.
                spin->setText(std::to_string(number(spin->minValue - 5, spin->maxValue + 5)));
            } else if (auto *edit = dynamic_cast<forms::Edit *>(c)) {
                edit->setText(text());
            } else if (auto *combo = dynamic_cast<forms::ComboBox *>(c)) {
                // -1 stands for no selection. It also keeps the range valid for a combo box
                // without items, where both bounds are -1.
                combo->setItemIndex(number(-1, static_cast<int>(combo->items().size()) - 1));
            } else if (auto *list = dynamic_cast<forms::CheckListBox *>(c)) {
                // One entry in five is grayed; the rest are split evenly, which makes 20% grayed,
                // 40% checked and 40% unchecked.
                for (int k = 0; k < list->count(); ++k)
                    list->setState(k, chance(5) ? forms::CheckState::Grayed
                                                : (chance(2) ? forms::CheckState::Checked : forms::CheckState::Unchecked));
            } else if (auto *values = dynamic_cast<forms::ValueListEditor *>(c)) {
                for (int row = 1; row < values->rowCount(); ++row)
                    values->setValue(row, text());
            } else if (auto *grid = dynamic_cast<forms::StringGrid *>(c)) {
                // Starts after the fixed columns and rows, so the heading cells keep their texts.
                for (int col = grid->fixedCols; col < grid->colCount(); ++col)
                    for (int row = grid->fixedRows; row < grid->rowCount(); ++row)
                        grid->setCell(col, row, text());
            } else if (auto *panel = dynamic_cast<forms::Panel *>(c)) {
                // Picks the colour panels by name, such as PnlGH1Color; other panels keep their
                // captions. Only the caption is set here.
                if (panel->name().size() > 5 && panel->name().ends_with("Color"))
                    panel->setCaption(colourText());
            }
        }
        // The button pair comes last, after the check boxes whose handlers could undo the choice.
        statuses(f);
        (chance(2) ? f.SpBtnCommand : f.SpBtnMorale).setDown(true);
    }

private:
    // True once in `oneIn` calls on average. `oneIn` must be at least 1, since the distribution
    // needs its low bound not to exceed its high bound.
    bool chance(int oneIn) { return number(0, oneIn - 1) == 0; }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Texts of digits, signs, blanks, XML's special characters, line breaks,
    // tabs, commas and Chinese.
    std::string text()
    {
        // The line breaks, "&amp;" and "]]>" are the hard ones. An XML reader turns a raw "\r\n"
        // into "\n", and a literal "&amp;" comes back as "&" unless its ampersand was escaped, so
        // either would make the second file differ.
        static const char *pieces[] = {"0", "1", "7", "42", "-", "+", ".", ",", " ", "\t", "\r\n", "\n", "<", "&",
                                       "\"", "'", ">", "a", "Z", "中", "文", "士气", "Ｃ", "]]>", "&amp;"};
        std::string out;
        // Zero pieces are possible, so about one text in seven is empty.
        for (int n = number(0, 6); n > 0; --n)
            out += pieces[number(0, std::size(pieces) - 1)];
        return out;
    }

    std::string colourText()
    {
        // Each of these has nothing but hexadecimal digits, or nothing at all, in characters 2 to
        // 7, so the reader accepts it. The mixed case of the last one has to survive in the
        // caption.
        static const char *shortForms[] = {"", "#", "#FFF", "80FFFF", "#80FFFF00", "#0a0B0c"};
        if (chance(3))
            return shortForms[number(0, std::size(shortForms) - 1)];
        static const char digits[] = "0123456789ABCDEFabcdef";
        std::string out = "#";
        // There are 22 digits, so 21 is the last index; 22 would pick the terminating null.
        for (int k = 0; k < 6; ++k)
            out += digits[number(0, 21)];
        return out;
    }

    // The seven troop statuses: names, checks (rows 0 and 1 stay checked, as
    // the list keeps them), an effect mask and the other sub-items.
    void statuses(app::TMainForm &f)
    {
        for (int r = 0; r < f.LstVwStatus.count(); ++r) {
            forms::ListItem &item = f.LstVwStatus.mutableItem(r);
            item.Caption = text();
            item.Checked = r < 2 || chance(2);
            // Sub-item 0 is left as it is. Sub-item 4 must be a number, and 4095 is the largest
            // value of twelve bits; the others take free text.
            for (std::size_t j = 1; j < item.SubItems.size(); ++j)
                item.SubItems[j] = j == 4 ? std::to_string(number(0, 4095)) : text();
        }
    }

    std::mt19937 random_;
};

// The top-level elements of a written document, by name: each element's lines.
std::map<std::string, std::string> Elements(const std::string &document)
{
    std::map<std::string, std::string> out;
    std::istringstream in(document);
    std::string name;
    for (std::string line; std::getline(in, line);) {
        // Exactly two blanks before "<" mark a top-level element. A deeper line has a blank in the
        // third place, and a closing tag opens no new entry.
        if (line.rfind("  <", 0) == 0 && line.rfind("  </", 0) != 0) {
            // The name starts at position 3 and ends before the first blank, slash or ">". For a
            // line that begins with "  <GHPlus1 enable", the blank is at 10, so seven characters
            // are taken.
            name = line.substr(3, line.find_first_of(" />", 3) - 3);
            out[name].clear();
        }
        // Deeper lines and the closing tag also begin with two blanks and join the current
        // element. Lines before the first element are dropped.
        if (!name.empty() && line.rfind("  ", 0) == 0)
            out[name] += line + "\n";
    }
    return out;
}

TEST_F(WindowSettings, RandomValidFilesComeBackAsTheyWereWritten)
{
    // The seeds are fixed, so every run tries the same 40 files, and the trace names the seed with
    // which a failing one can be repeated.
    constexpr unsigned kFirstSeed = 20261214;
    constexpr unsigned kFiles = 40;
    for (unsigned seed = kFirstSeed; seed < kFirstSeed + kFiles; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        app::Application first;
        RandomSettings(seed).fill(*first.MainForm);
        const std::string written = first.MainForm->Settings.write();

        // The second window starts from its defaults, so what the first one was filled with can
        // reach it only through the written text.
        app::Application second;
        EXPECT_EQ(read(*second.MainForm, written), std::vector<std::string>{});
        const std::string again = second.MainForm->Settings.write();
        const auto before = Elements(written), after = Elements(again);
        // The exact count catches elements that the splitter or the writer lost, which comparing
        // two equally short maps would not. It also makes one direction of lookup enough. A new
        // top-level element in the file changes this number.
        ASSERT_EQ(before.size(), 314u);
        ASSERT_EQ(after.size(), 314u);
        for (const auto &[name, lines] : before) {
            const auto it = after.find(name);
            // Has to stop the test, because the next line dereferences the iterator.
            ASSERT_NE(it, after.end()) << name;
            EXPECT_EQ(it->second, lines) << name;
        }
    }
}

}  // namespace
