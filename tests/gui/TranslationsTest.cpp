// Qt's own dialogs speak the window's language: message-box buttons, file
// and colour dialogs, the edits' context menus.
#include "tests/gui/WindowFixture.h"

#include "gui/Translations.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <memory>

namespace {

using testsupport::WindowFixture;

class Translations : public WindowFixture {
protected:
    void TearDown() override
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        WindowFixture::TearDown();
    }
    QTranslator *translator = nullptr;
};

TEST_F(Translations, ChineseUnlessTheSystemSpeaksAnotherChinese)
{
    const struct {
        const char *system;
        const char *shown;
    } cases[] = {{"en_US", "zh_CN"}, {"C", "zh_CN"}, {"de_DE", "zh_CN"}, {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}};
    for (const auto &c : cases)
        EXPECT_EQ(gui::interfaceLocale(QLocale(QString::fromLatin1(c.system))).name(), QString::fromLatin1(c.shown))
            << c.system;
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
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (QAction *action : menu->actions())
        actions << action->text();
    EXPECT_FALSE(actions.filter(QStringLiteral("粘贴")).isEmpty()) << actions.join(' ').toStdString();
}

}  // namespace
