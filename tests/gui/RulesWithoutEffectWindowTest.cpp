// The check boxes of rules this build cannot write, in the real window: marked,
// with a tool tip naming why, still working as settings (a click and a value
// the program sets show), and a picture of the army page, which has the most
// of them.
#include "tests/gui/WindowFixture.h"

#include "app/patches/BlockFiles.h"
#include "gui/Binding.h"
#include "gui/Text.h"
#include "packages/SkillTable.h"
#include "rules/RulesWithoutEffect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTabBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A tip's text without the breaks of its long lines (and of its own).
QString unbroken(QString tip) { return tip.remove(QLatin1Char('\n')); }

class RulesWithoutEffectWindow : public testsupport::PageWindow {
protected:
    RulesWithoutEffectWindow() : PageWindow("TSArmy") {}
};

TEST_F(RulesWithoutEffectWindow, ListedBoxesAreMarkedWithTheirReasonAndStillWorkAsSettings)
{
    auto &f = *application->MainForm;
    // A page gets its widgets when one of its tabs is first shown: show each.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
    tabs->setCurrentWidget(window->findChild<QWidget *>("TSArmy"));
    QApplication::processEvents();
    for (const rules::RuleWithoutEffect &row : rules::RulesWithoutEffect()) {
        SCOPED_TRACE(row.control);
        if (row.column >= 0) {
            auto *list = widget<QTreeWidget>(row.control);
            ASSERT_TRUE(list);
            EXPECT_TRUE(unbroken(list->headerItem()->toolTip(row.column)).contains(QString::fromUtf8(row.reason)));
            EXPECT_EQ(list->headerItem()->foreground(row.column).color(), QColor(Qt::darkRed));
            continue;
        }
        // A live box (whose fields alone wait) carries the hint unmarked.
        if (row.boxLive) {
            auto *box = widget<QWidget>(row.control);
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->styleSheet().isEmpty());
            EXPECT_TRUE(unbroken(box->toolTip()).contains(QString::fromUtf8(row.reason)));
        }
        std::istringstream fields(std::string(row.boxLive ? "" : row.control) + " " + row.fields);
        for (std::string name; fields >> name;) {
            auto *w = widget<QWidget>(name.c_str());
            ASSERT_TRUE(w) << name;
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) {
                EXPECT_FALSE(w->styleSheet().isEmpty()) << name << " marked";
            }
            // A grid's values in the marks' colour, its fixed cells not.
            if (auto *grid = qobject_cast<QTableWidget *>(w);
                grid && f.find<forms::StringGrid>(name) && grid->rowCount() > 1 && grid->columnCount() > 1) {
                EXPECT_EQ(grid->item(1, 1)->foreground().color(), QColor(Qt::darkRed)) << name;
                EXPECT_NE(grid->item(0, 1)->foreground().color(), QColor(Qt::darkRed)) << name;
            }
            EXPECT_TRUE(unbroken(w->toolTip()).contains(QString::fromUtf8(row.reason))) << name;
            EXPECT_TRUE(unbroken(w->toolTip()).contains(QStringLiteral("不生效"))) << name;
        }
    }
    // Every tip of the window keeps within the tips' width, line by line.
    QStringList tips;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        tips << w->toolTip();
        if (auto *list = qobject_cast<QTreeWidget *>(w))
            for (int i = 0; i < list->columnCount(); ++i)
                tips << list->headerItem()->toolTip(i);
        if (auto *bar = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < bar->count(); ++i)
                tips << bar->tabToolTip(i);
    }
    const QFontMetricsF metrics(QToolTip::font());
    for (const QString &tip : tips)
        for (const QString &line : tip.split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), gui::tipWidth()) << line.toStdString();

    auto *live = widget<QCheckBox>("CkBxTreasureAdaption");
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->styleSheet().isEmpty());
    EXPECT_FALSE(unbroken(live->toolTip()).contains(QStringLiteral("不生效")));

    // A click changes the setting; a value set by the program (as a settings
    // file sets it) shows.
    auto *logistic = widget<QCheckBox>("CkBxLogistic");
    ASSERT_TRUE(logistic);
    QTest::mouseClick(logistic, Qt::LeftButton, {}, QPoint(8, logistic->height() / 2));
    EXPECT_TRUE(f.CkBxLogistic.checked());
    gui::Bindings::instance().dispatch([&] { f.CkBxLogistic.setChecked(false); });
    EXPECT_FALSE(logistic->isChecked());
    gui::Bindings::instance().dispatch([&] { f.CkBxLogistic.setChecked(true); });
    EXPECT_TRUE(logistic->isChecked());

    saveScreenshot(window.get(), "army-page-rules-without-effect.png");

    // The tool tip shows over the disabled box.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), logistic->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(logistic, &hover);
    ASSERT_TRUE(waitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), logistic->toolTip());
    // The long tip shows on the screen in lines, at most half the screen wide.
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QLabel") && w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            tip = w;
    ASSERT_TRUE(tip);
    const QRect screen = tip->screen()->geometry();
    EXPECT_LE(tip->width(), screen.width() / 2);
    EXPECT_TRUE(screen.contains(tip->geometry()))
        << tip->x() << "," << tip->y() << " " << tip->width() << "x" << tip->height();
    EXPECT_GE(tip->height(), 2 * tip->fontMetrics().lineSpacing()) << "the tip's lines are broken";
    waitFor([] { return false; }, 300);  // the screen shows the window and the tip
    QPixmap picture =
        QApplication::primaryScreen()->grabWindow(0, window->x(), window->y(), window->width(), window->height());
    ASSERT_TRUE(picture.save(
        QString::fromStdString(std::string(VARN_TEST_ARTEFACTS) + "/army-page-rule-without-effect-tip.png")));
    QToolTip::hideText();
    EXPECT_TRUE(ui.messages.empty());
}

