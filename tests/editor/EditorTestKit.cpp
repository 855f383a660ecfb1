/*
 * Builds a known set of game records and puts it into a game's memory, so that what the editor
 * reads or saves can be checked against fixed values. Generals, army units and treasures are first
 * written as default records for the whole table, then chosen numbers are written again with data,
 * so the later write must stay later. The ids in the records refer to one another and have to be
 * changed together. The edit helper touches only the form's loaded tables, not the game's memory.
 */
#include "tests/editor/EditorTestKit.h"

#include "editor/NameTables.h"

namespace editortest {

using namespace gamedata;

gamedata::TGeneralObject FixtureGeneral0()
{
    TGeneralObject g(0, false);
    g.Surname = "曹";
    g.GivenName = "操";
    g.CourtesyName = "孟德";
    g.LegionId = 0;
    g.Position = 0;
    g.BelongsTo = 13;
    // The 42 cities, 10 gates and 35 ports take the places 0 to 86, so 87 + 4 is army unit 4,
    // which this general leads in the fixture.
    g.LocatedAt = 87 + 4;
    g.Loyalty = 100;
    g.Stats = {90, 80, 70, 60, 50};
    g.SkillId = 12;
    g.Aptitudes = {1, 2, 3, 4, 5, 0};
    g.OfficialRank = 0;
    g.Merit = 3000;
    g.BirthYear = 155;
    g.LikedIds = {-1, 1, -1, 1050, -1};
    return g;
}

bool WriteGameFixture(platform::GameMemory &game)
{
    bool ok = true;
    // The write stands left of && so that it still runs after an earlier failure, while one
    // failure keeps the result false to the end.
    auto write = [&](auto &&record) { ok = record.WriteToMemory(game).ok() && ok; };

    for (int i = 0; i < t::kGenerals; ++i)
        write(TGeneralObject(i, false));
    write(FixtureGeneral0());
    TGeneralObject liu(1, false);
    liu.Surname = "刘";
    liu.GivenName = "备";
    liu.LegionId = 1;
    liu.Position = 0;
    liu.SkillId = 120;
    write(liu);
    TGeneralObject sun(5, false);
    sun.Surname = "孙";
    sun.GivenName = "权";
    sun.Position = 4;
    sun.OfficialRank = 81;
    write(sun);

    // Forces and legions are read only: their bytes are set directly.
    auto put32 = [&](std::uint32_t address, std::int32_t v) { ok = game.write(address, &v, 4) && ok; };
    for (int f = 0; f < t::kForces; ++f) {
        put32(t::kForceTable + t::kForceSize * f + 4, f < 2 ? f : -1);  // ruler
        put32(t::kForceTable + t::kForceSize * f + 8, -1);              // strategist
    }
    for (int l = 0; l < t::kLegions; ++l) {
        const std::uint32_t at = t::kLegionTable + t::kLegionSize * l;
        put32(at + 4, l < 2 ? l : -1);
        put32(at + 8, l + 1);
        put32(at + 12, l < 2 ? l : -1);
    }

    const auto &names = editor::BuildingNames();
    for (int c = 0; c < t::kCities; ++c) {
        TCityObject city(c, false);
        // City 13 departs from the fixed list, which shows whether a name came from memory or from
        // that list.
        city.Name = c == 13 ? "许都" : names[static_cast<std::size_t>(c)];
        city.LegionId = c == 13 ? 0 : -1;
        city.GovernorId = c == 13 ? 0 : -1;
        city.Troops = 1000 * c;
        city.Durability = 500 + c;
        write(city);
    }
    for (int g = 0; g < t::kGates; ++g) {
        TGateObject gate(g, false);
        // The name list runs over all buildings, so a gate's own number needs the offset of the
        // first gate.
        gate.Name = names[static_cast<std::size_t>(t::kFirstGateBuilding + g)];
        write(gate);
    }
    for (int p = 0; p < t::kPorts; ++p) {
        TPortObject port(p, false);
        port.Name = names[static_cast<std::size_t>(t::kFirstPortBuilding + p)];
        write(port);
    }

    for (int u = 0; u < t::kArmies; ++u)
        write(TArmyObject(u, false));
    TArmyObject first(4, false);
    first.LeaderId = 0;
    first.Deputy1Id = 1;
    first.StatusId = 8;
    first.Troops = 5000;
    write(first);
    TArmyObject second(7, false);
    second.LeaderId = 5;
    second.StatusId = 2;
    write(second);

    for (int i = 0; i < t::kTreasures; ++i)
        write(TTreasureObject(i, false));
    TTreasureObject sword(3, false);
    sword.Name = "倚天剑";
    sword.Kind = 1;
    sword.State = 1;
    sword.Location = 13;
    sword.OwnerId = 0;
    sword.SkillId = 12;
    sword.AptitudeUp[0] = true;
    write(sword);
    return ok;
}

void EditFourRecords(editor::TEditorForm &form)
{
    for (int i : {1, 5}) {
        form.GeneralTable.at(i)->Loyalty = 40 + i;
        // Setting a field does not mark the record, so the flag is set by hand for a save to take
        // it.
        form.GeneralTable.at(i)->Changed = true;
    }
    form.CityTable.at(2)->Gold = 4321;
    form.CityTable.at(2)->Changed = true;
    form.TreasureTable.at(3)->Value = 9;
    form.TreasureTable.at(3)->Changed = true;
}

}  // namespace editortest
