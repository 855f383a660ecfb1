// A copy of the game's entity tables as the entity editor read them.
//
// The memory read copies every table with one read per table and decodes the
// records from the copy, so each record holds exactly the bytes the copy
// holds. The memory save compares, for each record it is about to write, the
// record's bytes in the game now with its bytes in the copy: a record that the
// game changed since it was read is not written. After a write the record's
// bytes are read back into the copy.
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
    bool capture(platform::GameMemory &game);
    bool empty() const { return ranges_.empty(); }
    void clear() { ranges_.clear(); }

    // The byte ranges of one record in the game's memory: its table record,
    // and for cities, gates and ports the durability in the building state.
    struct Span {
        platform::GameAddress address;
        std::uint32_t size;
    };
    static std::vector<Span> RecordSpans(EntityKind kind, int index);

    enum class Check { Same, Differs, ReadFailed };
    // Compares the record's bytes in the game now with the copy.
    Check compare(platform::GameMemory &game, EntityKind kind, int index) const;
    // Reads the record's bytes from the game into the copy again.
    bool refresh(platform::GameMemory &game, EntityKind kind, int index);

    // Reads from the copy; false for bytes that it does not hold.
    bool read(platform::GameAddress address, void *buffer, std::size_t size) override;
    // The copy is not written.
    bool write(platform::GameAddress, const void *, std::size_t) override { return false; }

private:
    struct Range {
        platform::GameAddress address;
        std::vector<std::uint8_t> bytes;
    };
    const std::uint8_t *find(platform::GameAddress address, std::size_t size) const;
    std::vector<Range> ranges_;
};

}  // namespace editor
