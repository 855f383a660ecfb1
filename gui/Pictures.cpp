/*
 * Paints the pictures with QPainter at run time, so no image files are loaded here. glyphIcon
 * returns an icon whose engine holds only a glyph and a colour, and glyphTile makes the tile when
 * Qt first needs it. The start picture, the logo bar and the waiting frames are painted at once on
 * each call and not kept, so a caller that needs one repeatedly should hold on to it.
 */
#include "gui/Pictures.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace gui {

namespace {

QPixmap glyphTile(const QString &glyph, const QColor &colour)
{
    QPixmap pm(48, 48);
    // A new pixmap's content is undefined; without this fill the corners outside the rounded tile
    // could show stray pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour);
    p.fillPath(tile, g);
    p.setPen(Qt::white);
    QFont f = p.font();
    // size() counts UTF-16 units, so a single character outside the basic plane counts as two and
    // gets the smaller size.
    f.setPixelSize(glyph.size() > 1 ? 17 : 26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, glyph);
    return pm;
}

// The tile is drawn the first time the icon is painted or asked for a
// picture, not when the window is made.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(QString glyph, QColor colour) : glyph_(std::move(glyph)), colour_(colour) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    // Answers without drawing the tile and limits each side on its own: 64 by 32 gives 48 by 32.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size.boundedTo(QSize(48, 48)); }
    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }

private:
    const QIcon &icon()
    {
        if (icon_.isNull())
            icon_ = QIcon(glyphTile(glyph_, colour_));
        return icon_;
    }
    QString glyph_;
    QColor colour_;
    QIcon icon_;
};

}  // namespace

QIcon glyphIcon(const QString &glyph, const QColor &colour) { return QIcon(new GlyphIconEngine(glyph, colour)); }

QPixmap startPicture(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(0x1F, 0x2A, 0x44));
    g.setColorAt(1, QColor(0x3B, 0x4F, 0x7A));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    // Each line climbs to the right by the full height, so the first ones must start left of the
    // picture to cover its upper left: at height 300 the first runs from (-300, 300) to (0, 0).
    for (int x = -height; x < width; x += 24)
        p.drawLine(x, height, x + height, 0);
    QFont f = p.font();
    f.setPixelSize(54);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xF5, 0xE6, 0xC4));
    p.drawText(QRect(0, height / 2 - 90, width, 80), Qt::AlignCenter, QStringLiteral("Morav VARN"));
    f.setPixelSize(20);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0xDD, 0xE4, 0xF0));
    p.drawText(QRect(0, height / 2 - 5, width, 40), Qt::AlignCenter, QStringLiteral("游戏规则修改与数据编辑"));
    return pm;
}

QPixmap logoBar(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0x1F, 0x2A, 0x44));
    g.setColorAt(1, QColor(0x3B, 0x4F, 0x7A));
    p.fillRect(pm.rect(), g);
    QFont f = p.font();
    f.setPixelSize(height / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xF5, 0xE6, 0xC4));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Morav VARN"));
    return pm;
}

QColor waitingBackground() { return QColor(0x1F, 0x2A, 0x44); }

QPixmap waitingFrame(int size, int frame)
{
    QPixmap pm(size, size);
    pm.fill(waitingBackground());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double pi = 3.14159265358979;
    for (int i = 0; i < 12; ++i) {
        double angle = 2 * pi * i / 12;
        // Adding 12 keeps the remainder from going negative for frames 0 to 11. In frame 3, dot 3
        // gets 40, dot 4 gets 59 and dot 2 gets 255, so the brightest dot moves on by one with
        // each frame.
        int alpha = 40 + 215 * ((i - frame + 12) % 12) / 11;
        p.setBrush(QColor(0xF5, 0xE6, 0xC4, alpha));
        p.setPen(Qt::NoPen);
        double r = size * 0.32;
        p.drawEllipse(QPointF(size / 2.0 + r * std::cos(angle), size / 2.0 + r * std::sin(angle)), size * 0.06,
                      size * 0.06);
    }
    return pm;
}

}  // namespace gui
