/*
 * Reads an output folder into a name-to-bytes map and groups it by court file, so that each *.TXT
 * file and its log_erro_ log fall under one key and names that fit neither are stray. pairProblems
 * builds these groups for the current folder and for each earlier version. It then reports each
 * court whose file-and-log pair equals none of the versions, where files are compared without
 * their header stamp.
 */
#include "support/court_pairs.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace quorv8::test
{

namespace
{

const QString kLogPrefix = QStringLiteral("log_erro_");

// The court file a name belongs to ("DES0112S.TXT" for itself and for
// "log_erro_DES0112S.dat"); empty for anything else.
QString courtNameOf(const QString &name, bool *isLog)
{
    *isLog = false;
    // Hidden names are checked first, so ".DES.TXT" is treated as stray and not as a court file.
    if (name.startsWith(u'.'))
        return {};
    // ".TXT" must be upper case here, while the log prefix and the ".dat" suffix match in any
    // case.
    if (name.endsWith(QStringLiteral(".TXT")))
        return name;
    if (name.startsWith(kLogPrefix, Qt::CaseInsensitive) &&
        name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) {
        *isLog = true;
        // The part between the nine-character prefix and the four-character ".dat" is upper-cased,
        // so "log_erro_des0112s.DAT" gives "DES0112S.TXT" and a log pairs with its file whatever
        // its letter case.
        return name.mid(kLogPrefix.size(), name.size() - kLogPrefix.size() - 4).toUpper() +
               QStringLiteral(".TXT");
    }
    return {};
}

QString describe(const CourtPair &p)
{
    auto part = [](const std::optional<QByteArray> &b) {
        return b ? QStringLiteral("%1 bytes").arg(b->size()) : QStringLiteral("absent");
    };
    return QStringLiteral("file %1, log %2").arg(part(p.file), part(p.log));
}

} // namespace

FolderFiles readFolder(const QString &dir)
{
    FolderFiles files;
    const QDir d(dir);
    for (const QString &name : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(d.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

QMap<QString, CourtPair> courtPairs(const FolderFiles &files)
{
    // operator[] creates an all-absent pair the first time a court is met, so a log without its
    // file leaves a pair whose file stays absent.
    QMap<QString, CourtPair> pairs;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        bool isLog = false;
        const QString court = courtNameOf(it.key(), &isLog);
        if (court.isEmpty())
            continue;
        (isLog ? pairs[court].log : pairs[court].file) = it.value();
    }
    return pairs;
}

QStringList strayFiles(const FolderFiles &files)
{
    QStringList stray;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        bool isLog = false;
        if (courtNameOf(it.key(), &isLog).isEmpty())
            stray << it.key();
    }
    return stray;
}

bool sameCourtFile(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // The stamp is skipped only inside the first record. headerEnd comes from a alone, and when a
    // has no newline the whole 18 to 35 range is skipped.
    const qsizetype headerEnd = a.indexOf('\n');
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The skipped positions are zero-based 18 to 35. With both files 100 bytes long and a
        // 30-byte first line, a difference at byte 20 is ignored but one at byte 31 is not.
        const bool stamp = i >= 18 && i < 36 && (headerEnd < 0 || i < headerEnd);
        if (!stamp && a[i] != b[i])
            return false;
    }
    return true;
}

bool samePair(const CourtPair &a, const CourtPair &b)
{
    // Presence must agree part by part, so the dereferences of b below only happen when b has that
    // part.
    if (a.file.has_value() != b.file.has_value() || a.log.has_value() != b.log.has_value())
        return false;
    if (a.file && !sameCourtFile(*a.file, *b.file))
        return false;
    // Logs are compared byte for byte, with no stamp allowance.
    return !a.log || *a.log == *b.log;
}

QStringList pairProblems(const FolderFiles &now, const QList<FolderFiles> &versions)
{
    const QMap<QString, CourtPair> current = courtPairs(now);
    QList<QMap<QString, CourtPair>> known;
    // names holds every court of the current folder or of any version, so a pair that has vanished
    // from now is still checked against the versions.
    QSet<QString> names(current.keyBegin(), current.keyEnd());
    for (const FolderFiles &v : versions) {
        known << courtPairs(v);
        for (const QString &name : known.last().keys())
            names.insert(name);
    }
    QStringList problems;
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    for (const QString &name : sorted) {
        // value() gives an all-absent pair for a missing court, and that pair matches only a
        // version that also lacks the court.
        const CourtPair pair = current.value(name);
        bool matches = false;
        QStringList seen;
        for (const auto &version : known) {
            const CourtPair candidate = version.value(name);
            seen << describe(candidate);
            matches = matches || samePair(pair, candidate);
        }
        // With an empty versions list, matches stays false and every court is reported.
        if (!matches)
            problems << QStringLiteral("%1: %2, which is none of the versions (%3)")
                            .arg(name, describe(pair), seen.join(QStringLiteral("; ")));
    }
    return problems;
}

} // namespace quorv8::test
