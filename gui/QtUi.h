// The Ui of the running program: real dialogs and windows.
#pragma once

#include "forms/Ui.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gui {

class QtUi : public forms::Ui {
public:
    void showMessage(const std::string &text) override;
    bool confirm(const std::string &text) override;
    bool confirmKeeping(const std::string &text) override;
    void showError(const std::string &text) override;
    std::optional<std::string> openFileDialog(const forms::FileDialogRequest &request) override;
    std::optional<std::string> saveFileDialog(const forms::FileDialogRequest &request) override;
    std::optional<std::uint32_t> pickColour(std::uint32_t initial) override;
    forms::ModalResult showModal(forms::Form &form) override;
    void show(forms::Form &form) override;
    void close(forms::Form &form) override;
    bool openDocument(const std::string &pathOrUrl) override;
    void processMessages() override;
    void sleep(int milliseconds) override;
    void holdInput(bool held) override;

    // The window that stands for a form.
    void registerWindow(forms::Form &form, QWidget *window) { windows_[&form] = window; }
    // The window of a form, made by `make` the first time it is needed.
    void registerWindow(forms::Form &form, std::function<QWidget *()> make) { makers_[&form] = std::move(make); }
    void unregisterWindow(forms::Form &form)
    {
        windows_.erase(&form);
        makers_.erase(&form);
    }
    QWidget *windowOf(forms::Form &form);
    // Builds the dialog of a form made for one use (by the form's name): shown
    // modally, then dropped with its bindings.
    using DialogFactory = std::function<QDialog *(forms::Form &form, QWidget *parent)>;
    void registerDialogFactory(std::string formName, DialogFactory factory)
    {
        factories_[std::move(formName)] = std::move(factory);
    }
    // Parent for message boxes.
    QWidget *mainWindow = nullptr;

private:
    static constexpr int kPumpIntervalMs = 20;
    std::map<forms::Form *, QWidget *> windows_;
    std::map<forms::Form *, std::function<QWidget *()>> makers_;
    std::map<std::string, DialogFactory> factories_;
    QElapsedTimer pumpClock_;
    int inputHolds_ = 0;
    std::unique_ptr<QObject> inputFilter_;  // while the input is held
};

}  // namespace gui
