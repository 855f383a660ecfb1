// The packages within the whole program: start-up lists them, the apply
// command ends with the skill effects and the automatic packages, and both
// reach the stand-in game.
#include "app/WriteFailure.h"
#include "common/Commonfunction.h"
#include "packages/SkillTable.h"
#include "rules/army/StatusForm.h"
#include "tests/app/AppFixture.h"
#include "tests/packages/CodeCases.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"
#include "tests/support/TestLocale.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

using testsupport::AppFixture;
using testsupport::BadCode;
using testsupport::BadCodes;
using testsupport::CodeEntry;
using testsupport::WriteRecord;

namespace {

const std::string EffectXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>E</PackageName><SkillEffectItems>"
    "<SkillEffectItem><SkillEffectIndex>3</SkillEffectIndex><SkillEffectName>三</SkillEffectName><Codes><Code>"
    "<Description>补丁</Description><Address>8B0000</Address><EnableCode>90 EB</EnableCode></Code></Codes><Params>"
    "<Param><Name>p</Name><Address>8B0010</Address><Length>2</Length><Type>Number</Type><Value>300</Value></Param>"
    "</Params></SkillEffectItem></SkillEffectItems></SkillEffectPackage>";

std::string customXml(const std::string &address, int value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem><Caption>c</Caption>"
           "<Enabled>true</Enabled><Params><Param><Name>q</Name><Address>" +
           address + "</Address><Length>4</Length><Type>Float</Type><Value>" + std::to_string(value) +
           "</Value></Param></Params></CustomModifyItem></CustomModifyItems></P>";
}

bool inLog(const std::vector<WriteRecord> &log, const WriteRecord &record)
{
    return std::find(log.begin(), log.end(), record) != log.end();
}

std::size_t indexIn(const std::vector<WriteRecord> &log, platform::GameAddress address)
{
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].address == address)
            return i;
    return log.size();
}

}  // namespace

class PackageApply : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        installUiData();
        installEffectPackages();
        writeFile("effect-conf/AdditionalEffect.vcp", EffectXml);
        writeFile("customize/late.vcp", customXml("8B0100", 2));
        writeFile("customize/early.vcp", customXml("8B0100", 1));
        writeFile("customize/manual.vcp", customXml("8B0200", 5));
    }
    void start()
    {
        form->FormShow();
        form->Processes = &processes;
        memory = &processes.addProcess(20, "MORAVPK.EXE");
        memory->poke32(0x0720195C, 1);
    }
    // The apply's box for an automatic package that cannot be opened: why,
    // then the package named with its file.
    std::string refusedBox(const std::string &why, const std::string &name) const
    {
        return why + "\n定制包“" + name + "”（" + (dir / "customize" / (name + ".vcp")).string() +
               "）无法打开，该定制包这次没有写入游戏，其余定制包照常应用。";
    }
    // Saves the settings through the tool bar into `name`: the file from its
    // SkillEffect element up to `end`.
    std::string saveSettings(const std::string &name, const std::string &end)
    {
        ui.fileAnswers.push_back((dir / name).string());
        form->SpBtnSave.click();
        const std::string text = readFile(name);
        const std::size_t from = text.find("  <SkillEffect>"), to = text.find(end);
        return from < to && to != std::string::npos ? text.substr(from, to - from) : text;
    }
    // The log of the package of the file `file` (its first line names the
    // file) among the logs saved; empty when none is.
    std::vector<std::string> packageLog(const std::string &file) const
    {
        for (const auto &entry : std::filesystem::directory_iterator(dir / "log"))
            if (std::vector<std::string> lines = logLines(entry.path().filename().string());
                !lines.empty() && lines[0] == "加载自定义包: " + file)
                return lines;
        return {};
    }
    // Starts with the package "open" automatic and the log switch down;
    // the package's file.
    std::string startWithOpenPackage()
    {
        writeFile("customize/open.vcp", customXml("8B0600", 0));
        start();
        form->SpBtnLog.setDown(true);
        form->SetAutoOrder({{1, "open"}});
        return (dir / "customize" / "open.vcp").string();
    }
    // The writes into the area 8B0600 ... 8B06FF, by address.
    std::vector<WriteRecord> packageAreaWrites() const
    {
        std::vector<WriteRecord> out;
        for (const WriteRecord &w : memory->log())
            if (w.address >= 0x8B0600 && w.address < 0x8B0700)
                out.push_back(w);
        std::ranges::sort(out, {}, &WriteRecord::address);
        return out;
    }
    void floatsComeBackAndGoInWhole();
    testsupport::FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
};

TEST_F(PackageApply, TheApplyEndsWithTheEffectsAndThePackagesInPriorityOrder)
{
    start();
    ASSERT_EQ(form->LstVwSkillEffect.count(), 1);
    ASSERT_EQ(form->LstVwCMPackage.count(), 3);
    form->SetAutoOrder({{1, "early"}, {2, "late"}});
    std::vector<int> positions;
    ui.onProcessMessages = [&] { positions.push_back(form->ProgBar.position()); };

    form->BtnApplyClick();

    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    const auto &log = memory->log();
    EXPECT_TRUE(inLog(log, {0x8B0000, {0x90, 0xEB}}));
    EXPECT_TRUE(inLog(log, {0x8B0010, {0x2C, 0x01}}));
    std::size_t effect = indexIn(log, 0x8B0010);
    std::size_t first = indexIn(log, 0x8B0100);
    ASSERT_LT(effect, first) << "the effects come before the packages";
    // The packages in priority order: the one numbered 2 writes the place
    // last, and the place goes in once with its bytes.
    std::vector<std::vector<std::uint8_t>> gathered;
    for (const game::PlannedTransfer &t : form->Game().gathered())
        if (t.address == 0x8B0100)
            gathered.push_back(t.bytes);
    EXPECT_EQ(gathered, (std::vector<std::vector<std::uint8_t>>{{0x00, 0x00, 0x80, 0x3F}, {0x00, 0x00, 0x00, 0x40}}));
    EXPECT_EQ(log[first].bytes, (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x40})) << "the package numbered 2";
    EXPECT_EQ(std::ranges::count(log, 0x8B0100u, &WriteRecord::address), 1);
    EXPECT_EQ(indexIn(log, 0x8B0200), log.size()) << "a package without a number is not applied";
    // 80, the effect's step to 90, 90, the three packages' steps, 100.
    auto from80 = std::find(positions.begin(), positions.end(), 80);
    ASSERT_NE(from80, positions.end());
    EXPECT_EQ(std::vector<int>(from80, positions.end()), (std::vector<int>{80, 90, 90, 93, 96, 100, 100, 100}));
    EXPECT_FALSE(form->ProgBar.visible());
}

// An address the writers could not read fails its package when it loads:
// the effect package at the start, the automatic package at the apply, each
// named with its item and the address; the apply writes the rest.
TEST_F(PackageApply, ABadAddressFailsItsPackageAndTheApplyGoesOn)
{
    writeFile("effect-conf/AdditionalEffect.vcp", EffectXml.substr(0, EffectXml.find("8B0000")) + "8B00G0" +
                                                      EffectXml.substr(EffectXml.find("8B0000") + 6));
    writeFile("customize/early.vcp", customXml("8B0100;8B01G0", 1));
    start();
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               "读取特技效果配置文件" + (dir / "effect-conf" / "AdditionalEffect.vcp").string() +
                               "失败！特技效果[3-三]的代码“补丁”的地址“8B00G0”不是十六进制的32位地址。"});
    ui.messages.clear();
    form->SetAutoOrder({{1, "early"}, {2, "late"}});
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{refusedBox(
                  "读取自定义配置文件失败！修改项[c]的参数q的地址“8B01G0”不是十六进制的32位地址。", "early")});
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    const auto &log = memory->log();
    EXPECT_EQ(indexIn(log, 0x8B0000), log.size());
    EXPECT_EQ(indexIn(log, 0x8B0010), log.size());
    EXPECT_TRUE(inLog(log, {0x8B0100, {0x00, 0x00, 0x00, 0x40}})) << "the package numbered 2, whole";
    EXPECT_EQ(std::ranges::count(log, 0x8B0100u, &WriteRecord::address), 1) << "nothing of the package numbered 1";
    EXPECT_FALSE(form->ProgBar.visible());
}

// Codes go into the stand-in game as their authors wrote them, every byte
// of them; a package with a code or an address the writers could not write
// whole goes in not at all, named in the box, and the apply writes the rest.
TEST_F(PackageApply, CodesGoInWholeOrTheirPackageNotAtAllOnTheStandInGame)
{
    auto item = [](const std::string &caption, bool enabled, const std::string &codes) {
        return "<CustomModifyItem><Caption>" + caption + "</Caption><Enabled>" + (enabled ? "true" : "false") +
               "</Enabled><Codes>" + codes + "</Codes></CustomModifyItem>";
    };
    auto package = [](const std::string &items) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems>" + items + "</CustomModifyItems></P>";
    };
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>3"
              "</SkillEffectIndex><SkillEffectName>三</SkillEffectName><Codes>" +
                  CodeEntry("8B0000", "90 eb\t0A\r\n1 2") + "</Codes></SkillEffectItem></SkillEffectItems></E>");
    writeFile("customize/early.vcp",
              package(item("a", true,
                           CodeEntry("8B0100", "1 2 3 4") + CodeEntry("8B0110;8B0120", "c3\n90\t90\r\n") +
                               CodeEntry("8B0140", "8b,4c;\u30000A\u00A0\uFF0C0B\uFF1B")) +
                      item("b", false, CodeEntry("8B0130", "90", "74 05"))));
    form->FormShow();
    form->SetAutoOrder({{1, "early"}, {2, "late"}});
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    auto memory = game.openMemory();

    for (const BadCode &c : BadCodes("8B0210")) {
        SCOPED_TRACE(c.code);
        writeFile("customize/late.vcp",
                  package(item("前", true, CodeEntry("8B0200", "90 EB")) + item("坏", c.enabled, c.code)));
        const std::vector<std::uint8_t> marker(0x300, 0xCC);
        ASSERT_TRUE(memory->write(0x8B0000, marker.data(), marker.size()));
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{refusedBox("读取自定义配置文件失败！修改项[坏]的" + c.message, "late")});
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        EXPECT_EQ(game.read(0x8B0000, 6), (std::vector<std::uint8_t>{0x90, 0xEB, 0x0A, 0x01, 0x02, 0xCC}));
        EXPECT_EQ(game.read(0x8B0100, 5), (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04, 0xCC}));
        EXPECT_EQ(game.read(0x8B0110, 4), (std::vector<std::uint8_t>{0xC3, 0x90, 0x90, 0xCC}));
        EXPECT_EQ(game.read(0x8B0120, 4), (std::vector<std::uint8_t>{0xC3, 0x90, 0x90, 0xCC}));
        EXPECT_EQ(game.read(0x8B0130, 3), (std::vector<std::uint8_t>{0x74, 0x05, 0xCC}));
        EXPECT_EQ(game.read(0x8B0140, 5), (std::vector<std::uint8_t>{0x8B, 0x4C, 0x0A, 0x0B, 0xCC}));
        EXPECT_EQ(game.read(0x8B0200, 0x100), std::vector<std::uint8_t>(0x100, 0xCC))
            << "nothing of the package that failed";
    }
    form->Processes = nullptr;
}

// A list option's bytes are read as a code's: the separators authors type
// (white space of any kind, commas, semicolons) part its bytes, and an
// option that is not whole bytes fails its package at load, named with its
// item, parameter and option. A Number goes into every byte of its place,
// sign-extended. Both writers, on the stand-in game.
TEST_F(PackageApply, ListOptionsAndNumbersGoInAsWrittenOnTheStandInGame)
{
    auto param = [](const std::string &name, const std::string &address, int length, const std::string &type,
                    const std::string &body) {
        return "<Param><Name>" + name + "</Name><Address>" + address + "</Address><Length>" + std::to_string(length) +
               "</Length><Type>" + type + "</Type>" + body + "</Param>";
    };
    auto list = [&](const std::string &address, const std::string &option) {
        return param("V", address, 4, "ValueList",
                     "<Value>1</Value><ValueList><Item name=\"a\">00</Item><Item name=\"b\">" + option +
                         "</Item></ValueList>");
    };
    auto number = [&](const std::string &address, int length, int value) {
        return param("N", address, length, "Number", "<Value>" + std::to_string(value) + "</Value>");
    };
    auto package = [](const std::string &caption, const std::string &params) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem><Caption>" + caption +
               "</Caption><Enabled>true</Enabled><Params>" + params +
               "</Params></CustomModifyItem></CustomModifyItems></P>";
    };
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>3"
              "</SkillEffectIndex><SkillEffectName>三</SkillEffectName><Params>" +
                  number("8B0000", 8, -1) + list("8B0010", "8b\u3000\u00A04c") +
                  "</Params></SkillEffectItem></SkillEffectItems></E>");
    writeFile("customize/early.vcp",
              package("a", list("8B0100", "8b,4c") + list("8B0110", "1\t2") + list("8B0120", "90\u3000EB;") +
                               list("8B0130", "0A\r\n0B\uFF0C0C") + number("8B0200", 1, -1) + number("8B0210", 2, -1) +
                               number("8B0220", 4, -1) + number("8B0230", 8, -1) + number("8B0240", 8, -2) +
                               number("8B0250", 8, 70000)));
    form->FormShow();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    form->SetAutoOrder({{1, "early"}, {2, "late"}});
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    auto memory = game.openMemory();

    const std::string rule = "，不是以空白、逗号或分号分开的成对十六进制数字。";
    const std::pair<std::string, std::string> bad[] = {
        {"\uFF26\uFF26", "\uFF26\uFF26"},  // full-width FF
        {"1G", "1G"},
        {"0x01", "0x01"},
        {"01 0203 040", "040"},
        {"\uFF19\uFF10", "\uFF19\uFF10"},  // full-width 90
    };
    using Bytes = std::vector<std::uint8_t>;
    for (const auto &[option, named] : bad) {
        SCOPED_TRACE(option);
        writeFile("customize/late.vcp", package("坏", number("8B0300", 4, 7) + list("8B0310", option)));
        const Bytes marker(0x400, 0xCC);
        ASSERT_TRUE(memory->write(0x8B0000, marker.data(), marker.size()));
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{refusedBox(
                      "读取自定义配置文件失败！修改项[坏]的参数V的选项“b”含有“" + named + "”" + rule, "late")});
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        EXPECT_EQ(game.read(0x8B0000, 9), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCC}));
        EXPECT_EQ(game.read(0x8B0010, 5), (Bytes{0x8B, 0x4C, 0, 0, 0xCC}));
        EXPECT_EQ(game.read(0x8B0100, 5), (Bytes{0x8B, 0x4C, 0, 0, 0xCC}));
        EXPECT_EQ(game.read(0x8B0110, 5), (Bytes{0x01, 0x02, 0, 0, 0xCC}));
        EXPECT_EQ(game.read(0x8B0120, 5), (Bytes{0x90, 0xEB, 0, 0, 0xCC}));
        EXPECT_EQ(game.read(0x8B0130, 5), (Bytes{0x0A, 0x0B, 0x0C, 0, 0xCC}));
        EXPECT_EQ(game.read(0x8B0200, 2), (Bytes{0xFF, 0xCC}));
        EXPECT_EQ(game.read(0x8B0210, 3), (Bytes{0xFF, 0xFF, 0xCC}));
        EXPECT_EQ(game.read(0x8B0220, 5), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xCC}));
        EXPECT_EQ(game.read(0x8B0230, 9), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCC}));
        EXPECT_EQ(game.read(0x8B0240, 9), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCC}));
        EXPECT_EQ(game.read(0x8B0250, 9), (Bytes{0x70, 0x11, 0x01, 0, 0, 0, 0, 0, 0xCC}));
        EXPECT_EQ(game.read(0x8B0300, 0x100), Bytes(0x100, 0xCC)) << "nothing of the package that failed";
    }
    form->Processes = nullptr;
}

