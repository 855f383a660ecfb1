// The places of a gathered apply: what each holds, and the order they go in.
#include "platform/WritePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using game::Bytes;
using game::GameAddress;
using game::Place;
using game::PlannedTransfer;

namespace {

constexpr game::PlanAreas kAreas{0x008A0000, 0x00920000, 0x00980000, 0x009A0000};

// A rel32 jump (E9) or call (E8) written at `at` that lands on `to`.
Bytes Rel32(std::uint8_t op, GameAddress at, GameAddress to)
{
    const GameAddress rel = to - (at + 5);
    return {op, std::uint8_t(rel), std::uint8_t(rel >> 8), std::uint8_t(rel >> 16), std::uint8_t(rel >> 24)};
}

PlannedTransfer Transfer(GameAddress at, Bytes bytes, const blocks::Block *block = nullptr, bool gameBytes = false)
{
    PlannedTransfer t{at, std::move(bytes), block ? std::string(block->name) : std::string(), {}, gameBytes, {}};
    if (block)
        t.blocks.push_back({block->address, block->size(), block});
    return t;
}

std::vector<GameAddress> Order(const std::vector<Place> &places)
{
    std::vector<GameAddress> out;
    for (const Place &p : places)
        out.push_back(p.address);
    return out;
}

// A block in the free memory of 16 bytes that jumps back into the game's
// code at `back` from its offset 8.
struct FreeBlock {
    FreeBlock(const char *name, GameAddress at, GameAddress back) : branches{{{8, back}}}
    {
        bytes.fill(0x90);
        const Bytes jump = Rel32(0xE9, at + 8, back);
        std::copy(jump.begin(), jump.end(), bytes.begin() + 8);
        block = {name, at, bytes, {}, branches};
    }
    std::array<std::uint8_t, 16> bytes{};
    std::array<blocks::Branch, 1> branches;
    blocks::Block block{};
};

}  // namespace

// A block, the slot value a later step writes into it and the call another
// page writes into its placeholder are one place, written once with all of
// it, before the hook that leads into it, whichever was gathered first.
TEST(WritePlan, ABlockGoesInOnceWithItsValuesAndHooksBeforeWhatLeadsIntoIt)
{
    FreeBlock block("Block", 0x008A1000, 0x00401005);
    const GameAddress hook = 0x00401000, other = 0x008A2000;
    const std::vector<PlannedTransfer> transfers = {
        Transfer(block.block.address, Bytes(block.bytes.begin(), block.bytes.end()), &block.block),
        Transfer(hook, Rel32(0xE9, hook, block.block.address)),
        Transfer(other, Bytes(8, 0xC3)),
        Transfer(block.block.address + 2, {0x34, 0x12}),                              // a slot value
        Transfer(block.block.address + 3, Rel32(0xE8, block.block.address + 3, other)),  // another page's call
    };
    const std::vector<Place> places = game::PlanPlaces(transfers, {}, kAreas);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(Order(places), (std::vector<GameAddress>{other, block.block.address, hook}))
        << "what it calls, the block, then the hook";
    const Place &p = places[1];
    EXPECT_EQ(p.bytes.size(), 16u);
    EXPECT_EQ(p.bytes[2], 0x34);
    EXPECT_EQ(Bytes(p.bytes.begin() + 3, p.bytes.begin() + 8), Rel32(0xE8, block.block.address + 3, other));
    EXPECT_EQ(p.transfers, (std::vector<std::size_t>{0, 3, 4}));
    EXPECT_EQ(p.names, "Block");
    EXPECT_TRUE(p.gaps.empty());
}

// A hook taken back (the game's own bytes) goes first, before the block it
// led into in an earlier apply is written again; a hook and the block that
// jumps back into the hook's patch lead into one another: the block, in the
// free memory, goes first.
TEST(WritePlan, TheGamesBytesGoFirstAndABlockBeforeTheHookItReturnsInto)
{
    FreeBlock block("Returns", 0x008A1000, 0x00401008);
    const GameAddress off = 0x00402000, hook = 0x00401000;
    const std::vector<PlannedTransfer> transfers = {
        Transfer(block.block.address, Bytes(block.bytes.begin(), block.bytes.end()), &block.block),
        Transfer(hook, [&] {
            Bytes b = Rel32(0xE9, hook, block.block.address);
            b.resize(10, 0x90);
            return b;
        }()),
        Transfer(off, {0x8B, 0x45, 0x08, 0x90, 0x90}, nullptr, true),
    };
    EXPECT_EQ(Order(game::PlanPlaces(transfers, {}, kAreas)),
              (std::vector<GameAddress>{off, block.block.address, hook}));
}

