// The machine's process system against the stand-in game: a real process
// whose memory holds the game's address ranges.
#include "platform/ProcessSystem.h"
#include "platform/Launch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HoldSpace.h"
#include "tests/support/StandInGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sched.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::GameAddress;
using platform::OpenResult;
using testsupport::OnlyProcesses;
using testsupport::StandInGame;
namespace standin = testsupport::standin;

namespace {

std::unique_ptr<platform::GameMemory> open(long pid)
{
    OpenResult result = OpenResult::Failed;
    auto memory = platform::systemProcesses().openProcess(pid, result);
    EXPECT_EQ(result, OpenResult::Ok) << "pid " << pid;
    EXPECT_NE(memory, nullptr);
    return memory;
}

std::uint32_t read32(platform::GameMemory &memory, GameAddress address)
{
    std::uint32_t value = 0xDEADBEEF;
    EXPECT_TRUE(memory.read(address, &value, sizeof value)) << std::hex << address;
    return value;
}

// The permissions ("r-xp") of the mapping that holds `address`, "" when none.
std::string permissionsAt(long pid, GameAddress address)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long begin = 0, end = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, permissions) == 3 && begin <= address &&
            address < end)
            return permissions;
    }
    return "";
}

int openFdCount()
{
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    while (const dirent *entry = ::readdir(dir))
        count += entry->d_name[0] != '.';
    ::closedir(dir);
    return count;
}

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

}  // namespace

// --- The stand-in itself ---------------------------------------------------

TEST(StandInGame, MapsTheGameRangesWithCodeReadOnly)
{
    StandInGame game;
    for (const standin::Range &range : standin::kRanges) {
        for (GameAddress address : {range.begin, range.end - 1}) {
            EXPECT_EQ(permissionsAt(game.pid(), address), range.writable ? "rw-p" : "r-xp")
                << range.what << " at 0x" << std::hex << address;
        }
    }
    // Every entity table, from the cities to the end of the army units.
    for (GameAddress address : {0x06FB0E68u, 0x07201B30u, 0x0720DA14u, 0x0728C39Fu, 0x0736B088u, 0x073A69A7u})
        EXPECT_NE(permissionsAt(game.pid(), address), "") << std::hex << address;
}

TEST(StandInGame, HoldsIdentificationAndReadinessValues)
{
    struct Case {
        StandInGame::Options options;
        std::uint32_t version;
        std::uint32_t readiness;
    };
    const Case cases[] = {
        {{}, 0x0079C134, 1},
        {{.versionValue = 0x12345678, .readiness = 0}, 0x12345678, 0},
        {{.versionValue = 0xFFFFFFFF, .readiness = -1}, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        StandInGame game(c.options);
        auto memory = game.openMemory();
        EXPECT_EQ(read32(*memory, standin::kIdentificationAddress), c.version);
        EXPECT_EQ(read32(*memory, standin::kReadinessAddress), c.readiness);
    }
}

TEST(StandInGame, EndsWhenDestroyedAndCleansItsFolder)
{
    long pid = 0;
    std::string folder;
    {
        StandInGame game({.exeName = "MORAVPK2.EXE"});
        pid = game.pid();
        char link[4096] = {};
        ASSERT_GT(::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), link, sizeof link - 1), 0);
        EXPECT_STREQ(link, std::filesystem::canonical(StandInGame::executablePath()).c_str());
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        std::getline(cmdline, folder, '\0');
        folder = folder.substr(0, folder.rfind('/'));
        struct stat info {};
        EXPECT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    }
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    struct stat info {};
    EXPECT_NE(::stat(folder.c_str(), &info), 0) << folder;
}

