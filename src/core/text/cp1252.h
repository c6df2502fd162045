#pragma once

#include <QByteArray>
#include <QString>

namespace quorv8
{

// Windows-1252, the code page of the accounting database's text, of the
// court files and of their error logs. Characters outside it become '?'.
QByteArray toCp1252(QStringView text);
QString fromCp1252(QByteArrayView bytes);
// True when every character of the text has a Windows-1252 byte.
bool fitsCp1252(QStringView text);

} // namespace quorv8
