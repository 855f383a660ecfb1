// Whole-file saves under faults: a symbolic link, a read-only file or folder,
// a write that fails, files at temporary names, killed saves, saves at the
// same moment; new files that never replace another, also where the file
// system can neither rename without replacing nor make a second link, and
// that are never cut short under their name when their save is killed.
#include "platform/Paths.h"
#include "tests/support/Deadline.h"
#include "tests/support/FileFaults.h"
#include "tests/support/FileReadSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <set>
#include <signal.h>
#include <sstream>
#include <thread>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The ways a file system gives a file its name without replacing another,
// as a test turns them off: FAT and some network shares refuse a rename
// that replaces nothing (EINVAL), and the first of them a second link too
// (EPERM). The two calls below stand in for the C library's in this
// program, the saves' own code included; each counts what it refused.
struct {
    std::atomic<bool> renameNoReplace{true};
    std::atomic<bool> link{true};
    std::atomic<int> refused{0};
} nameTaking;

class NameTakingOff {
public:
    enum Links { LinksMade, LinksRefused };
    explicit NameTakingOff(Links links)
    {
        nameTaking.renameNoReplace = false;
        nameTaking.link = links == LinksMade;
        nameTaking.refused = 0;
    }
    ~NameTakingOff()
    {
        nameTaking.renameNoReplace = true;
        nameTaking.link = true;
    }
    NameTakingOff(const NameTakingOff &) = delete;
    NameTakingOff &operator=(const NameTakingOff &) = delete;
};

// A save interrupted at one of its steps, in a child process of its own:
// the calls below (each a step of a save) are counted there, and the one
// numbered `at` raises `signal` before it is made; a write first puts half
// of its bytes in, as a save killed in the middle of a write leaves them.
// With `atNaming`, the step is instead the first rename that replaces
// nothing (the save's temporary file then whole and held).
struct {
    int at = 0;
    bool atNaming = false;
    int signal = SIGKILL;
    int steps = 0;
} interruption;

bool interruptedHere(bool naming = false)
{
    return interruption.atNaming ? naming : interruption.at > 0 && ++interruption.steps == interruption.at;
}

}  // namespace

extern "C" ssize_t write(int fd, const void *bytes, size_t count)
{
    if (interruptedHere()) {
        ::syscall(SYS_write, fd, bytes, count / 2);
        ::raise(interruption.signal);
    }
    return static_cast<ssize_t>(::syscall(SYS_write, fd, bytes, count));
}

extern "C" int fsync(int fd)
{
    if (interruptedHere())
        ::raise(interruption.signal);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int close(int fd)
{
    if (interruptedHere())
        ::raise(interruption.signal);
    return static_cast<int>(::syscall(SYS_close, fd));
}

extern "C" int flock(int fd, int operation) noexcept
{
    if (interruptedHere())
        ::raise(interruption.signal);
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

extern "C" int unlink(const char *name) noexcept
{
    if (interruptedHere())
        ::raise(interruption.signal);
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, name, 0));
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    if (interruptedHere())
        ::raise(interruption.signal);
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int renameat2(int oldFolder, const char *oldName, int newFolder, const char *newName,
                         unsigned int flags) noexcept
{
    if (interruptedHere((flags & RENAME_NOREPLACE) != 0))
        ::raise(interruption.signal);
    if ((flags & RENAME_NOREPLACE) && !nameTaking.renameNoReplace) {
        ++nameTaking.refused;
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, oldFolder, oldName, newFolder, newName, flags));
}

