// The one description of each record layout, and the readers and writers that
// follow it.
//
// A layout lists the fields of one kind in one source: offset, width, the
// member and the rule that turns the bytes into the member and back. The
// reader and the writer of a record both run over the same list, so a field
// cannot be read at one place and written at another.
//
// Internal to the record classes; the editor uses the classes of
// Moravdataobject.h.
#pragma once

#include "gamedata/GameFile.h"
#include "gamedata/RecordText.h"
#include "gamedata/TransferResult.h"
#include "platform/GameMemory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace gamedata::layout {

using Byte = std::uint8_t;

inline std::uint32_t loadLe(const Byte *p, int width)
{
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = (v << 8) | p[k];
    return v;
}

inline void storeLe(Byte *p, int width, std::uint32_t v)
{
    for (int k = 0; k < width; ++k, v >>= 8)
        p[k] = static_cast<Byte>(v);
}

template <int W> inline std::uint32_t loadLe(const Byte *p)
{
    if constexpr (W == 1)
        return p[0];
    else if constexpr (W == 2)
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
    else
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline constexpr std::uint32_t widthMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }

template <class R> struct Field;
template <class R> using DecodeFn = void (*)(const Field<R> &, R &, const Byte *record);
template <class R> using EncodeFn = void (*)(const Field<R> &, R &, Byte *record);

// How a field turns into its member. The plain rules (a number, a number in
// a range, a flag) are decoded inline into the member's place in the record
// object; the others call `decode`.
enum class Op : std::uint8_t { Call, Number, Bounded, Flag };

template <class R> struct Field {
    Op op = Op::Call;
    std::ptrdiff_t member = 0;  // plain rules: the member's byte offset in the record object
    int offset = 0;             // first byte within the record
    int width = 0;              // bytes from `offset`
    int offset2 = 0;            // second piece of a name stored in two pieces
    int width2 = 0;
    std::int32_t bound = 0;   // range rule: a value read above it becomes -1
    bool normalize = false;   // the writer first brings the member into range (above `bound`: -1)
    std::uint32_t named = 0;  // packed fields: the bits the members give; the others are kept as read
    void (*split)(R &, std::uint32_t) = nullptr;  // packed fields: value -> members
    std::uint32_t (*build)(R &) = nullptr;        // packed fields: members -> value
    bool (*when)(const R &) = nullptr;            // the field exists only when this holds
    DecodeFn<R> decode = nullptr;
    EncodeFn<R> encode = nullptr;

    // A field whose unnamed bits must be read before it is written.
    bool keepsBits() const { return split && named != widthMask(width); }
    // A field whose bytes the writer reads first: those with unnamed bits,
    // and numbers in a range, whose bytes stay as they are while the member
    // holds what they read as (a value above the range reads as -1).
    bool readsFirst() const { return keepsBits() || op == Op::Bounded; }
    bool applies(const R &r) const { return !when || when(r); }
};

// Member access: M is a pointer to a member, I an element of an array member.
template <auto M, int I = -1> struct At {
    template <class R> static auto &get(R &r)
    {
        if constexpr (I < 0)
            return r.*M;
        else
            return (r.*M)[I];
    }
};

