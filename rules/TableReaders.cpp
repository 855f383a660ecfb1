#include "rules/TableReaders.h"

#include <algorithm>

namespace rules {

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
        // Tactics page: the 64 counter factors, read only by cave J of the
        // unit-type counters.
        {0x008E80D0, 256, "TacticsCounters", "unit-type counter factors (tactics page)"},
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

}  // namespace rules
