#include "platform/Paths.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace platform {

std::string appFile(const std::string &appPath, std::string_view relative)
{
    std::string rel(relative);
#ifndef _WIN32
    for (char &c : rel)
        if (c == '\\')
            c = '/';
    if (!rel.empty() && rel.front() != '/')
        rel.insert(rel.begin(), '/');
#else
    if (!rel.empty() && rel.front() != '\\' && rel.front() != '/')
        rel.insert(rel.begin(), '\\');
#endif
    return appPath + rel;
}

std::string appFolderFile(const std::string &appPath, std::string_view folder, std::string_view name)
{
#ifndef _WIN32
    return appFile(appPath, folder) + '/' + std::string(name);
#else
    return appFile(appPath, folder) + '\\' + std::string(name);
#endif
}

std::string currentDirectory()
{
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return dir;
}

// What tells one version of a file from another.
struct RegularFile::State {
    std::uint64_t size, device, file;
    std::int64_t modified, changed;  // nanoseconds since 1970
    bool operator==(const State &) const = default;
};

#ifndef _WIN32
namespace {

// Why a file could not be read, for a message.
std::string readFailureText(int error)
{
    switch (error) {
    case ENOENT:
        return "找不到文件";
    case EACCES:
    case EPERM:
        return "没有读取权限";
    case EISDIR:
        return "是文件夹";
    default:
        return SystemErrorText(error);
    }
}

}  // namespace

int openRegularFile(const std::string &path, std::string *error, FileAccess access, std::uint64_t *size)
{
    // Without O_NONBLOCK the open of a FIFO waits for a writer; O_NOCTTY keeps
    // a terminal from becoming ours.
    const bool writing = access == FileAccess::ReadWrite;
    int fd;
    do
        fd = ::open(path.c_str(), (writing ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error)
            *error = writing && (errno == EACCES || errno == EPERM) ? "没有读写权限"
                     : writing && errno == EROFS                   ? "只读文件系统"
                                                                   : readFailureText(errno);
        return -1;
    }
    // The check is of the file opened, not of whatever the name points to now.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = S_ISDIR(st.st_mode) ? readFailureText(EISDIR) : "不是普通文件";
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK stays: on a regular file it changes no read or write.
    if (size)
        *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

std::unique_ptr<RegularFile> RegularFile::adopt(int fd, const std::string &path, std::string *error)
{
    std::unique_ptr<RegularFile> file(new RegularFile);
    file->fd_ = fd;
    file->path_ = path;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        if (error)
            *error = readFailureText(errno);
        return nullptr;
    }
    file->size_ = static_cast<std::uint64_t>(st.st_size);
    return file;
}

std::unique_ptr<RegularFile> RegularFile::open(const std::string &path, std::string *error)
{
    const int fd = openRegularFile(path, error);
    return fd < 0 ? nullptr : adopt(fd, path, error);
}

namespace {

// The state of a file as the system gives it.
RegularFile::State StateOf(const struct stat &st)
{
    const auto ns = [](const timespec &t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    return {static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino), ns(st.st_mtim), ns(st.st_ctim)};
}

}  // namespace

std::unique_ptr<RegularFile> RegularFile::of(int fd, const std::string &path, std::string *error)
{
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        if (error)
            *error = readFailureText(errno);
        return nullptr;
    }
    return adopt(own, path, error);
}

bool RegularFile::stateNow(State &state, std::string *error) const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        if (error)
            *error = readFailureText(errno);
        return false;
    }
    state = StateOf(st);
    return true;
}

bool RegularFile::readSome(std::uint64_t offset, char *buffer, std::size_t length, std::size_t &got,
                           std::string *error)
{
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = readFailureText(errno);
            return false;
        }
        got = static_cast<std::size_t>(n);
        return true;
    }
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RegularFile::readAt(std::uint64_t offset, void *buffer, std::size_t length, std::string *error)
{
    return readFileAt(fd_, offset, buffer, length, error);
}

