/*
 * Works out, by plain exhaustive search, which places a list of transfers forms in the game's
 * memory and an order for them. ModelPlan drives the rest: JoinedRuns merges the ranges that
 * overlap, MakePlace lays the transfers of one run over each other, LeadsOf reads from blocks and
 * bytes which places lead into which, and Order turns those leads into groups and a sequence.
 * Places are known by their index in the Model until ModelPlan turns the indices into addresses.
 * All places must be in the Model before the first leads are looked for, as a lead is found by
 * searching them.
 */
#include "tests/platform/WritePlanReference.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {
namespace {

using game::GameAddress;
using game::Place;
using game::PlannedBlock;
using game::PlannedTransfer;

constexpr std::string_view kAnd = "、";

// Half-open, with end the first address past the range: [0x10, 0x14) and [0x14, 0x18) touch but
// share no byte, so they stay two runs.
struct Range {
    GameAddress begin;
    GameAddress end;
    bool holds(GameAddress a) const { return a >= begin && a < end; }
    bool sharesAByteWith(const Range &r) const { return begin < r.end && r.begin < end; }
};

// Each transfer's bytes, each block it notes and each declared run, joined
// while two share a byte.
std::vector<Range> JoinedRuns(std::span<const PlannedTransfer> transfers,
                              std::span<const std::pair<GameAddress, GameAddress>> joined)
{
    std::vector<Range> runs;
    for (const PlannedTransfer &t : transfers) {
        // A transfer without bytes counts for nothing, its noted blocks included; ModelPlan passes
        // it over in the same way.
        if (t.bytes.empty())
            continue;
        runs.push_back({t.address, t.address + static_cast<GameAddress>(t.bytes.size())});
        for (const PlannedBlock &b : t.blocks)
            runs.push_back({b.address, b.address + b.length});
    }
    for (const auto &[begin, end] : joined)
        if (begin < end)
            runs.push_back({begin, end});
    // Joins the first overlapping pair and tells whether there was one. The search then starts
    // anew, since the erase shifts the indices and the wider range may overlap one already
    // compared: of [0, 4), [6, 9) and [3, 7), the first and third become [0, 7), which then takes
    // in [6, 9).
    const auto joinTwo = [&] {
        for (std::size_t i = 0; i < runs.size(); ++i)
            for (std::size_t j = i + 1; j < runs.size(); ++j)
                if (runs[i].sharesAByteWith(runs[j])) {
                    runs[i] = {std::min(runs[i].begin, runs[j].begin), std::max(runs[i].end, runs[j].end)};
                    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(j));
                    return true;
                }
        return false;
    };
    while (joinTwo()) {
    }
    return runs;
}

// Names joined by "、", one by one.
std::vector<std::string> Split(std::string_view names)
{
    std::vector<std::string> parts;
    while (!names.empty()) {
        // With no separator left, the whole rest becomes the last part and the loop ends. An empty
        // text gives no parts.
        const std::size_t at = names.find(kAnd);
        parts.emplace_back(names.substr(0, at));
        names.remove_prefix(at == names.npos ? names.size() : at + kAnd.size());
    }
    return parts;
}

