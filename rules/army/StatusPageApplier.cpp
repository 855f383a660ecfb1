// The troop-status applier (TMainForm::ApplyStatusPage): the game's tables of
// the eight troop statuses (0, the normal state, and the seven rows of
// LstVwStatus), then the patches of the game's code that make it read them.
//
// The 144-byte data block is written whole first; each row then rewrites its
// status's name, chief-effect mask, per-turn changes and animation code. An
// unchecked row is written with the neutral values, its texts unread. A
// coefficient, animation or mask that fails its check refuses the field
// (rules/Page.h): outside a footprint run the applier ends there, before the
// game patches (what a refusal leaves out of the apply:
// docs/deliberate-behaviours.md, the page appliers' row). A per-turn change
// that fails shows its message and counts as 0. The attack and defence
// coefficients of the rows (those before a refused one) go into the float
// table of the army page's unit ability routine, which reads them, with that
// table (StatusFactors), before the routine is written; the applier writes
// the same values there again as its own, so that a refused row leaves that
// table out with the rest of the page.
//
// The patches are written only after the last row; each hook only after the
// block it leads into was written in the same apply (the supply-search test
// of the army page at 0x00911EF0 included).
#include "blocks/rules.h"
#include "common/Commonfunction.h"
#include "common/GameText.h"
#include "platform/BlockWrites.h"
#include "rules/army/ArmyPage.h"
#include "rules/army/StatusForm.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rules::army {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// ---- the status tables ----
constexpr GameAddress kDataBlock = 0x009128A8;   // names, masks, changes, animation codes, 8 x CC
constexpr GameAddress kNames = 0x009128A8;       // 8 bytes per status
constexpr GameAddress kMasks = 0x009128E8;       // 4 bytes per status
constexpr GameAddress kChanges = 0x00912908;     // 4 signed bytes per status
constexpr GameAddress kAnimations = 0x00912928;  // 1 byte per status
// The army page's float table, and in it the attack and defence factors of
// status 1 (each followed by those of statuses 2-7).
constexpr GameAddress kArmyFloatTable = 0x008E82A8;
constexpr GameAddress kAttackFactors = kArmyFloatTable + 8, kDefenceFactors = kArmyFloatTable + 40;

// The data block as the game gets it before the rows: the game's own eight
// statuses (names in Big5), their masks, per-turn changes and animation codes.
const Bytes kDataBlockBytes = [] {
    Bytes b;
    const std::uint8_t names[8][4] = {{0xB4, 0xB6, 0xB3, 0x71}, {0xB2, 0x56, 0xB6, 0xC3}, {0xB0, 0xB0, 0xB3, 0xF8},
                                      {0xB8, 0x54, 0xC0, 0x44}, {0xA8, 0x49, 0xC0, 0x71}, {0xBF, 0x45, 0xAB, 0xE3},
                                      {0xAF, 0x7D, 0xA5, 0xD2}, {0xA4, 0xA4, 0xAC, 0x72}};
    for (const auto &name : names) {
        b.insert(b.end(), name, name + 4);
        b.insert(b.end(), 4, 0x00);
    }
    for (std::uint32_t mask : {0x000u, 0xFF9u, 0xD7Bu, 0x080u, 0x878u, 0xD85u, 0x000u, 0x800u})
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(mask >> (8 * k)));
    const std::int8_t changes[8][4] = {{0, 0, 0, 0},  {0, 0, 0, 0}, {0, 0, 0, 0}, {0, -5, 0, 0},
                                       {0, -5, 0, 0}, {0, 5, 0, 0}, {0, 0, 0, 0}, {-2, 0, 0, 0}};
    for (const auto &change : changes)
        for (std::int8_t c : change)
            b.push_back(static_cast<std::uint8_t>(c));
    for (std::uint8_t code : {0x00, 0x1F, 0x20, 0x6D, 0x68, 0x69, 0x18, 0x05})
        b.push_back(code);
    b.insert(b.end(), 8, 0xCC);
    return b;
}();

// The game's animation code of each item of the dialog's animation list.
constexpr std::array<std::uint8_t, 16> kAnimationCodes = {0x00, 0x1F, 0x20, 0x05, 0x06, 0x07, 0x18, 0x60,
                                                          0x64, 0x68, 0x69, 0x6B, 0x6A, 0x6D, 0x67, 0x66};

// Percent limits of the row's fields.
constexpr int kAnimationMax = 15;
constexpr int kChangeLimit = 100;

