/*
 * Turns a CastleState into the list of memory writes expected when the castle page is applied, and
 * sets up a form whose resulting state is known. ExpectedCastle spells out addresses and most
 * bytes as literals, taking only three caves from the block registry. checkCastleEverything and
 * everythingState describe one setting twice, first as typed text and then as resulting values, so
 * they must change together. SetUp supplies the display file whose single record ExpectedCastle
 * also expects.
 */
#include "tests/rules/castle/CastlePageFixture.h"

#include "blocks/rules.h"
#include "platform/PatchForms.h"

namespace testsupport {

namespace {

Bytes Block(const char *name)
{
    // The name must be one the registry knows, because the pointer is dereferenced at once.
    const blocks::Block *b = blocks::rules::find(name);
    return Bytes(b->bytes.begin(), b->bytes.end());
}

}  // namespace

// A setting that is off still produces writes, with the game's bytes or a default value going to
// the same address. Only the soldier limits touch different addresses in their two states.
Writes ExpectedCastle(const CastleState &s)
{
    Writes w;
    // ---- Capacity limits.
    if (s.soldier) {
        const auto [ordinary, big] = *s.soldier;
        // The select operand and the add of the big limit after it, in one write.
        for (std::uint32_t select : {0x0047B341, 0x0047BCC8}) {
            // With 100000 and 150000 the operand is -50000, bytes B0 3C FF FF, followed by 05 (add
            // eax) and F0 49 02 00. Adding the big limit turns a selected -50000 into 100000 and a
            // selected 0 into 150000, so the difference is stored and not the ordinary limit.
            Bytes b = game::leBytes(std::uint32_t(ordinary - big), 4);
            b.push_back(0x05);
            const Bytes limit = game::leBytes(std::uint32_t(big), 4);
            b.insert(b.end(), limit.begin(), limit.end());
            w.bytes(select, b);
        }
    } else {
        // These five bytes replace the add, opcode and operand together; the select operand four
        // bytes earlier is not written in this state.
        w.bytes(0x0047B345, {0x8B, 0x41, 0x3C, 0x90, 0x90});
        w.bytes(0x0047BCCC, {0x8B, 0x46, 0x3C, 0x90, 0x90});
    }
    for (std::uint32_t a : {0x004C13FC, 0x004B3BC6, 0x004B3BCB, 0x0047BD01, 0x0047BD08, 0x00486DDD, 0x005CAB64})
        w.u32(a, s.money);
    for (std::uint32_t a :
         {0x004C140E, 0x004B3C26, 0x004B3C2B, 0x0047BD31, 0x0047BD38, 0x00486F4D, 0x005CAB6D, 0x005CA4C6})
        w.u32(a, s.food);
    // The limit sites, each with the equipment limit in its load.
    const Bytes eq = game::leBytes(s.equipment, 4);
    // 7F 08 jumps to the closing 80, past the load of the limit, while EB 03 steps over the
    // three-byte instruction that 80 begins. Load, filler and short jump must therefore take
    // exactly eight bytes: 5 + 1 + 2. The eax form below has no filler and jumps 7.
    const Bytes ecx = {0x7F, 0x08, 0xB9, eq[0], eq[1], eq[2], eq[3], 0x90, 0xEB, 0x03, 0x80};
    const Bytes edx = {0x7F, 0x08, 0xBA, eq[0], eq[1], eq[2], eq[3], 0x90, 0xEB, 0x03, 0x80};
    w.bytes(0x0047B382, ecx);
    w.bytes(0x0047BDB7, {0x7F, 0x07, 0xB8, eq[0], eq[1], eq[2], eq[3], 0xEB, 0x03, 0x80});
    w.bytes(0x005C7321, ecx);
    w.bytes(0x005ED009, edx);
    w.bytes(0x005F1BAE, ecx);
    w.bytes(0x00607845,
            {0x8D, 0x14, 0x28, 0x83, 0xFE, 0x04, 0x7F, 0x08, 0x90, 0xB9, eq[0], eq[1], eq[2], eq[3], 0xEB, 0x03, 0x80});
    w.bytes(0x00607B64, edx);
    // Each address is the last byte of the instruction begun by 80 above: 0x0047B382 + 12 =
    // 0x0047B38E, or 0x0047BDB7 + 11 = 0x0047BDC2 for the shorter eax form.
    for (std::uint32_t a : {0x0047B38E, 0x0047BDC2, 0x005C732D, 0x005ED015, 0x005F1BBA, 0x00607857, 0x00607B70})
        w.u8(a, s.weapons);
    w.u32(0x00483636, s.gates[0]);
    w.u32(0x0048362F, s.gates[1]);
    w.u32(0x0048D813, s.gates[0]);
    w.u32(0x0048D80C, s.gates[1]);
    w.u32(0x00483696, s.gates[2]);
    w.u32(0x0048368F, s.gates[3]);
    w.u32(0x0048D853, s.gates[2]);
    w.u32(0x0048D84C, s.gates[3]);
    w.u32(0x0048D893, s.gates[4]);
    w.u32(0x0048D88C, s.gates[5]);
    w.u32(0x0048DA56, s.gates[4]);
    w.u32(0x0048DA4F, s.gates[5]);
    // The last two values have one site each, the six before them two. A negative value is stored
    // as its 32-bit pattern, -100 as 9C FF FF FF.
    w.u32(0x0048D904, s.gates[6]);
    w.u32(0x0048D8EC, s.gates[7]);

    // ---- Durability and recovery: caves before the jumps into them.
    w.bytes(0x008A99D0, Block("CastleBonus"));
    // Byte 11 of the block written just above, so it has to follow that write.
    w.u32(0x008A99DB, s.stone);
    w.u8(0x0047A810, 0x15);
    // The distance counts from the end of the five-byte jump: 0x0047A818 + 0x0042F1B8 =
    // 0x008A99D0. Moving a cave means working it out again.
    w.bytes(0x0047A813, {0xE9, 0xB8, 0xF1, 0x42, 0x00});
    w.u32(0x0047A81E, s.wall);
    // Caps ax at 0x5DC0 (24000), unsigned: smaller or equal values skip the reload, then edi and
    // esi are popped and the cave returns.
    w.bytes(0x008A9BE0,
            {0x66, 0x3D, 0xC0, 0x5D, 0x76, 0x04, 0x66, 0xB8, 0xC0, 0x5D, 0x5F, 0x5E, 0xC3, 0xCC, 0xCC, 0xCC});
    w.bytes(0x0047A825, {0xE9, 0xB6, 0xF3, 0x42, 0x00});
    w.bytes(kCityHealthRecordAddress, {0x44, 0x55, 0x66});
    for (std::uint32_t a : {0x008A6E34, 0x008A6E44, 0x008AB09C, 0x008AB0FC})
        w.u8(a, 8);
    w.u32(0x00641666, 0x007920E4);
    w.u32(0x00641D22, 0x007920E4);
    w.bytes(0x00599943, {0x6B, 0xC0, s.recoveryMul});
    // This site and its limits repeat the group above 0x2E bytes further on, so both groups must
    // carry the same values.
    w.bytes(0x00599971, {0x6B, 0xC0, s.recoveryMul});
    w.u32(0x00599997, s.reciprocal);
    w.bytes(0x00599993, {0x6B, 0xC8, 0x08});
    const std::uint32_t upper[] = {0x0059995A, 0x00599961, 0x00599988, 0x0059998F};
    const std::uint32_t lower[] = {0x0059994C, 0x00599953, 0x0059997A, 0x00599981};
    for (int i = 0; i < 4; ++i) {
        w.u32(upper[i], s.upper);
        w.u32(lower[i], s.lower);
    }

    // ---- Siege, income and stronghold combat.
    const struct {
        std::uint32_t at;
        Bytes on, game;
    } income[] = {
        {0x004C6C4E, {0x00, 0x00}, {0x81, 0x05}}, {0x004C6D97, {0x00, 0x00}, {0x38, 0x04}},
        {0x005906C6, {0x00, 0x00}, {0xA8, 0x00}}, {0x005996DD, {0x75, 0x00}, {0x75, 0x0C}},
        {0x0049E7CB, {0x75, 0x00}, {0x75, 0x29}}, {0x0049EA8B, {0x75, 0x00}, {0x75, 0x29}},
    };
    // 75 00 is a conditional jump of distance zero, which continues at the next instruction
    // whatever the condition.
    for (const auto &i : income)
        w.bytes(i.at, s.allIncome ? i.on : i.game);
    // The siege-income cave is not built: its four jumps keep the game's bytes.
    w.bytes(0x00590527, {0xE8, 0xB4, 0xE5, 0xF3, 0xFF});
    w.bytes(0x005906A1, {0x83, 0xC4, 0x04, 0x85, 0xC0});
    w.bytes(0x0059967D, {0x99, 0x2B, 0xC2, 0x8B, 0xF0});
    w.bytes(0x005996C3, {0x83, 0xC4, 0x04, 0x85, 0xC0});
    w.u8(0x005C373F, s.recruit ? 0xEB : 0x74);
    w.u8(0x00599B00, s.runaway ? 0xEB : 0x74);
    w.bytes(0x00599771, s.recover ? Bytes{0x71, 0x01} : Bytes{0x84, 0x02});
    w.f32(0x008A85E8, s.attack);
    // The bytes are the address 0x008A85E8, little-endian, where the factor was just written;
    // 0x005B100A gets 0x008A85F0 in the same way.
    w.bytes(0x005B0FB9, {0xE8, 0x85, 0x8A, 0x00});
    w.f32(0x008A85EC, s.enhanced);
    // Multiplies the integer at [ebp+0Ch] by the float at 0x008A85EC and returns the product on
    // the FPU stack. The call below reaches it: 0x005B1145 + 0x002F8BC7 = 0x008A9D0C.
    w.bytes(0x008A9D0C, {0xDB, 0x45, 0x0C, 0xD8, 0x0D, 0xEC, 0x85, 0x8A, 0x00, 0xC3, 0xCC, 0xCC});
    w.bytes(0x005B1140, {0xE8, 0xC7, 0x8B, 0x2F, 0x00});
    w.f32(0x008A85F0, s.siegeWeapons);
    w.bytes(0x005B100A, {0xF0, 0x85, 0x8A, 0x00});
    w.u8(0x005B1003, s.ships ? 0x7C : 0x75);
    // The cave is written even with the attack off; the hook's six bytes alone decide whether it
    // is entered.
    w.bytes(0x008A9A00, Block("CastleAutoAttack"));
    w.bytes(0x00585749,
            s.autoAttack ? Bytes{0xE9, 0xB2, 0x42, 0x32, 0x00, 0x90} : Bytes{0x8B, 0x46, 0x08, 0x83, 0xE8, 0x06});
    w.u32(0x004B32A1, s.minimum);
    w.u32(0x004B32D3, s.minimum);
    w.bytes(0x004B32B8, {0x0F, 0xB6, 0xC0, 0x6A, s.share, 0xE8, 0x66, 0x55, 0x43, 0x00,
                         0xE9, 0x00, 0x00, 0x00, 0x00,    0xE9, 0x00, 0x00, 0x00, 0x00});
    w.u8(0x004B178E, s.capture ? 0xEB : 0x75);

    // ---- Resource increase: the cave with its owner filter, its table, then
    // the hook.
    Bytes cave = Block("CastleResourceIncrease");
    cave.at(0x19) = s.owner[0];
    cave.at(0x1A) = s.owner[1];
    w.bytes(0x008EAA30, cave);
    for (std::uint32_t i = 0; i < 3; ++i)
        for (std::uint32_t k = 0; k < 5; ++k)
            w.u32(0x008EAB00 + 20 * i + 4 * k, std::uint32_t(s.amounts[k] * s.percentages[i] / 100));
    w.bytes(0x0059A06B, s.resources ? Bytes{0xE9, 0xC0, 0x09, 0x35, 0x00} : Bytes{0xE8, 0x60, 0x0F, 0x03, 0x00});
    return w;
}

void CastlePage::SetUp()
{
    GeneralPage::SetUp();
    writeFile("ui-data/WidthOfCityHealth-Enable.vui", "2:44 55 66\r\n");
}

// The radio buttons and resource edits stay untouched, so everythingState relies on the form's
// defaults for them.
void CastlePage::checkCastleEverything()
{
    auto &f = *form;
    for (forms::CheckBox *box : castleBoxes())
        box->setChecked(true);
    f.EdNCArmyLimit.setText("120000");
    f.EdBCArmyLimit.setText("200000");
    f.EdCityMLimit.setText("1000000");
    f.EdCityRLimit.setText("0");
    f.EdCityEqLimit.setText("250000");
    f.EdCityWpLimit.setText("250");
    f.EdGGALimitBase.setText("500000");
    f.EdGGALimitExpand.setText("1");
    f.EdGGMLimitBase.setText("12345");
    f.EdGGMLimitExpand.setText("0");
    f.EdGGRLimitBase.setText("5000000");
    f.EdGGRLimitExpand.setText("5000000");
    f.EdGGEqLimitBase.setText("0");
    f.EdGGEqLimitExpand.setText("250000");
    f.EdStrengthen1.setText("5000");
    f.EdStrengthen2.setText("1");
    f.EdRecoverMul.setText("50");
    f.EdRecoverPlus.setText("110");
    f.EdRecoverMax.setText("450");
    f.EdRecoverMin.setText("1");
    f.EdDefAtkMul.setText("500");
    f.EdDefEnhenceMul.setText("0");
    f.EdDefenceToGJMul.setText("100");
    f.EdDestoryCityMul.setText("100");
    f.EdDestoryCityMin.setText("0");
}

std::vector<forms::CheckBox *> CastlePage::castleBoxes()
{
    auto &f = *form;
    return {&f.CkBxCityMLimit,     &f.CkBxCityRLimit,  &f.CkBxCityEqLimit,   &f.CkBxCityWpLimit,
            &f.CkBxGGALimit,       &f.CkBxGGMLimit,    &f.CkBxGGRLimit,      &f.CkBxGGEqLimit,
            &f.CkBxStrengthen1,    &f.CkBxStrengthen2, &f.CkBxRecoverMul,    &f.CkBxRecoverPlus,
            &f.CkBxRecoverMax,     &f.CkBxRecoverMin,  &f.CkBxNormalRecover, &f.CkBxFortArmyDefend,
            &f.CkBxFortArchDefend, &f.CkBxDefAtkMul,   &f.CkBxDefEnhenceMul, &f.CkBxDefenceToGJMul,
            &f.CkBxDefenceToSJMul, &f.CkBxAutoAttack,  &f.CkBxAllGGIncome,   &f.CkBxNoneIncome,
            &f.CkBxNormalRecruit,  &f.CkBxNoneRunaway, &f.CkBxDestoryCity,   &f.CkBxDestoryCapture,
            &f.CkBxAutoResINC};
}

CastleState CastlePage::everythingState()
{
    CastleState s;
    s.soldier = std::array<std::int32_t, 2>{120000, 200000};
    s.money = 1000000;
    s.food = 0;
    s.equipment = 250000;
    s.weapons = 250;
    // Pairs of base and base plus expansion, such as 500000 and 500000 + 1. The last pair is 100
    // lower: 0 - 100 and 250000 - 100.
    s.gates = {500000, 500001, 12345, 12345, 5000000, 10000000, -100, 249900};
    s.stone = 5000;
    s.wall = 1;
    s.recoveryMul = 50;
    s.reciprocal = 976128909;  // 2^30 / 1.10000002f
    s.upper = 495;             // 450 * 1.10000002f
    s.lower = 1;
    s.allIncome = s.recruit = s.runaway = s.recover = true;
    s.attack = 5.0f;
    s.enhanced = 0.0f;
    // The factor is what remains after the reduction: 100 typed leaves 0.0, as the default 20
    // leaves 0.8.
    s.siegeWeapons = 0.0f;
    s.ships = s.autoAttack = true;
    s.share = 100;
    s.minimum = 0;
    s.capture = true;
    s.resources = true;  // computer only, the form's amounts
    s.amounts = {2000, 1000, 5000, 1000, 1000};
    return s;
}

}  // namespace testsupport
