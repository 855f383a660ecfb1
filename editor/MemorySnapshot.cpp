/*
 * Keeps a byte copy of the game's tables and uses it to tell whether a record has changed in the
 * game since it was read. capture() must succeed first, as the other operations look up their
 * bytes in the copied ranges through find(). RecordSpans() turns a kind and index into addresses,
 * and check() compares those bytes with the game's. WriteThrough then writes to the game while
 * reading from the copy, and its keep() brings the copy up to date.
 */
#include "editor/MemorySnapshot.h"

#include "gamedata/CityObject.h"
#include "gamedata/GameTables.h"

#include <cstring>

namespace editor {

namespace t = gamedata::tables;

namespace {

struct TableRange {
    platform::GameAddress address;
    std::uint32_t size;
};

constexpr TableRange kTables[] = {
    {t::kGeneralTable, t::kGeneralSize *t::kGenerals},
    {t::kForceTable, t::kForceSize *t::kForces},
    {t::kLegionTable, t::kLegionSize *t::kLegions},
    {t::kCityTable, t::kCitySize *t::kCities},
    {t::kGateTable, t::kGateSize *t::kGates},
    {t::kPortTable, t::kPortSize *t::kPorts},
    {t::kArmyTable, t::kArmySize *t::kArmies},
    {t::kTreasureTable, t::kTreasureSize *t::kTreasures},
    {t::kBuildingStateTable, t::kBuildingStateSize *t::kBuildings},
};

// Of a building state only these bytes are compared, so a change elsewhere in it is not taken for
// a conflict.
constexpr std::uint32_t kDurabilitySize = 4;

}  // namespace

bool MemorySnapshot::capture(platform::GameMemory &game, const platform::ProcessMark &process)
{
    std::vector<Range> ranges;
    ranges.reserve(std::size(kTables));
    for (const TableRange &table : kTables) {
        Range r{table.address, std::vector<std::uint8_t>(table.size)};
        if (!game.read(r.address, r.bytes.data(), r.bytes.size())) {
            // One failed read also discards an earlier copy, so old and new tables never mix.
            ranges_.clear();
            return false;
        }
        ranges.push_back(std::move(r));
    }
    ranges_ = std::move(ranges);
    process_ = process;
    return true;
}

std::vector<MemorySnapshot::Span> MemorySnapshot::RecordSpans(EntityKind kind, int index)
{
    // The index is not checked here; it must lie within the table of its kind.
    const auto i = static_cast<std::uint32_t>(index);
    auto state = [](int building) {
        return Span{gamedata::BuildingStateRecord::MemoryAddress(building) +
                        gamedata::BuildingStateRecord::kDurabilityOffset,
                    kDurabilitySize};
    };
    switch (kind) {
    case EntityKind::General:
        return {{t::kGeneralTable + t::kGeneralSize * i, t::kGeneralSize}};
    case EntityKind::Force:
        return {{t::kForceTable + t::kForceSize * i, t::kForceSize}};
    case EntityKind::Legion:
        return {{t::kLegionTable + t::kLegionSize * i, t::kLegionSize}};
    case EntityKind::City:
        return {{t::kCityTable + t::kCitySize * i, t::kCitySize}, state(index)};
    case EntityKind::Gate:
        // Building states are numbered across cities, gates and ports, so a gate or port adds the
        // number of its first building, while a city's index serves unchanged.
        return {{t::kGateTable + t::kGateSize * i, t::kGateSize}, state(t::kFirstGateBuilding + index)};
    case EntityKind::Port:
        return {{t::kPortTable + t::kPortSize * i, t::kPortSize}, state(t::kFirstPortBuilding + index)};
    case EntityKind::Army:
        return {{t::kArmyTable + t::kArmySize * i, t::kArmySize}};
    case EntityKind::Treasure:
        return {{t::kTreasureTable + t::kTreasureSize * i, t::kTreasureSize}};
    }
    return {};
}

std::uint8_t *MemorySnapshot::find(platform::GameAddress address, std::size_t size)
{
    for (Range &r : ranges_) {
        // The bytes must lie wholly in one range: in a range of 100 bytes, offset 96 with size 4
        // fits and offset 97 does not. The pointer holds until the ranges are replaced or cleared.
        if (address >= r.address && address - r.address + size <= r.bytes.size())
            return r.bytes.data() + (address - r.address);
    }
    return nullptr;
}

bool MemorySnapshot::read(platform::GameAddress address, void *buffer, std::size_t size)
{
    const std::uint8_t *at = find(address, size);
    if (!at)
        return false;
    std::memcpy(buffer, at, size);
    return true;
}

MemorySnapshot::Check MemorySnapshot::check(platform::GameMemory &game, EntityKind kind, int index, bool take)
{
    const std::vector<Span> spans = RecordSpans(kind, index);
    std::vector<std::vector<std::uint8_t>> now;
    Check result = Check::Same;
    for (const Span &span : spans) {
        const std::uint8_t *kept = find(span.address, span.size);
        std::vector<std::uint8_t> &bytes = now.emplace_back(span.size);
        if (!kept || !game.read(span.address, bytes.data(), bytes.size()))
            return Check::ReadFailed;
        // The loop goes on after a difference, since a later failed read must still win and
        // refresh() needs the bytes of all spans before it changes the copy.
        if (std::memcmp(kept, bytes.data(), bytes.size()) != 0)
            result = Check::Differs;
    }
    if (take && result == Check::Differs)
        for (std::size_t k = 0; k < spans.size(); ++k)
            std::memcpy(find(spans[k].address, spans[k].size), now[k].data(), now[k].size());
    return result;
}

bool MemorySnapshot::WriteThrough::write(platform::GameAddress address, const void *buffer, std::size_t size)
{
    // An address outside the copy is refused before the game is touched, because keep() relies on
    // find() succeeding for whatever was recorded.
    if (!copy_.find(address, size) || !game_.write(address, buffer, size))
        return false;
    const auto *bytes = static_cast<const std::uint8_t *>(buffer);
    written_.push_back({address, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
}

void MemorySnapshot::WriteThrough::keep()
{
    // Replayed in the order written, so a later write over the same bytes wins. Without this the
    // next compare() would report the editor's own write as a difference.
    for (const Range &w : written_)
        std::memcpy(copy_.find(w.address, w.bytes.size()), w.bytes.data(), w.bytes.size());
    written_.clear();
}

}  // namespace editor
