// The in-place parameter editors of the effect list and the custom-item list:
// a single-line edit for Number, Float and String, a drop-down list for
// ValueList and a list of check boxes for MultiCheck, laid over the cell.
#include "packages/PackagePages.h"
#include "packages/ValueText.h"

#include "common/Commonfunction.h"
#include "forms/Ui.h"

#include <algorithm>

namespace packages {

namespace {

constexpr const char *SpecialCharacterMessage = "不能输入特殊字符 - ";

// A typed "," or line feed, which would split a String value in the values
// and effect files, is refused with its message (CR is Enter: it commits).
bool refusedKey(char32_t key)
{
    if (key != U',' && key != U'\n')
        return false;
    const std::string typed(1, static_cast<char>(key));
    forms::ui().showMessage(std::string(SpecialCharacterMessage) + SplittingCharacter(typed) + "！");
    return true;
}

}  // namespace

void TPackagePages::closeEditors(TParamEditors &editors)
{
    editors.hideAll();
    forms::ListView *own = &editors == &SkillEffectEditors ? &LstVwSkillEffect : &LstVwCMItems;
    if (currentEditList_ == own) {
        currentEditList_ = nullptr;
        currentEditRow_ = -1;
    }
}

TCustomModifyParam *TPackagePages::editedParam(bool effectPage, int tag) const
{
    // The pages share the edited row; an editor only ever writes into a row
    // of its own list that still exists.
    const forms::ListView *own = effectPage ? &LstVwSkillEffect : &LstVwCMItems;
    if (currentEditList_ != own || currentEditRow_ < 0 || currentEditRow_ >= own->count())
        return nullptr;
    if (effectPage) {
        TSkillEffectItem *item = EffectOfCaption(own->item(currentEditRow_).Caption);
        int index = tag - 3;
        if (!item || index < 0 || index >= static_cast<int>(item->Params.size()))
            return nullptr;
        return item->Params[static_cast<std::size_t>(index)].get();
    }
    if (currentEditRow_ >= CustomItemTableSize)
        return nullptr;
    TCustomModifyItem *item = CustomItemTable[static_cast<std::size_t>(currentEditRow_)];
    int index = tag - 1;
    if (!item || index < 0 || index >= static_cast<int>(item->Params.size()))
        return nullptr;
    return item->Params[static_cast<std::size_t>(index)].get();
}

void TPackagePages::FillStatusValueList(const std::string &preList, std::vector<std::string> &names,
                                        std::vector<std::string> &values)
{
    const bool withNormal = preList == "#StatusWiNormal#";
    if (!withNormal && preList != "#StatusWoNormal#")
        return;
    names.clear();
    values.clear();
    if (withNormal) {
        names.push_back("普通");
        values.push_back("00");
    }
    std::vector<StatusRow> rows = host().PackageStatusRows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        names.push_back(rows[k].checked ? rows[k].caption : "- " + std::to_string(k + 1) + " -");
        values.push_back("0" + std::to_string(k + 1));
    }
}

