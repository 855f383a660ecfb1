// A main window over a write-recording fake game, for the stratagem page's
// tests, and the writes the page must make, written out by hand address by address.
#pragma once

#include "tests/app/AppFixture.h"
#include "tests/rules/general/GeneralPageFixture.h"
#include "tests/support/FakeGameMemory.h"

#include <array>
#include <cstdint>
#include <optional>

namespace testsupport {

// What the stratagem applier writes for a state of the page (the defaults
// are the values written while every box is off).
struct StratagemState {
    std::uint8_t lower = 1, upper = 99, abnormalBonus = 10;
    bool firePlus1 = false, firePlus2 = false;
    std::array<std::uint8_t, 9> costs{10, 10, 15, 15, 10, 10, 20, 50, 50};
    std::array<std::uint8_t, 9> ranges{1, 2, 2, 2, 2, 1, 1, 2, 2};
    std::uint8_t farFire = 2;
    bool strife = false;
    std::optional<std::uint32_t> calmMask;  // the box on
    std::uint32_t ambushPercent = 100;
    std::uint8_t ambushMorale = 10, ambushStatus = 1, ambushProbability = 30;
    std::uint32_t ambushTerrains = 0x20;
    std::uint32_t baseA = 300, baseA2 = 200, baseB = 100, baseB2 = 50, techA = 300, techB = 100;
    std::array<std::uint16_t, 7> u1{300, 400, 300, 400, 400, 500, 500};
    std::array<std::uint16_t, 7> u2{100, 200, 100, 100, 100, 200, 200};
    std::array<std::uint16_t, 7> g1{100, 200, 200, 300, 200, 400, 300};
    std::array<std::uint16_t, 7> g2{100, 100, 100, 100, 100, 100, 100};
    std::optional<std::uint32_t> threshold;  // the strength rule's box on
    struct AbilityRule {
        std::uint8_t byte, ratio;
    };
    std::optional<AbilityRule> ability;  // the ability rule's box on
    std::uint8_t h1 = 3, h2 = 5, h3 = 4, z1 = 1, z2 = 2, stunY = 50, stunC = 25;
    bool stunYHQ = false;
    std::uint8_t deathN = 2, deathH = 4, injure = 2;
    std::uint32_t stoneA = 1500, stoneA2 = 750, stoneB = 800, stoneB2 = 400;
    std::uint32_t thunderA = 1500, thunderA2 = 750, thunderB = 700, thunderB2 = 350;
};

// The blocks as the page writes them (exact bytes, or the layout of their
// contract), with their built-in values.
Bytes RateClampBlock(std::uint8_t lower, std::uint8_t upper);
Bytes CalmStatusBlock();
Bytes AmbushDamageBlock();
Bytes AmbushTerrainPatch();
Bytes FireTrapBlock();
Bytes FireEntriesBlock();

Writes ExpectedStratagem(const StratagemState &state);

class StratagemPage : public AppFixture {
protected:
    void SetUp() override;

    // Every check box of the page on, with values within their ranges
    // (written into `state` as the page must write them).
    void checkEverything(StratagemState &state);

    FakeGameMemory *memory = nullptr;
};

}  // namespace testsupport
