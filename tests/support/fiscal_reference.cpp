/*
 * Builds the fiscal fixture databases and provides reference sources that query one statement
 * line, or one expense query, per month. PerLineRevenue appends the condition from rclLineFilter
 * to a fixed SELECT over RECEIT, RECALP or RECDIS. PerQueryExpense prepares the text from
 * expenseQuery once per query number and reruns it with month and year parameters. Both count the
 * queries they run in their public queries field, so a test can compare that count with another
 * pass.
 */
#include "support/fiscal_reference.h"

#include "core/db/firebird.h"

namespace quorv8::test
{

std::unique_ptr<TempDatabase> fiscalDatabase(int year)
{
    // The file is named ZUVO<year>.FDB, for example ZUVO2012.FDB, in a temporary folder of its
    // own.
    auto db = std::make_unique<TempDatabase>(TempDatabase::Where::Embedded,
                                             QStringLiteral("ZUVO%1.FDB").arg(year));
    // The schema comes first, by absolute path from the source tree. The fixture scripts after it
    // are relative and resolve under the test data folder, and the year's own script runs between
    // the common fixture and the movements.
    db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
    db->runScript(QStringLiteral("fixtures/fiscal.sql"));
    db->runScript(QStringLiteral("fixtures/fiscal_%1.sql").arg(year));
    db->runScript(QStringLiteral("fixtures/fiscal_movements.sql"));
    return db;
}

QString rclLineFilter(int seq)
{
    // Each filter starts and ends with a space and begins with AND, so it can be appended after a
    // WHERE condition. A seq with no case here, such as 1, 2, 13, 24 or anything outside 3 to 28,
    // gets an empty filter.
    switch (seq) {
    case 3:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1112.02%') ");
    case 4:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1113.05%') ");
    case 5:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1112.08%') ");
    case 6:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1112.04%') ");
    case 7:
        // This line takes everything under 11 except the four prefixes used by seq 3 to 6.
        return QStringLiteral(
            " AND (RECDIS.CODRE LIKE '11%' AND RECDIS.CODRE NOT LIKE '1112.02%' AND RECDIS.CODRE "
            "NOT LIKE '1113.05%' AND RECDIS.CODRE NOT LIKE'1112.08%' AND RECDIS.CODRE NOT "
            "LIKE'1112.04%') ");
    case 8:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '12%') ");
    case 9:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '13%') ");
    case 10:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '14%') ");
    case 11:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '15%') ");
    case 12:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '16%') ");
    case 14:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1721.01.02%') ");
    case 15:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1722.01.01%') ");
    case 16:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1722.01.02%') ");
    case 17:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1721.01.05%') ");
    case 18:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1721.36%') ");
    case 19:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1722.01.04%') ");
    case 20:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1724%') ");
    case 21:
        // This line takes everything under 17 except the prefixes of seq 14 to 20. The five
        // ten-character codes are matched on the first ten characters, and the two shorter
        // prefixes are excluded with NOT LIKE.
        return QStringLiteral(
            " AND (RECDIS.CODRE LIKE '17%') AND (SUBSTRING(RECDIS.CODRE FROM 1 FOR 10) NOT "
            "IN('1721.01.02','1722.01.01','1722.01.02','1721.01.05','1722.01.04') AND "
            "RECDIS.CODRE NOT LIKE '1721.36%' AND RECDIS.CODRE NOT LIKE '1724%') ");
    case 22:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '19%') ");
    case 23:
        // This is the same condition as seq 20.
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1724%') ");
    case 25:
        return QStringLiteral(
            " AND ((CODRE LIKE '1210.29.07%' OR CODRE LIKE '1210.29.09%' OR CODRE LIKE "
            "'1210.29.11%') OR (RECDIS.CODRE LIKE '12%' AND TIPO='CS')) ");
    case 26:
        return QStringLiteral(" AND (RECDIS.CODRE LIKE '1210.29.01%') ");
    case 27:
        return QStringLiteral(
            " AND ((RECDIS.CODRE LIKE '1922.10%') OR (RECDIS.CODRE LIKE '12%' AND TIPO='CF'))");
    case 28:
        return QStringLiteral(" AND ((RECDIS.CODRE LIKE '97%') OR (RECDIS.CODRE LIKE '95%')) ");
    default:
        return QString();
    }
}

double PerLineRevenue::single(const QString &sql)
{
    // The count goes up before execution, so a query that throws is still counted.
    ++queries;
    db::Statement q(m_connection, sql);
    q.execute();
    // With no row the result is 0, although COALESCE around SUM already turns an empty sum into 0.
    const double v = q.next() ? q.value(0).toDouble() : 0.0;
    q.close();
    return v;
}

