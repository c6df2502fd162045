// Anexo 07 (payables carried over, by branch and body) from the RREO
// Annex 9 statement: one court row per filled row of the statement.

#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/statement_lines.h"

namespace quorv8::siai
{

void importAnexo07(ImportJob &job)
{
    // PeriodFrame::start opens the SIAI link and, when the period already has rows, asks before
    // replacing them; false means nothing changed, so the block returns and the frame's destructor
    // closes the link.
    PeriodFrame frame(job, 7, QStringLiteral("TABANEXO07MOVIMENTO"));
    if (!frame.start())
        return;
    frame.showWait();
    MemTable xml;
    job.loadStatement(xml, QStringLiteral("RREO_ANX09_462.XML"));

    // Pairs of court column and statement field: each field of the current statement row is copied
    // into its column as the statement holds it, with no rounding.
    static const std::pair<const char *, const char *> amounts[] = {
        {"RPPInscritosExercAnt", "rp_ant"}, {"RPPInscritosExercRef", "rp_exer"},
        {"RPPCancelados", "rp_canc"},       {"RPPPagos", "rp_pago"},
        {"RPPAPagar", "rp_apagar"},         {"RPNPInscritosExercAnt", "rpn_ant"},
        {"RPNPInscritos", "rpn_exer"},      {"RPNPCancelados", "rpn_canc"},
        {"RPNPPagos", "rpn_pago"},          {"RPNPAPagar", "rpn_apagar"},
    };

    MemTable &row = frame.target();
    int seq = 1;
    const int count = xml.recordCount();
    for (int r = 0; r < count; ++r) {
        // Rows whose tipoentidade is blank after trimming are skipped and take no sequence number,
        // so SEQ counts only the filled rows: 1, 2, 3 and so on.
        const QString tipo =
            statementValue(xml, r, QStringLiteral("tipoentidade")).toString().trimmed();
        if (tipo.isEmpty())
            continue; // title and total rows of the statement
        row.append();
        row.setValue(QStringLiteral("bimreferencia"), job.periodKey());
        row.setValue(QStringLiteral("SEQ"), seq);
        if (tipo == u"E")
            row.setValue(QStringLiteral("codigo_poder"), QStringLiteral("1"));
        else if (tipo == u"L")
            row.setValue(QStringLiteral("codigo_poder"), QStringLiteral("2"));
        else if (tipo == u"I")
            row.setValue(QStringLiteral("codigo_poder"), QStringLiteral("5"));
        row.setValue(QStringLiteral("orgao"), statementValue(xml, r, QStringLiteral("nome")));
        for (const auto &[column, field] : amounts)
            row.setValue(QString::fromLatin1(column),
                         statementValue(xml, r, QString::fromLatin1(field)));
        // Each row is written as soon as it is filled, but it stays uncommitted until finish().
        frame.write();
        ++seq;
    }
    frame.finish();
}

} // namespace quorv8::siai
