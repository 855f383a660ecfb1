// The plan of an apply's places alone (game::PlanPlaces), over the transfers
// that an apply with everything on gathers (every check box, complete skill
// rows, a file for every block; recorded once against a fake game), and over
// 2, 4 and 8 copies of them, as an apply into a game so many times as large
// would gather them.
//
// The copies: the stretches of the game's memory where the apply writes (the
// game's image from 0x00400000 up to the free memory, the free memory, the
// program's data, and the stretch of the game's records that the apply
// writes into, to whole MiB) come once for each copy, the copies of a
// stretch side by side; the stretches between them come once, moved up by
// what the stretches below them grew. So each copy's transfers, blocks and
// declared runs lie as the apply's do, among copies of the same kind of
// memory, and the plan is given the free memory and the data of all copies.
// In a copy's bytes (but the program's data, which holds no addresses),
// every address or rel32 call or jump that lands in a place of the apply
// lands in the copy's same place, every call or jump into the game keeps
// its copy of its target, and the other 4-byte values from 0x00400000 on
// keep where they lie among the stretches, moved as addresses; block
// branches and calls, and the calls of blocks from files, move alike. Every
// benchmark reports an error unless each copy holds each place of the apply
// leading into the copies of what it leads into ("leads" counts the leads:
// a copy may gain a few where a value now lands in a place by chance).
//
// PlanOfCopies times the plan of 1, 2, 4 and 8 copies, again and again: a
// plan whose data fit the caches finds them there. PlanOfCopiesRatio times
// the plan of n copies and that of one alternately, each finding the caches
// as the other left them (as a plan finds them after the apply's gathering):
// "ratio" is n copies over one, "per_copy" that over n (1 where the plan
// grows linearly with the apply).
#include "app/patches/BlockFiles.h"
#include "bench/ProgramFixture.h"
#include "bench/Ratio.h"
#include "platform/WritePlan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using platform::GameAddress;
using Range = std::pair<GameAddress, GameAddress>;  // [begin, end)

// The transfers, declared runs and areas of a gathered apply.
struct GatheredApply {
    std::vector<game::PlannedTransfer> transfers;
    std::vector<Range> joined;
    game::PlanAreas areas;
    game::BlockCalls calls;
};

// The apply with everything on, recorded against a fake game. The program
// (whose blocks the transfers name) lives as long as the benchmark.
class RecordedApply {
public:
    RecordedApply()
    {
        app::TMainForm &form = *program_.application->MainForm;
        {
            bench::Everything everything(form, program_.dir);
            bench::ApplyToFakeGame(form);
        }
        clean_ = program_.ui.messages.empty() && program_.ui.errors.empty();
        const game::PatchWriter &writer = form.Game();
        apply_.transfers.assign(writer.gathered().begin(), writer.gathered().end());
        apply_.joined.assign(writer.joinedRuns().begin(), writer.joinedRuns().end());
        apply_.areas = {app::patches::FreeMemoryBegin, app::patches::FreeMemoryEnd, app::patches::DataMemoryBegin,
                        app::patches::DataMemoryEnd};
        apply_.calls = [](const blocks::Block &block) { return app::patches::FileBlockCalls(block); };
    }

    const GatheredApply &apply() const { return apply_; }
    // The apply ended without a message or an error.
    bool clean() const { return clean_; }

private:
    bench::Program program_;
    GatheredApply apply_;
    bool clean_ = false;
};

const RecordedApply &Recorded()
{
    static const RecordedApply recorded;
    return recorded;
}

constexpr GameAddress kImageBegin = 0x00400000;  // the game's image (code and its data) from here
constexpr std::uint64_t kMiB = 1 << 20;

