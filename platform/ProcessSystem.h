// The machine's processes: the concrete process systems behind
// platform::ProcessSystem (declared in GameMemory.h).
//
// Linux: the process list comes from /proc, and an opened process is its
// /proc/<pid>/mem file, opened once and kept. Reads and writes go through that
// file with pread/pwrite, which also reach read-only code pages (the kernel
// writes them as a debugger would). The open file stays bound to the process
// it was opened on: once that process has ended every transfer fails, even
// when a new process later receives the same number.
//
// Windows: the same interface over Tool Help snapshots and Read/WriteProcessMemory.
#pragma once

#include "platform/GameMemory.h"

#include <string>
#include <string_view>

namespace platform {

// The executable name a process list reports for a Linux process: the base
// name of the first word of its command line (split at both '/' and '\\', so
// a Wine program's "C:\Games\MORAVPK.EXE" gives "MORAVPK.EXE"), or `comm`
// when the command line gives no name. `cmdline` is /proc/<pid>/cmdline as
// read (arguments separated by zero bytes); `comm` is /proc/<pid>/comm
// without its line end.
std::string processNameFromProc(std::string_view cmdline, std::string_view comm);

#ifdef __linux__

// An opened process: owns the descriptor of its /proc/<pid>/mem.
class ProcMemory final : public GameMemory {
public:
    explicit ProcMemory(int fd) noexcept : fd_(fd) {}
    ~ProcMemory() override;
    ProcMemory(ProcMemory &&other) noexcept;
    ProcMemory &operator=(ProcMemory &&other) noexcept;
    ProcMemory(const ProcMemory &) = delete;
    ProcMemory &operator=(const ProcMemory &) = delete;

    bool read(GameAddress address, void *buffer, std::size_t size) override;
    bool write(GameAddress address, const void *buffer, std::size_t size) override;
    // The descriptor holds the memory of the program the process ran when it
    // was opened: after the process ends or runs another program it reads
    // nothing, whatever process later has the number.
    bool boundToItsProcess() const override { return true; }

    int fd() const noexcept { return fd_; }

private:
    int fd_ = -1;
};

class LinuxProcessSystem final : public ProcessSystem {
public:
    // Processes in ascending pid order; a process that has ended and not
    // yet been reaped (a zombie) is none.
    std::vector<ProcessEntry> listProcesses() override;
    // Opens /proc/<pid>/mem for reading and writing.
    std::unique_ptr<GameMemory> openProcess(long pid, OpenResult &result) override;
    // Reads a process's command line only when its `comm` could be `name`
    // (the same name, the first 15 bytes of it, or a Wine loader's name);
    // the names it gives are those of listProcesses().
    std::vector<ProcessEntry> findProcesses(std::string_view name) override;
    // Field 22 of /proc/<pid>/stat: clock ticks from boot to the start.
    std::uint64_t processStart(long pid) override;
    // Field 4 of /proc/<pid>/stat (the parent), followed up to the first process.
    bool descendsFrom(long pid, long ancestor) override;
    // /proc/<pid>/environ, read whole.
    bool environmentHolds(long pid, std::string_view entry) override;
    // An exclusive lock (flock) on each of holdNames() in each of the user's hold
    // folders: $XDG_RUNTIME_DIR/morav-varn when the session has a runtime
    // folder, and always <cache>/morav-varn ($XDG_CACHE_HOME, else
    // ~/.cache), each made 0700 and used only when it is a folder of the
    // user's own, not a symbolic link (one that others may enter is closed
    // to them); two places that are one folder (the same device and inode)
    // are locked once. Null when another instance holds any of them. The
    // lock goes with the descriptor, so a program that ended holds nothing
    // and the file it left is taken over. When no folder can be locked the
    // hold keeps nobody out and says why (ProcessHold::weakness).
    std::unique_ptr<ProcessHold> holdProcess(long pid) override;
    // The hold files' names for the process, each locked:
    // "game-<pid namespace>-<pid in it>-<start>.lock", by the process's own
    // PID namespace, its number there and its start in clock ticks of the
    // machine's boot time, the same from every PID and time namespace; a
    // later process given the same number has other names. Two names (the
    // start's tick and the one before) where this process's boot-time
    // offset is no whole number of ticks. Empty when they cannot be read.
    static std::vector<std::string> holdNames(long pid);

private:
    // Every process, or those whose comm passes `wanted`.
    template <class Wanted> std::vector<ProcessEntry> scan(Wanted wanted);
};

// Whether a process whose /proc/<pid>/comm reads `comm` (without its line
// end) may be listed under the executable name `name`.
bool commMayBe(std::string_view comm, std::string_view name);

#endif

}  // namespace platform
