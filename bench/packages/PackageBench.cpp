// The package pages' steps as the data grow: a settings load, a save with
// values that wait for their effects, an effect configuration import and the
// package-list refresh, each at 1×, 10× and 100× of 60 effects (as many
// waiting) and 10 custom packages; a reload of the effect list that gives
// 300 loaded effects back the values waiting for them, and a load of three
// effect packages that each hold the same 150 numbers, at 1×, 10× and 100×
// of those (up to 30,000 numbers, half the table, and 15,000 numbers in each
// package); the open of one item of 500 parameters on the custom-package
// page and on the effect page (up to 50,000 parameters, as many columns);
// and the load of an effect package of 600 numbers, each with a parameter
// of every type (at 100× every number an effect may have, 0 ... 59999,
// 57.8 MB). Each is timed at the three scales in turn in every iteration.
// "ms1", "ms10" and "ms100" are the medians; "ratio10" is 10× over 1× and
// "ratio100" 100× over 10×: about 10 each while a step grows linearly.
#include "bench/ProgramFixture.h"
#include "bench/Ratio.h"
#include "tests/support/GeneratedPackages.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Effect packages of the program in `dir`: `original` as OriginalEffect.vcp,
// the other two without effects.
void InstallEffectPackages(const std::string &dir, const std::string &original)
{
    const std::filesystem::path folder = std::filesystem::path(dir) / "effect-conf";
    std::filesystem::create_directories(folder);
    const std::string none = "<SkillEffectPackage />";
    std::ofstream(folder / "OriginalEffect.vcp", std::ios::binary) << original;
    std::ofstream(folder / "AdditionalEffect.vcp", std::ios::binary) << none;
    std::ofstream(folder / "CustomizeEffect.vcp", std::ios::binary) << none;
}

// The program in its folder with the generated packages of one scale,
// its effect and package lists loaded, and the settings file of that data.
// Beside it, a program of its own for the reload with values waiting for
// its effects, one whose three effect packages hold the same numbers, one
// with the wide item as a custom package and as an effect, and one whose
// effect package holds every number of the scale.
struct Scaled {
    explicit Scaled(int scale)
        : data{60 * scale, 60 * scale, 10 * scale}, reloaded{300 * scale, 0, 0}, sameNumbers{150 * scale, 0, 0, true}
    {
        const int wide = 500 * scale;
        std::filesystem::create_directories(std::filesystem::path(wideProgram.dir) / "customize");
        std::ofstream(std::filesystem::path(wideProgram.dir) / "customize" / "wide.vcp", std::ios::binary)
            << testsupport::GeneratedData::wideCustomPackage(wide);
        InstallEffectPackages(wideProgram.dir, testsupport::GeneratedData::wideEffectPackage(wide));
        wideForm().ListCustomPackages();
        wideForm().LstVwCMPackage.select(0);
        wideForm().LoadEffectPackages();
        InstallEffectPackages(everyNumberProgram.dir, testsupport::GeneratedData::everyNumberPackage(600 * scale));
        everyNumberForm().LoadEffectPackages();
        data.install(program.dir);
        settingsFile = (std::filesystem::path(program.dir) / "s.varn").string();
        form().LoadEffectPackages();
        form().ListCustomPackages();
        form().LoadSettingsFile(settingsFile);
        program.ui.messages.clear();
        reloaded.install(reloadProgram.dir);
        reloadForm().LoadEffectPackages();
        sameNumbers.install(sameNumbersProgram.dir);
        sameNumbersForm().LoadEffectPackages();
    }
    app::TMainForm &form() { return *program.application->MainForm; }
    app::TMainForm &reloadForm() { return *reloadProgram.application->MainForm; }
    app::TMainForm &sameNumbersForm() { return *sameNumbersProgram.application->MainForm; }
    app::TMainForm &wideForm() { return *wideProgram.application->MainForm; }
    app::TMainForm &everyNumberForm() { return *everyNumberProgram.application->MainForm; }

    bench::Program program;
    testsupport::GeneratedData data;
    std::string settingsFile;
    std::vector<std::string> effectLines = data.effectConfigLines();
    bench::Program reloadProgram;
    testsupport::GeneratedData reloaded;
    std::map<int, testsupport::GeneratedData::Values> waitingForLoaded = reloaded.waitingForLoaded();
    bench::Program sameNumbersProgram;
    testsupport::GeneratedData sameNumbers;
    bench::Program wideProgram;
    bench::Program everyNumberProgram;
};

