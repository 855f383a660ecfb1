#include "app/patches/BasePatches.h"

#include "blocks/app.h"
#include "platform/BlockWrites.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace app::patches {

namespace {

// Calling habits of the routines: a value in EAX or an object in ECX,
// further arguments on the stack removed by the routine, result in EAX
// (GameRoutines.inc names each routine with its form).
//
// A block whose source is absent (a fact it needs is not known) is not
// written; every block of the table is built today
// (docs/blocks-left-out.md).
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
    {"BaseCellObject", 0x008E8A90, 40},
    {"BaseCellWord", 0x008E8AB8, 40},
    {"BaseObjectFromPointer", 0x008E88C8, 56},
    {"BaseHexDistance", 0x008E8970, 104},
    {"BaseObjectByteC4", 0x008E89D8, 32},
    {"BaseOnOwnTerritory", 0x008E89F8, 40},
    {"BaseTerritoryCall", 0x008E8A20, 56},
    // Positions at one distance from a centre, in free cave space after the
    // text copy: the ring list and the count around a unit call it.
    {"BaseRingVisit", 0x008E8C00, 128},
    {"BaseCollectRing", 0x008E8A58, 56},
    {"BaseCountAround", 0x008E8B28, 96},
    {"BaseCoordInRange", 0x008E8948, 40},
    {"BaseEntityByNumber", 0x008E8B00, 40},
    {"BaseTextLength", 0x008E8B88, 24},
    {"BaseTextCopy", 0x008E8BA0, 40},
    {"BaseUnitTerrainByte", 0x0056DD00, 96},
    {"BaseTroopLevel", 0x0056DC70, 48},
};

}  // namespace

std::span<const BaseBlock> BaseBlocks() { return kBaseBlocks; }

const blocks::Block *BaseBlockBuilt(const BaseBlock &entry)
{
    const blocks::Block *block = blocks::app::find(entry.name);
    if (block && (block->address != entry.address || block->size() != entry.length))
        throw std::logic_error("base block " + std::string(entry.name) + " was assembled at another address or length");
    return block;
}

namespace {

// The built block of each base routine, in table order, found once.
const std::vector<const blocks::Block *> &BuiltBaseBlocks()
{
    static const std::vector<const blocks::Block *> built = [] {
        std::vector<const blocks::Block *> all;
        for (const BaseBlock &entry : kBaseBlocks)
            all.push_back(BaseBlockBuilt(entry));
        return all;
    }();
    return built;
}

// The index of the base routine that holds `address`; -1 when none does.
int BaseRoutineIndex(GameAddress address)
{
    // Most addresses asked about are the game's own, far from every routine.
    static constexpr auto kSpan = [] {
        std::pair<GameAddress, GameAddress> span{kBaseBlocks[0].address, kBaseBlocks[0].address};
        for (const BaseBlock &entry : kBaseBlocks) {
            span.first = std::min(span.first, entry.address);
            span.second = std::max<GameAddress>(span.second, entry.address + entry.length);
        }
        return span;
    }();
    if (address < kSpan.first || address >= kSpan.second)
        return -1;
    for (std::size_t i = 0; i < std::size(kBaseBlocks); ++i)
        if (address >= kBaseBlocks[i].address && address < kBaseBlocks[i].address + kBaseBlocks[i].length)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

const blocks::Block *BaseRoutineAt(GameAddress routine)
{
    const int i = BaseRoutineIndex(routine);
    return i < 0 ? nullptr : BuiltBaseBlocks()[static_cast<std::size_t>(i)];
}

const blocks::Block *BlockUsable(const blocks::Block *block)
{
    if (!block)
        return nullptr;
    for (const blocks::Branch &branch : block->branches)
        if (const int i = BaseRoutineIndex(branch.target); i >= 0 && !BuiltBaseBlocks()[static_cast<std::size_t>(i)])
            return nullptr;
    return block;
}

const blocks::Block *BlockUsable(const blocks::Block *block, std::span<const BaseBlock> table)
{
    if (!block)
        return nullptr;
    for (const blocks::Branch &branch : block->branches)
        for (const BaseBlock &entry : table)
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
