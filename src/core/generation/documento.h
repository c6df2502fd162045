#pragma once

// Check digits of the Brazilian taxpayer registrations.

#include <QString>

namespace quorv8
{

// The document without the separators "." , "-" and "/".
QString documentDigits(const QString &document);

// Company registration (CNPJ): 14 digits, the last two the mod-11 check
// digits of the first twelve and thirteen. Blanks around it are ignored.
bool isValidCnpj(const QString &digits);

// Personal taxpayer number (CPF): 11 digits, the last two the mod-11 check
// digits of the first nine and ten. A CPF kept in a 14-position field with
// blanks after it is judged on its 11 digits.
bool isValidCpf(const QString &digits);

} // namespace quorv8
