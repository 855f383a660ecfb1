// The steps of the largest effect package, every number an effect may have
// (0 ... 59999, 57.8 MB), each in a program of its own (package_steps_probe):
// the start, a reload of the effect list and the load of a settings file of
// values for every effect after them, headless and in the window. Every
// iteration runs the program twice, one right after the other (the order
// alternating): as it runs, and with every thread's memory taken from one
// place (MALLOC_ARENA_MAX=1), the yardstick of a program whose steps do not
// depend on the thread that read their data. Reports the medians of the
// first: each step's CPU time ("start_ms", "reload_ms", "load_ms") and the
// peak memory after the three ("peak_MB"); of the yardstick, its CPU time and
// peak ("bare_ms", "bare_peak_MB"); and their ratios ("ratio",
// "peak_ratio"). Fails when the program takes more than a twentieth more memory
// than the yardstick, or, over three iterations or more, more than a quarter
// more time: a read beside the window's thread that costs the later steps
// more than it saves.
//
//   LargestEffectPackage/Headless, LargestEffectPackage/InWindow
//
// Without a display the window draws off screen. Compare the figures with
// those of another tree's build in the same run, alternating.
#include "bench/Ratio.h"
#include "bench/gui/ProbeProcess.h"
#include "bench/gui/WindowBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Effects = 60000;
const std::string Steps[] = {"start", "reload", "load"};

// A program folder with the package of every number as its original effect
// package, the other two without effects, and the settings file "s.varn".
struct StepsFolder {
    StepsFolder()
    {
        char pattern[] = "/tmp/varn-bench-steps-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("cannot make a program folder");
        path = pattern;
        bench::WriteEveryNumberPackages(path, Effects);
        fs::copy(fs::path(VARN_SOURCE_DIR) / "data/ui-data", path / "ui-data", fs::copy_options::recursive);
        std::ofstream(path / "s.varn", std::ios::binary) << bench::EffectSettingsFile(Effects, 7);
    }
    ~StepsFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

struct StepFigures {
    double cpuMs = 0, peakMb = 0;
};
using Run = std::map<std::string, StepFigures>;

// Runs the probe in `folder` (`mode` "headless" or "window"), with one arena
// when `oneArena`, and reads its lines; empty when it failed.
Run RunProbe(const fs::path &folder, const char *mode, bool oneArena)
{
    const bench::Probe probe =
        bench::StartProbe(VARN_PACKAGE_STEPS_PROBE, {mode}, folder, {"MALLOC_ARENA_MAX"},
                          oneArena ? std::vector<std::string>{"MALLOC_ARENA_MAX=1"} : std::vector<std::string>{}, 1);
    if (probe.pid < 0)
        return {};
    const pid_t pid = probe.pid;
    std::string out;
    char buffer[4096];
    for (ssize_t got; (got = ::read(probe.report, buffer, sizeof buffer)) != 0;)
        if (got > 0)
            out.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    ::close(probe.report);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    // The steps' lines among whatever else the program writes.
    Run run;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string step;
        double cpu = 0, ms = 0, peak = 0;
        if (fields >> step >> cpu >> ms >> peak && std::ranges::find(Steps, step) != std::end(Steps))
            run[step] = {cpu, peak};
    }
    for (const std::string &s : Steps)
        if (!run.contains(s))
            return {};
    return run;
}

double TotalMs(const Run &run)
{
    double total = 0;
    for (const std::string &s : Steps)
        total += run.at(s).cpuMs;
    return total;
}

void LargestEffectPackage(benchmark::State &state, const char *mode)
{
    StepsFolder folder;
    std::vector<Run> runs, bare;
    bool runFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool asItRuns = (k == 0) == runFirst;
            Run run = RunProbe(folder.path, mode, !asItRuns);
            if (run.empty()) {
                state.SkipWithError("the program did not take its steps");
                return;
            }
            (asItRuns ? runs : bare).push_back(std::move(run));
        }
        runFirst = !runFirst;
    }
    const auto median = [](const std::vector<Run> &of, const std::function<double(const Run &)> &figure) {
        std::vector<double> values;
        for (const Run &run : of)
            values.push_back(figure(run));
        return bench::Median(std::move(values));
    };
    for (const std::string &s : Steps)
        state.counters[s + "_ms"] = median(runs, [&s](const Run &r) { return r.at(s).cpuMs; });
    const double ms = median(runs, TotalMs), bareMs = median(bare, TotalMs);
    const double peak = median(runs, [](const Run &r) { return r.at("load").peakMb; });
    const double barePeak = median(bare, [](const Run &r) { return r.at("load").peakMb; });
    state.counters["peak_MB"] = peak;
    state.counters["bare_ms"] = bareMs;
    state.counters["bare_peak_MB"] = barePeak;
    state.counters["ratio"] = ms / bareMs;
    state.counters["peak_ratio"] = peak / barePeak;
    if (peak > barePeak * 1.05)
        state.SkipWithError("the steps took more than a twentieth more memory than with one arena");
    else if (runs.size() >= 3 && ms > bareMs * 1.25)
        state.SkipWithError("the steps took more than a quarter more time than with one arena");
}

void Headless(benchmark::State &state) { LargestEffectPackage(state, "headless"); }
void InWindow(benchmark::State &state) { LargestEffectPackage(state, "window"); }

BENCHMARK(Headless)->Name("LargestEffectPackage/Headless")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InWindow)->Name("LargestEffectPackage/InWindow")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
