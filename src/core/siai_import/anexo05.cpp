// Anexo 05 (nominal result) from the RREO Annex 6 statement and the fiscal
// target of the budget guidelines.

#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/statement_lines.h"

namespace quorv8::siai
{

// Does nothing when `PeriodFrame::start` returns false. Otherwise it appends one row per CAMPO of
// the line list, copies the three period columns from the first statement row with that LINHARN,
// and writes each row as it goes.
void importAnexo05(ImportJob &job)
{
    PeriodFrame frame(job, 5, QStringLiteral("TABANEXO05MOVIMENTO"));
    if (!frame.start())
        return;
    MemTable lines;
    frame.select(lines, QStringLiteral("select * from tabanexo05campos ORDER BY CAMPO ASC"));
    frame.showWait();

    MemTable xml;
    MemTable metaFiscal;
    job.loadStatement(xml, QStringLiteral("RREO_ANX6.XML"));
    job.loadStatement(metaFiscal, QStringLiteral("ANX6_METAFISCAL.XML"));
    // Indexes the statement rows by their LINHARN column; `first` gives -1 when no row matches.
    const LineIndex index(xml, QStringLiteral("LINHARN"));

    MemTable &row = frame.target();
    const QVariant zero = 0.0;
    // Copies the previous-year, previous-bimester and current-bimester columns of statement row r
    // into the current target row.
    auto copyLine = [&](int r) {
        row.setValue(QStringLiteral("em31dezanoanterior"),
                     statementValue(xml, r, QStringLiteral("exer_ant")));
        row.setValue(QStringLiteral("bimanterior"),
                     statementValue(xml, r, QStringLiteral("bim_ant")));
        row.setValue(QStringLiteral("bimatual"),
                     statementValue(xml, r, QStringLiteral("bim_atual")));
    };

    for (lines.first(); !lines.eof(); lines.next()) {
        const QVariant campo = lines.value(QStringLiteral("campo"));
        const int line = lineNumber(campo);
        row.append();
        row.setValue(QStringLiteral("bimreferencia"), job.periodKey());
        row.setValue(QStringLiteral("campo"), campo);
        const int found = index.first(line);
        if (found >= 0) {
            // Only the first matching statement row is used, even when several share the LINHARN.
            copyLine(found);
        } else {
            row.setValue(QStringLiteral("em31dezanoanterior"), zero);
            row.setValue(QStringLiteral("bimanterior"), zero);
            row.setValue(QStringLiteral("bimatual"), zero);
            if (line == 13) {
                // Statements that do not split the pension debt carry it as line 11.
                const int line11 = index.first(11);
                if (line11 >= 0)
                    copyLine(line11);
            } else if (line == 22) {
                metaFiscal.requireFields({QStringLiteral("valor")});
                if (!metaFiscal.isEmpty())
                    row.setValue(QStringLiteral("bimatual"),
                                 statementValue(metaFiscal, 0, QStringLiteral("valor")));
            }
        }
        // Each row is written before the next one is appended; `finish` runs once, after the loop.
        frame.write();
    }
    frame.finish();
}

} // namespace quorv8::siai
