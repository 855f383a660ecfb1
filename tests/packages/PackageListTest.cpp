// The package list: listing, load priorities and the automatic application.
#include "common/PackageCipher.h"
#include "common/TextCodec.h"
#include "tests/packages/PagesFixture.h"

#include <algorithm>

using namespace testsupport;

namespace {

std::vector<std::pair<std::string, std::string>> rows(const forms::ListView &list)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto &row : list.items())
        out.emplace_back(row.Caption, row.SubItems.empty() ? "?" : row.SubItems[0]);
    return out;
}

using Rows = std::vector<std::pair<std::string, std::string>>;

// A package of one item, switched on, with a one-byte Number of 1 at `address`.
std::string package(const std::string &caption, const std::string &address)
{
    return CustomPackageXml("<CustomModifyItem><Caption>" + caption + "</Caption><Enabled>true</Enabled><Params>" +
                            NumberParam("p", address, 1, 1) + "</Params></CustomModifyItem>");
}

}  // namespace

class PackageList : public PagesFixture {
protected:
    void number(const std::string &name, const std::string &n)
    {
        int r = packages::TPackagePages::FindCaption(form->LstVwCMPackage, name);
        form->LstVwCMPackage.mutableItem(r).SubItems = {n};
    }
    void select(const std::string &name)
    {
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, name));
    }
};

TEST_F(PackageList, ListsOnlyVcpFilesAndRefreshKeepsNumbers)
{
    writeFile("customize/b.vcp", "");
    writeFile("customize/a.VCP", "");
    writeFile("customize/c.vcpx", "");
    writeFile("customize/a.vcpv", "");
    form->ListCustomPackages();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"a", ""}, {"b", ""}}));

    number("b", "3");
    form->SpBtnCMPRefreshClick();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"b", "1"}, {"a", ""}})) << "numbers close up to 1 ... N";

    std::filesystem::remove_all(dir / "customize");
    form->SpBtnCMPRefreshClick();
    EXPECT_TRUE(form->LstVwCMPackage.items().empty());
}

TEST_F(PackageList, CaptionsMatchWholeNames)
{
    writeFile("customize/abc.vcp", "");
    writeFile("customize/abcd.vcp", "");
    form->ListCustomPackages();
    number("abcd", "1");
    form->SpBtnCMPRefreshClick();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"abcd", "1"}, {"abc", ""}}));

    form->SetAutoOrder({{1, "abc"}});
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"abc", "1"}, {"abcd", ""}}));
}

// A package is the file it names: names that differ only in letter case,
// or in the case of their extension, are packages of their own. Each row
// opens, keeps its number through a refresh, writes and saves its values as
// its own file; a name of a settings file is a file's name, letter case
// included ("Y" is Y.VCP, there being no Y.vcp; "Z" is Z.vcp first).
TEST_F(PackageList, EachRowIsItsOwnFileLetterCaseIncluded)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"ABC.vcp", "200"}, {"Y.VCP", "300"}, {"Z.VCP", "400"}, {"Z.vcp", "500"}, {"abc.vcp", "100"}};
    for (const auto &[file, address] : files)
        writeFile("customize/" + file, package(file, address));
    form->ListCustomPackages();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"ABC", ""}, {"Y", ""}, {"Z", ""}, {"Z", ""}, {"abc", ""}}));
    for (int r = 0; r < 5; ++r) {
        form->LstVwCMPackage.select(r);
        form->LstVwCMPackageDblClick();
        EXPECT_EQ(form->EdCMPFile.text(), (dir / "customize" / files[static_cast<std::size_t>(r)].first).string());
        ASSERT_EQ(form->LstVwCMItems.count(), 1) << r;
        EXPECT_EQ(form->LstVwCMItems.item(0).Caption, files[static_cast<std::size_t>(r)].first);
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();

    form->SetAutoOrder({{1, "abc"}});
    form->SpBtnCMPRefreshClick();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"abc", "1"}, {"ABC", ""}, {"Y", ""}, {"Z", ""}, {"Z", ""}}));
    form->ApplyAutoPackages();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x100, {1}}}));

    form->SetAutoOrder({{1, "Z"}, {2, "Y"}, {3, "Z"}, {4, "ABC"}, {5, "y"}});
    EXPECT_EQ(form->AutoOrderToSave(),
              (std::vector<std::pair<int, std::string>>{{1, "Z"}, {2, "Y"}, {3, "Z"}, {4, "ABC"}, {5, "y"}}));
    form->memory.clearLog();
    form->ApplyAutoPackages();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x500, {1}}, {0x300, {1}}, {0x400, {1}}, {0x200, {1}}}));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // The values file of a package is its own file's name and "v".
    form->LstVwCMPackage.select(1);
    form->LstVwCMPackageDblClick();
    ASSERT_EQ(form->EdCMPFile.text(), (dir / "customize" / "Y.VCP").string());
    form->CustomItemTable[0]->Params[0]->Value = 7;
    ASSERT_TRUE(form->SavePackageValues());
    EXPECT_EQ(readFile("customize/Y.VCPv"), "Item0:T,7,\r\n");
    openPackage("abc");
    form->SetAutoOrder({{1, "Y"}, {2, "abc"}});
    form->memory.clearLog();
    form->ApplyAutoPackages();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x300, {7}}, {0x100, {1}}}))
        << "Y opened again from its file, with its values file";
}

