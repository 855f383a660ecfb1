// The settings-file commands of the tool bar with scripted dialogs: load and
// save with the settings text file, their failures, the default settings, the
// start-up load, commands that exclude each other, and the game launch
// through a stand-in Wine command that starts the stand-in game.
#include "app/SettingsTextFile.h"
#include "app/patches/ExtendedSkillCode.h"
#include "app/patches/UiDataFile.h"
#include "common/Commonfunction.h"
#include "packages/SkillTable.h"
#include "platform/Launch.h"
#include "rules/general/GeneralPageControls.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/FileFaults.h"
#include "tests/support/FileReadSeam.h"
#include "tests/support/StandInGame.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testsupport::AppFixture;

namespace {

constexpr const char *BadSettings = "错误的配置格式或内容！";

// A package of skill effect 3 with one value, p: a Number of 2 bytes at
// 0x008B0010.
constexpr const char *EffectWithAValue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>E</PackageName><SkillEffectItems>"
    "<SkillEffectItem><SkillEffectIndex>3</SkillEffectIndex><SkillEffectName>三</SkillEffectName><Params>"
    "<Param><Name>p</Name><Address>8B0010</Address><Length>2</Length><Type>Number</Type><Value>300</Value></Param>"
    "</Params></SkillEffectItem></SkillEffectItems></SkillEffectPackage>";

// An environment variable set or unset for a scope, as it was afterwards.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char *name) : name_(name)
    {
        if (const char *value = std::getenv(name))
            before_ = value;
    }
    ~EnvironmentVariable()
    {
        if (before_)
            ::setenv(name_, before_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void set(const std::string &value) const { ::setenv(name_, value.c_str(), 1); }
    void unset() const { ::unsetenv(name_); }

private:
    const char *name_;
    std::optional<std::string> before_;
};

class SettingsCommands : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form->AppPath = dir.string();
    }
    std::string path(const std::string &relative) const { return (dir / relative).string(); }
    std::vector<std::string> shown(const std::string &formName) const
    {
        std::vector<std::string> out;
        for (const auto &f : ui.shownForms)
            if (f == formName)
                out.push_back(f);
        return out;
    }
    // Shows the window with skill effect 3 listed, whose value p
    // (EffectWithAValue) has an in-place editor.
    void listEffectWithAValue()
    {
        installEffectPackages();
        writeFile("effect-conf/AdditionalEffect.vcp", EffectWithAValue);
        form->FormShow();
    }
    // Opens the editor over effect 3's p, as a double click on its cell
    // does, and types `text` into it.
    void typeIntoTheEditorOfP(const std::string &text)
    {
        const int row = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "3");
        ASSERT_GE(row, 0);
        form->LstVwSkillEffectDblClick({row, 3, 300, 120, 16 * row, 16 * row + 16, 10, 40});
        ASSERT_TRUE(form->EdSkillEffectParamSingle.visible());
        form->EdSkillEffectParamSingle.setText(text);
    }
};

TEST_F(SettingsCommands, SaveWritesTheFileAndRemembersItInLine1)
{
    form->CkBxTreasureSkill.setChecked(true);
    form->EdContribGain.setText("150");
    ui.fileAnswers.push_back(path("mine.varn"));
    form->SpBtnSave.click();

    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    const auto &request = ui.fileDialogs[0];
    EXPECT_EQ(request.filter, "Morav VARN 配置文件(*.varn)|*.varn|所有文件(*.*)|*.*");
    EXPECT_EQ(request.defaultExt, "*.varn");
    EXPECT_EQ(request.initialDir, dir.string());
    EXPECT_EQ(request.fileName, "");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(readFile("mine.varn"), form->Settings.write());
    EXPECT_NE(readFile("mine.varn").find("<ContribGain enable=\"false\">150</ContribGain>"), std::string::npos);
    EXPECT_EQ(form->caption(), "Morav VARN v2.04e - [" + path("mine.varn") + "]");
    EXPECT_EQ(form->CurrentSettingsFile, path("mine.varn"));
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{"", path("mine.varn"), "", "", "", "", ""}));
    EXPECT_EQ(shown("WaitingForm").size(), 1u);
    EXPECT_FALSE(application->WaitingForm->visible());

    // The next dialog proposes the file just saved.
    form->SpBtnSave.click();
    EXPECT_EQ(ui.fileDialogs.back().fileName, path("mine.varn"));
}

TEST_F(SettingsCommands, LoadBringsTheValuesBackAndKeepsTheOtherLines)
{
    form->CkBxTreasureSkill.setChecked(true);
    form->EdContribGain.setText("150");
    form->WriteSettingsXml(path("mine.varn"));
    form->CkBxTreasureSkill.setChecked(false);
    form->EdContribGain.setText("1");
    writeFile("ZIZUZUZEV.ini", "game\r\nold\r\nTCHN\r\n");

    ui.fileAnswers.push_back(path("mine.varn"));
    form->SpBtnLoad.click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(form->CkBxTreasureSkill.checked());
    EXPECT_EQ(form->EdContribGain.text(), "150");
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{"game", path("mine.varn"), "TCHN", "", "", "", ""}));

    // A file of 9 lines keeps them all.
    writeFile("ZIZUZUZEV.ini", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
    ui.fileAnswers.push_back(path("mine.varn"));
    form->SpBtnLoad.click();
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{"0", path("mine.varn"), "2", "3", "4", "5", "6", "7", "8"}));
}

// Another program rewriting the settings file in place while it loads: the
// load takes one version whole (never a value torn inside its digits, "122"),
// or refuses the file, saying so.
TEST_F(SettingsCommands, ASettingsFileRewrittenInPlaceDuringItsLoadIsLoadedWholeOrRefused)
{
    form->EdContribGain.setText("111");
    form->WriteSettingsXml(path("old.varn"));
    form->EdContribGain.setText("222");
    form->WriteSettingsXml(path("new.varn"));
    const std::string old = readFile("old.varn"), now = readFile("new.varn");
    ASSERT_EQ(old.size(), now.size());
    // The first piece read ends within the value's digits.
    const std::size_t digits = old.find(">111</ContribGain>") + 1;
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always ? "rewritten at every read" : "rewritten once");
        writeFile("old.varn", old);
        form->EdContribGain.setText("1");
        ui.messages.clear();
        testsupport::FileReadSeam seam(digits + 1);
        int rewrites = 0;
        seam.afterPiece = [&](const std::string &file, std::uint64_t read) {
            if (file == path("old.varn") && read == digits + 1 && (always || rewrites == 0))
                seam.rewrite(file, ++rewrites % 2 ? now : old);
        };
        ui.fileAnswers.push_back(path("old.varn"));
        form->SpBtnLoad.click();
        if (!always) {
            EXPECT_EQ(rewrites, 1);
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_EQ(form->EdContribGain.text(), "222");
        } else {
            EXPECT_EQ(ui.messages, std::vector<std::string>{"无法打开文件 " + path("old.varn") +
                                                            "：在读取期间一直在改动（等了 5 秒）"});
            EXPECT_EQ(form->EdContribGain.text(), "1");
        }
    }
}

TEST_F(SettingsCommands, CancelChangesNothing)
{
    form->SpBtnLoad.click();
    form->SpBtnSave.click();
    EXPECT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_TRUE(ui.shownForms.empty());
    EXPECT_EQ(form->caption(), "Morav VARN v2.04e");
    EXPECT_FALSE(exists("ZIZUZUZEV.ini"));
}

TEST_F(SettingsCommands, FailuresLeaveTheSettingsTextFileAlone)
{
    writeFile("ZIZUZUZEV.ini", "game\r\nold.varn\r\n");
    writeFile("notes.varn", "plain text, no XML");
    writeFile("blank.varn", "");
    struct Case {
        bool save;
        std::string file;
        std::string message;
    };
    std::filesystem::create_directories(dir / "folder.varn");
    const Case cases[] = {
        {false, path("missing.varn"), "无法打开文件 " + path("missing.varn") + "：找不到文件"},
        {false, path("folder.varn"), "无法打开文件 " + path("folder.varn") + "：是文件夹"},
        {false, path("notes.varn"), "所选文件不是Morav VARN配置文件！"},
        {false, path("blank.varn"), "所选文件不是Morav VARN配置文件！"},
        {true, path("no-such-folder/x.varn"), "无法保存文件 " + path("no-such-folder/x.varn") + "：找不到文件夹"},
    };
    for (const Case &c : cases) {
        ui.messages.clear();
        ui.fileAnswers.push_back(c.file);
        (c.save ? form->SpBtnSave : form->SpBtnLoad).click();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.file;
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), "game\r\nold.varn\r\n") << c.file;
        EXPECT_EQ(form->caption(), "Morav VARN v2.04e") << "the caption names no file that failed";
        EXPECT_FALSE(application->WaitingForm->visible());
    }
}

// A text the file cannot hold refuses the save, and the message says so: that
// the save failed, the field (its element, list child and attribute, and the
// rule whose box switches it) and the character; the old file stays as it
// was, a new one is not made.
TEST_F(SettingsCommands, ASaveRefusedForAControlCharacterNamesTheFieldAndTheCharacter)
{
    completeSkillRows();
    writeFile("kept.varn", "old");
    const auto notWritten = [&](const std::string &file) {
        return "，配置文件不能保存它。文件 " + path(file) + " 没有写入，请删去它后再保存！";
    };
    const auto levelName3 = [&](const std::string &t) {
        auto names = rules::defaultLevelNames();
        names[3] = t;
        form->CbBxLvLimit.setItems(names);
    };
    const struct {
        std::function<void(const std::string &)> set;
        std::string text, sound, message;
    } cases[] = {
        {[&](const std::string &t) { form->EdCaptiveCost.setText(t); }, "5\x01", "50",
         "保存配置失败：配置节点<CaptiveCost>的文字（规则“俘虏每月支出”）含有控制字符U+0001"},
        {[&](const std::string &t) { form->EdABTrainLimitM.setText(t); }, "8\t0\x1F", "80",
         "保存配置失败：配置节点<ABTrainLimit>的Medium（规则“能力培养相应上限”）含有控制字符U+001F"},
        {[&](const std::string &t) { form->EdCaptiveCost.setText(t); }, "士气\xFF", "50",
         "保存配置失败：配置节点<CaptiveCost>的文字（规则“俘虏每月支出”）含有不是UTF-8编码的字节0xFF"},
        {levelName3, "Ｓ\a", "Ｓ", "保存配置失败：配置节点<LevelName>的lv3name含有控制字符U+0007"},
        {[&](const std::string &t) { form->LstVwSkill.mutableItem(9).SubItems[0] = t; }, "技\x02九", "技9",
         "保存配置失败：配置节点<SkillCombine>中的<Skill9>的prop0含有控制字符U+0002"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        for (const std::string file : {"kept.varn", "new.varn"}) {
            c.set(c.text);
            ui.messages.clear();
            ui.fileAnswers.push_back(path(file));
            form->SpBtnSave.click();
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.message + notWritten(file)});
        }
        EXPECT_EQ(readFile("kept.varn"), "old");
        EXPECT_FALSE(exists("new.varn"));
        EXPECT_FALSE(testsupport::temporaryFileLeft(path("kept.varn")));
        EXPECT_EQ(form->caption(), "Morav VARN v2.04e");
        EXPECT_FALSE(exists("ZIZUZUZEV.ini"));
        c.set(c.sound);
    }
    ui.messages.clear();
    ui.fileAnswers.push_back(path("kept.varn"));
    form->SpBtnSave.click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(readFile("kept.varn"), form->Settings.write());
}

