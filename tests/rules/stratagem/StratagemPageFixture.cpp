/*
 * Builds by hand the list of memory writes that an apply of the stratagem page must make, and sets
 * the page's controls to match. The block functions give the machine code with its built-in
 * values, and ExpectedStratagem puts them in order, followed by the writes that patch single
 * operands inside them. checkEverything ticks the boxes, fills in the controls and records the
 * expected results in the same StratagemState, so a test can pass that state on to
 * ExpectedStratagem. Halves and masks are mostly spelled out as literals, which keeps the
 * expectation independent of the applier's own arithmetic.
 */
#include "tests/rules/stratagem/StratagemPageFixture.h"

#include "app/MainUnit.h"
#include "blocks/rules.h"

namespace testsupport {

// Holds the value at [esp+10h] between the two limits. Each limit appears twice, once in the
// compare and once in the load that replaces the value, so both copies must agree. The compare
// takes a sign-extended byte, which limits it to 127; the load has a full 32-bit operand whose
// upper bytes are zero.
Bytes RateClampBlock(std::uint8_t lower, std::uint8_t upper)
{
    Bytes b = {0x8B, 0x44,  0x24,  0x10,         // mov eax, [esp+10h]
               0x83, 0xF8,  lower, 0x7D, 0x05,   // cmp eax, L / jge
               0xB8, lower, 0x00,  0x00, 0x00,   // mov eax, L
               0x83, 0xF8,  upper, 0x7E, 0x05,   // cmp eax, U / jle
               0xB8, upper, 0x00,  0x00, 0x00,   // mov eax, U
               0x89, 0x44,  0x24,  0x10,         // mov [esp+10h], eax
               0xE9, 0x32,  0x54,  0xCC, 0xFF};  // jmp 0x005AF4B3
    // The code takes 33 bytes; the other seven are int3 filler, which execution does not reach
    // because the code ends in a jump.
    b.resize(40, 0xCC);
    return b;
}

// The mask is the operand of the mov ecx at offset 5, which is why a different mask is patched in
// at 0x0090DAAD. The closing jump returns to 0x005A3E74, just behind the five-byte jump that
// enters the block, and leaves the flags of test eax, eax intact for the code there.
Bytes CalmStatusBlock()
{
    return {0x83, 0xC4, 0x04, 0x51, 0xB9, 0x3E, 0x00, 0x00, 0x00, 0xE8, 0x4A, 0xAE,
            0xFD, 0xFF, 0x85, 0xC0, 0xE9, 0xB7, 0x63, 0xC9, 0xFF, 0xCC, 0xCC, 0xCC};
}

// The percentage is the operand of the push at offset 4, patched at 0x008EA16C. The block ends by
// popping edi and esi and returning, so it needs no jump back to the place that entered it.
Bytes AmbushDamageBlock()
{
    return {0x8B, 0x47, 0x0C, 0x68, 0x64, 0x00, 0x00, 0x00, 0xE8, 0xB3, 0xE6, 0xFF,
            0xFF, 0x89, 0x47, 0x0C, 0x5F, 0x5E, 0xC3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
}

// Loads the terrain mask from 0x008E80B0 and calls the same routine at 0x008E8900 as the calm
// block. A zero result jumps 31 bytes on, out of the patch; otherwise the last short jump passes
// over the nine nops that fill it up to 36 bytes.
Bytes AmbushTerrainPatch()
{
    Bytes b = {0x8B, 0x4C, 0x24, 0x14, 0xE8, 0x6C, 0x49, 0x34, 0x00, 0x8B, 0x0D, 0xB0, 0x80, 0x8E,
               0x00, 0x50, 0xE8, 0xF0, 0x49, 0x34, 0x00, 0x85, 0xC0, 0x74, 0x1F, 0xEB, 0x09};
    b.resize(36, 0x90);
    return b;
}

// Has two entry points that share one exit: 0x008EA088 reads the first pair of tables and jumps to
// the exit, and 0x008EA09A reads the second pair and runs straight into it. The 39 bytes of code
// are padded to 40, so the block ends right where the attenuation routines begin at 0x008EA0B0.
Bytes FireTrapBlock()
{
    Bytes b = {0x0F, 0xB7, 0x3C, 0x45, 0x70, 0x80, 0x8E, 0x00,  // movzx edi, word [0x008E8070 + eax*2]
               0x0F, 0xB7, 0x14, 0x45, 0x80, 0x80, 0x8E, 0x00,  // movzx edx, word [0x008E8080 + eax*2]
               0xEB, 0x10,                                      // jmp 0x008EA0AA
               0x0F, 0xB7, 0x3C, 0x45, 0x90, 0x80, 0x8E, 0x00,  // movzx edi, word [0x008E8090 + eax*2]
               0x0F, 0xB7, 0x14, 0x45, 0xA0, 0x80, 0x8E, 0x00,  // movzx edx, word [0x008E80A0 + eax*2]
               0xE9, 0x70, 0x75, 0xCC, 0xFF};                   // jmp 0x005B161F
    b.resize(40, 0xCC);
    return b;
}

// The two caves that call the attenuation rules, both rules skipped.
Bytes FireEntriesBlock()
{
    // Each half is 48 bytes, so the second cave starts at 0x008EA138. Both test the game's result
    // first and leave by the jz when it is zero. The 0x08 behind each 0xEB skips one eight-byte
    // call sequence; the calls pass the value in eax on the stack and take it back in eax, so a
    // skipped rule leaves it unchanged.
    Bytes b = {0x83, 0xC4, 0x04,                    // add esp, 4
               0x85, 0xC0,                          // test eax, eax
               0x0F, 0x84, 0x6D, 0x71, 0xCC, 0xFF,  // jz 0x005B1280
               0x8B, 0x46, 0x0C,                    // mov eax, [esi+0Ch]
               0xEB, 0x08,                          // skip:
               0x50, 0x89, 0xD9,                    //   push eax / mov ecx, ebx
               0xE8, 0x90, 0xFF, 0xFF, 0xFF,        //   call 0x008EA0B0
               0xEB, 0x08,                          // skip:
               0x50, 0x89, 0xF9,                    //   push eax / mov ecx, edi
               0xE8, 0xA6, 0xFF, 0xFF, 0xFF,        //   call 0x008EA0D0
               0x89, 0x46, 0x0C,                    // mov [esi+0Ch], eax
               0xE9, 0x30, 0x71, 0xCC, 0xFF,        // jmp 0x005B1262
               0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
               0x83, 0xC4, 0x04,                    // add esp, 4
               0x85, 0xC0,                          // test eax, eax
               0x0F, 0x84, 0x55, 0x75, 0xCC, 0xFF,  // jz 0x005B1698
               0x8B, 0x45, 0x00,                    // mov eax, [ebp]
               0xEB, 0x08,                          // skip:
               0x50, 0x89, 0xF9,                    //   push eax / mov ecx, edi
               0xE8, 0x60, 0xFF, 0xFF, 0xFF,        //   call 0x008EA0B0
               0xEB, 0x08,                          // skip:
               0x50, 0x89, 0xD9,                    //   push eax / mov ecx, ebx
               0xE8, 0x76, 0xFF, 0xFF, 0xFF,        //   call 0x008EA0D0
               0x89, 0x45, 0x00,                    // mov [ebp], eax
               0xE9, 0x21, 0x75, 0xCC, 0xFF,        // jmp 0x005B1683
               0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    return b;
}

// Looks up any rules block by name, not just the cost ones; the attenuation routines come through
// here too. The bytes come from the program's own block table, so for these blocks the expectation
// checks address and order rather than content. An unknown name gives empty bytes.
Bytes EnergyCostBlock(const char *name)
{
    const blocks::Block *b = blocks::rules::find(name);
    return b ? Bytes(b->bytes.begin(), b->bytes.end()) : Bytes{};
}

Writes ExpectedStratagem(const StratagemState &s)
{
    Writes w;
    // 1. Clamp block, the code that enters it, the game's jumps to that code.
    w.bytes(0x008EA060, RateClampBlock(1, 99));
    // Offsets 6 and 10 of the block hold the lower limit, 16 and 20 the upper one, matching the
    // operands in RateClampBlock.
    w.u8(0x008EA066, s.lower);
    w.u8(0x008EA06A, s.lower);
    w.u8(0x008EA070, s.upper);
    w.u8(0x008EA074, s.upper);
    // Stores eax at [esp+10h], passes two jumps of distance zero that act as nops, and enters the
    // clamp block. The block comes back to 0x005AF4B3, where the last zero-distance jump lets
    // execution run on.
    w.bytes(0x005AF4A0, {0x89, 0x44, 0x24, 0x10, 0xE9, 0x00, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00,
                         0x00, 0x00, 0xE9, 0xAD, 0xAB, 0x33, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00});
    // Stores 100 and jumps straight to 0x005AF4B3, past the clamp, so this value is not cut down
    // to the upper limit.
    w.bytes(0x005AEC38, {0xC7, 0x44, 0x24, 0x10, 0x64, 0x00, 0x00, 0x00, 0xE9, 0x6E, 0x08, 0x00, 0x00});
    w.bytes(0x005AF41E, {0xE9, 0x7D, 0x00, 0x00, 0x00});
    w.bytes(0x005AF44E, {0xE9, 0x4D, 0x00, 0x00, 0x00});
    // These distances lead to 0x005AF4A4, behind the store of eax, whereas the two long jumps
    // above go to 0x005AF4A0 and include it.
    w.u8(0x005AF481, 0x22);
    w.u8(0x005AF48E, 0x15);
    w.u8(0x005AF499, 0x0A);
    w.u8(0x005AEA15, s.abnormalBonus);
    w.u8(0x005AEAD6, s.firePlus1 ? 0x32 : 0x64);
    // With the box on, ebp becomes ebp + eax - 60; off, it becomes the smaller of ebp and eax.
    // Both forms are six bytes long, so the code behind them stays in place.
    w.bytes(0x005AEB8D,
            s.firePlus1 ? Bytes{0x01, 0xC5, 0x83, 0xED, 0x3C, 0x90} : Bytes{0x3B, 0xE8, 0x7C, 0x02, 0x8B, 0xE8});
    // With the box on, an ecx of 100 is lowered to 60 and stored before execution goes on; off,
    // 100 branches away. The nop brings the first form to the same 13 bytes.
    w.bytes(0x005AEA94, s.firePlus2
                            ? Bytes{0x83, 0xF9, 0x64, 0x75, 0x08, 0x83, 0xE9, 0x28, 0x89, 0x4C, 0x24, 0x14, 0x90}
                            : Bytes{0xB8, 0x64, 0x00, 0x00, 0x00, 0x3B, 0xC8, 0x0F, 0x84, 0x97, 0x01, 0x00, 0x00});
    // 2. Cost table.
    w.bytes(0x008E8030, Bytes(s.costs.begin(), s.costs.end()));
    // The rest of the cost routine, then the routine in place of the game's.
    w.bytes(0x0090C098, EnergyCostBlock("StratagemEnergyCostTail"));
    w.bytes(0x00495170, EnergyCostBlock("StratagemEnergyCost"));
    // 3. Ranges; the second patch with the far-fire factor and the first range.
    w.bytes(0x005A4DA5, {0x05, 0x00, 0x00, 0x00, 0xEB});
    const std::uint32_t ranges[9] = {0x005A3D47, 0x005A3DAE, 0x005A3DE6, 0x005A3E0C, 0x005A3E32,
                                     0x005A3EF6, 0x005A3E88, 0x005A3F41, 0x005A3F70};
    // Starts at 1 because the first range is the add operand in the patch below: 0x005A3D42 + 5 is
    // exactly ranges[0].
    for (int i = 1; i < 9; ++i)
        w.u8(ranges[i], s.ranges[i]);
    // Computes eax * farFire + ranges[0]; two nops fill the eight bytes.
    w.bytes(0x005A3D42, {0x6B, 0xC0, s.farFire, 0x83, 0xC0, s.ranges[0], 0x90, 0x90});
    // 4. Internal strife.
    w.u8(0x005A3CB6, s.strife ? 0xEB : 0x7C);
    // 0xEB turns the conditional jump into an unconditional one and keeps its distance byte.
    w.u8(0x005A322D, s.strife ? 0xEB : 0x7F);
    // 5. Calm.
    w.bytes(0x0090DAA8, CalmStatusBlock());
    // With the box off there is no separate write, and the mask of 0x3E built into the block
    // stands.
    if (s.calmMask)
        w.u32(0x0090DAAD, *s.calmMask);
    w.bytes(0x005A3E6F, {0xE9, 0x34, 0x9C, 0x36, 0x00});
    // 6-8. Ambush damage, morale, status.
    w.bytes(0x008EA168, AmbushDamageBlock());
    w.u32(0x008EA16C, s.ambushPercent);
    w.bytes(0x005B0ECF, {0xE9, 0x94, 0x92, 0x33, 0x00});
    w.u8(0x005B0EC1, s.ambushMorale);
    w.u8(0x005B0EC4, s.ambushMorale);
    w.u8(0x0059292B, s.ambushStatus);
    w.u8(0x005928C1, s.ambushProbability);
    // 9. Terrain mask, then the test that reads it.
    w.u32(0x008E80B0, s.ambushTerrains);
    // The mask is written before this patch because the patched code reads it from memory as soon
    // as it runs.
    w.bytes(0x005A3EFB, AmbushTerrainPatch());
    // 10. Fire damage.
    w.u8(0x005B1227, 0x1C);
    w.bytes(0x005B1239, {0x8B, 0x03, 0xFF, 0x50, 0x60});
    w.u32(0x005B11FB, s.baseA);
    w.u32(0x005B1200, s.baseA2);
    w.u32(0x005B120A, s.baseB);
    w.u32(0x005B120F, s.baseB2);
    w.u32(0x005B1608, s.techA);
    w.u32(0x005B16ED, s.techB);
    w.bytes(0x008EA088, FireTrapBlock());
    // Each table has seven 16-bit entries, 14 bytes in all, so tables 16 bytes apart do not
    // overlap.
    for (std::uint32_t i = 0; i < 7; ++i) {
        w.u16(0x008E8070 + 2 * i, s.u1[i]);
        w.u16(0x008E8080 + 2 * i, s.u2[i]);
        w.u16(0x008E8090 + 2 * i, s.g1[i]);
        w.u16(0x008E80A0 + 2 * i, s.g2[i]);
    }
    // Points seven entries of each jump table at one of the two entry points of the fire-trap
    // block, 18 bytes apart.
    for (std::uint32_t i = 0; i < 7; ++i) {
        w.u32(0x005B1828 + 4 * i, 0x008EA088);
        w.u32(0x005B1848 + 4 * i, 0x008EA09A);
    }
    // Attenuation: the routines, the caves calling them, the rules whose
    // boxes are on, then the jumps into the caves.
    w.bytes(0x008EA0B0, EnergyCostBlock("StratagemFireAttenuation"));
    w.bytes(0x008EA108, FireEntriesBlock());
    // The strength rule is called from both caves, so its skip byte is cleared in each. With the
    // box off nothing more is written, and both caves keep jumping over the call.
    if (s.threshold) {
        w.u32(0x008EA0B3, *s.threshold);
        w.u8(0x008EA117, 0x00);
        w.u8(0x008EA147, 0x00);
    }
    // The ability rule has its own skip byte in each cave, ten bytes after the strength rule's, so
    // either rule can be on alone.
    if (s.ability) {
        w.u8(0x008EA0E5, s.ability->byte);
        w.u8(0x008EA0EB, s.ability->ratio);
        w.u8(0x008EA121, 0x00);
        w.u8(0x008EA151, 0x00);
    }
    // These come last since they lead the game into the caves: the routines, operands and skip
    // bytes must already be in place.
    w.bytes(0x005B125D, {0xE9, 0xA6, 0x8E, 0x33, 0x00});
    w.bytes(0x005B167C, {0xE9, 0xB7, 0x8A, 0x33, 0x00});
    // 11. The spread's call of the ring list, spread, stun, explosion.
    w.bytes(0x00597C81, {0xE8, 0xD2, 0x0D, 0x35, 0x00});
    // The same spread value is needed at two places in the code, and the z values below at three;
    // all copies must change together.
    w.u8(0x00597D81, s.h1);
    w.u8(0x005A1657, s.h1);
    w.u8(0x00597DA1, s.h2);
    w.u8(0x005A1650, s.h2);
    w.u8(0x00597DC1, s.h3);
    w.u8(0x005A1649, s.h3);
    w.u8(0x00597C6E, s.z1);
    w.u8(0x0727C374, s.z1);
    w.u8(0x0727C6B4, s.z1);
    w.u8(0x00597D63, s.z2);
    w.u8(0x0727C444, s.z2);
    w.u8(0x0727C854, s.z2);
    w.u8(0x00597965, s.stunY);
    w.u8(0x0059797E, s.stunC);
    w.bytes(0x00597961, s.stunYHQ ? Bytes{0x15, 0x7C} : Bytes{0x16, 0x75});
    w.u8(0x00597392, s.deathN);
    w.u8(0x0059738B, s.deathH);
    w.u8(0x00597446, s.injure);
    // 12. Falling rock, thunder.
    w.u32(0x005B16D2, s.stoneA);
    w.u32(0x005B16D7, s.stoneA2);
    w.u32(0x005B171D, s.stoneB);
    w.u32(0x005B1722, s.stoneB2);
    w.u32(0x005B1391, s.thunderA);
    w.u32(0x005B1381, s.thunderA2);
    w.u32(0x005B13AC, s.thunderB);
    w.u32(0x005B139B, s.thunderB2);
    return w;
}

void StratagemPage::SetUp()
{
    AppFixture::SetUp();
    memory = &attachFakeGame();
}

// Changes the form and `s` side by side. Fields of `s` that it sets replace the defaults, so a
// control added here needs its expected value beside it.
void StratagemPage::checkEverything(StratagemState &s)
{
    auto &f = *form;
    for (forms::CheckBox *box :
         {&f.CkBxStraHitsLL,        &f.CkBxStraHitsUL,        &f.CkBxStraHitsToEx,      &f.CkBxStraFireHitsPlus1,
          &f.CkBxStraFireHitsPlus2, &f.CkBxStraPoint,         &f.CkBxStraRange,         &f.CkBxFarFireRange,
          &f.CkBxStraNHNoLimit,     &f.CkBxCalmStatus,        &f.CkBxStraFBDamage,      &f.CkBxStraFBMorale,
          &f.CkBxStraFBStatus,      &f.CkBxStraFBArea,        &f.CkBxFireBaseDamage,    &f.CkBxFireTechDamage,
          &f.CkBxFireTrapDamage,    &f.CkBxFireDamageReduce1, &f.CkBxFireDamageReduce2, &f.CkBxHQExtend,
          &f.CkBxHZExtend,          &f.CkBxFireChaos,         &f.CkBxFireChaosYHQ,      &f.CkBxFireDeath,
          &f.CkBxFireInjure,        &f.CkBxStoneDamage,       &f.CkBxThunderDamage})
        box->setChecked(true);
    f.EdStraHitsLL.setText("5");
    f.EdStraHitsUL.setText("95");
    f.EdStraHitsToEx.setText("20");
    s.lower = 5;
    s.upper = 95;
    s.abnormalBonus = 20;
    s.firePlus1 = s.firePlus2 = true;
    // Grid rows count from 1 and the arrays from 0. Ranges cycle through 1 to 5, so the last row,
    // i = 8, gets cost 108 and range 4.
    for (int i = 0; i < 9; ++i) {
        f.VLEStraPoint.setValue(i + 1, std::to_string(100 + i));
        s.costs[i] = static_cast<std::uint8_t>(100 + i);
        f.VLEStraRange.setValue(i + 1, std::to_string(1 + i % 5));
        s.ranges[i] = static_cast<std::uint8_t>(1 + i % 5);
    }
    f.EdFarFireRange.setText("4");
    s.farFire = 4;
    s.strife = true;
    f.CkLstCalmStatus.setChecked(0, false);
    f.CkLstCalmStatus.setChecked(6, true);
    s.calmMask = 0x3C | 0x80;  // statuses 2-5 and 7
    f.EdStraFBDamage.setText("250");
    s.ambushPercent = 250;
    f.EdStraFBMorale.setText("33");
    s.ambushMorale = 33;
    f.CbBxStraFBStat.setItemIndex(6);
    // The combo box counts from 0 and the written status from 1: index 6 becomes 7.
    s.ambushStatus = 7;
    f.EdStraFBProb.setText("77");
    s.ambushProbability = 77;
    f.CkLstStraFBArea.setChecked(0, true);
    f.CkLstStraFBArea.setChecked(19, true);
    // Item 5 is still ticked by default, so bits 0, 5 and 19 make 0x01 + 0x20 + 0x80000.
    s.ambushTerrains = 0x80021;
    f.EdFireBaseDamageA.setText("301");
    f.EdFireBaseDamageB.setText("5000");
    s.baseA = 301;
    // With the box on, the second value is half the first, rounded down. The defaults do not all
    // follow this: 300 goes with 200.
    s.baseA2 = 150;
    s.baseB = 5000;
    s.baseB2 = 2500;
    f.EdFireTechDamageA.setText("123");
    f.EdFireTechDamageB.setText("0");
    s.techA = 123;
    s.techB = 0;
    for (int i = 0; i < 7; ++i) {
        f.VLEFDA.setValue(i + 1, std::to_string(1001 + i));
        f.VLEFDB.setValue(i + 1, std::to_string(11 + i));
        s.u1[i] = static_cast<std::uint16_t>(1001 + i);
        // Odd numbers show the rounding: 1001 gives 500, and 11 in the other grid gives 5.
        s.u2[i] = static_cast<std::uint16_t>((1001 + i) / 2);
        s.g1[i] = static_cast<std::uint16_t>(11 + i);
        s.g2[i] = static_cast<std::uint16_t>((11 + i) / 2);
    }
    f.EdFireDamageReduce1.setText("2500");
    s.threshold = 2500;
    f.CbBxFireDamageReduce2.setItemIndex(3);  // 政
    f.EdFireDamageReduce2.setText("75");
    // The chosen ability is written as a byte code, not as its index of 3 in the list.
    s.ability = {0xC7, 75};
    f.EdHQExtend1.setText("1");
    f.EdHQExtend2.setText("2");
    f.EdHQExtend3.setText("5");
    s.h1 = 1;
    s.h2 = 2;
    s.h3 = 5;
    f.EdHZExtend1.setText("4");
    f.EdHZExtend2.setText("3");
    s.z1 = 4;
    s.z2 = 3;
    f.EdFireChaosYHZ.setText("100");
    f.EdFireChaosHC.setText("0");
    s.stunY = 100;
    s.stunC = 0;
    s.stunYHQ = true;
    f.EdFireDeathNDM.setText("7");
    f.EdFireDeathHDM.setText("8");
    f.EdFireInjure.setText("9");
    s.deathN = 7;
    s.deathH = 8;
    s.injure = 9;
    f.EdStoneDamageA.setText("1501");
    f.EdStoneDamageB.setText("1");
    s.stoneA = 1501;
    s.stoneA2 = 750;
    s.stoneB = 1;
    // Half of 1 rounds down to 0, the smallest case of the halving.
    s.stoneB2 = 0;
    f.EdThunderDamageA.setText("4999");
    f.EdThunderDamageB.setText("0");
    s.thunderA = 4999;
    s.thunderA2 = 2499;
    s.thunderB = 0;
    s.thunderB2 = 0;
}

}  // namespace testsupport
