/*
 * Resolves a name in a directory: the exact path if it exists, else the first entry (hidden ones
 * included) that matches ignoring case, else the exact path anyway.
 */
#include "core/fiscal/data_dir.h"

#include <QDir>
#include <QFileInfo>

namespace quorv8::fiscal
{

QString dataFilePath(const QString &dir, const QString &fileName)
{
    const QString exact = dir + fileName;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir d(dir);
    const QStringList names = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return d.filePath(name);
    return exact;
}

} // namespace quorv8::fiscal
