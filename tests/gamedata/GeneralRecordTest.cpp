/*
 * Checks how a general's record travels between a TGeneralObject and its four sources: game
 * memory, the scenario file, the creation file and the edit file. Three field tables say where
 * plain fields lie, sources() pairs them with a record position and the calls that read and write
 * it, and the kit runs common checks over the result. Fields that share bytes, names split in two
 * pieces, and bounds are tested by hand on fake memory and files. Later tests cover refused and
 * failed transfers, Big5 names, bulk reading, and keeping stored bytes that no member change
 * touched.
 */
#include "gamedata/GameTables.h"
#include "gamedata/GeneralObject.h"
#include "tests/gamedata/RecordTestKit.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using gamedata::GameFile;
using gamedata::TGeneralObject;
using gamedata::TransferStatus;
using kit::Bytes;
using kit::Rule;
using platform::GameMemory;
using G = TGeneralObject;

// Both macros are bound to the alias G, so the rows of all the tables below address members of
// TGeneralObject.
#define I(m) KIT_INT(G, m)
#define F(m) KIT_FLAG(G, m)

std::vector<kit::FieldCase<G>> memoryFields()
{
    // Plain fields in memory, where most numbers take four bytes even if the files store them in
    // one or two. Strategic and AILevel share the word at 268, and the flags share the byte at
    // 292; neither fits a row of one member per place, so MemoryPackedFieldsAndRanges covers them.
    std::vector<kit::FieldCase<G>> f = {
        {"PhotoId", 0, 60, 4, Rule::Number, 0, I(PhotoId)},
        {"Sex", 0, 64, 4, Rule::Number, 0, I(Sex)},
        {"AppearYear", 0, 68, 4, Rule::Number, 0, I(AppearYear)},
        {"BirthYear", 0, 72, 4, Rule::Number, 0, I(BirthYear)},
        {"DeathYear", 0, 76, 4, Rule::Number, 0, I(DeathYear)},
        {"DeathType", 0, 80, 4, Rule::Number, 0, I(DeathType)},
        {"BloodLine", 0, 84, 4, Rule::Number, 0, I(BloodLine)},
        {"FatherId", 0, 88, 4, Rule::Number, 0, I(FatherId)},
        {"MotherId", 0, 92, 4, Rule::Number, 0, I(MotherId)},
        {"SpouseId", 0, 96, 4, Rule::Number, 0, I(SpouseId)},
        {"SwornId", 0, 100, 4, Rule::Number, 0, I(SwornId)},
        {"Generation", 0, 104, 1, Rule::Number, 0, I(Generation)},
        {"Compatibility", 0, 105, 1, Rule::Number, 0, I(Compatibility)},
        {"LikedIds[0]", 0, 108, 4, Rule::Number, 0, I(LikedIds[0])},
        {"LikedIds[1]", 0, 112, 4, Rule::Number, 0, I(LikedIds[1])},
        {"LikedIds[2]", 0, 116, 4, Rule::Number, 0, I(LikedIds[2])},
        {"LikedIds[3]", 0, 120, 4, Rule::Number, 0, I(LikedIds[3])},
        {"LikedIds[4]", 0, 124, 4, Rule::Number, 0, I(LikedIds[4])},
        {"DislikedIds[0]", 0, 128, 4, Rule::Number, 0, I(DislikedIds[0])},
        {"DislikedIds[1]", 0, 132, 4, Rule::Number, 0, I(DislikedIds[1])},
        {"DislikedIds[2]", 0, 136, 4, Rule::Number, 0, I(DislikedIds[2])},
        {"DislikedIds[3]", 0, 140, 4, Rule::Number, 0, I(DislikedIds[3])},
        {"DislikedIds[4]", 0, 144, 4, Rule::Number, 0, I(DislikedIds[4])},
        {"LegionId", 0, 148, 4, Rule::Number, 0, I(LegionId)},
        {"BelongsTo", 0, 152, 4, Rule::Number, 0, I(BelongsTo)},
        {"LocatedAt", 0, 156, 4, Rule::Number, 0, I(LocatedAt)},
        {"Position", 0, 160, 4, Rule::Number, 0, I(Position)},
        {"OfficialRank", 0, 164, 4, Rule::Number, 0, I(OfficialRank)},
        {"PreferLeaderId", 0, 168, 4, Rule::Number, 0, I(PreferLeaderId)},
        {"Loyalty", 0, 172, 2, Rule::Number, 0, I(Loyalty)},
        {"Merit", 0, 174, 2, Rule::Number, 0, I(Merit)},
        {"Hometown", 0, 228, 4, Rule::Number, 0, I(Hometown)},
        {"SkillId", 0, 232, 4, Rule::Bounded, 999, I(SkillId)},
        {"DebateTopic", 0, 236, 4, Rule::Number, 0, I(DebateTopic)},
        {"Morality", 0, 240, 4, Rule::Number, 0, I(Morality)},
        {"Ambition", 0, 244, 4, Rule::Number, 0, I(Ambition)},
        {"Advantage", 0, 248, 4, Rule::Number, 0, I(Advantage)},
        {"Character", 0, 252, 4, Rule::Number, 0, I(Character)},
        {"Voice", 0, 256, 4, Rule::Number, 0, I(Voice)},
        {"Tone", 0, 260, 4, Rule::Number, 0, I(Tone)},
        {"RoyalFaith", 0, 264, 4, Rule::Number, 0, I(RoyalFaith)},
        {"Regional", 0, 272, 4, Rule::Number, 0, I(Regional)},
        {"PhotoChange", 0, 288, 4, Rule::Bounded, 127, I(PhotoChange)},
        {"Stamina", 0, 296, 1, Rule::Number, 0, I(Stamina)},
        {"Counter", 0, 344, 4, Rule::Number, 0, I(Counter)},
        {"Health", 0, 348, 4, Rule::Number, 0, I(Health)},
        {"OwnedBy", 0, 352, 4, Rule::Number, 0, I(OwnedBy)},
        {"ForbidLeaderId", 0, 356, 4, Rule::Number, 0, I(ForbidLeaderId)},
        {"ForbidTurns", 0, 360, 1, Rule::Number, 0, I(ForbidTurns)},
        {"CaptureCount", 0, 361, 1, Rule::Number, 0, I(CaptureCount)},
    };
    // First and last elements are enough to fix start and stride: Aptitudes run 176 + 4 * 5 = 196,
    // StatExp 298 + 2 * 4 = 306. The same member group can have another width elsewhere, as Stats
    // take one byte each but StatGrowth four.
    const std::vector<kit::FieldCase<G>> arrays = {
        {"Aptitudes[0]", 0, 176, 4, Rule::Number, 0, I(Aptitudes[0])},
        {"Aptitudes[5]", 0, 196, 4, Rule::Number, 0, I(Aptitudes[5])},
        {"Stats[0]", 0, 200, 1, Rule::Number, 0, I(Stats[0])},
        {"Stats[4]", 0, 204, 1, Rule::Number, 0, I(Stats[4])},
        {"StatGrowth[0]", 0, 208, 4, Rule::Number, 0, I(StatGrowth[0])},
        {"StatGrowth[4]", 0, 224, 4, Rule::Number, 0, I(StatGrowth[4])},
        {"StatExp[0]", 0, 298, 2, Rule::Number, 0, I(StatExp[0])},
        {"StatExp[4]", 0, 306, 2, Rule::Number, 0, I(StatExp[4])},
        {"AptitudeExp[0]", 0, 308, 1, Rule::Number, 0, I(AptitudeExp[0])},
        {"AptitudeExp[5]", 0, 313, 1, Rule::Number, 0, I(AptitudeExp[5])},
        {"StatShown[0]", 0, 368, 1, Rule::Number, 0, I(StatShown[0])},
        {"StatShown[4]", 0, 372, 1, Rule::Number, 0, I(StatShown[4])},
    };
    f.insert(f.end(), arrays.begin(), arrays.end());
    return f;
}

