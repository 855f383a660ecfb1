// The write-order check for a whole apply: the system's cave area, the
// calls and jumps of every assembled block, the places of blocks over the
// game's code and the tables with the code that reads them. Include only from tests that link
// both block libraries.
#pragma once

#include "app/patches/BlockFiles.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/BlockBranches.h"
#include "tests/support/TableReaders.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

// The calls the blocks a file may supply declare in their rows (the
// `calls` app::patches::SuppliedBlocks gives a file block).
inline void AddFileBlockCalls(WriteOrderCheck &check)
{
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        for (std::uint32_t target : row.calls)
            if (target < row.address || target >= row.address + row.length)
                check.blockCalls.push_back({row.address, target});
}

// The places of a reader of TableReaders.h: the rows of a block or group of
// the block-file table, a built block, or the first byte of exact code that is no block
// ("0x0090A290").
inline std::vector<AddressRange> ReaderPlaces(std::string_view name)
{
    std::vector<AddressRange> places;
    if (name.starts_with("0x")) {
        const auto address = static_cast<platform::GameAddress>(std::stoul(std::string(name), nullptr, 16));
        return {{address, address + 1}};
    }
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        if (row.name == name || row.group == name)
            places.push_back({row.address, row.address + row.length});
    for (const auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            if (b.name == name)
                places.push_back({b.address, b.end()});
    if (places.empty())
        throw std::logic_error("no block or group named " + std::string(name) + " reads a table");
    return places;
}

// The tables of TableReaders.h and the code that reads each.
inline void AddTableReads(WriteOrderCheck &check)
{
    for (const TableReaders &row : TablesAndTheirReaders()) {
        const AddressRange table{row.address, row.address + row.length};
        for (std::string_view rest = row.readers; !rest.empty();) {
            const std::size_t blank = rest.find(' ');
            std::string_view readers = rest.substr(0, blank);
            rest.remove_prefix(blank == rest.npos ? rest.size() : blank + 1);
            if (readers.empty())
                continue;
            TableRead read{table, {}};
            while (!readers.empty() && readers != GameReader) {
                const std::size_t plus = readers.find('+');
                read.readers.push_back(ReaderPlaces(readers.substr(0, plus)));
                readers.remove_prefix(plus == readers.npos ? readers.size() : plus + 1);
            }
            check.tableReads.push_back(std::move(read));
        }
    }
}

// The game's own calls and jumps that a place of the game's own bytes puts
// back (a hook taken out, a switch patch off), onto game code that a later
// place writes over, whole: such a place goes first, before anything it led
// into in an earlier apply changes, and until the later place the game's
// code (or what the earlier apply wrote there) is there.
inline constexpr std::array<Landing, 3> GameBytesLandings = {{
    {0x0056772C, 0x0056DD00},  // the base routine BaseUnitTerrainByte
    {0x005AEA9B, 0x005AEC38},  // the stratagem page's sure-hit patch
    {0x0058721A, 0x00585510},  // the assist chance
}};

// The call or jump of a built block that lands on `target`.
inline Landing BranchTo(std::string_view block, platform::GameAddress target)
{
    for (const auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            if (b.name == block)
                for (const blocks::Branch &branch : b.branches)
                    if (branch.target == target)
                        return {b.address + branch.offset, target};
    throw std::logic_error("no branch of " + std::string(block) + " lands there");
}

// `moreSites`: calls and jumps of exact bytes that the blocks do not list.
inline WriteOrderCheck SystemWriteOrderCheck(std::initializer_list<platform::GameAddress> moreSites = {})
{
    WriteOrderCheck check;
    check.caveAreas = SystemCaveAreas();
    // The free memory after it, where the skill tables and the run-time
    // lists lie: data of the program, whose bytes may read as addresses.
    check.caveAreas.push_back({0x00980000, 0x009A0000});
    AddBlockBranches(check, blocks::app::all());
    AddBlockBranches(check, blocks::rules::all());
    std::set<platform::GameAddress> starts;
    for (const auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            starts.insert(b.address);
    AddDataCallsBetweenBlocks(check, blocks::app::all(), starts);
    AddDataCallsBetweenBlocks(check, blocks::rules::all(), starts);
    check.branchSites.insert(check.branchSites.end(), moreSites);
    AddFileBlockCalls(check);
    // The places of blocks written over the game's own code.
    const auto outside = [&](platform::GameAddress a) {
        return std::ranges::none_of(check.caveAreas, [a](const AddressRange &r) { return r.contains(a); });
    };
    for (const auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            if (outside(b.address))
                check.codePlaces.push_back({b.address, b.end()});
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows())
        if (outside(row.address))
            check.codePlaces.push_back({row.address, row.address + row.length});
    AddTableReads(check);
    // The game's code between the unit ability routine and its technology
    // table, which the army page writes with them as it found it.
    check.carriedOver = {{0x00496B85, 0x00496B8C}};
    // The water test that the base routine at 0x0056DD00 keeps as the game
    // has it, which the navy group widens.
    check.laterSlots = {0x0056DD1F};
    // The critical damage block goes on at 0x005B03A1, where the battle page
    // writes the damage bonus hook after it: the game's own instruction there
    // until then, the hook's entry after (a page written alone; a whole
    // apply writes the hook first).
    check.firstByteLandings = {BranchTo("TacticsCritDamageUnits", 0x005B03A1)};
    check.gameBytesLandings.assign(GameBytesLandings.begin(), GameBytesLandings.end());
    return check;
}

// The check of a whole apply of the main window: besides the blocks' own,
// the exact calls and jumps of the extended skill code's patches and the
// treasure skill option's jumps into its effect collections, the army
// page's jump into its second consumption block (between a push and a pop).
// A whole apply writes each place once with all that every page writes
// into it (the treasure skill option's jumps with the collections, the
// navy group's water test with the base routine) and a place after what it
// leads into (the damage bonus hook before the critical damage block): it
// has no later slots and no landings on a later write.
inline WriteOrderCheck WholeApplyWriteOrderCheck()
{
    WriteOrderCheck check = SystemWriteOrderCheck({0x0048B98A, 0x0090A2A1, 0x0090A2B4, 0x004C8169, 0x004CEA42,
                                                   0x0048A277, 0x0048A284, 0x004890FB, 0x0090A116, 0x0090A257,
                                                   0x005EF0CD});
    check.laterSlots.clear();
    check.firstByteLandings.clear();
    check.hooksOverLive = false;
    return check;
}

}  // namespace testsupport
