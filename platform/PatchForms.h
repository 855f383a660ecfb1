// The patch forms in which every setting reaches the game's memory.
//
// Appliers make their writes with these small functions, in the order of
// their page; an apply gathers them and writes them as places, in the order
// of what leads where (startGathering, writeGathered; docs/write-order.md).
// Each write goes to the process the handle slot holds at that moment (the
// owner keeps it from changing while a command writes).
//
// The first write that fails ends the writing: no write is tried after it
// until the record of the next apply or command starts (startApplyRecord).
// What went in before the failure leads only into bytes that are there,
// whatever form leads there (a call, a jump, a pointer, an operand, a slot).
// The failure is kept (firstFailedWrite) so that the apply can name it.
// After a failed transfer the owner's check tells whether the game is gone.
#pragma once

#include "blocks/Block.h"
#include "platform/GameMemory.h"
#include "platform/WritePlan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Little-endian low `width` bytes (1, 2 or 4) of a 32-bit value.
Bytes leBytes(std::uint32_t value, int width);
// The same bytes without a heap: all four, of which the first `width` count
// (std::invalid_argument for a width other than 1, 2 or 4).
std::array<std::uint8_t, 4> LittleEndian(std::uint32_t value, int width);
// The 4-byte IEEE-754 single-precision form of a real value.
Bytes floatBytes(float value);

// A place where the program writes a block (built, or from a file): its
// address, and the block when the program has its bytes in this apply
// (nullptr for a block a file may supply but none did).
struct BlockPlace {
    GameAddress address;
    std::uint32_t length;
    const blocks::Block *block;
    // Written over the start of a game's routine whose contract the block
    // keeps (what it takes, what it gives back, what it leaves as it was):
    // while the block is not written, a call to its address enters the
    // game's routine. A block over the game's code without it is entered
    // only once it is written.
    bool keepsGameRoutine = false;
    bool contains(GameAddress a) const { return a >= address && a - address < length; }
};

// A map kept as a list sorted by key: cleared, it keeps its storage, so
// that an apply that fills it again as the one before takes no memory.
template <class Key, class Value> class SortedMap {
public:
    using Entry = std::pair<Key, Value>;
    const Value *find(Key key) const
    {
        const auto at = lowerBound(key);
        return at != entries_.end() && at->first == key ? &at->second : nullptr;
    }
    Value *find(Key key) { return const_cast<Value *>(std::as_const(*this).find(key)); }
    bool contains(Key key) const { return find(key) != nullptr; }
    // The value of `key`, made (value-initialized) when there is none.
    Value &operator[](Key key)
    {
        auto at = lowerBound(key);
        if (at == entries_.end() || at->first != key)
            at = entries_.insert(at, Entry{key, Value{}});
        return at->second;
    }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    // By key, rising.
    std::span<const Entry> entries() const { return entries_; }

private:
    auto lowerBound(Key key) const { return std::ranges::lower_bound(entries_, key, {}, &Entry::first); }
    auto lowerBound(Key key) { return std::ranges::lower_bound(entries_, key, {}, &Entry::first); }
    std::vector<Entry> entries_;
};

class PatchWriter {
public:
    // `target` gives the current game memory (nullptr when no game is attached).
    explicit PatchWriter(std::function<platform::GameMemory *()> target);

    // Plain transfers, counted; a failed write ends the writing (above).
    bool write(GameAddress address, std::span<const std::uint8_t> bytes);
    bool read(GameAddress address, void *buffer, std::size_t size);
    // Whether the game still answers a read of 4 bytes at `address` (a
    // failed read asks the gone check, as any read does).
    bool answers(GameAddress address);

