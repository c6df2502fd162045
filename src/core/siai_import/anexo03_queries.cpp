#include "core/siai_import/anexo03_queries.h"

#include <QHash>

namespace quorv8::siai
{

namespace
{

// The condition of each line, on alias B (RECDIS).
const QHash<QString, QString> &conditions()
{
    static const QHash<QString, QString> c = {
        {QStringLiteral("1"), QStringLiteral("AND B.CODRE LIKE '1%' ")},
        {QStringLiteral("11"), QStringLiteral("AND B.CODRE LIKE '11%' ")},
        {QStringLiteral("116"), QStringLiteral("AND B.CODRE LIKE '1112.02%' ")},
        {QStringLiteral("117"), QStringLiteral("AND B.CODRE LIKE '1112.08%' ")},
        {QStringLiteral("118"), QStringLiteral("AND B.CODRE LIKE '1113.05%' ")},
        {QStringLiteral("119"), QStringLiteral("AND B.CODRE LIKE '1112.04%' ")},
        {QStringLiteral("1191"), QStringLiteral("AND B.CODRE LIKE '11%' ") +
                                     QStringLiteral("AND SUBSTRING(B.CODRE FROM 1 FOR 7) NOT IN "
                                                    "('1112.02','1112.08','1113.05', '1112.04') ")},
        {QStringLiteral("12"), QStringLiteral("AND B.CODRE LIKE '12%' ")},
        {QStringLiteral("13"), QStringLiteral("AND B.CODRE LIKE '13%' ")},
        {QStringLiteral("14"), QStringLiteral("AND B.CODRE LIKE '14%' ")},
        {QStringLiteral("15"), QStringLiteral("AND B.CODRE LIKE '15%' ")},
        {QStringLiteral("16"), QStringLiteral("AND B.CODRE LIKE '16%' ")},
        {QStringLiteral("17"), QStringLiteral("AND B.CODRE LIKE '17%' ")},
        {QStringLiteral("1706"), QStringLiteral("AND B.CODRE LIKE '1721.01.02%' ")},
        {QStringLiteral("1707"), QStringLiteral("AND B.CODRE LIKE '1722.01.01%' ")},
        {QStringLiteral("1708"), QStringLiteral("AND B.CODRE LIKE '1722.01.02%' ")},
        {QStringLiteral("1709"), QStringLiteral("AND B.CODRE LIKE '1722.01.05%' ")},
        {QStringLiteral("1710"), QStringLiteral("AND B.CODRE LIKE '1721.36%' ")},
        {QStringLiteral("1711"), QStringLiteral("AND B.CODRE LIKE '1722.01.04%' ")},
        {QStringLiteral("1712"), QStringLiteral("AND B.CODRE LIKE '1724%' ")},
        {QStringLiteral("1713"), QStringLiteral("AND B.CODRE LIKE '17%' ") +
                                     QStringLiteral("AND B.CODRE NOT LIKE '1724%' ") +
                                     QStringLiteral("AND B.CODRE NOT LIKE '1722.01.04%' ") +
                                     QStringLiteral("AND B.CODRE NOT LIKE '1721.36%' ") +
                                     QStringLiteral("AND B.CODRE NOT LIKE '1722.01.05%' ") +
                                     QStringLiteral("AND B.CODRE NOT LIKE '1722.01.02%' ") +
                                     QStringLiteral("AND B.CODRE NOT LIKE '1722.01.01%' ") +
                                     QStringLiteral("AND B.CODRE NOT LIKE '1721.01.02%' ")},
        {QStringLiteral("18"), QStringLiteral("AND (B.CODRE LIKE '19%')")},
        // Contributions of the servants to their pension plan.
        {QStringLiteral("22"),
         QStringLiteral("AND ( ") + QStringLiteral("(B.CODRE LIKE '1210.29.07%') OR ") +
             QStringLiteral("(B.CODRE LIKE '1210.29.09%') OR ") +
             QStringLiteral("(B.CODRE LIKE '1210.29.11%') OR ") +
             QStringLiteral("(B.CODRE LIKE '12%' AND B.TIPO = 'CS') ") + QStringLiteral(") ")},
        // Compensation between pension regimes.
        {QStringLiteral("24"),
         QStringLiteral("AND ( ") + QStringLiteral("(B.CODRE LIKE '1922.10%') ") +
             QStringLiteral("OR (B.CODRE LIKE '12%' AND B.TIPO='CF') ") + QStringLiteral(") ")},
        // The FUNDEB deduction, booked negative.
        {QStringLiteral("25"), QStringLiteral("AND ( ") +
                                   QStringLiteral("(B.CODRE LIKE '97%') OR ") +
                                   QStringLiteral("(B.CODRE LIKE '95%') ") + QStringLiteral(") ")},
        {QStringLiteral("26"), QStringLiteral("AND B.CODRE LIKE '-1%' ")},
        // Deductions: contributions and compensation; the 97 and 95 part
        // is added by the query itself.
        {QStringLiteral("2"),
         QStringLiteral("AND ( ") + QStringLiteral("(B.CODRE LIKE '1210.29.07%') OR ") +
             QStringLiteral("(B.CODRE LIKE '1210.29.09%') OR ") +
             QStringLiteral("(B.CODRE LIKE '1210.29.11%') OR ") +
             QStringLiteral("(B.CODRE LIKE '12%' AND B.TIPO = 'CS') OR ") +
             QStringLiteral("(B.CODRE LIKE '1922.10%') ") +
             QStringLiteral("OR (B.CODRE LIKE '12%' AND B.TIPO='CF') ") + QStringLiteral(") ")},
    };
    return c;
}

// Line 26's forecast matches no account either.
QString saldoCondition26()
{
    return QStringLiteral("AND ( ") + QStringLiteral("(B.CODRE LIKE '-1') OR ") +
           QStringLiteral("(B.CODRE LIKE '-1') ") + QStringLiteral(") ");
}

QString withAlias(QString text, const QString &alias)
{
    // Rewrites every "B." occurrence. For example, "AND B.CODRE LIKE '11%' " with alias E becomes
    // "AND E.CODRE LIKE '11%' ".
    return text.replace(QStringLiteral("B."), alias + u'.');
}

QString withoutLeadingAnd(const QString &c)
{
    // Used where a fragment is the first condition after WHERE, so "AND B.X" becomes "B.X".
    return c.startsWith(QStringLiteral("AND ")) ? c.mid(4) : c;
}

// Builds a statement with its parameters in text order.
class Builder
{
public:
    Builder(int month, const QString &empresa) : m_month(month), m_empresa(empresa) {}

