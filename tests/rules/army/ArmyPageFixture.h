// A main window over a write-recording fake game, for the army page's tests,
// and the writes the page must make, written out by hand address by address.
#pragma once

#include "tests/rules/general/GeneralPageFixture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// What the army page writes for a state of its controls.
struct ArmyState {
    // " 部队容量规则 "
    std::uint32_t mandatory = 1, innovation = 3000, amLimit = 10000, arLimit = 50000;
    std::uint32_t tmLimit = 100000, trLimit = 500000, tsLimit = 60000, teqLimit = 100000;
    // " 部队耗粮规则 "
    float soldierRate = 0.1f, baseRate = 0.025f, horseRate = 0.0f;
    bool transportFull = false;
    // Command and morale.
    std::optional<Bytes> commandLabel;  // written only with its box on
    std::uint8_t commandLimit = 100;
    Bytes moraleLabel = {0xA4, 0x68, 0xC9, 0x61};  // 士气 in Big5
    std::uint8_t moraleLimit = 100, moraleLimitT = 120;
    // The split, on with its box: its switch patches and the display
    // operands that lead into its texts then go in at the end of the page.
    bool split = false;
    // Command at set-out (base, skilled troops, office, morale factor,
    // attribute) and its recovery per turn (coefficient, attribute).
    std::array<std::uint8_t, 5> setOut = {20, 20, 10, 15, 3};
    std::array<std::uint8_t, 2> recovery = {10, 3};
    // Corrections and build.
    float transportAD = 0.4f, aptitudeGain = 0.1f;
    bool shareAbility = false;
    std::optional<float> buildRatio;  // the box off: the game's 2/3
    float buildConstant = 50.0f;
};

// The records that the fixture's small UI data files write, one per file.
struct ArmyUiRecord {
    const char *file;
    std::uint32_t record;
    std::uint8_t byte;
};
inline constexpr ArmyUiRecord kArmyUiRecords[] = {
    {"ArmyCmdAndLgst-Enable.vui", 2, 0x21},     {"ArmyLogistic-Enable.vui", 3, 0x31},
    {"ArmyLogistic-Disable.vui", 4, 0x41},      {"ArmyCommandBigMap-Enable.vui", 5, 0x51},
    {"ArmyCommandBigMap-Disable.vui", 6, 0x61},
};

Writes ExpectedArmyPage(const ArmyState &state);

class ArmyPage : public GeneralPage {
protected:
    void SetUp() override;
    // Every check box of the army page on, with values within their ranges.
    void checkEveryArmyBox();
    // The state that checkEveryArmyBox() writes.
    static ArmyState EveryArmyBoxState();
};

}  // namespace testsupport
