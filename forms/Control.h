// The headless controls: our stand-in for the window toolkit.
//
// Each control has the name the window gives it and registers itself in its form, so the
// settings reader and writer and the Qt binder find it by name. Every change of a
// control's state bumps its revision; the front end redraws what changed after
// each event it dispatches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace forms {

class Form;

class Control {
public:
    Control(Form *owner, std::string name);
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    const std::string &name() const { return name_; }
    Form *owner() const { return owner_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { set(enabled_, on); }
    bool visible() const { return visible_; }
    void setVisible(bool on) { set(visible_, on); }
    const std::string &hint() const { return hint_; }
    void setHint(std::string text) { set(hint_, std::move(text)); }
    const std::string &caption() const { return caption_; }
    void setCaption(std::string text) { set(caption_, std::move(text)); }
    // Why a setting of the main window has no effect in the game, as its tool
    // tip tells it (the window marks such a control); empty for the others.
    const std::string &withoutEffect() const { return withoutEffect_; }
    void setWithoutEffect(std::string text) { set(withoutEffect_, std::move(text)); }
    // A free number for the program's own use (the toolkit's Tag).
    int Tag = 0;

    // Increases on every change of state; the front end compares it.
    std::uint64_t revision() const { return revision_; }
    void touch() { ++revision_; }

protected:
    template <class T> void set(T &field, T value)
    {
        if (field != value) {
            field = std::move(value);
            touch();
        }
    }

private:
    Form *owner_;
    std::string name_;
    bool enabled_ = true;
    bool visible_ = true;
    std::string hint_;
    std::string caption_;
    std::string withoutEffect_;
    std::uint64_t revision_ = 1;
};

// A window: holds its controls by name.
class Form {
public:
    explicit Form(std::string name, std::string caption = {});
    virtual ~Form() = default;
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    const std::string &name() const { return name_; }
    const std::string &caption() const { return caption_; }
    void setCaption(std::string text);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    int clientWidth = 0;
    int clientHeight = 0;
    std::uint64_t revision() const { return revision_; }
    // Called by the front end after every event it dispatches (and from
    // the message pumps of long commands), before it redraws: brings what
    // the form shows of its controls' state up to date.
    virtual void beforeRedraw() {}
    // Asked when the user confirms the form shown as a modal dialog (its OK
    // button or Enter): false keeps the dialog open with what the user
    // typed, the handler having said why. Unset, the dialog closes.
    std::function<bool()> OnOkQuery;
    bool okQuery() { return !OnOkQuery || OnOkQuery(); }

    // Controls in order of creation.
    const std::vector<Control *> &controls() const { return controls_; }
    Control *find(const std::string &name) const;
    template <class T> T *find(const std::string &name) const { return dynamic_cast<T *>(find(name)); }

    // Called by controls.
    void add(Control *control);
    void remove(Control *control);

private:
    std::string name_;
    std::string caption_;
    bool visible_ = false;
    std::uint64_t revision_ = 1;
    std::vector<Control *> controls_;
    std::map<std::string, Control *> byName_;
};

}  // namespace forms
