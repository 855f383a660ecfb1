#include "gui/Text.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace gui {

namespace {

// The line broken into lines no wider than `width` in `font`, at Qt's own
// breaks (between words, between Han characters, never before a closing
// mark); a word wider than the line is cut.
QStringList brokenLine(const QString &line, const QFont &font, qreal width)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList parts;
    layout.beginLayout();
    for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
        part.setLineWidth(width);
        parts << line.mid(part.textStart(), part.textLength());
    }
    layout.endLayout();
    return parts;
}

}  // namespace

int tipWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? std::min(500, screen->geometry().width() / 2) : 500;
}

QString tipText(const QString &text)
{
    const QFont font = QToolTip::font();
    const QFontMetricsF metrics(font);
    const qreal width = tipWidth();
    QStringList lines;
    bool broken = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) <= width) {
            lines << line;
            continue;
        }
        lines << brokenLine(line, font, width);
        broken = true;
    }
    const QString shown = broken ? lines.join(QLatin1Char('\n')) : text;
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<p style=\"white-space:pre\">") +
           shown.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</p>");
}

namespace {

// The text with each figure joined to its unit of size: a no-break space for
// the blank between them, a word joiner between them without one and between
// the characters of a Chinese unit, so that no line breaks within.
QString joinFiguresToUnits(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("(\\d)( ?)(千字节|兆字节|吉字节|太字节|拍字节|艾字节|字节|KiB|MiB|GiB|TiB)"));
    constexpr QChar noBreakSpace(0x00A0), wordJoiner(0x2060);
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = figure.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart(2) - from);
        out += match.capturedLength(2) ? noBreakSpace : wordJoiner;
        const QString unit = match.captured(3);
        for (qsizetype i = 0; i < unit.size(); ++i) {
            if (i > 0 && unit[i].script() == QChar::Script_Han)
                out += wordJoiner;
            out += unit[i];
        }
        from = match.capturedEnd(3);
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace

QString messageText(const QString &text, const QFont &font, int width, bool *cut)
{
    if (cut)
        *cut = false;
    const QFontMetricsF metrics(font);
    const QString ellipsis(QChar(0x2026));
    QStringList shown;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        const QString joined = joinFiguresToUnits(paragraph);
        if (metrics.horizontalAdvance(joined) <= width) {
            shown << joined;
            continue;
        }
        QStringList lines = brokenLine(joined, font, width);
        // The blank a line breaks at is not shown.
        for (QString &part : lines)
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
        if (lines.size() > MessageLines) {
            // The first half of the lines, the last ending in "…", and the last half.
            const qsizetype half = MessageLines / 2;
            QString &shortened = lines[half - 1];
            while (!shortened.isEmpty() && metrics.horizontalAdvance(shortened + ellipsis) > width)
                shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate() ? 2 : 1);
            shortened += ellipsis;
            lines.remove(half, lines.size() - 2 * half);
            if (cut)
                *cut = true;
        }
        shown << lines;
    }
    return shown.join(QLatin1Char('\n'));
}

}  // namespace gui
