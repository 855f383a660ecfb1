/*
 * Spells out the memory writes that a given state of the tactics page must produce, and fills the
 * page with test values. ExpectedTactics turns a TacticsState into a list of writes without asking
 * the applier, so a test can compare the two. checkEverything sets the form and the state side by
 * side, which means a value changed in one has to be changed in the other. Within a section, a
 * block or slot comes before the jump or operand that leads to it, so the target is in place
 * first.
 */
#include "tests/rules/tactics/TacticsPageFixture.h"

#include "blocks/rules.h"

namespace testsupport {

namespace {

// An assembled block with its one-byte parameters set at the offsets the block has.
Bytes Block(const char *name, std::initializer_list<std::pair<int, std::uint8_t>> bytes)
{
    // The parameters go into a copy, so the shared registry entry stays as assembled for later
    // lookups. The at() call throws when an offset lies outside the block.
    const blocks::Block *block = blocks::rules::find(name);
    Bytes copy(block->bytes.begin(), block->bytes.end());
    for (auto [offset, value] : bytes)
        copy.at(static_cast<std::size_t>(offset)) = value;
    return copy;
}

}  // namespace

TacticsState::TacticsState()
{
    // Rows and columns count from 0 here and from 1 in the form's grid. Row 0, column 1 (0.85) is
    // the grid's column 2, row 1, and becomes counters[1].
    const float grid[8][8] = {
        {1, 0.85f, 1, 1.15f, 1, 1, 1, 1}, {1.15f, 1, 1, 0.85f, 1, 1, 1, 1}, {1, 1, 1, 1, 0.85f, 0.85f, 0.85f, 1},
        {0.85f, 1.15f, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},         {1, 1, 1, 1, 1, 1, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 1},         {1, 1, 1, 1, 1, 0.8f, 1, 0.8f},
    };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            counters[8 * i + j] = grid[i][j];
}

Bytes RateAptitudeBlock(std::uint8_t threshold, std::uint8_t step)
{
    // Clears the running bonus, calls the game for a level, and adds step once for each level
    // above threshold, then adds the tactic's byte from the table at 0x008E8000. With threshold 1
    // and step 5, level 3 leaves 2 after the subtraction, so the loop adds 5 twice for 10. Level 1
    // leaves 0 and skips the loop. The jump distances are fixed, so the 31-byte layout must not
    // shift.
    return {0x31, 0xDB, 0x8B, 0xCE, 0xE8, 0x83, 0x74, 0xEE, 0xFF, 0x83, 0xE8, threshold, 0x7F, 0x02, 0xEB, 0x06,
            0x83, 0xC3, step, 0x48, 0x7F, 0xFA, 0x0F, 0xB6, 0x85, 0x00, 0x80, 0x8E,      0x00, 0x01, 0xC3};
}

Bytes RateAbnormalBlock(std::uint8_t bonus)
{
    // Loads the bonus into the register that RateAptitudeBlock accumulates in, then jumps to
    // 0x005AF8E6. That is two bytes into the aptitude block, past the instruction that clears the
    // register, so the bonus survives. The 0xCC bytes pad the routine to 16.
    return {0xBB, bonus, 0x00, 0x00, 0x00, 0xE9, 0xDC, 0x58, 0xCC, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
}

Writes ExpectedTactics(const TacticsState &s)
{
    Writes w;
    // 1. Bytes of the game's tactic-success code.
    for (std::uint32_t a :
         {0x005AF922u, 0x005AF93Bu, 0x005AF99Cu, 0x005AFA07u, 0x005AFA43u, 0x005AFA58u, 0x005AFA6Eu, 0x005AFAD2u})
        w.u8(a, 0x00);
    w.u8(0x005AF908, 0xC7);

    // 2. Rate table, aptitude block.
    w.bytes(0x008E8000, Bytes(s.rates.begin(), s.rates.end()));
    // Starts right behind the four-byte displacement at 0x005AF8E0, so the ordinary path falls
    // into the block from its first byte.
    w.bytes(0x005AF8E4, RateAptitudeBlock(s.aptitudeThreshold, s.aptitudeStep));

    // 3. Abnormal-status block, then the branch into it.
    w.bytes(0x008EA000, RateAbnormalBlock(s.abnormalBonus));
    // Only the branch displacement differs. On, it reaches the block just written: 0x005AF8E4 +
    // 0x33A71C = 0x008EA000. Off, it leads to 0x005AFADA. The block itself is written in both
    // cases.
    w.bytes(0x005AF8E0, s.abnormalRaise ? Bytes{0x1C, 0xA7, 0x33, 0x00} : Bytes{0xF6, 0x01, 0x00, 0x00});

    // 4. Attribute block, its hook, the jump-table entries, one byte.
    w.bytes(0x008EA010,
            Block("TacticsRateAttribute",
                  {{19, s.attr}, {26, s.attr}, {35, s.lower}, {39, s.higher}, {62, s.minimum}, {64, s.maximum}}));
    w.bytes(0x005AFAD3, {0x8B, 0xC3, 0xE9, 0x36, 0xA5, 0x33, 0x00});
    // 0xD3 is the low byte of 0x005AFAD3, the address of the hook written above, so these table
    // entries lead to it.
    for (std::uint32_t a : {0x005AFB18u, 0x005AFB1Cu, 0x005AFB20u, 0x005AFB24u, 0x005AFB28u})
        w.u8(a, 0xD3);
    w.u8(0x005AE67F, 0xFF);

    // 5. Critical-rate block.
    w.bytes(0x005AE814,
            Block("TacticsCritRate",
                  {{3, s.critAttr}, {9, s.critThreshold}, {15, s.critPct}, {23, s.critBase}, {33, s.critPerLevel}}));
    // 6. Relations.
    w.u8(0x005AE890, s.qm);
    w.u8(0x005AE8A6, s.zj);
    w.u8(0x005AE8A1, s.yw);
    // 7. Morale block, then the call of it.
    w.bytes(0x008EAE48, Block("TacticsCritMorale", {{9, s.moraleThreshold}, {16, s.moralePct}}));
    w.bytes(0x005AE8B5, {0xE9, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x89, 0xC5, 0x33, 0x00});

    // 8. Critical-damage blocks, the percentages, then the jumps.
    w.bytes(0x008EA180, Block("TacticsCritDamageUnits", {}));
    w.bytes(0x008EA1B0, Block("TacticsCritDamageBuildings", {}));
    // These land inside the two blocks, 17 and 13 bytes in, so they have to follow the block
    // writes, which would otherwise overwrite them.
    w.u32(0x008EA191, s.toUnits);
    w.u32(0x008EA1BD, s.toBuildings);
    w.bytes(0x005B038A, {0xE9, 0xF1, 0x9D, 0x33, 0x00});
    w.bytes(0x005B0507, {0xE9, 0xA4, 0x9C, 0x33, 0x00});

    // 9. The new damage formula's routines are built, its three entries are
    // not: the routines are written with their values, and the game keeps
    // its own hooks, calls and normal-attack power.
    w.bytes(0x00911800, Block("FormulaRatio", {}));
    w.bytes(0x00911878, Block("FormulaDamage", {}));
    w.bytes(0x009118E8, Block("FormulaRanged", {}));
    w.bytes(0x00911928, Block("FormulaDistance", {}));
    w.bytes(0x00911990, Block("FormulaFrontWidth", {}));
    // Without widths in the state, the table keeps what the FormulaFrontWidth block was assembled
    // with. The 32 two-byte entries end at 0x00911A64.
    if (s.frontWidths)
        for (std::uint32_t n = 0; n < 32; ++n)
            w.u16(0x00911A24 + 2 * n, (*s.frontWidths)[n]);
    w.f32(0x0091186C, s.formulaK);
    w.u32(0x00911807, s.formulaC);
    w.u8(0x0091189C, s.formulaP);
    w.u8(0x00911964, s.rangedReduce);
    // The second reduction is half of the first in integer arithmetic: 15 gives 7, and 20 gives
    // 10.
    w.u8(0x00911972, s.rangedReduce / 2);
    w.bytes(0x005AFFC2, {0x8B, 0x5C, 0x24, 0x24, 0x57});
    w.bytes(0x005B0901, {0x8B, 0x5C, 0x24, 0x20, 0x52});
    w.bytes(0x005B0F9C, {0x8B, 0x4C, 0x24, 0x34, 0x8B, 0x54, 0x24, 0x2C, 0x8B, 0x44, 0x24, 0x30, 0x51});
    // The five displacements from here on all resolve to one routine at 0x005ADC30. For this one,
    // 0x005AFFD7 - 0x23A7 = 0x005ADC30.
    w.bytes(0x005AFFD3, {0x59, 0xDC, 0xFF, 0xFF});
    w.bytes(0x005B00BD, {0x6F, 0xDB, 0xFF, 0xFF});
    w.bytes(0x005B090F, {0x1D, 0xD3, 0xFF, 0xFF});
    w.bytes(0x005B09A0, {0x8C, 0xD2, 0xFF, 0xFF});
    w.bytes(0x005B0FB3, {0x79, 0xCC, 0xFF, 0xFF});
    for (std::uint32_t a : {0x005AFDEFu, 0x005B07A4u, 0x005ADED4u})
        w.u32(a, 10);
    for (std::uint32_t a : {0x005AFD8Cu, 0x005B0783u})
        w.u32(a, 0);

    // 10. The attribute damage bonus is left out: its hook's off form.
    w.bytes(0x005B03A1, {0xE9, 0x00, 0x00, 0x00, 0x00});

    // 11-16. Each slot, then the operands that point at it.
    w.f32(0x008E821C, s.exer);
    w.u32(0x005B01AB, 0x008E821C);
    w.u32(0x005B0A97, 0x008E821C);
    w.f32(0x008E8220, s.elite);
    for (std::uint32_t a :
         {0x005B0187u, 0x005B0208u, 0x005B026Cu, 0x005B02C4u, 0x005B0A12u, 0x005B0A38u, 0x005B0A5Bu, 0x005B0A7Eu})
        w.u32(a, 0x008E8220);
    w.f32(0x008E8224, s.ladderNormal);
    w.f32(0x008E8228, s.ladderWeapon);
    w.u32(0x005B05BC, 0x008E8224);
    w.u32(0x005B05C4, 0x008E8228);
    w.f32(0x008E8210, s.reflectTactics);
    w.u32(0x005B004E, 0x008E8210);
    w.f32(0x008E8214, s.reflectNormal);
    w.u32(0x005B0314, 0x008E8214);
    w.f32(0x008E8208, s.coAtk);
    w.u32(0x0058669B, 0x008E8208);
    // Both forms are 12 bytes long, so either fits the same place. With the box on, the code
    // computes value * factor / 100; off, it computes value * 3 / 4, rounded toward zero. For 200,
    // a factor of 60 gives 120 and the off form gives 150.
    const Bytes decay = s.decayFactor
                            ? Bytes{0x6B, 0xC0, *s.decayFactor, 0xB9, 0x64, 0x00, 0x00, 0x00, 0x99, 0xF7, 0xF9, 0x90}
                            : Bytes{0x8D, 0x04, 0x40, 0x99, 0x83, 0xE2, 0x03, 0x03, 0xC2, 0xC1, 0xF8, 0x02};
    for (std::uint32_t a : {0x005B05FBu, 0x005B0BF6u, 0x005B0DCBu, 0x005B102Du, 0x005B1118u})
        w.bytes(a, decay);
    w.f32(0x008E820C, s.hardDec);
    w.u32(0x005B0029, 0x008E820C);

    // 17. Kind map and multipliers; the counter block is left out, so the
    // hook and the operands keep the game's own form.
    w.bytes(0x008E80C4, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x04, 0x07, 0x07, 0x07, 0xFF});
    for (std::uint32_t k = 0; k < 64; ++k)
        w.f32(0x008E80D0 + 4 * k, s.counters[k]);
    w.bytes(0x005B0123, {0x0F, 0x87, 0xE6, 0xFE, 0xFF, 0xFF});
    const std::pair<std::uint32_t, std::uint32_t> operands[] = {
        {0x005B0168, 0x0084B6D8}, {0x005B01D4, 0x0084B6D8}, {0x005B024D, 0x0084B6D8}, {0x005B0153, 0x0084B6DC},
        {0x005B01E9, 0x0084B6DC}, {0x005B0238, 0x0084B6DC}, {0x005B02A5, 0x0084B6DC}, {0x005B0305, 0x0075A678},
    };
    for (auto [a, v] : operands)
        w.u32(a, v);

    // 18. Capture.
    w.bytes(0x004B188C, {0xC0, s.capture, 0xEB});
    w.u8(0x004B189D, 0x03);
    w.u8(0x004B1403, s.captureNoHalf ? 0x03 : 0x02);

    // 19. Assist attacks: the routine in place of the game's, with ZJ, QM and
    // YZ at offsets 80, 75 and 113.
    w.bytes(0x00585510, Block("TacticsAssistChance", {{80, s.helpZJ}, {75, s.helpQM}, {113, s.helpYZ}}));
    // The on form is a jump of length zero that takes the place of the two-byte halving shift, so
    // the value passes through whole.
    w.bytes(0x005B0DFD, s.helpNoHalf ? Bytes{0xEB, 0x00} : Bytes{0xD1, 0xF8});
    // Only the opcode changes, from a conditional to an unconditional short jump. The displacement
    // byte after it is not written, so the target stays the same.
    w.bytes(0x005B0E04, s.helpNoBase ? Bytes{0xEB} : Bytes{0x7F});
    return w;
}

void TacticsPage::SetUp()
{
    // The base set-up runs first, and only then is the fake game attached. The fixture keeps just
    // a pointer to it for the tests.
    AppFixture::SetUp();
    memory = &attachFakeGame();
}

void TacticsPage::checkEverything(TacticsState &s)
{
    auto &f = *form;
    for (forms::CheckBox *box :
         {&f.CkBxAtkBHits,         &f.CkBxAtkHitsPlusLv,   &f.CkBxAtkHitsToEx,   &f.CkBxAtkHitsPlusAttr,
          &f.CkBxAtkHitsLL,        &f.CkBxAtkHitsUL,       &f.CkBxAtkBBurst,     &f.CkBxAtkBurstPlus1,
          &f.CkBxAtkBurstPlus2,    &f.CkBxAtkBurstPlus3,   &f.CkBxAtkBurstPlus4, &f.CkBxNewDamageRule,
          &f.CkBxBurstDamage,      &f.CkBxDamagePlus,      &f.CkBxExerPlus,      &f.CkBxElitePlus,
          &f.CkBxSLadderPlus,      &f.CkBxReflectDamage,   &f.CkBxCoAtk,         &f.CkBxHardDec,
          &f.CkBxArmyVsArmy,       &f.CkBxCaptureNoHalf,   &f.CkBxCaptureBase,   &f.CkBxHelpAttack,
          &f.CkBxHelpAttackNoHalf, &f.CkBxHelpAttackNoBase})
        box->setChecked(true);

    // List rows count from 1 while tactics and rates count from 0. The largest rate is 3 * 31 =
    // 93.
    for (int n = 0; n < 32; ++n) {
        f.VLEAtkBHits.setValue(n + 1, std::to_string(3 * n));
        s.rates[n] = std::uint8_t(3 * n);
    }
    f.CbBxAtkHitsPlusLv.setItemIndex(15);
    f.EdAtkHitsPlusLv.setText("20");
    s.aptitudeThreshold = 15;
    s.aptitudeStep = 20;
    f.RdBtnAtkHitsToExB.setChecked(true);
    f.EdAtkHitsToEx.setText("100");
    s.abnormalRaise = true;
    s.abnormalBonus = 100;
    // Item 4 gives the attribute byte 0xC4 + 4 = 0xC8.
    f.CbBxAtkHitsPlusAttr.setItemIndex(4);
    f.EdAtkHitsPlusAttrH.setText("30");
    f.EdAtkHitsPlusAttrL.setText("7");
    f.EdAtkHitsLL.setText("5");
    f.EdAtkHitsUL.setText("95");
    s.attr = 0xC8;
    s.higher = 30;
    s.lower = 7;
    s.minimum = 5;
    s.maximum = 95;

    f.EdAtkBBurst.setText("100");
    f.EdAtkBurstPlus1.setText("10");
    f.CbBxAtkBurstPlus2Attr.setItemIndex(2);
    f.EdAtkBurstPlus2Threshold.setText("200");  // above 127: compared unsigned
    f.EdAtkBurstPlus2Mul.setText("40");
    s.critBase = 100;
    s.critPerLevel = 10;
    s.critAttr = 0xC6;
    s.critThreshold = 200;
    s.critPct = 40;
    f.EdAtkBurstPlus3QM.setText("11");
    f.EdAtkBurstPlus3ZJ.setText("12");
    f.EdAtkBurstPlus3YW.setText("13");
    s.qm = 11;
    s.zj = 12;
    s.yw = 13;
    f.EdAtkBurstPlus4Threshold.setText("120");
    f.EdAtkBurstPlus4Mul.setText("100");
    s.moraleThreshold = 120;
    s.moralePct = 100;

    // The ratio is entered in thousandths, so 1000 becomes 1.0, as the default 20 becomes 0.02.
    f.EdGlobalDamageRatio.setText("1000");
    f.EdGlobalDamageSlope.setText("0");
    s.formulaK = 1.0f;
    s.formulaC = 0;
    f.EdGlobalDamageFloor.setText("100");
    s.formulaP = 100;
    // No state field matches this edit. The formula's three entries are not built, so
    // ExpectedTactics expects the game's own normal-attack power whatever is typed here.
    f.EdNormalAtk.setText("250");
    // Engages the optional, which makes ExpectedTactics write the width table. The loop then fills
    // all 32 entries.
    s.frontWidths.emplace();
    for (int n = 0; n < 32; ++n) {
        f.VLEBattleFrontWidth.setValue(n + 1, std::to_string(25000 - n));
        (*s.frontWidths)[static_cast<std::size_t>(n)] = static_cast<std::uint16_t>(25000 - n);
    }
    f.EdRangeDamageReduce.setText("15");
    s.rangedReduce = 15;

    // Increases are entered and totals are stored: 100 + 200 = 300 for units and 100 + 0 = 100 for
    // buildings.
    f.EdBurstDamage2Army.setText("200");
    f.EdBurstDamage2Arch.setText("0");
    s.toUnits = 300;
    s.toBuildings = 100;
    // The five damage-bonus controls from here have no counterpart in the state, because section
    // 10 expects that hook in its off form.
    f.CbBxDamagePlusAttr.setItemIndex(3);
    f.EdDamagePlusThreshold.setText("250");
    f.EdDamagePlusMul.setText("100");
    f.CbBxDamagePlusScen.setItemIndex(1);
    f.CbBxDamagePlusFilter.setItemIndex(2);
    // A bonus percentage becomes a factor of 1 + value / 100, so 100 gives 2.0. The reflect values
    // below are plain shares, so 200 gives 2.0 and 0 gives 0.
    f.EdExerPlus.setText("100");
    s.exer = 2.0f;
    f.EdElitePlus.setText("0");
    s.elite = 1.0f;
    f.EdSLadderPlusNormal.setText("50");
    f.EdSLadderPlusWeapon.setText("5");
    s.ladderNormal = 1.5f;
    s.ladderWeapon = 1.05f;
    f.EdReflectDamage2Tactis.setText("0");
    f.EdReflectDamage2Normal.setText("200");
    s.reflectTactics = 0.0f;
    s.reflectNormal = 2.0f;
    // 100 on the form corresponds to 0.008 in memory, so 200 doubles it to 0.016.
    f.EdCoAtk.setText("200");
    s.coAtk = 0.016f;
    // One setting feeds two places: the factor 1 - 100 / 100 = 0 and the integer 100 - 100 = 0
    // used in the decay code. A decayFactor of 0 still counts as set, so the on form is expected.
    f.EdHardDec.setText("100");
    s.hardDec = 0.0f;
    s.decayFactor = 0;
    f.CbBxArmyVsArmyScen.setItemIndex(1);
    // setCell takes the column first. Cell (3, 2) is column 3 of row 2, index 8 * 1 + 2 = 10. The
    // two corners cover the first and last entries.
    f.GridArmyVsArmy.setCell(1, 1, "5");
    f.GridArmyVsArmy.setCell(8, 8, "0.01");
    f.GridArmyVsArmy.setCell(3, 2, "2.5");
    s.counters[0] = 5.0f;
    s.counters[63] = 0.01f;
    s.counters[8 + 2] = 2.5f;

    f.EdCaptureBase.setText("-100");
    // -100 as a signed byte: 256 - 100 = 156 = 0x9C.
    s.capture = 0x9C;
    s.captureNoHalf = true;
    f.EdHelpAttackQM.setText("0");
    f.EdHelpAttackZJ.setText("100");
    f.EdHelpAttackYZ.setText("1");
    s.helpQM = 0;
    s.helpZJ = 100;
    s.helpYZ = 1;
    s.helpNoHalf = true;
    s.helpNoBase = true;
}

}  // namespace testsupport
