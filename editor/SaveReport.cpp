#include "editor/SaveReport.h"

#include "editor/EditorUnit.h"

namespace editor {

std::string RecordLabel(const char *kind, int index, const std::string &name)
{
    std::string label = kind + std::to_string(index);
    if (!name.empty())
        label += "(" + name + ")";
    return label;
}

std::string SaveReport::message() const
{
    if (!stopped && failed == 0 && conflicts.empty())
        return msg::SaveDone;
    std::string text;
    if (stopped)
        text += "无法读取MORAV内存数据，保存已中止！";
    if (failed > 0)
        text += (text.empty() ? "" : "\n") + std::string("有") + std::to_string(failed) + "个对象保存失败！";
    if (!conflicts.empty()) {
        text += (text.empty() ? "" : "\n") + std::string(inFile ? "以下对象的文件数据已在外部发生变动，未保存："
                                                                : "以下对象的内存数据已在外部发生变动，未保存：");
        for (std::size_t i = 0; i < conflicts.size(); ++i)
            text += (i ? "、" : "") + conflicts[i];
        text += inFile ? "\n请重新读取文件后再进行修改！" : "\n请重新刷新内存数据后再进行修改！";
    }
    if (written > 0)
        text += "\n其余" + std::to_string(written) + "个对象已保存。";
    return text;
}

}  // namespace editor
