#include "app/SettingsTextFile.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/FileFaults.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::AppFixture;

class SettingsTextFile : public AppFixture {};

TEST_F(SettingsTextFile, UpdateCreatesSevenLinesWhenMissing)
{
    ASSERT_TRUE(app::updateSettingsText(dir.string(), app::LineEdition, "TCHN"));
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), "\r\n\r\nTCHN\r\n\r\n\r\n\r\n\r\n");
}

// Every line keeps its own end through updates, and a last line without one
// stays without; a line without one that gets lines after it takes the end
// of the line before it, and lines added to a short file too.
TEST_F(SettingsTextFile, ExtraLinesSurviveUpdatesAndEveryLineKeepsItsEnd)
{
    const struct {
        const char *file;
        const char *after;
    } cases[] = {
        {"a\nb\rc\r\nd\ne\nf\ng\nh7\ni8\r\nj9", "a\nb\rc\r\nd\ne\nf\nLOGO\nh7\ni8\r\nj9"},
        {"a\nb\nc\nd\ne\nf\ng", "a\nb\nc\nd\ne\nf\nLOGO"},
        {"a\nb\n", "a\nb\n\n\n\n\nLOGO\n"},
        {"a\rb", "a\rb\r\r\r\r\rLOGO\r"},
        {"a", "a\r\n\r\n\r\n\r\n\r\n\r\nLOGO\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeFile("ZIZUZUZEV.ini", c.file);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(app::updateSettingsText(dir.string(), app::LineLog, i % 2 ? "LOGC" : "LOGO"));
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), c.after);
    }
}

// A line emptied right after a line that ends in a bare CR keeps its place:
// an LF of its own would join that CR into one CR LF and move every later
// line up, so it ends in CR like the line before it.
TEST_F(SettingsTextFile, AnEmptiedLineAfterABareCrKeepsItsPlace)
{
    const struct {
        const char *file;
        int line;
        const char *after;
    } cases[] = {
        {"D:\\MORAVPK.EXE\rold.varn\nTCHN\n\n\n\nLOGO\n", app::LineLastSettings,
         "D:\\MORAVPK.EXE\r\rTCHN\n\n\n\nLOGO\n"},
        {"a\rb\rc\rd\re\rf\rLOGO\n", app::LineLog, "a\rb\rc\rd\re\rf\r\r"},
        {"a\r\rc\nd\ne\nf\nLOGO\n", app::LineEdition, "a\r\r\rd\ne\nf\nLOGO\n"},
        {"a\rb\r\nc\nd\ne\nf\nLOGO", app::LineLastSettings, "a\r\r\nc\nd\ne\nf\nLOGO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
        writeFile("ZIZUZUZEV.ini", c.file);
        std::vector<std::string> lines = app::readSettingsText(dir.string()).value();
        lines.at(static_cast<std::size_t>(c.line)).clear();
        ASSERT_TRUE(app::updateSettingsText(dir.string(), c.line, ""));
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), c.after);
        EXPECT_EQ(app::readSettingsText(dir.string()), lines);
    }
}

TEST_F(SettingsTextFile, TextIsGbkOnDisk)
{
    ASSERT_TRUE(app::updateSettingsText(dir.string(), app::LineGamePath, "D:\\游戏\\MORAVPK.EXE"));
    EXPECT_EQ(settingsLines()[0], "D:\\\xD3\xCE\xCF\xB7\\MORAVPK.EXE");
    auto lines = app::readSettingsText(dir.string());
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[0], "D:\\游戏\\MORAVPK.EXE");
}

TEST_F(SettingsTextFile, ReadPadsAndMissingFileIsReported)
{
    EXPECT_FALSE(app::readSettingsText(dir.string()));
    writeFile("ZIZUZUZEV.ini", "");
    auto lines = app::readSettingsText(dir.string());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 7u);
}

TEST_F(SettingsTextFile, FailedSaveKeepsTheOldFile)
{
    writeFile("ZIZUZUZEV.ini", "keep\r\n");
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        testsupport::FilePermissionsHold permissions;  // the temporary file cannot be made, also by root
        EXPECT_FALSE(app::updateSettingsText(dir.string(), app::LineEdition, "TCHN"));
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), "keep\r\n");
}

