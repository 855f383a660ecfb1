/*
 * Checks how TCityObject moves a city between its members and the game's tables, using a fake
 * memory and a fake scenario file. A city is split over two tables, its own record and a building
 * state with Durability, and the memory and scenario layouts differ in offsets, widths and members
 * held. sources() states those layouts as data for the kit's read, write and round trip checks.
 * The other tests set bytes or members by hand for what such a list can't express: bit words, cut
 * values, the name's encoding, refusals, bulk reads and the undoing of a failed write.
 */
#include "gamedata/CityObject.h"
#include "gamedata/GameTables.h"
#include "tests/gamedata/RecordTestKit.h"

#include <cstring>
#include <map>

#include <gtest/gtest.h>

namespace {

using gamedata::GameFile;
using gamedata::TCityObject;
using gamedata::TransferStatus;
using kit::Bytes;
using kit::Rule;
using platform::GameMemory;
using C = TCityObject;

#define I(m) KIT_INT(C, m)
#define F(m) KIT_FLAG(C, m)

// Each entry joins the record's spans, the functions that build, read and write a city, and the
// fields expected there. A span is an address, a record size and inclusive ranges of the bytes
// that fields use. A field's second value picks the span and its third is the offset in it, so
// Durability with 1 and 0 starts the building state.
std::vector<kit::SourceCase<C>> sources()
{
    using namespace gamedata::tables;
    // Arrays are sampled: Weapons holds four-byte values from 80, so Weapons[3] lies at 80 + 4 * 3
    // = 92 and Weapons[7] at 80 + 4 * 7 = 108. The name and the bit words at 156 to 167 have no
    // row here; tests below cover them.
    const std::vector<kit::FieldCase<C>> memoryFields = {
        {"GovernorId", 0, 52, 4, Rule::Number, 0, I(GovernorId)},
        {"LegionId", 0, 56, 4, Rule::Number, 0, I(LegionId)},
        {"MaxTroops", 0, 60, 4, Rule::Number, 0, I(MaxTroops)},
        {"Troops", 0, 64, 4, Rule::Number, 0, I(Troops)},
        {"Gold", 0, 68, 4, Rule::Number, 0, I(Gold)},
        {"Food", 0, 72, 4, Rule::Number, 0, I(Food)},
        {"Citizens", 0, 76, 4, Rule::Number, 0, I(Citizens)},
        {"Weapons[0]", 0, 80, 4, Rule::Number, 0, I(Weapons[0])},
        {"Weapons[3]", 0, 92, 4, Rule::Number, 0, I(Weapons[3])},
        {"Weapons[7]", 0, 108, 4, Rule::Number, 0, I(Weapons[7])},
        {"Farmers", 0, 112, 4, Rule::Number, 0, I(Farmers)},
        {"TowerShips", 0, 116, 4, Rule::Number, 0, I(TowerShips)},
        {"BattleShips", 0, 120, 4, Rule::Number, 0, I(BattleShips)},
        {"FoodPrice", 0, 124, 1, Rule::Number, 0, I(FoodPrice)},
        {"Merchant", 0, 125, 1, Rule::Flag, 0, F(Merchant)},
        {"Commerce", 0, 126, 1, Rule::Number, 0, I(Commerce)},
        {"Agriculture", 0, 127, 1, Rule::Number, 0, I(Agriculture)},
        {"LP80", 0, 128, 2, Rule::Number, 0, I(LP80)},
        {"MaxDurability", 0, 130, 2, Rule::Number, 0, I(MaxDurability)},
        {"Energy", 0, 132, 1, Rule::Number, 0, I(Energy)},
        {"Safety", 0, 133, 1, Rule::Number, 0, I(Safety)},
        {"Features[0]", 0, 134, 1, Rule::Flag, 0, F(Features[0])},
        {"Features[5]", 0, 139, 1, Rule::Flag, 0, F(Features[5])},
        {"Useless", 0, 144, 4, Rule::Flag, 0, F(Useless)},
        {"EmptyCounts[0]", 0, 168, 1, Rule::Number, 0, I(EmptyCounts[0])},
        {"EmptyCounts[4]", 0, 172, 1, Rule::Number, 0, I(EmptyCounts[4])},
        {"Durability", 1, 0, 4, Rule::Number, 0, I(Durability)},
    };
    // Fields are packed without gaps, so LegionId takes byte 0 and MaxTroops bytes 1 to 4;
    // changing one width moves every later offset of that record. Name, GovernorId, Useless and
    // EmptyCounts have no place here, and Durability has two bytes instead of four.
    const std::vector<kit::FieldCase<C>> scenarioFields = {
        {"LegionId", 0, 0, 1, Rule::Bounded, 127, I(LegionId)},
        {"MaxTroops", 0, 1, 4, Rule::Number, 0, I(MaxTroops)},
        {"Troops", 0, 5, 4, Rule::Number, 0, I(Troops)},
        {"Gold", 0, 9, 4, Rule::Number, 0, I(Gold)},
        {"Food", 0, 13, 4, Rule::Number, 0, I(Food)},
        {"Citizens", 0, 17, 4, Rule::Number, 0, I(Citizens)},
        {"Weapons[0]", 0, 21, 4, Rule::Number, 0, I(Weapons[0])},
        {"Weapons[7]", 0, 49, 4, Rule::Number, 0, I(Weapons[7])},
        {"Farmers", 0, 53, 4, Rule::Number, 0, I(Farmers)},
        {"TowerShips", 0, 57, 4, Rule::Number, 0, I(TowerShips)},
        {"BattleShips", 0, 61, 4, Rule::Number, 0, I(BattleShips)},
        {"FoodPrice", 0, 65, 1, Rule::Number, 0, I(FoodPrice)},
        {"Merchant", 0, 66, 1, Rule::Flag, 0, F(Merchant)},
        {"Commerce", 0, 67, 1, Rule::Number, 0, I(Commerce)},
        {"Agriculture", 0, 68, 1, Rule::Number, 0, I(Agriculture)},
        {"LP80", 0, 69, 2, Rule::Number, 0, I(LP80)},
        {"MaxDurability", 0, 71, 2, Rule::Number, 0, I(MaxDurability)},
        {"Energy", 0, 73, 1, Rule::Number, 0, I(Energy)},
        {"Safety", 0, 74, 1, Rule::Number, 0, I(Safety)},
        {"Features[0]", 0, 75, 1, Rule::Flag, 0, F(Features[0])},
        {"Features[5]", 0, 80, 1, Rule::Flag, 0, F(Features[5])},
        {"Durability", 1, 0, 2, Rule::Number, 0, I(Durability)},
    };
    // The inner lambda copies i, because it is called after make has returned and its parameter is
    // gone.
    auto make = [](int i) { return [i] { return C(i, false); }; };
    // City 41 is the last one held, so an error in the record size is multiplied by 41, where city
    // 0 would hide it. In the scenario file its record starts at 156420 + 81 * 41 = 159741 and its
    // durability at 16196 + 18 * 41 = 16934.
    return {
        {"memory city 41",
         false,
         0,
         {{kCityTable + 584 * 41, 584, {{4, 8}, {52, 139}, {144, 147}, {156, 172}}},
          {kBuildingStateTable + 56 * 41, 56, {{0, 3}}}},
         make(41),
         [](C &c, GameMemory &m, GameFile &) { return c.ReadFromMemory(m); },
         [](C &c, GameMemory &m, GameFile &) { return c.WriteToMemory(m); },
         memoryFields},
        {"scenario city 0",
         true,
         kScenarioFileSize,
         {{156420, 81, {{0, 80}}}, {16196, 18, {{0, 1}}}},
         make(0),
         [](C &c, GameMemory &, GameFile &f) { return c.ReadFromScenario(f); },
         [](C &c, GameMemory &, GameFile &f) { return c.WriteToScenario(f); },
         scenarioFields},
        {"scenario city 41",
         true,
         kScenarioFileSize,
         {{156420 + 81 * 41, 81, {{0, 80}}}, {16196 + 18 * 41, 18, {{0, 1}}}},
         make(41),
         [](C &c, GameMemory &, GameFile &f) { return c.ReadFromScenario(f); },
         [](C &c, GameMemory &, GameFile &f) { return c.WriteToScenario(f); },
         scenarioFields},
    };
}

TEST(CityRecord, EachFieldIsReadFromItsPlace)
{
    for (const auto &c : sources())
        kit::checkReads(c);
}

TEST(CityRecord, EachFieldIsWrittenToItsPlaceAndNothingElse)
{
    for (const auto &c : sources())
        kit::checkWrites(c);
}

TEST(CityRecord, ReadThenWriteLeavesTheSourceAsItWas)
{
    for (const auto &c : sources())
        kit::checkRoundTrip(c);
}

constexpr platform::GameAddress kCity0 = gamedata::tables::kCityTable;

// The bytes at 126 are seen twice: as Commerce and Agriculture, and together as the little-endian
// word LP7E, here 30 + 2 * 256 = 542. The words at 156, 160 and 164 hold one flag per bit, next to
// bits that have no member.
TEST(CityRecord, CommerceWordAndBitWords)
{
    testsupport::FakeGameMemory memory(0);
    memory.poke(kCity0 + 126, {30, 2});
    memory.poke32(kCity0 + 156, 0x0F);
    memory.poke32(kCity0 + 160, 0xF0000002);
    memory.poke32(kCity0 + 164, 0x04);
    C c(0, false);
    ASSERT_TRUE(c.ReadFromMemory(memory).ok());
    EXPECT_EQ(c.Commerce, 30);
    EXPECT_EQ(c.Agriculture, 2);
    EXPECT_EQ(c.LP7E, 542);
    EXPECT_TRUE(c.Plague && c.Locust && c.Harvest);
    EXPECT_TRUE(c.BookedLocust && !c.BookedPlague && !c.BookedHarvest);
    EXPECT_FALSE(c.CheckFlag || c.TradeFlag || c.TrainFlag) << "bit 2 of the flag word is no flag";

    c.LP7E = 0x7777;  // not written: only Commerce and Agriculture reach the game
    // Each change touches one bit: Harvest is bit 2, so 0x0F becomes 0x0B; BookedLocust is bit 1,
    // so 0xF0000002 becomes 0xF0000000; TrainFlag is bit 4, so 0x04 becomes 0x14. A write that
    // built the words from the members alone would lose the other bits.
    c.Harvest = false;
    c.BookedLocust = false;
    c.TrainFlag = true;
    ASSERT_TRUE(c.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kCity0 + 126, 2), (Bytes{30, 2}));
    // The bits that no member names keep what the game held.
    EXPECT_EQ(memory.peek32(kCity0 + 156), 0x0Bu);
    EXPECT_EQ(memory.peek32(kCity0 + 160), 0xF0000000u);
    EXPECT_EQ(memory.peek32(kCity0 + 164), 0x14u);
}

