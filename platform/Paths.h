// Files of the program's own folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program folder + a relative path written with "\" separators (as the
// system names its files, e.g. "\effect-conf\OriginalEffect.vcp"). On Linux the
// separators become "/".
std::string appFile(const std::string &appPath, std::string_view relative);

// A file of one of the program's folders, by its name as the folder lists
// it: the folder as appFile takes it, the name taken whole. A "\" in the name
// is a character of it (Linux allows it in a file name), never a separator,
// so the file is always one in that folder.
std::string appFolderFile(const std::string &appPath, std::string_view folder, std::string_view name);

// The current directory, without a trailing separator.
std::string currentDirectory();

// Every file the program reads is opened through these: the open never waits
// (a FIFO, a terminal or a device is not waited on) and the opened file must
// be a regular file, checked on the opened descriptor so that a name swapped
// after a check is not followed into something else. False when the file
// cannot be opened or read or is not a regular file; `error`, when given,
// then says why (for a message).
//
// A read gives one version of the file whole: another program may rewrite a
// file in place while it is read, or write it in pieces with pauses between
// them, which leaves the file itself a mix of two versions for a while. So
// the read is taken only when the file was quiet around it: its state (size,
// modification and change time, device and file number) the same before and
// after the read, and its last change at least `FileReadTiming::settle`
// before the read began. That change is the file's change time (which no
// program can set back) on the wall clock, less the resolution of the file
// system's time stamps (the clock's tick, or 2 s for times in whole seconds
// as FAT and some shares keep them); a change time ahead of the clock (a
// share whose clock runs ahead, a clock set back) counts the file as quiet
// only once the read has seen the same state for `settle`. A file that was
// not quiet is waited for and read again; one that is still changing after
// `FileReadTiming::patience` of waiting is refused, `error` saying so with
// the patience ("在读取期间一直在改动（等了 5 秒）").
//
// A state the process already knows as one version whole is read without
// that wait (the state must still hold around the read): one a read found
// quiet, and one a save of the process (writeWholeFile, writeNewFile; not
// in the Windows build) put in place whole. Any later change of the file
// gives it another state, with a change time of its own; so a file whose
// change time is ahead of the clock is waited for once for each state, and
// a file the program has just saved is read at once. Time stamps in whole
// seconds cannot tell a later change within the same second: there a file
// the process saved is waited for as one another program wrote, and a state
// seen quiet only by the read's wait (a change time ahead of the clock) is
// waited for at every read. A writer that pauses longer than `settle` between its
// pieces, a writer that changes a file within the clock's tick after the
// program saved it (a few milliseconds), or one whose file system's clock
// runs behind the wall clock, is not seen.
//
// Reads a whole file.
bool readWholeFile(const std::string &path, std::string &contents, std::string *error = nullptr);
// Reads at most `limit` bytes of a file; `more` tells whether it goes on
// beyond them. An empty `contents` lends its buffer to the read when that
// is large enough (reserved by a caller that reads on another thread, so
// that the memory is its own); a read that fails leaves `contents` as it
// was.
bool readFileStart(const std::string &path, std::size_t limit, std::string &contents, bool &more,
                   std::string *error = nullptr);

// Whether a read of the file would begin at once, without waiting for it to
// be quiet: a regular file whose state is known whole, or whose last change
// is `FileReadTiming::settle` old. False for a file that cannot be opened.
bool fileQuietNow(const std::string &path);

// How the reads above wait for a file to be quiet. One for the process;
// tests replace its clock, its sleep and its pieces.
struct FileReadTiming {
    // How long before a read the file must have stopped changing; zero takes
    // every read whose state did not change around it.
    std::chrono::nanoseconds settle = std::chrono::milliseconds(300);
    // How long a read waits, in all, for the file to be quiet.
    std::chrono::nanoseconds patience = std::chrono::seconds(5);
    // The most one read of the system reads.
    std::size_t piece = std::size_t{1} << 20;
    // The wall clock, in nanoseconds since 1970 (the system's when empty).
    std::function<std::int64_t()> now;
    // Waits (the system's sleep when empty).
    std::function<void(std::chrono::nanoseconds)> sleep;
    // Called after each piece read, with the file's name and the bytes read
    // so far.
    std::function<void(const std::string &path, std::uint64_t read)> afterPiece;
};
FileReadTiming &fileReadTiming();

#ifndef _WIN32
enum class FileAccess { Read, ReadWrite };
// The descriptor of the opened regular file, or -1; its size in `size`.
// It keeps O_NONBLOCK, which no read or write of a regular file heeds. The
// caller closes it.
int openRegularFile(const std::string &path, std::string *error = nullptr, FileAccess access = FileAccess::Read,
                    std::uint64_t *size = nullptr);
// Reads exactly `length` bytes from `offset` of an open file; false when they
// cannot be read (also when the file ends before them), `error` then saying why.
bool readFileAt(int fd, std::uint64_t offset, void *buffer, std::size_t length, std::string *error = nullptr);
#endif

// A regular file opened as above, read at offsets (an archive, or a file
// whose opening and reading fail with different messages).
class RegularFile {
public:
    // Null when the file cannot be opened or is not a regular file; `error`,
    // when given, then says why.
    static std::unique_ptr<RegularFile> open(const std::string &path, std::string *error = nullptr);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads exactly `length` bytes from `offset`; false when they cannot be
    // read (also when the file ends before them), `error` then saying why.
    bool readAt(std::uint64_t offset, void *buffer, std::size_t length, std::string *error = nullptr);
    // Reads at most `limit` bytes from the file's start, one version of the
    // file whole, as readFileStart does.
    bool readStart(std::size_t limit, std::string &contents, bool &more, std::string *error = nullptr);
    // Whether readStart would begin at once (see fileQuietNow).
    bool quietNow() const;

#ifndef _WIN32
    // The regular file open at `fd` (by openRegularFile), read through a
    // descriptor of its own: `fd` stays the caller's. `path` names it in the
    // reads' calls (FileReadTiming::afterPiece). Null when the descriptor
    // cannot be copied; `error`, when given, then says why.
    static std::unique_ptr<RegularFile> of(int fd, const std::string &path, std::string *error = nullptr);
#endif

