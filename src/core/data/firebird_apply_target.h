#pragma once

// The Firebird side of the in-memory table chain: filling a table from a
// query of the accounting database and writing its change log back.

#include "core/data/provider.h"
#include "core/db/firebird.h"

#include <QHash>
#include <memory>

namespace quorv8
{

// Runs a provider's statements inside one Firebird transaction. Each SQL text
// is prepared once and kept for the life of the target, which must not
// outlive the transaction. Values go as they are: Decimal exactly, dates as
// dates. A refused statement throws db::DbError with the database's text.
class FirebirdApplyTarget : public ApplyTarget
{
public:
    explicit FirebirdApplyTarget(db::Transaction &transaction);
    ~FirebirdApplyTarget() override;

    int exec(const QString &sql, const QVariantList &params) override;

    // Distinct statements prepared so far.
    int preparedCount() const { return int(m_statements.size()); }

private:
    db::Transaction &m_transaction;
    QHash<QString, std::shared_ptr<db::Statement>> m_statements;
};

// Fills the table from an executed statement: closes it, sets the fields
// (the given ones, matched to columns by name with letter case ignored; a
// field without a column stays NULL), appends every row without logging and
// moves to the first row. Without fields, fields are made from the columns.
void fillFromStatement(MemTable &table, db::Statement &statement,
                       const QList<FieldDef> &fields = {});

} // namespace quorv8
