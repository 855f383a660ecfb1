#include "gui/Text.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <utility>
#include <vector>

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

// A text laid out for a box, with how each of its characters reads there:
// as itself (the message's own characters, its own word joiners, zero-width
// spaces and no-break spaces among them, and the words the box writes, such
// as the count of the names a list hides), as nothing (a word joiner or a
// zero-width space the layout laid in to steer the breaks), or as a blank (a
// no-break space the layout laid for one).
struct Laid {
    enum Reads : char { Itself, Nothing, Blank };
    QString text;
    std::vector<Reads> reads;  // one for each character of `text`

    // Adds words that read as they are written.
    void add(QStringView words)
    {
        text += words;
        reads.insert(reads.end(), static_cast<std::size_t>(words.size()), Itself);
    }
    // Adds a character laid in, that reads as `as`.
    void lay(QChar c, Reads as)
    {
        text += c;
        reads.push_back(as);
    }
    // Adds `count` characters of `from` from `start` on, as they read there.
    void add(const Laid &from, qsizetype start, qsizetype count)
    {
        text += QStringView(from.text).mid(start, count);
        reads.insert(reads.end(), from.reads.begin() + start, from.reads.begin() + start + count);
    }
    void add(const Laid &other) { add(other, 0, other.text.size()); }
    Laid mid(qsizetype start, qsizetype count) const
    {
        Laid part;
        part.add(*this, start, count);
        return part;
    }
    void chop(qsizetype count)
    {
        text.chop(count);
        reads.resize(static_cast<std::size_t>(text.size()));
    }
};

constexpr QChar NoBreakSpace(0x00A0), WordJoiner(0x2060), ZeroWidthSpace(0x200B);

// The text with each figure joined to its unit of size: a no-break space for
// the blank between them, a word joiner between them without one and between
// the characters of a Chinese unit, so that no line breaks within.
Laid joinFiguresToUnits(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("(\\d)( ?)(千字节|兆字节|吉字节|太字节|拍字节|艾字节|字节|KiB|MiB|GiB|TiB)"));
    Laid out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = figure.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out.add(QStringView(text).mid(from, match.capturedStart(2) - from));
        if (match.capturedLength(2))
            out.lay(NoBreakSpace, Laid::Blank);
        else
            out.lay(WordJoiner, Laid::Nothing);
        const QString unit = match.captured(3);
        for (qsizetype i = 0; i < unit.size(); ++i) {
            if (i > 0 && unit[i].script() == QChar::Script_Han)
                out.lay(WordJoiner, Laid::Nothing);
            out.add(QStringView(unit).mid(i, 1));
        }
        from = match.capturedEnd(3);
    }
    out.add(QStringView(text).mid(from));
    return out;
}

// The text with each quoted name (“…”) no wider than `width` kept whole on
// one line: a word joiner between its characters, and a zero-width space
// before its “ (but after a blank or an opening mark), where a line may then
// break: between the names of a list of rules, after the "、" and before the
// next “, which the line breaking of the quotes alone does not allow. A
// quoted text wider than a line (a long path) is left as it is: it breaks
// within where it must.
Laid keepNamesWhole(const Laid &laid, const QFontMetricsF &metrics, qreal width)
{
    constexpr QChar open(0x201C), close(0x201D);
    const QString &text = laid.text;
    Laid out;
    qsizetype from = 0;
    for (qsizetype start = text.indexOf(open); start >= 0; start = text.indexOf(open, from)) {
        const qsizetype end = text.indexOf(close, start);
        if (end < 0)
            break;
        const QString name = text.mid(start, end + 1 - start);
        out.add(laid, from, start - from);
        from = end + 1;
        if (metrics.horizontalAdvance(name) > width) {
            out.add(laid, start, name.size());
            continue;
        }
        const QChar before = start > 0 ? text[start - 1] : QChar(QLatin1Char(' '));
        if (!before.isSpace() && before.category() != QChar::Punctuation_Open &&
            before.category() != QChar::Punctuation_InitialQuote)
            out.lay(ZeroWidthSpace, Laid::Nothing);
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (i > 0 && !name[i].isLowSurrogate())
                out.lay(WordJoiner, Laid::Nothing);
            out.add(laid, start + i, 1);
        }
    }
    out.add(laid, from, text.size() - from);
    return out;
}

// Where the quoted name (“…”) that a cut at `at` of `text` would fall in
// begins and ends: [its “, past its ”), for a name no wider than `width`; a
// cut before its “ or after its ” is in none, and neither is one in a quoted
// text wider than a line (a long path), which is cut as any word that long.
// Nothing ({at, at}) when the cut falls in no such name.
std::pair<qsizetype, qsizetype> nameAround(const QString &text, qsizetype at, const QFontMetricsF &metrics, qreal width)
{
    const qsizetype open = at > 0 ? text.lastIndexOf(QChar(0x201C), at - 1) : -1;
    const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(0x201D), open);
    if (close < at || metrics.horizontalAdvance(text.mid(open, close + 1 - open)) > width)
        return {at, at};
    return {open, close + 1};
}

