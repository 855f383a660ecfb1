// The places of a gathered apply: what each holds, and the order they go in.
#include "platform/WritePlan.h"
#include "tests/platform/WritePlanReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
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

// An apply of random transfers, in three windows of three pages across a
// 64 KiB edge: over the game's code, in the free memory and in the
// program's data. Blocks (some from a file, with calls their bytes do not
// show), written whole or in pieces, with slot values and hooks into them;
// hooks, patches and the game's own bytes over the game's code that call
// into places; tables of addresses; declared runs of up to 10 KiB with a few
// transfers in them; empty transfers and transfers over earlier ones.
class RandomApply {
public:
    explicit RandomApply(std::uint32_t seed) : random_(seed)
    {
        for (std::uint32_t n = pick(1, 5); n > 0; --n)
            addBlock();
        for (std::uint32_t n = pick(0, 2); n > 0; --n) {
            const GameAddress begin = near(window());
            joined.emplace_back(begin, begin + pick(0x100, 0x2800));
        }
        addPoints();
        for (OwnedBlock &b : blocks_)
            fill(b);
        for (std::uint32_t n = pick(3, 24); n > 0; --n)
            addTransfer();
    }
    RandomApply(const RandomApply &) = delete;
    RandomApply &operator=(const RandomApply &) = delete;

    game::BlockCalls calls() const
    {
        return [this](const blocks::Block &block) {
            for (const OwnedBlock &b : blocks_)
                if (&b.block == &block)
                    return b.rowCalls;
            return std::vector<GameAddress>{};
        };
    }

    std::vector<PlannedTransfer> transfers;
    std::vector<std::pair<GameAddress, GameAddress>> joined;

private:
    static constexpr GameAddress kCode = 0x0040F000, kFree = 0x008AF000, kData = 0x0098F000;
    struct OwnedBlock {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::vector<blocks::Branch> branches;
        std::vector<blocks::Label> labels;
        std::vector<std::uint32_t> calls;
        std::vector<GameAddress> rowCalls;
        blocks::Block block{};
    };