template <class R, class A> void encodeNumber(const Field<R> &f, R &r, Byte *rec)
{
    storeLe(rec + f.offset, f.width, static_cast<std::uint32_t>(A::get(r)));
}
// `rec` holds the field's bytes as they are in the source: while the member
// is what they read as, they stay (an untouched value above the range is not
// turned into -1).
template <class R, class A> void encodeBounded(const Field<R> &f, R &r, Byte *rec)
{
    auto &m = A::get(r);
    const auto present = static_cast<std::int32_t>(loadLe(rec + f.offset, f.width));
    if (m == (present > f.bound ? -1 : present))
        return;
    if (f.normalize && m > f.bound)
        m = -1;
    storeLe(rec + f.offset, f.width, static_cast<std::uint32_t>(m));
}
template <class R, class A> void encodeFlag(const Field<R> &f, R &r, Byte *rec)
{
    storeLe(rec + f.offset, f.width, A::get(r) ? 1u : 0u);
}
// Text fields keep the bytes they were read from (see KeptTextBytes), under
// the member's place in the record (`Field::member`), and write them back
// while the member holds the text they read as.
template <class R, class A> void decodeText(const Field<R> &f, R &r, const Byte *rec)
{
    const auto width = static_cast<std::size_t>(f.width);
    DecodeFieldText(rec + f.offset, width, r.IsBig5, A::get(r));
    r.KeptText.keep(static_cast<std::size_t>(f.member), rec + f.offset, width);
}
// Whether `kept`, the `width` bytes of a field, read as `text`.
inline bool readsAs(const Byte *kept, std::size_t width, bool isBig5, const std::string &text)
{
    thread_local std::string keptText;
    DecodeFieldText(kept, width, isBig5, keptText);
    return keptText == text;
}
template <class R, class A> void encodeText(const Field<R> &f, R &r, Byte *rec)
{
    const auto width = static_cast<std::size_t>(f.width);
    const Byte *kept = r.KeptText.find(static_cast<std::size_t>(f.member), width);
    if (kept && readsAs(kept, width, r.IsBig5, A::get(r)))
        std::memcpy(rec + f.offset, kept, width);
    else
        EncodeFieldText(A::get(r), r.IsBig5, rec + f.offset, width);
}
// A name in two pieces: bytes 1-4 at `offset` followed by a zero byte, bytes
// 5-8 at `offset2`. The text runs from the first piece straight into the
// second. The kept bytes are the five of the first piece (with the byte that
// ends it, as it was) and the four of the second.
template <class R, class A> void decodeSplitName(const Field<R> &f, R &r, const Byte *rec)
{
    Byte joined[8];
    std::memcpy(joined, rec + f.offset, 4);
    std::memcpy(joined + 4, rec + f.offset2, 4);
    DecodeFieldText(joined, 8, r.IsBig5, A::get(r));
    Byte kept[9];
    std::memcpy(kept, rec + f.offset, 5);
    std::memcpy(kept + 5, rec + f.offset2, 4);
    r.KeptText.keep(static_cast<std::size_t>(f.member), kept, 9);
}
template <class R, class A> void encodeSplitName(const Field<R> &f, R &r, Byte *rec)
{
    if (const Byte *kept = r.KeptText.find(static_cast<std::size_t>(f.member), 9)) {
        Byte joined[8];
        std::memcpy(joined, kept, 4);
        std::memcpy(joined + 4, kept + 5, 4);
        if (readsAs(joined, 8, r.IsBig5, A::get(r))) {
            std::memcpy(rec + f.offset, kept, 5);
            std::memcpy(rec + f.offset2, kept + 5, 4);
            return;
        }
    }
    Byte joined[8];
    EncodeFieldText(A::get(r), r.IsBig5, joined, 8);
    std::memcpy(rec + f.offset, joined, 4);
    rec[f.offset + 4] = 0;
    std::memcpy(rec + f.offset2, joined + 4, 4);
}
template <class R, class A> void decodeBytes(const Field<R> &f, R &r, const Byte *rec)
{
    std::memcpy(A::get(r).data(), rec + f.offset, static_cast<std::size_t>(f.width));
}
template <class R, class A> void encodeBytes(const Field<R> &f, R &r, Byte *rec)
{
    std::memcpy(rec + f.offset, A::get(r).data(), static_cast<std::size_t>(f.width));
}
template <class R> void decodePacked(const Field<R> &f, R &r, const Byte *rec)
{
    f.split(r, loadLe(rec + f.offset, f.width));
}
template <class R> void encodePacked(const Field<R> &f, R &r, Byte *rec)
{
    // `rec` holds the field's bytes as read when the field keeps bits.
    const std::uint32_t old = f.keepsBits() ? loadLe(rec + f.offset, f.width) : 0;
    storeLe(rec + f.offset, f.width, (old & ~f.named) | (f.build(r) & f.named));
}

// The fields of one table of a source: record i at base + stride * i.
template <class R> struct Segment {
    std::int64_t base = 0;
    std::int64_t stride = 0;
    std::vector<Field<R>> fields;
    int spanBegin = 0, spanEnd = 0;  // the bytes of a record that any field covers

    std::int64_t recordAt(int index) const { return base + stride * index; }
};

