// What the entity editor uses of the main window, served by the main window.
#pragma once

#include "editor/EditorHost.h"

#include <memory>

namespace app {

class TMainForm;

std::unique_ptr<editor::EditorHost> MakeEditorHost(TMainForm &main);

}  // namespace app
