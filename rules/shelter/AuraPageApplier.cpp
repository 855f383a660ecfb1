// The aura applier (TMainForm::ApplyAuraPage): the base aura and the six
// extra auras of the field-building page.
//
// The fields are checked in the page's order; a failed check refuses the
// page (the message of an extra aura is built from its check box's caption
// at that moment): nothing of it goes in, and the apply goes on. Each
// aura's block and hooks are a step of their own, so that a hook that lies
// in another page's block is named by its aura when that block stays out.
//
// The aura engine (the five caves from 0x00912388: the range, the value, the
// category bonus and rank key, the comparison, the source search; and the
// two routines that do not fit them, in free cave space from 0x008E9A00:
// whether a unit's aura reaches another, the start of the range) and the
// extra auras 1-5 are written at every apply,
// the engine whole or not at all, each aura block only after the engine was
// written in this apply and its hook only when the other page's block that
// holds its placeholder was written too. Left out (docs/blocks-left-out.md),
// unless a block file supplies them: the base aura (its hook
// replaces the unit ability routine's placeholder at 0x00496A16, and it is
// written only with that routine), the sixth aura (the number display
// 0x00589210's arguments) and the map display. Without their blocks the
// applier writes none of what leads into them or lives in them (the command
// variant of the sixth aura, the display's changes of the game's
// highlighting loop at 0x005A0EBD, 0x005A1772 and 0x005A19E0). The game's
// own bytes go back at the two hooks whose off form is the game's call
// (0x0058721A, 0x005A17DE). The off forms of the other hooks are the
// jump to the next instruction that other pages' blocks hold as
// placeholders: those are written only when that block was written in this
// apply (0x005AE8B5, 0x008EA195, 0x008EA1C1 of the battle page, 0x00911E05
// of the army page, 0x005AF4A4 and 0x005AF4A9 of the stratagem page, and
// 0x00496A16 of the army page's unit ability routine).
#include "blocks/rules.h"
#include "common/Commonfunction.h"
#include "platform/BlockWrites.h"
#include "rules/shelter/ShelterPage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rules::shelter {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

constexpr int kAuras = 7;  // the base aura and the six extra auras
constexpr std::size_t kAttributes = 5;

// The tables, indexed by aura (element 7 is always 0).
constexpr GameAddress kAttributeTable = 0x00912340;
constexpr GameAddress kThresholdTable = 0x00912348;
constexpr GameAddress kMulTable = 0x00912350;
constexpr GameAddress kMinTable = 0x00912358;
constexpr GameAddress kMaxTable = 0x00912360;
constexpr GameAddress kColourTable = 0x00912368;
// The six tables' run, up to the engine's first cave (0x00912388).
constexpr std::uint32_t kTablesLength = kColourTable + 8 * 4 - kAttributeTable;
// What the tables hold for an aura that is off (not the form's defaults).
constexpr std::uint8_t kOffAttribute = 0xFF;
constexpr std::uint8_t kOffThreshold = 90;
constexpr std::uint8_t kOffMul = 50;
constexpr std::uint8_t kOffMin = 5;
constexpr std::uint8_t kOffMax = 50;
constexpr std::uint8_t kOffMaxAura2 = 30;

// The aura engine and the operands of its range routine.
// In write order: each before the blocks that call it.
constexpr const char *kEngineBlocks[] = {"AuraRangeLeader", "AuraRange",     "AuraCategoryBonus", "AuraValue",
                                         "AuraCompare",     "AuraUnitGives", "AuraSource"};
constexpr GameAddress kRangeOperand1 = 0x009123C9;
constexpr GameAddress kRangeOperand2 = 0x009123F0;
constexpr GameAddress kBaseAttributeOperand = 0x009123BD;
constexpr GameAddress kTierOperands[] = {0x009123C5, 0x009123CF, 0x009123D5};
// While the base aura is off: range 1, tiers 90, 96, 100.
constexpr std::uint32_t kOffRange = 1;
constexpr std::uint32_t kOffTiers[] = {90, 96, 100};

