/*
 * Checks the package cipher at four levels: single bytes, whole streams, header detection, and the
 * question whether a file on disk is an encrypted package. The stream tests encipher with an outer
 * and an inner key, compare the result with layers built by hand from the byte cipher, and read it
 * back with and without the key check. The file tests write into a folder of their own and take
 * the messages from a scripted UI. The outer key outlasts a call that sets it, so the last test
 * puts the default back.
 */
#include "common/PackageCipher.h"
#include "common/CipherSettings.h"
#include "forms/ScriptedUi.h"
#include "tests/support/Deadline.h"
#include "tests/support/FileReadSeam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace common;

namespace {

// Copies the view's full length, so bytes from a std::string keep an embedded NUL; a literal
// passed directly ends at its first NUL.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

constexpr std::uint32_t kOuter = kDefaultPackageOuterKey;

TEST(PackageCipher, ByteCipherInvertsForAllBytesAndKeys)
{
    // A braced list has one element type, here unsigned int, so the product in it wraps modulo
    // 2^32 and is a valid key whatever its size.
    for (std::uint32_t key : {0u, 0x6B4E2D3u, 12345678u * kPasswordMultiplier, 0xFFFFFFFFu}) {
        // The counter is an int because an 8-bit one would go from 255 back to 0 and never end the
        // loop.
        for (int x = 0; x < 256; ++x) {
            const auto b = static_cast<std::uint8_t>(x);
            ASSERT_EQ(CipherByteDecrypt(CipherByteEncrypt(b, key), key), b) << key << " " << x;
        }
    }
    // The cipher's rounds: key bytes taken from the least significant one.
    std::uint8_t x = 0x41;
    // Builds the expected value by hand: XOR with the key byte, then the addition, cut to 8 bits
    // each round. The first round starts with 0x41 ^ 0x04 = 0x45.
    for (std::uint8_t k : {0x04, 0x03, 0x02, 0x01})
        x = static_cast<std::uint8_t>((x ^ k) + kCipherAddend);
    EXPECT_EQ(CipherByteEncrypt(0x41, 0x01020304), x);
}

TEST(PackageCipher, RoundTripLengthAndLayout)
{
    const std::uint32_t inner = InnerKeyFromPassword(12345678);
    // The third text starts with a NUL, so its length 6 is given; without it the string would be
    // empty. The literal is split because "abc" would otherwise be read as more hex digits of
    // \xFF.
    for (const std::string &plain : {std::string(), std::string("<?xml version=\"1.0\"?><Config/>"),
                                     std::string("\0\x01\xFF"
                                                 "abc",
                                                 6)}) {
        SCOPED_TRACE(plain.size());
        const auto source = Bytes(plain);
        std::vector<std::uint8_t> enciphered{9, 9, 9};  // replaced whole
        ASSERT_TRUE(EncryptPackageStream(source, enciphered, kOuter, inner));
        // 20 header bytes and 4 key bytes come before the content, so an empty text gives 24
        // bytes. The assertion stops the test before the indexing below could run past the end.
        ASSERT_EQ(enciphered.size(), plain.size() + 24);
        EXPECT_EQ(std::string(enciphered.begin(), enciphered.begin() + 20), "#VARN2.0 Encrypted# ");
        EXPECT_TRUE(IsEncryptedPackageData(enciphered));
        // Outer layer over the stored key, both layers over each content byte.
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(enciphered[20 + j], CipherByteEncrypt(static_cast<std::uint8_t>(inner >> (8 * j)), kOuter));
        // The inner layer goes on first and the outer one over it, so a reader has to take off the
        // outer layer first.
        for (std::size_t i = 0; i < source.size(); ++i)
            EXPECT_EQ(enciphered[24 + i], CipherByteEncrypt(CipherByteEncrypt(source[i], inner), kOuter));

        std::vector<std::uint8_t> back{7};
        ASSERT_TRUE(DecryptPackageStream(enciphered, back, kOuter, true, inner));
        EXPECT_EQ(back, source);
    }
}

TEST(PackageCipher, WrongPasswordFailsTheCheckButLoadersStillRead)
{
    const auto plain = Bytes("<Config><Item/></Config>");
    std::vector<std::uint8_t> enciphered;
    EncryptPackageStream(plain, enciphered, kOuter, InnerKeyFromPassword(11111111));

    // Known content in the output shows whether a refused call clears or partly fills it.
    std::vector<std::uint8_t> out = Bytes("untouched");
    EXPECT_FALSE(DecryptPackageStream(enciphered, out, kOuter, true, InnerKeyFromPassword(22222222)));
    EXPECT_EQ(out, Bytes("untouched"));

    // The loaders: no check, the stored key is used whatever is expected.
    EXPECT_TRUE(DecryptPackageStream(enciphered, out, kOuter, false, 0));
    EXPECT_EQ(out, plain);
}

TEST(PackageCipher, ShortSourceHasNoKeyAndFails)
{
    std::vector<std::uint8_t> out = Bytes("untouched");
    // 23 bytes is the longest source without a complete stored key: 20 + 4 = 24 is needed, and
    // exactly 24 is an empty package.
    for (std::size_t size : {0u, 20u, 23u}) {
        std::vector<std::uint8_t> source(size, 0x20);
        EXPECT_FALSE(DecryptPackageStream(source, out, kOuter, false, 0)) << size;
        EXPECT_FALSE(DecryptPackageStream(source, out, kOuter, true, 0)) << size;
    }
    EXPECT_EQ(out, Bytes("untouched"));
}

TEST(PackageCipher, HeaderDetection)
{
    // The texts are std::string so that the entry built with length 20 keeps its NUL as the 20th
    // byte.
    const std::pair<std::string, bool> cases[] = {
        {"#VARN2.0 Encrypted# rest", true},
        {"#VARN2.0 Encrypted#\r\n<?xml", true},  // a plain file starting with the header text
        {" #VARN2.0 Encrypted#\n", true},        // blanks and line breaks around it
        {"\r#VARN2.0 Encrypted#\n", true},
        {std::string("#VARN2.0 Encrypted#\0", 20), true},
        {"#VARN2.0 Encrypted#", false},    // 19 bytes: too short
        {"  #VARN2.0 Encrypted#", false},  // header cut by the 20-byte window
        {"#varn2.0 encrypted# ", false},
        {"#VARN2.0 Encrypted#x", false},
        {"<?xml version=\"1.0\" encoding=\"GBK\"?>", false},
        {"", false},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(IsEncryptedPackageData(Bytes(text)), expected);
    }
}

class PackageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("varn_cipher_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary, closed at the end of its statement, so the file is complete on
    // disk when the path is returned.
    std::filesystem::path Write(const std::string &name, const std::vector<std::uint8_t> &bytes)
    {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(PackageFileTest, IsEncryptedPackageReadsTheFile)
{
    forms::ScriptedUi ui;
    forms::ScopedUi scope(ui);
    std::vector<std::uint8_t> enciphered;
    EncryptPackageStream(Bytes("<Config/>"), enciphered, kOuter, 5);
    EXPECT_TRUE(IsEncryptedPackage(Write("a.vcp", enciphered)));
    EXPECT_FALSE(IsEncryptedPackage(Write("b.vcp", Bytes("<Config/>"))));
    EXPECT_FALSE(IsEncryptedPackage(Write("c.vcp", {})));
    EXPECT_TRUE(ui.messages.empty());

    // Nothing to read, a folder, a FIFO (never waited on), a device and a
    // file rewritten at every read: each is told with why.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.vcp").c_str(), 0600), 0);
    const std::string changing = Write("changing.vcp", enciphered).string();
    // As long as the enciphered bytes, so the file's size does not give the change away.
    const std::string plain(enciphered.size(), 'x');
    testsupport::FileReadSeam seam;
    // Runs after each piece read and rewrites the changing file in turn: count 1 is odd and puts
    // in the plain text, count 2 the enciphered bytes. Other paths are left alone.
    seam.afterPiece = [&, count = 0](const std::string &path, std::uint64_t) mutable {
        if (path == changing)
            seam.rewrite(path, ++count % 2 ? plain : std::string(enciphered.begin(), enciphered.end()));
    };
    const struct {
        std::filesystem::path path;
        std::string why;
    } unreadable[] = {
        {dir_ / "missing.vcp", "找不到文件"},
        {dir_, "是文件夹"},
        {dir_ / "fifo.vcp", "不是普通文件"},
        {"/dev/zero", "不是普通文件"},
        {changing, "在读取期间一直在改动（等了 5 秒）"},
    };
    // Ten seconds leave room for the 5 that the changing file takes, while a read stuck on the
    // FIFO would run past them.
    testsupport::Deadline deadline(10, "a FIFO as a package");
    for (const auto &c : unreadable) {
        SCOPED_TRACE(c.path);
        ui.messages.clear();
        EXPECT_FALSE(IsEncryptedPackage(c.path));
        EXPECT_EQ(ui.messages, std::vector<std::string>{"读取原始文件失败：" + c.why + "！"});
    }
}

TEST(CipherSettings, OuterKeyDefaultsToTheBuiltInKeyAndCanBeSet)
{
    EXPECT_EQ(PackageOuterKey(), 0x6B4E2D3u);
    SetPackageOuterKey(0x12345678);
    EXPECT_EQ(PackageOuterKey(), 0x12345678u);
    SetPackageOuterKey(kDefaultPackageOuterKey);
    EXPECT_EQ(PackageOuterKey(), 0x6B4E2D3u);
}

}  // namespace