    // The forms below (1, 2, 4-8) write into the place of one of the
    // program's blocks (blockPlaces) only when a block written whole in this
    // apply holds those bytes: a slot, a table or a placeholder of a block
    // whose write failed, or that no file supplied, stays unwritten (false,
    // and no failed write: nothing was tried). A hook (a rel32
    // call or jump first, then no-operation bytes only) that lands in a block
    // leads only where the game may run (runnableAt): a switch patch writes
    // its game bytes instead, a fixed patch nothing. The plain transfers and
    // the caves themselves are not held back.
    //
    // 1. Value write: low `width` bytes of an integer, or a float.
    bool value(GameAddress address, std::uint32_t v, int width);
    bool floatValue(GameAddress address, float v);
    // 2. Switch patch: the "on" bytes when on, else the game's own bytes (same length).
    bool switchPatch(GameAddress address, bool on, std::span<const std::uint8_t> onBytes,
                     std::span<const std::uint8_t> gameBytes);
    // 3. Cave: a block of machine code written unconditionally, noted as
    //    written (blockWritten) once the write succeeded, whichever applier
    //    writes it and with whatever values in its slots.
    //    `built` names the program's block whose bytes these are, when one is.
    bool cave(GameAddress address, std::span<const std::uint8_t> block, const blocks::Block *built = nullptr);
    //    Blocks over the game's own code that lie next to one another
    //    (`pieces` in any order, together one run of bytes) go in as one
    //    transfer, so that the game never runs its old code into new code
    //    after a failed write; each block is noted as written, as by cave().
    struct CavePiece {
        GameAddress address;
        std::span<const std::uint8_t> bytes;   // the block's bytes with their values
        const blocks::Block *block = nullptr;  // nullptr: bytes between blocks
    };
    bool caves(std::span<const CavePiece> pieces);
    //    A block written in pieces, each from one address of `pieces` to the
    //    next (the first at the block's address, the last at its end), as
    //    plain transfers in that order; nothing more after a piece that
    //    failed. Noted as written, as by cave(), only when every piece was;
    //    true then. Addresses that do not rise from the block's address to
    //    its end (at least two) throw before anything is written.
    bool caveInPieces(const blocks::Block &block, std::span<const GameAddress> pieces);
    // 4a. Cave parameter written as a value into an already written cave
    //     (in a gathered apply it goes in with the cave's own bytes).
    bool caveParam(GameAddress address, std::uint32_t v, int width) { return value(address, v, width); }
    // 5. Table write: entries at base + i * stride, one write per entry in ascending i.
    bool table(GameAddress base, std::uint32_t stride, std::span<const std::uint32_t> values, int width);
    //    ... or the whole table as one write of a prepared buffer.
    bool tableBlock(GameAddress base, std::span<const std::uint8_t> buffer);
    // 6. Fan-out write: one value to each address of a list, in list order.
    bool fanOut(std::span<const GameAddress> addresses, std::uint32_t v, int width);
    bool fanOut(std::initializer_list<GameAddress> addresses, std::uint32_t v, int width)
    {
        return fanOut(std::span<const GameAddress>(addresses.begin(), addresses.size()), v, width);
    }
    // 7. Read-modify-write of `size` bytes: read, change, write back. When the
    //    read fails nothing is written (the change would rest on unknown bytes)
    //    and the transfer counts as a failed write.
    bool readModifyWrite(GameAddress address, std::size_t size,
                         const std::function<void(std::span<std::uint8_t>)> &change);
    //    The read of a read-modify-write whose writes the caller makes itself:
    //    a failed read also counts as a failed write (the writes resting on it
    //    are to be left out).
    bool readForWrite(GameAddress address, void *buffer, std::size_t size);
    // 8. Fixed patch: constant bytes written at every apply.
    bool fixedPatch(GameAddress address, std::span<const std::uint8_t> bytes);
    //    ... holding the game's own bytes (a hook taken out): it leads
    //    nowhere, so in a gathered apply it goes in before the places it led
    //    into change.
    bool gameBytesPatch(GameAddress address, std::span<const std::uint8_t> bytes);

