// The driver's castle groups: exact writes for the form's defaults and with
// every box on, the numbers of the durability and combat rules, every
// message and where writing stops, and the order of hooks over a whole apply.
#include "tests/rules/castle/CastlePageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "rules/RuleSteps.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

using testsupport::CastleState;
using testsupport::ExpectedCastle;
using testsupport::FirstDifference;

namespace {

class CastleGroups : public testsupport::CastlePage {
protected:
    // Applies the groups alone to a fresh fake game.
    void applyGroups()
    {
        attachFake();
        ui.messages.clear();
        form->ApplyCastleGroups();
    }
    std::uint32_t u32(std::uint32_t address) { return memory->peek32(address); }
    float f32(std::uint32_t address)
    {
        const std::uint32_t bits = memory->peek32(address);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
};

TEST_F(CastleGroups, FormDefaultsWriteEveryAddressInOrder)
{
    applyGroups();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedCastle({}).list), "");
}

TEST_F(CastleGroups, EveryBoxOnWritesEveryAddressInOrder)
{
    checkCastleEverything();
    applyGroups();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedCastle(everythingState()).list), "");
}

TEST_F(CastleGroups, SoldierLimitFollowsTheRadioChoice)
{
    // The scenario's limits: a bad fixed limit is not read.
    form->RdBtnSAL.setChecked(true);
    form->EdNCArmyLimit.setText("x");
    applyGroups();
    EXPECT_TRUE(ui.messages.empty());
    CastleState scenario;
    scenario.soldier.reset();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedCastle(scenario).list), "");

    // Neither button down: nothing of the soldier limit is written.
    form->RdBtnSAL.setChecked(false);
    applyGroups();
    EXPECT_EQ(memory->log().front().address, 0x004C13FCu);

    // Equal limits pass with a difference of 0.
    form->RdBtnCAL.setChecked(true);
    form->EdNCArmyLimit.setText("100000");
    form->EdBCArmyLimit.setText("100000");
    applyGroups();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(u32(0x0047B341), 0u);
    EXPECT_EQ(u32(0x0047BCCD), 100000u);
}

