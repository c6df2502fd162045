#pragma once

#include "core/data/provider.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <stdexcept>

namespace quorv8
{

// A statement that a Qt SQL database refused; what() is the database's text.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Runs a provider's statements on a Qt SQL connection (SQLite, or Access
// through ODBC). Each SQL text is prepared once and kept. Transactions are
// the caller's.
class SqlApplyTarget : public ApplyTarget
{
public:
    explicit SqlApplyTarget(const QSqlDatabase &db);
    ~SqlApplyTarget() override;

    int exec(const QString &sql, const QVariantList &params) override;
    QString quoteIdentifier(const QString &name) const override;

    // Decimal goes as double (these drivers know nothing else exact).
    static QVariant toSqlValue(const QVariant &value);
    // Distinct statements prepared so far.
    int preparedCount() const { return int(m_statements.size()); }

private:
    QSqlDatabase m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};

// Fills the table from an executed query: closes it, sets the fields (the
// given ones, matched to columns by name with letter case ignored, or, when
// none are given, fields made from the query's columns), appends every row
// without logging and moves to the first row.
void fillFromQuery(MemTable &table, QSqlQuery &query, const QList<FieldDef> &fields = {});

} // namespace quorv8
