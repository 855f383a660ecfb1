#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace testsupport {

namespace {

using platform::GameAddress;

struct Branch {
    GameAddress site;
    GameAddress target;
    Lead lead = Lead::Branch;
    bool declared = false;  // a call a block from a file declares (edge (d))
};

// A rel32 call or jump at `offset` of `bytes`, if there is one.
std::optional<GameAddress> Rel32At(GameAddress address, const std::vector<std::uint8_t> &bytes, std::size_t offset)
{
    std::size_t opcode = 0;
    if (offset + 5 <= bytes.size() && (bytes[offset] == 0xE8 || bytes[offset] == 0xE9))
        opcode = 1;
    else if (offset + 6 <= bytes.size() && bytes[offset] == 0x0F && (bytes[offset + 1] & 0xF0) == 0x80)
        opcode = 2;
    else
        return std::nullopt;
    const std::size_t d = offset + opcode;
    const std::uint32_t rel = bytes[d] | bytes[d + 1] << 8 | bytes[d + 2] << 16 | std::uint32_t(bytes[d + 3]) << 24;
    return address + static_cast<GameAddress>(offset + opcode + 4) + rel;
}

// Edge (a): the whole write is one call or jump, padded with NOPs.
bool IsHookForm(const std::vector<std::uint8_t> &bytes)
{
    std::size_t length = 0;
    if (bytes.size() >= 5 && (bytes[0] == 0xE8 || bytes[0] == 0xE9))
        length = 5;
    else if (bytes.size() >= 6 && bytes[0] == 0x0F && (bytes[1] & 0xF0) == 0x80)
        length = 6;
    else
        return false;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(length), bytes.end(),
                       [](std::uint8_t b) { return b == 0x90; });
}

bool InAny(const std::vector<AddressRange> &areas, GameAddress a)
{
    return std::any_of(areas.begin(), areas.end(), [a](const AddressRange &r) { return r.contains(a); });
}

AddressRange RangeOf(const WriteRecord &w) { return {w.address, w.address + static_cast<GameAddress>(w.bytes.size())}; }

// Edges (a), (b) and, in a write outside the cave areas, (c): the calls,
// jumps and pointers of a write. `counts`: whether a target counts.
template <class Counts> std::vector<Branch> EdgesOf(const WriteRecord &w, const std::vector<GameAddress> &sites,
                                                    bool outside, const std::vector<AddressRange> &carried,
                                                    const Counts &counts)
{
    std::vector<Branch> out;
    if (IsHookForm(w.bytes))
        if (auto t = Rel32At(w.address, w.bytes, 0))
            out.push_back({w.address, *t});
    for (GameAddress site : sites) {
        if (site < w.address || site - w.address >= w.bytes.size())
            continue;
        const std::size_t offset = site - w.address;
        if (offset == 0 && IsHookForm(w.bytes))
            continue;  // counted above
        if (auto t = Rel32At(w.address, w.bytes, offset))
            out.push_back({site, *t});
    }
    if (!outside)
        return out;
    const std::size_t declared = out.size();
    for (std::size_t offset = 0; offset < w.bytes.size(); ++offset) {
        const GameAddress site = w.address + static_cast<GameAddress>(offset);
        if (InAny(carried, site) || std::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(declared),
                                                [site](const Branch &b) { return b.site == site; }))
            continue;
        if (auto t = Rel32At(w.address, w.bytes, offset); t && counts(*t))
            out.push_back({site, *t});
    }
    const std::vector<std::uint8_t> &b = w.bytes;
    for (std::size_t k = 0; k + 4 <= b.size(); ++k) {
        const GameAddress value = b[k] | b[k + 1] << 8 | b[k + 2] << 16 | GameAddress(b[k + 3]) << 24;
        if (counts(value) && !InAny(carried, w.address + static_cast<GameAddress>(k)))
            out.push_back({w.address + static_cast<GameAddress>(k), value, Lead::Pointer});
    }
    return out;
}

std::string Hex(GameAddress a)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", a);
    return buffer;
}

// What the log does to one byte: the first write of the log over it, the
// last one so far and the value it left, and the live place it lies in.
struct Cell {
    std::int32_t first = -1;
    std::int32_t last = -1;
    std::int32_t live = -1;
    std::uint8_t value = 0;
};

