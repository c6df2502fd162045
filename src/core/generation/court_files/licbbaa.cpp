// LICBBAA: the bidding file of Anexo 13.
//
// The bidding processes opened in the bimester, each followed by its
// participants with the items they won; then the contracts signed in the
// bimester, each followed by all its additives. No entity or fund filter:
// biddings and contracts belong to the whole municipality.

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

bool isBlank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// Documents are written without ".", "-" and "/".
QString withoutSeparators(QString document)
{
    document.remove(u'.');
    document.remove(u'-');
    document.remove(u'/');
    return document;
}

// The supplier kind as a number without leading zeros ("01" → "1"); NULL
// gives "0", text that is no number is written as stored.
QString documentType(const db::Value &v)
{
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? QString::number(n) : cleanText(text);
}

struct Processo {
    QString processo, numLicitacao, objeto, modalidade, fundamento;
    db::Value emissao, publicacao;
    Decimal valor;
};

struct Participante {
    QString processo, documento, nome;
    db::Value codif, tipoDoc;
};

struct Contrato {
    QString documento, processo, contratoText;
    db::Value contrato, inicio, fim, assinatura, publicacao;
    Decimal valor;
};

const char kModalidadeCase[] =
    "CASE WHEN A.MODLIC = 'CON4' OR A.MODLIC = 'CON7' THEN '01' WHEN A.MODLIC = 'TOM3' OR "
    "A.MODLIC = 'TOM6' THEN '02' WHEN A.MODLIC = 'CCO2' OR A.MODLIC = 'CCO5' THEN '03' WHEN "
    "A.MODLIC = 'LE10' THEN '05' WHEN A.MODLIC = 'PP01' OR A.MODLIC = 'PE01' THEN '06' WHEN "
    "A.MODLIC = 'DIS8' THEN '07' WHEN A.MODLIC = 'DIS1' THEN '08' WHEN A.MODLIC = 'INE9' THEN "
    "'09' END AS MODALIDADE, ";
const char kFundamentoCase[] =
    "CASE WHEN A.MODLIC = 'CON4' OR A.MODLIC = 'CON7' THEN '01' WHEN A.MODLIC = 'TOM3' OR "
    "A.MODLIC = 'TOM6' THEN '02' WHEN A.MODLIC = 'CCO2' OR A.MODLIC = 'CCO5' THEN '03' WHEN "
    "A.MODLIC = 'LE10' THEN '05' WHEN A.MODLIC = 'PP01' OR A.MODLIC = 'PE01' THEN '06' WHEN "
    "A.MODLIC = 'DIS8' THEN '21' WHEN A.MODLIC = 'DIS1' THEN '76' WHEN A.MODLIC = 'INE9' THEN "
    "'47' END AS FUNDAMENTO, ";

class LicWriter
{
public:
    LicWriter(GenerationContext &ctx, db::Connection &conexao)
        : m_ctx(ctx), m_conexao(conexao), m_out(ctx),
          m_periodo(Periodo::fromCodes(ctx.ano, ctx.bim)),
          m_nome(courtFileName(QStringLiteral("LIC"), ctx.bim, ctx.ano))
    {
    }

    void run();

private:
    QVariantList period() const
    {
        return {m_periodo.firstMonth().toInt(), m_periodo.lastMonth().toInt(), m_periodo.year()};
    }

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

    QList<Processo> readProcessos();
    QList<Contrato> readContratos();
    QString processoRecord(const Processo &p);
    void writeParticipantes(const Processo &p, db::Statement &participantes, db::Statement &itens);
    QString contratoRecord(const Contrato &c);
    QString aditivoRecord(const db::Statement &q);

    GenerationContext &m_ctx;
    db::Connection &m_conexao;
    OutputFile m_out;
    Periodo m_periodo;
    QString m_nome;
    int m_p1 = 0;
    int m_p1Max = 1;
};

