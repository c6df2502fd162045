#pragma once

// The one register transaction of the accounting connection. The register
// windows share it: each click that writes starts it when none is open and
// ends it with a commit or a rollback before it returns.

#include "core/db/firebird.h"

#include <memory>

namespace quorv8
{

class TransactionDescriptor
{
public:
    explicit TransactionDescriptor(db::Connection &conexao) : m_conexao(conexao) {}

    db::Connection &connection() const { return m_conexao; }
    bool inTransaction() const { return m_transaction && m_transaction->isActive(); }

    // READ COMMITTED, as every transaction of the accounting connection.
    // Throws DbError; starting while one is open is a programming error.
    void startTransaction();
    // Throws DbError (the transaction is then rolled back).
    void commit();
    void rollback() noexcept;
    // The open transaction; throws DbError when there is none.
    db::Transaction &transaction();

private:
    db::Connection &m_conexao;
    std::unique_ptr<db::Transaction> m_transaction;
};

} // namespace quorv8
