/*
 * Table-driven checks of three date and number helpers and of a program launcher. UltimoDiaMes
 * must give each month's last day and throw std::out_of_range outside 1..12. Arredonda must round
 * half away from zero on the decimal value the double prints as, not on its binary value.
 * AnoBiSexto must follow the Gregorian century rules. The launcher test runs only off Windows,
 * since it uses touch, and polls for its side effect because the call returns before the child
 * ends.
 */
#include "core/shell/funcoes.h"
#include "support/temp_dir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace quorv8;

TEST(UltimoDiaMes, LastDayOfEveryKindOfMonth)
{
    // The February rows cover 2012 (divisible by 4), 2011, 2000 (divisible by 400) and 1900 (a
    // century not divisible by 400), so the leap rule is also tested through the month length.
    const struct {
        int month, year, day;
    } cases[] = {
        {2, 2012, 29}, {2, 2011, 28}, {12, 2011, 31}, {4, 2012, 30},  {1, 2012, 31},
        {2, 2000, 29}, {2, 1900, 28}, {11, 2012, 30}, {12, 2012, 31},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UltimoDiaMes(c.month, c.year), c.day) << c.month << "/" << c.year;
    // Both bounds just outside 1..12 must throw: 13 and 0.
    EXPECT_THROW(UltimoDiaMes(13, 2012), std::out_of_range);
    EXPECT_THROW(UltimoDiaMes(0, 2012), std::out_of_range);
}

TEST(Arredonda, RoundsThroughDecimalText)
{
    // The cases show that a double whose binary value lies just below the decimal tie, such as
    // 2.675, rounds down. Exact binary ties such as 0.125 round away from zero in both signs.
    const struct {
        double value;
        int n;
        double expected;
    } cases[] = {
        {2.0, 2, 2.0},          {1234.5678, 2, 1234.57},
        {1234.5678, 0, 1235.0}, {-1234.5678, 2, -1234.57},
        {0.125, 2, 0.13},                         // exact binary tie: away from zero
        {-0.125, 2, -0.13},     {2.675, 2, 2.67}, // binary value lies below the tie
        {9.995, 2, 9.99},                         // likewise
        {99.996, 2, 100.0},                       // carry into a new digit
        {0.000049, 4, 0.0},     {123456789.123456789, 4, 123456789.1235},
        {1e20, 2, 1e20}, // beyond fixed point
        {0.1 + 0.2, 2, 0.3},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Arredonda(c.value, c.n), c.expected) << c.value << " n=" << c.n;

    // Rounding -0.004 to 2 places gives negative zero in plain arithmetic. Negative zero compares
    // equal to 0.0, so signbit is the only way to check that the result is positive zero.
    const double z = Arredonda(-0.004, 2);
    EXPECT_EQ(z, 0.0);
    EXPECT_FALSE(std::signbit(z));
}

TEST(AnoBiSexto, GregorianRules)
{
    EXPECT_TRUE(AnoBiSexto(2000));
    EXPECT_FALSE(AnoBiSexto(1900));
    EXPECT_TRUE(AnoBiSexto(2012));
    EXPECT_FALSE(AnoBiSexto(2011));
    EXPECT_FALSE(AnoBiSexto(2100));
}

#ifndef Q_OS_WIN
TEST(ExecutaPrograma, StartsWithoutWaitingAndReportsFailure)
{
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    const QString marker = dir->filePath("com espaço.txt");
    // The marker name holds a space and a non-ASCII letter, so the quotes around it must survive
    // however the command line is split.
    EXPECT_TRUE(ExecutaPrograma("touch \"" + marker + "\""));
    // The call does not wait; give the child a moment to run.
    QDeadlineTimer deadline(10000);
    // Polls every 10 ms for at most 10 seconds. A slow child only makes the loop wait longer; the
    // test fails only if the file is still missing after the deadline.
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));

    // A false return is expected both for a path that does not exist and for an empty command.
    EXPECT_FALSE(ExecutaPrograma(dir->filePath("nao-existe")));
    EXPECT_FALSE(ExecutaPrograma(""));
}
#endif
