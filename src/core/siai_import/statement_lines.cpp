/*
 * Turns the court line numbers of statement rows into integers, indexes the rows by them, and
 * reads field values and exact amounts from the rows the index returns.
 */
#include "core/siai_import/statement_lines.h"

#include "core/db/decimal.h"

namespace quorv8::siai
{

int lineNumber(const QVariant &value)
{
    if (isNullValue(value))
        return -1;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return int(value.value<Decimal>().rescaled(0).units());
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    if (ok)
        return n;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok && d == double(int(d)) ? int(d) : -1;
}

LineIndex::LineIndex(const MemTable &table, const QString &field)
{
    const int column = table.checkedFieldIndex(field);
    const int count = table.recordCount();
    for (int r = 0; r < count; ++r) {
        const int line = lineNumber(table.valueAt(r, column));
        // Rows whose line is -1 are left out; the others are appended in view order, which keeps
        // file order within a line.
        if (line >= 0)
            m_rows[line].append(r);
    }
}

QVariant statementValue(const MemTable &table, int row, const QString &field)
{
    return table.valueAt(row, table.checkedFieldIndex(field));
}

Decimal statementAmount(const MemTable &table, int row, const QString &field)
{
    const QVariant v = statementValue(table, row, field);
    if (isNullValue(v))
        return Decimal();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (v.metaType() == QMetaType::fromType<double>())
        return Decimal::fromString(formatDouble(v.toDouble()));
    const QString text = v.toString().trimmed();
    // Blank text counts as 0 like a null, so an empty cell never reaches Decimal::fromString.
    return text.isEmpty() ? Decimal() : Decimal::fromString(text);
}

} // namespace quorv8::siai
