/*
 * Moves general records between objects and four places: the game's memory, the scenario file, the
 * creation file and the edit file. Each place has a layout that maps members to offsets, widths
 * and limits, built once and passed with a memory or file source to the shared record functions.
 * Values that the game packs together go through pairs of split and build functions, which must
 * stay exact opposites for values in range. After a read, a hook works out Valid and, for files,
 * clears the turn flags. A few helpers turn numeric fields into display text.
 */
#include "gamedata/GeneralObject.h"

#include "gamedata/GameTables.h"
#include "gamedata/RecordLayout.h"

namespace gamedata {

namespace {

using G = TGeneralObject;
using namespace layout;

// A record counts as a general when either part of the name is present. This has to run after the
// name fields are filled. The edit layout has no names, so after an edit read the answer rests on
// the names the object already held.
void setValidity(G &g) { g.Valid = !g.Surname.empty() || !g.GivenName.empty(); }

// Files and the edit file carry no turn flags: a read clears them.
void afterFileRead(G &g)
{
    g.Finished = g.Rewarded = g.BookDead = false;
    setValidity(g);
}

// The game packs the strategic aim into the low two bits and the ruler
// strength above them. The aim is masked, so that an aim above 3 cannot
// change the strength.
void splitStrategicWord(G &g, std::uint32_t v)
{
    // The signed cast matters for the division below: as an unsigned value, -1 would become a huge
    // strength. For an ordinary word such as 14, the aim is 14 & 3 = 2 and the strength 14 / 4 =
    // 3.
    const auto s = static_cast<std::int32_t>(v);
    g.Strategic = s & 3;
    g.AILevel = s / 4;  // truncated toward zero: -1 gives 0
}
// Reverses the split: strength 3 and aim 2 give 3 * 4 + 2 = 14. The arithmetic is unsigned, so a
// large strength wraps instead of overflowing a signed number. The one-byte file field shares this
// function and has room for strengths up to 63, as 63 * 4 + 3 = 255.
std::uint32_t buildStrategicWord(G &g)
{
    return static_cast<std::uint32_t>(g.AILevel) * 4 + static_cast<std::uint32_t>(g.Strategic & 3);
}
// Unlike the word in memory, the file's byte is taken as unsigned: 255 gives aim 3 and strength
// 63, with no negative strength.
void splitStrategicByte(G &g, std::uint32_t v)
{
    g.Strategic = static_cast<std::int32_t>(v & 3);
    g.AILevel = static_cast<std::int32_t>(v >> 2);
}

// Memory flag byte: bit 0 Finished, 1 Rewarded, 2 BookDead, 3-7 the debate skills.
[[gnu::always_inline]] inline void splitTurnFlags(G &g, std::uint32_t v)
{
    // Each masked bit becomes a bool by being nonzero, so no shift is needed for bits 1 and 2.
    g.Finished = v & 1;
    g.Rewarded = v & 2;
    g.BookDead = v & 4;
    splitBits(g.DebateSkills, v, 3);
}
std::uint32_t buildTurnFlags(G &g)
{
    // Finished and BookDead with debate skills 0 and 2 give 1 + 4 + 8 + 32 = 45.
    std::uint32_t v = (g.Finished ? 1u : 0u) | (g.Rewarded ? 2u : 0u) | (g.BookDead ? 4u : 0u);
    // Skill k goes to bit 3 + k, so the five skills take the values 8 to 128 and fill the byte
    // above the three turn flags.
    for (int k = 0; k < 5; ++k)
        v |= g.DebateSkills[k] ? 8u << k : 0u;
    return v;
}
// File flag byte: bits 3-7 the debate skills; bits 0-2 are the game's own.
void splitDebateFlags(G &g, std::uint32_t v) { splitBits(g.DebateSkills, v, 3); }
// Leaves bits 0-2 at zero. The field's mask in fileLayout, 0xF8, claims only the skill bits, so
// the turn flags must not be added here.
std::uint32_t buildDebateFlags(G &g)
{
    std::uint32_t v = 0;
    for (int k = 0; k < 5; ++k)
        v |= g.DebateSkills[k] ? 8u << k : 0u;
    return v;
}

// File skill word: the skill number in the low byte and bits 2-7 of the high
// byte, the debate topic in bits 0-1 of the high byte. No skill is stored as
// 1023.
constexpr std::int32_t kNoSkillInFile = 1023;
void splitSkillWord(G &g, std::uint32_t v)
{
    // Word 0x062C has low byte 44 and high byte 6: the topic is 6 & 3 = 2 and the skill 44 + 256 *
    // (6 >> 2) = 300.
    const std::uint32_t lo = v & 0xFF, hi = (v >> 8) & 0xFF;
    g.DebateTopic = static_cast<std::int32_t>(hi & 3);
    const auto skill = static_cast<std::int32_t>(lo + 256 * (hi >> 2));
    // The word has room for skill numbers up to 16383, and everything from 1000 up reads as no
    // skill, not just 1023.
    g.SkillId = skill >= 1000 ? -1 : skill;
}
std::uint32_t buildSkillWord(G &g)
{
    // Building the word can change the object itself: a SkillId of 1200 or -5 becomes -1. This is
    // why the builder takes a reference it can modify.
    if (g.SkillId < 0 || g.SkillId >= 1000)
        g.SkillId = -1;  // the record keeps "none", as the file reads back
    const auto skill = static_cast<std::uint32_t>(g.SkillId < 0 ? kNoSkillInFile : g.SkillId);
    // The topic is masked to two bits so that it cannot spill into the skill number; a topic of 5
    // is stored as 1. Skill 300 with topic 2 gives 1 * 4 + 2 = 6 here, and 0x062C for the whole
    // word.
    const std::uint32_t hi = ((skill >> 8) * 4 + static_cast<std::uint32_t>(g.DebateTopic & 3)) & 0xFF;
    return (skill & 0xFF) | (hi << 8);
}

// Memory holds the fullest form of the record, including values the file layouts lack, such as
// Health, Stamina and the experience counters. Most numbers take four bytes here, and the skill
// and debate topic have separate fields instead of one packed word.
Layout<G> memoryLayout()
{
    Layout<G> l{.kind = "general", .source = "game memory", .first = 0, .last = tables::kGenerals - 1};
    l.segments.push_back({.base = tables::kGeneralTable, .stride = tables::kGeneralSize});
    // Only validity is worked out here, because the turn flags come from the byte at 292 and
    // clearing them would lose what was read.
    l.afterRead = setValidity;
    // clang-format off
    return describe<G, FieldList<
        SplitName<&G::Surname, 4, 19>,
        SplitName<&G::GivenName, 9, 23>,
        Text<&G::CourtesyName, 14, 5>,
        Number<&G::PhotoId, 60, 4>,
        Number<&G::Sex, 64, 4>,
        Number<&G::AppearYear, 68, 4>,
        Number<&G::BirthYear, 72, 4>,
        Number<&G::DeathYear, 76, 4>,
        Number<&G::DeathType, 80, 4>,
        Number<&G::BloodLine, 84, 4>,
        Number<&G::FatherId, 88, 4>,
        Number<&G::MotherId, 92, 4>,
        Number<&G::SpouseId, 96, 4>,
        Number<&G::SwornId, 100, 4>,
        Number<&G::Generation, 104, 1>,
        Number<&G::Compatibility, 105, 1>,
        Numbers<&G::LikedIds, 108, 4, 4>,
        Numbers<&G::DislikedIds, 128, 4, 4>,
        Number<&G::LegionId, 148, 4>,
        Number<&G::BelongsTo, 152, 4>,
        Number<&G::LocatedAt, 156, 4>,
        Number<&G::Position, 160, 4>,
        Number<&G::OfficialRank, 164, 4>,
        Number<&G::PreferLeaderId, 168, 4>,
        Number<&G::Loyalty, 172, 2>,
        Number<&G::Merit, 174, 2>,
        Numbers<&G::Aptitudes, 176, 4, 4>,
        Numbers<&G::Stats, 200, 1, 1>,
        Numbers<&G::StatGrowth, 208, 4, 4>,
        Number<&G::Hometown, 228, 4>,
        Bounded<&G::SkillId, 232, 4, 999, true>,
        Number<&G::DebateTopic, 236, 4>,
        Number<&G::Morality, 240, 4>,
        Number<&G::Ambition, 244, 4>,
        Number<&G::Advantage, 248, 4>,
        Number<&G::Character, 252, 4>,
        Number<&G::Voice, 256, 4>,
        Number<&G::Tone, 260, 4>,
        Number<&G::RoyalFaith, 264, 4>,
        Packed<268, 4, 0xFFFFFFFF, splitStrategicWord, buildStrategicWord>,
        Number<&G::Regional, 272, 4>,
        RawBytes<&G::Model3D, 276, 12>,
        Bounded<&G::PhotoChange, 288, 4, 127>,
        Packed<292, 1, 0xFF, splitTurnFlags, buildTurnFlags>,
        Number<&G::Stamina, 296, 1>,
        Numbers<&G::StatExp, 298, 2, 2>,
        Numbers<&G::AptitudeExp, 308, 1, 1>,
        Number<&G::Counter, 344, 4>,
        Number<&G::Health, 348, 4>,
        Number<&G::OwnedBy, 352, 4>,
        Number<&G::ForbidLeaderId, 356, 4>,
        Number<&G::ForbidTurns, 360, 1>,
        Number<&G::CaptureCount, 361, 1>,
        Numbers<&G::StatShown, 368, 1, 1>>>(std::move(l));
    // clang-format on
}

// The general record of the scenario and creation files (the same layout).
Layout<G> fileLayout(const char *source, std::int64_t base, std::int64_t stride, int first, int last,
                     std::uint64_t fileSize)
{
    // Serves two files whose records differ in size, 152 and 757 bytes; the fields described end
    // within the first 149 bytes of either. The base is where record 0 would lie, even when
    // `first` is higher.
    Layout<G> l{.kind = "general", .source = source, .first = first, .last = last, .fileSize = fileSize};
    l.segments.push_back({.base = base, .stride = stride});
    l.afterRead = afterFileRead;
    // clang-format off
    return describe<G, FieldList<
        SplitName<&G::Surname, 0, 15>,
        SplitName<&G::GivenName, 5, 19>,
        Text<&G::CourtesyName, 10, 5>,
        Number<&G::PhotoId, 53, 2>,
        Number<&G::Sex, 55, 1>,
        Number<&G::AppearYear, 56, 2>,
        Number<&G::BirthYear, 58, 2>,
        Number<&G::DeathYear, 60, 2>,
        Number<&G::DeathType, 62, 1>,
        Bounded<&G::BloodLine, 63, 2, 1099>,
        Bounded<&G::FatherId, 65, 2, 2099>,
        Bounded<&G::MotherId, 67, 2, 1099>,
        Number<&G::Generation, 69, 1>,
        Bounded<&G::SpouseId, 70, 2, 1099>,
        Bounded<&G::SwornId, 72, 2, 1099>,
        Number<&G::Compatibility, 74, 1>,
        Boundeds<&G::LikedIds, 75, 2, 2, 1099>,
        Boundeds<&G::DislikedIds, 85, 2, 2, 1099>,
        Bounded<&G::LegionId, 95, 1, 46>,
        Bounded<&G::BelongsTo, 96, 2, 86>,
        Bounded<&G::LocatedAt, 98, 2, 1086>,
        Bounded<&G::Position, 100, 1, 10>,
        Bounded<&G::OfficialRank, 101, 1, 80>,
        Bounded<&G::PreferLeaderId, 102, 2, 1099>,
        Number<&G::Loyalty, 104, 1>,
        Number<&G::Merit, 105, 2>,
        Numbers<&G::Aptitudes, 107, 1, 1>,
        Numbers<&G::Stats, 113, 1, 1>,
        Numbers<&G::StatGrowth, 118, 1, 1>,
        Number<&G::Hometown, 123, 1>,
        Packed<124, 2, 0xFFFF, splitSkillWord, buildSkillWord>,
        Number<&G::Morality, 126, 1>,
        Number<&G::Ambition, 127, 1>,
        Number<&G::Advantage, 128, 1>,
        Number<&G::Character, 129, 1>,
        Number<&G::Voice, 130, 1>,
        Number<&G::Tone, 131, 1>,
        Number<&G::RoyalFaith, 132, 1>,
        Packed<133, 1, 0xFF, splitStrategicByte, buildStrategicWord>,
        Number<&G::Regional, 134, 1>,
        RawBytes<&G::Model3D, 135, 12>,
        Bounded<&G::PhotoChange, 147, 1, 127>,
        Packed<148, 1, 0xF8, splitDebateFlags, buildDebateFlags>>>(std::move(l));
    // clang-format on
}

// The edit file carries only part of a general: relations, character, abilities, skills and rank,
// but no names, family, location or debate topic. The debate skills are five separate four-byte
// flags here, at 136 to 155, not bits of one byte.
Layout<G> editLayout()
{
    Layout<G> l{.kind = "general",
                .source = "edit file",
                .first = 0,
                .last = tables::kEditPrsnGeneralCount - 1,
                .fileSize = tables::kEditPrsnFileSize};
    // The records follow four leading bytes. The last, general 849, starts at 4 + 164 * 849 =
    // 139240 and ends at 139404, the required file size.
    l.segments.push_back({.base = tables::kEditPrsnGenerals, .stride = tables::kEditPrsnGeneralSize});
    l.afterRead = afterFileRead;
    // clang-format off
    return describe<G, FieldList<
        Numbers<&G::LikedIds, 8, 4, 4>,
        Numbers<&G::DislikedIds, 28, 4, 4>,
        Number<&G::Character, 48, 4>,
        Number<&G::Voice, 52, 4>,
        Number<&G::Tone, 56, 4>,
        Number<&G::RoyalFaith, 60, 4>,
        Number<&G::Morality, 64, 4>,
        Number<&G::Ambition, 68, 4>,
        Numbers<&G::Stats, 72, 1, 1>,
        Numbers<&G::StatGrowth, 88, 4, 4>,
        Numbers<&G::Aptitudes, 108, 4, 4>,
        Bounded<&G::SkillId, 132, 4, 999, true>,
        Flags<&G::DebateSkills, 136, 4, 4>,
        Number<&G::Compatibility, 156, 1>,
        Number<&G::Loyalty, 157, 1>,
        Number<&G::Merit, 158, 2>,
        Number<&G::OfficialRank, 160, 4>>>(std::move(l));
    // clang-format on
}

const Layout<G> &inMemory()
{
    // Initialized on the first call and then shared by every later read and write; the reference
    // stays good until the program ends.
    static const Layout<G> l = memoryLayout();
    return l;
}
const Layout<G> &inScenario()
{
    static const Layout<G> l = fileLayout("scenario file", tables::kScenarioGenerals, tables::kScenarioGeneralSize, 0,
                                          tables::kScenarioGeneralCount - 1, tables::kScenarioFileSize);
    return l;
}
const Layout<G> &inMakeData()
{
    // The file's first record is general 850, so the base is moved back by 850 records to let the
    // general's own number serve as index. It is negative, 90 - 757 * 850 = -643360, which needs
    // the signed type; general 850 then lands at 90 again and general 999 at 112883.
    static const Layout<G> l = fileLayout(
        "creation file", tables::kMakeDataGenerals - tables::kMakeDataGeneralSize * tables::kMakeDataFirstGeneral,
        tables::kMakeDataGeneralSize, tables::kMakeDataFirstGeneral, tables::kMakeDataLastGeneral,
        tables::kMakeDataFileSize);
    return l;
}
const Layout<G> &inEditPrsn()
{
    static const Layout<G> l = editLayout();
    return l;
}

// The list is taken by reference so that it stays an array and std::size can count it; a pointer
// would lose the length.
template <class T> std::string textAt(std::int32_t v, const T &texts)
{
    // Negative numbers and numbers past the end give an empty string, so a value the game or a
    // file holds outside the list is not used as an index.
    return v >= 0 && static_cast<std::size_t>(v) < std::size(texts) ? std::string(texts[v]) : std::string();
}

}  // namespace

TGeneralObject::TGeneralObject(int index, bool isBig5) : IsBig5(isBig5), Index(index), BloodLine(index) {}

std::string TGeneralObject::GetPositionText() const
{
    // The order is the game's numbering, 0 to 9, so entries must not be moved. The file layout
    // admits a Position of 10, which has no text and gives an empty string.
    static constexpr const char *texts[] = {"君主", "都督",   "太守",   "一般", "在野",
                                            "俘虏", "未登场", "未发现", "死亡", "无"};
    return textAt(Position, texts);
}

std::string TGeneralObject::GetSexText() const
{
    static constexpr const char *texts[] = {"男", "女"};
    return textAt(Sex, texts);
}

std::string TGeneralObject::GetHealthText() const
{
    // Runs from 0, healthy, to 3, critical. Health is read from game memory alone; after a file
    // read the text reflects whatever the object held before.
    static constexpr const char *texts[] = {"健康", "轻伤", "重伤", "濒危"};
    return textAt(Health, texts);
}

TransferResult TGeneralObject::ReadFromMemory(platform::GameMemory &memory)
{
    return readRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TGeneralObject::WriteToMemory(platform::GameMemory &memory)
{
    return writeRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TGeneralObject::ReadFromScenario(GameFile &file)
{
    return readRecord(inScenario(), *this, FileSource(file));
}
TransferResult TGeneralObject::WriteToScenario(GameFile &file)
{
    return writeRecord(inScenario(), *this, FileSource(file));
}
TransferResult TGeneralObject::ReadFromMakeData(GameFile &file)
{
    // The creation layout covers generals 850-999 only, so Index must be in that range, not
    // counted from 0.
    return readRecord(inMakeData(), *this, FileSource(file));
}
TransferResult TGeneralObject::WriteToMakeData(GameFile &file)
{
    return writeRecord(inMakeData(), *this, FileSource(file));
}
TransferResult TGeneralObject::ReadFromEditPrsn(GameFile &file)
{
    return readRecord(inEditPrsn(), *this, FileSource(file));
}
TransferResult TGeneralObject::WriteToEditPrsn(GameFile &file)
{
    // Writes just the fields in the edit layout; changes to names, family or location do not reach
    // this file.
    return writeRecord(inEditPrsn(), *this, FileSource(file));
}

TransferResult TGeneralObject::ReadAllFromMemory(platform::GameMemory &memory, std::span<TGeneralObject> records)
{
    // The bulk reads use the same layouts as the single ones, so a field added to a layout takes
    // effect in both.
    return readRecords(inMemory(), records, MemorySource(memory));
}
TransferResult TGeneralObject::ReadAllFromScenario(GameFile &file, std::span<TGeneralObject> records)
{
    return readRecords(inScenario(), records, FileSource(file));
}
TransferResult TGeneralObject::ReadAllFromMakeData(GameFile &file, std::span<TGeneralObject> records)
{
    return readRecords(inMakeData(), records, FileSource(file));
}
TransferResult TGeneralObject::ReadAllFromEditPrsn(GameFile &file, std::span<TGeneralObject> records)
{
    return readRecords(inEditPrsn(), records, FileSource(file));
}

}  // namespace gamedata
