#pragma once

#include "core/db/firebird.h"
#include "sample/sample_data.h"

#include <QString>
#include <functional>

namespace quorv8::sample
{

// Tells what is being done; the text is Portuguese and ready to show.
using Progress = std::function<void(const QString &)>;

// The accounting schema as shipped inside the program.
QString accountingSchemaScript();

// Creates a new accounting database at `clientName` (embedded engine for a
// local path) with the product's schema and leaves `connection` on it.
void createAccountingDatabase(db::Connection &connection, const QString &clientName);

// Loads one year's data, table by table, through prepared statements in
// transactions of about ten thousand rows.
void loadYear(db::Connection &connection, const YearData &year, const Progress &progress = {});

} // namespace quorv8::sample
