// Table-driven checks of a record layout against the game's layout as the
// game documents it: every field read from exactly its offset, width and rule,
// written back to exactly its place, and no byte outside the record's
// transferred ranges ever written.
//
// The sources are filled with a sentinel pattern of printable ASCII bytes (so
// words are positive and texts are plain), and each check pokes its own value
// into the one field it looks at.
#pragma once

#include "gamedata/GameFile.h"
#include "gamedata/TransferResult.h"
#include "tests/gamedata/FakeGameFile.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kit {

using Bytes = std::vector<std::uint8_t>;
using gamedata::TransferResult;

inline std::uint8_t sentinel(std::int64_t pos)
{
    return static_cast<std::uint8_t>(0x21 + ((pos * 37 + (pos >> 7) * 11) % 94));
}

inline Bytes le(std::uint32_t v, int width)
{
    Bytes b;
    for (int k = 0; k < width; ++k, v >>= 8)
        b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

enum class Rule {
    Number,   // 1 and 2 bytes unsigned, 4 bytes signed; written as the low bytes
    Bounded,  // as Number, but a value above `bound` reads as -1
    Flag,     // not zero reads true; written 1 or 0
};

template <class R> struct FieldCase {
    const char *name;
    int segment;  // 0: the record; 1: its building state (durability)
    int offset;
    int width;
    Rule rule;
    std::int32_t bound;
    std::int32_t &(*number)(R &);
    bool &(*flag)(R &);
};

// One table of a source as the test sees it: where the tested record lies,
// how long a record is, and the bytes of a record that are transferred
// (inclusive ranges).
struct Table {
    std::int64_t at;
    int size;
    std::vector<std::pair<int, int>> moved;
};

template <class R> struct SourceCase {
    std::string name;
    bool isFile;
    std::size_t fileSize;
    std::vector<Table> tables;
    std::function<R()> make;  // a fresh record of the tested number
    std::function<TransferResult(R &, platform::GameMemory &, gamedata::GameFile &)> read;
    std::function<TransferResult(R &, platform::GameMemory &, gamedata::GameFile &)> write;
    std::vector<FieldCase<R>> fields;
    // Bytes set in the sentinel before each check: (table, offset, bytes).
    std::vector<std::tuple<int, int, Bytes>> preset;
};

// A source filled with the sentinel around the tested record.
template <class R> class World {
public:
    explicit World(const SourceCase<R> &c) : c_(c), file_(c.isFile ? c.fileSize : 0)
    {
        if (c.isFile) {
            for (std::size_t i = 0; i < file_.bytes.size(); ++i)
                file_.bytes[i] = sentinel(static_cast<std::int64_t>(i));
        } else {
            for (const auto &t : c.tables) {
                Bytes b;
                for (std::int64_t p = t.at - t.size; p < t.at + 2 * t.size; ++p)
                    b.push_back(sentinel(p));
                memory_.poke(static_cast<platform::GameAddress>(t.at - t.size), b);
            }
        }
        for (const auto &[table, offset, bytes] : c.preset)
            poke(table, offset, bytes);
    }

    void poke(int table, int offset, const Bytes &b)
    {
        const std::int64_t at = c_.tables[table].at + offset;
        if (c_.isFile)
            std::copy(b.begin(), b.end(), file_.bytes.begin() + at);
        else
            memory_.poke(static_cast<platform::GameAddress>(at), b);
    }
    Bytes peek(int table, int offset, int n) const
    {
        const std::int64_t at = c_.tables[table].at + offset;
        if (c_.isFile)
            return Bytes(file_.bytes.begin() + at, file_.bytes.begin() + at + n);
        return memory_.peek(static_cast<platform::GameAddress>(at), static_cast<std::size_t>(n));
    }
    TransferResult read(R &r) { return c_.read(r, memory_, file_); }
    TransferResult write(R &r) { return c_.write(r, memory_, file_); }

    // Every byte of the source that the test looks at, with its position.
    std::vector<std::pair<std::int64_t, std::uint8_t>> snapshot() const
    {
        std::vector<std::pair<std::int64_t, std::uint8_t>> out;
        if (c_.isFile) {
            for (std::size_t i = 0; i < file_.bytes.size(); ++i)
                out.emplace_back(static_cast<std::int64_t>(i), file_.bytes[i]);
            return out;
        }
        for (const auto &t : c_.tables) {
            const Bytes b =
                memory_.peek(static_cast<platform::GameAddress>(t.at - t.size), static_cast<std::size_t>(3 * t.size));
            for (std::size_t i = 0; i < b.size(); ++i)
                out.emplace_back(t.at - t.size + static_cast<std::int64_t>(i), b[i]);
        }
        return out;
    }

    bool moved(std::int64_t pos) const
    {
        for (const auto &t : c_.tables)
            for (const auto &[a, b] : t.moved)
                if (pos >= t.at + a && pos <= t.at + b)
                    return true;
        return false;
    }

    // Positions outside the transferred ranges whose byte differs from `before`.
    std::vector<std::int64_t> strayChanges(const std::vector<std::pair<std::int64_t, std::uint8_t>> &before) const
    {
        std::vector<std::int64_t> out;
        const auto now = snapshot();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i].second != before[i].second && !moved(now[i].first))
                out.push_back(now[i].first);
        return out;
    }

    testsupport::FakeGameMemory &memory() { return memory_; }
    testsupport::FakeGameFile &file() { return file_; }

