/*
 * Checks reading of forces and legions from the fake memory and the fake scenario file. forces()
 * and legions() describe the layouts for the kit's read check, and the tests after them cover
 * validity, refusals and bulk reads. The main contrast is that several scenario fields are bounded
 * while memory values are taken as they are, so the same kind of id can be valid from one source
 * and not from the other.
 */
#include "gamedata/ForceObject.h"
#include "gamedata/GameTables.h"
#include "tests/gamedata/RecordTestKit.h"

#include <gtest/gtest.h>

namespace {

using gamedata::GameFile;
using gamedata::TForceObject;
using gamedata::TLegionObject;
using gamedata::TransferStatus;
using kit::Bytes;
using kit::Rule;
using platform::GameMemory;

// Forces and legions are read only: the kit's read checks apply.
std::vector<kit::SourceCase<TForceObject>> forces()
{
    using F = TForceObject;
// The macro expands where it is used, so it relies on the alias F declared in this function.
#define FI(m) KIT_INT(F, m)
    auto make = [] { return F(46, false); };
    // Force 46 is the last one held, which brings out an error in the record size. The tables
    // touch: 0x7209450 + 300 * 47 = 0x720CB64 and 152660 + 72 * 47 = 156044 are where the legions
    // start. The null entry is the writer, so these entries suit only checks that don't write.
    return {
        {"memory force 46",
         false,
         0,
         {{0x7209450 + 300 * 46, 300, {{4, 11}, {60, 71}}}},
         make,
         [](F &f, GameMemory &m, GameFile &) { return f.ReadFromMemory(m); },
         nullptr,
         {{"RulerId", 0, 4, 4, Rule::Number, 0, FI(RulerId)},
          {"StrategistId", 0, 8, 4, Rule::Number, 0, FI(StrategistId)},
          {"Title", 0, 60, 4, Rule::Number, 0, FI(Title)},
          {"CountryNameId", 0, 64, 4, Rule::Number, 0, FI(CountryNameId)},
          {"Colour", 0, 68, 4, Rule::Number, 0, FI(Colour)}}},
        {"scenario force 46",
         true,
         gamedata::tables::kScenarioFileSize,
         {{152660 + 72 * 46, 72, {{0, 3}, {51, 53}}}},
         make,
         [](F &f, GameMemory &, GameFile &file) { return f.ReadFromScenario(file); },
         nullptr,
         {{"RulerId", 0, 0, 2, Rule::Bounded, 1099, FI(RulerId)},
          {"StrategistId", 0, 2, 2, Rule::Bounded, 1099, FI(StrategistId)},
          {"Title", 0, 51, 1, Rule::Bounded, 127, FI(Title)},
          {"CountryNameId", 0, 52, 1, Rule::Bounded, 127, FI(CountryNameId)},
          {"Colour", 0, 53, 1, Rule::Bounded, 127, FI(Colour)}}},
    };
}

std::vector<kit::SourceCase<TLegionObject>> legions()
{
    using L = TLegionObject;
#define LI(m) KIT_INT(L, m)
    auto make = [] { return L(0, false); };
    // ActionPoints appears only in the memory list, and Number is the one scenario field here
    // without a bound.
    return {
        {"memory legion 0",
         false,
         0,
         {{0x720CB64, 80, {{4, 15}, {44, 47}}}},
         make,
         [](L &l, GameMemory &m, GameFile &) { return l.ReadFromMemory(m); },
         nullptr,
         {{"ForceId", 0, 4, 4, Rule::Number, 0, LI(ForceId)},
          {"Number", 0, 8, 4, Rule::Number, 0, LI(Number)},
          {"LeaderId", 0, 12, 4, Rule::Number, 0, LI(LeaderId)},
          {"ActionPoints", 0, 44, 4, Rule::Number, 0, LI(ActionPoints)}}},
        {"scenario legion 0",
         true,
         gamedata::tables::kScenarioFileSize,
         {{156044, 8, {{0, 3}}}},
         make,
         [](L &l, GameMemory &, GameFile &f) { return l.ReadFromScenario(f); },
         nullptr,
         {{"ForceId", 0, 0, 1, Rule::Bounded, 127, LI(ForceId)},
          {"Number", 0, 1, 1, Rule::Number, 0, LI(Number)},
          {"LeaderId", 0, 2, 2, Rule::Bounded, 1099, LI(LeaderId)}}},
    };
}

TEST(ForceLegionRecord, EachFieldIsReadFromItsPlace)
{
    for (const auto &c : forces())
        kit::checkReads(c);
    for (const auto &c : legions())
        kit::checkReads(c);
}

TEST(ForceLegionRecord, ValidityAndWhatTheSourcesDoNotHold)
{
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0);
    // Puts a ruler id into force 0 and reads it into a new object, so no earlier result carries
    // over. It uses EXPECT because ASSERT can't be used in a function that returns a value.
    auto force = [&](Bytes ruler) {
        std::copy(ruler.begin(), ruler.end(), file.bytes.begin() + 152660);
        TForceObject f(0, false);
        EXPECT_TRUE(f.ReadFromScenario(file).ok());
        return f;
    };
    EXPECT_FALSE(force({0xFF, 0xFF}).IsValid());
    // 1099 is the highest id accepted from the file, stored as 4B 04; one more makes the force
    // invalid, as does FF FF.
    EXPECT_TRUE(force(kit::le(1099, 2)).IsValid());
    EXPECT_FALSE(force(kit::le(1100, 2)).IsValid());

