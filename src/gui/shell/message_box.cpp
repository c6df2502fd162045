/*
 * Routes every message box the program shows through one function that a test can replace. It also
 * holds the application title. Both live in function-local statics created on first use.
 * showMessageBox hands the whole request to the installed handler when there is one. Otherwise it
 * builds a modal QMessageBox with Portuguese button labels, plain-text display and a chosen Escape
 * button.
 */
#include "gui/shell/message_box.h"

#include <QAbstractButton>

namespace quorv8::gui
{

namespace
{
MessageBoxHandler &handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}

QString &titleSlot()
{
    static QString title = QStringLiteral("QUORV8");
    return title;
}
} // namespace

QString applicationTitle()
{
    return titleSlot();
}

void setApplicationTitle(const QString &title)
{
    titleSlot() = title;
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    // The old handler is moved out before the new one is stored, so the caller can restore it
    // later.
    MessageBoxHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

QString displayText(const QString &text)
{
    // "a\r\nb\rc" becomes "a\nb\nc". CRLF is replaced first so it turns into one line break, not
    // two.
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QMessageBox::StandardButton showMessageBox(const MessageBoxRequest &request)
{
    // A handler gets the request untouched, including the text before displayText.
    if (handlerSlot())
        return handlerSlot()(request);

    QMessageBox box(request.icon, request.caption, displayText(request.text), request.buttons,
                    request.parent);
    // With NoButton as default, Qt's own default and Escape choice are kept.
    if (request.defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(request.defaultButton);
        // Escape answers No when the box has No; otherwise it answers the default, so an Ok-only
        // box returns Ok.
        box.setEscapeButton(request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No
                                                                      : request.defaultButton);
    }
    // No translation catalogue is shipped; the buttons speak Portuguese here.
    const std::pair<QMessageBox::StandardButton, const char *> labels[] = {
        {QMessageBox::Yes, "&Sim"},
        {QMessageBox::No, "&Não"},
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Cancel, "Cancelar"}};
    for (const auto &[button, label] : labels) {
        // box.button returns null for buttons not in this box, so only present buttons are
        // relabelled.
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf8(label));
    }
    // Texts come from data and may hold "<"; never read them as rich text.
    box.setTextFormat(Qt::PlainText);
    // exec returns the StandardButton value of the pressed standard button.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace quorv8::gui
