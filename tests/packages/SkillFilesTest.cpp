// Combination-skill files in each encoding the import reads.
#include "common/TextCodec.h"
#include "forms/ScriptedUi.h"
#include "settings/SettingsFile.h"
#include "tests/packages/PagesFixture.h"
#include "tests/packages/SkillFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace packages;

// Writes skill files to a temporary directory in GBK, UTF-8 and both UTF-16 byte orders and runs
// them through the import click. The path goes in as a scripted file answer; the outcome is read
// from the list and the scripted messages or questions. The first test exports the list again and
// compares raw bytes, the second writes a settings document bound to the form. Each pass builds
// its own ui and form, so only the file path is reused.
TEST(SkillFiles, ImportReadsGbkUtf8AndUtf16Alike)
{
    const auto dir = std::filesystem::temp_directory_path() / ("varn-skill-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string text =
        "0,飞将,於陆上时不考虑ＺＯＣ、对武力低的敌部队施展战法成功时会心一击,行军,4,0,1,35,36,37,38,,,,,,,OOOOXX,\r\n"
        "300,新,新说明（全角）,收入,1,3,4,,,,,,,,,,,XXXXXO,\r\n"
        "120,abc,d,关系,2,700,,,,,,,,,,,,OXOXOX,\r\n";
    const std::vector<std::pair<const char *, std::string>> files = {
        {"GBK", common::Utf8ToGbk(text)},
        {"UTF-8", "\xEF\xBB\xBF" + text},
        {"UTF-16 LE", testsupport::Utf16File(text, false)},
        {"UTF-16 BE", testsupport::Utf16File(text, true)},
    };
    for (const auto &[encoding, bytes] : files) {
        SCOPED_TRACE(encoding);
        forms::ScriptedUi ui;
        forms::ScopedUi scope{ui};
        testsupport::SkillWindow form;
        const std::string path = (dir / "s.vskl").string();
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the import opens it. It truncates because the four encodings share one
        // path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        ui.fileAnswers.push_back(path);
        form.SpBtnSkillImportClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        ASSERT_EQ(form.LstVwSkill.count(), 3);
        EXPECT_EQ(SkillLine(form.LstVwSkill.item(0)), text.substr(0, text.find("\r\n")));
        // The file holds 0, 300, 120; the import sorts by number, so 120 comes before 300.
        EXPECT_EQ(SkillLine(form.LstVwSkill.item(1)), "120,abc,d,关系,2,700,,,,,,,,,,,,OXOXOX,");
        EXPECT_EQ(SkillLine(form.LstVwSkill.item(2)), "300,新,新说明（全角）,收入,1,3,4,,,,,,,,,,,XXXXXO,");

        // Exported again, the file is GBK without a mark, in list order.
        const std::string out = (dir / "out.vskl").string();
        ui.fileAnswers.push_back(out);
        form.SpBtnSkillExportClick();
        std::ifstream in(out, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t second = text.find("\r\n") + 2, third = text.find("\r\n", second) + 2;
        EXPECT_EQ(written,
                  common::Utf8ToGbk(text.substr(0, second) + text.substr(third) + text.substr(second, third - second)));
    }
    std::filesystem::remove_all(dir);
}

// What the import takes in, a settings file can hold: a line with a control
// character, or with text that is not UTF-8 once read, is refused with its
// number, and the settings element of the list can still be written.
TEST(SkillFiles, ImportRefusesLinesASettingsFileCouldNotHold)
{
    const auto dir = std::filesystem::temp_directory_path() / ("varn-skill-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = "300,新,说明,收入,1,3,4,,,,,,,,,,,XXXXXO,\r\n";
    const std::string head = "301,坏", tail = ",说明,收入,1,3,4,,,,,,,,,,,XXXXXO,\r\n";
    const std::vector<std::pair<const char *, std::string>> files = {
        {"GBK control byte", common::Utf8ToGbk(good + head + "\x01" + tail)},
        {"UTF-8 bytes that are not UTF-8", "\xEF\xBB\xBF" + good + head + "\xC0\x80\xFF" + tail},
        {"UTF-16 lone surrogate", testsupport::Utf16File(good + head, false) + std::string("\x00\xD8", 2) +
                                      testsupport::Utf16File(tail, false).substr(2)},
    };
    for (const auto &[what, bytes] : files) {
        SCOPED_TRACE(what);
        forms::ScriptedUi ui;
        forms::ScopedUi scope{ui};
        testsupport::SkillWindow form;
        settings::SettingsDocument document;
        document.add(SkillSettingsElements());
        document.bind(form);
        const std::string path = (dir / "s.vskl").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        ui.fileAnswers.push_back(path);
        form.SpBtnSkillImportClick();
        EXPECT_EQ(ui.confirmations,
                  std::vector<std::string>{"特技配置格式错误！文件 " + path +
                                           " 中以下行不能导入：第2行（名称含有无法存入配置文件的字符）\n"
                                           "这些行的特技保持当前的配置；导入的特技配置将替换当前全部特技配置，确定要导入么？"});
        // Skill 301 had no row before the import, so its refused line leaves nothing to keep and
        // 300 alone replaces the default rows.
        ASSERT_EQ(form.LstVwSkill.count(), 1);
        EXPECT_EQ(form.LstVwSkill.item(0).Caption, "300");
        EXPECT_NO_THROW(document.write());
    }
    std::filesystem::remove_all(dir);
}
