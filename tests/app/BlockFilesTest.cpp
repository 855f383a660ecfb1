// The block files of the program's "blocks" folder: which files are taken,
// padded to their block's length, and which are refused with their name.
#include "app/patches/BlockFiles.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/Deadline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using app::patches::BlockFileRow;
using app::patches::SuppliedBlocks;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kAtStart[] = {0};
constexpr std::uint32_t kAtEight[] = {0, 8};
constexpr std::uint8_t kHeld[] = {0x74, 0x19};
constexpr blocks::Label kSlot[] = {{"slot", 6}};
constexpr app::patches::BlockSlot kWideSlot[] = {{6, 4}};
// Small rows: a 16-byte block entered at its start, one entered also at
// offset 8, and a block of two pieces.
constexpr BlockFileRow kRows[] = {
    {"Small", 0x00A00000, 16, kAtStart},
    {"TwoEntries", 0x00A00100, 16, kAtEight},
    {"PieceOne", 0x00A00200, 4, kAtStart, "Pieces"},
    {"PieceTwo", 0x00A00300, 4, kAtStart, "Pieces"},
    {"Holding", 0x00A00400, 8, kAtStart, "", 2, kHeld},  // another block's hook replaces 74 19 at +2
    {"InGameCode", 0x00A00500, 4, kAtStart, "", 0, {}, true},
    {"Slots", 0x00A00600, 16, kAtStart, "", 0, {}, false, kSlot},  // a slot the applier sets at +6
    // Two blocks at one address, told apart by the letter in their names.
    {"LetterA", 0x00A00700, 4, kAtStart, "", 0, {}, false, {}, "A"},
    {"LetterB", 0x00A00700, 4, kAtStart, "", 0, {}, false, {}, "B"},
    // A page writes four bytes at +6 by address.
    {.name = "WideSlot", .address = 0x00A00800, .length = 16, .entries = kAtStart, .addressSlots = kWideSlot},
};

class BlockFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/varn-blocks-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void write(const std::string &name, const std::string &contents)
    {
        std::ofstream(dir / name, std::ios::binary) << contents;
    }
    // The folder holding that one file, as read with the test's rows.
    SuppliedBlocks loadOnly(const std::string &name, const std::string &contents)
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        write(name, contents);
        SuppliedBlocks supplied;
        supplied.load(dir, kRows);
        return supplied;
    }
    Bytes bytesOf(const SuppliedBlocks &supplied, const char *name)
    {
        const blocks::Block *b = supplied.find(name);
        return b ? Bytes(b->bytes.begin(), b->bytes.end()) : Bytes{};
    }
    std::string refusedText(const SuppliedBlocks &supplied)
    {
        std::string all;
        for (const std::string &line : supplied.refused())
            all += line + "\n";
        return all;
    }

    std::filesystem::path dir;
};

std::string Repeated(const std::string &text, int n)
{
    std::string all;
    for (int i = 0; i < n; ++i)
        all += text;
    return all;
}

Bytes Padded(Bytes bytes, std::size_t length)
{
    bytes.resize(length, 0xCC);
    return bytes;
}