// Lines of every byte class survive every update of another line, and an
// update that writes a line's own text back: every pair 81-FE x 40-FE (one
// lead byte a line), lone bytes 80-FF, half a character at a line's end, GBK
// user-defined characters.
TEST_F(SettingsTextFile, EveryLineKeepsItsBytesThroughUpdates)
{
    std::vector<std::string> lines = {
        "D:\\\xAA\xA1\x80\xFF\\MORAVPK.EXE\xD6",  // game path: user-defined, lone bytes, half a character
        "E:\\\xF8\xA1\xA1\x40.xml",               // last settings: user-defined characters
        "SCHN",
        "\x81",
        "\xD6\xD0\xB9",
        "",
        "LOGC",
    };
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        std::string line;
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            line += {static_cast<char>(lead), static_cast<char>(trail)};
        lines.push_back(line);
    }
    std::string lone;
    for (int b = 0x80; b <= 0xFF; ++b) {
        lone += {static_cast<char>(b), ' '};
        lines.push_back(std::string("x\xD6\xD0") + static_cast<char>(b));  // a lone byte or half a character last
    }
    lines.push_back(lone);
    std::string file;
    for (const auto &l : lines)
        file += l + "\r\n";
    writeFile("ZIZUZUZEV.ini", file);

    const auto read = app::readSettingsText(dir.string());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), lines.size());
    EXPECT_EQ((*read)[1], "E:\\\xEE\x88\xB4\xEE\x93\x86.xml") << "user-defined characters read as private-use ones";

    // The edition switch in both states, the log switch, and lines written
    // back with the text they were read as.
    const std::vector<std::pair<int, std::string>> updates = {
        {app::LineEdition, "TCHN"},
        {app::LineEdition, "SCHN"},
        {app::LineLog, "LOGO"},
        {app::LineGamePath, (*read)[0]},
        {app::LineLastSettings, (*read)[1]},
        {3, (*read)[3]},
        {7, (*read)[7]},
        {200, (*read)[200]},
    };
    for (const auto &[line, text] : updates) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(app::updateSettingsText(dir.string(), line, text));
        if (line == app::LineEdition || line == app::LineLog)
            lines[static_cast<std::size_t>(line)] = text;
        const auto now = settingsLines();
        ASSERT_EQ(now.size(), lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k)
            ASSERT_EQ(now[k], lines[k]) << "line " << k;
    }

    // A changed line is encoded as typed.
    ASSERT_TRUE(app::updateSettingsText(dir.string(), app::LineGamePath, "C:\\游戏\xEE\x80\x80"));
    EXPECT_EQ(settingsLines()[0], "C:\\\xD3\xCE\xCF\xB7\xAA\xA1");
}

TEST_F(SettingsTextFile, TheEditionSwitchesChangeOnlyTheirLine)
{
    const std::string file = "\xAA\xA1\x80\r\nlast\r\nSCHN\r\n\xD6\r\n\r\n\r\nLOGO\r\n\xFF\xFE\r\n";
    writeFile("ZIZUZUZEV.ini", file);
    form->AppPath = dir.string();
    form->SpBtnTChn.click();
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), "\xAA\xA1\x80\r\nlast\r\nTCHN\r\n\xD6\r\n\r\n\r\nLOGO\r\n\xFF\xFE\r\n");
    form->SpBtnSChn.click();
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), file);
}

