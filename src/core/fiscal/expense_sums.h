#pragma once

// The ten personnel expense figures of a month: settlements (VIEWLIQ) of the
// commitments of the personnel group (3.1), split by element and by the
// marks of the commitment (DESPES.TIPO) and of its budget line (DESDIS.TIPO).

#include "core/db/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace quorv8
{

namespace db
{
class Connection;
}

namespace fiscal
{

constexpr int kExpenseQueries = 10;

// Leaves out the legislative chamber's expense (entity type 2) from every
// other entity's statement.
QString chamberExclusion();

// Whether a settlement of a commitment with this economic classification
// (DESPES.CATEC), commitment mark (DESPES.TIPO) and budget-line mark
// (DESDIS.TIPO) counts in expense query `query` (1 to 10). The rows have
// already passed what all ten share (3.1, budgeted, not an RD commitment
// nor an annulment of one). A NULL mark reads as an empty text.
bool expenseQueryTakes(int query, QStringView catec, QStringView tipoEmpenho,
                       QStringView tipoFicha);

// Where the month's figures come from.
class ExpenseSource
{
public:
    virtual ~ExpenseSource() = default;
    // Expense query 1 .. 10 for the calendar month, as a float.
    virtual double valor(int query, int year, int month) = 0;
};

// One grouped pass over one accounting database: the settlements of the
// window summed by year, month, classification and marks; each query's
// condition is then applied to the grouped rows.
class GroupedExpense : public ExpenseSource
{
public:
    // exclusion: chamberExclusion() or empty. Runs the pass; throws DbError.
    GroupedExpense(db::Connection &connection, const QString &exclusion, const QDate &from,
                   const QDate &to);

    double valor(int query, int year, int month) override;
    Decimal sum(int query, int year, int month) const;

private:
    struct Group {
        int year, month;
        QString catec, tipoEmpenho, tipoFicha;
        Decimal sum;
    };
    std::vector<Group> m_groups;
};

} // namespace fiscal
} // namespace quorv8
