// Anexo 42: the reporting body's registration data. Each entity with its
// legal data and address (record 1), its authorising officer (record 2),
// each budget unit (record 3) and who authorises the unit's expenses on the
// day of generation (record 4). No sequence field; the trailer is "9".

#include "core/db/firebird.h"
#include "core/generation/autorizador.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/writers.h"

namespace quorv8
{

namespace
{

// A DATE column as dd/mm/yyyy; empty for NULL.
QString dateText(const db::Value &v)
{
    // A NULL date gives an empty string, which callers test with trimmed().isEmpty() to log a
    // missing date. A non-NULL date is always ten characters (two-digit day, two-digit month,
    // four-digit year), the width left between the date field and the next field in records 1 and
    // 3.
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// A mandate year after its day and month; nothing (blanks) without one.
QString mandate(const QString &dayMonth, const QString &year)
{
    // A blank or all-space year returns an empty string rather than a bare "01/01/", so the field
    // gets no day and month without a year. A four-digit year gives ten characters, the width of
    // the DATAINICIO and DATAFIM code fields in record 2.
    if (year.trimmed().isEmpty())
        return QString();
    return dayMonth + year;
}

// The Anexo 42 queries read PARAMORC and the TIPO 1 entity through
// single-row subqueries; a second row would stop them with Firebird's
// "multiple rows in singleton select", which tells the user nothing.
void checkSingleRows(db::Connection &conexao)
{
    // COUNT(*) goes through toInt() and is widened to qint64. An empty table gives 0 and passes,
    // so only two or more rows stop the run.
    const qint64 paramorc =
        db::queryValue(conexao, QStringLiteral("SELECT COUNT(*) FROM PARAMORC")).toInt();
    // run() calls this before m_out.begin(), so the error is raised before any record is written.
    if (paramorc > 1)
        throw db::DbError(
            QStringLiteral("A tabela PARAMORC (parâmetros do orçamento) tem %1 registros; deve "
                           "ter um só, com a lei orçamentária do exercício!!!")
                .arg(paramorc));
    // Record 3's CODINSTUG column reads this entity through a single-row subquery, so it gets the
    // same check.
    const qint64 prefeituras = db::queryValue(conexao, QStringLiteral("SELECT COUNT(*) FROM "
                                                                      "TABEMPRESA WHERE TIPO = 1"))
                                   .toInt();
    if (prefeituras > 1)
        throw db::DbError(QStringLiteral("A tabela TABEMPRESA tem %1 entidades com TIPO 1 "
                                         "(Prefeitura); deve ter uma só!!!")
                              .arg(prefeituras));
}

// Writes one run of Anexo 42 in a fixed order: records 1, 2, 3, then 4. Each group's rows are read
// whole before they are written, so the frame's progress total can grow by that group's count
// first.
class Anx42Writer
{
public:
    // m_ctx is a reference into the frame's run context, so the writer must not outlive out.
    Anx42Writer(CourtFileFrame &out, db::Connection &conexao)
        : m_out(out), m_ctx(out.run()), m_conexao(conexao)
    {
    }

    void run();

private:
    // Each missing-data message from this writer passes the same final argument, 1, to the frame.
    void log(const QString &reg, const QString &tabela, const QString &campo)
    {
        m_out.log(reg, tabela, campo, 1);
    }
    // The rows of a query, read whole so the progress bar knows their count.
    QList<QVariantMap> rows(const QString &sql, const QVariantList &params);

    CourtFileFrame &m_out;
    const GenerationContext &m_ctx;
    db::Connection &m_conexao;
};

// Each column is keyed by its upper-cased name. str, val and fromRow can then look up names such
// as "DTNORMA" or "BAIRRO" whether or not the SQL quoted the alias.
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

// An absent key yields an invalid QVariant, whose isNull() is true, so a missing column and a NULL
// column both give an empty string.
QString str(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QLatin1String(column));
    return v.isNull() ? QString() : db::Value(v).toString();
}

// An absent key wraps an invalid QVariant, which dateText treats as NULL.
db::Value val(const QVariantMap &row, const char *column)
{
    return db::Value(row.value(QLatin1String(column)));
}

// The row's columns into the record's fields of the same names.
CourtRecord fromRow(CourtRecord r, const QVariantMap &row)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (r.layout().indexOf(it.key()) >= 0)
            r.set(it.key(), db::Value(it.value()));
    return r;
}

void Anx42Writer::run()
{
    // Runs first, so a duplicated PARAMORC row or Prefeitura entity stops the run before anything
    // is queried or written.
    checkSingleRows(m_conexao);

    // Entity and branch conditions: one entity, and the budget units of its
    // branch (the legislative one for a chamber).
    const bool consolidated = m_ctx.empresa.isEmpty() || m_ctx.empresa == u"0";
    QString entityCondition, branchCondition;
    QVariantList entityParams;
    if (!consolidated) {
        entityCondition = QStringLiteral(" WHERE A.EMPRESA = ? ");
        entityParams << m_ctx.empresa;
        // A missing entity gives a NULL TIPO, which falls to the PODER '02' branch, as does any
        // TIPO other than 2.
        const db::Value tipo = db::queryValue(
            m_conexao, QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"),
            {m_ctx.empresa});
        branchCondition = !tipo.isNull() && tipo.toInt() == 2
                              ? QStringLiteral(" AND PODER = '01' ")
                              : QStringLiteral(" AND PODER = '02' ");
    }

    // NORMA and DTNORMA come from PARAMORC, so every entity row carries the same budget law. The
    // aliases match record 1's field names, so fromRow fills them without further mapping.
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
    // The progress total starts with the entity count. Each later group adds its own count through
    // addSteps once its rows are read.
    m_out.begin(int(entidades.size()));

    for (const QVariantMap &e : entidades) {
        // A missing law date is only logged; the record is still written.
        const QString dtNorma = dateText(val(e, "DTNORMA"));
        if (dtNorma.trimmed().isEmpty())
            log(QStringLiteral("1"), QStringLiteral("DATA DA LEI"),
                QStringLiteral("DATA DA LEI ORÇAMENTÁRIA"));
        m_out.write(fromRow(m_out.record(u'1'), e));
        m_out.step();
    }

    // Reads the same TABEMPRESA rows as record 1, filtered the same way, so there is one record 2
    // per record 1.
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
    m_out.addSteps(int(ordenadores.size()));
    for (const QVariantMap &o : ordenadores) {
        const QString nome = str(o, "NOME");
        if (nome.trimmed().isEmpty())
            log(QStringLiteral("2"), QStringLiteral("NOME RESPONSÁVEL"),
                QStringLiteral("NOME DO RESPONSÁVEL DA UNIDADE GESTORA"));
        // fromRow first copies the raw DATAINICIO and DATAFIM columns. The two set calls then
        // overwrite them, treating the stored values as years: a year yields "01/01/" or "31/12/"
        // followed by that year, and a blank year yields an empty field.
        m_out.write(fromRow(m_out.record(u'2'), o)
                        .set(QStringLiteral("DATAINICIO"),
                             mandate(QStringLiteral("01/01/"), str(o, "DATAINICIO")))
                        .set(QStringLiteral("DATAFIM"),
                             mandate(QStringLiteral("31/12/"), str(o, "DATAFIM"))));
        m_out.step();
    }

    // Record 3 ends with the entity chosen for the run, not the unit's.
    const qint64 entidadeRun = m_ctx.entidade;
    // No parameters: branchCondition is a literal, so the empty list matches its lack of
    // placeholders.
    const QList<QVariantMap> unidades =
        rows(QStringLiteral("SELECT A.codlo AS \"CODINSTITUT\", A.nome, '1' AS \"SITU\", "
                            "A.lei_numero AS \"NORMA\", A.dt_lei AS \"DTNORMA\", (SELECT "
                            "Z.EMPRESA FROM TABEMPRESA Z WHERE Z.tipo = 1) AS CODINSTUG FROM "
                            "tabunidade A  WHERE A.poder <> '99' ") +
                 branchCondition,
             {});
    m_out.addSteps(int(unidades.size()));
    for (const QVariantMap &u : unidades) {
        const QString codlo = str(u, "CODINSTITUT");
        const QString dtNorma = dateText(val(u, "DTNORMA"));
        if (dtNorma.trimmed().isEmpty())
            log(QStringLiteral("3"), QStringLiteral("DATA DA LEI"),
                QStringLiteral("DATA DA LEI DA UNIDADE ORÇAMENTÁRIA: ") + codlo);
        // ENTIDADE has no column in the query, so setInteger fills it after fromRow rather than
        // overwriting row data.
        m_out.write(
            fromRow(m_out.record(u'3'), u).setInteger(QStringLiteral("ENTIDADE"), entidadeRun));
        m_out.step();
    }

    // The same unit set as record 3 is read again, with only the code, name and situation columns.
    const QList<QVariantMap> autorizadas =
        rows(QStringLiteral("SELECT A.codlo AS \"CODINSTITUT\", A.nome, '1' AS \"SITU\" FROM "
                            "tabunidade A  WHERE A.poder <> '99' ") +
                 branchCondition,
             {});
    m_out.addSteps(int(autorizadas.size()));
    // The autorizador shares the run's connection. Each of CPF, NOME and CARGO comes from a
    // separate Retorna_Autorizador call with the same date, unit and entity.
    Autorizador autorizador(m_conexao);
    // Uses the context's clock, so record 4 names whoever authorises on the day of generation, not
    // at the end of the period.
    const QString hoje = m_ctx.now().date().toString(QStringLiteral("dd/MM/yyyy"));
    const int entidade = m_ctx.entidade;
    for (const QVariantMap &u : autorizadas) {
        const QString codlo = str(u, "CODINSTITUT");
        m_out.write(
            m_out.record(u'4')
                .set(QStringLiteral("CPF"),
                     autorizador.Retorna_Autorizador(QStringLiteral("CPF"), hoje, codlo, entidade))
                .set(QStringLiteral("NOME"),
                     autorizador.Retorna_Autorizador(QStringLiteral("NOME"), hoje, codlo, entidade))
                .set(QStringLiteral("CARGO"), autorizador.Retorna_Autorizador(
                                                  QStringLiteral("CARGO"), hoje, codlo, entidade))
                .set(QStringLiteral("CODINSTITUT"), codlo));
        m_out.step();
    }
}

} // namespace

