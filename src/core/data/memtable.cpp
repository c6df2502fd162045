/*
 * Implements an in-memory table made of owned rows in m_rows order, a derived view of row pointers
 * that applies the filter and the index sort, a cursor into that view, and an edit buffer used
 * while inserting or editing. FieldRef reads and writes one field of the current row through the
 * table, converting values on read. Edits start with append, insert or edit and end with post or
 * cancel; post writes the buffer into a row and logs it through its status, original values and
 * change sequence. Changes that can reorder rows mark the view dirty, and it is rebuilt on the
 * next read, keeping the current row where possible.
 */
#include "core/data/memtable.h"

#include "core/data/xml_data_file.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace quorv8
{

// --- Field -------------------------------------------------------------

const FieldDef &FieldRef::def() const
{
    return m_table->fieldDef(m_index);
}

QVariant FieldRef::value() const
{
    return m_table->currentValue(m_index);
}

bool FieldRef::isNull() const
{
    return isNullValue(value());
}

QString FieldRef::asString() const
{
    return fieldValueText(def(), value());
}

namespace
{

// Always throws; the as* readers use it so a failed conversion names the field, its shown value
// and the wanted kind.
[[noreturn]] void notConvertible(const FieldDef &f, const QVariant &v, const QString &what)
{
    throw DataError(QStringLiteral("Valor \"%1\" do campo %2 não é %3")
                        .arg(fieldValueText(f, v), f.name, what));
}

} // namespace

// NULL reads as 0. Fixed values are rescaled to zero decimals and their units returned; Float is
// rounded with qRound64, so 2.5 gives 3. Text is trimmed and must parse as a whole integer, so
// "12.5" throws.
qint64 FieldRef::asInt() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    const FieldDef &f = def();
    switch (f.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return v.toLongLong();
    case FieldType::Float:
        return qRound64(v.toDouble());
    case FieldType::Fixed:
        return v.value<Decimal>().rescaled(0).units();
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            notConvertible(f, v, QStringLiteral("um número inteiro"));
        return n;
    }
    default:
        notConvertible(f, v, QStringLiteral("um número inteiro"));
    }
}

// NULL reads as 0; text is converted as if stored in a Float field, and a conversion error is
// reported as not a number.
double FieldRef::asDouble() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    const FieldDef &f = def();
    switch (f.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Fixed:
        return v.value<Decimal>().toDouble();
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::String:
    case FieldType::Memo:
        try {
            return toFieldValue(FieldDef(f.name, FieldType::Float), v).toDouble();
        } catch (const DataError &) {
            notConvertible(f, v, QStringLiteral("um número"));
        }
    default:
        notConvertible(f, v, QStringLiteral("um número"));
    }
}

// NULL reads as a default Decimal. Float goes through the text from formatDouble before parsing,
// so the result takes the digits that text shows; text must parse as a Decimal or it throws.
Decimal FieldRef::asDecimal() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return Decimal();
    const FieldDef &f = def();
    Decimal d;
    switch (f.type) {
    case FieldType::Fixed:
        return v.value<Decimal>();
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return Decimal::fromInt(v.toLongLong());
    case FieldType::Boolean:
        return Decimal::fromInt(v.toBool() ? 1 : 0);
    case FieldType::Float:
        if (Decimal::parse(formatDouble(v.toDouble()), &d))
            return d;
        notConvertible(f, v, QStringLiteral("um valor decimal"));
    case FieldType::String:
    case FieldType::Memo:
        if (Decimal::parse(v.toString(), &d))
            return d;
        notConvertible(f, v, QStringLiteral("um valor decimal"));
    default:
        notConvertible(f, v, QStringLiteral("um valor decimal"));
    }
}

// Date and DateTime fields are read directly, a DateTime losing its time; every other type is
// converted as if stored in a Date field.
QDate FieldRef::asDate() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    const FieldDef &f = def();
    if (f.type == FieldType::Date)
        return v.toDate();
    if (f.type == FieldType::DateTime)
        return v.toDateTime().date();
    try {
        return toFieldValue(FieldDef(f.name, FieldType::Date), v).toDate();
    } catch (const DataError &) {
        notConvertible(f, v, QStringLiteral("uma data"));
    }
}

