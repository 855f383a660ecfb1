/*
 * Checks that a treasure record is read from and written to the right bytes in the game's memory,
 * in a scenario file and in a creation file. The places are kept as data: each source case gives a
 * record's position, the byte ranges it may touch, its number fields and the calls that read and
 * write it. Three tests pass every case to the shared checks of the record kit. The last two work
 * by hand on fake memory and files, covering what the field lists leave out: aptitude bits, names,
 * display texts and refused transfers.
 */
#include "gamedata/GameTables.h"
#include "gamedata/TreasureObject.h"
#include "tests/gamedata/RecordTestKit.h"

#include <gtest/gtest.h>

namespace {

using gamedata::GameFile;
using gamedata::TransferStatus;
using gamedata::TTreasureObject;
using kit::Bytes;
using kit::Rule;
using platform::GameMemory;
using T = TTreasureObject;

// Depends on the alias T above. The argument may also be an array element, such as StatBonus[4].
#define I(m) KIT_INT(T, m)

constexpr platform::GameAddress kTreasure0 = gamedata::tables::kTreasureTable;

// Serves both scenario and creation cases, because the two files lay out these fields alike from
// the record's start, though their records are 57 and 322 bytes long. After the name and a zero, a
// row gives the field's offset and its width in bytes.
std::vector<kit::FieldCase<T>> fileFields()
{
    return {
        {"SkillId", 0, 42, 2, Rule::Bounded, 999, I(SkillId)},
        {"StatBonus[0]", 0, 44, 1, Rule::Number, 0, I(StatBonus[0])},
        {"StatBonus[4]", 0, 48, 1, Rule::Number, 0, I(StatBonus[4])},
        {"Kind", 0, 50, 1, Rule::Number, 0, I(Kind)},
        {"Value", 0, 51, 1, Rule::Number, 0, I(Value)},
        {"Picture", 0, 52, 1, Rule::Number, 0, I(Picture)},
        {"OwnerId", 0, 53, 2, Rule::Bounded, 1099, I(OwnerId)},
        {"Location", 0, 55, 1, Rule::Bounded, 127, I(Location)},
        {"State", 0, 56, 1, Rule::Number, 0, I(State)},
    };
}

std::vector<kit::SourceCase<T>> sources()
{
    using namespace gamedata::tables;
    // Gives back a factory, not a record. The index is captured by value because the factory
    // outlives this call.
    auto make = [](int i) { return [i] { return T(i, false); }; };
    // Memory holds the same fields in another order and mostly wider: OwnerId takes four bytes
    // here and two in the files, and Picture comes last instead of before OwnerId.
    const std::vector<kit::FieldCase<T>> memoryFields = {
        {"SkillId", 0, 46, 2, Rule::Bounded, 999, I(SkillId)},
        {"StatBonus[0]", 0, 48, 1, Rule::Number, 0, I(StatBonus[0])},
        {"StatBonus[4]", 0, 52, 1, Rule::Number, 0, I(StatBonus[4])},
        {"Kind", 0, 56, 4, Rule::Number, 0, I(Kind)},
        {"Value", 0, 60, 4, Rule::Number, 0, I(Value)},
        {"OwnerId", 0, 64, 4, Rule::Number, 0, I(OwnerId)},
        {"Location", 0, 68, 4, Rule::Number, 0, I(Location)},
        {"State", 0, 72, 4, Rule::Number, 0, I(State)},
        {"Picture", 0, 76, 4, Rule::Number, 0, I(Picture)},
    };
    // First and last byte of each range a transfer may touch, both included: the 13 name bytes
    // 0-12, then the fields at 42-56. Bytes 13-41 between them must survive a write, as must
    // whatever follows byte 56 in the longer creation record.
    const std::vector<std::pair<int, int>> fileMoved = {{0, 12}, {42, 56}};
    // All calls share one signature, so a case can be run without knowing its source; each lambda
    // ignores the argument it has no use for.
    auto scenarioRead = [](T &t, GameMemory &, GameFile &f) { return t.ReadFromScenario(f); };
    auto scenarioWrite = [](T &t, GameMemory &, GameFile &f) { return t.WriteToScenario(f); };
    auto makeRead = [](T &t, GameMemory &, GameFile &f) { return t.ReadFromMakeData(f); };
    auto makeWrite = [](T &t, GameMemory &, GameFile &f) { return t.WriteToMakeData(f); };
    // Creation offsets count from treasure 0 although the file starts at treasure 50: 97540 + 322
    // * 50 = 113640. In the memory case the last range ends at 79 because Picture takes bytes
    // 76-79, and bytes 54 and 55 belong to no range.
    return {
        {"memory 99",
         false,
         0,
         {{kTreasure0 + 84 * 99, 84, {{4, 16}, {46, 53}, {56, 79}}}},
         make(99),
         [](T &t, GameMemory &m, GameFile &) { return t.ReadFromMemory(m); },
         [](T &t, GameMemory &m, GameFile &) { return t.WriteToMemory(m); },
         memoryFields},
        {"scenario 0",
         true,
         kScenarioFileSize,
         {{146960, 57, fileMoved}},
         make(0),
         scenarioRead,
         scenarioWrite,
         fileFields()},
        {"scenario 99",
         true,
         kScenarioFileSize,
         {{146960 + 57 * 99, 57, fileMoved}},
         make(99),
         scenarioRead,
         scenarioWrite,
         fileFields()},
        {"creation 50",
         true,
         kMakeDataFileSize,
         {{113640, 322, fileMoved}},
         make(50),
         makeRead,
         makeWrite,
         fileFields()},
        {"creation 98",
         true,
         kMakeDataFileSize,
         {{97540 + 322 * 98, 322, fileMoved}},
         make(98),
         makeRead,
         makeWrite,
         fileFields()},
    };
}

TEST(TreasureRecord, EachFieldIsReadFromItsPlace)
{
    for (const auto &c : sources())
        kit::checkReads(c);
}

TEST(TreasureRecord, EachFieldIsWrittenToItsPlaceAndNothingElse)
{
    for (const auto &c : sources())
        kit::checkWrites(c);
}

TEST(TreasureRecord, ReadThenWriteLeavesTheSourceAsItWas)
{
    for (const auto &c : sources())
        kit::checkRoundTrip(c);
}

TEST(TreasureRecord, SkillAptitudesAndName)
{
    testsupport::FakeGameMemory memory(0);
    // The low six bits are the six aptitudes, lowest bit first; all eight are set here so that the
    // write below can show what becomes of the upper two.
    memory.poke(kTreasure0 + 53, {0xFF});
    // 1000 is one above the highest skill id, 999, so it must read as -1.
    memory.poke(kTreasure0 + 46, kit::le(1000, 2));
    T t(0, false);
    ASSERT_TRUE(t.ReadFromMemory(memory).ok());
    EXPECT_EQ(t.AptitudeUp, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(t.SkillId, -1);
    EXPECT_FALSE(t.Valid) << "an empty name is no treasure";
    // The first and last aptitudes are bits 0 and 5, 0x21 together. With the 0xC0 already in
    // memory, the byte becomes 0xE1.
    t.AptitudeUp = {true, false, false, false, false, true};
    // Out of range as well: the write stores -1 as FF FF and also sets the record's own SkillId to
    // -1.
    t.SkillId = 1234;
    t.Name = "ABCD";
    ASSERT_TRUE(t.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kTreasure0 + 53, 1), (Bytes{0xE1})) << "bits 6 and 7 keep what the game held";
    EXPECT_EQ(t.SkillId, -1);
    EXPECT_EQ(memory.peek(kTreasure0 + 46, 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(memory.peek(kTreasure0 + 4, 13), (Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Thirteen bytes at most, and never half a character: 七星宝刀宝刀宝 is 14 bytes.
    t.Name = "七星宝刀宝刀宝";
    ASSERT_TRUE(t.WriteToMemory(memory).ok());
    // Six characters fill 12 bytes. The seventh would need bytes 12 and 13, so it is dropped whole
    // and byte 12 stays zero.
    const Bytes field = memory.peek(kTreasure0 + 4, 13);
    EXPECT_EQ(field[12], 0);
    T back(0, false);
    ASSERT_TRUE(back.ReadFromMemory(memory).ok());
    EXPECT_EQ(back.Name, "七星宝刀宝刀");
    EXPECT_TRUE(back.Valid);

    // The fourteenth 'x' lies just past the field. The name has no zero byte to end it, so only
    // the field's width keeps that byte out.
    memory.poke(kTreasure0 + 4, Bytes(14, 'x'));
    ASSERT_TRUE(back.ReadFromMemory(memory).ok());
    EXPECT_EQ(back.Name, std::string(13, 'x'));
}

TEST(TreasureRecord, FileRangesAndTexts)
{
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0);
    T t(0, false);
    t.Name = "X";
    t.OwnerId = -1;
    t.Location = -1;
    t.StatBonus[0] = 300;
    ASSERT_TRUE(t.WriteToScenario(file).ok());
    // OwnerId fills bytes 53-54 and Location byte 55, so -1 becomes FF FF and FF.
    EXPECT_EQ(Bytes(file.bytes.begin() + 146960 + 53, file.bytes.begin() + 146960 + 56), (Bytes{0xFF, 0xFF, 0xFF}));
    // 300 does not fit in one byte; its low byte, 300 - 256 = 44, is stored. That the offset is
    // also 44 is chance.
    EXPECT_EQ(file.bytes[146960 + 44], 44);
    T back(0, false);
    ASSERT_TRUE(back.ReadFromScenario(file).ok());
    EXPECT_EQ(back.OwnerId, -1);
    EXPECT_EQ(back.Location, -1);

    EXPECT_EQ(T(0, false).GetStateText(), "不存在");
    T texts(0, false);
    // 0 and 7 are the ends of the named kinds; -1 and 8, just outside, give an empty text.
    const std::pair<int, const char *> kinds[] = {{0, "名马"}, {7, "耗材"}, {-1, ""}, {8, ""}};
    for (auto [k, text] : kinds) {
        texts.Kind = k;
        EXPECT_EQ(texts.GetKindText(), text);
    }
    texts.State = 3;
    EXPECT_EQ(texts.GetStateText(), "");

    // The creation file holds treasures 50-98 only.
    testsupport::FakeGameFile creation(gamedata::tables::kMakeDataFileSize, 0x41);
    // 49 and 99 are the nearest indexes outside the held range. The file is filled with 'A', so a
    // record read from it by mistake would have a name.
    for (int index : {0, 49, 99, 100, -1}) {
        T out(index, false);
        out.Changed = true;
        EXPECT_EQ(out.ReadFromMakeData(creation).status, TransferStatus::NotHeld);
        EXPECT_EQ(out.WriteToMakeData(creation).status, TransferStatus::NotHeld);
        EXPECT_TRUE(out.Changed);
        EXPECT_FALSE(out.Valid);
    }
    EXPECT_EQ(creation.writes, 0);
    testsupport::FakeGameFile shortCreation(gamedata::tables::kMakeDataFileSize - 1, 0x41);
    // Treasure 98 is one the creation file holds, so this refusal comes from the file being one
    // byte short and not from the index.
    T s(98, false);
    EXPECT_EQ(s.ReadFromMakeData(shortCreation).status, TransferStatus::ShortFile);
    EXPECT_FALSE(s.Valid);
}

}  // namespace
