// One full apply against the stand-in game, next to the least the same writes
// can cost: the same address and byte list written by a bare loop of pwrite
// calls on the same /proc/<pid>/mem. The readiness poll does not wait (the
// stand-in is ready) and the closing pause is not slept (scripted Ui).
//
// The machine holds a realistic number of processes while it runs: the
// benchmark starts kIdleProcesses idle children (ending with it, also when it
// is killed), and the apply scans the machine's real process list, of which
// it is shown only the stand-in. WholeApplyOverBareWrites times both in the
// same iterations and gives their ratio.
#include "app/patches/BlockFiles.h"
#include "bench/ProgramFixture.h"
#include "bench/Ratio.h"
#include "platform/ProcessSystem.h"
#include "tests/support/StandInGame.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kIdleProcesses = 250;

// Children that only wait: each ends when this process ends (parent-death
// signal) or when the set is destroyed.
class IdleProcesses {
public:
    explicit IdleProcesses(int count)
    {
        const pid_t parent = ::getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                for (;;)
                    ::pause();
            }
            if (child > 0)
                children_.push_back(child);
        }
    }
    ~IdleProcesses()
    {
        for (pid_t child : children_)
            ::kill(child, SIGKILL);
        for (pid_t child : children_)
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    IdleProcesses(const IdleProcesses &) = delete;
    IdleProcesses &operator=(const IdleProcesses &) = delete;

private:
    std::vector<pid_t> children_;
};

// The program, its process list showing only the stand-in game.
struct Fixture : bench::Program {
    Fixture() { application->MainForm->Processes = &view; }
    ~Fixture() { application->MainForm->Processes = nullptr; }

    // The writes of one apply, recorded against a fake game.
    std::vector<testsupport::WriteRecord> recordWrites() { return bench::ApplyToFakeGame(*application->MainForm); }

    IdleProcesses idle{kIdleProcesses};
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void FullApply(benchmark::State &state)
{
    auto &f = fixture();
    std::optional<bench::Everything> everything;
    if (state.range(0))
        everything.emplace(*f.application->MainForm, f.dir);
    for (auto _ : state)
        f.application->MainForm->BtnApplyClick();
    if (!f.ui.messages.empty() || !f.ui.errors.empty())
        state.SkipWithError("the apply reported a problem");
    state.counters["writes"] = static_cast<double>(f.recordWrites().size());
}
BENCHMARK(FullApply)->ArgName("everything")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The apply's steps alone, after one attach: the write path without the
// process-list scan that every apply starts with.
void ApplyStepsOnly(benchmark::State &state)
{
    auto &f = fixture();
    auto &form = *f.application->MainForm;
    form.BtnAttachedClick();
    for (auto _ : state)
        for (const auto &step : form.ApplyOrder)
            if (step.run)
                step.run(form);
    state.counters["failed"] = form.Game().writingEnded();
}
BENCHMARK(ApplyStepsOnly)->Unit(benchmark::kMicrosecond);

// The attach step alone: the process-list scan and the open.
void AttachOnly(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state)
        f.application->MainForm->BtnAttachedClick();
}
BENCHMARK(AttachOnly)->Unit(benchmark::kMicrosecond);