// Only a DateTime field is read directly; a Date field, like text, goes through conversion to a
// DateTime field.
QDateTime FieldRef::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    const FieldDef &f = def();
    if (f.type == FieldType::DateTime)
        return v.toDateTime();
    try {
        return toFieldValue(FieldDef(f.name, FieldType::DateTime), v).toDateTime();
    } catch (const DataError &) {
        notConvertible(f, v, QStringLiteral("uma data"));
    }
}

// Every type, Boolean included, is converted as if stored in a Boolean field, so one set of rules
// decides truth for all.
bool FieldRef::asBool() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    const FieldDef &f = def();
    try {
        return toFieldValue(FieldDef(f.name, FieldType::Boolean), v).toBool();
    } catch (const DataError &) {
        notConvertible(f, v, QStringLiteral("um valor lógico"));
    }
}

// The table throws unless it is in Edit or Insert state and converts the value to the field's type
// before storing it.
void FieldRef::setValue(const QVariant &value)
{
    m_table->setCurrentValue(m_index, value);
}

// --- MemTable: structure ------------------------------------------------

MemTable::MemTable(QObject *parent) : QObject(parent)
{
}

MemTable::MemTable(const QList<FieldDef> &fields, QObject *parent) : QObject(parent)
{
    setFields(fields);
}

MemTable::~MemTable() = default;

// All names are checked before anything changes: an empty name or a name repeated with letter case
// ignored throws. Afterwards all rows and the compiled filter are gone, so redefining fields
// always empties the table.
void MemTable::setFields(const QList<FieldDef> &fields)
{
    if (isOpen())
        throw DataError(QStringLiteral("Os campos só podem ser definidos com a tabela fechada"));
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.isEmpty())
            throw DataError(QStringLiteral("Campo sem nome na posição %1").arg(i + 1));
        for (int j = 0; j < i; ++j) {
            if (fields[j].name.compare(fields[i].name, Qt::CaseInsensitive) == 0)
                throw DataError(QStringLiteral("Campo \"%1\" repetido").arg(fields[i].name));
        }
    }
    m_rows.clear();
    m_view.clear();
    m_viewDirty = false;
    m_pendingCurrent = nullptr;
    m_cursor = -1;
    m_fields = fields;
    m_filter = FilterExpression();
}

// Goes through setFields, so the table must be closed and its rows are dropped.
void MemTable::addField(const FieldDef &field)
{
    QList<FieldDef> fields = m_fields;
    fields.append(field);
    setFields(fields);
}

FieldDef &MemTable::fieldDefByName(const QString &name)
{
    return m_fields[checkedFieldIndex(name)];
}

// The name is trimmed and compared ignoring case, so " codre " finds CODRE; -1 when absent.
int MemTable::fieldIndex(const QString &name) const
{
    const QString trimmed = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A table that came from a file reports the file name in a DataFileError; otherwise the message
// names the table when it has an object name.
int MemTable::checkedFieldIndex(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i >= 0)
        return i;
    const QString problem = QStringLiteral("campo \"%1\" não encontrado").arg(name.trimmed());
    if (!m_fileName.isEmpty())
        throw DataFileError(m_fileName, problem);
    QString message = QStringLiteral("Campo \"%1\" não encontrado").arg(name.trimmed());
    if (!objectName().isEmpty())
        message += QStringLiteral(" na tabela %1").arg(objectName());
    throw DataError(message);
}

void MemTable::requireFields(const QStringList &names) const
{
    for (const QString &n : names)
        checkedFieldIndex(n);
}

void MemTable::loadFromFile(const QString &path)
{
    loadDataFile(*this, path);
}

// Posts a pending edit first so the file includes it; the path is kept only after saving succeeds
// and later unknown-field errors cite it.
void MemTable::saveToFile(const QString &path)
{
    checkBrowseMode();
    saveDataFile(*this, path);
    m_fileName = path;
}

// --- Open and close ------------------------------------------------------

void MemTable::checkOpen() const
{
    if (!isOpen())
        throw DataError(QStringLiteral("A tabela%1 não está aberta")
                            .arg(objectName().isEmpty() ? QString() : u' ' + objectName()));
}

// stateChanged is emitted only on a real change.
void MemTable::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