extern "C" int link(const char *from, const char *to) noexcept
{
    if (interruptedHere())
        ::raise(interruption.signal);
    if (!nameTaking.link) {
        ++nameTaking.refused;
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

namespace {

namespace fs = std::filesystem;

// A save run in a child process, interrupted as `interruption` is set there:
// a new file's (writeNewFile), or any other; the child is killed and reaped
// at the end at the latest.
class SaveInChild {
public:
    SaveInChild(const std::function<std::string(int)> &nameOf, const std::string &contents, int at, bool atNaming,
                int signal)
        : SaveInChild([&] { return platform::writeNewFile(nameOf, contents).has_value(); }, at, atNaming, signal)
    {
    }
    SaveInChild(const std::function<bool()> &save, int at, bool atNaming, int signal)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            interruption.at = at;
            interruption.atNaming = atNaming;
            interruption.signal = signal;
            interruption.steps = 0;
            ::_exit(save() ? 0 : 1);
        }
    }
    ~SaveInChild()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::kill(pid_, SIGCONT);
        ::waitpid(pid_, nullptr, 0);
    }
    SaveInChild(const SaveInChild &) = delete;
    SaveInChild &operator=(const SaveInChild &) = delete;

    bool started() const { return pid_ > 0; }
    // Waits until the child stops or ends: its wait status.
    int waitStopped() const
    {
        int status = 0;
        ::waitpid(pid_, &status, WUNTRACED);
        return status;
    }
    void resume() const { ::kill(pid_, SIGCONT); }
    // Waits until the child ends: its wait status.
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

class FileWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("varn-file-write-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::string path(const std::string &name) const { return (dir / name).string(); }
    void put(const std::string &name, const std::string &text) const { std::ofstream(path(name)) << text; }
    std::string get(const std::string &name) const
    {
        std::ifstream in(path(name));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto &entry : fs::directory_iterator(dir))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Names of logs as an apply saves them: a stamp new for each save, and a
    // count after it for a name taken.
    static std::function<std::string(int)> logNames(const fs::path &folder, int stamp)
    {
        return [folder, stamp](int n) {
            return (folder / ("ApplyRules" + std::to_string(stamp) + (n == 1 ? "" : "_" + std::to_string(n)) + ".log"))
                .string();
        };
    }
    // The names in the folder that are a save's temporary file's.
    std::vector<std::string> temporaryNames() const
    {
        std::vector<std::string> out;
        for (const std::string &name : names())
            if (name.find(".tmp~") != std::string::npos)
                out.push_back(name);
        return out;
    }
    // The names that `writers` new files take, written at once through
    // `nameOf`, each checked to hold what its writer wrote.
    std::set<std::string> namesTakenAtOnce(const std::function<std::string(int)> &nameOf, int writers) const
    {
        std::latch start(writers);
        std::vector<std::optional<std::string>> taken(static_cast<std::size_t>(writers));
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                start.arrive_and_wait();
                taken[static_cast<std::size_t>(w)] = platform::writeNewFile(nameOf, "writer " + std::to_string(w));
            });
        for (std::thread &thread : threads)
            thread.join();
        std::set<std::string> took;
        for (int w = 0; w < writers; ++w) {
            const auto &name = taken[static_cast<std::size_t>(w)];
            EXPECT_TRUE(name) << "writer " << w;
            if (!name)
                continue;
            took.insert(*name);
            EXPECT_EQ(get(fs::path(*name).filename().string()), "writer " + std::to_string(w));
        }
        return took;
    }

    fs::path dir;
};