namespace {

// Whether a process has ended (gone, or a zombie that nobody has reaped yet).
bool ended(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return true;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && text.compare(close + 1, 3, " Z ") == 0;
}

bool endsWithin(long pid, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Runs `start` in a child process (the "test"), which reports the stand-in's
// pid through a pipe and then waits; kills the child, and gives the pid.
template <class Start> long standInOfKilledTest(Start start)
{
    int report[2];
    if (::pipe(report) != 0)
        return 0;
    const pid_t test = ::fork();
    if (test == 0) {
        ::close(report[0]);
        long pid = 0;
        try {
            pid = start();
        } catch (...) {
        }
        [[maybe_unused]] auto n = ::write(report[1], &pid, sizeof pid);
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    long pid = 0;
    if (::read(report[0], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid))
        pid = 0;
    ::close(report[0]);
    ::kill(test, SIGKILL);
    ::waitpid(test, nullptr, 0);
    return pid;
}

}  // namespace

// A stand-in ends with the test that started it when that test is killed:
// one it started itself, and one started apart (as a stand-in Wine starts
// the game: in a session of its own, reparented, stdin that never ends) and
// told the test's pid.
TEST(StandInGame, EndsWhenItsTestIsKilled)
{
    struct Case {
        const char *name;
        long (*start)();
    } cases[] = {
        {"started by the test",
         [] {
             // Left running on purpose: the test process is killed with it.
             auto *game = new StandInGame();
             return game->pid();
         }},
        {"started apart",
         [] {
             const std::string test = "--test=" + std::to_string(::getpid());
             int report[2];
             if (::pipe(report) != 0)
                 return 0L;
             if (::fork() == 0) {
                 ::setsid();
                 if (::fork() == 0) {
                     int never[2];  // stdin whose writing end the stand-in holds itself
                     if (::pipe(never) != 0)
                         ::_exit(1);
                     ::dup2(never[0], STDIN_FILENO);
                     const long self = ::getpid();
                     [[maybe_unused]] auto n = ::write(report[1], &self, sizeof self);
                     const std::string path = StandInGame::executablePath();
                     ::execl(path.c_str(), "MORAVPK.EXE", test.c_str(), static_cast<char *>(nullptr));
                     ::_exit(127);
                 }
                 ::_exit(0);
             }
             ::close(report[1]);
             long pid = 0;
             if (::read(report[0], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid))
                 pid = 0;
             ::close(report[0]);
             // Until it runs the stand-in.
             for (int i = 0; i < 500; ++i) {
                 std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
                 std::string name;
                 if (std::getline(comm, name) && name == "MORAVPK.EXE")
                     break;
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
             return pid;
         }},
    };
    for (const Case &c : cases) {
        const long pid = standInOfKilledTest(c.start);
        ASSERT_GT(pid, 0) << c.name;
        EXPECT_TRUE(endsWithin(pid, std::chrono::seconds(10))) << c.name;
        ::kill(static_cast<pid_t>(pid), SIGKILL);  // never left behind, even when the check failed
    }
}

// --- Process list -----------------------------------------------------------

TEST(ProcessList, ReportsExecutableNamesInPidOrder)
{
    struct Case {
        StandInGame::Options options;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "MORAVPK.EXE"},
        {{.exeName = "MORAVPK2.EXE"}, "MORAVPK2.EXE"},
        {{.exeName = "moravpk.exe"}, "moravpk.exe"},
        {{.exeName = "MORAVPK.EXE.bak"}, "MORAVPK.EXE.bak"},
        {{.exeName = " MORAVPK.EXE "}, " MORAVPK.EXE "},
        {{.argv0 = "C:\\Games\\Morav\\MORAVPK.EXE"}, "MORAVPK.EXE"},
    };
    std::vector<std::unique_ptr<StandInGame>> games;
    for (const Case &c : cases)
        games.push_back(std::make_unique<StandInGame>(c.options));

    const auto entries = platform::systemProcesses().listProcesses();
    EXPECT_TRUE(
        std::is_sorted(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.pid < b.pid; }));
    for (std::size_t i = 0; i < games.size(); ++i) {
        auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto &e) { return e.pid == games[i]->pid(); });
        ASSERT_NE(found, entries.end()) << cases[i].expected;
        EXPECT_EQ(found->exeName, cases[i].expected);
    }
    const long self = ::getpid();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto &e) { return e.pid == self; }));
}

TEST(ProcessList, EndedProcessLeavesTheList)
{
    StandInGame game;
    const long pid = game.pid();
    game.stop();
    const auto entries = platform::systemProcesses().listProcesses();
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [&](const auto &e) { return e.pid == pid; }));
}

