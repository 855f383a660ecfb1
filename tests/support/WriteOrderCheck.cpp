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

// How a place went live.
enum class Kind {
    LedInto,   // a write in the cave areas that live code or data leads into
    Code,      // code over the game's own (a run of code places), from its first write
    Patch,     // any other write over the game's code or data, from that write
    Read,      // a table that live code reads
    GameRead,  // a table that the game's own code reads, from its first write
    Earlier,   // a write in the cave areas that an earlier apply made live
};

// What the check says of a place of each kind that goes in in parts, or
// that a write changes once it is live.
struct Words {
    const char *inParts;
    const char *changed;
};

Words WordsOf(Kind kind)
{
    switch (kind) {
    case Kind::Code:
        return {"writes code over the game's own in parts", "changes code over the game's own after it went in"};
    case Kind::Patch:
        return {"writes a patch of the game's code in parts", "changes a patch of the game's code after it went in"};
    case Kind::Read:
        return {"writes a table that live code reads in parts", "changes a table that live code already reads"};
    case Kind::GameRead:
        return {"writes a table the game reads in parts", "changes a table the game already reads"};
    case Kind::Earlier:
        return {"writes a place an earlier apply made live in parts",
                "changes a place an earlier apply made live after it went in"};
    case Kind::LedInto:
        break;
    }
    return {"writes a block already led into in parts", "changes a block already led into"};
}

// A place live before its first write: that write puts it in whole.
struct LivePlace {
    AddressRange range;
    Kind kind;
    bool written = false;
};

// A live place, and how it went live.
struct Live {
    AddressRange range;
    GameAddress site;
    Lead lead;
    Kind kind;
};

// One run of the check over a log, write by write: each write is held to
// rule 3 (places go in whole, nothing changes a live place), then recorded;
// in a first apply rule 2 (what live code leads into goes live, and is
// written by then) and rule 1 (where its calls, jumps and pointers land)
// are asked of it then.
class Pass {
public:
    // `earlier`: the writes at the log's start that an apply of their own
    // made (a launch's early pass), which the rest writes over.
    Pass(const WriteOrderCheck &check, const std::vector<WriteRecord> &log, Apply apply, std::size_t earlier = 0);

    std::vector<WriteOrderProblem> run(std::vector<AddressRange> *liveRanges);

private:
    // Set up: the code runs, the program's bytes, the places live before
    // their first write, the edges of each write.
    void findProgramBytes();
    void findLivePlaces();
    void findEdges();
    // Rule 1's exception: the writes in the cave areas that lead into one
    // another, and whether each such cycle is whole before anything leads
    // into it.
    void findCycles();
    // The apply after the earlier one starts: what that wrote is live before
    // this apply writes it again.
    void overEarlierApply();
    bool inOneWholeCycle(std::size_t i, std::size_t j) const
    {
        const std::int32_t c = cycleOf_[i];
        return c >= 0 && c == cycleOf_[j] && wholeFirst_[static_cast<std::size_t>(c)];
    }

    // Rule 3: the places live before write `i` that it is the first to
    // touch, each put in whole or reported; they go live once it is recorded.
    std::vector<std::pair<AddressRange, Kind>> placesItPutsIn(std::size_t i);
    // Rule 3: write `i` changes no live place (but for its exceptions).
    void changesNoLivePlace(std::size_t i);
    void record(std::size_t i);
    // Rule 2.
    void followWhatLiveCodeLeadsInto(std::size_t i);
    void goLive(std::size_t j, GameAddress site, Lead lead);
    // An edge of live code into the game's own code (not the program's
    // bytes): true, and reported when the bytes there are written only by a
    // later write (but for a listed landing on its first byte).
    bool intoTheGamesCode(const Branch &b);
    // Rule 1.
    void checkLandings(std::size_t i);

    // Marks `range` live; a table whose readers it completes goes live too.
    void markLive(const AddressRange &range, GameAddress site, Lead lead, Kind kind);
    bool ours(GameAddress a) const { return InSorted(ourRanges_, a); }
    int firstAt(GameAddress a) const
    {
        const Cell *c = cells_.find(a);
        return c ? c->first : -1;
    }
    void report(std::size_t write, GameAddress site, GameAddress target, Lead lead, std::string reason)
    {
        problems_.push_back({write, site, target, lead, std::move(reason)});
    }

