// The settings document: the outline, the order of the file, reading element
// by element, what is refused and that a failed save keeps the old file.
#include "common/TextCodec.h"
#include "forms/Controls.h"
#include "forms/TextLines.h"
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <unistd.h>

using namespace settings;

namespace {

// The initial texts "a" and "b" and the two unchecked boxes are the form's defaults: a failed
// element falls back to them, and an element absent from the file leaves them standing. The quoted
// names are the ones the element tables use to find their controls, so a renamed control needs its
// tables changed as well.
struct TestForm : forms::Form {
    TestForm() : forms::Form("MainForm") {}
    forms::CheckBox CkBxA{this, "CkBxA"};
    forms::CheckBox CkBxB{this, "CkBxB"};
    forms::Edit EdA{this, "EdA", "a"};
    forms::Edit EdB{this, "EdB", "b"};
};

// A fresh form with a document bound to it, built anew wherever a test needs untouched defaults.
// The form is declared before the document, so it is constructed first and outlives the document
// that is bound to its controls.
struct Doc {
    Doc()
    {
        // Handed in out of file order: the document writes them in outline order.
        ElementList list;
        // EdB serves two elements, as the attribute x here and as the element text of AbilityLimit
        // below. One setText on it therefore shows up in two places of the written document.
        list.push_back(element("CMPAutoOrder", text("x", "EdB")));
        list.push_back(element("AbilityLimit", flag("CkBxB"), text(ElementText, "EdB")));
        list.push_back(element("ExpandGeneralName", flag("CkBxA"), text("t", "EdA")));
        // The list is moved in, so the document owns the elements from here on. Adding comes
        // before bind, which ties the control names in the elements to this form's controls.
        doc.add(std::move(list));
        doc.bind(form);
    }
    // Returns the names of the elements that failed, in the order they were reported. A document
    // refused as a whole throws NotSettingsFile through this function instead, so an empty result
    // means that the document was accepted and no element fell back.
    std::vector<std::string> read(const std::string &document)
    {
        std::vector<std::string> failed;
        doc.read(document, [&](const std::string &n) { failed.push_back(n); });
        return failed;
    }
    TestForm form;
    SettingsDocument doc;
};

TEST(Outline, HoldsThe314ElementsOnce)
{
    const auto &names = Outline();
    // Stops the test on a wrong size, because front() and back() of an empty list would be
    // undefined.
    ASSERT_EQ(names.size(), 314u);
    EXPECT_EQ(names.front(), "ExpandGeneralName");
    EXPECT_EQ(names.back(), "CMPAutoOrder");
    // The set drops duplicates, so an equal count of 314 proves that no name occurs twice.
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), 314u);
    // Gives the zero-based position of a name. A name that is not in the outline gives 314, one
    // past the last position.
    auto at = [&](const char *n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    // Only the relative order is pinned here, so other names may move between these without
    // failing the test.
    for (const char *later : {"LvLimitAndExp", "LvTrainLimit", "HitsPlusLv"})
        EXPECT_LT(at("LevelName"), at(later)) << later;
    EXPECT_LT(at("MoraleAndCommand"), at("GHPlus6"));
    // Zero-based positions: 28 is the twenty-ninth name, and 311 is the third from the end, as the
    // last one stands at 313.
    EXPECT_EQ(at("ArmyMandatory"), 28);
    EXPECT_EQ(at("SkillCombine"), 311);
}

