// The base patches: fixed writes made before any setting at every apply and
// game launch. Two float constants, the library of small routines that the
// caves of the rule pages call, two game routines replaced by new ones, and
// operand fix-ups of the game's code. Writing them again writes the same bytes.
#pragma once

#include "blocks/Block.h"
#include "platform/PatchForms.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace app::patches {

using platform::GameAddress;

// One routine block of the base patches, in write order.
struct BaseBlock {
    std::string_view name;  // name of its assembly source
    GameAddress address;
    std::uint32_t length;
};

// The 27 routine blocks, in their write order (including those the build
// does not have; see BaseBlockBuilt).
std::span<const BaseBlock> BaseBlocks();

// The assembled block of a base routine; nullptr when the build leaves it
// out because its inputs are not known (the game keeps its own code there,
// and hooks into it stay off).
const blocks::Block *BaseBlockBuilt(const BaseBlock &entry);

// The built base block that holds the game address `routine` (an entry point
// that caves call); nullptr when that routine is not built.
const blocks::Block *BaseRoutineAt(GameAddress routine);

inline constexpr GameAddress kBaseFloatOne = 0x008E8020;   // 1.0f
inline constexpr GameAddress kBaseFloatHalf = 0x008E8024;  // 0.5f

// Operand fix-ups: 2968 as 4 bytes at 0x00402A82, then the address
// 0x008E2320 into the nine address operands below, in this order.
inline constexpr GameAddress kFixupValueAddress = 0x00402A82;
inline constexpr std::uint32_t kFixupValue = 0x00000B98;
inline constexpr GameAddress kFixupPointer = 0x008E2320;
inline constexpr GameAddress kFixupPointerOperands[9] = {
    0x00411CE0, 0x00411EA8, 0x00411F00, 0x00411F37, 0x004121B8, 0x004151BE, 0x004152C4, 0x0073A8F1, 0x004151CC,
};

// `block` when every base routine it calls or jumps to is built; nullptr when
// `block` is nullptr or reaches a base routine that the build leaves out. A
// block is written only after everything it calls, so a block that needs a
// missing routine is left out too, and the hooks into it stay off.
const blocks::Block *BlockUsable(const blocks::Block *block);
// The same against another table of base routines (one whose entries the
// build may lack).
const blocks::Block *BlockUsable(const blocks::Block *block, std::span<const BaseBlock> table);
// Writes the constants, every built routine block in table order, and the
// fix-ups. A failed write ends the writing (the writer keeps it for the
// apply to name); nothing is read.
void WriteBasePatches(game::PatchWriter &writer);

}  // namespace app::patches
