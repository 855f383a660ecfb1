#include "platform/WritePlan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <memory_resource>
#include <numeric>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game {

bool Rel32Target(GameAddress at, std::span<const std::uint8_t> bytes, GameAddress &target)
{
    std::size_t opcode = 0;
    if (bytes.size() >= 5 && (bytes[0] == 0xE8 || bytes[0] == 0xE9))
        opcode = 1;
    else if (bytes.size() >= 6 && bytes[0] == 0x0F && (bytes[1] & 0xF0) == 0x80)
        opcode = 2;
    else
        return false;
    std::uint32_t rel = std::uint32_t(bytes[opcode]) | std::uint32_t(bytes[opcode + 1]) << 8 |
                        std::uint32_t(bytes[opcode + 2]) << 16 | std::uint32_t(bytes[opcode + 3]) << 24;
    target = at + static_cast<GameAddress>(opcode + 4) + rel;
    return true;
}

namespace {

// An index into the lists of a plan: of its transfers, runs, places or
// groups.
using Index = std::uint32_t;
constexpr Index kNone = static_cast<Index>(-1);

struct Run {
    GameAddress begin;
    GameAddress end;
};

template <class T> using List = std::pmr::vector<T>;

// Memory for the lists of one plan, kept for the next plan of this thread:
// a plan as large as the one before takes neither fresh pages nor the
// allocator's time. What does not fit is taken from the heap until the next
// plan, which starts with room for it.
class Scratch final : public std::pmr::memory_resource {
public:
    // All of the memory free again for a new plan.
    void start()
    {
        if (used_ > buffer_.size())
            buffer_.resize(used_ + used_ / 4);
        used_ = 0;
        spilled_.clear();
    }
    // A list of `n` values, each set before it is read.
    template <class T> std::span<T> take(std::size_t n)
    {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 16);
        return {static_cast<T *>(grab(n * sizeof(T), alignof(T))), n};
    }
    // A list of `n` values, each `value`: set 16 bytes at a store, the
    // list rounded up to whole 16 bytes.
    template <class T> std::span<T> take(std::size_t n, T value)
    {
        static_assert(std::is_trivially_copyable_v<T> && 16 % sizeof(T) == 0);
        std::array<T, 16 / sizeof(T)> sixteen;
        sixteen.fill(value);
        const std::size_t stores = (n * sizeof(T) + 15) / 16;
        auto *const at = static_cast<std::byte *>(grab(16 * stores, 16));
        for (std::size_t s = 0; s < stores; ++s)
            std::memcpy(at + 16 * s, sixteen.data(), 16);
        return {reinterpret_cast<T *>(at), n};
    }

private:
    void *grab(std::size_t bytes, std::size_t align)
    {
        const std::size_t at = (used_ + align - 1) / align * align;
        used_ = at + bytes;
        if (used_ <= buffer_.size())
            return buffer_.data() + at;
        // (An array new aligns to 16 bytes at least.)
        spilled_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        return spilled_.back().get();
    }
    void *do_allocate(std::size_t bytes, std::size_t align) override { return grab(bytes, align); }
    void do_deallocate(void *, std::size_t, std::size_t) override {}  // all of it is free again at the next start
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

    std::vector<std::byte> buffer_;
    std::vector<std::unique_ptr<std::byte[]>> spilled_;
    std::size_t used_ = 0;
};

// The runs of bytes that are one place (runs that share a byte joined), by
// address, and the run of each transfer (kNone for one that writes nothing).
struct JoinedRuns {
    std::span<const Run> runs;
    std::span<const Index> runOfTransfer;
    std::span<const Run> transferRuns;  // each transfer's own bytes, at hand without the transfer
};

