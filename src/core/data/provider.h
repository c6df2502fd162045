#pragma once

#include "core/data/memtable.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace quorv8
{

// Where a provider's statements run. exec() prepares each distinct SQL text
// once, runs it with the values bound in order and returns the number of
// rows affected; a database failure throws an exception derived from
// std::exception whose what() carries the database's message.
class ApplyTarget
{
public:
    virtual ~ApplyTarget() = default;
    virtual int exec(const QString &sql, const QVariantList &params) = 0;
    // How a table or column name is written when names are quoted.
    virtual QString quoteIdentifier(const QString &name) const
    {
        return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
    }
};

// A change that the database refused.
struct ApplyError {
    quint64 rowId = 0;
    MemTable::RowStatus status = MemTable::RowStatus::Unchanged;
    QVariantList values;
    QVariantList original;
    QString message; // the database's own text
};

// Turns the change log of an in-memory table into INSERT, UPDATE and DELETE
// statements on one table. Rows are found by the key fields when there are
// any (setKeyFields(), else fields flagged inKey), otherwise by all their
// original values (NULL as IS NULL). Only fields of the table take part:
// not `calculated`, and `inUpdate` / `inWhere` as flagged; memo fields are
// never compared. INSERT leaves out NULL fields so the database's defaults
// apply; UPDATE sets the fields that changed.
class Provider
{
public:
    explicit Provider(const QString &tableName = {}) : m_tableName(tableName) {}

    void setTableName(const QString &name) { m_tableName = name; }
    QString tableName() const { return m_tableName; }
    void setKeyFields(const QStringList &names) { m_keyFields = names; }
    QStringList keyFields() const { return m_keyFields; }
    void setQuoteIdentifiers(bool on) { m_quote = on; }
    // For callers that roll the whole transaction back when any change
    // fails: then nothing is merged, so the changes that did go through
    // (and were rolled back) stay pending with the failed ones.
    void setKeepAllOnFailure(bool on) { m_keepAllOnFailure = on; }
    bool keepAllOnFailure() const { return m_keepAllOnFailure; }
    // Called for every failed change, in order, while applying.
    void setReconcileErrorHandler(std::function<void(const ApplyError &)> handler)
    {
        m_onError = std::move(handler);
    }

    // Applies every pending change in the order they were made. Returns the
    // number that failed; those stay in the change log (errors() tells why)
    // and the ones that succeeded are merged. With maxErrors >= 0 the apply
    // stops once more than maxErrors changes failed and then merges nothing,
    // as the caller is expected to roll back. -1: no limit.
    int applyUpdates(MemTable &table, ApplyTarget &target, int maxErrors = -1);
    const QList<ApplyError> &errors() const { return m_errors; }

    // The table of a "SELECT ... FROM name ..." text (first name after FROM).
    static QString tableNameFromSelect(const QString &sql);

private:
    QString quoted(const ApplyTarget &target, const QString &name) const;

    QString m_tableName;
    QStringList m_keyFields;
    bool m_quote = false;
    bool m_keepAllOnFailure = false;
    std::function<void(const ApplyError &)> m_onError;
    QList<ApplyError> m_errors;
};

} // namespace quorv8
