// Branch sites of assembled blocks for the write-order check. Include only
// from tests that link the library owning the blocks.
#pragma once

#include "blocks/Block.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <set>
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

// Adds the calls and jumps that a block's source holds as data bytes (so
// absent from its branch list) to the start of another block of `targets`:
// E8 or E9 with a displacement landing exactly there.
inline void AddDataCallsBetweenBlocks(WriteOrderCheck &check, std::span<const blocks::Block> from,
                                      const std::set<platform::GameAddress> &targets)
{
    for (const blocks::Block &b : from) {
        for (std::uint32_t k = 0; k + 5 <= b.size(); ++k) {
            if (b.bytes[k] != 0xE8 && b.bytes[k] != 0xE9)
                continue;
            if (std::any_of(b.branches.begin(), b.branches.end(),
                            [k](const blocks::Branch &br) { return br.offset == k; }))
                continue;
            const std::uint32_t rel =
                b.bytes[k + 1] | b.bytes[k + 2] << 8 | b.bytes[k + 3] << 16 | std::uint32_t(b.bytes[k + 4]) << 24;
            const platform::GameAddress target = b.address + k + 5 + rel;
            if (target != b.address && targets.count(target))
                check.branchSites.push_back(b.address + k);
        }
    }
}

}  // namespace testsupport