// Each aura's block and hook(s). `slotBlock`: the other page's block that
// holds the hook's placeholder (0: the game's code).
enum class Slot { Game, CritRateCall, CritDamageUnits, CritDamageBuildings, StratagemRate, ArmyMorale, ArmyAbility };
struct Hook {
    GameAddress at;
    Bytes on, off;
    Slot slot;
    bool offIsGameCode;  // the off form is the game's own bytes
};
struct Aura {
    const char *block;
    std::vector<Hook> hooks;
};
const Bytes kJumpNext = {0xE9, 0x00, 0x00, 0x00, 0x00};
const Aura kAuraBlocks[kAuras] = {
    {"AuraBase", {{0x00496A16, {0xE9, 0xE5, 0xBB, 0x47, 0x00}, kJumpNext, Slot::ArmyAbility, false}}},
    {"AuraCritRate", {{0x005AE8B5, {0xE8, 0xA6, 0x3D, 0x36, 0x00}, kJumpNext, Slot::CritRateCall, false}}},
    {"AuraCritDamage",
     {{0x008EA195, {0xE8, 0xEE, 0x84, 0x02, 0x00}, kJumpNext, Slot::CritDamageUnits, false},
      {0x008EA1C1, {0xE8, 0xC2, 0x84, 0x02, 0x00}, kJumpNext, Slot::CritDamageBuildings, false}}},
    {"AuraStratagemRate", {{0x005AF4A4, {0xE9, 0x0F, 0x32, 0x36, 0x00}, kJumpNext, Slot::StratagemRate, false}}},
    {"AuraStratagemGuard", {{0x005AF4A9, {0xE9, 0x42, 0x32, 0x36, 0x00}, kJumpNext, Slot::StratagemRate, false}}},
    {"AuraAssist", {{0x0058721A, {0xE9, 0x19, 0xB5, 0x38, 0x00}, {0xE8, 0xF1, 0xE2, 0xFF, 0xFF}, Slot::Game, true}}},
    {"AuraMorale", {{0x00911E05, {0xE8, 0x66, 0x09, 0x00, 0x00}, kJumpNext, Slot::ArmyMorale, false}}},
};
// The army page's block that holds the sixth aura's placeholder, and the
// stratagem page's patch that holds the third and fourth.
constexpr GameAddress kArmyMoraleBlock = 0x00911E00;
// The battle page's call of its morale block (0x005AE8B5 its placeholder)
// and its two critical-damage blocks (placeholders 0x008EA195, 0x008EA1C1).
constexpr GameAddress kTacticsMoraleCall = 0x005AE8B5;
constexpr GameAddress kTacticsCritUnits = 0x008EA180;
constexpr GameAddress kTacticsCritBuildings = 0x008EA1B0;
// The army page's piece of the unit ability routine that holds the base
// aura's placeholder; the base aura returns into it (0x00496A1B).
constexpr GameAddress kArmyAbilityFormulas = 0x004969A4;
constexpr GameAddress kStratagemRatePatch = 0x005AF4A0;
// The command variant of the sixth aura: the call of the army page's command
// routine in place of the morale change, and the effect kind shown.
constexpr GameAddress kCommandCall = 0x00912796;
const Bytes kCommandCallBytes = {0xE8, 0xD5, 0xF3, 0xFF, 0xFF};  // call 0x00911B70
constexpr GameAddress kCommandRoutines = 0x00911B30;
constexpr GameAddress kEffectKind = 0x0091279F;
constexpr std::uint32_t kCommandEffectKind = 7;

