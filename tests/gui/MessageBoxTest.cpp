// Messages as their boxes show them: lines that fit the box, a figure kept
// with its unit, a name too long for the box cut in the middle and whole in
// the box's details, a list of rules broken and cut between names, and the
// real boxes within the screen.
#include "tests/gui/WindowFixture.h"

#include "app/WriteFailure.h"
#include "gui/QtUi.h"
#include "gui/Text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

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

// The text as read, without the characters that only keep a line together
// or let it break.
QString read(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).remove(QChar(0x2060)).remove(QChar(0x200B));
}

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

// The quoted names of a piece of a shown list, in order; a name cut short
// (a "“" without its "”", or a "”" without its "“") fails the test.
QStringList quotedNames(const QString &piece)
{
    QStringList names;
    qsizetype open = -1;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] == QChar(0x201C)) {
            EXPECT_LT(open, 0) << "a name runs into another: " << piece.toStdString();
            open = i;
        } else if (piece[i] == QChar(0x201D)) {
            EXPECT_GE(open, 0) << "the end of a name without its start: " << piece.toStdString();
            if (open >= 0)
                names << piece.mid(open + 1, i - open - 1);
            open = -1;
        }
    }
    EXPECT_LT(open, 0) << "the start of a name without its end: " << piece.toStdString();
    return names;
}

// A refused field's box that names more rules than its lines hold is cut
// between two names: at every width of the box, the names before the "…"
// are the first of the list and those after it the last, each whole.
TEST_F(MessageBoxes, AListOfRulesIsCutBetweenNames)
{
    const char *const kinds[] = {"气力拆分为攻击与防御规则", "战法暴击伤害提升", "部队移动后再行动规则", "兵粮"};
    std::vector<std::string> rules;
    QStringList expected;
    for (int n = 1; n <= 40; ++n) {
        rules.push_back(kinds[n % 4] + std::to_string(n));
        expected << QString::fromStdString(rules.back());
    }
    const QString text = QString::fromStdString(
        app::RefusalMessage("“兵力”的值超出范围。", "“部队”页", rules, false));
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    int narrowest = 130;
    for (const QString &name : expected)
        narrowest = std::max(narrowest, static_cast<int>(std::ceil(metrics.horizontalAdvance(
                                            QChar(0x201C) + name + QChar(0x201D)))));
    for (int width = narrowest; width <= 480; ++width) {
        SCOPED_TRACE(width);
        bool cut = false;
        const QStringList lines = gui::messageText(text, font, width, &cut).split(QLatin1Char('\n'));
        ASSERT_TRUE(cut);
        ASSERT_LE(lines.size(), gui::MessageLines + 1);
        for (const QString &line : lines)
            ASSERT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        const QString shown = read(lines.mid(1).join(QString()));
        ASSERT_EQ(shown.count(QChar(0x2026)), 1) << shown.toStdString();
        const qsizetype at = shown.indexOf(QChar(0x2026));
        const QStringList before = quotedNames(shown.left(at));
        const QStringList after = quotedNames(shown.mid(at + 1));
        ASSERT_FALSE(HasFailure()) << shown.toStdString();
        // The first names of the list, none of the page's own; the last ones.
        ASSERT_FALSE(before.isEmpty());
        ASSERT_EQ(before.front(), QStringLiteral("部队"));
        EXPECT_EQ(before.mid(1), expected.mid(0, before.size() - 1)) << shown.toStdString();
        ASSERT_FALSE(after.isEmpty());
        EXPECT_EQ(after, expected.mid(expected.size() - after.size())) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("”。"))) << shown.toStdString();
    }
}

// The quoted names of shown lines that run over a line's end, as read.
QStringList namesBrokenOverLines(const QStringList &lines)
{
    const QString shown = read(lines.join(QLatin1Char('\n')));
    QStringList broken;
    qsizetype open = -1;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QChar(0x201C))
            open = i;
        else if (shown[i] == QChar(0x201D) && open >= 0) {
            const QString name = shown.mid(open, i + 1 - open);
            if (name.contains(QLatin1Char('\n')))
                broken << QString(name).remove(QLatin1Char('\n'));
            open = -1;
        }
    }
    return broken;
}

// A refused field's box breaks the lines of its list of rules between two
// names, never inside one: at widths from the box's widest down to a line
// narrower than its longest names, every line fits, only a name wider than a
// line is broken, and a list that is not cut shows every character of the
// text.
TEST_F(MessageBoxes, AListOfRulesBreaksBetweenNames)
{
    // The longest name last, where the list ends whether it is cut or not.
    const std::vector<std::string> rules = {
        "符节台增加行动力", "各项命令行动力消耗",   "农村人口税收系数",        "开发系数",
        "运输金钱上限",     "军团直辖城市限制",     "只能搜索所属地区武将",    "谷仓对军屯农有效",
        "行动力恢复",       "单次商人买卖兵粮上限", "整备政令解锁六种附加设施"};
    const QString longest = QChar(0x201C) + QString::fromStdString(rules.back()) + QChar(0x201D);
    const QString text = QString::fromStdString(
        app::RefusalMessage("请正确填写符节台额外增加行动力恢复【0～50】", "“内政”页", rules, false));
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    const int fits = static_cast<int>(std::ceil(metrics.horizontalAdvance(longest)));
    const int han = static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("兵"))));
    const struct {
        int width;
        bool longestBroken;
    } cases[] = {
        {480, false},            // the box at its widest: several names to a line
        {300, false},            // two or three names to a line
        {fits + han, false},     // the longest name and a character more: one name to a line, cut
        {fits, false},           // the longest name just fits
        {fits - 1, true},        // the longest name alone is wider than a line
        {fits - 3 * han, true},  // the next longest too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        bool cut = false;
        const QStringList lines = gui::messageText(text, font, c.width, &cut).split(QLatin1Char('\n'));
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
        const QStringList broken = namesBrokenOverLines(lines);
        for (const QString &name : broken)
            EXPECT_GT(metrics.horizontalAdvance(name), c.width) << name.toStdString() << " broken though it fits";
        EXPECT_EQ(broken.contains(longest), c.longestBroken);
        if (HasFailure())
            FAIL() << lines.join(QLatin1Char('\n')).toStdString();
        if (!cut) {
            EXPECT_EQ(read(lines.join(QString())), QString(text).remove(QLatin1Char('\n')));
        }
    }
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
