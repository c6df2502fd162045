// SUPBBAA: the cash advances file of Anexo 25.
//
// Every cash advance granted in the bimester, each followed by every
// accountability row of its commitment number, whatever its date.

#include "core/db/firebird.h"
#include "core/generation/court_records.h"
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

QString dateField(const db::Value &v)
{
    if (v.isNull())
        return Vazio(10);
    return TamString(v.toDate().toString(QStringLiteral("dd/MM/yyyy")), 10);
}

QString textOf(const db::Statement &q, const char *column)
{
    return cleanText(q.value(QLatin1String(column)).toString());
}

// Amounts of this file are formatted at 18 significant digits, so a
// NUMERIC(18,2) value is never rounded.
QString amount18(const db::Value &v)
{
    return TamValor(v.toDecimal().roundedSignificant(18).toString(2), AmountFieldWidth);
}

struct Suprimento {
    QString processo, orgao, objeto, fundamentacao, nome, cpf, empenho;
    db::Value empenhoStored, concessao, valor;
};

class SupWriter
{
public:
    SupWriter(GenerationContext &ctx, db::Connection &conexao)
        : m_ctx(ctx), m_conexao(conexao), m_out(ctx),
          m_periodo(Periodo::fromCodes(ctx.ano, ctx.bim)),
          m_nome(courtFileName(QStringLiteral("SUP"), ctx.bim, ctx.ano))
    {
    }

    void run();

private:
    void write(const QString &record)
    {
        m_out.writeRecord(record);
        ++m_ctx.SeqRegistro;
        m_ctx.processEvents();
    }
    void step() { m_ctx.step(m_p1, m_p1Max); }
    void log(const QString &reg, const QString &tabela, const QString &campo)
    {
        Log_erro(m_ctx, m_nome, reg, m_ctx.SeqRegistro, tabela, campo, 1);
    }

    QList<Suprimento> readSuprimentos();
    QString suprimentoRecord(const Suprimento &s);
    QString prestacaoRecord(const db::Statement &q);

    GenerationContext &m_ctx;
    db::Connection &m_conexao;
    OutputFile m_out;
    Periodo m_periodo;
    QString m_nome;
    int m_p1 = 0;
    int m_p1Max = 1;
};

QList<Suprimento> SupWriter::readSuprimentos()
{
    QString sql = QStringLiteral(
        "SELECT A.PROC AS PROCESSO,T.NOME as ORGAO_BENEFICIADO,CAST(SUBSTRING(A.PRODU FROM 1 "
        "FOR 50) AS VARCHAR(50)) AS OBJETO,CAST('06' AS VARCHAR(2)) AS FUNDAMENTACAO_LEGAL,C.NOME "
        "AS NOME,C.INSMF as CPF,A.DATAE AS DATA_CONCESSAO,A.NEMPG AS EMPENHO,A.VADEM AS "
        "VALOR_SUPRIMENTO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN "
        "DESFOR C ON C.CODIF = A.CODIF INNER JOIN TABORGAO T ON T.PODER = B.PODER AND T.ORGAO = "
        "B.ORGAO WHERE A.TPEM = 'AD' AND B.EXTRA = 'N' ");
    QVariantList params;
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
        s.cpf.remove(u'.');
        s.cpf.remove(u'-');
        s.empenhoStored = q.value(QStringLiteral("EMPENHO"));
        s.empenho = cleanText(s.empenhoStored.toString());
        s.concessao = q.value(QStringLiteral("DATA_CONCESSAO"));
        s.valor = q.value(QStringLiteral("VALOR_SUPRIMENTO"));
        list.append(s);
    }
    return list;
}