// Each field starts at a 1-based column, and the next field starts where the previous one ends. In
// record 1, for example, number(2, 10) covers columns 2 to 11 and text(12, 100) starts right
// after. Record 1 ends at column 382, records 2 and 4 at 370, and record 3 at 388.
const FileLayout &anexo42Layout()
{
    using namespace layout;
    // zeros10 is used only while the static layout below is first built; later calls build it but
    // it is not read.
    const QString zeros10(10, u'0');
    // A function-local static is built once, on the first call, and every caller gets a reference
    // to the same object.
    static const FileLayout declared{
        QStringLiteral("A42"),
        QStringLiteral("Anexo 42: unidades gestoras, ordenadores e unidades orçamentárias"),
        {
            header(QStringLiteral("0ANEXO42"), 10),
            record(
                QStringLiteral("1"), QStringLiteral("Unidade gestora"),
                {
                    fixed(1, QStringLiteral("1")),
                    number(2, 10, QStringLiteral("CODINSTITUT"), QStringLiteral("entidade")),
                    text(12, 100, QStringLiteral("UNIDADEGESTORA"), QStringLiteral("nome")),
                    withoutSeparators(
                        number(112, 14, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"))),
                    code(126, 1, QStringLiteral("PERSONALIDADE"), QStringLiteral("personalidade")),
                    code(127, 1, QStringLiteral("ADMINISTRACAO"), QStringLiteral("administração")),
                    code(128, 2, QStringLiteral("NATUREZA"), QStringLiteral("natureza")),
                    code(130, 1, QStringLiteral("SITU"), QStringLiteral("situação")),
                    code(131, 20, QStringLiteral("NORMA"), QStringLiteral("lei orçamentária")),
                    date(151, QStringLiteral("DTNORMA"), QStringLiteral("data da lei")),
                    text(161, 50, QStringLiteral("LOGRADOURO"), QStringLiteral("logradouro")),
                    text(211, 50, QStringLiteral("BAIRRO"), QStringLiteral("bairro")),
                    blanks(261, 10),
                    blanks(271, 50),
                    number(321, 10, QStringLiteral("CEP"), QStringLiteral("CEP")),
                    text(331, 50, QStringLiteral("CIDADE"), QStringLiteral("cidade")),
                    code(381, 2, QStringLiteral("UF"), QStringLiteral("UF")),
                }),
            record(
                QStringLiteral("2"), QStringLiteral("Ordenador da unidade gestora"),
                {
                    fixed(1, QStringLiteral("2")),
                    withoutSeparators(number(2, 11, QStringLiteral("CPF"), QStringLiteral("CPF"))),
                    text(13, 100, QStringLiteral("NOME"), QStringLiteral("nome")),
                    text(113, 30, QStringLiteral("CARGO"), QStringLiteral("cargo")),
                    fixed(143, QStringLiteral("3")),
                    code(144, 10, QStringLiteral("DATAINICIO"),
                         QStringLiteral("início do mandato")),
                    code(154, 10, QStringLiteral("DATAFIM"), QStringLiteral("fim do mandato")),
                    text(164, 50, QStringLiteral("LOGRADOURO"), QStringLiteral("logradouro")),
                    text(214, 50, QStringLiteral("BAIRRO"), QStringLiteral("bairro")),
                    blanks(264, 5),
                    blanks(269, 50),
                    number(319, 10, QStringLiteral("CEP"), QStringLiteral("CEP")),
                    text(329, 30, QStringLiteral("CIDADE"), QStringLiteral("cidade")),
                    code(359, 2, QStringLiteral("UF"), QStringLiteral("UF")),
                    number(361, 10, QStringLiteral("CODINSTITUT"), QStringLiteral("entidade")),
                }),
            record(QStringLiteral("3"), QStringLiteral("Unidade orçamentária"),
                   {
                       fixed(1, QStringLiteral("3")),
                       number(2, 10, QStringLiteral("CODINSTITUT"), QStringLiteral("unidade")),
                       text(12, 100, QStringLiteral("NOME"), QStringLiteral("nome")),
                       fixed(112, QString(14, u'0')),
                       code(126, 1, QStringLiteral("SITU"), QStringLiteral("situação")),
                       code(127, 20, QStringLiteral("NORMA"), QStringLiteral("lei")),
                       date(147, QStringLiteral("DTNORMA"), QStringLiteral("data da lei")),
                       blanks(157, 50),
                       blanks(207, 50),
                       blanks(257, 10),
                       blanks(267, 50),
                       fixed(317, zeros10),
                       blanks(327, 50),
                       blanks(377, 2),
                       number(379, 10, QStringLiteral("ENTIDADE"),
                              QStringLiteral("entidade escolhida na geração")),
                   }),
            record(
                QStringLiteral("4"), QStringLiteral("Ordenador da unidade orçamentária"),
                {
                    fixed(1, QStringLiteral("4")),
                    withoutSeparators(number(2, 11, QStringLiteral("CPF"), QStringLiteral("CPF"))),
                    text(13, 100, QStringLiteral("NOME"), QStringLiteral("nome")),
                    text(113, 30, QStringLiteral("CARGO"), QStringLiteral("cargo")),
                    fixed(143, QStringLiteral("3")),
                    blanks(144, 20),
                    blanks(164, 50),
                    blanks(214, 50),
                    blanks(264, 5),
                    blanks(269, 50),
                    fixed(319, zeros10),
                    blanks(329, 30),
                    blanks(359, 2),
                    number(361, 10, QStringLiteral("CODINSTITUT"), QStringLiteral("unidade")),
                }),
            record(QStringLiteral("9"), QStringLiteral("Finalizador"),
                   {fixed(1, QStringLiteral("9"))}),
        }};
    return declared;
}

// Each call builds a fresh writer, runs it and discards it, so no state carries from one
// generation to the next.
void Anx42(CourtFileFrame &out, db::Connection &conexao)
{
    Anx42Writer(out, conexao).run();
}

} // namespace quorv8
