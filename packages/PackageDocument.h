// Reading a package file into an XML document: enciphered packages are
// deciphered without a password, a package declared in GBK (or GB2312) is
// converted to UTF-8 first, and no DTD or entity beyond the predefined ones is
// expanded. Packages are untrusted input: the file size is capped.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

namespace packages {

// The largest package file the loaders read.
inline constexpr std::size_t MaxPackageFileSize = 16u * 1024 * 1024;

// Parses package bytes (already deciphered). Throws std::runtime_error with
// the reader's description when they are no XML document or have no root.
void ParsePackageBytes(pugi::xml_document &doc, std::string bytes, const std::string &path);

// Reads the file at path, deciphers it when it carries the cipher header
// (IsEncryptedPackageData) and parses it. Throws std::runtime_error, its text
// naming the file, when the file cannot be read, is too large, cannot be
// deciphered (an enciphered file whose deciphered bytes are no XML document
// included) or is no XML document; nothing else tells it.
void LoadPackageDocument(pugi::xml_document &doc, const std::string &path);

}  // namespace packages
