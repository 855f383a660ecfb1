// The driver's politics and national groups (TMainForm::ApplyPoliticsAndNationalGroups), run right after the
// aura page: construction and production (" 内政设施建设规则 " in part,
// " 军备生产规则 "), then public order (" 治安规则 " of the population page),
// ruse and diplomacy (" 计略与外交规则 ") and research (" 技巧研究规则 ").
//
// A failed check shows the field's message and ends the whole apply, which
// then writes nothing (docs/write-order.md, "What an apply leaves out"): the
// common::ValidationFailed is left to the driver. A check box that is off
// writes the value the game had (the field's form default, or the constant
// named below), so that switching a setting off and applying again undoes
// it. The groups' steps (rules/RuleSteps.h) name the rules a failed write
// belongs to.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/RuleSteps.h"
#include "rules/politic/PoliticPage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace rules::politic {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// Construction.
constexpr GameAddress kConstructionJump = 0x005BB263;
const Bytes kConstructionJumpBytes = {0xE9, 0x80, 0xEB, 0x2E, 0x00};  // jmp 0x008A9DE8
constexpr GameAddress kTimeLimitBranch = 0x005BB26A;
const Bytes kTimeLimitOn = {0xEB};    // jmp short: no time limit
const Bytes kTimeLimitGame = {0x7E};  // jle short

// Barracks and production: caves, their tables, the jumps into them.
constexpr GameAddress kBarracksJump = 0x005C3710;
const Bytes kBarracksJumpBytes = {0xE9, 0x73, 0x66, 0x2E, 0x00};  // jmp 0x008A9D88
constexpr GameAddress kBarracksTable = 0x008A82C0;
constexpr GameAddress kProductionJump = 0x005C64A7;
const Bytes kProductionJumpBytes = {0xE9, 0x9C, 0x38, 0x2E, 0x00};  // jmp 0x008A9D48
constexpr GameAddress kProductionTable = 0x008A8170;
// A rate table entry while its check box is off.
constexpr std::uint32_t kRateOff = 100;

// Production time and amount.
constexpr GameAddress kMinimumTimePatch = 0x005C6D80;
const Bytes kMinimumTimeBytes = {0x83, 0xFE, 0x01, 0x7D, 0x04, 0x31, 0xF6, 0x46, 0x90};  // time at least 1
constexpr GameAddress kFixedOnes[] = {0x005C6E0F, 0x005C6E11};
constexpr GameAddress kBaseTime = 0x005C6D7A;
constexpr GameAddress kReducedTime = 0x005C6E07;
constexpr std::uint32_t kReducedTimeOff = 8;  // the game's own time with a training ground
constexpr GameAddress kAmountPlaces[] = {0x005C5F0C, 0x005C6419};

// Training.
constexpr GameAddress kTrainingJump = 0x005C401F;
const Bytes kTrainingJumpBytes = {0xE9, 0x94, 0x5D, 0x2E, 0x00, 0x8B, 0x47, 0x08};  // jmp 0x008A9DB8; mov eax, [edi+8]
constexpr GameAddress kTrainingPlusJump = 0x005C4046;
const Bytes kTrainingPlusJumpBytes = {0xE9, 0x89, 0x5D, 0x2E, 0x00};  // jmp 0x008A9DD4

// Recruiting fee.
constexpr GameAddress kFeeOperand = 0x005C397C;
constexpr GameAddress kFeeCell = 0x008A8220;
constexpr GameAddress kFeeCellReference = 0x006049CB;
constexpr GameAddress kNegativeFeeOperand = 0x005C3C88;

// Speciality discount: price = ESI * rate / 100, on at 0x005C63BD.
constexpr GameAddress kDiscountPatch = 0x005C63A1;
const Bytes kDiscountBytes = {0x6B, 0xC6, 0x50, 0xB9, 0x64, 0x00, 0x00, 0x00, 0x99, 0xF7, 0xF9, 0xEB, 0x0F, 0x90};
constexpr std::size_t kDiscountRateOffset = 2;

