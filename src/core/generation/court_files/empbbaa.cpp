// EMPBBAA: the commitments file of Anexo 14.
//
// Every commitment of the bimester with its payments, annulments and
// annulled payments, then what the bimester paid or annulled of commitments
// from earlier months of the year. The per-commitment queries are prepared
// once and executed again for each commitment.

#include "core/db/firebird.h"
#include "core/generation/court_records.h"
#include "core/generation/documento.h"
#include "core/generation/error_log.h"
#include "core/generation/generation_context.h"
#include "core/generation/output_file.h"
#include "core/generation/periodo.h"
#include "core/generation/record_encoding.h"
#include "core/generation/writers.h"
#include "core/interaction/interaction.h"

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
    return QStringLiteral("COALESCE((SELECT FIRST 1 N.%1 FROM NOTA N%2"
                          "INNER JOIN VIEWLIQ Z ON Z.PKEMP = N.PKEMP AND N.NUMSUB = Z.NUMSUB%2"
                          "INNER JOIN DESSUB Y ON Y.PKEMP = Z.PKEMP AND Y.NUMLIQ = Z.NUMSUB%2"
                          "INNER JOIN SUBORD S ON S.PKEMP = Y.PKEMP AND S.NUMSUB = Y.NUMSUB%2"
                          "WHERE S.ORDPG = R.ORDPG), (SELECT FIRST 1 N.%1 FROM NOTA N WHERE "
                          "N.PKEMP = %3)) ")
        .arg(column, gap, pkemp);
}

const QString kNumeroObCheque =
    QStringLiteral("CASE WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) = '3111' THEN EXTRACT(YEAR FROM "
                   "R.DTLAN)||'OB'||R.ORDPG WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) <> '3111' THEN "
                   "'CH'||R.CHEQN END AS NUMEROOBCHEQUE,");

// Payment columns of the per-commitment and the earlier-commitment queries.
QString paymentColumns(const QString &pkemp)
{
    const QString sep = QStringLiteral(" ");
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

// A text field of the layout, cut at its width: a long name or history must
// not push the rest of the record out of place.
QString textField(const QString &value, int width)
{
    return TamString(value.left(width), width);
}

// A column's date as dd/mm/yyyy, blank-padded to 10 (blank when NULL).
QString dateField(const db::Value &v)
{
    if (v.isNull())
        return Vazio(10);
    return textField(v.toDate().toString(QStringLiteral("dd/MM/yyyy")), 10);
}

QString textOf(const db::Statement &q, const char *column)
{
    return cleanText(q.value(QLatin1String(column)).toString());
}

// One commitment as the commitments query gives it.
struct Empenho {
    QVariant pkemp;
    QString empenho, processo, tipoEmpenho, procLicit, elemento, fonte, tipoFor, documento, nome,
        fundef, royalties, institucional, funcional, programatica;
    db::Value data;
    Decimal valor;
};

class EmpWriter
{
public:
    EmpWriter(GenerationContext &ctx, db::Connection &conexao)
        : m_ctx(ctx), m_conexao(conexao), m_out(ctx),
          m_periodo(Periodo::fromCodes(ctx.ano, ctx.bim)),
          m_nome(courtFileName(QStringLiteral("EMP"), ctx.bim, ctx.ano))
    {
    }

    void run();

private:
    QVariantList months() const
    {
        return {m_periodo.firstMonth().toInt(), m_periodo.lastMonth().toInt()};
    }
    QVariantList year() const { return {m_periodo.year()}; }

    void write(const QString &record)
    {
        m_out.writeRecord(record);
        ++m_ctx.SeqRegistro;
        m_ctx.processEvents();
    }
    void step() { m_ctx.step(m_p1, m_p1Max); }
    void log(const QString &reg, const QString &tabela, const QString &campo, int erro)
    {
        Log_erro(m_ctx, m_nome, reg, m_ctx.SeqRegistro, tabela, campo, erro);
    }

    QList<Empenho> readEmpenhos();
    QString empenhoRecord(const Empenho &e);
    QString paymentRecord(const db::Statement &q);
    QString annulmentRecord(const db::Statement &q);
    QString annulledPaymentRecord(const db::Statement &q);
    void writeRows(db::Statement &q, const QVariantList &params,
                   QString (EmpWriter::*record)(const db::Statement &));

    GenerationContext &m_ctx;
    db::Connection &m_conexao;
    OutputFile m_out;
    Periodo m_periodo;
    QString m_nome;
    int m_p1 = 0;
    int m_p1Max = 1;
};

QList<Empenho> EmpWriter::readEmpenhos()
{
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
        e.valor = q.value(QStringLiteral("VALOR_EMP")).toDecimal();
        e.fundef = textOf(q, "FUNDEF");
        e.royalties = textOf(q, "ROYALTIES");
        e.institucional = textOf(q, "CLASS_INSTITUCIONAL");
        e.funcional = textOf(q, "CLASS_FUNCIONAL");
        e.programatica = textOf(q, "CLASS_PROGRAMATICA");
        list.append(e);
    }
    return list;
}

