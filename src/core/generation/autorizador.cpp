/*
 * Returns an authorizer's name, cargo or CPF by trying four lookups in turn and taking the first
 * non-blank answer. They are the entity's ORDENPER period covering a day, the unit's
 * TABAUTORIZADOR row, the entity's TABEMPRESA row and finally CADCLI. Each Lookup keeps its
 * prepared statement, the last parameters and the first row of the last result. Repeated calls
 * with the same arguments therefore do not query again.
 */
#include "core/generation/autorizador.h"

#include <QDate>

namespace quorv8
{

Autorizador::Autorizador(db::Connection &conexao)
    : m_porPeriodo(conexao, QStringLiteral("SELECT * FROM ORDENPER WHERE PERINICI <= ? AND "
                                           "PERFINAL >= ? AND EMPRESA = ?")),
      m_porUnidade(conexao, QStringLiteral("SELECT * FROM TABAUTORIZADOR WHERE CODLO = ?")),
      m_porEntidade(conexao, QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?")),
      m_padrao(conexao, QStringLiteral("SELECT * FROM CADCLI"))
{
}

QString Autorizador::firstRow(Lookup &l, const QVariantList &params, const QString &column)
{
    // Runs the query only when the parameters differ from the last call; an empty result is cached
    // too.
    if (!l.asked || l.params != params) {
        l.row.clear();
        l.q.execute(params);
        // Column names are upper-cased here and when searching, so the column is found whatever
        // case either side uses.
        if (l.q.next())
            for (int i = 0; i < l.q.columnCount(); ++i)
                l.row.insert(l.q.columnName(i).toUpper(), l.q.value(i).toString());
        l.q.close();
        l.params = params;
        l.asked = true;
    }
    // A lookup with no row yields an empty text rather than the missing-column error.
    if (l.row.isEmpty())
        return {};
    const auto found = l.row.constFind(column.toUpper());
    if (found == l.row.cend())
        throw db::DbError(
            QStringLiteral("Coluna não encontrada no resultado do comando: %1").arg(column));
    return *found;
}

QString Autorizador::Retorna_Autorizador(const QString &campo, const QString &data,
                                         const QString &codlo, int entidade)
{
    // Any campo other than NOME, CARGO or CPF returns empty before any query runs.
    const int item = campo == u"NOME" ? 0 : campo == u"CARGO" ? 1 : campo == u"CPF" ? 2 : -1;
    if (item < 0)
        return {};

    QString result;
    if (entidade > 0 && !data.trimmed().isEmpty()) {
        // The day as a date when it reads as one; otherwise the text as
        // given, with dots, as the database reads dates.
        const QDate day = QDate::fromString(data.trimmed(), QStringLiteral("dd/MM/yyyy"));
        const QVariant when =
            day.isValid() ? QVariant(day) : QVariant(QString(data).replace(u'/', u'.'));
        static const char *const columns[] = {"AUTORIZADOR_NOME", "AUTORIZADOR_CARGO", "CPF"};
        result = firstRow(m_porPeriodo, {when, when, entidade}, QLatin1String(columns[item]));
        if (!result.trimmed().isEmpty())
            return result;
    }
    if (!codlo.trimmed().isEmpty()) {
        static const char *const columns[] = {"NOME", "CARGO", "CPF"};
        result = firstRow(m_porUnidade, {codlo}, QLatin1String(columns[item]));
        if (!result.trimmed().isEmpty())
            return result;
    }
    if (entidade > 0) {
        static const char *const columns[] = {"NOME_ORDENA", "CARGO_ORDENA", "CPF_ORDENA"};
        result = firstRow(m_porEntidade, {entidade}, QLatin1String(columns[item]));
    }
    // CPF has no CADCLI fallback, so a CPF still blank here is returned empty.
    if (result.trimmed().isEmpty()) {
        if (item == 2)
            return {};
        result = firstRow(m_padrao, {},
                          item == 0 ? QStringLiteral("AUTORIZN") : QStringLiteral("AUTORIZC"));
    }
    return result;
}

} // namespace quorv8
