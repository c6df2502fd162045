#pragma once

#include "core/data/data_error.h"
#include "core/data/field.h"
#include "core/data/filter_expression.h"
#include "core/db/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace quorv8
{

class MemTable;

// A field of the current row of a table, as a dataset hands it out:
// table.fieldByName("VALOR").asDecimal(). Reads the edit buffer while the
// table is editing or inserting; writes need that state.
class FieldRef
{
public:
    FieldRef(MemTable *table, int index) : m_table(table), m_index(index) {}

    const FieldDef &def() const;
    QString name() const { return def().name; }
    int index() const { return m_index; }

    QVariant value() const;
    bool isNull() const;
    // NULL reads as "", 0, 0.0, zero, an invalid date, false.
    QString asString() const;
    qint64 asInt() const;
    double asDouble() const;
    Decimal asDecimal() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBool() const;

    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

private:
    MemTable *m_table;
    int m_index;
};

// A table held in memory: typed fields, rows, a cursor, an optional index
// on named fields, a filter, and a log of the changes made since it was
// filled, which a Provider applies to a database table.
//
// The visible rows (the "view") are the rows not deleted that pass the
// filter, in index order when index field names are set (ties keep the
// order in which the rows were added), otherwise in that order.
class MemTable : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowStatus { Unchanged, Inserted, Modified, Deleted };

    // One pending change, in the order the changes were made.
    struct Change {
        quint64 rowId = 0;
        RowStatus status = RowStatus::Unchanged;
        QVariantList values;   // current values (the removed values for a delete)
        QVariantList original; // values as filled; empty for an insert
    };

    explicit MemTable(QObject *parent = nullptr);
    explicit MemTable(const QList<FieldDef> &fields, QObject *parent = nullptr);
    ~MemTable() override;

    // --- Structure -----------------------------------------------------
    // Replaces the fields; the table must be closed.
    void setFields(const QList<FieldDef> &fields);
    void addField(const FieldDef &field);
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &fieldDef(int index) const { return m_fields.at(index); }
    // For the provider flags of a field (not its type while open).
    FieldDef &fieldDefByName(const QString &name);
    // -1 when there is none; letter case ignored.
    int fieldIndex(const QString &name) const;
    // Throws DataError (DataFileError when loaded from a file) naming it.
    int checkedFieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // Throws for the first of these fields that the table lacks.
    void requireFields(const QStringList &names) const;

    // The data file the table was loaded from or saved to, for messages.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Attributes of the data file's PARAMS element, kept as they were.
    const QList<std::pair<QString, QString>> &params() const { return m_params; }
    void setParams(const QList<std::pair<QString, QString>> &params) { m_params = params; }

    // Reads a data file, replacing fields and rows (closes the table first,
    // so the index field names are cleared); throws DataFileError.
    void loadFromFile(const QString &path);
    void saveToFile(const QString &path);

    // --- Open and close ------------------------------------------------
    // Opens the table (with no rows after close()). Needs fields. Resolves
    // index names and compiles the filter: throws for an unknown field.
    void open();
    // Drops rows, change log and index field names; keeps fields, filter
    // text and the filtered switch.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Removes every row without logging (the table stays open).
    void emptyTable();

    // Adds a row as filled from a source: not logged, no cursor move. The
    // values are in field order and converted to the field types; opens the
    // table when closed.
    void appendRow(const QVariantList &values);
    void reserve(int rows);

    // --- Cursor ----------------------------------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // 0-based position of the current row among the visible rows; -1 empty.
    int recNo() const;
    // Moves to a visible row (posting an edit first); false when out of range.
    bool moveTo(int row);
    void first();
    void last();
    void next();
    void prior();
    // True after next() at the last row, or when there is no row.
    bool eof() const;
    bool bof() const;

    FieldRef fieldByName(const QString &name) { return FieldRef(this, checkedFieldIndex(name)); }
    FieldRef field(int index) { return FieldRef(this, index); }
    QVariant value(const QString &name) const { return currentValue(checkedFieldIndex(name)); }
    void setValue(const QString &name, const QVariant &value)
    {
        setCurrentValue(checkedFieldIndex(name), value);
    }
    QVariant currentValue(int field) const;
    void setCurrentValue(int field, const QVariant &value);

    // Direct access to visible rows (models). The current row shows its
    // edit buffer while it is being edited.
    QVariant valueAt(int row, int field) const;
    RowStatus rowStatusAt(int row) const;
    quint64 rowIdAt(int row) const;

    // --- Editing ---------------------------------------------------------
    // append/insert start a new row (at the end / before the current row)
    // in an edit buffer and emit newRecord(); post() checks required fields
    // and stores it; cancel() drops the buffer. Moving the cursor, starting
    // another row or changing index or filter posts a pending edit first.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    // Deletes the current row (cancels an unposted new row).
    void remove();

    // --- Index, search, filter -------------------------------------------
    // "A;B": orders the visible rows by those fields; "" for none.
    void setIndexFieldNames(const QString &names);
    QString indexFieldNames() const { return m_indexNames; }
    // Exact search on the first values.size() index fields; moves to the
    // first matching row. Values are converted to the field types (a number
    // given as text finds an integer field). Throws without an index.
    bool findKey(const QVariantList &values);
    // Exact search on the named fields ("A;B") in view order.
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    bool locate(const QString &fieldNames, const QVariantList &values, int options = 0);
    bool locate(const QString &fieldName, const QVariant &value, int options = 0)
    {
        return locate(fieldName, QVariantList{value}, options);
    }

    void setFilter(const QString &expression);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool on);

    // --- Change log --------------------------------------------------------
    // Rows inserted, modified or deleted since the table was filled or the
    // log last merged.
    int changeCount() const;
    // The row being inserted, or the row being edited with a value that
    // differs from the one it had.
    bool isModified() const;
    // Accepts every change: the current values become the original ones.
    void mergeChangeLog();
    // Undoes every change.
    void cancelUpdates();
    QList<Change> pendingChanges() const;
    // Accepts the given changes only (the provider's successful ones).
    void mergeChanges(const QList<quint64> &rowIds);

