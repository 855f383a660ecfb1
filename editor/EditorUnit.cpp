#include "editor/EditorUnit.h"

namespace editor {

TEditorForm::TEditorForm() : forms::Form("EditorForm", "数据编辑工具")
{
    clientWidth = 800;
    clientHeight = 600;
}

}  // namespace editor
