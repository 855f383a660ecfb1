// The stratagem page applier (TMainForm::ApplyStratagemPage): success rates,
// casting limits, ambush, fire damage, fire spread, stun, explosion, falling
// rock and thunder, in twelve steps.
//
// Every value is validated just before the writes of its group; a failed
// check refuses the field (rules/Page.h), and the apply goes on with its next
// step (what a refusal leaves out of the apply:
// docs/deliberate-behaviours.md, the page appliers' row). Every apply writes
// the whole page again, so a setting switched off writes its default.
//
// Blocks and tables are written before the hooks and jump-table entries that
// lead into them: the fire attenuation routines before the two caves that
// call them, the caves before the game's jumps into them. The call of the
// fire spread at 0x00597C81 is written only when the base patches wrote the
// ring list it calls.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/stratagem/StratagemPage.h"

#include <cstdint>
#include <vector>

namespace rules::stratagem {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Step 1: the success-rate code of the game, routed through the clamp block.
constexpr GameAddress kSureHook = 0x005AEC38;  // rate 100, jump past the clamp
const Bytes kSureHookBytes = {0xC7, 0x44, 0x24, 0x10, 0x64, 0x00, 0x00, 0x00, 0xE9, 0x6E, 0x08, 0x00, 0x00};
constexpr GameAddress kRateHook1 = 0x005AF41E;  // jmp 0x005AF4A0
constexpr GameAddress kRateHook2 = 0x005AF44E;  // jmp 0x005AF4A0
const Bytes kRateHook1Bytes = {0xE9, 0x7D, 0x00, 0x00, 0x00};
const Bytes kRateHook2Bytes = {0xE9, 0x4D, 0x00, 0x00, 0x00};
// Short-jump displacements that make three jumps of the game land on 0x005AF4A4.
const std::pair<GameAddress, std::uint8_t> kRateJumps[] = {{0x005AF481, 0x22}, {0x005AF48E, 0x15}, {0x005AF499, 0x0A}};
// Store the rate, two jumps to the next instruction, the jump into the clamp
// block, and at 0x005AF4B3 a jump to the next instruction.
constexpr GameAddress kClampHook = 0x005AF4A0;
const Bytes kClampHookBytes = {0x89, 0x44, 0x24, 0x10, 0xE9, 0x00, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00,
                               0x00, 0x00, 0xE9, 0xAD, 0xAB, 0x33, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00};
constexpr GameAddress kAbnormalBonus = 0x005AEA15;
constexpr GameAddress kFirePlus1Byte = 0x005AEAD6;
constexpr GameAddress kFirePlus1Code = 0x005AEB8D;
const Bytes kFirePlus1On = {0x01, 0xC5, 0x83, 0xED, 0x3C, 0x90};   // add ebp, eax / sub ebp, 60 / nop
const Bytes kFirePlus1Off = {0x3B, 0xE8, 0x7C, 0x02, 0x8B, 0xE8};  // cmp ebp, eax / jl +2 / mov ebp, eax
constexpr std::uint8_t kFirePlus1ByteOn = 0x32;
constexpr std::uint8_t kFirePlus1ByteOff = 0x64;
constexpr GameAddress kFirePlus2 = 0x005AEA94;
const Bytes kFirePlus2On = {0x83, 0xF9, 0x64, 0x75, 0x08, 0x83, 0xE9, 0x28, 0x89, 0x4C, 0x24, 0x14, 0x90};
const Bytes kFirePlus2Off = {0xB8, 0x64, 0x00, 0x00, 0x00, 0x3B, 0xC8, 0x0F, 0x84, 0x97, 0x01, 0x00, 0x00};

// Step 2: energy cost per stratagem.
constexpr GameAddress kCostTable = 0x008E8030;

// Step 3: casting ranges.
constexpr GameAddress kRangePatch1 = 0x005A4DA5;
const Bytes kRangePatch1Bytes = {0x05, 0x00, 0x00, 0x00, 0xEB};
constexpr GameAddress kRangePatch2 = 0x005A3D42;  // imul eax, eax, F / add eax, r0 / nop / nop
const Bytes kRangePatch2Bytes = {0x6B, 0xC0, 0x02, 0x83, 0xC0, 0x01, 0x90, 0x90};
constexpr GameAddress kRanges[9] = {0x005A3D47, 0x005A3DAE, 0x005A3DE6, 0x005A3E0C, 0x005A3E32,
                                    0x005A3EF6, 0x005A3E88, 0x005A3F41, 0x005A3F70};
constexpr GameAddress kFarFire = 0x005A3D44;

// Step 4: internal strife against siege units (jl / jg made unconditional).
constexpr GameAddress kStrife1 = 0x005A3CB6;
constexpr GameAddress kStrife2 = 0x005A322D;

// Step 5: calm statuses.
constexpr GameAddress kCalmHook = 0x005A3E6F;
const Bytes kCalmHookBytes = {0xE9, 0x34, 0x9C, 0x36, 0x00};  // jmp 0x0090DAA8

// Steps 6-9: ambush.
constexpr GameAddress kAmbushHook = 0x005B0ECF;
const Bytes kAmbushHookBytes = {0xE9, 0x94, 0x92, 0x33, 0x00};  // jmp 0x008EA168
constexpr GameAddress kAmbushMorale[] = {0x005B0EC1, 0x005B0EC4};
constexpr GameAddress kAmbushStatus = 0x0059292B;
constexpr GameAddress kAmbushProbability = 0x005928C1;
constexpr GameAddress kAmbushTerrainMask = 0x008E80B0;
// With the terrain box off the mask is the game's own rule: forest only.
constexpr std::uint32_t kAmbushTerrainGame = 0x20;
// With the status box off: troop status 1.
constexpr std::uint32_t kAmbushStatusOff = 1;
// With the damage box off: the damage unchanged.
constexpr std::uint32_t kAmbushDamageOff = 100;

// Step 10: fire damage.
constexpr GameAddress kFireByte = 0x005B1227;  // 1C
constexpr GameAddress kFireCall = 0x005B1239;
const Bytes kFireCallBytes = {0x8B, 0x03, 0xFF, 0x50, 0x60};  // mov eax, [ebx] / call [eax+60h]
constexpr GameAddress kBaseDamageA[] = {0x005B11FB, 0x005B1200};
constexpr GameAddress kBaseDamageB[] = {0x005B120A, 0x005B120F};
// With the base box off the second values are not halves of the first.
constexpr std::uint32_t kBaseDamageA2Off = 200;
constexpr std::uint32_t kBaseDamageB2Off = 50;
constexpr GameAddress kTechDamageA = 0x005B1608;
constexpr GameAddress kTechDamageB = 0x005B16ED;
constexpr GameAddress kSwitchUnits = 0x005B1828;
constexpr GameAddress kSwitchBuildings = 0x005B1848;
constexpr int kFireTraps = 7;
constexpr GameAddress kTrapUnits1 = 0x008E8070;
constexpr GameAddress kTrapUnits2 = 0x008E8080;
constexpr GameAddress kTrapBuildings1 = 0x008E8090;
constexpr GameAddress kTrapBuildings2 = 0x008E80A0;
// The second values written while the fire-trap box is off.
constexpr std::uint32_t kTrapUnits2Off[kFireTraps] = {100, 200, 100, 100, 100, 200, 200};
constexpr std::uint32_t kTrapBuildings2Off[kFireTraps] = {100, 100, 100, 100, 100, 100, 100};
constexpr std::size_t kAbilities = 5;  // 统 武 智 政 魅
// The attenuation rules: the game's jumps into their two caves, and the byte
// that makes a cave's short jump land on the call after it.
constexpr GameAddress kAttenuationHookMissile = 0x005B125D;
const Bytes kAttenuationHookMissileBytes = {0xE9, 0xA6, 0x8E, 0x33, 0x00};  // jmp 0x008EA108
constexpr GameAddress kAttenuationHookTrap = 0x005B167C;
const Bytes kAttenuationHookTrapBytes = {0xE9, 0xB7, 0x8A, 0x33, 0x00};  // jmp 0x008EA138
constexpr std::uint32_t kRunRule = 0x00;
constexpr std::uint32_t kAbilityByte = 0xC4;  // + the ability: the unit's byte at 0xC4 + k

// Step 11: spread, stun, explosion. The spread calls the ring list.
constexpr GameAddress kSpreadCall = 0x00597C81;
const Bytes kSpreadCallBytes = {0xE8, 0xD2, 0x0D, 0x35, 0x00};  // call 0x008E8A58
constexpr GameAddress kRingList = 0x008E8A58;
constexpr GameAddress kBallSpread1[] = {0x00597D81, 0x005A1657};
constexpr GameAddress kBallSpread2[] = {0x00597DA1, 0x005A1650};
constexpr GameAddress kBallSpread3[] = {0x00597DC1, 0x005A1649};
constexpr GameAddress kSeedSpread1[] = {0x00597C6E, 0x0727C374, 0x0727C6B4};  // code, 火种, 火船
constexpr GameAddress kSeedSpread2[] = {0x00597D63, 0x0727C444, 0x0727C854};  // code, 火焰种, 业火种
constexpr GameAddress kStunYHZ = 0x00597965;
constexpr GameAddress kStunHC = 0x0059797E;
constexpr GameAddress kStunYHQ = 0x00597961;
const Bytes kStunYHQOn = {0x15, 0x7C};
const Bytes kStunYHQOff = {0x16, 0x75};
constexpr GameAddress kDeathNDM = 0x00597392;
constexpr GameAddress kDeathHDM = 0x0059738B;
constexpr GameAddress kInjure = 0x00597446;

// Step 12: falling rock and thunder.
constexpr GameAddress kStoneA = 0x005B16D2;
constexpr GameAddress kStoneA2 = 0x005B16D7;
constexpr GameAddress kStoneB = 0x005B171D;
constexpr GameAddress kStoneB2 = 0x005B1722;
constexpr GameAddress kThunderA = 0x005B1391;
constexpr GameAddress kThunderA2 = 0x005B1381;
constexpr GameAddress kThunderB = 0x005B13AC;
constexpr GameAddress kThunderB2 = 0x005B139B;

std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

// Writes a one-byte or four-byte slot of a written block.
void Slot(game::PatchWriter &writer, const blocks::Block *block, std::string_view slot, std::uint32_t v, int width)
{
    if (block)
        writer.caveParam(block->address + block->offsetOf(slot).value(), v, width);
}

}  // namespace

