// The Linux process system: /proc for the list, /proc/<pid>/mem for memory.
#ifdef __linux__

#include "platform/ProcessSystem.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Content of a /proc file up to `limit` bytes; empty when it cannot be read.
std::string readProcFile(const std::string &path, std::size_t limit = 64 * 1024)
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
        if (content.size() >= limit)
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

// The fields of /proc/<pid>/stat after the name, from the state on: the
// name ("pid (comm) state ppid ...") may hold blanks and brackets, so the
// fields are counted from the last ')'. Empty when the process is gone.
std::vector<std::string> statFields(const std::string &stat)
{
    std::vector<std::string> fields;
    std::size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return fields;
    const std::string_view rest = std::string_view(stat).substr(at + 1);
    for (std::size_t start = rest.find_first_not_of(" \n"); start != std::string_view::npos;) {
        const std::size_t end = rest.find_first_of(" \n", start);
        fields.emplace_back(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? end : rest.find_first_not_of(" \n", end);
    }
    return fields;
}

std::string statOf(long pid) { return readProcFile("/proc/" + std::to_string(pid) + "/stat"); }

// Field 22 of /proc/<pid>/stat: clock ticks from the reader's boot to the
// process's start; 0 when it cannot be read.
std::uint64_t startOf(long pid)
{
    if (pid <= 0)
        return 0;
    // The start is the 20th field after the state.
    const std::vector<std::string> fields = statFields(statOf(pid));
    return fields.size() > 19 ? std::strtoull(fields[19].c_str(), nullptr, 10) : 0;
}

// An ended process that its parent has not reaped yet (or one being reaped):
// it runs nothing and its memory is gone.
bool hasEnded(const std::string &stat)
{
    const std::vector<std::string> fields = statFields(stat);
    return fields.empty() || fields[0] == "Z" || fields[0] == "X";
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
        if ((cmdline.empty() && comm.empty()) || hasEnded(readProcFile(dir + "/stat")))  // ended, or while we looked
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

std::uint64_t LinuxProcessSystem::processStart(long pid) { return startOf(pid); }

bool LinuxProcessSystem::descendsFrom(long pid, long ancestor)
{
    if (ancestor <= 0)
        return false;
    // Each step goes to an older process; the bound only guards against a
    // list that changes while it is followed.
    for (int step = 0; pid > 0 && step < 4096; ++step) {
        if (pid == ancestor)
            return true;
        const std::vector<std::string> fields = statFields(statOf(pid));
        if (fields.size() < 2)
            return false;
        pid = std::strtol(fields[1].c_str(), nullptr, 10);
    }
    return false;
}

bool LinuxProcessSystem::environmentHolds(long pid, std::string_view entry)
{
    if (pid <= 0 || entry.empty())
        return false;
    // The environment the process started with, as NUL-ended entries; the
    // kernel allows a program's arguments and environment a quarter of its
    // stack limit, 2 MiB at the usual 8 MiB.
    const std::string environment = readProcFile("/proc/" + std::to_string(pid) + "/environ", 64 * 1024 * 1024);
    for (std::size_t start = 0; start < environment.size();) {
        std::size_t end = environment.find('\0', start);
        if (end == std::string::npos)
            end = environment.size();
        if (std::string_view(environment).substr(start, end - start) == entry)
            return true;
        start = end + 1;
    }
    return false;
}

namespace {

// The folders of the hold files: the user's runtime folder when the session
// has one, and always the user's cache folder (so that an instance started
// without a runtime folder still meets one started with it).
std::vector<std::string> holdFolders()
{
    std::vector<std::string> folders;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        folders.push_back(std::string(runtime) + "/morav-varn");
    std::string cache;
    if (const char *xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        cache = xdg;
    } else {
        std::string home;
        if (const char *env = std::getenv("HOME"); env && env[0] == '/')
            home = env;
        else if (const passwd *user = ::getpwuid(::geteuid()); user && user->pw_dir && user->pw_dir[0] == '/')
            home = user->pw_dir;
        if (!home.empty()) {
            cache = home + "/.cache";
            ::mkdir(cache.c_str(), 0700);  // the usual folder, when the home has none yet
        }
    }
    if (!cache.empty())
        folders.push_back(cache + "/morav-varn");
    return folders;
}

// A descriptor of `folder` (made 0700 when missing) when it is a folder of
// this user's alone, `info` then holding its device and inode; -1
// otherwise, `why` then saying what is wrong. A symbolic link is not
// followed, and a folder of another user is never used: another user could
// remove or replace the hold files in it. The user's own folder that others
// may enter is closed to them.
int openHoldFolder(const std::string &folder, struct stat &info, std::string &why)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = folder + " 无法建立（" + SystemErrorText(errno) + "）";
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = folder + (errno == ELOOP || errno == ENOTDIR ? " 是符号链接或不是文件夹"
                                                           : " 无法打开（" + SystemErrorText(errno) + "）");
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        why = folder + " 属于另一个用户";
        ::close(fd);
        return -1;
    }
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        why = folder + " 其他用户也可写入，且无法改为仅本用户可用";
        ::close(fd);
        return -1;
    }
    return fd;
}

