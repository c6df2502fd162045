// The lock check of TrataErros talks to the database; kept apart from the
// translation itself.

#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"
#include "core/shell/trata_erros.h"

namespace quorv8
{

LockStatus readLockStatus()
{
    // Ano as written, even when it is not a number: then the database
    // simply is not found and the check fails like any other.
    const QString ano = Configuration::zuvo(QStringLiteral("Ano"));
    const QString name = RetornaDiretorio(QStringLiteral("B")) + QStringLiteral("ZUVO") + ano +
                         QStringLiteral(".FDB");
    db::Connection connection;
    connection.open(accountingParams(clientDatabaseName(name, isServerMode())));
    LockStatus lock;
    {
        db::Statement query(connection,
                            QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        query.execute();
        if (query.next()) {
            lock.bloqBanco = query.value(0).toString();
            lock.bloqNome = query.value(1).toString();
            lock.bloqMsg = query.value(2).toString();
        }
        query.close();
    }
    connection.close();
    return lock;
}

} // namespace quorv8
