#include "platform/PatchForms.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace game {

Bytes leBytes(std::uint32_t value, int width)
{
    if (width != 1 && width != 2 && width != 4)
        throw std::invalid_argument("value width must be 1, 2 or 4");
    Bytes out(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return out;
}

Bytes floatBytes(float value) { return leBytes(std::bit_cast<std::uint32_t>(value), 4); }

PatchWriter::PatchWriter(std::function<platform::GameMemory *()> target) : target_(std::move(target)) {}

platform::GameMemory *PatchWriter::memory()
{
    if (gameGone_ || !target_)
        return nullptr;
    return target_();
}

void PatchWriter::failed()
{
    if (!gameGone_ && goneCheck_ && goneCheck_())
        gameGone_ = true;
}

bool PatchWriter::write(GameAddress address, std::span<const std::uint8_t> bytes)
{
    platform::GameMemory *game = memory();
    bool ok = game && game->write(address, bytes.data(), bytes.size());
    if (!ok) {
        ++failedWrites_;
        failed();
    }
    return ok;
}

bool PatchWriter::read(GameAddress address, void *buffer, std::size_t size)
{
    platform::GameMemory *game = memory();
    bool ok = game && game->read(address, buffer, size);
    if (!ok) {
        ++failedReads_;
        failed();
    }
    return ok;
}

bool PatchWriter::value(GameAddress address, std::uint32_t v, int width) { return write(address, leBytes(v, width)); }

bool PatchWriter::floatValue(GameAddress address, float v) { return write(address, floatBytes(v)); }

bool PatchWriter::switchPatch(GameAddress address, bool on, std::span<const std::uint8_t> onBytes,
                              std::span<const std::uint8_t> gameBytes)
{
    if (onBytes.size() != gameBytes.size())
        throw std::logic_error("switch patch: on and off bytes differ in length");
    return write(address, on ? onBytes : gameBytes);
}

bool PatchWriter::cave(GameAddress address, std::span<const std::uint8_t> block)
{
    const bool written = write(address, block);
    if (written)
        noteBlockWritten(address);
    return written;
}

bool PatchWriter::table(GameAddress base, std::uint32_t stride, std::span<const std::uint32_t> values, int width)
{
    bool ok = true;
    for (std::size_t i = 0; i < values.size(); ++i)
        ok = value(base + static_cast<GameAddress>(i) * stride, values[i], width) && ok;
    return ok;
}

bool PatchWriter::fanOut(std::span<const GameAddress> addresses, std::uint32_t v, int width)
{
    bool ok = true;
    for (GameAddress a : addresses)
        ok = value(a, v, width) && ok;
    return ok;
}

bool PatchWriter::readModifyWrite(GameAddress address, std::size_t size,
                                  const std::function<void(std::span<std::uint8_t>)> &change)
{
    Bytes buffer(size);
    if (!readForWrite(address, buffer.data(), size))
        return false;
    change(buffer);
    return write(address, buffer);
}

bool PatchWriter::readForWrite(GameAddress address, void *buffer, std::size_t size)
{
    if (read(address, buffer, size))
        return true;
    ++failedWrites_;
    return false;
}

bool PatchWriter::keepGameBytes(GameAddress address, std::span<const std::uint8_t> ours)
{
    if (const Bytes *kept = keptGameBytes(address); kept && kept->size() == ours.size())
        return true;
    Bytes found(ours.size());
    if (!readForWrite(address, found.data(), found.size()))
        return false;
    // Our own bytes are never kept as the game's.
    if (!std::equal(found.begin(), found.end(), ours.begin(), ours.end()))
        keptGameBytes_[address] = std::move(found);
    return true;
}

const Bytes *PatchWriter::keptGameBytes(GameAddress address) const
{
    auto it = keptGameBytes_.find(address);
    return it == keptGameBytes_.end() ? nullptr : &it->second;
}

}  // namespace game