TEST(ProcessList, OnlyProcessesShowsJustTheGivenOnes)
{
    StandInGame first;
    StandInGame second;
    OnlyProcesses view{second.pid()};
    const auto entries = view.listProcesses();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].pid, second.pid());
    EXPECT_EQ(entries[0].exeName, "MORAVPK.EXE");
    OpenResult result = OpenResult::Failed;
    EXPECT_NE(view.openProcess(second.pid(), result), nullptr);
    EXPECT_EQ(result, OpenResult::Ok);
}

// Looking for the game by name gives what the whole list gives for that name,
// though it reads command lines only where `comm` could be the name.
TEST(ProcessList, FindProcessesAgreesWithTheWholeList)
{
    struct Case {
        StandInGame::Options options;
        bool found;
    };
    const Case cases[] = {
        {{}, true},
        {{.exeName = "moravpk.exe"}, true},
        {{.exeName = " MORAVPK.EXE "}, true},
        {{.argv0 = "C:\\Games\\Morav\\MORAVPK.EXE"}, true},
        {{.exeName = "MORAVPK2.EXE"}, false},
        {{.exeName = "MORAVPK.EXE.bak"}, false},
    };
    std::vector<std::unique_ptr<StandInGame>> games;
    for (const Case &c : cases)
        games.push_back(std::make_unique<StandInGame>(c.options));
    const auto found = platform::systemProcesses().findProcesses("MORAVPK.EXE");
    const auto all = platform::systemProcesses().listProcesses();
    for (std::size_t i = 0; i < games.size(); ++i) {
        auto has = [&](const std::vector<platform::ProcessEntry> &list) {
            return std::any_of(list.begin(), list.end(), [&](const auto &e) {
                return e.pid == games[i]->pid() && platform::sameExeName(e.exeName, "MORAVPK.EXE");
            });
        };
        EXPECT_EQ(has(found), cases[i].found) << i;
        EXPECT_EQ(has(all), cases[i].found) << i;
    }
}

TEST(ProcessList, CommThatMayBeTheGame)
{
    struct Case {
        const char *comm;
        bool may;
    } cases[] = {
        {"MORAVPK.EXE", true},
        {"moravpk.exe", true},
        {" MORAVPK.EXE ", true},
        {"     MORAVPK.EX", true},  // 15 bytes: the start of a longer name
        {"MORAVPK.EX", false},      // not cut: another name
        {"wine-preloader", true},
        {"wine64-preloade", true},
        {"MORAVPK2.EXE", false},
        {"bash", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::commMayBe(c.comm, "MORAVPK.EXE"), c.may) << "'" << c.comm << "'";
}

// A process that has ended and is not yet reaped (a zombie) keeps its name
// in /proc: it is no process of the list, and never the game.
TEST(ProcessList, AnEndedProcessNotYetReapedIsNone)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_NAME, "MORAVPK.EXE");
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0) << "ended, not reaped";
    auto &system = platform::systemProcesses();
    const auto has = [&](const std::vector<platform::ProcessEntry> &list) {
        return std::any_of(list.begin(), list.end(), [&](const auto &e) { return e.pid == child; });
    };
    EXPECT_FALSE(has(system.findProcesses("MORAVPK.EXE")));
    EXPECT_FALSE(has(system.listProcesses()));
    ::waitpid(child, nullptr, 0);
}

// A started program descends from this process and carries the environment
// entries it was given, in place of this process's entries of the same name.
TEST(ProcessList, LineageAndEnvironmentOfAStartedProgram)
{
    const std::string self = std::to_string(::getpid());
    const std::string mark = "VARN_TEST_MARK=" + self;
    ::setenv("VARN_TEST_MARK", "old", 1);
    ::setenv("VARN_TEST_KEPT", "1", 1);
    // It ends with this test, however the test ends.
    platform::Start start = platform::startProgram(
        "/bin/sh", {"-c", "while kill -0 " + self + " 2>/dev/null; do sleep 0.05; done"}, "", {mark});
    ::unsetenv("VARN_TEST_MARK");
    ::unsetenv("VARN_TEST_KEPT");
    ASSERT_TRUE(start.program);
    const long pid = start.program->pid();
    auto &system = platform::systemProcesses();
    EXPECT_TRUE(system.environmentHolds(pid, mark));
    EXPECT_FALSE(system.environmentHolds(pid, "VARN_TEST_MARK=old"));
    EXPECT_FALSE(system.environmentHolds(pid, mark.substr(0, mark.size() - 1))) << "an entry is compared whole";
    EXPECT_FALSE(system.environmentHolds(::getpid(), mark));
    EXPECT_TRUE(system.environmentHolds(pid, "VARN_TEST_KEPT=1")) << "the rest is this process's";
    EXPECT_TRUE(system.descendsFrom(pid, ::getpid()));
    EXPECT_TRUE(system.descendsFrom(pid, pid));
    EXPECT_FALSE(system.descendsFrom(::getpid(), pid));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(start.program->waitForEnd(60000));
    EXPECT_FALSE(system.environmentHolds(pid, mark)) << "an ended program carries nothing";
}

