// Text between the core (UTF-8 std::string) and Qt.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <vector>

namespace gui {

inline QString qs(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string toStd(const QString &text) { return text.toUtf8().toStdString(); }

// The widest a tool tip's line runs, in pixels: 500, or half the screen's
// width where that is less.
int tipWidth();

// A text as a tool tip shows it (every tip of the window goes through here):
// a line wider than tipWidth() in the tips' font is broken where a line may
// break (a blank stays at the end of its line); lines that fit and the breaks
// the text has are kept, so a short tip is the text as it stands. A text that
// Qt would take for rich text is given as rich text that shows it as written.
QString tipText(const QString &text);
inline QString tipText(const std::string &text) { return tipText(qs(text)); }

// The most lines one line of a message takes in its box.
inline constexpr int MessageLines = 8;

// A message as its box shows it: in lines no wider than `width` pixels in
// `font`. A line of the text that is wider is broken where a line may break
// (a word wider than the line, such as a long path, anywhere), never
// between a figure and its unit ("（75 字节）", "1 MiB") nor within a quoted
// name (“…”) that fits a line: a list of rules breaks between its names, and
// only a name wider than the line breaks within. A line of the text that
// would take more than MessageLines lines is made shorter by hiding names
// from the ends of its lists of names (two or more quoted names joined by
// "、"), one at a time from the list that shows the most, until it fits:
// each list keeps its first names (a refusal names the refused field's own
// rule first) and at least one, and ends in "…（另有 N 项，见“显示详情”）",
// the count of the names it hides; every other word of the line stays, so
// the sentences around a list stay whole. A line that still does not fit (a
// long path, a line without a list) shows its first and its last lines, cut
// in the middle with "…" between quoted names and never in one. The breaks
// the text has are kept. `cut`, when given, is set to whether anything was
// hidden or cut: the box then holds the whole text in its details (the
// button "显示详情..."), where it scrolls.
QString messageText(const QString &text, const QFont &font, int width, bool *cut = nullptr);

// A message as its box shows it (`laid`, as messageText lays it) and as the
// user reads it there (`read`): the words shown, a list that hides names
// with its "…（另有 N 项，见“显示详情”）", without the characters the layout
// laid in to steer the breaks (a word joiner or zero-width space it laid in
// is nothing, a no-break space it laid for a blank is that blank), without
// the breaks laid in (the blanks a line broke at in their place), with the
// message's own breaks and its own no-break spaces, word joiners and
// zero-width spaces as they are.
struct ShownMessage {
    QString laid;
    QString read;
    std::vector<qsizetype> readAt;  // where in `read` each character of `laid` begins; its end last
    bool cut = false;               // whether anything was hidden or cut (messageText's `cut`)

    // What the characters [from, to) of `laid` read as: what is copied from
    // the box's message.
    QString readPart(qsizetype from, qsizetype to) const;
};
ShownMessage shownMessage(const QString &text, const QFont &font, int width);

// A message as a field that breaks its lines itself (a message box's
// details) shows it in lines `width` pixels wide in `font`: the whole text,
// each figure joined to its unit and each quoted name that fits a line kept
// on one line as messageText keeps them (word joiners within, a zero-width
// space before its “), so that its lines break between names. Its `read` is
// the text as written, and readPart what the characters of `laid` selected
// in the field (its line breaks as paragraph separators) copy as: the
// message as written.
ShownMessage detailsMessage(const QString &text, const QFont &font, int width);

}  // namespace gui
