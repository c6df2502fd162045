#include "core/registers/register_data.h"

#include "core/data/firebird_apply_target.h"
#include "core/registers/transaction_descriptor.h"

namespace quorv8
{

RegisterData::RegisterData(db::Connection &conexao, const QList<FieldDef> &fields,
                           const QString &selectSql, const QString &tableName)
    : m_conexao(conexao), m_fields(fields), m_selectSql(selectSql), m_tableName(tableName)
{
    m_table.setFields(fields);
    m_provider.setKeepAllOnFailure(true);
}

QString RegisterData::tableName() const
{
    return m_tableName.isEmpty() ? Provider::tableNameFromSelect(m_selectSql) : m_tableName;
}

void RegisterData::open()
{
    m_table.close();
    db::Statement q(m_conexao, m_selectSql);
    q.execute();
    fillFromStatement(m_table, q, m_fields);
}

int RegisterData::applyUpdates(TransactionDescriptor &transacao)
{
    m_provider.setTableName(tableName());
    FirebirdApplyTarget target(transacao.transaction());
    return m_provider.applyUpdates(m_table, target, -1);
}

bool registroExiste(db::Connection &conexao, const QString &sql, const QVariant &value)
{
    db::Statement q(conexao, sql);
    q.execute({value});
    const bool found = q.next();
    q.close();
    return found;
}

} // namespace quorv8
