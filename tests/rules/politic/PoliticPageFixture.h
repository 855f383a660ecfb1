// A main window over a write-recording fake game, for the politics page's
// tests, and the writes the page applier and the driver's politics groups
// must make, written out by hand address by address.
#pragma once

#include "tests/rules/general/GeneralPageFixture.h"

#include <array>
#include <cstdint>
#include <optional>

namespace testsupport {

// What the driver's politics and national groups write for a state of the
// page (the values as they reach the game).
struct PoliticGroupState {
    std::optional<std::uint32_t> developSpeed;  // the check box on
    bool noTimeLimit = false;
    std::array<std::uint32_t, 2> barracks = {100, 100};
    std::array<std::uint32_t, 4> production = {100, 100, 100, 100};
    std::uint8_t baseTime = 10, reducedTime = 8, amount = 1;
    std::optional<std::uint32_t> training, trainingPlus;
    std::uint32_t fee = 300;
    std::uint8_t discount = 80;
    bool politics = false;

    std::uint32_t patrol = 100;
    std::uint8_t declineLimit = 5, declineChance = 50;
    std::uint32_t rumour = 10, drive = 8, rivalry = 10, rumourWithOffice = 12;
    std::uint32_t cost = 1000, reduction = 500;
    std::uint32_t divisor = 200;
    std::uint16_t pointLimit = 10000;
    std::uint8_t emperor = 5, seal = 5, terrace = 10;
    int militaryMode = 0;
    std::uint8_t researchFactor = 40, talentAmount = 2;
};

// What the page applier writes.
struct PoliticPageState {
    bool combine = false, directBuild = false, dockAtPort = false, plusBuilding = false;
    bool bigMarket = false, armyStore = false, allEco = false, allAgr = false;
    std::optional<std::uint32_t> soldLimit;
    // The recovery routine's values: leader attribute, leader rate, base,
    // advisor attribute, threshold and rate.
    std::array<std::uint8_t, 6> recovery = {4, 20, 10, 2, 60, 50};
    std::uint8_t buildingBonus = 5;
    bool localSearch = false, adviseNoLimit = false, commission = false, keepGeneral = false, keepBuilding = false;
    // The action-point engine (written at every apply; its refresh calls the
    // extended skill code's effect collection when the apply wrote it), the
    // command costs and surcharge written into it (its box on), and the city
    // limit.
    bool effects = false;
    std::optional<std::array<std::uint8_t, 20>> commandCosts;
    std::uint8_t surcharge = 10;
    std::uint32_t cityLimit = 6;
};
// The recovery values with every box on (PoliticPage::checkEverything).
inline constexpr std::array<std::uint8_t, 6> kEveryRecoveryValue = {4, 200, 200, 2, 100, 0};

Writes ExpectedPoliticGroups(const PoliticGroupState &state);
Writes ExpectedPoliticPage(const PoliticPageState &state);

// The normal military-gain list.
extern const std::array<std::uint8_t, 93> kMilitaryNormalList;

class PoliticPage : public GeneralPage {
protected:
    // Every check box of the politics page (and of the public-order group)
    // on, with values within their ranges.
    void checkEverything();
    // Every check box off, every numeric field at its form default, "正常"
    // checked, the command costs at their form defaults.
    void resetPage();
    // Skill rows 0-99 complete (and the default line), so that an apply
    // writes the extended skill code's effect layer.
    void completeSkillRows();
};

}  // namespace testsupport