TEST_F(FileWrite, ALinkIsWrittenThroughAndStaysALink)
{
    fs::create_directory(dir / "real");
    put("real/a.varn", "old");
    fs::create_symlink("real/a.varn", dir / "a.varn");
    std::string why;
    ASSERT_TRUE(platform::writeWholeFile(path("a.varn"), "new", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "a.varn"));
    EXPECT_EQ(get("real/a.varn"), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.varn", "real"}));

    // A link to a file not there yet makes the file, beside its target's name.
    fs::create_symlink("real/b.varn", dir / "b.varn");
    ASSERT_TRUE(platform::writeWholeFile(path("b.varn"), "made"));
    EXPECT_TRUE(fs::is_symlink(dir / "b.varn"));
    EXPECT_EQ(get("real/b.varn"), "made");
}

TEST_F(FileWrite, AFileKeepsItsPermissionsAndAReadOnlyOneIsNotReplaced)
{
    put("private.varn", "old");
    fs::permissions(dir / "private.varn", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(platform::writeWholeFile(path("private.varn"), "new"));
    EXPECT_EQ(fs::status(dir / "private.varn").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    put("locked.varn", "old");
    fs::permissions(dir / "locked.varn", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string why;
    EXPECT_FALSE(platform::writeWholeFile(path("locked.varn"), "new", &why));
    EXPECT_EQ(why, "文件是只读的");
    EXPECT_EQ(get("locked.varn"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"locked.varn", "private.varn"}));
}

// Each fault fails the save with its reason, keeps the old file and leaves no
// temporary file behind.
TEST_F(FileWrite, AFailedSaveSaysWhyAndLeavesNothingBehind)
{
    put("a.varn", "old");
    std::string why;
    {
        testsupport::FileSizeLimit full(8);  // as a full disk: the write fails part way
        EXPECT_FALSE(platform::writeWholeFile(path("a.varn"), std::string(64, 'x'), &why));
    }
    EXPECT_EQ(why, "文件过大");
    EXPECT_EQ(get("a.varn"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.varn"}));

    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    {
        testsupport::FilePermissionsHold permissions;
        why.clear();
        EXPECT_FALSE(platform::writeWholeFile(path("a.varn"), "new", &why));
    }
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(why, "没有写入权限");
    EXPECT_EQ(get("a.varn"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.varn"}));
}

// A file at a name like a temporary file's that no save makes is left as it
// is, and no link there is followed.
TEST_F(FileWrite, FilesAtTemporaryNamesAreLeftAlone)
{
    put("a.varn", "old");
    put("a.varn.tmp~", "another save's");
    put("other", "untouched");
    fs::create_symlink(dir / "other", dir / "a.varn.tmp~link");
    ASSERT_TRUE(platform::writeWholeFile(path("a.varn"), "new"));
    EXPECT_EQ(get("a.varn"), "new");
    EXPECT_EQ(get("a.varn.tmp~"), "another save's");
    EXPECT_EQ(get("other"), "untouched");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.varn", "a.varn.tmp~", "a.varn.tmp~link", "other"}));
}

// A killed save leaves its temporary file, which no save holds: the next
// save of the file removes it, and so does a new file's save at its first
// name. The temporary file of a save in progress (held here by another open
// of it, as another instance holds its own) stays until its save is gone;
// so does whatever is not a temporary file of this file's: another file's,
// names that only look like one, a link or a folder at such a name.
TEST_F(FileWrite, ASaveRemovesTheTemporaryFilesOfKilledSaves)
{
    put("a.varn", "old");
    put("a.varn.tmp~0123abcd-7", "killed");
    put("a.varn.tmp~89ef0123-0", "killed too");
    put("a.varn.tmp~456789ab-3", "in progress");
    const int inProgress = ::open(path("a.varn.tmp~456789ab-3").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(inProgress, 0);
    ASSERT_EQ(::flock(inProgress, LOCK_EX), 0);
    const std::vector<std::string> kept = {
        "a.varn.tmp~0123ABCD-7", "a.varn.tmp~0123abcd-", "a.varn.tmp~0123abc-7", "a.varn.tmp~0123abcd-7x",
        "b.varn.tmp~0123abcd-7", "xa.varn.tmp~0123abcd-7",
    };
    for (const std::string &name : kept)
        put(name, "kept");
    put("other", "untouched");
    fs::create_symlink(dir / "other", dir / "a.varn.tmp~01234567-1");
    fs::create_directory(dir / "a.varn.tmp~01234567-2");

    ASSERT_TRUE(platform::writeWholeFile(path("a.varn"), "new"));
    EXPECT_EQ(get("a.varn"), "new");
    std::vector<std::string> left = kept;
    left.insert(left.end(), {"a.varn", "a.varn.tmp~01234567-1", "a.varn.tmp~01234567-2", "a.varn.tmp~456789ab-3",
                             "other"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names(), left);
    EXPECT_EQ(get("a.varn.tmp~456789ab-3"), "in progress");
    EXPECT_EQ(get("other"), "untouched");

    ::close(inProgress);
    ASSERT_TRUE(platform::writeWholeFile(path("a.varn"), "newer"));
    EXPECT_FALSE(fs::exists(dir / "a.varn.tmp~456789ab-3")) << "its save is gone";
    EXPECT_EQ(get("a.varn"), "newer");

    put("x.log.tmp~0123abcd-7", "killed");
    auto nameOf = [this](int n) { return path(n == 1 ? "x.log" : "x_" + std::to_string(n) + ".log"); };
    EXPECT_EQ(platform::writeNewFile(nameOf, "log"), path("x.log"));
    EXPECT_FALSE(testsupport::temporaryFileLeft(path("x.log")));
}

// A file whose name is near the system's limit of 255 bytes saves as any
// other: the name of its temporary file holds the name's first bytes, never
// half a character, and stays within the limit. Killed at any step, a save
// leaves the file old or new, whole, and at most its temporary file, which
// the next save of the file removes and a save of another file whose name
// begins with the same bytes leaves alone.
TEST_F(FileWrite, ANameNearTheLimitSavesAndItsKilledSavesAreRemoved)
{
    std::string chinese;  // 85 characters of three bytes
    for (int i = 0; i < 85; ++i)
        chinese += "名";
    const struct {
        const char *what;
        std::string name, twin;
        std::size_t character;  // the bytes of each character of the name
    } cases[] = {
        {"241 bytes", std::string(237, 'a') + ".vcp", std::string(237, 'a') + ".xml", 1},
        {"255 bytes", std::string(251, 'b') + ".vcp", std::string(251, 'b') + ".xml", 1},
        {"255 bytes of Chinese", chinese, chinese.substr(0, 252) + "甲", 3},
    };
    const std::string contents(100000, 'x');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.twin.size(), c.name.size());
        std::string why;
        ASSERT_TRUE(platform::writeWholeFile(path(c.name), "old", &why)) << why;
        EXPECT_EQ(get(c.name), "old");
        EXPECT_EQ(names(), std::vector<std::string>{c.name});
        int killed = 0;
        for (int at = 1; at < 100; ++at) {
            SCOPED_TRACE("killed at step " + std::to_string(at));
            SaveInChild save([&] { return platform::writeWholeFile(path(c.name), contents); }, at, false, SIGKILL);
            ASSERT_TRUE(save.started());
            const int status = save.wait();
            const std::string now = get(c.name);
            EXPECT_TRUE(now == "old" || now == contents) << now.size() << " bytes";
            const std::vector<std::string> left = temporaryNames();
            ASSERT_LE(left.size(), 1u);
            for (const std::string &temp : left) {
                EXPECT_LE(temp.size(), 255u) << temp;
                const std::size_t stem = temp.find_first_not_of(c.name.substr(0, c.character));
                EXPECT_EQ(stem % c.character, 0u) << "half a character: " << temp;
                ASSERT_TRUE(platform::writeWholeFile(path(c.twin), "twin", &why)) << why;
                EXPECT_EQ(temporaryNames(), left) << "a save of " << c.twin;
                fs::remove(dir / c.twin);
            }
            ASSERT_TRUE(platform::writeWholeFile(path(c.name), "old", &why)) << why;
            EXPECT_EQ(names(), std::vector<std::string>{c.name});
            if (!WIFSIGNALED(status)) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                break;
            }
            ++killed;
        }
        EXPECT_GE(killed, 3) << "a save has more steps than that";
        fs::remove(dir / c.name);
    }
}

// Saves of one file from several writers at once each go through a temporary
// file of their own: each succeeds, the file is one of them whole, and
// nothing is left beside it.
TEST_F(FileWrite, SavesAtOnceNeverTouchEachOthersTemporaryFile)
{
    constexpr int Writers = 4, Saves = 25;
    std::latch start(Writers);
    std::vector<std::thread> writers;
    std::vector<int> failed(Writers, 0);
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&, w] {
            const std::string text(4096, static_cast<char>('a' + w));
            start.arrive_and_wait();
            for (int n = 0; n < Saves; ++n)
                failed[static_cast<std::size_t>(w)] += !platform::writeWholeFile(path("a.varn"), text);
        });
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(failed, std::vector<int>(Writers, 0));
    const std::string text = get("a.varn");
    ASSERT_EQ(text.size(), 4096u);
    EXPECT_EQ(text, std::string(4096, text[0]));
    EXPECT_EQ(names(), std::vector<std::string>{"a.varn"});
}

// A new file takes the first name nothing has at the moment it takes it: a
// file, a link (also one to nothing) or a folder keeps its name, and writers
// racing for the same names each get one of their own.
TEST_F(FileWrite, ANewFileTakesOnlyAFreeName)
{
    auto nameOf = [this](const std::string &stem) {
        return [this, stem](int n) { return path(stem + (n == 1 ? "" : "_" + std::to_string(n)) + ".log"); };
    };
    put("x.log", "first");
    fs::create_symlink(dir / "nowhere", dir / "x_2.log");
    fs::create_directory(dir / "x_3.log");
    std::string why;
    EXPECT_EQ(platform::writeNewFile(nameOf("x"), "fourth", &why), path("x_4.log")) << why;
    EXPECT_EQ(get("x.log"), "first");
    EXPECT_TRUE(fs::is_symlink(dir / "x_2.log"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(get("x_4.log"), "fourth");
    EXPECT_EQ(names(), (std::vector<std::string>{"x.log", "x_2.log", "x_3.log", "x_4.log"}));

    constexpr int Writers = 8;
    const std::set<std::string> took = namesTakenAtOnce(nameOf("y"), Writers);
    std::set<std::string> expected;
    for (int n = 1; n <= Writers; ++n)
        expected.insert(nameOf("y")(n));
    EXPECT_EQ(took, expected);
    EXPECT_EQ(names().size(), 4u + Writers);  // no temporary file left

    // A folder that cannot be written: nothing, with the reason.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    {
        testsupport::FilePermissionsHold permissions;
        EXPECT_EQ(platform::writeNewFile(nameOf("z"), "never", &why), std::nullopt);
    }
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(why, "没有写入权限");
    EXPECT_EQ(names().size(), 4u + Writers);
}

// On a file system that cannot rename without replacing (the name then taken
// by a second link) nor, further, make a second link (FAT, some network
// shares: the name then made only where nothing is), a new file still takes
// only a free name, also when writers race for the names, and leaves
// nothing behind.
TEST_F(FileWrite, ANewFileTakesOnlyAFreeNameWithoutRenameOrLink)
{
    const struct {
        const char *stem;
        NameTakingOff::Links links;
    } cases[] = {{"linked", NameTakingOff::LinksMade}, {"made", NameTakingOff::LinksRefused}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string stem = c.stem;
        auto nameOf = [this, stem](int n) { return path(stem + (n == 1 ? "" : "_" + std::to_string(n)) + ".log"); };
        put(stem + ".log", "first");
        fs::create_symlink(dir / "nowhere", dir / (stem + "_2.log"));
        fs::create_directory(dir / (stem + "_3.log"));
        NameTakingOff off(c.links);
        std::string why;
        EXPECT_EQ(platform::writeNewFile(nameOf, "fourth", &why), nameOf(4)) << why;
        EXPECT_GT(nameTaking.refused, 0) << "the file system's refusals were met";
        EXPECT_EQ(get(stem + ".log"), "first");
        EXPECT_TRUE(fs::is_symlink(dir / (stem + "_2.log")));
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
        EXPECT_TRUE(fs::is_directory(dir / (stem + "_3.log")));
        EXPECT_EQ(get(stem + "_4.log"), "fourth");

        constexpr int Writers = 8;
        const std::set<std::string> took = namesTakenAtOnce(nameOf, Writers);
        std::set<std::string> expected;
        for (int n = 5; n < 5 + Writers; ++n)
            expected.insert(nameOf(n));
        EXPECT_EQ(took, expected);
        EXPECT_FALSE(testsupport::temporaryFileLeft(path(stem + ".log")));
    }
    EXPECT_EQ(names().size(), 2u * (4 + 8));
}

// A log's name is new each time, so no later save of that name looks for
// the temporary file of a killed save of it: the next save of a new file in
// the folder removes the temporary files of killed saves of any file there.
// The temporary file of a save still running in another instance (a process
// stopped with its file written and held, as it is about to take its name)
// stays, and that save then ends as it would have; a folder at such a name
// stays too.
TEST_F(FileWrite, ALogSaveRemovesWhatKilledSavesLeftInItsFolderButNotARunningSavesFile)
{
    const std::string log = "log line\r\n";
    put("ApplyRules1.log.tmp~0123abcd-7", "killed");
    put("ApplyRules1_2.log.tmp~0123abcd-8", "killed");
    put("settings.varn.tmp~89ef0123-0", "killed too");
    fs::create_directory(dir / "ApplyRules2.log.tmp~01234567-1");
    SaveInChild running(logNames(dir, 3), log, 0, true, SIGSTOP);
    ASSERT_TRUE(running.started());
    ASSERT_TRUE(WIFSTOPPED(running.waitStopped()));
    std::vector<std::string> runningsFile;
    for (const std::string &name : names())
        if (name.rfind("ApplyRules3.log.tmp~", 0) == 0)
            runningsFile.push_back(name);
    ASSERT_EQ(runningsFile.size(), 1u);

    std::string why;
    EXPECT_EQ(platform::writeNewFile(logNames(dir, 4), log, &why), logNames(dir, 4)(1)) << why;
    EXPECT_EQ(names(), (std::vector<std::string>{"ApplyRules2.log.tmp~01234567-1", runningsFile[0], "ApplyRules4.log"}));
    EXPECT_EQ(get(runningsFile[0]), log);

    running.resume();
    const int status = running.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(names(),
              (std::vector<std::string>{"ApplyRules2.log.tmp~01234567-1", "ApplyRules3.log", "ApplyRules4.log"}));
    EXPECT_EQ(get("ApplyRules3.log"), log);
}

// A log save killed at any of its steps (a write half done among them)
// leaves no log cut short under a log's name: only whole logs and, at most,
// its temporary file, which the next log save (under a new name) removes.
// So it is where renames that replace nothing are refused, and where second
// links are refused too, the name then taken by a rename once it is seen free.
TEST_F(FileWrite, AKilledLogSaveLeavesNoCutLogAndTheNextSaveRemovesItsTemporaryFile)
{
    std::string log;
    for (int line = 0; line < 2000; ++line)
        log += "line " + std::to_string(line) + "\r\n";
    const struct {
        const char *name;
        std::optional<NameTakingOff::Links> off;
    } cases[] = {
        {"renamed without replacing", std::nullopt},
        {"linked", NameTakingOff::LinksMade},
        {"renamed once free", NameTakingOff::LinksRefused},
    };
    int stamp = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<NameTakingOff> off;
        if (c.off)
            off.emplace(*c.off);
        int killed = 0;
        for (int at = 1; at < 100; ++at) {
            SCOPED_TRACE("killed at step " + std::to_string(at));
            SaveInChild save(logNames(dir, ++stamp), log, at, false, SIGKILL);
            ASSERT_TRUE(save.started());
            const int status = save.wait();
            for (const std::string &name : names()) {
                if (name.find(".tmp~") == std::string::npos) {
                    EXPECT_EQ(get(name), log) << name << " is cut short";
                }
            }
            EXPECT_LE(temporaryNames().size(), 1u);
            const auto next = logNames(dir, ++stamp);
            std::string why;
            EXPECT_EQ(platform::writeNewFile(next, log, &why), next(1)) << why;
            EXPECT_EQ(temporaryNames(), std::vector<std::string>{});
            if (!WIFSIGNALED(status)) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                break;
            }
            ++killed;
        }
        EXPECT_GE(killed, 5) << "a save has more steps than that";
        if (c.off) {
            EXPECT_GT(nameTaking.refused, 0) << "the file system's refusals were met";
        }
    }
}

// An update lock lies beside the file a save replaces (a link's target), as
// its name + ".lock" (a long name's as its temporary files' stem), while it
// is held, and goes with its holder: nothing is left once it is let go.
// Another process's lock keeps a take waiting for the whole wait, which then
// gives up, saying why; a holder killed leaves its lock file, which the next
// take takes over at once. A lock file that cannot be made, or something
// else at its name, is refused with why and left alone.
TEST_F(FileWrite, AnUpdateLockLiesBesideItsFileAndGoesWithItsHolder)
{
    using std::chrono::milliseconds;
    fs::create_directory(dir / "real");
    fs::create_symlink("real/linked.ini", dir / "linked.ini");
    const std::string longName = std::string(250, 'n') + ".ini";
    const struct {
        std::string file, lock;
    } cases[] = {
        {"a.ini", "a.ini.lock"},
        {"linked.ini", "real/linked.ini.lock"},
        {longName, ""},  // its first bytes, a hash and ".lock", within 255 bytes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.substr(0, 20));
        std::string why;
        auto lock = platform::UpdateLock::take(path(c.file), milliseconds(0), &why);
        ASSERT_NE(lock, nullptr) << why;
        const fs::path name = lock->name();
        if (c.lock.empty()) {
            EXPECT_EQ(name.parent_path(), dir);
            EXPECT_LE(name.filename().string().size(), 255u);
            EXPECT_EQ(name.filename().string().rfind(longName.substr(0, 200), 0), 0u) << name;
            EXPECT_EQ(name.extension(), ".lock");
        } else {
            EXPECT_EQ(name, dir / c.lock);
        }
        EXPECT_TRUE(fs::is_regular_file(name));
        lock.reset();
        EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"linked.ini", "real"}));

    // Held by another process, then killed there.
    testsupport::Deadline deadline(30, "a take of an update lock held by another process");
    int held[2];
    ASSERT_EQ(::pipe2(held, O_CLOEXEC), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const auto lock = platform::UpdateLock::take(path("a.ini"), milliseconds(0));
        (void)!::write(held[1], lock ? "h" : "0", 1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(holder, 0);
    ::close(held[1]);
    char answer = 0;
    ASSERT_EQ(::read(held[0], &answer, 1), 1);
    ::close(held[0]);
    ASSERT_EQ(answer, 'h');
    std::string why;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::UpdateLock::take(path("a.ini"), milliseconds(300), &why), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(300));
    EXPECT_EQ(why, "本程序的另一实例正在改写该文件，等待 300 毫秒后仍未完成");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "a.ini.lock")) << "left by the killed holder";
    auto lock = platform::UpdateLock::take(path("a.ini"), milliseconds(0), &why);
    EXPECT_NE(lock, nullptr) << why;
    lock.reset();
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "a.ini.lock")));

    // A folder where the lock file cannot be made, and other things at its name.
    fs::create_directory(dir / "read-only");
    fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    {
        testsupport::FilePermissionsHold permissions;
        EXPECT_EQ(platform::UpdateLock::take(path("read-only/a.ini"), milliseconds(0), &why), nullptr);
        EXPECT_EQ(why, "没有写入权限");
    }
    fs::permissions(dir / "read-only", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(dir / "read-only"));
    fs::create_directory(dir / "folder.ini.lock");
    ASSERT_EQ(::mkfifo(path("fifo.ini.lock").c_str(), 0600), 0);
    fs::create_symlink("a.ini.lock", dir / "link.ini.lock");
    for (const char *file : {"folder.ini", "fifo.ini", "link.ini"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(platform::UpdateLock::take(path(file), milliseconds(0), &why), nullptr);
        EXPECT_EQ(why, "锁文件 " + path(file) + ".lock 不是普通文件");
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / "folder.ini.lock")));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "fifo.ini.lock")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.ini.lock")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "a.ini.lock")));
}