QList<Processo> LicWriter::readProcessos()
{
    const QString sql =
        QStringLiteral("SELECT A.NUMPRO AS PROCESSO, '00'||A.NUMLIC AS NUM_LICITACAO,A.DISCR AS "
                       "OBJETO,") +
        QLatin1String(kModalidadeCase) + QLatin1String(kFundamentoCase) +
        QStringLiteral("A.DATAE AS DATA_EMISSAO, A.DTPUB AS DATA_PUBLICACAO, A.Valor as "
                       "ValorDaLicitacao FROM CADLIC A WHERE EXTRACT(MONTH FROM A.DATAE) IN "
                       "(?,?) AND EXTRACT(YEAR FROM A.DATAE) = ? ");
    QList<Processo> list;
    db::Statement q(m_conexao, sql);
    q.execute(period());
    while (q.next()) {
        Processo p;
        p.processo = textOf(q, "PROCESSO");
        p.numLicitacao = textOf(q, "NUM_LICITACAO");
        p.objeto = textOf(q, "OBJETO");
        p.modalidade = textOf(q, "MODALIDADE");
        p.fundamento = textOf(q, "FUNDAMENTO");
        p.emissao = q.value(QStringLiteral("DATA_EMISSAO"));
        p.publicacao = q.value(QStringLiteral("DATA_PUBLICACAO"));
        p.valor = q.value(QStringLiteral("ValorDaLicitacao")).toDecimal();
        list.append(p);
    }
    return list;
}

QString LicWriter::processoRecord(const Processo &p)
{
    const QString reg = QStringLiteral("1");
    const QString tabela = QStringLiteral("CADLIC");
    if (isBlank(p.processo))
        log(reg, tabela, QStringLiteral("PROCESSO"));
    if (p.emissao.isNull())
        log(reg, tabela, QStringLiteral("DATA DE EMISSAO DO ATO"));
    if (p.publicacao.isNull())
        log(reg, tabela, QStringLiteral("DATA DE PUBLICAÇÃO"));

    return QStringLiteral("1") + m_ctx.bim + m_ctx.ano + TamString(p.processo, 30) + Vazio(1) +
           TamString(p.numLicitacao, 30) + TamString(p.objeto.left(145), 150) +
           TamString(p.modalidade, 2) + TamString(p.fundamento, 2) + dateField(p.emissao) +
           dateField(p.publicacao) + Vazio(11) + amountField(p.valor) + Vazio(13) +
           sequenceField(m_ctx.SeqRegistro);
}

void LicWriter::writeParticipantes(const Processo &p, db::Statement &participantes,
                                   db::Statement &itens)
{
    // The process key as stored: the number without the "00" the query put
    // before it.
    const QString numlic = p.numLicitacao.mid(2, 9);

    QList<Participante> list;
    participantes.execute({numlic});
    while (participantes.next()) {
        Participante part;
        part.processo = textOf(participantes, "PROCESSO");
        part.codif = participantes.value(QStringLiteral("CODIF"));
        part.tipoDoc = participantes.value(QStringLiteral("TIPO_DOC"));
        part.documento = withoutSeparators(textOf(participantes, "DOCUMENTO"));
        part.nome = textOf(participantes, "NOME");
        list.append(part);
    }

    const QString reg = QStringLiteral("2");
    for (const Participante &part : list) {
        QList<qint64> numeros;
        Decimal total;
        itens.execute({numlic, part.codif.variant()});
        while (itens.next()) {
            numeros.append(itens.value(QStringLiteral("ITEM")).toInt());
            total = total + itens.value(QStringLiteral("VALOR")).toDecimal();
        }

        if (isBlank(part.processo))
            log(reg, QStringLiteral("CADLIC"), QStringLiteral("PROCESSO"));
        if (isBlank(part.documento))
            log(reg, QStringLiteral("DESFOR"), QStringLiteral("DOCUMENTO"));

        write(QStringLiteral("2") + m_ctx.bim + m_ctx.ano + TamString(part.processo, 30) +
              Vazio(1) + documentType(part.tipoDoc) + TamString(part.documento, 14) +
              TamString(part.nome.left(50), 50) + TamString(LicItemList(numeros).left(50), 50) +
              amountField(total) + Vazio(94) + sequenceField(m_ctx.SeqRegistro));
    }
}

