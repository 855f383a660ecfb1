// The population page applier (TMainForm::ApplyPopulationPage): the
// population system of every base (city and village population) with its
// limits, labels and display, taxes, market and farm corrections, growth,
// conversion and migration, technique points, recruitment limits and the
// losses from recruitment, conquest, plunder, siege and disasters, and the
// field levies.
//
// Pattern of the whole page: caves are written at every apply with their
// default parameters; hooks take their on form while CkBxEnablePopulation is
// checked and the game's own bytes otherwise; a parameter reaches its cave
// only when the master and its own box are both checked. The fields of a row
// are all checked before any of them is written. A failed check refuses the
// field (rules/Page.h; what a refusal leaves out of the apply:
// docs/deliberate-behaviours.md, the page appliers' row); the gate and port
// income strings, when the page writes them and had not yet, then take the
// game's bytes, which go in only where the page is written alone (its own
// tests): within an apply they stay out with the rest of the page.
//
// A block is written only after everything it calls, and before the hooks
// that lead into it. A block that the build leaves out is not written; the
// hooks into it keep the game's bytes, the blocks that call it are left out
// too, and its parameters are still checked but not written.
#include "blocks/rules.h"
#include "common/GameText.h"
#include "platform/BlockWrites.h"
#include "rules/castle/CastlePage.h"
#include "rules/national/NationalPage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rules::population {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

constexpr const char *kEnableFile = "\\ui-data\\PopulationSystem-Enable.vui";
constexpr const char *kDisableFile = "\\ui-data\\PopulationSystem-Disable.vui";

// ---- System frame -----------------------------------------------------------

// Two values of the game's data, and a jump over a stretch of its code.
constexpr GameAddress kFrameValue1 = 0x008BBA5C;  // 460
constexpr GameAddress kFrameValue2 = 0x008BBA80;  // 459
constexpr GameAddress kFrameJump = 0x005BB9F3;
const Bytes kFrameJumpBytes = {0xEB, 0x12, 0x31, 0xC9};  // jmp +0x12 / xor ecx, ecx
// Slot checks of two game routines replaced by calls of the ordinary-slot test.
constexpr GameAddress kSlotCheck1 = 0x0047BDA5;
const Bytes kSlotCheck1Bytes = {0xE8, 0x6E, 0x42, 0x49, 0x00, 0x85, 0xC0, 0x74, 0x2D};
constexpr GameAddress kSlotCheck2 = 0x0048DA85;
const Bytes kSlotCheck2Bytes = {0x57, 0x8B, 0xF9, 0xE8, 0x8B, 0x25, 0x48, 0x00, 0x85, 0xC0, 0x74, 0x23};
constexpr GameAddress kLabelCity = 0x00910000;
constexpr GameAddress kLabelVillage = 0x0091000C;
constexpr std::size_t kLabelBytes = 8;
// Population limits: push operands in the two setters (city, gate, port).
constexpr GameAddress kCityLimits[] = {0x00910159, 0x00910184, 0x009101AF};
constexpr GameAddress kVillageLimits[] = {0x009101F9, 0x00910224, 0x0091024F};

// ---- Display ----------------------------------------------------------------

struct Hook {
    GameAddress at;
    Bytes on;
    Bytes game;
};
struct Data {
    GameAddress at;
    Bytes bytes;
};

Bytes Words(std::initializer_list<std::uint32_t> values, std::size_t ccBytes)
{
    Bytes out;
    for (std::uint32_t v : values)
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    out.insert(out.end(), ccBytes, 0xCC);
    return out;
}

// Hooks without a block of their own (item offsets, list descriptors, item
// headers): on form while the master is checked.
const Hook kGroupAFields[] = {
    {0x004C1E7C, {0x00, 0x00}, {0x0D, 0x0E}},
    {0x004C155F, {0x4C, 0x00}, {0xE0, 0x01}},
    {0x004C1572, {0x70, 0x00}, {0xE4, 0x01}},
};
const Hook kGroupALists[] = {
    {0x008BC1BC, {0x20, 0x03, 0x91, 0x00, 0x09, 0x00, 0x00, 0x00}, {0x48, 0xC0, 0x8B, 0x00, 0x08, 0x00, 0x00, 0x00}},
    {0x008A7130, {0x00, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x58, 0xC8, 0x7E, 0x00, 0x03, 0x00, 0x00, 0x00}},
    {0x008A7140, {0x0C, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x40, 0xC8, 0x7E, 0x00, 0x02, 0x00, 0x00, 0x00}},
};
const Hook kPanelAHook = {0x0061EDF9, {0xE9, 0xB2, 0x14, 0x2F, 0x00}, {0xE8, 0x82, 0x37, 0x00, 0x00}};
const Data kItemsA = {0x00910320, Words({1, 30, 5, 4, 41, 15, 60, 61, 38}, 4)};

const Hook kGroupBItem = {0x004C7813, {0x00, 0x00}, {0x0A, 0x0B}};
const Hook kGroupBStubHooks[] = {
    {0x004C715F, {0xE9, 0xE4, 0x91, 0x44, 0x00, 0x5D}, {0x8B, 0x7E, 0x28, 0x5D, 0x8B, 0xC7}},
    {0x004C716F, {0xE9, 0xE4, 0x91, 0x44, 0x00, 0x5D}, {0x8B, 0x7E, 0x2C, 0x5D, 0x8B, 0xC7}},
};
const Hook kPanelBHook = {0x00627C11, {0xE9, 0x52, 0x87, 0x2E, 0x00}, {0xE8, 0x6A, 0xA9, 0xFF, 0xFF}};
const Data kItemsB = {0x009103D8, Words({1, 4, 12, 14, 43, 44, 29, 30}, 8)};
const Hook kGroupBLists[] = {
    {0x008BC9FC, {0xD8, 0x03, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x20, 0xC9, 0x8B, 0x00, 0x06, 0x00, 0x00, 0x00}},
    {0x008AB2F8, {0x00, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x58, 0xC8, 0x7E, 0x00, 0x03, 0x00, 0x00, 0x00}},
    {0x008AB308, {0x0C, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x40, 0xC8, 0x7E, 0x00, 0x02, 0x00, 0x00, 0x00}},
};

