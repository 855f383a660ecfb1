// The 314 top-level elements of a settings file, in file order.
#include "settings/SettingsFile.h"

namespace settings {

// Supplies the fixed sequence of element names as plain data: no control, field table or value
// form is attached to an entry. An entry and an Element can be tied together only by equal text,
// the string handed to settings::element or to the Element constructor and given back by name().
// The compiler does not compare the two, so respelling an entry here leaves the element's own name
// as it was, and odd spellings such as "DestoryCity" are part of the data. Callers share one list
// that is filled on the first call, and no other call has to come before it.
const std::vector<std::string> &Outline()
{
    // Position carries the order: "ExpandGeneralName" is entry 0 and "AbilityLimit" entry 1, so an
    // insertion moves every later entry up by one. The group comments leave no trace in the
    // vector, which is flat. Keep the comma after each name, also at line ends: adjacent string
    // literals are joined, so without the comma "CalmStatus", "StraFBDamage" would compile as the
    // single entry "CalmStatusStraFBDamage" and the list would be one shorter. A vector also
    // accepts a name entered twice. Being a local static, it is built once even when several
    // threads make the first call together, and it is ready for callers that run during static
    // initialization.
    static const std::vector<std::string> names = {
        // general
        "ExpandGeneralName", "AbilityLimit", "AbilityExpLimit", "AbilityTrainLimit", "LevelName", "LvLimitAndExp",
        "ABExpGain", "LvExpGain", "ABTrainLimit", "LvTrainLimit", "LvTrainNoCond", "TrainPeriod", "ContribGain",
        "ContribLimit", "OfficialRank", "AIAppoint", "LoyaltyDownLimit", "LoyaltyDownPlus", "LoyaltyDownProb",
        "CharmToLoyalty", "CaptiveCost", "EscapeLocation", "EscapeRatio", "EscapeRelation", "TreasureAbility",
        "TreasureAdaption", "TreasureSkill", "TreasureNoConfiscate",
        // army
        "ArmyMandatory", "ArmyInnovation", "AMLimit", "ARLimit", "TSLimit", "TEqLimit", "TMLimit", "TRLimit",
        "ArmyAtk", "ArmyDef", "MoralePlusA", "MoralePlusD", "ArmyBuild", "BattleBuild", "TransmitBuild",
        "TransitBaseMov", "MovePlus", "NoAdaptionADPlus", "TransitPlus", "EliteADPlus", "LvADPlus",
        "ArmyShareAbility", "SoldierEat", "TransmitEatNoHalf", "FortEat", "HorseEat", "Logistic", "MoraleAndCommand",
        "MoraleText", "MoraleLimit", "MoraleInc", "MoraleDecTurn", "MoraleDecSeason", "MoraleDecLandform",
        "MoraleDecLogistic", "CommandText", "CommandLimit", "CommandRecover", "CommandInitial",
        // troop status, tactic success and critical hits
        "ArmyStatus", "BaseHits", "HitsLowerLmt", "HitsUpperLmt", "HitsPlusLv", "HitsPlusAttr", "HitsPlusToEx",
        "BaseBurst", "BurstPlus1", "BurstPlus2", "BurstPlus3", "BurstPlus4",
        // damage, assist attack and capture
        "NewDamage", "HelpAttack", "HelpAttackNoHalf", "HelpAttackNoBase", "ExerPlus", "ElitePlus", "SLadderPlus",
        "ArrowShield", "BigShield", "QATactisDamage", "QATech3Status", "DamagePlus", "BurstDamage", "ReflectDamage",
        "CoAtk", "HardDec", "TSvsJD", "JLvsJD", "QBvsSS", "QBvsJD", "ArmyVsArmy", "CaptureBase", "CaptureNoHalf",
        // unit-type special effects
        "SpecialKillPlus", "SpecialKillBase", "SpecialPKWithoutCond", "SpecialPKBase", "ForestNoAtk",
        "SpecialInjBurst", "SpecialInjBase", "SpecialCapJI", "QLevel3Chaos", "QLevel2Chaos", "SameSpread",
        "HorseCharge", "HorseReaction", "SpecAreaAllowed", "NoShipInStream", "NoBoatInSea", "NaviFreeAdv", "NaviFree",
        // stratagems and fire
        "StraHitsLL", "StraHitsUL", "StraHitsToEx", "StraFireHitsPlus1", "StraFireHitsPlus2", "StraPoint",
        "StraRange", "RemoteFire", "StraNHNoLimit", "CalmStatus", "StraFBDamage", "StraFBMorale", "StraFBStatus",
        "StraFBArea", "FireBaseDamage", "FireTechDamage", "FireTrapDamage", "FireDamageReduce1", "FireDamageReduce2",
        "HQExtend", "HZExtend", "FireChaos", "FireChaosYHQ", "FireDeath", "FireInjure", "StoneDamage",
        "ThunderDamage",
        // castles
        "CityArmyLimit", "CityMLimit", "CityRLimit", "CityEqLimit", "CityWpLimit", "GGALimit", "GGMLimit", "GGRLimit",
        "GGEqLimit", "Strengthen1", "Strengthen2", "RecoverMul", "RecoverPlus", "RecoverMin", "RecoverMax",
        "NormalRecover", "AllGGIncome", "NoneIncome", "NormalRecruit", "NoneRunaway", "FortArmyDefend",
        "FortArchDefend", "DefenceToSJ", "DefenceToGJ", "DefEnhenceMul", "DefAtkMul", "AreaAutoAttack", "DestoryCity",
        "DestoryCapture", "ResINC",
        // field buildings
        "BADamage", "BARange", "BCDamage", "CampArmyDefend", "CampArmyDining", "CampArchDefend", "WallArchDefend",
        "BuildingTG", "BuildingJY", "SBRange", "SBProb", "SBEffect", "SBEffectMax", "CancelDistance", "BuildSpeed",
        "BuildLimit",
        // auras
        "GHBase", "GHPlus1", "GHPlus2", "GHPlus3", "GHPlus4", "GHPlus5", "GHPlus6",
        // politics, economy and action points
        "DevelopSpeed", "DevelopLimit", "CombineForbidden", "DirectBuild", "BigMarketMul", "AllEcoMul",
        "ArmyStoreMul", "AllAgrMul", "DockOnlyAtPort", "PlusBuilding", "SoldLimit", "BarracksProduce", "SmithProduce",
        "HorseProduce", "MachDockProduce", "MachDockBase", "MachDockPlus", "RecruitFee", "SpecialOff",
        "ProdByPolitics", "Training", "TrainingPlus", "RuseEffect", "RumorPlus", "AmicableCostReduce", "AmicableCost",
        "SPGain", "SPLimit", "SPAutoGain", "MilitarySPGain", "ResearchDuration", "RapidResearch", "AdminRecover",
        "AdminRecoverAdvisor", "AdminCityLimit", "AdminBuilding", "AdminCost", "MultipleSearch", "SearchLocalOnly",
        "AdviseNoLimit", "Commission", "KeepGeneral", "KeepBuilding",
        // population
        "PopulationOverall", "PopulationCitizenUL", "PopulationVillageUL", "IndependentTaxes", "CitizenTaxRate",
        "VillageTaxRate", "MarketPopuModifier", "FarmPopuModifier", "PopuIncGlobalRatio", "PopuIncMayorAttr",
        "PopuIncSafety", "PopuIncDevelop", "PopuIncBigCity", "PopuIncTech", "PopuIncHarvest", "PopuConvert",
        "PopuMigrate", "PopuRecruitDec", "PopuConqDec", "PopuPlunDec", "PopuBesgDec", "PopuLocustDec",
        "PopuPlagueDec", "PopuTPRatio", "PeaceDownLimit", "PatrolEffi", "PeaceDownProb",
        // random mode, duels and debates
        "RealRandom", "ShowRate", "PerfectRate", "DTCapture", "DTDeath", "DTMorale", "SZOption", "SZShowCard",
        // MOD support
        "EventGeneral", "ExpandGeneral", "ExpandTreasure", "GeneralIntro", "TreasureIntro", "SpecialPhoto",
        "TreasurePicture", "FamousRemark", "EndlessGame", "AvailableYear", "RemoveSpecial", "SpecialKidney",
        "UseEditedData", "UseDefaultCName", "NGContribution",
        // rebellion and AI
        "RebellionCond", "NoRebellion", "RebellionArmy", "RebellionGeneral", "RebellionType", "AIAtkAndTrans",
        "AIArmyPolicy", "AISoldierLimitAtk", "AISoldierLimitDef", "AIEatDayAtk", "AIEatDayDef", "LeaderAI",
        "AISpecialCity", "AIAbandonPort", "AIUseReactFeature", "AINotPointAtPlayer", "AISearchAndHire",
        "AINotReleaseCaptive",
        // skills, skill effects and package order
        "SkillCombine", "SkillEffect", "CMPAutoOrder",
    };
    // The reference is to the static vector itself, so returning it copies nothing; a caller that
    // stores the result in a plain auto variable copies every string, while const auto & does not.
    // Because the vector is const and never grows after its construction, references, iterators
    // and string views into its entries stay valid until static objects are destroyed at program
    // exit. Code that runs later than that, such as the destructor of a static object completed
    // before the first call here, must not use them.
    return names;
}

}  // namespace settings