TEST_F(CastleGroups, DurabilityAndCombatNumbers)
{
    const struct {
        const char *plus;  // EdRecoverPlus with its box on; nullptr: box off
        const char *max;   // EdRecoverMax with its box on
        std::uint32_t reciprocal, upper;
    } recovery[] = {
        {"100", "450", 1073741824u, 450}, {"500", "5000", 214748364u, 25000},
        {"110", "0", 976128909u, 0},                                           // f is the float 1.10000002, not 1.1
        {"250", "450", 429496729u, 1125}, {nullptr, "450", 858993459u, 1125},  // the bound takes 2.5 with the box off
    };
    for (const auto &r : recovery) {
        SCOPED_TRACE(r.plus ? r.plus : "off");
        form->CkBxRecoverPlus.setChecked(r.plus != nullptr);
        if (r.plus)
            form->EdRecoverPlus.setText(r.plus);
        form->CkBxRecoverMax.setChecked(true);
        form->EdRecoverMax.setText(r.max);
        applyGroups();
        EXPECT_EQ(u32(0x00599997), r.reciprocal);
        EXPECT_EQ(u32(0x0059995A), r.upper);
        EXPECT_EQ(u32(0x0059998F), r.upper);
        EXPECT_EQ(u32(0x0059994C), 150u) << "the lower bound off is not multiplied";
    }

    const struct {
        const char *attack, *reduction;
        float attackValue, factor;
    } combat[] = {{"0", "100", 0.0f, 0.0f}, {"500", "0", 5.0f, 1.0f}, {"33", "33", 0.33f, 0.67f}};
    form->CkBxDefAtkMul.setChecked(true);
    form->CkBxDefenceToGJMul.setChecked(true);
    for (const auto &c : combat) {
        form->EdDefAtkMul.setText(c.attack);
        form->EdDefenceToGJMul.setText(c.reduction);
        applyGroups();
        EXPECT_EQ(f32(0x008A85E8), c.attackValue) << c.attack;
        EXPECT_EQ(f32(0x008A85F0), c.factor) << c.reduction;
    }

    form->CkBxGGEqLimit.setChecked(true);
    form->EdGGEqLimitBase.setText("0");
    form->CkBxCityWpLimit.setChecked(true);
    form->EdCityWpLimit.setText("250");
    applyGroups();
    EXPECT_EQ(memory->peek(0x0048D904, 4), (testsupport::Bytes{0x9C, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(memory->peek(0x00607857, 1), testsupport::Bytes{0xFA});
    EXPECT_EQ(u32(0x0060784F), 100000u) << "the sixth site takes the equipment limit, not its own 200000";
}

// The expectations above rest on the siege-income cave being absent from
// the build: the stronghold's place at its four entries is not known, so its
// hooks keep the game's bytes.
TEST_F(CastleGroups, BlocksWithUnknownInputsAreNotBuilt)
{
    EXPECT_EQ(blocks::rules::find("CastleSiegeIncome"), nullptr);
    form->CkBxNoneIncome.setChecked(true);
    applyGroups();
    EXPECT_EQ(memory->peek(0x00590527, 5), (testsupport::Bytes{0xE8, 0xB4, 0xE5, 0xF3, 0xFF}));
}

// The siege-income cave from a block file: the cave, then its four jumps in
// the box's form; a file too short for the last entry writes nothing of it.
TEST_F(CastleGroups, SiegeIncomeFromABlockFile)
{
    const std::pair<std::uint32_t, testsupport::Bytes> jumps[] = {
        {0x00590527, {0xE9, 0xFC, 0xA1, 0x35, 0x00}},
        {0x005906A1, {0xE9, 0xAA, 0xA0, 0x35, 0x00}},
        {0x0059967D, {0xE9, 0xF6, 0x10, 0x35, 0x00}},
        {0x005996C3, {0xE9, 0xD0, 0x10, 0x35, 0x00}},
    };
    const struct {
        std::size_t length;  // of the file
        bool box;
        bool written;
    } cases[] = {{152, true, true}, {0x71, true, true}, {152, false, true}, {0x70, true, false}, {153, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.box ? " on" : " off"));
        form->CkBxNoneIncome.setChecked(c.box);
        supplyBlockFile("008EA728.bin", std::string(c.length, '\x90'));
        form->ApplyCastleGroups();
        EXPECT_EQ(ui.messages.size(), c.written ? 0u : 1u);
        const auto &log = memory->log();
        const auto cave = std::find_if(log.begin(), log.end(), [](const auto &w) { return w.address == 0x008EA728; });
        ASSERT_EQ(cave != log.end(), c.written);
        testsupport::Bytes bytes(std::min<std::size_t>(c.length, 152), 0x90);
        bytes.resize(152, 0xCC);
        if (c.written) {
            EXPECT_EQ(cave->bytes, bytes);
        }
        for (const auto &[address, on] : jumps) {
            const auto jump = std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; });
            ASSERT_NE(jump, log.end());
            EXPECT_EQ(jump->bytes == on, c.written && c.box) << std::hex << address;
            if (c.written) {
                EXPECT_LT(cave - log.begin(), jump - log.begin());
            }
        }
    }
}

