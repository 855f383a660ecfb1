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

void ParsePackageBytes(pugi::xml_document &doc, std::string bytes, const std::string &path)
{
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (common::DeclaresGbk(bytes)) {
        bytes = common::DeclaredGbkToUtf8(bytes);
        encoding = pugi::encoding_utf8;
    }
    // Comments are kept so that a comment inside a text element makes that
    // text unreadable, as the model expects; the DOCTYPE is never kept and
    // only the predefined entities are known.
    unsigned options = (pugi::parse_default | pugi::parse_comments) & ~pugi::parse_doctype;
    pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), options, encoding);
    if (!result)
        throw std::runtime_error(forms::ShownPath(path) + ": " + result.description());
    if (!doc.document_element())
        throw std::runtime_error(forms::ShownPath(path) + ": no root element");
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

void LoadPackageDocument(pugi::xml_document &doc, const std::string &path, std::string *fileBytes)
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
    std::string bytes, why;
    bool more = false;
    if (!platform::readFileStart(path, MaxPackageFileSize, bytes, more, &why))
        throw std::runtime_error("无法打开文件 " + forms::ShownPath(path) + "：" + why);
    if (more) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        throw std::runtime_error(TooLargeText(path, error ? 0 : size));
    }
    if (fileBytes)
        *fileBytes = bytes;
    auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    if (common::IsEncryptedPackageData({data, bytes.size()})) {
        std::vector<std::uint8_t> plain;
        if (!common::DecryptPackageStream({data, bytes.size()}, plain, common::PackageOuterKey(), false, 0))
            throw std::runtime_error("无法解密文件 " + forms::ShownPath(path));
        bytes.assign(plain.begin(), plain.end());
        // The cipher cannot tell a damaged file: what it gives is no document.
        try {
            ParsePackageBytes(doc, std::move(bytes), path);
        } catch (const std::runtime_error &) {
            throw std::runtime_error("无法解密文件 " + forms::ShownPath(path) +
                                     "（解密后不是XML文档，文件可能已损坏）");
        }
        return;
    }
    ParsePackageBytes(doc, std::move(bytes), path);
}

}  // namespace packages