    const WriteOrderCheck &check_;
    const std::vector<WriteRecord> &log_;
    const Apply apply_;
    const std::size_t earlier_;
    std::vector<WriteOrderProblem> problems_;
    Cells cells_;
    std::vector<AddressRange> codeRuns_;
    std::vector<AddressRange> ourRanges_;
    std::vector<LivePlace> livePlaces_;
    std::vector<std::vector<Branch>> edges_;
    std::vector<Live> live_;
    std::vector<bool> writeLive_, followed_;
    std::vector<std::vector<bool>> readersMet_;
    std::vector<bool> tableLive_;
    // Per write its cycle (-1 for none), and per cycle whether it is whole
    // before anything leads into it.
    std::vector<std::int32_t> cycleOf_;
    std::vector<bool> wholeFirst_;
    std::size_t now_ = 0;  // the write being checked
};

Pass::Pass(const WriteOrderCheck &check, const std::vector<WriteRecord> &log, Apply apply, std::size_t earlier)
    : check_(check), log_(log), apply_(apply), earlier_(earlier), writeLive_(log.size(), false),
      followed_(log.size(), false), tableLive_(check.tableReads.size(), false)
{
    for (std::size_t i = 0; i < log.size(); ++i)
        for (std::size_t k = 0; k < log[i].bytes.size(); ++k) {
            Cell &c = cells_.at(log[i].address + static_cast<GameAddress>(k));
            if (c.first < 0)
                c.first = static_cast<std::int32_t>(i);
        }
    for (const TableRead &t : check.tableReads)
        readersMet_.emplace_back(t.readers.size(), false);
    findProgramBytes();
    findLivePlaces();
    findEdges();
    findCycles();
}

void Pass::findProgramBytes()
{
    // The code places the log writes, those next to one another as one run.
    std::vector<AddressRange> written;
    for (const AddressRange &place : check_.codePlaces)
        if (std::any_of(log_.begin(), log_.end(), [&](const WriteRecord &w) { return place.overlaps(RangeOf(w)); }))
            written.push_back(place);
    codeRuns_ = Merged(written);
    ourRanges_ = check_.caveAreas;
    ourRanges_.insert(ourRanges_.end(), codeRuns_.begin(), codeRuns_.end());
    for (const TableRead &t : check_.tableReads)
        ourRanges_.push_back(t.table);
    ourRanges_ = Merged(ourRanges_);
}

void Pass::findLivePlaces()
{
    for (const AddressRange &r : codeRuns_)
        livePlaces_.push_back({r, Kind::Code});
    for (const TableRead &t : check_.tableReads)
        if (t.readers.empty())
            livePlaces_.push_back({t.table, Kind::GameRead});
    if (apply_ == Apply::First)
        return;
    // An earlier apply wrote every place of the log, and what reads its
    // tables: all of it is live before this apply writes it again.
    const auto writes = [this](const AddressRange &r) {
        return std::any_of(log_.begin(), log_.end(), [&r](const WriteRecord &w) { return r.overlaps(RangeOf(w)); });
    };
    for (std::size_t t = 0; t < check_.tableReads.size(); ++t) {
        const TableRead &read = check_.tableReads[t];
        if (read.readers.empty() || !writes(read.table))
            continue;
        const bool everyReader = std::all_of(read.readers.begin(), read.readers.end(), [&](const auto &reader) {
            return std::any_of(reader.begin(), reader.end(), writes);
        });
        if (everyReader) {
            tableLive_[t] = true;
            livePlaces_.push_back({read.table, Kind::Read});
        }
    }
    for (const WriteRecord &w : log_)
        if (!w.bytes.empty())
            livePlaces_.push_back({RangeOf(w), InAny(check_.caveAreas, w.address) ? Kind::Earlier : Kind::Patch});
}

void Pass::findEdges()
{
    // What an edge may lead into: the program's bytes and the bytes the log
    // writes over the game's own.
    const auto counts = [this](GameAddress a) { return ours(a) || firstAt(a) >= 0; };
    edges_.resize(log_.size());
    for (std::size_t i = 0; i < log_.size(); ++i) {
        const WriteRecord &w = log_[i];
        edges_[i] = EdgesOf(w, check_.branchSites, !InAny(check_.caveAreas, w.address), check_.carriedOver, counts);
        for (const BlockCall &call : check_.blockCalls)
            if (call.from == w.address)
                edges_[i].push_back({call.from, call.target, Lead::Branch, true});
    }
}

