/*
 * Describes where each treasure field lies in three sources (game memory, scenario file, creation
 * file) and moves records through the shared readRecord, readRecords and writeRecord. The two
 * files share one field list and differ in base, stride, record range and file size. Each transfer
 * method pairs a layout with a source object made for that call; the two must match, since memory
 * and file records place the same fields at different offsets and widths.
 */
#include "gamedata/TreasureObject.h"

#include "gamedata/GameTables.h"
#include "gamedata/RecordLayout.h"

namespace gamedata {

namespace {

using namespace layout;
using T = TTreasureObject;

// The aptitude byte: bit k raises aptitude k; bits 6 and 7 belong to the game.
void splitAptitudes(T &t, std::uint32_t v) { splitBits(t.AptitudeUp, v, 0); }
// Gathers the flags into bits 0 to 5: with only flags 0 and 3 set, v becomes 1 | 8 = 9. Bits 6 and
// 7 stay zero, in line with the 0x3F mask that both field lists pass beside this function.
std::uint32_t buildAptitudes(T &t)
{
    std::uint32_t v = 0;
    for (int k = 0; k < 6; ++k)
        v |= t.AptitudeUp[k] ? 1u << k : 0u;
    return v;
}

// Valid has no entry in either field list; it is derived here, as each layout's afterRead step.
// Editing Name later does not update it.
void setValidity(T &t) { t.Valid = !t.Name.empty(); }

Layout<T> memoryLayout()
{
    Layout<T> l{.kind = "treasure", .source = "game memory", .first = 0, .last = tables::kTreasures - 1};
    l.segments.push_back({.base = tables::kTreasureTable, .stride = tables::kTreasureSize});
    l.afterRead = setValidity;
    // clang-format off
    return describe<T, FieldList<
        Text<&T::Name, 4, 13>,
        Bounded<&T::SkillId, 46, 2, 999, true>,
        Numbers<&T::StatBonus, 48, 1, 1>,
        Packed<53, 1, 0x3F, splitAptitudes, buildAptitudes>,
        Number<&T::Kind, 56, 4>,
        Number<&T::Value, 60, 4>,
        Number<&T::OwnerId, 64, 4>,
        Number<&T::Location, 68, 4>,
        Number<&T::State, 72, 4>,
        Number<&T::Picture, 76, 4>>>(std::move(l));
    // clang-format on
}

// The treasure record of the scenario and creation files (the same layout).
Layout<T> fileLayout(const char *source, std::int64_t base, std::int64_t stride, int first, int last,
                     std::uint64_t fileSize)
{
    // Up to the aptitude byte the offsets are the memory ones less 4 (SkillId 46 becomes 42,
    // aptitudes 53 become 49). After it the fields are narrower and in another order: Value has
    // one byte here but four in memory, so 300 fits only there.
    Layout<T> l{.kind = "treasure", .source = source, .first = first, .last = last, .fileSize = fileSize};
    l.segments.push_back({.base = base, .stride = stride});
    l.afterRead = setValidity;
    // clang-format off
    return describe<T, FieldList<
        Text<&T::Name, 0, 13>,
        Bounded<&T::SkillId, 42, 2, 999, true>,
        Numbers<&T::StatBonus, 44, 1, 1>,
        Packed<49, 1, 0x3F, splitAptitudes, buildAptitudes>,
        Number<&T::Kind, 50, 1>,
        Number<&T::Value, 51, 1>,
        Number<&T::Picture, 52, 1>,
        Bounded<&T::OwnerId, 53, 2, 1099>,
        Bounded<&T::Location, 55, 1, 127>,
        Number<&T::State, 56, 1>>>(std::move(l));
    // clang-format on
}

// The layout is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const Layout<T> &inMemory()
{
    static const Layout<T> l = memoryLayout();
    return l;
}
const Layout<T> &inScenario()
{
    static const Layout<T> l = fileLayout("scenario file", tables::kScenarioTreasures, tables::kScenarioTreasureSize, 0,
                                          tables::kTreasures - 1, tables::kScenarioFileSize);
    return l;
}
const Layout<T> &inMakeData()
{
    static const Layout<T> l =
        fileLayout("creation file", tables::kMakeDataTreasureBase, tables::kMakeDataTreasureSize,
                   tables::kMakeDataFirstTreasure, tables::kMakeDataLastTreasure, tables::kMakeDataFileSize);
    return l;
}

}  // namespace

TTreasureObject::TTreasureObject(int index, bool isBig5) : IsBig5(isBig5), Index(index) {}

std::string TTreasureObject::GetKindText() const
{
    // Both ends are checked before indexing: 7 gives the last text, while -1 or 8 gives an empty
    // string. The bound 8 must follow the table's length.
    static constexpr const char *texts[] = {"名马", "短柄", "长柄", "暗器", "弓弩", "书籍", "珍品", "耗材"};
    return Kind >= 0 && Kind < 8 ? texts[Kind] : "";
}

std::string TTreasureObject::GetStateText() const
{
    static constexpr const char *texts[] = {"未发现", "已发现", "不存在"};
    return State >= 0 && State < 3 ? texts[State] : "";
}

TransferResult TTreasureObject::ReadFromMemory(platform::GameMemory &memory)
{
    return readRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TTreasureObject::WriteToMemory(platform::GameMemory &memory)
{
    return writeRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TTreasureObject::ReadFromScenario(GameFile &file)
{
    return readRecord(inScenario(), *this, FileSource(file));
}
TransferResult TTreasureObject::WriteToScenario(GameFile &file)
{
    return writeRecord(inScenario(), *this, FileSource(file));
}
TransferResult TTreasureObject::ReadFromMakeData(GameFile &file)
{
    return readRecord(inMakeData(), *this, FileSource(file));
}
TransferResult TTreasureObject::WriteToMakeData(GameFile &file)
{
    return writeRecord(inMakeData(), *this, FileSource(file));
}
// The span owns nothing: the caller's records must outlive the call.
TransferResult TTreasureObject::ReadAllFromMemory(platform::GameMemory &memory, std::span<TTreasureObject> records)
{
    return readRecords(inMemory(), records, MemorySource(memory));
}
TransferResult TTreasureObject::ReadAllFromScenario(GameFile &file, std::span<TTreasureObject> records)
{
    return readRecords(inScenario(), records, FileSource(file));
}
TransferResult TTreasureObject::ReadAllFromMakeData(GameFile &file, std::span<TTreasureObject> records)
{
    return readRecords(inMakeData(), records, FileSource(file));
}

}  // namespace gamedata
