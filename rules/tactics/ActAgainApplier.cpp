// The act-again effect of horse units (of the unit-type special effects,
// "攻击后再行动"): an act-again state in the game's unit records,
// with the routines that step, test and reset it, the check that grants it
// and the adjustments of the game's code while a unit is in it.
//
// Its blocks are written in every apply that gets to them (a refused field of
// the special effects before them ends the page first), the check with its
// switch and tech (the switch EBh makes it leave at once), each after the
// blocks it calls.
// Its hooks follow, in the order of the steps, only while CkBxHorseReaction
// is on and only when every block of the effect was written in this apply;
// otherwise the game's own bytes go back there, so the game's own action
// states are not rewritten by a half-written or switched-off effect.
//
// The game's own bytes at the hook sites are not known: before its first
// write into the attached game each hook keeps the bytes it finds there, and
// while the hooks are off every site that holds its hook gets them back. A
// hook written before this attach (the program restarted while the game ran)
// cannot be taken out: its site is named in the apply's log. The state
// routines behind the entries have no inert form (the game code they stand
// for is not known); with the check switched off no unit enters the
// act-again state, but the game's states 1 and 2 still pass through 8 there
// until the game is restarted.
//
// The second piece of the orders cave (0x008EAD80) is not built (which answer
// chooses its value is not known): only a block file supplies it, written
// into the orders cave after that cave, and its hook at 0x005ACD42 goes in
// only with it; without it the site keeps (or gets back) the game's bytes.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/tactics/TacticsPage.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace rules::tactics {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

struct Hook {
    GameAddress address;
    Bytes bytes;
};

// The entries into the state routines.
const Hook kEntryHooks[] = {
    {0x005ADA79, {0x83, 0xC4, 0x08, 0xE8, 0x3F, 0xD1, 0x33, 0x00}},  // add esp, 8; call 0x008EABC0
    {0x00579CFD, {0x83, 0xC4, 0x08, 0xE8, 0xD3, 0x0E, 0x37, 0x00}},  // add esp, 8; call 0x008EABD8
    {0x00576C66, {0x83, 0xC4, 0x08, 0xE8, 0x92, 0x3F, 0x37, 0x00}},  // add esp, 8; call 0x008EAC00
};
const Hook kResetHook = {0x00599B99, {0xE8, 0x02, 0x10, 0x35, 0x00}};  // call 0x008EABA0

// Where the game runs the check and the test.
const Hook kStubHooks[] = {
    {0x0057AE31, {0xE9, 0x5A, 0xFE, 0x36, 0x00}},  // jmp 0x008EAC90
    {0x00579F07, {0xE9, 0x9C, 0x0D, 0x37, 0x00}},  // jmp 0x008EACA8
    {0x005A8E7C, {0xE9, 0x3F, 0x1E, 0x34, 0x00}},  // jmp 0x008EACC0
    {0x00496B87, {0xE9, 0x4C, 0x41, 0x45, 0x00}},  // jmp 0x008EACD8
};

// The check's switch and tech.
constexpr std::uint8_t kSwitchOn = 0x75;       // jne: only horse units go on
constexpr std::uint8_t kSwitchOff = 0xEB;      // jmp: every unit leaves at once
constexpr std::uint8_t kTechSkip = 0x28;       // leaves without the tech
constexpr std::uint8_t kTechNotNeeded = 0x00;  // goes on without it
constexpr int kTechNumberBase = 11;            // tech list item i (1-4) is the game's tech i + 11
constexpr std::size_t kTechItems = 5;          // "无" and the four cavalry techs

// The adjustments of the game's code.
const Hook kAdjustHooks[] = {
    {0x005A3A34, {0xE9, 0xC7, 0x72, 0x34, 0x00}},  // jmp 0x008EAD00
    // lea ecx, [ecx*4 + 0x06FB0E68]; mov eax, [ecx]; jmp 0x008EAD20
    {0x005A4E5C, {0x8D, 0x0C, 0x8D, 0x68, 0x0E, 0xFB, 0x06, 0x8B, 0x01, 0xE9, 0xB6, 0x5E, 0x34, 0x00}},
    {0x005A3135, {0xE8, 0x06, 0x7C, 0x34, 0x00}},  // call 0x008EAD40
    {0x005A3252, {0xE8, 0xF9, 0x7A, 0x34, 0x00}},  // call 0x008EAD50
    {0x005A441D, {0xE8, 0x2E, 0x69, 0x34, 0x00}},  // call 0x008EAD50
};
const Hook kOrderHook = {0x005AD9D3, {0xE9, 0x90, 0xD3, 0x33, 0x00}};  // jmp 0x008EAD68
const Hook kPushValueHook = {0x005ACD42, {0xE9, 0x39, 0xE0, 0x33, 0x00}};  // jmp 0x008EAD80

