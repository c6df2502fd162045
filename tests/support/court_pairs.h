#pragma once

// The court files of an output folder and the error logs beside them, for
// checking that a run keeps or replaces each file and its log as one pair.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorv8::test
{

// Every file of the folder, hidden ones too: name -> bytes.
using FolderFiles = QMap<QString, QByteArray>;
FolderFiles readFolder(const QString &dir);

struct CourtPair {
    std::optional<QByteArray> file;
    std::optional<QByteArray> log;
};

// The court files (*.TXT) of the folder with their logs ("log_erro_" + name
// without ".TXT" + ".dat", in any letter case), by court file name; a log
// without its file makes a pair too.
QMap<QString, CourtPair> courtPairs(const FolderFiles &files);
// Files that are neither court files nor logs (temporaries of a run).
QStringList strayFiles(const FolderFiles &files);

// Two versions of a court file are the same when they differ only in the
// header's time and date (positions 19 to 36 of the first record).
bool sameCourtFile(const QByteArray &a, const QByteArray &b);
bool samePair(const CourtPair &a, const CourtPair &b);

// Every pair named in `now` or in any of `versions` must be, file and log
// together, that pair of one of the versions (a pair absent from a version
// counts as absent file and log). One line per pair that is not.
QStringList pairProblems(const FolderFiles &now, const QList<FolderFiles> &versions);

} // namespace quorv8::test
