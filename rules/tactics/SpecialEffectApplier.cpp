// The unit-type special effects (TMainForm::ApplySpecialEffectPage): the five
// tabs of PCSpecialEffect in their order: spear, halberd, crossbow, cavalry,
// siege weapons.
//
// A number is read only while its check box is on; a value that fails its
// check refuses the field (rules/Page.h), and the apply goes on with its next
// step (what a refusal leaves out of the apply:
// docs/deliberate-behaviours.md, the page appliers' row).
// Every address these effects reach is written at every apply, so a box
// switched off writes its default or the game's own bytes.
//
// The cavalry's act-again effect has its own file (ActAgainApplier.cpp).
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/tactics/TacticsPage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rules::tactics {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kStatuses = 7;  // items of a status list

// The spiral thrust's code: the patch that pushes the normal or the
// critical probability (its operands), and two more.
struct Patch {
    GameAddress address;
    Bytes bytes;
};
const Patch kSpiralChance = {0x00593D28, {0x75, 0x04, 0x6A, 0x0F, 0xEB, 0x02, 0x6A, 0x64}};
constexpr GameAddress kSpiralNormal = 0x00593D2B;
constexpr GameAddress kSpiralCritical = 0x00593D2F;
const Patch kSpiralPatches[] = {
    {0x00593D3A, {0x74, 0x0F, 0x45, 0x55}},
    {0x00593D49, {0x40, 0x90, 0x89, 0x44, 0x24, 0x20}},
};
// The status number.
constexpr GameAddress kSpiralStatus = 0x00593DB7;

// The hooks of the spear blocks, on and in the game's own form.
constexpr GameAddress kSmashHook = 0x0059449F;
const Bytes kSmashHookOn = {0xE9, 0xFC, 0x68, 0x35, 0x00, 0x31, 0xC0};  // jmp 0x008EADA0, filler
const Bytes kSmashHookGame = {0x8B, 0x7E, 0x5C, 0x8B, 0x5C, 0x24, 0x1C};
constexpr GameAddress kPierceHook = 0x005B14EF;
const Bytes kPierceHookOn = {0xE9, 0x24, 0x99, 0x33, 0x00};  // jmp 0x008EAE18
const Bytes kPierceHookGame = {0x89, 0x46, 0x0C, 0xEB, 0x46};
constexpr GameAddress kTech3Hook = 0x005864BA;
const Bytes kTech3HookOn = {0x8B, 0xCC, 0xE8, 0xF7, 0x50, 0x36, 0x00};  // mov ecx, esp; call 0x008EB5B8
const Bytes kTech3HookGame = {0x8B, 0x84, 0x24, 0x28, 0x05, 0x00, 0x00};

// The halberd's probabilities in the game's code.
constexpr GameAddress kArrowShield[] = {0x005AE04D, 0x005B0AED};
constexpr GameAddress kBigShield[] = {0x005AE095, 0x005B0B24};
constexpr GameAddress kHalberdCapture = 0x004B18A0;

// The sniping code reads its base probability from the sniping table
// (three jump-table entries lead to the load at 0x005974EC, inside the
// patch, which goes in before them).
const Patch kSnipingPatches[] = {
    {0x005974E7, {0xBD, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xB6, 0xA8, 0xA4, 0x82, 0x8E, 0x00}},
    {0x00594F63, {0x04}},
    {0x005950FD, {0x04}},
    {0x005975BC, {0xEC, 0x74, 0x59, 0x00}},
    {0x005975C0, {0xEC, 0x74, 0x59, 0x00}},
    {0x005975C4, {0xEC, 0x74, 0x59, 0x00}},
};
constexpr GameAddress kSnipingTable = 0x008E82A4;  // 火矢, 贯射, 乱射
// A critical hit adds the bonus (offset 6) to the sniping chance.
constexpr GameAddress kSnipingCritical = 0x00597536;
const Bytes kSnipingCriticalBytes = {0x85, 0xF6, 0x74, 0x03, 0x83, 0xC0, 0x01, 0x03, 0xC3, 0x8B};
// The forest restriction for every unit type, or the game's own
// branch that limits it to crossbows.
constexpr GameAddress kForestBranch = 0x005A4BFD;
const Bytes kForestAll = {0xEB, 0x00};
const Bytes kForestGame = {0x75, 0x3E};

// The game's store of the durability damage, then the jump into the
// cavalry block (over the game's "mov ecx, [esp+18h] / push ecx").
constexpr GameAddress kCavalryHook = 0x005B0583;
const Bytes kCavalryHookBytes = {0x89, 0x45, 0x10, 0xE9, 0x95, 0xA2, 0x33, 0x00};

// The charge hook, on and in the game's own form; the factor per cell.
constexpr GameAddress kChargeHook = 0x005B0226;
const Bytes kChargeHookOn = {0xE9, 0xBD, 0xA2, 0x33, 0x00};  // jmp 0x008EA4E8
const Bytes kChargeHookGame = {0x83, 0xC4, 0x04, 0x85, 0xC0};
constexpr GameAddress kChargeFactor = 0x008E81D0;
constexpr int kTechNumberBase = 11;               // tech list item i (1-4) is the game's tech i + 11
constexpr std::size_t kTechItems = 5;             // "无" and the four cavalry techs
constexpr std::uint8_t kBonusWithoutTech = 0x00;  // the jump over the bonus goes nowhere

// The forced duel: 5 % of the game's value plus the base chance
// (the immediate at offset 13), and the branch over the game's conditions.
constexpr GameAddress kDuelBlock = 0x0058A597;
constexpr GameAddress kDuelBase = 0x0058A5A4;
constexpr std::size_t kDuelBaseOffset = kDuelBase - kDuelBlock;
const Bytes kDuelBlockBytes = {0x8B, 0xC6, 0x6A, 0x05, 0xE8, 0x88, 0xE2, 0x35, 0x00,
                               0x8B, 0xF0, 0x81, 0xC6, 0x64, 0x00, 0x00, 0x00, 0x55};
constexpr GameAddress kDuelConditions = 0x0058A58D;
const Bytes kDuelAlways = {0xEB, 0x08};
const Bytes kDuelConditionsGame = {0x5F, 0x5D};

// The kill chance of tactics 9-11 comes from the table.
constexpr GameAddress kKillPatch = 0x00597625;
const Bytes kKillPatchBytes = {0x83, 0xE8, 0x09, 0x7C, 0x0F, 0x83, 0xF8, 0x02, 0x7F, 0x0A,
                               0x0F, 0xB6, 0x98, 0xA0, 0x82, 0x8E, 0x00, 0x8D, 0x6D, 0x00};
constexpr GameAddress kKillTable = 0x008E82A0;
// The kill bonuses in the game's code.
constexpr GameAddress kKillCritical = 0x00597653;
constexpr GameAddress kKillHighDeath = 0x00597645;

// Siege weapons.
constexpr GameAddress kWellTowerOperand = 0x005AFFFF;
constexpr GameAddress kWellTowerFactor = 0x008E8294;
constexpr GameAddress kCatapultOperand = 0x005B0080;
constexpr GameAddress kCatapultFactor = 0x008E8298;
constexpr GameAddress kSpreadByte = 0x00595EC5;

std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }

}  // namespace

