// The effect packages, the effect list and SkillEffectTable, the refresh and
// the skill-effect writer.
#include "common/CipherSettings.h"
#include "common/PackageCipher.h"
#include "common/TextCodec.h"
#include "tests/packages/CodeCases.h"
#include "tests/packages/PagesFixture.h"
#include "tests/support/GeneratedPackages.h"

#include <functional>
#include <utility>

using namespace testsupport;

namespace {

// Builds one effect from its number and name; codes and params are ready-made XML and default to
// empty, so a test spells out only what it looks at.
std::string effect(int n, const std::string &name, const std::string &params = "", const std::string &codes = "")
{
    return "<SkillEffectItem><SkillEffectIndex>" + std::to_string(n) + "</SkillEffectIndex><SkillEffectName>" + name +
           "</SkillEffectName><Codes>" + codes + "</Codes><Params>" + params + "</Params></SkillEffectItem>";
}

// Returns the first column in display order. Captions are the effect numbers as text, so comparing
// them checks both which effects are listed and how they are sorted.
std::vector<std::string> captions(const forms::ListView &list)
{
    std::vector<std::string> out;
    for (const auto &row : list.items())
        out.push_back(row.Caption);
    return out;
}

// Encrypts a package's text with the outer key and an inner key derived from a password. The
// result is built from an iterator range, so zero bytes in the ciphertext do not cut it short.
std::string enciphered(const std::string &plain)
{
    std::vector<std::uint8_t> out;
    common::EncryptPackageStream({reinterpret_cast<const std::uint8_t *>(plain.data()), plain.size()}, out,
                                 common::PackageOuterKey(), common::InnerKeyFromPassword(12345678));
    return std::string(out.begin(), out.end());
}

}  // namespace

class EffectPage : public PagesFixture {
protected:
    // Writes the packages in the order in which they are loaded, which decides who wins when a
    // number occurs twice. An empty argument still gives a valid package with no effects, so it
    // does not count as a failed load.
    void writeThree(const std::string &a, const std::string &b, const std::string &c)
    {
        writeFile("effect-conf/OriginalEffect.vcp", EffectPackageXml(a));
        writeFile("effect-conf/AdditionalEffect.vcp", EffectPackageXml(b));
        writeFile("effect-conf/CustomizeEffect.vcp", EffectPackageXml(c));
    }
};

TEST_F(EffectPage, ThreePackagesSortedWithColumnsPerParameter)
{
    // Four parameters make this the widest effect, which sets the number of columns. The last one
    // also has a Value with a unit, yet its cell reads plainly "d = 4".
    std::string p4 = NumberParam("a", "1", 4, 1) + NumberParam("b", "2", 4, 2) + NumberParam("c", "3", 4, 3) +
                     NumberParam("d", "4", 4, 4, "<Value unit=\"%\"/>");
    // The first package tries the edges of the number range: 59999 is taken, while 60000 and -1
    // are refused. It also puts 10 before 2, so the list has to be sorted, and by number, since as
    // text 10 would come first.
    writeThree(effect(10, "十", NumberParam("p", "1", 4, 7)) + effect(59999, "max") + effect(60000, "over") +
                   effect(-1, "neg") + effect(2, "二"),
               effect(7, "七", p4), effect(10, "十新", NumberParam("q", "1", 4, 8)));
    // The same package is written again in enciphered form, so one load has to cope with plain and
    // enciphered files side by side.
    writeFile("effect-conf/AdditionalEffect.vcp", enciphered(EffectPackageXml(effect(7, "七", p4))));

    // The return value lists the packages that did not load. Refusing single effects for their
    // number gives messages but does not fail their package, so the list is empty.
    EXPECT_TRUE(form->LoadEffectPackages().empty());

    EXPECT_EQ(captions(form->LstVwSkillEffect), (std::vector<std::string>{"2", "7", "10", "59999"}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"无法加载特技效果编号大于60000的特技效果, ID = 60000",
                                                     "无法加载编号为负数的特技效果, ID = -1"}));
    const auto &columns = form->LstVwSkillEffect.columns();
    // Three fixed columns plus one for each of the four parameters of effect 7, the widest one.
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_EQ(columns[3], (forms::ListColumn{"参数1", 120, 0, 100, 300}));
    EXPECT_EQ(columns[6].caption, "参数4");
    // Row 1 is effect 7. Its cells after the caption are the name, the description, which is empty
    // here, and then one cell per parameter.
    const auto &seven = form->LstVwSkillEffect.item(1);
    EXPECT_EQ(seven.SubItems, (std::vector<std::string>{"七", "", "a = 1", "b = 2", "c = 3", "d = 4"}));
    // The later item of a number replaces the row of the earlier one.
    EXPECT_EQ(form->LstVwSkillEffect.item(2).SubItems, (std::vector<std::string>{"十新", "", "q = 8"}));
    EXPECT_EQ(form->SkillEffectTable[10]->SkillEffectName, "十新");
    // The table is indexed directly by effect number, so 59999 is the highest slot the loader
    // fills.
    EXPECT_EQ(form->SkillEffectTable[60000 - 1]->SkillEffectName, "max");
}

