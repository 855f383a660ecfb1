// Branch sites of assembled blocks for the write-order check. Include only
// from tests that link the library owning the blocks.
#pragma once

#include "blocks/Block.h"
#include "tests/support/WriteOrderCheck.h"

#include <span>

namespace testsupport {

// Adds the opcode address of every rel32 call or jump of the blocks. Code
// between the labels `reached_from_other_block` and
// `reached_from_other_block_end` of a block is entered only from a hook
// inside another block and jumps back into that one; the hook is written only
// after that block, so these jumps cannot run before it and are not counted.
inline void AddBlockBranches(WriteOrderCheck &check, std::span<const blocks::Block> all)
{
    for (const blocks::Block &b : all) {
        const auto from = b.offsetOf("reached_from_other_block");
        const auto to = b.offsetOf("reached_from_other_block_end");
        for (const blocks::Branch &br : b.branches) {
            if (from && to && br.offset >= *from && br.offset < *to)
                continue;
            check.branchSites.push_back(b.address + br.offset);
        }
    }
}

}  // namespace testsupport