// A save the file system refuses says so with the reason, changes neither the
// title nor line 1, and leaves no temporary file; a link is saved through.
TEST_F(SettingsCommands, AFailedSaveSaysWhyAndKeepsTheTitle)
{
    namespace fs = std::filesystem;
    form->WriteSettingsXml(path("mine.varn"));
    writeFile("ZIZUZUZEV.ini", "game\r\nmine.varn\r\n");
    writeFile("locked/a.varn", "old");
    writeFile("readonly.varn", "old");
    writeFile("full.varn", "old");
    fs::permissions(dir / "readonly.varn", fs::perms::owner_read);
    const std::string title = form->caption();
    struct Case {
        std::string file;
        std::string reason;
        std::function<void()> save;
    } cases[] = {
        {"locked/a.varn", "没有写入权限",
         [&] {
             fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             testsupport::FilePermissionsHold permissions;
             form->SpBtnSave.click();
         }},
        {"readonly.varn", "文件是只读的", [&] { form->SpBtnSave.click(); }},
        {"full.varn", "文件过大",
         [&] {
             testsupport::FileSizeLimit full(64);
             form->SpBtnSave.click();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ui.messages.clear();
        ui.fileAnswers.push_back(path(c.file));
        c.save();
        fs::permissions(dir / "locked", fs::perms::owner_all);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"无法保存文件 " + path(c.file) + "：" + c.reason});
        EXPECT_EQ(readFile(c.file), "old");
        EXPECT_FALSE(testsupport::temporaryFileLeft(path(c.file)));
        EXPECT_EQ(form->caption(), title);
        EXPECT_EQ(form->CurrentSettingsFile, path("mine.varn"));
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), "game\r\nmine.varn\r\n");
    }

    fs::create_symlink(dir / "mine.varn", dir / "link.varn");
    form->EdContribGain.setText("150");
    ui.messages.clear();
    ui.fileAnswers.push_back(path("link.varn"));
    form->SpBtnSave.click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(fs::is_symlink(dir / "link.varn"));
    EXPECT_EQ(readFile("mine.varn"), form->Settings.write());
    EXPECT_EQ(form->caption(), "Morav VARN v2.04e - [" + path("link.varn") + "]");
}

// A file with any number of bad elements shows a few boxes and one summary.
TEST_F(SettingsCommands, ManyBadElementsGiveAFewBoxesAndOneSummary)
{
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n";
    for (int i = 0; i < 20000; ++i)
        file += "<AIAppoint enable=\"true\" Gao=\"x\" Wen=\"1\" Wu=\"2\"/>\n";
    file += "<AbilityLimit enable=\"true\">250</AbilityLimit>\n</Config>\n";
    writeFile("storm.varn", file);
    ui.fileAnswers.push_back(path("storm.varn"));
    form->SpBtnLoad.click();
    const std::string box = "读取配置节点<AIAppoint>出错，该配置节点使用默认值！";
    EXPECT_EQ(ui.messages, (std::vector<std::string>{
                               box, box, box, "另有19997个配置节点读取出错，这些配置节点使用默认值：<AIAppoint>"}));
    EXPECT_EQ(form->EdABMaximum.text(), "250");
}

TEST_F(SettingsCommands, ASettingsTextFileThatCannotBeWrittenHasItsOwnMessage)
{
    std::filesystem::create_directories(dir / "ZIZUZUZEV.ini");  // a folder: the file cannot be replaced
    ui.fileAnswers.push_back(path("mine.varn"));
    form->SpBtnSave.click();
    EXPECT_TRUE(exists("mine.varn"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0], BadSettings);
    EXPECT_NE(ui.messages[0].find("配置已保存"), std::string::npos);

    ui.messages.clear();
    form->EdContribGain.setText("9");
    ui.fileAnswers.push_back(path("mine.varn"));
    form->SpBtnLoad.click();
    EXPECT_EQ(form->EdContribGain.text(), "100");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("配置已载入"), std::string::npos);
}

// A file that cannot be remembered: the message says which file the next
// start loads, as line 1 of the settings text file has it: the file
// remembered before, none, or this very file where the line names it already
// (a settings text file too large to be rewritten).
TEST_F(SettingsCommands, AFileNotRememberedSaysWhichFileTheNextStartLoads)
{
    const std::string notGbk = "，但无法写入ZIZUZUZEV.ini（要记住的路径含有GBK编码没有的字符“설”，写不进该文件），";
    const std::string tooLarge = "，但无法写入ZIZUZUZEV.ini（该文件超过 1 MiB），";
    std::string large = "game\r\n" + path("big.varn") + "\r\n";
    large += std::string(app::SettingsTextLimit - large.size(), 'x') + "\r\nmore\r\n";
    const struct {
        std::optional<std::string> text;  // the settings text file; none for no file
        std::string file, why, next;
    } cases[] = {
        {"game\r\nold.varn\r\n", "설.varn", notGbk, "下次启动时不会自动载入该配置，而会载入此前记住的 old.varn！"},
        {"game\r\n\r\nTCHN\r\n", "설.varn", notGbk, "下次启动时不会自动载入任何配置！"},
        {std::nullopt, "설.varn", notGbk, "下次启动时不会自动载入任何配置！"},
        {large, "big.varn", tooLarge, "下次启动时仍会自动载入该配置！"},
        {large, "other.varn", tooLarge, "下次启动时不会自动载入该配置，而会载入此前记住的 " + path("big.varn") + "！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file + " " + c.next);
        std::filesystem::remove(dir / "ZIZUZUZEV.ini");
        if (c.text)
            writeFile("ZIZUZUZEV.ini", *c.text);
        ui.messages.clear();
        ui.fileAnswers.push_back(path(c.file));
        form->SpBtnSave.click();
        ui.fileAnswers.push_back(path(c.file));
        form->SpBtnLoad.click();
        EXPECT_EQ(ui.messages,
                  (std::vector<std::string>{"配置已保存" + c.why + c.next, "配置已载入" + c.why + c.next}));
    }
}

TEST_F(SettingsCommands, ABrokenElementIsReportedAndTheRestLoads)
{
    writeFile("part.varn", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n"
                           "  <AbilityLimit enable=\"true\">250</AbilityLimit>\n"
                           "  <AIAppoint enable=\"true\" Gao=\"x\" Wen=\"1\" Wu=\"2\"/>\n"
                           "  <EscapeRatio enable=\"true\">99</EscapeRatio>\n</Config>\n");
    form->CbBxAppointWen.setItemIndex(3);
    ui.fileAnswers.push_back(path("part.varn"));
    form->SpBtnLoad.click();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取配置节点<AIAppoint>出错，该配置节点使用默认值！"});
    EXPECT_EQ(form->EdABMaximum.text(), "250");
    EXPECT_EQ(form->CbBxAppointWen.itemIndex(), 12) << "the failed element's controls are at their defaults";
    EXPECT_EQ(form->EdEscapeRatio.text(), "99");
    EXPECT_EQ(settingsLines()[1], path("part.varn")) << "a load with a failed element still counts";
}

// A value the writer could not write back fails its element when read, so a
// file that loads can be saved again.
TEST_F(SettingsCommands, AControlCharacterFailsItsElementAndTheNextSaveWorks)
{
    writeFile("ctl.varn", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n"
                          "  <ContribGain enable=\"true\">1&#1;50</ContribGain>\n"
                          "  <EscapeRatio enable=\"true\">99</EscapeRatio>\n</Config>\n");
    ui.fileAnswers.push_back(path("ctl.varn"));
    form->SpBtnLoad.click();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取配置节点<ContribGain>出错，该配置节点使用默认值！"});
    EXPECT_EQ(form->EdContribGain.text(), "100");
    EXPECT_EQ(form->EdEscapeRatio.text(), "99");
    ui.messages.clear();
    ui.fileAnswers.push_back(path("ctl.varn"));
    form->SpBtnSave.click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(readFile("ctl.varn"), form->Settings.write());
}

// The edition switches (简/繁, group 1 of the tool bar) and the 士气/战力 pair
// (group 1 of the aura group box) are two choices: a click or a load in one
// never changes the other, and the apply writes the game's texts in the code
// of the edition chosen (the morale label 士气 at 0x007E8884: Big5 while 简 is
// down, GBK as it is while 繁 is).
TEST_F(SettingsCommands, TheEditionAndTheMoraleCommandPairAreTwoChoices)
{
    testsupport::FakeProcessSystem processes;
    testsupport::FakeGameMemory &memory = addReadyGame(processes);
    auto state = [&] {
        return std::string(form->SpBtnSChn.down() ? "简" : "") + (form->SpBtnTChn.down() ? "繁" : "") + "/" +
               (form->SpBtnMorale.down() ? "士气" : "") + (form->SpBtnCommand.down() ? "战力" : "");
    };
    const std::vector<std::uint8_t> big5{0xA4, 0x68, 0xC9, 0x61}, gbk{0xCA, 0xBF, 0xC6, 0xF8};
    auto applied = [&] {
        memory.clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        return memory.peek(0x007E8884, 4);
    };
    EXPECT_EQ(state(), "简/士气");
    form->WriteSettingsXml(path("morale.varn"));

    form->SpBtnTChn.click();
    EXPECT_EQ(state(), "繁/士气") << "a click on 繁 keeps 士气";
    form->SpBtnCommand.click();
    form->SpBtnMorale.click();
    EXPECT_EQ(state(), "繁/士气") << "a click on 战力 and then 士气 keeps 繁";
    form->SpBtnSChn.click();
    form->SpBtnCommand.click();
    EXPECT_EQ(state(), "简/战力");
    form->SpBtnMorale.click();
    EXPECT_EQ(state(), "简/士气") << "and 简";

    form->SpBtnTChn.click();
    form->SpBtnCommand.click();
    EXPECT_EQ(state(), "繁/战力");
    ui.fileAnswers.push_back(path("morale.varn"));
    form->SpBtnLoad.click();
    EXPECT_EQ(state(), "繁/士气") << "a load that presses 士气 keeps 繁";
    EXPECT_EQ(applied(), gbk) << "the apply writes the edition chosen";
    form->SpBtnSChn.click();
    form->CkBxMoraleAndCommand.setChecked(true);  // the load left 战力 disabled with the split off
    form->SpBtnCommand.click();
    form->SpBtnMorale.click();
    EXPECT_EQ(state(), "简/士气");
    EXPECT_EQ(applied(), big5) << "after a click on 战力 and then 士气 too";

    // Saved with 战力, the file brings 战力 back.
    form->SpBtnCommand.click();
    form->SpBtnTChn.click();
    form->WriteSettingsXml(path("command.varn"));
    form->SpBtnMorale.click();
    ui.fileAnswers.push_back(path("command.varn"));
    form->SpBtnLoad.click();
    EXPECT_EQ(state(), "繁/战力");
}

// The waiting sign never covers a message of the settings commands: it is
// closed before each, whether the command failed, its file was not
// remembered, or elements of the file did not load.
TEST_F(SettingsCommands, TheWaitingSignClosesBeforeEachMessage)
{
    writeFile("notes.varn", "plain text, no XML");
    std::string broken = form->Settings.write();
    const std::string good = "<TrainPeriod enable=\"false\">3</TrainPeriod>";
    ASSERT_NE(broken.find(good), std::string::npos);
    broken.replace(broken.find(good), good.size(), "<TrainPeriod enable=\"true\"><bad/></TrainPeriod>");
    writeFile("broken.varn", broken);
    std::vector<bool> waitingShown;
    ui.duringMessage = [&](const std::string &) { waitingShown.push_back(application->WaitingForm->visible()); };
    const struct {
        std::function<void()> command;
        std::optional<std::string> answer;
        std::string message;
    } cases[] = {
        {[&] { form->SpBtnLoad.click(); }, path("missing.varn"),
         "无法打开文件 " + path("missing.varn") + "：找不到文件"},
        {[&] { form->SpBtnLoad.click(); }, path("notes.varn"), "所选文件不是Morav VARN配置文件！"},
        {[&] { form->SpBtnSave.click(); }, path("no-such-folder/x.varn"),
         "无法保存文件 " + path("no-such-folder/x.varn") + "：找不到文件夹"},
        {[&] { form->SpBtnSave.click(); }, path("설정.varn"),
         "配置已保存，但无法写入ZIZUZUZEV.ini（要记住的路径含有GBK编码没有的字符“설”“정”，写不进该文件），"
         "下次启动时不会自动载入任何配置！"},
        {[&] { form->SpBtnLoad.click(); }, path("broken.varn"),
         "读取配置节点<TrainPeriod>出错，该配置节点使用默认值！"},
        {[&] { form->SpBtnDefault.click(); }, std::nullopt, "加载默认配置时出错！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ui.messages.clear();
        waitingShown.clear();
        const std::size_t shownBefore = shown("WaitingForm").size();
        if (c.answer)
            ui.fileAnswers.push_back(*c.answer);
        c.command();
        EXPECT_EQ(shown("WaitingForm").size(), shownBefore + 1) << "the sign showed while the command ran";
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(waitingShown, std::vector<bool>{false});
        EXPECT_FALSE(application->WaitingForm->visible());
    }
}

TEST_F(SettingsCommands, DefaultSettingsAfterConfirmation)
{
    std::filesystem::copy_file(std::filesystem::path(VARN_SOURCE_DIR) / "data/default.varn", dir / "default.varn");
    form->EdTrainPeriod.setText("9");
    form->CkBxLvLimit.setChecked(true);

    ui.confirmAnswers.push_back(false);
    form->SpBtnDefault.click();
    EXPECT_EQ(ui.confirmations, std::vector<std::string>{"当前未保存的配置将丢失，确定要恢复默认配置么？"});
    EXPECT_TRUE(ui.shownForms.empty());
    EXPECT_EQ(form->EdTrainPeriod.text(), "9");

    ui.confirmAnswers.push_back(true);
    form->SpBtnDefault.click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(shown("WaitingForm").size(), 1u);
    EXPECT_FALSE(application->WaitingForm->visible());
    EXPECT_EQ(form->EdTrainPeriod.text(), "3");
    EXPECT_FALSE(form->CkBxLvLimit.checked());
    EXPECT_FALSE(exists("ZIZUZUZEV.ini")) << "the default command leaves the settings text file alone";

    std::filesystem::remove(dir / "default.varn");
    form->SpBtnDefault.click();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"加载默认配置时出错！"});
}

