// Writing machine-code blocks and the hooks that lead into them.
//
// A block that the build does not have (its source is absent because its
// inputs are not known) is nullptr. A hook always names the block it enters:
// into an absent block a switch hook is written in its off form (the game's
// own bytes) and a fixed hook is not written, so the game's code stays as it
// was. Blocks are written before the hooks that enter them.
#pragma once

#include "blocks/Block.h"
#include "platform/PatchForms.h"

#include <cstdint>
#include <span>

namespace game {

using platform::GameAddress;

// Writes the block at its address (a cave) and notes it as written in this
// apply. Nothing is written for nullptr; the result is false then, as for a
// failed write.
bool WriteBlock(game::PatchWriter &writer, const blocks::Block *block);

// Switch patch that enters `into`: `onBytes` when `on` and the block is
// built, else `gameBytes`. When `onBytes` is a rel32 call or jump (E8/E9 or
// 0F 8x first) it must land inside `into`; a hook that lands elsewhere is a
// fault of its constants and throws std::logic_error.
bool WriteSwitchHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at, bool on,
                     std::span<const std::uint8_t> onBytes, std::span<const std::uint8_t> gameBytes);

// Fixed patch that enters `into`: written only when the block is built.
// Returns true when it was written. Same landing check as above.
bool WriteFixedHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                    std::span<const std::uint8_t> bytes);

// Where a rel32 call or jump written at `at` lands; false when the bytes do
// not start with E8, E9 or 0F 80..8F followed by a full displacement.
bool Rel32Target(GameAddress at, std::span<const std::uint8_t> bytes, GameAddress &target);

}  // namespace game
