// Checks an apply's ordered write log so that nothing written into the game
// leads into bytes that are not there yet: since the writer writes nothing
// after a failed write, the memory after a failure at write k holds writes
// 0 .. k-1, and a log without problems leaves the game whole after a
// failure at any write.
//
// What leads where (the edges):
//   (a) a write in hook form: E8 or E9 and a 4-byte displacement (5 bytes),
//       or 0F 80..8F and a 4-byte displacement (6 bytes), optionally followed
//       by 90 (no-operation) bytes only. Value writes (1, 2 or 4 bytes) and
//       tables never have this form;
//   (b) a declared branch site: the address where the opcode of a rel32 call
//       or jump starts inside written code (an assembled block lists its own,
//       see BlockBranches.h; a fixed patch with a call in its middle is
//       declared by hand). It counts in every write that holds the whole
//       instruction with E8, E9 or 0F 8x at the site;
//   (c) in a write that starts outside every cave area (into the game's own
//       code or data), every rel32 call or jump (E8, E9, 0F 8x at any
//       offset) and every 4 bytes in a row read as a little-endian address
//       (an operand, a table entry) that land in the program's bytes or in
//       bytes the log writes over the game's code. The game's own code holds
//       no such address by chance (its branches are relative, and
//       their displacements from the game's code do not reach those places).
//       Bytes of `carriedOver` count as none of the write's;
//   (d) a call that a block from a file declares in its table row
//       (`blockCalls`: a write that starts at `from` calls `target`), since
//       the check cannot read that block's bytes as code;
//   (e) a read of data (`tableReads`): code reads a table, all of it.
// A call or jump lands at site + length of the instruction + displacement.
//
// The program's bytes are the cave areas (the free memory where the system
// puts its blocks and tables; the game has no code there), the code places
// the log writes (`codePlaces`: where a block is written over the game's
// code; one the log does not write is the game's own) and the tables of
// `tableReads`. A place is a write, a code place (with the code places next
// to it: one run), or a table.
//
// Live: what the game may run or read at that moment. The game's own code
// and data are live, and so is every write outside the cave areas from the
// moment it goes in (a patch of the game's code or data); a code place is
// live from its first write; a table that the game's own code reads (a
// `tableReads` row without readers) is live from the start. What a live
// place leads into is live from then on, over any number of blocks (a block
// calling another, a call written into a live block's placeholder); a table
// is live once all the readers of one of its rows are live (a part of each).
//
// The rule, for every kind of edge:
//   1. A call, jump or pointer into the program's bytes lands on bytes
//      written by the same write or an earlier one, and a call or jump not
//      on CC (block padding) of the last write there. A pointer at bytes the
//      apply never writes is accepted (working storage that the blocks or
//      the game fill while running), and so are CC bytes there (data may
//      hold any byte).
//      Exception: writes in the cave areas that lead into one another (a
//      cycle: each leads, through calls and jumps from one to the next,
//      back into itself) may go in in any order among themselves, a call or
//      jump landing on a later one of them (not on its CC), when every
//      write outside them that leads into one of them (a hook from the
//      game's code, a block calling in) comes after the last of them:
//      nothing enters the cycle before it is whole.
//   2. Where something live leads into bytes the log writes (also over the
//      game's code: a jump-table entry into a patch), they are written by
//      then. Where it leads into the program's bytes, the place there is
//      live from then on.
//      Exception: a call or jump listed in `firstByteLandings` (by its site
//      and target) may land on the first byte of a later write over the
//      game's code, where the game's own instruction starts too (the
//      landings of a page written alone: docs/write-order.md), and one
//      listed in `gameBytesLandings` on any later write: the game's own
//      call or jump, put back by a place of the game's own bytes, onto
//      game code that a later place writes over whole.
//      Any other such landing could enter a routine that the later write
//      gives another contract.
//   3. No write changes a live place (a patch of the game's code or data
//      included), and a place live before its first write (code over the
//      game's own, a table the game reads) goes in whole by that write: its
//      slots, operands and tables go in before what leads into it or reads
//      it, and code and data that lead into each other (a routine over the
//      game's code and the table it reads, whose entries point into it) go
//      in as one write. Bytes written again with the value they hold change
//      nothing.
//      Exceptions, for a page written alone: a call or jump in hook form
//      (`hooksOverLive`: into another block's placeholder, or over a patch
//      of the game's code written before it), and a write at one of
//      `laterSlots` (a slot that a block leaves for a later page, filled
//      only when the block was written in the same apply). Both lists, and
//      why: docs/write-order.md. The check of a whole apply
//      (SystemWriteOrder.h) allows neither: it writes each place once.
//
// A first apply (Apply::First) meets a game that no apply has written. A
// second apply (Apply::Second) meets one that an earlier apply wrote at the
// same places, with values of its own: every write of the log, every code
// place it writes and every table whose readers it writes is live before
// this apply writes it, and so goes in whole by its first write and does
// not change after it (rule 3: a table in two writes, a block and then its
// slot fail). Rules 1 and 2, whether what a write leads into is there yet,
// are the first apply's: in a second one an earlier apply wrote it.
//
// A launch (runLaunch) is both: its early pass, a first apply of its places
// (the base patches, the skill tables, the extended skill code), then its
// apply, a second apply over the places the early pass wrote (each goes in
// whole by the apply's first write over it and does not change after it)
// and a first apply of every other place, where the early pass's bytes
// count as there.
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
    bool overlaps(const AddressRange &r) const { return begin < r.end && r.begin < end; }
};

