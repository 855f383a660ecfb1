// Small helpers to lay out a page: group boxes of labelled rows.
#pragma once

#include "forms/Controls.h"
#include "gui/Binding.h"
#include "gui/Text.h"

#include <QFormLayout>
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

// A speed button that opens a floating panel, drawn as a button.
inline QWidget *opener(forms::SpeedButton &button)
{
    auto *w = static_cast<QToolButton *>(bound(button));
    w->setAutoRaise(false);
    return w;
}

}  // namespace gui
