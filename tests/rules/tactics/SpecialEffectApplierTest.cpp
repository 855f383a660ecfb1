// The unit-type special effects applier through the write-recording fake: the
// exact writes for the form's defaults and for every box on, the messages of
// bad fields and where writing stops, the forced duel's block, and the
// act-again hooks that are written only while their box is on.
#include "tests/rules/tactics/TacticsPageFixture.h"

#include "app/MainUnit.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <functional>

using rules::RangedEdit;
using testsupport::Bytes;
using testsupport::FirstDifference;
using testsupport::Writes;

namespace {

// What the applier writes for a state of the five tabs (defaults: every box off).
struct SpecialState {
    // With the spiral box on, the status is the list's item index plus 1, so item 6 is expected as
    // 7. The 0 here is what is written while the box is off.
    std::uint8_t spiralStatus = 0, spiralNormal = 15, spiralCritical = 100;
    bool smashOn = false;
    // Unlike the spiral's, this status starts at 1. The smash block is written whether its box is
    // on or off, and turning the box on with the form's own values changes nothing in the block.
    std::uint8_t smashStatus = 1, smashNormal = 15, smashCritical = 100;
    bool pierceOn = false;
    std::uint8_t pierceWithout = 25, pierceWith = 50;
    bool tech3On = false;
    std::uint8_t tech3Status = 6, tech3Probability = 50, tech3Turns = 3;
    std::uint8_t arrowShield = 30, bigShield = 30, capture = 30;
    // Table order: fire arrows, piercing shot, barrage. All three bytes go out in one write.
    std::array<std::uint8_t, 3> sniping{0, 1, 2};
    std::uint8_t snipingCritical = 1;
    bool forestAll = false;
    std::uint8_t cavalryTroops = 100, cavalryDurability = 100;
    bool chargeOn = false;
    int chargeTech = 0;  // item of CbBxHorseChargeTech (read only with the box on)
    float charge = 0.05f;
    std::int32_t duelBase = 0;
    bool duelAlways = false;
    // Only entries 0 and 2 have a field on the page; entry 1 stays 1 whatever is typed.
    std::array<std::uint8_t, 3> kill{0, 1, 2};
    std::uint8_t killCritical = 2, killHighDeath = 2;
    bool reactionOn = false;
    int reactionTech = 0;  // item of CbBxHorseReactionTech (read only with the box on)
    // The fields hold percentages and the game gets the factor: 180 becomes 1.8 and 55 becomes
    // 0.55.
    float wellTower = 1.8f, catapult = 1.2f;
    bool sameSpread = false;
};

// Returns a copy, so a caller can patch single bytes without changing the shared block. The name
// must be one the block table holds, because the result is dereferenced at once.
Bytes Block(const char *name)
{
    const blocks::Block *b = blocks::rules::find(name);
    return Bytes(b->bytes.begin(), b->bytes.end());
}

// Used both by group 11 and by the bad-field cases, where the unedited block is all that the
// failing group leaves behind.
Bytes CavalryBlock() { return Block("CavalryVsBases"); }

// The applier's writes, in groups counted in the order it writes them, up to
// group `lastGroup` (a group's writes all come after its checks).
Writes ExpectedSpecial(const SpecialState &s, int lastGroup = 19)
{
    Writes w;
    // Runs a group's writes only if its number is within lastGroup. A failure in group 3 is
    // therefore expected as lastGroup 2, and lastGroup 0 gives an empty list. Renumbering a group
    // means changing the lastGroup values of the bad-field cases as well.
    auto group = [&](int n, auto &&write) {
        if (n <= lastGroup)
            write();
    };
    group(1, [&] {
        // The spiral thrust's first patch with its two probabilities.
        w.bytes(0x00593D28, {0x75, 0x04, 0x6A, s.spiralNormal, 0xEB, 0x02, 0x6A, s.spiralCritical});
        // This write and the next depend on each other. The jump at 0x00593D3A ends at 0x00593D3C,
        // and adding 0x0F gives 0x00593D4B, which is the store in the next write, just past its
        // increment and filler byte. Moving either patch breaks that landing.
        w.bytes(0x00593D3A, {0x74, 0x0F, 0x45, 0x55});
        w.bytes(0x00593D49, {0x40, 0x90, 0x89, 0x44, 0x24, 0x20});
        w.u8(0x00593DB7, s.spiralStatus);
    });
    // The settings are put into the copy before it is written, so the block reaches the game
    // complete, in one write. The offsets 86, 112 and 113 are positions inside the block and must
    // follow any change to its code.
    group(2, [&] {
        Bytes block = Block("SpearThrustSmash");
        block.at(86) = s.smashStatus;
        block.at(112) = s.smashNormal;
        block.at(113) = s.smashCritical;
        // The order depends on the box. When on, the block is written before the jump that leads
        // into it; when off, the game's own bytes replace the jump before the block is rewritten.
        // Either way no jump points at a block that is still being changed.
        if (s.smashOn) {
            w.bytes(0x008EADA0, block);
            // The jump ends at 0x005944A4, and adding 0x003568FC gives 0x008EADA0, the start of
            // the block. The two extra bytes bring the patch to seven, the length of the two game
            // instructions it replaces.
            w.bytes(0x0059449F, {0xE9, 0xFC, 0x68, 0x35, 0x00, 0x31, 0xC0});
        } else {
            w.bytes(0x0059449F, {0x8B, 0x7E, 0x5C, 0x8B, 0x5C, 0x24, 0x1C});
            w.bytes(0x008EADA0, block);
        }
    });
    // Same scheme as the smash block: offsets 40 and 41 take the damage without and with the tech,
    // and the on and off branches reverse the order of block and hook.
    group(3, [&] {
        Bytes block = Block("SpearPierce");
        block.at(40) = s.pierceWithout;
        block.at(41) = s.pierceWith;
        if (s.pierceOn) {
            w.bytes(0x008EAE18, block);
            w.bytes(0x005B14EF, {0xE9, 0x24, 0x99, 0x33, 0x00});
        } else {
            w.bytes(0x005B14EF, {0x89, 0x46, 0x0C, 0xEB, 0x46});
            w.bytes(0x008EAE18, block);
        }
    });
    // Three settings go into one block: the probability at 46, the turns at 62 and the status at
    // 64.
    group(4, [&] {
        Bytes block = Block("SpearTech3Counter");
        block.at(64) = s.tech3Status;
        block.at(46) = s.tech3Probability;
        block.at(62) = s.tech3Turns;
        if (s.tech3On) {
            w.bytes(0x008EB5B8, block);
            // The hook copies ESP into ECX before its call pushes a return address, so ECX still
            // holds the game's own stack position. The call therefore starts two bytes into the
            // write, at 0x005864BC, and leads to 0x008EB5B8.
            w.bytes(0x005864BA, {0x8B, 0xCC, 0xE8, 0xF7, 0x50, 0x36, 0x00});
        } else {
            w.bytes(0x005864BA, {0x8B, 0x84, 0x24, 0x28, 0x05, 0x00, 0x00});
            w.bytes(0x008EB5B8, block);
        }
    });
    // The probability is stored at two code addresses and both must get the same value; the big
    // shield below works the same way.
    group(5, [&] {
        w.u8(0x005AE04D, s.arrowShield);
        w.u8(0x005B0AED, s.arrowShield);
    });
    group(6, [&] {
        w.u8(0x005AE095, s.bigShield);
        w.u8(0x005B0B24, s.bigShield);
    });
    group(7, [&] { w.u8(0x004B18A0, s.capture); });
    group(8, [&] {
        // The table goes first because the next write makes the code read it: the last four bytes
        // there are the address 0x008E82A4, indexed by EAX. The kill table starts four bytes
        // earlier and is three bytes long, so the two do not overlap.
        w.bytes(0x008E82A4, Bytes(s.sniping.begin(), s.sniping.end()));
        w.bytes(0x005974E7, {0xBD, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xB6, 0xA8, 0xA4, 0x82, 0x8E, 0x00});
        w.u8(0x00594F63, 0x04);
        w.u8(0x005950FD, 0x04);
        // Three consecutive pointers are set to 0x005974EC. That is five bytes into the code
        // written above, so they lead straight to the table read and skip the instruction that
        // clears EBP.
        for (std::uint32_t a : {0x005975BCu, 0x005975C0u, 0x005975C4u})
            w.bytes(a, {0xEC, 0x74, 0x59, 0x00});
    });
    // The bonus is added only when ESI is not zero; otherwise the short jump skips the three-byte
    // addition. Its operand is a signed byte, which the field's limit of 100 keeps positive.
    group(9, [&] { w.bytes(0x00597536, {0x85, 0xF6, 0x74, 0x03, 0x83, 0xC0, s.snipingCritical, 0x03, 0xC3, 0x8B}); });
    // A jump of length 0 goes on to the next instruction, so the game's conditional branch over
    // 0x3E bytes is never taken. Both forms are two bytes long.
    group(10, [&] { w.bytes(0x005A4BFD, s.forestAll ? Bytes{0xEB, 0x00} : Bytes{0x75, 0x3E}); });
    group(11, [&] {
        // The block is written unedited first, then its bytes 13 and 26 are overwritten with the
        // two percentages, and the hook comes last. Both fields are checked between the block and
        // those two bytes, so a bad field leaves the block as built and no hook.
        w.bytes(0x008EA820, CavalryBlock());
        w.u8(0x008EA82D, s.cavalryTroops);
        w.u8(0x008EA83A, s.cavalryDurability);
        // The hook keeps a store of EAX in front of its jump. The jump thus starts at 0x005B0586,
        // and 0x005B058B plus 0x0033A295 gives 0x008EA820.
        w.bytes(0x005B0583, {0x89, 0x45, 0x10, 0xE9, 0x95, 0xA2, 0x33, 0x00});
    });
    group(12, [&] {
        Bytes block = Block("CavalryCharge");
        if (s.chargeOn) {
            // Item 0 asks for no tech and clears byte 46, leaving the tech number alone. Any other
            // item puts its tech at byte 39 as index plus 11, so item 1 is tech 12 and item 4 is
            // tech 15. With the box off neither byte is touched.
            if (s.chargeTech == 0)
                block.at(46) = 0x00;
            else
                block.at(39) = std::uint8_t(s.chargeTech + 11);
            w.bytes(0x008EA4E8, block);
            // The bonus has to be in place before the hook below makes the block reachable.
            w.f32(0x008E81D0, s.charge);
            w.bytes(0x005B0226, {0xE9, 0xBD, 0xA2, 0x33, 0x00});
        } else {
            w.bytes(0x005B0226, {0x83, 0xC4, 0x04, 0x85, 0xC0});
            w.bytes(0x008EA4E8, block);
            w.f32(0x008E81D0, s.charge);
        }
    });
    group(13, [&] {
        // Converted to unsigned so the shifts below split it into bytes, lowest first. The value
        // begins 13 bytes into the patch, at 0x0058A5A4, which is where the tests read it back.
        const auto b = static_cast<std::uint32_t>(s.duelBase);
        w.bytes(0x0058A597,
                {0x8B, 0xC6, 0x6A, 0x05, 0xE8, 0x88, 0xE2, 0x35, 0x00, 0x8B, 0xF0, 0x81, 0xC6, std::uint8_t(b),
                 std::uint8_t(b >> 8), std::uint8_t(b >> 16), std::uint8_t(b >> 24), 0x55});
        // The forced form jumps from 0x0058A58F over 8 bytes to 0x0058A597, the first byte of the
        // patch above. That patch must therefore be written first and keep its start address.
        w.bytes(0x0058A58D, s.duelAlways ? Bytes{0xEB, 0x08} : Bytes{0x5F, 0x5D});
    });
    group(14, [&] {
        // The table precedes its reader. The code subtracts 9 and leaves the table alone unless
        // the result is 0 to 2, so a value of 11 reads entry 2. Both exits land at 0x00597639,
        // right after these 20 bytes.
        w.bytes(0x008E82A0, Bytes(s.kill.begin(), s.kill.end()));
        w.bytes(0x00597625, {0x83, 0xE8, 0x09, 0x7C, 0x0F, 0x83, 0xF8, 0x02, 0x7F, 0x0A,
                             0x0F, 0xB6, 0x98, 0xA0, 0x82, 0x8E, 0x00, 0x8D, 0x6D, 0x00});
    });
    group(15, [&] {
        w.u8(0x00597653, s.killCritical);
        w.u8(0x00597645, s.killHighDeath);
    });
    group(16, [&] {
        // The act-again blocks whatever the box says (the check's switch EB
        // while it is off), each after what it calls; its hooks only with the
        // box on, after every block.
        w.bytes(0x008EAB40, Block("ActAgainState"));
        w.bytes(0x008EABC0, Block("ActAgainEntry"));
        Bytes check = Block("ActAgainCheck");
        // Only the opcode changes: 75 jumps on a condition, EB jumps regardless. The distance byte
        // after it serves both, so the check leaves at once while the box is off.
        check.at(10) = s.reactionOn ? 0x75 : 0xEB;
        // Item 0 clears byte 24 so that no tech is needed; a higher item sets byte 17 to index
        // plus 11, for example 3 to tech 14. Both tests include the box, since the list is not
        // read while it is off.
        if (s.reactionOn && s.reactionTech == 0)
            check.at(24) = 0x00;
        if (s.reactionOn && s.reactionTech > 0)
            check.at(17) = std::uint8_t(s.reactionTech + 11);
        w.bytes(0x008EAC28, check);
        w.bytes(0x008EAC90, Block("ActAgainStubs"));
        w.bytes(0x008EAD00, Block("ActAgainAdjust"));
        w.bytes(0x008EAD68, Block("ActAgainOrders"));
        if (!s.reactionOn)
            return;
        // The first three hooks adjust the stack before calling, so each call starts three bytes
        // in. They enter the ActAgainEntry block at offsets 0, 0x18 and 0x40; shifting code inside
        // that block would break the later two.
        w.bytes(0x005ADA79, {0x83, 0xC4, 0x08, 0xE8, 0x3F, 0xD1, 0x33, 0x00});
        w.bytes(0x00579CFD, {0x83, 0xC4, 0x08, 0xE8, 0xD3, 0x0E, 0x37, 0x00});
        w.bytes(0x00576C66, {0x83, 0xC4, 0x08, 0xE8, 0x92, 0x3F, 0x37, 0x00});
        // Calls into the ActAgainState block at offset 0x60, not at its start.
        w.bytes(0x00599B99, {0xE8, 0x02, 0x10, 0x35, 0x00});
        // This jump and the next three enter ActAgainStubs at 0x008EAC90, 0x008EACA8, 0x008EACC0
        // and 0x008EACD8, so each stub must keep its 24-byte slot.
        w.bytes(0x0057AE31, {0xE9, 0x5A, 0xFE, 0x36, 0x00});
        w.bytes(0x00579F07, {0xE9, 0x9C, 0x0D, 0x37, 0x00});
        w.bytes(0x005A8E7C, {0xE9, 0x3F, 0x1E, 0x34, 0x00});
        w.bytes(0x00496B87, {0xE9, 0x4C, 0x41, 0x45, 0x00});
        // From here five hooks lead into ActAgainAdjust, at offsets 0, 0x20, 0x40 and 0x50; the
        // calls at 0x005A3252 and 0x005A441D share the last one. Distances are relative to the end
        // of each instruction, so moving the block means recomputing all five.
        w.bytes(0x005A3A34, {0xE9, 0xC7, 0x72, 0x34, 0x00});
        w.bytes(0x005A4E5C, {0x8D, 0x0C, 0x8D, 0x68, 0x0E, 0xFB, 0x06, 0x8B, 0x01, 0xE9, 0xB6, 0x5E, 0x34, 0x00});
        w.bytes(0x005A3135, {0xE8, 0x06, 0x7C, 0x34, 0x00});
        w.bytes(0x005A3252, {0xE8, 0xF9, 0x7A, 0x34, 0x00});
        w.bytes(0x005A441D, {0xE8, 0x2E, 0x69, 0x34, 0x00});
        w.bytes(0x005AD9D3, {0xE9, 0x90, 0xD3, 0x33, 0x00});
    });
    group(17, [&] {
        // The value is written before the game's code is given its address. The catapult group
        // follows the same order.
        w.f32(0x008E8294, s.wellTower);
        w.u32(0x005AFFFF, 0x008E8294);
    });
    group(18, [&] {
        w.f32(0x008E8298, s.catapult);
        w.u32(0x005B0080, 0x008E8298);
    });
    group(19, [&] { w.u8(0x00595EC5, s.sameSpread ? 0x00 : 0x66); });
    return w;
}

class SpecialEffectApplier : public testsupport::TacticsPage {
protected:
    // Compares the whole log with the expected list, order included, so an extra, missing or
    // swapped write fails just as a wrong byte does.
    void expectWrites(const SpecialState &s, int lastGroup = 19)
    {
        EXPECT_EQ(FirstDifference(memory->log(), ExpectedSpecial(s, lastGroup).list), "");
    }
};

TEST_F(SpecialEffectApplier, FormDefaultsWriteTheirBytes)
{
    form->ApplySpecialEffectPage();
    EXPECT_TRUE(ui.messages.empty());
    expectWrites(SpecialState());
    // The defaults' bytes of the floats and of the tables.
    EXPECT_EQ(memory->peek(0x008E81D0, 4), (Bytes{0xCD, 0xCC, 0x4C, 0x3D}));
    EXPECT_EQ(memory->peek(0x008E8294, 4), (Bytes{0x66, 0x66, 0xE6, 0x3F}));
    EXPECT_EQ(memory->peek(0x008E8298, 4), (Bytes{0x9A, 0x99, 0x99, 0x3F}));
    EXPECT_EQ(memory->peek(0x0058A5A4, 4), (Bytes{0x00, 0x00, 0x00, 0x00}));
    // Two applies with the same settings write the same bytes.
    const auto first = memory->log();
    // Dropping the log leaves only the second run's writes to compare with the saved copy of the
    // first.
    memory->clearLog();
    form->ApplySpecialEffectPage();
    EXPECT_EQ(FirstDifference(memory->log(), first), "");
}

TEST_F(SpecialEffectApplier, EveryBoxOnWritesTheValuesInOrder)
{
    auto &f = *form;
    for (forms::CheckBox *box : {&f.CkBxQLevel2Chaos,    &f.CkBxQLevel3Chaos,    &f.CkBxQATactisDamage,
                                 &f.CkBxQATech3Status,   &f.CkBxArrowShield,     &f.CkBxBigShield,
                                 &f.CkBxSpecialCapJI,    &f.CkBxSpecialInjBase,  &f.CkBxSpecialInjBurst,
                                 &f.CkBxForestNoAtk,     &f.CkBxQBvsJD,          &f.CkBxQBvsSS,
                                 &f.CkBxHorseCharge,     &f.CkBxSpecialPKBase,   &f.CkBxSpecialPKWithoutCond,
                                 &f.CkBxSpecialKillBase, &f.CkBxSpecialKillPlus, &f.CkBxHorseReaction,
                                 &f.CkBxJLvsJD,          &f.CkBxTSvsJD,          &f.CkBxSameSpread})
        box->setChecked(true);
    SpecialState s;
    // Values are chosen to differ from the defaults and often sit on a limit, such as 0, 99 or
    // 100, so a swapped field or a default left in place shows up in the bytes.
    f.CbBxQLevel2Status.setItemIndex(6);
    f.EdQLevel2ChaosBase.setText("0");
    f.EdQLevel2ChaosBurst.setText("99");
    s.spiralStatus = 7;
    s.spiralNormal = 0;
    s.spiralCritical = 99;
    f.CbBxQLevel3Status.setItemIndex(3);
    f.EdQLevel3ChaosBase.setText("40");
    f.EdQLevel3ChaosBurst.setText("0");
    s.smashOn = true;
    s.smashStatus = 4;
    s.smashNormal = 40;
    s.smashCritical = 0;
    s.pierceOn = true;
    f.CbBxQATech3Status.setItemIndex(0);
    f.EdQATech3Prob.setText("100");
    f.EdQATech3Turn.setText("1");
    s.tech3On = true;
    s.tech3Status = 1;
    s.tech3Probability = 100;
    s.tech3Turns = 1;
    f.EdArrowShield.setText("100");
    f.EdBigShield.setText("0");
    f.EdSpecialCapJI.setText("55");
    s.arrowShield = 100;
    s.bigShield = 0;
    s.capture = 55;
    f.EdSpecialInjBase1.setText("10");
    f.EdSpecialInjBase2.setText("20");
    f.EdSpecialInjBase3.setText("100");
    s.sniping = {10, 20, 100};
    f.EdSpecialInjBurst.setText("7");
    s.snipingCritical = 7;
    f.RdBtnForestNoAtkAll.setChecked(true);
    s.forestAll = true;
    f.EdQBvsJD.setText("0");
    f.EdQBvsSS.setText("55");
    s.cavalryTroops = 0;
    s.cavalryDurability = 55;
    f.EdHorseCharge.setText("20");
    f.CbBxHorseChargeTech.setItemIndex(4);  // 精锐骑兵, tech 15
    s.chargeOn = true;
    s.chargeTech = 4;
    s.charge = 0.2f;
    f.CbBxHorseReactionTech.setItemIndex(3);  // 骑射, tech 14
    s.reactionOn = true;
    s.reactionTech = 3;
    f.EdSpecialPKBase.setText("100");
    s.duelBase = 100;
    s.duelAlways = true;
    f.EdSpecialKillBase1.setText("10");
    f.EdSpecialKillBase2.setText("20");
    // The second field goes to entry 2, not entry 1, which keeps its 1.
    s.kill = {10, 1, 20};
    f.EdSpecialKillBurst.setText("3");
    f.EdSpecialKillHDM.setText("4");
    s.killCritical = 3;
    s.killHighDeath = 4;
    // 200 is the highest value accepted and becomes 2.0.
    f.EdJLvsJD.setText("200");
    f.EdTSvsJD.setText("55");
    s.wellTower = 2.0f;
    s.catapult = 0.55f;
    s.sameSpread = true;

    form->ApplySpecialEffectPage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    expectWrites(s);
    EXPECT_EQ(memory->peek(0x008E81D0, 4), (Bytes{0xCD, 0xCC, 0x4C, 0x3E}));
    EXPECT_EQ(memory->peek(0x008E8294, 4), (Bytes{0x00, 0x00, 0x00, 0x40}));
    EXPECT_EQ(memory->peek(0x008E8298, 4), (Bytes{0xCD, 0xCC, 0x0C, 0x3F}));
    EXPECT_EQ(memory->peek(0x0058A5A4, 4), (Bytes{0x64, 0x00, 0x00, 0x00}));
}

TEST_F(SpecialEffectApplier, SingleSettings)
{
    struct Case {
        const char *name;
        std::function<void(app::TMainForm &)> set;
        std::function<void(SpecialState &)> expect;
    };
    const Case cases[] = {
        {"first status writes 1",
         [](app::TMainForm &f) {
             f.CkBxQLevel2Chaos.setChecked(true);
             f.CbBxQLevel2Status.setItemIndex(0);
         },
         [](SpecialState &s) { s.spiralStatus = 1; }},
        {"boxes off: bad texts are not read",
         [](app::TMainForm &f) {
             // These texts would each stop the page if they were read. With their boxes off the
             // expected state is the plain default and no message appears.
             for (RangedEdit *e : {&f.EdQLevel2ChaosBase, &f.EdQATech3Turn, &f.EdArrowShield, &f.EdSpecialInjBase3,
                                   &f.EdHorseCharge, &f.EdSpecialPKBase, &f.EdSpecialKillHDM, &f.EdJLvsJD})
                 e->setText("x");
         },
         [](SpecialState &) {}},
        {"forest box on with 仅弩兵 writes the game's branch",
         [](app::TMainForm &f) { f.CkBxForestNoAtk.setChecked(true); }, [](SpecialState &) {}},
        {"forest box off with 所有兵种 writes the game's branch",
         [](app::TMainForm &f) { f.RdBtnForestNoAtkAll.setChecked(true); }, [](SpecialState &) {}},
        {"charge 0 writes 0.0",
         [](app::TMainForm &f) {
             f.CkBxHorseCharge.setChecked(true);
             f.EdHorseCharge.setText("0");
         },
         [](SpecialState &s) {
             s.chargeOn = true;
             s.charge = 0.0f;
         }},
        {"charge on with 无: the bonus without the tech", [](app::TMainForm &f) { f.CkBxHorseCharge.setChecked(true); },
         [](SpecialState &s) { s.chargeOn = true; }},
        {"charge on with 锻炼骑兵 (tech 12)",
         [](app::TMainForm &f) {
             f.CkBxHorseCharge.setChecked(true);
             f.CbBxHorseChargeTech.setItemIndex(1);
         },
         [](SpecialState &s) {
             s.chargeOn = true;
             s.chargeTech = 1;
         }},
        {"charge off: the tech list is not read", [](app::TMainForm &f) { f.CbBxHorseChargeTech.setItemIndex(2); },
         [](SpecialState &) {}},
        {"well tower 180 is the default float, 0 is 0.0",
         [](app::TMainForm &f) {
             // The well tower field keeps its 180, so only the catapult factor is expected to
             // differ.
             f.CkBxJLvsJD.setChecked(true);
             f.CkBxTSvsJD.setChecked(true);
             f.EdTSvsJD.setText("0");
         },
         [](SpecialState &s) { s.catapult = 0.0f; }},
        {"turns 5 accepted into the tech-3 block; pierce 200 (C8)",
         [](app::TMainForm &f) {
             f.CkBxQATech3Status.setChecked(true);
             f.EdQATech3Turn.setText("5");
             f.CkBxQATactisDamage.setChecked(true);
             f.EdQATactisDamageRate1.setText("200");
         },
         [](SpecialState &s) {
             s.tech3On = true;
             s.tech3Turns = 5;
             s.pierceOn = true;
             s.pierceWithout = 200;
         }},
        {"smash on with the form's values writes the block as built, then the hook",
         [](app::TMainForm &f) { f.CkBxQLevel3Chaos.setChecked(true); }, [](SpecialState &s) { s.smashOn = true; }},
        {"tech-3 off: the block keeps its own values whatever the controls say",
         [](app::TMainForm &f) {
             f.CbBxQATech3Status.setItemIndex(2);
             f.EdQATech3Prob.setText("x");
             f.EdQATech3Turn.setText("4");
         },
         [](SpecialState &) {}},
        {"act-again on with 骑射 (tech 14): the check goes on for horse units, then the hooks",
         [](app::TMainForm &f) {
             f.CkBxHorseReaction.setChecked(true);
             f.CbBxHorseReactionTech.setItemIndex(3);
         },
         [](SpecialState &s) {
             s.reactionOn = true;
             s.reactionTech = 3;
         }},
        {"act-again on with 无: no tech needed", [](app::TMainForm &f) { f.CkBxHorseReaction.setChecked(true); },
         [](SpecialState &s) { s.reactionOn = true; }},
        {"act-again off: the tech list is not read, the check leaves at once, no hooks",
         [](app::TMainForm &f) { f.CbBxHorseReactionTech.setItemIndex(4); }, [](SpecialState &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh page, so its two functions describe only the difference
        // from the defaults.
        reset();
        c.set(*form);
        SpecialState s;
        c.expect(s);
        form->ApplySpecialEffectPage();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        expectWrites(s);
    }
}

TEST_F(SpecialEffectApplier, BadFieldShowsItsMessageAndEndsThePage)
{
    struct BadFieldCase {
        const char *name;
        std::function<void(app::TMainForm &)> set;
        const char *message;
        // One less than the number of the failing group in ExpectedSpecial, since a group is
        // normally checked before it writes. Writes the failing group makes before its check go
        // into the extra field.
        int lastGroup;  // groups written whole before the failure
        Bytes extra;    // fixed patches of the failing group written before it
        std::uint32_t extraAt = 0;
    };
    // Builds the setup for one box and one edit from pointers to members. The inner lambda
    // captures by value because it runs after this call has returned.
    auto on = [](forms::CheckBox rules::TTacticsPageControls::*box, RangedEdit rules::TTacticsPageControls::*edit,
                 const char *text) {
        return [=](app::TMainForm &f) {
            (f.*box).setChecked(true);
            (f.*edit).setText(text);
        };
    };
    using F = app::TMainForm;
    const BadFieldCase cases[] = {
        {"spiral base", on(&F::CkBxQLevel2Chaos, &F::EdQLevel2ChaosBase, "101"),
         "请正确填写枪兵螺旋基本眩晕概率【0～100】!", 0},
        {"spiral critical", on(&F::CkBxQLevel2Chaos, &F::EdQLevel2ChaosBurst, ""),
         "请正确填写枪兵螺旋暴击眩晕概率【0～100】!", 0},
        {"smash base", on(&F::CkBxQLevel3Chaos, &F::EdQLevel3ChaosBase, "a"),
         "请正确填写枪兵突刺撞击眩晕概率【0～100】!", 1},
        {"smash critical: the same text", on(&F::CkBxQLevel3Chaos, &F::EdQLevel3ChaosBurst, "101"),
         "请正确填写枪兵突刺撞击眩晕概率【0～100】!", 1},
        {"pierce without tech", on(&F::CkBxQATactisDamage, &F::EdQATactisDamageRate1, "201"),
         "请正确填写枪兵突刺穿透伤害比例（无科技）【0～200】!", 2},
        {"pierce with tech", on(&F::CkBxQATactisDamage, &F::EdQATactisDamageRate2, "-1"),
         "请正确填写枪兵突刺穿透伤害比例（有科技）【0～200】!", 2},
        {"tech-3 probability", on(&F::CkBxQATech3Status, &F::EdQATech3Prob, "101"),
         "请正确填写枪兵对对方近战战法破甲率【0～100】!", 3},
        {"tech-3 turns 0", on(&F::CkBxQATech3Status, &F::EdQATech3Turn, "0"),
         "请正确填写枪兵对对方近战战法破甲回合【1～5】!", 3},
        {"tech-3 turns 6", on(&F::CkBxQATech3Status, &F::EdQATech3Turn, "6"),
         "请正确填写枪兵对对方近战战法破甲回合【1～5】!", 3},
        {"arrow shield", on(&F::CkBxArrowShield, &F::EdArrowShield, "101"), "请正确填写矢盾发动概率【0～100】!", 4},
        {"big shield", on(&F::CkBxBigShield, &F::EdBigShield, "101"), "请正确填写大盾发动概率【0～100】!", 5},
        {"halberd capture", on(&F::CkBxSpecialCapJI, &F::EdSpecialCapJI, "101"),
         "请正确填写戟兵战法击破增加捕获概率【0～100】!", 6},
        {"fire arrows: neither the table nor the code pointed at it",
         on(&F::CkBxSpecialInjBase, &F::EdSpecialInjBase1, "101"), "请正确填写火矢战法狙伤基本概率【0～100】!", 7},
        {"piercing shot", on(&F::CkBxSpecialInjBase, &F::EdSpecialInjBase2, "101"),
         "请正确填写贯射战法狙伤基本概率【0～100】!", 7},
        {"barrage", on(&F::CkBxSpecialInjBase, &F::EdSpecialInjBase3, "101"),
         "请正确填写乱射战法狙伤基本概率【0～100】!", 7},
        {"sniping critical", on(&F::CkBxSpecialInjBurst, &F::EdSpecialInjBurst, "101"),
         "请正确填写弩兵战法暴击增加狙伤概率【0～100】!", 8},
        {"cavalry against bases: the block at 100 % stays, no hook into it", on(&F::CkBxQBvsJD, &F::EdQBvsJD, "101"),
         "请正确填写骑兵对据点兵力伤害倍率【0～100】!", 10, CavalryBlock(), 0x008EA820},
        {"cavalry against facilities", on(&F::CkBxQBvsSS, &F::EdQBvsSS, "101"),
         "请正确填写骑兵对设施耐久伤害倍率【0～100】!", 10, CavalryBlock(), 0x008EA820},
        {"charge 21", on(&F::CkBxHorseCharge, &F::EdHorseCharge, "21"),
         "请正确填写骑兵攻击前每移动一格伤害加成比例【0～20】!", 11},
        {"duel base: no block with another chance", on(&F::CkBxSpecialPKBase, &F::EdSpecialPKBase, "101"),
         "请正确填写骑兵战法基本强挑概率【0～100】!", 12},
        {"kill 突击: neither the table nor the code that reads it",
         on(&F::CkBxSpecialKillBase, &F::EdSpecialKillBase1, "101"), "请正确填写突击战法讨死基本概率【0～100】!", 13},
        {"kill 突进", on(&F::CkBxSpecialKillBase, &F::EdSpecialKillBase2, "101"),
         "请正确填写突进战法讨死基本概率【0～100】!", 13},
        {"kill critical", on(&F::CkBxSpecialKillPlus, &F::EdSpecialKillBurst, "101"),
         "请正确填写骑兵战法暴击增加讨死概率【0～100】!", 14},
        {"kill high death", on(&F::CkBxSpecialKillPlus, &F::EdSpecialKillHDM, "101"),
         "请正确填写高战死模式下增加讨死概率【0～100】!", 14},
        {"well tower 201", on(&F::CkBxJLvsJD, &F::EdJLvsJD, "201"), "请正确填写井栏对据点兵力的伤害倍率【0～200】!",
         16},
        {"catapult", on(&F::CkBxTSvsJD, &F::EdTSvsJD, "201"), "请正确填写投石对据点兵力的伤害倍率【0～200】!", 17},
    };
    for (const BadFieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        applyWithBadField([&] { c.set(*form); }, c.message, memory, [&] { form->ApplySpecialEffectPage(); });
        // The default state is enough here: the box a case turns on belongs to the failing group,
        // whose writes are left out of the list.
        Writes w = ExpectedSpecial(SpecialState(), c.lastGroup);
        if (!c.extra.empty())
            w.bytes(c.extraAt, c.extra);
        EXPECT_EQ(FirstDifference(memory->log(), w.list), "");
    }
}

// A block whose write fails ends the writing: with the charge and the
// act-again effects on, a failure at either block leaves what the page
// writes before it, and no hook into it or anything after it.
TEST_F(SpecialEffectApplier, AFailedBlockWriteEndsThePageBeforeItsHooks)
{
    // Runs the page with the given addresses refusing writes and returns a copy of the log, so the
    // reference run outlives the resets of later runs. A failed write ends the writing but shows
    // no message.
    const auto apply = [this](std::vector<platform::GameAddress> unwritable) {
        reset();
        memory->unwritable = std::move(unwritable);
        form->CkBxHorseCharge.setChecked(true);
        form->CkBxHorseReaction.setChecked(true);
        form->ApplySpecialEffectPage();
        EXPECT_TRUE(ui.messages.empty());
        return memory->log();
    };
    const std::vector<testsupport::WriteRecord> whole = apply({});
    // The first address is the charge block, the second the act-again check. In the second run the
    // state and entry blocks are already written, but no act-again hook is, because those follow
    // the last block.
    for (platform::GameAddress failing : {0x008EA4E8u, 0x008EAC28u}) {
        SCOPED_TRACE(testing::Message() << std::hex << failing);
        EXPECT_EQ(FirstDifference(apply({failing}), testsupport::WritesBefore(whole, failing)), "");
        EXPECT_TRUE(form->Game().writingEnded());
    }
}

TEST_F(SpecialEffectApplier, EveryCallAndJumpFollowsWhatItLeadsInto)
{
    // Both settings matter: with the boxes on the hooks are written after their blocks, with them
    // off the game's bytes come back first.
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every box on" : "form defaults");
        reset();
        auto &f = *form;
        for (forms::CheckBox *box :
             {&f.CkBxQLevel2Chaos, &f.CkBxQLevel3Chaos, &f.CkBxQATactisDamage, &f.CkBxQATech3Status, &f.CkBxQBvsJD,
              &f.CkBxQBvsSS, &f.CkBxHorseCharge, &f.CkBxSpecialPKBase, &f.CkBxSpecialPKWithoutCond,
              &f.CkBxHorseReaction, &f.CkBxNavyFree, &f.CkBxSpecAreaAllowed})
            box->setChecked(everything);
        // The base routines the blocks call, as the apply writes them first.
        form->InstallBasePatches();
        form->NavyGroup();
        form->ApplySpecialEffectPage();
        auto check = testsupport::SystemWriteOrderCheck();
        // Listed by address because the branch is not the first instruction of its write: the hook
        // starts at 0x005B0583 with a three-byte store.
        check.branchSites.push_back(0x005B0586);  // the jump of the cavalry hook
        check.branchSites.push_back(0x0058A59B);  // the forced duel's percentage call
        check.branchSites.push_back(0x005864BC);  // the call of the tech-3 hook
        // Each is its hook's address plus 3, past the stack adjustment; 0x005ADA79, for example,
        // gives 0x005ADA7C.
        for (std::uint32_t site : {0x005ADA7Cu, 0x00579D00u, 0x00576C69u})
            check.branchSites.push_back(site);    // the calls of the act-again entry hooks
        check.branchSites.push_back(0x005A4E65);  // the jump of the act-again cell hook
        // Each ship test is a call at offset 0 with jumps at offsets 0x15 and 0x1A, which gives
        // three sites for each of the two blocks. If their code changes length, these addresses
        // must change too.
        check.branchSites.push_back(0x00914738);  // the ship tests' calls and jumps
        check.branchSites.push_back(0x0091474D);
        check.branchSites.push_back(0x00914752);
        check.branchSites.push_back(0x00914758);
        check.branchSites.push_back(0x0091476D);
        check.branchSites.push_back(0x00914772);
        check.branchSites.push_back(0x00914707);  // the water load's jump back
        // An empty description means the check found no branch written ahead of its target.
        EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
    }
}

}  // namespace