TEST_F(BlockFiles, FilesOfTheRightFormAreTakenAndPadded)
{
    const struct {
        const char *file;
        std::string contents;
        const char *block;
        Bytes expected;
    } cases[] = {
        {"00A00000.bin", std::string(16, '\x90'), "Small", Bytes(16, 0x90)},
        {"00A00000.bin", "\x31\xC0\xC3", "Small", Padded({0x31, 0xC0, 0xC3}, 16)},
        {"00a00000.bin", "\xC3", "Small", Padded({0xC3}, 16)},
        {"00A00000.txt", "31 C0\r\nc3", "Small", Padded({0x31, 0xC0, 0xC3}, 16)},
        {"00A00000.txt", "\t90\tC3 \r\n\r\n", "Small", Padded({0x90, 0xC3}, 16)},
        {"00A00800.bin", std::string(10, '\x90'), "WideSlot", Padded(Bytes(10, 0x90), 16)},
        {"00A00100.bin", std::string(9, '\x90'), "TwoEntries", Padded(Bytes(9, 0x90), 16)},
        {"00A00400.bin", "\x90\x90\x74\x19", "Holding", Padded({0x90, 0x90, 0x74, 0x19}, 8)},
        {"00A00500.bin", "\x31\xC0\x90\x90", "InGameCode", {0x31, 0xC0, 0x90, 0x90}},
        {"00A00600.bin", std::string(7, '\x90'), "Slots", Padded(Bytes(7, 0x90), 16)},
        {"00A00700-A.bin", "\xC3", "LetterA", Padded({0xC3}, 4)},
        {"00a00700-b.txt", "90 C3", "LetterB", Padded({0x90, 0xC3}, 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const SuppliedBlocks supplied = loadOnly(c.file, c.contents);
        EXPECT_EQ(refusedText(supplied), "");
        EXPECT_EQ(bytesOf(supplied, c.block), c.expected);
        const blocks::Block *b = supplied.find(c.block);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name, c.block);
        ASSERT_EQ(supplied.taken().size(), 1u);
        EXPECT_NE(supplied.taken()[0].find(c.block), std::string::npos) << "the log names the block";
        EXPECT_NE(supplied.taken()[0].find(c.file), std::string::npos) << "and its file";
    }
}

TEST_F(BlockFiles, FilesOfTheWrongFormAreRefusedByName)
{
    const struct {
        const char *file;
        std::string contents;
    } cases[] = {
        {"00A00000.bin", std::string(17, '\x90')},  // longer than the block
        {"00A00000.bin", ""},                       // empty
        {"00A00000.txt", Repeated("90 ", 17)},      // 17 bytes of text
        {"00A00000.txt", "xyz\r\n"},                // no hex digit
        // Hex text is pairs of hex digits separated by white space, and nothing else.
        {"00A00000.txt", "hello world"},
        {"00A00000.txt", "0x90, 0xC3"},
        {"00A00000.txt", "90,C3"},
        {"00A00000.txt", "90 C"},
        {"00A00000.txt", "90C3"},
        {"00A00000.txt", "90 C3 ; ret"},
        {"00A00800.bin", std::string(9, '\x90')},  // the four bytes at +6 are not all in it
        {"00A00000.txt", std::string(app::patches::kMaxBlockTextFile + 1, ' ') + "C3"},
        {"00A00100.bin", std::string(8, '\x90')},  // the entry at offset 8 is not in it
        {"00A00400.bin", "\x90\x90\x74\x18"},      // not the bytes another hook replaces
        {"00A00400.bin", "\x90\x90\x74"},
        {"00A00500.bin", "\x31\xC0\x90"},          // in place of the game's code: no padding
        {"00A00600.bin", std::string(6, '\x90')},  // the slot at +6 is not in it
        {"00911B30.bin", "\xC3"},                  // a block built from its source
        {"00A00001.bin", "\xC3"},                  // no block starts there
        {"readme.txt", "C3"},
        {"00A00000.BIN", "\xC3"},
        {"00A00700.bin", "\xC3"},    // a block that shares its address needs its letter
        {"00A00700-C.bin", "\xC3"},  // no such letter
        {"00A00700-.bin", "\xC3"},
        {"00A00700-AB.bin", "\xC3"},
        {"00A00000-A.bin", "\xC3"},  // a letter where the address names one block
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const SuppliedBlocks supplied = loadOnly(c.file, c.contents);
        for (const BlockFileRow &row : kRows)
            EXPECT_EQ(supplied.find(row.name), nullptr) << row.name;
        EXPECT_TRUE(supplied.taken().empty());
        ASSERT_EQ(supplied.refused().size(), 1u);
        EXPECT_NE(supplied.refused()[0].find(std::string("blocks/") + c.file), std::string::npos)
            << supplied.refused()[0];
    }
}

TEST_F(BlockFiles, TwoFormsOfOneBlockOrAFolderInItsPlaceSupplyNothing)
{
    write("00A00000.bin", "\xC3");
    write("00A00000.txt", "C3");
    std::filesystem::create_directory(dir / "00A00100.bin");
    SuppliedBlocks supplied;
    supplied.load(dir, kRows);
    EXPECT_EQ(supplied.find("Small"), nullptr);
    EXPECT_EQ(supplied.find("TwoEntries"), nullptr);
    EXPECT_EQ(supplied.refused().size(), 2u) << refusedText(supplied);
    EXPECT_NE(refusedText(supplied).find("00A00000"), std::string::npos);
    EXPECT_NE(refusedText(supplied).find("blocks/00A00100.bin"), std::string::npos);
}

TEST_F(BlockFiles, BlocksAtOneAddressAreSuppliedOneByOne)
{
    write("00A00700-A.bin", "\xC3");
    write("00A00700-B.bin", "\x90\xC3");
    SuppliedBlocks supplied;
    supplied.load(dir, kRows);
    EXPECT_EQ(refusedText(supplied), "");
    EXPECT_EQ(bytesOf(supplied, "LetterA"), Padded({0xC3}, 4));
    EXPECT_EQ(bytesOf(supplied, "LetterB"), Padded({0x90, 0xC3}, 4));
    EXPECT_EQ(supplied.taken().size(), 2u);

    // Two forms of one of them refuse that one only, by its name.
    write("00A00700-B.txt", "90 C3");
    supplied.load(dir, kRows);
    EXPECT_EQ(bytesOf(supplied, "LetterA"), Padded({0xC3}, 4));
    EXPECT_EQ(supplied.find("LetterB"), nullptr);
    ASSERT_EQ(supplied.refused().size(), 1u);
    EXPECT_NE(supplied.refused()[0].find("00A00700-B"), std::string::npos) << supplied.refused()[0];
}

TEST_F(BlockFiles, ABlockOfSeveralPiecesNeedsEveryPiece)
{
    write("00A00200.bin", "\xC3");
    SuppliedBlocks supplied;
    supplied.load(dir, kRows);
    EXPECT_EQ(supplied.find("PieceOne"), nullptr);
    EXPECT_TRUE(supplied.taken().empty()) << "a piece not used is not logged as taken";
    ASSERT_EQ(supplied.refused().size(), 1u);
    EXPECT_NE(supplied.refused()[0].find("00A00300"), std::string::npos) << "names the missing piece";

    write("00A00300.txt", "90 C3");
    supplied.load(dir, kRows);
    EXPECT_TRUE(supplied.refused().empty()) << refusedText(supplied);
    EXPECT_EQ(bytesOf(supplied, "PieceOne"), (Bytes{0xC3, 0xCC, 0xCC, 0xCC}));
    EXPECT_EQ(bytesOf(supplied, "PieceTwo"), (Bytes{0x90, 0xC3, 0xCC, 0xCC}));
    EXPECT_EQ(supplied.taken().size(), 2u);
}

TEST_F(BlockFiles, AMissingFolderSuppliesNothingAndALoadForgetsTheLastOne)
{
    SuppliedBlocks supplied;
    write("00A00000.bin", "\xC3");
    supplied.load(dir, kRows);
    ASSERT_NE(supplied.find("Small"), nullptr);
    supplied.load(dir / "absent", kRows);
    EXPECT_EQ(supplied.find("Small"), nullptr);
    EXPECT_TRUE(supplied.refused().empty());
    EXPECT_TRUE(supplied.taken().empty());
}

// A listing of the folder that breaks off part-way takes none of the files
// it read before (one not read could be the second form of a block or a
// piece of its group), and its message says so; the same files listed whole
// are taken.
TEST_F(BlockFiles, AListingThatBreaksOffTakesNoFile)
{
    write("00A00000.bin", "\xC3");
    write("00A00200.bin", "\xC3");
    write("00A00300.bin", "\xC3");
    for (const bool broken : {true, false}) {
        SCOPED_TRACE(broken ? "broken off" : "whole");
        SuppliedBlocks supplied;
        supplied.load(dir, kRows, [&](const std::filesystem::path &folder) {
            app::patches::FolderNames names = app::patches::ListFolderNames(folder);
            std::ranges::sort(names.names);
            if (broken) {
                names.names.resize(2);  // 00A00000.bin and 00A00200.bin read, then an error
                names.broken = true;
            }
            return names;
        });
        EXPECT_EQ(supplied.find("Small") != nullptr, !broken);
        EXPECT_EQ(supplied.taken().size(), broken ? 0u : 3u);
        EXPECT_EQ(refusedText(supplied), broken ? "无法读取块文件夹 " + dir.string() + "，块文件都未使用。\n" : "");
        EXPECT_EQ(supplied.gave("Small"), !broken);
    }
}

TEST_F(BlockFiles, EveryRowIsALeftOutBlockOfTheRules)
{
    // A file is used only where the build has no block of its own; every
    // block has a file name of its own, with a letter where blocks share
    // their address.
    std::set<std::string> stems;
    for (const BlockFileRow &row : app::patches::BlockFileRows()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(blocks::rules::find(row.name), nullptr);
        EXPECT_EQ(blocks::app::find(row.name), nullptr);
        EXPECT_TRUE(stems.insert(app::patches::BlockFileStem(row)).second) << "a file name of two rows";
        const auto rows = app::patches::BlockFileRows();
        const auto atItsAddress = [&](const BlockFileRow &r) { return r.address == row.address; };
        if (std::count_if(rows.begin(), rows.end(), atItsAddress) > 1) {
            EXPECT_FALSE(row.suffix.empty()) << "blocks at one address need their letters";
        }
        EXPECT_GT(row.length, 0u);
        for (std::uint32_t entry : row.entries)
            EXPECT_LT(entry, row.length);
    }
}

// No two blocks lie over each other: the built blocks and the blocks files
// may supply each keep their own bytes. Excepted are alternatives of which an
// apply writes one (blocks files supply at one address, the resource increase
// with or without equipment, the game's turn routines with their morale
// change or the built morale change alone) and the orders cave's second
// piece, which a file supplies inside the built cave.
TEST_F(BlockFiles, NoTwoBlocksShareABlockOfBytes)
{
    struct Place {
        std::string name;
        std::uint32_t begin, end;
    };
    std::vector<Place> places;
    for (std::span<const blocks::Block> all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            places.push_back({std::string(b.name), b.address, b.end()});
    for (const BlockFileRow &row : app::patches::BlockFileRows())
        if (row.suffix.empty() || row.suffix == "A")
            places.push_back({app::patches::BlockFileStem(row), row.address, row.address + row.length});
    const std::set<std::pair<std::string, std::string>> together = {
        {"CastleResourceIncreaseEquipment", "CastleResourceIncrease"},
        {"ActAgainOrders", "008EAD80"},
        {"00911C40", "ArmyMoraleChange"}};
    std::ranges::sort(places, {}, &Place::begin);
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size() && places[j].begin < places[i].end; ++j)
            EXPECT_TRUE(together.contains({places[i].name, places[j].name}) ||
                        together.contains({places[j].name, places[i].name}))  // the sort puts equal starts either way
                << places[i].name << " runs into " << places[j].name;
}

// A FIFO (or a file swapped for one) or a folder in a block file's place is
// refused at once: the file is opened once, without waiting, and checked on
// the opened descriptor.
TEST_F(BlockFiles, AFifoOrAFolderIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((dir / "00A00000.bin").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "00A00100.txt");
    SuppliedBlocks supplied;
    {
        testsupport::Deadline deadline(10, "a FIFO as a block file");
        supplied.load(dir, kRows);
    }
    EXPECT_EQ(supplied.find("Small"), nullptr);
    EXPECT_EQ(supplied.find("TwoEntries"), nullptr);
    ASSERT_EQ(supplied.refused().size(), 2u) << refusedText(supplied);
    EXPECT_NE(refusedText(supplied).find("blocks/00A00000.bin（不是普通文件）"), std::string::npos)
        << refusedText(supplied);
    EXPECT_NE(refusedText(supplied).find("blocks/00A00100.txt（是文件夹）"), std::string::npos);
}

// A folder full of junk makes a message of bounded size, soon: names that
// cannot be a block file's are counted in one line that names the first
// few, and after the first refusals the others are counted.
TEST_F(BlockFiles, TheRefusalsAreBounded)
{
    for (int i = 0; i < 3000; ++i)
        write("junk-" + std::to_string(100000 + i), "");
    const auto rows = app::patches::BlockFileRows();
    for (const BlockFileRow &row : rows)
        write(app::patches::BlockFileStem(row) + ".bin", "");  // empty: refused
    SuppliedBlocks supplied;
    {
        testsupport::Deadline deadline(30, "a folder of junk");
        supplied.load(dir);
    }
    const auto &refused = supplied.refused();
    ASSERT_EQ(refused.size(), app::patches::kRefusalsNamed + 1) << refusedText(supplied);
    EXPECT_EQ(refused[0].rfind("块文件夹中有 3000 个文件不是本程序可由文件提供的块", 0), 0u) << refused[0];
    EXPECT_NE(refused[0].find("blocks/junk-100004……"), std::string::npos) << "the first five, then an ellipsis";
    EXPECT_EQ(refused[0].find("junk-100005"), std::string::npos);
    const std::size_t others = 1 + rows.size() - app::patches::kRefusalsNamed;
    EXPECT_EQ(refused.back(), "另有 " + std::to_string(others) + " 个块文件未使用。");
}

// Every spelling of a name, its letters in either case ("0058E75C-A":
// "0058e75c-a", "0058E75c-A", ...).
std::vector<std::string> CaseVariants(const std::string &name)
{
    std::vector<std::string> all = {name};
    for (std::size_t at = 0; at < name.size(); ++at)
        if (std::isalpha(static_cast<unsigned char>(name[at])))
            for (std::size_t i = 0, n = all.size(); i < n; ++i) {
                all.push_back(all[i]);
                all.back()[at] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[at])));
            }
    return all;
}

