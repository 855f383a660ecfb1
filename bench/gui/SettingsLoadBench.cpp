// The settings load of the main window as the data grow: the window shown
// over an effect package of every number 0 ... N - 1 (N = 600, 6,000 and
// 60,000, every number an effect may have), its effect page on screen,
// loads a settings file with a value for every parameter of every effect,
// as the load command does (two files in turn, each changing every row's
// values, after one untimed load as the start's): the load lets the
// window's messages run after every row, and the window redraws what
// changed. Each scale in a window of its own, one after the other; "ms" is
// the median load, and "ratio10" the median over that of the scale ten
// times smaller measured before it in the same run: about 10 while the load
// grows linearly.
//
//   SettingsLoadInWindow/600, /6000, /60000
//
// Without a display the window draws off screen.
// The program before the Qt headers, whose "slots" its names would meet.
#include "app/Application.h"
#include "bench/Ratio.h"
#include "bench/gui/WindowBench.h"
#include "forms/ScriptedUi.h"
#include "gui/Binding.h"
#include "gui/MainWindow.h"
#include "tests/support/GeneratedPackages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program in a folder of its own holding the effect package of `effects`
// numbers and the two settings files, its window shown past the start panel
// with the effect page on top.
struct WindowAtScale {
    explicit WindowAtScale(int effects) : effects(effects)
    {
        char pattern[] = "/tmp/varn-bench-window-XXXXXX";
        dir = ::mkdtemp(pattern);
        bench::WriteEveryNumberPackages(dir, effects);
        for (int k = 0; k < 2; ++k) {
            files.push_back((dir / ("s" + std::to_string(k) + ".varn")).string());
            std::ofstream(files.back(), std::ios::binary) << bench::EffectSettingsFile(effects, 7 * k);
        }
        previous = fs::current_path();
        fs::current_path(dir);
        scope = std::make_unique<forms::ScopedUi>(ui);
        application = std::make_unique<app::Application>();
        window = std::make_unique<gui::MainWindow>(*application, ui);
        window->show();
        app::TMainForm &f = form();
        QElapsedTimer waited;
        waited.start();
        while ((f.LstVwSkillEffect.count() < effects || f.ProgBar.visible()) && waited.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        gui::Bindings::instance().dispatch([&f] { f.ImgStartClick(); });
        auto *tabs = window->findChild<QTabWidget *>("PCMain");
        tabs->setCurrentWidget(window->findChild<QWidget *>("TSEffect"));
        QApplication::processEvents();
    }
    ~WindowAtScale()
    {
        window.reset();
        application.reset();
        scope.reset();
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    app::TMainForm &form() { return *application->MainForm; }

    int effects;
    fs::path dir, previous;
    std::vector<std::string> files;
    bench::QuietUi ui;
    std::unique_ptr<forms::ScopedUi> scope;
    std::unique_ptr<app::Application> application;
    std::unique_ptr<gui::MainWindow> window;
};

// The median load of each scale measured so far in this run.
std::map<int, double> &medians()
{
    static std::map<int, double> measured;
    return measured;
}

void SettingsLoadInWindow(benchmark::State &state)
{
    bench::application();
    const int effects = static_cast<int>(state.range(0));
    WindowAtScale scaled(effects);
    app::TMainForm &f = scaled.form();
    if (f.LstVwSkillEffect.count() != effects) {
        state.SkipWithError("the effect package did not load");
        return;
    }
    // A first load, untimed, as the start loads the last settings file: the
    // memory the loads take comes from the system once.
    gui::Bindings::instance().dispatch([&] { f.LoadSettingsFile(scaled.files[1]); });
    QApplication::processEvents();
    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string &file = scaled.files[next++ % scaled.files.size()];
        const auto start = std::chrono::steady_clock::now();
        gui::Bindings::instance().dispatch([&] { f.LoadSettingsFile(file); });
        QApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    if (!scaled.ui.messages.empty())
        state.SkipWithError(("the load said: " + scaled.ui.messages.front()).c_str());
    const double ms = bench::Median(times);
    medians()[effects] = ms;
    state.counters["ms"] = ms;
    if (const auto smaller = medians().find(effects / 10); smaller != medians().end() && smaller->second > 0)
        state.counters["ratio10"] = ms / smaller->second;
}

BENCHMARK(SettingsLoadInWindow)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