// A log that cannot be saved is told with the folder and the cause, once
// the writing it records has ended (the apply's, or the custom package
// command's), and the writes go in all the same.
TEST_F(PackageApply, ALogThatCannotBeSavedSaysWhyOnceTheWritingEnded)
{
    start();
    form->SpBtnLog.setDown(true);
    form->SetAutoOrder({{1, "early"}});
    writeFile("log", "a file where the folder goes");
    // The log's name, when a message tells that log as not saved, with the
    // folder and the cause (the system's words for a file in its place).
    const std::string head = "无法写入应用日志（", tail = "）。日志没有保存，对游戏的写入不受影响。";
    const std::string cause = "）：" + (dir / "log").string() + "：无法创建文件夹（";
    auto told = [&](const std::string &message) -> std::string {
        const std::size_t at = message.find(cause);
        if (!message.starts_with(head) || at == std::string::npos || !message.ends_with(tail) ||
            at + cause.size() + tail.size() >= message.size())
            return message;
        return message.substr(head.size(), at - head.size());
    };
    // At each message, whether the package's write had gone in.
    std::vector<bool> written;
    ui.duringMessage = [&](const std::string &) {
        written.push_back(inLog(memory->log(), {0x8B0100, {0, 0, 0x80, 0x3F}}));
    };

    form->BtnApplyClick();
    std::vector<std::string> logs;
    std::ranges::transform(ui.messages, std::back_inserter(logs), told);
    EXPECT_EQ(logs, (std::vector<std::string>{"ApplySkillEffect", "ApplyCMP"}));
    EXPECT_EQ(written, std::vector<bool>(2, true));
    EXPECT_TRUE(inLog(memory->log(), {0x8B0010, {0x2C, 0x01}}));

    ui.messages.clear();
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "manual"));
    form->LstVwCMPackageDblClick();
    memory->clearLog();
    ui.duringMessage = [&](const std::string &) {
        written.push_back(inLog(memory->log(), {0x8B0200, {0, 0, 0xA0, 0x40}}));
    };
    written.clear();
    form->BtnCustomizeApplyClick();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(told(ui.messages[0]), "ApplyCMP");
    EXPECT_EQ(ui.messages[1], "应用成功！");
    EXPECT_EQ(written, std::vector<bool>(2, true));
    EXPECT_EQ(readFile("log"), "a file where the folder goes");
}

// Every command that writes into the game and keeps a log (the apply's
// ApplyRules, the skill effects' and the custom packages' logs, within the
// apply and from the custom package page), its writing ended by a failed
// write, a failed read a write rests on, or its game gone: every log that
// holds the failure holds no success line from it on and ends with the
// message the box shows; the box names the failure as what it was, and
// where.
TEST_F(PackageApply, NoLogTellsAFailureAsSuccess)
{
    start();
    form->SpBtnLog.setDown(true);
    form->SetAutoOrder({{1, "early"}, {2, "late"}});
    long pid = 20;
    // The game leaves: its process ends (its memory takes no write and no read).
    auto leave = [&] { processes.removeProcess(pid); };
    auto apply = [&] { form->BtnApplyClick(); };
    auto customPackage = [&] {
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "manual"));
        form->LstVwCMPackageDblClick();
        form->BtnCustomizeApplyClick();
    };
    struct Case {
        const char *what;
        std::function<void()> run;      // sets the failure up and runs the command
        std::vector<std::string> logs;  // the logs that hold the failure (by name, sorted)
        std::string message;            // the start of the box's text
    };
    const std::string ended = "。应用修改已就此中止，其后的修改都没有写入！";
    const Case cases[] = {
        {"a base patch",
         [&] {
             memory->unwritable = {0x008E8020};
             apply();
         },
         // The packages were gathered; none of their writes went in.
         {"ApplyCMP", "ApplyCMP", "ApplyRules", "ApplySkillEffect"},
         "写入MORAVPK内存失败：基础补丁的0x008E8020（4 字节）" + ended},
        {"a driver constant",
         [&] {
             memory->unwritable = {0x008A8028};
             apply();
         },
         {"ApplyCMP", "ApplyCMP", "ApplyRules", "ApplySkillEffect"},
         "写入MORAVPK内存失败：公用常量与地图格子例程的0x008A8028（4 字节）" + ended},
        {"the read the movement costs rest on",
         [&] {
             memory->unreadable = {{0x0727E9AC, 1}};
             apply();
         },
         {"ApplyRules"},
         "读取MORAVPK内存失败：“战斗”页规则“水军可自由下水上岸，并在研究难所行军后可进入川地形”、“小船不可进入海地形”、"
         "“大船不可进入川地形”的0x0727E9AC"},
        {"a skill effect",
         [&] {
             memory->unwritable = {0x8B0010};
             apply();
         },
         {"ApplyCMP", "ApplyCMP", "ApplyRules", "ApplySkillEffect"},
         "写入MORAVPK内存失败：“特技效果”页的0x008B0010（2 字节）" + ended},
        {"an automatic package (the one after it writes nothing), named by its name",
         [&] {
             memory->unwritable = {0x8B0100};
             apply();
         },
         {"ApplyCMP", "ApplyCMP", "ApplyRules"},
         // Both packages write that place: both are named.
         "写入MORAVPK内存失败：定制包“early”，定制包“late”的0x008B0100（4 字节）" + ended},
        {"the game leaving before the skill effects",
         [&] {
             form->ApplyOrder = app::TMainForm::DefaultApplySteps();
             auto effects = std::ranges::find_if(
                 form->ApplyOrder, [](const auto &step) { return std::string_view(step.name) == "ApplySkillEffects"; });
             // A step that writes, so that the next write is the first to find the game gone.
             form->ApplyOrder.insert(effects, {"test",
                                               [&](app::TMainForm &f) {
                                                   f.Game().write(0x8B0300, std::vector<std::uint8_t>{1});
                                                   leave();
                                               },
                                               -1});
             apply();
             form->ApplyOrder = app::TMainForm::DefaultApplySteps();
         },
         // The apply stops before them: no log of theirs.
         {"ApplyRules"},
         app::GameLeftMessage(app::ApplyCommandName)},
        {"the custom package command",
         [&] {
             memory->unwritable = {0x8B0200};
             customPackage();
         },
         {"ApplyCMP"},
         "写入MORAVPK内存失败：0x008B0200（4 字节）。应用自定义修改已就此中止，其后的修改都没有写入！"},
        // Gone before it began (the window had not looked since): it writes
        // nothing, keeps no log, and says that nothing ended during it.
        {"the game leaving before the custom package command",
         [&] {
             leave();
             customPackage();
         },
         {},
         "MORAVPK已退出或已更换，这次没有写入任何修改！请在游戏运行后重新应用自定义修改。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game in place of the last one, attached, and no logs yet.
        leave();
        memory = &processes.addProcess(++pid, "MORAVPK.EXE");
        memory->poke32(0x0720195C, 1);
        form->BtnAttachedClick();
        ASSERT_TRUE(form->BtnApply.enabled());
        std::filesystem::remove_all(dir / "log");
        ui.messages.clear();
        c.run();
        ASSERT_EQ(ui.messages.size(), 1u);
        const std::string &message = ui.messages[0];
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        std::vector<std::string> holding;
        std::error_code none;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "log", none)) {
            const std::string name = entry.path().filename().string();
            const std::vector<std::string> lines = logLines(name);
            const auto failure = std::ranges::find_if(lines, [&](const std::string &line) {
                return line == message || line.ends_with(" - 写入失败！") ||
                       line.find(" - 未写入（") != std::string::npos;
            });
            if (failure == lines.end())
                continue;
            holding.push_back(name.substr(0, name.find_first_of("0123456789")));
            EXPECT_TRUE(std::none_of(failure, lines.end(),
                                     [](const std::string &line) { return line.find("成功") != std::string::npos; }))
                << name << ": a success line after the failure";
            EXPECT_EQ(lines.back(), message) << name << " ends with the failure";
        }
        std::ranges::sort(holding);
        EXPECT_EQ(holding, c.logs);
    }
}

// An apply cut short before its places (a close, an error after the
// automatic packages) writes nothing: the logs of the packages it gathered say of each
// of their writes that nothing went in, claim no failed write and no
// success, and end with what cut the apply short.
TEST_F(PackageApply, TheLogsOfAnApplyCutShortEndWithWhatCutItShort)
{
    start();
    form->SpBtnLog.setDown(true);
    const struct {
        const char *what;
        std::string late;               // the package "late"'s file
        bool close;                     // a close, confirmed in the packages' step
        std::vector<std::string> logs;  // the packages' logs, by name
        std::string ending;             // their last line
    } cases[] = {
        {"a close",
         customXml("8B0100", 2),
         true,
         {"ApplyCMP", "ApplyCMP", "ApplySkillEffect"},
         "应用修改已停止，这次没有写入任何修改。"},
        {"an error after the automatic packages",
         customXml("8B0100", 2),
         false,
         {"ApplyCMP", "ApplyCMP", "ApplySkillEffect"},
         "步骤出错 这次没有写入任何修改。"},
    };
    bool failStep = false;
    insertAfter("ApplyAutoPackages", [&](app::TMainForm &) {
        if (failStep)
            throw std::runtime_error("步骤出错");
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        failStep = !c.close;
        writeFile("customize/late.vcp", c.late);
        form->SpBtnCMPRefreshClick();
        form->SetAutoOrder({{1, "early"}, {2, "late"}});
        std::filesystem::remove_all(dir / "log");
        ui.onProcessMessages = [&] {
            if (c.close && form->ProgBar.position() > 90)
                form->FormCloseQuery();
        };
        ui.confirmAnswers = {true};
        memory->clearLog();
        form->BtnApplyClick();
        ui.onProcessMessages = nullptr;
        EXPECT_TRUE(memory->log().empty());
        std::vector<std::string> logs;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "log")) {
            const std::string name = entry.path().filename().string();
            const std::string kind = name.substr(0, name.find_first_of("0123456789"));
            if (kind == "ApplyRules")
                continue;
            logs.push_back(kind);
            const std::vector<std::string> lines = logLines(name);
            ASSERT_FALSE(lines.empty()) << name;
            EXPECT_EQ(lines.back(), c.ending) << name;
            EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string &line) {
                return line.ends_with(" - 未写入（这次没有写入任何修改）");
            })) << name;
            EXPECT_TRUE(std::ranges::none_of(lines, [](const std::string &line) {
                return line.find("写入失败") != std::string::npos || line.find("成功") != std::string::npos;
            })) << name;
        }
        std::ranges::sort(logs);
        EXPECT_EQ(logs, c.logs);
    }
}

// An automatic package's write that lies in a place of a page whose field
// was refused stays out with that place: its log says so at that line and
// ends saying that part of it stayed out, not with its success.
TEST_F(PackageApply, AWriteLeftOutWithARefusedPageSaysSo)
{
    start();
    form->SpBtnLog.setDown(true);
    // In the general page's record patches, which its refused field leaves out.
    writeFile("customize/late.vcp", customXml("84A9B1", 2));
    form->SpBtnCMPRefreshClick();
    form->SetAutoOrder({{1, "late"}});
    form->CkBxABMaximum.setChecked(true);
    form->EdABMaximum.setText("251");
    std::filesystem::remove_all(dir / "log");
    memory->clearLog();
    form->BtnApplyClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(memory->log().empty()) << "the other pages went in";
    EXPECT_FALSE(std::ranges::any_of(memory->log(), [](const WriteRecord &w) {
        return w.address <= 0x0084A9B1 && 0x0084A9B1 < w.address + w.bytes.size();
    }));
    bool found = false;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "log")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("ApplyCMP"))
            continue;
        found = true;
        const std::vector<std::string> lines = logLines(name);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string &line) {
            return line.ends_with(" - 未写入（一页的检查未通过，此处保持游戏原样）");
        })) << name;
        EXPECT_EQ(lines.back(), "部分修改因一页的检查未通过而没有写入，其余修改已写入。") << name;
    }
    EXPECT_TRUE(found);
}

TEST_F(PackageApply, EndToEndOnTheStandInGame)
{
    // A package whose values file does not fit it writes nothing of itself;
    // the others go in.
    writeFile("customize/manual.vcpv", "Item0:T,x,\r\n");
    form->FormShow();
    form->SetAutoOrder({{1, "late"}, {2, "manual"}});
    form->SpBtnLog.setDown(true);
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;

    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"值文件 " + (dir / "customize" / "manual.vcpv").string() +
                                                    " 第1行：参数q的值“x”不是数。\n定制包“manual”的值文件不合该"
                                                    "定制包，该定制包这次没有写入游戏，其余定制包照常应用。"});
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    form->Processes = nullptr;

    auto memory = game.openMemory();
    auto read = [&](std::uint32_t address, std::size_t n) {
        std::vector<std::uint8_t> b(n);
        EXPECT_TRUE(memory->read(address, b.data(), n));
        return b;
    };
    EXPECT_EQ(read(0x8B0000, 2), (std::vector<std::uint8_t>{0x90, 0xEB}));
    EXPECT_EQ(read(0x8B0010, 2), (std::vector<std::uint8_t>{0x2C, 0x01}));
    EXPECT_EQ(read(0x8B0100, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x40}));
    EXPECT_EQ(read(0x8B0200, 4), (std::vector<std::uint8_t>{0, 0, 0, 0})) << "nothing of the package that did not fit";
    std::size_t logs = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "log")) {
        (void)entry;
        ++logs;
    }
    EXPECT_EQ(logs, 3u) << "one skill-effect log and one log for each package";
}

namespace {

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class PackageSettings : public AppFixture {};

TEST_F(PackageSettings, EffectValuesAndPrioritiesWriteReadWrite)
{
    installEffectPackages();
    auto param = [](const std::string &name, const std::string &type, const std::string &body) {
        return "<Param><Name>" + name + "</Name><Address>8B0000</Address><Length>4</Length><Type>" + type + "</Type>" +
               body + "</Param>";
    };
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>7"
              "</SkillEffectIndex><SkillEffectName>七</SkillEffectName><Params>" +
                  param("N", "Number", "<Value>5</Value>") + param("X", "Other", "") +
                  param("F", "Float", "<Value>0.12345</Value>") + param("S", "String", "<Value>文</Value>") +
                  param("V", "ValueList",
                        "<Value>1</Value><ValueList><Item name=\"a\">00</Item><Item name=\"b\">01</Item></ValueList>") +
                  param("M", "MultiCheck",
                        "<CheckList><Item name=\"a\">1</Item><Item name=\"b\">0</Item><Item name=\"c\">1</Item>"
                        "</CheckList>") +
                  "</Params></SkillEffectItem></SkillEffectItems></E>");
    for (const char *name : {"a", "b", "c"})
        writeFile(std::string("customize/") + name + ".vcp", "<P/>");
    form->FormShow();
    form->SetAutoOrder({{1, "c"}, {2, "a"}});

    const std::string first = (dir / "first.varn").string();
    form->WriteSettingsXml(first);
    const std::string text = readText(first);
    EXPECT_NE(text.find("<SkillEffect7 prop0=\"5\" prop2=\"0.12345\" prop3=\"文\" prop4=\"1\" prop5=\"101\" />"),
              std::string::npos)
        << text;
    std::size_t order2 = text.find("<Order2>a</Order2>");
    std::size_t order1 = text.find("<Order1>c</Order1>");
    EXPECT_NE(order2, std::string::npos) << text;
    EXPECT_LT(order2, order1) << "the highest number first";