inline constexpr int kMaxSpan = 512;
inline constexpr std::size_t kMaxSegments = 2;

// The reader's compact form of a layout, made from its fields by `seal`: one
// small step per field, the fields of a group (one segment, one condition)
// sorted into four kinds, each kind decoded by a loop of its own, so that
// decoding a record chooses no rule per field. A number of four bytes
// without a range, the most frequent field, is a word, copied as it lies;
// the other numbers, of every width, with or without a range, are one kind:
// four bytes are loaded and masked to the field's width, and a number
// without a range has the bound INT32_MAX, above which no value lies.
enum class StepKind : std::uint8_t { Word, Number, Flag, Call };
inline constexpr std::size_t kStepKinds = 4;
struct Step {
    std::uint16_t offset;  // first byte within the record
    std::uint16_t member;  // plain rules: the member's byte offset; Call: the field's number in its segment
    std::uint32_t mask;    // the bits of the field's width
    std::int32_t bound;    // a value read above it becomes -1
};
// Four bytes are loaded for a field of fewer: a buffer of record bytes holds
// this many bytes (zero) beyond its last field.
inline constexpr std::size_t kLoadSlack = 3;
// A word is copied as it lies: the members hold the game's little-endian order.
static_assert(std::endian::native == std::endian::little);

template <class R> struct Group {
    std::uint8_t segment = 0;
    bool (*when)(const R &) = nullptr;                 // its fields exist only when this holds
    std::array<std::uint16_t, kStepKinds + 1> ends{};  // the steps of kind k: [ends[k], ends[k + 1])
};

template <class R> struct Layout {
    const char *kind = "";       // "general", for messages
    const char *source = "";     // "game memory", "scenario file", ...
    int first = 0, last = -1;    // the record numbers the source holds
    std::uint64_t fileSize = 0;  // files: the size the file needs at least
    std::vector<Segment<R>> segments;
    void (*afterRead)(R &) = nullptr;  // what a reader sets besides its fields (validity, cleared flags)
    std::vector<Step> steps;           // made by `seal`
    std::vector<Group<R>> groups;      // made by `seal`: the fields without a condition first

    bool holds(int index) const { return index >= first && index <= last; }
};

