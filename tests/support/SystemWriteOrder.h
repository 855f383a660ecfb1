// The write-order check for a whole apply: the system's cave area and the
// calls and jumps of every assembled block. Include only from tests that link
// both block libraries.
#pragma once

#include "app/patches/BlockFiles.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/BlockBranches.h"

#include <algorithm>
#include <initializer_list>
#include <set>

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

// `moreSites`: calls and jumps of exact bytes that the blocks do not list.
inline WriteOrderCheck SystemWriteOrderCheck(std::initializer_list<platform::GameAddress> moreSites = {})
{
    WriteOrderCheck check;
    check.caveAreas = SystemCaveAreas();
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
    return check;
}

// The check of a whole apply of the main window: besides the blocks' own,
// the exact calls and jumps of the extended skill code's patches and the
// treasure skill option's jumps into its effect collections, the army
// page's jump into its second consumption block (between a push and a pop);
// the return
// sequences of those collections, which the treasure skill option replaces
// once the collections were written, are later slots.
inline WriteOrderCheck WholeApplyWriteOrderCheck()
{
    WriteOrderCheck check = SystemWriteOrderCheck({0x0048B98A, 0x0090A2A1, 0x0090A2B4, 0x004C8169, 0x004CEA42,
                                                   0x0048A277, 0x0048A284, 0x004890FB, 0x0090A116, 0x0090A257,
                                                   0x005EF0CD});
    check.laterSlots = {0x0090A111, 0x0090A252};
    return check;
}

}  // namespace testsupport
