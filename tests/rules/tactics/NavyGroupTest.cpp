// The navy rules group through the write-recording fake: the exact writes with
// every box off and on, the movement tables read before they are written (a
// failed read writes nothing of its table and counts as a failed write), and
// the boxes that depend on CkBxNavyFree.
#include "tests/rules/tactics/TacticsPageFixture.h"

#include "app/MainUnit.h"
#include "blocks/rules.h"

#include <set>

using testsupport::Bytes;
using testsupport::FirstDifference;
using testsupport::Writes;

namespace {

constexpr std::uint32_t kMoves = 0x0727E9AC, kCopy = 0x09549830, kTactics = 0x072861B0;

std::uint32_t costAt(int type, int kind)
{
    return kMoves + 0xA0u * static_cast<std::uint32_t>(type) + 0x58u + static_cast<std::uint32_t>(kind);
}
std::uint32_t copyAt(int type, int kind)
{
    return kCopy + 32u * static_cast<std::uint32_t>(type) + static_cast<std::uint32_t>(kind);
}

struct NavyState {
    bool free = false, adv = false, noBoat = false, noShip = false;
    bool movesRead = true, copyRead = true, tacticsRead = true;
    bool specArea = false;
    Bytes stepCell = {};  // the step-cell block as a block file supplied it; empty: none
    // The step-cost routine and its two callers as block files supplied
    // them; empty: none
    Bytes stepCost = {}, enterCost = {}, objectCost = {};
};

// The game's tables before the apply: cost byte of (type, kind) in the
// movement records 10 * type + kind, in the copy 100 + 10 * type + kind;
// permission word j is j * 0x1111 | (j odd: 0x80) | (j % 3 == 0: 0x08).
void SeedTables(testsupport::FakeGameMemory &m)
{
    for (int t = 0; t < 12; ++t)
        for (int k = 0; k < 32; ++k) {
            m.poke(costAt(t, k), {static_cast<std::uint8_t>(10 * t + k)});
            if (k < 32)
                m.poke(copyAt(t, k), {static_cast<std::uint8_t>(100 + 10 * t + k)});
        }
    for (std::uint32_t j = 0; j < 32; ++j)
        m.poke32(kTactics + 0x44 * j + 0x38, (j * 0x1111) | ((j & 1) ? 0x80 : 0) | ((j % 3 == 0) ? 0x08 : 0));
}

Writes ExpectedNavy(const NavyState &s)
{
    Writes w;
    // 1. The terrain tests, spelt out as the game has them.
    const Bytes row5On = {0x83, 0xF8, 0x06, 0x7C, 0x05, 0x83, 0xF8, 0x08, 0x7E, 0x04};
    const Bytes row5Game = {0x83, 0xF8, 0x07, 0x74, 0x09, 0x83, 0xF8, 0x08, 0x74, 0x04};
    auto range = [](std::uint8_t r, std::uint8_t jl, std::uint8_t d, bool on) {
        return on ? Bytes{0x83, r, 0x06, 0x7C, jl, 0x83, r, 0x08, 0x7F, d}
                  : Bytes{0x83, r, 0x07, 0x74, 0x05, 0x83, r, 0x08, 0x75, d};
    };
    struct Site {
        std::uint32_t address;
        std::uint8_t reg, jl, d;  // reg 0: row 5's form
    };
    const Site sites[] = {
        {0x0041747E, 0xF8, 0x0F, 0x0A}, {0x00417811, 0xF8, 0x19, 0x14}, {0x00496181, 0xF8, 0x16, 0x11},
        {0x0049646A, 0xF8, 0x0D, 0x08}, {0x00496EC5, 0xF8, 0x0A, 0x05}, {0x00561A54, 0, 0, 0},
        {0x00561AA7, 0, 0, 0},          {0x005622B7, 0, 0, 0},          {0x0056234F, 0, 0, 0},
        {0x005623F7, 0, 0, 0},          {0x00562487, 0, 0, 0},          {0x00562507, 0, 0, 0},
        {0x005628B7, 0xF8, 0x18, 0x13}, {0x00562917, 0xF8, 0x0D, 0x08}, {0x00562A02, 0, 0, 0},
        {0x00562E37, 1, 0, 0},          {0x00564A83, 0, 0, 0},          {0x00564AD3, 0, 0, 0},
        {0x00565457, 0, 0, 0},          {0x00565677, 0, 0, 0},          {0x005662BE, 0, 0, 0},
        {0x005662EE, 0, 0, 0},          {0x005664F5, 0xF8, 0x18, 0x13}, {0x00567766, 0xFE, 0x2D, 0x28},
        {0x0056A3CC, 0xF8, 0x15, 0x10}, {0x0056DD1F, 0xFE, 0x0C, 0x07}, {0x0059249A, 0xF8, 0x18, 0x13},
        {0x00597AB7, 0xF8, 0x0F, 0x0A}, {0x005A39A4, 2, 0, 0},          {0x005DDF7E, 0xF9, 0x0F, 0x0A},
    };
    for (const Site &site : sites) {
        if (site.reg == 0)
            w.bytes(site.address, s.free ? row5On : row5Game);
        else if (site.reg == 1)
            w.bytes(site.address, s.free ? Bytes{0x83, 0xF8, 0x06, 0x7C, 0x05, 0x83, 0xF8, 0x08, 0x7E, 0x14}
                                         : Bytes{0x83, 0xF8, 0x07, 0x74, 0x19, 0x83, 0xF8, 0x08, 0x74, 0x14});
        else if (site.reg == 2)
            w.bytes(site.address, s.free ? Bytes{0x83, 0xF8, 0x06, 0x7C, 0x05, 0x83, 0xF8, 0x08, 0x7E, 0x15}
                                         : Bytes{0x83, 0xF8, 0x07, 0x74, 0x1A, 0x83, 0xF8, 0x08, 0x74, 0x15});
        else
            w.bytes(site.address, range(site.reg, site.jl, site.d, s.free));
    }
    // 2. The flag.
    w.u32(0x008A5E30, s.free ? 1 : 0);
    // 3. Position store: the block, then the jump into it.
    w.bytes(0x009146E8, {0xA3, 0x2C, 0x5E, 0x8A, 0x00, 0xA3, 0x10, 0x5E, 0x8A, 0x00, 0xC3, 0xCC});
    w.bytes(0x004839D9, s.free ? Bytes{0xE9, 0x0A, 0x0D, 0x49, 0x00} : Bytes{0xA3, 0x2C, 0x5E, 0x8A, 0x00});
    // 4. Boarding and landing; the step-cost calls and the step-cell load
    // keep the game's bytes unless block files supplied their blocks.
    w.bytes(0x00914590, {0x31, 0xC0, 0x8B, 0x4C, 0x24, 0x04, 0x83, 0xF9, 0x06, 0x7C, 0x06, 0x83,
                         0xF9, 0x08, 0x7F, 0x01, 0x40, 0x8B, 0x4C, 0x24, 0x08, 0x83, 0xF9, 0x06,
                         0x7C, 0x06, 0x83, 0xF9, 0x08, 0x7F, 0x01, 0x40, 0xC2, 0x08, 0x00, 0xCC});
    const bool stepCost = !s.stepCost.empty();
    if (stepCost) {
        w.bytes(0x009145B4, s.stepCost);
        w.bytes(0x00914644, {0xFF, 0x74, 0x24, 0x2C, 0x51, 0x8D, 0x4C, 0x24, 0x08, 0xE8, 0x22,
                             0x59, 0xF9, 0xFF, 0x89, 0x44, 0x24, 0x08, 0x59, 0xE8, 0x58, 0xFF,
                             0xFF, 0xFF, 0xE9, 0x3C, 0xFF, 0xC8, 0xFF, 0xCC, 0xCC, 0xCC});
        w.bytes(0x00914664, s.enterCost);
        w.bytes(0x009146C0, s.objectCost);
    }
    const bool costOn = s.free && stepCost;
    w.bytes(0x005A4598, costOn ? Bytes{0xE9, 0xA7, 0x00, 0x37, 0x00} : Bytes{0xE8, 0xC3, 0x97, 0xFC, 0xFF});
    w.bytes(0x0056772C, costOn ? Bytes{0xE9, 0x33, 0xCF, 0x3A, 0x00} : Bytes{0xE8, 0xCF, 0x65, 0x00, 0x00});
    w.bytes(0x005A5ED3, costOn ? Bytes{0xE9, 0xE8, 0xE7, 0x36, 0x00} : Bytes{0xE8, 0x88, 0x7E, 0xFC, 0xFF});
    w.bytes(0x009146F4, {0x8B, 0x0C, 0x85, 0xF8, 0x5D, 0x8A, 0x00, 0x83, 0xF8, 0x06, 0x7C, 0x07, 0x83, 0xF8,
                         0x08, 0x7F, 0x02, 0x31, 0xC9, 0xE9, 0xC1, 0xFF, 0xC7, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC});
    if (!s.stepCell.empty())
        w.bytes(0x00914710, s.stepCell);
    w.bytes(0x00914738,
            {0xE8, 0x33, 0xC7, 0xB7, 0xFF, 0x8B, 0x88, 0xA8, 0x00, 0x00, 0x00, 0x83, 0xF9, 0x09, 0x7C, 0x0A,
             0x83, 0xF9, 0x0B, 0x7F, 0x05, 0xE9, 0xA8, 0x02, 0xC8, 0xFF, 0xE9, 0x66, 0x02, 0xC8, 0xFF, 0xCC});
    w.bytes(0x00914758,
            {0xE8, 0x13, 0xC7, 0xB7, 0xFF, 0x8B, 0x88, 0xA8, 0x00, 0x00, 0x00, 0x83, 0xF9, 0x09, 0x7C, 0x0A,
             0x83, 0xF9, 0x0B, 0x7F, 0x05, 0xE9, 0x8C, 0x04, 0xC8, 0xFF, 0xE9, 0x4A, 0x04, 0xC8, 0xFF, 0xCC});
    w.bytes(0x005946C6,
            s.free ? Bytes{0xE9, 0x29, 0x00, 0x38, 0x00, 0x90, 0x90} : Bytes{0x8B, 0x0C, 0x85, 0xF8, 0x5D, 0x8A, 0x00});
    w.bytes(0x00594272, s.free && !s.stepCell.empty() ? Bytes{0xE9, 0x99, 0x04, 0x38, 0x00, 0x90, 0x90}
                                                      : Bytes{0x8B, 0x04, 0x95, 0xF8, 0x5D, 0x8A, 0x00});
    w.bytes(0x005949B8, s.free ? Bytes{0xE9, 0x7B, 0xFD, 0x37, 0x00} : Bytes{0xE8, 0xB3, 0xC4, 0xEF, 0xFF});
    w.bytes(0x00594BBC, s.free ? Bytes{0xE9, 0x97, 0xFB, 0x37, 0x00} : Bytes{0xE8, 0xAF, 0xC2, 0xEF, 0xFF});
    // 5. Movement tables from the seeded values.
    if (!s.adv) {
        for (int i = 0; i < 12; ++i) {
            const int from = i <= 8 ? 3 : 7, to = i <= 8 ? 14 : 6;
            if (s.movesRead)
                w.u8(costAt(i, to), static_cast<std::uint32_t>(10 * i + from));
            if (s.copyRead)
                w.u8(copyAt(i, to), static_cast<std::uint32_t>(100 + 10 * i + from));
        }
        if (s.tacticsRead)
            for (std::uint32_t j = 0; j < 32; ++j) {
                std::uint32_t word = (j * 0x1111) | ((j & 1) ? 0x80 : 0) | ((j % 3 == 0) ? 0x08 : 0);
                word = (word & 0x80) ? (word | 0x40) : (word & ~0x40u);
                word = (word & 0x08) ? (word | 0x4000) : (word & ~0x4000u);
                w.u32(kTactics + 0x44 * j + 0x38, word);
            }
        if (s.movesRead)
            w.u8(0x0727EFAC, s.noBoat ? 0xFF : 10 * 9 + 7);
        if (s.copyRead)
            w.u8(0x09549958, s.noBoat ? 0xFF : 100 + 10 * 9 + 7);
        if (s.noShip)
            for (std::uint32_t a : {0x0727F04Au, 0x09549976u, 0x0727F0EAu, 0x09549996u})
                if ((a < kCopy ? s.movesRead : s.copyRead))
                    w.u8(a, 0xFF);
    }
    // 6. The target-mode block, then the table load: EAX kept around a jump
    // into the block, or the game's bytes.
    const blocks::Block *targetMode = blocks::rules::find("NavyTargetMode");
    w.bytes(0x008EA600, Bytes(targetMode->bytes.begin(), targetMode->bytes.end()));
    w.bytes(0x00483D6F, s.specArea ? Bytes{0x50, 0xE9, 0x8B, 0x68, 0x46, 0x00, 0x58}
                                   : Bytes{0x8B, 0x34, 0x95, 0xF8, 0x5D, 0x8A, 0x00});
    return w;
}

class NavyGroup : public testsupport::TacticsPage {
protected:
    void SetUp() override
    {
        TacticsPage::SetUp();
        SeedTables(*memory);
    }
    void run(const NavyState &s)
    {
        form->CkBxNavyFree.setChecked(s.free);
        form->CkBxNavyFreeAdv.setChecked(s.adv);
        form->CkBxNoBoatInSea.setChecked(s.noBoat);
        form->CkBxNoShipInStream.setChecked(s.noShip);
        form->CkBxSpecAreaAllowed.setChecked(s.specArea);
        form->NavyGroup();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedNavy(s).list), "");
    }
};