// Every file left unused is named or counted, and a block with several
// files names them: every block of the table has every spelling of its name
// as ".bin" and ".txt" (two to sixteen files), among 1,000 names that cannot
// be a block file's, the ".BIN" of each block among them. A block's line
// names its first files in name order; the count after the named refusals
// counts files, not refusals; and the named lines and the count together
// account for every file of the folder.
TEST_F(BlockFiles, EveryFileLeftUnusedIsNamedOrCounted)
{
    const auto rows = app::patches::BlockFileRows();
    ASSERT_GT(rows.size(), app::patches::kRefusalsNamed);
    std::size_t files = 0;
    std::vector<std::vector<std::string>> names;  // of each row, in name order
    for (const BlockFileRow &row : rows) {
        names.emplace_back();
        for (const std::string &stem : CaseVariants(app::patches::BlockFileStem(row)))
            for (const char *extension : {".bin", ".txt"})
                names.back().push_back(stem + extension);
        std::ranges::sort(names.back());
        for (const std::string &name : names.back())
            write(name, "\x90");
        write(app::patches::BlockFileStem(row) + ".BIN", "\x90");
        files += names.back().size() + 1;
    }
    for (std::size_t i = rows.size(); i < 1000; ++i)
        write("junk-" + std::to_string(1000 + i), "");
    files += 1000 - rows.size();

    SuppliedBlocks supplied;
    supplied.load(dir);
    const auto &refused = supplied.refused();
    ASSERT_EQ(refused.size(), app::patches::kRefusalsNamed + 1) << refusedText(supplied);
    EXPECT_EQ(refused[0].rfind("块文件夹中有 1000 个文件不是本程序可由文件提供的块", 0), 0u) << refused[0];
    std::size_t accounted = 1000;
    bool cut = false;
    for (std::size_t i = 1; i < app::patches::kRefusalsNamed; ++i) {
        const std::vector<std::string> &all = names[i - 1];
        std::string listed;
        for (std::size_t k = 0; k < all.size() && k < app::patches::kStrayNamesNamed; ++k)
            listed += (k == 0 ? "blocks/" : "、blocks/") + all[k];
        cut = cut || all.size() > app::patches::kStrayNamesNamed;
        EXPECT_EQ(refused[i], "块 " + app::patches::BlockFileStem(rows[i - 1]) + " 有 " +
                                  std::to_string(all.size()) + " 个块文件（" + listed +
                                  (all.size() > app::patches::kStrayNamesNamed ? "……" : "") + "），都未使用。");
        accounted += all.size();
    }
    EXPECT_TRUE(cut) << "a block of more files than are named";
    std::size_t others = 0;
    for (std::size_t i = app::patches::kRefusalsNamed - 1; i < rows.size(); ++i)
        others += names[i].size();
    EXPECT_EQ(refused.back(), "另有 " + std::to_string(others) + " 个块文件未使用。");
    EXPECT_EQ(accounted + others, files);
}

