#include "gui/MainWindow.h"

#include "gui/Binding.h"
#include "gui/CryptWindow.h"
#include "gui/Desktop.h"
#include "gui/Pictures.h"
#include "gui/QtUi.h"
#include "gui/SkillDialog.h"
#include "gui/StatusDialog.h"
#include "gui/editor/EditorWindow.h"
#include "gui/pages/PageLayout.h"
#include "gui/pages/Pages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>

namespace gui {

namespace {

// The picture panel that covers the window until clicked. While it shows, it
// has the keyboard: no key reaches a control under it, and Enter, Space or
// Escape takes it away as a click does.
class StartPanel : public QWidget {
public:
    StartPanel(QWidget *parent, std::function<void()> onClick) : QWidget(parent), onClick_(std::move(onClick))
    {
        // The picture covers every pixel: the widgets under the panel are
        // not drawn for its redraws.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        QFont f = font();
        f.setPixelSize(18);
        setFont(f);
    }
    std::function<void()> onHide;
    std::function<void()> onPaint;
    // How far the start's loads have come (0 ... 100), or -1 while none
    // runs: the panel shows it in place of its text, which asks for a click
    // that the window does not take meanwhile.
    std::function<int()> progress;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (onPaint)
            onPaint();
        // The picture is drawn once for the panel's size; each pulse of the
        // text redraws the text's rectangle alone.
        if (picture_.size() != size())
            picture_ = startPicture(width(), height());
        QPainter p(this);
        p.drawPixmap(event->rect(), picture_, event->rect());
        // A paint of part of the line (the window's own redraw of a widget
        // under the panel, the status's bar among them) draws that part of
        // the line as it is now, and asks for the whole line once more: the
        // rest of it still shows the earlier state.
        const int percent = progress ? progress() : -1;
        if ((QRegion(lineRect()) - event->region()).isEmpty())
            shownPercent_ = percent;
        else if (percent != shownPercent_)
            update(lineRect());
        if (percent >= 0) {
            const QRect bar = barRect();
            p.setPen(QColor(0xF5, 0xE6, 0xC4, 200));
            p.setBrush(Qt::NoBrush);
            p.drawRect(bar.adjusted(0, 0, -1, -1));
            p.fillRect(bar.adjusted(2, 2, -2, -2).adjusted(0, 0, -(bar.width() - 4) * (100 - percent) / 100, 0),
                       QColor(0x3C, 0xB0, 0x43));
            return;
        }
        p.setPen(QColor(0xF5, 0xE6, 0xC4, 120 + static_cast<int>(100 * std::abs(((tick_ % 20) - 10) / 10.0))));
        p.drawText(lineRect(), Qt::AlignCenter, text());
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (onClick_)
            onClick_();
    }
    // Every key meant for a widget of this window comes here while the panel
    // shows, whichever widget has the focus: shortcuts and typed text
    // included.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
            type != QEvent::InputMethod)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != window())
            return false;
        // Taken as a plain key, so that no shortcut acts on it.
        event->accept();
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Escape)
                if (!static_cast<QKeyEvent *>(event)->isAutoRepeat() && onClick_)
                    onClick_();
        }
        return true;
    }
    void timerEvent(QTimerEvent *) override
    {
        ++tick_;
        // The text's line again when the progress changed, else the text
        // alone, a pixel around its box for its anti-aliased edges.
        if ((progress ? progress() : -1) != shownPercent_)
            update(lineRect());
        else if (shownPercent_ < 0)
            update(fontMetrics().boundingRect(lineRect(), Qt::AlignCenter, text()).adjusted(-2, -2, 2, 2));
    }
    // The text pulses while the panel is on screen: a window that is hidden
    // or minimised hides the panel too.
    void showEvent(QShowEvent *) override
    {
        if (!timer_)
            timer_ = startTimer(80);
        qApp->installEventFilter(this);
        setFocus(Qt::OtherFocusReason);
    }
    void hideEvent(QHideEvent *) override
    {
        qApp->removeEventFilter(this);
        if (timer_)
            killTimer(timer_);
        timer_ = 0;
        if (onHide)
            onHide();
    }

private:
    QRect lineRect() const { return QRect(0, height() - 120, width(), 40); }
    QRect barRect() const { return QRect(width() / 2 - 150, height() - 106, 300, 12); }
    static QString text() { return QStringLiteral("点击任意处开始"); }

    std::function<void()> onClick_;
    QPixmap picture_;
    int tick_ = 0;
    int timer_ = 0;
    int shownPercent_ = -1;  // the progress the panel shows
};

