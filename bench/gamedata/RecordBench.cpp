// Reading the game's entity tables: every kind from the stand-in game's
// memory (through /proc/<pid>/mem) and from a scenario file on disk, next to
// the yardstick of one bulk read of the same address or file range.
//
//   Memory/<kind>/Table       all records of the kind, one transfer per table
//   Memory/<kind>/EachRecord  all records, one reader call per record
//   Memory/<kind>/BulkRead    one read of the same range, nothing decoded
//   Memory/AllTables          the eight kinds (cities, gates and ports with
//                             the building states of all 87 buildings)
//   Scenario/...              the same for a full scenario file
#include "bench/Ratio.h"
#include "gamedata/Moravdataobject.h"
#include "tests/support/StandInGame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace gamedata;
using Bytes = std::vector<std::uint8_t>;

// Repeatable filler in the range 0x21 to 0x7E, so it never yields a zero byte. The shifted term
// moves the sequence every 128 bytes: index 1 gives 0x21 + 37 = 0x46, and index 128 gives 0x21 +
// (4736 + 11) % 94 = 0x50, where the first term alone would give 0x45.
std::uint8_t pattern(std::size_t i) { return static_cast<std::uint8_t>(0x21 + (i * 37 + (i >> 7) * 11) % 94); }

// Two-character GBK names: 曹操, 刘备, 孙权, ... cycled.
const char *const kGbkNames[] = {"\xB2\xDC\xB2\xD9", "\xC1\xF5\xB1\xB8", "\xCB\xEF\xC8\xA8", "\xD6\xEE\xB8\xF0"};

// Builds a whole table image in the caller's buffer: filler everywhere first, then names and
// zeroed fields on top, so the later steps must stay later. Offsets are relative to the start of a
// record, and the caller must keep them inside recordSize, as nothing is checked here.
void fillTable(Bytes &table, std::size_t recordSize, std::size_t count, const std::vector<int> &nameOffsets,
               const std::vector<int> &zeroAfter)
{
    // The same buffer serves tables of different sizes. Whatever an earlier table left in it is
    // overwritten by the filler.
    table.resize(recordSize * count);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = pattern(i);
    for (std::size_t r = 0; r < count; ++r) {
        std::uint8_t *rec = table.data() + recordSize * r;
        for (std::size_t k = 0; k < nameOffsets.size(); ++k) {
            // Neighbouring records and neighbouring pieces get different names: in record 3, piece
            // 0 takes name 3 and piece 1 takes name 0. Each piece is four bytes plus a terminator,
            // five in all.
            std::memcpy(rec + nameOffsets[k], kGbkNames[(r + k) % 4], 4);
            rec[nameOffsets[k] + 4] = 0;
        }
        // Each offset clears four bytes. For generals, 19 and 23 together blank bytes 19 to 26.
        for (int z : zeroAfter)
            std::memset(rec + z, 0, 4);
    }
}

// A contiguous stretch of game memory in bytes, used by the bulk reads to cover what a table read
// transfers.
struct Range {
    std::uint32_t address;
    std::size_t size;
};

struct Game {
    Game()
    {
        // The memory has to be open before the writes below. The buffer t is then refilled and
        // written out once per table.
        memory = game.openMemory();
        Bytes t;
        // Generals: surname, given name (second pieces empty), courtesy name.
        fillTable(t, tables::kGeneralSize, tables::kGenerals, {4, 9, 14}, {19, 23});
        write(tables::kGeneralTable, t);
        fillTable(t, tables::kCitySize, tables::kCities, {4}, {});
        write(tables::kCityTable, t);
        fillTable(t, tables::kGateSize, tables::kGates, {4}, {});
        write(tables::kGateTable, t);
        fillTable(t, tables::kPortSize, tables::kPorts, {4}, {});
        write(tables::kPortTable, t);
        fillTable(t, tables::kForceSize, tables::kForces, {}, {});
        write(tables::kForceTable, t);
        fillTable(t, tables::kLegionSize, tables::kLegions, {}, {});
        write(tables::kLegionTable, t);
        // The offsets are only four apart, so the second piece replaces the first one's
        // terminator. The result is one eight-byte name in bytes 4 to 11, ended at byte 12; the
        // offsets must stay in ascending order for this.
        fillTable(t, tables::kTreasureSize, tables::kTreasures, {4, 8}, {});
        write(tables::kTreasureTable, t);
        // The building states form one table for all buildings. City, gate and port reads each use
        // their own part of it.
        fillTable(t, tables::kBuildingStateSize, tables::kBuildings, {}, {});
        write(tables::kBuildingStateTable, t);
        fillTable(t, tables::kArmySize, tables::kArmies, {}, {});
        write(tables::kArmyTable, t);
    }
    void write(std::uint32_t address, const Bytes &b)
    {
        if (!memory->write(address, b.data(), b.size()))
            throw std::runtime_error("cannot fill the stand-in's tables");
    }

