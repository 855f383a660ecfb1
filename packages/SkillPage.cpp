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
// save fail; a field that does not fit (SkillFieldFault). Empty when nothing
// is.
std::string LineFault(const std::string &line, const forms::ListItem &row)
{
    static const std::vector<forms::ListColumn> columns = SkillColumns();
    const auto unwritable = [&](std::size_t k) {
        return !settings::Writable(k == 0 ? row.Caption : row.SubItems[k - 1]);
    };
    if (unwritable(0))
        return columns[0].caption + "含有无法存入配置文件的字符";
    if (std::optional<std::string> fault = SkillFieldFault(0, row.Caption))
        return *fault;
    if (row.SubItems.size() != SkillSubItems)
        return "有" + std::to_string(row.SubItems.size() + 1) + "个字段，应有" + std::to_string(SkillSubItems + 1) +
               "个";
    for (std::size_t k = 1; k <= SkillSubItems; ++k) {
        if (unwritable(k))
            return columns[k].caption + "含有无法存入配置文件的字符";
        if (std::optional<std::string> fault = SkillFieldFault(k, row.SubItems[k - 1]))
            return *fault;
    }
    // The text after the last comma, which the row does not keep.
    return settings::Writable(line) ? std::string() : "行末含有无法存入配置文件的字符";
}

// The numbers of lines ("第3、9行") as the messages give them, 1-based.
std::string LineNumbers(const std::vector<std::size_t> &lines)
{
    std::string text;
    for (std::size_t i : lines)
        text += (text.empty() ? "" : "、") + std::to_string(i + 1);
    return "第" + text + "行";
}

// The selected rows of a list that a command acts on, once the user
// confirmed: the question asks only about what can be done. With no row
// that `can` takes, `refusal` is told and nothing asked; the other selected
// rows are told by their count (`leftOut`) before the question. Empty when
// nothing is to be done.
std::vector<int> ConfirmedRows(const forms::ListView &list, const std::function<bool(const forms::ListItem &)> &can,
                               const std::string &refusal, const std::function<std::string(int)> &leftOut,
                               const std::string &question)
{
    std::vector<int> rows;
    int others = 0;
    for (int r = 0; r < list.count(); ++r) {
        if (!list.item(r).Selected)
            continue;
        if (can(list.item(r)))
            rows.push_back(r);
        else
            ++others;
    }
    if (rows.empty()) {
        if (others > 0)
            forms::ui().showMessage(refusal);
        return rows;
    }
    if (!forms::ui().confirm((others > 0 ? leftOut(others) + "\n" : std::string()) + question))
        rows.clear();
    return rows;
}

}  // namespace

std::string SkillRowsLeftOutMessage(const std::vector<LeftOutSkillRow> &leftOut)
{
    constexpr std::size_t named = 10;
    std::string text =
        "特技表中有" + std::to_string(leftOut.size()) +
        "个特技的数据不合游戏的特技表，没有写入（0～99号特技保持游戏原有的数据，100号以后的特技为“新增”）：";
    for (std::size_t i = 0; i < leftOut.size() && i < named; ++i) {
        const forms::ListItem &row = *leftOut[i].row;
        const std::size_t column = leftOut[i].column;
        text += "\n特技" + row.Caption + "【" + row.SubItems[SkillItem::Name] + "】的" +
                SkillFieldFault(column, row.SubItems[column - 1]).value_or("");
    }
    if (leftOut.size() > named)
        text += "\n……";
    return text;
}

forms::ListItem DefaultSkillRow(int number)
{
    forms::ListItem row;
    row.Caption = std::to_string(number);
    row.SubItems.resize(SkillSubItems);
    // Skill 255 stands for "no skill" in older scenarios.
    const bool noSkill = number == 255;
    row.SubItems[SkillItem::Name] = noSkill ? "    " : "新增";
    row.SubItems[SkillItem::Description] =
        noSkill ? "(255)号特技对应老版本无特技，建议修改剧本设置为(-1)无特技" : "新增";
    row.SubItems[SkillItem::Level] = noSkill ? "0" : "1";
    row.SubItems[SkillItem::Mask] = "XXXXXX";
    return row;
}