    auto &params = form->SkillEffectTable[7]->Params;
    params[0]->Value = 9;
    params[3]->StringValue = "x";
    params[5]->ItemValues = {"0", "0", "0"};
    form->SetAutoOrder({});
    form->LoadSettingsFile(first);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(params[0]->Value, 5);
    EXPECT_EQ(params[3]->StringValue, "文");
    EXPECT_EQ(params[5]->ItemValues, (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(form->LstVwSkillEffect.item(0).SubItems[7], "M = a|c");
    EXPECT_EQ(form->AutoOrder(), (std::vector<std::pair<int, std::string>>{{1, "c"}, {2, "a"}}));

    const std::string second = (dir / "second.varn").string();
    form->WriteSettingsXml(second);
    EXPECT_EQ(readText(second), text);
}

// Two automatic packages whose names differ only in letter case keep their
// order through a settings save and load, and the apply writes them so.
TEST_F(PackageSettings, NamesDifferingInLetterCaseKeepTheirOrderThroughTheFile)
{
    installEffectPackages();
    writeFile("customize/abc.vcp", "<P/>");
    writeFile("customize/ABC.vcp", "<P/>");
    form->FormShow();
    for (const auto &order : {std::vector<std::pair<int, std::string>>{{1, "abc"}, {2, "ABC"}},
                              std::vector<std::pair<int, std::string>>{{1, "ABC"}, {2, "abc"}}}) {
        form->SetAutoOrder(order);
        const std::string file = (dir / "case.varn").string();
        form->WriteSettingsXml(file);
        form->SetAutoOrder({});
        form->LoadSettingsFile(file);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(form->AutoOrder(), order) << readText(file);
    }
}

// A Float goes into the settings file in the decimals it needs to read back
// as itself, as into the values file: an effect's and a custom item's values
// at and within their limits come back whole from the files the program
// saves and go into the stand-in game so. A file of an earlier version,
// which kept three decimals, loads as it did: a value beyond a limit by no
// more than that rounding is the limit. A value beyond a limit by more than
// the rounding of its own digits is refused, named in plain decimals. The
// same through the effect configuration file (.veft), the largest float too
// (its shortest text is above it as a double). The test makes its own texts
// without the C library, which follows the locale.
void PackageApply::floatsComeBackAndGoInWhole()
{
    struct Float {
        const char *name, *value, *min, *max;
        const char *earlierText;  // as a file of an earlier version has it
        float earlier;            // and what that loads as
    };
    const Float floats[] = {
        {"倍率", "1.2345", "0", "1.2345", "1.235", 1.2345f},
        {"F", "0.9996", "0", "0.9996", "1.000", 0.9996f},
        {"G", "0.0001", "0.0001", "1", "0.000", 0.0001f},
        {"H", "-2.00049", "-2.00049", "-1.5", "-2.000", -2.0f},
        {"K", "2.00051", "0", "2.00051", "2.001", 2.00051f},
        {"L", "0.0004", "0.0001", "1.2345", "0", 0.0001f},
        {"M", "-0.0005", "-1", "-0.0005", "-0.001", -0.001f},
        {"Z", "340282346638528859811704183484516925440", "0", "3.4028235e+38",
         "340282346638528859811704183484516925440", std::numeric_limits<float>::max()},
    };
    const std::size_t n = std::size(floats);
    const auto floatOf = [](const char *text) {
        float v = 0;
        std::from_chars(text, text + std::strlen(text), v);
        return v;
    };
    const auto textOf = [](float v) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    };
    std::vector<float> values;
    for (const Float &f : floats)
        values.push_back(floatOf(f.value));
    // The effect's defaults are the values; the custom item's lie between its limits.
    auto params = [&](std::uint32_t base, bool defaults) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) {
            const Float &f = floats[i];
            char address[16];
            std::snprintf(address, sizeof address, "%X", base + 0x10 * static_cast<std::uint32_t>(i));
            const std::string value = defaults ? f.value : textOf(floatOf(f.min) / 2 + floatOf(f.max) / 2);
            text += "<Param><Name>" + std::string(f.name) + "</Name><Address>" + address +
                    "</Address><Length>4</Length><Type>Float</Type><Value>" + value + "</Value><Min>" + f.min +
                    "</Min><Max>" + f.max + "</Max></Param>";
        }
        return text;
    };
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>7"
              "</SkillEffectIndex><SkillEffectName>七</SkillEffectName><Params>" +
                  params(0x8B0000, true) + "</Params></SkillEffectItem></SkillEffectItems></E>");
    writeFile("customize/floats.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem><Caption>c</Caption>"
              "<Enabled>true</Enabled><Params>" +
                  params(0x8B0100, false) + "</Params></CustomModifyItem></CustomModifyItems></P>");
    form->FormShow();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    auto &effect = form->SkillEffectTable[7]->Params;
    auto open = [&] {
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "floats"));
        form->LstVwCMPackageDblClick();
    };
    open();
    auto custom = [&]() -> auto & { return form->CustomItemTable[0]->Params; };
    for (std::size_t i = 0; i < n; ++i)
        custom()[i]->FloatValue = values[i];
    auto elsewhere = [&](std::vector<std::unique_ptr<packages::TCustomModifyParam>> &ps) {
        for (auto &p : ps)
            p->FloatValue = (p->FloatMin + p->FloatMax) / 2;
    };
    auto held = [](const std::vector<std::unique_ptr<packages::TCustomModifyParam>> &ps) {
        std::vector<float> v;
        for (const auto &p : ps)
            v.push_back(p->FloatValue);
        return v;
    };

    const std::string saved = (dir / "saved.varn").string();
    form->WriteSettingsXml(saved);
    EXPECT_NE(readText(saved).find("<SkillEffect7 prop0=\"1.2345\" prop1=\"0.9996\" prop2=\"0.0001\" "
                                   "prop3=\"-2.00049\" prop4=\"2.00051\" prop5=\"0.0004\" prop6=\"-0.0005\" "
                                   "prop7=\"340282346638528859811704183484516925440\" />"),
              std::string::npos)
        << readText(saved);
    ASSERT_TRUE(form->SavePackageValues());
    elsewhere(effect);
    elsewhere(custom());
    form->LoadSettingsFile(saved);
    open();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(held(effect), values);
    EXPECT_EQ(held(custom()), values);
    // The cells show the values as the editors do.
    const int row = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "7");
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->LstVwSkillEffect.item(row).SubItems[2 + 5], "L = 0.0004");
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[0], "倍率 = 1.2345");
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[7], "Z = 340282346638528859811704183484516925440");

    const std::string veft = (dir / "floats.veft").string();
    ui.fileAnswers = {veft};
    form->SpBtnEffectExportClick();
    EXPECT_NE(readText(veft).find("7:1.2345,0.9996,1e-04,-2.00049,2.00051,4e-04,-5e-04,3.4028235e+38,"),
              std::string::npos)
        << readText(veft);
    elsewhere(effect);
    ui.fileAnswers = {veft};
    form->SpBtnEffectImportClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(held(effect), values);

    form->SetAutoOrder({{1, "floats"}});
    testsupport::StandInGame game;
    applyToStandInGame(game);
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(floats[i].name);
        EXPECT_EQ(game.read(0x8B0000 + 0x10 * static_cast<std::uint32_t>(i), 4), game::floatBytes(values[i]));
        EXPECT_EQ(game.read(0x8B0100 + 0x10 * static_cast<std::uint32_t>(i), 4), game::floatBytes(values[i]));
    }

    std::string earlier = "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect7";
    for (std::size_t i = 0; i < n; ++i)
        earlier += " prop" + std::to_string(i) + "=\"" + floats[i].earlierText + "\"";
    writeFile("earlier.varn", earlier + "/></SkillEffect></Config>");
    elsewhere(effect);
    form->LoadSettingsFile((dir / "earlier.varn").string());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    std::vector<float> fromEarlier;
    for (const Float &f : floats)
        fromEarlier.push_back(f.earlier);
    EXPECT_EQ(held(effect), fromEarlier);

    writeFile("beyond.varn", "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect7 prop0=\"1.2354\" "
                             "prop1=\"1.001\" prop2=\"0.00005\" prop6=\"-0.0004\"/></SkillEffect></Config>");
    form->LoadSettingsFile((dir / "beyond.varn").string());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"配置文件 " + (dir / "beyond.varn").string() +
                                                    " 中有4个特技效果参数的值不合其位置，没有载入，这些参数保持原值："
                                                    "特技效果7的参数倍率的值1.2354超出范围0～1.2345；"
                                                    "特技效果7的参数F的值1.001超出范围0～0.9996；"
                                                    "特技效果7的参数G的值0.00005超出范围0.0001～1；"
                                                    "特技效果7的参数M的值-0.0004超出范围-1～-0.0005。"});
    EXPECT_EQ(held(effect), fromEarlier) << "a value refused leaves the parameter as it was";
}

TEST_F(PackageApply, FloatsComeBackFromTheFilesAsSavedAndGoInWhole) { floatsComeBackAndGoInWhole(); }

// A locale that writes decimals with a comma changes none of the files nor
// the game's bytes, and a settings file with a Float loads.
TEST_F(PackageApply, FloatsComeBackAndGoInWholeInALocaleThatWritesDecimalsWithAComma)
{
    VARN_IN_LOCALE(german, "de_DE.UTF-8");
    floatsComeBackAndGoInWhole();
}

TEST_F(PackageSettings, ReadingTakesEveryOrderAndSkipsBadValues)
{
    installEffectPackages();
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>7"
              "</SkillEffectIndex><SkillEffectName>七</SkillEffectName><Params><Param><Name>N</Name><Address>1"
              "</Address><Length>4</Length><Type>Number</Type><Value>5</Value></Param><Param><Name>K</Name><Address>1"
              "</Address><Length>4</Length><Type>Number</Type><Value>6</Value></Param></Params></SkillEffectItem>"
              "</SkillEffectItems></E>");
    for (const char *name : {"a", "b", "c", "abc"})
        writeFile(std::string("customize/") + name + ".vcp", "<P/>");
    form->FormShow();
    writeFile("s.varn", "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect7 prop0=\"abc\" prop1=\"8\"/>"
                        "<SkillEffect70 prop0=\"1\"/></SkillEffect><CMPAutoOrder><Order5>B</Order5><Order2>ab</Order2>"
                        "<Order2>c</Order2><Order9>missing</Order9><Other>a</Other></CMPAutoOrder></Config>");
    form->LoadSettingsFile((dir / "s.varn").string());
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "有1个特技效果没有加载（其特技效果包这次没有载入），配置文件中它们的参数值等待其特技效果，"
                  "原样保留，再次保存配置时照原样写回：特技效果70。\n有3个自动加载的定制包在customize文件夹"
                  "中没有找到，配置文件中它们的加载顺序等待其定制包，原样保留，再次保存配置时照原样写回："
                  "“ab”；“B”；“missing”。"});
    EXPECT_EQ(form->SkillEffectTable[7]->Params[0]->Value, 5) << "a value that does not read is passed over";
    EXPECT_EQ(form->SkillEffectTable[7]->Params[1]->Value, 8);
    EXPECT_EQ(form->AutoOrder(), (std::vector<std::pair<int, std::string>>{{1, "c"}}))
        << "ab and B find no package: a name matches a whole file name, letter case included";
}

// A settings file's skill-effect values that do not fit their parameters are
// not taken, and the load names them; the others are taken, and the apply
// writes what the parameters hold.
TEST_F(PackageApply, SettingsValuesThatDoNotFitAreNotTaken)
{
    auto param = [](const std::string &name, const std::string &address, int length, const std::string &type,
                    const std::string &body) {
        return "<Param><Name>" + name + "</Name><Address>" + address + "</Address><Length>" + std::to_string(length) +
               "</Length><Type>" + type + "</Type>" + body + "</Param>";
    };
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>7"
              "</SkillEffectIndex><SkillEffectName>七</SkillEffectName><Params>" +
                  param("N", "8B0000", 2, "Number", "<Value>5</Value><Min>1</Min><Max>100</Max>") +
                  param("F", "8B0010", 4, "Float", "<Value>1</Value><Max>2</Max>") +
                  param("S", "8B0020", 4, "String", "<Value>ab</Value>") +
                  param("K", "8B0030", 2, "Number", "<Value>6</Value>") +
                  "</Params></SkillEffectItem></SkillEffectItems></E>");
    start();
    writeFile("s.varn", "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect7 prop0=\"99999\" prop1=\"5\" "
                        "prop2=\"toolongname\" prop3=\"8\"/></SkillEffect></Config>");
    form->LoadSettingsFile((dir / "s.varn").string());
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               "配置文件 " + (dir / "s.varn").string() +
                               " 中有3个特技效果参数的值不合其位置，没有载入，这些参数保持原值：特技效果7的参数N的值"
                               "99999超出范围1～100；特技效果7的参数F的值5大于上限2；特技效果7的参数S的值“"
                               "toolongname”连同结束符共12字节，超出长度4字节。"});
    EXPECT_EQ(form->LstVwSkillEffect.item(0).SubItems,
              (std::vector<std::string>{"七", "", "N = 5", "F = 1", "S = ab", "K = 8"}));

    ui.messages.clear();
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const auto &log = memory->log();
    for (const WriteRecord &written : std::vector<WriteRecord>{{0x8B0000, {5, 0}},
                                                               {0x8B0010, {0x00, 0x00, 0x80, 0x3F}},
                                                               {0x8B0020, {'a', 'b', 0, 0}},
                                                               {0x8B0030, {8, 0}}})
        EXPECT_TRUE(inLog(log, written)) << std::hex << written.address;
}

// A text parameter with a character the game's code lacks goes in as the
// conversion has it and is said, with what goes in, and the effect's log
// names what went in: in Big5 (the simplified-edition switch down) 丂
// becomes A1 40 and GBK's euro sign 80 "?"; GBK holds both.
TEST_F(PackageApply, ATextParameterTheGameGetsOtherThanTypedIsSaid)
{
    using Bytes = std::vector<std::uint8_t>;
    const struct {
        const char *value;
        bool converted;
        Bytes bytes;
        std::string told;  // after the parameter's name; empty: nothing
        const char *logged;
    } cases[] = {
        {"丂a", true, {0xA1, 0x40, 'a', 0}, "“丂a”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　a”。", "　a"},
        {"丂a", false, {0x81, 0x40, 'a', 0}, "", "丂a"},
        {"a€b", true, {'a', '?', 'b', 0}, "“a€b”中的“€”在游戏所用的Big5编码中没有，游戏中写入“a?b”。", "a?b"},
        {"a€b", false, {'a', 0x80, 'b', 0}, "", "a€b"},
    };
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>7"
              "</SkillEffectIndex><SkillEffectName>七</SkillEffectName><Params><Param><Name>S</Name><Address>8B0020"
              "</Address><Length>4</Length><Type>String</Type><Value>a</Value></Param></Params></SkillEffectItem>"
              "</SkillEffectItems></E>");
    start();
    form->SpBtnLog.setDown(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.converted ? " (Big5)" : " (GBK)"));
        form->SkillEffectTable[7]->Params[0]->StringValue = c.value;
        (c.converted ? form->SpBtnSChn : form->SpBtnTChn).setDown(true);
        std::filesystem::remove_all(dir / "log");
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages, c.told.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{"特技效果[7-七]的参数S" + c.told});
        EXPECT_EQ(memory->peek(0x8B0020, 4), c.bytes);
        std::vector<std::string> logged;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "log"))
            for (const std::string &line : logLines(entry.path().filename().string()))
                if (line.starts_with("写入参数S"))
                    logged.push_back(line);
        EXPECT_EQ(logged, std::vector<std::string>{"写入参数S[8B0020] - " + std::string(c.logged) + " (4字节)"});
    }
}

// Within the apply, a value that reaches the writer without fitting its place
// (here put there behind every check) is not written: the apply's box says
// so, the effect's log ends without success, and the rest goes in.
TEST_F(PackageApply, TheWriterLeavesAValueThatDoesNotFitOutOfTheApply)
{
    start();
    form->SpBtnLog.setDown(true);
    form->SetAutoOrder({{1, "early"}});
    form->SkillEffectTable[3]->Params[0]->Value = 70000;
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"特技效果中有1个参数的值不合其位置，没有写入游戏：\n"
                                       "特技效果[3-三]的参数p的值70000超出长度2字节所能容纳的范围-32768～65535"});
    const auto &log = memory->log();
    EXPECT_EQ(indexIn(log, 0x8B0010), log.size());
    EXPECT_TRUE(inLog(log, {0x8B0000, {0x90, 0xEB}}));
    EXPECT_TRUE(inLog(log, {0x8B0100, {0x00, 0x00, 0x80, 0x3F}})) << "the packages go on";
    int effectLogs = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "log")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ApplySkillEffect", 0) != 0)
            continue;
        ++effectLogs;
        EXPECT_EQ(logLines(name), (std::vector<std::string>{
                                      "开始写入特技效果...", "写入特技效果[3-三]", "写入补丁[8B0000] - 90 EB (2字节)",
                                      "未写入参数p[8B0010] - 参数p的值70000超出长度2字节所能容纳的范围-32768～65535",
                                      "部分参数的值不合其位置，没有写入，其余修改已写入。"}));
    }
    EXPECT_EQ(effectLogs, 1);
}

