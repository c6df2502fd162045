// `quorv8 generate --annexes`: the imports into the SIAI database from the
// command line, with --yes / --no answering the questions.

#include "support/installation.h"
#include "support/qt_printers.h"
#include "support/quorv8_process.h"
#include "support/siai_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;

namespace
{

using quorv8::test::ProcessResult;
using quorv8::test::runQuorv8;

// Reads the whole file as UTF-8 and gives an empty string when it cannot be opened, so a missing
// SQL fixture yields an installation without extra statements rather than a failure here.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The installation of the command-line tests plus the data directory's
// statement files and the SIAI stand-in, configured for 2012 and the
// tiny fixture's CNPJ.
class GenerateSiai : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The installation is built first because dataDir, the SIAI path and the config file all
        // come from its root; a fatal assertion in SetUp keeps the test body from running.
        test::Installation::Options o;
        o.extraSql = readText(QStringLiteral(QUORV8_TEST_DATA_DIR "/fixtures/siai_extra.sql"));
        inst = std::make_unique<test::Installation>(o);
        // The trailing slash lets file names be appended directly, as in dataDir + name below and
        // the removal of RREO_ANX16.XML in the missing-file test.
        dataDir = inst->root() + QStringLiteral("/ZUVO_8/BASE/ARQ2012/");
        const QDir source(QStringLiteral(QUORV8_TEST_DATA_DIR "/siai"));
        // Only entries matching *.XML are copied; QFile::copy refuses to overwrite an existing
        // target, and the ASSERT turns that into a stop.
        for (const QString &name : source.entryList({QStringLiteral("*.XML")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), dataDir + name));
        siaiPath = inst->root() + QStringLiteral("/Siai.db");
        // The database file exists before the config line names it, so every generate call opens
        // the same file whose rows the tests count afterwards.
        test::createSiaiDatabase(siaiPath);
        QFile ini(inst->configFile());
        // Append keeps the sections the installation already wrote; the file is flushed and closed
        // when ini leaves scope, before any test starts the program.
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("[SIAI2012 13.456.789/0001-31]\r\nCaminho=" + siaiPath.toUtf8() + "\r\n");
    }

    // Always asks for bimester 1 and the installation's output folder; the test's own options are
    // appended after the fixed ones.
    ProcessResult generate(const QStringList &more)
    {
        return runQuorv8(QStringList{QStringLiteral("generate"), QStringLiteral("--config"),
                                     inst->configFile(), QStringLiteral("--bimester"),
                                     QStringLiteral("1"), QStringLiteral("--out"),
                                     inst->outputFolder()} +
                         more);
    }

    std::unique_ptr<test::Installation> inst;
    QString dataDir;
    QString siaiPath;
};