QList<Contrato> LicWriter::readContratos()
{
    const QString sql = QStringLiteral(
        "SELECT B.INSMF AS DOCUMENTO,A.NPROLI AS PROCESSO,A.CODIGO AS CONTRATO,A.VALCON AS "
        "VALOR,A.VIGENI AS DATA_INICIO,A.VIGENF AS DATA_FIM,A.DTASSI AS DATA_ASS,A.DTPUBL AS "
        "DATA_PUB FROM CONTRATOS A LEFT JOIN DESFOR B ON B.CODIF = A.CODIF WHERE EXTRACT(MONTH "
        "FROM DTASSI) IN (?,?) AND EXTRACT(YEAR FROM DTASSI) = ? ");
    QList<Contrato> list;
    db::Statement q(m_conexao, sql);
    q.execute(period());
    while (q.next()) {
        Contrato c;
        c.documento = withoutSeparators(textOf(q, "DOCUMENTO"));
        c.processo = textOf(q, "PROCESSO");
        c.contrato = q.value(QStringLiteral("CONTRATO"));
        c.contratoText = cleanText(c.contrato.toString());
        c.valor = q.value(QStringLiteral("VALOR")).toDecimal();
        c.inicio = q.value(QStringLiteral("DATA_INICIO"));
        c.fim = q.value(QStringLiteral("DATA_FIM"));
        c.assinatura = q.value(QStringLiteral("DATA_ASS"));
        c.publicacao = q.value(QStringLiteral("DATA_PUB"));
        list.append(c);
    }
    return list;
}

QString LicWriter::contratoRecord(const Contrato &c)
{
    const QString reg = QStringLiteral("3");
    const QString tabela = QStringLiteral("CONTRATOS");
    if (isBlank(c.processo))
        log(reg, tabela, QStringLiteral("PROCESSO"));
    if (isBlank(c.documento))
        log(reg, QStringLiteral("DESFOR"), QStringLiteral("DOCUMENTO"));
    if (c.inicio.isNull())
        log(reg, tabela, QStringLiteral("INICIO DA VIGENCIA"));
    if (c.fim.isNull())
        log(reg, tabela, QStringLiteral("FINAL DA VIGENCIA"));
    if (c.assinatura.isNull())
        log(reg, tabela, QStringLiteral("DATA DA ASSINATURA"));
    if (c.publicacao.isNull())
        log(reg, tabela, QStringLiteral("DATA DE PUBLICACAO"));

    return QStringLiteral("3") + m_ctx.bim + m_ctx.ano + TamString(c.documento, 14) +
           TamString(c.processo, 30) + Vazio(1) + TamString(c.contratoText, 30) +
           amountField(c.valor) + dateField(c.inicio) + dateField(c.fim) + dateField(c.assinatura) +
           dateField(c.publicacao) + Vazio(145) + sequenceField(m_ctx.SeqRegistro);
}

QString LicWriter::aditivoRecord(const db::Statement &q)
{
    const QString reg = QStringLiteral("4");
    const QString tabela = QStringLiteral("CONTRATOSADITAMENTO");
    const db::Value inicio = q.value(QStringLiteral("INICIO"));
    const db::Value fim = q.value(QStringLiteral("FIM"));
    if (inicio.isNull())
        log(reg, tabela, QStringLiteral("DATA INICIAL"));
    if (fim.isNull())
        log(reg, tabela, QStringLiteral("DATA FINAL"));

    return QStringLiteral("4") + m_ctx.bim + m_ctx.ano + TamString(textOf(q, "CONTRATO"), 30) +
           Vazio(1) + TamString(textOf(q, "ADITIVO"), 16) +
           TamString(textOf(q, "OBJETO").left(145), 150) + QStringLiteral("00") +
           amountField(q.value(QStringLiteral("VALOR")).toDecimal()) + dateField(inicio) +
           dateField(fim) + dateField(q.value(QStringLiteral("ASSINATURA"))) +
           dateField(q.value(QStringLiteral("PUBL"))) + Vazio(7) + sequenceField(m_ctx.SeqRegistro);
}