// The shipped default settings are what the writer makes of the form's
// defaults. VARN_REGENERATE_DATA=1 writes the file anew.
TEST_F(SettingsCommands, ShippedDefaultSettingsAreCurrent)
{
    const auto shipped = std::filesystem::path(VARN_SOURCE_DIR) / "data/default.varn";
    const std::string current = form->Settings.write();
    if (const char *regenerate = std::getenv("VARN_REGENERATE_DATA"); regenerate && std::string(regenerate) == "1")
        std::ofstream(shipped, std::ios::binary) << current;
    std::ifstream in(shipped, std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, current) << "data/default.varn is stale: run this test with VARN_REGENERATE_DATA=1";
}

TEST_F(SettingsCommands, StartUpLoadsTheFileOfLine1)
{
    form->EdEscapeRatio.setText("77");
    form->CkBxCharmToLoyalty.setChecked(true);
    form->WriteSettingsXml(path("last.varn"));
    installEffectPackages();
    application = std::make_unique<app::Application>();
    form = application->MainForm.get();
    writeFile("ZIZUZUZEV.ini", "\r\n" + path("last.varn") + "\r\nTCHN\r\n");
    form->FormShow();
    EXPECT_EQ(form->EdEscapeRatio.text(), "77");
    EXPECT_TRUE(form->CkBxCharmToLoyalty.checked());
    EXPECT_EQ(form->caption(), "Morav VARN v2.04e - [" + path("last.varn") + "]");
    EXPECT_TRUE(form->SpBtnTChn.down());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SettingsCommands, CommandsDoNothingWhileAnotherRuns)
{
    testsupport::FakeProcessSystem processes;
    processes.addProcess(20, "MORAVPK.EXE").poke32(0x0720195C, 1);
    form->Processes = &processes;
    installUiData();
    bool ran = false;
    form->ApplyOrder.insert(form->ApplyOrder.begin(), {"test",
                                                       [&](app::TMainForm &f) {
                                                           ran = true;
                                                           EXPECT_TRUE(f.CommandRunning());
                                                           f.SpBtnLoadClick();
                                                           f.SpBtnSaveClick();
                                                           f.SpBtnDefaultClick();
                                                           f.SpBtnGameClick();
                                                           // The entity editor's reads wait too.
                                                           application->EditorForm->SpBtnReadScenClick();
                                                       },
                                                       -1});
    form->BtnApplyClick();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ui.fileDialogs.empty()) << "neither the settings nor the editor's file dialog opened";
    EXPECT_TRUE(ui.confirmations.empty());
    EXPECT_FALSE(form->CommandRunning());
}

TEST(GamePath, SplitsAtTheLastSlashOrBackslash)
{
    ::setenv("WINEPREFIX", "/prefix", 1);
    struct Case {
        const char *line;
        const char *folder, *file, *host;
    };
    const Case cases[] = {
        {"D:\\Games\\MORAVPK.EXE", "D:\\Games\\", "MORAVPK.EXE", "/prefix/dosdevices/d:/Games/"},
        {"moravpk.exe", "", "moravpk.exe", ""},
        {"/home/u/game/moravpk.exe", "/home/u/game/", "moravpk.exe", "/home/u/game/"},
        {"/home/u\\game\\MORAVPK.exe", "/home/u\\game\\", "MORAVPK.exe", "/home/u/game/"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        auto game = platform::splitGamePath(c.line);
        EXPECT_EQ(game.folder, c.folder) << c.line;
        EXPECT_EQ(game.file, c.file) << c.line;
        EXPECT_EQ(game.hostFolder, c.host) << c.line;
    }
    ::unsetenv("WINEPREFIX");
}

// Wine is found before the launch changes into the game's folder: a name in
// the PATH's folders that are full paths (an empty, "." or relative entry would
// name the game's folder then, and a file named wine there would run), a
// relative VARN_WINE from where the program was started. Each wine here is a
// script that records where it ran and its arguments, and ends.
TEST_F(SettingsCommands, TheLaunchRunsTheUsersWineNeverOneInTheGamesFolder)
{
    writeFile("game/MORAVPK.EXE", "stand-in");
    const std::vector<std::string> wines = {"game/wine", "game/bin/wine", "user/wine", "start/bin/wine"};
    const auto marker = [this](const std::string &wine) { return path(wine + ".ran"); };
    for (const std::string &wine : wines) {
        writeFile(wine, "#!/bin/sh\nprintf '%s\\n' \"$(pwd -P)\" \"$@\" > \"" + marker(wine) + ".part\"\n/bin/mv \"" +
                            marker(wine) + ".part\" \"" + marker(wine) + "\"\n");
        std::filesystem::permissions(dir / wine, std::filesystem::perms::owner_all);
    }
    const EnvironmentVariable pathVariable("PATH"), wineVariable("VARN_WINE");
    const std::string user = path("user");
    struct Case {
        const char *varnWine;  // nullptr: unset
        std::string path;
        const char *runs;  // nullptr: none, the launch cannot start Wine
    };
    const Case cases[] = {
        {nullptr, user + ":", "user/wine"},
        {nullptr, ":" + user, "user/wine"},
        {nullptr, ".:" + user, "user/wine"},
        {nullptr, "bin:" + user, "user/wine"},
        {"wine", "::" + user, "user/wine"},
        {"bin/wine", ":" + user, "start/bin/wine"},
        {nullptr, ":.:bin", nullptr},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "start");
    std::filesystem::current_path(dir / "start");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.varnWine ? c.varnWine : "(unset)") + " PATH=" + c.path);
        for (const std::string &wine : wines)
            std::filesystem::remove(marker(wine));
        c.varnWine ? wineVariable.set(c.varnWine) : wineVariable.unset();
        pathVariable.set(c.path);
        const platform::LaunchResult result =
            platform::launchGame(platform::splitGamePath(path("game/MORAVPK.EXE"))).result;
        EXPECT_EQ(result, c.runs ? platform::LaunchResult::Started : platform::LaunchResult::NoWine);
        if (c.runs) {
            for (int i = 0; i < 1500 && !std::filesystem::exists(marker(c.runs)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(readFile(std::string(c.runs) + ".ran"),
                      std::filesystem::canonical(dir / "game").string() + "\nMORAVPK.EXE\n");
        }
        // Only one program is started: the one that ran is all that will.
        for (const std::string &wine : wines)
            EXPECT_EQ(std::filesystem::exists(marker(wine)), c.runs && wine == c.runs) << wine;
    }
    std::filesystem::current_path(before);
}

// A process view that shows the stand-in game that the stand-in Wine started
// (its pid is in a file) and the games given, through the machine's process
// system: no other test's game is in it. Every process it shows started in
// the same clock tick: a start time tells none of them from another.
class LaunchedGame : public testsupport::OnlyProcesses {
public:
    explicit LaunchedGame(std::string pidFile, std::vector<long> others = {})
        : OnlyProcesses(others), pidFile_(std::move(pidFile)), others_(std::move(others))
    {
    }
    // Shows `game` too from now on.
    void add(long game) { others_.push_back(game); }
    std::uint64_t processStart(long pid) override { return OnlyProcesses::processStart(pid) ? 1 : 0; }
    long pid() const
    {
        std::ifstream in(pidFile_);
        long pid = 0;
        in >> pid;
        return pid;
    }
    std::vector<platform::ProcessEntry> listProcesses() override
    {
        showLaunched();
        return OnlyProcesses::listProcesses();
    }
    std::vector<platform::ProcessEntry> findProcesses(std::string_view name) override
    {
        showLaunched();
        return OnlyProcesses::findProcesses(name);
    }

private:
    void showLaunched()
    {
        std::vector<long> pids = others_;
        if (const long launched = pid())
            pids.push_back(launched);
        show(pids);
    }
    std::string pidFile_;
    std::vector<long> others_;
};