// What a settings file can carry back unchanged: UTF-8 without control
// characters other than tab, LF and CR; forms::ValidUtf8 alone lets those in.
TEST(SettingsText, WritableIsUtf8WithoutControlCharacters)
{
    // The two verdicts are separate because a control character is valid UTF-8 and still not
    // writable. The opposite does not occur: no row is writable without being valid.
    struct Case {
        std::string text;
        bool utf8, writable;
    };
    // The row with the zero byte passes its length, since a plain literal would end at the zero.
    // One literal is split after \xB9 because a hex escape would otherwise swallow the letters a
    // to f that follow. The longer rows place the deciding byte around the eight-byte steps: at
    // index 8, just after the first step, at index 15, the last byte of the second, and at index
    // 16, in the remainder.
    const Case cases[] = {
        {"", true, true},
        {"plain \t\r\n text\x7F", true, true},
        {"\xE6\x9B\xB9\xE6\x93\x8D", true, true},          // two characters of three bytes
        {"\xC2\xA0\xF0\x9F\x98\x80", true, true},          // two bytes, four bytes
        {std::string("a\0b", 3), true, false},                 // a zero byte
        {"a\x01", true, false},
        {"\x1F", true, false},
        {"\xC3\x28", false, false},                           // no continuation byte
        {"\xE6\x9B", false, false},                           // cut at the end
        {"\x80", false, false},                                // stray continuation byte
        {"\xC0\xAF", false, false},                           // overlong, two bytes
        {"\xE0\x80\xAF", false, false},                      // overlong, three bytes
        {"\xF0\x80\x80\xAF", false, false},                  // overlong, four bytes
        {"\xED\xA0\x80", false, false},                      // a surrogate
        {"\xF4\x90\x80\x80", false, false},                  // beyond U+10FFFF
        {"\xFF", false, false},
        {"\x01\xFF", false, false},
        // Longer texts, checked eight bytes at a time while they are plain.
        {"sixteen plain ch", true, true},
        {"abcdefgh\x01", true, false},
        {"abcdefghijklmno\x1F", true, false},
        {"abcdefgh\xE6\x9B\xB9" "abcdefgh", true, true},
        {"abcdefghijklmnop\xC3", false, false},
    };
    for (const Case &c : cases) {
        // PrintToString escapes unprintable bytes, so a failing row can be told from the others in
        // the message.
        EXPECT_EQ(forms::ValidUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
        EXPECT_EQ(Writable(c.text), c.writable) << testing::PrintToString(c.text);
    }
}

TEST(Document, WritesTheDeclarationTheRootAndTheOutlineOrder)
{
    Doc d;
    // An element without text closes itself, with a blank before the slash; one with text keeps
    // both tags on a line. Attributes follow the order of the table, and an unchecked box is
    // written as "false" rather than left out.
    EXPECT_EQ(d.doc.write(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Config>\n"
                             "  <ExpandGeneralName enable=\"false\" t=\"a\" />\n"
                             "  <AbilityLimit enable=\"false\">b</AbilityLimit>\n"
                             "  <CMPAutoOrder x=\"b\" />\n"
                             "</Config>\n");
}

TEST(Document, RefusesElementsOutsideTheOutlineAndTwice)
{
    // No form is bound here: both refusals come from add itself, before any control name is looked
    // up.
    SettingsDocument doc;
    ElementList unknown;
    unknown.push_back(element("NoSuchElement", flag("CkBxA")));
    EXPECT_THROW(doc.add(std::move(unknown)), std::logic_error);
    ElementList twice;
    twice.push_back(element("AbilityLimit", flag("CkBxA")));
    twice.push_back(element("AbilityLimit", flag("CkBxB")));
    // The duplicate stands within a single list, and both names are in the outline, so it is the
    // repetition alone that is refused.
    EXPECT_THROW(doc.add(std::move(twice)), std::logic_error);
}

TEST(Document, ReadsKnownChildrenInFileOrderWhateverTheRoot)
{
    Doc d;
    // The root may be called Settings instead of Config. The comment, the unknown element and the
    // lower-case name are passed over without being reported, so names match by exact case. Both
    // proper occurrences are applied in turn: the first gives true and "first", the second gives
    // false and "second".
    auto failed = d.read("<?xml version=\"1.0\"?><Settings>"
                         "<!-- a comment --><Unknown enable=\"true\"/>"
                         "<expandgeneralname enable=\"true\" t=\"lower case\"/>"
                         "<ExpandGeneralName enable=\"true\" t=\"first\"/>"
                         "<ExpandGeneralName t=\"second\"/>"
                         "</Settings>");
    EXPECT_TRUE(failed.empty());
    // The second occurrence has no enable attribute, and a missing flag reads as off. An
    // occurrence thus sets all values of its element, not just those it names.
    EXPECT_FALSE(d.form.CkBxA.checked()) << "the later occurrence's flag stays";
    EXPECT_EQ(d.form.EdA.text(), "second");
    EXPECT_EQ(d.form.EdB.text(), "b") << "an element the file lacks keeps its controls";
}

TEST(Document, AFailedElementFallsBackToTheDefaultsAndTheOthersStillLoad)
{
    Doc d;
    // Values unlike the defaults are set first. Otherwise the checks could not tell a fallback to
    // the defaults from a form left as it was.
    d.form.EdA.setText("user");
    d.form.CkBxA.setChecked(true);
    // The first element lacks its attribute t, which a text value requires. Its valid
    // enable="true" must not survive that failure, while the element after it is still read.
    auto failed = d.read("<Config><ExpandGeneralName enable=\"true\"/>"
                         "<AbilityLimit enable=\"true\">9</AbilityLimit></Config>");
    EXPECT_EQ(failed, std::vector<std::string>{"ExpandGeneralName"});
    EXPECT_FALSE(d.form.CkBxA.checked());
    EXPECT_EQ(d.form.EdA.text(), "a");
    EXPECT_TRUE(d.form.CkBxB.checked());
    EXPECT_EQ(d.form.EdB.text(), "9");
}

TEST(Document, RefusesWhatIsNoSettingsFileBeforeAnyControlChanges)
{
    // In order: an empty text, no markup at all, an element without its end tag, a document type
    // with an entity, and a text too large. The last is well-formed, but its attribute alone has
    // MaxFileSize characters, so the tags around it push the whole over the limit.
    const std::string bad[] = {
        "",
        "not xml",
        "<Config><ExpandGeneralName enable=\"true\"></Config>",
        "<?xml version=\"1.0\"?><!DOCTYPE Config [<!ENTITY big \"x\">]><Config><ExpandGeneralName enable=\"true\" "
        "t=\"&big;\"/></Config>",
        std::string("<Config><ExpandGeneralName enable=\"true\" t=\"") + std::string(MaxFileSize, 'x') +
            "\"/></Config>",
    };
    for (const std::string &document : bad) {
        Doc d;
        // The message shows only the first 60 characters, as the oversized document would flood
        // the output.
        EXPECT_THROW(d.read(document), NotSettingsFile) << document.substr(0, 60);
        EXPECT_FALSE(d.form.CkBxA.checked());
        EXPECT_EQ(d.form.EdA.text(), "a");
    }
}

TEST(Document, ReadsTheEncodingTheFileDeclares)
{
    // The source text is UTF-8, so the GBK bytes are made by conversion, and the rows below splice
    // them in as they are.
    const std::string gbk = common::Utf8ToGbk("圣 S1");
    // A row with two values keeps the default for shown; the row with three replaces it. There
    // twelve bytes become four characters: two of two bytes, then two of four bytes. The other
    // rows cover upper and lower case in the encoding's name, either kind of quote, and UTF-8 as
    // the assumption when no encoding or no declaration is given.
    const struct {
        std::string declaration;
        std::string text;  // as the file holds it
        std::string shown = "圣 S1";
    } cases[] = {
        {R"(<?xml version="1.0" encoding="GBK"?>)", gbk},
        {R"(<?xml version="1.0" encoding="gbk"?>)", gbk},
        {R"(<?xml version='1.0' encoding='GB2312'?>)", gbk},
        {R"(<?xml version="1.0" encoding="GB18030" standalone="yes"?>)", gbk},
        // Two-byte and four-byte characters of GB18030 (é € 😀 ÿ).
        {R"(<?xml version="1.0" encoding="gb18030"?>)", "\xA8\xA6\xA2\xE3\x94\x39\xFC\x36\x81\x30\x8B\x37", "é€😀ÿ"},
        {R"(<?xml version="1.0" encoding="UTF-8"?>)", "圣 S1"},
        {R"(<?xml version="1.0"?>)", "圣 S1"},
        {"", "圣 S1"},
    };
    for (const auto &c : cases) {
        Doc d;
        // Declaration and tags are plain ASCII, which has the same bytes in all the encodings
        // listed, so only the attribute's value differs between them.
        EXPECT_TRUE(d.read(c.declaration + "<Config><ExpandGeneralName enable=\"true\" t=\"" + c.text +
                           "\"/></Config>")
                        .empty())
            << c.declaration;
        EXPECT_EQ(d.form.EdA.text(), c.shown) << c.declaration;
    }
}

TEST(Document, TextsComeBackUnchanged)
{
    // Each text tempts a reader or writer to alter it: blanks could be trimmed, raw tabs and line
    // breaks in attributes are turned into blanks by XML's normalisation rules, "&amp;" could be
    // decoded once too often, and "]]>" may not stand raw in element text.
    const std::string texts[] = {"", " ", "  two  ", "<&>\"'", "a\tb\nc\rd\r\n", "Ｃ级 S1 圣", "&amp;", "]]>"};
    for (const std::string &t : texts) {
        Doc d;
        d.form.EdA.setText(t);
        d.form.EdB.setText(t);
        const std::string written = d.doc.write();
        // Reads into a second form, since the first one already holds the text and would match
        // without any reading.
        Doc e;
        EXPECT_TRUE(e.read(written).empty()) << t;
        EXPECT_EQ(e.form.EdA.text(), t) << "attribute";
        EXPECT_EQ(e.form.EdB.text(), t) << "element text";
        // Writing what was just read must give the same bytes, so saving a loaded file again does
        // not change it.
        EXPECT_EQ(e.doc.write(), written);
    }
}

TEST(Document, ASaveThatCannotBeWrittenKeepsTheOldFile)
{
    // The process id keeps test runs that share the temporary directory apart.
    const auto dir = std::filesystem::temp_directory_path() / ("varn-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "kept.varn").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first save.
    std::ofstream(path) << "old";
    // Opens the file anew on each call, so it sees what stands at the path now, even if a save has
    // put another file there.
    auto contents = [&] {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };

    Doc d;
    // The refusal says where the value stands and what in it the file cannot
    // hold: the first control character, or the first byte of no UTF-8
    // character (a tab, line breaks and whole characters before it pass).
    using namespace std::string_view_literals;
    // The sv literals carry their length, so the last row is one zero byte and not an empty text.
    // In the first row tab, CR and LF pass and 0x01 is reported, not the later 0x02. In the fourth
    // 0xFF comes before 0x01, so the report is of a bad byte and not of a control character.
    const struct {
        std::string_view text;
        bool control;
        unsigned code;
    } cases[] = {{"\t\r\na\x01"
                  "b\x02"sv,
                  true, 0x01},
                 {"中\x1F"sv, true, 0x1F},
                 {"\xC3\x28"sv, false, 0xC3},
                 {"\xFF\x01"sv, false, 0xFF},
                 {"\x00"sv, true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        d.form.EdB.setText(std::string(c.text));
        try {
            d.doc.save(path);
            // Records the failure without leaving the loop, so the remaining values are still
            // tried.
            ADD_FAILURE() << "saved";
        } catch (const UnwritableValue &bad) {
            // EdB also feeds CMPAutoOrder, but AbilityLimit comes earlier in the outline and is
            // the one named.
            EXPECT_EQ(bad.element, "AbilityLimit");
            EXPECT_EQ(bad.node, "AbilityLimit");
            EXPECT_EQ(bad.attribute, "") << "the element's text";
            EXPECT_EQ(bad.control, "EdB");
            // The lines below dereference piece, so the test must stop here if it is empty.
            ASSERT_TRUE(bad.piece);
            EXPECT_EQ(bad.piece->control, c.control);
            EXPECT_EQ(bad.piece->code, c.code);
        }
        EXPECT_EQ(contents(), "old");
    }
    // With a writable text in place, only the folder that does not exist can make the next save
    // fail.
    d.form.EdB.setText("ok");
    EXPECT_THROW(d.doc.save((dir / "missing-folder" / "x.varn").string()), FileUnwritable);
    d.doc.save(path);
    EXPECT_EQ(contents(), d.doc.write());
    std::filesystem::remove_all(dir);
}

// A list element writes and reads its own children: one per row, four blanks
// deep, the end tag two blanks deep.
class RowsElement : public Element {
public:
    // The name has to be one of the outline's, or add would refuse the element.
    RowsElement() : Element("SkillCombine") {}
    // Nothing to look up: this element keeps its rows in itself rather than in a control.
    void bind(forms::Form &) override {}
    void write(ElementWriter &out) const override
    {
        for (const std::string &row : rows) {
            ElementWriter child = out.child("Skill" + row);
            // The attribute goes out before the text because it belongs to the start tag. Row "12"
            // becomes a child Skill12 with the name n12 and the text 12.
            child.attribute("name", "n" + row);
            child.text(row);
        }
    }
    // Collects the rows first and returns the assignment as a change to be run later. If a child
    // throws BadValue, rows has not been touched by this method.
    Changes read(const ElementReader &in) const override
    {
        std::vector<std::string> read;
        for (const ElementReader &child : in.children()) {
            auto name = child.attribute("name");
            if (!name)
                throw BadValue("name missing");
            read.emplace_back(child.text());
        }
        // The change holds its own copy of the rows but only a pointer to the element, so the
        // element must still exist when the change runs.
        return {[this, read] { rows = read; }};
    }
    // Mutable because read is const, while the change it returns assigns to this member.
    mutable std::vector<std::string> rows;
};

TEST(Document, ListElementsWriteAndReadTheirChildren)
{
    TestForm form;
    SettingsDocument doc;
    ElementList list;
    auto rows = std::make_unique<RowsElement>();
    // Taken before the move below: the document then owns the element, and this pointer stays
    // valid as long as the document keeps it.
    RowsElement *element = rows.get();
    list.push_back(std::move(rows));
    doc.add(std::move(list));
    doc.bind(form);
    // Filled only after bind, so the element's state at binding was empty, which is what the
    // failed read at the end returns to.
    element->rows = {"0", "12"};
    const std::string text = doc.write();
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Config>\n"
                    "  <SkillCombine>\n"
                    "    <Skill0 name=\"n0\">0</Skill0>\n"
                    "    <Skill12 name=\"n12\">12</Skill12>\n"
                    "  </SkillCombine>\n"
                    "</Config>\n");
    // Emptied so that the rows checked below can only come from reading the text.
    element->rows.clear();
    std::vector<std::string> failed;
    doc.read(text, [&](const std::string &n) { failed.push_back(n); });
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(element->rows, (std::vector<std::string>{"0", "12"}));
    // Comments among the children are passed over; a bad child fails the
    // element, which was empty in the form: it is empty again.
    doc.read("<Config><SkillCombine><!-- x --><Skill1 name=\"a\">1</Skill1></SkillCombine></Config>",
             [&](const std::string &n) { failed.push_back(n); });
    EXPECT_EQ(element->rows, std::vector<std::string>{"1"});
    doc.read("<Config><SkillCombine><Skill1>1</Skill1></SkillCombine></Config>",
             [&](const std::string &n) { failed.push_back(n); });
    // The vector gathers names over all three reads, so this single entry also shows that the
    // second read reported nothing.
    EXPECT_EQ(failed, std::vector<std::string>{"SkillCombine"});
    EXPECT_TRUE(element->rows.empty());
}

// A text handed over is parsed in its own room: the same controls, the same
// failures and the same refusals as reading a copy, in either encoding.
TEST(Document, ReadingInPlaceGivesWhatReadingACopyGives)
{
    const std::string body = "<Config><ExpandGeneralName enable=\"true\" t=\"圣 S1\"/>"
                             "<AbilityLimit enable=\"x\"><y/></AbilityLimit></Config>";
    const std::string documents[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)" + body,
        common::Utf8ToGbk(R"(<?xml version="1.0" encoding="GBK"?>)" + body),
        "<Config><ExpandGeneralName enable=\"true\"></Config>",
    };
    for (const std::string &document : documents) {
        // Two fresh forms, so that neither way of reading sees what the other has set.
        Doc copied, inPlace;
        std::vector<std::string> failedCopied, failedInPlace;
        bool refusedCopied = false, refusedInPlace = false;
        try {
            copied.doc.read(document, [&](const std::string &n) { failedCopied.push_back(n); });
        } catch (const NotSettingsFile &) {
            refusedCopied = true;
        }
        try {
            inPlace.doc.readInPlace(document, [&](const std::string &n) { failedInPlace.push_back(n); });
        } catch (const NotSettingsFile &) {
            refusedInPlace = true;
        }
        EXPECT_EQ(refusedInPlace, refusedCopied) << document;
        EXPECT_EQ(failedInPlace, failedCopied) << document;
        // Comparing the written documents checks all bound controls at once, including those left
        // at their defaults after a refusal.
        EXPECT_EQ(inPlace.doc.write(), copied.doc.write()) << document;
        // The document without its end tag is refused and leaves EdA at "a", so the text is
        // expected only from those that load.
        if (!refusedInPlace) {
            EXPECT_EQ(inPlace.form.EdA.text(), "圣 S1") << document;
        }
    }
}

TEST(Document, LoadReportsAMissingFile)
{
    Doc d;
    // An empty path and a path that leads nowhere give the same exception. It concerns the file
    // and not an element, so the callback has nothing to do.
    EXPECT_THROW(d.doc.load("", [](const std::string &) {}), FileUnreadable);
    EXPECT_THROW(d.doc.load("/nonexistent/x.varn", [](const std::string &) {}), FileUnreadable);
}

}  // namespace