// A value too wide for its field keeps its low bytes: 300 - 256 = 44 in one byte, 70000 - 65536 =
// 4464 in two. The same member can therefore survive in memory and be cut in the scenario file, as
// Durability and LegionId are. The cut 44 is also within LegionId's bound of 127, so the bound
// doesn't alter it.
TEST(CityRecord, WidthsCutValuesAndDurabilityDiffersBetweenSources)
{
    testsupport::FakeGameMemory memory(0);
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0);
    C c(3, false);
    c.FoodPrice = 300;
    c.MaxDurability = 70000;
    c.Durability = 70000;
    c.LegionId = 300;
    ASSERT_TRUE(c.WriteToMemory(memory).ok());
    ASSERT_TRUE(c.WriteToScenario(file).ok());
    C m(3, false), s(3, false);
    ASSERT_TRUE(m.ReadFromMemory(memory).ok());
    ASSERT_TRUE(s.ReadFromScenario(file).ok());
    EXPECT_EQ(m.FoodPrice, 44);
    EXPECT_EQ(s.FoodPrice, 44);
    EXPECT_EQ(m.MaxDurability, 4464);
    EXPECT_EQ(s.MaxDurability, 4464);
    EXPECT_EQ(m.Durability, 70000);
    EXPECT_EQ(s.Durability, 4464);
    EXPECT_EQ(m.LegionId, 300) << "the legion is a whole word in memory";
    EXPECT_EQ(s.LegionId, 44);
    EXPECT_EQ(memory.peek32(gamedata::BuildingStateRecord::MemoryAddress(3)), 70000u);
}

