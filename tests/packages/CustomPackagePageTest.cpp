// The custom-package page: opening packages, switching items, the
// custom-package writer and the values file.
#include "common/CipherSettings.h"
#include "common/PackageCipher.h"
#include "common/TextCodec.h"
#include "tests/packages/CodeCases.h"
#include "tests/packages/PagesFixture.h"

#include <set>

using namespace testsupport;

namespace {

// Caption, params and codes go into the XML unescaped, so a caller passes text that is already
// valid there: params and codes are strings of finished Param and Code elements joined end to end,
// and an empty string gives an empty container.
std::string item(const std::string &caption, bool enabled, const std::string &params = "",
                 const std::string &codes = "")
{
    return "<CustomModifyItem><Caption>" + caption + "</Caption><Enabled>" + (enabled ? "true" : "false") +
           "</Enabled><Codes>" + codes + "</Codes><Params>" + params + "</Params></CustomModifyItem>";
}

// The address is fixed at 600000, so two parameters built here for one item write to the same
// place and show up in the memory log as two records at 0x600000, in parameter order. The body
// carries the type's own elements (Value, Min, Max, ValueList, CheckList) and goes in as it
// stands.
std::string param(const std::string &name, const std::string &type, const std::string &body, int length = 4)
{
    return "<Param><Name>" + name + "</Name><Address>600000</Address><Length>" + std::to_string(length) +
           "</Length><Type>" + type + "</Type>" + body + "</Param>";
}

// One item with a parameter of every type.
std::string everyType()
{
    // The order of the parameters matters: tests reach them by index (Params[1] is F, Params[2] is
    // S, Params[4] is M) and expect their values in this order on a line of the values file. M has
    // a and d set, which that file writes as 1001.
    return item("全部", true,
                param("N", "Number", "<Value>150</Value>") + param("F", "Float", "<Value>1.5</Value>") +
                    param("S", "String", "<Value>abc</Value>", 8) +
                    param("V", "ValueList",
                          "<Value>2</Value><ValueList><Item name=\"x\">00</Item><Item name=\"y\">01</Item>"
                          "<Item name=\"z\">02</Item></ValueList>",
                          1) +
                    param("M", "MultiCheck",
                          "<CheckList><Item name=\"a\">1</Item><Item name=\"b\">0</Item><Item name=\"c\">0</Item>"
                          "<Item name=\"d\">1</Item></CheckList>",
                          1));
}

// The two codes differ so that a record in the memory log tells which was chosen: 90 EB at
// 0x4A0000 comes from an item that is on, 74 05 from one that is off.
const std::string Code = "<Code><Description>补丁</Description><Address>4A0000</Address>"
                         "<EnableCode>90 EB</EnableCode><DisableCode>74 05</DisableCode></Code>";

}  // namespace

// Adds nothing to PagesFixture; it gives these tests a suite name of their own, and googletest
// builds a new fixture object for each test.
class CustomPage : public PagesFixture {};