// Body and holder names are longer in the database than in the record; they
// are cut so that the record keeps its layout.
QString SupWriter::suprimentoRecord(const Suprimento &s)
{
    const QString reg = QStringLiteral("1");
    if (s.processo.trimmed().isEmpty())
        log(reg, QStringLiteral("EMPENHO"), QStringLiteral("PROCESSO DO EMPENHO ") + s.empenho);
    if (s.cpf.trimmed().isEmpty())
        log(reg, QStringLiteral("FORNECEDOR"),
            QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO ") + s.empenho);

    return QStringLiteral("1") + m_ctx.bim + m_ctx.ano + TamString(s.processo, 20) + Vazio(1) +
           TamString(s.orgao.left(50), 50) + TamString(s.objeto, 50) +
           TamString(s.fundamentacao, 2) + TamString(s.nome.left(50), 50) + TamString(s.cpf, 11) +
           Vazio(60) + dateField(s.concessao) + TamString(s.empenho, 12) + amount18(s.valor) +
           Vazio(4) + sequenceField(m_ctx.SeqRegistro);
}

QString SupWriter::prestacaoRecord(const db::Statement &q)
{
    const QString processo = textOf(q, "PROCESSO");
    if (processo.trimmed().isEmpty())
        log(QStringLiteral("2"), QStringLiteral("DESPES"), QStringLiteral("PROCESSO"));

    return QStringLiteral("2") + m_ctx.bim + m_ctx.ano + TamString(processo, 20) + Vazio(1) +
           dateField(q.value(QStringLiteral("DATAENTREGA"))) + TamString(textOf(q, "PRAZO"), 10) +
           amountField(q.value(QStringLiteral("VALOR")).toDecimal()) +
           amountField(q.value(QStringLiteral("SALDO")).toDecimal()) +
           dateField(q.value(QStringLiteral("DATARECOLHIMENTO"))) +
           dateField(q.value(QStringLiteral("DATAPRESTACAO"))) + Vazio(134) +
           sequenceField(m_ctx.SeqRegistro);
}

void SupWriter::run()
{
    m_ctx.error = 0;
    m_ctx.SeqRegistro = 1;
    if (m_ctx.interaction)
        m_ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);
    m_out.CRIAR_ARQ(m_nome);

    const QList<Suprimento> suprimentos = readSuprimentos();
    m_p1Max = static_cast<int>(suprimentos.size()) + 2;

    write(headerRecord(m_ctx, QStringLiteral("0SUPFUNDOS"), 90));
    step();

    QVariantList filterParams;
    QString sql = QStringLiteral(
        "SELECT A.PROC AS PROCESSO,A.DATAE AS DATAENTREGA,CAST('30' AS VARCHAR(2)) AS "
        "PRAZO,SUM(A.VADEM) AS VALOR,SUM(A.VADEM) - SUM(B.TOTALPRESTACAO) AS SALDO,B.DTPRESTACAO "
        "AS DATARECOLHIMENTO,B.DTPRESTACAO AS DATAPRESTACAO FROM DESPES A LEFT JOIN DESPESAD B ON "
        "B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE C.EXTRA = 'N' ");
    m_ctx.filtro.appendTo(sql, filterParams, u'C');
    sql += QStringLiteral("AND A.TPEM = 'DA' "
                          "AND A.NEMPG = ? "
                          "GROUP BY "
                          "A.PROC, "
                          "A.DATAE,"
                          "B.DTPRESTACAO ");
    db::Statement prestacoes(m_conexao, sql);

    for (const Suprimento &s : suprimentos) {
        write(suprimentoRecord(s));
        QVariantList p = filterParams;
        p << s.empenhoStored.variant();
        prestacoes.execute(p);
        while (prestacoes.next())
            write(prestacaoRecord(prestacoes));
        step();
    }

    m_out.writeRecord(trailerRecord(m_ctx.SeqRegistro, 229));
    step();
    m_out.FECHA_ARQ();
}

} // namespace

void TXTSUPBBAA(GenerationContext &ctx, db::Connection &conexao)
{
    SupWriter(ctx, conexao).run();
}

} // namespace quorv8
