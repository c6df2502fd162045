#pragma once

// The data chain of a register or pick-list window: a SELECT on the
// accounting connection, an in-memory table with the window's persistent
// fields filled from it, and a provider that writes the table's change log
// back to one table.

#include "core/data/memtable.h"
#include "core/data/provider.h"
#include "core/db/firebird.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace quorv8
{

class TransactionDescriptor;

class RegisterData
{
public:
    // `tableName` empty: the table of the SELECT text receives the changes.
    RegisterData(db::Connection &conexao, const QList<FieldDef> &fields,
                 const QString &selectSql = {}, const QString &tableName = {});

    db::Connection &connection() const { return m_conexao; }
    MemTable &table() { return m_table; }
    const MemTable &table() const { return m_table; }
    Provider &provider() { return m_provider; }

    // The command text (pick lists get theirs from the caller).
    QString selectSql() const { return m_selectSql; }
    void setSelectSql(const QString &sql) { m_selectSql = sql; }
    // The table that receives the changes.
    QString tableName() const;

    // Rows are found by these fields; none (the default) means by all their
    // original values.
    void setKeyFields(const QStringList &names) { m_provider.setKeyFields(names); }

    // Closes the table and reads it again from the database, dropping every
    // pending change. Throws DbError.
    void open();
    void close() { m_table.close(); }

    // Applies the change log inside the open transaction; returns the number
    // of changes that failed (errors() says why). When any fails, nothing is
    // taken from the log, since the caller rolls the whole transaction back.
    int applyUpdates(TransactionDescriptor &transacao);
    const QList<ApplyError> &errors() const { return m_provider.errors(); }

    // Whether a change of the last apply was refused because another copy of
    // the program (or another program) changed or removed the row after it
    // was read here; its error then carries changedByAnotherText().
    bool changedByAnother() const;
    static QString changedByAnotherText();

private:
    db::Connection &m_conexao;
    QList<FieldDef> m_fields;
    QString m_selectSql;
    QString m_tableName;
    MemTable m_table;
    Provider m_provider;
};

// One-row check: whether `sql`, with `value` bound to its only parameter,
// returns a row. Throws DbError.
bool registroExiste(db::Connection &conexao, const QString &sql, const QVariant &value);

} // namespace quorv8
