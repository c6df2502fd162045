#pragma once

// What a run has changed so far. A run that is interrupted tells the user
// exactly this, and whether anything was written decides between "stopped,
// nothing written" and "ended by an error".

#include <QList>
#include <QString>
#include <QStringList>

namespace quorv8
{

struct RunRecord {
    QStringList filesWritten;    // court files completed under their names
    QString fileInProgress;      // the court file being written when the run ended
    QList<int> annexesImported;  // committed into the SIAI database
    QList<int> annexesUnchanged; // ran and changed nothing (rows kept at the user's word)
    QString failedBlock;         // the import block that was rolled back, e.g. "Anexo 06"
    QList<int> annexesNotRun;    // ticked but never reached

    void clear() { *this = RunRecord(); }
    bool anythingWritten() const { return !filesWritten.isEmpty() || !annexesImported.isEmpty(); }
    // One line per fact, in Portuguese, joined by "\r".
    QString summary() const;
};

} // namespace quorv8
