/*
 * Reads forces and legions from the game's memory or a scenario file; nothing here writes them.
 * Four layouts, one for each pairing of record and place, are built on first use and then shared
 * by later reads. A read hands its layout, the object and a source to the shared record functions,
 * and the layout's afterRead step sets Valid, which is not a field of the record.
 */
#include "gamedata/ForceObject.h"

#include "gamedata/GameTables.h"
#include "gamedata/RecordLayout.h"

namespace gamedata {

namespace {

using namespace layout;
using F = TForceObject;
using L = TLegionObject;

const Layout<F> &forceInMemory()
{
    // The lambda is called at once, and a local static runs it only on the first call, even with
    // several threads; this lets the layout be filled step by step and still be const.
    static const Layout<F> l = [] {
        // The last number belongs to the range, hence the minus one: 47 forces are numbers 0-46.
        Layout<F> l{.kind = "force", .source = "game memory", .first = 0, .last = tables::kForces - 1};
        l.segments.push_back({.base = tables::kForceTable, .stride = tables::kForceSize});
        // Valid is derived from the ruler just read, so it must follow the fields: ruler 7 gives
        // true, -1 gives false, also for an object that was valid before.
        l.afterRead = [](F &f) { f.Valid = f.RulerId != -1; };
        // clang-format off
        return describe<F, FieldList<
            Number<&F::RulerId, 4, 4>,
            Number<&F::StrategistId, 8, 4>,
            Number<&F::Title, 60, 4>,
            Number<&F::CountryNameId, 64, 4>,
            Number<&F::Colour, 68, 4>>>(std::move(l));
        // clang-format on
    }();
    return l;
}

const Layout<F> &forceInScenario()
{
    static const Layout<F> l = [] {
        Layout<F> l{.kind = "force",
                    .source = "scenario file",
                    .first = 0,
                    .last = tables::kForces - 1,
                    .fileSize = tables::kScenarioFileSize};
        l.segments.push_back({.base = tables::kScenarioForces, .stride = tables::kScenarioForceSize});
        // The test works on the member, not on the two bytes of the file, so it is the same as for
        // the four bytes in memory.
        l.afterRead = [](F &f) { f.Valid = f.RulerId != -1; };
        // clang-format off
        return describe<F, FieldList<
            Bounded<&F::RulerId, 0, 2, 1099>,
            Bounded<&F::StrategistId, 2, 2, 1099>,
            Bounded<&F::Title, 51, 1, 127>,
            Bounded<&F::CountryNameId, 52, 1, 127>,
            Bounded<&F::Colour, 53, 1, 127>>>(std::move(l));
        // clang-format on
    }();
    return l;
}

const Layout<L> &legionInMemory()
{
    static const Layout<L> l = [] {
        Layout<L> l{.kind = "legion", .source = "game memory", .first = 0, .last = tables::kLegions - 1};
        l.segments.push_back({.base = tables::kLegionTable, .stride = tables::kLegionSize});
        // A legion is taken as present by its force, not by its leader; one with a force but
        // LeaderId -1 is still valid.
        l.afterRead = [](L &g) { g.Valid = g.ForceId != -1; };
        // clang-format off
        return describe<L, FieldList<
            Number<&L::ForceId, 4, 4>,
            Number<&L::Number, 8, 4>,
            Number<&L::LeaderId, 12, 4>,
            Number<&L::ActionPoints, 44, 4>>>(std::move(l));
        // clang-format on
    }();
    return l;
}

const Layout<L> &legionInScenario()
{
    static const Layout<L> l = [] {
        Layout<L> l{.kind = "legion",
                    .source = "scenario file",
                    .first = 0,
                    .last = tables::kLegions - 1,
                    .fileSize = tables::kScenarioFileSize};
        l.segments.push_back({.base = tables::kScenarioLegions, .stride = tables::kScenarioLegionSize});
        l.afterRead = [](L &g) {
            // Set here so that an object read from memory earlier does not keep its old points.
            g.ActionPoints = 0;  // the scenario file holds none
            g.Valid = g.ForceId != -1;
        };
        // clang-format off
        return describe<L, FieldList<
            Bounded<&L::ForceId, 0, 1, 127>,
            Number<&L::Number, 1, 1>,
            Bounded<&L::LeaderId, 2, 2, 1099>>>(std::move(l));
        // clang-format on
    }();
    return l;
}

}  // namespace

TForceObject::TForceObject(int index, bool isBig5) : IsBig5(isBig5), Index(index) {}

TransferResult TForceObject::ReadFromMemory(platform::GameMemory &memory)
{
    return readRecord(forceInMemory(), *this, MemorySource(memory));
}
TransferResult TForceObject::ReadFromScenario(GameFile &file)
{
    return readRecord(forceInScenario(), *this, FileSource(file));
}
TransferResult TForceObject::ReadAllFromMemory(platform::GameMemory &memory, std::span<TForceObject> records)
{
    return readRecords(forceInMemory(), records, MemorySource(memory));
}
TransferResult TForceObject::ReadAllFromScenario(GameFile &file, std::span<TForceObject> records)
{
    return readRecords(forceInScenario(), records, FileSource(file));
}

// Only the number and the text flag are set here; ForceId stays -1, and so Valid false, until a
// read fills them.
TLegionObject::TLegionObject(int index, bool isBig5) : IsBig5(isBig5), Index(index) {}

TransferResult TLegionObject::ReadFromMemory(platform::GameMemory &memory)
{
    return readRecord(legionInMemory(), *this, MemorySource(memory));
}
TransferResult TLegionObject::ReadFromScenario(GameFile &file)
{
    return readRecord(legionInScenario(), *this, FileSource(file));
}
TransferResult TLegionObject::ReadAllFromMemory(platform::GameMemory &memory, std::span<TLegionObject> records)
{
    return readRecords(legionInMemory(), records, MemorySource(memory));
}
TransferResult TLegionObject::ReadAllFromScenario(GameFile &file, std::span<TLegionObject> records)
{
    return readRecords(legionInScenario(), records, FileSource(file));
}

}  // namespace gamedata
