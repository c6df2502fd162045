// RECBBAAS: the revenue file of Anexo 01.
//
// Ordinary revenue comes from RECEITA_NIVEL per court code and fund source;
// deductions come either from RECEIT postings that name the sheet they
// deduct from (scheme 95) or from revenue sheets coded 97 (scheme 97).
// Both are single statements, so nothing here runs per row except the
// look-up in the court's code table.
//
// A deduction's forecast belongs to the deduction, not to its postings: a
// group sums the forecast of each deduction row it holds once, however
// many postings of the bimester bring that row into the group.

#include "core/data/memtable.h"
#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"

#include <QHash>
#include <stdexcept>

namespace quorv8
{

namespace
{

// One grouped row of the revenue query, its columns in select order; all rows are read before
// anything is written so the frame can be given its count up front.
struct RevenueRow {
    QString receita;
    QString foncodigo;
    Decimal prevInicial, prevAtual, realizBim, realizExerc;
};

// CODRE → MOV of the court's table; the first row of a code decides, as a
// search from the first row would.
QHash<QString, QString> courtCodes(const MemTable *table)
{
    // A null table is a setup error and throws; TXTRECBBAAS builds this map before any query, so
    // nothing is read or written in that case.
    if (!table)
        throw std::logic_error("revenue-code table not set for the revenue file");
    QHash<QString, QString> codes;
    // A table that is set but not open yields an empty map, so every revenue row is then logged
    // with 7 as a code not found.
    if (!table->isOpen())
        return codes;
    // Both column indexes are resolved once, outside the loop, and reused for each row.
    const int codre = table->checkedFieldIndex(QStringLiteral("CODRE"));
    const int mov = table->checkedFieldIndex(QStringLiteral("MOV"));
    for (int i = 0, n = table->recordCount(); i < n; ++i) {
        const QString code = table->valueAt(i, codre).toString();
        if (!codes.contains(code))
            codes.insert(code, table->valueAt(i, mov).toString());
    }
    return codes;
}

} // namespace

const FileLayout &recbbaasLayout()
{
    using namespace layout;
    // Built on the first call and shared by reference afterwards. Each field ends where the next
    // starts: in record 1 the description runs 5 to 259 and the blanks 260 to 270, so the sequence
    // starts at 271. In record 2 the fixed text "2 " fills columns 1 and 2, the revenue code 3 to
    // 11, and the four amounts start 14 apart at 12, 26, 40 and 54. The query casts the revenue
    // code to VARCHAR(18) while its field is 9 wide, and it is the only field here wrapped in
    // growing.
    static const FileLayout declared{
        QStringLiteral("REC"),
        QStringLiteral("RECBBAAS - Anexo 01: execução orçamentária da receita"),
        {
            header(QStringLiteral("0RECEITA"), 10),
            record(
                QStringLiteral("1"), QStringLiteral("Fonte de recurso"),
                {
                    fixed(1, QStringLiteral("1")),
                    code(2, 3, QStringLiteral("FONTERECURSO"), QStringLiteral("fonte de recurso")),
                    text(5, 255, QStringLiteral("FONCODIGODESCR"),
                         QStringLiteral("descrição da fonte")),
                    blanks(260, 11),
                    sequence(271),
                }),
            record(
                QStringLiteral("2"), QStringLiteral("Receita"),
                {
                    fixed(1, QStringLiteral("2 ")),
                    growing(code(3, 9, QStringLiteral("RECEITA"),
                                 QStringLiteral("código da receita no Tribunal"))),
                    amount(12, QStringLiteral("PREV_INICIAL"), QStringLiteral("previsão inicial")),
                    amount(26, QStringLiteral("PREV_ATUAL"), QStringLiteral("previsão atualizada")),
                    amount(40, QStringLiteral("REALIZ_BIM"),
                           QStringLiteral("realizada no bimestre")),
                    amount(54, QStringLiteral("REALIZ_EXERC"),
                           QStringLiteral("realizada no exercício")),
                    code(68, 3, QStringLiteral("FONCODIGO"), QStringLiteral("fonte de recurso")),
                    blanks(71, 80),
                    sequence(151),
                }),
            trailer(149),
        }};
    return declared;
}

void TXTRECBBAAS(CourtFileFrame &out, db::Connection &conexao)
{
    const GenerationContext &ctx = out.run();
    // The period's start and end dates bound RECEITA_NIVEL and the year-to-date sums, while its
    // first and last month numbers feed the month tests.
    const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
    const SelectionFilter &f = ctx.filtro;
    const QHash<QString, QString> codes = courtCodes(ctx.revenueCodes);
    // The deduction queries match postings by month number alone with IN (m1, m2), which takes
    // both months of the bimester, e.g. 3 and 4 for the second; the year is not tested there.
    const int m1 = periodo.firstMonth().toInt();
    const int m2 = periodo.lastMonth().toInt();

    // Deduction scheme: the first reference code's two digits.
    const bool scheme95 =
        db::queryValue(conexao, QStringLiteral("select distinct SUBSTRING(A.codre_ref FROM 1 FOR "
                                               "2) AS \"REC\" from recorc_deducoes a order by "
                                               "codre"))
            .toString() == u"95";

    // Ordinary revenue by court code and fund source. The grouping is appended per scheme,
    // together with a test that drops the sheets carrying that scheme's prefix, so deduction
    // sheets are not counted here as well as in the deduction half of the union.
    QString sql = QStringLiteral(
        "SELECT CAST(C.COD_TCE AS VARCHAR(18)) AS RECEITA, B.foncodigo, "
        "CAST(SUM(A.ORCADA_INICIAL) AS NUMERIC(18,2)) AS PREV_INICIAL, "
        "CAST(SUM(A.ORCADA_ATUAL) AS NUMERIC(18,2)) AS PREV_ATUAL, "
        "CAST(SUM(A.MES) AS NUMERIC(18,2)) AS REALIZ_BIM, "
        "CAST(SUM(A.ATUAL) AS NUMERIC(18,2)) AS REALIZ_EXERC FROM RECEITA_NIVEL (?, ?) A "
        "INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
        "INNER JOIN RECTAB C ON C.CODRE = B.CODRE "
        "WHERE (B.EXTRA = 'N') ");
    // Parameters bind by position, so every append below must follow the order of the placeholders
    // in the text: the period dates, then this filter's values, then the scheme's part.
    QVariantList params{periodo.start(), periodo.end()};
    f.appendTo(sql, params);
    // The forecast of the deduction rows in a group, each row once: those
    // the bimester's postings reach through the sheet they deduct from.
    QVariantList forecastParams{m1, m2};
    // Correlated with the outer deduction select, where C is the deduction row and B the sheet
    // deducted from. IS NOT DISTINCT FROM lets null codes or fund sources match each other, which
    // matters because C comes from a left join there.
    QString forecast95 = QStringLiteral(
        "(SELECT CAST(SUM(W.VALOR) AS NUMERIC(18,2)) FROM RECORC_DEDUCOES W "
        "WHERE W.COD_TCE IS NOT DISTINCT FROM C.COD_TCE AND EXISTS (SELECT 1 FROM RECEIT U "
        "INNER JOIN RECDIS V ON V.FICHA = U.fichadeduz WHERE V.codre = W.codre "
        "AND V.foncodigo IS NOT DISTINCT FROM B.foncodigo "
        "AND EXTRACT(MONTH FROM U.DTLAN) IN (?, ?) ");
    // The filter goes inside EXISTS with alias V, after the two month placeholders, so
    // forecastParams holds m1, m2 and then the filter's values, in text order.
    f.appendTo(forecast95, forecastParams, u'V');
    // Closes the EXISTS and the scalar subquery, so the text can be pasted whole as one column
    // expression.
    forecast95 += QStringLiteral("))");
    // Scheme 97: the deduction sheets of the group that have postings in
    // the bimester.
    QVariantList sheetParams;
    // Sums the budgeted totals of the 97 sheets sharing the group's court code and fund source,
    // counting a sheet only if it has a posting in either month of the bimester. COD_TCE is
    // compared with =, so a null code gets a null sum; the 97 half drops such groups anyway.
    QString forecast97 = QStringLiteral(
        "(SELECT CAST(SUM(V.TOTOR) AS NUMERIC(18,2)) FROM RECDIS V "
        "WHERE V.COD_TCE = B.COD_TCE AND V.foncodigo IS NOT DISTINCT FROM B.foncodigo "
        "AND V.CODRE LIKE '97%' ");
    // Here the filter comes before the month test, so its values lead sheetParams and the two
    // months are appended after them.
    f.appendTo(forecast97, sheetParams, u'V');
    forecast97 += QStringLiteral("AND EXISTS (SELECT 1 FROM RECEIT U WHERE U.FICHA = V.FICHA "
                                 "AND EXTRACT(MONTH FROM U.DTLAN) IN (?, ?)))");
    sheetParams << m1 << m2;

    // QString::arg replaces every %1, so the forecast subquery serves as both initial and updated
    // forecast and its parameters are appended twice below. The second select's column names do
    // not matter: a union takes them from the first select, and rows are read by position.
    if (scheme95) {
        sql += QStringLiteral("AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '95' "
                              "GROUP BY C.COD_TCE, B.foncodigo "
                              "UNION ALL "
                              "SELECT "
                              "CAST(C.COD_TCE AS VARCHAR(18))  AS RECEITA, "
                              "B.foncodigo, "
                              "%1 AS PREV_INICIAL, "
                              "%1 AS ORCADA_ATUAL, "
                              "CAST(SUM(A.VAREC) AS NUMERIC(18,2)) AS REALIZA_BIM, "
                              "(SELECT "
                              "CAST(SUM(Z.VAREC) AS NUMERIC(18,2)) "
                              "FROM RECEIT Z "
                              "INNER JOIN RECDIS Y ON Y.FICHA = Z.fichadeduz "
                              "LEFT JOIN RECORC_DEDUCOES W ON W.codre = Y.codre "
                              "WHERE Z.DTLAN <= ? ")
                   .arg(forecast95);
        // Full order in this branch: start, end, filter; m1, m2 and the V filter, twice; period
        // end; Y filter; m1, m2; filter.
        params += forecastParams;
        params += forecastParams;
        params << periodo.end();
        // Year to date: postings up to the period end whose deducted sheet maps to a deduction row
        // with the group's court code, summed without regard to fund source.
        f.appendTo(sql, params, u'Y');
        sql += QStringLiteral("AND W.cod_tce = C.COD_TCE) AS REALIZ_EXERC "
                              "FROM RECEIT A "
                              "INNER JOIN RECDIS B ON B.FICHA = A.fichadeduz "
                              "LEFT JOIN RECORC_DEDUCOES C ON C.codre = B.codre "
                              "WHERE EXTRACT(MONTH FROM A.DTLAN) IN (?, ?) ");
        params << m1 << m2;
        f.appendTo(sql, params);
        sql += QStringLiteral("GROUP BY C.COD_TCE, B.foncodigo ");
    } else {
        // The 97 sheets leave the ordinary half and come back through their own postings, grouped
        // by the sheet's court code. The updated forecast adds the RECALP values of the group's
        // sheets up to the last month: a forecast of 1000 plus 200 in alterations through month 4
        // gives 1200, and COALESCE keeps that addend at 0 when there are none.
        sql += QStringLiteral("AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '97' "
                              "GROUP BY C.COD_TCE, B.foncodigo "
                              "UNION ALL "
                              "SELECT "
                              "CAST(B.COD_TCE AS VARCHAR(18))  AS RECEITA, "
                              "B.foncodigo, "
                              "%1 AS PREV_INICIAL, "
                              "%1 + "
                              "(SELECT COALESCE(SUM(Z.VALOR),0) FROM RECALP Z "
                              " INNER JOIN RECDIS Y ON Y.FICHA= Z.FICHA "
                              " WHERE Y.COD_TCE = B.COD_TCE AND Y.FONCODIGO = B.FONCODIGO "
                              " AND EXTRACT(MONTH FROM Z.DTLAN) <= ?) AS ORCADA_ATUAL, "
                              " CAST(SUM(A.VAREC) AS NUMERIC(18,2)) AS REALIZA_BIM, "
                              "(SELECT CAST(SUM(Z.VAREC) AS NUMERIC(18,2)) "
                              "FROM RECEIT Z "
                              "INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA "
                              "WHERE Z.DTLAN <= ? ")
                   .arg(forecast97);
        // Order here: start, end, filter; sheetParams twice (filter, m1, m2 each); m2 for the
        // alterations; period end for the year to date; Y filter; m1, m2; filter.
        params += sheetParams;
        params += sheetParams;
        params << m2 << periodo.end();
        f.appendTo(sql, params, u'Y');
        sql +=
            QStringLiteral("AND Y.cod_tce = B.COD_TCE) AS REALIZ_EXERC "
                           "FROM RECEIT A "
                           "INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                           "WHERE B.CODRE LIKE '97%' AND EXTRACT(MONTH FROM A.DTLAN) IN (?, ?) ");
        params << m1 << m2;
        f.appendTo(sql, params);
        // Sheets without a court code form no group in this half.
        sql += QStringLiteral("AND B.cod_tce IS NOT NULL "
                              "GROUP BY B.COD_TCE, B.foncodigo ");
    }

    // The statement lives in its own scope, which ends before the fund source query runs on the
    // same connection.
    QList<RevenueRow> rows;
    {
        db::Statement q(conexao, sql);
        q.execute(params);
        // Read by position, 0 to 5 in RevenueRow's order, whichever half of the union a row came
        // from.
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDecimal(),
                         q.value(3).toDecimal(), q.value(4).toDecimal(), q.value(5).toDecimal()});
    }
    // The count covers revenue rows only: the fund source records written next take no step, and
    // each revenue row takes one at the end of the loop.
    out.begin(int(rows.size()));

