/*
 * Checks that gate and port records move between their objects and the game's memory or a scenario
 * file at the right bytes. Two templated tables list where each field lies, sources() joins them
 * with record addresses and the read and write calls, and the kit runs the same three checks over
 * gates() and ports(). The remaining tests cover what a table row does not express: cut names,
 * values too wide for their field, members the scenario does not carry, and record numbers outside
 * the table.
 */
#include "gamedata/GameTables.h"
#include "gamedata/GateObject.h"
#include "tests/gamedata/RecordTestKit.h"

#include <gtest/gtest.h>

namespace {

using gamedata::GameFile;
using gamedata::TGateObject;
using gamedata::TPortObject;
using gamedata::TransferStatus;
using kit::Bytes;
using kit::Rule;
using platform::GameMemory;

template <class P> std::vector<kit::FieldCase<P>> memoryFields()
{
// Macros ignore scope, so this pair also serves scenarioFields below; both templates must
// therefore call their parameter P.
#define I(m) KIT_INT(P, m)
#define F(m) KIT_FLAG(P, m)
    // The number after the name picks the block: 0 is the main record, 1 the separate durability
    // block. Then come offset and width. First and last weapon pin the stride: 52 + 4 * 7 = 80.
    return {
        {"LegionId", 0, 32, 4, Rule::Number, 0, I(LegionId)},
        {"Troops", 0, 36, 4, Rule::Number, 0, I(Troops)},
        {"Gold", 0, 40, 4, Rule::Number, 0, I(Gold)},
        {"Food", 0, 44, 4, Rule::Number, 0, I(Food)},
        {"Citizens", 0, 48, 4, Rule::Number, 0, I(Citizens)},
        {"Weapons[0]", 0, 52, 4, Rule::Number, 0, I(Weapons[0])},
        {"Weapons[7]", 0, 80, 4, Rule::Number, 0, I(Weapons[7])},
        {"Farmers", 0, 84, 4, Rule::Number, 0, I(Farmers)},
        {"TowerShips", 0, 88, 4, Rule::Number, 0, I(TowerShips)},
        {"BattleShips", 0, 92, 4, Rule::Number, 0, I(BattleShips)},
        {"Energy", 0, 96, 1, Rule::Number, 0, I(Energy)},
        {"MaxDurability", 0, 98, 2, Rule::Number, 0, I(MaxDurability)},
        {"GovernorId", 0, 100, 4, Rule::Number, 0, I(GovernorId)},
        {"TrainFlag", 0, 104, 4, Rule::Flag, 0, F(TrainFlag)},
        {"Durability", 1, 0, 4, Rule::Number, 0, I(Durability)},
    };
}

template <class P> std::vector<kit::FieldCase<P>> scenarioFields()
{
    // The scenario record is packed without gaps, so one wrong width shifts each later offset. A
    // LegionId byte above 127 stands for -1.
    return {
        {"LegionId", 0, 0, 1, Rule::Bounded, 127, I(LegionId)},
        {"Troops", 0, 1, 4, Rule::Number, 0, I(Troops)},
        {"Gold", 0, 5, 4, Rule::Number, 0, I(Gold)},
        {"Food", 0, 9, 4, Rule::Number, 0, I(Food)},
        {"Citizens", 0, 13, 4, Rule::Number, 0, I(Citizens)},
        {"Weapons[0]", 0, 17, 4, Rule::Number, 0, I(Weapons[0])},
        {"Weapons[7]", 0, 45, 4, Rule::Number, 0, I(Weapons[7])},
        {"Farmers", 0, 49, 4, Rule::Number, 0, I(Farmers)},
        {"TowerShips", 0, 53, 4, Rule::Number, 0, I(TowerShips)},
        {"BattleShips", 0, 57, 4, Rule::Number, 0, I(BattleShips)},
        {"Energy", 0, 61, 1, Rule::Number, 0, I(Energy)},
        {"MaxDurability", 0, 62, 2, Rule::Number, 0, I(MaxDurability)},
        {"Durability", 1, 0, 2, Rule::Number, 0, I(Durability)},
    };
}

template <class P> std::vector<kit::SourceCase<P>> sources(int index, std::int64_t memoryAt, std::int64_t stateAt,
                                                           std::int64_t fileAt, std::int64_t durabilityAt)
{
    auto make = [index] { return P(index, false); };
    // Ranges are inclusive: {4, 10} is the seven-byte name. Byte 97, between Energy and
    // MaxDurability, is in no range, so a write must leave it alone.
    return {
        {"memory",
         false,
         0,
         {{memoryAt, 144, {{4, 10}, {32, 96}, {98, 107}}}, {stateAt, 56, {{0, 3}}}},
         make,
         [](P &p, GameMemory &m, GameFile &) { return p.ReadFromMemory(m); },
         [](P &p, GameMemory &m, GameFile &) { return p.WriteToMemory(m); },
         memoryFields<P>()},
        {"scenario",
         true,
         gamedata::tables::kScenarioFileSize,
         {{fileAt, 64, {{0, 63}}}, {durabilityAt, 18, {{0, 1}}}},
         make,
         [](P &p, GameMemory &, GameFile &f) { return p.ReadFromScenario(f); },
         [](P &p, GameMemory &, GameFile &f) { return p.WriteToScenario(f); },
         scenarioFields<P>()},
    };
}

// Using the last gate rather than gate 0 brings the record sizes 144, 56, 64 and 18 into the
// addresses, so a wrong stride shows.
std::vector<kit::SourceCase<TGateObject>> gates()
{
    // Gate 9 (the last), building 51.
    return sources<TGateObject>(9, 0x7207B00 + 144 * 9, 0x728B9C8 + 56 * 9, 159822 + 64 * 9, 16952 + 18 * 9);
}
// Ports start where the ten gates end: 0x7207B00 + 144 * 10 = 0x72080A0, and 159822 + 64 * 10 =
// 160462.
std::vector<kit::SourceCase<TPortObject>> ports()
{
    // Port 0, building 52.
    return sources<TPortObject>(0, 0x72080A0, 0x728BBF8, 160462, 17132);
}

TEST(GatePortRecord, EachFieldIsReadFromItsPlace)
{
    for (const auto &c : gates())
        kit::checkReads(c);
    for (const auto &c : ports())
        kit::checkReads(c);
}

TEST(GatePortRecord, EachFieldIsWrittenToItsPlaceAndNothingElse)
{
    for (const auto &c : gates())
        kit::checkWrites(c);
    for (const auto &c : ports())
        kit::checkWrites(c);
}

TEST(GatePortRecord, ReadThenWriteLeavesTheSourceAsItWas)
{
    for (const auto &c : gates())
        kit::checkRoundTrip(c);
    for (const auto &c : ports())
        kit::checkRoundTrip(c);
}

TEST(GatePortRecord, NameFieldOfSevenBytes)
{
    const std::pair<const char *, Bytes> cases[] = {
        {"", Bytes(7, 0)},
        {"虎牢", {0xBB, 0xA2, 0xC0, 0xCE, 0, 0, 0}},
        {"虎牢关", {0xBB, 0xA2, 0xC0, 0xCE, 0xB9, 0xD8, 0}},
        {"虎牢关关", {0xBB, 0xA2, 0xC0, 0xCE, 0xB9, 0xD8, 0}},  // 8 bytes: the fourth character does not fit
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The 0x77 fill shows that the writer itself puts the zeros after a short name.
        testsupport::FakeGameMemory memory(0x77);
        TPortObject p(0, false);
        p.Name = name;
        ASSERT_TRUE(p.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(0x72080A0 + 4, 7), bytes);
        TPortObject back(0, false);
        ASSERT_TRUE(back.ReadFromMemory(memory).ok());
        EXPECT_EQ(back.Name.size() <= std::string(name).size(), true);
    }
    testsupport::FakeGameMemory memory(0);
    // The eighth letter lies at offset 11, past the field; a name that fills all seven bytes has
    // no zero byte to stop at.
    memory.poke(0x7207B00 + 4, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});
    TGateObject g(0, false);
    ASSERT_TRUE(g.ReadFromMemory(memory).ok());
    EXPECT_EQ(g.Name, "ABCDEFG");
}

