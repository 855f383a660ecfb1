/*
 * Checks how TArmyObject carries a unit between its 244-byte record in game memory and its fields.
 * Bytes 104-183 are a union: for kind 1 they hold ten cargo slots, for other kinds only bytes
 * 164-167 are used, as combat values, so the kind word at offset 8 decides what is read and
 * written. sources() describes both layouts and the kit's checks run over them for reading,
 * writing and the round trip. The remaining tests set single words in a FakeGameMemory, read a
 * unit, change it, write it back and compare the bytes.
 */
#include "gamedata/ArmyObject.h"
#include "gamedata/GameTables.h"
#include "tests/gamedata/RecordTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gamedata::GameFile;
using gamedata::TArmyObject;
using gamedata::TransferStatus;
using kit::Bytes;
using kit::Rule;
using platform::GameMemory;
using A = TArmyObject;

#define I(m) KIT_INT(A, m)

constexpr platform::GameAddress kUnit0 = gamedata::tables::kArmyTable;

// The fields that lie at the same place for both kinds, each with its offset in the record and its
// size in bytes: Troops is two bytes at 24, and Stats[4] is at 196 + 4 = 200. Cargo slots 0 and 1,
// at 72 and 80, lie before the union and so belong here. The flag word at 64 has its own test,
// since only one bit of it becomes a field.
std::vector<kit::FieldCase<A>> commonFields()
{
    return {
        {"Direction", 0, 4, 4, Rule::Number, 0, I(Direction)},
        {"LeaderId", 0, 12, 4, Rule::Number, 0, I(LeaderId)},
        {"Deputy1Id", 0, 16, 4, Rule::Number, 0, I(Deputy1Id)},
        {"Deputy2Id", 0, 20, 4, Rule::Number, 0, I(Deputy2Id)},
        {"Troops", 0, 24, 2, Rule::Number, 0, I(Troops)},
        {"Morale", 0, 26, 1, Rule::Number, 0, I(Morale)},
        {"Gold", 0, 28, 4, Rule::Number, 0, I(Gold)},
        {"Food", 0, 32, 4, Rule::Number, 0, I(Food)},
        {"StatusId", 0, 36, 4, Rule::Number, 0, I(StatusId)},
        {"Turns", 0, 40, 4, Rule::Number, 0, I(Turns)},
        {"PosX", 0, 60, 2, Rule::Number, 0, I(PosX)},
        {"PosY", 0, 62, 2, Rule::Number, 0, I(PosY)},
        {"SlotKinds[0]", 0, 72, 4, Rule::Number, 0, I(SlotKinds[0])},
        {"SlotAmounts[0]", 0, 76, 4, Rule::Number, 0, I(SlotAmounts[0])},
        {"SlotKinds[1]", 0, 80, 4, Rule::Number, 0, I(SlotKinds[1])},
        {"SlotAmounts[1]", 0, 84, 4, Rule::Number, 0, I(SlotAmounts[1])},
        {"Stats[0]", 0, 196, 1, Rule::Number, 0, I(Stats[0])},
        {"Stats[4]", 0, 200, 1, Rule::Number, 0, I(Stats[4])},
        {"Attack", 0, 201, 1, Rule::Number, 0, I(Attack)},
        {"Defence", 0, 202, 1, Rule::Number, 0, I(Defence)},
        {"Build", 0, 203, 1, Rule::Number, 0, I(Build)},
        {"Move", 0, 204, 4, Rule::Number, 0, I(Move)},
        {"Aptitudes[0]", 0, 208, 4, Rule::Number, 0, I(Aptitudes[0])},
        {"Aptitudes[5]", 0, 228, 4, Rule::Number, 0, I(Aptitudes[5])},
    };
}

