// The property dialogs on screen: each opens on a double-click of its list,
// is pictured (the general dialog on every tab, a picker's list open, a
// multi-edit with marked controls), and a change made in its window reaches
// the record on OK.
// The editor's headers before any Qt header (Qt's "slots" is a macro).
#include "tests/editor/EditorTestKit.h"

#include "editor/GeneralDialog.h"
#include "editor/Portrait.h"
#include "editor/SiteDialogs.h"
#include "gui/Binding.h"
#include "tests/gui/WindowFixture.h"
#include "tests/support/FakeGameMemory.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <map>

using testsupport::WindowFixture;

namespace {

namespace t = gamedata::tables;

class EditorDialogs : public WindowFixture {
protected:
    void open()
    {
        ASSERT_TRUE(editortest::WriteGameFixture(game));
        host.game = &game;
        application->EditorForm->setHost(&host);
        window = std::make_unique<gui::MainWindow>(*application, ui);
        window->show();
        // The start's loads, which hold the window's input, are over before
        // any dialog opens.
        ASSERT_TRUE(waitFor([&] { return !application->MainForm->AppPath.empty(); }, 3000));
        application->MainForm->SpBtnEditorClick();
        editorWindow = window->findChild<QWidget *>("EditorForm");
        ASSERT_TRUE(editorWindow);
        QTest::mouseClick(editorWindow->findChild<QToolButton *>("SpBtnReadMemory"), Qt::LeftButton);
        ASSERT_EQ(application->EditorForm->CurrentSource(), "内存");
    }
    // With the game's portrait archive beside the game the settings name.
    void openWithPortraits();
    void TearDown() override
    {
        application->EditorForm->setHost(nullptr);
        WindowFixture::TearDown();
    }
    // Double-clicks the row of `number` in the list of `tab`; `inside` runs
    // while the dialog is shown and says whether to accept it.
    void openRow(int tab, const char *list, int number, std::function<bool(QDialog *)> inside)
    {
        auto *tabs = editorWindow->findChild<QTabWidget *>("PageCtrl");
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        auto *view = editorWindow->findChild<QTableView *>(list);
        ASSERT_TRUE(view);
        int row = -1;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == QString::number(number))
                row = r;
        ASSERT_GE(row, 0);
        view->selectRow(row);
        QApplication::processEvents();
        bool ran = false;
        QTimer::singleShot(50, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ran = dialog != nullptr;
            if (!dialog)
                return;
            const bool accept = inside(dialog);
            accept ? dialog->accept() : dialog->reject();
        });
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(ran) << "no dialog opened for " << list;
    }

    testsupport::FakeGameMemory game;
    editortest::FakeHost host;
    QWidget *editorWindow = nullptr;
};