// Collects the fields of one segment in table order.
template <class R> class Fields {
public:
    explicit Fields(Segment<R> &segment) : s_(segment) {}

    template <auto M, int I = -1> Fields &number(int offset, int width)
    {
        return add({.op = plain(Op::Number, width),
                    .member = place<M, I>(),
                    .offset = offset,
                    .width = width,
                    .encode = encodeNumber<R, At<M, I>>});
    }
    template <auto M, int I = -1> Fields &bounded(int offset, int width, std::int32_t bound, bool normalize = false)
    {
        return add({.op = plain(Op::Bounded, width),
                    .member = place<M, I>(),
                    .offset = offset,
                    .width = width,
                    .bound = bound,
                    .normalize = normalize,
                    .encode = encodeBounded<R, At<M, I>>});
    }
    template <auto M, int I = -1> Fields &flag(int offset, int width)
    {
        return add({.op = plain(Op::Flag, width),
                    .member = place<M, I>(),
                    .offset = offset,
                    .width = width,
                    .encode = encodeFlag<R, At<M, I>>});
    }
    template <auto M> Fields &text(int offset, int width)
    {
        if (width <= 0 || static_cast<std::size_t>(width) > KeptTextBytes::kMaxBytes)
            throw std::logic_error("a text field is wider than the bytes a record keeps of it");
        return add({.member = textPlace<M>(),
                    .offset = offset,
                    .width = width,
                    .decode = decodeText<R, At<M>>,
                    .encode = encodeText<R, At<M>>});
    }
    template <auto M> Fields &splitName(int offset, int offset2)
    {
        return add({.member = textPlace<M>(),
                    .offset = offset,
                    .width = 5,
                    .offset2 = offset2,
                    .width2 = 4,
                    .decode = decodeSplitName<R, At<M>>,
                    .encode = encodeSplitName<R, At<M>>});
    }
    template <auto M> Fields &bytes(int offset, int width)
    {
        return add(
            {.offset = offset, .width = width, .decode = decodeBytes<R, At<M>>, .encode = encodeBytes<R, At<M>>});
    }
    Fields &packed(int offset, int width, std::uint32_t named, void (*split)(R &, std::uint32_t),
                   std::uint32_t (*build)(R &))
    {
        return add({.offset = offset,
                    .width = width,
                    .named = named & widthMask(width),
                    .split = split,
                    .build = build,
                    .decode = decodePacked<R>,
                    .encode = encodePacked<R>});
    }

    // Every element of an array member, element k at offset + stride * k.
    template <auto M> Fields &numbers(int offset, int width, int stride)
    {
        return each<M>([&]<int I>() { number<M, I>(offset + stride * I, width); });
    }
    template <auto M> Fields &boundeds(int offset, int width, int stride, std::int32_t bound)
    {
        return each<M>([&]<int I>() { bounded<M, I>(offset + stride * I, width, bound); });
    }
    template <auto M> Fields &flags(int offset, int width, int stride)
    {
        return each<M>([&]<int I>() { flag<M, I>(offset + stride * I, width); });
    }

    // The fields added after this exist only when `condition` holds.
    Fields &when(bool (*condition)(const R &))
    {
        when_ = condition;
        return *this;
    }

private:
    static Op plain(Op op, int width)
    {
        if (width != 1 && width != 2 && width != 4)
            throw std::logic_error("a number field is 1, 2 or 4 bytes wide");
        return op;
    }
    // The byte offset of a member (or array element) in the record object.
    template <auto M, int I> std::ptrdiff_t place()
    {
        using Member = std::remove_reference_t<decltype(At<M, I>::get(probe_))>;
        static_assert(std::is_same_v<Member, std::int32_t> || std::is_same_v<Member, bool>);
        return reinterpret_cast<const char *>(&At<M, I>::get(probe_)) - reinterpret_cast<const char *>(&probe_);
    }

    // The byte offset of a text member in the record object, under which
    // the record keeps the field's bytes.
    template <auto M> std::ptrdiff_t textPlace()
    {
        static_assert(std::is_same_v<std::remove_reference_t<decltype(At<M>::get(probe_))>, std::string>);
        const std::ptrdiff_t at =
            reinterpret_cast<const char *>(&At<M>::get(probe_)) - reinterpret_cast<const char *>(&probe_);
        texts_ += (at != lastText_);
        lastText_ = at;
        if (texts_ > static_cast<int>(KeptTextBytes::kFields))
            throw std::logic_error("more text fields than a record keeps the bytes of");
        return at;
    }

    Fields &add(Field<R> f)
    {
        f.when = when_;
        s_.fields.push_back(f);
        return *this;
    }
    template <auto M, class F> Fields &each(F &&f)
    {
        using Array = std::remove_reference_t<decltype(At<M>::get(std::declval<R &>()))>;
        constexpr int n = static_cast<int>(std::tuple_size_v<Array>);
        [&]<int... I>(std::integer_sequence<int, I...>) { (f.template operator()<I>(), ...); }
        (std::make_integer_sequence<int, n>{});
        return *this;
    }

    Segment<R> &s_;
    bool (*when_)(const R &) = nullptr;
    int texts_ = 0;
    std::ptrdiff_t lastText_ = -1;
    R probe_{0, false};
};