// The game's memory as stretches, each copied or not: where a stretch lies
// in a game `copies` times as large (above).
class Layout {
public:
    Layout(const GatheredApply &apply, unsigned copies) : copies_(copies)
    {
        // The game's records that the apply writes: above the program's data.
        std::uint64_t recordsBegin = ~std::uint64_t{0}, recordsEnd = 0;
        for (const game::PlannedTransfer &t : apply.transfers)
            if (!t.bytes.empty() && t.address >= apply.areas.dataEnd) {
                recordsBegin = std::min<std::uint64_t>(recordsBegin, t.address);
                recordsEnd = std::max<std::uint64_t>(recordsEnd, t.address + t.bytes.size());
            }
        add(kImageBegin, false);
        add(apply.areas.freeBegin, true);
        add(apply.areas.freeEnd, true);
        add(apply.areas.dataBegin, false);
        add(apply.areas.dataEnd, true);
        if (recordsEnd > 0) {
            add(std::max<std::uint64_t>(recordsBegin / kMiB * kMiB, apply.areas.dataEnd), false);
            add((recordsEnd + kMiB - 1) / kMiB * kMiB, true);
        }
        add(std::uint64_t{1} << 32, false);
        areas_ = {at(apply.areas.freeBegin, 0), at(apply.areas.freeEnd - 1, copies - 1) + 1,
                  at(apply.areas.dataBegin, 0), at(apply.areas.dataEnd - 1, copies - 1) + 1};
    }
    // Where `a` of copy `copy` lies (a value beyond 4 GiB stays as it is).
    GameAddress at(GameAddress a, unsigned copy) const
    {
        const auto s = std::ranges::upper_bound(stretches_, std::uint64_t{a}, {}, &Stretch::begin) - 1;
        const std::uint64_t moved = s->movedTo + (s->copied ? copy * (s->end - s->begin) : 0) + (a - s->begin);
        return moved >> 32 ? a : static_cast<GameAddress>(moved);
    }
    const game::PlanAreas &areas() const { return areas_; }

private:
    struct Stretch {
        std::uint64_t begin, end, movedTo;
        bool copied;
    };
    // The stretch from the end of the last one up to `end`.
    void add(std::uint64_t end, bool copied)
    {
        const std::uint64_t begin = stretches_.empty() ? 0 : stretches_.back().end;
        const std::uint64_t movedTo =
            stretches_.empty() ? 0
                               : stretches_.back().movedTo + (stretches_.back().end - stretches_.back().begin) *
                                                                 (stretches_.back().copied ? copies_ : 1);
        stretches_.push_back({begin, end, movedTo, copied});
    }

    unsigned copies_;
    std::vector<Stretch> stretches_;
    game::PlanAreas areas_;
};

