/*
 * Implements exact fixed-point arithmetic on Decimal, a 64-bit count of units together with a
 * decimal scale. Addition and the comparisons first bring both operands to the larger of the two
 * scales with rescaled, which multiplies by a power of ten when the scale grows and rounds half
 * away from zero through divRound when it shrinks. parse accumulates the digits into the unit
 * count and counts those that follow the separator; toString reverses this by putting the
 * separator back scale() digits from the right.
 */
#include "core/db/decimal.h"

#include <cstdlib>

namespace quorv8
{

namespace
{

// Returns 1 for n of zero or less.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides rounding half away from zero.
std::int64_t divRound(std::int64_t value, std::int64_t divisor)
{
    // Worked numbers: 125 / 10 gives q 12 and r 5; since 5*2 >= 10 the result is 13. For -125, q
    // is -12 and r is -5, so it becomes -13. Divisors come from pow10 and are positive.
    std::int64_t q = value / divisor;
    std::int64_t r = value % divisor;
    if (std::llabs(r) * 2 >= divisor)
        q += value < 0 ? -1 : 1;
    return q;
}

} // namespace

bool Decimal::parse(const QString &text, Decimal *out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    int i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        i = 1;
    }
    std::int64_t units = 0;
    // -1 means no separator has been seen yet; after one, scale counts the digits that follow it.
    // "12." therefore parses as 12 with scale 0.
    int scale = -1;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' || c == u',') {
            if (scale >= 0)
                return false;
            scale = 0;
            continue;
        }
        if (!c.isDigit())
            return false;
        anyDigit = true;
        // Stops before units*10+9 could pass INT64_MAX, so text with too many digits is rejected
        // rather than wrapping around.
        if (units > (INT64_MAX - 9) / 10)
            return false;
        units = units * 10 + (c.unicode() - u'0');
        if (scale >= 0)
            ++scale;
    }
    // Text made only of a sign and/or a separator ("-", ".") is rejected.
    if (!anyDigit)
        return false;
    *out = Decimal(negative ? -units : units, scale < 0 ? 0 : scale);
    return true;
}

Decimal Decimal::fromString(const QString &text)
{
    Decimal d;
    if (!parse(text, &d))
        return Decimal();
    return d;
}

// Example: 1.235 (units 1235, scale 3) rescaled to 2 becomes divRound(1235, 10) = 124, that is
// 1.24; 1.5 rescaled to 3 becomes 1500.
Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Decimal(m_units * pow10(scale - m_scale), scale);
    return Decimal(divRound(m_units, pow10(m_scale - scale)), scale);
}

// Counts the decimal digits of the units and rounds away the excess ones while keeping the scale.
// Example: 1234.56 (123456, scale 2) with 4 digits gives count 6 and p 100, so divRound yields
// 1235, times 100 is 123500, that is 1235.00.
Decimal Decimal::roundedSignificant(int digits) const
{
    std::int64_t magnitude = std::llabs(m_units);
    int count = 0;
    while (magnitude > 0) {
        magnitude /= 10;
        ++count;
    }
    if (count <= digits)
        return *this;
    const std::int64_t p = pow10(count - digits);
    return Decimal(divRound(m_units, p) * p, m_scale);
}

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    // The magnitude is negated as an unsigned number, so even INT64_MIN produces its digits.
    QString digits =
        QString::number(negative ? -static_cast<quint64>(m_units) : static_cast<quint64>(m_units));
    if (m_scale > 0) {
        // Pads with zeros so there is at least one digit before the separator: (5, 3) gives "5",
        // then "0005", then "0.005".
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale));
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return Decimal(rescaled(s).m_units + o.rescaled(s).m_units, s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + (-o);
}

// Compares at a common scale, so 1.50 equals 1.5.
bool Decimal::operator==(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return rescaled(s).m_units == o.rescaled(s).m_units;
}

bool Decimal::operator<(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return rescaled(s).m_units < o.rescaled(s).m_units;
}

} // namespace quorv8