// Fields of the general record in the scenario and creation files.
std::vector<kit::FieldCase<G>> fileFields()
{
    // Ids shrink to one or two bytes here, so "none" cannot be told by sign alone: a stored value
    // above the bound reads as -1. A FatherId of 2099 is kept, 3000 becomes -1. The skill word at
    // 124, the byte at 133 and the flag byte at 148 are packed and have their own test,
    // FilePackedFields.
    return {
        {"PhotoId", 0, 53, 2, Rule::Number, 0, I(PhotoId)},
        {"Sex", 0, 55, 1, Rule::Number, 0, I(Sex)},
        {"AppearYear", 0, 56, 2, Rule::Number, 0, I(AppearYear)},
        {"BirthYear", 0, 58, 2, Rule::Number, 0, I(BirthYear)},
        {"DeathYear", 0, 60, 2, Rule::Number, 0, I(DeathYear)},
        {"DeathType", 0, 62, 1, Rule::Number, 0, I(DeathType)},
        {"BloodLine", 0, 63, 2, Rule::Bounded, 1099, I(BloodLine)},
        {"FatherId", 0, 65, 2, Rule::Bounded, 2099, I(FatherId)},
        {"MotherId", 0, 67, 2, Rule::Bounded, 1099, I(MotherId)},
        {"Generation", 0, 69, 1, Rule::Number, 0, I(Generation)},
        {"SpouseId", 0, 70, 2, Rule::Bounded, 1099, I(SpouseId)},
        {"SwornId", 0, 72, 2, Rule::Bounded, 1099, I(SwornId)},
        {"Compatibility", 0, 74, 1, Rule::Number, 0, I(Compatibility)},
        {"LikedIds[0]", 0, 75, 2, Rule::Bounded, 1099, I(LikedIds[0])},
        {"LikedIds[2]", 0, 79, 2, Rule::Bounded, 1099, I(LikedIds[2])},
        {"LikedIds[4]", 0, 83, 2, Rule::Bounded, 1099, I(LikedIds[4])},
        {"DislikedIds[0]", 0, 85, 2, Rule::Bounded, 1099, I(DislikedIds[0])},
        {"DislikedIds[3]", 0, 91, 2, Rule::Bounded, 1099, I(DislikedIds[3])},
        {"DislikedIds[4]", 0, 93, 2, Rule::Bounded, 1099, I(DislikedIds[4])},
        {"LegionId", 0, 95, 1, Rule::Bounded, 46, I(LegionId)},
        {"BelongsTo", 0, 96, 2, Rule::Bounded, 86, I(BelongsTo)},
        {"LocatedAt", 0, 98, 2, Rule::Bounded, 1086, I(LocatedAt)},
        {"Position", 0, 100, 1, Rule::Bounded, 10, I(Position)},
        {"OfficialRank", 0, 101, 1, Rule::Bounded, 80, I(OfficialRank)},
        {"PreferLeaderId", 0, 102, 2, Rule::Bounded, 1099, I(PreferLeaderId)},
        {"Loyalty", 0, 104, 1, Rule::Number, 0, I(Loyalty)},
        {"Merit", 0, 105, 2, Rule::Number, 0, I(Merit)},
        {"Aptitudes[0]", 0, 107, 1, Rule::Number, 0, I(Aptitudes[0])},
        {"Aptitudes[3]", 0, 110, 1, Rule::Number, 0, I(Aptitudes[3])},
        {"Aptitudes[5]", 0, 112, 1, Rule::Number, 0, I(Aptitudes[5])},
        {"Stats[0]", 0, 113, 1, Rule::Number, 0, I(Stats[0])},
        {"Stats[4]", 0, 117, 1, Rule::Number, 0, I(Stats[4])},
        {"StatGrowth[0]", 0, 118, 1, Rule::Number, 0, I(StatGrowth[0])},
        {"StatGrowth[4]", 0, 122, 1, Rule::Number, 0, I(StatGrowth[4])},
        {"Hometown", 0, 123, 1, Rule::Number, 0, I(Hometown)},
        {"Morality", 0, 126, 1, Rule::Number, 0, I(Morality)},
        {"Ambition", 0, 127, 1, Rule::Number, 0, I(Ambition)},
        {"Advantage", 0, 128, 1, Rule::Number, 0, I(Advantage)},
        {"Character", 0, 129, 1, Rule::Number, 0, I(Character)},
        {"Voice", 0, 130, 1, Rule::Number, 0, I(Voice)},
        {"Tone", 0, 131, 1, Rule::Number, 0, I(Tone)},
        {"RoyalFaith", 0, 132, 1, Rule::Number, 0, I(RoyalFaith)},
        {"Regional", 0, 134, 1, Rule::Number, 0, I(Regional)},
        {"PhotoChange", 0, 147, 1, Rule::Bounded, 127, I(PhotoChange)},
    };
}

