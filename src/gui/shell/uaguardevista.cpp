/*
 * A fixed-size, frameless, always-on-top tool window that paints its own gradient and outline.
 * Callers reach its caption label and progress bar through the accessors. Each show resets the
 * caption, hides the bar when its maximum is 1 and centres the window on a screen.
 */
#include "gui/shell/uaguardevista.h"

#include "ui_uaguardevista.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace quorv8::gui
{

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TfrmAguardeVista>())
{
    ui->setupUi(this);
    setFixedSize(187, 45);
    setWindowOpacity(220.0 / 255.0);
    // Showing it does not take focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral("#lblCaption { color: white; font-weight: bold; font-size: 13px; }"
                                 "#PROGRESS { border: none; background: rgba(255,255,255,40); }"
                                 "#PROGRESS::chunk { background: #2cd1c1; }"));
}

TfrmAguardeVista::~TfrmAguardeVista() = default;

QLabel *TfrmAguardeVista::lblCaption() const
{
    return ui->lblCaption;
}

QProgressBar *TfrmAguardeVista::progress() const
{
    return ui->PROGRESS;
}

void TfrmAguardeVista::showEvent(QShowEvent *event)
{
    ui->PROGRESS->setVisible(ui->PROGRESS->maximum() != 1);
    ui->lblCaption->setText(QStringLiteral("Aguarde..."));
    centreOnScreen();
    QWidget::showEvent(event);
}

void TfrmAguardeVista::centreOnScreen()
{
    // Uses the parent's screen when there is a parent, and the primary screen otherwise. With no
    // screen at all, the window stays where it is.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
}

void TfrmAguardeVista::paintEvent(QPaintEvent *)
{
    // Background: a dark teal gradient with a thin lighter edge.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x12, 0x5e, 0x5a));
    g.setColorAt(1, QColor(0x0a, 0x3d, 0x3a));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x2c, 0xd1, 0xc1));
    // Shrunk by one pixel so the one-pixel outline falls inside the widget on the right and bottom
    // edges.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quorv8::gui
