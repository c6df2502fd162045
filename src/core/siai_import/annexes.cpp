/*
 * Builds the fixed list of imported annexes once, on first use, giving each its window box name
 * and caption. It maps command-line keys back to annex numbers by looking them up in that same
 * list.
 */
#include "core/siai_import/annexes.h"

namespace quorv8::siai
{

QString SiaiAnnexInfo::key() const
{
    return QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'));
}

const QList<SiaiAnnexInfo> &siaiAnnexes()
{
    static const QList<SiaiAnnexInfo> annexes = [] {
        QList<SiaiAnnexInfo> list;
        // The order of this list is the run order that SiaiImportPhase::runOrder returns.
        for (int n : {3, 5, 6, 7, 15, 12, 16, 11, 26})
            list.append({n, QStringLiteral("Imp%1").arg(n),
                         QStringLiteral("Anexo %1").arg(n, 2, 10, QChar(u'0'))});
        return list;
    }();
    return annexes;
}

bool annexFromKey(const QString &key, int *number)
{
    bool ok = false;
    const int n = key.trimmed().toInt(&ok);
    if (!ok)
        return false;
    for (const SiaiAnnexInfo &a : siaiAnnexes())
        if (a.number == n) {
            *number = n;
            return true;
        }
    return false;
}

} // namespace quorv8::siai
