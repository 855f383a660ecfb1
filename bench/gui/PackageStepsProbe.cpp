// A program that takes the steps a user takes with a large effect package,
// in the current folder (which holds the program's effect packages and
// "s.varn", a settings file of values for their effects): the start, a
// reload of the effect list, and the settings file's load after them.
// "headless" takes them without a window, as the program's commands run
// under the tests; "window" in the main window shown, each step as the
// user's command (the start as the window starts it), until the window is
// idle again. After each step it writes a line to its standard output:
//
//   <step> <CPU ms> <ms> <peak MB>
//
// the step's CPU time (of every thread), its time, and the process's peak
// resident memory so far. It ends with 1 when a step did not end as it
// should (its list not filled, a box other than the reload's).
// The program before the Qt headers, whose "slots" its names would meet.
#include "app/Application.h"
#include "bench/gui/WindowBench.h"
#include "forms/ScriptedUi.h"
#include "forms/Ui.h"
#include "gui/Binding.h"
#include "gui/MainWindow.h"
#include "gui/QtUi.h"

#include <QApplication>
#include <QElapsedTimer>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

double CpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double PeakMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes
}

// Runs `step` and writes its line.
void Step(const char *name, const std::function<void()> &step)
{
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Written alike in every locale (the window's sets the user's).
    std::string line = name;
    for (const double figure : {CpuMs() - cpu, ms, PeakMb()}) {
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, figure, std::chars_format::fixed, 1);
        line += ' ';
        line.append(text, written.ptr);
    }
    std::puts(line.c_str());
    std::fflush(stdout);
}

// The reload's box, the only one the steps may show.
bool OnlyReloaded(const std::vector<std::string> &messages)
{
    return messages == std::vector<std::string>{"重新加载特技效果成功！"};
}

int Headless()
{
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    app::Application application;
    app::TMainForm &f = *application.MainForm;
    Step("start", [&] { f.FormShow(); });
    const int effects = f.LstVwSkillEffect.count();
    Step("reload", [&] { f.SpBtnEffectRefreshClick(); });
    Step("load", [&] { f.LoadSettingsFile("s.varn"); });
    return effects > 0 && f.LstVwSkillEffect.count() == effects && OnlyReloaded(ui.messages) ? 0 : 1;
}

// The window's Ui: message boxes that do not wait for a click, and
// questions answered yes.
class QuietUi : public bench::QuietUi {
public:
    bool confirm(const std::string &) override { return true; }
};

int InWindow(int argc, char **argv)
{
    QApplication qt(argc, argv);
    QuietUi ui;
    forms::setUi(&ui);
    int rc = 1;
    {
        app::Application application;
        app::TMainForm &f = *application.MainForm;
        gui::MainWindow window(application, ui);
        // Until the start's loads have ended: the list filled, the bar gone.
        const auto idle = [&] {
            QElapsedTimer waited;
            waited.start();
            while ((f.LstVwSkillEffect.count() == 0 || f.ProgBar.visible()) && waited.elapsed() < 600000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        Step("start", [&] {
            window.show();
            idle();
        });
        const int effects = f.LstVwSkillEffect.count();
        Step("reload", [&] {
            gui::Bindings::instance().dispatch([&] { f.SpBtnEffectRefreshClick(); });
            QApplication::processEvents();
        });
        Step("load", [&] {
            gui::Bindings::instance().dispatch([&] { f.LoadSettingsFile("s.varn"); });
            QApplication::processEvents();
        });
        rc = effects > 0 && f.LstVwSkillEffect.count() == effects && OnlyReloaded(ui.messages) ? 0 : 1;
    }
    forms::setUi(nullptr);
    return rc;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "headless") == 0)
        return Headless();
    if (argc == 2 && std::strcmp(argv[1], "window") == 0)
        return InWindow(argc, argv);
    std::fprintf(stderr, "usage: %s headless|window\n", argv[0]);
    return 2;
}