// Where a package gives no limit, its values are bounded only by their place:
// an effect 602 and a custom item whose defaults are -1 ("none") and 70000
// in four bytes, with no Min and no Max, load, go into the game as they
// stand, and come back whole from the values file and the settings file the
// program saves of them. A limit the package gives still refuses a default
// beyond it.
TEST_F(PackageApply, ValuesWithinTheirPlaceWhereThePackageGivesNoLimitLoadApplyAndComeBack)
{
    const std::string params =
        "<Param><Name>a</Name><Address>8B0300</Address><Length>4</Length><Type>Number</Type><Value>-1</Value>"
        "</Param><Param><Name>b</Name><Address>8B0310</Address><Length>4</Length><Type>Number</Type>"
        "<Value>70000</Value></Param>";
    writeFile("effect-conf/AdditionalEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>602"
              "</SkillEffectIndex><SkillEffectName>无</SkillEffectName><Params>" +
                  params + "</Params></SkillEffectItem></SkillEffectItems></E>");
    std::string custom = params;
    for (const char *from : {"8B0300", "8B0310"})
        custom.replace(custom.find(from), 6, std::string(from).replace(3, 1, "4"));
    writeFile("customize/none.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem><Caption>c</Caption>"
              "<Enabled>true</Enabled><Params>" +
                  custom + "</Params></CustomModifyItem></CustomModifyItems></P>");
    start();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_NE(form->SkillEffectTable[602], nullptr);
    form->SetAutoOrder({{1, "none"}});
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const std::vector<std::uint8_t> none{0xFF, 0xFF, 0xFF, 0xFF}, big{0x70, 0x11, 0x01, 0x00};
    for (std::uint32_t address : {0x8B0300u, 0x8B0400u})
        EXPECT_EQ(memory->peek(address, 4), none) << std::hex << address;
    for (std::uint32_t address : {0x8B0310u, 0x8B0410u})
        EXPECT_EQ(memory->peek(address, 4), big) << std::hex << address;

    // The values file and the settings file as the program saves them.
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "none"));
    form->LstVwCMPackageDblClick();
    ASSERT_TRUE(form->SavePackageValues());
    EXPECT_EQ(readFile("customize/none.vcpv"), "Item0:T,-1,70000,\r\n");
    const std::string settings = (dir / "n.varn").string();
    form->WriteSettingsXml(settings);
    form->LstVwCMPackageDblClick();
    form->LoadSettingsFile(settings);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, (std::vector<std::string>{"a = -1", "b = 70000"}));
    EXPECT_EQ(form->SkillEffectTable[602]->Params[0]->Value, -1);
    EXPECT_EQ(form->SkillEffectTable[602]->Params[1]->Value, 70000);
    EXPECT_EQ(packages::EditableRange(*form->SkillEffectTable[602]->Params[0]),
              (std::pair<std::int64_t, std::int64_t>{INT32_MIN, INT32_MAX}))
        << "the editor offers what the place holds";
}

// An automatic package that cannot be opened (a default beyond the Max it
// states, a file that is no XML, a file gone since the list was made) is
// named with its file in the apply's box and in its log, all in the same
// words; the other packages go in.
TEST_F(PackageApply, AnAutomaticPackageThatCannotBeOpenedIsNamed)
{
    start();
    form->SpBtnLog.setDown(true);
    const std::string file = (dir / "customize" / "bad.vcp").string();
    struct Case {
        const char *what;
        std::optional<std::string> contents;  // none: gone after the list was made
        std::string why;
    };
    const Case cases[] = {
        {"content",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem><Caption>c</Caption>"
         "<Enabled>true</Enabled><Params><Param><Name>N</Name><Address>8B0200</Address><Length>4</Length>"
         "<Type>Number</Type><Value>150</Value><Max>100</Max></Param></Params></CustomModifyItem>"
         "</CustomModifyItems></P>",
         "读取自定义配置文件失败！修改项[c]的参数N的值150大于上限100（包中<Value>给出的值）。"},
        {"no XML", "<?xml version=\"1.0\"?>", "读取自定义配置文件失败！" + file + ": No document element found。"},
        {"gone", std::nullopt, "读取自定义配置文件失败！无法打开文件 " + file + "：找不到文件。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("customize/bad.vcp", c.contents.value_or(""));
        form->SpBtnCMPRefreshClick();
        if (!c.contents)
            std::filesystem::remove(file);
        form->SetAutoOrder({{1, "bad"}, {2, "late"}});
        std::filesystem::remove_all(dir / "log");
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{refusedBox(c.why, "bad")});
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        EXPECT_TRUE(inLog(memory->log(), {0x8B0100, {0x00, 0x00, 0x00, 0x40}})) << "the other package goes in";
        EXPECT_EQ(indexIn(memory->log(), 0x8B0200), memory->log().size());
        bool logged = false;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "log")) {
            const std::vector<std::string> lines = logLines(entry.path().filename().string());
            if (!lines.empty() && lines[0] == "加载自定义包: " + file) {
                logged = true;
                EXPECT_EQ(lines, (std::vector<std::string>{"加载自定义包: " + file, c.why,
                                                           "定制包“bad”无法打开，该定制包这次没有写入。"}));
            }
        }
        EXPECT_TRUE(logged);
    }
}

// A settings file's values of an effect whose package did not load, and the
// automatic packages it names that are not found, wait for their package:
// the load says so, a save writes them back as read, in their places, and a
// load once the packages are back takes them into the game. A load that
// holds none replaces them.
TEST_F(PackageApply, ValuesAndPackagesThatDidNotLoadWaitForThem)
{
    start();
    const auto load = [&](const std::string &name) {
        ui.fileAnswers.push_back((dir / name).string());
        form->SpBtnLoad.click();
    };
    const auto save = [&](const std::string &name) { return saveSettings(name, "</Config>"); };
    writeFile("s.varn", "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect3 prop0=\"700\"/>"
                        "<SkillEffect600 prop0=\"1.5\"/><SkillEffect5 prop0=\"9\" prop1=\"a&amp;b\"/></SkillEffect>"
                        "<CMPAutoOrder><Order1>early</Order1><Order2>gone</Order2><Order3>late</Order3>"
                        "<Order4>EARLY</Order4></CMPAutoOrder></Config>");
    load("s.varn");
    EXPECT_EQ(
        ui.messages,
        std::vector<std::string>{
            "有2个特技效果没有加载（其特技效果包这次没有载入），配置文件中它们的参数值等待其特技效果，原样保留，"
            "再次保存配置时照原样写回：特技效果5；特技效果600。\n有2个自动加载的定制包在customize文件夹中没有找到，"
            "配置文件中它们的加载顺序等待其定制包，原样保留，再次保存配置时照原样写回：“gone”；“EARLY”。"});
    EXPECT_EQ(form->SkillEffectTable[3]->Params[0]->Value, 700);
    EXPECT_EQ(form->AutoOrder(), (std::vector<std::pair<int, std::string>>{{1, "early"}, {2, "late"}}));

    const std::string waiting = "  <SkillEffect>\n"
                                "    <SkillEffect3 prop0=\"700\" />\n"
                                "    <SkillEffect5 prop0=\"9\" prop1=\"a&amp;b\" />\n"
                                "    <SkillEffect600 prop0=\"1.5\" />\n"
                                "  </SkillEffect>\n"
                                "  <CMPAutoOrder>\n"
                                "    <Order4>EARLY</Order4>\n"
                                "    <Order3>late</Order3>\n"
                                "    <Order2>gone</Order2>\n"
                                "    <Order1>early</Order1>\n"
                                "  </CMPAutoOrder>\n";
    EXPECT_EQ(save("t.varn"), waiting);
    ui.messages.clear();
    load("t.varn");
    EXPECT_EQ(save("u.varn"), waiting) << "saved again as read";

    // The packages are back: the next load takes their values into the game.
    writeFile("effect-conf/CustomizeEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>5"
              "</SkillEffectIndex><SkillEffectName>五</SkillEffectName><Params><Param><Name>n</Name><Address>8B0020"
              "</Address><Length>1</Length><Type>Number</Type><Value>1</Value></Param><Param><Name>s</Name><Address>"
              "8B0030</Address><Length>4</Length><Type>String</Type><Value>x</Value></Param></Params>"
              "</SkillEffectItem></SkillEffectItems></E>");
    writeFile("customize/gone.vcp", customXml("8B0300", 3));
    form->SpBtnEffectRefreshClick();
    form->SpBtnCMPRefreshClick();
    ui.messages.clear();
    load("t.varn");
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "有1个特技效果没有加载（其特技效果包这次没有载入），配置文件中它们的参数值等待其特技效果，"
                  "原样保留，再次保存配置时照原样写回：特技效果600。\n有1个自动加载的定制包在customize文件"
                  "夹中没有找到，配置文件中它们的加载顺序等待其定制包，原样保留，再次保存配置时照原样写回："
                  "“EARLY”。"});
    ui.messages.clear();
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(memory->peek(0x8B0020, 1), (std::vector<std::uint8_t>{9}));
    EXPECT_EQ(memory->peek(0x8B0030, 4), (std::vector<std::uint8_t>{'a', '&', 'b', 0}));
    EXPECT_EQ(memory->peek(0x8B0300, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x40, 0x40})) << "gone: 3.0";
    EXPECT_EQ(memory->peek(0x8B0100, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x40})) << "late: 2.0";
    EXPECT_EQ(save("v.varn"), waiting) << "the list's values and order, in the places the file gave them";

    // A load that holds none of them replaces them.
    writeFile("none.varn", "<?xml version=\"1.0\"?><Config><SkillEffect/><CMPAutoOrder/></Config>");
    ui.messages.clear();
    load("none.varn");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(save("w.varn"), "  <SkillEffect>\n"
                              "    <SkillEffect3 prop0=\"700\" />\n"
                              "    <SkillEffect5 prop0=\"9\" prop1=\"a&amp;b\" />\n"
                              "  </SkillEffect>\n"
                              "  <CMPAutoOrder />\n");
}

// A values file that exists and cannot be read (a folder, a FIFO) is not
// taken for no file: opening the package says why and shows the package's
// own values, and the apply leaves the package out, named, rather than write
// values the user did not choose. No values file at all is the package's own
// values, without a word.
TEST_F(PackageApply, AValuesFileThatCannotBeReadIsToldAndItsPackageLeftOut)
{
    start();
    const std::filesystem::path values = dir / "customize" / "late.vcpv";
    struct Case {
        const char *what;
        std::function<void()> make;
        std::string why;
    };
    const Case cases[] = {
        {"folder", [&] { std::filesystem::create_directory(values); }, "是文件夹"},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(values.c_str(), 0600), 0); }, "不是普通文件"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const std::string told = "无法读取值文件 " + values.string() + "：" + c.why + "。";
        ui.messages.clear();
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "late"));
        form->LstVwCMPackageDblClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{told + "\n该值文件没有载入，现在显示的是定制包自己的值。"});
        EXPECT_EQ(form->LstVwCMItems.item(0).SubItems[0], "q = 2");
        // Another package is open when the apply reads this one.
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "manual"));
        form->LstVwCMPackageDblClick();

        form->SetAutoOrder({{1, "early"}, {2, "late"}});
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{told + "\n定制包“late”的值文件无法读取，该定制包这次没有写入游戏，"
                                                  "其余定制包照常应用。"});
        EXPECT_EQ(memory->peek(0x8B0100, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F})) << "early: 1.0";
        std::filesystem::remove(values);
    }
    // Without a values file the package goes in with its own values.
    ui.messages.clear();
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(memory->peek(0x8B0100, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x40})) << "late: 2.0";
}

// The effects' values wait through a reload of the effect list as they wait
// through a load: an effect whose package is back takes the values that
// waited for it, and the effects of a package that is away keep theirs for
// the next save and for their package's return. The reload says so.
TEST_F(PackageApply, AReloadKeepsTheValuesThatWaitForTheirEffects)
{
    start();
    const auto save = [&](const std::string &name) { return saveSettings(name, "  <CMPAutoOrder"); };
    const std::string five =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>5"
        "</SkillEffectIndex><SkillEffectName>五</SkillEffectName><Params><Param><Name>n</Name><Address>8B0020"
        "</Address><Length>1</Length><Type>Number</Type><Value>9</Value><Max>100</Max></Param></Params>"
        "</SkillEffectItem></SkillEffectItems></E>";
    writeFile("s.varn", "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect3 prop0=\"700\"/>"
                        "<SkillEffect5 prop0=\"55\"/></SkillEffect></Config>");
    ui.fileAnswers.push_back((dir / "s.varn").string());
    form->SpBtnLoad.click();
    ASSERT_EQ(form->EffectsWaiting(), std::vector<int>{5});

    // Effect 5's package is back; effect 3's goes away.
    writeFile("effect-conf/CustomizeEffect.vcp", five);
    const std::string additional = (dir / "effect-conf" / "AdditionalEffect.vcp").string();
    std::filesystem::rename(additional, dir / "away.vcp");
    ui.messages.clear();
    ui.errors.clear();
    form->SpBtnEffectRefreshClick();
    const std::string original = (dir / "effect-conf" / "OriginalEffect.vcp").string();
    const std::string customize = (dir / "effect-conf" / "CustomizeEffect.vcp").string();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "已重新加载特技效果包：" + original + "、" + customize + "。\n以下特技效果包没有载入：" + additional +
                  "。\n有1个特技效果重新加载，取回了等待它们的参数值：特技效果5。\n有1个特技效果"
                  "没有加载（其特技效果包这次没有载入），配置文件中它们的参数值等待其特技效果，原样保留，再次保存配置时"
                  "照原样写回：特技效果3。"});
    EXPECT_EQ(ui.errors, std::vector<std::string>{"无法打开文件 " + additional + "：找不到文件"});
    ui.errors.clear();
    ASSERT_NE(form->SkillEffectTable[5], nullptr);
    EXPECT_EQ(form->SkillEffectTable[5]->Params[0]->Value, 55);
    EXPECT_EQ(
        form->LstVwSkillEffect.item(packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "5")).SubItems[2],
        "n = 55");
    const std::string both = "  <SkillEffect>\n"
                             "    <SkillEffect3 prop0=\"700\" />\n"
                             "    <SkillEffect5 prop0=\"55\" />\n"
                             "  </SkillEffect>\n";
    EXPECT_EQ(save("t.varn"), both);
    form->BtnApplyClick();
    EXPECT_EQ(memory->peek(0x8B0020, 1), (std::vector<std::uint8_t>{55}));

    // Effect 3's package is back: the next reload takes its value, and the
    // effects that came back before are reset, as the reload asked.
    std::filesystem::rename(dir / "away.vcp", additional);
    ui.messages.clear();
    form->SpBtnEffectRefreshClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"重新加载特技效果成功！\n有1个特技效果重新加载，取回了等待它们的"
                                                    "参数值：特技效果3。"});
    EXPECT_EQ(form->SkillEffectTable[3]->Params[0]->Value, 700);
    EXPECT_EQ(form->SkillEffectTable[5]->Params[0]->Value, 9);
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_EQ(memory->peek(0x8B0010, 2), (std::vector<std::uint8_t>{0xBC, 0x02}));

    // A waiting value that does not fit the parameter that is back is told,
    // and the parameter keeps its package's value.
    writeFile("big.varn", "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect3 prop0=\"1\"/>"
                          "<SkillEffect6 prop0=\"101\"/></SkillEffect></Config>");
    ui.fileAnswers.push_back((dir / "big.varn").string());
    form->SpBtnLoad.click();
    writeFile("effect-conf/CustomizeEffect.vcp",
              five.substr(0, five.find(">5<") + 1) + "6" + five.substr(five.find(">5<") + 2));
    ui.messages.clear();
    form->SpBtnEffectRefreshClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("\n有1个等待其特技效果的参数值不合其位置，没有载入，这些参数保持特技效果包的值："
                                  "特技效果6的"),
              std::string::npos)
        << ui.messages[0];
    EXPECT_EQ(form->SkillEffectTable[6]->Params[0]->Value, 9);
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
}

