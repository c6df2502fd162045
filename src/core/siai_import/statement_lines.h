#pragma once

// The rows of a statement data file by the court line they carry.

#include "core/data/memtable.h"
#include "core/db/decimal.h"

#include <QHash>
#include <QList>
#include <QVariant>

namespace quorv8::siai
{

// A court line number given as a number or as text ("5", " 5", "05");
// -1 when it is no number.
int lineNumber(const QVariant &value);

class LineIndex
{
public:
    // Indexes the visible rows of the table on the field (the court line
    // number), keeping file order among rows of the same line.
    LineIndex(const MemTable &table, const QString &field);

    // View rows of the line, in file order.
    QList<int> rows(int line) const { return m_rows.value(line); }
    // The first row of the line; -1 when the statement does not carry it.
    int first(int line) const
    {
        const auto it = m_rows.constFind(line);
        return it == m_rows.constEnd() ? -1 : it->first();
    }

private:
    QHash<int, QList<int>> m_rows;
};

// The value of a field in a view row of a statement; throws DataFileError
// when the statement has no such field.
QVariant statementValue(const MemTable &table, int row, const QString &field);

// An amount of a statement row: exact, an empty field counting as 0.
Decimal statementAmount(const MemTable &table, int row, const QString &field);

} // namespace quorv8::siai
