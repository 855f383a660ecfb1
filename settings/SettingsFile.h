// The settings file (*.varn): an XML document whose root `Config` holds the
// top-level elements in the fixed order of the outline.
//
// The pages hand in their elements (settings::ElementList); the document
// binds them to the main window's controls, writes them in outline order and
// reads a file element by element. Elements of the outline that no page has
// handed in yet are not written; elements of a file that no page knows are
// passed over.
#pragma once

#include "settings/Elements.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace settings {

// The names of the 314 top-level elements, in file order.
const std::vector<std::string> &Outline();

// A file that cannot be opened or read; what() says why, for the message.
class FileUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that is no settings file: not well-formed XML, with a document type
// declaration (no DTD or entity is taken from a file), or larger than
// MaxFileSize.
class NotSettingsFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A settings file that cannot be written (the old file is kept); what() says
// why, for the message.
class FileUnwritable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t MaxFileSize = 64u << 20;

class SettingsDocument {
public:
    SettingsDocument();
    ~SettingsDocument();
    SettingsDocument(const SettingsDocument &) = delete;
    SettingsDocument &operator=(const SettingsDocument &) = delete;

    // Adds a page's elements. Each name must stand in the outline and be
    // handed in once; otherwise std::logic_error.
    void add(ElementList elements);
    // Binds every element to the form's controls and remembers their present
    // state as the form's defaults, which an element that fails to read falls
    // back to. Call once, with the controls at their form defaults.
    void bind(forms::Form &form);

    // The document text: declaration, `Config` and the elements in outline
    // order, indented by two spaces. Throws UnwritableValue naming the element
    // (and, where one field holds the value, its control).
    std::string write() const;
    // Writes the document whole to a temporary file and renames it into place.
    // Throws UnwritableValue or FileUnwritable; nothing is written then.
    void save(const std::string &path) const;

    // Reads a document (UTF-8, or GBK when its declaration says so: see
    // common::DeclaresGbk): every child of the root (whatever the root's name)
    // that names a known element is read whole and applied; one that fails is
    // set to the form's defaults and reported through `failed` with its name;
    // the others still load. Throws NotSettingsFile before any control changes.
    void read(std::string_view document, const std::function<void(const std::string &)> &failed) const;
    // The same for a text the caller has no further use for: it is parsed in
    // its own room, without a copy.
    void readInPlace(std::string document, const std::function<void(const std::string &)> &failed) const;
    // Reads the file at `path`; throws FileUnreadable or NotSettingsFile.
    void load(const std::string &path, const std::function<void(const std::string &)> &failed) const;

    // Runs `after` each time the element `name` (handed in before) has been
    // applied by read(): for what follows an element outside the main
    // window's controls.
    void afterElement(const std::string &name, std::function<void()> after);

    // The elements handed in, in outline order.
    const std::vector<ElementPtr> &elements() const { return elements_; }
    const Element *find(std::string_view name) const;
    // The box that switches the rule whose setting `control` is (Element::boxOf
    // of the element that holds it); empty when none does.
    std::string_view boxOf(std::string_view control) const;

private:
    void apply(const Element &element, const Changes &changes) const;
    void indexAfter();
    // Parses `text` (which a GBK declaration has already turned into UTF-8
    // when `utf8`) in place and loads it.
    void parseAndLoad(char *text, std::size_t size, bool utf8,
                      const std::function<void(const std::string &)> &failed) const;

    std::vector<ElementPtr> elements_;
    std::unordered_map<std::string_view, std::size_t> byName_;  // index into elements_
    std::unordered_map<const Element *, Changes> defaults_;
    std::unordered_map<std::string_view, std::size_t> outlinePosition_;
    std::unordered_map<const Element *, std::vector<std::function<void()>>> after_;
    // Those of elements_ whose afterLoad() does something.
    std::vector<const Element *> deriving_;
    // The list of after_ for each element of elements_ (nullptr: none).
    std::vector<const std::vector<std::function<void()>> *> afterAt_;
    mutable std::size_t lastSize_ = 0;  // of the last document written
};

}  // namespace settings
