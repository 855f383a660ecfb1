// A record read and written back without a change gives back the bytes of its
// texts, whatever they are: every GBK pair, lone bytes, half characters at a
// field's end, bytes after a text's zero byte, in the game's memory and in the
// scenario and creation files (the edit file holds no text), with the edition
// switch in both states.
#include "gamedata/Moravdataobject.h"
#include "tests/gamedata/FakeGameFile.h"
#include "tests/gamedata/RecordTestKit.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using gamedata::GameFile;
using gamedata::TCityObject;
using gamedata::TGateObject;
using gamedata::TGeneralObject;
using gamedata::TPortObject;
using gamedata::TTreasureObject;
using kit::Bytes;
using platform::GameMemory;
using testsupport::FakeGameFile;
using testsupport::FakeGameMemory;
namespace tables = gamedata::tables;

// ---- The byte classes ----

// Bytes put into the text fields, unit by unit: a unit never straddles two
// fields. `atEnd` units are each put at the very end of a field.
struct ByteClass {
    const char *name;
    std::vector<Bytes> units;
    bool atEnd = false;
};

std::vector<ByteClass> byteClasses()
{
    ByteClass pairs{"every pair 81-FE x 40-FE", {}};
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            pairs.units.push_back({static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)});
    ByteClass lone{"lone bytes 80-FF", {}};
    ByteClass atEnd{"a lone byte or half a character at a field's end", {}, true};
    ByteClass afterZero{"bytes after the text's zero byte", {}};
    for (int b = 0x80; b <= 0xFF; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        lone.units.push_back({byte, ' '});
        atEnd.units.push_back({byte});
        afterZero.units.push_back({'a', 0, byte});
    }
    return {pairs, lone, atEnd, afterZero};
}

// ---- The sources ----

// One record of one source: where it lies and where its text fields lie. A
// text field is its byte positions within the record in the text's order
// (the two pieces of a split name).
struct TextSource {
    std::string name;
    bool isFile = false;
    std::size_t fileSize = 0;
    std::int64_t recordAt = 0;
    int recordSize = 0;
    std::vector<std::vector<int>> fields;
    // Reads the record and writes it back unchanged.
    std::function<bool(bool isBig5, GameMemory &, GameFile &)> cycle;
};

