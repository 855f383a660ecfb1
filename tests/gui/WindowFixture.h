// The real main window in a fresh program folder, for window tests under Xvfb.
#pragma once

#include "app/Application.h"
#include "gui/MainWindow.h"
#include "gui/QtUi.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/HoldSpace.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A Ui with the real windows but without blocking message boxes: messages
// and errors are recorded.
class RecordingQtUi : public gui::QtUi {
public:
    void showMessage(const std::string &text) override
    {
        messages.push_back(text);
        if (duringMessage)
            duringMessage(text);
    }
    void showError(const std::string &text) override { errors.push_back(text); }
    bool confirm(const std::string &text) override
    {
        messages.push_back(text);
        return realQuestions ? gui::QtUi::confirm(text) : true;
    }
    bool confirmKeeping(const std::string &text) override
    {
        messages.push_back(text);
        return realQuestions ? gui::QtUi::confirmKeeping(text) : true;
    }
    // The colour dialog answers with the next scripted answer (cancelled
    // when none is left).
    std::optional<std::uint32_t> pickColour(std::uint32_t) override
    {
        if (colourAnswers.empty())
            return std::nullopt;
        const std::optional<std::uint32_t> answer = colourAnswers.front();
        colourAnswers.pop_front();
        return answer;
    }
    // Scripted file dialogs: answers are taken in order; with none left the
    // real dialog shows.
    std::optional<std::string> openFileDialog(const forms::FileDialogRequest &request) override
    {
        if (fileAnswers.empty())
            return gui::QtUi::openFileDialog(request);
        auto answer = fileAnswers.front();
        fileAnswers.erase(fileAnswers.begin());
        return answer;
    }
    std::optional<std::string> saveFileDialog(const forms::FileDialogRequest &request) override
    {
        if (fileAnswers.empty())
            return gui::QtUi::saveFileDialog(request);
        auto answer = fileAnswers.front();
        fileAnswers.erase(fileAnswers.begin());
        return answer;
    }
    // With an answer set, documents are not opened: each is recorded and
    // given that answer.
    bool openDocument(const std::string &pathOrUrl) override
    {
        if (!documentOpens)
            return gui::QtUi::openDocument(pathOrUrl);
        openedDocuments.push_back(pathOrUrl);
        return *documentOpens;
    }
    // Runs at every message pump of a command, before the pump.
    void processMessages() override
    {
        if (duringPump)
            duringPump();
        gui::QtUi::processMessages();
    }
    std::function<void()> duringPump;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    // Questions show in the real box (else each is answered OK at once).
    bool realQuestions = false;
    std::optional<bool> documentOpens;
    std::vector<std::string> openedDocuments;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
    std::vector<std::optional<std::string>> fileAnswers;
    // Runs where the message would show (it may show the real box).
    std::function<void(const std::string &)> duringMessage;
};

// A way text comes into a field by the mouse, not the keys: `bring` puts
// the text into `target` (the widget that takes the field's mouse and
// drops), as a user does.
struct MouseTextWay {
    const char *name;
    std::function<void(QWidget *target, const QString &text)> bring;
};
// A drop of the text, and, where the display has an X11 selection, the
// middle button's paste of the selection holding it.
std::vector<MouseTextWay> mouseTextWays();

// The program's window in a program folder of its own. What the window
// would otherwise share with other tests running at the same time is the
// test's own: its holds are in a space of its own (HoldSpace), and the
// main form lists no process of the machine (the scan's tick, every 3 s,
// attaches no other test's game) until a test shows it its own (a
// OnlyProcesses view, or fakeGames) and after, when the test sets
// `noGames` back.
class WindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // A new program (as a start of it), seeing `noGames`.
    void newApplication();

    // Runs the event loop until `done` holds or `ms` pass; returns `done()`.
    bool waitFor(const std::function<bool()> &done, int ms);
    // Saves a picture of a widget as a test artefact.
    void saveScreenshot(QWidget *widget, const std::string &fileName);
    // Saves a picture of the whole screen (where the windows lie on it).
    void saveDesktopScreenshot(const std::string &fileName);
    // Runs `open`, which shows a modal dialog and waits for it to close: while
    // the dialog shows, `look` is called with it until it returns true, and the
    // dialog is then cancelled (after ten seconds without fail). True when
    // `look` returned true.
    bool lookAtModalDialog(const std::function<void()> &open, const std::function<bool(QDialog *)> &look);
    // The same for a message box: `look` is called once with it, after its
    // events ran.
    bool lookAtMessageBox(const std::function<void()> &open, const std::function<void(QMessageBox &)> &look);
    // Shows a message in the real box, as the user sees it, and saves a
    // picture of the screen with it as `fileName`; closes it. True when the
    // box showed.
    bool showMessageBoxShot(const std::string &text, const std::string &fileName);
    // The text a message box shows, as plain text, without the characters
    // that only keep a line together or let it break.
    static QString messageBoxText(const QMessageBox &box);
    // The window of the program that a command showed, by its name, once it
    // is visible; null when none of that name shows within two seconds.
    QWidget *shownWindow(const QString &name);
    // Imports a skill file of complete rows 0-99 through the skill page's
    // import button, as a user does.
    void importCompleteSkillFile();
    // The program's UI data files in its folder and a fake game, ready, as
    // the game the window applies into (until the test ends).
    void attachReadyFakeGame();
    testsupport::FakeProcessSystem fakeGames;
    // No process: what the main form lists unless a test shows it a game.
    testsupport::FakeProcessSystem noGames;

    std::filesystem::path dir;
    RecordingQtUi ui;
    std::unique_ptr<app::Application> application;
    std::unique_ptr<gui::MainWindow> window;

    static QApplication *qt;

private:
    std::filesystem::path previous_;
    std::optional<HoldSpace> holds_;
};

// What a person sees clipped or covered in a window: a label, check box or
// radio button whose text is wider than the widget, a group box's first row
// over its title, two visible sibling widgets that overlap. Every tab of the
// window's tab widgets is shown in turn; each fault is named by its widgets'
// names or texts.
std::vector<std::string> LayoutFaults(QWidget *window);
// The faults one to a line, for a test's failure message.
std::string Listed(const std::vector<std::string> &faults);

// Whether a shown window sits centred on the desktop (on the free area of
// its screen, give or take a window frame).
::testing::AssertionResult CentredOnDesktop(const QWidget *window);

// A main window shown past its start panel with one rule page selected.
class PageWindow : public WindowFixture {
protected:
    explicit PageWindow(const char *sheet) : sheet_(sheet) {}
    void SetUp() override;
    // Writes what the program folder `dir` holds at the start, before the
    // window opens: nothing beyond the fresh folder unless a fixture adds it.
    virtual void fillFolder() {}
    // Selects the page whose tab sheet is named `sheet`.
    void showPage(const char *sheet);
    // Types `text` into the edit named `edit` as a user does, presses
    // 应用修改 and waits for the apply's end; the game it wrote into
    // (attachReadyFakeGame) is left.
    void typeAndApply(const char *edit, const char *text);

    template <class T> T *widget(const char *name)
    {
        auto *w = window->findChild<T *>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The names of the page's controls that have widgets on the page; each
    // is checked to be visible and inside the window.
    std::vector<std::string> controlsShownInsideTheWindow();

    QTabWidget *tabs = nullptr;

private:
    const char *sheet_;
};

}  // namespace testsupport
