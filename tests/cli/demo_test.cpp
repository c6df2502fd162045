// `quorv8 demo`: builds the demo installation once, then runs a bimester.

#include "support/qt_printers.h"
#include "support/quorv8_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

quorv8::test::ProcessResult runDemo(const QString &dir)
{
    return quorv8::test::runQuorv8({QStringLiteral("demo"), QStringLiteral("--dir"), dir});
}

TEST(DemoCommand, BuildsOnceThenGeneratesAndImportsAgain)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("demo"));
    const quorv8::test::ProcessResult first = runDemo(dir);
    // The sample keeps a few mistyped supplier documents and payroll
    // suppliers without one, which the commitments file logs: the run ends
    // with errors (exit 1), every file written.
    ASSERT_EQ(first.exitCode, 1) << first.text().toStdString();
    EXPECT_TRUE(first.text().contains(QStringLiteral("Criando a instalação de demonstração")));
    EXPECT_TRUE(first.text().contains(QStringLiteral("Arquivos Gerados com Erro!")));
    EXPECT_FALSE(first.text().contains(QStringLiteral("Problemas ao Recuperar os Dados")));
    EXPECT_EQ(QDir(dir + QStringLiteral("/saida"))
                  .entryList({QStringLiteral("log_erro_EMP06*.dat")}, QDir::Files)
                  .size(),
              1)
        << first.text().toStdString();
    const QStringList files = QDir(dir + QStringLiteral("/saida")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const char *prefix : {"A4206", "A2106", "DES06"}) {
        const QStringList named = files.filter(QRegularExpression(
            QStringLiteral("^") + QLatin1String(prefix) + QStringLiteral("\\d\\d.*\\.TXT$")));
        ASSERT_EQ(named.size(), 1) << prefix;
        EXPECT_TRUE(first.text().contains(named.first())); // the file list names it
    }

    // The second run finds the installation and replaces the period's rows.
    const quorv8::test::ProcessResult second = runDemo(dir);
    ASSERT_EQ(second.exitCode, 1) << second.text().toStdString();
    EXPECT_FALSE(second.text().contains(QStringLiteral("Criando a instalação de demonstração")));
    EXPECT_TRUE(second.text().contains(QStringLiteral("Existem valores informados no Anexo")));
}

} // namespace
