#pragma once

#include <QByteArray>
#include <QString>

namespace quorv8
{

class MemTable;

// XML data packets of in-memory tables:
//
//   <DATAPACKET Version="2.0">
//     <METADATA><FIELDS><FIELD attrname="X" fieldtype="string" WIDTH="10"/>...</FIELDS>
//       <PARAMS .../></METADATA>
//     <ROWDATA><ROW X="..."/>...</ROWDATA>
//   </DATAPACKET>
//
// Field types: string, i2, i4, i8, r8, fixed (DECIMALS, WIDTH), date
// (yyyymmdd), dateTime (yyyymmddThh:mm:sszzz), boolean (TRUE/FALSE) and
// bin.hex with SUBTYPE="Text" (memo); a few relatives (string.uni, i1, ui1,
// ui2, ui4, r4, fixedFMT, SQLdateTime) are read and written back as they came.
//
// The bytes follow the encoding of the XML declaration; without one they are
// UTF-8 when valid as such, otherwise Windows-1252. Files are written in
// UTF-8. Every failure throws DataFileError naming the file.

// Replaces the table's fields and rows with the file's; the table is closed
// first (clearing its index field names) and left open at its first row.
void loadDataFile(MemTable &table, const QString &path);
// The same from bytes; `name` stands for the file in messages.
void loadDataPacket(MemTable &table, const QByteArray &bytes, const QString &name);

// Writes every row that is not deleted, ignoring the filter, in index order
// when there is an index. Replaces the file only once fully written.
void saveDataFile(const MemTable &table, const QString &path);
QByteArray dataPacket(const MemTable &table);

} // namespace quorv8
