/*
 * Builds the controls of the field-building and aura page with their form defaults, and converts
 * between a toolkit colour and its caption text. The constructor first creates each control in its
 * initialiser list, then uses its body to limit the typed lengths and to colour the aura panels
 * from their captions. Both steps in the body reach the aura controls through extraAura and
 * colourPanels, which hand out references and pointers into the page itself. The colour functions
 * keep no state: ColourOfText parses a caption, ColourText formats one, and PaintColourPanel
 * applies a colour together with a readable text colour.
 */
#include "rules/shelter/ShelterPageControls.h"

#include "common/Commonfunction.h"

#include <cstdio>
#include <utility>

namespace rules {

namespace {

// The order matters: the aura lists below choose their form default by zero-based position, so
// index 0 is 统率 and index 4 is 魅力. Inserting or moving an entry changes those defaults without any
// compile error.
const std::vector<std::string> kAttributes = {"统率", "武力", "智力", "政治", "魅力"};

// The colour panel of an aura: its colour text as caption, hint "点击变换颜色".
void MakeColourPanel(forms::Panel &panel)
{
    // The caption must already be set, because the colour is derived from it; a caption with a
    // wrong digit would throw out of the page's constructor. The font colour is left alone here,
    // unlike in PaintColourPanel.
    panel.setColor(ColourOfText(panel.caption()));
    panel.setHint("点击变换颜色");
}

}  // namespace

// Works on characters rather than bytes so that a first character outside ASCII still counts as
// one. For "#80FFFF" the loop sets begin to 1, end stays at the size 7, and the digits "80FFFF"
// give 0x80FFFF: blue 80, green FF, red FF.
std::uint32_t ColourOfText(const std::string &text)
{
    // The byte offsets where characters 2 and 8 start (a character outside
    // ASCII counts once, whatever its UTF-8 length).
    std::size_t begin = text.size(), end = text.size();
    // Zero-based index of the character that starts at the current byte, so 1 is the second
    // character and 7 the eighth.
    int character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted; they stay
        // inside the range of the character they belong to.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (character == 1)
            begin = i;
        if (character == 7) {
            // The eighth character's offset is an exclusive end, so at most six characters are
            // parsed and anything after them is ignored.
            end = i;
            break;
        }
        ++character;
    }
    // With fewer than two characters begin equals the size, which substr accepts as a start and
    // answers with an empty view. Six digits at most keep the result within 24 bits, so the cast
    // loses nothing.
    return static_cast<std::uint32_t>(common::HexToInt(std::string_view(text).substr(begin, end - begin)));
}

