// The Windows stand-in game (tests/support/windows_stand_in) under the
// machine's Wine, for end-to-end tests of what users run.
//
//   TEST_F(MyWineTest, ...) {                // fixture: WineTest below
//       testsupport::WineGame game;          // MORAVPK.EXE --ready=1 under wine64
//       testsupport::WinePrefixGames view;
//       form->Processes = &view;             // no other test's game in the list
//   }
//
// WinePrefix: one fresh prefix per test program, in a temporary folder (made
// on first use: wineboot takes seconds), with WINEDEBUG=-all and no display.
// Its processes and wineserver end with every test (WineTest::TearDown runs
// `wineserver -k`), and the prefix is removed after the last test. A watcher
// started with the prefix does the same when the test program dies without
// cleaning up (killed, crashed): no Wine process outlives the test program.
#pragma once

#include "platform/GameMemory.h"
#include "tests/support/StandInGame.h"
#include "tests/support/StandInGameLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class WinePrefix {
public:
    // Why the Wine tests cannot run here (no wine64, a wine64 that does not
    // start, no Windows stand-in in this build), or empty.
    static std::string unavailable();
    // The test program's prefix, made on first use. Throws std::runtime_error
    // when it cannot be made.
    static WinePrefix &get();

    const std::string &path() const { return path_; }
    std::string driveC() const { return path_ + "/drive_c"; }
    // The Wine loader and wineserver this machine has.
    static std::string wine64();
    static std::string wineserver();

    // Ends every process of the prefix and its wineserver, and waits until
    // none of them runs (a minute at most).
    void endServer() const;
    // The running programs of the prefix started from this test program:
    // the Linux processes whose environment names it (Wine's server and
    // services among them; an ended process not yet reaped shows none).
    std::vector<long> processes() const;

    ~WinePrefix();
    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

private:
    WinePrefix();
    void release();
    std::string path_;
    int watcherPipe_ = -1;   // its closing starts the watcher's clean-up
    int watcherDone_ = -1;   // end of file: the watcher has cleaned up
};

// A fixture for tests that run Wine: skips (with the reason) where Wine cannot
// run, and ends the prefix's processes after each test, also a failed one.
class WineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    WinePrefix *prefix = nullptr;
};

// The Windows stand-in started with wine64 in the test program's prefix.
class WineGame {
public:
    struct Options {
        std::uint32_t versionValue = standin::kSupportedVersion;
        std::int32_t readiness = 1;
        // The program as handed to wine64 (a Unix or a Windows path); empty:
        // the stand-in this build made.
        std::string command;
        // Wine's working folder (a Unix path); empty: the current one.
        std::string workingDir;
    };

    WineGame() : WineGame(Options{}) {}
    explicit WineGame(Options options);
    ~WineGame();
    WineGame(const WineGame &) = delete;
    WineGame &operator=(const WineGame &) = delete;

    // The Linux process that Wine runs the game in.
    long pid() const { return pid_; }
    // The stand-in's zero-filled area: every game address in
    // [areaBegin(), areaEnd()) is its own; below it lie its code and data.
    std::uint32_t areaBegin() const { return areaBegin_; }
    std::uint32_t areaEnd() const { return areaEnd_; }

    std::unique_ptr<platform::GameMemory> openMemory() const;
    std::vector<std::uint8_t> read(std::uint32_t address, std::size_t n) const;
    // Ends the game now (kill and reap).
    void stop();

    // The stand-in this build made (empty: none).
    static std::string executablePath();

private:
    long pid_ = 0;
    int stdinFd_ = -1;
    std::uint32_t areaBegin_ = 0;
    std::uint32_t areaEnd_ = 0;
};

// The machine's process system showing only the programs started in the test
// program's Wine prefix (WinePrefix::processes), so that other tests' games,
// native or under Wine, stay out of the list.
class WinePrefixGames : public OnlyProcesses {
public:
    WinePrefixGames() : OnlyProcesses(std::vector<long>{}) {}
    std::vector<platform::ProcessEntry> listProcesses() override;
    std::vector<platform::ProcessEntry> findProcesses(std::string_view name) override;
};

// A command's end: its exit status (-1: killed or not started) and its
// standard output and error together.
struct CommandResult {
    int status = -1;
    std::string output;
};
// Runs a command (no shell) with stdin on the null device and waits for it,
// killing it after `limit`.
CommandResult runCommand(const std::vector<std::string> &argv, std::chrono::seconds limit);

}  // namespace testsupport
