// A game file for tests: its bytes in memory, a count of writes, and modes in
// which reads or writes fail.
#pragma once

#include "gamedata/GameFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

class FakeGameFile : public gamedata::GameFile {
public:
    explicit FakeGameFile(std::size_t size = 0, std::uint8_t fill = 0) : bytes(size, fill) {}

    std::uint64_t size() const override { return bytes.size(); }
    bool read(std::uint64_t offset, void *buffer, std::size_t size) override
    {
        ++reads;
        if (failReads || offset + size > bytes.size())
            return false;
        std::memcpy(buffer, bytes.data() + offset, size);
        return true;
    }
    bool write(std::uint64_t offset, const void *buffer, std::size_t size) override
    {
        if (failWrites || offset + size > bytes.size() || (failAfterWrites >= 0 && writes >= failAfterWrites))
            return false;
        ++writes;
        std::memcpy(bytes.data() + offset, buffer, size);
        return true;
    }
    std::string lastError() const override { return failReads || failWrites ? "disk error" : ""; }

    std::vector<std::uint8_t> bytes;
    int reads = 0;
    int writes = 0;
    bool failReads = false;
    bool failWrites = false;
    int failAfterWrites = -1;  // writes after this many succeed fail
};

}  // namespace testsupport