// One taken lock: the folder, the file's name in it and the locked file.
struct HoldFile {
    int folder = -1;
    std::string name;
    int fd = -1;
};

// Releases taken locks. Each file is removed while still locked: whoever
// opened it meanwhile sees that the file they lock is no longer the one at
// the name, and opens anew.
void letGo(const std::vector<HoldFile> &files)
{
    for (const HoldFile &file : files) {
        ::unlinkat(file.folder, file.name.c_str(), 0);
        ::close(file.fd);
        ::close(file.folder);
    }
}

class FileHold final : public ProcessHold {
public:
    explicit FileHold(std::vector<HoldFile> files) : files_(std::move(files)) {}
    ~FileHold() override { letGo(files_); }

private:
    std::vector<HoldFile> files_;
};

// A hold that keeps no other instance out, and says why.
class UnlockedHold final : public ProcessHold {
public:
    explicit UnlockedHold(std::string why) : why_(std::move(why)) {}
    std::string weakness() const override { return why_; }

private:
    std::string why_;
};

enum class Lock { Taken, Held, Failed };

// Locks `name` in the opened folder (which `file` then owns with the lock).
Lock lockIn(int folder, const std::string &name, HoldFile &file, std::string &why)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd =
            ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat opened {};
        if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            why = name + " 无法作为锁文件";
            if (fd >= 0)
                ::close(fd);
            return Lock::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            why = name + " 无法加锁（" + SystemErrorText(errno) + "）";
            ::close(fd);
            return held ? Lock::Held : Lock::Failed;
        }
        struct stat named {};
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            file = {folder, name, fd};
            return Lock::Taken;
        }
        ::close(fd);  // the holder removed it as we opened it: open the new one
    }
    return Lock::Held;
}

// This process's boot-time offset, in nanoseconds: how far its time
// namespace's boot time is ahead of the machine's ("boottime <seconds>
// <nanoseconds>" in /proc/self/timens_offsets); 0 where the system has no
// time namespaces.
long long bootTimeOffset()
{
    const std::string offsets = readProcFile("/proc/self/timens_offsets");
    std::string_view rest = offsets;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // "<clock> <seconds> <nanoseconds>", blank-padded; the clock by name
        // or by number.
        const std::string_view clock = line.substr(0, line.find(' '));
        if (clock != "boottime" && clock != "7")
            continue;
        line.remove_prefix(clock.size());
        const auto number = [&line](long long &value) {
            line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
            const auto [next, failed] = std::from_chars(line.data(), line.data() + line.size(), value);
            line.remove_prefix(static_cast<std::size_t>(next - line.data()));
            return failed == std::errc();
        };
        long long seconds = 0;
        long long nanoseconds = 0;
        if (number(seconds) && number(nanoseconds))
            return seconds * 1000000000LL + nanoseconds;
    }
    return 0;
}

}  // namespace

