/*
 * Pins Decimal's exact text form. Parsing accepts a comma as the separator and keeps the written
 * scale. Rescaling rounds half away from zero. roundedSignificant keeps a count of significant
 * digits at the original scale. Sums and comparisons work across scales.
 */
#include "core/db/decimal.h"

#include <gtest/gtest.h>

using quorv8::Decimal;

TEST(Decimal, ParsesAndPrintsExactly)
{
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"123456789012345.67", "123456789012345.67"},
        {"-15,00", "-15.00"},
        {"0.05", "0.05"},
        {"-0.5", "-0.5"},
        {"7", "7"},
    };
    // The scale written is kept: "-15,00" prints as "-15.00" and "7" stays without decimals.
    for (const auto &c : cases) {
        Decimal d;
        ASSERT_TRUE(Decimal::parse(QString::fromLatin1(c.in), &d)) << c.in;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.out)) << c.in;
    }
    Decimal d;
    EXPECT_FALSE(Decimal::parse(QStringLiteral("1.2.3"), &d));
    EXPECT_FALSE(Decimal::parse(QStringLiteral("abc"), &d));
    EXPECT_FALSE(Decimal::parse(QStringLiteral(""), &d));
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    // Decimal(12345, 3) is 12.345, whose dropped half rounds away from zero to 12.35, and likewise
    // -12.35.
    EXPECT_EQ(Decimal(12345, 3).rescaled(2).toString(), QStringLiteral("12.35"));
    EXPECT_EQ(Decimal(-12345, 3).rescaled(2).toString(), QStringLiteral("-12.35"));
    EXPECT_EQ(Decimal(5, 1).rescaled(0).toString(), QStringLiteral("1"));
    // 11 significant digits, as the court's amount field wants.
    EXPECT_EQ(Decimal(123456789012, 2).roundedSignificant(11).toString(),
              QStringLiteral("1234567890.10"));
    // 1234567890.12 has 12 significant digits; to 11 it is 1234567890.1, printed at scale 2 as
    // .10. Likewise -1234567890.16 becomes -1234567890.20.
    EXPECT_EQ(Decimal(-123456789016, 2).roundedSignificant(11).toString(),
              QStringLiteral("-1234567890.20"));
}

TEST(Decimal, ArithmeticAcrossScales)
{
    // 1.50 plus 0.5 takes the larger scale and gives 2.00.
    EXPECT_EQ((Decimal(150, 2) + Decimal(5, 1)).toString(), QStringLiteral("2.00"));
    EXPECT_TRUE(Decimal(100, 2) == Decimal(1, 0));
    EXPECT_TRUE(Decimal(-1, 0) < Decimal(0, 2));
}