// The item with the most parameters decides the number of columns: c has five, so the list gets 1
// + 5 = 6 columns, while a fills two of them and b none. The test then opens a smaller package
// over this one to show that nothing of the larger one stays behind.
TEST_F(CustomPage, OpensAPackageIntoTheListAndTheTable)
{
    // NumberParam takes name, address, length and value, so q with value 2 appears as "q = 2".
    // Item b is off and has no parameters, which covers the unticked row and the empty one
    // together.
    addPackage(
        "Pkg",
        CustomPackageXml(item("a", true, NumberParam("p", "1", 4, 1) + NumberParam("q", "1", 4, 2)) + item("b", false) +
                         item("c", true,
                              NumberParam("1", "1", 4, 1) + NumberParam("2", "1", 4, 1) + NumberParam("3", "1", 4, 1) +
                                  NumberParam("4", "1", 4, 1) + NumberParam("5", "1", 4, 1))));
    openPackage("Pkg");

    EXPECT_EQ(form->EdCMPFile.text(), (dir / "customize" / "Pkg.vcp").string());
    EXPECT_EQ(form->EdCMPName.text(), "Pkg");
    EXPECT_EQ(form->EdCMPAuthor.text(), "作者");
    EXPECT_EQ(form->EdCMPDescription.lines(), (std::vector<std::string>{"第一行", "第二行"}));
    EXPECT_TRUE(form->BtnCustomizeApply.enabled());
    ASSERT_EQ(form->LstVwCMItems.count(), 3);
    EXPECT_EQ(form->LstVwCMItems.columns().size(), 6u);
    // Column 0 comes before the parameter columns, so index 5 belongs to the fifth parameter.
    EXPECT_EQ(form->LstVwCMItems.columns()[5], (forms::ListColumn{"参数5", 120, 0, 100, 300}));
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, (std::vector<std::string>{"p = 1", "q = 2"}));
    EXPECT_TRUE(form->LstVwCMItems.item(1).SubItems.empty());
    EXPECT_FALSE(form->LstVwCMItems.item(1).Checked);
    EXPECT_EQ(form->CustomItemTable[2]->Caption, "c");
    EXPECT_TRUE(ui.messages.empty());

    // Ticks reach the items; reverse twice restores them.
    form->LstVwCMItems.userToggle(1);
    // Row 1 was loaded off, so one toggle turns it on. The two reversals below must bring it back
    // to this state, not to the package's.
    EXPECT_TRUE(form->CustomItemTable[1]->Enabled);
    form->NCheckReverseClick();
    form->NCheckReverseClick();
    EXPECT_TRUE(form->CustomItemTable[1]->Enabled);
    form->NCheckNoneClick();
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(form->CustomItemTable[r]->Enabled);

    // A package with fewer parameter positions leaves only its columns.
    addPackage("Small", CustomPackageXml(item("x", false, NumberParam("p", "1", 4, 1))));
    openPackage("Small");
    // One parameter gives 1 + 1 = 2 columns; the other four from the package before must be gone.
    EXPECT_EQ(form->LstVwCMItems.columns().size(), 2u);
    EXPECT_FALSE(form->CustomItemTable[0]->Enabled) << "filling the row does not change Enabled";
    // The package before had three items. Rows past the end of the new one hold null, so code that
    // walks the table has to expect that.
    EXPECT_EQ(form->CustomItemTable[1], nullptr);
}

// A package that fails to load also closes the one that was open. Each round therefore opens a
// good package first and then checks that the list, the file box and both buttons have been reset.
TEST_F(CustomPage, BadPackagesOpenNothing)
{
    struct Case {
        std::string xml;
        std::string message;
    };
    // One item more than the 4000 the message allows, so the limit is tested right at its edge.
    std::string many;
    for (int i = 0; i < 4001; ++i)
        many += item("i", true);
    // The first case has a caption and nothing else and gets the bare failure sentence; the other
    // two get the reason after it. The length of -4 is refused while loading, before a writer
    // could use it as a size.
    const Case cases[] = {
        {CustomPackageXml("<CustomModifyItem><Caption>a</Caption></CustomModifyItem>"), "读取自定义配置文件失败！"},
        {CustomPackageXml(item("a", true, param("N", "Number", "<Value>1</Value>", -4))),
         "读取自定义配置文件失败！修改项[a]的参数N的长度-4不在0～65536字节之内。"},
        {CustomPackageXml(many), "读取自定义配置文件失败！自定义包的修改项不能超过4000个。"},
    };
    for (const Case &c : cases) {
        addPackage("Good", CustomPackageXml(item("g", true)));
        openPackage("Good");
        // Without a row in the list here, the count of 0 expected below would prove nothing.
        ASSERT_EQ(form->LstVwCMItems.count(), 1);
        ui.messages.clear();
        addPackage("Bad", c.xml);
        openPackage("Bad");
        EXPECT_EQ(ui.messages, (std::vector<std::string>{c.message}));
        EXPECT_EQ(form->LstVwCMItems.count(), 0);
        EXPECT_EQ(form->EdCMPFile.text(), "");
        // With both buttons off, the user can neither apply nor save a package that did not open.
        EXPECT_FALSE(form->BtnCustomizeApply.enabled());
        EXPECT_FALSE(form->BtnCustomizeSave.enabled());
    }
    // A file that is no XML document is refused in the same words.
    addPackage("Good", CustomPackageXml(item("g", true)));
    openPackage("Good");
    ui.messages.clear();
    addPackage("Broken", "<not xml");
    openPackage("Broken");
    // The XML reader's own error text follows the path of the file, so a change of reader or of
    // its wording shows up here.
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"读取自定义配置文件失败！" + (dir / "customize" / "Broken.vcp").string() +
                                        ": Error parsing element attribute。"}));
    EXPECT_EQ(form->LstVwCMItems.count(), 0);
    EXPECT_EQ(form->EdCMPFile.text(), "");
}

