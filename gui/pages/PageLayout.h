// Small helpers to lay out a page: group boxes of check boxes with the
// controls that follow them, fixed-width fields, notes and panel openers.
#pragma once

#include "forms/Controls.h"
#include "gui/Binding.h"
#include "gui/Text.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace gui {

// Makes and binds the widget of a control.
inline QWidget *bound(forms::Control &control, QWidget *parent = nullptr)
{
    return Bindings::instance().make(control, parent);
}

// A group box with a caption and a vertical layout.
inline QGroupBox *groupBox(const QString &caption, QWidget *parent = nullptr)
{
    auto *box = new QGroupBox(caption, parent);
    new QVBoxLayout(box);
    return box;
}

// A row of widgets, left to right, with a stretch at the end.
inline QWidget *row(std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets)
        l->addWidget(x);
    l->addStretch();
    return w;
}

inline QLabel *label(const QString &text) { return new QLabel(text); }

// A bound control of a fixed width.
inline QWidget *fixed(forms::Control &control, int width)
{
    QWidget *w = bound(control);
    w->setFixedWidth(width);
    return w;
}

// A grey line of explanation under a setting.
inline QLabel *note(const QString &text)
{
    auto *l = label(text);
    l->setStyleSheet("color: #6A6A6A");
    return l;
}

// A speed button that opens a floating panel, drawn as a button.
inline QWidget *opener(forms::SpeedButton &button)
{
    auto *w = static_cast<QToolButton *>(bound(button));
    w->setAutoRaise(false);
    return w;
}

// A group box whose rows are a check box and the controls that follow it.
class Group {
public:
    explicit Group(const QString &caption) : box_(new QGroupBox(caption)), grid_(new QGridLayout(box_))
    {
        grid_->setContentsMargins(8, 4, 8, 6);
        grid_->setHorizontalSpacing(6);
        grid_->setVerticalSpacing(3);
        grid_->setColumnStretch(1, 1);
    }
    Group &add(forms::CheckBox &box, std::initializer_list<QWidget *> rest = {})
    {
        if (rest.size() == 0) {
            grid_->addWidget(bound(box), row_++, 0, 1, 2);  // a caption alone may take the whole row
            return *this;
        }
        grid_->addWidget(bound(box), row_, 0);
        grid_->addWidget(row(rest), row_, 1);
        ++row_;
        return *this;
    }
    // A further line of the row above, under its controls.
    Group &more(std::initializer_list<QWidget *> rest)
    {
        grid_->addWidget(row(rest), row_++, 1);
        return *this;
    }
    Group &line(QWidget *w)
    {
        grid_->addWidget(w, row_++, 0, 1, 2);
        return *this;
    }
    QGroupBox *box() const { return box_; }

private:
    QGroupBox *box_;
    QGridLayout *grid_;
    int row_ = 0;
};

}  // namespace gui
