/*
 * Builds the encipher tool's window from widgets at fixed pixel positions and ties them to the
 * form's controls, which hold the state; the captions alone are plain copies. A double click on a
 * file field or a close from the title bar runs the form's handler through the bindings, whose
 * binders then redraw what changed. The window and its lambdas only refer to the form, so the form
 * must outlive them.
 */
#include "gui/CryptWindow.h"

#include "gui/Binding.h"
#include "gui/Desktop.h"
#include "gui/Pictures.h"
#include "gui/Text.h"
#include "gui/pages/PageLayout.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace gui {

namespace {

// Closing the window by its title bar is the close button.
class CryptWindow : public QWidget {
public:
    CryptWindow(packages::TCryptForm &form, QWidget *parent)
        : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), form_(form)
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // A form already marked as not visible gets no click; the close is accepted either way.
        if (form_.visible())
            Bindings::instance().dispatch([this] { form_.BtnCloseClick(); });
        event->accept();
    }

private:
    packages::TCryptForm &form_;
};

// Shows the password in clear or masked, as the field's mask character says.
class EchoBinder : public Binder {
public:
    EchoBinder(forms::MaskEdit &edit, QLineEdit *w) : Binder(&edit), edit_(edit), w_(w) {}

protected:
    void pull() override { w_->setEchoMode(edit_.passwordChar() ? QLineEdit::Password : QLineEdit::Normal); }

private:
    forms::MaskEdit &edit_;
    // Not owned: the binder has to be dropped before this widget is destroyed.
    QLineEdit *w_;
};

QLabel *picture(forms::Image &image, QWidget *parent, const QString &glyph, const QColor &colour, QRect at)
{
    auto *l = new QLabel(parent);
    l->setPixmap(glyphIcon(glyph, colour).pixmap(at.size()));
    l->setGeometry(at);
    Bindings::instance().bind(image, l);
    return l;
}

// The text is read once and no binder is added, so a later change of the label's caption does not
// reach the widget. The object name, which binding would give, is set here by hand.
QLabel *caption(forms::Label &label, QWidget *parent, QRect at)
{
    auto *l = new QLabel(qs(label.caption()), parent);
    l->setObjectName(qs(label.name()));
    l->setGeometry(at);
    return l;
}

QLineEdit *fileField(forms::Edit &edit, QWidget *parent, QRect at, std::function<void()> onDoubleClick)
{
    auto *w = static_cast<QLineEdit *>(Bindings::instance().make(edit, parent));
    w->setGeometry(at);
    w->setStyleSheet(QStringLiteral("color: #808080"));
    // Keeps the text clear of the picture laid over the field's right end: the field ends at 84 +
    // 346 = 430, and 430 - 26 = 404 is where the picture starts.
    w->setTextMargins(0, 0, 26, 0);
    // Enter or Space on the field opens its file dialog, as a double click does.
    onKeys(w, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}, onDoubleClick);
    // The handler is moved only after onKeys has been given it. The parameter hides the function
    // of the same name, hence the gui:: prefix.
    gui::onDoubleClick(w, std::move(onDoubleClick));
    return w;
}

}  // namespace

QWidget *buildCryptWindow(packages::TCryptForm &f, QWidget *parent)
{
    auto *w = new CryptWindow(f, parent);
    w->setObjectName(qs(f.name()));
    w->setFixedSize(f.clientWidth, f.clientHeight);
    centreOnDesktop(*w);
    Bindings::instance().bindWindow(f, w);

    const QColor enciphered(0xB5, 0x5A, 0x35), plain(0x35, 0x6A, 0xB5), arrow(0x7A, 0x7A, 0x7A);
    caption(f.LblSrcFile, w, {16, 22, 64, 22});
    fileField(f.EdSrcFile, w, {84, 20, 346, 26}, [&f] { f.EdSrcFileDblClick(); });
    picture(f.ImgSrcEn, w, QStringLiteral("密"), enciphered, {404, 22, 22, 22});
    // Shares its rectangle with the picture before it; if both are visible, this later child lies
    // on top.
    picture(f.ImgSrcDe, w, QStringLiteral("文"), plain, {404, 22, 22, 22});
    picture(f.ImgArrowSrc, w, QStringLiteral("↓"), arrow, {214, 52, 22, 22});

    auto *band = new QFrame(w);
    band->setFrameShape(QFrame::StyledPanel);
    band->setGeometry(84, 78, 282, 50);
    caption(f.LblPassword, w, {40, 92, 40, 22});
    auto *password = static_cast<QLineEdit *>(Bindings::instance().make(f.MskEdPassword, band));
    password->setGeometry(40, 8, 170, 34);
    password->setAlignment(Qt::AlignCenter);
    QFont big = password->font();
    big.setPixelSize(22);
    password->setFont(big);
    password->setMaxLength(8);
    // A second binder on the same control: make has already bound the field, and this one adds
    // only the echo mode.
    Bindings::instance().add(std::make_unique<EchoBinder>(f.MskEdPassword, password));
    auto *show = static_cast<QToolButton *>(Bindings::instance().make(f.SpBtnShowPassword, band));
    show->setGeometry(220, 12, 26, 26);
    show->setIcon(glyphIcon(QStringLiteral("显"), arrow));

    picture(f.ImgArrowDst, w, QStringLiteral("↓"), arrow, {214, 134, 22, 22});
    caption(f.LblDstFile, w, {16, 164, 64, 22});
    fileField(f.EdDstFile, w, {84, 162, 346, 26}, [&f] { f.EdDstFileDblClick(); });
    picture(f.ImgDstEn, w, QStringLiteral("密"), enciphered, {404, 164, 22, 22});
    picture(f.ImgDstDe, w, QStringLiteral("文"), plain, {404, 164, 22, 22});

    auto *buttons = static_cast<QFrame *>(Bindings::instance().bind(f.PnlButton, new QFrame(w)));
    buttons->setGeometry(0, 210, f.clientWidth, 50);
    buttons->setFrameShape(QFrame::NoFrame);
    // Three steps of 88 (a button of 80 and a gap of 8) and 12 more: a width of 450 puts the
    // buttons at 174, 262 and 350, the last ending at 430.
    int x = f.clientWidth - 3 * 88 - 12;
    for (forms::Button *b : {&f.BtnNew, &f.BtnExecute, &f.BtnClose}) {
        auto *button = static_cast<QPushButton *>(Bindings::instance().make(*b, buttons));
        button->setGeometry(x, 12, 80, 28);
        x += 88;
    }
    // Found by the object name that binding took from the control, so this has to follow the loop
    // and the control must keep that name.
    static_cast<QPushButton *>(buttons->findChild<QPushButton *>(QStringLiteral("BtnExecute")))->setDefault(true);
    w->hide();
    return w;
}

}  // namespace gui