bool readFileAt(int fd, std::uint64_t offset, void *buffer, std::size_t length, std::string *error)
{
    auto *out = static_cast<char *>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = n < 0 ? readFailureText(errno) : "文件不完整";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
#else
std::unique_ptr<RegularFile> RegularFile::open(const std::string &path, std::string *error)
{
    // Shared for reading, writing and removal, as the C library opens a file.
    std::error_code ec;
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (std::filesystem::is_regular_file(path, ec))
        handle = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = "无法打开文件";
        return nullptr;
    }
    std::unique_ptr<RegularFile> file(new RegularFile);
    file->handle_ = handle;
    file->path_ = path;
    LARGE_INTEGER size{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        if (error)
            *error = "无法打开文件";
        return nullptr;
    }
    file->size_ = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

RegularFile::~RegularFile()
{
    if (handle_)
        ::CloseHandle(handle_);
}

namespace {

// A Windows time (100 ns since 1601) in nanoseconds since 1970.
std::int64_t Since1970(std::int64_t windowsTime) { return (windowsTime - 116444736000000000) * 100; }

}  // namespace

bool RegularFile::stateNow(State &state, std::string *error) const
{
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandle(handle_, &info) ||
        !::GetFileInformationByHandleEx(handle_, FileBasicInfo, &basic, sizeof basic)) {
        if (error)
            *error = "无法读取文件";
        return false;
    }
    const std::int64_t modified = Since1970(basic.LastWriteTime.QuadPart);
    // A file system without change times (FAT) gives 0: its last write stands in.
    state = {(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow, info.dwVolumeSerialNumber,
             (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, modified,
             basic.ChangeTime.QuadPart != 0 ? Since1970(basic.ChangeTime.QuadPart) : modified};
    return true;
}

bool RegularFile::readSome(std::uint64_t offset, char *buffer, std::size_t length, std::size_t &got,
                           std::string *error)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30));
    if (!::ReadFile(handle_, buffer, want, &n, &at) && ::GetLastError() != ERROR_HANDLE_EOF) {
        if (error)
            *error = "无法读取文件";
        return false;
    }
    got = n;
    return true;
}

bool RegularFile::readAt(std::uint64_t offset, void *buffer, std::size_t length, std::string *error)
{
    auto *out = static_cast<char *>(buffer);
    for (std::size_t done = 0, got = 0; done < length; done += got) {
        if (!readSome(offset + done, out + done, length - done, got, error))
            return false;
        if (got == 0) {
            if (error)
                *error = "无法读取文件";
            return false;
        }
    }
    return true;
}
#endif

namespace {

// The wall clock, in nanoseconds since 1970.
std::int64_t WallClockNow()
{
#ifndef _WIN32
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
#else
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return Since1970((std::int64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
#endif
}

// Whether a file's time stamps are kept in whole seconds (FAT, some shares).
bool InWholeSeconds(const RegularFile::State &state)
{
    return state.modified % 1000000000 == 0 && state.changed % 1000000000 == 0;
}

// How much later than its time stamps a file may have last changed: times
// in whole seconds (FAT keeps 2 s) or the tick of the clock that stamps them.
std::chrono::nanoseconds TimeStampResolution(const RegularFile::State &state)
{
    if (InWholeSeconds(state))
        return std::chrono::seconds(2);
#ifndef _WIN32
    timespec tick{};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) == 0)
        return std::chrono::seconds(tick.tv_sec) + std::chrono::nanoseconds(tick.tv_nsec);
    return std::chrono::milliseconds(10);
#else
    return std::chrono::milliseconds(16);
#endif
}

// How long a wait was, in words ("5 秒", "1250 毫秒").
std::string waitText(std::chrono::milliseconds wait)
{
    return wait.count() % 1000 == 0 ? std::to_string(wait.count() / 1000) + " 秒"
                                    : std::to_string(wait.count()) + " 毫秒";
}

// The pause before a read again after one during which the file changed.
constexpr std::chrono::milliseconds RereadPause(20);

// The lock of the known states: reads run on several threads.
#ifndef _WIN32
using StatesLock = std::mutex;
#else
class StatesLock {
public:
    void lock() { ::AcquireSRWLockExclusive(&lock_); }
    void unlock() { ::ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};
#endif

// The states of files that the process knows as one version whole (see
// readFileStart): the last such state of each file (its device and file
// number), for the files met last.
class KnownStates {
public:
    bool holds(const RegularFile::State &state)
    {
        const std::lock_guard held(lock_);
        const auto found = states_.find({state.device, state.file});
        return found != states_.end() && found->second == state;
    }
    void add(const RegularFile::State &state)
    {
        const std::lock_guard held(lock_);
        const std::pair<std::uint64_t, std::uint64_t> file{state.device, state.file};
        if (!states_.insert_or_assign(file, state).second)
            return;
        order_.push_back(file);
        if (order_.size() > Most) {
            states_.erase(order_.front());
            order_.pop_front();
        }
    }

private:
    // The most files remembered: many times the files of a whole apply.
    static constexpr std::size_t Most = 4096;
    StatesLock lock_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, RegularFile::State> states_;
    std::deque<std::pair<std::uint64_t, std::uint64_t>> order_;  // as they were first added
};

KnownStates &knownStates()
{
    static KnownStates states;
    return states;
}

#ifndef _WIN32
// A file that a save of the process has just put in place whole, open at
// `fd`; `written`, its state before it was put in place. Its state now is
// known as one version whole, unless its time stamps are in whole seconds
// (another program's write within the same second would keep it) or another
// program wrote into it meanwhile (its size or modification time changed).
void KnowSaved(int fd, const RegularFile::State &written)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    const RegularFile::State placed = StateOf(st);
    if (placed.size == written.size && placed.modified == written.modified && placed.device == written.device &&
        placed.file == written.file && !InWholeSeconds(placed))
        knownStates().add(placed);
}
#endif

}  // namespace

