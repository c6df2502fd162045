#pragma once

// Where the two accounting connections of the main window find their
// databases, and opening them.

#include "core/db/firebird.h"

#include <QString>

namespace quorv8
{

// Throws ConfigError when the configuration file is missing.
void requireConfiguration();

// Throws ConfigError unless the configuration file exists, has the [ZUVO]
// section and a numeric Ano: without them every directory and database
// name would be built from empty texts.
void requireUsableConfiguration();

// The configured fiscal year (Ano) as a number; throws ConfigError when
// the configuration file is missing or Ano is empty or not a number.
int configuredYear();

// True when the configuration names a database server (Servidor).
bool isServerMode();

// One accounting database as the product names it, and as the Firebird
// client is given it.
struct AccountingDatabase {
    QString year;       // four digits
    QString name;       // e.g. srv:C:\ZUVO_8\BASE\ARQ2012\ZUVO2012.FDB
    QString clientName; // name handed to the client library
};

// The name handed to the client: server names ("host:path") unchanged,
// local paths as this machine's file system takes them.
QString clientDatabaseName(const QString &name, bool serverMode);

// Conexao: RetornaDiretorio("B") + "ZUVO" + Y + ".FDB".
// ConexaoAnt: RetornaDiretorio("BA") + "ZUVO" + (Y - 1) + ".FDB".
// Both throw ConfigError (missing file, Ano not a number).
AccountingDatabase locateConexao();
AccountingDatabase locateConexaoAnt();

// The fixed login of the accounting databases.
db::ConnectionParams accountingParams(const QString &clientName);

// Opens name (the product's spelling, used in messages) with the given
// parameters; on failure returns false with a Portuguese explanation.
bool openAccountingDatabase(db::Connection &connection, const db::ConnectionParams &params,
                            const QString &name, QString *error);

// Opens the connection; on failure returns false with a Portuguese
// explanation in *error and leaves the connection closed. *year receives
// the configured year when it could be read.
bool openConexao(db::Connection &connection, QString *error, QString *year = nullptr);
bool openConexaoAnt(db::Connection &connection, QString *error, QString *year = nullptr);

} // namespace quorv8
