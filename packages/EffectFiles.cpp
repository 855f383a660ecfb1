// Effect configuration files (*.veft) and the navigation over the effect list.
#include "packages/PackagePages.h"

#include "common/Commonfunction.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/RowIndex.h"
#include "packages/SeparateFiles.h"
#include "packages/ValueText.h"
#include "settings/SettingsXml.h"

#include <stdexcept>

namespace packages {

// Builds one line per row in list order: the caption, a colon, then each value followed by a
// comma, so effect 12 holding 3 and 5 gives "12:3,5,". The first value that StoredValueRefusal
// objects to throws its reason, so no partial list is ever returned.
std::vector<std::string> TPackagePages::EffectConfigLines() const
{
    std::vector<std::string> lines;
    for (const auto &row : LstVwSkillEffect.items()) {
        const TSkillEffectItem *item = EffectOfCaption(row.Caption);
        if (!item)
            continue;
        std::string line = row.Caption + ":";
        for (const auto &param : item->Params) {
            const std::string why =
                StoredValueRefusal(*param, "特技效果" + row.Caption + "【" + item->SkillEffectName + "】", "导出");
            if (!why.empty())
                throw std::runtime_error(why);
            line += *StoredValueText(*param) + ",";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void TPackagePages::SpBtnEffectExportClick()
{
    // A false here ends the export before any line is built.
    if (!TakeOpenEditors())
        return;
    ExportSeparateFile(host().PackageAppPath(), SeparateFile::Effects, [this] { return EffectConfigLines(); });
}

// Takes each line on its own: a faulty one is reported and skipped, while lines already taken
// stay. Values go to parameters by position, so a line with fewer values leaves the remaining
// parameters as they are.
void TPackagePages::ImportEffectConfigLines(const std::vector<std::string> &lines, const std::string &file)
{
    closeEditors(SkillEffectEditors);
    // One index serves every line, because the import rewrites only SubItems and never adds, moves
    // or renames a row.
    const RowIndex rows(LstVwSkillEffect);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string &line = lines[at];
        const std::string where =
            "效果配置格式错误！文件 " + forms::ShownPath(file) + " 第" + std::to_string(at + 1) + "行";
        // What the values file and the settings could not hold is not taken in.
        if (!settings::Writable(line)) {
            forms::ui().showMessage(where + "不是可读的文字。");
            continue;
        }
        std::size_t colon = line.find(':');
        int n = 0;
        try {
            // Thrown so that a missing colon and an unreadable number end in the same message.
            if (colon == std::string::npos)
                throw common::ConvertError("no number");
            n = common::StrToInt(line.substr(0, colon));
        } catch (const common::ConvertError &) {
            forms::ui().showMessage(where + "没有特技效果编号。");
            continue;
        }
        // An effect that is not loaded is passed over without a message. The range test comes
        // first because n indexes the table.
        if (n < 0 || n >= SkillEffectTableSize || !SkillEffectTable[static_cast<std::size_t>(n)])
            continue;
        TSkillEffectItem &item = *SkillEffectTable[static_cast<std::size_t>(n)];
        std::vector<std::string> values = SplitValues(line.substr(colon + 1));
        // Every value is checked before any is taken.
        std::optional<std::string> why;
        // Refusing surplus values here also keeps Params[k] in range in both loops below.
        if (values.size() > item.Params.size())
            why = "的值多于特技效果" + std::to_string(n) + "的" + std::to_string(item.Params.size()) + "个参数";
        // Stops at the first misfit, which is the one the message gives.
        for (std::size_t k = 0; !why && k < values.size(); ++k)
            if ((why = StoredValueMisfit(*item.Params[k], values[k])))
                *why = "：" + *why;
        if (why) {
            forms::ui().showMessage(where + *why + "。该行没有导入。");
            continue;
        }
        const int row = rows.first(std::to_string(n));
        for (std::size_t k = 0; k < values.size(); ++k) {
            TCustomModifyParam &param = *item.Params[k];
            SetStoredValue(param, values[k]);
            // The value is stored even when the effect has no row; only the cell update needs one.
            if (row >= 0) {
                auto &sub = LstVwSkillEffect.mutableItem(row).SubItems;
                // SubItems 0 and 1 hold the name and description, so parameter 0 is shown in
                // SubItems[2].
                if (k + 2 < sub.size())
                    sub[k + 2] = ParamCellText(param);
            }
        }
    }
}

void TPackagePages::SpBtnEffectImportClick()
{
    std::string file;
    if (std::optional<std::vector<std::string>> lines =
            ImportSeparateFile(host().PackageAppPath(), SeparateFile::Effects, &file))
        ImportEffectConfigLines(*lines, file);
}

// ---- Navigation ----

void TPackagePages::LstVwSkillEffectSelectItem(int row, bool selected)
{
    if (selected && row >= 0 && row < LstVwSkillEffect.count())
        EdItemNumber.setText(LstVwSkillEffect.item(row).Caption);
}

void TPackagePages::selectAndScroll(int row)
{
    LstVwSkillEffect.select(row);
    // A negative row leaves the top index and the number box unchanged.
    if (row >= 0) {
        LstVwSkillEffectTopIndex = row;
        LstVwSkillEffectSelectItem(row, true);
    }
}

void TPackagePages::EdItemNumberKeyPress(char32_t &key)
{
    if (key != 13) {
        // Digits only (and the editing keys).
        if (key >= 32 && (key < U'0' || key > U'9'))
            key = 0;
        return;
    }
    key = 0;
    int row = FindCaption(LstVwSkillEffect, EdItemNumber.text());
    if (row < 0) {
        forms::ui().showMessage("未找到相应编号的特技效果！");
        return;
    }
    selectAndScroll(row);
}

// Moves up by the button's Tag, stopping at the first row: from row 4 with a Tag of 10, -6 becomes
// 0.
void TPackagePages::SpBtnItemUpClick(forms::SpeedButton &button)
{
    if (LstVwSkillEffect.count() == 0)
        return;
    int i = LstVwSkillEffect.selectedIndex() - button.Tag;
    if (i < 0)
        i = 0;
    selectAndScroll(i);
}

void TPackagePages::SpBtnItemDownClick(forms::SpeedButton &button)
{
    // With an empty list the clamp below would give row -1.
    if (LstVwSkillEffect.count() == 0)
        return;
    int i = LstVwSkillEffect.selectedIndex() + button.Tag;
    // With 20 rows, row 15 and a Tag of 10, 25 becomes 19, the last row.
    if (i >= LstVwSkillEffect.count())
        i = LstVwSkillEffect.count() - 1;
    selectAndScroll(i);
}

}  // namespace packages
