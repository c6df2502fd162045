/*
 * Draws the program's file-state icons, toolbar glyphs and logo in code with QPainter. Each icon
 * paints one shape at several pixel sizes on a small fixed canvas scaled to that size, and adds
 * every pixmap to one QIcon, which picks the nearest size when shown. logoPixmap paints an emblem
 * and a two-colour wordmark on a transparent pixmap sized for the given device pixel ratio.
 */
#include "gui/shell/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace quorv8::gui
{

namespace
{

// Drawing happens on a 16-unit logical canvas that scale maps to side: side 32 gives a factor of
// 2, so the circle rectangle from 0.5 to 15.5 covers pixels 1 to 31. The transparent fill keeps
// the corners outside the shape clear.
QPixmap statePixmap(FileState state, int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);

    QPen white(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (state) {
    case FileState::Success:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x9e, 0x5b));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(white);
        p.drawPolyline(QPolygonF({QPointF(4.3, 8.4), QPointF(6.9, 11), QPointF(11.8, 5.4)}));
        break;
    case FileState::WithErrors:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd6, 0x3b, 0x3b));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(white);
        p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
        p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
        break;
    case FileState::Filling:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2f, 0x7d, 0xd1));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setBrush(Qt::white);
        for (qreal x : {4.5, 8.0, 11.5})
            p.drawEllipse(QPointF(x, 8), 1.3, 1.3);
        break;
    // The braces give the path its own scope inside the case. The triangle has a darker amber
    // outline, and the mark inside is a dark vertical bar with a dot below it.
    case FileState::RetrievalProblem: {
        QPainterPath triangle;
        triangle.moveTo(8, 0.8);
        triangle.lineTo(15.4, 14.6);
        triangle.lineTo(0.6, 14.6);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(0xe0, 0x9a, 0x12), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xf2, 0xb1, 0x1e));
        p.drawPath(triangle);
        p.setPen(QPen(QColor(0x3a, 0x2a, 0x00), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 5.6), QPointF(8, 9.6));
        // With the round-capped 1.8 pen the point shows as a round dot.
        p.drawPoint(QPointF(8, 12.2));
        break;
    }
    }
    return pm;
}

} // namespace

QIcon fileStateIcon(FileState state)
{
    QIcon icon;
    // Four sizes, so small lists and larger toolbars each get a pixmap drawn at their size instead
    // of a scaled one.
    for (int side : {16, 24, 32, 48})
        icon.addPixmap(statePixmap(state, side));
    return icon;
}

