// SUPBBAA: the cash advances file of Anexo 25.
//
// Every cash advance granted in the bimester, each followed by every
// accountability row of its commitment number, whatever its date.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"

#include <QList>

namespace quorv8
{

namespace
{

// Reads a column by its name in the select list, as text, for values that are only written or
// logged as text.
QString textOf(const db::Statement &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

// One advance, copied out of its row so the whole list is read before writing and the frame gets
// its count. empenhoStored keeps the commitment number as the database gave it, for binding to the
// accountability query; empenho is its text for the record and messages.
struct Suprimento {
    QString processo, orgao, objeto, fundamentacao, nome, cpf, empenho;
    db::Value empenhoStored, concessao, valor;
};

// Writes one run of the file: the advances, each followed by its accountability rows, through one
// frame and one connection.
class SupWriter
{
public:
    SupWriter(CourtFileFrame &out, db::Connection &conexao)
        : m_out(out), m_ctx(out.run()), m_conexao(conexao),
          m_periodo(Periodo::fromCodes(m_ctx.ano, m_ctx.bim))
    {
    }

    void run();

private:
    // Every message of this file is logged with code 1.
    void log(const QString &reg, const QString &tabela, const QString &campo)
    {
        m_out.log(reg, tabela, campo, 1);
    }

    QList<Suprimento> readSuprimentos();
    CourtRecord suprimentoRecord(const Suprimento &s);
    CourtRecord prestacaoRecord(const db::Statement &q);

    CourtFileFrame &m_out;
    const GenerationContext &m_ctx;
    db::Connection &m_conexao;
    // Initialized from m_ctx, so it must stay declared after it: members are built in declaration
    // order, not in the order of the initializer list.
    Periodo m_periodo;
};

QList<Suprimento> SupWriter::readSuprimentos()
{
    // Advances are DESPES rows typed AD with a positive value, dated in either month of the
    // bimester and in its year; OBJETO is cut to 50 characters in SQL to fit its field.
    QString sql = QStringLiteral(
        "SELECT A.PROC AS PROCESSO,T.NOME as ORGAO_BENEFICIADO,CAST(SUBSTRING(A.PRODU FROM 1 "
        "FOR 50) AS VARCHAR(50)) AS OBJETO,CAST('06' AS VARCHAR(2)) AS FUNDAMENTACAO_LEGAL,C.NOME "
        "AS NOME,C.INSMF as CPF,A.DATAE AS DATA_CONCESSAO,A.NEMPG AS EMPENHO,A.VADEM AS "
        "VALOR_SUPRIMENTO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN "
        "DESFOR C ON C.CODIF = A.CODIF INNER JOIN TABORGAO T ON T.PODER = B.PODER AND T.ORGAO = "
        "B.ORGAO WHERE A.TPEM = 'AD' AND B.EXTRA = 'N' ");
    QVariantList params;
    // The filter is appended before the period tests, so its values lead params and the two months
    // and the year follow.
    m_ctx.filtro.appendTo(sql, params);
    sql += QStringLiteral("AND A.VADEM > 0 "
                          "AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
                          "AND EXTRACT(YEAR FROM A.DATAE) = ? ");
    params << m_periodo.firstMonth().toInt() << m_periodo.lastMonth().toInt() << m_periodo.year();

    QList<Suprimento> list;
    db::Statement q(m_conexao, sql);
    q.execute(params);
    while (q.next()) {
        Suprimento s;
        s.processo = textOf(q, "PROCESSO");
        s.orgao = textOf(q, "ORGAO_BENEFICIADO");
        s.objeto = textOf(q, "OBJETO");
        s.fundamentacao = textOf(q, "FUNDAMENTACAO_LEGAL");
        s.nome = textOf(q, "NOME");
        s.cpf = textOf(q, "CPF");
        // Dots and dashes are stripped so the CPF fits its 11-digit field, e.g. 123.456.789-09
        // becomes 12345678909; a CPF empty after this is logged.
        s.cpf.remove(u'.');
        s.cpf.remove(u'-');
        s.empenhoStored = q.value(QStringLiteral("EMPENHO"));
        s.empenho = s.empenhoStored.toString();
        s.concessao = q.value(QStringLiteral("DATA_CONCESSAO"));
        s.valor = q.value(QStringLiteral("VALOR_SUPRIMENTO"));
        list.append(s);
    }
    return list;
}

CourtRecord SupWriter::suprimentoRecord(const Suprimento &s)
{
    const QString reg = QStringLiteral("1");
    // Missing data only logs; the record is built and written either way.
    if (s.processo.trimmed().isEmpty())
        log(reg, QStringLiteral("EMPENHO"), QStringLiteral("PROCESSO DO EMPENHO ") + s.empenho);
    if (s.cpf.trimmed().isEmpty())
        log(reg, QStringLiteral("FORNECEDOR"),
            QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO ") + s.empenho);

    CourtRecord r = m_out.record(u'1');
    r.set(QStringLiteral("PROCESSO"), s.processo)
        .set(QStringLiteral("ORGAO_BENEFICIADO"), s.orgao)
        .set(QStringLiteral("OBJETO"), s.objeto)
        .set(QStringLiteral("FUNDAMENTACAO_LEGAL"), s.fundamentacao)
        .set(QStringLiteral("NOME"), s.nome)
        .set(QStringLiteral("CPF"), s.cpf)
        .set(QStringLiteral("DATA_CONCESSAO"), s.concessao)
        .set(QStringLiteral("EMPENHO"), s.empenho)
        .set(QStringLiteral("VALOR_SUPRIMENTO"), s.valor);
    return r;
}

// The whole row fills record 2 by column name; an empty process is logged against DESPES, but the
// record is still written.
CourtRecord SupWriter::prestacaoRecord(const db::Statement &q)
{
    const QString processo = textOf(q, "PROCESSO");
    if (processo.trimmed().isEmpty())
        log(QStringLiteral("2"), QStringLiteral("DESPES"), QStringLiteral("PROCESSO"));

    return m_out.record(u'2').fill(q);
}

void SupWriter::run()
{
    const QList<Suprimento> suprimentos = readSuprimentos();
    // Counted by advances; step runs once per advance, not per accountability row.
    m_out.begin(int(suprimentos.size()));

    QVariantList filterParams;
    // Accountability rows are DA entries with the same commitment number, grouped by process, date
    // and accountability date. The left join keeps an entry with no DESPESAD row; its
    // accountability dates are then null, and so is SALDO, since it subtracts a null sum.
    QString sql = QStringLiteral(
        "SELECT A.PROC AS PROCESSO,A.DATAE AS DATAENTREGA,CAST('30' AS VARCHAR(2)) AS "
        "PRAZO,SUM(A.VADEM) AS VALOR,SUM(A.VADEM) - SUM(B.TOTALPRESTACAO) AS SALDO,B.DTPRESTACAO "
        "AS DATARECOLHIMENTO,B.DTPRESTACAO AS DATAPRESTACAO FROM DESPES A LEFT JOIN DESPESAD B ON "
        "B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE C.EXTRA = 'N' ");
    // The filter sits before the commitment placeholder, so its values are gathered once here and
    // only the number is added per execution.
    m_ctx.filtro.appendTo(sql, filterParams, u'C');
    sql += QStringLiteral("AND A.TPEM = 'DA' "
                          "AND A.NEMPG = ? "
                          "GROUP BY "
                          "A.PROC, "
                          "A.DATAE,"
                          "B.DTPRESTACAO ");
    // Prepared once and executed again for each advance.
    db::Statement prestacoes(m_conexao, sql);

    for (const Suprimento &s : suprimentos) {
        m_out.write(suprimentoRecord(s));
        // A fresh copy each time, so each execution binds the filter values plus exactly one
        // commitment number, without piling up numbers from earlier advances.
        QVariantList p = filterParams;
        p << s.empenhoStored.variant();
        prestacoes.execute(p);
        while (prestacoes.next())
            m_out.write(prestacaoRecord(prestacoes));
        m_out.step();
    }
}

} // namespace

const FileLayout &supbbaaLayout()
{
    using namespace layout;
    // Keys of the run-wide bimester and year values, shared by both records.
    const QString bim = QStringLiteral("bim"), ano = QStringLiteral("ano");
    // Each field ends where the next starts: the CPF runs 181 to 191 and blanks begin at 192; the
    // commitment number fills 262 to 273 and the advance value ends at 287, before four blanks and
    // the sequence at 292.
    static const FileLayout declared{
        QStringLiteral("SUP"),
        QStringLiteral("SUPBBAA - Anexo 25: suprimentos de fundos"),
        {
            header(QStringLiteral("0SUPFUNDOS"), 90),
            record(QStringLiteral("1"), QStringLiteral("Suprimento de fundos"),
                   {
                       fixed(1, QStringLiteral("1")),
                       run(2, 2, bim, QStringLiteral("bimestre")),
                       run(4, 4, ano, QStringLiteral("exercício")),
                       code(8, 20, QStringLiteral("PROCESSO"), QStringLiteral("processo")),
                       blanks(28, 1),
                       text(29, 50, QStringLiteral("ORGAO_BENEFICIADO"),
                            QStringLiteral("órgão beneficiado")),
                       text(79, 50, QStringLiteral("OBJETO"), QStringLiteral("objeto")),
                       code(129, 2, QStringLiteral("FUNDAMENTACAO_LEGAL"),
                            QStringLiteral("fundamentação legal")),
                       text(131, 50, QStringLiteral("NOME"), QStringLiteral("nome do suprido")),
                       code(181, 11, QStringLiteral("CPF"), QStringLiteral("CPF do suprido")),
                       blanks(192, 60),
                       date(252, QStringLiteral("DATA_CONCESSAO"),
                            QStringLiteral("data da concessão")),
                       code(262, 12, QStringLiteral("EMPENHO"), QStringLiteral("empenho")),
                       amount(274, QStringLiteral("VALOR_SUPRIMENTO"),
                              QStringLiteral("valor do suprimento"), 18),
                       blanks(288, 4),
                       sequence(292),
                   }),
            record(QStringLiteral("2"), QStringLiteral("Prestação de contas"),
                   {
                       fixed(1, QStringLiteral("2")),
                       run(2, 2, bim, QStringLiteral("bimestre")),
                       run(4, 4, ano, QStringLiteral("exercício")),
                       code(8, 20, QStringLiteral("PROCESSO"), QStringLiteral("processo")),
                       blanks(28, 1),
                       date(29, QStringLiteral("DATAENTREGA"), QStringLiteral("data da entrega")),
                       code(39, 10, QStringLiteral("PRAZO"), QStringLiteral("prazo")),
                       amount(49, QStringLiteral("VALOR"), QStringLiteral("valor")),
                       amount(63, QStringLiteral("SALDO"), QStringLiteral("saldo")),
                       date(77, QStringLiteral("DATARECOLHIMENTO"),
                            QStringLiteral("data do recolhimento")),
                       date(87, QStringLiteral("DATAPRESTACAO"),
                            QStringLiteral("data da prestação de contas")),
                       blanks(97, 134),
                       sequence(231),
                   }),
            trailer(229),
        }};
    return declared;
}

void TXTSUPBBAA(CourtFileFrame &out, db::Connection &conexao)
{
    // A temporary writer does the whole file in one call.
    SupWriter(out, conexao).run();
}

} // namespace quorv8