// A list of quoted names in a paragraph, two or more names (“…”) joined by
// "、" (“甲”、“乙”), as where each of its names ends (past its ”).
using NameList = std::vector<qsizetype>;

// The lists of quoted names of a paragraph, in order. A name alone ("“部队”页")
// is in none; a "、" inside a name does not part it.
std::vector<NameList> nameLists(const QString &text)
{
    constexpr QChar open(0x201C), close(0x201D), listMark(0x3001);
    std::vector<NameList> lists;
    NameList list;
    for (qsizetype start = text.indexOf(open); start >= 0; start = text.indexOf(open, list.back())) {
        const qsizetype end = text.indexOf(close, start + 1);
        if (end < 0)
            break;
        if (list.empty() || start != list.back() + 1 || text[start - 1] != listMark) {
            if (list.size() > 1)
                lists.push_back(list);
            list.clear();
        }
        list.push_back(end + 1);
    }
    if (list.size() > 1)
        lists.push_back(list);
    return lists;
}

// What stands for `count` names hidden from the end of a list: how many, and
// that the box's details (the button "显示详情...") hold them. The figure is
// kept on one line with its words ("另有 30 项").
Laid hiddenNames(qsizetype count)
{
    Laid out;
    out.add(QStringLiteral("…（另"));
    out.lay(WordJoiner, Laid::Nothing);
    out.add(QStringLiteral("有"));
    out.lay(NoBreakSpace, Laid::Blank);
    out.add(QString::number(count));
    out.lay(NoBreakSpace, Laid::Blank);
    out.add(QStringLiteral("项，见“显示详情”）"));
    return out;
}

// The paragraph with each list `lists[i]` showing its first `shown[i]` names,
// the others hidden behind the count of them (hiddenNames); the rest of the
// paragraph as it is.
Laid withNamesHidden(const Laid &text, const std::vector<NameList> &lists, const std::vector<qsizetype> &shown)
{
    Laid out;
    qsizetype from = 0;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const NameList &ends = lists[i];
        const auto count = static_cast<qsizetype>(ends.size());
        if (shown[i] == count)
            continue;
        out.add(text, from, ends[shown[i] - 1] - from);
        out.add(hiddenNames(count - shown[i]));
        from = ends.back();
    }
    out.add(text, from, text.text.size() - from);
    return out;
}

// Where each of `lines` begins in the text they were broken from (as
// brokenLine gives them, one after the other).
std::vector<qsizetype> lineStarts(const QStringList &lines)
{
    std::vector<qsizetype> starts;
    qsizetype at = 0;
    for (const QString &line : lines) {
        starts.push_back(at);
        at += line.size();
    }
    return starts;
}

// The lines of a paragraph (`lines`, as brokenLine gives them) that would
// take more than MessageLines lines even with its lists shortened (a long
// path, a paragraph without a list), cut in the middle: the first half of the
// lines, the last ending in "…", and the last half. The cut falls between
// quoted names, never in one, so that a list of rules shows whole names on
// both sides of the "…" ("“甲”、“乙”、…" and "“丙”、…"): the first half
// ends before the name the cut would fall in, the last half begins after
// it (and after the "、" that follows it).
std::vector<Laid> cutInTheMiddle(const Laid &paragraph, const QStringList &lines, const QFontMetricsF &metrics,
                                 qreal width)
{
    const QString ellipsis(QChar(0x2026));
    const QString &text = paragraph.text;
    const qsizetype half = MessageLines / 2;
    const std::vector<qsizetype> starts = lineStarts(lines);
    // The first half: up to the end of its last line, made shorter until the
    // "…" fits after it and no name is cut; a name begun on an earlier line
    // ends the lines there.
    qsizetype last = half - 1;
    qsizetype headEnd = starts[last] + lines[last].size();
    QString shortened;
    for (;;) {
        shortened = text.mid(starts[last], headEnd - starts[last]);
        while (shortened.endsWith(QLatin1Char(' ')))
            shortened.chop(1);
        while (!shortened.isEmpty() && metrics.horizontalAdvance(shortened + ellipsis) > width)
            shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate() ? 2 : 1);
        headEnd = starts[last] + shortened.size();
        const qsizetype nameStart = nameAround(text, headEnd, metrics, width).first;
        if (nameStart == headEnd)
            break;
        headEnd = nameStart;
        while (last > 0 && headEnd <= starts[last])
            --last;
    }
    std::vector<Laid> out;
    for (qsizetype i = 0; i < last; ++i)
        out.push_back(paragraph.mid(starts[i], lines[i].size()));
    out.push_back(paragraph.mid(starts[last], shortened.size()));
    out.back().add(ellipsis);
    // The last half, from past the name its first line would begin in.
    const qsizetype tail = lines.size() - half;
    qsizetype tailStart = nameAround(text, starts[tail], metrics, width).second;
    if (tailStart != starts[tail] && tailStart < text.size() && text[tailStart] == QChar(0x3001))
        ++tailStart;
    for (qsizetype i = tail; i < lines.size(); ++i) {
        const qsizetype end = starts[i] + lines[i].size();
        const qsizetype from = std::max(starts[i], tailStart);
        if (from < end)
            out.push_back(paragraph.mid(from, end - from));
    }
    return out;
}

