/*
 * Simulates another process's memory as a sparse map of pages that are created when first written.
 * Reads and writes first pass the failure settings a test has chosen; accepted bytes are stored
 * through `poke` and recorded in a log in the order they arrive. `poke` and `peek` skip both the
 * settings and the log, so a test can prepare and inspect memory without disturbing what it
 * measures.
 */
#include "tests/support/FakeGameMemory.h"

#include <algorithm>

namespace testsupport {

// Cuts a range at page borders and calls `at` for each part. With a PageSize of 4096, 8 bytes at
// 0x1FFC become 4 at offset 4092 of page 0x1000 and 4 at offset 0 of page 0x2000.
template <class At> void FakeGameMemory::pieces(platform::GameAddress address, std::size_t size, At &&at)
{
    for (std::size_t done = 0; done < size;) {
        const auto here = address + static_cast<platform::GameAddress>(done);
        const std::size_t offset = here % PageSize;
        const std::size_t count = std::min(size - done, PageSize - offset);
        at(here - static_cast<platform::GameAddress>(offset), offset, done, count);
        done += count;
    }
}

FakeGameMemory::Page &FakeGameMemory::page(platform::GameAddress start)
{
    std::unique_ptr<Page> &page = pages_[start];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(fill_);
    }
    return *page;
}

// Does not create the page, so looking at untouched memory leaves the map and later snapshots
// unchanged.
const FakeGameMemory::Page *FakeGameMemory::pageOf(platform::GameAddress start) const
{
    const auto it = pages_.find(start);
    return it == pages_.end() ? nullptr : it->second.get();
}

bool FakeGameMemory::read(platform::GameAddress address, void *buffer, std::size_t size)
{
    if (failReads)
        return false;
    // One shared byte is enough to refuse the whole read, and the buffer is then left untouched.
    for (auto [start, length] : unreadable)
        if (address < start + length && start < address + size)
            return false;
    const std::vector<std::uint8_t> bytes = peek(address, size);
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t *>(buffer));
    return true;
}

bool FakeGameMemory::write(platform::GameAddress address, const void *buffer, std::size_t size)
{
    if (failWrites || std::find(unwritable.begin(), unwritable.end(), address) != unwritable.end())
        return false;
    // The count is how many more writes succeed: with 2, two pass and the third and later ones
    // fail.
    if (const auto after = unwritableAfter.find(address); after != unwritableAfter.end() && after->second-- <= 0)
        return false;
    const auto *in = static_cast<const std::uint8_t *>(buffer);
    // A write that runs into a stop is done in part: 8 bytes at 100 with a stop at 103 store and
    // log 3 bytes, then report failure.
    for (platform::GameAddress stop : unwritableFrom)
        if (stop > address && stop - address < size) {
            log_.push_back({address, std::vector<std::uint8_t>(in, in + (stop - address))});
            poke(address, log_.back().bytes);
            return false;
        }
    log_.push_back({address, std::vector<std::uint8_t>(in, in + size)});
    poke(address, log_.back().bytes);
    return true;
}

void FakeGameMemory::poke(platform::GameAddress address, const std::vector<std::uint8_t> &bytes)
{
    pieces(address, bytes.size(), [&](platform::GameAddress start, std::size_t offset, std::size_t from, std::size_t count) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), count, page(start).begin() + offset);
    });
}

FakeGameMemory::State FakeGameMemory::state() const
{
    State state;
    for (const auto &[start, page] : pages_)
        state.pages.emplace(start, *page);
    return state;
}

// Pages created since the snapshot disappear; the log and the failure settings stay as they are.
void FakeGameMemory::restore(const State &state)
{
    pages_.clear();
    for (const auto &[start, bytes] : state.pages)
        pages_.emplace(start, std::make_unique<Page>(bytes));
}

void FakeGameMemory::poke32(platform::GameAddress address, std::uint32_t value)
{
    poke(address,
         {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)});
}

std::vector<std::uint8_t> FakeGameMemory::peek(platform::GameAddress address, std::size_t size) const
{
    // Bytes on pages that do not exist keep this fill value, the same one a new page gets.
    std::vector<std::uint8_t> out(size, fill_);
    pieces(address, size, [&](platform::GameAddress start, std::size_t offset, std::size_t from, std::size_t count) {
        if (const Page *page = pageOf(start))
            std::copy_n(page->begin() + offset, count, out.begin() + static_cast<std::ptrdiff_t>(from));
    });
    return out;
}

std::uint32_t FakeGameMemory::peek32(platform::GameAddress address) const
{
    auto b = peek(address, 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
}

std::vector<WriteRecord> WritesBefore(const std::vector<WriteRecord> &log, platform::GameAddress address,
                                      std::size_t size)
{
    // Finds the first write sharing a byte with the range. If there is none, the whole log is
    // returned.
    const auto touches = std::find_if(log.begin(), log.end(), [&](const WriteRecord &w) {
        return w.address < address + size && address < w.address + w.bytes.size();
    });
    return {log.begin(), touches};
}

}  // namespace testsupport
