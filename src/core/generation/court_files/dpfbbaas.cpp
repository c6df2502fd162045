// DPFBBAAS: the expense-by-function file of Anexo 02.
//
// One record per function, subfunction and type (ordinary or
// intra-budgetary, modality 91). As in the expense file, the sums of
// DESPESA_NIVEL and of the earlier years' payables are read once, grouped
// by those three, instead of once per record. The type of a sheet is "2"
// for modality 91 and "1" for any other modality; a sheet without modality
// has neither type (its "<> '91'" test is unknown in SQL), and a NULL
// function or subfunction matches nothing: such sheets add to no record.
// A payable of an earlier year keeps its modality in its former category
// (characters 5 and 6 of CATEC_ANT), whatever sheet carries it now: the
// group list and the payables sum both take it from there.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"

#include <QHash>
#include <array>
#include <optional>

namespace quorv8
{

namespace
{

// FUNCAO, SUBFUNCAO, TIPO as SQL's equality sees them (trailing blanks do
// not count); std::nullopt when any is NULL.
std::optional<QString> lookupKey(const db::Statement &q)
{
    // The key joins the three columns with a 0x1F separator after each one, so "01" with "234" and
    // "012" with "34" stay apart. A NULL in any column returns std::nullopt, which callers treat
    // as matching no group.
    QString key;
    for (int i = 0; i < 3; ++i) {
        const db::Value v = q.value(i);
        if (v.isNull())
            return std::nullopt;
        QString s = v.toString();
        // Dropping trailing blanks makes a padded value such as "12 " and the cast "12" of the
        // group list give the same key, as SQL's equality would.
        while (s.endsWith(u' '))
            s.chop(1);
        key += s;
        key += QChar(0x1F);
    }
    return key;
}

// Six running sums, in the order of the columns array in TXTDPFBBAAS: initial and updated
// appropriation, commitments of the bimester and of the year, and settlements of the bimester and
// of the year. Each starts as Decimal(0, 2), which is what a group with no sums writes.
struct Amounts {
    std::array<Decimal, 6> v{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2),
                             Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
};

// One line of the group list: the three values written to the record, and the key used to look up
// both sums. key is std::nullopt only when lookupKey met a NULL.
struct Group {
    QString funcao, subfuncao, tipo;
    std::optional<QString> key;
};

// "2" for modality 91, "1" for another, NULL without one.
QString tipoExpr(const QString &modality)
{
    // The modality expression is pasted twice into the text, so the caller passes a column
    // expression, not a bound value. For example, '91' gives '2', '15' gives '1', and NULL gives
    // NULL because the CASE has no ELSE.
    return QStringLiteral("CASE WHEN %1 = '91' THEN '2' WHEN %1 <> '91' THEN '1' END")
        .arg(modality);
}

// %1 is filled with the alias of a DESPES row, Z or DES below.
const QString kPayableModality = QStringLiteral("SUBSTRING(%1.CATEC_ANT FROM 5 FOR 2)");

} // namespace

const FileLayout &dpfbbaasLayout()
{
    using namespace layout;
    // Built on the first call and returned by reference. The amount fields start 14 positions
    // apart (9, 23 and so on up to 93), so the last one ends at 106, just before TIPO at 107.
    static const FileLayout declared{
        QStringLiteral("DPF"),
        QStringLiteral("DPFBBAAS - Anexo 02: despesa por função e subfunção"),
        {
            header(QStringLiteral("0DESPFUNC"), 10),
            record(
                QStringLiteral("1"), QStringLiteral("Função e subfunção"),
                {
                    fixed(1, QStringLiteral("1 ")),
                    code(3, 2, QStringLiteral("FUNCAO"), QStringLiteral("função")),
                    code(5, 3, QStringLiteral("SUBFUNCAO"), QStringLiteral("subfunção")),
                    blanks(8, 1),
                    amount(9, QStringLiteral("DOT_INICIAL"), QStringLiteral("dotação inicial")),
                    amount(23, QStringLiteral("DOT_ATUAL"), QStringLiteral("dotação atualizada")),
                    amount(37, QStringLiteral("EMP_BIM"), QStringLiteral("empenhado no bimestre")),
                    amount(51, QStringLiteral("EMP_EXERC"),
                           QStringLiteral("empenhado no exercício")),
                    amount(65, QStringLiteral("LIQ_BIM"), QStringLiteral("liquidado no bimestre")),
                    amount(79, QStringLiteral("LIQ_EXERC"),
                           QStringLiteral("liquidado no exercício")),
                    amount(93, QStringLiteral("RPNPROC"),
                           QStringLiteral("restos a pagar não processados")),
                    code(107, 1, QStringLiteral("TIPO"),
                         QStringLiteral("tipo: 2 intraorçamentária (modalidade 91), 1 as demais")),
                    blanks(108, 43),
                    sequence(151),
                }),
            trailer(149),
        }};
    return declared;
}

void TXTDPFBBAAS(CourtFileFrame &out, db::Connection &conexao)
{
    // The group list is read first because out.begin needs the record count. The two sums are then
    // read into hashes, and each group writes exactly one record, looking its sums up by key.
    const GenerationContext &ctx = out.run();
    const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
    const SelectionFilter &f = ctx.filtro;

    QList<Group> groups;
    {
        // UNION drops duplicate rows, so each function, subfunction and type appears once even
        // when both branches yield it. COALESCE turns a NULL function or subfunction into '00' or
        // '000', and ELSE '1' puts a sheet with NULL modality under type 1. Such sheets therefore
        // still list a record, while the sums below skip their own amounts.
        QString s = QStringLiteral(
            "SELECT  CAST(COALESCE(B.FUNCAO,'00') AS VARCHAR(2)) AS FUNCAO, "
            "CAST(COALESCE(B.SUBFUNCAO,'000') AS VARCHAR(3)) AS SUBFUNCAO, "
            "CAST (CASE WHEN B.MODALIDADE = '91' THEN '2' ELSE '1' END AS VARCHAR(1)) AS TIPO "
            "FROM DESDIS B WHERE B.EXTRA = 'N' ");
        QVariantList p;
        // Each appendTo call adds its filter text and pushes its values onto p, so values bind in
        // the order the pieces are appended. The second call qualifies the filter with alias A.
        f.appendTo(s, p);
        // The second branch lists the groups of earlier-year payables on extra sheets whose BALCO
        // starts with '3211'. It takes the function from characters 1–2 of CFPRO_ANT and the
        // subfunction from characters 4–6.
        s += QStringLiteral("UNION "
                            "SELECT "
                            "CAST(COALESCE(SUBSTRING(B.CFPRO_ANT FROM 1 FOR 2),'00') AS "
                            "VARCHAR(2)) AS FUNCAO, "
                            "CAST(COALESCE(SUBSTRING(B.CFPRO_ANT FROM 4 FOR 3),'000') AS "
                            "VARCHAR(3)) AS SUBFUNCAO, "
                            "CAST (CASE "
                            "WHEN SUBSTRING(B.CATEC_ANT FROM 5 FOR 2) = '91' THEN '2' "
                            "ELSE '1' END AS VARCHAR(1)) AS TIPO "
                            "FROM DESPES B "
                            "INNER JOIN DESDIS A ON A.FICHA = B.FICHA "
                            "WHERE SUBSTRING(A.BALCO FROM 1 FOR 4) = '3211' "
                            "AND A.EXTRA = 'S' ");
        f.appendTo(s, p, u'A');
        // This orders by function only; the order of subfunctions and types within one function is
        // left to the database.
        s += QStringLiteral("ORDER BY 1");
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next())
            groups.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           lookupKey(q)});
    }
    out.begin(int(groups.size()));

    // Appropriations, commitments and settlements: one pass of DESPESA_NIVEL.
    QHash<QString, Amounts> amounts;
    {
        QString s = QStringLiteral("SELECT B.FUNCAO, B.SUBFUNCAO, ") +
                    tipoExpr(QStringLiteral("B.MODALIDADE")) +
                    QStringLiteral(", "
                                   "COALESCE(SUM(A.DOTAC),0), COALESCE(SUM(A.ALTDO),0), "
                                   "COALESCE(SUM(A.EMPMES),0), COALESCE(SUM(A.EMPATUAL),0), "
                                   "COALESCE(SUM(A.LIQMES),0), COALESCE(SUM(A.LIQATUAL),0) "
                                   "FROM DESPESA_NIVEL(?, ?) A "
                                   "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                   "AND B.EXTRA = 'N' ");
        // The period's bounds fill the two placeholders of DESPESA_NIVEL, which come before the
        // filter's placeholders in the text.
        QVariantList p{periodo.start(), periodo.end()};
        f.appendTo(s, p);
        s += QStringLiteral("GROUP BY 1, 2, 3");
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next()) {
            const auto key = lookupKey(q);
            // A row with a NULL function, subfunction or type (a sheet without modality) has no
            // key and adds to no group.
            if (!key)
                continue;
            // operator[] inserts zeroed Amounts on the first row of a key; later rows with the
            // same key add to it.
            Amounts &a = amounts[*key];
            const Decimal dotac = q.value(3).toDecimal();
            a.v[0] += dotac;
            // The updated appropriation is the initial one plus ALTDO. For example, DOTAC 1000.00
            // with ALTDO -150.00 gives 1000.00 and 850.00.
            a.v[1] += dotac + q.value(4).toDecimal();
            // Query columns 5 to 8 (EMPMES, EMPATUAL, LIQMES, LIQATUAL) go to v[2] through v[5];
            // for example, i = 2 reads column 5.
            for (int i = 2; i < 6; ++i)
                a.v[i] += q.value(3 + i).toDecimal();
        }
    }

    // Payables of earlier years not settled before this fiscal year.
    QHash<QString, Decimal> payables;
    {
        // Sums VADEM of the payables on sheets whose BALCO starts with '3211'. It leaves out any
        // payable whose commitment has a settlement dated before the year in CADCLI.MEXER, on a
        // row with the same function, subfunction and type.
        QString s = QStringLiteral("SELECT SUBSTRING(Z.CFPRO_ANT FROM 1 FOR 2), "
                                   "SUBSTRING(Z.CFPRO_ANT FROM 4 FOR 3), ") +
                    tipoExpr(kPayableModality.arg(QStringLiteral("Z"))) +
                    QStringLiteral(", COALESCE(SUM(Z.VADEM),0) "
                                   "FROM DESPES Z INNER JOIN DESDIS H ON H.FICHA = Z.FICHA "
                                   "WHERE SUBSTRING(H.BALCO FROM 1 FOR 4) = '3211' ");
        QVariantList p;
        // The filter is appended twice, first for H and then for G, so p holds its values twice in
        // that order.
        f.appendTo(s, p, u'H');
        s += QStringLiteral("AND NOT EXISTS (SELECT 1 FROM VIEWLIQ "
                            "INNER JOIN DESPES DES ON DES.PKEMP = VIEWLIQ.PKEMP "
                            "INNER JOIN DESDIS G ON G.FICHA = DES.FICHA "
                            "WHERE VIEWLIQ.PKEMP = Z.PKEMP "
                            "AND SUBSTRING(DES.CFPRO_ANT FROM 1 FOR 2) = "
                            "SUBSTRING(Z.CFPRO_ANT FROM 1 FOR 2) "
                            "AND SUBSTRING(DES.CFPRO_ANT FROM 4 FOR 3) = "
                            "SUBSTRING(Z.CFPRO_ANT FROM 4 FOR 3) ");
        f.appendTo(s, p, u'G');
        // The scalar subquery on CADCLI expects a single row there. Comparing two tipoExpr results
        // is unknown when either modality is missing, so such a payable is never excluded. Its
        // NULL type already keeps it out of every key.
        s += QStringLiteral("AND SUBSTRING(G.BALCO FROM 1 FOR 4) = '3211' AND ") +
             tipoExpr(kPayableModality.arg(QStringLiteral("DES"))) + QStringLiteral(" = ") +
             tipoExpr(kPayableModality.arg(QStringLiteral("Z"))) +
             QStringLiteral(" AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) < (SELECT CADCLI.MEXER FROM "
                            "CADCLI)) "
                            "GROUP BY 1, 2, 3");
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next()) {
            const auto key = lookupKey(q);
            if (!key)
                continue;
            payables[*key] += q.value(3).toDecimal();
        }
    }

    for (const Group &g : groups) {
        // value() returns zeroed Amounts for a group that has no sums, so that record writes zero
        // amounts.
        const Amounts a = g.key ? amounts.value(*g.key) : Amounts();
        const Decimal rpnproc = g.key ? payables.value(*g.key, Decimal(0, 2)) : Decimal(0, 2);
        // The names are in the same order as Amounts::v, which the loop below relies on.
        static const char *const columns[] = {"DOT_INICIAL", "DOT_ATUAL", "EMP_BIM",
                                              "EMP_EXERC",   "LIQ_BIM",   "LIQ_EXERC"};
        CourtRecord r = out.record(u'1');
        r.set(QStringLiteral("FUNCAO"), g.funcao)
            .set(QStringLiteral("SUBFUNCAO"), g.subfuncao)
            .set(QStringLiteral("TIPO"), g.tipo)
            .set(QStringLiteral("RPNPROC"), rpnproc);
        for (int i = 0; i < 6; ++i)
            r.set(QString::fromLatin1(columns[i]), a.v[size_t(i)]);
        out.write(r);
        // There is one step per group, matching the count given to out.begin.
        out.step();
    }
}

} // namespace quorv8
