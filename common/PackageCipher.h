#pragma once
// The enciphered package format (*.vcp): the 20-byte ASCII header
// "#VARN2.0 Encrypted# ", then 4 + n bytes enciphered with the outer key:
// the inner key (32-bit little-endian) followed by the n plain bytes of the
// package, each enciphered with the inner key. Byte i of a layer depends on
// byte i of its input and the key only, so the file is always the plain
// length plus 24. This hides a package's text; it is no protection against a
// determined reader (the loaders read any such file without a password).
//
// Byte cipher with key k (bytes k0 = least significant ... k3):
//   encipher x: for j = 0..3: x = ((x XOR kj) + kCipherAddend) mod 256
//   decipher y: for j = 3..0: y = kj XOR ((y - kCipherAddend) mod 256)
//
// The outer key is a setting (common/CipherSettings.h).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace common {

inline constexpr std::string_view kPackageHeader = "#VARN2.0 Encrypted# ";
inline constexpr std::size_t kPackageHeaderSize = 20;
// Header plus the stored inner key.
inline constexpr std::size_t kPackageOverhead = 24;

// Fixed constants of the format; packages enciphered under other values
// cannot be read, so they never change.
inline constexpr std::uint8_t kCipherAddend = 0x2B;
inline constexpr std::uint32_t kPasswordMultiplier = 13;

// The inner key of the package tool's 8-digit password.
inline std::uint32_t InnerKeyFromPassword(std::uint32_t password) { return password * kPasswordMultiplier; }

std::uint8_t CipherByteEncrypt(std::uint8_t x, std::uint32_t key);
std::uint8_t CipherByteDecrypt(std::uint8_t y, std::uint32_t key);

// Whether bytes carry the header: their first 20 bytes, read as text up to
// the first zero byte and trimmed of blanks and control characters at both
// ends, equal "#VARN2.0 Encrypted#". Fewer than 20 bytes: false.
bool IsEncryptedPackageData(std::span<const std::uint8_t> bytes);

// IsEncryptedPackageData over the file's content. A file that cannot be read
// shows "读取原始文件失败：" and why through forms::ui() and gives false.
bool IsEncryptedPackage(const std::filesystem::path &path);

// Replaces destination with the enciphered form of source (header, then both
// layers); always true.
bool EncryptPackageStream(std::span<const std::uint8_t> source, std::vector<std::uint8_t> &destination,
                          std::uint32_t outerKey, std::uint32_t innerKey);

// Removes both layers of source (its first 20 bytes are skipped unexamined)
// into destination, using the inner key stored in the file. With check on, a
// stored key other than expectedInnerKey gives false. A source shorter than
// 24 bytes (no complete stored key) gives false as well. On false the
// destination is left untouched.
bool DecryptPackageStream(std::span<const std::uint8_t> source, std::vector<std::uint8_t> &destination,
                          std::uint32_t outerKey, bool check, std::uint32_t expectedInnerKey);

}  // namespace common