// A package file whose name holds backslashes (a Linux file name may) is that
// one file of customize/, with its values file beside it: the page opens it,
// saves its values there, applies it, an automatic apply writes it and the
// boxes name it whole. The name read as a path would lead to another package
// outside the program's folder; nothing of that one is read or written.
TEST_F(PackageList, APackageNameWithBackslashesIsOneFileOfCustomize)
{
    const std::string name = "..\\..\\esc\\p";
    form->appPath = (dir / "app").string();
    writeFile("app/customize/" + name + ".vcp", package("inside", "100"));
    writeFile("app/customize/" + name + ".vcpv", "Item0:T,5,\r\n");
    writeFile("esc/p.vcp", package("outside", "300"));
    writeFile("esc/p.vcpv", "Item0:T,9,\r\n");
    writeFile("app/customize/other.vcp", package("o", "200"));
    form->ListCustomPackages();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{name, ""}, {"other", ""}}));

    openPackage(name);
    EXPECT_EQ(form->EdCMPFile.text(), (dir / "app" / "customize" / (name + ".vcp")).string());
    ASSERT_EQ(form->LstVwCMItems.count(), 1);
    EXPECT_EQ(form->LstVwCMItems.item(0).Caption, "inside");
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"p = 5"}) << "its own values file";

    form->CustomItemTable[0]->Params[0]->Value = 6;
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"保存成功"});
    EXPECT_EQ(readFile("app/customize/" + name + ".vcpv"), "Item0:T,6,\r\n");
    form->BtnCustomizeApplyClick();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x100, {6}}}));

    // Read from its file by the automatic apply (the page shows another
    // package), after another package, in the order a settings file gives.
    openPackage("other");
    form->SetAutoOrder({{1, "other"}, {2, name}});
    form->memory.clearLog();
    form->ApplyAutoPackages();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x200, {1}}, {0x100, {6}}}));

    // A values file that does not fit: the box names the package as listed.
    writeFile("app/customize/" + name + ".vcpv", "Item0:T,300,\r\n");
    ui.messages.clear();
    form->memory.clearLog();
    form->ApplyAutoPackages();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x200, {1}}}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("\n定制包“" + name + "”的值文件不合该定制包"), std::string::npos) << ui.messages[0];

    EXPECT_EQ(readFile("esc/p.vcpv"), "Item0:T,9,\r\n");
    std::vector<std::string> outside;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "esc"))
        outside.push_back(entry.path().filename().string());
    std::sort(outside.begin(), outside.end());
    EXPECT_EQ(outside, (std::vector<std::string>{"p.vcp", "p.vcpv"}));
}

TEST_F(PackageList, PriorityCommands)
{
    for (const char *n : {"p1", "p2", "p3", "q"})
        writeFile(std::string("customize/") + n + ".vcp", "");
    form->ListCustomPackages();
    number("p1", "1");
    number("p2", "2");
    number("p3", "3");

    select("q");
    form->SpBtnCMPAutoClick();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"p1", "1"}, {"p2", "2"}, {"p3", "3"}, {"q", "4"}}));

    select("p3");
    form->SpBtnCMPUpGradeClick();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"p1", "1"}, {"p3", "2"}, {"p2", "3"}, {"q", "4"}}));
    select("q");
    form->SpBtnCMPDownGradeClick();  // the highest number: nothing changes
    select("p1");
    form->SpBtnCMPUpGradeClick();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"p1", "1"}, {"p3", "2"}, {"p2", "3"}, {"q", "4"}}));

    select("p3");
    form->SpBtnCMPManualClick();
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"p1", "1"}, {"p2", "2"}, {"q", "3"}, {"p3", ""}}));

    // A gap left by a settings file: raise and lower find no neighbour.
    number("p2", "");
    number("q", "3");
    select("q");
    form->SpBtnCMPUpGradeClick();
    auto numberOf = [&](const std::string &name) {
        return form->LstVwCMPackage.item(packages::TPackagePages::FindCaption(form->LstVwCMPackage, name)).SubItems[0];
    };
    EXPECT_EQ(numberOf("q"), "3");
    select("p3");
    form->SpBtnCMPAutoClick();
    EXPECT_EQ(numberOf("p3"), "4");
}