// A name holding a line break, bytes that are no UTF-8 text (a Linux file
// name may hold both) or a character that GBK lacks (in the file's name or
// in a folder's) is never written into its line: the load and save commands
// say why it is not remembered, naming the characters, every line stays as
// it was, and the next start still loads the file remembered before and
// honours lines 2 and 6.
TEST_F(SettingsTextFile, ANameThatCannotStandInItsLineIsNotRemembered)
{
    const std::string file = "D:\\MORAVPK.EXE\r\nold.varn\r\nTCHN\r\nedit/\r\nmake/\r\nscen/\r\nLOGO\r\n";
    const std::string lineBreak = "要记住的路径含有换行符，写不进一行";
    const std::string notUtf8 = "要记住的路径不是有效的UTF-8编码，写不进该文件";
    const auto notGbk = [](const std::string &characters) {
        return "要记住的路径含有GBK编码没有的字符" + characters + "，写不进该文件";
    };
    const std::string nextStart = "下次启动时不会自动载入该配置，而会载入此前记住的 old.varn！";
    form->AppPath = dir.string();
    writeFile("ZIZUZUZEV.ini", file);
    installEffectPackages();
    form->WriteSettingsXml((dir / "old.varn").string());
    for (const auto &[name, why] : {std::pair{"a\nb.varn", lineBreak},
                                    {"a\rb.varn", lineBreak},
                                    {"a\r\nb.varn", lineBreak},
                                    {"b.varn\n", lineBreak},
                                    {"\xFF.varn", notUtf8},
                                    {"\xD3\xCE\xCF\xB7.varn", notUtf8},
                                    {"a\xE6\xB8.varn", notUtf8},
                                    {"설정.varn", notGbk("“설”“정”")},
                                    {"설정/游戏.varn", notGbk("“설”“정”")},
                                    {"游戏😀설😀.varn", notGbk("“😀”“설”")},
                                    {"\xEF\xBF\xBD.varn", notGbk("“\uFFFD”")},
                                    {"가나다라마바가.varn", notGbk("“가”“나”“다”“라”“마”……")}}) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        const std::string path = (dir / name).string();
        std::filesystem::create_directories((dir / name).parent_path());
        ui.messages.clear();
        ui.fileAnswers.push_back(path);
        form->SpBtnSave.click();
        ui.fileAnswers.push_back(path);
        form->SpBtnLoad.click();
        EXPECT_TRUE(exists(name));
        EXPECT_EQ(form->caption().find_first_of("\r\n"), std::string::npos) << "the title keeps one line";
        EXPECT_EQ(ui.messages, (std::vector<std::string>{
                                   "配置已保存，但无法写入ZIZUZUZEV.ini（" + why + "），" + nextStart,
                                   "配置已载入，但无法写入ZIZUZUZEV.ini（" + why + "），" + nextStart}));
        for (const int line : {int{app::LineGamePath}, int{app::LineEditFileFolder}}) {
            std::string error;
            EXPECT_FALSE(app::updateSettingsText(dir.string(), line, path, &error));
            EXPECT_EQ(error, why);
        }
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), file);
    }

    ui.messages.clear();
    application = std::make_unique<app::Application>();
    form = application->MainForm.get();
    form->FormShow();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form->CurrentSettingsFile, "old.varn") << "the file of line 1 loaded";
    EXPECT_TRUE(form->SpBtnTChn.down());
    EXPECT_TRUE(form->SpBtnLog.down());
}

// The same change made twice gives the same file, and the file keeps its
// lines: an emptied last line without an end takes the end of the line
// before it, since an empty last line without one is no line.
TEST_F(SettingsTextFile, TheSameChangeTwiceGivesTheSameFile)
{
    const struct {
        const char *file;
        int line;
        const char *text;
        const char *after;
    } cases[] = {
        {"g\r\nv\r\nc\rs\nc\rscen\rG", app::LineLog, "", "g\r\nv\r\nc\rs\nc\rscen\r\r"},
        {"a\nb\nc\nd\ne\nf\nLOGO", app::LineLog, "", "a\nb\nc\nd\ne\nf\n\n"},
        {"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\nLOGO", app::LineLog, "LOGC", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\nLOGC"},
        {"a\nb\nc\nd\ne\nf\ng\nh", 7, "", "a\nb\nc\nd\ne\nf\ng\n\n"},
        {"a\nb\nc\nd\ne\nf\nLOGO\r\nh", 7, "", "a\nb\nc\nd\ne\nf\nLOGO\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
        writeFile("ZIZUZUZEV.ini", c.file);
        const std::size_t lines = app::readSettingsText(dir.string()).value().size();
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            ASSERT_TRUE(app::updateSettingsText(dir.string(), c.line, c.text));
            EXPECT_EQ(readFile("ZIZUZUZEV.ini"), c.after);
            const auto read = app::readSettingsText(dir.string()).value();
            EXPECT_EQ(read.size(), lines);
            EXPECT_EQ(read.at(static_cast<std::size_t>(c.line)), c.text);
        }
    }
}

// A rewrite never makes the file larger than SettingsTextLimit: an LF file
// of exactly that size, with or without an end to its last line, keeps its
// line ends, so the edition and log switches are remembered and hold at the
// next start; a change that would make it larger ("TCHN" in an empty line 2)
// is refused with why, and the file stays as it was.
TEST_F(SettingsTextFile, AFileAtTheBoundStaysWithinIt)
{
    installEffectPackages();
    const auto start = [this] {
        ui.messages.clear();
        application = std::make_unique<app::Application>();
        form = application->MainForm.get();
        form->FormShow();
        EXPECT_TRUE(ui.messages.empty()) << "a file at the bound is read whole";
    };
    for (const auto &[edition, lastEnd] : {std::pair{"SCHN", "\n"}, {"", "\n"}, {"SCHN", ""}, {"", ""}}) {
        SCOPED_TRACE(std::string("line 2: ") + edition + (*lastEnd ? "" : ", no end to the last line"));
        std::string file = "D:\\MORAVPK.EXE\n\n" + std::string(edition) + "\nedit/\nmake/\nscen/\nLOGC\n";
        while (file.size() + 2 * 18 <= app::SettingsTextLimit)
            file += "seventeen bytes..\n";
        file += std::string(app::SettingsTextLimit - file.size() - std::strlen(lastEnd), 'x') + lastEnd;
        ASSERT_EQ(file.size(), app::SettingsTextLimit);
        writeFile("ZIZUZUZEV.ini", file);
        start();

        std::string expected = file;
        try {
            form->SpBtnTChn.click();
            EXPECT_TRUE(*edition) << "the file grew beyond the bound";
            expected.replace(expected.find("SCHN"), 4, "TCHN");
        } catch (const std::runtime_error &e) {
            EXPECT_FALSE(*edition) << e.what();
            EXPECT_NE(std::string(e.what()).find("：改写后该文件将超过 1 MiB"), std::string::npos) << e.what();
            EXPECT_EQ(readFile("ZIZUZUZEV.ini"), file);
        }
        form->SpBtnLog.click();
        expected.replace(expected.find("LOGC"), 4, "LOGO");
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), expected);

        start();
        EXPECT_EQ(form->SpBtnTChn.down(), *edition != '\0');
        EXPECT_TRUE(form->SpBtnLog.down());
    }
}

