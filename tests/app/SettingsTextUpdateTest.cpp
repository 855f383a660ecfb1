// Updates of the settings text file by two instances of the program at once
// (this test process and a forked one, each with its own program state):
// each update is made on the file as the other left it and never undoes
// it; an update waits while another instance holds the file, also one that
// dies holding it, and one held off for the whole wait is refused with why.
//
// Two seams stand in for the C library's calls here, the updates' own
// included: the rename that replaces the settings text file, and a look at
// its update lock that finds it held.
#include "app/SettingsTextFile.h"
#include "platform/Paths.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Deadline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct {
    // Run once, just before the settings text file is replaced by a rename.
    std::function<void()> beforeReplace;
    // Run once, when a look at the settings text file's update lock finds
    // it held by another.
    std::function<void()> lockHeld;
} seams;

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The name of the file open at `fd`.
std::string openName(int fd)
{
    char name[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    return n > 0 ? std::string(name, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

extern "C" int rename(const char *from, const char *to) noexcept
{
    if (seams.beforeReplace && endsWith(to, "/ZIZUZUZEV.ini"))
        std::exchange(seams.beforeReplace, {})();
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int flock(int fd, int operation) noexcept
{
    const int result = static_cast<int>(::syscall(SYS_flock, fd, operation));
    const int cause = errno;
    if (result != 0 && cause == EWOULDBLOCK && seams.lockHeld && endsWith(openName(fd), "/ZIZUZUZEV.ini.lock"))
        std::exchange(seams.lockHeld, {})();
    errno = cause;
    return result;
}

namespace {

using testsupport::AppFixture;

// Forks a child that ends with the test process, also when it is killed:
// 0 in the child, its pid in the test.
pid_t forkEndingWithTheTest()
{
    const pid_t test = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != test)
            ::_exit(1);
    }
    return child;
}

// Another instance of the program, forked from the test with the program
// folder of the test: it runs the commands the test sends it, one a line,
// and answers each with one byte.
//   "<line>\t<text>" updates the line: '1' or '0' as the update went in or
//                    not, after 'w' when it found the file's lock held;
//   "hold"           takes the update lock of the file itself: 'h';
//   "let go"         lets it go: 'l'.
// It ends with the test, also when the test is killed.
class OtherInstance {
public:
    explicit OtherInstance(const std::string &appPath)
    {
        int commands[2], answers[2];
        testsupport::makeChildPipe(commands);
        testsupport::makeChildPipe(answers);
        pid_ = forkEndingWithTheTest();
        if (pid_ == 0) {
            ::close(commands[1]);
            ::close(answers[0]);
            serve(appPath, commands[0], answers[1]);
            ::_exit(0);
        }
        ::close(commands[0]);
        ::close(answers[1]);
        commands_ = commands[1];
        answers_ = answers[0];
    }
    ~OtherInstance()
    {
        testsupport::closeFd(commands_);
        testsupport::closeFd(answers_);
        if (pid_ > 0)
            testsupport::killAndReap(pid_);
    }
    OtherInstance(const OtherInstance &) = delete;
    OtherInstance &operator=(const OtherInstance &) = delete;

    void send(const std::string &command) const
    {
        const std::string line = command + "\n";
        ASSERT_EQ(::write(commands_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    void update(int line, const std::string &text) const { send(std::to_string(line) + "\t" + text); }
    // Its next answer; 'x' when it ended.
    char answer() const
    {
        char got = 'x';
        return ::read(answers_, &got, 1) == 1 ? got : 'x';
    }
    // Ends it as a kill does.
    void kill()
    {
        testsupport::killAndReap(pid_);
        pid_ = -1;
    }

private:
    [[noreturn]] static void serve(const std::string &appPath, int commands, int answers)
    {
        const auto say = [answers](char what) { (void)!::write(answers, &what, 1); };
        std::unique_ptr<platform::UpdateLock> held;
        std::string buffer;
        char c;
        while (::read(commands, &c, 1) == 1) {
            if (c != '\n') {
                buffer += c;
                continue;
            }
            const std::string command = std::exchange(buffer, {});
            if (command == "hold") {
                held = platform::UpdateLock::take(platform::appFile(appPath, app::SettingsTextFileName),
                                                  std::chrono::seconds(10));
                say(held ? 'h' : '0');
            } else if (command == "let go") {
                held.reset();
                say('l');
            } else {
                const std::size_t tab = command.find('\t');
                seams.lockHeld = [&] { say('w'); };
                const bool done =
                    app::updateSettingsText(appPath, std::stoi(command.substr(0, tab)), command.substr(tab + 1));
                seams.lockHeld = {};
                say(done ? '1' : '0');
            }
        }
        ::_exit(0);
    }

    long pid_ = -1;
    int commands_ = -1;
    int answers_ = -1;
};

class SettingsTextUpdate : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form->AppPath = dir.string();
    }
    void TearDown() override
    {
        seams.beforeReplace = {};
        seams.lockHeld = {};
        AppFixture::TearDown();
    }
    std::string appPath() const { return dir.string(); }
    bool lockFileLeft() const { return exists("ZIZUZUZEV.ini.lock"); }
};

const std::string Before = "D:\\MORAVPK.EXE\r\nold.varn\r\nSCHN\r\nedit\\\r\nmake\\\r\nscen\\\r\nLOGC\r\nmine\n";

// The other instance updates its line in the moment between this one's read
// of the file and its replace: it waits for this update, and then makes its
// own on the file this one left; nothing is undone, the bytes of the other
// lines stay.
TEST_F(SettingsTextUpdate, AnUpdateBetweenAnothersReadAndReplaceWaitsAndUndoesNothing)
{
    testsupport::Deadline deadline(60, "two updates of the settings text file at once");
    writeFile("ZIZUZUZEV.ini", Before);
    OtherInstance other(appPath());
    char answered = 0;
    seams.beforeReplace = [&] {
        other.update(app::LineLastSettings, "E:\\new.varn");
        // It waits for this update ('w'), or, where nothing makes it, has
        // replaced the file already ('1').
        answered = other.answer();
    };
    ASSERT_TRUE(app::updateSettingsText(appPath(), app::LineGamePath, "E:\\游戏\\MORAVPK.EXE"));
    EXPECT_EQ(answered, 'w') << "the other update did not wait for this one";
    if (answered == 'w') {
        EXPECT_EQ(other.answer(), '1');
    }
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"),
              "E:\\\xD3\xCE\xCF\xB7\\MORAVPK.EXE\r\nE:\\new.varn\r\nSCHN\r\nedit\\\r\nmake\\\r\nscen\\\r\nLOGC\r\nmine\n");
    EXPECT_FALSE(lockFileLeft());
}

// Two instances, each making many updates of lines of its own at once: each
// finds its line as it left it before each update, and every line ends at
// its last value; the lines neither owns keep their bytes.
TEST_F(SettingsTextUpdate, TwoInstancesUpdatingAtOnceLoseNoUpdate)
{
    testsupport::Deadline deadline(240, "two instances making many updates of the settings text file");
    writeFile("ZIZUZUZEV.ini", Before);
    constexpr int Updates = 200;
    struct Owner {
        int lines[2];
        std::string (*text)(int line, int n);
    };
    const Owner owners[] = {
        {{app::LineGamePath, app::LineLog},
         [](int line, int n) {
             return line == app::LineLog ? (n % 2 ? "LOGO" : "LOGC") + std::to_string(n)
                                         : "D:\\游戏" + std::to_string(n) + "\\MORAVPK.EXE";
         }},
        {{app::LineLastSettings, app::LineEdition},
         [](int line, int n) {
             return line == app::LineEdition ? (n % 2 ? "TCHN" : "SCHN") + std::to_string(n)
                                             : "E:\\配置" + std::to_string(n) + ".varn";
         }},
    };
    int go[2];
    testsupport::makeChildPipe(go);
    // Each instance is reaped at the end, also after a failed assertion.
    struct Instances {
        std::vector<long> running;
        ~Instances()
        {
            for (const long pid : running)
                testsupport::killAndReap(pid);
        }
    } instances;
    for (const Owner &owner : owners) {
        const pid_t child = forkEndingWithTheTest();
        if (child == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);  // both start at once
            int undone = 0;
            for (int n = 0; n < Updates; ++n) {
                const int line = owner.lines[n % 2];
                const auto lines = app::readSettingsText(appPath());
                if (n >= 2 && (!lines || (*lines)[line] != owner.text(line, n - 2)))
                    ++undone;
                if (!app::updateSettingsText(appPath(), line, owner.text(line, n)))
                    ::_exit(100);
                std::this_thread::sleep_for(std::chrono::microseconds(200));  // the other's turn, mostly
            }
            ::_exit(std::min(undone, 99));
        }
        ASSERT_GT(child, 0);
        instances.running.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);  // go
    while (!instances.running.empty()) {
        const long child = instances.running.back();
        int status = -1;
        ASSERT_EQ(::waitpid(static_cast<pid_t>(child), &status, 0), child);
        instances.running.pop_back();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_NE(WEXITSTATUS(status), 100) << "an update was refused";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "updates of this instance found undone by the other";
    }
    const auto lines = app::readSettingsText(appPath());
    ASSERT_TRUE(lines);
    for (const Owner &owner : owners)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ((*lines)[owner.lines[k]], owner.text(owner.lines[k], Updates - 2 + k));
    const std::string file = readFile("ZIZUZUZEV.ini");
    EXPECT_NE(file.find("\r\nedit\\\r\nmake\\\r\nscen\\\r\n"), std::string::npos) << file;
    EXPECT_TRUE(endsWith(file, "\r\nmine\n")) << file;
    EXPECT_FALSE(lockFileLeft());
}

// An update while another instance holds the file waits, and goes in once
// the holder lets go or dies (a killed holder leaves its lock file, which
// the update takes over and removes).
TEST_F(SettingsTextUpdate, AnUpdateWaitsForTheHolderToLetGoOrDie)
{
    testsupport::Deadline deadline(60, "an update waiting for a holder of the settings text file");
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "the holder dies" : "the holder lets go");
        writeFile("ZIZUZUZEV.ini", Before);
        OtherInstance other(appPath());
        other.send("hold");
        ASSERT_EQ(other.answer(), 'h');
        bool waited = false;
        seams.lockHeld = [&] {
            waited = true;
            EXPECT_EQ(readFile("ZIZUZUZEV.ini"), Before);
            if (dies) {
                other.kill();
                EXPECT_TRUE(lockFileLeft());
            } else {
                other.send("let go");
            }
        };
        ASSERT_TRUE(app::updateSettingsText(appPath(), app::LineLog, "LOGO"));
        EXPECT_TRUE(waited);
        std::string after = Before;
        after.replace(after.find("LOGC"), 4, "LOGO");
        EXPECT_EQ(readFile("ZIZUZUZEV.ini"), after);
        EXPECT_FALSE(lockFileLeft());
    }
}