// Politics decides production: (address, off byte, on byte) in write order.
struct SwitchByte {
    GameAddress address;
    std::uint8_t off, on;
};
constexpr SwitchByte kPoliticsSwitch[] = {
    {0x005C6D07, 0x85, 0x95}, {0x005C6447, 0x45, 0x55}, {0x005C66AF, 0x02, 0x03}, {0x005C5EDD, 0x02, 0x03},
    {0x0060847F, 0x46, 0x47}, {0x00608500, 0x46, 0x47}, {0x006085CB, 0x46, 0x47}, {0x006086AB, 0x46, 0x47},
    {0x008BCAA8, 0x46, 0x47}, {0x008BCAB4, 0x46, 0x47}, {0x008BCAC0, 0x46, 0x47}, {0x008BCACC, 0x46, 0x47},
    {0x09A91C7C, 0x46, 0x47}, {0x09A91CD4, 0x46, 0x47}, {0x09A91D2C, 0x46, 0x47}, {0x09A91D84, 0x46, 0x47},
    {0x005ED5FC, 0x46, 0x47}, {0x005ED66A, 0x46, 0x47},
};
static_assert(std::size(kPoliticsSwitch) == 18);

// Public order.
constexpr GameAddress kPatrolPatch = 0x005CBA83;
const Bytes kPatrolBytes = {0x69, 0xC3, 0x64, 0x00, 0x00, 0x00, 0xB9, 0xF0, 0x0A, 0x00, 0x00,
                            0x99, 0xF7, 0xF9, 0x31, 0xD2, 0x8B, 0x4C, 0x24, 0x18, 0x90};
constexpr std::size_t kPatrolRateOffset = 2;
constexpr GameAddress kDeclineLimitPlaces[] = {0x0058D7EB, 0x0058D7EF};
constexpr GameAddress kDeclineChance = 0x0058D776;

// Ruses: two patches that call the base percentage routine, and the
// operands of the ruse effects.
constexpr GameAddress kPercentageRoutine = 0x008E8828;
constexpr GameAddress kDrivePatch = 0x005B7A6B;
const Bytes kDriveBytes = {0x8B, 0xD3, 0x8B, 0xD8, 0x8B, 0xC2, 0x68, 0x14, 0x00,
                           0x00, 0x00, 0xE8, 0xAD, 0x0D, 0x33, 0x00, 0x8B, 0xCB};
constexpr GameAddress kRivalryPatch = 0x005BF719;
const Bytes kRivalryBytes = {0x8B, 0xD5, 0x8B, 0xE8, 0x8B, 0xC2, 0x68, 0x0A, 0x00, 0x00,
                             0x00, 0xE8, 0xFF, 0x90, 0x32, 0x00, 0x8B, 0xCD, 0x90};
constexpr GameAddress kRumourOperand = 0x005D048F;
constexpr GameAddress kDriveOperand = 0x005B7A72;
constexpr GameAddress kRivalryOperand = 0x005BF720;
constexpr GameAddress kRumourWithOfficeOperand = 0x005D04E4;
constexpr std::uint32_t kRumourWithOfficeOff = 12;  // the game's own value

// Diplomacy.
constexpr GameAddress kReductionPatch = 0x005C325C;
const Bytes kReductionBytes = {0x2D, 0xF4, 0x01, 0x00, 0x00};  // sub eax, 500
constexpr GameAddress kCostOperand = 0x005758D7;
constexpr GameAddress kReductionOperand = 0x005C325D;
constexpr GameAddress kSecondCostOperand = 0x005C2FDB;
constexpr GameAddress kNegativeReductionOperand = 0x005C2FD6;

// Technique points.
constexpr GameAddress kPointGainPatch = 0x004B646D;
const Bytes kPointGainBytes = {0x6B, 0xC6, 0x64, 0xB9, 0xC8, 0x00, 0x00, 0x00, 0x99,
                               0xF7, 0xF9, 0x85, 0xC0, 0x75, 0x02, 0xB0, 0x01};
constexpr GameAddress kPointGainDivisor = 0x004B6471;
constexpr std::uint32_t kDivisorOff = 200;  // the game's own divisor (a rate of 50)
constexpr GameAddress kPointLimitPlaces[] = {0x004B64B8, 0x004B64BF, 0x00481A97, 0x00481A9C};
constexpr GameAddress kEmperorPoints = 0x00590CFE;
constexpr GameAddress kSealPoints = 0x00590DD1;
constexpr GameAddress kTerracePoints = 0x00590D5A;
// The game's own monthly points while CkBxSPAutoGain is off.
constexpr std::uint32_t kEmperorOff = 5, kSealOff = 5, kTerraceOff = 10;