GameAddress ValueAt(const std::uint8_t *at)
{
    GameAddress value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

void PutValue(std::uint8_t *at, GameAddress value) { std::memcpy(at, &value, 4); }

// The runs of the apply's places: its transfers, their blocks and its
// declared runs, joined where they share a byte.
class PlaceRuns {
public:
    explicit PlaceRuns(const GatheredApply &apply)
    {
        std::vector<Range> items(apply.joined.begin(), apply.joined.end());
        for (const game::PlannedTransfer &t : apply.transfers) {
            if (t.bytes.empty())
                continue;
            items.emplace_back(t.address, t.address + static_cast<GameAddress>(t.bytes.size()));
            for (const game::PlannedBlock &b : t.blocks)
                items.emplace_back(b.address, b.address + b.length);
        }
        std::ranges::sort(items);
        for (const Range &r : items)
            if (!runs_.empty() && r.first < runs_.back().second)
                runs_.back().second = std::max(runs_.back().second, r.second);
            else if (r.first < r.second)
                runs_.push_back(r);
    }
    bool holds(GameAddress a) const
    {
        const auto after = std::ranges::upper_bound(runs_, a, {}, &Range::first);
        return after != runs_.begin() && a < std::prev(after)->second;
    }

private:
    std::vector<Range> runs_;
};

// The apply `copies` times over (above): all of copy 0's transfers, then all
// of copy 1's, and so on.
class Copies {
public:
    Copies(const GatheredApply &apply, unsigned copies) : layout_(apply, copies)
    {
        const PlaceRuns runs(apply);
        copied_.areas = layout_.areas();
        for (const Range &r : apply.joined)
            for (unsigned k = 0; k < copies; ++k)
                copied_.joined.emplace_back(layout_.at(r.first, k), layout_.at(r.second - 1, k) + 1);
        for (unsigned k = 0; k < copies; ++k)
            for (const game::PlannedTransfer &t : apply.transfers) {
                game::PlannedTransfer &c = copied_.transfers.emplace_back(t);
                c.address = layout_.at(t.address, k);
                if (t.address < apply.areas.dataBegin || t.address >= apply.areas.dataEnd)
                    moveValues(t, k, runs, c.bytes);
                for (game::PlannedBlock &b : c.blocks) {
                    b.address = layout_.at(b.address, k);
                    if (b.block)
                        b.block = block(*b.block, k);
                }
            }
        copied_.calls = [this, calls = apply.calls](const blocks::Block &b) {
            const auto [block, copy] = original_.at(&b);
            std::vector<GameAddress> to = calls(*block);
            for (GameAddress &a : to)
                a = layout_.at(a, copy);
            return to;
        };
    }
    Copies(const Copies &) = delete;
    Copies &operator=(const Copies &) = delete;

    const GatheredApply &apply() const { return copied_; }
    const Layout &layout() const { return layout_; }

private:
    // The addresses in transfer `t`'s bytes, moved into copy `k` (above):
    // first those that land in a place (a 4-byte value, a call or jump), then
    // in the bytes left the calls and jumps, and the 4-byte values, from the
    // game's image on.
    void moveValues(const game::PlannedTransfer &t, unsigned k, const PlaceRuns &runs, game::Bytes &bytes) const
    {
        const std::uint8_t *from = t.bytes.data();
        const std::size_t size = t.bytes.size();
        std::vector<bool> taken(size, false);
        const auto take = [&](std::size_t at, std::size_t length) {
            if (std::any_of(taken.begin() + at, taken.begin() + at + length, [](bool b) { return b; }))
                return false;
            std::fill(taken.begin() + at, taken.begin() + at + length, true);
            return true;
        };
        // A value at `i` moved as an address.
        const auto address = [&](std::size_t i) { PutValue(bytes.data() + i, layout_.at(ValueAt(from + i), k)); };
        // A call or jump at `i` to `to`, moved so that it lands on `to`'s copy.
        const auto call = [&](std::size_t i, std::size_t length, GameAddress to) {
            const GameAddress next = layout_.at(t.address, k) + static_cast<GameAddress>(i + length);
            PutValue(bytes.data() + i + length - 4, layout_.at(to, k) - next);
        };
        const auto callAt = [&](std::size_t i, GameAddress &to) {
            return game::Rel32Target(t.address + static_cast<GameAddress>(i), std::span(t.bytes).subspan(i), to)
                       ? (from[i] == 0x0F ? 6 : 5)
                       : 0;
        };
        for (std::size_t i = 0; i + 4 <= size; ++i) {
            GameAddress to = 0;
            if (runs.holds(ValueAt(from + i)) && take(i, 4))
                address(i);
            else if (const std::size_t length = callAt(i, to); length && runs.holds(to) && take(i, length))
                call(i, length, to);
        }
        for (std::size_t i = 0; i + 4 <= size; ++i) {
            GameAddress to = 0;
            if (const std::size_t length = callAt(i, to); length && to >= kImageBegin && take(i, length))
                call(i, length, to);
            else if (ValueAt(from + i) >= kImageBegin && take(i, 4))
                address(i);
        }
    }

    // Block `b` in copy `k`: at its address there, calling and jumping where
    // its copy does.
    const blocks::Block *block(const blocks::Block &b, unsigned k)
    {
        auto [at, made] = copiesOf_.try_emplace({&b, k}, nullptr);
        if (!made)
            return at->second;
        std::vector<blocks::Branch> &branches = branches_.emplace_back(b.branches.begin(), b.branches.end());
        for (blocks::Branch &branch : branches)
            branch.target = layout_.at(branch.target, k);
        std::vector<std::uint32_t> &calls = calls_.emplace_back(b.calls.begin(), b.calls.end());
        for (std::uint32_t &call : calls)
            call = layout_.at(call, k);
        blocks::Block &c = blocks_.emplace_back(b);
        c.address = layout_.at(b.address, k);
        c.branches = branches;
        c.calls = calls;
        original_.emplace(&c, std::pair{&b, k});
        return at->second = &c;
    }

    Layout layout_;
    GatheredApply copied_;
    std::deque<blocks::Block> blocks_;
    std::deque<std::vector<blocks::Branch>> branches_;
    std::deque<std::vector<std::uint32_t>> calls_;
    std::map<std::pair<const blocks::Block *, unsigned>, const blocks::Block *> copiesOf_;
    std::unordered_map<const blocks::Block *, std::pair<const blocks::Block *, unsigned>> original_;
};

// The plan of an apply, made once on making it; `of` plans again into the
// storage of the one before, as the writer plans (not inlined: under
// callgrind --toggle-collect='*Plan::of*' counts the plans timed alone).
struct Plan {
    explicit Plan(const GatheredApply &apply)
    {
        game::PlanPlaces(apply.transfers, apply.joined, apply.areas, apply.calls, places, order);
    }
    [[gnu::noinline]] void of(const GatheredApply &apply)
    {
        game::PlanPlaces(apply.transfers, apply.joined, apply.areas, apply.calls, places, order);
    }
    std::vector<game::Place> places;
    std::vector<std::size_t> order;
};

std::string Hex(GameAddress a)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", a);
    return text;
}

