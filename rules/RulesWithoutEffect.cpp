#include "rules/RulesWithoutEffect.h"

#include <algorithm>

namespace rules {

namespace {
constexpr const char *Loyalty = "忠诚下降的改写代码尚不能写入";
constexpr const char *Supply = "粮道的补给代码尚不能写入";
constexpr const char *Morale = "士气与战力的代码尚不能写入";
constexpr const char *Ability = "部队能力计算的改写代码尚不能写入";
// The unit ability routine's ten pieces, supplied only together.
constexpr const char *AbilityFiles =
    "004968CF 004969A4 00496A61 00496B15 0090C1F8 0090C270 008EAE78 008EAEB8 008EAF18 008EAF70";
constexpr const char *Uprising = "暴动兵种与将领的代码尚不能写入";
}  // namespace

const std::vector<RuleWithoutEffect> &RulesWithoutEffect()
{
    constexpr const char *Experience = "经验增益的代码尚不能写入";
    constexpr const char *LoyaltyFiles = "0058E75C-A 0058E75C-B";
    constexpr const char *SupplyFiles = "00911EF0 00911F80 00912008 00912070 009120D8 009121F8 00912278";
    constexpr const char *MoraleFiles = "00911C40 00911CA8 00911D50 00911E00";
    static const std::vector<RuleWithoutEffect> rows = {
        // General page.
        {.control = "CkBxABExpGain",
         .reason = Experience,
         .unreadTable = 0x008A82D4,
         .blockFiles = "008AA2C8",
         .fields = "VLEABExpGain"},
        {.control = "CkBxLvExpGain",
         .reason = Experience,
         .unreadTable = 0x008A82D4,
         .blockFiles = "008AA2C8",
         .fields = "VLELvExpGain"},
        {.control = "CkBxLoyaltyDownLimit",
         .reason = Loyalty,
         .blockFiles = LoyaltyFiles,
         .fields = "EdLoyaltyDownLimit"},
        {.control = "CkBxLoyaltyDownPlus",
         .reason = Loyalty,
         .blockFiles = LoyaltyFiles,
         .fields = "EdLoyaltyDownPlus"},
        {.control = "CkBxLoyaltyDownProb",
         .reason = Loyalty,
         .blockFiles = LoyaltyFiles,
         .fields = "EdLoyaltyDownProb"},
        {.control = "CkBxCharmToLoyalty", .reason = Loyalty, .blockFiles = LoyaltyFiles},
        // The treasure dialog's note (LblSpecialNote) says which treasure
        // bonuses have no effect: change it with this row.
        {.control = "CkBxTreasureAbility", .reason = "宝物附加能力的计算代码尚不能写入", .blockFiles = "008EA338"},
        // Army page.
        {.control = "CkBxLogistic",
         .reason = Supply,
         .blockFiles = SupplyFiles,
         .fields = "EdLogisticRange EdLogisticRemain EdLogisticRate"},
        {.control = "CkBxMoraleDecTurn",
         .reason = Morale,
         .blockFiles = MoraleFiles,
         .fields = "EdMoraleDecTurnRate EdMoraleDecTurnBegin EdMoraleDecTurnLimit"},
        {.control = "CkBxMoraleDecSeason",
         .reason = Morale,
         .blockFiles = MoraleFiles,
         .fields = "EdMoraleDecWinter EdMoraleDecWinterY EdMoraleDecSummer EdMoraleDecSummerY"},
        {.control = "CkBxMoraleDecLandform",
         .reason = Morale,
         .blockFiles = MoraleFiles,
         .fields = "EdMoraleDecInFire EdMoraleDecLandform CkLstMoraleDecArea"},
        {.control = "CkBxMoraleDecLogistic",
         .reason = Morale,
         .blockFiles = MoraleFiles,
         .fields = "EdMoraleDecNoFood EdMoraleDecNoLogistic"},
        {.control = "CkBxMoraleInc",
         .reason = Morale,
         .blockFiles = MoraleFiles,
         .fields = "EdMoraleIncA EdMoraleIncB EdMoraleIncD"},
        // The attack and defence formulas (static ratio or dynamic
        // adjustment) belong to the unit ability routine.
        {.control = "RdBtnAtk1",
         .reason = Ability,
         .blockFiles = AbilityFiles,
         .fields = "RdBtnAtk2 CbBxAtkAttr1 CbBxAtkAttr2 EdAtkPoAttr1 EdAtkPoAttr2 EdAtkThreshold"},
        {.control = "RdBtnDef1",
         .reason = Ability,
         .blockFiles = AbilityFiles,
         .fields = "RdBtnDef2 CbBxDefAttr1 CbBxDefAttr2 EdDefPoAttr1 EdDefPoAttr2 EdDefThreshold"},
        {.control = "CkBxMoralePlusA",
         .reason = Ability,
         .blockFiles = AbilityFiles,
         .fields = "EdMPAThreshold EdMoralePlusA"},
        {.control = "CkBxMoralePlusD",
         .reason = Ability,
         .blockFiles = AbilityFiles,
         .fields = "EdMPDThreshold EdMoralePlusD"},
        {.control = "CkBxNoAdaptionADPlus",
         .reason = Ability,
         .blockFiles = AbilityFiles,
         .fields = "EdNoAdaptionADPlus"},
        {.control = "CkBxEliteADPlus", .reason = Ability, .blockFiles = AbilityFiles, .fields = "EdEliteADPlus"},
        {.control = "CkBxBattleBuild",
         .reason = Ability,
         .blockFiles = AbilityFiles,
         .fields = "EdBattleBuild CbBxBuildAttr"},
        {.control = "CkBxTransmitBuild", .reason = Ability, .blockFiles = AbilityFiles, .fields = "EdTransmitBuild"},
        {.control = "CkBxMovePlus", .reason = Ability, .blockFiles = AbilityFiles, .fields = "VLEMovePlus"},
        {.control = "CkBxTransitBaseMov", .reason = Ability, .blockFiles = AbilityFiles, .fields = "EdTransitBaseMov"},
        // The troop statuses' attack and defence are read only by the
        // ability routine; the apply still fills their table.
        {.control = "LstVwStatus", .reason = Ability, .blockFiles = AbilityFiles, .writesUnreached = true, .column = 2},
        {.control = "LstVwStatus", .reason = Ability, .blockFiles = AbilityFiles, .writesUnreached = true, .column = 3},
        // Tactics page.
        {.control = "CkBxArmyVsArmy",
         .reason = "自定义兵种相克的代码尚不能写入",
         .blockFiles = "008EA3F0",
         .fields = "CbBxArmyVsArmyScen"},
        {.control = "CkBxDamagePlus",
         .reason = "武将属性伤害加成的代码尚不能写入",
         .blockFiles = "008EA470",
         .fields = "CbBxDamagePlusAttr EdDamagePlusThreshold EdDamagePlusMul CbBxDamagePlusScen CbBxDamagePlusFilter"},
        // The formula's routines are written with their values; only the
        // three entries that lead into them are missing.
        {.control = "CkBxNewDamageRule",
         .reason = "新伤害公式的三个入口代码尚不能写入",
         .blockFiles = "00911A68 00911AB8 00911AF0",
         .fields = "EdGlobalDamageRatio EdGlobalDamageSlope EdGlobalDamageFloor EdNormalAtk EdRangeDamageReduce "
                   "VLEBattleFrontWidth",
         .writesUnreached = true},
        // Castle page.
        {.control = "CkBxNoneIncome", .reason = "围城时收入的代码尚不能写入", .blockFiles = "008EA728"},
        // Field-building page: the base aura's own bonus goes back into the
        // unit ability routine; its box still switches the extra auras on,
        // and its range and tiers serve them.
        {.control = "CkBxGHBase",
         .reason = "基础光环的部队攻防加成代码尚不能写入",
         .blockFiles = "00912600 004968CF 004969A4 00496A61 00496B15 0090C1F8 0090C270 008EAE78 008EAEB8 "
                       "008EAF18 008EAF70",
         .fields = "CbBxGHBaseProp EdGHBaseMul EdGHBaseMin EdGHBaseMax",
         .note = "勾选此项才能设置附加光环；其范围与一、二、三级阈值也用于附加光环。",
         .writesUnreached = true},
        {.control = "CkBxGH6",
         .reason = "气力回复光环的代码尚不能写入",
         .blockFiles = "00912770",
         .fields = "CbBxGH6Prop EdGH6Threshold EdGH6Mul EdGH6Min EdGH6Max",
         .writesUnreached = true},
        // The auras' colours are read only by the map display.
        {.control = "PnlGHBaseColor",
         .reason = "光环的地图显示代码尚不能写入",
         .blockFiles = "009127B0",
         .fields = "PnlGH1Color PnlGH2Color PnlGH3Color PnlGH4Color PnlGH5Color PnlGH6Color",
         .writesUnreached = true},
        // Politics page.
        {.control = "CkBxMultiSearch", .reason = "多选搜索的代码尚不能写入", .blockFiles = "008EBA80"},
        // Other options page.
        {.control = "CkBxRebellionType",
         .reason = Uprising,
         .blockFiles = "004AF123",
         .fields = "CbBxRebellionTL1 CbBxRebellionTL2 CbBxRebellionTL3 CbBxRebellionTL4 CbBxRebellionTL5 "
                   "CbBxRebellionTS1 CbBxRebellionTS2 CbBxRebellionTS3 CbBxRebellionTS4 CbBxRebellionTS5"},
        {.control = "CkBxRebellionGeneral",
         .reason = Uprising,
         .blockFiles = "004AF123",
         .fields = "EdRebellionGeneral1 EdRebellionGeneral2"},
        {.control = "CkBxAIEatDayDef", .reason = "防御部队耗粮的代码尚不能写入", .fields = "EdAIEatDayDef"},
        {.control = "CkBxLeaderAI", .reason = "君主强度的代码尚不能写入", .blockFiles = "008AA650"},
        {.control = "CkBxAISearchAndHire",
         .reason = "AI探索和登用的代码尚不能写入",
         .blockFiles = "008EB708 008EB780 008EB990"},
    };
    return rows;
}

const std::vector<SettingWithoutRule> &SettingsWithoutRule()
{
    static const std::vector<SettingWithoutRule> rows = {
        {"CkBxSZOption", "辩论选项在页面上不可用，应用修改不写它"},
    };
    return rows;
}

namespace {

// The blank-separated names of `list`, in order.
std::vector<std::string_view> Names(std::string_view list)
{
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        names.push_back(list.substr(0, end));
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return names;
}

}  // namespace

const RuleWithoutEffect *RuleWithoutEffectOf(std::string_view control)
{
    for (const RuleWithoutEffect &row : RulesWithoutEffect())
        if (row.column < 0 && (control == row.control || std::ranges::count(Names(row.fields), control) > 0))
            return &row;
    return nullptr;
}

bool ListedWithoutEffect(std::string_view setting)
{
    if (RuleWithoutEffectOf(setting))
        return true;
    for (const RuleWithoutEffect &row : RulesWithoutEffect())
        if (row.column >= 0 && setting == std::string(row.control) + ":" + std::to_string(row.column))
            return true;
    for (const SettingWithoutRule &row : SettingsWithoutRule())
        if (setting == row.setting)
            return true;
    return false;
}

std::string WithoutEffectHint(const RuleWithoutEffect &row, const BlockFileTaken &taken)
{
    if (*row.blockFiles && taken && std::ranges::all_of(Names(row.blockFiles), taken))
        return {};
    std::string hint = std::string("本版本中此项不生效：") + row.reason + "，游戏保持原有规则。";
    if (*row.blockFiles)
        hint += std::string("在程序目录的 blocks 文件夹中放入代码块文件 ") + row.blockFiles + " 后生效。";
    hint += row.note;
    return hint;
}

std::string WithoutEffectHint(std::string_view control, const BlockFileTaken &taken)
{
    const RuleWithoutEffect *row = RuleWithoutEffectOf(control);
    return row ? WithoutEffectHint(*row, taken) : std::string();
}

void ForEachRuleMark(const BlockFileTaken &taken,
                     const std::function<void(std::string_view control, int column, const std::string &hint)> &mark)
{
    for (const RuleWithoutEffect &row : RulesWithoutEffect()) {
        const std::string hint = WithoutEffectHint(row, taken);
        mark(row.control, row.column, hint);
        for (std::string_view field : Names(row.fields))
            mark(field, -1, hint);
    }
}

}  // namespace rules
