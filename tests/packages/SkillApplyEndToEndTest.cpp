// The skill tables applied to the stand-in game by the apply command: skills
// created and changed in the skill dialog reach the game's records, skills
// whose rows carry only a name keep the game's own record.
#include "common/GameText.h"
#include "common/TextCodec.h"
#include "packages/SkillForm.h"
#include "packages/SkillTable.h"
#include "tests/app/AppFixture.h"
#include "tests/support/StandInGame.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

class SkillApplyEndToEnd : public testsupport::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        installUiData();
        installEffectPackages();
        writeFile("effect-conf/AdditionalEffect.vcp",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>E</PackageName>"
                  "<SkillEffectItems><SkillEffectItem><SkillEffectIndex>35</SkillEffectIndex><SkillEffectName>会心"
                  "</SkillEffectName></SkillEffectItem><SkillEffectItem><SkillEffectIndex>164</SkillEffectIndex>"
                  "<SkillEffectName>骑兵</SkillEffectName></SkillEffectItem></SkillEffectItems></SkillEffectPackage>");
        form->FormShow();
    }
    // Shows the dialog of the next command and fills it.
    void inDialog(std::function<void(packages::TSkillForm &)> fill)
    {
        ui.modalScripts.push_back([fill = std::move(fill)](forms::Form &f) {
            fill(dynamic_cast<packages::TSkillForm &>(f));
            return forms::ModalResult::Ok;
        });
    }
    // The game's bytes of a text (Big5 while the edition switch is down).
    Bytes text(const std::string &utf8, std::size_t width) const
    {
        const std::string game = common::GbkToBig5(common::Utf8ToGbk(utf8), form->SpBtnSChn.down());
        Bytes out(game.begin(), game.end());
        out.resize(width, 0);
        return out;
    }
};

constexpr std::uint32_t record(int k)
{
    return k < 100 ? packages::GameSkillTable + 108 * k : packages::ExtendedSkillTable + 108 * (k - 100);
}
constexpr std::uint32_t combo(int k) { return packages::SkillComboTable + 30 * k; }

TEST_F(SkillApplyEndToEnd, DialogSkillsReachTheStandInGame)
{
    ASSERT_EQ(form->LstVwSkillEffect.count(), 2);
    // A new skill 100: effects 164 and 35, fits 骑兵.
    inDialog([](packages::TSkillForm &d) {
        d.EdName.setText("神速");
        d.MmDescription.setText("骑兵移动力上升");
        d.CbBxType.userSelect(1);
        d.CbBxLevel.userSelect(3);
        d.slot(0).userSelect(2);
        d.slot(3).userSelect(1);
        d.troopBox(3).click();
    });
    form->NSkillCreateClick();
    // Skill 4 carries only its number and name by default; completed in the
    // dialog it replaces the game's skill.
    inDialog([](packages::TSkillForm &d) {
        d.MmDescription.setText("推进说明");
        d.CbBxType.userSelect(0);
        d.CbBxLevel.userSelect(1);
        d.slot(0).userSelect(1);
    });
    form->LstVwSkill.select(4);
    form->NSkillModifyClick();
    ASSERT_EQ(ui.modalForms.size(), 2u);

    testsupport::StandInGame game;
    {
        // The game's own record of skill 50 and its name-prefix entry.
        auto memory = game.openMemory();
        const Bytes own(108, 0x5A);
        ASSERT_TRUE(memory->write(record(50), own.data(), own.size()));
        ASSERT_TRUE(memory->write(packages::SkillNamePrefixTable + 8 * 50, own.data(), 8));
    }
    applyToStandInGame(game);

    auto read = [&game](std::uint32_t address, std::size_t n) { return game.read(address, n); };
    auto read32 = [&game](std::uint32_t address) { return game.read32(address); };
    const Bytes head = {0x0C, 0xC9, 0x79, 0x00};

    // Skill 100 from the dialog: template head, name, description, level 4,
    // category 攻击, effects 164 then 35, troop type 骑兵.
    EXPECT_EQ(read(record(100), 4), head);
    EXPECT_EQ(read(record(100) + 4, 24), text("神速", 24));
    EXPECT_EQ(read(record(100) + 28, 68), text("骑兵移动力上升", 68));
    EXPECT_EQ(read32(record(100) + 96), 4u);
    EXPECT_EQ(read32(record(100) + 100), 1u);
    EXPECT_EQ(read(combo(100), 6), (Bytes{0xA4, 0x00, 0x23, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(read(combo(100) + 24, 6), (Bytes{0, 0, 0, 1, 0, 0}));

    // Skill 4 completed in the dialog, with its name-prefix entry.
    EXPECT_EQ(read(record(4) + 4, 9), text("推进", 9));
    EXPECT_EQ(read32(record(4) + 96), 2u);
    EXPECT_EQ(read(combo(4), 4), (Bytes{0x23, 0x00, 0xFF, 0xFF}));
    Bytes prefix = {4, 0, 0, 0};
    const Bytes name = text("推进", 4);
    prefix.insert(prefix.end(), name.begin(), name.end());
    EXPECT_EQ(read(packages::SkillNamePrefixTable + 8 * 4, 8), prefix);

    // Skill 0 from the default data; skill 50 keeps the game's own record but
    // gets the empty combination record; an unlisted extended skill is "新增".
    EXPECT_EQ(read(record(0) + 4, 9), text("飞将", 9));
    EXPECT_EQ(read(combo(0), 4), (Bytes{0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(read(record(50), 108), Bytes(108, 0x5A));
    EXPECT_EQ(read(packages::SkillNamePrefixTable + 8 * 50, 8), Bytes(8, 0x5A));
    Bytes none(24, 0xFF);
    none.resize(30, 0);
    EXPECT_EQ(read(combo(50), 30), none);
    EXPECT_EQ(read(record(999), 8), (Bytes{0x0C, 0xC9, 0x79, 0x00, 0xB7, 0x73, 0xBC, 0x57}));
    EXPECT_EQ(read(record(255), 8), (Bytes{0x0C, 0xC9, 0x79, 0x00, ' ', ' ', ' ', ' '}));
}

}  // namespace