// ---- the game patches ----
// The highest status number, in each place the game bounds a status.
constexpr GameAddress kHighestStatusPlaces[] = {0x00496612, 0x005647B7, 0x00568E55, 0x00568EAA, 0x0048F306, 0x004AEAA8};
constexpr std::uint32_t kHighestStatus = 7;

struct FixedBytes {
    GameAddress address;
    Bytes bytes;
};

// The status name comes from the name table (EAX := 0x009128A8 + 8 * EAX).
const FixedBytes kNameAddress = {0x0048F309, {0x8D, 0x04, 0xC5, 0xA8, 0x28, 0x91, 0x00}};
// For status 1 to 7 the game's text routine gets the name table's entry.
const FixedBytes kNameEntry = {0x00644646, {0x85, 0xC0, 0x7E, 0x2E, 0x83, 0xF8, 0x07, 0x7F, 0x29, 0x55, 0x8B, 0xE8,
                                            0x8B, 0xCF, 0x8B, 0x17, 0x6A, 0x01, 0xFF, 0x52, 0x4C, 0x8D, 0x04, 0xED,
                                            0xA8, 0x28, 0x91, 0x00, 0x5D, 0xEB, 0x05, 0xE9, 0x00, 0x00, 0x00, 0x00}};
// A nonzero animation code of the status is its animation; zero leaves the
// choice to the game's own code.
const FixedBytes kAnimation = {0x00565ACE,
                               {0x83, 0xF8, 0x07, 0x77, 0x0D, 0x0F, 0xB6, 0x98, 0x28, 0x29, 0x91, 0x00, 0x85, 0xDB,
                                0x74, 0x02, 0xEB, 0x16, 0x8B, 0xCE, 0xE8, 0x19, 0xD3, 0xFF, 0xFF, 0x85, 0xC0, 0x0F,
                                0x84, 0x8C, 0x00, 0x00, 0x00, 0xBB, 0x49, 0x00, 0x00, 0x00, 0x31, 0xC0}};
// For a status index 0 to 6 the game's routine 0x00589980 gets 0x27 + index.
const FixedBytes kStatusEvent = {0x004AEAEC,
                                 {0x83, 0xF8, 0x06, 0x77, 0x13, 0xB9, 0x27, 0x00, 0x00, 0x00, 0x01, 0xC1, 0x56, 0x51,
                                  0xB9, 0xD8, 0x59, 0x6A, 0x09, 0xE8, 0x7C, 0xAE, 0x0D, 0x00, 0x31, 0xDB, 0xEB, 0x68}};
// The status index 0 to 6 is accepted before the game's messages 0x16E1 to 0x16E3.
const FixedBytes kMessageBounds[] = {
    {0x004AEBEE, {0x83, 0xF8, 0x06, 0x77, 0x20, 0x57, 0x56, 0x68, 0xE1, 0x16, 0x00, 0x00}},
    {0x004AECA8, {0x83, 0xF8, 0x06, 0x0F, 0x87, 0x62, 0xFF, 0xFF, 0xFF, 0x56, 0x68, 0xE2, 0x16, 0x00, 0x00}},
    {0x004AECE6, {0x83, 0xF8, 0x06, 0x0F, 0x87, 0x53, 0xFF, 0xFF, 0xFF, 0x56, 0x68, 0xE3, 0x16, 0x00, 0x00}},
};

// The status name in the game's status message: the cave and its jump.
const FixedBytes kNameHook = {0x004AEC35, {0xE9, 0xC6, 0x40, 0x46, 0x00}};  // jmp 0x00912D00

