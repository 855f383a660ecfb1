#include "tests/support/FakeGameMemory.h"

#include <algorithm>

namespace testsupport {

bool FakeGameMemory::read(platform::GameAddress address, void *buffer, std::size_t size)
{
    if (failReads)
        return false;
    for (auto [start, length] : unreadable)
        if (address < start + length && start < address + size)
            return false;
    auto *out = static_cast<std::uint8_t *>(buffer);
    for (std::size_t i = 0; i < size; ++i) {
        auto it = bytes_.find(address + static_cast<platform::GameAddress>(i));
        out[i] = it == bytes_.end() ? fill_ : it->second;
    }
    return true;
}

bool FakeGameMemory::write(platform::GameAddress address, const void *buffer, std::size_t size)
{
    if (failWrites || std::find(unwritable.begin(), unwritable.end(), address) != unwritable.end())
        return false;
    const auto *in = static_cast<const std::uint8_t *>(buffer);
    log_.push_back({address, std::vector<std::uint8_t>(in, in + size)});
    for (std::size_t i = 0; i < size; ++i)
        bytes_[address + static_cast<platform::GameAddress>(i)] = in[i];
    return true;
}

void FakeGameMemory::poke(platform::GameAddress address, const std::vector<std::uint8_t> &bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes_[address + static_cast<platform::GameAddress>(i)] = bytes[i];
}

void FakeGameMemory::poke32(platform::GameAddress address, std::uint32_t value)
{
    poke(address,
         {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)});
}

std::vector<std::uint8_t> FakeGameMemory::peek(platform::GameAddress address, std::size_t size) const
{
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        auto it = bytes_.find(address + static_cast<platform::GameAddress>(i));
        out[i] = it == bytes_.end() ? fill_ : it->second;
    }
    return out;
}

std::uint32_t FakeGameMemory::peek32(platform::GameAddress address) const
{
    auto b = peek(address, 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
}

}  // namespace testsupport
