// The exact writes of the skill-table apply for single rows: complete and
// incomplete rows of the game's own and of the extended table, with the
// text conversion off and on; each table in one transfer, each record of the
// game's own table in one.
#include "forms/ScriptedUi.h"
#include "tests/packages/SkillFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace packages;
using testsupport::WriteRecord;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Le(std::uint32_t v, int width)
{
    Bytes b;
    for (int i = 0; i < width; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

Bytes Field(Bytes text, std::size_t width)
{
    text.resize(width, 0);
    return text;
}

// What a written skill gets.
struct Skill {
    int number;
    Bytes name;  // the name's game bytes
    Bytes description;
    std::uint32_t level, category;
    std::vector<std::uint16_t> slots;  // the twelve slots
    Bytes flags;
};

// A record's bytes from +4 to +103: name, description, level, category.
Bytes RecordOf(const Skill &s)
{
    Bytes r = Field(s.name, 9);
    r.resize(24, 0);
    const Bytes description = Field(s.description, 68), level = Le(s.level, 4), category = Le(s.category, 4);
    r.insert(r.end(), description.begin(), description.end());
    r.insert(r.end(), level.begin(), level.end());
    r.insert(r.end(), category.begin(), category.end());
    return r;
}

// A combination record: the twelve slots, the six troop flags.
Bytes ComboOf(const Skill &s)
{
    Bytes c;
    for (std::uint16_t slot : s.slots) {
        const Bytes b = Le(slot, 2);
        c.insert(c.end(), b.begin(), b.end());
    }
    c.insert(c.end(), s.flags.begin(), s.flags.end());
    return c;
}

std::string Describe(const std::vector<WriteRecord> &actual, const std::vector<WriteRecord> &expected)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i < actual.size() && i < expected.size() && actual[i] == expected[i])
            continue;
        out << "write " << i << ": ";
        if (i < actual.size())
            out << std::hex << "0x" << actual[i].address << " (" << std::dec << actual[i].bytes.size() << " bytes)";
        else
            out << "none";
        out << ", expected ";
        if (i < expected.size())
            out << std::hex << "0x" << expected[i].address << " (" << std::dec << expected[i].bytes.size() << " bytes)";
        else
            out << "none";
        break;
    }
    return out.str();
}

const std::uint16_t None = 0xFFFF;

}  // namespace

