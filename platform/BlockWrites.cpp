#include "platform/BlockWrites.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

namespace {

void CheckLanding(const blocks::Block *into, GameAddress at, std::span<const std::uint8_t> bytes)
{
    GameAddress target = 0;
    if (into && Rel32Target(at, bytes, target) && !into->contains(target))
        throw std::logic_error("hook at " + std::to_string(at) + " does not land in block " + std::string(into->name));
}

}  // namespace

bool Rel32Target(GameAddress at, std::span<const std::uint8_t> bytes, GameAddress &target)
{
    std::size_t opcode = 0;
    if (bytes.size() >= 5 && (bytes[0] == 0xE8 || bytes[0] == 0xE9))
        opcode = 1;
    else if (bytes.size() >= 6 && bytes[0] == 0x0F && (bytes[1] & 0xF0) == 0x80)
        opcode = 2;
    else
        return false;
    std::uint32_t rel = std::uint32_t(bytes[opcode]) | std::uint32_t(bytes[opcode + 1]) << 8 |
                        std::uint32_t(bytes[opcode + 2]) << 16 | std::uint32_t(bytes[opcode + 3]) << 24;
    target = at + static_cast<GameAddress>(opcode + 4) + rel;
    return true;
}

bool WriteBlock(game::PatchWriter &writer, const blocks::Block *block)
{
    if (!block)
        return false;
    return writer.cave(block->address, block->bytes);
}

bool LeadsIntoWritten(const game::PatchWriter &writer, const blocks::Block *block)
{
    if (!block || !writer.blockWritten(block->address))
        return false;
    std::vector<const blocks::Block *> pending = {block};
    std::set<const blocks::Block *> seen = {block};
    while (!pending.empty()) {
        const blocks::Block *b = pending.back();
        pending.pop_back();
        std::vector<GameAddress> targets(b->calls.begin(), b->calls.end());
        // Code entered only from a hook inside another block goes back into
        // that one; that hook is written only after that block.
        const auto from = b->offsetOf("reached_from_other_block");
        const auto to = b->offsetOf("reached_from_other_block_end");
        for (const blocks::Branch &branch : b->branches)
            if (!from || !to || branch.offset < *from || branch.offset >= *to)
                targets.push_back(branch.target);
        for (GameAddress target : targets) {
            if (b->contains(target))
                continue;
            const std::vector<BlockPlace> places = writer.blockPlaces(target);
            if (places.empty())
                continue;  // the game's own code
            const auto written = std::find_if(places.begin(), places.end(), [&](const BlockPlace &p) {
                return p.block && writer.blockWritten(p.address);
            });
            if (written == places.end())
                return false;
            if (seen.insert(written->block).second)
                pending.push_back(written->block);
        }
    }
    return true;
}

bool WriteSwitchHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at, bool on,
                     std::span<const std::uint8_t> onBytes, std::span<const std::uint8_t> gameBytes)
{
    CheckLanding(into, at, onBytes);
    return writer.switchPatch(at, on && LeadsIntoWritten(writer, into), onBytes, gameBytes);
}

bool WriteFixedHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                    std::span<const std::uint8_t> bytes)
{
    CheckLanding(into, at, bytes);
    if (!LeadsIntoWritten(writer, into))
        return false;
    return writer.fixedPatch(at, bytes);
}

bool WriteRestorableHook(game::PatchWriter &writer, const blocks::Block *into, GameAddress at,
                         std::span<const std::uint8_t> bytes)
{
    CheckLanding(into, at, bytes);
    if (!LeadsIntoWritten(writer, into) || !writer.keepGameBytes(at, bytes))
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
    if (!kept || kept->size() != bytes.size())
        return HookRemoval::GameBytesUnknown;
    return writer.fixedPatch(at, *kept) ? HookRemoval::Restored : HookRemoval::Failed;
}

}  // namespace game
