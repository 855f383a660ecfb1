// The army page applier (TMainForm::ApplyArmyPage): what a unit may carry, food consumption, the
// supply line and the split of the game's energy into morale and command,
// the command rules with the two labels, the morale rules; then the page's
// second half (ability formulas, build and movement).
//
// Every value is validated just before it is written (a setting with several
// edits checks all of them first); a failed check refuses the field
// (rules/Page.h), and the apply goes on with its next step (what a refusal
// leaves out of the apply: docs/deliberate-behaviours.md, the page
// appliers' row). Every address is written again at every apply, so a
// setting switched off writes its default or the game's own bytes.
//
// Blocks, tables and values are written before the hooks, pointers and
// operands that lead into them. A block whose inputs are not known has no
// source: its hooks keep the game's bytes (switch hooks) or are not written
// (fixed hooks), and the values that would go into its slots are checked but
// not written. A rule whose routines are not all there stays as the game has
// it (see docs/blocks-left-out.md).
#include "blocks/rules.h"
#include "common/GameText.h"
#include "platform/BlockWrites.h"
#include "rules/army/ArmyPage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rules::army {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

struct FixedBytes {
    GameAddress address;
    Bytes bytes;
};

// ---- " 部队容量规则 " ----
constexpr GameAddress kArmyMandatory = 0x006472FC;
constexpr GameAddress kArmyInnovationPlaces[] = {0x0049D58B, 0x004CB636};
// The game's money-limit and food-limit functions of a unit (they begin at
// 0x004957F0 and 0x00495810): their new tails, an add of the unit's limit
// and a mask of the transport's, each written with its two limits in it;
// then the call of the function.
struct LimitFunction {
    GameAddress tail;
    GameAddress unitLimit, transportLimit;  // the operands in the tail
    GameAddress call;
    Bytes callBytes;
};
const Bytes kLimitTail = {0x7C, 0x06, 0x05, 0x00, 0x00, 0x00, 0x00, 0xC3, 0x25, 0x00, 0x00, 0x00, 0x00, 0xC3};
const LimitFunction kMoneyLimitFunction = {
    0x004957F5, 0x004957F8, 0x004957FE, 0x00496260, {0xE8, 0x8B, 0xF5, 0xFF, 0xFF}};  // call 0x004957F0
const LimitFunction kFoodLimitFunction = {
    0x00495815, 0x00495818, 0x0049581E, 0x00496290, {0xE8, 0x7B, 0xF5, 0xFF, 0xFF}};  // call 0x00495810
// The limits' other operands in the game's code.
constexpr GameAddress kAMLimitPlaces[] = {0x00647E2A, 0x00647E3A};
constexpr GameAddress kARLimitPlaces[] = {0x005EFCEC, 0x005EFCF3, 0x00647D8E, 0x00647D9E};
constexpr GameAddress kTMLimitPlaces[] = {0x006158C3, 0x006158D9, 0x00615C6B, 0x00615C7F,
                                          0x005F086C, 0x005F087A, 0x005F1E60, 0x005F1E6A};
constexpr GameAddress kTRLimitPlaces[] = {0x00615937, 0x0061594D, 0x00615D67, 0x00615D7B,
                                          0x005F084F, 0x005F085F, 0x005F1E3D, 0x005F1E44};
constexpr GameAddress kTSLimitPlaces[] = {0x0061584F, 0x00615865, 0x00615B6F, 0x00615B83,
                                          0x005F0837, 0x005F0845, 0x005F1E25, 0x005F1E2C};
constexpr GameAddress kTEqLimitPlaces[] = {0x006157C1, 0x006157D8, 0x004962CF, 0x004962D6,
                                           0x00496306, 0x0049630D, 0x00496328, 0x0049632F};

// ---- " 部队耗粮规则 " ----
constexpr GameAddress kSoldierRate = 0x008E8288;
constexpr GameAddress kBaseRate = 0x008E828C;
constexpr GameAddress kHorseRate = 0x008E8290;
constexpr GameAddress kBaseFoodHook = 0x0049D29C;
const Bytes kBaseFoodHookBytes = {0xDB, 0x5C, 0x24, 0x10, 0xE9, 0xCB, 0xD5, 0x44, 0x00, 0x31, 0xC0};
constexpr GameAddress kFieldFoodHook = 0x0049D38D;
const Bytes kFieldFoodHookBytes = {0xDB, 0x5C, 0x24, 0x0C, 0xE9, 0x62, 0xD5, 0x44, 0x00, 0x31, 0xC0};
constexpr GameAddress kUnitFoodTurnsHook = 0x00647008;
const Bytes kUnitFoodTurnsHookBytes = {0xE9, 0x7B, 0x39, 0x2A, 0x00, 0x8B, 0xC8, 0x8B, 0xC7, 0x99, 0xF7, 0xF9};
constexpr GameAddress kTransportFoodTurnsHook = 0x00615E56;
const Bytes kTransportFoodTurnsHookBytes = {0xE9, 0x6D, 0x4B, 0x2D, 0x00, 0x8B, 0xC6, 0x99, 0xF7, 0xF9, 0x5B};
constexpr GameAddress kTransportFactorFull = 0x0049D325;
constexpr GameAddress kTransportFactor = 0x0049D308;
constexpr GameAddress kFieldConsumptionHook = 0x005EFCCB;
const Bytes kFieldConsumptionHookBytes = {0xE9, 0x38, 0xAD, 0x2F, 0x00};
constexpr GameAddress kSecondConsumptionHook = 0x005EF0CC;
const Bytes kSecondConsumptionHookBytes = {0x51, 0xE9, 0xD6, 0xC5, 0x2F, 0x00, 0x59};

// ---- supply line and the morale/command split ----
// The label texts (Big5): a pointer to the command label, 戰力, 補給 (supply),
// 阻斷 (cut) and 通暢 (open).
constexpr GameAddress kLabelTexts = 0x00912168;
const Bytes kLabelTextsBytes = {0x6C, 0x21, 0x91, 0x00, 0xBE, 0xD4, 0xA4, 0x4F, 0x00, 0xCC, 0xB8,
                                0xC9, 0xB5, 0xB9, 0x00, 0xCC, 0xAA, 0xFD, 0xC2, 0x5F, 0x00, 0x00,
                                0xCC, 0xCC, 0xB3, 0x71, 0xBA, 0x5A, 0x00, 0x00, 0xCC, 0xCC};
constexpr GameAddress kCommandLabel = 0x0091216C;
// The seven items 1, 5, 6, 10, 7, 8, 9 of the list the split shows.
constexpr GameAddress kItemList = 0x00912320;
const Bytes kItemListBytes = {1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 10,   0,    0,    0,
                              7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC};
constexpr GameAddress kCommandReaderHook = 0x004CC848;
const Bytes kCommandReaderHookBytes = {0xE9, 0xC3, 0x5A, 0x44, 0x00};

struct SwitchBytes {
    GameAddress address;
    Bytes on;
    Bytes game;
};
constexpr GameAddress kSupplyTooltipHook = 0x0062DEDF;
const Bytes kSupplyTooltipOn = {0xE9, 0x94, 0x43, 0x2E, 0x00};
const Bytes kSupplyTooltipGame = {0xE8, 0xDC, 0xB5, 0xEA, 0xFF};
constexpr GameAddress kSupplyPanelHook = 0x00642C61;
const Bytes kSupplyPanelOn = {0xE9, 0x92, 0xF5, 0x2C, 0x00};
const Bytes kSupplyPanelGame = {0x68, 0x85, 0x1D, 0x00, 0x00};
// The split's display patches, in their write order; the 4th and 5th enter
// the command bar block.
const SwitchBytes kSplitLabelTable = {0x0062DCF9, {0xA1, 0x68, 0x21, 0x91, 0x00}, {0xA1, 0x80, 0xE9, 0x8A, 0x00}};
const SwitchBytes kSplitOperand = {0x0062DEC3, {0x6A, 0x0A}, {0x6A, 0x2C}};
const SwitchBytes kSplitLabel = {
    0x00644B0C, {0x8D, 0x15, 0x6C, 0x21, 0x91, 0x00}, {0x8B, 0x15, 0x84, 0xD7, 0x8A, 0x00}};
const SwitchBytes kSplitPanelCommand = {0x00642C4D, {0xE9, 0x8E, 0xF5, 0x2C, 0x00}, {0xA1, 0xFC, 0xE3, 0x8A, 0x00}};
const SwitchBytes kSplitCommandBar = {0x00633607, {0xE9, 0x7C, 0xEB, 0x2D, 0x00}, {0x68, 0x1F, 0x0B, 0x00, 0x00}};
const SwitchBytes kSplitListEntry = {0x008BD720, {0x20, 0x23, 0x91, 0x00, 0x07}, {0xA8, 0xD6, 0x8B, 0x00, 0x06}};
const SwitchBytes kSplitTextEntry = {0x008AD218, {0x6C, 0x21, 0x91, 0x00, 0x04}, {0x10, 0xC6, 0x7E, 0x00, 0x0C}};

constexpr GameAddress kSupplySearchHook = 0x005676FE;
const Bytes kSupplySearchHookBytes = {0x8B, 0x4C, 0x24, 0x44, 0xE8, 0x39, 0x11, 0x38, 0x00, 0x8B, 0xF0,
                                      0x8B, 0x56, 0x04, 0x83, 0xE2, 0x1F, 0x8B, 0x04, 0x95, 0xF8, 0x5D,
                                      0x8A, 0x00, 0x85, 0xC0, 0x0F, 0x84, 0x4F, 0x02, 0x00, 0x00, 0xE9,
                                      0x4D, 0xA9, 0x3A, 0x00, 0x8D, 0x80, 0x00, 0x00, 0x00, 0x00};
