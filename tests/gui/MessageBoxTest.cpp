// Messages as their boxes show them: lines that fit the box, a figure kept
// with its unit, a name too long for the box cut in the middle and whole in
// the box's details, and the real boxes within the screen.
#include "tests/gui/WindowFixture.h"

#include "gui/QtUi.h"
#include "gui/Text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>

namespace {

struct MessageBoxes : testsupport::WindowFixture {};

const QString FailedWrite = QStringLiteral("写入失败：块 SkillRecordUnpack 0x0090A090（75 字节）写入游戏内存时出错，"
                                           "应用修改已中止；文件超过 1 MiB，日志写入(24字节)。");

// A save that failed for a name of 3,990 bytes.
QString longNameMessage()
{
    return QStringLiteral("无法保存文件 /tmp/") + QString(QLatin1Char('n')).repeated(3990 - 10) +
           QStringLiteral(".varn：权限不够\n修改没有保存！");
}

// The text as read, without the characters that only keep a line together.
QString read(QString text) { return text.replace(QChar(0x00A0), QLatin1Char(' ')).remove(QChar(0x2060)); }

// At every width of a box, each line fits and a figure never leaves its unit;
// a line of the text too long for MessageLines lines keeps its start and its
// end, cut in the middle, and says it was cut; the text's own breaks stay.
TEST_F(MessageBoxes, LinesFitTheBoxAndAFigureStaysWithItsUnit)
{
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    for (int width = 130; width <= 480; ++width) {
        SCOPED_TRACE(width);
        bool cut = true;
        const QStringList lines = gui::messageText(FailedWrite, font, width, &cut).split(QLatin1Char('\n'));
        ASSERT_LE(lines.size(), gui::MessageLines);
        ASSERT_FALSE(cut);
        for (const QString &line : lines)
            ASSERT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        QStringList kept;
        for (const QString &line : lines)
            kept << read(line);
        for (const char *figure : {"（75 字节）", "1 MiB", "(24字节)"})
            ASSERT_EQ(kept.filter(QString::fromUtf8(figure)).size(), 1) << figure;
        // Nothing is lost but the blanks the lines break at.
        ASSERT_EQ(kept.join(QString()).remove(QLatin1Char(' ')).toStdString(),
                  QString(FailedWrite).remove(QLatin1Char(' ')).toStdString());
    }

    const QString message = longNameMessage();
    bool cut = false;
    const QStringList lines = gui::messageText(message, font, 480, &cut).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), gui::MessageLines + 1);
    EXPECT_TRUE(cut);
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 480) << line.toStdString();
    EXPECT_TRUE(lines.join(QString()).startsWith(QStringLiteral("无法保存文件 /tmp/nnn")));
    EXPECT_TRUE(lines[gui::MessageLines / 2 - 1].endsWith(QChar(0x2026)));
    EXPECT_TRUE(lines[gui::MessageLines - 1].endsWith(QStringLiteral("nnn.varn：权限不够")));
    EXPECT_EQ(lines.back(), QStringLiteral("修改没有保存！"));

    EXPECT_EQ(gui::messageText(QStringLiteral("配置已载入。\n\n下次启动时载入。"), font, 480),
              QStringLiteral("配置已载入。\n\n下次启动时载入。"));
}

// The boxes the program shows, a message, a question and an error, stay
// within the screen for a name of 3,990 bytes, which their details hold
// whole, and show the failed write with its figure whole and no details.
TEST_F(MessageBoxes, TheBoxesFitTheScreen)
{
    gui::QtUi real;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *name;
        std::function<void(const std::string &)> show;
    } boxes[] = {
        {"message", [&](const std::string &text) { real.showMessage(text); }},
        {"question", [&](const std::string &text) { real.confirm(text); }},
        {"error", [&](const std::string &text) { real.showError(text); }},
    };
    for (const auto &box : boxes) {
        for (const QString &text : {longNameMessage(), FailedWrite}) {
            SCOPED_TRACE(std::string(box.name) + (text == FailedWrite ? ", failed write" : ", long name"));
            QString shown, details;
            QSize size;
            const bool looked = lookAtModalDialog(
                [&] { box.show(gui::toStd(text)); },
                [&](QDialog *dialog) {
                    auto *message = qobject_cast<QMessageBox *>(dialog);
                    if (!message)
                        return false;
                    QApplication::processEvents();
                    size = message->frameGeometry().size();
                    QTextDocument document;
                    document.setHtml(message->text());
                    shown = document.toPlainText();
                    details = message->detailedText();
                    saveScreenshot(message, std::string("message-box-") + box.name +
                                                (text == FailedWrite ? "-failed-write.png" : "-long-name.png"));
                    return true;
                });
            ASSERT_TRUE(looked);
            EXPECT_LE(size.width(), std::min(screen.width(), 640)) << size.width();
            EXPECT_LE(size.height(), screen.height()) << size.height();
            EXPECT_TRUE(read(shown).contains(text == FailedWrite ? QStringLiteral("（75 字节）")
                                                                 : QStringLiteral(".varn：权限不够")))
                << shown.toStdString();
            EXPECT_EQ(details, text == FailedWrite ? QString() : text);
        }
    }
}

}  // namespace