// The effect tests: the block of the bit-test routine and its twenty entries
// (0x00912938, 560 bytes, written in three pieces) and the hooks into them,
// bit by bit, in order, each written only after the block.
constexpr GameAddress kEffectTestPieces[] = {0x00912938, 0x009129EC, 0x00912AA0, 0x00912B68};
const FixedBytes kEffectHooks[] = {
    {0x0057287D, {0xE9, 0xCE, 0x00, 0x3A, 0x00}},       {0x005A4D37, {0xE9, 0x2C, 0xDC, 0x36, 0x00}},
    {0x005AD9A8, {0xE9, 0xD3, 0x4F, 0x36, 0x00}},       {0x00584C4E, {0xE9, 0x45, 0xDD, 0x38, 0x00}},
    {0x005A6651, {0xE9, 0x5A, 0xC3, 0x36, 0x00}},       {0x00586C75, {0xE9, 0x4E, 0xBD, 0x38, 0x00}},
    {0x005A39E2, {0xE9, 0xF9, 0xEF, 0x36, 0x00}},       {0x005A325B, {0xE9, 0xA0, 0xF7, 0x36, 0x00}},
    {0x005A4426, {0xE9, 0xED, 0xE5, 0x36, 0x00}},       {0x005871D5, {0xE9, 0x56, 0xB8, 0x38, 0x00}},
    {0x005A3B3B, {0xE9, 0x08, 0xEF, 0x36, 0x00}},       {0x005A31C6, {0xE9, 0x9D, 0xF8, 0x36, 0x00}},
    {0x00578BED, {0xE8, 0x8E, 0x9E, 0x39, 0x00}},       {0x005A8372, {0xE8, 0x09, 0xA7, 0x36, 0x00}},
    {0x005A3A3B, {0xE9, 0x60, 0xF0, 0x36, 0x00}},       {0x005A3A4C, {0xE9, 0x67, 0xF0, 0x36, 0x00}},
    {0x0057C120, {0xE9, 0xB3, 0x69, 0x39, 0x00}},       {0x0056E17F, {0xE9, 0x74, 0x49, 0x3A, 0x00, 0x90}},
    {0x00911F2D, {0xE9, 0xE6, 0x0B, 0x00, 0x00, 0x90}}, {0x005A39C7, {0xE9, 0x64, 0xF1, 0x36, 0x00}},
    {0x005A39BE, {0xE9, 0x8D, 0xF1, 0x36, 0x00}},
};
// The hook at 0x00911F2D lies in the army page's supply-search test
// (0x00911EF0), which it may change only when that block was written in the
// same apply.

// The per-turn block (forced return, forced attack and the four changes,
// 0x00912B68, 408 bytes, written in two pieces) and the jump into its
// per-turn routine.
constexpr GameAddress kPerTurnPieces[] = {0x00912B68, 0x00912BE0, 0x00912D00};
const FixedBytes kPerTurnHook = {0x00599B9E, {0xE9, 0x3D, 0x90, 0x37, 0x00}};  // jmp 0x00912BE0

struct Row {
    Bytes name = Bytes(4, 0);
    float attack = 1.0f;
    float defence = 1.0f;
    std::uint32_t mask = 0;
    std::array<std::int8_t, 4> changes{};
    int animation = 0;
};

std::string Cell(const forms::ListItem &item, std::size_t k)
{
    return k < item.SubItems.size() ? item.SubItems[k] : "";
}

// A checked row's values; a failed coefficient, animation or mask is
// refused with its message (`refuse`: it throws ValidationFailed, or, in a
// footprint run, the row goes on with the neutral value), a failed per-turn
// change told (`tell`) and counted as 0, a name the game gets other than
// typed (longer than it takes, or with characters its code lacks) told.
Row ReadRow(const forms::ListItem &item, bool convertText, const std::function<void(const std::string &)> &refuse,
            const std::function<void(const std::string &)> &tell)
{
    Row row;
    const std::string &name = item.Caption;
    const auto &fail = refuse;
    auto factor = [&](std::size_t k, const char *what) {
        try {
            return static_cast<float>(common::StrToIntRange(Cell(item, k), 0, StatusFactorMax) / 100.0);
        } catch (const std::runtime_error &) {
            fail(StatusFactorWrong(name, what));
        }
        return 1.0f;
    };
    row.name = common::GameTextField(name, convertText, StatusNameBytes);
    if (const std::string told = common::GameTextTold("状态名", name, convertText, StatusNameBytes); !told.empty())
        tell(told);
    row.attack = factor(1, "攻击系数");
    row.defence = factor(2, "防御系数");
    try {
        row.animation = common::StrToIntRange(Cell(item, 3), 0, kAnimationMax);
    } catch (const std::runtime_error &) {
        fail("请正确选择" + name + "状态的动画效果!");
    }
    try {
        row.mask = static_cast<std::uint32_t>(common::StrToInt(Cell(item, 4)));
    } catch (const std::runtime_error &) {
        fail("请正确选择" + name + "状态的主要效果!");
    }
    for (std::size_t k = 0; k < row.changes.size(); ++k) {
        try {
            row.changes[k] =
                static_cast<std::int8_t>(common::StrToIntRange(Cell(item, 5 + k), -kChangeLimit, kChangeLimit));
        } catch (const std::runtime_error &) {
            tell("请正确填写" + name + "状态的附加效果：" + StatusChangeWords[k] + "变动【-100～100】!");
        }
    }
    return row;
}

// The rows of the list the applier reads, each a checked row's values or the
// neutral ones, up to the first it refuses.
template <class Each>
void ForEachRow(const TArmyPageControls &c, const std::function<Row(const forms::ListItem &)> &read, Each &&each)
{
    for (int r = 0; r < c.LstVwStatus.count() && r < StatusRows; ++r) {
        const forms::ListItem &item = c.LstVwStatus.item(r);
        each(r + 1, item.Checked ? read(item) : Row{});
    }
}