    std::uint32_t pick(std::uint32_t lo, std::uint32_t hi) { return lo + random_() % (hi - lo + 1); }
    bool chance(std::uint32_t in) { return pick(1, in) == 1; }
    GameAddress window()
    {
        const std::uint32_t w = pick(0, 4);
        return w < 2 ? kCode : w < 4 ? kFree : kData;
    }
    // An address in the window, most often near a page's first or last byte.
    GameAddress near(GameAddress window)
    {
        const GameAddress page = window + 0x1000 * pick(0, 2);
        switch (pick(0, 2)) {
        case 0:
            return page + pick(0, 0x20);
        case 1:
            return page + pick(0xFC0, 0xFFF);
        default:
            return page + pick(0, 0xFFF);
        }
    }
    std::uint8_t filler() { return chance(3) ? 0x90 : chance(2) ? 0xCC : static_cast<std::uint8_t>(pick(0, 255)); }
    GameAddress point()
    {
        return chance(3) ? blocks_[pick(0, blocks_.size() - 1)].block.address : points_[pick(0, points_.size() - 1)];
    }
    static void put(std::vector<std::uint8_t> &bytes, std::size_t at, const Bytes &what)
    {
        std::copy_n(what.begin(), std::min(what.size(), bytes.size() - at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }

    void addBlock()
    {
        OwnedBlock &b = blocks_.emplace_back();
        b.name = "B" + std::to_string(blocks_.size());
        b.bytes.resize(pick(12, 40));
        for (std::uint8_t &byte : b.bytes)
            byte = filler();
        b.block = {b.name, near(chance(4) ? kCode : kFree), b.bytes, {}, {}};
    }
    // Where leads land: the blocks' starts and bytes, the declared runs'
    // bytes, the game's code and the free memory.
    void addPoints()
    {
        for (const OwnedBlock &b : blocks_) {
            points_.push_back(b.block.address);
            points_.push_back(b.block.address + pick(0, b.block.size() - 1));
        }
        for (const auto &[begin, end] : joined)
            for (int n = 0; n < 3; ++n)
                points_.push_back(begin + pick(0, end - begin - 1));
        points_.push_back(near(kCode));
        points_.push_back(near(kFree));
    }
    // A block's calls and jumps: its branches in its bytes, or, for one from
    // a file, calls its bytes do not show.
    void fill(OwnedBlock &b)
    {
        const std::size_t size = b.bytes.size();
        if (chance(5)) {
            for (std::uint32_t n = pick(1, 2); n > 0; --n)
                b.calls.push_back(point());
            if (chance(2))
                b.rowCalls.push_back(point());
        } else {
            for (const std::size_t from : {std::size_t{0}, size / 2}) {
                if (chance(3))
                    continue;
                const auto offset =
                    static_cast<std::uint32_t>(from + pick(0, static_cast<std::uint32_t>(size / 2 - 5)));
                const GameAddress to = point();
                put(b.bytes, offset, Rel32(chance(2) ? 0xE8 : 0xE9, b.block.address + offset, to));
                b.branches.push_back({offset, to});
            }
            if (!b.branches.empty() && chance(8))
                b.labels = {{"reached_from_other_block", b.branches[0].offset},
                            {"reached_from_other_block_end", b.branches[0].offset + 5}};
        }
        b.block = {b.name, b.block.address, b.bytes, b.labels, b.branches, b.calls};
    }
    PlannedTransfer &transfer(GameAddress at, Bytes bytes, bool gameBytes = false)
    {
        static const char *const kSteps[] = {"StepA", "StepB", "StepC"};
        return transfers.emplace_back(
            PlannedTransfer{at,
                            std::move(bytes),
                            {},
                            {kSteps[pick(0, 2)], pick(0, 2), static_cast<int>(pick(0, 3)) - 1},
                            gameBytes,
                            {}});
    }
    Bytes randomBytes(std::uint32_t lo, std::uint32_t hi)
    {
        Bytes bytes(pick(lo, hi));
        for (std::uint8_t &byte : bytes)
            byte = filler();
        return bytes;
    }
    Bytes call(GameAddress at)
    {
        if (chance(4)) {
            Bytes jump = Rel32(0xE9, at + 1, point());
            jump[0] = static_cast<std::uint8_t>(0x80 + pick(0, 15));
            jump.insert(jump.begin(), 0x0F);
            return jump;
        }
        return Rel32(chance(2) ? 0xE8 : 0xE9, at, point());
    }

    void addTransfer()
    {
        switch (pick(0, 10)) {
        case 0:
        case 1: {  // a block, whole or in two pieces, noted by its last
            const OwnedBlock &b = blocks_[pick(0, blocks_.size() - 1)];
            const std::size_t cut = chance(3) ? pick(1, b.block.size() - 1) : 0;
            if (cut > 0)
                transfer(b.block.address, Bytes(b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(cut)))
                    .names = b.name;
            PlannedTransfer &t = transfer(b.block.address + static_cast<GameAddress>(cut),
                                          Bytes(b.bytes.begin() + static_cast<std::ptrdiff_t>(cut), b.bytes.end()));
            t.names = b.name;
            t.blocks.push_back({b.block.address, b.block.size(), &b.block});
            break;
        }
        case 2: {  // a slot value, or a hook written into a block's placeholder
            const OwnedBlock &b = blocks_[pick(0, blocks_.size() - 1)];
            const GameAddress at = b.block.address + pick(0, b.block.size() - 1);
            transfer(at, chance(2) ? randomBytes(1, 4) : call(at));
            break;
        }
        case 3: {  // a hook or a patch over the game's code, a call in it
            const GameAddress at = near(kCode);
            Bytes bytes = randomBytes(0, 12);
            const std::size_t offset = chance(2) ? 0 : pick(0, static_cast<std::uint32_t>(bytes.size()));
            const Bytes jump = call(at + static_cast<GameAddress>(offset));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), jump.begin(), jump.end());
            transfer(at, bytes);
            break;
        }
        case 4: {  // the game's own bytes: a hook taken out, a switch patch off
            const GameAddress at = near(kCode);
            transfer(at, chance(3) ? randomBytes(1, 8) : call(at), true);
            break;
        }
        case 5:
        case 6: {  // a table of addresses (in a declared run or anywhere)
            GameAddress at = near(window());
            if (!joined.empty() && chance(2)) {
                const auto &[begin, end] = joined[pick(0, joined.size() - 1)];
                at = begin + pick(0, end - begin - 1);
            }
            Bytes bytes = randomBytes(0, 3);
            for (std::uint32_t n = pick(1, 6); n > 0; --n) {
                const GameAddress value = chance(4) ? static_cast<GameAddress>(random_()) : point();
                for (int b = 0; b < 4; ++b)
                    bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
            }
            transfer(at, bytes).names = chance(2) ? "T" : "";
            break;
        }
        case 7: {  // bytes within a declared run
            if (joined.empty())
                break;
            const auto &[begin, end] = joined[pick(0, joined.size() - 1)];
            transfer(begin + pick(0, end - begin - 1), randomBytes(1, 8));
            break;
        }
        case 8: {  // bytes over an earlier transfer's
            if (transfers.empty())
                break;
            const PlannedTransfer &earlier = transfers[pick(0, transfers.size() - 1)];
            transfer(earlier.address + pick(0, 8) - 4, randomBytes(1, 8));
            break;
        }
        case 9: {  // a transfer that writes nothing, or a cave of no block of the program's
            const GameAddress at = near(window());
            if (chance(2)) {
                transfer(at, {});
            } else {
                PlannedTransfer &t = transfer(at, randomBytes(4, 12));
                t.blocks.push_back({at, static_cast<std::uint32_t>(t.bytes.size()), nullptr});
            }
            break;
        }
        default:  // a patch of random bytes
            transfer(near(window()), randomBytes(1, 16));
        }
    }