void TPackagePages::openEditor(TParamEditors &editors, TCustomModifyParam &param, const ListHit &hit, int e, int w,
                               bool effectPage)
{
    const int X = e + hit.listLeft;
    const int T = hit.rowTop + hit.listTop;
    const int H = hit.rowBottom - hit.rowTop;
    const std::string &type = param.Type;
    editors.hideAll();
    if (type == "Number" || type == "Float" || type == "String") {
        forms::Edit &ed = editors.Single;
        const bool floatLayout = type == "Float" && effectPage;
        editors.SinglePlace = {X + 2, floatLayout ? T : T + 2, w + 1, floatLayout ? H + 2 : H + 1};
        // Only a String place of one byte takes no text.
        ed.setReadOnly(type == "String" && param.Length == 1);
        if (type == "Number") {
            // The range offered is the one whose values fit the parameter's place.
            const auto [low, high] = EditableRange(param);
            ed.setMaxLength(0);
            ed.setText(std::to_string(param.Value));
            ed.setHint("设置参数：" + param.Name + ", 范围：" + std::to_string(low) + "~" + std::to_string(high));
        } else if (type == "Float") {
            // In the digits that tell the value and the limits apart: a
            // value left as it is stays what it was.
            ed.setMaxLength(0);
            ed.setText(ShownFloatText(param.FloatValue));
            ed.setHint("设置参数：" + param.Name + ", 范围：" + ShownFloatText(param.FloatMin) + "~" +
                       ShownFloatText(param.FloatMax));
        } else {
            // The place holds bytes with a terminating zero: no more
            // characters than that may be typed, and the commit counts the
            // bytes. A place of one byte holds the zero alone: nothing may be
            // typed. A Length of 0 writes nothing and bounds nothing.
            const int bytes = param.Length - 1;
            ed.setMaxLength(bytes > 0 ? bytes : 0);
            ed.setText(param.StringValue);
            ed.setHint("设置参数：" + param.Name + ", 长度：" +
                       (bytes >= 0 ? "最多" + std::to_string(bytes) + "字节" : std::string("不限")));
        }
        editors.SingleTag = hit.column;
        ed.setVisible(true);
    } else if (type == "ValueList") {
        forms::ComboBox &cb = editors.List;
        if (effectPage)
            editors.ListPlace = {X + 2, T, w + 1, H, H - 2};
        else
            editors.ListPlace = {X + 2, T + 1, w + 1, H, 14};
        cb.setHint("选择参数：" + param.Name);
        FillStatusValueList(param.PreList, param.ItemNames, param.ItemValues);
        cb.setItems(param.ItemNames);
        cb.setItemIndex(param.Value);  // an index outside the items selects nothing
        editors.ListTag = hit.column;
        cb.setVisible(true);
    } else if (type == "MultiCheck") {
        forms::ListView &lv = editors.Multi;
        const int n = static_cast<int>(param.ItemNames.size());
        EditorPlace place{X + 2, T, w + 1, std::min(16 * n + 4, 134)};
        if (place.Top + place.Height >= host().PackagePageHeight() - 20)
            place.Top = place.Top - place.Height + 18;
        editors.MultiPlace = place;
        lv.setHint("选择参数：" + param.Name);
        lv.clear();
        for (int k = 0; k < n; ++k) {
            forms::ListItem &row = lv.add();
            row.Caption = param.ItemNames[static_cast<std::size_t>(k)];
            row.Checked = static_cast<std::size_t>(k) < param.ItemValues.size() &&
                          param.ItemValues[static_cast<std::size_t>(k)] == "1";
        }
        editors.MultiTag = hit.column;
        lv.setVisible(true);
    } else {
        return;
    }
    editors.WantsFocus = true;
    // The front end places the editor again even when nothing else of it changed.
    editors.Single.touch();
    editors.List.touch();
    editors.Multi.touch();
}

void TPackagePages::LstVwSkillEffectDblClick(const ListHit &hit)
{
    if (hit.row < 0 || hit.row >= LstVwSkillEffect.count())
        return;
    int e = hit.columnLeft, w = hit.columnWidth;
    if (e < 0) {
        w += e;
        e = 0;
    }
    const forms::ListItem &row = LstVwSkillEffect.item(hit.row);
    if (hit.column < 3 || hit.column > static_cast<int>(row.SubItems.size()))
        return;
    TSkillEffectItem *item = EffectOfCaption(row.Caption);
    if (!item)
        return;
    currentEditList_ = &LstVwSkillEffect;
    currentEditRow_ = hit.row;
    std::size_t index = static_cast<std::size_t>(hit.column - 3);
    if (index >= item->Params.size())
        return;
    openEditor(SkillEffectEditors, *item->Params[index], hit, e, w, true);
}

void TPackagePages::LstVwCMItemsDblClick(const ListHit &hit)
{
    if (hit.row < 0 || hit.row >= LstVwCMItems.count())
        return;
    int e = hit.columnLeft, w = hit.columnWidth;
    if (e < 0) {
        w += e;
        e = 0;
    }
    const forms::ListItem &row = LstVwCMItems.item(hit.row);
    if (hit.column < 1 || hit.column > static_cast<int>(row.SubItems.size()))
        return;
    currentEditList_ = &LstVwCMItems;
    currentEditRow_ = hit.row;
    TCustomModifyItem *item =
        hit.row < CustomItemTableSize ? CustomItemTable[static_cast<std::size_t>(hit.row)] : nullptr;
    if (!item)
        return;
    std::size_t index = static_cast<std::size_t>(hit.column - 1);
    if (index >= item->Params.size())
        return;
    openEditor(CMPEditors, *item->Params[index], hit, e, w, false);
}

void TPackagePages::commitSingle(TParamEditors &editors, bool effectPage)
{
    if (!editors.Single.visible())
        return;
    TCustomModifyParam *param = editedParam(effectPage, editors.SingleTag);
    if (!param)
        return;
    const std::string &text = editors.Single.text();
    // The value typed is taken only when it fits the parameter's place.
    TCustomModifyParam taken = *param;
    if (param->Type == "Number") {
        const auto [low, high] = EditableRange(*param);
        try {
            taken.Value = common::StrToIntRange(text, static_cast<int>(low), static_cast<int>(high));
        } catch (const std::exception &) {
            refuseSingle(editors, *param,
                         "请正确填写" + param->Name + "【" + std::to_string(low) + "～" + std::to_string(high) + "】!");
            return;
        }
    } else if (param->Type == "Float") {
        if (!ParseFloat(text, taken.FloatValue) || taken.FloatValue < param->FloatMin ||
            taken.FloatValue > param->FloatMax) {
            refuseSingle(editors, *param,
                         "请正确填写" + param->Name + "【" + ShownFloatText(param->FloatMin) + "～" +
                             ShownFloatText(param->FloatMax) + "】!");
            return;
        }
    } else if (param->Type == "String") {
        // A comma or a line break would split the value in the values and
        // effect files; they are refused also when they came in by pasting.
        if (const char *splitting = SplittingCharacter(text)) {
            refuseSingle(editors, *param, std::string(SpecialCharacterMessage) + splitting + "！");
            return;
        }
        taken.StringValue = text;
    } else {
        return;
    }
    if (std::optional<std::string> why = ValueMisfit(taken)) {
        refuseSingle(editors, *param, *why + "！");
        return;
    }
    TakeValue(*param, taken);
    forms::ListView &list = *currentEditList_;
    auto &sub = list.mutableItem(currentEditRow_).SubItems;
    std::size_t cell = static_cast<std::size_t>(editors.SingleTag - 1);
    if (cell < sub.size())
        sub[cell] = ParamCellText(*param);
    editors.Single.setVisible(false);
}

