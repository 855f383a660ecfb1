#include "packages/SkillPage.h"

#include "common/Commonfunction.h"
#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "forms/Ui.h"
#include "packages/SeparateFiles.h"
#include "rules/Page.h"
#include "rules/RuleSteps.h"
#include "settings/SettingsXml.h"

#include <functional>

namespace packages {

static_assert(MaxSkillEffectNumber + 1 == SkillEffectTableSize, "a combination names the effects of the list");

namespace {

// What is wrong with a file's line read into `row`, naming the first bad
// field by its column: text a settings file could not hold (control
// characters, text that is not UTF-8 after the conversion) would make every
// save fail; a field that does not fit (SkillRowMisfit). Empty when nothing
// is.
std::string LineFault(const std::string &line, const forms::ListItem &row)
{
    static const std::vector<forms::ListColumn> columns = SkillColumns();
    const auto unwritable = [&](std::size_t k) {
        return !settings::Writable(k == 0 ? row.Caption : row.SubItems[k - 1]);
    };
    if (unwritable(0))
        return columns[0].caption + "含有无法存入配置文件的字符";
    if (!SkillNumber(row.Caption))
        return SkillFieldMisfit(0, row.Caption);
    if (row.SubItems.size() != SkillSubItems)
        return "有" + std::to_string(row.SubItems.size() + 1) + "个字段，应有" + std::to_string(SkillSubItems + 1) +
               "个";
    for (std::size_t k = 1; k <= SkillSubItems; ++k) {
        if (unwritable(k))
            return columns[k].caption + "含有无法存入配置文件的字符";
        if (!SkillFieldFits(k - 1, row.SubItems[k - 1]))
            return SkillFieldMisfit(k, row.SubItems[k - 1]);
    }
    // The text after the last comma, which the row does not keep.
    return settings::Writable(line) ? std::string() : "行末含有无法存入配置文件的字符";
}

}  // namespace

std::string SkillFieldMisfit(std::size_t column, const std::string &text)
{
    static const std::vector<forms::ListColumn> columns = SkillColumns();
    std::string named = columns.at(column).caption + "“" + text + "”";
    const std::size_t item = column - 1;
    if (column == 0)
        return named + "不是0～" + std::to_string(MaxSkillNumber) + "的整数";
    if (item == SkillItem::Name || item == SkillItem::Description) {
        if (!common::GbkHolds(text))
            return named + "含有GBK编码没有的字符";
        return named + "共" + std::to_string(common::Utf8ToGbk(text).size()) + "字节，超出" +
               std::to_string(item == SkillItem::Name ? SkillNameInputBytes : SkillDescriptionInputBytes) + "字节";
    }
    if (item == SkillItem::Category) {
        std::string names;
        for (const std::string &name : SkillCategories())
            names += (names.empty() ? "" : "、") + name;
        return named + "不是" + names + "之一";
    }
    if (item == SkillItem::Level)
        return named + "不是整数";
    return named + "不是0～" + std::to_string(MaxSkillEffectNumber) + "的特技效果编号";
}

std::string MisfitSkillRowsText(const std::vector<SkillMisfit> &misfits)
{
    constexpr std::size_t named = 10;
    std::string text =
        "特技表中有" + std::to_string(misfits.size()) +
        "个特技的数据不合游戏的特技表，没有写入（0～99号特技保持游戏原有的数据，100号以后的特技为“新增”）：";
    for (std::size_t i = 0; i < misfits.size() && i < named; ++i) {
        const forms::ListItem &row = *misfits[i].row;
        const std::size_t column = misfits[i].column;
        text += "\n特技" + row.Caption + "【" + row.SubItems[SkillItem::Name] + "】的" +
                SkillFieldMisfit(column, row.SubItems[column - 1]);
    }
    if (misfits.size() > named)
        text += "\n……";
    return text;
}

forms::ListItem DefaultSkillRow(int number)
{
    forms::ListItem row;
    row.Caption = std::to_string(number);
    if (number == 255)
        row.SubItems = {"    ", "(255)号特技对应老版本无特技，建议修改剧本设置为(-1)无特技", "", "0"};
    else
        row.SubItems = {"新增", "新增", "", "1"};
    row.SubItems.resize(16);
    row.SubItems.push_back("XXXXXX");
    return row;
}

SkillFileRows ReadSkillFileLines(const std::vector<std::string> &lines)
{
    SkillFileRows out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        forms::ListItem row = ReadSkillLine(lines[i]);
        if (std::string fault = LineFault(lines[i], row); !fault.empty())
            out.badLines.push_back("第" + std::to_string(i + 1) + "行（" + fault + "）");
        else
            out.rows.push_back(std::move(row));
    }
    return out;
}

TSkillPage::TSkillPage(forms::Form *f) : TSkillPageControls(f), form_(f)
{
    LstVwSkill.OnCompare = [this](const forms::ListItem &a, const forms::ListItem &b) {
        return LstVwSkillCompare(a, b);
    };
    SpBtnSkillExport.OnClick = [this] { SpBtnSkillExportClick(); };
    SpBtnSkillImport.OnClick = [this] { SpBtnSkillImportClick(); };
    SpBtnSkillDefault.OnClick = [this] { SpBtnSkillDefaultClick(); };
    NSkillCreate.OnClick = [this] { NSkillCreateClick(); };
    NSkillModify.OnClick = [this] { NSkillModifyClick(); };
    NSkillDelete.OnClick = [this] { NSkillDeleteClick(); };
    LstVwSkill.OnDblClick = [this] { NSkillModifyClick(); };
}

