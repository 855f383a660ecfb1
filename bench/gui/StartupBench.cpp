// Start-up to a main window on screen, timed from outside the program: each
// iteration starts the program (startup_probe, which starts as the program
// does and reports when its main window is exposed) and an empty window of
// the same size (empty_window_probe), one after the other, in a fresh
// program folder. Reports the medians and their ratio (bench/Ratio.h).
//
//   Startup/MainWindowToMapped
//
// Without a display the probes draw off screen.
#include "bench/Ratio.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// A program folder as the program finds it on a first start.
struct ProgramFolder {
    ProgramFolder()
    {
        char pattern[] = "/tmp/varn-bench-start-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("cannot make a program folder");
        path = pattern;
        fs::create_directories(path / "effect-conf");
        for (const char *n : {"OriginalEffect.vcp", "AdditionalEffect.vcp", "CustomizeEffect.vcp"})
            fs::copy_file(fs::path(VARN_SOURCE_DIR) / "data/effect-conf" / n, path / "effect-conf" / n);
    }
    ~ProgramFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// Starts `program` in `folder` and waits until it reports its window
// exposed; it is then ended and reaped. False when it does not report within
// the time limit or ends without reporting.
bool startToMapped(const char *program, const fs::path &folder)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Everything the child needs is made before the fork: between fork and
    // exec it may only make async-signal-safe calls.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "VARN_PROBE_FD=", 14) != 0)
            env.emplace_back(*e);
    env.push_back("VARN_PROBE_FD=3");
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string dir = folder.string();
    char *argv[] = {const_cast<char *>(program), nullptr};
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The probe ends with the benchmark, also when the benchmark is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(3);
        if (::chdir(dir.c_str()) != 0 || ::dup2(fds[1], 3) < 0)
            ::_exit(3);
        ::execve(program, argv, envp.data());
        ::_exit(3);
    }
    ::close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char byte = 0;
    const bool reported = ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &byte, 1) == 1;
    ::close(fds[0]);
    if (!reported)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return reported;
}

void MainWindowToMapped(benchmark::State &state)
{
    ProgramFolder folder;
    bool ok = true;
    bench::MeasureRatio(
        state, [&] { ok = startToMapped(VARN_STARTUP_PROBE, folder.path) && ok; },
        [&] { ok = startToMapped(VARN_EMPTY_WINDOW_PROBE, folder.path) && ok; });
    if (!ok)
        state.SkipWithError("a window did not come on screen");
}

BENCHMARK(MainWindowToMapped)->Name("Startup/MainWindowToMapped")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
