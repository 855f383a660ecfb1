// Messages as their boxes show them: lines that fit the box, a figure kept
// with its unit, a name too long for the box cut in the middle and whole in
// the box's details, a list of rules broken between names and shortened by
// its last names, the details' lines broken between names too, the real
// boxes within the screen, and what is copied from a box and its details:
// the message as written.
#include "tests/gui/WindowFixture.h"

#include "app/WriteFailure.h"
#include "gui/QtUi.h"
#include "gui/Text.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <utility>

namespace {

struct MessageBoxes : testsupport::WindowFixture {
    // Shows the message in the program's box, opens its details as a user
    // opens them and calls `look` with the box and its details; false when
    // they did not show.
    bool lookAtDetails(const QString &text, const std::function<void(QMessageBox &, QTextEdit &)> &look);
};

const QString FailedWrite = QStringLiteral("写入失败：块 SkillRecordUnpack 0x0090A090（75 字节）写入游戏内存时出错，"
                                           "应用修改已中止；文件超过 1 MiB，日志写入(24字节)。");

// A save that failed for a name of 3,990 bytes.
QString longNameMessage()
{
    return QStringLiteral("无法保存文件 /tmp/") + QString(QLatin1Char('n')).repeated(3990 - 10) +
           QStringLiteral(".varn：权限不够\n修改没有保存！");
}

// A save into a folder that is not there, whose name holds a no-break space
// and a word joiner of its own: the message's characters, not the box's.
const QString MissingFolderPath =
    QStringLiteral("/tmp/no") + QChar(0x00A0) + QStringLiteral("such") + QChar(0x2060) + QStringLiteral("dir/x.varn");
const QString MissingFolder = QStringLiteral("无法保存文件 ") + MissingFolderPath + QStringLiteral("：找不到文件夹");

// A message with a no-break space, a word joiner and a zero-width space of
// its own where the box lays in its own: in a quoted name, between a figure
// and its unit, before a “.
const QString OwnSpacesAndJoiners = QStringLiteral("值文件“甲") + QChar(0x00A0) + QStringLiteral("乙") + QChar(0x2060) +
                                    QStringLiteral("丙”") + QChar(0x200B) + QStringLiteral("“丁”（75") + QChar(0x00A0) +
                                    QStringLiteral("字节，1") + QChar(0x2060) + QStringLiteral("MiB）没有载入。");

// The text as read, without the characters that only keep a line together
// or let it break.
QString read(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).remove(QChar(0x2060)).remove(QChar(0x200B));
}

// At every width of a box, each line fits and a figure never leaves its unit;
// a line of the text too long for MessageLines lines keeps its start and its
// end, cut in the middle, and says it was cut; the text's own breaks stay.
// What the lines read as is the text, with its own no-break spaces and
// joiners.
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
        // As the user reads it (and copies it), the blank a line breaks at
        // in its place, and the message's own no-break spaces, word joiners
        // and zero-width spaces as they are written.
        for (const QString &text : {FailedWrite, MissingFolder, OwnSpacesAndJoiners}) {
            const gui::ShownMessage shown = gui::shownMessage(text, font, width);
            ASSERT_FALSE(shown.cut) << text.toStdString();
            ASSERT_EQ(shown.read.toStdString(), text.toStdString());
        }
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

// A paragraph of a message as its pieces: words as written, or a list of
// quoted names joined by "、".
struct Piece {
    QString words;
    QStringList names;
};
using Paragraph = std::vector<Piece>;