QPixmap logoPixmap(int height, qreal dpr)
{
    // Example: height 40 at dpr 2 gives a 320-by-80 pixel image that reports 160 by 40 logical
    // pixels, so callers lay it out by height and it stays sharp on high-density screens.
    const int width = height * 4;
    QPixmap pm(QSize(width, height) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Emblem: a teal rounded square with a stylised "Q" drawn from two strokes.
    const qreal s = height * 0.78;
    // The emblem side is 78% of the height, centred vertically: for height 40, s is 31.2 and the
    // square starts at y 4.4.
    const QRectF emblem(0, (height - s) / 2, s, s);
    QLinearGradient g(emblem.topLeft(), emblem.bottomRight());
    g.setColorAt(0, QColor(0x1f, 0xb3, 0xa6));
    g.setColorAt(1, QColor(0x0b, 0x6e, 0x68));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(emblem, s * 0.22, s * 0.22);
    p.setPen(QPen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The ring is inset by 22% of s on each side; the tail runs from just below and right of its
    // centre to a little past its bottom-right corner.
    const QRectF ring = emblem.adjusted(s * 0.22, s * 0.22, -s * 0.22, -s * 0.22);
    p.drawEllipse(ring);
    p.drawLine(ring.center() + QPointF(s * 0.08, s * 0.08),
               ring.bottomRight() + QPointF(s * 0.06, s * 0.06));

    // Wordmark.
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(qRound(height * 0.40));
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(qRound(height * 0.17));
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);

    // The text starts 0.22 of the height right of the emblem: for height 40 that is 31.2 + 8.8 =
    // 40.
    const qreal x = s + height * 0.22;
    p.setFont(big);
    p.setPen(Qt::white);
    const QFontMetricsF fmBig(big);
    const qreal baseline = height * 0.56;
    p.drawText(QPointF(x, baseline), QStringLiteral("QUORV"));
    // The last character is placed by measuring the advance of the first part, so it follows it
    // directly, one unit apart, whatever the font's widths.
    const qreal after = x + fmBig.horizontalAdvance(QStringLiteral("QUORV"));
    p.setPen(QColor(0x2c, 0xd1, 0xc1));
    p.drawText(QPointF(after + 1, baseline), QStringLiteral("8"));

    p.setFont(small);
    p.setPen(QColor(0xb8, 0xc4, 0xc4));
    // The subtitle's baseline lies one small-font line height plus 2% of the height below the main
    // baseline.
    p.drawText(QPointF(x + 1, baseline + QFontMetricsF(small).height() + height * 0.02),
               QStringLiteral("ZUVO 8.0  ·  Tribunal de Contas"));
    return pm;
}

QIcon glyphIcon(Glyph glyph, const QColor &color)
{
    QIcon icon;
    for (int side : {16, 20, 24, 32, 40}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Glyphs use a 20-unit canvas, so the 1.5 pen is 1.2 pixels wide at size 16 and 3 at size
        // 40.
        p.scale(side / 20.0, side / 20.0);
        p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (glyph) {
        case Glyph::Exit: // power symbol
            // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock:
            // starting at 125 degrees and sweeping 290 leaves a 70-degree gap at the top for the
            // vertical stroke.
            p.drawArc(QRectF(3.5, 4, 13, 13), 125 * 16, 290 * 16);
            p.drawLine(QPointF(10, 2.5), QPointF(10, 9.5));
            break;
        case Glyph::Entity: // public building
            p.drawPolyline(QPolygonF({QPointF(2.5, 7.5), QPointF(10, 3), QPointF(17.5, 7.5)}));
            p.drawLine(QPointF(3, 16.5), QPointF(17, 16.5));
            for (qreal x : {5.5, 10.0, 14.5})
                p.drawLine(QPointF(x, 9), QPointF(x, 14.5));
            break;
        case Glyph::Funds: // stacked coins
            p.drawEllipse(QRectF(4, 3, 12, 4.5));
            // Start 180 with span 180 draws only the lower half of each ellipse, the rims of the
            // coins below the full top one; the side lines at x 4 and 16 join them.
            p.drawArc(QRectF(4, 7, 12, 4.5), 180 * 16, 180 * 16);
            p.drawArc(QRectF(4, 11, 12, 4.5), 180 * 16, 180 * 16);
            p.drawLine(QPointF(4, 5.2), QPointF(4, 13.2));
            p.drawLine(QPointF(16, 5.2), QPointF(16, 13.2));
            break;
        case Glyph::Revenue: // list with a tag
            for (qreal y : {5.0, 10.0, 15.0}) {
                // With the round-capped pen the point shows as a bullet dot.
                p.drawPoint(QPointF(4, y));
                p.drawLine(QPointF(7, y), QPointF(16.5, y));
            }
            break;
        case Glyph::Deduction: // minus in a circle
            p.drawEllipse(QRectF(3, 3, 14, 14));
            p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
            break;
        case Glyph::Works: // crane-like house frame
            p.drawPolyline(QPolygonF({QPointF(3, 17), QPointF(3, 9), QPointF(10, 3.5),
                                      QPointF(17, 9), QPointF(17, 17), QPointF(3, 17)}));
            p.drawRect(QRectF(8, 11.5, 4, 5.5));
            break;
        case Glyph::Import: // tray with arrow
            p.drawLine(QPointF(10, 2.5), QPointF(10, 11.5));
            p.drawPolyline(QPolygonF({QPointF(6.5, 8.5), QPointF(10, 12), QPointF(13.5, 8.5)}));
            p.drawPolyline(
                QPolygonF({QPointF(3, 12), QPointF(3, 17), QPointF(17, 17), QPointF(17, 12)}));
            break;
        case Glyph::Units: // grid of units
            p.drawRect(QRectF(3, 3, 5.5, 5.5));
            p.drawRect(QRectF(11.5, 3, 5.5, 5.5));
            p.drawRect(QRectF(3, 11.5, 5.5, 5.5));
            p.drawRect(QRectF(11.5, 11.5, 5.5, 5.5));
            break;
        case Glyph::Folder:
            p.drawPolyline(
                QPolygonF({QPointF(2.5, 16), QPointF(2.5, 4), QPointF(8, 4), QPointF(9.5, 6),
                           QPointF(17.5, 6), QPointF(17.5, 16), QPointF(2.5, 16)}));
            p.drawLine(QPointF(2.5, 8.5), QPointF(17.5, 8.5));
            break;
        }
        // The painter is ended before the pixmap is added, so the icon gets the finished drawing
        // while p is still in scope.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace quorv8::gui