    // Gathering (platform/WritePlan.h). Between startGathering() and
    // writeGathered() the transfers are gathered, not written: every form
    // answers as if they had gone in (what is noted as written, what may
    // run), and a read sees the gathered bytes over the game's. Then each
    // place goes in once, whole, in the order of what leads where; a failed
    // transfer ends the writing there (firstFailedWrite, with the origins
    // of the place). dropGathered() writes nothing of them.
    void startGathering();
    bool gathering() const { return gathering_; }
    //    The places of the gathered transfers, by address, planned once
    //    (still gathering: nothing more may be gathered after it).
    std::span<const Place> planGathered();
    //    Leaves the places `seeds` (indices into planGathered()) out of the
    //    write, and with them every place that leads into a place left
    //    out: the game keeps what it has there, and nothing written leads
    //    into bytes left out, but for one kind of jump on purpose: a
    //    block's piece entered only from a hook inside another block
    //    (between its labels reached_from_other_block and
    //    reached_from_other_block_end) does not lead back into that block
    //    (BranchLeads), as it runs only once that block leads there and
    //    both sit at fixed addresses; so the troop statuses' piece entered
    //    from the supply search goes in while an army refusal leaves out
    //    the search at 0x00911EF0 that its jumps at 0x00912B23 and
    //    0x00912B29 go back into. The places these seeds leave out, by index:
    //    the seeds and every place that leads into one of them, also those
    //    an earlier call left out already.
    std::vector<std::size_t> leaveOut(std::span<const std::size_t> seeds);
    //    Writes the places not left out; only their blocks count as written.
    bool writeGathered();
    void dropGathered();
    //    The run [address, address + length) is one place: its transfers
    //    go in as one (a table that code reads as a whole).
    void onePlace(GameAddress address, std::uint32_t length);
    //    Who makes the transfers from here on (kept with each transfer).
    void setOrigin(const Origin &origin) { origin_ = origin; }
    const Origin &origin() const { return origin_; }
    //    A new number for a page's steps within this apply (Origin::trail).
    std::uint32_t newTrail() { return ++trails_; }
    //    The transfers of the last gathered apply, as they were made, and
    //    its places by address (placesWritten() of them went in).
    std::span<const PlannedTransfer> gathered() const { return {plan_.data(), planned_}; }
    //    The runs it declared one place (onePlace), as [begin, end).
    std::span<const std::pair<GameAddress, GameAddress>> joinedRuns() const { return joined_; }
    //    Forgets those transfers (not while gathering).
    void forgetGathered()
    {
        if (!gathering_) {
            planned_ = 0;
            gatheredSpans_.clear();
        }
    }
    std::span<const Place> places() const { return {places_.data(), placeCount_}; }
    std::size_t placesWritten() const { return placesWritten_; }
    //    What became of gathered transfer `i`: its place went in, its
    //    place's write failed, it was not tried (after a failed place), its
    //    place was left out (leaveOut), or it was gathered and dropped
    //    (nothing of that apply went in).
    enum class Fate { Written, Failed, NotTried, LeftOut, Dropped };
    Fate fate(std::size_t i) const;

    // 9. Game bytes kept for the attached process, for a patch whose game
    //    bytes are not known beforehand (so that switching it off can put
    //    them back): the bytes found at the site before our first write
    //    there. The owner forgets them whenever another process is attached.
    //    Reads `ours.size()` bytes at `address` unless bytes of that length
    //    are kept for it, and keeps what it finds unless that is `ours` (the
    //    patch itself, written where this program did not see it). False when
    //    the read failed; that counts as a failed write, like readForWrite
    //    (the write resting on it is to be left out).
    bool keepGameBytes(GameAddress address, std::span<const std::uint8_t> ours);
    //    The bytes kept for `address`; nullptr when none are.
    const Bytes *keptGameBytes(GameAddress address) const;
    void forgetGameBytes() { keptGameBytes_.clear(); }

    // The write that failed and so ended the writing: where, how long, the
    // block it was when the writer knows it (empty otherwise; the names of
    // several blocks written as one transfer are joined by "、"), and whether
    // it was the read a write rests on that failed.
    struct FailedWrite {
        GameAddress address = 0;
        std::size_t size = 0;
        std::string block;
        bool read = false;
        // Nothing of the apply went in: a read while it gathered its writes,
        // or a failure at its first place.
        bool beforeAnyWrite = false;
        // Of a place of a gathered apply: who wrote into it.
        std::vector<Origin> origins;
    };
    const std::optional<FailedWrite> &firstFailedWrite() const { return firstFailed_; }
    // A write failed since startApplyRecord(): no write is tried any more.
    bool writingEnded() const { return firstFailed_.has_value(); }
    // Writes that went through, since the writer was made.
    std::uint64_t writesDone() const { return writesDone_; }
    // Starts the record of an apply or command: no write failed, no block
    // written, no answer kept.
    void startApplyRecord();
    // Another process is attached: nothing written into or kept of the
    // last one counts for it.
    void forgetProcess()
    {
        startApplyRecord();
        forgetGameBytes();
    }