// A scenario read starts from defaults instead of keeping old members, so flags set beforehand
// don't leak into the result. The fill 0x41 is 65, within LegionId's bound of 127, and comes
// through unchanged.
TEST(CityRecord, ScenarioReadLeavesWhatTheFileDoesNotHold)
{
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0x41);
    C c(5, false);
    c.Plague = c.BookedHarvest = c.TrainFlag = c.Useless = true;
    c.Changed = true;
    ASSERT_TRUE(c.ReadFromScenario(file).ok());
    EXPECT_TRUE(c.Valid);
    EXPECT_EQ(c.Name, "");
    EXPECT_EQ(c.GovernorId, -1);
    EXPECT_EQ(c.EmptyCounts, (std::array<std::int32_t, 5>{}));
    EXPECT_FALSE(c.Plague || c.BookedHarvest || c.TrainFlag || c.Useless || c.Changed);
    EXPECT_EQ(c.LegionId, 0x41);
}

// The field takes five bytes, with two for each Chinese character. A character that would be split
// is dropped whole and the rest is zeroed, while five letters fill the field and leave no
// terminating zero. The 0x77 fill shows that the padding is really written.
TEST(CityRecord, NameFieldOfFiveBytes)
{
    const std::pair<const char *, Bytes> cases[] = {
        {"", Bytes(5, 0)},
        {"许昌", {0xD0, 0xED, 0xB2, 0xFD, 0}},
        {"洛", {0xC2, 0xE5, 0, 0, 0}},
        {"许昌城", {0xD0, 0xED, 0xB2, 0xFD, 0}},  // six bytes: the third character does not fit whole
        {"ABCDEF", {'A', 'B', 'C', 'D', 'E'}},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        testsupport::FakeGameMemory memory(0x77);
        C c(0, false);
        c.Name = name;
        ASSERT_TRUE(c.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(kCity0 + 4, 5), bytes);
    }
    testsupport::FakeGameMemory memory(0);
    // With no zero among the seven letters, the read has to stop at the field's width and not run
    // on into F and G.
    memory.poke(kCity0 + 4, {'A', 'B', 'C', 'D', 'E', 'F', 'G'});
    C c(0, false);
    ASSERT_TRUE(c.ReadFromMemory(memory).ok());
    EXPECT_EQ(c.Name, "ABCDE");
}