const Hook kGroupCItem = {0x004C3418, {0x00, 0x00}, {0x07, 0x08}};
const Hook kGroupCSumHooks[] = {
    {0x004C2AD5, {0xE8, 0x26, 0xD9, 0x44, 0x00}, {0x8B, 0x77, 0x18, 0x8B, 0xC6}},
    {0x004C2ADF, {0xE8, 0x64, 0xD9, 0x44, 0x00}, {0x8B, 0x77, 0x1C, 0x8B, 0xC6}},
};
const Hook kPanelCHook = {0x006201A6, {0xE9, 0xE5, 0x02, 0x2F, 0x00}, {0xE8, 0xD5, 0x23, 0x00, 0x00}};
const Data kItemsC = {0x00910500, Words({1, 5, 10, 12, 11, 8, 9, 6, 7}, 4)};
const Hook kGroupCLists[] = {
    {0x008BC474, {0x00, 0x05, 0x91, 0x00, 0x09, 0x00, 0x00, 0x00}, {0x5C, 0xC3, 0x8B, 0x00, 0x07, 0x00, 0x00, 0x00}},
    {0x008A7CD0,
     {0x00, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
     {0x84, 0xC5, 0x7E, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    {0x008A7CE0,
     {0x0C, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
     {0x74, 0xC5, 0x7E, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
};

const Hook kGroupDItem = {0x004C52F3, {0x00, 0x00}, {0x00, 0x0C}};
const Hook kGroupDSumHooks[] = {
    {0x004C47E9, {0xE8, 0x3A, 0xBD, 0x44, 0x00, 0x8B, 0xF0, 0x90}, {0x8B, 0xB7, 0x20, 0x01, 0x00, 0x00, 0x8B, 0xC6}},
    {0x004C47F6, {0xE8, 0x75, 0xBD, 0x44, 0x00, 0x8B, 0xF0, 0x90}, {0x8B, 0xB7, 0x24, 0x01, 0x00, 0x00, 0x8B, 0xC6}},
};
const Hook kPanelDHook = {0x00625C7E, {0xE9, 0x35, 0xA9, 0x2E, 0x00}, {0xE8, 0xFD, 0xC8, 0xFF, 0xFF}};
const Data kItemsD = {0x00910628, Words({1, 21, 22, 24, 23, 47, 48}, 4)};
const Hook kGroupDLists[] = {
    {0x008BC780, {0x28, 0x06, 0x91, 0x00, 0x07, 0x00, 0x00, 0x00}, {0x80, 0xC5, 0x8B, 0x00, 0x05, 0x00, 0x00, 0x00}},
    {0x008A9480, {0x00, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x58, 0xC8, 0x7E, 0x00, 0x03, 0x00, 0x00, 0x00}},
    {0x008A9490, {0x0C, 0x00, 0x91, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x40, 0xC8, 0x7E, 0x00, 0x02, 0x00, 0x00, 0x00}},
};

const Hook kSumLineHook = {0x0063303C, {0xE9, 0x07, 0xD6, 0x2D, 0x00}, {0xE8, 0x0F, 0xFD, 0xFF, 0xFF}};
const Hook kLabelHooks[] = {
    {0x00644CC5, {0x8D, 0x0D, 0x00, 0x00, 0x91, 0x00}, {0x8B, 0x0D, 0x34, 0xD7, 0x8A, 0x00}},
    {0x00644CDB, {0x8D, 0x15, 0x0C, 0x00, 0x91, 0x00}, {0x8B, 0x15, 0x38, 0xD7, 0x8A, 0x00}},
    {0x006430FE, {0x3C}, {0x13}},
    {0x00643129, {0x3D}, {0x14}},
};

// Map mode "人口".
const Data kMapTexts = {
    0x00910680, {0xA4, 0x48, 0xA4, 0x66, 0x00, 0x00, 0xA4, 0x48, 0xA4, 0x66, 0xA4, 0x5A, 0xA8, 0xD2, 0x00, 0x00}};
const Data kMapControls = {0x00910690, Words({0x1DC1, 0x1DBD, 0x1DC2, 0x1DC3, 0x1DC5, 0x1DBE, 0x1DC4, 0x1DC7, 0x1DC6,
                                              0x1DC9, 0x1DC8, 0x1DCA, 0x1DCB, 0x1DCC},
                                             8)};
// The level tables of the map mode: the threshold of the total population
// and the colour of each level 0-5, inside the level routines' block.
const Data kLevelThresholds = {0x009106E8, Words({50000, 100000, 200000, 500000, 800000, 2000000}, 0)};
const Data kLevelColours = {0x0091071C,
                            Words({0xFFFFFFE0, 0xFFFFFFA0, 0xFFFFFF60, 0xFFFFF020, 0xFFFFC000, 0xFFE09000}, 0)};
const Hook kMapModeTextHook = {0x00637972, {0xE9, 0xC9, 0x9C, 0x2D, 0x00}, {0xB8, 0x01, 0x00, 0x00, 0x00}};
const Hook kMapModeFields[] = {
    {0x00637872, {0x90, 0x06, 0x91, 0x00}, {0xB0, 0xBB, 0x8B, 0x00}},
    {0x00637898, {0x90, 0x06, 0x91, 0x00}, {0xB0, 0xBB, 0x8B, 0x00}},
    {0x006367B3, {0x90, 0x06, 0x91, 0x00}, {0x9C, 0xBB, 0x8B, 0x00}},
    {0x006378AB, {0x38}, {0x34}},
    {0x006367EE, {0x06}, {0x05}},
};
const Hook kLegendHooks[] = {
    {0x006369A3,
     {0x83, 0xE8, 0x02, 0x83, 0xF8, 0x03, 0x73, 0x04, 0x50, 0xEB, 0xBF, 0x90},
     {0x83, 0xF8, 0x03, 0x75, 0x04, 0x6A, 0x01, 0xEB, 0xC1, 0x83, 0xF8, 0x04}},
    {0x006369B5, {0x8D, 0x15, 0x86, 0x06, 0x91, 0x00}, {0x8B, 0x15, 0x70, 0xBB, 0x8B, 0x00}},
};
// Call operands leading into the level routines (threshold, colour).
const Hook kThresholdCalls[] = {
    {0x006369E6, {0xE6, 0x9C, 0x2D, 0x00}, {0x06, 0x6A, 0x00, 0x00}},
    {0x006369FC, {0xD0, 0x9C, 0x2D, 0x00}, {0xF0, 0x69, 0x00, 0x00}},
};
const Hook kColourCalls[] = {
    {0x00636A58, {0xAC, 0x9C, 0x2D, 0x00}, {0x44, 0x74, 0xE4, 0xFF}},
    {0x00636A67, {0x9D, 0x9C, 0x2D, 0x00}, {0x35, 0x74, 0xE4, 0xFF}},
    {0x00636A76, {0x8E, 0x9C, 0x2D, 0x00}, {0x26, 0x74, 0xE4, 0xFF}},
    {0x00636A85, {0x7F, 0x9C, 0x2D, 0x00}, {0x17, 0x74, 0xE4, 0xFF}},
};
// The jump-table entry of the map colour case, and the mode counts.
constexpr GameAddress kColourCaseEntry = 0x0063EE3C;
const Hook kColourCaseCounts[] = {
    {0x0063EDA5, {0x05}, {0x04}},
    {0x00640297, {0x05}, {0x04}},
};
const Hook kModeCounts[] = {
    {0x00636FED, {0x00}, {0x01}},
    {0x00636B92, {0x06}, {0x05}},
    {0x00636E0E, {0x06}, {0x05}},
    {0x00637081, {0x06}, {0x05}},
};
const Hook kModeStubEntries[] = {
    {0x00637320, {0xB0, 0x07, 0x91, 0x00}, {0x08, 0x73, 0x63, 0x00}},
    {0x00636FFC, {0xD0, 0x07, 0x91, 0x00}, {0xD0, 0x6F, 0x63, 0x00}},
};

// ---- Taxes ------------------------------------------------------------------

constexpr GameAddress kCityTaxCoefficients = 0x00910830;
constexpr GameAddress kVillageTaxCoefficients = 0x00910880;
const Hook kIncomeHooks[] = {
    {0x0049E5C5, {0xE9, 0xC6, 0x22, 0x47, 0x00}, {0x55, 0x0F, 0xB7, 0x6B, 0x7E}},
    {0x0049E845, {0xE9, 0x5E, 0x20, 0x47, 0x00, 0x8D, 0x6D, 0x00}, {0x55, 0x0F, 0xB7, 0xAE, 0x80, 0x00, 0x00, 0x00}},
};
constexpr GameAddress kMarketUnit = 0x009108D2;
constexpr GameAddress kMarketLower = 0x009108DA;
constexpr GameAddress kMarketUpper = 0x009108DC;
constexpr GameAddress kFarmUnit = 0x00910922;
constexpr GameAddress kFarmLower = 0x0091092A;
constexpr GameAddress kFarmUpper = 0x0091092C;
// Jumps into the market and farm correction: no off form (the game's bytes
// there are not known), written only while the master is checked. Each
// replaces the last instruction (a jump straight on) of the politics page's
// rewrite of the game's market and farm tests, so only when that was written.
constexpr GameAddress kFacilityTests = 0x008EA588;
const Data kMarketFarmJumps[] = {
    {0x0049E64B, {0xE9, 0x70, 0x22, 0x47, 0x00}},
    {0x0049E8DC, {0xE9, 0x2F, 0x20, 0x47, 0x00}},
};
const Bytes kDivideByFive = {0xB8, 0x67, 0x66, 0x66, 0x66, 0xF7, 0xE9, 0xD1,
                             0xFA, 0x8B, 0xCA, 0xC1, 0xE9, 0x1F, 0x03, 0xCA};
const Hook kScaledTaxHooks[] = {
    {0x0049E7DE,
     {0x8B, 0xCE, 0xE8, 0x0B, 0x20, 0x47, 0x00, 0x50, 0xE8, 0x75, 0x21, 0x47, 0x00, 0x8B, 0xC8, 0x90},
     kDivideByFive},
    {0x0049EA9E,
     {0x8B, 0xCE, 0xE8, 0x9B, 0x1D, 0x47, 0x00, 0x50, 0xE8, 0xB5, 0x1E, 0x47, 0x00, 0x8B, 0xC8, 0x90},
     kDivideByFive},
};
const Hook kGateTaxHooks[] = {
    {0x005996DF, {0xE9, 0xB4, 0x72, 0x37, 0x00, 0x56, 0x57}, {0x56, 0x57, 0xB9, 0x5C, 0x89, 0x99, 0x07}},
    {0x005906CA, {0xE9, 0xF9, 0x02, 0x38, 0x00, 0x55, 0x57}, {0x55, 0x57, 0xB9, 0x5C, 0x89, 0x99, 0x07}},
    {0x00590717,
     {0xE9, 0xE4, 0x02, 0x38, 0x00, 0x56, 0x57, 0xE8, 0xDD, 0xDB,
      0xF1, 0xFF, 0x8B, 0x44, 0x24, 0x24, 0x85, 0xC0, 0x74, 0x47},
     {0x8B, 0x44, 0x24, 0x24, 0x85, 0xC0, 0x74, 0x53, 0x56, 0x57,
      0xB9, 0x5C, 0x89, 0x99, 0x07, 0xE8, 0xD5, 0xDB, 0xF1, 0xFF}},
};
const Hook kGateTaxBytes[] = {
    {0x004C6C52, {0x56}, {0x53}}, {0x004C6C5E, {0x56}, {0x53}}, {0x004C6CA0, {0x8D}, {0x84}},
    {0x004C6D9B, {0x56}, {0x53}}, {0x004C6DA7, {0x56}, {0x53}}, {0x004C6DE9, {0x8D}, {0x84}},
};

// ---- Growth, conversion and migration ---------------------------------------

constexpr GameAddress kDevelopCity = 0x00910A78;
constexpr GameAddress kDevelopVillage = 0x00910A98;
constexpr GameAddress kMayorAttribute = 0x00910AE3;
constexpr GameAddress kBigCityMultiplier = 0x00910B55;
constexpr GameAddress kHarvestBonus = 0x00910B94;
constexpr GameAddress kTechMultiplier = 0x00910BAA;
constexpr GameAddress kConvertThresholds[] = {0x00910CB2, 0x00910CF8, 0x00910CFD};
constexpr GameAddress kConvertFactor = 0x00910D26;
constexpr GameAddress kMigrateShares[] = {0x00911593, 0x009115E2};
constexpr GameAddress kMigrateBounds[] = {0x009115AD, 0x009115FC};
constexpr GameAddress kMigrationEntry = 0x00911630;
const Bytes kMigrationEntryOff = {0xE9, 0x00, 0x00, 0x00, 0x00, 0xE9, 0x7D, 0xF6,
                                  0xC7, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
const Bytes kMigrationCall = {0xE8, 0x13, 0xFF, 0xFF, 0xFF};  // call 0x00911548
constexpr GameAddress kCitySafetyBaseline = 0x00910DDD;
constexpr GameAddress kVillageSafetyBaseline = 0x00910E64;
constexpr GameAddress kGlobalRatio = 0x00910ED4;
// The global ratio while its own box is off (the master checked).
constexpr float kGlobalRatioOff = 0.002f;

// ---- Bounds, technique points, losses ---------------------------------------

constexpr GameAddress kBoundTables[] = {0x00910ED8, 0x00910EE4, 0x00910EF0, 0x00910EFC};
constexpr GameAddress kBoundGap = 0x00910F08;
// The limits the bounds and the recruitment threshold start from while the
// limit boxes are off (the village limit of a city is not the setter's 6000000).
constexpr int kCityLimitsOff[] = {1500000, 100000, 500000};
constexpr int kVillageLimitsOff[] = {7500000, 400000, 2000000};
constexpr GameAddress kCityTPRatio = 0x00910F4F;
constexpr GameAddress kVillageTPRatio = 0x00910F7E;
const Hook kTurnHook = {0x00590CB2, {0xE9, 0x11, 0x03, 0x38, 0x00}, {0xE8, 0xD9, 0xF7, 0xFF, 0xFF}};
const Hook kRecruitCapHook = {0x005C3774, {0xE9, 0x67, 0xD8, 0x34, 0x00}, {0x5F, 0x5B, 0x5D, 0x8B, 0xC6}};
const Hook kRecruitLossHook = {0x005C3BD7, {0xE9, 0x4C, 0xD4, 0x34, 0x00}, {0xE8, 0x44, 0x7C, 0xEB, 0xFF}};
constexpr GameAddress kRecruitThreshold = 0x00910FF3;
constexpr GameAddress kRecruitMultipliers = 0x009110A4;  // computer, player
constexpr GameAddress kConquestCharisma = 0x009110E3;
constexpr GameAddress kConquestBase = 0x009110EB;
const Hook kConquestHook = {0x004B33E9, {0xE9, 0xBA, 0xDC, 0x45, 0x00}, {0xA1, 0xF0, 0xB4, 0x3F, 0x07}};
constexpr GameAddress kPlunderPercent = 0x00911186;
const Hook kPlunderHook = {0x004BA6C1, {0xE9, 0x7A, 0x6A, 0x45, 0x00, 0x90}, {0x8B, 0x03, 0x33, 0xFF, 0x8B, 0xCB}};
constexpr GameAddress kSiegePercent = 0x009111F0;
const Hook kSiegeHook = {0x00599B70, {0xE9, 0x53, 0x76, 0x37, 0x00}, {0x8B, 0x44, 0x24, 0x10, 0x40}};
const Hook kPlagueHook = {0x0059AA17, {0xE9, 0xD4, 0x68, 0x37, 0x00}, {0xE8, 0xA4, 0x39, 0xF1, 0xFF}};
const Hook kLocustHook = {0x0059AB1A, {0xE9, 0xE9, 0x67, 0x37, 0x00}, {0xE8, 0xE1, 0x37, 0xF1, 0xFF}};
constexpr GameAddress kPlagueEntry = 0x009112E0;
constexpr GameAddress kLocustEntry = 0x009112E4;
const Hook kFieldLevyHook = {0x0057FCEA, {0xE9, 0x29, 0x17, 0x39, 0x00}, {0xE8, 0xA1, 0x9E, 0x01, 0x00}};

constexpr std::size_t kAttributes = 5;  // 统 武 智 政 魅

std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

Bytes Floats(std::initializer_list<float> values)
{
    Bytes out;
    for (float f : values) {
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof f);
        std::memcpy(&bits, &f, sizeof bits);
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
    return out;
}

float Percent(int v) { return static_cast<float>(v / 100.0); }

// One apply of the page.
class PopulationApply {
public:
    PopulationApply(TNationalPageControls &c, bool gateIncome, const ApplyContext &context)
        : c_(c), context_(context), w_(context.game), on_(c.CkBxEnablePopulation.checked()), gateIncome_(gateIncome)
    {
    }

    void run()
    {
        try {
            frame();
            EnterStep(context_, "display");
            context_.applyUiDataFile(on_ ? kEnableFile : kDisableFile);
            display();
            taxes();
            growthTerms();
            conversionAndMigration();
            growth();
            boundsAndTechPoints();
            recruitmentAndConquest();
            plunderSiegeDisasters();
        } catch (const common::ValidationFailed &) {
            // Refused before the tax code: the gate and port income strings
            // as the game has them, as the castle page's box says.
            if (gateIncome_ && !gateIncomeWritten_) {
                EnterStep(context_, "gateIncome");
                castle::WriteGateIncome(w_, false);
            }
            throw;
        }
    }

private:
    // The block of that name (built, or supplied by a block file for one the
    // build leaves out) when everything it calls is built.
    const blocks::Block *block(std::string_view name) const { return context_.block(blocks::rules::find(name), name); }
    // Writes a block once every block it calls was written in this apply.
    const blocks::Block *write(std::string_view name, std::initializer_list<GameAddress> calls = {})
    {
        const blocks::Block *b = block(name);
        for (GameAddress callee : calls)
            if (!w_.blockWritten(callee))
                b = nullptr;
        return game::WriteBlock(w_, b) ? b : nullptr;
    }
    bool written(GameAddress address) const { return w_.blockWritten(address); }
    // The level routines, which only a block file supplies, with the level
    // tables over the file's bytes there; without them the tables alone: the
    // tables are written whenever the page gets here, after frame()'s checks.
    const blocks::Block *levelRoutines()
    {
        const blocks::Block *b = block("PopulationLevels");
        if (!b) {
            w_.write(kLevelThresholds.at, kLevelThresholds.bytes);
            w_.write(kLevelColours.at, kLevelColours.bytes);
            return nullptr;
        }
        Bytes bytes(b->bytes.begin(), b->bytes.end());
        for (const Data *table : {&kLevelThresholds, &kLevelColours})
            std::copy(table->bytes.begin(), table->bytes.end(), bytes.begin() + (table->at - b->address));
        if (!w_.cave(b->address, bytes, b))
            return nullptr;
        return b;
    }
    // A hook into `into` (nullptr: not written, the game's bytes stay).
    void hook(const blocks::Block *into, const Hook &h, bool on)
    {
        game::WriteSwitchHook(w_, into, h.at, on, h.on, h.game);
    }
    // A patch of the game's code or data that leads into no block.
    void patch(const Hook &h, bool on) { w_.switchPatch(h.at, on, h.on, h.game); }
    // A parameter inside one of the page's blocks (the writer holds it back
    // while that block was not written in this apply).
    void param(GameAddress at, std::uint32_t v, int width) { w_.caveParam(at, v, width); }
    void paramBytes(GameAddress block, GameAddress at, const Bytes &bytes)
    {
        if (written(block))
            w_.write(at, bytes);
    }
    bool master(const forms::CheckBox &box) const { return on_ && box.checked(); }
    int value(const RangedEdit &edit) const { return context_.value(edit); }

    // Population system frame: data and routines all other blocks use.
    void frame()
    {
        EnterStep(context_, "frame");
        w_.value(kFrameValue1, 460, 4);
        w_.value(kFrameValue2, 459, 4);
        w_.fixedPatch(kFrameJump, kFrameJumpBytes);
        write("PopulationLabels");
        const blocks::Block *test = write("PopulationSlotTest");
        write("PopulationCitySlotRead", {0x00910018});
        write("PopulationBaseSlotRead", {0x00910018});
        game::WriteFixedHook(w_, test, kSlotCheck1, kSlotCheck1Bytes);
        game::WriteFixedHook(w_, test, kSlotCheck2, kSlotCheck2Bytes);
        write("PopulationCityGetter");
        write("PopulationVillageGetter");
        write("PopulationCitySetter");
        write("PopulationVillageSetter");
        write("PopulationCityAdder", {0x00910030, 0x00910120});
        write("PopulationVillageAdder", {0x009100A8, 0x009101C0});
        if (on_) {
            const Bytes a = common::GameTextField(c_.EdPopuAText.text(), context_.convertGameText, kLabelBytes);
            const Bytes b = common::GameTextField(c_.EdPopuBText.text(), context_.convertGameText, kLabelBytes);
            paramBytes(kLabelCity, kLabelCity, a);
            paramBytes(kLabelCity, kLabelVillage, b);
            if (written(kLabelCity))
                context_.tellGameTexts({{"人口标签Ａ", c_.EdPopuAText.text()}, {"人口标签Ｂ", c_.EdPopuBText.text()}},
                                       kLabelBytes);
        }
        EnterStep(context_, "cityLimits");
        if (master(c_.CkBxCitizenUL)) {
            const int limits[] = {value(c_.EdCitizenULCity), value(c_.EdCitizenULPass), value(c_.EdCitizenULPort)};
            for (int k = 0; k < 3; ++k)
                param(kCityLimits[k], U(limits[k]), 4);
        }
        EnterStep(context_, "villageLimits");
        if (master(c_.CkBxVillageUL)) {
            const int limits[] = {value(c_.EdVillageULCity), value(c_.EdVillageULPass), value(c_.EdVillageULPort)};
            for (int k = 0; k < 3; ++k)
                param(kVillageLimits[k], U(limits[k]), 4);
        }
    }

    // One panel group: the block that serves its population items (the
    // getter stubs or a base sum) with the item patch and its hooks, then the
    // panel cave, hooked only when that block is there, the group's items and
    // its list patches, which also follow the master only with that block.
    void panelGroup(std::string_view server, const Hook &item, std::span<const Hook> serverHooks,
                    std::string_view panel, const Hook &panelHook, const Data &items, std::span<const Hook> lists)
    {
        const blocks::Block *serving = write(server, {0x00910030, 0x009100A8});
        patch(item, on_ && serving);
        for (const Hook &h : serverHooks)
            hook(serving, h, on_);
        const blocks::Block *cave = write(panel);
        hook(serving ? cave : nullptr, panelHook, on_);
        w_.write(items.at, items.bytes);
        for (const Hook &h : lists)
            patch(h, on_ && serving);
    }

    void display()
    {
        // A: first panel and list.
        for (const Hook &h : kGroupAFields)
            patch(h, on_);
        const blocks::Block *panelA = write("PopulationPanelA");
        hook(panelA, kPanelAHook, on_);
        w_.write(kItemsA.at, kItemsA.bytes);
        for (const Hook &h : kGroupALists)
            patch(h, on_);
        // B, C, D: the item and list patches lead the game's lists to the
        // population items, which the getter stubs and the base sums serve:
        // they follow the master only when those are written.
        // B: second panel and list.
        panelGroup("PopulationGetterStubs", kGroupBItem, kGroupBStubHooks, "PopulationPanelB", kPanelBHook, kItemsB,
                   kGroupBLists);
        // C: sums over bases, third panel and list. The sums ask the game's
        // routine 0x004912C0 for the number of the object shown, and whether
        // that object is its ECX or its argument is unknown: the build
        // leaves them out unless a block file supplies them, and without
        // them the panel cave, which would show items 8 and 9 as the game has
        // them under the population labels, is not hooked.
        panelGroup("PopulationSumsA", kGroupCItem, kGroupCSumHooks, "PopulationPanelC", kPanelCHook, kItemsC,
                   kGroupCLists);
        // D: sums of the second kind, fourth panel and list (the same for
        // 0x00491270).
        panelGroup("PopulationSumsB", kGroupDItem, kGroupDSumHooks, "PopulationPanelD", kPanelDHook, kItemsD,
                   kGroupDLists);
        // E: sum line and label texts.
        const blocks::Block *sumLine = write("PopulationSumLine", {0x00910030, 0x009100A8});
        hook(sumLine, kSumLineHook, on_);
        for (const Hook &h : kLabelHooks)
            patch(h, on_);
        // F: the map mode. The game's mode tables lead into the level
        // routines, the colour case and the mode stubs: they follow the
        // master only when all three are written. The level routines take
        // the place of the game's 0x0063D3F0 and 0x0047DEA0 at their calls,
        // and who removes those calls' arguments is unknown: the build
        // leaves them out unless a block file supplies them (with their
        // tables); without them the colour case, which reads those tables,
        // is not written either, and the map mode keeps the game's bytes.
        w_.write(kMapTexts.at, kMapTexts.bytes);
        w_.write(kMapControls.at, kMapControls.bytes);
        const blocks::Block *modeText = write("PopulationMapModeText");
        const blocks::Block *levels = levelRoutines();
        const blocks::Block *colourCase = write("PopulationMapColour", {0x00910030, 0x009100A8, 0x009106D0});
        const blocks::Block *modeStubs = write("PopulationModeStubs");
        const bool mapMode = on_ && levels && colourCase && modeStubs;
        hook(mapMode ? modeText : nullptr, kMapModeTextHook, on_);
        for (const Hook &h : kMapModeFields)
            patch(h, mapMode);
        for (const Hook &h : kLegendHooks)
            patch(h, mapMode);
        for (const Hook &h : kThresholdCalls)
            patch(h, mapMode);
        for (const Hook &h : kColourCalls)
            patch(h, mapMode);
        if (colourCase)
            w_.value(kColourCaseEntry, colourCase->address, 4);
        for (const Hook &h : kColourCaseCounts)
            patch(h, mapMode);
        for (const Hook &h : kModeCounts)
            patch(h, mapMode);
        for (const Hook &h : kModeStubEntries)
            patch(h, mapMode);
    }

    void taxes()
    {
        EnterStep(context_, "cityTax");
        write("PopulationTaxIncome", {0x00910030, 0x009100A8});
        if (master(c_.CkBxCitizenTaxRate)) {
            const int r[] = {value(c_.EdCitizenTaxRateCity), value(c_.EdCitizenTaxRatePass),
                             value(c_.EdCitizenTaxRatePort)};
            paramBytes(0x009107F0, kCityTaxCoefficients, Floats({Percent(r[0]), Percent(r[1]), Percent(r[2])}));
        }
        EnterStep(context_, "villageTax");
        if (master(c_.CkBxVillageTaxRate)) {
            const int r[] = {value(c_.EdVillageTaxRateCity), value(c_.EdVillageTaxRatePass),
                             value(c_.EdVillageTaxRatePort)};
            paramBytes(0x009107F0, kVillageTaxCoefficients, Floats({Percent(r[0]), Percent(r[1]), Percent(r[2])}));
        }
        EnterStep(context_, "incomeStubs");
        const blocks::Block *stubs = write("PopulationIncomeStubs", {0x009107F0});
        for (const Hook &h : kIncomeHooks)
            hook(stubs, h, on_);
        EnterStep(context_, "market");
        const blocks::Block *marketFarm = write("PopulationMarketFarm", {0x00910030, 0x009100A8});
        if (master(c_.CkBxMarketPopuModifier)) {
            const int unit = value(c_.EdMarketPopuModifierUnit);
            const int lower = value(c_.EdMarketPopuModifierLL);
            const int upper = value(c_.EdMarketPopuModifierUL);
            param(kMarketUnit, U(unit), 4);
            param(kMarketLower, U(lower), 1);
            param(kMarketUpper, U(upper), 4);
        }
        EnterStep(context_, "farm");
        if (master(c_.CkBxFarmPopuModifier)) {
            const int unit = value(c_.EdFarmPopuModifierUnit);
            const int lower = value(c_.EdFarmPopuModifierLL);
            const int upper = value(c_.EdFarmPopuModifierUL);
            param(kFarmUnit, U(unit), 4);
            param(kFarmLower, U(lower), 1);
            param(kFarmUpper, U(upper), 4);
        }
        EnterStep(context_, "marketFarmJumps");
        if (on_ && marketFarm && written(kFacilityTests))
            for (const Data &jump : kMarketFarmJumps)
                game::WriteFixedHook(w_, marketFarm, jump.at, jump.bytes);
        EnterStep(context_, "independentTaxes");
        // Independent taxes: the scaled taxes and the gate and port code.
        const bool independent = master(c_.CkBxIndependentTaxes);
        const blocks::Block *scaling = write("PopulationTaxScaling");
        const blocks::Block *scaled = written(0x009107F0) ? scaling : nullptr;
        for (const Hook &h : kScaledTaxHooks)
            hook(scaled, h, independent);
        const blocks::Block *gate = write("PopulationGateTax");
        const blocks::Block *gate2 = write("PopulationGateTaxTurn");
        const blocks::Block *gate3 = write("PopulationPortTaxTurn");
        const blocks::Block *baseCode = write("PopulationTaxBaseCode");
        const bool gateTax = gate && gate2 && gate3 && baseCode;
        hook(gateTax ? gate : nullptr, kGateTaxHooks[0], independent);
        hook(gateTax ? gate2 : nullptr, kGateTaxHooks[1], independent);
        hook(gateTax ? gate3 : nullptr, kGateTaxHooks[2], independent);
        for (const Hook &h : kGateTaxBytes)
            patch(h, independent && gateTax);
        // The gate and port income strings, which lead into that code, after
        // it: on when all of it went in (the castle groups wrote them while
        // the page does not).
        EnterStep(context_, "gateIncome");
        if (gateIncome_) {
            const bool taxCode = independent && game::Runnable(w_, scaled) && gateTax && game::Runnable(w_, gate) &&
                                 game::Runnable(w_, gate2) && game::Runnable(w_, gate3);
            castle::WriteGateIncome(w_, taxCode);
            gateIncomeWritten_ = true;
        }
    }

    void growthTerms()
    {
        EnterStep(context_, "develop");
        write("PopulationDevelopment");
        write("PopulationSafetyMayorCurve");
        if (master(c_.CkBxPopuIncDevelop)) {
            const std::uint32_t d[] = {U(value(c_.EdPopuIncDevelopCity)), U(value(c_.EdPopuIncDevelopPass)),
                                       U(value(c_.EdPopuIncDevelopPort))};
            const Bytes bytes = {static_cast<std::uint8_t>(d[0]), static_cast<std::uint8_t>(d[1]),
                                 static_cast<std::uint8_t>(d[2])};
            paramBytes(0x00910A60, kDevelopCity, bytes);
            paramBytes(0x00910A60, kDevelopVillage, bytes);
        }
        EnterStep(context_, "mayor");
        if (master(c_.CkBxPopuIncMayorAttr))
            param(kMayorAttribute, U(context_.item(c_.CbBxPopuIncMayorAttr, kAttributes)), 1);
        EnterStep(context_, "growthBlocks");
        write("PopulationBigCity");
        // The harvest bonus reads the city's harvest state itself.
        const blocks::Block *harvest = write("PopulationHarvest");
        write("PopulationTechBonus");
        write("PopulationBuildings");
        EnterStep(context_, "bigCity");
        if (master(c_.CkBxPopuIncBigCityRatio))
            param(kBigCityMultiplier, U(value(c_.EdPopuIncBigCityRatio) + 100), 4);
        EnterStep(context_, "harvest");
        if (master(c_.CkBxPopuIncHarvestRatio)) {
            const int city = value(c_.EdCitizenHarvestRatio);
            const int village = value(c_.EdVillageHarvestRatio);
            if (harvest)
                paramBytes(0x00910B68, kHarvestBonus,
                           {static_cast<std::uint8_t>(city), static_cast<std::uint8_t>(village)});
        }
        EnterStep(context_, "technique");
        if (master(c_.CkBxPopuIncTechRatio))
            param(kTechMultiplier, U(value(c_.EdPopuIncTechRatio) + 100), 4);
        EnterStep(context_, "season");
        write("PopulationSeason");
    }

    void conversionAndMigration()
    {
        // The conversions ask the growth routine's effective safety (0x00910AA0).
        EnterStep(context_, "conversion");
        write("PopulationConversion", {0x00910030, 0x009100A8, 0x00910260, 0x00910288, 0x00910AA0});
        if (master(c_.CkBxPopuConvert)) {
            const std::uint32_t threshold = U(value(c_.EdPopuConvertSafety));
            for (GameAddress at : kConvertThresholds)
                param(at, threshold, 1);
            param(kConvertFactor, U(value(c_.EdPopuConvertRatio)), 1);
        }
        EnterStep(context_, "migration");
        const blocks::Block *migration = write("PopulationMigration", {0x00910030, 0x009100A8, 0x00910260, 0x00910288});
        // The entry at the routine's end (its block holds it): straight on
        // (to 0x00590CB7) until the migration is switched on below; written
        // alone for the turn chain when the routine is not there.
        migrationEntry_ = migration || w_.cave(kMigrationEntry, kMigrationEntryOff);
        if (master(c_.CkBxPopuMigrate)) {
            const std::uint32_t share = U(value(c_.EdPopuMigrateScale));
            param(kMigrateShares[0], share, 1);
            param(kMigrateShares[1], share, 1);
            const std::uint32_t bound = U(value(c_.EdPopuMigrateRatio));
            param(kMigrateBounds[0], bound, 1);
            param(kMigrateBounds[1], bound, 1);
            if (migration)
                w_.write(kMigrationEntry, kMigrationCall);
        }
    }

    void growth()
    {
        // The growth calls every growth part, the conversions and the
        // population routines.
        EnterStep(context_, "growth");
        write("PopulationGrowth", {0x00910030, 0x009100A8, 0x00910260, 0x00910288, 0x00910A60, 0x00910AA0, 0x00910B40,
                                   0x00910B68, 0x00910B98, 0x00910BB8, 0x00910C48, 0x00910CA8});
        EnterStep(context_, "safety");
        if (master(c_.CkBxPopuIncSafety)) {
            const int city = value(c_.EdCitizenIncSafety);
            const int village = value(c_.EdVillageIncSafety);
            param(kCitySafetyBaseline, U(city), 1);
            param(kVillageSafetyBaseline, U(village), 1);
        }
        EnterStep(context_, "globalRatio");
        if (on_) {
            float ratio = kGlobalRatioOff;
            if (c_.CkBxPopuIncGlobalRatio.checked())
                ratio = static_cast<float>(value(c_.EdPopuIncGlobalRatio) / 10000.0);
            w_.floatValue(kGlobalRatio, ratio);
        }
    }

    // The population limits of the three kinds, as the frame checked them.
    void limits(int city[3], int village[3]) const
    {
        for (int k = 0; k < 3; ++k) {
            city[k] = kCityLimitsOff[k];
            village[k] = kVillageLimitsOff[k];
        }
        if (c_.CkBxCitizenUL.checked()) {
            city[0] = value(c_.EdCitizenULCity);
            city[1] = value(c_.EdCitizenULPass);
            city[2] = value(c_.EdCitizenULPort);
        }
        if (c_.CkBxVillageUL.checked()) {
            village[0] = value(c_.EdVillageULCity);
            village[1] = value(c_.EdVillageULPass);
            village[2] = value(c_.EdVillageULPort);
        }
    }

    void boundsAndTechPoints()
    {
        EnterStep(context_, "bounds");
        if (on_) {
            int city[3], village[3];
            limits(city, village);
            auto table = [this](GameAddress at, const int lim[3], int percent) {
                const std::uint32_t v[] = {U(lim[0] * percent / 100), U(lim[1] * percent / 100),
                                           U(lim[2] * percent / 100)};
                w_.table(at, 4, v, 4);
            };
            table(kBoundTables[0], city, 2);
            table(kBoundTables[1], city, 12);
            table(kBoundTables[2], village, 2);
            table(kBoundTables[3], village, 12);
        }
        w_.write(kBoundGap, Bytes(8, 0xCC));
        EnterStep(context_, "techPoints");
        write("PopulationTechPoints", {0x00910030, 0x009100A8});
        if (master(c_.CkBxPopuTPRatio)) {
            const int city = value(c_.EdCitizenTPRatio);
            const int village = value(c_.EdVillageTPRatio);
            param(kCityTPRatio, U(city), 1);
            param(kVillageTPRatio, U(village), 1);
        }
        // The chain gives the game back the EAX of its call of 0x00590490:
        // the growth, the technique points and the migration keep every
        // register.
        EnterStep(context_, "turnChain");
        const blocks::Block *chain =
            migrationEntry_ ? write("PopulationTurnChain", {0x00910D48, 0x00910F10}) : nullptr;
        hook(chain, kTurnHook, on_);
    }

    void recruitmentAndConquest()
    {
        EnterStep(context_, "recruitThreshold");
        const blocks::Block *cap = write("PopulationRecruitCap", {0x00910030, 0x009100A8});
        const blocks::Block *loss = write("PopulationRecruitLoss", {0x00910260, 0x00910288});
        if (on_) {
            int city[3], village[3];
            limits(city, village);
            param(kRecruitThreshold, U((city[0] + village[0]) * 2 / 100), 4);
        }
        EnterStep(context_, "recruitLoss");
        if (master(c_.CkBxPopuRecruitDec)) {
            const int computer = value(c_.EdPopuRecruitDecCOM);
            const int player = value(c_.EdPopuRecruitDecPLY);
            paramBytes(0x00911028, kRecruitMultipliers,
                       {static_cast<std::uint8_t>(computer), static_cast<std::uint8_t>(player)});
        }
        // The jumps into the blocks only once their values are in.
        hook(cap, kRecruitCapHook, on_);
        hook(loss, kRecruitLossHook, on_);
        EnterStep(context_, "conquest");
        const blocks::Block *conquest = write("PopulationConquestLoss", {0x00910030, 0x00910260});
        if (master(c_.CkBxPopuConqDec)) {
            const int charisma = value(c_.EdPopuConqDecMul);
            const int base = value(c_.EdPopuConqDecMin);
            param(kConquestCharisma, U(charisma), 1);
            param(kConquestBase, U(base), 1);
        }
        hook(conquest, kConquestHook, on_);
    }

    // A disaster row: minimum and range of the city, then of the village.
    Bytes disasterEntry(const RangedEdit &cityMin, const RangedEdit &cityMax, const RangedEdit &villageMin,
                        const RangedEdit &villageMax) const
    {
        const int a = value(cityMin), b = value(cityMax), x = value(villageMin), y = value(villageMax);
        auto range = [](int low, int high) { return static_cast<std::uint8_t>(high < low ? 0 : high - low); };
        return {static_cast<std::uint8_t>(a), range(a, b), static_cast<std::uint8_t>(x), range(x, y)};
    }

    void plunderSiegeDisasters()
    {
        EnterStep(context_, "plunder");
        const blocks::Block *plunder = write("PopulationPlunderLoss", {0x009100A8, 0x00910288});
        if (master(c_.CkBxPopuPlunDec))
            param(kPlunderPercent, U(value(c_.EdPopuPlunDec)), 1);
        hook(plunder, kPlunderHook, on_);
        // The siege loss reads the base's food from its record (the game's
        // food routine 0x00486DF0 is called in a way that is unknown).
        EnterStep(context_, "siege");
        const blocks::Block *siege = write("PopulationSiegeLoss", {0x00910030, 0x00910260});
        if (master(c_.CkBxPopuBesgDec))
            param(kSiegePercent, U(value(c_.EdPopuBesgDec)), 1);
        hook(siege, kSiegeHook, on_);
        EnterStep(context_, "disasters");
        write("PopulationDisasterLoss", {0x00910030, 0x009100A8, 0x00910260, 0x00910288});
        const blocks::Block *stubs = write("PopulationDisasterStubs", {0x00911238});
        // The disaster table is inside the routine the stubs call: its rows
        // go in before the hooks into the stubs.
        if (master(c_.CkBxPopuPlagueDec))
            paramBytes(0x00911238, kPlagueEntry,
                       disasterEntry(c_.EdCitizenPlagueDecMin, c_.EdCitizenPlagueDecMax, c_.EdVillagePlagueDecMin,
                                     c_.EdVillagePlagueDecMax));
        if (master(c_.CkBxPopuLocustDec))
            paramBytes(0x00911238, kLocustEntry,
                       disasterEntry(c_.EdCitizenLocustDecMin, c_.EdCitizenLocustDecMax, c_.EdVillageLocustDecMin,
                                     c_.EdVillageLocustDecMax));
        hook(stubs, kPlagueHook, on_);
        hook(stubs, kLocustHook, on_);
        EnterStep(context_, "levy");
        write("PopulationCaptureAmount", {0x009100A8});
        write("PopulationVillagerTransfer", {0x00910288});
        write("PopulationLevyAmounts", {0x00910030, 0x009100A8});
        const blocks::Block *levy = write("PopulationFieldLevy", {0x00911320, 0x00911368, 0x009113B8});
        hook(levy, kFieldLevyHook, on_);
    }

    TNationalPageControls &c_;
    const ApplyContext &context_;
    game::PatchWriter &w_;
    const bool on_;
    // The page writes the gate and port income strings (WritesGateIncome).
    const bool gateIncome_;
    bool gateIncomeWritten_ = false;
    // The migration's entry at 0x00911630 is there (the routine's block, or
    // the entry written alone), which the turn chain calls.
    bool migrationEntry_ = false;
};

}  // namespace

bool WritesGateIncome(const TNationalPageControls &page, const forms::CheckBox &allGateIncome)
{
    return !allGateIncome.checked() && page.CkBxEnablePopulation.checked() && page.CkBxIndependentTaxes.checked();
}

void ApplyPage(TNationalPageControls &page, const forms::CheckBox &allGateIncome, const ApplyContext &context)
{
    const TNationalPageControls &c = page;
    const bool gateIncome = WritesGateIncome(page, allGateIncome);
    // The castle page's rule, while the page writes its strings.
    const ShownRule gateIncomeRules[] = {c.CkBxIndependentTaxes, allGateIncome};
    const std::span<const ShownRule> gateIncomeShown =
        gateIncome ? std::span<const ShownRule>(gateIncomeRules) : std::span<const ShownRule>();
    // The page's steps as the window's rules: the system's own code is the
    // rule of its box.
    RuleSteps steps(
        context, {
                     {"frame", {c.CkBxEnablePopulation}},
                     {"cityLimits", {c.CkBxCitizenUL}},
                     {"villageLimits", {c.CkBxVillageUL}},
                     {"display", {c.CkBxEnablePopulation}},
                     {"cityTax", {c.CkBxCitizenTaxRate}},
                     {"villageTax", {c.CkBxVillageTaxRate}},
                     {"incomeStubs", {c.CkBxCitizenTaxRate, c.CkBxVillageTaxRate}},
                     {"market", {c.CkBxEnablePopulation, c.CkBxMarketPopuModifier}},
                     {"farm", {c.CkBxEnablePopulation, c.CkBxFarmPopuModifier}},
                     {"marketFarmJumps",
                      {c.CkBxEnablePopulation, c.CkBxMarketPopuModifier, c.CkBxFarmPopuModifier}},
                     {"independentTaxes", {c.CkBxIndependentTaxes}},
                     {"gateIncome", gateIncomeShown},
                     {"develop", {c.CkBxPopuIncDevelop}},
                     {"mayor", {c.CkBxPopuIncMayorAttr}},
                     {"growthBlocks", {c.CkBxPopuIncBigCityRatio, c.CkBxPopuIncHarvestRatio, c.CkBxPopuIncTechRatio}},
                     {"bigCity", {c.CkBxPopuIncBigCityRatio}},
                     {"harvest", {c.CkBxPopuIncHarvestRatio}},
                     {"technique", {c.CkBxPopuIncTechRatio}},
                     {"season", {c.CkBxEnablePopulation}},
                     {"conversion", {c.CkBxPopuConvert}},
                     {"migration", {c.CkBxPopuMigrate}},
                     {"growth", {c.CkBxEnablePopulation}},
                     {"safety", {c.CkBxPopuIncSafety}},
                     {"globalRatio", {c.CkBxPopuIncGlobalRatio}},
                     {"bounds", {c.CkBxCitizenUL, c.CkBxVillageUL}},
                     {"techPoints", {c.CkBxPopuTPRatio}},
                     {"turnChain", {c.CkBxEnablePopulation}},
                     {"recruitThreshold", {c.CkBxCitizenUL, c.CkBxVillageUL}},
                     {"recruitLoss", {c.CkBxPopuRecruitDec}},
                     {"conquest", {c.CkBxPopuConqDec}},
                     {"plunder", {c.CkBxPopuPlunDec}},
                     {"siege", {c.CkBxPopuBesgDec}},
                     {"disasters", {c.CkBxPopuPlagueDec, c.CkBxPopuLocustDec}},
                     {"levy", {c.CkBxEnablePopulation}},
                 });
    try {
        PopulationApply(page, gateIncome, context).run();
    } catch (const common::ValidationFailed &) {
    }
}

}  // namespace rules::population