// Adds `fields`, fields of one segment that share a condition, as one group
// to the reader's form of `layout`. The fields of one group are independent
// of each other, so the order in which they are decoded carries no meaning.
template <class R> void addGroup(Layout<R> &layout, std::size_t segment, std::vector<std::size_t> fields)
{
    if (fields.empty())
        return;
    const auto &all = layout.segments[segment].fields;
    auto kindOf = [](const Field<R> &f) {
        if (f.op == Op::Number && f.width == 4)
            return StepKind::Word;
        return f.op == Op::Call ? StepKind::Call : f.op == Op::Flag ? StepKind::Flag : StepKind::Number;
    };
    std::stable_sort(fields.begin(), fields.end(),
                     [&](std::size_t a, std::size_t b) { return kindOf(all[a]) < kindOf(all[b]); });
    if (layout.steps.size() + fields.size() > 0xFFFF)
        throw std::logic_error("record layout too large for its compact form");
    Group<R> group{.segment = static_cast<std::uint8_t>(segment), .when = all[fields.front()].when};
    std::size_t k = 0;
    for (std::size_t i : fields) {
        const Field<R> &f = all[i];
        const auto kind = static_cast<std::size_t>(kindOf(f));
        while (k <= kind)
            group.ends[k++] = static_cast<std::uint16_t>(layout.steps.size());
        const std::ptrdiff_t member =
            kind == static_cast<std::size_t>(StepKind::Call) ? static_cast<std::ptrdiff_t>(i) : f.member;
        if (member < 0 || member > 0xFFFF || f.offset < 0 || f.offset > 0xFFFF)
            throw std::logic_error("record layout too large for its compact form");
        layout.steps.push_back({.offset = static_cast<std::uint16_t>(f.offset),
                                .member = static_cast<std::uint16_t>(member),
                                .mask = widthMask(f.width),
                                .bound = f.op == Op::Bounded ? f.bound : std::numeric_limits<std::int32_t>::max()});
    }
    while (k <= kStepKinds)
        group.ends[k++] = static_cast<std::uint16_t>(layout.steps.size());
    layout.groups.push_back(group);
}

// Computes the spans and the reader's form of a finished layout.
template <class R> Layout<R> seal(Layout<R> layout)
{
    for (auto &s : layout.segments) {
        s.spanBegin = kMaxSpan;
        s.spanEnd = 0;
        for (const auto &f : s.fields) {
            s.spanBegin = std::min(s.spanBegin, f.offset);
            s.spanEnd = std::max(s.spanEnd, f.offset + f.width);
            if (f.width2) {
                s.spanBegin = std::min(s.spanBegin, f.offset2);
                s.spanEnd = std::max(s.spanEnd, f.offset2 + f.width2);
            }
        }
        if (s.spanEnd > kMaxSpan)
            throw std::logic_error("record layout wider than its buffer");
    }
    if (layout.segments.size() > kMaxSegments)
        throw std::logic_error("record layout with too many segments");
    // First the fields without a condition, then the others: a condition may
    // ask members that the first ones give (the army unit's union). Each
    // stretch of fields under one condition is one group, its condition asked
    // once.
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        std::vector<std::size_t> always;
        const auto &fields = layout.segments[k].fields;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!fields[i].when)
                always.push_back(i);
        addGroup(layout, k, std::move(always));
    }
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &fields = layout.segments[k].fields;
        std::vector<std::size_t> group;
        for (std::size_t i = 0; i <= fields.size(); ++i) {
            if (!group.empty() && (i == fields.size() || fields[i].when != fields[group.front()].when)) {
                addGroup(layout, k, std::move(group));
                group.clear();
            }
            if (i < fields.size() && fields[i].when)
                group.push_back(i);
        }
    }
    return layout;
}

// ---- The two kinds of source ----

inline std::string hex(std::int64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(v));
    return text;
}

class MemorySource {
public:
    explicit MemorySource(platform::GameMemory &memory) : m_(memory) {}
    template <class R> TransferResult checkSize(const Layout<R> &) { return TransferResult::done(); }
    bool read(std::int64_t at, void *buffer, std::size_t size)
    {
        return inRange(at, size) && m_.read(static_cast<platform::GameAddress>(at), buffer, size);
    }
    bool write(std::int64_t at, const void *buffer, std::size_t size)
    {
        return inRange(at, size) && m_.write(static_cast<platform::GameAddress>(at), buffer, size);
    }
    std::string where(std::int64_t at) const { return "at game address " + hex(at); }

private:
    static bool inRange(std::int64_t at, std::size_t size)
    {
        return at >= 0 && static_cast<std::uint64_t>(at) + size <= 0x100000000ull;
    }
    platform::GameMemory &m_;
};

