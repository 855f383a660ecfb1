/*
 * Turns the outcome of a save into the text shown to the user. RecordLabel makes the label of one
 * record, and message() gives each kind of trouble its own line, with Named joining the labels of
 * a list. The troubles come first and what was saved comes last.
 */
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

namespace {

// "<head>A、B、C", or nothing for no records.
std::string Named(const char *head, const std::vector<std::string> &labels)
{
    std::string text;
    // The head goes before the first label in place of a separator, so an empty list yields no
    // text at all.
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += (i ? "、" : head) + labels[i];
    return text;
}

}  // namespace

std::string SaveReport::message() const
{
    // `saved` and `written` are not tested, being no trouble. They are reported below only beside
    // some trouble, which is why the count can speak of "the other" records.
    if (!stopped && failed == 0 && conflicts.empty() && notWritten.empty() && inPart.empty() && notReached.empty())
        return msg::SaveDone;
    std::vector<std::string> lines;
    if (stopped)
        lines.emplace_back("无法读取MORAV内存数据，保存已中止！");
    if (failed > 0)
        lines.push_back("有" + std::to_string(failed) + "个对象保存失败！");
    if (!notWritten.empty())
        lines.push_back(Named("以下对象写入MORAV内存失败，未保存：", notWritten));
    if (!inPart.empty())
        lines.push_back(Named("以下对象写入MORAV内存时失败，可能只写入了一部分，未保存：", inPart));
    if (!conflicts.empty()) {
        lines.push_back(Named(inFile ? "以下对象的文件数据已在外部发生变动，未保存："
                                     : "以下对象的内存数据已在外部发生变动，未保存：",
                              conflicts));
        lines.emplace_back(inFile ? "请重新读取文件后再进行修改！" : "请重新刷新内存数据后再进行修改！");
    }
    if (!notReached.empty())
        lines.push_back(Named("以下对象因保存中止未保存：", notReached));
    if (!saved.empty())
        lines.push_back(Named("以下对象已保存：", saved));
    if (written > 0)
        lines.push_back("其余" + std::to_string(written) + "个对象已保存。");
    std::string text;
    for (const std::string &line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace editor