class GameLaunch : public SettingsCommands {
protected:
    void SetUp() override
    {
        SettingsCommands::SetUp();
        installUiData();
        ASSERT_EQ(::mkfifo(path("game-stdin").c_str(), 0600), 0);
        writeWine();
        ::setenv("VARN_WINE", path("wine.sh").c_str(), 1);
        writeFile("game/MORAVPK.EXE", "stand-in");
    }
    // The stand-in Wine records its pid, notes its start in "wine.starts",
    // records its folder and arguments, runs `before` (shell commands) and
    // becomes the stand-in game, with `game` as its further arguments. Its
    // stdin is a FIFO opened for reading and writing, so it never ends; the
    // game ends when TearDown kills it, or with this test process (--test).
    void writeWine(const std::string &before = {}, const std::string &game = {})
    {
        writeFile("wine.sh", "#!/bin/sh\necho $$ > \"" + path("wine.pid") + "\"\necho started >> \"" +
                                 path("wine.starts") + "\"\nprintf '%s\\n' \"$(pwd -P)\" \"$@\" > \"" +
                                 path("wine.args") + "\"\n" + before + "\nexec \"" +
                                 testsupport::StandInGame::executablePath() + "\" --test=" +
                                 std::to_string(::getpid()) + " " + game + " 0<> \"" + path("game-stdin") + "\"\n");
        std::filesystem::permissions(dir / "wine.sh", std::filesystem::perms::owner_all);
    }
    void TearDown() override
    {
        // The stand-in Wine leads a process group of its own (with a
        // "sleep" it may still wait for).
        if (long pid = LaunchedGame(path("wine.pid")).pid())
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        ::unsetenv("VARN_WINE");
        SettingsCommands::TearDown();
    }
    // Whether the process `pid` has ended, reaped or not.
    static bool ended(long pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        try {
            text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure &) {
            return true;  // reaped between the open and the read
        }
        const std::size_t close = text.rfind(')');
        return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' ||
               text[close + 2] == 'X';
    }
    // Ends the stand-in Wine's process group and waits (a minute at most)
    // until its process has ended, reaped or not.
    static void endWine(long pid)
    {
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended(pid) && std::chrono::steady_clock::now() <= until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The stand-in game's further arguments that keep it from answering (it
    // runs, its identification and readiness values 0) until letAnswer().
    std::string answersWhenLet() const { return "--answer-when=\"" + path("game.answers") + "\""; }
    // Lets the stand-in game `pid` started with answersWhenLet() answer, and
    // waits (a minute at most) until its identification value is there.
    void letAnswer(long pid)
    {
        writeFile("game.answers", "");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (valueIn(pid, 0x07201958) == 0 && std::chrono::steady_clock::now() <= until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The stand-in game's 32-bit value at `at` (0 when it cannot be read).
    static std::uint32_t valueIn(long pid, platform::GameAddress at)
    {
        platform::OpenResult result;
        std::uint32_t value = 0;
        auto memory = platform::systemProcesses().openProcess(pid, result);
        return memory && memory->read(at, &value, 4) ? value : 0;
    }
};

TEST_F(GameLaunch, StartsTheGameThroughWineAttachesAndApplies)
{
    LaunchedGame view(path("wine.pid"));
    form->Processes = &view;
    writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n\r\n");
    form->SpBtnGame.click();

    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_EQ(readFile("wine.args"), std::filesystem::canonical(dir / "game").string() + "\nMORAVPK.EXE\n");
    EXPECT_EQ(ui.sleeps.front(), 2000);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(form->GameConfirmed);
    float one = 0;
    ASSERT_TRUE(form->hGameProcess);
    EXPECT_TRUE(form->hGameProcess->read(0x008A8028, &one, 4));
    EXPECT_EQ(one, 1.0f) << "the apply reached the game";
}

// An in-place editor left open over a package's value with a text it
// refuses: the launch takes it at its click, before Wine starts, and
// starts nothing; the editor's box says so. With a text the editor takes,
// the same click starts the game, and the value typed goes in without a
// second question.
TEST_F(GameLaunch, AnOpenEditorsRefusedTextStartsNoGame)
{
    listEffectWithAValue();
    LaunchedGame view(path("wine.pid"));
    form->Processes = &view;
    writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n\r\n");
    typeIntoTheEditorOfP("x");
    form->SpBtnGame.click();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"请正确填写p【-32768～65535】!\n打开游戏并自动加载修改没有启动游戏。"});
    EXPECT_FALSE(exists("wine.starts")) << "Wine was started";
    EXPECT_TRUE(form->EdSkillEffectParamSingle.visible());
    EXPECT_FALSE(form->CommandRunning());

    ui.messages.clear();
    form->EdSkillEffectParamSingle.setText("77");
    form->SpBtnGame.click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(readFile("wine.starts"), "started\n");
    EXPECT_FALSE(form->EdSkillEffectParamSingle.visible());
    EXPECT_EQ(valueIn(view.pid(), 0x008B0010), 77u) << "the value typed went in";
}

// The launch writes the base patches, the skill tables and the skill name
// width before its apply, as places, all of them or none.
TEST_F(GameLaunch, TheBasePatchesSkillTablesAndSkillNameWidthGoInBeforeTheApplyOrNotAtAll)
{
    const auto written = [this](platform::GameAddress at, std::uint32_t value) {
        std::uint32_t there = 0;
        return form->hGameProcess->read(at, &there, 4) && there == value;
    };
    constexpr platform::GameAddress kBaseOne = 0x008E8020, kSkill50 = 0x00998000 + 30 * 50, kDriverOne = 0x008A8028;
    constexpr std::uint32_t kOne = 0x3F800000;  // 1.0f
    {
        SCOPED_TRACE("every early place went in");
        // A close after the wait: the apply after the pause stops at its
        // start, and only what the launch wrote before it is there.
        LaunchedGame view(path("wine.pid"));
        form->Processes = &view;
        writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n\r\n");
        ui.onProcessMessages = [this] {
            if (!application->WaitingForm->visible())
                form->FormCloseQuery();
        };
        ui.confirmAnswers = {true};
        form->SpBtnGame.click();
        ui.onProcessMessages = nullptr;
        ASSERT_TRUE(form->hGameProcess);
        EXPECT_TRUE(written(kBaseOne, kOne)) << "the base patches";
        // Skill 50's first slots: its default row carries no effect.
        EXPECT_TRUE(written(kSkill50, 0xFFFFFFFFu)) << "the skill tables";
        EXPECT_FALSE(written(kDriverOne, kOne)) << "the apply's own constants were not";
    }
}

// Without its UI data file the skill name width fails: nothing of the
// launch's early writes goes in, and the apply after the pause does not run.
TEST_F(GameLaunch, AFailedEarlyStepWritesNothing)
{
    std::filesystem::remove(dir / "ui-data" / "WidthOfSkillName-Enable.vui");
    LaunchedGame view(path("wine.pid"));
    form->Processes = &view;
    writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n\r\n");
    EXPECT_THROW(form->SpBtnGame.click(), std::exception);
    EXPECT_FALSE(form->CommandRunning());
    EXPECT_TRUE(ui.sleeps.empty()) << "no pause, no apply";
    ASSERT_TRUE(form->hGameProcess);
    float one = 0;
    EXPECT_TRUE(form->hGameProcess->read(0x008E8020, &one, 4));
    EXPECT_NE(one, 1.0f) << "the base patches did not go in";
    EXPECT_FALSE(form->Game().gathering());
}

// A process list in which the game shows once the launch started it: the
// launch's first `emptyLooks` looks (its own, then its wait's) find none,
// every later one the fake game, which carries the launch's mark as a game
// that Wine started does.
class StartedFakeGame : public testsupport::FakeProcessSystem {
public:
    explicit StartedFakeGame(int emptyLooks = 1) : emptyLooks_(emptyLooks) {}
    std::vector<platform::ProcessEntry> listProcesses() override
    {
        return looks_++ < emptyLooks_ ? std::vector<platform::ProcessEntry>{} : FakeProcessSystem::listProcesses();
    }
    bool environmentHolds(long, std::string_view entry) override { return entry.starts_with("VARN_LAUNCH="); }

private:
    int emptyLooks_;
    int looks_ = 0;
};

// The launch into a fake game that records its writes: the Wine command
// ("true") starts nothing that stays.
class FakeGameLaunch : public SettingsCommands {
protected:
    void SetUp() override
    {
        SettingsCommands::SetUp();
        installUiData();
        ::setenv("VARN_WINE", "true", 1);
        writeFile("game/MORAVPK.EXE", "stand-in");
        writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n\r\n");
    }
    void TearDown() override
    {
        form->Processes = nullptr;
        ::unsetenv("VARN_WINE");
        SettingsCommands::TearDown();
    }
    // Launches a ready game of its own; gives its memory.
    testsupport::FakeGameMemory &launch(const std::function<void(testsupport::FakeGameMemory &)> &before = {})
    {
        processes = std::make_unique<StartedFakeGame>(emptyLooks);
        testsupport::FakeGameMemory &memory = processes->addProcess(20, "MORAVPK.EXE");
        memory.poke32(0x0720195C, 1);
        if (before)
            before(memory);
        form->Processes = processes.get();
        form->SpBtnGame.click();
        return memory;
    }
    // A launch as launch() makes it; `early` takes how many writes its early
    // pass made (those before the launch's pause).
    testsupport::FakeGameMemory &launchCountingEarly(std::size_t &early)
    {
        const testsupport::FakeGameMemory *written = nullptr;
        ui.onSleep = [&](int ms) {
            if (ms == 2000)
                early = written->log().size();
        };
        testsupport::FakeGameMemory &memory = launch([&](testsupport::FakeGameMemory &m) { written = &m; });
        ui.onSleep = nullptr;
        return memory;
    }
    // Lists a skill effect of a package: its step keeps a log.
    void listSkillEffect()
    {
        installEffectPackages();
        writeFile("effect-conf/AdditionalEffect.vcp",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>E</PackageName>"
                  "<SkillEffectItems><SkillEffectItem><SkillEffectIndex>3</SkillEffectIndex><SkillEffectName>三"
                  "</SkillEffectName><Codes><Code><Description>补丁</Description><Address>8B0000</Address>"
                  "<EnableCode>90 EB</EnableCode></Code></Codes></SkillEffectItem></SkillEffectItems>"
                  "</SkillEffectPackage>");
    }
    // The last line of the log whose name starts with `kind`.
    std::string lastLogLine(const std::string &kind)
    {
        for (const auto &entry : std::filesystem::directory_iterator(dir / "log"))
            if (const std::string name = entry.path().filename().string(); name.starts_with(kind))
                if (const std::vector<std::string> lines = logLines(name); !lines.empty())
                    return lines.back();
        return "(no log)";
    }
    std::unique_ptr<StartedFakeGame> processes;
    int emptyLooks = 1;  // the looks before the game shows (StartedFakeGame)
};

// A failed place of the launch's early pass names its part and the rules
// of its steps as the apply's message does; the apply does not follow.
TEST_F(FakeGameLaunch, AFailedEarlyWriteNamesItsPart)
{
    const struct {
        platform::GameAddress at;
        std::string named;
    } cases[] = {
        {0x008E8840, "写入MORAVPK内存失败：基础补丁的0x008E8840（"},
        {0x00998000, "写入MORAVPK内存失败：“特技”页规则“扩展特技数量与组合特技”的0x00998000（"},
    };
    form->SpBtnLog.setDown(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        ui.messages.clear();
        ui.sleeps.clear();
        std::filesystem::remove_all(dir / "log");
        launch([&](testsupport::FakeGameMemory &memory) { memory.unwritable = {c.at}; });
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].starts_with(c.named)) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find("。打开游戏并自动加载修改已就此中止，"), std::string::npos) << ui.messages[0];
        EXPECT_TRUE(ui.sleeps.empty()) << "no pause, no apply";
        // The apply's log, saved as at every end of a launch, ends with it.
        const std::string last = lastLogLine("ApplyRules");
        EXPECT_TRUE(last.starts_with(c.named)) << last;
        EXPECT_NE(last.find("打开游戏并自动加载修改已就此中止"), std::string::npos) << last;
    }
}

