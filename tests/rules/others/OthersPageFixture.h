// A main window over a write-recording fake game, for the other-options
// page's tests, and the writes its steps must make, written out by hand address by address.
#pragma once

#include "tests/rules/general/GeneralPageFixture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct RandomState {
    bool showRate = false, perfectRate = false, realRandom = false;
};

struct ModState {
    std::optional<std::pair<int, int>> eventGenerals;  // on: start, end
    bool ancient = false, treasures = false;
    std::optional<int> generalIntro, treasureIntro, pictureStart;
    bool photos = false;
    bool endless = false, availableYear = false, removeSpecial = false, kidney = false;
    int editedA = 1, editedB = 1;
    bool countryName = false;
    std::uint32_t meritBlood = 3000, meritOther = 1000;
    std::optional<int> chatterStart;
};

struct DuelAIState {
    std::uint8_t capture = 80, deathMedium = 2, deathHigh = 5;
    std::int8_t win = 15, lost = -15, req = 10, ref = -5;
    bool showCard = false;
    std::uint8_t threshold = 80;
    bool noRebellion = false;
    std::optional<std::uint32_t> army;
    bool campaign = false;
    int policy = 0;
    std::uint32_t attackMinimum = 5000, defenceMinimum = 1000;
    std::int8_t attackFood = 15;
    bool leader = false, specialCity = false, ports = false, actAgain = false, notPlayer = false, search = false,
         captives = false;
};

Writes ExpectedRandom(const RandomState &s);
Writes ExpectedMod(const ModState &s);
Writes ExpectedDuelAI(const DuelAIState &s);

// The bytes of a built block of the rules (throws when it is not built).
Bytes BlockBytes(const char *name);

// The general page's fixture (a fake game, fake processes) with the shipped
// UI data files, which a whole apply reads.
class OthersPage : public GeneralPage {
protected:
    void SetUp() override;
    // Every check box of the page on, with values within their ranges.
    void checkEverything();
    // The states checkEverything() sets.
    static RandomState EverythingRandom();
    static ModState EverythingMod();
    static DuelAIState EverythingDuelAI();
};

}  // namespace testsupport