// Index names are resolved and the filter compiled before any state changes, so a failure leaves
// the table closed. The cursor starts on row 0 with bof set, and the view is marked dirty so the
// first read builds it.
void MemTable::open()
{
    if (isOpen())
        return;
    if (m_fields.isEmpty())
        throw DataError(QStringLiteral("A tabela%1 não tem campos definidos")
                            .arg(objectName().isEmpty() ? QString() : u' ' + objectName()));
    // Both can throw for a field the table lacks; the table stays closed.
    m_indexFields = resolveFieldList(m_indexNames);
    if (m_filtered)
        compileFilter();
    m_cursor = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    m_bof = true;
    m_pendingCurrent = nullptr;
    m_viewDirty = true;
    setState(State::Browse);
    emit dataReset();
    emit currentChanged();
}

// Clears rows, view, buffer, index and compiled filter even on a closed table, but signals go out
// only if it was open. The filter text and filtered flag are kept, so open compiles the same
// filter again; the index names are not.
void MemTable::close()
{
    m_rows.clear();
    m_view.clear();
    m_viewDirty = false;
    m_pendingCurrent = nullptr;
    m_cursor = -1;
    m_eof = m_bof = true;
    m_buffer.clear();
    m_indexNames.clear();
    m_indexFields.clear();
    m_filter = FilterExpression();
    const bool wasOpen = isOpen();
    setState(State::Inactive);
    if (wasOpen) {
        emit dataReset();
        emit currentChanged();
    }
}

// Discards a pending edit or insert and removes every row without logging deletions, so
// pendingChanges is empty afterwards.
void MemTable::emptyTable()
{
    checkOpen();
    cancel();
    m_rows.clear();
    m_view.clear();
    m_viewDirty = false;
    m_pendingCurrent = nullptr;
    m_cursor = -1;
    m_eof = m_bof = true;
    emit dataReset();
    emit currentChanged();
}

// Adds a row as given: no type conversion and no change-log entry. pos is its index in m_rows and
// id the next value of m_nextId.
void MemTable::addRowTrusted(QVariantList &&values)
{
    auto row = std::make_unique<Row>();
    row->values = std::move(values);
    row->id = m_nextId++;
    row->pos = int(m_rows.size());
    m_rows.push_back(std::move(row));
}

// Loads a row without logging it as a change. Opens the table if needed, converts each value to
// its field type and pads missing trailing values with NULL, so two values for three fields leave
// the third NULL; more values than fields throws.
void MemTable::appendRow(const QVariantList &values)
{
    if (m_fields.isEmpty())
        throw DataError(QStringLiteral("A tabela%1 não tem campos definidos")
                            .arg(objectName().isEmpty() ? QString() : u' ' + objectName()));
    if (!isOpen())
        open();
    if (values.size() > m_fields.size())
        throw DataError(QStringLiteral("Registro com %1 valores para %2 campos")
                            .arg(values.size())
                            .arg(m_fields.size()));
    QVariantList converted;
    converted.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        converted.append(i < values.size() ? toFieldValue(m_fields[i], values[i]) : QVariant());
    // No view rebuild per row: with an index or a filter the view is
    // rebuilt once, when next read.
    const bool hadCurrent = currentRow() != nullptr;
    addRowTrusted(std::move(converted));
    Row *row = m_rows.back().get();
    // With no index, no filter and no pending rebuild the view is m_rows in order, so the new row
    // can simply be appended to it.
    if (!m_viewDirty && m_indexFields.isEmpty() && !m_filtered) {
        m_view.push_back(row);
        if (m_cursor < 0)
            m_cursor = 0;
    } else {
        invalidateView();
    }
    // Only a table with no current row changes its flags, so loading into an empty table leaves
    // the cursor at a start that is not eof.
    if (!hadCurrent) {
        m_eof = false;
        m_bof = true;
    }
    emit dataReset();
}

void MemTable::reserve(int rows)
{
    m_rows.reserve(rows);
}

// --- View ------------------------------------------------------------------

void MemTable::invalidateView()
{
    if (m_viewDirty)
        return;
    m_pendingCurrent = currentRow();
    m_viewDirty = true;
}

void MemTable::ensureView() const
{
    if (m_viewDirty)
        rebuildView();
}

bool MemTable::passesFilter(const Row &row) const
{
    return !m_filtered || m_filter.matches(row.values);
}

