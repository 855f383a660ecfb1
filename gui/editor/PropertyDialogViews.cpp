/*
 * Turns the control objects of a property dialog into Qt widgets and keeps the two in step.
 * buildPropertyDialog makes the window, binds it and picks a build function by the dialog's
 * concrete type. That function places its fields through a Builder, which creates the widgets and
 * registers a binder for those it has to keep up to date. Afterwards a binder's pull() copies
 * control state into the widget, while user input goes back to the control inside a closure given
 * to Bindings::dispatch. Pickers find their widgets by object name, so control names have to be
 * unique within one window.
 */
#include "gui/editor/PropertyDialogViews.h"

#include "editor/GeneralDialog.h"
#include "editor/SiteDialogs.h"
#include "gui/Binding.h"
#include "gui/Desktop.h"
#include "gui/Text.h"
#include "gui/pages/PageLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gui {

namespace {

using editor::PropertyDialog;
using editor::SpinField;

// The lowest byte is red, the reverse of the usual RRGGBB reading: 0x00D1B499 gives red 0x99,
// green 0xB4 and blue 0xD1. The top byte is ignored.
QColor toolkitColour(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The closing semicolon matters, because SpinBinder appends this text to a colour rule.
const QString kMarkStyle = QStringLiteral("background-color: #FFCC99;");

// A mark alone is not enough: outside multi-edit mode nothing is coloured, even if the dialog
// still reports the control as marked.
bool markShown(const PropertyDialog &d, const forms::Control &c) { return d.MultiEditMode && d.Marked(c); }

// A row that starts with a label, its widgets set apart from each other
// (a row in a grid would otherwise take no spacing).
QHBoxLayout *labelledRow(const char *title)
{
    // The row has no parent yet; the layout that it is added to takes it over.
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new QLabel(QString::fromUtf8(title)));
    return row;
}

// A spin edit: range, step, value, the colour of its digits and its mark.
class SpinBinder : public Binder {
public:
    // The binder keeps references to the field and the dialog and a bare pointer to the widget,
    // and the slot below captures the binder itself. The field, the dialog and the binder
    // therefore have to live as long as the widget can send signals.
    SpinBinder(SpinField &spin, QSpinBox *w, const PropertyDialog &d) : Binder(&spin), spin_(spin), w_(w), d_(d)
    {
        // FilterListBinder looks up a pair's ID widget by this name.
        w->setObjectName(qs(spin.name()));
        QObject::connect(w, &QSpinBox::valueChanged, w, [this](int v) {
            // pull() changes the box too, and that raises the same signal as typing. Without this
            // check a refresh would be written back to the field as if the user had edited it.
            if (pulling_)
                return;
            // The number goes back as text, so the field takes it the same way as typed input.
            Bindings::instance().dispatch([this, v] { spin_.setText(std::to_string(v)); });
        });
    }

protected:
    void pull() override
    {
        applyCommon(w_);
        pulling_ = true;
        // The range has to come before the value, since a spin box clamps to the range it has at
        // that moment. A new QSpinBox spans 0 to 99, so a value of 150 set first would end up as
        // 99. Narrowing the range can also change the old value and raise a signal, which pulling_
        // holds back.
        w_->setRange(spin_.minValue, spin_.maxValue);
        w_->setSingleStep(spin_.step);
        w_->setValue(spin_.value());
        w_->setReadOnly(spin_.readOnly());
        // Black digits keep the style's own colours (grey while disabled).
        QString style = spin_.fontColor() == editor::kBlack
                            ? QString()
                            : QStringLiteral("color: %1;").arg(toolkitColour(spin_.fontColor()).name());
        // Both rules share one style sheet: pure red digits on a marked field give "color:
        // #ff0000;background-color: #FFCC99;", and black digits on an unmarked field give an empty
        // sheet.
        if (markShown(d_, spin_))
            style += kMarkStyle;
        w_->setStyleSheet(style);
        pulling_ = false;
    }

private:
    SpinField &spin_;
    QSpinBox *w_;
    const PropertyDialog &d_;
    // True only while pull() writes to the widget; it tells a refresh from an edit by the user.
    bool pulling_ = false;
};

// The light orange of a control that the multi-edit marked.
class MarkBinder : public Binder {
public:
    // Used for the controls that Bindings::make builds; spin edits draw their mark in SpinBinder,
    // where it must be combined with the digit colour.
    MarkBinder(forms::Control &c, QWidget *w, const PropertyDialog &d) : Binder(&c), w_(w), d_(d) {}

protected:
    // The whole style sheet is replaced each time, so the empty string is what takes the colour
    // away once the mark is gone.
    void pull() override { w_->setStyleSheet(markShown(d_, *control_) ? kMarkStyle : QString()); }

private:
    QWidget *w_;
    const PropertyDialog &d_;
};

// A picker's filter list: opens under the pair it serves; a click picks.
class FilterListBinder : public Binder {
public:
    // Whether the list is open, and under which pair, is decided by the group alone; the binder
    // only shows that state. The dialog widget is kept as the root for finding the pair's widgets.
    FilterListBinder(editor::PickerGroup &group, QListWidget *w, QWidget *dialog)
        : Binder(&group.list()), group_(group), w_(w), dialog_(dialog)
    {
        w->setObjectName(qs(group.list().name()));
        w->resize(124, 96);
        w->setStyleSheet("background-color: #FFFFE1;");
        QObject::connect(w, &QListWidget::itemClicked, w, [this](QListWidgetItem *item) {
            // Only the row number goes into the closure. The item itself can be deleted by the
            // clear() in pull(), so its pointer must not be kept.
            const int row = w_->row(item);
            Bindings::instance().dispatch([this, row] {
                // FilterClick takes no argument, so the clicked row has to be stored in the list
                // before the call.
                group_.list().itemIndex = row;
                group_.FilterClick();
            });
        });
    }

protected:
    void pull() override
    {
        const forms::ListBox &list = group_.list();
        QStringList items;
        for (const std::string &s : list.items())
            items << qs(s);
        QStringList current;
        for (int i = 0; i < w_->count(); ++i)
            current << w_->item(i)->text();
        // The list is refilled only if its texts differ. Rebuilding it on each refresh would lose
        // the scroll position and the current row while the user is choosing.
        if (current != items) {
            w_->clear();
            w_->addItems(items);
        }
        const editor::PickerGroup::Pair *pair = group_.openUnder();
        w_->setVisible(pair != nullptr);
        // With no open pair the list is already hidden and needs no position.
        if (!pair)
            return;
        // The pair holds controls, not widgets, so the widgets are searched for by object name. If
        // either is missing, the list opens at the place it had before.
        auto *id = dialog_->findChild<QWidget *>(qs(pair->id->name()));
        auto *name = dialog_->findChild<QWidget *>(qs(pair->name->name()));
        if (id && name && w_->parentWidget()) {
            // The point is taken from the ID edit, so the left edges line up, and lies one name
            // edit's height lower. With the ID edit at (100, 40) and a name edit 20 high the list
            // goes to (100, 60). mapTo requires the list's parent to be an ancestor of the ID
            // edit.
            const QPoint at = id->mapTo(w_->parentWidget(), QPoint(0, name->height()));
            w_->move(at);
        }
        // The list lies among the fields it covers, as a child of the same host, so it has to be
        // brought to the top of the stack.
        w_->raise();
    }

private:
    editor::PickerGroup &group_;
    QListWidget *w_;
    QWidget *dialog_;
};

// A picture: the bytes of a bitmap or PNG file, or a default drawing.
class PictureBinder : public Binder {
public:
    // An invalid stretchTo keeps the picture at its own size, and an empty defaultLayer means that
    // there is no drawing to fall back on.
    PictureBinder(editor::PictureBox &p, QLabel *w, QSize stretchTo, QString defaultLayer)
        : Binder(&p), p_(p), w_(w), stretch_(stretchTo), default_(std::move(defaultLayer))
    {
        w->setObjectName(qs(p.name()));
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Picture labels lie over panels and over one another; this lets a click pass through them
        // to the widget below.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void pull() override
    {
        w_->setVisible(p_.visible());
        QPixmap picture;
        // The control's own bytes come first, and the drawing is used only when there are none.
        // Bytes that cannot be decoded leave the pixmap null without trying the drawing, and a
        // null pixmap clears the label.
        if (!p_.data().empty())
            picture.loadFromData(p_.data().data(), static_cast<uint>(p_.data().size()));
        else if (p_.picture() == "default" && !default_.isEmpty())
            picture = defaultPartPicture(default_);
        // The aspect ratio is not kept: with a target of 120 x 120 a picture of 240 x 300 is
        // squeezed to fill the square. QSize() is invalid and skips the scaling.
        if (!picture.isNull() && stretch_.isValid())
            picture = picture.scaled(stretch_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        w_->setPixmap(picture);
    }

private:
    editor::PictureBox &p_;
    QLabel *w_;
    QSize stretch_;
    QString default_;
};

// The dialog's window: a click on its surface closes the pickers' lists.
class PropertyWindow : public QDialog {
public:
    // formClick says whether a press on the window is passed on to the dialog's FormClick.
    PropertyWindow(PropertyDialog &d, QWidget *parent, bool formClick)
        : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), d_(d), formClick_(formClick)
    {
    }

protected:
    // Qt sends a mouse press up to the window only if the child under the pointer did not accept
    // it, so clicks into edits and lists do not count as clicks on the surface.
    void mousePressEvent(QMouseEvent *event) override
    {
        QDialog::mousePressEvent(event);
        if (formClick_)
            Bindings::instance().dispatch([this] { d_.FormClick(); });
    }

private:
    PropertyDialog &d_;
    bool formClick_;
};

// Builds the widgets of one dialog.
class Builder {
public:
    // Widgets are made without a parent and receive one when a layout or tab takes them. The
    // binders get the dialog and the window, not the Builder, so a Builder can be a local variable
    // of the build function.
    Builder(PropertyDialog &d, QDialog *window) : d_(d), window_(window) {}