QString written(const std::vector<Paragraph> &text)
{
    QStringList paragraphs;
    for (const Paragraph &paragraph : text) {
        QString line;
        for (const Piece &piece : paragraph)
            line += piece.names.isEmpty() ? piece.words
                                          : QChar(0x201C) + piece.names.join(QStringLiteral("”、“")) + QChar(0x201D);
        paragraphs << line;
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// What a paragraph may read in its box: its words as written, and each list
// its names, or its first names and the count of the others (captured: the
// names shown, the count).
QRegularExpression shownForm(const Paragraph &paragraph)
{
    QString pattern = QStringLiteral("^");
    for (const Piece &piece : paragraph)
        pattern += piece.names.isEmpty()
                       ? QRegularExpression::escape(piece.words)
                       : QStringLiteral("((?:“[^”]*”、)*“[^”]*”)(?:…（另有 (\\d+) 项，见“显示详情”）)?");
    return QRegularExpression(pattern + QStringLiteral("$"));
}

// `count` rule names, of 3 to 14 characters and more with `prefix`, each
// named once.
QStringList ruleNames(int count, const QString &prefix = {})
{
    const char *const kinds[] = {"气力拆分为攻击与防御规则",
                                 "战法暴击伤害提升",
                                 "部队移动后再行动规则",
                                 "兵粮",
                                 "开启人口系统",
                                 "市场修正",
                                 "运输金钱上限"};
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << prefix + QString::fromUtf8(kinds[n % 7]) + QString::number(n);
    return names;
}

const QString Reason = QStringLiteral("请正确填写运输队金钱上限【0～9999999】!");
const QString LeftOut = QStringLiteral("因此“部队”页没有写完，以下规则这次都没有写入：");
const QString AlsoLeftOut =
    QStringLiteral("以下修改与“部队”页的修改位于游戏的同一些地方，因此也没有写入，改正这一项之前保持游戏原样：");
const QString BasePatch = QStringLiteral("应用修改每次都写入的基础补丁。");

// A refused field's message: the page's own list of rules, the refused
// field's rule first; the other pages' lists; the base patch.
std::vector<Paragraph> refusal(const QStringList &own, const QStringList &battle, const QStringList &stratagems)
{
    return {{{Reason, {}}},
            {{LeftOut, {}}, {{}, own}, {QStringLiteral("。"), {}}},
            {{AlsoLeftOut + QStringLiteral("“战斗”页的规则"), {}},
             {{}, battle},
             {QStringLiteral("；“计略”页的规则"), {}},
             {{}, stratagems},
             {QStringLiteral("；“内政”页的规则“开发系数”；") + BasePatch, {}}}};
}

// Refused fields' messages longer than a box: one with a long list, one with
// two long lists in a paragraph.
const struct {
    const char *name;
    std::vector<Paragraph> paragraphs;
} LongRefusals[] = {
    {"one long list", refusal(QStringList{QStringLiteral("运输金钱上限")} + ruleNames(41),
                              {QStringLiteral("战法暴击伤害提升"), QStringLiteral("兵粮")},
                              {QStringLiteral("市场修正"), QStringLiteral("兵粮")})},
    {"two long lists in a paragraph",
     refusal({QStringLiteral("运输金钱上限"), QStringLiteral("兵粮")}, ruleNames(24, QStringLiteral("战")),
             ruleNames(15, QStringLiteral("计")))},
};

std::string joined(const QStringList &names) { return names.join(QStringLiteral("、")).toStdString(); }

// A paragraph too long for its box's lines hides names from the ends of its
// lists, the longest list first, until it fits: every word around the lists
// stays (each sentence whole), each list keeps its first names and says how
// many it hides, and a paragraph that fits shows every name. Long refusals
// at widths from the box's widest to where their lists show a name or two.
TEST_F(MessageBoxes, ALongParagraphHidesNamesFromTheEndsOfItsLists)
{
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    for (const auto &t : LongRefusals) {
        const QString text = written(t.paragraphs);
        for (int width = 280; width <= 480; width += 4) {
            SCOPED_TRACE(std::string(t.name) + ", width " + std::to_string(width));
            bool cut = false;
            const QStringList lines = gui::messageText(text, font, width, &cut).split(QLatin1Char('\n'));
            EXPECT_TRUE(cut) << "the box's details hold the hidden names";
            for (const QString &line : lines)
                ASSERT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            // The lines of each paragraph, up to where it reads whole.
            qsizetype next = 0;
            qsizetype hidden = 0;
            for (const Paragraph &paragraph : t.paragraphs) {
                const QRegularExpression form = shownForm(paragraph);
                QString shown;
                QRegularExpressionMatch match;
                int taken = 0;
                while (!match.hasMatch() && next < lines.size()) {
                    shown += read(lines[next++]);
                    ++taken;
                    match = form.match(shown);
                }
                ASSERT_TRUE(match.hasMatch())
                    << "a paragraph does not read as written: " << lines.join(QLatin1Char('\n')).toStdString();
                EXPECT_LE(taken, gui::MessageLines) << shown.toStdString();
                // Each list's first names, and how many it hides.
                std::vector<qsizetype> kept, counts;
                int capture = 1;
                for (const Piece &piece : paragraph) {
                    if (piece.names.isEmpty())
                        continue;
                    const QStringList names = quotedNames(match.captured(capture++));
                    const qsizetype count = match.captured(capture++).toInt();
                    ASSERT_FALSE(names.isEmpty());
                    EXPECT_EQ(joined(names), joined(piece.names.mid(0, names.size()))) << shown.toStdString();
                    EXPECT_EQ(count, piece.names.size() - names.size()) << shown.toStdString();
                    kept.push_back(names.size());
                    counts.push_back(count);
                    hidden += count;
                }
                // A list hides names only while it shows the most of its
                // paragraph; a paragraph hides none but to fit its lines.
                for (std::size_t i = 0; i < kept.size(); ++i) {
                    if (counts[i] > 0) {
                        EXPECT_GE(kept[i] + 1, *std::max_element(kept.begin(), kept.end())) << shown.toStdString();
                    }
                }
                if (std::accumulate(counts.begin(), counts.end(), qsizetype(0)) > 0) {
                    EXPECT_GE(taken, gui::MessageLines - 1) << "names hidden that the lines had room for";
                }
            }
            EXPECT_EQ(next, lines.size());
            EXPECT_GT(hidden, 0);
        }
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
    // The longest name first, which the list shows however many names it
    // hides.
    const std::vector<std::string> rules = {"整备政令解锁六种附加设施",
                                            "符节台增加行动力",
                                            "各项命令行动力消耗",
                                            "农村人口税收系数",
                                            "开发系数",
                                            "运输金钱上限",
                                            "军团直辖城市限制",
                                            "只能搜索所属地区武将",
                                            "谷仓对军屯农有效",
                                            "行动力恢复",
                                            "单次商人买卖兵粮上限"};
    const QString longest = QChar(0x201C) + QString::fromStdString(rules.front()) + QChar(0x201D);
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

// The lines of a field's text as its document lays them out.
QStringList laidLines(QTextEdit &field)
{
    QTextDocument *document = field.document();
    document->documentLayout()->documentSize();  // the whole text laid out
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    return lines;
}

// The box's details, opened as a user opens them; null when they do not show.
QTextEdit *openedDetails(QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons())
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            button->click();
    QApplication::processEvents();
    auto *field = box.findChild<QTextEdit *>(QStringLiteral("details"));
    return field && field->isVisible() ? field : nullptr;
}

bool MessageBoxes::lookAtDetails(const QString &text, const std::function<void(QMessageBox &, QTextEdit &)> &look)
{
    gui::QtUi real;
    bool opened = false;
    const bool looked = lookAtMessageBox([&] { real.showMessage(gui::toStd(text)); },
                                         [&](QMessageBox &box) {
                                             if (QTextEdit *field = openedDetails(box)) {
                                                 opened = true;
                                                 look(box, *field);
                                             }
                                         });
    return looked && opened;
}

// A box's details, a field that breaks its lines itself, break them between
// names as the box's lines do, never inside a name that fits a line, and
// read as the message: the long refusals' boxes as the program shows them.
TEST_F(MessageBoxes, TheDetailsBreakTheirLinesBetweenNames)
{
    int shot = 0;
    for (const auto &t : LongRefusals) {
        SCOPED_TRACE(t.name);
        const QString text = written(t.paragraphs);
        QStringList lines;
        QString details;
        QFont font;
        qreal lineWidth = 0;
        const bool looked = lookAtDetails(text, [&](QMessageBox &box, QTextEdit &field) {
            saveScreenshot(&box, "message-box-details-" + std::to_string(++shot) + ".png");
            lines = laidLines(field);
            font = field.font();
            lineWidth = field.document()->textWidth() - 2 * field.document()->documentMargin();
            details = field.toPlainText();
        });
        ASSERT_TRUE(looked) << "the details did not open";
        ASSERT_FALSE(lines.isEmpty());
        // Every name fits a line of the field, and the field breaks the lists.
        const QFontMetricsF metrics(font);
        for (const QString &name : quotedNames(text))
            ASSERT_LT(metrics.horizontalAdvance(QChar(0x201C) + name + QChar(0x201D)), lineWidth) << name.toStdString();
        ASSERT_GT(lines.size(), 2 * static_cast<qsizetype>(t.paragraphs.size()));
        EXPECT_EQ(joined(namesBrokenOverLines(lines)), "") << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(read(details).toStdString(), text.toStdString());
    }
}

// A refused field's message longer than its box, with a figure and its unit
// on a line of its own.
QString longMessage() { return written(LongRefusals[0].paragraphs) + QLatin1Char('\n') + FailedWrite; }

// The clipboard's text after the keys are pressed on the box, where its
// keyboard focus is.
QString copied(QMessageBox &box, const QList<QKeySequence::StandardKey> &keys)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("nothing copied"));
    QWidget *focus = box.focusWidget() ? box.focusWidget() : &box;
    for (QKeySequence::StandardKey key : keys)
        QTest::keySequence(focus, key);
    return clipboard->text();
}

// Where a piece of the message shows in a field's or the message's text:
// its characters with those laid in between them to break the lines (and a
// line break the box laid), a blank as a no-break space or as the line break
// it was laid at, a line break as a line's or a paragraph's end.
std::pair<int, int> shownAt(const QString &shown, const QString &piece)
{
    QStringList characters;
    for (const QChar c : piece)
        characters << (c == QLatin1Char(' ')    ? QStringLiteral("[ \\x{00A0}\\x{2028}]")
                       : c == QLatin1Char('\n') ? QStringLiteral("[\\n\\x{2028}\\x{2029}]")
                                                : QRegularExpression::escape(QString(c)));
    const QRegularExpressionMatch match =
        QRegularExpression(characters.join(QStringLiteral("[\\x{2060}\\x{200B}\\x{2028}]*"))).match(shown);
    EXPECT_TRUE(match.hasMatch()) << piece.toStdString();
    return {static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedEnd())};
}