    // Must precede memory, so that the handle goes away before the game it belongs to.
    testsupport::StandInGame game;
    std::unique_ptr<platform::GameMemory> memory;
};

Game &game()
{
    // Created by the first benchmark that asks for it, then kept until the program exits. If the
    // constructor throws, the next call tries again.
    static Game g;
    return g;
}

// Writes a synthetic scenario to the temporary directory, opens it for reading, and deletes it on
// destruction.
struct ScenarioFile {
    ScenarioFile()
    {
        // The process id in the name keeps benchmark processes running at the same time from
        // overwriting each other's file.
        path = (std::filesystem::temp_directory_path() / ("varn-bench-scen-" + std::to_string(::getpid()) + ".mrv"))
                   .string();
        Bytes bytes(tables::kScenarioFileSize);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = pattern(i);
        // Eleven bytes take in the string's terminator, so bytes 8 to 18 are set. This and the
        // next assignment must follow the filler loop, which would otherwise overwrite them.
        std::memcpy(bytes.data() + 8, "DRAX%MORAV", 11);
        bytes[4] = 0x16;
        for (int g = 0; g < tables::kScenarioGeneralCount; ++g) {
            // General g takes name g % 4 and the one after it: general 3 gets the fourth name at
            // offset 0 and the first at offset 5. Bytes 15 to 22 are cleared.
            std::uint8_t *r = bytes.data() + tables::kScenarioGenerals + tables::kScenarioGeneralSize * g;
            std::memcpy(r, kGbkNames[g % 4], 4);
            std::memcpy(r + 5, kGbkNames[(g + 1) % 4], 4);
            std::memset(r + 15, 0, 8);
        }
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before it is opened for reading below.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::string error;
        file = DiskGameFile::open(path, GameFileKind::Scenario, error);
        if (!file)
            throw std::runtime_error(error);
    }
    // Runs while file is still open, since members are destroyed after this body. POSIX allows it:
    // the name disappears now and the data when the last handle closes.
    ~ScenarioFile() { std::filesystem::remove(path); }

    std::string path;
    std::unique_ptr<DiskGameFile> file;
};

ScenarioFile &scenario()
{
    // Written and opened on first use, so a run that selects only memory benchmarks never creates
    // the file.
    static ScenarioFile s;
    return s;
}

// Makes count records numbered from 0, ready to be filled by a reader. The benchmarks call it
// inside their timed loops, so each read starts from new records and their construction is part of
// the result.
template <class R> std::vector<R> fresh(int count)
{
    std::vector<R> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        records.emplace_back(i, false);
    return records;
}

// ---- game memory ----

template <class R> void MemoryTable(benchmark::State &state, int count)
{
    // Taken before the loop, so that starting and filling the game is not timed.
    auto &memory = *game().memory;
    for (auto _ : state) {
        auto records = fresh<R>(count);
        // SkipWithError marks the run as failed but does not leave the loop body; the rest of this
        // iteration still executes.
        if (!R::ReadAllFromMemory(memory, records).ok())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(records.data());
    }
}

template <class R> void MemoryEachRecord(benchmark::State &state, int count)
{
    auto &memory = *game().memory;
    for (auto _ : state) {
        auto records = fresh<R>(count);
        // The same records as in MemoryTable, but with a reader call for each, so the difference
        // between the two shows the cost of the separate calls.
        for (auto &r : records)
            if (!r.ReadFromMemory(memory).ok())
                state.SkipWithError("read failed");
        benchmark::DoNotOptimize(records.data());
    }
}

