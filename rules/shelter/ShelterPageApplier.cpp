// The field-building page applier (TMainForm::ApplyShelterPage): build
// speed and limit, spacing, building damage, durability and army damage
// reduction, tower ranges, supply saving, drum tower, music tower and the
// stone-sentinel maze. The castle page's two damage-reduction rows are
// written here too.
//
// Every value is validated just before it is needed; a failed check
// refuses the field (rules/Page.h), and the apply goes on with the auras
// (what a refusal leaves out of the apply: docs/deliberate-behaviours.md,
// the page appliers' row). Every address is written at every apply, so a
// box switched off writes its default.
//
// Tables and parameter slots are written before the patches and operands
// that make the game read them: the damage and durability tables lie inside
// the game's own code, and a patch written before a failed check would read
// those code bytes as factors. The drum-tower cave is written before the
// two jumps into it.
#include "rules/castle/CastlePageControls.h"
#include "rules/shelter/ShelterPage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rules::shelter {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Step 1: the build-speed slot and the two operands that read it.
constexpr GameAddress kBuildSpeedSlot = 0x008E8218;
constexpr GameAddress kBuildSpeedOperands[] = {0x005A3572, 0x005A35A7};
// The factor is v × 0.125 / 100 (100 % is the game's 0.125).
constexpr double kBuildSpeedUnit = 0.125;

// Step 2: the build limit and two bytes of the game's code.
constexpr GameAddress kBuildLimitSites[] = {0x005A3568, 0x005A35C3};
constexpr GameAddress kBuildLimitZeroBytes[] = {0x005A3542, 0x005A35B5};

// Step 3: the spacing between buildings.
constexpr GameAddress kSpacing = 0x005A41DA;
constexpr std::uint32_t kSpacingOff = 0x10;  // the game's spacing
constexpr std::uint32_t kSpacingOn = 0x20;

// Step 4: the building damage table and the two patches that read it.
constexpr GameAddress kDamageTable = 0x005AE234;
constexpr GameAddress kDamageLookup = 0x005AE155;
const Bytes kDamageLookupBytes = {0x8B, 0x3C, 0x85, 0x34, 0xE2, 0x5A, 0x00, 0x89,
                                  0x7C, 0x24, 0x04, 0xD1, 0xFF, 0xEB, 0x4C};
constexpr GameAddress kDamageSecond = 0x005AE202;
const Bytes kDamageSecondBytes = {0xF6, 0xDA, 0x8B, 0xC2, 0x99, 0xD1, 0xF8, 0xDB, 0x44, 0x24, 0x10};

// Step 5: the durability reduction table and the patch that reads it.
constexpr GameAddress kDurabilityTable = 0x005B0658;
constexpr GameAddress kDurabilityPatch = 0x005B0561;
const Bytes kDurabilityPatchBytes = {0x8D, 0x04, 0xB5, 0x58, 0x06, 0x5B, 0x00, 0xD8, 0x08, 0xEB,
                                     0x12, 0xD8, 0x0D, 0x78, 0xA6, 0x75, 0x00, 0xD8, 0x0D, 0x74,
                                     0x77, 0x84, 0x00, 0xD8, 0x0D, 0xA0, 0x92, 0x84, 0x00};
// Elements 6 and 7 of the table belong to no building.
constexpr float kNoBuildingFactor = 1.0f;

// Steps 6 and 8: parameter slots and the game's operands given their address.
struct Slot {
    GameAddress slot;
    std::vector<GameAddress> operands;
};
const Slot kFortArmySlots[] = {{0x008E827C, {0x005B0102}}, {0x008E8280, {0x005B00F3}}, {0x008E8284, {0x005B00E4}}};
const Slot kCampArmySlots[] = {{0x008E826C, {0x005B0445, 0x005B0C4A}},
                               {0x008E8270, {0x005B043A, 0x005B0C3F}},
                               {0x008E8274, {0x005B042F, 0x005B0C34}}};

// Step 7: each tower's range at a code site and a data site.
constexpr GameAddress kTowerRangeSites[3][2] = {{0x00585764, 0x0727BB54},   // 箭楼
                                                {0x00585760, 0x0727BC24},   // 连弩楼
                                                {0x0058575A, 0x0727BE94}};  // 投石台

// Step 9: the supply-saving factors in the game's code (阵, 砦, 城塞).
constexpr GameAddress kSupplySites[] = {0x0049D343, 0x0049D339, 0x0049D32F};