// A process's start stays the same while it runs; an ended one has none.
TEST(ProcessList, StartOfAProcess)
{
    StandInGame game;
    auto &system = platform::systemProcesses();
    const std::uint64_t start = system.processStart(game.pid());
    EXPECT_NE(start, 0u);
    EXPECT_EQ(system.processStart(game.pid()), start);
    EXPECT_GE(start, system.processStart(::getpid())) << "started after this test";
    game.stop();
    EXPECT_EQ(system.processStart(game.pid()), 0u);
    EXPECT_EQ(system.processStart(0), 0u);
}

// --- Opening -----------------------------------------------------------------

TEST(OpenProcess, ReportsMissingProcesses)
{
    StandInGame game;
    const long ended = game.pid();
    game.stop();
    for (long pid : {0L, -1L, 0x7FFFFFFFL, ended}) {
        OpenResult result = OpenResult::Ok;
        EXPECT_EQ(platform::systemProcesses().openProcess(pid, result), nullptr) << pid;
        EXPECT_EQ(result, OpenResult::NoSuchProcess) << pid;
    }
}

TEST(OpenProcess, ReportsMissingPermission)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open every process";
    // The first process of the machine belongs to another user in any usual setup.
    struct stat info {};
    if (::stat("/proc/1", &info) != 0 || info.st_uid == ::geteuid())
        GTEST_SKIP() << "process 1 is ours";
    OpenResult result = OpenResult::Ok;
    EXPECT_EQ(platform::systemProcesses().openProcess(1, result), nullptr);
    EXPECT_EQ(result, OpenResult::PermissionDenied);
}

TEST(OpenProcess, HandleOwnsOneDescriptorAndClosesIt)
{
    StandInGame game;
    const int before = openFdCount();
    {
        auto memory = open(game.pid());
        EXPECT_EQ(openFdCount(), before + 1);
        auto *proc = dynamic_cast<platform::ProcMemory *>(memory.get());
        ASSERT_NE(proc, nullptr);

        platform::ProcMemory moved(std::move(*proc));
        EXPECT_EQ(proc->fd(), -1);
        memory.reset();  // the moved-from object closes nothing
        EXPECT_EQ(openFdCount(), before + 1);
        EXPECT_EQ(read32(moved, standin::kIdentificationAddress), standin::kSupportedVersion);

        platform::ProcMemory other(-1);
        other = std::move(moved);
        EXPECT_EQ(openFdCount(), before + 1);
        EXPECT_EQ(read32(other, standin::kIdentificationAddress), standin::kSupportedVersion);
    }
    EXPECT_EQ(openFdCount(), before);
}

// --- Reading and writing -------------------------------------------------------

