// The extended skill code and the skill-name width (TMainForm::ApplySkillNameWidth).
//
// The game knows 100 skills (0-99) with fixed effects. The extended skill
// code makes it take the effects and troop kinds of every skill from the
// combination table that the skill-table writer fills before it in the
// same apply, and skill records 100-999 from the extended table: 13 caves from
// 0x0090A000 and 19 patches of the game's code, in two layers.
//
// - The effect layer (caves 5, 6, 9-14, 16, 18, 19 and 25, the patches 15,
//   17, 21-24 and 26-32) makes the game take the effects and troop kinds of
//   skills 0-99 from the combination table, the tribe skills 91-94 through
//   the effect test, and the name-prefix entries of skills 0-99 from their
//   table. Every block of it is built.
// - The number layer (caves 1, 4 and 8, the patches 2, 3, 7 and 20, and the
//   values 34-35) lets skills 100-999 be stored, found and unpacked. Two of
//   its blocks are left out of the build (the
//   skill-record look-up and its reverse at 0x0090A000, the unpacking of a
//   stored skill number at 0x0090A090; see ExtendedSkillCode.cpp and
//   docs/blocks-left-out.md): the layer is written only when
//   block files supply both, whole or not at all.
//
// Each layer is written only when its blocks are found, built or supplied
// (the number layer also needs the effect layer), and rows 0-99 of the
// skill list are all complete at the time of the apply: written with rows
// that carry no effects, the code would strip those skills of their
// effects. Blocks of other pages that call into the code stay out in an
// apply that did not write what they call (BlockUsableInApply, below).
//
// The UI data file that widens the skill-name fields is applied in either
// case: it changes only the display of the names.
#pragma once

#include "blocks/Block.h"
#include "platform/PatchForms.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace app::patches {

using platform::GameAddress;

enum class SkillLayer { Effects, Numbers };

// One write of the extended skill code: an assembled block (by its source's
// name) or exact bytes (known for this game version, written as they are).
struct ExtendedSkillWrite {
    SkillLayer layer;
    GameAddress address;
    std::uint32_t length;
    std::string_view block;           // the block's source; empty for exact bytes
    std::vector<std::uint8_t> bytes;  // the exact bytes
    bool code = false;                // a cave or a routine of its own (noted as written)
    GameAddress into = 0;             // exact bytes: the block they lead into, written only after it
};

// Which layers an apply wrote.
struct SkillLayers {
    bool effects = false;
    bool numbers = false;
};

// Writes 1-32 in write order (each block before the hooks and calls that lead
// into it), then writes 34 and 35 (the UI data file, write 33, stands between).
std::span<const ExtendedSkillWrite> ExtendedSkillWrites();
std::span<const ExtendedSkillWrite> ExtendedSkillValues();

// The blocks of the extended code, found by name (blocks::app::find, or a
// stand-in in tests).
using BlockFinder = std::function<const blocks::Block *(std::string_view)>;

// True when every block of the layer (for the number layer: of both layers)
// is found, at its address and length, and calls only base routines that are
// built.
bool SkillLayerBuilt(SkillLayer layer, const BlockFinder &find);

// The UI data file of the skill-name width.
inline constexpr const char *SkillNameWidthFile = "\\ui-data\\WidthOfSkillName-Enable.vui";

// With `defaultSkillsComplete`, writes every layer the build has (in the
// order of writes 1-32), then applies the UI data file through
// `applyUiDataFile` (its error leaves this function, and writes 34 and 35
// are not made), then writes 34 and 35 with the number layer. Returns the
// layers written.
SkillLayers WriteSkillNameWidth(game::PatchWriter &writer, bool defaultSkillsComplete,
                         const std::function<void()> &applyUiDataFile, const BlockFinder &find);

// What every page writes of a block (ApplyContext::usable): `block` when
// BlockUsable gives it and every call or jump of it into a base routine or
// into the extended skill code's caves (ExtendedCodeBegin-ExtendedCodeEnd)
// enters code written in this apply (PatchWriter::entered); else nullptr. A block over the game's own code, which the game runs once
// written, needs everything it leads into written whole in this apply
// (PatchWriter::runnableOnceWritten).
const blocks::Block *BlockUsableInApply(const blocks::Block *block, const game::PatchWriter &writer);

// The region of the extended code's caves.
inline constexpr GameAddress ExtendedCodeBegin = 0x0090A000;
inline constexpr GameAddress ExtendedCodeEnd = 0x0090A330;

}  // namespace app::patches
