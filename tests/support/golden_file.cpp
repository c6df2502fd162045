/*
 * Helpers for checking generated court files against stored golden copies: readAll loads a file's
 * bytes, goldenPath locates the stored copy, expectGolden compares the two and first rewrites the
 * copy when QUORV8_UPDATE_GOLDEN is set, and records splits a file into CR LF lines.
 */
#include "support/golden_file.h"

#include "core/text/cp1252.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quorv8::test
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString goldenPath(const QString &name)
{
    return QStringLiteral(QUORV8_TEST_DATA_DIR "/generation/") + name;
}

void expectGolden(const QString &produced, const QString &golden)
{
    const QByteArray actual = readAll(produced);
    ASSERT_FALSE(actual.isEmpty()) << produced.toStdString();
    if (qEnvironmentVariableIsSet("QUORV8_UPDATE_GOLDEN")) {
        QFile f(goldenPath(golden));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
    }
    EXPECT_EQ(actual, readAll(goldenPath(golden))) << golden.toStdString();
}

QStringList records(const QByteArray &file)
{
    const QString text = fromCp1252(file);
    // An empty file or one without a final CR LF yields no records, while "A\r\nB\r\n" gives ["A",
    // "B"].
    if (!text.endsWith(QStringLiteral("\r\n")))
        return {};
    return text.chopped(2).split(QStringLiteral("\r\n"));
}

} // namespace quorv8::test
