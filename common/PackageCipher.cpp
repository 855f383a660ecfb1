/*
 * Enciphers and deciphers whole packages held in memory and recognises them by their header. The
 * two byte functions define the cipher; the stream functions run them over the 256 byte values
 * once per key and then translate the content by table look-up. Encryption applies the inner key
 * first and the outer key second, so decryption takes the outer layer off first, which also yields
 * the stored inner key it needs for the rest. Both build their result apart from the destination.
 */
#include "common/PackageCipher.h"

#include "forms/Ui.h"
#include "platform/Paths.h"

#include <array>

namespace common {

namespace {

using ByteMap = std::array<std::uint8_t, 256>;

ByteMap EncryptMap(std::uint32_t key)
{
    ByteMap map;
    for (int x = 0; x < 256; ++x)
        map[static_cast<std::size_t>(x)] = CipherByteEncrypt(static_cast<std::uint8_t>(x), key);
    return map;
}

ByteMap DecryptMap(std::uint32_t key)
{
    ByteMap map;
    for (int y = 0; y < 256; ++y)
        map[static_cast<std::size_t>(y)] = CipherByteDecrypt(static_cast<std::uint8_t>(y), key);
    return map;
}

bool IsBlankOrControl(unsigned char c) { return c <= ' '; }

}  // namespace

// Each key byte takes one round, least significant first, and the addition wraps at 256. With key
// 1, x = 0 goes through 0x2C, 0x57 and 0x82 to 0xAD.
std::uint8_t CipherByteEncrypt(std::uint8_t x, std::uint32_t key)
{
    for (int j = 0; j < 4; ++j)
        x = static_cast<std::uint8_t>((x ^ static_cast<std::uint8_t>(key >> (8 * j))) + kCipherAddend);
    return x;
}

// Undoes the rounds from last to first, subtracting before the XOR: with key 1, 0xAD goes back
// through 0x82, 0x57 and 0x2C to 0.
std::uint8_t CipherByteDecrypt(std::uint8_t y, std::uint32_t key)
{
    for (int j = 3; j >= 0; --j)
        y = static_cast<std::uint8_t>(static_cast<std::uint8_t>(key >> (8 * j)) ^
                                      static_cast<std::uint8_t>(y - kCipherAddend));
    return y;
}

bool IsEncryptedPackageData(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kPackageHeaderSize)
        return false;
    std::size_t end = 0;
    while (end < kPackageHeaderSize && bytes[end] != 0)
        ++end;
    std::size_t begin = 0;
    while (begin < end && IsBlankOrControl(bytes[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(bytes[end - 1]))
        --end;
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()) + begin, end - begin);
    // The header constant ends in a blank, which the trimming above has removed from the text, so
    // its last character is left out here.
    return text == kPackageHeader.substr(0, kPackageHeader.size() - 1);
}

bool IsEncryptedPackage(const std::filesystem::path &path)
{
    // Only the header is read; a folder, a FIFO or a device is not a package
    // (and is not waited on).
    std::string head, why;
    bool more = false;
    if (!platform::readFileStart(path.string(), kPackageHeaderSize, head, more, &why)) {
        forms::ui().showMessage("读取原始文件失败：" + why + "！");
        return false;
    }
    return IsEncryptedPackageData(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(head.data()), head.size()));
}

bool EncryptPackageStream(std::span<const std::uint8_t> source, std::vector<std::uint8_t> &destination,
                          std::uint32_t outerKey, std::uint32_t innerKey)
{
    const ByteMap outer = EncryptMap(outerKey);
    const ByteMap inner = EncryptMap(innerKey);
    // Both layers of a content byte in one look-up.
    ByteMap both;
    for (std::size_t x = 0; x < 256; ++x)
        both[x] = outer[inner[x]];

    std::vector<std::uint8_t> out(kPackageOverhead + source.size());
    std::copy(kPackageHeader.begin(), kPackageHeader.end(), out.begin());
    // The inner key gets the outer layer only, low byte first, so that it can be read back before
    // the inner table exists.
    for (std::size_t j = 0; j < 4; ++j)
        out[kPackageHeaderSize + j] = outer[static_cast<std::uint8_t>(innerKey >> (8 * j))];
    std::uint8_t *dst = out.data() + kPackageOverhead;
    for (std::size_t i = 0; i < source.size(); ++i)
        dst[i] = both[source[i]];
    // Moved in only after the last read, so source may view destination's own bytes.
    destination = std::move(out);
    return true;
}

bool DecryptPackageStream(std::span<const std::uint8_t> source, std::vector<std::uint8_t> &destination,
                          std::uint32_t outerKey, bool check, std::uint32_t expectedInnerKey)
{
    // Guarantees the four key bytes at 20 to 23 and a valid start for subspan below; exactly 24
    // bytes give an empty result.
    if (source.size() < kPackageOverhead)
        return false;
    const ByteMap outer = DecryptMap(outerKey);
    std::uint32_t storedKey = 0;
    for (std::size_t j = 0; j < 4; ++j)
        storedKey |= static_cast<std::uint32_t>(outer[source[kPackageHeaderSize + j]]) << (8 * j);
    if (check && storedKey != expectedInnerKey)
        return false;

    const ByteMap inner = DecryptMap(storedKey);
    ByteMap both;
    for (std::size_t y = 0; y < 256; ++y)
        both[y] = inner[outer[y]];

    const std::span<const std::uint8_t> body = source.subspan(kPackageOverhead);
    std::vector<std::uint8_t> out(body.size());
    for (std::size_t i = 0; i < body.size(); ++i)
        out[i] = both[body[i]];
    destination = std::move(out);
    return true;
}

}  // namespace common
