#include "tests/rules/army/ArmyPageFixture.h"

#include "blocks/rules.h"
#include "platform/PatchForms.h"

#include <string>

namespace testsupport {

namespace {

Bytes BlockBytes(const char *name)
{
    const blocks::Block *b = blocks::rules::find(name);
    return Bytes(b->bytes.begin(), b->bytes.end());
}

void FanOut32(Writes &w, std::initializer_list<std::uint32_t> places, std::uint32_t v)
{
    for (std::uint32_t a : places)
        w.u32(a, v);
}

}  // namespace

Writes ExpectedArmyPage(const ArmyState &s)
{
    Writes w;
    // " 部队容量规则 ": minimum troops, army reform, the four carrying limits
    // of a unit and a transport; each limit function's tail goes in with its
    // two limits, once both passed, before its call.
    w.u32(0x006472FC, s.mandatory);
    FanOut32(w, {0x0049D58B, 0x004CB636}, s.innovation);
    FanOut32(w, {0x00647E2A, 0x00647E3A}, s.amLimit);
    FanOut32(w, {0x005EFCEC, 0x005EFCF3, 0x00647D8E, 0x00647D9E}, s.arLimit);
    const auto tail = [&](std::uint32_t at, std::uint32_t unit, std::uint32_t transport) {
        const Bytes u = game::leBytes(unit, 4), t = game::leBytes(transport, 4);
        w.bytes(at, {0x7C, 0x06, 0x05, u[0], u[1], u[2], u[3], 0xC3, 0x25, t[0], t[1], t[2], t[3], 0xC3});
    };
    tail(0x004957F5, s.amLimit, s.tmLimit);
    w.bytes(0x00496260, {0xE8, 0x8B, 0xF5, 0xFF, 0xFF});
    FanOut32(w, {0x006158C3, 0x006158D9, 0x00615C6B, 0x00615C7F, 0x005F086C, 0x005F087A, 0x005F1E60, 0x005F1E6A},
             s.tmLimit);
    tail(0x00495815, s.arLimit, s.trLimit);
    w.bytes(0x00496290, {0xE8, 0x7B, 0xF5, 0xFF, 0xFF});
    FanOut32(w, {0x00615937, 0x0061594D, 0x00615D67, 0x00615D7B, 0x005F084F, 0x005F085F, 0x005F1E3D, 0x005F1E44},
             s.trLimit);
    FanOut32(w, {0x0061584F, 0x00615865, 0x00615B6F, 0x00615B83, 0x005F0837, 0x005F0845, 0x005F1E25, 0x005F1E2C},
             s.tsLimit);
    FanOut32(w, {0x006157C1, 0x006157D8, 0x004962CF, 0x004962D6, 0x00496306, 0x0049630D, 0x00496328, 0x0049632F},
             s.teqLimit);

    // " 部队耗粮规则 ": the horse count (the food caves of a base and of a
    // field unit are not built: no hooks), the rates, the transport factor,
    // the consumption routine's tail and its field caller.
    w.bytes(0x008EA858, {0x31, 0xD2, 0x31, 0xC0, 0x83, 0x7C, 0xD1, 0x48, 0x04, 0x75, 0x04, 0x03,
                         0x44, 0xD1, 0x4C, 0x42, 0x83, 0xFA, 0x0C, 0x7C, 0xEF, 0xC3, 0xCC, 0xCC});
    w.f32(0x008E8288, s.soldierRate);
    w.f32(0x008E828C, s.baseRate);
    w.f32(0x008E8290, s.horseRate);
    w.f32(0x0049D325, 1.0f);
    w.f32(0x0049D308, s.transportFull ? 1.0f : 0.5f);
    w.bytes(0x005F6483, {0x51, 0xDB, 0x04, 0x24, 0xD8, 0x0D, 0x88, 0x82, 0x8E, 0x00, 0x59, 0xE8,
                         0xE1, 0x15, 0x11, 0x00, 0x0F, 0xAF, 0xC6, 0x5E, 0xC2, 0x08, 0x00, 0xCC});
    w.bytes(0x008EAA08, {0xE8, 0x63, 0xBA, 0xD0, 0xFF, 0xD9, 0x05, 0x20, 0x80, 0x8E, 0x00, 0x83, 0x7C, 0x24,
                         0x6C, 0x04, 0x75, 0x06, 0xD8, 0x05, 0x90, 0x82, 0x8E, 0x00, 0x50, 0xDA, 0x0C, 0x24,
                         0x58, 0xE8, 0x4A, 0xD0, 0xE1, 0xFF, 0xE9, 0xA1, 0x52, 0xD0, 0xFF, 0xCC});
    w.bytes(0x005EFCCB, {0xE9, 0x38, 0xAD, 0x2F, 0x00});

    // The supply line and the split: the label texts, the item list, the UI
    // data files, and (their blocks not built) the game's bytes at every
    // switch patch.
    w.bytes(0x00912168,
            {0x6C, 0x21, 0x91, 0x00, 0xBE, 0xD4, 0xA4, 0x4F, 0x00, 0xCC, 0xB8, 0xC9, 0xB5, 0xB9, 0x00, 0xCC,
             0xAA, 0xFD, 0xC2, 0x5F, 0x00, 0x00, 0xCC, 0xCC, 0xB3, 0x71, 0xBA, 0x5A, 0x00, 0x00, 0xCC, 0xCC});
    w.bytes(0x00912320, {1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 10,   0,    0,    0,
                         7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC});
    auto record = [&](int file) { w.u8(0x007F1AD0 + 24 * kArmyUiRecords[file].record, kArmyUiRecords[file].byte); };
    record(0);                // ArmyCmdAndLgst-Enable, always
    record(2);                // ArmyLogistic-Disable
    record(s.split ? 3 : 4);  // ArmyCommandBigMap-Enable or -Disable
    // The split's display operands: on, those that lead into the label texts
    // and the item list wait for the end of the page.
    const std::pair<std::uint32_t, Bytes> splitLeads[] = {
        {0x0062DCF9, {0xA1, 0x68, 0x21, 0x91, 0x00}},
        {0x00644B0C, {0x8D, 0x15, 0x6C, 0x21, 0x91, 0x00}},
        {0x008BD720, {0x20, 0x23, 0x91, 0x00, 0x07}},
        {0x008AD218, {0x6C, 0x21, 0x91, 0x00, 0x04}},
    };
    if (s.split) {
        w.bytes(0x0062DEC3, {0x6A, 0x0A});
    } else {
        w.bytes(0x0062DCF9, {0xA1, 0x80, 0xE9, 0x8A, 0x00});
        w.bytes(0x0062DEC3, {0x6A, 0x2C});
        w.bytes(0x00644B0C, {0x8B, 0x15, 0x84, 0xD7, 0x8A, 0x00});
        w.bytes(0x008BD720, {0xA8, 0xD6, 0x8B, 0x00, 0x06});
        w.bytes(0x008AD218, {0x10, 0xC6, 0x7E, 0x00, 0x0C});
    }
    // The supply displays' switch patches follow the supply caves they call.
    w.bytes(0x0062DEDF, {0xE8, 0xDC, 0xB5, 0xEA, 0xFF});
    w.bytes(0x00642C61, {0x68, 0x85, 0x1D, 0x00, 0x00});
    w.bytes(0x0059C075, {0xE8, 0x66, 0x12, 0xF0, 0xFF});
    w.u32(0x008BBA64, 463);
    w.u32(0x008BBA90, 462);

    // Command: the command routines, the command reader (its hook comes at
    // the end of the page), the unit guard and the set-out and recovery
    // routines, the command label, the limit in both routines, the set-out
    // and recovery values, the morale routines built, the morale label.
    w.bytes(0x00911B30, BlockBytes("ArmyCommandRoutines"));
    w.bytes(0x00912310,
            {0x8B, 0xCE, 0xE8, 0x39, 0xF8, 0xFF, 0xFF, 0x8B, 0xF8, 0x5B, 0xE9, 0x2E, 0xA5, 0xBB, 0xFF, 0xCC});
    w.bytes(0x008E9CC0, BlockBytes("ArmyUnitGuard"));
    w.bytes(0x00911B98, BlockBytes("ArmyCommandFill"));
    // The command bar's switch patches follow the command routines it calls.
    w.bytes(0x00642C4D, {0xA1, 0xFC, 0xE3, 0x8A, 0x00});
    w.bytes(0x00633607, {0x68, 0x1F, 0x0B, 0x00, 0x00});
    if (s.commandLabel)
        w.bytes(0x0091216C, *s.commandLabel);
    w.u8(0x00911B3F, s.commandLimit);
    w.u8(0x00911B62, s.commandLimit);
    const std::uint32_t setOutSlots[] = {0x00911B9F, 0x00911BD7, 0x00911BC7, 0x00911BF1, 0x00911BDB};
    for (int i = 0; i < 5; ++i)
        w.u8(setOutSlots[i], s.setOut[i]);
    w.u8(0x00911C1F, s.recovery[0]);
    w.u8(0x00911C23, s.recovery[1]);
    // The morale change, while no file gives the game's turn routines.
    w.bytes(0x00911C88, BlockBytes("ArmyMoraleChange"));
    for (std::uint32_t a : {0x007E8884u, 0x007E8C20u, 0x007E90A4u, 0x007E96E0u, 0x007E9910u, 0x007E9E68u})
        w.bytes(a, s.moraleLabel);

    // Morale: the limits in pairs, the fixed byte, the further places; the
    // float 50.0 and its operands; the unit routine at table offset 68h; the
    // split's switch patches in their game form.
    const std::uint32_t first[] = {0x00487051, 0x0048805E, 0x00495453, 0x004964C6, 0x00496530};
    const std::uint32_t second[] = {0x0048704A, 0x00488057, 0x0049544C, 0x004964BF, 0x00496529};
    for (int i = 0; i < 5; ++i) {
        w.u8(first[i], s.moraleLimit);
        w.u8(second[i], s.moraleLimitT);
    }
    w.u8(0x004964D0, 0x77);
    for (std::uint32_t a : {0x004AF387u, 0x004BA031u, 0x004BA06Bu})
        w.u8(a, s.moraleLimitT);
    w.f32(0x008E829C, 50.0f);
    FanOut32(w, {0x00571645, 0x00571691, 0x005ADDA0}, 0x008E829C);
    w.u32(0x0079CC80, 0x00911B50);
    // The split's switch patches: the set-out and recovery entries and the
    // ten calls of the morale change (on: of the command change), then the
    // kind and reader bytes.
    const std::pair<std::uint32_t, Bytes> splitGame[] = {
        {0x005DB535, {0x5F, 0x5D, 0x5B, 0x8B, 0xC6}}, {0x0059A2F0, {0xE8, 0xAB, 0xA0, 0xEE, 0xFF}},
        {0x004BEC08, {0xE8, 0xE3, 0x78, 0xFD, 0xFF}}, {0x00584FF7, {0xE8, 0xF4, 0x14, 0xF1, 0xFF}},
        {0x005858B2, {0xE8, 0x39, 0x0C, 0xF1, 0xFF}}, {0x005861F3, {0xE8, 0xF8, 0x02, 0xF1, 0xFF}},
        {0x00593445, {0xE8, 0xA6, 0x30, 0xF0, 0xFF}}, {0x0059A32C, {0xE8, 0xBF, 0xC1, 0xEF, 0xFF}},
        {0x0059A3C8, {0xE8, 0x23, 0xC1, 0xEF, 0xFF}}, {0x0059A410, {0xE8, 0xDB, 0xC0, 0xEF, 0xFF}},
        {0x005B19D1, {0xE8, 0x1A, 0x4B, 0xEE, 0xFF}}, {0x005B1C92, {0xE8, 0x59, 0x48, 0xEE, 0xFF}},
    };
    const std::pair<std::uint32_t, Bytes> splitOn[] = {
        {0x005DB535, {0xE9, 0x5E, 0x66, 0x33, 0x00}}, {0x0059A2F0, {0xE9, 0x1B, 0x79, 0x37, 0x00}},
        {0x004BEC08, {0xE8, 0x63, 0x2F, 0x45, 0x00}}, {0x00584FF7, {0xE8, 0x74, 0xCB, 0x38, 0x00}},
        {0x005858B2, {0xE8, 0xB9, 0xC2, 0x38, 0x00}}, {0x005861F3, {0xE8, 0x78, 0xB9, 0x38, 0x00}},
        {0x00593445, {0xE8, 0x26, 0xE7, 0x37, 0x00}}, {0x0059A32C, {0xE8, 0x3F, 0x78, 0x37, 0x00}},
        {0x0059A3C8, {0xE8, 0xA3, 0x77, 0x37, 0x00}}, {0x0059A410, {0xE8, 0x5B, 0x77, 0x37, 0x00}},
        {0x005B19D1, {0xE8, 0x9A, 0x01, 0x36, 0x00}}, {0x005B1C92, {0xE8, 0xD9, 0xFE, 0x35, 0x00}},
    };
    if (!s.split)
        for (const auto &[address, bytes] : splitGame)
            w.bytes(address, bytes);
    for (std::uint32_t a : {0x004BEC13u, 0x0058501Fu, 0x0059A38Bu, 0x0059A467u, 0x005B1A00u, 0x005B1CE2u})
        w.u8(a, s.split ? 0x07 : 0x02);
    for (std::uint32_t a : {0x005768CDu, 0x00578315u, 0x005A3B3Au, 0x005DF17Eu, 0x0057685Eu, 0x005780A9u, 0x005A3130u,
                            0x005A3192u, 0x005A31BBu, 0x005A57F2u, 0x005AAA5Fu, 0x005AB06Fu})
        w.u8(a, s.split ? 0x68 : 0x54);

    // Corrections, build and movement: the ability routine is not built, so
    // only the game's switches and the fixed byte (the floats of its table
    // go in only with it).
    w.bytes(0x00495B09, {std::uint8_t(s.shareAbility ? 0x76 : 0x68)});
    w.bytes(0x00495B1B, {std::uint8_t(s.shareAbility ? 0x64 : 0x56)});
    w.bytes(0x00495B26, s.shareAbility ? Bytes{0xEB, 0x58} : Bytes{0x74, 0x15});
    w.u8(0x005A4547, 0x0B);
    // What leads into the page's blocks and texts, once their values are in.
    if (s.split)
        for (const auto &[address, bytes] : splitLeads)
            w.bytes(address, bytes);
    w.bytes(0x004CC848, {0xE9, 0xC3, 0x5A, 0x44, 0x00});
    if (s.split)
        for (const auto &[address, bytes] : splitOn)
            w.bytes(address, bytes);
    return w;
}

void ArmyPage::SetUp()
{
    GeneralPage::SetUp();
    // Small UI data files whose one record each shows which one was applied.
    for (const ArmyUiRecord &r : kArmyUiRecords) {
        const char hex[] = "0123456789ABCDEF";
        writeFile(std::string("ui-data/") + r.file,
                  std::to_string(r.record) + ":" + hex[r.byte >> 4] + hex[r.byte & 15] + "\r\n");
    }
}

void ArmyPage::checkEveryArmyBox()
{
    auto &f = *form;
    for (forms::CheckBox *box :
         {&f.CkBxArmyMandatory,    &f.CkBxArmyInnovation,   &f.CkBxAMLimit,         &f.CkBxARLimit,
          &f.CkBxTMLimit,          &f.CkBxTRLimit,          &f.CkBxTSLimit,         &f.CkBxTEqLimit,
          &f.CkBxSoldierEat,       &f.CkBxFortEatRate,      &f.CkBxHorseEatRate,    &f.CkBxTransmitEatNoHalf,
          &f.CkBxLogistic,         &f.CkBxMoraleAndCommand, &f.CkBxCommandText,     &f.CkBxCommandLimit,
          &f.CkBxCommandInitial,   &f.CkBxCommandRecover,   &f.CkBxMoraleText,      &f.CkBxMoraleLimit,
          &f.CkBxMoraleInc,        &f.CkBxMoraleDecTurn,    &f.CkBxMoraleDecSeason, &f.CkBxMoraleDecLandform,
          &f.CkBxMoraleDecLogistic})
        box->setChecked(true);
    f.EdArmyMandatory.setText("5000");
    f.EdArmyInnovation.setText("0");
    f.EdAMLimit.setText("100000");
    f.EdARLimit.setText("1000000");
    f.EdTMLimit.setText("777");
    f.EdTRLimit.setText("10000000");
    f.EdTSLimit.setText("60000");
    f.EdTEqLimit.setText("500000");
    f.EdSoldierEat.setText("1007");
    f.EdFortEatRate.setText("32");
    f.EdHorseEatRate.setText("7");
    f.EdLogisticRange.setText("27");
    f.EdLogisticRemain.setText("100000");
    f.EdLogisticRate.setText("0");
    f.EdCommandText.setText("兵力");
    f.EdCommandLimit.setText("120");
    f.EdCommandInitial.setText("100");
    f.CbBxCommandInitialAttr.setItemIndex(0);
    f.EdCommandRecover.setText("100");
    f.CbBxCommandRecoverAttr.setItemIndex(4);
    f.EdMoraleText.setText("气");
    f.EdMoraleLimit.setText("250");
    f.EdMoraleLimitT.setText("1");
    f.EdMoraleDecWinterY.setText("-1");
    f.EdMoraleDecSummerY.setText("200");
    f.EdMoraleDecInFire.setText("100");
    for (forms::CheckBox *box :
         {&f.CkBxNoAdaptionADPlus, &f.CkBxTransitPlus, &f.CkBxEliteADPlus, &f.CkBxLvADPlus, &f.CkBxShareAb,
          &f.CkBxBuild, &f.CkBxBattleBuild, &f.CkBxTransmitBuild, &f.CkBxMovePlus, &f.CkBxTransitBaseMov})
        box->setChecked(true);
    f.EdTransitPlus.setText("100");
    f.EdLvADPlus.setText("20");
    f.EdBuildPoAttr.setText("67");
    f.EdBuildPlus.setText("100");
    f.EdBattleBuild.setText("200");
    f.VLEMovePlus.setValue(7, "10");
}

ArmyState ArmyPage::EveryArmyBoxState()
{
    ArmyState s;
    s.mandatory = 5000;
    s.innovation = 0;
    s.amLimit = 100000;
    s.arLimit = 1000000;
    s.tmLimit = 777;
    s.trLimit = 10000000;  // 80 96 98 00
    s.tsLimit = 60000;     // 60 EA 00 00
    s.teqLimit = 500000;
    s.soldierRate = static_cast<float>(1007 / 10000.0);
    s.baseRate = 0.32f * s.soldierRate;
    s.horseRate = 0.07f;
    s.transportFull = true;
    s.commandLabel = Bytes{0xA7, 0x4C, 0xA4, 0x4F};  // 兵力, in Big5
    s.commandLimit = 120;
    s.moraleLabel = {0xC9, 0x61, 0x00, 0x00};  // 气 in Big5, zero-padded
    s.moraleLimit = 250;
    s.moraleLimitT = 1;
    s.split = true;
    s.setOut = {100, 20, 10, 15, 0};
    s.recovery = {100, 4};
    s.transportAD = 1.0f;
    s.aptitudeGain = 0.2f;
    s.shareAbility = true;
    s.buildRatio = 0.67f;  // 1F 85 2B 3F
    s.buildConstant = 100.0f;
    return s;
}

}  // namespace testsupport
