// EMPBBAA: the commitments file of Anexo 14.
//
// Every commitment of the bimester with its payments, annulments and
// annulled payments, then what the bimester paid or annulled of commitments
// from earlier months of the year. The per-commitment queries are prepared
// once and executed again for each commitment.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/documento.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/record_encoding.h"
#include "core/generation/writers.h"

#include <QList>

namespace quorv8
{

namespace
{

// The invoice of a payment: the one of the settlement the payment order
// pays, else the commitment's first. `pkemp` is "?" (bound per commitment)
// or "R.PKEMP".
QString invoiceColumn(const QString &column, const QString &pkemp, const QString &gap)
{
    // Builds a COALESCE of two scalar subqueries. The first finds the invoice of the settlement
    // that R.ORDPG pays, reached through VIEWLIQ, DESSUB and SUBORD. If that gives NULL, the
    // second takes one invoice of the commitment. The first subquery refers to R, so the enclosing
    // query must name RATEIO_PAGAMENTO R. The joins are separate pieces glued together by gap,
    // which must contain whitespace. When pkemp is "?", each call adds one placeholder, ahead of
    // any in the WHERE clause.
    return QStringLiteral("COALESCE((SELECT FIRST 1 N.%1 FROM NOTA N%2"
                          "INNER JOIN VIEWLIQ Z ON Z.PKEMP = N.PKEMP AND N.NUMSUB = Z.NUMSUB%2"
                          "INNER JOIN DESSUB Y ON Y.PKEMP = Z.PKEMP AND Y.NUMLIQ = Z.NUMSUB%2"
                          "INNER JOIN SUBORD S ON S.PKEMP = Y.PKEMP AND S.NUMSUB = Y.NUMSUB%2"
                          "WHERE S.ORDPG = R.ORDPG), (SELECT FIRST 1 N.%1 FROM NOTA N WHERE "
                          "N.PKEMP = %3)) ")
        .arg(column, gap, pkemp);
}

// Order-bank payments (BALCO starting with '3111') get the year of R.DTLAN, then 'OB', then the
// order number. Other payments get 'CH' and the cheque number; for example, cheque 1234 gives
// 'CH1234'. A NULL BALCO matches neither branch and gives NULL. The text ends in a comma, so more
// columns must follow it.
const QString kNumeroObCheque =
    QStringLiteral("CASE WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) = '3111' THEN EXTRACT(YEAR FROM "
                   "R.DTLAN)||'OB'||R.ORDPG WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) <> '3111' THEN "
                   "'CH'||R.CHEQN END AS NUMEROOBCHEQUE,");

// Payment columns of the per-commitment and the earlier-commitment queries.
QString paymentColumns(const QString &pkemp)
{
    const QString sep = QStringLiteral(" ");
    // Each of the four invoice columns calls invoiceColumn, so a "?" key yields four placeholders
    // before any other. The text stops after the joins with no WHERE clause, and because of
    // SUM(R.VALOR) the caller must add kPaymentGroup.
    return kNumeroObCheque + QStringLiteral("R.DTLAN AS DATAPAGAMENTO,") +
           invoiceColumn(QStringLiteral("NOTA"), pkemp, sep) + QStringLiteral(" AS NOTAFISCAL,") +
           invoiceColumn(QStringLiteral("SERIE"), pkemp, sep) +
           QStringLiteral(" AS SERIENOTAFISCAL,") +
           invoiceColumn(QStringLiteral("DTLAN"), pkemp, sep) +
           QStringLiteral(" AS DATANOTAFISCAL,") +
           invoiceColumn(QStringLiteral("CHAVE_NOTA"), pkemp, sep) +
           QStringLiteral(" AS CODIGOVALIDACAONOTA,"
                          "SUM(R.VALOR) AS VALOR,D.INSMF AS DOCUMENTO,"
                          "C.BANCO,C.AGENCIA,R.CONTA AS CONTA_CORRENTE "
                          "FROM RATEIO_PAGAMENTO R "
                          "INNER JOIN DESPES A ON A.PKEMP = R.PKEMP "
                          "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                          "INNER JOIN DESCON C ON C.CONTA = R.CONTA "
                          "INNER JOIN DESFOR D ON D.CODIF = A.CODIF ");
}

QString annulledPaymentColumns(const QString &pkemp, const QString &dataAnula)
{
    // dataAnula is pasted in as a column with its own trailing comma. There is one invoice column,
    // so there is one placeholder when pkemp is "?". The text ends inside a WHERE clause, so
    // callers continue with AND.
    return QStringLiteral("SELECT ") + kNumeroObCheque + dataAnula +
           invoiceColumn(QStringLiteral("NOTA"), pkemp, QStringLiteral("   ")) +
           QStringLiteral("   AS notaanula, "
                          "  A.nempg AS NUMEROEMPENHO, "
                          "SUM(R.VALOR) AS VALORANULA "
                          "FROM RATEIO_PAGAMENTO R "
                          "INNER JOIN DESPES A ON A.PKEMP = R.PKEMP "
                          "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                          "INNER JOIN DESCON C ON C.CONTA = R.CONTA "
                          "INNER JOIN DESFOR D ON D.CODIF = A.CODIF "
                          "WHERE B.EXTRA = 'N' ");
}

// Lists every non-aggregated column that the payment columns read: R.ORDPG through the invoice
// subqueries, and C.BALCO and R.CHEQN through the payment number. One row therefore comes out per
// commitment, order, cheque, date, creditor and account, with R.VALOR summed.
const QString kPaymentGroup = QStringLiteral("GROUP BY "
                                             "R.NEMPG,"
                                             "R.ORDPG,"
                                             "R.CHEQN,"
                                             "C.BALCO,"
                                             "R.DTLAN,"
                                             "D.INSMF,"
                                             "C.BANCO, "
                                             "C.AGENCIA, "
                                             "R.CONTA ");

QString textOf(const db::Statement &q, const char *column)
{
    // Looks the column up by name, so the SQL alias and the name passed here must agree.
    return q.value(QLatin1String(column)).toString();
}

// One commitment as the commitments query gives it.
struct Empenho {
    // Kept as a QVariant so it can be bound unchanged into each per-commitment query.
    QVariant pkemp;
    QString empenho, processo, tipoEmpenho, procLicit, elemento, fonte, tipoFor, documento, nome,
        fundef, royalties, institucional, funcional, programatica;
    // Kept as db::Value so the record receives the typed value, or NULL, rather than its text.
    db::Value data, valor;
};

class EmpWriter
{
public:
    // Members are initialized in declaration order, so m_ctx is set before m_periodo reads its ano
    // and bim. m_periodo must stay declared after m_ctx.
    EmpWriter(CourtFileFrame &out, db::Connection &conexao)
        : m_out(out), m_ctx(out.run()), m_conexao(conexao),
          m_periodo(Periodo::fromCodes(m_ctx.ano, m_ctx.bim))
    {
    }

