// The reads of files with the program's own timing (platform::fileReadTiming:
// a file is taken once it stood still for a moment), where a file did not
// change since the program last met it.
//
// SaveThenReadRatio: a save of a file (writeWholeFile) and a read of it
// right after, beside the save alone ("ratio" about 1 where the read does
// not wait for the file the program has just put in place).
// UnchangedAheadRatio/41: a read of 41 files whose change times are a day
// ahead of the clock (the reads' clock is set back a day), which the
// benchmark read once before, beside a read of the same files with the
// clock as it is ("ratio" about 1 where a file is waited for once in
// each state, not at every read).
#include "bench/Ratio.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own, removed at its end, and the program's
// own read timing while it lives.
struct Folder {
    Folder()
    {
        char pattern[] = "/tmp/varn-file-read-bench-XXXXXX";
        dir = ::mkdtemp(pattern);
        platform::fileReadTiming() = platform::FileReadTiming{};
    }
    ~Folder()
    {
        platform::fileReadTiming() = platform::FileReadTiming{};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string dir;
};

// The bytes of a package of some size.
std::string Bytes(int seed)
{
    std::string bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += std::to_string(seed * 7919 + i) + ",";
    return bytes;
}

std::int64_t WallClock()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void SaveThenReadRatio(benchmark::State &state)
{
    Folder folder;
    const std::string path = folder.path("ZIZUZUZEV.ini"), bytes = Bytes(1);
    int round = 0;
    bench::MeasureRatio(
        state,
        [&] {
            std::string contents;
            if (!platform::writeWholeFile(path, bytes + std::to_string(++round)) ||
                !platform::readWholeFile(path, contents))
                state.SkipWithError("the file could not be saved and read");
        },
        [&] {
            if (!platform::writeWholeFile(path, bytes + std::to_string(++round)))
                state.SkipWithError("the file could not be saved");
        });
}
BENCHMARK(SaveThenReadRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

void UnchangedAheadRatio(benchmark::State &state)
{
    Folder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < state.range(0); ++i) {
        // Written as another program writes them, in place.
        paths.push_back(folder.path("effect-" + std::to_string(i) + ".vcp"));
        std::ofstream(paths.back(), std::ios::binary) << Bytes(i);
    }
    const auto readAll = [&] {
        for (const std::string &path : paths) {
            std::string contents;
            if (!platform::readWholeFile(path, contents))
                state.SkipWithError("a file could not be read");
        }
    };
    const auto clockADayBehind = [] { return WallClock() - std::int64_t{86400} * 1000000000; };
    // The files were read once before.
    readAll();
    bench::MeasureRatio(
        state,
        [&] {
            platform::fileReadTiming().now = clockADayBehind;
            readAll();
        },
        [&] {
            platform::fileReadTiming().now = nullptr;
            readAll();
        });
}
BENCHMARK(UnchangedAheadRatio)->Arg(41)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
