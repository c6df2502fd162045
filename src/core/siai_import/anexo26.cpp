// Anexo 26 (bank statements): the bank accounts with cash movements in the
// bimester's two months, numbered in the order the accounting database
// returns them.

#include "core/db/firebird.h"
#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"

namespace quorv8::siai
{

namespace
{

// A null database value becomes an invalid QVariant, so its column is left null rather than set to
// an empty string.
QVariant text(const db::Value &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

} // namespace

void importAnexo26(ImportJob &job)
{
    // DISTINCT yields one row per distinct bank, agency prefix, account, description and holder;
    // the selection filter's clause and parameters are appended after the month test.
    QString sql = QStringLiteral(
        "SELECT DISTINCT B.BANCO, SUBSTRING(B.AGENCIA FROM 1 FOR 4) AS AGENCIA,A.CONTA AS "
        "CONTA_CORRENTE, B.RECUR AS DESCRICAO_CONTA, C.NOME AS TITULAR_CONTA FROM ORDCAI A "
        "INNER JOIN DESCON B ON B.CONTA = A.CONTA INNER JOIN TABEMPRESA C ON C.EMPRESA = "
        "B.EMPRESA WHERE EXTRACT(MONTH FROM A.DTLAN) IN (?,?) ");
    // For bimester 3 the two months are "05" and "06": 2*3-1 and 2*3, zero-padded.
    QVariantList params{job.month(1), job.month(2)};
    job.filtro.appendTo(sql, params);
    // The query runs before start(), so the accounting database is read even if the user then
    // keeps the existing rows; that path closes the statement before returning.
    db::Statement accounts(*job.conexao, sql);
    accounts.execute(params);

    PeriodFrame frame(job, 26, QStringLiteral("TABANEXO26EXTRATOS"));
    if (!frame.start()) {
        accounts.close();
        return;
    }
    frame.showWait();

    MemTable &row = frame.target();
    // idConta restarts at 1 on every run and follows the order in which the query returns its
    // rows.
    int idConta = 1;
    while (accounts.next()) {
        row.append();
        row.setValue(QStringLiteral("idConta"), idConta);
        row.setValue(QStringLiteral("BimReferencia"), job.periodKey());
        row.setValue(QStringLiteral("Banco"), text(accounts.value(QStringLiteral("BANCO"))));
        const QVariant agencia = text(accounts.value(QStringLiteral("AGENCIA")));
        // An agency that is null or only spaces leaves Agencia unset.
        if (!agencia.toString().trimmed().isEmpty())
            row.setValue(QStringLiteral("Agencia"), agencia);
        row.setValue(QStringLiteral("Conta_Corrente"),
                     text(accounts.value(QStringLiteral("CONTA_CORRENTE"))));
        row.setValue(QStringLiteral("Descricao_Conta"),
                     text(accounts.value(QStringLiteral("DESCRICAO_CONTA"))));
        row.setValue(QStringLiteral("Titular_Conta"),
                     text(accounts.value(QStringLiteral("TITULAR_CONTA"))));
        frame.write();
        ++idConta;
    }
    accounts.close();
    frame.finish();
}

} // namespace quorv8::siai