// How a problem's site leads to its target.
enum class Lead {
    Branch,   // a call or jump
    Pointer,  // an absolute address
    Read,     // code reading a table
    Place,    // a place written in parts
};

// The game the log is written into: one no apply has written yet, or one
// that an earlier apply wrote at the same places.
enum class Apply { First, Second };

struct WriteOrderProblem {
    std::size_t write = 0;             // index in the log
    platform::GameAddress site = 0;    // the call, jump, pointer, reader or place
    platform::GameAddress target = 0;  // where it lands
    Lead lead = Lead::Branch;
    std::string reason;
};

// A call that a block from a file may make (edge (d)).
struct BlockCall {
    platform::GameAddress from = 0;    // the block's address, where its write starts
    platform::GameAddress target = 0;  // the routine it calls
};

// A call or jump at `site` that may land on `target`, the first byte of a
// later write over the game's code (the exception to rule 2).
struct Landing {
    platform::GameAddress site = 0;
    platform::GameAddress target = 0;
};

// A table and the code that reads it (edge (e)).
struct TableRead {
    AddressRange table;
    // One entry per block or group that must run for the table to be read
    // ("A+B": two entries), each the places of that block or group;
    // empty: the game's own code reads it.
    std::vector<std::vector<AddressRange>> readers;
};

struct WriteOrderCheck {
    std::vector<AddressRange> caveAreas;
    std::vector<platform::GameAddress> branchSites;
    std::vector<BlockCall> blockCalls;
    std::vector<platform::GameAddress> laterSlots;
    // Whether a call or jump in hook form may change a live place (rule 3's
    // exception): a page written alone writes its hook into another page's
    // placeholder or over its own earlier patch; a whole apply writes each
    // place once, with every hook into it.
    bool hooksOverLive = true;
    std::vector<Landing> firstByteLandings;
    std::vector<Landing> gameBytesLandings;
    std::vector<AddressRange> codePlaces;
    std::vector<TableRead> tableReads;
    // Bytes of the game's code that a write carries over as it read them
    // just before (between two places it writes in one transfer): what they
    // lead into is not that write's.
    std::vector<AddressRange> carriedOver;

    // Every problem of the log, in log order; empty when the order is sound.
    // `live`: the cave writes that the game's own code or data leads into
    // at the end of the log, directly or through calls and jumps between
    // blocks, as their byte ranges.
    std::vector<WriteOrderProblem> run(const std::vector<WriteRecord> &log, Apply apply = Apply::First,
                                       std::vector<AddressRange> *live = nullptr) const;
    // Every problem of a launch's log, whose first `early` writes are its
    // early pass (above).
    std::vector<WriteOrderProblem> runLaunch(const std::vector<WriteRecord> &log, std::size_t early) const;
};

// The free memory of the game where the system puts its blocks and tables
// (0x008A.... to 0x0091....): the default cave areas for checking a whole apply.
inline std::vector<AddressRange> SystemCaveAreas() { return {{0x008A0000, 0x00920000}}; }

// One line per problem, for test messages.
std::string Describe(const std::vector<WriteOrderProblem> &problems);

}  // namespace testsupport