std::vector<kit::SourceCase<A>> sources()
{
    // The byte ranges a transport transfers, both ends included. {4, 26} ends with the one byte of
    // Morale and leaves out byte 27; {60, 67} takes in the position and the flag word; {104, 183}
    // is the ten cargo slots of 8 bytes each.
    const std::vector<std::pair<int, int>> moved = {{4, 26}, {28, 43}, {60, 67}, {72, 87}, {104, 183}, {196, 231}};
    auto transportFields = commonFields();
    // From slot 2 on, a slot's kind is at 104 + 8 * (n - 2) and its amount four bytes later: slot
    // 6 is at 136, slot 11 at 176 and 180.
    for (const auto &f : std::vector<kit::FieldCase<A>>{
             {"SlotKinds[2]", 0, 104, 4, Rule::Number, 0, I(SlotKinds[2])},
             {"SlotAmounts[2]", 0, 108, 4, Rule::Number, 0, I(SlotAmounts[2])},
             {"SlotKinds[6]", 0, 136, 4, Rule::Number, 0, I(SlotKinds[6])},
             {"SlotKinds[11]", 0, 176, 4, Rule::Number, 0, I(SlotKinds[11])},
             {"SlotAmounts[11]", 0, 180, 4, Rule::Number, 0, I(SlotAmounts[11])},
         })
        transportFields.push_back(f);
    auto combatFields = commonFields();
    for (const auto &f : std::vector<kit::FieldCase<A>>{
             {"ReactionFlag", 0, 164, 1, Rule::Number, 0, I(ReactionFlag)},
             {"ReactionMove", 0, 165, 1, Rule::Number, 0, I(ReactionMove)},
             {"Command", 0, 166, 1, Rule::Number, 0, I(Command)},
             {"OutTurn", 0, 167, 1, Rule::Number, 0, I(OutTurn)},
         })
        combatFields.push_back(f);
    auto make = [] { return A(999, false); };
    auto read = [](A &a, GameMemory &m, GameFile &) { return a.ReadFromMemory(m); };
    auto write = [](A &a, GameMemory &m, GameFile &) { return a.WriteToMemory(m); };
    // Unit 999 is the last one the table holds, so a wrong record size would show here as an
    // offset 999 times as large.
    const std::int64_t at = kUnit0 + 244 * 999;
    // A combat unit touches only bytes 164-167 of the union.
    const std::vector<std::pair<int, int>> combatMoved = {{4, 26},  {28, 43},   {60, 67},
                                                          {72, 87}, {164, 167}, {196, 231}};
    // The last element of each source fixes the kind word at offset 8, 1 for the transport and 0
    // for the combat unit, so that the reader takes the branch whose fields are listed.
    return {
        {"transport", false, 0, {{at, 244, moved}}, make, read, write, transportFields, {{0, 8, kit::le(1, 4)}}},
        {"combat", false, 0, {{at, 244, combatMoved}}, make, read, write, combatFields, {{0, 8, kit::le(0, 4)}}},
    };
}

TEST(ArmyRecord, EachFieldIsReadFromItsPlace)
{
    for (const auto &c : sources())
        kit::checkReads(c);
}

TEST(ArmyRecord, EachFieldIsWrittenToItsPlaceAndNothingElse)
{
    for (const auto &c : sources())
        kit::checkWrites(c);
}

TEST(ArmyRecord, ReadThenWriteLeavesTheSourceAsItWas)
{
    for (const auto &c : sources())
        kit::checkRoundTrip(c);
}

TEST(ArmyRecord, TheUnionFollowsTheKind)
{
    // Every byte starts as 0x11, so a field taken from memory shows 0x11 or 0x11111111, while one
    // that the kind leaves out shows its empty value.
    testsupport::FakeGameMemory memory(0x11);
    memory.poke32(kUnit0 + 8, 0);
    A combat(0, false);
    ASSERT_TRUE(combat.ReadFromMemory(memory).ok());
    // The cargo bytes hold 0x11 as well, but a combat unit must not take them: its slots are
    // empty, which is kind -1 and amount 0.
    EXPECT_EQ(combat.SlotKinds[2], -1);
    EXPECT_EQ(combat.SlotAmounts[11], 0);
    EXPECT_EQ(combat.Command, 0x11);
    EXPECT_EQ(combat.GetKindText(), "战斗");

    memory.poke32(kUnit0 + 8, 1);
    A transport(0, false);
    ASSERT_TRUE(transport.ReadFromMemory(memory).ok());
    EXPECT_EQ(transport.SlotKinds[2], 0x11111111);
    EXPECT_EQ(transport.ReactionFlag + transport.ReactionMove + transport.Command + transport.OutTurn, 0);
    EXPECT_EQ(transport.GetKindText(), "运输");

    // A transport turned combat unit writes only bytes 164-167 of the union;
    // a combat unit turned transport writes all ten cargo slots.
    A unit(0, false);
    ASSERT_TRUE(unit.ReadFromMemory(memory).ok());
    // The unit was read as a transport. Changing Kind alone switches the branch the write takes.
    unit.Kind = 0;
    unit.ReactionFlag = 1;
    unit.ReactionMove = 2;
    // Command is stored in one byte, so 300 goes in as 300 - 256 = 44.
    unit.Command = 300;
    unit.OutTurn = 4;
    memory.clearLog();
    ASSERT_TRUE(unit.WriteToMemory(memory).ok());
    // The twelve bytes start at 160, so the four on each side of 164-167 show that the old cargo
    // around the combat values stays.
    EXPECT_EQ(memory.peek(kUnit0 + 160, 12), (Bytes{0x11, 0x11, 0x11, 0x11, 1, 2, 44, 4, 0x11, 0x11, 0x11, 0x11}));
    A turned(0, false);
    turned.LeaderId = 3;
    turned.Kind = 1;
    ASSERT_TRUE(turned.WriteToMemory(memory).ok());
    // Offset 104 is the kind of slot 2 and 180 the amount of slot 11, the first and last words of
    // the ten slots. The unit was never read, so its slots are still empty and replace the 0x11
    // bytes with -1 and 0.
    EXPECT_EQ(memory.peek32(kUnit0 + 104), 0xFFFFFFFFu);
    EXPECT_EQ(memory.peek32(kUnit0 + 180), 0u);
}