void LicWriter::run()
{
    m_ctx.error = 0;
    m_ctx.SeqRegistro = 1;
    if (m_ctx.interaction)
        m_ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);
    m_out.CRIAR_ARQ(m_nome);

    const QList<Processo> processos = readProcessos();
    m_p1Max = static_cast<int>(processos.size()) + 2;

    write(headerRecord(m_ctx, QStringLiteral("0LICITACAO"), 100));
    step();

    db::Statement participantes(
        m_conexao, QStringLiteral("SELECT A.NUMPRO AS PROCESSO,P.CODIF, B.CODTIP AS "
                                  "TIPO_DOC,B.INSMF AS DOCUMENTO,B.NOME AS NOME FROM PROLIC P "
                                  "INNER JOIN CADLIC A ON A.NUMLIC = P.NUMLIC INNER JOIN DESFOR "
                                  "B ON B.CODIF = P.CODIF WHERE P.NUMLIC = ? "));
    db::Statement itens(m_conexao,
                        QStringLiteral("SELECT A.ITEM AS ITEM,A.VATO1 AS VALOR FROM CADPRO A "
                                       "WHERE A.NUMLIC = ? AND A.SUBEM = 1 AND A.CODIF = ? "
                                       "ORDER BY A.ITEM ASCENDING "));

    for (const Processo &p : processos) {
        write(processoRecord(p));
        writeParticipantes(p, participantes, itens);
        step();
    }

    db::Statement aditivos(
        m_conexao, QStringLiteral("SELECT A.CONTRATO AS CONTRATO,A.TERMO AS ADITIVO,A.DESCRICAO "
                                  "AS OBJETO,A.VALOR AS VALOR,A.DTLAN AS "
                                  "INICIO,A.DATAENCERRAMENTO AS FIM,A.DTLAN AS ASSINATURA,A.DTLAN "
                                  "AS PUBL FROM CONTRATOSADITAMENTO A WHERE CONTRATO = ? "));
    for (const Contrato &c : readContratos()) {
        write(contratoRecord(c));
        aditivos.execute({c.contrato.variant()});
        while (aditivos.next())
            write(aditivoRecord(aditivos));
    }

    m_out.writeRecord(trailerRecord(m_ctx.SeqRegistro, 239));
    step();
    m_out.FECHA_ARQ();
}

} // namespace

// Items won, in ascending order, as runs: 1, 2, 3, 5, 7, 8 → "1-3;5;7-8".
// A number that repeats the previous one starts a new entry; no items → "0".
QString LicItemList(const QList<qint64> &items)
{
    if (items.isEmpty())
        return QStringLiteral("0");
    QString list = QString::number(items.first());
    qint64 previous = items.first();
    bool runOpen = false;
    for (qsizetype i = 1; i < items.size(); ++i) {
        const qint64 n = items[i];
        if (n == previous + 1) {
            runOpen = true;
        } else if (runOpen) {
            list += u'-' + QString::number(previous) + u';' + QString::number(n);
            runOpen = false;
        } else {
            list += u';' + QString::number(n);
        }
        previous = n;
    }
    if (runOpen)
        list += u'-' + QString::number(previous);
    return list;
}

void TXTLICBBAA(GenerationContext &ctx, db::Connection &conexao)
{
    LicWriter(ctx, conexao).run();
}

} // namespace quorv8
