// One element of a settings file, as the element tables write and read it.
//
// ElementWriter appends attributes, sets the element's text and adds list
// children; it refuses a value that the file could not carry back unchanged
// (a control character other than tab, line feed and carriage return, or text
// that is not UTF-8). ElementReader gives an attribute (nullopt when missing),
// the element's text (the empty text when the element has no content) and the
// child elements; it refuses what the writer would refuse (by the same rule,
// `Writable`) and content that is not one text.
#pragma once

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// A value of the file that cannot be taken over: the element is not applied.
class BadValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first piece of a text that keeps it from being `Writable`: a control
// character (`control`; `code`, its code point) or a byte that begins no
// UTF-8 character (`code`, its value).
struct UnwritablePiece {
    bool control;
    unsigned code;
};

// A control's value that a settings file cannot hold; the save is refused. It
// says where the value stands and what in it the file cannot hold.
class UnwritableValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // A value of the element `node` (its attribute `attribute`; empty: its
    // text) that is not `Writable`.
    UnwritableValue(std::string node, std::string attribute, std::string_view value);

    std::string element;    // the top-level element (set by SettingsDocument::write)
    std::string node;       // the element the value goes into: `element` or a list child of it (empty: not known)
    std::string attribute;  // empty: the element's text
    std::string control;    // the control whose value it is, where one field holds it
    std::optional<UnwritablePiece> piece;  // none: a value of another kind (a number)
};

// Whether a text can be written into a settings file and read back unchanged:
// valid UTF-8 without control characters other than tab, LF and CR. The one
// rule for what the program's texts may hold: the settings reader and the
// skill file import take in nothing else.
bool Writable(std::string_view text);
// What in `text` first keeps it from being `Writable`; none when it is.
std::optional<UnwritablePiece> FirstUnwritable(std::string_view text);
// Whether a value goes into an attribute as it stands: nothing to escape, and
// `Writable`.
bool AttributeAsItStands(std::string_view value);

// An element being written: its start tag with the attributes, its text and
// its child elements; Serialize() lays it out as the settings file does.
struct OutElement {
    std::string name;
    // The attributes, escaped, each with its leading blank: the first
    // `attributesSize` bytes, room for more after them.
    std::string attributes;
    std::size_t attributesSize = 0;
    std::string text;  // escaped
    // The child elements are the first `used`; those after them are left
    // from an earlier element and kept for their room, so that writing a
    // document again into the same OutElement allocates (almost) nothing.
    std::vector<std::unique_ptr<OutElement>> children;
    std::size_t used = 0;
    // Makes it an empty element named `newName`, keeping the room it has.
    void clear(std::string_view newName);
    // Where the next `size` bytes of attributes go; the caller writes them all.
    char *attributeRoom(std::size_t size);
};
// Appends the element at the nesting depth (two blanks per level), each
// element on a line of its own, "<X a=\"b\" />" when it has no content.
void Serialize(const OutElement &element, int depth, std::string &out);

class ElementWriter {
public:
    explicit ElementWriter(OutElement *node) : node_(node) {}
    // Appends an attribute after those set before. Throws UnwritableValue.
    void attribute(std::string_view name, std::string_view value);
    // Appends the attributes nameAt(k) = valueAt(k) for k = 0 ... count - 1,
    // as attribute() does one by one; values that need no escape (most) in
    // one step.
    template <class NameAt, class ValueAt> void attributes(std::size_t count, NameAt nameAt, ValueAt valueAt);
    // Sets the element's text. Throws UnwritableValue.
    void text(std::string_view value);
    // Appends a child element (a list child).
    ElementWriter child(std::string_view name);

private:
    OutElement *node_;
};

template <class NameAt, class ValueAt> void ElementWriter::attributes(std::size_t count, NameAt nameAt, ValueAt valueAt)
{
    std::size_t size = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view name = nameAt(k), value = valueAt(k);
        if (!AttributeAsItStands(value)) {
            for (std::size_t j = 0; j < count; ++j)
                attribute(nameAt(j), valueAt(j));
            return;
        }
        size += name.size() + value.size() + 4;
    }
    // ` name="value"` each, in room made once.
    char *p = node_->attributeRoom(size);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view name = nameAt(k), value = valueAt(k);
        *p++ = ' ';
        p = std::copy(name.begin(), name.end(), p);
        *p++ = '=';
        *p++ = '"';
        p = std::copy(value.begin(), value.end(), p);
        *p++ = '"';
    }
}

// An attribute's value as ElementReader::eachAttribute hands it on: checked
// only when its text is taken.
class AttributeValue {
public:
    AttributeValue(pugi::xml_node node, const char *raw) : node_(node), raw_(raw) {}
    bool empty() const { return *raw_ == '\0'; }
    // The text; throws BadValue for text that is not `Writable`.
    std::string_view text() const;

private:
    pugi::xml_node node_;
    const char *raw_;  // zero-ended
};

class ElementReader {
public:
    explicit ElementReader(pugi::xml_node node) : node_(node) {}
    std::string_view name() const;
    // The attribute's value; nullopt when the element lacks it. Throws BadValue
    // for text that is not `Writable`.
    std::optional<std::string_view> attribute(const std::string &name) const;
    // Calls visit(name, value) for every attribute in file order (a name that
    // stands twice comes twice), with `name` zero-ended (const char *) and
    // `value` an AttributeValue.
    template <class Visit> void eachAttribute(Visit &&visit) const
    {
        // No attribute of a parsed document has an empty name; the empty
        // handle after the last one has.
        for (pugi::xml_attribute a = node_.first_attribute();; a = a.next_attribute()) {
            const char *name = a.name();
            if (*name == '\0')
                return;
            visit(name, AttributeValue(node_, a.value()));
        }
    }
    // The element's text: its one text (or CDATA) node, the empty text when it
    // has no content. Throws BadValue when it holds anything else (child
    // elements, comments, mixed content) or text that is not `Writable`.
    std::string_view text() const;
    // The child elements, in file order (whitespace and comments passed over).
    std::vector<ElementReader> children() const;

private:
    pugi::xml_node node_;
    // Where the next attribute is looked for first: tables read attributes in
    // file order, so the one asked next is usually the one after the last.
    mutable pugi::xml_attribute next_;
};

}  // namespace settings
