// The running game as Wine runs it, for tests: a Windows program named
// MORAVPK.EXE whose image is based at the game's image base and whose
// zero-filled static area holds the game's addresses up to 0x0A000000
// (StandInGameLayout.h). It writes the identification and readiness values of
// the main object, makes the game's code range read-only as the game's own
// code is, and waits.
//
//   MORAVPK.EXE [--version-value=<hex>] [--ready=<int>]
//
// Prints "ready <first> <end>" on stdout once its memory is laid out: the
// area's first address and the address past it, in hex. With a pipe as stdin
// it ends when the pipe closes, so it never outlives the test that started
// it; with any other stdin (started through Wine by the launch command) it
// waits until it is killed. While it waits it runs none of its own code, so
// writes into its own code and data below the area (where the game's first
// code pages would be) do not disturb it.
#include "tests/support/StandInGameArgs.h"
#include "tests/support/StandInGameLayout.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace testsupport::standin;

constexpr std::size_t kPage = 0x1000;

// Begins at the first free page after the program's own code and data, and
// reaches kWindowsAreaEnd wherever that is.
alignas(kPage) unsigned char area[kWindowsAreaEnd - kWindowsImageBase];

std::uint32_t addressOf(const void *p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "MORAVPK.EXE stand-in (Windows): %s\n", what);
    std::exit(2);
}

void store(std::uint32_t address, std::uint32_t value) { std::memcpy(area + (address - addressOf(area)), &value, 4); }

}  // namespace

int main(int argc, char **argv)
{
    GameValues values;
    for (int i = 1; i < argc; ++i) {
        const char *bad = "usage: MORAVPK.EXE [--version-value=<hex>] [--ready=<int>]";
        if (takeGameValue(argv[i], values, bad) != Argument::Taken)
            fail(bad);
    }

    if (addressOf(::GetModuleHandleW(nullptr)) != kWindowsImageBase)
        fail("not loaded at the image base 0x00400000");
    const std::uint32_t first = addressOf(area);
    const std::uint32_t end = first + sizeof area;
    if (end < kWindowsAreaEnd || first >= kCodeEnd)
        fail("the static area does not hold the game's ranges");

    store(kIdentificationAddress, values.version);
    store(kReadinessAddress, static_cast<std::uint32_t>(values.readiness));
    DWORD previous = 0;
    if (!::VirtualProtect(area, kCodeEnd - first, PAGE_EXECUTE_READ, &previous))
        fail("cannot make the code range read-only");

    if (std::printf("ready %08X %08X\n", first, end) < 0 || std::fflush(stdout) != 0)
        return 2;

    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE || ::GetFileType(in) != FILE_TYPE_PIPE) {
        ::Sleep(INFINITE);
        return 0;
    }
    char buffer[256];
    DWORD n = 0;
    while (::ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    }
    return 0;
}