class FileSource {
public:
    explicit FileSource(GameFile &file) : f_(file) {}
    template <class R> TransferResult checkSize(const Layout<R> &layout)
    {
        const std::uint64_t size = f_.size();
        if (size >= layout.fileSize)
            return TransferResult::done();
        return TransferResult::failure(TransferStatus::ShortFile,
                                       std::string("the ") + layout.source +
                                           " is too short: " + std::to_string(layout.fileSize) + " bytes needed, " +
                                           std::to_string(size) + " present");
    }
    bool read(std::int64_t at, void *buffer, std::size_t size)
    {
        return at >= 0 && f_.read(static_cast<std::uint64_t>(at), buffer, size);
    }
    bool write(std::int64_t at, const void *buffer, std::size_t size)
    {
        return at >= 0 && f_.write(static_cast<std::uint64_t>(at), buffer, size);
    }
    std::string where(std::int64_t at) const
    {
        std::string text = "at file offset " + std::to_string(at);
        if (auto why = f_.lastError(); !why.empty())
            text += " (" + why + ")";
        return text;
    }

private:
    GameFile &f_;
};

template <class R, class Source>
TransferResult failed(TransferStatus status, const Layout<R> &layout, int index, const Source &source, std::int64_t at)
{
    const char *verb = status == TransferStatus::ReadFailed ? "read" : "write";
    return TransferResult::failure(status, std::string("could not ") + verb + " " + layout.kind + " " +
                                               std::to_string(index) + " " + source.where(at) + " in the " +
                                               layout.source);
}

template <class T> [[gnu::always_inline]] inline void put(char *object, std::uint16_t member, T value)
{
    std::memcpy(object + member, &value, sizeof value);
}

// Decodes a record whose segment k lies at records[k] (byte 0 of the record).
template <class R> void decode(const Layout<R> &layout, R &r, const Byte *const *records)
{
    char *object = reinterpret_cast<char *>(&r);
    const Step *steps = layout.steps.data();
    bool (*asked)(const R &) = nullptr;
    bool holds = true;
    for (const Group<R> &group : layout.groups) {
        if (group.when != asked) {
            asked = group.when;
            holds = !asked || asked(r);
        }
        if (!holds)
            continue;
        const Byte *rec = records[group.segment];
        const auto &ends = group.ends;
#pragma GCC unroll 4
        for (const Step *s = steps + ends[0], *end = steps + ends[1]; s != end; ++s)
            std::memcpy(object + s->member, rec + s->offset, 4);
        for (const Step *s = steps + ends[1], *end = steps + ends[2]; s != end; ++s) {
            const auto v = static_cast<std::int32_t>(loadLe<4>(rec + s->offset) & s->mask);
            put(object, s->member, v > s->bound ? std::int32_t{-1} : v);
        }
        for (const Step *s = steps + ends[2], *end = steps + ends[3]; s != end; ++s)
            put(object, s->member, (loadLe<4>(rec + s->offset) & s->mask) != 0);
        const auto &fields = layout.segments[group.segment].fields;
        for (const Step *s = steps + ends[3], *end = steps + ends[4]; s != end; ++s) {
            const Field<R> &f = fields[s->member];
            f.decode(f, r, rec);
        }
    }
    if (layout.afterRead)
        layout.afterRead(r);
    r.Changed = false;
}

// Reads one record. All its bytes are read before any member changes, so a
// failed read leaves the record as it was.
template <class R, class Source> TransferResult readRecord(const Layout<R> &layout, R &r, Source source)
{
    if (!layout.holds(r.Index))
        return TransferResult::notHeld();
    if (auto size = source.checkSize(layout); !size.ok())
        return size;
    std::array<std::array<Byte, kMaxSpan + kLoadSlack>, kMaxSegments> buffers;
    std::array<const Byte *, kMaxSegments> records{};
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &s = layout.segments[k];
        const std::int64_t at = s.recordAt(r.Index) + s.spanBegin;
        if (!source.read(at, buffers[k].data() + s.spanBegin, static_cast<std::size_t>(s.spanEnd - s.spanBegin)))
            return failed(TransferStatus::ReadFailed, layout, r.Index, source, at);
        std::memset(buffers[k].data() + s.spanEnd, 0, kLoadSlack);
        records[k] = buffers[k].data();
    }
    decode(layout, r, records.data());
    return TransferResult::done();
}

// Room for the tables that `readRecords` reads, kept by each thread from one
// read to the next: a fresh buffer of a few hundred kilobytes on every read
// costs more in page faults than the read itself. `readRecords` does not
// call itself, so one buffer per thread serves it.
inline Byte *tableBuffer(std::size_t size)
{
    thread_local std::unique_ptr<Byte[]> buffer;
    thread_local std::size_t room = 0;
    if (size > room) {
        buffer.reset();
        buffer.reset(new Byte[size]);
        room = size;
    }
    return buffer.get();
}

