// A copy of the game's entity tables as the entity editor read them, and
// the process it read them from.
//
// The memory read copies every table with one read per table and decodes the
// records from the copy, so each record holds exactly the bytes the copy
// holds. The memory save writes only into the process the copy was read
// from, and compares, for each record it is about to write, the record's
// bytes in the game now with its bytes in the copy: a record that the game
// changed since it was read is not written. A record that is the same is
// written over those bytes (WriteThrough), and what went in is taken into
// the copy.
#pragma once

#include "platform/GameMemory.h"

#include <cstdint>
#include <vector>

namespace editor {

enum class EntityKind { General, Force, Legion, City, Gate, Port, Army, Treasure };

class MemorySnapshot : public platform::GameMemory {
public:
    // Copies every entity table of the game (and the building states); false
    // when any read failed, and the snapshot is then empty.
    bool capture(platform::GameMemory &game, const platform::ProcessMark &process);
    bool empty() const { return ranges_.empty(); }
    void clear() { ranges_.clear(); }
    // The process the copy was read from.
    const platform::ProcessMark &process() const { return process_; }

    // The byte ranges of one record in the game's memory: its table record,
    // and for cities, gates and ports the durability in the building state.
    struct Span {
        platform::GameAddress address;
        std::uint32_t size;
    };
    static std::vector<Span> RecordSpans(EntityKind kind, int index);

    // Bytes of the game at an address.
    struct Range {
        platform::GameAddress address;
        std::vector<std::uint8_t> bytes;
    };

    enum class Check { Same, Differs, ReadFailed };
    // Compares the record's bytes in the game now with the copy.
    Check compare(platform::GameMemory &game, EntityKind kind, int index) { return check(game, kind, index, false); }
    // The same, and takes the record's bytes in the game now into the copy;
    // when a read fails the copy stays.
    Check refresh(platform::GameMemory &game, EntityKind kind, int index) { return check(game, kind, index, true); }

    // The game as a record writer sees it for a record that compare() has
    // just found the same: reads come from the copy (the bytes the check
    // read), writes go into the game. Once the record is written, keep()
    // takes what went in into the copy.
    class WriteThrough : public platform::GameMemory {
    public:
        WriteThrough(MemorySnapshot &copy, platform::GameMemory &game) : copy_(copy), game_(game) {}
        bool read(platform::GameAddress address, void *buffer, std::size_t size) override
        {
            return copy_.read(address, buffer, size);
        }
        bool write(platform::GameAddress address, const void *buffer, std::size_t size) override;
        void keep();

    private:
        MemorySnapshot &copy_;
        platform::GameMemory &game_;
        std::vector<Range> written_;
    };

    // Reads from the copy; false for bytes that it does not hold.
    bool read(platform::GameAddress address, void *buffer, std::size_t size) override;
    // The copy is not written.
    bool write(platform::GameAddress, const void *, std::size_t) override { return false; }

private:
    std::uint8_t *find(platform::GameAddress address, std::size_t size);
    Check check(platform::GameMemory &game, EntityKind kind, int index, bool take);
    std::vector<Range> ranges_;
    platform::ProcessMark process_;
};

}  // namespace editor