TEST_F(EffectPage, BrokenPackagesAreReportedAndTheOthersLoad)
{
    writeThree(effect(1, "a"), "", effect(3, "c"));
    writeFile("effect-conf/AdditionalEffect.vcp",
              EffectPackageXml("<SkillEffectItem><SkillEffectIndex>x</SkillEffectIndex></SkillEffectItem>"));
    const std::string additional = (dir / "effect-conf" / "AdditionalEffect.vcp").string();
    const std::string customize = (dir / "effect-conf" / "CustomizeEffect.vcp").string();
    // An index that is not a number fails the whole package, and the path of that package comes
    // back to the caller while the other two still load.
    EXPECT_EQ(form->LoadEffectPackages(), std::vector<std::string>{additional});
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"读取特技效果配置文件" + additional + "失败！"}));
    EXPECT_EQ(captions(form->LstVwSkillEffect), (std::vector<std::string>{"1", "3"}));

    // A refresh says which packages did not load: the one refused and the
    // one gone, each told once before.
    std::filesystem::remove(dir / "effect-conf/CustomizeEffect.vcp");
    // The first load has already reported the refused package, so its message is cleared to show
    // that the refresh reports it again itself.
    ui.messages.clear();
    form->SpBtnEffectRefreshClick();
    EXPECT_EQ(captions(form->LstVwSkillEffect), (std::vector<std::string>{"1"}));
    // Effect 3 came only from the package that is now gone, so the refresh has to empty its slot
    // and not just drop its row.
    EXPECT_EQ(form->SkillEffectTable[3], nullptr);
    const std::string original = (dir / "effect-conf" / "OriginalEffect.vcp").string();
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"读取特技效果配置文件" + additional + "失败！",
                                        "已重新加载特技效果包：" + original + "。\n以下特技效果包没有载入：" +
                                            additional + "、" + customize + "。"}));
    // A file that cannot be opened goes to the errors, while one that opens but is refused goes to
    // the messages. The summary names both.
    EXPECT_EQ(ui.errors, std::vector<std::string>{"无法打开文件 " + customize + "：找不到文件"});

    // Refused alone, the refresh does not say it succeeded either.
    writeThree(effect(1, "a"), "", effect(3, "c"));
    // The third package is back and only the second is refused, so this round separates a refusal
    // from a missing file.
    writeFile("effect-conf/AdditionalEffect.vcp",
              EffectPackageXml("<SkillEffectItem><SkillEffectIndex>x</SkillEffectIndex></SkillEffectItem>"));
    ui.messages.clear();
    form->SpBtnEffectRefreshClick();
    EXPECT_EQ(captions(form->LstVwSkillEffect), (std::vector<std::string>{"1", "3"}));
    // Only the last message is compared, because the refused package's own message comes before
    // the summary.
    EXPECT_EQ(ui.messages.back(), "已重新加载特技效果包：" + original + "、" + customize +
                                      "。\n以下特技效果包没有载入：" + additional + "。");

    // None loaded: the refresh failed.
    std::filesystem::remove_all(dir / "effect-conf");
    ui.messages.clear();
    form->SpBtnEffectRefreshClick();
    EXPECT_EQ(ui.messages.back(), "重新加载特技效果失败，以下特技效果包没有载入：" + original + "、" + additional +
                                      "、" + customize + "。");
}

