// What the core asks of the window system: message boxes, confirmations, file
// and colour dialogs, showing windows, letting pending messages run and sleeping.
// The Qt front end implements it with real dialogs; tests use ScriptedUi.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace forms {

class Form;

enum class ModalResult { None, Ok, Cancel };

struct FileDialogRequest {
    std::string title;
    std::string filter;  // "说明|*.varn" pairs separated by '|'
    std::string initialDir;
    std::string defaultExt;
    std::string fileName;
    int filterIndex = 1;  // the filter entry chosen at start, counted from 1
};

class Ui {
public:
    virtual ~Ui() = default;

    // A plain message box with an OK button.
    virtual void showMessage(const std::string &text) = 0;
    // A confirmation titled "注意" with OK and Cancel; true for OK.
    virtual bool confirm(const std::string &text) = 0;
    // The same question when OK gives up the user's work: Cancel, which keeps
    // it, is the answer that Enter gives.
    virtual bool confirmKeeping(const std::string &text) { return confirm(text); }
    // The default error report for an error that no handler caught.
    virtual void showError(const std::string &text) = 0;

    virtual std::optional<std::string> openFileDialog(const FileDialogRequest &request) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogRequest &request) = 0;
    // Colour dialog; colours are 0x00BBGGRR.
    virtual std::optional<std::uint32_t> pickColour(std::uint32_t initial) = 0;

    // Shows a window modally and returns how it was closed.
    virtual ModalResult showModal(Form &form) = 0;
    // Shows a window beside the others (brings it forward when already shown).
    virtual void show(Form &form) = 0;
    virtual void close(Form &form) = 0;

    // Opens a document or address with the desktop's default program.
    virtual bool openDocument(const std::string &pathOrUrl) = 0;

    // Lets pending window messages run once.
    virtual void processMessages() = 0;
    virtual void sleep(int milliseconds) = 0;

    // Holds the user's input to the windows, or lets it go again (holds
    // nest; InputHold below). While held, letting messages run redraws the
    // windows, runs their timers and lets a close ask its question, but no
    // key, click, wheel, drop or shortcut reaches a window, except a box or
    // dialog shown since the hold began (a question, a message): what the
    // windows show cannot change, and they show that they take no input.
    virtual void holdInput(bool held) = 0;
};

// Holds the user's input for as long as it lives: an apply reads the window
// under one, so that it writes one state of the window.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

private:
    Ui &ui_;
};

// The Ui in force; a ScriptedUi that answers nothing until one is set.
Ui &ui();
// Sets the Ui in force (nullptr restores the default); returns the previous one.
Ui *setUi(Ui *ui);

}  // namespace forms