// A portrait archive under `folder` holding portrait 0 in one colour.
void writePortraitArchive(const std::filesystem::path &folder)
{
    const auto file = folder / "media" / "face" / "MoravFace00.fce";
    std::filesystem::create_directories(file.parent_path());
    std::vector<std::uint8_t> bytes(editor::kPortraitDirectory + 8, 0);
    const auto offset = static_cast<std::uint32_t>(bytes.size());
    const auto size = static_cast<std::uint32_t>(editor::kPortraitHeadBytes + editor::kPortraitPixelBytes);
    for (int k = 0; k < 4; ++k) {
        bytes[editor::kPortraitDirectory + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(offset >> (8 * k));
        bytes[editor::kPortraitDirectory + 4 + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(size >> (8 * k));
    }
    bytes.resize(bytes.size() + editor::kPortraitHeadBytes, 0);
    for (std::size_t p = 0; p < editor::kPortraitPixelBytes / 3; ++p)
        bytes.insert(bytes.end(), {0x30, 0x80, 0xC0});  // blue, green, red
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void EditorDialogs::openWithPortraits()
{
    writePortraitArchive(dir / "game");
    host.settings = {(dir / "game" / "MORAVPK.EXE").string()};
    open();
}

TEST_F(EditorDialogs, EachDialogOpensOnItsListAndWritesWhatWasChanged)
{
    openWithPortraits();
    editor::TEditorForm &form = *application->EditorForm;

    openRow(0, "LstVwGeneral", 1, [&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), "武将 - 刘备");
        auto *tabs = d->findChild<QTabWidget *>("PageCtrl");
        EXPECT_EQ(tabs->count(), 5);
        tabs->setCurrentIndex(2);
        QApplication::processEvents();
        auto *portrait = d->findChild<QLabel *>("ImgPhoto1");
        EXPECT_TRUE(portrait && portrait->isVisible());
        if (portrait) {
            EXPECT_EQ(portrait->pixmap().toImage().pixelColor(60, 60), QColor(0xC0, 0x80, 0x30));
        }
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            saveScreenshot(d, "editor-dialog-general-" + std::to_string(i) + ".png");
        }
        tabs->setCurrentIndex(0);
        auto *loyalty = d->findChild<QSpinBox *>("EdLoyalty");
        loyalty->setValue(66);
        // A picker's list opens under its pair on a double-click of the name.
        tabs->setCurrentIndex(3);
        QApplication::processEvents();
        auto *name = d->findChild<QLineEdit *>("EdFatherName");
        QTest::mouseDClick(name, Qt::LeftButton);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("曹"));
        QApplication::sendEvent(name, &press);
        QApplication::processEvents();
        auto *list = d->findChild<QListWidget *>("LstBxRelateFilter");
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->count(), 1);
        saveScreenshot(d, "editor-dialog-general-picker.png");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(d->findChild<QSpinBox *>("EdFatherID")->value(), 0);
        return true;
    });
    EXPECT_EQ(form.GeneralTable.at(1)->Loyalty, 66);
    EXPECT_EQ(form.GeneralTable.at(1)->FatherId, 0);

    openRow(3, "LstVwCity", 13, [&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), "城市 - 许都");
        d->findChild<QSpinBox *>("EdMoney")->setValue(4321);
        saveScreenshot(d, "editor-dialog-city.png");
        return true;
    });
    EXPECT_EQ(form.CityTable.at(13)->Gold, 4321);

    openRow(4, "LstVwPass", 3, [&](QDialog *d) {
        saveScreenshot(d, "editor-dialog-gate.png");
        return false;
    });
    openRow(5, "LstVwPort", 3, [&](QDialog *d) {
        saveScreenshot(d, "editor-dialog-port.png");
        return false;
    });
    openRow(6, "LstVwArmy", 4, [&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), "部队 - 曹操队");
        EXPECT_FALSE(d->findChild<QWidget *>("CbBxEQ03")->isEnabled());
        // The two fields without a label say what they hold.
        EXPECT_EQ(d->findChild<QSpinBox *>("EdCounter")->toolTip(), "状态回合数，范围：0-10");
        EXPECT_EQ(d->findChild<QSpinBox *>("EdReActionMove")->toolTip(), "二动移动力，范围：0-54");
        saveScreenshot(d, "editor-dialog-army.png");
        return false;
    });
    openRow(8, "LstVwTreasure", 3, [&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), "宝物 - 倚天剑");
        d->findChild<QSpinBox *>("EdValue")->setValue(42);
        saveScreenshot(d, "editor-dialog-treasure.png");
        return true;
    });
    EXPECT_EQ(form.TreasureTable.at(3)->Value, 42);
    EXPECT_FALSE(form.GateTable.at(3)->Changed);
    EXPECT_TRUE(ui.messages.empty());
}

