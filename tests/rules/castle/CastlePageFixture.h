// A main window over a write-recording fake game for the castle page's
// tests, and the writes its driver groups must make, written out by hand address by address.
#pragma once

#include "tests/rules/general/GeneralPageFixture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

// What the driver's castle groups write for a state of the page.
struct CastleState {
    // Capacity limits. soldier: (ordinary, big) with fixed limits; nullopt
    // with the scenario's.
    std::optional<std::array<std::int32_t, 2>> soldier = std::array<std::int32_t, 2>{100000, 150000};
    std::uint32_t money = 100000, food = 1000000, equipment = 100000, weapons = 100;
    std::array<std::int32_t, 8> gates = {30000, 60000, 10000, 40000, 100000, 400000, 29900, 59900};
    // Durability and recovery.
    std::uint32_t stone = 0, wall = 3000;
    std::uint8_t recoveryMul = 9;
    std::uint32_t reciprocal = 858993459, upper = 450, lower = 150;
    // Siege, income and combat.
    bool allIncome = false, recruit = false, runaway = false, recover = false;
    float attack = 0.8f, enhanced = 2.0f, siegeWeapons = 0.8f;
    bool ships = false, autoAttack = false;
    std::uint8_t share = 10;
    std::uint32_t minimum = 5;
    bool capture = false;
    // Resource increase: the hook on, the owner filter's two bytes, the
    // table's amounts and percentages (off: the values the rule writes then).
    bool resources = false;
    std::array<std::uint8_t, 2> owner = {0x85, 0xA4};
    std::array<int, 5> amounts = {500, 1000, 5000, 400, 200};
    std::array<int, 3> percentages = {100, 50, 50};
};

// The record written by the fixture's small durability display file.
inline constexpr std::uint32_t kCityHealthRecordAddress = 0x007F1AD0 + 24 * 2;  // record 2: 44 55 66

Writes ExpectedCastle(const CastleState &state);

class CastlePage : public GeneralPage {
protected:
    void SetUp() override;
    // Every check box of the page on, with values within their ranges.
    void checkCastleEverything();
    // The page's 29 check boxes.
    std::vector<forms::CheckBox *> castleBoxes();
    // The state that checkCastleEverything writes.
    static CastleState everythingState();
};

}  // namespace testsupport
