// The reads of files under a test's control (platform::fileReadTiming).
// While a `FileReadSeam` lives, reads wait with the program's own settle time
// and patience (or those given) on a wall clock of its own, which stands
// still but for the reads' sleeps: it starts at the system's time when the
// seam is made and again at each write through it, and the sleeps move it on
// without taking that time (each takes only until the system's clock for time stamps has moved,
// so that a write after a sleep is stamped later than one before it). A read
// goes in pieces of `piece` bytes; the test's calls run after each piece and
// after each sleep. The timing before it is put back at its end.
//
// Every test program reads with no settle time (every_test/FileReadTiming.cpp):
// its files were written a moment before.
#pragma once

#include "platform/Paths.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

class FileReadSeam {
public:
    explicit FileReadSeam(std::size_t piece = 4, platform::FileReadTiming timing = {});
    ~FileReadSeam();
    FileReadSeam(const FileReadSeam &) = delete;
    FileReadSeam &operator=(const FileReadSeam &) = delete;

    // Writes `bytes` over the file from its start, as another program
    // rewriting it in place does: not replaced, and not cut short unless
    // `cutShort` (as a writer that opens it with O_TRUNC).
    void rewrite(const std::string &path, std::string_view bytes, bool cutShort = false);

    // Called after each piece read: the file's name and the bytes read of it so far.
    std::function<void(const std::string &path, std::uint64_t read)> afterPiece;
    // Called after each sleep, with its length.
    std::function<void(std::chrono::nanoseconds)> afterSleep;
    // How long the reads have slept in all.
    std::chrono::nanoseconds slept{0};
    // How far the reads' clock runs behind the system's: a file's change
    // time lies this far ahead of it.
    std::chrono::nanoseconds clockBehind{0};

private:
    platform::FileReadTiming saved_;
    // The system's time at the last write (or the start), and the time slept since.
    std::int64_t wroteAt_ = 0;
    std::chrono::nanoseconds sinceWrite_{0};
};

}  // namespace testsupport