// The cells of the bytes the log writes or that go live, by small pages (the
// writes over the game's code are many and far apart).
class Cells {
public:
    Cell &at(GameAddress a)
    {
        std::unique_ptr<Page> &page = pages_[a / PageSize];
        if (!page)
            page = std::make_unique<Page>();
        return (*page)[a % PageSize];
    }
    const Cell *find(GameAddress a) const
    {
        const auto it = pages_.find(a / PageSize);
        return it == pages_.end() ? nullptr : &(*it->second)[a % PageSize];
    }

private:
    static constexpr GameAddress PageSize = 0x100;
    using Page = std::array<Cell, PageSize>;
    std::unordered_map<GameAddress, std::unique_ptr<Page>> pages_;
};

// Sorted, with ranges that touch merged.
std::vector<AddressRange> Merged(std::vector<AddressRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(),
              [](const AddressRange &a, const AddressRange &b) { return a.begin < b.begin; });
    std::vector<AddressRange> merged;
    for (const AddressRange &r : ranges)
        if (!merged.empty() && r.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    return merged;
}

bool InSorted(const std::vector<AddressRange> &sorted, GameAddress a)
{
    const auto after = std::upper_bound(sorted.begin(), sorted.end(), a,
                                        [](GameAddress x, const AddressRange &r) { return x < r.begin; });
    return after != sorted.begin() && std::prev(after)->contains(a);
}

}  // namespace

