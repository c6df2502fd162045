#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace quorv8
{

// Exact fixed-point number as Firebird stores NUMERIC/DECIMAL: an integer
// count of units of 10^-scale. Money travels from the database to the court
// files in this form, never through binary floating point.
class Decimal
{
public:
    Decimal() = default;
    Decimal(std::int64_t units, int scale) : m_units(units), m_scale(scale) {}

    static Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }
    // Parses "-1234.56" or "1234,56" (one separator, no thousands marks).
    // Returns false on anything else.
    static bool parse(const QString &text, Decimal *out);
    static Decimal fromString(const QString &text); // zero on bad text

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Same value at another scale; rounds half away from zero when the
    // scale shrinks.
    Decimal rescaled(int scale) const;
    // Rounded to the given number of significant digits (half away from zero).
    Decimal roundedSignificant(int digits) const;

    // Plain fixed-point text with '.' and exactly scale() decimals.
    QString toString() const;
    // Fixed-point text with exactly `decimals` decimals (rounding as rescaled).
    QString toString(int decimals) const { return rescaled(decimals).toString(); }
    double toDouble() const;

    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator-() const { return Decimal(-m_units, m_scale); }
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    bool operator==(const Decimal &o) const;
    bool operator!=(const Decimal &o) const { return !(*this == o); }
    bool operator<(const Decimal &o) const;
    bool operator>(const Decimal &o) const { return o < *this; }

private:
    std::int64_t m_units = 0;
    int m_scale = 0;
};

} // namespace quorv8

Q_DECLARE_METATYPE(quorv8::Decimal)
