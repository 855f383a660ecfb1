// Effect configuration files (*.veft) and the navigation over the effect list.
#include "common/TextCodec.h"
#include "tests/packages/PagesFixture.h"

#include <set>

using namespace testsupport;

namespace {

// Builds one Param element with its body pasted in unescaped, so the caller supplies the Value and
// any Min, Max or CheckList. All parameters share one address, which does no harm because no test
// here writes to game memory.
std::string param(const std::string &name, const std::string &type, const std::string &body, int length = 4)
{
    return "<Param><Name>" + name + "</Name><Address>600000</Address><Length>" + std::to_string(length) +
           "</Length><Type>" + type + "</Type>" + body + "</Param>";
}

// Each effect gets the name "e", which is the name the export refusal below quotes in brackets
// after the number.
std::string effect(int n, const std::string &params)
{
    return "<SkillEffectItem><SkillEffectIndex>" + std::to_string(n) +
           "</SkillEffectIndex><SkillEffectName>e</SkillEffectName><Params>" + params + "</Params></SkillEffectItem>";
}

}  // namespace

class EffectFiles : public PagesFixture {
protected:
    // Calling this again replaces the whole list, which the navigation test uses to empty it.
    // Messages and errors are cleared after loading, so expectations on them see only the action
    // under test and nothing the load itself reported.
    void load(const std::string &items)
    {
        writeFile("effect-conf/OriginalEffect.vcp", EffectPackageXml(items));
        form->LoadEffectPackages();
        ui.messages.clear();
        ui.errors.clear();
    }
};

TEST_F(EffectFiles, ExportWritesOneLinePerEffectAndImportReadsItBack)
{
    // One parameter of each of three kinds, and an effect with no parameters, which must still get
    // its own line.
    load(effect(3, param("N", "Number", "<Value>5</Value>") + param("F", "Float", "<Value>1.5</Value>") +
                       param("M", "MultiCheck",
                             "<CheckList><Item name=\"a\">0</Item><Item name=\"b\">1</Item><Item name=\"c\">1</Item>"
                             "<Item name=\"d\">0</Item></CheckList>")) +
         effect(7, ""));
    // A line is the number, a colon, and each value followed by a comma. A MultiCheck becomes one
    // digit per item, so 0, 1, 1, 0 is written as 0110.
    EXPECT_EQ(form->EffectConfigLines(), (std::vector<std::string>{"3:5,1.5,0110,", "7:"}));

    // The queued answer stands for the user's choice in the file dialog, so it has to be set
    // before the click.
    ui.fileAnswers = {(dir / "out.veft").string()};
    form->SpBtnEffectExportClick();
    EXPECT_EQ(ui.fileDialogs.back().initialDir, dir.string());
    EXPECT_EQ(ui.fileDialogs.back().filterIndex, 2) << "the *.veft filter";
    EXPECT_EQ(readFile("out.veft"), "3:5,1.5,0110,\r\n7:\r\n");

    // The table is moved away from the exported values first; otherwise an import that did nothing
    // would pass.
    form->SkillEffectTable[3]->Params[0]->Value = 1;
    form->SkillEffectTable[3]->Params[1]->FloatValue = 1.23456f;
    ui.fileAnswers = {(dir / "out.veft").string()};
    form->SpBtnEffectImportClick();
    EXPECT_EQ(form->SkillEffectTable[3]->Params[0]->Value, 5);
    EXPECT_FLOAT_EQ(form->SkillEffectTable[3]->Params[1]->FloatValue, 1.5f);
    // SubItems holds the name and the description before the parameters, so index 2 is the first
    // parameter. The import must refresh the row as well as the table.
    EXPECT_EQ(form->LstVwSkillEffect.item(0).SubItems[2], "N = 5");
    EXPECT_TRUE(ui.messages.empty());
}

// A value the file could not hold back stops the export with its message, and
// a file that cannot be written is reported; neither leaves a file.
TEST_F(EffectFiles, AnExportThatCannotBeMadeSaysWhyAndWritesNothing)
{
    // The comma separates values in the file, so "a,b" would read back as two. With its terminator
    // it fills exactly the 4 bytes allowed, which leaves the comma as the only ground for refusal.
    load(effect(3, param("S", "String", "<Value>a,b</Value>")));
    ui.fileAnswers = {(dir / "out.veft").string()};
    form->SpBtnEffectExportClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"参数S的值含有半角逗号，无法导出！"});
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "out.veft"));

    ui.messages.clear();
    // With the comma gone the value can be exported, so the only obstacle left is the target, a
    // directory that already has that name.
    form->SkillEffectTable[3]->Params[0]->StringValue = "ab";
    std::filesystem::create_directories(dir / "taken.veft");
    ui.fileAnswers = {(dir / "taken.veft").string()};
    form->SpBtnEffectExportClick();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.errors, std::vector<std::string>{"无法写入文件 " + (dir / "taken.veft").string() + "：不是普通文件"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.veft"));
}