FileReadTiming &fileReadTiming()
{
    static FileReadTiming timing;
    return timing;
}

namespace {

// How long ago a file in `state` last changed at the latest, by its change
// time on the wall clock less the resolution of its time stamps; none when
// its change time is ahead of the clock.
std::optional<std::chrono::nanoseconds> SinceLastChange(const RegularFile::State &state, const FileReadTiming &timing)
{
    const std::int64_t now = timing.now ? timing.now() : WallClockNow();
    if (now < state.changed)
        return std::nullopt;
    return std::chrono::nanoseconds(now - state.changed) - TimeStampResolution(state);
}

}  // namespace

bool RegularFile::quietNow() const
{
    const FileReadTiming &timing = fileReadTiming();
    State state{};
    if (!stateNow(state, nullptr))
        return false;
    if (timing.settle <= std::chrono::nanoseconds(0) || knownStates().holds(state))
        return true;
    const std::optional<std::chrono::nanoseconds> sinceChange = SinceLastChange(state, timing);
    return sinceChange && *sinceChange >= timing.settle;
}

bool fileQuietNow(const std::string &path)
{
    const auto file = RegularFile::open(path);
    return file && file->quietNow();
}

bool RegularFile::readStart(std::size_t limit, std::string &contents, bool &more, std::string *error)
{
    using std::chrono::nanoseconds;
    const FileReadTiming &timing = fileReadTiming();
    nanoseconds waited{0};
    // The state the reads have seen, and for how long of their waiting.
    std::optional<State> seen;
    nanoseconds seenFor{0};
    nanoseconds wait{0};
    for (;;) {
        if (wait > nanoseconds(0)) {
            if (waited + wait > timing.patience) {
                if (error)
                    *error = "在读取期间一直在改动（等了 " +
                             waitText(std::chrono::duration_cast<std::chrono::milliseconds>(timing.patience)) + "）";
                return false;
            }
            if (timing.sleep)
                timing.sleep(wait);
            else
                std::this_thread::sleep_for(wait);
            waited += wait;
            seenFor += wait;
        }
        State before{};
        if (!stateNow(before, error))
            return false;
        if (seen != before) {
            seen = before;
            seenFor = nanoseconds(0);
        }
        // Whether the state, once the read holds it, is one to know as one
        // version whole from now on.
        bool learnt = false;
        if (timing.settle > nanoseconds(0) && !knownStates().holds(before)) {
            // How long the file has been quiet: by its change time on the
            // wall clock, or for as long as these reads have seen it so.
            const std::optional<nanoseconds> sinceChange = SinceLastChange(before, timing);
            const nanoseconds quiet = sinceChange ? std::max(seenFor, *sinceChange) : seenFor;
            const bool quietByClock = sinceChange && *sinceChange >= timing.settle;
            if (quiet < timing.settle) {
                wait = timing.settle - quiet;
                continue;
            }
            // A later change is stamped after the clock's now, later than
            // this state's change; for a state seen quiet only by the wait,
            // that holds where the stamps are finer than the seconds.
            learnt = quietByClock || !InWholeSeconds(before);
        }
        // One byte beyond the limit tells whether the file goes on. The
        // read goes into the buffer of an empty `contents` when it is large
        // enough: a caller that reads on another thread gives one of its
        // own, whose memory its later steps use again.
        std::string read;
        if (contents.empty())
            read.swap(contents);
        read.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(before.size, limit) + 1));
        std::size_t done = 0;
        bool shortRead = false;
        // A short read that reached the size the file had before the read
        // ended it: no further read is needed to hear that.
        while (done <= limit && !(shortRead && done == before.size)) {
            // What is left of the size measured, and a byte to hear the end.
            const std::uint64_t left = before.size >= done ? before.size - done + 1 : std::uint64_t{1} << 16;
            const std::size_t want = static_cast<std::size_t>(
                std::min<std::uint64_t>({std::max<std::size_t>(timing.piece, 1), limit + 1 - done, left}));
            read.resize(done + want);
            std::size_t got = 0;
            if (!readSome(done, read.data() + done, want, got, error))
                return false;
            if (got == 0)
                break;
            done += got;
            shortRead = got < want;
            if (timing.afterPiece)
                timing.afterPiece(path_, done);
        }
        read.resize(done);
        State after{};
        if (!stateNow(after, error))
            return false;
        if (after == before) {
            if (learnt)
                knownStates().add(before);
            more = done > limit;
            if (more)
                read.resize(limit);
            contents = std::move(read);
            return true;
        }
        if (contents.empty()) {
            read.clear();
            read.swap(contents);
        }
        wait = RereadPause;
    }
}