// A refresh of the package list keeps the number of an automatic package
// that is away at that moment (moved, renamed, being copied) as a load
// does: the refresh says so, the settings save keeps its place, and once it
// is back a refresh gives it its number again and the apply writes it.
TEST_F(PackageApply, AListRefreshKeepsTheNumberOfAPackageThatIsAway)
{
    start();
    form->SetAutoOrder({{1, "early"}, {2, "late"}, {3, "manual"}});
    std::filesystem::rename(dir / "customize" / "late.vcp", dir / "late.vcp");
    ui.messages.clear();
    form->SpBtnCMPRefreshClick();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "有1个自动加载的定制包在customize文件夹中没有找到，配置文件中它们的加载顺序等待其定制包，"
                  "原样保留，再次保存配置时照原样写回：“late”。"});
    EXPECT_EQ(form->AutoOrder(), (std::vector<std::pair<int, std::string>>{{1, "early"}, {2, "manual"}}));
    ui.fileAnswers.push_back((dir / "t.varn").string());
    form->SpBtnSave.click();
    const std::string text = readFile("t.varn");
    EXPECT_NE(text.find("<CMPAutoOrder>\n    <Order3>manual</Order3>\n    <Order2>late</Order2>\n"
                        "    <Order1>early</Order1>\n  </CMPAutoOrder>"),
              std::string::npos)
        << text;
    // A second refresh while it is still away keeps it waiting.
    form->SpBtnCMPRefreshClick();
    EXPECT_EQ(form->AutoPackagesWaiting(), std::vector<std::string>{"late"});

    std::filesystem::rename(dir / "late.vcp", dir / "customize" / "late.vcp");
    ui.messages.clear();
    form->SpBtnCMPRefreshClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(form->AutoOrder(), (std::vector<std::pair<int, std::string>>{{1, "early"}, {2, "late"}, {3, "manual"}}));
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_EQ(memory->peek(0x8B0100, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x40})) << "late: 2.0";
    EXPECT_LT(indexIn(memory->log(), 0x8B0100), indexIn(memory->log(), 0x8B0200));
    EXPECT_EQ(memory->peek(0x8B0200, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0xA0, 0x40})) << "manual: 5.0";
}

// Whatever replaces the effects' values under an open editor (a settings
// load, the default settings, an effect configuration import) closes it
// without taking its text: leaving it or Enter afterwards commits nothing,
// and the apply writes the value loaded.
TEST_F(PackageApply, ALoadClosesAnOpenEditorWithoutTakingItsText)
{
    start();
    const int row = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "3");
    ASSERT_GE(row, 0);
    packages::TCustomModifyParam &p = *form->SkillEffectTable[3]->Params[0];
    // The files that give the effect's parameter 5, saved by the program.
    p.Value = 5;
    form->WriteSettingsXml((dir / "five.varn").string());
    form->WriteSettingsXml((dir / "default.varn").string());
    writeFile("five.veft", "3:5,\r\n");
    const std::pair<const char *, std::function<void()>> loads[] = {
        {"load",
         [&] {
             ui.fileAnswers = {(dir / "five.varn").string()};
             form->SpBtnLoadClick();
         }},
        {"default settings", [&] { form->SpBtnDefaultClick(); }},
        {"import",
         [&] {
             ui.fileAnswers = {(dir / "five.veft").string()};
             form->SpBtnEffectImportClick();
         }},
    };
    for (const auto &[name, load] : loads) {
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(std::string(name) + (enter ? ", Enter" : ", left"));
            p.Value = 300;
            form->LstVwSkillEffectDblClick({row, 3, 300, 120, 16 * row, 16 * row + 16, 10, 40});
            ASSERT_TRUE(form->EdSkillEffectParamSingle.visible());
            form->EdSkillEffectParamSingle.setText("90");
            load();
            EXPECT_FALSE(form->EdSkillEffectParamSingle.visible());
            if (enter) {
                char32_t key = 13;
                form->EdSkillEffectParamSingleKeyPress(key);
            } else {
                form->EdSkillEffectParamSingleExit();
            }
            EXPECT_EQ(p.Value, 5);
            EXPECT_EQ(form->LstVwSkillEffect.item(row).SubItems[2], "p = 5");
            memory->clearLog();
            form->BtnApplyClick();
            EXPECT_EQ(memory->peek(0x8B0010, 2), (std::vector<std::uint8_t>{0x05, 0x00}));
        }
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// Every command that reads the pages' values takes the text an open editor
// shows first, as leaving the editor would: the settings save, the effect
// configuration export, the package's values save and the applies. A text
// the editor refuses is told as it tells it, and the command does not run.
TEST_F(PackageApply, CommandsThatReadTheValuesTakeTheOpenEditorFirst)
{
    start();
    const int row = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "3");
    ASSERT_GE(row, 0);
    const auto typeInEffect = [&](const std::string &text) {
        form->SkillEffectTable[3]->Params[0]->Value = 44;
        form->LstVwSkillEffectDblClick({row, 3, 300, 120, 16 * row, 16 * row + 16, 10, 40});
        ASSERT_TRUE(form->EdSkillEffectParamSingle.visible());
        form->EdSkillEffectParamSingle.setText(text);
    };
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "manual"));
    form->LstVwCMPackageDblClick();
    const auto typeInPackage = [&](const std::string &text) {
        form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
        ASSERT_TRUE(form->EdCMPParamSingle.visible());
        form->EdCMPParamSingle.setText(text);
    };
    const std::pair<const char *, std::function<std::string()>> commands[] = {
        {"settings save",
         [&] {
             typeInEffect("77");
             ui.fileAnswers = {(dir / "s.varn").string()};
             form->SpBtnSave.click();
             const std::string text = readFile("s.varn");
             const std::size_t at = text.find("<SkillEffect3 ");
             return at == std::string::npos ? text : text.substr(at, text.find('>', at) - at);
         }},
        {"export",
         [&] {
             typeInEffect("77");
             ui.fileAnswers = {(dir / "e.veft").string()};
             form->SpBtnEffectExport.click();
             return readFile("e.veft");
         }},
        {"apply",
         [&] {
             typeInEffect("77");
             form->BtnApplyClick();
             const std::vector<std::uint8_t> bytes = memory->peek(0x8B0010, 2);
             return std::to_string(bytes[0] | bytes[1] << 8);
         }},
        {"values save",
         [&] {
             typeInPackage("77");
             form->BtnCustomizeSave.click();
             return readFile("customize/manual.vcpv");
         }},
        {"package apply",
         [&] {
             typeInPackage("77");
             form->BtnCustomizeApply.click();
             const std::vector<std::uint8_t> bytes = memory->peek(0x8B0200, 4);
             float value = 0;
             std::memcpy(&value, bytes.data(), 4);
             return std::to_string(static_cast<int>(value));
         }},
    };
    for (const auto &[name, run] : commands) {
        SCOPED_TRACE(name);
        ui.messages.clear();
        const std::string written = run();
        EXPECT_NE(written.find("77"), std::string::npos) << written;
        EXPECT_EQ(written.find("44"), std::string::npos) << written;
        EXPECT_FALSE(form->EdSkillEffectParamSingle.visible());
        EXPECT_FALSE(form->EdCMPParamSingle.visible());
    }

    // A text the editor refuses: its message, the editor stays, nothing is
    // saved.
    typeInEffect("x");
    ui.messages.clear();
    ui.fileAnswers = {(dir / "r.varn").string()};
    form->SpBtnSave.click();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写p【-32768～65535】!"});
    EXPECT_FALSE(std::filesystem::exists(dir / "r.varn"));
    EXPECT_TRUE(form->EdSkillEffectParamSingle.visible());
    EXPECT_EQ(form->SkillEffectTable[3]->Params[0]->Value, 44);
}

// An apply leaves the custom page as the user left it: the package open
// there, its ticks and its values, saved or not, and the package list's
// selection. An automatic package open there goes in as the page shows it,
// its log saying when those values are unsaved, and every apply of one
// window state writes the same bytes.
TEST_F(PackageApply, AnApplyLeavesTheCustomPageAsTheUserLeftIt)
{
    writeFile("customize/open.vcp", customXml("8B0300", 11));
    start();
    form->SpBtnLog.setDown(true);
    form->SetAutoOrder({{1, "early"}});
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "open"));
    form->LstVwCMPackageDblClick();
    const std::string openFile = (dir / "customize" / "open.vcp").string();
    ASSERT_EQ(form->EdCMPFile.text(), openFile);
    // The user types 77 and saves nothing.
    form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
    form->EdCMPParamSingle.setText("77");
    form->EdCMPParamSingleExit();
    ASSERT_EQ(form->LstVwCMItems.item(0).SubItems[0], "q = 77");
    const auto items = form->LstVwCMItems.items();
    const auto packages = form->LstVwCMPackage.items();
    const auto pageAsLeft = [&] {
        EXPECT_EQ(form->EdCMPFile.text(), openFile);
        EXPECT_EQ(form->LstVwCMItems.items(), items);
        EXPECT_EQ(form->LstVwCMPackage.items(), packages);
    };
    const std::vector<std::uint8_t> seventySeven{0x00, 0x00, 0x9A, 0x42};
    const std::string unsaved = "该定制包正在自定义页面上打开，写入的是页面上尚未保存的勾选和参数值。";
    // The log of the open package in the last apply.
    const auto openLog = [&] { return packageLog(openFile); };

    // Another package applied automatically leaves the open one as it is.
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    pageAsLeft();
    EXPECT_EQ(memory->peek(0x8B0100, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(indexIn(memory->log(), 0x8B0300), memory->log().size());

    // Automatic itself, the open package goes in as the page shows it, the
    // same bytes at every apply; its log says the values are unsaved.
    form->SetAutoOrder({{1, "open"}, {2, "early"}});
    const auto packagesNumbered = form->LstVwCMPackage.items();
    std::vector<std::vector<WriteRecord>> writes;
    for (int apply = 0; apply < 2; ++apply) {
        memory->clearLog();
        std::filesystem::remove_all(dir / "log");
        form->BtnApplyClick();
        writes.push_back(memory->log());
        EXPECT_EQ(memory->peek(0x8B0300, 4), seventySeven);
        EXPECT_EQ(form->LstVwCMItems.items(), items);
        EXPECT_EQ(form->LstVwCMPackage.items(), packagesNumbered);
        EXPECT_EQ(openLog(), (std::vector<std::string>{"加载自定义包: " + openFile, unsaved, "开始写入自定义修改...",
                                                       "写入修改项[c]", "写入参数q[8B0300] - 77 (4字节)",
                                                       "写入自定义修改成功！"}));
    }
    EXPECT_EQ(writes[0], writes[1]);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // Saved, the values are no longer called unsaved.
    form->BtnCustomizeSaveClick();
    std::filesystem::remove_all(dir / "log");
    memory->clearLog();
    form->BtnApplyClick();
    EXPECT_EQ(memory->log(), writes[0]);
    const std::vector<std::string> saved = openLog();
    EXPECT_EQ(std::ranges::count(saved, unsaved), 0);
    EXPECT_EQ(saved.back(), "写入自定义修改成功！");
}

// The package open on the page goes in with its ticks and values as the
// page shows them and with the codes and addresses its file holds now; the
// log says whether the values are unsaved, the file changed since it was
// opened, or both. Where the file's items no longer take the page's values
// (a parameter of another type, the file gone) the package is left out and
// named, in the apply and on the page's own apply, until it is opened again.
TEST_F(PackageApply, TheOpenPackageGoesInWithWhatItsFileHoldsNow)
{
    writeFile("customize/open.vcp", customXml("8B0300", 11));
    start();
    form->SpBtnLog.setDown(true);
    form->SetAutoOrder({{1, "open"}});
    const std::string openFile = (dir / "customize" / "open.vcp").string();
    const auto open = [&] {
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "open"));
        form->LstVwCMPackageDblClick();
        ASSERT_EQ(form->EdCMPFile.text(), openFile);
    };
    const auto apply = [&] {
        std::filesystem::remove_all(dir / "log");
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        return packageLog(openFile);
    };
    const std::vector<std::uint8_t> eleven{0x00, 0x00, 0x30, 0x41}, seventySeven{0x00, 0x00, 0x9A, 0x42};
    const auto logOf = [&](const std::string &note, const std::string &address, int value) {
        std::vector<std::string> lines{"加载自定义包: " + openFile};
        if (!note.empty())
            lines.push_back(note);
        for (const std::string line : {"开始写入自定义修改...", "写入修改项[c]"})
            lines.push_back(line);
        lines.push_back("写入参数q[" + address + "] - " + std::to_string(value) + " (4字节)");
        lines.push_back("写入自定义修改成功！");
        return lines;
    };
    const std::string opened = "该定制包正在自定义页面上打开，";

    // Only the file changed: its new address, the page's value.
    open();
    writeFile("customize/open.vcp", customXml("8B0400", 12));
    EXPECT_EQ(apply(), logOf(opened + "其文件在打开之后有改动，写入的是页面上的勾选和参数值与文件现在的代码和地址。",
                             "8B0400", 11));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(memory->peek(0x8B0400, 4), eleven);
    EXPECT_EQ(indexIn(memory->log(), 0x8B0300), memory->log().size());

    // And the page holds a value not saved.
    form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
    form->EdCMPParamSingle.setText("77");
    form->EdCMPParamSingleExit();
    EXPECT_EQ(apply(), logOf(opened + "其文件在打开之后有改动，写入的是页面上尚未保存的勾选和参数值与文件现在的代码和"
                                      "地址。",
                             "8B0400", 77));
    EXPECT_EQ(memory->peek(0x8B0400, 4), seventySeven);

    // Opened again, nothing is unsaved nor changed.
    open();
    EXPECT_EQ(apply(), logOf("", "8B0400", 12));

    // Items that no longer take the page's values leave the package out.
    std::string typeChanged = customXml("8B0400", 12);
    typeChanged.replace(typeChanged.find("Float"), 5, "Number");
    const std::string again = "定制包“open”在自定义页面上打开之后其文件有改动，请重新打开它";
    struct Case {
        const char *what;
        std::optional<std::string> contents;
        std::string why;
    };
    const Case cases[] = {
        {"type", typeChanged, "定制包文件 " + openFile + " 中修改项[c]的参数q的类型由Float变为Number。"},
        {"gone", std::nullopt, "读取自定义配置文件失败！无法打开文件 " + openFile + "：找不到文件。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("customize/open.vcp", customXml("8B0400", 12));
        open();
        if (c.contents)
            writeFile("customize/open.vcp", *c.contents);
        else
            std::filesystem::remove(openFile);
        EXPECT_EQ(apply(), (std::vector<std::string>{"加载自定义包: " + openFile, c.why,
                                                     "定制包“open”" +
                                                         std::string(packages::TPackagePages::OpenedBeforeFileChanged) +
                                                         "，该定制包这次没有写入。"}));
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.why + "\n定制包“open”（" + openFile + "）" +
                                                        packages::TPackagePages::OpenedBeforeFileChanged +
                                                        "，该定制包这次没有写入游戏，其余定制包照常应用。"});
        EXPECT_EQ(indexIn(memory->log(), 0x8B0400), memory->log().size());
        ui.messages.clear();
        form->BtnCustomizeApplyClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.why + "\n" + again + "，没有写入游戏。"});
        EXPECT_EQ(indexIn(memory->log(), 0x8B0400), memory->log().size());
    }
}

