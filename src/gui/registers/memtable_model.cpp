/*
 * Presents a MemTable as a flat table model for a grid view and keeps the view in step with the
 * table through the table's signals. A data reset or state change goes to reset, which emits only
 * dataChanged when the row count and column fields are unchanged and does a full model reset
 * otherwise. A value change refreshes just the cells of the current row that show that field.
 * Columns default to one per field until setColumns replaces them. A column with a lookup source
 * shows text from another table through a per-column cache, which is dropped when that source is
 * re-read. Edits from the view go through setData into the table's current row.
 */
#include "gui/registers/memtable_model.h"

#include "core/registers/field_text.h"
#include "gui/shell/message_box.h"

#include <algorithm>

namespace quorv8::gui
{

MemTableModel::MemTableModel(MemTable *table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    for (const FieldDef &f : table->fields())
        m_columns.append({f.name, {}, 0});
    m_shownRows = rowCount();
    connect(table, &MemTable::dataReset, this, &MemTableModel::reset);
    connect(table, &MemTable::stateChanged, this, &MemTableModel::reset);
    // Rows filled from a source arrive without a reset of their own; the
    // move to the first row that follows tells the views.
    connect(table, &MemTable::currentChanged, this, [this] {
        // Only a change in the row count forces a reset here; a move to another row with the same
        // count leaves the model as it is.
        if (rowCount() != m_shownRows)
            reset();
    });
    connect(table, &MemTable::valueChanged, this, [this](int field) {
        const int row = currentRow();
        if (row < 0)
            return;
        // One field may be shown in several columns, so each of them is refreshed. Lookup columns
        // report -1 and never match.
        for (int c = 0; c < columnCount(); ++c) {
            if (fieldOfColumn(c) == field)
                emit dataChanged(index(row, c), index(row, c));
        }
    });
}

void MemTableModel::reset()
{
    // Columns set by setColumns are kept as they are; otherwise the list is rebuilt from the
    // table's fields, which may have changed with the reset.
    QList<GridColumn> columns = m_columns;
    if (!m_customColumns) {
        columns.clear();
        for (const FieldDef &f : m_table->fields())
            columns.append({f.name, {}, 0});
    }
    const int rows = rowCount();
    // Shapes are compared by row count and by each column's field name only; a change of title or
    // width alone does not reset the model.
    const bool sameShape =
        rows == m_shownRows && columns.size() == m_columns.size() &&
        std::equal(columns.begin(), columns.end(), m_columns.begin(),
                   [](const GridColumn &a, const GridColumn &b) { return a.field == b.field; });
    if (sameShape) {
        // Same rows and columns: refresh the cells and keep the view's
        // current cell and selection.
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        // The vertical header is refreshed even when the shape holds, so the ▶ marker follows the
        // current row.
        emit headerDataChanged(Qt::Vertical, 0, qMax(0, rows - 1));
        return;
    }
    beginResetModel();
    m_columns = columns;
    m_shownRows = rows;
    endResetModel();
}

// Replacing the columns always resets the model and empties the lookup cache, which is keyed by
// column index. From then on, reset keeps these columns instead of rebuilding them.
void MemTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_customColumns = true;
    m_shownRows = rowCount();
    m_lookupCache.clear();
    endResetModel();
    watchLookups();
}

void MemTableModel::watchLookups()
{
    for (const GridColumn &c : std::as_const(m_columns)) {
        if (!c.lookup.source)
            continue;
        // A re-read list may describe the codes differently.
        connect(
            c.lookup.source, &MemTable::dataReset, this,
            [this] {
                m_lookupCache.clear();
                if (rowCount() > 0)
                    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            },
            Qt::UniqueConnection);
    }
}

