// The main window as the entity editor sees it: the adapter of the
// editor's port (editor::EditorHost) to TMainForm.
#pragma once

#include "editor/EditorHost.h"

#include <memory>

namespace app {

class TMainForm;

std::unique_ptr<editor::EditorHost> MakeMainFormHost(TMainForm &main);

}  // namespace app