std::vector<kit::FieldCase<G>> editFields()
{
    // The edit record gives each debate skill a four-byte flag of its own, where memory and the
    // scenario use one bit each. Loyalty is a single byte here but two bytes in memory, so the
    // tables cannot be shared.
    return {
        {"LikedIds[0]", 0, 8, 4, Rule::Number, 0, I(LikedIds[0])},
        {"LikedIds[4]", 0, 24, 4, Rule::Number, 0, I(LikedIds[4])},
        {"DislikedIds[0]", 0, 28, 4, Rule::Number, 0, I(DislikedIds[0])},
        {"DislikedIds[4]", 0, 44, 4, Rule::Number, 0, I(DislikedIds[4])},
        {"Character", 0, 48, 4, Rule::Number, 0, I(Character)},
        {"Voice", 0, 52, 4, Rule::Number, 0, I(Voice)},
        {"Tone", 0, 56, 4, Rule::Number, 0, I(Tone)},
        {"RoyalFaith", 0, 60, 4, Rule::Number, 0, I(RoyalFaith)},
        {"Morality", 0, 64, 4, Rule::Number, 0, I(Morality)},
        {"Ambition", 0, 68, 4, Rule::Number, 0, I(Ambition)},
        {"Stats[0]", 0, 72, 1, Rule::Number, 0, I(Stats[0])},
        {"Stats[4]", 0, 76, 1, Rule::Number, 0, I(Stats[4])},
        {"StatGrowth[0]", 0, 88, 4, Rule::Number, 0, I(StatGrowth[0])},
        {"StatGrowth[4]", 0, 104, 4, Rule::Number, 0, I(StatGrowth[4])},
        {"Aptitudes[0]", 0, 108, 4, Rule::Number, 0, I(Aptitudes[0])},
        {"Aptitudes[5]", 0, 128, 4, Rule::Number, 0, I(Aptitudes[5])},
        {"SkillId", 0, 132, 4, Rule::Bounded, 999, I(SkillId)},
        {"DebateSkills[0]", 0, 136, 4, Rule::Flag, 0, F(DebateSkills[0])},
        {"DebateSkills[4]", 0, 152, 4, Rule::Flag, 0, F(DebateSkills[4])},
        {"Compatibility", 0, 156, 1, Rule::Number, 0, I(Compatibility)},
        {"Loyalty", 0, 157, 1, Rule::Number, 0, I(Loyalty)},
        {"Merit", 0, 158, 2, Rule::Number, 0, I(Merit)},
        {"OfficialRank", 0, 160, 4, Rule::Number, 0, I(OfficialRank)},
    };
}

// Memory and file calls take both a GameMemory and a GameFile, so one SourceCase type can hold
// either kind; the argument a source does not need is left unnamed.
auto memoryRead = [](G &g, GameMemory &m, GameFile &) { return g.ReadFromMemory(m); };
auto memoryWrite = [](G &g, GameMemory &m, GameFile &) { return g.WriteToMemory(m); };

// General 7 in memory, 849 (the last) in a scenario file, 850 and 999 in a
// creation file, 849 in the edit file.
std::vector<kit::SourceCase<G>> sources()
{
    using namespace gamedata::tables;
    // Inclusive byte ranges within the 400-byte record that a transfer moves. What lies between
    // them, such as 27 to 59 or 106 and 107, must survive a write. A field added to the record
    // needs its bytes added here as well as a row in memoryFields().
    const std::vector<std::pair<int, int>> memoryMoved = {{4, 26},    {60, 105},  {108, 204}, {208, 292},
                                                          {296, 296}, {298, 313}, {344, 361}, {368, 372}};
    // Bytes 0 to 22 are the name pieces: 5 + 5 + 5 + 4 + 4 = 23. Scenario and creation records
    // share this layout at their start, though one is 152 bytes long and the other 757.
    const std::vector<std::pair<int, int>> fileMoved = {{0, 22}, {53, 148}};
    // Returns a factory for one fixed record number. The inner lambda captures index by value
    // because it is called after make has returned.
    auto make = [](int index) { return [index] { return G(index, false); }; };
    // Positions come from the record number, but the creation file starts counting at 850: general
    // 850 is at 90 and general 999 at 90 + 757 * 149 = 112883. The other sources count from 0.
    return {
        {"memory",
         false,
         0,
         {{kGeneralTable + 400 * 7, 400, memoryMoved}},
         make(7),
         memoryRead,
         memoryWrite,
         memoryFields()},
        {"scenario",
         true,
         kScenarioFileSize,
         {{17760 + 152 * 849, 152, fileMoved}},
         make(849),
         [](G &g, GameMemory &, GameFile &f) { return g.ReadFromScenario(f); },
         [](G &g, GameMemory &, GameFile &f) { return g.WriteToScenario(f); },
         fileFields()},
        {"creation 850",
         true,
         kMakeDataFileSize,
         {{90, 757, fileMoved}},
         make(850),
         [](G &g, GameMemory &, GameFile &f) { return g.ReadFromMakeData(f); },
         [](G &g, GameMemory &, GameFile &f) { return g.WriteToMakeData(f); },
         fileFields()},
        {"creation 999",
         true,
         kMakeDataFileSize,
         {{112883, 757, fileMoved}},
         make(999),
         [](G &g, GameMemory &, GameFile &f) { return g.ReadFromMakeData(f); },
         [](G &g, GameMemory &, GameFile &f) { return g.WriteToMakeData(f); },
         fileFields()},
        {"edit",
         true,
         kEditPrsnFileSize,
         {{4 + 164 * 849, 164, {{8, 76}, {88, 163}}}},
         [] {
             // ReadFromEditPrsn judges validity by the names already in the record, so a record
             // made without one would read as not valid.
             G g(849, false);
             g.Surname = "Cao";  // the editor sets the names before it reads
             return g;
         },
         [](G &g, GameMemory &, GameFile &f) { return g.ReadFromEditPrsn(f); },
         [](G &g, GameMemory &, GameFile &f) { return g.WriteToEditPrsn(f); },
         editFields()},
    };
}

TEST(GeneralRecord, EachFieldIsReadFromItsPlace)
{
    for (const auto &c : sources())
        kit::checkReads(c);
}

TEST(GeneralRecord, EachFieldIsWrittenToItsPlaceAndNothingElse)
{
    for (const auto &c : sources())
        kit::checkWrites(c);
}

TEST(GeneralRecord, ReadThenWriteLeavesTheSourceAsItWas)
{
    for (const auto &c : sources())
        kit::checkRoundTrip(c);
}

constexpr platform::GameAddress kGeneral0 = gamedata::tables::kGeneralTable;

// Gives exactly n bytes: the string, cut at n, then zeros. text("A", 5) is 41 00 00 00 00, and
// text("", 5) is five zeros. A string of n or more bytes leaves no closing zero.
Bytes text(const char *s, std::size_t n)
{
    Bytes b(n, 0);
    for (std::size_t k = 0; k < n && s[k]; ++k)
        b[k] = static_cast<std::uint8_t>(s[k]);
    return b;
}