// Reads many records of one table with one transfer per segment, from the
// first to the last record asked for. Records whose number the source does
// not hold are left alone; when a read fails, every record is left alone.
template <class R, class Source>
TransferResult readRecords(const Layout<R> &layout, std::span<R> records, Source source)
{
    int lo = layout.last + 1, hi = layout.first - 1;
    for (const R &r : records)
        if (layout.holds(r.Index)) {
            lo = std::min(lo, r.Index);
            hi = std::max(hi, r.Index);
        }
    if (lo > hi)
        return TransferResult::notHeld();
    if (auto size = source.checkSize(layout); !size.ok())
        return size;
    std::array<std::size_t, kMaxSegments> sizes{};
    std::size_t total = 0;
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &s = layout.segments[k];
        sizes[k] = static_cast<std::size_t>(s.recordAt(hi) + s.spanEnd - s.recordAt(lo));
        total += sizes[k];
    }
    std::array<Byte *, kMaxSegments> tables{};  // filled by the reads
    tables[0] = tableBuffer(total + kLoadSlack);
    std::memset(tables[0] + total, 0, kLoadSlack);
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        if (k > 0)
            tables[k] = tables[k - 1] + sizes[k - 1];
        const std::int64_t from = layout.segments[k].recordAt(lo);
        if (!source.read(from, tables[k], sizes[k]))
            return failed(TransferStatus::ReadFailed, layout, lo, source, from);
    }
    for (R &r : records) {
        if (!layout.holds(r.Index))
            continue;
        std::array<const Byte *, kMaxSegments> at{};
        for (std::size_t k = 0; k < layout.segments.size(); ++k)
            at[k] = tables[k] + layout.segments[k].stride * (r.Index - lo);
        decode(layout, r, at.data());
    }
    return TransferResult::done();
}

// Writes one record: only the bytes of its fields, each run of adjacent fields
// in one transfer. Fields with bits that no member names are read first and
// keep those bits; numbers in a range are read first and keep their bytes
// while the member still reads as them. `Changed` is cleared only when every
// write succeeded.
template <class R, class Source> TransferResult writeRecord(const Layout<R> &layout, R &r, Source source)
{
    if (!layout.holds(r.Index))
        return TransferResult::notHeld();
    if (auto size = source.checkSize(layout); !size.ok())
        return size;
    std::array<std::array<Byte, kMaxSpan>, kMaxSegments> buffers;
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &s = layout.segments[k];
        for (const auto &f : s.fields) {
            if (!f.applies(r) || !f.readsFirst())
                continue;
            const std::int64_t at = s.recordAt(r.Index) + f.offset;
            if (!source.read(at, buffers[k].data() + f.offset, static_cast<std::size_t>(f.width)))
                return failed(TransferStatus::ReadFailed, layout, r.Index, source, at);
        }
    }
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &s = layout.segments[k];
        std::vector<std::pair<int, int>> runs;  // [begin, end) within the record
        for (const auto &f : s.fields) {
            if (!f.applies(r))
                continue;
            f.encode(f, r, buffers[k].data());
            runs.emplace_back(f.offset, f.offset + f.width);
            if (f.width2)
                runs.emplace_back(f.offset2, f.offset2 + f.width2);
        }
        std::sort(runs.begin(), runs.end());
        std::size_t n = 0;
        for (const auto &run : runs) {
            if (n > 0 && run.first <= runs[n - 1].second)
                runs[n - 1].second = std::max(runs[n - 1].second, run.second);
            else
                runs[n++] = run;
        }
        runs.resize(n);
        for (const auto &[begin, end] : runs) {
            const std::int64_t at = s.recordAt(r.Index) + begin;
            if (!source.write(at, buffers[k].data() + begin, static_cast<std::size_t>(end - begin)))
                return failed(TransferStatus::WriteFailed, layout, r.Index, source, at);
        }
    }
    r.Changed = false;
    return TransferResult::done();
}

}  // namespace gamedata::layout
