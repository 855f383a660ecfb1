// The general property dialog: one general's record on a head row and five
// tab pages, its general pickers, its portraits and its 3D part pictures.
// The same dialog serves the multi-edit of many generals.
#pragma once

#include "common/Commonfunction.h"
#include "editor/DialogKit.h"
#include "gamedata/Moravdataobject.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace editor {

// The model type (0, 1 or 2) that a 3D part number 0-127 fits; one table
// serves all six parts.
extern const std::array<std::int32_t, 128> PartModelTypeTable;

// The largest 3D part picture shown: 4 MiB, far beyond a 168 × 280 picture
// with transparency even unpacked (188,160 bytes); a larger file is not read.
inline constexpr std::uint64_t kPartPictureSizeLimit = std::uint64_t{4} << 20;

class TEditorGeneralForm : public PropertyDialog {
public:
    using G = gamedata::TGeneralObject;
    explicit TEditorGeneralForm(TEditorForm &editor);

    // Head.
    forms::Edit EdNumber;
    GbkTextField EdLastName, EdFirstName, EdNickName;
    forms::ComboBox CbBxGroup, CbBxStatus, CbBxBelongTo, CbBxLocation;
    forms::PageControl PageCtrl;
    forms::TabSheet TabCommon, TabAdvance, TabAppear, TabRelation, TabSheet1;
    // 基本属性
    SpinField EdBirthYear, EdStageYear, EdDeathYear;
    forms::ComboBox CbBxGender;
    SpinField EdCompatibility, EdLoyalty, EdContribution;
    forms::ComboBox CbBxOfficer;
    SpinField EdTS, EdWL, EdZL, EdZZ, EdML;
    SpinField EdTSExp, EdWLExp, EdZLExp, EdZZExp, EdMLExp;
    SpinField EdTSShow, EdWLShow, EdZLShow, EdZZShow, EdMLShow;
    forms::ComboBox CbBxQA, CbBxJI, CbBxNU, CbBxQI, CbBxWP, CbBxSP;
    SpinField EdQAExp, EdJIExp, EdNUExp, EdQIExp, EdWPExp, EdSPExp;
    SpinField EdStrength;
    forms::ComboBox CbBxSkill;
    SpinField EdCounter;
    forms::ComboBox CbBxHealth;
    SpinField EdCapture;
    forms::ComboBox CbBxOwned;
    forms::CheckBox CkBxFinished, CkBxRewarded, CkBxBookDead;
    // 隐藏属性
    SpinField EdPreferLeaderID;
    forms::Edit EdPreferLeaderName;
    SpinField EdForbidLeaderID;
    forms::Edit EdForbidLeaderName;
    forms::ListBox LstBxLeaderFilter;
    SpinField EdForbidTurn;
    forms::ComboBox CbBxAbGrowTS, CbBxAbGrowWL, CbBxAbGrowZL, CbBxAbGrowZZ, CbBxAbGrowML;
    forms::CheckBox CkBxDebateSkillDH, CkBxDebateSkillGB, CkBxDebateSkillWS, CkBxDebateSkillZJ, CkBxDebateSkillNS;
    forms::ComboBox CbBxDebateTopic;
    forms::ComboBox CbBxPropHometown, CbBxPropRegional, CbBxPropAdvantage, CbBxPropDeathType, CbBxPropMorality,
        CbBxPropCharacter, CbBxPropVoice, CbBxPropTone, CbBxPropAmbition, CbBxPropRoyalFaith, CbBxPropStrategic,
        CbBxPropAILevel;
    // 人物造型
    SpinField EdPhotoID, EdPhotoChange;
    forms::Panel PnlPhoto1, PnlPhoto2;
    PictureBox ImgPhoto1, ImgPhoto2;
    forms::ComboBox CbBx3DModelType;
    SpinField Ed3DHead, Ed3DFace, Ed3DBody, Ed3DCape, Ed3DHand, Ed3DShoe;
    forms::CheckBox CkBx3DArrow, CkBx3DOther;
    forms::ComboBox CbBx3DWeaponL, CbBx3DWeaponR, CbBx3DHorse;
    forms::Panel Pnl3DModel;
    // Bottom to top: cape, shoe, hand, body, face, head.
    PictureBox Img3DCape, Img3DShoe, Img3DHand, Img3DBody, Img3DFace, Img3DHead;
    // 人物关系
    SpinField EdFamilyID;
    forms::Edit EdFamilyName;
    SpinField EdSeniority;
    SpinField EdFatherID;
    forms::Edit EdFatherName;
    SpinField EdMotherID;
    forms::Edit EdMotherName;
    SpinField EdSpouseID;
    forms::Edit EdSpouseName;
    SpinField EdPartnerID;
    forms::Edit EdPartnerName;
    SpinField EdLove1ID, EdLove2ID, EdLove3ID, EdLove4ID, EdLove5ID;
    forms::Edit EdLove1Name, EdLove2Name, EdLove3Name, EdLove4Name, EdLove5Name;
    SpinField EdHate1ID, EdHate2ID, EdHate3ID, EdHate4ID, EdHate5ID;
    forms::Edit EdHate1Name, EdHate2Name, EdHate3Name, EdHate4Name, EdHate5Name;
    forms::ListBox LstBxRelateFilter;
    // 功阶特技
    forms::Label LblRankNote;
    forms::Panel PnlRank;

    PickerGroup LeaderPickers;
    PickerGroup RelatePickers;
    // The ID maps of the force, legion and skill combo boxes.
    common::TIdMap ForceMap, LegionMap, SkillMap;

    // Fills the pick lists of the combo boxes.
    void FillPickLists();
    // Shows a record (marking off), then loads the portraits and 3D layers.
    void Fill(const G &g);
    // Disables the controls that the source cannot hold.
    void DisableBySource(const std::string &source);
    // The fixed multi-edit set.
    void DisableForMultiEdit();
    // Writes the marked controls (multi-edit: only those it writes).
    void Store(G &g) const;

    // Handlers.
    void EdAgeYearChange(SpinField &sender);
    void EdPhotoIDChange();
    // Shows the portraits of EdPhotoID (and its counterpart) from the archive.
    // An archive that cannot be read is reported once while it stays so, not
    // again for every number typed.
    void LoadPortraits();
    // Shows a 3D part's picture and colours its number by the model type. A
    // picture beyond kPartPictureSizeLimit is not read nor shown, and each
    // such picture is told once in the dialog's life.
    void LoadPart(int part);
    void Part3DChange(int part);  // 0 head, 1 face, 2 body, 3 hand, 4 shoe, 5 cape
    void Ed3DHeadChange() { Part3DChange(0); }
    void Ed3DFaceChange() { Part3DChange(1); }
    void Ed3DBodyChange() { Part3DChange(2); }
    void Ed3DHandChange() { Part3DChange(3); }
    void Ed3DShoeChange() { Part3DChange(4); }
    void Ed3DCapeChange() { Part3DChange(5); }

    struct PartRow {
        SpinField *edit;
        PictureBox *image;
        const char *suffix;
    };
    std::array<PartRow, 6> Parts();
    // The disabled sets by source.
    std::vector<forms::Control *> GroupA();
    std::vector<forms::Control *> GroupB();
    std::vector<forms::Control *> GroupC();

private:
    FieldTable<G> fields_;
    bool portraitFailureShown_ = false;
    std::set<std::string> partsToldTooLarge_;  // the part pictures told as too large
};

}  // namespace editor
