/*
 * Maps a row of the generated-files list to the error log written for it. lookupErrorLog rebuilds
 * the six court file names for the run's bimester and year. Only when the row's caption equals one
 * of them does it form the log name and look for it in the output folder; off Windows, localFolder
 * first turns the folder's backslashes into slashes. The outcome, the path and the window mode are
 * returned in an ErrorLogLookup.
 */
#include "core/generation/log_lookup.h"

#include <QDir>
#include <QFileInfo>

namespace quorv8
{

namespace
{

// A folder typed on Windows may reach us with backslashes; on Linux they are
// separators too.
QString localFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // Windows takes both separators, so the folder is returned as typed.
    return folder;
#else
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return f;
#endif
}

// The existing file in `folder` whose name equals `name` ignoring case, or an
// empty string.
QString findIgnoringCase(const QString &folder, const QString &name)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    // The exact name is tried first, and the folder listing is only read when that fails; the
    // first listed entry that matches in any case wins.
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace

ErrorLogLookup lookupErrorLog(const QString &caption, const QString &bim, const QString &ano,
                              const QString &outputFolder)
{
    ErrorLogLookup result;
    if (caption.isEmpty())
        return result;

    // Example: bim "01" and ano "2012" give "0112", so the first candidate is "DES0112S.TXT" and
    // its log is "LOG_ERRO_DES0112S.dat".
    const QString period = bim + ano.mid(2, 2);
    struct Candidate {
        QString name;
        bool maximised;
    };
    const Candidate candidates[] = {
        {QStringLiteral("DES") + period + QStringLiteral("S.TXT"), false},
        {QStringLiteral("REC") + period + QStringLiteral("S.TXT"), false},
        {QStringLiteral("DPF") + period + QStringLiteral("S.TXT"), true},
        {QStringLiteral("EMP") + period + QStringLiteral(".TXT"), true},
        {QStringLiteral("SUP") + period + QStringLiteral(".TXT"), true},
        {QStringLiteral("LIC") + period + QStringLiteral(".TXT"), true},
    };

    for (const Candidate &c : candidates) {
        if (caption != c.name)
            continue;
        const QString stem = c.name.chopped(4); // without ".TXT"
        const QString logName = QStringLiteral("LOG_ERRO_") + stem + QStringLiteral(".dat");
        const QString folder = localFolder(outputFolder);
        const QString found = findIgnoringCase(folder, logName);
        if (found.isEmpty()) {
            result.outcome = ErrorLogLookup::Outcome::NotFound;
            result.path = folder + logName;
        } else {
            result.outcome = ErrorLogLookup::Outcome::Open;
            result.path = found;
        }
        result.maximised = c.maximised;
        return result;
    }
    return result;
}

} // namespace quorv8