TEST(GeneralRecord, ConstructorGivesTheDefaultsAndTheTexts)
{
    // Number 7 shows which defaults depend on the record: BloodLine takes the general's own
    // number, while the ids of relatives, legion and place start at -1, meaning none.
    const G g(7, false);
    EXPECT_FALSE(g.IsValid());
    EXPECT_FALSE(g.Changed);
    EXPECT_EQ(g.Position, 9);
    EXPECT_EQ(g.GetPositionText(), "无");
    EXPECT_EQ(g.GetSexText(), "男");
    EXPECT_EQ(g.GetHealthText(), "健康");
    EXPECT_EQ(g.BloodLine, 7);
    EXPECT_EQ(g.OfficialRank, 80);
    EXPECT_EQ(g.Stats, (G::Stat5{1, 1, 1, 1, 1}));
    EXPECT_EQ(g.StatShown, (G::Stat5{1, 1, 1, 1, 1}));
    EXPECT_EQ(g.SkillId, -1);
    EXPECT_EQ(g.Model3D, (std::array<std::int8_t, 12>{0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1}));
    for (int id : {g.FatherId, g.MotherId, g.SpouseId, g.SwornId, g.LegionId, g.BelongsTo, g.LocatedAt})
        EXPECT_EQ(id, -1);
    EXPECT_EQ(g.LikedIds, (G::Stat5{-1, -1, -1, -1, -1}));
    EXPECT_EQ(g.DislikedIds, (G::Stat5{-1, -1, -1, -1, -1}));

    G h(0, false);
    // Positions 0 to 9 have a text, and 9 is the default checked above. The values just outside,
    // -1 and 10, must give an empty string and not index past the texts.
    const std::pair<int, const char *> positions[] = {{0, "君主"}, {8, "死亡"}, {10, ""}, {-1, ""}};
    for (auto [v, t] : positions) {
        h.Position = v;
        EXPECT_EQ(h.GetPositionText(), t);
    }
    h.Sex = 1;
    EXPECT_EQ(h.GetSexText(), "女");
    h.Sex = 2;
    EXPECT_EQ(h.GetSexText(), "");
    h.Health = 3;
    EXPECT_EQ(h.GetHealthText(), "濒危");
    h.Health = 4;
    EXPECT_EQ(h.GetHealthText(), "");
}

TEST(GeneralRecord, NumbersOutsideASourceAreNeitherReadNorWritten)
{
    // The fill 0x41 is the letter A, so each record has a name when read and IsValid() can be
    // expected to be true after a read from a source that holds it.
    testsupport::FakeGameMemory memory(0x41);
    testsupport::FakeGameFile scenario(gamedata::tables::kScenarioFileSize, 0x41);
    testsupport::FakeGameFile creation(gamedata::tables::kMakeDataFileSize, 0x41);
    testsupport::FakeGameFile edit(gamedata::tables::kEditPrsnFileSize, 0x41);
    struct Case {
        int index;
        bool memory, scenario, creation, edit;
    };
    // The numbers sit on both sides of each limit: memory holds 0 to 1099, the scenario and edit
    // files 0 to 849, the creation file 850 to 999. So general 1000 exists in memory alone.
    for (const Case c : {Case{-1, false, false, false, false}, Case{0, true, true, false, true},
                         Case{849, true, true, false, true}, Case{850, true, false, true, false},
                         Case{999, true, false, true, false}, Case{1000, true, false, false, false},
                         Case{1099, true, false, false, false}, Case{1100, false, false, false, false}}) {
        SCOPED_TRACE(c.index);
        // Runs one source's reader and then its writer on the same record. The generic lambda
        // parameters let the four calls below pass any reader and writer.
        auto check = [&](bool held, auto read, auto write) {
            G g(c.index, false);
            g.Surname = "A";  // the edit file holds no names: the editor sets them first
            g.Changed = true;
            // Copied after the name and Changed are set, so the comparison below also notices a
            // reader that clears either of them.
            const G before = g;
            auto r = read(g);
            // NotHeld counts as ok(): a number the source has no place for is not an error. A
            // caller that must know whether data moved has to look at the status.
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(r.status == TransferStatus::NotHeld, !held);
            if (held) {
                EXPECT_FALSE(g.Changed);
                EXPECT_TRUE(g.IsValid());
            } else {
                EXPECT_TRUE(g == before) << "nothing changes, Changed and Valid included";
            }
            // A read of a held record cleared the flag, so it is set again before the writer is
            // judged.
            g.Changed = true;
            r = write(g);
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(g.Changed, !held) << "a writer leaves Changed set on numbers it does not write";
        };
        check(
            c.memory, [&](G &g) { return g.ReadFromMemory(memory); }, [&](G &g) { return g.WriteToMemory(memory); });
        check(
            c.scenario, [&](G &g) { return g.ReadFromScenario(scenario); },
            [&](G &g) { return g.WriteToScenario(scenario); });
        check(
            c.creation, [&](G &g) { return g.ReadFromMakeData(creation); },
            [&](G &g) { return g.WriteToMakeData(creation); });
        check(
            c.edit, [&](G &g) { return g.ReadFromEditPrsn(edit); }, [&](G &g) { return g.WriteToEditPrsn(edit); });
    }
    // Turns each logged write address back into a record number: an address 400 * 849 + 4 past the
    // table start gives 849. A set is used because one record may be written in several pieces.
    std::set<int> written;
    for (const auto &w : memory.log())
        written.insert(static_cast<int>((w.address - kGeneral0) / 400));
    EXPECT_EQ(written, (std::set<int>{0, 849, 850, 999, 1000, 1099}));
}