// How the copies' places differ from the apply's, in the first place that
// does: each copy must hold every place of the apply, as long, leading into
// the copies of what the apply's place leads into (and perhaps into more:
// a value of the bytes that lands in another place of a larger game); empty
// when they do not differ.
std::string Difference(const GatheredApply &apply, const Copies &copies, unsigned count)
{
    const Plan one(apply), all(copies.apply());
    if (all.places.size() != one.places.size() * count)
        return std::to_string(all.places.size()) + " places, not " + std::to_string(one.places.size() * count);
    std::map<GameAddress, const game::Place *> byAddress;
    for (const game::Place &p : all.places)
        byAddress.emplace(p.address, &p);
    for (unsigned k = 0; k < count; ++k)
        for (const game::Place &p : one.places) {
            const GameAddress at = copies.layout().at(p.address, k);
            const auto found = byAddress.find(at);
            if (found == byAddress.end() || found->second->bytes.size() != p.bytes.size())
                return "no copy of the place at " + Hex(p.address) + " at " + Hex(at);
            std::vector<GameAddress> leads = p.leadsInto, copyLeads = found->second->leadsInto;
            for (GameAddress &a : leads)
                a = copies.layout().at(a, k);
            std::ranges::sort(leads);
            std::ranges::sort(copyLeads);
            if (!std::ranges::includes(copyLeads, leads))
                return "the copy at " + Hex(at) + " of the place at " + Hex(p.address) +
                       " does not lead where the place does";
        }
    return {};
}

// The copies of the recorded apply, made and checked once for each count.
const Copies &CopiesOf(benchmark::State &state, unsigned count)
{
    static std::map<unsigned, std::pair<std::unique_ptr<Copies>, std::string>> made;
    auto &[copies, fault] = made[count];
    if (!copies) {
        const RecordedApply &recorded = Recorded();
        copies = std::make_unique<Copies>(recorded.apply(), count);
        fault = recorded.clean() ? Difference(recorded.apply(), *copies, count) : "the apply reported a problem";
    }
    if (!fault.empty())
        state.SkipWithError(fault.c_str());
    return *copies;
}

void PlanOfCopies(benchmark::State &state)
{
    const Copies &copies = CopiesOf(state, static_cast<unsigned>(state.range(0)));
    Plan plan(copies.apply());
    for (auto _ : state) {
        plan.of(copies.apply());
        benchmark::DoNotOptimize(plan.order.data());
    }
    state.counters["transfers"] = static_cast<double>(copies.apply().transfers.size());
    state.counters["places"] = static_cast<double>(plan.places.size());
    std::size_t leads = 0;
    for (const game::Place &p : plan.places)
        leads += p.leadsInto.size();
    state.counters["leads"] = static_cast<double>(leads);
}
BENCHMARK(PlanOfCopies)->ArgName("copies")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void PlanOfCopiesRatio(benchmark::State &state)
{
    const unsigned count = static_cast<unsigned>(state.range(0));
    const Copies &one = CopiesOf(state, 1), &copies = CopiesOf(state, count);
    Plan planOne(one.apply()), plan(copies.apply());
    bench::MeasureRatio(
        state, [&] { plan.of(copies.apply()); }, [&] { planOne.of(one.apply()); });
    state.counters["per_copy"] = state.counters["ratio"] / count;
}
BENCHMARK(PlanOfCopiesRatio)->ArgName("copies")->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
