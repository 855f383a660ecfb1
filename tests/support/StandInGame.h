// Starts the stand-in game (tests/support/stand_in_game) for a test and ends
// it again. The stand-in is a real process named MORAVPK.EXE whose memory
// holds the game's address ranges (StandInGameLayout.h), so tests can list,
// open, read and write it through the machine's process system.
//
//   testsupport::StandInGame game;                       // supported version, ready
//   testsupport::StandInGame old({.versionValue = 0x12345678});
//   testsupport::StandInGame other({.exeName = "MORAVPK2.EXE"});
//
// Each object starts its own process, waits until it has laid out its memory
// and kills and reaps it when destroyed. Its stdin is a pipe held by the test
// and it is told the test's pid (--test), so the stand-in also ends when the
// test process dies, however it dies. Start failures throw std::runtime_error.
// A stand-in started apart from the test (through a stand-in Wine) is given
// "--test=<pid of the test>" on its command line, and ends with the test too.
//
// Tests run in parallel (ctest -j), so other tests' stand-ins may be in the
// process list too: look for your own pid(), or hand the code under test
// a OnlyProcesses view (below) that shows only your stand-ins.
#pragma once

#include "platform/GameMemory.h"
#include "tests/support/StandInGameLayout.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class StandInGame {
public:
    struct Options {
        // Written at the identification address 0x07201958.
        std::uint32_t versionValue = standin::kSupportedVersion;
        // Written at the readiness address 0x0720195C.
        std::int32_t readiness = 1;
        // The executable's file name (comm and the command line show it). Any
        // other name than "MORAVPK.EXE" runs the stand-in through a symbolic
        // link of that name in a private temporary folder.
        std::string exeName = "MORAVPK.EXE";
        // The command line's first word; empty: the path that was started.
        // For example "C:\\Games\\Morav\\MORAVPK.EXE", as Wine shows a game.
        std::string argv0;
    };

    StandInGame() : StandInGame(Options{}) {}
    explicit StandInGame(Options options);
    ~StandInGame();
    StandInGame(const StandInGame &) = delete;
    StandInGame &operator=(const StandInGame &) = delete;

    long pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !ended_; }

    // Ends the game now (kill and reap); pid() keeps the ended process's number.
    void stop();

    // Opens the stand-in's memory through the machine's process system, for
    // laying out a test's game state (entity tables, values) or checking
    // what the code under test wrote. Throws when it cannot be opened.
    std::unique_ptr<platform::GameMemory> openMemory() const;
    // Reads n bytes (a 32-bit value) of the stand-in's memory; throws when
    // they cannot be read.
    std::vector<std::uint8_t> read(std::uint32_t address, std::size_t n) const;
    std::uint32_t read32(std::uint32_t address) const;

    // The stand-in executable that this build made.
    static std::string executablePath();

private:
    void release();

    long pid_ = 0;
    bool ended_ = false;
    int stdinFd_ = -1;
    std::string tempDir_;
    std::string linkPath_;
};

// A view of the machine's process system that lists only some processes (by
// pid) and opens through the real one.
class OnlyProcesses : public platform::ProcessSystem {
public:
    explicit OnlyProcesses(std::vector<long> pids) : pids_(std::move(pids)) {}
    OnlyProcesses(std::initializer_list<long> pids) : pids_(pids) {}

    // Shows these processes from now on.
    void show(std::vector<long> pids) { pids_ = std::move(pids); }

    // The machine's own list (the whole scan), cut down to the shown ones.
    std::vector<platform::ProcessEntry> listProcesses() override;
    std::vector<platform::ProcessEntry> findProcesses(std::string_view name) override;
    // Opening, start times, lineage, environments and holds are the machine's.
    std::unique_ptr<platform::GameMemory> openProcess(long pid, platform::OpenResult &result) override;
    std::uint64_t processStart(long pid) override;
    bool descendsFrom(long pid, long ancestor) override;
    bool environmentHolds(long pid, std::string_view entry) override;
    std::unique_ptr<platform::ProcessHold> holdProcess(long pid, std::string &heldBy) override;

private:
    std::vector<platform::ProcessEntry> shown(std::vector<platform::ProcessEntry> entries) const;
    std::vector<long> pids_;
};

}  // namespace testsupport