namespace {

// The parts of a package file for the cases of the open package: one-byte
// parameters, list and check options as (name, text).
using Options = std::vector<std::pair<std::string, std::string>>;

std::string paramXml(const std::string &name, const std::string &address, const std::string &type,
                     const std::string &rest)
{
    return "<Param><Name>" + name + "</Name><Address>" + address + "</Address><Length>1</Length><Type>" + type +
           "</Type>" + rest + "</Param>";
}

std::string optionsXml(const Options &options)
{
    std::string xml;
    for (const auto &[name, text] : options)
        xml += "<Item name=\"" + name + "\">" + text + "</Item>";
    return xml;
}

std::string numberXml(const std::string &name, const std::string &address, int value)
{
    return paramXml(name, address, "Number", "<Value>" + std::to_string(value) + "</Value>");
}

std::string listXml(const std::string &address, const Options &options)
{
    return paramXml("L", address, "ValueList", "<Value>0</Value><ValueList>" + optionsXml(options) + "</ValueList>");
}

std::string checksXml(const std::string &address, const Options &options)
{
    return paramXml("M", address, "MultiCheck", "<CheckList>" + optionsXml(options) + "</CheckList>");
}

std::string itemXml(const std::string &caption, const std::string &params)
{
    return "<CustomModifyItem><Caption>" + caption + "</Caption><Enabled>true</Enabled><Params>" + params +
           "</Params></CustomModifyItem>";
}

std::string packageXml(const std::string &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems>" + items + "</CustomModifyItems></P>";
}

// The items of the package open in the tests of its values: 甲 with the
// Numbers A (8B0612) and D (8B0613), the list L (a 01, b 02, c 03 at
// 8B0620) and the ticks M (x, y, z at 8B0630); two items 乙, each with a
// Number B (8B0640, 8B0650).
struct OpenPackageXml {
    std::string A = numberXml("A", "8B0612", 1), D = numberXml("D", "8B0613", 2);
    std::string L = listXml("8B0620", {{"a", "01"}, {"b", "02"}, {"c", "03"}});
    std::string M = checksXml("8B0630", {{"x", "0"}, {"y", "0"}, {"z", "0"}});
    std::string first = itemXml("甲", A + D + L + M), second = itemXml("乙", numberXml("B", "8B0640", 3)),
                third = itemXml("乙", numberXml("B", "8B0650", 4));
    // What the page's values write: A 11, D 22, option b, tick y, the
    // second 乙 44 (the first is off).
    std::vector<WriteRecord> shown{
        {0x8B0612, {11}}, {0x8B0613, {22}}, {0x8B0620, {0x02}}, {0x8B0630, {0x02}}, {0x8B0650, {44}}};
};

}  // namespace

// Each tick and value the page shows goes into the item and parameter it was
// shown for, by caption and name, wherever the package's file now lists
// them (two items of one caption in their order), and a list's choice with
// the option bytes the file holds now. Where that cannot be done (an item or
// a parameter gone, renamed or added, a list whose options now differ in
// names, number or order) the package is left out, named with why, on the
// page's own apply as in the apply.
TEST_F(PackageApply, TheOpenPackagesValuesGoToTheParametersTheyWereShownFor)
{
    const std::string openFile = startWithOpenPackage();
    const OpenPackageXml xml;
    const std::string &A = xml.A, &D = xml.D, &L = xml.L, &M = xml.M;
    const std::string &first = xml.first, &second = xml.second, &third = xml.third;
    // The user's values: A 11, D 22, option b, tick y; the first 乙 off, the
    // second 44.
    const std::string values = "Item0:T,11,22,1,010,\r\nItem1:F,33,\r\nItem2:T,44,\r\n";
    const std::vector<WriteRecord> &shown = xml.shown;
    // The package's writes, by address, and the log of the open package.
    const auto writes = [&] { return packageAreaWrites(); };
    const auto openLog = [&] { return packageLog(openFile); };
    const auto fresh = [&] {
        std::filesystem::remove_all(dir / "log");
        memory->clearLog();
        ui.messages.clear();
    };
    struct Case {
        const char *what;
        std::string file;
        std::vector<WriteRecord> written;  // empty: left out
        std::string why;
    };
    const std::string in = "定制包文件 " + openFile + " 中";
    std::vector<WriteRecord> newBytes = shown;
    newBytes[2].bytes = {0x05};
    const Case cases[] = {
        {"parameters reordered", packageXml(itemXml("甲", D + A + M + L) + second + third), shown, ""},
        {"items reordered", packageXml(second + first + third), shown, ""},
        {"list option bytes changed",
         packageXml(itemXml("甲", A + D + listXml("8B0620", {{"a", "01"}, {"b", "05"}, {"c", "03"}}) + M) + second +
                    third),
         newBytes, ""},
        {"check options ticked otherwise in the file",
         packageXml(itemXml("甲", A + D + L + checksXml("8B0630", {{"x", "1"}, {"y", "0"}, {"z", "1"}})) + second +
                    third),
         shown, ""},
        {"parameter renamed",
         packageXml(itemXml("甲", numberXml("A2", "8B0612", 1) + D + L + M) + second + third),
         {},
         in + "没有修改项[甲]的参数A（已删除或改名）。"},
        {"parameter added",
         packageXml(itemXml("甲", A + D + L + M + numberXml("E", "8B0614", 5)) + second + third),
         {},
         in + "多了自定义页面上没有的修改项[甲]的参数E。"},
        {"item renamed",
         packageXml(itemXml("甲2", A + D + L + M) + second + third),
         {},
         in + "没有修改项[甲]（已删除或改名）。"},
        {"one of two items of a caption removed", packageXml(first + second), {}, in + "修改项[乙]由2个变为1个。"},
        {"item added",
         packageXml(first + second + third + itemXml("丁", "")),
         {},
         in + "多了自定义页面上没有的修改项[丁]。"},
        {"list option renamed",
         packageXml(itemXml("甲", A + D + listXml("8B0620", {{"a", "01"}, {"bb", "02"}, {"c", "03"}}) + M) + second +
                    third),
         {},
         in + "修改项[甲]的参数L的第2个选项由“b”变为“bb”。"},
        {"list options reordered",
         packageXml(itemXml("甲", A + D + listXml("8B0620", {{"a", "01"}, {"c", "03"}, {"b", "02"}}) + M) + second +
                    third),
         {},
         in + "修改项[甲]的参数L的第2个选项由“b”变为“c”。"},
        {"list option added",
         packageXml(itemXml("甲", A + D + listXml("8B0620", {{"a", "01"}, {"b", "02"}, {"c", "03"}, {"d", "04"}}) + M) +
                    second + third),
         {},
         in + "修改项[甲]的参数L的选项由3个变为4个。"},
        {"check option inserted before the ticked one",
         packageXml(itemXml("甲", A + D + L + checksXml("8B0630", {{"x", "0"}, {"w", "0"}, {"y", "0"}, {"z", "0"}})) +
                    second + third),
         {},
         in + "修改项[甲]的参数M的选项由3个变为4个。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("customize/open.vcp", packageXml(first + second + third));
        writeFile("customize/open.vcpv", values);
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "open"));
        form->LstVwCMPackageDblClick();
        ASSERT_EQ(form->EdCMPFile.text(), openFile);
        ASSERT_EQ(form->LstVwCMItems.item(0).SubItems,
                  (std::vector<std::string>{"A = 11", "D = 22", "L = b", "M = y"}));
        writeFile("customize/open.vcp", c.file);

        // The apply.
        fresh();
        form->BtnApplyClick();
        EXPECT_EQ(writes(), c.written);
        const std::string changed = "该定制包正在自定义页面上打开，其文件在打开之后有改动，写入的是页面上的勾选和参数值"
                                    "与文件现在的代码和地址。";
        if (c.written.empty()) {
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.why + "\n定制包“open”（" + openFile + "）" +
                                                            packages::TPackagePages::OpenedBeforeFileChanged +
                                                            "，该定制包这次没有写入游戏，其余定制包照常应用。"});
            EXPECT_EQ(openLog(), (std::vector<std::string>{
                                     "加载自定义包: " + openFile, c.why,
                                     "定制包“open”" + std::string(packages::TPackagePages::OpenedBeforeFileChanged) +
                                         "，该定制包这次没有写入。"}));
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            const std::vector<std::string> log = openLog();
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[1], changed);
            EXPECT_EQ(std::ranges::count(log, "写入参数L[8B0620] - " + common::BytesToHexText(c.written[2].bytes) +
                                                  " (1字节)"),
                      1)
                << "the bytes written";
            EXPECT_EQ(log.back(), "写入自定义修改成功！");
        }

        // The page's own apply.
        fresh();
        form->BtnCustomizeApplyClick();
        EXPECT_EQ(writes(), c.written);
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{c.written.empty() ? c.why + "\n定制包“open”" +
                                                                   packages::TPackagePages::OpenedBeforeFileChanged +
                                                                   "，没有写入游戏。"
                                                             : "应用成功！"});
    }

    // A status list goes in with the troop-status list's options, whatever
    // options the file gives it in their stead.
    const auto statusFile = [&](const Options &own) {
        return packageXml(itemXml("甲", paramXml("S", "8B0660", "ValueList",
                                                 "<Value>0</Value><ValueList prelist=\"#StatusWiNormal#\">" +
                                                     optionsXml(own) + "</ValueList>")));
    };
    writeFile("customize/open.vcp", statusFile({{"普通", "00"}}));
    std::filesystem::remove(dir / "customize" / "open.vcpv");
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "open"));
    form->LstVwCMPackageDblClick();
    form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
    ASSERT_TRUE(form->CbBxCMPParamList.visible());
    form->CbBxCMPParamList.setItemIndex(2);
    form->CbBxCMPParamListExit();
    ASSERT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"S = 伪报"});
    writeFile("customize/open.vcp", statusFile({{"无", "07"}, {"有", "08"}}));
    fresh();
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(writes(), (std::vector<WriteRecord>{{0x8B0660, {0x02}}}));
    fresh();
    form->BtnCustomizeApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"应用成功！"});
    EXPECT_EQ(writes(), (std::vector<WriteRecord>{{0x8B0660, {0x02}}}));
}

// A package open on the page whose values file was not taken when it was
// opened (it could not be read, or it does not fit) shows the package's own
// values, which the user did not choose: the apply leaves it out, as it
// leaves out every other package whose values file is not taken, until the
// user sets values on the page; those then go in, and the log says the
// values file was not taken. The page's own apply writes what the page
// shows, its log saying so. Once the page's values are saved, nothing of
// this is said.
TEST_F(PackageApply, AnOpenPackageWhoseValuesFileWasNotTakenGoesInOnlyWithValuesSetOnThePage)
{
    start();
    form->SpBtnLog.setDown(true);
    const std::filesystem::path values = dir / "customize" / "late.vcpv";
    const std::string lateFile = (dir / "customize" / "late.vcp").string();
    const struct {
        const char *what;
        std::function<void()> make;
        std::string told;
        std::string leftOut;  // of the apply's box and the package's log
        std::string note;     // of the package's log, before "…写入的是页面上…"
    } cases[] = {
        {"cannot be read", [&] { std::filesystem::create_directory(values); },
         "无法读取值文件 " + values.string() + "：是文件夹。",
         "定制包“late”在自定义页面上打开时其值文件无法读取，页面上显示的是定制包自己的值",
         "该定制包正在自定义页面上打开，其值文件在打开时无法读取，"},
        {"does not fit", [&] { writeFile("customize/late.vcpv", "Item0:T,x,\r\n"); },
         "值文件 " + values.string() + " 第1行：参数q的值“x”不是数。",
         "定制包“late”在自定义页面上打开时其值文件不合该定制包，页面上显示的是定制包自己的值",
         "该定制包正在自定义页面上打开，其值文件在打开时不合该定制包，没有载入，"},
    };
    const auto lateLog = [&] { return packageLog(lateFile); };
    const auto written = [&](const std::string &note, int value) {
        std::vector<std::string> lines{"加载自定义包: " + lateFile};
        if (!note.empty())
            lines.push_back(note);
        for (const std::string line : {"开始写入自定义修改...", "写入修改项[c]"})
            lines.push_back(line);
        lines.push_back("写入参数q[8B0100] - " + std::to_string(value) + " (4字节)");
        lines.push_back("写入自定义修改成功！");
        return lines;
    };
    const auto fresh = [&] {
        std::filesystem::remove_all(dir / "log");
        memory->clearLog();
        ui.messages.clear();
    };
    const std::vector<std::uint8_t> one{0x00, 0x00, 0x80, 0x3F}, two{0x00, 0x00, 0x00, 0x40},
        nine{0x00, 0x00, 0x10, 0x41};
    form->SetAutoOrder({{1, "early"}, {2, "late"}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(values);
        c.make();
        ui.messages.clear();
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "late"));
        form->LstVwCMPackageDblClick();
        ASSERT_EQ(ui.messages, std::vector<std::string>{c.told + "\n该值文件没有载入，现在显示的是定制包自己的值。"});

        // The page shows the package's own values: the apply leaves it out.
        fresh();
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.told + "\n" + c.leftOut +
                                                        "，该定制包这次没有写入游戏，其余定制包照常应用。"});
        EXPECT_EQ(std::ranges::count(memory->log(), 0x8B0100u, &WriteRecord::address), 1) << "early alone";
        EXPECT_EQ(memory->peek(0x8B0100, 4), one);
        EXPECT_EQ(lateLog(), (std::vector<std::string>{"加载自定义包: " + lateFile, c.told,
                                                       c.leftOut + "，该定制包这次没有写入。"}));
        // The user applies what the page shows.
        fresh();
        form->BtnCustomizeApplyClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{"应用成功！"});
        EXPECT_EQ(memory->peek(0x8B0100, 4), two);
        std::vector<std::string> log = written(c.note + "写入的是页面上显示的定制包自己的勾选和参数值。", 2);
        log.insert(log.begin() + 1, c.told);
        EXPECT_EQ(lateLog(), log);

        // The user sets 9 on the page: it goes in, at either apply.
        form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
        form->EdCMPParamSingle.setText("9");
        form->EdCMPParamSingleExit();
        log = written(c.note + "写入的是页面上设置的勾选和参数值。", 9);
        log.insert(log.begin() + 1, c.told);
        fresh();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(memory->peek(0x8B0100, 4), nine);
        EXPECT_EQ(lateLog(), log);
        fresh();
        form->BtnCustomizeApplyClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{"应用成功！"});
        EXPECT_EQ(memory->peek(0x8B0100, 4), nine);
        EXPECT_EQ(lateLog(), log);

        // Saved, the values file holds what the page shows.
        std::filesystem::remove_all(values);
        form->BtnCustomizeSaveClick();
        fresh();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(memory->peek(0x8B0100, 4), nine);
        EXPECT_EQ(lateLog(), written("", 9));
    }
}

