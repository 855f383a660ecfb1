// The property dialogs of cities, of gates and ports, of army units and of
// treasures. Each serves the editing of one record and the multi-edit.
#pragma once

#include "common/Commonfunction.h"
#include "editor/DialogKit.h"
#include "gamedata/Moravdataobject.h"

namespace editor {

// What the city dialog and the gate and port dialog share: the head row
// with its governor picker, resources, troops, walls, weapons and ships.
class SiteControls {
public:
    // `nameBytes`: the GBK bytes of the name the game's record holds.
    SiteControls(PropertyDialog &d, std::size_t nameBytes);

    forms::Edit EdNumber;
    GbkTextField EdName;
    forms::ComboBox CbBxGroup;
    SpinField EdMayorID;
    forms::Edit EdMayorName;
    forms::ListBox LstBxMayorFilter;
    SpinField EdMoney, EdFood, EdCitizen, EdVillage, EdArmyNumber, EdMoral, EdSolidNumber, EdSolidLimit;
    SpinField EdEQQA, EdEQJI, EdEQNU, EdEQQI, EdWPCC, EdWPJL, EdWPTS, EdWPMS, EdSPLC, EdSPDJ;
    forms::CheckBox CkBxTrain;

    PickerGroup MayorPicker;
    common::TIdMap LegionMap;

protected:
    // The shared controls' links, for a city or for a gate or port.
    template <class R> void addSiteFields(FieldTable<R> &f);
    void FillLegions();
    // The durability is kept in 16 bits in the scenario file.
    void SetSourceRanges(const std::string &source);
    void DisableNameAndGovernor();
    PropertyDialog &dialog_;
};

class TEditorCityForm : public PropertyDialog, public SiteControls {
public:
    using C = gamedata::TCityObject;
    explicit TEditorCityForm(TEditorForm &editor);

    SpinField EdArmyLimit, EdSafety, EdCommerce, EdFarming, EdPrice;
    forms::CheckBox CkBxMerchant, CkBxLP7E;
    SpinField EdLP7E;
    forms::CheckBox CkBxLP80;
    SpinField EdLP80;
    forms::CheckBox CkBxQA, CkBxJI, CkBxNU, CkBxQI, CkBxWP, CkBxSP;
    forms::Button BtnBigCity;
    SpinField EdEmptyBY, EdEmptyDZ, EdEmptyJS, EdEmptyGF, EdEmptyCC;
    forms::CheckBox CkBxCheck, CkBxTrade, CkBxUseless;
    forms::CheckBox CkBxStatPlag, CkBxStatLcst, CkBxStatHvst;
    forms::CheckBox CkBxBookPlag, CkBxBookLcst, CkBxBookHvst;

    void FillPickLists() { FillLegions(); }
    void Fill(const C &c);
    void DisableBySource(const std::string &source);
    void DisableForMultiEdit() { DisableNameAndGovernor(); }
    void Store(C &c) const;

    void CkBxLP7EClick();
    void CkBxLP80Click();
    void BtnBigCityClick();

private:
    FieldTable<C> fields_;
};

// Gates and ports: the same members under the same names.
class TEditorPassPortForm : public PropertyDialog, public SiteControls {
public:
    explicit TEditorPassPortForm(TEditorForm &editor);

    void FillPickLists() { FillLegions(); }
    template <class P> void Fill(const P &p, const char *captionHead);
    void DisableBySource(const std::string &source);
    void DisableForMultiEdit() { DisableNameAndGovernor(); }
    template <class P> void Store(P &p) const;

private:
    FieldTable<gamedata::TGateObject> gateFields_;
    FieldTable<gamedata::TPortObject> portFields_;
};

class TEditorArmyForm : public PropertyDialog {
public:
    using A = gamedata::TArmyObject;
    explicit TEditorArmyForm(TEditorForm &editor);

    forms::Edit EdNumber, EdPOSX, EdPOSY;
    forms::ComboBox CbBxDirect, CbBxType;
    SpinField EdGeneral1ID;
    forms::Edit EdGeneral1Name;
    SpinField EdGeneral2ID;
    forms::Edit EdGeneral2Name;
    SpinField EdGeneral3ID;
    forms::Edit EdGeneral3Name;
    forms::ListBox LstBxGeneralFilter;
    SpinField EdQuantity, EdMoney, EdFood, EdMorale;
    forms::CheckBox CkBxFinished;
    forms::ComboBox CbBxStatus;
    SpinField EdCounter, EdCommand, EdOutTurn;
    forms::ComboBox CbBxReActionFlag;
    SpinField EdReActionMove;
    std::vector<std::unique_ptr<forms::ComboBox>> CbBxEQ;  // CbBxEQ01 … CbBxEQ12
    std::vector<std::unique_ptr<SpinField>> EdEQ;          // EdEQ01 … EdEQ12
    SpinField EdTS, EdWL, EdZL, EdZZ, EdML, EdAtk, EdDef, EdCon, EdMov;
    forms::ComboBox CbBxQA, CbBxJI, CbBxNU, CbBxQI, CbBxWP, CbBxSP;

    PickerGroup GeneralPickers;

    void FillPickLists();
    void Fill(const A &a);
    void DisableForMultiEdit();
    void Store(A &a) const;
    // "战力", "出征", both joined by "和", or empty: the marked fields that only
    // a combat unit's record holds.
    std::string CombatOnlyMarked() const;
    // The layout of the kind the unit gets at OK: the one picked, else (a kind
    // the list has no item for) the one it was filled with.
    void CbBxTypeChange();

private:
    FieldTable<A> fields_;
    std::int32_t filledKind_ = 0;
};

class TEditorTreasureForm : public PropertyDialog {
public:
    using T = gamedata::TTreasureObject;
    explicit TEditorTreasureForm(TEditorForm &editor);

    forms::Edit EdNumber;
    GbkTextField EdName;
    forms::ComboBox CbBxStatus, CbBxType;
    SpinField EdPicture, EdValue;
    forms::ComboBox CbBxPosition;
    SpinField EdOwnerID;
    forms::Edit EdOwnerName;
    forms::ListBox LstBxOwnerFilter;
    forms::PageControl PageCtrl;
    forms::TabSheet TabSpecial, TabFire;
    SpinField EdTS, EdWL, EdZL, EdZZ, EdML;
    forms::CheckBox CkBxQA, CkBxJI, CkBxNU, CkBxQI, CkBxWP, CkBxSP;
    forms::ComboBox CbBxSkill;
    forms::Label LblSpecialNote, LblFireNote;
    forms::Panel PnlFire;

    PickerGroup OwnerPicker;
    common::TIdMap SkillMap;

    void FillPickLists();
    void Fill(const T &t);
    void DisableForMultiEdit();
    void Store(T &t) const;

private:
    FieldTable<T> fields_;
};

}  // namespace editor
