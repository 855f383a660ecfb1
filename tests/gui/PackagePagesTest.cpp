// The skill-effect page, the custom-package page and the package tool in the
// real window: pictures of the pages with a fixture package open, in-place
// editors opened over their cells and closed by committing, and a file
// enciphered and deciphered through the tool's window.
#include "tests/gui/WindowFixture.h"

#include "gui/Binding.h"
#include "packages/CryptUnit.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/GeneratedPackages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

namespace {

// Builds one parameter of a package as XML. The body goes in as it stands, without escaping, so it
// must already be well-formed. Each parameter gets the same address; the length is 4 bytes unless
// the caller gives another.
std::string param(const std::string &name, const std::string &type, const std::string &body, int length = 4)
{
    return "<Param><Name>" + name + "</Name><Address>8B0000</Address><Length>" + std::to_string(length) +
           "</Length><Type>" + type + "</Type>" + body + "</Param>";
}

// Gives five parameters, one of each type, in a fixed order that the tests count on: Params[0] is
// the Number, [1] the Float, [2] the String, [3] the ValueList and [4] the MultiCheck. The
// skill-effect page shows them in columns 3 to 7, after three columns of its own, and the custom
// page in columns 1 to 5, after one. Adding or moving one shifts the columns, the header texts and
// the saved lines expected below.
std::string everyType()
{
    // The Number has a maximum but no minimum, which is why the refusal messages below give the
    // lowest 32-bit integer as the lower bound and 300 as the upper.
    return param("数值", "Number", "<Value unit=\"%\">150</Value><Max>300</Max>") +
           param("倍率", "Float", "<Value>1.5</Value>") + param("名字", "String", "<Value>abc</Value>", 8) +
           param("状态", "ValueList",
                 "<Value>0</Value><ValueList prelist=\"#StatusWiNormal#\"><Item name=\"普通\">00</Item></ValueList>",
                 1) +
           param("地形", "MultiCheck",
                 "<CheckList><Item name=\"平原\">1</Item><Item name=\"森林\">0</Item><Item name=\"山地\">1</Item>"
                 "</CheckList>",
                 1);
}

// The window opens on its first page, as it does for a user.
class PackagePagesWindow : public testsupport::PageWindow {
protected:
    PackagePagesWindow() : PageWindow("TSGeneral") {}
    // The package tool shown by its toolbar button, with "plain.vcp" in the
    // program's folder to work on; null when it does not show.
    QWidget *openPackageTool()
    {
        // The enciphering test compares the deciphered file with this text byte for byte, so the
        // two must be changed together.
        write("plain.vcp", "<P><PackageName>x</PackageName></P>");
        gui::Bindings::instance().dispatch([&] { application->MainForm->SpBtnCypherClick(); });
        return shownWindow(QStringLiteral("CryptForm"));
    }
    // Gives the program's folder one effect package and two custom packages. The tests depend on
    // the numbers, names, ticks and values written here.
    void fillFolder() override
    {
        std::string effects;
        // The effects are written out of order on purpose: the page lists them by number, so 3 is
        // row 0, 12 is row 1 and 40 is row 2.
        for (int n : {12, 3, 40})
            effects += "<SkillEffectItem><SkillEffectIndex>" + std::to_string(n) +
                       "</SkillEffectIndex><SkillEffectName>效果" + std::to_string(n) +
                       "</SkillEffectName><SkillEffectDescription>特技效果的说明</SkillEffectDescription><Params>" +
                       everyType() + "</Params></SkillEffectItem>";
        write("effect-conf/CustomizeEffect.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>测试</PackageName>"
              "<SkillEffectItems>" +
                  effects + "</SkillEffectItems></SkillEffectPackage>");
        // An output stream creates a file but no folder, so this folder has to exist before the
        // two packages are written into it.
        std::filesystem::create_directories(dir / "customize");
        // The first item is ticked and carries the five parameters; the second is unticked and has
        // none. Saved without a change they give "Item0:T,150,1.5,abc,0,101," and "Item1:F,".
        write("customize/示例包.vcp",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CustomModifyPackage><PackageName>示例包</PackageName>"
              "<PackageAuthor>测试者</PackageAuthor><PackageDiscription>一个用来测试的自定义包。\n第二行说明。"
              "</PackageDiscription><CustomModifyItems>"
              "<CustomModifyItem><Caption>修改项一</Caption><Enabled>true</Enabled><Params>" +
                  everyType() +
                  "</Params></CustomModifyItem><CustomModifyItem><Caption>修改项二</Caption><Enabled>false"
                  "</Enabled></CustomModifyItem></CustomModifyItems></CustomModifyPackage>");
        // A second package makes the list two rows long, so opening the sample has to pick the
        // right one.
        write("customize/另一个包.vcp", "<P/>");
    }
    // Writes a file under the test's folder, replacing one that is there. Binary mode keeps the
    // line ends exactly as given, which matters for the values files with their "\r\n". The folder
    // named in the relative path must exist already.
    void write(const std::string &relative, const std::string &text)
    {
        std::ofstream(dir / relative, std::ios::binary) << text;
    }
    // Double-clicks the cell of a list.
    void doubleClickCell(QTreeWidget *list, int row, int column)
    {
        QTreeWidgetItem *item = list->topLevelItem(row);
        // A failed assertion here leaves only this helper, not the test that called it, so callers
        // check for themselves that the editor came up.
        ASSERT_TRUE(item);
        // The cell may lie outside the visible part of the list. Scrolling comes first, and the
        // events are processed, so that the positions read next are those after the scroll.
        list->scrollTo(list->model()->index(row, column));
        QApplication::processEvents();
        QRect rect = list->visualItemRect(item);
        // The row's rectangle serves for the height only; the column's place comes from the
        // header, whose viewport position takes horizontal scrolling into account. A column that
        // starts at 180 and is 120 wide is clicked at 180 + 60 = 240.
        int x = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column) / 2;
        // The view reports a double-click on the row it saw pressed.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
        QApplication::processEvents();
    }
    // Opens the single-line editor `editor` over a cell of `list` by a
    // double click and types `text` over what it shows; null when it does
    // not open.
    QLineEdit *typeInCell(QTreeWidget *list, int row, int column, const char *editor, const char *text)
    {
        // The text is typed but not committed: the caller decides whether Enter, Escape, leaving
        // the field or a button follows.
        doubleClickCell(list, row, column);
        auto *single = widget<QLineEdit>(editor);
        // The editor's widget can exist while it is closed, so finding it is not enough; only a
        // visible one shows that the double click opened it.
        if (!single || !single->isVisible())
            return nullptr;
        // With everything selected, the first key replaces the old value instead of adding to it.
        single->selectAll();
        QTest::keyClicks(single, text);
        return single;
    }
    // Opens the package 示例包 on the custom-package page.
    void openSamplePackage()
    {
        showPage("TSVCP");
        auto *packages = widget<QTreeWidget>("LstVwCMPackage");
        ASSERT_TRUE(packages);
        ASSERT_EQ(packages->topLevelItemCount(), 2);
        // The order of the two packages is not taken for granted: if the first row is not the
        // sample, the second must be, since the count has just been checked.
        int row = packages->topLevelItem(0)->text(0) == "示例包" ? 0 : 1;
        QRect rect = packages->visualItemRect(packages->topLevelItem(row));
        QTest::mouseClick(packages->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(packages->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }
    // Reads back the values file saved beside the sample package, as raw bytes, or an empty string
    // when there is none. Each item has a line: its number, T or F for its tick, then each
    // parameter's value followed by a comma. A ValueList is saved as the number of its row and a
    // MultiCheck as one digit per option.
    std::string savedValues()
    {
        std::ifstream in(dir / "customize/示例包.vcpv", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The user leaves an editor for the list (parallel window tests share one
    // display, so the focus itself cannot be relied on).
    static void leave(QWidget *editor)
    {
        // The event is sent straight to the editor and handled before sendEvent returns;
        // processEvents then runs whatever that handling has queued, so callers can check the
        // result at once.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(editor, &out);
        QApplication::processEvents();
    }
    bool inWindow(QWidget *w)
    {
        // Both rectangles are in the window's coordinates, and the whole widget must fit, not just
        // its corner. A hidden widget can pass too, so callers test isVisible as well.
        const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        return window->rect().contains(r);
    }
};

TEST_F(PackagePagesWindow, EffectPageWithAnEditorOpenedAndCommitted)
{
    auto &f = *application->MainForm;
    showPage("TSEffect");
    auto *list = widget<QTreeWidget>("LstVwSkillEffect");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The lowest number comes first although the package lists 12 before 3.
    EXPECT_EQ(list->topLevelItem(0)->text(0), "3");
    // A cell shows the parameter's name, its value and its unit, while the editor opened over it
    // shows the bare number, "150".
    EXPECT_EQ(list->topLevelItem(0)->text(3), "数值 = 150%");
    // Three columns of the page's own and five parameters make column 7 the fifth parameter's.
    EXPECT_EQ(list->headerItem()->text(7), "参数5");
    for (const char *name : {"SpBtnEffectRefresh", "SpBtnItemUpW", "EdItemNumber", "SpBtnItemDownW"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible() && inWindow(w)) << name;
    }
    saveScreenshot(window.get(), "skill-effect-page.png");

    // A Number cell: the editor lies over the cell, a value out of range is
    // refused, Enter commits.
    doubleClickCell(list, 1, 3);
    auto *single = widget<QLineEdit>("EdSkillEffectParamSingle");
    ASSERT_TRUE(single);
    ASSERT_TRUE(single->isVisible());
    const QRect cell = list->visualItemRect(list->topLevelItem(1));
    // The row's rectangle is relative to the list's viewport, while the editor's position is
    // compared on the page, so the corner is mapped to the page first. The check then allows the
    // editor to start from 0 to 4 pixels below the top of the row.
    const QPoint cellTop = list->viewport()->mapTo(tabs->currentWidget(), cell.topLeft());
    EXPECT_NEAR(single->y(), cellTop.y() + 2, 2);
    EXPECT_EQ(single->text(), "150");
    saveScreenshot(window.get(), "skill-effect-page-editor.png");
    single->selectAll();
    // One above the maximum of 300, the nearest whole number that must be refused. The editor has
    // to stay open, so that the user can correct it.
    QTest::keyClicks(single, "301");
    QTest::keyClick(single, Qt::Key_Return);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "请正确填写数值【-2147483648～300】!");
    EXPECT_TRUE(single->isVisible());
    single->selectAll();
    QTest::keyClicks(single, "250");
    QTest::keyClick(single, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(single->isVisible());
    // Row 1 is effect 12. The table is looked up by the effect's number, not by its row, and
    // column 3 is Params[0].
    EXPECT_EQ(f.SkillEffectTable[12]->Params[0]->Value, 250);
    EXPECT_EQ(list->topLevelItem(1)->text(3), "数值 = 250%");

    // A MultiCheck cell opens the check list; leaving it commits.
    doubleClickCell(list, 0, 7);
    auto *multi = widget<QTreeWidget>("CkBxSkillEffectParamMulti");
    ASSERT_TRUE(multi && multi->isVisible());
    // The check list is as tall as its options need: three rows of 16 pixels and 4 more, 52 in
    // all. Another option in the fixture would change this.
    EXPECT_EQ(multi->height(), 16 * 3 + 4);
    leave(multi);
    EXPECT_FALSE(multi->isVisible());
    // The widget and the form's own control are checked separately, since both must agree that the
    // editor is closed.
    EXPECT_FALSE(f.CkBxSkillEffectParamMulti.visible());

    // Navigation by number.
    auto *number = widget<QLineEdit>("EdItemNumber");
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "40");
    QTest::keyClick(number, Qt::Key_Return);
    // The number typed is the effect's, not a row: 40 is the third effect in the list, so index 2
    // is selected.
    EXPECT_EQ(f.LstVwSkillEffect.selectedIndex(), 2);
}

// An effect configuration import closes the editor open over the values it
// replaces: Enter afterwards commits nothing, and the cell and the parameter
// keep the imported value.
TEST_F(PackagePagesWindow, AnImportClosesTheEditorOpenOverItsValues)
{
    auto &f = *application->MainForm;
    showPage("TSEffect");
    auto *list = widget<QTreeWidget>("LstVwSkillEffect");
    ASSERT_TRUE(list);
    // Column 4 is the second parameter, the Float, which holds 1.5 until the import.
    doubleClickCell(list, 0, 4);
    auto *single = widget<QLineEdit>("EdSkillEffectParamSingle");
    ASSERT_TRUE(single && single->isVisible());
    EXPECT_EQ(single->text(), "1.5");
    single->selectAll();
    // This text stays uncommitted. It differs from both the old 1.5 and the imported 0.25, so a
    // wrong commit would show.
    QTest::keyClicks(single, "0.5");
    // A line holds the effect's number, a colon, then values in the order of the parameters. This
    // one gives only the first two: the Number keeps its 150 and the Float becomes 0.25.
    write("quarter.veft", "3:150,0.25,\r\n");
    // The answer to the file dialog must be in place before the click, because the import asks for
    // its file while the click is handled.
    ui.fileAnswers = {(dir / "quarter.veft").string()};
    QTest::mouseClick(widget<QToolButton>("SpBtnEffectImport"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(single->isVisible());
    // Enter and leaving the field are the two ways to commit. Both are tried on the closed editor,
    // and either would bring back 0.5 if it still held on to its cell.
    QTest::keyClick(single, Qt::Key_Return);
    leave(single);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FLOAT_EQ(f.SkillEffectTable[3]->Params[1]->FloatValue, 0.25f);
    EXPECT_EQ(list->topLevelItem(0)->text(4), "倍率 = 0.25");
    saveScreenshot(window.get(), "skill-effect-page-import-closed-editor.png");
}

// The toolbar's settings save and the effect configuration export take the
// value an open editor shows, typed and not yet taken, as leaving it would.
TEST_F(PackagePagesWindow, TheToolbarSaveAndTheExportTakeTheOpenEditorsText)
{
    auto &f = *application->MainForm;
    showPage("TSEffect");
    auto *list = widget<QTreeWidget>("LstVwSkillEffect");
    ASSERT_TRUE(list);
    // One round of the test: the button to click, the file it writes and a piece of text that file
    // must contain.
    struct Case {
        const char *button;
        std::string file;
        std::string holds;
    };
    // Both formats are looked up by effect 3 and its first parameter: an attribute prop0 in the
    // settings file, and the first value after "3:" in the exported one.
    const Case cases[] = {{"SpBtnSave", "typed.varn", "<SkillEffect3 prop0=\"77\""},
                          {"SpBtnEffectExport", "typed.veft", "3:77,"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // Without this the second round would start from the 77 that the first one left, and would
        // pass even if the export ignored the open editor.
        f.SkillEffectTable[3]->Params[0]->Value = 44;
        doubleClickCell(list, 0, 3);
        auto *single = widget<QLineEdit>("EdSkillEffectParamSingle");
        ASSERT_TRUE(single && single->isVisible());
        single->selectAll();
        QTest::keyClicks(single, "77");
        ui.fileAnswers = {(dir / c.file).string()};
        QTest::mouseClick(widget<QToolButton>(c.button), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(single->isVisible());
        EXPECT_EQ(f.SkillEffectTable[3]->Params[0]->Value, 77);
        std::ifstream in(dir / c.file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.holds), std::string::npos) << text;
    }
}

// An editor left open with a text it refuses when the launch is clicked:
// the click moves no focus, the launch takes the text before it starts
// Wine, and its one box says why and that no game was started; the
// editor stays open with the value that stands.
TEST_F(PackagePagesWindow, TheLaunchStartsNoGameOverAnEditorsRefusedText)
{
    auto &f = *application->MainForm;
    f.LaunchWaitLimit = std::chrono::seconds(1);  // a launch that ran ends soon
    std::filesystem::create_directories(dir / "game");
    write("game/MORAVPK.EXE", "stand-in");
    // The script stands in for Wine and leaves a trace: each start adds a line to wine.starts, so
    // the file's absence at the end proves that nothing was run.
    write("wine.sh", "#!/bin/sh\necho started >> \"" + (dir / "wine.starts").string() + "\"\n");
    // A newly written file is not executable. Without this permission the script could not run at
    // all, and the check for wine.starts would prove nothing.
    std::filesystem::permissions(dir / "wine.sh", std::filesystem::perms::owner_all);
    // The path of the game's program is supplied in advance, so that a missing path is not what
    // stops the launch.
    write("ZIZUZUZEV.ini", (dir / "game/MORAVPK.EXE").string() + "\r\n");
    ::setenv("VARN_WINE", (dir / "wine.sh").c_str(), 1);
    showPage("TSEffect");
    auto *list = widget<QTreeWidget>("LstVwSkillEffect");
    ASSERT_TRUE(list);
    // The field lets the letter be typed; it is refused only when the value is taken, which here
    // is the launch's doing.
    QLineEdit *single = typeInCell(list, 0, 3, "EdSkillEffectParamSingle", "x");
    ASSERT_TRUE(single);
    bool shot = false;
    ui.duringMessage = [&](const std::string &text) {
        // The exchange sets the flag and returns its old value, so only the first message is
        // pictured and later ones pass through.
        if (!std::exchange(shot, true)) {
            EXPECT_TRUE(showMessageBoxShot(text, "launch-refused-by-editor.png"));
        }
    };
    QTest::mouseClick(widget<QToolButton>("SpBtnGame"), Qt::LeftButton);
    QApplication::processEvents();
    // The handler refers to a local variable of this test, so it must be gone before the test
    // ends.
    ui.duringMessage = nullptr;
    ::unsetenv("VARN_WINE");
    // The whole list is compared, not just the last message: one box must carry both the editor's
    // refusal and the line about the game, with no second box.
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"请正确填写数值【-2147483648～300】!\n打开游戏并自动加载修改没有启动游戏。"});
    EXPECT_FALSE(std::filesystem::exists(dir / "wine.starts")) << "Wine was started";
    EXPECT_TRUE(single->isVisible());
    // The refused "x" has given way to the parameter's standing value.
    EXPECT_EQ(single->text(), "150");
    f.Processes = &noGames;
}

TEST_F(PackagePagesWindow, CustomPackagePageWithAPackageOpen)
{
    auto &f = *application->MainForm;
    openSamplePackage();
    EXPECT_EQ(f.EdCMPName.text(), "示例包");
    auto *items = widget<QTreeWidget>("LstVwCMItems");
    ASSERT_EQ(items->topLevelItemCount(), 2);
    EXPECT_EQ(items->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(items->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // The stored value is 0, and the cell shows the name of that row instead of the number. Column
    // 4 is Params[3], after the page's one column of its own.
    EXPECT_EQ(items->topLevelItem(0)->text(4), "状态 = 普通");
    for (const char *name :
         {"EdCMPName", "EdCMPDescription", "EdCMPFile", "BtnCustomizeApply", "BtnCustomizeSave", "SpBtnCMPDownGrade"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible() && inWindow(w)) << name;
    }
    EXPECT_TRUE(widget<QPushButton>("BtnCustomizeApply")->isEnabled());
    saveScreenshot(window.get(), "custom-package-page.png");

    // The status list opens over its cell and closes when left.
    doubleClickCell(items, 0, 4);
    auto *combo = widget<QComboBox>("CbBxCMPParamList");
    ASSERT_TRUE(combo && combo->isVisible());
    // The package itself lists a single option, so the other rows come from the prelist it names.
    EXPECT_EQ(combo->count(), 8);
    EXPECT_EQ(combo->itemText(1), "混乱");
    saveScreenshot(window.get(), "custom-package-page-editor.png");
    // The choice is made on the widget and on the form's control, because setting the index from
    // code does not send the activated signal that a user's choice does.
    combo->setCurrentIndex(2);
    gui::Bindings::instance().dispatch([&] { f.CbBxCMPParamList.setItemIndex(2); });
    leave(combo);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(items->topLevelItem(0)->text(4), "状态 = 伪报");

    QTest::mouseClick(widget<QPushButton>("BtnCustomizeSave"), Qt::LeftButton);
    EXPECT_EQ(ui.messages.back(), "保存成功");
    // The status is saved as row 2, not by its name, and the untouched check list as 101: first
    // and third options ticked. The second item has no parameters, so its line ends after the
    // tick.
    EXPECT_EQ(savedValues(), "Item0:T,150,1.5,abc,2,101,\r\nItem1:F,\r\n");
}

// A troop status ticked on the army page names the status list's choice in
// its cell on the custom page when the window shows it again; the choice
// stays the same row.
TEST_F(PackagePagesWindow, ATroopStatusTickedRenamesTheStatusCell)
{
    auto &f = *application->MainForm;
    openSamplePackage();
    auto *items = widget<QTreeWidget>("LstVwCMItems");
    ASSERT_TRUE(items);
    doubleClickCell(items, 0, 4);
    auto *combo = widget<QComboBox>("CbBxCMPParamList");
    ASSERT_TRUE(combo && combo->isVisible());
    combo->setCurrentIndex(3);
    gui::Bindings::instance().dispatch([&] { f.CbBxCMPParamList.setItemIndex(3); });
    leave(combo);
    // Row 3 has no name yet and shows a placeholder made of its number.
    EXPECT_EQ(items->topLevelItem(0)->text(4), "状态 = - 3 -");

    showPage("TSArmy");
    auto *statuses = widget<QTreeWidget>("LstVwStatus");
    ASSERT_TRUE(statuses);
    statuses->setFocus();
    // Home goes to the first row and two steps down to the third, so the test does not depend on
    // what was selected before.
    QTest::keyClick(statuses, Qt::Key_Home);
    QTest::keyClick(statuses, Qt::Key_Down);
    QTest::keyClick(statuses, Qt::Key_Down);
    ASSERT_EQ(f.LstVwStatus.selectedIndex(), 2);
    QTest::keyClick(statuses, Qt::Key_Space);
    ASSERT_TRUE(f.LstVwStatus.item(2).Checked);
    showPage("TSVCP");
    // Row 2 of the army page names row 3 here, because the status list begins with 普通 and so runs
    // one row ahead.
    EXPECT_EQ(items->topLevelItem(0)->text(4), "状态 = 禁锢");
    // Only the name shown has changed; the stored row must not move, or a save would write another
    // status.
    EXPECT_EQ(f.CustomItemTable[0]->Params[3]->Value, 3);
}

TEST_F(PackagePagesWindow, AValuesFileThatDoesNotFitItsPackageLeavesThePackagesOwnValues)
{
    // Left by another version of the package: its first value is beyond the
    // parameter's limits, and the ticks differ from the package's.
    write("customize/示例包.vcpv", "Item0:F,99999,1.5,abc,0,101,\r\nItem1:T,\r\n");
    bool boxShown = false;
    ui.duringMessage = [&](const std::string &text) {
        if (boxShown)
            return;
        // The flag is set before the picture is taken, so a further message during it would not
        // start another.
        boxShown = true;
        EXPECT_TRUE(showMessageBoxShot(text, "custom-package-page-values-file-refused.png"));
    };
    openSamplePackage();
    EXPECT_TRUE(boxShown);
    ASSERT_FALSE(ui.messages.empty());
    // The message gives the file, the line and the limit broken: 99999 against 300. It also says
    // that nothing was loaded.
    EXPECT_EQ(ui.messages.back(),
              "值文件 " + (dir / "customize/示例包.vcpv").string() +
                  " 第1行：参数数值的值99999大于上限300。\n该值文件没有载入，现在显示的是定制包自己的值。");
    auto *items = widget<QTreeWidget>("LstVwCMItems");
    ASSERT_EQ(items->topLevelItemCount(), 2);
    // The file has these two ticks the other way round, F then T. Finding the package's own shows
    // that the file is refused as a whole, not just its bad value.
    EXPECT_EQ(items->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(items->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(items->topLevelItem(0)->text(1), "数值 = 150%");
    saveScreenshot(window.get(), "custom-package-page-values-file-refused-own-values.png");
}

TEST_F(PackagePagesWindow, ARefusedValueGivesWayToTheValueThatStandsAndEscapeClosesTheEditor)
{
    openSamplePackage();
    auto *items = widget<QTreeWidget>("LstVwCMItems");
    ASSERT_TRUE(items);
    QLineEdit *single = typeInCell(items, 0, 1, "EdCMPParamSingle", "x");
    ASSERT_TRUE(single);
    QTest::keyClick(single, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui.messages.back(), "请正确填写数值【-2147483648～300】!");
    EXPECT_TRUE(single->isVisible());
    // This is the standing value, not the refused "x", although the editor is still open.
    EXPECT_EQ(single->text(), "150") << "the editor shows what a save or an apply writes";
    saveScreenshot(window.get(), "custom-package-page-refused-value.png");

    // The digit makes the text differ from the standing 150, so Escape has something to discard.
    // If it committed instead, the cell or the saved file below would show it.
    QTest::keyClicks(single, "9");
    QTest::keyClick(single, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(single->isVisible());
    EXPECT_EQ(items->topLevelItem(0)->text(1), "数值 = 150%");
    saveScreenshot(window.get(), "custom-package-page-editor-escaped.png");
    QTest::mouseClick(widget<QPushButton>("BtnCustomizeSave"), Qt::LeftButton);
    EXPECT_EQ(ui.messages.back(), "保存成功");
    EXPECT_EQ(savedValues(), "Item0:T,150,1.5,abc,0,101,\r\nItem1:F,\r\n");
}

// A String's editor counts the bytes its place holds: the field takes no more
// characters than that, and a text whose GBK bytes with their terminating zero
// do not fit is refused; the saved file holds what fits.
TEST_F(PackagePagesWindow, AStringEditorTakesOnlyWhatItsPlaceHolds)
{
    openSamplePackage();
    auto *items = widget<QTreeWidget>("LstVwCMItems");
    ASSERT_TRUE(items);
    doubleClickCell(items, 0, 3);
    auto *single = widget<QLineEdit>("EdCMPParamSingle");
    ASSERT_TRUE(single && single->isVisible());
    EXPECT_EQ(application->MainForm->EdCMPParamSingle.maxLength(), 7) << "8 bytes with the terminating zero";
    // Typed as an input method gives them: key events carrying the text.
    const auto type = [single](const QString &text) {
        // Each character replaces or follows the last one in the field: the selection made first
        // removes the old text, and every event then carries one character.
        single->selectAll();
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(single, &key);
        }
    };
    // Four characters pass the field's limit of seven, but each takes two bytes in GBK: 8 and the
    // terminating zero make 9, one more than the 8 there are. So the bytes must be counted again
    // when the value is taken.
    type(QStringLiteral("设置名字"));
    QTest::keyClick(single, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui.messages.back(), "参数名字的值“设置名字”连同结束符共9字节，超出长度8字节！");
    EXPECT_TRUE(single->isVisible());
    EXPECT_EQ(single->text(), "abc");

    // Three characters take 6 bytes and the zero makes 7, which fits into 8.
    type(QStringLiteral("设置名"));
    QTest::keyClick(single, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(single->isVisible());
    EXPECT_EQ(items->topLevelItem(0)->text(3), "名字 = 设置名");
    QTest::mouseClick(widget<QPushButton>("BtnCustomizeSave"), Qt::LeftButton);
    EXPECT_EQ(ui.messages.back(), "保存成功");
    // The file holds the text in GBK, two bytes for each of the three characters, and not in the
    // UTF-8 of this source, so the bytes are spelled out.
    EXPECT_EQ(savedValues(), "Item0:T,150,1.5," + std::string("\xC9\xE8\xD6\xC3\xC3\xFB") + ",0,101,\r\nItem1:F,\r\n");
}

TEST_F(PackagePagesWindow, PackageToolEnciphersAndDeciphersThroughItsWindow)
{
    QWidget *tool = openPackageTool();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->windowTitle(), "自定义包加解密工具");
    auto *password = tool->findChild<QLineEdit *>("MskEdPassword");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), "52963074");

    const std::string source = (dir / "plain.vcp").string();
    ui.fileAnswers = {source};
    QTest::mouseDClick(tool->findChild<QLineEdit *>("EdSrcFile"), Qt::LeftButton);
    auto *execute = tool->findChild<QPushButton *>("BtnExecute");
    ASSERT_TRUE(execute);
    // The button's caption follows the file chosen: it offers to encipher the plain package here,
    // and to decipher once the enciphered file is chosen below.
    EXPECT_EQ(execute->text(), "加密");
    EXPECT_TRUE(execute->isEnabled());
    saveScreenshot(tool, "package-tool.png");
    // Seven digits are no password; a ninth digit cannot be typed.
    password->clear();
    QTest::keyClicks(password, "1234567");
    QTest::mouseClick(execute, Qt::LeftButton);
    // The refusal is an error box, kept apart from ordinary messages, and it must come before any
    // output is made: the next check finds no result file.
    EXPECT_EQ(ui.errors, std::vector<std::string>{"密码必须是8位数字！"});
    EXPECT_FALSE(std::filesystem::exists(source + "-en"));
    QTest::keyClicks(password, "45");
    // After seven digits there is room for one more: the 4 is taken and the 5 dropped.
    EXPECT_EQ(password->text(), "12345674");
    password->clear();
    // The tool's initial password is typed back in; the same one then serves both directions, as
    // the field is not touched again.
    QTest::keyClicks(password, "52963074");
    QTest::mouseClick(execute, Qt::LeftButton);
    EXPECT_EQ(ui.messages.back(), "加密成功！");
    // The result's name is derived from the source: "-en" is added on enciphering and "-de" on
    // deciphering, so the round trip ends in "plain.vcp-en-de".
    EXPECT_EQ(tool->findChild<QLineEdit *>("EdDstFile")->text().toStdString(), source + "-en");

    ui.fileAnswers = {source + "-en"};
    QTest::mouseDClick(tool->findChild<QLineEdit *>("EdSrcFile"), Qt::LeftButton);
    EXPECT_EQ(execute->text(), "解密");
    QTest::mouseClick(execute, Qt::LeftButton);
    EXPECT_EQ(ui.messages.back(), "解密成功！");
    std::ifstream in(source + "-en-de", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The round trip must give back the exact text that openPackageTool wrote, with no padding or
    // changed line ends.
    EXPECT_EQ(text.str(), "<P><PackageName>x</PackageName></P>");

    QTest::mouseClick(tool->findChild<QPushButton *>("BtnClose"), Qt::LeftButton);
    // The widget and the form behind it must both count as closed.
    EXPECT_FALSE(tool->isVisible());
    EXPECT_FALSE(application->CryptForm->visible());
}

// The package tool by the keyboard alone: Tab reaches each file field and
// Enter or Space on it opens its file dialog, as a double click does; Space
// on 执行 runs it.
TEST_F(PackagePagesWindow, PackageToolWorksByKeysAlone)
{
    QWidget *tool = openPackageTool();
    ASSERT_TRUE(tool);
    auto *source = tool->findChild<QLineEdit *>("EdSrcFile");
    auto *result = tool->findChild<QLineEdit *>("EdDstFile");
    auto *execute = tool->findChild<QPushButton *>("BtnExecute");
    ASSERT_TRUE(source && result && execute);
    // There is nothing to run until a source is chosen, so the button starts disabled and is
    // enabled below, once the first dialog is answered.
    EXPECT_FALSE(execute->isEnabled());
    // The keys go where the focus is in the tool, as the keyboard sends them.
    auto focused = [&] { return tool->focusWidget() ? tool->focusWidget() : tool; };
    auto tabTo = [&](QWidget *target) {
        // The limit of 12 steps turns a field that Tab cannot reach into a failed assertion
        // instead of an endless loop.
        for (int k = 0; k < 12 && focused() != target; ++k)
            QTest::keyClick(focused(), Qt::Key_Tab);
        return focused() == target;
    };
    const std::string path = (dir / "plain.vcp").string();
    ASSERT_TRUE(tabTo(source));
    // An answer is used up when a dialog asks for it. An empty list after the key therefore proves
    // that the dialog opened, and the answer is laid out anew for each key.
    ui.fileAnswers = {path};
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_TRUE(ui.fileAnswers.empty()) << "the file dialog was asked";
    EXPECT_EQ(source->text().toStdString(), path);
    EXPECT_TRUE(execute->isEnabled());
    ui.fileAnswers = {path};
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_TRUE(ui.fileAnswers.empty()) << "Space asks as Enter does";

    ASSERT_TRUE(tabTo(execute));
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(ui.messages.back(), "加密成功！");
    EXPECT_EQ(result->text().toStdString(), path + "-en");

    ASSERT_TRUE(tabTo(result));
    const std::string copy = (dir / "copy.vcp").string();
    // The result field's dialog comes after the run: naming a file there puts a result at that
    // path without a second run.
    ui.fileAnswers = {copy};
    // The Enter of the number pad is a different key code from Return, so it is tried separately.
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(ui.fileAnswers.empty());
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(result->text().toStdString(), copy);
    EXPECT_TRUE(ui.errors.empty());
    gui::Bindings::instance().dispatch([&] { application->CryptForm->BtnCloseClick(); });
}

}  // namespace

// The fixture class stays usable here although its unnamed namespace is closed: its names remain
// visible to the end of the same source file.
TEST_F(PackagePagesWindow, SkillPageWithItsListButtonsAndNotice)
{
    showPage("TSSkill");
    auto *list = widget<QTreeWidget>("LstVwSkill");
    ASSERT_TRUE(list);
    // Row 0 and column 17 are read just below, so the list must be filled by the time its page is
    // shown.
    EXPECT_EQ(list->topLevelItemCount(), 101);
    EXPECT_EQ(list->headerItem()->text(17), "适配兵科");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "飞将");
    for (const char *name : {"SpBtnSkillExport", "SpBtnSkillImport", "SpBtnSkillDefault", "LblSkillNotice"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible() && inWindow(w)) << name;
    }
    saveScreenshot(window.get(), "skill-page.png");
}

namespace {

// The packages as they ship: valid, without items; no custom package.
class EmptyPackagesWindow : public testsupport::PageWindow {
protected:
    EmptyPackagesWindow() : PageWindow("TSEffect") {}
};

TEST_F(EmptyPackagesWindow, EmptyListsSayWhyTheyAreEmpty)
{
    // A list's hint is a label named after it, such as "LstVwCMItemsEmptyHint". A missing or
    // hidden label gives a fixed text instead, so a failure reads clearly and the absence of a
    // hint can be tested as well.
    auto hint = [&](const char *list) {
        auto *label = widget<QLabel>((std::string(list) + "EmptyHint").c_str());
        return label && label->isVisible() ? label->text().toStdString() : std::string("(no hint shown)");
    };
    // The hint means something only while the list is really empty, so that is settled first.
    ASSERT_EQ(widget<QTreeWidget>("LstVwSkillEffect")->topLevelItemCount(), 0);
    EXPECT_EQ(hint("LstVwSkillEffect"), "效果包中没有特技效果");
    saveScreenshot(window.get(), "skill-effect-page-empty.png");

    showPage("TSVCP");
    EXPECT_EQ(hint("LstVwCMPackage"), "customize 文件夹中没有自定义包 (*.vcp)");
    EXPECT_EQ(hint("LstVwCMItems"), "双击左侧列表中的自定义包，在此显示它的项目");
    saveScreenshot(window.get(), "custom-package-page-empty.png");

    // A package without items, opened.
    auto &f = *application->MainForm;
    // The package arrives after the window has opened, so it appears only once the list is
    // refreshed below.
    std::filesystem::create_directories(dir / "customize");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the refresh reads it.
    std::ofstream(dir / "customize" / "空包.vcp", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CustomModifyPackage><PackageName>空包</PackageName>"
           "</CustomModifyPackage>";
    gui::Bindings::instance().dispatch([&] { f.SpBtnCMPRefreshClick(); });
    auto *packages = widget<QTreeWidget>("LstVwCMPackage");
    ASSERT_EQ(packages->topLevelItemCount(), 1);
    // One package in the list is enough to take its hint away.
    EXPECT_EQ(hint("LstVwCMPackage"), "(no hint shown)");
    const QRect rect = packages->visualItemRect(packages->topLevelItem(0));
    QTest::mouseClick(packages->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(packages->viewport(), Qt::LeftButton, {}, rect.center());
    QApplication::processEvents();
    ASSERT_EQ(f.EdCMPName.text(), "空包");
    // The hint for the items now has another cause: before, no package was open; now one is, but
    // it has nothing to show.
    EXPECT_EQ(hint("LstVwCMItems"), "此自定义包中没有项目");
}

}  // namespace

// An item of thousands of parameters on either page: the window shows a
// column per parameter after the page's own, "参数1" on, each 120 wide, and
// every cell of it.
TEST_F(EmptyPackagesWindow, AWideItemShowsEveryColumnAndCell)
{
    // A multiple of five, so the cycle of five sample values below comes out even.
    constexpr int Wide = 3000;
    auto &f = *application->MainForm;
    std::filesystem::create_directories(dir / "customize");
    std::ofstream(dir / "customize" / "宽.vcp", std::ios::binary) << testsupport::GeneratedData::wideCustomPackage(Wide);
    // The stream opens inside a folder that the window's own setup provides; only the customize
    // folder has to be made here.
    std::ofstream(dir / "effect-conf" / "OriginalEffect.vcp", std::ios::binary)
        << testsupport::GeneratedData::wideEffectPackage(Wide);
    // The value that parameter j must show is values[j % 5]: the first cell reads "p1 = 1", the
    // second "p2 = 0.5", and the sixth starts over with "p6 = 1".
    static const char *const values[] = {"1", "0.5", "ab", "a", "a"};
    // What differs between the two pages, so that one loop can check both: the tab, the list, the
    // number of fixed columns and the steps that load the wide item.
    struct Page {
        const char *sheet;
        const char *list;
        int fixed;  // the page's own columns
        std::function<void()> open;
    };
    const Page pages[] = {
        {"TSEffect", "LstVwSkillEffect", 3, [&] { f.SpBtnEffectRefreshClick(); }},
        {"TSVCP", "LstVwCMItems", 1,
         [&] {
             // The order counts: the refresh finds the new package, the selection picks it, and
             // the double-click handler opens what is selected.
             f.SpBtnCMPRefreshClick();
             f.LstVwCMPackage.select(0);
             f.LstVwCMPackageDblClick();
         }},
    };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.list);
        showPage(page.sheet);
        auto *list = widget<QTreeWidget>(page.list);
        ASSERT_TRUE(list);
        // The page's own headers are noted before the wide item is loaded, to check afterwards
        // that adding 3000 columns has left them alone.
        QStringList own;
        for (int i = 0; i < page.fixed; ++i)
            own << list->headerItem()->text(i);
        gui::Bindings::instance().dispatch(page.open);
        ASSERT_EQ(list->columnCount(), page.fixed + Wide);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        // The first column shows the effect's number on one page and the item's caption on the
        // other; the count of fixed columns tells the pages apart.
        EXPECT_EQ(list->topLevelItem(0)->text(0), page.fixed == 3 ? "1" : "宽");
        for (int i = 0; i < page.fixed; ++i)
            EXPECT_EQ(list->headerItem()->text(i), own[i]);
        // Assertions are used here so that the first wrong column ends the test instead of
        // printing thousands of failures. For j = 7 on the effect page, column 10 must be headed
        // "参数8" and read "p8 = ab".
        for (int j = 0; j < Wide; ++j) {
            const int column = page.fixed + j;
            ASSERT_EQ(list->headerItem()->text(column), QString("参数%1").arg(j + 1));
            ASSERT_EQ(list->columnWidth(column), 120) << column;
            ASSERT_EQ(list->topLevelItem(0)->text(column),
                      QString("p%1 = %2").arg(j + 1).arg(QString::fromUtf8(values[j % 5])));
        }
    }
    // The loop ends on the custom page, so that is the page in the picture.
    saveScreenshot(window.get(), "custom-package-page-wide-item.png");
}
