/*
 * Says where the members of a city lie in the game's memory and in a scenario file, and moves them
 * between those places and a TCityObject. Each place has one layout, built on first use and then
 * shared; the read and write methods pair it with a MemorySource or FileSource and leave the work
 * to the record functions. Words that hold several members pass through the split functions on
 * reading and the build functions on writing.
 */
#include "gamedata/CityObject.h"

#include "gamedata/RecordLayout.h"

namespace gamedata {

namespace {

using C = TCityObject;
using namespace layout;

// The word at 0x7E: its low byte is the commerce, its high byte the agriculture.
void splitCommerceWord(C &c, std::uint32_t v)
{
    c.LP7E = static_cast<std::int32_t>(v);
    c.Commerce = static_cast<std::int32_t>(v & 0xFF);
    // No mask is needed because the field is two bytes wide: 38600 gives commerce 200 and
    // agriculture 150 (150 * 256 + 200).
    c.Agriculture = static_cast<std::int32_t>(v >> 8);
}
std::uint32_t buildCommerceWord(C &c)
{
    // Each half is cut to eight bits so that a large commerce cannot spill into the agriculture
    // byte; 300 would be stored as 44.
    return (static_cast<std::uint32_t>(c.Commerce) & 0xFF) | (static_cast<std::uint32_t>(c.Agriculture) & 0xFF) << 8;
}

// The three bit words at 156, 160 and 164; their other bits are the game's.
void splitState(C &c, std::uint32_t v)
{
    c.Plague = v & 1;
    c.Locust = v & 2;
    c.Harvest = v & 4;
}
// Puts the bits where splitState looks for them, so the value stays within the layout's mask 0x7:
// plague and harvest together are 1 + 4 = 5.
std::uint32_t buildState(C &c) { return (c.Plague ? 1u : 0u) | (c.Locust ? 2u : 0u) | (c.Harvest ? 4u : 0u); }
void splitBooked(C &c, std::uint32_t v)
{
    c.BookedPlague = v & 1;
    c.BookedLocust = v & 2;
    c.BookedHarvest = v & 4;
}
std::uint32_t buildBooked(C &c)
{
    return (c.BookedPlague ? 1u : 0u) | (c.BookedLocust ? 2u : 0u) | (c.BookedHarvest ? 4u : 0u);
}
void splitTurnFlags(C &c, std::uint32_t v)
{
    c.CheckFlag = v & 1;
    c.TradeFlag = v & 2;
    // Bit 4, not bit 2: with the two above it makes the layout's mask 0x13 (1 + 2 + 16). A flag
    // added here needs its bit in buildTurnFlags and in that mask too.
    c.TrainFlag = v & 16;
}
std::uint32_t buildTurnFlags(C &c)
{
    return (c.CheckFlag ? 1u : 0u) | (c.TradeFlag ? 2u : 0u) | (c.TrainFlag ? 16u : 0u);
}

// The scenario record holds none of the state and flag members.
void afterScenarioRead(C &c)
{
    // Clearing them keeps a city that was read from memory before from carrying its old states
    // into the scenario data.
    c.Plague = c.Locust = c.Harvest = false;
    c.BookedPlague = c.BookedLocust = c.BookedHarvest = false;
    c.CheckFlag = c.TradeFlag = c.TrainFlag = false;
    c.Useless = false;
}

Layout<C> memoryLayout()
{
    Layout<C> l{.kind = "city", .source = "game memory", .first = 0, .last = tables::kCities - 1};
    // The order of the segments matters: the first FieldList below belongs to the first segment,
    // and the second one, with the durability, to the second.
    l.segments.push_back({.base = tables::kCityTable, .stride = tables::kCitySize});
    l.segments.push_back({.base = tables::kBuildingStateTable, .stride = tables::kBuildingStateSize});
    // clang-format off
    return describe<C, FieldList<
        Text<&C::Name, 4, 5>,
        Number<&C::GovernorId, 52, 4>,
        Number<&C::LegionId, 56, 4>,
        Number<&C::MaxTroops, 60, 4>,
        Number<&C::Troops, 64, 4>,
        Number<&C::Gold, 68, 4>,
        Number<&C::Food, 72, 4>,
        Number<&C::Citizens, 76, 4>,
        Numbers<&C::Weapons, 80, 4, 4>,
        Number<&C::Farmers, 112, 4>,
        Number<&C::TowerShips, 116, 4>,
        Number<&C::BattleShips, 120, 4>,
        Number<&C::FoodPrice, 124, 1>,
        Flag<&C::Merchant, 125, 1>,
        Packed<126, 2, 0xFFFF, splitCommerceWord, buildCommerceWord>,
        Number<&C::LP80, 128, 2>,
        Number<&C::MaxDurability, 130, 2>,
        Number<&C::Energy, 132, 1>,
        Number<&C::Safety, 133, 1>,
        Flags<&C::Features, 134, 1, 1>,
        Flag<&C::Useless, 144, 4>,
        Packed<156, 4, 0x7, splitState, buildState>,
        Packed<160, 4, 0x7, splitBooked, buildBooked>,
        Packed<164, 4, 0x13, splitTurnFlags, buildTurnFlags>,
        Numbers<&C::EmptyCounts, 168, 1, 1>>,
    FieldList<
        Number<&C::Durability, BuildingStateRecord::kDurabilityOffset, 4>>>(std::move(l));
    // clang-format on
}

Layout<C> scenarioLayout()
{
    Layout<C> l{.kind = "city",
                .source = "scenario file",
                .first = 0,
                .last = tables::kCities - 1,
                .fileSize = tables::kScenarioFileSize};
    // The record here is packed without gaps: the one-byte LegionId puts MaxTroops at offset 1,
    // where in memory it stands at 60.
    l.segments.push_back({.base = tables::kScenarioCities, .stride = tables::kScenarioCitySize});
    l.segments.push_back({.base = tables::kScenarioDurability, .stride = tables::kScenarioDurabilityStep});
    l.afterRead = afterScenarioRead;
    // clang-format off
    return describe<C, FieldList<
        Bounded<&C::LegionId, 0, 1, 127>,
        Number<&C::MaxTroops, 1, 4>,
        Number<&C::Troops, 5, 4>,
        Number<&C::Gold, 9, 4>,
        Number<&C::Food, 13, 4>,
        Number<&C::Citizens, 17, 4>,
        Numbers<&C::Weapons, 21, 4, 4>,
        Number<&C::Farmers, 53, 4>,
        Number<&C::TowerShips, 57, 4>,
        Number<&C::BattleShips, 61, 4>,
        Number<&C::FoodPrice, 65, 1>,
        Flag<&C::Merchant, 66, 1>,
        Packed<67, 2, 0xFFFF, splitCommerceWord, buildCommerceWord>,
        Number<&C::LP80, 69, 2>,
        Number<&C::MaxDurability, 71, 2>,
        Number<&C::Energy, 73, 1>,
        Number<&C::Safety, 74, 1>,
        Flags<&C::Features, 75, 1, 1>>,
    FieldList<
        Number<&C::Durability, 0, 2>>>(std::move(l));
    // clang-format on
}

const Layout<C> &inMemory()
{
    static const Layout<C> l = memoryLayout();
    return l;
}
const Layout<C> &inScenario()
{
    static const Layout<C> l = scenarioLayout();
    return l;
}

}  // namespace

TCityObject::TCityObject(int index, bool isBig5) : IsBig5(isBig5), Index(index) {}

std::string TCityObject::GetFeatureText() const
{
    // Parallel to Features, one text for each of its six places; features 0 and 3 give "枪骑".
    static constexpr const char *texts[] = {"枪", "戟", "弩", "骑", "工", "水"};
    std::string out;
    for (std::size_t k = 0; k < Features.size(); ++k)
        if (Features[k])
            out += texts[k];
    return out.empty() ? "大城市" : out;
}

std::string TCityObject::GetStateText() const
{
    std::string out;
    if (Plague)
        out += "|瘟疫";
    if (Locust)
        out += "|蝗虫";
    if (Harvest)
        out += "|丰收";
    // Each text above starts with a bar, so the first character is cut off; without the empty test
    // substr(1) would throw on an empty text.
    return out.empty() ? "正常" : out.substr(1);
}

TransferResult TCityObject::ReadFromMemory(platform::GameMemory &memory)
{
    return readRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TCityObject::WriteToMemory(platform::GameMemory &memory)
{
    return writeRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TCityObject::ReadFromScenario(GameFile &file)
{
    return readRecord(inScenario(), *this, FileSource(file));
}
TransferResult TCityObject::WriteToScenario(GameFile &file)
{
    // Where the file is a GameFileImage this changes the held bytes only; its commit puts them on
    // disk.
    return writeRecord(inScenario(), *this, FileSource(file));
}
TransferResult TCityObject::ReadAllFromMemory(platform::GameMemory &memory, std::span<TCityObject> records)
{
    return readRecords(inMemory(), records, MemorySource(memory));
}
TransferResult TCityObject::ReadAllFromScenario(GameFile &file, std::span<TCityObject> records)
{
    return readRecords(inScenario(), records, FileSource(file));
}

}  // namespace gamedata
