// The in-place parameter editors of the effect list and the custom-item list:
// a single-line edit for Number, Float and String, a drop-down list for
// ValueList and a list of check boxes for MultiCheck, laid over the cell.
#include "packages/PackagePages.h"
#include "packages/ValueText.h"

#include "common/Commonfunction.h"
#include "forms/Ui.h"

#include <algorithm>
#include <utility>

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

// The limits a Number or Float editor takes, as its hint and its refusal show
// them. A limit the package leaves out is what the place holds: a Number's
// bytes (EditableRange), any Float its place takes; the hint says so.
struct ShownLimits {
    std::string range;  // low, `to`, high; "不限" for a Float with neither limit
    std::string note;   // why a limit is the place's, or nothing
};

ShownLimits shownLimits(const TCustomModifyParam &p, const std::string &to)
{
    ShownLimits shown;
    if (p.Type == "Number") {
        const auto [low, high] = EditableRange(p);
        shown.range = std::to_string(low) + to + std::to_string(high);
    } else if (p.MinStated || p.MaxStated) {
        shown.range = (p.MinStated ? ShownFloatText(p.FloatMin) : std::string("不限")) + to +
                      (p.MaxStated ? ShownFloatText(p.FloatMax) : std::string("不限"));
    } else {
        shown.range = "不限";
    }
    if (!p.MinStated || !p.MaxStated)
        shown.note = std::string("（定制包未给出") +
                     (!p.MinStated && !p.MaxStated ? "上下限"
                      : !p.MinStated               ? "下限"
                                                   : "上限") +
                     "，取其位置所能容纳的值）";
    return shown;
}

// The text the single-value editor shows of a parameter's value: a Float in
// the digits that tell the value and its limits apart.
std::string singleText(const TCustomModifyParam &p)
{
    return p.Type == "Number"  ? std::to_string(p.Value)
           : p.Type == "Float" ? ShownFloatText(p.FloatValue)
                               : p.StringValue;
}

}  // namespace

void TPackagePages::closeEditors(TParamEditors &editors)
{
    editors.hideAll();
    editors.EditRow = -1;
    editors.EditParam = nullptr;
}

bool TPackagePages::TakeOpenEditors(const std::string &refusedThen, std::string *told)
{
    for (const auto &[editors, effectPage] : {std::pair{&SkillEffectEditors, true}, std::pair{&CMPEditors, false}}) {
        const std::string refused = commitSingle(*editors, effectPage, refusedThen);
        if (editors->Single.visible()) {
            // refused: the editor said why and keeps the focus
            if (told)
                *told = refused;
            return false;
        }
        commitList(*editors, effectPage);
        commitMulti(*editors, effectPage);
    }
    return true;
}

TCustomModifyParam *TPackagePages::editedParam(const TParamEditors &editors, bool effectPage, int tag) const
{
    // Each list has its own editors; an editor only ever writes into the
    // parameter it was opened on, while its row still leads to it.
    const forms::ListView &list = effectPage ? LstVwSkillEffect : LstVwCMItems;
    const int row = editors.EditRow;
    if (row < 0 || row >= list.count())
        return nullptr;
    TCustomModifyParam *param = nullptr;
    if (effectPage) {
        TSkillEffectItem *item = EffectOfCaption(list.item(row).Caption);
        const int index = tag - 3;
        if (item && index >= 0 && index < static_cast<int>(item->Params.size()))
            param = item->Params[static_cast<std::size_t>(index)].get();
    } else if (row < CustomItemTableSize) {
        TCustomModifyItem *item = CustomItemTable[static_cast<std::size_t>(row)];
        const int index = tag - 1;
        if (item && index >= 0 && index < static_cast<int>(item->Params.size()))
            param = item->Params[static_cast<std::size_t>(index)].get();
    }
    return param && param == editors.EditParam ? param : nullptr;
}

void TPackagePages::closeAfterCommit(TParamEditors &editors, forms::Control &editor, bool effectPage, int tag,
                                     const TCustomModifyParam &param)
{
    forms::ListView &list = effectPage ? LstVwSkillEffect : LstVwCMItems;
    auto &sub = list.mutableItem(editors.EditRow).SubItems;
    const std::size_t cell = static_cast<std::size_t>(tag - 1);
    if (cell < sub.size())
        sub[cell] = ParamCellText(param);
    editor.setVisible(false);
}

