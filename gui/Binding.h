// Binds Qt widgets to the headless controls by name.
//
// Changes flow both ways: a user's edit goes into the control at once (running
// its handlers), and after every dispatched event each binder redraws its widget
// when the control's revision changed. One binder per control kind.
#pragma once

#include "forms/Controls.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace gui {

class Binder {
public:
    explicit Binder(forms::Control *control) : control_(control) {}
    virtual ~Binder() = default;
    // Redraws the widget when the control changed since the last call.
    void refresh(bool force = false);
    forms::Control *control() const { return control_; }
    // Whether the widget follows its control only once a long command has
    // ended (see Bindings::refreshDuringWork): a big list, whose redraw
    // would cost more than the command's step.
    virtual bool followsAfterWork() const { return false; }

protected:
    virtual void pull() = 0;  // control → widget
    void applyCommon(QWidget *w);
    forms::Control *control_;

private:
    std::uint64_t seen_ = 0;
};

class Bindings {
public:
    static Bindings &instance();

    // Runs a handler started by the user, reports an error that escapes it the
    // way the toolkit's default error box does, then redraws what changed.
    void dispatch(const std::function<void()> &handler);
    void refreshAll();
    // Redraws what changed while a long command runs (from its message
    // pump), except the widgets that follow their controls after it.
    void refreshDuringWork();
    // Drops every binding (when the windows go).
    void clear();
    // Drops the bindings of one form's controls and window (before the form
    // and its window go).
    void unbind(const forms::Form &form);

    // Binds a widget to a control; the widget takes the control's name as its
    // object name (so tests find it in the widget tree).
    QWidget *bind(forms::Control &control, QWidget *widget);
    void add(std::unique_ptr<Binder> binder);
    // Keeps a window's title in step with its form's caption.
    void bindWindow(forms::Form &form, QWidget *window);

    // Makes and binds the default widget for a control, placed at `geometry`
    // when one is given: placed before it is bound, a widget shown with its
    // control is not first sized to its content.
    QWidget *make(forms::Control &control, QWidget *parent, const QRect &geometry = {});

private:
    void refresh(bool duringWork);

    std::vector<std::unique_ptr<Binder>> binders_;
    struct WindowBinding {
        forms::Form *form;
        QPointer<QWidget> window;
        std::uint64_t seen;
    };
    std::vector<WindowBinding> windows_;
    bool refreshing_ = false;
    int dispatching_ = 0;  // handlers running, one inside another
};

// The shared key filter hook: asks the control's OnKeyPress whether a typed
// character is taken.
bool filterKey(const forms::KeyPressHandler &handler, char32_t key);

// Runs `handler`, dispatched as the user's event, on a double-click of the
// widget; the double-click goes no further.
void onDoubleClick(QWidget *widget, std::function<void()> handler);

}  // namespace gui
