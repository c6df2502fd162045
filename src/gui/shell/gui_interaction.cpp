/*
 * Connects the core's Interaction calls to the main window. Messages and yes/no questions go
 * through showMessageBox, so an installed test handler answers them too. Progress values and file
 * rows are written to the window's progress bars and file tree. Wait and running calls show the
 * wait window and lock or unlock the window's controls. The object holds only a pointer to the
 * window, which must outlive it; terminateApplication sets a flag that callers can read and queues
 * the quit.
 */
#include "gui/shell/gui_interaction.h"

#include "gui/shell/artwork.h"
#include "gui/shell/message_box.h"
#include "gui/shell/principal.h"
#include "gui/shell/uaguardevista.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

namespace quorv8::gui
{

namespace
{

// Error maps to Critical and the others map by name; the final return covers a value outside the
// listed enumerators.
QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Columns are 0 name, 1 lines, 2 date, 3 size, and the two numeric columns are right-aligned. The
// state is stored as an int under UserRole next to its icon, so each row keeps its state as data
// as well as a picture.
void fillRow(QTreeWidgetItem *item, const FileRow &row)
{
    item->setText(0, row.name);
    item->setText(1, row.lines);
    item->setText(2, row.date);
    item->setText(3, row.size);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    item->setIcon(0, fileStateIcon(row.state));
    item->setData(0, Qt::UserRole, static_cast<int>(row.state));
}

} // namespace

GuiInteraction::GuiInteraction(TFrmPrincipalquorv *window) : m_window(window)
{
}

void GuiInteraction::message(const QString &caption, const QString &text, MessageIcon icon)
{
    // An information box has only Ok, which is also the default.
    showMessageBox({m_window, boxIcon(icon), caption, text, QMessageBox::Ok, QMessageBox::Ok});
}

Answer GuiInteraction::question(const QString &caption, const QString &text, Answer defaultAnswer,
                                MessageIcon icon)
{
    // Only Yes gives Answer::Yes. No, Escape (which showMessageBox maps to No when No is present)
    // and any other value a test handler returns all give Answer::No.
    const auto pressed =
        showMessageBox({m_window, boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No,
                        defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No});
    return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void GuiInteraction::progress(ProgressBar bar, int value, int maximum)
{
    // The maximum is set before the value because QProgressBar ignores a value outside its range.
    // Going from 0..10 to 50 of 100 in the other order would drop the 50.
    QProgressBar *p = m_window->progressBar(bar);
    p->setMaximum(maximum);
    p->setValue(value);
}

void GuiInteraction::clearFileRows()
{
    m_window->fileList()->clear();
}

int GuiInteraction::addFileRow(const FileRow &row)
{
    QTreeWidget *list = m_window->fileList();
    // Constructing the item with the list as parent appends it as the last top-level row, and the
    // list owns it.
    auto *item = new QTreeWidgetItem(list);
    fillRow(item, row);
    list->scrollToItem(item);
    // The returned id is the row's top-level index, which updateFileRow uses. It stays valid until
    // clearFileRows empties the list.
    return list->indexOfTopLevelItem(item);
}

void GuiInteraction::updateFileRow(int id, const FileRow &row)
{
    // topLevelItem returns null for an out-of-range id, so an id kept from before a clear is
    // ignored.
    if (QTreeWidgetItem *item = m_window->fileList()->topLevelItem(id))
        fillRow(item, row);
}

void GuiInteraction::showWait(const QString &caption)
{
    TfrmAguardeVista *wait = m_window->waitWindow();
    wait->show();
    wait->raise();
    // An empty caption keeps the label text from the previous call.
    if (!caption.isEmpty())
        wait->lblCaption()->setText(caption);
    // Lets the wait window paint before the caller goes on with blocking work.
    QCoreApplication::processEvents();
}

void GuiInteraction::hideWait()
{
    m_window->waitWindow()->hide();
}

void GuiInteraction::setRunning(bool running)
{
    if (running)
        m_window->lockControls();
    else
        m_window->unlockControls();
}

void GuiInteraction::processEvents()
{
    QCoreApplication::processEvents();
}

void GuiInteraction::focus(const QString &controlName)
{
    // findChild searches the window's children recursively by object name; an unknown name does
    // nothing.
    if (auto *widget = m_window->findChild<QWidget *>(controlName))
        widget->setFocus(Qt::OtherFocusReason);
}

void GuiInteraction::terminateApplication()
{
    m_terminate = true;
    // Queued: the handler that asked finishes first, and a request made
    // before the event loop started takes effect once it runs.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

} // namespace quorv8::gui
