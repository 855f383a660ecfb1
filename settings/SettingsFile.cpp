#include "settings/SettingsFile.h"

#include "forms/Control.h"
#include "platform/Paths.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace settings {

namespace {

// Our own text stays as written: whitespace-only texts are kept, a carriage
// return in a text is not turned into a line feed, and a document type
// declaration is parsed only to be refused.
constexpr unsigned ParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype) & ~pugi::parse_eol;

}  // namespace

SettingsDocument::SettingsDocument()
{
    const auto &outline = Outline();
    for (std::size_t i = 0; i < outline.size(); ++i)
        outlinePosition_.emplace(outline[i], i);
}

SettingsDocument::~SettingsDocument() = default;

void SettingsDocument::add(ElementList elements)
{
    for (ElementPtr &e : elements) {
        if (!outlinePosition_.count(e->name()))
            throw std::logic_error("settings element " + e->name() + " is not in the outline of the settings file");
        if (byName_.count(e->name()))
            throw std::logic_error("settings element " + e->name() + " is handed in twice");
        byName_.emplace(e->name(), e.get());
        elements_.push_back(std::move(e));
    }
    std::stable_sort(elements_.begin(), elements_.end(), [this](const ElementPtr &a, const ElementPtr &b) {
        return outlinePosition_.at(a->name()) < outlinePosition_.at(b->name());
    });
}

void SettingsDocument::bind(forms::Form &form)
{
    for (const ElementPtr &e : elements_)
        e->bind(form);
    // The controls' present state, read back through the table, is what a
    // failed element falls back to.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Config");
    defaults_.clear();
    for (const ElementPtr &e : elements_) {
        ElementWriter out(root.append_child(e->name().c_str()).internal_object());
        e->write(out);
    }
    std::size_t k = 0;
    for (pugi::xml_node child : root.children()) {
        const Element &e = *elements_[k++];
        try {
            defaults_[&e] = e.read(ElementReader(child.internal_object()));
        } catch (const BadValue &bad) {
            throw std::logic_error("settings element " + e.name() + " cannot read its own defaults: " + bad.what());
        }
    }
}

const Element *SettingsDocument::find(std::string_view name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::string SettingsDocument::write() const
{
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("Config");
    for (const ElementPtr &e : elements_) {
        ElementWriter out(root.append_child(e->name().c_str()).internal_object());
        try {
            e->write(out);
        } catch (const UnwritableValue &bad) {
            throw UnwritableValue("settings element " + e->name() + ": " + bad.what());
        }
    }
    std::ostringstream text;
    doc.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
    return text.str();
}

void SettingsDocument::save(const std::string &path) const
{
    const std::string text = write();
    if (!platform::writeWholeFile(path, text))
        throw FileUnwritable("cannot write " + path);
}

void SettingsDocument::apply(const Element &, const Changes &changes) const
{
    for (const Change &change : changes)
        change();
}

void SettingsDocument::read(std::string_view document, const std::function<void(const std::string &)> &failed) const
{
    if (document.size() > MaxFileSize)
        throw NotSettingsFile("the file is larger than a settings file can be");
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(document.data(), document.size(), ParseOptions, pugi::encoding_auto);
    if (!parsed)
        throw NotSettingsFile(std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                              std::to_string(parsed.offset));
    for (pugi::xml_node node : doc.children())
        if (node.type() == pugi::node_doctype)
            throw NotSettingsFile("the file declares a document type");
    pugi::xml_node root = doc.document_element();
    if (!root)
        throw NotSettingsFile("the file has no root element");

    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const Element *e = find(child.name());
        if (!e)
            continue;
        Changes changes;
        try {
            changes = e->read(ElementReader(child.internal_object()));
        } catch (const BadValue &) {
            if (e->resetsOnFailure())
                apply(*e, defaults_.at(e));
            failed(e->name());
            continue;
        }
        apply(*e, changes);
    }
    for (const ElementPtr &e : elements_)
        e->afterLoad();
}

void SettingsDocument::load(const std::string &path, const std::function<void(const std::string &)> &failed) const
{
    std::error_code error;
    const auto size = path.empty() ? 0 : std::filesystem::file_size(path, error);
    if (!path.empty() && !error && size > MaxFileSize)
        throw NotSettingsFile("the file is larger than a settings file can be");
    std::string bytes;
    if (path.empty() || !platform::readWholeFile(path, bytes))
        throw FileUnreadable("cannot open " + path);
    read(bytes, failed);
}

}  // namespace settings
