/*
 * Loads the liquidated personnel expense of a date window with one query per database, grouped by
 * year, month, category and two type marks. It then answers each statement line's monthly sum by
 * filtering those groups in memory. expenseQueryTakes decides which lines a group counts toward,
 * matching the category against LIKE-form patterns and the marks by SQL equality.
 * GroupedExpense::sum adds the matching groups as Decimal, and valor returns the result as a
 * double.
 */
#include "core/fiscal/expense_sums.h"

#include "core/db/firebird.h"
#include "core/fiscal/sql_match.h"

namespace quorv8::fiscal
{

namespace
{

bool element(QStringView catec, const char16_t *pattern)
{
    return sqlLike(catec, QStringView(pattern));
}

// Elements 01, 03 and 05 under 3.1. For example, category 3.1.90.01.00 matches the first pattern.
bool retirees(QStringView c)
{
    return element(c, u"3.1.__.01%") || element(c, u"3.1.__.03%") || element(c, u"3.1.__.05%");
}

} // namespace

QString chamberExclusion()
{
    return QStringLiteral(
        " AND C.EMPRESA NOT IN (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.TIPO= 2) ");
}

bool expenseQueryTakes(int query, QStringView c, QStringView b, QStringView f)
{
    const auto is = [](QStringView mark, const char16_t *value) {
        return sqlEquals(mark, QStringView(value));
    };
    switch (query) {
    case 1: // gross personnel expense
        return true;
    case 2: // active staff
        return !(element(c, u"3.1.__.34%") || retirees(c));
    case 3: // retired staff and pensioners; a line without mark is not PR
        return retirees(c) && !is(f, u"PR");
    case 4: // outsourcing
        return element(c, u"3.1.__.34%");
    case 5: // expense not counted
        return element(c, u"3.1.__.91%") || element(c, u"3.1.__.92%") ||
               element(c, u"3.1.__.94%") ||
               ((element(c, u"3.1.__.11%") || element(c, u"3.1.__.13%")) && is(b, u"CE")) ||
               (retirees(c) && is(f, u"PR"));
    case 6: // indemnities; a commitment without mark is not CE
        return element(c, u"3.1.__.94%") && !is(b, u"CE");
    case 7: // court decisions
        return element(c, u"3.1.__.91%");
    case 8: // earlier years
        return element(c, u"3.1.__.92%");
    case 9: // retired staff paid from linked resources
        return retirees(c) && is(f, u"PR");
    case 10: // extraordinary sessions
        return (element(c, u"3.1.__.11%") || element(c, u"3.1.__.13%") ||
                element(c, u"3.1.__.94%")) &&
               is(f, u"CE");
    default:
        return false;
    }
}

GroupedExpense::GroupedExpense(db::Connection &connection, const QString &exclusion,
                               const QDate &from, const QDate &to)
{
    // Takes only 3.1 categories of non-extra records. It leaves out RD commitments, and
    // liquidations whose commitment is a negative DESPES entry pointing through PKEMPA at an RD
    // commitment. The exclusion text is spliced in exactly as given.
    db::Statement q(
        connection,
        QStringLiteral("SELECT EXTRACT(YEAR FROM A.DATAE) AS ANO, EXTRACT(MONTH FROM A.DATAE) "
                       "AS MES, B.CATEC, B.TIPO AS TIPO_EMPENHO, C.TIPO AS TIPO_FICHA, "
                       "SUM(A.VADEM) AS VALOR FROM VIEWLIQ A INNER JOIN DESPES B ON "
                       "B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                       "WHERE B.CATEC LIKE '3.1%' AND C.EXTRA = 'N' ") +
            exclusion +
            QStringLiteral("AND B.TPEM <> 'RD' "
                           "AND NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.VADEM < 0 "
                           "AND EXISTS (SELECT Y.PKEMP FROM DESPES Y WHERE Y.TPEM = 'RD' AND "
                           "Y.PKEMP = Z.PKEMPA) AND Z.PKEMP = A.PKEMP) "
                           "AND A.DATAE BETWEEN ? AND ? GROUP BY 1, 2, 3, 4, 5"));
    q.execute({from, to});
    // Each row keeps its sum as an exact Decimal; its year and month come from the liquidation
    // date.
    while (q.next())
        m_groups.push_back({int(q.value(0).toInt()), int(q.value(1).toInt()), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toDecimal()});
}

Decimal GroupedExpense::sum(int query, int year, int month) const
{
    Decimal total;
    // Every call scans all groups, so each lookup costs one pass over the window's rows.
    for (const Group &g : m_groups)
        if (g.year == year && g.month == month &&
            expenseQueryTakes(query, g.catec, g.tipoEmpenho, g.tipoFicha))
            total += g.sum;
    return total;
}

double GroupedExpense::valor(int query, int year, int month)
{
    return sum(query, year, month).toDouble();
}

} // namespace quorv8::fiscal
