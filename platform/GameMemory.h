// Access to the memory of the attached game process.
//
// Every read and write into the game goes through this interface. The real
// implementation works on a running process (see ProcessSystem.h); tests use
// the write-recording fake in tests/support.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A game address: absolute 32-bit address in the game process.
using GameAddress = std::uint32_t;

class GameMemory {
public:
    virtual ~GameMemory() = default;

    // Reads exactly `size` bytes at `address`; false when any byte could not be read.
    virtual bool read(GameAddress address, void *buffer, std::size_t size) = 0;
    // Writes exactly `size` bytes at `address`, also into read-only code pages;
    // false when the bytes could not all be written.
    virtual bool write(GameAddress address, const void *buffer, std::size_t size) = 0;
};

// One entry of the process list.
struct ProcessEntry {
    long pid = 0;
    std::string exeName;  // executable file name as the system reports it (UTF-8)
};

enum class OpenResult { Ok, NoSuchProcess, PermissionDenied, Failed };

// The processes of the machine and the means to open one of them.
class ProcessSystem {
public:
    virtual ~ProcessSystem() = default;

    // Snapshot of the running processes, in the system's own order.
    virtual std::vector<ProcessEntry> listProcesses() = 0;
    // Opens a process for reading and writing its memory. The returned object
    // owns the open process and closes it when destroyed.
    virtual std::unique_ptr<GameMemory> openProcess(long pid, OpenResult &result) = 0;
};

// The process system of the machine we run on (/proc on Linux, Tool Help on Windows).
ProcessSystem &systemProcesses();

}  // namespace platform