// A String holding a character GBK lacks stops the export with the effect and
// the parameter named: the file, GBK text, would hold a "?" in its place. A
// file already there stays as it was.
TEST_F(EffectFiles, AStringThatGbkCannotHoldIsNotExported)
{
    // Effect 3 is exportable and comes first, so an export that wrote line by line would already
    // have replaced the old file before reaching effect 4.
    load(effect(3, param("N", "Number", "<Value>5</Value>")) + effect(4, param("S", "String", "<Value>甲</Value>")));
    form->SkillEffectTable[4]->Params[0]->StringValue = "甲ก乙";
    writeFile("out.veft", "3:1,\r\n");
    // Comparing the directory's names before and after also catches a temporary file left behind
    // by the refused export.
    const auto names = [this] {
        std::set<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            out.insert(entry.path().filename().string());
        return out;
    };
    const std::set<std::string> before = names();
    ui.fileAnswers = {(dir / "out.veft").string()};
    form->SpBtnEffectExportClick();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"特技效果4【e】的参数S的值“甲ก乙”含有GBK编码没有的字符，无法导出！"});
    EXPECT_EQ(readFile("out.veft"), "3:1,\r\n");
    EXPECT_EQ(names(), before);
}

// A file is read in the encoding its byte-order mark names, GBK without one;
// a line that is not text once read (half a UTF-16 pair) is refused.
TEST_F(EffectFiles, ImportReadsTheEncodingOfTheByteOrderMark)
{
    // The strings need length 8: 诸葛亮 takes six bytes in GBK plus a terminator, which the default 4
    // would refuse.
    load(effect(3, param("N", "Number", "<Value>0</Value>") + param("S", "String", "<Value>s</Value>", 8)) +
         effect(7, param("S", "String", "<Value>s</Value>", 8)));
    const std::string text = "3:5,关羽 €,\r\n7:诸葛亮,\r\n";
    // In the last row the bytes 3D D8 are the little-endian unit D83D, the first half of a
    // surrogate pair, and a comma follows instead of the second half. The substr(2) drops the
    // byte-order mark of the second piece, so that the joined file has only the one at its start.
    const struct {
        const char *encoding;
        std::string bytes;
        std::string three, seven;
        // The number of messages expected, 0 or 1; it also serves as the flag that effect 3 kept
        // its old values.
        int messages;
    } files[] = {
        {"GBK", common::Utf8ToGbk(text), "关羽 €", "诸葛亮", 0},
        {"UTF-8", "\xEF\xBB\xBF" + text, "关羽 €", "诸葛亮", 0},
        {"UTF-16LE", Utf16File(text, false), "关羽 €", "诸葛亮", 0},
        {"UTF-16BE", Utf16File(text, true), "关羽 €", "诸葛亮", 0},
        // The line of effect 3 is refused whole; effect 7's still reads.
        {"UTF-16LE, half a pair",
         Utf16File("3:6,x", false) + std::string("\x3D\xD8", 2) + Utf16File(",\r\n7:b,", false).substr(2), "s", "b", 1},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.encoding);
        // Effect 3 goes back to 0 and "s" before each file, so a value left by the previous
        // encoding cannot pass for one just read, and a refused line shows as no change.
        form->SkillEffectTable[3]->Params[0]->Value = 0;
        form->SkillEffectTable[3]->Params[1]->StringValue = "s";
        writeFile("in.veft", f.bytes);
        ui.messages.clear();
        ui.fileAnswers = {(dir / "in.veft").string()};
        form->SpBtnEffectImportClick();
        // This builds as many copies of the message as expected, so a count of 0 gives an empty
        // list.
        EXPECT_EQ(ui.messages, std::vector<std::string>(static_cast<std::size_t>(f.messages),
                                                        "效果配置格式错误！文件 " + (dir / "in.veft").string() +
                                                            " 第1行不是可读的文字。"));
        EXPECT_EQ(form->SkillEffectTable[3]->Params[0]->Value, f.messages ? 0 : 5);
        EXPECT_EQ(form->SkillEffectTable[3]->Params[1]->StringValue, f.three);
        EXPECT_EQ(form->SkillEffectTable[7]->Params[0]->StringValue, f.seven);
    }
}