// A read never waits: a FIFO (whose open waits for a writer), a folder and a
// device are refused at once with a reason, also behind a symbolic link; a
// regular file is read whole, or up to a limit that says whether it goes on,
// or at offsets.
class FileRead : public FileWrite {};

TEST_F(FileRead, OnlyRegularFilesAreReadAndNothingWaits)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    const struct {
        std::string path;
        const char *why;
    } refused[] = {
        {path("fifo"), "不是普通文件"},
        {path("link-to-fifo"), "不是普通文件"},
        {path("folder"), "是文件夹"},
        {"/dev/null", "不是普通文件"},
        {path("absent"), "找不到文件"},
    };
    testsupport::Deadline deadline(10, "reading a FIFO, a folder or a device");
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path);
        std::string contents = "kept", why;
        bool more = true;
        EXPECT_FALSE(platform::readWholeFile(c.path, contents, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(contents, "kept");
        EXPECT_FALSE(platform::readFileStart(c.path, 4, contents, more));
        why.clear();
        EXPECT_EQ(platform::RegularFile::open(c.path, &why), nullptr);
        EXPECT_EQ(why, c.why);
    }

    put("file", "0123456789");
    std::string contents;
    bool more = false;
    ASSERT_TRUE(platform::readWholeFile(path("file"), contents));
    EXPECT_EQ(contents, "0123456789");
    for (std::size_t limit : {4u, 9u, 10u, 11u}) {
        ASSERT_TRUE(platform::readFileStart(path("file"), limit, contents, more)) << limit;
        EXPECT_EQ(contents, std::string("0123456789").substr(0, limit)) << limit;
        EXPECT_EQ(more, limit < 10) << limit;
    }

    // At offsets: exactly the bytes asked for, or a failure when the file ends before them.
    const auto file = platform::RegularFile::open(path("file"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 10u);
    char bytes[4] = {};
    ASSERT_TRUE(file->readAt(6, bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "6789");
    std::string why;
    EXPECT_FALSE(file->readAt(7, bytes, 4, &why));
    EXPECT_FALSE(why.empty());
}

// Every way of reading a file whole from its start, each giving what it read.
const struct {
    const char *name;
    std::function<bool(const std::string &, std::string &, std::string &)> read;
} wholeReads[] = {
    {"readWholeFile", [](const std::string &path, std::string &contents,
                         std::string &why) { return platform::readWholeFile(path, contents, &why); }},
    {"readFileStart", [](const std::string &path, std::string &contents,
                         std::string &why) {
         bool more = true;
         return platform::readFileStart(path, 64, contents, more, &why) && !more;
     }},
    {"RegularFile::readStart", [](const std::string &path, std::string &contents, std::string &why) {
         bool more = true;
         const auto file = platform::RegularFile::open(path, &why);
         return file && file->readStart(64, contents, more, &why) && !more;
     }},
};

const std::string Old = "1111222233334444", New = "5555666677778888";

TEST_F(FileRead, AFileRewrittenInPlaceDuringItsReadIsReadAgainWhole)
{
    for (const auto &reader : wholeReads) {
        SCOPED_TRACE(reader.name);
        put("file", Old);
        testsupport::FileReadSeam seam;
        bool rewritten = false;
        seam.afterPiece = [&](const std::string &file, std::uint64_t read) {
            EXPECT_EQ(file, path("file"));
            if (!rewritten && read == 4) {
                seam.rewrite(file, New);
                rewritten = true;
            }
        };
        // Into the buffer the caller made, both times.
        std::string contents, why;
        contents.reserve(4096);
        const char *const buffer = contents.data();
        ASSERT_TRUE(reader.read(path("file"), contents, why)) << why;
        EXPECT_TRUE(rewritten);
        EXPECT_EQ(contents, New);
        EXPECT_EQ(contents.data(), buffer);
        // A file that changed is taken once it stood still for the settle time.
        EXPECT_GE(seam.slept, platform::FileReadTiming{}.settle);
    }
}

TEST_F(FileRead, AWriterPausingBetweenItsPiecesIsWaitedOut)
{
    // The file stands half rewritten (no change during any read): taken at
    // once, it would be a mix of both versions.
    for (const auto &reader : wholeReads) {
        SCOPED_TRACE(reader.name);
        put("file", Old);
        testsupport::FileReadSeam seam;
        seam.rewrite(path("file"), New.substr(0, 8));
        int sleeps = 0;
        seam.afterSleep = [&](std::chrono::nanoseconds) {
            if (++sleeps == 1)
                seam.rewrite(path("file"), New);  // its second piece, as the reader wakes
        };
        std::string contents, why;
        ASSERT_TRUE(reader.read(path("file"), contents, why)) << why;
        EXPECT_EQ(contents, New);
        EXPECT_EQ(sleeps, 2);
    }
}

TEST_F(FileRead, AFileThatKeepsChangingIsRefusedAfterTheWaitSayingWhy)
{
    for (const auto &reader : wholeReads) {
        SCOPED_TRACE(reader.name);
        put("file", Old);
        testsupport::FileReadSeam seam;
        int reads = 0;
        seam.afterPiece = [&](const std::string &file, std::uint64_t read) {
            if (read == 4)
                seam.rewrite(file, ++reads % 2 ? New : Old);
        };
        std::string contents = "kept", why;
        EXPECT_FALSE(reader.read(path("file"), contents, why));
        EXPECT_EQ(why, "在读取期间一直在改动（等了 5 秒）");
        EXPECT_EQ(contents, "kept");
        EXPECT_LE(seam.slept, platform::FileReadTiming{}.patience);
        EXPECT_GT(reads, 10);
    }
    // The patience in the words as it is.
    platform::FileReadTiming quick;
    quick.patience = std::chrono::milliseconds(1250);
    put("file", Old);
    testsupport::FileReadSeam seam(4, quick);
    seam.afterPiece = [&](const std::string &file, std::uint64_t read) {
        if (read == 4)
            seam.rewrite(file, New);
    };
    std::string contents, why;
    EXPECT_FALSE(platform::readWholeFile(path("file"), contents, &why));
    EXPECT_EQ(why, "在读取期间一直在改动（等了 1250 毫秒）");
}

// Waits until the clock that stamps files has moved on: a write after it is
// stamped later than one before it, as another program's later write is.
void NextTimeStamp()
{
    const auto coarse = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    };
    const std::int64_t start = coarse();
    while (coarse() == start)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A file in a state that the reads know as one version whole is read without
// a wait: a state that a read found quiet, whatever the clock says of its
// change time, and one that the program put in place itself. A file changed
// since is waited for again. The waits are those the reads made.
TEST_F(FileRead, AFileUnchangedSinceItWasKnownWholeIsNotWaitedForAgain)
{
    using std::chrono::nanoseconds;
    using testsupport::FileReadSeam;
    const nanoseconds settle = platform::FileReadTiming{}.settle;
    const auto writtenInPlace = [this](FileReadSeam &) { put("file", Old); };
    const auto saved = [this](FileReadSeam &) { ASSERT_TRUE(platform::writeWholeFile(path("file"), Old)); };
    const auto aheadOfTheClock = [](FileReadSeam &seam) { seam.clockBehind = std::chrono::hours(24); };
    // What comes between two reads, and what the file then holds.
    const auto rewritten = [this](FileReadSeam &seam) {
        NextTimeStamp();
        seam.rewrite(path("file"), New);
        return New;
    };
    const auto unchanged = [](FileReadSeam &) { return Old; };
    const auto both = [](auto first, auto second) {
        return [=](FileReadSeam &seam) {
            first(seam);
            second(seam);
        };
    };
    // -1: a wait of some length; otherwise the waits exactly.
    const nanoseconds some{-1};
    const struct {
        const char *what;
        std::function<void(FileReadSeam &)> make;
        std::function<std::string(FileReadSeam &)> between;
        nanoseconds first, second;
    } cases[] = {
        {"written in place", writtenInPlace, unchanged, some, nanoseconds(0)},
        {"written in place, then rewritten", writtenInPlace, rewritten, some, some},
        {"saved by the program", saved, unchanged, nanoseconds(0), nanoseconds(0)},
        {"saved by the program, then rewritten", saved, rewritten, nanoseconds(0), some},
        {"written in place ahead of the clock", both(writtenInPlace, aheadOfTheClock), unchanged, settle,
         nanoseconds(0)},
        {"written in place ahead of the clock, then rewritten", both(writtenInPlace, aheadOfTheClock), rewritten,
         settle, settle},
        {"saved by the program ahead of the clock", both(saved, aheadOfTheClock), unchanged, nanoseconds(0),
         nanoseconds(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path("file"));
        FileReadSeam seam;
        c.make(seam);
        const auto read = [&](const std::string &expected, nanoseconds waits) {
            const nanoseconds before = seam.slept;
            // Told beforehand whether the read begins at once.
            EXPECT_EQ(platform::fileQuietNow(path("file")), waits == nanoseconds(0));
            std::string contents, why;
            EXPECT_TRUE(platform::readWholeFile(path("file"), contents, &why)) << why;
            EXPECT_EQ(contents, expected);
            if (waits == some)
                EXPECT_GT(seam.slept - before, nanoseconds(0));
            else
                EXPECT_EQ(seam.slept - before, waits);
        };
        read(Old, c.first);
        const std::string now = c.between(seam);
        read(now, c.second);
        // Met once more, unchanged.
        read(now, nanoseconds(0));
    }
}

TEST_F(FileRead, AFileJustSavedIsReadWithTheProgramsOwnTiming)
{
    // The real clock and sleep: a file another program wrote a moment ago
    // is waited for and read; one the program saved is read at once.
    const platform::FileReadTiming before = platform::fileReadTiming();
    platform::fileReadTiming() = platform::FileReadTiming{};
    put("written", Old);
    std::string contents, why;
    EXPECT_TRUE(platform::readWholeFile(path("written"), contents, &why)) << why;
    EXPECT_EQ(contents, Old);
    // Against the real clock, they changed within the last hour: with no
    // patience, the one written by another program in place is refused
    // rather than read, and the one the program put in place is read.
    platform::fileReadTiming().settle = std::chrono::hours(1);
    platform::fileReadTiming().patience = std::chrono::nanoseconds(0);
    put("written", New);
    EXPECT_FALSE(platform::readWholeFile(path("written"), contents, &why));
    EXPECT_EQ(why, "在读取期间一直在改动（等了 0 秒）");
    ASSERT_TRUE(platform::writeWholeFile(path("saved"), New));
    EXPECT_TRUE(platform::readWholeFile(path("saved"), contents, &why)) << why;
    EXPECT_EQ(contents, New);
    platform::fileReadTiming() = before;
}

}  // namespace
