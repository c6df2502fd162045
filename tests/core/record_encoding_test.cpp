/*
 * Tests the helpers that turn numbers and text into the fixed-width pieces of court file records.
 * These pieces are zero-padded digit fields with a leading minus, blank-padded text, record
 * sequence numbers and text with its line breaks removed. Most checks are gtest parameter suites
 * whose cases sit at the edges: empty input, values too wide for their field, rounding and
 * negative zero.
 */
#include "core/generation/record_encoding.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

struct TextCase {
    QString in;
    int width;
    QString out;
};

// Lets gtest name a failing case by its input and width instead of dumping the struct's bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << '"' << c.in.toStdString() << "\" width " << c.width;
}

class TamValorTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TamValorTest, Encodes)
{
    EXPECT_EQ(TamValor(GetParam().in, GetParam().width), GetParam().out);
}

// Dots and commas are dropped and the remaining digits are padded: 1.234,50 gives 123450, padded
// with zeros to 14. A minus takes the first position in place of a zero, and empty input gives all
// zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, TamValorTest,
    ::testing::Values(TextCase{"0,00", 14, "00000000000000"},
                      TextCase{"1234,50", 14, "00000000123450"},
                      TextCase{"1.234,50", 14, "00000000123450"},
                      TextCase{"1234.50", 14, "00000000123450"},
                      TextCase{"-15,00", 14, "-0000000001500"}, TextCase{"", 3, "000"},
                      // digits that do not fit come back as they were, separators and all
                      TextCase{"123456789012.34", 14, "123456789012.34"},
                      TextCase{"-12345678901.00", 14, "-12345678901.00"},
                      TextCase{"12345678901.23", 14, "01234567890123"},
                      // only the first 14 characters after the zeros
                      TextCase{"1234567890123456", 20, "000012345678901234"},
                      TextCase{"-1234567890123456", 20, "-00012345678901234"}));

class TamStringTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TamStringTest, Pads)
{
    EXPECT_EQ(TamString(GetParam().in, GetParam().width), GetParam().out);
}

// Longer text is kept whole and not cut. The width counts characters, so Ação takes 4 and gets 2
// blanks.
INSTANTIATE_TEST_SUITE_P(Cases, TamStringTest,
                         ::testing::Values(TextCase{"AB", 5, "AB   "},
                                           TextCase{"ABCDEF", 5, "ABCDEF"},
                                           TextCase{"ABCDE", 5, "ABCDE"}, TextCase{"", 3, "   "},
                                           TextCase{"Ação", 6, "Ação  "}));

TEST(RecordEncoding, ZeroAndVazio)
{
    // zero(n, s) puts n zeros before s; zero or a negative n adds none.
    EXPECT_EQ(zero(3, "7"), "0007");
    EXPECT_EQ(zero(0, "7"), "7");
    EXPECT_EQ(zero(-2, "7"), "7");
    EXPECT_EQ(Vazio(3), "   ");
    EXPECT_EQ(Vazio(0), "");
    EXPECT_EQ(Vazio(-1), "");
}

struct AmountCase {
    const char *value;
    const char *field;
};

class AmountFieldTest : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(AmountFieldTest, Encodes)
{
    Decimal d;
    ASSERT_TRUE(Decimal::parse(QString::fromLatin1(GetParam().value), &d));
    EXPECT_EQ(amountField(d), QString::fromLatin1(GetParam().field)) << GetParam().value;
}

// Amounts keep two implied decimals and at most 11 significant digits, with halves rounded up. So
// 1234.5678 gives 123457, 0.005 gives 1, and 1234567890.12 becomes 123456789010. Rounding can also
// push a value out of the field, as 99999999999.99 becoming 100000000000.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountFieldTest,
    ::testing::Values(AmountCase{"1234567890.12", "00123456789010"}, // 11 significant digits
                      AmountCase{"1234.5", "00000000123450"},
                      AmountCase{"-1234.5", "-0000000123450"}, AmountCase{"0", "00000000000000"},
                      AmountCase{"0.00", "00000000000000"},
                      AmountCase{"-0.001", "00000000000000"}, // no minus on a zero amount
                      AmountCase{"0.005", "00000000000001"},
                      AmountCase{"1234.5678", "00000000123457"},
                      AmountCase{"-999999999.99", "-0099999999999"},
                      AmountCase{"12345678901.23", "01234567890100"},
                      // too large for the field: plain decimal text, longer than 14
                      AmountCase{"99999999999.99", "100000000000.00"},
                      AmountCase{"-10000000000.00", "-10000000000.00"},
                      AmountCase{"-9999999999.99", "-10000000000.00"},
                      AmountCase{"123456789012345.67", "123456789010000.00"}));

TEST(RecordEncoding, AmountTextIsNeverScientific)
{
    // 9 times 10 to the 17th with scale 2 is 9000000000000000.00, far wider than the field, so
    // amountField gives the same plain text.
    const Decimal huge(std::int64_t(9'000'000'000'000'000'00), 2);
    const QString text = amountText(huge);
    EXPECT_FALSE(text.contains(u'e') || text.contains(u'E')) << text.toStdString();
    EXPECT_EQ(text, "9000000000000000.00");
    EXPECT_EQ(amountField(huge), text);
}

TEST(RecordEncoding, SequenceField)
{
    // Ten zero-padded digits; a number with more digits is written in full and not cut.
    EXPECT_EQ(sequenceField(1), "0000000001");
    EXPECT_EQ(sequenceField(10), "0000000010");
    EXPECT_EQ(sequenceField(9999999999), "9999999999");
    EXPECT_EQ(sequenceField(12345678901), "12345678901");
}

TEST(RecordEncoding, CleanTextReplacesLineBreaksWithBlanks)
{
    // Each CR and each LF becomes one blank, so a CRLF pair becomes two and the text keeps its
    // length.
    EXPECT_EQ(cleanText("Rua A\r\nBairro B"), "Rua A  Bairro B");
    EXPECT_EQ(cleanText("x\ny\rz"), "x y z");
    EXPECT_EQ(cleanText("São João"), "São João");
    // padding after cleaning keeps the width
    EXPECT_EQ(TamString(cleanText("A\nB"), 5), "A B  ");
}

} // namespace
