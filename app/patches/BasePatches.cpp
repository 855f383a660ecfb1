#include "app/patches/BasePatches.h"

#include "platform/BlockWrites.h"
#include "blocks/app.h"

#include <stdexcept>
#include <string>

namespace app::patches {

namespace {

// Calling habits of the routines: a value in EAX or an object in ECX,
// further arguments on the stack removed by the routine, result in EAX.
//
// Blocks whose source is absent: their inputs are not stated closely enough
// to write them without guessing (see the note beside each).
constexpr BaseBlock kBaseBlocks[] = {
    {"BaseTroopCategory", 0x008E8800, 40},
    {"BasePercentage", 0x008E8828, 24},
    {"BaseClampByte", 0x008E8898, 48},  // second entry clamp_1_255 at 0x008E88B0
    {"BaseClampRange", 0x008E8930, 24},
    {"BaseMaximum", 0x008E8AE0, 16},
    {"BaseMinimum", 0x008E8AF0, 16},
    {"BaseBitTest", 0x008E8900, 48},
    {"BaseCellAddress", 0x008E8840, 32},
    {"BaseCellAddressAt", 0x008E8860, 16},
    {"BaseCellTerrain", 0x008E8870, 16},
    {"BaseCellTerritory", 0x008E8880, 24},
    // Object on a cell: neither the input (cell or coordinate, which
    // register) nor where the cell keeps its 16-bit object number is known.
    {"BaseCellObject", 0x008E8A90, 40},
    // Word of a kind-2 cell: same unknowns as BaseCellObject.
    {"BaseCellWord", 0x008E8AB8, 40},
    // Object from a pointer to an object pointer: register, width of the
    // field at 0x9C and the calling form of the validity routine 0x0047A630
    // are not known.
    {"BaseObjectFromPointer", 0x008E88C8, 56},
    // Hex-grid distance: the parity rule of the offset columns is not known.
    {"BaseHexDistance", 0x008E8970, 104},
    {"BaseObjectByteC4", 0x008E89D8, 32},
    // Own-territory test: how 0x00495A40 is called and the width of the
    // field at 0x98 are not known.
    {"BaseOnOwnTerritory", 0x008E89F8, 40},
    // Territory call: where the object keeps its coordinate, the validity
    // test and the arguments of 0x00495C20 are not known.
    {"BaseTerritoryCall", 0x008E8A20, 56},
    // Positions around a position: the arguments of the map routine
    // 0x00483C80 are not known.
    {"BaseCollectRing", 0x008E8A58, 56},
    // Count around a unit: builds on BaseCollectRing and BaseCellObject, and
    // the arguments of 0x00495C50 are not known.
    {"BaseCountAround", 0x008E8B28, 96},
    {"BaseCoordInRange", 0x008E8948, 40},
    {"BaseEntityByNumber", 0x008E8B00, 40},
    {"BaseTextLength", 0x008E8B88, 24},
    {"BaseTextCopy", 0x008E8BA0, 40},
    // Replacement of the game routine at 0x0056DD00 (a unit's terrain byte):
    // the form of the cell argument and how 0x00495490 and 0x00495480 are
    // called are not known; the game keeps its own routine.
    {"BaseUnitTerrainByte", 0x0056DD00, 96},
    {"BaseTroopLevel", 0x0056DC70, 48},
};

}  // namespace

std::span<const BaseBlock> BaseBlocks()
{
    return kBaseBlocks;
}

const blocks::Block *BaseBlockBuilt(const BaseBlock &entry)
{
    const blocks::Block *block = blocks::app::find(entry.name);
    if (block && (block->address != entry.address || block->size() != entry.length))
        throw std::logic_error("base block " + std::string(entry.name) +
                               " was assembled at another address or length");
    return block;
}

const blocks::Block *BaseRoutineAt(GameAddress routine)
{
    for (const BaseBlock &entry : kBaseBlocks)
        if (routine >= entry.address && routine < entry.address + entry.length)
            return BaseBlockBuilt(entry);
    return nullptr;
}

const blocks::Block *BlockUsable(const blocks::Block *block)
{
    if (!block)
        return nullptr;
    for (const blocks::Branch &branch : block->branches)
        for (const BaseBlock &entry : kBaseBlocks)
            if (branch.target >= entry.address && branch.target < entry.address + entry.length &&
                !BaseBlockBuilt(entry))
                return nullptr;
    return block;
}

void WriteBasePatches(game::PatchWriter &writer)
{
    writer.floatValue(kBaseFloatOne, 1.0f);
    writer.floatValue(kBaseFloatHalf, 0.5f);
    for (const BaseBlock &entry : kBaseBlocks)
        if (const blocks::Block *block = BaseBlockBuilt(entry))
            game::WriteBlock(writer, block);
    writer.value(kFixupValueAddress, kFixupValue, 4);
    writer.fanOut(kFixupPointerOperands, kFixupPointer, 4);
}

}  // namespace app::patches
