// The records against a real process: the stand-in game, whose entity tables
// the test fills through its own handle, attached the way the editor finds
// the game (by name in the process list).
#include "tests/support/StandInGame.h"
#include "gamedata/Moravdataobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace gamedata;
using Bytes = std::vector<std::uint8_t>;

// An ASSERT leaves only the function it stands in, and that function must return void. A failed
// write here therefore marks the test as failed, but the test itself runs on after the call.
void put(platform::GameMemory &m, std::uint32_t address, const Bytes &bytes)
{
    ASSERT_TRUE(m.write(address, bytes.data(), bytes.size()));
}
void put32(platform::GameMemory &m, std::uint32_t address, std::int32_t v) { ASSERT_TRUE(m.write(address, &v, 4)); }
// Returns a value, so it uses EXPECT where put uses ASSERT. After a failed read the caller still
// gets n bytes, and the test is marked as failed.
Bytes get(platform::GameMemory &m, std::uint32_t address, std::size_t n)
{
    Bytes b(n);
    EXPECT_TRUE(m.read(address, b.data(), n));
    return b;
}

// Walks the process list and returns the first process of that name that opens with Ok; one that
// does not open is passed over. It returns nullptr when none is left, which callers must check
// before use. The handle is used after `view` is gone.
std::unique_ptr<platform::GameMemory> attach(const testsupport::StandInGame &game)
{
    testsupport::OnlyProcesses view{game.pid()};
    for (const auto &p : view.listProcesses()) {
        if (p.exeName != "MORAVPK.EXE")
            continue;
        platform::OpenResult result{};
        auto memory = view.openProcess(p.pid, result);
        if (result == platform::OpenResult::Ok)
            return memory;
    }
    return nullptr;
}

