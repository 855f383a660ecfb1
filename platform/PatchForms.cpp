#include "platform/PatchForms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace game {

std::array<std::uint8_t, 4> LittleEndian(std::uint32_t value, int width)
{
    if (width != 1 && width != 2 && width != 4)
        throw std::invalid_argument("value width must be 1, 2 or 4");
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes leBytes(std::uint32_t value, int width)
{
    const std::array<std::uint8_t, 4> bytes = LittleEndian(value, width);
    return Bytes(bytes.begin(), bytes.begin() + width);
}

Bytes floatBytes(float value) { return leBytes(std::bit_cast<std::uint32_t>(value), 4); }

namespace {

constexpr GameAddress kPageSize = 4096;

// Where a hook leads: the target of a rel32 call or jump followed by
// no-operation bytes only.
bool HookTarget(GameAddress at, std::span<const std::uint8_t> bytes, GameAddress &target)
{
    if (!Rel32Target(at, bytes, target))
        return false;
    const std::size_t length = bytes[0] == 0x0F ? 6 : 5;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(length), bytes.end(),
                       [](std::uint8_t b) { return b == 0x90; });
}

// How many of the bytes at `address` a put-back may need when a write of
// `size` bytes there fails part-way.
std::size_t PutBackLength(GameAddress address, std::size_t size)
{
    // The kernel writes a transfer page by page and stops at the first page
    // it cannot write, leaving the pages before it new: these are what a
    // put-back may need, never the last page.
    const GameAddress lastPage = static_cast<GameAddress>((address + size - 1) / kPageSize * kPageSize);
    return size == 0 || address >= lastPage ? 0 : lastPage - address;
}

// Those `length` bytes found at `address`, read into `before`; how many
// could be read.
std::size_t ReadPutBack(platform::GameMemory &game, GameAddress address, std::size_t length, std::uint8_t *before)
{
    if (length == 0 || game.read(address, before, length))
        return length;
    // Page by page, up to the first page that cannot be read (an unmapped
    // page can be neither read nor written: the write stops there at the
    // latest).
    std::size_t got = 0;
    while (got < length) {
        const std::size_t piece = std::min<std::size_t>(length - got, kPageSize - (address + got) % kPageSize);
        if (!game.read(address + static_cast<GameAddress>(got), before + got, piece))
            break;
        got += piece;
    }
    return got;
}

}  // namespace

PatchWriter::PatchWriter(std::function<platform::GameMemory *()> target) : target_(std::move(target)) {}

platform::GameMemory *PatchWriter::memory()
{
    if (gameGone_ || !target_)
        return nullptr;
    return target_();
}

void PatchWriter::failed()
{
    if (!gameGone_ && goneCheck_ && goneCheck_())
        gameGone_ = true;
}

bool PatchWriter::write(GameAddress address, std::span<const std::uint8_t> bytes)
{
    return transfer(address, bytes, {});
}

bool PatchWriter::transfer(GameAddress address, std::span<const std::uint8_t> bytes, std::string_view block)
{
    if (firstFailed_)
        return false;
    if (gathering_) {
        if (planned_ == plan_.size())
            plan_.emplace_back();
        // The transfer at the same index in the last apply lends its
        // storage, unless it is far larger than this one needs.
        PlannedTransfer &t = plan_[planned_++];
        t.address = address;
        LetGoOfSpareStorage(t.bytes, bytes.size());
        t.bytes.assign(bytes.begin(), bytes.end());
        t.names.assign(block);
        t.origin = origin_;
        t.gameBytes = gameBytesWrite_;
        t.blocks.clear();
        gatheredSpans_.emplace_back(address, address + static_cast<GameAddress>(bytes.size()));
        return true;
    }
    return put(memory(), address, bytes, block);
}