void TPackagePages::FillStatusValueList(const std::string &preList, std::vector<std::string> &names,
                                        std::vector<std::string> &values)
{
    StatusOptions(preList, host().PackageStatusRows(), names, values);
}

void TPackagePages::FollowStatusRows()
{
    std::vector<StatusRow> rows = host().PackageStatusRows();
    if (rows == statusRows_)
        return;
    statusRows_ = std::move(rows);
    // Every status list of both lists, with the cell that shows it: the
    // bytes are the rows' numbers and stay; the names are the rows' now.
    const auto follow = [this](forms::ListView &list, int row, TCustomModifyParam &param, std::size_t cell) {
        if (!IsStatusList(param))
            return;
        StatusOptions(param.PreList, statusRows_, param.ItemNames, param.ItemValues);
        auto &sub = list.mutableItem(row).SubItems;
        if (cell < sub.size())
            sub[cell] = ParamCellText(param);
    };
    for (int r = 0; r < LstVwSkillEffect.count(); ++r)
        if (TSkillEffectItem *item = EffectOfCaption(LstVwSkillEffect.item(r).Caption))
            for (std::size_t j = 0; j < item->Params.size(); ++j)
                follow(LstVwSkillEffect, r, *item->Params[j], j + 2);
    for (int r = 0; r < LstVwCMItems.count() && r < CustomItemTableSize; ++r)
        if (TCustomModifyItem *item = CustomItemTable[static_cast<std::size_t>(r)])
            for (std::size_t j = 0; j < item->Params.size(); ++j)
                follow(LstVwCMItems, r, *item->Params[j], j);
    // An open list editor over a status list lists the names as they are now.
    for (TParamEditors *editors : {&SkillEffectEditors, &CMPEditors}) {
        const TCustomModifyParam *param = editors->EditParam;
        if (editors->List.visible() && param && IsStatusList(*param)) {
            const int chosen = editors->List.itemIndex();
            editors->List.setItems(param->ItemNames);
            editors->List.setItemIndex(chosen);
        }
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
        ed.setReadOnly(type == "String" && param.Length == 1);
        if (type == "Number" || type == "Float") {
            const ShownLimits limits = shownLimits(param, "~");
            ed.setMaxLength(0);
            ed.setHint("设置参数：" + param.Name + ", 范围：" + limits.range + limits.note);
        } else {
            // The place holds bytes with a terminating zero: no more
            // characters than that may be typed, and the commit counts the
            // bytes. A place of one byte holds the zero alone: nothing may be
            // typed. A Length of 0 writes nothing and bounds nothing.
            const int bytes = param.Length - 1;
            ed.setMaxLength(bytes > 0 ? bytes : 0);
            ed.setHint("设置参数：" + param.Name + ", 长度：" +
                       (bytes >= 0 ? "最多" + std::to_string(bytes) + "字节" : std::string("不限")));
        }
        editors.SingleShown = singleText(param);
        ed.setText(editors.SingleShown);
        editors.SingleTag = hit.column;
        ed.setVisible(true);
    } else if (type == "ValueList") {
        forms::ComboBox &cb = editors.List;
        if (effectPage)
            editors.ListPlace = {X + 2, T, w + 1, H, H - 2};
        else
            editors.ListPlace = {X + 2, T + 1, w + 1, H, 14};
        cb.setHint("选择参数：" + param.Name);
        // A status list has the troop-status list's options since its
        // package was read; the names follow the list as it is now, in
        // every cell.
        FollowStatusRows();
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
    editors.EditRow = hit.row;
    editors.EditParam = &param;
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
    TCustomModifyItem *item =
        hit.row < CustomItemTableSize ? CustomItemTable[static_cast<std::size_t>(hit.row)] : nullptr;
    if (!item)
        return;
    std::size_t index = static_cast<std::size_t>(hit.column - 1);
    if (index >= item->Params.size())
        return;
    openEditor(CMPEditors, *item->Params[index], hit, e, w, false);
}

std::string TPackagePages::commitSingle(TParamEditors &editors, bool effectPage, const std::string &refusedThen)
{
    if (!editors.Single.visible())
        return {};
    const std::string &text = editors.Single.text();
    TCustomModifyParam *param = editedParam(editors, effectPage, editors.SingleTag);
    // An editor whose parameter no longer shows under it closes without
    // taking its text; one left as it opened commits nothing and says nothing.
    if (!param || text == editors.SingleShown) {
        editors.Single.setVisible(false);
        return {};
    }
    // The value typed is taken only when it fits the parameter's place.
    TCustomModifyParam taken = *param;
    if (param->Type == "Number" || param->Type == "Float") {
        bool read = true;
        if (param->Type == "Number") {
            const auto [low, high] = EditableRange(*param);
            try {
                taken.Value = common::StrToIntRange(text, static_cast<int>(low), static_cast<int>(high));
            } catch (const std::exception &) {
                read = false;
            }
        } else {
            read = ParseFloat(text, taken.FloatValue) && !(param->MinStated && taken.FloatValue < param->FloatMin) &&
                   !(param->MaxStated && taken.FloatValue > param->FloatMax);
        }
        if (!read)
            return refuseSingle(editors, *param,
                                "请正确填写" + param->Name + "【" + shownLimits(*param, "～").range + "】!",
                                refusedThen);
    } else if (param->Type == "String") {
        // A comma or a line break would split the value in the values and
        // effect files; they are refused also when they came in by pasting.
        if (const char *splitting = SplittingCharacter(text))
            return refuseSingle(editors, *param, std::string(SpecialCharacterMessage) + splitting + "！", refusedThen);
        taken.StringValue = text;
    } else {
        return {};
    }
    if (std::optional<std::string> why = ValueMisfit(taken))
        return refuseSingle(editors, *param, *why + "！", refusedThen);
    TakeValue(*param, taken);
    closeAfterCommit(editors, editors.Single, effectPage, editors.SingleTag, *param);
    return {};
}

// A refused text does not stay in the editor: the editor keeps the focus and
// shows the value that stands, which is what every writer reads.
std::string TPackagePages::refuseSingle(TParamEditors &editors, const TCustomModifyParam &param,
                                        const std::string &message, const std::string &refusedThen)
{
    const std::string box = message + refusedThen;
    forms::ui().showMessage(box);
    editors.Single.setText(singleText(param));
    editors.WantsFocus = true;
    editors.Single.touch();
    return box;
}

void TPackagePages::commitList(TParamEditors &editors, bool effectPage)
{
    if (!editors.List.visible())
        return;
    TCustomModifyParam *param = editedParam(editors, effectPage, editors.ListTag);
    // Leaving without a choice, or with the entry it opened on, keeps the
    // value that stands; an entry whose bytes do not fit the place is refused.
    const int chosen = editors.List.itemIndex();
    if (!param || chosen < 0 || chosen == param->Value) {
        editors.List.setVisible(false);
        return;
    }
    TCustomModifyParam taken = *param;
    taken.Value = chosen;
    if (std::optional<std::string> why = ValueMisfit(taken))
        forms::ui().showMessage(*why + "！");
    else
        TakeValue(*param, taken);
    closeAfterCommit(editors, editors.List, effectPage, editors.ListTag, *param);
}

void TPackagePages::commitMulti(TParamEditors &editors, bool effectPage)
{
    if (!editors.Multi.visible())
        return;
    TCustomModifyParam *param = editedParam(editors, effectPage, editors.MultiTag);
    if (!param) {
        editors.Multi.setVisible(false);
        return;
    }
    const int rows = editors.Multi.count();
    TCustomModifyParam taken = *param;
    bool changed = false;
    if (taken.ItemValues.size() < static_cast<std::size_t>(rows))
        taken.ItemValues.resize(static_cast<std::size_t>(rows), "0");
    for (int k = 0; k < rows; ++k) {
        std::string &value = taken.ItemValues[static_cast<std::size_t>(k)];
        const bool checked = editors.Multi.item(k).Checked;
        changed = changed || checked != (value == "1");
        value = checked ? "1" : "0";
    }
    if (!changed) {
        editors.Multi.setVisible(false);
        return;
    }
    // Check items beyond what the place holds are refused.
    if (std::optional<std::string> why = ValueMisfit(taken))
        forms::ui().showMessage(*why + "！");
    else
        TakeValue(*param, taken);
    closeAfterCommit(editors, editors.Multi, effectPage, editors.MultiTag, *param);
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
