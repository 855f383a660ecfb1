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
#include "tests/support/StandInGameLayout.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

bool parseNumber(std::string_view text, int base, long long &value)
{
    const std::string copy(text);
    if (copy.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtoll(copy.c_str(), &end, base);
    return errno == 0 && *end == '\0';
}

void store(std::uint32_t address, std::uint32_t value) { std::memcpy(area + (address - addressOf(area)), &value, 4); }

}  // namespace

int main(int argc, char **argv)
{
    std::uint32_t version = kSupportedVersion;
    std::int32_t readiness = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long long value = 0;
        if (arg.starts_with("--version-value=")) {
            std::string_view text = arg.substr(16);
            if (text.starts_with("0x") || text.starts_with("0X"))
                text.remove_prefix(2);
            if (!parseNumber(text, 16, value) || value < 0 || value > 0xFFFFFFFFLL)
                fail("bad --version-value");
            version = static_cast<std::uint32_t>(value);
        } else if (arg.starts_with("--ready=")) {
            if (!parseNumber(arg.substr(8), 10, value) || value < INT32_MIN || value > INT32_MAX)
                fail("bad --ready");
            readiness = static_cast<std::int32_t>(value);
        } else {
            fail("usage: MORAVPK.EXE [--version-value=<hex>] [--ready=<int>]");
        }
    }

    if (addressOf(::GetModuleHandleW(nullptr)) != kWindowsImageBase)
        fail("not loaded at the image base 0x00400000");
    const std::uint32_t first = addressOf(area);
    const std::uint32_t end = first + sizeof area;
    if (end < kWindowsAreaEnd || first >= kCodeEnd)
        fail("the static area does not hold the game's ranges");

    store(kIdentificationAddress, version);
    store(kReadinessAddress, static_cast<std::uint32_t>(readiness));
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