    // A width of 0 means no fixed width: the box may then shrink with its column but grows to 96
    // pixels at most.
    QWidget *spin(SpinField &s, int width = 0)
    {
        auto *w = new QSpinBox;
        w->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Each keystroke that yields a valid number is reported at once: typing 120 sends 1, 12
        // and 120 if the range allows them all. The field does not have to wait for the focus to
        // leave.
        w->setKeyboardTracking(true);
        if (width)
            w->setFixedWidth(width);
        else
            w->setMaximumWidth(96);
        // The binder is handed over to Bindings through a unique_ptr; nothing here keeps it.
        Bindings::instance().add(std::make_unique<SpinBinder>(s, w, d_));
        return w;
    }
    QWidget *ctl(forms::Control &c)
    {
        QWidget *w = Bindings::instance().make(c, nullptr);
        // The cast below is unchecked and relies on Bindings::make answering a forms::ComboBox
        // with a QComboBox.
        if (dynamic_cast<forms::ComboBox *>(&c)) {
            auto *box = static_cast<QComboBox *>(w);
            box->setMaxVisibleItems(20);
            // The box asks for room for six characters instead of its longest entry, so a long
            // name in the list does not push the grid columns apart.
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(6);
        }
        Bindings::instance().add(std::make_unique<MarkBinder>(c, w, d_));
        return w;
    }
    // Grid rows carry plain Control pointers, so the kind is found at run time. Spin fields have
    // to be caught first, as only spin() gives them range, step and digit colour.
    QWidget *any(forms::Control &c)
    {
        if (auto *s = dynamic_cast<SpinField *>(&c))
            return spin(*s);
        return ctl(c);
    }
    QWidget *note(forms::Label &l)
    {
        QWidget *w = Bindings::instance().make(l, nullptr);
        // No MarkBinder is added for a note, so none replaces this style sheet.
        w->setStyleSheet("color: maroon;");
        static_cast<QLabel *>(w)->setWordWrap(true);
        return w;
    }
    // One picker pair: the ID spin edit and its name edit.
    QWidget *pair(editor::PickerGroup &group, std::size_t k)
    {
        // k must be a valid index into the group's pairs; nothing checks it here.
        const editor::PickerGroup::Pair p = group.pairs()[k];
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // Without spacing the two edits read as one field, the number on the left and the name on
        // the right.
        h->setSpacing(0);
        h->addWidget(spin(*p.id, 64));
        QWidget *name = ctl(*p.name);
        name->setMinimumWidth(76);
        // The closure keeps the group by reference and the index, and fetches the pair again at
        // each double click. The group has to outlive the widget.
        onDoubleClick(name, [&group, k] { group.NameDblClick(group.pairs()[k]); });
        h->addWidget(name, 1);
        return row;
    }
    // The filter list of a group, floating over `host`.
    void filterList(editor::PickerGroup &group, QWidget *host)
    {
        // The list is put into no layout, so it can float over the fields. The host must contain
        // the group's pairs, because the position is worked out relative to it. It stays hidden
        // until a pull finds an open pair.
        auto *list = new QListWidget(host);
        list->hide();
        Bindings::instance().add(std::make_unique<FilterListBinder>(group, list, window_));
    }
    // Rows of label and control, `columns` pairs side by side.
    QGridLayout *grid(QWidget *parent, const std::vector<std::pair<const char *, forms::Control *>> &rows, int columns)
    {
        auto *g = new QGridLayout(parent);
        addRows(g, rows, columns);
        return g;
    }
    // A null label leaves its cell empty, for controls that carry their own caption or continue
    // the field before them. A null control leaves its cell empty as well, and an entry with both
    // null still uses up a place, which pads a row.
    void addRows(QGridLayout *g, const std::vector<std::pair<const char *, forms::Control *>> &rows, int columns,
                 int firstRow = 0)
    {
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(4);
        int i = 0;
        for (auto [label, c] : rows) {
            // Each entry takes two grid columns, label and control. With 4 columns and firstRow 1,
            // entry 6 lands in row 1 + 6 / 4 = 2, with its label in column 4 and its control in
            // column 5.
            const int r = firstRow + i / columns, col = (i % columns) * 2;
            if (label)
                g->addWidget(new QLabel(QString::fromUtf8(label)), r, col);
            if (c)
                g->addWidget(any(*c), r, col + 1);
            ++i;
        }
    }
    // The bar is a widget of its own, outside the tabs, so OK and Cancel stay in view whichever
    // page is open.
    QWidget *bottomButtons()
    {
        auto *bar = new QWidget;
        bar->setFixedHeight(60);
        bar->setAutoFillBackground(true);
        bar->setLayout(dialogButtons(window_, d_.BtnOk, d_.BtnCancel));
        return bar;
    }

private:
    PropertyDialog &d_;
    QDialog *window_;
};

// The tab widget takes over the page; its title is read from the sheet once, here.
QWidget *page(QTabWidget *tabs, forms::TabSheet &sheet)
{
    auto *p = new QWidget;
    p->setObjectName(qs(sheet.name()));
    tabs->addTab(p, qs(sheet.caption()));
    return p;
}

QGroupBox *box(const char *title)
{
    auto *b = new QGroupBox(QString::fromUtf8(title));
    return b;
}

// The head with the identity fields stands above the tabs and stays visible on every page. The row
// numbers on each page are counted by hand, so adding a field can shift the blocks after it.
void buildGeneral(editor::TEditorGeneralForm &d, QDialog *w, QVBoxLayout *root)
{
    Builder b(d, w);
    auto *head = new QWidget;
    auto *hg = new QGridLayout(head);
    hg->setContentsMargins(6, 6, 6, 0);
    b.addRows(hg,
              {{"编号", &d.EdNumber},
               {"姓", &d.EdLastName},
               {"名", &d.EdFirstName},
               {"字", &d.EdNickName},
               {"军团", &d.CbBxGroup},
               {"身份", &d.CbBxStatus},
               {"所属", &d.CbBxBelongTo},
               {"所在", &d.CbBxLocation}},
              4);
    root->addWidget(head);

    auto *tabs = new QTabWidget;
    tabs->setObjectName("PageCtrl");
    root->addWidget(tabs, 1);

    // 基本属性
    {
        QWidget *p = page(tabs, d.TabCommon);
        auto *g = new QGridLayout(p);
        b.addRows(g,
                  {{"出生", &d.EdBirthYear},
                   {"登场", &d.EdStageYear},
                   {"死亡", &d.EdDeathYear},
                   {"性别", &d.CbBxGender},
                   {"相性", &d.EdCompatibility},
                   {"忠诚", &d.EdLoyalty},
                   {"勋功", &d.EdContribution},
                   {"官职", &d.CbBxOfficer}},
                  4);
        const char *stats[] = {"统", "武", "智", "政", "魅"};
        SpinField *values[] = {&d.EdTS, &d.EdWL, &d.EdZL, &d.EdZZ, &d.EdML};
        SpinField *exps[] = {&d.EdTSExp, &d.EdWLExp, &d.EdZLExp, &d.EdZZExp, &d.EdMLExp};
        SpinField *shown[] = {&d.EdTSShow, &d.EdWLShow, &d.EdZLShow, &d.EdZZShow, &d.EdMLShow};
        // The eight fields above fill rows 0 and 1 at four per row, so the abilities begin in row
        // 2.
        int r = 2;
        // The four arrays run in parallel: index k is the same ability in each. Each pass fills
        // one row with value, experience and shown value, and r ends at 7.
        for (int k = 0; k < 5; ++k, ++r)
            b.addRows(g, {{stats[k], values[k]}, {"经验", exps[k]}, {"显示", shown[k]}}, 3, r);
        const char *apts[] = {"枪", "戟", "弩", "骑", "工", "水"};
        forms::ComboBox *levels[] = {&d.CbBxQA, &d.CbBxJI, &d.CbBxNU, &d.CbBxQI, &d.CbBxWP, &d.CbBxSP};
        SpinField *aptExps[] = {&d.EdQAExp, &d.EdJIExp, &d.EdNUExp, &d.EdQIExp, &d.EdWPExp, &d.EdSPExp};
        // Two aptitudes share a row, so six of them take rows 7 to 9. The step of 2 with k + 1
        // inside needs an even count.
        for (int k = 0; k < 6; k += 2, ++r)
            b.addRows(
                g, {{apts[k], levels[k]}, {"经验", aptExps[k]}, {apts[k + 1], levels[k + 1]}, {"经验", aptExps[k + 1]}},
                4, r);
        b.addRows(g,
                  {{"体", &d.EdStrength},
                   {"特技", &d.CbBxSkill},
                   {"留守计数", &d.EdCounter},
                   {"健康", &d.CbBxHealth},
                   {"被俘月数", &d.EdCapture},
                   {"本势力", &d.CbBxOwned}},
                  4, r);
        // Six fields at four per row take two rows, 10 and 11; the flags follow in row 12.
        r += 2;
        auto *flags = labelledRow("标志:");
        for (forms::CheckBox *c : {&d.CkBxFinished, &d.CkBxRewarded, &d.CkBxBookDead})
            flags->addWidget(b.ctl(*c));
        flags->addStretch();
        g->addLayout(flags, r, 0, 1, 8);
        // The empty row after the last one takes the spare height, which keeps the fields together
        // at the top.
        g->setRowStretch(r + 1, 1);
    }
    // 隐藏属性
    {
        QWidget *p = page(tabs, d.TabAdvance);
        auto *g = new QGridLayout(p);
        g->addWidget(new QLabel("预定君主"), 0, 0);
        // Pairs 0 and 1 belong to one group and share the single filter list made at the end of
        // this page.
        g->addWidget(b.pair(d.LeaderPickers, 0), 0, 1);
        g->addWidget(new QLabel("禁仕君主"), 0, 2);
        g->addWidget(b.pair(d.LeaderPickers, 1), 0, 3);
        b.addRows(g, {{"禁仕回合", &d.EdForbidTurn}, {"得意话题", &d.CbBxDebateTopic}}, 2, 1);
        auto *growth = box("五维变动:");
        b.grid(growth,
               {{"统", &d.CbBxAbGrowTS},
                {"武", &d.CbBxAbGrowWL},
                {"智", &d.CbBxAbGrowZL},
                {"政", &d.CbBxAbGrowZZ},
                {"魅", &d.CbBxAbGrowML}},
               3);
        g->addWidget(growth, 2, 0, 1, 4);
        auto *debate = box("舌战技能:");
        auto *dh = new QHBoxLayout(debate);
        for (forms::CheckBox *c : {&d.CkBxDebateSkillDH, &d.CkBxDebateSkillGB, &d.CkBxDebateSkillWS,
                                   &d.CkBxDebateSkillZJ, &d.CkBxDebateSkillNS})
            dh->addWidget(b.ctl(*c));
        g->addWidget(debate, 3, 0, 1, 4);
        auto *props = new QGridLayout;
        b.addRows(props,
                  {{"出身", &d.CbBxPropHometown},
                   {"地缘", &d.CbBxPropRegional},
                   {"起用", &d.CbBxPropAdvantage},
                   {"死因", &d.CbBxPropDeathType},
                   {"义理", &d.CbBxPropMorality},
                   {"性格", &d.CbBxPropCharacter},
                   {"声音", &d.CbBxPropVoice},
                   {"语气", &d.CbBxPropTone},
                   {"野心", &d.CbBxPropAmbition},
                   {"皇室", &d.CbBxPropRoyalFaith},
                   {"战略倾向", &d.CbBxPropStrategic},
                   {"君主强度", &d.CbBxPropAILevel}},
                  3);
        g->addLayout(props, 4, 0, 1, 4);
        g->setRowStretch(5, 1);
        // The page is the host since both pairs lie on it. The list moves between them according
        // to which one is open.
        b.filterList(d.LeaderPickers, p);
    }
    // 人物造型
    {
        QWidget *p = page(tabs, d.TabAppear);
        auto *h = new QHBoxLayout(p);
        auto *left = new QGridLayout;
        b.addRows(left, {{"头像编号", &d.EdPhotoID}, {"变化年龄", &d.EdPhotoChange}}, 2);
        int c = 0;
        for (auto [panel, image] : {std::pair{&d.PnlPhoto1, &d.ImgPhoto1}, std::pair{&d.PnlPhoto2, &d.ImgPhoto2}}) {
            QWidget *frame = Bindings::instance().make(*panel, nullptr);
            frame->setFixedSize(120, 120);
            static_cast<QLabel *>(frame)->setAlignment(Qt::AlignCenter);
            // The colours are set on the control, not on the widget, so that later refreshes from
            // the control agree with them.
            panel->setColor(0x00D1B499);  // active caption
            panel->setFontColor(0x00808080);
            // The picture is a child laid over the panel, outside any layout; while it has no
            // pixmap the panel below shows through.
            auto *picture = new QLabel(frame);
            picture->setGeometry(0, 0, 120, 120);
            Bindings::instance().add(std::make_unique<PictureBinder>(*image, picture, QSize(120, 120), QString()));
            // The frames go to columns 0 and 2, each two columns wide, so each one spans a label
            // and its control in the rows around it.
            left->addWidget(frame, 1, c++ * 2, 1, 2);
        }
        b.addRows(left,
                  {{"骨架", &d.CbBx3DModelType},
                   {"头部", &d.Ed3DHead},
                   {"面部", &d.Ed3DFace},
                   {"身体", &d.Ed3DBody},
                   {"披风", &d.Ed3DCape},
                   {"手腕", &d.Ed3DHand},
                   {"鞋子", &d.Ed3DShoe},
                   {nullptr, &d.CkBx3DArrow},
                   {nullptr, &d.CkBx3DOther},
                   {"武器·左", &d.CbBx3DWeaponL},
                   {"武器·右", &d.CbBx3DWeaponR},
                   {"坐骑", &d.CbBx3DHorse}},
                  2, 2);
        left->setRowStretch(9, 1);
        h->addLayout(left, 1);
        QWidget *model = Bindings::instance().make(d.Pnl3DModel, nullptr);
        model->setFixedSize(168, 280);
        d.Pnl3DModel.setColor(0x00D1B499);
        // The order is the stacking order, since later children are drawn above earlier ones: the
        // cape lies at the bottom and the head on top. The cape has an empty layer name and so no
        // default drawing.
        const std::pair<editor::PictureBox *, const char *> layers[] = {{&d.Img3DCape, ""},     {&d.Img3DShoe, "shoe"},
                                                                        {&d.Img3DHand, "hand"}, {&d.Img3DBody, "body"},
                                                                        {&d.Img3DFace, "face"}, {&d.Img3DHead, "head"}};
        for (auto [image, layer] : layers) {
            auto *picture = new QLabel(model);
            // All layers cover the same area, 168 x 280, the size of the default drawings, so the
            // parts meet without any offsets.
            picture->setGeometry(0, 0, 168, 280);
            Bindings::instance().add(
                std::make_unique<PictureBinder>(*image, picture, QSize(), QString::fromUtf8(layer)));
        }
        h->addWidget(model, 0, Qt::AlignTop);
    }
    // 人物关系
    {
        QWidget *p = page(tabs, d.TabRelation);
        auto *g = new QGridLayout(p);
        const char *labels[] = {"血缘", "父亲", "母亲", "配偶", "结义"};
        // The group is used in three blocks of five: pairs 0 to 4 for the family ties, 5 to 9 for
        // the liked and 10 to 14 for the disliked officers. It has to hold at least fifteen pairs
        // in that order.
        for (int k = 0; k < 5; ++k) {
            g->addWidget(new QLabel(QString::fromUtf8(labels[k])), k, 0);
            g->addWidget(b.pair(d.RelatePickers, static_cast<std::size_t>(k)), k, 1);
        }
        g->addWidget(new QLabel("世代"), 5, 0);
        g->addWidget(b.spin(d.EdSeniority), 5, 1);
        for (int k = 0; k < 5; ++k) {
            g->addWidget(new QLabel(QStringLiteral("亲爱武将%1").arg(k + 1)), k, 2);
            g->addWidget(b.pair(d.RelatePickers, static_cast<std::size_t>(5 + k)), k, 3);
            // The offset of 6 puts the second block into rows 6 to 10 and leaves the right half of
            // row 5 empty as a gap, beside the generation field on the left.
            g->addWidget(new QLabel(QStringLiteral("厌恶武将%1").arg(k + 1)), k + 6, 2);
            g->addWidget(b.pair(d.RelatePickers, static_cast<std::size_t>(10 + k)), k + 6, 3);
        }
        g->setRowStretch(11, 1);
        b.filterList(d.RelatePickers, p);
    }
    // 功阶特技
    {
        QWidget *p = page(tabs, d.TabSheet1);
        auto *v = new QVBoxLayout(p);
        v->addWidget(b.note(d.LblRankNote));
        QWidget *panel = Bindings::instance().make(d.PnlRank, nullptr);
        // The cast relies on Bindings::make building a QLabel for a panel.
        static_cast<QLabel *>(panel)->setAlignment(Qt::AlignCenter);
        v->addWidget(panel, 1);
    }
    root->addWidget(b.bottomButtons());
}

// The head row of a city, gate or port: number, name, legion, governor.
void siteHead(Builder &b, QGridLayout *g, editor::SiteControls &d)
{
    // Fills all eight columns of row 0, so the callers start their own fields in row 1 with four
    // entries per row.
    g->addWidget(new QLabel("编号"), 0, 0);
    g->addWidget(b.ctl(d.EdNumber), 0, 1);
    g->addWidget(new QLabel("名称"), 0, 2);
    g->addWidget(b.ctl(d.EdName), 0, 3);
    g->addWidget(new QLabel("军团"), 0, 4);
    g->addWidget(b.ctl(d.CbBxGroup), 0, 5);
    g->addWidget(new QLabel("太守"), 0, 6);
    g->addWidget(b.pair(d.MayorPicker, 0), 0, 7);
}

void buildCity(editor::TEditorCityForm &d, QDialog *w, QVBoxLayout *root)
{
    Builder b(d, w);
    auto *body = new QWidget;
    auto *g = new QGridLayout(body);
    siteHead(b, g, d);
    // Without a label a control stands beside the entry before it, and the order matters for this:
    // CkBxLP7E is entry 14 and EdLP7E entry 15, so both fall into row 4. The 28 entries fill rows
    // 1 to 7.
    b.addRows(g, {{"金钱", &d.EdMoney},   {"兵粮", &d.EdFood},        {"市民", &d.EdCitizen},
                  {"村民", &d.EdVillage}, {"兵力", &d.EdArmyNumber},  {"最大兵力", &d.EdArmyLimit},
                  {"士气", &d.EdMoral},   {"耐久", &d.EdSolidNumber}, {"最大耐久", &d.EdSolidLimit},
                  {"治安", &d.EdSafety},  {"商业", &d.EdCommerce},    {"农业", &d.EdFarming},
                  {"相场", &d.EdPrice},   {nullptr, &d.CkBxMerchant}, {nullptr, &d.CkBxLP7E},
                  {nullptr, &d.EdLP7E},   {nullptr, &d.CkBxLP80},     {nullptr, &d.EdLP80},
                  {"枪", &d.EdEQQA},      {"戟", &d.EdEQJI},          {"弩", &d.EdEQNU},
                  {"骑", &d.EdEQQI},      {"冲车", &d.EdWPCC},        {"井栏", &d.EdWPJL},
                  {"投石", &d.EdWPTS},    {"木兽", &d.EdWPMS},        {"楼船", &d.EdSPLC},
                  {"斗舰", &d.EdSPDJ}},
              4, 1);
    for (forms::CheckBox *c : {&d.CkBxLP7E, &d.CkBxLP80})
        body->findChild<QWidget *>(qs(c->name()))->setStyleSheet("color: maroon;");
    auto *features = labelledRow("城市特色:");
    for (forms::CheckBox *c : {&d.CkBxQA, &d.CkBxJI, &d.CkBxNU, &d.CkBxQI, &d.CkBxWP, &d.CkBxSP})
        features->addWidget(b.ctl(*c));
    features->addWidget(b.ctl(d.BtnBigCity));
    features->addStretch();
    g->addLayout(features, 9, 0, 1, 8);
    b.addRows(g,
              {{"空兵营", &d.EdEmptyBY},
               {"空锻造", &d.EdEmptyDZ},
               {"空厩舍", &d.EdEmptyJS},
               {"空工房", &d.EdEmptyGF},
               {"空船厂", &d.EdEmptyCC}},
              4, 10);
    // The five fields above take rows 10 and 11, and the three rows of check boxes follow in 12 to
    // 14.
    int r = 12;
    // Only the first entry spells out its type; the braced ones after it are converted to the same
    // pair of title and boxes.
    for (auto [title, boxes] :
         {std::pair{"标志:", std::vector<forms::CheckBox *>{&d.CkBxCheck, &d.CkBxTrade, &d.CkBxTrain, &d.CkBxUseless}},
          {"状态:", {&d.CkBxStatPlag, &d.CkBxStatLcst, &d.CkBxStatHvst}},
          {"预定:", {&d.CkBxBookPlag, &d.CkBxBookLcst, &d.CkBxBookHvst}}}) {
        auto *row = labelledRow(title);
        for (forms::CheckBox *c : boxes)
            row->addWidget(b.ctl(*c));
        row->addStretch();
        g->addLayout(row, r++, 0, 1, 8);
    }
    // r has moved past the last row by now, so the stretch falls on an empty one.
    g->setRowStretch(r, 1);
    b.filterList(d.MayorPicker, body);
    root->addWidget(body, 1);
    root->addWidget(b.bottomButtons());
}

void buildPassPort(editor::TEditorPassPortForm &d, QDialog *w, QVBoxLayout *root)
{
    Builder b(d, w);
    auto *body = new QWidget;
    auto *g = new QGridLayout(body);
    siteHead(b, g, d);
    // The three empty entries after CkBxTrain fill up row 3, so that the equipment starts on a new
    // line: entry 12 goes to row 1 + 12 / 4 = 4.
    b.addRows(g,
              {{"金钱", &d.EdMoney},
               {"兵粮", &d.EdFood},
               {"市民", &d.EdCitizen},
               {"村民", &d.EdVillage},
               {"当前耐久", &d.EdSolidNumber},
               {"最大耐久", &d.EdSolidLimit},
               {"兵力", &d.EdArmyNumber},
               {"士气", &d.EdMoral},
               {nullptr, &d.CkBxTrain},
               {nullptr, nullptr},
               {nullptr, nullptr},
               {nullptr, nullptr},
               {"枪", &d.EdEQQA},
               {"戟", &d.EdEQJI},
               {"弩", &d.EdEQNU},
               {"骑", &d.EdEQQI},
               {"冲车", &d.EdWPCC},
               {"井栏", &d.EdWPJL},
               {"投石", &d.EdWPTS},
               {"木兽", &d.EdWPMS},
               {"楼船", &d.EdSPLC},
               {"斗舰", &d.EdSPDJ}},
              4, 1);
    g->setRowStretch(8, 1);
    b.filterList(d.MayorPicker, body);
    root->addWidget(body, 1);
    root->addWidget(b.bottomButtons());
}

// Works with two entries per row, four grid columns, which is why the boxes further down span four
// columns.
void buildArmy(editor::TEditorArmyForm &d, QDialog *w, QVBoxLayout *root)
{
    Builder b(d, w);
    auto *body = new QWidget;
    auto *g = new QGridLayout(body);
    g->addWidget(new QLabel("编号"), 0, 0);
    g->addWidget(b.ctl(d.EdNumber), 0, 1);
    g->addWidget(new QLabel("坐标(X,Y)"), 0, 2);
    auto *position = new QHBoxLayout;
    position->addWidget(b.ctl(d.EdPOSX));
    position->addWidget(b.ctl(d.EdPOSY));
    g->addLayout(position, 0, 3);
    b.addRows(g, {{"方向", &d.CbBxDirect}, {"类型", &d.CbBxType}}, 2, 1);
    // The leader on its own row, the two deputies side by side.
    g->addWidget(new QLabel("主将"), 2, 0);
    // Pair 0 is the leader, pairs 1 and 2 are the deputies; all three share one filter list.
    g->addWidget(b.pair(d.GeneralPickers, 0), 2, 1);
    g->addWidget(new QLabel("副将"), 3, 0);
    g->addWidget(b.pair(d.GeneralPickers, 1), 3, 1);
    g->addWidget(new QLabel("副将"), 3, 2);
    g->addWidget(b.pair(d.GeneralPickers, 2), 3, 3);
    // EdCounter and EdReActionMove have no label and are the second entry of their rows, so they
    // stand right beside the status and the second action flag. The eleven entries take rows 4 to
    // 9.
    b.addRows(g,
              {{"兵力", &d.EdQuantity},
               {"金钱", &d.EdMoney},
               {"兵粮", &d.EdFood},
               {"士气", &d.EdMorale},
               {"状态", &d.CbBxStatus},
               {nullptr, &d.EdCounter},
               {"战力", &d.EdCommand},
               {"出征", &d.EdOutTurn},
               {"二动标志", &d.CbBxReActionFlag},
               {nullptr, &d.EdReActionMove},
               {nullptr, &d.CkBxFinished}},
              2, 4);
    auto *slotBox = new QGroupBox;
    auto *sg = new QGridLayout(slotBox);
    // Six rows of two slots, the odd slots on the left.
    for (int k = 0; k < 12; ++k) {
        // Each slot takes four columns. Slot 5, for example, goes to row 2 and starts at column 4.
        const int r = k / 2, c = (k % 2) * 4;
        const auto i = static_cast<std::size_t>(k);
        sg->addWidget(new QLabel("兵装"), r, c);
        // The type list and the quantity of one slot share the index i, so the two arrays must
        // stay in the same order.
        sg->addWidget(b.ctl(*d.CbBxEQ[i]), r, c + 1);
        sg->addWidget(new QLabel("数量"), r, c + 2);
        sg->addWidget(b.spin(*d.EdEQ[i]), r, c + 3);
    }
    g->addWidget(slotBox, 10, 0, 1, 4);
    auto *values = new QGridLayout;
    // The empty tenth entry completes the second row of five, so that the aptitudes begin on a row
    // of their own.
    b.addRows(values,
              {{"最高统", &d.EdTS},
               {"最高武", &d.EdWL},
               {"最高智", &d.EdZL},
               {"最高政", &d.EdZZ},
               {"最高魅", &d.EdML},
               {"攻击力", &d.EdAtk},
               {"防御力", &d.EdDef},
               {"建设力", &d.EdCon},
               {"移动力", &d.EdMov},
               {nullptr, nullptr},
               {"枪适性", &d.CbBxQA},
               {"戟适性", &d.CbBxJI},
               {"弩适性", &d.CbBxNU},
               {"骑适性", &d.CbBxQI},
               {"工适性", &d.CbBxWP},
               {"水适性", &d.CbBxSP}},
              5);
    g->addLayout(values, 11, 0, 1, 4);
    g->setRowStretch(12, 1);
    b.filterList(d.GeneralPickers, body);
    root->addWidget(body, 1);
    root->addWidget(b.bottomButtons());
}

void buildTreasure(editor::TEditorTreasureForm &d, QDialog *w, QVBoxLayout *root)
{
    Builder b(d, w);
    auto *body = new QWidget;
    auto *g = new QGridLayout(body);
    b.addRows(g,
              {{"编号", &d.EdNumber},
               {"名称", &d.EdName},
               {"状态", &d.CbBxStatus},
               {"类型", &d.CbBxType},
               {"图像", &d.EdPicture},
               {"价值", &d.EdValue},
               {"位置", &d.CbBxPosition}},
              4);
    // Seven entries at four per row leave the last place of row 1 free, columns 6 and 7. The owner
    // goes there by hand, as addRows places single controls and not picker pairs.
    g->addWidget(new QLabel("归属"), 1, 6);
    g->addWidget(b.pair(d.OwnerPicker, 0), 1, 7);
    auto *tabs = new QTabWidget;
    tabs->setObjectName("PageCtrl");
    QWidget *special = page(tabs, d.TabSpecial);
    auto *sg = new QGridLayout(special);
    b.addRows(sg,
              {{"附加统", &d.EdTS}, {"附加武", &d.EdWL}, {"附加智", &d.EdZL}, {"附加政", &d.EdZZ}, {"附加魅", &d.EdML}},
              5);
    auto *apts = labelledRow("附加适性:");
    for (forms::CheckBox *c : {&d.CkBxQA, &d.CkBxJI, &d.CkBxNU, &d.CkBxQI, &d.CkBxWP, &d.CkBxSP})
        apts->addWidget(b.ctl(*c));
    apts->addStretch();
    // Five entries per row make ten grid columns, hence the span of 10 here and for the note.
    sg->addLayout(apts, 1, 0, 1, 10);
    sg->addWidget(new QLabel("附加特技"), 2, 0);
    sg->addWidget(b.ctl(d.CbBxSkill), 2, 1, 1, 3);
    sg->addWidget(b.note(d.LblSpecialNote), 3, 0, 1, 10);
    sg->setRowStretch(4, 1);
    QWidget *fire = page(tabs, d.TabFire);
    auto *fv = new QVBoxLayout(fire);
    fv->addWidget(b.note(d.LblFireNote));
    QWidget *panel = Bindings::instance().make(d.PnlFire, nullptr);
    static_cast<QLabel *>(panel)->setAlignment(Qt::AlignCenter);
    fv->addWidget(panel, 1);
    g->addWidget(tabs, 2, 0, 1, 8);
    g->setRowStretch(2, 1);
    // The owner pair lies on the body above the tabs, so the list hangs on the body too and can
    // open over the tab widget.
    b.filterList(d.OwnerPicker, body);
    root->addWidget(body, 1);
    root->addWidget(b.bottomButtons());
}

}  // namespace

// A layer name without a drawing gives a fully transparent picture, not a null one. The parts
// share one coordinate system centred on x = 84, so they fit when laid over each other.
QPixmap defaultPartPicture(const QString &layer)
{
    QPixmap picture(168, 280);
    // A new QPixmap has undefined content, so it must be cleared before painting; transparency
    // lets the layers below show.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    if (layer == "head") {  // the hair over the face
        p.setBrush(QColor(40, 40, 40));
        // Qt counts angles in sixteenths of a degree: 180 * 16 is a half circle, and from 0 it
        // runs over the upper half of the rectangle.
        p.drawChord(QRect(60, 10, 48, 40), 0, 180 * 16);
    } else if (layer == "face") {
        p.setBrush(QColor(240, 210, 180));
        p.drawEllipse(QRect(62, 14, 44, 52));
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPoint(76, 40), 3, 3);
        p.drawEllipse(QPoint(92, 40), 3, 3);
        p.drawLine(78, 54, 90, 54);
    } else if (layer == "body") {
        p.setBrush(QColor(70, 100, 160));
        QPainterPath robe;
        // The robe widens from 48 pixels at the shoulders to 72 at the hem, evenly about x = 84,
        // where the seam is drawn.
        robe.moveTo(60, 70);
        robe.lineTo(108, 70);
        robe.lineTo(120, 200);
        robe.lineTo(48, 200);
        robe.closeSubpath();
        p.drawPath(robe);
        p.drawLine(84, 70, 84, 200);
    } else if (layer == "hand") {
        p.setBrush(QColor(240, 210, 180));
        p.drawEllipse(QRect(38, 150, 18, 18));
        p.drawEllipse(QRect(112, 150, 18, 18));
        p.setBrush(QColor(70, 100, 160));
        // The sleeves end at y = 150, where the hands begin, and use the robe's colour so that
        // they look like part of it.
        p.drawRect(QRect(44, 80, 12, 70));
        p.drawRect(QRect(112, 80, 12, 70));
    } else if (layer == "shoe") {
        p.setBrush(QColor(70, 50, 30));
        // The legs start at y = 200, the lower edge of the robe, and the shoes overlap their ends.
        p.drawRoundedRect(QRect(56, 200, 24, 56), 4, 4);
        p.drawRoundedRect(QRect(88, 200, 24, 56), 4, 4);
        p.drawRoundedRect(QRect(50, 252, 32, 14), 6, 6);
        p.drawRoundedRect(QRect(86, 252, 32, 14), 6, 6);
    }
    return picture;
}