// Adds a line of the box to the message as shown: its characters as the box
// shows them, and as the user reads them.
void addShown(ShownMessage &shown, const Laid &line)
{
    for (qsizetype i = 0; i < line.text.size(); ++i) {
        shown.readAt.push_back(shown.read.size());
        shown.laid += line.text[i];
        switch (line.reads[static_cast<std::size_t>(i)]) {
        case Laid::Itself:
            shown.read += line.text[i];
            break;
        case Laid::Blank:
            shown.read += QLatin1Char(' ');
            break;
        case Laid::Nothing:
            break;
        }
    }
}

// Adds a line break of the box, read as `read`: the blanks the line broke
// at, and the message's own break where it is one.
void addBreak(ShownMessage &shown, const QString &read)
{
    shown.readAt.push_back(shown.read.size());
    shown.laid += QLatin1Char('\n');
    shown.read += read;
}

}  // namespace

ShownMessage shownMessage(const QString &text, const QFont &font, int width)
{
    ShownMessage shown;
    const QFontMetricsF metrics(font);
    QString blanks;  // where the last line broke, the blanks it is not shown with
    bool first = true;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (!first)
            addBreak(shown, blanks + QLatin1Char('\n'));
        first = false;
        blanks.clear();
        const Laid joined = joinFiguresToUnits(paragraph);
        if (metrics.horizontalAdvance(joined.text) <= width) {
            addShown(shown, joined);
            continue;
        }
        // Names hidden from the ends of its lists, one at a time, until it
        // fits: from the list that shows the most names (of lists that show
        // as many, the last), each keeping at least its first name.
        const std::vector<NameList> lists = nameLists(joined.text);
        std::vector<qsizetype> names;
        for (const NameList &list : lists)
            names.push_back(static_cast<qsizetype>(list.size()));
        bool shortened = false;
        std::vector<Laid> lines;
        for (;;) {
            const Laid whole = keepNamesWhole(withNamesHidden(joined, lists, names), metrics, width);
            const QStringList broken = brokenLine(whole.text, font, width);
            if (broken.size() <= MessageLines) {
                const std::vector<qsizetype> starts = lineStarts(broken);
                for (qsizetype i = 0; i < broken.size(); ++i)
                    lines.push_back(whole.mid(starts[i], broken[i].size()));
                break;
            }
            shortened = true;
            const auto longest = std::max_element(names.rbegin(), names.rend());
            if (longest == names.rend() || *longest == 1) {
                lines = cutInTheMiddle(whole, broken, metrics, width);
                break;
            }
            --*longest;
        }
        if (shortened)
            shown.cut = true;
        // The blank a line breaks at is not shown.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                addBreak(shown, blanks);
            Laid &part = lines[i];
            blanks.clear();
            while (part.text.endsWith(QLatin1Char(' '))) {
                part.chop(1);
                blanks += QLatin1Char(' ');
            }
            addShown(shown, part);
        }
    }
    shown.readAt.push_back(shown.read.size());
    return shown;
}

QString ShownMessage::readPart(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, laid.size());
    to = std::clamp<qsizetype>(to, from, laid.size());
    return read.mid(readAt[from], readAt[to] - readAt[from]);
}

QString messageText(const QString &text, const QFont &font, int width, bool *cut)
{
    ShownMessage shown = shownMessage(text, font, width);
    if (cut)
        *cut = shown.cut;
    return std::move(shown.laid);
}

ShownMessage detailsMessage(const QString &text, const QFont &font, int width)
{
    ShownMessage shown;
    const QFontMetricsF metrics(font);
    bool first = true;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (!first)
            addBreak(shown, QStringLiteral("\n"));
        first = false;
        addShown(shown, keepNamesWhole(joinFiguresToUnits(paragraph), metrics, width));
    }
    shown.readAt.push_back(shown.read.size());
    return shown;
}

}  // namespace gui
