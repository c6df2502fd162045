/*
 * Draws its own text and moves it one pixel left on each timer tick while the widget is visible:
 * showEvent starts the timer, hideEvent stops it, step moves and wraps the text, and setText puts
 * it back at the left margin.
 */
#include "gui/shell/scrolling_label.h"

#include <QPainter>

namespace quorv8::gui
{

ScrollingLabel::ScrollingLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    // One pixel every 50 ms moves the text 20 pixels a second.
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ScrollingLabel::step);
    setAccessibleName(text);
}

void ScrollingLabel::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    m_x = 8;
    update();
}

QSize ScrollingLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text) + 120, fontMetrics().height() + 4};
}

QSize ScrollingLabel::minimumSizeHint() const
{
    return {120, fontMetrics().height() + 4};
}

void ScrollingLabel::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void ScrollingLabel::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ScrollingLabel::step()
{
    // Starts readable at the left edge, runs out and comes back in from the right.
    if (--m_x < -fontMetrics().horizontalAdvance(m_text))
        m_x = width();
    update();
}

void ScrollingLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // Baseline that centres the glyphs vertically: a height of 20, ascent of 12 and descent of 3
    // give (20 + 12 - 3) / 2 = 14.
    const int y = (height() + fontMetrics().ascent() - fontMetrics().descent()) / 2;
    p.drawText(m_x, y, m_text);
}

} // namespace quorv8::gui
