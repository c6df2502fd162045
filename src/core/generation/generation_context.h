#pragma once

// The state one generation run shares between its writers.

#include "core/generation/run_record.h"
#include "core/generation/selection_filter.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace quorv8
{

class Interaction;
class MemTable;

// The output folder as the user typed it, made usable as a prefix: on
// Linux a backslash is a directory separator, and a missing final
// separator is added.
QString localFolderPath(const QString &edtLocal);

struct GenerationContext {
    // Output folder (`edtLocal`), as typed; see folder().
    QString outputFolder;

    QString ano;       // fiscal year, four digits
    QString bim;       // "01" .. "06"
    QString tipo;      // "O" original, "R" regeneration
    QString empresa;   // entity code, "0" for all entities consolidated
    QString codorgao;  // court code of the entity or fund
    QString nomeorgao; // name of the entity or fund
    SelectionFilter filtro;

    // The file being written.
    QString arq;       // name with ".TXT"
    QString desc_erro; // name without ".TXT"; names the error log
    int error = 0;     // entries in the current file's error log
    int error2 = 0;    // 1 once anything was logged in the run

    // What the run has written and imported so far.
    RunRecord record;

    // Sequence number of the record being written.
    qint64 SeqRegistro = 0;

    // Header times and file-list dates; tests fix it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // File-list rows, progress and window liveliness; may be null.
    Interaction *interaction = nullptr;

    // The court's revenue codes (CODRE, NOMRE, MOV) the revenue file checks
    // its codes against; the run sets it.
    const MemTable *revenueCodes = nullptr;

    QString folder() const { return localFolderPath(outputFolder); }
    // One more record of the current file done: advances its progress bar
    // (p1 of p1Max) and keeps the window alive.
    void step(int &p1, int p1Max) const;
    // Keeps the window alive between records that do not count for progress.
    void processEvents() const;
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
};

} // namespace quorv8
