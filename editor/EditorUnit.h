// The entity browser window.
#pragma once

#include "forms/Controls.h"

namespace editor {

class TEditorForm : public forms::Form {
public:
    TEditorForm();
};

}  // namespace editor
