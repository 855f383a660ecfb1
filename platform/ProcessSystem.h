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
    // A listening Unix socket bound to each of holdNames() in the abstract
    // namespace (no file: the kernel lets the name go with the socket, so
    // a program that ended holds nothing, however it ended). The names are
    // the game's own and are met by every instance in the game's network
    // namespace, whatever its user, home and XDG folders; an instance in
    // another network namespace than the game's gets a hold that keeps
    // nobody out and says why (ProcessHold::weakness), as it does when a
    // socket cannot be had. Null when a name is bound by another: `heldBy`
    // is then empty when the holder is an instance of the program of this
    // user (its socket listens and is this user's), and else says what
    // holds it (another user's process, by name and number, or a socket
    // that takes no connection), since that may be no instance at all.
    // While held, a thread of the hold takes and drops each connection
    // another instance makes to learn who holds the game.
    std::unique_ptr<ProcessHold> holdProcess(long pid, std::string &heldBy) override;
    // The hold's names for the process, each bound:
    // "morav-varn/game-<pid namespace>-<pid in it>-<start>", by the
    // process's own PID namespace, its number there and its start in clock
    // ticks of the machine's boot time, the same from every PID and time
    // namespace; a later process given the same number has other names. Two
    // names (the start's tick and the one before) where this process's
    // boot-time offset is no whole number of ticks. Empty when they cannot
    // be read.
    static std::vector<std::string> holdNames(long pid);
    // Tests only: the names' first part ("morav-varn") for this process and
    // the processes it forks, so that a test meets the holds of no other
    // test and of no instance the user runs (testsupport::HoldSpace); gives
    // the one before. The program never sets it: every instance meets every
    // other.
    static std::string setHoldSpaceForTests(std::string space);

private:
    // Every process, or those whose comm passes `wanted`.
    template <class Wanted> std::vector<ProcessEntry> scan(Wanted wanted);
};

// Whether a process whose /proc/<pid>/comm reads `comm` (without its line
// end) may be listed under the executable name `name`.
bool commMayBe(std::string_view comm, std::string_view name);

#endif

}  // namespace platform