// The place of the transfers `of`, in the order they were made.
Place MakePlace(std::span<const PlannedTransfer> transfers, const std::vector<std::size_t> &of)
{
    // The list must name at least one transfer, or hi would stay below lo. Declared runs are not
    // counted in, so a place can be shorter than the run it stands for.
    GameAddress lo = ~GameAddress{0}, hi = 0;
    for (const std::size_t i : of) {
        const PlannedTransfer &t = transfers[i];
        lo = std::min(lo, t.address);
        hi = std::max(hi, t.address + static_cast<GameAddress>(t.bytes.size()));
        for (const PlannedBlock &b : t.blocks) {
            lo = std::min(lo, b.address);
            hi = std::max(hi, b.address + b.length);
        }
    }
    Place p;
    p.address = lo;
    p.gameBytes = true;
    // An empty entry is a byte no transfer writes, as distinct from a written zero. Later
    // transfers overwrite earlier ones, so the last byte written to an address stands.
    std::vector<std::optional<std::uint8_t>> bytes(hi - lo);
    std::vector<std::string> names;
    for (const std::size_t i : of) {
        const PlannedTransfer &t = transfers[i];
        for (std::size_t n = 0; n < t.bytes.size(); ++n)
            bytes[t.address - lo + n] = t.bytes[n];
        // A block written in pieces is named once.
        const std::vector<std::string> parts = Split(t.names);
        // Only the tail of the names is compared: after A and B, a transfer named B adds nothing,
        // while one named A is listed again.
        const bool named =
            parts.size() <= names.size() &&
            std::equal(parts.begin(), parts.end(), names.end() - static_cast<std::ptrdiff_t>(parts.size()));
        if (!parts.empty() && !named)
            names.insert(names.end(), parts.begin(), parts.end());
        if (std::ranges::find(p.origins, t.origin) == p.origins.end())
            p.origins.push_back(t.origin);
        p.blocks.insert(p.blocks.end(), t.blocks.begin(), t.blocks.end());
        p.transfers.push_back(i);
        // The indices come in ascending order, so this ends as the highest one, by which Order
        // sorts.
        p.last = i;
        p.gameBytes = p.gameBytes && t.gameBytes;
    }
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // An unwritten byte is held as zero, so that an index stays an offset from the place's
        // address.
        p.bytes.push_back(bytes[n].value_or(0));
        if (bytes[n])
            continue;
        // Neighbouring unwritten bytes share one gap of offset and length: with bytes 0, 1 and 4
        // of five written, byte 2 opens (2, 1) and byte 3 makes it (2, 2).
        if (!p.gaps.empty() && p.gaps.back().first + p.gaps.back().second == n)
            ++p.gaps.back().second;
        else
            p.gaps.emplace_back(n, 1);
    }
    for (const std::string &name : names)
        p.names += (p.names.empty() ? "" : std::string(kAnd)) + name;
    return p;
}

// Entry k of runOf is the index in runs of the run behind places[k], so the two lists must grow
// together.
struct Model {
    std::vector<Range> runs;
    std::vector<Place> places;
    std::vector<std::size_t> runOf;  // of each place
    game::PlanAreas areas;

    bool inFree(GameAddress a) const { return a >= areas.freeBegin && a < areas.freeEnd; }
    bool inData(GameAddress a) const { return a >= areas.dataBegin && a < areas.dataEnd; }
    // The place whose run holds `a`, wherever in the run.
    std::optional<std::size_t> placeAt(GameAddress a) const
    {
        // Joined runs share no byte, so at most one place can match.
        for (std::size_t k = 0; k < places.size(); ++k)
            if (runs[runOf[k]].holds(a))
                return k;
        return std::nullopt;
    }
    bool startsAt(std::size_t k, GameAddress a) const
    {
        return places[k].address == a ||
               std::ranges::find(places[k].blocks, a, &PlannedBlock::address) != places[k].blocks.end();
    }
};

struct Leads {
    std::set<std::size_t> all;
    std::set<std::size_t> strong;  // those that order the places of a group
};

// Gathers leads from the block records and from the place's final bytes. A lead found more than
// once is strong if one of the finds was, as the sets only grow.
Leads LeadsOf(const Model &m, std::size_t k, std::span<const PlannedTransfer> transfers, const game::BlockCalls &calls)
{
    Leads leads;
    const Place &p = m.places[k];
    // A place of the game's own bytes leads nowhere.
    if (p.gameBytes)
        return leads;
    const bool gameCode = !m.inFree(p.address);
    const auto lead = [&](GameAddress to, bool strong) {
        const std::optional<std::size_t> into = m.placeAt(to);
        // An address in no place, or in this place itself, is no lead.
        if (!into || *into == k)
            return;
        leads.all.insert(*into);
        if (strong)
            leads.strong.insert(*into);
    };
    // A jump from the free memory back into the game's code orders nothing
    // within a group.
    const auto target = [&](GameAddress to) { lead(to, gameCode || m.inFree(to)); };
    for (const PlannedBlock &b : p.blocks) {
        if (!b.block || b.block->address != b.address)
            continue;
        const auto from = b.block->offsetOf("reached_from_other_block");
        const auto to = b.block->offsetOf("reached_from_other_block_end");
        // With both labels known, branches from the first up to but not including the second are
        // left out: labels at 8 and 20 drop a branch at 19 and keep one at 20. If either is
        // unknown, every branch counts.
        for (const blocks::Branch &branch : b.block->branches)
            if (!from || !to || branch.offset < *from || branch.offset >= *to)
                target(branch.target);
        // Calls taken from the records can bind places into a group or hold a group back, but they
        // do not order places within a group.
        for (const GameAddress call : b.block->calls)
            lead(call, false);
        if (calls)
            for (const GameAddress call : calls(*b.block))
                lead(call, false);
    }
    // The program's data holds no code and no addresses.
    if (m.inData(p.address))
        return leads;
    const std::span<const std::uint8_t> bytes = p.bytes;
    // At the start of a transfer, a relative target counts wherever in a run it lands. The bytes
    // read are the place's final ones, so a later transfer over them shows.
    for (const std::size_t i : p.transfers) {
        const PlannedTransfer &t = transfers[i];
        GameAddress to = 0;
        if (game::Rel32Target(t.address, bytes.subspan(t.address - p.address, t.bytes.size()), to))
            target(to);
    }
    // Every offset is tried, since the bytes do not tell where an address or a jump begins. Four
    // bytes are read lowest first: 78 56 34 12 gives 0x12345678.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        target(GameAddress{bytes[i]} | GameAddress{bytes[i + 1]} << 8 | GameAddress{bytes[i + 2]} << 16 |
               GameAddress{bytes[i + 3]} << 24);
        GameAddress to = 0;
        if (!game::Rel32Target(p.address + static_cast<GameAddress>(i), bytes.subspan(i), to))
            continue;
        // From the free memory, a relative target found at any offset counts only if it hits the
        // start of a place or of a noted block.
        if (gameCode)
            target(to);
        else if (const std::optional<std::size_t> into = m.placeAt(to); into && m.startsAt(*into, to))
            target(to);
    }
    return leads;
}