    std::mt19937 random_;
    std::deque<OwnedBlock> blocks_;
    std::vector<GameAddress> points_;
};

// What differs between the plan (`places` by address, `order`) and the
// model's: one line each.
std::string Differences(const std::vector<Place> &places, const std::vector<std::size_t> &order,
                        const std::vector<testsupport::ModelPlace> &model)
{
    std::ostringstream out;
    out << std::hex;
    std::map<GameAddress, const testsupport::ModelPlace *> byAddress;
    for (const testsupport::ModelPlace &m : model)
        byAddress[m.place.address] = &m;
    for (const Place &p : places) {
        const auto m = byAddress.find(p.address);
        if (m == byAddress.end()) {
            out << "a place at 0x" << p.address << " the model does not have\n";
            continue;
        }
        const Place &q = m->second->place;
        const auto blockKey = [](const game::PlannedBlock &b) { return std::tuple(b.address, b.length, b.block); };
        const std::vector<GameAddress> leads(m->second->leadsInto.begin(), m->second->leadsInto.end());
        std::vector<GameAddress> planLeads = p.leadsInto;
        std::ranges::sort(planLeads);
        const std::pair<const char *, bool> fields[] = {
            {"bytes", p.bytes == q.bytes},
            {"gaps", p.gaps == q.gaps},
            {"names", p.names == q.names},
            {"origins", p.origins == q.origins},
            {"blocks", std::ranges::equal(p.blocks, q.blocks, {}, blockKey, blockKey)},
            {"transfers", p.transfers == q.transfers},
            {"last transfer", p.last == q.last},
            {"game's bytes", p.gameBytes == q.gameBytes},
            {"leads", planLeads == leads},
        };
        for (const auto &[field, same] : fields)
            if (!same)
                out << "the place at 0x" << p.address << ": its " << field << " differ\n";
        byAddress.erase(m);
    }
    for (const auto &[address, m] : byAddress)
        out << "no place at 0x" << address << " where the model has one\n";
    if (!out.str().empty())
        return out.str();
    // The model's groups in the model's order, each whole; within each, the
    // places in the free memory first, and each after those it must follow.
    std::map<GameAddress, const testsupport::ModelPlace *> modelPlace;
    for (const testsupport::ModelPlace &m : model)
        modelPlace[m.place.address] = &m;
    std::set<GameAddress> in;
    for (std::size_t t = 0; t < order.size(); ++t) {
        const GameAddress address = places[order[t]].address;
        const testsupport::ModelPlace &m = *modelPlace.at(address);
        const char *fault = nullptr;
        if (m.group != model[t].group)
            fault = "goes in where the model's order has a place of another group";
        else if (t > 0 && m.inFree && m.group == model[t - 1].group &&
                 !modelPlace.at(places[order[t - 1]].address)->inFree)
            fault = "of the free memory goes in after a place of its group over the game's code";
        else if (!std::ranges::includes(in, m.after))
            fault = "goes in before a place of its group that its own calls lead into";
        if (fault) {
            out << "turn " << std::dec << t << ": the place at 0x" << std::hex << address << " " << fault << "\n";
            break;
        }
        in.insert(address);
    }
    return out.str();
}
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

// Random applies plan as the model of the rules does
// (tests/platform/WritePlanReference.h): the same places, each leading into
// those the model's leads into (also through bytes of a declared run that
// no transfer writes, on a page that none does), in the model's order (the
// game's own bytes first, whatever they call). The plans go into the storage
// of the one before, as the writer's do.
TEST(WritePlan, RandomAppliesPlanAsTheModelOfTheRules)
{
    std::vector<Place> places;
    std::vector<std::size_t> order;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        const RandomApply apply(seed);
        game::PlanPlaces(apply.transfers, apply.joined, kAreas, apply.calls(), places, order);
        ASSERT_EQ(
            Differences(places, order, testsupport::ModelPlan(apply.transfers, apply.joined, kAreas, apply.calls())),
            "")
            << "seed " << seed;
    }
}
