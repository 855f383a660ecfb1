// The value forms of the element tables: what each writes, and what each
// reads from a present, empty or missing value, on a small form.
#include "forms/Controls.h"
#include "settings/SettingsFile.h"
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace settings;

namespace {

// The starting values matter to the tests: RdBtnX and SpBtnM are down, EdA holds "100", CbBxA has
// its second item selected and EdSpinA shows 700. The fallback checks compare with them, and the
// range checks depend on the sizes given here.
struct TestForm : forms::Form {
    TestForm() : forms::Form("MainForm") {}
    forms::CheckBox CkBxA{this, "CkBxA"};
    // The three buttons share the group "g", so putting one down releases the others. RdBtnX is
    // down at the start.
    forms::RadioButton RdBtnX{this, "RdBtnX", "g", "", true};
    forms::RadioButton RdBtnY{this, "RdBtnY", "g"};
    forms::RadioButton RdBtnZ{this, "RdBtnZ", "g"};
    forms::SpeedButton SpBtnM{this, "SpBtnM", 1, false, true};
    forms::SpeedButton SpBtnC{this, "SpBtnC", 1, false, false};
    forms::Edit EdA{this, "EdA", "100"};
    forms::Panel PnlA{this, "PnlA", "#80FFFF"};
    forms::ComboBox CbBxA{this, "CbBxA", {"a", "b", "c"}, 1};
    forms::SpinEdit EdSpinA{this, "EdSpinA", 700, 700, 9999};
    // Rows count from 1 in this control, while the cells in the tables count from 0: cell 0 is row
    // r1 and cell 2 is row r3.
    forms::ValueListEditor VLEA{this, "VLEA", "k", "v", {{"r1", "1"}, {"r2", "2"}, {"r3", "3"}}};
    // Five items, so a table may ask for up to five bits; six are refused at bind.
    forms::CheckListBox CkLstA{this, "CkLstA", {"0", "1", "2", "3", "4"}};
    // Three columns and two rows, counted from 0, which makes column 2, row 1 the last cell.
    forms::StringGrid GridA{this, "GridA", 3, 2};
};

// A document of one element, bound to a fresh form.
struct One {
    // Takes over the element, so one instance serves a single case, and binds at once: afterwards
    // the form still has its defaults and the document can be written or read.
    explicit One(ElementPtr e)
    {
        ElementList list;
        list.push_back(std::move(e));
        doc.add(std::move(list));
        doc.bind(form);
    }
    // The element as written (its line in the document).
    std::string written() const
    {
        const std::string all = doc.write();
        // Cuts from the tag to the end of its line, which drops the indentation and the line
        // break. This relies on the element standing on one line.
        const std::size_t start = all.find("<ExpandGeneralName");
        return all.substr(start, all.find('\n', start) - start);
    }
    // Reads a document holding `element`; returns the failed elements.
    std::vector<std::string> read(const std::string &element)
    {
        std::vector<std::string> failed;
        // The element is spliced in as raw text without a declaration, so it is read as UTF-8 and
        // may hold malformed bytes on purpose. An empty string gives a document without the
        // element.
        doc.read("<Config>" + element + "</Config>", [&](const std::string &n) { failed.push_back(n); });
        return failed;
    }
    TestForm form;
    SettingsDocument doc;
};

// Every table element here is named ExpandGeneralName: any outline name serves.
constexpr const char *Name = "ExpandGeneralName";

TEST(ValueForms, WriteEachForm)
{
    // A case holds a function that makes the element, not the element itself, because the document
    // takes ownership of it. A null change means that the form is written with its defaults.
    struct Case {
        const char *what;
        std::function<ElementPtr()> make;
        std::function<void(TestForm &)> change;
        const char *expected;
    };
    // Some results are easy to misjudge. The number -12 is written although it lies below the
    // minimum of 700; only a text that is no number is replaced by that minimum. The cells from 0
    // to 2 with the prefix "c" and the suffix "v" become c0v, c1v and c2v. An index without a
    // selection is written as -1 and not left out.
    const Case cases[] = {
        {"flag off", [] { return element(Name, flag("CkBxA")); }, nullptr, R"(<ExpandGeneralName enable="false" />)"},
        {"flag on", [] { return element(Name, flag("CkBxA")); }, [](TestForm &f) { f.CkBxA.setChecked(true); },
         R"(<ExpandGeneralName enable="true" />)"},
        {"flag of a radio button", [] { return element(Name, flag("RdBtnX", "on")); }, nullptr,
         R"(<ExpandGeneralName on="true" />)"},
        {"text as element text", [] { return element(Name, flag("CkBxA"), text(ElementText, "EdA")); }, nullptr,
         R"(<ExpandGeneralName enable="false">100</ExpandGeneralName>)"},
        {"empty text", [] { return element(Name, text("t", "EdA")); }, [](TestForm &f) { f.EdA.setText(""); },
         R"(<ExpandGeneralName t="" />)"},
        {"text with XML's special characters",
         [] { return element(Name, text("t", "EdA"), text(ElementText, "PnlA")); },
         [](TestForm &f) {
             // The same character is escaped by position: in the attribute ">" stays as it is and
             // the quote is escaped, while in the element text ">" is escaped too.
             f.EdA.setText("<a & \"b\">");
             f.PnlA.setCaption("x<&>");
         },
         R"(<ExpandGeneralName t="&lt;a &amp; &quot;b&quot;>">x&lt;&amp;&gt;</ExpandGeneralName>)"},
        {"index", [] { return element(Name, index("i", "CbBxA")); }, nullptr, R"(<ExpandGeneralName i="1" />)"},
        {"index without selection", [] { return element(Name, index("i", "CbBxA")); },
         [](TestForm &f) { f.CbBxA.setItemIndex(-1); }, R"(<ExpandGeneralName i="-1" />)"},
        {"number", [] { return element(Name, number("n", "EdSpinA")); }, [](TestForm &f) { f.EdSpinA.setText("-12"); },
         R"(<ExpandGeneralName n="-12" />)"},
        {"number of a text that is none: the minimum", [] { return element(Name, number("n", "EdSpinA")); },
         [](TestForm &f) { f.EdSpinA.setText("x"); }, R"(<ExpandGeneralName n="700" />)"},
        {"cells", [] { return element(Name, cells("c", "v", 0, 2, "VLEA")); }, nullptr,
         R"(<ExpandGeneralName c0v="1" c1v="2" c2v="3" />)"},
        {"grid cell", [] { return element(Name, gridCell("g", "GridA", 2, 1)); },
         [](TestForm &f) { f.GridA.setCell(2, 1, "1.5"); }, R"(<ExpandGeneralName g="1.5" />)"},
        {"cells, one with characters to escape", [] { return element(Name, cells("c", "v", 0, 2, "VLEA")); },
         [](TestForm &f) { f.VLEA.setValue(2, "<&\"\t"); },
         R"(<ExpandGeneralName c0v="1" c1v="&lt;&amp;&quot;&#09;" c2v="3" />)"},
        {"bits, a greyed item as 0", [] { return element(Name, bits("b", "CkLstA", 4)); },
         [](TestForm &f) {
             // Items 0 and 3 are checked, 1 is untouched and 2 is greyed, which gives 1, 0, 0, 1.
             // The fifth item lies outside the four bits and is not written.
             f.CkLstA.setChecked(0, true);
             f.CkLstA.setState(2, forms::CheckState::Grayed);
             f.CkLstA.setChecked(3, true);
         },
         R"(<ExpandGeneralName b="1001" />)"},
        {"word of the button down",
         [] {
             // RdBtnX is down by default; checking RdBtnY releases it, so exactly one word
             // applies.
             return element(Name, words("w", {{"RdBtnX", "x"}, {"RdBtnY", "y"}, {"RdBtnZ", "z"}}));
         },
         [](TestForm &f) { f.RdBtnY.setChecked(true); }, R"(<ExpandGeneralName w="y" />)"},
        {"no word when no button is down",
         [] {
             // With no button of the table down the attribute is left out altogether, not written
             // empty. The flag shows that the rest of the element is still written.
             return element(Name, flag("CkBxA"), words("w", {{"RdBtnX", "x"}, {"RdBtnY", "y"}}));
         },
         [](TestForm &f) { f.RdBtnX.setChecked(false); }, R"(<ExpandGeneralName enable="false" />)"},
        {"choice of a speed-button pair", [] { return element(Name, choice("Type", "SpBtnM", "m", "SpBtnC", "c")); },
         [](TestForm &f) { f.SpBtnC.setDown(true); }, R"(<ExpandGeneralName Type="c" />)"},
    };
    for (const Case &c : cases) {
        One one(c.make());
        // An empty std::function tests false, and calling it would throw.
        if (c.change)
            c.change(one.form);
        EXPECT_EQ(one.written(), c.expected) << c.what;
    }
}

TEST(ValueForms, ReadEachForm)
{
    struct Case {
        const char *what;
        std::function<ElementPtr()> make;
        const char *element;
        std::function<void(const TestForm &)> check;
    };
    // These readings must all succeed, including the lenient ones: a flag other than "true" is
    // off, an index beyond the three items selects nothing, and an element without content gives
    // an empty text. None of them counts as a bad value, unlike the rows of the test that follows.
    const Case cases[] = {
        {"flag true", [] { return element(Name, flag("CkBxA")); }, R"(<ExpandGeneralName enable="true"/>)",
         [](const TestForm &f) { EXPECT_TRUE(f.CkBxA.checked()); }},
        {"flag True is off", [] { return element(Name, flag("CkBxA")); }, R"(<ExpandGeneralName enable="True"/>)",
         [](const TestForm &f) { EXPECT_FALSE(f.CkBxA.checked()); }},
        {"text empty attribute", [] { return element(Name, text("t", "EdA")); }, R"(<ExpandGeneralName t=""/>)",
         [](const TestForm &f) { EXPECT_EQ(f.EdA.text(), ""); }},
        {"element without content gives the empty text", [] { return element(Name, text(ElementText, "EdA")); },
         R"(<ExpandGeneralName/>)", [](const TestForm &f) { EXPECT_EQ(f.EdA.text(), ""); }},
        {"text kept unchanged, blanks and all", [] { return element(Name, text(ElementText, "EdA")); },
         "<ExpandGeneralName> 3\r00 </ExpandGeneralName>",
         [](const TestForm &f) { EXPECT_EQ(f.EdA.text(), " 3\r00 "); }},
        {"CDATA text", [] { return element(Name, text(ElementText, "PnlA")); },
         "<ExpandGeneralName><![CDATA[<#>]]></ExpandGeneralName>",
         [](const TestForm &f) { EXPECT_EQ(f.PnlA.caption(), "<#>"); }},
        {"index outside the items: no selection", [] { return element(Name, index("i", "CbBxA")); },
         R"(<ExpandGeneralName i="99"/>)", [](const TestForm &f) { EXPECT_EQ(f.CbBxA.itemIndex(), -1); }},
        {"index with a sign", [] { return element(Name, index("i", "CbBxA")); }, R"(<ExpandGeneralName i="+2"/>)",
         [](const TestForm &f) { EXPECT_EQ(f.CbBxA.itemIndex(), 2); }},
        {"number", [] { return element(Name, number("n", "EdSpinA")); }, R"(<ExpandGeneralName n="812"/>)",
         [](const TestForm &f) { EXPECT_EQ(f.EdSpinA.text(), "812"); }},
        {"grid cell", [] { return element(Name, gridCell("g", "GridA", 2, 1)); }, R"(<ExpandGeneralName g=" 0.85"/>)",
         [](const TestForm &f) { EXPECT_EQ(f.GridA.cell(2, 1), " 0.85"); }},
        {"cells", [] { return element(Name, cells("c", "", 1, 2, "VLEA")); },
         R"(<ExpandGeneralName c1="x" c2="" c3="ignored"/>)",
         [](const TestForm &f) {
             // The table covers cells 1 and 2 only. Row 1, which is cell 0, keeps its default, c1
             // goes to row 2 and c2 to row 3; c3 lies outside the range and is passed over.
             EXPECT_EQ(f.VLEA.value(1), "1");
             EXPECT_EQ(f.VLEA.value(2), "x");
             EXPECT_EQ(f.VLEA.value(3), "");
         }},
        {"bits shorter than the list uncheck the rest", [] { return element(Name, bits("b", "CkLstA", 5)); },
         R"(<ExpandGeneralName b="1x1"/>)",
         [](const TestForm &f) {
             // The three characters set items 0 to 2, where anything but "1" means unchecked.
             // Items 3 and 4 have no character left and are unchecked.
             const bool expected[] = {true, false, true, false, false};
             for (int k = 0; k < 5; ++k)
                 EXPECT_EQ(f.CkLstA.checked(k), expected[k]) << k;
         }},
        {"bits count a double-byte character as its two GBK bytes", [] { return element(Name, bits("b", "CkLstA", 5)); },
         R"(<ExpandGeneralName b="中11"/>)",
         [](const TestForm &f) {
             // The two GBK bytes of the first character use up items 0 and 1, so the ones land on
             // items 2 and 3. Counted in UTF-8 the character would take three places and shift
             // them to items 3 and 4.
             const bool expected[] = {false, false, true, true, false};
             for (int k = 0; k < 5; ++k)
                 EXPECT_EQ(f.CkLstA.checked(k), expected[k]) << k;
         }},
        {"index after blanks", [] { return element(Name, index("i", "CbBxA")); }, R"(<ExpandGeneralName i="  0"/>)",
         [](const TestForm &f) { EXPECT_EQ(f.CbBxA.itemIndex(), 0); }},
        {"word puts its button down",
         [] {
             return element(Name, words("w", {{"RdBtnX", "x"}, {"RdBtnY", "y"}}));
         },
         R"(<ExpandGeneralName w="y"/>)",
         [](const TestForm &f) {
             // RdBtnX was down by default, so this shows that the read released it and did not
             // merely add a second button.
             EXPECT_FALSE(f.RdBtnX.checked());
             EXPECT_TRUE(f.RdBtnY.checked());
         }},
        {"missing word leaves the group all up",
         [] {
             // The counterpart of writing no word when no button is down: reading such an element
             // must not bring back the default RdBtnX.
             return element(Name, words("w", {{"RdBtnX", "x"}, {"RdBtnY", "y"}}));
         },
         R"(<ExpandGeneralName/>)", [](const TestForm &f) { EXPECT_FALSE(f.RdBtnX.checked() || f.RdBtnY.checked()); }},
        {"choice", [] { return element(Name, choice("Type", "SpBtnM", "m", "SpBtnC", "c")); },
         R"(<ExpandGeneralName Type="c"/>)", [](const TestForm &f) { EXPECT_TRUE(f.SpBtnC.down()); }},
        {"attributes in another order than the table's, and one the table does not know",
         [] { return element(Name, flag("CkBxA"), text("t", "EdA"), index("i", "CbBxA")); },
         R"(<ExpandGeneralName i="2" x="y" t="tt" enable="true"/>)",
         [](const TestForm &f) {
             // Attributes are matched by name, so their order is free, and the unknown x neither
             // disturbs the others nor fails the element.
             EXPECT_TRUE(f.CkBxA.checked());
             EXPECT_EQ(f.EdA.text(), "tt");
             EXPECT_EQ(f.CbBxA.itemIndex(), 2);
         }},
    };
    for (const Case &c : cases) {
        One one(c.make());
        // Checked before the controls, because a failed element would show the defaults, and some
        // cases could then pass for the wrong reason.
        EXPECT_TRUE(one.read(c.element).empty()) << c.what;
        c.check(one.form);
    }
}

// A value that fails sets the whole element to the form's defaults, also the
// values read before it, and names the element once.
TEST(ValueForms, BadValueSetsTheElementToItsDefaults)
{
    // In each row a valid enable="true" comes first, so the checks below can show that a value
    // read before the failure does not stick. The index 2147483648 is one more than the largest
    // 32-bit integer.
    const char *bad[] = {
        R"(<ExpandGeneralName enable="true" i="2" n="5"/>)",                    // text missing
        R"(<ExpandGeneralName enable="true" t="x" i="" n="5"/>)",               // empty index
        R"(<ExpandGeneralName enable="true" t="x" i="1.0" n="5"/>)",            // no integer
        R"(<ExpandGeneralName enable="true" t="x" i="2147483648" n="5"/>)",     // outside 32 bits
        R"(<ExpandGeneralName enable="true" t="x" i="2"/>)",                    // number missing
        R"(<ExpandGeneralName enable="true" t="x" i="2" n="5" w="q"/>)",        // unknown word
        "<ExpandGeneralName enable=\"true\" t=\"\xC3\x28\" i=\"2\" n=\"5\"/>",  // not UTF-8
        "<ExpandGeneralName enable=\"true\" t=\"ab&#1;\" i=\"2\" n=\"5\"/>",    // control character
        R"(<ExpandGeneralName enable="true" i="2" n="5"><x/></ExpandGeneralName>)",
    };
    for (const char *element : bad) {
        // Qualified because the loop variable element hides the function of that name.
        One one(settings::element(Name, flag("CkBxA"), text("t", "EdA"), index("i", "CbBxA"), number("n", "EdSpinA"),
                                  words("w", {{"RdBtnX", "x"}, {"RdBtnY", "y"}}), text(ElementText, "PnlA")));
        // The form is moved away from its defaults first, so that a reset can be told from no
        // change: the box goes on, the text becomes "user", the index 0 instead of 1, and RdBtnY
        // goes down in place of RdBtnX.
        one.form.CkBxA.setChecked(true);
        one.form.EdA.setText("user");
        one.form.CbBxA.setItemIndex(0);
        one.form.RdBtnY.setChecked(true);
        // The comparison with a single name also demands that the element be reported once,
        // however many values it has.
        EXPECT_EQ(one.read(element), std::vector<std::string>{Name}) << element;
        EXPECT_FALSE(one.form.CkBxA.checked()) << element;
        EXPECT_EQ(one.form.EdA.text(), "100") << element;
        EXPECT_EQ(one.form.CbBxA.itemIndex(), 1) << element;
        // Not changed beforehand: most rows carry n="5", so 700 shows that this number was not
        // kept either.
        EXPECT_EQ(one.form.EdSpinA.text(), "700") << element;
        EXPECT_TRUE(one.form.RdBtnX.checked()) << element;
    }
}

// A value with its own conversion: a panel's colour from "#BBGGRR".
TEST(ValueForms, CustomValuesConvertTheirOwnWay)
{
    // Filled in when the element is bound, which happens inside the constructor of One. The two
    // functions that write and read capture it by reference and may run only after that.
    forms::Panel *panel = nullptr;
    One one(element(Name, custom("Color", {[&](forms::Form &f) { panel = &Bind<forms::Panel>(f, "PnlA"); },
                                           [&]() -> std::optional<std::string> { return panel->caption(); },
                                           [&](std::optional<std::string_view> text) -> Change {
                                               // An absent attribute arrives as an empty optional
                                               // and is refused here like a wrong form. Seven
                                               // characters are "#" and six digits; the length is
                                               // tested before the first character is looked at.
                                               if (!text || text->size() != 7 || (*text)[0] != '#')
                                                   throw BadValue("no colour");
                                               std::string caption(*text);
                                               // The digits after "#" are read in base 16, so
                                               // "0000FF" gives 255.
                                               auto colour = static_cast<std::uint32_t>(
                                                   std::stoul(caption.substr(1), nullptr, 16));
                                               // The conversion is finished before the change is
                                               // returned, so a bad value throws while the panel is
                                               // still untouched. The change owns a copy of the
                                               // caption and does not depend on the text that was
                                               // read.
                                               return [panel, caption, colour] {
                                                   panel->setCaption(caption);
                                                   panel->setColor(colour);
                                               };
                                           }})));
    EXPECT_EQ(one.written(), R"(<ExpandGeneralName Color="#80FFFF" />)");
    EXPECT_TRUE(one.read(R"(<ExpandGeneralName Color="#0000FF"/>)").empty());
    EXPECT_EQ(one.form.PnlA.color(), 0x0000FFu);
    EXPECT_EQ(one.read(R"(<ExpandGeneralName Color="red"/>)"), std::vector<std::string>{Name});
    // The read before this one had set "#0000FF", so the old caption shows a return to the default
    // and not just a skipped value.
    EXPECT_EQ(one.form.PnlA.caption(), "#80FFFF") << "back to the form's default";
}

TEST(ValueForms, FlagDerivingRunsTheClickHandlerAfterEveryLoad)
{
    One one(element(Name, flagDeriving("CkBxA")));
    int clicks = 0;
    // Set after the document was bound, so the count covers the two reads alone.
    one.form.CkBxA.OnClick = [&] { ++clicks; };
    // Nothing changes the box here, yet the handler runs once, so whatever it derives is brought
    // up to date for an absent element too.
    one.read("");  // a file without the element
    EXPECT_EQ(clicks, 1);
    one.read(R"(<ExpandGeneralName enable="true"/>)");  // the change, then the derivation
    // One click from the first read, then two from the second: going from unchecked to checked
    // fires the handler, and the run after loading fires it again.
    EXPECT_EQ(clicks, 3);
}

TEST(ValueForms, ATableNamingAMissingControlOrTheWrongKindIsRefused)
{
    TestForm form;
    // The unary plus turns each lambda into a function pointer, giving the list a single type to
    // deduce. The tables ask for a name the form lacks, controls of the wrong kind, a fourth cell
    // of three, a sixth bit of five, and column 3 where the last is 2.
    for (auto make :
         {+[] { return element(Name, flag("CkBxNone")); }, +[] { return element(Name, flag("EdA")); },
          +[] { return element(Name, index("i", "EdA")); }, +[] { return element(Name, cells("c", "", 0, 3, "VLEA")); },
          +[] { return element(Name, bits("b", "CkLstA", 6)); },
          +[] { return element(Name, gridCell("g", "GridA", 3, 1)); },
          +[] { return element(Name, gridCell("g", "VLEA", 0, 0)); }}) {
        SettingsDocument doc;
        ElementList list;
        list.push_back(make());
        doc.add(std::move(list));
        // Adding has succeeded by then, as the outline name is valid. A wrong table comes out at
        // bind, before any document is read, and as a logic_error rather than as a failed element.
        EXPECT_THROW(doc.bind(form), std::logic_error);
    }
}

TEST(Conversions, Integers)
{
    // An empty optional stands for a refusal. Blanks are allowed only before the sign or the first
    // digit: a tab, a blank at the end or one after the sign is refused. The lowest value is
    // written as a subtraction because the literal 2147483648 does not fit an int.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"0", 0},
        {"-1", -1},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"", {}},
        {"-", {}},
        {" 1", 1},
        {"   -3", -3},
        {" +2147483647", 2147483647},
        {" ", {}},
        {" -", {}},
        {"\t1", {}},
        {"1 ", {}},
        {"- 1", {}},
        {"0x10", {}},
        {"1.5", {}},
        {"99999999999999999999", {}},
    };
    for (auto [text, expected] : cases) {
        if (expected)
            EXPECT_EQ(ParseInteger(text), *expected) << text;
        else
            EXPECT_THROW(ParseInteger(text), BadValue) << text;
    }
}

// A plain function, so that the same table can be run both in the default locale and in one with a
// decimal comma.
void floatsUseAFullStopAndThreeDecimals()
{
    // Trailing zeros and a bare full stop are dropped, so 2.0 gives "2". Halves round away from
    // zero, as 0.0005 becomes "0.001", and 9.9996 carries over to "10". A negative number that
    // rounds to zero loses its sign: -0.0004 gives "0".
    const std::pair<double, const char *> cases[] = {
        {1.5, "1.5"},      {2.0, "2"},       {0.0004, "0"}, {-0.0004, "0"}, {0.0005, "0.001"},
        {1.0005, "1.001"}, {-2.25, "-2.25"}, {0.1f, "0.1"}, {9.9996, "10"}, {123456.789, "123456.789"},
        {0.125, "0.125"},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(FormatFloat(value), expected) << value;
    // Other numbers of decimals, rounded the same way.
    EXPECT_EQ(FormatFloat(1.2345f, 4), "1.2345");
    EXPECT_EQ(FormatFloat(1.2345f, 2), "1.23");
    EXPECT_EQ(FormatFloat(-0.00049, 4), "-0.0005");
    // Without decimals there is no full stop either, and the rounding carries into the whole part.
    EXPECT_EQ(FormatFloat(0.9996, 0), "1");
    // The digit 1 stands in the twentieth decimal place, so it appears only because twenty
    // decimals were asked for.
    EXPECT_EQ(FormatFloat(1e-20, 20), "0.00000000000000000001");
    EXPECT_EQ(ParseFloat("1.5"), 1.5);
    // Reading accepts a comma as the decimal sign although writing uses the full stop, so "1,5"
    // and "1.5" give the same number.
    EXPECT_EQ(ParseFloat("1,5"), 1.5);
    EXPECT_EQ(ParseFloat("-0,25"), -0.25);
    EXPECT_EQ(ParseFloat("2"), 2.0);
    // Refused are an empty text, a second separator of either kind, an exponent, a doubled sign
    // and words such as "inf". A leading blank is refused as well, unlike in ParseInteger.
    for (const char *bad : {"", "1.2.3", "1,2.3", "abc", "1e5", " 1", "--1", "inf"})
        EXPECT_THROW(ParseFloat(bad), BadValue) << bad;
}

TEST(Conversions, FloatsUseAFullStopAndThreeDecimals) { floatsUseAFullStopAndThreeDecimals(); }

TEST(Conversions, FloatsUseAFullStopInALocaleThatWritesAComma)
{
    // German writes 1,5 for 1.5, and C functions such as printf and strtod follow the locale. The
    // expected texts stay the same here, so a conversion that leaned on the locale would fail.
    VARN_IN_LOCALE(german, "de_DE.UTF-8");
    floatsUseAFullStopAndThreeDecimals();
}

}  // namespace