void ApplyPage(const TStratagemPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;
    auto usable = [&context](std::string_view name) { return context.usable(blocks::rules::find(name)); };
    auto valueOr = [&context](const forms::CheckBox &box, const RangedEdit &edit) {
        return U(context.valueOr(box, edit));
    };
    // The steps below as the window's rules.
    RuleSteps steps(context, {
                                 {"clamp", {c.CkBxStraHitsLL, c.CkBxStraHitsUL}},
                                 {"abnormal", {c.CkBxStraHitsToEx}},
                                 {"fireRate", {c.CkBxStraFireHitsPlus1, c.CkBxStraFireHitsPlus2}},
                                 {"cost", {c.CkBxStraPoint}},
                                 {"ranges", {c.CkBxStraRange}},
                                 {"farFire", {c.CkBxFarFireRange, c.CkBxStraRange}},  // the patch holds the first range
                                 {"strife", {c.CkBxStraNHNoLimit}},
                                 {"calm", {c.CkBxCalmStatus}},
                                 {"ambushDamage", {c.CkBxStraFBDamage}},
                                 {"ambushMorale", {c.CkBxStraFBMorale}},
                                 {"ambushStatus", {c.CkBxStraFBStatus}},
                                 {"ambushTerrain", {c.CkBxStraFBArea}},
                                 {"fireBase", {c.CkBxFireBaseDamage}},
                                 {"fireTech", {c.CkBxFireTechDamage}},
                                 {"fireTrap", {c.CkBxFireTrapDamage}},
                                 {"attenuation", {c.CkBxFireDamageReduce1, c.CkBxFireDamageReduce2}},
                                 {"ballSpread", {c.CkBxHQExtend}},
                                 {"seedSpread", {c.CkBxHZExtend}},
                                 {"stun", {c.CkBxFireChaos, c.CkBxFireChaosYHQ}},
                                 {"death", {c.CkBxFireDeath, c.CkBxFireInjure}},
                                 {"stone", {c.CkBxStoneDamage}},
                                 {"thunder", {c.CkBxThunderDamage}},
                             });
    try {
        // 1. The clamp block with its bounds, the code that enters it, then
        // the jumps of the game's rate code that lead there.
        steps.enter("clamp");
        const blocks::Block *clamp = usable("StratagemRateClamp");
        game::WriteBlock(writer, clamp);
        const std::uint32_t lower = valueOr(c.CkBxStraHitsLL, c.EdStraHitsLL);
        const std::uint32_t upper = valueOr(c.CkBxStraHitsUL, c.EdStraHitsUL);
        Slot(writer, clamp, "slot_lower_cmp", lower, 1);
        Slot(writer, clamp, "slot_lower", lower, 1);
        Slot(writer, clamp, "slot_upper_cmp", upper, 1);
        Slot(writer, clamp, "slot_upper", upper, 1);
        // The patch holds the aura page's two placeholders (0x005AF4A4,
        // 0x005AF4A9): it counts as a block written in this apply.
        if (game::WriteFixedCode(writer, clamp, kClampHook, kClampHookBytes)) {
            writer.fixedPatch(kSureHook, kSureHookBytes);
            writer.fixedPatch(kRateHook1, kRateHook1Bytes);
            writer.fixedPatch(kRateHook2, kRateHook2Bytes);
            for (const auto &[place, displacement] : kRateJumps)
                writer.value(place, displacement, 1);
        }
        steps.enter("abnormal");
        writer.value(kAbnormalBonus, valueOr(c.CkBxStraHitsToEx, c.EdStraHitsToEx), 1);
        steps.enter("fireRate");
        const bool plus1 = c.CkBxStraFireHitsPlus1.checked();
        writer.value(kFirePlus1Byte, plus1 ? kFirePlus1ByteOn : kFirePlus1ByteOff, 1);
        writer.switchPatch(kFirePlus1Code, plus1, kFirePlus1On, kFirePlus1Off);
        writer.switchPatch(kFirePlus2, c.CkBxStraFireHitsPlus2.checked(), kFirePlus2On, kFirePlus2Off);

        // 2. Energy cost: the table, the rest of the cost routine, then the
        // routine itself in place of the game's (only after its rest was
        // written in this apply, which usable() asks: the game calls it at
        // once).
        steps.enter("cost");
        std::uint8_t costs[9];
        for (int i = 0; i < 9; ++i)
            costs[i] = static_cast<std::uint8_t>(context.valueOr(c.CkBxStraPoint, c.VLEStraPoint, i + 1));
        writer.tableBlock(kCostTable, costs);
        const blocks::Block *costTail = usable("StratagemEnergyCostTail");
        game::WriteBlock(writer, costTail);
        game::WriteBlock(writer, usable("StratagemEnergyCost"));

        // 3. Ranges. The second patch holds the far-fire factor and the
        // first range: it goes in with them, once both passed.
        steps.enter("ranges");
        writer.fixedPatch(kRangePatch1, kRangePatch1Bytes);
        std::uint32_t ranges[9];
        for (int i = 0; i < 9; ++i)
            ranges[i] = U(context.valueOr(c.CkBxStraRange, c.VLEStraRange, i + 1));
        for (int i = 1; i < 9; ++i)
            writer.value(kRanges[i], ranges[i], 1);
        steps.enter("farFire");
        Bytes rangePatch2 = kRangePatch2Bytes;
        game::PutValue(rangePatch2, kRangePatch2, kFarFire, valueOr(c.CkBxFarFireRange, c.EdFarFireRange), 1);
        game::PutValue(rangePatch2, kRangePatch2, kRanges[0], ranges[0], 1);
        writer.fixedPatch(kRangePatch2, rangePatch2);

        // 4. Internal strife against siege units.
        steps.enter("strife");
        const bool strife = c.CkBxStraNHNoLimit.checked();
        writer.value(kStrife1, strife ? 0xEB : 0x7C, 1);
        writer.value(kStrife2, strife ? 0xEB : 0x7F, 1);

        // 5. Calm statuses: the block, the hook, the mask (the block's own
        // 3Eh while the box is off).
        steps.enter("calm");
        const blocks::Block *calm = usable("StratagemCalmStatus");
        game::WriteBlock(writer, calm);
        if (c.CkBxCalmStatus.checked()) {
            std::uint32_t mask = 0;
            for (int i = 0; i < c.CkLstCalmStatus.count() && i < 31; ++i)
                if (c.CkLstCalmStatus.checked(i))
                    mask |= 1u << (i + 1);
            Slot(writer, calm, "slot_mask", mask, 4);
        }
        game::WriteFixedHook(writer, calm, kCalmHook, kCalmHookBytes);

        // 6. Ambush damage: the block, the percentage, the hook.
        steps.enter("ambushDamage");
        const blocks::Block *ambush = usable("StratagemAmbushDamage");
        game::WriteBlock(writer, ambush);
        Slot(writer, ambush, "slot_percent",
             c.CkBxStraFBDamage.checked() ? U(context.value(c.EdStraFBDamage)) : kAmbushDamageOff, 4);
        game::WriteFixedHook(writer, ambush, kAmbushHook, kAmbushHookBytes);

        // 7. Ambush morale loss.
        steps.enter("ambushMorale");
        writer.fanOut(kAmbushMorale, valueOr(c.CkBxStraFBMorale, c.EdStraFBMorale), 1);

        // 8. Status caused by an ambush (no item selected: status 0).
        steps.enter("ambushStatus");
        std::uint32_t status = kAmbushStatusOff;
        std::uint32_t probability = U(c.EdStraFBProb.formDefault());
        if (c.CkBxStraFBStatus.checked()) {
            status = U(c.CbBxStraFBStat.itemIndex() + 1);
            probability = U(context.value(c.EdStraFBProb));
        }
        writer.value(kAmbushStatus, status, 1);
        writer.value(kAmbushProbability, probability, 1);

        // 9. Ambush terrains: the mask the test reads, then the test.
        steps.enter("ambushTerrain");
        std::uint32_t terrains = kAmbushTerrainGame;
        if (c.CkBxStraFBArea.checked()) {
            terrains = 0;
            for (int i = 0; i < c.CkLstStraFBArea.count() && i < 32; ++i)
                if (c.CkLstStraFBArea.checked(i))
                    terrains |= 1u << i;
        }
        const blocks::Block *terrainTest = usable("StratagemAmbushTerrain");
        if (terrainTest)
            writer.value(kAmbushTerrainMask, terrains, 4);
        game::WriteBlock(writer, terrainTest);

        // 10. Fire damage.
        steps.enter("fireBase");
        writer.value(kFireByte, 0x1C, 1);
        writer.fixedPatch(kFireCall, kFireCallBytes);
        std::uint32_t baseA = U(c.EdFireBaseDamageA.formDefault()), baseA2 = kBaseDamageA2Off;
        std::uint32_t baseB = U(c.EdFireBaseDamageB.formDefault()), baseB2 = kBaseDamageB2Off;
        if (c.CkBxFireBaseDamage.checked()) {
            baseA = U(context.value(c.EdFireBaseDamageA));
            baseA2 = baseA / 2;
            baseB = U(context.value(c.EdFireBaseDamageB));
            baseB2 = baseB / 2;
        }
        writer.value(kBaseDamageA[0], baseA, 4);
        writer.value(kBaseDamageA[1], baseA2, 4);
        writer.value(kBaseDamageB[0], baseB, 4);
        writer.value(kBaseDamageB[1], baseB2, 4);
        steps.enter("fireTech");
        const std::uint32_t techA = valueOr(c.CkBxFireTechDamage, c.EdFireTechDamageA);
        const std::uint32_t techB = valueOr(c.CkBxFireTechDamage, c.EdFireTechDamageB);
        writer.value(kTechDamageA, techA, 4);
        writer.value(kTechDamageB, techB, 4);

        // The fire-trap block and its tables, then the game's switch-table
        // entries that lead into it.
        steps.enter("fireTrap");
        const blocks::Block *trap = usable("StratagemFireTrap");
        game::WriteBlock(writer, trap);
        std::uint32_t u1[kFireTraps], u2[kFireTraps], g1[kFireTraps], g2[kFireTraps];
        const bool trapOn = c.CkBxFireTrapDamage.checked();
        for (int i = 0; i < kFireTraps; ++i) {
            u1[i] = U(context.valueOr(c.CkBxFireTrapDamage, c.VLEFDA, i + 1));
            u2[i] = trapOn ? u1[i] / 2 : kTrapUnits2Off[i];
            g1[i] = U(context.valueOr(c.CkBxFireTrapDamage, c.VLEFDB, i + 1));
            g2[i] = trapOn ? g1[i] / 2 : kTrapBuildings2Off[i];
        }
        for (int i = 0; i < kFireTraps; ++i) {
            writer.value(kTrapUnits1 + 2 * i, u1[i], 2);
            writer.value(kTrapUnits2 + 2 * i, u2[i], 2);
            writer.value(kTrapBuildings1 + 2 * i, g1[i], 2);
            writer.value(kTrapBuildings2 + 2 * i, g2[i], 2);
        }
        if (trap) {
            const GameAddress units = trap->address + trap->offsetOf("fire_units").value();
            const GameAddress buildings = trap->address + trap->offsetOf("fire_buildings").value();
            for (int i = 0; i < kFireTraps; ++i) {
                writer.value(kSwitchUnits + 4 * i, units, 4);
                writer.value(kSwitchBuildings + 4 * i, buildings, 4);
            }
        }

        // Attenuation by troop strength and by an ability: the routines with
        // their built-in values, the two caves that call them with both rules
        // skipped; each rule whose box is on gets its values and is no longer
        // skipped; then the game's jumps into the caves.
        steps.enter("attenuation");
        const blocks::Block *attenuation = usable("StratagemFireAttenuation");
        game::WriteBlock(writer, attenuation);
        const blocks::Block *entries =
            attenuation && writer.blockWritten(attenuation->address) ? usable("StratagemFireEntries") : nullptr;
        game::WriteBlock(writer, entries);
        if (entries && !writer.blockWritten(entries->address))
            entries = nullptr;
        if (c.CkBxFireDamageReduce1.checked()) {
            const std::uint32_t threshold = U(context.value(c.EdFireDamageReduce1));
            if (entries) {
                Slot(writer, attenuation, "slot_threshold", threshold, 4);
                Slot(writer, entries, "slot_strength_a", kRunRule, 1);
                Slot(writer, entries, "slot_strength_b", kRunRule, 1);
            }
        }
        if (c.CkBxFireDamageReduce2.checked()) {
            const std::uint32_t ratio = U(context.value(c.EdFireDamageReduce2));
            const std::uint32_t ability = U(context.item(c.CbBxFireDamageReduce2, kAbilities));
            if (entries) {
                Slot(writer, attenuation, "slot_ability", kAbilityByte + ability, 1);
                Slot(writer, attenuation, "slot_ratio", ratio, 1);
                Slot(writer, entries, "slot_ability_a", kRunRule, 1);
                Slot(writer, entries, "slot_ability_b", kRunRule, 1);
            }
        }
        if (entries) {
            game::WriteFixedHook(writer, entries, kAttenuationHookMissile, kAttenuationHookMissileBytes);
            game::WriteFixedHook(writer, entries, kAttenuationHookTrap, kAttenuationHookTrapBytes);
        }

        // 11. Spread (its call of the ring list), stun, explosion.
        steps.enter("ballSpread");
        if (context.baseRoutine && context.baseRoutine(kRingList))
            writer.fixedPatch(kSpreadCall, kSpreadCallBytes);
        std::uint32_t h1 = U(c.EdHQExtend1.formDefault()), h2 = U(c.EdHQExtend2.formDefault()),
                      h3 = U(c.EdHQExtend3.formDefault());
        if (c.CkBxHQExtend.checked()) {
            h1 = U(context.value(c.EdHQExtend1));
            h2 = U(context.value(c.EdHQExtend2));
            h3 = U(context.value(c.EdHQExtend3));
        }
        writer.fanOut(kBallSpread1, h1, 1);
        writer.fanOut(kBallSpread2, h2, 1);
        writer.fanOut(kBallSpread3, h3, 1);
        steps.enter("seedSpread");
        std::uint32_t z1 = U(c.EdHZExtend1.formDefault()), z2 = U(c.EdHZExtend2.formDefault());
        if (c.CkBxHZExtend.checked()) {
            z1 = U(context.value(c.EdHZExtend1));
            z2 = U(context.value(c.EdHZExtend2));
        }
        writer.fanOut(kSeedSpread1, z1, 1);
        writer.fanOut(kSeedSpread2, z2, 1);
        steps.enter("stun");
        const std::uint32_t stunY = valueOr(c.CkBxFireChaos, c.EdFireChaosYHZ);
        const std::uint32_t stunC = valueOr(c.CkBxFireChaos, c.EdFireChaosHC);
        writer.value(kStunYHZ, stunY, 1);
        writer.value(kStunHC, stunC, 1);
        writer.switchPatch(kStunYHQ, c.CkBxFireChaosYHQ.checked(), kStunYHQOn, kStunYHQOff);
        steps.enter("death");
        const std::uint32_t deathN = valueOr(c.CkBxFireDeath, c.EdFireDeathNDM);
        const std::uint32_t deathH = valueOr(c.CkBxFireDeath, c.EdFireDeathHDM);
        const std::uint32_t injure = valueOr(c.CkBxFireInjure, c.EdFireInjure);
        writer.value(kDeathNDM, deathN, 1);
        writer.value(kDeathHDM, deathH, 1);
        writer.value(kInjure, injure, 1);

        // 12. Falling rock and thunder: each damage and its half.
        steps.enter("stone");
        const std::uint32_t stoneA = valueOr(c.CkBxStoneDamage, c.EdStoneDamageA);
        const std::uint32_t stoneB = valueOr(c.CkBxStoneDamage, c.EdStoneDamageB);
        writer.value(kStoneA, stoneA, 4);
        writer.value(kStoneA2, stoneA / 2, 4);
        writer.value(kStoneB, stoneB, 4);
        writer.value(kStoneB2, stoneB / 2, 4);
        steps.enter("thunder");
        const std::uint32_t thunderA = valueOr(c.CkBxThunderDamage, c.EdThunderDamageA);
        const std::uint32_t thunderB = valueOr(c.CkBxThunderDamage, c.EdThunderDamageB);
        writer.value(kThunderA, thunderA, 4);
        writer.value(kThunderA2, thunderA / 2, 4);
        writer.value(kThunderB, thunderB, 4);
        writer.value(kThunderB2, thunderB / 2, 4);
    } catch (const common::ValidationFailed &) {
    }
}

}  // namespace rules::stratagem
