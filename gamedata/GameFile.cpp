/*
 * Opens, checks, reads and writes the game's scenario, creation and edit files. CheckGameFile
 * judges a file by its mark, type byte and length, and both file classes go through it.
 * DiskGameFile works on an open file and repeats the check before its first write. GameFileImage
 * holds the bytes in memory, takes writes there and puts the whole file on disk in commit, after
 * comparing the disk with what it read. Failures come back as false or null, with the reason in an
 * error text or in lastError_.
 */
#include "gamedata/GameFile.h"

#include "gamedata/GameTables.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace gamedata {

namespace {

constexpr char kSignature[] = "DRAX%MORAV";  // at offset 8, followed by a zero byte
// Eight bytes before the signature, its ten characters and the zero byte after them: 8 + 10 + 1.
constexpr std::uint64_t kHeaderSize = 19;

// Reads errno, so call it straight after the call that failed, before another one can change it.
std::string systemError(const char *what) { return std::string(what) + ": " + platform::SystemErrorText(errno); }

// Whether the file carries the signature of scenario and creation files.
bool carriesSignature(GameFile &file)
{
    unsigned char mark[10];
    // A failed read ends the chain, so memcmp never sees an unfilled buffer.
    return file.size() >= 8 + sizeof mark && file.read(8, mark, sizeof mark) && std::memcmp(mark, kSignature, 10) == 0;
}

// Refuses a file beyond the size limit: `tooLarge`, when given, set, and
// `error` saying so.
void refuseTooLarge(const std::string &path, bool *tooLarge, std::string &error)
{
    if (tooLarge)
        *tooLarge = true;
    error = path + " is larger than " + std::to_string(kGameFileSizeLimit >> 20) + " MiB";
}

}  // namespace

std::uint64_t RequiredFileSize(GameFileKind kind)
{
    switch (kind) {
    case GameFileKind::Scenario:
        return tables::kScenarioFileSize;
    case GameFileKind::Creation:
        return tables::kMakeDataFileSize;
    case GameFileKind::Edit:
        return tables::kEditPrsnFileSize;
    }
    return 0;
}

const char *GameFileKindName(GameFileKind kind)
{
    switch (kind) {
    case GameFileKind::Scenario:
        return "scenario file";
    case GameFileKind::Creation:
        return "creation file";
    case GameFileKind::Edit:
        return "edit file";
    }
    return "file";
}

// Checks the mark, then the type, then the length, so `why` names the first thing that does not
// fit; on success `why` is left as it was. A longer file than needed passes.
bool CheckGameFile(GameFile &file, GameFileKind kind, std::string &why)
{
    const std::uint64_t size = file.size();
    if (kind == GameFileKind::Edit && carriesSignature(file)) {
        why = std::string("the file carries the \"") + kSignature + "\" signature of scenario and creation files";
        return false;
    }
    if (kind != GameFileKind::Edit) {
        unsigned char header[kHeaderSize];
        if (size < kHeaderSize || !file.read(0, header, sizeof header)) {
            why = std::string("the ") + GameFileKindName(kind) + " has no complete header";
            return false;
        }
        if (std::memcmp(header + 8, kSignature, 10) != 0 || header[18] != 0) {
            why = std::string("the file has no \"") + kSignature + "\" signature";
            return false;
        }
        const unsigned char type = header[4];
        // A scenario file may carry either of two type bytes. A creation file opened as a scenario
        // has type 8 and is refused here, though its signature fits.
        const bool typeOk = kind == GameFileKind::Scenario ? (type == 0x16 || type == 0x02) : type == 8;
        if (!typeOk) {
            why = std::string("the file type byte ") + std::to_string(type) + " is not that of a " +
                  GameFileKindName(kind);
            return false;
        }
    }
    const std::uint64_t needed = RequiredFileSize(kind);
    if (size < needed) {
        why = std::string("the ") + GameFileKindName(kind) + " is too short: " + std::to_string(needed) +
              " bytes needed, " + std::to_string(size) + " present";
        return false;
    }
    return true;
}

DiskGameFile::DiskGameFile(int fd, std::string path, GameFileKind kind) : fd_(fd), path_(std::move(path)), kind_(kind)
{
}

