// The driver's general groups (experience gain, merit, appointment, loyalty):
// exact writes for the form's defaults and with every box on; a bad field
// ends the whole apply with the progress bar at 1; a bad field of the page
// applier ends only the page; every hook of the apply follows its block.
#include "tests/rules/general/GeneralPageFixture.h"

#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <filesystem>

using testsupport::ExpectedGroups;
using testsupport::FirstDifference;
using testsupport::Bytes;
using testsupport::GroupState;

namespace {

class GeneralGroups : public testsupport::GeneralPage {};

TEST_F(GeneralGroups, FormDefaultsWriteEveryAddressInOrder)
{
    attachFake();
    form->ApplyGeneralGroups();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedGroups({}).list), "");
}

TEST_F(GeneralGroups, EveryBoxOnWritesEveryAddressInOrder)
{
    attachFake();
    checkEverything();
    form->ApplyGeneralGroups();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    GroupState s;
    // 统率 -10, 武力 10, 智力 0, 政治 5, 魅力 -3, a zero, then 枪 1 … 水 -8.
    s.gains = {0xF6, 0x0A, 0x00, 0x05, 0xFD, 0x00, 0x01, 0xFF, 0x02, 0xFE, 0x07, 0xF8};
    s.meritPercent = 250;
    s.meritLimit = 30000;
    s.perRank = 6000;
    s.appoint = std::array<int, 3>{4, 14, 0};  // 魅 for both abilities, 政+魅, 统
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedGroups(s).list), "");
}

TEST_F(GeneralGroups, AppointmentComboWithoutSelectionWritesItsFormDefault)
{
    attachFake();
    form->CkBxAIAppoint.setChecked(true);
    for (forms::ComboBox *combo : {&form->CbBxAppointGao, &form->CbBxAppointWen, &form->CbBxAppointWu})
        combo->setItemIndex(-1);
    form->ApplyGeneralGroups();
    GroupState s;
    s.appoint = std::array<int, 3>{6, 12, 5};
    EXPECT_EQ(FirstDifference(memory->log(), ExpectedGroups(s).list), "");
}

// The expectations above rest on these blocks being absent from the build:
// their inputs are not known (which register holds the ability or aptitude
// number; the game's random and chance routines and the lord's record), so
// the experience hooks stay in their off form and the loyalty code is the
// game's own.
TEST_F(GeneralGroups, BlocksWithUnknownInputsAreNotBuilt)
{
    EXPECT_EQ(blocks::rules::find("GeneralExpGain"), nullptr);
    EXPECT_EQ(blocks::rules::find("GeneralLoyaltyBound"), nullptr);
    EXPECT_EQ(blocks::rules::find("GeneralLoyaltyCharm"), nullptr);
}

// The experience-gain cave from a block file: the cave, the gain table, then
// each hook in its box's form; a file that does not reach the aptitude entry
// at offset 0x20 writes nothing of the cave.
TEST_F(GeneralGroups, ExperienceGainFromABlockFile)
{
    const Bytes abilityOn = {0xE9, 0x8F, 0x31, 0x40, 0x00, 0x90, 0x90};
    const Bytes abilityGame = {0x8B, 0xAC, 0x24, 0x84, 0x04, 0x00, 0x00};
    const Bytes aptitudeOn = {0xE9, 0xC6, 0x34, 0x40, 0x00, 0x90, 0x90};
    const Bytes aptitudeGame = {0x8B, 0x8C, 0x24, 0x10, 0x05, 0x00, 0x00};
    const struct {
        std::size_t length;
        bool ability, aptitude, written;
    } cases[] = {{68, true, true, true}, {0x21, true, false, true}, {68, false, true, true},
                 {0x20, true, true, false}, {69, true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.length));
        form->CkBxABExpGain.setChecked(c.ability);
        form->CkBxLvExpGain.setChecked(c.aptitude);
        supplyBlockFile("008AA2C8.bin", std::string(c.length, '\x90'));
        form->ApplyGeneralGroups();
        ASSERT_EQ(ui.messages.size(), c.written ? 0u : 1u);
        const auto &log = memory->log();
        const auto at = [&](std::uint32_t address) {
            return std::find_if(log.begin(), log.end(), [&](const auto &w) { return w.address == address; }) -
                   log.begin();
        };
        const auto cave = at(0x008AA2C8), ability = at(0x004A7134), aptitude = at(0x004A6E1D);
        ASSERT_LT(std::size_t(ability), log.size());
        ASSERT_LT(std::size_t(aptitude), log.size());
        EXPECT_EQ(log[ability].bytes, c.written && c.ability ? abilityOn : abilityGame);
        EXPECT_EQ(log[aptitude].bytes, c.written && c.aptitude ? aptitudeOn : aptitudeGame);
        ASSERT_EQ(std::size_t(cave) < log.size(), c.written);
        if (c.written) {
            Bytes bytes(c.length, 0x90);
            bytes.resize(68, 0xCC);
            EXPECT_EQ(log[cave].bytes, bytes);
            EXPECT_LT(cave, ability);
            EXPECT_LT(cave, aptitude);
        }
    }
}

