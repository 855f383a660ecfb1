// The other-options page applied to the stand-in game by the apply command,
// with every box on, and found in the stand-in's memory.
#include "tests/rules/others/OthersPageFixture.h"

#include "tests/support/StandInGame.h"

#include <map>

namespace {

class OthersPageEndToEnd : public testsupport::OthersPage {};

TEST_F(OthersPageEndToEnd, EveryBoxOnReachesTheStandInGame)
{
    checkEverything();
    testsupport::StandInGame game;

    applyToStandInGame(game);

    auto memory = game.openMemory();
    std::size_t checked = 0;
    const testsupport::Writes steps[] = {testsupport::ExpectedRandom(EverythingRandom()),
                                         testsupport::ExpectedMod(EverythingMod()),
                                         testsupport::ExpectedDuelAI(EverythingDuelAI())};
    // The bytes each address holds after the three steps, in write order.
    std::map<std::uint32_t, std::uint8_t> state;
    for (const testsupport::Writes &step : steps)
        for (const testsupport::WriteRecord &w : step.list)
            for (std::size_t i = 0; i < w.bytes.size(); ++i)
                state[w.address + static_cast<std::uint32_t>(i)] = w.bytes[i];
    for (auto [address, value] : state) {
        std::uint8_t b = 0;
        ASSERT_TRUE(memory->read(address, &b, 1)) << std::hex << address;
        EXPECT_EQ(b, value) << std::hex << address;
        ++checked;
    }
    EXPECT_GT(checked, 1000u);
}

}  // namespace
