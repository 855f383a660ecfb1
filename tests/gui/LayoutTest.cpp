// Every page and floating panel of the main window shows its texts whole and
// its widgets apart: no label, check box or radio button narrower than its
// text, no label running into the next widget, no group box row over its
// title, no list cutting its items, no two widgets over each other; and no
// floating panel's table scrolls sideways at the panel's own size.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"
#include "rules/TablePanels.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The main window past its start panel.
class Layout : public testsupport::PageWindow {
protected:
    Layout() : PageWindow("TSGeneral") {}
};

TEST_F(Layout, EveryPageOfTheMainWindowShowsItsTextsWholeAndApart)
{
    const std::vector<std::string> faults = testsupport::LayoutFaults(window.get());
    EXPECT_TRUE(faults.empty()) << testsupport::Listed(faults);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        saveScreenshot(window.get(), "layout-page-" + tabs->widget(i)->objectName().toStdString() + ".png");
    }
}

// The floating table panels of every page, each opened by its button.
TEST_F(Layout, EveryFloatingPanelShowsItsTextsWholeAndApart)
{
    auto &f = *application->MainForm;
    std::vector<rules::TablePanel> panels;
    for (const auto &group : {f.generalTablePanels(), f.armyTablePanels(), f.tacticsTablePanels(),
                              f.stratagemTablePanels(), f.politicTablePanels()})
        panels.insert(panels.end(), group.begin(), group.end());
    int opened = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget *page = tabs->widget(i);
        for (const rules::TablePanel &entry : panels) {
            auto *button = page->findChild<QToolButton *>(QString::fromStdString(entry.show->name()));
            auto *panel = page->findChild<QWidget *>(QString::fromStdString(entry.panel->name()));
            if (!button || !panel)
                continue;
            gui::Bindings::instance().dispatch([&] { entry.show->click(); });
            QApplication::processEvents();
            ASSERT_TRUE(panel->isVisible()) << entry.panel->name();
            ++opened;
            const std::vector<std::string> faults = testsupport::LayoutFaults(panel);
            EXPECT_TRUE(faults.empty()) << entry.panel->name() << testsupport::Listed(faults);
            // The table fits the panel's width: no column reaches past it.
            for (QAbstractScrollArea *table : panel->findChildren<QAbstractScrollArea *>())
                EXPECT_FALSE(table->horizontalScrollBar()->isVisible())
                    << entry.panel->name() << ": " << table->objectName().toStdString() << " scrolls sideways";
            if (entry.panel->name() == "PnlMoraleDecArea")
                saveScreenshot(window.get(), "layout-panel-landforms.png");
            if (entry.panel->name() == "PnlAdminCost")
                saveScreenshot(window.get(), "layout-panel-command-costs.png");
            gui::Bindings::instance().dispatch([&] { entry.close->click(); });
        }
    }
    EXPECT_EQ(opened, static_cast<int>(panels.size()));
}

}  // namespace