DiskGameFile::~DiskGameFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::unique_ptr<DiskGameFile> DiskGameFile::open(const std::string &path, GameFileKind kind, std::string &error,
                                                 bool *tooLarge, GameFileRefusal *refusal)
{
    if (tooLarge)
        *tooLarge = false;
    GameFileRefusal ignored;
    GameFileRefusal &refused = refusal ? *refusal : ignored;
    refused = {};
    std::string why;
    // Write access is asked for already here, so a file that cannot be written is refused at the
    // open and not at the save.
    const int fd = platform::openRegularFile(path, &why, platform::FileAccess::ReadWrite);
    if (fd < 0) {
        error = "cannot open " + path + " for reading and writing: " + why;
        refused.fileSystem = why;
        return nullptr;
    }
    // From here on the object owns the descriptor, and each early return closes it.
    std::unique_ptr<DiskGameFile> file(new DiskGameFile(fd, path, kind));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int failed = errno;
        refused.fileSystem = platform::SystemErrorText(failed);
        error = "cannot check " + path + ": " + refused.fileSystem;
        return nullptr;
    }
    // The size must be known before CheckGameFile asks for it; device and inode are what
    // recheckBeforeWrite compares with later.
    file->size_ = static_cast<std::uint64_t>(st.st_size);
    file->device_ = st.st_dev;
    file->inode_ = st.st_ino;
    if (file->size_ > kGameFileSizeLimit) {
        refuseTooLarge(path, tooLarge, error);
        return nullptr;
    }
    if (!CheckGameFile(*file, kind, error)) {
        // The object is new, so a text in lastError_ can only come from a read that failed during
        // the check; otherwise the content did not fit the kind.
        if (!file->lastError_.empty())
            refused.fileSystem = file->lastError_;  // the header could not be read
        else
            refused.otherKindsMark = kind == GameFileKind::Edit && carriesSignature(*file);
        return nullptr;
    }
    return file;
}

bool DiskGameFile::read(std::uint64_t offset, void *buffer, std::size_t size)
{
    return platform::readFileAt(fd_, offset, buffer, size, &lastError_);
}

bool DiskGameFile::readStart(std::size_t limit, std::string &bytes, bool &more)
{
    const auto file = platform::RegularFile::of(fd_, path_, &lastError_);
    return file && file->readStart(limit, bytes, more, &lastError_);
}

bool DiskGameFile::recheckBeforeWrite()
{
    struct stat byPath {
    }, byHandle{};
    // The path and the open descriptor are looked up apart: after another program renames a new
    // file onto the path, the descriptor still points to the old file, and writes would go to a
    // file the path no longer names.
    if (::stat(path_.c_str(), &byPath) != 0 || ::fstat(fd_, &byHandle) != 0) {
        lastError_ = systemError(("cannot check " + path_).c_str());
        return false;
    }
    if (byPath.st_dev != byHandle.st_dev || byPath.st_ino != byHandle.st_ino || byHandle.st_dev != device_ ||
        byHandle.st_ino != inode_) {
        lastError_ = path_ + " was replaced since it was opened";
        return false;
    }
    size_ = static_cast<std::uint64_t>(byHandle.st_size);
    std::string why;
    if (!CheckGameFile(*this, kind_, why)) {
        lastError_ = why;
        return false;
    }
    return true;
}

bool DiskGameFile::write(std::uint64_t offset, const void *buffer, std::size_t size)
{
    // The recheck runs once for each object, before the first write; a refusal stays in force for
    // every later write.
    if (!writeChecked_) {
        writeChecked_ = true;
        writeRefused_ = !recheckBeforeWrite();
    }
    if (writeRefused_)
        return false;  // lastError_ still says why
    // A write may end exactly at the end but not make the file longer: with 100 bytes, 4 at offset
    // 96 pass and 5 do not.
    if (offset + size > size_) {
        lastError_ = "a write would go past the end of the file";
        return false;
    }
    const auto *in = static_cast<const char *>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // pwrite may take fewer bytes than asked, so the loop goes on from `done`; of 10 bytes
        // with 6 taken, 4 follow at offset + 6.
        const ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            lastError_ = systemError("write failed");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::unique_ptr<GameFileImage> GameFileImage::open(const std::string &path, GameFileKind kind, Extent extent,
                                                   std::string &error, bool *tooLarge, GameFileRefusal *refusal)
{
    // The disk file lives only in this function: its descriptor closes on return, and the image
    // keeps just the bytes and the file's identity.
    std::unique_ptr<DiskGameFile> disk = DiskGameFile::open(path, kind, error, tooLarge, refusal);
    if (!disk)
        return nullptr;
    std::unique_ptr<GameFileImage> image(new GameFileImage(path, kind));
    const auto unread = [&] {
        error = disk->lastError();
        if (refusal)
            refusal->fileSystem = error;
        return nullptr;
    };
    if (extent == Extent::Whole) {
        // What the save writes back is one version of the file, whole: the
        // bytes of another program's write that is under way are not
        // written back half.
        bool more = false;
        if (!disk->readStart(static_cast<std::size_t>(kGameFileSizeLimit), image->bytes_, more))
            return unread();
        // Equal sizes mark an image that holds the whole file, which commit asks for.
        image->size_ = image->bytes_.size();
        // The version read is checked as the open checked the file.
        if (more) {
            refuseTooLarge(path, tooLarge, error);
            return nullptr;
        }
        if (!CheckGameFile(*image, kind, error)) {
            if (refusal)
                refusal->otherKindsMark = kind == GameFileKind::Edit && carriesSignature(*image);
            return nullptr;
        }
    } else {
        // The open checked both: the tables lie within the file, and the file within the limit.
        image->size_ = disk->size();
        // Only the tables are held while size_ keeps the full length. With tables of 1000 bytes in
        // a file of 1200, commit sees 1000 against 1200 and refuses.
        image->bytes_.resize(static_cast<std::size_t>(RequiredFileSize(kind)));
        if (!disk->read(0, image->bytes_.data(), image->bytes_.size()))
            return unread();
    }
    // A second copy of the tables that write leaves alone; sameAsRead and unchangedOnDisk need the
    // bytes from before the edits.
    image->read_ = image->bytes_.substr(0, static_cast<std::size_t>(RequiredFileSize(kind)));
    image->device_ = disk->device();
    image->inode_ = disk->inode();
    return image;
}

bool GameFileImage::read(std::uint64_t offset, void *buffer, std::size_t size)
{
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
        lastError_ = bytes_.size() < size_ ? "only the tables of the file were read"
                                           : "the file ends at " + std::to_string(bytes_.size());
        return false;
    }
    std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
}