// A settings text file that is there but cannot be read is never rewritten:
// the start says so once, and every update is refused with a message.
TEST_F(SettingsTextFile, AnUnreadableFileIsNeverRewritten)
{
    const std::string file = "D:\\MORAVPK.EXE\r\nlast.varn\r\nSCHN\r\nedit/\r\nmake/\r\nscen/\r\nLOGO\r\n";
    writeFile("ZIZUZUZEV.ini", file);
    installEffectPackages();
    std::filesystem::permissions(dir / "ZIZUZUZEV.ini", std::filesystem::perms::none);
    {
        testsupport::FilePermissionsHold permissions;
        form->FormShow();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].rfind("无法读取文件 " + (dir / "ZIZUZUZEV.ini").string(), 0), 0u) << ui.messages[0];

        ui.messages.clear();
        try {
            form->SpBtnTChn.click();
            ADD_FAILURE() << "the switch was remembered";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find("无法读取该文件"), std::string::npos) << e.what();
        }
        ui.fileAnswers.push_back((dir / "mine.varn").string());
        form->SpBtnSave.click();
        EXPECT_EQ(ui.messages, std::vector<std::string>{
                                   "配置已保存，但无法写入ZIZUZUZEV.ini（无法读取该文件），下次启动时不会自动载入任何配置！"});
        std::string why;
        EXPECT_FALSE(app::updateSettingsText(dir.string(), app::LineGamePath, "E:\\MORAVPK.EXE", &why));
        EXPECT_EQ(why, "无法读取该文件");
    }
    std::filesystem::permissions(dir / "ZIZUZUZEV.ini", std::filesystem::perms::owner_read);
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), file);
}

// A FIFO or a folder as the settings text file, or a FIFO as the last
// settings file, never holds up the start: the settings text file is said to
// be unreadable (and is never rewritten), the last settings file is passed
// over, and a FIFO chosen for loading is refused with a message.
TEST_F(SettingsTextFile, AFifoOrAFolderNeverHoldsUpTheStart)
{
    installEffectPackages();
    const struct {
        const char *name;
        std::function<void(const std::filesystem::path &)> prepare;
        bool textUnreadable;
    } cases[] = {
        {"FIFO as the settings text file",
         [](const std::filesystem::path &d) { ASSERT_EQ(::mkfifo((d / "ZIZUZUZEV.ini").c_str(), 0600), 0); }, true},
        {"folder as the settings text file",
         [](const std::filesystem::path &d) { std::filesystem::create_directory(d / "ZIZUZUZEV.ini"); }, true},
        {"FIFO as the last settings file",
         [this](const std::filesystem::path &d) {
             ASSERT_EQ(::mkfifo((d / "last.varn").c_str(), 0600), 0);
             writeFile("ZIZUZUZEV.ini", "\r\n" + (d / "last.varn").string() + "\r\nTCHN\r\n");
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "ZIZUZUZEV.ini");
        std::filesystem::remove(dir / "last.varn");
        c.prepare(dir);
        ui.messages.clear();
        application = std::make_unique<app::Application>();
        form = application->MainForm.get();
        {
            testsupport::Deadline deadline(20, c.name);
            form->FormShow();
        }
        if (c.textUnreadable) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].rfind("无法读取文件 " + (dir / "ZIZUZUZEV.ini").string(), 0), 0u);
            EXPECT_FALSE(app::updateSettingsText(dir.string(), app::LineLog, "LOGO"));
        } else {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_TRUE(form->SpBtnTChn.down()) << "the lines after it still take effect";
        }
    }

    // The FIFO chosen as a settings file to load.
    ui.messages.clear();
    ui.fileAnswers.push_back((dir / "last.varn").string());
    {
        testsupport::Deadline deadline(20, "loading a FIFO as a settings file");
        form->SpBtnLoad.click();
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(std::filesystem::status(dir / "last.varn").type(), std::filesystem::file_type::fifo);
}

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long statusKb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

}  // namespace

