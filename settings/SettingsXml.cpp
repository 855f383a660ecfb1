#include "settings/SettingsXml.h"

#include "forms/TextLines.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace settings {

namespace {

// Where `text` first is not valid UTF-8 or holds a control character other
// than tab, LF and CR (npos where it nowhere is): one pass over the text.
std::size_t firstUnwritable(std::string_view text)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // Eight bytes at a time while they are printable ASCII (0x20-0x7F):
        // no byte has its top bit set, and none lies below 0x20.
        constexpr std::uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word | ((word - 0x20 * kOnes) & ~word)) & kTops)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80) {
            ++i;
        } else if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r')
                return i;
            ++i;
        } else if (c >= 0xE1 && c <= 0xEF && c != 0xED && i + 2 < n &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
            // Three bytes (most CJK text) whose lead rules out an overlong
            // form and a surrogate.
            i += 3;
        } else {
            const std::size_t length = forms::Utf8Length(text.substr(i));
            if (length == 0)
                return i;
            i += length;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool Writable(std::string_view text) { return firstUnwritable(text) == std::string_view::npos; }

std::optional<UnwritablePiece> FirstUnwritable(std::string_view text)
{
    const std::size_t at = firstUnwritable(text);
    if (at == std::string_view::npos)
        return std::nullopt;
    // A byte below 0x20 is a control character; any other is where the text
    // stops being UTF-8.
    const auto c = static_cast<unsigned char>(text[at]);
    return UnwritablePiece{c < 0x20, c};
}

UnwritableValue::UnwritableValue(std::string node, std::string attribute, std::string_view value)
    : std::runtime_error(node + (attribute.empty() ? "" : " " + attribute) +
                         ": holds a control character or text that is not UTF-8"),
      node(std::move(node)),
      attribute(std::move(attribute)),
      piece(FirstUnwritable(value))
{
}

namespace {

// `attribute` empty: the element's text.
void checkWritable(const OutElement &node, std::string_view attribute, std::string_view value)
{
    if (!Writable(value))
        throw UnwritableValue(node.name, std::string(attribute), value);
}

// The reader takes in only what the writer could write back: a file's value
// that the writer would refuse fails its element here, not every later save.
// The value is zero-ended; the pass that finds its end also passes over its
// printable ASCII, most values whole.
std::string_view checkedRead(const pugi::xml_node &node, const char *value)
{
    const char *end = value;
    while (static_cast<unsigned char>(*end) >= 0x20 && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    if (*end == '\0')
        return std::string_view(value, static_cast<std::size_t>(end - value));
    const std::string_view text(value);
    if (!Writable(text.substr(static_cast<std::size_t>(end - value))))
        throw BadValue(std::string(node.name()) + ": holds a control character or text that is not UTF-8");
    return text;
}

// The escapes of XML: in attributes also the quote and the three whitespace
// characters that a reader would otherwise turn into blanks.
void escape(std::string &out, std::string_view value, bool attribute)
{
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char *with = nullptr;
        switch (value[i]) {
        case '&':
            with = "&amp;";
            break;
        case '<':
            with = "&lt;";
            break;
        case '>':
            with = attribute ? nullptr : "&gt;";
            break;
        case '"':
            with = attribute ? "&quot;" : nullptr;
            break;
        case '\t':
            with = attribute ? "&#09;" : nullptr;
            break;
        case '\n':
            with = attribute ? "&#10;" : nullptr;
            break;
        case '\r':
            with = attribute ? "&#13;" : nullptr;
            break;
        default:
            break;
        }
        if (with) {
            out.append(value.data() + plain, i - plain);
            out += with;
            plain = i + 1;
        }
    }
    out.append(value.data() + plain, value.size() - plain);
}

}  // namespace

void OutElement::clear(std::string_view newName)
{
    name.assign(newName);
    attributesSize = 0;
    text.clear();
    used = 0;
}

char *OutElement::attributeRoom(std::size_t size)
{
    // The room grows seldom and is never given back: writing the attributes
    // of another element, or of the next document, makes none.
    if (attributes.size() - attributesSize < size)
        attributes.resize(std::max(attributes.size() * 2, attributesSize + size + 256));
    char *at = attributes.data() + attributesSize;
    attributesSize += size;
    return at;
}

void Serialize(const OutElement &element, int depth, std::string &out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += '<';
    out += element.name;
    out.append(element.attributes.data(), element.attributesSize);
    const std::size_t children = std::min(element.used, element.children.size());
    if (children == 0 && element.text.empty()) {
        out += " />\n";
        return;
    }
    out += '>';
    out += element.text;
    if (children != 0) {
        out += '\n';
        for (std::size_t k = 0; k < children; ++k)
            Serialize(*element.children[k], depth + 1, out);
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    }
    out += "</";
    out += element.name;
    out += ">\n";
}

namespace {

// What a byte of a value asks of the writer: nothing, an escape ('&', '<',
// and in an attribute '"', tab, LF and CR, in a text '>') or a check (the
// other control characters and the bytes of UTF-8 sequences).
enum : unsigned char { Plain = 0, Escaped = 1, Checked = 2 };
using ByteKinds = std::array<unsigned char, 256>;
constexpr ByteKinds byteKinds(bool attribute)
{
    ByteKinds kinds{};
    for (std::size_t c = 0; c < 256; ++c)
        kinds[c] = c < 0x20 || c >= 0x80 ? Checked : Plain;
    for (unsigned char c : {'\t', '\n', '\r'})
        kinds[c] = attribute ? Escaped : Plain;
    for (unsigned char c : {'&', '<'})
        kinds[c] = Escaped;
    kinds['"'] = attribute ? Escaped : Plain;
    kinds['>'] = attribute ? Plain : Escaped;
    return kinds;
}
constexpr ByteKinds AttributeBytes = byteKinds(true), TextBytes = byteKinds(false);

// Whether `value` goes into the file as it stands: nothing to escape, and
// valid UTF-8 without other control characters.
bool asItStands(std::string_view value, const ByteKinds &kinds)
{
    unsigned all = Plain;
    for (char c : value)
        all |= kinds[static_cast<unsigned char>(c)];
    return all == Plain || (all == Checked && Writable(value));
}

}  // namespace

bool AttributeAsItStands(std::string_view value) { return asItStands(value, AttributeBytes); }

void ElementWriter::attribute(std::string_view name, std::string_view value)
{
    if (asItStands(value, AttributeBytes)) {
        // ` name="value"` in one step.
        char *p = node_->attributeRoom(name.size() + value.size() + 4);
        *p++ = ' ';
        p = std::copy(name.begin(), name.end(), p);
        *p++ = '=';
        *p++ = '"';
        p = std::copy(value.begin(), value.end(), p);
        *p = '"';
        return;
    }
    checkWritable(*node_, name, value);
    std::string out = " ";
    out += name;
    out += "=\"";
    escape(out, value, true);
    out += '"';
    std::copy(out.begin(), out.end(), node_->attributeRoom(out.size()));
}

void ElementWriter::text(std::string_view value)
{
    if (asItStands(value, TextBytes)) {
        node_->text.assign(value);
        return;
    }
    checkWritable(*node_, {}, value);
    node_->text.clear();
    escape(node_->text, value, false);
}

ElementWriter ElementWriter::child(std::string_view name)
{
    auto &children = node_->children;
    if (node_->used == children.size())
        children.push_back(std::make_unique<OutElement>());
    OutElement *child = children[node_->used++].get();
    child->clear(name);
    return ElementWriter(child);
}

std::string_view ElementReader::name() const { return node_.name(); }

namespace {

// Whether the zero-ended `name` is `wanted`; reads no byte after its end.
bool sameName(const char *name, const std::string &wanted)
{
    const std::size_t n = wanted.size();
    for (std::size_t i = 0; i < n; ++i)
        if (name[i] != wanted[i])
            return false;
    return name[n] == '\0';
}

}  // namespace

std::optional<std::string_view> ElementReader::attribute(const std::string &name) const
{
    // No attribute of a parsed document has an empty name; the empty handle
    // has one, so that it ends the search below.
    if (name.empty())
        return std::nullopt;
    pugi::xml_attribute a = next_;
    if (!sameName(a.name(), name)) {
        a = node_.first_attribute();
        for (const char *at = a.name(); !sameName(at, name); at = a.name()) {
            if (*at == '\0')
                return std::nullopt;
            a = a.next_attribute();
        }
    }
    next_ = a.next_attribute();
    return checkedRead(node_, a.value());
}

std::string_view AttributeValue::text() const { return checkedRead(node_, raw_); }

std::string_view ElementReader::text() const
{
    pugi::xml_node first = node_.first_child();
    if (!first)
        return {};
    if (first.next_sibling() || (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata))
        throw BadValue(std::string(node_.name()) + ": its content is not one text");
    return checkedRead(node_, first.value());
}

std::vector<ElementReader> ElementReader::children() const
{
    std::vector<ElementReader> list;
    for (pugi::xml_node child : node_.children())
        if (child.type() == pugi::node_element)
            list.emplace_back(child);
    return list;
}

}  // namespace settings