QString EmpWriter::empenhoRecord(const Empenho &e)
{
    const QString reg = QStringLiteral("1");
    const QString numero = textField(e.empenho, 12);

    QString processo = e.processo;
    if (processo.trimmed().isEmpty()) {
        log(reg, QStringLiteral("EMPENHO"), QStringLiteral("PROCESSO DO EMPENHO: ") + numero, 1);
        processo = numero;
    }

    QString fonte = TamValor(e.fonte, 3);
    if (e.fonte.trimmed().isEmpty()) {
        log(reg, QStringLiteral("FICHA DE DESPESA"),
            QStringLiteral("FONTE DE RECURSO DA FICHA DO EMPENHO: ") + e.empenho, 1);
        fonte = QStringLiteral("000");
    }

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

    return QStringLiteral("1") + m_ctx.bim + m_ctx.ano + numero + Vazio(1) +
           textField(processo, 20) + textField(e.tipoEmpenho, 1) + textField(e.procLicit, 30) +
           textField(e.elemento, 6) + fonte + textField(e.tipoFor, 1) + textField(documento, 14) +
           textField(e.nome, 50) + dateField(e.data) + amountField(e.valor) +
           textField(e.fundef, 2) + textField(e.royalties, 2) + textField(e.institucional, 20) +
           textField(e.funcional, 20) + textField(e.programatica, 50) + Vazio(7) +
           sequenceField(m_ctx.SeqRegistro);
}

