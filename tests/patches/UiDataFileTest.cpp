// UI data files: the line syntax, the record bounds, the write of a file
// through the fake, the error for a missing file or one that is no regular
// file, and the shipped files.
#include "app/patches/UiDataFile.h"
#include "tests/support/Deadline.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using app::patches::ParseUiData;
using app::patches::UiDataWrite;
namespace uidata = app::patches::uidata;

std::vector<UiDataWrite> W(std::initializer_list<UiDataWrite> list) { return list; }

TEST(UiDataFile, LineSyntax)
{
    const struct {
        const char *text;
        std::vector<UiDataWrite> writes;
    } cases[] = {
        {"5:0A 0B", W({{5, {0x0A, 0x0B}}})},
        {"5 :0A", W({})},             // a blank after the number
        {" 5:0A", W({{5, {0x0A}}})},  // leading blanks are allowed
        {"7:", W({})},                // no bytes
        {"7:zz", W({})},              // no hex digit
        {"", W({})},
        {"; a comment line", W({})},
        {"x:0A", W({})},
        {":0A", W({})},
        {"$10:FF", W({{16, {0xFF}}})},
        {"0x10:FF", W({{16, {0xFF}}})},
        {"+3:01", W({{3, {0x01}}})},
        {"2:0A:0B", W({{2, {0x0A, 0x0B}}})},  // only the first ":" splits
        {"2:1 2 3", W({{2, {0x01, 0x02, 0x03}}})},
        {"1:01\r\n2:02\n3:03\r4:04", W({{1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}})},
        {"1:01\n1:02", W({{1, {1}}, {1, {2}}})},  // file order: the later line wins
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseUiData(c.text), c.writes) << '"' << c.text << '"';
}

TEST(UiDataFile, AtMostTwentyFourBytes)
{
    std::string line = "9:";
    for (int i = 0; i < 30; ++i)
        line += "A" + std::to_string(i % 10) + " ";
    const auto writes = ParseUiData(line);
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].bytes.size(), 24u);
    EXPECT_EQ(writes[0].bytes[23], 0xA3);
}

TEST(UiDataFile, RecordsOutsideTheTableAreSkipped)
{
    const int last = app::patches::kInterfaceRecordCount - 1;
    const std::string text = "-1:01\n" + std::to_string(last) + ":02\n" + std::to_string(last + 1) +
                             ":03\n2147483647:04\n-2147483648:05\n99999999999:06\n0:07";
    EXPECT_EQ(ParseUiData(text), W({{last, {0x02}}, {0, {0x07}}}));
    // The last record lies wholly before the game's next table.
    EXPECT_LE(app::patches::InterfaceRecordAddress(last) + 24, 0x0084A9B1u);
}

class UiDataFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test has its own folder: the tests of this fixture may run at the same time.
        dir = std::filesystem::path(VARN_TEST_ARTEFACTS) / "ui-data-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "ui-data");
    }
    std::filesystem::path dir;
};

TEST_F(UiDataFileOnDisk, WritesEachLineIntoItsRecord)
{
    std::ofstream(dir / "ui-data" / "Test.vui", std::ios::binary) << "; widths\r\n5:0A 0B\r\n-3:FF\r\n0:01 02 03\r\n";
    testsupport::FakeGameMemory memory;
    game::PatchWriter writer([&memory] { return &memory; });
    app::patches::ApplyUiDataFile(writer, app::patches::UiDataPath(dir, "Test.vui"));
    EXPECT_EQ(memory.log(),
              (std::vector<testsupport::WriteRecord>{{0x007F1B48, {0x0A, 0x0B}}, {0x007F1AD0, {0x01, 0x02, 0x03}}}));
}

TEST_F(UiDataFileOnDisk, MissingOrUnreadableFileRaisesBeforeAnyWrite)
{
    ASSERT_EQ(::mkfifo((dir / "ui-data" / "Fifo.vui").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "ui-data" / "Folder.vui");
    testsupport::FakeGameMemory memory;
    game::PatchWriter writer([&memory] { return &memory; });
    testsupport::Deadline deadline(10, "a FIFO as a UI data file");
    for (const char *name : {"Missing.vui", "Fifo.vui", "Folder.vui"}) {
        try {
            app::patches::ApplyUiDataFile(writer, dir / "ui-data" / name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const app::patches::UiDataFileError &e) {
            EXPECT_EQ(e.what(), "无法打开界面数据文件 " + (dir / "ui-data" / name).string() + "！");
        }
    }
    EXPECT_TRUE(memory.log().empty());
}

TEST(UiDataFileShipped, ElevenFilesWithoutRecords)
{
    const std::filesystem::path data = std::filesystem::path(VARN_SOURCE_DIR) / "data";
    ASSERT_EQ(std::size(uidata::kAll), 11u);
    for (std::string_view name : uidata::kAll) {
        SCOPED_TRACE(std::string(name));
        const std::string text = app::patches::ReadUiDataFile(app::patches::UiDataPath(data, name));
        EXPECT_FALSE(text.empty());  // a line saying what the file is for
        EXPECT_TRUE(ParseUiData(text).empty());
    }
}

}  // namespace
