// The extended skill code and the skill-name width (TMainForm::ApplySkillNameWidth).
//
// The game knows 100 skills (0-99) with fixed effects. The extended skill
// code makes it take skill records 100-999 from the extended table and the
// effects and troop kinds of every skill, 0-99 included, from the
// combination table that the skill-table writer fills later in the same
// apply: 13 caves from 0x0090A000 and 19 patches of the game's code.
//
// It is written only as a whole, and only when
// - the build has every one of its blocks (four are left out: the
//   skill-record look-up and its reverse at 0x0090A000, the unpacking of a
//   stored skill number at 0x0090A090, the troop-category flag at 0x0090A260
//   and the tests of skills 91-94 at 0x0090A2D8, see ExtendedSkillCode.cpp
//   and CONTRIBUTING.md, "Blocks left out"; so this build never writes it),
//   and
// - rows 0-99 of the skill list are all complete at the time of the apply:
//   written with rows that carry no effects, it would strip those skills of
//   their effects.
// Otherwise none of it is written, and blocks of other pages that call its
// routines stay out for that apply (BlockUsableInApply).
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

// One write of the extended skill code: an assembled block (by its source's
// name) or given bytes.
struct ExtendedSkillWrite {
    GameAddress address;
    std::uint32_t length;
    std::string_view block;           // the block's source; empty for given bytes
    std::vector<std::uint8_t> bytes;  // the given bytes
    bool code = false;                // a cave or a routine of its own (noted as written)
};

// Writes 1-32 in write order (each block before the hooks and calls that lead
// into it), then writes 34 and 35 (the UI data file, write 33, stands between).
std::span<const ExtendedSkillWrite> ExtendedSkillWrites();
std::span<const ExtendedSkillWrite> ExtendedSkillValues();

// The blocks of the extended code, found by name (blocks::app::find, or a
// stand-in in tests).
using BlockFinder = std::function<const blocks::Block *(std::string_view)>;

// True when every block of the extended code is found, at its address and
// length, and calls only base routines that are built.
bool ExtendedSkillCodeBuilt(const BlockFinder &find);

// The UI data file of the skill-name width.
inline constexpr const char *SkillNameWidthFile = "\\ui-data\\WidthOfSkillName-Enable.vui";

// Writes the extended code when the build has it and `defaultSkillsComplete`,
// then applies the UI data file through `applyUiDataFile` (its error leaves
// this function, and writes 34 and 35 are not made), then writes 34 and 35
// when the code was written. Returns whether the code was written.
bool WriteSkillNameWidth(game::PatchWriter &writer, bool defaultSkillsComplete,
                         const std::function<void()> &applyUiDataFile, const BlockFinder &find);

// The region of the extended code's caves.
inline constexpr GameAddress ExtendedCodeBegin = 0x0090A000;
inline constexpr GameAddress ExtendedCodeEnd = 0x0090A330;

// `block` when BlockUsable gives it and every call or jump of it into the
// extended code's caves lands in a block written in this apply; else nullptr.
const blocks::Block *BlockUsableInApply(const blocks::Block *block, const game::PatchWriter &writer);

}  // namespace app::patches