QString MemTableModel::lookedUp(int row, int columnIndex) const
{
    const GridLookup &l = m_columns.at(columnIndex).lookup;
    const int key = m_table->fieldIndex(l.keyField);
    // An empty string is shown when the grid table has no key field or the source is closed. A key
    // with no matching source row also yields an empty string, through QHash::value.
    if (key < 0 || !l.source->isOpen())
        return {};
    auto cache = m_lookupCache.find(columnIndex);
    // A column's map is built once, on first display, from the whole source table. If the source
    // lacks the key or result field, an empty map is cached and the cells stay empty until the
    // source is re-read.
    if (cache == m_lookupCache.end()) {
        QHash<QString, QString> names;
        const int sourceKey = l.source->fieldIndex(l.sourceKey);
        const int sourceResult = l.source->fieldIndex(l.sourceResult);
        // Example: source rows 0 and 3 both have key "7". Row 3 is inserted first and row 0 then
        // overwrites it, so row 0's text is shown.
        if (sourceKey >= 0 && sourceResult >= 0) {
            // The first row of a key wins, as a search from the top finds it.
            for (int r = l.source->recordCount() - 1; r >= 0; --r)
                names.insert(l.source->valueAt(r, sourceKey).toString(),
                             l.source->valueAt(r, sourceResult).toString());
        }
        cache = m_lookupCache.insert(columnIndex, names);
    }
    return cache->value(valueAt(row, key).toString());
}

QList<GridColumn> MemTableModel::columns() const
{
    return m_columns;
}

int MemTableModel::fieldOfColumn(int column) const
{
    const QList<GridColumn> cols = columns();
    if (column < 0 || column >= cols.size() || cols[column].lookup.source)
        return -1;
    return m_table->fieldIndex(cols[column].field);
}

bool MemTableModel::isInsertRow(int row) const
{
    return m_table->state() == MemTable::State::Insert && row == m_table->recordCount();
}

int MemTableModel::currentRow() const
{
    if (!m_table->isOpen())
        return -1;
    if (m_table->state() == MemTable::State::Insert)
        return m_table->recordCount();
    return m_table->recNo();
}

void MemTableModel::setEditable(bool on)
{
    m_editable = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table->isOpen())
        return 0;
    // In insert state one extra row is counted for the record being typed; with 5 stored records
    // that is row 5. A closed table has no rows.
    return m_table->recordCount() + (m_table->state() == MemTable::State::Insert ? 1 : 0);
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant MemTableModel::valueAt(int row, int field) const
{
    if (isInsertRow(row))
        return m_table->currentValue(field);
    return m_table->valueAt(row, field);
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int field = fieldOfColumn(index.column());
    if (role == RecordNumberRole)
        return index.row() + 1;
    if (field < 0) {
        if (m_columns.at(index.column()).lookup.source &&
            (role == Qt::DisplayRole || role == Qt::EditRole))
            return lookedUp(index.row(), index.column());
        return {};
    }
    const FieldDef &def = m_table->fieldDef(field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return registerText(def, valueAt(index.row(), field));
    case Qt::TextAlignmentRole:
        switch (def.type) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
        case FieldType::Float:
        case FieldType::Fixed:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case MaxLengthRole:
        return def.type == FieldType::String ? def.size : 0;
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row indicator marks the current row.
        if (role == Qt::DisplayRole)
            return section == currentRow() ? QStringLiteral("▶") : QString();
        return {};
    }
    const QList<GridColumn> cols = columns();
    if (section < 0 || section >= cols.size())
        return {};
    if (role == Qt::DisplayRole)
        return cols[section].title.isEmpty() ? cols[section].field : cols[section].title;
    return {};
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int field = fieldOfColumn(index.column());
    // A cell is editable only while setEditable(true) is on, for a table field rather than a
    // lookup, whose name is not in the read-only list; the names are compared without regard to
    // case.
    if (m_editable && field >= 0 &&
        !m_readOnly.contains(m_table->fieldDef(field).name, Qt::CaseInsensitive))
        f |= Qt::ItemIsEditable;
    return f;
}

bool MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = fieldOfColumn(index.column());
    try {
        // The table moves to the edited row first, because setCurrentValue writes into the current
        // row. A conversion or write error after the move leaves the table on that row.
        if (index.row() != currentRow())
            m_table->moveTo(index.row());
        const QVariant typed = registerValue(m_table->fieldDef(field), value.toString());
        // Only browse state is switched to edit; a table already in edit or insert state takes the
        // value as it is.
        if (m_table->state() == MemTable::State::Browse)
            m_table->edit();
        m_table->setCurrentValue(field, typed);
    } catch (const DataError &e) {
        // Called from the view's editor: tell the user here, the cell keeps its value.
        showMessageBox({nullptr, QMessageBox::Warning, QStringLiteral("Atenção"), e.message(),
                        QMessageBox::Ok, QMessageBox::Ok});
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

} // namespace quorv8::gui
