#pragma once

#include <QTimer>
#include <QWidget>

namespace quorv8::gui
{

// A status-bar pane whose text runs from right to left.
class ScrollingLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollingLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void step();

    QString m_text;
    QTimer m_timer;
    int m_x = 8; // left edge of the text
};

} // namespace quorv8::gui