// The places of each group, each after those of its group that its strong
// leads reach and that do not reach it back.
using After = std::vector<std::set<std::size_t>>;

std::vector<std::size_t> Order(const Model &m, const std::vector<Leads> &leads, std::vector<std::size_t> &groupOf,
                               After &after)
{
    const std::size_t n = m.places.size();
    // The turns: the game's own bytes first, then by the last transfer.
    std::vector<std::size_t> byTurn(n), turn(n);
    std::iota(byTurn.begin(), byTurn.end(), 0);
    // A transfer starts in one run only, so no two places share their last transfer and there are
    // no ties.
    std::ranges::sort(byTurn, [&](std::size_t a, std::size_t b) {
        const Place &x = m.places[a], &y = m.places[b];
        return x.gameBytes != y.gameBytes ? x.gameBytes : x.last < y.last;
    });
    for (std::size_t t = 0; t < n; ++t)
        turn[byTurn[t]] = t;

    // The groups: places that lead into one another through any others.
    const auto reachOf = [&](auto leadsOf) {
        std::vector<std::set<std::size_t>> reach(n);
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<std::size_t> todo(leadsOf(k).begin(), leadsOf(k).end());
            while (!todo.empty()) {
                const std::size_t q = todo.back();
                todo.pop_back();
                // Only a place reached for the first time is followed further, which ends the walk
                // on cycles. A place is in its own reach only when a cycle leads back to it.
                if (reach[k].insert(q).second)
                    todo.insert(todo.end(), leadsOf(q).begin(), leadsOf(q).end());
            }
        }
        return reach;
    };
    const std::vector<std::set<std::size_t>> reach =
        reachOf([&](std::size_t k) -> const std::set<std::size_t> & { return leads[k].all; });
    const std::vector<std::set<std::size_t>> strongReach =
        reachOf([&](std::size_t k) -> const std::set<std::size_t> & { return leads[k].strong; });
    std::vector<std::size_t> group(n);
    std::map<std::size_t, std::vector<std::size_t>> members;
    for (std::size_t k = 0; k < n; ++k) {
        // A group goes by the lowest index among its members.
        group[k] = k;
        for (std::size_t q = 0; q < k; ++q)
            if (reach[k].contains(q) && reach[q].contains(k)) {
                group[k] = group[q];
                break;
            }
        members[group[k]].push_back(k);
    }
    // Within a group: the places in the free memory first (nothing of the
    // game's leads there yet), then by turn, each after those its strong
    // leads reach in the group, as far as they do not reach it back.
    after.assign(n, {});
    for (std::size_t k = 0; k < n; ++k)
        for (const std::size_t w : strongReach[k])
            if (group[w] == group[k] && w != k && !strongReach[w].contains(k))
                after[k].insert(w);
    for (auto &[g, list] : members) {
        std::ranges::sort(list, [&](std::size_t a, std::size_t b) {
            const bool freeA = m.inFree(m.places[a].address), freeB = m.inFree(m.places[b].address);
            return freeA != freeB ? freeA : turn[a] < turn[b];
        });
        std::vector<std::size_t> sorted;
        std::set<std::size_t> visited;
        // Marks a place before following its strong leads, so cycles end, and adds it once they
        // have returned. If A comes first in the list and leads strongly into B, B goes in before
        // A.
        const std::function<void(std::size_t)> visit = [&](std::size_t v) {
            visited.insert(v);
            for (const std::size_t w : leads[v].strong)
                if (group[w] == g && !visited.contains(w))
                    visit(w);
            sorted.push_back(v);
        };
        for (const std::size_t v : list)
            if (!visited.contains(v))
                visit(v);
        list = sorted;
    }
    // Each group at the turn of its last place; one that leads into groups
    // not in yet waits, and goes in right after the last of them, those
    // waiting for the same group by their turns.
    std::map<std::size_t, std::set<std::size_t>> groupLeads;
    std::vector<std::pair<std::size_t, std::size_t>> dueGroups;  // (turn, group)
    for (const auto &[g, list] : members) {
        std::size_t due = 0;
        for (const std::size_t k : list) {
            due = std::max(due, turn[k]);
            for (const std::size_t into : leads[k].all)
                if (group[into] != g)
                    groupLeads[g].insert(group[into]);
        }
        dueGroups.emplace_back(due, g);
    }
    std::ranges::sort(dueGroups);
    std::vector<std::size_t> order, waiting;
    std::set<std::size_t> in;
    // A group that leads into no other gets an empty set here and is ready at once.
    const auto ready = [&](std::size_t g) {
        return std::ranges::all_of(groupLeads[g], [&](std::size_t h) { return in.contains(h); });
    };
    // Puts in a group, then each waiting one for which it was the last missing. Groups cannot wait
    // in a circle, as places that reach one another are already one group. The search starts over
    // each time because the inner call may have taken entries out of waiting too. If the first
    // group due leads into the second, it waits, the second goes in, and the first follows
    // directly.
    const std::function<void(std::size_t)> goIn = [&](std::size_t g) {
        order.insert(order.end(), members[g].begin(), members[g].end());
        in.insert(g);
        for (;;) {
            const auto next =
                std::ranges::find_if(waiting, [&](std::size_t w) { return groupLeads[w].contains(g) && ready(w); });
            if (next == waiting.end())
                break;
            const std::size_t w = *next;
            waiting.erase(next);
            goIn(w);
        }
    };
    for (const auto &[due, g] : dueGroups) {
        if (ready(g))
            goIn(g);
        else
            waiting.push_back(g);
    }
    // The groups numbered in the order they go in.
    std::map<std::size_t, std::size_t> number;
    groupOf.assign(n, 0);
    // The size is taken before the insertion, so the first group gets 0 and the next new one 1; a
    // group already numbered keeps its number.
    for (const std::size_t k : order)
        groupOf[k] = number.emplace(group[k], number.size()).first->second;
    return order;
}

}  // namespace