// A launch whose apply fails at its first place names the parts its early
// pass put into the game, as its writes went in: the extended skill code
// only with complete skill rows, the skill-name width only when its UI data
// file holds a record; nothing of the apply went in.
TEST_F(FakeGameLaunch, AFailureAtTheApplysFirstPlaceNamesThePartsTheEarlyPassWrote)
{
    constexpr int kWidthRecord = 7;
    const app::patches::ExtendedSkillWrite &code = *std::ranges::find(
        app::patches::ExtendedSkillWrites(), app::patches::SkillLayer::Effects, &app::patches::ExtendedSkillWrite::layer);
    const struct {
        const char *name;
        platform::GameAddress at;  // bytes of the part
        std::uint32_t length;
    } parts[] = {
        {"基础补丁", 0x008E8020, 4},
        {"特技表", 0x00998000, 4},
        {"特技扩展代码", code.address, code.length},
        {"特技名宽度", app::patches::InterfaceRecordAddress(kWidthRecord), 2},
    };
    const struct {
        const char *what;
        std::function<void()> setUp;
        std::vector<std::string> wrote;  // the parts the early pass writes
        std::string named;
    } cases[] = {
        {"the shipped settings: skill rows incomplete", [] {}, {"基础补丁", "特技表"}, "基础补丁和特技表"},
        {"complete skill rows",
         [this] { completeSkillRows(); },
         {"基础补丁", "特技表", "特技扩展代码"},
         "基础补丁、特技表和特技扩展代码"},
        {"complete skill rows and a skill-name width record",
         [this] { writeFile("ui-data/WidthOfSkillName-Enable.vui", std::to_string(kWidthRecord) + ":0102\r\n"); },
         {"基础补丁", "特技表", "特技扩展代码", "特技名宽度"},
         "基础补丁、特技表、特技扩展代码和特技名宽度"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        ui.messages.clear();
        std::size_t early = 0;
        const testsupport::FakeGameMemory *written = &launchCountingEarly(early);
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
        ASSERT_GT(written->log().size(), early);
        std::vector<std::string> wrote;
        for (const auto &part : parts)
            if (std::ranges::any_of(written->log() | std::views::take(early),
                                    [&](const testsupport::WriteRecord &w) {
                                        return w.address < part.at + part.length && part.at < w.address + w.bytes.size();
                                    }))
                wrote.push_back(part.name);
        EXPECT_EQ(wrote, c.wrote);
        // Where the apply writes first, and how often the early pass writes there.
        const platform::GameAddress first = written->log()[early].address;
        const auto before = std::ranges::count_if(written->log() | std::views::take(early),
                                                  [&](const testsupport::WriteRecord &w) { return w.address == first; });
        testsupport::FakeGameMemory &memory = launch([&](testsupport::FakeGameMemory &m) {
            m.unwritableAfter = {{first, static_cast<int>(before)}};
        });
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find("。应用修改已就此中止，这次应用没有写入任何修改，打开游戏时先写入的" + c.named +
                                      "已写入！"),
                  std::string::npos)
            << ui.messages[0];
        EXPECT_EQ(memory.log().size(), early) << "the early pass alone went in";
    }
}

// A skill row the table writer leaves out for a field that does not fit
// leaves the tables to the launch's apply, as rows it refuses do: the box
// that tells it comes once, and the tables go in after the launch's pause.
TEST_F(FakeGameLaunch, ASkillRowLeftOutIsToldOnce)
{
    form->LstVwSkill.add() = packages::ReadSkillLine("120,甲,d,行军,2,70000,,,,,,,,,,,,OXXXXX,");
    std::size_t early = 0;
    const testsupport::FakeGameMemory &written = launchCountingEarly(early);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].starts_with("特技表中有1个特技的数据不合游戏的特技表，没有写入")) << ui.messages[0];
    const auto atTables = [](const testsupport::WriteRecord &w) { return w.address == packages::SkillComboTable; };
    EXPECT_FALSE(std::ranges::any_of(written.log() | std::views::take(early), atTables));
    EXPECT_TRUE(std::ranges::any_of(written.log() | std::views::drop(early), atTables));
}

// A status choice made in the editor of either package page goes into the
// game the launch started as itself, whatever options the package gives
// the list: with the package open on the page, and after a restart that
// loads the settings file and the values file saved, off the page and
// opened there.
TEST_F(FakeGameLaunch, AStatusChoiceGoesInWithTheLaunchAsItself)
{
    const auto status = [](const std::string &address, const std::string &options) {
        return "<Param><Name>S</Name><Address>" + address +
               "</Address><Length>1</Length><Type>ValueList</Type><Value>1</Value>"
               "<ValueList prelist=\"#StatusWiNormal#\">" +
               options + "</ValueList></Param>";
    };
    const struct {
        const char *what;
        std::string options;
    } cases[] = {
        {"fewer options of its own", "<Item name=\"a\">01</Item><Item name=\"b\">02</Item>"},
        {"other options of its own", "<Item name=\"o0\">10</Item><Item name=\"o1\">11</Item><Item name=\"o2\">12</Item>"
                                     "<Item name=\"o3\">13</Item><Item name=\"o4\">14</Item><Item name=\"o5\">15</Item>"
                                     "<Item name=\"o6\">16</Item><Item name=\"o7\">17</Item>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        installEffectPackages();
        writeFile("effect-conf/CustomizeEffect.vcp",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E><SkillEffectItems><SkillEffectItem><SkillEffectIndex>5"
                  "</SkillEffectIndex><SkillEffectName>五</SkillEffectName><Params>" +
                      status("8B0670", c.options) + "</Params></SkillEffectItem></SkillEffectItems></E>");
        writeFile("customize/st.vcp",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem>"
                  "<Caption>甲</Caption><Enabled>true</Enabled><Params>" +
                      status("8B0660", c.options) + "</Params></CustomModifyItem></CustomModifyItems></P>");
        form->FormShow();
        form->SetAutoOrder({{1, "st"}});
        const auto open = [&] {
            form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, "st"));
            form->LstVwCMPackageDblClick();
        };
        const auto launchWritesTheChoice = [&](const char *when) {
            SCOPED_TRACE(when);
            ui.messages.clear();
            const testsupport::FakeGameMemory &memory = launch();
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_EQ(memory.peek(0x8B0660, 1), std::vector<std::uint8_t>{0x02});
            EXPECT_EQ(memory.peek(0x8B0670, 1), std::vector<std::uint8_t>{0x02});
        };
        // 伪报 chosen in each page's editor.
        open();
        form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
        form->CbBxCMPParamList.setItemIndex(2);
        form->CbBxCMPParamListExit();
        const int row = packages::TPackagePages::FindCaption(form->LstVwSkillEffect, "5");
        form->LstVwSkillEffectDblClick({row, 3, 300, 120, 16 * row, 16 * row + 16, 10, 40});
        form->CbBxSkillEffectParamList.setItemIndex(2);
        form->CbBxSkillEffectParamListExit();
        launchWritesTheChoice("chosen");
        form->BtnCustomizeSaveClick();
        ui.fileAnswers.push_back(path("s.varn"));
        form->SpBtnSave.click();

        form->Processes = nullptr;
        application.reset();
        application = std::make_unique<app::Application>();
        form = application->MainForm.get();
        form->FormShow();
        launchWritesTheChoice("restarted, off the page");
        open();
        EXPECT_EQ(form->LstVwCMItems.item(0).SubItems, std::vector<std::string>{"S = 伪报"});
        launchWritesTheChoice("restarted, opened");
    }
}