// Compares the index fields in order; ties fall back to position in m_rows, so rows with equal
// keys keep m_rows order.
bool MemTable::rowLess(const Row *a, const Row *b) const
{
    for (int f : m_indexFields) {
        const int c = compareFieldValues(m_fields[f].type, a->values[f], b->values[f]);
        if (c != 0)
            return c < 0;
    }
    return a->pos < b->pos;
}

// Leaves Deleted rows out, applies the filter and sorts by the index. The cursor returns to the
// saved row if it is still visible; otherwise the old cursor is clamped to the new size, so cursor
// 7 with 5 visible rows lands on 4.
void MemTable::rebuildView() const
{
    Row *current = m_pendingCurrent;
    const int hint = m_cursor;
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (const auto &r : m_rows) {
        if (r->status != RowStatus::Deleted && passesFilter(*r))
            m_view.push_back(r.get());
    }
    if (!m_indexFields.isEmpty())
        std::sort(m_view.begin(), m_view.end(),
                  [this](const Row *a, const Row *b) { return rowLess(a, b); });
    m_cursor = -1;
    if (current) {
        const auto it = std::find(m_view.begin(), m_view.end(), current);
        if (it != m_view.end())
            m_cursor = int(it - m_view.begin());
    }
    if (m_cursor < 0 && !m_view.empty())
        m_cursor = std::clamp(hint, 0, int(m_view.size()) - 1);
    m_pendingCurrent = nullptr;
    m_viewDirty = false;
}

// While the view is dirty, m_cursor may not match it, so the saved pending row stands in.
MemTable::Row *MemTable::currentRow() const
{
    if (m_viewDirty)
        return m_pendingCurrent;
    if (m_cursor < 0 || m_cursor >= int(m_view.size()))
        return nullptr;
    return m_view[m_cursor];
}

// Puts a posted row into the built view without a full rebuild. With an index, lower_bound with
// rowLess finds the key's place, and ties land in pos order; without one the row goes at the
// clamped hint. A row the filter rejects is left out and the cursor stays near the hint.
void MemTable::placeInView(Row *row, int hint)
{
    ensureView();
    if (!passesFilter(*row)) {
        m_cursor = m_view.empty() ? -1 : std::clamp(hint, 0, int(m_view.size()) - 1);
        return;
    }
    int at;
    if (!m_indexFields.isEmpty()) {
        const auto it =
            std::lower_bound(m_view.begin(), m_view.end(), row,
                             [this](const Row *a, const Row *b) { return rowLess(a, b); });
        at = int(it - m_view.begin());
    } else {
        at = std::clamp(hint, 0, int(m_view.size()));
    }
    m_view.insert(m_view.begin() + at, row);
    m_cursor = at;
}

void MemTable::renumberFrom(int pos)
{
    for (int i = pos; i < int(m_rows.size()); ++i)
        m_rows[i]->pos = i;
}

// Clears m_pendingCurrent first when that row is about to be freed, so a later rebuild never
// searches for it. Only positions from the first erased row on are renumbered. m_view is not
// touched: the callers here remove the row from the view first, erase only Deleted rows the view
// never holds, or mark the view dirty.
void MemTable::eraseRows(const std::function<bool(const Row &)> &which)
{
    if (m_pendingCurrent && which(*m_pendingCurrent))
        m_pendingCurrent = nullptr;
    const auto first = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&](const std::unique_ptr<Row> &r) { return which(*r); });
    if (first == m_rows.end())
        return;
    const int from = int(first - m_rows.begin());
    std::erase_if(m_rows, [&](const std::unique_ptr<Row> &r) { return which(*r); });
    renumberFrom(from);
}

// Splits on semicolons and skips blank parts, so "A; ;B" gives two fields; any unknown name
// throws.
QList<int> MemTable::resolveFieldList(const QString &names) const
{
    QList<int> result;
    const QStringList parts = names.split(u';', Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        if (!p.trimmed().isEmpty())
            result.append(checkedFieldIndex(p));
    }
    return result;
}

// --- Cursor ------------------------------------------------------------------

int MemTable::recordCount() const
{
    ensureView();
    return int(m_view.size());
}

// -1 for an empty view, otherwise the zero-based cursor.
int MemTable::recNo() const
{
    ensureView();
    return m_view.empty() ? -1 : m_cursor;
}

