/*
 * Keeps a form's record of its living controls in step with their construction and destruction. A
 * control with an owner enters itself there on construction and takes itself out on destruction,
 * so the form must outlive it. Form setters raise the form's own revision, and only when the value
 * really changes.
 */
#include "forms/Control.h"

#include <algorithm>
#include <stdexcept>

namespace forms {

Control::Control(Form *owner, std::string name) : owner_(owner), name_(std::move(name))
{
    if (owner_)
        owner_->add(this);
}

Control::~Control()
{
    if (owner_)
        owner_->remove(this);
}

Form::Form(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}

void Form::setCaption(std::string text)
{
    if (text != caption_) {
        caption_ = std::move(text);
        ++revision_;
    }
}

void Form::setVisible(bool on)
{
    if (on != visible_) {
        visible_ = on;
        ++revision_;
    }
}

Control *Form::find(const std::string &name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void Form::add(Control *control)
{
    if (!control->name().empty()) {
        // Checked before either container changes: a constructor that throws gets no destructor
        // call, so nothing would take the pointer out again.
        if (byName_.count(control->name()))
            throw std::logic_error("two controls named " + control->name() + " in form " + name_);
        byName_[control->name()] = control;
    }
    controls_.push_back(control);
}

void Form::remove(Control *control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    auto it = byName_.find(control->name());
    if (it != byName_.end() && it->second == control)
        byName_.erase(it);
}

}  // namespace forms
