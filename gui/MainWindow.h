// The main window of the program.
#pragma once

#include "app/Application.h"

#include <QWidget>

#include <vector>

class QTabWidget;

namespace gui {

class QtUi;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(app::Application &application, QtUi &ui);
    ~MainWindow() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    void buildPages();
    void buildStartPanel();
    void buildDialogs();
    // The tab captions and the pages shown with the window, made right after
    // its first frame (or once the start panel goes).
    void completeAfterFirstFrame();
    // Called for every frame drawn of the window or of the start panel over it.
    void frameDrawn();

    app::Application &app_;
    app::TMainForm &form_;
    QtUi &ui_;
    QTabWidget *tabs_ = nullptr;
    bool shown_ = false;
    bool loadStarted_ = false;  // the start's loads (after the first frame)
    // True until the window's first frame: pages shown meanwhile wait for it.
    bool waitForFrame_ = true;
    QWidget *startPanel_ = nullptr;
    std::vector<QObject *> lazyPages_;  // one for each page, owned by the tab widget
};

}  // namespace gui