void ApplySpecialEffects(TTacticsPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    auto usable = [&context](std::string_view name) { return context.usable(blocks::rules::find(name)); };
    auto byteOr = [&context](const forms::CheckBox &box, const RangedEdit &edit) {
        return static_cast<std::uint32_t>(context.valueOr(box, edit));
    };
    auto percent = [](int v) { return static_cast<float>(v / 100.0); };
    // The steps below as the window's rules.
    RuleSteps steps(context, {
                                 {"spiral", {c.CkBxQLevel2Chaos}},
                                 {"smash", {c.CkBxQLevel3Chaos}},
                                 {"pierce", {c.CkBxQATactisDamage}},
                                 {"tech3", {c.CkBxQATech3Status}},
                                 {"arrowShield", {c.CkBxArrowShield}},
                                 {"bigShield", {c.CkBxBigShield}},
                                 {"halberdCapture", {c.CkBxSpecialCapJI}},
                                 {"sniping", {c.CkBxSpecialInjBase}},
                                 {"snipingCritical", {c.CkBxSpecialInjBurst}},
                                 {"forest", {c.CkBxForestNoAtk}},
                                 {"cavalryBases", {c.CkBxQBvsJD, c.CkBxQBvsSS}},
                                 {"charge", {c.CkBxHorseCharge}},
                                 {"duel", {c.CkBxSpecialPKBase, c.CkBxSpecialPKWithoutCond}},
                                 {"kill", {c.CkBxSpecialKillBase}},
                                 {"killBonus", {c.CkBxSpecialKillPlus}},
                                 {"actAgain", {c.CkBxHorseReaction}},
                                 {"wellTower", {c.CkBxJLvsJD}},
                                 {"catapult", {c.CkBxTSvsJD}},
                                 {"spread", {c.CkBxSameSpread}},
                             });
    try {
        // Spiral thrust: the fixed patches, the first with the two
        // probabilities in it, then status (0, the normal state, while the
        // box is off).
        steps.enter("spiral");
        {
            const bool on = c.CkBxQLevel2Chaos.checked();
            const std::uint32_t status =
                on ? static_cast<std::uint32_t>(context.item(c.CbBxQLevel2Status, kStatuses)) + 1 : 0;
            const std::uint32_t normal = byteOr(c.CkBxQLevel2Chaos, c.EdQLevel2ChaosBase);
            const std::uint32_t critical = byteOr(c.CkBxQLevel2Chaos, c.EdQLevel2ChaosBurst);
            Bytes chance = kSpiralChance.bytes;
            game::PutValue(chance, kSpiralChance.address, kSpiralNormal, normal, 1);
            game::PutValue(chance, kSpiralChance.address, kSpiralCritical, critical, 1);
            writer.fixedPatch(kSpiralChance.address, chance);
            for (const Patch &p : kSpiralPatches)
                writer.fixedPatch(p.address, p.bytes);
            writer.value(kSpiralStatus, status, 1);
        }

        // Thrust smash: status and the two probabilities into a copy of the
        // block, then block and hook as for the pierce damage below.
        steps.enter("smash");
        {
            const blocks::Block *smash = usable("SpearThrustSmash");
            const std::uint32_t normal = byteOr(c.CkBxQLevel3Chaos, c.EdQLevel3ChaosBase);
            const std::uint32_t critical = byteOr(c.CkBxQLevel3Chaos, c.EdQLevel3ChaosBurst);
            const bool box = c.CkBxQLevel3Chaos.checked();
            Bytes smashBytes = smash ? Bytes(smash->bytes.begin(), smash->bytes.end()) : Bytes{};
            if (smash && box) {
                smashBytes[smash->offsetOf("slot_status").value()] =
                    B(context.item(c.CbBxQLevel3Status, kStatuses) + 1);
                const std::size_t table = smash->offsetOf("prob_table").value();
                smashBytes[table] = B(static_cast<int>(normal));
                smashBytes[table + 1] = B(static_cast<int>(critical));
            }
            const bool on = box && smash;
            if (on)
                writer.cave(smash->address, smashBytes, smash);
            // A block whose write failed gets no hook into it (the hook writer's rule).
            game::WriteSwitchHook(writer, smash, kSmashHook, on, kSmashHookOn, kSmashHookGame);
            if (!on && smash)
                writer.cave(smash->address, smashBytes, smash);
        }

        // Pierce damage: the two ratios into a copy of the block, the
        // hook (the game's own bytes while the box is off), then the block.
        // The hook is a jump into the block, so with the box on the block goes
        // in first.
        steps.enter("pierce");
        {
            const blocks::Block *pierce = usable("SpearPierce");
            Bytes pierceBytes = pierce ? Bytes(pierce->bytes.begin(), pierce->bytes.end()) : Bytes{};
            const std::uint32_t without = byteOr(c.CkBxQATactisDamage, c.EdQATactisDamageRate1);
            const std::uint32_t with = byteOr(c.CkBxQATactisDamage, c.EdQATactisDamageRate2);
            if (pierce) {
                const std::size_t table = pierce->offsetOf("ratio_table").value();
                pierceBytes[table] = B(static_cast<int>(without));
                pierceBytes[table + 1] = B(static_cast<int>(with));
            }
            const bool on = c.CkBxQATactisDamage.checked() && pierce;
            if (on)
                writer.cave(pierce->address, pierceBytes, pierce);
            game::WriteSwitchHook(writer, pierce, kPierceHook, on, kPierceHookOn, kPierceHookGame);
            if (!on && pierce)
                writer.cave(pierce->address, pierceBytes, pierce);
        }

        // Level-3 tech counter status: probability, then turns; status,
        // probability and turns into a copy of the block, then block and hook
        // as for the pierce damage.
        steps.enter("tech3");
        {
            const blocks::Block *counter = usable("SpearTech3Counter");
            const std::uint32_t probability = byteOr(c.CkBxQATech3Status, c.EdQATech3Prob);
            const std::uint32_t turns = byteOr(c.CkBxQATech3Status, c.EdQATech3Turn);
            const bool box = c.CkBxQATech3Status.checked();
            Bytes counterBytes = counter ? Bytes(counter->bytes.begin(), counter->bytes.end()) : Bytes{};
            if (counter && box) {
                counterBytes[counter->offsetOf("slot_status").value()] =
                    B(context.item(c.CbBxQATech3Status, kStatuses) + 1);
                counterBytes[counter->offsetOf("slot_probability").value()] = B(static_cast<int>(probability));
                counterBytes[counter->offsetOf("slot_turns").value()] = B(static_cast<int>(turns));
            }
            const bool on = box && counter;
            if (on)
                writer.cave(counter->address, counterBytes, counter);
            game::WriteSwitchHook(writer, counter, kTech3Hook, on, kTech3HookOn, kTech3HookGame);
            if (!on && counter)
                writer.cave(counter->address, counterBytes, counter);
        }

        // Halberd.
        steps.enter("arrowShield");
        writer.fanOut(kArrowShield, byteOr(c.CkBxArrowShield, c.EdArrowShield), 1);
        steps.enter("bigShield");
        writer.fanOut(kBigShield, byteOr(c.CkBxBigShield, c.EdBigShield), 1);
        steps.enter("halberdCapture");
        writer.value(kHalberdCapture, byteOr(c.CkBxSpecialCapJI, c.EdSpecialCapJI), 1);

        // Sniping: the table, written whole once its three values passed,
        // then the game's code that is pointed at it, then the entries that
        // lead into that code.
        steps.enter("sniping");
        const std::uint8_t sniping[3] = {B(byteOr(c.CkBxSpecialInjBase, c.EdSpecialInjBase1)),
                                         B(byteOr(c.CkBxSpecialInjBase, c.EdSpecialInjBase2)),
                                         B(byteOr(c.CkBxSpecialInjBase, c.EdSpecialInjBase3))};
        writer.tableBlock(kSnipingTable, sniping);
        for (const Patch &p : kSnipingPatches)
            writer.fixedPatch(p.address, p.bytes);

        // Critical bonus to sniping.
        steps.enter("snipingCritical");
        Bytes critical = kSnipingCriticalBytes;
        critical[6] = B(byteOr(c.CkBxSpecialInjBurst, c.EdSpecialInjBurst));
        writer.fixedPatch(kSnipingCritical, critical);

        // Forest restriction: only "所有兵种" changes the game's branch.
        steps.enter("forest");
        writer.switchPatch(kForestBranch, c.CkBxForestNoAtk.checked() && c.RdBtnForestNoAtkAll.checked(), kForestAll,
                           kForestGame);

        // Cavalry against bases and facilities: the block (with 100 %
        // for both), the two percentages into the block once they passed
        // their checks, and only then the hook into it, so the game never
        // runs the block before its values are in.
        steps.enter("cavalryBases");
        {
            const blocks::Block *cavalry = usable("CavalryVsBases");
            game::WriteBlock(writer, cavalry);
            const std::uint32_t troops = byteOr(c.CkBxQBvsJD, c.EdQBvsJD);
            const std::uint32_t durability = byteOr(c.CkBxQBvsSS, c.EdQBvsSS);
            if (cavalry) {
                writer.caveParam(cavalry->addressOf("slot_troops"), troops, 1);
                writer.caveParam(cavalry->addressOf("slot_durability"), durability, 1);
            }
            game::WriteFixedHook(writer, cavalry, kCavalryHook, kCavalryHookBytes);
        }

        // Charge bonus: the factor per cell and the tech into a copy of
        // the block. With the box on the block and the factor it reads go in
        // before the hook; with the box off the game's bytes, then the block
        // and the factor.
        steps.enter("charge");
        {
            const blocks::Block *charge = usable("CavalryCharge");
            const bool box = c.CkBxHorseCharge.checked();
            const float factor = percent(context.valueOr(c.CkBxHorseCharge, c.EdHorseCharge));
            Bytes chargeBytes = charge ? Bytes(charge->bytes.begin(), charge->bytes.end()) : Bytes{};
            if (charge && box) {
                const int tech = context.item(c.CbBxHorseChargeTech, kTechItems);
                if (tech == 0)
                    chargeBytes[charge->offsetOf("slot_skip").value()] = kBonusWithoutTech;
                else
                    chargeBytes[charge->offsetOf("slot_tech").value()] = B(tech + kTechNumberBase);
            }
            const bool on = box && charge;
            if (on) {
                writer.cave(charge->address, chargeBytes, charge);
                writer.floatValue(kChargeFactor, factor);
            }
            // A block whose write failed gets no hook into it (the hook writer's rule).
            game::WriteSwitchHook(writer, charge, kChargeHook, on, kChargeHookOn, kChargeHookGame);
            if (!on) {
                if (charge)
                    writer.cave(charge->address, chargeBytes, charge);
                writer.floatValue(kChargeFactor, factor);
            }
        }

        // Forced duel: the block goes in only with a base chance that
        // passed its check, so a refused value never leaves the block's own
        // immediate (100 %) in the game.
        steps.enter("duel");
        {
            const int base = context.valueOr(c.CkBxSpecialPKBase, c.EdSpecialPKBase);
            Bytes duel = kDuelBlockBytes;
            for (std::size_t i = 0; i < 4; ++i)
                duel[kDuelBaseOffset + i] = B(static_cast<std::uint32_t>(base) >> (8 * i));
            writer.fixedPatch(kDuelBlock, duel);
            writer.switchPatch(kDuelConditions, c.CkBxSpecialPKWithoutCond.checked(), kDuelAlways, kDuelConditionsGame);
        }

        // Kill base chances of tactics 9 (突击) and 11 (突进); tactic 10 keeps
        // 1: the table, then the game's code that reads it.
        steps.enter("kill");
        {
            const std::uint8_t kill[3] = {B(byteOr(c.CkBxSpecialKillBase, c.EdSpecialKillBase1)), 0x01,
                                          B(byteOr(c.CkBxSpecialKillBase, c.EdSpecialKillBase2))};
            writer.tableBlock(kKillTable, kill);
        }
        writer.fixedPatch(kKillPatch, kKillPatchBytes);

        // Kill bonuses: critical hit, then the high-death mode.
        steps.enter("killBonus");
        const std::uint32_t killCritical = byteOr(c.CkBxSpecialKillPlus, c.EdSpecialKillBurst);
        const std::uint32_t killHighDeath = byteOr(c.CkBxSpecialKillPlus, c.EdSpecialKillHDM);
        writer.value(kKillCritical, killCritical, 1);
        writer.value(kKillHighDeath, killHighDeath, 1);

        // Act-again (no checks).
        steps.enter("actAgain");
        ApplyActAgain(c, context);

        // Well tower and catapult against bases: the factor, then the operand
        // that points the game's code at it.
        steps.enter("wellTower");
        const float wellTower = percent(context.valueOr(c.CkBxJLvsJD, c.EdJLvsJD));
        writer.floatValue(kWellTowerFactor, wellTower);
        writer.value(kWellTowerOperand, kWellTowerFactor, 4);
        steps.enter("catapult");
        const float catapult = percent(context.valueOr(c.CkBxTSvsJD, c.EdTSvsJD));
        writer.floatValue(kCatapultFactor, catapult);
        writer.value(kCatapultOperand, kCatapultFactor, 4);

        // Thunderbolt spread damage.
        steps.enter("spread");
        writer.value(kSpreadByte, c.CkBxSameSpread.checked() ? 0x00 : 0x66, 1);
    } catch (const common::ValidationFailed &) {
        // The field's message is shown; the remaining effects are not written.
    }
}

}  // namespace rules::tactics
