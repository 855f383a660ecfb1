// The browser window's read of the game's memory through the window, as a
// click on its read command runs it: the records read, the eight lists
// filled and shown. Against the same read with no window (the lists filled
// only), alternating (bench/Ratio.h). Also counts how often the lists' views
// paint while the read runs ("paints_in_read", per read) and after it
// ("paints_after", per read, once the window has handled its events).
//
//   EditorWindow/ReadMemory
//
// Without a display the window draws off screen.
#include "bench/Ratio.h"
#include "bench/editor/EditorGame.h"
#include "bench/gui/WindowBench.h"
#include "forms/ScriptedUi.h"
#include "gui/Binding.h"
#include "gui/QtUi.h"
#include "gui/editor/EditorWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QWindow>


namespace {

using namespace editorbench;
using bench::QuietUi;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void ReadMemory(benchmark::State &state)
{
    bench::application();
    Host host(*game().memory);
    QuietUi ui;
    forms::ScopedUi scope(ui);
    editor::TEditorForm form(&host);
    auto *window = new gui::EditorWindow(form, nullptr);
    window->show();
    for (int k = 0; k < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++k)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    PaintCounter counter;
    for (QTableView *view : window->findChildren<QTableView *>())
        view->viewport()->installEventFilter(&counter);

    Host bareHost(*game().memory);
    forms::ScriptedUi bareUi;
    editor::TEditorForm bare(&bareHost);

    int inRead = 0, after = 0, reads = 0;
    bench::MeasureRatio(
        state,
        [&] {
            counter.paints = 0;
            gui::Bindings::instance().dispatch([&] { form.SpBtnReadMemoryClick(); });
            inRead += counter.paints;
            counter.paints = 0;
            QApplication::processEvents();
            after += counter.paints;
            ++reads;
        },
        [&] {
            forms::ScopedUi headless(bareUi);
            bare.SpBtnReadMemoryClick();
        });
    if (form.LstVwGeneral.count() != t::kGenerals || form.LstVwArmy.count() != 600 || !ui.messages.empty())
        state.SkipWithError("the lists are not complete");
    state.counters["paints_in_read"] = reads ? static_cast<double>(inRead) / reads : 0;
    state.counters["paints_after"] = reads ? static_cast<double>(after) / reads : 0;
    gui::Bindings::instance().unbind(form);
    delete window;
}

BENCHMARK(ReadMemory)->Name("EditorWindow/ReadMemory")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
