/*
 * Validates CNPJ and CPF numbers by recomputing their two mod-11 check digits from fixed weight
 * tables. documentDigits strips the separators beforehand, and each validator rejects, after
 * trimming, anything that is not all digits of the exact length.
 */
#include "core/generation/documento.h"

namespace quorv8
{

namespace
{

bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    // A string with no characters has no non-digit, so emptiness is rejected here.
    return !s.isEmpty();
}

// Mod-11 check digit over the digits with the given weights.
int checkDigit(const QString &digits, const int *weights, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits.at(i).digitValue() * weights[i];
    const int rest = sum % 11;
    // Remainders 0 and 1 give digit 0; e.g. a sum of 101 leaves 2, giving 9.
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

QString documentDigits(const QString &document)
{
    QString d = document;
    d.remove(u'.');
    d.remove(u'-');
    d.remove(u'/');
    return d;
}

bool isValidCnpj(const QString &digits)
{
    const QString d = digits.trimmed();
    if (d.size() != 14 || !allDigits(d))
        return false;
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The second weight table also covers the first check digit, so both digits must match.
    return checkDigit(d, w1, 12) == d.at(12).digitValue() &&
           checkDigit(d, w2, 13) == d.at(13).digitValue();
}

bool isValidCpf(const QString &digits)
{
    const QString d = digits.trimmed();
    if (d.size() != 11 || !allDigits(d))
        return false;
    static const int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(d, w1, 9) == d.at(9).digitValue() &&
           checkDigit(d, w2, 10) == d.at(10).digitValue();
}

} // namespace quorv8