// Clamps pos into the view and sets the flags. A negative pos stops on row 0 with bof set. A pos
// past the end stops on the last row, with eof set only when atEofIfPast. An empty view sets both
// flags.
void MemTable::moveCursor(int pos, bool atEofIfPast)
{
    ensureView();
    const int size = int(m_view.size());
    m_bof = m_eof = false;
    if (size == 0) {
        m_cursor = -1;
        m_bof = m_eof = true;
    } else if (pos < 0) {
        m_cursor = 0;
        m_bof = true;
    } else if (pos >= size) {
        m_cursor = size - 1;
        m_eof = atEofIfPast;
    } else {
        m_cursor = pos;
    }
    emit currentChanged();
}

// An out-of-range row returns false and leaves the cursor where it was; a pending edit has been
// posted by then.
bool MemTable::moveTo(int row)
{
    checkOpen();
    checkBrowseMode();
    if (row < 0 || row >= recordCount())
        return false;
    moveCursor(row, false);
    return true;
}

// bof is set again after the move because moveCursor clears it for a non-empty view.
void MemTable::first()
{
    checkOpen();
    checkBrowseMode();
    moveCursor(0, true);
    m_bof = true;
}

void MemTable::last()
{
    checkOpen();
    checkBrowseMode();
    ensureView();
    moveCursor(int(m_view.size()) - 1, true);
    m_eof = true;
}

// At the last row next only sets eof and stays, so a loop run while !eof() ends after visiting the
// last row.
void MemTable::next()
{
    checkOpen();
    checkBrowseMode();
    ensureView();
    if (m_cursor + 1 >= int(m_view.size())) {
        m_eof = true;
        return;
    }
    moveCursor(m_cursor + 1, true);
}

void MemTable::prior()
{
    checkOpen();
    checkBrowseMode();
    ensureView();
    if (m_cursor <= 0) {
        m_bof = true;
        return;
    }
    moveCursor(m_cursor - 1, true);
}

// An empty view always reads as both eof and bof.
bool MemTable::eof() const
{
    ensureView();
    return m_view.empty() || m_eof;
}

bool MemTable::bof() const
{
    ensureView();
    return m_view.empty() || m_bof;
}

// While editing or inserting, reads come from the buffer, so during Insert the unposted values
// show instead of the cursor row's.
QVariant MemTable::currentValue(int field) const
{
    if (field < 0 || field >= m_fields.size())
        throw DataError(QStringLiteral("Campo de número %1 inexistente").arg(field));
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[field];
    ensureView();
    const Row *row = currentRow();
    return row ? row->values[field] : QVariant();
}

// The value is converted before storing, so a conversion error throws with the buffer unchanged.
void MemTable::setCurrentValue(int field, const QVariant &value)
{
    if (field < 0 || field >= m_fields.size())
        throw DataError(QStringLiteral("Campo de número %1 inexistente").arg(field));
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataError(QStringLiteral("A tabela%1 não está em modo de edição (campo %2)")
                            .arg(objectName().isEmpty() ? QString() : u' ' + objectName(),
                                 m_fields[field].name));
    m_buffer[field] = toFieldValue(m_fields[field], value);
    emit valueChanged(field);
}

// Only the Edit buffer replaces the cursor row here; during Insert the view rows are shown as they
// are, since the new row is not in the view yet.
QVariant MemTable::valueAt(int row, int field) const
{
    ensureView();
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= m_fields.size())
        return {};
    if (m_state == State::Edit && row == m_cursor)
        return m_buffer[field];
    return m_view[row]->values[field];
}

MemTable::RowStatus MemTable::rowStatusAt(int row) const
{
    ensureView();
    if (row < 0 || row >= int(m_view.size()))
        return RowStatus::Unchanged;
    return m_view[row]->status;
}

// 0 for a row outside the view.
quint64 MemTable::rowIdAt(int row) const
{
    ensureView();
    if (row < 0 || row >= int(m_view.size()))
        return 0;
    return m_view[row]->id;
}

// --- Editing -------------------------------------------------------------------

void MemTable::checkBrowseMode()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

// The posted row will go at the end of m_rows whatever the cursor is on.
void MemTable::append()
{
    checkOpen();
    checkBrowseMode();
    m_buffer = QVariantList(m_fields.size());
    m_insertAtEnd = true;
    setState(State::Insert);
    emit newRecord();
    emit currentChanged();
}

