/*
 * Maps an army record to its bytes in the game's memory and moves it across in either direction.
 * One layout describes every field's place; the read and write methods hand it to the shared
 * record functions together with a MemorySource. Part of the record has two meanings, chosen by
 * whether the unit is a transport, and afterRead settles the values that depend on the whole
 * record.
 */
#include "gamedata/ArmyObject.h"

#include "gamedata/GameTables.h"
#include "gamedata/RecordLayout.h"

namespace gamedata {

namespace {

using namespace layout;
using A = TArmyObject;

bool isTransport(const A &a) { return a.IsTransport(); }
// The exact opposite of isTransport, so just one of the two conditional field groups in the layout
// applies to a record.
bool isCombat(const A &a) { return !a.IsTransport(); }

// Only bit 0 is taken: a value of 6 reads as not acted, 7 as acted.
void splitActed(A &a, std::uint32_t v) { a.Acted = v & 1; }
std::uint32_t buildActed(A &a) { return a.Acted ? 1u : 0u; }

// A transport's cargo slots 2-11: kind and amount, 8 bytes each from byte 104.
template <int M> using CargoSlot =
    FieldList<Number<&A::SlotKinds, 104 + 8 * M, 4, 2 + M>, Number<&A::SlotAmounts, 108 + 8 * M, 4, 2 + M>>;
// Turns the sequence 0 to 9 into ten slots. For M = 7 the kind is at byte 160 and the amount at
// 164, stored at index 9; the last slot ends at byte 183.
template <class Slots> struct CargoSlots;
template <int... M> struct CargoSlots<std::integer_sequence<int, M...>> : FieldList<CargoSlot<M>...> {
};

void afterRead(A &a)
{
    // In a transport, bytes 164-167 hold a cargo amount, so these four have no value of their own
    // and are set to zero.
    if (isTransport(a))
        a.ReactionFlag = a.ReactionMove = a.Command = a.OutTurn = 0;
    // A leader of -1 marks an entry that holds no army.
    a.Valid = a.LeaderId != -1;
}

Layout<A> memoryLayout()
{
    Layout<A> l{.kind = "army unit", .source = "game memory", .first = 0, .last = tables::kArmies - 1};
    l.segments.push_back({.base = tables::kArmyTable, .stride = tables::kArmySize});
    l.afterRead = afterRead;
    // clang-format off
    return describe<A, FieldList<
        Number<&A::Direction, 4, 4>,
        Number<&A::Kind, 8, 4>,
        Number<&A::LeaderId, 12, 4>,
        Number<&A::Deputy1Id, 16, 4>,
        Number<&A::Deputy2Id, 20, 4>,
        Number<&A::Troops, 24, 2>,
        Number<&A::Morale, 26, 1>,
        Number<&A::Gold, 28, 4>,
        Number<&A::Food, 32, 4>,
        Number<&A::StatusId, 36, 4>,
        Number<&A::Turns, 40, 4>,
        Number<&A::PosX, 60, 2>,
        Number<&A::PosY, 62, 2>,
        // Bit 0 is Acted; bits 1-31 belong to the game.
        Packed<64, 4, 0x1, splitActed, buildActed>,
        Number<&A::SlotKinds, 72, 4, 0>,
        Number<&A::SlotAmounts, 76, 4, 0>,
        Number<&A::SlotKinds, 80, 4, 1>,
        Number<&A::SlotAmounts, 84, 4, 1>,
        Numbers<&A::Stats, 196, 1, 1>,
        Number<&A::Attack, 201, 1>,
        Number<&A::Defence, 202, 1>,
        Number<&A::Build, 203, 1>,
        Number<&A::Move, 204, 4>,
        Numbers<&A::Aptitudes, 208, 4, 4>,
        // Bytes 104-183: a transport's cargo slots, or a combat unit's four values.
        When<isTransport, CargoSlots<std::make_integer_sequence<int, 10>>>,
        When<isCombat,
            Number<&A::ReactionFlag, 164, 1>,
            Number<&A::ReactionMove, 165, 1>,
            Number<&A::Command, 166, 1>,
            Number<&A::OutTurn, 167, 1>>>>(std::move(l));
    // clang-format on
}

const Layout<A> &inMemory()
{
    // Built on the first call and then shared by every read and write.
    static const Layout<A> l = memoryLayout();
    return l;
}

}  // namespace

TArmyObject::TArmyObject(int index, bool isBig5) : IsBig5(isBig5), Index(index) {}

// A unit that is no transport and whose Kind is not 0 gets an empty text.
std::string TArmyObject::GetKindText() const { return IsTransport() ? "运输" : Kind == 0 ? "战斗" : ""; }

std::string TArmyObject::GetActedText() const { return Acted ? "完" : "未"; }

TransferResult TArmyObject::ReadFromMemory(platform::GameMemory &memory)
{
    return readRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TArmyObject::WriteToMemory(platform::GameMemory &memory)
{
    return writeRecord(inMemory(), *this, MemorySource(memory));
}
TransferResult TArmyObject::ReadAllFromMemory(platform::GameMemory &memory, std::span<TArmyObject> records)
{
    return readRecords(inMemory(), records, MemorySource(memory));
}

}  // namespace gamedata