TEST(GameMemoryTransfer, RoundTripsInWritableRanges)
{
    StandInGame game;
    auto memory = open(game.pid());
    struct Case {
        GameAddress address;
        std::size_t size;
    };
    const Case cases[] = {
        {0x0720DA14, 4},           // a general's first field
        {0x0736B088, 244 * 1000},  // the whole army unit table, many pages in one transfer
        {0x06FFFFFE, 5},           // across a page boundary
        {0x009FFFF0, 16},          // the last bytes of the image
        {0x09549830, 12 * 32},     // the second movement cost copy
        {0x09A91C7C, 1},
    };
    std::uint8_t seed = 1;
    for (const Case &c : cases) {
        const auto bytes = pattern(c.size, seed++);
        EXPECT_TRUE(memory->write(c.address, bytes.data(), bytes.size())) << std::hex << c.address;
        std::vector<std::uint8_t> back(c.size);
        EXPECT_TRUE(memory->read(c.address, back.data(), back.size())) << std::hex << c.address;
        EXPECT_EQ(back, bytes) << std::hex << c.address;
    }
    // Zero-length transfers have nothing to fail on.
    EXPECT_TRUE(memory->write(0x0720DA14, nullptr, 0));
    EXPECT_TRUE(memory->read(0x0720DA14, nullptr, 0));
}

TEST(GameMemoryTransfer, WritesIntoReadOnlyCodeLand)
{
    StandInGame game;
    const auto hook = std::vector<std::uint8_t>{0xE9, 0x73, 0x66, 0x2E, 0x00};
    const auto cave = pattern(4096 + 100, 0x90);
    {
        auto memory = open(game.pid());
        EXPECT_TRUE(memory->write(0x005C3710, hook.data(), hook.size()));
        EXPECT_TRUE(memory->write(standin::kCodeEnd - 50 - 4096, cave.data(), cave.size()));
        EXPECT_TRUE(memory->write(standin::kCodeBegin, hook.data(), 1));
    }
    auto fresh = open(game.pid());
    std::vector<std::uint8_t> back(hook.size());
    ASSERT_TRUE(fresh->read(0x005C3710, back.data(), back.size()));
    EXPECT_EQ(back, hook);
    back.resize(cave.size());
    ASSERT_TRUE(fresh->read(standin::kCodeEnd - 50 - 4096, back.data(), back.size()));
    EXPECT_EQ(back, cave);
    std::uint8_t first = 0;
    ASSERT_TRUE(fresh->read(standin::kCodeBegin, &first, 1));
    EXPECT_EQ(first, 0xE9);
    // The game's code stays read-only for the game itself.
    EXPECT_EQ(permissionsAt(game.pid(), 0x005C3710), "r-xp");
}

TEST(GameMemoryTransfer, FailsOutsideMappedMemory)
{
    StandInGame game;
    auto memory = open(game.pid());
    struct Case {
        GameAddress address;
        std::size_t size;
    };
    const Case cases[] = {
        {0x00300000, 4},                    // below the image
        {0x00A00000, 4},                    // just past the image
        {0x009FFFFE, 4},                    // begins mapped, ends past the image
        {0x073FFFF0, 32},                   // past the end of the game data
        {0x10000000, 1},  {0xFFFFFFFC, 8},  // beyond the 32-bit address space
    };
    std::uint8_t bytes[32] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case &c : cases) {
        EXPECT_FALSE(memory->write(c.address, bytes, c.size)) << std::hex << c.address;
        std::uint8_t back[32];
        EXPECT_FALSE(memory->read(c.address, back, c.size)) << std::hex << c.address;
    }
    // The handle is still good afterwards.
    EXPECT_EQ(read32(*memory, standin::kIdentificationAddress), standin::kSupportedVersion);
}

TEST(GameMemoryTransfer, FailsOnceTheGameHasEnded)
{
    StandInGame game;
    auto memory = open(game.pid());
    game.stop();
    const std::uint32_t value = 0x11223344;
    EXPECT_FALSE(memory->write(0x0720DA14, &value, sizeof value));
    EXPECT_FALSE(memory->write(0x005C3710, &value, sizeof value));
    std::uint32_t back = 0;
    EXPECT_FALSE(memory->read(standin::kIdentificationAddress, &back, sizeof back));
}

TEST(GameMemoryTransfer, StaysWithTheProcessItWasOpenedOn)
{
    StandInGame first;
    StandInGame second({.versionValue = 0x01020304});
    auto memory = open(first.pid());
    const std::uint32_t value = 0xCAFEF00D;
    ASSERT_TRUE(memory->write(0x07201B30, &value, sizeof value));
    EXPECT_EQ(read32(*open(second.pid()), 0x07201B30), 0u);
    EXPECT_EQ(read32(*open(first.pid()), 0x07201B30), value);
}

