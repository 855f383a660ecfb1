// The package model: parameters, codes, items and packages built from XML,
// the value transform and the display texts.
#include "packages/Custommodifyitem.h"
#include "packages/PackageDocument.h"
#include "packages/Skilleffectitem.h"
#include "tests/packages/CodeCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace packages;

namespace {

// Returns the document by move, as pugi::xml_document can't be copied. Callers keep it in a local,
// because document_element() gives a handle into this tree and the handle must not outlive it.
// Text that ParsePackageBytes refuses throws out of here, so a mistyped fixture ends its test
// instead of passing as a package that fails.
pugi::xml_document parse(const std::string &xml)
{
    pugi::xml_document doc;
    ParsePackageBytes(doc, xml, "test");
    return doc;
}

// The parameter built from a Param element, or nothing when it fails.
std::optional<TCustomModifyParam> param(const std::string &inner)
{
    // The inner XML gets a Param root of its own, so a parameter can be tried without a package
    // around it. The local document stays alive while the constructor reads from it.
    pugi::xml_document doc = parse("<Param>" + inner + "</Param>");
    try {
        return TCustomModifyParam(doc.document_element());
    } catch (const PackageError &e) {
        // Whatever the cause, a parameter that can't be built carries this one text, so each
        // failing case of the tables checks it as well.
        EXPECT_STREQ(e.what(), "Create Config Item Error");
        return std::nullopt;
    }
}

// The three elements the Number cases share, kept as a std::string so that + can join literals to
// it. The cases that test a missing or odd Name, Address or Length spell these out themselves.
const std::string Head = "<Name>P</Name><Address>8A8028</Address><Length>4</Length>";

}  // namespace

TEST(PackageParam, NumberDefaultsAndAttributes)
{
    // Without attributes the transform's numbers are neutral: 0 to add, 1 to multiply by, 1 to
    // divide. Without Min and Max the limits read 0 and 65535.
    auto p = param(Head + "<Type>Number</Type><Value>100</Value>");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Value, 100);
    EXPECT_EQ(p->Unit, "");
    EXPECT_EQ(p->Calc, "");
    EXPECT_EQ(p->CalcC, 0.0f);
    EXPECT_EQ(p->CalcK, 1.0f);
    EXPECT_EQ(p->CalcI, 1.0f);
    EXPECT_EQ(p->Min, 0);
    EXPECT_EQ(p->Max, 65535);
    EXPECT_EQ(ParamValueText(*p), "100");

    // The display text comes from the stored value, not the transformed one: "ck" would make (150
    // + 5) * 2 = 310 of it, yet the text stays 150 followed by the unit.
    p = param(Head + "<Type>Number</Type><Value unit=\"%\" calc=\"ck\" c=\"5\" k=\"2\">150</Value>"
                     "<Min>abc</Min><Max>1.5</Max>");
    ASSERT_TRUE(p);
    EXPECT_EQ(ParamValueText(*p), "150%");
    EXPECT_EQ(p->Calc, "ck");
    EXPECT_EQ(p->CalcC, 5.0f);
    EXPECT_EQ(p->Min, 0) << "an unreadable Min gives 0";
    // 1.5 is a number but not a whole one, so it counts as unreadable here and isn't cut to 1.
    EXPECT_EQ(p->Max, 65535) << "an unreadable Max gives 65535";
}

