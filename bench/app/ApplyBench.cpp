// One full apply against the stand-in game, next to the least the same writes
// can cost: the same address and byte list written by a bare loop of pwrite
// calls on the same /proc/<pid>/mem. The readiness poll does not wait (the
// stand-in is ready) and the closing pause is not slept (scripted Ui).
#include "app/Application.h"
#include "forms/ScriptedUi.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct Fixture {
    Fixture()
    {
        char pattern[] = "/tmp/varn-bench-XXXXXX";
        dir = mkdtemp(pattern);
        // The program folder as it ships: the appliers read the UI data files.
        std::filesystem::copy(std::filesystem::path(VARN_SOURCE_DIR) / "data/ui-data",
                              std::filesystem::path(dir) / "ui-data", std::filesystem::copy_options::recursive);
        std::filesystem::current_path(dir);
        scope = std::make_unique<forms::ScopedUi>(ui);
        application = std::make_unique<app::Application>();
        application->MainForm->AppPath = dir;
        application->MainForm->Processes = &view;
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    // The writes of one apply, recorded against a fake game.
    std::vector<testsupport::WriteRecord> recordWrites()
    {
        testsupport::FakeProcessSystem fake;
        auto &memory = fake.addProcess(1, "MORAVPK.EXE");
        memory.poke32(0x0720195C, 1);
        application->MainForm->Processes = &fake;
        application->MainForm->BtnApplyClick();
        application->MainForm->Processes = &view;
        return memory.log();
    }

    std::string dir;
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    forms::ScriptedUi ui;
    std::unique_ptr<forms::ScopedUi> scope;
    std::unique_ptr<app::Application> application;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void FullApply(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state)
        f.application->MainForm->BtnApplyClick();
    if (!f.ui.messages.empty() || !f.ui.errors.empty())
        state.SkipWithError("the apply reported a problem");
    state.counters["writes"] = static_cast<double>(f.recordWrites().size());
}
BENCHMARK(FullApply)->Unit(benchmark::kMicrosecond);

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
    state.counters["failed"] = form.Game().failedWrites();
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

void BarePwriteLoop(benchmark::State &state)
{
    auto &f = fixture();
    auto writes = f.recordWrites();
    std::string path = "/proc/" + std::to_string(f.game.pid()) + "/mem";
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("cannot open the stand-in's memory");
        return;
    }
    for (auto _ : state) {
        for (const auto &w : writes)
            if (::pwrite(fd, w.bytes.data(), w.bytes.size(), static_cast<off_t>(w.address)) !=
                static_cast<ssize_t>(w.bytes.size()))
                state.SkipWithError("write failed");
    }
    ::close(fd);
    state.counters["writes"] = static_cast<double>(writes.size());
}
BENCHMARK(BarePwriteLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
