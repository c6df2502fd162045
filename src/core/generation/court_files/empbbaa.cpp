// EMPBBAA: the commitments file of Anexo 14.
//
// Every commitment of the bimester with its payments, annulments and
// annulled payments, then what the bimester paid or annulled of commitments
// from earlier months of the year.
//
// Asking for the payments, annulments and annulled payments of one
// commitment at a time costs a round of queries per commitment, most of a
// whole run on a large city. Each of the three is read instead once for the
// bimester's whole commitment set, in commitment order (number, then key),
// and merged by key as the commitments are written: the rows a commitment
// gets, and their order, are those its own query would give. All of it is
// read in one snapshot, so the lists agree with each other while the
// accounting staff keep working.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/documento.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/record_encoding.h"
#include "core/generation/writers.h"

#include <stdexcept>

namespace quorv8
{

namespace
{

// The invoice of a payment: the one of the settlement the payment order
// pays, else the commitment's first. `pkemp` names the commitment's key.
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

// Payment columns of the bimester's and the earlier commitments' queries.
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
    return kNumeroObCheque + dataAnula +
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

const QString kPaymentGroup = QStringLiteral("R.NEMPG,"
                                             "R.ORDPG,"
                                             "R.CHEQN,"
                                             "C.BALCO,"
                                             "R.DTLAN,"
                                             "D.INSMF,"
                                             "C.BANCO, "
                                             "C.AGENCIA, "
                                             "R.CONTA ");
const QString kAnnulledPaymentGroup = QStringLiteral("R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN ");

// The commitment `A` is one of the bimester's: positive and dated in its
// months. The queries that use this also join its sheet `B` (outside the
// extra budget, under the run's filter) and its supplier `D`, as the
// commitments query does, so they ask for exactly its commitments.
const QString kBimesterCommitment = QStringLiteral("AND A.VADEM > 0 "
                                                   "AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
                                                   "AND EXTRACT(YEAR FROM A.DATAE) = ? ");

QString textOf(const db::Statement &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

// The rows of one of a commitment's queries, read for the whole bimester in
// commitment order; each commitment takes the rows of its key in turn.
class CommitmentRows
{
public:
    CommitmentRows(db::Transaction &tra, const QString &sql) : m_q(tra, sql) {}

    void open(const QVariantList &params)
    {
        m_q.execute(params);
        m_key = m_q.columnIndex(QStringLiteral("PKEMP"));
        advance();
    }

    // Hands `write` each row of the commitment `pkemp`, in order.
    template <typename Write> void take(const QVariant &pkemp, Write &&write)
    {
        while (m_pending && m_q.value(m_key).variant() == pkemp) {
            write(m_q);
            advance();
        }
    }

    // Rows no commitment took: the lists disagree, and the file would lack them.
    bool left() const { return m_pending; }

private:
    void advance() { m_pending = m_q.next(); }

    db::Statement m_q;
    int m_key = -1;
    bool m_pending = false;
};

class EmpWriter
{
public:
    EmpWriter(CourtFileFrame &out, db::Connection &conexao)
        : m_out(out), m_ctx(out.run()), m_tra(conexao, db::Isolation::Snapshot),
          m_periodo(Periodo::fromCodes(m_ctx.ano, m_ctx.bim))
    {
    }

    void run();

private:
    QVariantList months() const
    {
        return {m_periodo.firstMonth().toInt(), m_periodo.lastMonth().toInt()};
    }
    QVariantList year() const { return {m_periodo.year()}; }

    void log(const QString &reg, const QString &tabela, const QString &campo, int erro)
    {
        m_out.log(reg, tabela, campo, erro);
    }

    int countEmpenhos();
    void writeEmpenhos();
    void writeEarlierCommitments();
    CourtRecord empenhoRecord(const db::Statement &q);
    CourtRecord paymentRecord(const db::Statement &q);
    CourtRecord annulmentRecord(const db::Statement &q);
    CourtRecord annulledPaymentRecord(const db::Statement &q);
    void writeRows(const QString &sql, const QVariantList &params,
                   CourtRecord (EmpWriter::*record)(const db::Statement &));

    CourtFileFrame &m_out;
    const GenerationContext &m_ctx;
    db::Transaction m_tra;
    Periodo m_periodo;
};

// The progress bar's length: one step per commitment. The keys make the
// joined rows one per commitment, as the commitments query groups them.
int EmpWriter::countEmpenhos()
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM DESPES A "
                                 "INNER JOIN DESFOR D ON D.CODIF = A.CODIF "
                                 "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                 "WHERE B.EXTRA = 'N' ");
    QVariantList params;
    m_ctx.filtro.appendTo(sql, params);
    sql += kBimesterCommitment;
    params += months();
    params += year();
    db::Statement q(m_tra, sql);
    q.execute(params);
    const int n = q.next() ? int(q.value(0).toInt()) : 0;
    q.close();
    return n;
}

CourtRecord EmpWriter::empenhoRecord(const db::Statement &q)
{
    const QString reg = QStringLiteral("1");
    const QString empenho = textOf(q, "EMPENHO");
    const QString numero = TamString(empenho, 12);
    const QString tipoFor = textOf(q, "TIPOFOR");

    QString processo = textOf(q, "PROCESSO");
    if (processo.trimmed().isEmpty()) {
        log(reg, QStringLiteral("EMPENHO"), QStringLiteral("PROCESSO DO EMPENHO: ") + numero, 1);
        processo = numero;
    }

    QString fonte = textOf(q, "FONTE_REC");
    if (fonte.trimmed().isEmpty()) {
        log(reg, QStringLiteral("FICHA DE DESPESA"),
            QStringLiteral("FONTE DE RECURSO DA FICHA DO EMPENHO: ") + empenho, 1);
        fonte = QStringLiteral("000");
    }

    const QString documento = documentDigits(textOf(q, "N_DOCUMENTO"));
    if (documento.trimmed().isEmpty()) {
        log(reg, QStringLiteral("FORNECEDOR"),
            QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO: ") + empenho, 1);
    } else if (tipoFor == u"0") {
        if (!isValidCnpj(documento))
            log(reg, documento, QStringLiteral(" CNPJ"), 7);
    } else if (tipoFor == u"1") {
        if (!isValidCpf(documento))
            log(reg, documento, QStringLiteral(" CPF"), 7);
    }

    CourtRecord r = m_out.record(u'1');
    r.fill(q)
        .set(QStringLiteral("PROCESSO"), processo)
        .set(QStringLiteral("FONTE_REC"), fonte)
        .set(QStringLiteral("N_DOCUMENTO"), documento);
    return r;
}
CourtRecord EmpWriter::paymentRecord(const db::Statement &q)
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
            QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO N.º ") + TamString(empenho, 12), 1);

    CourtRecord r = m_out.record(u'2');
    r.fill(q).set(QStringLiteral("DOCUMENTO"), documento);
    return r;
}

CourtRecord EmpWriter::annulmentRecord(const db::Statement &q)
{
    return m_out.record(u'3').fill(q);
}

CourtRecord EmpWriter::annulledPaymentRecord(const db::Statement &q)
{
    return m_out.record(u'4').fill(q);
}

void EmpWriter::writeRows(const QString &sql, const QVariantList &params,
                          CourtRecord (EmpWriter::*record)(const db::Statement &))
{
    db::Statement q(m_tra, sql);
    q.execute(params);
    while (q.next())
        m_out.write((this->*record)(q));
}

void EmpWriter::writeEmpenhos()
{
    const SelectionFilter &f = m_ctx.filtro;

    QString empenhosSql = QStringLiteral(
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
    QVariantList empenhosParams;
    f.appendTo(empenhosSql, empenhosParams);
    const QString empenhosGroup = QStringLiteral("A.NEMPG,"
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
    // The order the grouping gives, stated: the merge below relies on it.
    empenhosSql += kBimesterCommitment + QStringLiteral("GROUP BY ") + empenhosGroup +
                   QStringLiteral("ORDER BY ") + empenhosGroup;
    empenhosParams += months();
    empenhosParams += year();

    // Payments of the bimester's commitments in the bimester.
    QString pagamentosSql = QStringLiteral("SELECT A.PKEMP, R.ORDPG, R.NEMPG AS EMPENHO,") +
                            paymentColumns(QStringLiteral("A.PKEMP")) +
                            QStringLiteral("INNER JOIN DESSUB E ON E.PKEMP = R.PKEMP AND "
                                           "E.NUMSUB = R.NUMSUB "
                                           "INNER JOIN VIEWLIQ F ON F.PKEMP = E.PKEMP AND "
                                           "F.NUMSUB = E.NUMLIQ "
                                           "WHERE B.EXTRA = 'N' ");
    QVariantList pagamentosParams;
    f.appendTo(pagamentosSql, pagamentosParams);
    pagamentosSql += kBimesterCommitment +
                     QStringLiteral("AND R.VALOR > 0 "
                                    "AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                                    "AND EXTRACT(YEAR FROM R.DTLAN) = ? "
                                    "GROUP BY A.NEMPG, A.PKEMP, ") +
                     kPaymentGroup + QStringLiteral("ORDER BY A.NEMPG, A.PKEMP, ") + kPaymentGroup;
    pagamentosParams += months();
    pagamentosParams += year();
    pagamentosParams += months();
    pagamentosParams += year();

    // Annulments in the bimester of the bimester's commitments, whose sheet
    // the filter takes as the annulment's own; `Z` is the annulled
    // commitment, one of the bimester's.
    QString anulacoesSql = QStringLiteral(
        "SELECT Z.PKEMP, Z.NEMPG AS EMPENHO_ANULACAO,Z.NEMPG AS NOTA_ANULACAO,SUM(D.VADEM) AS "
        "VALOR_ANULACAO,D.HISTO as MOTIVO_ANULACAO,D.DATAE AS DATA_ANULACAO FROM DESPES D "
        "INNER JOIN DESDIS A ON A.FICHA = D.FICHA INNER JOIN DESPES Z ON Z.PKEMP = D.PKEMPA "
        "WHERE A.EXTRA = 'N' AND D.VADEM < 0 AND D.TPEM in ('AN','DA') ");
    QVariantList anulacoesParams;
    f.appendTo(anulacoesSql, anulacoesParams, u'A');
    anulacoesSql += QStringLiteral("AND EXTRACT(MONTH FROM d.datae) IN (?,?) "
                                   "AND EXTRACT(YEAR FROM d.datae) = ? "
                                   "AND Z.VADEM > 0 "
                                   "AND EXTRACT(MONTH FROM Z.DATAE) IN (?,?) "
                                   "AND EXTRACT(YEAR FROM Z.DATAE) = ? "
                                   "AND EXISTS (SELECT 1 FROM DESDIS E "
                                   "INNER JOIN DESFOR F ON F.CODIF = Z.CODIF "
                                   "WHERE E.FICHA = Z.FICHA AND E.EXTRA = 'N' ");
    anulacoesParams += months();
    anulacoesParams += year();
    anulacoesParams += months();
    anulacoesParams += year();
    f.appendTo(anulacoesSql, anulacoesParams, u'E');
    anulacoesSql += QStringLiteral(") "
                                   "GROUP BY Z.NEMPG, Z.PKEMP, D.DATAE, D.HISTO "
                                   "ORDER BY Z.NEMPG, Z.PKEMP, D.DATAE, D.HISTO ");

    // Payments of the bimester's commitments taken back in the bimester.
    QString estornosSql =
        QStringLiteral("SELECT A.PKEMP, ") +
        annulledPaymentColumns(QStringLiteral("A.PKEMP"), QStringLiteral("CAST(R.DTLAN AS DATE) AS "
                                                                         "DATAANULA,"));
    QVariantList estornosParams;
    f.appendTo(estornosSql, estornosParams);
    estornosSql += QStringLiteral("AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                                  "AND EXTRACT(YEAR FROM R.DTLAN) = ? ") +
                   kBimesterCommitment +
                   QStringLiteral("AND R.VALOR < 0 "
                                  "GROUP BY A.NEMPG, A.PKEMP, ") +
                   kAnnulledPaymentGroup + QStringLiteral("ORDER BY A.NEMPG, A.PKEMP, ") +
                   kAnnulledPaymentGroup;
    estornosParams += months();
    estornosParams += year();
    estornosParams += months();
    estornosParams += year();

    CommitmentRows pagamentos(m_tra, pagamentosSql);
    CommitmentRows anulacoes(m_tra, anulacoesSql);
    CommitmentRows estornos(m_tra, estornosSql);
    db::Statement empenhos(m_tra, empenhosSql);
    pagamentos.open(pagamentosParams);
    anulacoes.open(anulacoesParams);
    estornos.open(estornosParams);
    empenhos.execute(empenhosParams);

    const int key = empenhos.columnIndex(QStringLiteral("PKEMP"));
    auto write = [this](CourtRecord (EmpWriter::*record)(const db::Statement &)) {
        return [this, record](const db::Statement &q) { m_out.write((this->*record)(q)); };
    };
    while (empenhos.next()) {
        m_out.write(empenhoRecord(empenhos));
        const QVariant pkemp = empenhos.value(key).variant();
        pagamentos.take(pkemp, write(&EmpWriter::paymentRecord));
        anulacoes.take(pkemp, write(&EmpWriter::annulmentRecord));
        estornos.take(pkemp, write(&EmpWriter::annulledPaymentRecord));
        m_out.step();
    }
    // Each list asks for exactly the commitments the commitments query
    // gives, in one snapshot; a row left over is a fault of this program.
    if (pagamentos.left() || anulacoes.left() || estornos.left())
        throw std::logic_error("EMPBBAA: pagamentos ou anulações de empenhos fora da lista de "
                               "empenhos do bimestre; o arquivo não foi gravado.");
}

// Commitments of earlier months of the year: what the bimester paid,
// annulled and took back of them.
void EmpWriter::writeEarlierCommitments()
{
    const SelectionFilter &f = m_ctx.filtro;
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
                              "AND EXTRACT(YEAR FROM R.DTLAN) = ? "
                              "GROUP BY ") +
               kPaymentGroup + QStringLiteral(", R.PKEMP ");
        p << m_periodo.firstMonth().toInt();
        p += year();
        p += months();
        p += year();
        writeRows(sql, p, &EmpWriter::paymentRecord);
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
        writeRows(sql, p, &EmpWriter::annulmentRecord);
    }
    {
        QVariantList p;
        QString sql = QStringLiteral("SELECT ") +
                      annulledPaymentColumns(QStringLiteral("R.PKEMP"),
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
        writeRows(sql, p, &EmpWriter::annulledPaymentRecord);
    }
}

void EmpWriter::run()
{
    m_out.begin(countEmpenhos());
    writeEmpenhos();
    writeEarlierCommitments();
    m_tra.commit();
}

} // namespace

const FileLayout &empbbaaLayout()
{
    using namespace layout;
    const QString bim = QStringLiteral("bim"), ano = QStringLiteral("ano");
    // Every amount of this file is taken at 18 significant digits.
    const int p = 18;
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
    EmpWriter(out, conexao).run();
}

} // namespace quorv8
