/*
 * Moves gate and port records between objects and either the running game's memory or a scenario
 * file. One template serves both kinds: Table supplies the starts and counts that differ, and a
 * layout for each place says which member lies at which offset. A read or write picks the layout
 * for its kind and place, wraps the memory or file as a source and hands both to the shared record
 * functions. A record is spread over two tables, its own and the building-state table that holds
 * the durability.
 */
#include "gamedata/GateObject.h"

#include "gamedata/CityObject.h"
#include "gamedata/GameTables.h"
#include "gamedata/RecordLayout.h"

namespace gamedata {

namespace {

using namespace layout;

// Declared without a body, so a kind that has no specialization fails to compile instead of
// borrowing another kind's table.
template <GatePortKind K> struct Table;
template <> struct Table<GatePortKind::Gate> {
    static constexpr const char *kind = "gate";
    static constexpr int count = tables::kGates, firstBuilding = tables::kFirstGateBuilding;
    static constexpr std::int64_t memory = tables::kGateTable, scenario = tables::kScenarioGates;
};
template <> struct Table<GatePortKind::Port> {
    static constexpr const char *kind = "port";
    static constexpr int count = tables::kPorts, firstBuilding = tables::kFirstPortBuilding;
    static constexpr std::int64_t memory = tables::kPortTable, scenario = tables::kScenarioPorts;
};

// The two field lists go with the two segments in the order they are pushed, so the pushes must
// not be swapped. A field's numbers start with its offset in the record and its width in bytes.
template <GatePortKind K> Layout<TGatePortObject<K>> memoryLayout()
{
    using P = TGatePortObject<K>;
    using T = Table<K>;
    Layout<P> l{.kind = T::kind, .source = "game memory", .first = 0, .last = T::count - 1};
    // Ports use the gate stride too, which holds only while both record sizes are the same 144
    // bytes.
    l.segments.push_back({.base = T::memory, .stride = tables::kGateSize});
    // Starting at the kind's first building lets one index serve both tables: port 3 is building
    // 52 + 3 = 55.
    l.segments.push_back(
        {.base = BuildingStateRecord::MemoryAddress(T::firstBuilding), .stride = tables::kBuildingStateSize});
    // clang-format off
    return describe<P, FieldList<
        Text<&P::Name, 4, 7>,
        Number<&P::LegionId, 32, 4>,
        Number<&P::Troops, 36, 4>,
        Number<&P::Gold, 40, 4>,
        Number<&P::Food, 44, 4>,
        Number<&P::Citizens, 48, 4>,
        Numbers<&P::Weapons, 52, 4, 4>,
        Number<&P::Farmers, 84, 4>,
        Number<&P::TowerShips, 88, 4>,
        Number<&P::BattleShips, 92, 4>,
        Number<&P::Energy, 96, 1>,
        Number<&P::MaxDurability, 98, 2>,
        Number<&P::GovernorId, 100, 4>,
        Flag<&P::TrainFlag, 104, 4>>,
    FieldList<
        Number<&P::Durability, BuildingStateRecord::kDurabilityOffset, 4>>>(std::move(l));
    // clang-format on
}

// The scenario record is packed tighter than the one in memory: LegionId takes one byte and
// Durability two. It has no Name or GovernorId, so a scenario read does not supply them.
template <GatePortKind K> Layout<TGatePortObject<K>> scenarioLayout()
{
    using P = TGatePortObject<K>;
    using T = Table<K>;
    Layout<P> l{.kind = T::kind,
                .source = "scenario file",
                .first = 0,
                .last = T::count - 1,
                .fileSize = tables::kScenarioFileSize};
    // Gate 9 starts at 159822 + 64 * 9 = 160398 and ends at 160462, exactly where port 0 begins.
    l.segments.push_back({.base = T::scenario, .stride = tables::kScenarioGateSize});
    l.segments.push_back(
        {.base = BuildingStateRecord::ScenarioOffset(T::firstBuilding), .stride = tables::kScenarioDurabilityStep});
    // Without this, an object filled from memory earlier would keep its old flag after a scenario
    // read.
    l.afterRead = [](P &p) { p.TrainFlag = false; };  // the scenario record has no trained flag
    // clang-format off
    return describe<P, FieldList<
        Bounded<&P::LegionId, 0, 1, 127>,
        Number<&P::Troops, 1, 4>,
        Number<&P::Gold, 5, 4>,
        Number<&P::Food, 9, 4>,
        Number<&P::Citizens, 13, 4>,
        Numbers<&P::Weapons, 17, 4, 4>,
        Number<&P::Farmers, 49, 4>,
        Number<&P::TowerShips, 53, 4>,
        Number<&P::BattleShips, 57, 4>,
        Number<&P::Energy, 61, 1>,
        Number<&P::MaxDurability, 62, 2>>,
    FieldList<
        Number<&P::Durability, 0, 2>>>(std::move(l));
    // clang-format on
}

template <GatePortKind K> const Layout<TGatePortObject<K>> &inMemory()
{
    // Built on first use, once for each kind, and kept until the program ends, so callers may hold
    // the reference.
    static const Layout<TGatePortObject<K>> l = memoryLayout<K>();
    return l;
}
template <GatePortKind K> const Layout<TGatePortObject<K>> &inScenario()
{
    static const Layout<TGatePortObject<K>> l = scenarioLayout<K>();
    return l;
}

}  // namespace

template <GatePortKind K> TGatePortObject<K>::TGatePortObject(int index, bool isBig5) : IsBig5(isBig5), Index(index) {}

template <GatePortKind K> TransferResult TGatePortObject<K>::ReadFromMemory(platform::GameMemory &memory)
{
    return readRecord(inMemory<K>(), *this, MemorySource(memory));
}
template <GatePortKind K> TransferResult TGatePortObject<K>::WriteToMemory(platform::GameMemory &memory)
{
    return writeRecord(inMemory<K>(), *this, MemorySource(memory));
}
template <GatePortKind K> TransferResult TGatePortObject<K>::ReadFromScenario(GameFile &file)
{
    return readRecord(inScenario<K>(), *this, FileSource(file));
}
template <GatePortKind K> TransferResult TGatePortObject<K>::WriteToScenario(GameFile &file)
{
    return writeRecord(inScenario<K>(), *this, FileSource(file));
}
template <GatePortKind K>
TransferResult TGatePortObject<K>::ReadAllFromMemory(platform::GameMemory &memory, std::span<TGatePortObject> records)
{
    return readRecords(inMemory<K>(), records, MemorySource(memory));
}
template <GatePortKind K>
TransferResult TGatePortObject<K>::ReadAllFromScenario(GameFile &file, std::span<TGatePortObject> records)
{
    return readRecords(inScenario<K>(), records, FileSource(file));
}

// The member bodies are visible only here, and the header declares these two instantiations
// extern; a new kind needs a line in both places.
template class TGatePortObject<GatePortKind::Gate>;
template class TGatePortObject<GatePortKind::Port>;

}  // namespace gamedata
