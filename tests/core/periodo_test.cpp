/*
 * Checks that Periodo, built from a year text and a two-digit bimester code, gets its months and
 * dates right. Each case's expected dates are worked out in the test itself: the start is the
 * first day of the bimester's first month, and the end is the day before the month that follows
 * its second. It also checks the bimester code helpers, how invalid codes leave a period with no
 * range and no dates, and how court file names are put together.
 */
#include "core/generation/periodo.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

struct RangeCase {
    int year;
    int bimester;
    const char *months;
    const char *range;
};

class PeriodoRangeTest : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(PeriodoRangeTest, RangeMonthsAndDates)
{
    const RangeCase c = GetParam();
    // bimFromIndex takes a zero-based index, so bimester 3 is passed as index 2 and becomes code
    // "03".
    const Periodo p = Periodo::fromCodes(QString::number(c.year), bimFromIndex(c.bimester - 1));
    ASSERT_TRUE(p.isValid());
    EXPECT_EQ(p.range(), QString::fromLatin1(c.range));
    EXPECT_EQ(p.monthList(), QString::fromLatin1(c.months));
    EXPECT_EQ(p.start(), QDate(c.year, 2 * c.bimester - 1, 1));
    // For 2012 bimester 1, 1 February plus one month is 1 March, minus one day gives 29 February;
    // 1900 gives 28 because it is not a leap year, while 2000 is.
    EXPECT_EQ(p.end(), QDate(c.year, 2 * c.bimester, 1).addMonths(1).addDays(-1));
    EXPECT_EQ("'" + p.startText() + "','" + p.endText() + "'", p.range());
}

INSTANTIATE_TEST_SUITE_P(
    AllBimesters, PeriodoRangeTest,
    ::testing::Values(RangeCase{2012, 1, "'01','02'", "'01.01.2012','29.02.2012'"},
                      RangeCase{2011, 1, "'01','02'", "'01.01.2011','28.02.2011'"},
                      RangeCase{2000, 1, "'01','02'", "'01.01.2000','29.02.2000'"},
                      RangeCase{1900, 1, "'01','02'", "'01.01.1900','28.02.1900'"},
                      RangeCase{2012, 2, "'03','04'", "'01.03.2012','30.04.2012'"},
                      RangeCase{2012, 3, "'05','06'", "'01.05.2012','30.06.2012'"},
                      RangeCase{2012, 4, "'07','08'", "'01.07.2012','31.08.2012'"},
                      RangeCase{2012, 5, "'09','10'", "'01.09.2012','31.10.2012'"},
                      RangeCase{2011, 6, "'11','12'", "'01.11.2011','31.12.2011'"}));

TEST(Periodo, BimesterCodesAndMonths)
{
    EXPECT_EQ(bimFromIndex(0), "01");
    EXPECT_EQ(bimFromIndex(5), "06");
    // Only indexes 0 to 5 give a code; anything outside gives an empty string, and the
    // invalid-codes test shows fromCodes refusing that empty code.
    EXPECT_EQ(bimFromIndex(6), "");
    EXPECT_EQ(bimFromIndex(-1), "");
    const Periodo p(2012, 5);
    EXPECT_EQ(p.bim(), "05");
    // The months follow from the bimester: bimester 5 starts at month 2*5-1 = 9 and ends at 10.
    EXPECT_EQ(p.firstMonth(), "09");
    EXPECT_EQ(p.lastMonth(), "10");
    EXPECT_EQ(p.endText(), "31.10.2012");
}

TEST(Periodo, InvalidCodesGiveNothing)
{
    for (const auto &[ano, bim] : {std::pair{"2012", "07"}, std::pair{"2012", "00"},
                                   std::pair{"20x2", "01"}, std::pair{"2012", ""}}) {
        const Periodo p = Periodo::fromCodes(ano, bim);
        EXPECT_FALSE(p.isValid()) << ano << " " << bim;
        EXPECT_TRUE(p.range().isEmpty());
        EXPECT_FALSE(p.end().isValid());
    }
}

TEST(Periodo, CourtFileNames)
{
    // The name is the prefix, the bimester code and the last two digits of the year, with S
    // appended when the flag is set.
    EXPECT_EQ(courtFileName("EMP", "01", "2012"), "EMP0112");
    EXPECT_EQ(courtFileName("REC", "01", "2012", true), "REC0112S");
    EXPECT_EQ(courtFileName("DES", "06", "2009", true), "DES0609S");
    EXPECT_EQ(yearDigits("2012"), "12");
}

} // namespace
