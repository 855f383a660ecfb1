// The entity browser window on screen: opened from the main window's tool
// bar, filled from a game holding the test fixture, each tab shown and
// pictured, a column sorted by a header click.
#include "tests/editor/EditorTestKit.h"
#include "tests/gui/WindowFixture.h"
#include "tests/support/FakeGameMemory.h"

#include "gui/Binding.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QToolTip>

using testsupport::WindowFixture;

class EditorWindow : public WindowFixture {};

TEST_F(EditorWindow, ListsEveryKindOnItsTab)
{
    testsupport::FakeGameMemory game;
    ASSERT_TRUE(editortest::WriteGameFixture(game));
    editortest::FakeHost host;
    host.game = &game;
    editor::TEditorForm &form = *application->EditorForm;
    form.setHost(&host);

    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
    application->MainForm->ImgStartClick();
    QTest::mouseClick(window->findChild<QToolButton *>("SpBtnEditor"), Qt::LeftButton);
    auto *editorWindow = window->findChild<QWidget *>("EditorForm");
    ASSERT_TRUE(editorWindow);
    ASSERT_TRUE(waitFor([&] { return editorWindow->isVisible(); }, 3000));
    EXPECT_EQ(editorWindow->windowTitle(), "内置修改工具");
    EXPECT_EQ(editorWindow->size(), QSize(992, 575));

    auto *read = editorWindow->findChild<QToolButton *>("SpBtnReadMemory");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), "读取内存");
    EXPECT_FALSE(editorWindow->findChild<QToolButton *>("SpBtnReadSave")->isEnabled());
    QTest::mouseClick(read, Qt::LeftButton);
    ASSERT_EQ(form.CurrentSource(), "内存");
    EXPECT_TRUE(ui.messages.empty());

    auto *tabs = editorWindow->findChild<QTabWidget *>("PageCtrl");
    auto *count = editorWindow->findChild<QLabel *>("StsBarPanel0");
    auto *source = editorWindow->findChild<QLabel *>("StsBarPanel2");
    ASSERT_TRUE(tabs && count && source);
    EXPECT_EQ(tabs->count(), 9);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::West);
    EXPECT_EQ(source->text(), "内存");
    const char *lists[] = {"LstVwGeneral", "LstVwCountry", "LstVwGroup", "LstVwCity",    "LstVwPass",
                           "LstVwPort",    "LstVwArmy",    nullptr,      "LstVwTreasure"};
    for (int tab = 0; tab < 9; ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_EQ(form.PageCtrl.activePageIndex(), tab);
        const forms::ListView &list = form.ListOfTab(tab);
        const int shown = lists[tab] ? list.count() : 0;  // the building sheet has no list
        EXPECT_EQ(count->text().toStdString(), "共" + std::to_string(shown) + "个对象");
        if (lists[tab]) {
            auto *view = editorWindow->findChild<QTableView *>(lists[tab]);
            ASSERT_TRUE(view) << lists[tab];
            EXPECT_EQ(view->model()->rowCount(), list.count());
            EXPECT_EQ(view->model()->columnCount(), static_cast<int>(list.columns().size()));
            EXPECT_EQ(view->model()->index(0, 1).data().toString().toStdString(),
                      list.item(0).SubItems.empty() ? "" : list.item(0).SubItems[0]);
        }
        saveScreenshot(editorWindow, "editor-tab-" + std::to_string(tab) + ".png");
    }

    // The sheet that is not open yet cannot be chosen by a click.
    EXPECT_FALSE(tabs->isTabEnabled(7));
    EXPECT_EQ(tabs->tabToolTip(7), "暂未开放");
    tabs->setCurrentIndex(0);
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(7).center());
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Forces and legions open nothing: a double-click on a row says so.
    for (int tab : {1, 2}) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        auto *view = editorWindow->findChild<QTableView *>(lists[tab]);
        const QRect row = view->visualRect(view->model()->index(0, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QApplication::processEvents();
        EXPECT_EQ(QToolTip::text(), tab == 1 ? "势力只供查看，不能修改" : "军团只供查看，不能修改") << tab;
        QToolTip::hideText();
    }

    // A click on the header of 编号 sorts the cities descending, a second ascending.
    tabs->setCurrentIndex(3);
    auto *cities = editorWindow->findChild<QTableView *>("LstVwCity");
    auto *header = cities->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(cities->model()->index(0, 0).data().toString(), "41");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(cities->model()->index(0, 0).data().toString(), "0");

    // A click on 姓名 orders the generals by the GBK codes of their names
    // (曹 B2DC, 刘 C1F5, 孙 CBEF), not by Unicode (刘 孙 曹).
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    auto *generals = editorWindow->findChild<QTableView *>("LstVwGeneral");
    header = generals->horizontalHeader();
    auto sortByName = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
        QStringList names;
        for (int row = 0; row < generals->model()->rowCount(); ++row)
            if (QString name = generals->model()->index(row, 1).data().toString(); !name.isEmpty())
                names << name;
        return names.join(" ").toStdString();
    };
    EXPECT_EQ(sortByName(), "曹操 刘备 孙权");
    EXPECT_EQ(sortByName(), "孙权 刘备 曹操");  // Unicode: 曹操 孙权 刘备
    saveScreenshot(editorWindow, "editor-generals-by-name.png");

    // Selecting rows counts them.
    cities->selectRow(2);
    QApplication::processEvents();
    EXPECT_EQ(form.StsBar.panelText(1), "选中1个对象");
    form.setHost(nullptr);
}