// The block files of this build's table are refused when a slot a page sets
// lies beyond their bytes: the transport's percentage at +2B.
TEST_F(BlockFiles, AFileTooShortForASlotOfItsPageIsRefused)
{
    for (const auto &[size, taken] : {std::pair{2, false}, {0x2B, false}, {0x2C, true}}) {
        SCOPED_TRACE(size);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        write("008EA9C8.bin", std::string(static_cast<std::size_t>(size), '\x90'));
        SuppliedBlocks supplied;
        supplied.load(dir);
        EXPECT_EQ(supplied.find("ArmyTransportFoodTurns") != nullptr, taken) << refusedText(supplied);
        if (!taken) {
            EXPECT_NE(refusedText(supplied).find("blocks/008EA9C8.bin 太短，本程序要设置的参数位置不在其中"),
                      std::string::npos)
                << refusedText(supplied);
        }
    }
}

// A block taken from a file that the apply did not ask for, or whose
// address it did not write, is named as not written, with the first cause
// given for it (by its name or its group's) since the load.
TEST_F(BlockFiles, BlocksTakenButNotWrittenAreNamed)
{
    write("00A00700-A.bin", "\xC3");
    write("00A00700-B.bin", "\xC3");
    write("00A00000.bin", "\xC3");
    write("00A00200.bin", "\xC3");
    write("00A00300.bin", "\xC3");
    SuppliedBlocks supplied;
    supplied.load(dir, kRows);
    ASSERT_EQ(supplied.taken().size(), 5u);
    ASSERT_NE(supplied.find("LetterA"), nullptr);  // the apply chose A
    supplied.leaveOut("LetterB", "选的是 LetterA");
    supplied.leaveOut("LetterB", "a later cause");
    supplied.leaveOut("LetterA", "a cause of a block written");
    ASSERT_NE(supplied.find("Small"), nullptr);  // asked for, but not written, no cause given
    supplied.leaveOut("Pieces", "它所需的块 Small 未写入");
    const auto lines = supplied.notWritten([](platform::GameAddress at) { return at == 0x00A00700; });
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "块 Small（00A00000）取自块文件 blocks/00A00000.bin，但本次应用没有写入它。",
            "块 PieceOne（00A00200）取自块文件 blocks/00A00200.bin，但本次应用没有写入它：它所需的块 Small 未写入。",
            "块 PieceTwo（00A00300）取自块文件 blocks/00A00300.bin，但本次应用没有写入它：它所需的块 Small 未写入。",
            "块 LetterB（00A00700）取自块文件 blocks/00A00700-B.bin，但本次应用没有写入它：选的是 LetterA。",
        }));

    supplied.load(dir, kRows);  // a new apply asks anew, and takes causes anew
    const auto again = supplied.notWritten([](platform::GameAddress) { return true; });
    EXPECT_EQ(again.size(), 5u);
    EXPECT_TRUE(std::ranges::none_of(again, [](const std::string &l) { return l.find("：") != std::string::npos; }));
}

}  // namespace