bool PatchWriter::put(platform::GameMemory *game, GameAddress address, std::span<const std::uint8_t> bytes,
                      std::string_view block)
{
    // A write that spans pages may go in part before it fails: the bytes
    // found there are put back then, so that neither the game's code nor
    // a block or table an earlier apply made live is left half new.
    // (Into storage kept for the next write: a large place is not cleared
    // first.)
    const std::size_t length = game ? PutBackLength(address, bytes.size()) : 0;
    if (length > putBackSize_) {
        putBack_ = std::make_unique_for_overwrite<std::uint8_t[]>(length);
        putBackSize_ = length;
    }
    const std::size_t before = game ? ReadPutBack(*game, address, length, putBack_.get()) : 0;
    if (game && game->write(address, bytes.data(), bytes.size())) {
        ++writesDone_;
        return true;
    }
    if (before > 0)
        game->write(address, putBack_.get(), before);
    writeFailed(address, bytes.size(), block);
    failed();
    return false;
}

void PatchWriter::writeFailed(GameAddress address, std::size_t size, std::string_view block, bool read)
{
    if (!firstFailed_)
        firstFailed_ = FailedWrite{address, size, std::string(block), read, gathering_ && !placesPlanned_};
}

bool PatchWriter::answers(GameAddress address)
{
    std::uint32_t value = 0;
    platform::GameMemory *game = memory();
    if (game && game->read(address, &value, sizeof value))
        return true;
    failed();
    return false;
}

bool PatchWriter::read(GameAddress address, void *buffer, std::size_t size)
{
    platform::GameMemory *game = memory();
    const bool ok = game && game->read(address, buffer, size);
    if (!ok) {
        failed();
        return false;
    }
    // While gathering, the bytes as the gathered transfers leave them.
    if (!gathering_)
        return true;
    // (The transfers' spans are at hand in a list of their own: the
    // transfers themselves are touched only where they overlap.)
    auto *out = static_cast<std::uint8_t *>(buffer);
    const std::uint64_t end = std::uint64_t{address} + size;
    for (std::size_t i = 0; i < gatheredSpans_.size(); ++i) {
        const auto [begin, stop] = gatheredSpans_[i];
        if (begin >= end || stop <= address)
            continue;
        const PlannedTransfer &t = plan_[i];
        const std::uint64_t from = std::max<std::uint64_t>(address, t.address);
        const std::uint64_t to = std::min<std::uint64_t>(end, std::uint64_t{t.address} + t.bytes.size());
        if (from < to)
            std::memcpy(out + (from - address), t.bytes.data() + (from - t.address), to - from);
    }
    return true;
}

void PatchWriter::forgetWritten()
{
    writtenBlocks_.clear();
    writtenRuns_.clear();
    forgetAnswers();
}

void PatchWriter::startApplyRecord()
{
    forgetWritten();
    firstFailed_.reset();
    gameGone_ = false;
    gathering_ = false;
    forgetGatheredApply();
    origin_ = {};
    trails_ = 0;
}

void PatchWriter::forgetGatheredApply()
{
    planned_ = 0;
    gatheredSpans_.clear();
    fates_.clear();
    joined_.clear();
    placeCount_ = 0;
    placesWritten_ = 0;
    placesPlanned_ = false;
    leftOut_.clear();
}

void PatchWriter::startGathering()
{
    forgetGatheredApply();
    gathering_ = true;
}

void PatchWriter::onePlace(GameAddress address, std::uint32_t length)
{
    if (gathering_)
        joined_.emplace_back(address, address + length);
}

PatchWriter::Fate PatchWriter::fate(std::size_t i) const { return i < fates_.size() ? fates_[i] : Fate::NotTried; }

void PatchWriter::dropGathered()
{
    if (!gathering_)
        return;
    gathering_ = false;
    fates_.assign(planned_, Fate::Dropped);
    // Nothing of it went in.
    forgetWritten();
}

std::span<const Place> PatchWriter::planGathered()
{
    if (gathering_ && !placesPlanned_) {
        PlanPlaces(gathered(), joined_, {freeBegin_, freeEnd_, dataBegin_, dataEnd_}, blockCalls_, places_, order_);
        placeCount_ = places_.size();
        placesPlanned_ = true;
        leftOut_.assign(placeCount_, 0);
    }
    return places();
}