// The map display and its hook; the display's changes of the game's
// highlighting loop.
constexpr const char *kDisplayBlock = "AuraDisplay";
constexpr GameAddress kDisplayHook = 0x005A17DE;
const Bytes kDisplayHookOn = {0xE9, 0xCD, 0x0F, 0x37, 0x00};   // jmp 0x009127B0
const Bytes kDisplayHookOff = {0xE8, 0x3D, 0x23, 0xEE, 0xFF};  // call 0x00483B20
constexpr GameAddress kHighlightLoop = 0x005A0EBD;
const Bytes kHighlightLoopBytes = {0x51, 0x55, 0x8D, 0x35, 0x00, 0xFE, 0x99, 0x00, 0x56, 0xB9, 0x68, 0x0E, 0xFB,
                                   0x06, 0xE8, 0xB0, 0x2D, 0xEE, 0xFF, 0x85, 0xC0, 0x7E, 0x39, 0x8B, 0xF6};
constexpr GameAddress kHighlightCounts[] = {0x005A1772, 0x005A19E0};
constexpr std::uint32_t kHighlightCount = 7880;

std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

// A panel's colour for the game: 0x00RRGGBB. A caption that is no colour
// text shows `message` and ends the auras.
std::uint32_t GameColour(const forms::Panel &panel, const std::string &message, const ApplyContext &context)
{
    try {
        return U(common::SwapRB(static_cast<int>(ColourOfText(panel.caption()))));
    } catch (const std::exception &) {
        return context.refused(message, 0u, &panel);
    }
}

// The game address of the block that holds a hook's placeholder; 0 for a
// hook in the game's own code.
GameAddress SlotBlock(Slot slot)
{
    switch (slot) {
    case Slot::Game:
        break;
    case Slot::CritRateCall:
        return kTacticsMoraleCall;
    case Slot::CritDamageUnits:
        return kTacticsCritUnits;
    case Slot::CritDamageBuildings:
        return kTacticsCritBuildings;
    case Slot::StratagemRate:
        return kStratagemRatePatch;
    case Slot::ArmyMorale:
        return kArmyMoraleBlock;
    case Slot::ArmyAbility:
        return kArmyAbilityFormulas;
    }
    return 0;
}

// What the tables and the range routine's operands hold, aura by aura.
struct AuraValues {
    std::array<std::uint8_t, 8> attribute{}, threshold{}, mul{}, min{}, max{};
    std::array<std::uint32_t, 8> colour{};
    std::uint32_t range = kOffRange;
    std::uint32_t tiers[3] = {kOffTiers[0], kOffTiers[1], kOffTiers[2]};

    AuraValues()
    {
        for (int i = 0; i < kAuras; ++i) {
            attribute[i] = kOffAttribute;
            threshold[i] = kOffThreshold;
            mul[i] = kOffMul;
            min[i] = kOffMin;
            max[i] = i == 2 ? kOffMaxAura2 : kOffMax;
        }
    }
};

// The base aura's checked values.
void ReadBaseAura(TShelterPageControls &c, const ApplyContext &context, AuraValues &v)
{
    if (!c.CkBxGHBase.checked())
        return;
    v.attribute[0] = static_cast<std::uint8_t>(c.CbBxGHBaseProp.itemIndex());
    v.range = U(context.value(c.EdGHRange));
    v.tiers[0] = U(context.value(c.EdGHThreshold1));
    v.threshold[0] = static_cast<std::uint8_t>(v.tiers[0]);
    v.tiers[1] = U(context.value(c.EdGHThreshold2));
    v.tiers[2] = U(context.value(c.EdGHThreshold3));
    v.mul[0] = static_cast<std::uint8_t>(context.value(c.EdGHBaseMul));
    v.min[0] = static_cast<std::uint8_t>(context.value(c.EdGHBaseMin));
    v.max[0] = static_cast<std::uint8_t>(context.value(c.EdGHBaseMax));
    v.colour[0] = GameColour(c.PnlGHBaseColor, "基础光环颜色值不正确，请重新设置颜色!", context);
}

