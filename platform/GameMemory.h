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
#include <string_view>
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
    // Whether the handle reaches only the process, and the program, it was
    // opened on: once that process has ended or started another program,
    // nothing reads through it, so a handle that reads is still that very
    // process. False for a handle that may go on reading another.
    virtual bool boundToItsProcess() const { return false; }
};

// One game process as this program attached it: its number and its start
// as the system gives them (ProcessSystem::processStart), and the number of
// the attach that opened it, which tells it from every process attached
// before it, also from one that the system gives the same number and no
// start.
struct ProcessMark {
    long pid = 0;
    std::uint64_t start = 0;
    std::uint64_t attach = 0;
    bool operator==(const ProcessMark &) const = default;
};

// One entry of the process list.
struct ProcessEntry {
    long pid = 0;
    std::string exeName;  // executable file name as the system reports it (UTF-8)
};

enum class OpenResult { Ok, NoSuchProcess, PermissionDenied, Failed };

// Whether a process list's executable name is `name`: blanks at both ends do
// not count, nor the case of letters.
bool sameExeName(std::string_view exeName, std::string_view name);

// This program's hold on one game process: while an instance keeps it, no
// other instance of the program gets one for the same process. Released when
// destroyed, and by the system when the program ends however it ends.
class ProcessHold {
public:
    virtual ~ProcessHold() = default;
    // Why this hold keeps no other instance out (the system could take no
    // lock it can trust), for a message; empty when it does its work.
    virtual std::string weakness() const { return {}; }
};

// The processes of the machine and the means to open one of them.
class ProcessSystem {
public:
    virtual ~ProcessSystem() = default;

    // Snapshot of the running processes, in the system's own order.
    virtual std::vector<ProcessEntry> listProcesses() = 0;
    // Opens a process for reading and writing its memory. The returned object
    // owns the open process and closes it when destroyed.
    virtual std::unique_ptr<GameMemory> openProcess(long pid, OpenResult &result) = 0;

    // The processes whose executable name is `name` (sameExeName), in the
    // list's order. The default filters listProcesses(); a system may skip
    // the costly part of the list for processes that cannot match.
    virtual std::vector<ProcessEntry> findProcesses(std::string_view name);
    // When the process started, as the system counts it; with the pid it
    // tells a process from a later one that got the same number. 0 when it
    // cannot be told (the process ended, or the system does not say).
    virtual std::uint64_t processStart(long pid)
    {
        (void)pid;
        return 0;
    }
    // Whether the process at `pid` is `ancestor` or was started by it, or by
    // a process it started, and so on; false when it cannot be told.
    virtual bool descendsFrom(long pid, long ancestor)
    {
        (void)pid;
        (void)ancestor;
        return false;
    }
    // Whether the environment the process at `pid` started with holds the
    // entry `entry` ("NAME=value") whole; false when it cannot be read.
    virtual bool environmentHolds(long pid, std::string_view entry)
    {
        (void)pid;
        (void)entry;
        return false;
    }
    // Takes this instance's hold on the process now at `pid`; null when
    // another holds it: `heldBy` is then empty when that is another instance
    // of the program, and else says what holds it, for a message. The
    // default holds nothing against other instances.
    virtual std::unique_ptr<ProcessHold> holdProcess(long pid, std::string &heldBy)
    {
        (void)pid;
        heldBy.clear();
        return std::make_unique<ProcessHold>();
    }
};

// The process system of the machine we run on (/proc on Linux, Tool Help on Windows).
ProcessSystem &systemProcesses();

}  // namespace platform
