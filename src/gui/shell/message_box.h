#pragma once

#include <QMessageBox>
#include <functional>

namespace quorv8::gui
{

// Every box the windows show goes through showMessageBox, so tests can answer
// boxes without a modal loop by installing a handler.
struct MessageBoxRequest {
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

using MessageBoxHandler = std::function<QMessageBox::StandardButton(const MessageBoxRequest &)>;

// Replaces the real boxes; an empty handler restores them. Returns the
// previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

QMessageBox::StandardButton showMessageBox(const MessageBoxRequest &request);

// Texts may carry a carriage return as line break.
QString displayText(const QString &text);

// The application's title ("QUORV8", then "QUORV (Vrs: ...)" once the main
// window has been shown): the caption of the plain message boxes. Window
// titles do not carry it.
QString applicationTitle();
void setApplicationTitle(const QString &title);

} // namespace quorv8::gui