TEST_F(NavyGroup, EveryBoxOffWritesTheGameFormsAndEditsTheTables)
{
    run(NavyState());
    EXPECT_FALSE(form->Game().writingEnded());
    // Spot checks of the addresses of the record layout.
    EXPECT_EQ(costAt(9, 8), 0x0727EFACu);
    EXPECT_EQ(copyAt(9, 8), 0x09549958u);
    EXPECT_EQ(costAt(10, 6), 0x0727F04Au);
    EXPECT_EQ(costAt(11, 6), 0x0727F0EAu);
    EXPECT_EQ(copyAt(11, 6), 0x09549996u);
}

TEST_F(NavyGroup, SettingsOfTheBoxes)
{
    struct Case {
        const char *name;
        NavyState state;
    };
    const Case cases[] = {
        {"free boarding on, every dependent box on",
         {.free = true, .noBoat = true, .noShip = true, .specArea = true}},
        {"free boarding on, the game's own tables kept", {true, true, true, true}},
        {"free boarding off with the small boats kept off the sea", {false, false, true, false}},
        {"large ships kept off the river only", {false, false, false, true}},
        {"targets that cannot be entered only", {.specArea = true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        run(c.state);
    }
}

// The step-cell block from a block file: written after the water load, then
// its jump in the box's form; a shorter file is padded with CC, a longer one
// is refused by name and leaves the game's load in place.
TEST_F(NavyGroup, StepCellFromABlockFile)
{
    auto padded = [](std::size_t length) {
        Bytes bytes(length, 0x90);
        bytes.resize(40, 0xCC);
        return bytes;
    };
    const struct {
        std::size_t length;  // of the file
        bool free;
        Bytes written;       // empty: refused
    } cases[] = {
        {40, true, padded(40)},
        {1, true, padded(1)},
        {40, false, padded(40)},
        {41, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.free ? " on" : " off"));
        TearDown();
        SetUp();
        writeFile("blocks/00914710.bin", std::string(c.length, '\x90'));
        form->AppPath = dir.string();  // where the apply finds the "blocks" folder
        form->LoadBlockFiles();
        if (c.written.empty()) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].find("blocks/00914710.bin"), std::string::npos) << ui.messages[0];
            ui.messages.clear();
        }
        run({.free = c.free, .stepCell = c.written});
    }
}

