// Checks an apply's ordered write log so that no call, jump or pointer
// written into the game leads into bytes that are not there yet (a hook
// before its block, an operand before its value).
//
// Which writes hold a rel32 call or jump:
//   (a) a write in hook form: E8 or E9 and a 4-byte displacement (5 bytes),
//       or 0F 80..8F and a 4-byte displacement (6 bytes), optionally followed
//       by 90 (no-operation) bytes only. Value writes (1, 2 or 4 bytes) and
//       tables never have this form;
//   (b) a declared branch site: the address where the opcode of a rel32 call
//       or jump starts inside written code (an assembled block lists its own,
//       see BlockBranches.h; a fixed patch with a call in its middle is
//       declared by hand). It counts in every write that holds the whole
//       instruction with E8, E9 or 0F 8x at the site.
// Where it lands: site + length of the instruction + the signed displacement.
//
//
// Which writes hold an absolute pointer:
//   (c) a write that starts outside every cave area (into the game's own code
//       or data) holds one wherever 4 of its bytes in a row, read as a
//       little-endian address, lie inside a cave area: an operand or a table
//       entry that points the game at our blocks, tables or values. The game's
//       own code never holds such an address (its branches are relative, and
//       their displacements from the game's code do not reach that range).
//
// The rule: a target inside one of the cave areas (the free memory where the
// system puts its blocks and tables; the game has no code there) must lie in
// bytes written by the same write or an earlier one, and the last such write
// must not hold CC (block padding) there. A pointer's target must not be
// written only by a later write; a pointer at bytes the apply never writes is
// accepted (working storage that the blocks or the game fill while running),
// and so are CC bytes there (data may hold any byte). A target outside every
// cave area is the game's own and is accepted.
//
// And (e): a block from a file, whose bytes the check cannot read as code,
// holds the calls its table row declares (`blockCalls`: a write that starts
// at `from` calls `target`). They count once something leads into the block
// (rule (d)): then each target must lie in bytes written before, and what
// it lands in is live too.
//
// And (f): code written over the game's own is the program's too. In a write
// that starts outside every cave area, every rel32 call or jump (E8, E9,
// 0F 8x at any offset) that lands in a cave area or in a code place counts
// as in (a); a code place (`codePlaces`: where a block is written over the
// game's code) is treated as a cave area wherever the log writes it, and
// as the game's own where it does not. A block written in a code place goes
// in as one write (`codePlaces` whose bytes the log writes by one write of
// their own length): the first write that touches it must hold it whole, or
// the game's old code would run into new code after a failure between two
// pieces.
//
// Since the writer writes nothing after a failed write, the memory after a
// failure at write k holds writes 0 .. k-1; as every call, jump and pointer
// must land on bytes of its own write or an earlier one, a log without
// problems leaves the game whole after a failure at any write.
//
// And (d): once the game's own code or data leads into a write in a cave
// area (a hook or a pointer written outside the cave areas lands in it), no
// later write changes that write's bytes: a block's slots and tables go in
// before what leads into it. What a live cave write leads into through its
// calls and jumps ((a) and (b) above: a block calling another, a call written
// into a live block's placeholder) is live from then on too, over any number
// of blocks. A call or jump in hook form written into a live block (another
// block's placeholder) and a write at one of `laterSlots` (a slot that a
// block leaves for a later page, filled only when the block was written in
// the same apply) are accepted. The whole apply has two such slots: the
// treasure skill option's jumps at 0x0090A111 and 0x0090A252, which change
// the extended skill code's effect collections after the game's call at
// 0x004CEA42 already leads into 0x0090A208 (docs/deliberate-behaviours.md,
// "every applier").
#pragma once

#include "tests/support/FakeGameMemory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct AddressRange {
    platform::GameAddress begin = 0;
    platform::GameAddress end = 0;  // one past the last byte
    bool contains(platform::GameAddress a) const { return a >= begin && a < end; }
};

struct WriteOrderProblem {
    std::size_t write = 0;             // index in the log
    platform::GameAddress site = 0;    // the call, jump or pointer
    platform::GameAddress target = 0;  // where it lands
    bool pointer = false;              // an absolute pointer, not a call or jump
    std::string reason;
};

// A call that a block from a file may make (rule (e)).
struct BlockCall {
    platform::GameAddress from = 0;    // the block's address, where its write starts
    platform::GameAddress target = 0;  // the routine it calls
};

struct WriteOrderCheck {
    std::vector<AddressRange> caveAreas;
    std::vector<platform::GameAddress> branchSites;
    std::vector<BlockCall> blockCalls;
    std::vector<platform::GameAddress> laterSlots;
    std::vector<AddressRange> codePlaces;

    // Every problem of the log, in log order; empty when the order is sound.
    // `live`: the cave writes that the game's own code or data leads into
    // at the end of the log, directly or through calls and jumps between
    // blocks (rule (d)), as their byte ranges.
    std::vector<WriteOrderProblem> run(const std::vector<WriteRecord> &log,
                                       std::vector<AddressRange> *live = nullptr) const;
};

// The free memory of the game where the system puts its blocks and tables
// (0x008A.... to 0x0091....): the default cave areas for checking a whole apply.
inline std::vector<AddressRange> SystemCaveAreas() { return {{0x008A0000, 0x00920000}}; }

// One line per problem, for test messages.
std::string Describe(const std::vector<WriteOrderProblem> &problems);

}  // namespace testsupport