TEST(GeneralRecord, NamesLieInTwoPiecesAndAreCutOnACharacterBoundary)
{
    // Memory offsets: surname 4 and 19, given name 9 and 23, courtesy name 14.
    struct Case {
        // Each piece takes four bytes of name. The fifth byte of the first piece is written as
        // zero, and the second piece carries bytes five to eight.
        const char *surname;
        Bytes at4to8, at19to22;  // what the surname writes
    };
    const Case cases[] = {
        {"", Bytes(5, 0), Bytes(4, 0)},
        {"AB", {'A', 'B', 0, 0, 0}, Bytes(4, 0)},
        {"ABCDEF", {'A', 'B', 'C', 'D', 0}, {'E', 'F', 0, 0}},
        {"ABCDEFGHIJ", {'A', 'B', 'C', 'D', 0}, {'E', 'F', 'G', 'H'}},
        // 曹操操操 is 8 GBK bytes: CA E9 B2 D9 B2 D9 B2 D9
        {"曹操操操", {0xB2, 0xDC, 0xB2, 0xD9, 0}, {0xB2, 0xD9, 0xB2, 0xD9}},
        // "A" + four characters is 9 bytes: the cut drops the whole last character.
        {"A曹操操操", {'A', 0xB2, 0xDC, 0xB2, 0}, {0xD9, 0xB2, 0xD9, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.surname);
        // The fill is neither zero nor a letter used below, so a padding byte the writer skipped
        // would show as 0x55.
        testsupport::FakeGameMemory memory(0x55);
        G g(0, false);
        g.Surname = c.surname;
        // Changed is still false here, as the constructor left it. The writers do not consult it,
        // so deciding whether to save is up to the caller.
        ASSERT_TRUE(g.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(kGeneral0 + 4, 5), c.at4to8);
        EXPECT_EQ(memory.peek(kGeneral0 + 19, 4), c.at19to22);
        G back(0, false);
        ASSERT_TRUE(back.ReadFromMemory(memory).ok());
        // Eight GBK bytes hold at most four two-byte characters, and these take three bytes each
        // in UTF-8, hence 4 * 3 = 12.
        EXPECT_EQ(back.Surname.size() <= 12, true);
        // The name goes through a fresh record, so the second write depends on the text alone and
        // not on bytes that back remembers from its read.
        G again(0, false);
        again.Surname = back.Surname;
        ASSERT_TRUE(again.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(kGeneral0 + 4, 5), c.at4to8) << "what was written reads back the same";
    }

    // Reading: the byte after the first piece is not part of the name, and
    // the name runs on into the second piece.
    testsupport::FakeGameMemory memory(0);
    // Offsets 8 and 13 hold an X that must not appear in either name: only four bytes of a first
    // piece count. The zero at offset 20 ends the surname at E, so Y and Z stay out.
    memory.poke(kGeneral0 + 4, {'A', 'B', 'C', 'D', 'X'});
    memory.poke(kGeneral0 + 19, {'E', 0, 'Y', 'Z'});
    memory.poke(kGeneral0 + 9, {'G', 'H', 'I', 'J', 'X'});
    memory.poke(kGeneral0 + 23, {'K', 'L', 'M', 'N'});
    memory.poke(kGeneral0 + 14, {'P', 'Q', 'R', 'S', 'T'});
    // Offset 27 is the first byte after the name fields, so the U would appear only if the given
    // name ran past its eight bytes.
    memory.poke(kGeneral0 + 27, {'U'});
    G g(0, false);
    ASSERT_TRUE(g.ReadFromMemory(memory).ok());
    EXPECT_EQ(g.Surname, "ABCDE");
    EXPECT_EQ(g.GivenName, "GHIJKLMN") << "eight bytes without a zero byte";
    EXPECT_EQ(g.CourtesyName, "PQRST") << "never more than the field's five bytes";

    // The courtesy name: one byte, six bytes.
    G c(0, false);
    // Unlike the other two names, the courtesy name is one run of five bytes without a reserved
    // zero, so five letters fill it completely.
    c.CourtesyName = "Z";
    ASSERT_TRUE(c.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 14, 5), (Bytes{'Z', 0, 0, 0, 0}));
    c.CourtesyName = "UVWXYZ";
    ASSERT_TRUE(c.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 14, 5), (Bytes{'U', 'V', 'W', 'X', 'Y'}));
    // 孟德孟 is 6 bytes: a 5-byte field takes only the first two characters.
    c.CourtesyName = "孟德孟";
    ASSERT_TRUE(c.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 14, 5), (Bytes{0xC3, 0xCF, 0xB5, 0xC2, 0}));
}

TEST(GeneralRecord, ValidityFollowsTheNames)
{
    // Either name alone is enough to make the record valid; only a record with both empty is not.
    for (auto [surname, given, valid] : {std::tuple{"", "", false}, {"A", "", true}, {"", "B", true}}) {
        testsupport::FakeGameMemory memory(0x33);  // every other field holds data
        // The second pieces are cleared as well. Left at the fill value they would hold the
        // character 3, which could count as part of a name.
        memory.poke(kGeneral0 + 4, text(surname, 5));
        memory.poke(kGeneral0 + 19, Bytes(4, 0));
        memory.poke(kGeneral0 + 9, text(given, 5));
        memory.poke(kGeneral0 + 23, Bytes(4, 0));
        G g(0, false);
        ASSERT_TRUE(g.ReadFromMemory(memory).ok());
        EXPECT_EQ(g.IsValid(), valid);

        testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0x33);
        // The vector returned by text() lives until the end of the full expression, so its
        // iterator stays good for the whole copy. In the file the second pieces are adjacent,
        // which is why one fill of eight bytes from 15 clears both.
        std::copy_n(text(surname, 5).begin(), 5, file.bytes.begin() + 17760);
        std::fill_n(file.bytes.begin() + 17760 + 15, 8, 0);
        std::copy_n(text(given, 5).begin(), 5, file.bytes.begin() + 17760 + 5);
        G f(0, false);
        ASSERT_TRUE(f.ReadFromScenario(file).ok());
        EXPECT_EQ(f.IsValid(), valid);
    }
}

