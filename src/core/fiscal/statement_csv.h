#pragma once

// A statement table as a CSV file that a spreadsheet set to Portuguese
// (Brazil) opens as it is: ';' between fields, a header row with the
// table's field names, amounts with two decimals and a decimal comma and no
// thousands separator, UTF-8 with a byte-order mark, CRLF line ends.

#include <QString>

namespace quorv8
{

class MemTable;

namespace fiscal
{

// "1234,57", "-0,50", "0,00".
QString csvAmount(double value);

// One row per visible row, in the table's order; a NULL is an empty field.
// Throws DataFileError when the file cannot be written.
void writeStatementCsv(const MemTable &table, const QString &path);

} // namespace fiscal
} // namespace quorv8