std::vector<std::size_t> PatchWriter::leaveOut(std::span<const std::size_t> seeds)
{
    planGathered();
    // What leads into each place: the places are by address, and each
    // names the places it leads into by theirs.
    std::vector<std::vector<std::size_t>> ledFrom(placeCount_);
    for (std::size_t k = 0; k < placeCount_; ++k)
        for (const GameAddress into : places_[k].leadsInto) {
            const auto at =
                std::ranges::lower_bound(places_.begin(), places_.begin() + placeCount_, into, {}, &Place::address);
            if (at != places_.begin() + placeCount_ && at->address == into)
                ledFrom[static_cast<std::size_t>(at - places_.begin())].push_back(k);
        }
    std::vector<char> seen(placeCount_, 0);
    std::vector<std::size_t> pending;
    for (const std::size_t k : seeds)
        if (k < placeCount_ && !seen[k]) {
            seen[k] = 1;
            pending.push_back(k);
        }
    std::vector<std::size_t> out;
    while (!pending.empty()) {
        const std::size_t k = pending.back();
        pending.pop_back();
        leftOut_[k] = 1;
        out.push_back(k);
        for (const std::size_t from : ledFrom[k])
            if (!seen[from]) {
                seen[from] = 1;
                pending.push_back(from);
            }
    }
    std::ranges::sort(out);
    return out;
}

bool PatchWriter::writeGathered()
{
    if (!gathering_)
        return !firstFailed_;
    planGathered();
    gathering_ = false;
    placesWritten_ = 0;
    fates_.assign(planned_, Fate::NotTried);
    const auto settle = [this](const Place &p, Fate fate) {
        for (std::size_t i : p.transfers)
            fates_[i] = fate;
    };
    // The places that go in, in their order.
    placeWrites_.clear();
    for (std::size_t k : order_)
        if (!leftOut_[k]) {
            Place &p = places_[k];
            placeWrites_.push_back({p.address, static_cast<std::uint32_t>(k), p.bytes, p.names, !p.gaps.empty()});
        } else {
            settle(places_[k], Fate::LeftOut);
        }
    // A block counts as written once its place went in: the record the
    // gathering made holds when every place did, else the places that did.
    const auto settleWritten = [this, &settle] {
        for (std::size_t k = 0; k < placesWritten_; ++k)
            settle(places_[placeWrites_[k].place], Fate::Written);
        if (placesWritten_ == placeCount_)
            return;
        forgetWritten();
        for (std::size_t k = 0; k < placesWritten_; ++k)
            for (const PlannedBlock &b : places_[placeWrites_[k].place].blocks)
                noteBlockWritten(b.address, b.length, b.block);
    };
    const auto failedAt = [this, &settle, &settleWritten](const Place &p) {
        firstFailed_->origins = p.origins;
        firstFailed_->beforeAnyWrite = placesWritten_ == 0;
        settleWritten();
        settle(p, Fate::Failed);
        return false;
    };
    if (firstFailed_) {
        forgetWritten();
        return false;
    }
    // Each write into the game costs the writer its caches: the loop goes
    // through a list of the writes in their order and touches no more than
    // it writes; the fates are settled after it.
    platform::GameMemory *const game = memory();
    for (const PlaceWrite &w : placeWrites_) {
        if (w.gaps)
            for (const auto &[offset, length] : places_[w.place].gaps)
                if (!read(w.address + static_cast<GameAddress>(offset), w.bytes.data() + offset, length)) {
                    writeFailed(w.address + static_cast<GameAddress>(offset), length, w.names, true);
                    return failedAt(places_[w.place]);
                }
        if (!put(game, w.address, w.bytes, w.names))
            return failedAt(places_[w.place]);
        ++placesWritten_;
    }
    settleWritten();
    return true;
}