// Equipment and horses of the resource increase from a block file: the
// routine that adds them, then the cave that calls it in place of the cave
// without them, its table and the hook; a file of the wrong length writes
// neither the routine nor that cave, and the cave without them is written as
// with no file.
TEST_F(CastleGroups, EquipmentAndHorsesFromABlockFile)
{
    constexpr std::uint32_t kRoutine = 0x008E9D00, kCave = 0x008EAA30, kTable = 0x008EAB00, kHook = 0x0059A06B;
    const struct {
        std::string contents;
        bool taken;
    } cases[] = {{std::string(64, '\x90'), true}, {"\xC3", true}, {std::string(65, '\x90'), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.contents.size()) + " bytes");
        form->CkBxAutoResINC.setChecked(true);
        std::filesystem::remove_all(dir / "blocks");
        supplyBlockFile("008E9D00.bin", c.contents);
        form->ApplyCastleGroups();
        EXPECT_EQ(ui.messages.size(), c.taken ? 0u : 1u);
        const auto &log = memory->log();
        auto at = [&log](std::uint32_t address) {
            return std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; });
        };
        const blocks::Block *built =
            blocks::rules::find(c.taken ? "CastleResourceIncreaseEquipment" : "CastleResourceIncrease");
        ASSERT_NE(built, nullptr);
        testsupport::Bytes cave(built->bytes.begin(), built->bytes.end());
        cave.at(0x19) = 0x85;
        cave.at(0x1A) = 0xA4;
        ASSERT_NE(at(kCave), log.end());
        EXPECT_EQ(at(kCave)->bytes, cave);
        ASSERT_EQ(at(kRoutine) != log.end(), c.taken);
        if (!c.taken)
            continue;
        testsupport::Bytes routine(c.contents.begin(), c.contents.end());
        routine.resize(64, 0xCC);
        EXPECT_EQ(at(kRoutine)->bytes, routine);
        EXPECT_LT(at(kRoutine), at(kCave));
        EXPECT_LT(at(kCave), at(kTable));
        EXPECT_LT(at(kTable), at(kHook));
        EXPECT_EQ(at(kHook)->bytes, (testsupport::Bytes{0xE9, 0xC0, 0x09, 0x35, 0x00}));
    }
}

TEST_F(CastleGroups, ResourceOwnerFilterFollowsTheRadioChoice)
{
    form->CkBxAutoResINC.setChecked(true);
    const struct {
        forms::RadioButton *button;  // nullptr: none down
        testsupport::Bytes filter;
    } cases[] = {
        {&form->RdBtnCOMResINC, {0x85, 0xA4}},
        {&form->RdBtnPLYResINC, {0x84, 0xA4}},
        {&form->RdBtnALLResINC, {0x85, 0x00}},
        {nullptr, {0x85, 0xA4}},
    };
    for (const auto &c : cases) {
        for (forms::RadioButton *b : {&form->RdBtnCOMResINC, &form->RdBtnPLYResINC, &form->RdBtnALLResINC})
            b->setChecked(b == c.button);
        applyGroups();
        EXPECT_EQ(memory->peek(0x008EAA49, 2), c.filter);
        EXPECT_EQ(memory->peek(0x0059A06B, 5), (testsupport::Bytes{0xE9, 0xC0, 0x09, 0x35, 0x00}));
    }
}

