// The binder's table of control kinds: make() and bind() agree on the widget
// of every kind, and a widget of the wrong kind is refused by the control's name;
// a memo's key filter holds for text the mouse brings in.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

namespace {

struct Binding : testsupport::WindowFixture {
    void TearDown() override
    {
        gui::Bindings::instance().clear();
        WindowFixture::TearDown();
    }
    forms::Form form{"Form"};
    QWidget parent;
};

TEST_F(Binding, EveryKindMakesAWidgetThatItsBinderTakes)
{
    forms::Edit edit(&form, "EdX", "12");
    forms::CheckBox box(&form, "CkBxX", "选", true);
    forms::ComboBox combo(&form, "CbBxX", {"甲", "乙"}, 1);
    forms::ValueListEditor list(&form, "VLEX", "键", "值", {{"a", "1"}});
    forms::SpeedButton speed(&form, "SpBtnX");
    forms::Button button(&form, "BtnX", "好");
    forms::Panel panel(&form, "PnlX", "面板");
    forms::ListBox hidden(&form, "LstBxX", {"a"});
    auto &b = gui::Bindings::instance();
    EXPECT_EQ(qobject_cast<QLineEdit *>(b.make(edit, &parent))->text(), "12");
    EXPECT_TRUE(qobject_cast<QCheckBox *>(b.make(box, &parent))->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox *>(b.make(combo, &parent))->currentIndex(), 1);
    EXPECT_EQ(qobject_cast<QTableWidget *>(b.make(list, &parent))->rowCount(), 1);
    EXPECT_TRUE(qobject_cast<QToolButton *>(b.make(speed, &parent)));
    EXPECT_EQ(qobject_cast<QPushButton *>(b.make(button, &parent))->text(), "好");
    EXPECT_EQ(qobject_cast<QLabel *>(b.make(panel, &parent))->text(), "面板");
    EXPECT_TRUE(b.make(hidden, &parent));
    // A panel may also be a frame that holds other widgets.
    forms::Panel frame(&form, "PnlFrame");
    EXPECT_NO_THROW(b.bind(frame, new QFrame(&parent)));
    b.clear();  // before the controls go
}

TEST_F(Binding, AWidgetOfTheWrongKindIsRefusedByTheControlsName)
{
    forms::Edit edit(&form, "EdWrong");
    forms::CheckBox box(&form, "CkBxWrong");
    forms::ComboBox combo(&form, "CbBxWrong");
    const struct {
        forms::Control *control;
        QWidget *widget;
    } cases[] = {
        {&edit, new QLabel(&parent)},
        {&box, new QLineEdit(&parent)},
        {&combo, new QPushButton(&parent)},
    };
    for (const auto &c : cases) {
        try {
            gui::Bindings::instance().bind(*c.control, c.widget);
            ADD_FAILURE() << c.control->name() << " was bound to a " << c.widget->metaObject()->className();
        } catch (const std::logic_error &e) {
            EXPECT_NE(std::string(e.what()).find(c.control->name()), std::string::npos) << e.what();
        }
    }
}

// A memo's mouse and drops come to its viewport: its key filter holds there
// too, for the middle button's paste of the X11 selection and a drop, each
// refused whole at a character the filter refuses.
TEST_F(Binding, AMemosFilterHoldsForTheMiddleButtonAndADrop)
{
    forms::Memo memo(&form, "MmX");
    memo.OnKeyPress = [](char32_t &key) {
        if (key >= 0x20 && (key < U'0' || key > U'9'))
            key = 0;
    };
    auto *w = qobject_cast<QPlainTextEdit *>(gui::Bindings::instance().make(memo, &parent));
    ASSERT_TRUE(w);
    w->resize(200, 80);
    parent.show();
    for (const testsupport::MouseTextWay &way : testsupport::mouseTextWays()) {
        SCOPED_TRACE(way.name);
        w->clear();
        QApplication::processEvents();
        way.bring(w->viewport(), QStringLiteral("x1F"));
        EXPECT_EQ(w->toPlainText(), QString());
        EXPECT_EQ(memo.text(), "");
        way.bring(w->viewport(), QStringLiteral("15"));
        EXPECT_EQ(memo.lines(), std::vector<std::string>{"15"});
    }
    gui::Bindings::instance().clear();  // before the control goes
}

}  // namespace
