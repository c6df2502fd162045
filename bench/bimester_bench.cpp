// The whole sixth bimester of a large city: each court file and the whole
// run of the nine, beside the floor measured in the same run on the same
// database, for all entities and for one entity.
//
// The floor of a file is the few set-based queries that read the same
// information, each executed once and read to the end: what no writer of
// that file can avoid. The ratio is the file's time over its floor; the
// whole run's floor is the sum of the nine.
//
//   quorv8 sample --dir /tmp/big50 --scale 50
//   QUORV8_BENCH_CONFIG=/tmp/big50/zuvo.ini build/bench/bimester_bench
//
// Counters: floor_ms, ratio, records; file_peak_kb is the resident set's
// peak while the file (or the run) was written, the peak reset just before
// (Linux); peak_rss_kb the process's peak so far (getrusage).

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/generation_run.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/sessao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace quorv8;

namespace
{

// The bimester's code as text: it goes into the context as `bim`, and `toInt() - 1` turns it into
// the zero-based index the run takes ("06" gives 5).
const QString kBimester = QStringLiteral("06");

// Every benchmark and every floor query share one lazily opened connection, so the writer and its
// floor read the same database through the same attachment.
db::Connection &connection()
{
    static db::Connection c;
    // The connection opens on the first call and again whenever it is found closed; a failure
    // throws with the text from openConexao, which ends the benchmark that asked for it.
    if (!c.isOpen()) {
        QString error;
        if (!openConexao(c, &error))
            throw std::runtime_error(error.toStdString());
    }
    return c;
}

// The court's revenue codes, which the revenue file checks its codes against.
Sessao &sessao()
{
    static Sessao s;
    // An empty field list is taken as "codes not loaded yet", so the reload runs on first use
    // only; later callers get the same static Sessao and its QrAux1.
    if (s.QrAux1.fieldCount() == 0)
        s.reloadRevenueCodes();
    return s;
}

long peakRssKb()
{
    // ru_maxrss is reported in kilobytes on Linux, so the value goes into the counter unscaled.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The resident set's high-water mark starts again from the current size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // If the file cannot be opened, nothing is written and the high-water mark is not reset, so
    // the next file_peak_kb may still carry an earlier, larger peak.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The high-water mark in kilobytes, read from the VmHWM line of the process status; 0 when the
// status cannot be read or has no such line.
long highWaterKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   123456 kB" loses its six-character label, is trimmed to "123456 kB"
    // and split on the space, and its first token gives 123456.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The run's values as the generation run fixes them for `entity` (0 for all).
GenerationContext contextFor(int entity, const QString &folder)
{
    GenerationContext ctx;
    ctx.outputFolder = folder;
    // The year code comes from CADCLI.MEXER as trimmed text; the floors reuse it both as text and
    // through Periodo, and some of their queries compare against the same column.
    ctx.ano = db::queryValue(connection(), QStringLiteral("select mexer from cadcli"))
                  .toString()
                  .trimmed();
    ctx.bim = kBimester;
    ctx.tipo = QStringLiteral("O");
    ctx.entidade = entity;
    // The entity number as text also builds the selection filter, which FloorBuilder later splices
    // into the floor queries, so the writer and the floor filter the same way.
    ctx.empresa = QString::number(entity);
    ctx.filtro = SelectionFilter::entity(ctx.empresa);
    ctx.revenueCodes = &sessao().QrAux1;
    // Entity 0 picks the TABEMPRESA row of CADCLI's own EMPRESA without parameters; any other
    // entity binds its number as the one parameter, so the two texts need different parameter
    // lists.
    db::Statement q(connection(), entity == 0
                                      ? QStringLiteral("SELECT COD_TCE, NOME FROM TABEMPRESA WHERE "
                                                       "EMPRESA = (SELECT EMPRESA FROM CADCLI)")
                                      : QStringLiteral("SELECT COD_TCE, NOME FROM TABEMPRESA WHERE "
                                                       "EMPRESA = ?"));
    q.execute(entity == 0 ? QVariantList() : QVariantList{entity});
    // When no row matches, codorgao and nomeorgao stay empty and the context is returned anyway.
    if (q.next()) {
        ctx.codorgao = q.value(0).toString();
        ctx.nomeorgao = q.value(1).toString();
    }
    q.close();
    return ctx;
}

// ---------------------------------------------------------------------------
// Floors

struct FloorQuery {
    // Text with positional "?" placeholders; params must hold one value per placeholder in the
    // order they appear.
    QString sql;
    QVariantList params;
};

// Builds each court file's floor queries from a context. It keeps a reference to that context, so
// the builder must not outlive the GenerationContext it was given.
class FloorBuilder
{
public:
    explicit FloorBuilder(const GenerationContext &ctx)
        : m_ctx(ctx), m_p(Periodo::fromCodes(ctx.ano, ctx.bim))
    {
    }

    // Returns the floor queries of one court file, each still to be prepared and executed.
    QList<FloorQuery> of(CourtFile file) const;

private:
    // `sql` with the filter put where each "%F" stands, on the alias of the
    // same rank in `aliases` (the last one repeats); `parts` are the values
    // of the other placeholders, part i before the i-th filter. Keeps the
    // filter's value in step with the text.
    FloorQuery filtered(const QString &sql, const QList<QVariantList> &parts,
                        const QString &aliases = QStringLiteral("B")) const
    {
        FloorQuery q;
        const QStringList pieces = sql.split(QStringLiteral("%F"));
        // Walks the pieces between "%F" markers. Before each marker it appends that piece's text,
        // then parts[i], then the filter, so parameter order matches placeholder order. For "X %F
        // Y %F Z" with parts {{}, P} and aliases "AE", the steps are: X; the filter on A; Y; P;
        // the filter on E; Z.
        for (int i = 0; i < pieces.size(); ++i) {
            q.sql += pieces[i];
            // A missing or empty part adds nothing, so `{}` stands for "no placeholders before the
            // first filter". Parts beyond the number of pieces are never read.
            if (i < parts.size())
                q.params += parts[i];
            // The last piece is followed by no marker, so it gets no filter. An aliases string
            // shorter than the marker count reuses its last letter, which is why the single
            // default "B" serves queries with two markers.
            if (i + 1 < pieces.size())
                m_ctx.filtro.appendTo(q.sql, q.params, aliases.at(qMin(i, aliases.size() - 1)));
        }
        return q;
    }
    // The first and last month of the bimester as integers, in the order of an "IN (?,?)" test.
    QVariantList months() const { return {m_p.firstMonth().toInt(), m_p.lastMonth().toInt()}; }
    // The months followed by the year, matching the repeated "MONTH ... IN (?,?) AND YEAR ... = ?"
    // pattern. Adding two of these covers two such tests in a row.
    QVariantList period() const { return months() << m_p.year(); }
    // The bimester's first month, used as the exclusive upper bound for "earlier commitments of
    // the year" (month < ?).
    int firstMonth() const { return m_p.firstMonth().toInt(); }
    int year() const { return m_p.year(); }

    QList<FloorQuery> emp() const;
    QList<FloorQuery> lic() const;
    QList<FloorQuery> sup() const;
    QList<FloorQuery> des() const;
    QList<FloorQuery> dpf() const;
    QList<FloorQuery> rec() const;
    QList<FloorQuery> a21() const;
    QList<FloorQuery> a42() const;
    QList<FloorQuery> obras() const;

    // Held by reference; floorSeconds builds a temporary builder from a context that outlives it.
    const GenerationContext &m_ctx;
    // Built once from the context's year and bimester codes in the constructor; every date
    // parameter below derives from it.
    Periodo m_p;
};

QList<FloorQuery> FloorBuilder::of(CourtFile file) const
{
    switch (file) {
    case CourtFile::Anx42:
        return a42();
    case CourtFile::Anx21:
        return a21();
    case CourtFile::Des:
        return des();
    case CourtFile::Rec:
        return rec();
    case CourtFile::Dpf:
        return dpf();
    case CourtFile::Lic:
        return lic();
    case CourtFile::Emp:
        return emp();
    case CourtFile::Sup:
        return sup();
    case CourtFile::Obras:
        return obras();
    }
    // Reached only for a value outside the listed cases; the empty list gives a floor of zero,
    // which the benchmarks report as ratio 0.
    return {};
}

// One select-list column, named after the NOTA column it reads and ending in ", " so calls can be
// chained. It takes the first invoice reached from the payment order R.ORDPG through VIEWLIQ,
// DESSUB and SUBORD, and falls back to the first invoice on the commitment key `pkemp`. The
// enclosing query must therefore have an alias R.
QString invoice(const QString &column, const QString &pkemp)
{
    return QStringLiteral("COALESCE((SELECT FIRST 1 N.%1 FROM NOTA N "
                          "INNER JOIN VIEWLIQ Z ON Z.PKEMP = N.PKEMP AND N.NUMSUB = Z.NUMSUB "
                          "INNER JOIN DESSUB Y ON Y.PKEMP = Z.PKEMP AND Y.NUMLIQ = Z.NUMSUB "
                          "INNER JOIN SUBORD S ON S.PKEMP = Y.PKEMP AND S.NUMSUB = Y.NUMSUB "
                          "WHERE S.ORDPG = R.ORDPG), (SELECT FIRST 1 N.%1 FROM NOTA N WHERE "
                          "N.PKEMP = %2)) AS %1, ")
        .arg(column, pkemp);
}

// The payment document number column. When C.BALCO begins with '3111' it is the year of R.DTLAN,
// then 'OB', then R.ORDPG; otherwise it is 'CH' followed by R.CHEQN. It needs the aliases C and R
// that kPaymentJoins supplies.
const char kObCheque[] = "CASE WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) = '3111' THEN EXTRACT(YEAR "
                         "FROM R.DTLAN)||'OB'||R.ORDPG ELSE 'CH'||R.CHEQN END AS NUMEROOBCHEQUE, ";

// The shared FROM clause of the payment queries, defining R, A, B, C and D. It ends in a space so
// more joins or a WHERE can follow; the filter is applied on B.
const char kPaymentJoins[] = "FROM RATEIO_PAGAMENTO R INNER JOIN DESPES A ON A.PKEMP = R.PKEMP "
                             "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                             "INNER JOIN DESCON C ON C.CONTA = R.CONTA "
                             "INNER JOIN DESFOR D ON D.CODIF = A.CODIF ";

// The commitments of the bimester with every payment, annulment and
// annulled payment of theirs in it, each list one query over the
// bimester's commitment set grouped as the file groups it plus the
// commitment's key; then the earlier commitments' movements.
QList<FloorQuery> FloorBuilder::emp() const
{
    // Three placeholders, so it consumes exactly one period() in the parameter list.
    const QString bimesterCommitment =
        QStringLiteral("AND A.VADEM > 0 AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
                       "AND EXTRACT(YEAR FROM A.DATAE) = ? ");
    // Template whose "%K" is replaced by the commitment key column (A.PKEMP or R.PKEMP) in a copy
    // before filtered() runs. "%K" is distinct from "%F", so the replacement never creates or
    // removes a filter marker.
    const QString payments = QStringLiteral("SELECT %K, R.ORDPG, R.NEMPG, ") +
                             QLatin1String(kObCheque) + QStringLiteral("R.DTLAN, ") +
                             invoice(QStringLiteral("NOTA"), QStringLiteral("%K")) +
                             invoice(QStringLiteral("SERIE"), QStringLiteral("%K")) +
                             invoice(QStringLiteral("DTLAN"), QStringLiteral("%K")) +
                             invoice(QStringLiteral("CHAVE_NOTA"), QStringLiteral("%K")) +
                             QStringLiteral("SUM(R.VALOR), D.INSMF, C.BANCO, C.AGENCIA, R.CONTA ") +
                             QLatin1String(kPaymentJoins);
    // Every non-aggregated payment column must appear in the GROUP BY. R.CHEQN and C.BALCO are
    // included because the document-number expression reads them.
    const QString paymentGroup = QStringLiteral(
        "R.NEMPG, R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN, D.INSMF, C.BANCO, C.AGENCIA, R.CONTA");
    // Same template scheme as the payments query, but it carries the document number, date, one
    // invoice number and the summed value.
    const QString annulledPayments =
        QStringLiteral("SELECT %K, ") + QLatin1String(kObCheque) + QStringLiteral("R.DTLAN, ") +
        invoice(QStringLiteral("NOTA"), QStringLiteral("%K")) +
        QStringLiteral("A.NEMPG, SUM(R.VALOR) ") + QLatin1String(kPaymentJoins);

    QList<FloorQuery> q;
    // The bimester's positive commitments: the filter on B comes first, then one period() for the
    // three placeholders in bimesterCommitment.
    q << filtered(
        QStringLiteral(
            "SELECT A.NEMPG, A.PKEMP, COALESCE(A.PROC,NEMPG), A.TPEM, LIC.NUMPRO, "
            "B.CATEGORIA||B.GRUPO||B.MODALIDADE||B.ELEMENTO, B.FONCODIGO, D.CODTIP, "
            "COALESCE(D.INSMF,'00000000000000'), D.NOME, A.DATAE, SUM(A.VADEM), "
            "B.PODER||'0'||B.ORGAO, B.FUNCAO||'.'||SUBFUNCAO, B.PROGRAMA||B.PROJATIV||B.ACAO "
            "FROM DESPES A INNER JOIN DESFOR D ON D.CODIF = A.CODIF "
            "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "LEFT JOIN CADLIC LIC ON LIC.NUMLIC = '0'||A.NUMLIC WHERE B.EXTRA = 'N' %F") +
            bimesterCommitment +
            QStringLiteral("GROUP BY A.NEMPG, A.PKEMP, A.PROC, A.TPEM, B.PODER, B.ORGAO, "
                           "B.FUNCAO, SUBFUNCAO, B.PROGRAMA, B.PROJATIV, B.ACAO, LIC.NUMPRO, "
                           "B.CATEGORIA, B.GRUPO, B.MODALIDADE, B.ELEMENTO, B.FONCODIGO, "
                           "D.CODTIP, D.INSMF, D.NOME, A.DATAE"),
        {{}, period()});
    // Payments in the bimester on commitments of the bimester. Six placeholders follow the filter
    // (commitment month, month, year, then payment month, month, year), hence period() + period().
    q << filtered(QString(payments).replace(QStringLiteral("%K"), QStringLiteral("A.PKEMP")) +
                      QStringLiteral("INNER JOIN DESSUB E ON E.PKEMP = R.PKEMP AND E.NUMSUB = "
                                     "R.NUMSUB INNER JOIN VIEWLIQ F ON F.PKEMP = E.PKEMP AND "
                                     "F.NUMSUB = E.NUMLIQ WHERE B.EXTRA = 'N' %F") +
                      bimesterCommitment +
                      QStringLiteral("AND R.VALOR > 0 AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                                     "AND EXTRACT(YEAR FROM R.DTLAN) = ? GROUP BY A.PKEMP, ") +
                      paymentGroup,
                  {{}, period() + period()});
    // Annulments in the bimester of commitments of the bimester. The first filter falls on the
    // annulment's allocation A and the second on the commitment's allocation E, hence "AE". The
    // six date placeholders sit between the two markers, so nothing is bound after the second one.
    q << filtered(
        QStringLiteral("SELECT Z.PKEMP, Z.NEMPG, SUM(D.VADEM), D.HISTO, D.DATAE FROM DESPES D "
                       "INNER JOIN DESDIS A ON A.FICHA = D.FICHA "
                       "INNER JOIN DESPES Z ON Z.PKEMP = D.PKEMPA "
                       "INNER JOIN DESDIS E ON E.FICHA = Z.FICHA "
                       "WHERE A.EXTRA = 'N' AND D.VADEM < 0 AND D.TPEM IN ('AN','DA') %F"
                       "AND EXTRACT(MONTH FROM D.DATAE) IN (?,?) "
                       "AND EXTRACT(YEAR FROM D.DATAE) = ? AND Z.VADEM > 0 "
                       "AND EXTRACT(MONTH FROM Z.DATAE) IN (?,?) "
                       "AND EXTRACT(YEAR FROM Z.DATAE) = ? AND E.EXTRA = 'N' %F"
                       "GROUP BY Z.PKEMP, Z.NEMPG, D.DATAE, D.HISTO"),
        {{}, period() + period()}, QStringLiteral("AE"));
    // Negative payments. The payment dates appear before the commitment dates here, but both
    // triples are the same period(), so the order of the two copies does not matter.
    q << filtered(
        QString(annulledPayments).replace(QStringLiteral("%K"), QStringLiteral("A.PKEMP")) +
            QStringLiteral("WHERE B.EXTRA = 'N' %FAND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                           "AND EXTRACT(YEAR FROM R.DTLAN) = ? ") +
            bimesterCommitment +
            QStringLiteral("AND R.VALOR < 0 "
                           "GROUP BY A.PKEMP, A.NEMPG, R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN"),
        {{}, period() + period()});

    // Earlier commitments of the year.
    const QString earlier = QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) < ? "
                                           "AND EXTRACT(YEAR FROM A.DATAE) = ? "
                                           "AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) "
                                           "AND EXTRACT(YEAR FROM R.DTLAN) = ? ");
    // Binds "month < first AND year =" and then the payment period; for first month m1, last m2
    // and year y it is {m1, y, m1, m2, y}.
    const QVariantList earlierParams = QVariantList{firstMonth(), year()} + period();
    // Payments in the bimester on commitments from earlier months of the year, keyed by R.PKEMP
    // because the commitment was not selected by the bimester queries above.
    q << filtered(QString(payments).replace(QStringLiteral("%K"), QStringLiteral("R.PKEMP")) +
                      QStringLiteral("WHERE B.EXTRA = 'N' %F") + earlier +
                      QStringLiteral("AND R.VALOR > 0 GROUP BY R.PKEMP, ") + paymentGroup,
                  {{}, earlierParams});
    // Annulments ('AN' only) in the bimester of earlier commitments. The bimester's period comes
    // first in the text, then first month and year, and the one filter sits on the annulment's
    // allocation A.
    q << filtered(QStringLiteral("SELECT B.NEMPG, SUM(D.VADEM), D.HISTO, D.DATAE FROM DESPES D "
                                 "INNER JOIN DESDIS A ON A.FICHA = D.FICHA "
                                 "INNER JOIN DESPES B ON B.PKEMP = D.PKEMPA "
                                 "WHERE A.EXTRA = 'N' AND D.VADEM < 0 AND D.TPEM = 'AN' %F"
                                 "AND EXTRACT(MONTH FROM D.DATAE) IN (?,?) "
                                 "AND EXTRACT(YEAR FROM D.DATAE) = ? "
                                 "AND EXTRACT(MONTH FROM B.DATAE) < ? "
                                 "AND EXTRACT(YEAR FROM B.DATAE) = ? "
                                 "GROUP BY B.NEMPG, D.DATAE, D.HISTO"),
                  {{}, period() << firstMonth() << year()}, QStringLiteral("A"));
    // Annulled payments in the bimester on earlier commitments, with the same placeholder order as
    // the positive ones.
    q << filtered(
        QString(annulledPayments).replace(QStringLiteral("%K"), QStringLiteral("R.PKEMP")) +
            QStringLiteral("WHERE B.EXTRA = 'N' %F") + earlier +
            QStringLiteral("AND R.VALOR < 0 "
                           "GROUP BY R.PKEMP, A.NEMPG, R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN"),
        {{}, earlierParams});
    return q;
}

// The bimester's bidding processes, their participants with the items they
// won (in item order), the contracts signed in it and their additives.
QList<FloorQuery> FloorBuilder::lic() const
{
    // None of the bidding queries goes through filtered(), so they read the same rows for all
    // entities and for one entity.
    const QString inBimester = QStringLiteral("EXTRACT(MONTH FROM L.DATAE) IN (?,?) AND "
                                              "EXTRACT(YEAR FROM L.DATAE) = ? ");
    // Each query binds one period() for its single month-month-year test; the items are read in
    // the order the file writes them.
    return {
        {QStringLiteral("SELECT L.NUMPRO, L.NUMLIC, L.DISCR, L.MODLIC, L.DATAE, L.DTPUB, "
                        "L.VALOR FROM CADLIC L WHERE ") +
             inBimester,
         period()},
        {QStringLiteral("SELECT L.NUMPRO, P.CODIF, B.CODTIP, B.INSMF, B.NOME FROM PROLIC P "
                        "INNER JOIN CADLIC L ON L.NUMLIC = P.NUMLIC "
                        "INNER JOIN DESFOR B ON B.CODIF = P.CODIF WHERE ") +
             inBimester,
         period()},
        {QStringLiteral("SELECT I.NUMLIC, I.CODIF, I.ITEM, I.VATO1 FROM CADPRO I "
                        "INNER JOIN PROLIC P ON P.NUMLIC = I.NUMLIC AND P.CODIF = I.CODIF "
                        "INNER JOIN CADLIC L ON L.NUMLIC = I.NUMLIC WHERE I.SUBEM = 1 AND ") +
             inBimester + QStringLiteral("ORDER BY I.NUMLIC, I.CODIF, I.ITEM"),
         period()},
        {QStringLiteral("SELECT B.INSMF, A.NPROLI, A.CODIGO, A.VALCON, A.VIGENI, A.VIGENF, "
                        "A.DTASSI, A.DTPUBL FROM CONTRATOS A LEFT JOIN DESFOR B ON B.CODIF = "
                        "A.CODIF WHERE EXTRACT(MONTH FROM A.DTASSI) IN (?,?) "
                        "AND EXTRACT(YEAR FROM A.DTASSI) = ?"),
         period()},
        {QStringLiteral("SELECT T.CONTRATO, T.TERMO, T.DESCRICAO, T.VALOR, T.DTLAN, "
                        "T.DATAENCERRAMENTO FROM CONTRATOSADITAMENTO T "
                        "INNER JOIN CONTRATOS A ON A.CODIGO = T.CONTRATO "
                        "WHERE EXTRACT(MONTH FROM A.DTASSI) IN (?,?) "
                        "AND EXTRACT(YEAR FROM A.DTASSI) = ?"),
         period()},
    };
}

// The bimester's cash advances and the accountability of each.
QList<FloorQuery> FloorBuilder::sup() const
{
    // The common FROM and WHERE of the advances, with one filter marker on B followed by the
    // period.
    const QString advances =
        QStringLiteral("FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "INNER JOIN DESFOR C ON C.CODIF = A.CODIF "
                       "INNER JOIN TABORGAO T ON T.PODER = B.PODER AND T.ORGAO = B.ORGAO "
                       "WHERE A.TPEM = 'AD' AND B.EXTRA = 'N' %FAND A.VADEM > 0 "
                       "AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) "
                       "AND EXTRACT(YEAR FROM A.DATAE) = ? ");
    QList<FloorQuery> q;
    q << filtered(QStringLiteral("SELECT A.PROC, T.NOME, CAST(SUBSTRING(A.PRODU FROM 1 FOR 50) "
                                 "AS VARCHAR(50)), C.NOME, C.INSMF, A.DATAE, A.NEMPG, A.VADEM ") +
                      advances,
                  {{}, period()});
    // Splits the advances text at its only "WHERE": the part before is kept, the DA accountability
    // joins are inserted, and then the rest follows. The result has two markers, the advance's B
    // then the accountability's E, hence "BE". The period placeholders lie between them, which
    // matches {{}, period()}. Adding a second "WHERE" to advances would move the split.
    q << filtered(QStringLiteral("SELECT A.PKEMP, X.PROC, X.DATAE, SUM(X.VADEM), "
                                 "SUM(X.VADEM) - SUM(P.TOTALPRESTACAO), P.DTPRESTACAO ") +
                      advances.section(QStringLiteral("WHERE"), 0, 0) +
                      QStringLiteral("INNER JOIN DESPES X ON X.NEMPG = A.NEMPG AND X.TPEM = 'DA' "
                                     "INNER JOIN DESDIS E ON E.FICHA = X.FICHA "
                                     "LEFT JOIN DESPESAD P ON P.PKEMP = X.PKEMP WHERE") +
                      advances.section(QStringLiteral("WHERE"), 1) +
                      QStringLiteral("AND E.EXTRA = 'N' %FGROUP BY A.PKEMP, X.PROC, X.DATAE, "
                                     "P.DTPRESTACAO"),
                  {{}, period()}, QStringLiteral("BE"));
    return q;
}

// DESPESA_NIVEL once grouped by classification, the payables of earlier
// years once, the classification rows and the names they use.
QList<FloorQuery> FloorBuilder::des() const
{
    // The period's start and end, bound as the two arguments of DESPESA_NIVEL; they precede the
    // filter marker, so they go in parts[0].
    const QVariantList range{m_p.start(), m_p.end()};
    // First query: the classification rows as a UNION of the current allocations (EXTRA 'N') and
    // the BALCO '3211' rows of EXTRA 'S'. Its two markers both use the default alias B, which in
    // both halves is the DESDIS row. The name queries after it are unfiltered.
    return {
        filtered(QStringLiteral(
                     "SELECT CAST(SUBSTRING(COALESCE(B.CATEC,'0.0.00.00') FROM 1 FOR 9) AS "
                     "VARCHAR(9)), B.FONCODIGO, B.CODLO, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, "
                     "B.PROJATIV FROM DESDIS B WHERE B.EXTRA = 'N' %F"
                     "UNION SELECT CAST(COALESCE(SUBSTRING(A.CATEC_ANT FROM 1 FOR 9),"
                     "'0.0.00.00') AS VARCHAR(9)), COALESCE(A.FRC,B.FONCODIGO), A.CODLO_ANT, "
                     "CAST(SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) AS VARCHAR(2)), "
                     "CAST(SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3) AS VARCHAR(3)), "
                     "CAST(SUBSTRING(A.CFPRO_ANT FROM 8 FOR 4) AS VARCHAR(4)), "
                     "CAST(SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4) AS VARCHAR(4)) FROM DESPES A "
                     "INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE SUBSTRING(B.BALCO FROM 1 "
                     "FOR 4) = '3211' AND B.EXTRA = 'S' %FORDER BY 1"),
                 {}),
        {QStringLiteral("SELECT DISTINCT B.PROGRAMA, T.NOME FROM DESDIS B INNER JOIN "
                        "TABPROGRAMA T ON T.PROGRAMA = B.PROGRAMA"),
         {}},
        {QStringLiteral("SELECT DISTINCT B.PROJATIV, T.NOME, B.PROGRAMA FROM DESDIS B INNER "
                        "JOIN TABPROJATIV T ON T.PROJATIV = B.PROJATIV"),
         {}},
        {QStringLiteral("SELECT DISTINCT B.PODER||B.ORGAO||B.UNIDADE, T.NOME FROM DESDIS B "
                        "INNER JOIN TABUNIDADE T ON T.PODER = B.PODER AND T.ORGAO = B.ORGAO AND "
                        "T.UNIDADE = B.UNIDADE"),
         {}},
        filtered(QStringLiteral(
                     "SELECT CAST(SUBSTRING(A.CATEC FROM 1 FOR 9) AS VARCHAR(9)), B.FONCODIGO, "
                     "B.CODLO, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, SUM(A.DOTAC), "
                     "SUM(A.DOTAC) + SUM(A.ALTDO), SUM(A.EMPMES), SUM(A.EMPATUAL), "
                     "SUM(A.LIQMES), SUM(A.LIQATUAL) FROM DESPESA_NIVEL(?, ?) A "
                     "INNER JOIN DESDIS B ON B.FICHA = A.FICHA AND B.EXTRA = 'N' %F"
                     "GROUP BY 1, 2, 3, 4, 5, 6, 7"),
                 {range}),
        filtered(QStringLiteral(
                     "SELECT SUBSTRING(Z.CATEC_ANT FROM 1 FOR 9), COALESCE(Z.FRC, H.FONCODIGO), "
                     "COALESCE(Z.CODLO_ANT, H.CODLO), Z.CFPRO_ANT, SUM(Z.VADEM) FROM DESPES Z "
                     "INNER JOIN DESDIS H ON H.FICHA = Z.FICHA WHERE SUBSTRING(H.BALCO FROM 1 "
                     "FOR 4) = '3211' %FAND NOT EXISTS (SELECT 1 FROM VIEWLIQ L INNER JOIN "
                     "DESPES X ON X.PKEMP = L.PKEMP INNER JOIN DESDIS G ON G.FICHA = X.FICHA "
                     "WHERE L.PKEMP = Z.PKEMP AND SUBSTRING(X.CATEC_ANT FROM 1 FOR 9) = "
                     "SUBSTRING(Z.CATEC_ANT FROM 1 FOR 9) %FAND SUBSTRING(G.BALCO FROM 1 FOR 4) "
                     "= '3211' AND EXTRACT(YEAR FROM L.DATAE) < (SELECT MEXER FROM CADCLI)) "
                     "GROUP BY 1, 2, 3, 4"),
                 {}, QStringLiteral("HG")),
    };
}

// The same sums grouped by function, subfunction and type.
QList<FloorQuery> FloorBuilder::dpf() const
{
    // The period's bounds for DESPESA_NIVEL, as in the classification file.
    const QVariantList range{m_p.start(), m_p.end()};
    // In the UNION's second half, B is DESPES and A is the allocation, so the second filter must
    // go on A, hence "BA". In the last query, "HG" puts the filters on the outer allocation H and
    // on the NOT EXISTS subquery's allocation G.
    return {
        filtered(QStringLiteral(
                     "SELECT B.FUNCAO, B.SUBFUNCAO, B.MODALIDADE FROM DESDIS B WHERE B.EXTRA = "
                     "'N' %FUNION SELECT SUBSTRING(B.CFPRO_ANT FROM 1 FOR 2), "
                     "SUBSTRING(B.CFPRO_ANT FROM 4 FOR 3), SUBSTRING(B.CATEC_ANT FROM 5 FOR 2) "
                     "FROM DESPES B INNER JOIN DESDIS A ON A.FICHA = B.FICHA WHERE "
                     "SUBSTRING(A.BALCO FROM 1 FOR 4) = '3211' AND A.EXTRA = 'S' %F"),
                 {}, QStringLiteral("BA")),
        filtered(QStringLiteral("SELECT B.FUNCAO, B.SUBFUNCAO, B.MODALIDADE, SUM(A.DOTAC), "
                                "SUM(A.ALTDO), SUM(A.EMPMES), SUM(A.EMPATUAL), SUM(A.LIQMES), "
                                "SUM(A.LIQATUAL) FROM DESPESA_NIVEL(?, ?) A INNER JOIN DESDIS B "
                                "ON B.FICHA = A.FICHA AND B.EXTRA = 'N' %FGROUP BY 1, 2, 3"),
                 {range}),
        filtered(QStringLiteral(
                     "SELECT SUBSTRING(Z.CFPRO_ANT FROM 1 FOR 6), SUBSTRING(Z.CATEC_ANT FROM 5 "
                     "FOR 2), SUM(Z.VADEM) FROM DESPES Z INNER JOIN DESDIS H ON H.FICHA = "
                     "Z.FICHA WHERE SUBSTRING(H.BALCO FROM 1 FOR 4) = '3211' %FAND NOT EXISTS "
                     "(SELECT 1 FROM VIEWLIQ L INNER JOIN DESPES X ON X.PKEMP = L.PKEMP INNER "
                     "JOIN DESDIS G ON G.FICHA = X.FICHA WHERE L.PKEMP = Z.PKEMP AND "
                     "SUBSTRING(X.CFPRO_ANT FROM 1 FOR 6) = SUBSTRING(Z.CFPRO_ANT FROM 1 FOR 6) "
                     "%FAND SUBSTRING(G.BALCO FROM 1 FOR 4) = '3211' AND SUBSTRING(X.CATEC_ANT "
                     "FROM 5 FOR 2) = SUBSTRING(Z.CATEC_ANT FROM 5 FOR 2) AND EXTRACT(YEAR FROM "
                     "L.DATAE) < (SELECT MEXER FROM CADCLI)) GROUP BY 1, 2"),
                 {}, QStringLiteral("HG")),
    };
}

// RECEITA_NIVEL once grouped by court code and fund source, the deductions
// posted in the bimester once, and the fund sources.
QList<FloorQuery> FloorBuilder::rec() const
{
    // The period's bounds for RECEITA_NIVEL, bound before the filter marker.
    const QVariantList range{m_p.start(), m_p.end()};
    // The second query binds the bimester's two months for the CASE sum and then the period end
    // for "DTLAN <= ?". It gives, per deduction row whose CODRE starts with '9', the bimester's
    // sum beside the sum to date. Its rows are joined through COALESCE(FICHADEDUZ, FICHA).
    return {
        filtered(QStringLiteral("SELECT C.COD_TCE, B.FONCODIGO, SUM(A.ORCADA_INICIAL), "
                                "SUM(A.ORCADA_ATUAL), SUM(A.MES), SUM(A.ATUAL) FROM "
                                "RECEITA_NIVEL(?, ?) A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                                "INNER JOIN RECTAB C ON C.CODRE = B.CODRE WHERE B.EXTRA = 'N' %F"
                                "GROUP BY 1, 2"),
                 {range}),
        filtered(QStringLiteral("SELECT B.COD_TCE, B.FONCODIGO, B.CODRE, B.FICHA, B.TOTOR, "
                                "SUM(CASE WHEN EXTRACT(MONTH FROM A.DTLAN) IN (?,?) THEN A.VAREC "
                                "END), SUM(A.VAREC) FROM RECEIT A INNER JOIN RECDIS B ON "
                                "B.FICHA = COALESCE(A.FICHADEDUZ, A.FICHA) WHERE A.DTLAN <= ? "
                                "AND SUBSTRING(B.CODRE FROM 1 FOR 1) = '9' %F"
                                "GROUP BY 1, 2, 3, 4, 5"),
                 {months() << m_p.end()}),
        {QStringLiteral("SELECT F.FONCODIGO, F.FONCODIGODESC FROM FONCODIGO F"), {}},
    };
}

QList<FloorQuery> FloorBuilder::a21() const
{
    // Unfiltered and restricted by month only, so each query binds just months() with no year.
    return {
        {QStringLiteral("SELECT DISTINCT A.PROCESSO, C.INSMF, A.NUMERO, A.ESPECIF, A.FONCODIGO, "
                        "A.VALOR, A.DATA, A.DTVENC, A.DTPUB FROM DESPES D INNER JOIN CADCONV A "
                        "ON A.CONVENIO = D.CONVENIO INNER JOIN DESFOR C ON C.CODIF = D.CODIF "
                        "WHERE EXTRACT(MONTH FROM A.DATA) IN (?,?)"),
         months()},
        {QStringLiteral("SELECT DISTINCT B.PROCESSO, B.CONTA, B.DTVENC, B.VALOR, B.BALCO, "
                        "D.DATAE, (SELECT FIRST 1 Z.VALOR FROM CADCONVQUITADO Z WHERE "
                        "Z.CONVENIO = B.CONVENIO ORDER BY Z.DTLAN), (SELECT FIRST 1 Z.DTLAN "
                        "FROM CADCONVQUITADO Z WHERE Z.CONVENIO = B.CONVENIO ORDER BY Z.DTLAN) "
                        "FROM DESPES D INNER JOIN CONTRATOS A ON A.CODIGO = D.CONTRATO "
                        "INNER JOIN CADCONV B ON B.CONVENIO = D.CONVENIO "
                        "WHERE EXTRACT(MONTH FROM B.DATA) IN (?,?)"),
         months()},
        {QStringLiteral("SELECT B.PROCESSO, A.TERMO, A.DESCRICAO, A.VALOR, C.VIGENI, C.VIGENF, "
                        "C.DTASSI, C.DTPUBL FROM DESPES D INNER JOIN CONTRATOS C ON C.CODIGO = "
                        "D.CONTRATO INNER JOIN CONTRATOSADITAMENTO A ON A.CONTRATO = C.CODIGO "
                        "INNER JOIN CADCONV B ON B.CONVENIO = D.CONVENIO "
                        "WHERE EXTRACT(MONTH FROM B.DATA) IN (?,?)"),
         months()},
    };
}

// The entities with their officers, the budget units, and the authorisers
// of each unit: of the period, of the unit, of the entity.
QList<FloorQuery> FloorBuilder::a42() const
{
    // Entity 0 drops the WHERE and binds nothing, reading every TABEMPRESA row; any other entity
    // reads its own row only.
    const bool all = m_ctx.entidade == 0;
    const QString entity = all ? QString() : QStringLiteral(" WHERE A.EMPRESA = ?");
    const QVariantList entityParams = all ? QVariantList() : QVariantList{m_ctx.entidade};
    // The ORDENPER query selects periods covering the day the benchmark runs, PERINICI <= today <=
    // PERFINAL, not periods covering the bimester.
    const QDate today = QDate::currentDate();
    return {
        {QStringLiteral("SELECT A.*, (SELECT Z.LEI FROM PARAMORC Z), (SELECT Z.DTLEI FROM "
                        "PARAMORC Z), (SELECT Z.CID FROM CADCLI Z), (SELECT Z.EST FROM CADCLI "
                        "Z) FROM TABEMPRESA A") +
             entity,
         entityParams},
        {QStringLiteral("SELECT U.*, (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.TIPO = 1), "
                        "T.NOME, T.CARGO, T.CPF FROM TABUNIDADE U LEFT JOIN TABAUTORIZADOR T ON "
                        "T.CODLO = U.CODLO WHERE U.PODER <> '99'"),
         {}},
        {QStringLiteral("SELECT * FROM ORDENPER WHERE PERINICI <= ? AND PERFINAL >= ?"),
         {today, today}},
        {QStringLiteral("SELECT AUTORIZN, AUTORIZC FROM CADCLI"), {}},
    };
}

QList<FloorQuery> FloorBuilder::obras() const
{
    // Year code, first month and last month, in the order of "ANO = ? AND MES IN (?, ?)", placed
    // before the filter marker.
    const QVariantList referencia{m_ctx.ano, m_p.firstMonth(), m_p.lastMonth()};
    // The alias given to each filter is always the QUORV_OBRA row: A in the first query, the
    // default B in the second, and C in the last two.
    return {
        filtered(QStringLiteral("SELECT A.* FROM QUORV_OBRA A WHERE A.ANO = ? AND A.MES IN (?, "
                                "?) %F"),
                 {referencia}, QStringLiteral("A")),
        filtered(QStringLiteral("SELECT A.* FROM QUORV_CONTOBRA A INNER JOIN QUORV_OBRA B ON "
                                "B.CODIGO = A.CODOBRA WHERE A.ANO = ? AND A.MES IN (?, ?) %F"),
                 {referencia}),
        filtered(QStringLiteral("SELECT A.* FROM QUORV_ACOMPOBRA A INNER JOIN QUORV_CONTOBRA B "
                                "ON B.CODIGO = A.CODCONTOBRA INNER JOIN QUORV_OBRA C ON C.CODIGO "
                                "= B.CODOBRA WHERE EXTRACT(MONTH FROM A.DATAEVENTO) IN (?, ?) "
                                "AND EXTRACT(YEAR FROM A.DATAEVENTO) = ? %F"),
                 {period()}, QStringLiteral("C")),
        filtered(QStringLiteral("SELECT A.* FROM QUORV_ADITOBRA A INNER JOIN QUORV_CONTOBRA B "
                                "ON B.CODIGO = A.CODCONTOBRA INNER JOIN QUORV_OBRA C ON C.CODIGO "
                                "= B.CODOBRA WHERE EXTRACT(MONTH FROM A.DATAADITIVO) IN (?, ?) "
                                "AND EXTRACT(YEAR FROM A.DATAADITIVO) = ? %F"),
                 {period()}, QStringLiteral("C")),
    };
}

// Seconds to prepare, execute and read every row of the file's floor.
double floorSeconds(CourtFile file, const GenerationContext &ctx, qint64 *rows = nullptr)
{
    // The time covers preparing each statement as well as executing it and fetching every row.
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    // Each statement is destroyed at the end of its pass, so only one is open at a time on the
    // shared connection.
    for (const FloorQuery &f : FloorBuilder(ctx).of(file)) {
        db::Statement q(connection(), f.sql);
        q.execute(f.params);
        while (q.next())
            ++n;
    }
    // The optional count covers the rows of all the file's queries together; passing null skips
    // it.
    if (rows)
        *rows = n;
    return double(t.nsecsElapsed()) / 1e9;
}

// ---------------------------------------------------------------------------
// Benchmarks

struct Scope {
    // Benchmark-name suffix for the scope.
    const char *name;
    int entity;
};
// Entity 0 is the all-entities scope, passed to contextFor and the run as it stands.
const Scope kScopes[] = {{"all", 0}, {"entity1", 1}};

// Times one court file's writer against its floor for one scope. Only the writer's time is
// reported as iteration time; the floor is timed alongside and averaged into the counters.
void courtFile(benchmark::State &state, CourtFile file, int entity)
{
    // The output folder lives for the whole benchmark and is removed on return; the context gets
    // its path with a trailing slash.
    QTemporaryDir out;
    const GenerationContext ctx = contextFor(entity, out.path() + u'/');
    qint64 records = 0, floorRows = 0;
    // One untimed pass of each, so neither pays for a cold cache.
    floorSeconds(file, ctx, &floorRows);
    // The untimed write goes into the same temporary folder the timed iterations use.
    writeCourtFile(file, ctx, connection());

    double writer = 0, floor = 0;
    long filePeak = 0;
    // Each iteration runs the floor first, then resets the peak, so file_peak_kb reflects the
    // writer's pass and not the floor's.
    for (auto _ : state) {
        floor += floorSeconds(file, ctx);
        resetPeak();
        QElapsedTimer t;
        t.start();
        // Builds the frame from the file's layout and name, opens it, lets the file's writer fill
        // it and finishes it. The stopwatch spans all four steps.
        CourtFileFrame frame(ctx, courtFileInfo(file).layout(), courtFileInfo(file).fileName(ctx));
        frame.open();
        courtFileInfo(file).write(frame, connection());
        frame.finish();
        const double s = double(t.nsecsElapsed()) / 1e9;
        // Taken from the frame after finish: one less than its seq(). Only the last iteration's
        // value survives.
        records = frame.seq() - 1;
        // The largest high-water mark across iterations; it stays 0 where the status file cannot
        // be read.
        filePeak = std::max(filePeak, highWaterKb());
        // The benchmark uses manual time, so this is the figure the library reports, not the whole
        // loop body.
        state.SetIterationTime(s);
        writer += s;
    }
    // With three iterations, 3.0 s of writing against 1.5 s of floor gives floor_ms 500 and ratio
    // 2.0.
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floor / n * 1000.0;
    // The ratio compares totals, so iterations are weighted by their length. A zero floor (an
    // empty query list) reports 0 instead of dividing.
    state.counters["ratio"] = floor > 0 ? writer / floor : 0.0;
    state.counters["records"] = double(records);
    // Comes from the untimed warm-up pass, the only call that asks for a row count.
    state.counters["floor_rows"] = double(floorRows);
    state.counters["file_peak_kb"] = double(filePeak);
    state.counters["peak_rss_kb"] = double(peakRssKb());
}

// The Gerar button with the nine files ticked: the run's checks, then every
// file; the floor is the nine floors.
void wholeRun(benchmark::State &state, int entity)
{
    // The context here only feeds the floors; the run builds its own from inputs and env.
    QTemporaryDir out;
    const GenerationContext ctx = contextFor(entity, out.path() + u'/');
    RunInputs inputs;
    inputs.entityCode = entity;
    // "06" parses to 6, so the run receives index 5.
    inputs.bimesterIndex = kBimester.toInt() - 1;
    inputs.outputFolder = out.path() + u'/';
    // All nine files are ticked, matching the nine floors summed below.
    inputs.files = allCourtFiles();
    RunEnvironment env;
    env.conexao = &connection();
    // The run reloads revenue codes into the same Sessao whose QrAux1 the floors' context points
    // at.
    env.reloadRevenueCodes = [] { sessao().reloadRevenueCodes(); };
    env.revenueCodes = &sessao().QrAux1;

    double run = 0, floor = 0;
    long runPeak = 0;
    for (auto _ : state) {
        // Each iteration sums all nine floors before the run, so floor_ms is the whole run's floor
        // per iteration.
        for (CourtFile f : allCourtFiles())
            floor += floorSeconds(f, ctx);
        // Reset after the floors and before the run, so file_peak_kb is the run's own peak.
        resetPeak();
        QElapsedTimer t;
        t.start();
        GenerationRun generation(env);
        // A fresh GenerationRun per iteration, so no state carries over from one run to the next.
        const RunResult result = generation.run(inputs);
        const double s = double(t.nsecsElapsed()) / 1e9;
        // Any other result counts as having written the files; a failed or stopped run marks the
        // benchmark with this error.
        if (result == RunResult::Failed || result == RunResult::Stopped)
            state.SkipWithError("the run did not write the files");
        runPeak = std::max(runPeak, highWaterKb());
        state.SetIterationTime(s);
        run += s;
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floor / n * 1000.0;
    state.counters["ratio"] = floor > 0 ? run / floor : 0.0;
    state.counters["file_peak_kb"] = double(runPeak);
    state.counters["peak_rss_kb"] = double(peakRssKb());
}

// Where a small file's time goes besides its queries: the run's own checks
// (a run with no box ticked) and an empty file through the frame (create,
// header, trailer, read back, commit).
void runChecks(benchmark::State &state)
{
    // No files are ticked, so the run does only its checks; default timing measures the whole loop
    // body.
    QTemporaryDir out;
    RunInputs inputs;
    // Same bimester index as the whole run, with the entity left at its default.
    inputs.bimesterIndex = kBimester.toInt() - 1;
    inputs.outputFolder = out.path() + u'/';
    RunEnvironment env;
    env.conexao = &connection();
    env.reloadRevenueCodes = [] { sessao().reloadRevenueCodes(); };
    env.revenueCodes = &sessao().QrAux1;
    for (auto _ : state) {
        GenerationRun generation(env);
        // Keeps the result alive so the call is not optimised away.
        benchmark::DoNotOptimize(generation.run(inputs));
    }
}

void emptyFile(benchmark::State &state)
{
    // The context is for all entities; its folder receives the empty file.
    QTemporaryDir out;
    const GenerationContext ctx = contextFor(0, out.path() + u'/');
    for (auto _ : state) {
        CourtFileFrame frame(ctx, courtFileInfo(CourtFile::Obras).layout(),
                             QStringLiteral("OBRAS"));
        frame.open();
        // Opens, begins with 0 and finishes with no writer in between, measuring the frame's own
        // cost on a file with nothing in it.
        frame.begin(0);
        frame.finish();
    }
}

void attach(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh connection each iteration rather than the shared one, so every pass pays a full
        // open.
        db::Connection c;
        QString error;
        if (!openConexao(c, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
}

void registerAll()
{
    // The fixed costs use default timing and no iteration limit.
    benchmark::RegisterBenchmark("Fixed/Attach", attach)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Fixed/RunChecks", runChecks)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Fixed/EmptyFile", emptyFile)->Unit(benchmark::kMillisecond);
    // For each scope, one benchmark per court file and then the whole run, each held to three
    // iterations so large databases finish in bounded time.
    for (const Scope &s : kScopes) {
        for (const CourtFileInfo &info : courtFiles()) {
            // The name joins the file's key and the scope, as in "File/<key>/all".
            const std::string name = "File/" + info.key.toStdString() + '/' + s.name;
            benchmark::RegisterBenchmark(name.c_str(), courtFile, info.file, s.entity)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
        const std::string name = std::string("Run/") + s.name;
        benchmark::RegisterBenchmark(name.c_str(), wholeRun, s.entity)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object is created before any Qt file, timer or database use.
    QCoreApplication app(argc, argv);
    const QString config = qEnvironmentVariable("QUORV8_BENCH_CONFIG");
    // Without the configuration path there is nothing to connect to, so the program exits with
    // status 2 before registering anything.
    if (config.isEmpty()) {
        fprintf(stderr, "Set QUORV8_BENCH_CONFIG to the zuvo.ini of a large installation "
                        "(quorv8 sample --dir DIR --scale 50).\n");
        return 2;
    }
    // Set before any benchmark runs; the connection is opened lazily inside the first benchmark.
    Configuration::setFilePath(config);
    // Initialize consumes the benchmark library's own command-line flags before registration and
    // the run.
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
