// Branch sites of assembled blocks for the write-order check. Include only
// from tests that link the library owning the blocks.
#pragma once

#include "blocks/Block.h"
#include "tests/support/WriteOrderCheck.h"

#include <span>

namespace testsupport {

// Adds the opcode address of every rel32 call or jump of the blocks.
inline void AddBlockBranches(WriteOrderCheck &check, std::span<const blocks::Block> all)
{
    for (const blocks::Block &b : all)
        for (const blocks::Branch &br : b.branches)
            check.branchSites.push_back(b.address + br.offset);
}

}  // namespace testsupport