// Every other ending of the launch's apply before its places says what the
// early pass wrote, in its box, its error, its log or the packages' logs,
// and nothing of the apply followed the early pass into the game.
TEST_F(FakeGameLaunch, EveryEndingBeforeTheApplysPlacesNamesTheEarlyPass)
{
    listSkillEffect();
    form->FormShow();
    form->SpBtnLog.setDown(true);
    const std::string nothing = "这次应用没有写入任何修改，打开游戏时先写入的基础补丁和特技表已写入";
    const std::string generalNames = path("ui-data/WidthOfGeneralName-Disable.vui");
    const struct {
        const char *what;
        std::function<void()> setUp, tearDown;
        std::function<std::string()> told;
        std::string text;
    } cases[] = {
        {"a close",
         [&] {
             insertAfter("DriverConstants", [](app::TMainForm &f) { f.FormCloseQuery(); });
             ui.confirmAnswers = {true};
         },
         [] {},
         [this] { return form->ApplyLogLines.back(); },
         "应用修改已停止，" + nothing + "。"},
        {"a driver group's refusal",
         [this] {
             form->RdBtnCAL.setChecked(true);
             form->EdBCArmyLimit.setText("100");
             form->EdNCArmyLimit.setText("200");
         },
         [this] { form->RdBtnCAL.setChecked(false); },
         [this] { return ui.messages.back(); },
         "普通城市兵力上限不能大于大城市兵力上限!\n应用修改已就此中止，" + nothing + "！"},
        {"an error",
         [&] { insertAfter("DriverConstants", [](app::TMainForm &) { throw std::runtime_error("bad hex"); }); },
         [] {},
         [this] { return ui.errors.back(); },
         "bad hex\n" + nothing + "。"},
        {"a missing UI data file",
         [&] { std::filesystem::rename(generalNames, generalNames + ".away"); },
         [&] { std::filesystem::rename(generalNames + ".away", generalNames); },
         [this] { return ui.errors.back(); },
         "无法打开界面数据文件 " + generalNames + "！应用修改已中止，" + nothing + "。"},
        {"a check that shows its own box, once the skill effects' step ran",
         [&] {
             insertAfter("ApplySkillEffects", [](app::TMainForm &) {
                 common::ValidatedInt("abc", 0, 10, "请正确填写测试值【0～10】!");
             });
         },
         [] {},
         [&] { return lastLogLine("ApplySkillEffect"); },
         "应用修改已中止，" + nothing + "。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form->ApplyOrder = app::TMainForm::DefaultApplySteps();
        std::filesystem::remove_all(dir / "log");
        ui.messages.clear();
        ui.errors.clear();
        std::size_t early = 0;
        c.setUp();
        const testsupport::FakeGameMemory *written = &launchCountingEarly(early);
        c.tearDown();
        ASSERT_GT(early, 0u);
        EXPECT_EQ(c.told(), c.text);
        EXPECT_EQ(written->log().size(), early) << "the early pass alone went in";
    }
    form->ApplyOrder = app::TMainForm::DefaultApplySteps();
}

// A game that leaves during the launch's readiness wait or its apply ends
// the launch as one that leaves in its pause: its box names the launch, and
// its log (the log switch on) and the packages' logs name what went in
// before it left, as the game's memory holds it.
TEST_F(FakeGameLaunch, ItsGameGoneDuringTheApplyEndsTheLaunchNamingWhatWentIn)
{
    listSkillEffect();
    form->FormShow();
    form->SpBtnLog.setDown(true);
    // A refused page's box shows once the apply's steps ran, before its
    // places go in.
    form->CkBxAdminBuilding.setChecked(true);
    form->EdAdminBuilding.setText("51");
    const std::string early = "打开游戏时先写入的基础补丁和特技表已写入";
    testsupport::FakeGameMemory *written = nullptr;
    std::size_t earlyWrites = 0;
    // A launch whose game leaves: in the readiness wait (`inWait`), or as
    // `leave` makes it leave during the apply.
    const auto launchLeaving = [&](bool inWait, const std::function<void()> &leave) {
        std::filesystem::remove_all(dir / "log");
        ui.messages.clear();
        form->ApplyOrder = app::TMainForm::DefaultApplySteps();
        if (leave)
            insertAfter("ApplySkillEffects", [&](app::TMainForm &) { leave(); });
        ui.onSleep = [&](int ms) {
            if (ms == 2000)
                earlyWrites = written->log().size();
            if (ms == 600 && inWait)
                processes->removeProcess(20);
        };
        launch([&](testsupport::FakeGameMemory &m) {
            written = &m;
            if (inWait)
                m.poke32(0x0720195C, 0xFFFFFFFF);
        });
        ui.onSleep = nullptr;
        ui.duringMessage = nullptr;
        form->ApplyOrder = app::TMainForm::DefaultApplySteps();
    };
    // Where the apply's places end: its last write.
    launchLeaving(false, {});
    ASSERT_GT(written->log().size(), earlyWrites + 1);
    const platform::GameAddress last = written->log().back().address;
    const auto before =
        static_cast<int>(std::ranges::count(written->log(), last, &testsupport::WriteRecord::address)) - 1;

    const struct {
        const char *what;
        bool inWait;
        std::function<void()> leave;
        std::string wentIn;
        bool applyWrote;
        bool packageLogs;  // a package's log ends with it (its place did not go in)
    } cases[] = {
        {"in the readiness wait", true, {}, "这次应用没有写入任何修改，" + early, false, false},
        {"while the apply gathers its writes", false, [&] { processes->removeProcess(20); },
         "这次应用没有写入任何修改，" + early, false, true},
        {"while its places go in", false,
         [&] {
             ui.duringMessage = [&](const std::string &) {
                 ui.duringMessage = nullptr;
                 written->unwritableAfter = {{last, before}};
                 written->unreadable = {{app::GameIdAddress, 4}};
             };
         },
         "修改没有全部写入，" + early, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        launchLeaving(c.inWait, c.leave);
        ASSERT_GT(earlyWrites, 0u) << "the early pass went in";
        EXPECT_EQ(written->log().size() > earlyWrites, c.applyWrote);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back(), app::GameLeftMessage(app::LaunchCommandName));
        const std::string line = app::GameLeftMessage(app::LaunchCommandName, c.wentIn);
        EXPECT_EQ(lastLogLine("ApplyRules"), line);
        if (c.packageLogs) {
            EXPECT_EQ(lastLogLine("ApplySkillEffect"), line);
        }
    }
}

// A game that leaves in the pause after the launch's early pass ends the
// launch there: its box names the launch, and with the log switch on the
// apply's log is saved, ending with it and what went in before; no apply
// follows.
TEST_F(FakeGameLaunch, ItsGameGoneInThePauseEndsTheLaunchWithItsLog)
{
    form->SpBtnLog.setDown(true);
    const testsupport::FakeGameMemory *written = nullptr;
    std::size_t early = 0;
    ui.onSleep = [&](int ms) {
        if (ms != 2000)
            return;
        early = written->log().size();
        processes->removeProcess(20);
    };
    launch([&](testsupport::FakeGameMemory &m) { written = &m; });
    ui.onSleep = nullptr;
    ASSERT_GT(early, 0u) << "the early pass went in";
    const std::string gone = "MORAVPK在打开游戏并自动加载修改期间已退出或已更换，修改没有全部写入！请在游戏运行后重新"
                             "打开游戏并自动加载修改。";
    EXPECT_EQ(ui.messages, std::vector<std::string>{gone});
    EXPECT_EQ(lastLogLine("ApplyRules"),
              "MORAVPK在打开游戏并自动加载修改期间已退出或已更换，这次应用没有写入任何修改，打开游戏时先写入的"
              "基础补丁和特技表已写入！请在游戏运行后重新打开游戏并自动加载修改。");
    EXPECT_FALSE(form->ProgBar.visible());
    EXPECT_EQ(form->PnlStatus.caption(), " 没有找到正运行的MORAVPK");
}

// The waiting splash holds no input: an editor opened while the launch
// waits for its game is taken at the launch's apply. A text it refuses
// ends the launch there, its box saying that the early pass went in and
// the apply wrote nothing, and with the log switch on, the apply's log
// says the same, as a stop there would; one it takes goes in with the
// apply.
TEST_F(FakeGameLaunch, AnEditorOpenedDuringTheWaitIsTakenAtTheApply)
{
    listEffectWithAValue();
    form->SpBtnLog.setDown(true);
    emptyLooks = 2;
    const std::string refused = "请正确填写p【-32768～65535】!";
    const std::string cutShort = "应用修改已中止，这次应用没有写入任何修改，打开游戏时先写入的基础补丁和特技表已写入。";
    const struct {
        const char *typed;
        std::vector<std::string> messages;
        bool applied;
    } cases[] = {
        {"x", {refused + "\n" + cutShort}, false},
        {"77", {}, true},
    };
    // The lines of the apply's logs written.
    const auto applyLogs = [this] {
        std::vector<std::string> lines;
        if (std::filesystem::exists(dir / "log"))
            for (const auto &entry : std::filesystem::directory_iterator(dir / "log"))
                if (const std::string name = entry.path().filename().string(); name.starts_with("ApplyRules"))
                    std::ranges::copy(logLines(name), std::back_inserter(lines));
        return lines;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        std::filesystem::remove_all(dir / "log");
        ui.messages.clear();
        bool typed = false;
        ui.onUserInput = [&] {
            if (typed || !application->WaitingForm->visible())
                return;
            typed = true;
            typeIntoTheEditorOfP(c.typed);
        };
        std::size_t early = 0;
        const testsupport::FakeGameMemory &written = launchCountingEarly(early);
        ui.onUserInput = nullptr;
        ASSERT_TRUE(typed) << "the wait took the user's input";
        EXPECT_EQ(ui.messages, c.messages);
        ASSERT_GT(early, 0u) << "the early pass went in";
        EXPECT_EQ(written.log().size() > early, c.applied);
        EXPECT_EQ(written.peek(0x008B0010, 2), (std::vector<std::uint8_t>{std::uint8_t(c.applied ? 77 : 0), 0}));
        EXPECT_EQ(form->EdSkillEffectParamSingle.visible(), !c.applied);
        if (!c.applied) {
            EXPECT_EQ(applyLogs(), (std::vector<std::string>{refused + " " + cutShort}));
        }
        char32_t escape = 27;
        form->EdSkillEffectParamSingleKeyPress(escape);
    }
}

// A launch's log is its early pass, then its apply over those places: with
// every box on, complete skill rows and a file for every block it keeps the
// order of writes read so (WriteOrderCheck::runLaunch).
TEST_F(FakeGameLaunch, ItsWritesKeepTheOrderOfAnEarlyPassAndAnApplyOverIt)
{
    distinctiveEverything();
    completeSkillRows();
    writeBlockFiles();
    std::size_t early = 0;
    const testsupport::FakeGameMemory *written = &launchCountingEarly(early);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_GT(early, 0u);
    ASSERT_GT(written->log().size(), early) << "the apply wrote after the early pass";
    EXPECT_EQ(testsupport::Describe(testsupport::WholeApplyWriteOrderCheck().runLaunch(written->log(), early)), "");
}

// Two games carry the launch's mark (one of another version, with the lower
// number): each is tried, and the one that answers as the supported
// version is the launch's; nothing goes into the other.
TEST_F(FakeGameLaunch, OfTwoGamesItMayHaveStartedTheOneThatAnswersIsTaken)
{
    testsupport::FakeGameMemory *other = nullptr;
    testsupport::FakeGameMemory &game = launch([&](testsupport::FakeGameMemory &) {
        other = &processes->addProcess(10, "MORAVPK.EXE", 0x0079C135);
    });
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(form->AttachedProcess().pid, 20);
    EXPECT_FALSE(game.log().empty());
    EXPECT_TRUE(other->log().empty()) << "nothing went into the game of another version";
}

// The launch's apply writes the package open on the custom page as the
// apply does: each value into the parameter it was shown for, by name,
// wherever the package's file now lists it; one whose values file could not
// be read when it was opened is left out while the page shows the package's
// own values, and goes in with the values the user sets there.
TEST_F(FakeGameLaunch, ItsApplyWritesThePackageOpenOnThePageAsTheApplyDoes)
{
    const auto package = [](const std::string &params) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><CustomModifyItems><CustomModifyItem><Caption>甲"
               "</Caption><Enabled>true</Enabled><Params>" +
               params + "</Params></CustomModifyItem></CustomModifyItems></P>";
    };
    const auto number = [](const std::string &name, const std::string &address) {
        return "<Param><Name>" + name + "</Name><Address>" + address +
               "</Address><Length>1</Length><Type>Number</Type><Value>1</Value></Param>";
    };
    const std::string A = number("A", "8B0612"), D = number("D", "8B0613");
    writeFile("customize/open.vcp", package(A + D));
    writeFile("customize/open.vcpv", "Item0:T,11,22,\r\n");
    writeFile("customize/late.vcp", package(number("B", "8B0614")));
    const std::filesystem::path lateValues = dir / "customize" / "late.vcpv";
    std::filesystem::create_directory(lateValues);
    form->FormShow();
    const auto openOnPage = [&](const char *name) {
        form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, name));
        form->LstVwCMPackageDblClick();
    };

    // The file now lists D first: 11 still goes to A, 22 to D.
    openOnPage("open");
    form->SetAutoOrder({{1, "open"}});
    writeFile("customize/open.vcp", package(D + A));
    ui.messages.clear();
    testsupport::FakeGameMemory *memory = &launch();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(memory->peek(0x8B0612, 2), (std::vector<std::uint8_t>{11, 22}));

    // Opened without its values file: left out until the user sets a value.
    const std::string told = "无法读取值文件 " + lateValues.string() + "：是文件夹。";
    ui.messages.clear();
    openOnPage("late");
    ASSERT_EQ(ui.messages, std::vector<std::string>{told + "\n该值文件没有载入，现在显示的是定制包自己的值。"});
    form->SetAutoOrder({{1, "late"}});
    ui.messages.clear();
    memory = &launch();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{told + "\n定制包“late”在自定义页面上打开时其值文件无法读取，页面上显示的是"
                                              "定制包自己的值，该定制包这次没有写入游戏，其余定制包照常应用。"});
    EXPECT_EQ(std::ranges::count(memory->log(), 0x8B0614u, &testsupport::WriteRecord::address), 0);
    form->LstVwCMItemsDblClick({0, 1, 300, 120, 0, 16, 10, 40});
    form->EdCMPParamSingle.setText("9");
    form->EdCMPParamSingleExit();
    ui.messages.clear();
    memory = &launch();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(memory->peek(0x8B0614, 1), std::vector<std::uint8_t>{9});
}

TEST_F(GameLaunch, AskedForThePathWhenLine0DoesNotWork)
{
    testsupport::FakeProcessSystem none;
    form->Processes = &none;
    // The dialog opens in the remembered folder while it exists, else in
    // Wine's drive C ($WINEPREFIX, else ~/.wine) or the nearest folder above
    // it that exists.
    std::filesystem::create_directories(dir / "prefix/drive_c");
    std::filesystem::create_directories(dir / "bare-prefix");
    std::filesystem::create_directories(dir / "home");
    const EnvironmentVariable winePrefix("WINEPREFIX"), home("HOME");
    const struct {
        const char *line0;
        const char *prefix;  // nullptr: no WINEPREFIX, HOME the folder "home" without ".wine"
        std::string opensIn;
    } cases[] = {{"", "prefix", path("prefix") + "/drive_c"},
                 {"/usr/bin/other.exe", "prefix", "/usr/bin/"},
                 {"/no/such/folder/MORAVPK.EXE", "prefix", path("prefix") + "/drive_c"},
                 {"", "bare-prefix", path("bare-prefix")},
                 {"", "no/such/prefix", dir.string()},
                 {"/no/such/folder/MORAVPK.EXE", nullptr, path("home")}};
    for (const auto &[line0, prefix, opensIn] : cases) {
        SCOPED_TRACE(std::string(line0) + " with the prefix " + (prefix ? prefix : "~/.wine"));
        if (prefix) {
            winePrefix.set(path(prefix));
        } else {
            winePrefix.unset();
            home.set(path("home"));
        }
        writeFile("ZIZUZUZEV.ini", std::string(line0) + "\r\n");
        ui.messages.clear();
        form->SpBtnGame.click();
        ASSERT_EQ(ui.fileDialogs.size(), 1u);
        EXPECT_EQ(ui.fileDialogs[0].filter, "MORAVPK执行文件(moravpk.exe)|moravpk.exe");
        EXPECT_EQ(ui.fileDialogs[0].initialDir, opensIn);
        EXPECT_EQ(ui.fileDialogs[0].fileName, "");
        EXPECT_EQ(ui.messages, std::vector<std::string>{"没有找到MORAVPK.exe的路径！"});
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), std::string(line0) + "\r\n") << "cancel leaves the file unchanged";
        EXPECT_FALSE(exists("wine.args"));
        ui.fileDialogs.clear();
    }
    winePrefix.unset();
    // A picked file is remembered in line 0 and started.
    LaunchedGame view(path("wine.pid"));
    form->Processes = &view;
    std::filesystem::remove(dir / "ZIZUZUZEV.ini");
    ui.fileAnswers.push_back(path("game/MORAVPK.EXE"));
    form->SpBtnGame.click();
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{path("game/MORAVPK.EXE"), "", "", "", "", "", ""}));
    EXPECT_TRUE(exists("wine.args"));
    EXPECT_TRUE(form->GameConfirmed) << "the launch waited for the game it started";
}