    file.bytes[156044] = 3;    // force
    file.bytes[156045] = 200;  // number, not clamped
    TLegionObject l(0, false);
    l.ActionPoints = 9;
    ASSERT_TRUE(l.ReadFromScenario(file).ok());
    EXPECT_TRUE(l.IsValid());
    EXPECT_EQ(l.Number, 200);
    EXPECT_EQ(l.ActionPoints, 0) << "the scenario file holds no action points";

    testsupport::FakeGameMemory memory(0);
    memory.poke32(0x720CB64 + 4, 50);  // memory values are never clamped
    TLegionObject m(0, false);
    ASSERT_TRUE(m.ReadFromMemory(memory).ok());
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.ForceId, 50);
    // 1500 is beyond the scenario bound of 1099, yet from memory the force is valid.
    memory.poke32(0x7209450 + 4, 1500);
    TForceObject f(0, false);
    ASSERT_TRUE(f.ReadFromMemory(memory).ok());
    EXPECT_TRUE(f.IsValid());

    // Both tables end at index 46. A refused force must still equal a newly built one with that
    // index.
    for (int index : {-1, 47}) {
        TForceObject out(index, false);
        TLegionObject outL(index, false);
        EXPECT_EQ(out.ReadFromMemory(memory).status, TransferStatus::NotHeld);
        EXPECT_EQ(outL.ReadFromScenario(file).status, TransferStatus::NotHeld);
        EXPECT_TRUE(out == TForceObject(index, false));
        EXPECT_FALSE(outL.IsValid());
    }

    memory.failReads = true;
    TForceObject failed(1, false);
    EXPECT_EQ(failed.ReadFromMemory(memory).status, TransferStatus::ReadFailed);
    EXPECT_FALSE(failed.IsValid());
}

TEST(ForceLegionRecord, ReadingAllAtOnceGivesWhatEachReaderGives)
{
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize);
    // Values above 127 go beyond the bounds of the one-byte fields, so the bulk reader has to
    // apply the same bounds as the single one. The product is cut to a byte on assignment.
    for (std::size_t i = 0; i < file.bytes.size(); ++i)
        file.bytes[i] = kit::sentinel(static_cast<std::int64_t>(i)) * 2;  // high bits too
    std::vector<TForceObject> all, each;
    std::vector<TLegionObject> allL, eachL;
    for (int i = 0; i < 47; ++i) {
        all.emplace_back(i, false);
        each.emplace_back(i, false);
        ASSERT_TRUE(each.back().ReadFromScenario(file).ok());
        allL.emplace_back(i, false);
        eachL.emplace_back(i, false);
        ASSERT_TRUE(eachL.back().ReadFromScenario(file).ok());
    }
    ASSERT_TRUE(TForceObject::ReadAllFromScenario(file, all).ok());
    ASSERT_TRUE(TLegionObject::ReadAllFromScenario(file, allL).ok());
    EXPECT_TRUE(all == each);
    EXPECT_TRUE(allL == eachL);
}

}  // namespace
