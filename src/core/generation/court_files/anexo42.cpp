// Anexo 42: the reporting body's registration data. Each entity with its
// legal data and address (record 1), its authorising officer (record 2),
// each budget unit (record 3) and who authorises the unit's expenses on the
// day of generation (record 4). No sequence field; the trailer is "9".

#include "core/db/firebird.h"
#include "core/generation/autorizador.h"
#include "core/generation/court_records.h"
#include "core/generation/error_log.h"
#include "core/generation/generation_context.h"
#include "core/generation/output_file.h"
#include "core/generation/periodo.h"
#include "core/generation/record_encoding.h"
#include "core/generation/writers.h"
#include "core/interaction/interaction.h"

namespace quorv8
{

namespace
{

// A text field of the layout: blank-filled, and cut at its width, so a long
// value from the database never shifts the fields after it.
QString textField(const QString &value, int width)
{
    return TamString(value.left(width), width);
}

QString documentField(QString doc, int width)
{
    doc.remove(u'.');
    doc.remove(u'/');
    doc.remove(u'-');
    return TamValor(doc, width);
}

// A DATE column as dd/mm/yyyy; empty for NULL.
QString dateText(const db::Value &v)
{
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// A mandate year after its day and month, or 10 blanks.
QString mandate(const QString &dayMonth, const QString &year)
{
    if (year.trimmed().isEmpty())
        return Vazio(10);
    return textField(dayMonth + year, 10);
}

// The Anexo 42 queries read PARAMORC and the TIPO 1 entity through
// single-row subqueries; a second row would stop them with Firebird's
// "multiple rows in singleton select", which tells the user nothing.
void checkSingleRows(db::Connection &conexao)
{
    const qint64 paramorc =
        db::queryValue(conexao, QStringLiteral("SELECT COUNT(*) FROM PARAMORC")).toInt();
    if (paramorc > 1)
        throw db::DbError(
            QStringLiteral("A tabela PARAMORC (parâmetros do orçamento) tem %1 registros; deve "
                           "ter um só, com a lei orçamentária do exercício!!!")
                .arg(paramorc));
    const qint64 prefeituras = db::queryValue(conexao, QStringLiteral("SELECT COUNT(*) FROM "
                                                                      "TABEMPRESA WHERE TIPO = 1"))
                                   .toInt();
    if (prefeituras > 1)
        throw db::DbError(QStringLiteral("A tabela TABEMPRESA tem %1 entidades com TIPO 1 "
                                         "(Prefeitura); deve ter uma só!!!")
                              .arg(prefeituras));
}

class Anx42Writer
{
public:
    Anx42Writer(GenerationContext &ctx, db::Connection &conexao)
        : m_ctx(ctx), m_conexao(conexao), m_out(ctx),
          m_nomeLog(courtFileName(QStringLiteral("A42"), ctx.bim, ctx.ano, true))
    {
    }

    void run();

private:
    void write(const QString &record)
    {
        m_out.writeRecord(record);
        ++m_ctx.SeqRegistro;
    }
    void step()
    {
        if (!m_ctx.interaction)
            return;
        ++m_p1;
        m_ctx.interaction->progress(ProgressBar::CurrentFile, m_p1, qMax(m_p1, m_p1Max));
        m_ctx.interaction->processEvents();
    }
    void log(const QString &reg, const QString &tabela, const QString &campo)
    {
        Log_erro(m_ctx, m_nomeLog, reg, m_ctx.SeqRegistro, tabela, campo, 1);
    }
    // The rows of a query, read whole so the progress bar knows their count.
    QList<QVariantMap> rows(const QString &sql, const QVariantList &params);

    GenerationContext &m_ctx;
    db::Connection &m_conexao;
    OutputFile m_out;
    QString m_nomeLog;
    int m_p1 = 0;
    int m_p1Max = 1;
};

QList<QVariantMap> Anx42Writer::rows(const QString &sql, const QVariantList &params)
{
    QList<QVariantMap> list;
    db::Statement q(m_conexao, sql);
    q.execute(params);
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.columnCount(); ++i)
            row.insert(q.columnName(i).toUpper(), q.value(i).variant());
        list.append(row);
    }
    return list;
}

QString str(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QLatin1String(column));
    return v.isNull() ? QString() : cleanText(db::Value(v).toString());
}

db::Value val(const QVariantMap &row, const char *column)
{
    return db::Value(row.value(QLatin1String(column)));
}