// A hook taken out whose game's bytes call into a block written in the same
// apply leads nowhere: it goes in first, before an unrelated block made
// before it and the block it calls.
TEST(WritePlan, TheGamesBytesGoFirstWhatEverTheyCall)
{
    FreeBlock unrelated("Unrelated", 0x008A2000, 0x00402005), called("Called", 0x008A1000, 0x00402005);
    const GameAddress off = 0x00401000;
    const std::vector<PlannedTransfer> transfers = {
        Transfer(unrelated.block.address, Bytes(unrelated.bytes.begin(), unrelated.bytes.end()), &unrelated.block),
        Transfer(called.block.address, Bytes(called.bytes.begin(), called.bytes.end()), &called.block),
        Transfer(off, Rel32(0xE8, off, called.block.address), nullptr, true),
    };
    const std::vector<Place> places = game::PlanPlaces(transfers, {}, kAreas);
    EXPECT_EQ(Order(places), (std::vector<GameAddress>{off, unrelated.block.address, called.block.address}));
    EXPECT_TRUE(places.front().leadsInto.empty());
}

// A table declared one place over two pages, of which a transfer writes
// bytes on the second only: an address on its first page leads into it, and
// the code that holds the address goes in after it.
TEST(WritePlan, AnAddressInADeclaredRunLeadsIntoItsPlaceOnAPageNoTransferWrites)
{
    const GameAddress table = 0x008E0000, code = 0x00401000;
    const std::vector<PlannedTransfer> transfers = {
        Transfer(code, {0x8B, 0x04, 0x85, 0x10, 0x00, 0x8E, 0x00}),  // mov eax, [eax*4 + 0x008E0010]
        Transfer(table + 0x1800, {1, 2, 3, 4}),
    };
    const std::pair<GameAddress, GameAddress> joined[] = {{table, table + 0x2000}};
    const std::vector<Place> places = game::PlanPlaces(transfers, joined, kAreas);
    EXPECT_EQ(Order(places), (std::vector<GameAddress>{table + 0x1800, code}));
    EXPECT_EQ(places.back().leadsInto, std::vector<GameAddress>{table + 0x1800});
}

// A run declared one place holds its entries as one transfer, with the
// bytes no entry writes read from the game (a gap); the program's data area
// is read for no calls or addresses.
TEST(WritePlan, ADeclaredRunIsOnePlaceAndDataLeadsNowhere)
{
    const GameAddress table = 0x008E80D0;
    std::vector<PlannedTransfer> transfers;
    for (GameAddress k = 0; k < 8; ++k)
        if (k != 5)
            transfers.push_back(Transfer(table + 4 * k, {1, 2, 3, std::uint8_t(k)}));
    // Data that reads as a call into the table and as its address.
    transfers.push_back(Transfer(0x00980000, Rel32(0xE8, 0x00980000, table)));
    const std::pair<GameAddress, GameAddress> joined[] = {{table, table + 32}};
    const std::vector<Place> places = game::PlanPlaces(transfers, joined, kAreas);
    ASSERT_EQ(places.size(), 2u);
    const auto p = std::ranges::find(places, table, &Place::address);
    ASSERT_NE(p, places.end());
    EXPECT_EQ(p->bytes.size(), 32u);
    EXPECT_EQ(p->gaps, (std::vector<std::pair<std::size_t, std::size_t>>{{20, 4}}));
    EXPECT_EQ(p->transfers.size(), 7u);
    EXPECT_TRUE(std::ranges::find(places, GameAddress{0x00980000}, &Place::address)->leadsInto.empty());
}

