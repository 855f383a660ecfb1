// A game memory for tests: sparse bytes, an ordered log of every write, and a
// mode in which writes (or reads) fail.
#pragma once

#include "platform/GameMemory.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace testsupport {

struct WriteRecord {
    platform::GameAddress address;
    std::vector<std::uint8_t> bytes;
    bool operator==(const WriteRecord &) const = default;
};

class FakeGameMemory : public platform::GameMemory {
public:
    // Unwritten bytes read as `fill`.
    explicit FakeGameMemory(std::uint8_t fill = 0) : fill_(fill) {}

    bool read(platform::GameAddress address, void *buffer, std::size_t size) override;
    bool write(platform::GameAddress address, const void *buffer, std::size_t size) override;

    // Sets bytes without logging them (the game's state before a test).
    void poke(platform::GameAddress address, const std::vector<std::uint8_t> &bytes);
    void poke32(platform::GameAddress address, std::uint32_t value);
    std::vector<std::uint8_t> peek(platform::GameAddress address, std::size_t size) const;
    std::uint32_t peek32(platform::GameAddress address) const;

    const std::vector<WriteRecord> &log() const { return log_; }
    void clearLog() { log_.clear(); }

    // The bytes as they stand, to be put back (a game as an earlier apply
    // left it); the log is not part of it.
    struct State {
        std::unordered_map<platform::GameAddress, std::array<std::uint8_t, 0x1000>> pages;
    };
    State state() const;
    void restore(const State &state);

    bool failWrites = false;  // every write fails (and is not logged)
    // Writes that start at one of these addresses fail (and are not logged).
    std::vector<platform::GameAddress> unwritable;
    // Writes that start at one of these addresses fail (and are not logged)
    // once the given number of writes there went in.
    std::map<platform::GameAddress, int> unwritableAfter;
    // A write that reaches one of these addresses (past its start) goes in
    // up to it and then fails, as a transfer into a page that cannot be
    // written; the part written is logged.
    std::vector<platform::GameAddress> unwritableFrom;
    bool failReads = false;  // every read fails
    // Reads that touch one of these [address, address + size) ranges fail.
    std::vector<std::pair<platform::GameAddress, std::size_t>> unreadable;

private:
    // The bytes set, by pages of 4 KiB (a whole apply writes tens of
    // thousands); unset bytes of a page hold `fill_`.
    static constexpr platform::GameAddress PageSize = 0x1000;
    using Page = std::array<std::uint8_t, PageSize>;
    Page &page(platform::GameAddress address);
    const Page *pageOf(platform::GameAddress address) const;
    // Calls `at(page bytes, offset, from, count)` for each piece of
    // [address, address + size) within one page.
    template <class At> static void pieces(platform::GameAddress address, std::size_t size, At &&at);

    std::uint8_t fill_;
    std::unordered_map<platform::GameAddress, std::unique_ptr<Page>> pages_;
    std::vector<WriteRecord> log_;
};

// The writes of `log` before the first one that touches [address, address
// + size): what a writer that stops at its first failed transfer writes
// when the write (or the read a write rests on) there fails.
std::vector<WriteRecord> WritesBefore(const std::vector<WriteRecord> &log, platform::GameAddress address,
                                      std::size_t size = 1);

}  // namespace testsupport