void Pass::findCycles()
{
    // What each write in the cave areas leads into there: the first write
    // of the bytes its calls, jumps and pointers land on.
    const auto cave = [this](std::size_t i) { return InAny(check_.caveAreas, log_[i].address); };
    const auto into = [&](std::size_t i, const Branch &b) -> int {
        const int j = firstAt(b.target);
        return j >= 0 && static_cast<std::size_t>(j) != i && cave(static_cast<std::size_t>(j)) ? j : -1;
    };
    // The writes that lead into one another (Tarjan's strongly connected
    // components, of two writes or more).
    const std::size_t n = log_.size();
    cycleOf_.assign(n, -1);
    std::vector<std::int32_t> index(n, -1), low(n, 0);
    std::vector<std::size_t> stack;
    std::vector<bool> onStack(n, false);
    std::int32_t counter = 0, cycles = 0;
    const auto connect = [&](auto &self, std::size_t v) -> void {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        for (const Branch &b : edges_[v]) {
            const int w = into(v, b);
            if (w < 0)
                continue;
            const auto u = static_cast<std::size_t>(w);
            if (index[u] < 0) {
                self(self, u);
                low[v] = std::min(low[v], low[u]);
            } else if (onStack[u]) {
                low[v] = std::min(low[v], index[u]);
            }
        }
        if (low[v] != index[v])
            return;
        const bool alone = stack.back() == v;
        std::size_t w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            if (!alone)
                cycleOf_[w] = cycles;
        } while (w != v);
        cycles += alone ? 0 : 1;
    };
    for (std::size_t i = 0; i < n; ++i)
        if (cave(i) && index[i] < 0)
            connect(connect, i);
    // A cycle is whole first when every write outside it that leads into
    // it comes after the last of its writes.
    std::vector<std::size_t> last(static_cast<std::size_t>(cycles), 0);
    for (std::size_t i = 0; i < n; ++i)
        if (cycleOf_[i] >= 0)
            last[static_cast<std::size_t>(cycleOf_[i])] = i;
    wholeFirst_.assign(static_cast<std::size_t>(cycles), true);
    for (std::size_t k = 0; k < n; ++k)
        for (const Branch &b : edges_[k]) {
            const int j = firstAt(b.target);
            if (j < 0 || cycleOf_[static_cast<std::size_t>(j)] < 0)
                continue;
            const auto c = static_cast<std::size_t>(cycleOf_[static_cast<std::size_t>(j)]);
            if (cycleOf_[k] != cycleOf_[static_cast<std::size_t>(j)] && k < last[c])
                wholeFirst_[c] = false;
        }
}

std::vector<WriteOrderProblem> Pass::run(std::vector<AddressRange> *liveRanges)
{
    for (std::size_t i = 0; i < log_.size(); ++i) {
        now_ = i;
        if (i == earlier_ && i > 0)
            overEarlierApply();
        const WriteRecord &w = log_[i];
        if (w.bytes.empty())
            continue;
        const auto goneLive = placesItPutsIn(i);
        changesNoLivePlace(i);
        record(i);
        for (const auto &[place, kind] : goneLive)
            markLive(place, place.begin, Lead::Place, kind);
        // Every write over the game's code or data is a place, live from now on.
        if (!InAny(check_.caveAreas, w.address))
            markLive(RangeOf(w), w.address, Lead::Place, Kind::Patch);
        // Rules 1 and 2 ask whether what a write leads into is there yet;
        // in a second apply an earlier one wrote it.
        if (apply_ == Apply::First) {
            followWhatLiveCodeLeadsInto(i);
            checkLandings(i);
        }
    }
    if (liveRanges)
        for (const Live &l : live_)
            if (l.kind == Kind::LedInto)
                liveRanges->push_back(l.range);
    return std::move(problems_);
}