// Military gain: 93 entries of stride 16, by mode (normal, halved, none).
constexpr GameAddress kMilitaryGainTable = 0x0084A9BE;
constexpr int kMilitaryKinds = 93;
constexpr std::uint8_t kMilitaryNormal[kMilitaryKinds] = {
    10, 0,  10, 0,  1,  1, 30, 30, 0, 30, 30, 0, 30, 30, 0, 30, 30, 0,  20, 20, 0, 20, 20, 0,
    30, 30, 0,  20, 20, 0, 20, 20, 0, 30, 30, 0, 30, 30, 0, 30, 30, 0,  30, 30, 0, 30, 30, 0,
    20, 20, 0,  30, 30, 0, 20, 20, 0, 0,  0,  0, 20, 20, 0, 20, 20, 0,  0,  0,  0, 20, 20, 0,
    30, 30, 0,  20, 20, 0, 20, 20, 0, 5,  5,  5, 5,  5,  5, 10, 10, 10, 10, 10, 10};
constexpr GameAddress kMilitaryGainPatch = 0x004BF156;
const Bytes kMilitaryGainBytes = {0x31, 0xC0, 0x40, 0x6B, 0xC0, 0x32, 0x6B, 0xFF,
                                  0x32, 0x01, 0xF8, 0x8B, 0x7C, 0x24, 0x1C, 0x53};
constexpr std::size_t kMilitaryBaseOffset = 5;

// Entry i of the military gain list of a mode (0 normal, 1 halved, 2 none).
std::uint8_t MilitaryGain(int mode, int i)
{
    const bool fixed = (i >= 81 && i <= 86) || (mode == 1 && (i == 4 || i == 5));
    if (mode == 0 || fixed)
        return kMilitaryNormal[i];
    return mode == 1 ? kMilitaryNormal[i] / 2 : 0;
}

// Research.
constexpr GameAddress kResearchJump = 0x005D7ED9;
const Bytes kResearchJumpBytes = {0xE9, 0xBE, 0x1B, 0x2D, 0x00};  // jmp 0x008A9A9C
constexpr GameAddress kTalentOfficePatch = 0x005D7EE7;
const Bytes kTalentOfficeBytes = {0x90, 0x90, 0x90, 0x90, 0x83, 0xEF, 0x02};  // sub edi, 2
constexpr std::size_t kTalentOfficeAmountOffset = 6;

Bytes BlockBytes(const blocks::Block *block) { return Bytes(block->bytes.begin(), block->bytes.end()); }

