/*
 * Exercises game files on a real disk through two routes. DiskGameFile opens a file after checking
 * its header and size, then patches records in place, refusing if the file has changed since.
 * GameFileImage reads a copy, takes record writes into that copy and replaces the file on commit;
 * it can compare records with the bytes of an earlier read. The fixture builds small valid files
 * in a directory of its own, and the tests alter them behind the open object's back to see that
 * another program's changes are neither overwritten nor mixed in.
 */
#include "gamedata/GameFile.h"
#include "gamedata/CityObject.h"
#include "gamedata/GameTables.h"
#include "gamedata/GeneralObject.h"
#include "gamedata/TreasureObject.h"
#include "tests/gamedata/FakeGameFile.h"
#include "tests/support/Deadline.h"
#include "tests/support/FileReadSeam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using gamedata::DiskGameFile;
using gamedata::GameFileKind;
using gamedata::TransferStatus;
namespace fs = std::filesystem;

// Gives each test a directory named after the process id and the test, so test processes running
// side by side don't share files. TearDown removes it with whatever the test left there.
class GameFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("varn-gamefile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A game file of `kind` with its signature and type byte, `size` bytes long.
    std::string make(const std::string &name, GameFileKind kind, std::size_t size, unsigned char type = 0)
    {
        std::vector<char> bytes(size, 0x41);
        // The signature takes 11 bytes with its closing zero, from 8 to 18, so it needs at least
        // 19 bytes; a shorter file is left without a header. Edit files get none at any size.
        if (kind != GameFileKind::Edit && size >= 19) {
            const char signature[] = "DRAX%MORAV";
            std::copy(signature, signature + 11, bytes.begin() + 8);
            // A type of 0 asks for the kind's usual byte: 0x16 for a scenario, 8 for a creation
            // file.
            bytes[4] = static_cast<char>(type ? type : kind == GameFileKind::Scenario ? 0x16 : 8);
        }
        const std::string path = (dir_ / name).string();
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // file before the path is returned. Opening it also empties an older file of that name,
        // which lets loops reuse names.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::vector<char> contents(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

TEST_F(GameFileTest, OpenChecksSignatureTypeAndSize)
{
    struct Case {
        const char *what;
        GameFileKind kind;
        std::size_t size;
        unsigned char type;
        bool opens;
    };
    // Each kind is tried at its exact size and one byte below. For scenarios the type byte decides
    // too: 0x16 and 0x02 open, while 0x17 and the creation type 8 don't.
    const Case cases[] = {
        {"scenario 0x16", GameFileKind::Scenario, gamedata::tables::kScenarioFileSize, 0x16, true},
        {"scenario 0x02", GameFileKind::Scenario, gamedata::tables::kScenarioFileSize, 0x02, true},
        {"scenario 0x17", GameFileKind::Scenario, gamedata::tables::kScenarioFileSize, 0x17, false},
        {"creation as scenario", GameFileKind::Scenario, gamedata::tables::kScenarioFileSize, 8, false},
        {"short scenario", GameFileKind::Scenario, gamedata::tables::kScenarioFileSize - 1, 0x16, false},
        {"creation", GameFileKind::Creation, gamedata::tables::kMakeDataFileSize, 8, true},
        {"short creation", GameFileKind::Creation, gamedata::tables::kMakeDataFileSize - 1, 8, false},
        {"edit", GameFileKind::Edit, gamedata::tables::kEditPrsnFileSize, 0, true},
        {"short edit", GameFileKind::Edit, gamedata::tables::kEditPrsnFileSize - 1, 0, false},
        {"header only", GameFileKind::Scenario, 10, 0x16, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = make("f.mrv", c.kind, c.size, c.type);
        std::string error;
        auto file = DiskGameFile::open(path, c.kind, error);
        EXPECT_EQ(file != nullptr, c.opens) << error;
        EXPECT_EQ(error.empty(), c.opens);
    }

    // The signature must end with a zero byte; the byte after it is free.
    std::string path = make("sig.mrv", GameFileKind::Scenario, gamedata::tables::kScenarioFileSize);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Byte 19 is the first after the signature and may hold anything. Byte 18, changed next,
        // is the signature's closing zero.
        f.seekp(19);
        f.put('Z');
    }
    std::string error;
    EXPECT_NE(DiskGameFile::open(path, GameFileKind::Scenario, error), nullptr) << error;
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(18);
        f.put('Z');
    }
    EXPECT_EQ(DiskGameFile::open(path, GameFileKind::Scenario, error), nullptr);

    // Nothing, a FIFO (never waited on) or a folder by that name.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.mrv").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.mrv");
    // A plain open of a FIFO for reading blocks until a writer appears, so the deadline keeps a
    // mistake here from hanging the test run.
    testsupport::Deadline deadline(10, "a FIFO as a game file");
    for (const char *name : {"missing.mrv", "fifo.mrv", "folder.mrv"}) {
        // Cleared on each pass, so that a message left by the previous name can't satisfy the
        // check.
        error.clear();
        EXPECT_EQ(DiskGameFile::open((dir_ / name).string(), GameFileKind::Scenario, error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST_F(GameFileTest, RecordsArePatchedInPlace)
{
    const std::string path = make("scen001.mrv", GameFileKind::Scenario, gamedata::tables::kScenarioFileSize);
    const auto before = contents(path);
    std::string error;
    auto file = DiskGameFile::open(path, GameFileKind::Scenario, error);
    ASSERT_NE(file, nullptr) << error;
    gamedata::TGeneralObject g(12, false);
    ASSERT_TRUE(g.ReadFromScenario(*file).ok());
    EXPECT_EQ(g.Surname, "AAAA"
                         "AAAA");
    g.Surname = "Liu";
    g.Changed = true;
    ASSERT_TRUE(g.WriteToScenario(*file).ok());
    EXPECT_FALSE(g.Changed);
    file.reset();

    const auto after = contents(path);
    ASSERT_EQ(after.size(), before.size());
    // General 12 starts at 17760 + 152 * 12 = 19584, so any byte that differs must lie between
    // 19584 and 19732. The longer old surname has to be overwritten with zeros after "Liu", or its
    // tail would be read back.
    const std::size_t r = 17760 + 152 * 12;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            EXPECT_TRUE(i >= r && i <= r + 148) << i;
        }
    }
    EXPECT_EQ(std::string(after.data() + r, 5), std::string("Liu\0\0", 5));
}

// The object is read while the file is still good, and the file is changed before the write. The
// replacement has the same kind, size and header, so checking those again isn't enough: the open
// handle refers to the old file, which the path no longer names, and a write there would be lost.
TEST_F(GameFileTest, AFileChangedSinceOpeningIsNotWritten)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &)> change;
    };
    const Case cases[] = {
        {"cut short", [](const std::string &p) { fs::resize_file(p, 1000); }},
        {"signature overwritten",
         [](const std::string &p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(8);
             f.write("XXXX", 4);
         }},
        {"replaced by another file",
         [this](const std::string &p) {
             const std::string other = make("other.mrv", GameFileKind::Creation, gamedata::tables::kMakeDataFileSize);
             fs::rename(other, p);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = make("makedata.mrv", GameFileKind::Creation, gamedata::tables::kMakeDataFileSize);
        std::string error;
        auto file = DiskGameFile::open(path, GameFileKind::Creation, error);
        ASSERT_NE(file, nullptr) << error;
        gamedata::TTreasureObject t(60, false);
        ASSERT_TRUE(t.ReadFromMakeData(*file).ok());
        c.change(path);
        const auto changed = contents(path);
        t.Name = "Z";
        t.Changed = true;
        const auto result = t.WriteToMakeData(*file);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(t.Changed);
        EXPECT_FALSE(result.message.empty());
        file.reset();
        EXPECT_EQ(contents(path), changed) << "nothing was written";
        fs::remove(path);
    }
}

// A save's image given the bytes the records were read from writes a record
// only where its bytes in every table it lies in are still those: a city
// whose durability (in the building-state table) changed since is refused;
// after the commit the bytes written are those the next save compares with.
TEST_F(GameFileTest, AnImageWritesARecordOnlyWhereItsBytesAreThoseItWasReadFrom)
{
    namespace t = gamedata::tables;
    using gamedata::GameFileImage;
    using gamedata::TCityObject;
    const std::string path = make("scen001.mrv", GameFileKind::Scenario, t::kScenarioFileSize);
    std::string error;
    auto read = GameFileImage::open(path, GameFileKind::Scenario, GameFileImage::Extent::Tables, error);
    ASSERT_NE(read, nullptr) << error;
    // This copy outlives the images and is shared by all the saves below. It isn't const because a
    // successful save has to bring it up to date: otherwise the second save of city 4 would find
    // its own earlier bytes and be refused.
    std::string asRead = read->bytesRead();
    TCityObject c3(3, false), c4(4, false);
    ASSERT_TRUE(c3.ReadFromScenario(*read).ok());
    ASSERT_TRUE(c4.ReadFromScenario(*read).ok());

    // Another program's change: only the low byte of city 3's durability, which lies outside the
    // city's main record. The temporary stream closes at the end of the statement, so the byte is
    // on disk before the next open.
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
        .seekp(t::kScenarioDurability + t::kScenarioDurabilityStep * 3)
        .write("\x07", 1);
    const auto changed = contents(path);
    // Each save opens a new image of the file as it now is, compares it with the bytes read at the
    // start, and commits only if the record was accepted. City 4 can therefore be saved although
    // city 3 has changed.
    auto save = [&](TCityObject &c, int troops) {
        c.Troops = troops;
        c.Changed = true;
        auto image = GameFileImage::open(path, GameFileKind::Scenario, GameFileImage::Extent::Whole, error);
        EXPECT_NE(image, nullptr) << error;
        image->compareWith(asRead);
        const auto result = c.WriteToScenario(*image);
        if (result.ok()) {
            EXPECT_TRUE(image->commit(error)) << error;
        }
        return result;
    };
    const auto refused = save(c3, 1);
    EXPECT_EQ(refused.status, TransferStatus::ChangedSinceRead);
    EXPECT_EQ(refused.message, "city 3 in the scenario file changed since it was read");
    EXPECT_TRUE(c3.Changed);
    EXPECT_EQ(contents(path), changed);

    EXPECT_TRUE(save(c4, 2).ok());
    EXPECT_TRUE(save(c4, 3).ok()) << "the bytes written are those the next save compares with";
    TCityObject back(4, false);
    auto image = GameFileImage::open(path, GameFileKind::Scenario, GameFileImage::Extent::Tables, error);
    ASSERT_TRUE(back.ReadFromScenario(*image).ok());
    EXPECT_EQ(back.Troops, 3);
    // The foreign byte for city 3 survives two saves of city 4, because each image began from the
    // current file and not from asRead.
    EXPECT_EQ(image->bytesRead()[t::kScenarioDurability + t::kScenarioDurabilityStep * 3], '\x07');
}

// A read takes the tables alone: the bytes after them, however many, are
// neither read nor held. A save takes the whole file, as it replaces it:
// the bytes after the tables go into the new file as they were, and a change
// there since the save's read keeps the file as it is. A file beyond the
// limit is refused before anything of it is read, for a read and a save
// alike. (The files with long trailing data are sparse.)
TEST_F(GameFileTest, AReadTakesTheTablesAloneAndAFileBeyondTheLimitIsRefused)
{
    namespace t = gamedata::tables;
    using gamedata::GameFileImage;
    using Extent = GameFileImage::Extent;
    const struct {
        GameFileKind kind;
        std::uint64_t tables;
    } kinds[] = {{GameFileKind::Scenario, t::kScenarioFileSize},
                 {GameFileKind::Creation, t::kMakeDataFileSize},
                 {GameFileKind::Edit, t::kEditPrsnFileSize}};
    for (const auto &[kind, tables] : kinds) {
        SCOPED_TRACE(gamedata::GameFileKindName(kind));
        EXPECT_EQ(gamedata::RequiredFileSize(kind), tables);
        const std::string path = make("f.mrv", kind, tables);
        const auto bytes = contents(path);
        // Growing the file this way adds zeros without writing them, so a file at the very limit
        // costs little disk space. Its first bytes stay as they were.
        fs::resize_file(path, gamedata::kGameFileSizeLimit);
        std::string error;
        // Starts as true so that the check after the open proves the flag is set to false on
        // success, not merely left alone. The later calls start from the opposite value for the
        // same reason.
        bool tooLarge = true;
        auto read = GameFileImage::open(path, kind, Extent::Tables, error, &tooLarge);
        ASSERT_NE(read, nullptr) << error;
        EXPECT_FALSE(tooLarge);
        EXPECT_EQ(read->size(), gamedata::kGameFileSizeLimit);
        EXPECT_EQ(read->bytesHeld(), tables);
        EXPECT_EQ(read->bytesRead(), std::string(bytes.begin(), bytes.end()));
        char byte = 0;
        // The last byte of the tables can be read and the next one can't, although size() reports
        // the whole file. Callers must tell size() from bytesHeld().
        EXPECT_TRUE(read->read(tables - 1, &byte, 1));
        EXPECT_FALSE(read->read(tables, &byte, 1)) << "the bytes after the tables are not held";
        EXPECT_FALSE(read->commit(error)) << "a read's image replaces nothing";

        fs::resize_file(path, gamedata::kGameFileSizeLimit + 1);
        for (Extent extent : {Extent::Tables, Extent::Whole}) {
            error.clear();
            tooLarge = false;
            EXPECT_EQ(GameFileImage::open(path, kind, extent, error, &tooLarge), nullptr);
            EXPECT_TRUE(tooLarge);
            EXPECT_FALSE(error.empty());
        }
        tooLarge = false;
        EXPECT_EQ(DiskGameFile::open(path, kind, error, &tooLarge), nullptr);
        EXPECT_TRUE(tooLarge);
        // The file is now one byte too short, and tooLarge is still true from the call before, so
        // the open has to clear it.
        fs::resize_file(path, tables - 1);  // refused for another cause
        EXPECT_EQ(DiskGameFile::open(path, kind, error, &tooLarge), nullptr);
        EXPECT_FALSE(tooLarge);
        fs::remove(path);
    }

    // A save's image holds the whole file and keeps the trailing bytes.
    const std::string path = make("scen001.mrv", GameFileKind::Scenario, t::kScenarioFileSize + 5000);
    std::string error;
    // Returns the image with the record written but not yet committed, which lets the caller
    // change the file on disk in between. The city is never read, so its other fields are written
    // with the values of a new object.
    auto save = [&](int troops) {
        auto image = GameFileImage::open(path, GameFileKind::Scenario, Extent::Whole, error);
        EXPECT_NE(image, nullptr) << error;
        EXPECT_EQ(image->bytesHeld(), t::kScenarioFileSize + 5000);
        gamedata::TCityObject city(3, false);
        city.Troops = troops;
        EXPECT_TRUE(city.WriteToScenario(*image).ok());
        EXPECT_FALSE(image->write(t::kScenarioFileSize, "x", 1)) << "no record lies after the tables";
        return image;
    };
    const auto before = contents(path);
    EXPECT_TRUE(save(5)->commit(error)) << error;
    auto after = contents(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin() + t::kScenarioFileSize, before.end(), after.begin() + t::kScenarioFileSize));
    EXPECT_NE(after, before);

    // The trailing bytes changed between the save's read and its commit.
    auto image = save(6);
    // This touches the last of the 5000 trailing bytes, where no record lies. The commit must
    // refuse all the same, because the new file would bring back the old byte.
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
        .seekp(t::kScenarioFileSize + 4999)
        .write("Z", 1);
    after = contents(path);
    EXPECT_FALSE(image->commit(error));
    EXPECT_EQ(error, "文件在读取之后已被改动");
    EXPECT_EQ(contents(path), after);
}

// A save reads one version of the file whole: another program writing the
// file in pieces while the save reads it (in place, or cut short and written
// anew) is waited for, and the save writes back that program's version
// whole, with the record; a file that keeps changing is refused, saying why.
TEST_F(GameFileTest, ASaveWritesBackOneVersionOfTheFile)
{
    namespace t = gamedata::tables;
    using gamedata::GameFileImage;
    const std::size_t size = t::kScenarioFileSize + 5000;
    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short and written anew" : "rewritten in place");
        const std::string path = make("scen001.mrv", GameFileKind::Scenario, size);
        // The other program's version: the same header, other bytes after it.
        std::vector<char> theirs = contents(path);
        // The first 19 bytes keep the header, so the other program's version also opens as a
        // scenario.
        std::fill(theirs.begin() + 19, theirs.end(), 'B');
        // The view points into theirs, which must stay unchanged for as long as the seam's
        // callback may use it.
        const std::string_view version(theirs.data(), theirs.size());
        testsupport::FileReadSeam seam(std::size_t{1} << 14);
        // Its first piece before the save's read, the rest while the save waits.
        seam.rewrite(path, version.substr(0, cutShort ? t::kScenarioFileSize : size / 2), cutShort);
        bool whole = false;
        // The first wait completes the other program's write, and exchange makes later waits do
        // nothing, so the file settles and the open can finish. The cut file still has the full
        // size of the tables, so its length alone doesn't show that it is incomplete.
        seam.afterSleep = [&](std::chrono::nanoseconds) {
            if (!std::exchange(whole, true))
                seam.rewrite(path, version);
        };
        std::string error;
        auto image = GameFileImage::open(path, GameFileKind::Scenario, GameFileImage::Extent::Whole, error);
        ASSERT_NE(image, nullptr) << error;
        EXPECT_EQ(image->bytesHeld(), size);
        gamedata::TCityObject city(3, false);
        city.Troops = 7;
        ASSERT_TRUE(city.WriteToScenario(*image).ok());
        EXPECT_TRUE(image->commit(error)) << error;
        // The expected result is made by the same record write on the other program's bytes. Any
        // old 0x41 from before the rewrite, or a lost tail, would make the two differ.
        testsupport::FakeGameFile expected;
        expected.bytes.assign(theirs.begin(), theirs.end());
        ASSERT_TRUE(city.WriteToScenario(expected).ok());
        const std::vector<char> saved = contents(path);
        EXPECT_TRUE(std::vector<std::uint8_t>(saved.begin(), saved.end()) == expected.bytes);
        fs::remove(path);
    }

    const std::string path = make("scen001.mrv", GameFileKind::Scenario, size);
    platform::FileReadTiming quick;
    // One second keeps the test short, and it is the wait that the message below reports.
    quick.patience = std::chrono::seconds(1);
    testsupport::FileReadSeam seam(std::size_t{1} << 14, quick);
    int rewrites = 0;
    // Rewrites the file each time the first piece of 16384 bytes has been read. Alternating the
    // two texts makes every rewrite a real change, so no reading pass finds the file at rest and
    // the patience runs out.
    seam.afterPiece = [&](const std::string &file, std::uint64_t read) {
        if (read == std::size_t{1} << 14)
            seam.rewrite(file, ++rewrites % 2 ? "1111" : "2222", false);
    };
    std::string error;
    gamedata::GameFileRefusal refusal;
    EXPECT_EQ(GameFileImage::open(path, GameFileKind::Scenario, GameFileImage::Extent::Whole, error, nullptr, &refusal),
              nullptr);
    EXPECT_EQ(error, "在读取期间一直在改动（等了 1 秒）");
    EXPECT_EQ(refusal.fileSystem, error);
}

}  // namespace
