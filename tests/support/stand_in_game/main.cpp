// A stand-in for the running game: a process named MORAVPK.EXE that maps the
// game's address ranges at their fixed addresses, holds the identification
// and readiness values of the main object, and waits.
//
//   MORAVPK.EXE [--version-value=<hex>] [--ready=<int>] [--test=<pid>]
//               [--answer-when=<file>]
//
// With --answer-when, its memory is laid out but holds neither value (0 at
// both, as a game still loading) until the file exists: a test lets it answer
// when its own steps are done, whatever the program looked at meanwhile.
// Prints "ready" on stdout once its memory is laid out, then sleeps until it
// is killed, its stdin closes or the test process <pid> ends, so it never
// outlives the test that started it: when <pid> is its parent, the kernel
// also kills it as soon as the parent ends (parent-death signal); when it was
// started apart (through a stand-in Wine), it watches that process.
#include "tests/support/StandInGameArgs.h"
#include "tests/support/StandInGameLayout.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <csignal>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif
#ifndef PR_SET_PTRACER
#define PR_SET_PTRACER 0x59616d61
#endif
#ifndef PR_SET_PTRACER_ANY
#define PR_SET_PTRACER_ANY ((unsigned long)-1)
#endif

namespace {

using namespace testsupport::standin;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "MORAVPK.EXE stand-in: %s\n", what);
    std::exit(2);
}

void mapRange(const Range &range)
{
    void *at = reinterpret_cast<void *>(static_cast<std::uintptr_t>(range.begin));
    const std::size_t size = range.end - range.begin;
    void *got = ::mmap(at, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got != at) {  // an older kernel may place it elsewhere instead of failing
        if (got != MAP_FAILED)
            ::munmap(got, size);
        std::fprintf(stderr, "MORAVPK.EXE stand-in: cannot map 0x%08X-0x%08X (%s): %s\n", range.begin, range.end,
                     range.what, got == MAP_FAILED ? std::strerror(errno) : "placed elsewhere");
        std::exit(2);
    }
}

void protectCode(const Range &range)
{
    void *at = reinterpret_cast<void *>(static_cast<std::uintptr_t>(range.begin));
    if (::mprotect(at, range.end - range.begin, PROT_READ | PROT_EXEC) != 0)
        fail("cannot make the code range read-only");
}

// A descriptor that becomes readable when process `pid` has ended; -1 when
// the kernel has none to give (then the process is looked at now and then).
int watchProcess(long pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    (void)pid;
    return -1;
#endif
}

bool processEnded(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

template <typename T> void store(std::uint32_t address, T value)
{
    std::memcpy(reinterpret_cast<void *>(static_cast<std::uintptr_t>(address)), &value, sizeof value);
}

}  // namespace

int main(int argc, char **argv)
{
    GameValues values;
    long test = 0;
    std::size_t errorOutput = 0;
    std::string answerWhen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long long value = 0;
        const char *bad = nullptr;
        const Argument taken = takeGameValue(arg, values, bad);
        if (taken == Argument::Bad)
            fail(bad);
        if (taken == Argument::Taken)
            continue;
        if (arg.starts_with("--error-output=")) {
            if (!parseNumber(arg.substr(15), 10, value) || value < 0 || value > INT32_MAX)
                fail("bad --error-output");
            errorOutput = static_cast<std::size_t>(value);
        } else if (arg.starts_with("--test=")) {
            if (!parseNumber(arg.substr(7), 10, value) || value <= 0 || value > INT32_MAX)
                fail("bad --test");
            test = static_cast<long>(value);
        } else if (arg.starts_with("--answer-when=")) {
            answerWhen = arg.substr(14);
            if (answerWhen.empty())
                fail("bad --answer-when");
        } else {
            fail("usage: MORAVPK.EXE [--version-value=<hex>] [--ready=<int>] [--error-output=<bytes>] "
                 "[--test=<pid>] [--answer-when=<file>]");
        }
    }

    if (test != 0) {
        if (::getppid() == test)
            ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        if (processEnded(test))  // ended before the signal was asked for
            return 0;
    }

    // Under Yama's ptrace restrictions only allowed tracers may open our
    // /proc/<pid>/mem; allow any process of the same user. Without Yama the
    // call fails harmlessly.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);

    for (const Range &range : kRanges)
        mapRange(range);
    while (!answerWhen.empty() && ::access(answerWhen.c_str(), F_OK) != 0) {
        if (test != 0 && processEnded(test))
            return 0;
        ::usleep(5000);
    }
    store(kIdentificationAddress, values.version);
    // With --error-output, the game answers at once and becomes ready only
    // once it has written that many bytes to its standard error, as a game
    // under Wine that writes Wine's messages there while it loads.
    if (errorOutput > 0) {
        store(kReadinessAddress, std::int32_t{-1});
        const std::string line = "fixme:stand-in:loading the game's data\n";
        for (std::size_t written = 0; written < errorOutput; written += line.size())
            if (std::fwrite(line.data(), 1, line.size(), stderr) != line.size())
                return 2;
        std::fflush(stderr);
    }
    store(kReadinessAddress, values.readiness);
    for (const Range &range : kRanges)
        if (!range.writable)
            protectCode(range);

    if (std::fputs("ready\n", stdout) < 0 || std::fflush(stdout) != 0)
        return 2;

    const int testEnd = test != 0 ? watchProcess(test) : -1;
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {testEnd, POLLIN, 0}};
    char buffer[256];
    for (;;) {
        const int polled = ::poll(waits, testEnd >= 0 ? 2 : 1, test != 0 && testEnd < 0 ? 200 : -1);
        if (polled < 0 && errno != EINTR)
            return 0;
        if (test != 0 && (waits[1].revents != 0 || (testEnd < 0 && processEnded(test))))
            return 0;
        if (polled > 0 && waits[0].revents != 0) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                return 0;
        }
    }
}
