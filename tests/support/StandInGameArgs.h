// The arguments that both stand-in games take (the native one and the Windows
// one run under Wine), read by code that both compilers build.
//
//   --version-value=<hex>   the value at the identification address
//   --ready=<int>           the value at the readiness address
#pragma once

#include "tests/support/StandInGameLayout.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace testsupport::standin {

// The whole text as a number in `base`; false when it is empty, not a number
// to its end, or out of range.
inline bool parseNumber(std::string_view text, int base, long long &value)
{
    const std::string copy(text);
    if (copy.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtoll(copy.c_str(), &end, base);
    return errno == 0 && *end == '\0';
}

// The main object's values that the stand-in writes.
struct GameValues {
    std::uint32_t version = kSupportedVersion;
    std::int32_t readiness = 1;
};

enum class Argument { Taken, Bad, Other };

// Takes `arg` into `values` when it is one of the arguments above; `bad`
// names it when its value is not valid. Other: an argument of another kind.
inline Argument takeGameValue(std::string_view arg, GameValues &values, const char *&bad)
{
    long long value = 0;
    if (arg.starts_with("--version-value=")) {
        std::string_view text = arg.substr(16);
        if (text.starts_with("0x") || text.starts_with("0X"))
            text.remove_prefix(2);
        if (!parseNumber(text, 16, value) || value < 0 || value > 0xFFFFFFFFLL) {
            bad = "bad --version-value";
            return Argument::Bad;
        }
        values.version = static_cast<std::uint32_t>(value);
        return Argument::Taken;
    }
    if (arg.starts_with("--ready=")) {
        if (!parseNumber(arg.substr(8), 10, value) || value < INT32_MIN || value > INT32_MAX) {
            bad = "bad --ready";
            return Argument::Bad;
        }
        values.readiness = static_cast<std::int32_t>(value);
        return Argument::Taken;
    }
    return Argument::Other;
}

}  // namespace testsupport::standin
