// Opening the accounting connections; apart from their location so that
// code that only needs the names does not pull in the database client.

#include "core/shell/conexoes.h"

#include "core/db/connection_errors.h"
#include "core/shell/config.h"

namespace quorv8
{

namespace
{

// The connection is closed first, so a configuration failure also leaves it closed. *year is
// filled only after the location was found, by reading Ano again.
bool open(db::Connection &connection, bool previousYear, QString *error, QString *year)
{
    connection.close();
    AccountingDatabase target;
    try {
        target = previousYear ? locateConexaoAnt() : locateConexao();
        if (year)
            *year = QString::number(configuredYear());
    } catch (const ConfigError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return openAccountingDatabase(connection, accountingParams(target.clientName), target.name,
                                  error);
}

} // namespace

bool openAccountingDatabase(db::Connection &connection, const db::ConnectionParams &params,
                            const QString &name, QString *error)
{
    // Only a DbError becomes an explanation and a false result, followed by closing the
    // connection; any other exception passes to the caller without that close. A null error
    // pointer skips the message.
    try {
        connection.open(params);
        return true;
    } catch (const db::DbError &e) {
        if (error)
            *error = db::explainConnectionError(e, name);
    }
    connection.close();
    return false;
}

bool openConexao(db::Connection &connection, QString *error, QString *year)
{
    return open(connection, false, error, year);
}

bool openConexaoAnt(db::Connection &connection, QString *error, QString *year)
{
    return open(connection, true, error, year);
}

} // namespace quorv8
