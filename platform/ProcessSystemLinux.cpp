// The Linux process system: /proc for the list, /proc/<pid>/mem for memory.
#ifdef __linux__

#include "platform/ProcessSystem.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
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

// The space of the hold names: one for every instance of the program; a
// test's own (setHoldSpaceForTests).
std::string &holdSpace()
{
    static std::string space = "morav-varn";
    return space;
}

// The address of the abstract socket name `name` (a NUL, then the name;
// nothing in the file system); false when the name is too long for one.
bool abstractAddress(const std::string &name, sockaddr_un &address, socklen_t &length)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof address.sun_path)
        return false;
    name.copy(address.sun_path + 1, name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

// A listening socket bound to the abstract name; -1 with errno when it
// cannot be had (EADDRINUSE: another socket of the kind has the name).
int bindName(const std::string &name)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!abstractAddress(name, address, length)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0 || ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// "用户<name>", or "用户<uid>" when it has no name.
std::string userText(uid_t uid)
{
    passwd entry{};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return std::string("用户") + found->pw_name;
    return "用户" + std::to_string(uid);
}

enum class Holder { None, Instance, Other };

// Who has the name bound: an instance of the program (its socket listens
// and is of this user), another user's listening socket (`who` then names
// the user and the process), or none that can be told now (None: the name
// is tried again; a socket that takes no connection stays so).
Holder holderOf(const std::string &name, std::string &who)
{
    sockaddr_un address;
    socklen_t length = 0;
    const int fd =
        abstractAddress(name, address, length) ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
    if (fd < 0)
        return Holder::None;
    Holder holder = Holder::None;
    // The listener's credentials as it had them when it began to listen.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0 &&
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) {
        holder = peer.uid == ::geteuid() ? Holder::Instance : Holder::Other;
        if (holder == Holder::Other)
            who = userText(peer.uid) + (peer.pid > 0 ? "的进程" + std::to_string(peer.pid) : "的一个进程") + "持有该锁";
    }
    // Else nobody has the name any more, or a socket that does not listen,
    // or one whose queue is full for the moment.
    ::close(fd);
    return holder;
}

// The hold: one listening socket for each of the game's names. A thread
// takes and drops every connection another instance makes to learn who
// holds the game, so that none waits in a socket's queue.
class SocketHold final : public ProcessHold {
public:
    explicit SocketHold(std::vector<int> sockets) : sockets_(std::move(sockets))
    {
        if (::pipe2(stop_, O_CLOEXEC) != 0)
            return;
        try {
            answer_ = std::thread([this] { answer(); });
        } catch (...) {
            closeStop();
        }
    }
    ~SocketHold() override
    {
        if (answer_.joinable()) {
            (void)!::write(stop_[1], "x", 1);
            answer_.join();
        }
        closeStop();
        for (const int fd : sockets_)
            ::close(fd);
    }
    SocketHold(const SocketHold &) = delete;
    SocketHold &operator=(const SocketHold &) = delete;

private:
    void answer()
    {
        std::vector<pollfd> watched{{stop_[0], POLLIN, 0}};
        for (const int fd : sockets_)
            watched.push_back({fd, POLLIN, 0});
        for (;;) {
            if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
                return;
            if (watched[0].revents != 0)
                return;
            bool stuck = false;
            for (std::size_t i = 1; i < watched.size(); ++i) {
                for (;;) {
                    const int taken = ::accept4(watched[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (taken >= 0)
                        ::close(taken);
                    else if (errno != EINTR && errno != ECONNABORTED)
                        break;
                }
                stuck = stuck || (errno != EAGAIN && errno != EWOULDBLOCK);
            }
            // A connection that cannot be taken now (no descriptor left)
            // is taken a little later, not in a loop that never waits.
            if (stuck && ::poll(watched.data(), 1, 100) > 0)
                return;
        }
    }
    void closeStop()
    {
        for (int &fd : stop_) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    std::vector<int> sockets_;
    int stop_[2] = {-1, -1};
    std::thread answer_;
};

// A hold that keeps no other instance out, and says why.
class UnlockedHold final : public ProcessHold {
public:
    explicit UnlockedHold(std::string why) : why_(std::move(why)) {}
    std::string weakness() const override { return why_; }

private:
    std::string why_;
};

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
    const std::string stem =
        holdSpace() + "/game-" + std::to_string(static_cast<unsigned long long>(ns.st_ino)) + "-" + inner + "-";
    std::vector<std::string> names;
    if (rest != 0)
        names.push_back(stem + std::to_string(machineStart - 1));
    names.push_back(stem + std::to_string(machineStart));
    return names;
}

std::string LinuxProcessSystem::setHoldSpaceForTests(std::string space)
{
    return std::exchange(holdSpace(), std::move(space));
}

// The hold is found from the game alone, never from this instance's user
// or environment: a socket name in the abstract namespace, which every user
// of a network namespace shares and the kernel lets go with the socket
// (nothing is left behind by an instance that ended, and there is no file
// for another user to make, replace or remove first). A lock file in a
// folder every user can write (/tmp, /run/lock) would be another user's to
// remove or replace while held, and private /tmp folders would split it.
// Another user can bind a name first; the instance then refuses and says
// what holds the game, and is never a second writer.
std::unique_ptr<ProcessHold> LinuxProcessSystem::holdProcess(long pid, std::string &heldBy)
{
    heldBy.clear();
    const std::vector<std::string> names = holdNames(pid);
    if (names.empty())
        return std::make_unique<UnlockedHold>("无法读取MORAVPK进程的进程号空间和启动时间");
    // The names are seen only within one network namespace: an instance in
    // another than the game's would meet none of the instances beside the
    // game, nor they it.
    struct stat gameNet {};
    struct stat ownNet {};
    if (::stat(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), &gameNet) != 0 ||
        ::stat("/proc/self/ns/net", &ownNet) != 0)
        return std::make_unique<UnlockedHold>("无法读取MORAVPK进程的网络命名空间");
    if (gameNet.st_dev != ownNet.st_dev || gameNet.st_ino != ownNet.st_ino)
        return std::make_unique<UnlockedHold>("本程序不在MORAVPK进程的网络命名空间中（锁只在同一网络命名空间内有效）");
    // Every name bound: held when any of them is another's.
    std::vector<int> taken;
    const auto letGo = [&taken] {
        for (const int fd : taken)
            ::close(fd);
    };
    for (const std::string &name : names) {
        // A name whose holder has just let go, one caught between its bind
        // and its listen, or one whose queue is full for the moment is
        // tried again for a little while (about 40 ms).
        int fd = -1;
        Holder holder = Holder::None;
        for (int attempt = 0; attempt < 20; ++attempt) {
            if ((fd = bindName(name)) >= 0)
                break;
            if (errno != EADDRINUSE) {
                const std::string why = "锁@" + name + "无法建立（" + SystemErrorText(errno) + "）";
                letGo();
                return std::make_unique<UnlockedHold>(why);
            }
            if ((holder = holderOf(name, heldBy)) != Holder::None)
                break;
            ::usleep(2000);
        }
        if (fd >= 0) {
            taken.push_back(fd);
            continue;
        }
        letGo();
        if (holder == Holder::None)
            heldBy = "一个不接受连接的程序占用了锁名@" + name;
        return nullptr;
    }
    return std::make_unique<SocketHold>(std::move(taken));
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