TEST_F(EffectPage, RefreshAsksAndRestoresPackageValues)
{
    // Two parameters give five columns at first, so the later drop to four shows that columns are
    // rebuilt and not only added.
    writeThree(effect(1, "a", NumberParam("p", "1", 4, 5) + NumberParam("q", "2", 4, 6)), "", "");
    form->LoadEffectPackages();
    // This plays the part of a value the user has edited since the load, which a refresh would
    // overwrite.
    form->SkillEffectTable[1]->Params[0]->Value = 99;

    // The queued answer declines, and the edited 99 must survive, so the question has to come
    // before anything is reset.
    ui.confirmAnswers = {false};
    form->SpBtnEffectRefreshClick();
    EXPECT_EQ(ui.confirmations,
              (std::vector<std::string>{"重新加载特技效果将会重置现有特技效果的配置参数，确定要继续么？"}));
    EXPECT_EQ(form->SkillEffectTable[1]->Params[0]->Value, 99);

    // The package now lacks q. No answer is queued for this second click, and the refresh goes
    // ahead.
    writeThree(effect(1, "a", NumberParam("p", "1", 4, 5)), "", "");
    form->SpBtnEffectRefreshClick();
    EXPECT_EQ(form->SkillEffectTable[1]->Params[0]->Value, 5);
    EXPECT_EQ(form->LstVwSkillEffect.columns().size(), 4u) << "the column only the old item needed is gone";
    EXPECT_EQ(ui.messages.back(), "重新加载特技效果成功！");
}

// Items of one number, in one package or across the three: the later one
// replaces the row of the earlier, its parameters' cells and all, so that the
// list shows what the table holds; a reload does the same. So also for three
// packages that each hold the same hundreds of numbers.
TEST_F(EffectPage, ALaterItemOfANumberReplacesTheRowOfTheEarlierOne)
{
    // Number 5 occurs twice in the first package and again in the third, 9 in the first two, and 1
    // in the first and third. The last 5 has no parameters, so cells left over from the earlier
    // ones would show.
    writeThree(effect(5, "五a", NumberParam("p", "1", 4, 1) + NumberParam("q", "2", 4, 2)) + effect(1, "一a") +
                   effect(5, "五b", NumberParam("p", "1", 4, 3)) + effect(9, "九a"),
               effect(9, "九b", NumberParam("r", "3", 4, 4)) + effect(2, "二b"),
               effect(1, "一c", NumberParam("s", "4", 4, 5)) + effect(5, "五c"));
    // The same expectations run after a load and two reloads; the second reload would reveal rows
    // or cells that the first one left behind.
    const std::vector<std::pair<const char *, std::function<void()>>> loads = {
        {"the load", [&] { EXPECT_TRUE(form->LoadEffectPackages().empty()); }},
        {"the reload", [&] { form->SpBtnEffectRefreshClick(); }},
        {"the reload again", [&] { form->SpBtnEffectRefreshClick(); }},
    };
    for (const auto &[what, load] : loads) {
        SCOPED_TRACE(what);
        load();
        EXPECT_EQ(captions(form->LstVwSkillEffect), (std::vector<std::string>{"1", "2", "5", "9"}));
        const std::vector<std::vector<std::string>> cells = {
            {"一c", "", "s = 5"}, {"二b", ""}, {"五c", ""}, {"九b", "", "r = 4"}};
        for (int r = 0; r < form->LstVwSkillEffect.count(); ++r) {
            const forms::ListItem &row = form->LstVwSkillEffect.item(r);
            EXPECT_EQ(row.SubItems, cells[static_cast<std::size_t>(r)]) << row.Caption;
            // Looking the effect up by the row's caption ties the two together: the name displayed
            // must belong to the effect held in the table.
            EXPECT_EQ(form->EffectOfCaption(row.Caption)->SkillEffectName, row.SubItems[0]);
        }
    }

    // The generated packages repeat the same 300 even numbers, so the list must end with 300 rows
    // and not 900, each with the description from the last package.
    GeneratedData data;
    data.effects = 300;
    data.sameNumbers = true;
    data.install(dir);
    form->SpBtnEffectRefreshClick();
    ASSERT_EQ(form->LstVwSkillEffect.count(), 300);
    for (int k = 0; k < 300; ++k) {
        const forms::ListItem &row = form->LstVwSkillEffect.item(k);
        ASSERT_EQ(row.Caption, std::to_string(2 * k));
        EXPECT_EQ(row.SubItems[1], "说明2") << row.Caption;
        EXPECT_EQ(form->SkillEffectTable[static_cast<std::size_t>(2 * k)]->SkillEffectDescription, "说明2");
    }
}

