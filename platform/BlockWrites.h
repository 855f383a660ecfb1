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

// Writes the block at its address (a cave, which notes it as written in
// this apply). Nothing is written for nullptr; the result is false then, as for a
// failed write.
bool WriteBlock(game::PatchWriter &writer, const blocks::Block *block);

// Writes the block in pieces (PatchWriter::caveInPieces: each from one
// address of `pieces` to the next, in that order, nothing more after a piece
// that failed), which notes it as written in this apply only when every
// piece was; true then. False for nullptr.
bool WriteBlockInPieces(game::PatchWriter &writer, const blocks::Block *block, std::span<const GameAddress> pieces);

// Code of exact bytes known for this game version (no block of the program's)
// that other writes lead or write into: a routine, or a patch of the game's
// code that holds another page's placeholder. Written where a fixed patch would be (bytes in the
// place of one of the program's blocks only into a block written in this
// apply), only when a call or jump at its start leads where the game may
// run (PatchWriter::runnableAt) and `into`, the block it leads into when it
// does, may run (Runnable); then noted as written in this apply, as a cave
// is. True when written.
bool WriteFixedCode(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                    std::span<const std::uint8_t> bytes);

// Puts the low `width` bytes of `v` (little-endian) into `code`, the bytes
// of a patch over the game's code written at `at`, at the game address
// `address` inside it: a patch built with the operands it runs on goes in
// with them as one transfer, so that the game never runs it with a
// placeholder. An address outside the patch is a fault of the constants
// (std::logic_error).
void PutValue(Bytes &code, GameAddress at, GameAddress address, std::uint32_t v, int width);

// Whether the game may run `block` (PatchWriter::runnable); false for nullptr.
bool Runnable(const game::PatchWriter &writer, const blocks::Block *block);

// The hooks below lead into `into` only when Runnable holds for it:
// a block that was not built, whose write failed, or that calls a block not
// written in this apply counts as absent.
//
// Switch patch that enters `into`: `onBytes` when `on` and the block is
// there, else `gameBytes`. When `onBytes` is a rel32 call or jump (E8/E9 or
// 0F 8x first) it must land inside `into`; a hook that lands elsewhere is a
// fault of its constants and throws std::logic_error.
bool WriteSwitchHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at, bool on,
                     std::span<const std::uint8_t> onBytes, std::span<const std::uint8_t> gameBytes);

// Fixed patch that enters `into`: written only when the block is there.
// Returns true when it was written. Same landing check as above.
bool WriteFixedHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                    std::span<const std::uint8_t> bytes);

// A fixed hook over game bytes that are not known, written so that it can be
// taken out again: before its first write into the attached process the
// bytes found at the site are kept (PatchWriter::keepGameBytes). Written only
// when `into` is there and that read succeeded; true when written. Same
// landing check as above.
bool WriteRestorableHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                         std::span<const std::uint8_t> bytes);

// Takes such a hook out: where the site holds `bytes`, the game bytes kept
// for it are put back. A site whose bytes cannot be read writes nothing and
// counts as a failed write.
enum class HookRemoval {
    NotThere,          // the site does not hold the hook: nothing written
    Restored,          // the kept game bytes were written back
    GameBytesUnknown,  // the site holds the hook, but no game bytes are kept for it (written before this attach)
    Failed,            // the read or the write failed
};
HookRemoval TakeOutRestorableHook(game::PatchWriter &writer, GameAddress at, std::span<const std::uint8_t> bytes);

}  // namespace game