// The page's 应用 writes a code as its author wrote it, every byte of it; a
// package with a code or an address the writers could not write whole
// opens not at all, so 应用 writes nothing of it.
TEST_F(CustomPage, ApplyWritesACodeAsWrittenOrThePackageNotAtAll)
{
    // The first code mixes a space, a tab and a line break as separators, lower case digits and
    // single digits: "1 2" gives the bytes 01 and 02. The second has two addresses split by a
    // semicolon, and the whole code goes to each. The third item is off, so its disable code is
    // written, and the line break at its end adds no byte.
    addPackage("Good", CustomPackageXml(item("on", true, "", CodeEntry("4A0000", "90 eb\t0A\r\n1 2")) +
                                        item("on2", true, "", CodeEntry("4A0010;4A0020", "1 2 3 4")) +
                                        item("off", false, "", CodeEntry("4A0030", "90", "74\t05\n"))));
    openPackage("Good");
    form->BtnCustomizeApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"应用成功！"});
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x4A0000, {0x90, 0xEB, 0x0A, 0x01, 0x02}},
                                                            {0x4A0010, {1, 2, 3, 4}},
                                                            {0x4A0020, {1, 2, 3, 4}},
                                                            {0x4A0030, {0x74, 0x05}}}));

    // An odd run of three digits such as 909 is refused, although a single digit standing alone is
    // accepted above: it could not be split into bytes without a guess.
    for (const BadCode &c : BadCodes("4A0010")) {
        SCOPED_TRACE(c.code);
        // The bad package of the round before emptied the page. Opening the good one again gives
        // the apply below something it could wrongly write.
        openPackage("Good");
        // A valid item stands ahead of the bad one, so an empty log also shows that the good part
        // of a refused package is not written.
        addPackage("Bad", CustomPackageXml(item("前", true, "", CodeEntry("4A0000", "90 EB")) +
                                           item("坏", c.enabled, "", c.code)));
        ui.messages.clear();
        // Drops the records of the apply above, so that what is left in the log can come only from
        // this round.
        form->memory.clearLog();
        openPackage("Bad");
        EXPECT_EQ(ui.messages, std::vector<std::string>{"读取自定义配置文件失败！修改项[坏]的" + c.message});
        form->BtnCustomizeApplyClick();
        EXPECT_EQ(form->memory.log(), std::vector<WriteRecord>{}) << "nothing of either package";
    }
}

// Follows one apply from an enciphered file to the bytes in memory and the text of the log, then
// checks the two ways it can fail: no game to write to, and a write that does not succeed.
TEST_F(CustomPage, ApplyWritesOnItemsAndRestoresOffItems)
{
    std::vector<std::uint8_t> enciphered;
    // Both items carry the same code at the same address, and parameters at different ones: p at
    // 0x500000 and q at 0x500010. The log below can therefore tell which parts of each item were
    // written.
    std::string plain = CustomPackageXml(item("on", true, NumberParam("p", "500000", 2, 7), Code) +
                                         item("off", false, NumberParam("q", "500010", 2, 8), Code));
    common::EncryptPackageStream({reinterpret_cast<const std::uint8_t *>(plain.data()), plain.size()}, enciphered,
                                 common::PackageOuterKey(), 99);
    addPackage("Pkg", std::string(enciphered.begin(), enciphered.end()));
    openPackage("Pkg");
    ASSERT_EQ(form->LstVwCMItems.count(), 2) << "an enciphered package opens without a password";

    // With no game attached the apply ends with a message and must not have written a single
    // record.
    form->attached = false;
    form->BtnCustomizeApplyClick();
    EXPECT_EQ(ui.messages.back(), "未找到MORAVPK.exe内存区！");
    EXPECT_TRUE(form->memory.log().empty());

    form->attached = true;
    form->logOn = true;
    form->BtnCustomizeApplyClick();
    EXPECT_EQ(ui.messages.back(), "应用成功！");
    // The value 7 in two bytes is 07 00, low byte first. There is no record at 0x500010: an item
    // that is off has its disable code written and its parameter left alone.
    EXPECT_EQ(form->memory.log(),
              (std::vector<WriteRecord>{{0x4A0000, {0x90, 0xEB}}, {0x500000, {0x07, 0x00}}, {0x4A0000, {0x74, 0x05}}}));
    // The empty braces stand for a default directory_iterator, which is the end of the range. The
    // size is asserted first because logs[0] is read next.
    auto logs = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "log"), {});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string().rfind("ApplyCMP", 0), 0u);
    // The log is stored as GBK with CRLF line ends, so it is converted to UTF-8 before the
    // comparison. The lines follow the order of the writes, with the value in decimal for a
    // parameter and in hex for a code.
    EXPECT_EQ(common::GbkToUtf8(readFile("log/" + logs[0].filename().string())),
              "加载自定义包: " + (dir / "customize" / "Pkg.vcp").string() +
                  "\r\n开始写入自定义修改...\r\n写入修改项[on]\r\n写入补丁[4A0000] - 90 EB (2字节)\r\n"
                  "写入参数p[500000] - 7 (2字节)\r\n写入修改项[off]\r\n写入补丁[4A0000] - 74 05 (2字节)\r\n"
                  "写入自定义修改成功！\r\n");

    // Now the game is attached but the writes fail, so the error text has to take the place of the
    // success message.
    form->memory.failWrites = true;
    form->BtnCustomizeApplyClick();
    EXPECT_EQ(ui.messages.back(), "write failed") << "the window's words";
}