TEST(GeneralRecord, MemoryPackedFieldsAndRanges)
{
    testsupport::FakeGameMemory memory(0);
    // Puts bytes into general 0 and reads them into a fresh record. The memory is shared by all
    // the steps, so earlier writes stay in it while the returned record starts anew. EXPECT is
    // used because a GoogleTest ASSERT returns without a value, which a lambda returning G does
    // not allow.
    auto readWith = [&](platform::GameAddress offset, Bytes bytes) {
        memory.poke(kGeneral0 + offset, bytes);
        G g(0, false);
        EXPECT_TRUE(g.ReadFromMemory(memory).ok());
        return g;
    };
    // Strategic aim and ruler strength at 268.
    G g = readWith(268, kit::le(23, 4));
    EXPECT_EQ(g.Strategic, 3);
    EXPECT_EQ(g.AILevel, 5);
    // With all bits set the aim is 3, but the strength is far out of range and reads as 0 instead
    // of a huge or negative number.
    g = readWith(268, kit::le(0xFFFFFFFF, 4));
    EXPECT_EQ(g.Strategic, 3);
    EXPECT_EQ(g.AILevel, 0);
    // Packs to 11 * 4 + 2 = 46.
    g.Strategic = 2;
    g.AILevel = 11;
    ASSERT_TRUE(g.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek32(kGeneral0 + 268), 46u);
    g.Strategic = 7;  // masked to its two bits: the strength stays 11
    ASSERT_TRUE(g.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek32(kGeneral0 + 268), 47u);

    // The flag byte at 292: all eight bits are named, so it is built whole.
    g = readWith(292, {0x09});
    EXPECT_TRUE(g.Finished);
    EXPECT_TRUE(g.DebateSkills[0]);
    EXPECT_FALSE(g.Rewarded || g.BookDead || g.DebateSkills[1] || g.DebateSkills[4]);
    // With these members cleared only Rewarded remains, so the result 0x02 places it in bit 1.
    // Nothing of the old byte is kept, unlike the file's flag byte, where the low bits are
    // preserved.
    g = readWith(292, {0xFF});
    g.Finished = g.BookDead = false;
    g.DebateSkills = {false, false, false, false, false};
    ASSERT_TRUE(g.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 292, 1), (Bytes{0x02}));

    // SkillId: 1000 and more is none, also on writing.
    g = readWith(232, kit::le(1500, 4));
    EXPECT_EQ(g.SkillId, -1);
    // The limit is exclusive, so 1000 is the first number taken as none. The writer corrects the
    // record too, so the member and the stored 0xFFFFFFFF agree afterwards.
    g.SkillId = 1000;
    ASSERT_TRUE(g.WriteToMemory(memory).ok());
    EXPECT_EQ(g.SkillId, -1);
    EXPECT_EQ(memory.peek32(kGeneral0 + 232), 0xFFFFFFFFu);
    // PhotoChange: above 127 reads as never; writing has no limit.
    g = readWith(288, kit::le(128, 4));
    EXPECT_EQ(g.PhotoChange, -1);
    g.PhotoChange = 200;
    ASSERT_TRUE(g.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek32(kGeneral0 + 288), 200u);
    // Narrow fields take the member's low bits.
    g.Stats[0] = 300;
    g.Merit = 70000;
    ASSERT_TRUE(g.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 200, 1), (Bytes{44}));
    EXPECT_EQ(memory.peek(kGeneral0 + 174, 2), kit::le(4464, 2));
}

TEST(GeneralRecord, FilePackedFields)
{
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0);
    constexpr std::size_t r0 = 17760;
    // Edits the bytes of general 0 in the shared file image and reads a fresh record from it, so
    // fields set in earlier steps remain in the file.
    auto readWith = [&](std::size_t offset, Bytes bytes) {
        std::copy(bytes.begin(), bytes.end(), file.bytes.begin() + r0 + offset);
        G g(0, false);
        EXPECT_TRUE(g.ReadFromScenario(file).ok());
        return g;
    };
    auto at = [&](std::size_t offset, std::size_t n) {
        return Bytes(file.bytes.begin() + r0 + offset, file.bytes.begin() + r0 + offset + n);
    };
    // Skill word at 124: skill in lo and hi bits 2-7, debate topic in hi bits 0-1.
    G g = readWith(124, {0xE7, 0x0C});
    EXPECT_EQ(g.SkillId, 999);
    EXPECT_EQ(g.DebateTopic, 0);
    // All ten skill bits set make 1023, which is none; the 0x0E also holds 2 in its low bits, so
    // the topic is read even when there is no skill.
    g = readWith(124, {0xFF, 0x0E});
    EXPECT_EQ(g.SkillId, -1);
    EXPECT_EQ(g.DebateTopic, 2);
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(at(124, 2), (Bytes{0xFF, 0x0E})) << "no skill is stored as 1023";
    EXPECT_EQ(g.SkillId, -1) << "the record keeps none, as the file reads back";
    // 300 = 256 + 44, so the low byte is 0x2C. The high byte is 1 shifted left by two, plus topic
    // 1, which makes 0x05.
    g.SkillId = 300;
    g.DebateTopic = 1;
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(at(124, 2), (Bytes{0x2C, 0x05}));
    g.DebateTopic = 5;  // masked to its two bits: the skill stays 300
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(at(124, 2), (Bytes{0x2C, 0x05}));
    // Above 999 the skill is stored as 1023 while the topic keeps its two bits: 3 * 4 + 1 = 0x0D.
    g.SkillId = 1200;
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(g.SkillId, -1);
    EXPECT_EQ(at(124, 2), (Bytes{0xFF, 0x0D}));

    // Strategic aim and ruler strength at 133.
    g = readWith(133, {23});
    EXPECT_EQ(g.Strategic, 3);
    EXPECT_EQ(g.AILevel, 5);
    g.Strategic = 2;
    g.AILevel = 11;
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(at(133, 1), (Bytes{46}));
    // 6 masked to two bits is 2 again, so the byte stays 11 * 4 + 2 = 46.
    g.Strategic = 6;
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(at(133, 1), (Bytes{46}));

    // Flag byte at 148: bits 3-7 are the debate skills, bits 0-2 the game's.
    g = readWith(148, {0xFF});
    EXPECT_EQ(g.DebateSkills, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_FALSE(g.Finished || g.Rewarded || g.BookDead);
    // The first skill alone is bit 3, 0x08; the three kept bits add 0x07, which gives 0x0F. To
    // keep them the writer has to read the byte before writing it.
    g.DebateSkills = {true, false, false, false, false};
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(at(148, 1), (Bytes{0x0F})) << "bits 0-2 keep what the file held";

    // A member of -1 in a bounded field is written as all ones and reads back as -1.
    g.FatherId = -1;
    g.LegionId = -1;
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(at(65, 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(at(95, 1), (Bytes{0xFF}));
    G back(0, false);
    ASSERT_TRUE(back.ReadFromScenario(file).ok());
    EXPECT_EQ(back.FatherId, -1);
    EXPECT_EQ(back.LegionId, -1);
}

TEST(GeneralRecord, FileReadersLeaveWhatTheFileDoesNotCarry)
{
    testsupport::FakeGameFile scenario(gamedata::tables::kScenarioFileSize, 0x5A);
    G g(3, false);
    // These are set first because a fresh record has them false already; only then does the check
    // below show that the reader clears them.
    g.Finished = g.Rewarded = g.BookDead = true;
    ASSERT_TRUE(g.ReadFromScenario(scenario).ok());
    EXPECT_FALSE(g.Finished || g.Rewarded || g.BookDead);
    EXPECT_EQ(g.StatShown, (G::Stat5{1, 1, 1, 1, 1}));
    EXPECT_EQ(g.OwnedBy, -1);
    EXPECT_EQ(g.ForbidLeaderId, -1);
    EXPECT_EQ(g.Stamina + g.Health + g.Counter + g.CaptureCount + g.ForbidTurns, 0);

    testsupport::FakeGameFile edit(gamedata::tables::kEditPrsnFileSize, 0x5A);
    G e(3, false);
    e.Surname = "X";
    ASSERT_TRUE(e.ReadFromEditPrsn(edit).ok());
    EXPECT_TRUE(e.IsValid());
    // Members without a place in the edit record hold their defaults after the read, whatever the
    // file contains. Validity comes from the surname set above.
    EXPECT_EQ(e.Position, 9);
    EXPECT_EQ(e.LegionId, -1);
    EXPECT_EQ(e.BirthYear, 150);
    G unnamed(3, false);
    ASSERT_TRUE(unnamed.ReadFromEditPrsn(edit).ok());
    EXPECT_FALSE(unnamed.IsValid()) << "the edit file holds no names";

    // Edit file: skill 1000 and more is none; a debate skill of 7 is true and keeps its 7.
    std::copy_n(kit::le(7, 4).begin(), 4, edit.bytes.begin() + 4 + 164 * 3 + 136);
    std::copy_n(kit::le(1200, 4).begin(), 4, edit.bytes.begin() + 4 + 164 * 3 + 132);
    G s(3, false);
    ASSERT_TRUE(s.ReadFromEditPrsn(edit).ok());
    EXPECT_TRUE(s.DebateSkills[0]);
    EXPECT_EQ(s.SkillId, -1);
    s.SkillId = 1200;
    ASSERT_TRUE(s.WriteToEditPrsn(edit).ok());
    EXPECT_EQ(s.SkillId, -1);
    // Eight bytes are compared at once: the skill becomes none, while the flag next to it keeps
    // its 7, since the member is still true and the stored value already reads as true.
    EXPECT_EQ(Bytes(edit.bytes.begin() + 4 + 164 * 3 + 132, edit.bytes.begin() + 4 + 164 * 3 + 140),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}));
}

