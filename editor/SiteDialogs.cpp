/*
 * Builds the property dialogs of cities, gates and ports, armies and treasures, and carries
 * records in and out of them. The constructors tie controls to record members in field tables;
 * Fill then shows a record through its table, and Store writes the controls back, guided by the
 * dialog's marks and the multi-edit mode. The site dialogs share their common controls through
 * SiteControls. Values that depend on one another, such as a city's LP7E and its two halves, are
 * settled outside the tables. Pick lists have to be filled before a record is shown, since lines
 * are selected in them.
 */
#include "editor/SiteDialogs.h"

#include "editor/EditorUnit.h"
#include "editor/RecordNames.h"

#include <type_traits>

namespace editor {

namespace {

// A durability field of 16 bits holds at most this.
constexpr int kWordMax = 65535;

}  // namespace

// --- City, gate and port --------------------------------------------------------

SiteControls::SiteControls(PropertyDialog &d, std::size_t nameBytes)
    : EdNumber(&d, "EdNumber"),
      EdName(&d, "EdName", nameBytes, "名称"),
      CbBxGroup(&d, "CbBxGroup"),
      EdMayorID(&d, "EdMayorID", -1, -1, 1099),
      EdMayorName(&d, "EdMayorName"),
      LstBxMayorFilter(&d, "LstBxMayorFilter"),
      EdMoney(&d, "EdMoney", 0, 0, 1000000),
      EdFood(&d, "EdFood", 0, 0, 1000000),
      EdCitizen(&d, "EdCitizen", 100, 100, 10000000),
      EdVillage(&d, "EdVillage", 100, 100, 10000000),
      EdArmyNumber(&d, "EdArmyNumber", 0, 0, 1000000),
      EdMoral(&d, "EdMoral", 0, 0, 250),
      EdSolidNumber(&d, "EdSolidNumber", 0, 0, 1000000),
      EdSolidLimit(&d, "EdSolidLimit", 0, 0, kWordMax),
      EdEQQA(&d, "EdEQQA", 0, 0, 1000000),
      EdEQJI(&d, "EdEQJI", 0, 0, 1000000),
      EdEQNU(&d, "EdEQNU", 0, 0, 1000000),
      EdEQQI(&d, "EdEQQI", 0, 0, 1000000),
      EdWPCC(&d, "EdWPCC", 0, 0, 250),
      EdWPJL(&d, "EdWPJL", 0, 0, 250),
      EdWPTS(&d, "EdWPTS", 0, 0, 250),
      EdWPMS(&d, "EdWPMS", 0, 0, 250),
      EdSPLC(&d, "EdSPLC", 0, 0, 250),
      EdSPDJ(&d, "EdSPDJ", 0, 0, 250),
      CkBxTrain(&d, "CkBxTrain", "已训练"),
      MayorPicker(d, LstBxMayorFilter),
      dialog_(d)
{
    EdNumber.setReadOnly(true);
    // The limit is in bytes and a full-width character takes two: 4 bytes give a hint of 2
    // characters, 6 bytes one of 3.
    EdName.setHint("最多输入" + std::to_string(nameBytes / 2) + "个全角字符");
    LstBxMayorFilter.setVisible(false);
    MayorPicker.add(EdMayorID, EdMayorName);
    // The group list belongs to the dialog and is set through `d`, so the PropertyDialog part has
    // to be constructed before SiteControls.
    d.Groups() = {&MayorPicker};
}

// A template because city, gate and port records are different types that share these member
// names. A member used here must exist in all three. The gate and port dialog calls it once for
// each of its two tables, which then work on the same controls.
template <class R> void SiteControls::addSiteFields(FieldTable<R> &f)
{
    f.text(EdName, &R::Name);
    // Legions without a leader's name are left out of the list, so the line is found through
    // LegionMap and not by counting. This runs in the constructor, before FillLegions has filled
    // the map.
    f.mapped(CbBxGroup, &R::LegionId, LegionMap);
    // The governor's picker is disabled in the multi-edit.
    f.add({&EdMayorID, [this](const R &r) { EdMayorID.setValue(r.GovernorId); },
           [this](R &r) { r.GovernorId = EdMayorID.value(); }, false});
    f.spin(EdMoney, &R::Gold);
    f.spin(EdFood, &R::Food);
    f.spin(EdCitizen, &R::Citizens);
    f.spin(EdVillage, &R::Farmers);
    f.spin(EdArmyNumber, &R::Troops);
    f.spin(EdSolidNumber, &R::Durability);
    f.spin(EdSolidLimit, &R::MaxDurability);
    f.spin(EdMoral, &R::Energy);
    // The place in this array is the index into the record's Weapons: EdEQQA is 0, EdWPCC is 4,
    // EdWPMS is 7. Changing the order would swap amounts between weapons.
    const std::array<SpinField *, 8> weapons{&EdEQQA, &EdEQJI, &EdEQNU, &EdEQQI, &EdWPCC, &EdWPJL, &EdWPTS, &EdWPMS};
    for (std::size_t k = 0; k < 8; ++k)
        f.spin(*weapons[k], &R::Weapons, k);
    f.spin(EdSPLC, &R::TowerShips);
    f.spin(EdSPDJ, &R::BattleShips);
    f.check(CkBxTrain, &R::TrainFlag);
    // Marking.
    dialog_.MarksText(EdName);
    dialog_.Marks(CbBxGroup);
    dialog_.Marks(CkBxTrain);
    // EdMayorID is missing on purpose from these marks, in line with its table entry, which keeps
    // it out of the multi-edit.
    for (SpinField *e :
         {&EdMoney, &EdFood, &EdCitizen, &EdVillage, &EdArmyNumber, &EdMoral, &EdSolidNumber, &EdSolidLimit, &EdEQQA,
          &EdEQJI, &EdEQNU, &EdEQQI, &EdWPCC, &EdWPJL, &EdWPTS, &EdWPMS, &EdSPLC, &EdSPDJ})
        dialog_.Marks(*e);
}

// One call gives both the lines and the map, so the two agree. Filling the list in another way
// would leave LegionMap pointing at the wrong lines.
void SiteControls::FillLegions() { CbBxGroup.setItems(dialog_.Editor().BuildLegionPickList(LegionMap)); }

void SiteControls::SetSourceRanges(const std::string &source)
{
    // Durability is held to 65535 for the source 剧本 and to 1000000 for others. Both cases set the
    // range, so a dialog used for one source and then for another gets the right one. EdSolidLimit
    // has the 65535 limit from its construction and needs no change here.
    EdSolidNumber.setRange(0, source == "剧本" ? kWordMax : 1000000);
}

void SiteControls::DisableNameAndGovernor()
{
    // The list type is written out because these are pointers to different control classes, from
    // which no common type could be deduced.
    for (forms::Control *c : std::initializer_list<forms::Control *>{&EdName, &EdMayorID, &EdMayorName})
        c->setEnabled(false);
}

// The 4 is the room for the name in bytes, two full-width characters. The table and the click
// handlers built below hold pointers to this form's own controls, so the form has to stay at its
// address for as long as they are used.
TEditorCityForm::TEditorCityForm(TEditorForm &editor)
    : PropertyDialog("EditorCityForm", "城市属性", editor),
      SiteControls(static_cast<PropertyDialog &>(*this), 4),
      EdArmyLimit(this, "EdArmyLimit", 0, 0, 1000000),
      EdSafety(this, "EdSafety", 0, 0, 100),
      EdCommerce(this, "EdCommerce", 0, 0, 250),
      EdFarming(this, "EdFarming", 0, 0, 250),
      EdPrice(this, "EdPrice", 50, 0, 250, 10),
      CkBxMerchant(this, "CkBxMerchant", "商人"),
      CkBxLP7E(this, "CkBxLP7E", "lp7E"),
      EdLP7E(this, "EdLP7E", 0, 0, 60000),
      CkBxLP80(this, "CkBxLP80", "lp80"),
      EdLP80(this, "EdLP80", 0, 0, 60000),
      CkBxQA(this, "CkBxQA", "枪"),
      CkBxJI(this, "CkBxJI", "戟"),
      CkBxNU(this, "CkBxNU", "弩"),
      CkBxQI(this, "CkBxQI", "骑"),
      CkBxWP(this, "CkBxWP", "工"),
      CkBxSP(this, "CkBxSP", "水"),
      BtnBigCity(this, "BtnBigCity", "大都市"),
      EdEmptyBY(this, "EdEmptyBY", 0, 0, 30),
      EdEmptyDZ(this, "EdEmptyDZ", 0, 0, 30),
      EdEmptyJS(this, "EdEmptyJS", 0, 0, 30),
      EdEmptyGF(this, "EdEmptyGF", 0, 0, 30),
      EdEmptyCC(this, "EdEmptyCC", 0, 0, 30),
      CkBxCheck(this, "CkBxCheck", "已巡查"),
      CkBxTrade(this, "CkBxTrade", "已交易"),
      CkBxUseless(this, "CkBxUseless", "不可战斗"),
      CkBxStatPlag(this, "CkBxStatPlag", "瘟疫"),
      CkBxStatLcst(this, "CkBxStatLcst", "蝗虫"),
      CkBxStatHvst(this, "CkBxStatHvst", "丰收"),
      CkBxBookPlag(this, "CkBxBookPlag", "瘟疫"),
      CkBxBookLcst(this, "CkBxBookLcst", "蝗虫"),
      CkBxBookHvst(this, "CkBxBookHvst", "丰收")
{
    clientWidth = 512;
    clientHeight = 464;
    EdPrice.setHint("范围：30-70");
    // The two raw fields start locked and are opened by their check boxes, through the click
    // handlers set below.
    EdLP7E.setEnabled(false);
    EdLP80.setEnabled(false);
    for (SpinField *e : {&EdArmyLimit, &EdSafety, &EdCommerce, &EdFarming, &EdPrice, &EdLP7E, &EdLP80, &EdEmptyBY,
                         &EdEmptyDZ, &EdEmptyJS, &EdEmptyGF, &EdEmptyCC})
        Marks(*e);
    // CkBxLP7E and CkBxLP80 are not marked here: they hold nothing of the record but choose how
    // Store writes it.
    for (forms::CheckBox *c :
         {&CkBxMerchant, &CkBxQA, &CkBxJI, &CkBxNU, &CkBxQI, &CkBxWP, &CkBxSP, &CkBxCheck, &CkBxTrade, &CkBxUseless,
          &CkBxStatPlag, &CkBxStatLcst, &CkBxStatHvst, &CkBxBookPlag, &CkBxBookLcst, &CkBxBookHvst})
        Marks(*c);
    CkBxLP7E.OnClick = [this] { CkBxLP7EClick(); };
    CkBxLP80.OnClick = [this] { CkBxLP80Click(); };
    BtnBigCity.OnClick = [this] { BtnBigCityClick(); };

    auto &f = fields_;
    addSiteFields(f);
    f.spin(EdArmyLimit, &C::MaxTroops);
    f.spin(EdSafety, &C::Safety);
    f.spin(EdPrice, &C::FoodPrice);
    f.check(CkBxMerchant, &C::Merchant);
    // The commerce word and LP80 are written by their own rule (Store).
    f.add({&EdCommerce, [this](const C &c) { EdCommerce.setValue(c.Commerce); }, nullptr});
    f.add({&EdFarming, [this](const C &c) { EdFarming.setValue(c.Agriculture); }, nullptr});
    f.add({&EdLP7E, [this](const C &c) { EdLP7E.setValue(c.LP7E); }, nullptr});
    f.add({&EdLP80, [this](const C &c) { EdLP80.setValue(c.LP80); }, nullptr});
    // As with the weapons, the place in the array is the index into the record: CkBxQA is Features
    // 0 and CkBxSP is Features 5. The same holds for the five empty counts below.
    const std::array<forms::CheckBox *, 6> features{&CkBxQA, &CkBxJI, &CkBxNU, &CkBxQI, &CkBxWP, &CkBxSP};
    for (std::size_t k = 0; k < 6; ++k)
        f.check(*features[k], &C::Features, k);
    const std::array<SpinField *, 5> empty{&EdEmptyBY, &EdEmptyDZ, &EdEmptyJS, &EdEmptyGF, &EdEmptyCC};
    for (std::size_t k = 0; k < 5; ++k)
        f.spin(*empty[k], &C::EmptyCounts, k);
    f.check(CkBxCheck, &C::CheckFlag);
    f.check(CkBxTrade, &C::TradeFlag);
    f.check(CkBxStatPlag, &C::Plague);
    f.check(CkBxStatLcst, &C::Locust);
    f.check(CkBxStatHvst, &C::Harvest);
    f.check(CkBxBookPlag, &C::BookedPlague);
    f.check(CkBxBookLcst, &C::BookedLocust);
    f.check(CkBxBookHvst, &C::BookedHarvest);
    f.check(CkBxUseless, &C::Useless);
}

void TEditorCityForm::Fill(const C &c)
{
    // Has to stand before the first control is set and live to the end of the function: while it
    // does, changes to controls count as filling and not as the user's edits, so they leave no
    // marks.
    FillScope filling(*this);
    setCaption("城市 - " + TextOf(c.Name));
    EdNumber.setText(std::to_string(c.Index));
    fields_.Show(c);
}

// The range is set for any source, but the controls below are switched off only for 剧本. Nothing is
// switched on here.
void TEditorCityForm::DisableBySource(const std::string &source)
{
    SetSourceRanges(source);
    if (source != "剧本")
        return;
    DisableNameAndGovernor();
    for (forms::Control *c : std::initializer_list<forms::Control *>{
             &EdEmptyBY, &EdEmptyDZ, &EdEmptyJS, &EdEmptyGF, &EdEmptyCC, &CkBxCheck, &CkBxTrade, &CkBxTrain,
             &CkBxStatPlag, &CkBxStatLcst, &CkBxStatHvst, &CkBxBookPlag, &CkBxBookLcst, &CkBxBookHvst, &CkBxUseless})
        c->setEnabled(false);
}

// The table is stored first. Commerce, agriculture, LP7E and LP80 have no store function in it and
// are settled afterwards. The LP7E box decides which side leads: ticked, the word gives the two
// halves; unticked, the halves give the word.
void TEditorCityForm::Store(C &c) const
{
    fields_.Store(*this, c, MultiEditMode);
    if (CkBxLP7E.checked()) {
        if (Marked(EdLP7E))
            c.LP7E = EdLP7E.value();
        // Commerce is the low byte and agriculture the high one: 51300 = 200 * 256 + 100 gives
        // commerce 100 and agriculture 200. If EdLP7E is not marked, the record's own word is
        // split, so in a multi-edit each city keeps its word.
        c.Commerce = c.LP7E % 256;
        c.Agriculture = c.LP7E / 256;
    } else if (Marked(EdCommerce) || Marked(EdFarming)) {
        // An unmarked half stays as the record has it, and the word is rebuilt from both. With
        // agriculture 200 in the record and only commerce marked, at 120, LP7E becomes 200 * 256 +
        // 120 = 51320. With neither marked this branch is passed over and the word is left alone.
        if (Marked(EdCommerce))
            c.Commerce = EdCommerce.value();
        if (Marked(EdFarming))
            c.Agriculture = EdFarming.value();
        c.LP7E = c.Agriculture * 256 + c.Commerce;
    }
    // The ticked box alone writes nothing; the field must be marked too, so that a multi-edit does
    // not spread a value nobody entered.
    if (CkBxLP80.checked() && Marked(EdLP80))
        c.LP80 = EdLP80.value();
}

// Keeps one way of entry open at a time, the word or its two halves, matching the choice Store
// makes by the same box.
void TEditorCityForm::CkBxLP7EClick()
{
    EdLP7E.setEnabled(CkBxLP7E.checked());
    EdCommerce.setEnabled(!CkBxLP7E.checked());
    EdFarming.setEnabled(!CkBxLP7E.checked());
}

void TEditorCityForm::CkBxLP80Click() { EdLP80.setEnabled(CkBxLP80.checked()); }

// Clears the six feature boxes in the dialog only; the record does not change before Store.
void TEditorCityForm::BtnBigCityClick()
{
    for (forms::CheckBox *c : {&CkBxQA, &CkBxJI, &CkBxNU, &CkBxQI, &CkBxWP, &CkBxSP})
        c->setChecked(false);
}

TEditorPassPortForm::TEditorPassPortForm(TEditorForm &editor)
    : PropertyDialog("EditorPassPortForm", "港关属性", editor),
      // The record holds 6 bytes of name and the zero byte after them.
      SiteControls(static_cast<PropertyDialog &>(*this), 6)
{
    clientWidth = 512;
    clientHeight = 292;
    // Gates and ports are separate record types, so there is a table for each over the one set of
    // controls. A form shows one record at a time, and Fill and Store pick the table by the
    // record's type.
    addSiteFields(gateFields_);
    addSiteFields(portFields_);
}

template <class P> void TEditorPassPortForm::Fill(const P &p, const char *captionHead)
{
    FillScope filling(*this);
    setCaption(captionHead + TextOf(p.Name));
    EdNumber.setText(std::to_string(p.Index));
    // The choice has to be made at compile time: the branch not taken is dropped, while with a
    // plain `if` it would have to compile too and would hand a port to the gate table. Any type
    // other than TGateObject goes to the port table.
    if constexpr (std::is_same_v<P, gamedata::TGateObject>)
        gateFields_.Show(p);
    else
        portFields_.Show(p);
}

template <class P> void TEditorPassPortForm::Store(P &p) const
{
    if constexpr (std::is_same_v<P, gamedata::TGateObject>)
        gateFields_.Store(*this, p, MultiEditMode);
    else
        portFields_.Store(*this, p, MultiEditMode);
}

// The template bodies stand in this source file, so other units can link only to the versions
// named here. Another record type would need its own lines here as well as a table.
template void TEditorPassPortForm::Fill(const gamedata::TGateObject &, const char *);
template void TEditorPassPortForm::Fill(const gamedata::TPortObject &, const char *);
template void TEditorPassPortForm::Store(gamedata::TGateObject &) const;
template void TEditorPassPortForm::Store(gamedata::TPortObject &) const;

void TEditorPassPortForm::DisableBySource(const std::string &source)
{
    SetSourceRanges(source);
    if (source != "剧本")
        return;
    DisableNameAndGovernor();
    CkBxTrain.setEnabled(false);
}

// --- Army -------------------------------------------------------------------------

namespace {

// Pads to two places for control names: 7 gives "07" and 12 gives "12". Meant for numbers from 0
// to 99.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

TEditorArmyForm::TEditorArmyForm(TEditorForm &editor)
    : PropertyDialog("EditorArmyForm", "部队属性", editor),
      EdNumber(this, "EdNumber"),
      EdPOSX(this, "EdPOSX"),
      EdPOSY(this, "EdPOSY"),
      CbBxDirect(this, "CbBxDirect", {"左上", "正上", "右上", "右下", "正下", "左下"}),
      CbBxType(this, "CbBxType", {"战斗", "运输"}, 0),
      EdGeneral1ID(this, "EdGeneral1ID", -1, -1, 1099),
      EdGeneral1Name(this, "EdGeneral1Name"),
      EdGeneral2ID(this, "EdGeneral2ID", -1, -1, 1099),
      EdGeneral2Name(this, "EdGeneral2Name"),
      EdGeneral3ID(this, "EdGeneral3ID", -1, -1, 1099),
      EdGeneral3Name(this, "EdGeneral3Name"),
      LstBxGeneralFilter(this, "LstBxGeneralFilter"),
      EdQuantity(this, "EdQuantity", 0, 0, 60000),
      EdMoney(this, "EdMoney", 0, 0, 1000000),
      EdFood(this, "EdFood", 0, 0, 10000000),
      EdMorale(this, "EdMorale", 0, 0, 250),
      CkBxFinished(this, "CkBxFinished", "已行动"),
      CbBxStatus(this, "CbBxStatus"),
      EdCounter(this, "EdCounter", 0, 0, 10),
      EdCommand(this, "EdCommand", 0, 0, 250),
      EdOutTurn(this, "EdOutTurn", 0, 0, 250),
      CbBxReActionFlag(this, "CbBxReActionFlag",
                       {"完", "激励中", "运筹中", "骑兵中", "无", "无", "无", "骑兵可", "激运可"}),
      EdReActionMove(this, "EdReActionMove", 0, 0, 54),
      EdTS(this, "EdTS", 1, 1, 250),
      EdWL(this, "EdWL", 1, 1, 250),
      EdZL(this, "EdZL", 1, 1, 250),
      EdZZ(this, "EdZZ", 1, 1, 250),
      EdML(this, "EdML", 1, 1, 250),
      EdAtk(this, "EdAtk", 1, 1, 250),
      EdDef(this, "EdDef", 1, 1, 250),
      EdCon(this, "EdCon", 1, 1, 250),
      EdMov(this, "EdMov", 1, 1, 250),
      CbBxQA(this, "CbBxQA"),
      CbBxJI(this, "CbBxJI"),
      CbBxNU(this, "CbBxNU"),
      CbBxQI(this, "CbBxQI"),
      CbBxWP(this, "CbBxWP"),
      CbBxSP(this, "CbBxSP"),
      GeneralPickers(*this, LstBxGeneralFilter)
{
    clientWidth = 558;
    clientHeight = 503;
    for (forms::Edit *e : {&EdNumber, &EdPOSX, &EdPOSY})
        e->setReadOnly(true);
    // The two fields without a label of their own say what they hold.
    EdCounter.setHint("状态回合数，" + EdCounter.hint());
    // The text goes in front of the hint the field already has, so this must run once, after the
    // field is built.
    EdReActionMove.setHint("二动移动力，" + EdReActionMove.hint());
    LstBxGeneralFilter.setVisible(false);
    // The names count from 1 while the vectors count from 0, so CbBxEQ03 is element 2. The
    // controls are held by pointer, which keeps their addresses fixed while the vectors grow; the
    // marks and the field table below rely on that.
    for (int n = 1; n <= 12; ++n) {
        CbBxEQ.push_back(
            std::make_unique<forms::ComboBox>(this, "CbBxEQ" + twoDigits(n),
                                              std::vector<std::string>{"无", "剑", "枪", "戟", "弩", "骑", "冲车",
                                                                       "井栏", "投石", "木兽", "走舸", "楼船", "斗舰"},
                                              0));
        EdEQ.push_back(std::make_unique<SpinField>(this, "EdEQ" + twoDigits(n), 0, 0, 500000));
        // A combat unit uses the first two slots only. The other ten start locked and are opened
        // by CbBxTypeChange for a transport.
        if (n > 2) {
            CbBxEQ.back()->setEnabled(false);
            EdEQ.back()->setEnabled(false);
        }
    }
    GeneralPickers.add(EdGeneral1ID, EdGeneral1Name);
    GeneralPickers.add(EdGeneral2ID, EdGeneral2Name);
    GeneralPickers.add(EdGeneral3ID, EdGeneral3Name);
    groups_ = {&GeneralPickers};
    for (SpinField *e : {&EdQuantity, &EdMoney, &EdFood, &EdMorale, &EdCounter, &EdCommand, &EdOutTurn, &EdReActionMove,
                         &EdTS, &EdWL, &EdZL, &EdZZ, &EdML, &EdAtk, &EdDef, &EdCon, &EdMov})
        Marks(*e);
    for (forms::ComboBox *c :
         {&CbBxDirect, &CbBxStatus, &CbBxReActionFlag, &CbBxQA, &CbBxJI, &CbBxNU, &CbBxQI, &CbBxWP, &CbBxSP})
        Marks(*c);
    for (int k = 0; k < 12; ++k) {
        Marks(*CbBxEQ[static_cast<std::size_t>(k)]);
        Marks(*EdEQ[static_cast<std::size_t>(k)]);
    }
    Marks(CkBxFinished);
    // CbBxType is not among the marked combo boxes above, because its own handler does the marking
    // as well as the change of layout.
    CbBxType.OnChange = [this] { CbBxTypeChange(); };

    auto &f = fields_;
    f.combo(CbBxType, &A::Kind);
    f.combo(CbBxDirect, &A::Direction);
    // The false keeps the three generals out of the multi-edit, where one number would otherwise
    // be written into every chosen unit and put the same general in several armies.
    f.add({&EdGeneral1ID, [this](const A &a) { EdGeneral1ID.setValue(a.LeaderId); },
           [this](A &a) { a.LeaderId = EdGeneral1ID.value(); }, false});
    f.add({&EdGeneral2ID, [this](const A &a) { EdGeneral2ID.setValue(a.Deputy1Id); },
           [this](A &a) { a.Deputy1Id = EdGeneral2ID.value(); }, false});
    f.add({&EdGeneral3ID, [this](const A &a) { EdGeneral3ID.setValue(a.Deputy2Id); },
           [this](A &a) { a.Deputy2Id = EdGeneral3ID.value(); }, false});
    f.spin(EdQuantity, &A::Troops);
    f.spin(EdMoney, &A::Gold);
    f.spin(EdFood, &A::Food);
    f.spin(EdMorale, &A::Morale);
    f.check(CkBxFinished, &A::Acted);
    f.combo(CbBxStatus, &A::StatusId);
    f.spin(EdCounter, &A::Turns);
    f.spin(EdCommand, &A::Command);
    f.spin(EdOutTurn, &A::OutTurn);
    f.add({&CbBxReActionFlag, [this](const A &a) { CbBxReActionFlag.setItemIndex(a.ReactionFlag); },
           [this](A &a) {
               // With no line selected the index is below 0, and the record keeps the flag it had.
               if (CbBxReActionFlag.itemIndex() >= 0)
                   a.ReactionFlag = CbBxReActionFlag.itemIndex();
           },
           false});
    f.add({&EdReActionMove, [this](const A &a) { EdReActionMove.setValue(a.ReactionMove); },
           [this](A &a) { a.ReactionMove = EdReActionMove.value(); }, false});
    for (std::size_t k = 0; k < 12; ++k) {
        f.combo(*CbBxEQ[k], &A::SlotKinds, k, 1);
        f.spin(*EdEQ[k], &A::SlotAmounts, k);
    }
    const std::array<SpinField *, 5> stats{&EdTS, &EdWL, &EdZL, &EdZZ, &EdML};
    for (std::size_t k = 0; k < 5; ++k)
        f.spin(*stats[k], &A::Stats, k);
    f.spin(EdAtk, &A::Attack);
    f.spin(EdDef, &A::Defence);
    f.spin(EdCon, &A::Build);
    f.spin(EdMov, &A::Move);
    // The order is that of the record's Aptitudes, from CbBxQA at 0 to CbBxSP at 5, and it is the
    // same in FillPickLists.
    const std::array<forms::ComboBox *, 6> apts{&CbBxQA, &CbBxJI, &CbBxNU, &CbBxQI, &CbBxWP, &CbBxSP};
    for (std::size_t k = 0; k < 6; ++k)
        f.combo(*apts[k], &A::Aptitudes, k);
}

void TEditorArmyForm::FillPickLists()
{
    std::vector<std::string> statuses{"普通"};
    for (const std::string &s : Editor().StatusNames())
        statuses.push_back(s);
    CbBxStatus.setItems(std::move(statuses));
    const std::vector<std::string> levels = Editor().LevelNames();
    for (forms::ComboBox *c : {&CbBxQA, &CbBxJI, &CbBxNU, &CbBxQI, &CbBxWP, &CbBxSP})
        c->setItems(levels);
}

void TEditorArmyForm::Fill(const A &a)
{
    FillScope filling(*this);
    setCaption("部队 - " + Editor().GeneralNameById(a.LeaderId) + "队");
    EdNumber.setText(std::to_string(a.Index));
    EdPOSX.setText(std::to_string(a.PosX));
    EdPOSY.setText(std::to_string(a.PosY));
    // Set before the table is shown, because CbBxTypeChange falls back on it when the type box has
    // no line selected, and showing the table may already change that box.
    filledKind_ = a.Kind;
    fields_.Show(a);
    CbBxTypeChange();  // the layout of the unit's kind; marks nothing while filling
}

void TEditorArmyForm::CbBxTypeChange()
{
    Mark(CbBxType);
    // The kind chosen in the dialog counts, not the record's, so the layout follows the user
    // before anything is stored. Without a selected line the kind of the record last filled in
    // decides.
    const bool combat = !A::IsTransportKind(CbBxType.itemIndex() >= 0 ? CbBxType.itemIndex() : filledKind_);
    // The multi-edit never writes the reaction values: they stay disabled there.
    for (forms::Control *c : std::initializer_list<forms::Control *>{&EdCommand, &EdOutTurn})
        c->setEnabled(combat);
    // Without the test of MultiEditMode, a change of kind would open again what
    // DisableForMultiEdit has closed.
    for (forms::Control *c : std::initializer_list<forms::Control *>{&CbBxReActionFlag, &EdReActionMove})
        c->setEnabled(combat && !MultiEditMode);
    for (std::size_t k = 2; k < 12; ++k) {
        CbBxEQ[k]->setEnabled(!combat);
        EdEQ[k]->setEnabled(!combat);
    }
}

void TEditorArmyForm::DisableForMultiEdit()
{
    for (forms::Control *c :
         std::initializer_list<forms::Control *>{&EdGeneral1ID, &EdGeneral1Name, &EdGeneral2ID, &EdGeneral2Name,
                                                 &EdGeneral3ID, &EdGeneral3Name, &CbBxReActionFlag, &EdReActionMove})
        c->setEnabled(false);
}

void TEditorArmyForm::Store(A &a) const
{
    // Kept so that values the table writes can be taken back below.
    const A before = a;
    fields_.Store(*this, a, MultiEditMode);
    // A transport's record holds cargo where a combat unit's holds these two:
    // the game never gets them.
    if (a.IsTransport()) {
        a.Command = before.Command;
        a.OutTurn = before.OutTurn;
    }
}

// Names the marked fields that Store holds back from transports, joined when both are marked, and
// gives an empty text when neither is.
std::string TEditorArmyForm::CombatOnlyMarked() const
{
    const bool command = Marked(EdCommand), outTurn = Marked(EdOutTurn);
    return command && outTurn ? "战力和出征" : command ? "战力" : outTurn ? "出征" : "";
}

// --- Treasure ---------------------------------------------------------------------

TEditorTreasureForm::TEditorTreasureForm(TEditorForm &editor)
    : PropertyDialog("EditorTreasureForm", "宝物属性", editor),
      EdNumber(this, "EdNumber"),
      EdName(this, "EdName", 12, "名称"),
      CbBxStatus(this, "CbBxStatus", {"未发现", "已发现", "不存在"}),
      CbBxType(this, "CbBxType", {"坐骑", "短柄", "长柄", "暗器", "弓弩", "书籍", "珍品", "耗材"}),
      EdPicture(this, "EdPicture", 0, 0, 100),
      EdValue(this, "EdValue", 0, 0, 100),
      CbBxPosition(this, "CbBxPosition"),
      EdOwnerID(this, "EdOwnerID", -1, -1, 1099),
      EdOwnerName(this, "EdOwnerName"),
      LstBxOwnerFilter(this, "LstBxOwnerFilter"),
      PageCtrl(this, "PageCtrl"),
      TabSpecial(this, "TabSpecial", "附加属性"),
      TabFire(this, "TabFire", "宝物淬炼"),
      EdTS(this, "EdTS", 0, 0, 20),
      EdWL(this, "EdWL", 0, 0, 20),
      EdZL(this, "EdZL", 0, 0, 20),
      EdZZ(this, "EdZZ", 0, 0, 20),
      EdML(this, "EdML", 0, 0, 20),
      CkBxQA(this, "CkBxQA", "枪"),
      CkBxJI(this, "CkBxJI", "戟"),
      CkBxNU(this, "CkBxNU", "弩"),
      CkBxQI(this, "CkBxQI", "骑"),
      CkBxWP(this, "CkBxWP", "工"),
      CkBxSP(this, "CkBxSP", "水"),
      CbBxSkill(this, "CbBxSkill"),
      LblSpecialNote(this, "LblSpecialNote",
                     "此处附加适性、特技在开启宝物附加适性、特技时生效（特技还须0～99号特技数据完整）；"
                     "附加能力须在程序目录的 blocks 文件夹中放入代码块文件 008EA338 后生效。"),
      LblFireNote(this, "LblFireNote", "此处设置需要开启宝物库系统的自定义包后才能生效。"),
      PnlFire(this, "PnlFire", "暂未开放"),
      OwnerPicker(*this, LstBxOwnerFilter)
{
    clientWidth = 528;
    clientHeight = 340;
    PageCtrl.addPage(&TabSpecial);
    PageCtrl.addPage(&TabFire);
    EdNumber.setReadOnly(true);
    // Follows from the 12 bytes given to EdName, at two bytes a character; the two have to be
    // changed together.
    EdName.setHint("最多输入6个全角字符");
    PnlFire.setEnabled(false);
    LstBxOwnerFilter.setVisible(false);
    OwnerPicker.add(EdOwnerID, EdOwnerName);
    groups_ = {&OwnerPicker};
    MarksText(EdName);
    for (SpinField *e : {&EdPicture, &EdValue, &EdTS, &EdWL, &EdZL, &EdZZ, &EdML})
        Marks(*e);
    for (forms::ComboBox *c : {&CbBxStatus, &CbBxPosition, &CbBxType, &CbBxSkill})
        Marks(*c);
    for (forms::CheckBox *c : {&CkBxQA, &CkBxJI, &CkBxNU, &CkBxQI, &CkBxWP, &CkBxSP})
        Marks(*c);

    auto &f = fields_;
    f.text(EdName, &T::Name);
    f.combo(CbBxStatus, &T::State);
    f.combo(CbBxType, &T::Kind);
    f.spin(EdValue, &T::Value);
    f.spin(EdPicture, &T::Picture);
    f.combo(CbBxPosition, &T::Location, 1);
    f.spin(EdOwnerID, &T::OwnerId);
    // The place in the array is the index into StatBonus, EdTS at 0 to EdML at 4, and the six
    // boxes below follow AptitudeUp in the same way.
    const std::array<SpinField *, 5> bonus{&EdTS, &EdWL, &EdZL, &EdZZ, &EdML};
    for (std::size_t k = 0; k < 5; ++k)
        f.spin(*bonus[k], &T::StatBonus, k);
    const std::array<forms::CheckBox *, 6> apts{&CkBxQA, &CkBxJI, &CkBxNU, &CkBxQI, &CkBxWP, &CkBxSP};
    for (std::size_t k = 0; k < 6; ++k)
        f.check(*apts[k], &T::AptitudeUp, k);
    f.mapped(CbBxSkill, &T::SkillId, SkillMap);
}

void TEditorTreasureForm::FillPickLists()
{
    CbBxPosition.setItems(Editor().BuildBasePickList());
    CbBxSkill.setItems(Editor().BuildSkillPickList(SkillMap));
}

void TEditorTreasureForm::Fill(const T &t)
{
    FillScope filling(*this);
    setCaption("宝物 - " + TextOf(t.Name));
    EdNumber.setText(std::to_string(t.Index));
    fields_.Show(t);
}

// A name belongs to one treasure, so it can't be entered for several at once.
void TEditorTreasureForm::DisableForMultiEdit() { EdName.setEnabled(false); }

void TEditorTreasureForm::Store(T &t) const { fields_.Store(*this, t, MultiEditMode); }

}  // namespace editor