    // What tells one version of a file from another: its size, times,
    // device and file number.
    struct State;

private:
    RegularFile() = default;
#ifndef _WIN32
    // The file open at `fd`, which it closes from now on.
    static std::unique_ptr<RegularFile> adopt(int fd, const std::string &path, std::string *error);
#endif
    // The file's state now.
    bool stateNow(State &state, std::string *error) const;
    // Reads what there is of `length` bytes from `offset` (`got`: 0 at the
    // file's end).
    bool readSome(std::uint64_t offset, char *buffer, std::size_t length, std::size_t &got, std::string *error);
    std::string path_;
    std::uint64_t size_ = 0;
#ifndef _WIN32
    int fd_ = -1;
#else
    void *handle_ = nullptr;
#endif
};

// What a save does with a symbolic link at the name it saves to.
enum class LinkAtName {
    WrittenThrough,  // its target is replaced and the link stays
    Replaced,        // the link itself is replaced by the file; its target is left alone
};

// Writes a whole file through a temporary file of this save's own in the same
// folder (the file's name + ".tmp~" + a mark no other save uses, made only
// where nothing is; for a name too long to take the mark within the system's
// 255 bytes, its first bytes and a hash of the whole name in its place),
// flushed and renamed into place, so a failed save never destroys the old
// file and two saves at once never touch each other's temporary file. A
// symbolic link at the name is written through or replaced, as `link` says.
// A file without write permission is not replaced. The temporary file is removed on every
// failure. A save holds its temporary file locked until the file has its
// name, so that the temporary files of the file's saves that were killed,
// which no save holds, are removed by its next save; anything else beside
// the file is left alone. False on any failure; `error`, when given, then
// says why (for a message).
bool writeWholeFile(const std::string &path, std::string_view contents, std::string *error = nullptr,
                    LinkAtName link = LinkAtName::WrittenThrough);

#ifndef _WIN32
// The lock an update of a file (read, changed and saved whole) holds from
// its read to its save, so that every update, in every instance of the
// program and every thread, is made on the file as the last one left it:
// an exclusive flock on a lock file beside the file a save at `path`
// replaces (a symbolic link followed, as writeWholeFile follows it), named
// as that file's temporary files' stem (see writeWholeFile) + ".lock". The
// lock file is made when missing and removed when the lock is released; one
// that a killed holder left (the system released its lock when it ended) is
// taken over. While another holds the lock, the take waits; when one holder
// keeps it for all of `wait`, the take gives up (a lock that changes hands
// starts the wait afresh: the others' updates go on). A file system without
// such locks gives the lock file unlocked, and it stays beside the file.
class UpdateLock {
public:
    // Null when the lock was not had: another held it for all of `wait`,
    // the lock file cannot be made (a read-only folder, where the save could
    // not make its temporary file either) or something other than a regular
    // file has its name; `error`, when given, then says why.
    static std::unique_ptr<UpdateLock> take(const std::string &path, std::chrono::milliseconds wait,
                                            std::string *error = nullptr);
    ~UpdateLock();
    UpdateLock(const UpdateLock &) = delete;
    UpdateLock &operator=(const UpdateLock &) = delete;

    // The lock file's name.
    const std::string &name() const { return name_; }

private:
    UpdateLock(int fd, std::string name, bool locked) : fd_(fd), name_(std::move(name)), locked_(locked) {}
    int fd_;
    std::string name_;
    bool locked_;
};
#endif

// Whether two names are of one file: the same name, a symbolic link to the
// other (links followed) or a second hard link of it. False when either
// names nothing.
bool sameFile(const std::string &a, const std::string &b);

// Writes a new file whole, never over another: under the first of the names
// nameOf(1), nameOf(2), … (all in one folder) that nothing has at the moment
// it is taken, also when other saves take names at the same moment. The
// contents go through a temporary file of this save's own, as above, which
// takes the name by a rename that replaces nothing, else by a second link;
// on a file system that has neither (FAT, some network shares) it is
// renamed to the name once the name is seen free, the saves that do so
// holding the folder locked meanwhile (a file another program makes at the
// name in that moment is replaced). No file under a name is ever cut short.
// As a new file's name is new each time, the save first removes the
// temporary files of every killed save in the folder, of any file (those no
// save holds, as above). Returns the name taken; nothing on a failure,
// `error` then saying why, and nothing is left behind.
std::optional<std::string> writeNewFile(const std::function<std::string(int)> &nameOf, std::string_view contents,
                                        std::string *error = nullptr);

// Names of the entries of a folder (not "." and ".."), in the order the file
// system returns them; empty when the folder is missing. `broken`, when
// given, tells whether the folder could not be read to its end (or at all).
std::vector<std::string> folderEntries(const std::string &folder, bool *broken = nullptr);

// Where a file dialog opens for a remembered folder: the folder itself when it
// exists, else the nearest folder above it that does (empty when none does,
// also for an empty folder). A file dialog given a folder that does not exist
// opens elsewhere, or with the folder's name typed as the file name.
std::string nearestFolder(const std::string &folder);

}  // namespace platform