std::vector<int> run(int from, int count)
{
    std::vector<int> out;
    for (int k = 0; k < count; ++k)
        out.push_back(from + k);
    return out;
}
std::vector<int> splitName(int first, int second)
{
    auto out = run(first, 4);
    const auto rest = run(second, 4);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

template <class R> auto inMemory(int index)
{
    return [index](bool isBig5, GameMemory &memory, GameFile &) {
        R r(index, isBig5);
        return r.ReadFromMemory(memory).ok() && r.WriteToMemory(memory).ok();
    };
}
template <class R> auto allInMemory(int index)
{
    return [index](bool isBig5, GameMemory &memory, GameFile &) {
        std::vector<R> all{R(index - 1, isBig5), R(index, isBig5)};
        return R::ReadAllFromMemory(memory, all).ok() && all[1].WriteToMemory(memory).ok();
    };
}
template <class R> auto inScenario(int index)
{
    return [index](bool isBig5, GameMemory &, GameFile &file) {
        R r(index, isBig5);
        return r.ReadFromScenario(file).ok() && r.WriteToScenario(file).ok();
    };
}
template <class R> auto inMakeData(int index)
{
    return [index](bool isBig5, GameMemory &, GameFile &file) {
        R r(index, isBig5);
        return r.ReadFromMakeData(file).ok() && r.WriteToMakeData(file).ok();
    };
}

std::vector<TextSource> sources()
{
    using G = TGeneralObject;
    using T = TTreasureObject;
    const std::vector<std::vector<int>> generalInMemory = {splitName(4, 19), splitName(9, 23), run(14, 5)};
    const std::vector<std::vector<int>> generalInFiles = {splitName(0, 15), splitName(5, 19), run(10, 5)};
    return {
        {"general 5 in memory", false, 0, tables::kGeneralTable + 400 * 5, 400, generalInMemory, inMemory<G>(5)},
        {"general 1099 in memory, read with its table", false, 0, tables::kGeneralTable + 400 * 1099, 400,
         generalInMemory, allInMemory<G>(1099)},
        {"general 5 in a scenario file", true, tables::kScenarioFileSize, tables::kScenarioGenerals + 152 * 5, 152,
         generalInFiles, inScenario<G>(5)},
        {"general 900 in a creation file", true, tables::kMakeDataFileSize, tables::kMakeDataGenerals + 757 * 50, 757,
         generalInFiles, inMakeData<G>(900)},
        {"treasure 7 in memory", false, 0, tables::kTreasureTable + 84 * 7, 84, {run(4, 13)}, inMemory<T>(7)},
        {"treasure 7 in a scenario file",
         true,
         tables::kScenarioFileSize,
         tables::kScenarioTreasures + 57 * 7,
         57,
         {run(0, 13)},
         inScenario<T>(7)},
        {"treasure 60 in a creation file",
         true,
         tables::kMakeDataFileSize,
         tables::kMakeDataTreasureBase + 322 * 60,
         322,
         {run(0, 13)},
         inMakeData<T>(60)},
        {"city 3 in memory", false, 0, tables::kCityTable + 584 * 3, 584, {run(4, 5)}, inMemory<TCityObject>(3)},
        {"gate 2 in memory", false, 0, tables::kGateTable + 144 * 2, 144, {run(4, 7)}, inMemory<TGateObject>(2)},
        {"port 10 in memory", false, 0, tables::kPortTable + 144 * 10, 144, {run(4, 7)}, inMemory<TPortObject>(10)},
    };
}

// A source filled with the sentinel pattern, its record written once so that
// its number fields hold what the record writes.
class World {
public:
    World(const TextSource &s, bool isBig5) : s_(s), isBig5_(isBig5), file_(s.isFile ? s.fileSize : 0)
    {
        for (std::size_t i = 0; i < file_.bytes.size(); ++i)
            file_.bytes[i] = kit::sentinel(static_cast<std::int64_t>(i));
        if (!s.isFile) {
            Bytes b;
            for (std::int64_t p = s.recordAt - s.recordSize; p < s.recordAt + 2 * s.recordSize; ++p)
                b.push_back(kit::sentinel(p));
            memory_.poke(static_cast<platform::GameAddress>(s.recordAt - s.recordSize), b);
        }
        EXPECT_TRUE(cycle());
    }

    bool cycle() { return s_.cycle(isBig5_, memory_, file_); }

    void poke(int at, std::uint8_t byte)
    {
        if (s_.isFile)
            file_.bytes[static_cast<std::size_t>(s_.recordAt + at)] = byte;
        else
            memory_.poke(static_cast<platform::GameAddress>(s_.recordAt + at), {byte});
    }
    Bytes record() const
    {
        if (s_.isFile)
            return Bytes(file_.bytes.begin() + s_.recordAt, file_.bytes.begin() + s_.recordAt + s_.recordSize);
        return memory_.peek(static_cast<platform::GameAddress>(s_.recordAt), static_cast<std::size_t>(s_.recordSize));
    }

private:
    const TextSource &s_;
    bool isBig5_;
    FakeGameMemory memory_;
    FakeGameFile file_;
};

// Fills each text field from `units`, starting at `next`: as many whole units
// as fit (an `atEnd` unit: one, at the field's end, after ASCII and double-byte
// text), then zero bytes with a stray byte after the first. Returns false when
// every unit has been used.
bool fill(World &w, const TextSource &s, const ByteClass &c, std::size_t &next)
{
    if (next >= c.units.size())
        return false;
    for (const auto &field : s.fields) {
        Bytes bytes;
        if (c.atEnd) {
            if (next < c.units.size()) {
                const Bytes &unit = c.units[next++];
                const std::size_t before = field.size() - unit.size();
                if (before % 2)
                    bytes.push_back('a');
                while (bytes.size() < before)
                    bytes.insert(bytes.end(), {0xD6, 0xD0});  // 中
                bytes.insert(bytes.end(), unit.begin(), unit.end());
            }
        } else {
            while (next < c.units.size() && bytes.size() + c.units[next].size() <= field.size()) {
                const Bytes &unit = c.units[next++];
                bytes.insert(bytes.end(), unit.begin(), unit.end());
            }
        }
        if (bytes.size() < field.size())
            bytes.push_back(0);
        while (bytes.size() < field.size())
            bytes.push_back('q');
        for (std::size_t k = 0; k < field.size(); ++k)
            w.poke(field[k], bytes[k]);
    }
    return true;
}

std::string hexBytes(const Bytes &b)
{
    std::string out;
    char text[4];
    for (std::uint8_t v : b) {
        std::snprintf(text, sizeof text, "%02X ", v);
        out += text;
    }
    return out;
}

TEST(TextRoundTrip, UnchangedTextsWriteBackTheirBytesForEveryByteClassSourceAndEdition)
{
    const auto classes = byteClasses();
    for (const auto &s : sources())
        for (const bool isBig5 : {false, true}) {
            SCOPED_TRACE(s.name + (isBig5 ? ", traditional edition" : ", simplified edition"));
            World w(s, isBig5);
            for (const auto &c : classes) {
                SCOPED_TRACE(c.name);
                std::size_t next = 0;
                while (fill(w, s, c, next)) {
                    const Bytes before = w.record();
                    ASSERT_TRUE(w.cycle());
                    const Bytes after = w.record();
                    const auto [a, b] = std::mismatch(after.begin(), after.end(), before.begin());
                    ASSERT_TRUE(a == after.end())
                        << "record byte " << (a - after.begin()) << " changed; the bytes from there were "
                        << hexBytes(Bytes(b, std::min(b + 9, before.end()))) << "and are "
                        << hexBytes(Bytes(a, std::min(a + 9, after.end()))) << "(up to unit " << next << ")";
                }
            }
        }
}

TEST(TextRoundTrip, ChangedTextsAreEncodedAndAnUnchangedTextMovesToAnotherSourceAsItWas)
{
    for (const bool isBig5 : {false, true}) {
        SCOPED_TRACE(isBig5 ? "traditional edition" : "simplified edition");
        FakeGameMemory memory(0);
        // Surname: a user-defined character and a half character; given
        // name: bytes outside GBK.
        memory.poke(tables::kGeneralTable + 4, {0xAA, 0xA1, 0xD6, 0xD0, 0x00});
        memory.poke(tables::kGeneralTable + 19, {0xB9, 0, 0, 0});
        memory.poke(tables::kGeneralTable + 9, {0x80, 0xFF, 0x20, 0x00, 0x00});
        memory.poke(tables::kGeneralTable + 23, {0, 0, 0, 0});
        TGeneralObject g(0, isBig5);
        ASSERT_TRUE(g.ReadFromMemory(memory).ok());

        // Into a scenario file, through a copy of the record.
        FakeGameFile file(tables::kScenarioFileSize);
        TGeneralObject copy = g;
        EXPECT_TRUE(copy == g);
        ASSERT_TRUE(copy.WriteToScenario(file).ok());
        const auto at = static_cast<std::size_t>(tables::kScenarioGenerals);
        EXPECT_EQ(Bytes(file.bytes.begin() + at, file.bytes.begin() + at + 10),
                  (Bytes{0xAA, 0xA1, 0xD6, 0xD0, 0x00, 0x80, 0xFF, 0x20, 0x00, 0x00}));
        EXPECT_EQ(Bytes(file.bytes.begin() + at + 15, file.bytes.begin() + at + 19), (Bytes{0xB9, 0, 0, 0}));

        // A changed text is encoded as typed; changed back, it is its bytes again.
        const std::string surname = g.Surname;
        g.Surname = "ab";
        ASSERT_TRUE(g.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(tables::kGeneralTable + 4, 5), (Bytes{'a', 'b', 0, 0, 0}));
        g.Surname = surname;
        ASSERT_TRUE(g.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(tables::kGeneralTable + 4, 5), (Bytes{0xAA, 0xA1, 0xD6, 0xD0, 0x00}));
        EXPECT_EQ(memory.peek(tables::kGeneralTable + 19, 4), (Bytes{0xB9, 0, 0, 0}));

        // A record that was never read encodes its texts.
        TGeneralObject fresh(0, isBig5);
        fresh.Surname = surname;
        fresh.GivenName = "x";
        ASSERT_TRUE(fresh.WriteToMemory(memory).ok());
        EXPECT_EQ(memory.peek(tables::kGeneralTable + 9, 2), (Bytes{'x', 0}));
    }
}

TEST(TextRoundTrip, UserDefinedCharactersReadAsPrivateUseCharacters)
{
    FakeGameMemory memory(0);
    memory.poke(tables::kCityTable + 4, {0xAA, 0xA1, 0xF8, 0xA1, 0x41});
    TCityObject city(0, false);
    ASSERT_TRUE(city.ReadFromMemory(memory).ok());
    EXPECT_EQ(city.Name, "\xEE\x80\x80\xEE\x88\xB4"
                         "A");  // U+E000 U+E234 A
    // Typed into another record, they are written as the same pairs.
    TCityObject other(1, false);
    other.Name = city.Name;
    ASSERT_TRUE(other.WriteToMemory(memory).ok());
    EXPECT_EQ(memory.peek(tables::kCityTable + 584 + 4, 5), (Bytes{0xAA, 0xA1, 0xF8, 0xA1, 0x41}));
}

}  // namespace