    void run();

private:
    QVariantList months() const
    {
        // Two values for the IN (?,?) month placeholders: the first and the last month of the
        // period.
        return {m_periodo.firstMonth().toInt(), m_periodo.lastMonth().toInt()};
    }
    // One value for each "EXTRACT(YEAR ...) = ?" placeholder.
    QVariantList year() const { return {m_periodo.year()}; }

    void log(const QString &reg, const QString &tabela, const QString &campo, int erro)
    {
        m_out.log(reg, tabela, campo, erro);
    }

    QList<Empenho> readEmpenhos();
    CourtRecord empenhoRecord(const Empenho &e);
    CourtRecord paymentRecord(const db::Statement &q);
    CourtRecord annulmentRecord(const db::Statement &q);
    CourtRecord annulledPaymentRecord(const db::Statement &q);
    // record selects which builder turns each row into a record, so one loop serves the payment,
    // annulment and reversal queries alike.
    void writeRows(db::Statement &q, const QVariantList &params,
                   CourtRecord (EmpWriter::*record)(const db::Statement &));

    CourtFileFrame &m_out;
    const GenerationContext &m_ctx;
    db::Connection &m_conexao;
    Periodo m_periodo;
};

QList<Empenho> EmpWriter::readEmpenhos()
{
    // Reads the commitments of non-extra sheets that have a positive value and are dated in the
    // bimester's months and year, summing VADEM per group. TIPOEMPENHO maps OR, ES and GL to O, E
    // and G, and anything else to O. TIPOFOR maps CODTIP '01' to '0', '02' to '1', any other value
    // to '3', and NULL to NULL. FUNDEF is '60' for FM, '40' for FO, and '00' otherwise. The LEFT
    // JOIN keeps commitments with no matching CADLIC row, leaving PROC_LICIT NULL.
    QString sql = QStringLiteral(
        "SELECT A.NEMPG AS EMPENHO,A.PKEMP, COALESCE(A.PROC,NEMPG) AS PROCESSO,CASE WHEN A.TPEM "
        "= 'OR' THEN 'O' WHEN A.TPEM = 'ES' THEN 'E' WHEN A.TPEM = 'GL' THEN 'G' ELSE 'O' END "
        "AS TIPOEMPENHO,LIC.NUMPRO AS PROC_LICIT,B.CATEGORIA||B.GRUPO||B.MODALIDADE||B.ELEMENTO "
        "AS ELEMENTO_DESPESA,B.FONCODIGO AS FONTE_REC,CASE WHEN D.CODTIP = '01' THEN '0' WHEN "
        "D.CODTIP = '02' THEN '1' WHEN D.CODTIP <> '01' AND D.CODTIP <> '02' THEN '3' END AS "
        "TIPOFOR,COALESCE(D.INSMF,'00000000000000') AS N_DOCUMENTO,D.NOME AS NOME_CREDOR,A.DATAE "
        "AS DATA_EMP,SUM(A.VADEM) AS VALOR_EMP,CASE WHEN A.TPEM = 'FM' THEN '60' WHEN A.TPEM = "
        "'FO' THEN '40' ELSE '00' END AS FUNDEF,CAST('00' AS VARCHAR(2)) AS "
        "ROYALTIES,B.PODER||'0'||B.ORGAO AS CLASS_INSTITUCIONAL,B.FUNCAO||'.'||SUBFUNCAO AS "
        "CLASS_FUNCIONAL,B.PROGRAMA||B.PROJATIV||B.ACAO AS CLASS_PROGRAMATICA FROM DESPES A "
        "INNER JOIN DESFOR D ON D.CODIF = A.CODIF INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT "
        "JOIN CADLIC LIC ON LIC.NUMLIC = '0'||A.NUMLIC WHERE B.EXTRA = 'N' ");
    QVariantList params;
    m_ctx.filtro.appendTo(sql, params);
    sql += QStringLiteral("AND A.VADEM > 0 "
                          "AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
                          "AND EXTRACT(YEAR FROM A.DATAE) = ? "
                          "GROUP BY "
                          "A.NEMPG,"
                          "A.PKEMP, "
                          "A.PROC,"
                          "A.TPEM,"
                          "B.PODER,B.ORGAO,"
                          "B.FUNCAO,SUBFUNCAO,"
                          "B.PROGRAMA,B.PROJATIV,B.ACAO,"
                          "LIC.NUMPRO,"
                          "B.CATEGORIA,"
                          "B.GRUPO,"
                          "B.MODALIDADE,"
                          "B.ELEMENTO,"
                          "B.FONCODIGO,"
                          "D.CODTIP,"
                          "D.INSMF,"
                          "D.NOME,"
                          "A.DATAE ");
    // The month and year values come after the filter's values because their placeholders follow
    // the filter's text.
    params += months();
    params += year();

    QList<Empenho> list;
    db::Statement q(m_conexao, sql);
    q.execute(params);
    while (q.next()) {
        Empenho e;
        e.empenho = textOf(q, "EMPENHO");
        e.pkemp = q.value(QStringLiteral("PKEMP")).variant();
        e.processo = textOf(q, "PROCESSO");
        e.tipoEmpenho = textOf(q, "TIPOEMPENHO");
        e.procLicit = textOf(q, "PROC_LICIT");
        e.elemento = textOf(q, "ELEMENTO_DESPESA");
        e.fonte = textOf(q, "FONTE_REC");
        e.tipoFor = textOf(q, "TIPOFOR");
        e.documento = textOf(q, "N_DOCUMENTO");
        e.nome = textOf(q, "NOME_CREDOR");
        e.data = q.value(QStringLiteral("DATA_EMP"));
        e.valor = q.value(QStringLiteral("VALOR_EMP"));
        e.fundef = textOf(q, "FUNDEF");
        e.royalties = textOf(q, "ROYALTIES");
        e.institucional = textOf(q, "CLASS_INSTITUCIONAL");
        e.funcional = textOf(q, "CLASS_FUNCIONAL");
        e.programatica = textOf(q, "CLASS_PROGRAMATICA");
        list.append(e);
    }
    return list;
}

CourtRecord EmpWriter::empenhoRecord(const Empenho &e)
{
    // Missing data is logged and then either replaced or left as is; a record is returned in every
    // case.
    const QString reg = QStringLiteral("1");
    const QString numero = TamString(e.empenho, 12);

    QString processo = e.processo;
    if (processo.trimmed().isEmpty()) {
        log(reg, QStringLiteral("EMPENHO"), QStringLiteral("PROCESSO DO EMPENHO: ") + numero, 1);
        // A blank process falls back to the commitment number as formatted by TamString above.
        processo = numero;
    }

    QString fonte = e.fonte;
    if (e.fonte.trimmed().isEmpty()) {
        log(reg, QStringLiteral("FICHA DE DESPESA"),
            QStringLiteral("FONTE DE RECURSO DA FICHA DO EMPENHO: ") + e.empenho, 1);
        fonte = QStringLiteral("000");
    }

    // The checks use the digits-only document, and a blank one is logged. Type "0" must pass the
    // CNPJ check and type "1" the CPF check. Type "3" and NULL are not checked.
    const QString documento = documentDigits(e.documento);
    if (documento.trimmed().isEmpty()) {
        log(reg, QStringLiteral("FORNECEDOR"),
            QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO: ") + e.empenho, 1);
    } else if (e.tipoFor == u"0") {
        if (!isValidCnpj(documento))
            log(reg, documento, QStringLiteral(" CNPJ"), 7);
    } else if (e.tipoFor == u"1") {
        if (!isValidCpf(documento))
            log(reg, documento, QStringLiteral(" CPF"), 7);
    }

    CourtRecord r = m_out.record(u'1');
    r.set(QStringLiteral("EMPENHO"), e.empenho)
        .set(QStringLiteral("PROCESSO"), processo)
        .set(QStringLiteral("TIPOEMPENHO"), e.tipoEmpenho)
        .set(QStringLiteral("PROC_LICIT"), e.procLicit)
        .set(QStringLiteral("ELEMENTO_DESPESA"), e.elemento)
        .set(QStringLiteral("FONTE_REC"), fonte)
        .set(QStringLiteral("TIPOFOR"), e.tipoFor)
        .set(QStringLiteral("N_DOCUMENTO"), documento)
        .set(QStringLiteral("NOME_CREDOR"), e.nome)
        .set(QStringLiteral("DATA_EMP"), e.data)
        .set(QStringLiteral("VALOR_EMP"), e.valor)
        .set(QStringLiteral("FUNDEF"), e.fundef)
        .set(QStringLiteral("ROYALTIES"), e.royalties)
        .set(QStringLiteral("CLASS_INSTITUCIONAL"), e.institucional)
        .set(QStringLiteral("CLASS_FUNCIONAL"), e.funcional)
        .set(QStringLiteral("CLASS_PROGRAMATICA"), e.programatica);
    return r;
}

CourtRecord EmpWriter::paymentRecord(const db::Statement &q)
{
    const QString reg = QStringLiteral("2");
    const QString empenho = textOf(q, "EMPENHO");
    const QString numero = textOf(q, "NUMEROOBCHEQUE");
    const db::Value data = q.value(QStringLiteral("DATAPAGAMENTO"));
    const QString documento = documentDigits(textOf(q, "DOCUMENTO"));

    // These checks only log; the payment row is written either way.
    if (numero.trimmed().isEmpty())
        log(reg, QStringLiteral("RATEIO_PAGAMENTO"), QStringLiteral("CHEQUE"), 1);
    if (data.isNull())
        log(reg, QStringLiteral("RATEIO_PAGAMENTO"), QStringLiteral("DATA DE PAGAMENTO"), 1);
    if (documento.trimmed().isEmpty())
        log(reg, QStringLiteral("DESFOR"),
            QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO N.º ") + TamString(empenho, 12), 1);

    CourtRecord r = m_out.record(u'2');
    // fill receives the whole row; DOCUMENTO is then set again to its digits-only form.
    r.fill(q).set(QStringLiteral("DOCUMENTO"), documento);
    return r;
}

CourtRecord EmpWriter::annulmentRecord(const db::Statement &q)
{
    // Annulment and reversal rows are written as the query gives them, without checks.
    return m_out.record(u'3').fill(q);
}

CourtRecord EmpWriter::annulledPaymentRecord(const db::Statement &q)
{
    return m_out.record(u'4').fill(q);
}

void EmpWriter::writeRows(db::Statement &q, const QVariantList &params,
                          CourtRecord (EmpWriter::*record)(const db::Statement &))
{
    // The same prepared statement is executed again with new values, and each row is written as
    // soon as it is built.
    q.execute(params);
    while (q.next())
        m_out.write((this->*record)(q));
}

void EmpWriter::run()
{
    const SelectionFilter &f = m_ctx.filtro;

    // readEmpenhos runs first so that out.begin gets the commitment count. The rows for earlier
    // months at the end add no steps.
    const QList<Empenho> empenhos = readEmpenhos();
    m_out.begin(int(empenhos.size()));

    // Per commitment: payments, annulments, annulled payments. The filter's
    // value and the period come after the commitment key in the first and
    // the third, before it in the second.
    QVariantList filterParams;
    // This and the next two statements are prepared once, before the loop, and executed once per
    // commitment.
    QString pagamentosSql = QStringLiteral("SELECT R.ORDPG, R.NEMPG AS EMPENHO,") +
                            paymentColumns(QStringLiteral("?")) +
                            QStringLiteral("INNER JOIN DESSUB E ON E.PKEMP = R.PKEMP AND "
                                           "E.NUMSUB = R.NUMSUB "
                                           "INNER JOIN VIEWLIQ F ON F.PKEMP = E.PKEMP AND "
                                           "F.NUMSUB = E.NUMLIQ "
                                           "WHERE B.EXTRA = 'N' ");
    f.appendTo(pagamentosSql, filterParams);
    pagamentosSql += QStringLiteral("AND R.PKEMP = ? "
                                    "AND R.VALOR > 0 "
                                    "AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                                    "AND EXTRACT(YEAR FROM R.DTLAN) = ? ") +
                     kPaymentGroup;
    db::Statement pagamentos(m_conexao, pagamentosSql);

    QVariantList filterParamsA;
    // Annulments are DESPES rows of type AN or DA with a negative VADEM that point to the
    // commitment through PKEMPA. They are grouped by date and reason, and EMPENHO_ANULACAO and
    // NOTA_ANULACAO both carry the commitment number.
    QString anulacoesSql = QStringLiteral(
        "SELECT Z.NEMPG AS EMPENHO_ANULACAO,Z.NEMPG AS NOTA_ANULACAO,SUM(D.VADEM) AS "
        "VALOR_ANULACAO,D.HISTO as MOTIVO_ANULACAO,D.DATAE AS DATA_ANULACAO FROM DESPES D "
        "INNER JOIN DESDIS A ON A.FICHA = D.FICHA INNER JOIN DESPES Z ON Z.PKEMP = D.PKEMPA "
        "WHERE A.EXTRA = 'N' AND D.VADEM < 0 AND D.TPEM in ('AN','DA') ");
    f.appendTo(anulacoesSql, filterParamsA, u'A');
    anulacoesSql += QStringLiteral("AND Z.PKEMP = ? "
                                   "AND EXTRACT(MONTH FROM d.datae) IN (?,?) "
                                   "AND EXTRACT(YEAR FROM d.datae) = ? "
                                   "GROUP BY "
                                   "Z.NEMPG,"
                                   "D.DATAE,"
                                   "D.HISTO ");
    db::Statement anulacoes(m_conexao, anulacoesSql);

    // Reversals are negative payment rows (R.VALOR < 0) of the commitment in the bimester, one per
    // order, cheque and date. f.sqlFor() adds only the filter's text; its values come from
    // filterParams.
    QString estornosSql =
        annulledPaymentColumns(QStringLiteral("?"), QStringLiteral("CAST(R.DTLAN AS DATE) AS "
                                                                   "DATAANULA,"));
    // Same filter and value as the payments query's.
    estornosSql += f.sqlFor();
    estornosSql += QStringLiteral("AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                                  "AND EXTRACT(YEAR FROM R.DTLAN) = ? "
                                  "AND R.PKEMP = ? "
                                  "AND R.VALOR < 0 "
                                  "GROUP BY A.nempg, R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN ");
    db::Statement estornos(m_conexao, estornosSql);

    for (const Empenho &e : empenhos) {
        // Record 1 is written before the commitment's records 2, 3 and 4, so each commitment's
        // rows stay together in the file.
        m_out.write(empenhoRecord(e));

        QVariantList p;
        // The four "?" of the invoice subqueries come before WHERE, so the key is bound four
        // times. Then come the filter's values, the key again for R.PKEMP, the two months and the
        // year. For example, a filter with one value gives nine values in all.
        for (int i = 0; i < 4; ++i)
            p << e.pkemp;
        p += filterParams;
        p << e.pkemp;
        p += months();
        p += year();
        writeRows(pagamentos, p, &EmpWriter::paymentRecord);

        // The annulment query takes the filter's values for alias A, then the key, the months and
        // the year.
        p = filterParamsA;
        p << e.pkemp;
        p += months();
        p += year();
        writeRows(anulacoes, p, &EmpWriter::annulmentRecord);

        // The reversal query takes one key for its invoice subquery, then the filter's values, the
        // months and the year, and finally the key for R.PKEMP.
        p = {e.pkemp};
        p += filterParams;
        p += months();
        p += year();
        p << e.pkemp;
        writeRows(estornos, p, &EmpWriter::annulledPaymentRecord);

        // There is one step per commitment, matching the count given to out.begin.
        m_out.step();
    }

    // Commitments of earlier months of the year: what the bimester paid,
    // annulled and took back of them.
    {
        QVariantList p;
        // Payments made in the bimester on commitments dated in earlier months of the same year.
        // The invoice subqueries use R.PKEMP, so there are no placeholders and kPaymentGroup gains
        // R.PKEMP. If the first month is 1, no month is smaller, and this query and the two after
        // it return nothing.
        QString sql = QStringLiteral("SELECT R.NEMPG AS EMPENHO,") +
                      paymentColumns(QStringLiteral("R.PKEMP")) +
                      QStringLiteral("WHERE B.EXTRA = 'N' ");
        f.appendTo(sql, p);
        sql += QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) < ? "
                              "AND EXTRACT(YEAR FROM A.DATAE) = ? "
                              "AND R.VALOR > 0 "
                              "AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                              "AND EXTRACT(YEAR FROM R.DTLAN) = ? ") +
               kPaymentGroup + QStringLiteral(", R.PKEMP ");
        // The values follow the text order: the filter, then the first month and year for the
        // commitment date, then the months and year for the payment date.
        p << m_periodo.firstMonth().toInt();
        p += year();
        p += months();
        p += year();
        db::Statement q(m_conexao, sql);
        writeRows(q, p, &EmpWriter::paymentRecord);
    }
    {
        QVariantList p;
        // Annulments of type AN only, made in the bimester, on commitments B dated before the
        // period's first month in the same year.
        QString sql = QStringLiteral(
            "SELECT B.NEMPG AS EMPENHO_ANULACAO,B.NEMPG AS NOTA_ANULACAO,SUM(D.VADEM) AS "
            "VALOR_ANULACAO,D.HISTO as MOTIVO_ANULACAO,D.DATAE AS DATA_ANULACAO FROM DESPES D "
            "INNER JOIN DESDIS A ON A.FICHA = D.FICHA INNER JOIN DESPES B ON B.PKEMP = "
            "D.PKEMPA WHERE A.EXTRA = 'N' AND D.VADEM < 0 AND D.TPEM = 'AN' ");
        f.appendTo(sql, p, u'A');
        sql += QStringLiteral("AND EXTRACT(MONTH FROM D.DATAE) IN (?,?) "
                              "AND EXTRACT(YEAR FROM D.DATAE) = ? "
                              "AND EXTRACT(MONTH FROM B.DATAE) < ? "
                              "AND EXTRACT(YEAR FROM B.DATAE) = ? "
                              "GROUP BY "
                              "B.NEMPG,"
                              "D.DATAE,"
                              "D.HISTO ");
        // The values follow the text order: the filter, then the annulment's months and year, then
        // the first month and year for the commitment date.
        p += months();
        p += year();
        p << m_periodo.firstMonth().toInt();
        p += year();
        db::Statement q(m_conexao, sql);
        writeRows(q, p, &EmpWriter::annulmentRecord);
    }
    {
        QVariantList p;
        // Reversals made in the bimester on commitments dated in earlier months. R.DTLAN is used
        // here without a cast, and R.PKEMP is grouped because the invoice subquery refers to it.
        QString sql = annulledPaymentColumns(QStringLiteral("R.PKEMP"),
                                             QStringLiteral("R.DTLAN AS DATAANULA,"));
        f.appendTo(sql, p);
        sql += QStringLiteral("AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                              "AND EXTRACT(YEAR FROM R.DTLAN) = ? "
                              "AND EXTRACT(MONTH FROM A.DATAE) < ? "
                              "AND EXTRACT(YEAR FROM A.DATAE) = ? "
                              "AND R.VALOR < 0 "
                              "GROUP BY A.nempg, R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN, R.PKEMP ");
        // The values follow the text order: the filter, then the reversal's months and year, then
        // the first month and year for the commitment date.
        p += months();
        p += year();
        p << m_periodo.firstMonth().toInt();
        p += year();
        db::Statement q(m_conexao, sql);
        writeRows(q, p, &EmpWriter::annulledPaymentRecord);
    }
}

} // namespace

const FileLayout &empbbaaLayout()
{
    using namespace layout;
    // The same two names fill positions 2–3 and 4–7 of all four records.
    const QString bim = QStringLiteral("bim"), ano = QStringLiteral("ano");
    // Every amount of this file is taken at 18 significant digits.
    const int p = 18;
    // Built on the first call and returned by reference. All four records put the sequence at 271.
    // In record 1, amounts span 14 positions: VALOR_EMP at 156 is followed by FUNDEF at 170.
    static const FileLayout declared{
        QStringLiteral("EMP"),
        QStringLiteral("EMPBBAA - Anexo 14: empenhos, pagamentos e anulações"),
        {
            header(QStringLiteral("0EMPENHO"), 130),
            record(
                QStringLiteral("1"), QStringLiteral("Empenho"),
                {
                    fixed(1, QStringLiteral("1")),
                    run(2, 2, bim, QStringLiteral("bimestre")),
                    run(4, 4, ano, QStringLiteral("exercício")),
                    code(8, 12, QStringLiteral("EMPENHO"), QStringLiteral("número do empenho")),
                    blanks(20, 1),
                    code(21, 20, QStringLiteral("PROCESSO"), QStringLiteral("processo")),
                    code(41, 1, QStringLiteral("TIPOEMPENHO"),
                         QStringLiteral("tipo: O ordinário, E estimativo, G global")),
                    code(42, 30, QStringLiteral("PROC_LICIT"),
                         QStringLiteral("processo licitatório")),
                    code(72, 6, QStringLiteral("ELEMENTO_DESPESA"),
                         QStringLiteral("elemento de despesa")),
                    number(78, 3, QStringLiteral("FONTE_REC"), QStringLiteral("fonte de recurso")),
                    code(81, 1, QStringLiteral("TIPOFOR"),
                         QStringLiteral("credor: 0 pessoa jurídica, 1 física, 3 outro")),
                    withoutSeparators(code(82, 14, QStringLiteral("N_DOCUMENTO"),
                                           QStringLiteral("documento do credor"))),
                    text(96, 50, QStringLiteral("NOME_CREDOR"), QStringLiteral("nome do credor")),
                    date(146, QStringLiteral("DATA_EMP"), QStringLiteral("data do empenho")),
                    amount(156, QStringLiteral("VALOR_EMP"), QStringLiteral("valor do empenho"), p),
                    code(170, 2, QStringLiteral("FUNDEF"), QStringLiteral("FUNDEF: 60, 40 ou 00")),
                    code(172, 2, QStringLiteral("ROYALTIES"), QStringLiteral("royalties")),
                    code(174, 20, QStringLiteral("CLASS_INSTITUCIONAL"),
                         QStringLiteral("classificação institucional")),
                    code(194, 20, QStringLiteral("CLASS_FUNCIONAL"),
                         QStringLiteral("classificação funcional")),
                    code(214, 50, QStringLiteral("CLASS_PROGRAMATICA"),
                         QStringLiteral("classificação programática")),
                    blanks(264, 7),
                    sequence(271),
                }),
            record(
                QStringLiteral("2"), QStringLiteral("Pagamento"),
                {
                    fixed(1, QStringLiteral("2")),
                    run(2, 2, bim, QStringLiteral("bimestre")),
                    run(4, 4, ano, QStringLiteral("exercício")),
                    code(8, 12, QStringLiteral("EMPENHO"), QStringLiteral("número do empenho")),
                    code(20, 30, QStringLiteral("NUMEROOBCHEQUE"),
                         QStringLiteral("ordem bancária ou cheque")),
                    blanks(50, 1),
                    date(51, QStringLiteral("DATAPAGAMENTO"), QStringLiteral("data do pagamento")),
                    code(61, 12, QStringLiteral("SERIENOTAFISCAL"),
                         QStringLiteral("série da nota fiscal")),
                    code(73, 12, QStringLiteral("NOTAFISCAL"), QStringLiteral("nota fiscal")),
                    date(85, QStringLiteral("DATANOTAFISCAL"),
                         QStringLiteral("data da nota fiscal")),
                    code(95, 50, QStringLiteral("CODIGOVALIDACAONOTA"),
                         QStringLiteral("chave da nota fiscal")),
                    amount(145, QStringLiteral("VALOR"), QStringLiteral("valor pago"), p),
                    withoutSeparators(code(159, 14, QStringLiteral("DOCUMENTO"),
                                           QStringLiteral("documento do credor"))),
                    code(173, 50, QStringLiteral("CONTA_CORRENTE"),
                         QStringLiteral("conta bancária")),
                    blanks(223, 48),
                    sequence(271),
                }),
            record(
                QStringLiteral("3"), QStringLiteral("Anulação de empenho"),
                {
                    fixed(1, QStringLiteral("3")),
                    run(2, 2, bim, QStringLiteral("bimestre")),
                    run(4, 4, ano, QStringLiteral("exercício")),
                    code(8, 12, QStringLiteral("EMPENHO_ANULACAO"),
                         QStringLiteral("empenho anulado")),
                    code(20, 12, QStringLiteral("NOTA_ANULACAO"),
                         QStringLiteral("nota de anulação")),
                    blanks(32, 1),
                    amount(33, QStringLiteral("VALOR_ANULACAO"),
                           QStringLiteral("valor anulado (negativo)"), p),
                    text(47, 50, QStringLiteral("MOTIVO_ANULACAO"), QStringLiteral("motivo")),
                    date(97, QStringLiteral("DATA_ANULACAO"), QStringLiteral("data da anulação")),
                    blanks(107, 164),
                    sequence(271),
                }),
            record(QStringLiteral("4"), QStringLiteral("Anulação de pagamento"),
                   {
                       fixed(1, QStringLiteral("4")),
                       run(2, 2, bim, QStringLiteral("bimestre")),
                       run(4, 4, ano, QStringLiteral("exercício")),
                       code(8, 30, QStringLiteral("NUMEROOBCHEQUE"),
                            QStringLiteral("ordem bancária ou cheque")),
                       code(38, 12, QStringLiteral("notaanula"), QStringLiteral("nota fiscal")),
                       blanks(50, 1),
                       amount(51, QStringLiteral("VALORANULA"),
                              QStringLiteral("valor anulado (negativo)"), p),
                       date(65, QStringLiteral("DATAANULA"), QStringLiteral("data da anulação")),
                       code(75, 12, QStringLiteral("NUMEROEMPENHO"),
                            QStringLiteral("número do empenho")),
                       blanks(87, 184),
                       sequence(271),
                   }),
            trailer(269),
        }};
    return declared;
}

void TXTEMPBBAA(CourtFileFrame &out, db::Connection &conexao)
{
    // The writer is a temporary, so its references to out and conexao are held only for the length
    // of this call.
    EmpWriter(out, conexao).run();
}

} // namespace quorv8
