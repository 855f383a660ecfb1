/*
 * Swaps the process-wide read timing for one whose clock and sleeps the test drives, and puts the
 * saved one back on destruction. The installed callbacks point into the seam, so it must outlive
 * the reads that use them, and nested seams must end in reverse order.
 */
#include "tests/support/FileReadSeam.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

std::int64_t Nanoseconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

}  // namespace

FileReadSeam::FileReadSeam(std::size_t piece, platform::FileReadTiming timing) : saved_(platform::fileReadTiming())
{
    timing.piece = piece;
    wroteAt_ = Nanoseconds(CLOCK_REALTIME);
    // With clockBehind at 0, a 2 s sleep puts this clock exactly 2 s past the last write, though
    // only milliseconds may have passed.
    timing.now = [this] { return wroteAt_ + sinceWrite_.count() - clockBehind.count(); };
    timing.sleep = [this](std::chrono::nanoseconds time) {
        slept += time;
        sinceWrite_ += time;
        // Files are stamped by the coarse clock: a write after the sleep gets
        // a time of its own.
        const std::int64_t start = Nanoseconds(CLOCK_REALTIME_COARSE);
        while (Nanoseconds(CLOCK_REALTIME_COARSE) == start)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (afterSleep)
            afterSleep(time);
    };
    timing.afterPiece = [this](const std::string &path, std::uint64_t read) {
        // Checked at each call, so a test can set the hook after making the seam.
        if (afterPiece)
            afterPiece(path, read);
    };
    platform::fileReadTiming() = std::move(timing);
}

FileReadSeam::~FileReadSeam() { platform::fileReadTiming() = std::move(saved_); }

void FileReadSeam::rewrite(const std::string &path, std::string_view bytes, bool cutShort)
{
    wroteAt_ = Nanoseconds(CLOCK_REALTIME);
    sinceWrite_ = std::chrono::nanoseconds(0);
    // Without O_TRUNC a shorter text leaves the old tail: "xy" over "abcdef" gives "xycdef". A
    // missing file is not created, so the rewrite throws.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (cutShort ? O_TRUNC : 0));
    const bool written = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0)
        ::close(fd);
    if (!written)
        throw std::runtime_error("cannot rewrite " + path);
}

}  // namespace testsupport
