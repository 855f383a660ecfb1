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

// Reads the file at path (one version of it whole, platform::readFileStart)
// into `buffer` (which takes it when large enough) and returns its bytes.
// Throws std::runtime_error, its text naming the file, when the file cannot
// be read (the text then says why: "无法打开文件 …：找不到文件", "…：在读取期
// 间一直在改动（等了 5 秒）") or is larger than MaxPackageFileSize (the text
// then gives its size and the limit). It touches nothing but the file and
// `buffer` (no forms::ui()), so that it may run on a thread of its own: the
// effect load runs it beside the window's thread, whose messages run
// meanwhile, into a buffer made on the window's thread, where the rest of
// the load takes its memory; the reader's waits for a file being written
// are the system's sleeps, on that thread.
std::string ReadPackageBytes(const std::string &path, std::string buffer = {});

// A package file's bytes as the parse takes them: deciphered when the file
// carries the cipher header (IsEncryptedPackageData), converted to UTF-8
// when it declares GBK.
struct PackageText {
    std::string bytes;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    bool deciphered = false;  // the file was enciphered
};
// The text of the file `path`'s bytes; throws std::runtime_error naming the
// file when they cannot be deciphered.
PackageText PackageTextOf(std::string bytes, const std::string &path);

// Parses `text` (PackageTextOf's) into `doc` in place: the document's
// strings lie in `text.bytes`, which must outlive it. Throws as
// LoadPackageDocument does when it is no XML document (an enciphered file's
// text told as a file that cannot be deciphered).
void ParsePackageText(pugi::xml_document &doc, PackageText &text, const std::string &path);

// Reads the file at `path` (ReadPackageBytes), takes its text
// (PackageTextOf) and parses it into `doc`, which holds its own copy;
// `fileBytes`, when given, gets the file's bytes as read. Throws as those
// do, and std::runtime_error naming the file when it is no XML document
// (an enciphered file's told as one that cannot be deciphered: "无法解密文件
// …（解密后不是XML文档，文件可能已损坏）").
void LoadPackageDocument(pugi::xml_document &doc, const std::string &path, std::string *fileBytes = nullptr);

}  // namespace packages
