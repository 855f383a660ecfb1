// The Windows process system (platform/ProcessSystemWindows.cpp) against the
// Windows stand-in game, run under Wine by tests/platform/WineProcessSystemTest.cpp.
//
//   ProcessSystemCheck.exe <the stand-in's path>
//
// Starts the stand-in, finds it by name in the process list, opens it, reads
// its values, writes and reads back bytes (also in its read-only code
// range), ends it and checks that the open handle and the process number
// now fail as they should. Prints one line per check ("ok …" or "FAILED …")
// and exits with 0 only when every check passed.
#include "platform/ProcessSystem.h"
#include "tests/platform/windows/CheckLines.h"
#include "tests/support/StandInGameLayout.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testsupport::standin;

using checklines::check;
using checklines::failures;

bool has(const std::vector<platform::ProcessEntry> &entries, long pid)
{
    for (const platform::ProcessEntry &entry : entries)
        if (entry.pid == pid && entry.exeName == "MORAVPK.EXE")
            return true;
    return false;
}

// In the whole list, and found by name (in any letter case).
bool listed(platform::ProcessSystem &system, long pid)
{
    return has(system.listProcesses(), pid) && has(system.findProcesses("moravpk.exe"), pid);
}

std::uint32_t read32(platform::GameMemory &memory, std::uint32_t address, bool &ok)
{
    std::uint32_t value = 0;
    ok = memory.read(address, &value, 4);
    return value;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ProcessSystemCheck.exe <path of MORAVPK.EXE>\n");
        return 2;
    }
    std::string command = std::string("\"") + argv[1] + "\" --ready=7";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!check(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &started),
               "the stand-in starts"))
        return 1;
    ::CloseHandle(started.hThread);
    const long pid = static_cast<long>(started.dwProcessId);
    platform::ProcessSystem &system = platform::systemProcesses();

    // Found by name once it has laid out its memory.
    std::unique_ptr<platform::GameMemory> memory;
    platform::OpenResult result = platform::OpenResult::Failed;
    bool found = false;
    for (int i = 0; i < 600 && !memory; ++i) {
        if ((found = listed(system, pid))) {
            memory = system.openProcess(pid, result);
            bool ok = false;
            if (memory && read32(*memory, kIdentificationAddress, ok) != kSupportedVersion)
                memory.reset();
        }
        if (!memory)
            ::Sleep(50);
    }
    check(found, "the process list names the game MORAVPK.EXE under its number, and the search by name finds it");
    if (!check(memory && result == platform::OpenResult::Ok, "the game opens and holds the identification value")) {
        ::TerminateProcess(started.hProcess, 1);
        return 1;
    }

    bool ok = false;
    check(read32(*memory, kReadinessAddress, ok) == 7 && ok, "the readiness value from its arguments reads back");

    const struct {
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
        const char *where;
    } writes[] = {
        {0x008E8020, {0x00, 0x00, 0x80, 0x3F}, "data"},
        {0x004A7134, {0xE9, 0x01, 0x02, 0x03, 0x04}, "read-only code"},
        {kIdentificationAddress + 8, {0x5A}, "the main object"},
    };
    for (const auto &w : writes) {
        std::vector<std::uint8_t> back(w.bytes.size());
        const bool written = memory->write(w.address, w.bytes.data(), w.bytes.size());
        const bool read = memory->read(w.address, back.data(), back.size());
        check(written && read && back == w.bytes, std::string("bytes written into ") + w.where + " read back");
    }

    ::TerminateProcess(started.hProcess, 0);
    ::WaitForSingleObject(started.hProcess, 10000);
    std::uint8_t byte = 0;
    check(!memory->read(kIdentificationAddress, &byte, 1), "a read through the handle of the ended game fails");
    check(!memory->write(0x008E8020, &byte, 1), "a write through the handle of the ended game fails");
    memory.reset();
    ::CloseHandle(started.hProcess);

    check(!has(system.listProcesses(), pid) && !has(system.findProcesses("MORAVPK.EXE"), pid),
          "the ended game is no longer listed");
    // The system frees an ended process shortly after its last handle closed.
    platform::OpenResult missing = platform::OpenResult::Ok;
    for (int i = 0; i < 100; ++i) {
        auto again = system.openProcess(pid, missing);
        if (!again)
            break;
        missing = platform::OpenResult::Ok;
        again.reset();
        ::Sleep(50);
    }
    check(missing == platform::OpenResult::NoSuchProcess, "opening the ended game's number reports a missing process");
    missing = platform::OpenResult::Ok;
    check(!system.openProcess(0x7FFFFFF0, missing) && missing == platform::OpenResult::NoSuchProcess,
          "opening a number no process has reports a missing process");
    return failures == 0 ? 0 : 1;
}