constexpr GameAddress kRouteStepHook = 0x0056DD29;
const Bytes kRouteStepHookBytes = {0xE9, 0x7A, 0x43, 0x3A, 0x00};
constexpr GameAddress kRouteCostHook = 0x0056DD30;
const Bytes kRouteCostHookBytes = {0xE9, 0x8B, 0x43, 0x3A, 0x00};
constexpr GameAddress kSupplyFoodHook = 0x0059C075;
const Bytes kSupplyFoodOn = {0xE9, 0x5E, 0x60, 0x37, 0x00};
const Bytes kSupplyFoodGame = {0xE8, 0x66, 0x12, 0xF0, 0xFF};
constexpr std::uint32_t kSupplySearchLimit = 60000;
constexpr GameAddress kFixedValueFirst = 0x008BBA64;   // 463
constexpr GameAddress kFixedValueSecond = 0x008BBA90;  // 462

// ---- command rules and the labels ----
constexpr GameAddress kMoraleLabelPlaces[] = {0x007E8884, 0x007E8C20, 0x007E90A4, 0x007E96E0, 0x007E9910, 0x007E9E68};
constexpr GameAddress kTurnUpdateHook = 0x0059A2C4;
const Bytes kTurnUpdateHookBytes = {0x89, 0x44, 0x24, 0x24, 0x8B, 0xCE, 0xE9, 0x31, 0x7B, 0x37, 0x00};
const FixedBytes kMoraleEventHooks[] = {
    {0x004BED96, {0xE9, 0x7D, 0x30, 0x45, 0x00}}, {0x005B03B1, {0xE9, 0x7A, 0x1A, 0x36, 0x00}},
    {0x0057AE54, {0xE9, 0x0F, 0x70, 0x39, 0x00}}, {0x0057AEA9, {0xE9, 0xEA, 0x6F, 0x39, 0x00}},
    {0x005A8E91, {0xE9, 0x32, 0x90, 0x36, 0x00}},
};

// ---- morale rules ----
constexpr GameAddress kMoraleLimitPlaces[] = {0x00487051, 0x0048805E, 0x00495453, 0x004964C6, 0x00496530};
constexpr GameAddress kMoraleLimitTPlaces[] = {0x0048704A, 0x00488057, 0x0049544C, 0x004964BF, 0x00496529};
constexpr GameAddress kMoraleLimitTFurther[] = {0x004AF387, 0x004BA031, 0x004BA06B};
constexpr GameAddress kMoraleFixedByte = 0x004964D0;  // 77 (119), whatever the box says
constexpr GameAddress kFloatFifty = 0x008E829C;
constexpr GameAddress kFloatFiftyOperands[] = {0x00571645, 0x00571691, 0x005ADDA0};
constexpr GameAddress kUnitReaderEntry = 0x0079CC80;  // the unit routine at table offset 68h

// The split: set-out and recovery entries, then the ten calls of the game's
// morale change that become calls of the command change.
const SwitchBytes kSplitSetOut = {0x005DB535, {0xE9, 0x5E, 0x66, 0x33, 0x00}, {0x5F, 0x5D, 0x5B, 0x8B, 0xC6}};
const SwitchBytes kSplitRecovery = {0x0059A2F0, {0xE9, 0x1B, 0x79, 0x37, 0x00}, {0xE8, 0xAB, 0xA0, 0xEE, 0xFF}};
const SwitchBytes kSplitChangeCalls[] = {
    {0x004BEC08, {0xE8, 0x63, 0x2F, 0x45, 0x00}, {0xE8, 0xE3, 0x78, 0xFD, 0xFF}},
    {0x00584FF7, {0xE8, 0x74, 0xCB, 0x38, 0x00}, {0xE8, 0xF4, 0x14, 0xF1, 0xFF}},
    {0x005858B2, {0xE8, 0xB9, 0xC2, 0x38, 0x00}, {0xE8, 0x39, 0x0C, 0xF1, 0xFF}},
    {0x005861F3, {0xE8, 0x78, 0xB9, 0x38, 0x00}, {0xE8, 0xF8, 0x02, 0xF1, 0xFF}},
    {0x00593445, {0xE8, 0x26, 0xE7, 0x37, 0x00}, {0xE8, 0xA6, 0x30, 0xF0, 0xFF}},
    {0x0059A32C, {0xE8, 0x3F, 0x78, 0x37, 0x00}, {0xE8, 0xBF, 0xC1, 0xEF, 0xFF}},
    {0x0059A3C8, {0xE8, 0xA3, 0x77, 0x37, 0x00}, {0xE8, 0x23, 0xC1, 0xEF, 0xFF}},
    {0x0059A410, {0xE8, 0x5B, 0x77, 0x37, 0x00}, {0xE8, 0xDB, 0xC0, 0xEF, 0xFF}},
    {0x005B19D1, {0xE8, 0x9A, 0x01, 0x36, 0x00}, {0xE8, 0x1A, 0x4B, 0xEE, 0xFF}},
    {0x005B1C92, {0xE8, 0xD9, 0xFE, 0x35, 0x00}, {0xE8, 0x59, 0x48, 0xEE, 0xFF}},
};
// The kind of change the game reports (2 morale, 7 command) and the table
// offset by which twelve places read a unit's value (54h morale, 68h command).
constexpr GameAddress kSplitKindPlaces[] = {0x004BEC13, 0x0058501F, 0x0059A38B, 0x0059A467, 0x005B1A00, 0x005B1CE2};
constexpr GameAddress kSplitReaderPlaces[] = {0x005768CD, 0x00578315, 0x005A3B3A, 0x005DF17E, 0x0057685E, 0x005780A9,
                                              0x005A3130, 0x005A3192, 0x005A31BB, 0x005A57F2, 0x005AAA5F, 0x005AB06F};

// Parameter slots inside the page's blocks, written only when their block
// was written in this apply.
constexpr GameAddress kSlotTransportPercent = 0x008EA9F3;  // ArmyTransportFoodTurns + 2Bh
constexpr GameAddress kSlotBarLimit = 0x009121B5;          // ArmyCommandBar + 2Dh
constexpr GameAddress kSlotTooltipRange = 0x009122CD;      // ArmySupplyTooltip + 55h
constexpr GameAddress kSlotStateRange = 0x00912063;        // ArmySupplyState + 5Bh
constexpr GameAddress kSlotRouteLimit = 0x00912085;        // ArmySupplyRoute + 15h, 4 bytes
constexpr GameAddress kSlotReserve = 0x0091210C;           // ArmySupplyFood + 34h, 4 bytes
constexpr GameAddress kSlotSupplyPercent = 0x00912125;     // ArmySupplyFood + 4Dh
constexpr GameAddress kSlotDefenceFood = 0x008EB6B0;       // ArmySecondConsumption + 8, the AI's defence food
constexpr GameAddress kSlotNoSupply = 0x00912152;          // ArmySupplyFood + 7Ah
constexpr GameAddress kSlotLimitSet = 0x00911B3F;          // ArmyCommandRoutines + 0Fh
constexpr GameAddress kSlotLimitGet = 0x00911B62;          // ArmyCommandRoutines + 32h
constexpr GameAddress kCommandGet = 0x00911B50;            // ArmyCommandGet
constexpr GameAddress kSlotFillBase = 0x00911B9F;          // ArmyCommandFill + 07h
constexpr GameAddress kSlotFillSkilled = 0x00911BD7;       // + 3Fh
constexpr GameAddress kSlotFillOffice = 0x00911BC7;        // + 2Fh
constexpr GameAddress kSlotFillMorale = 0x00911BF1;        // + 59h
constexpr GameAddress kSlotFillAttribute = 0x00911BDB;     // + 43h
constexpr GameAddress kSlotRecover = 0x00911C1F;           // + 87h
constexpr GameAddress kSlotRecoverAttribute = 0x00911C23;  // + 8Bh
constexpr GameAddress kSlotSummerRow = 0x00911CD0;         // ArmyMoraleEffects + 28h, 4 bytes
constexpr GameAddress kSlotSummer = 0x00911CD7;            // + 2Fh
constexpr GameAddress kSlotWinterRow = 0x00911CDC;         // + 34h, 4 bytes
constexpr GameAddress kSlotWinter = 0x00911CE3;            // + 3Bh
constexpr GameAddress kSlotFire = 0x00911CFD;              // + 55h
constexpr GameAddress kSlotLandforms = 0x00911D0F;         // + 67h, 4 bytes
constexpr GameAddress kSlotLandform = 0x00911D1D;          // + 75h
constexpr GameAddress kSlotNoFood = 0x00911D43;            // + 9Bh
constexpr GameAddress kSlotTurnBegin = 0x00911D75;         // ArmyMoraleUpdate + 25h
constexpr GameAddress kSlotTurnRate = 0x00911D77;          // + 27h
constexpr GameAddress kSlotTurnLimit = 0x00911D80;         // + 30h
constexpr GameAddress kSlotTactic = 0x00911DDF;            // + 8Fh
constexpr GameAddress kSlotCritical = 0x00911DE8;          // + 98h
constexpr GameAddress kSlotDestroy = 0x00911E22;           // ArmyMoraleEvents + 22h

