// Qt's own dialogs speak the window's language: message-box buttons, file
// and colour dialogs, the edits' context menus.
#include "tests/gui/WindowFixture.h"

#include "gui/Translations.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>

#include <fstream>
#include <limits>
#include <memory>

namespace {

using testsupport::WindowFixture;

// Checks which Chinese locale the interface picks, how file sizes are worded, and what Qt's
// dialogs show once the translation is installed. A test that needs the translation stores the
// installed translator in the fixture, which removes and deletes it afterwards; the locale and
// size tests leave it null. The dialog tests install it before they build a dialog, then read the
// texts from the dialog's child widgets or its file model.
class Translations : public WindowFixture {
protected:
    // GoogleTest calls this even when an ASSERT ended the test early, so the translator never
    // outlives its test. The base comes last because removeTranslator works on the application
    // object, which has to exist still.
    void TearDown() override
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        WindowFixture::TearDown();
    }
    // Owned by the fixture once a test has set it, so a test must not delete it.
    QTranslator *translator = nullptr;
};

TEST_F(Translations, ChineseUnlessTheSystemSpeaksAnotherChinese)
{
    // Only zh_TW keeps its own locale here; the plain "C" locale and the foreign ones fall back to
    // zh_CN.
    const struct {
        const char *system;
        const char *shown;
    } cases[] = {{"en_US", "zh_CN"}, {"C", "zh_CN"}, {"de_DE", "zh_CN"}, {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}};
    for (const auto &c : cases)
        EXPECT_EQ(gui::interfaceLocale(QLocale(QString::fromLatin1(c.system))).name(), QString::fromLatin1(c.shown))
            << c.system;
}

// One scheme of units, all Chinese: no "KiB" beside "字节".
TEST_F(Translations, FileSizesInChineseUnits)
{
    // Spelled out in full so that the expected digits and separators do not depend on the
    // machine's locale.
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    // The rows sit at the edges of the units. 1023 is still whole bytes, while 3000 / 1024 = 2.93
    // has two decimals. One byte under 1024 * 1024 rounds to 1,024.00 but keeps the smaller unit,
    // so the unit follows the byte count and not the rounded figure. The largest qint64 is just
    // under 8 * 2^60 and guards the top end.
    const struct {
        qint64 bytes;
        const char *shown;
    } cases[] = {{0, "0 字节"},
                 {1023, "1,023 字节"},
                 {1024, "1.00 千字节"},
                 {3000, "2.93 千字节"},
                 {1024 * 1024 - 1, "1,024.00 千字节"},
                 {5 * 1024 * 1024, "5.00 兆字节"},
                 {qint64(3) << 30, "3.00 吉字节"},
                 {qint64(1) << 40, "1.00 太字节"},
                 {std::numeric_limits<qint64>::max(), "8.00 艾字节"}};
    for (const auto &c : cases)
        EXPECT_EQ(gui::fileSizeText(c.bytes, chinese).toStdString(), c.shown) << c.bytes;
}

TEST_F(Translations, QtsDialogsAndButtonsAreChinese)
{
    translator = gui::installQtTranslations(*qt);
    ASSERT_TRUE(translator) << "Qt's Chinese translation is not installed";

    QMessageBox question(QMessageBox::Question, QStringLiteral("注意"), QStringLiteral("确定要覆盖吗？"),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    question.show();
    saveScreenshot(&question, "message-box-chinese.png");

    QFileDialog files(nullptr, QStringLiteral("载入配置"), dir.string().c_str(), QStringLiteral("配置文件 (*.varn)"));
    // A native dialog has no Qt child widgets, so the search for the button box would find
    // nothing, and its language would be the platform's.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    QApplication::processEvents();
    auto *buttons = files.findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    saveScreenshot(&files, "file-dialog-chinese.png");

    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    colours.show();
    QApplication::processEvents();
    EXPECT_EQ(colours.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text(),
              QStringLiteral("取消"));
    saveScreenshot(&colours, "colour-dialog-chinese.png");

    QLineEdit edit;
    // The caller owns the menu Qt creates here. Declared after the edit, it is destroyed before
    // it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (QAction *action : menu->actions())
        actions << action->text();
    // Matched as a part of the text, because an action's text can also carry a mnemonic and a
    // shortcut.
    EXPECT_FALSE(actions.filter(QStringLiteral("粘贴")).isEmpty()) << actions.join(' ').toStdString();
}

}  // namespace