// Enter after typing into a field presses OK, whatever other button the
// dialog holds: city 5's features stay, in the record and, after the save,
// in the game's bytes; the typed gold goes in.
TEST_F(EditorDialogs, EnterPressesOkNotTheButtonThatClearsTheFeatures)
{
    open();
    editor::TEditorForm &form = *application->EditorForm;
    gamedata::TCityObject city(5, false);
    ASSERT_TRUE(city.ReadFromMemory(game).ok());
    city.Features = {true, true, false, true, false, false};
    ASSERT_TRUE(city.WriteToMemory(game).ok());
    QTest::mouseClick(editorWindow->findChild<QToolButton *>("SpBtnReadMemory"), Qt::LeftButton);
    const std::uint32_t features = t::kCityTable + t::kCitySize * 5 + 134;
    auto featureBytes = [&] {
        std::array<std::uint8_t, 6> bytes{};
        EXPECT_TRUE(game.read(features, bytes.data(), bytes.size()));
        return bytes;
    };
    const auto before = featureBytes();
    ASSERT_EQ(before, (std::array<std::uint8_t, 6>{1, 1, 0, 1, 0, 0}));

    for (bool multiEdit : {false, true}) {
        SCOPED_TRACE(multiEdit ? "multi-edit" : "one city");
        auto typeAndEnter = [&](QDialog *d) {
            auto *money = d->findChild<QSpinBox *>("EdMoney");
            money->setFocus();
            money->selectAll();
            QTest::keyClicks(money, multiEdit ? "600" : "500");
            QTest::keyClick(money, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_FALSE(d->isVisible()) << "Enter did not press OK";
            return true;
        };
        if (!multiEdit) {
            openRow(3, "LstVwCity", 5, typeAndEnter);
        } else {
            openRow(3, "LstVwCity", 5, [](QDialog *) { return false; });
            bool ran = false;
            QTimer::singleShot(50, [&] {
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    ran = true;
                    typeAndEnter(d);
                }
            });
            gui::Bindings::instance().dispatch([&] { form.NMultiEdit.click(); });
            EXPECT_TRUE(ran);
        }
        EXPECT_EQ(form.CityTable.at(5)->Features, (std::array<bool, 6>{true, true, false, true, false, false}));
        EXPECT_EQ(form.CityTable.at(5)->Gold, multiEdit ? 600 : 500);
        QTest::mouseClick(editorWindow->findChild<QToolButton *>("SpBtnSave"), Qt::LeftButton);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back(), "保存成功！");
        EXPECT_EQ(featureBytes(), before);
        ASSERT_TRUE(city.ReadFromMemory(game).ok());
        EXPECT_EQ(city.Gold, multiEdit ? 600 : 500);
    }
}

// Edits go only by the user's choice: a save after the game ended writes
// nothing and keeps them shown; the read of a new game and the main
// window's close ask first, and Enter on the question (its default answer)
// keeps them, with both windows.
TEST_F(EditorDialogs, EditsStayUntilTheUserDropsThem)
{
    open();
    editor::TEditorForm &form = *application->EditorForm;
    openRow(3, "LstVwCity", 13, [&](QDialog *d) {
        d->findChild<QSpinBox *>("EdMoney")->setValue(4321);
        return true;
    });
    auto *cities = editorWindow->findChild<QTableView *>("LstVwCity");
    auto editsKept = [&] {
        EXPECT_EQ(form.CityTable.at(13)->Gold, 4321);
        EXPECT_TRUE(form.HasUnsavedChanges());
        EXPECT_EQ(form.CurrentSource(), "内存");
        EXPECT_EQ(cities->model()->rowCount(), 42);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(editorWindow->isVisible());
    };
    const std::size_t written = game.log().size();

    host.confirmed = false;  // the game has ended
    QTest::mouseClick(editorWindow->findChild<QToolButton *>("SpBtnSave"), Qt::LeftButton);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), editor::msg::GameEnded);
    EXPECT_EQ(game.log().size(), written);
    editsKept();

    // Another game: the read asks, Enter answers, the edits stay.
    host.confirmed = true;
    host.mark = {host.mark.pid + 1, host.mark.start + 5, host.mark.attach + 1};
    ui.realQuestions = true;
    auto enterOnTheQuestion = [&](const char *question) {
        return [&, question](QMessageBox &box) {
            EXPECT_EQ(messageBoxText(box).remove(QLatin1Char('\n')).toStdString(), question);
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Cancel));
            QTest::keyClick(&box, Qt::Key_Return);
        };
    };
    EXPECT_TRUE(lookAtMessageBox(
        [&] { QTest::mouseClick(editorWindow->findChild<QToolButton *>("SpBtnReadMemory"), Qt::LeftButton); },
        enterOnTheQuestion(editor::msg::DropChanges)));
    editsKept();

    EXPECT_TRUE(lookAtMessageBox([&] { window->close(); }, enterOnTheQuestion(editor::msg::DropChangesOnExit)));
    QApplication::processEvents();
    editsKept();
    ui.realQuestions = false;
}

// Types one character as a key of the keyboard (QTest's key clicks take ASCII only).
void typeCharacter(QWidget *target, const QString &character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
    QApplication::sendEvent(target, &release);
}

