#pragma once

// The fiscal statements' test databases, and the statements' own queries run
// one line and one month at a time: the reference the grouped passes are
// held to.

#include "core/fiscal/expense_sums.h"
#include "core/fiscal/rreo_anx3_rcl.h"
#include "support/firebird_fixture.h"

#include <QHash>
#include <memory>

namespace quorv8::test
{

// The schema, fiscal.sql, fiscal_<year>.sql and fiscal_movements.sql: the
// fixture's database of 2012 or 2011.
std::unique_ptr<TempDatabase> fiscalDatabase(int year);

// The condition of a revenue statement line as the statement states it.
QString rclLineFilter(int seq);

// Fifteen queries per line: the twelve months, the forecast change, the
// initial forecast, and the count of employer's contribution sheets.
class PerLineRevenue : public fiscal::RevenueSource
{
public:
    explicit PerLineRevenue(db::Connection &connection) : m_connection(connection) {}
    double month(int seq, int month) override;
    double initialForecast(int seq) override;
    double forecastChange(int seq) override;
    qint64 patronalCount() override;

    int queries = 0;

private:
    double single(const QString &sql);
    db::Connection &m_connection;
};

// Expense query n (1 to 10): its base text, the exclusion text and the
// tails, with the month and the year as parameters (two-digit and
// four-digit texts). Queries 3 and 6 count a missing mark as no mark.
QString expenseQuery(int query, const QString &exclusion);

// Ten queries per month.
class PerQueryExpense : public fiscal::ExpenseSource
{
public:
    PerQueryExpense(db::Connection &connection, const QString &exclusion);
    ~PerQueryExpense() override;
    double valor(int query, int year, int month) override;
    // The query's exact sum.
    Decimal sum(int query, int year, int month);

    int queries = 0;

private:
    db::Connection &m_connection;
    QString m_exclusion;
    QHash<int, std::shared_ptr<db::Statement>> m_statements;
};

} // namespace quorv8::test
