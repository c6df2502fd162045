/*
 * Checks the Windows-1252 conversion used for court files: one byte per character, round trips of
 * Portuguese and typographic text, and '?' for characters outside the code page.
 */
#include "core/text/cp1252.h"

#include <gtest/gtest.h>

using namespace quorv8;

TEST(Cp1252, RoundTripsPortugueseAndPunctuation)
{
    const QString text = QStringLiteral("Ação São João – º € “x” ‘y’ …");
    const QByteArray bytes = toCp1252(text);
    // Equal sizes show that every character, including the dash, euro sign and curly quotes, maps
    // to a single byte.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(1)), 0xE7);  // ç
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(14)), 0x96); // en dash
    EXPECT_EQ(fromCp1252(bytes), text);
    EXPECT_TRUE(fitsCp1252(text));
}

TEST(Cp1252, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(toCp1252(QStringLiteral("a✓b")), QByteArray("a?b"));
    EXPECT_FALSE(fitsCp1252(QStringLiteral("✓")));
}
