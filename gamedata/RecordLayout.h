// The one description of each record layout, and the readers and writers that
// follow it.
//
// A layout lists the fields of one kind in one source: offset, width, the
// member and the rule that turns the bytes into the member and back. The list
// is a list of types (`FieldList<Number<&G::Sex, 64, 4>, ...>`), whose offset,
// width and member are template arguments, so that a record is decoded by
// straight-line code, field after field, without a table walk or a call per
// field. The writer runs over the same list, turned into a table
// of fields when the layout is made, so a field cannot be read at one place
// and written at another.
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

// Sets flags[k] to bit `first + k` of `v`, each flag from a register: the
// flags of a packed byte are set without reading back what was just stored.
template <std::size_t N> [[gnu::always_inline]] inline void splitBits(std::array<bool, N> &flags, std::uint32_t v,
                                                                      int first)
{
    [&]<std::size_t... K>(std::index_sequence<K...>) { ((flags[K] = ((v >> (first + K)) & 1u) != 0), ...); }
    (std::make_index_sequence<N>{});
}

template <class R> struct Field;
template <class R> using EncodeFn = void (*)(const Field<R> &, R &, Byte *record);

// The rule of a field. The writer reads a record's bytes before it writes
// them: packed fields keep their unnamed bits, and their bytes while the
// members hold what they read as; numbers in a range and flags keep their
// bytes while the member holds what they read as (a value above the range
// reads as -1, any value but 0 as a set flag).
enum class Op : std::uint8_t { Call, Number, Bounded, Flag };

template <class R> struct Field {
    Op op = Op::Call;
    std::ptrdiff_t member = 0;  // the member's byte offset in the record object (texts: the key of the kept bytes)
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
    EncodeFn<R> encode = nullptr;

    // A field whose unnamed bits must be read before it is written.
    bool keepsBits() const { return split && named != widthMask(width); }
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
// `rec` holds the field's bytes as they are in the source: while the flag is
// what they read as, they stay (a set flag of 2 or 0xFFFFFFFF that nobody
// touched is not rewritten as 1).
template <class R, class A> void encodeFlag(const Field<R> &f, R &r, Byte *rec)
{
    const bool set = A::get(r);
    if (set == (loadLe(rec + f.offset, f.width) != 0))
        return;
    storeLe(rec + f.offset, f.width, set ? 1u : 0u);
}
// Text fields keep the bytes they were read from (see KeptTextBytes), under
// the member's place in the record (`Field::member`), and write them back
// while the member holds the text they read as.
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
// A name in two pieces (see SplitName): the kept bytes are the five of the
// first piece and the four of the second.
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
template <class R, class A> void encodeBytes(const Field<R> &f, R &r, Byte *rec)
{
    std::memcpy(rec + f.offset, A::get(r).data(), static_cast<std::size_t>(f.width));
}
// `rec` holds the field's bytes as they are in the source: while the members
// give what those bytes read as, they stay (a file's skill word 1000-1022,
// read as "none", is not rewritten as 1023 when another field changes).
template <class R> void encodePacked(const Field<R> &f, R &r, Byte *rec)
{
    const std::uint32_t present = loadLe(rec + f.offset, f.width);
    const std::uint32_t built = f.build(r);
    R asRead = r;
    f.split(asRead, present);
    if (f.build(asRead) == built)
        return;
    storeLe(rec + f.offset, f.width, (present & ~f.named) | (built & f.named));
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

template <class R> struct Layout {
    const char *kind = "";       // "general", for messages
    const char *source = "";     // "game memory", "scenario file", ...
    int first = 0, last = -1;    // the record numbers the source holds
    std::uint64_t fileSize = 0;  // files: the size the file needs at least
    std::vector<Segment<R>> segments;
    void (*afterRead)(R &) = nullptr;  // what a reader sets besides its fields (validity, cleared flags)
    // Decodes the records that the layout holds of `records`: segment k of
    // record i lies at tables[k] + stride * (i - first). Set by `describe`.
    void (*decodeTable)(const Layout &, std::span<R> records, const Byte *const *tables, int first) = nullptr;

    bool holds(int index) const { return index >= first && index <= last; }
};

// Collects the writer's table of one segment, in table order (see the field
// types below, whose `add` calls it).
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
        return add({.member = textPlace<M>(), .offset = offset, .width = width, .encode = encodeText<R, At<M>>});
    }
    template <auto M> Fields &splitName(int offset, int offset2)
    {
        return add({.member = textPlace<M>(),
                    .offset = offset,
                    .width = 5,
                    .offset2 = offset2,
                    .width2 = 4,
                    .encode = encodeSplitName<R, At<M>>});
    }
    template <auto M> Fields &bytes(int offset, int width)
    {
        return add({.offset = offset, .width = width, .encode = encodeBytes<R, At<M>>});
    }
    Fields &packed(int offset, int width, std::uint32_t named, void (*split)(R &, std::uint32_t),
                   std::uint32_t (*build)(R &))
    {
        return add({.offset = offset,
                    .width = width,
                    .named = named & widthMask(width),
                    .split = split,
                    .build = build,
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

// Computes the spans of a finished layout.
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
    return layout;
}

// ---- The fields of a layout as types ----
//
// Each field of a layout is a type that gives its place and rule as template
// arguments: `add` enters it into the writer's table (through `Fields`),
// `decode` turns its bytes into its member. A layout is a FieldList per
// segment, entered by `describe`.

// The byte offset of a member in the record object, the same for every
// object of R.
template <auto M, class R> std::size_t memberPlace(R &r)
{
    return static_cast<std::size_t>(reinterpret_cast<const char *>(&(r.*M)) - reinterpret_cast<const char *>(&r));
}

template <class R, auto M> using MemberOf = std::remove_reference_t<decltype(std::declval<R &>().*M)>;

// A number of 1, 2 or 4 bytes, read without sign below 4 bytes. I >= 0: the
// element I of an array member.
template <auto M, int Offset, int Width, int I = -1> struct Number {
    static_assert(Width == 1 || Width == 2 || Width == 4, "a number field is 1, 2 or 4 bytes wide");
    template <class R> static void add(Fields<R> &f) { f.template number<M, I>(Offset, Width); }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        At<M, I>::get(r) = static_cast<std::int32_t>(loadLe<Width>(rec + Offset));
    }
};
// A number in the range up to Bound: a value read above it becomes -1. With
// Normalize the writer first brings the member into range.
template <auto M, int Offset, int Width, std::int32_t Bound, bool Normalize = false, int I = -1> struct Bounded {
    static_assert(Width == 1 || Width == 2 || Width == 4, "a number field is 1, 2 or 4 bytes wide");
    template <class R> static void add(Fields<R> &f) { f.template bounded<M, I>(Offset, Width, Bound, Normalize); }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        const auto v = static_cast<std::int32_t>(loadLe<Width>(rec + Offset));
        At<M, I>::get(r) = v > Bound ? -1 : v;
    }
};
// A flag: any value but 0 is set.
template <auto M, int Offset, int Width, int I = -1> struct Flag {
    static_assert(Width == 1 || Width == 2 || Width == 4, "a flag field is 1, 2 or 4 bytes wide");
    template <class R> static void add(Fields<R> &f) { f.template flag<M, I>(Offset, Width); }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        At<M, I>::get(r) = loadLe<Width>(rec + Offset) != 0;
    }
};