TEST_F(GenerateSiai, YesImportsEveryAnnexAndTheExport)
{
    // Annex numbers are accepted with or without a leading zero: 6 is reported below as Anx.06.
    const ProcessResult r = generate(
        {QStringLiteral("--annexes"), QStringLiteral("03,05,6,07,12"), QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << r.text().toStdString();
    for (const char *caption : {"Importando Anx.03", "Importando Anx.05", "Importando Anx.06",
                                "Importando Anx.07", "Importando Anx.12"})
        EXPECT_TRUE(r.text().contains(QString::fromLatin1(caption))) << caption;
    EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivos Gerados com Sucesso!")));
    test::SqliteFile siai(siaiPath);
    // The 2012 periods, PA01 included, come to three groups of 28 rows, while the 2011 rows
    // counted next come to twelve groups.
    EXPECT_EQ(siai.count(QStringLiteral("tabanexo03movimento WHERE anomes LIKE '%2012' OR "
                                        "anomes = 'PA01'")),
              3 * 28);
    EXPECT_EQ(siai.count(QStringLiteral("tabanexo03movimento WHERE anomes LIKE '%2011'")), 12 * 28);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO05MOVIMENTO")), 22);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO06MOVIMENTO")), 45);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO07MOVIMENTO")), 4);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO12MOVIMENTO")), 31);

    // Again with --yes: the period's rows are replaced, not added to.
    const ProcessResult again =
        generate({QStringLiteral("--annexes"), QStringLiteral("all"), QStringLiteral("--yes")});
    EXPECT_EQ(again.exitCode, 0) << again.text().toStdString();
    EXPECT_TRUE(
        again.text().contains(QStringLiteral("Existem valores informados no Anexo 07 do "
                                             "Siai para o Bimestre 01!!!\nDeseja substituir?")));
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO07MOVIMENTO")), 4);
    // 15 * 28 is the 12 * 28 rows of 2011 plus the 3 * 28 of 2012, the same total as after the
    // first run, so annex 03 was also replaced rather than appended to.
    EXPECT_EQ(siai.count(QStringLiteral("tabanexo03movimento")), 15 * 28);
    // "all" takes in Anexos 11, 15, 16 and 26; 16 only closes a semester.
    for (const char *caption : {"Importando Anx.11", "Importando Anx.26"})
        EXPECT_TRUE(again.text().contains(QString::fromLatin1(caption))) << caption;
    // Bimester 1 does not close a semester, so annex 16 gets no import caption and its table stays
    // empty.
    EXPECT_FALSE(again.text().contains(QStringLiteral("Importando Anx.16")));
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO11MOVIMENTO WHERE BimReferencia = '201201'")), 40);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO26EXTRATOS WHERE BimReferencia = '201201'")), 2);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO16MOVIMENTO")), 0);
    // The same 17 rows the standalone annex 15 test expects, so "all" imports annex 15 exactly as
    // naming it alone does.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO15MOVIMENTO WHERE BimReferencia = '201201'")), 17);
}

TEST_F(GenerateSiai, NoOrNoAnswerStopsAtTheConfirmation)
{
    // --no answers the confirmation question negatively and ends the run with exit code 2.
    const ProcessResult no =
        generate({QStringLiteral("--annexes"), QStringLiteral("05"), QStringLiteral("--files"),
                  QStringLiteral("DES"), QStringLiteral("--no")});
    EXPECT_EQ(no.exitCode, 2) << no.text().toStdString();
    EXPECT_TRUE(no.text().contains(QStringLiteral("Deseja Continuar?")));

    // With neither --yes nor --no the question has no answer; the run stops with exit 2 and its
    // message names --yes.
    const ProcessResult unanswered = generate({QStringLiteral("--annexes"), QStringLiteral("05")});
    EXPECT_EQ(unanswered.exitCode, 2) << unanswered.text().toStdString();
    EXPECT_TRUE(unanswered.text().contains(QStringLiteral("--yes")));

    // Neither run imported annex 05 or left any file in the output folder.
    test::SqliteFile siai(siaiPath);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO05MOVIMENTO")), 0);
    EXPECT_TRUE(QDir(inst->outputFolder()).isEmpty());
}

TEST_F(GenerateSiai, MissingStatementFileStopsBeforeAnyCourtFile)
{
    // Without this statement file annex 12 cannot be imported, and the run refuses before writing
    // DES or importing annex 05, even though 05 comes first in the list.
    QFile::remove(dataDir + QStringLiteral("RREO_ANX16.XML"));
    const ProcessResult r =
        generate({QStringLiteral("--files"), QStringLiteral("DES"), QStringLiteral("--annexes"),
                  QStringLiteral("05,12"), QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 2) << r.text().toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral(
        "Para efetuar a importação para o Anexo 12 do Siai é necessário efetuar a Geração do "
        "Anexo 16 do RREO (Port.462) para o Bimestre de Referência!!!")));
    // The check happens before any court file is written: the output folder stays empty and annex
    // 05 has no rows.
    EXPECT_TRUE(QDir(inst->outputFolder()).isEmpty());
    test::SqliteFile siai(siaiPath);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO05MOVIMENTO")), 0);
}

TEST_F(GenerateSiai, Anexo15IsImportedFromTheCommandLine)
{
    const ProcessResult r =
        generate({QStringLiteral("--annexes"), QStringLiteral("15"), QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << r.text().toStdString();
    test::SqliteFile siai(siaiPath);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO15MOVIMENTO WHERE BimReferencia = '201201'")), 17);
}

} // namespace
