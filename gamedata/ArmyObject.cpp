#include "gamedata/ArmyObject.h"

#include "gamedata/GameTables.h"
#include "gamedata/RecordLayout.h"

namespace gamedata {

namespace {

using namespace layout;
using A = TArmyObject;

bool isTransport(const A &a) { return a.Kind != 0; }
bool isCombat(const A &a) { return a.Kind == 0; }

void afterRead(A &a)
{
    if (isTransport(a))
        a.ReactionFlag = a.ReactionMove = a.Command = a.OutTurn = 0;
    a.Valid = a.LeaderId != -1;
}

Layout<A> memoryLayout()
{
    Layout<A> l{.kind = "army unit", .source = "game memory", .first = 0, .last = tables::kArmies - 1};
    l.segments.push_back({.base = tables::kArmyTable, .stride = tables::kArmySize});
    Fields<A> f(l.segments[0]);
    f.number<&A::Direction>(4, 4)
        .number<&A::Kind>(8, 4)
        .number<&A::LeaderId>(12, 4)
        .number<&A::Deputy1Id>(16, 4)
        .number<&A::Deputy2Id>(20, 4)
        .number<&A::Troops>(24, 2)
        .number<&A::Morale>(26, 1)
        .number<&A::Gold>(28, 4)
        .number<&A::Food>(32, 4)
        .number<&A::StatusId>(36, 4)
        .number<&A::Turns>(40, 4)
        .number<&A::PosX>(60, 2)
        .number<&A::PosY>(62, 2)
        // Bit 0 is Acted; bits 1-31 belong to the game.
        .packed(
            64, 4, 0x1, [](A &a, std::uint32_t v) { a.Acted = v & 1; },
            [](A &a) -> std::uint32_t { return a.Acted ? 1u : 0u; })
        .number<&A::SlotKinds, 0>(72, 4)
        .number<&A::SlotAmounts, 0>(76, 4)
        .number<&A::SlotKinds, 1>(80, 4)
        .number<&A::SlotAmounts, 1>(84, 4)
        .numbers<&A::Stats>(196, 1, 1)
        .number<&A::Attack>(201, 1)
        .number<&A::Defence>(202, 1)
        .number<&A::Build>(203, 1)
        .number<&A::Move>(204, 4)
        .numbers<&A::Aptitudes>(208, 4, 4);
    // Bytes 104-183: a transport's cargo slots, or a combat unit's four values.
    f.when(isTransport);
    [&]<int... M>(std::integer_sequence<int, M...>)
    {
        ((f.number<&A::SlotKinds, 2 + M>(104 + 8 * M, 4).template number<&A::SlotAmounts, 2 + M>(108 + 8 * M, 4)), ...);
    }
    (std::make_integer_sequence<int, 10>{});
    f.when(isCombat)
        .number<&A::ReactionFlag>(164, 1)
        .number<&A::ReactionMove>(165, 1)
        .number<&A::Command>(166, 1)
        .number<&A::OutTurn>(167, 1);
    l.afterRead = afterRead;
    return seal(std::move(l));
}

const Layout<A> &inMemory()
{
    static const Layout<A> l = memoryLayout();
    return l;
}

}  // namespace

TArmyObject::TArmyObject(int index, bool isBig5) : IsBig5(isBig5), Index(index) {}

std::string TArmyObject::GetKindText() const { return Kind == 0 ? "战斗" : Kind == 1 ? "运输" : ""; }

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
