// LICBBAA: the bidding file of Anexo 13.
//
// The bidding processes opened in the bimester, each followed by its
// participants with the items they won; then the contracts signed in the
// bimester, each followed by all its additives. No entity or fund filter:
// biddings and contracts belong to the whole municipality.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"

#include <QHash>
#include <QList>

namespace quorv8
{

namespace
{

// Reads a column by its alias as text, so each name passed here must match an AS alias in the
// queries below.
QString textOf(const db::Statement &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

// Whitespace-only values count as missing, so a field of spaces is logged just like an empty one.
bool isBlank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// Removes only dots, dashes and slashes and keeps every other character. For example, "1.2-3/4"
// becomes "1234".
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
    // The parse runs on trimmed text, so "007" gives 7. "A1" fails the parse and comes back
    // unchanged as "A1".
    const qint64 n = text.toLongLong(&ok);
    return ok ? QString::number(n) : text;
}

// A bidder as SQL's equality sees it: trailing blanks do not count.
QString bidderKey(const db::Value &codif)
{
    // Only trailing spaces are chopped; leading blanks and other whitespace stay. Both the item
    // rows and the participant rows pass through this, so a CODIF stored as "12  " in one table
    // and "12" in the other meet in the same hash slot.
    QString key = codif.toString();
    while (key.endsWith(u' '))
        key.chop(1);
    return key;
}

// Holds one row of the process query. Text columns are kept as QString for the blank checks, while
// the dates and amount stay db::Value so a NULL can be seen and handed to the record as read.
struct Processo {
    QString processo, numLicitacao, objeto, modalidade, fundamento;
    db::Value emissao, publicacao, valor;
};

// Holds one bidder of a process. All of them are collected before the items query is executed for
// the same process.
struct Participante {
    QString processo, documento, nome;
    db::Value codif, tipoDoc;
};

// The document is already stripped of separators when read. The contract stays a db::Value because
// it is bound again as the parameter of the additives query.
struct Contrato {
    QString documento, processo;
    db::Value contrato, inicio, fim, assinatura, publicacao, valor;
};

// SQL fragment turning each stored modality code into a two-digit court code. A code in no branch
// yields NULL. The text ends in ", " so the next select column can follow directly.
const char kModalidadeCase[] =
    "CASE WHEN A.MODLIC = 'CON4' OR A.MODLIC = 'CON7' THEN '01' WHEN A.MODLIC = 'TOM3' OR "
    "A.MODLIC = 'TOM6' THEN '02' WHEN A.MODLIC = 'CCO2' OR A.MODLIC = 'CCO5' THEN '03' WHEN "
    "A.MODLIC = 'LE10' THEN '05' WHEN A.MODLIC = 'PP01' OR A.MODLIC = 'PE01' THEN '06' WHEN "
    "A.MODLIC = 'DIS8' THEN '07' WHEN A.MODLIC = 'DIS1' THEN '08' WHEN A.MODLIC = 'INE9' THEN "
    "'09' END AS MODALIDADE, ";
// Uses the same branches as kModalidadeCase except DIS8, DIS1 and INE9, which get other numbers
// here. A modality added to one fragment needs a matching branch in the other.
const char kFundamentoCase[] =
    "CASE WHEN A.MODLIC = 'CON4' OR A.MODLIC = 'CON7' THEN '01' WHEN A.MODLIC = 'TOM3' OR "
    "A.MODLIC = 'TOM6' THEN '02' WHEN A.MODLIC = 'CCO2' OR A.MODLIC = 'CCO5' THEN '03' WHEN "
    "A.MODLIC = 'LE10' THEN '05' WHEN A.MODLIC = 'PP01' OR A.MODLIC = 'PE01' THEN '06' WHEN "
    "A.MODLIC = 'DIS8' THEN '21' WHEN A.MODLIC = 'DIS1' THEN '76' WHEN A.MODLIC = 'INE9' THEN "
    "'47' END AS FUNDAMENTO, ";

// Holds the frame, one transaction and the period for a single generation. TXTLICBBAA builds it on
// a temporary and calls run() once.
class LicWriter
{
public:
    LicWriter(CourtFileFrame &out, db::Connection &conexao)
        : m_out(out), m_tra(conexao, db::Isolation::Snapshot),
          m_periodo(Periodo::fromCodes(out.run().ano, out.run().bim))
    {
    }