double PerLineRevenue::month(int seq, int month)
{
    const QString f = rclLineFilter(seq);
    // A line without a filter returns 0 without querying, so it does not add to queries.
    if (f.isEmpty())
        return 0;
    // The first arg fills the alias and the second, zero-padded, fills the month test: month 3
    // gives alias VALOR3 and "EXTRACT(MONTH FROM RECEIT.DTLAN)=03".
    return single(QStringLiteral("SELECT CAST(COALESCE(SUM(RECEIT.VAREC),0) AS DOUBLE PRECISION) "
                                 "AS \"VALOR%1\" FROM RECEIT INNER JOIN RECDIS ON "
                                 "RECDIS.FICHA=RECEIT.FICHA WHERE EXTRACT(MONTH FROM "
                                 "RECEIT.DTLAN)=%2 ")
                      .arg(month)
                      .arg(month, 2, 10, QChar(u'0')) +
                  f);
}

double PerLineRevenue::forecastChange(int seq)
{
    const QString f = rclLineFilter(seq);
    if (f.isEmpty())
        return 0;
    // The fixed WHERE test ends without a conjunction, so the filter's leading AND attaches to it.
    return single(QStringLiteral("SELECT CAST(COALESCE(SUM(RECALP.VALOR),0) AS DOUBLE PRECISION) "
                                 "AS \"ALTERACAO\"  FROM RECALP INNER JOIN RECDIS ON "
                                 "RECDIS.FICHA=RECALP.FICHA  WHERE NOT RECDIS.FICHA IS NULL ") +
                  f);
}

double PerLineRevenue::initialForecast(int seq)
{
    const QString f = rclLineFilter(seq);
    if (f.isEmpty())
        return 0;
    // This sums RECDIS.TOTOR over RECDIS alone, with no join.
    return single(QStringLiteral("SELECT CAST(COALESCE(SUM(RECDIS.TOTOR),0) AS DOUBLE PRECISION) "
                                 "AS \"PREV_ATUAL\" FROM RECDIS  WHERE NOT RECDIS.FICHA IS NULL ") +
                  f);
}

qint64 PerLineRevenue::patronalCount()
{
    ++queries;
    // This counts the RECDIS rows with the same prefix as seq 26 rather than summing them. The
    // toInt() result is widened to qint64.
    return db::queryValue(m_connection,
                          QStringLiteral("SELECT COUNT(*) AS \"PATRONAL\" FROM RECDIS WHERE "
                                         "CODRE LIKE '1210.29.01%'"))
        .toInt();
}