TEST_F(CastleGroups, BadFieldEndsTheWholeApplyWithProgressAtFour)
{
    useFakeProcesses();
    ASSERT_NO_FATAL_FAILURE(addLaterStepAfter("CastleGroups"));
    const std::uint32_t previousStep = 0;  // nothing of the group written

    const struct {
        const char *box;  // nullptr: no check box (the soldier limits)
        const char *field;
        const char *text;
        const char *message;
        std::uint32_t lastWrite;  // 0: the last write is not the group's
    } cases[] = {
        {nullptr, "EdBCArmyLimit", "1000001", "请正确填写大城市兵力上限【0～1000000】!", previousStep},
        {nullptr, "EdNCArmyLimit", "", "请正确填写普通城市兵力上限【0～1000000】!", previousStep},
        {nullptr, "EdNCArmyLimit", "150001", "普通城市兵力上限不能大于大城市兵力上限!", previousStep},
        {"CkBxCityMLimit", "EdCityMLimit", "1000001", "请正确填写城市金钱上限【0～1000000】!", 0x0047BCC8},
        {"CkBxCityRLimit", "EdCityRLimit", "10000001", "请正确填写城市兵粮上限【0～10000000】!", 0x005CAB64},
        // The limit sites go in only with the equipment limit in them.
        {"CkBxCityEqLimit", "EdCityEqLimit", "-1", "请正确填写城市兵装上限【0～1000000】!", 0x005CA4C6},
        {"CkBxCityWpLimit", "EdCityWpLimit", "251", "请正确填写城市攻具和舰船上限【0～250】!", 0x00607B64},
        {"CkBxGGALimit", "EdGGALimitBase", "500001", "请正确填写港关兵力上限基础值【0～500000】!", 0x00607B70},
        {"CkBxGGALimit", "EdGGALimitExpand", "x", "请正确填写港关兵力上限扩展值【0～500000】!", 0x00607B70},
        {"CkBxGGMLimit", "EdGGMLimitBase", "500001", "请正确填写港关金钱上限基础值【0～500000】!", 0x0048D80C},
        {"CkBxGGMLimit", "EdGGMLimitExpand", "500001", "请正确填写港关金钱上限扩展值【0～500000】!", 0x0048D80C},
        {"CkBxGGRLimit", "EdGGRLimitBase", "5000001", "请正确填写港关兵粮上限基础值【0～5000000】!", 0x0048D84C},
        {"CkBxGGRLimit", "EdGGRLimitExpand", "5000001", "请正确填写港关兵粮上限扩展值【0～5000000】!", 0x0048D84C},
        {"CkBxGGEqLimit", "EdGGEqLimitBase", "250001", "请正确填写港关兵装上限基础值【0～250000】!", 0x0048DA4F},
        {"CkBxGGEqLimit", "EdGGEqLimitExpand", "250001", "请正确填写港关兵装上限扩展值【0～250000】!", 0x0048DA4F},
        {"CkBxStrengthen1", "EdStrengthen1", "5001", "请正确填写石造建筑增加耐久值【0～5000】!", 0x008A99D0},
        {"CkBxStrengthen2", "EdStrengthen2", "5001", "请正确填写强化城墙增加耐久值【0～5000】!", 0x008A99D0},
        {"CkBxRecoverMul", "EdRecoverMul", "51", "请正确填写据点耐久恢复参数【0～50】!", 0x00641D22},
        {"CkBxRecoverPlus", "EdRecoverPlus", "99", "请正确填写培训工兵恢复倍率【100～500】!", 0x00599971},
        {"CkBxRecoverPlus", "EdRecoverPlus", "501", "请正确填写培训工兵恢复倍率【100～500】!", 0x00599971},
        {"CkBxRecoverMax", "EdRecoverMax", "5001", "请正确填写据点耐久恢复上限【0～5000】!", 0x00599993},
        {"CkBxRecoverMin", "EdRecoverMin", "5001", "请正确填写据点耐久恢复下限【0～5000】!", 0x00599993},
        {"CkBxDefAtkMul", "EdDefAtkMul", "501", "请正确填写据点攻击伤害倍率【0～500】!", 0x00599771},
        {"CkBxDefEnhenceMul", "EdDefEnhenceMul", "501", "请正确填写强化防卫造成的攻击伤害倍率【0～500】!", 0x005B0FB9},
        {"CkBxDefenceToGJMul", "EdDefenceToGJMul", "101", "请正确填写据点对攻具的伤害衰减【0～100】!", 0x005B1140},
        {"CkBxDestoryCity", "EdDestoryCityMul", "101", "请正确填写破城保留资源魅力比例【0～100】!", 0x00585749},
        {"CkBxDestoryCity", "EdDestoryCityMin", "101", "请正确填写破城保留资源最小比例【0～100】!", 0x00585749},
        {"CkBxAutoResINC", "EdSINC", "10001", "请正确填写每回合增加士兵数量【0～10000】!", 0x004B178E},
        {"CkBxAutoResINC", "EdMINC", "10001", "请正确填写每回合增加钱数量【0～10000】!", 0x004B178E},
        {"CkBxAutoResINC", "EdRINC", "10001", "请正确填写每回合增加粮数量【0～10000】!", 0x004B178E},
        {"CkBxAutoResINC", "EdEINC", "10001", "请正确填写每回合增加兵装数量【0～10000】!", 0x004B178E},
        {"CkBxAutoResINC", "EdHINC", "10001", "请正确填写每回合增加军马数量【0～10000】!", 0x004B178E},
        {"CkBxAutoResINC", "EdResINCCity", "101", "请正确填写城市资源增加比例【0～100】!", 0x004B178E},
        {"CkBxAutoResINC", "EdResINCPass", "101", "请正确填写关隘资源增加比例【0～100】!", 0x004B178E},
        {"CkBxAutoResINC", "EdResINCPort", "101", "请正确填写港口资源增加比例【0～100】!", 0x004B178E},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        laterStepRan = false;
        const BadField bad{c.box ? form->find<forms::CheckBox>(c.box) : nullptr, form->find(c.field), 0, c.text};
        const std::uint32_t last = applyWithBadField(bad, c.message, memory, [&] { form->BtnApplyClick(); });
        EXPECT_TRUE(form->ProgBar.visible());
        EXPECT_EQ(form->ProgBar.position(), 4);
        EXPECT_FALSE(laterStepRan);
        ASSERT_NE(last, 0u);
        if (c.lastWrite)
            EXPECT_EQ(last, c.lastWrite);
        else
            for (const auto &w : memory->log())
                EXPECT_TRUE(w.address != 0x0047B345 && w.address != 0x004C13FC) << "nothing of the group written";
    }
}

