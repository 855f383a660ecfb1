/*
 * Moves settings between a form's controls and an XML text, one element at a time. add() fills the
 * tables the rest works from, and bind() must follow it, since it records the fallback values that
 * a failed read needs. Writing serialises the elements in table order; every way of reading ends
 * in parseAndLoad(), which matches each child to an element, loads it, runs its callbacks and
 * finishes with a pass over the deriving elements. Positions in elements_, byName_ and afterAt_
 * must agree, so a change of the first renews the others.
 */
#include "settings/SettingsFile.h"

#include "common/TextCodec.h"
#include "forms/Control.h"
#include "platform/Paths.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace settings {

namespace {

// Our own text stays as written: a text of blanks only is kept, a carriage
// return in a text is not turned into a line feed, and a document type
// declaration is parsed only to be refused.
constexpr unsigned ParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype) & ~pugi::parse_eol;

}  // namespace

SettingsDocument::SettingsDocument()
{
    const auto &outline = Outline();
    // The keys are views of the strings behind Outline(), which therefore have to outlive the
    // document.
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
        // The 0 only holds the place, so that a second element of the same name in this list is
        // caught too; the true index is known after the sort. The key must be taken before the
        // move below empties `e`.
        byName_.emplace(e->name(), 0);
        elements_.push_back(std::move(e));
    }
    std::stable_sort(elements_.begin(), elements_.end(), [this](const ElementPtr &a, const ElementPtr &b) {
        return outlinePosition_.at(a->name()) < outlinePosition_.at(b->name());
    });
    deriving_.clear();
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // The sort can move elements of earlier calls: with an outline of A, B, C, adding C and
        // then A shifts C from index 0 to 1.
        byName_[elements_[i]->name()] = i;
        if (elements_[i]->derives())
            deriving_.push_back(elements_[i].get());
    }
    indexAfter();
}

void SettingsDocument::indexAfter()
{
    // Lists in after_ keep their address when the map grows, so only a new list or a new order of
    // elements_ makes this table stale.
    afterAt_.assign(elements_.size(), nullptr);
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (auto it = after_.find(elements_[i].get()); it != after_.end())
            afterAt_[i] = &it->second;
}

std::string_view SettingsDocument::boxOf(std::string_view control) const
{
    for (const ElementPtr &element : elements_)
        if (const std::string_view box = element->boxOf(control); !box.empty())
            return box;
    return {};
}

void SettingsDocument::bind(forms::Form &form)
{
    for (const ElementPtr &e : elements_)
        e->bind(form);
    // The controls' present state, read back through the table, is what a
    // failed element falls back to.
    const std::string text = write();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), ParseOptions, pugi::encoding_utf8))
        throw std::logic_error("the settings document of the form's defaults cannot be read");
    defaults_.clear();
    std::size_t k = 0;
    for (pugi::xml_node child : doc.document_element().children()) {
        if (child.type() != pugi::node_element)
            continue;
        // write() puts out one child per element in the order of elements_, so counting the child
        // elements pairs them up without a lookup by name.
        const Element &e = *elements_.at(k++);
        try {
            // The changes are kept and run by apply() later, when `doc` is gone, so they must not
            // hold views into it.
            defaults_[&e] = e.read(ElementReader(child));
        } catch (const BadValue &bad) {
            throw std::logic_error("settings element " + e.name() + " cannot read its own defaults: " + bad.what());
        }
    }
}

const Element *SettingsDocument::find(std::string_view name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : elements_[it->second].get();
}

std::string SettingsDocument::write() const
{
    std::string text;
    // Room for a document as long as the last one, made once.
    text.reserve(lastSize_);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (elements_.empty())
        return text + "<Config />\n";
    text += "<Config>\n";
    // Kept from one write to the next for the room of its strings and children.
    thread_local OutElement element;
    for (const ElementPtr &e : elements_) {
        // All calls on this thread share `element`, so an element's write() must not call the
        // document's write(), which would clear it midway.
        element.clear(e->name());
        ElementWriter out(&element);
        try {
            e->write(out);
        } catch (UnwritableValue &bad) {
            bad.element = e->name();
            throw;
        }
        Serialize(element, 1, text);
    }
    text += "</Config>\n";
    lastSize_ = text.size();
    return text;
}

void SettingsDocument::save(const std::string &path) const
{
    const std::string text = write();
    std::string why;
    if (!platform::writeWholeFile(path, text, &why))
        throw FileUnwritable(why);
}

