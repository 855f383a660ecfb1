/*
 * Keeps track of the Ui in force and plays the user's part from queues of prepared answers.
 * Callers get the current Ui from ui(), which falls back to one shared ScriptedUi, so records and
 * answers left in that one last from call to call.
 */
#include "forms/ScriptedUi.h"

#include "forms/Control.h"

namespace forms {

namespace {
ScriptedUi &fallbackUi()
{
    static ScriptedUi fallback;
    return fallback;
}
Ui *current = nullptr;
}  // namespace

Ui &ui() { return current ? *current : fallbackUi(); }

Ui *setUi(Ui *ui)
{
    Ui *previous = current;
    current = ui;
    return previous;
}

// The reference is bound once, so the release reaches the same Ui that took the hold, even if
// setUi is called in between.
InputHold::InputHold() : ui_(ui()) { ui_.holdInput(true); }

InputHold::~InputHold() { ui_.holdInput(false); }

bool ScriptedUi::confirm(const std::string &text)
{
    confirmations.push_back(text);
    if (duringConfirm)
        duringConfirm();
    // Looked at only after duringConfirm has run, so that hook can still queue the answer to this
    // very question.
    if (confirmAnswers.empty())
        return true;
    bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedUi::openFileDialog(const FileDialogRequest &request)
{
    fileDialogs.push_back(request);
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedUi::saveFileDialog(const FileDialogRequest &request)
{
    // Open and save dialogs share one record and one answer queue, in call order.
    return openFileDialog(request);
}

std::optional<std::uint32_t> ScriptedUi::pickColour(std::uint32_t)
{
    if (colourAnswers.empty())
        return std::nullopt;
    auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

ModalResult ScriptedUi::showModal(Form &form)
{
    modalForms.push_back(form.name());
    // A script's OK that the form refuses leaves the dialog open for the
    // next script, as the window does for the user.
    while (!modalScripts.empty()) {
        // Taken off the queue before it runs, so a script that opens another modal window leaves
        // the next script to that window.
        auto script = std::move(modalScripts.front());
        modalScripts.pop_front();
        const ModalResult result = script(form);
        if (result != ModalResult::Ok || form.okQuery())
            return result;
    }
    return ModalResult::Cancel;
}

void ScriptedUi::show(Form &form)
{
    shownForms.push_back(form.name());
    form.setVisible(true);
}

void ScriptedUi::close(Form &form) { form.setVisible(false); }

}  // namespace forms