// A transport is a unit of kind 1, as the game tells one (its routines take
// a unit of kind 1 as having no command, and read any other unit's from the
// combat values): a unit of any other kind reads and writes the combat
// values, bytes 164-167, and nothing else of bytes 104-183.
TEST(ArmyRecord, OnlyKindOneIsATransport)
{
    struct Case {
        std::int32_t kind;
        bool transport;
        const char *text;
    };
    // Bytes 104-183 after the write, the union first filled with 0x11.
    Bytes cargo(80, 0x11), combat(80, 0x11);
    // Each slot is two little-endian words. The values 20-29 and 100-109 fit in one byte, so after
    // the eight bytes are zeroed only bytes 0 and 4 of the slot need setting.
    for (int m = 0; m < 10; ++m) {
        const auto slot = static_cast<std::size_t>(8 * m);
        std::fill_n(cargo.begin() + static_cast<std::ptrdiff_t>(slot), 8, 0);
        cargo[slot] = static_cast<std::uint8_t>(20 + m);        // SlotKinds[2 + m]
        cargo[slot + 4] = static_cast<std::uint8_t>(100 + m);   // SlotAmounts[2 + m]
    }
    // Index 60 is byte 164 of the record, as the array starts at 104. The other 76 bytes keep the
    // fill, since a unit that is no transport must not write them.
    std::copy_n(Bytes{3, 4, 41, 6}.begin(), 4, combat.begin() + 60);  // 二动, 二动移动, 战力, 出征
    // The kinds other than 0 and 1 have no text but behave as combat units, so a test for "not 0"
    // in place of "is 1" would fail here.
    for (const Case c : {Case{0, false, "战斗"}, Case{1, true, "运输"}, Case{2, false, ""}, Case{-1, false, ""},
                         Case{3, false, ""}, Case{0x7FFFFFFF, false, ""}}) {
        SCOPED_TRACE(c.kind);
        testsupport::FakeGameMemory memory(0x11);
        memory.poke32(kUnit0 + 8, static_cast<std::uint32_t>(c.kind));
        A unit(0, false);
        ASSERT_TRUE(unit.ReadFromMemory(memory).ok());
        EXPECT_EQ(unit.IsTransport(), c.transport);
        EXPECT_EQ(unit.GetKindText(), c.text);
        EXPECT_EQ(unit.Command, c.transport ? 0 : 0x11);
        EXPECT_EQ(unit.SlotKinds[2], c.transport ? 0x11111111 : -1);

        // Both the combat values and the cargo are set on every unit, so only the kind can decide
        // which of them reaches memory.
        unit.ReactionFlag = 3;
        unit.ReactionMove = 4;
        unit.Command = 41;
        unit.OutTurn = 6;
        for (int m = 0; m < 10; ++m) {
            unit.SlotKinds[static_cast<std::size_t>(2 + m)] = 20 + m;
            unit.SlotAmounts[static_cast<std::size_t>(2 + m)] = 100 + m;
        }
        ASSERT_TRUE(unit.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(kUnit0 + 104, 80), c.transport ? cargo : combat);
        // A kind without a text is written back as it was read, not turned into 0 or 1.
        EXPECT_EQ(memory.peek32(kUnit0 + 8), static_cast<std::uint32_t>(c.kind));
    }
}