void PatchWriter::noteBlockWritten(GameAddress address, std::uint32_t length, const blocks::Block *block)
{
    const GameAddress end = address + length;
    // Over bytes already written (a place nested in or replacing one
    // written), or over the start of a game's routine that was entered as
    // the game's own code, a yes may turn into a no: the answers go.
    const auto byStart = [](const std::pair<GameAddress, GameAddress> &r) { return r.first; };
    auto run = std::ranges::upper_bound(writtenRuns_, address, {}, byStart);
    const bool over = (run != writtenRuns_.begin() && std::prev(run)->second > address) ||
                      (run != writtenRuns_.end() && run->first < end);
    const auto start = std::ranges::lower_bound(routineStarts_, address);
    if (over || (start != routineStarts_.end() && *start < end))
        forgetAnswers();
    ++notes_;
    writtenBlocks_[address] = {length, block};
    if (gathering_ && planned_ > 0)
        plan_[planned_ - 1].blocks.push_back({address, length, block});
    // The run it makes with the runs it touches.
    GameAddress from = address, to = end;
    if (run != writtenRuns_.begin() && std::prev(run)->second >= address)
        --run;
    auto last = run;
    for (; last != writtenRuns_.end() && last->first <= to; ++last) {
        from = std::min(from, last->first);
        to = std::max(to, last->second);
    }
    run = writtenRuns_.erase(run, last);
    writtenRuns_.insert(run, {from, to});
}

void PatchWriter::setFreeMemory(GameAddress begin, GameAddress end)
{
    freeBegin_ = begin;
    freeEnd_ = end;
    forgetAnswers();
}

void PatchWriter::setBlockPlaces(std::function<std::vector<BlockPlace>(GameAddress, GameAddress)> places)
{
    blockPlaces_ = std::move(places);
    forgetAnswers();
}

void PatchWriter::forgetAnswers()
{
    keptBlocks_.clear();
    keptTargets_.clear();
    routineStarts_.clear();
}

bool PatchWriter::writtenAt(GameAddress a) const
{
    const auto run = std::ranges::upper_bound(writtenRuns_, a, {}, &std::pair<GameAddress, GameAddress>::first);
    return run != writtenRuns_.begin() && std::prev(run)->second > a;
}

bool PatchWriter::inWrittenBlocks(GameAddress begin, GameAddress end) const
{
    // Byte by byte as the rule has it, a stretch at a time: every byte of a
    // place not written lies in a place that was.
    const std::vector<BlockPlace> places = blockPlaces(begin, end);
    for (const BlockPlace &place : places) {
        if (placeWritten(place))
            continue;
        GameAddress a = std::max(begin, place.address);
        const GameAddress to = std::min<GameAddress>(end, place.address + place.length);
        while (a < to) {
            GameAddress reach = a;
            for (const BlockPlace &p : places)
                if (p.contains(a) && placeWritten(p))
                    reach = std::max<GameAddress>(reach, p.address + p.length);
            if (reach == a)
                return false;
            a = reach;
        }
    }
    return true;
}

bool PatchWriter::placeWritten(const BlockPlace &place) const
{
    const Written *written = writtenBlocks_.find(place.address);
    if (!written || written->length < place.length)
        return false;
    // A block the writer knows is that one alone; other bytes written there
    // count for a place they fill.
    return !written->block || written->block == place.block;
}

bool PatchWriter::runnable(const blocks::Block &block) const
{
    return placeWritten({block.address, block.size(), &block}) && runnableOnceWritten(block);
}

bool PatchWriter::runnableOnceWritten(const blocks::Block &block) const
{
    if (const Kept *kept = keptBlocks_.find(&block); kept && (kept->yes || kept->notes == notes_))
        return kept->yes;
    // (The walk's lists keep their storage for the next walk.)
    std::vector<const blocks::Block *> pending = std::exchange(walkPending_, {});
    std::vector<const blocks::Block *> seen = std::exchange(walkSeen_, {});
    pending.assign(1, &block);
    seen.assign(1, &block);
    // Whether what a call or jump of `b` to `target` enters may run, as far
    // as the walk knows yet; a block entered is walked too.
    const auto enters = [&](const blocks::Block &b, GameAddress target) {
        if (b.contains(target))
            return true;
        const blocks::Block *into = nullptr;
        if (!entered(target, into))
            return false;
        if (into && std::ranges::find(seen, into) == seen.end()) {
            seen.push_back(into);
            pending.push_back(into);
        }
        return true;
    };
    bool leads = true;
    while (leads && !pending.empty()) {
        const blocks::Block *b = pending.back();
        pending.pop_back();
        // An answer kept for a block on the way stands for all it leads into.
        if (const Kept *kept = keptBlocks_.find(b); b != &block && kept) {
            if (kept->yes)
                continue;
            if (kept->notes == notes_) {
                leads = false;
                break;
            }
        }
        leads = std::ranges::all_of(b->calls, [&](GameAddress target) { return enters(*b, target); });
        // Code entered only from a hook inside another block goes back into
        // that one; that hook is written only after that block.
        const auto from = b->offsetOf("reached_from_other_block");
        const auto to = b->offsetOf("reached_from_other_block_end");
        leads = leads && std::ranges::all_of(b->branches, [&](const blocks::Branch &branch) {
                    return (from && to && branch.offset >= *from && branch.offset < *to) || enters(*b, branch.target);
                });
    }
    // A yes holds for every block the walk went through: all they lead into
    // was walked too.
    if (leads)
        for (const blocks::Block *b : seen)
            keptBlocks_[b] = {true, notes_};
    else
        keptBlocks_[&block] = {false, notes_};
    walkPending_ = std::move(pending);
    walkSeen_ = std::move(seen);
    return leads;
}

