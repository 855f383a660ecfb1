// The game's scenario, creation and edit files as the records see them: reads
// and writes of a byte count at an offset from the beginning of the file.
//
// `DiskGameFile` is the file on disk; it checks the file when it opens it and
// checks it again right before its first write, so a file that was replaced,
// cut short or changed into something else meanwhile is never written.
// `GameFileImage` is the file in memory: its tables for a read of the records,
// the whole file for a save, whose records are written into its bytes before
// the file is replaced in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gamedata {

enum class GameFileKind {
    Scenario,  // "scen???.mrv": signature "DRAX%MORAV", type byte 0x16 or 0x02
    Creation,  // "makedata.mrv": signature "DRAX%MORAV", type byte 8
    Edit,      // "EditPrsn.mrv": no signature; known by its name, its size and
               // the other kinds' signature it does not carry
};

// What refused a game file at its opening, beyond the text of the error.
struct GameFileRefusal {
    // The file system's reason, when the file could not be opened or read
    // (empty when the file was refused for what it holds).
    std::string fileSystem;
    // An edit file that carries the signature of scenario and creation files.
    bool otherKindsMark = false;
};

// The least size of a file of the kind: the end of its last record table.
std::uint64_t RequiredFileSize(GameFileKind kind);
// The largest game file opened, of any kind: 64 MiB, far beyond the end of
// every kind's tables (a scenario file's, the last, at 162,702 bytes); a
// larger file is refused before anything of it is read.
inline constexpr std::uint64_t kGameFileSizeLimit = std::uint64_t{64} << 20;
// "scenario file", "creation file", "edit file" (for messages).
const char *GameFileKindName(GameFileKind kind);

class GameFile {
public:
    virtual ~GameFile() = default;

    // The file's size in bytes.
    virtual std::uint64_t size() const = 0;
    // Reads exactly `size` bytes at `offset`; false when they could not all be read.
    virtual bool read(std::uint64_t offset, void *buffer, std::size_t size) = 0;
    // Writes exactly `size` bytes at `offset`; false when they could not all be written.
    virtual bool write(std::uint64_t offset, const void *buffer, std::size_t size) = 0;
    // Why the last failed transfer failed (empty when it is not known).
    virtual std::string lastError() const { return {}; }
    // Whether the `size` bytes at `offset` are still those the records were
    // read from; a record whose bytes are not is not written. A file that
    // keeps no copy of what was read answers yes.
    virtual bool sameAsRead(std::uint64_t /*offset*/, std::size_t /*size*/) { return true; }
};

// Checks that `file` is a game file of `kind`: the signature and type byte of
// scenario and creation files, and for every kind the size that its tables
// need. On failure `why` says what is wrong.
bool CheckGameFile(GameFile &file, GameFileKind kind, std::string &why);

// A game file on disk, open for reading and writing.
class DiskGameFile final : public GameFile {
public:
    // Opens an existing file for reading and writing and checks it as a file
    // of `kind`. Returns nullptr and says why in `error` when it cannot be
    // opened so or is not such a file; `tooLarge`, when given, then tells
    // whether it was refused for being larger than kGameFileSizeLimit, and
    // `refusal` what else refused it.
    static std::unique_ptr<DiskGameFile> open(const std::string &path, GameFileKind kind, std::string &error,
                                              bool *tooLarge = nullptr, GameFileRefusal *refusal = nullptr);
    ~DiskGameFile() override;
    DiskGameFile(const DiskGameFile &) = delete;
    DiskGameFile &operator=(const DiskGameFile &) = delete;

    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, void *buffer, std::size_t size) override;
    // Before the first write the file is checked again (the same file at its
    // path, its signature, type and size); when that fails no write is made.
    // (Records written one by one: a save that stops half way leaves a file of
    // old and new records. Saves go through GameFileImage.)
    bool write(std::uint64_t offset, const void *buffer, std::size_t size) override;
    std::string lastError() const override { return lastError_; }
    // Reads the file from its start, one version of it whole as the program
    // reads every file it takes in (platform::RegularFile::readStart): at
    // most `limit` bytes, `more` telling whether it goes on beyond them.
    // False when it could not be read so, lastError() then saying why.
    bool readStart(std::size_t limit, std::string &bytes, bool &more);

    const std::string &path() const { return path_; }
    GameFileKind kind() const { return kind_; }
    // The file's identity on disk, as opened.
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }

private:
    DiskGameFile(int fd, std::string path, GameFileKind kind);
    bool recheckBeforeWrite();

    int fd_ = -1;
    std::string path_;
    GameFileKind kind_;
    std::uint64_t size_ = 0;
    std::uint64_t device_ = 0, inode_ = 0;
    bool writeChecked_ = false;
    bool writeRefused_ = false;
    std::string lastError_;
};

// A game file in memory, for a read of its records or for a save. A read
// reads the tables alone (`Extent::Tables`): the bytes after them, however
// many, are never read. A save reads the whole file (`Extent::Whole`), as it
// replaces it, one version of it whole (DiskGameFile::readStart: a file that
// another program is writing is waited for, or refused): records write into
// the bytes in memory; `commit` then replaces the file in one step (a
// temporary file in the same folder, flushed and renamed into place), so a
// save that fails or is killed leaves the old file whole. Bytes no record
// wrote stay as they were read.
//
// The bytes the window's records were read from, given to `compareWith`,
// keep a save from undoing what someone else wrote into the file since: a
// record whose bytes in the file are no longer those is not written.
class GameFileImage final : public GameFile {
public:
    enum class Extent { Tables, Whole };
    // Opens and checks the file as DiskGameFile::open does (it must be
    // writable) and reads its tables, or all of it. Returns nullptr and says
    // why in `error` (`tooLarge` and `refusal` as DiskGameFile::open sets them).
    static std::unique_ptr<GameFileImage> open(const std::string &path, GameFileKind kind, Extent extent,
                                               std::string &error, bool *tooLarge = nullptr,
                                               GameFileRefusal *refusal = nullptr);

    // The file's size on disk, as opened.
    std::uint64_t size() const override { return size_; }
    // Reads from the bytes in memory; a read beyond them is refused.
    bool read(std::uint64_t offset, void *buffer, std::size_t size) override;
    // Writes into the bytes in memory; a write past the tables is refused.
    bool write(std::uint64_t offset, const void *buffer, std::size_t size) override;
    std::string lastError() const override { return lastError_; }

    // The bytes in memory: the tables, or the whole file.
    std::size_t bytesHeld() const { return bytes_.size(); }
    // The tables' bytes as read.
    const std::string &bytesRead() const { return read_; }
    // `asRead` holds the bytes the records were read from: from now on a
    // record is written only where the file's bytes are still those
    // (`sameAsRead`), and a commit gives `asRead` the bytes of the records
    // written. Without it every record is written.
    void compareWith(std::string &asRead) { asRead_ = &asRead; }
    bool sameAsRead(std::uint64_t offset, std::size_t size) override;

    // Replaces the file on disk with the bytes, once it is checked to be the
    // very file that was read, unchanged. False (the file on disk as it was)
    // when it is not, or the save fails, or only the tables were read;
    // `error` then says why.
    bool commit(std::string &error);

    const std::string &path() const { return path_; }

private:
    GameFileImage(std::string path, GameFileKind kind) : path_(std::move(path)), kind_(kind) {}
    // Whether `disk` is the file read, of the same size and bytes.
    bool unchangedOnDisk(DiskGameFile &disk);

    std::string path_;
    GameFileKind kind_;
    std::string read_;   // the tables' bytes as read
    std::string bytes_;  // the tables or the whole file, with the records written
    std::uint64_t size_ = 0;
    std::uint64_t device_ = 0, inode_ = 0;
    std::string lastError_;
    std::string *asRead_ = nullptr;  // the bytes the records were read from
    // The bytes written: [offset, offset + size).
    std::vector<std::pair<std::uint64_t, std::size_t>> written_;
};

}  // namespace gamedata