// Every element of an array member, element k at Offset + Stride * k, by the
// rule of `Element<offset, k>`.
template <auto M, int Offset, int Stride, template <int, int> class Element> struct EachOf {
    template <class R> static constexpr int count() { return static_cast<int>(std::tuple_size_v<MemberOf<R, M>>); }
    template <class R> static void add(Fields<R> &f)
    {
        [&]<int... K>(std::integer_sequence<int, K...>) { (Element<Offset + Stride * K, K>::add(f), ...); }
        (std::make_integer_sequence<int, count<R>()>{});
    }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        if constexpr (wholeCopy<R>()) {
            std::memcpy((r.*M).data(), rec + Offset, sizeof(MemberOf<R, M>));
        } else {
            [&]<int... K>(std::integer_sequence<int, K...>) { (Element<Offset + Stride * K, K>::decode(r, rec), ...); }
            (std::make_integer_sequence<int, count<R>()>{});
        }
    }

private:
    // Plain 4-byte numbers side by side in the record and in the array: on a
    // little-endian machine the array is the field's bytes as they lie.
    template <class R> static constexpr bool wholeCopy()
    {
        return std::endian::native == std::endian::little && Stride == 4 &&
               std::is_same_v<Element<Offset, 0>, Number<M, Offset, 4, 0>> &&
               std::is_same_v<typename MemberOf<R, M>::value_type, std::int32_t> &&
               sizeof(MemberOf<R, M>) == 4 * std::tuple_size_v<MemberOf<R, M>>;
    }
};
template <auto M, int Width> struct NumberAt {
    template <int Offset, int K> using Element = Number<M, Offset, Width, K>;
};
template <auto M, int Width, std::int32_t Bound> struct BoundedAt {
    template <int Offset, int K> using Element = Bounded<M, Offset, Width, Bound, false, K>;
};
template <auto M, int Width> struct FlagAt {
    template <int Offset, int K> using Element = Flag<M, Offset, Width, K>;
};
template <auto M, int Offset, int Width, int Stride> using Numbers =
    EachOf<M, Offset, Stride, NumberAt<M, Width>::template Element>;
