/*
 * Lets the user pick a data file and moves its text between disk and the caller's lines. Import
 * and export share one dialog request, return quietly on cancel, and show an error box when
 * reading or writing fails.
 */
#include "packages/SeparateFiles.h"

#include "common/TextCodec.h"
#include "forms/TextLines.h"
#include "platform/Paths.h"

#include <optional>
#include <stdexcept>

namespace packages {

forms::FileDialogRequest SeparateFileDialog(const std::string &folder, SeparateFile kind)
{
    forms::FileDialogRequest request;
    request.filter = "VARN特技定制数据文件(*.vskl)|*.vskl|VARN效果配置数据文件(*.veft)|*.veft|所有文件(*.*)|*.*";
    request.initialDir = folder;
    // The enum value doubles as the one-based filter position: Effects is 2, the *.veft pair, so
    // reordering the filter string means renumbering the enum.
    request.filterIndex = static_cast<int>(kind);
    return request;
}

std::optional<std::vector<std::string>> ImportSeparateFile(const std::string &folder, SeparateFile kind,
                                                           std::string *chosen)
{
    std::optional<std::string> path = forms::ui().openFileDialog(SeparateFileDialog(folder, kind));
    if (!path)
        return std::nullopt;
    // Set before the read, so a caller gets the path even when reading then fails; a cancel leaves
    // it untouched.
    if (chosen)
        *chosen = *path;
    std::string bytes, why;
    if (!platform::readWholeFile(*path, bytes, &why)) {
        forms::ui().showError("无法打开文件 " + forms::ShownPath(*path) + "：" + why);
        return std::nullopt;
    }
    return forms::SplitLines(common::TextFileToUtf8(bytes));
}

void ExportSeparateFile(const std::string &folder, SeparateFile kind,
                        const std::function<std::vector<std::string>()> &lines)
{
    std::optional<std::string> path = forms::ui().saveFileDialog(SeparateFileDialog(folder, kind));
    if (!path)
        return;
    std::string text;
    // The whole text is built before the file is written, so a std::runtime_error from `lines` or
    // the GBK conversion leaves an existing file as it was.
    try {
        text = common::GbkTextLines(lines());
    } catch (const std::runtime_error &e) {
        forms::ui().showMessage(e.what());
        return;
    }
    std::string why;
    if (!platform::writeWholeFile(*path, text, &why))
        forms::ui().showError("无法写入文件 " + forms::ShownPath(*path) + "：" + why);
}

}  // namespace packages
