#include "packages/SeparateFiles.h"

namespace packages {

forms::FileDialogRequest SeparateFileDialog(const std::string &folder, SeparateFile kind)
{
    forms::FileDialogRequest request;
    request.filter = "VARN特技定制数据文件(*.vskl)|*.vskl|VARN效果配置数据文件(*.veft)|*.veft|所有文件(*.*)|*.*";
    request.initialDir = folder;
    request.filterIndex = static_cast<int>(kind);
    return request;
}

}  // namespace packages
