/*
 * Turns a combination-skill form into a dialog: general fields on top, then the effect slots, the
 * troop boxes and the buttons. The widgets are made from the form's own controls through bound and
 * fixed, and the builder keeps no state between calls. Size and position are settled last, once
 * the layout is filled.
 */
#include "gui/SkillDialog.h"

#include "gui/Binding.h"
#include "gui/Desktop.h"
#include "gui/Text.h"
#include "gui/pages/PageLayout.h"
#include "packages/SkillForm.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace gui {

namespace {
constexpr int kSlotWidth = 170;
constexpr int kVisibleChoices = 16;
}  // namespace

QDialog *buildSkillDialog(forms::Form &form, QWidget *parent)
{
    // Throws std::bad_cast for a form of another type, before any widget is made.
    auto &f = dynamic_cast<packages::TSkillForm &>(form);
    QDialog *dialog = formDialog(f, parent, f.alphaBlendValue);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    dialog->setFont(font);
    auto *layout = new QVBoxLayout(dialog);

    auto *top = new QGridLayout;
    top->addWidget(label(QStringLiteral("特技编号")), 0, 0);
    top->addWidget(fixed(f.EdNumber, 60), 0, 1);
    top->addWidget(label(QStringLiteral("特技名称")), 0, 2);
    top->addWidget(fixed(f.EdName, 110), 0, 3);
    top->addWidget(label(QStringLiteral("特技类别")), 1, 0);
    top->addWidget(fixed(f.CbBxType, 60), 1, 1);
    top->addWidget(label(QStringLiteral("特技等级")), 1, 2);
    // An unchecked cast: the control must yield a combo box. Qt shows placeholder text only while
    // no entry is selected.
    auto *level = static_cast<QComboBox *>(fixed(f.CbBxLevel, 60));
    // A level the list does not hold is kept, and shown as it is.
    if (!f.keptLevel().empty())
        level->setPlaceholderText(qs(f.keptLevel()));
    top->addWidget(level, 1, 3);
    top->addWidget(label(QStringLiteral("特技说明")), 2, 0, Qt::AlignTop);
    auto *description = static_cast<QPlainTextEdit *>(bound(f.MmDescription));
    description->setFixedHeight(48);
    top->addWidget(description, 2, 1, 1, 4);
    top->addWidget(bound(f.LblSkillNote), 3, 0, 1, 5);
    // Spare width goes to column 4, so the short fields stay packed at the left.
    top->setColumnStretch(4, 1);
    layout->addLayout(top);

    // The twelve slotGrid, 1-6 in the left column and 7-12 in the right.
    auto *effects = new QGroupBox(QStringLiteral(" 特技效果组合 "));
    auto *slotGrid = new QGridLayout(effects);
    for (int i = 0; i < packages::SkillEffectSlots; ++i) {
        // Caption column, with the choice one to its right: i = 7 gives row 1, column 2, and the
        // choice in column 3.
        const int r = i % 6, c = (i / 6) * 2;
        // Dropping the blank from 10 on keeps captions four characters long: “效果 9”, then “效果10”.
        const QString caption = i < 9 ? QStringLiteral("效果 %1").arg(i + 1) : QStringLiteral("效果%1").arg(i + 1);
        slotGrid->addWidget(label(caption), r, c);
        auto *choice = static_cast<QComboBox *>(fixed(f.slot(i), kSlotWidth));
        choice->setMaxVisibleItems(kVisibleChoices);
        // An effect that no loaded package offers is kept, and shown by its number.
        if (!f.keptEffect(i).empty())
            choice->setPlaceholderText(qs(f.keptEffect(i)) + QStringLiteral("：未载入的效果"));
        slotGrid->addWidget(choice, r, c + 1);
    }
    layout->addWidget(effects);

    auto *troops = new QGroupBox(QStringLiteral(" 契合兵种 "));
    auto *boxes = new QHBoxLayout(troops);
    for (int m = 0; m < packages::SkillTroopTypes; ++m)
        boxes->addWidget(bound(f.troopBox(m)));
    boxes->addStretch();
    layout->addWidget(troops);
    layout->addStretch();

    layout->addLayout(dialogButtons(dialog, f.BtnOK, f.BtnCancel));
    // The larger value in each direction: a hint of 400x300 and a client size of 380x320 give
    // 400x320.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(f.clientWidth, f.clientHeight)));
    centreOnDesktop(*dialog);
    return dialog;
}

}  // namespace gui
