// A main window over a write-recording fake game, for the other-options
// page's tests, and the writes its steps must make, stated from the page's
// documented tables.
#pragma once

#include "tests/app/AppFixture.h"
#include "tests/support/FakeGameMemory.h"
#include "tests/support/FakeProcessSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct Writes {
    std::vector<WriteRecord> list;
    void bytes(std::uint32_t address, Bytes b) { list.push_back({address, std::move(b)}); }
    void u8(std::uint32_t address, std::uint32_t v) { bytes(address, {std::uint8_t(v)}); }
    void u32(std::uint32_t address, std::uint32_t v);
    void block(const char *name);
};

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

class OthersPage : public AppFixture {
protected:
    FakeGameMemory &attachFake();
    void useFakeProcesses();
    // Every check box of the page on, with values within their ranges.
    void checkEverything();
    // The states checkEverything() sets.
    static RandomState EverythingRandom();
    static ModState EverythingMod();
    static DuelAIState EverythingDuelAI();

    FakeGameMemory *memory = nullptr;
    FakeProcessSystem processes;
};

std::string FirstDifference(const std::vector<WriteRecord> &actual, const std::vector<WriteRecord> &expected);

}  // namespace testsupport