TEST_F(PackageList, AutoOrderRenumbersGapsAndDuplicates)
{
    for (const char *n : {"a", "b", "c"})
        writeFile(std::string("customize/") + n + ".vcp", "");
    form->ListCustomPackages();
    form->SetAutoOrder({{7, "c"}, {2, "a"}, {7, "missing"}, {5, "b"}});
    EXPECT_EQ(rows(form->LstVwCMPackage), (Rows{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(form->AutoOrder(), (std::vector<std::pair<int, std::string>>{{1, "a"}, {2, "b"}, {3, "c"}}));
    form->SetAutoOrder({});
    EXPECT_TRUE(form->AutoOrder().empty());
}

TEST_F(PackageList, AutomaticApplicationFollowsThePriorities)
{
    writeFile("customize/first.vcp", package("f", "100"));
    writeFile("customize/second.vcp", package("s", "200"));
    writeFile("customize/manual.vcp", package("m", "300"));
    writeFile("customize/second.vcpv", "Item0:T,5,\r\n");
    form->ListCustomPackages();

    form->ApplyAutoPackages();
    EXPECT_TRUE(form->memory.log().empty());
    EXPECT_EQ(form->progress, (std::vector<int>{100})) << "c = 1: one step";

    number("second", "1");
    number("first", "2");
    form->LstVwCMPackage.sort();
    select("manual");
    const std::vector<forms::ListItem> packages = form->LstVwCMPackage.items();
    form->progress.clear();
    form->ApplyAutoPackages();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x200, {5}}, {0x100, {1}}}));
    EXPECT_EQ(form->progress, (std::vector<int>{93, 96, 100}));
    EXPECT_EQ(form->EdCMPFile.text(), "") << "the page opens none of them";
    EXPECT_EQ(form->LstVwCMPackage.items(), packages) << "the selection stays";

    // The open package is written as it stands on the page, the others from
    // their files.
    openPackage("first");
    form->CustomItemTable[0]->Params[0]->Value = 9;
    for (int apply = 0; apply < 2; ++apply) {
        form->memory.clearLog();
        form->ApplyAutoPackages();
        EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x200, {5}}, {0x100, {9}}}));
        EXPECT_EQ(form->LstVwCMItems.item(0).Caption, "f");
    }
}

// An automatic package whose values file does not fit it writes nothing of
// itself, says so in a box and its log, and the other packages go on; the
// page is left as it was, and the next apply does the same.
TEST_F(PackageList, AnAutomaticPackageWhoseValuesFileDoesNotFitIsNotWritten)
{
    writeFile("customize/first.vcp", package("f", "100"));
    writeFile("customize/second.vcp", package("s", "200"));
    writeFile("customize/first.vcpv", "Item0:T,7,\r\n");
    writeFile("customize/second.vcpv", "Item0:T,300,\r\n");
    form->ListCustomPackages();
    number("first", "1");
    number("second", "2");
    form->logOn = true;

    const std::string told = "值文件 " + (dir / "customize" / "second.vcpv").string() +
                             " 第1行：参数p的值300超出长度1字节所能容纳的范围-128～255。";
    for (int apply = 0; apply < 2; ++apply) {
        SCOPED_TRACE(apply);
        ui.messages.clear();
        form->memory.clearLog();
        std::filesystem::remove_all(dir / "log");
        form->ApplyAutoPackages();
        EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x100, {7}}}));
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{told + "\n定制包“second”的值文件不合该定制包，该定制包这次没有写入游戏，"
                                                  "其余定制包照常应用。"});
        EXPECT_EQ(form->EdCMPFile.text(), "");
        EXPECT_EQ(form->LstVwCMItems.count(), 0);
        std::vector<std::string> logs;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "log"))
            logs.push_back(common::GbkToUtf8(readFile("log/" + entry.path().filename().string())));
        std::sort(logs.begin(), logs.end());
        EXPECT_EQ(logs, (std::vector<std::string>{
                            "加载自定义包: " + (dir / "customize" / "first.vcp").string() +
                                "\r\n开始写入自定义修改...\r\n写入修改项[f]\r\n写入参数p[100] - 7 (1字节)\r\n"
                                "写入自定义修改成功！\r\n",
                            "加载自定义包: " + (dir / "customize" / "second.vcp").string() + "\r\n" + told +
                                "\r\n定制包“second”的值文件不合该定制包，该定制包这次没有写入。\r\n",
                        }));
    }
}