// Reads the ranges one after the other into `buffer`, which has room for all.
bool bulkRead(platform::GameMemory &memory, const std::vector<Range> &ranges, Bytes &buffer)
{
    std::size_t at = 0;
    bool ok = true;
    for (const auto &r : ranges) {
        // The read stands to the left of &&, so a failure does not skip the remaining ranges, yet
        // the result stays false. With the operands swapped, a failed run would transfer less and
        // look faster.
        ok = memory.read(r.address, buffer.data() + at, r.size) && ok;
        at += r.size;
    }
    benchmark::DoNotOptimize(buffer.data());
    return ok;
}

// Sizes the buffer to the sum of the ranges, which is what bulkRead needs, since it places them
// end to end without checking for room.
Bytes roomFor(const std::vector<Range> &ranges)
{
    std::size_t total = 0;
    for (const auto &r : ranges)
        total += r.size;
    return Bytes(total);
}

void MemoryBulkRead(benchmark::State &state, std::vector<Range> ranges)
{
    auto &memory = *game().memory;
    // Allocated once outside the loop, so the yardstick measures only the transfer.
    Bytes buffer = roomFor(ranges);
    for (auto _ : state)
        if (!bulkRead(memory, ranges, buffer))
            state.SkipWithError("read failed");
}

// A table read into records against the bulk read of its bytes, alternating.
template <class R> void MemoryTableRatio(benchmark::State &state, int count, std::vector<Range> ranges)
{
    auto &memory = *game().memory;
    Bytes buffer = roomFor(ranges);
    // Shared by both lambdas through capture by reference. It collects failures from either side
    // and is checked once, after MeasureRatio returns.
    bool ok = true;
    bench::MeasureRatio(
        state,
        [&] {
            auto records = fresh<R>(count);
            // The read comes before && ok so that it still runs after an earlier failure.
            ok = R::ReadAllFromMemory(memory, records).ok() && ok;
            benchmark::DoNotOptimize(records.data());
        },
        [&] { ok = bulkRead(memory, ranges, buffer) && ok; });
    if (!ok)
        state.SkipWithError("read failed");
}

// Both factors are widened before multiplying, so the product is computed as std::size_t and not
// in 32 bits.
Range table(std::uint32_t start, std::uint32_t size, int count)
{
    return {start, static_cast<std::size_t>(size) * static_cast<std::size_t>(count)};
}
// The part of the building state table for count buildings from first on. Records are taken to lie
// one after another, so one address and one length describe them.
Range states(int first, int count)
{
    return {BuildingStateRecord::MemoryAddress(first), static_cast<std::size_t>(tables::kBuildingStateSize) * count};
}

// Builds all eight record vectors before reading any of them. The reads are chained with &&, so
// the first failure skips the rest and the function returns false.
bool readAllTables(platform::GameMemory &memory)
{
    auto generals = fresh<TGeneralObject>(tables::kGenerals);
    auto forces = fresh<TForceObject>(tables::kForces);
    auto legions = fresh<TLegionObject>(tables::kLegions);
    auto cities = fresh<TCityObject>(tables::kCities);
    auto gates = fresh<TGateObject>(tables::kGates);
    auto ports = fresh<TPortObject>(tables::kPorts);
    auto army = fresh<TArmyObject>(tables::kArmies);
    auto treasures = fresh<TTreasureObject>(tables::kTreasures);
    const bool ok =
        TGeneralObject::ReadAllFromMemory(memory, generals).ok() &&
        TForceObject::ReadAllFromMemory(memory, forces).ok() &&
        TLegionObject::ReadAllFromMemory(memory, legions).ok() &&
        TCityObject::ReadAllFromMemory(memory, cities).ok() && TGateObject::ReadAllFromMemory(memory, gates).ok() &&
        TPortObject::ReadAllFromMemory(memory, ports).ok() && TArmyObject::ReadAllFromMemory(memory, army).ok() &&
        TTreasureObject::ReadAllFromMemory(memory, treasures).ok();
    benchmark::DoNotOptimize(generals.data());
    return ok;
}

void MemoryAllTables(benchmark::State &state)
{
    auto &memory = *game().memory;
    for (auto _ : state)
        if (!readAllTables(memory))
            state.SkipWithError("read failed");
}

