// A Ui for tests: records every message and answers from scripts.
#pragma once

#include "forms/Ui.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace forms {

class ScriptedUi : public Ui {
public:
    void showMessage(const std::string &text) override
    {
        messages.push_back(text);
        if (duringMessage)
            duringMessage(text);
    }
    bool confirm(const std::string &text) override;
    void showError(const std::string &text) override { errors.push_back(text); }
    std::optional<std::string> openFileDialog(const FileDialogRequest &request) override;
    std::optional<std::string> saveFileDialog(const FileDialogRequest &request) override;
    std::optional<std::uint32_t> pickColour(std::uint32_t initial) override;
    ModalResult showModal(Form &form) override;
    void show(Form &form) override;
    void close(Form &form) override;
    bool openDocument(const std::string &pathOrUrl) override
    {
        openedDocuments.push_back(pathOrUrl);
        return documentOpens;
    }
    void processMessages() override
    {
        ++pumps;
        if (onProcessMessages)
            onProcessMessages();
        if (onUserInput && inputHolds == 0)
            onUserInput();
    }
    void holdInput(bool held) override { inputHolds += held ? 1 : -1; }
    void sleep(int milliseconds) override
    {
        sleeps.push_back(milliseconds);
        sleptMs += milliseconds;
        if (onSleep)
            onSleep(milliseconds);
    }

    // What happened.
    std::vector<std::string> messages;
    std::vector<std::string> confirmations;
    std::vector<std::string> errors;
    bool documentOpens = true;  // what openDocument answers
    std::vector<std::string> shownForms;
    std::vector<std::string> modalForms;
    std::vector<std::string> openedDocuments;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<int> sleeps;
    long long sleptMs = 0;
    int pumps = 0;
    // The holds of the user's input in force (holdInput).
    int inputHolds = 0;

    // Scripted answers, taken in order; when empty: confirm → true, dialogs →
    // cancelled, modal → Cancel.
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
    // Runs while a modal window is shown (to fill its controls) and gives its result.
    std::deque<std::function<ModalResult(Form &)>> modalScripts;
    std::function<void()> onProcessMessages;
    // The user's input, delivered at a pump as the window delivers it: not
    // while the input is held.
    std::function<void()> onUserInput;
    // Runs at every sleep, with its length.
    std::function<void(int)> onSleep;
    // Runs inside every question before its answer is taken, as a timer
    // tick may while a question waits.
    std::function<void()> duringConfirm;
    // Runs while a message shows.
    std::function<void(const std::string &)> duringMessage;
};

// Installs a ScriptedUi for the lifetime of the guard.
class ScopedUi {
public:
    explicit ScopedUi(Ui &ui) : previous_(setUi(&ui)) {}
    ~ScopedUi() { setUi(previous_); }
    ScopedUi(const ScopedUi &) = delete;
    ScopedUi &operator=(const ScopedUi &) = delete;

private:
    Ui *previous_;
};

}  // namespace forms
