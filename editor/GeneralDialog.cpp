/*
 * Builds a property dialog around one general record: it shows the record, tracks which controls
 * the user changed and writes them back. The constructor wires the change handlers and fills
 * fields_, a table with one row per bound control that knows how to show and how to store a
 * member. FillPickLists supplies the run-time lists, so it has to run before Fill selects items in
 * them; Fill then runs the table towards the controls and Store runs it towards the record.
 * Portraits and 3D part pictures are loaded apart from the table, by Fill or by the handlers of
 * their number fields, which skip the load while a fill is going on.
 */
#include "editor/GeneralDialog.h"

#include "editor/EditorUnit.h"
#include "editor/Portrait.h"
#include "editor/RecordNames.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "platform/Paths.h"

#include <cstdio>

namespace editor {

namespace {

using Names = std::vector<std::string>;

// The order of the items is part of the data format: the status row ties the box to Position
// without a map, so moving or inserting an item changes which position a choice stands for.
const Names kPositions = {"君主", "都督", "太守", "一般", "在野", "俘虏", "未登场", "未发现", "死亡", "无"};
// Shared by the five growth boxes, so a change here alters what all five StatGrowth elements
// offer.
const Names kGrowth = {"超持续", "持续", "早熟", "早熟持续", "普通", "普通持续", "晚成", "超晚成", "开眼"};
// Shared by the morality and ambition boxes; their rows pass no map either, so the order counts
// here too.
const Names kFiveLevels = {"很低", "较低", "普通", "较高", "很高"};

// Builds the part-to-model table from two lists of exceptions. A number in neither list keeps 0,
// so 13 gives 1, 10 gives 2 and 0 gives 0. The lists do not overlap, so the order of the two loops
// does not matter. Numbers added here must stay within 0-127, since the array index is not
// checked.
std::array<std::int32_t, 128> partTable()
{
    // The braces zero the array, and that zero is itself an answer: model type 0.
    std::array<std::int32_t, 128> t{};
    for (int id : {13, 14, 15, 16, 17, 31,  32,  33,  34,  57,  58,  67,  69,  77,  78,  81,  82,  86, 87,
                   90, 91, 95, 96, 99, 100, 104, 105, 108, 109, 113, 114, 117, 118, 122, 123, 126, 127})
        t[static_cast<std::size_t>(id)] = 1;
    for (int id : {10, 27, 28, 29, 30, 35, 54, 72, 73})
        t[static_cast<std::size_t>(id)] = 2;
    return t;
}

// Tells a PNG by its eight-byte signature and looks at nothing after it. The size test comes first
// so that std::equal cannot read past the end; empty data and a bare signature of exactly eight
// bytes both give false.
bool isPng(const std::vector<std::uint8_t> &data)
{
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() > 8 && std::equal(std::begin(signature), std::end(signature), data.begin());
}

}  // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// array would be private to this unit. It is filled by a function call that is not constexpr, so a
// static initialiser in another unit should not count on finding it ready.
const std::array<std::int32_t, 128> PartModelTypeTable = partTable();

// Members are built in the order the header declares them, whatever the order of this list, so the
// filter lists exist before the picker groups that refer to them. The three numbers of a spin
// field are its start value, minimum and maximum, as in 100, 0, 100 for EdStrength. The body hands
// out the addresses of members and captures this, so the dialog must stay at one place in memory
// for its whole life.
TEditorGeneralForm::TEditorGeneralForm(TEditorForm &editor)
    : PropertyDialog("EditorGeneralForm", "武将属性", editor),
      EdNumber(this, "EdNumber"),
      EdLastName(this, "EdLastName", 8, "姓"),
      EdFirstName(this, "EdFirstName", 8, "名"),
      EdNickName(this, "EdNickName", 4, "字"),
      CbBxGroup(this, "CbBxGroup"),
      CbBxStatus(this, "CbBxStatus", kPositions),
      CbBxBelongTo(this, "CbBxBelongTo"),
      CbBxLocation(this, "CbBxLocation"),
      PageCtrl(this, "PageCtrl"),
      TabCommon(this, "TabCommon", "基本属性"),
      TabAdvance(this, "TabAdvance", "隐藏属性"),
      TabAppear(this, "TabAppear", "人物造型"),
      TabRelation(this, "TabRelation", "人物关系"),
      TabSheet1(this, "TabSheet1", "功阶特技"),
      EdBirthYear(this, "EdBirthYear", 1, 1, 3000),
      EdStageYear(this, "EdStageYear", 1, 1, 3000),
      EdDeathYear(this, "EdDeathYear", 1, 1, 3000),
      CbBxGender(this, "CbBxGender", {"男", "女"}),
      EdCompatibility(this, "EdCompatibility", 0, 0, 255),
      EdLoyalty(this, "EdLoyalty", 0, 0, 255),
      EdContribution(this, "EdContribution", 0, 0, 60000),
      CbBxOfficer(this, "CbBxOfficer"),
      EdTS(this, "EdTS", 1, 1, 250),
      EdWL(this, "EdWL", 1, 1, 250),
      EdZL(this, "EdZL", 1, 1, 250),
      EdZZ(this, "EdZZ", 1, 1, 250),
      EdML(this, "EdML", 1, 1, 250),
      EdTSExp(this, "EdTSExp", 0, 0, 10000, 100),
      EdWLExp(this, "EdWLExp", 0, 0, 10000, 100),
      EdZLExp(this, "EdZLExp", 0, 0, 10000, 100),
      EdZZExp(this, "EdZZExp", 0, 0, 10000, 100),
      EdMLExp(this, "EdMLExp", 0, 0, 10000, 100),
      EdTSShow(this, "EdTSShow", 1, 1, 250),
      EdWLShow(this, "EdWLShow", 1, 1, 250),
      EdZLShow(this, "EdZLShow", 1, 1, 250),
      EdZZShow(this, "EdZZShow", 1, 1, 250),
      EdMLShow(this, "EdMLShow", 1, 1, 250),
      CbBxQA(this, "CbBxQA"),
      CbBxJI(this, "CbBxJI"),
      CbBxNU(this, "CbBxNU"),
      CbBxQI(this, "CbBxQI"),
      CbBxWP(this, "CbBxWP"),
      CbBxSP(this, "CbBxSP"),
      EdQAExp(this, "EdQAExp", 0, 0, 255),
      EdJIExp(this, "EdJIExp", 0, 0, 255),
      EdNUExp(this, "EdNUExp", 0, 0, 255),
      EdQIExp(this, "EdQIExp", 0, 0, 255),
      EdWPExp(this, "EdWPExp", 0, 0, 255),
      EdSPExp(this, "EdSPExp", 0, 0, 255),
      EdStrength(this, "EdStrength", 100, 0, 100),
      CbBxSkill(this, "CbBxSkill"),
      EdCounter(this, "EdCounter", 0, 0, 255),
      CbBxHealth(this, "CbBxHealth", {"健康", "轻伤", "重伤", "濒危"}),
      EdCapture(this, "EdCapture", 0, 0, 255),
      CbBxOwned(this, "CbBxOwned"),
      CkBxFinished(this, "CkBxFinished", "已行动"),
      CkBxRewarded(this, "CkBxRewarded", "已褒奖"),
      CkBxBookDead(this, "CkBxBookDead", "死亡预定"),
      EdPreferLeaderID(this, "EdPreferLeaderID", -1, -1, 1099),
      EdPreferLeaderName(this, "EdPreferLeaderName"),
      EdForbidLeaderID(this, "EdForbidLeaderID", -1, -1, 1099),
      EdForbidLeaderName(this, "EdForbidLeaderName"),
      LstBxLeaderFilter(this, "LstBxLeaderFilter"),
      EdForbidTurn(this, "EdForbidTurn", 0, 0, 255),
      CbBxAbGrowTS(this, "CbBxAbGrowTS", kGrowth),
      CbBxAbGrowWL(this, "CbBxAbGrowWL", kGrowth),
      CbBxAbGrowZL(this, "CbBxAbGrowZL", kGrowth),
      CbBxAbGrowZZ(this, "CbBxAbGrowZZ", kGrowth),
      CbBxAbGrowML(this, "CbBxAbGrowML", kGrowth),
      CkBxDebateSkillDH(this, "CkBxDebateSkillDH", "大喝"),
      CkBxDebateSkillGB(this, "CkBxDebateSkillGB", "诡辩"),
      CkBxDebateSkillWS(this, "CkBxDebateSkillWS", "无视"),
      CkBxDebateSkillZJ(this, "CkBxDebateSkillZJ", "镇静"),
      CkBxDebateSkillNS(this, "CkBxDebateSkillNS", "逆上"),
      CbBxDebateTopic(this, "CbBxDebateTopic", {"故事", "道理", "时节"}),
      CbBxPropHometown(
          this, "CbBxPropHometown",
          {"幽并", "冀州", "青徐", "兖豫", "司隶", "京兆", "雍凉", "扬州", "荆北", "荆南", "益州", "岭南"}),
      CbBxPropRegional(this, "CbBxPropRegional", {"重视乡土", "临机应变", "四海为家"}),
      CbBxPropAdvantage(this, "CbBxPropAdvantage", {"能力", "实绩", "名声", "义理", "任意"}),
      CbBxPropDeathType(this, "CbBxPropDeathType", {"自然死", "不自然死"}),
      CbBxPropMorality(this, "CbBxPropMorality", kFiveLevels),
      CbBxPropCharacter(this, "CbBxPropCharacter", {"谨慎", "冷静", "刚胆", "莽撞"}),
      CbBxPropVoice(this, "CbBxPropVoice",
                    {"谨慎男", "冷静男", "刚胆男", "莽撞男", "慎静女", "刚莽女", "吕布", "诸葛亮"}),
      CbBxPropTone(this, "CbBxPropTone",
                   {"蛮族女", "中性女", "叮咛女", "修养女", "普通女", "不羁男", "蛮族男", "刚毅男", "豪放男", "威严男",
                    "尊大男", "莽撞男", "谦逊男", "修养男", "叮咛男", "普通男"}),
      CbBxPropAmbition(this, "CbBxPropAmbition", kFiveLevels),
      CbBxPropRoyalFaith(this, "CbBxPropRoyalFaith", {"无视", "普通", "重视"}),
      CbBxPropStrategic(this, "CbBxPropStrategic", {"全国统一", "地方统一", "州统一", "维持现状"}),
      CbBxPropAILevel(this, "CbBxPropAILevel",
                      {"普通(0)", "较弱(-1)", "很弱(-2)", "极弱(-3)", "较强(1)", "较强(2)", "较强(3)", "中强(4)",
                       "中强(5)", "中强(6)", "很强(7)", "极强(8)"}),
      EdPhotoID(this, "EdPhotoID", 0, 0, 2999),
      EdPhotoChange(this, "EdPhotoChange", -1, -1, 100),
      PnlPhoto1(this, "PnlPhoto1", "没有头像"),
      PnlPhoto2(this, "PnlPhoto2", "没有头像"),
      ImgPhoto1(this, "ImgPhoto1"),
      ImgPhoto2(this, "ImgPhoto2"),
      CbBx3DModelType(this, "CbBx3DModelType", {"0-普通", "1-娇小", "2-壮硕", "3-特殊"}, 0),
      Ed3DHead(this, "Ed3DHead", 0, 0, 127),
      Ed3DFace(this, "Ed3DFace", 0, 0, 127),
      Ed3DBody(this, "Ed3DBody", 0, 0, 127),
      Ed3DCape(this, "Ed3DCape", 0, -1, 127),
      Ed3DHand(this, "Ed3DHand", 0, 0, 127),
      Ed3DShoe(this, "Ed3DShoe", 0, 0, 127),
      CkBx3DArrow(this, "CkBx3DArrow", "箭袋"),
      CkBx3DOther(this, "CkBx3DOther", "其它"),
      CbBx3DWeaponL(this, "CbBx3DWeaponL", {"无", "-无效-", "-无效-", "-无效-", "-无效-", "-无效-", "-无效-", "拐杖"}),
      CbBx3DWeaponR(this, "CbBx3DWeaponR", {"无", "枪", "蛇矛", "青龙刀", "方天画戟", "箭", "扇", "-无效-"}),
      CbBx3DHorse(this, "CbBx3DHorse", {"普通马", "赤兔马", "的卢", "绝影", "爪黄飞电", "大宛马"}),
      Pnl3DModel(this, "Pnl3DModel"),
      Img3DCape(this, "Img3DCape"),
      Img3DShoe(this, "Img3DShoe"),
      Img3DHand(this, "Img3DHand"),
      Img3DBody(this, "Img3DBody"),
      Img3DFace(this, "Img3DFace"),
      Img3DHead(this, "Img3DHead"),
      EdFamilyID(this, "EdFamilyID", -1, -1, 1099),
      EdFamilyName(this, "EdFamilyName"),
      EdSeniority(this, "EdSeniority", 1, 0, 9),
      EdFatherID(this, "EdFatherID", -1, -1, 2099),
      EdFatherName(this, "EdFatherName"),
      EdMotherID(this, "EdMotherID", -1, -1, 1099),
      EdMotherName(this, "EdMotherName"),
      EdSpouseID(this, "EdSpouseID", -1, -1, 1099),
      EdSpouseName(this, "EdSpouseName"),
      EdPartnerID(this, "EdPartnerID", -1, -1, 1099),
      EdPartnerName(this, "EdPartnerName"),
      EdLove1ID(this, "EdLove1ID", -1, -1, 1099),
      EdLove2ID(this, "EdLove2ID", -1, -1, 1099),
      EdLove3ID(this, "EdLove3ID", -1, -1, 1099),
      EdLove4ID(this, "EdLove4ID", -1, -1, 1099),
      EdLove5ID(this, "EdLove5ID", -1, -1, 1099),
      EdLove1Name(this, "EdLove1Name"),
      EdLove2Name(this, "EdLove2Name"),
      EdLove3Name(this, "EdLove3Name"),
      EdLove4Name(this, "EdLove4Name"),
      EdLove5Name(this, "EdLove5Name"),
      EdHate1ID(this, "EdHate1ID", -1, -1, 1099),
      EdHate2ID(this, "EdHate2ID", -1, -1, 1099),
      EdHate3ID(this, "EdHate3ID", -1, -1, 1099),
      EdHate4ID(this, "EdHate4ID", -1, -1, 1099),
      EdHate5ID(this, "EdHate5ID", -1, -1, 1099),
      EdHate1Name(this, "EdHate1Name"),
      EdHate2Name(this, "EdHate2Name"),
      EdHate3Name(this, "EdHate3Name"),
      EdHate4Name(this, "EdHate4Name"),
      EdHate5Name(this, "EdHate5Name"),
      LstBxRelateFilter(this, "LstBxRelateFilter"),
      LblRankNote(this, "LblRankNote", "此处设置需要开启功阶系统的自定义包后才能生效。"),
      PnlRank(this, "PnlRank", "暂未开放"),
      LeaderPickers(*this, LstBxLeaderFilter),
      RelatePickers(*this, LstBxRelateFilter)
{
    clientWidth = 548;
    clientHeight = 504;
    for (forms::TabSheet *t : {&TabCommon, &TabAdvance, &TabAppear, &TabRelation, &TabSheet1})
        PageCtrl.addPage(t);
    // The record number has no row in fields_: Fill sets it from Index and Store has no way to
    // write it back.
    EdNumber.setReadOnly(true);
    // The hints restate the length limits given above in bytes: a full-width character takes two
    // bytes in GBK, so 8 bytes hold four characters and the 4 bytes of the nickname hold two.
    // Change limit and hint together.
    EdLastName.setHint("最多输入4个全角字符");
    EdFirstName.setHint("最多输入4个全角字符");
    EdNickName.setHint("最多输入2个全角字符");
    MarksText(EdLastName);
    MarksText(EdFirstName);
    MarksText(EdNickName);
    PnlRank.setEnabled(false);
    // One list serves a whole picker group, two fields for the leaders and fifteen for the
    // relations, so it starts hidden.
    LstBxLeaderFilter.setVisible(false);
    LstBxRelateFilter.setVisible(false);
    // The images stay hidden until LoadPortraits has bytes for them; until then the panels carry
    // the caption for a missing portrait.
    for (PictureBox *p : {&ImgPhoto1, &ImgPhoto2})
        p->setVisible(false);
    // The cape layer starts empty; the others show the dialog's own default pictures.
    Img3DCape.setVisible(false);
    for (PictureBox *p : {&Img3DShoe, &Img3DHand, &Img3DBody, &Img3DFace, &Img3DHead})
        p->setPicture("default");

    // Pairs a number field with the box that names the general. A new ID field needs an entry here
    // as well as a row in fields_ below.
    LeaderPickers.add(EdPreferLeaderID, EdPreferLeaderName);
    LeaderPickers.add(EdForbidLeaderID, EdForbidLeaderName);
    for (auto [id, name] : std::initializer_list<std::pair<SpinField *, forms::Edit *>>{{&EdFamilyID, &EdFamilyName},
                                                                                        {&EdFatherID, &EdFatherName},
                                                                                        {&EdMotherID, &EdMotherName},
                                                                                        {&EdSpouseID, &EdSpouseName},
                                                                                        {&EdPartnerID, &EdPartnerName},
                                                                                        {&EdLove1ID, &EdLove1Name},
                                                                                        {&EdLove2ID, &EdLove2Name},
                                                                                        {&EdLove3ID, &EdLove3Name},
                                                                                        {&EdLove4ID, &EdLove4Name},
                                                                                        {&EdLove5ID, &EdLove5Name},
                                                                                        {&EdHate1ID, &EdHate1Name},
                                                                                        {&EdHate2ID, &EdHate2Name},
                                                                                        {&EdHate3ID, &EdHate3Name},
                                                                                        {&EdHate4ID, &EdHate4Name},
                                                                                        {&EdHate5ID, &EdHate5Name}})
        RelatePickers.add(*id, *name);
    // The groups are handed over by address, so they have to remain members of this dialog.
    groups_ = {&LeaderPickers, &RelatePickers};

    // Marking handlers.
    for (SpinField *e : {&EdCompatibility,
                         &EdLoyalty,
                         &EdContribution,
                         &EdTS,
                         &EdWL,
                         &EdZL,
                         &EdZZ,
                         &EdML,
                         &EdTSExp,
                         &EdWLExp,
                         &EdZLExp,
                         &EdZZExp,
                         &EdMLExp,
                         &EdTSShow,
                         &EdWLShow,
                         &EdZLShow,
                         &EdZZShow,
                         &EdMLShow,
                         &EdQAExp,
                         &EdJIExp,
                         &EdNUExp,
                         &EdQIExp,
                         &EdWPExp,
                         &EdSPExp,
                         &EdStrength,
                         &EdCounter,
                         &EdCapture,
                         &EdForbidTurn,
                         &EdPhotoChange,
                         &EdSeniority})
        Marks(*e);
    // The year fields get their own handler because a 0 must turn into 1 before it is marked. The
    // pointer e is captured by value; a reference to the loop variable would dangle once the loop
    // ends.
    for (SpinField *e : {&EdBirthYear, &EdStageYear, &EdDeathYear})
        e->OnChange = [this, e] { EdAgeYearChange(*e); };
    // These boxes need nothing beyond a mark. Store goes by the marks, so a box that has a row in
    // fields_ but no marking handler would lose the user's change.
    for (forms::ComboBox *c :
         {&CbBxGroup, &CbBxStatus, &CbBxBelongTo, &CbBxLocation, &CbBxGender, &CbBxOfficer, &CbBxQA, &CbBxJI, &CbBxNU,
          &CbBxQI, &CbBxWP, &CbBxSP, &CbBxSkill, &CbBxHealth, &CbBxOwned, &CbBxAbGrowTS, &CbBxAbGrowWL, &CbBxAbGrowZL,
          &CbBxAbGrowZZ, &CbBxAbGrowML, &CbBxDebateTopic, &CbBxPropHometown, &CbBxPropRegional, &CbBxPropAdvantage,
          &CbBxPropDeathType, &CbBxPropMorality, &CbBxPropCharacter, &CbBxPropVoice, &CbBxPropTone, &CbBxPropAmbition,
          &CbBxPropRoyalFaith, &CbBxPropStrategic, &CbBxPropAILevel,
          // The 3D boxes mark too, so that a single edit writes back what the user changed.
          &CbBx3DModelType, &CbBx3DWeaponL, &CbBx3DWeaponR, &CbBx3DHorse})
        Marks(*c);
    for (forms::CheckBox *c : {&CkBxFinished, &CkBxRewarded, &CkBxBookDead, &CkBxDebateSkillDH, &CkBxDebateSkillGB,
                               &CkBxDebateSkillWS, &CkBxDebateSkillZJ, &CkBxDebateSkillNS, &CkBx3DArrow, &CkBx3DOther})
        Marks(*c);
    // The portrait number and the six part numbers mark themselves and also reload a picture, so
    // they have their own handlers instead of a plain Marks call.
    EdPhotoID.OnChange = [this] { EdPhotoIDChange(); };
    Ed3DHead.OnChange = [this] { Ed3DHeadChange(); };
    Ed3DFace.OnChange = [this] { Ed3DFaceChange(); };
    Ed3DBody.OnChange = [this] { Ed3DBodyChange(); };
    Ed3DHand.OnChange = [this] { Ed3DHandChange(); };
    Ed3DShoe.OnChange = [this] { Ed3DShoeChange(); };
    Ed3DCape.OnChange = [this] { Ed3DCapeChange(); };

    // Control ↔ member, in the order of the write tables.
    auto &f = fields_;
    // A row serves both directions, since Fill and Store run the same table. Binding a new control
    // therefore takes one row here plus a handler that marks it.
    f.text(EdLastName, &G::Surname);
    f.text(EdFirstName, &G::GivenName);
    f.text(EdNickName, &G::CourtesyName);
    // A mapped row goes through an ID map because the list position is not the stored ID. The map
    // must be the one that FillPickLists passes to the builder of this box's list; the skill and
    // owner boxes work the same way.
    f.mapped(CbBxGroup, &G::LegionId, LegionMap);
    f.combo(CbBxStatus, &G::Position);
    f.combo(CbBxBelongTo, &G::BelongsTo, 1);
    f.combo(CbBxLocation, &G::LocatedAt, 1);
    f.spin(EdBirthYear, &G::BirthYear);
    f.spin(EdStageYear, &G::AppearYear);
    f.spin(EdDeathYear, &G::DeathYear);
    f.combo(CbBxGender, &G::Sex);
    f.spin(EdCompatibility, &G::Compatibility);
    f.spin(EdLoyalty, &G::Loyalty);
    f.spin(EdContribution, &G::Merit);
    // The trailing 1 matches the 无 item that FillPickLists puts ahead of the office names, which
    // moves each of them one place down. For the array members below, the last argument is an
    // element number instead.
    f.combo(CbBxOfficer, &G::OfficialRank, 1);
    // The position in these arrays is the element number in the record: TS 0, WL 1, ZL 2, ZZ 3, ML
    // 4. The same order holds for the experience, the shown values and the growth types, so
    // reordering one array alone would mix up the stats.
    const std::array<SpinField *, 5> stats{&EdTS, &EdWL, &EdZL, &EdZZ, &EdML};
    const std::array<SpinField *, 5> exps{&EdTSExp, &EdWLExp, &EdZLExp, &EdZZExp, &EdMLExp};
    const std::array<SpinField *, 5> shown{&EdTSShow, &EdWLShow, &EdZLShow, &EdZZShow, &EdMLShow};
    for (std::size_t k = 0; k < 5; ++k)
        f.spin(*stats[k], &G::Stats, k);
    // A loop of its own, so that the five Stats rows come before the five StatExp rows; one shared
    // loop would interleave them and change the order of the table.
    for (std::size_t k = 0; k < 5; ++k)
        f.spin(*exps[k], &G::StatExp, k);
    for (std::size_t k = 0; k < 5; ++k)
        f.spin(*shown[k], &G::StatShown, k);
    // Element numbers again: QA is 0 and SP is 5, and aptExps has to follow the same order so that
    // a level and its experience belong to the same aptitude.
    const std::array<forms::ComboBox *, 6> apts{&CbBxQA, &CbBxJI, &CbBxNU, &CbBxQI, &CbBxWP, &CbBxSP};
    const std::array<SpinField *, 6> aptExps{&EdQAExp, &EdJIExp, &EdNUExp, &EdQIExp, &EdWPExp, &EdSPExp};
    for (std::size_t k = 0; k < 6; ++k)
        f.combo(*apts[k], &G::Aptitudes, k);
    for (std::size_t k = 0; k < 6; ++k)
        f.spin(*aptExps[k], &G::AptitudeExp, k);
    f.spin(EdStrength, &G::Stamina);
    f.mapped(CbBxSkill, &G::SkillId, SkillMap);
    f.combo(CbBxHealth, &G::Health);
    f.spin(EdCounter, &G::Counter);
    f.spin(EdCapture, &G::CaptureCount);
    f.mapped(CbBxOwned, &G::OwnedBy, ForceMap);
    f.check(CkBxFinished, &G::Finished);
    f.check(CkBxRewarded, &G::Rewarded);
    f.check(CkBxBookDead, &G::BookDead);
    f.spin(EdPreferLeaderID, &G::PreferLeaderId);
    f.spin(EdForbidLeaderID, &G::ForbidLeaderId);
    f.spin(EdForbidTurn, &G::ForbidTurns);
    const std::array<forms::ComboBox *, 5> growth{&CbBxAbGrowTS, &CbBxAbGrowWL, &CbBxAbGrowZL, &CbBxAbGrowZZ,
                                                  &CbBxAbGrowML};
    for (std::size_t k = 0; k < 5; ++k)
        f.combo(*growth[k], &G::StatGrowth, k);
    f.combo(CbBxPropHometown, &G::Hometown);
    f.combo(CbBxPropRegional, &G::Regional);
    f.combo(CbBxPropAdvantage, &G::Advantage);
    f.combo(CbBxPropDeathType, &G::DeathType);
    f.combo(CbBxPropMorality, &G::Morality);
    f.combo(CbBxPropCharacter, &G::Character);
    f.combo(CbBxPropVoice, &G::Voice);
    f.combo(CbBxPropTone, &G::Tone);
    f.combo(CbBxPropAmbition, &G::Ambition);
    f.combo(CbBxPropRoyalFaith, &G::RoyalFaith);
    f.combo(CbBxPropStrategic, &G::Strategic);
    // The numbers in this box's captions are not item positions: 较弱(-1) is item 1 and 较强(1) is
    // item 4. The row passes no map, so sorting the captions by those numbers would change what a
    // choice means.
    f.combo(CbBxPropAILevel, &G::AILevel);
    // The position is the element number in DebateSkills, from DH at 0 to NS at 4.
    const std::array<forms::CheckBox *, 5> debate{&CkBxDebateSkillDH, &CkBxDebateSkillGB, &CkBxDebateSkillWS,
                                                  &CkBxDebateSkillZJ, &CkBxDebateSkillNS};
    for (std::size_t k = 0; k < 5; ++k)
        f.check(*debate[k], &G::DebateSkills, k);
    f.combo(CbBxDebateTopic, &G::DebateTopic);
    f.spin(EdPhotoID, &G::PhotoId);
    f.spin(EdPhotoChange, &G::PhotoChange);
    // The 3D figure: one signed byte each; never written by the multi-edit.
    auto byte = [&f](forms::Control &c, std::function<void(const G &)> show, std::function<void(G &)> store) {
        // The final false keeps the row out of the multi-edit. The two callbacks outlive this
        // constructor, so the ones passed in below capture this or copied pointers and numbers,
        // not references to locals.
        f.add({&c, std::move(show), std::move(store), false});
    };
    byte(
        CbBx3DModelType, [this](const G &g) { CbBx3DModelType.setItemIndex(g.Model3D[0]); },
        [this](G &g) {
            // With no item chosen the index is below 0, and the record keeps the byte it had.
            if (CbBx3DModelType.itemIndex() >= 0)
                g.Model3D[0] = static_cast<std::int8_t>(CbBx3DModelType.itemIndex());
        });
    // The second number is the index into Model3D, which differs from the part number of Parts().
    // The cape is byte 4 here but part 5 there, and the hand is byte 5 here but part 3 there, so
    // the two must not be swapped for one another.
    const std::array<std::pair<SpinField *, std::size_t>, 6> parts{std::pair{&Ed3DHead, std::size_t{1}},
                                                                   {&Ed3DFace, 2},
                                                                   {&Ed3DBody, 3},
                                                                   {&Ed3DCape, 4},
                                                                   {&Ed3DHand, 5},
                                                                   {&Ed3DShoe, 6}};
    // Both edit and k are copied into the callbacks. The fields range from -1 or 0 up to 127, so
    // the cast to a signed byte loses nothing.
    for (auto [edit, k] : parts)
        byte(
            *edit, [edit, k](const G &g) { edit->setValue(g.Model3D[k]); },
            [edit, k](G &g) { g.Model3D[k] = static_cast<std::int8_t>(edit->value()); });
    byte(
        CkBx3DArrow,
        [this](const G &g) {
            // Four values tick the box, but storing knows just two of them: a record with 58 shows
            // ticked, and writing this row turns the byte into 11 or 20.
            const int a = g.Model3D[7];
            CkBx3DArrow.setChecked(a == 11 || a == 20 || a == 58 || a == 61);
        },
        [this](G &g) {
            // Unticked gives -1. Ticked gives 11 when the model box stands on item 1 and 20
            // otherwise, also when no model is chosen. The model is taken from the box, not from
            // the record, so the result does not depend on whether the model row has been stored
            // yet.
            g.Model3D[7] = static_cast<std::int8_t>(!CkBx3DArrow.checked()             ? -1
                                                    : CbBx3DModelType.itemIndex() == 1 ? 11
                                                                                       : 20);
        });
    // A 0 ticks the box and any other byte leaves it clear; storing writes 0 or -1.
    byte(
        CkBx3DOther, [this](const G &g) { CkBx3DOther.setChecked(g.Model3D[8] == 0); },
        [this](G &g) { g.Model3D[8] = static_cast<std::int8_t>(CkBx3DOther.checked() ? 0 : -1); });
    // These bytes count from -1, so the item is the byte plus one: for the right hand, -1 shows 无
    // as item 0 and 0 shows 枪 as item 1. The horse box shifts the same way, with 普通马 at -1.
    const std::array<std::pair<forms::ComboBox *, std::size_t>, 3> offsetBoxes{
        std::pair{&CbBx3DWeaponL, std::size_t{9}}, {&CbBx3DWeaponR, 10}, {&CbBx3DHorse, 11}};
    for (auto [box, k] : offsetBoxes)
        byte(
            *box, [box, k](const G &g) { box->setItemIndex(g.Model3D[k] + 1); },
            [box, k](G &g) {
                // Without this test an empty choice, index -1, would be stored as -2.
                if (box->itemIndex() >= 0)
                    g.Model3D[k] = static_cast<std::int8_t>(box->itemIndex() - 1);
            });
    f.spin(EdFamilyID, &G::BloodLine);
    f.spin(EdSeniority, &G::Generation);
    f.spin(EdFatherID, &G::FatherId);
    f.spin(EdMotherID, &G::MotherId);
    f.spin(EdSpouseID, &G::SpouseId);
    f.spin(EdPartnerID, &G::SwornId);
    const std::array<SpinField *, 5> loves{&EdLove1ID, &EdLove2ID, &EdLove3ID, &EdLove4ID, &EdLove5ID};
    const std::array<SpinField *, 5> hates{&EdHate1ID, &EdHate2ID, &EdHate3ID, &EdHate4ID, &EdHate5ID};
    // Here one loop adds both kinds on purpose of order: the rows alternate, LikedIds 0,
    // DislikedIds 0, LikedIds 1 and so on.
    for (std::size_t k = 0; k < 5; ++k) {
        f.spin(*loves[k], &G::LikedIds, k);
        f.spin(*hates[k], &G::DislikedIds, k);
    }
}

// The position of a row is the part number that LoadPart and Part3DChange take, so the order must
// match the numbers in the ExxxChange handlers of the header. The rows are built anew on each call
// and hold pointers to members, so a copy is good for as long as the dialog lives.
std::array<TEditorGeneralForm::PartRow, 6> TEditorGeneralForm::Parts()
{
    return {{{&Ed3DHead, &Img3DHead, "_Head.png"},
             {&Ed3DFace, &Img3DFace, "_Face.png"},
             {&Ed3DBody, &Img3DBody, "_Body.png"},
             {&Ed3DHand, &Img3DHand, "_Hand.png"},
             {&Ed3DShoe, &Img3DShoe, "_Shoe.png"},
             {&Ed3DCape, &Img3DCape, "_Cape.png"}}};
}

// Fills the boxes that the constructor left without items, from the data the main editor holds at
// this moment. If that data changes, the lists and the ID maps have to be rebuilt together by
// another call.
void TEditorGeneralForm::FillPickLists()
{
    TEditorForm &e = Editor();
    // The builder gets the map along with the request for the list, and the mapped rows of fields_
    // refer to that same map object.
    CbBxOwned.setItems(e.BuildForcePickList(ForceMap));
    CbBxGroup.setItems(e.BuildLegionPickList(LegionMap));
    CbBxBelongTo.setItems(e.BuildBasePickList());
    CbBxLocation.setItems(e.BuildLocationPickList());
    CbBxSkill.setItems(e.BuildSkillPickList(SkillMap));
    // The office names are copied from the main editor's own box, with 无 put first; the offset in
    // the CbBxOfficer row relies on that one extra item.
    std::vector<std::string> offices{"无"};
    for (const std::string &o : e.CbBxGlobalOfficer.items())
        offices.push_back(o);
    CbBxOfficer.setItems(std::move(offices));
    // Fetched once, since the six aptitude boxes share the same level names.
    const std::vector<std::string> levels = e.LevelNames();
    for (forms::ComboBox *c : {&CbBxQA, &CbBxJI, &CbBxNU, &CbBxQI, &CbBxWP, &CbBxSP})
        c->setItems(levels);
}

// Shows g in three steps: caption and number, then the table, then the pictures. The pictures come
// last because they are chosen by what the controls hold, not by the record.
void TEditorGeneralForm::Fill(const G &g)
{
    // Stays in force until the function returns. Meanwhile Filling() is true, so the number
    // handlers do not load a picture for each value that is set, and the explicit loads below are
    // needed instead.
    FillScope filling(*this);
    setCaption("武将 - " + FullName(g));
    EdNumber.setText(std::to_string(g.Index));
    fields_.Show(g);
    // Loaded once the values stand, also for portrait 0 and part 0.
    LoadPortraits();
    // LoadPart compares a part with the model box, so it gives the right colour only once the
    // table has set both.
    for (int part = 0; part < 6; ++part)
        LoadPart(part);
}

// The state of play: experience, health, capture, ownership and turn flags. This is the
// widest-reaching set, switched off for all three sources that DisableBySource knows.
std::vector<forms::Control *> TEditorGeneralForm::GroupA()
{
    return {&EdTSExp,
            &EdWLExp,
            &EdZLExp,
            &EdZZExp,
            &EdMLExp,
            &EdTSShow,
            &EdWLShow,
            &EdZLShow,
            &EdZZShow,
            &EdMLShow,
            &EdQAExp,
            &EdJIExp,
            &EdNUExp,
            &EdQIExp,
            &EdWPExp,
            &EdSPExp,
            &EdStrength,
            &CbBxHealth,
            &EdCounter,
            &EdCapture,
            &CbBxOwned,
            &EdForbidLeaderID,
            &EdForbidLeaderName,
            &EdForbidTurn,
            &CkBxFinished,
            &CkBxRewarded,
            &CkBxBookDead};
}

// Where the general stands and whom he serves; switched off for 创作 and 编辑 but left open for 剧本.
std::vector<forms::Control *> TEditorGeneralForm::GroupB()
{
    return {&CbBxGroup, &CbBxStatus, &CbBxBelongTo, &CbBxLocation, &EdLoyalty, &EdContribution, &CbBxOfficer};
}

// Identity, looks and family; switched off for 编辑 alone. An ID field and its name box have to be
// listed together, or the pair would be half open.
std::vector<forms::Control *> TEditorGeneralForm::GroupC()
{
    return {&EdLastName,       &EdFirstName,      &EdNickName,        &EdBirthYear,       &EdStageYear,
            &EdDeathYear,      &CbBxGender,       &EdCompatibility,   &EdPreferLeaderID,  &EdPreferLeaderName,
            &CbBxPropHometown, &CbBxPropRegional, &CbBxPropAdvantage, &CbBxPropDeathType, &CbBxPropStrategic,
            &CbBxPropAILevel,  &CbBxDebateTopic,  &EdPhotoID,         &EdPhotoChange,     &CbBx3DModelType,
            &Ed3DHead,         &Ed3DFace,         &Ed3DBody,          &Ed3DCape,          &Ed3DHand,
            &Ed3DShoe,         &CkBx3DArrow,      &CkBx3DOther,       &CbBx3DWeaponL,     &CbBx3DWeaponR,
            &CbBx3DHorse,      &EdFamilyID,       &EdFamilyName,      &EdSeniority,       &EdFatherID,
            &EdFatherName,     &EdMotherID,       &EdMotherName,      &EdSpouseID,        &EdSpouseName,
            &EdPartnerID,      &EdPartnerName};
}

// The sets build up: 剧本 switches off A, 创作 A and B, 编辑 A, B and C. Another string switches off
// nothing. Nothing is enabled here, so a control disabled by an earlier call stays so unless it is
// enabled elsewhere.
void TEditorGeneralForm::DisableBySource(const std::string &source)
{
    const bool scenario = source == "剧本", creation = source == "创作", edit = source == "编辑";
    if (scenario || creation || edit)
        for (forms::Control *c : GroupA())
            c->setEnabled(false);
    if (creation || edit)
        for (forms::Control *c : GroupB())
            c->setEnabled(false);
    // After this the base stats, aptitudes, skill, growth types, debate skills, some of the traits
    // and the liked and disliked generals are still open for 编辑.
    if (edit)
        for (forms::Control *c : GroupC())
            c->setEnabled(false);
}

// Switches off what makes no sense for many generals at once: the three names and the twelve
// controls of the 3D figure. The latter are the same controls whose rows carry false in fields_,
// so keep the two in step.
void TEditorGeneralForm::DisableForMultiEdit()
{
    for (forms::Control *c : std::initializer_list<forms::Control *>{
             &EdLastName, &EdFirstName, &EdNickName, &CbBx3DModelType, &Ed3DHead, &Ed3DFace, &Ed3DBody, &Ed3DCape,
             &Ed3DHand, &Ed3DShoe, &CkBx3DArrow, &CkBx3DOther, &CbBx3DWeaponL, &CbBx3DWeaponR, &CbBx3DHorse})
        c->setEnabled(false);
}

// The dialog passes itself along with MultiEditMode, and the table decides row by row what to
// write. The record is changed in place; the controls are only read.
void TEditorGeneralForm::Store(G &g) const { fields_.Store(*this, g, MultiEditMode); }

void TEditorGeneralForm::EdAgeYearChange(SpinField &sender)
{
    // Compares the whole text, so 10 or a field emptied while typing passes through. Typing 0 sets
    // the text to 1, which calls this handler again, and that second call reaches Mark.
    if (sender.text() == "0") {
        sender.setText("1");
        return;  // the change to 1 marks it
    }
    Mark(sender);
}

// Marks first, then reloads the portraits unless Fill is running, which loads them itself at its
// end.
void TEditorGeneralForm::EdPhotoIDChange()
{
    Mark(EdPhotoID);
    if (!Filling())
        LoadPortraits();
}

void TEditorGeneralForm::LoadPortraits()
{
    // The settings are asked for on each load, so a changed archive path takes effect with the
    // next portrait. The path is derived from the first line; with no lines an empty string is
    // passed on.
    const std::vector<std::string> lines = Editor().Host().SettingsText();
    const std::string archive = PortraitArchivePath(lines.empty() ? std::string() : lines[0]);
    // Hidden before the read, so that the previous general's portrait does not stay up when the
    // new number has none.
    ImgPhoto1.setVisible(false);
    ImgPhoto2.setVisible(false);
    const int n = EdPhotoID.value();
    // The counterpart lies 1000 away: 5 goes with 1005 and 1005 with 5. From 2000 on the link runs
    // one way, as 2500 gives 1500 but 1500 gives 500. With the field limited to 0-2999 the result
    // is never negative.
    const int m = n < 1000 ? n + 1000 : n - 1000;
    PortraitRead read = ReadPortraits(archive, n, m, EdPhotoChange.value() != -1);
    // The two pictures are handled apart, so one can show while the other is missing. The bytes
    // are moved out, so read.first is not to be used after this.
    if (!read.first.empty()) {
        ImgPhoto1.setData(std::move(read.first));
        ImgPhoto1.setVisible(true);
    }
    if (!read.second.empty()) {
        ImgPhoto2.setData(std::move(read.second));
        ImgPhoto2.setVisible(true);
    }
    // A good read arms the message again, so a later failure is told anew. Success does not depend
    // on pictures being found: a readable archive without this number leaves both images hidden
    // and says nothing.
    if (read.ok)
        portraitFailureShown_ = false;
    else if (!portraitFailureShown_) {
        // Set before the message opens, so that another load during the message would not raise a
        // second one.
        portraitFailureShown_ = true;
        forms::ui().showMessage(kPortraitMessage);
    }
}

// Common path of the six part handlers. The part number goes straight into an array index and must
// be 0 to 5.
void TEditorGeneralForm::Part3DChange(int part)
{
    Mark(*Parts()[static_cast<std::size_t>(part)].edit);
    if (!Filling())
        LoadPart(part);
}

// Works in two independent steps: it colours the number by whether it fits the model, then looks
// for the picture file. A part that does not fit still shows its picture and can still be stored.
void TEditorGeneralForm::LoadPart(int part)
{
    const PartRow row = Parts()[static_cast<std::size_t>(part)];
    const int id = row.edit->value();
    const int index = CbBx3DModelType.itemIndex();
    // The table knows types 0 to 2, so item 3, 特殊, wraps round to 0 and is judged like 普通. With no
    // model chosen the type is -1, which no entry holds, so every number from 0 to 127 turns red.
    const int type = index < 0 ? -1 : index % 3;
    // The range tests must come first, as they guard the table index. A number outside 0-127, such
    // as -1 for the cape, counts as fitting. Part 13 has entry 1: black with model item 1, red
    // with item 0.
    const bool fits = id < 0 || id > 127 || PartModelTypeTable[static_cast<std::size_t>(id)] == type;
    row.edit->setFontColor(fits ? kBlack : kRed);
    char name[16];
    // The file name starts with the number as at least two upper-case hex digits: head part 13
    // becomes 0D_Head.png. A -1 becomes FFFFFFFF as unsigned, whose eight digits and terminator
    // still fit the buffer.
    std::snprintf(name, sizeof name, "%02X", static_cast<std::uint32_t>(id));
    const std::string path = Editor().Host().ProgramFolder() + "/3D/" + name + row.suffix;
    // A folder, a FIFO or a device of that name shows no picture (and is not
    // waited on); a picture far beyond its size is not read.
    std::vector<std::uint8_t> data;
    if (const auto file = platform::RegularFile::open(path)) {
        // The size is checked before a byte is read, so a huge file costs neither time nor memory.
        if (file->size() > kPartPictureSizeLimit) {
            // insert reports true just the first time a path is added, so going back to the same
            // number stays quiet while another oversized picture gets its own message.
            if (partsToldTooLarge_.insert(path).second)
                forms::ui().showMessage("3D部件图片 " + forms::ShownPath(path) + " 超过 " +
                                        std::to_string(kPartPictureSizeLimit >> 20) +
                                        " MiB，远超部件图片应有的大小，不予显示！");
        } else {
            std::string bytes;
            bool more = false;
            // The file may grow between the size check and this read. If bytes are left beyond the
            // limit, data stays empty rather than holding a cut-off picture.
            if (file->readStart(static_cast<std::size_t>(kPartPictureSizeLimit), bytes, more) && !more)
                data.assign(bytes.begin(), bytes.end());
        }
    }
    // The common exit for a missing file, an oversized one, a failed read and a file that is no
    // PNG: data is empty or lacks the signature, and hiding the layer removes the picture of the
    // previous number.
    if (!isPng(data)) {
        row.image->setVisible(false);
        return;
    }
    row.image->setPicture(path);
    row.image->setData(std::move(data));
    // Needed on each success, as the cape layer starts hidden and an earlier number without a
    // picture may have hidden the others.
    row.image->setVisible(true);
}

}  // namespace editor
