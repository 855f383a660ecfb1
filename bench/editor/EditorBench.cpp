// A full read of the game's memory into the browser window's eight lists,
// next to the records' table reads alone, against the stand-in game filled
// as a game in progress: every general named, every force and legion in use,
// 600 army units in the field.
//
//   Editor/ReadIntoLists   the read command: snapshot, records, all rows
//   Editor/TableReadAlone  the eight kinds read with one transfer per table
#include "bench/editor/EditorGame.h"
#include "forms/ScriptedUi.h"

#include <benchmark/benchmark.h>

namespace {

using namespace editorbench;

void ReadIntoLists(benchmark::State &state)
{
    Host host(*game().memory);
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    editor::TEditorForm form(&host);
    for (auto _ : state) {
        form.SpBtnReadMemoryClick();
        if (form.LstVwGeneral.count() != t::kGenerals || form.LstVwArmy.count() != 600)
            state.SkipWithError("the lists are not complete");
    }
}

template <class R> bool readAll(platform::GameMemory &memory, int count)
{
    std::vector<R> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        records.emplace_back(i, false);
    const bool ok = R::ReadAllFromMemory(memory, records).ok();
    benchmark::DoNotOptimize(records.data());
    return ok;
}

void TableReadAlone(benchmark::State &state)
{
    auto &memory = *game().memory;
    for (auto _ : state) {
        const bool ok = readAll<TGeneralObject>(memory, t::kGenerals) && readAll<TForceObject>(memory, t::kForces) &&
                        readAll<TLegionObject>(memory, t::kLegions) && readAll<TCityObject>(memory, t::kCities) &&
                        readAll<TGateObject>(memory, t::kGates) && readAll<TPortObject>(memory, t::kPorts) &&
                        readAll<TArmyObject>(memory, t::kArmies) && readAll<TTreasureObject>(memory, t::kTreasures);
        if (!ok)
            state.SkipWithError("read failed");
    }
}

BENCHMARK(ReadIntoLists)->Name("Editor/ReadIntoLists")->Unit(benchmark::kMillisecond);
BENCHMARK(TableReadAlone)->Name("Editor/TableReadAlone")->Unit(benchmark::kMillisecond);

}  // namespace