// A holder that keeps the file for the whole wait (an instance stopped in
// its update): the switch's update is refused, saying why, and the file
// stays as it is; once the holder lets go, the next click goes in.
TEST_F(SettingsTextUpdate, AnUpdateHeldOffForTheWholeWaitIsRefusedWithWhy)
{
    testsupport::Deadline deadline(60, "an update held off by a holder of the settings text file");
    writeFile("ZIZUZUZEV.ini", Before);
    OtherInstance other(appPath());
    other.send("hold");
    ASSERT_EQ(other.answer(), 'h');
    const auto started = std::chrono::steady_clock::now();
    try {
        form->SpBtnTChn.click();
        ADD_FAILURE() << "the switch was remembered while another held the file";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "无法保存文件 " + (dir / "ZIZUZUZEV.ini").string() +
                                             "：本程序的另一实例正在改写该文件，等待 5 秒后仍未完成");
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, app::SettingsTextLockWait);
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), Before);
    EXPECT_TRUE(form->SpBtnTChn.down()) << "the button keeps its new state";

    other.send("let go");
    ASSERT_EQ(other.answer(), 'l');
    form->SpBtnTChn.click();
    std::string after = Before;
    after.replace(after.find("SCHN"), 4, "TCHN");
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), after);
    EXPECT_FALSE(lockFileLeft());
}

}  // namespace