void Pass::overEarlierApply()
{
    // As in a second apply: every place the earlier apply wrote (a write, a
    // code run, a table live code or the game reads) is live before this
    // apply writes it again, so this apply's first write over it puts it in
    // whole, and it goes live again from that write on. Rules 1 and 2 hold
    // as in a first apply: the earlier apply's bytes are there.
    const auto early = [this](const AddressRange &r) {
        return std::any_of(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(earlier_),
                           [&r](const WriteRecord &w) { return r.overlaps(RangeOf(w)); });
    };
    std::vector<LivePlace> again;
    for (std::size_t k = 0; k < earlier_; ++k)
        if (!log_[k].bytes.empty())
            again.push_back({RangeOf(log_[k]), InAny(check_.caveAreas, log_[k].address) ? Kind::Earlier : Kind::Patch});
    for (const AddressRange &r : codeRuns_)
        if (early(r))
            again.push_back({r, Kind::Code});
    for (std::size_t t = 0; t < check_.tableReads.size(); ++t) {
        const TableRead &read = check_.tableReads[t];
        if (read.readers.empty() ? early(read.table) : tableLive_[t])
            again.push_back({read.table, read.readers.empty() ? Kind::GameRead : Kind::Read});
    }
    for (const LivePlace &place : again)
        for (GameAddress a = place.range.begin; a < place.range.end; ++a)
            cells_.at(a).live = -1;
    livePlaces_.insert(livePlaces_.end(), again.begin(), again.end());
}

std::vector<std::pair<AddressRange, Kind>> Pass::placesItPutsIn(std::size_t i)
{
    const WriteRecord &w = log_[i];
    const AddressRange range = RangeOf(w);
    std::vector<std::pair<AddressRange, Kind>> goneLive;
    for (LivePlace &place : livePlaces_) {
        if (place.written || !place.range.overlaps(range))
            continue;
        place.written = true;
        const AddressRange &r = place.range;
        if (range.begin <= r.begin && r.end <= range.end) {
            goneLive.push_back({r, place.kind});
            continue;
        }
        report(i, r.begin, r.end - 1, Lead::Place,
               std::string(WordsOf(place.kind).inParts) + " (first piece at " + Hex(w.address) + ")");
        goneLive.push_back({{std::max(r.begin, range.begin), std::min(r.end, range.end)}, place.kind});
    }
    return goneLive;
}

void Pass::changesNoLivePlace(std::size_t i)
{
    // A call or jump in hook form is itself what leads on (into another
    // block, checked as such), and a later slot is filled on purpose.
    const WriteRecord &w = log_[i];
    if ((check_.hooksOverLive && IsHookForm(w.bytes)) ||
        std::find(check_.laterSlots.begin(), check_.laterSlots.end(), w.address) != check_.laterSlots.end())
        return;
    for (std::size_t k = 0; k < w.bytes.size(); ++k) {
        const Cell &c = *cells_.find(w.address + static_cast<GameAddress>(k));
        if (c.live < 0 || (c.last >= 0 && c.value == w.bytes[k]))
            continue;
        const Live &l = live_[static_cast<std::size_t>(c.live)];
        report(i, l.site, w.address, l.lead, WordsOf(l.kind).changed);
        return;
    }
}

void Pass::record(std::size_t i)
{
    const WriteRecord &w = log_[i];
    for (std::size_t k = 0; k < w.bytes.size(); ++k) {
        Cell &c = cells_.at(w.address + static_cast<GameAddress>(k));
        c.last = static_cast<std::int32_t>(i);
        c.value = w.bytes[k];
    }
}

void Pass::markLive(const AddressRange &range, GameAddress site, Lead lead, Kind kind)
{
    const auto index = static_cast<std::int32_t>(live_.size());
    live_.push_back({range, site, lead, kind});
    for (GameAddress a = range.begin; a < range.end; ++a) {
        Cell &c = cells_.at(a);
        if (c.live < 0)
            c.live = index;
    }
    for (std::size_t t = 0; t < check_.tableReads.size(); ++t) {
        const TableRead &read = check_.tableReads[t];
        if (tableLive_[t] || read.readers.empty())
            continue;
        GameAddress reader = 0;
        for (std::size_t r = 0; r < read.readers.size(); ++r)
            for (const AddressRange &part : read.readers[r])
                if (part.overlaps(range)) {
                    readersMet_[t][r] = true;
                    reader = part.begin;
                }
        if (std::all_of(readersMet_[t].begin(), readersMet_[t].end(), [](bool met) { return met; })) {
            tableLive_[t] = true;
            markLive(read.table, reader ? reader : range.begin, Lead::Read, Kind::Read);
        }
    }
}