void SettingsDocument::afterElement(const std::string &name, std::function<void()> after)
{
    const Element *e = find(name);
    if (!e)
        throw std::logic_error("settings element " + name + " is not handed in");
    after_[e].push_back(std::move(after));
    // An element's first callback creates a list that afterAt_ does not point to yet. A callback
    // must not call afterElement() itself, as parseAndLoad() may be walking these lists.
    indexAfter();
}

void SettingsDocument::apply(const Element &element, const Changes &changes) const
{
    for (const Change &change : changes)
        change();
    if (auto it = after_.find(&element); it != after_.end())
        for (const auto &after : it->second)
            after();
}

void SettingsDocument::read(std::string_view document, const std::function<void(const std::string &)> &failed) const
{
    if (document.size() > MaxFileSize)
        throw NotSettingsFile("the file is larger than a settings file can be");
    if (common::DeclaresGbk(document)) {
        readInPlace(std::string(document), failed);
        return;
    }
    // The parser works in its own copy of the text.
    std::unique_ptr<char[]> copy(new char[document.size()]);
    std::memcpy(copy.get(), document.data(), document.size());
    parseAndLoad(copy.get(), document.size(), false, failed);
}

void SettingsDocument::readInPlace(std::string document, const std::function<void(const std::string &)> &failed) const
{
    // The limit counts the bytes as they came; a GBK text can grow in the conversion, a Chinese
    // character typically from two bytes to three.
    if (document.size() > MaxFileSize)
        throw NotSettingsFile("the file is larger than a settings file can be");
    // A file that declares GBK (or GB2312, GB18030) is read in that encoding.
    const bool gbk = common::DeclaresGbk(document);
    if (gbk)
        document = common::DeclaredGbkToUtf8(document);
    parseAndLoad(document.data(), document.size(), gbk, failed);
}

void SettingsDocument::parseAndLoad(char *text, std::size_t size, bool utf8,
                                    const std::function<void(const std::string &)> &failed) const
{
    // The nodes point into `text`, which the parser overwrites, so the buffer must be writable and
    // last until this method returns.
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text, size, ParseOptions, utf8 ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!parsed)
        throw NotSettingsFile(std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                              std::to_string(parsed.offset));
    for (pugi::xml_node node : doc.children())
        if (node.type() == pugi::node_doctype)
            throw NotSettingsFile("the file declares a document type");
    pugi::xml_node root = doc.document_element();
    if (!root)
        throw NotSettingsFile("the file has no root element");

    // Files hold the elements in outline order: the element after the last
    // one read is tried before the lookup by name.
    std::size_t next = 0;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // With A, B, C at 0, 1, 2 and a file holding A, C, B, A matches at 0, C misses at 1 and is
        // looked up as 2, and B is looked up because `next` is then 3, past the end.
        std::size_t at = next;
        if (at >= elements_.size() || std::strcmp(elements_[at]->name().c_str(), child.name()) != 0) {
            auto it = byName_.find(child.name());
            if (it == byName_.end())
                continue;
            at = it->second;
        }
        // Moved on before the load, so that a failed element advances the guess too; an unknown
        // one has left it alone.
        next = at + 1;
        const Element *e = elements_[at].get();
        try {
            e->load(ElementReader(child));
        } catch (const BadValue &) {
            // apply() also runs the element's callbacks, hence the `continue` past the ones below.
            // An element that does not reset is only reported, and its callbacks stay silent.
            // Without an earlier bind(), at() throws std::out_of_range.
            if (e->resetsOnFailure())
                apply(*e, defaults_.at(e));
            failed(e->name());
            continue;
        }
        if (const auto *list = afterAt_[at])
            for (const auto &after : *list)
                after();
    }
    // Runs after the whole file, so these elements see the final state whatever the order of the
    // children, and even when their own element was absent or failed.
    for (const Element *e : deriving_)
        e->afterLoad();
}

void SettingsDocument::load(const std::string &path, const std::function<void(const std::string &)> &failed) const
{
    std::error_code error;
    // On failure file_size() returns the largest value of its type, so `error` has to be tested
    // before the size; the read below then reports the reason.
    const auto size = path.empty() ? 0 : std::filesystem::file_size(path, error);
    if (!path.empty() && !error && size > MaxFileSize)
        throw NotSettingsFile("the file is larger than a settings file can be");
    std::string bytes;
    // Stands as the reason ("file not found") for an empty path, which never reaches
    // readWholeFile().
    std::string why = "找不到文件";
    if (path.empty() || !platform::readWholeFile(path, bytes, &why))
        throw FileUnreadable(why);
    // The size is checked again there on the bytes really read, which covers a file that grew
    // after file_size().
    readInPlace(std::move(bytes), failed);
}

}  // namespace settings
