#include "core/registers/register_data.h"

#include "core/data/firebird_apply_target.h"
#include "core/registers/transaction_descriptor.h"

#include <ibase.h>

namespace quorv8
{

namespace
{

// Rows are found by every value they had when read, so a row another user
// changed in the meantime is not found, and a row another transaction is
// changing right now is waited for and then reported as a conflict. Either
// way this change must not go in over the other one, and the user must hear
// why.
class ConcurrencyAwareTarget : public ApplyTarget
{
public:
    explicit ConcurrencyAwareTarget(db::Transaction &transaction) : m_inner(transaction) {}

    int exec(const QString &sql, const QVariantList &params) override
    {
        int rows = 0;
        try {
            rows = m_inner.exec(sql, params);
        } catch (const db::DbError &e) {
            if (e.gdsCode() == isc_update_conflict ||
                e.message().contains(QLatin1String("update conflicts with concurrent update"),
                                     Qt::CaseInsensitive))
                throw DataError(RegisterData::changedByAnotherText());
            throw;
        }
        const QString verb = sql.trimmed().section(u' ', 0, 0).toUpper();
        if (rows == 0 && (verb == u"UPDATE" || verb == u"DELETE"))
            throw DataError(RegisterData::changedByAnotherText());
        return rows;
    }

private:
    FirebirdApplyTarget m_inner;
};

} // namespace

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
    ConcurrencyAwareTarget target(transacao.transaction());
    return m_provider.applyUpdates(m_table, target, -1);
}

bool RegisterData::changedByAnother() const
{
    for (const ApplyError &e : errors())
        if (e.message == changedByAnotherText())
            return true;
    return false;
}

QString RegisterData::changedByAnotherText()
{
    return QStringLiteral("O registro foi alterado ou excluído por outro usuário (em outra janela "
                          "ou outro programa) depois de ser lido aqui; esta alteração não foi "
                          "gravada, para não desfazer a dele.\rCancele, abra o registro de novo e "
                          "refaça a alteração.");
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
