#include "tests/support/WineGame.h"

#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace testsupport {

namespace {

constexpr auto kPrefixLimit = std::chrono::seconds(180);
constexpr auto kReadyLimit = std::chrono::seconds(60);
constexpr auto kEndLimit = std::chrono::seconds(60);  // for the prefix's processes to be gone

std::runtime_error wineError(const std::string &what) { return std::runtime_error("Wine: " + what); }

// Reaps the child; kills it first when it has not ended by `deadline`.
// Gives its exit status, -1 when it was killed or ended by a signal.
int waitFor(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (got < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            killAndReap(pid);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Starts argv[0] (a path) with the given standard streams (-1: the null
// device; the output also takes the errors).
pid_t spawn(const std::vector<std::string> &argv, int in, int out, const std::string &workingDir = {})
{
    const int output = out >= 0 ? out : kNullStream;
    long pid = 0;
    const int error = spawnChild(argv[0], argv, in >= 0 ? in : kNullStream, output, output, pid, workingDir);
    if (error != 0)
        throw wineError("cannot start " + argv[0] + ": " + std::strerror(error));
    return static_cast<pid_t>(pid);
}

std::string tempRoot()
{
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The first of the candidates that can be run: a name on the PATH, or a path.
std::string findProgram(std::initializer_list<const char *> candidates)
{
    for (std::string candidate : candidates) {
        if (candidate.find('/') != std::string::npos) {
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
            continue;
        }
        const char *path = std::getenv("PATH");
        std::stringstream folders(path ? path : "");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::string full = (folder.empty() ? "." : folder) + "/" + candidate;
            if (::access(full.c_str(), X_OK) == 0)
                return full;
        }
    }
    return {};
}

std::string lastLines(const std::string &text)
{
    std::string tail = text.size() > 600 ? "…" + text.substr(text.size() - 600) : text;
    while (!tail.empty() && tail.back() == '\n')
        tail.pop_back();
    return tail;
}

std::unique_ptr<WinePrefix> &thePrefix()
{
    static std::unique_ptr<WinePrefix> prefix;
    return prefix;
}

// Removes the test program's prefix after its last test.
class PrefixEnvironment : public ::testing::Environment {
public:
    void TearDown() override { thePrefix().reset(); }
};
[[maybe_unused]] const auto *registered = ::testing::AddGlobalTestEnvironment(new PrefixEnvironment);

}  // namespace

CommandResult runCommand(const std::vector<std::string> &argv, std::chrono::seconds limit)
{
    // The output goes to a file: Wine's server and services, started by the
    // command, keep its standard streams open long after it ended.
    std::string file = tempRoot() + "/varn-command-XXXXXX";
    const int out = ::mkstemp(file.data());
    if (out < 0)
        throw wineError(errnoText("mkstemp"));
    ::unlink(file.c_str());
    CommandResult result;
    try {
        const pid_t pid = spawn(argv, -1, out);
        result.status = waitFor(pid, std::chrono::steady_clock::now() + limit);
    } catch (...) {
        ::close(out);
        throw;
    }
    char buffer[4096];
    ssize_t n;
    ::lseek(out, 0, SEEK_SET);
    while ((n = ::read(out, buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(out);
    return result;
}

// ---------------------------------------------------------------------------

std::string WinePrefix::wine64()
{
    // Debian's wine64 package installs the loader outside the PATH.
    return findProgram({"wine64", "/usr/lib/wine/wine64"});
}

std::string WinePrefix::wineserver() { return findProgram({"wineserver", "/usr/lib/wine/wineserver"}); }

std::string WinePrefix::unavailable()
{
    static const std::string why = [] {
        if (WineGame::executablePath().empty())
            return std::string("this build has no Windows stand-in game: no mingw-w64 C++ compiler "
                               "(x86_64-w64-mingw32-g++) when it was configured");
        const std::string wine = wine64();
        if (wine.empty())
            return std::string("wine64 is not installed (Debian's packages wine and wine64)");
        if (wineserver().empty())
            return std::string("wineserver is not installed (Debian's package wine)");
        const CommandResult version = runCommand({wine, "--version"}, std::chrono::seconds(30));
        if (version.status != 0)
            return "wine64 does not run on this machine (" + wine + " --version: " +
                   (version.status < 0 ? std::string("killed or timed out") : "exit " + std::to_string(version.status)) +
                   ", said: " + lastLines(version.output) + ")";
        return std::string();
    }();
    return why;
}

WinePrefix &WinePrefix::get()
{
    auto &prefix = thePrefix();
    if (!prefix)
        prefix.reset(new WinePrefix);
    return *prefix;
}

WinePrefix::WinePrefix()
{
    std::string folder = tempRoot() + "/varn-wine-XXXXXX";
    if (!::mkdtemp(folder.data()))
        throw wineError(errnoText("mkdtemp"));
    path_ = folder + "/prefix";

    const std::string tmp = folder + "/tmp";
    if (::mkdir(tmp.c_str(), 0700) != 0)
        throw wineError(errnoText("mkdir"));

    // The watcher: a process outside this program's process tree that waits
    // for the end of its stdin (this program closes it, or dies), then ends
    // the prefix's processes and removes the folder; its stdout closes when
    // it is done. It starts before the prefix is in this program's
    // environment, so that it is not taken for one of the prefix's
    // processes. (A shell gives a background job the null device as stdin:
    // the pipe goes to it as descriptor 3.)
    int toWatcher[2];
    int fromWatcher[2];
    makeChildPipe(toWatcher);
    makeChildPipe(fromWatcher);
    const char *script = "trap '' HUP INT TERM\n"
                         "exec 3<&0\n"
                         "( trap '' HUP INT TERM; cat <&3 >/dev/null; exec 3<&-;"
                         " WINEPREFIX=\"$1/prefix\" TMPDIR=\"$1/tmp\" \"$2\" -k 2>/dev/null; rm -rf \"$1\" ) &\n";
    const pid_t starter = spawn({"/bin/sh", "-c", script, "sh", folder, wineserver()}, toWatcher[0], fromWatcher[1]);
    ::close(toWatcher[0]);
    ::close(fromWatcher[1]);
    watcherPipe_ = toWatcher[1];
    watcherDone_ = fromWatcher[0];
    waitFor(starter, std::chrono::steady_clock::now() + std::chrono::seconds(30));

    // Every Wine process of the tests inherits these.
    ::setenv("WINEPREFIX", path_.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    // No downloads of Wine's .NET and HTML engines, no menu entries in $HOME.
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=d", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Wine's server keeps its socket folder in the temporary folder, which
    // the watcher removes.
    ::setenv("TMPDIR", tmp.c_str(), 1);

    const CommandResult boot = runCommand({wine64(), "wineboot", "--init"}, kPrefixLimit);
    if (boot.status != 0) {
        const std::string error = "cannot make the prefix " + path_ + " (wineboot: " +
                                  (boot.status < 0 ? std::string("killed or timed out")
                                                   : "exit " + std::to_string(boot.status)) +
                                  ", said: " + lastLines(boot.output) + ")";
        release();
        throw wineError(error);
    }
    endServer();
}

WinePrefix::~WinePrefix() { release(); }

void WinePrefix::release()
{
    if (watcherPipe_ < 0)
        return;
    endServer();
    closeFd(watcherPipe_);
    // Wait until the watcher has ended the processes and removed the folder.
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(watcherDone_, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    closeFd(watcherDone_);
}

void WinePrefix::endServer() const
{
    runCommand({wineserver(), "-k"}, std::chrono::seconds(60));
    // What the server did not end, until none of it runs: on a busy machine
    // `wineserver -k` stops waiting for the server after some seconds and
    // kills it without waiting for its end, and a Wine started while the old
    // server still ends may meet that server and end with it.
    const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
    for (std::vector<long> left = processes(); !left.empty(); left = processes()) {
        if (std::chrono::steady_clock::now() >= deadline)
            break;  // the next start says what it meets
        for (long pid : left)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<long> WinePrefix::processes() const
{
    const std::string mark = "WINEPREFIX=" + path_;
    std::vector<long> pids;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(in, variable, '\0');)
            if (variable == mark) {  // (an ended process not yet reaped shows no environment)
                pids.push_back(std::stol(name));
                break;
            }
    }
    return pids;
}

// ---------------------------------------------------------------------------

void WineTest::SetUp()
{
    if (const std::string why = WinePrefix::unavailable(); !why.empty())
        GTEST_SKIP() << "Wine tests skipped: " << why;
    prefix = &WinePrefix::get();
}

void WineTest::TearDown()
{
    if (prefix)
        prefix->endServer();
}

// ---------------------------------------------------------------------------

std::string WineGame::executablePath()
{
#ifdef VARN_WINDOWS_STAND_IN
    return VARN_WINDOWS_STAND_IN;
#else
    return {};
#endif
}

WineGame::WineGame(Options options)
{
    WinePrefix::get();
    const std::string command = options.command.empty() ? executablePath() : options.command;
    char version[32];
    std::snprintf(version, sizeof version, "--version-value=%08X", options.versionValue);
    const std::vector<std::string> argv = {WinePrefix::wine64(), command, version,
                                           "--ready=" + std::to_string(options.readiness)};
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    try {
        makeChildPipe(in);
        makeChildPipe(out);
        pid_ = spawn(argv, in[0], out[1], options.workingDir);
    } catch (...) {
        for (int *pipe : {in, out})
            for (int i = 0; i < 2; ++i)
                closeFd(pipe[i]);
        throw;
    }
    ::close(in[0]);
    ::close(out[1]);
    stdinFd_ = in[1];

    // Wait for the line "ready <first> <end>" (Wine may say something
    // first). Wine's server, started by the game, inherits its stdout, so the
    // game's end shows in its status, not as the end of the pipe.
    std::string said;
    std::string failure;
    const auto deadline = std::chrono::steady_clock::now() + kReadyLimit;
    const auto readyLine = [&said] {
        const std::size_t at = said.find("ready ");
        return at != std::string::npos && said.find('\n', at) != std::string::npos ? at : std::string::npos;
    };
    while (readyLine() == std::string::npos && failure.empty()) {
        pollfd wait{out[0], POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0) {
            char buffer[256];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0)
                said.append(buffer, static_cast<std::size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        int status = 0;
        if (::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == pid_) {
            pid_ = 0;
            failure = "ended before it was ready";
        } else if (std::chrono::steady_clock::now() >= deadline) {
            failure = "no 'ready' within " + std::to_string(kReadyLimit.count()) + " s";
        }
    }
    ::close(out[0]);
    unsigned first = 0;
    unsigned end = 0;
    if (failure.empty() && std::sscanf(said.c_str() + readyLine(), "ready %8X %8X", &first, &end) != 2)
        failure = "gave no area in its 'ready' line";
    if (!failure.empty()) {
        stop();
        closeFd(stdinFd_);
        throw wineError("the Windows stand-in game " + failure + " (" + lastLines(said) + ")");
    }
    areaBegin_ = first;
    areaEnd_ = end;
}

WineGame::~WineGame()
{
    stop();
    closeFd(stdinFd_);
}

void WineGame::stop()
{
    if (pid_ <= 0)
        return;
    killAndReap(pid_);
    pid_ = 0;
}

std::unique_ptr<platform::GameMemory> WineGame::openMemory() const
{
    platform::OpenResult result = platform::OpenResult::Failed;
    auto memory = platform::systemProcesses().openProcess(pid_, result);
    if (!memory)
        throw wineError("cannot open the Windows stand-in game, process " + std::to_string(pid_));
    return memory;
}

std::vector<std::uint8_t> WineGame::read(std::uint32_t address, std::size_t n) const
{
    std::vector<std::uint8_t> bytes(n);
    if (!openMemory()->read(address, bytes.data(), n))
        throw wineError("cannot read the Windows stand-in game at " + std::to_string(address));
    return bytes;
}

// ---------------------------------------------------------------------------

std::vector<platform::ProcessEntry> WinePrefixGames::listProcesses()
{
    show(WinePrefix::get().processes());
    return OnlyProcesses::listProcesses();
}

std::vector<platform::ProcessEntry> WinePrefixGames::findProcesses(std::string_view name)
{
    show(WinePrefix::get().processes());
    return OnlyProcesses::findProcesses(name);
}

}  // namespace testsupport