void ApplyConstructionAndProduction(const TPoliticPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;

    // 1. Construction speed: the cave, its percentage (the cave's own 100
    // while the box is off), then its jump.
    EnterStep(context, "constructionSpeed");
    const blocks::Block *construction = context.usable(blocks::rules::find("PoliticConstruction"));
    game::WriteBlock(writer, construction);
    if (c.CkBxDevelopSpeed.checked()) {
        const int percent = context.value(c.EdDevelopSpeed);
        if (construction)
            writer.caveParam(construction->addressOf("slot_percent"), static_cast<std::uint32_t>(percent), 4);
    }
    game::WriteFixedHook(writer, construction, kConstructionJump, kConstructionJumpBytes);

    // 2. Construction time limit.
    EnterStep(context, "constructionLimit");
    writer.switchPatch(kTimeLimitBranch, c.CkBxDevelopLimit.checked(), kTimeLimitOn, kTimeLimitGame);

    // 3. Barracks: both rates are checked first, then the cave, its table and
    // the jump into them.
    EnterStep(context, "barracks");
    const std::uint32_t barracks[2] = {
        static_cast<std::uint32_t>(c.CkBxBarracks.checked() ? context.value(c.EdBarracksBC) : kRateOff),
        static_cast<std::uint32_t>(c.CkBxBarracks.checked() ? context.value(c.EdBarracksNC) : kRateOff)};
    const blocks::Block *barracksCave = context.usable(blocks::rules::find("PoliticBarracks"));
    game::WriteBlock(writer, barracksCave);
    writer.table(kBarracksTable, 4, barracks, 4);
    game::WriteFixedHook(writer, barracksCave, kBarracksJump, kBarracksJumpBytes);

    // 4. Smithy and stable output: smithy other, smithy speciality, stable
    // other, stable speciality (checked speciality first).
    EnterStep(context, "production");
    std::uint32_t production[4] = {kRateOff, kRateOff, kRateOff, kRateOff};
    if (c.CkBxSmithProduce.checked()) {
        production[1] = static_cast<std::uint32_t>(context.value(c.EdSmithSpecial));
        production[0] = static_cast<std::uint32_t>(context.value(c.EdSmithNoneSpec));
    }
    if (c.CkBxHorseProduce.checked()) {
        production[3] = static_cast<std::uint32_t>(context.value(c.EdHorseSpecial));
        production[2] = static_cast<std::uint32_t>(context.value(c.EdHorseNoneSpec));
    }
    const blocks::Block *productionCave = context.usable(blocks::rules::find("PoliticProduction"));
    game::WriteBlock(writer, productionCave);
    writer.table(kProductionTable, 4, production, 4);
    game::WriteFixedHook(writer, productionCave, kProductionJump, kProductionJumpBytes);

    // 5. Production time of at least 1.
    EnterStep(context, "productionTime");
    writer.fixedPatch(kMinimumTimePatch, kMinimumTimeBytes);
    for (GameAddress one : kFixedOnes)
        writer.fixedPatch(one, Bytes{0x01});

    // 6-7. Base production time, and the time with a training ground.
    const int base = context.valueOr(c.CkBxMachDockBase, c.EdMachDockBase);
    writer.value(kBaseTime, static_cast<std::uint32_t>(base), 1);
    std::uint32_t reduced = kReducedTimeOff;
    if (c.CkBxMachDockPlus.checked())
        reduced = static_cast<std::uint32_t>(std::max(1, base - context.value(c.EdMachDockPlus)));
    writer.value(kReducedTime, reduced, 1);

    // 8. Amount per production.
    EnterStep(context, "amount");
    const auto amount = static_cast<std::uint32_t>(context.valueOr(c.CkBxMachDockProd, c.EdMachDockProd));
    writer.fanOut(kAmountPlaces, amount, 1);

    // 9. Training: both caves, their percentages (the caves' own 100 and
    // 150 while a box is off), then their jumps.
    EnterStep(context, "training");
    const blocks::Block *training = context.usable(blocks::rules::find("PoliticTraining"));
    game::WriteBlock(writer, training);
    const blocks::Block *trainingPlus = context.usable(blocks::rules::find("PoliticTrainingPlus"));
    game::WriteBlock(writer, trainingPlus);
    if (c.CkBxTraining.checked()) {
        const int percent = context.value(c.EdTraining);
        if (training)
            writer.caveParam(training->addressOf("slot_percent"), static_cast<std::uint32_t>(percent), 4);
    }
    if (c.CkBxTrainingPlus.checked()) {
        const int bonus = context.value(c.EdTrainingPlus) + 100;
        if (trainingPlus)
            writer.caveParam(trainingPlus->addressOf("slot_percent"), static_cast<std::uint32_t>(bonus), 4);
    }
    game::WriteFixedHook(writer, training, kTrainingJump, kTrainingJumpBytes);
    game::WriteFixedHook(writer, trainingPlus, kTrainingPlusJump, kTrainingPlusJumpBytes);

    // 10. Recruiting fee: the game's operand, the fee cell, the game's
    // reference to the cell, and the negative fee.
    EnterStep(context, "recruitFee");
    const auto fee = static_cast<std::uint32_t>(context.valueOr(c.CkBxRecruitFee, c.EdRecruitFee));
    writer.value(kFeeOperand, fee, 4);
    writer.value(kFeeCell, fee, 4);
    writer.value(kFeeCellReference, kFeeCell, 4);
    writer.value(kNegativeFeeOperand, 0u - fee, 4);

    // 11. Equipment discount of speciality cities.
    EnterStep(context, "discount");
    Bytes discount = kDiscountBytes;
    discount[kDiscountRateOffset] = static_cast<std::uint8_t>(context.valueOr(c.CkBxSpecialOff, c.EdSpecialOff));
    writer.fixedPatch(kDiscountPatch, discount);

    // 12. Politics decides production.
    EnterStep(context, "politics");
    const bool politics = c.CkBxProdByPolitics.checked();
    for (const SwitchByte &s : kPoliticsSwitch)
        writer.value(s.address, politics ? s.on : s.off, 1);
}