// Drags the mouse over a widget as a user selects: pressed at `from`, moved
// to `to`, released.
void drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// Selects the characters [from, to) of the field with the mouse, as a user
// does: pressed at the first, dragged to past the last, released.
void selectWithTheMouse(QTextEdit &field, int from, int to)
{
    QTextCursor cursor(field.document());
    const auto pointAt = [&](int position) {
        cursor.setPosition(position);
        return field.cursorRect(cursor).center();
    };
    // Both ends scrolled into sight, nothing selected.
    for (int position : {to, from}) {
        cursor.setPosition(position);
        field.setTextCursor(cursor);
        field.ensureCursorVisible();
    }
    drag(field.viewport(), pointAt(from), pointAt(to));
}

// The document in which a box's label lays out its message, each line's end
// a line separator.
QTextDocument *messageDocument(QLabel &label) { return label.findChild<QTextDocument *>(); }

// Selects the characters [from, to) of a box's message with the mouse: the
// points of the label where they show, as the label lays out its document
// (within its margins, centred upright where it is taller).
void selectWithTheMouse(QLabel &label, int from, int to)
{
    QTextDocument *document = messageDocument(label);
    const int margin = label.margin();
    const QRect inside = label.contentsRect().adjusted(margin + std::max(label.indent(), 0), margin, -margin, -margin);
    const qreal height = document->documentLayout()->documentSize().height();
    const qreal top = label.alignment() & Qt::AlignVCenter  ? std::max((inside.height() - height) / 2, 0.0)
                      : label.alignment() & Qt::AlignBottom ? std::max(inside.height() - height, 0.0)
                                                            : 0.0;
    const auto pointAt = [&](int position) {
        const QTextBlock block = document->findBlock(position);
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        const QPointF at = document->documentLayout()->blockBoundingRect(block).topLeft() +
                           QPointF(line.cursorToX(position - block.position()), line.y() + line.height() / 2);
        return (at + QPointF(inside.left(), inside.top() + top)).toPoint();
    };
    drag(&label, pointAt(from), pointAt(to));
}

