// Pieces shared by the browser window's source files.
#pragma once

#include "editor/EditorUnit.h"
#include "forms/Ui.h"

#include <array>

namespace editor {

// Marks the window busy for one read or save; a second command refuses to start.
class CommandGuard {
public:
    // The guard is entered only if neither this window nor the main window is running a command.
    // Callers must test it and give up when it is false.
    explicit CommandGuard(TEditorForm &form) : form_(form), entered_(!form.busy_ && !form.host().MainCommandRunning())
    {
        if (!entered_)
            return;
        form_.busy_ = true;
        for (forms::SpeedButton *b : buttons())
            b->setEnabled(false);
    }
    ~CommandGuard()
    {
        // A refused guard must not touch busy_ or the buttons, which belong to the command still
        // running.
        if (!entered_)
            return;
        form_.busy_ = false;
        for (forms::SpeedButton *b : buttons())
            b->setEnabled(true);
    }
    // A copy's destructor would clear busy_ while the first guard still holds it.
    CommandGuard(const CommandGuard &) = delete;
    CommandGuard &operator=(const CommandGuard &) = delete;
    explicit operator bool() const { return entered_; }

private:
    // SpBtnReadSave is left out on purpose of the list: the constructor of the form disables it,
    // and the guard's destructor would enable it.
    std::array<forms::SpeedButton *, 5> buttons()
    {
        return {&form_.SpBtnReadMemory, &form_.SpBtnReadScen, &form_.SpBtnReadMake, &form_.SpBtnReadGlobal,
                &form_.SpBtnSave};
    }
    TEditorForm &form_;
    bool entered_;
};

template <class R> inline void TEditorForm::ListRow(forms::ListView &list, int tab, const R &record,
                                                    void (TEditorForm::*fill)(forms::ListItem &, const R &) const)
{
    (this->*fill)(list.add(), record);
    // Only the visible page's list may write the total. The messages processed next let handlers
    // run between two rows.
    if (PageCtrl.activePageIndex() == tab)
        SetCount(list);
    forms::ui().processMessages();
}

}  // namespace editor
