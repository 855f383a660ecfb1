#include "platform/WritePlan.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <functional>
#include <map>
#include <numeric>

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

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct Run {
    GameAddress begin;
    GameAddress end;
};

// The runs of bytes that are one place: runs that share a byte joined.
std::vector<Run> JoinedRuns(std::span<const PlannedTransfer> transfers,
                            std::span<const std::pair<GameAddress, GameAddress>> joined)
{
    std::vector<Run> runs;
    for (const PlannedTransfer &t : transfers) {
        if (t.bytes.empty())
            continue;
        runs.push_back({t.address, t.address + static_cast<GameAddress>(t.bytes.size())});
        for (const PlannedBlock &b : t.blocks)
            runs.push_back({b.address, b.address + b.length});
    }
    // A declared run joins only the transfers it holds.
    for (const auto &[begin, end] : joined)
        if (begin < end)
            runs.push_back({begin, end});
    std::ranges::sort(runs, {}, &Run::begin);
    std::vector<Run> out;
    for (const Run &r : runs) {
        if (!out.empty() && r.begin < out.back().end)
            out.back().end = std::max(out.back().end, r.end);
        else
            out.push_back(r);
    }
    return out;
}

}  // namespace

std::vector<Place> PlanPlaces(std::span<const PlannedTransfer> transfers,
                              std::span<const std::pair<GameAddress, GameAddress>> joined, const PlanAreas &areas,
                              const BlockCalls &calls)
{
    const GameAddress freeBegin = areas.freeBegin, freeEnd = areas.freeEnd;
    // The lists below live only for this call: one arena, no frees.
    std::pmr::monotonic_buffer_resource arena;
    using Indices = std::pmr::vector<std::size_t>;
    using IndexLists = std::pmr::vector<Indices>;
    const std::vector<Run> runs = JoinedRuns(transfers, joined);
    const auto runOf = [&](GameAddress a) -> std::size_t {
        auto it = std::ranges::upper_bound(runs, a, {}, &Run::begin);
        if (it == runs.begin())
            return kNone;
        --it;
        return a < it->end ? static_cast<std::size_t>(it - runs.begin()) : kNone;
    };

    // The transfers of each run, in the order they were made: of(r).
    std::vector<std::size_t> runOfTransfer(transfers.size(), kNone), firstOf(runs.size() + 1, 0), byRun;
    for (std::size_t i = 0; i < transfers.size(); ++i)
        if (!transfers[i].bytes.empty())
            ++firstOf[(runOfTransfer[i] = runOf(transfers[i].address)) + 1];
    std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());
    byRun.resize(firstOf.back());
    {
        std::vector<std::size_t> next(firstOf.begin(), firstOf.end() - 1);
        for (std::size_t i = 0; i < transfers.size(); ++i)
            if (runOfTransfer[i] != kNone)
                byRun[next[runOfTransfer[i]]++] = i;
    }
    const auto of = [&](std::size_t r) {
        return std::span<const std::size_t>(byRun.data() + firstOf[r], firstOf[r + 1] - firstOf[r]);
    };

    std::vector<Place> places;
    places.reserve(runs.size());
    std::vector<std::pair<std::size_t, std::size_t>> covered;  // of a place's transfers: offset, end
    std::vector<std::size_t> placeOfRun(runs.size(), kNone), runOfPlace;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (of(r).empty())
            continue;
        // A declared run holds only the bytes from its first transfer to the
        // end of its last: around them nothing is written.
        GameAddress lo = runs[r].end, hi = runs[r].begin;
        for (std::size_t i : of(r)) {
            lo = std::min(lo, transfers[i].address);
            hi = std::max<GameAddress>(hi, transfers[i].address + static_cast<GameAddress>(transfers[i].bytes.size()));
            for (const PlannedBlock &b : transfers[i].blocks) {
                lo = std::min(lo, b.address);
                hi = std::max<GameAddress>(hi, b.address + b.length);
            }
        }
        Place p;
        p.address = lo;
        p.bytes.assign(hi - lo, 0);
        covered.clear();
        p.gameBytes = true;
        for (std::size_t i : of(r)) {
            const PlannedTransfer &t = transfers[i];
            const std::size_t at = t.address - lo;
            std::memcpy(p.bytes.data() + at, t.bytes.data(), t.bytes.size());
            covered.emplace_back(at, at + t.bytes.size());
            // A block written in pieces is named once.
            if (!t.names.empty() && p.names != t.names && !p.names.ends_with("、" + t.names))
                p.names += (p.names.empty() ? "" : "、") + t.names;
            if (std::ranges::find(p.origins, t.origin) == p.origins.end())
                p.origins.push_back(t.origin);
            p.blocks.insert(p.blocks.end(), t.blocks.begin(), t.blocks.end());
            p.last = i;
            p.transfers.push_back(i);
            p.gameBytes = p.gameBytes && t.gameBytes;
        }
        // The bytes no transfer writes.
        std::ranges::sort(covered);
        std::size_t reach = 0;
        for (const auto &[from, to] : covered) {
            if (from > reach)
                p.gaps.emplace_back(reach, from - reach);
            reach = std::max(reach, to);
        }
        if (reach < p.bytes.size())
            p.gaps.emplace_back(reach, p.bytes.size() - reach);
        placeOfRun[r] = places.size();
        runOfPlace.push_back(r);
        places.push_back(std::move(p));
    }

    // What each place leads into.
    const auto placeAt = [&](GameAddress a) {
        const std::size_t r = runOf(a);
        return r == kNone ? kNone : placeOfRun[r];
    };
    // Every lead, and those that order places that lead into one another.
    IndexLists leads(places.size(), &arena), strong(places.size(), &arena);
    std::vector<GameAddress> starts;
    for (const Place &p : places) {
        starts.push_back(p.address);
        for (const PlannedBlock &b : p.blocks)
            starts.push_back(b.address);
    }
    std::ranges::sort(starts);
    std::vector<GameAddress> targets, weak;
    const GameAddress lowest = runs.empty() ? 0 : runs.front().begin;
    const GameAddress highest = runs.empty() ? 0 : runs.back().end;
    for (std::size_t k = 0; k < places.size(); ++k) {
        Place &p = places[k];
        targets.clear();
        weak.clear();
        for (const PlannedBlock &b : p.blocks) {
            if (!b.block || b.block->address != b.address)
                continue;
            // Code entered only from a hook inside another block goes back
            // into that one: it runs only once that block leads there.
            const auto from = b.block->offsetOf("reached_from_other_block");
            const auto to = b.block->offsetOf("reached_from_other_block_end");
            for (const blocks::Branch &branch : b.block->branches)
                if (!from || !to || branch.offset < *from || branch.offset >= *to)
                    targets.push_back(branch.target);
            weak.insert(weak.end(), b.block->calls.begin(), b.block->calls.end());
            if (calls)
                for (GameAddress target : calls(*b.block))
                    weak.push_back(target);
        }
        const bool gameCode = p.address < freeBegin || p.address >= freeEnd;
        // The program's data holds no code and no addresses.
        const bool data = p.address >= areas.dataBegin && p.address < areas.dataEnd;
        // A hook: a call or jump at the start of a transfer.
        for (std::size_t i : of(runOfPlace[k])) {
            const PlannedTransfer &t = transfers[i];
            GameAddress target = 0;
            const std::size_t at = t.address - p.address;
            if (!data && Rel32Target(t.address, std::span(p.bytes).subspan(at, t.bytes.size()), target))
                targets.push_back(target);
        }
        const std::uint8_t *bytes = p.bytes.data();
        const std::size_t size = p.bytes.size();
        for (std::size_t i = 0; !data && i + 4 <= size; ++i) {
            GameAddress value = 0;
            std::memcpy(&value, bytes + i, 4);  // little-endian, as the game
            if (value - lowest < highest - lowest)
                targets.push_back(value);
            // Over the game's code every call and jump; in the free memory
            // those that land on the start of a place or block (code held
            // as data bytes).
            const std::uint8_t op = bytes[i];
            if (op != 0xE8 && op != 0xE9 && op != 0x0F)
                continue;
            GameAddress target = 0;
            if (Rel32Target(p.address + static_cast<GameAddress>(i), std::span(bytes + i, size - i), target) &&
                (gameCode || std::ranges::binary_search(starts, target)))
                targets.push_back(target);
        }
        const auto lead = [&](GameAddress target, bool isStrong) {
            const std::size_t into = placeAt(target);
            if (into == kNone || into == k)
                return;
            if (std::ranges::find(leads[k], into) == leads[k].end()) {
                leads[k].push_back(into);
                p.leadsInto.push_back(places[into].address);
            }
            if (isStrong && std::ranges::find(strong[k], into) == strong[k].end())
                strong[k].push_back(into);
        };
        // A jump from the free memory back into the game's code lands on a
        // start of the game's instructions, before the place there goes
        // in and after.
        for (GameAddress target : targets)
            lead(target, gameCode || (target >= freeBegin && target < freeEnd));
        for (GameAddress target : weak)
            lead(target, false);
    }

    // Each place's turn: the game's own bytes first, then by the last
    // transfer.
    // (Each transfer is the last of one place at most: by it, in one pass.)
    std::vector<std::size_t> byLast(transfers.size(), kNone), byTurn, turn(places.size());
    for (std::size_t k = 0; k < places.size(); ++k)
        byLast[places[k].last] = k;
    byTurn.reserve(places.size());
    for (const bool gameBytes : {true, false})
        for (std::size_t k : byLast)
            if (k != kNone && places[k].gameBytes == gameBytes)
                byTurn.push_back(k);
    for (std::size_t t = 0; t < byTurn.size(); ++t)
        turn[byTurn[t]] = t;

    // Places that lead into one another (a hook into a block that jumps
    // back into the hook's patch) are one group: its places in the free
    // memory go first, nothing of the game's leads there yet; then those
    // over the game's code. Each group is due at the turn of its last place.
    std::vector<std::size_t> group(places.size(), kNone), index(places.size(), kNone), low(places.size());
    std::vector<std::size_t> stack;
    std::vector<bool> onStack(places.size(), false);
    IndexLists groups(&arena);
    std::size_t counter = 0;
    const auto connect = [&](auto &self, std::size_t v) -> void {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        for (std::size_t w : leads[v]) {
            if (index[w] == kNone) {
                self(self, w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v])
            return;
        Indices members(&arena);
        std::size_t w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            group[w] = groups.size();
            members.push_back(w);
        } while (w != v);
        groups.push_back(std::move(members));
    };
    for (std::size_t k : byTurn)
        if (index[k] == kNone)
            connect(connect, k);
    const auto inFree = [&](std::size_t k) { return places[k].address >= freeBegin && places[k].address < freeEnd; };
    std::vector<std::size_t> due(groups.size(), 0);
    IndexLists groupLeads(groups.size(), &arena);
    std::vector<bool> visited(places.size(), false);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::ranges::sort(groups[g], [&](std::size_t a, std::size_t b) {
            return inFree(a) != inFree(b) ? inFree(a) : turn[a] < turn[b];
        });
        // Within the group, a place after those its code's own calls and
        // jumps lead into, as far as they do not lead back.
        if (groups[g].size() > 1) {
            Indices sorted(&arena);
            const auto visit = [&](auto &self, std::size_t v) -> void {
                visited[v] = true;
                for (std::size_t w : strong[v])
                    if (group[w] == g && !visited[w])
                        self(self, w);
                sorted.push_back(v);
            };
            for (std::size_t v : groups[g])
                if (!visited[v])
                    visit(visit, v);
            groups[g] = std::move(sorted);
        }
        for (std::size_t k : groups[g]) {
            due[g] = std::max(due[g], turn[k]);
            for (std::size_t into : leads[k])
                if (group[into] != g && std::ranges::find(groupLeads[g], group[into]) == groupLeads[g].end())
                    groupLeads[g].push_back(group[into]);
        }
    }

    // The groups in their turn; one that leads into a group not yet in
    // waits for it and goes in right after it.
    // (Each group is due at the turn of one place of its own.)
    std::vector<std::size_t> groupAt(places.size(), kNone), groupsByTurn;
    for (std::size_t g = 0; g < groups.size(); ++g)
        groupAt[due[g]] = g;
    for (std::size_t g : groupAt)
        if (g != kNone)
            groupsByTurn.push_back(g);
    std::vector<bool> done(groups.size(), false);
    IndexLists waiting(groups.size(), &arena);
    std::vector<std::size_t> order;
    order.reserve(places.size());
    const auto tryGroup = [&](auto &self, std::size_t g) -> void {
        if (done[g])
            return;
        for (std::size_t into : groupLeads[g])
            if (!done[into]) {
                waiting[into].push_back(g);
                return;
            }
        done[g] = true;
        order.insert(order.end(), groups[g].begin(), groups[g].end());
        Indices waiters = std::move(waiting[g]);
        for (std::size_t w : waiters)
            self(self, w);
    };
    for (std::size_t g : groupsByTurn)
        tryGroup(tryGroup, g);
    std::vector<Place> ordered;
    ordered.reserve(places.size());
    for (std::size_t k : order)
        ordered.push_back(std::move(places[k]));
    return ordered;
}

}  // namespace game
