// Anexo 12 (health spending) from the RREO Annex 16 statement.

#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/statement_lines.h"

namespace quorv8::siai
{

void importAnexo12(ImportJob &job)
{
    PeriodFrame frame(job, 12, QStringLiteral("TABANEXO12MOVIMENTO"));
    if (!frame.start())
        return;
    MemTable lines;
    frame.select(lines, QStringLiteral("select * from tabanexo12campos ORDER BY CAMPO ASC"));
    frame.showWait();

    MemTable xml;
    job.loadStatement(xml, QStringLiteral("RREO_ANX16.XML"));
    const LineIndex index(xml, QStringLiteral("LINHARN"));

    static const std::pair<const char *, const char *> columns[] = {
        {"inicial", "prev_inicial"}, {"previsao", "prev_atual"}, {"ateobimestre", "acumulada"},
        {"rpnp", "nprocessado"},     {"porcentagem", "perc"},
    };

    MemTable &row = frame.target();
    for (lines.first(); !lines.eof(); lines.next()) {
        // The campo value goes into the row exactly as the field list holds it; lineNumber
        // converts it only for the lookup in the LINHARN index.
        const QVariant campo = lines.value(QStringLiteral("campo"));
        row.append();
        row.setValue(QStringLiteral("bimreferencia"), job.periodKey());
        row.setValue(QStringLiteral("campo"), campo);
        const int found = index.first(lineNumber(campo));
        // A line that is found passes its values through unchanged, with no rescaling; a line that
        // is missing gets 0.0 in each of the five columns.
        for (const auto &[column, field] : columns) {
            row.setValue(QString::fromLatin1(column),
                         found >= 0 ? statementValue(xml, found, QString::fromLatin1(field))
                                    : QVariant(0.0));
        }
        frame.write();
    }
    frame.finish();
}

} // namespace quorv8::siai
