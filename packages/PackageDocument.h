// Reading a package file into an XML document: enciphered packages are
// deciphered without a password, a package declared in GBK (or GB2312) is
// converted to UTF-8 first, and no DTD or entity beyond the predefined ones is
// expanded. Packages are untrusted input: the file size is capped, far above
// any package made for the program, so that a file no package can be is
// refused before it takes the memory of its document.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

namespace packages {

// The largest package file the loaders read (every one of them: the effect
// packages at start-up and at a reload, a custom package opened, applied or
// applied automatically): 256 MiB, some four and a half times the largest
// effect package (every effect number 0 ... 59999, each with a parameter of
// every type, is 57.8 MB, 55.1 MiB). A loaded package takes about 9 bytes
// of memory per byte of its file, and 10 while it is read and built: that
// package some 520 MB, a file at the limit some 2.5 GiB.
inline constexpr std::size_t MaxPackageFileSize = std::size_t{256} << 20;

// Parses package bytes (already deciphered). Throws std::runtime_error with
// the reader's description when they are no XML document or have no root.
void ParsePackageBytes(pugi::xml_document &doc, std::string bytes, const std::string &path);

// Reads the file at path (one version of it whole, platform::readFileStart),
// deciphers it when it carries the cipher header (IsEncryptedPackageData)
// and parses it; `fileBytes`, when given, gets the file's bytes as read.
// Throws std::runtime_error, its text naming the file, when the file cannot
// be read (the text then says why: "无法打开文件 …：找不到文件", "…：在读取期间
// 一直在改动（等了 5 秒）"), is larger than MaxPackageFileSize (the text then
// gives its size and the limit), cannot be deciphered (an enciphered file
// whose deciphered bytes are no XML document included) or is no XML
// document; nothing else tells it. The effect load runs it on a thread of
// its own beside the window's: it touches nothing but the file, `doc` and
// `fileBytes` (no forms::ui()); the reader's waits for a file being written
// are the system's sleeps, on that thread.
void LoadPackageDocument(pugi::xml_document &doc, const std::string &path, std::string *fileBytes = nullptr);

}  // namespace packages