QString EmpWriter::paymentRecord(const db::Statement &q)
{
    const QString reg = QStringLiteral("2");
    const QString empenho = textOf(q, "EMPENHO");
    const QString numero = textOf(q, "NUMEROOBCHEQUE");
    const db::Value data = q.value(QStringLiteral("DATAPAGAMENTO"));
    const QString documento = documentDigits(textOf(q, "DOCUMENTO"));

    if (numero.trimmed().isEmpty())
        log(reg, QStringLiteral("RATEIO_PAGAMENTO"), QStringLiteral("CHEQUE"), 1);
    if (data.isNull())
        log(reg, QStringLiteral("RATEIO_PAGAMENTO"), QStringLiteral("DATA DE PAGAMENTO"), 1);
    if (documento.trimmed().isEmpty())
        log(reg, QStringLiteral("DESFOR"),
            QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO N.º ") + textField(empenho, 12), 1);

    return QStringLiteral("2") + m_ctx.bim + m_ctx.ano + textField(empenho, 12) +
           textField(numero, 30) + Vazio(1) + dateField(data) +
           textField(textOf(q, "SERIENOTAFISCAL"), 12) + textField(textOf(q, "NOTAFISCAL"), 12) +
           dateField(q.value(QStringLiteral("DATANOTAFISCAL"))) +
           textField(textOf(q, "CODIGOVALIDACAONOTA"), 50) +
           amountField(q.value(QStringLiteral("VALOR")).toDecimal()) + textField(documento, 14) +
           textField(textOf(q, "CONTA_CORRENTE"), 50) + Vazio(48) +
           sequenceField(m_ctx.SeqRegistro);
}

QString EmpWriter::annulmentRecord(const db::Statement &q)
{
    return QStringLiteral("3") + m_ctx.bim + m_ctx.ano +
           textField(textOf(q, "EMPENHO_ANULACAO"), 12) +
           textField(textOf(q, "NOTA_ANULACAO"), 12) + Vazio(1) +
           amountField(q.value(QStringLiteral("VALOR_ANULACAO")).toDecimal()) +
           textField(textOf(q, "MOTIVO_ANULACAO"), 50) +
           dateField(q.value(QStringLiteral("DATA_ANULACAO"))) + Vazio(164) +
           sequenceField(m_ctx.SeqRegistro);
}

QString EmpWriter::annulledPaymentRecord(const db::Statement &q)
{
    return QStringLiteral("4") + m_ctx.bim + m_ctx.ano +
           textField(textOf(q, "NUMEROOBCHEQUE"), 30) + textField(textOf(q, "notaanula"), 12) +
           Vazio(1) + amountField(q.value(QStringLiteral("VALORANULA")).toDecimal()) +
           dateField(q.value(QStringLiteral("DATAANULA"))) +
           textField(textOf(q, "NUMEROEMPENHO"), 12) + Vazio(184) +
           sequenceField(m_ctx.SeqRegistro);
}

void EmpWriter::writeRows(db::Statement &q, const QVariantList &params,
                          QString (EmpWriter::*record)(const db::Statement &))
{
    q.execute(params);
    while (q.next())
        write((this->*record)(q));
}

void EmpWriter::run()
{
    const SelectionFilter &f = m_ctx.filtro;

    m_ctx.error = 0;
    m_ctx.SeqRegistro = 1;
    if (m_ctx.interaction)
        m_ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);
    m_out.CRIAR_ARQ(m_nome);

    const QList<Empenho> empenhos = readEmpenhos();
    m_p1Max = static_cast<int>(empenhos.size()) + 2;

    write(headerRecord(m_ctx, QStringLiteral("0EMPENHO"), 130));
    step();

    // Per commitment: payments, annulments, annulled payments. The filter's
    // value and the period come after the commitment key in the first and
    // the third, before it in the second.
    QVariantList filterParams;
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
        write(empenhoRecord(e));

        QVariantList p;
        for (int i = 0; i < 4; ++i)
            p << e.pkemp;
        p += filterParams;
        p << e.pkemp;
        p += months();
        p += year();
        writeRows(pagamentos, p, &EmpWriter::paymentRecord);

        p = filterParamsA;
        p << e.pkemp;
        p += months();
        p += year();
        writeRows(anulacoes, p, &EmpWriter::annulmentRecord);

        p = {e.pkemp};
        p += filterParams;
        p += months();
        p += year();
        p << e.pkemp;
        writeRows(estornos, p, &EmpWriter::annulledPaymentRecord);

        step();
    }

    // Commitments of earlier months of the year: what the bimester paid,
    // annulled and took back of them.
    {
        QVariantList p;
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
        p << m_periodo.firstMonth().toInt();
        p += year();
        p += months();
        p += year();
        db::Statement q(m_conexao, sql);
        writeRows(q, p, &EmpWriter::paymentRecord);
    }
    {
        QVariantList p;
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
        p += months();
        p += year();
        p << m_periodo.firstMonth().toInt();
        p += year();
        db::Statement q(m_conexao, sql);
        writeRows(q, p, &EmpWriter::annulmentRecord);
    }
    {
        QVariantList p;
        QString sql = annulledPaymentColumns(QStringLiteral("R.PKEMP"),
                                             QStringLiteral("R.DTLAN AS DATAANULA,"));
        f.appendTo(sql, p);
        sql += QStringLiteral("AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                              "AND EXTRACT(YEAR FROM R.DTLAN) = ? "
                              "AND EXTRACT(MONTH FROM A.DATAE) < ? "
                              "AND EXTRACT(YEAR FROM A.DATAE) = ? "
                              "AND R.VALOR < 0 "
                              "GROUP BY A.nempg, R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN, R.PKEMP ");
        p += months();
        p += year();
        p << m_periodo.firstMonth().toInt();
        p += year();
        db::Statement q(m_conexao, sql);
        writeRows(q, p, &EmpWriter::annulledPaymentRecord);
    }

    m_out.writeRecord(trailerRecord(m_ctx.SeqRegistro, 269));
    step();
    m_out.FECHA_ARQ();
}

} // namespace

void TXTEMPBBAA(GenerationContext &ctx, db::Connection &conexao)
{
    EmpWriter(ctx, conexao).run();
}

} // namespace quorv8
