/*
 * Writes code blocks, and the patches that lead into them, through a PatchWriter. Which hooks may
 * go in depends on what the writer holds as runnable, so the order of calls matters. A block that
 * cannot run is an ordinary outcome, told by the result, while constants that contradict each
 * other throw std::logic_error.
 */
#include "platform/BlockWrites.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace game {

namespace {

// A target anywhere inside the block passes, not just its start. A rel32 call counts from its own
// end: E8 at 0x401000 with displacement 0xFFB lands at 0x401000 + 5 + 0xFFB = 0x402000.
void CheckLanding(const blocks::Block *into, GameAddress at, std::span<const std::uint8_t> bytes)
{
    GameAddress target = 0;
    if (into && Rel32Target(at, bytes, target) && !into->contains(target))
        throw std::logic_error("hook at " + std::to_string(at) + " does not land in block " + std::string(into->name));
}

}  // namespace

bool WriteBlock(game::PatchWriter &writer, const blocks::Block *block)
{
    if (!block)
        return false;
    return writer.cave(block->address, block->bytes, block);
}

bool WriteBlockInPieces(game::PatchWriter &writer, const blocks::Block *block, std::span<const GameAddress> pieces)
{
    return block && writer.caveInPieces(*block, pieces);
}

bool WriteFixedCode(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                    std::span<const std::uint8_t> bytes)
{
    // A null `into` is no refusal here, unlike in the hooks below; a call or jump target must
    // still be runnable.
    GameAddress target = 0;
    if ((into && !Runnable(writer, into)) || (Rel32Target(at, bytes, target) && !writer.runnableAt(target)))
        return false;
    return writer.inWrittenBlocks(at, at + static_cast<GameAddress>(bytes.size())) && writer.cave(at, bytes);
}

void PutValue(Bytes &code, GameAddress at, GameAddress address, std::uint32_t v, int width)
{
    const Bytes value = leBytes(v, width);
    // The order keeps the unsigned subtractions from wrapping. With 10 bytes at 0x1000 and width
    // 4, address 0x1006 still fits (10 - 6 = 4) and 0x1007 throws.
    if (address < at || address - at > code.size() || code.size() - (address - at) < value.size())
        throw std::logic_error("operand at " + std::to_string(address) + " is not in the patch at " +
                               std::to_string(at));
    std::copy(value.begin(), value.end(), code.begin() + (address - at));
}

bool Runnable(const game::PatchWriter &writer, const blocks::Block *block)
{
    return block && writer.runnable(*block);
}

bool WriteSwitchHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at, bool on,
                     std::span<const std::uint8_t> onBytes, std::span<const std::uint8_t> gameBytes)
{
    // Checked before `on` is looked at, so wrong constants throw even while the switch is off.
    CheckLanding(into, at, onBytes);
    return writer.switchPatch(at, on && Runnable(writer, into), onBytes, gameBytes);
}

bool WriteFixedHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                    std::span<const std::uint8_t> bytes)
{
    CheckLanding(into, at, bytes);
    if (!Runnable(writer, into))
        return false;
    return writer.fixedPatch(at, bytes);
}

bool WriteRestorableHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                         std::span<const std::uint8_t> bytes)
{
    CheckLanding(into, at, bytes);
    // The site is read before the patch below, since afterwards it would hold the hook instead of
    // the game's bytes.
    if (!Runnable(writer, into) || !writer.keepGameBytes(at, bytes))
        return false;
    return writer.fixedPatch(at, bytes);
}

HookRemoval TakeOutRestorableHook(game::PatchWriter &writer, GameAddress at, std::span<const std::uint8_t> bytes)
{
    Bytes found(bytes.size());
    if (!writer.readForWrite(at, found.data(), found.size()))
        return HookRemoval::Failed;
    if (!std::equal(found.begin(), found.end(), bytes.begin(), bytes.end()))
        return HookRemoval::NotThere;
    const Bytes *kept = writer.keptGameBytes(at);
    // Kept bytes of another length would not cover the hook exactly: 5 bytes over a 6-byte hook
    // would leave its last byte behind.
    if (!kept || kept->size() != bytes.size())
        return HookRemoval::GameBytesUnknown;
    return writer.gameBytesPatch(at, *kept) ? HookRemoval::Restored : HookRemoval::Failed;
}

}  // namespace game