// Saves the page, reads the saved file back, then reads a file edited by hand. A line has the form
// "ItemN:T," or "ItemN:F," followed by the parameters' values, each ended by a comma.
TEST_F(CustomPage, ValuesFileRoundTripsEveryType)
{
    addPackage("Pkg", CustomPackageXml(item("zero", true) + item("one", false) + everyType()));
    openPackage("Pkg");
    // Turns the first item off and changes one float, so the saved file differs from the package's
    // defaults and reopening can prove that it was read.
    form->LstVwCMItems.userToggle(0);
    form->CustomItemTable[2]->Params[1]->FloatValue = 1.23456f;
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(ui.messages.back(), "保存成功");
    // A ValueList is saved as the index of its option (2), and a MultiCheck as one digit for each
    // option (1001).
    EXPECT_EQ(readFile("customize/Pkg.vcpv"), "Item0:F,\r\nItem1:F,\r\nItem2:T,150,1.23456,abc,2,1001,\r\n");

    // Reopening the package reads the values back over its defaults.
    openPackage("Pkg");
    EXPECT_FALSE(form->CustomItemTable[0]->Enabled);
    EXPECT_FALSE(form->LstVwCMItems.item(0).Checked);
    EXPECT_FLOAT_EQ(form->CustomItemTable[2]->Params[1]->FloatValue, 1.23456f);
    EXPECT_EQ(form->LstVwCMItems.item(2).SubItems[1], "F = 1.23456");

    // Lines and values count by their place; a line with fewer values
    // leaves the other parameters at the package's own values.
    writeFile("customize/Pkg.vcpv", "Item9:T,\r\n\r\nItem2:T,7,0.5,a;b,\r\n");
    // The third line gives three values for five parameters. N, F and S come from the file, while
    // V keeps 2 and M keeps 1001 from the package.
    openPackage("Pkg");
    EXPECT_TRUE(form->CustomItemTable[0]->Enabled) << "the line's place counts, not its number";
    EXPECT_FALSE(form->CustomItemTable[1]->Enabled) << "an empty line unticks its row";
    const auto &params = form->CustomItemTable[2]->Params;
    EXPECT_EQ(params[0]->Value, 7);
    EXPECT_FLOAT_EQ(params[1]->FloatValue, 0.5f);
    EXPECT_EQ(params[2]->StringValue, "a;b");
    EXPECT_EQ(params[3]->Value, 2);
    EXPECT_EQ(params[4]->ItemValues, (std::vector<std::string>{"1", "0", "0", "1"}));
    EXPECT_EQ(form->LstVwCMItems.item(2).SubItems[0], "N = 7");
    // The messages were not cleared in this test, so the one counted here is the "保存成功" of the
    // save above.
    EXPECT_TRUE(ui.messages.size() == 1) << "no message while reading";

    // A String holding a comma is not saved: the file would read it back as two values.
    params[2]->StringValue = "a,b";
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(ui.messages.back(), "参数S的值含有半角逗号，无法保存！");
    // The refused save leaves the file as it was, including its odd first line and its empty one.
    EXPECT_EQ(readFile("customize/Pkg.vcpv"), "Item9:T,\r\n\r\nItem2:T,7,0.5,a;b,\r\n");
}