template <auto M, int Offset, int Width, int Stride, std::int32_t Bound> using Boundeds =
    EachOf<M, Offset, Stride, BoundedAt<M, Width, Bound>::template Element>;
template <auto M, int Offset, int Width, int Stride> using Flags =
    EachOf<M, Offset, Stride, FlagAt<M, Width>::template Element>;

// A text of Width bytes (see DecodeFieldText). Text fields keep the bytes
// they were read from (see KeptTextBytes), under the member's place in the
// record, and write them back while the member holds the text they read as.
template <auto M, int Offset, int Width> struct Text {
    static_assert(Width > 0 && Width <= static_cast<int>(KeptTextBytes::kMaxBytes),
                  "a text field is wider than the bytes a record keeps of it");
    template <class R> static void add(Fields<R> &f) { f.template text<M>(Offset, Width); }
    template <class R> static void decode(R &r, const Byte *rec)
    {
        DecodeFieldText(rec + Offset, Width, r.IsBig5, r.*M);
        r.KeptText.keep(memberPlace<M>(r), rec + Offset, Width);
    }
};
// A name in two pieces: bytes 1-4 at Offset followed by a zero byte, bytes
// 5-8 at Offset2. The text runs from the first piece straight into the
// second. The kept bytes are the five of the first piece (with the byte that
// ends it, as it was) and the four of the second.
template <auto M, int Offset, int Offset2> struct SplitName {
    template <class R> static void add(Fields<R> &f) { f.template splitName<M>(Offset, Offset2); }
    template <class R> static void decode(R &r, const Byte *rec)
    {
        Byte kept[9];
        std::memcpy(kept, rec + Offset, 5);
        std::memcpy(kept + 5, rec + Offset2, 4);
        Byte joined[8];
        std::memcpy(joined, kept, 4);
        std::memcpy(joined + 4, kept + 5, 4);
        DecodeFieldText(joined, 8, r.IsBig5, r.*M);
        r.KeptText.keep(memberPlace<M>(r), kept, 9);
    }
};
// Width bytes copied as they lie into an array member of bytes.
template <auto M, int Offset, int Width> struct RawBytes {
    template <class R> static void add(Fields<R> &f) { f.template bytes<M>(Offset, Width); }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        static_assert(sizeof(MemberOf<R, M>) == Width);
        std::memcpy((r.*M).data(), rec + Offset, Width);
    }
};
// A value whose bits several members share: Split gives the members their
// bits, Build makes the value of them; the bits outside Named are kept as
// read when the field is written.
template <int Offset, int Width, std::uint32_t Named, auto Split, auto Build> struct Packed {
    static_assert(Width == 1 || Width == 2 || Width == 4, "a packed field is 1, 2 or 4 bytes wide");
    template <class R> static void add(Fields<R> &f) { f.packed(Offset, Width, Named, Split, Build); }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        Split(r, loadLe<Width>(rec + Offset));
    }
};

// Fields that exist only when Condition holds for the record; it may ask
// members that the fields before it give (the army unit's union).
template <auto Condition, class... F> struct When {
    template <class R> static void add(Fields<R> &f)
    {
        f.when(Condition);
        (F::add(f), ...);
        f.when(nullptr);
    }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        if (Condition(r))
            (F::template decode<R>(r, rec), ...);
    }
};

// Fields decoded in their order: those of one segment, or a part of them.
template <class... F> struct FieldList {
    template <class R> static void add(Fields<R> &f) { (F::add(f), ...); }
    template <class R> [[gnu::always_inline]] static void decode(R &r, const Byte *rec)
    {
        (F::template decode<R>(r, rec), ...);
    }
};

template <class R, class... Lists>
void decodeTable(const Layout<R> &layout, std::span<R> records, const Byte *const *tables, int first)
{
    for (R &r : records) {
        if (!layout.holds(r.Index))
            continue;
        const int i = r.Index - first;
        [&]<std::size_t... K>(std::index_sequence<K...>)
        {
            (Lists::decode(r, tables[K] + layout.segments[K].stride * i), ...);
        }
        (std::index_sequence_for<Lists...>{});
        if (layout.afterRead)
            layout.afterRead(r);
        r.Changed = false;
    }
}

