// The Linux process system: /proc for the list, /proc/<pid>/mem for memory.
#ifdef __linux__

#include "platform/ProcessSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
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

template <class Wanted> std::vector<ProcessEntry> LinuxProcessSystem::scan(Wanted wanted)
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
        std::string comm = readProcFile(dir + "/comm");
        while (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (!wanted(comm))
            continue;
        const std::string cmdline = readProcFile(dir + "/cmdline");
        if (cmdline.empty() && comm.empty())  // ended while we looked
            continue;
        entries.push_back({pid, processNameFromProc(cmdline, comm)});
    }
    ::closedir(proc);
    std::sort(entries.begin(), entries.end(),
              [](const ProcessEntry &a, const ProcessEntry &b) { return a.pid < b.pid; });
    return entries;
}

std::vector<ProcessEntry> LinuxProcessSystem::listProcesses()
{
    return scan([](std::string_view) { return true; });
}

bool commMayBe(std::string_view comm, std::string_view name)
{
    // Wine names its processes after their executables, but a loader that
    // could not may still show its own name.
    if (comm.starts_with("wine"))
        return true;
    if (sameExeName(comm, name))
        return true;
    // The kernel keeps 15 bytes of the name: a longer one (blanks around
    // the name) shows as its start.
    constexpr std::size_t kCommLength = 15;
    const std::size_t first = comm.find_first_not_of(' ');
    if (comm.size() < kCommLength || first == std::string_view::npos)
        return false;
    const std::string_view start = comm.substr(first);
    return start.size() <= name.size() && sameExeName(start, name.substr(0, start.size()));
}

std::vector<ProcessEntry> LinuxProcessSystem::findProcesses(std::string_view name)
{
    std::vector<ProcessEntry> entries = scan([name](std::string_view comm) { return commMayBe(comm, name); });
    std::erase_if(entries, [name](const ProcessEntry &entry) { return !sameExeName(entry.exeName, name); });
    return entries;
}

std::uint64_t LinuxProcessSystem::processStart(long pid)
{
    if (pid <= 0)
        return 0;
    const std::string stat = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    // "pid (comm) state ppid ...": the name may hold blanks and brackets, so
    // the fields are counted from the last ')'; the start is the 20th after it.
    std::size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return 0;
    ++at;
    for (int field = 0; field < 20; ++field) {
        at = stat.find_first_not_of(' ', at);
        if (at == std::string::npos)
            return 0;
        if (field == 19)
            return std::strtoull(stat.c_str() + at, nullptr, 10);
        at = stat.find(' ', at);
    }
    return 0;
}

namespace {

// The folder of the hold files, made when missing; empty when it is not
// a folder of this user's alone.
std::string holdFolder()
{
    std::string folder;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        folder = std::string(runtime) + "/morav-varn";
    else
        folder = "/tmp/morav-varn-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return folder;
}

class FileHold final : public ProcessHold {
public:
    FileHold(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~FileHold() override
    {
        // Removed while still locked: whoever opened it meanwhile sees that
        // the file they lock is no longer the one at the path, and opens anew.
        ::unlink(path_.c_str());
        ::close(fd_);
    }

private:
    int fd_;
    std::string path_;
};

}  // namespace

std::unique_ptr<ProcessHold> LinuxProcessSystem::holdProcess(long pid, std::uint64_t start)
{
    const std::string folder = holdFolder();
    if (folder.empty())
        return std::make_unique<ProcessHold>();
    const std::string path = folder + "/game-" + std::to_string(pid) + "-" + std::to_string(start) + ".lock";
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return std::make_unique<ProcessHold>();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            if (held)
                return nullptr;
            return std::make_unique<ProcessHold>();
        }
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return std::make_unique<FileHold>(fd, path);
        ::close(fd);  // the holder removed it as we opened it: open the new one
    }
    return nullptr;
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