signals:
    void newRecord();
    // The visible rows changed as a whole (fill, post, delete, index...).
    void dataReset();
    void currentChanged();
    void stateChanged();
    // A value of the current row (or its buffer) changed.
    void valueChanged(int field);

private:
    struct Row {
        QVariantList values;
        QVariantList original;
        RowStatus status = RowStatus::Unchanged;
        quint64 id = 0;
        quint64 changeSeq = 0;
        int pos = 0; // position in m_rows
    };
    friend class DataPacketReader;
    friend class DataPacketWriter;

    void checkOpen() const;
    void checkBrowseMode();
    void setState(State s);
    void ensureView() const;
    void invalidateView();
    void rebuildView() const;
    bool passesFilter(const Row &row) const;
    bool rowLess(const Row *a, const Row *b) const;
    void placeInView(Row *row, int hint);
    void renumberFrom(int pos);
    void eraseRows(const std::function<bool(const Row &)> &which);
    Row *currentRow() const;
    void compileFilter();
    QList<int> resolveFieldList(const QString &names) const;
    void addRowTrusted(QVariantList &&values);
    void moveCursor(int pos, bool atEofIfPast);

    QList<FieldDef> m_fields;
    QString m_fileName;
    QList<std::pair<QString, QString>> m_params;

    std::vector<std::unique_ptr<Row>> m_rows;
    quint64 m_nextId = 1;
    quint64 m_nextChangeSeq = 1;

    mutable std::vector<Row *> m_view;
    mutable bool m_viewDirty = false;
    mutable Row *m_pendingCurrent = nullptr; // current row to find after a rebuild
    mutable int m_cursor = -1;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Inactive;
    QVariantList m_buffer;
    bool m_insertAtEnd = true;

    QString m_indexNames;
    QList<int> m_indexFields;

    QString m_filterText;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    FilterExpression m_filter;
};

} // namespace quorv8