namespace {

class FileDialogs : public Translations {};

TEST_F(FileDialogs, ListTheirFilesInChineseInColumnsWideEnoughUnderOneFilterLabelEach)
{
    translator = gui::installQtTranslations(*qt);
    ASSERT_TRUE(translator) << "Qt's Chinese translation is not installed";
    // The folder and the two files are the three rows the look below waits for. Each stream is a
    // temporary, closed at the end of its statement, so the sizes on disk are final before the
    // dialog opens.
    std::filesystem::create_directories(dir / "customize");
    std::ofstream(dir / "示例包.vcp") << std::string(3000, 'x');
    std::ofstream(dir / "notes.txt") << "x";

    forms::FileDialogRequest request;
    request.title = "选择原始文件";
    // Labels and patterns alternate between the bars. The XML label lacks its pattern and is
    // expected to gain it, while the other two already show theirs and must not get it twice.
    request.filter = "VARN自定义包文件(*.vcp)|*.vcp|XML文件|*.xml|所有文件(*.*)|*.*";
    request.initialDir = dir.string();
    // Counts from 1, so 3 is the entry for all files, and notes.txt is listed too.
    request.filterIndex = 3;
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    const QString folder = QString::fromStdString(dir.string());
    // The first callback opens the dialog and stays in it until it closes; the second inspects it
    // meanwhile. Returning false means the dialog is not ready yet, so no expectation may run
    // before the waits are over: a failed EXPECT stays recorded even if a later look succeeds.
    const bool looked = lookAtModalDialog(
        [&] { EXPECT_EQ(ui.openFileDialog(request), std::nullopt); },
        [&](QDialog *shown) {
            // The cast gives null for any other kind of dialog, which then counts as not ready.
            auto *dialog = qobject_cast<QFileDialog *>(shown);
            auto *details = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
            if (!details || !details->isVisible())
                return false;
            QAbstractItemModel *files = details->model();
            const QModelIndex root = details->rootIndex();
            // Qt's file model fills in from the background, so rows can be missing or still lack
            // their date in column 3.
            if (files->rowCount(root) < 3 || files->index(0, 3, root).data().toString().isEmpty())
                return false;
            // The columns are sized when the view lays itself out after the
            // files came in: wait for it.
            for (int r = 0; r < files->rowCount(root); ++r)
                for (int column = 1; column < 4; ++column)
                    if (details->header()->sectionSize(column) <=
                        details->fontMetrics().horizontalAdvance(files->index(r, column, root).data().toString()))
                        return false;
            EXPECT_EQ(dialog->nameFilters(),
                      (QStringList{QStringLiteral("VARN自定义包文件(*.vcp)"), QStringLiteral("XML文件 (*.xml)"),
                                   QStringLiteral("所有文件(*.*)")}));
            EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("所有文件(*.*)"));
            EXPECT_EQ(dialog->directory().absolutePath(), folder);
            for (int r = 0; r < files->rowCount(root); ++r) {
                const QString name = files->index(r, 0, root).data().toString();
                const QFileInfo info(folder + "/" + name);
                const QString size = files->index(r, 1, root).data().toString();
                // The expected size comes from the file on disk: 3000 bytes must read 2.93 千字节,
                // and a folder shows none.
                EXPECT_EQ(size, info.isDir() ? QString() : gui::fileSizeText(info.size(), chinese))
                    << name.toStdString();
                // The comparison above uses the same function as its yardstick, so a Latin unit
                // coming from that function would only be caught here.
                EXPECT_FALSE(size.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << size.toStdString();
                EXPECT_EQ(files->index(r, 3, root).data().toString(),
                          chinese.toString(info.lastModified(), QLocale::ShortFormat))
                    << name.toStdString();
                if (info.isDir()) {
                    EXPECT_EQ(files->index(r, 2, root).data().toString(), QStringLiteral("文件夹"));
                }
                // Every text of the size, type and date columns fits its column.
                for (int column = 1; column < 4; ++column) {
                    const QString text = files->index(r, column, root).data().toString();
                    EXPECT_GT(details->header()->sectionSize(column), details->fontMetrics().horizontalAdvance(text))
                        << text.toStdString();
                }
            }
            saveScreenshot(dialog, "file-dialog-columns.png");
            return true;
        });
    // Without this, a list that never became ready would skip the checks inside the look
    // unnoticed.
    EXPECT_TRUE(looked) << "the dialog did not list the folder";
}

}  // namespace
