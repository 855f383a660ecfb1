// The program's windows, created in their fixed order and kept until the end.
#pragma once

#include "app/MainFormHost.h"
#include "app/MainUnit.h"
#include "app/SmallDialogs.h"
#include "editor/EditorUnit.h"
#include "packages/CryptUnit.h"

#include <memory>

namespace app {

class Application {
public:
    Application();
    ~Application();

    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TAboutForm> AboutForm;
    std::unique_ptr<TLevelForm> LevelForm;
    std::unique_ptr<TWaitingForm> WaitingForm;
    std::unique_ptr<packages::TCryptForm> CryptForm;
    std::unique_ptr<editor::TEditorForm> EditorForm;
    std::unique_ptr<editor::EditorHost> MainFormHost;  // the main window as the editor sees it
};

}  // namespace app
