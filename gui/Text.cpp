#include "gui/Text.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace gui {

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
        // Qt's own breaks (between words, between Han characters, never
        // before a closing mark); a word wider than the line is cut.
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(width);
            lines << line.mid(part.textStart(), part.textLength());
        }
        layout.endLayout();
        broken = true;
    }
    const QString shown = broken ? lines.join(QLatin1Char('\n')) : text;
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<p style=\"white-space:pre\">") +
           shown.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</p>");
}

}  // namespace gui