struct Scales {
    std::array<std::unique_ptr<Scaled>, 3> at;
    Scales()
    {
        for (int k = 0, scale = 1; k < 3; ++k, scale *= 10)
            at[static_cast<std::size_t>(k)] = std::make_unique<Scaled>(scale);
    }
    // The ScopedUi of each program: the last one made goes first.
    ~Scales()
    {
        for (int k = 2; k >= 0; --k)
            at[static_cast<std::size_t>(k)].reset();
    }
};

Scales &scales()
{
    static Scales s;
    return s;
}

// `work` at the three scales in turn, with the medians and their ratios.
template <class Work> void PerScale(benchmark::State &state, Work work)
{
    Scales &s = scales();
    std::vector<std::function<void()>> works;
    for (auto &scaled : s.at)
        works.push_back([&work, &scaled] {
            work(*scaled);
            scaled->program.ui.messages.clear();
            scaled->reloadProgram.ui.messages.clear();
            scaled->sameNumbersProgram.ui.messages.clear();
            scaled->wideProgram.ui.messages.clear();
            scaled->everyNumberProgram.ui.messages.clear();
        });
    const std::vector<double> ms = bench::MeasureMedians(state, works);
    state.counters["ms1"] = ms[0];
    state.counters["ms10"] = ms[1];
    state.counters["ms100"] = ms[2];
    state.counters["ratio10"] = ms[0] > 0 ? ms[1] / ms[0] : 0;
    state.counters["ratio100"] = ms[1] > 0 ? ms[2] / ms[1] : 0;
}

// The settings file of the data: the effects' values (and as many waiting),
// the automatic packages' order with names that wait.
void SettingsLoadScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { s.form().LoadSettingsFile(s.settingsFile); });
}
BENCHMARK(SettingsLoadScaleRatio)->Unit(benchmark::kMillisecond);

// The whole document, with the values that wait among the loaded ones.
void SaveWithWaitingScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { benchmark::DoNotOptimize(s.form().Settings.write()); });
}
BENCHMARK(SaveWithWaitingScaleRatio)->Unit(benchmark::kMillisecond);

// One line for every loaded effect.
void EffectImportScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { s.form().ImportEffectConfigLines(s.effectLines, "g.veft"); });
}
BENCHMARK(EffectImportScaleRatio)->Unit(benchmark::kMillisecond);

// The folder listed again, the automatic packages keeping their order.
void PackageListRefreshScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { s.form().SpBtnCMPRefreshClick(); });
}
BENCHMARK(PackageListRefreshScaleRatio)->Unit(benchmark::kMillisecond);

// The effect list reloaded with values waiting for every effect it loads
// (every seventh effect's Number not fitting): each effect takes them back.
void EffectReloadWithWaitingScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) {
        s.reloadForm().EffectValuesWaiting = s.waitingForLoaded;
        s.reloadForm().SpBtnEffectRefreshClick();
    });
}
BENCHMARK(EffectReloadWithWaitingScaleRatio)->Unit(benchmark::kMillisecond);

// The three effect packages, each with the same numbers, loaded again (by a
// reload, which lets the packages loaded before go).
void EffectLoadSameNumbersScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { s.sameNumbersForm().SpBtnEffectRefreshClick(); });
}
BENCHMARK(EffectLoadSameNumbersScaleRatio)->Unit(benchmark::kMillisecond);

// The custom package of one item with as many parameters as the scale
// gives, opened (again) on its page: a column and a cell per parameter.
void WideItemOpenScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { s.wideForm().LstVwCMPackageDblClick(); });
}
BENCHMARK(WideItemOpenScaleRatio)->Unit(benchmark::kMillisecond);

// The effect of that many parameters loaded into the effect list (by a
// reload, with its two packages without effects).
void WideEffectLoadScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { s.wideForm().SpBtnEffectRefreshClick(); });
}
BENCHMARK(WideEffectLoadScaleRatio)->Unit(benchmark::kMillisecond);

// The effect package of every number of the scale loaded whole, the list
// filled and sorted (by a reload); at 100× every number 0 ... 59999.
void EffectLoadEveryNumberScaleRatio(benchmark::State &state)
{
    PerScale(state, [](Scaled &s) { s.everyNumberForm().SpBtnEffectRefreshClick(); });
}
BENCHMARK(EffectLoadEveryNumberScaleRatio)->Unit(benchmark::kMillisecond);

}  // namespace
