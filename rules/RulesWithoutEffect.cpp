#include "rules/RulesWithoutEffect.h"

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
    static const std::vector<RuleWithoutEffect> rows = {
        // General page.
        {"CkBxABExpGain", "经验增益的代码尚不能写入", 0x008A82D4, "008AA2C8"},
        {"CkBxLvExpGain", "经验增益的代码尚不能写入", 0x008A82D4, "008AA2C8"},
        {"CkBxLoyaltyDownLimit", Loyalty, 0, "0058E75C-A 0058E75C-B"},
        {"CkBxLoyaltyDownPlus", Loyalty, 0, "0058E75C-A 0058E75C-B"},
        {"CkBxLoyaltyDownProb", Loyalty, 0, "0058E75C-A 0058E75C-B"},
        {"CkBxCharmToLoyalty", Loyalty, 0, "0058E75C-A 0058E75C-B"},
        // The treasure dialog's note (LblSpecialNote) says which treasure
        // bonuses have no effect: change it with this row.
        {"CkBxTreasureAbility", "宝物附加能力的计算代码尚不能写入", 0, "008EA338"},
        // Army page.
        {"CkBxLogistic", Supply, 0, "00911EF0 00911F80 00912008 00912070 009120D8 009121F8 00912278"},
        {"CkBxMoraleDecTurn", Morale, 0, "00911C40 00911CA8 00911D50 00911E00"},
        {"CkBxMoraleDecSeason", Morale, 0, "00911C40 00911CA8 00911D50 00911E00"},
        {"CkBxMoraleDecLandform", Morale, 0, "00911C40 00911CA8 00911D50 00911E00"},
        {"CkBxMoraleDecLogistic", Morale, 0, "00911C40 00911CA8 00911D50 00911E00"},
        {"CkBxMoraleInc", Morale, 0, "00911C40 00911CA8 00911D50 00911E00"},
        {"CkBxMoralePlusA", Ability, 0, AbilityFiles},
        {"CkBxMoralePlusD", Ability, 0, AbilityFiles},
        {"CkBxNoAdaptionADPlus", Ability, 0, AbilityFiles},
        {"CkBxEliteADPlus", Ability, 0, AbilityFiles},
        {"CkBxBattleBuild", Ability, 0, AbilityFiles},
        {"CkBxTransmitBuild", Ability, 0, AbilityFiles},
        {"CkBxMovePlus", Ability, 0, AbilityFiles},
        {"CkBxTransitBaseMov", Ability, 0, AbilityFiles},
        // Tactics page.
        {"CkBxArmyVsArmy", "自定义兵种相克的代码尚不能写入", 0, "008EA3F0"},
        {"CkBxDamagePlus", "武将属性伤害加成的代码尚不能写入", 0, "008EA470"},
        // Castle page.
        {"CkBxNoneIncome", "围城时收入的代码尚不能写入", 0, "008EA728"},
        // Politics page.
        {"CkBxMultiSearch", "多选搜索的代码尚不能写入", 0, "008EBA80"},
        // Other options page.
        {"CkBxRebellionType", Uprising, 0, "004AF123"},
        {"CkBxRebellionGeneral", Uprising, 0, "004AF123"},
        {"CkBxAIEatDayDef", "防御部队耗粮的代码尚不能写入"},
        {"CkBxLeaderAI", "君主强度的代码尚不能写入", 0, "008AA650"},
        {"CkBxAISearchAndHire", "AI探索和登用的代码尚不能写入", 0, "008EB708 008EB780 008EB990"},
    };
    return rows;
}

std::string WithoutEffectHint(std::string_view control)
{
    for (const RuleWithoutEffect &row : RulesWithoutEffect())
        if (control == row.control)
        {
            std::string hint = std::string("本版本中此项不生效：") + row.reason + "，游戏保持原有规则。";
            if (*row.blockFiles)
                hint += std::string("在程序目录的 blocks 文件夹中放入代码块文件 ") + row.blockFiles + " 后生效。";
            return hint;
        }
    return {};
}

}  // namespace rules