TEST(RecordsInStandInGame, ReadsGeneralsCitiesAndArmyUnitsAndWritesOneGeneralBack)
{
    testsupport::StandInGame game;
    auto tables = game.openMemory();  // the test's own view of the game

    // Generals: every slot empty (-1 everywhere the game keeps "none"), three named.
    Bytes generalTable(tables::kGeneralSize * tables::kGenerals, 0);
    // Sets bytes 148-171 of each slot to 0xFF, so a 32-bit field there reads as -1. The rest of
    // the slot stays zero, and with it the name.
    for (int i = 0; i < tables::kGenerals; ++i)
        std::memset(generalTable.data() + tables::kGeneralSize * i + 148, 0xFF, 24);
    // The copies leave out the terminating zero, which the zero-filled table supplies. A surname
    // must end before byte 9, where the given name starts.
    auto name = [&](int i, const char *surname, const char *given, std::int32_t photo) {
        std::uint8_t *r = generalTable.data() + tables::kGeneralSize * i;
        std::memcpy(r + 4, surname, std::strlen(surname));
        std::memcpy(r + 9, given, std::strlen(given));
        std::memcpy(r + 60, &photo, 4);
        r[200] = 90;  // leadership
    };
    name(0, "\xB2\xDC", "\xB2\xD9", 17);  // 曹操
    name(1, "\xC1\xF5", "\xB1\xB8", 18);  // 刘备
    name(1099, "Sun", "Quan", 19);
    put(*tables, tables::kGeneralTable, generalTable);

    // Cities: names and troops; the durability in the building-state table.
    for (int c = 0; c < tables::kCities; ++c) {
        // The values are worked out from the index, so a record read from the wrong slot shows up.
        // City 41 gets the name "C41", troops 41 * 1000 = 41000 and durability 500 + 41 = 541.
        const std::uint32_t at = tables::kCityTable + tables::kCitySize * c;
        put(*tables, at + 4,
            {'C', static_cast<std::uint8_t>('0' + c / 10), static_cast<std::uint8_t>('0' + c % 10), 0, 0});
        put32(*tables, at + 64, 1000 * c);
        put32(*tables, BuildingStateRecord::MemoryAddress(c), 500 + c);
    }

    // Army units: all slots free but two.
    Bytes armyTable(tables::kArmySize * tables::kArmies, 0);
    // Bytes 12-15 hold the leader; all 0xFF makes it -1, which marks the slot as free.
    for (int u = 0; u < tables::kArmies; ++u)
        std::memset(armyTable.data() + tables::kArmySize * u + 12, 0xFF, 4);
    // Unit 4 is led by general 0 with kind 0, and unit 999 by general 1 with kind 1. The kind text
    // of unit 999 is checked below.
    for (int u : {4, 999}) {
        const std::int32_t leader = u == 4 ? 0 : 1;
        std::memcpy(armyTable.data() + tables::kArmySize * u + 12, &leader, 4);
        armyTable[tables::kArmySize * u + 8] = u == 4 ? 0 : 1;  // combat, transport
    }
    put(*tables, tables::kArmyTable, armyTable);

    // The records go through this second handle, while `tables` stays the independent view that
    // fills the game and later checks what was written.
    auto memory = attach(game);
    ASSERT_NE(memory, nullptr);

    // The vector needs one record for each slot, each built with its own index, before the table
    // is read into it.
    std::vector<TGeneralObject> generals;
    for (int i = 0; i < tables::kGenerals; ++i)
        generals.emplace_back(i, false);
    ASSERT_TRUE(TGeneralObject::ReadAllFromMemory(*memory, generals).ok());
    int valid = 0;
    for (const auto &g : generals)
        valid += g.IsValid();
    EXPECT_EQ(valid, 3);
    EXPECT_EQ(generals[0].Surname + generals[0].GivenName, "曹操");
    EXPECT_EQ(generals[1].Surname + generals[1].GivenName, "刘备");
    EXPECT_EQ(generals[1099].GivenName, "Quan");
    EXPECT_EQ(generals[1].PhotoId, 18);
    EXPECT_EQ(generals[1].Stats[0], 90);
    EXPECT_EQ(generals[1].LegionId, -1);

    std::vector<TCityObject> cities;
    for (int i = 0; i < tables::kCities; ++i)
        cities.emplace_back(i, false);
    ASSERT_TRUE(TCityObject::ReadAllFromMemory(*memory, cities).ok());
    EXPECT_EQ(cities[41].Name, "C41");
    EXPECT_EQ(cities[41].Troops, 41000);
    EXPECT_EQ(cities[41].Durability, 541);

    std::vector<TArmyObject> army;
    for (int i = 0; i < tables::kArmies; ++i)
        army.emplace_back(i, false);
    ASSERT_TRUE(TArmyObject::ReadAllFromMemory(*memory, army).ok());
    std::vector<int> inUse;
    for (const auto &a : army)
        if (a.IsValid())
            inUse.push_back(a.Index);
    EXPECT_EQ(inUse, (std::vector<int>{4, 999}));
    EXPECT_EQ(army[999].GetKindText(), "运输");

    // Each record read alone gives the same as the table read.
    TGeneralObject one(1, false);
    ASSERT_TRUE(one.ReadFromMemory(*memory).ok());
    EXPECT_TRUE(one == generals[1]);

    // Write one changed general back: only its fields change in the game.
    const Bytes before = get(*tables, tables::kGeneralTable, generalTable.size());
    // A reference into the vector, so the edits and the cleared Changed flag are those of
    // generals[1] itself.
    TGeneralObject &liu = generals[1];
    liu.GivenName = "玄德";
    liu.Loyalty = 100;
    liu.Stats[1] = 77;
    liu.Changed = true;
    ASSERT_TRUE(liu.WriteToMemory(*memory).ok());
    EXPECT_FALSE(liu.Changed);
    const Bytes after = get(*tables, tables::kGeneralTable, generalTable.size());
    const std::size_t r = tables::kGeneralSize * 1;
    // This loop only proves that nothing outside general 1 changed. The checks after it pin down
    // the edited bytes within the record.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            EXPECT_TRUE(i >= r && i < r + tables::kGeneralSize) << "byte " << i << " outside general 1";
        }
    }
    // 玄德 is D0 FE B5 C2 in GBK, followed by a zero. Loyalty takes two bytes, low byte first, so
    // 100 is stored as 100, 0. Stats[1] lies one byte after Stats[0], at 201.
    EXPECT_EQ(Bytes(after.begin() + r + 9, after.begin() + r + 14), (Bytes{0xD0, 0xFE, 0xB5, 0xC2, 0}));
    EXPECT_EQ(Bytes(after.begin() + r + 172, after.begin() + r + 174), (Bytes{100, 0}));
    EXPECT_EQ(after[r + 201], 77);

    TGeneralObject back(1, false);
    ASSERT_TRUE(back.ReadFromMemory(*memory).ok());
    EXPECT_TRUE(back == liu);
}

TEST(RecordsInStandInGame, AGameThatEndedIsReportedAndKeepsChanged)
{
    std::unique_ptr<platform::GameMemory> memory;
    {
        testsupport::StandInGame game;
        memory = attach(game);
        ASSERT_NE(memory, nullptr);
    }
    TGeneralObject g(0, false);
    g.Surname = "X";
    g.Changed = true;
    // Its first transfer, the read of the fields whose bytes it keeps, fails.
    EXPECT_EQ(g.WriteToMemory(*memory).status, TransferStatus::ReadFailed);
    // The flag is cleared only by a write that succeeds, as in the test above; after a failure the
    // edit still counts as unsaved.
    EXPECT_TRUE(g.Changed);
    TCityObject c(0, false);
    EXPECT_EQ(c.ReadFromMemory(*memory).status, TransferStatus::ReadFailed);
}

}  // namespace
