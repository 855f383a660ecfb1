// Built into every test program: its tests read files they wrote a moment
// before, so the reads take a file whose state held around them without
// waiting for it to settle. The tests of that wait put a timing of their own
// in place (tests/support/FileReadSeam.h).
#include "platform/Paths.h"

namespace {

const bool noSettleTime = [] {
    platform::fileReadTiming().settle = std::chrono::nanoseconds(0);
    return true;
}();

}  // namespace