// The same writes as one apply, by a bare pwrite loop on the stand-in's
// /proc/<pid>/mem (opened once).
class BareWrites {
public:
    explicit BareWrites(Fixture &f) : writes_(f.recordWrites())
    {
        const std::string path = "/proc/" + std::to_string(f.game.pid()) + "/mem";
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~BareWrites()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BareWrites(const BareWrites &) = delete;
    BareWrites &operator=(const BareWrites &) = delete;

    bool open() const { return fd_ >= 0; }
    std::size_t count() const { return writes_.size(); }
    bool run() const
    {
        bool ok = true;
        for (const auto &w : writes_)
            ok = ::pwrite(fd_, w.bytes.data(), w.bytes.size(), static_cast<off_t>(w.address)) ==
                     static_cast<ssize_t>(w.bytes.size()) &&
                 ok;
        return ok;
    }

private:
    std::vector<testsupport::WriteRecord> writes_;
    int fd_ = -1;
};

// The machine's process list (the idle children with it): every process's
// comm and command line (byName 0), against the search for the game, which
// reads a command line only where comm may be the game (byName 1).
void ProcessScan(benchmark::State &state)
{
    fixture();
    auto &system = platform::systemProcesses();
    std::size_t found = 0;
    for (auto _ : state)
        found = state.range(0) ? system.findProcesses("MORAVPK.EXE").size() : system.listProcesses().size();
    state.counters["processes"] = static_cast<double>(found);
}
BENCHMARK(ProcessScan)->ArgName("byName")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BarePwriteLoop(benchmark::State &state)
{
    auto &f = fixture();
    BareWrites bare(f);
    if (!bare.open()) {
        state.SkipWithError("cannot open the stand-in's memory");
        return;
    }
    for (auto _ : state)
        if (!bare.run())
            state.SkipWithError("write failed");
    state.counters["writes"] = static_cast<double>(bare.count());
}
BENCHMARK(BarePwriteLoop)->Unit(benchmark::kMicrosecond);

// The whole apply command and the bare loop of its writes, alternately in
// each iteration; "ratio" is the apply's time over the loop's.
void WholeApplyOverBareWrites(benchmark::State &state)
{
    auto &f = fixture();
    BareWrites bare(f);
    if (!bare.open()) {
        state.SkipWithError("cannot open the stand-in's memory");
        return;
    }
    // Recording the writes attached the fake game: attach the stand-in again
    // before timing, as a user's repeated applies find it attached.
    f.application->MainForm->BtnApplyClick();
    using Clock = std::chrono::steady_clock;
    Clock::duration applyTime{}, bareTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        f.application->MainForm->BtnApplyClick();
        const auto middle = Clock::now();
        if (!bare.run())
            state.SkipWithError("write failed");
        applyTime += middle - start;
        bareTime += Clock::now() - middle;
    }
    if (!f.ui.messages.empty() || !f.ui.errors.empty())
        state.SkipWithError("the apply reported a problem");
    if (bareTime.count() > 0)
        state.counters["ratio"] = static_cast<double>(applyTime.count()) / static_cast<double>(bareTime.count());
}
BENCHMARK(WholeApplyOverBareWrites)->Unit(benchmark::kMicrosecond);