// Returns the window without showing it. A parent, if given, owns it in the usual Qt way;
// otherwise that falls to the caller.
QDialog *buildPropertyDialog(editor::PropertyDialog &dialog, QWidget *parent)
{
    // The army dialog is the one whose surface clicks are not passed on to FormClick.
    const bool formClick = dynamic_cast<editor::TEditorArmyForm *>(&dialog) == nullptr;
    auto *w = new PropertyWindow(dialog, parent, formClick);
    w->setObjectName(qs(dialog.name()));
    w->setWindowOpacity(240 / 255.0);
    QFont font = w->font();
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("WenQuanYi Micro Hei")});
    // A size in pixels does not depend on the screen's DPI, unlike one in points. The font is set
    // before any child exists, so the size hint below already reflects it.
    font.setPixelSize(11);
    w->setFont(font);
    Bindings::instance().bindWindow(dialog, w);
    auto *root = new QVBoxLayout(w);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // A dialog of another type passes through all the tests and gets a window with an empty
    // layout. A new dialog type needs its own branch here.
    if (auto *g = dynamic_cast<editor::TEditorGeneralForm *>(&dialog))
        buildGeneral(*g, w, root);
    else if (auto *c = dynamic_cast<editor::TEditorCityForm *>(&dialog))
        buildCity(*c, w, root);
    else if (auto *p = dynamic_cast<editor::TEditorPassPortForm *>(&dialog))
        buildPassPort(*p, w, root);
    else if (auto *a = dynamic_cast<editor::TEditorArmyForm *>(&dialog))
        buildArmy(*a, w, root);
    else if (auto *t = dynamic_cast<editor::TEditorTreasureForm *>(&dialog))
        buildTreasure(*t, w, root);
    // The larger value wins in each direction: a client size of 400 x 500 and a hint of 450 x 480
    // give 450 x 500, so the dialog's own size is a minimum and wide fonts are not cut off.
    w->resize(QSize(dialog.clientWidth, dialog.clientHeight).expandedTo(w->sizeHint()));
    // Comes after the resize, because the centred position depends on the final size.
    centreOnDesktop(*w);
    // Runs last, when all widgets are in the tree, so that the pickers can find theirs by name.
    Bindings::instance().refreshAll();
    return w;
}

}  // namespace gui