// A refused text does not stay in the editor: the editor keeps the focus and
// shows the value that stands, which is what every writer reads.
void TPackagePages::refuseSingle(TParamEditors &editors, const TCustomModifyParam &param, const std::string &message)
{
    forms::ui().showMessage(message);
    editors.Single.setText(param.Type == "Number"  ? std::to_string(param.Value)
                           : param.Type == "Float" ? ShownFloatText(param.FloatValue)
                                                   : param.StringValue);
    editors.WantsFocus = true;
    editors.Single.touch();
}

void TPackagePages::commitList(TParamEditors &editors, bool effectPage)
{
    if (!editors.List.visible())
        return;
    TCustomModifyParam *param = editedParam(effectPage, editors.ListTag);
    if (!param)
        return;
    // Leaving without a choice keeps the value that stands; an entry whose
    // bytes do not fit the place is refused.
    if (const int chosen = editors.List.itemIndex(); chosen >= 0) {
        TCustomModifyParam taken = *param;
        taken.Value = chosen;
        if (std::optional<std::string> why = ValueMisfit(taken))
            forms::ui().showMessage(*why + "！");
        else
            TakeValue(*param, taken);
    }
    auto &sub = currentEditList_->mutableItem(currentEditRow_).SubItems;
    std::size_t cell = static_cast<std::size_t>(editors.ListTag - 1);
    if (cell < sub.size())
        sub[cell] = ParamCellText(*param);
    editors.List.setVisible(false);
}

void TPackagePages::commitMulti(TParamEditors &editors, bool effectPage)
{
    if (!editors.Multi.visible())
        return;
    TCustomModifyParam *param = editedParam(effectPage, editors.MultiTag);
    if (!param)
        return;
    const int rows = editors.Multi.count();
    TCustomModifyParam taken = *param;
    if (taken.ItemValues.size() < static_cast<std::size_t>(rows))
        taken.ItemValues.resize(static_cast<std::size_t>(rows), "0");
    for (int k = 0; k < rows; ++k)
        taken.ItemValues[static_cast<std::size_t>(k)] = editors.Multi.item(k).Checked ? "1" : "0";
    // Check items beyond what the place holds are refused.
    if (std::optional<std::string> why = ValueMisfit(taken))
        forms::ui().showMessage(*why + "！");
    else
        TakeValue(*param, taken);
    auto &sub = currentEditList_->mutableItem(currentEditRow_).SubItems;
    std::size_t cell = static_cast<std::size_t>(editors.MultiTag - 1);
    if (cell < sub.size())
        sub[cell] = ParamCellText(*param);
    editors.Multi.setVisible(false);
}

void TPackagePages::EdSkillEffectParamSingleExit() { commitSingle(SkillEffectEditors, true); }
void TPackagePages::CbBxSkillEffectParamListExit() { commitList(SkillEffectEditors, true); }
void TPackagePages::CkBxSkillEffectParamMultiExit() { commitMulti(SkillEffectEditors, true); }
void TPackagePages::EdCMPParamSingleExit() { commitSingle(CMPEditors, false); }
void TPackagePages::CbBxCMPParamListExit() { commitList(CMPEditors, false); }
void TPackagePages::CkBxCMPParamMultiExit() { commitMulti(CMPEditors, false); }

// Enter commits; Escape closes the editor and leaves the value as it stands.
void TPackagePages::singleKeyPress(TParamEditors &editors, bool effectPage, char32_t &key)
{
    if (refusedKey(key)) {
        key = 0;
    } else if (key == 13) {
        key = 0;
        commitSingle(editors, effectPage);
    } else if (key == 27) {
        key = 0;
        editors.Single.setVisible(false);
    }
}

void TPackagePages::EdSkillEffectParamSingleKeyPress(char32_t &key) { singleKeyPress(SkillEffectEditors, true, key); }
void TPackagePages::EdCMPParamSingleKeyPress(char32_t &key) { singleKeyPress(CMPEditors, false, key); }

}  // namespace packages