TEST(CityRecord, TextsAndRanges)
{
    C c(0, false);
    EXPECT_EQ(c.GetFeatureText(), "大城市");
    // The text follows the array's order, so indexes 0, 2 and 5 give the first, third and sixth
    // characters of the full text below. With no feature set, a fixed text stands in.
    c.Features = {true, false, true, false, false, true};
    EXPECT_EQ(c.GetFeatureText(), "枪弩水");
    c.Features.fill(true);
    EXPECT_EQ(c.GetFeatureText(), "枪戟弩骑工水");
    EXPECT_EQ(c.GetStateText(), "正常");
    // Booked flags don't count towards the state. Set flags are joined in a fixed order, not the
    // order of setting: Locust is set last here but appears in the middle.
    c.BookedPlague = true;
    EXPECT_EQ(c.GetStateText(), "正常");
    c.Plague = true;
    EXPECT_EQ(c.GetStateText(), "瘟疫");
    c.Harvest = true;
    EXPECT_EQ(c.GetStateText(), "瘟疫|丰收");
    c.Locust = true;
    EXPECT_EQ(c.GetStateText(), "瘟疫|蝗虫|丰收");

    testsupport::FakeGameMemory memory(0x41);
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0x41);
    // These are the indexes just outside 0 to 41. A refused call must leave the object alone,
    // including Changed, and must not reach memory or the file.
    for (int index : {-1, 42}) {
        C out(index, false);
        out.Changed = true;
        EXPECT_EQ(out.ReadFromMemory(memory).status, TransferStatus::NotHeld);
        EXPECT_EQ(out.ReadFromScenario(file).status, TransferStatus::NotHeld);
        EXPECT_EQ(out.WriteToMemory(memory).status, TransferStatus::NotHeld);
        EXPECT_EQ(out.WriteToScenario(file).status, TransferStatus::NotHeld);
        EXPECT_TRUE(out.Changed);
        EXPECT_EQ(out.LegionId, -1);
    }
    EXPECT_TRUE(memory.log().empty());
    EXPECT_EQ(file.writes, 0);

    // City 0 ends at 156420 + 81 = 156501, well inside this file, so the refusal comes from the
    // size of the whole file and not from the record's own span.
    testsupport::FakeGameFile shortFile(gamedata::tables::kScenarioFileSize - 1, 0x41);
    C s(0, false);
    EXPECT_EQ(s.ReadFromScenario(shortFile).status, TransferStatus::ShortFile);
    EXPECT_EQ(s.LegionId, -1);
}

