// The effect-package loader in the form the start-up needs: it opens and
// checks its files; the packages' items are taken over by their own subsystem.
#include "app/MainUnit.h"

#include "common/CipherSettings.h"
#include "common/PackageCipher.h"
#include "platform/Paths.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace app {

namespace {

// Parses XML without expanding any DTD or entity beyond the predefined ones.
void parseXml(pugi::xml_document &doc, const std::string &bytes, const std::string &path)
{
    pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!result)
        throw std::runtime_error(path + ": " + result.description());
}

}  // namespace

void TMainForm::LoadEffectPackage(const std::string &path)
{
    bool encrypted = common::IsEncryptedPackage(path);
    std::string bytes;
    if (!platform::readWholeFile(path, bytes))
        throw std::runtime_error("无法打开文件 " + path);
    if (encrypted) {
        std::vector<std::uint8_t> plain;
        auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
        if (!common::DecryptPackageStream({data, bytes.size()}, plain, common::PackageOuterKey(), false, 0))
            throw std::runtime_error("无法解密文件 " + path);
        bytes.assign(plain.begin(), plain.end());
    }
    pugi::xml_document doc;
    parseXml(doc, bytes, path);
    if (!doc.document_element())
        throw std::runtime_error(path + ": no root element");
}

}  // namespace app
