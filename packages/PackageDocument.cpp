#include "packages/PackageDocument.h"

#include "common/CipherSettings.h"
#include "common/PackageCipher.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace packages {

namespace {

// The options every package is parsed with. Comments are kept so that a
// comment inside a text element makes that text unreadable, as the model
// expects; the DOCTYPE is never kept and only the predefined entities are
// known.
constexpr unsigned PackageParseOptions = (pugi::parse_default | pugi::parse_comments) & ~pugi::parse_doctype;

// Converts bytes that declare GBK to UTF-8 in place; the encoding to parse
// them with.
pugi::xml_encoding ToParse(std::string &bytes)
{
    if (!common::DeclaresGbk(bytes))
        return pugi::encoding_auto;
    bytes = common::DeclaredGbkToUtf8(bytes);
    return pugi::encoding_utf8;
}

void ThrowUnlessParsed(const pugi::xml_document &doc, const pugi::xml_parse_result &result, const std::string &path)
{
    if (!result)
        throw std::runtime_error(forms::ShownPath(path) + ": " + result.description());
    if (!doc.document_element())
        throw std::runtime_error(forms::ShownPath(path) + ": no root element");
}

}  // namespace

void ParsePackageBytes(pugi::xml_document &doc, std::string bytes, const std::string &path)
{
    const pugi::xml_encoding encoding = ToParse(bytes);
    ThrowUnlessParsed(doc, doc.load_buffer(bytes.data(), bytes.size(), PackageParseOptions, encoding), path);
}

namespace {

// A file beyond the limit, with its size in bytes (`size`; one the file had
// while it was read when it grew past the limit since it was measured).
std::string TooLargeText(const std::string &path, std::uintmax_t size)
{
    const std::string limit = "包文件的上限 " + std::to_string(MaxPackageFileSize) + " 字节（" +
                              std::to_string(MaxPackageFileSize >> 20) + " MiB）";
    return "文件过大 " + forms::ShownPath(path) + "：" +
           (size > MaxPackageFileSize ? "大小 " + std::to_string(size) + " 字节，超过" : "大小超过") + limit;
}

}  // namespace

std::string ReadPackageBytes(const std::string &path, std::string buffer)
{
    // A file over the limit is refused unread.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error && size > MaxPackageFileSize)
            throw std::runtime_error(TooLargeText(path, size));
    }
    // A file that cannot be read is told once, by the throw; one that grew
    // past the limit is read no further than it.
    std::string why;
    bool more = false;
    if (!platform::readFileStart(path, MaxPackageFileSize, buffer, more, &why))
        throw std::runtime_error("无法打开文件 " + forms::ShownPath(path) + "：" + why);
    if (more) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        throw std::runtime_error(TooLargeText(path, error ? 0 : size));
    }
    return buffer;
}

PackageText PackageTextOf(std::string bytes, const std::string &path)
{
    PackageText text;
    text.bytes = std::move(bytes);
    auto *data = reinterpret_cast<const std::uint8_t *>(text.bytes.data());
    if (common::IsEncryptedPackageData({data, text.bytes.size()})) {
        std::vector<std::uint8_t> plain;
        if (!common::DecryptPackageStream({data, text.bytes.size()}, plain, common::PackageOuterKey(), false, 0))
            throw std::runtime_error("无法解密文件 " + forms::ShownPath(path));
        text.bytes.assign(plain.begin(), plain.end());
        text.deciphered = true;
    }
    text.encoding = ToParse(text.bytes);
    return text;
}

namespace {

void Parse(pugi::xml_document &doc, PackageText &text, const std::string &path, bool inPlace)
{
    try {
        ThrowUnlessParsed(
            doc,
            inPlace ? doc.load_buffer_inplace(text.bytes.data(), text.bytes.size(), PackageParseOptions, text.encoding)
                    : doc.load_buffer(text.bytes.data(), text.bytes.size(), PackageParseOptions, text.encoding),
            path);
    } catch (const std::runtime_error &) {
        // The cipher cannot tell a damaged file: what it gives is no document.
        if (text.deciphered)
            throw std::runtime_error("无法解密文件 " + forms::ShownPath(path) +
                                     "（解密后不是XML文档，文件可能已损坏）");
        throw;
    }
}

}  // namespace

void ParsePackageText(pugi::xml_document &doc, PackageText &text, const std::string &path)
{
    Parse(doc, text, path, true);
}

void LoadPackageDocument(pugi::xml_document &doc, const std::string &path, std::string *fileBytes)
{
    std::string bytes = ReadPackageBytes(path);
    if (fileBytes)
        *fileBytes = bytes;
    PackageText text = PackageTextOf(std::move(bytes), path);
    Parse(doc, text, path, false);
}

}  // namespace packages
