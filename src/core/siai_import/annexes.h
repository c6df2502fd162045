#pragma once

// The annexes a run imports into the SIAI database: one list, in the order
// a run imports them, from which the command line, the main window's boxes
// and the import phase take what they need.

#include <QList>
#include <QString>

namespace quorv8::siai
{

struct SiaiAnnexInfo {
    int number;          // 3, 5, ... 26
    QString checkBox;    // the main window's box: "Imp3"
    QString caption;     // "Anexo 03"
    QString key() const; // command-line name: "03"
};

// In the run's order: 03, 05, 06, 07, 15, 12, 16, 11, 26.
const QList<SiaiAnnexInfo> &siaiAnnexes();

// "3", "03" → 3; false for an annex the program does not import.
bool annexFromKey(const QString &key, int *number);

} // namespace quorv8::siai