// A row into the data block (its factors go in with the army page's float
// table).
void WriteRow(game::PatchWriter &w, int s, const Row &row)
{
    const auto at = static_cast<GameAddress>(s);
    w.write(kNames + at * 8, row.name);
    w.value(kMasks + at * 4, row.mask, 4);
    Bytes changes;
    for (std::int8_t c : row.changes)
        changes.push_back(static_cast<std::uint8_t>(c));
    w.write(kChanges + at * 4, changes);
    w.value(kAnimations + at, kAnimationCodes[static_cast<std::size_t>(row.animation)], 1);
}

void WritePatches(game::PatchWriter &w, const ApplyContext &context)
{
    w.fanOut(kHighestStatusPlaces, kHighestStatus, 1);
    w.fixedPatch(kNameAddress.address, kNameAddress.bytes);
    w.fixedPatch(kNameEntry.address, kNameEntry.bytes);
    w.fixedPatch(kAnimation.address, kAnimation.bytes);
    w.fixedPatch(kStatusEvent.address, kStatusEvent.bytes);
    const blocks::Block *nameCave = context.usable(blocks::rules::find("StatusNameCave"));
    game::WriteBlock(w, nameCave);
    game::WriteFixedHook(w, nameCave, kNameHook.address, kNameHook.bytes);
    for (const FixedBytes &bound : kMessageBounds)
        w.fixedPatch(bound.address, bound.bytes);
    const blocks::Block *effectTests = context.usable(blocks::rules::find("StatusEffectTests"));
    // No hook goes into a block that is not all there, nor over the supply
    // search's placeholder while that block was not written in this apply
    // (the writer's rule).
    game::WriteBlockInPieces(w, effectTests, kEffectTestPieces);
    for (const FixedBytes &hook : kEffectHooks)
        game::WriteFixedHook(w, effectTests, hook.address, hook.bytes);
    const blocks::Block *perTurn = context.usable(blocks::rules::find("StatusPerTurn"));
    game::WriteBlockInPieces(w, perTurn, kPerTurnPieces);
    game::WriteFixedHook(w, perTurn, kPerTurnHook.address, kPerTurnHook.bytes);
}

}  // namespace

void ApplyStatusPage(const TArmyPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &w = context.game;
    // The rows take effect through the patches at the end: a refused row
    // leaves out the statuses as a whole.
    RuleSteps steps(context, {{"statuses", {"部队状态"}}});
    steps.enter("statuses");
    // The game's code patched below reads the data block: without it nothing
    // of the page goes in (its rows are still checked).
    const bool data = w.cave(kDataBlock, kDataBlockBytes);
    const auto read = [&context, &c](const forms::ListItem &item) {
        return ReadRow(
            item, context.convertGameText,
            [&context, &c](const std::string &message) { context.refused(message, 0, &c.LstVwStatus); },
            [&context](const std::string &message) { context.tell(message); });
    };
    std::vector<std::pair<float, float>> factors;
    try {
        ForEachRow(c, read, [&](int s, const Row &row) {
            if (data)
                WriteRow(w, s, row);
            factors.emplace_back(row.attack, row.defence);
        });
    } catch (const common::ValidationFailed &) {
        return;  // the message is shown; no patch follows
    }
    if (data)
        WritePatches(w, context);
    // The rows' attack and defence factors go in with the army page's float
    // table, before the routine that reads them (StatusFactors); they are
    // written there again, the same values, as the page's own: a refused
    // row then leaves that table out with the rest of the page.
    if (w.blockWritten(kArmyFloatTable))
        for (std::size_t k = 0; k < factors.size(); ++k) {
            const auto at = static_cast<GameAddress>(4 * k);
            w.caveParam(kAttackFactors + at, std::bit_cast<std::uint32_t>(factors[k].first), 4);
            w.caveParam(kDefenceFactors + at, std::bit_cast<std::uint32_t>(factors[k].second), 4);
        }
}

std::vector<std::pair<float, float>> StatusFactors(const TArmyPageControls &c)
{
    const auto read = [](const forms::ListItem &item) {
        return ReadRow(
            item, false, [](const std::string &) { throw common::ValidationFailed(); }, [](const std::string &) {});
    };
    std::vector<std::pair<float, float>> factors;
    try {
        ForEachRow(c, read, [&](int, const Row &row) { factors.emplace_back(row.attack, row.defence); });
    } catch (const common::ValidationFailed &) {
    }
    return factors;
}

}  // namespace rules::army