// The morale gains and losses write no change while their box is off (not
// their form defaults).
constexpr int kNoChange = 0;
// The attributes of a general that the attribute combo boxes choose from.
constexpr std::size_t kAttributes = 5;

// The low byte of a loss written as a negative change: 2 -> FE.
std::uint32_t Negated(int value) { return static_cast<std::uint32_t>(-value) & 0xFFu; }

// ---- " 部队能力计算规则 ": the unit ability routine and its formulas ----
// The routine is rewritten in place of the game's code in four pieces
// (0x004968CF to 0x00496B84: start, formulas, movement, effects) with six
// caves: the static and dynamic formulas, the morale correction, the
// per-category and flag effect steps, and the general rating routines. Its
// inputs at 0x004968CF are only partly known, so it is not built; block files
// may supply it, all ten pieces or none (app/patches/BlockFiles.cpp).
// In the order they are written: each before what leads into it (the effect
// steps before the effects piece that jumps to them, every cave before the
// pieces that enter it, then the four pieces and the technology table, which
// the routine reads and whose pointers lead into it, together in one
// transfer).
constexpr const char *kAbilityCaves[] = {"ArmyStaticFormulas", "ArmyDynamicFormulas", "ArmyMoraleCorrection",
                                         "ArmyAbilityFlagStep", "ArmyAbilityCategoryStep"};
constexpr const char *kAbilityPieces[] = {"ArmyAbilityEffects", "ArmyAbilityMovement", "ArmyAbilityFormulas",
                                          "ArmyAbilityStart"};
constexpr const char *kRatingBlock = "ArmyGeneralRating";
// The effect query the routine asks (the extended skill code's effect layer).
constexpr GameAddress kEffectQuery = 0x0090A160;
// The routine's data: the technology table (technologies that raise base
// attack and defence per category 1-6, the raises, the six movement steps)
// and the float table; the two tables of the effect steps (per-category
// additions, and the flags 22-33, all zero), written over the caves' own.
const Bytes kTechnologyTableBytes = {0x03, 0x07, 0x0B, 0x0F, 0x7F, 0x7F, 0x03, 0x07, 0x0B, 0x0F, 0x7F, 0x7F,
                                     0x0A, 0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x0A, 0x0A, 0x0A, 0x0A, 0x00, 0x00,
                                     0x98, 0x6A, 0x49, 0x00, 0xA9, 0x6A, 0x49, 0x00, 0xBA, 0x6A, 0x49, 0x00,
                                     0xCB, 0x6A, 0x49, 0x00, 0xEB, 0x6A, 0x49, 0x00, 0xFC, 0x6A, 0x49, 0x00};