// The waiting splash: a turning ring, shown over the middle of the main
// window, which owns it. While a wait can be stopped, its stop button shows
// in a strip below the ring.
class WaitingWindow : public QWidget {
public:
    static constexpr int kRing = 160, kStrip = 52;

    // It never takes the keyboard from the main window: keys meant for the
    // window (a Space or Enter on the launch button) never press its stop,
    // which only a click does.
    WaitingWindow(QWidget *over, const forms::Button &stop)
        : QWidget(over, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus), over_(over), stop_(stop)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(kRing, kRing);
        setWindowOpacity(120 / 255.0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), waitingBackground());
        p.drawPixmap(0, 0, waitingFrame(kRing, frame_));
    }
    void showEvent(QShowEvent *) override
    {
        setFixedSize(kRing, kRing + (stop_.visible() ? kStrip : 0));
        if (over_) {
            const QRect main = over_->frameGeometry();
            move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
        }
        timer_ = startTimer(80);
    }
    void hideEvent(QHideEvent *) override
    {
        if (timer_)
            killTimer(timer_);
        timer_ = 0;
    }
    void timerEvent(QTimerEvent *) override
    {
        frame_ = (frame_ + 1) % 12;
        update();
    }

private:
    QWidget *over_;
    const forms::Button &stop_;
    int frame_ = 0;
    int timer_ = 0;
};