TEST(SkillTableWrites, EachRowWritesExactlyItsRecordsAndEachTableGoesInOneTransfer)
{
    // GBK and Big5 bytes of the texts.
    const Bytes feiJiangGbk = {0xB7, 0xC9, 0xBD, 0xAB}, feiJiangBig5 = {0xAD, 0xB8, 0xB1, 0x4E};
    const Bytes shenSuGbk = {0xC9, 0xF1, 0xCB, 0xD9}, shenSuBig5 = {0xAF, 0xAB, 0xB3, 0x74};
    const Bytes shuoMingGbk = {0xCB, 0xB5, 0xC3, 0xF7}, shuoMingBig5 = {0xBB, 0xA1, 0xA9, 0xFA};
    auto twelve = [](std::vector<std::uint16_t> first) {
        first.resize(12, None);
        return first;
    };
    struct Case {
        const char *line;
        bool convert;
        std::vector<Skill> written;  // nothing: the game keeps its record
        std::string told;            // what the apply says of texts the game gets other than typed
    };
    auto plus = [](Bytes a, const Bytes &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"7,飞将,说明,攻击,3,35,0,1500,59999,,,,,,,,,OXOXOX,",
         false,
         {{7, feiJiangGbk, shuoMingGbk, 3, 1, twelve({35, 0, 1500, 59999}), {1, 0, 1, 0, 1, 0}}}},
        {"7,飞将,说明,攻击,3,35,0,1500,59999,,,,,,,,,OXOXOX,",
         true,
         {{7, feiJiangBig5, shuoMingBig5, 3, 1, twelve({35, 0, 1500, 59999}), {1, 0, 1, 0, 1, 0}}}},
        {"7,飞将,,,,,,,,,,,,,,,,,", false, {}},                // the default data's name-only row
        {"7,飞将,说明,攻击,3,,,,,,,,,,,,,OXOXOX,", true, {}},  // no effect
        {"120,神速,说明,关系,4,164,,,,,,,,,,,,XXXOXO,",
         false,
         {{120, shenSuGbk, shuoMingGbk, 4, 8, twelve({164}), {0, 0, 0, 1, 0, 1}}}},
        {"120,神速,说明,关系,4,164,,,,,,,,,,,,XXXOXO,",
         true,
         {{120, shenSuBig5, shuoMingBig5, 4, 8, twelve({164}), {0, 0, 0, 1, 0, 1}}}},
        {"120,神速,说明,,4,164,,,,,,,,,,,,XXXOXO,", true, {}},  // no category
        {"120,神速,说明,关系,4,164,,,,,,,,,,,,,", false, {}},   // no mask
        {"255,    ,说明,,0,,,,,,,,,,,,,XXXXXX,",
         true,
         {{255, Bytes(4, ' '), shuoMingBig5, 0, 0, twelve({}), Bytes(6, 0)}}},
        // 丂: GBK 81 40, which the Big5 conversion turns into A1 40.
        {"7,丂将,说明丂,攻击,3,35,,,,,,,,,,,,OXOXOX,",
         true,
         {{7, {0xA1, 0x40, 0xB1, 0x4E}, plus(shuoMingBig5, {0xA1, 0x40}), 3, 1, twelve({35}), {1, 0, 1, 0, 1, 0}}},
         "特技7的名称“丂将”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“　将”。\n"
         "特技7的说明“说明丂”中的“丂”在游戏所用的Big5编码中没有，游戏中写入“说明　”。"},
        {"7,丂将,说明丂,攻击,3,35,,,,,,,,,,,,OXOXOX,",
         false,
         {{7, {0x81, 0x40, 0xBD, 0xAB}, plus(shuoMingGbk, {0x81, 0x40}), 3, 1, twelve({35}), {1, 0, 1, 0, 1, 0}}}},
        // €: GBK's one byte 80, which Big5 lacks: "?" goes in for it.
        {"7,€将,说明€,攻击,3,35,,,,,,,,,,,,OXOXOX,",
         true,
         {{7, {'?', 0xB1, 0x4E}, plus(shuoMingBig5, {'?'}), 3, 1, twelve({35}), {1, 0, 1, 0, 1, 0}}},
         "特技7的名称“€将”中的“€”在游戏所用的Big5编码中没有，游戏中写入“?将”。\n"
         "特技7的说明“说明€”中的“€”在游戏所用的Big5编码中没有，游戏中写入“说明?”。"},
        {"7,€将,说明€,攻击,3,35,,,,,,,,,,,,OXOXOX,",
         false,
         {{7, {0x80, 0xBD, 0xAB}, plus(shuoMingGbk, {0x80}), 3, 1, twelve({35}), {1, 0, 1, 0, 1, 0}}}},
        {"999,abcdefgh,说明,行军,1,1,,,,,,,,,,,,OOOOOOO,",
         false,
         {{999, Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, shuoMingGbk, 1, 0, twelve({1}), Bytes(6, 1)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.convert ? " converted" : ""));
        forms::ScriptedUi ui;
        forms::ScopedUi scope{ui};
        testsupport::SkillWindow form;
        form.LstVwSkill.clear();
        form.LstVwSkill.add() = ReadSkillLine(c.line);
        form.convertText = c.convert;
        form.ApplySkillTable();
        EXPECT_EQ(ui.messages, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});

        const auto &log = form.memory.log();
        ASSERT_GE(log.size(), 2u);
        // The extended table's 900 templates and the 1000 empty combination
        // records, with the rows' records in them, each in one write.
        Bytes templates;
        for (int i = 0; i < 900; ++i) {
            const Bytes record = Field({0x0C, 0xC9, 0x79, 0x00, 0xB7, 0x73, 0xBC, 0x57}, 108);
            templates.insert(templates.end(), record.begin(), record.end());
        }
        Bytes combos;
        for (int j = 0; j < 1000; ++j) {
            const Bytes record = Field(Bytes(24, 0xFF), 30);
            combos.insert(combos.end(), record.begin(), record.end());
        }
        // Then the records of rows 0-99 in the game's table and their
        // name-prefix entries, each in one write.
        std::vector<WriteRecord> expected;
        for (const Skill &s : c.written) {
            const Bytes record = RecordOf(s), combo = ComboOf(s);
            std::copy(combo.begin(), combo.end(), combos.begin() + 30 * s.number);
            if (s.number >= 100) {
                std::copy(record.begin(), record.end(), templates.begin() + 108 * (s.number - 100) + 4);
                continue;
            }
            expected.push_back({GameSkillTable + 108 * static_cast<std::uint32_t>(s.number) + 4, record});
        }
        for (const Skill &s : c.written)
            if (s.number < 100) {
                Bytes entry = Le(static_cast<std::uint32_t>(s.number), 4);
                const Bytes name = Field(s.name, 9);
                entry.insert(entry.end(), name.begin(), name.begin() + 4);
                expected.push_back({SkillNamePrefixTable + 8 * static_cast<std::uint32_t>(s.number), entry});
            }
        EXPECT_EQ(log[0], (WriteRecord{ExtendedSkillTable, templates}));
        EXPECT_EQ(log[1], (WriteRecord{SkillComboTable, combos}));
        const std::vector<WriteRecord> rest(log.begin() + 2, log.end());
        EXPECT_EQ(rest, expected) << Describe(rest, expected);
    }
}
