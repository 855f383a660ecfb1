/*
 * Turns a troop-status form into a dialog: name, animation and factors on top, a panel of effect
 * check boxes, the per-turn resource changes, then the buttons. Captions are plain labels made
 * here, while the editable widgets come from the form's controls through bound and fixed. The size
 * is fixed last, when the layouts are filled and the hint covers them.
 */
#include "gui/StatusDialog.h"

#include "gui/Binding.h"
#include "gui/pages/PageLayout.h"
#include "rules/army/StatusForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace gui {

namespace {
constexpr int kNumber = 40;
}

QDialog *buildStatusDialog(forms::Form &form, QWidget *parent)
{
    // A form of another type ends here with std::bad_cast, before the dialog is made.
    auto &f = dynamic_cast<rules::TStatusForm &>(form);
    QDialog *dialog = formDialog(f, parent, f.alphaBlendValue);
    auto *layout = new QVBoxLayout(dialog);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("状态名称")), 0, 0);
    top->addWidget(fixed(f.EdStatusName, 80), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("状态动画")), 0, 2);
    top->addWidget(fixed(f.CbBxStatusAni, 100), 0, 3);
    top->addWidget(new QLabel(QStringLiteral("攻击系数")), 1, 0);
    top->addWidget(fixed(f.EdStatusAtk, kNumber), 1, 1);
    top->addWidget(new QLabel(QStringLiteral("防守系数")), 1, 2);
    top->addWidget(fixed(f.EdStatusDef, kNumber), 1, 3);
    top->setColumnStretch(4, 1);
    // The labels above were made without a parent; adding the grid to the dialog's layout gives
    // them the dialog as owner.
    layout->addLayout(top);

    // The twelve effects in a raised panel: control and its two forced moves
    // with ZOC, a line, then the two rows of restrictions.
    auto *panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *grid = new QGridLayout(panel);
    const std::vector<std::vector<forms::CheckBox *>> rows = {
        {&f.CkBxControl, &f.CkBxBackHome, &f.CkBxForce, &f.CkBxZOC},
        {&f.CkBxTactics, &f.CkBxScheme, &f.CkBxAttack, &f.CkBxCounter},
        {&f.CkBxMove, &f.CkBxConstruct, &f.CkBxSupply, &f.CkBxDuel}};
    // Counted apart from r because the line takes a grid row of its own: r = 0, 1, 2 land in rows
    // 0, 2, 3.
    int gridRow = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid->addWidget(bound(*rows[r][c]), gridRow, static_cast<int>(c));
        ++gridRow;
        if (r == 0) {
            auto *rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Sunken);
            grid->addWidget(rule, gridRow++, 0, 1, 4);
        }
    }
    layout->addWidget(panel);

    layout->addWidget(new QLabel(QStringLiteral("每回合部队资源变动:")));
    auto *changes = new QGridLayout;
    // Indexed by kind, so the order must match the form's, with one entry for each kind.
    const char *labels[] = {"士兵变动", "士气变动", "金钱变动", "兵粮变动"};
    for (int kind = 0; kind < rules::StatusChangeKinds; ++kind) {
        // Two kinds to a row, five columns each: kind 3 gives row 1, column 5, with its “%” in
        // column 9.
        const int r = kind / 2, c = (kind % 2) * 5;
        changes->addWidget(new QLabel(QString::fromUtf8(labels[kind])), r, c);
        changes->addWidget(fixed(f.incButton(kind), 22), r, c + 1);
        changes->addWidget(fixed(f.decButton(kind), 22), r, c + 2);
        changes->addWidget(fixed(f.changeEdit(kind), kNumber), r, c + 3);
        changes->addWidget(new QLabel(QStringLiteral("%")), r, c + 4);
    }
    // The first column past both blocks takes the spare width.
    changes->setColumnStretch(10, 1);
    layout->addLayout(changes);

    layout->addLayout(dialogButtons(dialog, f.BtnOk, f.BtnCancel));
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(f.clientWidth, f.clientHeight)));
    return dialog;
}

}  // namespace gui