std::string ColourText(std::uint32_t colour)
{
    // Exactly "#", six digits and the terminating zero.
    char text[8];
    // The mask keeps the number to six digits; a set bit above them would lengthen the output and
    // snprintf would cut off its last digits. Zeros are padded on the left, so the colour 0xFFF
    // becomes "#000FFF", not "#FFF".
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

// The caption is not touched, so a caller that wants the text to match the colour sets it
// separately.
void PaintColourPanel(std::uint32_t colour, forms::Panel &panel)
{
    constexpr std::uint32_t kBlackText = 0x000000;
    constexpr std::uint32_t kWhiteText = 0xFFFFFF;
    panel.setColor(colour);
    // The three components weigh the same, so their order does not matter. 0x8080FF gives (255 +
    // 128 + 128) / 3 = 170 and black text. The division drops the remainder: a sum of 383 gives
    // 127 and white, 384 gives 128 and black.
    const unsigned mean = ((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / 3;
    panel.setFontColor(mean >= 128 ? kBlackText : kWhiteText);
}

// Each control gets its name as a string, and ShelterSettingsElements looks the controls up by
// these same strings, so a rename has to be made in both places. A numeric field takes its
// default, then its lower and upper bound and the message for a bad value; a list takes its items
// and the zero-based position of its default.
TShelterPageControls::TShelterPageControls(forms::Form *f)
    : TSShelter(f, "TSShelter", "工事"),
      CkBxBuildSpeed(f, "CkBxBuildSpeed", "工事建设速度倍率"),
      EdBuildSpeed(f, "EdBuildSpeed", 100, {0, 500, "请正确填写工事建设速度倍率【0～500】!"}),
      CkBxBuildLimit(f, "CkBxBuildLimit", "工事单次建设上限"),
      EdBuildLimitFix(f, "EdBuildLimitFix", 410, {0, 5000, "请正确填写工事单次建设上限固定值【0～5000】!"}),
      CkBxCancelDistance(f, "CkBxCancelDistance", "取消工事间的间隔限制"),
      CkBxBuildingADamage(f, "CkBxBuildingADamage", "工事攻击伤害:"),
      EdJLADamage(f, "EdJLADamage", 300, {0, 5000, "请正确填写箭楼攻击伤害参数【0～5000】!"}),
      EdLNADamage(f, "EdLNADamage", 500, {0, 5000, "请正确填写连弩楼攻击伤害参数【0～5000】!"}),
      EdTSADamage(f, "EdTSADamage", 900, {0, 5000, "请正确填写投石台攻击伤害参数【0～5000】!"}),
      CkBxBuildingARange(f, "CkBxBuildingARange", "工事攻击范围:"),
      EdJLARange(f, "EdJLARange", 2, {1, 4, "请正确填写箭楼攻击范围【1～4】!"}),
      EdLNARange(f, "EdLNARange", 3, {1, 4, "请正确填写连弩楼攻击范围【1～4】!"}),
      EdTSARange(f, "EdTSARange", 3, {1, 4, "请正确填写投石台攻击范围【1～4】!"}),
      CkBxBuildingCDamage(f, "CkBxBuildingCDamage", "工事反击伤害:"),
      EdZHCDamage(f, "EdZHCDamage", 400, {0, 5000, "请正确填写阵的反击伤害参数【0～5000】!"}),
      EdZICDamage(f, "EdZICDamage", 600, {0, 5000, "请正确填写砦的反击伤害参数【0～5000】!"}),
      EdCSCDamage(f, "EdCSCDamage", 800, {0, 5000, "请正确填写城塞的反击伤害参数【0～5000】!"}),
      CkBxCampArmyDefend(f, "CkBxCampArmyDefend", "周边部队减伤比例:"),
      EdArmyDefCamp1(f, "EdArmyDefCamp1", 15, {0, 100, "请正确填写阵周边部队减伤比例【0～100】!"}),
      EdArmyDefCamp2(f, "EdArmyDefCamp2", 25, {0, 100, "请正确填写砦周边部队减伤比例【0～100】!"}),
      EdArmyDefCamp3(f, "EdArmyDefCamp3", 35, {0, 100, "请正确填写城塞周边部队减伤比例【0～100】!"}),
      CkBxCampArmyDining(f, "CkBxCampArmyDining", "周边部队省粮比例:"),
      EdArmyDineCamp1(f, "EdArmyDineCamp1", 17, {0, 100, "请正确填写阵周边部队省粮比例【0～100】!"}),
      EdArmyDineCamp2(f, "EdArmyDineCamp2", 33, {0, 100, "请正确填写砦周边部队省粮比例【0～100】!"}),
      EdArmyDineCamp3(f, "EdArmyDineCamp3", 50, {0, 100, "请正确填写城塞周边部队省粮比例【0～100】!"}),
      CkBxCampArchDefend(f, "CkBxCampArchDefend", "工事耐久减伤比例:"),
      EdArchDefCamp1(f, "EdArchDefCamp1", 20, {0, 100, "请正确填写阵耐久减伤比例【0～100】!"}),
      EdArchDefCamp2(f, "EdArchDefCamp2", 30, {0, 100, "请正确填写砦耐久减伤比例【0～100】!"}),
      EdArchDefCamp3(f, "EdArchDefCamp3", 40, {0, 100, "请正确填写城塞耐久减伤比例【0～100】!"}),
      CkBxWallArchDefend(f, "CkBxWallArchDefend", "障碍类工事耐久减伤比例:"),
      EdArchDefEarth(f, "EdArchDefEarth", 10, {0, 100, "请正确填写土垒耐久减伤比例【0～100】!"}),
      EdArchDefStone(f, "EdArchDefStone", 30, {0, 100, "请正确填写石墙耐久减伤比例【0～100】!"}),
      CkBxBuildingTG(f, "CkBxBuildingTG", "太鼓台:"),
      EdBuildingTGRange(f, "EdBuildingTGRange", 3, {1, 4, "请正确填写太鼓台范围【1～4】!"}),
      CbBxBuildingTGAttack(f, "CbBxBuildingTGAttack", {"0%", "10%", "20%", "30%", "40%", "50%"}, 1),
      EdBuildingTGEffect(f, "EdBuildingTGEffect", 20, {0, 100, "请正确填写太鼓台增加单挑率【0～100】!"}),
      CkBxBuildingJY(f, "CkBxBuildingJY", "军乐台:"),
      EdBuildingJYRange(f, "EdBuildingJYRange", 2, {1, 4, "请正确填写军乐台范围【1～4】!"}),
      EdBuildingJYEffect(f, "EdBuildingJYEffect", 10, {0, 120, "请正确填写军乐台回复气力【0～120】!"}),
      CkBxBuildingSBRange(f, "CkBxBuildingSBRange", "石兵八阵影响范围"),
      EdBuildingSBRange(f, "EdBuildingSBRange", 1, {1, 5, "请正确填写石兵八阵范围【1～5】!"}),
      CkBxBuildingSBProb(f, "CkBxBuildingSBProb", "石兵八阵基础晕率"),
      EdBuildingSBProb(f, "EdBuildingSBProb", 100, {0, 500, "请正确填写石兵八阵至晕基础概率【0～500】!"}),
      CkBxBuildingSBEffect(f, "CkBxBuildingSBEffect", "石兵八阵效果"),
      CbBxBuildingSBEffect(f, "CbBxBuildingSBEffect", {"混乱", "伪报", "----", "----", "----", "----", "----"}, 0),
      CkBxBuildingSBEffectMax(f, "CkBxBuildingSBEffectMax", "石兵八阵最大回合"),
      // This message has no "!" at its end.
      EdBuildingSBEffectMax(f, "EdBuildingSBEffectMax", 2, {1, 5, "请正确填写石兵八阵最大眩晕回合数【1～5】"}),
      CkBxGHBase(f, "CkBxGHBase", "部队攻防"),
      CbBxGHBaseProp(f, "CbBxGHBaseProp", kAttributes, 0),
      EdGHRange(f, "EdGHRange", 1, {0, 2, "请正确填写基本光环范围【0～2】!"}),
      EdGHThreshold1(f, "EdGHThreshold1", 90, {0, 120, "请正确填写一级光环阈值【0～120】!"}),
      EdGHThreshold2(f, "EdGHThreshold2", 96, {0, 120, "请正确填写二级光环阈值【0～120】!"}),
      EdGHThreshold3(f, "EdGHThreshold3", 100, {0, 120, "请正确填写三级光环阈值【0～120】!"}),
      EdGHBaseMul(f, "EdGHBaseMul", 50, {0, 200, "请正确填写基础光环增加攻防比例系数【0～200】!"}),
      EdGHBaseMin(f, "EdGHBaseMin", 5, {0, 100, "请正确填写基础光环增加攻防最小值【0～100】!"}),
      EdGHBaseMax(f, "EdGHBaseMax", 50, {0, 100, "请正确填写基础光环增加攻防最大值【0～100】!"}),
      PnlGHBaseColor(f, "PnlGHBaseColor", "#80FFFF"),
      GroupBox50(f, "GroupBox50", " 附加光环 "),
      CkBxGH1(f, "CkBxGH1", "战法暴击率"),
      CkBxGH2(f, "CkBxGH2", "暴击伤害"),
      CkBxGH3(f, "CkBxGH3", "计策成功率"),
      CkBxGH4(f, "CkBxGH4", "计策识破率"),
      CkBxGH5(f, "CkBxGH5", "辅助攻击"),
      CkBxGH6(f, "CkBxGH6", "气力回复"),
      CbBxGH1Prop(f, "CbBxGH1Prop", kAttributes, 1),
      CbBxGH2Prop(f, "CbBxGH2Prop", kAttributes, 1),
      CbBxGH3Prop(f, "CbBxGH3Prop", kAttributes, 2),
      CbBxGH4Prop(f, "CbBxGH4Prop", kAttributes, 2),
      CbBxGH5Prop(f, "CbBxGH5Prop", kAttributes, 3),
      CbBxGH6Prop(f, "CbBxGH6Prop", kAttributes, 4),
      // The messages of the extra auras name the check box's caption at the
      // moment of the failure (the applier builds them); these are the
      // messages for the form's captions.
      EdGH1Threshold(f, "EdGH1Threshold", 90, {0, 120, "请正确填写战法暴击率属性阈值【0～120】!"}),
      EdGH2Threshold(f, "EdGH2Threshold", 90, {0, 120, "请正确填写暴击伤害属性阈值【0～120】!"}),
      EdGH3Threshold(f, "EdGH3Threshold", 90, {0, 120, "请正确填写计策成功率属性阈值【0～120】!"}),
      EdGH4Threshold(f, "EdGH4Threshold", 90, {0, 120, "请正确填写计策识破率属性阈值【0～120】!"}),
      EdGH5Threshold(f, "EdGH5Threshold", 90, {0, 120, "请正确填写辅助攻击属性阈值【0～120】!"}),
      EdGH6Threshold(f, "EdGH6Threshold", 90, {0, 120, "请正确填写气力回复属性阈值【0～120】!"}),
      EdGH1Mul(f, "EdGH1Mul", 80, {0, 200, "请正确填写战法暴击率比例系数【0～200】!"}),
      EdGH2Mul(f, "EdGH2Mul", 80, {0, 200, "请正确填写暴击伤害比例系数【0～200】!"}),
      EdGH3Mul(f, "EdGH3Mul", 50, {0, 200, "请正确填写计策成功率比例系数【0～200】!"}),
      EdGH4Mul(f, "EdGH4Mul", 50, {0, 200, "请正确填写计策识破率比例系数【0～200】!"}),
      EdGH5Mul(f, "EdGH5Mul", 100, {0, 200, "请正确填写辅助攻击比例系数【0～200】!"}),
      EdGH6Mul(f, "EdGH6Mul", 40, {0, 200, "请正确填写气力回复比例系数【0～200】!"}),
      EdGH1Min(f, "EdGH1Min", 4, {0, 100, "请正确填写战法暴击率最小值【0～100】!"}),
      EdGH2Min(f, "EdGH2Min", 4, {0, 100, "请正确填写暴击伤害最小值【0～100】!"}),
      EdGH3Min(f, "EdGH3Min", 5, {0, 100, "请正确填写计策成功率最小值【0～100】!"}),
      EdGH4Min(f, "EdGH4Min", 5, {0, 100, "请正确填写计策识破率最小值【0～100】!"}),
      EdGH5Min(f, "EdGH5Min", 10, {0, 100, "请正确填写辅助攻击最小值【0～100】!"}),
      EdGH6Min(f, "EdGH6Min", 2, {0, 100, "请正确填写气力回复最小值【0～100】!"}),
      EdGH1Max(f, "EdGH1Max", 50, {0, 100, "请正确填写战法暴击率最大值【0～100】!"}),
      EdGH2Max(f, "EdGH2Max", 50, {0, 100, "请正确填写暴击伤害最大值【0～100】!"}),
      EdGH3Max(f, "EdGH3Max", 50, {0, 100, "请正确填写计策成功率最大值【0～100】!"}),
      EdGH4Max(f, "EdGH4Max", 50, {0, 100, "请正确填写计策识破率最大值【0～100】!"}),
      EdGH5Max(f, "EdGH5Max", 100, {0, 100, "请正确填写辅助攻击最大值【0～100】!"}),
      EdGH6Max(f, "EdGH6Max", 20, {0, 100, "请正确填写气力回复最大值【0～100】!"}),
      PnlGH1Color(f, "PnlGH1Color", "#8080FF"),
      PnlGH2Color(f, "PnlGH2Color", "#55AAFF"),
      PnlGH3Color(f, "PnlGH3Color", "#FFFF80"),
      PnlGH4Color(f, "PnlGH4Color", "#FF8080"),
      PnlGH5Color(f, "PnlGH5Color", "#FF80FF"),
      PnlGH6Color(f, "PnlGH6Color", "#80FF80")
{
    // Longest text that typing may enter.
    const std::pair<RangedEdit *, int> lengths[] = {
        {&EdBuildSpeed, 3},          {&EdBuildLimitFix, 4},    {&EdJLADamage, 4},       {&EdLNADamage, 4},
        {&EdTSADamage, 4},           {&EdJLARange, 1},         {&EdLNARange, 1},        {&EdTSARange, 1},
        {&EdZHCDamage, 4},           {&EdZICDamage, 4},        {&EdCSCDamage, 4},       {&EdArmyDefCamp1, 3},
        {&EdArmyDefCamp2, 3},        {&EdArmyDefCamp3, 3},     {&EdArmyDineCamp1, 3},   {&EdArmyDineCamp2, 3},
        {&EdArmyDineCamp3, 3},       {&EdArchDefCamp1, 3},     {&EdArchDefCamp2, 3},    {&EdArchDefCamp3, 3},
        {&EdArchDefEarth, 3},        {&EdArchDefStone, 3},     {&EdBuildingTGRange, 1}, {&EdBuildingTGEffect, 3},
        {&EdBuildingJYRange, 1},     {&EdBuildingJYEffect, 3}, {&EdBuildingSBRange, 1}, {&EdBuildingSBProb, 3},
        {&EdBuildingSBEffectMax, 1}, {&EdGHRange, 1},          {&EdGHThreshold1, 3},    {&EdGHThreshold2, 3},
        {&EdGHThreshold3, 3},        {&EdGHBaseMul, 3},        {&EdGHBaseMin, 3},       {&EdGHBaseMax, 3},
    };
    // Each length is the digit count of the field's upper bound: 5000 gives 4, 500 gives 3, 4
    // gives 1. This does not replace the range, since 999 still fits a field that ends at 500. A
    // new field outside the extra auras needs its own row in the table.
    for (auto [edit, length] : lengths)
        edit->setMaxLength(length);
    for (int n = 1; n <= 6; ++n) {
        // The struct holds references, so the addresses taken from it below are those of the
        // page's own fields, not of copies.
        ExtraAura a = extraAura(n);
        // One length serves all four, as their upper bounds 120, 200, 100 and 100 have three
        // digits each.
        for (RangedEdit *edit : {&a.threshold, &a.mul, &a.min, &a.max})
            edit->setMaxLength(3);
    }
    // Has to come after the initialiser list, which gives the panels the captions that their
    // colours are read from.
    for (forms::Panel *panel : colourPanels())
        MakeColourPanel(*panel);
}

// The result refers to this page's members and must not outlive the page. Callers keep n within 1
// to 6; there is no check, and any other number ends in the default branch with the controls of
// aura 6.
TShelterPageControls::ExtraAura TShelterPageControls::extraAura(int n)
{
    switch (n) {
    case 1:
        // The values are matched to the struct by position. Threshold, mul, min and max share one
        // type, so swapping two of them here or in the struct would still compile.
        return {CkBxGH1, CbBxGH1Prop, EdGH1Threshold, EdGH1Mul, EdGH1Min, EdGH1Max, PnlGH1Color};
    case 2:
        return {CkBxGH2, CbBxGH2Prop, EdGH2Threshold, EdGH2Mul, EdGH2Min, EdGH2Max, PnlGH2Color};
    case 3:
        return {CkBxGH3, CbBxGH3Prop, EdGH3Threshold, EdGH3Mul, EdGH3Min, EdGH3Max, PnlGH3Color};
    case 4:
        return {CkBxGH4, CbBxGH4Prop, EdGH4Threshold, EdGH4Mul, EdGH4Min, EdGH4Max, PnlGH4Color};
    case 5:
        return {CkBxGH5, CbBxGH5Prop, EdGH5Threshold, EdGH5Mul, EdGH5Min, EdGH5Max, PnlGH5Color};
    default:
        return {CkBxGH6, CbBxGH6Prop, EdGH6Threshold, EdGH6Mul, EdGH6Min, EdGH6Max, PnlGH6Color};
    }
}

// Index 0 is the base aura, so index n is extra aura n. The pointers lead into this page and are
// valid only as long as it lives.
std::array<forms::Panel *, 7> TShelterPageControls::colourPanels()
{
    return {&PnlGHBaseColor, &PnlGH1Color, &PnlGH2Color, &PnlGH3Color, &PnlGH4Color, &PnlGH5Color, &PnlGH6Color};
}

}  // namespace rules
