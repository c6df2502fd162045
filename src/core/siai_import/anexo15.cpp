// Anexo 15 (personnel expense against net current revenue) from the
// personnel expense statement, computed afresh for the run.

#include "core/fiscal/tdm.h"
#include "core/shell/funcoes.h"
#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"

#include <optional>

namespace quorv8::siai
{

namespace
{

// What a court field takes from the statement: its line, and whether it
// carries the inscribed payables as restosaPagar (or, for field 13, adds
// them to the twelve-month figure).
struct Source {
    int tipo;
    enum { Total, TotalAndPayables, TotalPlusPayables } kind;
};

std::optional<Source> sourceOf(const QString &campo)
{
    bool ok = false;
    const int code = campo.trimmed().toInt(&ok);
    if (!ok || campo.trimmed() != QString::number(code))
        return std::nullopt;
    if (code >= 1 && code <= 9)
        return Source{code, Source::TotalAndPayables};
    switch (code) {
    case 11:
        return Source{10, Source::TotalAndPayables};
    case 12:
        return Source{11, Source::TotalAndPayables};
    case 13:
        return Source{11, Source::TotalPlusPayables};
    case 14:
        return Source{12, Source::Total};
    case 15:
        return Source{13, Source::Total};
    case 16:
        return Source{15, Source::Total};
    case 17:
        return Source{16, Source::Total};
    default:
        return std::nullopt; // "10" and unknown codes: the key only
    }
}

} // namespace

void importAnexo15(ImportJob &job)
{
    PeriodFrame frame(job, 15, QStringLiteral("TABANEXO15MOVIMENTO"));
    if (!frame.start())
        return;

    fiscal::TDM dm(*job.conexao, job.conexaoAnt, job.dataDir, job.ui);
    dm.Calcula_RCL();
    dm.Calcula_Despesa(job.month(2), job.year, QString());
    MemTable &statement = dm.CdsXML;

    MemTable campos;
    frame.select(campos, QStringLiteral("SELECT * FROM TABANEXO15CAMPOS "));

    MemTable &row = frame.target();
    for (campos.first(); !campos.eof(); campos.next()) {
        const QString campo = campos.fieldByName(QStringLiteral("campo")).asString();
        row.append();
        row.setValue(QStringLiteral("BimReferencia"), job.periodKey());
        row.setValue(QStringLiteral("Campo"), campo);
        if (const std::optional<Source> source = sourceOf(campo)) {
            double total = 0, payables = 0;
            if (statement.locate(QStringLiteral("Tipo"), QString::number(source->tipo))) {
                total = Arredonda(statement.fieldByName(QStringLiteral("Total")).asDouble(), 2);
                payables =
                    Arredonda(statement.fieldByName(QStringLiteral("INSCEXERC")).asDouble(), 2);
            }
            switch (source->kind) {
            case Source::TotalAndPayables:
                row.setValue(QStringLiteral("ult12mes"), total);
                row.setValue(QStringLiteral("restosaPagar"), payables);
                break;
            case Source::TotalPlusPayables:
                // Two amounts of two decimals: their float sum is rounded again.
                row.setValue(QStringLiteral("ult12mes"), Arredonda(total + payables, 2));
                break;
            case Source::Total:
                row.setValue(QStringLiteral("ult12mes"), total);
                break;
            }
        }
        frame.write();
    }
    frame.finish();
}

} // namespace quorv8::siai