// A String read from a package with a line break is not saved either: the
// values file is line-based, so the next item would read the rest as its line.
TEST_F(CustomPage, AStringWithALineBreakFromThePackageIsNotSaved)
{
    // The breaks are written as character references, so the value holds a real LF, CR or CRLF
    // once the XML has been read. A lone CR has to be caught as well as an LF.
    for (const char *value : {"a&#10;b", "a&#13;b", "a&#13;&#10;b"}) {
        SCOPED_TRACE(value);
        addPackage("Pkg", CustomPackageXml(item("s", true, param("S", "String", std::string("<Value>") + value +
                                                                             "</Value>", 8)) +
                                           item("next", true, NumberParam("p", "1", 4, 1))));
        // Without this, the "old" file of the round before would be read when the package opens
        // and would add a message of its own.
        std::filesystem::remove(dir / "customize/Pkg.vcpv");
        openPackage("Pkg");
        // Written after opening, so the page never reads it. It is there to show that a refused
        // save does not touch an existing file.
        writeFile("customize/Pkg.vcpv", "old\r\n");
        ui.messages.clear();
        form->BtnCustomizeSaveClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{"参数S的值含有换行符，无法保存！"});
        EXPECT_EQ(readFile("customize/Pkg.vcpv"), "old\r\n");
    }
}

// A String holding a character GBK lacks is not saved either: the file would
// read it back with a "?" in its place. The file stays as it was, and no
// other file is left beside it.
TEST_F(CustomPage, AStringThatGbkCannotHoldIsNotSaved)
{
    // The item with the text comes second, so a save that wrote line by line would already have
    // put out the first line before it met the bad character.
    addPackage("Pkg", CustomPackageXml(item("n", true, NumberParam("p", "1", 4, 1)) +
                                       item("名字", true, param("S", "String", "<Value>甲</Value>", 8))));
    openPackage("Pkg");
    // The Thai letter stands between two characters GBK does have, so the check has to look at the
    // whole value and not just its start.
    form->CustomItemTable[1]->Params[0]->StringValue = "甲ก乙";
    // The first line says F while the page has that item on. Even a save that got no further than
    // one line would therefore change the file and be noticed.
    const std::string before = common::Utf8ToGbk("Item0:F,1,\r\nItem1:T,甲,\r\n");
    writeFile("customize/Pkg.vcpv", before);
    // Returns the names as a set, because a directory is listed in no fixed order. Comparing it
    // before and after the save would show a temporary file left behind.
    const auto names = [this] {
        std::set<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "customize"))
            out.insert(entry.path().filename().string());
        return out;
    };
    const std::set<std::string> files = names();
    ui.messages.clear();
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"修改项【名字】的参数S的值“甲ก乙”含有GBK编码没有的字符，无法保存！"});
    EXPECT_EQ(readFile("customize/Pkg.vcpv"), before);
    EXPECT_EQ(names(), files);

    // Text GBK holds, its user-defined area included, is saved.
    form->CustomItemTable[1]->Params[0]->StringValue = "甲\uE000?";
    // The value also holds a real question mark. It must be saved like other text, so looking for
    // "?" in the converted bytes would not do as a test for lost characters.
    ui.messages.clear();
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"保存成功"});
    EXPECT_EQ(readFile("customize/Pkg.vcpv"), common::Utf8ToGbk("Item0:T,1,\r\nItem1:T,甲\uE000?,\r\n"));
}

// The last line may end without a comma or a line break. The fifth value is the single digit 1 for
// a MultiCheck of four options: the missing digits count as 0, so d turns off although the package
// has it on.
TEST_F(CustomPage, LastValueWithoutItsCommaIsTaken)
{
    addPackage("Pkg", CustomPackageXml(everyType()));
    writeFile("customize/Pkg.vcpv", "Item0:T,9,2.5,abc,1,1");
    openPackage("Pkg");
    EXPECT_EQ(form->CustomItemTable[0]->Params[4]->ItemValues, (std::vector<std::string>{"1", "0", "0", "0"}));
    EXPECT_EQ(form->CustomItemTable[0]->Params[0]->Value, 9);
}