// The loyalty blocks from their block files: the chosen block with its
// slots set, then the bytes that lead into it (the chance byte and call, the
// jump, the extra decrease right before it), then the chance byte, and the
// block counts as written in the apply like every block; without the chosen
// block's file, or with one of the wrong length, nothing of the loyalty
// rewrite.
TEST_F(GeneralGroups, LoyaltyFromItsBlockFiles)
{
    const struct {
        std::vector<std::pair<const char *, std::size_t>> files;  // name, length
        bool charm;
        bool boxesOn;
        const char *refused;  // the file the message names
        const char *written;  // the file whose block is written
    } cases[] = {
        {{{"0058E75C-A.bin", 75}}, false, false, nullptr, "0058E75C-A.bin"},
        {{{"0058E75C-A.bin", 75}}, false, true, nullptr, "0058E75C-A.bin"},
        {{{"0058E75C-A.bin", 75}, {"0058E75C-B.bin", 75}}, true, true, nullptr, "0058E75C-B.bin"},
        {{{"0058E75C-A.bin", 75}, {"0058E75C-B.txt", 75}}, false, false, nullptr, "0058E75C-A.bin"},
        {{{"0058E75C-A.bin", 75}}, true, true, nullptr, nullptr},
        {{{"0058E75C-A.bin", 75}, {"0058E75C-B.bin", 74}}, true, false, "blocks/0058E75C-B.bin", nullptr},
        {{{"0058E75C-A.bin", 76}}, false, false, "blocks/0058E75C-A.bin", nullptr},
        {{{"0058E75C.bin", 75}}, false, false, "blocks/0058E75C.bin", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.files[0].first) + (c.files.size() > 1 ? " and B" : "") + (c.charm ? ", charm" : "") +
                     (c.boxesOn ? ", boxes on" : ""));
        std::filesystem::remove_all(dir / "blocks");
        // Each file a different byte, in hex text or raw.
        auto contents = [](const std::string &name, std::size_t length) {
            const bool b = name.find("-B") != std::string::npos;
            if (name.ends_with(".txt")) {
                std::string text;
                for (std::size_t i = 0; i < length; ++i)
                    text += b ? "91 " : "90 ";
                return text;
            }
            return std::string(length, b ? '\x91' : '\x90');
        };
        for (std::size_t i = 1; i < c.files.size(); ++i)
            writeFile(std::string("blocks/") + c.files[i].first, contents(c.files[i].first, c.files[i].second));
        supplyBlockFile(c.files[0].first, contents(c.files[0].first, c.files[0].second));
        form->CkBxCharmToLoyalty.setChecked(c.charm);
        for (forms::CheckBox *box :
             {&form->CkBxLoyaltyDownLimit, &form->CkBxLoyaltyDownPlus, &form->CkBxLoyaltyDownProb})
            box->setChecked(c.boxesOn);
        form->EdLoyaltyDownLimit.setText("10");
        form->EdLoyaltyDownPlus.setText("5");
        form->EdLoyaltyDownProb.setText("30");
        startApplyRecord();
        form->ApplyGeneralGroups();
        EXPECT_EQ(form->Game().blockWritten(0x0058E75C), c.written != nullptr);
        if (c.refused) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].find(c.refused), std::string::npos) << ui.messages[0];
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        }

        testsupport::Writes expected = ExpectedGroups({});
        if (c.written) {
            const std::uint8_t bound = c.boxesOn ? 10 : 4;
            Bytes block(75, c.charm ? 0x91 : 0x90);
            if (c.charm) {
                block[60] = bound;
            } else {
                block[26] = bound + 1;
                block[61] = bound + 1;
            }
            expected.bytes(0x0058E75C, block);
            // The chance call with the chance as its first byte.
            expected.bytes(0x0058E712, {std::uint8_t(c.boxesOn ? 70 : 67), 0xE8, 0xB8});
            expected.u8(0x0058E726, 0x00);
            expected.u8(0x0058E75B, c.boxesOn ? 5 : 2);
        }
        EXPECT_EQ(FirstDifference(memory->log(), expected.list), "");
    }
}