    void run();

private:
    // Bound values in the order both period queries expect: first month, then last month, then
    // year. This matches "IN (?,?)" followed by "= ?".
    QVariantList period() const
    {
        return {m_periodo.firstMonth().toInt(), m_periodo.lastMonth().toInt(), m_periodo.year()};
    }

    // Logging only notes the missing field; the caller still builds and writes the record
    // afterwards.
    void log(const QString &reg, const QString &tabela, const QString &campo)
    {
        m_out.log(reg, tabela, campo, 1);
    }

    static Processo readProcesso(const db::Statement &q);
    static Contrato readContrato(const db::Statement &q);
    CourtRecord processoRecord(const Processo &p);
    void writeParticipantes(const Processo &p, db::Statement &participantes, db::Statement &itens);
    CourtRecord contratoRecord(const Contrato &c);
    CourtRecord aditivoRecord(const db::Statement &q);

    CourtFileFrame &m_out;
    // One snapshot: the count for the progress bar and the lists agree.
    db::Transaction m_tra;
    Periodo m_periodo;
};

// The WHERE shared by the count and the process list, so the progress total and the rows written
// come from the same condition. Its three placeholders take period().
const QString kProcessosFrom = QStringLiteral("FROM CADLIC A WHERE EXTRACT(MONTH FROM A.DATAE) IN "
                                              "(?,?) AND EXTRACT(YEAR FROM A.DATAE) = ? ");

// NUM_LICITACAO arrives with the "00" the query puts before NUMLIC. It is kept that way here and
// stripped again only when looking up participants.
Processo LicWriter::readProcesso(const db::Statement &q)
{
    Processo p;
    p.processo = textOf(q, "PROCESSO");
    p.numLicitacao = textOf(q, "NUM_LICITACAO");
    p.objeto = textOf(q, "OBJETO");
    p.modalidade = textOf(q, "MODALIDADE");
    p.fundamento = textOf(q, "FUNDAMENTO");
    p.emissao = q.value(QStringLiteral("DATA_EMISSAO"));
    p.publicacao = q.value(QStringLiteral("DATA_PUBLICACAO"));
    p.valor = q.value(QStringLiteral("ValorDaLicitacao"));
    return p;
}

// Checks three required fields and logs each absent one as record "1" of CADLIC. It then sets all
// eight fields whether or not anything was logged.
CourtRecord LicWriter::processoRecord(const Processo &p)
{
    const QString reg = QStringLiteral("1");
    const QString tabela = QStringLiteral("CADLIC");
    if (isBlank(p.processo))
        log(reg, tabela, QStringLiteral("PROCESSO"));
    if (p.emissao.isNull())
        log(reg, tabela, QStringLiteral("DATA DE EMISSAO DO ATO"));
    if (p.publicacao.isNull())
        log(reg, tabela, QStringLiteral("DATA DE PUBLICAÇÃO"));

    CourtRecord r = m_out.record(u'1');
    r.set(QStringLiteral("PROCESSO"), p.processo)
        .set(QStringLiteral("NUM_LICITACAO"), p.numLicitacao)
        .set(QStringLiteral("OBJETO"), p.objeto)
        .set(QStringLiteral("MODALIDADE"), p.modalidade)
        .set(QStringLiteral("FUNDAMENTO"), p.fundamento)
        .set(QStringLiteral("DATA_EMISSAO"), p.emissao)
        .set(QStringLiteral("DATA_PUBLICACAO"), p.publicacao)
        .set(QStringLiteral("ValorDaLicitacao"), p.valor);
    return r;
}

void LicWriter::writeParticipantes(const Processo &p, db::Statement &participantes,
                                   db::Statement &itens)
{
    // The process key as stored: the number without the "00" the query put
    // before it.
    const QString numlic = p.numLicitacao.mid(2, 9);

    QList<Participante> list;
    // Both statements were prepared once in run() and are executed again here for each process
    // with the same key.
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

    // The items each bidder won, asked once for the whole process: a price
    // register has hundreds of items and many bidders.
    struct Won {
        QList<qint64> numeros;
        Decimal total;
    };
    // Maps each bidder, under its bidderKey, to the item numbers and summed value it won in this
    // process.
    QHash<QString, Won> won;
    itens.execute({numlic});
    while (itens.next()) {
        // operator[] creates an empty entry on a bidder's first item. Rows come ordered by CODIF
        // then ITEM, so each numeros list is ascending, which the run format of LicItemList relies
        // on.
        Won &w = won[bidderKey(itens.value(QStringLiteral("CODIF")))];
        w.numeros.append(itens.value(QStringLiteral("ITEM")).toInt());
        // Each item's VATO1 value is added to the bidder's running total.
        w.total = w.total + itens.value(QStringLiteral("VALOR")).toDecimal();
    }

    const QString reg = QStringLiteral("2");
    for (const Participante &part : list) {
        // value() on a key with no items returns a default Won. Such a bidder gets ITENS "0" from
        // LicItemList and a default-constructed total.
        const Won w = won.value(bidderKey(part.codif));
        const QList<qint64> &numeros = w.numeros;
        const Decimal total = w.total;

        if (isBlank(part.processo))
            log(reg, QStringLiteral("CADLIC"), QStringLiteral("PROCESSO"));
        // The document comes from the joined DESFOR table, so its absence is logged against
        // DESFOR, not CADLIC.
        if (isBlank(part.documento))
            log(reg, QStringLiteral("DESFOR"), QStringLiteral("DOCUMENTO"));

        // Writes one record "2" per participant, directly after the record "1" of its process.
        m_out.write(m_out.record(u'2')
                        .set(QStringLiteral("PROCESSO"), part.processo)
                        .set(QStringLiteral("TIPO_DOC"), documentType(part.tipoDoc))
                        .set(QStringLiteral("DOCUMENTO"), part.documento)
                        .set(QStringLiteral("NOME"), part.nome)
                        .set(QStringLiteral("ITENS"), LicItemList(numeros))
                        .set(QStringLiteral("TOTAL"), total));
    }
}

Contrato LicWriter::readContrato(const db::Statement &q)
{
    Contrato c;
    c.documento = withoutSeparators(textOf(q, "DOCUMENTO"));
    c.processo = textOf(q, "PROCESSO");
    c.contrato = q.value(QStringLiteral("CONTRATO"));
    c.valor = q.value(QStringLiteral("VALOR"));
    c.inicio = q.value(QStringLiteral("DATA_INICIO"));
    c.fim = q.value(QStringLiteral("DATA_FIM"));
    c.assinatura = q.value(QStringLiteral("DATA_ASS"));
    c.publicacao = q.value(QStringLiteral("DATA_PUB"));
    return c;
}

// Logs up to six missing fields. The document is logged under DESFOR because the contracts query
// takes it from a LEFT JOIN on that table. All eight fields are set afterwards regardless.
CourtRecord LicWriter::contratoRecord(const Contrato &c)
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