// Step 10: the drum tower.
constexpr GameAddress kDrumRangeSites[] = {0x0058619C, 0x0058ABFD, 0x005AFE16, 0x005B07CB, 0x0727BF64};
constexpr GameAddress kDrumCave = 0x008EA560;
// The cave: two copies of "call 0x004843A0; mov [ebp+4], eax; imul eax, eax, k;
// jmp back", k at offsets 10 and 26.
const Bytes kDrumCaveBytes = {0xE8, 0x3B, 0x9E, 0xB9, 0xFF, 0x89, 0x45, 0x04, 0x6B, 0xC0, 0x01, 0xE9, 0xB2, 0x58,
                              0xCC, 0xFF, 0xE8, 0x2B, 0x9E, 0xB9, 0xFF, 0x89, 0x45, 0x04, 0x6B, 0xC0, 0x01, 0xE9,
                              0x57, 0x62, 0xCC, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
constexpr std::size_t kDrumMultiplierOffsets[] = {10, 26};
constexpr GameAddress kDrumJump1 = 0x005AFE1D;
const Bytes kDrumJump1Bytes = {0xE9, 0x3E, 0xA7, 0x33, 0x00};  // jmp 0x008EA560
constexpr GameAddress kDrumJump2 = 0x005B07D2;
const Bytes kDrumJump2Bytes = {0xE9, 0x99, 0x9D, 0x33, 0x00};  // jmp 0x008EA570
constexpr GameAddress kDrumDuelBonus = 0x0058AC0F;
constexpr std::size_t kDrumMultipliers = 6;  // "0%" … "50%"

// Step 11: the music tower.
constexpr GameAddress kMusicRangeSites[] = {0x0727C032, 0x0727C034};
constexpr GameAddress kMusicRecovery = 0x0059A325;

// Step 12: the stone-sentinel maze. Its list block has the game's maze take
// its positions from the ring list (base routine 0x008E8A58) into the
// run-time list at 0x0099FE00, and the byte at 0x005A0A2F belongs with it.
constexpr GameAddress kMazeList = 0x005A085E;
const Bytes kMazeListBytes = {0xB9, 0x00, 0xFE, 0x99, 0x00, 0x51, 0xE8, 0xEF, 0x81, 0x34, 0x00, 0x8B, 0xE8,
                              0x31, 0xDB, 0x85, 0xED, 0x0F, 0x8E, 0xBE, 0x01, 0x00, 0x00, 0xEB, 0x06, 0x0F,
                              0x85, 0x00, 0x00, 0x00, 0x00, 0x8B, 0x04, 0x9D, 0x00, 0xFE, 0x99, 0x00};
constexpr GameAddress kMazeListByte = 0x005A0A2F;
const Bytes kMazeListByteBytes = {0x4A};
constexpr GameAddress kRingList = 0x008E8A58;
constexpr GameAddress kMazeRangeSites[] = {0x005A0859, 0x0727C104};
constexpr GameAddress kMazeStatus = 0x005A09D3;
constexpr GameAddress kMazeTurns = 0x005A09C1;
constexpr GameAddress kMazeProbabilityOperand = 0x005A091A;
constexpr GameAddress kMazeProbabilitySlot = 0x008E8278;
constexpr std::size_t kStatuses = 7;

std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }
// The float nearest to 1 − p/100.
float Factor(int percent) { return static_cast<float>(1.0 - percent / 100.0); }
Bytes FloatTable(const float *values, std::size_t n)
{
    Bytes out;
    for (std::size_t k = 0; k < n; ++k) {
        const Bytes b = game::floatBytes(values[k]);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

}  // namespace

void ApplyPage(const TShelterPageControls &c, const TCastlePageControls &castle, const ApplyContext &context)
{
    game::PatchWriter &w = context.game;
    auto factorOr = [&context](const forms::CheckBox &box, const RangedEdit &edit) {
        return Factor(context.valueOr(box, edit));
    };
    // The steps below as the window's rules (the castle page's among them).
    RuleSteps steps(context,
                    {
                        {"buildSpeed", {c.CkBxBuildSpeed}},
                        {"buildLimit", {c.CkBxBuildLimit}},
                        {"spacing", {c.CkBxCancelDistance}},
                        {"buildingDamage", {c.CkBxBuildingCDamage, c.CkBxBuildingADamage}},
                        {"durability", {castle.CkBxFortArchDefend, c.CkBxCampArchDefend, c.CkBxWallArchDefend}},
                        {"fortArmy", {castle.CkBxFortArmyDefend}},
                        {"towerRanges", {c.CkBxBuildingARange}},
                        {"campArmy", {c.CkBxCampArmyDefend}},
                        {"supply", {c.CkBxCampArmyDining}},
                        {"drum", {c.CkBxBuildingTG}},
                        {"music", {c.CkBxBuildingJY}},
                        {"mazeRange", {c.CkBxBuildingSBRange}},
                        {"mazeStatus", {c.CkBxBuildingSBEffect}},
                        {"mazeTurns", {c.CkBxBuildingSBEffectMax}},
                        {"mazeProbability", {c.CkBxBuildingSBProb}},
                    });
    try {
        // 1. Build speed.
        steps.enter("buildSpeed");
        const float speed =
            static_cast<float>(context.valueOr(c.CkBxBuildSpeed, c.EdBuildSpeed) * kBuildSpeedUnit / 100.0);
        w.floatValue(kBuildSpeedSlot, speed);
        for (GameAddress operand : kBuildSpeedOperands)
            w.value(operand, kBuildSpeedSlot, 4);

        // 2. Build limit.
        steps.enter("buildLimit");
        w.fanOut(kBuildLimitSites, U(context.valueOr(c.CkBxBuildLimit, c.EdBuildLimitFix)), 4);
        w.fanOut(kBuildLimitZeroBytes, 0x00, 1);

        // 3. Spacing.
        steps.enter("spacing");
        w.value(kSpacing, c.CkBxCancelDistance.checked() ? kSpacingOn : kSpacingOff, 1);

        steps.enter("buildingDamage");
        // 4. Building damage: the table (阵, 砦, 城塞, 箭楼, 连弩楼, -, -, 投石台),
        // then the two patches that read it.
        const std::array<std::uint32_t, 8> damage = {
            U(context.valueOr(c.CkBxBuildingCDamage, c.EdZHCDamage)),
            U(context.valueOr(c.CkBxBuildingCDamage, c.EdZICDamage)),
            U(context.valueOr(c.CkBxBuildingCDamage, c.EdCSCDamage)),
            U(context.valueOr(c.CkBxBuildingADamage, c.EdJLADamage)),
            U(context.valueOr(c.CkBxBuildingADamage, c.EdLNADamage)),
            0,
            0,
            U(context.valueOr(c.CkBxBuildingADamage, c.EdTSADamage)),
        };
        Bytes damageBytes;
        for (std::uint32_t v : damage) {
            const Bytes b = game::leBytes(v, 4);
            damageBytes.insert(damageBytes.end(), b.begin(), b.end());
        }
        w.tableBlock(kDamageTable, damageBytes);
        w.fixedPatch(kDamageLookup, kDamageLookupBytes);
        w.fixedPatch(kDamageSecond, kDamageSecondBytes);

        steps.enter("durability");
        // 5. Durability reduction: the table (city, gate, port, 阵, 砦, 城塞,
        // -, -, 土垒, 石墙), then the patch that reads it.
        const float durability[10] = {
            factorOr(castle.CkBxFortArchDefend, castle.EdArchDefCity),
            factorOr(castle.CkBxFortArchDefend, castle.EdArchDefPass),
            factorOr(castle.CkBxFortArchDefend, castle.EdArchDefPort),
            factorOr(c.CkBxCampArchDefend, c.EdArchDefCamp1),
            factorOr(c.CkBxCampArchDefend, c.EdArchDefCamp2),
            factorOr(c.CkBxCampArchDefend, c.EdArchDefCamp3),
            kNoBuildingFactor,
            kNoBuildingFactor,
            factorOr(c.CkBxWallArchDefend, c.EdArchDefEarth),
            factorOr(c.CkBxWallArchDefend, c.EdArchDefStone),
        };
        w.tableBlock(kDurabilityTable, FloatTable(durability, 10));
        w.fixedPatch(kDurabilityPatch, kDurabilityPatchBytes);

        // 6. Army in cities, gates and ports: the slots, then the operands.
        auto writeSlots = [&w](const Slot(&slots)[3], const float(&factors)[3]) {
            for (int k = 0; k < 3; ++k)
                w.floatValue(slots[k].slot, factors[k]);
            for (const Slot &s : slots)
                for (GameAddress operand : s.operands)
                    w.value(operand, s.slot, 4);
        };
        steps.enter("fortArmy");
        const float fortArmy[3] = {factorOr(castle.CkBxFortArmyDefend, castle.EdArmyDefCity),
                                   factorOr(castle.CkBxFortArmyDefend, castle.EdArmyDefPass),
                                   factorOr(castle.CkBxFortArmyDefend, castle.EdArmyDefPort)};
        writeSlots(kFortArmySlots, fortArmy);

        // 7. Tower ranges.
        steps.enter("towerRanges");
        const int towerRanges[3] = {context.valueOr(c.CkBxBuildingARange, c.EdJLARange),
                                    context.valueOr(c.CkBxBuildingARange, c.EdLNARange),
                                    context.valueOr(c.CkBxBuildingARange, c.EdTSARange)};
        for (int k = 0; k < 3; ++k)
            for (GameAddress site : kTowerRangeSites[k])
                w.value(site, U(towerRanges[k]), 1);

        // 8. Army around camps: the slots, then the operands.
        steps.enter("campArmy");
        const float campArmy[3] = {factorOr(c.CkBxCampArmyDefend, c.EdArmyDefCamp1),
                                   factorOr(c.CkBxCampArmyDefend, c.EdArmyDefCamp2),
                                   factorOr(c.CkBxCampArmyDefend, c.EdArmyDefCamp3)};
        writeSlots(kCampArmySlots, campArmy);

        // 9. Supply saving around camps.
        steps.enter("supply");
        const float supply[3] = {factorOr(c.CkBxCampArmyDining, c.EdArmyDineCamp1),
                                 factorOr(c.CkBxCampArmyDining, c.EdArmyDineCamp2),
                                 factorOr(c.CkBxCampArmyDining, c.EdArmyDineCamp3)};
        for (int k = 0; k < 3; ++k)
            w.floatValue(kSupplySites[k], supply[k]);

        steps.enter("drum");
        // 10. Drum tower: range, the cave with its multiplier, the jumps
        // into it, the duel-rate bonus.
        w.fanOut(kDrumRangeSites, U(context.valueOr(c.CkBxBuildingTG, c.EdBuildingTGRange)), 1);
        Bytes cave = kDrumCaveBytes;
        const int multiplier = context.itemOr(c.CkBxBuildingTG, c.CbBxBuildingTGAttack, kDrumMultipliers);
        for (std::size_t offset : kDrumMultiplierOffsets)
            cave[offset] = static_cast<std::uint8_t>(multiplier);
        w.cave(kDrumCave, cave);
        w.fixedPatch(kDrumJump1, kDrumJump1Bytes);
        w.fixedPatch(kDrumJump2, kDrumJump2Bytes);
        w.value(kDrumDuelBonus, U(context.valueOr(c.CkBxBuildingTG, c.EdBuildingTGEffect)), 1);

        // 11. Music tower.
        steps.enter("music");
        w.fanOut(kMusicRangeSites, U(context.valueOr(c.CkBxBuildingJY, c.EdBuildingJYRange)), 1);
        w.value(kMusicRecovery, U(context.valueOr(c.CkBxBuildingJY, c.EdBuildingJYEffect)), 1);

        // 12. Stone-sentinel maze: the list block, which calls the ring
        // list, only when the base patches wrote it; without it the game
        // keeps its own maze code and its short list, so the range is
        // checked but stays the default 1.
        steps.enter("mazeRange");
        const bool mazeList = context.baseRoutine && context.baseRoutine(kRingList);
        if (mazeList) {
            w.fixedPatch(kMazeList, kMazeListBytes);
            w.fixedPatch(kMazeListByte, kMazeListByteBytes);
        }
        const int mazeRange = context.valueOr(c.CkBxBuildingSBRange, c.EdBuildingSBRange);
        w.fanOut(kMazeRangeSites, U(mazeList ? mazeRange : c.EdBuildingSBRange.formDefault()), 1);
        steps.enter("mazeStatus");
        w.value(kMazeStatus, U(context.itemOr(c.CkBxBuildingSBEffect, c.CbBxBuildingSBEffect, kStatuses) + 1), 1);
        steps.enter("mazeTurns");
        w.value(kMazeTurns, U(context.valueOr(c.CkBxBuildingSBEffectMax, c.EdBuildingSBEffectMax)), 1);
        steps.enter("mazeProbability");
        const float probability = static_cast<float>(context.valueOr(c.CkBxBuildingSBProb, c.EdBuildingSBProb) / 100.0);
        w.floatValue(kMazeProbabilitySlot, probability);
        w.value(kMazeProbabilityOperand, kMazeProbabilitySlot, 4);
    } catch (const common::ValidationFailed &) {
        return;
    }
}

}  // namespace rules::shelter