TEST(PackageParam, ReadsOrFailsByTable)
{
    struct Case {
        std::string inner;
        bool loads;
    };
    // Blanks are taken before a number but not after it: " $10" loads, "12 " doesn't. A Number or
    // String needs a Value with text in it, and a comment inside Value fails it too. A ValueList
    // needs its list. A MultiCheck item needs a name attribute, which may be empty, and a text;
    // other elements in the list are passed over. "number" loads without a Value because type
    // names are case-sensitive and an unknown type reads none. An empty Address loads while a
    // missing one fails, and lengths of -1 and 65537 are refused.
    const Case cases[] = {
        {Head + "<Type>Number</Type><Value>1.5</Value>", false},
        {Head + "<Type>Number</Type><Value>12 </Value>", false},
        {Head + "<Type>Number</Type><Value></Value>", false},
        {Head + "<Type>Number</Type><Value> $10</Value>", true},
        {Head + "<Type>Number</Type>", false},
        {Head + "<Type>String</Type><Value></Value>", false},
        {Head + "<Type>String</Type><Value>abc</Value>", true},
        {Head + "<Type>ValueList</Type><Value>0</Value>", false},
        {Head + "<Type>MultiCheck</Type>", false},
        {Head + "<Type>MultiCheck</Type><CheckList><Item>1</Item></CheckList>", false},
        {Head + "<Type>MultiCheck</Type><CheckList><Item name=\"a\"></Item></CheckList>", false},
        {Head + "<Type>MultiCheck</Type><CheckList><Item name=\"\">1</Item><Other/></CheckList>", true},
        {Head + "<Type>number</Type>", true},
        {"<Name>P</Name><Length>4</Length><Type>Number</Type><Value>1</Value>", false},
        {"<Name>P</Name><Address></Address><Length>4</Length><Type>Number</Type><Value>1</Value>", true},
        {"<Name>P</Name><Address>1</Address><Length>-1</Length><Type>Number</Type><Value>1</Value>", false},
        {"<Name>P</Name><Address>1</Address><Length>65537</Length><Type>Number</Type><Value>1</Value>", false},
        {"<Address>1</Address><Length>4</Length><Type>Number</Type><Value>1</Value>", false},
        {Head + "<Type>Number</Type><Value>1<!-- c --></Value>", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(param(c.inner).has_value(), c.loads) << c.inner;
}

TEST(PackageParam, AddressesAndItems)
{
    // The second Name at the end shows that the first one counts in a Param. For a package's
    // PackageName it is the last.
    auto p = param("<Name>P</Name><Address>8A8028; 8A802C;</Address><Length>2</Length><Type>ValueList</Type>"
                   "<Value>1</Value><ValueList prelist=\"#StatusWiNormal#\"><Item name=\"a\">00</Item>"
                   "<Item name=\"b\">0102</Item></ValueList><Name>Second</Name>");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Name, "P");
    // The text is split at each semicolon and the parts are trimmed, so the closing semicolon
    // leaves an empty third entry. Code that walks Addresses has to expect such entries.
    EXPECT_EQ(p->Addresses, (std::vector<std::string>{"8A8028", "8A802C", ""}));
    EXPECT_EQ(p->PreList, "#StatusWiNormal#");
    EXPECT_EQ(p->ItemNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->ItemValues, (std::vector<std::string>{"00", "0102"}));
    // Value is an index from 0 into the items, so 1 shows the name "b", not the bytes "0102".
    EXPECT_EQ(ParamValueText(*p), "b");
    // An index outside the two items, above or below, shows as the bare number instead of reading
    // past the list. Setting the field directly gets round the check that loading makes.
    p->Value = 3;
    EXPECT_EQ(ParamValueText(*p), "3");
    p->Value = -1;
    EXPECT_EQ(ParamValueText(*p), "-1");
}

TEST(PackageParam, DisplayTexts)
{
    // Built by hand, so nothing but the fields set here can shape the text.
    TCustomModifyParam f;
    f.Type = "Float";
    f.Unit = "%";
    f.FloatValue = 1.5f;
    EXPECT_EQ(ParamValueText(f), "1.5%");
    // Without the unit the loop compares bare numbers. Each pass stores v and hands f on through
    // the comma operator. Rounding to three decimals would fail here: 0.0004 would become 0 and
    // 1.23456 would become 1.235.
    f.Unit.clear();
    // As the editor and the log show it: the value, not a neighbour.
    for (auto [v, text] : {std::pair{2.0f, "2"},
                           {1.23456f, "1.23456"},
                           {0.0004f, "0.0004"},
                           {12.5f, "12.5"},
                           {-0.0004f, "-0.0004"},
                           {1.2345f, "1.2345"},
                           {0.125f, "0.125"}})
        EXPECT_EQ(ParamValueText((f.FloatValue = v, f)), text) << v;

    TCustomModifyParam m;
    m.Type = "MultiCheck";
    m.ItemNames = {"A", "B", "C"};
    m.ItemValues = {"1", "0", "1"};
    // The names of the set items are joined with a bar; B is left out because its value is "0".
    EXPECT_EQ(ParamValueText(m), "A|C");
    // An item is set by the exact text "1". Neither "true" nor "01" counts, so nothing is listed.
    m.ItemValues = {"true", "01", "0"};
    EXPECT_EQ(ParamValueText(m), "");

    TCustomModifyParam other;
    // The lower-case type is one the loader accepts, but it matches no known type, so its text is
    // empty even with a Value of 5.
    other.Type = "number";
    other.Value = 5;
    EXPECT_EQ(ParamValueText(other), "");
}

TEST(PackageParam, Transform)
{
    TCustomModifyParam p;
    p.CalcC = 5;
    p.CalcK = 2;
    // The letters apply in the order written: "ck" gives (10 + 5) * 2 = 30, while "kc" below gives
    // 10 * 2 + 5 = 25.
    p.Calc = "ck";
    EXPECT_EQ(ApplyCalcInt(p, 10), 30);
    p.Calc = "kc";
    EXPECT_EQ(ApplyCalcInt(p, 10), 25);
    // Capitals do nothing but still take up a position, and a fourth letter is ignored. So 10 is
    // doubled once to 20, not twice to 40.
    p.Calc = "CKkk";  // only the k in third position counts
    EXPECT_EQ(ApplyCalcInt(p, 10), 20);
    p.Calc = "";
    EXPECT_EQ(ApplyCalcInt(p, 10), 10);

    TCustomModifyParam i;
    // The letter i divides CalcI by the value, not the other way round: 100 / 3 is 33.33, which
    // the integer form cuts to 33 and the float form keeps.
    i.Calc = "i";
    i.CalcI = 100;
    EXPECT_EQ(ApplyCalcInt(i, 3), 33);
    EXPECT_FLOAT_EQ(ApplyCalcFloat(i, 3.0f), 33.333332f);
    // 1 / 4 is 0.25 and is cut to 0, so a small CalcI gives 0 for values above it.
    i.CalcI = 1;
    EXPECT_EQ(ApplyCalcInt(i, 4), 0);
    EXPECT_EQ(ApplyCalcInt(i, 1), 1);
    // The errors reach the user with their text, in the window's language.
    auto error = [](auto calc) {
        // Turns the outcome into a text. A call that doesn't throw gives "no error", so a missing
        // exception shows up as a plain mismatch.
        try {
            calc();
        } catch (const CalcError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(error([&] { ApplyCalcInt(i, 0); }), "浮点数除以零");
    EXPECT_EQ(error([&] { ApplyCalcFloat(i, 0.0f); }), "浮点数除以零");
    // With CalcI at 0 the step becomes 0 / 0, which has no result at all and is told apart from 1
    // / 0 above by its own message.
    i.CalcI = 0;
    EXPECT_EQ(error([&] { ApplyCalcInt(i, 0); }), "无效的浮点运算");

    TCustomModifyParam k;
    k.Calc = "k";
    k.CalcK = 0.5f;
    // 3.5 becomes 3 and -3.5 becomes -3: the result is cut toward zero, not rounded and not
    // floored.
    EXPECT_EQ(ApplyCalcInt(k, 7), 3);
    EXPECT_EQ(ApplyCalcInt(k, -7), -3);
    // A product past 32 bits doesn't throw here but gives the lowest int. ValueMisfit is what
    // reports such a value, as the 50000 times 100000 case further down shows. The lowest int is
    // written as a subtraction because 2147483648 isn't an int literal.
    k.CalcK = 1e10f;
    EXPECT_EQ(ApplyCalcInt(k, 1), -2147483647 - 1);
    // 3e38 * 10 is 3e39, and the largest float is about 3.4e38, so the float form throws where the
    // integer form gave a number.
    k.CalcK = 3e38f;
    EXPECT_EQ(error([&] { ApplyCalcFloat(k, 10.0f); }), "浮点数溢出") << "a float step beyond the float range";
}

// The one rule of what a parameter's place holds, with the cases that once
// reached the game cut, wrapped or past their limits.
TEST(ParamFit, ValuesThatDoNotFitTheirPlaceByTable)
{
    // Every parameter is named P, which is why the expected messages all begin with the same
    // words.
    auto base = [](const char *type, int length) {
        TCustomModifyParam p;
        p.Name = "P";
        p.Type = type;
        p.Length = length;
        return p;
    };
    // The default limits are those a package without Min and Max gets, so a case names a limit
    // just where it matters.
    auto number = [&](int length, int value, int min = 0, int max = 65535, std::string calc = "", float k = 1) {
        TCustomModifyParam p = base("Number", length);
        p.Value = value;
        p.Min = min;
        p.Max = max;
        p.Calc = std::move(calc);
        p.CalcK = k;
        return p;
    };
    auto floating = [&](int length, float value, std::string calc = "", float i = 1) {
        TCustomModifyParam p = base("Float", length);
        p.FloatValue = value;
        // With the minimum left at its default of 0, the float cases run from 0 to 2 unless they
        // set other limits.
        p.FloatMax = 2;
        p.Calc = std::move(calc);
        p.CalcI = i;
        return p;
    };
    auto string = [&](int length, std::string value) {
        TCustomModifyParam p = base("String", length);
        p.StringValue = std::move(value);
        return p;
    };
    auto list = [&](int length, int value) {
        TCustomModifyParam p = base("ValueList", length);
        p.Value = value;
        p.ItemNames = {"a", "b"};
        // The two options differ in size, one byte and two, so one list can both fit and overflow
        // a one-byte place.
        p.ItemValues = {"01", "0102"};
        return p;
    };
    // Ten items with just the one at index `set` checked. A check takes one bit of the place, so
    // index 7 is the last that fits one byte, and index 9 needs a second.
    auto checks = [&](int length, std::size_t set) {
        TCustomModifyParam p = base("MultiCheck", length);
        for (std::size_t k = 0; k < 10; ++k) {
            p.ItemNames.push_back("c" + std::to_string(k));
            p.ItemValues.push_back(k == set ? "1" : "0");
        }
        return p;
    };
    struct Case {
        TCustomModifyParam param;
        const char *why;  // nullptr: it fits
    };
    // A place takes both signed and unsigned readings, so one byte holds -128 to 255. The limits
    // are checked first; the -128 and -129 cases lower Min to -1000 so that the place decides.
    // With a transform the result is measured: 700 * 100 = 70000 is too much for two bytes.
    // Strings count GBK bytes plus a terminator: one Chinese character takes 2 + 1 = 3 of 4 bytes,
    // four take 9. A Float needs four bytes whatever its value. A length of 0 leaves the place
    // unchecked.
    const Case cases[] = {
        {number(2, 100, 1, 100), nullptr},
        {number(2, 99999, 1, 100), "参数P的值99999超出范围1～100"},
        {number(2, -1, 1, 100), "参数P的值-1超出范围1～100"},
        {number(1, 255), nullptr},
        {number(1, 300), "参数P的值300超出长度1字节所能容纳的范围-128～255"},
        {number(1, -128, -1000), nullptr},
        {number(1, -129, -1000), "参数P的值-129超出长度1字节所能容纳的范围-128～255"},
        {number(2, 700, 0, 65535, "k", 100), "参数P的值700换算后为70000，超出长度2字节所能容纳的范围-32768～65535"},
        {number(4, 50000, 0, 65535, "k", 100000), "参数P的值50000换算后超出32位整数的范围"},
        {number(0, 300), nullptr},
        {floating(4, 2), nullptr},
        {floating(4, 1e30f), "参数P的值1000000015047466219876688855040超出范围0～2"},
        {floating(4, -0.5f), "参数P的值-0.5超出范围0～2"},
        // The limits in the plain decimals that tell them from the value.
        {[&] {
             // The value is above the maximum by 0.0001. At three decimals it would read as 0, and
             // the message wouldn't show why it was refused.
             TCustomModifyParam p = floating(4, -0.0004f);
             p.FloatMin = -1;
             p.FloatMax = -0.0005f;
             return p;
         }(),
         "参数P的值-0.0004超出范围-1～-0.0005"},
        {[&] {
             // 1.2345 at three decimals can read 1.235, the very value being refused.
             TCustomModifyParam p = floating(4, 1.235f);
             p.FloatMax = 1.2345f;
             return p;
         }(),
         "参数P的值1.235超出范围0～1.2345"},
        {[&] {
             // Rounded to three decimals the maximum would read 1, and the message would say that
             // 1 is outside 0 to 1.
             TCustomModifyParam p = floating(4, 1);
             p.FloatMax = 0.9996f;
             return p;
         }(),
         "参数P的值1超出范围0～0.9996"},
        {floating(2, 1), "参数P的值1是4字节的浮点数，长度2字节容纳不下"},
        {floating(4, 0, "i", 3), "参数P的值0换算出错（浮点数除以零）"},
        {string(4, "abc"), nullptr},
        {string(4, "toolongname"), "参数P的值“toolongname”连同结束符共12字节，超出长度4字节"},
        {string(4, "abcd"), "参数P的值“abcd”连同结束符共5字节，超出长度4字节"},
        {string(4, "设"), nullptr},
        {string(4, "设置名字"), "参数P的值“设置名字”连同结束符共9字节，超出长度4字节"},
        {string(8, "a😀"), "参数P的值“a😀”含有GBK编码没有的字符"},
        {string(0, "abc"), nullptr},
        {list(2, 1), nullptr},
        {list(1, 1), "参数P的值“b”共2字节，超出长度1字节"},
        {list(2, 2), "参数P的值2不是其选项的序号（共2项）"},
        {list(2, -1), "参数P的值-1不是其选项的序号（共2项）"},
        {checks(1, 7), nullptr},
        {checks(1, 9), "参数P的值“c9”是第10项，超出长度1字节所能容纳的8项"},
        {checks(2, 9), nullptr},
    };
    for (const Case &c : cases) {
        // A parameter that fits gives no text. Both sides put "fits" in its place, so a failure
        // prints a readable word or the message itself.
        const std::optional<std::string> why = ValueMisfit(c.param);
        EXPECT_EQ(why.value_or("fits"), c.why ? c.why : "fits") << c.param.Type << " " << c.param.Value;
    }

    // The editor of a Number offers what both its limits and its place hold.
    EXPECT_EQ(EditableRange(number(1, 0)), (std::pair<std::int64_t, std::int64_t>{0, 255}));
    // The range is the overlap of limits and place: the lower end comes from the two bytes
    // (-32768), the upper from Max (100). In the next case four bytes hold both limits, so these
    // stand as they are.
    EXPECT_EQ(EditableRange(number(2, 0, -100000, 100)), (std::pair<std::int64_t, std::int64_t>{-32768, 100}));
    EXPECT_EQ(EditableRange(number(4, 0, 1, 100000)), (std::pair<std::int64_t, std::int64_t>{1, 100000}));
    EXPECT_EQ(EditableRange(number(1, 0, 0, 65535, "k", 2)), (std::pair<std::int64_t, std::int64_t>{0, 65535}))
        << "with a transform the place is checked on the value it gives";
}

// A package's own value that does not fit fails the package, naming the
// item and the parameter for the loader and saying that the value is the
// package's own; a Max beyond what the place holds does not.
TEST(ParamFit, APackagesOwnValueMustFit)
{
    struct Case {
        std::string param;
        std::string detail;  // after the item's name; empty: the package loads
    };
    // Puts the item's name before the detail and, after it, the note that the value comes from the
    // package's own Value element. ValueMisfit's texts in the test above have no such note.
    const auto refused = [](const std::string &item, const std::string &detail) {
        return item + detail + "（包中<Value>给出的值）";
    };
    // The wording follows the limits the package states: above the upper limit with just Max,
    // below the lower with just Min, the whole range with both. The default limits of 0 and 65535
    // don't bind the package's value, which is why -1 and 70000 load in four bytes while 70000 in
    // two is refused for its size.
    const Case cases[] = {
        {"<Length>2</Length><Type>Number</Type><Value>99999</Value><Max>100</Max>", "参数P的值99999大于上限100"},
        {"<Length>2</Length><Type>Number</Type><Value>150</Value><Min>0</Min><Max>100</Max>",
         "参数P的值150超出范围0～100"},
        {"<Length>4</Length><Type>Number</Type><Value>-5</Value><Min>1</Min>", "参数P的值-5小于下限1"},
        // A limit the package does not state (or gives no number in) leaves
        // the value to its place: -1 as "none", 70000 in four bytes.
        {"<Length>4</Length><Type>Number</Type><Value>-1</Value>", ""},
        {"<Length>4</Length><Type>Number</Type><Value>-1</Value><Min>x</Min><Max>100</Max>", ""},
        {"<Length>4</Length><Type>Number</Type><Value>70000</Value>", ""},
        {"<Length>2</Length><Type>Number</Type><Value>70000</Value>",
         "参数P的值70000超出长度2字节所能容纳的范围-32768～65535"},
        {"<Length>4</Length><Type>Float</Type><Value>-1.5</Value><Max>2</Max>", ""},
        {"<Length>4</Length><Type>Float</Type><Value>1e30</Value>", ""},
        {"<Length>2</Length><Type>Number</Type><Value>5</Value><Max>100000</Max>", ""},
        {"<Length>4</Length><Type>Float</Type><Value>5</Value><Min>0</Min><Max>2</Max>", "参数P的值5超出范围0～2"},
        {"<Length>4</Length><Type>String</Type><Value>设置名字</Value>",
         "参数P的值“设置名字”连同结束符共9字节，超出长度4字节"},
        {"<Length>1</Length><Type>ValueList</Type><Value>1</Value><ValueList><Item name=\"a\">00</Item></ValueList>",
         "参数P的值1不是其选项的序号（共1项）"},
    };
    // Each fragment goes into both kinds of package, so the two loaders must agree on what they
    // refuse and how they word it.
    for (const Case &c : cases) {
        pugi::xml_document doc = parse("<R><CustomModifyItems><CustomModifyItem><Caption>a</Caption><Enabled>true"
                                       "</Enabled><Params><Param><Name>P</Name><Address>1</Address>" +
                                       c.param + "</Param></Params></CustomModifyItem></CustomModifyItems></R>");
        try {
            TCustomModifyPackage package(doc.document_element());
            // Reached when the package loaded, which is right just for the cases with no detail. A
            // case that should have failed is reported here.
            EXPECT_EQ(c.detail, "") << c.param;
        } catch (const PackageError &e) {
            // what() is the same general text for each refusal. The item, the parameter and the
            // reason are in detail(), and PackageErrorDetail closes that with a full stop.
            EXPECT_STREQ(e.what(), "Create CustomModifyPackage Error");
            EXPECT_EQ(e.detail(), refused("修改项[a]的", c.detail)) << c.param;
            EXPECT_EQ(PackageErrorDetail(e), refused("修改项[a]的", c.detail) + "。");
        }
        // An effect is named by its index and name together, here "1-n", where a custom item goes
        // by its caption.
        pugi::xml_document effect = parse("<E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>1</SkillEffectIndex>"
                                          "<SkillEffectName>n</SkillEffectName><Params><Param><Name>P</Name><Address>1"
                                          "</Address>" +
                                          c.param + "</Param></Params></SkillEffectItem></SkillEffectItems></E>");
        try {
            TSkillEffectPackage package(effect.document_element());
            EXPECT_EQ(c.detail, "") << c.param;
        } catch (const PackageError &e) {
            EXPECT_EQ(e.detail(), refused("特技效果[1-n]的", c.detail)) << c.param;
        }
    }
}

// A code and an address go into the game as written or not at all: one the
// writers could not write whole fails its package at load, in either kind
// of package, naming the item, the code entry and the text.
TEST(PackageModel, CodesAndAddressesThatAreNotWholeFailTheirPackage)
{
    using testsupport::CodeEntry;
    // Longer than the message quotes: the expected text holds the first 32 characters and an
    // ellipsis, so a long run of bad code can't flood the message.
    const std::string g40(40, 'G');
    struct Case {
        std::string code;    // the Code element
        std::string param;   // the Address of a parameter beside it
        std::string detail;  // after the item's name; empty: the package loads
    };
    // Bytes may be in either case and parted by spaces, tabs or line breaks, and a lone digit such
    // as the 1 in "1 2" stands for a byte. Addresses may have leading zeros past eight digits, and
    // empty entries between semicolons are passed over. In the last case one bad address out of
    // two is enough to fail the package.
    std::vector<Case> cases = {
        {CodeEntry("4A0000", "90 eb\t0A\r\n1 2", "74 05"), "8A8028", ""},
        {CodeEntry("000000004A0000; 4a0000 ;;", "90"), ";8A8028;", ""},
        {CodeEntry("4A0000", g40), "8A8028",
         "代码“补丁”的启用代码含有“" + g40.substr(0, 32) + "…”，不是以空白、逗号或分号分开的成对十六进制数字"},
        {CodeEntry("4A0000", "90"), "8A8028;8B07G0", "参数P的地址“8B07G0”不是十六进制的32位地址"},
    };
    // The shared bad codes come with the full message. It is cut at its last full stop because
    // detail() has none.
    for (const testsupport::BadCode &bad : testsupport::BadCodes("4A0000"))
        cases.push_back({bad.code, "8A8028", bad.message.substr(0, bad.message.rfind("。"))});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code + " / " + c.param);
        const std::string entries = "<Codes>" + c.code + "</Codes><Params><Param><Name>P</Name><Address>" + c.param +
                                    "</Address><Length>1</Length><Type>Number</Type><Value>1</Value></Param></Params>";
        // The same entries in both kinds of package. The effect's index is written 0x10 and named
        // as 16, so the message shows the number read, not the text in the file.
        const struct {
            std::string xml;
            std::string item;
        } packages[] = {
            {"<R><CustomModifyItems><CustomModifyItem><Caption>甲</Caption><Enabled>true</Enabled>" + entries +
                 "</CustomModifyItem></CustomModifyItems></R>",
             "修改项[甲]的"},
            {"<E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>0x10</SkillEffectIndex><SkillEffectName>乙"
             "</SkillEffectName>" +
                 entries + "</SkillEffectItem></SkillEffectItems></E>",
             "特技效果[16-乙]的"},
        };
        for (const auto &package : packages) {
            pugi::xml_document doc = parse(package.xml);
            try {
                // The root element tells which class to build. The object is dropped at once,
                // since building it is the whole test.
                if (package.xml.starts_with("<R>"))
                    TCustomModifyPackage loaded(doc.document_element());
                else
                    TSkillEffectPackage loaded(doc.document_element());
                EXPECT_EQ(c.detail, "") << package.item;
            } catch (const PackageError &e) {
                EXPECT_EQ(e.detail(), c.detail.empty() ? "" : package.item + c.detail);
            }
        }
    }
}

// A list option's bytes are read as a code's: one that is not whole bytes
// fails its package at load, in either kind of package, naming the item, the
// parameter and the option.
TEST(PackageModel, ListOptionsThatAreNotWholeBytesFailTheirPackage)
{
    const std::string rule = "，不是以空白、逗号或分号分开的成对十六进制数字";
    // Commas, tabs, the wide space U+3000 and the no-break space U+00A0 all separate bytes.
    // Full-width letters look like hexadecimal digits but aren't taken as such. In "01 023" the
    // message quotes just the group of three digits, not the sound one before it.
    const struct {
        std::string option;
        std::string detail;  // after the item's name; empty: the package loads
    } cases[] = {
        {"8b,4c", ""},
        {"1\t2", ""},
        {"90\u3000EB\u00A0;", ""},
        {"\uFF26\uFF26", "参数P的选项“b”含有“\uFF26\uFF26”" + rule},
        {"1G", "参数P的选项“b”含有“1G”" + rule},
        {"01 023", "参数P的选项“b”含有“023”" + rule},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        // Value 0 picks option a, while the text under test is option b. An option is therefore
        // checked even when it isn't the chosen one, as the user may pick it later.
        const std::string params = "<Params><Param><Name>P</Name><Address>1</Address><Length>4</Length>"
                                   "<Type>ValueList</Type><Value>0</Value><ValueList><Item name=\"a\">00</Item>"
                                   "<Item name=\"b\">" +
                                   c.option + "</Item></ValueList></Param></Params>";
        pugi::xml_document custom = parse("<R><CustomModifyItems><CustomModifyItem><Caption>甲</Caption><Enabled>true"
                                          "</Enabled>" +
                                          params + "</CustomModifyItem></CustomModifyItems></R>");
        pugi::xml_document effect = parse("<E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>16"
                                          "</SkillEffectIndex><SkillEffectName>乙</SkillEffectName>" +
                                          params + "</SkillEffectItem></SkillEffectItems></E>");
        try {
            TCustomModifyPackage loaded(custom.document_element());
            EXPECT_EQ(c.detail, "");
        } catch (const PackageError &e) {
            EXPECT_EQ(e.detail(), c.detail.empty() ? "" : "修改项[甲]的" + c.detail);
        }
        try {
            TSkillEffectPackage loaded(effect.document_element());
            EXPECT_EQ(c.detail, "");
        } catch (const PackageError &e) {
            EXPECT_EQ(e.detail(), c.detail.empty() ? "" : "特技效果[16-乙]的" + c.detail);
        }
    }
}

TEST(PackageModel, CustomPackageRulesAndFailures)
{
    // The root may have any name. Of two PackageName elements the last counts, of two Captions the
    // first. An item outside CustomModifyItems is ignored, while both such lists add theirs, which
    // makes two items. Enabled is trimmed and compared without case, and "yes" reads as false
    // instead of failing. Loose text among the codes is skipped.
    pugi::xml_document doc =
        parse("<Any><PackageName>A</PackageName><PackageName>B</PackageName>"
              "<CustomModifyItem><Caption>outside</Caption><Enabled>true</Enabled></CustomModifyItem>"
              "<CustomModifyItems><CustomModifyItem><Caption>one</Caption><Caption>x</Caption>"
              "<Enabled>\n TRUE \n</Enabled><Codes><Code><Description>补丁</Description>"
              "<Address> 4A0000 ;4A0010;</Address><EnableCode>90 EB</EnableCode></Code>text</Codes></CustomModifyItem>"
              "</CustomModifyItems><CustomModifyItems><CustomModifyItem><Caption>two</Caption><Enabled>yes</Enabled>"
              "</CustomModifyItem></CustomModifyItems></Any>");
    TCustomModifyPackage package(doc.document_element());
    EXPECT_EQ(package.PackageName, "B");
    // An assertion that ends the test, because the lines below index into Items.
    ASSERT_EQ(package.Items.size(), 2u);
    EXPECT_EQ(package.Items[0]->Caption, "one");
    EXPECT_TRUE(package.Items[0]->Enabled);
    EXPECT_FALSE(package.Items[1]->Enabled);
    ASSERT_EQ(package.Items[0]->Codes.size(), 1u);
    const TCustomModifyCode &code = *package.Items[0]->Codes[0];
    // Split and trimmed like a parameter's addresses, with the empty entry after the last
    // semicolon kept.
    EXPECT_EQ(code.Addresses, (std::vector<std::string>{"4A0000", "4A0010", ""}));
    EXPECT_EQ(code.EnableCode, "90 EB");
    // The code has no DisableCode element, and that gives an empty text, not a failure.
    EXPECT_EQ(code.DisableCode, "");

    // In turn: an author element that is there but empty, an item without Enabled, a caption in
    // the wrong case, a code with an empty description and no address, and a parameter with just a
    // name.
    const char *bad[] = {
        "<R><PackageAuthor></PackageAuthor></R>",
        "<R><CustomModifyItems><CustomModifyItem><Caption>a</Caption></CustomModifyItem></CustomModifyItems></R>",
        "<R><CustomModifyItems><CustomModifyItem><caption>a</caption><Enabled>true</Enabled></CustomModifyItem>"
        "</CustomModifyItems></R>",
        "<R><CustomModifyItems><CustomModifyItem><Caption>a</Caption><Enabled>true</Enabled><Codes><Code>"
        "<Description></Description></Code></Codes></CustomModifyItem></CustomModifyItems></R>",
        "<R><CustomModifyItems><CustomModifyItem><Caption>a</Caption><Enabled>true</Enabled><Params><Param>"
        "<Name>p</Name></Param></Params></CustomModifyItem></CustomModifyItems></R>",
    };
    for (const char *xml : bad) {
        pugi::xml_document d = parse(xml);
        try {
            TCustomModifyPackage p(d.document_element());
            ADD_FAILURE() << "loaded: " << xml;
        } catch (const PackageError &e) {
            // The last case fails inside its parameter, yet the text is the package's and not the
            // "Create Config Item Error" seen when a parameter is built alone.
            EXPECT_STREQ(e.what(), "Create CustomModifyPackage Error") << xml;
        }
    }
}

TEST(PackageModel, EffectItems)
{
    // The index takes a leading blank and the 0x prefix, so " 0x10" gives 16. The description is
    // left out, which is allowed and reads as empty.
    pugi::xml_document doc = parse("<E><SkillEffectItems><SkillEffectItem><SkillEffectIndex> 0x10</SkillEffectIndex>"
                                   "<SkillEffectName>名</SkillEffectName></SkillEffectItem></SkillEffectItems></E>");
    TSkillEffectPackage package(doc.document_element());
    ASSERT_EQ(package.Items.size(), 1u);
    EXPECT_EQ(package.Items[0]->SkillEffectIndex, 16);
    EXPECT_EQ(package.Items[0]->SkillEffectDescription, "");

    // A blank after the index, a missing name, and a description that is there but empty each fail
    // the package. Leaving the description out, as above, is fine.
    for (const char *item : {"<SkillEffectIndex>5 </SkillEffectIndex><SkillEffectName>n</SkillEffectName>",
                             "<SkillEffectIndex>5</SkillEffectIndex>",
                             "<SkillEffectIndex>5</SkillEffectIndex><SkillEffectName>n</SkillEffectName>"
                             "<SkillEffectDescription></SkillEffectDescription>"}) {
        pugi::xml_document d = parse(std::string("<E><SkillEffectItems><SkillEffectItem>") + item +
                                     "</SkillEffectItem></SkillEffectItems></E>");
        EXPECT_THROW(TSkillEffectPackage p(d.document_element()), PackageError) << item;
    }
}

TEST(PackageDocument, GbkDeclaredAndHostileDocuments)
{
    // 名称 in GBK.
    pugi::xml_document doc = parse(
        std::string("<?xml version=\"1.0\" encoding=\"GBK\"?><R><PackageName>\xC3\xFB\xB3\xC6</PackageName></R>"));
    TCustomModifyPackage package(doc.document_element());
    // The four GBK bytes come out as two characters in the encoding of the other texts, so the
    // conversion follows the encoding the document declares.
    EXPECT_EQ(package.PackageName, "名称");
    // A four-byte character of GB18030 (😀) in a document that declares it.
    pugi::xml_document gb18030 =
        parse("<?xml version=\"1.0\" encoding=\"GB18030\"?><R><PackageName>\xC3\xFB\x94\x39\xFC\x36</PackageName></R>");
    // GBK has no code for this character, so reading the document by GBK rules, though they cover
    // the first character, would lose the second.
    EXPECT_EQ(TCustomModifyPackage(gb18030.document_element()).PackageName, "名😀");

    // An entity the document declares is not expanded.
    pugi::xml_document d2;
    ParsePackageBytes(d2, "<!DOCTYPE R [<!ENTITY big \"xxxxxxxx\">]><R><PackageName>&big;</PackageName></R>", "t");
    // The reference stays as the text it was written as. Nested entities that would grow to a huge
    // size therefore can't do so.
    EXPECT_EQ(TCustomModifyPackage(d2.document_element()).PackageName, "&big;");
    // An element left open and an empty input both throw, so a caller isn't handed a half-read or
    // rootless document. The exception's type is left open here.
    EXPECT_ANY_THROW(ParsePackageBytes(d2, "<R>", "t"));
    EXPECT_ANY_THROW(ParsePackageBytes(d2, "", "t"));
}