TEST(GatePortRecord, ValuesRangesAndScenarioDefaults)
{
    testsupport::FakeGameMemory memory(0);
    memory.poke32(0x7207B00 + 104, 2);
    TGateObject g(0, false);
    ASSERT_TRUE(g.ReadFromMemory(memory).ok());
    EXPECT_TRUE(g.TrainFlag);
    // Narrow fields keep the low bits: 70000 - 65536 = 4464 in two bytes, 300 - 256 = 44 in one.
    // Durability has four bytes in memory and stays whole.
    g.MaxDurability = 70000;
    g.Durability = 70000;
    g.Energy = 300;
    ASSERT_TRUE(g.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek32(0x7207B00 + 104), 2u) << "a flag still set keeps its value";
    EXPECT_EQ(memory.peek(0x7207B00 + 96, 1), (Bytes{44}));
    EXPECT_EQ(memory.peek(0x7207B00 + 98, 2), kit::le(4464, 2));
    EXPECT_EQ(memory.peek32(0x728B9C8), 70000u);

    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0x41);
    TPortObject p(34, false);
    // Set beforehand so that the false below proves the scenario reader resets a flag the file
    // does not carry.
    p.TrainFlag = true;
    ASSERT_TRUE(p.ReadFromScenario(file).ok());
    EXPECT_FALSE(p.TrainFlag);
    EXPECT_EQ(p.Name, "");
    EXPECT_EQ(p.GovernorId, -1);
    // -1 is stored as 0xFF, which is above 127 and so reads back as -1.
    p.LegionId = -1;
    p.Durability = 70000;
    ASSERT_TRUE(p.WriteToScenario(file).ok());
    EXPECT_EQ(file.bytes[160462 + 64 * 34], 0xFF);
    TPortObject back(34, false);
    ASSERT_TRUE(back.ReadFromScenario(file).ok());
    EXPECT_EQ(back.LegionId, -1);
    EXPECT_EQ(back.Durability, 4464);

    // Gates are numbered 0 to 9. Outside that, a call reports NotHeld and leaves Changed set.
    for (int index : {-1, 10}) {
        TGateObject out(index, false);
        out.Changed = true;
        EXPECT_EQ(out.WriteToMemory(memory).status, TransferStatus::NotHeld);
        EXPECT_EQ(out.ReadFromScenario(file).status, TransferStatus::NotHeld);
        EXPECT_TRUE(out.Changed);
    }
    TPortObject port35(35, false);
    EXPECT_EQ(port35.ReadFromMemory(memory).status, TransferStatus::NotHeld);
}

}  // namespace