// Each case is opened and then applied, and both the message and the exact bytes written are
// compared. An input may be refused with its package, refused with its values file, or accepted,
// and the writes tell these apart.
TEST_F(CustomPage, BadInputsWriteNothingUnsafe)
{
    // An empty values string means that no values file is made, and an empty message that the
    // package must open without one. The writes are those of the apply that follows the opening.
    struct Case {
        std::string what;
        std::string params;
        std::string values;  // the values file, when any
        std::vector<WriteRecord> writes;
        std::string message;  // shown when opening
    };
    // One option whose bytes are 01 02. The package's own index is 0, so falling back from the
    // file's index 5 writes {1, 2}.
    const std::string list = "<Value>0</Value><ValueList><Item name=\"a\">0102</Item></ValueList>";
    const std::string valuesFile = "值文件 " + (dir / "customize" / "Bad.vcpv").string() + " 第1行：";
    const std::string ownValues = "。\n该值文件没有载入，现在显示的是定制包自己的值。";
    // A bad values file costs only itself: the package stays open and its own value is written. A
    // bad value in the package stops it from opening, so nothing is written. Some odd inputs are
    // accepted: a Max larger than one byte can hold, as long as the value fits; empty entries
    // around an address; and a String shorter than its length, where "ab" in 4 bytes is filled up
    // with zeros.
    const Case cases[] = {
        {"index outside the list from the values file",
         param("V", "ValueList", list, 2),
         "Item0:T,5,\r\n",
         {{0x600000, {1, 2}}},
         valuesFile + "参数V的值5不是其选项的序号（共1项）" + ownValues},
        {"index outside the list from the package",
         param("V", "ValueList", "<Value>-1</Value><ValueList><Item name=\"a\">01</Item></ValueList>", 1),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数V的值-1不是其选项的序号（共1项）（包中<Value>给出的值）。"},
        {"a default beyond its Max",
         param("N", "Number", "<Value>99999</Value><Max>100</Max>", 2),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数N的值99999大于上限100（包中<Value>给出的值）。"},
        {"a Max beyond what the place holds",
         param("N", "Number", "<Value>7</Value><Max>100000</Max>", 1),
         "",
         {{0x600000, {7}}},
         ""},
        {"empty address entries",
         "<Param><Name>N</Name><Address>;600000;</Address><Length>1</Length><Type>Number</Type><Value>7</Value></"
         "Param>",
         "",
         {{0x600000, {7}}},
         ""},
        {"negative length",
         param("N", "Number", "<Value>1</Value>", -1),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数N的长度-1不在0～65536字节之内。"},
        {"length beyond any value",
         param("N", "Number", "<Value>1</Value>", 70000),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数N的长度70000不在0～65536字节之内。"},
        {"length beyond 32 bits",
         "<Param><Name>N</Name><Address>600000</Address><Length>4294967296</Length><Type>Number</Type><Value>1</"
         "Value></Param>",
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数N的长度“4294967296”超出32位整数的范围-2147483648～2147483647。"},
        {"a Number beyond 32 bits in decimal",
         param("N", "Number", "<Value>4294967295</Value>", 4),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数N的值“4294967295”超出32位整数的范围-2147483648～2147483647。"},
        {"a Number that is no number",
         param("N", "Number", "<Value>1.5</Value>", 4),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数N的值“1.5”不是整数。"},
        {"a Float written with a comma",
         param("F", "Float", "<Value>1,5</Value>", 4),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数F的值“1,5”不是32位浮点数范围内的数。"},
        {"an empty list option",
         param("V", "ValueList",
               "<Value>0</Value><ValueList><Item name=\"a\">01</Item><Item name=\"b\"></Item></ValueList>", 1),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数V的第2个选项“b”没有值。"},
        {"a check option without a name",
         param("M", "MultiCheck", "<CheckList><Item>1</Item></CheckList>", 1),
         "",
         {},
         "读取自定义配置文件失败！修改项[i]的参数M的第1个选项没有name属性。"},
        {"length longer than the value",
         param("S", "String", "<Value>ab</Value>", 4),
         "",
         {{0x600000, {'a', 'b', 0, 0}}},
         ""},
        {"values file with a huge number",
         param("N", "Number", "<Value>1</Value>", 1),
         "Item0:T,99999999999,\r\n",
         {{0x600000, {1}}},
         valuesFile + "参数N的值“99999999999”不是整数" + ownValues},
    };
    for (const Case &c : cases) {
        ui.messages.clear();
        form->memory.clearLog();
        // The cases share one package name, so a values file left by an earlier case would be
        // loaded into this one.
        std::filesystem::remove(dir / "customize/Bad.vcpv");
        addPackage("Bad", CustomPackageXml(item("i", true, c.params)));
        if (!c.values.empty())
            writeFile("customize/Bad.vcpv", c.values);
        openPackage("Bad");
        EXPECT_EQ(ui.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.what;
        // Called whether or not the package opened: after a refusal the page holds no items, and
        // the apply must then write nothing.
        form->ApplyCustomPackage();
        EXPECT_EQ(form->memory.log(), c.writes) << c.what;
    }
}

// A values file left by another version of its package, or edited by hand,
// that holds a value its package cannot take is not taken at all: the page
// shows the package's own values, says why, and the writer writes them.
TEST_F(CustomPage, AValuesFileThatDoesNotFitIsNotTakenAtAll)
{
    // The limits give the cases below something to break: N lies in 1 to 100, F is at most 2, and
    // S has 4 bytes including its terminator. Item b is off in the package but on in several of
    // the files, so a tick taken over from a refused file would show.
    addPackage("Pkg", CustomPackageXml(
                          item("a", true, param("N", "Number", "<Value>50</Value><Min>1</Min><Max>100</Max>", 2)) +
                          item("b", false,
                               param("F", "Float", "<Value>1</Value><Max>2</Max>") +
                                   param("S", "String", "<Value>ab</Value>", 4),
                               Code)));
    const std::string path = (dir / "customize" / "Pkg.vcpv").string();
    // What the package writes on its own: 50 in two bytes for item a, and the disable code for
    // item b, which is off, so F and S are not written.
    const std::vector<WriteRecord> own = {{0x600000, {50, 0}}, {0x4A0000, {0x74, 0x05}}};
    struct Case {
        const char *file;
        std::string why;  // empty: taken
    };
    // "toolongname" has 11 characters and needs 12 bytes with its terminator. 1e30 is reported as
    // the nearest 32-bit float written out in full. The last case is accepted and sits on the
    // limits: 2 equals the Max, "abc" with its terminator fills the 4 bytes, and an empty line
    // after the last item is no error, whereas "Item2:T," in that place is.
    const Case cases[] = {
        {"Item0:T,99999,\r\n", "第1行：参数N的值99999超出范围1～100"},
        {"Item0:T,-1,\r\n", "第1行：参数N的值-1超出范围1～100"},
        {"Item0:T,x,\r\n", "第1行：参数N的值“x”不是整数"},
        // The lines before the one that does not fit differ from the
        // package's own values: none of them is taken either.
        {"Item0:F,60,\r\nItem1:T,1e30,\r\n", "第2行：参数F的值1000000015047466219876688855040大于上限2"},
        {"Item0:F,60,\r\nItem1:T,1,toolongname,\r\n", "第2行：参数S的值“toolongname”连同结束符共12字节，超出长度4字节"},
        {"Item0:T,50,7,\r\n", "第1行的值多于修改项“a”的1个参数"},
        {"Item0:F,60,\r\nItem1:T,1.5,ab,\r\nItem2:T,\r\n", "第3行超出定制包的最后一个修改项（共2项）"},
        {"Item0:F,\r\nItem1:T,2,abc,\r\n\r\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        writeFile("customize/Pkg.vcpv", c.file);
        ui.messages.clear();
        form->memory.clearLog();
        openPackage("Pkg");
        form->ApplyCustomPackage();
        if (!c.why.empty()) {
            EXPECT_EQ(ui.messages, std::vector<std::string>{"值文件 " + path + " " + c.why +
                                                            "。\n该值文件没有载入，现在显示的是定制包自己的值。"});
            // The rows show the package's ticks and values again, even in the cases whose first
            // line, F and 60, was valid by itself.
            EXPECT_TRUE(form->LstVwCMItems.item(0).Checked);
            EXPECT_FALSE(form->LstVwCMItems.item(1).Checked);
            EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[0], "N = 50");
            EXPECT_EQ(form->LstVwCMItems.item(1).SubItems, (std::vector<std::string>{"F = 1", "S = ab"}));
            EXPECT_EQ(form->memory.log(), own);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            // Item a is off and has no code, so it writes nothing. Item b is on: first its code,
            // then F as 2.0, which is 00 00 00 40 with the low byte first, then S with its
            // terminator.
            EXPECT_EQ(form->memory.log(),
                      (std::vector<WriteRecord>{
                          {0x4A0000, {0x90, 0xEB}}, {0x600000, {0, 0, 0, 0x40}}, {0x600000, {'a', 'b', 'c', 0}}}));
        }
    }
}

// The page's own apply: a value that does not fit is not written, and its
// closing box says so instead of "应用成功！"; the log does not end in success.
TEST_F(CustomPage, ItsApplySaysWhatItLeftUnwritten)
{
    addPackage("Pkg", CustomPackageXml(item(
                          "a", true, param("S", "String", "<Value>ab</Value>", 4) + NumberParam("p", "600010", 1, 5))));
    openPackage("Pkg");
    // Set on the item directly, so the checks made while loading a package or a values file do not
    // see it. The writer's own check is what has to stop it.
    form->CustomItemTable[0]->Params[0]->StringValue = "toolongname";
    form->logOn = true;
    form->BtnCustomizeApplyClick();
    // The parameter after the refused one is still written, so one bad value does not end the
    // apply.
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x600010, {5}}}));
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"定制包“Pkg”中有1个参数的值不合其位置，没有写入游戏：\n"
                                       "修改项[a]的参数S的值“toolongname”连同结束符共12字节，超出长度4字节\n"
                                       "其余修改已写入。"});
    auto logs = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "log"), {});
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = common::GbkToUtf8(readFile("log/" + logs[0].filename().string()));
    // The refused parameter is logged in its place among the writes, and the closing line tells of
    // the partial result where a full apply would log its success.
    EXPECT_TRUE(
        log.ends_with("未写入参数S[600000] - 参数S的值“toolongname”连同结束符共12字节，超出长度4字节\r\n"
                      "写入参数p[600010] - 5 (1字节)\r\n部分参数的值不合其位置，没有写入，其余修改已写入。\r\n"))
        << log;
}

// An enciphered package whose deciphered bytes are no document is told as a
// file that cannot be deciphered, not in the XML reader's words.
TEST_F(CustomPage, ADamagedEncipheredPackageIsToldAsThat)
{
    const std::string plain = CustomPackageXml(item("on", true));
    std::vector<std::uint8_t> enciphered;
    common::EncryptPackageStream({reinterpret_cast<const std::uint8_t *>(plain.data()), plain.size()}, enciphered,
                                 common::PackageOuterKey(), 99);
    enciphered[20] ^= 0x5A;  // the stored key: every byte deciphers wrong
    addPackage("Damaged", std::string(enciphered.begin(), enciphered.end()));
    openPackage("Damaged");
    // The text after the prefix names the file and says that it may be damaged, whereas the plain
    // file "<not xml" above is reported in the XML reader's words.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取自定义配置文件失败！无法解密文件 " +
                                                    (dir / "customize" / "Damaged.vcp").string() +
                                                    "（解密后不是XML文档，文件可能已损坏）。"});
    EXPECT_EQ(form->LstVwCMItems.count(), 0);
}

// Values saved while the package's file is gone or renamed are saved, and
// the box says they serve no package until it is back.
TEST_F(CustomPage, ValuesSavedWhileThePackageFileIsAwaySaySo)
{
    addPackage("Pkg", CustomPackageXml(item("on", true, NumberParam("p", "500000", 2, 7))));
    openPackage("Pkg");
    const std::filesystem::path file = dir / "customize" / "Pkg.vcp";
    // Renamed after it was opened, so the page still holds the items and can save them, while the
    // path it remembers leads to no file.
    std::filesystem::rename(file, dir / "customize" / "Renamed.vcp");
    ui.messages.clear();
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"保存成功，但定制包文件 " + file.string() +
                                                    " 已不在原处（被移走或改名），该值文件要等定制包文件回到原处才会被"
                                                    "使用。"});
    // The values file is named after the path the package was opened from, so it is Pkg.vcpv and
    // does not follow the new name. It fits again once Pkg.vcp is back.
    EXPECT_EQ(readFile("customize/Pkg.vcpv"), "Item0:T,7,\r\n");
}