// The city's name field (4 bytes of GBK text) takes what is typed over a
// selection in the full field; a paste that would not fit is cut to what
// does and says so, wherever the caret puts it. The name that goes into the
// game is the one shown.
TEST_F(EditorDialogs, TheNameFieldJudgesTheTextAsItStandsAfterTheEdit)
{
    open();
    editor::TEditorForm &form = *application->EditorForm;
    openRow(3, "LstVwCity", 13, [&](QDialog *d) {
        auto *name = d->findChild<QLineEdit *>("EdName");
        EXPECT_EQ(name->text(), "许都");
        name->setFocus();
        name->setSelection(1, 1);  // "都" in the full field
        typeCharacter(name, QStringLiteral("昌"));
        EXPECT_EQ(name->text(), "许昌");
        EXPECT_TRUE(ui.messages.empty());
        // Typing into the full field without a selection takes nothing, silently.
        name->end(false);
        typeCharacter(name, QStringLiteral("城"));
        QApplication::processEvents();
        EXPECT_EQ(name->text(), "许昌");
        EXPECT_TRUE(ui.messages.empty());
        // A paste over the first character: what fits goes in, the rest is told.
        QGuiApplication::clipboard()->setText(QStringLiteral("洛阳城"));
        name->setSelection(0, 1);
        QTest::keySequence(name, QKeySequence::Paste);
        QApplication::processEvents();
        EXPECT_EQ(name->text(), "洛昌");
        EXPECT_EQ(ui.messages, (std::vector<std::string>{
                                   "此栏最多4个字节（2个全角字符），放不下的部分没有填入：阳城"}));
        // A paste in front of the rest: what came in ends at the caret, even
        // where it starts as the rest does; its "?" does not fit.
        name->setSelection(0, 1);
        QTest::keyClick(name, Qt::Key_Delete);
        name->home(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("昌?"));
        QTest::keySequence(name, QKeySequence::Paste);
        QApplication::processEvents();
        EXPECT_EQ(name->text(), "昌昌");
        EXPECT_EQ(ui.messages.back(), "此栏最多4个字节（2个全角字符），放不下的部分没有填入：?");
        return true;
    });
    EXPECT_EQ(form.CityTable.at(13)->Name, "昌昌");
    QTest::mouseClick(editorWindow->findChild<QToolButton *>("SpBtnSave"), Qt::LeftButton);
    EXPECT_EQ(ui.messages.back(), "保存成功！");
    char bytes[5] = {};
    ASSERT_TRUE(game.read(t::kCityTable + t::kCitySize * 13 + 4, bytes, sizeof bytes));
    EXPECT_EQ(std::string(bytes, 5), std::string("\xB2\xFD\xB2\xFD\0", 5));  // 昌昌 in GBK
}

// Enter on a list opens the selected row's dialog, as a double-click does.
TEST_F(EditorDialogs, EnterOnAListOpensTheSelectedRow)
{
    open();
    auto *tabs = editorWindow->findChild<QTabWidget *>("PageCtrl");
    tabs->setCurrentIndex(8);
    QApplication::processEvents();
    auto *view = editorWindow->findChild<QTableView *>("LstVwTreasure");
    view->selectRow(3);
    view->setFocus();
    QApplication::processEvents();
    QString opened;
    QTimer::singleShot(50, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = d->windowTitle();
            d->reject();
        }
    });
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(opened, "宝物 - 倚天剑");
}

// No game folder remembered: the general dialog says once that the portraits
// cannot be read, not again for every digit typed into 头像编号, and its
// panels show "没有头像".
TEST_F(EditorDialogs, AnUnreadablePortraitArchiveIsToldOnce)
{
    open();
    openRow(0, "LstVwGeneral", 1, [&](QDialog *d) {
        EXPECT_EQ(ui.messages, std::vector<std::string>{editor::kPortraitMessage});
        auto *tabs = d->findChild<QTabWidget *>("PageCtrl");
        tabs->setCurrentIndex(2);
        QApplication::processEvents();
        auto *number = d->findChild<QSpinBox *>("EdPhotoID");
        number->selectAll();
        QTest::keyClicks(number, "123");
        QApplication::processEvents();
        EXPECT_EQ(number->value(), 123);
        EXPECT_EQ(ui.messages, std::vector<std::string>{editor::kPortraitMessage});
        for (const char *name : {"ImgPhoto1", "ImgPhoto2"})
            EXPECT_FALSE(d->findChild<QLabel *>(name)->isVisible()) << name;
        saveScreenshot(d, "editor-dialog-general-no-portraits.png");
        return false;
    });
}

