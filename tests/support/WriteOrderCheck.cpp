#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace testsupport {

namespace {

using platform::GameAddress;

struct Branch {
    GameAddress site;
    GameAddress target;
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

std::vector<Branch> BranchesOf(const WriteRecord &w, const std::vector<GameAddress> &sites)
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
    return out;
}

std::string Hex(GameAddress a)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", a);
    return buffer;
}

}  // namespace

std::vector<WriteOrderProblem> WriteOrderCheck::run(const std::vector<WriteRecord> &log) const
{
    std::vector<WriteOrderProblem> problems;
    for (std::size_t i = 0; i < log.size(); ++i) {
        for (const Branch &b : BranchesOf(log[i], branchSites)) {
            const bool inCave = std::any_of(caveAreas.begin(), caveAreas.end(),
                                            [&](const AddressRange &r) { return r.contains(b.target); });
            if (!inCave)
                continue;
            // The last write up to this one that covers the target.
            std::optional<std::size_t> last;
            for (std::size_t j = 0; j <= i; ++j) {
                const WriteRecord &w = log[j];
                if (b.target >= w.address && b.target - w.address < w.bytes.size())
                    last = j;
            }
            std::string reason;
            if (!last) {
                bool later = false;
                for (std::size_t j = i + 1; j < log.size() && !later; ++j)
                    later = b.target >= log[j].address && b.target - log[j].address < log[j].bytes.size();
                reason = later ? "lands on bytes written only later" : "lands on bytes never written";
            } else if (log[*last].bytes[b.target - log[*last].address] == 0xCC) {
                reason = "lands in block padding (CC)";
            }
            if (!reason.empty())
                problems.push_back({i, b.site, b.target, reason});
        }
    }
    return problems;
}

std::string Describe(const std::vector<WriteOrderProblem> &problems)
{
    std::string text;
    for (const WriteOrderProblem &p : problems)
        text += "write #" + std::to_string(p.write) + ": branch at " + Hex(p.site) + " to " + Hex(p.target) + " " +
                p.reason + "\n";
    return text;
}

}  // namespace testsupport