// "保存" writes the values file for the package file as it is now: each
// tick and value the page shows in the line and place of the item and
// parameter it was shown for, a list's choice as the option it was shown
// as, so that the next open and every apply of the package off the page
// write what the page showed. Where that cannot be done (the same reasons
// that leave the package out of the apply, a value that no longer fits, a
// file that is no package) the save writes nothing, says why, and the page
// keeps its values. A file unchanged since the open saves its values file
// as it always did.
TEST_F(PackageApply, AValuesSaveWritesTheFileForThePackageAsItIsNow)
{
    const std::string openFile = startWithOpenPackage();
    const OpenPackageXml xml;
    const std::string &A = xml.A, &D = xml.D, &L = xml.L, &M = xml.M;
    const std::string &first = xml.first, &second = xml.second, &third = xml.third;
    // The values file the user saved: A 11, D 21, option b, tick y; the
    // first 乙 off, the second 44. On the page the user then sets D to 22.
    const std::string before = "Item0:T,11,21,1,010,\r\nItem1:F,33,\r\nItem2:T,44,\r\n",
                      values = "Item0:T,11,22,1,010,\r\nItem1:F,33,\r\nItem2:T,44,\r\n";
    const std::vector<std::string> cells{"A = 11", "D = 22", "L = b", "M = y"};
    const std::vector<WriteRecord> &shown = xml.shown;
    const auto writes = [&] { return packageAreaWrites(); };
    const auto fresh = [&] {
        std::filesystem::remove_all(dir / "log");
        memory->clearLog();
        ui.messages.clear();
    };
    const auto open = [&](const std::string &name) {
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, name));
        form->LstVwCMPackageDblClick();
    };
    // Opens the package as the user saved it and sets D to 22 on the page.
    const auto openAndSetD = [&] {
        writeFile("customize/open.vcp", packageXml(first + second + third));
        writeFile("customize/open.vcpv", before);
        open("open");
        ASSERT_EQ(form->EdCMPFile.text(), openFile);
        form->LstVwCMItemsDblClick({0, 2, 420, 120, 0, 16, 10, 40});
        form->EdCMPParamSingle.setText("22");
        form->EdCMPParamSingleExit();
        ASSERT_EQ(form->LstVwCMItems.item(0).SubItems, cells);
    };

    // The file unchanged: the values file as the program always saved it.
    openAndSetD();
    ui.messages.clear();
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"保存成功"});
    EXPECT_EQ(readFile("customize/open.vcpv"), values);

    const std::string in = "定制包文件 " + openFile + " 中";
    std::vector<WriteRecord> newBytes = shown;
    newBytes[2].bytes = {0x05};
    struct Case {
        const char *what;
        std::string file;
        std::string saved;  // empty: nothing saved
        std::vector<WriteRecord> written;
        std::string why;
    };
    const Case cases[] = {
        {"parameters reordered", packageXml(itemXml("甲", D + A + M + L) + second + third),
         "Item0:T,22,11,010,1,\r\nItem1:F,33,\r\nItem2:T,44,\r\n", shown, ""},
        {"items reordered", packageXml(second + first + third),
         "Item0:F,33,\r\nItem1:T,11,22,1,010,\r\nItem2:T,44,\r\n", shown, ""},
        {"list option bytes changed",
         packageXml(itemXml("甲", A + D + listXml("8B0620", {{"a", "01"}, {"b", "05"}, {"c", "03"}}) + M) + second +
                    third),
         values, newBytes, ""},
        {"parameter renamed",
         packageXml(itemXml("甲", numberXml("A2", "8B0612", 1) + D + L + M) + second + third),
         "",
         {},
         in + "没有修改项[甲]的参数A（已删除或改名）。"},
        {"parameter of another length",
         packageXml(itemXml("甲", A +
                                      "<Param><Name>D</Name><Address>8B0613</Address><Length>2</Length><Type>Number"
                                      "</Type><Value>2</Value></Param>" +
                                      L + M) +
                    second + third),
         "",
         {},
         in + "修改项[甲]的参数D的长度由1变为2。"},
        {"list options reordered",
         packageXml(itemXml("甲", A + D + listXml("8B0620", {{"a", "01"}, {"c", "03"}, {"b", "02"}}) + M) + second +
                    third),
         "",
         {},
         in + "修改项[甲]的参数L的第2个选项由“b”变为“c”。"},
        {"a value beyond the file's new limits",
         packageXml(
             itemXml("甲", paramXml("A", "8B0612", "Number", "<Value>1</Value><Min>0</Min><Max>5</Max>") + D + L + M) +
             second + third),
         "",
         {},
         in + "修改项[甲]的参数A的值11超出范围0～5。"},
        {"no package any more",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem>"
         "</CustomModifyItem></CustomModifyItems></P>",
         "",
         {},
         "读取自定义配置文件失败！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openAndSetD();
        writeFile("customize/open.vcp", c.file);
        ui.messages.clear();
        form->BtnCustomizeSaveClick();
        if (c.saved.empty()) {
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.why + "\n定制包“open”在自定义页面上打开之后其文件有改动，"
                                                                    "值文件没有保存，页面上的勾选和参数值保持不变。"});
            EXPECT_EQ(readFile("customize/open.vcpv"), before);
            EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, cells);
            continue;
        }
        EXPECT_EQ(ui.messages, std::vector<std::string>{"保存成功"});
        EXPECT_EQ(readFile("customize/open.vcpv"), c.saved);

        // Saved, the page's values are no longer unsaved; the file changed.
        fresh();
        form->BtnApplyClick();
        EXPECT_EQ(writes(), c.written);
        const std::vector<std::string> log = packageLog(openFile);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1], "该定制包正在自定义页面上打开，其文件在打开之后有改动，写入的是页面上的勾选和参数值与文件"
                          "现在的代码和地址。");

        // Off the page (as after a restart), the apply reads the package
        // from its file and the values file saved.
        open("manual");
        fresh();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(writes(), c.written);

        // Opened again, the page shows the values as they were shown, in
        // the file's order.
        open("open");
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        const int row = packages::TPackagePages::FindCaption(form->LstVwCMItems, "甲");
        ASSERT_GE(row, 0);
        std::vector<std::string> reopened = form->LstVwCMItems.item(row).SubItems;
        std::ranges::sort(reopened);
        EXPECT_EQ(reopened, cells);
        fresh();
        form->BtnCustomizeApplyClick();
        EXPECT_EQ(writes(), c.written);
    }
}

namespace {

// A status list's own options (a "01", b "02"), fewer than the troop-status
// list's; eight of other names and bytes (10 … 17); ten (10 … 19).
const Options FewerOwn{{"a", "01"}, {"b", "02"}};
Options OwnOptions(int count)
{
    Options own;
    for (int k = 0; k < count; ++k)
        own.emplace_back("o" + std::to_string(k), std::to_string(10 + k));
    return own;
}

// A status list S of one byte at `address`, of the prelist `preList` and
// the options `own`, its package's value `value`.
std::string statusXml(const std::string &address, const std::string &preList, const Options &own,
                      const std::string &value = "1")
{
    return paramXml("S", address, "ValueList",
                    "<Value>" + value + "</Value><ValueList prelist=\"" + preList + "\">" + optionsXml(own) +
                        "</ValueList>");
}

// An effect package "CustomizeEffect.vcp" of effect 5, its one parameter
// `param`.
std::string statusEffectXml(const std::string &param)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>C</PackageName>"
           "<SkillEffectItems><SkillEffectItem><SkillEffectIndex>5</SkillEffectIndex><SkillEffectName>五"
           "</SkillEffectName><Params>" +
           param + "</Params></SkillEffectItem></SkillEffectItems></SkillEffectPackage>";
}

// The troop-status list's options as a status list's editor lists them, with
// the rows as the window starts (混乱 and 伪报 ticked).
const std::vector<std::string> WithNormal{"普通", "混乱", "伪报", "- 3 -", "- 4 -", "- 5 -", "- 6 -", "- 7 -"};
const std::vector<std::string> WithoutNormal{"混乱", "伪报", "- 3 -", "- 4 -", "- 5 -", "- 6 -", "- 7 -"};

// The cases of a status list: its prelist and its package's own options;
// the choice made in its editor (-1: opened and left without one), the
// option it names and the byte it writes.
struct StatusCase {
    const char *what;
    std::string preList;
    Options own;
    int choice;
    std::string shown;
    std::uint8_t byte;
};
const StatusCase StatusCases[] = {
    {"fewer options of its own", "#StatusWiNormal#", FewerOwn, 2, "伪报", 0x02},
    {"eight other options of its own", "#StatusWiNormal#", OwnOptions(8), 2, "伪报", 0x02},
    {"more options of its own", "#StatusWiNormal#", OwnOptions(10), 6, "- 6 -", 0x06},
    {"no 普通", "#StatusWoNormal#", FewerOwn, 0, "混乱", 0x01},
    {"an editor left without a choice", "#StatusWiNormal#", FewerOwn, -1, "混乱", 0x01},
};

}  // namespace

// A status list has the troop-status list's options from the moment its
// package is read, whatever options its package gives it: the page shows
// them, its editor lists them, and the index a choice keeps means one status
// in the cell, the values file, the apply, the page's own apply, a new open
// and a restart. Its package's own options are never shown nor written.
TEST_F(PackageApply, AStatusChoiceOnTheCustomPageComesBackAsItself)
{
    for (const StatusCase &c : StatusCases) {
        SCOPED_TRACE(c.what);
        reset();
        writeFile("customize/st.vcp", packageXml(itemXml("甲", statusXml("8B0660", c.preList, c.own))));
        start();
        form->SetAutoOrder({{1, "st"}});
        const auto written = [&] {
            std::vector<WriteRecord> out;
            for (const WriteRecord &w : memory->log())
                if (w.address == 0x8B0660)
                    out.push_back(w);
            return out;
        };
        const std::vector<WriteRecord> chosen{{0x8B0660, {c.byte}}};
        const auto open = [&] {
            form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "st"));
            form->LstVwCMPackageDblClick();
            ASSERT_EQ(form->LstVwCMItems.count(), 1);
        };
        // Every apply of the window: the page's own and the apply command.
        const auto everyApplyWritesTheChoice = [&](const char *when) {
            SCOPED_TRACE(when);
            memory->clearLog();
            ui.messages.clear();
            form->BtnApplyClick();
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_EQ(written(), chosen);
            if (form->LstVwCMItems.count() == 0)
                return;
            memory->clearLog();
            form->BtnCustomizeApplyClick();
            EXPECT_EQ(ui.messages, std::vector<std::string>{"应用成功！"});
            EXPECT_EQ(written(), chosen);
        };

        open();
        const std::string first = c.preList == "#StatusWiNormal#" ? "混乱" : "伪报";
        EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"S = " + first});
        form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
        ASSERT_TRUE(form->CbBxCMPParamList.visible());
        EXPECT_EQ(form->CbBxCMPParamList.items(), c.preList == "#StatusWiNormal#" ? WithNormal : WithoutNormal);
        if (c.choice >= 0)
            form->CbBxCMPParamList.setItemIndex(c.choice);
        form->CbBxCMPParamListExit();
        EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"S = " + c.shown});
        everyApplyWritesTheChoice("chosen");

        ui.messages.clear();
        form->BtnCustomizeSaveClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{"保存成功"});
        EXPECT_EQ(readFile("customize/st.vcpv"), "Item0:T," + std::to_string(c.choice < 0 ? 1 : c.choice) + ",\r\n");

        ui.messages.clear();
        open();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"S = " + c.shown});
        everyApplyWritesTheChoice("opened again");

        // A restart: the package off the page, then opened there.
        application.reset();
        application = std::make_unique<app::Application>();
        form = application->MainForm.get();
        form->FormShow();
        form->Processes = &processes;
        form->SetAutoOrder({{1, "st"}});
        everyApplyWritesTheChoice("restarted, off the page");
        ui.messages.clear();
        open();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"S = " + c.shown});
        everyApplyWritesTheChoice("restarted, opened");
    }
}

// The same on the effect page: the settings file keeps the index, and the
// start-up's load, a load, the effect reload (the package's own value) and
// every apply take it as the same status.
TEST_F(PackageApply, AStatusChoiceOnTheEffectPageComesBackAsItself)
{
    for (const StatusCase &c : StatusCases) {
        SCOPED_TRACE(c.what);
        reset();
        writeFile("effect-conf/CustomizeEffect.vcp", statusEffectXml(statusXml("8B0670", c.preList, c.own)));
        start();
        const bool withNormal = c.preList == "#StatusWiNormal#";
        const auto cell = [&] {
            const int row = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "5");
            return row < 0 ? std::string("(no row)") : form->LstVwSkillEffect.item(row).SubItems.at(2);
        };
        const auto applyWrites = [&](std::uint8_t byte) {
            memory->clearLog();
            ui.messages.clear();
            form->BtnApplyClick();
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_TRUE(inLog(memory->log(), {0x8B0670, {byte}})) << int{byte};
        };
        const std::string first = withNormal ? "混乱" : "伪报";
        EXPECT_EQ(cell(), "S = " + first);
        const int row = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "5");
        form->LstVwSkillEffectDblClick({row, 3, 300, 120, 16 * row, 16 * row + 16, 10, 40});
        ASSERT_TRUE(form->CbBxSkillEffectParamList.visible());
        EXPECT_EQ(form->CbBxSkillEffectParamList.items(), withNormal ? WithNormal : WithoutNormal);
        if (c.choice >= 0)
            form->CbBxSkillEffectParamList.setItemIndex(c.choice);
        form->CbBxSkillEffectParamListExit();
        EXPECT_EQ(cell(), "S = " + c.shown);
        applyWrites(c.byte);
        const std::string index = std::to_string(c.choice < 0 ? 1 : c.choice);
        EXPECT_NE(saveSettings("s.varn", "  <CMPAutoOrder").find("<SkillEffect5 prop0=\"" + index + "\" />"),
                  std::string::npos);

        // A restart loads the settings file last saved.
        application.reset();
        application = std::make_unique<app::Application>();
        form = application->MainForm.get();
        form->FormShow();
        form->Processes = &processes;
        EXPECT_EQ(cell(), "S = " + c.shown) << "restarted";
        applyWrites(c.byte);

        // The reload gives the package's own value, index 1.
        ui.confirmAnswers = {true};
        form->SpBtnEffectRefreshClick();
        EXPECT_EQ(cell(), "S = " + first) << "reloaded";
        applyWrites(withNormal ? 0x01 : 0x02);

        ui.fileAnswers.push_back((dir / "s.varn").string());
        form->SpBtnLoad.click();
        EXPECT_EQ(cell(), "S = " + c.shown) << "loaded";
        applyWrites(c.byte);
    }
}

// A troop status ticked, renamed or unticked while a package is open names
// the options of the status lists and their cells on both pages as the
// troop-status list does before the window redraws; a choice is the same row
// and writes the same byte.
TEST_F(PackageApply, AStatusListsNamesFollowTheTroopStatusListAndItsBytesStay)
{
    writeFile("customize/st.vcp", packageXml(itemXml("甲", statusXml("8B0660", "#StatusWiNormal#", FewerOwn, "3"))));
    writeFile("effect-conf/CustomizeEffect.vcp",
              statusEffectXml(statusXml("8B0670", "#StatusWoNormal#", FewerOwn, "3")));
    start();
    form->SetAutoOrder({{1, "st"}});
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "st"));
    form->LstVwCMPackageDblClick();
    const int effectRow = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "5");
    const auto tick = [&](int row) { form->LstVwStatus.userToggle(row); };
    const auto rename = [&](int row, const std::string &name) {
        form->LstVwStatus.select(row);
        ui.modalScripts.push_back([name](forms::Form &f) {
            dynamic_cast<rules::TStatusForm &>(f).EdStatusName.setText(name);
            return forms::ModalResult::Ok;
        });
        form->LstVwStatusDblClick();
    };
    const struct {
        const char *what;
        std::function<void()> change;
        std::string custom, effect;  // the names of the cells
    } steps[] = {
        {"as the window starts", [] {}, "- 3 -", "- 4 -"},
        {"row 3 ticked", [&] { tick(2); }, "禁锢", "- 4 -"},
        {"row 3 renamed", [&] { rename(2, "定身"); }, "定身", "- 4 -"},
        {"row 4 ticked", [&] { tick(3); }, "定身", "沉默"},
        {"row 3 unticked", [&] { tick(2); }, "- 3 -", "沉默"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        // With the list editor open over the choice, which it keeps.
        form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
        step.change();
        form->beforeRedraw();
        EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"S = " + step.custom});
        EXPECT_EQ(form->LstVwSkillEffect.item(effectRow).SubItems.at(2), "S = " + step.effect);
        EXPECT_EQ(form->CbBxCMPParamList.items().at(3), step.custom);
        EXPECT_EQ(form->CbBxCMPParamList.itemIndex(), 3);
        form->CbBxCMPParamListExit();
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_TRUE(inLog(memory->log(), {0x8B0660, {0x03}}));
        EXPECT_TRUE(inLog(memory->log(), {0x8B0670, {0x04}}));
    }
    form->BtnCustomizeSaveClick();
    EXPECT_EQ(readFile("customize/st.vcpv"), "Item0:T,3,\r\n");
}

