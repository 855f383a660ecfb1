/*
 * Turns a plain state struct into the list of memory writes that the field-building applier or the
 * aura applier has to make, and puts the form into the states those lists describe. Two pairs
 * belong together: the functions that fill the controls and the functions that return the matching
 * state, so a value changed in one has to be changed in the other. Addresses and patch bytes are
 * spelled out by hand, except for the aura engine and aura blocks, whose bytes come from the
 * built-in rule blocks. Tables and caves are listed before the code that refers to them. The apply
 * helpers start from a newly attached fake game and an empty message list.
 */
#include "tests/rules/shelter/ShelterPageFixture.h"

#include "blocks/rules.h"
#include "tests/support/BuiltBlock.h"

#include <cstring>

namespace testsupport {

namespace {

// Looks a block up by name among the built-in rule blocks, so the tests for those blocks check
// where and when they are written, not their content.
const blocks::Block &BlockOf(const char *name) { return BuiltIn<blocks::rules::find>(name); }
Bytes BlockBytes(const char *name) { return Bytes(BlockOf(name).bytes.begin(), BlockOf(name).bytes.end()); }

}  // namespace

// No write here depends on a tick box: the state changes the values, never the number or order of
// the writes. A page at its defaults is therefore expected to write its default values too.
Writes ExpectedShelter(const ShelterState &s)
{
    Writes w;
    // 1-3. Construction.
    w.f32(0x008E8218, s.speed);
    // Two instructions read the same speed slot, so both operands have to be pointed at it.
    w.u32(0x005A3572, 0x008E8218);
    w.u32(0x005A35A7, 0x008E8218);
    w.u32(0x005A3568, s.limit);
    w.u32(0x005A35C3, s.limit);
    w.u8(0x005A3542, 0x00);
    w.u8(0x005A35B5, 0x00);
    w.u8(0x005A41DA, s.cancelDistance ? 0x20 : 0x10);
    // 4. Building damage: the table, then the two patches.
    Bytes table;
    // Each entry becomes four bytes, lowest first: 400 is 0x190 and gives 90 01 00 00. Eight
    // entries make a table of 32 bytes.
    for (std::uint32_t v : s.damage)
        for (int k = 0; k < 4; ++k)
            table.push_back(std::uint8_t(v >> (8 * k)));
    w.bytes(0x005AE234, table);
    // The bytes 34 E2 5A 00 are the table's address 0x005AE234, lowest byte first. Moving the
    // table means changing them as well.
    w.bytes(0x005AE155, {0x8B, 0x3C, 0x85, 0x34, 0xE2, 0x5A, 0x00, 0x89, 0x7C, 0x24, 0x04, 0xD1, 0xFF, 0xEB, 0x4C});
    w.bytes(0x005AE202, {0xF6, 0xDA, 0x8B, 0xC2, 0x99, 0xD1, 0xF8, 0xDB, 0x44, 0x24, 0x10});
    // 5. Durability: the table, then the patch.
    Bytes durability;
    for (float f : s.durability) {
        std::uint32_t bits;
        // Copies the bit pattern of the float instead of converting its value: 0.5f becomes
        // 0x3F000000 and is stored as 00 00 00 3F.
        std::memcpy(&bits, &f, 4);
        for (int k = 0; k < 4; ++k)
            durability.push_back(std::uint8_t(bits >> (8 * k)));
    }
    w.bytes(0x005B0658, durability);
    // The address of the durability table, 0x005B0658, sits in this patch as 58 06 5B 00 and has
    // to follow the table if it moves.
    w.bytes(0x005B0561, {0x8D, 0x04, 0xB5, 0x58, 0x06, 0x5B, 0x00, 0xD8, 0x08, 0xEB, 0x12, 0xD8, 0x0D, 0x78, 0xA6,
                         0x75, 0x00, 0xD8, 0x0D, 0x74, 0x77, 0x84, 0x00, 0xD8, 0x0D, 0xA0, 0x92, 0x84, 0x00});
    // 6. Army in cities, gates, ports: slots, then operands.
    w.f32(0x008E827C, s.fortArmy[0]);
    w.f32(0x008E8280, s.fortArmy[1]);
    w.f32(0x008E8284, s.fortArmy[2]);
    // The operands run downwards while the slots run upwards: slot 0 belongs to the highest of the
    // three addresses.
    w.u32(0x005B0102, 0x008E827C);
    w.u32(0x005B00F3, 0x008E8280);
    w.u32(0x005B00E4, 0x008E8284);
    // 7. Tower ranges.
    w.u8(0x00585764, s.towers[0]);
    w.u8(0x0727BB54, s.towers[0]);
    w.u8(0x00585760, s.towers[1]);
    w.u8(0x0727BC24, s.towers[1]);
    w.u8(0x0058575A, s.towers[2]);
    w.u8(0x0727BE94, s.towers[2]);
    // 8. Army around camps.
    w.f32(0x008E826C, s.campArmy[0]);
    w.f32(0x008E8270, s.campArmy[1]);
    w.f32(0x008E8274, s.campArmy[2]);
    // Each camp slot serves two operands, one near 0x005B0440 and one near 0x005B0C40.
    w.u32(0x005B0445, 0x008E826C);
    w.u32(0x005B0C4A, 0x008E826C);
    w.u32(0x005B043A, 0x008E8270);
    w.u32(0x005B0C3F, 0x008E8270);
    w.u32(0x005B042F, 0x008E8274);
    w.u32(0x005B0C34, 0x008E8274);
    // 9. Supply saving.
    w.f32(0x0049D343, s.supply[0]);
    w.f32(0x0049D339, s.supply[1]);
    w.f32(0x0049D32F, s.supply[2]);
    // 10. Drum tower: ranges, the cave, the jumps into it, the duel bonus.
    for (std::uint32_t a : {0x0058619C, 0x0058ABFD, 0x005AFE16, 0x005B07CB, 0x0727BF64})
        w.u8(a, s.drumRange);
    const std::uint8_t k = s.drumMultiplier;
    // The cave has two 16-byte entries, each with its own copy of the multiplier, at offsets 10
    // and 26. The closing jump of each entry returns to the address right after the jump that led
    // in: 0x005AFE22 for the first, 0x005B07D7 for the second.
    w.bytes(0x008EA560, {0xE8, 0x3B, 0x9E, 0xB9, 0xFF, 0x89, 0x45, 0x04, 0x6B, 0xC0, k,    0xE9, 0xB2, 0x58,
                         0xCC, 0xFF, 0xE8, 0x2B, 0x9E, 0xB9, 0xFF, 0x89, 0x45, 0x04, 0x6B, 0xC0, k,    0xE9,
                         0x57, 0x62, 0xCC, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    // A jump counts from its own end: 0x005AFE22 + 0x0033A73E = 0x008EA560, the first entry of the
    // cave. The next one gives 0x005B07D7 + 0x00339D99 = 0x008EA570, the second entry.
    w.bytes(0x005AFE1D, {0xE9, 0x3E, 0xA7, 0x33, 0x00});
    w.bytes(0x005B07D2, {0xE9, 0x99, 0x9D, 0x33, 0x00});
    w.u8(0x0058AC0F, s.duel);
    // 11. Music tower.
    w.u8(0x0727C032, s.musicRange);
    w.u8(0x0727C034, s.musicRange);
    w.u8(0x0059A325, s.recovery);
    // 12. Maze: the list block that takes the positions from the ring list,
    // its byte, then the range.
    w.bytes(0x005A085E, {0xB9, 0x00, 0xFE, 0x99, 0x00, 0x51, 0xE8, 0xEF, 0x81, 0x34, 0x00, 0x8B, 0xE8,
                         0x31, 0xDB, 0x85, 0xED, 0x0F, 0x8E, 0xBE, 0x01, 0x00, 0x00, 0xEB, 0x06, 0x0F,
                         0x85, 0x00, 0x00, 0x00, 0x00, 0x8B, 0x04, 0x9D, 0x00, 0xFE, 0x99, 0x00});
    w.u8(0x005A0A2F, 0x4A);
    w.u8(0x005A0859, s.mazeRange);
    w.u8(0x0727C104, s.mazeRange);
    // The status is the list index plus one: index 2 is expected as 3, and the default index 0 as
    // 1.
    w.u8(0x005A09D3, s.mazeStatus);
    w.u8(0x005A09C1, s.mazeTurns);
    w.f32(0x008E8278, s.mazeProbability);
    w.u32(0x005A091A, 0x008E8278);
    return w;
}

// The tables and blocks are expected whatever is ticked; the on flags just choose which bytes go
// into the hooks. Flags 0 and 6 are not read here, so the base aura and the sixth extra aura show
// up through their table entries alone.
Writes ExpectedAura(const AuraState &s)
{
    Writes w;
    for (const char *engine : {"AuraRangeLeader", "AuraRange", "AuraCategoryBonus", "AuraValue", "AuraCompare",
                               "AuraUnitGives", "AuraSource"})
        w.bytes(BlockOf(engine).address, BlockBytes(engine));
    w.u32(0x009123C9, s.range);
    w.u32(0x009123F0, s.range);
    // The base attribute is written twice, as an operand here and as entry 0 of the attribute
    // table below. Both come from attribute[0], so they can't drift apart.
    w.u8(0x009123BD, s.attribute[0]);
    w.u8(0x009123C5, s.tiers[0]);
    w.u8(0x009123CF, s.tiers[1]);
    w.u8(0x009123D5, s.tiers[2]);
    auto bytes = [](const std::array<std::uint8_t, 8> &a) { return Bytes(a.begin(), a.end()); };
    w.bytes(0x00912340, bytes(s.attribute));
    w.bytes(0x00912348, bytes(s.threshold));
    w.bytes(0x00912350, bytes(s.mul));
    w.bytes(0x00912358, bytes(s.min));
    w.bytes(0x00912360, bytes(s.max));
    Bytes colours;
    for (std::uint32_t v : s.colour)
        for (int k = 0; k < 4; ++k)
            colours.push_back(std::uint8_t(v >> (8 * k)));
    w.bytes(0x00912368, colours);
    // A jump with displacement 0 goes to the next instruction. It fills the five bytes of a hook
    // without any effect, which is how a switched-off aura is written.
    const Bytes jumpNext = {0xE9, 0x00, 0x00, 0x00, 0x00};
    // Expects nothing when the placeholder is absent, since the place then doesn't hold bytes
    // meant to be replaced. Otherwise it expects the hook or the bytes for the switched-off state.
    auto hook = [&](bool there, std::uint32_t at, bool on, const Bytes &onBytes, const Bytes &offBytes) {
        if (there)
            w.bytes(at, on ? onBytes : offBytes);
    };
    w.bytes(0x00912660, BlockBytes("AuraCritRate"));
    // The block goes in before the hook that calls it: 0x005AE8BA + 0x00363DA6 = 0x00912660.
    hook(s.critRateCall, 0x005AE8B5, s.on[1], {0xE8, 0xA6, 0x3D, 0x36, 0x00}, jumpNext);
    w.bytes(0x00912688, BlockBytes("AuraCritDamage"));
    hook(s.critDamageUnits, 0x008EA195, s.on[2], {0xE8, 0xEE, 0x84, 0x02, 0x00}, jumpNext);
    // Units and buildings share one block. The two displacements differ by 0x2C, exactly the
    // distance between the call sites, so both reach 0x00912688.
    hook(s.critDamageBuildings, 0x008EA1C1, s.on[2], {0xE8, 0xC2, 0x84, 0x02, 0x00}, jumpNext);
    w.bytes(0x009126B8, BlockBytes("AuraStratagemRate"));
    hook(s.stratagemRate, 0x005AF4A4, s.on[3], {0xE9, 0x0F, 0x32, 0x36, 0x00}, jumpNext);
    w.bytes(0x009126F0, BlockBytes("AuraStratagemGuard"));
    // This placeholder follows directly after the five bytes of the previous one and belongs to
    // the same patch, which is why one flag covers both although two different auras switch them.
    hook(s.stratagemRate, 0x005AF4A9, s.on[4], {0xE9, 0x42, 0x32, 0x36, 0x00}, jumpNext);
    w.bytes(0x00912738, BlockBytes("AuraAssist"));
    // This place doesn't depend on another page's placeholder, so a write is expected in both
    // states. Switched off, it holds a call to 0x00585510 instead of the empty jump, because that
    // call has to take place.
    hook(true, 0x0058721A, s.on[5], {0xE9, 0x19, 0xB5, 0x38, 0x00}, {0xE8, 0xF1, 0xE2, 0xFF, 0xFF});
    w.bytes(0x005A17DE, {0xE8, 0x3D, 0x23, 0xEE, 0xFF});
    return w;
}

void ShelterPage::checkShelterEverything()
{
    auto &f = *form;
    for (forms::CheckBox *box :
         {&f.CkBxBuildSpeed, &f.CkBxBuildLimit, &f.CkBxCancelDistance, &f.CkBxBuildingADamage, &f.CkBxBuildingARange,
          &f.CkBxBuildingCDamage, &f.CkBxCampArmyDefend, &f.CkBxCampArmyDining, &f.CkBxCampArchDefend,
          &f.CkBxWallArchDefend, &f.CkBxBuildingTG, &f.CkBxBuildingJY, &f.CkBxBuildingSBRange, &f.CkBxBuildingSBProb,
          &f.CkBxBuildingSBEffect, &f.CkBxBuildingSBEffectMax, &f.CkBxFortArmyDefend, &f.CkBxFortArchDefend})
        box->setChecked(true);
    // A speed of 500 becomes 0.625, the text divided by 800; the default 100 gives 0.125 the same
    // way.
    f.EdBuildSpeed.setText("500");
    f.EdBuildLimitFix.setText("0");
    // The numbers differ from edit to edit within a group, so two swapped controls would show up
    // as a wrong table entry.
    f.EdJLADamage.setText("1");
    f.EdLNADamage.setText("2");
    f.EdTSADamage.setText("5000");
    f.EdJLARange.setText("4");
    f.EdLNARange.setText("1");
    f.EdTSARange.setText("2");
    f.EdZHCDamage.setText("10");
    f.EdZICDamage.setText("20");
    f.EdCSCDamage.setText("30");
    f.EdArmyDefCamp1.setText("0");
    f.EdArmyDefCamp2.setText("100");
    f.EdArmyDefCamp3.setText("50");
    f.EdArmyDineCamp1.setText("25");
    f.EdArmyDineCamp2.setText("75");
    f.EdArmyDineCamp3.setText("10");
    f.EdArchDefCamp1.setText("5");
    f.EdArchDefCamp2.setText("15");
    f.EdArchDefCamp3.setText("25");
    f.EdArchDefEarth.setText("35");
    f.EdArchDefStone.setText("45");
    f.EdArchDefCity.setText("50");
    f.EdArchDefPass.setText("60");
    f.EdArchDefPort.setText("70");
    f.EdArmyDefCity.setText("80");
    f.EdArmyDefPass.setText("90");
    f.EdArmyDefPort.setText("95");
    f.EdBuildingTGRange.setText("4");
    f.CbBxBuildingTGAttack.setItemIndex(5);
    f.EdBuildingTGEffect.setText("100");
    f.EdBuildingJYRange.setText("1");
    f.EdBuildingJYEffect.setText("120");
    f.EdBuildingSBRange.setText("5");
    f.EdBuildingSBProb.setText("500");
    f.CbBxBuildingSBEffect.setItemIndex(2);
    f.EdBuildingSBEffectMax.setText("5");
}

// Has to be kept in step with checkShelterEverything. Percentages turn into the remaining share,
// so a 25 in an edit appears here as 0.75.
ShelterState ShelterPage::everythingState()
{
    ShelterState s;
    s.speed = 0.625f;
    s.limit = 0;
    s.cancelDistance = true;
    // The order is ZHC, ZIC, CSC, JLA, LNA, two unused zeros, then TSA; it is not the order of the
    // edits.
    s.damage = {10, 20, 30, 1, 2, 0, 0, 5000};
    // The order is city, pass, port, the three camps, two fixed 1.0 entries, earth, stone. A pass
    // text of 60, for example, gives 0.4 at index 1.
    s.durability = {0.5f, 0.4f, float(1 - 0.7), 0.95f, 0.85f, 0.75f, 1.0f, 1.0f, 0.65f, 0.55f};
    s.fortArmy = {float(1 - 0.8), float(1 - 0.9), float(1 - 0.95)};
    s.towers = {4, 1, 2};
    // 0 and 100 cover both ends: no reduction leaves 1.0 and a full one leaves 0.0.
    s.campArmy = {1.0f, 0.0f, 0.5f};
    s.supply = {0.75f, 0.25f, 0.9f};
    s.drumRange = 4;
    s.drumMultiplier = 5;
    s.duel = 100;
    s.musicRange = 1;
    s.recovery = 120;
    s.mazeRange = 5;
    s.mazeStatus = 3;
    s.mazeTurns = 5;
    s.mazeProbability = 5.0f;
    return s;
}

void ShelterPage::checkAuraEverything()
{
    auto &f = *form;
    f.CkBxGHBase.setChecked(true);
    f.CbBxGHBaseProp.setItemIndex(4);
    f.EdGHRange.setText("2");
    f.EdGHThreshold1.setText("70");
    f.EdGHThreshold2.setText("80");
    f.EdGHThreshold3.setText("120");
    f.EdGHBaseMul.setText("200");
    f.EdGHBaseMin.setText("0");
    f.EdGHBaseMax.setText("100");
    // Just the caption is set, not the panel's colour. The expected 0x302010 therefore shows that
    // the applier works from the caption text.
    f.PnlGHBaseColor.setCaption("#102030");
    for (int n = 1; n <= 6; ++n) {
        auto a = f.extraAura(n);
        a.box.setChecked(true);
        // Gives 1, 2, 3, 4, 0, 1 for auras 1 to 6, which stays inside the list indexes 0 to 4 and
        // uses every one of them.
        a.prop.setItemIndex(n % 5);
        a.threshold.setText(std::to_string(100 + n));
        a.mul.setText(std::to_string(150 + n));
        a.min.setText(std::to_string(n));
        a.max.setText(std::to_string(90 + n));
        // Adding 10 keeps the last part at two digits, so the caption stays seven characters long:
        // aura 1 gets #000011, whose red byte 11 becomes 0x110000.
        a.colour.setCaption("#0000" + std::to_string(10 + n));
    }
}

// The placeholder flags stay false, as fits an aura applier run alone. A test that also writes
// those placeholders has to set the flags itself.
AuraState ShelterPage::auraEverythingState()
{
    AuraState s;
    s.attribute = {4, 1, 2, 3, 4, 0, 1, 0};
    s.threshold = {70, 101, 102, 103, 104, 105, 106, 0};
    s.mul = {200, 151, 152, 153, 154, 155, 156, 0};
    s.min = {0, 1, 2, 3, 4, 5, 6, 0};
    s.max = {100, 91, 92, 93, 94, 95, 96, 0};
    // "#BBGGRR" → 0x00RRGGBB.
    s.colour = {0x302010, 0x110000, 0x120000, 0x130000, 0x140000, 0x150000, 0x160000, 0};
    s.range = 2;
    // The first tier repeats threshold[0], since both come from the base aura's first threshold
    // edit.
    s.tiers = {70, 80, 120};
    s.on = {true, true, true, true, true, true, true};
    return s;
}

void ShelterPage::applyShelter()
{
    // Attaching comes first so the applier has a game to write to, and the messages are cleared so
    // that a later check sees those of this apply alone.
    attachFake();
    ui.messages.clear();
    form->ApplyShelterPage();
}

void ShelterPage::applyAura()
{
    attachFake();
    ui.messages.clear();
    form->ApplyAuraPage();
}

}  // namespace testsupport
