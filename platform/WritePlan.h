// The places of an apply, and the order in which they go in (PlanPlaces
// below): what a place is, what leads into it and the order are the rules
// of docs/write-order.md ("How it is kept"); WritePlan.cpp follows them in
// five steps.
#pragma once

#include "blocks/Block.h"
#include "platform/GameMemory.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace game {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Who made a transfer: the apply's step (its name), and within it the
// page's steps (`trail`, 0 for none) and the step of them (-1 for none).
struct Origin {
    const char *step = nullptr;
    std::uint32_t trail = 0;
    int ruleStep = -1;
    bool operator==(const Origin &) const = default;
};

// A block noted as written by a transfer (its address and length; the
// program's block when it is one).
struct PlannedBlock {
    GameAddress address;
    std::uint32_t length;
    const blocks::Block *block;
};

// One gathered transfer.
struct PlannedTransfer {
    GameAddress address;
    Bytes bytes;
    std::string names;  // the blocks it writes, joined by "、"
    Origin origin;
    bool gameBytes = false;  // the game's own bytes (a switch patch off, a hook taken out)
    std::vector<PlannedBlock> blocks;
};

// A place as it goes in.
struct Place {
    GameAddress address = 0;
    Bytes bytes;
    // Runs of `bytes` (offset, length) that no transfer writes: the game's,
    // read before the place is written.
    std::vector<std::pair<std::size_t, std::size_t>> gaps;
    std::string names;            // the blocks it holds, joined by "、"
    std::vector<Origin> origins;  // who wrote into it, each once, in order
    std::vector<PlannedBlock> blocks;
    std::vector<std::size_t> transfers;  // the indices of its transfers
    std::size_t last = 0;                // index of its last transfer
    bool gameBytes = false;
    std::vector<GameAddress> leadsInto;  // the places it leads into, by their addresses
    GameAddress end() const { return address + static_cast<GameAddress>(bytes.size()); }
};

// Storage kept from an earlier apply for `bytes` goes back when it is far
// larger than the `needed` bytes they now hold.
inline void LetGoOfSpareStorage(Bytes &bytes, std::size_t needed)
{
    if (bytes.capacity() > 4 * needed + 4096)
        Bytes().swap(bytes);
}

// Where a rel32 call or jump written at `at` lands; false when the bytes do
// not start with E8, E9 or 0F 80..8F followed by a full displacement.
bool Rel32Target(GameAddress at, std::span<const std::uint8_t> bytes, GameAddress &target);

// The places of `transfers`, in the order they go in (above). `joined`:
// runs whose transfers are one place besides the blocks' own ([begin,
// end)). `areas`: where the game has no code (`freeBegin` … `freeEnd`, the
// free memory where the program puts its blocks and tables) and where the
// program keeps data only (`dataBegin` … `dataEnd`: no code, no addresses).
struct PlanAreas {
    GameAddress freeBegin = 0, freeEnd = 0;
    GameAddress dataBegin = 0, dataEnd = 0;
};
// `calls`: what a block may call that its bytes do not show (a block from a
// file: the routines its row names, the other pieces of its group); those
// calls order the places that lead into one another no further.
using BlockCalls = std::function<std::vector<GameAddress>(const blocks::Block &)>;
std::vector<Place> PlanPlaces(std::span<const PlannedTransfer> transfers,
                              std::span<const std::pair<GameAddress, GameAddress>> joined, const PlanAreas &areas,
                              const BlockCalls &calls = {});
// The same places by address in `places`, and in `order` the indices of
// `places` in the order they go in. Both keep their storage for the next
// call, and the places lend theirs to the places at the same index.
void PlanPlaces(std::span<const PlannedTransfer> transfers, std::span<const std::pair<GameAddress, GameAddress>> joined,
                const PlanAreas &areas, const BlockCalls &calls, std::vector<Place> &places,
                std::vector<std::size_t> &order);

}  // namespace game
