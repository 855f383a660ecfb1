/*
 * Supplies the skill page's controls with their fixed texts: the list columns, the default lines
 * split from one built-in string, and a notice put together from what the skills still lack.
 */
#include "packages/SkillPageControls.h"

#include "forms/TextLines.h"

// Declared before the namespace opens, so that it names the global array; inside packages it would
// be a different symbol.
extern const char InitSkillLines[];

namespace packages {

std::vector<forms::ListColumn> SkillColumns()
{
    // Column 0 shows a row's Caption and column k its SubItems[k - 1], so the mask is column 17,
    // in SubItems[16].
    std::vector<forms::ListColumn> columns = {{"编号", 40}, {"名称", 72}, {"说明", 300}, {"类型"}, {"等级"}};
    for (int i = 1; i <= 12; ++i)
        columns.push_back({"组合" + std::to_string(i)});
    columns.push_back({"适配兵科", 60});
    return columns;
}

std::vector<std::string> defaultSkillLines() { return forms::SplitLines(InitSkillLines); }

std::string SkillNotice(bool rowsComplete, std::string_view missingFiles)
{
    std::string text = "注意：组合特技功能总是应用；与其他修改器的隐藏特技功能同时使用会导致游戏退出。";
    if (!rowsComplete)
        text += "组合效果和适用兵种在0～99号特技数据都完整时（例如导入完整的*.vskl文件后）才生效；";
    if (rowsComplete && missingFiles.empty())
        return text;
    // Only the last blank becomes 和: "0090A000 0090A090" turns into "0090A000 和 0090A090", while a
    // single name stays as it is.
    std::string files(missingFiles);
    if (const std::size_t blank = files.rfind(' '); blank != std::string::npos)
        files.replace(blank, 1, " 和 ");
    text += "100号以后的扩展特技需";
    if (!files.empty())
        text += "在程序目录的 blocks 文件夹中放入代码块文件 " + files + (rowsComplete ? "" : "，并");
    if (!rowsComplete)
        text += "备齐0～99号特技的完整数据";
    // A blank between the last file name and 后, as in the tips.
    return text + (rowsComplete ? " 后才生效。" : "后才生效。");
}

TSkillPageControls::TSkillPageControls(forms::Form *f)
    : TSSkill(f, "TSSkill", "特技"),
      Label209(f, "Label209", "扩展特技数量与组合特技："),
      LblSkillNotice(f, "LblSkillNotice", SkillNotice(false, "0090A000 0090A090")),
      SpBtnSkillExport(f, "SpBtnSkillExport"),
      SpBtnSkillImport(f, "SpBtnSkillImport"),
      SpBtnSkillDefault(f, "SpBtnSkillDefault"),
      NSkillCreate(f, "NSkillCreate", "新增组合特技"),
      NSkillModify(f, "NSkillModify", "修改特技属性"),
      NSkillDelete(f, "NSkillDelete", "删除组合特技"),
      LstBxInitSkill(f, "LstBxInitSkill", defaultSkillLines()),
      LstVwSkill(f, "LstVwSkill", SkillColumns())
{
    SpBtnSkillExport.setHint("单独导出特技配置");
    SpBtnSkillImport.setHint("单独导入特技配置");
    SpBtnSkillDefault.setHint("恢复特技默认配置");
    // Hidden storage for the defaults: the page's reset takes the line whose index equals the
    // skill number, for numbers below 100.
    LstBxInitSkill.setVisible(false);
    LstVwSkill.multiSelect = true;  // delete and reset act on every selected row, modify on the first
}

}  // namespace packages