TEST_F(CastleGroups, BadFieldUnderABoxThatIsOffIsNotRead)
{
    for (forms::CheckBox *box : castleBoxes())
        box->setChecked(false);
    for (forms::Control *c : form->controls())
        if (auto *e = dynamic_cast<rules::RangedEdit *>(c);
            e && e->name() != "EdNCArmyLimit" && e->name() != "EdBCArmyLimit")
            e->setText("x");
    applyGroups();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedCastle({}).list), "");
}

TEST_F(CastleGroups, UnreadableDurabilityDisplayFileEndsTheApply)
{
    useFakeProcesses();
    std::filesystem::remove(dir / "ui-data" / "WidthOfCityHealth-Enable.vui");
    form->BtnApplyClick();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("WidthOfCityHealth-Enable.vui"), std::string::npos) << ui.errors[0];
    EXPECT_FALSE(form->ProgBar.visible()) << "the apply ended: no bar is left standing";
    EXPECT_EQ(form->ProgBar.position(), 4);
    EXPECT_TRUE(memory->log().empty()) << "nothing of the apply goes in";
}

// A failed write of a place the castle groups write into names, with the
// page, the rules of the step they wrote it in: every such place names
// rules of the page, each place a box changes (found by switching the box
// off) that box's rule, and the places of no box their group.
TEST_F(CastleGroups, AFailedWriteNamesTheRulesOfItsPlace)
{
    useFakeProcesses();
    checkCastleEverything();
    const auto isCastle = [](const game::Origin &o) { return o.step && std::string_view(o.step) == "CastleGroups"; };
    // The castle groups' transfers, each by its address and how many the
    // groups made there before it.
    const auto castleTransfers = [&] {
        ui.messages.clear();
        form->BtnApplyClick();
        std::map<std::pair<std::uint32_t, int>, testsupport::Bytes> out;
        std::map<std::uint32_t, int> seen;
        for (const game::PlannedTransfer &t : form->Game().gathered())
            if (isCastle(t.origin))
                out[{t.address, seen[t.address]++}] = t.bytes;
        return out;
    };
    const auto whole = castleTransfers();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_FALSE(whole.empty());
    const std::vector<game::Place> places(form->Game().places().begin(), form->Game().places().end());
    const auto placeOf = [&](std::uint32_t at) {
        const auto place =
            std::ranges::find_if(places, [at](const game::Place &p) { return p.address <= at && at < p.end(); });
        return place == places.end() ? at : place->address;
    };

    // The rules whose boxes change the groups' transfers into each place.
    std::map<std::uint32_t, std::set<std::string>> rulesAt;
    const auto learn = [&](const std::string &rule) {
        const auto changed = castleTransfers();
        for (const auto &[key, written] : whole)
            if (const auto other = changed.find(key); other == changed.end() || other->second != written)
                rulesAt[placeOf(key.first)].insert(rule);
    };
    for (forms::CheckBox *box : castleBoxes()) {
        box->setChecked(false);
        learn(rules::RuleNameOf(*box));
        box->setChecked(true);
    }
    form->RdBtnSAL.setChecked(true);
    learn("城市兵力上限规则");
    form->RdBtnCAL.setChecked(true);
    EXPECT_EQ(rulesAt[placeOf(0x00599997)], (std::set<std::string>{"培训工兵恢复倍率"}));
    EXPECT_EQ(rulesAt[placeOf(0x004C6C4E)], (std::set<std::string>{"非占领城之港关也有收入"}));

    const std::map<std::uint32_t, std::string> groups = {
        {0x008A99D0, "“石造建筑增加耐久”、“强化城墙增加耐久”"},  // the bonus cave
        {0x008A9BE0, "“据点耐久规则”"},                          // the ceiling
        {0x008A6E34, "“据点耐久规则”"},                          // the durability display
        {0x008EAA30, "“每回合自动增加资源”"},                    // the resource cave
    };
    std::set<std::uint32_t> tried;
    for (const game::Place &place : places) {
        if (!std::ranges::any_of(place.origins, isCastle))
            continue;
        tried.insert(place.address);
        SCOPED_TRACE(testing::Message() << "the place at 0x" << std::hex << place.address << " fails");
        memory->unwritable = {place.address};
        ui.messages.clear();
        form->BtnApplyClick();
        memory->unwritable.clear();
        ASSERT_EQ(ui.messages.size(), 1u);
        const std::string &message = ui.messages[0];
        ASSERT_TRUE(message.starts_with("写入MORAVPK内存失败：")) << message;
        // The page's part of the message: its rules, up to the next page or
        // the place.
        const std::string page = "“城池”页规则";
        const std::size_t from = message.find(page);
        ASSERT_NE(from, std::string::npos) << message;
        const std::size_t to = std::min(message.find("，", from), message.find("的0x", from));
        const std::string named = message.substr(from + page.size(), to - from - page.size());
        for (const std::string &rule : rulesAt[place.address])
            EXPECT_NE(named.find("“" + rule + "”"), std::string::npos) << message;
        if (const auto group = groups.find(place.address); group != groups.end()) {
            EXPECT_EQ(named, group->second) << message;
        }
    }
    for (const auto &[at, rules] : groups)
        EXPECT_TRUE(tried.contains(at)) << std::hex << at;
    memory->unwritable = {0x0047B382};
    ui.messages.clear();
    form->BtnApplyClick();
    memory->unwritable.clear();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("“城池”页规则“存放兵装上限”的0x0047B382（11 字节）。"), std::string::npos)
        << ui.messages[0];
}

TEST_F(CastleGroups, EveryHookOfTheApplyFollowsItsBlock)
{
    useFakeProcesses();
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        if (everything) {
            checkEverything();
            checkCastleEverything();
        }
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_FALSE(form->ProgBar.visible());
        auto check = testsupport::SystemWriteOrderCheck();
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    }
}

}  // namespace