std::vector<std::string> LinuxProcessSystem::holdNames(long pid)
{
    // Seen the same from every PID and time namespace: the process's own PID
    // namespace (its inode), its number there (the last of the "NSpid" line,
    // which lists it from the reader's namespace inwards) and its start in
    // clock ticks of the machine's boot time. The pid the caller has is a
    // number of the caller's namespace only, and the start in
    // /proc/<pid>/stat is counted from the reader's boot time: less this
    // process's boot-time offset it is the machine's. An offset of a whole
    // number of ticks gives the start exactly; another leaves the tick in
    // which the reader's count turned, so both ticks the start may be in
    // are named, and the one the process started in is among them for
    // every reader. A number given again to a later game names another
    // game: an instance that still holds the ended one keeps nobody from it.
    if (pid <= 0)
        return {};
    const std::string dir = "/proc/" + std::to_string(pid);
    const std::uint64_t start = startOf(pid);
    struct stat ns {};
    if (start == 0 || ::stat((dir + "/ns/pid").c_str(), &ns) != 0)
        return {};
    std::string inner = std::to_string(pid);
    const std::string status = readProcFile(dir + "/status");
    if (const std::size_t at = status.find("\nNSpid:"); at != std::string::npos) {
        const std::string line = status.substr(at + 7, status.find('\n', at + 1) - at - 7);
        const std::size_t last = line.find_last_of("0123456789");
        const std::size_t first = line.find_last_not_of("0123456789", last);
        if (last != std::string::npos)
            inner = line.substr(first + 1, last - first);
    }
    // The number's process is the one whose start was read only while the
    // number still has that start.
    if (startOf(pid) != start)
        return {};
    const long long tick = 1000000000LL / std::max(1L, ::sysconf(_SC_CLK_TCK));
    const long long offset = bootTimeOffset();
    long long ticks = offset / tick;
    long long rest = offset % tick;
    if (rest < 0) {
        rest += tick;
        --ticks;
    }
    const long long machineStart = static_cast<long long>(start) - ticks;
    const std::string stem = "game-" + std::to_string(static_cast<unsigned long long>(ns.st_ino)) + "-" + inner + "-";
    std::vector<std::string> names;
    if (rest != 0)
        names.push_back(stem + std::to_string(machineStart - 1) + ".lock");
    names.push_back(stem + std::to_string(machineStart) + ".lock");
    return names;
}

std::unique_ptr<ProcessHold> LinuxProcessSystem::holdProcess(long pid)
{
    const std::vector<std::string> names = holdNames(pid);
    if (names.empty())
        return std::make_unique<UnlockedHold>("无法读取MORAVPK进程的进程号空间和启动时间");
    // Locked in every folder that can be used, each folder once (the two
    // places may be one folder, through a link or the same variables), under
    // each of its names: held when any of them is held by another instance,
    // safe when at least one folder was locked under every name.
    std::vector<HoldFile> taken;
    std::vector<std::pair<dev_t, ino_t>> folders;
    std::string why;
    for (const std::string &path : holdFolders()) {
        std::string wrong;
        struct stat info {};
        const int folder = openHoldFolder(path, info, wrong);
        if (folder < 0) {
            why += (why.empty() ? "" : "；") + wrong;
            continue;
        }
        if (std::find(folders.begin(), folders.end(), std::pair(info.st_dev, info.st_ino)) != folders.end()) {
            ::close(folder);
            continue;
        }
        folders.emplace_back(info.st_dev, info.st_ino);
        // Each taken file owns a descriptor of the folder of its own.
        std::vector<HoldFile> here;
        Lock lock = Lock::Taken;
        for (const std::string &name : names) {
            HoldFile file;
            const int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
            lock = own < 0 ? Lock::Failed : lockIn(own, name, file, wrong);
            if (lock != Lock::Taken) {
                if (own >= 0)
                    ::close(own);
                else
                    wrong = name + " 无法加锁（" + SystemErrorText(errno) + "）";
                break;
            }
            here.push_back(file);
        }
        ::close(folder);
        if (lock == Lock::Taken) {
            taken.insert(taken.end(), here.begin(), here.end());
            continue;
        }
        letGo(here);  // a folder not locked under every name keeps nobody out
        if (lock == Lock::Held) {
            letGo(taken);
            return nullptr;
        }
        why += (why.empty() ? "" : "；") + path + "/" + wrong;
    }
    if (taken.empty())
        return std::make_unique<UnlockedHold>(why.empty() ? "没有可用的锁文件夹" : why);
    return std::make_unique<FileHold>(std::move(taken));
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