void MemoryAllTablesRatio(benchmark::State &state, std::vector<Range> ranges)
{
    auto &memory = *game().memory;
    Bytes buffer = roomFor(ranges);
    bool ok = true;
    // The first callable is the work being judged and the second the bulk read it is compared
    // with. Both use the same memory, and ok keeps a failure from either.
    bench::MeasureRatio(
        state, [&] { ok = readAllTables(memory) && ok; }, [&] { ok = bulkRead(memory, ranges, buffer) && ok; });
    if (!ok)
        state.SkipWithError("read failed");
}

// ---- scenario file ----

template <class R> void ScenarioTable(benchmark::State &state, int count)
{
    // The file stays open between iterations, so opening it is not part of the measurement.
    auto &file = *scenario().file;
    for (auto _ : state) {
        auto records = fresh<R>(count);
        if (!R::ReadAllFromScenario(file, records).ok())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(records.data());
    }
}

template <class R> void ScenarioEachRecord(benchmark::State &state, int count)
{
    auto &file = *scenario().file;
    for (auto _ : state) {
        auto records = fresh<R>(count);
        // One reader call per record on the already open file, the counterpart of
        // MemoryEachRecord.
        for (auto &r : records)
            if (!r.ReadFromScenario(file).ok())
                state.SkipWithError("read failed");
        benchmark::DoNotOptimize(records.data());
    }
}

void ScenarioBulkRead(benchmark::State &state, std::int64_t offset, std::size_t size)
{
    auto &file = *scenario().file;
    // Reused by each iteration, so no allocation is timed.
    Bytes buffer(size);
    for (auto _ : state) {
        if (!file.read(static_cast<std::uint64_t>(offset), buffer.data(), size))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
}

void ScenarioAllTables(benchmark::State &state)
{
    auto &file = *scenario().file;
    for (auto _ : state) {
        auto generals = fresh<TGeneralObject>(tables::kGenerals);
        auto forces = fresh<TForceObject>(tables::kForces);
        auto legions = fresh<TLegionObject>(tables::kLegions);
        auto cities = fresh<TCityObject>(tables::kCities);
        auto gates = fresh<TGateObject>(tables::kGates);
        auto ports = fresh<TPortObject>(tables::kPorts);
        auto treasures = fresh<TTreasureObject>(tables::kTreasures);
        // Seven kinds here against eight in memory: armies are not read from the scenario. As in
        // readAllTables, the first failure skips the remaining reads.
        const bool ok = TGeneralObject::ReadAllFromScenario(file, generals).ok() &&
                        TForceObject::ReadAllFromScenario(file, forces).ok() &&
                        TLegionObject::ReadAllFromScenario(file, legions).ok() &&
                        TCityObject::ReadAllFromScenario(file, cities).ok() &&
                        TGateObject::ReadAllFromScenario(file, gates).ok() &&
                        TPortObject::ReadAllFromScenario(file, ports).ok() &&
                        TTreasureObject::ReadAllFromScenario(file, treasures).ok();
        if (!ok)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(generals.data());
    }
}

// Registers four benchmarks for one record kind. The ranges must cover the bytes that R's table
// read transfers, or BulkRead and Ratio compare unequal work.
template <class R> void registerMemory(const char *kind, int count, std::vector<Range> ranges)
{
    const std::string name = std::string("Memory/") + kind;
    benchmark::RegisterBenchmark((name + "/Table").c_str(), MemoryTable<R>, count)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/EachRecord").c_str(), MemoryEachRecord<R>, count)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/BulkRead").c_str(), MemoryBulkRead, ranges)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/Ratio").c_str(), MemoryTableRatio<R>, count, ranges)
        ->Unit(benchmark::kMicrosecond);
}

// Registers three benchmarks for one kind; there is no Ratio variant for files. The offset and
// size describe the kind's table within the file and are used only by BulkRead.
template <class R> void registerScenario(const char *kind, int count, std::int64_t offset, std::size_t size)
{
    const std::string name = std::string("Scenario/") + kind;
    benchmark::RegisterBenchmark((name + "/Table").c_str(), ScenarioTable<R>, count)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/EachRecord").c_str(), ScenarioEachRecord<R>, count)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/BulkRead").c_str(), ScenarioBulkRead, offset, size)
        ->Unit(benchmark::kMicrosecond);
}

