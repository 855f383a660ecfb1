/*
 * Builds the main window, its dialogs and the editor, then links them through plain pointers.
 */
#include "app/Application.h"

namespace app {

Application::Application()
{
    MainForm = std::make_unique<TMainForm>();
    AboutForm = std::make_unique<TAboutForm>();
    LevelForm = std::make_unique<TLevelForm>();
    WaitingForm = std::make_unique<TWaitingForm>();
    CryptForm = std::make_unique<packages::TCryptForm>();
    // Needs MainForm built already, and must itself precede EditorForm, whose constructor takes
    // it.
    MainFormHost = MakeMainFormHost(*MainForm);
    EditorForm = std::make_unique<editor::TEditorForm>(MainFormHost.get());

    // These pointers only borrow: the unique_ptr members keep ownership.
    MainForm->AboutForm = AboutForm.get();
    MainForm->LevelForm = LevelForm.get();
    MainForm->WaitingForm = WaitingForm.get();
    MainForm->CryptForm = CryptForm.get();
    MainForm->EditorForm = EditorForm.get();
}

Application::~Application() = default;

}  // namespace app
