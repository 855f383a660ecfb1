#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <unordered_map>

namespace testsupport {

namespace {

using platform::GameAddress;

struct Branch {
    GameAddress site;
    GameAddress target;
    bool pointer = false;   // an absolute pointer, not a call or jump
    bool declared = false;  // a call a block from a file declares (rule (e))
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

// Rule (a): the whole write is one call or jump, padded with NOPs.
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

// Rules (a), (b) and, in a write outside the cave areas, (f): the calls and
// jumps of a write. `ours`: whether a target is the program's.
template <class Ours>
std::vector<Branch> BranchesOf(const WriteRecord &w, const std::vector<GameAddress> &sites, bool outside,
                               const Ours &ours)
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
    if (outside)
        for (std::size_t offset = 0; offset < w.bytes.size(); ++offset) {
            const GameAddress site = w.address + static_cast<GameAddress>(offset);
            if (std::any_of(out.begin(), out.end(), [site](const Branch &b) { return b.site == site; }))
                continue;
            if (auto t = Rel32At(w.address, w.bytes, offset); t && ours(*t))
                out.push_back({site, *t});
        }
    return out;
}

// Rule (c): the absolute pointers to the program's bytes in a write made
// outside the cave areas.
template <class Ours> std::vector<Branch> PointersOf(const WriteRecord &w, bool outside, const Ours &ours)
{
    std::vector<Branch> out;
    if (!outside)
        return out;
    const std::vector<std::uint8_t> &b = w.bytes;
    for (std::size_t k = 0; k + 4 <= b.size(); ++k) {
        const GameAddress value = b[k] | b[k + 1] << 8 | b[k + 2] << 16 | GameAddress(b[k + 3]) << 24;
        if (ours(value))
            out.push_back({w.address + static_cast<GameAddress>(k), value, true});
    }
    return out;
}

std::string Hex(GameAddress a)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", a);
    return buffer;
}

}  // namespace