// A game with every general slot in use and 600 army units: the read lists
// them all in the window without repainting it for every row.
TEST_F(EditorWindow, ReadsAFullGameQuickly)
{
    testsupport::FakeGameMemory game;
    ASSERT_TRUE(editortest::WriteGameFixture(game));
    for (int i = 0; i < gamedata::tables::kGenerals; ++i) {
        gamedata::TGeneralObject g(i, false);
        g.Surname = "曹";
        g.GivenName = "操";
        g.LegionId = i % 2;
        ASSERT_TRUE(g.WriteToMemory(game).ok());
    }
    for (int i = 0; i < 600; ++i) {
        gamedata::TArmyObject a(i, false);
        a.LeaderId = i;
        ASSERT_TRUE(a.WriteToMemory(game).ok());
    }
    editortest::FakeHost host;
    host.game = &game;
    application->EditorForm->setHost(&host);
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    application->MainForm->SpBtnEditorClick();
    auto *editorWindow = window->findChild<QWidget *>("EditorForm");
    ASSERT_TRUE(editorWindow);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(editorWindow->findChild<QToolButton *>("SpBtnReadMemory"), Qt::LeftButton);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(application->EditorForm->LstVwGeneral.count(), 1100);
    EXPECT_EQ(application->EditorForm->LstVwArmy.count(), 600);
    EXPECT_EQ(editorWindow->findChild<QTableView *>("LstVwGeneral")->model()->rowCount(), 1100);
    EXPECT_LT(took, 3000) << "the read took " << took << " ms";
    application->EditorForm->setHost(nullptr);
}

// While a command runs, its message pump redraws the window but leaves the
// entity lists as they were; they show their rows once the command has ended.
TEST_F(EditorWindow, ListsFollowTheirRowsWhenACommandEnds)
{
    window = std::make_unique<gui::MainWindow>(*application, ui);
    window->show();
    application->MainForm->SpBtnEditorClick();
    editor::TEditorForm &form = *application->EditorForm;
    auto *editorWindow = window->findChild<QWidget *>("EditorForm");
    ASSERT_TRUE(editorWindow);
    auto *generals = editorWindow->findChild<QTableView *>("LstVwGeneral");
    auto *count = editorWindow->findChild<QLabel *>("StsBarPanel0");
    ASSERT_TRUE(generals && count);
    const int before = generals->model()->rowCount();

    gui::Bindings::instance().dispatch([&] {
        for (int i = 0; i < 3; ++i)
            form.LstVwGeneral.add().Caption = std::to_string(i);
        form.StsBar.setPanelText(0, "共3个对象");
        QThread::msleep(30);  // past the pump's interval
        ui.processMessages();
        EXPECT_EQ(count->text(), "共3个对象") << "the window is redrawn during the command";
        EXPECT_EQ(generals->model()->rowCount(), before) << "the list waits for the end of the command";
    });
    EXPECT_EQ(generals->model()->rowCount(), before + 3);
    EXPECT_EQ(generals->model()->index(before + 2, 0).data().toString(), "2");
}