bool readFileStart(const std::string &path, std::size_t limit, std::string &contents, bool &more, std::string *error)
{
    const auto file = RegularFile::open(path, error);
    return file && file->readStart(limit, contents, more, error);
}

bool readWholeFile(const std::string &path, std::string &contents, std::string *error)
{
    bool more = false;
    return readFileStart(path, std::string().max_size() - 1, contents, more, error);
}

namespace {

// The longest file name the system takes, in bytes.
constexpr std::size_t NameMax = 255;
// The most a temporary file's name adds to its stem: ".tmp~", 8 hexadecimal
// digits, "-" and a count of up to 10 digits.
constexpr std::size_t TemporaryMarkMax = 5 + 8 + 1 + 10;

// The stem of the names of the temporary files of a file named `name`: the
// name itself where a temporary file's name holds it within NameMax bytes,
// else its first bytes, cut at a character's start, "~" and 8 hexadecimal
// digits of a hash of the whole name (two long names with the same first
// bytes have stems of their own).
std::string TemporaryStem(std::string_view name)
{
    if (name.size() + TemporaryMarkMax <= NameMax)
        return std::string(name);
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    std::size_t keep = NameMax - TemporaryMarkMax - 9;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;  // not within a UTF-8 character
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
    return std::string(name.substr(0, keep)) + mark;
}

// A name for a temporary file beside `path` that no other save uses: the
// stem of the file's name (TemporaryStem) + ".tmp~", a tag drawn once for
// this process and a count of this process's saves. The file is still made
// only where nothing is (a file of a killed save with the same name is
// passed over for the next count).
std::string TemporaryFileOf(const std::string &path)
{
    static const unsigned tag = static_cast<unsigned>(std::random_device{}());
    static std::atomic<unsigned> count{0};
    char mark[32];
    std::snprintf(mark, sizeof mark, ".tmp~%08x-%u", tag, count++);
#ifndef _WIN32
    const std::size_t name = path.rfind('/') + 1;  // 0 without a folder
#else
    const std::size_t name = path.find_last_of("/\\") + 1;
#endif
    return path.substr(0, name) + TemporaryStem(std::string_view(path).substr(name)) + mark;
}

// How many temporary names a save tries while each is taken.
constexpr int TemporaryNameTries = 100;

// Whether `name` is one that TemporaryFileOf gives beside some file: a stem
// + ".tmp~", 8 hexadecimal digits, "-" and a count. The stem in `stem` when
// it is.
bool IsTemporaryName(std::string_view name, std::string_view &stem)
{
    constexpr std::string_view mark = ".tmp~";
    const std::size_t at = name.rfind(mark);
    if (at == std::string_view::npos || at == 0)
        return false;
    const std::string_view rest = name.substr(at + mark.size());
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (rest.size() < 8 + 1 + 1 || !std::all_of(rest.begin(), rest.begin() + 8, hex) || rest[8] != '-' ||
        !std::all_of(rest.begin() + 9, rest.end(), digit))
        return false;
    stem = name.substr(0, at);
    return true;
}

// Whose temporary files a save looks for: those of saves of its own file
// (whose name each save of it uses again), or those of saves of any file in
// its folder (a new file's name is new each time, so no later save of that
// name would look for its temporary files).
enum class TemporaryFilesOfSaves { OfTheFile, InTheFolder };

// The entries of the folder of `file` whose names are those of temporary
// files (IsTemporaryName) of the saves `whose`, as paths.
std::vector<std::filesystem::path> TemporaryFilesBeside(const std::string &file, TemporaryFilesOfSaves whose)
{
    const std::filesystem::path path(file);
    const std::filesystem::path folder = path.parent_path();
    const std::string stem = TemporaryStem(path.filename().string());
    std::vector<std::filesystem::path> found;
    for (const std::string &entry : folderEntries(folder.empty() ? std::string(".") : folder.string())) {
        std::string_view of;
        if (IsTemporaryName(entry, of) && (whose == TemporaryFilesOfSaves::InTheFolder || of == stem))
            found.push_back(folder / entry);
    }
    return found;
}

#ifdef _WIN32
// Removes the temporary files of the saves `whose` (beside `file`) that were
// killed. An open file cannot be removed here: the temporary file of a save
// in progress stays while it is written (not in the moment between its close
// and its rename).
void RemoveStaleTemporaryFiles(const std::string &file, TemporaryFilesOfSaves whose)
{
    for (const std::filesystem::path &temp : TemporaryFilesBeside(file, whose)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(temp, ec)))
            std::filesystem::remove(temp, ec);
    }
}