bool PatchWriter::entered(GameAddress target, const blocks::Block *&into) const
{
    into = nullptr;
    // Of the places that hold the byte and were written whole in this
    // apply, the innermost.
    const BlockPlace *best = nullptr;
    bool any = false, gameRoutine = true;
    const std::vector<BlockPlace> places = blockPlaces(target, target + 1);
    for (const BlockPlace &p : places) {
        any = true;
        gameRoutine = gameRoutine && p.keepsGameRoutine && p.address == target;
        if (placeWritten(p) && (!best || p.length < best->length))
            best = &p;
    }
    if (best) {
        into = best->block;
        return true;
    }
    if (any) {
        // The game's routine: until its block is written (see noteBlockWritten).
        if (const auto at = std::ranges::lower_bound(routineStarts_, target);
            gameRoutine && (at == routineStarts_.end() || *at != target))
            routineStarts_.insert(at, target);
        return gameRoutine;
    }
    return writtenAt(target) || !inFreeMemory(target);
}

bool PatchWriter::runnableAt(GameAddress target) const
{
    if (const Kept *kept = keptTargets_.find(target); kept && (kept->yes || kept->notes == notes_))
        return kept->yes;
    const blocks::Block *into = nullptr;
    const bool yes = entered(target, into) && (!into || runnable(*into));
    keptTargets_[target] = {yes, notes_};
    return yes;
}

bool PatchWriter::hookRunnable(GameAddress address, std::span<const std::uint8_t> bytes) const
{
    GameAddress target = 0;
    return !HookTarget(address, bytes, target) || runnableAt(target);
}

bool PatchWriter::formWrite(GameAddress address, std::span<const std::uint8_t> bytes)
{
    return inWrittenBlocks(address, address + static_cast<GameAddress>(bytes.size())) && write(address, bytes);
}

bool PatchWriter::value(GameAddress address, std::uint32_t v, int width)
{
    const std::array<std::uint8_t, 4> bytes = LittleEndian(v, width);
    return formWrite(address, std::span(bytes).first(static_cast<std::size_t>(width)));
}

bool PatchWriter::floatValue(GameAddress address, float v)
{
    return value(address, std::bit_cast<std::uint32_t>(v), 4);
}

bool PatchWriter::tableBlock(GameAddress base, std::span<const std::uint8_t> buffer) { return formWrite(base, buffer); }

bool PatchWriter::fixedPatch(GameAddress address, std::span<const std::uint8_t> bytes)
{
    return hookRunnable(address, bytes) && formWrite(address, bytes);
}

bool PatchWriter::gameBytesPatch(GameAddress address, std::span<const std::uint8_t> bytes)
{
    gameBytesWrite_ = true;
    const bool written = formWrite(address, bytes);
    gameBytesWrite_ = false;
    return written;
}

bool PatchWriter::switchPatch(GameAddress address, bool on, std::span<const std::uint8_t> onBytes,
                              std::span<const std::uint8_t> gameBytes)
{
    if (onBytes.size() != gameBytes.size())
        throw std::logic_error("switch patch: on and off bytes differ in length");
    if (on && hookRunnable(address, onBytes))
        return formWrite(address, onBytes);
    return gameBytesPatch(address, gameBytes);
}