// A handle reaches only the program its process ran when it was opened:
// once the process (the same number) runs another program, nothing reads
// through it, even where the new program has the same bytes mapped. So a
// handle that still reads is that very process (boundToItsProcess).
TEST(GameMemoryTransfer, ReadsNothingOnceItsProcessRunsAnotherProgram)
{
    constexpr std::uint32_t kMark = 0xDEADBEEF;
    const std::string standIn = testsupport::StandInGame::executablePath();
    const std::string testArg = "--test=" + std::to_string(::getpid());
    int go[2], in[2], out[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        const std::uintptr_t page = standin::kIdentificationAddress & ~std::uintptr_t{0xFFF};
        void *mapped = ::mmap(reinterpret_cast<void *>(page), 0x1000, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (mapped != reinterpret_cast<void *>(page))
            ::_exit(1);
        std::memcpy(reinterpret_cast<void *>(std::uintptr_t{standin::kIdentificationAddress}), &kMark, sizeof kMark);
        char c = 0;
        if (::read(go[0], &c, 1) != 1)
            ::_exit(2);
        ::execl(standIn.c_str(), "MORAVPK.EXE", testArg.c_str(), static_cast<char *>(nullptr));
        ::_exit(3);
    }
    ASSERT_GT(child, 0);
    // The child and the stand-in it becomes end with the test, failed or not.
    struct Reap {
        pid_t pid;
        ~Reap()
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reap{child};
    for (int fd : {go[0], in[0], out[1]})
        ::close(fd);

    auto before = open(child);
    ASSERT_NE(before, nullptr);
    std::uint32_t value = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(before->read(standin::kIdentificationAddress, &value, sizeof value) && value == kMark) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(value, kMark) << "the child's page before it runs the stand-in";

    ASSERT_EQ(::write(go[1], "x", 1), 1);
    std::string said;
    char buffer[64];
    for (ssize_t n; said.find('\n') == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ASSERT_EQ(said, "ready\n") << "the stand-in runs in the same process";

    EXPECT_EQ(read32(*open(child), standin::kIdentificationAddress), standin::kSupportedVersion);
    EXPECT_TRUE(before->boundToItsProcess());
    EXPECT_FALSE(before->read(standin::kIdentificationAddress, &value, sizeof value));
    EXPECT_FALSE(before->write(standin::kIdentificationAddress, &kMark, sizeof kMark));
    EXPECT_EQ(read32(*open(child), standin::kIdentificationAddress), standin::kSupportedVersion);
    for (int fd : {go[1], in[1], out[0]})
        ::close(fd);
}

// --- The hold against other instances -------------------------------------------

namespace {

// The hold in a space of the test's own.
class Hold : public ::testing::Test {
protected:
    std::unique_ptr<platform::ProcessHold> hold(long pid)
    {
        return platform::systemProcesses().holdProcess(pid, heldBy);
    }
    testsupport::HoldSpace holds;
    std::string heldBy;  // what the last hold said of another holder
};

// A name bound before any instance (by another user, or a program of this
// user's that is no instance) is never taken over: the hold is refused and
// says what holds it, except for a listening socket of this user's, which is
// taken for an instance. Once that process ends, its names are free.
TEST_F(Hold, ANameBoundBeforehandIsRefusedAndSaysWhatHoldsIt)
{
    StandInGame game;
    const std::vector<std::string> names = platform::LinuxProcessSystem::holdNames(game.pid());
    ASSERT_FALSE(names.empty());
    const std::string otherUser = testsupport::UserWords(testsupport::kOtherUser) + "的进程";
    for (const testsupport::SquatterKind &c : testsupport::kSquatterKinds) {
        SCOPED_TRACE(c.name);
        if (!c.runs())
            continue;
        testsupport::HoldSquatter squatter({names.back()}, c.uid, c.listens);
        ASSERT_TRUE(squatter.ready()) << squatter.why();
        EXPECT_EQ(hold(game.pid()), nullptr);
        if (!c.listens) {
            EXPECT_NE(heldBy.find("不接受连接"), std::string::npos) << heldBy;
            EXPECT_NE(heldBy.find(names.back()), std::string::npos) << heldBy;
        } else if (c.uid == testsupport::kThisUser) {
            EXPECT_EQ(heldBy, "");
        } else {
            EXPECT_NE(heldBy.find(otherUser + std::to_string(squatter.pid())), std::string::npos) << heldBy;
        }
        squatter.end();
        auto taken = hold(game.pid());
        ASSERT_NE(taken, nullptr) << "the names went with the process";
        EXPECT_EQ(taken->weakness(), "");
    }
}

// A holder answers every instance that asks who it is, however many ask
// and however often: none is told that something else holds the game.
TEST_F(Hold, AHolderAnswersEveryAsking)
{
    StandInGame game;
    auto held = hold(game.pid());
    ASSERT_NE(held, nullptr);
    for (int asked = 0; asked < 64; ++asked) {
        ASSERT_EQ(hold(game.pid()), nullptr);
        ASSERT_EQ(heldBy, "") << "asked " << asked << " times before";
    }
}

// An instance whose network namespace is not the game's meets none of the
// holds beside the game: it is told so (the hold keeps nobody out and says
// why), and it does not keep the instance beside the game out.
TEST_F(Hold, AnInstanceInAnotherNetworkNamespaceIsTold)
{
    StandInGame game;
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::unshare(CLONE_NEWNET) != 0)
            ::_exit(77);
        std::string by;
        auto held = platform::systemProcesses().holdProcess(game.pid(), by);
        const std::string said = held ? held->weakness() : "held";
        (void)!::write(report[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no network namespace of our own here";
    EXPECT_NE(said.find("网络命名空间"), std::string::npos) << said;
    auto here = hold(game.pid());
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->weakness(), "");
}

// Games of one executable started in one clock tick are held apart: each
// by one instance, whatever else runs.
TEST_F(Hold, GamesStartedTogetherAreHeldApart)
{
    StandInGame first, second;
    EXPECT_NE(platform::LinuxProcessSystem::holdNames(first.pid()),
              platform::LinuxProcessSystem::holdNames(second.pid()));
    auto a = hold(first.pid()), b = hold(second.pid());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->weakness() + b->weakness(), "");
    EXPECT_EQ(hold(first.pid()), nullptr);
}

// The hold is named by what every PID namespace sees the same: a game that
// an instance sees from inside a nested PID namespace (as a sandboxed
// launcher runs it) is held once.
TEST_F(Hold, OneGameSeenFromANestedPidNamespaceIsHeldOnce)
{
    int report[2], release[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(report[0]);  // the release reaches the inner instance as the end of its pipe
        ::close(release[1]);
        // The namespace ends with its first process, the game with it.
        testsupport::runInOwnPidNamespace(
            [&] {
                try {
                    StandInGame game;
                    std::string by;
                    auto held = platform::systemProcesses().holdProcess(game.pid(), by);
                    const char answer = !held ? 'N' : held->weakness().empty() ? 'H' : 'W';
                    (void)!::write(report[1], &answer, 1);
                    char c;
                    (void)!::read(release[0], &c, 1);
                } catch (...) {
                    ::_exit(78);
                }
            },
            [&](long first) {
                const pid_t pid = static_cast<pid_t>(first);
                (void)!::write(report[1], &pid, sizeof pid);
            });
    }
    ::close(report[1]);
    ::close(release[0]);
    auto finish = [&] {
        ::close(release[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(report[0]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    pid_t first = 0;
    char answer = 0;
    if (::read(report[0], &first, sizeof first) != sizeof first || ::read(report[0], &answer, 1) != 1) {
        const int code = finish();
        if (code == 77)
            GTEST_SKIP() << "no nested PID namespace here";
        FAIL() << "the inner instance ended with " << code;
    }
    EXPECT_EQ(answer, 'H') << "the inner instance holds the game";
    // The game as this namespace sees it: the only child of the inner first process.
    std::ifstream children("/proc/" + std::to_string(first) + "/task/" + std::to_string(first) + "/children");
    long game = 0;
    children >> game;
    ASSERT_GT(game, 0);
    EXPECT_EQ(hold(game), nullptr) << "held from the other namespace under another pid";
    EXPECT_EQ(finish(), 0);
}

}  // namespace