void ApplyPublicOrderRuseAndResearch(const TPoliticPageControls &c, const TNationalPageControls &n,
                                     const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;

    // 1. Patrol effect.
    EnterStep(context, "patrol");
    Bytes patrol = kPatrolBytes;
    const Bytes rate = game::leBytes(static_cast<std::uint32_t>(context.valueOr(n.CkBxPatrolEffi, n.EdPatrolEffi)), 4);
    std::copy(rate.begin(), rate.end(), patrol.begin() + kPatrolRateOffset);
    writer.fixedPatch(kPatrolPatch, patrol);

    // 2. Public order: the limit, then the chance (100 - probability).
    EnterStep(context, "publicOrder");
    const auto limit = static_cast<std::uint32_t>(context.valueOr(n.CkBxPeaceDownLimit, n.EdPeaceDownLimit));
    const auto chance = static_cast<std::uint32_t>(100 - context.valueOr(n.CkBxPeaceDownProb, n.EdPeaceDownProb));
    writer.fanOut(kDeclineLimitPlaces, limit, 1);
    writer.value(kDeclineChance, chance, 1);

    // 3-4. Ruse effects (off: 10, 8 and 10, the fields' form defaults): the
    // rumour's operand, then the two ruse patches with theirs. The patches
    // call the base percentage routine; without it the game keeps its own
    // code there.
    EnterStep(context, "ruses");
    const int rumour = context.valueOr(c.CkBxRuseEffect, c.EdRumor);
    const int drive = context.valueOr(c.CkBxRuseEffect, c.EdRebell);
    const int rivalry = context.valueOr(c.CkBxRuseEffect, c.EdFaction);
    writer.value(kRumourOperand, static_cast<std::uint32_t>(rumour), 4);
    if (context.baseRoutine && context.baseRoutine(kPercentageRoutine)) {
        Bytes drivePatch = kDriveBytes;
        game::PutValue(drivePatch, kDrivePatch, kDriveOperand, static_cast<std::uint32_t>(drive), 4);
        writer.fixedPatch(kDrivePatch, drivePatch);
        Bytes rivalryPatch = kRivalryBytes;
        game::PutValue(rivalryPatch, kRivalryPatch, kRivalryOperand, static_cast<std::uint32_t>(rivalry), 4);
        writer.fixedPatch(kRivalryPatch, rivalryPatch);
    }

    // 5. Rumour with the ruse office.
    EnterStep(context, "rumourOffice");
    std::uint32_t rumourWithOffice = kRumourWithOfficeOff;
    if (c.CkBxRumorPlus.checked())
        rumourWithOffice = static_cast<std::uint32_t>(rumour + context.value(c.EdRumorPlus));
    writer.value(kRumourWithOfficeOperand, rumourWithOffice, 4);

    // 6-7. Amicable cost and its reduction by the diplomacy office (the
    // patch, a subtraction of the reduction, with it). The reduction must
    // be less than the cost (as its message says).
    EnterStep(context, "amicable");
    const int cost = context.valueOr(c.CkBxAmicableCost, c.EdAmicableCost);
    const int reduction = context.valueOr(c.CkBxAmicableCostReduce, c.EdAmicableCostReduce);
    if (c.CkBxAmicableCostReduce.checked() && reduction >= cost) {
        context.refused("外交府减少亲善费用必须小于亲善费用!", 0);
    }
    writer.value(kCostOperand, static_cast<std::uint32_t>(cost), 4);
    Bytes reductionPatch = kReductionBytes;
    game::PutValue(reductionPatch, kReductionPatch, kReductionOperand, static_cast<std::uint32_t>(reduction), 4);
    writer.fixedPatch(kReductionPatch, reductionPatch);
    writer.value(kSecondCostOperand, static_cast<std::uint32_t>(cost), 4);
    writer.value(kNegativeReductionOperand, 0u - static_cast<std::uint32_t>(reduction), 4);

    // 8. Technique point gain: the patch with its divisor 10000 / rate.
    EnterStep(context, "pointGain");
    std::uint32_t divisor = kDivisorOff;
    if (c.CkBxSPGain.checked())
        divisor = static_cast<std::uint32_t>(10000 / context.value(c.EdSPGain));
    Bytes pointGain = kPointGainBytes;
    game::PutValue(pointGain, kPointGainPatch, kPointGainDivisor, divisor, 4);
    writer.fixedPatch(kPointGainPatch, pointGain);

    // 9. Technique point limit.
    EnterStep(context, "pointLimit");
    const auto pointLimit = static_cast<std::uint32_t>(context.valueOr(c.CkBxSPLimit, c.EdSPLimit));
    writer.fanOut(kPointLimitPlaces, pointLimit, 2);

    // 10. Monthly technique points.
    EnterStep(context, "monthlyPoints");
    std::uint32_t emperor = kEmperorOff, seal = kSealOff, terrace = kTerraceOff;
    if (c.CkBxSPAutoGain.checked()) {
        emperor = static_cast<std::uint32_t>(context.value(c.EdHDSkill));
        seal = static_cast<std::uint32_t>(context.value(c.EdYXSkill));
        terrace = static_cast<std::uint32_t>(context.value(c.EdTQSkill));
    }
    writer.value(kEmperorPoints, emperor, 1);
    writer.value(kSealPoints, seal, 1);
    writer.value(kTerracePoints, terrace, 1);

    // 11. Military gain: the list of the mode, then the patch with its base.
    EnterStep(context, "militaryPoints");
    int mode = 0;
    if (c.CkBxMilitarySPGain.checked()) {
        if (c.RdBtnMilitarySPGainNrml.checked())
            mode = 0;
        if (c.RdBtnMilitarySPGainHalf.checked())
            mode = 1;
        if (c.RdBtnMilitarySPGainZero.checked())
            mode = 2;
    }
    for (int i = 0; i < kMilitaryKinds; ++i)
        writer.value(kMilitaryGainTable + 16 * static_cast<GameAddress>(i), MilitaryGain(mode, i), 1);
    Bytes military = kMilitaryGainBytes;
    military[kMilitaryBaseOffset] = static_cast<std::uint8_t>(50 - 25 * mode);
    writer.fixedPatch(kMilitaryGainPatch, military);

    // 12. Research duration: the factor and the talent office's amount go
    // into copies of the cave and the patch; then the cave, its jump and the
    // patch.
    EnterStep(context, "research");
    const blocks::Block *research = context.usable(blocks::rules::find("PoliticResearch"));
    Bytes cave;
    if (research)
        cave = BlockBytes(research);
    if (c.CkBxResearchDuration.checked()) {
        const int factor = 2 * context.value(c.EdResearchDuration) / 5;
        if (research)
            cave[research->addressOf("slot_factor") - research->address] = static_cast<std::uint8_t>(factor);
    }
    Bytes talentOffice = kTalentOfficeBytes;
    if (c.CkBxRapidResearch.checked())
        talentOffice[kTalentOfficeAmountOffset] = static_cast<std::uint8_t>(context.value(c.EdRapidResearch));
    if (research) {
        writer.cave(research->address, cave, research);
        game::WriteFixedHook(writer, research, kResearchJump, kResearchJumpBytes);
    }
    writer.fixedPatch(kTalentOfficePatch, talentOffice);
}

}  // namespace