// The step-cost routine and its two callers from block files: the routine,
// the exact caller and the two supplied ones are written before the three
// calls jump into them (in the box's form); shorter files are padded with CC;
// a file too long, or one of the three missing, is refused by name and the
// calls keep the game's bytes.
TEST_F(NavyGroup, StepCostFromBlockFiles)
{
    auto padded = [](std::size_t length, std::size_t to, std::uint8_t fill) {
        Bytes bytes(length, fill);
        bytes.resize(to, 0xCC);
        return bytes;
    };
    const struct {
        std::vector<std::pair<const char *, std::size_t>> files;  // name, length
        bool free;
        const char *refused;  // the file or block a message names; nullptr: taken
    } cases[] = {
        {{{"009145B4.bin", 144}, {"00914664.bin", 92}, {"009146C0.bin", 40}}, true, nullptr},
        {{{"009145B4.bin", 144}, {"00914664.bin", 92}, {"009146C0.bin", 40}}, false, nullptr},
        {{{"009145B4.bin", 1}, {"00914664.bin", 10}, {"009146C0.bin", 39}}, true, nullptr},
        {{{"009145B4.bin", 145}, {"00914664.bin", 92}, {"009146C0.bin", 40}}, true, "blocks/009145B4.bin"},
        {{{"009145B4.bin", 144}, {"00914664.bin", 92}, {"009146C0.bin", 41}}, true, "blocks/009146C0.bin"},
        {{{"009145B4.bin", 144}, {"00914664.bin", 92}}, true, "blocks/009146C0.bin"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.refused ? c.refused : "taken") + (c.free ? " on" : " off"));
        TearDown();
        SetUp();
        NavyState expected{.free = c.free};
        for (const auto &[name, length] : c.files) {
            const std::string_view n = name;
            const std::uint8_t fill = n == "009145B4.bin" ? 0x90 : n == "00914664.bin" ? 0x91 : 0x92;
            writeFile(std::string("blocks/") + name, std::string(length, static_cast<char>(fill)));
            Bytes &block = n == "009145B4.bin" ? expected.stepCost
                           : n == "00914664.bin" ? expected.enterCost : expected.objectCost;
            block = padded(length, n == "009145B4.bin" ? 144 : n == "00914664.bin" ? 92 : 40, fill);
        }
        form->AppPath = dir.string();  // where the apply finds the "blocks" folder
        form->LoadBlockFiles();
        if (c.refused) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].find(c.refused), std::string::npos) << ui.messages[0];
            ui.messages.clear();
            expected.stepCost = expected.enterCost = expected.objectCost = {};
        }
        run(expected);
    }
}