// A rule whose block files were taken shows as live, its fields with it.
TEST_F(RulesWithoutEffectWindow, ARuleWhoseBlockFilesWereTakenIsShownLive)
{
    auto &f = *application->MainForm;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
    auto *income = widget<QCheckBox>("CkBxNoneIncome");
    auto *range = widget<QLineEdit>("EdLogisticRange");
    ASSERT_TRUE(income && range);
    EXPECT_FALSE(income->styleSheet().isEmpty());

    std::filesystem::create_directories(dir / "blocks");
    std::ofstream(dir / "blocks" / "008EA728.bin", std::ios::binary) << std::string(152, '\x90');
    gui::Bindings::instance().dispatch([&] {
        f.SuppliedBlocks.load(dir / "blocks");
        f.MarkRulesWithoutEffect();
    });
    EXPECT_TRUE(income->styleSheet().isEmpty());
    EXPECT_FALSE(unbroken(income->toolTip()).contains(QStringLiteral("不生效")));
    EXPECT_FALSE(range->styleSheet().isEmpty()) << "another rule stays marked";
    tabs->setCurrentWidget(window->findChild<QWidget *>("TSCastle"));
    QApplication::processEvents();
    saveScreenshot(window.get(), "castle-page-rule-live-with-its-block-file.png");
}

// The unit ability rules need complete skill rows 0-99 besides their block
// files: their marks follow the skill list as it changes, without an apply.
TEST_F(RulesWithoutEffectWindow, AbilityRulesFollowTheSkillRowsWithoutAnApply)
{
    auto &f = *application->MainForm;
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows()) {
        std::string bytes(row.length, '\x90');
        std::copy(row.holds.begin(), row.holds.end(), bytes.begin() + row.holdsAt);
        std::filesystem::create_directories(dir / "blocks");
        std::ofstream(dir / "blocks" / (app::patches::BlockFileStem(row) + ".bin"), std::ios::binary) << bytes;
    }
    gui::Bindings::instance().dispatch([&] {
        f.SuppliedBlocks.load(dir / "blocks");
        f.MarkRulesWithoutEffect();
    });
    ASSERT_EQ(f.SuppliedBlocks.taken().size(), app::patches::BlockFileRows().size());
    auto *box = widget<QCheckBox>("CkBxMoralePlusA");
    auto *field = widget<QLineEdit>("EdMoralePlusA");
    ASSERT_TRUE(box && field);
    auto live = [&] {
        return box->styleSheet().isEmpty() && !unbroken(box->toolTip()).contains(QStringLiteral("不生效")) &&
               field->styleSheet().isEmpty();
    };
    EXPECT_FALSE(live()) << "the shipped skill rows are incomplete";

    // A complete skill file imported through the skill page.
    importCompleteSkillFile();
    ASSERT_TRUE(packages::DefaultSkillsComplete(f.LstVwSkill.items()));
    EXPECT_TRUE(live());

    // Skill 4 set back to its default line, which carries no effect.
    gui::Bindings::instance().dispatch([&] {
        f.LstVwSkill.select(4);
        f.SpBtnSkillDefaultClick();
    });
    ASSERT_EQ(f.LstVwSkill.item(4).Caption, "4");
    ASSERT_FALSE(packages::DefaultSkillsComplete(f.LstVwSkill.items()));
    EXPECT_FALSE(live());
    EXPECT_TRUE(ui.errors.empty());
}

}  // namespace
