// Tool tips as the window shows them: a short tip as it stands, a long line
// broken to the tips' width at places a line may break, the text's own breaks
// kept, and a text Qt would read as rich text shown as written.
#include "tests/gui/WindowFixture.h"

#include "gui/Text.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QToolTip>

namespace {

struct TipText : testsupport::WindowFixture {};

// The text a reader sees of a tip.
QString shownText(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

qreal lineWidth(QString line)
{
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return QFontMetricsF(QToolTip::font()).horizontalAdvance(line);
}

TEST_F(TipText, LongLinesAreBrokenToTheTipsWidthAndTheTextReadsAsItStands)
{
    const QString chinese =
        QStringLiteral("本版本中此项不生效：士气的代码尚不能写入，游戏保持原有规则。"
                       "在程序目录的 blocks 文件夹中放入代码块文件 008EA728.bin、"
                       "008EA7C0.bin、008EB000.bin，并在特技页中备齐 0～99 号特技的完整数据后生效。");
    const QString words = QStringLiteral("Apply writes the rule into the running game; ").repeated(6);
    const struct {
        const char *name;
        QString text;
        bool asItStands;
    } cases[] = {
        {"short", QStringLiteral("状态回合数，范围：0-10"), true},
        {"short lines", QStringLiteral("士兵耗粮\n范围：0-100"), true},
        {"short with marks", QStringLiteral("0 < 范围 & 上限"), true},
        {"empty", QString(), true},
        {"long", chinese, false},
        {"long after a short line", QStringLiteral("士兵耗粮\n") + chinese + QStringLiteral("\n范围：0-100"), false},
        {"long words", words, false},
        {"a word wider than the tip", QString(QLatin1Char('x')).repeated(300), false},
        {"rich-looking", QStringLiteral("<b>粗</b> &amp;"), false},
        {"rich-looking marks", QStringLiteral("a < b & c > d"), false},
        {"rich-looking and long", QStringLiteral("<b>") + chinese, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString tip = gui::tipText(c.text);
        if (c.asItStands) {
            EXPECT_EQ(tip.toStdString(), c.text.toStdString());
            continue;
        }
        const QString shown = shownText(tip);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        for (const QString &line : lines)
            EXPECT_LE(lineWidth(line), gui::tipWidth()) << line.toStdString();
        // Each line of the text is a run of the shown lines: breaks only added,
        // none lost, no character changed (a blank stays before its break).
        const QStringList own = c.text.split(QLatin1Char('\n'));
        qsizetype k = 0;
        for (const QString &line : own) {
            QString joined;
            while (k < lines.size() && joined.size() < line.size())
                joined += lines[k++];
            EXPECT_EQ(joined.toStdString(), line.toStdString());
        }
        EXPECT_EQ(k, lines.size());
    }
    EXPECT_GT(gui::tipText(chinese).count(QLatin1Char('\n')), 0);
    for (const QString &line : gui::tipText(words).split(QLatin1Char('\n')))
        EXPECT_TRUE(line.endsWith(QLatin1Char(' '))) << "words stay whole: " << line.toStdString();
}

}  // namespace