private:
    const SourceCase<R> &c_;
    testsupport::FakeGameMemory memory_;
    testsupport::FakeGameFile file_;
};

// Each field reads from exactly its offset, width and rule.
template <class R> void checkReads(const SourceCase<R> &c)
{
    SCOPED_TRACE(c.name);
    for (const auto &f : c.fields) {
        SCOPED_TRACE(f.name);
        auto readWith = [&](const Bytes &value) {
            World<R> w(c);
            w.poke(f.segment, f.offset, value);
            R r = c.make();
            r.Changed = true;
            EXPECT_TRUE(w.read(r).ok());
            EXPECT_FALSE(r.Changed);
            return r;
        };
        switch (f.rule) {
        case Rule::Number: {
            // High bits set: narrow fields read unsigned, 4-byte fields signed.
            const std::uint32_t v = f.width == 1 ? 0xC7u : f.width == 2 ? 0xBEEFu : 0x89ABCDEFu;
            R r = readWith(le(v, f.width));
            EXPECT_EQ(f.number(r), static_cast<std::int32_t>(v));
            break;
        }
        case Rule::Bounded: {
            R r = readWith(le(static_cast<std::uint32_t>(f.bound), f.width));
            EXPECT_EQ(f.number(r), f.bound) << "the bound itself is kept";
            r = readWith(le(static_cast<std::uint32_t>(f.bound) + 1, f.width));
            EXPECT_EQ(f.number(r), -1) << "above the bound reads as none";
            r = readWith(le(0xFFFFFFFFu, f.width));
            EXPECT_EQ(f.number(r), -1);
            if (f.width == 4) {
                r = readWith(le(static_cast<std::uint32_t>(-5), 4));
                EXPECT_EQ(f.number(r), -5) << "negative values stay";
            }
            break;
        }
        case Rule::Flag: {
            R r = readWith(le(f.width == 1 ? 2u : 0x00010000u, f.width));
            EXPECT_TRUE(f.flag(r));
            r = readWith(Bytes(static_cast<std::size_t>(f.width), 0));
            EXPECT_FALSE(f.flag(r));
            break;
        }
        }
    }
}

// Flags holding 2, 5 and all ones that nobody touched, and a number of the
// record saved: only the number's bytes change.
template <class R> void checkUntouchedFlagsKeepTheirBytes(const SourceCase<R> &c)
{
    const FieldCase<R> *number = nullptr;
    World<R> w(c);
    const std::uint32_t held[] = {2u, 5u, 0xFFFFFFFFu};
    int flags = 0;
    for (const auto &f : c.fields) {
        if (f.rule == Rule::Flag)
            w.poke(f.segment, f.offset, le(held[flags++ % 3], f.width));
        else if (f.rule == Rule::Number && !number)
            number = &f;
    }
    if (flags == 0 || !number)
        return;
    SCOPED_TRACE(std::string("flags kept when ") + number->name + " is saved");
    R r = c.make();
    ASSERT_TRUE(w.read(r).ok());
    const auto before = w.snapshot();
    const Bytes value = le(static_cast<std::uint32_t>(number->number(r)) ^ 0x5Au, number->width);
    number->number(r) ^= 0x5A;
    r.Changed = true;
    ASSERT_TRUE(w.write(r).ok());
    const auto after = w.snapshot();
    const std::int64_t from = c.tables[number->segment].at + number->offset;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::int64_t pos = after[i].first;
        if (pos < from || pos >= from + number->width) {
            EXPECT_EQ(after[i].second, before[i].second) << "byte " << pos << " changed";
        }
    }
    EXPECT_EQ(w.peek(number->segment, number->offset, number->width), value);
}

