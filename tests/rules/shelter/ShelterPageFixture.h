// A main window over a write-recording fake game for the field-building
// page's tests, and the writes its two appliers must make, written out by hand address by address.
#pragma once

#include "tests/rules/general/GeneralPageFixture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

// What the field-building applier writes for a state of the page.
struct ShelterState {
    float speed = 0.125f;
    std::uint32_t limit = 410;
    bool cancelDistance = false;
    std::array<std::uint32_t, 8> damage = {400, 600, 800, 300, 500, 0, 0, 900};
    std::array<float, 10> durability = {0.7f, 0.6f, 0.8f, 0.8f, 0.7f, 0.6f, 1.0f, 1.0f, 0.9f, 0.7f};
    std::array<float, 3> fortArmy = {0.55f, 0.45f, 0.6f};
    std::array<std::uint8_t, 3> towers = {2, 3, 3};
    std::array<float, 3> campArmy = {0.85f, 0.75f, 0.65f};
    std::array<float, 3> supply = {0.83f, 0.67f, 0.5f};
    std::uint8_t drumRange = 3, drumMultiplier = 1, duel = 20;
    std::uint8_t musicRange = 2, recovery = 10;
    std::uint8_t mazeRange = 1, mazeStatus = 1, mazeTurns = 2;
    float mazeProbability = 1.0f;
};

// What the aura applier writes: the engine, the range operands, the
// tables, the blocks of the extra auras 1-5 with the hooks whose
// placeholders are there, then the display hook's game bytes.
struct AuraState {
    // The range operands: base range, tiers 1-3 (the base aura off: 1, 90,
    // 96, 100; the base attribute is attribute[0]).
    std::uint32_t range = 1;
    std::array<std::uint8_t, 3> tiers = {90, 96, 100};
    // Which auras are on (0 the base aura).
    std::array<bool, 7> on{};
    std::array<std::uint8_t, 8> attribute = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    std::array<std::uint8_t, 8> threshold = {90, 90, 90, 90, 90, 90, 90, 0};
    std::array<std::uint8_t, 8> mul = {50, 50, 50, 50, 50, 50, 50, 0};
    std::array<std::uint8_t, 8> min = {5, 5, 5, 5, 5, 5, 5, 0};
    std::array<std::uint8_t, 8> max = {50, 50, 30, 50, 50, 50, 50, 0};
    std::array<std::uint32_t, 8> colour{};
    // The battle page's placeholders written in this apply.
    bool critRateCall = false, critDamageUnits = false, critDamageBuildings = false;
    // The stratagem page's patch holding the third and fourth auras' placeholders.
    bool stratagemRate = false;
};

Writes ExpectedShelter(const ShelterState &state);
Writes ExpectedAura(const AuraState &state);

class ShelterPage : public GeneralPage {
protected:
    // Every check box of the page (and the castle page's two rows) on, with
    // values within their ranges.
    void checkShelterEverything();
    static ShelterState everythingState();
    // Every aura on, with values within their ranges.
    void checkAuraEverything();
    static AuraState auraEverythingState();
    // Applies one applier alone to a fresh fake game.
    void applyShelter();
    void applyAura();
};

}  // namespace testsupport