std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }

}  // namespace

void ApplyActAgain(const TTacticsPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    auto usable = [&context](std::string_view name) { return context.usable(blocks::rules::find(name)); };
    const blocks::Block *state = usable("ActAgainState");
    const blocks::Block *entry = usable("ActAgainEntry");
    const blocks::Block *check = usable("ActAgainCheck");
    const blocks::Block *stubs = usable("ActAgainStubs");
    const blocks::Block *adjust = usable("ActAgainAdjust");
    const blocks::Block *orders = usable("ActAgainOrders");
    const bool box = c.CkBxHorseReaction.checked();

    auto written = [&writer](const blocks::Block *b) { return b && writer.blockWritten(b->address); };

    // 18 (the blocks). The state routines, then the entries that call them.
    game::WriteBlock(writer, state);
    if (written(state))
        game::WriteBlock(writer, entry);

    // 20 (the blocks). The check with its switch and tech, then the stubs
    // that call it.
    if (check) {
        Bytes image(check->bytes.begin(), check->bytes.end());
        const std::size_t tech = check->offsetOf("slot_tech").value();
        const std::size_t skip = check->offsetOf("slot_tech_skip").value();
        image[check->offsetOf("slot_switch").value()] = box ? kSwitchOn : kSwitchOff;
        if (box) {
            const int item = context.item(c.CbBxHorseReactionTech, kTechItems);
            if (item > 0) {
                image[tech] = B(item + kTechNumberBase);
                image[skip] = kTechSkip;
            } else {
                image[skip] = kTechNotNeeded;
            }
        }
        writer.cave(check->address, image, check);
    }
    if (written(check))
        game::WriteBlock(writer, stubs);
    // 21 (the blocks). Both call the check's test.
    if (written(check)) {
        game::WriteBlock(writer, adjust);
        game::WriteBlock(writer, orders);
    }
    // Its second piece lies inside the orders cave: written only over the
    // cave written in this apply.
    const blocks::Block *pushValue =
        written(orders) ? context.block(blocks::rules::find("ActAgainPushValue"), "ActAgainPushValue") : nullptr;
    game::WriteBlock(writer, pushValue);

    // The hooks, in the order of the steps, only while the box is on and
    // only when every block of the effect was written in this apply.
    const bool hooksOn = box && written(state) && written(entry) && written(check) && written(stubs) &&
                         written(adjust) && written(orders);
    struct Site {
        const blocks::Block *into;
        std::span<const Hook> hooks;
        bool on;
    };
    const Site sites[] = {
        {entry, kEntryHooks, hooksOn},  // 18
        {state, std::span(&kResetHook, 1), hooksOn},
        {stubs, kStubHooks, hooksOn},     // 19
        {adjust, kAdjustHooks, hooksOn},  // 21
        {orders, std::span(&kOrderHook, 1), hooksOn},
        {pushValue, std::span(&kPushValueHook, 1), hooksOn && written(pushValue)},
    };
    std::string unknown;
    for (const Site &site : sites) {
        for (const Hook &h : site.hooks) {
            if (site.on) {
                game::WriteRestorableHook(writer, site.into, h.address, h.bytes);
            } else if (game::TakeOutRestorableHook(writer, h.address, h.bytes) == game::HookRemoval::GameBytesUnknown) {
                char address[16];
                std::snprintf(address, sizeof address, "%s%X", unknown.empty() ? "" : " ", h.address);
                unknown += address;
            }
        }
    }
    if (!unknown.empty() && context.log)
        context.log(
            "攻击后再行动：[" + unknown +
            "] 处仍有本程序在这次连接游戏之前写入的跳转，游戏原有的字节未知，未能还原；重新启动游戏后才会消失。");
}

}  // namespace rules::tactics