void ApplyGroups(const TPoliticPageControls &page, const TNationalPageControls &national, const ApplyContext &context)
{
    // The groups' steps as the window's rules: the production time of at
    // least 1 serves both production times.
    RuleSteps steps(context, {
                                 {"constructionSpeed", {page.CkBxDevelopSpeed}},
                                 {"constructionLimit", {page.CkBxDevelopLimit}},
                                 {"barracks", {page.CkBxBarracks}},
                                 {"production", {page.CkBxSmithProduce, page.CkBxHorseProduce}},
                                 {"productionTime", {page.CkBxMachDockBase, page.CkBxMachDockPlus}},
                                 {"amount", {page.CkBxMachDockProd}},
                                 {"training", {page.CkBxTraining, page.CkBxTrainingPlus}},
                                 {"recruitFee", {page.CkBxRecruitFee}},
                                 {"discount", {page.CkBxSpecialOff}},
                                 {"politics", {page.CkBxProdByPolitics}},
                                 {"patrol", {national.CkBxPatrolEffi}},
                                 {"publicOrder", {national.CkBxPeaceDownLimit, national.CkBxPeaceDownProb}},
                                 {"ruses", {page.CkBxRuseEffect}},
                                 {"rumourOffice", {page.CkBxRumorPlus}},
                                 {"amicable", {page.CkBxAmicableCost, page.CkBxAmicableCostReduce}},
                                 {"pointGain", {page.CkBxSPGain}},
                                 {"pointLimit", {page.CkBxSPLimit}},
                                 {"monthlyPoints", {page.CkBxSPAutoGain}},
                                 {"militaryPoints", {page.CkBxMilitarySPGain}},
                                 {"research", {page.CkBxResearchDuration, page.CkBxRapidResearch}},
                             });
    ApplyConstructionAndProduction(page, context);
    ApplyPublicOrderRuseAndResearch(page, national, context);
}

}  // namespace rules::politic