// The extra auras' checked values; their messages name the check box's caption.
void ReadExtraAuras(TShelterPageControls &c, const ApplyContext &context, AuraValues &v)
{
    for (int n = 1; n <= 6; ++n) {
        TShelterPageControls::ExtraAura a = c.extraAura(n);
        if (!a.box.checked())
            continue;
        const std::string caption = a.box.caption();
        auto checked = [&context, &caption](const RangedEdit &edit, const char *words) {
            const std::string message = "请正确填写" + caption + words;
            return static_cast<std::uint8_t>(context.checked(
                edit.text(), {edit.range().min, edit.range().max, message.c_str()}, edit.formDefault(), &edit));
        };
        v.attribute[n] = static_cast<std::uint8_t>(a.prop.itemIndex());
        v.threshold[n] = checked(a.threshold, "属性阈值【0～120】!");
        v.mul[n] = checked(a.mul, "比例系数【0～200】!");
        v.min[n] = checked(a.min, "最小值【0～100】!");
        v.max[n] = checked(a.max, "最大值【0～100】!");
        v.colour[n] = GameColour(a.colour, caption + "颜色值不正确，请重新设置颜色!", context);
    }
}

// The six tables. An aura reads its column of all six: one place, written once.
void WriteTables(game::PatchWriter &w, const AuraValues &v)
{
    w.onePlace(kAttributeTable, kTablesLength);
    w.tableBlock(kAttributeTable, v.attribute);
    w.tableBlock(kThresholdTable, v.threshold);
    w.tableBlock(kMulTable, v.mul);
    w.tableBlock(kMinTable, v.min);
    w.tableBlock(kMaxTable, v.max);
    Bytes colours;
    for (std::uint32_t c : v.colour) {
        const Bytes b = game::leBytes(c, 4);
        colours.insert(colours.end(), b.begin(), b.end());
    }
    w.tableBlock(kColourTable, colours);
}

// The steps of the auras' blocks and hooks, one an aura: a hook that goes
// into another page's block is that aura's, and what that page leaves out
// names it.
constexpr const char *kAuraSteps[kAuras] = {"baseAura", "aura1", "aura2", "aura3", "aura4", "aura5", "aura6"};

// Aura `i`'s block, then its hook(s). A hook goes in only where its place is
// there: the game's code, or the other page's block written in this apply
// (the placeholder is there).
void WriteAura(int i, bool engine, bool commandDown, TShelterPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &w = context.game;
    const forms::CheckBox *boxes[kAuras] = {&c.CkBxGHBase, &c.CkBxGH1, &c.CkBxGH2, &c.CkBxGH3,
                                            &c.CkBxGH4,    &c.CkBxGH5, &c.CkBxGH6};
    const bool on = boxes[i]->checked();
    const auto slotWritten = [&w](Slot slot) { return slot == Slot::Game || w.blockWritten(SlotBlock(slot)); };
    // The code of the base aura's bonus and of the sixth aura: their blocks
    // given, and the army page's block they are entered from or return
    // into written in this apply.
    const bool given = i == 0 ? context.given("AuraBase") : i == 6 ? context.given("AuraMorale") : true;
    const bool there = given && (i != 0 || slotWritten(Slot::ArmyAbility)) && (i != 6 || slotWritten(Slot::ArmyMorale));
    for (const Hook &hook : kAuraBlocks[i].hooks)
        if (const char *into = hook.slot == Slot::ArmyAbility  ? "ArmyAbilityRoutine"
                               : hook.slot == Slot::ArmyMorale ? "ArmyMoraleRoutines"
                                                               : nullptr;
            into && !slotWritten(hook.slot))
            context.leaveOut(kAuraBlocks[i].block, LeftOutBecause::Missing(into));
    const char *name = kAuraBlocks[i].block;
    const blocks::Block *block = engine && there ? context.block(blocks::rules::find(name), name) : nullptr;
    if (!game::WriteBlock(w, block))
        block = nullptr;
    for (const Hook &hook : kAuraBlocks[i].hooks) {
        if (!slotWritten(hook.slot))
            continue;
        if (block)
            w.switchPatch(hook.at, on, hook.on, hook.off);
        else if (hook.offIsGameCode || hook.slot != Slot::Game)
            w.fixedPatch(hook.at, hook.off);
    }
    // The sixth aura restores command instead of morale: its block calls
    // the army page's command routine.
    if (i == 6 && block && on && commandDown && w.blockWritten(kCommandRoutines)) {
        w.fixedPatch(kCommandCall, kCommandCallBytes);
        w.caveParam(kEffectKind, kCommandEffectKind, 1);
    }
}

}  // namespace