TEST(GeneralRecord, ShortFilesAreRefusedWithoutTouchingTheRecord)
{
    // needed is the size of the whole file, not the end of one record. The edit file shows it: 4 +
    // 164 * 850 = 139404. General 0 would fit easily in the shortened files, yet the calls are
    // refused all the same.
    struct Case {
        const char *name;
        std::size_t needed;
        int index;
        std::function<gamedata::TransferResult(G &, GameFile &)> read, write;
    };
    const Case cases[] = {
        {"scenario", 162702, 0, [](G &g, GameFile &f) { return g.ReadFromScenario(f); },
         [](G &g, GameFile &f) { return g.WriteToScenario(f); }},
        {"creation", 129418, 850, [](G &g, GameFile &f) { return g.ReadFromMakeData(f); },
         [](G &g, GameFile &f) { return g.WriteToMakeData(f); }},
        {"edit", 139404, 0, [](G &g, GameFile &f) { return g.ReadFromEditPrsn(f); },
         [](G &g, GameFile &f) { return g.WriteToEditPrsn(f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One byte less than needed is the nearest size that must fail; the exact size is tried
        // below and must pass.
        testsupport::FakeGameFile shortFile(c.needed - 1, 0x41);
        G g(c.index, false);
        // Set so that the test can see both calls leave it alone: a refused read must not clear
        // it, and a refused write must not mark the record as saved.
        g.Changed = true;
        const auto r = c.read(g, shortFile);
        EXPECT_EQ(r.status, TransferStatus::ShortFile);
        // The message has to state the needed size, so changing the text must keep that number as
        // plain digits.
        EXPECT_NE(r.message.find(std::to_string(c.needed)), std::string::npos) << r.message;
        G fresh(c.index, false);
        fresh.Changed = true;
        EXPECT_TRUE(g == fresh);
        EXPECT_EQ(c.write(g, shortFile).status, TransferStatus::ShortFile);
        EXPECT_TRUE(g.Changed);
        EXPECT_EQ(shortFile.writes, 0);

        testsupport::FakeGameFile exact(c.needed, 0x41);
        EXPECT_EQ(c.read(g, exact).status, TransferStatus::Done);
    }
}

TEST(GeneralRecord, FailedTransfersAreReportedAndKeepChanged)
{
    testsupport::FakeGameMemory memory(0x41);
    G g(5, false);
    // The record is in range, so this is a real failure, not NotHeld. The message must name the
    // record, and the object must stay as constructed, which means members are filled only after
    // the read has succeeded.
    memory.failReads = true;
    const auto read = g.ReadFromMemory(memory);
    EXPECT_EQ(read.status, TransferStatus::ReadFailed);
    EXPECT_NE(read.message.find("general 5"), std::string::npos) << read.message;
    EXPECT_TRUE(g == G(5, false)) << "a failed read changes no member";

    memory.failReads = false;
    memory.failWrites = true;
    // Clearing Changed after a failed write would lose the user's edit, because the record would
    // look saved.
    g.Changed = true;
    EXPECT_EQ(g.WriteToMemory(memory).status, TransferStatus::WriteFailed);
    EXPECT_TRUE(g.Changed);

    // A file write that fails: the record is one transfer, so the file holds it as it was.
    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize, 0x41);
    // With 0 the very first write fails. Comparing the whole file also catches a stray write
    // outside the record.
    file.failAfterWrites = 0;
    G f(5, false);
    f.Changed = true;
    EXPECT_EQ(f.WriteToScenario(file).status, TransferStatus::WriteFailed);
    EXPECT_TRUE(f.Changed);
    EXPECT_EQ(file.bytes, std::vector<std::uint8_t>(gamedata::tables::kScenarioFileSize, 0x41));

    // The flag byte of the file is read before it is written: when that read
    // fails nothing is written.
    testsupport::FakeGameFile unreadable(gamedata::tables::kScenarioFileSize, 0x41);
    unreadable.failReads = true;
    // The status names the step that failed: a write call can return ReadFailed, so callers should
    // not expect WriteFailed alone.
    EXPECT_EQ(f.WriteToScenario(unreadable).status, TransferStatus::ReadFailed);
    EXPECT_EQ(unreadable.writes, 0);
    EXPECT_TRUE(f.Changed);
}

TEST(GeneralRecord, Big5NamesAreConvertedBothWays)
{
    testsupport::FakeGameMemory memory(0);
    // 與 in Big5 (BB 50) reads as 与; the unchanged name is written back as
    // it was read, and 与 typed into a record is written as the Big5 code of
    // its GBK code (C9 4F).
    memory.poke(kGeneral0 + 4, {0xBB, 0x50, 0, 0, 0});
    memory.poke(kGeneral0 + 19, Bytes(4, 0));
    // The second argument turns on the Big5 conversion for this record; names are held in the same
    // form as in a GBK record, so they compare with ordinary literals.
    G big5(0, true);
    ASSERT_TRUE(big5.ReadFromMemory(memory).ok());
    EXPECT_EQ(big5.Surname, "与");
    ASSERT_TRUE(big5.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 4, 2), (Bytes{0xBB, 0x50}));
    // A record that never read this name has no earlier bytes to reuse, so its text must be
    // converted. Two codes can stand for one character here, which is why reading and typing give
    // different bytes.
    G typed(0, true);
    typed.Surname = "与";
    ASSERT_TRUE(typed.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 4, 2), (Bytes{0xC9, 0x4F}));

    // With IsBig5 false the bytes pass unchanged both ways.
    memory.poke(kGeneral0 + 4, {0xBB, 0x50, 0, 0, 0});
    G plain(0, false);
    ASSERT_TRUE(plain.ReadFromMemory(memory).ok());
    ASSERT_TRUE(plain.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 4, 2), (Bytes{0xBB, 0x50}));
}