// What a user copies from a box's details is the message as written, none
// of the characters laid in to break its lines: all of it (Ctrl+A, Ctrl+C),
// or a part selected with the mouse (Ctrl+C, and the X11 selection that the
// middle button pastes): a name, names of a list, a figure with its unit,
// a line's end and a name on the next.
TEST_F(MessageBoxes, TheDetailsCopyTheMessageAsWritten)
{
    const QString text = longMessage();
    const QString pieces[] = {
        QStringLiteral("运输金钱上限20"),
        QStringLiteral("“兵粮3”、“开启人口系统4”"),
        QStringLiteral("（75 字节）"),
        QStringLiteral("9999999】!\n因此“部队”页"),
    };
    QString all;
    std::vector<std::pair<QString, QString>> selected;  // the X11 selection, the clipboard
    const bool looked = lookAtDetails(text, [&](QMessageBox &box, QTextEdit &field) {
        all = copied(box, {QKeySequence::SelectAll, QKeySequence::Copy});
        QClipboard *clipboard = QGuiApplication::clipboard();
        for (const QString &piece : pieces) {
            clipboard->setText(QStringLiteral("nothing selected"), QClipboard::Selection);
            const auto [from, to] = shownAt(field.document()->toRawText(), piece);
            selectWithTheMouse(field, from, to);
            const QString inSelection = clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : piece;
            selected.emplace_back(inSelection, copied(box, {QKeySequence::Copy}));
        }
    });
    ASSERT_TRUE(looked) << "the details did not open";
    EXPECT_EQ(all.toStdString(), text.toStdString());
    ASSERT_EQ(selected.size(), std::size(pieces));
    for (std::size_t i = 0; i < selected.size(); ++i) {
        EXPECT_EQ(selected[i].first.toStdString(), pieces[i].toStdString()) << "the X11 selection";
        EXPECT_EQ(selected[i].second.toStdString(), pieces[i].toStdString()) << "Ctrl+C";
    }
}

