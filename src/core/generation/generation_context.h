#pragma once

// The values of one generation run that its writers and imports read: the
// period, the entity or fund with its court code and name, the selection
// filter, the output folder, the clock and the way to the user. The run
// fills them after its checks; writers get them read-only, and everything
// about the file being written lives in its frame.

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
    int entidade = 0;  // the entity chosen in the list, 0 for the consolidated
                       // selection (also in fund mode)
    QString codorgao;  // court code of the entity or fund
    QString nomeorgao; // name of the entity or fund
    SelectionFilter filtro;

    // What the run has written and imported so far; the run and the
    // imports keep it, an interrupted run reports it.
    RunRecord record;

    // Header times and file-list dates; tests fix it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // File-list rows, progress and window liveliness; may be null.
    Interaction *interaction = nullptr;

    // The court's revenue codes (CODRE, NOMRE, MOV) the revenue file checks
    // its codes against; the run sets it.
    const MemTable *revenueCodes = nullptr;

    QString folder() const { return localFolderPath(outputFolder); }
    // Keeps the window alive during long work.
    void processEvents() const;
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
};

} // namespace quorv8