// An apply plans into the places and lists of the one before: plans of
// other sizes and kinds, one after another into the same storage, are each
// the plan made afresh.
TEST(WritePlan, APlanIntoTheStorageOfAnEarlierOneIsTheFreshPlan)
{
    FreeBlock block("Block", 0x008A1000, 0x00401008);
    const GameAddress table = 0x008E80D0, hook = 0x00401000;
    std::vector<PlannedTransfer> withBlock = {
        Transfer(block.block.address, Bytes(block.bytes.begin(), block.bytes.end()), &block.block),
        Transfer(hook, Rel32(0xE9, hook, block.block.address)),
        Transfer(block.block.address + 2, {0x34, 0x12}),
        Transfer(0x00402000, {0x8B, 0x45, 0x08, 0x90, 0x90}, nullptr, true),
    };
    std::vector<PlannedTransfer> tableWithGaps;
    for (GameAddress k = 0; k < 8; k += 3)
        tableWithGaps.push_back(Transfer(table + 4 * k, {1, 2, 3, std::uint8_t(k)}));
    tableWithGaps.push_back(Transfer(0x00980000, Bytes(600, 0x77)));
    const std::pair<GameAddress, GameAddress> joined[] = {{table, table + 32}};
    const std::vector<PlannedTransfer> one = {Transfer(0x00403000, {0xC3})};

    std::vector<Place> places;
    std::vector<std::size_t> order;
    const struct {
        const std::vector<PlannedTransfer> *transfers;
        std::span<const std::pair<GameAddress, GameAddress>> joined;
    } plans[] = {{&tableWithGaps, joined}, {&withBlock, {}}, {&one, {}}, {&tableWithGaps, joined}, {&withBlock, {}}};
    for (const auto &plan : plans) {
        const std::vector<Place> fresh = game::PlanPlaces(*plan.transfers, plan.joined, kAreas);
        game::PlanPlaces(*plan.transfers, plan.joined, kAreas, {}, places, order);
        ASSERT_EQ(order.size(), fresh.size());
        for (std::size_t t = 0; t < fresh.size(); ++t) {
            const Place &p = places[order[t]], &f = fresh[t];
            SCOPED_TRACE(f.address);
            EXPECT_EQ(p.address, f.address);
            EXPECT_EQ(p.bytes, f.bytes);
            EXPECT_EQ(p.gaps, f.gaps);
            EXPECT_EQ(p.names, f.names);
            EXPECT_EQ(p.origins, f.origins);
            EXPECT_EQ(p.blocks.size(), f.blocks.size());
            EXPECT_EQ(p.transfers, f.transfers);
            EXPECT_EQ(p.last, f.last);
            EXPECT_EQ(p.gameBytes, f.gameBytes);
            EXPECT_EQ(p.leadsInto, f.leadsInto);
        }
        EXPECT_TRUE(std::ranges::is_sorted(places, {}, &Place::address)) << "the places by address";
    }
}

// A table leads into every place whose address it holds, at whatever
// offset: each of the four within a 4-byte step, in the first and the last
// bytes of the table, across the steps the scan takes at once.
TEST(WritePlan, ATableLeadsIntoEveryPlaceWhoseAddressItHolds)
{
    const GameAddress table = 0x008A3000;
    const std::size_t offsets[] = {0, 5, 10, 15, 21, 26, 35, 47, 60};
    Bytes bytes(64, 0x90);
    std::vector<PlannedTransfer> transfers;
    std::vector<GameAddress> targets;
    for (std::size_t n = 0; n < std::size(offsets); ++n) {
        const GameAddress target = 0x008A4000 + static_cast<GameAddress>(n) * 0x10;
        targets.push_back(target);
        transfers.push_back(Transfer(target, {0xC3}));
        for (int b = 0; b < 4; ++b)
            bytes[offsets[n] + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(target >> (8 * b));
    }
    transfers.push_back(Transfer(table, bytes));
    const std::vector<Place> places = game::PlanPlaces(transfers, {}, kAreas);
    const auto p = std::ranges::find(places, table, &Place::address);
    ASSERT_NE(p, places.end());
    std::vector<GameAddress> leads = p->leadsInto;
    std::ranges::sort(leads);
    EXPECT_EQ(leads, targets);
    EXPECT_EQ(Order(places).back(), table) << "after every place it leads into";
}

// The scan finds an address, or over the game's code a call, at every
// offset of a place of any length: shorter than one step of the scan, a
// step and some bytes (the last step goes back over offsets it looked at
// already), several steps.
TEST(WritePlan, AnAddressOrACallAtAnyOffsetOfAPlaceOfAnyLengthLeads)
{
    const GameAddress table = 0x008A3000, code = 0x00401000, target = 0x008A4000;
    for (std::size_t size = 4; size <= 56; ++size)
        for (std::size_t offset = 0; offset + 4 <= size; ++offset) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", offset " << offset);
            Bytes address(size, 0x90), call(size, 0x90);
            for (std::size_t b = 0; b < 4; ++b)
                address[offset + b] = static_cast<std::uint8_t>(target >> (8 * b));
            const Bytes rel32 = Rel32(0xE8, code + static_cast<GameAddress>(offset), target);
            std::copy_n(rel32.begin(), std::min<std::size_t>(5, size - offset), call.begin() + offset);
            const std::vector<PlannedTransfer> transfers = {Transfer(target, {0xC3}), Transfer(table, address),
                                                            Transfer(code, call)};
            const std::vector<Place> places = game::PlanPlaces(transfers, {}, kAreas);
            const auto leadsOf = [&](GameAddress at) {
                return std::ranges::find(places, at, &Place::address)->leadsInto;
            };
            EXPECT_EQ(leadsOf(table), std::vector<GameAddress>{target});
            EXPECT_EQ(leadsOf(code),
                      offset + 5 <= size ? std::vector<GameAddress>{target} : std::vector<GameAddress>{});
        }
}