// Writes `contents` whole into the temporary file `temp`; removes it when
// that fails.
bool WriteTemporaryFile(const std::string &temp, std::string_view contents, std::string *error)
{
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out.write(contents.data(), static_cast<std::streamsize>(contents.size())) && out.flush())
        return true;
    out.close();
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    if (error)
        *error = "write failed";
    return false;
}
#endif

#ifndef _WIN32
// Why a file operation failed, for a message: the common causes in words,
// the others as the system gives them.
std::string failureText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "没有写入权限";
    case EROFS:
        return "只读文件系统";
    case ENOSPC:
        return "磁盘空间不足";
    case EDQUOT:
        return "超出磁盘配额";
    case EFBIG:
        return "文件过大";
    case ENOENT:
        return "找不到文件夹";
    default:
        return SystemErrorText(error);
    }
}

// The file a save at `path` replaces: a symbolic link is followed to its
// target (which need not exist yet), so that the link stays a link.
std::string saveTarget(const std::string &path)
{
    std::filesystem::path target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::error_code ec;
        std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec)
            break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target.string();
}
#endif

}  // namespace

#ifndef _WIN32
namespace {

// Writes `contents` whole at the current offset of `fd`: 0, or the cause (an
// errno value) of the failure.
int writeAll(int fd, std::string_view contents)
{
    const char *p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Takes the lock (flock) that marks the temporary file open at `fd` as a
// save's in progress, waiting while another save looks at it. False when the
// file lost its name meanwhile (another save took it for a killed save's
// before the lock was taken). A file system without such locks leaves the
// file unlocked: no save then removes it.
bool holdTemporary(int fd)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// Removes the temporary files that the saves `whose` (beside `file`) left
// when they were killed: regular files at the names TemporaryFileOf gives,
// whose lock (holdTemporary) can be taken. The temporary file of a save in
// progress, here or in another instance, is locked and stays; a link, a
// folder or anything else at such a name stays too.
void removeStaleTemporaryFiles(const std::string &file, TemporaryFilesOfSaves whose)
{
    for (const std::filesystem::path &temp : TemporaryFilesBeside(file, whose)) {
        const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The lock is of the file opened; the name is removed only while it
        // is still that file's.
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(temp.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(temp.c_str());
        ::close(fd);
    }
}

// Writes `contents` into a new temporary file of this save's own beside
// `besides` (made with O_EXCL, never over anything there), of `mode`,
// flushed to the disk and closed; its name in `temp`. The temporary files of
// the killed saves `stale` are removed first. The file stays locked as a
// save's in progress through `held`, a second descriptor of it that the
// caller closes once the file has its name. On a failure nothing is left
// behind and the cause (an errno value) is returned; 0 on success.
int writeTemporary(const std::string &besides, TemporaryFilesOfSaves stale, mode_t mode, bool keepMode,
                   std::string_view contents, std::string &temp, int &held)
{
    removeStaleTemporaryFiles(besides, stale);
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < TemporaryNameTries; ++tries) {
        temp = TemporaryFileOf(besides);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return errno;
        if (fd >= 0 && !holdTemporary(fd)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return EEXIST;
    held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    auto fail = [&](int cause) {
        if (fd >= 0)
            ::close(fd);
        if (held >= 0)
            ::close(held);
        held = -1;
        ::unlink(temp.c_str());
        return cause;
    };
    if (held < 0)
        return fail(errno);
    if (keepMode && ::fchmod(fd, mode) != 0)
        return fail(errno);
    if (int cause = writeAll(fd, contents))
        return fail(cause);
    if (::fsync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    return 0;
}

// Gives the file `temp` the name `name` only when nothing has that name at
// that moment: EEXIST when something has; 0 when it was given. The file
// under the name is whole from the moment it has the name.
int takeName(const std::string &temp, const std::string &name)
{
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system that cannot rename without replacing: a second link,
    // which is made only where nothing is.
    if (::link(temp.c_str(), name.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // Nor a second link (FAT, some network shares): the file is renamed to
    // the name once the name is seen free, never written under it. The saves
    // that take a name this way hold their folder locked (flock) from the
    // look to the rename, so two of them never take one name; only a file
    // that another program makes at the name in that moment is replaced.
    const std::string folder = std::filesystem::path(name).parent_path().string();
    const int lock = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0)
        while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
    int cause = 0;
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0)
        cause = EEXIST;
    else if (errno != ENOENT)
        cause = errno;
    else if (::rename(temp.c_str(), name.c_str()) != 0)
        cause = errno;
    if (lock >= 0)
        ::close(lock);
    return cause;
}

}  // namespace
#endif

bool writeWholeFile(const std::string &path, std::string_view contents, std::string *error, LinkAtName link)
{
#ifndef _WIN32
    const std::string target = link == LinkAtName::WrittenThrough ? saveTarget(path) : path;
    auto fail = [&](int cause, std::string why = {}) {
        if (error)
            *error = why.empty() ? failureText(cause) : why;
        return false;
    };

    // A file the user made read-only is not replaced, whoever runs the program.
    // A link that is replaced is a new file's place.
    mode_t mode = 0666;
    bool existing = false;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        if (!S_ISREG(st.st_mode))
            return fail(EISDIR, "不是普通文件");
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
            return fail(EACCES, "文件是只读的");
        mode = st.st_mode & 07777;
        existing = true;
    }

    std::string temp;
    int held = -1;
    if (int cause = writeTemporary(target, TemporaryFilesOfSaves::OfTheFile, mode, existing, contents, temp, held))
        return fail(cause);
    struct stat written {};
    const bool stated = ::fstat(held, &written) == 0;
    const int renamed = ::rename(temp.c_str(), target.c_str());
    const int cause = errno;
    if (renamed != 0)
        ::unlink(temp.c_str());
    else if (stated)
        KnowSaved(held, StateOf(written));
    ::close(held);
    return renamed == 0 || fail(cause);
#else
    (void)link;  // no symbolic links here
    RemoveStaleTemporaryFiles(path, TemporaryFilesOfSaves::OfTheFile);
    const std::string temp = TemporaryFileOf(path);
    if (!WriteTemporaryFile(temp, contents, error))
        return false;
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        if (error)
            *error = ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
#endif
}

#ifndef _WIN32
namespace {

// The name of the lock file of the updates of the file at `target`.
std::string updateLockName(const std::string &target)
{
    const std::size_t name = target.rfind('/') + 1;  // 0 without a folder
    return target.substr(0, name) + TemporaryStem(std::string_view(target).substr(name)) + ".lock";
}

// How often a take looks whether a held lock was released.
constexpr std::chrono::milliseconds LockLook{2};

}  // namespace

std::unique_ptr<UpdateLock> UpdateLock::take(const std::string &path, std::chrono::milliseconds wait,
                                             std::string *error)
{
    using Clock = std::chrono::steady_clock;
    const std::string name = updateLockName(saveTarget(path));
    const auto fail = [&](std::string why) -> std::unique_ptr<UpdateLock> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    const std::string notRegular = "锁文件 " + name + " 不是普通文件";
    Clock::time_point until = Clock::now() + wait;
    for (;;) {
        // No link is followed, no FIFO waited on, and the descriptor is not
        // handed on to a program the launch starts.
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd;
        do
            fd = ::open(name.c_str(), O_RDWR | O_CREAT | flags, 0666);
        while (fd < 0 && errno == EINTR);
        int cause = errno;
        // Another user's lock file, which this one may read only: a read
        // takes the lock as well.
        if (fd < 0 && (cause == EACCES || cause == EPERM)) {
            fd = ::open(name.c_str(), O_RDONLY | flags);
            if (fd < 0 && errno != ENOENT)
                cause = errno;
        }
        if (fd < 0)
            return fail(cause == ELOOP || cause == EISDIR || cause == ENXIO ? notRegular : failureText(cause));
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return fail(notRegular);
        }
        bool locked = false;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                break;  // a file system without such locks
            if (Clock::now() >= until) {
                ::close(fd);
                return fail("本程序的另一实例正在改写该文件，等待 " + waitText(wait) + "后仍未完成");
            }
            std::this_thread::sleep_for(LockLook);
        }
        // A holder removes the lock file before it lets the lock go: the lock
        // is had only while the file locked still has the name.
        struct stat named {};
        const bool looked = ::lstat(name.c_str(), &named) == 0;
        if (looked && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return std::unique_ptr<UpdateLock>(new UpdateLock(fd, name, locked));
        cause = errno;
        ::close(fd);
        if (!looked && cause != ENOENT)
            return fail(failureText(cause));
        // The lock changed hands: the wait for the next holder starts afresh.
        until = Clock::now() + wait;
    }
}

UpdateLock::~UpdateLock()
{
    // The name goes first: a take that opens it afterwards makes a new lock
    // file, and one that opened this file finds it without the name.
    if (locked_)
        ::unlink(name_.c_str());
    ::close(fd_);
}
#endif

bool sameFile(const std::string &a, const std::string &b)
{
#ifndef _WIN32
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
#else
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
#endif
}

std::optional<std::string> writeNewFile(const std::function<std::string(int)> &nameOf, std::string_view contents,
                                        std::string *error)
{
    const std::string first = nameOf(1);
#ifndef _WIN32
    std::string temp;
    int held = -1;
    int cause = writeTemporary(first, TemporaryFilesOfSaves::InTheFolder, 0666, false, contents, temp, held);
    if (cause == 0) {
        struct stat written {};
        const bool stated = ::fstat(held, &written) == 0;
        for (int n = 1;; ++n) {
            const std::string name = n == 1 ? first : nameOf(n);
            cause = takeName(temp, name);
            if (cause == 0) {
                if (stated)
                    KnowSaved(held, StateOf(written));
                ::close(held);
                return name;
            }
            if (cause != EEXIST)
                break;
        }
        ::unlink(temp.c_str());
        ::close(held);
    }
    if (error)
        *error = failureText(cause);
    return std::nullopt;
#else
    RemoveStaleTemporaryFiles(first, TemporaryFilesOfSaves::InTheFolder);
    const std::string temp = TemporaryFileOf(first);
    if (!WriteTemporaryFile(temp, contents, error))
        return std::nullopt;
    // The system's rename never replaces a file here.
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? first : nameOf(n);
        if (std::rename(temp.c_str(), name.c_str()) == 0)
            return name;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) {
            if (error)
                *error = SystemErrorText(errno);
            std::filesystem::remove(temp, ec);
            return std::nullopt;
        }
    }
#endif
}

std::vector<std::string> folderEntries(const std::string &folder, bool *broken)
{
    std::vector<std::string> names;
    bool failed = false;
#ifndef _WIN32
    // The names as the folder gives them, without a path made for each.
    if (DIR *dir = ::opendir(folder.c_str())) {
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                failed = errno != 0;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        ::closedir(dir);
    } else {
        failed = true;
    }
#else
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    failed = static_cast<bool>(ec);
#endif
    if (broken)
        *broken = failed;
    return names;
}

std::string nearestFolder(const std::string &folder)
{
    std::filesystem::path nearest(folder);
    std::error_code failed;
    while (!nearest.empty() && !std::filesystem::is_directory(nearest, failed)) {
        std::filesystem::path parent = nearest.parent_path();
        if (parent == nearest)
            return {};
        nearest = std::move(parent);
    }
    return nearest.string();
}

}  // namespace platform
