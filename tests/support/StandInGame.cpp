/*
 * Runs a helper executable as a child process for the lifetime of an object, and offers a filtered
 * view of the machine's process list. The constructor spawns the child with two pipes, then blocks
 * until it reports ready on its output; only after that do the memory readers have a laid-out
 * process to open. Every failure after the spawn attempt goes through the same release path as the
 * destructor. The filtered view cuts down the two listing calls by pid and hands everything else
 * to the system's process object unchanged.
 */
#include "tests/support/StandInGame.h"
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#ifdef __linux__

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

namespace {

constexpr int kReadyTimeoutMs = 30000;

std::runtime_error startError(const std::string &what) { return std::runtime_error("stand-in game: " + what); }

// Eight upper-case digits without a prefix, padded with zeros: 0x79C134 gives "0079C134".
std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

}  // namespace

std::string StandInGame::executablePath()
{
#ifdef VARN_STAND_IN_GAME
    return VARN_STAND_IN_GAME;
#else
    throw startError("this build has no stand-in game");
#endif
}

StandInGame::StandInGame(Options options)
{
    std::string path = executablePath();
    // The name becomes the last part of the link's path, so it must be a single non-empty file
    // name.
    if (options.exeName.empty() || options.exeName.find('/') != std::string::npos)
        throw startError("bad executable name '" + options.exeName + "'");
    if (options.exeName != "MORAVPK.EXE") {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/varn-standin-XXXXXX";
        // mkdtemp replaces the X's in the string's own buffer, so the pattern is the real folder's
        // path afterwards.
        if (!::mkdtemp(pattern.data()))
            throw startError(errnoText("mkdtemp"));
        tempDir_ = pattern;
        linkPath_ = tempDir_ + "/" + options.exeName;
        if (::symlink(path.c_str(), linkPath_.c_str()) != 0) {
            const std::string error = errnoText("symlink");
            ::rmdir(tempDir_.c_str());
            throw startError(error);
        }
        path = linkPath_;
    }

    const std::vector<std::string> argv = {
        options.argv0.empty() ? path : options.argv0, "--version-value=" + hex(options.versionValue),
        "--ready=" + std::to_string(options.readiness),
        // Ends with this process however it ends (parent-death signal).
        "--test=" + std::to_string(::getpid())};

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    try {
        makeChildPipe(in);
        makeChildPipe(out);
    } catch (const std::runtime_error &error) {
        // A constructor that throws gets no destructor call, so the pipe ends, the link and the
        // folder are given up here by hand.
        closeFd(in[0]);
        closeFd(in[1]);
        if (!linkPath_.empty()) {
            ::unlink(linkPath_.c_str());
            ::rmdir(tempDir_.c_str());
        }
        throw startError(error.what());
    }

    long child = 0;
    // The child reads from the first pipe and writes to the second. This process then closes its
    // copies of the child's ends; while it held out[1] open, the read below would never see the
    // end of the output when the child dies.
    const int spawned = spawnChild(path, argv, in[0], out[1], kInheritStream, child);
    ::close(in[0]);
    ::close(out[1]);
    // Stored before the spawn result is checked, so that release() closes it on failure too. pid_
    // is still 0 then, and stop() leaves it alone.
    stdinFd_ = in[1];
    if (spawned != 0) {
        ::close(out[0]);
        const std::string error = "cannot start " + path + ": " + std::strerror(spawned);
        release();
        throw startError(error);
    }
    pid_ = child;

    // Wait for "ready\n" (or for the stand-in's end, when it could not map).
    std::string said;
    std::string failure;
    // The line may come in pieces, so bytes are gathered up to a newline. The time limit applies
    // to each wait, and starts afresh after a piece or an interrupting signal.
    while (said.find('\n') == std::string::npos) {
        pollfd wait{out[0], POLLIN, 0};
        const int polled = ::poll(&wait, 1, kReadyTimeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            failure = polled == 0 ? "no 'ready' within the time limit" : errnoText("poll");
            break;
        }
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes means that the output was closed before a whole line came.
        if (n <= 0) {
            failure = "ended before it was ready";
            break;
        }
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // The comparison covers all bytes gathered, so anything before or after the one expected line
    // is a failure as well.
    if (failure.empty() && said != "ready\n")
        failure = "said '" + said + "' instead of 'ready'";
    if (!failure.empty()) {
        release();
        throw startError(failure);
    }
}

StandInGame::~StandInGame() { release(); }

void StandInGame::release()
{
    // The process ends first, then what it was started through is removed; the link goes before
    // the folder because rmdir takes only an empty one.
    stop();
    closeFd(stdinFd_);
    if (!linkPath_.empty()) {
        ::unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (!tempDir_.empty()) {
        ::rmdir(tempDir_.c_str());
        tempDir_.clear();
    }
}

std::unique_ptr<platform::GameMemory> StandInGame::openMemory() const
{
    platform::OpenResult result = platform::OpenResult::Failed;
    auto memory = platform::systemProcesses().openProcess(pid_, result);
    if (!memory)
        throw std::runtime_error("stand-in game: cannot open process " + std::to_string(pid_));
    return memory;
}

std::vector<std::uint8_t> StandInGame::read(std::uint32_t address, std::size_t n) const
{
    std::vector<std::uint8_t> bytes(n);
    if (!openMemory()->read(address, bytes.data(), n)) {
        std::ostringstream where;
        where << std::hex << address;
        throw std::runtime_error("stand-in game: cannot read at 0x" + where.str());
    }
    return bytes;
}

std::uint32_t StandInGame::read32(std::uint32_t address) const
{
    const auto b = read(address, 4);
    // Lowest byte first: 34 C1 79 00 gives 0x0079C134. The top byte is widened to unsigned before
    // its shift, since a value from 0x80 up would not fit a signed int.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void StandInGame::stop()
{
    // Once reaped, the number may belong to a new process, so a second call must not signal it.
    if (pid_ > 0 && !ended_) {
        killAndReap(pid_);
        ended_ = true;
    }
}

}  // namespace testsupport

#endif  // __linux__

namespace testsupport {

std::vector<platform::ProcessEntry> OnlyProcesses::shown(std::vector<platform::ProcessEntry> entries) const
{
    // Keeps the order of the remaining entries; with no pids given, the list comes out empty.
    std::erase_if(entries, [this](const platform::ProcessEntry &entry) {
        return std::find(pids_.begin(), pids_.end(), entry.pid) == pids_.end();
    });
    return entries;
}

std::vector<platform::ProcessEntry> OnlyProcesses::listProcesses()
{
    return shown(platform::systemProcesses().listProcesses());
}

std::vector<platform::ProcessEntry> OnlyProcesses::findProcesses(std::string_view name)
{
    return shown(platform::systemProcesses().findProcesses(name));
}

std::unique_ptr<platform::GameMemory> OnlyProcesses::openProcess(long pid, platform::OpenResult &result)
{
    // Not filtered: a pid that the lists leave out can still be opened.
    return platform::systemProcesses().openProcess(pid, result);
}

std::uint64_t OnlyProcesses::processStart(long pid) { return platform::systemProcesses().processStart(pid); }

bool OnlyProcesses::descendsFrom(long pid, long ancestor)
{
    return platform::systemProcesses().descendsFrom(pid, ancestor);
}

bool OnlyProcesses::environmentHolds(long pid, std::string_view entry)
{
    return platform::systemProcesses().environmentHolds(pid, entry);
}

std::unique_ptr<platform::ProcessHold> OnlyProcesses::holdProcess(long pid, std::string &heldBy)
{
    return platform::systemProcesses().holdProcess(pid, heldBy);
}

}  // namespace testsupport