JoinedRuns JoinRuns(std::span<const PlannedTransfer> transfers,
                    std::span<const std::pair<GameAddress, GameAddress>> joined, Scratch &scratch)
{
    // Each transfer's bytes, each block it notes and each declared run (a
    // declared run joins only the transfers it holds).
    struct Item {
        GameAddress begin;
        GameAddress end;
        Index transfer;
    };
    std::size_t n = joined.size();  // (at most)
    for (const PlannedTransfer &t : transfers)
        n += 1 + t.blocks.size();
    const std::span<Item> items = scratch.take<Item>(n);
    const std::span<Run> transferRuns = scratch.take<Run>(transfers.size());
    n = 0;
    for (std::size_t i = 0; i < transfers.size(); ++i) {
        const PlannedTransfer &t = transfers[i];
        transferRuns[i] = {t.address, t.address + static_cast<GameAddress>(t.bytes.size())};
        if (t.bytes.empty())
            continue;
        items[n++] = {transferRuns[i].begin, transferRuns[i].end, static_cast<Index>(i)};
        for (const PlannedBlock &b : t.blocks)
            items[n++] = {b.address, b.address + b.length, kNone};
    }
    for (const auto &[begin, end] : joined)
        if (begin < end)
            items[n++] = {begin, end, kNone};
    // By their first byte: a radix sort of keys (first byte, item) by the
    // three digits of 11 bits of the first byte, the counts of all three
    // taken in one go.
    constexpr unsigned kBits = 11, kDigits = 1u << kBits;
    std::span<std::uint64_t> keys = scratch.take<std::uint64_t>(n), sorted = scratch.take<std::uint64_t>(n);
    const std::span<Index> counts = scratch.take<Index>(3 * kDigits, 0);
    for (std::size_t j = 0; j < n; ++j) {
        const GameAddress begin = items[j].begin;
        keys[j] = std::uint64_t{begin} << 32 | j;
        ++counts[begin & (kDigits - 1)];
        ++counts[kDigits + (begin >> kBits & (kDigits - 1))];
        ++counts[2 * kDigits + (begin >> 2 * kBits)];
    }
    for (unsigned pass = 0; pass < 3; ++pass) {
        const std::span<Index> first = counts.subspan(pass * kDigits, kDigits);
        std::exclusive_scan(first.begin(), first.end(), first.begin(), Index{0});
        for (const std::uint64_t key : keys)
            sorted[first[key >> (32 + pass * kBits) & (kDigits - 1)]++] = key;
        std::swap(keys, sorted);
    }
    // At most one run for each item.
    const std::span<Run> runs = scratch.take<Run>(n);
    const std::span<Index> runOfTransfer = scratch.take<Index>(transfers.size(), kNone);
    std::size_t count = 0;
    for (const std::uint64_t key : keys) {
        const Item &item = items[static_cast<std::uint32_t>(key)];
        if (count != 0 && item.begin < runs[count - 1].end)
            runs[count - 1].end = std::max(runs[count - 1].end, item.end);
        else
            runs[count++] = {item.begin, item.end};
        if (item.transfer != kNone)
            runOfTransfer[item.transfer] = static_cast<Index>(count - 1);
    }
    return {runs.first(count), runOfTransfer, transferRuns};
}

// The offsets i of `bytes` (those with 4 bytes from i on) whose 4-byte
// value lies in [from, from + span) or whose byte is E8, E9 or 0F, into
// `out` in rising order; how many.
std::size_t WorthALook(const std::uint8_t *bytes, std::size_t size, GameAddress from, GameAddress span,
                       std::uint32_t *out)
{
    std::size_t found = 0, i = 0;
    const auto take = [&](std::size_t at, unsigned mask) {
        for (; mask != 0; mask &= mask - 1)
            out[found++] = static_cast<std::uint32_t>(at + static_cast<std::size_t>(std::countr_zero(mask)));
    };
#if defined(__SSE2__)
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i base = _mm_set1_epi32(static_cast<int>(from));
    const __m128i limit = _mm_set1_epi32(static_cast<int>(span ^ 0x80000000u));
    const __m128i e8 = _mm_set1_epi8(static_cast<char>(0xE8)), e9 = _mm_set1_epi8(static_cast<char>(0xE9)),
                  f0 = _mm_set1_epi8(0x0F);
    // The sixteen offsets from `at` (19 bytes), bit j for at + j.
    const auto sixteen = [&](const std::uint8_t *at) {
        // Load k holds the values at at + 4j + k in lane j; (value - from)
        // < span, unsigned, as a signed compare.
        const auto inSpan = [&](unsigned k) {
            const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + k));
            return _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(values, base), sign), limit);
        };
        const __m128i in0 = inSpan(0), in1 = inSpan(1), in2 = inSpan(2), in3 = inSpan(3);
        // Put in the order of the offsets, then narrowed to a byte each.
        const __m128i low01 = _mm_unpacklo_epi32(in0, in1), low23 = _mm_unpacklo_epi32(in2, in3);
        const __m128i high01 = _mm_unpackhi_epi32(in0, in1), high23 = _mm_unpackhi_epi32(in2, in3);
        const __m128i values =
            _mm_packs_epi16(_mm_packs_epi32(_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23)),
                            _mm_packs_epi32(_mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)));
        const __m128i ops = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i calls =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(ops, e8), _mm_cmpeq_epi8(ops, e9)), _mm_cmpeq_epi8(ops, f0));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(values, calls)));
    };
    if (size >= 19) {
        // The last step ends at the last 4 bytes: it goes back over
        // offsets looked at already, and leaves them out.
        for (; i + 4 <= size; i += 16) {
            const std::size_t at = std::min(i, size - 19);
            take(i, sixteen(bytes + at) >> (i - at));
        }
        return found;
    }
