// The layout helpers of every page view: group boxes of labelled rows, rows
// of widgets, notes, fixed-width fields and panel openers. A view builds its
// widgets only through bound() (or these helpers), so every widget is bound to
// its control by name.
#pragma once

#include "forms/Controls.h"
#include "gui/Binding.h"
#include "gui/Text.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

namespace gui {

// Widths of the usual fields, in pixels.
inline constexpr int kEditWidth = 56;  // a number of up to five digits
inline constexpr int kShortEditWidth = 40;
inline constexpr int kLevelWidth = 64;  // a combo box of level names

// Makes and binds the widget of a control.
inline QWidget *bound(forms::Control &control, QWidget *parent = nullptr)
{
    return Bindings::instance().make(control, parent);
}

// A bound control of a fixed width.
inline QWidget *fixed(forms::Control &control, int width)
{
    QWidget *w = bound(control);
    w->setFixedWidth(width);
    return w;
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

// A row indented under the check box it belongs to.
inline QWidget *indented(std::initializer_list<QWidget *> widgets)
{
    QWidget *w = row(widgets);
    w->layout()->setContentsMargins(22, 0, 0, 0);
    return w;
}

inline QLabel *label(const QString &text) { return new QLabel(text); }

// A grey remark under a row.
inline QLabel *note(const QString &text)
{
    auto *l = label(text);
    l->setStyleSheet("color: #6A6A6A");
    return l;
}

// A speed button that opens a floating panel, drawn as a button.
inline QWidget *opener(forms::SpeedButton &button)
{
    auto *w = qobject_cast<QToolButton *>(bound(button));
    w->setAutoRaise(false);
    return w;
}

// A group box whose rows are a check box and the controls that follow it:
//   Group(" 武将功绩规则 ").add(f.CkBxContribGain, {fixed(f.EdContribGain, kEditWidth)}).box()
class Group {
public:
    explicit Group(const QString &caption) : box_(new QGroupBox(caption)), grid_(new QGridLayout(box_))
    {
        grid_->setContentsMargins(8, 4, 8, 6);
        grid_->setHorizontalSpacing(6);
        grid_->setVerticalSpacing(3);
        grid_->setColumnStretch(1, 1);
    }
    // A check box and the widgets of its row; a check box alone takes the whole row.
    Group &add(forms::CheckBox &box, std::initializer_list<QWidget *> rest = {})
    {
        if (rest.size() == 0) {
            grid_->addWidget(bound(box), row_++, 0, 1, 2);
            return *this;
        }
        grid_->addWidget(bound(box), row_, 0);
        grid_->addWidget(row(rest), row_, 1);
        ++row_;
        return *this;
    }
    // A further row of widgets under the widgets of the row above.
    Group &more(std::initializer_list<QWidget *> rest)
    {
        grid_->addWidget(row(rest), row_++, 1);
        return *this;
    }
    // A widget over the whole row.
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

// A page of two columns of group boxes: add the boxes to left() and right();
// each column ends in a stretch when the builder is done (finish()).
class TwoColumns {
public:
    explicit TwoColumns(QWidget *page)
        : columns_(new QHBoxLayout(page)), left_(new QVBoxLayout), right_(new QVBoxLayout)
    {
        columns_->setContentsMargins(8, 6, 8, 6);
        columns_->setSpacing(10);
        left_->setSpacing(6);
        right_->setSpacing(6);
        columns_->addLayout(left_, 1);
        columns_->addLayout(right_, 1);
    }
    TwoColumns &left(QWidget *w)
    {
        left_->addWidget(w);
        return *this;
    }
    TwoColumns &right(QWidget *w)
    {
        right_->addWidget(w);
        return *this;
    }
    void finish()
    {
        left_->addStretch();
        right_->addStretch();
    }

private:
    QHBoxLayout *columns_;
    QVBoxLayout *left_;
    QVBoxLayout *right_;
};

// A page of three columns of group boxes, for pages with many groups:
// column(0), column(1), column(2); each ends in a stretch on finish().
class ThreeColumns {
public:
    explicit ThreeColumns(QWidget *page) : columns_(new QHBoxLayout(page))
    {
        columns_->setContentsMargins(6, 4, 6, 4);
        columns_->setSpacing(6);
        for (QVBoxLayout *&c : column_) {
            c = new QVBoxLayout;
            c->setSpacing(4);
            columns_->addLayout(c, 1);
        }
    }
    ThreeColumns &column(int i, QWidget *w)
    {
        column_[i]->addWidget(w);
        return *this;
    }
    void finish()
    {
        for (QVBoxLayout *c : column_)
            c->addStretch();
    }

private:
    QHBoxLayout *columns_;
    QVBoxLayout *column_[3] = {};
};

// A table of widgets, row by row (nullptr leaves a cell empty).
inline QWidget *table(std::initializer_list<std::initializer_list<QWidget *>> rows)
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    int r = 0;
    for (const auto &cells : rows) {
        int c = 0;
        for (QWidget *cell : cells) {
            if (cell)
                grid->addWidget(cell, r, c);
            ++c;
        }
        ++r;
    }
    return w;
}

// Runs `handler` through the bindings when one of `keys` is pressed on
// `widget` (held keys repeat nothing): the keyboard's way to what a double
// click does.
inline void onKeys(QWidget *widget, std::initializer_list<int> keys, std::function<void()> handler)
{
    class KeyFilter : public QObject {
    public:
        KeyFilter(QObject *parent, std::vector<int> keys, std::function<void()> handler)
            : QObject(parent), keys_(std::move(keys)), handler_(std::move(handler))
        {
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress)
                return QObject::eventFilter(watched, event);
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
                std::find(keys_.begin(), keys_.end(), key->key()) == keys_.end())
                return false;
            if (!key->isAutoRepeat())
                Bindings::instance().dispatch(handler_);
            return true;
        }

    private:
        std::vector<int> keys_;
        std::function<void()> handler_;
    };
    widget->installEventFilter(new KeyFilter(widget, keys, std::move(handler)));
}

// The window of a form's dialog: a title bar with the close button alone, the
// form's name (so tests find it) and caption, and the form's opacity
// (`alphaBlend` 0-255, opaque at 255).
inline QDialog *formDialog(forms::Form &form, QWidget *parent, int alphaBlend = 255)
{
    auto *dialog = new QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog->setObjectName(qs(form.name()));
    if (alphaBlend < 255)
        dialog->setWindowOpacity(alphaBlend / 255.0);
    Bindings::instance().bindWindow(form, dialog);
    return dialog;
}

// A dialog's OK and Cancel buttons at the bottom right: OK is the default
// button and accepts the dialog once its form's OK query lets it close,
// Cancel rejects it.
inline QHBoxLayout *dialogButtons(QDialog *dialog, forms::Button &ok, forms::Button &cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *okButton = static_cast<QPushButton *>(bound(ok));
    auto *cancelButton = static_cast<QPushButton *>(bound(cancel));
    // The dialog's own default: a button made default before it lies in its
    // dialog is not the dialog's, and the dialog would then take the first
    // other push button (one that clears fields, say) for Enter when it shows.
    okButton->setParent(dialog);
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, dialog, [dialog, form = ok.owner()] {
        bool close = false;
        Bindings::instance().dispatch([&] { close = form->okQuery(); });
        if (close)
            dialog->accept();
    });
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    return buttons;
}

}  // namespace gui