void MemTable::insert()
{
    checkOpen();
    checkBrowseMode();
    m_buffer = QVariantList(m_fields.size());
    // With an empty view the insert goes to the end; otherwise post puts it before the current row
    // in m_rows.
    m_insertAtEnd = recordCount() == 0;
    setState(State::Insert);
    emit newRecord();
    emit currentChanged();
}

// Copies the current row into the buffer; while already editing or inserting it does nothing.
void MemTable::edit()
{
    checkOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    ensureView();
    const Row *row = currentRow();
    if (!row)
        throw DataError(QStringLiteral("Não há registro para alterar"));
    m_buffer = row->values;
    setState(State::Edit);
}

void MemTable::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Required fields are checked first, so a missing value throws with the buffer and state kept
    // for the caller to fill in.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].required && isNullValue(m_buffer[i]))
            throw DataError(
                QStringLiteral("O campo \"%1\" precisa de um valor").arg(m_fields[i].name));
    }
    ensureView();
    if (m_state == State::Insert) {
        // The new row is logged as Inserted with the next change sequence. It goes at the end of
        // m_rows or at the current row's position, pushing that row and the rest down: with the
        // current row at pos 3, the new row gets 3 and the old one 4.
        auto owned = std::make_unique<Row>();
        Row *row = owned.get();
        row->values = m_buffer;
        row->status = RowStatus::Inserted;
        row->id = m_nextId++;
        row->changeSeq = m_nextChangeSeq++;
        Row *current = currentRow();
        int hint;
        if (m_insertAtEnd || !current) {
            row->pos = int(m_rows.size());
            m_rows.push_back(std::move(owned));
            hint = int(m_view.size());
        } else {
            const int at = current->pos;
            m_rows.insert(m_rows.begin() + at, std::move(owned));
            renumberFrom(at);
            hint = m_cursor;
        }
        // With an index the hint is ignored and the key decides where the row goes.
        placeInView(row, hint);
    } else {
        Row *row = currentRow();
        // A field counts as changed when its nullness differs or compareFieldValues finds the
        // values unequal; an edit that changes nothing is not logged.
        bool changed = false;
        for (int i = 0; i < m_fields.size() && !changed; ++i) {
            changed = isNullValue(row->values[i]) != isNullValue(m_buffer[i]) ||
                      compareFieldValues(m_fields[i].type, row->values[i], m_buffer[i]) != 0;
        }
        if (changed) {
            // Only a row's first change saves original values and a sequence number; later edits
            // keep both, so original stays the loaded values and the log keeps first-change order.
            if (row->status == RowStatus::Unchanged) {
                row->original = row->values;
                row->status = RowStatus::Modified;
                row->changeSeq = m_nextChangeSeq++;
            }
            row->values = m_buffer;
            const int hint = m_cursor;
            // The row is taken out and placed again because new values can move it in the index or
            // drop it from the filter.
            m_view.erase(m_view.begin() + m_cursor);
            placeInView(row, hint);
        }
    }
    m_buffer.clear();
    m_eof = m_bof = false;
    setState(State::Browse);
    emit dataReset();
    emit currentChanged();
}

// Nothing was written to the rows yet, so dropping the buffer is enough.
void MemTable::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer.clear();
    setState(State::Browse);
    emit currentChanged();
}

void MemTable::remove()
{
    checkOpen();
    // During Insert the unposted row is simply discarded; a pending Edit is cancelled, not posted,
    // before the current row is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    ensureView();
    Row *row = currentRow();
    if (!row)
        throw DataError(QStringLiteral("Não há registro para excluir"));
    const int at = m_cursor;
    m_view.erase(m_view.begin() + at);
    // A row inserted since the last merge is freed outright. Other rows stay in m_rows as Deleted,
    // with values from before their first change kept for the log.
    if (row->status == RowStatus::Inserted) {
        eraseRows([row](const Row &r) { return &r == row; });
    } else {
        // A Modified row already holds its original values, so only an Unchanged row copies them.
        if (row->status == RowStatus::Unchanged)
            row->original = row->values;
        row->status = RowStatus::Deleted;
        row->changeSeq = m_nextChangeSeq++;
    }
    // The cursor keeps its index, which now holds the following row, or steps back to the new last
    // row.
    m_cursor = m_view.empty() ? -1 : std::min(at, int(m_view.size()) - 1);
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    emit dataReset();
    emit currentChanged();
}