// Enters the fields of the layout's segments, one FieldList per segment in
// their order, and computes its spans.
template <class R, class... Lists> Layout<R> describe(Layout<R> layout)
{
    if (layout.segments.size() != sizeof...(Lists))
        throw std::logic_error("a record layout needs one field list per segment");
    [&]<std::size_t... K>(std::index_sequence<K...>)
    {
        (
            [&] {
                Fields<R> fields(layout.segments[K]);
                Lists::add(fields);
            }(),
            ...);
    }
    (std::index_sequence_for<Lists...>{});
    layout.decodeTable = decodeTable<R, Lists...>;
    return seal(std::move(layout));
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
    // The memory save compares the records with its own copy of the game's tables.
    bool sameAsRead(std::int64_t, std::size_t) { return true; }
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
    bool sameAsRead(std::int64_t at, std::size_t size)
    {
        return at >= 0 && f_.sameAsRead(static_cast<std::uint64_t>(at), size);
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

// Reads one record. All its bytes are read before any member changes, so a
// failed read leaves the record as it was.
template <class R, class Source> TransferResult readRecord(const Layout<R> &layout, R &r, Source source)
{
    if (!layout.holds(r.Index))
        return TransferResult::notHeld();
    if (auto size = source.checkSize(layout); !size.ok())
        return size;
    std::array<std::array<Byte, kMaxSpan>, kMaxSegments> buffers;
    std::array<const Byte *, kMaxSegments> records{};
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &s = layout.segments[k];
        const std::int64_t at = s.recordAt(r.Index) + s.spanBegin;
        if (!source.read(at, buffers[k].data() + s.spanBegin, static_cast<std::size_t>(s.spanEnd - s.spanBegin)))
            return failed(TransferStatus::ReadFailed, layout, r.Index, source, at);
        records[k] = buffers[k].data();
    }
    layout.decodeTable(layout, std::span<R>(&r, 1), records.data(), r.Index);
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
    tables[0] = tableBuffer(total);
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        if (k > 0)
            tables[k] = tables[k - 1] + sizes[k - 1];
        const std::int64_t from = layout.segments[k].recordAt(lo);
        if (!source.read(from, tables[k], sizes[k]))
            return failed(TransferStatus::ReadFailed, layout, lo, source, from);
    }
    layout.decodeTable(layout, records, tables.data(), lo);
    return TransferResult::done();
}

// Writes one record: each table's part of it (from its first field to its
// last) in one transfer, so that it is wholly old or wholly new in the
// source. That span is read first, in one read, and its fields are written
// over it: the bytes between them go back as read, fields with bits that no
// member names keep those bits, and numbers in a range and flags keep their
// bytes while the member still reads as them. A record whose bytes (in each
// table, its span) are no longer those it was read from is not written. When
// a transfer fails, the bytes read are written back over it and over the
// tables written before it: a transfer may have failed after part of it went
// in. `Changed` is cleared only when every write succeeded; a caller that
// must know what a failed write left reads the record back.
template <class R, class Source> TransferResult writeRecord(const Layout<R> &layout, R &r, Source source)
{
    if (!layout.holds(r.Index))
        return TransferResult::notHeld();
    if (auto size = source.checkSize(layout); !size.ok())
        return size;
    for (const auto &s : layout.segments)
        if (!source.sameAsRead(s.recordAt(r.Index) + s.spanBegin, static_cast<std::size_t>(s.spanEnd - s.spanBegin)))
            return TransferResult::failure(TransferStatus::ChangedSinceRead,
                                           std::string(layout.kind) + " " + std::to_string(r.Index) + " in the " +
                                               layout.source + " changed since it was read");
    std::array<std::array<Byte, kMaxSpan>, kMaxSegments> buffers, before;
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &s = layout.segments[k];
        const std::int64_t at = s.recordAt(r.Index) + s.spanBegin;
        const auto size = static_cast<std::size_t>(s.spanEnd - s.spanBegin);
        if (!source.read(at, buffers[k].data() + s.spanBegin, size))
            return failed(TransferStatus::ReadFailed, layout, r.Index, source, at);
        std::memcpy(before[k].data() + s.spanBegin, buffers[k].data() + s.spanBegin, size);
    }
    for (std::size_t k = 0; k < layout.segments.size(); ++k)
        for (const auto &f : layout.segments[k].fields)
            if (f.applies(r))
                f.encode(f, r, buffers[k].data());
    for (std::size_t k = 0; k < layout.segments.size(); ++k) {
        const auto &s = layout.segments[k];
        const std::int64_t at = s.recordAt(r.Index) + s.spanBegin;
        const auto size = static_cast<std::size_t>(s.spanEnd - s.spanBegin);
        if (source.write(at, buffers[k].data() + s.spanBegin, size))
            continue;
        for (std::size_t back = k + 1; back-- > 0;) {
            const auto &w = layout.segments[back];
            (void)source.write(w.recordAt(r.Index) + w.spanBegin, before[back].data() + w.spanBegin,
                               static_cast<std::size_t>(w.spanEnd - w.spanBegin));
        }
        return failed(TransferStatus::WriteFailed, layout, r.Index, source, at);
    }
    r.Changed = false;
    return TransferResult::done();
}

}  // namespace gamedata::layout
