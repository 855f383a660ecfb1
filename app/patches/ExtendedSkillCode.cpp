#include "app/patches/ExtendedSkillCode.h"

#include "app/patches/BasePatches.h"
#include "platform/BlockWrites.h"

#include <string>

namespace app::patches {

namespace {

// The blocks below are assembled from sources of their names. Sources that
// are absent (their inputs are not known; docs/blocks-left-out.md),
// both of the number layer and both to be supplied together as
// block files (BlockFiles.cpp), which the finder then gives:
// - SkillRecordLookup (1): how the game's skill-record look-up ends after
//   its hook at 0x00490C6A (its return and what it has saved), and, for the
//   reverse at 0x0090A020, the register holding the record address, the
//   register the number goes to, and the game's instruction that the hook
//   at 0x004915EA replaces;
// - SkillRecordUnpack (8): the arguments of the game's call of 0x0047AE00
//   that the patch at 0x0048B973 replaces, and where the unpacked number and
//   field go.
// SkillTroopFlag (18) and SkillTribeTests (25) are built: their arguments'
// order is known and, by the game's habit, they remove them.
//
// The layers. The effect layer makes the game take the effects and troop
// kinds of skills 0-99 from the combination table and reads the name-prefix
// entries of skills 0-99: it uses no skill number above 99 and nothing of
// the number layer. The number layer lets skills 100-999 be stored, found
// and unpacked, and holds what only they need or what is not known to serve
// skills 0-99:
// - 4 (the setter accepting 0-999) belongs to the numbers: without the
//   look-up of records 100-999 a general given such a skill would have no
//   record in the game;
// - 14-17 (the name-prefix entries) belong to the effects: they read only
//   entries the skill-table writer fills for rows 0-99, which the gate
//   requires complete;
// - 18 and its call 24 (the troop-category flag), 25-30 (the tribe skills
//   91-94 and their calls) and 31-32 (the game's loop over its tribe table,
//   comparing with the skill number less 91) belong to the effects: they
//   read the troop bytes the skill-table writer fills for rows 0-99, the
//   effect test (5) and the game's own table, and serve skills 0-99 alike;
// - 20 (one byte of the game's code whose role is unknown) stays with
//   the numbers: whether it serves skills 0-99 is not known;
// - 34-35 (two value bytes whose role is unknown too) follow the
//   number layer for the same reason.
constexpr SkillLayer E = SkillLayer::Effects;
constexpr SkillLayer N = SkillLayer::Numbers;

const std::vector<ExtendedSkillWrite> kWrites = {
    // 1. The skill-record look-up for 100-999 and its reverse.
    {N, 0x0090A000, 96, "SkillRecordLookup", {}, true},
    // 2-3. Hooks of the game's look-up and reverse into 1.
    {N, 0x00490C6A, 5, {}, {0xE9, 0x91, 0x93, 0x47, 0x00}, false, 0x0090A000},
    {N, 0x004915EA, 6, {}, {0xE9, 0x31, 0x8A, 0x47, 0x00, 0x90}, false, 0x0090A000},
    // 4. The skill setter: -1 and 0-999 are stored at +0xE8, others ignored.
    {N,
     0x004899D0,
     32,
     {},
     {0x8B, 0x44, 0x24, 0x04, 0x83, 0xF8, 0xFF, 0x74, 0x0B, 0x85, 0xC0, 0x7C, 0x0D, 0x3D, 0xE8, 0x03,
      0x00, 0x00, 0x7D, 0x06, 0x89, 0x81, 0xE8, 0x00, 0x00, 0x00, 0xC2, 0x04, 0x00, 0xCC, 0xCC, 0xCC},
     true},
    // 6 before 5: the effect test that replaces the game's calls the look-up.
    {E, 0x0090A060, 48, "SkillEffectLookup", {}, true},
    {E, 0x004890F0, 48, "SkillEffectTest", {}, true},
    // 8 before 7: the patch jumps into the unpacking cave.
    {N, 0x0090A090, 56, "SkillRecordUnpack", {}, true},
    {N, 0x0048B973, 28, {}, {0x8B, 0x46, 0x08, 0x85, 0xC0, 0x75, 0x10, 0x0F, 0xB6, 0x43, 0x05, 0x83, 0xE0, 0x03,
                             0xC1, 0xE0, 0x02, 0x03, 0x43, 0x08, 0x88, 0x43, 0x05, 0xE9, 0x01, 0xE7, 0x47, 0x00},
     false, 0x0090A090},
    // 9-13. Effect collection: byte and dword flags, a unit's three
    // generals, a base's generals, three general pointers.
    {E, 0x0090A0C8, 88, "SkillEffectBytes", {}, true},
    {E, 0x0090A208, 88, "SkillEffectDwords", {}, true},
    {E, 0x0090A120, 64, "SkillEffectUnit", {}, true},
    {E, 0x0090A198, 112, "SkillEffectBase", {}, true},
    {E, 0x0090A160, 56, "SkillEffectPointers", {}, true},
    // 14-17. The name-prefix entries read by the game's code.
    {E,
     0x0090A290,
     24,
     {},
     {0xB9, 0xB4, 0x8A, 0x99, 0x07, 0x8D, 0x34, 0xF5, 0x00, 0xF8, 0x99, 0x00,
      0x8B, 0x76, 0x04, 0x89, 0x31, 0xE9, 0xC8, 0xDE, 0xBB, 0xFF, 0xCC, 0xCC},
     true},
    {E, 0x004C8169, 10, {}, {0xE9, 0x22, 0x21, 0x44, 0x00, 0xBE, 0x02, 0x00, 0x00, 0x00}, false, 0x0090A290},
    {E,
     0x0090A2A8,
     24,
     {},
     {0x05, 0x73, 0xFF, 0xFF, 0xFF, 0x8B, 0x04, 0xC5, 0x00, 0xF8, 0x99, 0x00,
      0xE9, 0x49, 0xE5, 0xBB, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
     true},
    {E, 0x004C87FD, 5, {}, {0xE9, 0xA6, 0x1A, 0x44, 0x00}, false, 0x0090A2A8},
    // 18. Troop-category flag of a skill.
    {E, 0x0090A260, 48, "SkillTroopFlag", {}, true},
    // 19-21. Whether a general's skill is the argument, and its call.
    {E,
     0x0090A2C0,
     24,
     {},
     {0x8B, 0x91, 0xE8, 0x00, 0x00, 0x00, 0x31, 0xC0, 0x3B, 0x54, 0x24, 0x04,
      0x75, 0x01, 0x40, 0xC2, 0x04, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
     true},
    {N, 0x004C93E3, 1, {}, {0x05}},
    {E, 0x0049DD10, 5, {}, {0xE8, 0xAB, 0xC5, 0x46, 0x00}, false, 0x0090A2C0},
    // 22. Effects 0-99 of a general into a dword array (calls 10).
    {E, 0x004CEA3B, 22, {}, {0x8B, 0xCE, 0x6A, 0x00, 0x6A, 0x64, 0x53, 0xE8, 0xC1, 0xB7, 0x43,
                             0x00, 0xEB, 0x08, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90},
     false, 0x0090A208},
    // 23. Effect 99 of either of two generals (two calls of 5).
    {E, 0x0048A271, 38, {}, {0x74, 0x1D, 0x8B, 0xCF, 0x6A, 0x63, 0xE8, 0x74, 0xEE, 0xFF, 0xFF, 0x85, 0xC0,
                             0x75, 0x0D, 0x8B, 0xCE, 0x6A, 0x63, 0xE8, 0x67, 0xEE, 0xFF, 0xFF, 0x85, 0xC0,
                             0x74, 0x03, 0x83, 0xC3, 0x01, 0xEB, 0x05, 0x90, 0x90, 0x90, 0x90, 0x90},
     false, 0x004890F0},
    // 24. Call of 18.
    {E, 0x005F6E6E, 5, {}, {0xE8, 0xED, 0x33, 0x31, 0x00}, false, 0x0090A260},
    // 25-30. The skills 91-94 and their calls.
    {E, 0x0090A2D8, 88, "SkillTribeTests", {}, true},
    {E, 0x005E9BA7, 5, {}, {0xE8, 0x2C, 0x07, 0x32, 0x00}, false, 0x0090A2D8},
    {E, 0x005E9CB2, 1, {}, {0x56}, false, 0x0090A2D8},
    {E, 0x005E9CB9, 5, {}, {0xE8, 0x42, 0x06, 0x32, 0x00}, false, 0x0090A2D8},
    {E, 0x005ED9C6, 1, {}, {0x56}, false, 0x0090A2D8},
    {E, 0x005ED9CD, 5, {}, {0xE8, 0x2E, 0xC9, 0x31, 0x00}, false, 0x0090A2D8},
    // 31-32. The game's loop over the byte table at 0x0058BBD4.
    {E, 0x005F843D, 33, {}, {0x8B, 0xF8, 0x83, 0xEF, 0x5B, 0xBB, 0x29, 0x00, 0x00, 0x00, 0x0F,
                             0xB6, 0x83, 0xD4, 0xBB, 0x58, 0x00, 0x39, 0xC7, 0x74, 0x0C, 0x83,
                             0xC8, 0xFF, 0xEB, 0x07, 0x31, 0xC9, 0xB9, 0x00, 0x00, 0x00, 0x00}},
    {E, 0x005F8480, 6, {}, {0x8D, 0x7F, 0x00, 0x4B, 0x75, 0xC1}},
};

// 34-35, after the UI data file.
const std::vector<ExtendedSkillWrite> kValues = {
    {N, 0x008AB9FC, 1, {}, {0x08}},
    {N, 0x008ACF54, 1, {}, {0x08}},
};

const blocks::Block *Found(const ExtendedSkillWrite &write, const BlockFinder &find)
{
    const blocks::Block *block = BlockUsable(find(write.block));
    if (block && (block->address != write.address || block->size() != write.length))
        return nullptr;
    return block;
}

// A block is written when what it calls of the code was written in this
// apply; exact bytes that lead into a block only when that block was.
void Write(game::PatchWriter &writer, const ExtendedSkillWrite &write, const BlockFinder &find)
{
    if (!write.block.empty()) {
        game::WriteBlock(writer, BlockUsableInApply(Found(write, find), writer));
        return;
    }
    if (write.into && !writer.blockWritten(write.into))
        return;
    if (write.code)
        game::WriteFixedCode(writer, nullptr, write.address, write.bytes);
    else
        writer.fixedPatch(write.address, write.bytes);
}

bool LayerBuilt(SkillLayer layer, const BlockFinder &find)
{
    for (const ExtendedSkillWrite &write : kWrites)
        if (write.layer == layer && !write.block.empty() && !Found(write, find))
            return false;
    return true;
}

}  // namespace

const blocks::Block *BlockUsableInApply(const blocks::Block *block, const game::PatchWriter &writer)
{
    block = BlockUsable(block);
    if (!block)
        return nullptr;
    // Over the game's own code the game runs the block as soon as it is
    // written: everything it leads into must be there already.
    if (!writer.inFreeMemory(block->address))
        return writer.runnableOnceWritten(*block) ? block : nullptr;
    // The base routines it calls (which every apply writes before its
    // pages) and what it calls of the extended code, as the writer finds
    // them written in this apply.
    for (const blocks::Branch &branch : block->branches) {
        const bool extended = branch.target >= ExtendedCodeBegin && branch.target < ExtendedCodeEnd;
        const blocks::Block *into = nullptr;
        if ((extended || BaseRoutineAt(branch.target)) && !block->contains(branch.target) &&
            !writer.entered(branch.target, into))
            return nullptr;
    }
    return block;
}

std::span<const ExtendedSkillWrite> ExtendedSkillWrites() { return kWrites; }
std::span<const ExtendedSkillWrite> ExtendedSkillValues() { return kValues; }

bool SkillLayerBuilt(SkillLayer layer, const BlockFinder &find)
{
    return LayerBuilt(SkillLayer::Effects, find) && (layer == SkillLayer::Effects || LayerBuilt(layer, find));
}

SkillLayers WriteSkillNameWidth(game::PatchWriter &writer, bool defaultSkillsComplete,
                                const std::function<void()> &applyUiDataFile, const BlockFinder &find)
{
    SkillLayers layers;
    layers.effects = defaultSkillsComplete && SkillLayerBuilt(SkillLayer::Effects, find);
    layers.numbers = defaultSkillsComplete && SkillLayerBuilt(SkillLayer::Numbers, find);
    auto chosen = [&layers](const ExtendedSkillWrite &write) {
        return write.layer == SkillLayer::Effects ? layers.effects : layers.numbers;
    };
    for (const ExtendedSkillWrite &write : kWrites)
        if (chosen(write))
            Write(writer, write, find);
    applyUiDataFile();
    for (const ExtendedSkillWrite &write : kValues)
        if (chosen(write))
            Write(writer, write, find);
    return layers;
}

}  // namespace app::patches
