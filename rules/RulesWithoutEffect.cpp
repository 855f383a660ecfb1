#include "rules/RulesWithoutEffect.h"

#include <algorithm>

namespace rules {

namespace {
constexpr const char *Loyalty = "忠诚下降的改写代码尚不能写入";
constexpr const char *Supply = "粮道的补给代码尚不能写入";
constexpr const char *Morale = "士气与战力的代码尚不能写入";
constexpr const char *Ability = "部队能力计算的改写代码尚不能写入";
constexpr const char *Uprising = "暴动兵种与将领的代码尚不能写入";
// The block-file groups and blocks (app/patches/BlockFiles.cpp).
constexpr const char *LoyaltyBlocks = "GeneralLoyaltyBound GeneralLoyaltyCharm";
constexpr const char *LoyaltyChooser = "CkBxCharmToLoyalty";
constexpr const char *SupplyLine = "ArmySupplyLine";
constexpr const char *MoraleRoutines = "ArmyMoraleRoutines";
// The unit ability routine: its pieces, given only whole, and the effect
// layer of the extended skill code it asks, written only with complete
// skill rows.
constexpr const char *AbilityRoutine = "ArmyAbilityRoutine";
}  // namespace

const std::vector<RuleWithoutEffect> &RulesWithoutEffect()
{
    constexpr const char *Experience = "经验增益的代码尚不能写入";
    static const std::vector<RuleWithoutEffect> rows = {
        // General page.
        {.control = "CkBxABExpGain",
         .reason = Experience,
         .blocks = "GeneralExpGain",
         .fields = "VLEABExpGain"},
        {.control = "CkBxLvExpGain",
         .reason = Experience,
         .blocks = "GeneralExpGain",
         .fields = "VLELvExpGain"},
        // Block A while CkBxCharmToLoyalty is off, block B while it is on.
        {.control = "CkBxLoyaltyDownLimit",
         .reason = Loyalty,
         .blocks = LoyaltyBlocks,
         .chooser = LoyaltyChooser,
         .fields = "EdLoyaltyDownLimit"},
        {.control = "CkBxLoyaltyDownPlus",
         .reason = Loyalty,
         .blocks = LoyaltyBlocks,
         .chooser = LoyaltyChooser,
         .fields = "EdLoyaltyDownPlus"},
        {.control = "CkBxLoyaltyDownProb",
         .reason = Loyalty,
         .blocks = LoyaltyBlocks,
         .chooser = LoyaltyChooser,
         .fields = "EdLoyaltyDownProb"},
        // On, it chooses the block of the lord's charm; off, block A: with
        // either alone it switches that one on and off.
        {.control = "CkBxCharmToLoyalty", .reason = Loyalty, .blocks = "GeneralLoyaltyCharm", .part = "GeneralLoyaltyBound"},
        // The treasure dialog's note (LblSpecialNote) says which treasure
        // bonuses have no effect: change it with this row.
        {.control = "CkBxTreasureAbility", .reason = "宝物附加能力的计算代码尚不能写入", .blocks = "TreasureAbilitySum"},
        // The treasure skills' jumps go into the extended skill code's
        // effect collections, which are written only with complete skill rows.
        {.control = "CkBxTreasureSkill",
         .reason = "宝物附加特技的代码须在扩展特技代码之后写入",
         .blocks = "TreasureEffectTest TreasureSkillEffects",
         .completeSkillRows = true},
        // Army page. The base rate (the base factor times the soldier rate)
        // is read only by the base food cave.
        {.control = "CkBxFortEatRate",
         .reason = "据点中士兵耗粮的代码尚不能写入",
         .blocks = "ArmyBaseFood",
         .fields = "EdFortEatRate"},
        {.control = "CkBxLogistic",
         .reason = Supply,
         .blocks = SupplyLine,
         .fields = "EdLogisticRange EdLogisticRemain EdLogisticRate"},
        {.control = "CkBxMoraleDecTurn",
         .reason = Morale,
         .blocks = MoraleRoutines,
         .fields = "EdMoraleDecTurnRate EdMoraleDecTurnBegin EdMoraleDecTurnLimit"},
        {.control = "CkBxMoraleDecSeason",
         .reason = Morale,
         .blocks = MoraleRoutines,
         .fields = "EdMoraleDecWinter EdMoraleDecWinterY EdMoraleDecSummer EdMoraleDecSummerY"},
        {.control = "CkBxMoraleDecLandform",
         .reason = Morale,
         .blocks = MoraleRoutines,
         .fields = "EdMoraleDecInFire EdMoraleDecLandform CkLstMoraleDecArea"},
        // The morale lost without supply is a slot of the supply cave, which
        // calls the built morale change: live with the supply line alone.
        {.control = "CkBxMoraleDecLogistic",
         .reason = Morale,
         .blocks = MoraleRoutines,
         .fields = "EdMoraleDecNoFood",
         .part = SupplyLine,
         .partFields = "EdMoraleDecNoLogistic",
         .partAlone = true},
        {.control = "CkBxMoraleInc",
         .reason = Morale,
         .blocks = MoraleRoutines,
         .fields = "EdMoraleIncA EdMoraleIncB EdMoraleIncD"},
        // The attack and defence formulas (static ratio or dynamic
        // adjustment) belong to the unit ability routine.
        {.control = "RdBtnAtk1",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "RdBtnAtk2 CbBxAtkAttr1 CbBxAtkAttr2 EdAtkPoAttr1 EdAtkPoAttr2 EdAtkThreshold"},
        {.control = "RdBtnDef1",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "RdBtnDef2 CbBxDefAttr1 CbBxDefAttr2 EdDefPoAttr1 EdDefPoAttr2 EdDefThreshold"},
        {.control = "CkBxMoralePlusA",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdMPAThreshold EdMoralePlusA"},
        {.control = "CkBxMoralePlusD",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdMPDThreshold EdMoralePlusD"},
        {.control = "CkBxNoAdaptionADPlus",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdNoAdaptionADPlus"},
        // The float table (the transport factor, the gain per aptitude level,
        // the build ratio and constant) is read only by the routine.
        {.control = "CkBxTransitPlus",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdTransitPlus"},
        {.control = "CkBxEliteADPlus",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdEliteADPlus"},
        {.control = "CkBxLvADPlus",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdLvADPlus"},
        {.control = "CkBxBuild",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdBuildPoAttr EdBuildPlus"},
        {.control = "CkBxBattleBuild",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdBattleBuild CbBxBuildAttr"},
        {.control = "CkBxTransmitBuild",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdTransmitBuild"},
        // The first row of the movement technologies and the transport's
        // base movement are also slots of the supply turns, which the supply
        // line reads: live in part with it.
        {.control = "CkBxMovePlus",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .part = SupplyLine,
         .partFields = "VLEMovePlus"},
        {.control = "CkBxTransitBaseMov",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .part = SupplyLine,
         .partFields = "EdTransitBaseMov"},
        // The troop statuses' attack and defence are read only by the
        // ability routine (its float table). The status
        // dialog's 攻击系数 and 防守系数 edit them and take their marks.
        {.control = "LstVwStatus",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .column = 2},
        {.control = "LstVwStatus",
         .reason = Ability,
         .blocks = AbilityRoutine,
         .completeSkillRows = true,
         .column = 3},
        // Tactics page.
        {.control = "CkBxArmyVsArmy",
         .reason = "自定义兵种相克的代码尚不能写入",
         .blocks = "TacticsCounters",
         .fields = "CbBxArmyVsArmyScen GridArmyVsArmy"},
        {.control = "CkBxDamagePlus",
         .reason = "武将属性伤害加成的代码尚不能写入",
         .blocks = "TacticsDamagePlus",
         .fields = "CbBxDamagePlusAttr EdDamagePlusThreshold EdDamagePlusMul CbBxDamagePlusScen CbBxDamagePlusFilter"},
        // The formula's routines are written with their values; only the
        // three entries that lead into them are missing.
        {.control = "CkBxNewDamageRule",
         .reason = "新伤害公式的三个入口代码尚不能写入",
         .blocks = "FormulaEntries",
         .fields = "EdGlobalDamageRatio EdGlobalDamageSlope EdGlobalDamageFloor EdNormalAtk EdRangeDamageReduce "
                   "VLEBattleFrontWidth"},
        // Castle page.
        {.control = "CkBxNoneIncome", .reason = "围城时收入的代码尚不能写入", .blocks = "CastleSiegeIncome"},
        // Field-building page: the base aura's own bonus goes back into the
        // unit ability routine. Its box still switches the extra auras on and
        // sets the range, the attribute and the tiers that the live extra
        // auras read: the box is live, only the bonus's own fields wait.
        {.control = "CkBxGHBase",
         .reason = "基础光环自身的部队攻防加成代码尚不能写入",
         .blocks = "AuraBase",
         .enters = AbilityRoutine,
         .completeSkillRows = true,
         .fields = "EdGHBaseMul EdGHBaseMin EdGHBaseMax",
         .note = "勾选此项才能设置附加光环；基础光环的范围、属性与一、二、三级阈值已生效，也用于附加光环"
                 "（不勾选时，附加光环只来自有 247 号特技的将领）。",
         .boxLive = true},
        // The sixth aura is called from the army page's morale block.
        {.control = "CkBxGH6",
         .reason = "气力回复光环的代码尚不能写入",
         .blocks = "AuraMorale",
         .enters = MoraleRoutines,
         .fields = "CbBxGH6Prop EdGH6Threshold EdGH6Mul EdGH6Min EdGH6Max"},
        // The auras' colours are read only by the map display.
        {.control = "PnlGHBaseColor",
         .reason = "光环的地图显示代码尚不能写入",
         .blocks = "AuraDisplay",
         .fields = "PnlGH1Color PnlGH2Color PnlGH3Color PnlGH4Color PnlGH5Color"},
        // The sixth aura's colour is shown only for the units the sixth
        // aura gives it.
        {.control = "PnlGH6Color",
         .reason = "光环的地图显示代码尚不能写入",
         .blocks = "AuraDisplay AuraMorale",
         .enters = MoraleRoutines},
        // Politics page.
        {.control = "CkBxMultiSearch", .reason = "多选搜索的代码尚不能写入", .blocks = "PoliticMultiSearch"},
        // Other options page.
        {.control = "CkBxRebellionType",
         .reason = Uprising,
         .blocks = "OthersUprising",
         .fields = "CbBxRebellionTL1 CbBxRebellionTL2 CbBxRebellionTL3 CbBxRebellionTL4 CbBxRebellionTL5 "
                   "CbBxRebellionTS1 CbBxRebellionTS2 CbBxRebellionTS3 CbBxRebellionTS4 CbBxRebellionTS5"},
        {.control = "CkBxRebellionGeneral",
         .reason = Uprising,
         .blocks = "OthersUprising",
         .fields = "EdRebellionGeneral1 EdRebellionGeneral2"},
        // Its value is a slot of the army page's second consumption block.
        {.control = "CkBxAIEatDayDef",
         .reason = "防御部队耗粮的代码尚不能写入",
         .enters = "ArmySecondConsumption",
         .fields = "EdAIEatDayDef"},
        {.control = "CkBxLeaderAI", .reason = "君主强度的代码尚不能写入", .blocks = "AILeaderStrength"},
        {.control = "CkBxAISearchAndHire", .reason = "AI探索和登用的代码尚不能写入", .blocks = "AISearchAndHire"},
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

std::vector<std::string_view> NamesOf(std::string_view list)
{
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        names.push_back(list.substr(0, end));
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return names;
}

const RuleWithoutEffect *RuleWithoutEffectOf(std::string_view control)
{
    for (const RuleWithoutEffect &row : RulesWithoutEffect())
        if (row.column < 0 && (control == row.control || std::ranges::count(NamesOf(row.fields), control) > 0 ||
                               std::ranges::count(NamesOf(row.partFields), control) > 0))
            return &row;
    return nullptr;
}

void ForEachMarkedSetting(const RuleWithoutEffect &row,
                          const std::function<void(std::string_view control, int column)> &mark)
{
    if (row.column >= 0 || !row.boxLive)
        mark(row.control, row.column);
    for (const char *list : {row.fields, row.partFields})
        for (std::string_view field : NamesOf(list))
            mark(field, -1);
}

std::vector<std::string_view> CodeOf(const RuleWithoutEffect &row, bool chosen)
{
    std::vector<std::string_view> names = NamesOf(row.blocks);
    if (*row.chooser && names.size() == 2)
        names = {names[chosen ? 1 : 0]};
    return names;
}

bool ListedWithoutEffect(std::string_view setting)
{
    bool listed = false;
    for (const RuleWithoutEffect &row : RulesWithoutEffect())
        ForEachMarkedSetting(row, [&](std::string_view control, int column) {
            listed = listed || (column < 0 ? setting == control
                                           : setting == std::string(control) + ":" + std::to_string(column));
        });
    for (const SettingWithoutRule &row : SettingsWithoutRule())
        listed = listed || setting == row.setting;
    return listed;
}

namespace {

// What makes the row's code take effect: the files still missing, the skill
// rows when they are.
std::string Remedy(const RuleWithoutEffect &row, std::string_view files, bool skillRowsMissing)
{
    const bool rows = row.completeSkillRows && skillRowsMissing;
    constexpr const char *SkillRows = "在特技页中备齐 0～99 号特技的完整数据后生效。";
    if (files.empty())
        return rows ? SkillRows : std::string();
    std::string text = std::string("在程序目录的 blocks 文件夹中放入代码块文件 ") + std::string(files);
    return text + (rows ? std::string("，并") + SkillRows : std::string(" 后生效。"));
}

}  // namespace

std::string WithoutEffectHint(const RuleWithoutEffect &row, std::string_view files, bool skillRowsMissing)
{
    return std::string("本版本中此项不生效：") + row.reason + "，游戏保持原有规则。" +
           Remedy(row, files, skillRowsMissing);
}

std::string PartWaitingHint(const RuleWithoutEffect &row, std::string_view files, bool skillRowsMissing)
{
    return std::string("本版本中此项的一部分不生效：") + row.reason + "。" + Remedy(row, files, skillRowsMissing) +
           row.note;
}

}  // namespace rules
