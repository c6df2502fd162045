#pragma once

#include "core/db/firebird.h"

#include <QString>

namespace quorv8::db
{

// A Portuguese explanation of why a database could not be opened (missing
// file, server down, wrong login, database in use), followed on a new line
// by Firebird's own text.
QString explainConnectionError(const DbError &e, const QString &database);

// The server part of a database name ("srv" of "srv/3051:C:\\x.fdb"), empty
// for a local path.
QString serverOfDatabase(const QString &database);

} // namespace quorv8::db
