// File faults for tests, made without a privileged mount:
//
// - `FilePermissionsHold`: while it lives, file permissions hold for this
//   thread even when the tests run as root (the capabilities that override
//   them are taken out of the effective set and given back afterwards), so a
//   file of mode 000 cannot be read and a folder of mode 0555 not written.
// - `FileSizeLimit`: while it lives, a write that would make a file larger
//   than the limit fails (EFBIG), as a full disk makes it fail.
// - `temporaryFileLeft`: whether a save left a temporary file beside a file
//   (its name + ".tmp~" and a save's own mark), as a failed one must not.
#pragma once

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace testsupport {

class FilePermissionsHold {
public:
    FilePermissionsHold()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FilePermissionsHold()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    FilePermissionsHold(const FilePermissionsHold &) = delete;
    FilePermissionsHold &operator=(const FilePermissionsHold &) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

inline bool temporaryFileLeft(const std::string &file)
{
    const std::filesystem::path path(file);
    const std::string prefix = path.filename().string() + ".tmp~";
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(path.parent_path(), error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

}  // namespace testsupport