TEST_F(NavyGroup, WithTheGameDataKeptNothingOfTheTablesIsTouched)
{
    memory->unreadable = {{kMoves, 1}, {kCopy, 1}, {kTactics, 1}};  // a read would fail and count
    run({true, true, true, true});
    EXPECT_FALSE(form->Game().writingEnded());
}

// A failed read of a table counts as a failed write and ends the writing.
// The three tables are read before any of them is written: a failed read
// of any leaves what the group writes before the tables, and nothing of them.
TEST_F(NavyGroup, AFailedReadEndsTheWritingBeforeTheTables)
{
    const NavyState whole{false, false, true, true};
    const auto all = ExpectedNavy(whole).list,
               withoutMoves = ExpectedNavy({false, false, true, true, false, true, true}).list;
    const std::vector<testsupport::WriteRecord> beforeTables(
        all.begin(), std::mismatch(all.begin(), all.end(), withoutMoves.begin(), withoutMoves.end()).first);
    for (std::uint32_t at : {costAt(5, 20), copyAt(11, 31), kTactics + 0x44 * 31 + 0x3B}) {
        SCOPED_TRACE(testing::Message() << std::hex << at);
        TearDown();
        SetUp();
        memory->unreadable = {{at, 1}};
        form->CkBxNoBoatInSea.setChecked(whole.noBoat);
        form->CkBxNoShipInStream.setChecked(whole.noShip);
        form->NavyGroup();
        EXPECT_EQ(FirstDifference(memory->log(), beforeTables), "");
        EXPECT_TRUE(form->Game().writingEnded());
    }
}

TEST_F(NavyGroup, DependentBoxesFollowTheFreeBoardingBox)
{
    auto &f = *form;
    // In the form all three start enabled although the box is off.
    for (forms::CheckBox *box : {&f.CkBxNavyFreeAdv, &f.CkBxNoBoatInSea, &f.CkBxNoShipInStream})
        EXPECT_TRUE(box->enabled());
    f.CkBxNoBoatInSea.setChecked(true);
    f.CkBxNavyFree.setChecked(true);
    f.CkBxNavyFree.setChecked(false);
    for (forms::CheckBox *box : {&f.CkBxNavyFreeAdv, &f.CkBxNoBoatInSea, &f.CkBxNoShipInStream})
        EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(f.CkBxNoBoatInSea.checked()) << "the handler changes no checked state";
    EXPECT_TRUE(f.CkBxSpecAreaAllowed.enabled());
    f.CkBxNavyFree.click();
    for (forms::CheckBox *box : {&f.CkBxNavyFreeAdv, &f.CkBxNoBoatInSea, &f.CkBxNoShipInStream})
        EXPECT_TRUE(box->enabled());
}

}  // namespace