TEST(ArmyRecord, ActedIsBitZeroOfTheGamesFlagWord)
{
    struct Case {
        std::uint32_t word;
        bool acted;
        std::uint32_t written;
    };
    // Only bit 0 may change: 5 with Acted cleared becomes 4, 4 with it set becomes 5, and in
    // 0xFFFFFFFE the upper 31 bits survive. The write therefore has to start from the word in
    // memory, not from Acted alone.
    for (const Case c : {Case{5, false, 4}, Case{4, true, 5}, Case{0xFFFFFFFE, true, 0xFFFFFFFF}, Case{7, true, 7}}) {
        testsupport::FakeGameMemory memory(0);
        memory.poke32(kUnit0 + 64, c.word);
        A a(0, false);
        ASSERT_TRUE(a.ReadFromMemory(memory).ok());
        EXPECT_EQ(a.Acted, (c.word & 1) != 0);
        EXPECT_EQ(a.GetActedText(), a.Acted ? "完" : "未");
        a.Acted = c.acted;
        ASSERT_TRUE(a.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek32(kUnit0 + 64), c.written);
    }
}

TEST(ArmyRecord, ValidityRangesAndFailures)
{
    testsupport::FakeGameMemory memory(0);
    // A leader of -1 marks an unused unit, while leader 0 is a real general, so validity must not
    // be tested as "not zero".
    memory.poke32(kUnit0 + 12, 0xFFFFFFFF);
    memory.poke32(kUnit0 + 244 + 12, 0);
    // Stats are unsigned bytes: 250 must not come out as -6.
    memory.poke(kUnit0 + 196, {250});
    A none(0, false), first(1, false);
    ASSERT_TRUE(none.ReadFromMemory(memory).ok());
    ASSERT_TRUE(first.ReadFromMemory(memory).ok());
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(none.Stats[0], 250);

    // Both values are one past what their fields hold, two bytes for Troops and one for Morale,
    // and only the low bytes are written: 0 in each case.
    first.Troops = 65536;
    first.Morale = 256;
    ASSERT_TRUE(first.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kUnit0 + 244 + 24, 3), (Bytes{0, 0, 0}));

    // Indexes run from 0 to 999, so 1000 is the first without a record. The refused write leaves
    // Changed set, so the edit still counts as unsaved.
    A out(1000, false);
    out.Changed = true;
    EXPECT_EQ(out.ReadFromMemory(memory).status, TransferStatus::NotHeld);
    EXPECT_EQ(out.WriteToMemory(memory).status, TransferStatus::NotHeld);
    EXPECT_TRUE(out.Changed);

    // The flags word must be read before the record is written: when it
    // cannot be read nothing is written.
    memory.failReads = true;
    memory.clearLog();
    first.Changed = true;
    EXPECT_EQ(first.WriteToMemory(memory).status, TransferStatus::ReadFailed);
    EXPECT_TRUE(memory.log().empty());
    EXPECT_TRUE(first.Changed);
    // A failed read must not leave a unit that passes for a real one.
    A unread(5, false);
    EXPECT_EQ(unread.ReadFromMemory(memory).status, TransferStatus::ReadFailed);
    EXPECT_FALSE(unread.IsValid());
}

TEST(ArmyRecord, ReadingAllAtOnceGivesWhatEachReaderGives)
{
    testsupport::FakeGameMemory memory;
    Bytes table(244 * 20);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = kit::sentinel(static_cast<std::int64_t>(i));
    // Zeroing bytes 8-11 makes the kind 0, so the bulk reader meets the combat branch among the
    // other records as well.
    for (int u = 0; u < 20; u += 2)  // every other unit a combat unit
        std::fill_n(table.begin() + 244 * u + 8, 4, 0);
    memory.poke(kUnit0, table);
    std::vector<A> all, each;
    for (int i = 0; i < 20; ++i) {
        all.emplace_back(i, false);
        each.emplace_back(i, false);
        ASSERT_TRUE(each.back().ReadFromMemory(memory).ok());
    }
    // The bulk reader fills objects that already carry their index. Comparing whole objects with
    // those read one by one catches a field that only one of the two readers handles.
    ASSERT_TRUE(A::ReadAllFromMemory(memory, all).ok());
    EXPECT_TRUE(all == each);
}

}  // namespace
