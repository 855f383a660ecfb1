// A main window over a write-recording fake game, for the tactics page's
// tests, and the writes the page must make, written out by hand address by address.
#pragma once

#include "tests/app/AppFixture.h"
#include "tests/rules/general/GeneralPageFixture.h"
#include "tests/support/FakeGameMemory.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// What the tactics applier writes for a state of the page (the defaults are
// the values written while every box is off).
struct TacticsState {
    std::array<std::uint8_t, 32> rates{70, 70, 60,  70,  70,  65,  75,  70, 65, 70,
                                       65, 60, 100, 100, 100, 100, 100, 65, 100};
    std::uint8_t aptitudeThreshold = 1, aptitudeStep = 5;
    bool abnormalRaise = false;
    std::uint8_t abnormalBonus = 10;
    std::uint8_t attr = 0xC4, higher = 0, lower = 0, minimum = 0, maximum = 100;
    std::uint8_t critAttr = 0xC5, critThreshold = 60, critPct = 5, critBase = 1, critPerLevel = 1;
    std::uint8_t qm = 2, zj = 4, yw = 5;
    std::uint8_t moraleThreshold = 80, moralePct = 0;
    std::uint32_t toUnits = 115, toBuildings = 115;
    float formulaK = 0.02f;
    std::uint32_t formulaC = 100;
    std::uint8_t formulaP = 50, rangedReduce = 20;
    std::optional<std::array<std::uint16_t, 32>> frontWidths;  // the formula's box on
    float exer = 1.1f, elite = 1.15f, ladderNormal = 1.4f, ladderWeapon = 1.2f;
    float reflectTactics = 0.4f, reflectNormal = 0.9f, coAtk = 0.008f, hardDec = 0.75f;
    std::optional<std::uint8_t> decayFactor;  // the box of the decay on: 100 - its value
    std::array<float, 64> counters{};         // row by row
    std::uint8_t capture = 0;
    bool captureNoHalf = false;
    std::uint8_t helpZJ = 50, helpQM = 30, helpYZ = 20;
    bool helpNoHalf = false, helpNoBase = false;

    TacticsState();
};

// The four blocks whose bytes the page gives, with their slots filled.
Bytes RateAptitudeBlock(std::uint8_t threshold, std::uint8_t step);
Bytes RateAbnormalBlock(std::uint8_t bonus);

Writes ExpectedTactics(const TacticsState &state);

class TacticsPage : public AppFixture {
protected:
    void SetUp() override;

    // Every check box of the page on, with values within their ranges
    // (written into `state` as the page must write them).
    void checkEverything(TacticsState &state);

    FakeGameMemory *memory = nullptr;
};

}  // namespace testsupport