TEST_F(EditorDialogs, MultiEditShowsItsMarks)
{
    open();
    editor::TEditorForm &form = *application->EditorForm;
    auto *tabs = editorWindow->findChild<QTabWidget *>("PageCtrl");
    tabs->setCurrentIndex(6);
    QApplication::processEvents();
    auto *view = editorWindow->findChild<QTableView *>("LstVwArmy");
    // The lists and the page control offer the pop-up menu "多项修改".
    EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(tabs->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.NMultiEdit.caption(), "多项修改");
    view->selectAll();
    QApplication::processEvents();
    bool ran = false;
    QTimer::singleShot(50, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ran = d != nullptr;
        if (!d)
            return;
        EXPECT_EQ(d->windowTitle(), "部队多项修改");
        auto *morale = d->findChild<QSpinBox *>("EdMorale");
        morale->setValue(77);
        QApplication::processEvents();
        EXPECT_TRUE(morale->styleSheet().contains("#FFCC99", Qt::CaseInsensitive));
        EXPECT_FALSE(d->findChild<QWidget *>("EdGeneral1ID")->isEnabled());
        saveScreenshot(d, "editor-dialog-army-multi-edit.png");
        d->accept();
    });
    gui::Bindings::instance().dispatch([&] { form.NMultiEdit.click(); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(form.ArmyTable.at(4)->Morale, 77);
    EXPECT_EQ(form.ArmyTable.at(7)->Morale, 77);

    // The general multi-edit starts with the dialog's own 3D figure.
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    editorWindow->findChild<QTableView *>("LstVwGeneral")->selectAll();
    QApplication::processEvents();
    ran = false;
    QTimer::singleShot(50, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ran = d != nullptr;
        if (!d)
            return;
        EXPECT_EQ(d->windowTitle(), "武将多项修改");
        auto *pages = d->findChild<QTabWidget *>("PageCtrl");
        pages->setCurrentIndex(2);
        QApplication::processEvents();
        auto *head = d->findChild<QLabel *>("Img3DHead");
        EXPECT_TRUE(head && head->isVisible() && !head->pixmap().isNull());
        EXPECT_FALSE(d->findChild<QWidget *>("Ed3DHead")->isEnabled());
        saveScreenshot(d, "editor-dialog-general-multi-edit.png");
        d->reject();
    });
    gui::Bindings::instance().dispatch([&] { form.NMultiEdit.click(); });
    EXPECT_TRUE(ran);
}

}  // namespace

namespace {

// What a row is now, compared with what it was when the snapshot was taken.
template <class Record> std::function<bool()> keeps(const Record &record)
{
    return [&record, before = record] { return record == before; };
}

std::function<bool()> keeps(const forms::ListView &list, int row)
{
    auto text = [&list, row] {
        const forms::ListItem &item = list.item(row);
        std::string t = item.Caption;
        for (const std::string &cell : item.SubItems)
            t += "," + cell;
        return t;
    };
    return [text, before = text()] { return text() == before; };
}

// Clicks OK in the next modal dialog.
void confirmTheNextDialog(bool &ran)
{
    QTimer::singleShot(50, [&ran] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const char *name : {"BtnOk", "BtnOK"})
            if (auto *ok = dialog->findChild<QPushButton *>(name)) {
                ran = true;
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
    });
}

}  // namespace