int registerAll()
{
    using namespace tables;
    registerMemory<TGeneralObject>("General", kGenerals, {table(kGeneralTable, kGeneralSize, kGenerals)});
    registerMemory<TForceObject>("Force", kForces, {table(kForceTable, kForceSize, kForces)});
    registerMemory<TLegionObject>("Legion", kLegions, {table(kLegionTable, kLegionSize, kLegions)});
    // City records draw on two tables, so the building states are a second range. Cities start at
    // building 0, while gates and ports start at their own first building index.
    registerMemory<TCityObject>("City", kCities, {table(kCityTable, kCitySize, kCities), states(0, kCities)});
    registerMemory<TGateObject>("Gate", kGates,
                                {table(kGateTable, kGateSize, kGates), states(kFirstGateBuilding, kGates)});
    registerMemory<TPortObject>("Port", kPorts,
                                {table(kPortTable, kPortSize, kPorts), states(kFirstPortBuilding, kPorts)});
    registerMemory<TArmyObject>("Army", kArmies, {table(kArmyTable, kArmySize, kArmies)});
    registerMemory<TTreasureObject>("Treasure", kTreasures, {table(kTreasureTable, kTreasureSize, kTreasures)});
    benchmark::RegisterBenchmark("Memory/AllTables/Table", MemoryAllTables)->Unit(benchmark::kMicrosecond);
    // The first range is a single stretch from the start of the city table to the end of the
    // generals plus the size of all treasures. It relies on the tables lying in that stretch, with
    // the treasures directly behind the generals, and includes any gaps. If a table address or
    // size changes, this length must be checked again. Building states and armies are read
    // separately.
    const std::vector<Range> allRanges{
        {kCityTable, kGeneralTable + kGeneralSize * kGenerals + kTreasureSize * kTreasures - kCityTable},
        states(0, kBuildings),
        table(kArmyTable, kArmySize, kArmies)};
    benchmark::RegisterBenchmark("Memory/AllTables/BulkRead", MemoryBulkRead, allRanges)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Memory/AllTables/Ratio", MemoryAllTablesRatio, allRanges)
        ->Unit(benchmark::kMicrosecond);

    // The bulk size uses kScenarioGeneralCount, the number of general records laid out in the
    // file, whereas the record benchmarks create kGenerals objects. The other kinds use one count
    // for both.
    registerScenario<TGeneralObject>("General", kGenerals, kScenarioGenerals,
                                     kScenarioGeneralSize * kScenarioGeneralCount);
    registerScenario<TTreasureObject>("Treasure", kTreasures, kScenarioTreasures, kScenarioTreasureSize * kTreasures);
    registerScenario<TForceObject>("Force", kForces, kScenarioForces, kScenarioForceSize * kForces);
    registerScenario<TLegionObject>("Legion", kLegions, kScenarioLegions, kScenarioLegionSize * kLegions);
    registerScenario<TCityObject>("City", kCities, kScenarioCities, kScenarioCitySize * kCities);
    registerScenario<TGateObject>("Gate", kGates, kScenarioGates, kScenarioGateSize * kGates);
    registerScenario<TPortObject>("Port", kPorts, kScenarioPorts, kScenarioPortSize * kPorts);
    benchmark::RegisterBenchmark("Scenario/AllTables/Table", ScenarioAllTables)->Unit(benchmark::kMicrosecond);
    // Reads the file from offset 0 to its end, not just the seven tables, so it is the yardstick
    // for taking in the whole scenario at once.
    benchmark::RegisterBenchmark("Scenario/AllTables/BulkRead", ScenarioBulkRead, 0,
                                 static_cast<std::size_t>(kScenarioFileSize))
        ->Unit(benchmark::kMicrosecond);
    return 0;
}

// The initializer runs registerAll during static initialization, so the benchmarks are known
// before main starts them. The int exists only to make this possible. Registration calls neither
// game() nor scenario(), so their setup waits until a benchmark that needs them runs.
const int registered = registerAll();

}  // namespace