#endif
    for (; i + 4 <= size; ++i) {
        GameAddress value = 0;
        std::memcpy(&value, bytes + i, 4);  // little-endian, as the game
        const std::uint8_t op = bytes[i];
        out[found] = static_cast<std::uint32_t>(i);
        found += (value - from < span) | (op == 0xE8) | (op == 0xE9) | (op == 0x0F);
    }
    return found;
}

// Place `p` made of the transfers `of` the run `run` (in the order they
// were made) when they are several or one notes blocks; `covered` is
// storage for the spans they write. (A function of its own: within
// PlanPlaces the compiler would no longer put the small helpers of its
// loops in line.)
void FillJoined(Place &p, std::span<const PlannedTransfer> transfers, std::span<const Index> of, Run run,
                List<std::pair<std::size_t, std::size_t>> &covered)
{
    // A declared run holds only the bytes from its first transfer to the
    // end of its last: around them nothing is written.
    GameAddress lo = run.end, hi = run.begin;
    for (const Index i : of) {
        lo = std::min(lo, transfers[i].address);
        hi = std::max<GameAddress>(hi, transfers[i].address + static_cast<GameAddress>(transfers[i].bytes.size()));
        for (const PlannedBlock &b : transfers[i].blocks) {
            lo = std::min(lo, b.address);
            hi = std::max<GameAddress>(hi, b.address + b.length);
        }
    }
    p.address = lo;
    LetGoOfSpareStorage(p.bytes, hi - lo);
    p.bytes.resize(hi - lo);
    p.gaps.clear();
    p.names.clear();
    p.origins.clear();
    p.blocks.clear();
    p.transfers.clear();
    p.leadsInto.clear();
    covered.clear();
    p.gameBytes = true;
    for (const Index i : of) {
        const PlannedTransfer &t = transfers[i];
        const std::size_t at = t.address - lo;
        std::memcpy(p.bytes.data() + at, t.bytes.data(), t.bytes.size());
        covered.emplace_back(at, at + t.bytes.size());
        // A block written in pieces is named once.
        constexpr std::string_view kAnd = "、";
        if (!t.names.empty() && p.names != t.names &&
            !(p.names.ends_with(t.names) &&
              std::string_view(p.names).substr(0, p.names.size() - t.names.size()).ends_with(kAnd))) {
            if (!p.names.empty())
                p.names += kAnd;
            p.names += t.names;
        }
        if (std::ranges::find(p.origins, t.origin) == p.origins.end())
            p.origins.push_back(t.origin);
        p.blocks.insert(p.blocks.end(), t.blocks.begin(), t.blocks.end());
        p.last = i;
        p.transfers.push_back(i);
        p.gameBytes = p.gameBytes && t.gameBytes;
    }
    // The bytes no transfer writes (the game's, read when the place goes
    // in; none until then).
    if (covered.size() > 1)
        std::ranges::sort(covered);
    std::size_t reach = 0;
    for (const auto &[from, to] : covered) {
        if (from > reach)
            p.gaps.emplace_back(reach, from - reach);
        reach = std::max(reach, to);
    }
    if (reach < p.bytes.size())
        p.gaps.emplace_back(reach, p.bytes.size() - reach);
    for (const auto &[offset, length] : p.gaps)
        std::memset(p.bytes.data() + offset, 0, length);
}

}  // namespace

