#pragma once

// A table model over an in-memory table, for the register windows' grids.
// One row per visible row of the table; a row being inserted shows as an
// extra last row with the values typed so far.

#include "core/data/memtable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

namespace quorv8::gui
{

// A column whose text is looked up in another table: the row of `source`
// whose `sourceKey` equals the grid row's `keyField` gives `sourceResult`.
// Shown only, never written back.
struct GridLookup {
    QString keyField;
    const MemTable *source = nullptr;
    QString sourceKey;
    QString sourceResult;
};

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field, QString title = {}, int width = 0, GridLookup lookup = {})
        : field(std::move(field)), title(std::move(title)), width(width), lookup(std::move(lookup))
    {
    }

    QString field;
    QString title; // empty: the field's name
    int width = 0; // pixels; 0 leaves the view's default
    GridLookup lookup;
};

class MemTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // 1-based position of the row in the table, for the row painting.
    static constexpr int RecordNumberRole = Qt::UserRole + 1;
    // Characters a text field holds (0: no limit), for the cell editor.
    static constexpr int MaxLengthRole = Qt::UserRole + 2;

    explicit MemTableModel(MemTable *table, QObject *parent = nullptr);

    MemTable *table() const { return m_table; }
    // The columns shown; by default every field, titled by its name.
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;
    // Index of the table's field shown in a column; -1 for a looked-up one.
    int fieldOfColumn(int column) const;
    // Row that shows the table's current row (-1 without one).
    int currentRow() const;

    // Lets the view edit cells (grid register windows in edit mode).
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    // Fields that are shown but never edited in the grid.
    void setReadOnlyFields(const QStringList &names) { m_readOnly = names; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes into the table's current row, putting it in edit state first.
    // A value the field does not take is refused with a warning box.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool isInsertRow(int row) const;
    QVariant valueAt(int row, int field) const;
    QString lookedUp(int row, int column) const;
    void watchLookups();
    void reset();

    MemTable *m_table;
    QList<GridColumn> m_columns;
    bool m_customColumns = false;
    int m_shownRows = 0; // rows the views were last told of
    bool m_editable = false;
    QStringList m_readOnly;
    // Per looked-up column: key -> result, built when first needed.
    mutable QHash<int, QHash<QString, QString>> m_lookupCache;
};

} // namespace quorv8::gui
