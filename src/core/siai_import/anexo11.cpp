// Anexo 11 (education spending) from the RREO Annex 10 statement.

#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/statement_lines.h"

namespace quorv8::siai
{

void importAnexo11(ImportJob &job)
{
    PeriodFrame frame(job, 11, QStringLiteral("TABANEXO11MOVIMENTO"));
    if (!frame.start())
        return;
    MemTable lines;
    // The court's field list drives the rows: there is one movement row per CAMPO, in ascending
    // order, whether or not the statement has that line.
    frame.select(lines, QStringLiteral("SELECT * FROM TABANEXO11MUNCAMPOS ORDER BY CAMPO ASC"));
    frame.showWait();

    MemTable xml;
    job.loadStatement(xml, QStringLiteral("ANX10_577.XML"));
    // Statement rows are looked up by their LINHARR value; the code treats a negative result from
    // first() as no such line.
    const LineIndex index(xml, QStringLiteral("LINHARR"));

    static const std::pair<const char *, const char *> columns[] = {
        {"Inicial", "PREV_INICIAL"},   {"Atualizada", "PREV_ATUAL"}, {"NoBimestre", "PERIODO"},
        {"ateoBimestre", "ACUMULADO"}, {"Percentual", "PERCENTUAL"},
    };
    // The columns hold four decimals; the statement's floats are rounded to them.
    auto amount = [](const Decimal &value) { return QVariant::fromValue(value.rescaled(4)); };

    MemTable &row = frame.target();
    for (lines.first(); !lines.eof(); lines.next()) {
        const int campo = int(lines.fieldByName(QStringLiteral("Campo")).asInt());
        row.append();
        row.setValue(QStringLiteral("BimReferencia"), job.periodKey());
        row.setValue(QStringLiteral("Campo"), campo);
        // A field with no statement line gets zero in every column, rescaled to four decimals like
        // the found amounts.
        const int found = index.first(campo);
        for (const auto &[column, field] : columns) {
            row.setValue(QString::fromLatin1(column),
                         amount(found >= 0 ? statementAmount(xml, found, QString::fromLatin1(field))
                                           : Decimal()));
        }
        // RPNP is always written as zero here and is not read from the statement.
        row.setValue(QStringLiteral("RPNP"), amount(Decimal()));
        frame.write();
    }
    frame.finish();
}

} // namespace quorv8::siai
