// The settings-file reader in the form the start-up needs: it opens and
// checks its file; the settings' elements are taken over by their subsystem.
#include "app/MainUnit.h"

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

void TMainForm::LoadSettingsFile(const std::string &path)
{
    CurrentSettingsFile = path;
    setCaption(std::string(AppTitle) + " - [" + path + "]");
    std::string bytes;
    if (path.empty() || !platform::readWholeFile(path, bytes))
        throw std::runtime_error("无法打开文件 " + path);
    pugi::xml_document doc;
    parseXml(doc, bytes, path);
}

}  // namespace app