TEST(GeneralRecord, ReadingAllAtOnceGivesWhatEachReaderGives)
{
    testsupport::FakeGameMemory memory;
    // Covers the last thirty generals, 1070 to 1099, up to the end of the table. The kit's pattern
    // makes bytes depend on their position, so a record read from the wrong place would differ.
    Bytes table(400 * 30);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = kit::sentinel(static_cast<std::int64_t>(i));
    memory.poke(kGeneral0 + 400 * 1070, table);
    std::vector<G> all, each;
    for (int i = 1070; i < 1100; ++i) {
        all.emplace_back(i, false);
        each.emplace_back(i, false);
        ASSERT_TRUE(each.back().ReadFromMemory(memory).ok());
    }
    // A number past the table inside the list must neither fail the bulk read nor stop the others
    // from being filled.
    all.emplace_back(1100, false);  // not held: left alone
    ASSERT_TRUE(G::ReadAllFromMemory(memory, all).ok());
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(all[i] == each[i]) << i;
    EXPECT_TRUE(all.back() == G(1100, false));

    memory.failReads = true;
    // A failed bulk read follows the rule of the single readers: the error is returned and the
    // records stay as they were.
    std::vector<G> failed{G(3, false)};
    EXPECT_EQ(G::ReadAllFromMemory(memory, failed).status, TransferStatus::ReadFailed);
    EXPECT_TRUE(failed[0] == G(3, false));

    testsupport::FakeGameFile file(gamedata::tables::kScenarioFileSize);
    for (std::size_t i = 0; i < file.bytes.size(); ++i)
        file.bytes[i] = kit::sentinel(static_cast<std::int64_t>(i));
    std::vector<G> fromFile, fromEach;
    // Steps of seven give the numbers 0, 7, up to 847, so a record's place in the vector differs
    // from its number. The bulk reader must go by the number.
    for (int i = 0; i < 850; i += 7) {
        fromFile.emplace_back(i, false);
        fromEach.emplace_back(i, false);
        ASSERT_TRUE(fromEach.back().ReadFromScenario(file).ok());
    }
    ASSERT_TRUE(G::ReadAllFromScenario(file, fromFile).ok());
    EXPECT_TRUE(fromFile == fromEach);
}

// Only what the user changed changes: numbers above their range that nobody
// touched (the father 3000, the rank 200 and the skill 1500 read as "none")
// keep their bytes when another field of the record is saved; a number the
// user set is written.
TEST(GeneralRecord, AnUntouchedNumberAboveItsRangeKeepsItsBytes)
{
    namespace t = gamedata::tables;
    testsupport::FakeGameFile file(t::kScenarioFileSize, 0);
    // Offsets below are relative to general 5's record, not to the start of the file.
    const std::size_t at = t::kScenarioGenerals + t::kScenarioGeneralSize * 5;
    auto bytesAt = [&](std::size_t offset, std::size_t n) {
        return Bytes(file.bytes.begin() + static_cast<std::ptrdiff_t>(at + offset),
                     file.bytes.begin() + static_cast<std::ptrdiff_t>(at + offset + n));
    };
    // Little-endian 0xB8, 0x0B is 11 * 256 + 184 = 3000, above the bound 2099. The rank below is
    // above its bound of 80, so both read as -1 although real numbers are stored.
    file.bytes[at + 65] = 0xB8;  // father 3000
    file.bytes[at + 66] = 0x0B;
    file.bytes[at + 101] = 200;  // rank
    file.bytes[at + 124] = 0xF2;  // skill word 1010 (none) with debate topic 1
    file.bytes[at + 125] = 0x0D;
    G g(5, false);
    ASSERT_TRUE(g.ReadFromScenario(file).ok());
    ASSERT_EQ(g.FatherId, -1);
    ASSERT_EQ(g.OfficialRank, -1);

    // Only this member differs from what was read. Writing -1 for the father as 0xFFFF would
    // destroy the stored 3000, so the writer must compare each member with what the present bytes
    // read as.
    g.Loyalty = 90;
    g.Changed = true;
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(bytesAt(65, 2), (Bytes{0xB8, 0x0B}));
    EXPECT_EQ(bytesAt(101, 1), (Bytes{200}));
    EXPECT_EQ(bytesAt(104, 1), (Bytes{90}));
    EXPECT_EQ(bytesAt(124, 2), (Bytes{0xF2, 0x0D})) << "a packed word the members still read as";

    g.FatherId = 7;
    // Skill and topic share a word, so it can only be kept or rewritten whole. Once the topic
    // changes, the stored 1010 is lost and none goes in as 1023: 3 * 4 + 2 = 0x0E in the high
    // byte. The untouched rank still keeps its 200.
    g.DebateTopic = 2;
    g.Changed = true;
    ASSERT_TRUE(g.WriteToScenario(file).ok());
    EXPECT_EQ(bytesAt(65, 2), (Bytes{7, 0}));
    EXPECT_EQ(bytesAt(101, 1), (Bytes{200}));
    EXPECT_EQ(bytesAt(124, 2), (Bytes{0xFF, 0x0E})) << "a changed topic writes the word, no skill as 1023";

    // The same in the game's memory, with a skill beyond 999.
    testsupport::FakeGameMemory memory(0);
    // 5 * 256 + 220 = 1500, which reads as none. MemoryPackedFieldsAndRanges shows the other side:
    // a skill set to 1000 after such a read is stored as 0xFFFFFFFF.
    memory.poke(kGeneral0 + 400 * 5 + 232, Bytes{0xDC, 0x05, 0, 0});  // 1500
    G m(5, false);
    ASSERT_TRUE(m.ReadFromMemory(memory).ok());
    ASSERT_EQ(m.SkillId, -1);
    m.Loyalty = 90;
    ASSERT_TRUE(m.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(kGeneral0 + 400 * 5 + 232, 4), (Bytes{0xDC, 0x05, 0, 0}));
}

}  // namespace