bool GameFileImage::write(std::uint64_t offset, const void *buffer, std::size_t size)
{
    // The bound is the tables, not all the bytes held, so the rest of the file stays as read;
    // unchangedOnDisk relies on that.
    if (offset > read_.size() || size > read_.size() - offset) {
        lastError_ = "a write would go past the tables of the file";
        return false;
    }
    std::memcpy(bytes_.data() + offset, buffer, size);
    written_.emplace_back(offset, size);
    return true;
}

bool GameFileImage::sameAsRead(std::uint64_t offset, std::size_t size)
{
    if (!asRead_)
        return true;
    auto holds = [&](const std::string &bytes) { return offset <= bytes.size() && size <= bytes.size() - offset; };
    // It compares read_ and not bytes_, so writes to this image do not change the answer; a range
    // outside either text counts as different.
    return holds(read_) && holds(*asRead_) && read_.compare(offset, size, *asRead_, offset, size) == 0;
}

bool GameFileImage::unchangedOnDisk(DiskGameFile &disk)
{
    if (disk.device() != device_ || disk.inode() != inode_ || disk.size() != size_)
        return false;
    // The tables as read, and after them the rest of the bytes held, which
    // no record writes: compared a piece at a time, so that no second copy
    // of the file is made.
    std::string piece;
    auto holds = [&](const std::string &asRead, std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; at += piece.size()) {
            // Pieces are at most 1 MiB: 2.5 MiB take three rounds, the last of half a MiB.
            piece.resize(std::min<std::size_t>(to - at, std::size_t{1} << 20));
            if (!disk.read(at, piece.data(), piece.size()) || asRead.compare(at, piece.size(), piece) != 0)
                return false;
        }
        return true;
    };
    return holds(read_, 0, read_.size()) && holds(bytes_, read_.size(), bytes_.size());
}

bool GameFileImage::commit(std::string &error)
{
    if (bytes_.size() != size_) {
        error = "只读取了文件的数据表";
        return false;
    }
    // Still the file that was read, with the bytes it had then: a file that
    // someone replaced or changed meanwhile is not overwritten.
    std::string why;
    GameFileRefusal refusal;
    // Opens by path again, so a file put in its place is seen, and its mark, type and length are
    // checked anew.
    std::unique_ptr<DiskGameFile> disk = DiskGameFile::open(path_, kind_, why, nullptr, &refusal);
    if (!disk || !unchangedOnDisk(*disk)) {
        // The file system's own reason where it refused the file.
        error = !disk && !refusal.fileSystem.empty() ? refusal.fileSystem : "文件在读取之后已被改动";
        return false;
    }
    disk.reset();
    if (!platform::writeWholeFile(path_, bytes_, &error))
        return false;
    // The records written are now the file's: the bytes written are those a
    // next save compares with (the rest of a written record's bytes are
    // those read already).
    if (asRead_)
        for (const auto &[offset, size] : written_)
            if (offset + size <= asRead_->size())
                asRead_->replace(offset, size, bytes_, offset, size);
    return true;
}

}  // namespace gamedata