// Builds the widgets of a page's tabs when one of them is first shown: the
// controls, the settings and the apply work without them. A tab shown before
// the window's first frame (the start panel covers it then) is built once
// that frame is drawn or the panel goes, so that the window comes on screen
// without waiting for it.
class LazyPage : public QObject {
public:
    LazyPage(PageView view, std::shared_ptr<const PageTabs> tabs, app::TMainForm &form, const bool &waitForFrame,
             QObject *parent)
        : QObject(parent), view_(std::move(view)), tabs_(std::move(tabs)), form_(form), waitForFrame_(waitForFrame)
    {
    }
    const std::vector<forms::TabSheet *> &sheets() const { return view_.sheets; }
    // Builds the page when one of its tabs was shown while the window waited
    // for its first frame.
    void buildWhenShown()
    {
        if (shown_ && !built_) {
            built_ = true;
            build();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !built_) {
            shown_ = true;
            if (!waitForFrame_)
                buildWhenShown();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void build()
    {
        try {
            view_.build(*tabs_, form_);
        } catch (const std::exception &e) {
            forms::ui().showError(e.what());
        }
        // Widgets made in a tab that is on screen show only when told; those
        // that the page hid stay hidden.
        for (forms::TabSheet *sheet : view_.sheets) {
            QWidget *tab = (*tabs_)[*sheet];
            if (!tab->isVisible())
                continue;
            for (QWidget *child : tab->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    child->show();
        }
    }

    PageView view_;
    std::shared_ptr<const PageTabs> tabs_;
    app::TMainForm &form_;
    const bool &waitForFrame_;
    bool shown_ = false;
    bool built_ = false;
};

}  // namespace

MainWindow::MainWindow(app::Application &application, QtUi &ui)
    : QWidget(nullptr,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      app_(application),
      form_(*application.MainForm),
      ui_(ui)
{
    setObjectName("MainForm");
    setFixedSize(form_.clientWidth, form_.clientHeight);
    Bindings::instance().bindWindow(form_, this);
    ui_.registerWindow(form_, this);
    ui_.mainWindow = this;
    // A close that stopped an apply closes the window once the apply has ended.
    form_.OnCloseAfterStop = [this] { QTimer::singleShot(0, this, &QWidget::close); };

    buildToolBar();
    buildPages();
    buildStartPanel();
    buildDialogs();
    Bindings::instance().bind(form_.TimerScan, this);

    centreOnDesktop(*this);
}

MainWindow::~MainWindow()
{
    // The panel is hidden with the window after the members have gone.
    static_cast<StartPanel *>(startPanel_)->onHide = nullptr;
    static_cast<StartPanel *>(startPanel_)->onPaint = nullptr;
    Bindings::instance().clear();
}

void MainWindow::buildToolBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName("PnlToolBar");
    bar->setGeometry(0, 0, width(), 30);
    bar->setFrameShape(QFrame::NoFrame);

    struct Tool {
        forms::SpeedButton *button;
        const char *glyph;
        QColor colour;
        bool separatorBefore;
    };
    const Tool tools[] = {
        {&form_.SpBtnGame, "▶", QColor(0x2E, 0x8B, 0x57), false},
        {&form_.SpBtnLoad, "载", QColor(0x35, 0x6A, 0xB5), true},
        {&form_.SpBtnSave, "存", QColor(0x35, 0x6A, 0xB5), false},
        {&form_.SpBtnDefault, "默", QColor(0x35, 0x6A, 0xB5), false},
        {&form_.SpBtnSChn, "简", QColor(0xB5, 0x5A, 0x35), true},
        {&form_.SpBtnTChn, "繁", QColor(0xB5, 0x5A, 0x35), false},
        {&form_.SpBtnEditor, "编", QColor(0x6A, 0x4C, 0x9C), true},
        {&form_.SpBtnCypher, "密", QColor(0x6A, 0x4C, 0x9C), false},
        {&form_.SpBtnLog, "志", QColor(0x7A, 0x7A, 0x7A), true},
        {&form_.SpBtnFAQ, "?", QColor(0x7A, 0x7A, 0x7A), false},
        {&form_.SpBtnAbout, "i", QColor(0x7A, 0x7A, 0x7A), false},
    };
    int x = 4;
    for (const Tool &t : tools) {
        if (t.separatorBefore) {
            auto *bevel = new QFrame(bar);
            bevel->setFrameShape(QFrame::VLine);
            bevel->setFrameShadow(QFrame::Sunken);
            bevel->setGeometry(x + 2, 4, 2, 22);
            x += 8;
        }
        auto *button = new QToolButton(bar);
        button->setIcon(glyphIcon(QString::fromUtf8(t.glyph), t.colour));
        button->setIconSize(QSize(20, 20));
        button->setGeometry(x, 3, 24, 24);
        Bindings::instance().bind(*t.button, button);
        x += 26;
    }

    x += 8;
    auto *statusHolder = new QWidget(bar);
    statusHolder->setGeometry(x, 3, 240, 24);
    auto *status = Bindings::instance().make(form_.PnlStatus, statusHolder, QRect(0, 0, 240, 24));
    static_cast<QFrame *>(status)->setFrameShape(QFrame::StyledPanel);
    auto *progress =
        static_cast<QProgressBar *>(Bindings::instance().make(form_.ProgBar, statusHolder, QRect(0, 0, 240, 24)));
    progress->setTextVisible(false);
    progress->setStyleSheet("QProgressBar::chunk { background: #3CB043; }");
    progress->raise();

    Bindings::instance().make(form_.BtnApply, bar, QRect(width() - 84, 3, 80, 24));
}

void MainWindow::buildPages()
{
    tabs_ = new QTabWidget(this);
    tabs_->setGeometry(0, 32, width(), height() - 32);
    Bindings::instance().bind(form_.PCMain, tabs_);
    auto pages = std::make_shared<PageTabs>();
    // The tabs get their captions after the window's first frame, like the
    // pages their widgets: the start panel covers them until then, and the
    // tab bar measures every caption again for each tab added.
    for (forms::TabSheet *sheet : form_.PCMain.pages()) {
        auto *page = new QWidget;
        page->setObjectName(qs(sheet->name()));
        pages->add(*sheet, page);
        tabs_->addTab(page, QString());
    }
    for (PageView &view : PageViews(form_)) {
        auto *lazy = new LazyPage(std::move(view), pages, form_, waitForFrame_, tabs_);
        for (forms::TabSheet *sheet : lazy->sheets())
            (*pages)[*sheet]->installEventFilter(lazy);
        lazyPages_.push_back(lazy);
    }
    QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, [this](int i) {
        Bindings::instance().dispatch([this, i] { form_.PCMain.setActivePageIndex(i); });
    });
}

void MainWindow::buildStartPanel()
{
    auto *panel = new StartPanel(this, [this] { Bindings::instance().dispatch([this] { form_.ImgStartClick(); }); });
    // Once the panel goes, the page under it is needed at once.
    panel->onHide = [this] { completeAfterFirstFrame(); };
    // The window's first frame is the panel's while the panel covers it.
    panel->onPaint = [this] { frameDrawn(); };
    panel->progress = [this] { return form_.ProgBar.visible() ? form_.ProgBar.position() : -1; };
    startPanel_ = panel;
    panel->setGeometry(0, 0, width(), height());
    Bindings::instance().bind(form_.PnlStart, panel);
    panel->raise();
}

void MainWindow::buildDialogs()
{
    // The windows are made when first needed.
    // About box.
    ui_.registerWindow(*app_.AboutForm, [this]() -> QWidget * {
        auto &f = *app_.AboutForm;
        QDialog *dialog = formDialog(f, this);
        auto *layout = new QVBoxLayout(dialog);
        auto *logo = new QLabel;
        logo->setPixmap(logoBar(400, 64));
        layout->addWidget(logo);
        auto *grid = new QGridLayout;
        int r = 0;
        for (auto pair : {std::pair{&f.LblVersionTitle, &f.LblVersion}, std::pair{&f.LblGameTitle, &f.LblGame},
                          std::pair{&f.LblSourceTitle, &f.Label8}, std::pair{&f.LblCommunityTitle, &f.Label14},
                          std::pair{&f.LblMakersTitle, &f.LblMakers}, std::pair{&f.LblCoDevTitle, &f.LblCoDev},
                          std::pair{&f.LblThanksTitle, &f.LblThanks}}) {
            grid->addWidget(bound(*pair.first), r, 0);
            grid->addWidget(bound(*pair.second), r, 1);
            ++r;
        }
        layout->addLayout(grid);
        auto *ok = static_cast<QPushButton *>(bound(f.BtnOK));
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        layout->addWidget(ok, 0, Qt::AlignRight);
        dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(f.clientWidth, 0)));
        return dialog;
    });
    // Aptitude-level names.
    ui_.registerWindow(*app_.LevelForm, [this]() -> QWidget * {
        auto &f = *app_.LevelForm;
        QDialog *dialog = formDialog(f, this, f.alphaBlendValue);
        auto *layout = new QVBoxLayout(dialog);
        auto *grid = new QGridLayout;
        for (int level = 0; level < 16; ++level) {
            int rowIndex = level / 2, col = (level % 2) * 2;
            grid->addWidget(new QLabel(QString::asprintf("第 %02d 级:", level)), rowIndex, col);
            grid->addWidget(bound(*f.LevelEdits[static_cast<std::size_t>(level)]), rowIndex, col + 1);
        }
        layout->addLayout(grid);
        layout->addLayout(dialogButtons(dialog, f.BtnOk, f.BtnCancel));
        dialog->setFixedSize(f.clientWidth, f.clientHeight);
        return dialog;
    });
    // The troop-status editor, made for each use.
    ui_.registerDialogFactory("StatusForm", buildStatusDialog);
    // The combination-skill dialog, made for each use.
    ui_.registerDialogFactory("SkillForm", buildSkillDialog);
    // Waiting splash.
    {
        auto *w = new WaitingWindow(this, app_.WaitingForm->BtnStop);
        w->setObjectName("WaitingForm");
        Bindings::instance()
            .make(app_.WaitingForm->BtnStop, w, QRect(30, WaitingWindow::kRing + 2, 100, 26))
            ->setFocusPolicy(Qt::NoFocus);
        if (auto *limit = qobject_cast<QLabel *>(Bindings::instance().make(
                app_.WaitingForm->LblWaitLimit, w, QRect(0, WaitingWindow::kRing + 30, WaitingWindow::kRing, 18)))) {
            limit->setAlignment(Qt::AlignCenter);
            QPalette palette = limit->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            limit->setPalette(palette);
        }
        ui_.registerWindow(*app_.WaitingForm, w);
    }
    // Entity editor window.
    ui_.registerWindow(*app_.EditorForm, [this] { return new EditorWindow(*app_.EditorForm, this); });
    // Package tool window.
    ui_.registerWindow(*app_.CryptForm, [this] { return buildCryptWindow(*app_.CryptForm, this); });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The start panel comes with the window's first frame; the start's
    // loads run once that frame is drawn (frameDrawn).
    Bindings::instance().dispatch([this] { form_.ShowStartPanel(); });
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    frameDrawn();
}

void MainWindow::frameDrawn()
{
    if (waitForFrame_)
        QTimer::singleShot(0, this, &MainWindow::completeAfterFirstFrame);
    // The start's loads, which may take seconds, once the window is on
    // screen: they show their progress over it.
    if (shown_ && !loadStarted_) {
        loadStarted_ = true;
        QTimer::singleShot(0, this, [this] { Bindings::instance().dispatch([this] { form_.LoadAtStart(); }); });
    }
}

void MainWindow::completeAfterFirstFrame()
{
    if (!waitForFrame_)
        return;
    waitForFrame_ = false;
    const auto &sheets = form_.PCMain.pages();
    for (std::size_t i = 0; i < sheets.size(); ++i)
        tabs_->setTabText(static_cast<int>(i), qs(sheets[i]->caption()));
    for (QObject *page : lazyPages_)
        static_cast<LazyPage *>(page)->buildWhenShown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // During an apply the user is asked, and the window goes only after the
    // apply has stopped.
    if (!form_.FormCloseQuery()) {
        event->ignore();
        return;
    }
    QApplication::quit();
    event->accept();
}

}  // namespace gui
