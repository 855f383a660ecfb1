// The block files of the program's "blocks" folder: which files are taken,
// padded to their block's length, and which are refused with their name.
#include "app/patches/BlockFiles.h"
#include "blocks/app.h"
#include "blocks/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using app::patches::BlockFileRow;
using app::patches::SuppliedBlocks;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kAtStart[] = {0};
constexpr std::uint32_t kAtEight[] = {0, 8};
constexpr std::uint8_t kHeld[] = {0x74, 0x19};
constexpr blocks::Label kSlot[] = {{"slot", 6}};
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
        {"00A00000.txt", "xyz\r\n"},               // no hex digit
        {"00A00000.txt", std::string(app::patches::kMaxBlockTextFile + 1, ' ') + "C3"},
        {"00A00100.bin", std::string(8, '\x90')},  // the entry at offset 8 is not in it
        {"00A00400.bin", "\x90\x90\x74\x18"},       // not the bytes another hook replaces
        {"00A00400.bin", "\x90\x90\x74"},
        {"00A00500.bin", "\x31\xC0\x90"},  // in place of the game's code: no padding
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

}  // namespace
