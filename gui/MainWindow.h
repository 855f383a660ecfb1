// The main window of the program.
#pragma once

#include "app/Application.h"

#include <QWidget>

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
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    void buildPages();
    void buildStartPanel();
    void buildDialogs();

    app::Application &app_;
    app::TMainForm &form_;
    QtUi &ui_;
    QTabWidget *tabs_ = nullptr;
    bool shown_ = false;
};

}  // namespace gui