std::vector<ModelPlace> ModelPlan(std::span<const PlannedTransfer> transfers,
                                  std::span<const std::pair<GameAddress, GameAddress>> joined,
                                  const game::PlanAreas &areas, const game::BlockCalls &calls)
{
    Model m;
    m.areas = areas;
    m.runs = JoinedRuns(transfers, joined);
    // A place for each run whose bytes a transfer starts in.
    for (std::size_t r = 0; r < m.runs.size(); ++r) {
        std::vector<std::size_t> of;
        for (std::size_t i = 0; i < transfers.size(); ++i)
            if (!transfers[i].bytes.empty() && m.runs[r].holds(transfers[i].address))
                of.push_back(i);
        // A run in which no transfer starts, such as a declared one nothing is written to, gives
        // no place, so no lead can end there.
        if (of.empty())
            continue;
        m.places.push_back(MakePlace(transfers, of));
        m.runOf.push_back(r);
    }
    std::vector<Leads> leads;
    for (std::size_t k = 0; k < m.places.size(); ++k)
        leads.push_back(LeadsOf(m, k, transfers, calls));
    std::vector<std::size_t> groupOf;
    After after;
    std::vector<ModelPlace> plan;
    // Order is called once, before the first pass, so groupOf and after are filled when the body
    // reads them.
    for (const std::size_t k : Order(m, leads, groupOf, after)) {
        ModelPlace &out = plan.emplace_back();
        out.place = m.places[k];
        for (const std::size_t into : leads[k].all)
            out.leadsInto.insert(m.places[into].address);
        out.group = groupOf[k];
        // Decided by the place's first address alone.
        out.inFree = m.inFree(out.place.address);
        for (const std::size_t w : after[k])
            out.after.insert(m.places[w].address);
    }
    return plan;
}

}  // namespace testsupport