TEST(CityRecord, ReadingAllAtOnceGivesWhatEachReaderGives)
{
    testsupport::FakeGameMemory memory;
    Bytes cities(584 * 42), states(56 * 42);
    for (std::size_t i = 0; i < cities.size(); ++i)
        cities[i] = kit::sentinel(static_cast<std::int64_t>(i));
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i] = kit::sentinel(static_cast<std::int64_t>(i * 3));
    memory.poke(kCity0, cities);
    memory.poke(gamedata::tables::kBuildingStateTable, states);
    std::vector<C> all, each;
    for (int i = 0; i < 42; ++i) {
        all.emplace_back(i, false);
        each.emplace_back(i, false);
        ASSERT_TRUE(each.back().ReadFromMemory(memory).ok());
    }
    // The bulk read fills objects that already exist, so the vector must hold cities built with
    // their own index beforehand. Both tables are filled, which puts Durability into the
    // comparison too.
    ASSERT_TRUE(C::ReadAllFromMemory(memory, all).ok());
    EXPECT_TRUE(all == each);
}

}  // namespace

// A city is written as one transfer into its record and one into its
// building state, each over its span with the bytes between the fields as
// they were. When a transfer fails, also after part of it went in, the bytes
// read go back: the record is as it was in both tables, unless they cannot.
TEST(CityRecord, WrittenWholeInEachTableOrNotAtAll)
{
    using gamedata::tables::kCitySize;
    const platform::GameAddress record = kCity0 + 2 * kCitySize;
    const platform::GameAddress state = gamedata::BuildingStateRecord::MemoryAddress(2);
    testsupport::FakeGameMemory memory(0x5A);
    C c(2, false);
    ASSERT_TRUE(c.ReadFromMemory(memory).ok());
    // This is taken before the first write, so that each failure case below can start from the
    // same bytes.
    const auto start = memory.state();
    const Bytes recordBefore = memory.peek(record, kCitySize);
    const Bytes stateBefore = memory.peek(state, 4);

    c.Gold = 4321;
    c.Changed = true;
    ASSERT_TRUE(c.WriteToMemory(memory).ok());
    ASSERT_EQ(memory.log().size(), 2u);
    const auto span = memory.log()[0];
    EXPECT_GE(span.address, record);
    EXPECT_LE(span.address + span.bytes.size(), record + kCitySize);
    // The fields run from the name at 4 to the last of EmptyCounts at 172, which makes 169 bytes
    // in one transfer.
    EXPECT_GT(span.bytes.size(), 160u) << "one transfer from the first field to the last";
    EXPECT_EQ(memory.log()[1].address, state);
    Bytes expected = recordBefore;
    // 4321 is 0x10E1, stored low byte first. Flag bytes such as Merchant at 125 hold 0x5A, and the
    // comparison below needs them to stay so rather than become 1.
    std::memcpy(expected.data() + 68, "\xE1\x10\0\0", 4);  // Gold, 4321
    const Bytes recordAfter = memory.peek(record, kCitySize);
    EXPECT_EQ(recordAfter, expected) << "every other byte as it was";
    EXPECT_FALSE(c.Changed);

    // The last case lets one write at the span's address succeed and fails the next, which is the
    // one putting the old bytes back. Only there does the new record stay, so recordAfter has to
    // be saved before the loop restores memory.
    const struct {
        const char *what;
        std::vector<platform::GameAddress> unwritable, unwritableFrom;
        std::map<platform::GameAddress, int> unwritableAfter;
        const Bytes &record;
    } cases[] = {
        {"the record's transfer fails", {span.address}, {}, {}, recordBefore},
        {"the record's transfer fails after part of it", {}, {record + 100}, {}, recordBefore},
        {"the state's transfer fails", {state}, {}, {}, recordBefore},
        {"and the record cannot be put back", {state}, {}, {{span.address, 1}}, recordAfter},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        memory.restore(start);
        memory.clearLog();
        memory.unwritable = k.unwritable;
        memory.unwritableFrom = k.unwritableFrom;
        memory.unwritableAfter = k.unwritableAfter;
        c.Gold = 4321;
        c.Changed = true;
        const auto result = c.WriteToMemory(memory);
        EXPECT_EQ(result.status, TransferStatus::WriteFailed) << result.message;
        EXPECT_TRUE(c.Changed);
        EXPECT_EQ(memory.peek(state, 4), stateBefore);
        EXPECT_EQ(memory.peek(record, kCitySize), k.record);
    }
}
