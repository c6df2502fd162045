#pragma once

#include "core/db/firebird.h"

#include <QString>

namespace quorv8::db
{

// A Portuguese explanation of why a database could not be opened (missing
// file, server down, wrong login, database in use), followed on a new line
// by Firebird's own text.
QString explainConnectionError(const DbError &e, const QString &database);

// True when the error says that an open connection is gone: the server
// stopped or crashed, the network failed, the attachment was shut down.
bool isConnectionLost(const DbError &e);

// A Portuguese statement that the connection to the database's server (or,
// for a local database, to the database) was lost, followed on a new line
// by Firebird's own text.
QString explainLostConnection(const DbError &e, const QString &database);

// The server part of a database name ("srv" of "srv/3051:C:\\x.fdb"), empty
// for a local path.
QString serverOfDatabase(const QString &database);

} // namespace quorv8::db