std::vector<WriteOrderProblem> WriteOrderCheck::run(const std::vector<WriteRecord> &log,
                                                    std::vector<AddressRange> *liveRanges) const
{
    std::vector<WriteOrderProblem> problems;
    Cells cells;
    for (std::size_t i = 0; i < log.size(); ++i)
        for (std::size_t k = 0; k < log[i].bytes.size(); ++k) {
            Cell &c = cells.at(log[i].address + static_cast<GameAddress>(k));
            if (c.first < 0)
                c.first = static_cast<std::int32_t>(i);
        }
    const auto firstAt = [&cells](GameAddress a) {
        const Cell *c = cells.find(a);
        return c ? c->first : -1;
    };
    const auto touches = [](const WriteRecord &w, const AddressRange &r) { return r.overlaps(RangeOf(w)); };

    // The code places the log writes, those next to one another as one run.
    std::vector<AddressRange> written;
    for (const AddressRange &place : codePlaces)
        if (std::any_of(log.begin(), log.end(), [&](const WriteRecord &w) { return touches(w, place); }))
            written.push_back(place);
    const std::vector<AddressRange> runs = Merged(written);
    // The places live before their first write: code over the game's own,
    // the tables the game reads.
    std::vector<std::pair<AddressRange, Lead>> livePlaces;
    for (const AddressRange &r : runs)
        livePlaces.push_back({r, Lead::Place});
    for (const TableRead &t : tableReads)
        if (t.readers.empty())
            livePlaces.push_back({t.table, Lead::Read});
    // The program's bytes.
    std::vector<AddressRange> ourRanges = caveAreas;
    ourRanges.insert(ourRanges.end(), runs.begin(), runs.end());
    for (const TableRead &t : tableReads)
        ourRanges.push_back(t.table);
    ourRanges = Merged(ourRanges);
    const auto ours = [&ourRanges](GameAddress a) { return InSorted(ourRanges, a); };
    // What an edge may lead into: the program's bytes and the bytes the log
    // writes over the game's own.
    const auto counts = [&](GameAddress a) { return ours(a) || firstAt(a) >= 0; };

    // Rule 2 over the game's code: whether `b` leads into bytes that a
    // write after write `i` is the first to write. A call or jump to the
    // first byte of such a write goes on with the game's own code before it
    // (a patch replaces whole instructions from its start: a block returning
    // to a later hook's site).
    const auto overGameCodeLater = [&](const Branch &b, std::size_t i) {
        const int first = firstAt(b.target);
        return first > static_cast<int>(i) &&
               (b.lead == Lead::Pointer || log[static_cast<std::size_t>(first)].address != b.target);
    };

    std::vector<std::vector<Branch>> edgesOf(log.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        edgesOf[i] = EdgesOf(log[i], branchSites, !InAny(caveAreas, log[i].address), carriedOver, counts);
        for (const BlockCall &call : blockCalls)
            if (call.from == log[i].address)
                edgesOf[i].push_back({call.from, call.target, Lead::Branch, true});
    }

    // The live places, and how each went live.
    enum class Kind { LedInto, Code, Read, GameRead };
    struct Live {
        AddressRange range;
        GameAddress site;
        Lead lead;
        Kind kind;
    };
    std::vector<Live> live;
    std::vector<bool> writeLive(log.size(), false), followed(log.size(), false);
    std::vector<std::vector<bool>> readersMet;
    std::vector<bool> tableLive(tableReads.size(), false);
    for (const TableRead &t : tableReads)
        readersMet.emplace_back(t.readers.size(), false);
    std::size_t now = 0;  // the write being checked

    // Marks `range` live; a table whose readers it completes goes live too.
    auto markLive = [&](const AddressRange &range, GameAddress site, Lead lead, Kind kind, auto &self) -> void {
        const auto index = static_cast<std::int32_t>(live.size());
        live.push_back({range, site, lead, kind});
        for (GameAddress a = range.begin; a < range.end; ++a) {
            Cell &c = cells.at(a);
            if (c.live < 0)
                c.live = index;
        }
        for (std::size_t t = 0; t < tableReads.size(); ++t) {
            if (tableLive[t] || tableReads[t].readers.empty())
                continue;
            GameAddress reader = 0;
            for (std::size_t r = 0; r < tableReads[t].readers.size(); ++r)
                for (const AddressRange &part : tableReads[t].readers[r])
                    if (part.overlaps(range)) {
                        readersMet[t][r] = true;
                        reader = part.begin;
                    }
            if (std::all_of(readersMet[t].begin(), readersMet[t].end(), [](bool met) { return met; })) {
                tableLive[t] = true;
                self(tableReads[t].table, reader ? reader : range.begin, Lead::Read, Kind::Read, self);
            }
        }
    };
    // Write `j` goes live through the edge at `site`, and with it every
    // write that its own edges lead into (rule 2).
    auto goLive = [&](std::size_t j, GameAddress site, Lead lead) {
        std::vector<std::tuple<std::size_t, GameAddress, Lead>> pending = {{j, site, lead}};
        while (!pending.empty()) {
            const auto [k, via, how] = pending.back();
            pending.pop_back();
            if (writeLive[k])
                continue;
            writeLive[k] = true;
            markLive(RangeOf(log[k]), via, how, Kind::LedInto, markLive);
            if (followed[k])
                continue;
            followed[k] = true;
            for (const Branch &b : edgesOf[k]) {
                if (!ours(b.target)) {
                    if (overGameCodeLater(b, now))
                        problems.push_back({now, b.site, b.target, b.lead, "lands on bytes written only later"});
                    continue;
                }
                const Cell *c = cells.find(b.target);
                if (c && c->last >= 0) {
                    if (static_cast<std::size_t>(c->last) != k)
                        pending.push_back({static_cast<std::size_t>(c->last), b.site, b.lead});
                } else if (b.declared) {
                    problems.push_back({now, b.site, b.target, b.lead,
                                        std::string(firstAt(b.target) >= 0 ? "lands on bytes written only later"
                                                                           : "lands on bytes never written") +
                                            " (a call of the block from a file at " + Hex(log[k].address) + ")"});
                }
            }
        }
    };

    std::vector<bool> placeTouched(livePlaces.size(), false);
    for (std::size_t i = 0; i < log.size(); ++i) {
        now = i;
        const WriteRecord &w = log[i];
        if (w.bytes.empty())
            continue;
        const AddressRange range = RangeOf(w);
        // Rule 3: a place live before its first write goes in whole by it.
        std::vector<std::pair<AddressRange, Kind>> goneLive;
        for (std::size_t p = 0; p < livePlaces.size(); ++p) {
            const auto &[place, lead] = livePlaces[p];
            if (placeTouched[p] || !place.overlaps(range))
                continue;
            placeTouched[p] = true;
            const Kind kind = lead == Lead::Place ? Kind::Code : Kind::GameRead;
            if (range.begin <= place.begin && place.end <= range.end) {
                goneLive.push_back({place, kind});
                continue;
            }
            problems.push_back(
                {i, place.begin, place.end - 1, Lead::Place,
                 std::string(kind == Kind::Code ? "writes code over the game's own" : "writes a table the game reads") +
                     " in parts (first piece at " + Hex(w.address) + ")"});
            goneLive.push_back({{std::max(place.begin, range.begin), std::min(place.end, range.end)}, kind});
        }
        // Rule 3: no write changes a live place; a call or jump written into
        // a live block's slot is itself what leads into another block,
        // checked as such.
        const bool mayChangeLive =
            IsHookForm(w.bytes) || std::find(laterSlots.begin(), laterSlots.end(), w.address) != laterSlots.end();
        for (std::size_t k = 0; k < w.bytes.size() && !mayChangeLive; ++k) {
            const Cell &c = *cells.find(w.address + static_cast<GameAddress>(k));
            if (c.live < 0 || (c.last >= 0 && c.value == w.bytes[k]))
                continue;
            const Live &l = live[static_cast<std::size_t>(c.live)];
            const char *reason = l.kind == Kind::Read       ? "changes a table that live code already reads"
                                 : l.kind == Kind::GameRead ? "changes a table the game already reads"
                                 : l.kind == Kind::Code     ? "changes code over the game's own after it went in"
                                                            : "changes a block already led into";
            problems.push_back({i, l.site, w.address, l.lead, reason});
            break;
        }
        for (std::size_t k = 0; k < w.bytes.size(); ++k) {
            Cell &c = cells.at(w.address + static_cast<GameAddress>(k));
            c.last = static_cast<std::int32_t>(i);
            c.value = w.bytes[k];
        }
        for (const auto &[place, kind] : goneLive)
            markLive(place, place.begin, Lead::Place, kind, markLive);

        const std::vector<Branch> &edges = edgesOf[i];
        // Rule 2: what the game's own code or data leads into is live from
        // now on, and so is what a call or jump written into a live place
        // leads into; what it leads into over the game's code is written.
        const Cell &at = *cells.find(w.address);
        if (!InAny(caveAreas, w.address) || at.live >= 0) {
            followed[i] = true;
            for (const Branch &b : edges) {
                if (!ours(b.target)) {
                    if (overGameCodeLater(b, i))
                        problems.push_back({i, b.site, b.target, b.lead, "lands on bytes written only later"});
                    continue;
                }
                if (const Cell *c = cells.find(b.target); c && c->last >= 0 && static_cast<std::size_t>(c->last) != i)
                    goLive(static_cast<std::size_t>(c->last), b.site, b.lead);
            }
        }
        // Rule 1.
        for (const Branch &b : edges) {
            if (b.declared || !ours(b.target))
                continue;
            const int first = firstAt(b.target);
            const bool pointer = b.lead == Lead::Pointer;
            std::string reason;
            if (first < 0) {
                if (!pointer)
                    reason = "lands on bytes never written";
            } else if (first > static_cast<int>(i)) {
                reason = "lands on bytes written only later";
            } else if (!pointer && cells.find(b.target)->value == 0xCC) {
                reason = "lands in block padding (CC)";
            }
            if (!reason.empty())
                problems.push_back({i, b.site, b.target, b.lead, reason});
        }
    }
    if (liveRanges)
        for (const Live &l : live)
            if (l.kind == Kind::LedInto)
                liveRanges->push_back(l.range);
    return problems;
}

std::string Describe(const std::vector<WriteOrderProblem> &problems)
{
    std::string text;
    for (const WriteOrderProblem &p : problems) {
        const char *what = p.lead == Lead::Pointer ? "pointer"
                           : p.lead == Lead::Read  ? "read"
                           : p.lead == Lead::Place ? "place"
                                                   : "branch";
        text += "write #" + std::to_string(p.write) + ": " + what + " at " + Hex(p.site) + " to " + Hex(p.target) +
                " " + p.reason + "\n";
    }
    return text;
}

}  // namespace testsupport