    Builder &text(const QString &text)
    {
        m_q.sql += text;
        return *this;
    }
    // The month, where the text compares the month of a date with it.
    Builder &month()
    {
        // The mark and its value are appended together, which keeps the parameter list in text
        // order.
        m_q.sql += u'?';
        m_q.params << m_month;
        return *this;
    }
    // The entity filter " AND B.EMPRESA = ? " on the alias; nothing for "0".
    Builder &filter(const QString &alias)
    {
        // Entity "0" adds neither text nor parameter, so the sum runs over every entity.
        if (m_empresa != u"0") {
            m_q.sql += QStringLiteral(" AND ") + alias + QStringLiteral(".EMPRESA = ? ");
            m_q.params << m_empresa.toLongLong();
        }
        return *this;
    }
    AccountingQuery query() const { return m_q; }

private:
    int m_month;
    QString m_empresa;
    AccountingQuery m_q;
};

} // namespace

bool anexo03HasRule(const QString &line)
{
    return conditions().contains(line.trimmed());
}

AccountingQuery anexo03Valor(const QString &line, int month, const QString &empresa)
{
    // An unknown code gives an empty query, which `Sums::run` turns into the default Decimal.
    const QString code = line.trimmed();
    if (!conditions().contains(code))
        return {};
    const QString c = conditions().value(code);
    Builder b(month, empresa);
    // The scalar subquery comes first in the text, so the parameter order is month, subquery
    // filter, outer month, outer filter. With entity "0" the parameters are just month and month.
    if (code == u"2") {
        // Contributions and compensation, plus the 97 and 95 accounts negated.
        b.text(QStringLiteral("SELECT COALESCE(SUM(A.VAREC),0) + (SELECT COALESCE(SUM(AA.VAREC),0) "
                              "* -1 AS VALOR FROM RECEIT AA INNER JOIN RECDIS BB ON BB.FICHA = "
                              "AA.FICHA INNER JOIN TABEMPRESA CC ON CC.EMPRESA = BB.EMPRESA WHERE "
                              "EXTRACT(MONTH FROM AA.DTLAN) IN ("))
            .month()
            .text(QStringLiteral(") "))
            .filter(QStringLiteral("BB"))
            .text(QStringLiteral("AND ( (BB.CODRE LIKE '97%') OR (BB.CODRE LIKE '95%') )) AS VALOR "
                                 "FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA INNER "
                                 "JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA WHERE "
                                 "EXTRACT(MONTH FROM A.DTLAN) IN ("))
            .month()
            .text(QStringLiteral(") "))
            .filter(QStringLiteral("B"))
            .text(c);
        return b.query();
    }
    const QString sum = code == u"25"
                            ? QStringLiteral("SELECT COALESCE(SUM(A.VAREC),0) * -1 AS VALOR ")
                            : QStringLiteral("SELECT COALESCE(SUM(A.VAREC),0) AS VALOR ");
    b.text(sum + QStringLiteral("FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA INNER JOIN "
                                "TABEMPRESA C ON C.EMPRESA = B.EMPRESA WHERE EXTRACT(MONTH FROM "
                                "A.DTLAN) IN ("))
        .month()
        .text(QStringLiteral(") "))
        .filter(QStringLiteral("B"))
        .text(c);
    return b.query();
}

AccountingQuery anexo03Saldo(const QString &line, int month, const QString &empresa)
{
    const QString code = line.trimmed();
    if (!conditions().contains(code))
        return {};
    const QString c = code == u"26" ? saldoCondition26() : conditions().value(code);
    const bool negated = code == u"25" || code == u"26";
    Builder b(month, empresa);
    // The RECALP subquery joins its own RECDIS alias E, so the line's fragment is rewritten to E
    // and the entity filter follows it.
    b.text(negated ? QStringLiteral("SELECT (COALESCE(SUM(B.TOTOR),0) * -1) + (SELECT "
                                    "COALESCE(SUM(D.VALOR),0) * -1 ")
                   : QStringLiteral("SELECT COALESCE(SUM(B.TOTOR),0) + (SELECT "
                                    "COALESCE(SUM(D.VALOR),0) "))
        .text(QStringLiteral("FROM RECALP D INNER JOIN RECDIS E ON E.FICHA = D.FICHA INNER JOIN "
                             "TABEMPRESA F ON F.EMPRESA = E.EMPRESA WHERE EXTRACT(MONTH FROM "
                             "D.DTLAN) = "))
        .month()
        .text(QStringLiteral(" "))
        .text(withAlias(c, QStringLiteral("E")))
        .filter(QStringLiteral("E"));
    // Closes the first subquery and adds a second one for the 97 and 95 accounts: its negated
    // forecast plus a nested negated change sum, with the month and filters in this order: month,
    // EE filter, BB filter.
    if (code == u"2") {
        // The forecast of the 97 and 95 accounts, negated.
        b.text(QStringLiteral(") + (SELECT (COALESCE(SUM(BB.TOTOR),0) * -1) + (SELECT "
                              "COALESCE(SUM(DD.VALOR),0) * -1 FROM RECALP DD INNER JOIN RECDIS EE "
                              "ON EE.FICHA = DD.FICHA INNER JOIN TABEMPRESA FF ON FF.EMPRESA = "
                              "EE.EMPRESA WHERE EXTRACT(MONTH FROM DD.DTLAN) = "))
            .month()
            .text(QStringLiteral(" AND ( (EE.CODRE LIKE '97%') OR (EE.CODRE LIKE '95%') ) "))
            .filter(QStringLiteral("EE"))
            .text(QStringLiteral(") AS SALDO FROM RECDIS BB INNER JOIN TABEMPRESA CC ON "
                                 "CC.EMPRESA = BB.EMPRESA WHERE ( (BB.CODRE LIKE '97%') OR "
                                 "(BB.CODRE LIKE '95%') ) "))
            .filter(QStringLiteral("BB"));
    }
    // Closes the last open subquery and adds the outer FROM. The fragment loses its leading AND
    // because it is the first condition after WHERE, and the outer entity filter is the last
    // parameter.
    b.text(QStringLiteral(") AS SALDO FROM RECDIS B INNER JOIN TABEMPRESA C ON C.EMPRESA = "
                          "B.EMPRESA WHERE "))
        .text(withoutLeadingAnd(c))
        .filter(QStringLiteral("B"));
    return b.query();
}

int anexo03StatementSeq(const QString &line)
{
    static const QHash<QString, int> seq = {
        {QStringLiteral("1"), 1},     {QStringLiteral("11"), 2},    {QStringLiteral("116"), 3},
        {QStringLiteral("117"), 5},   {QStringLiteral("118"), 4},   {QStringLiteral("119"), 6},
        {QStringLiteral("1191"), 7},  {QStringLiteral("12"), 8},    {QStringLiteral("13"), 9},
        {QStringLiteral("14"), 10},   {QStringLiteral("15"), 11},   {QStringLiteral("16"), 12},
        {QStringLiteral("17"), 13},   {QStringLiteral("1706"), 14}, {QStringLiteral("1707"), 15},
        {QStringLiteral("1708"), 16}, {QStringLiteral("1709"), 17}, {QStringLiteral("1710"), 18},
        {QStringLiteral("1711"), 19}, {QStringLiteral("1712"), 20}, {QStringLiteral("1713"), 21},
        {QStringLiteral("18"), 22},   {QStringLiteral("2"), 23},    {QStringLiteral("22"), 25},
        {QStringLiteral("24"), 27},   {QStringLiteral("25"), 28},
    };
    // Lines not in the table, such as "3" and "26", give 0.
    return seq.value(line.trimmed(), 0);
}

} // namespace quorv8::siai
