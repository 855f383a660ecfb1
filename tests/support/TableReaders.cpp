#include "tests/support/TableReaders.h"

#include <algorithm>

namespace testsupport {

const std::vector<TableReaders> &TablesAndTheirReaders()
{
    static const std::vector<TableReaders> rows = {
        // General page: the gains of ability and aptitude experience, read
        // by the experience cave alone.
        {0x008A82D4, 12, "GeneralExpGain", "experience gains (general page)"},
        // Army page: the base rate of a soldier in a base (the base factor
        // times the soldier rate), read only by the base food cave; the
        // soldier and horse rates beside it are read by the game's
        // consumption routine and its callers, which every apply writes.
        {0x008E828C, 4, "ArmyBaseFood", "base rate of food (army page)"},
        // The float table of the unit ability routine: the gain per aptitude
        // level, the troop statuses' attack and defence factors (troop-status
        // page), the build ratio and constant, the transport factor; read
        // only by the rewritten routine.
        {0x008E82A8, 84, "ArmyAbilityRoutine", "float table of the unit ability routine (army and status pages)"},
        // Its technology table, in the game's code after the routine, whose
        // movement steps point back into it.
        {0x00496B8C, 48, "ArmyAbilityRoutine", "technology table of the unit ability routine (army page)"},
        // Tactics page: the 64 counter factors, read only by cave J of the
        // unit-type counters.
        {0x008E80D0, 256, "TacticsCounters", "unit-type counter factors (tactics page)"},
        // The new damage formula's routines with their values (ratio,
        // damage, ranged, front width), entered only through its three
        // entries.
        {0x00911800, 0x268, "FormulaEntries", "new damage formula (tactics page)"},
        // Field-building page: the aura tables (attribute, threshold, ratio,
        // minimum, maximum; one byte per aura) hold the base aura's own
        // bonus in their first entries, read only by the base aura's block,
        // and the sixth aura in their seventh, read only by its block; the
        // colours (four bytes per aura) are read only by the map display,
        // the sixth one only for the units that the sixth aura's block
        // gives it.
        {0x00912340, 1, "AuraBase", "base aura's attribute"},
        {0x00912348, 1, "AuraBase", "base aura's threshold"},
        {0x00912350, 1, "AuraBase", "base aura's ratio"},
        {0x00912358, 1, "AuraBase", "base aura's minimum"},
        {0x00912360, 1, "AuraBase", "base aura's maximum"},
        {0x00912346, 1, "AuraMorale", "sixth aura's attribute"},
        {0x0091234E, 1, "AuraMorale", "sixth aura's threshold"},
        {0x00912356, 1, "AuraMorale", "sixth aura's ratio"},
        {0x0091235E, 1, "AuraMorale", "sixth aura's minimum"},
        {0x00912366, 1, "AuraMorale", "sixth aura's maximum"},
        {0x00912368, 24, "AuraDisplay", "aura colours"},
        {0x00912380, 4, "AuraDisplay+AuraMorale", "sixth aura's colour"},
        // The six tables as one: an aura reads its column of all of them,
        // its values through the engine's range and value routines, its
        // colour through the display (after the rows above, which say
        // whose entries each aura's are).
        {0x00912340, 0x48, "AuraRangeLeader AuraValue AuraDisplay", "aura tables (field-building page)"},
        // Skill page: the records of skills 100-999, read by the number
        // layer's look-up; the combination records of skills 0-999, read by
        // the effect layer and the treasure skill option; the name-prefix
        // entries of skills 0-99, read by the code behind the game's two
        // name-prefix hooks.
        {0x00980000, 900 * 108, "SkillRecordLookup", "records of skills 100-999 (skill page)"},
        {0x00998000, 1000 * 30,
         "SkillEffectLookup SkillEffectBytes SkillEffectDwords SkillTroopFlag TreasureSkillEffects",
         "combination records of skills 0-999 (skill page)"},
        {0x0099F800, 100 * 8, "0x0090A290 0x0090A2A8", "name-prefix entries of skills 0-99 (skill page)"},
    };
    return rows;
}

const TableReaders *ReadersOf(std::uint32_t address)
{
    const auto &rows = TablesAndTheirReaders();
    const auto row = std::ranges::find_if(
        rows, [&](const TableReaders &r) { return address >= r.address && address - r.address < r.length; });
    return row == rows.end() ? nullptr : &*row;
}

}  // namespace testsupport
