// The Linux process system: /proc for the list, /proc/<pid>/mem for memory.
#ifdef __linux__

#include "platform/ProcessSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

// Whole content of a small /proc file; empty when it cannot be read.
std::string readProcFile(const std::string &path)
{
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() >= 64 * 1024)  // the first word is all we need
            break;
    }
    ::close(fd);
    return content;
}

// A /proc entry name that is a process number.
bool parsePid(const char *name, long &pid)
{
    if (*name < '1' || *name > '9')
        return false;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(name, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    pid = value;
    return true;
}

}  // namespace

ProcMemory::~ProcMemory()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ProcMemory::ProcMemory(ProcMemory &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

ProcMemory &ProcMemory::operator=(ProcMemory &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool ProcMemory::read(GameAddress address, void *buffer, std::size_t size)
{
    if (fd_ < 0)
        return false;
    auto *out = static_cast<char *>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(address) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)  // unmapped page, or the process has ended (reads 0 bytes)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ProcMemory::write(GameAddress address, const void *buffer, std::size_t size)
{
    if (fd_ < 0)
        return false;
    const auto *in = static_cast<const char *>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(address) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<ProcessEntry> LinuxProcessSystem::listProcesses()
{
    std::vector<ProcessEntry> entries;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return entries;
    while (const dirent *entry = ::readdir(proc)) {
        long pid = 0;
        if (!parsePid(entry->d_name, pid))
            continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        const std::string cmdline = readProcFile(dir + "/cmdline");
        const std::string comm = readProcFile(dir + "/comm");
        if (cmdline.empty() && comm.empty())  // ended while we looked
            continue;
        entries.push_back({pid, processNameFromProc(cmdline, comm)});
    }
    ::closedir(proc);
    std::sort(entries.begin(), entries.end(),
              [](const ProcessEntry &a, const ProcessEntry &b) { return a.pid < b.pid; });
    return entries;
}

std::unique_ptr<GameMemory> LinuxProcessSystem::openProcess(long pid, OpenResult &result)
{
    if (pid <= 0) {
        result = OpenResult::NoSuchProcess;
        return nullptr;
    }
    const std::string path = "/proc/" + std::to_string(pid) + "/mem";
    int fd;
    do
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        switch (errno) {
        case EACCES:
        case EPERM:
            result = OpenResult::PermissionDenied;
            break;
        case ENOENT:
        case ESRCH:
            result = OpenResult::NoSuchProcess;
            break;
        default:
            result = OpenResult::Failed;
            break;
        }
        return nullptr;
    }
    result = OpenResult::Ok;
    return std::make_unique<ProcMemory>(fd);
}

ProcessSystem &systemProcesses()
{
    static LinuxProcessSystem system;
    return system;
}

}  // namespace platform

#endif  // __linux__
