// The population page applier: exact writes with the master off and with
// every box on, every message and where writing stops, the labels, the
// bounds and the recruitment threshold, and the gate and port income
// strings, which follow the tax code that went in, over whole applies.
#include "tests/rules/general/GeneralPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using testsupport::Bytes;
using testsupport::FirstDifference;
using testsupport::Writes;

namespace {

struct Hook {
    std::uint32_t at;
    Bytes on, off;
};

Bytes BlockBytes(const char *name)
{
    const blocks::Block *b = blocks::rules::find(name);
    return b ? Bytes(b->bytes.begin(), b->bytes.end()) : Bytes{};
}

Bytes Words(std::initializer_list<std::uint32_t> values, std::size_t cc)
{
    Bytes out;
    for (std::uint32_t v : values)
        for (int k = 0; k < 4; ++k)
            out.push_back(std::uint8_t(v >> (8 * k)));
    out.insert(out.end(), cc, 0xCC);
    return out;
}

// The map mode's level tables: the thresholds (0x009106E8) and the colours
// (0x0091071C) of levels 0-5.
const Bytes kLevelThresholds = Words({50000, 100000, 200000, 500000, 800000, 2000000}, 0);
const Bytes kLevelColours = Words({0xFFFFFFE0, 0xFFFFFFA0, 0xFFFFFF60, 0xFFFFF020, 0xFFFFC000, 0xFFE09000}, 0);

// What the page writes, written out by hand address by address, for the master
// switch and a state of the fields (only blocks known byte for byte are
// built; the hooks into the others keep the game's bytes).
struct State {
    bool on = false;
    Bytes labelA, labelB;
    bool independent = false;
    bool limitsWritten = false;   // both limit boxes on
    bool disasters = false;       // both disaster boxes on
    bool movesAndLosses = false;  // conversion, migration, conquest, plunder and siege boxes on
    float ratio = 0.002f;
    std::optional<std::uint32_t> techMultiplier;  // its box on
    std::uint32_t cityLimit[3] = {1500000, 100000, 500000};
    std::uint32_t villageLimit[3] = {7500000, 400000, 2000000};
};

void Switch(Writes &w, const Hook &h, bool on) { w.bytes(h.at, on ? h.on : h.off); }

Writes Expected(const State &s)
{
    Writes w;
    w.u32(0x008BBA5C, 460);
    w.u32(0x008BBA80, 459);
    w.bytes(0x005BB9F3, {0xEB, 0x12, 0x31, 0xC9});
    w.bytes(0x00910000, {0xAB, 0xB0, 0xA5, 0xAB, 0xA4, 0x48, 0xA4, 0x66, 0x00, 0x00, 0xCC, 0xCC,
                         0xB9, 0x41, 0xA7, 0xF8, 0xA4, 0x48, 0xA4, 0x66, 0x00, 0x00, 0xCC, 0xCC});
    w.bytes(0x00910018, {0x31, 0xC0, 0x85, 0xF6, 0x7E, 0x0B, 0x83, 0xFE, 0x09, 0x74, 0x06, 0x83,
                         0xFE, 0x0B, 0x7F, 0x01, 0x40, 0xC3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    Bytes slots = {0x56, 0x8B, 0x74, 0x24, 0x08, 0xE8, 0xBE, 0x4C, 0x49, 0x00, 0x85,
                   0xC0, 0x74, 0x04, 0x8B, 0x44, 0xB1, 0x4C, 0x5E, 0xC2, 0x04, 0x00};
    slots.insert(slots.end(), 10, 0xCC);
    w.bytes(0x0047B350, slots);
    slots[6] = 0x0E, slots[7] = 0xCB, slots[8] = 0x48, slots[17] = 0x30;
    w.bytes(0x00483500, slots);
    w.bytes(0x0047BDA5, {0xE8, 0x6E, 0x42, 0x49, 0x00, 0x85, 0xC0, 0x74, 0x2D});
    w.bytes(0x0048DA85, {0x57, 0x8B, 0xF9, 0xE8, 0x8B, 0x25, 0x48, 0x00, 0x85, 0xC0, 0x74, 0x23});
    for (const char *name : {"PopulationCityGetter", "PopulationVillageGetter", "PopulationCitySetter",
                             "PopulationVillageSetter", "PopulationCityAdder", "PopulationVillageAdder"})
        w.bytes(blocks::rules::find(name)->address, BlockBytes(name));
    if (s.on) {
        w.bytes(0x00910000, s.labelA);
        w.bytes(0x0091000C, s.labelB);
        if (s.limitsWritten) {
            for (int k = 0; k < 3; ++k)
                w.u32(0x00910159 + 0x2B * k, s.cityLimit[k]);
            for (int k = 0; k < 3; ++k)
                w.u32(0x009101F9 + 0x2B * k, s.villageLimit[k]);
        }
    }
    // Display. A: item offsets, panel cave and its hook, list.
    Switch(w, {0x004C1E7C, {0x00, 0x00}, {0x0D, 0x0E}}, s.on);
    Switch(w, {0x004C155F, {0x4C, 0x00}, {0xE0, 0x01}}, s.on);
    Switch(w, {0x004C1572, {0x70, 0x00}, {0xE4, 0x01}}, s.on);
    w.bytes(0x009102B0, BlockBytes("PopulationPanelA"));
    Switch(w, {0x0061EDF9, {0xE9, 0xB2, 0x14, 0x2F, 0x00}, {0xE8, 0x82, 0x37, 0x00, 0x00}}, s.on);
    w.bytes(0x00910320, Words({1, 30, 5, 4, 41, 15, 60, 61, 38}, 4));
    Switch(w, {0x008BC1BC, {0x20, 0x03, 0x91, 0x00, 0x09, 0, 0, 0}, {0x48, 0xC0, 0x8B, 0x00, 0x08, 0, 0, 0}}, s.on);
    Switch(w, {0x008A7130, {0x00, 0x00, 0x91, 0x00, 0x08, 0, 0, 0}, {0x58, 0xC8, 0x7E, 0x00, 0x03, 0, 0, 0}}, s.on);
    Switch(w, {0x008A7140, {0x0C, 0x00, 0x91, 0x00, 0x08, 0, 0, 0}, {0x40, 0xC8, 0x7E, 0x00, 0x02, 0, 0, 0}}, s.on);
    // B: the getter stubs, the panel cave and its hook, the list.
    w.bytes(0x00910348,
            {0x8B, 0xCE, 0xE8, 0xE1, 0xFC, 0xFF, 0xFF, 0xE9, 0x10, 0x6E, 0xBB, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC,
             0x8B, 0xCE, 0xE8, 0x49, 0xFD, 0xFF, 0xFF, 0xE9, 0x10, 0x6E, 0xBB, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC});
    Switch(w, {0x004C7813, {0x00, 0x00}, {0x0A, 0x0B}}, s.on);
    Switch(w, {0x004C715F, {0xE9, 0xE4, 0x91, 0x44, 0x00, 0x5D}, {0x8B, 0x7E, 0x28, 0x5D, 0x8B, 0xC7}}, s.on);
    Switch(w, {0x004C716F, {0xE9, 0xE4, 0x91, 0x44, 0x00, 0x5D}, {0x8B, 0x7E, 0x2C, 0x5D, 0x8B, 0xC7}}, s.on);
    w.bytes(0x00910368, BlockBytes("PopulationPanelB"));
    Switch(w, {0x00627C11, {0xE9, 0x52, 0x87, 0x2E, 0x00}, {0xE8, 0x6A, 0xA9, 0xFF, 0xFF}}, s.on);
    w.bytes(0x009103D8, Words({1, 4, 12, 14, 43, 44, 29, 30}, 8));
    Switch(w, {0x008BC9FC, {0xD8, 0x03, 0x91, 0x00, 0x08, 0, 0, 0}, {0x20, 0xC9, 0x8B, 0x00, 0x06, 0, 0, 0}}, s.on);
    Switch(w, {0x008AB2F8, {0x00, 0x00, 0x91, 0x00, 0x08, 0, 0, 0}, {0x58, 0xC8, 0x7E, 0x00, 0x03, 0, 0, 0}}, s.on);
    Switch(w, {0x008AB308, {0x0C, 0x00, 0x91, 0x00, 0x08, 0, 0, 0}, {0x40, 0xC8, 0x7E, 0x00, 0x02, 0, 0, 0}}, s.on);
    // C, D keep the game's bytes without the base sums; their panel caves
    // are written, their hooks not switched on.
    w.bytes(0x004C3418, {0x07, 0x08});
    w.bytes(0x004C2AD5, {0x8B, 0x77, 0x18, 0x8B, 0xC6});
    w.bytes(0x004C2ADF, {0x8B, 0x77, 0x1C, 0x8B, 0xC6});
    w.bytes(0x00910490, BlockBytes("PopulationPanelC"));
    w.bytes(0x006201A6, {0xE8, 0xD5, 0x23, 0x00, 0x00});
    w.bytes(0x00910500, Words({1, 5, 10, 12, 11, 8, 9, 6, 7}, 4));
    w.bytes(0x008BC474, {0x5C, 0xC3, 0x8B, 0x00, 0x07, 0, 0, 0});
    w.bytes(0x008A7CD0, {0x84, 0xC5, 0x7E, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    w.bytes(0x008A7CE0, {0x74, 0xC5, 0x7E, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    w.bytes(0x004C52F3, {0x00, 0x0C});
    w.bytes(0x004C47E9, {0x8B, 0xB7, 0x20, 0x01, 0x00, 0x00, 0x8B, 0xC6});
    w.bytes(0x004C47F6, {0x8B, 0xB7, 0x24, 0x01, 0x00, 0x00, 0x8B, 0xC6});
    w.bytes(0x009105B8, BlockBytes("PopulationPanelD"));
    w.bytes(0x00625C7E, {0xE8, 0xFD, 0xC8, 0xFF, 0xFF});
    w.bytes(0x00910628, Words({1, 21, 22, 24, 23, 47, 48}, 4));
    w.bytes(0x008BC780, {0x80, 0xC5, 0x8B, 0x00, 0x05, 0, 0, 0});
    w.bytes(0x008A9480, {0x58, 0xC8, 0x7E, 0x00, 0x03, 0, 0, 0});
    w.bytes(0x008A9490, {0x40, 0xC8, 0x7E, 0x00, 0x02, 0, 0, 0});
    // E: sum line and its hook, the label texts.
    w.bytes(0x00910648, BlockBytes("PopulationSumLine"));
    Switch(w, {0x0063303C, {0xE9, 0x07, 0xD6, 0x2D, 0x00}, {0xE8, 0x0F, 0xFD, 0xFF, 0xFF}}, s.on);
    Switch(w, {0x00644CC5, {0x8D, 0x0D, 0x00, 0x00, 0x91, 0x00}, {0x8B, 0x0D, 0x34, 0xD7, 0x8A, 0x00}}, s.on);
    Switch(w, {0x00644CDB, {0x8D, 0x15, 0x0C, 0x00, 0x91, 0x00}, {0x8B, 0x15, 0x38, 0xD7, 0x8A, 0x00}}, s.on);
    Switch(w, {0x006430FE, {0x3C}, {0x13}}, s.on);
    Switch(w, {0x00643129, {0x3D}, {0x14}}, s.on);
    // F: the map mode's data, text block, the level tables (without the
    // level routines, alone) and mode stubs; the game's mode tables keep the
    // game's bytes without the level routines and the colour case.
    w.bytes(0x00910680, {0xA4, 0x48, 0xA4, 0x66, 0x00, 0x00, 0xA4, 0x48, 0xA4, 0x66, 0xA4, 0x5A, 0xA8, 0xD2, 0, 0});
    w.bytes(0x00910690, Words({0x1DC1, 0x1DBD, 0x1DC2, 0x1DC3, 0x1DC5, 0x1DBE, 0x1DC4, 0x1DC7, 0x1DC6, 0x1DC9, 0x1DC8,
                               0x1DCA, 0x1DCB, 0x1DCC},
                              8));
    w.bytes(0x00911640, {0x68, 0x80, 0x06, 0x91, 0x00, 0x68, 0xBE, 0x1D, 0x00, 0x00, 0x8B, 0xCE,
                         0xE8, 0x6F, 0x7E, 0xBC, 0xFF, 0xE9, 0x21, 0x63, 0xD2, 0xFF, 0xCC, 0xCC});
    w.bytes(0x009106E8, kLevelThresholds);
    w.bytes(0x0091071C, kLevelColours);
    w.bytes(0x009107B0, BlockBytes("PopulationModeStubs"));
    w.bytes(0x00637972, {0xB8, 0x01, 0x00, 0x00, 0x00});
    w.bytes(0x00637872, {0xB0, 0xBB, 0x8B, 0x00});
    w.bytes(0x00637898, {0xB0, 0xBB, 0x8B, 0x00});
    w.bytes(0x006367B3, {0x9C, 0xBB, 0x8B, 0x00});
    w.u8(0x006378AB, 0x34);
    w.u8(0x006367EE, 0x05);
    w.bytes(0x006369A3, {0x83, 0xF8, 0x03, 0x75, 0x04, 0x6A, 0x01, 0xEB, 0xC1, 0x83, 0xF8, 0x04});
    w.bytes(0x006369B5, {0x8B, 0x15, 0x70, 0xBB, 0x8B, 0x00});
    w.bytes(0x006369E6, {0x06, 0x6A, 0x00, 0x00});
    w.bytes(0x006369FC, {0xF0, 0x69, 0x00, 0x00});
    w.bytes(0x00636A58, {0x44, 0x74, 0xE4, 0xFF});
    w.bytes(0x00636A67, {0x35, 0x74, 0xE4, 0xFF});
    w.bytes(0x00636A76, {0x26, 0x74, 0xE4, 0xFF});
    w.bytes(0x00636A85, {0x17, 0x74, 0xE4, 0xFF});
    w.u8(0x0063EDA5, 0x04);
    w.u8(0x00640297, 0x04);
    w.u8(0x00636FED, 0x01);
    w.u8(0x00636B92, 0x05);
    w.u8(0x00636E0E, 0x05);
    w.u8(0x00637081, 0x05);
    w.bytes(0x00637320, {0x08, 0x73, 0x63, 0x00});
    w.bytes(0x00636FFC, {0xD0, 0x6F, 0x63, 0x00});
    // Taxes: the income routines with their rates, the stubs and the hooks
    // into them; the market and farm correction with its parameters (its
    // jumps need the politics page's test rewrite, not written here); the tax
    // scaling and the gate and port caves, and their hooks and bytes.
    w.bytes(0x009107F0, BlockBytes("PopulationTaxIncome"));
    if (s.disasters) {                                                                // every box on, the form's rates
        w.bytes(0x00910830, {0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F});  // 1.0
        w.bytes(0x00910880, {0, 0, 0xA0, 0x40, 0, 0, 0xA0, 0x40, 0, 0, 0xA0, 0x40});  // 5.0
    }
    w.bytes(0x00910890, BlockBytes("PopulationIncomeStubs"));
    Switch(w, {0x0049E5C5, {0xE9, 0xC6, 0x22, 0x47, 0x00}, {0x55, 0x0F, 0xB7, 0x6B, 0x7E}}, s.on);
    Switch(w,
           {0x0049E845,
            {0xE9, 0x5E, 0x20, 0x47, 0x00, 0x8D, 0x6D, 0x00},
            {0x55, 0x0F, 0xB7, 0xAE, 0x80, 0x00, 0x00, 0x00}},
           s.on);
    w.bytes(0x009108C0, BlockBytes("PopulationMarketFarm"));
    if (s.disasters) {
        w.u32(0x009108D2, 1000), w.u8(0x009108DA, 10), w.u32(0x009108DC, 150);
        w.u32(0x00910922, 4000), w.u8(0x0091092A, 10), w.u32(0x0091092C, 150);
    }
    w.bytes(0x00910960, BlockBytes("PopulationTaxScaling"));
    const Bytes divide = {0xB8, 0x67, 0x66, 0x66, 0x66, 0xF7, 0xE9, 0xD1,
                          0xFA, 0x8B, 0xCA, 0xC1, 0xE9, 0x1F, 0x03, 0xCA};
    Switch(w,
           {0x0049E7DE,
            {0x8B, 0xCE, 0xE8, 0x0B, 0x20, 0x47, 0x00, 0x50, 0xE8, 0x75, 0x21, 0x47, 0x00, 0x8B, 0xC8, 0x90},
            divide},
           s.independent);
    Switch(w,
           {0x0049EA9E,
            {0x8B, 0xCE, 0xE8, 0x9B, 0x1D, 0x47, 0x00, 0x50, 0xE8, 0xB5, 0x1E, 0x47, 0x00, 0x8B, 0xC8, 0x90},
            divide},
           s.independent);
    w.bytes(0x00910998, BlockBytes("PopulationGateTax"));
    w.bytes(0x009109C8, BlockBytes("PopulationGateTaxTurn"));
    w.bytes(0x00910A00, BlockBytes("PopulationPortTaxTurn"));
    w.bytes(0x00599642, BlockBytes("PopulationTaxBaseCode"));
    Switch(w, {0x005996DF, {0xE9, 0xB4, 0x72, 0x37, 0x00, 0x56, 0x57}, {0x56, 0x57, 0xB9, 0x5C, 0x89, 0x99, 0x07}},
           s.independent);
    Switch(w, {0x005906CA, {0xE9, 0xF9, 0x02, 0x38, 0x00, 0x55, 0x57}, {0x55, 0x57, 0xB9, 0x5C, 0x89, 0x99, 0x07}},
           s.independent);
    Switch(w,
           {0x00590717,
            {0xE9, 0xE4, 0x02, 0x38, 0x00, 0x56, 0x57, 0xE8, 0xDD, 0xDB,
             0xF1, 0xFF, 0x8B, 0x44, 0x24, 0x24, 0x85, 0xC0, 0x74, 0x47},
            {0x8B, 0x44, 0x24, 0x24, 0x85, 0xC0, 0x74, 0x53, 0x56, 0x57,
             0xB9, 0x5C, 0x89, 0x99, 0x07, 0xE8, 0xD5, 0xDB, 0xF1, 0xFF}},
           s.independent);
    for (auto [at, on, game] : {std::tuple<std::uint32_t, std::uint8_t, std::uint8_t>{0x004C6C52, 0x56, 0x53},
                                {0x004C6C5E, 0x56, 0x53},
                                {0x004C6CA0, 0x8D, 0x84},
                                {0x004C6D9B, 0x56, 0x53},
                                {0x004C6DA7, 0x56, 0x53},
                                {0x004C6DE9, 0x8D, 0x84}})
        w.u8(at, s.independent ? on : game);
    // The castle page's gate and port income strings, which that code runs
    // on (its box is off).
    if (s.independent)
        for (auto [at, on] : {std::pair<std::uint32_t, std::uint8_t>{0x004C6C4E, 0x00},
                              {0x004C6D97, 0x00},
                              {0x005906C6, 0x00},
                              {0x005996DD, 0x75},
                              {0x0049E7CB, 0x75},
                              {0x0049EA8B, 0x75}})
            w.bytes(at, {on, 0x00});
    // Growth: the development terms, safety, mayor term and curve, the
    // big-city bonus, the harvest bonus (its ratios 5 and 25 as the block
    // holds them, or the fields'), the tech and building bonuses, the
    // seasonal bonus.
    w.bytes(0x00910A60, BlockBytes("PopulationDevelopment"));
    w.bytes(0x00910AA0, BlockBytes("PopulationSafetyMayorCurve"));
    if (s.disasters) {
        w.bytes(0x00910A78, {100, 0, 20});
        w.bytes(0x00910A98, {100, 0, 20});
        w.u8(0x00910AE3, 3);
    }
    w.bytes(0x00910B40, BlockBytes("PopulationBigCity"));
    Bytes harvest = BlockBytes("PopulationHarvest");
    EXPECT_EQ(Bytes(harvest.begin() + 44, harvest.begin() + 46), (Bytes{5, 25}));
    w.bytes(0x00910B68, harvest);
    w.bytes(0x00910B98,
            {0x8B, 0xCE, 0x8B, 0x16, 0x6A, 0x23, 0xFF, 0x52, 0x60, 0x85, 0xC0, 0x8B, 0x44, 0x24, 0x04, 0x74,
             0x0A, 0x68, 0x78, 0x00, 0x00, 0x00, 0xE8, 0x75, 0x7C, 0xFD, 0xFF, 0xC2, 0x04, 0x00, 0xCC, 0xCC});
    w.bytes(0x00910BB8, BlockBytes("PopulationBuildings"));
    if (s.disasters)
        w.u32(0x00910B55, 120);
    if (s.disasters)
        w.bytes(0x00910B94, {5, 25});
    if (s.techMultiplier)
        w.u32(0x00910BAA, *s.techMultiplier);
    w.bytes(0x00910C48, BlockBytes("PopulationSeason"));
    // Conversion (it asks the growth routine's effective safety, so only
    // with that block), then the migration routine with its entry, the
    // form's values and the call into it.
    const auto rulesBlocks = blocks::rules::all();
    if (std::any_of(rulesBlocks.begin(), rulesBlocks.end(),
                    [](const blocks::Block &b) { return b.address == 0x00910AA0; })) {
        w.bytes(0x00910CA8, BlockBytes("PopulationConversion"));
        if (s.movesAndLosses) {
            for (std::uint32_t at : {0x00910CB2u, 0x00910CF8u, 0x00910CFDu})
                w.u8(at, 80);
            w.u8(0x00910D26, 10);
        }
    }
    const Bytes migration = BlockBytes("PopulationMigration");
    EXPECT_EQ(Bytes(migration.begin() + 0xE8, migration.end()),
              (Bytes{0xE9, 0x00, 0x00, 0x00, 0x00, 0xE9, 0x7D, 0xF6, 0xC7, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}));
    w.bytes(0x00911548, migration);
    if (s.movesAndLosses) {
        w.u8(0x00911593, 20);
        w.u8(0x009115E2, 20);
        w.u8(0x009115AD, 10);
        w.u8(0x009115FC, 10);
        w.bytes(0x00911630, {0xE8, 0x13, 0xFF, 0xFF, 0xFF});
    }
    // The growth routine with its safety baselines, the global ratio.
    w.bytes(0x00910D48, BlockBytes("PopulationGrowth"));
    if (s.disasters) {  // every box on, the form's baselines
        w.u8(0x00910DDD, 80);
        w.u8(0x00910E64, 60);
    }
    if (s.on) {
        w.f32(0x00910ED4, s.ratio);
        auto table = [&w](std::uint32_t at, const std::uint32_t lim[3], std::uint32_t p) {
            w.u32(at, lim[0] * p / 100);
            w.u32(at + 4, lim[1] * p / 100);
            w.u32(at + 8, lim[2] * p / 100);
        };
        table(0x00910ED8, s.cityLimit, 2);
        table(0x00910EE4, s.cityLimit, 12);
        table(0x00910EF0, s.villageLimit, 2);
        table(0x00910EFC, s.villageLimit, 12);
    }
    w.bytes(0x00910F08, Bytes(8, 0xCC));
    w.bytes(0x00910F10, BlockBytes("PopulationTechPoints"));
    if (s.disasters)
        w.u8(0x00910F4F, 5), w.u8(0x00910F7E, 2);
    // The turn chain (call 0x00590490, the growth, the technique points, jump
    // to the migration entry) and its hook.
    w.bytes(0x00910FC8, {0xE8, 0xC3, 0xF4, 0xC7, 0xFF, 0xE8, 0x76, 0xFD, 0xFF, 0xFF, 0xE8, 0x39,
                         0xFF, 0xFF, 0xFF, 0xE9, 0x54, 0x06, 0x00, 0x00, 0xCC, 0xCC, 0xCC, 0xCC});
    Switch(w, {0x00590CB2, {0xE9, 0x11, 0x03, 0x38, 0x00}, {0xE8, 0xD9, 0xF7, 0xFF, 0xFF}}, s.on);
    w.bytes(0x00910FE0, BlockBytes("PopulationRecruitCap"));
    w.bytes(0x00911028, BlockBytes("PopulationRecruitLoss"));
    if (s.on)
        w.u32(0x00910FF3, (s.cityLimit[0] + s.villageLimit[0]) * 2 / 100);
    if (s.disasters)  // every box on
        w.bytes(0x009110A4, {50, 100});
    Switch(w, {0x005C3774, {0xE9, 0x67, 0xD8, 0x34, 0x00}, {0x5F, 0x5B, 0x5D, 0x8B, 0xC6}}, s.on);
    Switch(w, {0x005C3BD7, {0xE9, 0x4C, 0xD4, 0x34, 0x00}, {0xE8, 0x44, 0x7C, 0xEB, 0xFF}}, s.on);
    w.bytes(0x009110A8, BlockBytes("PopulationConquestLoss"));
    if (s.movesAndLosses) {
        w.u8(0x009110E3, 30);
        w.u8(0x009110EB, 50);
    }
    Switch(w, {0x004B33E9, {0xE9, 0xBA, 0xDC, 0x45, 0x00}, {0xA1, 0xF0, 0xB4, 0x3F, 0x07}}, s.on);
    w.bytes(0x00911140, BlockBytes("PopulationPlunderLoss"));
    if (s.movesAndLosses)
        w.u8(0x00911186, 2);
    Switch(w, {0x004BA6C1, {0xE9, 0x7A, 0x6A, 0x45, 0x00, 0x90}, {0x8B, 0x03, 0x33, 0xFF, 0x8B, 0xCB}}, s.on);
    w.bytes(0x009111C8, BlockBytes("PopulationSiegeLoss"));
    if (s.movesAndLosses)
        w.u8(0x009111F0, 5);
    Switch(w, {0x00599B70, {0xE9, 0x53, 0x76, 0x37, 0x00}, {0x8B, 0x44, 0x24, 0x10, 0x40}}, s.on);
    w.bytes(0x00911238, BlockBytes("PopulationDisasterLoss"));
    w.bytes(0x009112F0,
            {0xE8, 0xCB, 0xD0, 0xB9, 0xFF, 0x8B, 0xCE, 0x6A, 0x00, 0xE8, 0x3A, 0xFF, 0xFF, 0xFF, 0xE9, 0x19,
             0x97, 0xC8, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xE8, 0xF3, 0xCF, 0xB9, 0xFF, 0x8B, 0xCE, 0x6A,
             0x01, 0xE8, 0x22, 0xFF, 0xFF, 0xFF, 0xE9, 0x04, 0x98, 0xC8, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    if (s.disasters) {
        w.bytes(0x009112E0, {0x02, 0x02, 0x04, 0x04});
        w.bytes(0x009112E4, {0x00, 0x02, 0x00, 0x04});
    }
    Switch(w, {0x0059AA17, {0xE9, 0xD4, 0x68, 0x37, 0x00}, {0xE8, 0xA4, 0x39, 0xF1, 0xFF}}, s.on);
    Switch(w, {0x0059AB1A, {0xE9, 0xE9, 0x67, 0x37, 0x00}, {0xE8, 0xE1, 0x37, 0xF1, 0xFF}}, s.on);
    for (const char *name :
         {"PopulationCaptureAmount", "PopulationVillagerTransfer", "PopulationLevyAmounts", "PopulationFieldLevy"})
        w.bytes(blocks::rules::find(name)->address, BlockBytes(name));
    Switch(w, {0x0057FCEA, {0xE9, 0x29, 0x17, 0x39, 0x00}, {0xE8, 0xA1, 0x9E, 0x01, 0x00}}, s.on);
    return w;
}

class PopulationPage : public testsupport::GeneralPage {
protected:
    void SetUp() override
    {
        GeneralPage::SetUp();
        writeFile("ui-data/PopulationSystem-Enable.vui", "0:11 22\r\n");
        writeFile("ui-data/PopulationSystem-Disable.vui", "1:33\r\n");
    }
    void applyPage()
    {
        attachFake();
        ui.messages.clear();
        form->ApplyPopulationPage();
    }
    // The page's log without the UI data file's record.
    std::vector<testsupport::WriteRecord> pageLog() const
    {
        std::vector<testsupport::WriteRecord> log;
        for (const auto &r : memory->log())
            if (r.address != testsupport::kEnableRecordAddress && r.address != testsupport::kDisableRecordAddress)
                log.push_back(r);
        return log;
    }
    bool wrote(std::uint32_t address) const
    {
        const auto &log = memory->log();
        return std::any_of(log.begin(), log.end(), [&](const auto &r) { return r.address == address; });
    }
    void checkPopulationEverything()
    {
        auto &f = *form;
        for (forms::CheckBox *box : {&f.CkBxEnablePopulation, &f.CkBxCitizenUL,           &f.CkBxVillageUL,
                                     &f.CkBxCitizenTaxRate,   &f.CkBxVillageTaxRate,      &f.CkBxMarketPopuModifier,
                                     &f.CkBxFarmPopuModifier, &f.CkBxIndependentTaxes,    &f.CkBxPopuIncDevelop,
                                     &f.CkBxPopuIncMayorAttr, &f.CkBxPopuIncBigCityRatio, &f.CkBxPopuIncHarvestRatio,
                                     &f.CkBxPopuIncTechRatio, &f.CkBxPopuIncSafety,       &f.CkBxPopuIncGlobalRatio,
                                     &f.CkBxPopuConvert,      &f.CkBxPopuMigrate,         &f.CkBxPopuTPRatio,
                                     &f.CkBxPopuRecruitDec,   &f.CkBxPopuConqDec,         &f.CkBxPopuPlunDec,
                                     &f.CkBxPopuBesgDec,      &f.CkBxPopuPlagueDec,       &f.CkBxPopuLocustDec})
            box->setChecked(true);
    }
};

TEST_F(PopulationPage, MasterOffWritesEveryAlwaysBlockAndTheGameBytes)
{
    form->CkBxCitizenUL.setChecked(true);
    form->EdCitizenULCity.setText("x");  // not read while the master is off
    applyPage();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(pageLog(), Expected({}).list), "");
    EXPECT_EQ(memory->peek(testsupport::kDisableRecordAddress, 1), Bytes{0x33});
    EXPECT_FALSE(wrote(testsupport::kEnableRecordAddress));
}

TEST_F(PopulationPage, EveryBoxOnWritesEveryAddressInOrder)
{
    checkPopulationEverything();
    form->SpBtnSChn.setDown(true);
    form->EdPopuAText.setText("城市人口");  // four characters fill the 8 bytes
    form->EdPopuBText.setText("农民");      // shorter: zero bytes after it
    form->EdCitizenULCity.setText("10000000");
    form->EdVillageULPass.setText("49");
    form->EdPopuIncGlobalRatio.setText("1000");
    applyPage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    State s;
    s.on = true;
    s.independent = true;
    s.limitsWritten = true;
    s.disasters = true;
    s.movesAndLosses = true;
    s.labelA = {0xAB, 0xB0, 0xA5, 0xAB, 0xA4, 0x48, 0xA4, 0x66};
    s.labelB = Bytes(8, 0);
    const Bytes farmer = memory->peek(0x0091000C, 4);
    std::copy(farmer.begin(), farmer.end(), s.labelB.begin());
    s.ratio = 0.1f;
    s.techMultiplier = 120;
    s.cityLimit[0] = 10000000;
    s.villageLimit[1] = 49;
    s.villageLimit[2] = 2500000;  // the form's port limit
    EXPECT_EQ(FirstDifference(pageLog(), Expected(s).list), "");
    // Bounds of a limit of 10000000 and of 49.
    EXPECT_EQ(memory->peek32(0x00910ED8), 200000u);
    EXPECT_EQ(memory->peek32(0x00910EE4), 1200000u);
    EXPECT_EQ(memory->peek32(0x00910EF0 + 4), 0u);
    EXPECT_EQ(memory->peek32(0x00910EFC + 4), 5u);
    EXPECT_EQ(memory->peek(testsupport::kEnableRecordAddress, 2), (Bytes{0x11, 0x22}));
    EXPECT_NE(farmer, Bytes(4, 0));
}

// A label the game gets other than typed (more than its 8 bytes, or a
// character the game's code lacks) is said with what goes in, in both
// editions.
TEST_F(PopulationPage, LabelsTheGameGetsOtherThanTypedAreSaid)
{
    const struct {
        bool converted;
        Bytes a, b;
        std::string told;
    } cases[] = {
        {true,
         {0xA1, 0x40, '?', 0xA4, 0x66, 0, 0, 0},
         {0xAB, 0xB0, 0xA5, 0xAB, 0xA4, 0x48, 0xA4, 0x66},
         "人口标签Ａ“丂€口”中的“丂€”在游戏所用的Big5编码中没有，游戏中写入“　?口”。\n"
         "人口标签Ｂ“城市人口多”超过8个字节（4个汉字），游戏中只写入“城市人口”。"},
        {false,
         {0x81, 0x40, 0x80, 0xBF, 0xDA, 0, 0, 0},
         {0xB3, 0xC7, 0xCA, 0xD0, 0xC8, 0xCB, 0xBF, 0xDA},
         "人口标签Ｂ“城市人口多”超过8个字节（4个汉字），游戏中只写入“城市人口”。"},
    };
    form->CkBxEnablePopulation.setChecked(true);
    form->EdPopuAText.setText("丂€口");
    form->EdPopuBText.setText("城市人口多");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.converted ? "Big5" : "GBK");
        (c.converted ? form->SpBtnSChn : form->SpBtnTChn).setDown(true);
        ui.messages.clear();
        applyPage();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.told});
        EXPECT_EQ(memory->peek(0x00910000, 8), c.a);
        EXPECT_EQ(memory->peek(0x0091000C, 8), c.b);
    }
}

TEST_F(PopulationPage, MasterWithoutItsBoxesWritesTheDefaultRatioAndBounds)
{
    form->CkBxEnablePopulation.setChecked(true);
    form->EdPopuAText.setText("城");
    form->SpBtnTChn.setDown(true);
    applyPage();
    EXPECT_TRUE(ui.messages.empty());
    State s;
    s.on = true;
    s.labelA = BlockBytes("PopulationLabels");
    s.labelA.resize(8);
    // "城" in the system's own GBK form, then zero bytes.
    s.labelA = {0xB3, 0xC7, 0, 0, 0, 0, 0, 0};
    s.labelB = {0xC5, 0xA9, 0xB4, 0xE5, 0xC8, 0xCB, 0xBF, 0xDA};
    EXPECT_EQ(FirstDifference(pageLog(), Expected(s).list), "");
    float ratio;
    const std::uint32_t bits = memory->peek32(0x00910ED4);
    std::memcpy(&ratio, &bits, 4);
    EXPECT_EQ(bits, 0x3B03126Fu);
    // Master on, limits off: city bounds 30000/180000, village 150000/900000.
    EXPECT_EQ(memory->peek32(0x00910ED8), 30000u);
    EXPECT_EQ(memory->peek32(0x00910EE4), 180000u);
    EXPECT_EQ(memory->peek32(0x00910EF0), 150000u);
    EXPECT_EQ(memory->peek32(0x00910EFC), 900000u);
    EXPECT_EQ(memory->peek32(0x00910EF0 + 8), 40000u);
}

// Each bad field: its message, and the page stops before the rest (the
// hooks after it keep what they held).
TEST_F(PopulationPage, BadFieldsShowTheirMessageAndEndThePage)
{
    auto &f = *form;
    struct Case {
        forms::CheckBox *box;
        rules::RangedEdit *edit;
        const char *text;
        const char *message;
        std::uint32_t lastWritten;  // the page's last write before it stops (0: before the migration)
    };
    const Case cases[] = {
        {&f.CkBxCitizenUL, &f.EdCitizenULPort, "10000001", "请正确填写城市人口（港）上限【0～10000000】!", 0x0091000C},
        {&f.CkBxVillageUL, &f.EdVillageULCity, "", "请正确填写农村人口（城）上限【0～10000000】!", 0x0091000C},
        {&f.CkBxCitizenTaxRate, &f.EdCitizenTaxRateCity, "1001", "请正确填写城市人口（城）税收系数【0-1000】!",
         0x009107F0},
        {&f.CkBxMarketPopuModifier, &f.EdMarketPopuModifierUL, "501", "请正确填写普通市场人口修正的上限【0～500】!",
         0x009108C0},
        {&f.CkBxFarmPopuModifier, &f.EdFarmPopuModifierUnit, "x",
         "请正确填写普通农场人口修正的单位农村人口【0～10000】!", 0x009108C0},
        {&f.CkBxPopuIncDevelop, &f.EdPopuIncDevelopPort, "101", "请正确填写港口发展度系数【0-100】!", 0x00910AA0},
        // The harvest ratios are checked after the harvest bonus and the bonuses
        // after it were written.
        {&f.CkBxPopuIncHarvestRatio, &f.EdVillageHarvestRatio, "201", "请正确填写丰收农村人口增长修正比例【0-200】!",
         0x00910BB8},
        // The growth routine is written, its baselines not.
        {&f.CkBxPopuIncSafety, &f.EdVillageIncSafety, "", "请正确填写农村人口增长治安基线【0-100】!", 0x00910D48},
        {&f.CkBxPopuIncGlobalRatio, &f.EdPopuIncGlobalRatio, "1001", "请正确填写人口全局增长系数【0-1000】!",
         0x00910D48},
        // The conversion's fields are checked whether or not its block is
        // written; the migration is not reached.
        {&f.CkBxPopuConvert, &f.EdPopuConvertRatio, "101", "请正确填写人口互转的转换系数【0-100】!", 0},
        // The shares stay written; the entry keeps passing straight on.
        {&f.CkBxPopuMigrate, &f.EdPopuMigrateRatio, "101", "请正确填写人口迁徙的转换系数【0-100】!", 0x009115E2},
        {&f.CkBxPopuTPRatio, &f.EdVillageTPRatio, "101", "请正确填写农村人口技巧系数【0-100】!", 0x00910F10},
        {&f.CkBxPopuConqDec, &f.EdPopuConqDecMul, "101", "请正确填写破城保留城市人口魅力比例【0～100】!", 0x009110A8},
        {&f.CkBxPopuConqDec, &f.EdPopuConqDecMin, "", "请正确填写破城保留城市人口基础比例【0～100】!", 0x009110A8},
        {&f.CkBxPopuPlunDec, &f.EdPopuPlunDec, "21", "请正确填写内政设施被破坏时农村人口损耗倍率【0-20】!", 0x00911140},
        {&f.CkBxPopuBesgDec, &f.EdPopuBesgDec, "21", "请正确填写被围城且断粮时城市人口损耗倍率【0-20】!", 0x009111C8},
        {&f.CkBxPopuLocustDec, &f.EdVillageLocustDecMax, "21", "请正确填写蝗灾人口损耗比例【0-20】!", 0x009112F0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        for (forms::Control *control : f.controls())
            if (auto *box = dynamic_cast<forms::CheckBox *>(control))
                box->setChecked(false);
        f.CkBxEnablePopulation.setChecked(true);
        applyWithBadField({c.box, c.edit, 0, c.text}, c.message, memory, [&] { applyPage(); });
        const auto log = pageLog();
        ASSERT_FALSE(log.empty());
        if (c.lastWritten) {
            EXPECT_EQ(log.back().address, c.lastWritten);
        } else {
            EXPECT_FALSE(wrote(0x00911548));
        }
    }
}

// A rate of 33 is the float nearest 0.33; a bad village rate leaves the
// city-population rates written, a bad port rate writes none of its row.
TEST_F(PopulationPage, TaxRatesAreWrittenRowByRow)
{
    auto &f = *form;
    f.CkBxEnablePopulation.setChecked(true);
    f.CkBxCitizenTaxRate.setChecked(true);
    f.CkBxVillageTaxRate.setChecked(true);
    f.EdCitizenTaxRatePass.setText("33");
    f.EdVillageTaxRatePass.setText("1001");
    applyPage();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.front(), "请正确填写农村人口（关）税收系数【0-1000】!");
    EXPECT_EQ(pageLog().back().address, 0x00910830u);
    EXPECT_EQ(memory->peek(0x00910830, 12), (Bytes{0, 0, 0x80, 0x3F, 0xC3, 0xF5, 0xA8, 0x3E, 0, 0, 0x80, 0x3F}));

    f.EdVillageTaxRatePass.setText("500");
    f.EdCitizenTaxRatePort.setText("-1");
    applyPage();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.front(), "请正确填写城市人口（港）税收系数【0-1000】!");
    EXPECT_EQ(pageLog().back().address, 0x009107F0u);
}

// The six gate and port income strings of the castle page's rule
// 非占领城之港关也有收入, on and as the game has them.
struct IncomeString {
    std::uint32_t at;
    Bytes on, game;
};
const IncomeString kIncomeStrings[] = {
    {0x004C6C4E, {0x00, 0x00}, {0x81, 0x05}}, {0x004C6D97, {0x00, 0x00}, {0x38, 0x04}},
    {0x005906C6, {0x00, 0x00}, {0xA8, 0x00}}, {0x005996DD, {0x75, 0x00}, {0x75, 0x0C}},
    {0x0049E7CB, {0x75, 0x00}, {0x75, 0x29}}, {0x0049EA8B, {0x75, 0x00}, {0x75, 0x29}},
};

// With the castle page's box off, the population page writes the income
// strings while the system and its independent taxes are on: once, on, after
// the tax code that runs on them; the market and farm jumps follow the
// politics page's rewrite of the tests whose last instruction they replace.
TEST_F(PopulationPage, IndependentTaxesWriteTheIncomeStringsAfterTheirTaxCode)
{
    useFakeProcesses();
    form->CkBxEnablePopulation.setChecked(true);
    form->CkBxIndependentTaxes.setChecked(true);
    ASSERT_FALSE(form->CkBxAllGGIncome.checked());
    form->BtnApplyClick();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    // The writes that hold a byte, in the order they went in.
    const auto &log = memory->log();
    auto writesOver = [&](std::uint32_t at) {
        std::vector<std::size_t> found;
        for (std::size_t k = 0; k < log.size(); ++k)
            if (log[k].address <= at && at - log[k].address < log[k].bytes.size())
                found.push_back(k);
        return found;
    };
    std::size_t taxCode = 0;
    for (std::uint32_t at : {0x009107F0u, 0x00910960u, 0x00910998u, 0x00599642u, 0x0049E7DEu, 0x0049EA9Eu, 0x005996DFu,
                             0x005906CAu, 0x00590717u, 0x004C6C52u, 0x004C6DE9u}) {
        const std::vector<std::size_t> writes = writesOver(at);
        ASSERT_FALSE(writes.empty()) << std::hex << at << " not written";
        taxCode = std::max(taxCode, writes.back());
    }
    for (const IncomeString &string : kIncomeStrings) {
        SCOPED_TRACE(string.at);
        const std::vector<std::size_t> writes = writesOver(string.at);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(memory->peek(string.at, 2), string.on);
        EXPECT_GT(writes.front(), taxCode);
    }
    EXPECT_EQ(memory->peek(0x0049E7DE, 3), (Bytes{0x8B, 0xCE, 0xE8}));
    EXPECT_EQ(memory->peek(0x005996DF, 7), (Bytes{0xE9, 0xB4, 0x72, 0x37, 0x00, 0x56, 0x57}));
    // Each jump lies over the last instruction of the rewritten test: its
    // bytes are made after the test's, so the place they share ends with it.
    const auto &gathered = form->Game().gathered();
    auto made = [&](std::uint32_t at) {
        std::vector<std::size_t> found;
        for (std::size_t k = 0; k < gathered.size(); ++k)
            if (gathered[k].address == at)
                found.push_back(k);
        return found;
    };
    for (const auto &[test, jump] : {std::pair{0x0049E63Au, 0x0049E64Bu}, std::pair{0x0049E8CBu, 0x0049E8DCu}}) {
        SCOPED_TRACE(jump);
        ASSERT_FALSE(made(test).empty());
        ASSERT_FALSE(made(jump).empty());
        EXPECT_GT(made(jump).front(), made(test).back());
    }
    EXPECT_EQ(memory->peek(0x0049E64B, 5), (Bytes{0xE9, 0x70, 0x22, 0x47, 0x00}));
    EXPECT_EQ(memory->peek(0x0049E8DC, 5), (Bytes{0xE9, 0x2F, 0x20, 0x47, 0x00}));
}

// The income strings follow the tax code an apply writes, each written once
// by one page: a population refusal, which leaves the page out, leaves them
// as an earlier apply left them (with the tax code it wrote) while the
// castle page's box is off, and names the independent taxes and the castle's
// rule as left out; with the castle's box on they are on whatever the
// population page does; without independent taxes the castle groups write
// the game's bytes.
TEST_F(PopulationPage, IncomeStringsFollowTheTaxCodeThatWentIn)
{
    useFakeProcesses();
    auto &f = *form;
    const struct {
        const char *what;
        bool castleBox, independent;
        rules::RangedEdit *refused;  // with its box on; nullptr: none
        bool on;
        bool written;  // false: as the earlier apply left them
    } cases[] = {
        {"the tax code went in", false, true, nullptr, true, true},
        {"a refused population limit", false, true, &f.EdCitizenULCity, true, false},
        {"a refused tax rate", false, true, &f.EdCitizenTaxRateCity, true, false},
        {"a refused rate after the tax code", false, true, &f.EdPopuIncDevelopCity, true, false},
        {"the castle's box on, a refused tax rate", true, true, &f.EdCitizenTaxRateCity, true, true},
        {"no independent taxes", false, false, nullptr, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier apply left the strings on.
        for (const IncomeString &string : kIncomeStrings)
            memory->poke(string.at, string.on);
        f.CkBxEnablePopulation.setChecked(true);
        f.CkBxIndependentTaxes.setChecked(c.independent);
        f.CkBxAllGGIncome.setChecked(c.castleBox);
        f.CkBxCitizenUL.setChecked(true);
        f.CkBxCitizenTaxRate.setChecked(true);
        f.CkBxPopuIncDevelop.setChecked(true);
        std::string kept;
        if (c.refused) {
            kept = c.refused->text();
            c.refused->setText("x");
        }
        memory->clearLog();
        ui.messages.clear();
        f.BtnApplyClick();
        if (c.refused)
            c.refused->setText(kept);
        for (const IncomeString &string : kIncomeStrings) {
            SCOPED_TRACE(string.at);
            EXPECT_EQ(std::ranges::count(memory->log(), string.at, &testsupport::WriteRecord::address),
                      c.written ? 1 : 0);
            EXPECT_EQ(memory->peek(string.at, 2), c.on ? string.on : string.game);
        }
        ASSERT_EQ(ui.messages.size(), c.refused ? 1u : 0u);
        if (c.refused && !c.written) {
            EXPECT_NE(ui.messages[0].find("“港关独立税收”"), std::string::npos) << ui.messages[0];
            // The strings are the castle rule's bytes: they keep the earlier apply's.
            EXPECT_NE(ui.messages[0].find("非占领城之港关也有收入"), std::string::npos) << ui.messages[0];
            EXPECT_EQ(std::ranges::count(memory->log(), 0x005996DFu, &testsupport::WriteRecord::address), 0)
                << "no tax code";
        }
    }
}

// The base sums and the level routines from block files, with the master
// on: each block is written before every hook that its rule switches on (the
// colour case, which reads the level tables, follows the level routines); a
// file longer than its block writes nothing of its rule.
TEST_F(PopulationPage, SumsAndLevelsFromBlockFiles)
{
    const struct {
        const char *file;
        std::uint32_t address, length;
        std::vector<std::pair<std::uint32_t, Bytes>> after;  // written after the block, in these forms
    } cases[] = {
        {"00910400.bin",
         0x00910400,
         144,
         {{0x004C3418, {0x00, 0x00}},
          {0x004C2AD5, {0xE8, 0x26, 0xD9, 0x44, 0x00}},
          {0x004C2ADF, {0xE8, 0x64, 0xD9, 0x44, 0x00}},
          {0x006201A6, {0xE9, 0xE5, 0x02, 0x2F, 0x00}},
          {0x008BC474, {0x00, 0x05, 0x91, 0x00, 0x09, 0x00, 0x00, 0x00}}}},
        {"00910528.bin",
         0x00910528,
         144,
         {{0x004C52F3, {0x00, 0x00}},
          {0x004C47E9, {0xE8, 0x3A, 0xBD, 0x44, 0x00, 0x8B, 0xF0, 0x90}},
          {0x004C47F6, {0xE8, 0x75, 0xBD, 0x44, 0x00, 0x8B, 0xF0, 0x90}},
          {0x00625C7E, {0xE9, 0x35, 0xA9, 0x2E, 0x00}},
          {0x008BC780, {0x28, 0x06, 0x91, 0x00, 0x07, 0x00, 0x00, 0x00}}}},
        {"009106D0.bin",
         0x009106D0,
         104,
         {{0x00910738, BlockBytes("PopulationMapColour")},
          {0x0063EE3C, {0x38, 0x07, 0x91, 0x00}},
          {0x00637972, {0xE9, 0xC9, 0x9C, 0x2D, 0x00}},
          {0x006369A3, {0x83, 0xE8, 0x02, 0x83, 0xF8, 0x03, 0x73, 0x04, 0x50, 0xEB, 0xBF, 0x90}},
          {0x006369E6, {0xE6, 0x9C, 0x2D, 0x00}},
          {0x00636A85, {0x7F, 0x9C, 0x2D, 0x00}},
          {0x00636FFC, {0xD0, 0x07, 0x91, 0x00}}}},
    };
    form->CkBxEnablePopulation.setChecked(true);
    for (const auto &c : cases) {
        for (const std::uint32_t length : {c.length, c.length + 1}) {
            SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(length) + " bytes");
            std::filesystem::remove_all(dir / "blocks");
            supplyBlockFile(c.file, std::string(length, '\xC3'));
            startApplyRecord();  // as an apply starts
            form->ApplyPopulationPage();
            const auto &log = memory->log();
            const auto at = [&](std::uint32_t address, const Bytes &bytes) {
                return std::size_t(std::find_if(log.begin(), log.end(),
                                                [&](const auto &w) {
                                                    return w.address == address && (bytes.empty() || w.bytes == bytes);
                                                }) -
                                   log.begin());
            };
            const std::size_t block = at(c.address, {});
            const bool levels = c.address == 0x009106D0;
            if (length != c.length) {
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_NE(ui.messages[0].find(std::string("blocks/") + c.file), std::string::npos);
                EXPECT_EQ(block, log.size());
                for (const auto &[address, bytes] : c.after)
                    EXPECT_EQ(at(address, bytes), log.size()) << std::hex << address;
                if (levels) {  // the level tables all the same
                    EXPECT_LT(at(0x009106E8, kLevelThresholds), log.size());
                    EXPECT_LT(at(0x0091071C, kLevelColours), log.size());
                }
                continue;
            }
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            ASSERT_LT(block, log.size());
            Bytes expected(length, 0xC3);
            if (levels) {  // the level tables over the file's bytes, in the block's one write
                std::copy(kLevelThresholds.begin(), kLevelThresholds.end(), expected.begin() + 0x18);
                std::copy(kLevelColours.begin(), kLevelColours.end(), expected.begin() + 0x4C);
                EXPECT_EQ(at(0x009106E8, {}), log.size());
            }
            EXPECT_EQ(log[block].bytes, expected);
            for (const auto &[address, bytes] : c.after) {
                const std::size_t written = at(address, bytes);
                ASSERT_LT(written, log.size()) << std::hex << address;
                EXPECT_LT(block, written) << std::hex << address;
            }
        }
    }
}

// A whole apply with every box of the page on: no hook is written before
// the block it leads into.
TEST_F(PopulationPage, EveryHookOfAWholeApplyFollowsItsBlock)
{
    useFakeProcesses();
    checkPopulationEverything();
    form->BtnApplyClick();
    EXPECT_TRUE(wrote(0x0061EDF9));
    auto check = testsupport::SystemWriteOrderCheck();
    EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    EXPECT_EQ(memory->peek(0x0061EDF9, 5), (Bytes{0xE9, 0xB2, 0x14, 0x2F, 0x00})) << "panel A on";
    EXPECT_EQ(memory->peek(0x0063303C, 5), (Bytes{0xE9, 0x07, 0xD6, 0x2D, 0x00})) << "sum line on";
    EXPECT_EQ(memory->peek(0x00590CB2, 5), (Bytes{0xE9, 0x11, 0x03, 0x38, 0x00})) << "turn chain on";
    // The turn chain's own calls are checked above (its block lists them):
    // the growth routine, the technique points and the migration's entry were
    // written before it, and the growth's call of the harvest bonus found
    // the stand-in.
    auto first = [&](std::uint32_t at) {
        const auto &log = memory->log();
        for (std::size_t k = 0; k < log.size(); ++k)
            if (log[k].address == at)
                return k;
        ADD_FAILURE() << std::hex << at << " not written";
        return log.size();
    };
    EXPECT_LT(first(0x00910B68), first(0x00910D48));
    for (std::uint32_t at : {0x00910D48u, 0x00910F10u, 0x00911548u})
        EXPECT_LT(first(at), first(0x00910FC8)) << std::hex << at;
    EXPECT_LT(first(0x00910FC8), first(0x00590CB2));
}

}  // namespace
