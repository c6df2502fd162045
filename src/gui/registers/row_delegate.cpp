/*
 * Provides the colour sets of the register grids and the delegate that paints and edits their
 * cells. paint picks each cell's background through background, fills the cell with it, and then
 * lets the style draw the text with selection, focus and hover cleared, so the style never paints
 * its own highlight over it. cellState rebuilds the selection and focus flags from a view for code
 * outside painting. createEditor caps line edits at the length the model reports.
 */
#include "gui/registers/row_delegate.h"

#include "gui/registers/memtable_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace quorv8::gui
{

RowColors RowColors::works()
{
    return {QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156)};
}

RowColors RowColors::unidadeOrcam()
{
    return {QColor(234, 244, 234), QColor(Qt::white), QColor(247, 222, 156)};
}

RowColors RowColors::entidades()
{
    // The even colour is read from the application palette's active base colour at each call, so
    // it follows the palette, unlike the fixed colours of the other sets.
    return {QColor(215, 232, 227), QApplication::palette().color(QPalette::Active, QPalette::Base),
            QColor(255, 204, 102)};
}

RegisterRowDelegate::RegisterRowDelegate(const RowColors &colors, QObject *parent)
    : QStyledItemDelegate(parent), m_colors(colors)
{
}

QColor RegisterRowDelegate::background(int recordNumber, QStyle::State state) const
{
    // Example: Selected|HasFocus|Enabled gives the highlight; Selected together with any flag
    // outside this mask, such as State_Editing, or no mark at all, falls through to the row
    // colours.
    const QStyle::State marks = state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Only the selection and focus flags may be set for the highlight.
    const QStyle::State others =
        state & ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Enabled |
                  QStyle::State_Active | QStyle::State_Window);
    if (marks && !others)
        return m_colors.highlight;
    // Record 3 takes the odd colour, record 4 the even one; 0 counts as even.
    return recordNumber % 2 ? m_colors.odd : m_colors.even;
}

QStyle::State RegisterRowDelegate::cellState(const QAbstractItemView *view,
                                             const QModelIndex &index)
{
    QStyle::State state = QStyle::State_None;
    if (view->selectionModel() && view->selectionModel()->isSelected(index))
        state |= QStyle::State_Selected;
    // Focus is marked only while the view itself has focus, so a grid that lost focus shows its
    // current cell in the row colour unless it is selected.
    if (view->currentIndex() == index && view->hasFocus())
        state |= QStyle::State_HasFocus;
    return state;
}

void RegisterRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A missing or non-positive record number falls back to the 1-based row. The flags stripped
    // below would otherwise count as other state in background and keep a selected cell from
    // getting the highlight.
    const int record = index.data(MemTableModel::RecordNumberRole).toInt();
    const QColor back = background(record > 0 ? record : index.row() + 1,
                                   option.state & ~(QStyle::State_Enabled | QStyle::State_Active |
                                                    QStyle::State_Window | QStyle::State_Children |
                                                    QStyle::State_Item | QStyle::State_Sibling |
                                                    QStyle::State_MouseOver | QStyle::State_Open));
    painter->fillRect(opt.rect, back);
    // The colours above replace the style's selection and hover painting.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.backgroundBrush = back;
    // Black is set for active and disabled text before the text rule runs, so a rule can still
    // change it.
    opt.palette.setColor(QPalette::Text, textColor());
    opt.palette.setColor(QPalette::WindowText, textColor());
    opt.palette.setColor(QPalette::Disabled, QPalette::Text, textColor());
    if (m_textRule)
        m_textRule(opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QWidget *RegisterRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    const int maxLength = index.data(MemTableModel::MaxLengthRole).toInt();
    // A zero or missing length leaves the editor's own limit, and editors that are not line edits
    // are returned unchanged.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && maxLength > 0)
        line->setMaxLength(maxLength);
    return editor;
}

} // namespace quorv8::gui