std::vector<WriteOrderProblem> WriteOrderCheck::run(const std::vector<WriteRecord> &log,
                                                    std::vector<AddressRange> *liveRanges) const
{
    std::vector<WriteOrderProblem> problems;
    // The bytes written so far, and the cave writes that the game's own code
    // or data already leads into, directly or through the calls and jumps of
    // other live cave writes (live: the game may run them at any moment).
    std::unordered_map<GameAddress, std::uint8_t> written;
    struct Live {
        AddressRange range;
        GameAddress site;
        bool pointer;
    };
    std::vector<Live> live;
    std::vector<bool> isLive(log.size(), false);
    // Rule (f): the code places the log writes count as the program's.
    std::vector<AddressRange> writtenPlaces;
    for (const AddressRange &place : codePlaces)
        if (std::any_of(log.begin(), log.end(), [&](const WriteRecord &w) {
                return w.address < place.end && place.begin < w.address + w.bytes.size();
            }))
            writtenPlaces.push_back(place);
    const auto ours = [&](GameAddress a) { return InAny(caveAreas, a) || InAny(writtenPlaces, a); };
    std::vector<std::vector<Branch>> branchesOf(log.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        const bool outside = !InAny(caveAreas, log[i].address);
        branchesOf[i] = BranchesOf(log[i], branchSites, outside, ours);
        for (const Branch &p : PointersOf(log[i], outside, ours))
            branchesOf[i].push_back(p);
        for (const BlockCall &call : blockCalls)
            if (call.from == log[i].address)
                branchesOf[i].push_back({call.from, call.target, false, true});
    }
    // Where a call or jump lands on bytes not written by write `i` or before it.
    auto unwrittenReason = [&log](GameAddress target, std::size_t i) {
        for (std::size_t j = i + 1; j < log.size(); ++j)
            if (target >= log[j].address && target - log[j].address < log[j].bytes.size())
                return std::string("lands on bytes written only later");
        return std::string("lands on bytes never written");
    };
    // The last write up to `i` that covers `target`.
    auto coveringWrite = [&log](GameAddress target, std::size_t i) -> std::optional<std::size_t> {
        for (std::size_t j = i + 1; j-- > 0;)
            if (target >= log[j].address && target - log[j].address < log[j].bytes.size())
                return j;
        return std::nullopt;
    };
    // Write `j` goes live through the branch or pointer at `site`, and with
    // it every cave write up to `i` that its own calls and jumps lead into.
    auto goLive = [&](std::size_t j, GameAddress site, bool pointer, std::size_t i) {
        std::vector<std::pair<std::size_t, Branch>> pending = {{j, {site, 0, pointer}}};
        while (!pending.empty()) {
            const auto [k, via] = pending.back();
            pending.pop_back();
            if (isLive[k])
                continue;
            isLive[k] = true;
            const WriteRecord &c = log[k];
            live.push_back({{c.address, c.address + static_cast<GameAddress>(c.bytes.size())}, via.site, via.pointer});
            for (const Branch &b : branchesOf[k]) {
                if (b.pointer || !ours(b.target))
                    continue;
                const auto next = coveringWrite(b.target, i);
                if (next && *next != k)
                    pending.push_back({*next, b});
                else if (!next && b.declared)
                    problems.push_back({i, b.site, b.target, false,
                                        unwrittenReason(b.target, i) + " (a call of the block from a file at " +
                                            Hex(c.address) + ")"});
            }
        }
    };
    for (std::size_t i = 0; i < log.size(); ++i) {
        const WriteRecord &w = log[i];
        // Rule (d): a live block's bytes change only before what leads into
        // it. A call or jump written into a live block's slot is itself what
        // leads into another block, checked as such.
        const bool mayChangeLive = IsHookForm(w.bytes) ||
                                   std::find(laterSlots.begin(), laterSlots.end(), w.address) != laterSlots.end();
        for (const Live &l : mayChangeLive ? std::span<const Live>{} : std::span<const Live>{live}) {
            bool changes = false;
            for (std::size_t k = 0; k < w.bytes.size() && !changes; ++k) {
                const GameAddress a = w.address + static_cast<GameAddress>(k);
                if (!l.range.contains(a))
                    continue;
                const auto old = written.find(a);
                changes = old == written.end() || old->second != w.bytes[k];
            }
            if (changes) {
                problems.push_back({i, l.site, w.address, l.pointer, "changes a block already led into"});
                break;
            }
        }
        for (std::size_t k = 0; k < w.bytes.size(); ++k)
            written[w.address + static_cast<GameAddress>(k)] = w.bytes[k];

        const std::vector<Branch> &branches = branchesOf[i];
        // What the game's own bytes lead into is live from now on, and so is
        // what a call or jump written into a live block leads into.
        const bool fromLive =
            !InAny(caveAreas, w.address) ||
            std::any_of(live.begin(), live.end(), [&w](const Live &l) { return l.range.contains(w.address); });
        if (fromLive)
            for (const Branch &b : branches)
                if (ours(b.target))
                    if (const auto c = coveringWrite(b.target, i); c && *c != i)
                        goLive(*c, b.site, b.pointer, i);
        for (const Branch &b : branches) {
            if (b.declared || !ours(b.target))
                continue;
            // The last write up to this one (before it, for a pointer) that
            // covers the target.
            std::optional<std::size_t> last;
            for (std::size_t j = 0; j < i + (b.pointer ? 0 : 1); ++j) {
                const WriteRecord &w = log[j];
                if (b.target >= w.address && b.target - w.address < w.bytes.size())
                    last = j;
            }
            std::string reason;
            if (!last) {
                bool later = false;
                for (std::size_t j = i + 1; j < log.size() && !later; ++j)
                    later = b.target >= log[j].address && b.target - log[j].address < log[j].bytes.size();
                if (later)
                    reason = "lands on bytes written only later";
                else if (!b.pointer)
                    reason = "lands on bytes never written";
            } else if (!b.pointer && log[*last].bytes[b.target - log[*last].address] == 0xCC) {
                reason = "lands in block padding (CC)";
            }
            if (!reason.empty())
                problems.push_back({i, b.site, b.target, b.pointer, reason});
        }
    }
    // Rule (f): a block over the game's code, with the blocks next to it,
    // goes in by one write.
    std::vector<AddressRange> runs;
    for (const AddressRange &place : codePlaces)
        if (std::any_of(log.begin(), log.end(), [&](const WriteRecord &w) {
                return w.address <= place.begin && place.end <= w.address + w.bytes.size();
            }))
            runs.push_back(place);
    std::sort(runs.begin(), runs.end(), [](const AddressRange &a, const AddressRange &b) { return a.begin < b.begin; });
    std::vector<AddressRange> merged;
    for (const AddressRange &r : runs)
        if (!merged.empty() && r.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    for (const AddressRange &run : merged) {
        const auto first = std::find_if(log.begin(), log.end(), [&](const WriteRecord &w) {
            return w.address < run.end && run.begin < w.address + w.bytes.size();
        });
        if (first->address > run.begin || first->address + first->bytes.size() < run.end)
            problems.push_back({static_cast<std::size_t>(first - log.begin()), run.begin, run.end - 1, false,
                                "writes code over the game's own in pieces (first piece at " + Hex(first->address) +
                                    ")"});
    }
    if (liveRanges)
        for (const Live &l : live)
            liveRanges->push_back(l.range);
    return problems;
}

std::string Describe(const std::vector<WriteOrderProblem> &problems)
{
    std::string text;
    for (const WriteOrderProblem &p : problems)
        text += "write #" + std::to_string(p.write) + ": " + (p.pointer ? "pointer" : "branch") + " at " +
                Hex(p.site) + " to " + Hex(p.target) + " " + p.reason + "\n";
    return text;
}

}  // namespace testsupport