// What a selection in the details copies is the message as written, to the
// character: the message's own word joiner in a quoted name, between two
// the field laid in, is copied when the selection starts at it (or at the
// joiner laid before it), and a selection of a laid joiner alone copies
// nothing.
TEST_F(MessageBoxes, TheDetailsCopyTheMessagesOwnJoinersWhereTheyStand)
{
    const gui::ShownMessage details = gui::detailsMessage(OwnSpacesAndJoiners, QApplication::font(), 480);
    const QString &laid = details.laid;
    EXPECT_EQ(details.readPart(0, laid.size()).toStdString(), OwnSpacesAndJoiners.toStdString());
    // 乙, a joiner laid in, the message's own, one laid in, 丙.
    const qsizetype own = laid.indexOf(QStringLiteral("乙")) + 2;
    ASSERT_EQ(laid.mid(own - 1, 4), QString(3, QChar(0x2060)) + QStringLiteral("丙"));
    const QString joiner(QChar(0x2060));
    EXPECT_EQ(details.readPart(own, own + 3).toStdString(), (joiner + QStringLiteral("丙")).toStdString());
    EXPECT_EQ(details.readPart(own - 1, own + 3).toStdString(), (joiner + QStringLiteral("丙")).toStdString());
    EXPECT_EQ(details.readPart(own, own + 1).toStdString(), joiner.toStdString());
    EXPECT_EQ(details.readPart(own - 1, own).toStdString(), "");
    EXPECT_EQ(details.readPart(own + 1, own + 3).toStdString(), "丙");
}

// Selects each piece of a box's message with the mouse, as a user does, and
// gives what the X11 selection (the piece where there is none) and then
// Ctrl+C hold.
std::vector<std::pair<QString, QString>> selectedAndCopied(QMessageBox &box, const QStringList &pieces)
{
    std::vector<std::pair<QString, QString>> selected;
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    EXPECT_TRUE(label && messageDocument(*label));
    if (!label || !messageDocument(*label))
        return selected;
    const QString shown = messageDocument(*label)->toRawText();
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const QString &piece : pieces) {
        clipboard->setText(QStringLiteral("nothing selected"), QClipboard::Selection);
        const auto [from, to] = shownAt(shown, piece);
        selectWithTheMouse(*label, from, to);
        EXPECT_TRUE(label->hasSelectedText()) << piece.toStdString();
        const QString inSelection = clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : piece;
        selected.emplace_back(inSelection, copied(box, {QKeySequence::Copy}));
    }
    return selected;
}

