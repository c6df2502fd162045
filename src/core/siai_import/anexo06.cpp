// Anexo 06 (primary result) from the RREO Annex 7 statement and the
// payables file of the primary-result target.

#include "core/db/decimal.h"
#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/statement_lines.h"

namespace quorv8::siai
{

void importAnexo06(ImportJob &job)
{
    PeriodFrame frame(job, 6, QStringLiteral("TABANEXO06MOVIMENTO"));
    if (!frame.start())
        return;
    MemTable lines;
    frame.select(lines, QStringLiteral("select * from tabanexo06campos ORDER BY CAMPO ASC"));
    frame.showWait();

    MemTable xml;
    MemTable payables;
    job.loadStatement(xml, QStringLiteral("RREO_ANX07_462.XML"));
    job.loadStatement(payables, QStringLiteral("ANX7_RP_P441.XML"));
    const LineIndex index(xml, QStringLiteral("LINHARN"));
    // The first row of the payables file with NORDE = 'M'.
    int targetRow = -1;
    {
        // The loop stops at the first match, so `targetRow` stays -1 when no row has NORDE 'M'.
        const int norde = payables.checkedFieldIndex(QStringLiteral("NORDE"));
        for (int r = 0; r < payables.recordCount() && targetRow < 0; ++r) {
            if (payables.valueAt(r, norde).toString() == u"M")
                targetRow = r;
        }
    }

    // Each pair maps a target column to the statement column summed into it.
    static const std::pair<const char *, const char *> columns[] = {
        {"atualizada", "prev_atual"},        {"nobimestre", "PERIODO"},
        {"atebimanoatual", "acumulada"},     {"atebimanoatualrpnp", "rp_nao_processado"},
        {"atebimanoanterior", "acum_anter"}, {"atebimanoanteriorrpnp", "rp_nao_processado_anter"},
    };

    MemTable &row = frame.target();
    for (lines.first(); !lines.eof(); lines.next()) {
        const QVariant campo = lines.value(QStringLiteral("campo"));
        const int line = lineNumber(campo);
        row.append();
        row.setValue(QStringLiteral("bimreferencia"), job.periodKey());
        row.setValue(QStringLiteral("campo"), campo);
        // New for each line, so the sums never carry over between lines; a line with no statement
        // rows writes the default Decimal in all six columns.
        Decimal sums[std::size(columns)];
        if (line == 43) {
            // The primary-result target comes from the payables file alone.
            if (targetRow >= 0)
                sums[2] = statementAmount(payables, targetRow, QStringLiteral("valor01"));
        } else {
            // Unlike Anexo 05, every statement row with this LINHARN is added in, not just the
            // first.
            for (int r : index.rows(line)) {
                for (size_t c = 0; c < std::size(columns); ++c)
                    sums[c] += statementAmount(xml, r, QString::fromLatin1(columns[c].second));
            }
        }
        for (size_t c = 0; c < std::size(columns); ++c)
            row.setValue(QString::fromLatin1(columns[c].first), sums[c].toDouble());
        frame.write();
    }
    frame.finish();
}

} // namespace quorv8::siai