    // Fund sources of the revenue and of the deductions.
    {
        // Every record 1 is written before any record 2. Its fund sources come from the same two
        // sources as the main query's halves, picked by the same scheme.
        QString s = QStringLiteral(
            "SELECT distinct B.foncodigo AS FONTERECURSO, (SELECT Z.foncodigodesc FROM "
            "FONCODIGO Z WHERE Z.foncodigo = B.foncodigo) AS FONCODIGODESCR   FROM "
            "RECEITA_NIVEL (?, ?) A "
            "  INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
            "  INNER JOIN RECTAB C ON C.CODRE = B.CODRE "
            "  WHERE (B.EXTRA = 'N') ");
        QVariantList p{periodo.start(), periodo.end()};
        f.appendTo(s, p);
        if (scheme95)
            s += QStringLiteral("  AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '95' "
                                "  UNION ALL "
                                "  SELECT distinct B.foncodigo AS FONTERECURSO, "
                                "  (SELECT Z.foncodigodesc FROM FONCODIGO Z WHERE Z.foncodigo = "
                                "B.foncodigo) AS FONCODIGODESCR "
                                "  FROM RECEIT A "
                                "  INNER JOIN RECDIS B ON B.FICHA = A.fichadeduz "
                                "  LEFT JOIN RECORC_DEDUCOES C ON C.codre = B.codre "
                                "WHERE EXTRACT(MONTH FROM A.DTLAN) IN (?, ?) ");
        else
            s += QStringLiteral("  AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '97' "
                                "  UNION ALL "
                                "  SELECT distinct B.foncodigo AS FONTERECURSO, "
                                "  (SELECT Z.foncodigodesc FROM FONCODIGO Z WHERE Z.foncodigo = "
                                "B.foncodigo) AS FONCODIGODESCR "
                                "  FROM RECEIT A "
                                "  INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                                "  WHERE B.CODRE LIKE '97%' AND EXTRACT(MONTH FROM A.DTLAN) IN "
                                "(?, ?) ");
        // Order: start, end, filter for the first half; m1, m2 and the filter again for the
        // second.
        p << m1 << m2;
        f.appendTo(s, p);
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next())
            out.write(out.record(u'1').fill(q));
    }

    const QString tabela = QStringLiteral("CLASSIFICAÇÃO DA RECEITA");
    const QString um = QStringLiteral("1");
    for (const RevenueRow &r : rows) {
        const QString receita = r.receita;
        // An empty code is logged, yet the row is still written; every check in this loop only
        // logs.
        if (receita.trimmed().isEmpty())
            out.log(um, tabela, QStringLiteral("RECEITA TCE"), 1);

        // Looked up exactly as the query returned it, untrimmed; a code absent from the table logs
        // with 7, one whose MOV is 0 logs with 5.
        const auto found = codes.constFind(receita);
        if (found == codes.cend())
            out.log(um, tabela, QStringLiteral("CODIGO DA RECEITA: ") + receita, 7);
        else if (found.value() == u"0")
            out.log(um, tabela, QStringLiteral("CODIGO DA RECEITA TCE: ") + receita, 5);

        // A deduction is booked negative: its year to date must not be
        // smaller in size than its bimester.
        const bool ytdShort =
            receita.startsWith(u'9') ? -r.realizExerc < -r.realizBim : r.realizBim > r.realizExerc;
        if (ytdShort)
            out.log(um, tabela, QStringLiteral("CODIGO DA RECEITA TCE: ") + receita, 6);

        const QString fonte = r.foncodigo;
        if (fonte.trimmed().isEmpty())
            out.log(um, QStringLiteral("RECEITA"),
                    QStringLiteral("FONTE DE RECURSO DA RECEITA: ") + receita, 1);

        out.write(out.record(u'2')
                      .set(QStringLiteral("RECEITA"), receita)
                      .set(QStringLiteral("PREV_INICIAL"), r.prevInicial)
                      .set(QStringLiteral("PREV_ATUAL"), r.prevAtual)
                      .set(QStringLiteral("REALIZ_BIM"), r.realizBim)
                      .set(QStringLiteral("REALIZ_EXERC"), r.realizExerc)
                      .set(QStringLiteral("FONCODIGO"), fonte));
        // One step per revenue row, matching the count given to begin.
        out.step();
    }
}

} // namespace quorv8
