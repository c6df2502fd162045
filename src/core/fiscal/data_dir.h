#pragma once

#include <QString>

namespace quorv8::fiscal
{

// A file of the data directory: the existing one whose name matches without
// regard to letter case (the report modules run on Windows), else the name
// as given. dir ends with a separator.
QString dataFilePath(const QString &dir, const QString &fileName);

} // namespace quorv8::fiscal
