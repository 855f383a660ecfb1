// The write-order check for a whole apply: the system's cave area and the
// calls and jumps of every assembled block. Include only from tests that link
// both block libraries.
#pragma once

#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/BlockBranches.h"

#include <initializer_list>
#include <set>

namespace testsupport {

// `moreSites`: calls and jumps of given bytes that the blocks do not list.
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
    AddGivenCallsBetweenBlocks(check, blocks::app::all(), starts);
    AddGivenCallsBetweenBlocks(check, blocks::rules::all(), starts);
    check.branchSites.insert(check.branchSites.end(), moreSites);
    return check;
}

}  // namespace testsupport