    CourtRecord r = m_out.record(u'3');
    r.set(QStringLiteral("DOCUMENTO"), c.documento)
        .set(QStringLiteral("PROCESSO"), c.processo)
        .set(QStringLiteral("CONTRATO"), c.contrato)
        .set(QStringLiteral("VALOR"), c.valor)
        .set(QStringLiteral("DATA_INICIO"), c.inicio)
        .set(QStringLiteral("DATA_FIM"), c.fim)
        .set(QStringLiteral("DATA_ASS"), c.assinatura)
        .set(QStringLiteral("DATA_PUB"), c.publicacao);
    return r;
}

// INICIO and FIM are read only to log NULLs. fill(q) takes the whole row, whose aliases CONTRATO,
// ADITIVO, OBJETO, VALOR, INICIO, FIM, ASSINATURA and PUBL are the field names of record "4" in
// the layout.
CourtRecord LicWriter::aditivoRecord(const db::Statement &q)
{
    const QString reg = QStringLiteral("4");
    const QString tabela = QStringLiteral("CONTRATOSADITAMENTO");
    const db::Value inicio = q.value(QStringLiteral("INICIO"));
    const db::Value fim = q.value(QStringLiteral("FIM"));
    if (inicio.isNull())
        log(reg, tabela, QStringLiteral("DATA INICIAL"));
    if (fim.isNull())
        log(reg, tabela, QStringLiteral("DATA FINAL"));

    CourtRecord r = m_out.record(u'4');
    r.fill(q);
    return r;
}

void LicWriter::run()
{
    {
        // The count runs in its own block and is closed before the statements used for writing are
        // prepared.
        db::Statement count(m_tra, QStringLiteral("SELECT COUNT(*) ") + kProcessosFrom);
        count.execute(period());
        // An empty result gives a total of 0.
        m_out.begin(count.next() ? int(count.value(0).toInt()) : 0);
        count.close();
    }

    // Prepared once, outside the process loop, and re-executed by writeParticipantes for every
    // process.
    db::Statement participantes(
        m_tra, QStringLiteral("SELECT A.NUMPRO AS PROCESSO,P.CODIF, B.CODTIP AS "
                              "TIPO_DOC,B.INSMF AS DOCUMENTO,B.NOME AS NOME FROM PROLIC P "
                              "INNER JOIN CADLIC A ON A.NUMLIC = P.NUMLIC INNER JOIN DESFOR "
                              "B ON B.CODIF = P.CODIF WHERE P.NUMLIC = ? "));
    db::Statement itens(m_tra,
                        QStringLiteral("SELECT A.CODIF, A.ITEM AS ITEM,A.VATO1 AS VALOR FROM "
                                       "CADPRO A WHERE A.NUMLIC = ? AND A.SUBEM = 1 "
                                       "ORDER BY A.CODIF, A.ITEM ASCENDING "));
    {
        // NUM_LICITACAO is built in SQL as "00" followed by NUMLIC.
        db::Statement processos(
            m_tra,
            QStringLiteral("SELECT A.NUMPRO AS PROCESSO, '00'||A.NUMLIC AS NUM_LICITACAO,A.DISCR "
                           "AS OBJETO,") +
                QLatin1String(kModalidadeCase) + QLatin1String(kFundamentoCase) +
                QStringLiteral("A.DATAE AS DATA_EMISSAO, A.DTPUB AS DATA_PUBLICACAO, A.Valor as "
                               "ValorDaLicitacao ") +
                kProcessosFrom);
        processos.execute(period());
        while (processos.next()) {
            const Processo p = readProcesso(processos);
            m_out.write(processoRecord(p));
            // Participants must directly follow their process record, so they are written before
            // stepping to the next process.
            writeParticipantes(p, participantes, itens);
            // Progress advances once per process, matching the count taken at the start. Contracts
            // and additives are written without steps.
            m_out.step();
        }
    }

    // ASSINATURA and PUBL are both taken from DTLAN, the same column as INICIO.
    db::Statement aditivos(
        m_tra, QStringLiteral("SELECT A.CONTRATO AS CONTRATO,A.TERMO AS ADITIVO,A.DESCRICAO "
                              "AS OBJETO,A.VALOR AS VALOR,A.DTLAN AS "
                              "INICIO,A.DATAENCERRAMENTO AS FIM,A.DTLAN AS ASSINATURA,A.DTLAN "
                              "AS PUBL FROM CONTRATOSADITAMENTO A WHERE CONTRATO = ? "));
    db::Statement contratos(
        m_tra,
        QStringLiteral(
            "SELECT B.INSMF AS DOCUMENTO,A.NPROLI AS PROCESSO,A.CODIGO AS CONTRATO,A.VALCON AS "
            "VALOR,A.VIGENI AS DATA_INICIO,A.VIGENF AS DATA_FIM,A.DTASSI AS DATA_ASS,A.DTPUBL AS "
            "DATA_PUB FROM CONTRATOS A LEFT JOIN DESFOR B ON B.CODIF = A.CODIF WHERE "
            "EXTRACT(MONTH FROM DTASSI) IN (?,?) AND EXTRACT(YEAR FROM DTASSI) = ? "));
    // Contracts are chosen by their signing date DTASSI, independently of which processes were
    // written above.
    contratos.execute(period());
    while (contratos.next()) {
        const Contrato c = readContrato(contratos);
        m_out.write(contratoRecord(c));
        // Each contract's own key is bound, and all of its additives follow its record "3".
        aditivos.execute({c.contrato.variant()});
        while (aditivos.next())
            m_out.write(aditivoRecord(aditivos));
    }
    // Reached only after every statement has run. Only SELECTs were issued in this transaction.
    m_tra.commit();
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
    // Each number is compared with the one before it. Trace for 4, 4: the second 4 is not previous
    // + 1 and no run is open, so the result is "4;4".
    for (qsizetype i = 1; i < items.size(); ++i) {
        const qint64 n = items[i];
        if (n == previous + 1) {
            runOpen = true;
        } else if (runOpen) {
            // Closing a run writes its end, then starts the new entry. After 1, 2, 3 the arrival
            // of 5 turns "1" into "1-3;5".
            list += u'-' + QString::number(previous) + u';' + QString::number(n);
            runOpen = false;
        } else {
            list += u';' + QString::number(n);
        }
        previous = n;
    }
    // A run still open at the end is closed here. For a list ending in 7, 8, this adds the final
    // "-8".
    if (runOpen)
        list += u'-' + QString::number(previous);
    return list;
}

// The layout is built once, as a static, on the first call. Fields are given by 1-based start
// column and width. Dates take 10 columns (223, then 233) and amounts take 14: in record "1",
// blanks(243, 11) ends at 253, the amount spans 254 to 267, and blanks(268, 13) ends at 280, so
// the sequence starts at 281.
const FileLayout &licbbaaLayout()
{
    using namespace layout;
    // Names of the bimester and year values written into columns 2–3 and 4–7 of every detail
    // record.
    const QString bim = QStringLiteral("bim"), ano = QStringLiteral("ano");
    // The same arithmetic holds for the other records. Record "2" ends its blanks at 168 + 94 =
    // 262, record "3" at 137 + 145 = 282, and record "4" at 261 + 7 = 268, each being where its
    // sequence column starts.
    static const FileLayout declared{
        QStringLiteral("LIC"),
        QStringLiteral("LICBBAA - Anexo 13: licitações e contratos"),
        {
            header(QStringLiteral("0LICITACAO"), 100),
            record(
                QStringLiteral("1"), QStringLiteral("Processo licitatório"),
                {
                    fixed(1, QStringLiteral("1")),
                    run(2, 2, bim, QStringLiteral("bimestre")),
                    run(4, 4, ano, QStringLiteral("exercício")),
                    code(8, 30, QStringLiteral("PROCESSO"), QStringLiteral("processo")),
                    blanks(38, 1),
                    code(39, 30, QStringLiteral("NUM_LICITACAO"),
                         QStringLiteral("número da licitação")),
                    keepFirst(text(69, 150, QStringLiteral("OBJETO"), QStringLiteral("objeto")),
                              145),
                    code(219, 2, QStringLiteral("MODALIDADE"), QStringLiteral("modalidade")),
                    code(221, 2, QStringLiteral("FUNDAMENTO"), QStringLiteral("fundamento legal")),
                    date(223, QStringLiteral("DATA_EMISSAO"), QStringLiteral("data do ato")),
                    date(233, QStringLiteral("DATA_PUBLICACAO"),
                         QStringLiteral("data de publicação")),
                    blanks(243, 11),
                    amount(254, QStringLiteral("ValorDaLicitacao"),
                           QStringLiteral("valor da licitação")),
                    blanks(268, 13),
                    sequence(281),
                }),
            record(QStringLiteral("2"), QStringLiteral("Participante"),
                   {
                       fixed(1, QStringLiteral("2")),
                       run(2, 2, bim, QStringLiteral("bimestre")),
                       run(4, 4, ano, QStringLiteral("exercício")),
                       code(8, 30, QStringLiteral("PROCESSO"), QStringLiteral("processo")),
                       blanks(38, 1),
                       code(39, 1, QStringLiteral("TIPO_DOC"), QStringLiteral("tipo do documento")),
                       withoutSeparators(code(40, 14, QStringLiteral("DOCUMENTO"),
                                              QStringLiteral("documento do fornecedor"))),
                       text(54, 50, QStringLiteral("NOME"), QStringLiteral("nome do fornecedor")),
                       text(104, 50, QStringLiteral("ITENS"), QStringLiteral("itens vencidos")),
                       amount(154, QStringLiteral("TOTAL"), QStringLiteral("total dos itens")),
                       blanks(168, 94),
                       sequence(262),
                   }),
            record(
                QStringLiteral("3"), QStringLiteral("Contrato"),
                {
                    fixed(1, QStringLiteral("3")),
                    run(2, 2, bim, QStringLiteral("bimestre")),
                    run(4, 4, ano, QStringLiteral("exercício")),
                    withoutSeparators(code(8, 14, QStringLiteral("DOCUMENTO"),
                                           QStringLiteral("documento do contratado"))),
                    code(22, 30, QStringLiteral("PROCESSO"), QStringLiteral("processo")),
                    blanks(52, 1),
                    code(53, 30, QStringLiteral("CONTRATO"), QStringLiteral("contrato")),
                    amount(83, QStringLiteral("VALOR"), QStringLiteral("valor do contrato")),
                    date(97, QStringLiteral("DATA_INICIO"), QStringLiteral("início da vigência")),
                    date(107, QStringLiteral("DATA_FIM"), QStringLiteral("fim da vigência")),
                    date(117, QStringLiteral("DATA_ASS"), QStringLiteral("data da assinatura")),
                    date(127, QStringLiteral("DATA_PUB"), QStringLiteral("data da publicação")),
                    blanks(137, 145),
                    sequence(282),
                }),
            record(QStringLiteral("4"), QStringLiteral("Aditivo do contrato"),
                   {
                       fixed(1, QStringLiteral("4")),
                       run(2, 2, bim, QStringLiteral("bimestre")),
                       run(4, 4, ano, QStringLiteral("exercício")),
                       code(8, 30, QStringLiteral("CONTRATO"), QStringLiteral("contrato")),
                       blanks(38, 1),
                       code(39, 16, QStringLiteral("ADITIVO"), QStringLiteral("termo aditivo")),
                       keepFirst(text(55, 150, QStringLiteral("OBJETO"), QStringLiteral("objeto")),
                                 145),
                       fixed(205, QStringLiteral("00")),
                       amount(207, QStringLiteral("VALOR"), QStringLiteral("valor do aditivo")),
                       date(221, QStringLiteral("INICIO"), QStringLiteral("início")),
                       date(231, QStringLiteral("FIM"), QStringLiteral("fim")),
                       date(241, QStringLiteral("ASSINATURA"), QStringLiteral("assinatura")),
                       date(251, QStringLiteral("PUBL"), QStringLiteral("publicação")),
                       blanks(261, 7),
                       sequence(268),
                   }),
            trailer(239),
        }};
    return declared;
}

void TXTLICBBAA(CourtFileFrame &out, db::Connection &conexao)
{
    // Builds the writer on the stack and runs it once. Its transaction is bound to this
    // connection.
    LicWriter(out, conexao).run();
}

} // namespace quorv8