void Pass::followWhatLiveCodeLeadsInto(std::size_t i)
{
    // What the game's own code or data leads into is live from now on, and
    // so is what a call or jump written into a live place leads into; what
    // it leads into over the game's code is written.
    const WriteRecord &w = log_[i];
    if (InAny(check_.caveAreas, w.address) && cells_.find(w.address)->live < 0)
        return;
    followed_[i] = true;
    for (const Branch &b : edges_[i]) {
        if (intoTheGamesCode(b))
            continue;
        if (const Cell *c = cells_.find(b.target); c && c->last >= 0 && static_cast<std::size_t>(c->last) != i)
            goLive(static_cast<std::size_t>(c->last), b.site, b.lead);
    }
}

void Pass::goLive(std::size_t j, GameAddress site, Lead lead)
{
    // Write `j` goes live through the edge at `site`, and with it every
    // write that its own edges lead into.
    std::vector<std::tuple<std::size_t, GameAddress, Lead>> pending = {{j, site, lead}};
    while (!pending.empty()) {
        const auto [k, via, how] = pending.back();
        pending.pop_back();
        if (writeLive_[k])
            continue;
        writeLive_[k] = true;
        markLive(RangeOf(log_[k]), via, how, Kind::LedInto);
        if (followed_[k])
            continue;
        followed_[k] = true;
        for (const Branch &b : edges_[k]) {
            if (intoTheGamesCode(b))
                continue;
            const Cell *c = cells_.find(b.target);
            if (c && c->last >= 0) {
                if (static_cast<std::size_t>(c->last) != k)
                    pending.push_back({static_cast<std::size_t>(c->last), b.site, b.lead});
            } else if (b.declared) {
                report(now_, b.site, b.target, b.lead,
                       std::string(firstAt(b.target) >= 0 ? "lands on bytes written only later"
                                                          : "lands on bytes never written") +
                           " (a call of the block from a file at " + Hex(log_[k].address) + ")");
            }
        }
    }
}

// Whether the call or jump `b` is one of `landings` (by its site and target).
bool Listed(const std::vector<Landing> &landings, const Branch &b)
{
    return std::any_of(landings.begin(), landings.end(),
                       [&b](const Landing &l) { return l.site == b.site && l.target == b.target; });
}

bool Pass::intoTheGamesCode(const Branch &b)
{
    if (ours(b.target))
        return false;
    // Whether `b` leads into bytes that a write after this one is the first
    // to write. A call or jump of a listed site may land on the first byte
    // of such a write, where the game's own instruction starts too.
    const int first = firstAt(b.target);
    if (first <= static_cast<int>(now_))
        return true;
    const bool listed = b.lead == Lead::Branch &&
                        ((log_[static_cast<std::size_t>(first)].address == b.target &&
                          Listed(check_.firstByteLandings, b)) ||
                         Listed(check_.gameBytesLandings, b));
    if (!listed)
        report(now_, b.site, b.target, b.lead, "lands on bytes written only later");
    return true;
}

void Pass::checkLandings(std::size_t i)
{
    for (const Branch &b : edges_[i]) {
        if (b.declared || !ours(b.target))
            continue;
        const int first = firstAt(b.target);
        const bool pointer = b.lead == Lead::Pointer;
        const char *reason = nullptr;
        if (first < 0) {
            if (!pointer)
                reason = "lands on bytes never written";
        } else if (first > static_cast<int>(i)) {
            // Within a cycle whole before anything leads into it, on the
            // bytes of the write that puts them in.
            const WriteRecord &there = log_[static_cast<std::size_t>(first)];
            if (!inOneWholeCycle(i, static_cast<std::size_t>(first)) &&
                !(b.lead == Lead::Branch && Listed(check_.gameBytesLandings, b)))
                reason = "lands on bytes written only later";
            else if (!pointer && there.bytes[b.target - there.address] == 0xCC)
                reason = "lands in block padding (CC)";
        } else if (!pointer && cells_.find(b.target)->value == 0xCC) {
            reason = "lands in block padding (CC)";
        }
        if (reason)
            report(i, b.site, b.target, b.lead, reason);
    }
}

}  // namespace

std::vector<WriteOrderProblem> WriteOrderCheck::run(const std::vector<WriteRecord> &log, Apply apply,
                                                    std::vector<AddressRange> *live) const
{
    return Pass(*this, log, apply).run(live);
}

std::vector<WriteOrderProblem> WriteOrderCheck::runLaunch(const std::vector<WriteRecord> &log, std::size_t early) const
{
    return Pass(*this, log, Apply::First, early).run(nullptr);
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