TEST_F(EffectFiles, ImportLinesByTable)
{
    // The limits matter to the cases: N takes 0 to 65535, S holds three single-byte characters
    // plus a terminator, and M has three items that start as 0, 0, 1.
    load(effect(12, param("N", "Number", "<Value>0</Value><Min>0</Min><Max>65535</Max>") +
                        param("S", "String", "<Value>s</Value>") +
                        param("M", "MultiCheck",
                              "<CheckList><Item name=\"a\">0</Item><Item name=\"b\">0</Item>"
                              "<Item name=\"c\">1</Item></CheckList>")));
    auto &params = form->SkillEffectTable[12]->Params;
    // The expected values are those of the whole effect after the line, not just what the line
    // sets.
    struct Case {
        std::string line;
        int number;
        std::string text;
        std::vector<std::string> checks;
        std::string message;  // after "效果配置格式错误！文件 x.veft 第1行"
    };
    // A line is taken whole or not at all.
    const Case cases[] = {
        {"12:5,abc,", 5, "abc", {"0", "0", "1"}, ""},
        {"12:6,abc", 6, "abc", {"0", "0", "1"}, ""},  // the last value without its comma counts
        {"12:x,def,01,", 6, "abc", {"0", "0", "1"}, "：参数N的值“x”不是整数。该行没有导入。"},
        {"12:7,d,01,extra,", 6, "abc", {"0", "0", "1"}, "的值多于特技效果12的3个参数。该行没有导入。"},
        {"12:70000,d,", 6, "abc", {"0", "0", "1"}, "：参数N的值70000超出范围0～65535。该行没有导入。"},
        {"12:-5,d,", 6, "abc", {"0", "0", "1"}, "：参数N的值-5超出范围0～65535。该行没有导入。"},
        {"12:7,toolongname,",
         6,
         "abc",
         {"0", "0", "1"},
         "：参数S的值“toolongname”连同结束符共12字节，超出长度4字节。该行没有导入。"},
        {"12:7,d,0111,", 7, "d", {"0", "1", "1"}, ""},
        {"", 7, "d", {"0", "1", "1"}, "没有特技效果编号。"},
        {"99:1,", 7, "d", {"0", "1", "1"}, ""},
        {"-1:1,", 7, "d", {"0", "1", "1"}, ""},
        {"012:8,", 8, "d", {"0", "1", "1"}, ""},
    };
    // The cases share one table and build on each other, so their order matters: the refused
    // "12:x,def,01," expects the 6 and "abc" left by the case before it. Values missing at the end
    // of a line leave their parameters alone, a fourth digit for three items is ignored, lines for
    // effects not in the table pass silently, and "012" is read as 12.
    for (const Case &c : cases) {
        ui.messages.clear();
        form->ImportEffectConfigLines({c.line}, "x.veft");
        EXPECT_EQ(params[0]->Value, c.number) << c.line;
        EXPECT_EQ(params[1]->StringValue, c.text) << c.line;
        EXPECT_EQ(params[2]->ItemValues, c.checks) << c.line;
        EXPECT_EQ(ui.messages, c.message.empty()
                                   ? std::vector<std::string>{}
                                   : std::vector<std::string>{"效果配置格式错误！文件 x.veft 第1行" + c.message})
            << c.line;
    }
}

TEST_F(EffectFiles, NavigationFindsWholeNumbersAndSteps)
{
    // Row r carries number 2r, so row indexes and effect numbers cannot be confused, and odd
    // numbers do not exist.
    std::string items;
    for (int n = 0; n < 250; ++n)
        items += effect(n * 2, "");
    load(items);

    // The box shows the number of the row reached, 99 * 2 = 198, not its index.
    form->SpBtnItemDownB.click();
    EXPECT_EQ(form->LstVwSkillEffect.selectedIndex(), 99);
    EXPECT_EQ(form->LstVwSkillEffectTopIndex, 99);
    EXPECT_EQ(form->EdItemNumber.text(), "198");
    form->SpBtnItemDownW.click();
    EXPECT_EQ(form->LstVwSkillEffect.selectedIndex(), 249);
    form->SpBtnItemUpQ.click();
    EXPECT_EQ(form->LstVwSkillEffect.selectedIndex(), 0);

    // The list holds 70 but not 7, so a search by prefix would wrongly succeed. A failed search
    // leaves the selection where it was.
    form->EdItemNumber.setText("7");
    char32_t enter = 13;
    form->EdItemNumberKeyPress(enter);
    EXPECT_EQ(ui.messages.back(), "未找到相应编号的特技效果！") << "7 must not find 70";
    EXPECT_EQ(form->LstVwSkillEffect.selectedIndex(), 0);
    form->EdItemNumber.setText("70");
    // The handler takes the key by reference and can change it, as the letter below shows, so
    // Enter is set again.
    enter = 13;
    form->EdItemNumberKeyPress(enter);
    EXPECT_EQ(form->LstVwSkillEffect.selectedIndex(), 35);
    // A key that is not a digit is swallowed by setting it to 0, which keeps letters out of the
    // number box.
    char32_t letter = U'a';
    form->EdItemNumberKeyPress(letter);
    EXPECT_EQ(letter, 0u);

    // With no rows, stepping either way must leave nothing selected rather than pick an index
    // outside the list.
    load("");
    form->SpBtnItemUpB.click();
    form->SpBtnItemDownB.click();
    EXPECT_EQ(form->LstVwSkillEffect.selectedIndex(), -1);
}