// --- Index, search, filter ------------------------------------------------------

void MemTable::setIndexFieldNames(const QString &names)
{
    if (isOpen())
        checkBrowseMode();
    // Names are resolved only when fields exist, so an unknown name throws before the stored text
    // changes; without fields the text is kept for open to resolve.
    if (!m_fields.isEmpty())
        m_indexFields = resolveFieldList(names);
    m_indexNames = names.trimmed();
    if (isOpen()) {
        invalidateView();
        emit dataReset();
    }
}

// Uses a binary search, so it relies on the view being sorted by m_indexFields. A key may cover a
// leading part of the index: one value on a two-field index finds the first row with that first
// field.
bool MemTable::findKey(const QVariantList &values)
{
    checkOpen();
    checkBrowseMode();
    if (m_indexFields.isEmpty())
        throw DataError(QStringLiteral("Busca por chave sem índice definido%1")
                            .arg(objectName().isEmpty() ? QString() : u' ' + objectName()));
    if (values.isEmpty() || values.size() > m_indexFields.size())
        throw DataError(QStringLiteral("Busca com %1 valores num índice de %2 campos")
                            .arg(values.size())
                            .arg(m_indexFields.size()));
    QVariantList key;
    for (int i = 0; i < values.size(); ++i)
        key.append(toFieldValue(m_fields[m_indexFields[i]], values[i]));
    ensureView();
    auto compareKey = [&](const Row *row) {
        for (int i = 0; i < key.size(); ++i) {
            const int f = m_indexFields[i];
            const int c = compareFieldValues(m_fields[f].type, row->values[f], key[i]);
            if (c != 0)
                return c;
        }
        return 0;
    };
    // partition_point gives the first row not less than the key, which is the lowest match among
    // equal keys.
    const auto it = std::partition_point(m_view.begin(), m_view.end(),
                                         [&](const Row *row) { return compareKey(row) < 0; });
    if (it == m_view.end() || compareKey(*it) != 0)
        return false;
    moveCursor(int(it - m_view.begin()), false);
    return true;
}

// Scans the view in order and stops at the first match. Text fields compare by content, with
// optional case folding, and PartialKey turns this into a prefix match, so 'ab' matches 'Abc' with
// both options. Other types need an exact match, and NULL matches only NULL.
bool MemTable::locate(const QString &fieldNames, const QVariantList &values, int options)
{
    checkOpen();
    checkBrowseMode();
    const QList<int> fields = resolveFieldList(fieldNames);
    if (fields.isEmpty() || fields.size() != values.size())
        throw DataError(QStringLiteral("Busca com %1 valores para %2 campos")
                            .arg(values.size())
                            .arg(fields.size()));
    QVariantList key;
    for (int i = 0; i < values.size(); ++i)
        key.append(toFieldValue(m_fields[fields[i]], values[i]));
    const Qt::CaseSensitivity cs =
        (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto matches = [&](const Row *row) {
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &f = m_fields[fields[i]];
            const QVariant &v = row->values[fields[i]];
            const bool text = f.type == FieldType::String || f.type == FieldType::Memo;
            if (text && !isNullValue(v) && !isNullValue(key[i])) {
                const QString &s = *static_cast<const QString *>(v.constData());
                const QString &k = *static_cast<const QString *>(key[i].constData());
                const bool ok =
                    (options & PartialKey) ? s.startsWith(k, cs) : s.compare(k, cs) == 0;
                if (!ok)
                    return false;
            } else if (isNullValue(v) != isNullValue(key[i]) ||
                       compareFieldValues(f.type, v, key[i]) != 0) {
                return false;
            }
        }
        return true;
    };
    ensureView();
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (matches(m_view[i])) {
            moveCursor(i, false);
            return true;
        }
    }
    return false;
}

// The resolver throws for an unknown field, so compiling also checks every field name.
void MemTable::compileFilter()
{
    m_filter = FilterExpression::compile(
        m_filterText, m_fields, [this](const QString &name) { return checkedFieldIndex(name); },
        m_filterCaseInsensitive);
}