void TSkillPage::ApplySkillTable()
{
    // The rows as they stand now: the progress steps let other commands run.
    const std::vector<forms::ListItem> rows = LstVwSkill.items();
    const std::optional<std::string> refused = CheckSkillRows(rows);
    // Rows whose fields do not fit are left out as incomplete ones are, and
    // told once the tables went in.
    const auto write = [&](const std::function<void(const std::string &)> &tell) {
        WriteSkillTable(host().Game(), rows, host().PackageConvertText());
        if (const std::vector<SkillMisfit> misfits = MisfitSkillRows(rows); !misfits.empty())
            tell(MisfitSkillRowsText(misfits));
    };
    // In the main window the tables are the rule of the list, as its title
    // names it (rules/RuleSteps.h): a failed write names it, and a refused
    // row goes the way of every refused field of an apply.
    auto *window = dynamic_cast<rules::PageHost *>(form_);
    if (!window) {
        if (refused) {
            forms::ui().showMessage(*refused);
            throw common::ValidationFailed();
        }
        write([](const std::string &text) { forms::ui().showMessage(text); });
        return;
    }
    const rules::ApplyContext context = window->applyContext();
    rules::RuleSteps steps(context, {{"tables", {Label209}}});
    steps.enter("tables");
    if (refused && !context.refused(*refused, false, &LstVwSkill))
        return;
    write([&context](const std::string &text) { context.tell(text); });
}

int TSkillPage::LstVwSkillCompare(const forms::ListItem &a, const forms::ListItem &b) const
{
    auto na = SkillNumber(a.Caption), nb = SkillNumber(b.Caption);
    if (na && nb)
        return common::CompareInt(*na, *nb);
    if (na || nb)
        return na ? -1 : 1;
    return a.Caption < b.Caption ? -1 : (a.Caption == b.Caption ? 0 : 1);
}

std::vector<std::string> TSkillPage::SkillFileLines() const
{
    std::vector<std::string> lines;
    for (const forms::ListItem &row : LstVwSkill.items())
        lines.push_back(SkillLine(row));
    return lines;
}

void TSkillPage::SpBtnSkillExportClick()
{
    ExportSeparateFile(host().PackageAppPath(), SeparateFile::Skills, [this] { return SkillFileLines(); });
}

void TSkillPage::SpBtnSkillImportClick()
{
    if (host().PackageCommandRunning())
        return;
    std::string file;
    const std::optional<std::vector<std::string>> lines =
        ImportSeparateFile(host().PackageAppPath(), SeparateFile::Skills, &file);
    if (!lines)
        return;
    SkillFileRows read = ReadSkillFileLines(*lines);
    if (!forms::ui().confirm("导入的特技配置将替换当前全部特技配置，确定要导入么？"))
        return;
    if (!read.badLines.empty()) {
        std::string lines;
        for (const std::string &line : read.badLines)
            lines += (lines.empty() ? "" : "、") + line;
        forms::ui().showMessage("特技配置格式错误！文件 " + forms::ShownPath(file) + " 中以下行没有导入：" + lines);
    }
    LstVwSkill.clear();
    for (forms::ListItem &row : read.rows)
        LstVwSkill.add() = std::move(row);
    LstVwSkill.sort();
}

void TSkillPage::SpBtnSkillDefaultClick()
{
    if (host().PackageCommandRunning())
        return;
    const int target = LstVwSkill.selectedIndex();
    if (target < 0)
        return;
    auto number = SkillNumber(LstVwSkill.item(target).Caption);
    if (!number) {
        forms::ui().showMessage("选中特技的编号不是0～999的整数，无法初始化！");
        return;
    }
    if (!forms::ui().confirm("选中特技当前的配置将丢失，确定要初始化选中特技么？"))
        return;
    forms::ListItem row;
    const auto &lines = LstBxInitSkill.items();
    if (*number < 100 && *number < static_cast<int>(lines.size()))
        row = ReadSkillLine(lines[static_cast<std::size_t>(*number)]);
    else
        row = DefaultSkillRow(*number);
    forms::ListItem &item = LstVwSkill.mutableItem(target);
    item.Caption = row.Caption;
    item.SubItems = std::move(row.SubItems);
}

void TSkillPage::NSkillDeleteClick()
{
    if (host().PackageCommandRunning())
        return;
    const int target = LstVwSkill.selectedIndex();
    if (target < 0)
        return;
    if (!forms::ui().confirm("删除后无法恢复，确定要删除选中特技么？"))
        return;
    auto number = SkillNumber(LstVwSkill.item(target).Caption);
    if (number && *number < 100) {
        forms::ui().showMessage("不能删除100号以前的原始特技！");
        return;
    }
    LstVwSkill.remove(target);
}

}  // namespace packages
