// Saving and loading a settings file against a bare pugixml parse and save of
// the same document: the cost of the element tables on top of the XML.
//
// "General": the main window with the elements built so far. "FullOutline":
// all 314 elements of the outline, each a flag, an element text and three
// attributes over controls of a test form, standing in for the pages still
// to come.
#include "app/Application.h"
#include "bench/Ratio.h"
#include "forms/Controls.h"
#include "settings/SettingsFile.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct OutlineForm : forms::Form {
    OutlineForm() : forms::Form("MainForm")
    {
        for (const std::string &name : settings::Outline()) {
            boxes.push_back(std::make_unique<forms::CheckBox>(this, "CkBx" + name));
            for (int k = 0; k < 4; ++k)
                edits.push_back(std::make_unique<forms::Edit>(this, "Ed" + name + std::to_string(k), "1234"));
        }
    }
    std::vector<std::unique_ptr<forms::CheckBox>> boxes;
    std::vector<std::unique_ptr<forms::Edit>> edits;
};

struct FullOutline {
    FullOutline()
    {
        settings::ElementList list;
        for (const std::string &name : settings::Outline())
            list.push_back(settings::element(
                name, settings::flag("CkBx" + name), settings::text(settings::ElementText, "Ed" + name + "0"),
                settings::text("Low", "Ed" + name + "1"), settings::text("Medium", "Ed" + name + "2"),
                settings::text("High", "Ed" + name + "3")));
        doc.add(std::move(list));
        doc.bind(form);
    }
    OutlineForm form;
    settings::SettingsDocument doc;
};

struct General {
    app::Application application;
    settings::SettingsDocument &doc = application.MainForm->Settings;
};

template <class Fixture> void Save(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.doc.write());
}

template <class Fixture> void Load(benchmark::State &state)
{
    Fixture f;
    const std::string text = f.doc.write();
    for (auto _ : state)
        f.doc.read(text, [](const std::string &) {});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The yardstick: pugixml parses the same text and saves it again.
template <class Fixture> void BareParseAndSave(benchmark::State &state)
{
    Fixture f;
    const std::string text = f.doc.write();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        std::ostringstream out;
        doc.save(out, "  ");
        benchmark::DoNotOptimize(out.str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <class Fixture> void SaveAndLoad(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        f.doc.readInPlace(f.doc.write(), [](const std::string &) {});
}

// Save and load against the bare parse and save, alternating in one run.
template <class Fixture> void SaveAndLoadRatio(benchmark::State &state)
{
    Fixture f;
    const std::string text = f.doc.write();
    bench::MeasureRatio(
        state, [&] { f.doc.readInPlace(f.doc.write(), [](const std::string &) {}); },
        [&] {
            pugi::xml_document doc;
            doc.load_buffer(text.data(), text.size());
            std::ostringstream out;
            doc.save(out, "  ");
            benchmark::DoNotOptimize(out.str());
        });
}

BENCHMARK(Save<General>);
BENCHMARK(Load<General>);
BENCHMARK(SaveAndLoad<General>);
BENCHMARK(BareParseAndSave<General>);
BENCHMARK(SaveAndLoadRatio<General>);
BENCHMARK(Save<FullOutline>);
BENCHMARK(Load<FullOutline>);
BENCHMARK(SaveAndLoad<FullOutline>);
BENCHMARK(BareParseAndSave<FullOutline>);
BENCHMARK(SaveAndLoadRatio<FullOutline>);

}  // namespace