const blocks::Block kTechnologyTable{"ArmyTechnologyTable", 0x00496B8C, kTechnologyTableBytes, {}, {}};
// Aptitude gain; attack and defence factors by status (none, then the seven);
// build ratio 2/3 (B0 AA 2A 3F) and constant; unit factors of a combat unit
// and of a transport.
Bytes FloatTableBytes()
{
    const float values[] = {0.1f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,  1.0f, 1.0f, 0.8f,
                            1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 50.0f, 1.0f, 0.4f};
    Bytes bytes;
    for (float v : values) {
        const Bytes b = game::leBytes(std::bit_cast<std::uint32_t>(v), 4);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    const Bytes ratio = {0xB0, 0xAA, 0x2A, 0x3F};
    std::copy(ratio.begin(), ratio.end(), bytes.begin() + 17 * 4);
    return bytes;
}
const Bytes kFloatTableBytes = FloatTableBytes();
const blocks::Block kFloatTable{"ArmyAbilityFloats", 0x008E82A8, kFloatTableBytes, {}, {}};
// The offsets in it of the attack and defence factors of status 0 (none),
// each followed by those of statuses 1-7.
constexpr std::ptrdiff_t kAttackFactors = 4, kDefenceFactors = 36;
constexpr GameAddress kCategoryEffects = 0x0090C258;
const Bytes kCategoryEffectsBytes = {0x00, 0x00, 0x0A, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x0A,
                                     0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04};
constexpr GameAddress kFlagEffects = 0x0090C2E0;
const Bytes kFlagEffectsBytes(48, 0x00);
// Attribute displacements of the formulas: item index + 24 (a byte of the
// unit's ability record); attack 1 and 2, defence 1 and 2, each read by the
// static and by the dynamic formula.
constexpr GameAddress kAtkAttr1Places[] = {0x008EAE7B, 0x008EAEC5};
constexpr GameAddress kAtkAttr2Places[] = {0x008EAE7F, 0x008EAED6};
constexpr GameAddress kDefAttr1Places[] = {0x008EAE9B, 0x008EAEF5};
constexpr GameAddress kDefAttr2Places[] = {0x008EAE9F, 0x008EAF06};
// The formula jumps, and their targets: static or dynamic.
constexpr GameAddress kAttackJump = 0x004969A4;
const Bytes kAttackStatic = {0xE9, 0xCF, 0x44, 0x45, 0x00};   // jmp 0x008EAE78
const Bytes kAttackDynamic = {0xE9, 0x0F, 0x45, 0x45, 0x00};  // jmp 0x008EAEB8
constexpr GameAddress kDefenceJump = 0x004969DD;
const Bytes kDefenceStatic = {0xE9, 0xB6, 0x44, 0x45, 0x00};   // jmp 0x008EAE98
const Bytes kDefenceDynamic = {0xE9, 0x06, 0x45, 0x45, 0x00};  // jmp 0x008EAEE8
// The working values: the two percentages (1 byte each) and the troop
// threshold (4 bytes) of each formula, and their values while the button is
// up (attack 0 and 64, defence 64 and 0, threshold 5000).
struct FormulaSlots {
    GameAddress percent1, percent2, threshold;
    int off1, off2;
};
constexpr FormulaSlots kAttackSlots = {0x008EAE82, 0x008EAE85, 0x008EAEBE, 0, 64};
constexpr FormulaSlots kDefenceSlots = {0x008EAEA2, 0x008EAEA5, 0x008EAEEE, 64, 0};
constexpr int kOffThreshold = 5000;
// The morale corrections' words: attack threshold and ratio, defence
// threshold and ratio (60 and 100 while the box is off).
constexpr GameAddress kMoraleCorrectionWords[] = {0x008EAF64, 0x008EAF66, 0x008EAF68, 0x008EAF6A};
constexpr int kOffMoraleThreshold = 60;
constexpr int kOffMoraleRatio = 100;
// The general rating routines: the game's two calls, the attribute
// displacements (item index + 112, the low byte of 0x170) and percentages.
const FixedBytes kRatingCalls[] = {
    {0x005F6D5C, {0xE8, 0x0F, 0x42, 0x2F, 0x00}},  // call 0x008EAF70
    {0x005F6D91, {0xE8, 0x02, 0x42, 0x2F, 0x00}},  // call 0x008EAF98
};
constexpr std::uint32_t kGeneralAttributeDisplacement = 112;
constexpr GameAddress kRatingAttributePlaces[] = {0x008EAF73, 0x008EAF7A, 0x008EAF9B, 0x008EAFA2};
constexpr GameAddress kRatingPercentPlaces[] = {0x008EAF80, 0x008EAF83, 0x008EAFA8, 0x008EAFAB};
// The two replacement routines of the game that belong to the rewrite.
const FixedBytes kAbilityReplacements[] = {
    {0x0056DCE0, {0x53, 0xE8, 0xBA, 0xFE, 0xFF, 0xFF, 0x8B, 0xD8, 0x8B, 0xC8, 0xE8, 0xE1, 0x90, 0xF2, 0xFF, 0x0F,
                  0xB6, 0x83, 0xCC, 0x00, 0x00, 0x00, 0x5B, 0xC3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}},
    {0x004959A0, {0x8B, 0x44, 0x24, 0x04, 0x51, 0x83, 0xC1, 0x40, 0x50, 0x6A, 0x00, 0x51, 0xE8, 0x6F, 0xCB, 0xFD,
                  0xFF, 0x83, 0xC4, 0x0C, 0x59, 0xE8, 0x16, 0x14, 0x00, 0x00, 0xC2, 0x04, 0x00, 0xCC, 0xCC, 0xCC}},
};

// ---- " 部队能力计算规则 ": corrections, build and movement ----
// Slots of the unit ability routine (its block begins at 0x004968CF) and the
// floats of its table at 0x008E82A8.
constexpr GameAddress kNoAptitudeFactor = 0x00496910;  // slot
constexpr GameAddress kTransportFactorAD = 0x008E82F8;
constexpr GameAddress kEliteRaise = 0x00496B98;  // 12 slot bytes
constexpr int kEliteRaiseBytes = 12;
constexpr GameAddress kAptitudeGain = 0x008E82A8;
// The highest 武 and 统 of a unit's generals (those who dislike each other
// excepted) for attack and defence: three switches of the game's code.
const SwitchBytes kShareAbility[] = {
    {0x00495B09, {0x76}, {0x68}},
    {0x00495B1B, {0x64}, {0x56}},
    {0x00495B26, {0xEB, 0x58}, {0x74, 0x15}},
};
constexpr GameAddress kBuildAttribute = 0x00496A35;   // slot: displacement of the attribute read
constexpr std::uint32_t kAttributeDisplacement = 24;  // item index + 24
constexpr GameAddress kBuildRatio = 0x008E82EC;
constexpr GameAddress kBuildConstant = 0x008E82F0;
constexpr GameAddress kCombatBuild = 0x00496A2E;     // slot
constexpr GameAddress kTransportBuild = 0x00496A24;  // slot
constexpr GameAddress kBuildFixedByte = 0x005A4547;
constexpr std::uint32_t kBuildFixedValue = 0x0B;
// While CkBxBuild is off the ratio is the game's 2/3 (B0 AA 2A 3F), not the
// form's 0.67.
constexpr std::uint32_t kBuildRatioOffBits = 0x3F2AAAB0;
// The movement of each technology of VLEMovePlus, rows 1-7 (slots).
constexpr GameAddress kMovePlaces[] = {0x00496A73, 0x00496AF6, 0x00496AE5, 0x00496AA3,
                                       0x00496AB4, 0x00496AC5, 0x00496AD6};
constexpr GameAddress kTransportBaseMove = 0x00496A76;  // slot
// The supply-turns cave's copies of the transport's base movement and of row 1.
constexpr GameAddress kSupplyBaseMove = 0x00911FC6;
constexpr GameAddress kSupplyTransportMove = 0x00911FD5;

// One apply of the page: the controls, the context and the blocks of the page.
class ArmyApply {
public:
    ArmyApply(TArmyPageControls &controls, std::optional<std::uint32_t> defenceFood, const ApplyContext &context)
        : f(controls), context(context), w(context.game), defenceFood_(defenceFood)
    {
    }

    void capacity();
    void food();
    void supplyAndSplit();
    void command();
    void morale();
    void formulas();
    void correctionsBuildMovement();
    void closingRun();
    void leadIn()
    {
        for (const auto &lead : leads_)
            lead();
        leads_.clear();
    }

private:
    // Writes the unit ability routine's tables, caves and pieces when block
    // files supplied every piece and the effect query it asks was written in
    // this apply; ability_ then holds them.
    void writeAbilityRoutine();
    // A slot of the routine, or bytes in it: written only once the routine
    // was (a place outside it is a fault of the constants).
    void abilityBytes(GameAddress address, std::span<const std::uint8_t> bytes);
    // A slot's value: its `width` (1, 2 or 4) low bytes, least significant first.
    void abilitySlot(GameAddress address, std::uint32_t value, int width)
    {
        const std::array<std::uint8_t, 4> bytes = game::LittleEndian(value, width);
        abilityBytes(address, std::span(bytes).first(static_cast<std::size_t>(width)));
    }
    // One formula (attack or defence): the static percentages, then the
    // dynamic threshold, each checked only while its button is down and
    // followed by its jump; then the three working values. Returns the two
    // percentages written.
    std::pair<int, int> formula(const forms::RadioButton &staticButton, const RangedEdit &percent1,
                                const RangedEdit &percent2, const forms::RadioButton &dynamicButton,
                                const RangedEdit &threshold, GameAddress jump, const Bytes &staticJump,
                                const Bytes &dynamicJump, const FormulaSlots &slots);
    // The value of a gain or loss while its box is on, else no change.
    int changeOr(const forms::CheckBox &box, const RangedEdit &edit) const
    {
        return box.checked() ? context.value(edit) : kNoChange;
    }
    // A block of the page, when it is built (or a block file supplied it) and
    // every base routine it calls is.
    const blocks::Block *Block(const char *name) const { return context.block(blocks::rules::find(name), name); }
    // A slot of a block: the writer holds it back while the block was not
    // written in this apply (a slot outside its block is a fault of the
    // constants).
    void slot(const blocks::Block *block, GameAddress address, std::uint32_t value, int width)
    {
        if (!block)
            return;
        if (!block->contains(address) || !block->contains(address + static_cast<GameAddress>(width) - 1))
            throw std::logic_error("slot outside block " + std::string(block->name));
        w.caveParam(address, value, width);
    }
    void switchBytes(const SwitchBytes &s, bool on) { w.switchPatch(s.address, on, s.on, s.game); }
    // What leads into the page's blocks (their hooks and switch patches)
    // waits until the page's values are in those blocks: leadIn() writes it
    // at the end of the page, so a value that fails its check leaves no way
    // into a block that lacks it. A switch patch that keeps the game's bytes
    // is written at once.
    void fixedHook(const blocks::Block *into, GameAddress at, const Bytes &bytes)
    {
        if (into)
            leads_.push_back([this, into, at, bytes] { game::WriteFixedHook(w, into, at, bytes); });
    }
    void switchHook(const blocks::Block *into, GameAddress at, bool on, const Bytes &onBytes, const Bytes &gameBytes)
    {
        if (on && into)
            leads_.push_back(
                [this, into, at, onBytes, gameBytes] { game::WriteSwitchHook(w, into, at, true, onBytes, gameBytes); });
        else
            game::WriteSwitchHook(w, into, at, false, onBytes, gameBytes);
    }
    void switchHook(const blocks::Block *into, const SwitchBytes &s, bool on) { switchHook(into, s.address, on, s.on, s.game); }
    void leadBytes(const SwitchBytes &s, bool on)
    {
        if (on)
            leads_.push_back([this, s] { switchBytes(s, true); });
        else
            switchBytes(s, false);
    }

    TArmyPageControls &f;
    const ApplyContext &context;
    game::PatchWriter &w;
    // The other-options page's AI defence food (nullopt: its field fails).
    const std::optional<std::uint32_t> defenceFood_;

    // The blocks looked up here have no source in this build except
    // ArmyCommandRoutines, ArmyUnitGuard, ArmyCommandFill, ArmySupplyState and
    // ArmyMoraleChange (and the exact ArmyHorseCount, ArmyConsumptionTail,
    // ArmyFieldConsumption and ArmyCommandReader looked up where they are
    // written): their inputs are not known (docs/blocks-left-out.md), so each
    // is nullptr unless a block file supplied it, its hooks keep the game's
    // bytes or are not written, and its slots are not written.
    //
    // Food: the caves of a base's and a field unit's food, of the turns of
    // food of a unit and of a transport, of the second consumption call.
    // These five may come from block files (app/patches/BlockFiles.cpp); one
    // that did is written in its place here, then its hooks and its slot.
    const blocks::Block *baseFood_ = context.given("ArmyBaseFood") ? Block("ArmyBaseFood") : nullptr;
    const blocks::Block *fieldFood_ = Block("ArmyFieldFood");
    const blocks::Block *unitFoodTurns_ = Block("ArmyUnitFoodTurns");
    const blocks::Block *transportFoodTurns_ = Block("ArmyTransportFoodTurns");
    const blocks::Block *secondConsumption_ =
        context.given("ArmySecondConsumption") ? Block("ArmySecondConsumption") : nullptr;
    // Supply line: the display caves and the search, turns, state, route
    // and supply caves. The state (built) calls the turns: it is written only
    // once they are.
    const blocks::Block *commandBar_ = Block("ArmyCommandBar");
    const blocks::Block *supplyPanel_ = Block("ArmySupplyPanel");
    const blocks::Block *supplyTooltip_ = Block("ArmySupplyTooltip");
    const blocks::Block *supplySearch_ = Block("ArmySupplySearch");
    const blocks::Block *supplyTurns_ = Block("ArmySupplyTurns");
    const blocks::Block *supplyState_ = Block("ArmySupplyState");
    const blocks::Block *supplyRoute_ = Block("ArmySupplyRoute");
    const blocks::Block *supplyFood_ = Block("ArmySupplyFood");
    // Command and morale: the command routines, set-out and recovery, the
    // turn and morale-change routines (the morale change built; it calls
    // only the game), the season/terrain/food effects, the per-turn update,
    // the entries of the game's events.
    const blocks::Block *commandRoutines_ = Block("ArmyCommandRoutines");
    const blocks::Block *unitGuard_ = Block("ArmyUnitGuard");
    const blocks::Block *commandFill_ = Block("ArmyCommandFill");
    // The morale change at 0x00911C88 that the supply cave and the morale
    // routines call: the built block, or the file of the game's own turn
    // routines that holds it, with which alone the morale routines come
    // (ArmyTurnRoutines in docs/blocks-left-out.md).
    const blocks::Block *turnRoutines_ = Block("ArmyTurnRoutines");
    const blocks::Block *moraleChange_ = turnRoutines_ ? turnRoutines_ : Block("ArmyMoraleChange");
    const blocks::Block *moraleEffects_ = Block("ArmyMoraleEffects");
    const blocks::Block *moraleUpdate_ = Block("ArmyMoraleUpdate");
    const blocks::Block *moraleEvents_ = Block("ArmyMoraleEvents");

    // The supply line works only with every block of it; the split only
    // with the command routines and the set-out and recovery routines.
    bool supplyBuilt() const
    {
        return context.given("ArmySupplyLine") && supplySearch_ && supplyTurns_ && supplyState_ && supplyRoute_ &&
               supplyFood_;
    }
    // The morale rules: their group given, and every routine of it.
    bool moraleRoutines() const
    {
        return context.given("ArmyMoraleRoutines") && moraleUpdate_ && moraleChange_ && moraleEffects_;
    }
    bool splitBuilt() const { return commandRoutines_ && unitGuard_ && commandFill_; }
    bool logistic_ = false;
    bool split_ = false;
    // The unit ability routine as written in this apply (its tables, caves
    // and pieces; empty when it was not), and what the closing run takes
    // from the formulas: the four attributes and the static percentages.
    std::vector<const blocks::Block *> ability_;
    // The routine's pieces in place of the game's code, with the page's
    // values: written in the closing run, after every cave they lead into.
    std::vector<std::pair<const blocks::Block *, Bytes>> pieces_;
    std::vector<std::function<void()>> leads_;
    int attributes_[4] = {};
    std::pair<int, int> attackPercents_, defencePercents_;
};

// " 部队容量规则 ": every value is checked right before its own writes.
void ArmyApply::capacity()
{
    EnterStep(context, "mandatory");
    w.value(kArmyMandatory, context.valueOr(f.CkBxArmyMandatory, f.EdArmyMandatory), 4);
    EnterStep(context, "innovation");
    w.fanOut(kArmyInnovationPlaces, context.valueOr(f.CkBxArmyInnovation, f.EdArmyInnovation), 4);
    EnterStep(context, "amLimit");
    const auto am = static_cast<std::uint32_t>(context.valueOr(f.CkBxAMLimit, f.EdAMLimit));
    w.fanOut(kAMLimitPlaces, am, 4);
    EnterStep(context, "arLimit");
    const auto ar = static_cast<std::uint32_t>(context.valueOr(f.CkBxARLimit, f.EdARLimit));
    w.fanOut(kARLimitPlaces, ar, 4);
    // A limit function's tail goes in once both its limits passed, with
    // them, and before its call.
    const auto limitFunction = [&](const LimitFunction &function, std::uint32_t unit, std::uint32_t transport) {
        Bytes tail = kLimitTail;
        game::PutValue(tail, function.tail, function.unitLimit, unit, 4);
        game::PutValue(tail, function.tail, function.transportLimit, transport, 4);
        w.fixedPatch(function.tail, tail);
        w.fixedPatch(function.call, function.callBytes);
    };
    EnterStep(context, "tmLimit");
    const auto tm = static_cast<std::uint32_t>(context.valueOr(f.CkBxTMLimit, f.EdTMLimit));
    limitFunction(kMoneyLimitFunction, am, tm);
    w.fanOut(kTMLimitPlaces, tm, 4);
    EnterStep(context, "trLimit");
    const auto tr = static_cast<std::uint32_t>(context.valueOr(f.CkBxTRLimit, f.EdTRLimit));
    limitFunction(kFoodLimitFunction, ar, tr);
    w.fanOut(kTRLimitPlaces, tr, 4);
    EnterStep(context, "tsLimit");
    w.fanOut(kTSLimitPlaces, context.valueOr(f.CkBxTSLimit, f.EdTSLimit), 4);
    EnterStep(context, "teqLimit");
    w.fanOut(kTEqLimitPlaces, context.valueOr(f.CkBxTEqLimit, f.EdTEqLimit), 4);
}

// " 部队耗粮规则 ": the food caves, the three rates, the food-turn estimates,
// transports, and the game's consumption routine with its callers.
void ArmyApply::food()
{
    // 1. The horse-count routine, the food caves of a base and of a field
    // unit, and the hooks into them.
    EnterStep(context, "rates");
    game::WriteBlock(w, Block("ArmyHorseCount"));
    game::WriteBlock(w, baseFood_);
    game::WriteBlock(w, fieldFood_);
    fixedHook(baseFood_, kBaseFoodHook, kBaseFoodHookBytes);
    fixedHook(fieldFood_, kFieldFoodHook, kFieldFoodHookBytes);

    // 2-3. The three rates, all checked before any is written.
    const int soldier = context.valueOr(f.CkBxSoldierEat, f.EdSoldierEat);
    const int fort = context.valueOr(f.CkBxFortEatRate, f.EdFortEatRate);
    const int horse = context.valueOr(f.CkBxHorseEatRate, f.EdHorseEatRate);
    const float soldierRate = static_cast<float>(soldier / 10000.0);
    const float baseFactor = static_cast<float>(fort / 100.0);
    const float horseRate = static_cast<float>(horse / 100.0);
    const float baseRate = baseFactor * soldierRate;
    w.floatValue(kSoldierRate, soldierRate);
    w.floatValue(kBaseRate, baseRate);
    w.floatValue(kHorseRate, horseRate);

    // 4-5. Turns of food of a combat unit and of a transport.
    EnterStep(context, "foodTurns");
    game::WriteBlock(w, unitFoodTurns_);
    fixedHook(unitFoodTurns_, kUnitFoodTurnsHook, kUnitFoodTurnsHookBytes);
    game::WriteBlock(w, transportFoodTurns_);
    fixedHook(transportFoodTurns_, kTransportFoodTurnsHook, kTransportFoodTurnsHookBytes);

    // 6. Transports eat in full: the factor, and the transport percentage.
    EnterStep(context, "transportFull");
    const bool full = f.CkBxTransmitEatNoHalf.checked();
    w.floatValue(kTransportFactorFull, 1.0f);
    w.floatValue(kTransportFactor, full ? 1.0f : 0.5f);
    slot(transportFoodTurns_, kSlotTransportPercent, full ? 10 : 5, 1);

    // 7. The game's consumption routine and its two callers (each cave
    // before the hook that enters it).
    EnterStep(context, "consumption");
    const blocks::Block *tail = Block("ArmyConsumptionTail");
    game::WriteBlock(w, tail);
    const blocks::Block *field = Block("ArmyFieldConsumption");
    game::WriteBlock(w, field);
    game::WriteFixedHook(w, field, kFieldConsumptionHook, kFieldConsumptionHookBytes);
    game::WriteBlock(w, secondConsumption_);
    if (defenceFood_)
        slot(secondConsumption_, kSlotDefenceFood, *defenceFood_, 1);
    fixedHook(secondConsumption_, kSecondConsumptionHook, kSecondConsumptionHookBytes);
}

// The supply line and the morale/command split: shared texts and display
// caves, the UI data files, the switch patches, the supply search, the
// supply parameters.
void ArmyApply::supplyAndSplit()
{
    // 1. The label texts, the display caves, the item list. (The command
    // reader at 0x00912310 is written with the command routines it calls.)
    EnterStep(context, "supplyAndSplit");
    w.tableBlock(kLabelTexts, kLabelTextsBytes);
    game::WriteBlock(w, commandBar_);
    game::WriteBlock(w, supplyPanel_);
    game::WriteBlock(w, supplyTooltip_);
    w.tableBlock(kItemList, kItemListBytes);

    // 2-4. The UI data files and the switch patches. A rule whose routines
    // are not all built stays off whatever its box says.
    logistic_ = f.CkBxLogistic.checked() && supplyBuilt();
    split_ = f.CkBxMoraleAndCommand.checked() && splitBuilt();
    context.applyUiDataFile("\\ui-data\\ArmyCmdAndLgst-Enable.vui");
    context.applyUiDataFile(logistic_ ? "\\ui-data\\ArmyLogistic-Enable.vui" : "\\ui-data\\ArmyLogistic-Disable.vui");
    context.applyUiDataFile(split_ ? "\\ui-data\\ArmyCommandBigMap-Enable.vui"
                                   : "\\ui-data\\ArmyCommandBigMap-Disable.vui");
    // The operands that point the game at the label texts and the item
    // list lead into them, once the command label is in.
    leadBytes(kSplitLabelTable, split_);
    switchBytes(kSplitOperand, split_);
    leadBytes(kSplitLabel, split_);
    leadBytes(kSplitListEntry, split_);
    leadBytes(kSplitTextEntry, split_);

    // 5. The supply search caves, then the hooks into them.
    EnterStep(context, "supplySearch");
    game::WriteBlock(w, supplySearch_);
    game::WriteBlock(w, supplyTurns_);
    if (!supplyTurns_ || !w.blockWritten(supplyTurns_->address))
        supplyState_ = nullptr;
    game::WriteBlock(w, supplyState_);
    game::WriteBlock(w, supplyRoute_);
    game::WriteBlock(w, supplyFood_);
    // The supply line works only with every block of it written.
    for (const blocks::Block *b : {supplySearch_, supplyTurns_, supplyState_, supplyRoute_, supplyFood_})
        logistic_ = logistic_ && b && w.blockWritten(b->address);
    fixedHook(supplyRoute_, kSupplySearchHook, kSupplySearchHookBytes);
    fixedHook(supplyRoute_, kRouteStepHook, kRouteStepHookBytes);
    fixedHook(supplyRoute_, kRouteCostHook, kRouteCostHookBytes);
    // The displays' switch patches: the tooltip and the panel call the
    // supply turns and the in-supply test, so they are entered only once
    // those are written.
    switchHook(supplyTooltip_, kSupplyTooltipHook, logistic_, kSupplyTooltipOn, kSupplyTooltipGame);
    switchHook(supplyPanel_, kSupplyPanelHook, logistic_, kSupplyPanelOn, kSupplyPanelGame);

    // 6. Supply parameters, all checked first.
    EnterStep(context, "supplyValues");
    const int range = context.valueOr(f.CkBxLogistic, f.EdLogisticRange);
    const int remain = context.valueOr(f.CkBxLogistic, f.EdLogisticRemain);
    const int rate = context.valueOr(f.CkBxLogistic, f.EdLogisticRate);
    switchHook(supplyFood_, kSupplyFoodHook, logistic_, kSupplyFoodOn, kSupplyFoodGame);
    slot(supplyState_, kSlotStateRange, range, 1);
    slot(supplyTooltip_, kSlotTooltipRange, range, 1);
    slot(supplyRoute_, kSlotRouteLimit, kSupplySearchLimit, 4);
    slot(supplyFood_, kSlotReserve, remain, 4);
    slot(supplyFood_, kSlotSupplyPercent, rate, 1);

    // 7. Two fixed values.
    EnterStep(context, "fixedValues");
    w.value(kFixedValueFirst, 463, 4);
    w.value(kFixedValueSecond, 462, 4);
}

// Command rules and the two labels.
void ArmyApply::command()
{
    // 1. The command routines, the command reader that calls them with the
    // hook into it, and the set-out and recovery routines.
    EnterStep(context, "commandRoutines");
    game::WriteBlock(w, commandRoutines_);
    const bool commandWritten = commandRoutines_ && w.blockWritten(commandRoutines_->address);
    const blocks::Block *reader = commandWritten ? Block("ArmyCommandReader") : nullptr;
    game::WriteBlock(w, reader);
    fixedHook(reader, kCommandReaderHook, kCommandReaderHookBytes);
    // The set-out and recovery routines call the command change and the
    // unit guard: written only once both are.
    game::WriteBlock(w, unitGuard_);
    if (!commandWritten || !unitGuard_ || !w.blockWritten(unitGuard_->address))
        commandFill_ = nullptr;
    game::WriteBlock(w, commandFill_);
    // The split's two switch patches into the command bar, which fetches a
    // unit's command through the command routines: written once those are.
    switchHook(commandBar_, kSplitPanelCommand, split_);
    switchHook(commandBar_, kSplitCommandBar, split_);

    // 2. The command label, only while its box is on (else the label text
    // block keeps its own 戰力).
    EnterStep(context, "commandLabel");
    if (f.CkBxCommandText.checked()) {
        w.write(kCommandLabel, common::GameTextField(f.EdCommandText.text(), context.convertGameText, kLabelBytes));
        context.tellGameTexts({{f.CkBxCommandText.caption(), f.EdCommandText.text()}}, kLabelBytes);
    }

    // 3. The command limit, in the command routines and the command bar.
    EnterStep(context, "commandLimit");
    const int limit = context.valueOr(f.CkBxCommandLimit, f.EdCommandLimit);
    slot(commandRoutines_, kSlotLimitSet, limit, 1);
    slot(commandRoutines_, kSlotLimitGet, limit, 1);
    slot(commandBar_, kSlotBarLimit, limit, 1);

    // 4. Command at set-out: four edits checked, then the attribute.
    EnterStep(context, "commandInitial");
    const int base = context.valueOr(f.CkBxCommandInitial, f.EdCommandInitial);
    const int skilled = context.valueOr(f.CkBxCommandInitial, f.EdCommandInitialT);
    const int office = context.valueOr(f.CkBxCommandInitial, f.EdCommandInitialB);
    const int morale = context.valueOr(f.CkBxCommandInitial, f.EdCommandInitialM);
    const int attribute = context.itemOr(f.CkBxCommandInitial, f.CbBxCommandInitialAttr, kAttributes);
    slot(commandFill_, kSlotFillBase, base, 1);
    slot(commandFill_, kSlotFillSkilled, skilled, 1);
    slot(commandFill_, kSlotFillOffice, office, 1);
    slot(commandFill_, kSlotFillMorale, morale, 1);
    slot(commandFill_, kSlotFillAttribute, attribute, 1);
    // 5. Command recovery per turn.
    EnterStep(context, "commandRecover");
    const int recover = context.valueOr(f.CkBxCommandRecover, f.EdCommandRecover);
    const int recoverAttribute = context.itemOr(f.CkBxCommandRecover, f.CbBxCommandRecoverAttr, kAttributes);
    slot(commandFill_, kSlotRecover, recover, 1);
    slot(commandFill_, kSlotRecoverAttribute, recoverAttribute, 1);

    // 6. The morale routines, then the hooks into the event entries.
    EnterStep(context, "moraleRoutines");
    game::WriteBlock(w, moraleChange_);
    game::WriteBlock(w, moraleEffects_);
    game::WriteBlock(w, moraleUpdate_);
    const blocks::Block *events = moraleRoutines() ? moraleEvents_ : nullptr;
    game::WriteBlock(w, events);
    fixedHook(events, kTurnUpdateHook, kTurnUpdateHookBytes);
    for (const FixedBytes &hook : kMoraleEventHooks)
        fixedHook(events, hook.address, hook.bytes);

    // 7. The morale label, at every apply.
    EnterStep(context, "moraleLabel");
    const std::string label = f.CkBxMoraleText.checked() ? f.EdMoraleText.text() : MoraleTextDefault;
    const Bytes bytes = common::GameTextField(label, context.convertGameText, kLabelBytes);
    for (GameAddress place : kMoraleLabelPlaces)
        w.write(place, bytes);
    context.tellGameTexts({{f.CkBxMoraleText.caption(), label}}, kLabelBytes);
}

// Morale rules: limits, gains and losses (slots of the morale routines and of
// the supply cave), fixed writes, the split's switch patches.
void ArmyApply::morale()
{
    // 1. Morale limits, in pairs, then the fixed byte, then the further places.
    EnterStep(context, "moraleLimit");
    const int limit = context.valueOr(f.CkBxMoraleLimit, f.EdMoraleLimit);
    const int limitT = context.valueOr(f.CkBxMoraleLimit, f.EdMoraleLimitT);
    for (std::size_t i = 0; i < std::size(kMoraleLimitPlaces); ++i) {
        w.value(kMoraleLimitPlaces[i], limit, 1);
        w.value(kMoraleLimitTPlaces[i], limitT, 1);
    }
    w.value(kMoraleFixedByte, 0x77, 1);
    w.fanOut(kMoraleLimitTFurther, limitT, 1);

    const blocks::Block *update = moraleUpdate_;
    const blocks::Block *events = moraleRoutines() ? moraleEvents_ : nullptr;
    const blocks::Block *effects = moraleEffects_;

    // 2. Morale gained in combat.
    EnterStep(context, "moraleGain");
    const int tactic = changeOr(f.CkBxMoraleInc, f.EdMoraleIncA);
    const int critical = changeOr(f.CkBxMoraleInc, f.EdMoraleIncB);
    const int destroy = changeOr(f.CkBxMoraleInc, f.EdMoraleIncD);
    slot(update, kSlotTactic, tactic, 1);
    slot(update, kSlotCritical, critical, 1);
    slot(events, kSlotDestroy, destroy, 1);

    // 3. Morale lost on campaign.
    EnterStep(context, "moraleTurn");
    const int rate = changeOr(f.CkBxMoraleDecTurn, f.EdMoraleDecTurnRate);
    const int begin = changeOr(f.CkBxMoraleDecTurn, f.EdMoraleDecTurnBegin);
    const int most = changeOr(f.CkBxMoraleDecTurn, f.EdMoraleDecTurnLimit);
    slot(update, kSlotTurnRate, rate, 1);
    slot(update, kSlotTurnBegin, begin, 1);
    slot(update, kSlotTurnLimit, most, 1);

    // 4. Season.
    EnterStep(context, "moraleSeason");
    const int winter = changeOr(f.CkBxMoraleDecSeason, f.EdMoraleDecWinter);
    const int summer = changeOr(f.CkBxMoraleDecSeason, f.EdMoraleDecSummer);
    const int winterY = context.valueOr(f.CkBxMoraleDecSeason, f.EdMoraleDecWinterY);
    const int summerY = context.valueOr(f.CkBxMoraleDecSeason, f.EdMoraleDecSummerY);
    slot(effects, kSlotWinter, Negated(winter), 1);
    slot(effects, kSlotWinterRow, static_cast<std::uint32_t>(winterY), 4);
    slot(effects, kSlotSummer, Negated(summer), 1);
    slot(effects, kSlotSummerRow, static_cast<std::uint32_t>(summerY), 4);

    // 5. Fire and landform: the two edits, then the landform set.
    EnterStep(context, "moraleLandform");
    const int fire = changeOr(f.CkBxMoraleDecLandform, f.EdMoraleDecInFire);
    const int landform = changeOr(f.CkBxMoraleDecLandform, f.EdMoraleDecLandform);
    std::uint32_t mask = 0;
    if (f.CkBxMoraleDecLandform.checked()) {
        for (int i = 0; i < 20 && i < f.CkLstMoraleDecArea.count(); ++i)
            if (f.CkLstMoraleDecArea.state(i) == forms::CheckState::Checked)
                mask |= 1u << i;
    }
    slot(effects, kSlotFire, Negated(fire), 1);
    slot(effects, kSlotLandform, Negated(landform), 1);
    slot(effects, kSlotLandforms, mask, 4);

    // 6. Food and supply.
    EnterStep(context, "moraleSupply");
    const int noFood = changeOr(f.CkBxMoraleDecLogistic, f.EdMoraleDecNoFood);
    const int noSupply = changeOr(f.CkBxMoraleDecLogistic, f.EdMoraleDecNoLogistic);
    slot(effects, kSlotNoFood, noFood, 1);
    slot(supplyFood_, kSlotNoSupply, noSupply, 1);

    // 7. Fixed writes: the float 50.0 and the operands that read it, and the
    // unit routine at table offset 68h pointed to the command reader.
    EnterStep(context, "moraleFixed");
    w.floatValue(kFloatFifty, 50.0f);
    w.fanOut(kFloatFiftyOperands, kFloatFifty, 4);
    if (commandRoutines_ && w.blockWritten(commandRoutines_->address))
        w.value(kUnitReaderEntry, kCommandGet, 4);

    // 8. The morale/command split.
    EnterStep(context, "split");
    switchHook(commandFill_, kSplitSetOut, split_);
    switchHook(commandFill_, kSplitRecovery, split_);
    for (const SwitchBytes &call : kSplitChangeCalls)
        switchHook(commandRoutines_, call, split_);
    w.fanOut(kSplitKindPlaces, split_ ? 0x07 : 0x02, 1);
    w.fanOut(kSplitReaderPlaces, split_ ? 0x68 : 0x54, 1);
}

void ArmyApply::writeAbilityRoutine()
{
    // Its pieces given, and the effect query it asks written in this apply
    // (the extended skill code's effect layer is written only with complete
    // skill rows).
    if (!w.blockWritten(kEffectQuery)) {
        context.leaveOut("ArmyAbilityRoutine", LeftOutBecause::SkillRows());
        return;
    }
    if (!context.given("ArmyAbilityRoutine"))
        return;
    std::vector<const blocks::Block *> caves, pieces;
    for (const char *name : kAbilityCaves)
        caves.push_back(Block(name));
    for (const char *name : kAbilityPieces)
        pieces.push_back(Block(name));
    if (!Block(kRatingBlock) || std::count(caves.begin(), caves.end(), nullptr) ||
        std::count(pieces.begin(), pieces.end(), nullptr))
        return;
    // The tables, the caves with the effect steps' own tables, the pieces.
    // The float table holds the troop statuses' attack and defence factors
    // of the status list, which the routine reads once its pieces are in.
    Bytes floats = kFloatTableBytes;
    const auto factors = StatusFactors(f);
    for (std::size_t s = 0; s < factors.size(); ++s) {
        const Bytes attack = game::floatBytes(factors[s].first), defence = game::floatBytes(factors[s].second);
        const auto status = static_cast<std::ptrdiff_t>(4 * (s + 1));
        std::copy(attack.begin(), attack.end(), floats.begin() + kAttackFactors + status);
        std::copy(defence.begin(), defence.end(), floats.begin() + kDefenceFactors + status);
    }
    std::vector<const blocks::Block *> written;
    if (!w.cave(kFloatTable.address, floats, &kFloatTable))
        return;
    written.push_back(&kFloatTable);
    for (const blocks::Block *b : caves) {
        if (!game::WriteBlock(w, b))
            return;
        written.push_back(b);
    }
    if (!w.tableBlock(kFlagEffects, kFlagEffectsBytes) || !w.tableBlock(kCategoryEffects, kCategoryEffectsBytes))
        return;
    // The pieces and the technology table (the routine reads it, its
    // pointers lead into the pieces) take the page's values first and go in
    // together with the closing run.
    pieces.push_back(&kTechnologyTable);
    for (const blocks::Block *b : pieces) {
        written.push_back(b);
        pieces_.emplace_back(b, Bytes(b->bytes.begin(), b->bytes.end()));
    }
    ability_ = std::move(written);
}

void ArmyApply::abilityBytes(GameAddress address, std::span<const std::uint8_t> bytes)
{
    if (ability_.empty())
        return;
    const auto last = address + static_cast<GameAddress>(bytes.size()) - 1;
    if (std::none_of(ability_.begin(), ability_.end(),
                     [&](const blocks::Block *b) { return b->contains(address) && b->contains(last); }))
        throw std::logic_error("place outside the unit ability routine");
    for (auto &[piece, copy] : pieces_)
        if (piece->contains(address)) {
            std::copy(bytes.begin(), bytes.end(), copy.begin() + (address - piece->address));
            return;
        }
    w.write(address, bytes);
}

std::pair<int, int> ArmyApply::formula(const forms::RadioButton &staticButton, const RangedEdit &percent1,
                                       const RangedEdit &percent2, const forms::RadioButton &dynamicButton,
                                       const RangedEdit &threshold, GameAddress jump, const Bytes &staticJump,
                                       const Bytes &dynamicJump, const FormulaSlots &slots)
{
    int p1 = slots.off1, p2 = slots.off2, t = kOffThreshold;
    if (staticButton.checked()) {
        p1 = context.value(percent1);
        p2 = context.value(percent2);
        abilityBytes(jump, staticJump);
    }
    if (dynamicButton.checked()) {
        t = context.value(threshold);
        abilityBytes(jump, dynamicJump);
    }
    abilitySlot(slots.percent1, static_cast<std::uint32_t>(p1), 1);
    abilitySlot(slots.percent2, static_cast<std::uint32_t>(p2), 1);
    abilitySlot(slots.threshold, static_cast<std::uint32_t>(t), 4);
    return {p1, p2};
}

// The unit ability routine with its attack and defence formulas and their
// morale corrections. Without the routine every field is still read and
// checked in its place, so a bad one still ends the page there, but nothing
// is written: not its formula jumps, the attribute displacements nor the
// slots.
void ArmyApply::formulas()
{
    // 1. The routine's tables, caves and pieces.
    EnterStep(context, "abilityRoutine");
    writeAbilityRoutine();
    // 2. The four attributes, then their displacements in both formulas.
    forms::ComboBox *const combos[] = {&f.CbBxAtkAttr1, &f.CbBxAtkAttr2, &f.CbBxDefAttr1, &f.CbBxDefAttr2};
    for (int i = 0; i < 4; ++i)
        attributes_[i] = context.item(*combos[i], kAttributes);
    const std::span<const GameAddress> places[] = {kAtkAttr1Places, kAtkAttr2Places, kDefAttr1Places, kDefAttr2Places};
    for (int i = 0; i < 4; ++i)
        for (GameAddress place : places[i])
            abilitySlot(place, static_cast<std::uint32_t>(attributes_[i]) + kAttributeDisplacement, 1);
    // 3-4. Attack, then defence.
    EnterStep(context, "attack");
    attackPercents_ = formula(f.RdBtnAtk1, f.EdAtkPoAttr1, f.EdAtkPoAttr2, f.RdBtnAtk2, f.EdAtkThreshold, kAttackJump,
                              kAttackStatic, kAttackDynamic, kAttackSlots);
    EnterStep(context, "defence");
    defencePercents_ = formula(f.RdBtnDef1, f.EdDefPoAttr1, f.EdDefPoAttr2, f.RdBtnDef2, f.EdDefThreshold, kDefenceJump,
                               kDefenceStatic, kDefenceDynamic, kDefenceSlots);
    // 5. The morale corrections of attack, then of defence: each pair
    // checked, then written.
    const struct {
        const forms::CheckBox &box;
        const RangedEdit &threshold, &ratio;
    } corrections[] = {{f.CkBxMoralePlusA, f.EdMPAThreshold, f.EdMoralePlusA},
                       {f.CkBxMoralePlusD, f.EdMPDThreshold, f.EdMoralePlusD}};
    for (int k = 0; k < 2; ++k) {
        EnterStep(context, k == 0 ? "attackMorale" : "defenceMorale");
        const bool on = corrections[k].box.checked();
        const int threshold = on ? context.value(corrections[k].threshold) : kOffMoraleThreshold;
        const int ratio = on ? context.value(corrections[k].ratio) : kOffMoraleRatio;
        abilitySlot(kMoraleCorrectionWords[2 * k], static_cast<std::uint32_t>(threshold), 2);
        abilitySlot(kMoraleCorrectionWords[2 * k + 1], static_cast<std::uint32_t>(ratio), 2);
    }
}

// The closing run of the ability routine, at the end of the page: the
// general rating routines, then the game's calls of them, their attributes
// and percentages; then the two replacement routines.
void ArmyApply::closingRun()
{
    EnterStep(context, "closingRun");
    if (ability_.empty())
        return;
    // The pieces and the technology table with their values, after every
    // cave and table they lead into: one transfer, so that the game's
    // routine is either all its own or all new, and never runs with the
    // game's bytes in place of the table it reads, nor the table's movement
    // steps lead into the game's old code. The 7 bytes of the game's code
    // between the pieces and the table (another page's hook site among them)
    // are read first and go in as they are.
    std::vector<game::PatchWriter::CavePiece> run;
    GameAddress piecesEnd = 0;
    for (const auto &[piece, copy] : pieces_) {
        run.push_back({piece->address, copy, piece});
        if (piece != &kTechnologyTable)
            piecesEnd = std::max(piecesEnd, piece->end());
    }
    Bytes between(kTechnologyTable.address - piecesEnd);
    bool written = w.readForWrite(piecesEnd, between.data(), between.size());
    if (!written && context.readFailedFor) {
        // The read was part of the run's transfer: its blocks are named, in
        // the order of their addresses as the transfer names them.
        std::vector<const blocks::Block *> blocks;
        for (const auto &[piece, copy] : pieces_)
            blocks.push_back(piece);
        std::ranges::sort(blocks, {}, &blocks::Block::address);
        std::string names;
        for (const blocks::Block *b : blocks)
            names += (names.empty() ? "" : "、") + std::string(b->name);
        context.readFailedFor(names);
    }
    if (written) {
        run.push_back({piecesEnd, between});
        written = w.caves(run);
    }
    pieces_.clear();
    if (!written) {
        ability_.clear();
        return;
    }
    const blocks::Block *rating = Block(kRatingBlock);
    if (game::WriteBlock(w, rating)) {
        ability_.push_back(rating);
        for (int i = 0; i < 4; ++i)
            abilitySlot(kRatingAttributePlaces[i],
                        static_cast<std::uint32_t>(attributes_[i]) + kGeneralAttributeDisplacement, 1);
        const int percents[] = {attackPercents_.first, attackPercents_.second, defencePercents_.first,
                                defencePercents_.second};
        for (int i = 0; i < 4; ++i)
            abilitySlot(kRatingPercentPlaces[i], static_cast<std::uint32_t>(percents[i]), 1);
        for (const FixedBytes &call : kRatingCalls)
            game::WriteFixedHook(w, rating, call.address, call.bytes);
    }
    for (const FixedBytes &routine : kAbilityReplacements)
        w.fixedPatch(routine.address, routine.bytes);
}

void ArmyApply::correctionsBuildMovement()
{
    auto percent = [](int value) { return static_cast<float>(value / 100.0); };
    auto floatBits = [](float v) { return std::bit_cast<std::uint32_t>(v); };

    // "修正参数", each checked and then written.
    EnterStep(context, "noAptitude");
    abilitySlot(kNoAptitudeFactor, floatBits(percent(context.valueOr(f.CkBxNoAdaptionADPlus, f.EdNoAdaptionADPlus))),
                4);
    EnterStep(context, "transportFactor");
    abilitySlot(kTransportFactorAD, floatBits(percent(context.valueOr(f.CkBxTransitPlus, f.EdTransitPlus))), 4);
    EnterStep(context, "eliteRaise");
    const int raise = context.valueOr(f.CkBxEliteADPlus, f.EdEliteADPlus);
    for (int i = 0; i < kEliteRaiseBytes; ++i)
        abilitySlot(kEliteRaise + static_cast<GameAddress>(i), static_cast<std::uint32_t>(raise), 1);
    EnterStep(context, "aptitudeGain");
    abilitySlot(kAptitudeGain, floatBits(percent(context.valueOr(f.CkBxLvADPlus, f.EdLvADPlus))), 4);
    EnterStep(context, "share");
    for (const SwitchBytes &s : kShareAbility)
        switchBytes(s, f.CkBxShareAb.checked());

    // "建设移动规则": the build attribute, ratio and constant, the two factors.
    EnterStep(context, "build");
    const int attribute = context.item(f.CbBxBuildAttr, kAttributes);
    abilitySlot(kBuildAttribute, static_cast<std::uint32_t>(attribute) + kAttributeDisplacement, 1);
    if (f.CkBxBuild.checked()) {
        const int ratio = context.value(f.EdBuildPoAttr);
        const int constant = context.value(f.EdBuildPlus);
        abilitySlot(kBuildRatio, floatBits(percent(ratio)), 4);
        abilitySlot(kBuildConstant, floatBits(static_cast<float>(constant)), 4);
    } else {
        abilitySlot(kBuildRatio, kBuildRatioOffBits, 4);
        abilitySlot(kBuildConstant, floatBits(static_cast<float>(f.EdBuildPlus.formDefault())), 4);
    }
    EnterStep(context, "buildFactors");
    const int combat = context.valueOr(f.CkBxBattleBuild, f.EdBattleBuild);
    const int transport = context.valueOr(f.CkBxTransmitBuild, f.EdTransmitBuild);
    abilitySlot(kCombatBuild, floatBits(percent(combat)), 4);
    abilitySlot(kTransportBuild, floatBits(percent(transport)), 4);
    w.value(kBuildFixedByte, kBuildFixedValue, 1);

    // Movement: the seven rows, all checked before any is written.
    EnterStep(context, "movement");
    std::vector<int> moves;
    for (int row = 1; row <= static_cast<int>(std::size(kMovePlaces)); ++row)
        moves.push_back(context.valueOr(f.CkBxMovePlus, f.VLEMovePlus, row));
    for (std::size_t i = 0; i < moves.size(); ++i)
        abilitySlot(kMovePlaces[i], static_cast<std::uint32_t>(moves[i]), 1);
    EnterStep(context, "transportMove");
    const int baseMove = context.valueOr(f.CkBxTransitBaseMov, f.EdTransitBaseMov);
    abilitySlot(kTransportBaseMove, static_cast<std::uint32_t>(baseMove), 1);
    slot(supplyTurns_, kSupplyBaseMove, static_cast<std::uint32_t>(baseMove), 1);
    slot(supplyTurns_, kSupplyTransportMove, static_cast<std::uint32_t>(moves.front()), 1);
}

}  // namespace