// The text is always stored but compiled only when filtering is on and the table is open. A
// compile error restores the old text and rethrows, leaving the old compiled filter in use.
void MemTable::setFilter(const QString &expression)
{
    if (isOpen())
        checkBrowseMode();
    const QString old = m_filterText;
    m_filterText = expression;
    if (m_filtered && isOpen()) {
        try {
            compileFilter();
        } catch (...) {
            m_filterText = old;
            throw;
        }
        invalidateView();
        emit dataReset();
        first();
    }
}

// Compiles before m_filtered changes, so a bad filter text throws and filtering stays off. When it
// is switched off, the compiled filter stays but passesFilter ignores it.
void MemTable::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (isOpen()) {
        checkBrowseMode();
        if (on)
            compileFilter();
        invalidateView();
    }
    m_filtered = on;
    if (isOpen()) {
        emit dataReset();
        first();
    }
}

// Recompiles only when filtering is on and the table is open; otherwise open or setFiltered uses
// the flag later.
void MemTable::setFilterCaseInsensitive(bool on)
{
    m_filterCaseInsensitive = on;
    if (m_filtered && isOpen()) {
        compileFilter();
        invalidateView();
        emit dataReset();
    }
}

// --- Change log -------------------------------------------------------------------

int MemTable::changeCount() const
{
    // Deleted rows count too, though they are not in the view.
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const std::unique_ptr<Row> &r) {
        return r->status != RowStatus::Unchanged;
    }));
}

// An insert always counts as modified; an edit counts only when some field differs, by the same
// test post uses.
bool MemTable::isModified() const
{
    if (m_state == State::Insert)
        return true;
    if (m_state != State::Edit)
        return false;
    const Row *row = currentRow();
    if (!row)
        return false;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (isNullValue(row->values[i]) != isNullValue(m_buffer[i]) ||
            compareFieldValues(m_fields[i].type, row->values[i], m_buffer[i]) != 0)
            return true;
    }
    return false;
}

// Lists logged rows in the order they first changed, by changeSeq, not by position. Each entry
// carries the row id, status, current values and the values from before the first change.
QList<MemTable::Change> MemTable::pendingChanges() const
{
    std::vector<const Row *> rows;
    for (const auto &r : m_rows) {
        if (r->status != RowStatus::Unchanged)
            rows.push_back(r.get());
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row *a, const Row *b) { return a->changeSeq < b->changeSeq; });
    QList<Change> changes;
    changes.reserve(int(rows.size()));
    for (const Row *r : rows)
        changes.append(Change{r->id, r->status, r->values, r->original});
    return changes;
}

// Accepts only the listed ids: listed Deleted rows are freed and the other listed rows become
// Unchanged. Rows not listed keep their log entries.
void MemTable::mergeChanges(const QList<quint64> &rowIds)
{
    const QSet<quint64> ids(rowIds.begin(), rowIds.end());
    eraseRows([&](const Row &r) { return r.status == RowStatus::Deleted && ids.contains(r.id); });
    for (const auto &r : m_rows) {
        if (r->status != RowStatus::Unchanged && ids.contains(r->id)) {
            r->status = RowStatus::Unchanged;
            r->original.clear();
            r->changeSeq = 0;
        }
    }
    emit dataReset();
}

void MemTable::mergeChangeLog()
{
    // Posts any edit first, then accepts every change in the log.
    if (isOpen())
        checkBrowseMode();
    eraseRows([](const Row &r) { return r.status == RowStatus::Deleted; });
    for (const auto &r : m_rows) {
        r->status = RowStatus::Unchanged;
        r->original.clear();
        r->changeSeq = 0;
    }
    emit dataReset();
}

void MemTable::cancelUpdates()
{
    cancel();
    // The view is marked dirty before rows are freed, so the current row is saved first and
    // eraseRows can drop it if it is one of the inserted rows.
    if (isOpen())
        invalidateView();
    eraseRows([](const Row &r) { return r.status == RowStatus::Inserted; });
    for (const auto &r : m_rows) {
        // Modified and Deleted rows get the values from before their first change; the restored
        // Deleted rows return to the view on the next rebuild.
        if (r->status == RowStatus::Modified || r->status == RowStatus::Deleted) {
            r->values = r->original;
            r->original.clear();
        }
        r->status = RowStatus::Unchanged;
        r->changeSeq = 0;
    }
    if (isOpen()) {
        emit dataReset();
        emit currentChanged();
    }
}

} // namespace quorv8