// Each field is written to exactly its place, and nothing outside the
// transferred ranges changes.
template <class R> void checkWrites(const SourceCase<R> &c)
{
    SCOPED_TRACE(c.name);
    for (const auto &f : c.fields) {
        SCOPED_TRACE(f.name);
        // `present`, when given, is what the source holds at the field before the read.
        auto writeWith = [&](auto set, const Bytes &expected, const Bytes *present = nullptr) {
            World<R> w(c);
            if (present)
                w.poke(f.segment, f.offset, *present);
            R r = c.make();
            ASSERT_TRUE(w.read(r).ok());
            const auto before = w.snapshot();
            set(r);
            r.Changed = true;
            const TransferResult result = w.write(r);
            EXPECT_TRUE(result.ok()) << result.message;
            EXPECT_FALSE(r.Changed);
            EXPECT_EQ(w.peek(f.segment, f.offset, f.width), expected);
            EXPECT_EQ(w.strayChanges(before), std::vector<std::int64_t>{});
        };
        switch (f.rule) {
        case Rule::Number:
            writeWith([&](R &r) { f.number(r) = 0x7A5B3C1D; }, le(0x7A5B3C1D, f.width));
            writeWith([&](R &r) { f.number(r) = -1; }, le(0xFFFFFFFF, f.width));
            break;
        case Rule::Bounded: {
            writeWith([&](R &r) { f.number(r) = f.bound; }, le(static_cast<std::uint32_t>(f.bound), f.width));
            // "None" over a number in range is written; over one above the
            // range, which reads as none already, the bytes stay as they are.
            const Bytes zero = le(0, f.width), above = le(static_cast<std::uint32_t>(f.bound) + 1, f.width);
            writeWith([&](R &r) { f.number(r) = -1; }, le(0xFFFFFFFF, f.width), &zero);
            writeWith([&](R &r) { f.number(r) = -1; }, above, &above);
            break;
        }
        case Rule::Flag: {
            // A flag set over 0 is written as 1 and a cleared one as 0; a set
            // flag over any other value keeps it.
            const Bytes zero = le(0, f.width);
            writeWith([&](R &r) { f.flag(r) = true; }, le(1, f.width), &zero);
            writeWith([&](R &r) { f.flag(r) = false; }, zero);
            for (const std::uint32_t v : {2u, 5u, 0xFFFFFFFFu}) {
                const Bytes held = le(v, f.width);
                writeWith([&](R &r) { f.flag(r) = true; }, held, &held);
            }
            break;
        }
        }
    }
    checkUntouchedFlagsKeepTheirBytes(c);
}

// A read followed by a write without a change leaves the source as it was
// (once the record's fields hold what the record writes: zero-padded texts,
// identifiers within bounds).
template <class R> void checkRoundTrip(const SourceCase<R> &c)
{
    SCOPED_TRACE(c.name);
    World<R> w(c);
    const auto sentinelBytes = w.snapshot();
    R first = c.make();
    ASSERT_TRUE(w.read(first).ok());
    ASSERT_TRUE(w.write(first).ok());
    EXPECT_EQ(w.strayChanges(sentinelBytes), std::vector<std::int64_t>{});
    const auto written = w.snapshot();

    R second = c.make();
    ASSERT_TRUE(w.read(second).ok());
    EXPECT_TRUE(second == first) << "a record reads back as it was written";
    ASSERT_TRUE(w.write(second).ok());
    EXPECT_TRUE(w.snapshot() == written) << "read then write changes no byte";
}

}  // namespace kit

// Accessors for the field tables.
#define KIT_INT(R, m) [](R &r) -> std::int32_t & { return r.m; }, nullptr
#define KIT_FLAG(R, m) nullptr, [](R &r) -> bool & { return r.m; }