    // Called after a failed transfer: true when the game it was meant for
    // has ended or is no longer the one attached.
    void setGoneCheck(std::function<bool()> gone) { goneCheck_ = std::move(gone); }
    // A failed transfer found the game gone (since startApplyRecord()).
    bool gameGone() const { return gameGone_; }
    // A game was attached (again): transfers are tried again.
    void gameAttached()
    {
        gameGone_ = false;
        firstFailed_.reset();
    }

    // The blocks written since startApplyRecord() (at the start of each
    // apply), by address, with the length written. A page writes into
    // another page's block (a slot, a placeholder) only when that block was
    // written in the same apply.
    // `block`: the program's block written there, when the writer knows it
    // (of two blocks that share a place, the one written).
    struct Written {
        std::uint32_t length;
        const blocks::Block *block;
    };
    void noteBlockWritten(GameAddress address, std::uint32_t length, const blocks::Block *block = nullptr);
    bool blockWritten(GameAddress address) const { return writtenBlocks_.contains(address); }
    std::span<const std::pair<GameAddress, Written>> writtenBlocks() const { return writtenBlocks_.entries(); }

    // The game's free memory, where the program puts its blocks and tables
    // (the game has no code there): a call or jump into it leads into code
    // only where a block was written in this apply.
    void setFreeMemory(GameAddress begin, GameAddress end);
    // The program's own data beyond it (the skill tables): no code, and no
    // addresses of code, for the order of a gathered apply's places.
    void setDataMemory(GameAddress begin, GameAddress end) { dataBegin_ = begin, dataEnd_ = end; }
    bool inFreeMemory(GameAddress address) const { return address >= freeBegin_ && address < freeEnd_; }

    // The places of the program's blocks that share a byte with [begin, end)
    // (none: those bytes are the game's own, or free memory no block uses), as
    // the owner knows them. They may change only between applies, after
    // startApplyRecord() and before anything is asked or written (the
    // answers kept for an apply rest on them), or by setting them anew.
    // Without them set, no address is a block's.
    void setBlockPlaces(std::function<std::vector<BlockPlace>(GameAddress begin, GameAddress end)> places);
    // What a block may call that its bytes do not show, for the order of a
    // gathered apply's places (PlanPlaces).
    void setBlockCalls(BlockCalls calls) { blockCalls_ = std::move(calls); }
    std::vector<BlockPlace> blockPlaces(GameAddress begin, GameAddress end) const
    {
        return blockPlaces_ && begin < end ? blockPlaces_(begin, end) : std::vector<BlockPlace>{};
    }
    // One rule answers for a slot and a hook alike, byte by byte: a byte in
    // the place of one of the program's blocks is there when a place that
    // holds it was written whole in this apply (written at its address, at
    // least its length, and the very block when the writer knows it; of
    // nested places the innermost); a byte in no block's place is there
    // when bytes were written over it in this apply, or it is the game's
    // own (outside the free memory).
    //
    // Whether every byte of [begin, end) that lies in a block's place is there.
    bool inWrittenBlocks(GameAddress begin, GameAddress end) const;
    // Whether the game may run `block`: it was written whole in this apply,
    // and so was every block it leads into through its calls and jumps (a
    // built block's `branches`, a file block's `calls`), over any number of
    // blocks. A target in no block's place is the game's own code.
    bool runnable(const blocks::Block &block) const;
    // Whether the game could run `block` once it is written: everything it
    // leads into, as above, was written whole in this apply (the block
    // itself need not be yet), so the block may go in.
    bool runnableOnceWritten(const blocks::Block &block) const;
    // Whether the game may run what a call or jump to `target` enters: the
    // game's own code, or a runnable block.
    bool runnableAt(GameAddress target) const;
    // What a call or jump to `target` enters, by the rule above: a block
    // written in this apply (true, `into` that block), the game's own code
    // or bytes written in this apply of no block the program holds (true,
    // `into` nullptr), or nothing there (false). A block that keeps the
    // contract of the game's routine it is written over leaves that routine
    // there while it is not written: its start is the game's own
    // (BlockPlace::keepsGameRoutine); any other place of an unwritten block
    // is not entered.
    bool entered(GameAddress target, const blocks::Block *&into) const;

private:
    platform::GameMemory *memory();
    bool transfer(GameAddress address, std::span<const std::uint8_t> bytes, std::string_view block);
    // The write of a transfer into `game`, with the bytes found there put
    // back when it fails part-way.
    bool put(platform::GameMemory *game, GameAddress address, std::span<const std::uint8_t> bytes,
             std::string_view block);
    // A failed transfer: asks the gone check.
    void failed();
    // A write (or, `read`, the read it rests on) of `size` bytes at `address` failed.
    void writeFailed(GameAddress address, std::size_t size, std::string_view block = {}, bool read = false);
    // A write of the patch forms, held back outside blocks written in this apply.
    bool formWrite(GameAddress address, std::span<const std::uint8_t> bytes);
    // A hook in hook form leads where the game may run; other bytes are no hook.
    bool hookRunnable(GameAddress address, std::span<const std::uint8_t> bytes) const;
    bool placeWritten(const BlockPlace &place) const;
    // Bytes written over `a` in this apply, as any block or piece.
    bool writtenAt(GameAddress a) const;
    // The answers kept (below) are no longer sure.
    void forgetAnswers();