// The whole apply with the writer's check of what leads where, the same
// apply with that check idle (the writer told of no block places and no free
// memory: every slot and hook it asks about counts as there), and the bare
// loop of the apply's writes, in turn in each iteration; of the shipped
// settings (everything 0) or with every box on, complete skill rows and a
// file for every block (everything 1). "ratio" is the apply over the loop,
// "off_ratio" the apply without the check over the loop, "check_share" the
// part of the apply's time the check takes. The idle check lets through
// what the check holds back (slots and hooks into blocks the apply did not
// write, the blocks calling them): "writes" and "off_writes" count the
// transfers of either; with everything they are the same.
void ApplyCheckOnOffRatio(benchmark::State &state)
{
    auto &f = fixture();
    std::optional<bench::Everything> everything;
    if (state.range(0))
        everything.emplace(*f.application->MainForm, f.dir);
    BareWrites bare(f);
    if (!bare.open()) {
        state.SkipWithError("cannot open the stand-in's memory");
        return;
    }
    auto &form = *f.application->MainForm;
    game::PatchWriter &writer = form.Game();
    auto checkOn = [&] {
        writer.setBlockPlaces([&form](platform::GameAddress begin, platform::GameAddress end) {
            return app::patches::BlockPlacesIn(begin, end, form.SuppliedBlocks);
        });
        writer.setFreeMemory(app::patches::FreeMemoryBegin, app::patches::FreeMemoryEnd);
    };
    auto checkOff = [&] {
        writer.setBlockPlaces(nullptr);
        writer.setFreeMemory(0, 0);
    };
    // Once to attach the stand-in again (recording the writes attached the
    // fake game), then once each way, counting the transfers.
    form.BtnApplyClick();
    auto transfers = [&] {
        const std::uint64_t before = writer.writesDone();
        form.BtnApplyClick();
        return writer.writesDone() - before;
    };
    const std::uint64_t withCheck = transfers();
    checkOff();
    const std::uint64_t withoutCheck = transfers();
    checkOn();
    const std::vector<double> ms = bench::MeasureMedians(
        state, {[&] { form.BtnApplyClick(); },
                [&] {
                    checkOff();
                    form.BtnApplyClick();
                    checkOn();
                },
                [&] { bare.run(); }});
    if (!f.ui.messages.empty() || !f.ui.errors.empty())
        state.SkipWithError("the apply reported a problem");
    state.counters["ms"] = ms[0];
    state.counters["off_ms"] = ms[1];
    state.counters["bare_ms"] = ms[2];
    state.counters["ratio"] = ms[2] > 0 ? ms[0] / ms[2] : 0;
    state.counters["off_ratio"] = ms[2] > 0 ? ms[1] / ms[2] : 0;
    state.counters["check_share"] = ms[0] > 0 ? (ms[0] - ms[1]) / ms[0] : 0;
    state.counters["writes"] = static_cast<double>(withCheck);
    state.counters["off_writes"] = static_cast<double>(withoutCheck);
}
BENCHMARK(ApplyCheckOnOffRatio)->ArgName("everything")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A first apply into a game no apply has written (a fresh stand-in, attached
// before the timing) and a second apply right after it into the same game,
// of the shipped settings (everything 0) or with every box on, complete
// skill rows and a file for every block (everything 1). "first_ms" and
// "second_ms" are the medians, "ratio" the second over the first.
void FirstAndSecondApply(benchmark::State &state)
{
    auto &f = fixture();
    std::optional<bench::Everything> everything;
    if (state.range(0))
        everything.emplace(*f.application->MainForm, f.dir);
    app::TMainForm &form = *f.application->MainForm;
    using Clock = std::chrono::steady_clock;
    std::vector<double> first, second;
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::StandInGame fresh;
        f.view.show({fresh.pid()});
        form.BtnAttachedClick();
        state.ResumeTiming();
        const auto start = Clock::now();
        form.BtnApplyClick();
        const auto middle = Clock::now();
        form.BtnApplyClick();
        first.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        second.push_back(std::chrono::duration<double, std::milli>(Clock::now() - middle).count());
        state.PauseTiming();
        f.view.show({f.game.pid()});
        form.BtnAttachedClick();
        state.ResumeTiming();
    }
    if (!f.ui.messages.empty() || !f.ui.errors.empty())
        state.SkipWithError("the apply reported a problem");
    state.counters["first_ms"] = bench::Median(first);
    state.counters["second_ms"] = bench::Median(second);
    if (bench::Median(first) > 0)
        state.counters["ratio"] = bench::Median(second) / bench::Median(first);
}
BENCHMARK(FirstAndSecondApply)->ArgName("everything")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole apply with a file for every block, against the bare loop of its
// writes, alternately in each iteration.
void ApplyWithEveryBlockFileRatio(benchmark::State &state)
{
    auto &f = fixture();
    bench::EveryBlockFile files(f.dir);
    BareWrites bare(f);
    if (!bare.open()) {
        state.SkipWithError("cannot open the stand-in's memory");
        return;
    }
    f.application->MainForm->BtnApplyClick();
    bench::MeasureRatio(
        state, [&] { f.application->MainForm->BtnApplyClick(); }, [&] { bare.run(); });
    if (!f.ui.errors.empty())
        state.SkipWithError("the apply reported a problem");
    state.counters["files"] = static_cast<double>(f.application->MainForm->SuppliedBlocks.taken().size());
}
BENCHMARK(ApplyWithEveryBlockFileRatio)->Unit(benchmark::kMicrosecond);

// The marks of the rules without effect after a read of that folder, against
// the read alone: what the marks add to every apply.
void MarksAfterFolderReadRatio(benchmark::State &state)
{
    auto &f = fixture();
    bench::EveryBlockFile files(f.dir);
    auto &form = *f.application->MainForm;
    bench::MeasureRatio(
        state,
        [&] {
            form.SuppliedBlocks.load(files.folder());
            form.MarkRulesWithoutEffect();
        },
        [&] { form.SuppliedBlocks.load(files.folder()); });
}
BENCHMARK(MarksAfterFolderReadRatio)->Unit(benchmark::kMicrosecond);

// The same with the folder's files there at one read and gone at the next:
// the marks recomputed at each.
void MarksAfterAChangedFolderReadRatio(benchmark::State &state)
{
    auto &f = fixture();
    bench::EveryBlockFile files(f.dir);
    const std::filesystem::path none = files.folder() / "none";
    auto &form = *f.application->MainForm;
    bool full = false, bareFull = false;
    bench::MeasureRatio(
        state,
        [&] {
            form.SuppliedBlocks.load((full = !full) ? files.folder() : none);
            form.MarkRulesWithoutEffect();
        },
        [&] { form.SuppliedBlocks.load((bareFull = !bareFull) ? files.folder() : none); });
}
BENCHMARK(MarksAfterAChangedFolderReadRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