// A reload gives each effect that comes back the values that waited for it,
// whatever the number of effects: the list keeps its order, each row shows
// the values taken, a value that does not fit its parameter leaves it its
// package's value and is told, and the values of effects that did not come
// back wait on.
TEST_F(EffectPage, AReloadGivesTheEffectsThatComeBackTheValuesThatWaitedForThem)
{
    GeneratedData data;
    data.effects = 300;
    data.install(dir);
    form->LoadEffectPackages();
    // These are the values waiting for the 300 generated effects, some of them deliberately out of
    // range.
    auto waiting = data.waitingForLoaded();
    // The generated numbers are the even ones from 0 to 598, so effects 1 and 601 cannot come back
    // and their values have to keep waiting.
    waiting[1] = {{"prop0", "5"}};
    waiting[601] = {{"prop0", "6"}};
    // The values are put in place after the first load and before the refresh, so it is the
    // refresh that hands them out.
    form->EffectValuesWaiting = waiting;

    form->SpBtnEffectRefreshClick();

    ASSERT_EQ(form->LstVwSkillEffect.count(), 300);
    std::string notFitting;
    int notFittingCount = 0;
    for (int k = 0; k < 300; ++k) {
        const int n = 2 * k;
        const forms::ListItem &row = form->LstVwSkillEffect.item(k);
        ASSERT_EQ(row.Caption, std::to_string(n));
        // Every seventh effect, starting at k = 3, waits with N = 30001 + k, above the maximum of
        // 30000. It keeps the package's 1 for N but still takes its other values.
        const bool fits = k % 7 != 3;  // the Number beyond its maximum
        // Two examples: n = 4 (k = 2) fits and shows N = 4, F = 1.5, S = v4, V = b and an empty M;
        // n = 6 (k = 3) does not fit and shows N = 1, F = 0.125, S = v6, V = a and M = a|b.
        const std::vector<std::string> cells = {"效果" + std::to_string(n),
                                                "说明",
                                                "N = " + (fits ? std::to_string(n) : std::string("1")),
                                                n % 4 == 0 ? "F = 1.5" : "F = 0.125",
                                                "S = v" + std::to_string(n % 1000),
                                                "V = " + std::string(1, static_cast<char>('a' + n % 3)),
                                                n % 4 == 0 ? "M = " : "M = a|b"};
        EXPECT_EQ(row.SubItems, cells) << n;
        EXPECT_EQ(form->SkillEffectTable[static_cast<std::size_t>(n)]->Params[0]->Value, fits ? n : 1) << n;
        // The message names only the first five misfits, here effects 6, 20, 34, 48 and 62, but
        // counts them all. The increment therefore has to come before the comparison, so that it
        // still runs once five have been named.
        if (!fits && ++notFittingCount <= 5)
            notFitting += (notFitting.empty() ? "" : "；") + std::string("特技效果") + std::to_string(n) +
                          "的参数N的值" + std::to_string(30001 + k) + "超出范围0～30000";
    }
    // Everything is told in a single message. Long lists stop after five entries with an ellipsis,
    // while the two effects that did not load are both named.
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "重新加载特技效果成功！\n有300个特技效果重新加载，取回了等待它们的参数值：特技效果0；特技效果2；"
                  "特技效果4；特技效果6；特技效果8……。\n有" +
                  std::to_string(notFittingCount) +
                  "个等待其特技效果的参数值不合其位置，没有载入，这些参数保持特技效果包的值：" + notFitting +
                  "……。\n有2个特技效果没有加载（其特技效果包这次没有载入），配置文件中它们的参数值等待其特技效果，"
                  "原样保留，再次保存配置时照原样写回：特技效果1；特技效果601。"});
    // k runs 3, 10, 17 and so on up to 297, which makes (297 - 3) / 7 + 1 = 43.
    EXPECT_EQ(notFittingCount, 43);
    EXPECT_EQ(form->EffectsWaiting(), (std::vector<int>{1, 601}));
    // An effect that came back no longer waits, even where one of its values did not fit; only the
    // two absent effects remain.
    EXPECT_EQ(form->EffectValuesWaiting.size(), 2u);
}

