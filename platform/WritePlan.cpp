#include "platform/WritePlan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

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

// The plan goes in five steps, each a function below: JoinRuns, FillPlaces,
// FindLeads, FindGroups (after TakeTurns) and OrderGroups.

// An index into the lists of a plan: of its transfers, runs, places or
// groups.
using Index = std::uint32_t;
constexpr Index kNone = static_cast<Index>(-1);

using AddressRange = std::pair<GameAddress, GameAddress>;  // [begin, end)

GameAddress EndOf(GameAddress address, std::size_t size) { return address + static_cast<GameAddress>(size); }

// The 4-byte value at `at`, little-endian as the game's.
GameAddress ValueAt(const std::uint8_t *at)
{
    GameAddress value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

// Lists of indices kept one after another: list k is items[from[k] ..
// from[k + 1]).
class IndexLists {
public:
    void add(Index item) { items_.push_back(item); }
    // Ends the list being added to: the next add goes into the next list.
    void endList() { from_.push_back(static_cast<Index>(items_.size())); }
    // `lists` lists: list k holds, in rising order, each i with keyOf[i] == k
    // (none holds an i whose key is kNone).
    void groupBy(std::span<const Index> keyOf, std::size_t lists)
    {
        from_.assign(lists + 2, 0);
        for (const Index key : keyOf)
            if (key != kNone)
                ++from_[key + 2];
        for (std::size_t k = 2; k < from_.size(); ++k)
            from_[k] += from_[k - 1];
        // from_[k + 1] is where list k goes: once filled, where it ends.
        items_.resize(from_.back());
        for (std::size_t i = 0; i < keyOf.size(); ++i)
            if (keyOf[i] != kNone)
                items_[from_[keyOf[i] + 1]++] = static_cast<Index>(i);
        from_.pop_back();
    }
    std::size_t size() const { return from_.size() - 1; }
    std::span<const Index> operator[](std::size_t k) const
    {
        return {items_.data() + from_[k], items_.data() + from_[k + 1]};
    }
    std::span<Index> operator[](std::size_t k) { return {items_.data() + from_[k], items_.data() + from_[k + 1]}; }

private:
    std::vector<Index> from_{0};
    std::vector<Index> items_;
};

// Keys of 8 bytes by their upper 32 bits, those with the same upper bits in
// the order they were in: a radix sort by three digits of 11 bits, the
// counts of all three taken in one pass. With std::sort or std::stable_sort
// in its place the plan takes a tenth to a fifth longer (write_plan_bench),
// its comparisons mispredicted.
void SortByUpperHalf(std::vector<std::uint64_t> &keys)
{
    constexpr unsigned kBits = 11, kDigits = 1u << kBits;
    std::array<std::array<Index, kDigits>, 3> counts{};
    for (const std::uint64_t key : keys)
        for (unsigned digit = 0; digit < 3; ++digit)
            ++counts[digit][key >> (32 + digit * kBits) & (kDigits - 1)];
    std::vector<std::uint64_t> sorted(keys.size());
    for (unsigned digit = 0; digit < 3; ++digit) {
        // Where the keys of each value of the digit go.
        Index at = 0;
        for (Index &count : counts[digit])
            at += std::exchange(count, at);
        for (const std::uint64_t key : keys)
            sorted[counts[digit][key >> (32 + digit * kBits) & (kDigits - 1)]++] = key;
        keys.swap(sorted);
    }
}

// 1. The runs of bytes that are one place: each transfer's bytes, each block
// it notes and each run declared one place, joined where they share a byte
// (a declared run joins only the transfers it holds).
struct Run {
    GameAddress begin;
    GameAddress end;
};
struct Runs {
    std::vector<Run> byAddress;
    std::vector<Index> ofTransfer;  // kNone for a transfer that writes nothing
    IndexLists transfers;           // of each run, in the order they were made
};

Runs JoinRuns(std::span<const PlannedTransfer> transfers, std::span<const AddressRange> joined)
{
    std::vector<Run> items;
    std::vector<Index> transferOf;  // of each item; kNone for a block or a declared run
    for (std::size_t i = 0; i < transfers.size(); ++i) {
        const PlannedTransfer &t = transfers[i];
        if (t.bytes.empty())
            continue;
        items.push_back({t.address, EndOf(t.address, t.bytes.size())});
        transferOf.push_back(static_cast<Index>(i));
        for (const PlannedBlock &b : t.blocks) {
            items.push_back({b.address, b.address + b.length});
            transferOf.push_back(kNone);
        }
    }
    for (const auto &[begin, end] : joined)
        if (begin < end) {
            items.push_back({begin, end});
            transferOf.push_back(kNone);
        }
    // The items by their first byte, as keys of their first byte and index.
    std::vector<std::uint64_t> byBegin(items.size());
    for (std::size_t j = 0; j < items.size(); ++j)
        byBegin[j] = std::uint64_t{items[j].begin} << 32 | j;
    SortByUpperHalf(byBegin);

    Runs runs;
    runs.ofTransfer.assign(transfers.size(), kNone);
    for (const std::uint64_t key : byBegin) {
        const auto j = static_cast<std::uint32_t>(key);
        const Run &item = items[j];
        if (!runs.byAddress.empty() && item.begin < runs.byAddress.back().end)
            runs.byAddress.back().end = std::max(runs.byAddress.back().end, item.end);
        else
            runs.byAddress.push_back(item);
        if (transferOf[j] != kNone)
            runs.ofTransfer[transferOf[j]] = static_cast<Index>(runs.byAddress.size() - 1);
    }
    runs.transfers.groupBy(runs.ofTransfer, runs.byAddress.size());
    return runs;
}

// The name of a transfer added to the names of its place: a block written in
// pieces is named once.
void AddName(std::string &names, std::string_view name)
{
    constexpr std::string_view kAnd = "、";
    if (name.empty() || names == name ||
        (names.ends_with(name) && std::string_view(names).substr(0, names.size() - name.size()).ends_with(kAnd)))
        return;
    if (!names.empty())
        names += kAnd;
    names += name;
}

// Place `p` made of the transfers `of` (in the order they were made): from
// the first byte they or their blocks hold to the last, a declared run
// around them written no further. `covered` is storage for the spans they
// write.
void FillPlace(Place &p, std::span<const PlannedTransfer> transfers, std::span<const Index> of,
               std::vector<std::pair<std::size_t, std::size_t>> &covered)
{
    GameAddress lo = ~GameAddress{0}, hi = 0;
    for (const Index i : of) {
        const PlannedTransfer &t = transfers[i];
        lo = std::min(lo, t.address);
        hi = std::max(hi, EndOf(t.address, t.bytes.size()));
        for (const PlannedBlock &b : t.blocks) {
            lo = std::min(lo, b.address);
            hi = std::max(hi, b.address + b.length);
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
    p.gameBytes = true;
    covered.clear();
    for (const Index i : of) {
        const PlannedTransfer &t = transfers[i];
        const std::size_t at = t.address - lo;
        std::memcpy(p.bytes.data() + at, t.bytes.data(), t.bytes.size());
        covered.emplace_back(at, at + t.bytes.size());
        AddName(p.names, t.names);
        if (std::ranges::find(p.origins, t.origin) == p.origins.end())
            p.origins.push_back(t.origin);
        p.blocks.insert(p.blocks.end(), t.blocks.begin(), t.blocks.end());
        p.transfers.push_back(i);
        p.last = i;
        p.gameBytes = p.gameBytes && t.gameBytes;
    }
    // The bytes no transfer writes: the game's, read when the place goes in
    // (none until then).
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

// 2. One place for each run that a transfer writes, by address. The places
// of an earlier plan lend their storage to the places at the same index.
struct PlaceRuns {
    std::vector<Index> runOf;    // of each place
    std::vector<Index> placeOf;  // of each run; kNone for a run no transfer writes (a declared run alone)
};

PlaceRuns FillPlaces(std::span<const PlannedTransfer> transfers, const Runs &runs, std::vector<Place> &places)
{
    PlaceRuns placeRuns;
    placeRuns.placeOf.assign(runs.byAddress.size(), kNone);
    for (std::size_t r = 0; r < runs.byAddress.size(); ++r)
        if (!runs.transfers[r].empty()) {
            placeRuns.placeOf[r] = static_cast<Index>(placeRuns.runOf.size());
            placeRuns.runOf.push_back(static_cast<Index>(r));
        }
    places.resize(placeRuns.runOf.size());
    std::vector<std::pair<std::size_t, std::size_t>> covered;
    for (std::size_t k = 0; k < places.size(); ++k)
        FillPlace(places[k], transfers, runs.transfers[placeRuns.runOf[k]], covered);
    return placeRuns;
}

// The place that an address leads into: the one whose run holds it, also
// where that run is larger than the place's bytes (a declared run).
class PlaceLookup {
public:
    PlaceLookup(const Runs &runs, const PlaceRuns &placeRuns)
        : runs_(runs.byAddress),
          placeOf_(placeRuns.placeOf),
          lowest_(runs_.empty() ? 0 : runs_.front().begin),
          span_(runs_.empty() ? 0 : runs_.back().end - lowest_),
          pages_(span_ == 0 ? 0 : ((span_ - 1) >> (kPageBits + 6)) + 1, 0)
    {
        for (const Run &run : runs_)
            for (GameAddress page = (run.begin - lowest_) >> kPageBits; page <= (run.end - 1 - lowest_) >> kPageBits;
                 ++page)
                pages_[page >> 6] |= std::uint64_t{1} << (page & 63);
    }
    // kNone for an address in no place's run.
    Index at(GameAddress a) const
    {
        if (a - lowest_ >= span_)
            return kNone;
        // Most addresses that a place's bytes hold lie on no page of a run
        // (without this the plan takes 4 % longer, and 9-15 % longer for an
        // apply eight times as large, write_plan_bench).
        const GameAddress page = (a - lowest_) >> kPageBits;
        if ((pages_[page >> 6] >> (page & 63) & 1) == 0)
            return kNone;
        // The last run that begins at or before `a`, by a search without a
        // branch on its comparisons (std::upper_bound, which mispredicts
        // them, makes the plan take 15-25 % longer, write_plan_bench).
        const Run *run = runs_.data();
        for (std::size_t n = runs_.size(); n > 1;) {
            const std::size_t half = n / 2;
            run = run[half].begin <= a ? run + half : run;
            n -= half;
        }
        return a < run->end ? placeOf_[static_cast<std::size_t>(run - runs_.data())] : kNone;
    }
    // Every run lies in [lowest, lowest + span).
    GameAddress lowest() const { return lowest_; }
    GameAddress span() const { return span_; }

private:
    static constexpr unsigned kPageBits = 12;  // pages of 4 KiB
    std::span<const Run> runs_;
    std::span<const Index> placeOf_;
    GameAddress lowest_, span_;
    std::vector<std::uint64_t> pages_;  // bit p: a run holds a byte of the p-th page from the lowest run on
};

// The offsets i of `bytes` (those with 4 bytes from i on) worth a look for a
// lead: whose 4-byte value lies in [from, from + span), or whose byte may
// start a call or jump (E8, E9, 0F); in rising order, into `out`.
std::span<const std::uint32_t> WorthALook(std::span<const std::uint8_t> bytes, GameAddress from, GameAddress span,
                                          std::vector<std::uint32_t> &out)
{
    const std::size_t size = bytes.size();
    if (out.size() < size)
        out.resize(size);
    std::size_t found = 0;
#if defined(__SSE2__)
    // Sixteen offsets at a time, from 19 bytes at `at`: bit j of the mask for
    // offset at + j (a byte at a time, below, the plan takes 7-12 % longer,
    // write_plan_bench).
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i base = _mm_set1_epi32(static_cast<int>(from));
    const __m128i limit = _mm_set1_epi32(static_cast<int>(span ^ 0x80000000u));
    const __m128i e8 = _mm_set1_epi8(static_cast<char>(0xE8)), e9 = _mm_set1_epi8(static_cast<char>(0xE9)),
                  f0 = _mm_set1_epi8(0x0F);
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
        // The last step ends at the last 4 bytes: it goes back over offsets
        // looked at already, and leaves them out.
        for (std::size_t i = 0; i + 4 <= size; i += 16) {
            const std::size_t at = std::min(i, size - 19);
            for (unsigned mask = sixteen(bytes.data() + at) >> (i - at); mask != 0; mask &= mask - 1)
                out[found++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(mask)));
        }
        return std::span(out).first(found);
    }
#endif
    for (std::size_t i = 0; i + 4 <= size; ++i) {
        const std::uint8_t op = bytes[i];
        if (ValueAt(bytes.data() + i) - from < span || op == 0xE8 || op == 0xE9 || op == 0x0F)
            out[found++] = static_cast<std::uint32_t>(i);
    }
    return std::span(out).first(found);
}

// 3. What each place leads into, each once, in the order first found: `all`,
// and of those in `strong` the leads that order places that lead into one
// another (all but the calls a block may make that its bytes do not show,
// and the jumps from the free memory back into the game's code).
struct Leads {
    IndexLists all;
    IndexLists strong;
};

// What the search for leads reads of a plan.
struct LeadSearch {
    std::span<const PlannedTransfer> transfers;
    std::span<const Place> places;
    const Runs &runs;
    const PlaceRuns &placeRuns;
    const PlaceLookup &lookup;
    const PlanAreas &areas;
    const BlockCalls &calls;

    bool inFree(GameAddress a) const { return a >= areas.freeBegin && a < areas.freeEnd; }
    bool inData(GameAddress a) const { return a >= areas.dataBegin && a < areas.dataEnd; }
    // Whether `a` is the start of place `into` or of a block in it.
    bool startsAt(Index into, GameAddress a) const
    {
        const Place &p = places[into];
        return p.address == a || std::ranges::find(p.blocks, a, &PlannedBlock::address) != p.blocks.end();
    }
};

// The leads of one place as they are found, each once; `seen` and
// `seenStrong` hold, for each place, the last place found to lead into it.
class LeadsOfPlace {
public:
    LeadsOfPlace(const LeadSearch &search, Index place, std::span<Index> seen, std::span<Index> seenStrong,
                 Leads &leads)
        : search_(search),
          place_(place),
          seen_(seen),
          seenStrong_(seenStrong),
          leads_(leads),
          gameCode_(!search.inFree(search.places[place].address))
    {
    }
    // A call, jump or address in the place's bytes or blocks. A jump from
    // the free memory back into the game's code lands on a start of the
    // game's instructions, before the place there goes in and after: it
    // orders nothing within a group.
    void target(GameAddress to) { add(to, gameCode_ || search_.inFree(to)); }
    // A call that a block may make which its bytes do not show.
    void call(GameAddress to) { add(to, false); }
    // Whether the place lies outside the free memory (over the game's code).
    bool gameCode() const { return gameCode_; }

private:
    void add(GameAddress to, bool strong)
    {
        const Index into = search_.lookup.at(to);
        if (into == kNone || into == place_)
            return;
        if (seen_[into] != place_) {
            seen_[into] = place_;
            leads_.all.add(into);
        }
        if (strong && seenStrong_[into] != place_) {
            seenStrong_[into] = place_;
            leads_.strong.add(into);
        }
    }

    const LeadSearch &search_;
    Index place_;
    std::span<Index> seen_, seenStrong_;
    Leads &leads_;
    bool gameCode_;
};

// The branches of the place's blocks. Code entered only from a hook inside
// another block goes back into that one: it runs only once that block leads
// there.
void BranchLeads(const Place &p, LeadsOfPlace &leads)
{
    for (const PlannedBlock &b : p.blocks) {
        if (!b.block || b.block->address != b.address || b.block->branches.empty())
            continue;
        const auto from = b.block->offsetOf("reached_from_other_block");
        const auto to = b.block->offsetOf("reached_from_other_block_end");
        for (const blocks::Branch &branch : b.block->branches)
            if (!from || !to || branch.offset < *from || branch.offset >= *to)
                leads.target(branch.target);
    }
}

// A hook: a call or jump at the start of one of the place's transfers (also
// one written into another block's placeholder), in the place's bytes.
void HookLeads(const Place &p, std::span<const Index> of, const LeadSearch &search, LeadsOfPlace &leads)
{
    for (const Index i : of) {
        const PlannedTransfer &t = search.transfers[i];
        GameAddress to = 0;
        if (Rel32Target(t.address, std::span(p.bytes).subspan(t.address - p.address, t.bytes.size()), to))
            leads.target(to);
    }
}

// Every 4-byte value of the place's bytes that lands in another place's run
// (a pointer, an entry of a jump table, an operand that reads a table); over
// the game's code every rel32 call or jump, in the free memory those that
// land on the start of a place or block (code held as data bytes).
void ByteLeads(const Place &p, const LeadSearch &search, LeadsOfPlace &leads, std::vector<std::uint32_t> &offsets)
{
    const std::span<const std::uint8_t> bytes = p.bytes;
    for (const std::size_t i : WorthALook(bytes, search.lookup.lowest(), search.lookup.span(), offsets)) {
        leads.target(ValueAt(bytes.data() + i));
        GameAddress to = 0;
        if ((bytes[i] != 0xE8 && bytes[i] != 0xE9 && bytes[i] != 0x0F) ||
            !Rel32Target(EndOf(p.address, i), bytes.subspan(i), to))
            continue;
        if (leads.gameCode())
            leads.target(to);
        else if (const Index into = search.lookup.at(to); into != kNone && search.startsAt(into, to))
            leads.target(to);
    }
}

// What the place's blocks may call that their bytes do not show (a block
// from a file: the routines its row names, the other pieces of its group).
void CallLeads(const Place &p, const LeadSearch &search, LeadsOfPlace &leads)
{
    for (const PlannedBlock &b : p.blocks) {
        if (!b.block || b.block->address != b.address)
            continue;
        for (const GameAddress to : b.block->calls)
            leads.call(to);
        if (search.calls)
            for (const GameAddress to : search.calls(*b.block))
                leads.call(to);
    }
}

// What each place leads into (above). A place of the game's own bytes leads
// nowhere, and the program's data holds no code and no addresses.
Leads FindLeads(const LeadSearch &search)
{
    Leads leads;
    const std::size_t count = search.places.size();
    std::vector<Index> seen(count, kNone), seenStrong(count, kNone);
    std::vector<std::uint32_t> offsets;
    for (std::size_t k = 0; k < count; ++k) {
        const Place &p = search.places[k];
        if (!p.gameBytes) {
            LeadsOfPlace found(search, static_cast<Index>(k), seen, seenStrong, leads);
            BranchLeads(p, found);
            if (!search.inData(p.address)) {
                HookLeads(p, search.runs.transfers[search.placeRuns.runOf[k]], search, found);
                ByteLeads(p, search, found, offsets);
            }
            CallLeads(p, search, found);
        }
        leads.all.endList();
        leads.strong.endList();
    }
    return leads;
}

// The turn of each place: the places of the game's own bytes first, then
// the others, each by its last transfer.
struct Turns {
    std::vector<Index> places;  // the places in their turns
    std::vector<Index> of;      // of each place
};

Turns TakeTurns(std::span<const Place> places, std::size_t transfers)
{
    // Each transfer is the last of one place at most: by it, in one pass.
    std::vector<Index> byLast(transfers, kNone);
    std::vector<bool> gameBytes(places.size());
    for (std::size_t k = 0; k < places.size(); ++k) {
        byLast[places[k].last] = static_cast<Index>(k);
        gameBytes[k] = places[k].gameBytes;
    }
    Turns turns;
    turns.places.reserve(places.size());
    for (const bool first : {true, false})
        for (const Index k : byLast)
            if (k != kNone && gameBytes[k] == first)
                turns.places.push_back(k);
    turns.of.resize(places.size());
    for (std::size_t t = 0; t < turns.places.size(); ++t)
        turns.of[turns.places[t]] = static_cast<Index>(t);
    return turns;
}

// 4. The places that lead into one another, directly or through others (a
// hook into a block that jumps back into the hook's patch), as groups. Most
// places lead nowhere and nothing leads into them: each goes in at its turn,
// in no group.
struct Groups {
    std::vector<Index> of;  // of each place; kNone for one in no group
    IndexLists members;     // of each group, in the order they go in
};

// The groups, as Tarjan's strongly connected components of the leads.
class GroupFinder {
public:
    GroupFinder(const Leads &leads, Groups &groups)
        : leads_(leads),
          groups_(groups),
          index_(leads.all.size(), kNone),
          low_(leads.all.size()),
          onStack_(leads.all.size(), false)
    {
        groups_.of.assign(leads.all.size(), kNone);
    }
    void from(Index v)
    {
        if (index_[v] == kNone)
            connect(v);
    }

private:
    void connect(Index v)
    {
        index_[v] = low_[v] = counter_++;
        stack_.push_back(v);
        onStack_[v] = true;
        for (const Index w : leads_.all[v]) {
            if (index_[w] == kNone) {
                connect(w);
                low_[v] = std::min(low_[v], low_[w]);
            } else if (onStack_[w]) {
                low_[v] = std::min(low_[v], index_[w]);
            }
        }
        if (low_[v] != index_[v])
            return;
        const auto group = static_cast<Index>(groups_.members.size());
        Index w = kNone;
        do {
            w = stack_.back();
            stack_.pop_back();
            onStack_[w] = false;
            groups_.of[w] = group;
            groups_.members.add(w);
        } while (w != v);
        groups_.members.endList();
    }

    const Leads &leads_;
    Groups &groups_;
    std::vector<Index> index_, low_, stack_;
    std::vector<bool> onStack_;
    Index counter_ = 0;
};

// Within a group, its places in the free memory first (in a first apply
// nothing of the game's leads there yet), then those over the game's code,
// each by its turn; each after those its own code's calls and jumps lead
// into, as far as they do not lead back.
void OrderMembers(Groups &groups, const Leads &leads, const Turns &turns, std::span<const Place> places,
                  const PlanAreas &areas)
{
    const auto inFree = [&](Index k) {
        return places[k].address >= areas.freeBegin && places[k].address < areas.freeEnd;
    };
    std::vector<bool> visited(places.size(), false);
    std::vector<Index> sorted;
    for (std::size_t g = 0; g < groups.members.size(); ++g) {
        const std::span<Index> members = groups.members[g];
        if (members.size() < 2)
            continue;
        std::ranges::sort(
            members, [&](Index a, Index b) { return inFree(a) != inFree(b) ? inFree(a) : turns.of[a] < turns.of[b]; });
        sorted.clear();
        const auto visit = [&](auto &self, Index v) -> void {
            visited[v] = true;
            for (const Index w : leads.strong[v])
                if (groups.of[w] == g && !visited[w])
                    self(self, w);
            sorted.push_back(v);
        };
        for (const Index v : members)
            if (!visited[v])
                visit(visit, v);
        std::ranges::copy(sorted, members.begin());
    }
}

Groups FindGroups(const Leads &leads, const Turns &turns, std::span<const Place> places, const PlanAreas &areas)
{
    std::vector<bool> ledInto(places.size(), false);
    for (std::size_t k = 0; k < places.size(); ++k)
        for (const Index into : leads.all[k])
            ledInto[into] = true;
    Groups groups;
    GroupFinder finder(leads, groups);
    for (const Index k : turns.places)
        if (!leads.all[k].empty() || ledInto[k])
            finder.from(k);
    OrderMembers(groups, leads, turns, places, areas);
    return groups;
}

// 5. The order: each place in no group at its turn, each group at the turn
// of its last place. A group that leads into groups not yet in waits for
// them and goes in right after the last of them; groups that waited for the
// same group go in after it by their turns, each followed at once by the
// groups that waited for it.
void OrderGroups(const Groups &groups, const Leads &leads, const Turns &turns, std::vector<std::size_t> &order)
{
    const std::size_t count = groups.members.size();
    // The group due at each turn, if any.
    std::vector<Index> due(turns.places.size(), kNone);
    for (std::size_t g = 0; g < count; ++g) {
        Index last = 0;
        for (const Index k : groups.members[g])
            last = std::max(last, turns.of[k]);
        due[last] = static_cast<Index>(g);
    }
    // The leads between groups, each once, by the turns of the groups they
    // lead from: group from[e] waits for group into[e]; waiting[h] lists the
    // e with into[e] == h, waitsFor[g] counts the e with from[e] == g.
    std::vector<Index> waitsFor(count, 0), seen(count, kNone), from, into;
    for (const Index g : due) {
        if (g == kNone)
            continue;
        for (const Index k : groups.members[g])
            for (const Index lead : leads.all[k])
                if (const Index h = groups.of[lead]; h != g && seen[h] != g) {
                    seen[h] = g;
                    ++waitsFor[g];
                    from.push_back(g);
                    into.push_back(h);
                }
    }
    IndexLists waiting;
    waiting.groupBy(into, count);
    std::vector<bool> reached(count, false);
    order.clear();
    order.reserve(turns.places.size());
    const auto goIn = [&](auto &self, Index g) -> void {
        const std::span<const Index> members = groups.members[g];
        order.insert(order.end(), members.begin(), members.end());
        std::vector<Index> next;  // the groups that waited for g last
        for (const Index e : waiting[g])
            if (const Index w = from[e]; --waitsFor[w] == 0 && reached[w])
                next.push_back(w);
        for (const Index w : next)
            self(self, w);
    };
    for (std::size_t t = 0; t < turns.places.size(); ++t) {
        if (const Index k = turns.places[t]; groups.of[k] == kNone) {
            order.push_back(k);
        } else if (const Index g = due[t]; g != kNone) {
            reached[g] = true;
            if (waitsFor[g] == 0)
                goIn(goIn, g);
        }
    }
}

}  // namespace

void PlanPlaces(std::span<const PlannedTransfer> transfers, std::span<const std::pair<GameAddress, GameAddress>> joined,
                const PlanAreas &areas, const BlockCalls &calls, std::vector<Place> &places,
                std::vector<std::size_t> &order)
{
    const Runs runs = JoinRuns(transfers, joined);
    const PlaceRuns placeRuns = FillPlaces(transfers, runs, places);
    const PlaceLookup lookup(runs, placeRuns);
    const Leads leads = FindLeads({transfers, places, runs, placeRuns, lookup, areas, calls});
    for (std::size_t k = 0; k < places.size(); ++k)
        for (const Index into : leads.all[k])
            places[k].leadsInto.push_back(places[into].address);
    const Turns turns = TakeTurns(places, transfers.size());
    const Groups groups = FindGroups(leads, turns, places, areas);
    OrderGroups(groups, leads, turns, order);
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