    // The game and the transfers.
    std::function<platform::GameMemory *()> target_;
    std::function<bool()> goneCheck_;
    bool gameGone_ = false;
    std::optional<FailedWrite> firstFailed_;
    std::uint64_t writesDone_ = 0;
    std::map<GameAddress, Bytes> keptGameBytes_;

    // The gathered apply.
    bool gathering_ = false;
    bool gameBytesWrite_ = false;  // the transfer being made holds the game's own bytes
    Origin origin_;
    std::uint32_t trails_ = 0;
    // The transfers and places of the last apply: the first planned_ of
    // plan_ and placeCount_ of places_. The others keep their storage for
    // the next apply.
    std::vector<PlannedTransfer> plan_;
    std::size_t planned_ = 0;
    std::vector<std::pair<GameAddress, GameAddress>> gatheredSpans_;  // of plan_'s first planned_: [begin, end)
    std::vector<std::pair<GameAddress, GameAddress>> joined_;
    std::vector<Place> places_;
    std::vector<std::size_t> order_;
    std::size_t placeCount_ = 0;
    bool placesPlanned_ = false;
    std::vector<std::uint8_t> leftOut_;  // of each place, by index in places_
    // The places in the order they go in, as their writes need them.
    struct PlaceWrite {
        GameAddress address;
        std::uint32_t place;  // its index in places_
        std::span<std::uint8_t> bytes;
        std::string_view names;
        bool gaps;
    };
    std::vector<PlaceWrite> placeWrites_;
    // The game's bytes a write may have to put back (put()).
    std::unique_ptr<std::uint8_t[]> putBack_;
    std::size_t putBackSize_ = 0;
    std::size_t placesWritten_ = 0;
    std::vector<Fate> fates_;  // of each gathered transfer, once written or dropped
    // Forgets the last gathered apply's transfers, places and fates.
    void forgetGatheredApply();
    // Clears the record of blocks written.
    void forgetWritten();

    // What was written in this apply: the blocks noted, and the bytes they
    // cover (runs that touch merged, by start, with their end).
    SortedMap<GameAddress, Written> writtenBlocks_;
    std::vector<std::pair<GameAddress, GameAddress>> writtenRuns_;

    // What the owner knows of the game's memory.
    GameAddress freeBegin_ = 0;
    GameAddress freeEnd_ = 0;
    GameAddress dataBegin_ = 0;
    GameAddress dataEnd_ = 0;
    std::function<std::vector<BlockPlace>(GameAddress, GameAddress)> blockPlaces_;
    BlockCalls blockCalls_;

    // The answers of runnableOnceWritten (by block) and runnableAt (by
    // target) given since the written set last changed its shape. What is
    // written only grows within an apply: a yes stays a yes until a block is
    // noted over bytes already written (a nested or replaced place) or over
    // a game's routine whose start was entered as the game's own code (in
    // `routineStarts`), and a no holds until the next block is noted
    // (`notes`). Everything that can shrink the set or change the places
    // forgets them.
    struct Kept {
        bool yes;
        std::uint64_t notes;
    };
    std::uint64_t notes_ = 0;
    mutable SortedMap<const blocks::Block *, Kept> keptBlocks_;
    mutable SortedMap<GameAddress, Kept> keptTargets_;
    mutable std::vector<GameAddress> routineStarts_;  // rising
    // The lists of runnableOnceWritten's walk, kept for the next walk.
    mutable std::vector<const blocks::Block *> walkPending_;
    mutable std::vector<const blocks::Block *> walkSeen_;
};

}  // namespace game