TEST_F(EffectPage, WriterWritesEveryRowInOrderWithProgressAndLog)
{
    // The enabling and disabling bytes differ, so the memory log shows which of the two the writer
    // used.
    std::string code = "<Code><Description>补丁</Description><Address>4A0000</Address>"
                       "<EnableCode>90 EB</EnableCode><DisableCode>74 05</DisableCode></Code>";
    // Effect 3 is stored before 1 and in an earlier package than 2, so writing in package order
    // would fail the log check below.
    writeThree(effect(3, "三", NumberParam("p", "500000", 1, 200), code) + effect(1, "一"), effect(2, "二"), "");
    form->LoadEffectPackages();
    // The log switch is off unless a test turns it on, and it has to be on before the writer runs.
    form->logOn = true;

    form->ApplySkillEffects();

    // Effects 1 and 2 have nothing to write. For effect 3 the code goes in before the parameter,
    // and 200 in one byte is C8.
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x4A0000, {0x90, 0xEB}}, {0x500000, {0xC8}}}));
    // The values match 80 + 10 * rows done / rows in whole numbers: 10 / 3 = 3, 20 / 3 = 6 and 30
    // / 3 = 10, giving 83, 86 and 90.
    EXPECT_EQ(form->progress, (std::vector<int>{83, 86, 90}));
    // The test does not rely on the log file's name; it takes whatever the log directory holds and
    // requires exactly one file.
    auto logs = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "log"), {});
    ASSERT_EQ(logs.size(), 1u);
    std::string text = readFile("log/" + logs[0].filename().string());
    // The log is GBK text with CRLF line ends, so it is converted before comparing.
    EXPECT_EQ(common::GbkToUtf8(text), "开始写入特技效果...\r\n写入特技效果[1-一]\r\n写入特技效果[2-二]\r\n"
                                       "写入特技效果[3-三]\r\n写入补丁[4A0000] - 90 EB (2字节)\r\n"
                                       "写入参数p[500000] - 200 (1字节)\r\n写入特技效果成功！\r\n");
}

// An effect's code goes in as its author wrote it, every byte of it; an
// effect package with a code the writer could not write whole does not load,
// and the other packages do.
TEST_F(EffectPage, ACodeGoesInAsWrittenOrItsPackageDoesNotLoad)
{
    // The first code mixes lower case, a tab, a line break and single digits; 1 and 2 stand for
    // the bytes 01 and 02. The second package has one good effect beside a bad one, and the third
    // has a good address followed by a bad one in the same list.
    writeThree(effect(1, "一", "", CodeEntry("4A0000", "90 eb\t0A\r\n1 2") + CodeEntry("4A0010", "1 2 3 4")),
               effect(2, "二", "", CodeEntry("4A0020", "C3")) + effect(3, "三", "", CodeEntry("4A0030", "90 EB 0x90")),
               effect(4, "四", "", CodeEntry("4A0040;8B 0700", "C3")));
    EXPECT_EQ(form->LoadEffectPackages(),
              (std::vector<std::string>{(dir / "effect-conf/AdditionalEffect.vcp").string(),
                                        (dir / "effect-conf/CustomizeEffect.vcp").string()}));
    const std::string failed = "读取特技效果配置文件" + (dir / "effect-conf").string() + "/";
    // Each message names the effect, the code and the exact piece refused, so the package's author
    // can find it.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{
                               failed + "AdditionalEffect.vcp失败！特技效果[3-三]的代码“补丁”的启用代码含有“0x90”，"
                                        "不是以空白、逗号或分号分开的成对十六进制数字。",
                               failed + "CustomizeEffect.vcp失败！特技效果[4-四]的代码“补丁”的地址“8B 0700”不是"
                                        "十六进制的32位地址。"}));
    // Effect 2 is sound by itself but is missing too, because a package is taken or refused as a
    // whole.
    EXPECT_EQ(captions(form->LstVwSkillEffect), (std::vector<std::string>{"1"}));

    form->ApplySkillEffects();
    // Nothing is written at 4A0020, 4A0030 or 4A0040: a refused package leaves no part of itself
    // for the writer.
    EXPECT_EQ(form->memory.log(),
              (std::vector<WriteRecord>{{0x4A0000, {0x90, 0xEB, 0x0A, 0x01, 0x02}}, {0x4A0010, {1, 2, 3, 4}}}));
}