TEST_F(GeneralGroups, BadFieldEndsTheWholeApplyWithProgressAtOne)
{
    useFakeProcesses();
    ASSERT_NO_FATAL_FAILURE(addLaterStepAfter("GeneralGroups"));

    const std::uint32_t pageEnd = 0x0084AA31 + 48 * 15;
    const struct {
        const char *box;
        const char *field;  // an edit, or a value list with its row
        int row;
        const char *text;
        const char *message;
        std::uint32_t lastWrite;
    } cases[] = {
        {"CkBxABExpGain", "VLEABExpGain", 3, "11", "请正确填写能力经验获取增益／衰减【-10～10】!", pageEnd},
        {"CkBxABExpGain", "VLEABExpGain", 1, "-11", "请正确填写能力经验获取增益／衰减【-10～10】!", pageEnd},
        {"CkBxLvExpGain", "VLELvExpGain", 6, "11", "请正确填写适性经验获取增益／衰减【-10～10】!", pageEnd},
        {"CkBxLvExpGain", "VLELvExpGain", 2, "", "请正确填写适性经验获取增益／衰减【-10～10】!", pageEnd},
        {"CkBxContribGain", "EdContribGain", 0, "501", "请正确填写功绩获取速度倍率【0～500】!", 0x008A9E20},
        {"CkBxContribLimit", "EdContribLimit", 0, "60001", "请正确填写武将功绩上限【0～60000】!", 0x004A6D62},
        {"CkBxPerOfficialRank", "EdPerOfficialRank", 0, "6001", "请正确填写每级官阶所需要的功绩【0～6000】!",
         0x0048A7BC},
        {"CkBxLoyaltyDownLimit", "EdLoyaltyDownLimit", 0, "101", "请正确填写忠诚下降基数上限【0～100】!", 0x005FB097},
        {"CkBxLoyaltyDownPlus", "EdLoyaltyDownPlus", 0, "x", "请正确填写符节台附加减忠【0～100】!", 0x005FB097},
        {"CkBxLoyaltyDownProb", "EdLoyaltyDownProb", 0, "-1", "请正确填写掌握人心的忠诚下降概率【0～100】!",
         0x005FB097},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        auto *box = form->find<forms::CheckBox>(c.box);
        ASSERT_TRUE(box);
        laterStepRan = false;
        EXPECT_EQ(applyWithBadField({box, form->find(c.field), c.row, c.text}, c.message, memory,
                                    [&] { form->BtnApplyClick(); }),
                  c.lastWrite);
        EXPECT_TRUE(form->ProgBar.visible());
        EXPECT_EQ(form->ProgBar.position(), 1);
        EXPECT_FALSE(laterStepRan);
        EXPECT_TRUE(form->TimerScan.enabled());
    }
}

TEST_F(GeneralGroups, BadPageFieldEndsOnlyThePage)
{
    useFakeProcesses();
    form->CkBxABMaximum.setChecked(true);
    form->EdABMaximum.setText("251");
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写能力上限【1～250】!"});
    EXPECT_FALSE(form->ProgBar.visible()) << "the apply ran to its end";
    EXPECT_EQ(form->ProgBar.position(), 100);
    EXPECT_EQ(memory->peek(0x004A6D8A, 2), (testsupport::Bytes{0x60, 0xEA})) << "the groups after the page ran";
    EXPECT_EQ(memory->peek(0x0048A172, 1), (testsupport::Bytes{0x00})) << "the rest of the page did not";
}

TEST_F(GeneralGroups, EveryHookOfTheApplyFollowsItsBlock)
{
    useFakeProcesses();
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        if (everything)
            checkEverything();
        memory->clearLog();
        form->BtnApplyClick();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        auto check = testsupport::SystemWriteOrderCheck();
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    }
}

}  // namespace