void ApplyPage(TArmyPageControls &c, const AIDefenceFoodSetting &aiDefenceFood, const ApplyContext &context)
{
    // The steps of the page as the window's rules. The values of the ability
    // routine go in with its pieces in the closing run, and everything that
    // leads into the page's blocks at the end (leadIn).
    const ShownRule attack(c.RdBtnAtk1), defence(c.RdBtnDef1);
    const ShownRule food[] = {c.CkBxSoldierEat, c.CkBxFortEatRate, c.CkBxHorseEatRate};
    const ShownRule morale[] = {c.CkBxMoraleInc, c.CkBxMoraleDecTurn, c.CkBxMoraleDecSeason, c.CkBxMoraleDecLandform,
                                c.CkBxMoraleDecLogistic};
    RuleSteps steps(context,
                    {
                        {"mandatory", {c.CkBxArmyMandatory}},
                        {"innovation", {c.CkBxArmyInnovation}},
                        {"amLimit", {c.CkBxAMLimit}},
                        {"arLimit", {c.CkBxARLimit}},
                        // A limit function's tail holds the unit's limit too.
                        {"tmLimit", {c.CkBxAMLimit, c.CkBxTMLimit}},
                        {"trLimit", {c.CkBxARLimit, c.CkBxTRLimit}},
                        {"tsLimit", {c.CkBxTSLimit}},
                        {"teqLimit", {c.CkBxTEqLimit}},
                        {"rates", food},
                        {"foodTurns", {"部队耗粮规则"}},
                        {"transportFull", {c.CkBxTransmitEatNoHalf}},
                        {"consumption", {"部队耗粮规则", aiDefenceFood.box}},
                        {"supplyAndSplit", {c.CkBxLogistic, c.CkBxMoraleAndCommand}},
                        {"supplySearch", {c.CkBxLogistic}},
                        {"supplyValues", {c.CkBxLogistic}},
                        {"fixedValues", {c.CkBxLogistic, c.CkBxMoraleAndCommand}},
                        {"commandRoutines", {c.CkBxMoraleAndCommand}},
                        {"commandLabel", {c.CkBxCommandText}},
                        {"commandLimit", {c.CkBxCommandLimit}},
                        {"commandInitial", {c.CkBxCommandInitial}},
                        {"commandRecover", {c.CkBxCommandRecover}},
                        {"moraleRoutines", morale},
                        {"moraleLabel", {c.CkBxMoraleText}},
                        {"moraleLimit", {c.CkBxMoraleLimit}},
                        {"moraleGain", {c.CkBxMoraleInc}},
                        {"moraleTurn", {c.CkBxMoraleDecTurn}},
                        {"moraleSeason", {c.CkBxMoraleDecSeason}},
                        {"moraleLandform", {c.CkBxMoraleDecLandform}},
                        {"moraleSupply", {c.CkBxMoraleDecLogistic}},
                        {"moraleFixed", {"部队气力规则"}},
                        {"split", {c.CkBxMoraleAndCommand}},
                        {"abilityRoutine", {"部队能力计算规则"}},
                        {"attack", {attack}},
                        {"defence", {defence}},
                        {"attackMorale", {c.CkBxMoralePlusA}},
                        {"defenceMorale", {c.CkBxMoralePlusD}},
                        {"noAptitude", {c.CkBxNoAdaptionADPlus}},
                        {"transportFactor", {c.CkBxTransitPlus}},
                        {"eliteRaise", {c.CkBxEliteADPlus}},
                        {"aptitudeGain", {c.CkBxLvADPlus}},
                        {"share", {c.CkBxShareAb}},
                        {"build", {c.CkBxBuild}},
                        {"buildFactors", {c.CkBxBattleBuild, c.CkBxTransmitBuild}},
                        {"movement", {c.CkBxMovePlus}},
                        {"transportMove", {c.CkBxTransitBaseMov}},
                        {"closingRun",
                         {"部队能力计算规则", attack, defence, c.CkBxNoAdaptionADPlus, c.CkBxTransitPlus,
                          c.CkBxEliteADPlus, c.CkBxLvADPlus, c.CkBxBuild, c.CkBxBattleBuild, c.CkBxTransmitBuild,
                          c.CkBxMovePlus, c.CkBxTransitBaseMov}},
                        {"leadIn",
                         {c.CkBxSoldierEat, c.CkBxFortEatRate, c.CkBxHorseEatRate, "部队耗粮规则", aiDefenceFood.box,
                          c.CkBxLogistic, c.CkBxMoraleAndCommand, c.CkBxMoraleInc, c.CkBxMoraleDecTurn,
                          c.CkBxMoraleDecSeason, c.CkBxMoraleDecLandform, c.CkBxMoraleDecLogistic}},
                    });
    ArmyApply apply(c, aiDefenceFood.value, context);
    try {
        apply.capacity();                  // " 部队容量规则 "
        apply.food();                      // " 部队耗粮规则 "
        apply.supplyAndSplit();            // the supply line, the morale/command split
        apply.command();                   // command rules, the command and morale labels
        apply.morale();                    // morale rules, the split's switch patches
        apply.formulas();                  // attack and defence formulas, morale corrections
        apply.correctionsBuildMovement();  // corrections, build and movement
        apply.closingRun();                // the general rating routines, the replacements
        steps.enter("leadIn");
        apply.leadIn();                    // the hooks and switch patches into the page's blocks
    } catch (const common::ValidationFailed &) {
        // The field's message is shown; the rest of the page is not written.
    }
}

}  // namespace rules::army