// The writer's last word: a value that does not fit its place, left there by
// a path that missed it, is written nowhere, its box and its log say so, and
// the log names each value written as it went in (after the transform).
TEST_F(EffectPage, AValueThatDoesNotFitIsNotWrittenAndTheBoxSaysSo)
{
    std::string code = "<Code><Description>补丁</Description><Address>4A0000</Address>"
                       "<EnableCode>90 EB</EnableCode></Code>";
    // The three parameters take the three outcomes: p has two bytes and will overflow, k is
    // transformed and written, and v has a single option, so only the value 0 is valid for it.
    writeThree(effect(3, "三",
                      NumberParam("p", "500000", 2, 5) + NumberParam("k", "500010", 4, 10) +
                          "<Param><Name>v</Name><Address>500020</Address><Length>1</Length><Type>ValueList</Type>"
                          "<Value>0</Value><ValueList><Item name=\"a\">07</Item></ValueList></Param>",
                      code),
               "", "");
    form->LoadEffectPackages();
    form->logOn = true;
    auto &params = form->SkillEffectTable[3]->Params;
    // Setting the table directly goes past the checks made on loading and importing, which leaves
    // the writer as the last one to notice.
    params[0]->Value = 70000;
    params[1]->Calc = "k";
    params[1]->CalcK = 2;
    params[2]->Value = 9;

    form->ApplySkillEffects();

    // The refusals stop neither the code nor k. With Calc set to k and CalcK to 2, the stored 10
    // goes in as 20, lowest byte first; 500000 and 500020 stay untouched.
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x4A0000, {0x90, 0xEB}}, {0x500010, {20, 0, 0, 0}}}));
    // Both misfits are gathered into one box. The two-byte range runs from -32768 to 65535 because
    // it admits signed and unsigned values alike.
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"特技效果中有2个参数的值不合其位置，没有写入游戏：\n"
                                       "特技效果[3-三]的参数p的值70000超出长度2字节所能容纳的范围-32768～65535\n"
                                       "特技效果[3-三]的参数v的值9不是其选项的序号（共1项）"});
    auto logs = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "log"), {});
    ASSERT_EQ(logs.size(), 1u);
    // The log gives the transformed 20 and not the stored 10, notes each refusal in its place in
    // the order, and closes with the partial result instead of the success line.
    EXPECT_EQ(common::GbkToUtf8(readFile("log/" + logs[0].filename().string())),
              "开始写入特技效果...\r\n写入特技效果[3-三]\r\n写入补丁[4A0000] - 90 EB (2字节)\r\n"
              "未写入参数p[500000] - 参数p的值70000超出长度2字节所能容纳的范围-32768～65535\r\n"
              "写入参数k[500010] - 20 (4字节)\r\n"
              "未写入参数v[500020] - 参数v的值9不是其选项的序号（共1项）\r\n"
              "部分参数的值不合其位置，没有写入，其余修改已写入。\r\n");
}

// The log names a Float as it went in, not rounded to three decimals.
TEST_F(EffectPage, TheLogNamesAFloatAsWritten)
{
    auto floating = [](const std::string &name, const std::string &address, const std::string &value) {
        return "<Param><Name>" + name + "</Name><Address>" + address +
               "</Address><Length>4</Length><Type>Float</Type>"
               "<Value>" +
               value + "</Value></Param>";
    };
    // Rounded to three decimals, 0.0004 would read as zero and 1.2345 would lose its last digit,
    // so both values show whether the log rounds.
    writeThree(effect(3, "三", floating("f", "500000", "0.0004") + floating("g", "500010", "1.2345")), "", "");
    form->LoadEffectPackages();
    form->logOn = true;
    form->ApplySkillEffects();
    auto logs = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "log"), {});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(common::GbkToUtf8(readFile("log/" + logs[0].filename().string())),
              "开始写入特技效果...\r\n写入特技效果[3-三]\r\n写入参数f[500000] - 0.0004 (4字节)\r\n"
              "写入参数g[500010] - 1.2345 (4字节)\r\n写入特技效果成功！\r\n");
}

TEST_F(EffectPage, WriterProgressStepsWithManyRowsAndSkipsEmptyLists)
{
    // Nothing has been loaded, so there are no rows; the writer must return without any progress
    // step, and so without dividing by a row count of zero.
    form->ApplySkillEffects();
    EXPECT_TRUE(form->progress.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "log"));

    std::string items;
    for (int n = 0; n < 20; ++n)
        items += effect(n, "e");
    writeThree(items, "", "");
    form->LoadEffectPackages();
    form->ApplySkillEffects();
    ASSERT_EQ(form->progress.size(), 20u);
    // With 20 rows the first step adds 10 * 1 / 20 = 0 and the second 10 * 2 / 20 = 1, so progress
    // may repeat a value but still ends at 90.
    EXPECT_EQ(form->progress[0], 80);
    EXPECT_EQ(form->progress[1], 81);
    EXPECT_EQ(form->progress[19], 90);
    EXPECT_FALSE(std::filesystem::exists(dir / "log")) << "no log file with the log switch up";
}
