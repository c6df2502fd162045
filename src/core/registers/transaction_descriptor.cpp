/*
 * Keeps at most one db::Transaction in a unique_ptr. startTransaction refuses while one is active,
 * and commit and rollback move the transaction out first, so after either call the descriptor
 * holds none and the next write starts afresh.
 */
#include "core/registers/transaction_descriptor.h"

#include <stdexcept>

namespace quorv8
{

void TransactionDescriptor::startTransaction()
{
    if (inTransaction())
        throw std::logic_error("register transaction already open");
    // A leftover inactive transaction is destroyed before the new one is created.
    m_transaction.reset();
    m_transaction = std::make_unique<db::Transaction>(m_conexao);
}

void TransactionDescriptor::commit()
{
    std::unique_ptr<db::Transaction> tra = std::move(m_transaction);
    if (!tra || !tra->isActive())
        throw db::DbError(QStringLiteral("A transação não está ativa."));
    tra->commit();
}

void TransactionDescriptor::rollback() noexcept
{
    std::unique_ptr<db::Transaction> tra = std::move(m_transaction);
    if (tra && tra->isActive()) {
        try {
            tra->rollback();
        } catch (...) {
            // The destructor rolls back what is left.
        }
    }
}

db::Transaction &TransactionDescriptor::transaction()
{
    if (!inTransaction())
        throw db::DbError(QStringLiteral("A transação não está ativa."));
    return *m_transaction;
}

} // namespace quorv8
