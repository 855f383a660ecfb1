// The checks of a Windows check program: one line each, "ok …" or
// "FAILED …", written at once so a check that hangs shows where.
#pragma once

#include <cstdio>
#include <string>

namespace checklines {

// How many checks failed so far.
inline int failures = 0;

inline bool check(bool ok, const std::string &what)
{
    std::printf("%s %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
    return ok;
}

}  // namespace checklines