TEST_F(GameLaunch, AWindowsPathStartsInWinesDriveFolder)
{
    LaunchedGame view(path("wine.pid"));
    form->Processes = &view;
    std::filesystem::create_directories(dir / "prefix/dosdevices");
    std::filesystem::create_directory_symlink(dir, dir / "prefix/dosdevices/d:");
    ::setenv("WINEPREFIX", path("prefix").c_str(), 1);
    writeFile("ZIZUZUZEV.ini", "D:\\game\\moravpk.exe\r\n");
    form->SpBtnGame.click();
    ::unsetenv("WINEPREFIX");
    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_TRUE(form->GameConfirmed) << "the launch waited for the game it started";
    EXPECT_EQ(readFile("wine.args"), std::filesystem::canonical(dir / "game").string() + "\nMORAVPK.EXE\n")
        << "Windows names ignore case";
}

// A Wine that cannot be started is told once, and the launch stops there:
// the game's path was right, and another would not help.
TEST_F(GameLaunch, AWineThatCannotBeStartedIsToldOnce)
{
    testsupport::FakeProcessSystem none;
    form->Processes = &none;
    writeFile("not-runnable", "#!/bin/sh\n");
    std::filesystem::create_directories(dir / "empty");
    const EnvironmentVariable pathVariable("PATH");
    const struct {
        const char *varnWine;  // nullptr: unset, with a PATH without Wine
        std::string message;
    } cases[] = {
        {"no-such-wine",
         "无法启动MORAVPK.exe：没有找到Wine（no-such-wine）。请确认已安装Wine，或以环境变量VARN_WINE指定启动游戏的命令！"},
        {nullptr, "无法启动MORAVPK.exe：没有找到Wine（wine）。请确认已安装Wine，或以环境变量VARN_WINE指定启动游戏的命令！"},
        {"./not-runnable", "无法启动MORAVPK.exe：无法运行Wine（" + path("./not-runnable") +
                               "：Permission denied）。请确认已安装Wine，或以环境变量VARN_WINE指定启动游戏的命令！"},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.varnWine ? c.varnWine : "(unset)");
        c.varnWine ? ::setenv("VARN_WINE", c.varnWine, 1) : ::unsetenv("VARN_WINE");
        pathVariable.set(path("empty"));
        ui.messages.clear();
        form->SpBtnGame.click();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(ui.fileDialogs.empty()) << "the game's path is not asked for again";
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), path("game/MORAVPK.EXE") + "\r\n");
    }
    std::filesystem::current_path(before);
}

// A cold Wine start takes seconds before the game's process appears (here
// the stand-in Wine becomes the game only once the test has acted in the
// wait): the launch waits for the game it started, with the waiting splash,
// and a click on the launch while it waits starts nothing more. A game of
// another version that ran before goes untouched, as does a game of the
// supported version that another program starts while the launch waits
// (each in the same clock tick as the launch's), and a game that was
// attached and has ended is not taken for the started one. The rules go
// into the started game once it answers.
TEST_F(GameLaunch, WaitsForTheGameItStartedAndAppliesToIt)
{
    enum class Other { OfAnotherVersionBefore, AttachedAndEnded, StartedDuringTheWait };
    for (const Other kind : {Other::OfAnotherVersionBefore, Other::AttachedAndEnded, Other::StartedDuringTheWait}) {
        SCOPED_TRACE(kind == Other::OfAnotherVersionBefore ? "a game of another version runs"
                     : kind == Other::AttachedAndEnded     ? "the game attached before has ended"
                                                           : "another program starts a game during the wait");
        std::optional<testsupport::StandInGame> other;
        if (kind == Other::OfAnotherVersionBefore) {
            other.emplace(testsupport::StandInGame::Options{.versionValue = 0x0079C135});
        } else if (kind == Other::AttachedAndEnded) {
            testsupport::StandInGame ended;
            testsupport::OnlyProcesses before{ended.pid()};
            form->Processes = &before;
            form->BtnAttachedClick();
            ASSERT_TRUE(form->GameConfirmed);
        }
        LaunchedGame view(path("wine.pid"), other ? std::vector<long>{other->pid()} : std::vector<long>{});
        form->Processes = &view;
        writeWine("while [ ! -e \"" + path("wine.goes-on") + "\" ]; do sleep 0.05; done");
        writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n");
        std::filesystem::remove(dir / "wine.starts");
        std::filesystem::remove(dir / "wine.goes-on");
        int waits = 0;
        ui.onProcessMessages = [&] {
            if (form->PnlStatus.caption() != " 等待MORAVPK启动...")
                return;
            if (waits++ == 0) {
                EXPECT_TRUE(application->WaitingForm->visible());
                EXPECT_TRUE(application->WaitingForm->BtnStop.visible());
                form->SpBtnGame.click();
                if (kind == Other::StartedDuringTheWait) {
                    other.emplace();
                    view.add(other->pid());
                }
                writeFile("wine.goes-on", "");
            }
        };
        form->SpBtnGame.click();
        ui.onProcessMessages = nullptr;

        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_GT(waits, 0) << "the launch waited";
        EXPECT_EQ(readFile("wine.starts"), "started\n") << "one game was started";
        const long launched = view.pid();
        EXPECT_EQ(valueIn(launched, 0x008A8028), 0x3F800000u) << "the apply reached the started game";
        if (other) {
            EXPECT_EQ(valueIn(other->pid(), 0x008A8028), 0u) << "nothing went into the other game";
            EXPECT_EQ(valueIn(other->pid(), 0x008E8020), 0u) << "not even the launch's early pass";
        }
        EXPECT_EQ(form->AttachedProcess().pid, launched);
        EXPECT_FALSE(application->WaitingForm->visible());
        EXPECT_FALSE(application->WaitingForm->BtnStop.visible());
        endWine(launched);
        std::filesystem::remove(dir / "wine.pid");
        ui.sleeps.clear();
    }
}