// An index beyond the troop-status list's options is refused as any value
// that is no option of its list: from the values file (the file not taken,
// the package left out of the apply), as the package's own value (the
// package not opened) and from the settings file (not taken, told); one
// beyond the package's own options and within the troop-status list's is
// taken.
TEST_F(PackageApply, AStatusIndexBeyondTheTroopStatusListIsRefused)
{
    // Each case in a program folder of its own.
    const auto values = [this] { return (dir / "customize" / "st.vcpv").string(); };
    const auto file = [this] { return (dir / "customize" / "st.vcp").string(); };
    const std::string notFitting = "定制包“st”的值文件不合该定制包";
    const struct {
        const char *what;
        std::string preList, value, valuesFile;
        std::function<std::string()> told;  // at the open and, of the package, by the apply
        std::function<std::string()> leftOut;
        std::string cell;
        std::uint8_t byte;  // written when nothing is told
    } cases[] = {
        {"in the values file", "#StatusWiNormal#", "1", "Item0:T,8,\r\n",
         [&] { return "值文件 " + values() + " 第1行：参数S的值8不是其选项的序号（共8项）。"; },
         [&] { return notFitting; }, "", 0},
        {"in the values file, no 普通", "#StatusWoNormal#", "1", "Item0:T,7,\r\n",
         [&] { return "值文件 " + values() + " 第1行：参数S的值7不是其选项的序号（共7项）。"; },
         [&] { return notFitting; }, "", 0},
        {"the package's own value", "#StatusWiNormal#", "8", "",
         [] {
             return "读取自定义配置文件失败！修改项[甲]的参数S的值8不是其选项的序号（共8项）（包中<Value>给出的值）。";
         },
         [&] { return "定制包“st”（" + file() + "）无法打开"; }, "", 0},
        {"beyond the package's own options only", "#StatusWiNormal#", "1", "Item0:T,7,\r\n", {}, {}, "S = - 7 -", 0x07},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        writeFile("customize/st.vcp", packageXml(itemXml("甲", statusXml("8B0660", c.preList, FewerOwn, c.value))));
        if (!c.valuesFile.empty())
            writeFile("customize/st.vcpv", c.valuesFile);
        start();
        form->SetAutoOrder({{1, "st"}});
        form->BtnApplyClick();
        EXPECT_EQ(ui.messages, c.told ? std::vector<std::string>{c.told() + "\n" + c.leftOut() +
                                                                 "，该定制包这次没有写入游戏，其余定制包照常应用。"}
                                      : std::vector<std::string>{});
        EXPECT_EQ(inLog(memory->log(), {0x8B0660, {c.byte}}), !c.told);
        ui.messages.clear();
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "st"));
        form->LstVwCMPackageDblClick();
        if (!c.told) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{c.cell});
        } else {
            EXPECT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(!ui.messages.empty() && ui.messages[0].starts_with(c.told())) << ui.messages.front();
        }
    }

    // The effect page: the package's own value, and a settings file's.
    reset();
    const std::string effects = (dir / "effect-conf" / "CustomizeEffect.vcp").string();
    writeFile("effect-conf/CustomizeEffect.vcp",
              statusEffectXml(statusXml("8B0670", "#StatusWiNormal#", FewerOwn, "8")));
    start();
    EXPECT_EQ(packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "5"), -1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取特技效果配置文件" + effects +
                                                    "失败！特技效果[5-五]的参数S的值8不是其选项的序号（共8项）（包中<"
                                                    "Value>给出的值）。"});
    writeFile("effect-conf/CustomizeEffect.vcp", statusEffectXml(statusXml("8B0670", "#StatusWiNormal#", FewerOwn)));
    ui.confirmAnswers = {true};
    form->SpBtnEffectRefreshClick();
    writeFile("s.varn",
              "<?xml version=\"1.0\"?><Config><SkillEffect><SkillEffect5 prop0=\"8\"/></SkillEffect></Config>");
    ui.messages.clear();
    ui.fileAnswers.push_back((dir / "s.varn").string());
    form->SpBtnLoad.click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("特技效果5的参数S的值8不是其选项的序号（共8项）"), std::string::npos)
        << ui.messages[0];
    EXPECT_EQ(
        form->LstVwSkillEffect.item(packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "5")).SubItems.at(2),
        "S = 混乱");
}

TEST_F(PackageApply, PageCommandsWaitWhileTheApplyRuns)
{
    start();
    form->SetAutoOrder({{1, "early"}});
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "early"));
    form->LstVwCMPackageDblClick();
    bool pressed = false;
    ui.onProcessMessages = [&] {
        if (pressed || form->ProgBar.position() != 100 || !form->BtnCustomizeApply.enabled())
            return;
        pressed = true;
        // The user presses the page's commands from a message pump of the apply.
        form->BtnCustomizeApply.click();
        form->SpBtnEffectRefresh.click();
    };
    form->BtnApplyClick();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.confirmations.empty()) << "the refresh did not ask";
    EXPECT_EQ(form->LstVwSkillEffect.count(), 1);
}

TEST_F(PackageSettings, SkillRowsWriteReadWriteAndKeepTheGameSkills)
{
    form->LstVwSkill.add() = packages::ReadSkillLine("300,新,新说明,收入,1,3,4,,,,,,,,,,,XXXXXO,");
    const auto before = form->LstVwSkill.items();
    const std::string first = (dir / "first.varn").string();
    form->WriteSettingsXml(first);
    const std::string text = readText(first);
    EXPECT_NE(
        text.find("<Skill3 prop0=\"长驱\" prop1=\"增加骑兵部队的移动力\" prop2=\"行军\" prop3=\"2\" prop4=\"164\" "
                  "prop5=\"\""),
        std::string::npos);
    EXPECT_LT(text.find("<Skill3 "), text.find("<Skill300 ")) << "rows in list order";

    form->LstVwSkill.clear();
    form->LoadSettingsFile(first);
    EXPECT_EQ(form->LstVwSkill.items(), before);
    const std::string second = (dir / "second.varn").string();
    form->WriteSettingsXml(second);
    EXPECT_EQ(readText(second), text);

    // A file that lists only skills 5 and 120: rows 100-999 it does not list
    // go, the rows of the game's own skills stay.
    writeFile("s.varn", "<?xml version=\"1.0\"?><Config><SkillCombine><Skill120 prop0=\"甲\" prop3=\"2\"/>"
                        "<Skill5 prop0=\"乙\"/><Skill05 prop0=\"no\"/></SkillCombine></Config>");
    form->LoadSettingsFile((dir / "s.varn").string());
    ASSERT_EQ(form->LstVwSkill.count(), 101);
    EXPECT_EQ(form->LstVwSkill.item(5).SubItems[0], "乙");
    EXPECT_EQ(form->LstVwSkill.item(5).SubItems.size(), 17u);
    EXPECT_EQ(form->LstVwSkill.item(99).Caption, "99");
    EXPECT_EQ(form->LstVwSkill.item(100).Caption, "120");
    EXPECT_EQ(form->LstVwSkill.item(100).SubItems[3], "2");
}

TEST_F(PackageSettings, SkillRowsReadTheirTextsInTheGameCodeAndTheFirstRowOfANumber)
{
    // Rows the list holds before the load: a second row of number 3, a row
    // of a caption that is no number, and an extended row the file leaves out.
    auto row = [](const char *caption, const char *first) {
        forms::ListItem item;
        item.Caption = caption;
        item.SubItems = {first};
        return item;
    };
    auto &items = form->LstVwSkill.mutableItems();
    items.insert(items.begin() + 4, row("3", "second three"));
    items.push_back(row("x7", "no number"));
    items.push_back(row("400", "not in the file"));

    // Texts outside ASCII in several attributes of several rows: each reads
    // back alone, a character the game's code lacks as "?", and each so
    // changed is told, with what it was and what it became.
    writeFile("t.varn", "<?xml version=\"1.0\"?><Config><SkillCombine>"
                        "<Skill3 prop0=\"长驱\" prop1=\"a😀b\" prop2=\"行军\" prop3=\"2\" prop4=\"\"/>"
                        "<Skill7 prop0=\"€\" prop16=\"末\"/>"
                        "<Skill8 prop0=\"甲ก乙\" prop1=\"ก\" prop16=\"甲乙\"/>"
                        "<Skill130 prop0=\"plain\" prop1=\"新\"/></SkillCombine></Config>");
    form->LoadSettingsFile((dir / "t.varn").string());
    const std::string told = "配置文件中有3处特技文字无法原样载入：特技3的说明“a😀b”含有GBK编码没有的字符，载入为“a?b”；"
                             "特技8的名称“甲ก乙”含有GBK编码没有的字符，载入为“甲?乙”；"
                             "特技8的说明“ก”含有GBK编码没有的字符，载入为“?”。再次保存配置时，原来的文字不会保留！";
    EXPECT_EQ(ui.messages, std::vector<std::string>{told});

    auto find = [&](const std::string &caption) -> std::vector<const forms::ListItem *> {
        std::vector<const forms::ListItem *> found;
        for (const forms::ListItem &item : form->LstVwSkill.items())
            if (item.Caption == caption)
                found.push_back(&item);
        return found;
    };
    auto three = find("3");
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0]->SubItems, (std::vector<std::string>{"长驱", "a?b", "行军", "2", "", "", "", "", "", "", "", "",
                                                            "", "", "", "", ""}));
    EXPECT_EQ(three[1]->SubItems, std::vector<std::string>{"second three"}) << "only the first row of a number";
    auto seven = find("7");
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(seven[0]->SubItems[0], "€");
    EXPECT_EQ(seven[0]->SubItems[16], "末");
    auto extended = find("130");
    ASSERT_EQ(extended.size(), 1u);
    EXPECT_EQ(extended[0]->SubItems[0], "plain");
    EXPECT_EQ(extended[0]->SubItems[1], "新");
    EXPECT_EQ(find("x7").size(), 1u) << "a caption that is no number stays";
    EXPECT_TRUE(find("400").empty()) << "an extended row the file leaves out goes";

    // A character GBK lacks inside the Basic Multilingual Plane, next to
    // characters it holds; a second load, with what the code does to each
    // character already known, reads the same.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        if (load == 1) {
            ui.messages.clear();
            form->LoadSettingsFile((dir / "t.varn").string());
            EXPECT_EQ(ui.messages, std::vector<std::string>{told});
        }
        auto eight = find("8");
        ASSERT_EQ(eight.size(), 1u);
        EXPECT_EQ(eight[0]->SubItems[0], "甲?乙");
        EXPECT_EQ(eight[0]->SubItems[1], "?");
        EXPECT_EQ(eight[0]->SubItems[16], "甲乙");
    }
}

// A settings file's skill row is taken only when every field fits as in a
// skill file: a file the last version saved after importing lines it should
// not have holds such rows. The list keeps what it held for those skills
// (row 120 is not deleted, row 5 keeps the default line), the load names the
// file, each skill and its field in one box, and nothing of them reaches the
// game.
TEST_F(PackageApply, SettingsSkillRowsThatDoNotFitAreNotTaken)
{
    start();
    form->LstVwSkill.add() = packages::ReadSkillLine("120,旧,说明,攻击,1,3,,,,,,,,,,,,XXXXXO,");
    const forms::ListItem five = form->LstVwSkill.item(5);
    writeFile("s.varn", "<?xml version=\"1.0\"?><Config><SkillCombine>"
                        "<Skill5 prop0=\"操舵\" prop2=\"未知\" prop3=\"2\" prop4=\"3\" prop16=\"OOOOOO\"/>"
                        "<Skill7 prop0=\"一二三四五六\" prop2=\"行军\" prop3=\"2\" prop4=\"3\" prop16=\"OOOOOO\"/>"
                        "<Skill120 prop0=\"甲\" prop2=\"行军\" prop3=\"2\" prop4=\"65537\" prop16=\"OOOOOO\"/>"
                        "<Skill121 prop0=\"乙\" prop2=\"行军\" prop3=\"2\" prop4=\"59999\" prop16=\"OOOOOO\"/>"
                        "<Skill1000 prop0=\"丙\"/></SkillCombine></Config>");
    form->LoadSettingsFile((dir / "s.varn").string());
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"配置文件 " + (dir / "s.varn").string() +
                                       " 中有4个特技的数据不合游戏的特技表，没有载入，这些特技保持原样："
                                       "特技1000的编号“1000”不是0～999的整数；特技5的类型“未知”不是行军、攻击、防御、"
                                       "计略、补助、内政、收入、灾害、关系之一；特技7的名称“一二三四五六”共12字节，"
                                       "超出8字节；特技120的组合1“65537”不是0～59999的特技效果编号。"});
    auto rowOf = [&](const std::string &caption) -> const forms::ListItem & {
        return form->LstVwSkill.item(packages::TPackagePages::FindCaption(form->LstVwSkill, caption));
    };
    EXPECT_EQ(rowOf("5"), five);
    EXPECT_EQ(packages::SkillLine(rowOf("120")), "120,旧,说明,攻击,1,3,,,,,,,,,,,,XXXXXO,");
    EXPECT_EQ(rowOf("121").SubItems[4], "59999");

    ui.messages.clear();
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const std::vector<std::uint8_t> combos = memory->peek(packages::SkillComboTable, 30 * 122);
    EXPECT_EQ(std::vector<std::uint8_t>(combos.begin() + 30 * 120, combos.begin() + 30 * 120 + 2),
              (std::vector<std::uint8_t>{3, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(combos.begin() + 30 * 121, combos.begin() + 30 * 121 + 2),
              (std::vector<std::uint8_t>{0x5F, 0xEA}));

    // A row that came past every check is left out by the writer, and the
    // apply's box says so.
    form->LstVwSkill.mutableItem(packages::TPackagePages::FindCaption(form->LstVwSkill, "121")).SubItems[4] = "70000";
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"特技表中有1个特技的数据不合游戏的特技表，没有写入（0～99号特技保持"
                                                    "游戏原有的数据，100号以后的特技为“新增”）：\n特技121【乙】的组合1"
                                                    "“70000”不是0～59999的特技效果编号"});
    EXPECT_EQ(memory->peek(packages::SkillComboTable + 30 * 121, 2), (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

// A sub-item comes from the attribute named exactly "prop" and its number;
// one whose value the file cannot hold (a control character, bytes that are
// no UTF-8 text) stays empty, and is told. A file whose texts all read as
// they stand is loaded without a word, and says nothing of the load before.
TEST_F(PackageSettings, SkillSubItemsComeFromTheirOwnAttributes)
{
    writeFile("p.varn", "<?xml version=\"1.0\"?><Config><SkillCombine><Skill9 prop01=\"leading zero\" "
                        "prop17=\"beyond\" prop=\"no number\" prop1x=\"more\" Prop2=\"case\" prop3=\"&#1;\" "
                        "prop1=\"first\" prop16=\"last\" prop0=\"zero\"/><Skill10 prop0=\"\xD3\xCE"
                        "1\"/>"
                        "</SkillCombine></Config>");
    form->LoadSettingsFile((dir / "p.varn").string());
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "配置文件中有2处特技文字无法原样载入：特技9的等级不是UTF-8编码的文字或含有控制字符，载入为空；"
                  "特技10的名称不是UTF-8编码的文字或含有控制字符，载入为空。再次保存配置时，原来的文字不会保留！"});
    std::vector<std::string> expected(packages::SkillSubItems);
    expected[0] = "zero";
    expected[1] = "first";
    expected[16] = "last";
    EXPECT_EQ(form->LstVwSkill.item(9).SubItems, expected);
    EXPECT_EQ(form->LstVwSkill.item(10).SubItems[0], "");

    ui.messages.clear();
    writeFile("q.varn",
              "<?xml version=\"1.0\"?><Config><SkillCombine><Skill9 prop0=\"长驱\"/></SkillCombine></Config>");
    form->LoadSettingsFile((dir / "q.varn").string());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}
