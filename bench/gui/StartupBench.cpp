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
#include "bench/gui/ProbeProcess.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    const bench::Probe probe = bench::StartProbe(program, {}, folder, {"VARN_PROBE_FD"}, {"VARN_PROBE_FD=3"}, 3);
    if (probe.pid < 0)
        return false;
    const pid_t pid = probe.pid;
    pollfd p{probe.report, POLLIN, 0};
    char byte = 0;
    const bool reported = ::poll(&p, 1, 20000) == 1 && ::read(probe.report, &byte, 1) == 1;
    ::close(probe.report);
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