// Automatic packages that cannot be opened (a file gone since the list was
// made, one that is no XML, one enciphered but cut short) are left out in
// the words of one whose content is refused, and all of them are told in
// one box; the packages around them go in.
TEST_F(PackageList, PackagesThatCannotBeOpenedAreLeftOutInOneBox)
{
    writeFile("customize/a.vcp", package("a", "100"));
    writeFile("customize/b.vcp", package("b", "200"));
    writeFile("customize/c.vcp", "<not xml");
    writeFile("customize/d.vcp", std::string(common::kPackageHeader) + "\x01\x02");
    writeFile("customize/e.vcp",
              CustomPackageXml("<CustomModifyItem><Caption>e</Caption><Enabled>true</Enabled><Params>" +
                               NumberParam("N", "500", 1, 1, "<Max>0</Max>") + "</Params></CustomModifyItem>"));
    writeFile("customize/f.vcp", package("f", "600"));
    form->ListCustomPackages();
    std::filesystem::remove(dir / "customize" / "b.vcp");
    form->SetAutoOrder({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}});

    form->ApplyAutoPackages();
    EXPECT_EQ(form->memory.log(), (std::vector<WriteRecord>{{0x100, {1}}, {0x600, {1}}}));
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    const auto file = [&](const std::string &name) { return (dir / "customize" / (name + ".vcp")).string(); };
    const auto named = [&](const std::string &name) {
        return "\n定制包“" + name + "”（" + file(name) + "）无法打开。";
    };
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "有4个定制包这次没有写入游戏，其余定制包照常应用：\n读取自定义配置文件失败！无法打开文件 " +
                  file("b") + "：找不到文件。" + named("b") + "\n读取自定义配置文件失败！" + file("c") +
                  ": Error parsing element attribute。" + named("c") + "\n读取自定义配置文件失败！无法解密文件 " +
                  file("d") + "。" + named("d") + "\n读取自定义配置文件失败！修改项[e]的参数N的值1大于上限0（包中<Value>给出的值）。" + named("e")});
}

TEST_F(PackageList, ManyPackagesStillMoveTheBar)
{
    for (int i = 0; i < 12; ++i) {
        std::string name = "p" + std::string(1, static_cast<char>('a' + i));
        writeFile("customize/" + name + ".vcp", CustomPackageXml(""));
    }
    form->ListCustomPackages();
    for (int i = 0; i < 12; ++i)
        form->LstVwCMPackage.mutableItem(i).SubItems = {std::to_string(i + 1)};
    form->ApplyAutoPackages();
    ASSERT_EQ(form->progress.size(), 12u);
    EXPECT_EQ(form->progress.front(), 90);
    EXPECT_EQ(form->progress[5], 95);
    EXPECT_EQ(form->progress.back(), 100);
}

// Two automatic packages whose names differ only in letter case keep their
// order through a settings save and load.
TEST_F(PackageList, NamesDifferingInLetterCaseKeepTheirOrder)
{
    writeFile("customize/abc.vcp", package("abc", "100"));
    writeFile("customize/ABC.vcp", package("ABC", "200"));
    form->ListCustomPackages();
    for (const std::vector<std::pair<int, std::string>> &order :
         {std::vector<std::pair<int, std::string>>{{1, "abc"}, {2, "ABC"}},
          std::vector<std::pair<int, std::string>>{{1, "ABC"}, {2, "abc"}}}) {
        form->SetAutoOrder(order);
        const std::vector<std::pair<int, std::string>> saved = form->AutoOrderToSave();
        EXPECT_EQ(saved, order);
        form->SetAutoOrder({});
        form->SetAutoOrder(saved);
        EXPECT_EQ(form->AutoOrder(), order);
        form->SpBtnCMPRefreshClick();
        EXPECT_EQ(form->AutoOrder(), order);
    }
}