// A settings text file far larger than its lines (seven lines, then a
// sparse GiB of zeros) is read as its start: the start takes its lines and
// says once that the file is too large, and the edition switch leaves the
// file as it is. The memory stays bounded throughout.
TEST_F(SettingsTextFile, AHugeFileIsReadAsItsStartAndNeverRewritten)
{
    const std::string lines = "D:\\MORAVPK.EXE\r\n\r\nTCHN\r\nedit\\\r\nmake\\\r\nscen\\\r\nLOGO\r\n";
    writeFile("ZIZUZUZEV.ini", lines);
    const auto path = dir / "ZIZUZUZEV.ini";
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    installEffectPackages();

    // The peak resident size, counted from here (writing 5 resets it).
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    ASSERT_FALSE(clear.fail()) << "the peak cannot be reset here";
    const long rss = statusKb("VmRSS");
    ASSERT_GT(rss, 0);
    form->FormShow();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "文件 " + path.string() + " 超过 1 MiB，本次运行不会改写该文件，所作的选择也不会被记住！");
    EXPECT_TRUE(form->SpBtnTChn.down()) << "the lines of its start take effect";
    EXPECT_TRUE(form->SpBtnLog.down());
    const auto read = app::readSettingsText(dir.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 7u) << "the zeros after the last line end are not a line";
    EXPECT_EQ((*read)[app::LineGamePath], "D:\\MORAVPK.EXE");

    try {
        form->SpBtnSChn.click();
        ADD_FAILURE() << "the switch was remembered";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("该文件超过 1 MiB"), std::string::npos) << e.what();
    }
    const long peak = statusKb("VmHWM");
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak - rss, 64 * 1024) << "kB beyond the resident size before the start";

    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    std::ifstream in(path, std::ios::binary);
    std::string start(lines.size() + 16, '\1');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, lines + std::string(16, '\0'));
}

// The start opens the settings text file once, also when it says that the
// file is too large: the lines and the message come from the same read.
TEST_F(SettingsTextFile, TheStartOpensTheFileOnce)
{
    installEffectPackages();
    const std::string lines = "D:\\MORAVPK.EXE\r\n\r\nTCHN\r\n\r\n\r\n\r\nLOGO\r\n";
    for (const bool tooLarge : {false, true}) {
        SCOPED_TRACE(tooLarge ? "larger than the bound" : "within the bound");
        writeFile("ZIZUZUZEV.ini", lines);
        if (tooLarge)
            std::filesystem::resize_file(dir / "ZIZUZUZEV.ini", app::SettingsTextLimit + 1);
        ui.messages.clear();
        application = std::make_unique<app::Application>();
        form = application->MainForm.get();

        const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watcher, 0);
        // With the closes watched too, no two opens follow each other, which
        // inotify would merge into one.
        ASSERT_GE(::inotify_add_watch(watcher, (dir / "ZIZUZUZEV.ini").c_str(), IN_OPEN | IN_CLOSE), 0);
        form->FormShow();
        int opens = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(watcher, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                opens += (event->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        ::close(watcher);

        EXPECT_EQ(opens, 1);
        EXPECT_EQ(ui.messages.size(), tooLarge ? 1u : 0u);
        EXPECT_TRUE(form->SpBtnTChn.down()) << "the lines took effect";
        EXPECT_TRUE(form->SpBtnLog.down());
    }
}