void PlanPlaces(std::span<const PlannedTransfer> transfers, std::span<const std::pair<GameAddress, GameAddress>> joined,
                const PlanAreas &areas, const BlockCalls &calls, std::vector<Place> &places,
                std::vector<std::size_t> &order)
{
    thread_local Scratch scratch;
    scratch.start();
    std::pmr::memory_resource *const memory = &scratch;
    const GameAddress freeBegin = areas.freeBegin, freeEnd = areas.freeEnd;
    const JoinedRuns joinedRuns = JoinRuns(transfers, joined, scratch);
    const std::span<const Run> runs = joinedRuns.runs;
    const std::span<const Index> runOfTransfer = joinedRuns.runOfTransfer;
    const GameAddress lowest = runs.empty() ? 0 : runs.front().begin;
    const GameAddress highest = runs.empty() ? 0 : runs.back().end;
    // The run that holds address `a` (kNone for none): the last run that
    // begins at or before it. The runs that reach into each 64 KiB from the
    // lowest run on are at hand (chunkFirst[c] .. chunkFirst[c + 1]): the
    // search goes through those, without a branch per step.
    constexpr unsigned kChunkBits = 16;
    const std::size_t chunks = runs.empty() ? 0 : ((highest - 1 - lowest) >> kChunkBits) + 1;
    const std::span<std::uint32_t> chunkFirst = scratch.take<std::uint32_t>(chunks + 1);
    for (std::size_t c = 0, r = 0; c <= chunks; ++c) {
        const std::uint64_t start = std::uint64_t{lowest} + (std::uint64_t{c} << kChunkBits);
        while (r < runs.size() && runs[r].end <= start)
            ++r;
        chunkFirst[c] = static_cast<std::uint32_t>(r);
    }
    const auto runOf = [&](GameAddress a) -> Index {
        if (a - lowest >= highest - lowest)
            return kNone;
        const std::size_t c = (a - lowest) >> kChunkBits;
        // A run that begins in an earlier chunk and reaches into this one
        // is chunkFirst[c]; one that begins in it and reaches into the next
        // is at most chunkFirst[c + 1].
        const Run *base = runs.data() + chunkFirst[c];
        std::size_t n = std::min<std::size_t>(chunkFirst[c + 1] + 1, runs.size()) - chunkFirst[c];
        if (n == 0 || a < base->begin)
            return kNone;
        while (n > 1) {
            const std::size_t half = n / 2;
            base = base[half].begin <= a ? base + half : base;
            n -= half;
        }
        return a < base->end ? static_cast<Index>(base - runs.data()) : kNone;
    };

    // The transfers of each run, in the order they were made: of(r).
    // (Counted into firstOf[r + 2]: once summed, firstOf[r + 1] is where
    // those of run r go, and after them where those of run r + 1 begin.)
    const std::span<Index> firstOf = scratch.take<Index>(runs.size() + 2, 0);
    for (std::size_t i = 0; i < transfers.size(); ++i)
        if (runOfTransfer[i] != kNone)
            ++firstOf[runOfTransfer[i] + 2];
    std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());
    const std::span<Index> byRun = scratch.take<Index>(firstOf.back());
    for (std::size_t i = 0; i < transfers.size(); ++i)
        if (runOfTransfer[i] != kNone)
            byRun[firstOf[runOfTransfer[i] + 1]++] = static_cast<Index>(i);
    const auto of = [&](std::size_t r) {
        return std::span<const Index>(byRun.data() + firstOf[r], firstOf[r + 1] - firstOf[r]);
    };

    // One place for each run that a transfer writes, by address. The places
    // of the last call lend their storage: the place at the same index is
    // most often the same place.
    const std::span<Index> placeOfRun = scratch.take<Index>(runs.size());
    std::span<Index> runOfPlace = scratch.take<Index>(runs.size());
    std::size_t count = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const bool written = firstOf[r] != firstOf[r + 1];
        placeOfRun[r] = written ? static_cast<Index>(count) : kNone;
        runOfPlace[count] = static_cast<Index>(r);
        count += written;
    }
    runOfPlace = runOfPlace.first(count);
    places.resize(count);
    // What the later passes ask of every place, at hand without the place.
    const std::span<GameAddress> addressOf = scratch.take<GameAddress>(count);
    const std::span<Index> lastOf = scratch.take<Index>(count);
    const std::span<std::uint8_t> gameBytesOf = scratch.take<std::uint8_t>(count),
                                  blocksIn = scratch.take<std::uint8_t>(count);
    const std::span<std::span<const std::uint8_t>> bytesOf = scratch.take<std::span<const std::uint8_t>>(count);
    const auto keep = [&](std::size_t k) {
        const Place &p = places[k];
        addressOf[k] = p.address;
        lastOf[k] = static_cast<Index>(p.last);
        gameBytesOf[k] = p.gameBytes;
        blocksIn[k] = !p.blocks.empty();
        bytesOf[k] = p.bytes;
    };
    List<std::pair<std::size_t, std::size_t>> covered(memory);  // of a place's transfers: offset, end
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t r = runOfPlace[k];
        Place &p = places[k];
        // Most places are one transfer that notes no block: its bytes whole.
        if (const std::span<const Index> one = of(r); one.size() == 1 && transfers[one[0]].blocks.empty()) {
            const std::size_t i = one[0];
            const PlannedTransfer &t = transfers[i];
            p.address = t.address;
            // (The place at this index most often held as many bytes
            // before: then a plain copy.)
            LetGoOfSpareStorage(p.bytes, t.bytes.size());
            if (p.bytes.size() == t.bytes.size())
                std::memcpy(p.bytes.data(), t.bytes.data(), t.bytes.size());
            else
                p.bytes.assign(t.bytes.begin(), t.bytes.end());
            p.gaps.clear();
            p.names.assign(t.names);
            p.origins.clear();
            p.origins.push_back(t.origin);
            p.blocks.clear();
            p.transfers.clear();
            p.transfers.push_back(i);
            p.leadsInto.clear();
            p.last = i;
            p.gameBytes = t.gameBytes;
            keep(k);
            continue;
        }
        FillJoined(p, transfers, of(r), runs[r], covered);
        keep(k);
    }

    // What each place leads into: leadsOf(k), and of those the leads that
    // order places that lead into one another: strongOf(k). Each once, in
    // the order first found.
    const auto placeAt = [&](GameAddress a) {
        const Index r = runOf(a);
        return r == kNone ? kNone : placeOfRun[r];
    };
    const std::span<Index> leadFrom = scratch.take<Index>(count + 1), strongFrom = scratch.take<Index>(count + 1);
    leadFrom[0] = strongFrom[0] = 0;
    List<Index> leadList(memory), strongList(memory);
    const std::span<Index> leadSeen = scratch.take<Index>(count, kNone), strongSeen = scratch.take<Index>(count, kNone);
    // Whether `a` is the start of place `into` or of a block in it.
    const auto startsAt = [&](std::size_t into, GameAddress a) {
        return places[into].address == a ||
               std::ranges::find(places[into].blocks, a, &PlannedBlock::address) != places[into].blocks.end();
    };
    List<GameAddress> weak(memory);
    std::span<std::uint32_t> candidates;
    // The pages that hold a place: an address elsewhere leads nowhere.
    constexpr unsigned kPageBits = 12;
    const std::span<std::uint64_t> pageHolds =
        scratch.take<std::uint64_t>(runs.empty() ? 0 : ((highest - 1 - lowest) >> (kPageBits + 6)) + 1, 0);
    for (std::size_t k = 0; k < count; ++k)
        for (GameAddress page = (places[k].address - lowest) >> kPageBits;
             page <= (places[k].end() - 1 - lowest) >> kPageBits; ++page)
            pageHolds[page >> 6] |= std::uint64_t{1} << (page & 63);
    // (Without a branch on the way: the scan below asks this of every
    // 4-byte value.)
    const auto mayLead = [&, span = highest - lowest](GameAddress a) -> bool {
        const GameAddress offset = a - lowest;
        const GameAddress page = std::min<GameAddress>(offset, span - 1) >> kPageBits;
        return (offset < span) & static_cast<bool>(pageHolds[page >> 6] >> (page & 63) & 1);
    };
    for (std::size_t k = 0; k < count; ++k) {
        // A place of fewer than 4 bytes without blocks holds no call, jump
        // or address.
        const std::span<const std::uint8_t> placeBytes = bytesOf[k];
        const GameAddress placeAddress = addressOf[k];
        if (placeBytes.size() < 4 && !blocksIn[k]) {
            leadFrom[k + 1] = static_cast<Index>(leadList.size());
            strongFrom[k + 1] = static_cast<Index>(strongList.size());
            continue;
        }
        Place &p = places[k];
        const bool gameCode = placeAddress < freeBegin || placeAddress >= freeEnd;
        const auto lead = [&](GameAddress target, bool isStrong) {
            if (!mayLead(target))
                return;
            const Index into = placeAt(target);
            if (into == kNone || into == k)
                return;
            if (leadSeen[into] != k) {
                leadSeen[into] = static_cast<Index>(k);
                leadList.push_back(into);
                p.leadsInto.push_back(addressOf[into]);
            }
            if (isStrong && strongSeen[into] != k) {
                strongSeen[into] = static_cast<Index>(k);
                strongList.push_back(into);
            }
        };
        // A jump from the free memory back into the game's code lands on a
        // start of the game's instructions, before the place there goes
        // in and after.
        const auto target = [&](GameAddress to) { lead(to, gameCode || (to >= freeBegin && to < freeEnd)); };
        weak.clear();
        for (const PlannedBlock &b : p.blocks) {
            if (!b.block || b.block->address != b.address)
                continue;
            // Code entered only from a hook inside another block goes back
            // into that one: it runs only once that block leads there.
            if (!b.block->branches.empty()) {
                const auto from = b.block->offsetOf("reached_from_other_block");
                const auto to = b.block->offsetOf("reached_from_other_block_end");
                for (const blocks::Branch &branch : b.block->branches)
                    if (!from || !to || branch.offset < *from || branch.offset >= *to)
                        target(branch.target);
            }
            weak.insert(weak.end(), b.block->calls.begin(), b.block->calls.end());
            if (calls)
                for (GameAddress to : calls(*b.block))
                    weak.push_back(to);
        }
        // The program's data holds no code and no addresses.
        const bool data = placeAddress >= areas.dataBegin && placeAddress < areas.dataEnd;
        if (!data) {
            // A hook: a call or jump at the start of a transfer.
            bool hookAtStart = false;
            for (const Index i : of(runOfPlace[k])) {
                const Run &t = joinedRuns.transferRuns[i];
                GameAddress to = 0;
                if (t.end - t.begin >= 5 &&
                    Rel32Target(t.begin, placeBytes.subspan(t.begin - placeAddress, t.end - t.begin), to)) {
                    target(to);
                    hookAtStart = hookAtStart || t.begin == placeAddress;
                }
            }
            const std::uint8_t *bytes = placeBytes.data();
            const std::size_t size = placeBytes.size();
            // First the offsets worth a look, in a loop without a branch: a
            // 4-byte value in the span of the places, or a byte that may
            // start a call or jump.
            if (candidates.size() < size)
                candidates = scratch.take<std::uint32_t>(std::max(size, 2 * candidates.size()));
            const std::size_t found = WorthALook(bytes, size, lowest, highest - lowest, candidates.data());
            const auto valueAt = [&](std::size_t i) {
                GameAddress value = 0;
                std::memcpy(&value, bytes + i, 4);
                if (mayLead(value))
                    target(value);
            };
            std::span<const std::uint32_t> look = candidates.first(found);
            // A hook at the first byte (the first offset worth a look) is in
            // already: there only the 4-byte value.
            if (hookAtStart) {
                valueAt(0);
                look = look.subspan(1);
            }
            for (const std::size_t i : look) {
                valueAt(i);
                // Over the game's code every call and jump; in the free
                // memory those that land on the start of a place or block
                // (code held as data bytes).
                const std::uint8_t op = bytes[i];
                if (!((op == 0xE8) | (op == 0xE9) | (op == 0x0F)))
                    continue;
                GameAddress to = 0;
                if (!Rel32Target(placeAddress + static_cast<GameAddress>(i), std::span(bytes + i, size - i), to) ||
                    !mayLead(to))
                    continue;
                if (gameCode)
                    target(to);
                else if (const Index into = placeAt(to); into != kNone && startsAt(into, to))
                    target(to);
            }
        }
        for (GameAddress to : weak)
            lead(to, false);
        leadFrom[k + 1] = static_cast<Index>(leadList.size());
        strongFrom[k + 1] = static_cast<Index>(strongList.size());
    }
    const auto leadsOf = [&](std::size_t k) {
        return std::span<const Index>(leadList.data() + leadFrom[k], leadFrom[k + 1] - leadFrom[k]);
    };
    const auto strongOf = [&](std::size_t k) {
        return std::span<const Index>(strongList.data() + strongFrom[k], strongFrom[k + 1] - strongFrom[k]);
    };

    // Each place's turn: the game's own bytes first, then by the last
    // transfer.
    // (Each transfer is the last of one place at most: by it, in one pass.)
    const std::span<Index> byLast = scratch.take<Index>(transfers.size(), kNone);
    const std::span<Index> byTurn = scratch.take<Index>(count), turn = scratch.take<Index>(count);
    for (std::size_t k = 0; k < count; ++k)
        byLast[lastOf[k]] = static_cast<Index>(k);
    std::size_t turns = 0;
    for (const bool gameBytes : {true, false})
        for (const Index k : byLast)
            if (k != kNone && static_cast<bool>(gameBytesOf[k]) == gameBytes)
                byTurn[turns++] = k;
    for (std::size_t t = 0; t < count; ++t)
        turn[byTurn[t]] = static_cast<Index>(t);

    // Places that lead into one another (a hook into a block that jumps
    // back into the hook's patch) are one group: its places in the free
    // memory go first, nothing of the game's leads there yet; then those
    // over the game's code. Each group is due at the turn of its last place.
    // The members of group g: members[groupFrom[g] .. groupFrom[g + 1]).
    const std::span<Index> group = scratch.take<Index>(count), index = scratch.take<Index>(count, kNone),
                           low = scratch.take<Index>(count);
    const std::span<Index> stack = scratch.take<Index>(count), members = scratch.take<Index>(count),
                           groupFrom = scratch.take<Index>(count + 1);
    std::size_t stacked = 0, groups = 0;
    groupFrom[0] = 0;
    const std::span<std::uint8_t> onStack = scratch.take<std::uint8_t>(count, false);
    // Most places lead nowhere and nothing leads into them: each is in at
    // its turn, with no group to find.
    const std::span<std::uint8_t> ledInto = scratch.take<std::uint8_t>(count, false);
    for (const Index into : leadList)
        ledInto[into] = 1;
    const auto alone = [&](std::size_t k) { return leadFrom[k] == leadFrom[k + 1] && !ledInto[k]; };
    Index counter = 0;
    const auto connect = [&](auto &self, Index v) -> void {
        index[v] = low[v] = counter++;
        stack[stacked++] = v;
        onStack[v] = true;
        for (const Index w : leadsOf(v)) {
            if (index[w] == kNone) {
                self(self, w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v])
            return;
        std::size_t at = groupFrom[groups];
        Index w;
        do {
            w = stack[--stacked];
            onStack[w] = false;
            group[w] = static_cast<Index>(groups);
            members[at++] = w;
        } while (w != v);
        groupFrom[++groups] = static_cast<Index>(at);
    };
    for (const Index k : byTurn)
        if (!alone(k) && index[k] == kNone)
            connect(connect, k);
    const auto membersOf = [&](std::size_t g) {
        return std::span<Index>(members.data() + groupFrom[g], groupFrom[g + 1] - groupFrom[g]);
    };
    const auto inFree = [&](std::size_t k) { return addressOf[k] >= freeBegin && addressOf[k] < freeEnd; };
    // The groups each group leads into: groupLeadList[groupLeadFrom[g] ..
    // groupLeadFrom[g + 1]) (no more than the leads of their places).
    const std::span<Index> due = scratch.take<Index>(groups, 0), groupLeadFrom = scratch.take<Index>(groups + 1),
                           groupLeadList = scratch.take<Index>(leadList.size()),
                           groupSeen = scratch.take<Index>(groups, kNone);
    std::size_t groupLeads = 0;
    groupLeadFrom[0] = 0;
    const std::span<std::uint8_t> visited = scratch.take<std::uint8_t>(count, false);
    List<Index> sorted(memory);
    for (std::size_t g = 0; g < groups; ++g) {
        const std::span<Index> m = membersOf(g);
        if (m.size() > 1) {
            std::ranges::sort(m,
                              [&](Index a, Index b) { return inFree(a) != inFree(b) ? inFree(a) : turn[a] < turn[b]; });
            // Within the group, a place after those its code's own calls and
            // jumps lead into, as far as they do not lead back.
            sorted.clear();
            const auto visit = [&](auto &self, Index v) -> void {
                visited[v] = true;
                for (const Index w : strongOf(v))
                    if (group[w] == g && !visited[w])
                        self(self, w);
                sorted.push_back(v);
            };
            for (const Index v : m)
                if (!visited[v])
                    visit(visit, v);
            std::ranges::copy(sorted, m.begin());
        }
        for (const Index k : m) {
            due[g] = std::max(due[g], turn[k]);
            for (const Index into : leadsOf(k))
                if (group[into] != g && groupSeen[group[into]] != g) {
                    groupSeen[group[into]] = static_cast<Index>(g);
                    groupLeadList[groupLeads++] = group[into];
                }
        }
        groupLeadFrom[g + 1] = static_cast<Index>(groupLeads);
    }

    // The groups in their turn; one that leads into a group not yet in
    // waits for it and goes in right after it.
    // (Each group is due at the turn of one place of its own.)
    const std::span<Index> groupAt = scratch.take<Index>(count, kNone);
    for (std::size_t g = 0; g < groups; ++g)
        groupAt[due[g]] = static_cast<Index>(g);
    const std::span<std::uint8_t> done = scratch.take<std::uint8_t>(groups, false);
    // The groups waiting for group g, in the order they began to wait: a
    // list through waitNext from waitFirst[g].
    const std::span<Index> waitFirst = scratch.take<Index>(groups, kNone),
                           waitLast = scratch.take<Index>(groups, kNone), waitNext = scratch.take<Index>(groups);
    order.clear();
    order.reserve(count);
    const auto tryGroup = [&](auto &self, Index g) -> void {
        if (done[g])
            return;
        for (std::size_t l = groupLeadFrom[g]; l < groupLeadFrom[g + 1]; ++l) {
            const Index into = groupLeadList[l];
            if (!done[into]) {
                // A group waits for one group at a time.
                (waitLast[into] == kNone ? waitFirst[into] : waitNext[waitLast[into]]) = g;
                waitLast[into] = g;
                waitNext[g] = kNone;
                return;
            }
        }
        done[g] = true;
        const std::span<const Index> m = membersOf(g);
        order.insert(order.end(), m.begin(), m.end());
        for (Index w = waitFirst[g]; w != kNone;) {
            const Index next = waitNext[w];
            self(self, w);
            w = next;
        }
    };
    for (std::size_t t = 0; t < count; ++t)
        if (alone(byTurn[t]))
            order.push_back(byTurn[t]);
        else if (groupAt[t] != kNone)
            tryGroup(tryGroup, groupAt[t]);
}

std::vector<Place> PlanPlaces(std::span<const PlannedTransfer> transfers,
                              std::span<const std::pair<GameAddress, GameAddress>> joined, const PlanAreas &areas,
                              const BlockCalls &calls)
{
    std::vector<Place> places, ordered;
    std::vector<std::size_t> order;
    PlanPlaces(transfers, joined, areas, calls, places, order);
    ordered.reserve(order.size());
    for (std::size_t k : order)
        ordered.push_back(std::move(places[k]));
    return ordered;
}

}  // namespace game