void ApplyAuraPage(TShelterPageControls &c, bool commandDown, const ApplyContext &context)
{
    game::PatchWriter &w = context.game;
    // A block of the page, built or (for the blocks this build leaves out)
    // supplied by a block file.
    auto usable = [&context](const char *name) { return context.block(blocks::rules::find(name), name); };
    // The steps below as the window's rules: every value is checked before
    // the tables.
    const ShownRule auras[] = {c.CkBxGHBase, c.CkBxGH1, c.CkBxGH2, c.CkBxGH3, c.CkBxGH4, c.CkBxGH5, c.CkBxGH6};
    RuleSteps steps(context, {
                                 {"engine", {"基础光环", "附加光环"}},
                                 {"baseValues", {c.CkBxGHBase}},
                                 {"baseOperands", {c.CkBxGHBase}},
                                 {"extraValues", {c.CkBxGH1, c.CkBxGH2, c.CkBxGH3, c.CkBxGH4, c.CkBxGH5, c.CkBxGH6}},
                                 {"tables", auras},
                                 {kAuraSteps[0], {c.CkBxGHBase}},
                                 {kAuraSteps[1], {c.CkBxGH1}},
                                 {kAuraSteps[2], {c.CkBxGH2}},
                                 {kAuraSteps[3], {c.CkBxGH3}},
                                 {kAuraSteps[4], {c.CkBxGH4}},
                                 {kAuraSteps[5], {c.CkBxGH5}},
                                 {kAuraSteps[6], {c.CkBxGH6}},
                                 {"display", {c.CkBxGHBase}},
                             });
    try {
        // 1. The engine, whole: it counts as written only when every one of
        // its blocks was.
        steps.enter("engine");
        bool engine = true;
        for (const char *name : kEngineBlocks)
            engine = engine && usable(name) != nullptr;
        if (engine)
            for (const char *name : kEngineBlocks)
                engine = game::WriteBlock(w, usable(name)) && engine;

        // 2. The base aura; 3. the range routine's operands (inside the engine).
        AuraValues values;
        steps.enter("baseValues");
        ReadBaseAura(c, context, values);
        steps.enter("baseOperands");
        if (engine) {
            w.caveParam(kRangeOperand1, values.range, 4);
            w.caveParam(kRangeOperand2, values.range, 4);
            w.caveParam(kBaseAttributeOperand, values.attribute[0], 1);
            for (int k = 0; k < 3; ++k)
                w.caveParam(kTierOperands[k], values.tiers[k], 1);
        }

        // 4. The extra auras; 5. the tables.
        steps.enter("extraValues");
        ReadExtraAuras(c, context, values);
        steps.enter("tables");
        WriteTables(w, values);

        // 6. Each aura's block, then its hook(s).
        for (int i = 0; i < kAuras; ++i) {
            steps.enter(kAuraSteps[i]);
            WriteAura(i, engine, commandDown, c, context);
        }

        // 7. The display, then its hook; 8. its changes of the game's loop.
        steps.enter("display");
        const blocks::Block *display = engine && context.given("AuraDisplay") ? usable(kDisplayBlock) : nullptr;
        game::WriteBlock(w, display);
        w.switchPatch(kDisplayHook, display && c.CkBxGHBase.checked(), kDisplayHookOn, kDisplayHookOff);
        if (display) {
            w.fixedPatch(kHighlightLoop, kHighlightLoopBytes);
            w.fanOut(kHighlightCounts, kHighlightCount, 4);
        }
    } catch (const common::ValidationFailed &) {
        return;
    }
}

}  // namespace rules::shelter
