#pragma once

// Reads a written court file back and checks it against its declared
// layout, the way the court's reader will: every line ends in CR LF, every
// byte is Windows-1252 text, the first record is the header and the last
// the trailer, every record has its type's declared length, fixed texts,
// blanks, amounts and dates sit where they belong, and the sequence fields
// run from 1 without a gap up to the trailer, which counts the lines.

#include "core/generation/record_layout.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quorv8
{

struct StructureFault {
    qint64 line = 0; // 1-based line number, which is the record's sequence
    QString type;    // record type as found ("?" when the line is empty)
    QString text;    // what is wrong, in Portuguese, upper case as log fields are
};

struct StructureReport {
    QList<StructureFault> faults; // the first `limit` found
    qint64 more = 0;              // faults found beyond those
    qint64 lines = 0;
    bool ok() const { return faults.isEmpty(); }
};

// `growth` maps a line number to the characters a field allowed to grow
// added to it (the header's court code, a long court revenue code).
StructureReport checkCourtFileStructure(const QString &path, const FileLayout &layout,
                                        const QHash<qint64, int> &growth, int limit = 1000);

} // namespace quorv8