SkillFileRows ReadSkillFileLines(const std::vector<std::string> &lines)
{
    // Each line read, and the lines of each number 0-999.
    std::vector<std::pair<std::size_t, forms::ListItem>> read;
    std::vector<std::vector<std::size_t>> linesOf(MaxSkillNumber + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        forms::ListItem row = ReadSkillLine(lines[i]);
        if (const std::optional<int> number = SkillNumber(row.Caption))
            linesOf[static_cast<std::size_t>(*number)].push_back(i);
        read.emplace_back(i, std::move(row));
    }
    SkillFileRows out;
    for (auto &[i, row] : read) {
        std::string fault = LineFault(lines[i], row);
        const std::optional<int> number = SkillNumber(row.Caption);
        if (number && fault.empty()) {
            // A skill on two lines: which of them the user meant, nobody knows.
            std::vector<std::size_t> others = linesOf[static_cast<std::size_t>(*number)];
            std::erase(others, i);
            if (!others.empty())
                fault = "编号“" + row.Caption + "”与" + LineNumbers(others) + "重复";
        }
        if (fault.empty()) {
            out.rows.push_back(std::move(row));
            continue;
        }
        out.refusedLines.push_back(LineNumbers({i}) + "（" + fault + "）");
        if (number)
            out.refusedSkills.push_back(*number);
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
        if (const std::vector<LeftOutSkillRow> leftOut = SkillRowsLeftOut(rows); !leftOut.empty())
            tell(SkillRowsLeftOutMessage(leftOut));
        if (const std::string told = SkillTextsTold(rows, host().PackageConvertText()); !told.empty())
            tell(told);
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
    std::string refused;
    if (!read.refusedLines.empty()) {
        refused = "特技配置格式错误！文件 " + forms::ShownPath(file) + " 中以下行不能导入：";
        for (std::size_t i = 0; i < read.refusedLines.size(); ++i)
            refused += (i ? "、" : "") + read.refusedLines[i];
        refused += "\n";
    }
    if (read.rows.empty()) {
        forms::ui().showMessage(refused.empty() ? "文件 " + forms::ShownPath(file) + " 中没有特技配置，特技列表没有改变。"
                                                : refused + "文件中没有可以导入的特技，特技列表没有改变。");
        return;
    }
    if (!forms::ui().confirm(refused + (refused.empty() ? "" : "这些行的特技保持当前的配置；") +
                             "导入的特技配置将替换当前全部特技配置，确定要导入么？"))
        return;
    // The skills of refused lines keep their rows; the other rows go.
    std::vector<bool> kept(MaxSkillNumber + 1, false);
    for (int number : read.refusedSkills)
        kept[static_cast<std::size_t>(number)] = true;
    std::vector<forms::ListItem> &items = LstVwSkill.mutableItems();
    std::erase_if(items, [&kept](const forms::ListItem &row) {
        const std::optional<int> number = SkillNumber(row.Caption);
        return !number || !kept[static_cast<std::size_t>(*number)];
    });
    for (forms::ListItem &row : read.rows)
        items.push_back(std::move(row));
    LstVwSkill.sort();
}

void TSkillPage::SpBtnSkillDefaultClick()
{
    if (host().PackageCommandRunning())
        return;
    const std::vector<int> rows = ConfirmedRows(
        LstVwSkill, [](const forms::ListItem &row) { return SkillNumber(row.Caption).has_value(); },
        "选中特技的编号不是0～999的整数，无法初始化！",
        [](int others) {
            return "选中的特技中有" + std::to_string(others) + "个的编号不是0～999的整数，无法初始化，将保持原样。";
        },
        "选中特技当前的配置将丢失，确定要初始化选中特技么？");
    const auto &lines = LstBxInitSkill.items();
    for (int target : rows) {
        const int number = *SkillNumber(LstVwSkill.item(target).Caption);
        forms::ListItem row = number < 100 && number < static_cast<int>(lines.size())
                                  ? ReadSkillLine(lines[static_cast<std::size_t>(number)])
                                  : DefaultSkillRow(number);
        forms::ListItem &item = LstVwSkill.mutableItem(target);
        item.Caption = std::move(row.Caption);
        item.SubItems = std::move(row.SubItems);
    }
}

void TSkillPage::NSkillDeleteClick()
{
    if (host().PackageCommandRunning())
        return;
    // The game's own skills 0-99 stay.
    const std::vector<int> rows = ConfirmedRows(
        LstVwSkill,
        [](const forms::ListItem &row) {
            const std::optional<int> number = SkillNumber(row.Caption);
            return !number || *number >= 100;
        },
        "不能删除100号以前的原始特技！",
        [](int others) {
            return "选中的特技中有" + std::to_string(others) + "个是100号以前的原始特技，不能删除，将保留。";
        },
        "删除后无法恢复，确定要删除选中特技么？");
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        LstVwSkill.remove(*r);
}

}  // namespace packages