// Every dialog that edits a row, opened on a row in the real window and
// confirmed without a change, leaves the row as it was; the editor then has
// nothing to save and writes no byte into the game. The skill row's effects
// are not offered by the (empty) effect packages.
TEST_F(EditorDialogs, OkWithoutAChangeLeavesEveryRowAsItWas)
{
    openWithPortraits();
    editor::TEditorForm &form = *application->EditorForm;
    auto &main = *application->MainForm;
    auto inMainWindow = [&](forms::ListView &list, int row, std::function<void()> command) {
        return [&list, row, command] {
            list.select(row);
            bool ran = false;
            confirmTheNextDialog(ran);
            gui::Bindings::instance().dispatch(command);
            EXPECT_TRUE(ran) << "no dialog opened for " << list.name();
        };
    };
    auto inEditor = [&](int tab, const char *list, int number) {
        return [this, tab, list, number] { openRow(tab, list, number, [](QDialog *) { return true; }); };
    };
    const struct {
        const char *what;
        std::function<bool()> unchanged;
        std::function<void()> confirm;
    } rows[] = {
        {"skill 0", keeps(main.LstVwSkill, 0), inMainWindow(main.LstVwSkill, 0, [&] { main.NSkillModifyClick(); })},
        {"skill 3", keeps(main.LstVwSkill, 3), inMainWindow(main.LstVwSkill, 3, [&] { main.NSkillModifyClick(); })},
        {"troop status 4", keeps(main.LstVwStatus, 4),
         inMainWindow(main.LstVwStatus, 4, [&] { main.LstVwStatus.OnDblClick(); })},
        {"general 0", keeps(*form.GeneralTable.at(0)), inEditor(0, "LstVwGeneral", 0)},
        {"general 1", keeps(*form.GeneralTable.at(1)), inEditor(0, "LstVwGeneral", 1)},
        {"city 13", keeps(*form.CityTable.at(13)), inEditor(3, "LstVwCity", 13)},
        {"gate 3", keeps(*form.GateTable.at(3)), inEditor(4, "LstVwPass", 3)},
        {"port 3", keeps(*form.PortTable.at(3)), inEditor(5, "LstVwPort", 3)},
        {"army 4", keeps(*form.ArmyTable.at(4)), inEditor(6, "LstVwArmy", 4)},
        {"army 7", keeps(*form.ArmyTable.at(7)), inEditor(6, "LstVwArmy", 7)},
        {"treasure 3", keeps(*form.TreasureTable.at(3)), inEditor(8, "LstVwTreasure", 3)},
    };
    const std::size_t written = game.log().size();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        row.confirm();
        EXPECT_TRUE(row.unchanged());
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(form.HasUnsavedChanges());
    form.SpBtnSaveClick();
    EXPECT_EQ(game.log().size(), written);
}

// Each dialog that edits a row shows its texts whole and its widgets apart,
// on every one of its tabs.
TEST_F(EditorDialogs, DialogsShowTheirTextsWholeAndApart)
{
    openWithPortraits();
    auto &main = *application->MainForm;
    std::map<std::string, std::vector<std::string>> faults;
    QStringList skillSlots;
    auto inspect = [&](const char *what) {
        return [&, what](QDialog *d) {
            faults[what] = testsupport::LayoutFaults(d);
            saveScreenshot(d, std::string("layout-dialog-") + what + ".png");
            return false;
        };
    };
    auto inMainWindow = [&](const char *what, forms::ListView &list, int row, std::function<void()> command) {
        list.select(row);
        QTimer::singleShot(50, [&, what] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                inspect(what)(dialog);
                for (const char *slot : {"CbBxSkill1", "CbBxSkill2", "CbBxSkill3"})
                    if (auto *box = dialog->findChild<QComboBox *>(slot); box && box->currentIndex() < 0)
                        skillSlots << box->placeholderText();
                dialog->reject();
            }
        });
        gui::Bindings::instance().dispatch(command);
    };
    openRow(0, "LstVwGeneral", 1, inspect("general"));
    openRow(3, "LstVwCity", 13, inspect("city"));
    openRow(4, "LstVwPass", 3, inspect("gate"));
    openRow(5, "LstVwPort", 3, inspect("port"));
    openRow(6, "LstVwArmy", 4, inspect("army"));
    openRow(8, "LstVwTreasure", 3, inspect("treasure"));
    inMainWindow("skill", main.LstVwSkill, 0, [&] { main.NSkillModifyClick(); });
    // Skill 0's effects, which the empty effect packages do not offer, show by their numbers.
    EXPECT_EQ(skillSlots, (QStringList{"0：未载入的效果", "1：未载入的效果", "35：未载入的效果"}));
    inMainWindow("troop status", main.LstVwStatus, 4, [&] { main.LstVwStatus.OnDblClick(); });
    EXPECT_EQ(faults.size(), 8u);
    for (const auto &[what, found] : faults)
        EXPECT_TRUE(found.empty()) << what << ":" << testsupport::Listed(found);
}