bool PatchWriter::cave(GameAddress address, std::span<const std::uint8_t> block, const blocks::Block *built)
{
    const bool written = transfer(address, block, built ? built->name : std::string_view{});
    if (written)
        noteBlockWritten(address, static_cast<std::uint32_t>(block.size()), built);
    return written;
}

bool PatchWriter::caves(std::span<const CavePiece> pieces)
{
    if (pieces.empty())
        return true;
    std::vector<CavePiece> run(pieces.begin(), pieces.end());
    std::ranges::sort(run, {}, &CavePiece::address);
    const GameAddress start = run.front().address;
    Bytes bytes;
    std::string names;
    for (const CavePiece &p : run) {
        if (p.address != start + bytes.size() ||
            (p.block && (p.block->address != p.address || p.bytes.size() != p.block->size())))
            throw std::logic_error("the pieces written at " + std::to_string(start) + " are not one run of blocks");
        bytes.insert(bytes.end(), p.bytes.begin(), p.bytes.end());
        if (p.block)
            names += (names.empty() ? "" : "、") + std::string(p.block->name);
    }
    if (!transfer(start, bytes, names))
        return false;
    for (const CavePiece &p : run)
        if (p.block)
            noteBlockWritten(p.address, p.block->size(), p.block);
    return true;
}

bool PatchWriter::caveInPieces(const blocks::Block &block, std::span<const GameAddress> pieces)
{
    const bool cover = pieces.size() >= 2 && pieces.front() == block.address && pieces.back() == block.end() &&
                       std::ranges::adjacent_find(pieces, std::greater_equal<>()) == pieces.end();
    if (!cover)
        throw std::logic_error("the pieces of " + std::string(block.name) + " do not run from its address to its end");
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const std::size_t from = pieces[k] - block.address;
        const std::size_t to = pieces[k + 1] - block.address;
        if (!transfer(pieces[k], block.bytes.subspan(from, to - from), block.name))
            return false;
    }
    noteBlockWritten(block.address, block.size(), &block);
    return true;
}

bool PatchWriter::table(GameAddress base, std::uint32_t stride, std::span<const std::uint32_t> values, int width)
{
    bool ok = true;
    for (std::size_t i = 0; i < values.size(); ++i)
        ok = value(base + static_cast<GameAddress>(i) * stride, values[i], width) && ok;
    return ok;
}

bool PatchWriter::fanOut(std::span<const GameAddress> addresses, std::uint32_t v, int width)
{
    bool ok = true;
    for (GameAddress a : addresses)
        ok = value(a, v, width) && ok;
    return ok;
}

bool PatchWriter::readModifyWrite(GameAddress address, std::size_t size,
                                  const std::function<void(std::span<std::uint8_t>)> &change)
{
    if (!inWrittenBlocks(address, address + static_cast<GameAddress>(size)))
        return false;
    Bytes buffer(size);
    if (!readForWrite(address, buffer.data(), size))
        return false;
    change(buffer);
    return write(address, buffer);
}

bool PatchWriter::readForWrite(GameAddress address, void *buffer, std::size_t size)
{
    if (firstFailed_)
        return false;
    if (read(address, buffer, size))
        return true;
    writeFailed(address, size, {}, true);
    return false;
}

bool PatchWriter::keepGameBytes(GameAddress address, std::span<const std::uint8_t> ours)
{
    if (const Bytes *kept = keptGameBytes(address); kept && kept->size() == ours.size())
        return true;
    Bytes found(ours.size());
    if (!readForWrite(address, found.data(), found.size()))
        return false;
    // Our own bytes are never kept as the game's.
    if (!std::equal(found.begin(), found.end(), ours.begin(), ours.end()))
        keptGameBytes_[address] = std::move(found);
    return true;
}

const Bytes *PatchWriter::keptGameBytes(GameAddress address) const
{
    auto it = keptGameBytes_.find(address);
    return it == keptGameBytes_.end() ? nullptr : &it->second;
}

}  // namespace game
