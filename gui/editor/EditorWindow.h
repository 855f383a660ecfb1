// The entity browser window: the command bar, the eight entity lists on tabs
// down the left side, and the status bar, bound to the window's controls.
#pragma once

#include "editor/EditorUnit.h"

#include <QWidget>

namespace gui {

class QtUi;

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(editor::TEditorForm &form, QWidget *owner);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildCommandBar();
    QWidget *buildPages();
    QWidget *buildStatusBar();
    // The pop-up menu "多项修改" on a widget.
    void offerMultiEdit(QWidget *widget);

    editor::TEditorForm &form_;
};

}  // namespace gui