QString expenseQuery(int query, const QString &exclusion)
{
    // This is the shared start of queries 1 to 4 and 6 to 10. Query 5 writes its own start, with
    // an extra space before FROM.
    const QString head = QStringLiteral(
        "SELECT COALESCE(SUM(A.VADEM),0) AS VALOR FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP "
        "= A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE ");
    QString base;
    switch (query) {
    case 1:
        base = head + QStringLiteral("(B.CATEC LIKE '3.1%') AND C.EXTRA = 'N' ");
        break;
    case 2:
        base = head + QStringLiteral("B.CATEC LIKE '3.1%' AND NOT ( (B.CATEC LIKE '3.1.__.34%') "
                                     "OR (B.CATEC LIKE '3.1.__.01%') OR (B.CATEC LIKE "
                                     "'3.1.__.03%') OR (B.CATEC LIKE '3.1.__.05%') ) AND C.EXTRA "
                                     "= 'N' ");
        break;
    case 3: // mended: COALESCE(C.TIPO, '')
        base = head + QStringLiteral("B.CATEC LIKE '3.1%' AND C.EXTRA = 'N' AND (B.CATEC LIKE "
                                     "'3.1.__.01%' OR B.CATEC LIKE '3.1.__.03%' OR B.CATEC LIKE "
                                     "'3.1.__.05%') AND COALESCE(C.TIPO, '') <> 'PR' ");
        break;
    case 4:
        base = head + QStringLiteral("B.CATEC LIKE '3.1%' AND C.EXTRA = 'N' AND B.CATEC LIKE "
                                     "'3.1.__.34%' AND B.TPEM <> 'RD' ");
        break;
    case 5:
        base = QStringLiteral(
            "SELECT COALESCE(SUM(A.VADEM),0) AS VALOR  FROM VIEWLIQ A INNER JOIN DESPES B ON "
            "B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE B.CATEC LIKE '3.1%' "
            "AND ((B.CATEC LIKE '3.1.__.91%') OR (B.CATEC LIKE '3.1.__.92%') OR (B.CATEC LIKE "
            "'3.1.__.94%') OR (B.CATEC LIKE '3.1.__.11%' AND B.TIPO = 'CE') OR (B.CATEC LIKE "
            "'3.1.__.13%' AND B.TIPO = 'CE') OR (B.CATEC LIKE '3.1.__.01%' AND C.TIPO = 'PR') OR "
            "(B.CATEC LIKE '3.1.__.03%' AND C.TIPO = 'PR') OR (B.CATEC LIKE '3.1.__.05%' AND "
            "C.TIPO = 'PR') ) AND C.EXTRA = 'N' ");
        break;
    case 6: // mended: COALESCE(B.TIPO, '')
        base = head + QStringLiteral("B.CATEC LIKE '3.1%' AND (B.CATEC LIKE '3.1.__.94%' AND "
                                     "COALESCE(B.TIPO, '') <> 'CE') AND C.EXTRA = 'N' ");
        break;
    case 7:
        base = head + QStringLiteral(
                          "B.CATEC LIKE '3.1%' AND (B.CATEC LIKE '3.1.__.91%') AND C.EXTRA = 'N' ");
        break;
    case 8:
        base = head + QStringLiteral(
                          "B.CATEC LIKE '3.1%' AND (B.CATEC LIKE '3.1.__.92%') AND C.EXTRA = 'N' ");
        break;
    case 9:
        base = head + QStringLiteral("B.CATEC LIKE '3.1%' AND ((B.CATEC LIKE '3.1.__.01%' AND "
                                     "C.TIPO = 'PR') OR (B.CATEC LIKE '3.1.__.03%' AND C.TIPO = "
                                     "'PR') OR (B.CATEC LIKE '3.1.__.05%' AND C.TIPO = 'PR')) AND "
                                     "C.EXTRA = 'N' ");
        break;
    case 10:
        base = head + QStringLiteral("B.CATEC LIKE '3.1%' AND ((B.CATEC LIKE '3.1.__.11%' AND "
                                     "C.TIPO = 'CE') OR (B.CATEC LIKE '3.1.__.13%' AND C.TIPO = "
                                     "'CE') OR (B.CATEC LIKE '3.1.__.94%' AND C.TIPO = 'CE')) AND "
                                     "C.EXTRA = 'N' ");
        break;
    default:
        // An unknown query number gives empty text, without the tails.
        return QString();
    }
    // exclusion is inserted verbatim between the base and the tails. Every piece ends with a
    // space, so the texts join without gaps.
    QString sql = base + exclusion;
    // Query 4's base already tests TPEM <> 'RD', so the tail does not add that test again.
    if (query != 4)
        sql += QStringLiteral("AND B.TPEM <> 'RD' ");
    // This drops liquidations whose commitment has a negative VADEM and refers, through PKEMPA, to
    // a commitment whose TPEM is 'RD'.
    sql += QStringLiteral("AND NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.VADEM < 0 ");
    sql += QStringLiteral("                    AND EXISTS (SELECT Y.PKEMP FROM DESPES Y WHERE "
                          "Y.TPEM = 'RD' AND Y.PKEMP = Z.PKEMPA) AND Z.PKEMP = A.PKEMP) ");
    // The two ? placeholders are bound in this order: month first, then year.
    sql += QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) = ? ");
    sql += QStringLiteral("AND EXTRACT(YEAR FROM A.DATAE) = ? ");
    return sql;
}

// Only a reference to the connection is kept, so the connection must outlive this object and its
// cached statements.
PerQueryExpense::PerQueryExpense(db::Connection &connection, const QString &exclusion)
    : m_connection(connection), m_exclusion(exclusion)
{
}

PerQueryExpense::~PerQueryExpense() = default;

Decimal PerQueryExpense::sum(int query, int year, int month)
{
    // operator[] inserts an empty pointer for a new query number, so each statement is prepared on
    // first use and reused for later months and years.
    auto &st = m_statements[query];
    if (!st)
        st = std::make_shared<db::Statement>(m_connection, expenseQuery(query, m_exclusion));
    ++queries;
    // For month 3 of 2012 this binds "03" and "2012".
    st->execute({QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')), QString::number(year)});
    // With no row the result is a default-constructed Decimal.
    const Decimal v = st->next() ? st->value(0).toDecimal() : Decimal();
    st->close();
    return v;
}

double PerQueryExpense::valor(int query, int year, int month)
{
    // The double is converted from the exact Decimal sum, so both methods run the same query.
    return sum(query, year, month).toDouble();
}

} // namespace quorv8::test
