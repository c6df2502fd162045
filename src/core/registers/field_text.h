#pragma once

// How the register windows show a field's value to the user and read back
// what the user typed: amounts the Brazilian way ("1.234,50"), dates
// dd/mm/yyyy.

#include "core/data/field.h"

#include <QString>
#include <QVariant>

namespace quorv8
{

// The value as an edit or a grid cell shows it; empty for NULL.
QString registerText(const FieldDef &field, const QVariant &value);

// The typed text as a value of the field (NULL for blank text). Amounts
// take "1234,5", "1.234,50" or "1234.50". Throws DataError with a message
// for the user when the text is no value of the field.
QVariant registerValue(const FieldDef &field, const QString &text);

} // namespace quorv8