void Anx42Writer::run()
{
    checkSingleRows(m_conexao);

    m_ctx.error = 0;
    m_ctx.SeqRegistro = 1;
    if (m_ctx.interaction)
        m_ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);
    m_out.CRIAR_ARQ(courtFileName(QStringLiteral("A42"), m_ctx.bim, m_ctx.ano));

    // Entity and branch conditions: one entity, and the budget units of its
    // branch (the legislative one for a chamber).
    const bool consolidated = m_ctx.empresa.isEmpty() || m_ctx.empresa == u"0";
    QString entityCondition, branchCondition;
    QVariantList entityParams;
    if (!consolidated) {
        entityCondition = QStringLiteral(" WHERE A.EMPRESA = ? ");
        entityParams << m_ctx.empresa;
        const db::Value tipo = db::queryValue(
            m_conexao, QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"),
            {m_ctx.empresa});
        branchCondition = !tipo.isNull() && tipo.toInt() == 2
                              ? QStringLiteral(" AND PODER = '01' ")
                              : QStringLiteral(" AND PODER = '02' ");
    }

    const QList<QVariantMap> entidades = rows(
        QStringLiteral(
            "SELECT  (select Z.lei from paramorc Z) AS \"NORMA\",  (select Z.dtlei from paramorc "
            "Z) AS \"DTNORMA\",     A.empresa AS \"CODINSTITUT\",     A.nome AS "
            "\"UNIDADEGESTORA\",     A.cgc AS \"CNPJ\",     '1' AS \"PERSONALIDADE\",     CASE "
            "WHEN A.adm = 'D' THEN '1' else '2' END AS \"ADMINISTRACAO\",     CASE WHEN A.tipo = "
            "'1' THEN '11'          WHEN A.tipo = '2' THEN '03'          WHEN A.tipo = '3' THEN "
            "'12'          WHEN A.tipo = '4' THEN '07'          WHEN A.tipo = '5' THEN '02'     "
            "     WHEN A.tipo = '6' THEN '05'          WHEN A.tipo = '7' THEN '04'          WHEN "
            "A.tipo = '8' THEN '07'          WHEN A.tipo = '9' THEN '13'          WHEN A.tipo = "
            "'10' THEN '09' end as \"NATUREZA\",     '1' AS \"SITU\",     A.ENDERECO AS "
            "\"LOGRADOURO\",     A.bairro, A.cep,     (SELECT Z.cid FROM CADCLI Z) AS "
            "\"CIDADE\",     (SELECT Z.est FROM CADCLI Z) AS \"UF\" FROM TABEMPRESA A ") +
            entityCondition,
        entityParams);
    m_p1Max = int(entidades.size()) + 2;

    write(headerRecord(m_ctx, QStringLiteral("0ANEXO42"), 10));
    step();

    for (const QVariantMap &e : entidades) {
        const QString dtNorma = dateText(val(e, "DTNORMA"));
        if (dtNorma.trimmed().isEmpty())
            log(QStringLiteral("1"), QStringLiteral("DATA DA LEI"),
                QStringLiteral("DATA DA LEI ORÇAMENTÁRIA"));
        write(QStringLiteral("1") + TamValor(str(e, "CODINSTITUT"), 10) +
              textField(str(e, "UNIDADEGESTORA"), 100) + documentField(str(e, "CNPJ"), 14) +
              textField(str(e, "PERSONALIDADE"), 1) + textField(str(e, "ADMINISTRACAO"), 1) +
              textField(str(e, "NATUREZA"), 2) + textField(str(e, "SITU"), 1) +
              textField(str(e, "NORMA"), 20) + textField(dtNorma, 10) +
              textField(str(e, "LOGRADOURO"), 50) + textField(str(e, "BAIRRO"), 50) + Vazio(10) +
              Vazio(50) + TamValor(str(e, "CEP"), 10) + textField(str(e, "CIDADE"), 50) +
              textField(str(e, "UF"), 2));
        step();
    }

    const QList<QVariantMap> ordenadores = rows(
        QStringLiteral("SELECT       A.inimandato_ordena AS \"DATAINICIO\",       "
                       "A.fimmandato_ordena AS \"DATAFIM\",       A.nome_ordena AS \"NOME\",    "
                       "   A.cpf_ordena AS \"CPF\",       A.cargo_ordena AS \"CARGO\",       "
                       "A.end_ordena AS \"LOGRADOURO\",       A.bairro_ordena AS \"BAIRRO\",    "
                       "   A.cep_ordena AS \"CEP\",       A.cidade_ordena AS \"CIDADE\",       "
                       "A.uf_ordena AS \"UF\",       A.empresa AS \"CODINSTITUT\" FROM TABEMPRESA "
                       "A ") +
            entityCondition,
        entityParams);
    m_p1Max += int(ordenadores.size());
    for (const QVariantMap &o : ordenadores) {
        const QString nome = str(o, "NOME");
        if (nome.trimmed().isEmpty())
            log(QStringLiteral("2"), QStringLiteral("NOME RESPONSÁVEL"),
                QStringLiteral("NOME DO RESPONSÁVEL DA UNIDADE GESTORA"));
        write(QStringLiteral("2") + documentField(str(o, "CPF"), 11) + textField(nome, 100) +
              textField(str(o, "CARGO"), 30) + QStringLiteral("3") +
              mandate(QStringLiteral("01/01/"), str(o, "DATAINICIO")) +
              mandate(QStringLiteral("31/12/"), str(o, "DATAFIM")) +
              textField(str(o, "LOGRADOURO"), 50) + textField(str(o, "BAIRRO"), 50) + Vazio(5) +
              Vazio(50) + TamValor(str(o, "CEP"), 10) + textField(str(o, "CIDADE"), 30) +
              textField(str(o, "UF"), 2) + TamValor(str(o, "CODINSTITUT"), 10));
        step();
    }

    // Record 3 ends with the entity chosen for the run, not the unit's.
    const QString entidadeRun = TamValor(consolidated ? QStringLiteral("0") : m_ctx.empresa, 10);
    const QList<QVariantMap> unidades =
        rows(QStringLiteral("SELECT A.codlo AS \"CODINSTITUT\", A.nome, '1' AS \"SITU\", "
                            "A.lei_numero AS \"NORMA\", A.dt_lei AS \"DTNORMA\", (SELECT "
                            "Z.EMPRESA FROM TABEMPRESA Z WHERE Z.tipo = 1) AS CODINSTUG FROM "
                            "tabunidade A  WHERE A.poder <> '99' ") +
                 branchCondition,
             {});
    m_p1Max += int(unidades.size());
    for (const QVariantMap &u : unidades) {
        const QString codlo = str(u, "CODINSTITUT");
        const QString dtNorma = dateText(val(u, "DTNORMA"));
        if (dtNorma.trimmed().isEmpty())
            log(QStringLiteral("3"), QStringLiteral("DATA DA LEI"),
                QStringLiteral("DATA DA LEI DA UNIDADE ORÇAMENTÁRIA: ") + codlo);
        write(QStringLiteral("3") + TamValor(codlo, 10) + textField(str(u, "NOME"), 100) +
              QString(14, u'0') + textField(str(u, "SITU"), 1) + textField(str(u, "NORMA"), 20) +
              textField(dtNorma, 10) + Vazio(50) + Vazio(50) + Vazio(10) + Vazio(50) +
              QString(10, u'0') + Vazio(50) + Vazio(2) + entidadeRun);
        step();
    }

    const QList<QVariantMap> autorizadas =
        rows(QStringLiteral("SELECT A.codlo AS \"CODINSTITUT\", A.nome, '1' AS \"SITU\" FROM "
                            "tabunidade A  WHERE A.poder <> '99' ") +
                 branchCondition,
             {});
    m_p1Max += int(autorizadas.size());
    Autorizador autorizador(m_conexao);
    const QString hoje = m_ctx.now().date().toString(QStringLiteral("dd/MM/yyyy"));
    const int entidade = consolidated ? 0 : m_ctx.empresa.toInt();
    for (const QVariantMap &u : autorizadas) {
        const QString codlo = str(u, "CODINSTITUT");
        const QString nome = cleanText(
            autorizador.Retorna_Autorizador(QStringLiteral("NOME"), hoje, codlo, entidade));
        const QString cargo = cleanText(
            autorizador.Retorna_Autorizador(QStringLiteral("CARGO"), hoje, codlo, entidade));
        const QString cpf = cleanText(
            autorizador.Retorna_Autorizador(QStringLiteral("CPF"), hoje, codlo, entidade));
        write(QStringLiteral("4") + documentField(cpf, 11) + textField(nome, 100) +
              textField(cargo, 30) + QStringLiteral("3") + Vazio(20) + Vazio(50) + Vazio(50) +
              Vazio(5) + Vazio(50) + QString(10, u'0') + Vazio(30) + Vazio(2) +
              TamValor(codlo, 10));
        step();
    }

    m_out.writeRecord(QStringLiteral("9"));
    step();
    m_out.FECHA_ARQ();
}

} // namespace

void Anx42(GenerationContext &ctx, db::Connection &conexao)
{
    Anx42Writer(ctx, conexao).run();
}

} // namespace quorv8