// What a user selects in a box's message is copied as they read it there,
// by Ctrl+C and by the X11 selection that the middle button pastes: the
// words shown, without the characters laid in to break its lines nor the
// breaks the box laid (the blank a line broke at in its place), with the
// message's own breaks. A name (found by a search for it once pasted), a
// span across a break the box laid, one across a break of the message, and
// a list's count of the names it hides, as it shows. The message's own
// no-break space and word joiner (a folder's name) are copied as written:
// the path, and the whole message.
TEST_F(MessageBoxes, TheMessageCopiesAsTheUserReadsIt)
{
    gui::QtUi real;
    const QString text = longMessage();
    QStringList pieces;
    std::vector<std::pair<QString, QString>> selected;  // the X11 selection, the clipboard
    bool looked = lookAtMessageBox(
        [&] { real.showMessage(gui::toStd(text)); },
        [&](QMessageBox &box) {
            auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_TRUE(label && messageDocument(*label));
            const QString shown = messageDocument(*label)->toRawText();
            // The last paragraph, the failed write, broken by the box: the
            // characters around its first break.
            const qsizetype start = shownAt(shown, FailedWrite.left(4)).first;
            const qsizetype laidBreak = shown.indexOf(QChar::LineSeparator, start);
            ASSERT_GT(laidBreak, start) << "the failed write fits a line";
            const QString head = read(shown.mid(start, laidBreak - start));
            ASSERT_TRUE(FailedWrite.startsWith(head)) << head.toStdString();
            const qsizetype blank = FailedWrite[head.size()] == QLatin1Char(' ') ? 1 : 0;
            const QRegularExpressionMatch hidden =
                QRegularExpression(QStringLiteral("…（另有 \\d+ 项，见“显示详情”）")).match(read(shown));
            ASSERT_TRUE(hidden.hasMatch()) << "the box hides no names";
            pieces = {
                QStringLiteral("“兵粮3”"),
                FailedWrite.mid(head.size() - 3, 6 + blank),
                QStringLiteral("9999999】!\n因此“部队”页"),
                hidden.captured(),
            };
            selected = selectedAndCopied(box, pieces);
        });
    const QStringList own = {MissingFolderPath, MissingFolder};
    looked = lookAtMessageBox([&] { real.showMessage(gui::toStd(MissingFolder)); },
                              [&](QMessageBox &box) {
                                  for (auto &copies : selectedAndCopied(box, own))
                                      selected.push_back(std::move(copies));
                              }) &&
             looked;
    ASSERT_TRUE(looked);
    pieces << own;
    ASSERT_EQ(selected.size(), 6u);
    for (std::size_t i = 0; i < selected.size(); ++i) {
        EXPECT_EQ(selected[i].first.toStdString(), pieces[i].toStdString()) << "the X11 selection";
        EXPECT_EQ(selected[i].second.toStdString(), pieces[i].toStdString()) << "Ctrl+C";
    }
    EXPECT_TRUE(text.contains(pieces[0]) && text.contains(pieces[1]) && text.contains(pieces[2]));
}

// Ctrl+C on a box copies it as Qt copies a box, its title, its message and
// its buttons between lines of dashes, with the message as written (no rich
// text, no characters laid in to break its lines) and once: a message that
// fits its box, and one cut, its details closed and open; and after a click
// in the message, which selects nothing there, even where the open details
// hold a selection.
TEST_F(MessageBoxes, CtrlCCopiesTheBoxWithItsMessageAsWritten)
{
    gui::QtUi real;
    const QString line = QStringLiteral("---------------------------\n");
    const struct {
        const char *name;
        std::function<bool(QMessageBox &)> make;  // false where the box has no such state
    } steps[] = {
        {"the box", [](QMessageBox &) { return true; }},
        {"its details open", [](QMessageBox &box) { return openedDetails(box) != nullptr; }},
        {"a click in the message",
         [this](QMessageBox &box) {
             auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
             if (!label)
                 return false;
             // Where the details are open, a part of them selected first.
             auto *details = box.findChild<QTextEdit *>(QStringLiteral("details"));
             const bool detailsOpen = details && details->isVisible();
             if (detailsOpen)
                 selectWithTheMouse(*details, 0, 10);
             QTest::mouseClick(label, Qt::LeftButton, {}, label->contentsRect().center());
             // The click gives the label the focus once the box is the
             // active window.
             waitFor([label] { return label->hasFocus(); }, 5000);
             return label->hasFocus() && !label->hasSelectedText() &&
                    (!detailsOpen || details->textCursor().hasSelection());
         }},
    };
    for (const QString &text : {FailedWrite, longMessage()}) {
        SCOPED_TRACE(text == FailedWrite ? "a message that fits" : "a long message");
        std::vector<std::string> copies, boxes, shown;
        const bool looked =
            lookAtMessageBox([&] { real.showMessage(gui::toStd(text)); },
                             [&](QMessageBox &box) {
                                 for (const auto &state : steps) {
                                     if (!state.make(box))
                                         continue;
                                     shown.push_back(state.name);
                                     QString buttons;
                                     for (const QAbstractButton *button : box.buttons())
                                         buttons += button->text() + QStringLiteral("   ");
                                     boxes.push_back((line + box.windowTitle() + QLatin1Char('\n') + line + text +
                                                      QLatin1Char('\n') + line + buttons + QLatin1Char('\n') + line)
                                                         .toStdString());
                                     copies.push_back(copied(box, {QKeySequence::Copy}).toStdString());
                                 }
                             });
        ASSERT_TRUE(looked);
        const std::vector<std::string> states =
            text == FailedWrite ? std::vector<std::string>{"the box", "a click in the message"}
                                : std::vector<std::string>{"the box", "its details open", "a click in the message"};
        EXPECT_EQ(shown, states) << "the details of a long message only";
        EXPECT_EQ(copies, boxes);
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