// A Wine that ends with a failure before the game it started runs: the user
// is told that the game could not be started, with Wine's exit status (or
// the signal that ended it) and the last lines it wrote. So too when Wine's
// process had become the game and ended (named after the game), and when a
// game of another version runs.
TEST_F(GameLaunch, AWineThatEndsWithAFailureIsTold)
{
    const std::string wine = path("wine.sh");
    testsupport::StandInGame other({.versionValue = 0x0079C135});
    const struct {
        const char *before;
        std::string message;
        const char *game = "";  // the stand-in game's arguments, when Wine gets that far
    } cases[] = {
        {"echo 'fixme:heap:one' >&2; printf '%s\\n' 'wine: cannot find L\"C:\\x\"' >&2; exit 3",
         "无法启动MORAVPK.exe：Wine（" + wine +
             "）以退出状态3结束，没有启动游戏。Wine的输出：\nfixme:heap:one\nwine: cannot find L\"C:\\x\""},
        {"printf '%s\\n' 'it looks like wine32 is missing, you should install it.' "
         "'multiarch needs to be enabled first.  as root, please' "
         "'execute \"dpkg --add-architecture i386 && apt-get update &&' "
         "'apt-get install wine32:i386\"' >&2; "
         "i=0; while [ $i -lt 2000 ]; do echo \"fixme:line $i\" >&2; i=$((i+1)); done; "
         "echo 'wine: could not load kernel32.dll, status c0000135' >&2; exit 53",
         "无法启动MORAVPK.exe：Wine（" + wine +
             "）以退出状态53结束，没有启动游戏。Wine的输出：\nit looks like wine32 is missing, you should install it.\n"
             "multiarch needs to be enabled first.  as root, please\n"
             "execute \"dpkg --add-architecture i386 && apt-get update &&\napt-get install wine32:i386\"\n……\n"
             "fixme:line 1989\nfixme:line 1990\nfixme:line 1991\nfixme:line 1992\nfixme:line 1993\n"
             "fixme:line 1994\nfixme:line 1995\nfixme:line 1996\nfixme:line 1997\nfixme:line 1998\n"
             "fixme:line 1999\nwine: could not load kernel32.dll, status c0000135"},
        {"printf 'bad \\377 byte\\n' >&2; exit 1",
         "无法启动MORAVPK.exe：Wine（" + wine + "）以退出状态1结束，没有启动游戏。Wine的输出：\nbad \\xFF byte"},
        {"kill -9 $$", "无法启动MORAVPK.exe：Wine（" + wine + "）因信号9（Killed）结束，没有启动游戏。Wine没有输出任何信息。"},
        {"",
         "无法启动MORAVPK.exe：Wine（" + wine +
             "）以退出状态2结束，没有启动游戏。Wine的输出：\nMORAVPK.EXE stand-in: bad --ready",
         "--ready=x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        LaunchedGame view(path("wine.pid"), {other.pid()});
        form->Processes = &view;
        writeWine(c.before, c.game);
        writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n");
        ui.messages.clear();
        form->SpBtnGame.click();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(ui.sleeps.empty()) << "no apply";
        EXPECT_FALSE(application->WaitingForm->visible());
        EXPECT_EQ(form->PnlStatus.caption(), " MORAVPK版本不是PK1.1") << "the other game, as the attach finds it";
    }
}

// Wine's error output is read from its start to its end, whatever the launch
// does meanwhile: a game that answers at once and then, before it is ready,
// writes 200 KiB there (more than a pipe holds) is never held on it, becomes
// ready and gets the rules.
TEST_F(GameLaunch, AGameThatWritesMuchToItsErrorOutputIsNeverHeld)
{
    LaunchedGame view(path("wine.pid"));
    form->Processes = &view;
    writeWine({}, "--error-output=204800");
    writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n");
    // Each pause of the launch and its apply lasts until the game is ready:
    // one held on a full pipe never is (the test gives it a minute in all).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ui.onSleep = [&](int) {
        while (valueIn(view.pid(), 0x0720195C) != 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    form->SpBtnGame.click();
    ui.onSleep = nullptr;
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(valueIn(view.pid(), 0x0720195C), 1u) << "the game wrote it all and became ready";
    EXPECT_EQ(valueIn(view.pid(), 0x008A8028), 0x3F800000u) << "the apply reached the game";
}

// The wait ends when the user stops it (the splash's button, or a close of
// the window, which then closes), or at its limit, saying why and what goes
// on: the game that Wine's process became (the stand-in Wine execs the
// game), not Wine; one of another version never becomes ready and is said
// so, with nothing to wait for. Nothing goes into a game that never
// answers, nor into one that would answer at the look after the stop. The
// started game answers only once the user has acted: the launch, which
// ends its wait at once for a game of another version, never sees it answer
// first.
TEST_F(GameLaunch, TheWaitStopsAtTheUsersWordOrItsLimit)
{
    const std::string stopped = "已停止等待打开游戏时启动的MORAVPK，没有写入任何修改。\n";
    const std::string anotherVersion =
        "打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1版本的MORAVPK。";
    const struct {
        const char *what;
        const char *game;  // the stand-in game's arguments; nullptr: Wine ends, starting nothing
        std::function<void()> duringWait;
        std::vector<std::string> messages;
        bool closes;
        const char *status = " MORAVPK版本不是PK1.1";
    } cases[] = {
        {"the splash's button", "--version-value=0079C135",
         [this] { application->WaitingForm->BtnStop.click(); }, {stopped + anotherVersion}, false},
        {"the splash's button as the game answers", "", [this] { application->WaitingForm->BtnStop.click(); },
         {stopped + "打开游戏时启动的MORAVPK仍在运行，不带任何修改，直到点击“应用修改”。"}, false,
         " 已打开MORAVPK进程"},
        {"a close", "--version-value=0079C135", [this] { EXPECT_FALSE(form->FormCloseQuery()); }, {}, true},
        {"the limit, with the started game of another version", "--version-value=0079C135",
         [this] { form->LaunchWaitLimit = std::chrono::milliseconds(0); }, {anotherVersion}, false},
        {"the limit, with no game started", nullptr, [this] { form->LaunchWaitLimit = std::chrono::seconds(1); },
         {"等待1秒后仍没有找到打开游戏时启动的MORAVPK，没有写入任何修改。\nWine的输出：\nstarting"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LaunchedGame view(path("wine.pid"));
        form->Processes = &view;
        form->LaunchWaitLimit = std::chrono::seconds(120);
        std::filesystem::remove(dir / "game.answers");
        if (c.game)
            writeWine({}, c.game + std::string(" ") + answersWhenLet());
        else
            writeFile("wine.sh", "#!/bin/sh\necho $$ > \"" + path("wine.pid") + "\"\necho starting >&2\n");
        writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n");
        ui.messages.clear();
        bool closed = false;
        form->OnCloseAfterStop = [&] { closed = true; };
        // Once Wine has started (the game it became has not answered yet),
        // the user acts; then the game answers, before the launch's next
        // look. With no game, the limit comes once Wine has ended, all
        // its output written.
        ui.onProcessMessages = [&] {
            const long pid = view.pid();
            if (!pid || (!c.game && !ended(pid)))
                return;
            c.duringWait();
            if (c.game)
                letAnswer(pid);
            ui.onProcessMessages = nullptr;
        };
        form->SpBtnGame.click();
        ui.onProcessMessages = nullptr;
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(closed, c.closes);
        EXPECT_FALSE(application->WaitingForm->visible());
        EXPECT_FALSE(form->CommandRunning());
        if (c.game) {
            EXPECT_EQ(valueIn(view.pid(), 0x008A8028), 0u) << "nothing went into the game";
            EXPECT_EQ(valueIn(view.pid(), 0x008E8020), 0u) << "not even the launch's early pass";
            EXPECT_EQ(form->PnlStatus.caption(), c.status);
        }
        if (const long pid = view.pid())
            endWine(pid);
        std::filesystem::remove(dir / "wine.pid");
    }
    form->OnCloseAfterStop = nullptr;
}

// A launch clicked while a stopped launch still runs says what runs and
// starts nothing: its Wine (its game may yet come), or a game it started,
// before Wine: one that Wine started and left running as it ended, or
// Wine's own process, which became the game (here each of another version,
// which never answers, and is said so, the game answering only once the user
// has stopped the wait); the stop said the same. Once neither runs, a launch
// starts again.
TEST_F(GameLaunch, ALaunchWhileAStoppedLaunchRunsSaysWhatRunsAndStartsNothing)
{
    const std::string stopped = "已停止等待打开游戏时启动的MORAVPK，没有写入任何修改。\n";
    const std::string anotherVersion =
        "打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1版本的MORAVPK。";
    const std::string anotherVersionRefused =
        "上次打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1版本的MORAVPK，"
        "结束它后才能再打开游戏。";
    LaunchedGame view(path("wine.pid"));
    form->Processes = &view;
    // The game that the stand-in Wine of the second case starts and leaves
    // running as it ends.
    const auto gamePid = [&] { return LaunchedGame(path("game.pid")).pid(); };
    const struct {
        const char *what;
        std::function<void()> writeWine;
        std::function<bool()> stopNow;  // the user stops the wait
        std::string stop, refusal;
    } cases[] = {
        {"its Wine", [&] { writeWine("sleep 60"); }, [&] { return exists("wine.pid"); },
         stopped + "Wine仍在运行：它启动的MORAVPK出现后不带任何修改，直到点击“应用修改”。",
         "上次打开游戏时启动的Wine仍在运行，MORAVPK可能还在启动：请等它出现后点击“应用修改”，或结束它后再打开游戏。"},
        {"its game, its Wine ended",
         [&] {
             writeFile("wine.sh", "#!/bin/sh\necho $$ > \"" + path("wine.pid") + "\"\necho started >> \"" +
                                      path("wine.starts") + "\"\n\"" + testsupport::StandInGame::executablePath() +
                                      "\" --test=" + std::to_string(::getpid()) + " --version-value=0079C135 0<> \"" +
                                      path("game-stdin") + "\" &\necho $! > \"" + path("game.part") + "\"\n/bin/mv \"" +
                                      path("game.part") + "\" \"" + path("game.pid") + "\"\n");
         },
         [&] {
             const long game = gamePid();
             if (!game || valueIn(game, 0x07201958) == 0 || !ended(view.pid()))
                 return false;
             view.add(game);
             return true;
         },
         stopped + anotherVersion, anotherVersionRefused},
        {"its Wine's own process, become its game",
         [&] { writeWine({}, "--version-value=0079C135 " + answersWhenLet()); },
         [&] {
             if (!view.pid())
                 return false;
             letAnswer(view.pid());
             return true;
         },
         stopped + anotherVersion, anotherVersionRefused},
    };
    writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.writeWine();
        ui.messages.clear();
        ui.onProcessMessages = [&] {
            if (c.stopNow()) {
                application->WaitingForm->BtnStop.click();
                ui.onProcessMessages = nullptr;
            }
        };
        form->SpBtnGame.click();
        ui.onProcessMessages = nullptr;
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.stop});
        ui.messages.clear();
        form->SpBtnGame.click();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.refusal});
        EXPECT_EQ(readFile("wine.starts"), "started\n");

        endWine(view.pid());
        if (const long game = gamePid())
            endWine(game);
        writeWine();
        ui.messages.clear();
        form->SpBtnGame.click();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_EQ(readFile("wine.starts"), "started\nstarted\n");
        EXPECT_EQ(valueIn(view.pid(), 0x008A8028), 0x3F800000u) << "the apply reached the game";
        endWine(view.pid());
        for (const char *file : {"wine.pid", "wine.starts", "game.pid", "game.answers"})
            std::filesystem::remove(dir / file);
    }
}

// A process view in which Wine's own process is the game, as under Wine
// (whose process takes the game's name): once the stand-in Wine wrote its
// number, that number is listed as MORAVPK.EXE, its memory a fake game's
// holding `id` at the identification address (0: a game that has not set
// it yet). No other process is the launch's.
class WineBecameTheGame : public testsupport::FakeProcessSystem {
public:
    WineBecameTheGame(std::string pidFile, std::uint32_t id) : pidFile_(std::move(pidFile)), id_(id) {}
    bool listed() const { return listed_; }
    std::vector<platform::ProcessEntry> listProcesses() override
    {
        if (const long pid = LaunchedGame(pidFile_).pid(); pid && !listed_) {
            addProcess(pid, "MORAVPK.EXE", id_);
            listed_ = true;
        }
        return FakeProcessSystem::listProcesses();
    }

private:
    std::string pidFile_;
    std::uint32_t id_;
    bool listed_ = false;
};

// Once Wine's own process has become the game, the words at the wait's end
// and at a second launch say that the game runs, not Wine: one that has not
// answered yet (its identification value still 0) may still become ready,
// and is called still starting, not another version; one that holds another
// version's identification never does: said as soon as it answers so, the
// wait ending there, and nothing tells the user to wait for it.
TEST_F(GameLaunch, WhatRunsOnceWinesProcessBecameTheGameIsTheGame)
{
    const std::string gameRuns = "打开游戏时启动的MORAVPK仍在运行，不带任何修改，直到点击“应用修改”。";
    const std::string anotherVersion =
        "打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1版本的MORAVPK。";
    const std::string notReady = "上次打开游戏时启动的MORAVPK仍在运行：请等它就绪后点击“应用修改”，或结束它后再打开游戏。";
    enum class End { Stop, Limit, ItsAnswer };  // what ends the wait once the game is listed
    const struct {
        const char *what;
        std::uint32_t id;
        End end;
        std::string ended, again;
        const char *status;  // once the wait ended
    } cases[] = {
        {"not answering yet, a stop", 0, End::Stop,
         "已停止等待打开游戏时启动的MORAVPK，没有写入任何修改。\n" + gameRuns, notReady, " MORAVPK尚未启动完成"},
        {"not answering yet, the limit", 0, End::Limit,
         "打开游戏时启动的MORAVPK在0秒内没有就绪（MORAVPK尚未启动完成），没有写入任何修改。\n" + gameRuns, notReady,
         " MORAVPK尚未启动完成"},
        {"another version, at once", 0x0079C135, End::ItsAnswer, anotherVersion,
         "上次打开游戏时启动的MORAVPK版本不是PK1.1，它仍在运行，不带任何修改：修改只能写入PK1.1版本的MORAVPK，"
         "结束它后才能再打开游戏。",
         " MORAVPK版本不是PK1.1"},
    };
    writeFile("ZIZUZUZEV.ini", path("game/MORAVPK.EXE") + "\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WineBecameTheGame view(path("wine.pid"), c.id);
        form->Processes = &view;
        form->LaunchWaitLimit = std::chrono::seconds(120);
        ui.messages.clear();
        // The waits once the game is listed, and what the splash and the
        // status said meanwhile.
        int waitsListed = 0;
        std::vector<std::string> shown;
        ui.onProcessMessages = [&] {
            if (!view.listed())
                return;
            ++waitsListed;
            shown.push_back((application->WaitingForm->visible() ? "splash," : "") + form->PnlStatus.caption());
            if (c.end == End::Stop)
                application->WaitingForm->BtnStop.click();
            else
                form->LaunchWaitLimit = std::chrono::milliseconds(0);  // (not waited for, when it answers)
            ui.onProcessMessages = nullptr;
        };
        form->SpBtnGame.click();
        ui.onProcessMessages = nullptr;
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.ended});
        EXPECT_EQ(waitsListed, c.end == End::ItsAnswer ? 0 : 1) << "waited once it answered";
        if (c.end != End::ItsAnswer) {
            EXPECT_EQ(shown, std::vector<std::string>{"splash, 等待MORAVPK启动..."});
        }
        EXPECT_FALSE(application->WaitingForm->visible());
        EXPECT_EQ(form->PnlStatus.caption(), c.status);
        ui.messages.clear();
        form->SpBtnGame.click();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.again});
        EXPECT_EQ(readFile("wine.starts"), "started\n");
        EXPECT_TRUE(view.memoryOf(LaunchedGame(path("wine.pid")).pid()).log().empty()) << "nothing went in";

        endWine(LaunchedGame(path("wine.pid")).pid());
        for (const char *file : {"wine.pid", "wine.starts"})
            std::filesystem::remove(dir / file);
    }
}

TEST_F(GameLaunch, AGameAlreadyAttachedIsOnlyReported)
{
    testsupport::FakeProcessSystem processes;
    processes.addProcess(20, "MORAVPK.EXE");
    form->Processes = &processes;
    form->SpBtnGame.click();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"MORAVPK.exe已打开！"});
    EXPECT_TRUE(ui.fileDialogs.empty());
    EXPECT_FALSE(exists("wine.args"));
}

}  // namespace
