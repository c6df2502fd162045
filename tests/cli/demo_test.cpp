// `quorv8 demo`: builds the demo installation once, then runs a bimester.

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode = -1;
    QString out;
};

Result runDemo(const QString &dir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(QUORV8_EXECUTABLE), {QStringLiteral("demo"), QStringLiteral("--dir"), dir});
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

TEST(DemoCommand, BuildsOnceThenGeneratesAndImportsAgain)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("demo"));
    const Result first = runDemo(dir);
    // The sample keeps a few mistyped supplier documents and payroll
    // suppliers without one, which the commitments file logs: the run ends
    // with errors (exit 1), every file written.
    ASSERT_EQ(first.exitCode, 1) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("Criando a instalação de demonstração")));
    EXPECT_TRUE(first.out.contains(QStringLiteral("Arquivos Gerados com Erro!")));
    EXPECT_FALSE(first.out.contains(QStringLiteral("Problemas ao Recuperar os Dados")));
    EXPECT_EQ(QDir(dir + QStringLiteral("/saida"))
                  .entryList({QStringLiteral("log_erro_EMP06*.dat")}, QDir::Files)
                  .size(),
              1)
        << first.out.toStdString();
    const QStringList files = QDir(dir + QStringLiteral("/saida")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("DES06")));
    EXPECT_TRUE(first.out.contains(files.first())); // the file list names it

    // The second run finds the installation and replaces the period's rows.
    const Result second = runDemo(dir);
    ASSERT_EQ(second.exitCode, 1) << second.out.toStdString();
    EXPECT_FALSE(second.out.contains(QStringLiteral("Criando a instalação de demonstração")));
    EXPECT_TRUE(second.out.contains(QStringLiteral("Existem valores informados no Anexo")));
}

} // namespace
