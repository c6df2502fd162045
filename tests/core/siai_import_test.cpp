// The annex imports into the SIAI database, end to end through a generation
// run: the checks at the start of the run, the frame of the blocks (replace
// question, one transaction per block) and the values of Anexos 03, 05, 06,
// 07, 11, 12, 16 and 26, against the SQLite stand-in and a small accounting database.

#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/siai_import/siai_import_phase.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"
#include "support/siai_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using quorv8::test::SiaiInstallation;
using quorv8::test::SqliteFile;
using quorv8::test::writePacket;

namespace
{

// A fixed time handed to every run through env.clock, so anything the run stamps with the time
// comes out the same each time.
const QDateTime kClock(QDate(2012, 3, 5), QTime(10, 20, 30));
// Caption of the warnings from the start checks and of the replace questions.
const QString kAtencao = QStringLiteral("Atenção");

// The question asked when the SIAI table already holds rows of the annex and bimester; both
// arguments are two-digit strings, and a carriage return splits the message into lines.
QString replaceText(const QString &annex, const QString &bim)
{
    return QStringLiteral("Existem valores informados no Anexo ") + annex +
           QStringLiteral(" do Siai para o Bimestre ") + bim +
           QStringLiteral("!!!\rDeseja substituir?");
}

class SiaiImport : public ::testing::Test
{
protected:
    // One accounting database serves the whole suite: the schema script runs first, then the two
    // scripts that fill its tables, in that order.
    static void SetUpTestSuite()
    {
        s_db = new test::TempDatabase;
        s_db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        s_db->runScript(QStringLiteral("fixtures/tiny.sql"));
        s_db->runScript(QStringLiteral("fixtures/siai_extra.sql"));
    }
    static void TearDownTestSuite()
    {
        // Freed once after the last test; resetting s_db to null leaves no dangling pointer
        // behind.
        delete s_db;
        s_db = nullptr;
    }

    // Each test gets a new installation, so rows written to the SIAI database and files left in
    // its folders do not carry over from another test.
    void SetUp() override { inst = std::make_unique<SiaiInstallation>(); }

    // One run with the given annexes; answers go to the questions in order,
    // the rest are answered No.
    RunResult run(const QList<int> &annexes, const QList<Answer> &answers, int entity = 0,
                  int bimesterIndex = 0, const QList<CourtFile> &files = {})
    {
        // Replacing ui clears the messages, questions and wait captions of any earlier run, so the
        // checks after a call see only that run.
        ui = ScriptedInteraction();
        ui.answers = answers;
        RunInputs in;
        in.entityCode = entity;
        // bimesterIndex is zero-based; the tests pass bimester - 1.
        in.bimesterIndex = bimesterIndex;
        in.outputFolder = inst->outDir;
        in.files = files;
        in.annexes = annexes;
        // A non-empty fundCode switches the run to fund mode for that fund.
        in.fundMode = !fundCode.isEmpty();
        in.fundCode = fundCode;
        // The phase writes through the accounting connection, with the year given as text; it
        // lives until this function returns, which covers r.run.
        siai::SiaiImportPhase phase(&s_db->connection(), QStringLiteral("2012"));
        // Each annex in plugged gets an importer that only records its number in pluggedRuns, so a
        // test can tell whether those imports were reached without doing their work; pluggedRuns
        // is not cleared here, so tests clear it between runs.
        for (int annex : plugged)
            phase.setImporter(annex, [this, annex](siai::ImportJob &) { pluggedRuns << annex; });
        RunEnvironment env;
        env.conexao = &s_db->connection();
        env.interaction = &ui;
        env.imports = &phase;
        env.clock = [] { return kClock; };
        GenerationRun r(env);
        return r.run(in);
    }

    // The questions of the last run, in the order asked; in these tests index 0 is the
    // confirmation whenever annexes are chosen.
    QStringList questions() const
    {
        QStringList out;
        for (const auto &m : ui.messages)
            if (m.isQuestion)
                out << m.text;
        return out;
    }
    QString lastMessage() const
    {
        // Empty when the run showed no message.
        return ui.messages.isEmpty() ? QString() : ui.messages.last().text;
    }

    QString statement(const QString &name) const { return inst->dataDir + name; }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static test::TempDatabase *s_db;
    std::unique_ptr<SiaiInstallation> inst;
    ScriptedInteraction ui;
    // Annexes whose real importers run() replaces with recorders.
    QList<int> plugged;
    QList<int> pluggedRuns;
    QString fundCode; // set: the run is for this fund
};

test::TempDatabase *SiaiImport::s_db = nullptr;

// ------------------------------------------------------------ start of the run

TEST_F(SiaiImport, WithoutAnnexesNothingIsAskedAndThePathIsNotRead)
{
    // An empty section and path leave no SIAI path configured; with no annexes chosen the run
    // succeeds anyway, so the path is read only when there is something to import.
    inst->writeIni(QString(), QString());
    EXPECT_EQ(run({}, {}), RunResult::Success);
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Arquivos Gerados com Sucesso!")});
}

TEST_F(SiaiImport, RefusedConfirmationStopsSilently)
{
    // Entity 0, first bimester, one DES court file; the No answers the confirmation, which is the
    // only message shown.
    EXPECT_EQ(run({5}, {Answer::No}, 0, 0, {CourtFile::Des}), RunResult::Stopped);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Aviso"));
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("Para efetuar a importação dos anexos para o Siai é necessário gerar "
                             "os anexos da RGF e RREO!!!\rCaso já tenha efetuado continue, caso "
                             "contrário, efetue a geração!!!\rDeseja Continuar?"));
    // The output folder is empty, so the confirmation comes before any court file.
    EXPECT_TRUE(QDir(inst->outDir).isEmpty());
}

TEST_F(SiaiImport, SiaiPathMustBeConfiguredForTheYearAndCnpjAndExist)
{
    const QString missing = QStringLiteral(
        "Caminho do banco do Siai não informado!!!Clique no botão \"Import.Siai\" e informe!!!");
    const QString invalid = QStringLiteral(
        "Caminho do banco do Siai Inválido!!!Clique no botão \"Import.Siai\" e informe!!!");
    // The section name joins a prefix, the year and the CNPJ, so a path stored for another CNPJ or
    // year counts as not configured, as does a blank path; a directory or a missing file counts as
    // invalid.
    struct Case {
        const char *name;
        QString section;
        QString path;
        QString message;
    } cases[] = {
        {"other CNPJ", QStringLiteral("SIAI2012 13.456.789/0002-12"), inst->siaiPath, missing},
        {"other year", QStringLiteral("SIAI2011 ") + SiaiInstallation::cnpj(), inst->siaiPath,
         missing},
        {"blank path", inst->defaultSection(), QStringLiteral("   "), missing},
        {"directory", inst->defaultSection(), inst->root, invalid},
        {"deleted file", inst->defaultSection(), inst->root + QStringLiteral("gone/Siai.mdb"),
         invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same installation is reused; only its configuration is rewritten for each case.
        inst->writeIni(c.section, c.path);
        EXPECT_EQ(run({5}, {Answer::Yes}, 0, 0, {CourtFile::Des}), RunResult::Stopped);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(ui.messages.last().caption, kAtencao);
        EXPECT_EQ(ui.messages.last().icon, MessageIcon::Warning);
        EXPECT_TRUE(QDir(inst->outDir).isEmpty());
    }
}

TEST_F(SiaiImport, EveryStatementCheckStopsWithItsMessageBeforeAnyFileIsWritten)
{
    // Plugging 11 and 16 means any import that is reached would show in pluggedRuns, which must
    // stay empty because every check fails before an import runs.
    plugged = {11, 16};
    const QString period5 = QStringLiteral(
        "Para efetuar a importação para o Anexo 05 do Siai é necessário efetuar a Geração do "
        "Anexo 06 do RREO (Port.462) para o Bimestre de Referência!!!");
    const QString unit5 = QStringLiteral(
        "Para efetuar a importação para o Anexo 05 do Siai é necessário efetuar a Geração do "
        "Anexo 06 do RREO (Port.462) para o Bimestre de Referência em Unidade (R$ 1)!!!");
    const QString period6 = QStringLiteral(
        "Para efetuar a importação para o Anexo 06 do Siai é necessário efetuar a Geração do "
        "Anexo 07 do RREO (Port.462) para o Bimestre de Referência!!!");
    const QString unit6 = QStringLiteral(
        "Para efetuar a importação para o Anexo 06 do Siai é necessário efetuar a Geração do "
        "Anexo 07 do RREO (Port.462) para o Bimestre de Referência em Unidade (R$ 1)!!!");
    const QString period11 = QStringLiteral(
        "Para efetuar a importação para o Anexo 11 do Siai é necessário efetuar a Geração do "
        "Anexo 10 do RREO (Port.462) para o Bimestre de Referência!!!");
    const QString unit11 = QStringLiteral(
        "Para efetuar a importação para o Anexo 11 do Siai é necessário efetuar a Geração do "
        "Anexo 10 do RREO (Port.462) para o Bimestre de Referência em Unidade (R$ 1)!!!");
    const QString period12 = QStringLiteral(
        "Para efetuar a importação para o Anexo 12 do Siai é necessário efetuar a Geração do "
        "Anexo 16 do RREO (Port.462) para o Bimestre de Referência!!!");
    const QString unit12 = QStringLiteral(
        "Para efetuar a importação para o Anexo 12 do Siai é necessário efetuar a Geração do "
        "Anexo 16 do RREO (Port.462) para o Bimestre de Referência em Unidade (R$ 1)!!!");
    const QString missing16 = QStringLiteral(
        "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a Geração do "
        "Anexo 02 do RGF (Port.462) para o Bimestre de Referência!!!");
    const QString type16 = QStringLiteral(
        "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a Geração do "
        "Anexo 02 do RREO (Port.462) com o tipo Semestral!!!");
    const QString semester16 = QStringLiteral(
        "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a Geração do "
        "Anexo 02 do RREO (Port.462) para o Semestre de Referência!!!");
    const QString unit16 = QStringLiteral(
        "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a Geração do "
        "Anexo 02 do RREO (Port.462) para o Bimestre de Referência em Unidade (R$ 1)!!!");
    const QString missing7 = QStringLiteral(
        "Para efetuar a importação para o Anexo 07 do Siai é necessário efetuar a Geração do "
        "Anexo 09 da RREO (Port.462) para o Bimestre de Referência!!!");
    const QString period7 = QStringLiteral(
        "Para efetuar a importação para o Anexo 07 do Siai é necessário efetuar a Geração do "
        "Anexo 09 do RREO (Port.462) para o Bimestre de Referência!!!");
    const QString unit7 = QStringLiteral(
        "Para efetuar a importação para o Anexo 07 do Siai é necessário efetuar a Geração do "
        "Anexo 09 do RREO (Port.462) para o Bimestre de Referência em Unidade (R$ 1)!!!");

    using Fields = QList<std::pair<QString, QString>>;
    // Field name and type pairs for writePacket; the bimester field is spelled differently in each
    // statement, and the check reads each spelling.
    const Fields bimUnit = {{QStringLiteral("bim"), QStringLiteral("i4")},
                            {QStringLiteral("unidade"), QStringLiteral("i4")}};
    const Fields bimestreUnit = {{QStringLiteral("bimestre"), QStringLiteral("i4")},
                                 {QStringLiteral("unidade"), QStringLiteral("i4")}};
    const Fields anx10 = {{QStringLiteral("BIM"), QStringLiteral("i4")},
                          {QStringLiteral("UNIDADE"), QStringLiteral("i4")}};
    // Annex 02 of the RGF carries its kind and semester; only S passes the kind check, as the B
    // case shows.
    const Fields rgf2 = {{QStringLiteral("tipogeracao"), QStringLiteral("string")},
                         {QStringLiteral("semestre"), QStringLiteral("i4")},
                         {QStringLiteral("unidade"), QStringLiteral("i4")}};
    struct Case {
        const char *name;
        QList<int> annexes;
        // Turned into the run's zero-based index at the call below.
        int bimester; // 1..6
        QString file;
        Fields fields; // empty: delete the file
        QStringList row;
        QString message;
    } cases[] = {
        {"05 missing", {5}, 1, "RREO_ANX6.XML", {}, {}, period5},
        {"05 other bimester", {5}, 1, "RREO_ANX6.XML", bimestreUnit, {"2", "1"}, period5},
        {"05 thousands", {5}, 1, "RREO_ANX6.XML", bimestreUnit, {"1", "1000"}, unit5},
        {"06 missing", {6}, 1, "RREO_ANX07_462.XML", {}, {}, period6},
        {"06 other bimester", {6}, 1, "RREO_ANX07_462.XML", bimestreUnit, {"3", "1"}, period6},
        {"06 thousands", {6}, 1, "RREO_ANX07_462.XML", bimestreUnit, {"1", "1000"}, unit6},
        {"11 missing", {11}, 1, "ANX10_577.XML", {}, {}, period11},
        {"11 other bimester", {11}, 1, "ANX10_577.XML", anx10, {"2", "1"}, period11},
        {"11 thousands", {11}, 1, "ANX10_577.XML", anx10, {"1", "1000"}, unit11},
        {"12 missing", {12}, 1, "RREO_ANX16.XML", {}, {}, period12},
        {"12 other bimester", {12}, 1, "RREO_ANX16.XML", bimUnit, {"2", "1"}, period12},
        {"12 thousands", {12}, 1, "RREO_ANX16.XML", bimUnit, {"1", "1000"}, unit12},
        {"16 missing", {16}, 3, "P632AX02BMA.XML", {}, {}, missing16},
        {"16 not semestral", {16}, 3, "P632AX02BMA.XML", rgf2, {"B", "1", "1"}, type16},
        {"16 other semester", {16}, 6, "P632AX02BMA.XML", rgf2, {"S", "1", "1"}, semester16},
        {"16 thousands", {16}, 6, "P632AX02BMA.XML", rgf2, {"S", "2", "1000"}, unit16},
        {"07 missing", {7}, 1, "RREO_ANX09_462.XML", {}, {}, missing7},
        {"07 other bimester", {7}, 1, "RREO_ANX09_462.XML", bimUnit, {"2", "1"}, period7},
        {"07 thousands", {7}, 1, "RREO_ANX09_462.XML", bimUnit, {"1", "1000"}, unit7},
        // The checks run in their table's order, not in the order of the blocks.
        {"05 before 07", {7, 5}, 1, "RREO_ANX6.XML", {}, {}, period5},
        {"12 before 07", {7, 12}, 1, "RREO_ANX16.XML", {}, {}, period12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inst.reset(); // gives the configuration file back first
        inst = std::make_unique<SiaiInstallation>();
        // With 07 next to another annex, 07's own statement is removed too, so if 07 were checked
        // first its message would be the last; the expected 05 and 12 messages show those checks
        // come before it.
        if (c.annexes.contains(7) && c.annexes.size() > 1)
            QFile::remove(statement(QStringLiteral("RREO_ANX09_462.XML")));
        // A case with no fields deletes the statement; otherwise a one-row statement with those
        // fields replaces it.
        if (c.fields.isEmpty())
            QFile::remove(statement(c.file));
        else
            writePacket(statement(c.file), c.fields, {c.row});
        // The single Yes answers the confirmation; the stop comes before any replace question.
        EXPECT_EQ(run(c.annexes, {Answer::Yes}, 0, c.bimester - 1, {CourtFile::Des}),
                  RunResult::Stopped);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(ui.messages.last().caption, kAtencao);
        EXPECT_TRUE(QDir(inst->outDir).isEmpty()) << "a court file was written";
        EXPECT_TRUE(pluggedRuns.isEmpty());
    }
}

TEST_F(SiaiImport, SemesterStatementIsCheckedOnlyInTheThirdAndSixthBimesters)
{
    // With 16 plugged, reaching its import proves that the start check passed.
    plugged = {16};
    // Outside bimesters 3 and 6 no semester statement is needed, so the run succeeds and the
    // plugged import of 16 is called once per run.
    for (int bimester : {1, 2, 4, 5}) {
        SCOPED_TRACE(bimester);
        pluggedRuns.clear();
        EXPECT_EQ(run({16}, {Answer::Yes}, 0, bimester - 1), RunResult::Success);
        EXPECT_EQ(pluggedRuns, QList<int>{16});
    }
}

TEST_F(SiaiImport, StatementOfAnOlderModuleWithoutBimesterIsReportedAndImported)
{
    writePacket(statement(QStringLiteral("RREO_ANX07_462.XML")),
                {{QStringLiteral("unidade"), QStringLiteral("i4")},
                 {QStringLiteral("LINHARN"), QStringLiteral("string")},
                 {QStringLiteral("prev_atual"), QStringLiteral("fixed")},
                 {QStringLiteral("PERIODO"), QStringLiteral("fixed")},
                 {QStringLiteral("acumulada"), QStringLiteral("fixed")},
                 {QStringLiteral("rp_nao_processado"), QStringLiteral("fixed")},
                 {QStringLiteral("acum_anter"), QStringLiteral("fixed")},
                 {QStringLiteral("rp_nao_processado_anter"), QStringLiteral("fixed")}},
                {{"1", "1", "10.00", "1.00", "2.00", "3.00", "4.00", "5.00"}});
    EXPECT_EQ(run({6}, {Answer::Yes}), RunResult::Success);
    const QStringList texts = ui.texts();
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Efetue a atualização do Módulo RREO e gere o Anexo VII novamente!!!")));
    SqliteFile siai(inst->siaiPath);
    // 45 rows, the count the Anexo 06 import writes even from a one-line statement.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO06MOVIMENTO")), 45);
    EXPECT_EQ(siai.value(QStringLiteral("SELECT atualizada FROM TABANEXO06MOVIMENTO WHERE "
                                        "Campo = 1"))
                  .toDouble(),
              10.0);
}

// Every annex has its import now; Anexo 15 runs on this small database too,
// without a previous year's database (its own tests are fiscal_anexo15_test).
TEST_F(SiaiImport, Anexo15IsImportedLikeTheOthers)
{
    EXPECT_EQ(run({15}, {Answer::Yes}), RunResult::Success) << ui.texts().join('\n').toStdString();
    // Only the confirmation: the SIAI database has no Anexo 15 rows yet, so there is no replace
    // question.
    EXPECT_EQ(questions().size(), 1);
    SqliteFile siai(inst->siaiPath);
    // 17 rows under the first bimester's key.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO15MOVIMENTO WHERE BimReferencia = '201201'")), 17);
}

TEST_F(SiaiImport, StatementFileNamesIgnoreLetterCase)
{
    ASSERT_TRUE(QFile::rename(statement(QStringLiteral("RREO_ANX16.XML")),
                              statement(QStringLiteral("rreo_anx16.xml"))));
    EXPECT_EQ(run({12}, {Answer::Yes}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    EXPECT_EQ(siai.value(QStringLiteral("SELECT previsao FROM TABANEXO12MOVIMENTO WHERE "
                                        "Campo = 2"))
                  .toDouble(),
              950000.0);
}

// Found with the other start checks, before the court files are written.
TEST_F(SiaiImport, SiaiFileThatIsNoDatabaseStopsTheRunBeforeAnyFile)
{
    // 4096 bytes of x are neither an Access nor an SQLite database.
    QFile f(inst->siaiPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(run({5}, {Answer::Yes}, 0, 0, {CourtFile::Des}), RunResult::Stopped);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("não é um banco do Access (.mdb, .accdb) "
                                                      "nem um banco SQLite")))
        << lastMessage().toStdString();
    // The size is unchanged, so the check only read the file and built no database over it.
    EXPECT_EQ(QFileInfo(inst->siaiPath).size(), 4096);
    // Hidden files count too, so no file of any kind was left in the output folder.
    EXPECT_TRUE(QDir(inst->outDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// ------------------------------------------------------------ frame

TEST_F(SiaiImport, PeriodRowsAreAppendedReplacedOnYesAndKeptOnNo)
{
    // A row of another period, inserted before any run, must survive every import in this test.
    SqliteFile siai(inst->siaiPath);
    siai.exec(QStringLiteral("INSERT INTO TABANEXO05MOVIMENTO (BimReferencia, Campo, bimatual) "
                             "VALUES ('201106', 1, 77)"));
    const QString count05 = QStringLiteral("TABANEXO05MOVIMENTO WHERE BimReferencia = '201201'");
    const QString line1 =
        QStringLiteral("SELECT bimatual FROM TABANEXO05MOVIMENTO WHERE BimReferencia = "
                       "'201201' AND Campo = 1");

    // First run: no rows of the period, no question.
    EXPECT_EQ(run({5}, {Answer::Yes}), RunResult::Success);
    // Only the confirmation was asked.
    EXPECT_EQ(questions().size(), 1);
    // One wait caption for each imported block.
    EXPECT_EQ(ui.waitCaptions, QStringList{QStringLiteral("Importando Anx.05")});
    EXPECT_EQ(siai.count(count05), 22);
    EXPECT_EQ(siai.value(line1).toDouble(), 1300000.75);

    // Yes: the same rows again, the tampered value restored.
    siai.exec(QStringLiteral("UPDATE TABANEXO05MOVIMENTO SET bimatual = 123 WHERE "
                             "BimReferencia = '201201' AND Campo = 1"));
    // With rows of the period present, the second answer goes to the replace question; the count
    // stays 22, so the rows were replaced rather than added beside the old ones.
    EXPECT_EQ(run({5}, {Answer::Yes, Answer::Yes}), RunResult::Success);
    ASSERT_EQ(questions().size(), 2);
    EXPECT_EQ(questions()[1], replaceText(QStringLiteral("05"), QStringLiteral("01")));
    EXPECT_EQ(ui.messages[1].caption, kAtencao);
    // The replace question has no icon; the confirmation before it has one.
    EXPECT_EQ(ui.messages[1].icon, MessageIcon::None);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(siai.count(count05), 22);
    EXPECT_EQ(siai.value(line1).toDouble(), 1300000.75);

    // No: Anexo 05 stays as it is, Anexo 06 is still imported.
    siai.exec(QStringLiteral("UPDATE TABANEXO05MOVIMENTO SET bimatual = 123 WHERE "
                             "BimReferencia = '201201' AND Campo = 1"));
    // Yes confirms and No refuses to replace Anexo 05; Anexo 06 has no rows yet, so it asks
    // nothing and is imported, and its wait caption is the only one.
    EXPECT_EQ(run({5, 6}, {Answer::Yes, Answer::No}), RunResult::Success);
    EXPECT_EQ(siai.value(line1).toDouble(), 123.0);
    EXPECT_EQ(siai.count(count05), 22);
    EXPECT_EQ(ui.waitCaptions, QStringList{QStringLiteral("Importando Anx.06")});
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO06MOVIMENTO WHERE BimReferencia = '201201'")), 45);
    EXPECT_EQ(lastMessage(), QStringLiteral("Arquivos Gerados com Sucesso!"));

    // Another period's rows are never touched.
    EXPECT_EQ(siai.value(QStringLiteral("SELECT bimatual FROM TABANEXO05MOVIMENTO WHERE "
                                        "BimReferencia = '201106'"))
                  .toDouble(),
              77.0);
}

TEST_F(SiaiImport, ColumnMissingFromTheMovementTableLeavesThePeriodAsItWas)
{
    ASSERT_EQ(run({5}, {Answer::Yes}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    siai.exec(QStringLiteral("UPDATE TABANEXO05MOVIMENTO SET em31dezanoanterior = 5 WHERE "
                             "Campo = 1"));
    // With bimatual gone, the block's writes fail after the run has agreed to replace.
    siai.exec(QStringLiteral("ALTER TABLE TABANEXO05MOVIMENTO DROP COLUMN bimatual"));

    // Confirmation, then Yes to replace; a failure mid-import ends as Failed, not Stopped.
    EXPECT_EQ(run({5}, {Answer::Yes, Answer::Yes}), RunResult::Failed);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("bimatual"), Qt::CaseInsensitive))
        << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains(
        QStringLiteral("A importação do Anexo 05 para o Siai foi interrompida por um erro e "
                       "desfeita")))
        << lastMessage().toStdString();
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO05MOVIMENTO")), 22);
    EXPECT_EQ(siai.value(QStringLiteral("SELECT em31dezanoanterior FROM TABANEXO05MOVIMENTO "
                                        "WHERE Campo = 1"))
                  .toDouble(),
              5.0);
}

TEST_F(SiaiImport, ErrorHalfWayThroughABlockLeavesThePeriodAsItWas)
{
    ASSERT_EQ(run({5}, {Answer::Yes}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    siai.exec(QStringLiteral("UPDATE TABANEXO05MOVIMENTO SET bimatual = 123 WHERE Campo = 1"));
    // Line 22 needs the fiscal target; this file has none, so the block
    // fails after writing lines 1 to 21.
    writePacket(statement(QStringLiteral("ANX6_METAFISCAL.XML")),
                {{QStringLiteral("meta"), QStringLiteral("r8")}}, {{"1"}});

    // Anexo 07 is chosen after 05 so the test can show that a failed block ends the run.
    EXPECT_EQ(run({5, 7}, {Answer::Yes, Answer::Yes}), RunResult::Failed);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("valor"))) << lastMessage().toStdString();
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO05MOVIMENTO")), 22);
    EXPECT_EQ(siai.value(QStringLiteral("SELECT bimatual FROM TABANEXO05MOVIMENTO WHERE "
                                        "Campo = 1"))
                  .toDouble(),
              123.0);
    // The run ended there.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO07MOVIMENTO")), 0);
}

// ------------------------------------------------------------ Anexos 05, 06, 07, 12

TEST_F(SiaiImport, Anexo05CopiesLinesAndFallsBackForLines13And22)
{
    ASSERT_EQ(run({5}, {Answer::Yes}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    // Returns the three amounts of one line of the first bimester, or an empty list when the line
    // has no row.
    auto line = [&](int campo) {
        const auto rows = siai.rows(QStringLiteral("SELECT em31dezanoanterior, bimanterior, "
                                                   "bimatual FROM TABANEXO05MOVIMENTO WHERE "
                                                   "BimReferencia = '201201' AND Campo = ?"),
                                    {campo});
        return rows.isEmpty() ? QVariantList() : rows.first();
    };
    EXPECT_EQ(line(1), (QVariantList{1500000.5, 1400000.25, 1300000.75}));
    // An empty field of the statement stays empty.
    EXPECT_TRUE(line(6)[0].isNull());
    EXPECT_EQ(line(6)[2].toDouble(), 6.0);
    EXPECT_EQ(line(13), (QVariantList{90000.1, 80000.2, 70000.3}));
    EXPECT_EQ(line(22), (QVariantList{0.0, 0.0, -350000.5}));
    EXPECT_EQ(line(2), (QVariantList{0.0, 0.0, 0.0}));

    // A statement that carries lines 13 and 22 gives them.
    MemTable t;
    t.loadFromFile(statement(QStringLiteral("RREO_ANX6.XML")));
    t.open();
    for (const auto &[linharn, value] : {std::pair{"13", "13.13"}, std::pair{"22", "22.22"}}) {
        t.append();
        t.setValue(QStringLiteral("bimestre"), 1);
        t.setValue(QStringLiteral("unidade"), 1);
        t.setValue(QStringLiteral("LINHARN"), QString::fromLatin1(linharn));
        t.setValue(QStringLiteral("exer_ant"), QString::fromLatin1(value));
        t.setValue(QStringLiteral("bim_ant"), QString::fromLatin1(value));
        t.setValue(QStringLiteral("bim_atual"), QString::fromLatin1(value));
        t.post();
    }
    t.mergeChangeLog();
    t.saveToFile(statement(QStringLiteral("RREO_ANX6.XML")));
    ASSERT_EQ(run({5}, {Answer::Yes, Answer::Yes}), RunResult::Success);
    EXPECT_EQ(line(13), (QVariantList{13.13, 13.13, 13.13}));
    EXPECT_EQ(line(22), (QVariantList{22.22, 22.22, 22.22}));
}

TEST_F(SiaiImport, Anexo06AddsTheRowsOfALineAndTakesLine43FromThePayablesFile)
{
    ASSERT_EQ(run({6}, {Answer::Yes}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    // The six amounts of one line of the first bimester, or an empty list when the line has no
    // row.
    auto line = [&](int campo) {
        const auto rows = siai.rows(
            QStringLiteral("SELECT atualizada, nobimestre, atebimanoatual, atebimanoatualrpnp, "
                           "atebimanoanterior, atebimanoanteriorrpnp FROM TABANEXO06MOVIMENTO "
                           "WHERE BimReferencia = '201201' AND Campo = ?"),
            {campo});
        return rows.isEmpty() ? QVariantList() : rows.first();
    };
    EXPECT_EQ(line(1), (QVariantList{5000000.0, 800000.0, 800000.0, 0.0, 750000.0, 0.0}));
    // Three rows of line 2, empty fields counting as 0; sums are exact.
    EXPECT_EQ(line(2), (QVariantList{600.6, 60.06, 120.12, 2.0, 180.18, 4.0}));
    EXPECT_EQ(line(43), (QVariantList{0.0, 0.0, 2500000.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(line(3), (QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO06MOVIMENTO")), 45);
}

TEST_F(SiaiImport, Anexo07NumbersTheFilledRowsOfTheStatement)
{
    // Two passes: the first finds no rows and uses only the first Yes, and the second answers the
    // replace question with the other; both must leave the same four rows, not eight.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(run({7}, {Answer::Yes, Answer::Yes}), RunResult::Success);
        EXPECT_EQ(ui.waitCaptions, QStringList{QStringLiteral("Importando Anx.07")});
        SqliteFile siai(inst->siaiPath);
        const auto rows =
            siai.rows(QStringLiteral("SELECT BimReferencia, SEQ, codigo_poder, orgao, "
                                     "RPPInscritosExercAnt, RPNPAPagar FROM TABANEXO07MOVIMENTO "
                                     "ORDER BY SEQ"));
        // Only the filled rows of the statement become rows, numbered by SEQ from 1.
        ASSERT_EQ(rows.size(), 4);
        const QStringList names = {
            QStringLiteral("PREFEITURA MUNICIPAL"), QStringLiteral("CÂMARA MUNICIPAL"),
            QStringLiteral("FUNDO DE PREVIDÊNCIA"), QStringLiteral("CONSÓRCIO INTERMUNICIPAL")};
        const QStringList poder = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
                                   QString()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rows[i][0].toString(), QStringLiteral("201201"));
            EXPECT_EQ(rows[i][1].toInt(), i + 1);
            EXPECT_EQ(rows[i][2].toString(), poder[i]);
            // The fourth row has no power code and stores NULL, which toString shows as empty.
            EXPECT_EQ(rows[i][2].isNull(), i == 3);
            EXPECT_EQ(rows[i][3].toString(), names[i]);
            // For row 2 the amounts are 2000.25 and 2009.25.
            EXPECT_EQ(rows[i][4].toDouble(), 1000.0 * (i + 1) + 0.25);
            EXPECT_EQ(rows[i][5].toDouble(), 1000.0 * (i + 1) + 9.25);
        }
    }
    // questions() covers only the second pass: the confirmation and the replace question.
    EXPECT_EQ(questions().size(), 2);
    EXPECT_EQ(questions()[1], replaceText(QStringLiteral("07"), QStringLiteral("01")));
}

TEST_F(SiaiImport, Anexo12WritesZerosForLinesTheStatementLacks)
{
    ASSERT_EQ(run({12}, {Answer::Yes}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    // 31 lines are written, 28 of them all zeros because the statement lacks them.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO12MOVIMENTO WHERE BimReferencia = '201201'")), 31);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO12MOVIMENTO WHERE inicial = 0 AND previsao = 0 "
                                        "AND ateobimestre = 0 AND rpnp = 0 AND porcentagem = 0")),
              28);
    // value(0) gives an empty list when no row matches, which fails the comparison instead of
    // crashing.
    EXPECT_EQ(siai.rows(QStringLiteral("SELECT inicial, previsao, ateobimestre, rpnp, "
                                       "porcentagem FROM TABANEXO12MOVIMENTO WHERE Campo = 31"))
                  .value(0),
              (QVariantList{15.0, 15.0, 17.25, 1.5, 17.25}));
    EXPECT_EQ(siai.value(QStringLiteral("SELECT previsao FROM TABANEXO12MOVIMENTO WHERE "
                                        "Campo = 2"))
                  .toDouble(),
              950000.0);
}

// ------------------------------------------------------------ Anexo 03

class Anexo03 : public SiaiImport
{
protected:
    // Opens the SIAI database on each call and returns an invalid QVariant when no row matches,
    // which expectNetRevenue checks for.
    QVariant valor(const QString &campo, const QString &anomes)
    {
        SqliteFile siai(inst->siaiPath);
        return siai.value(QStringLiteral("SELECT valor FROM tabanexo03movimento WHERE campo = ? "
                                         "AND anomes = ?"),
                          {campo, anomes});
    }
    // Counts the rows of one key: a two-digit month followed by the year, or PA followed by the
    // bimester for the forecast.
    int rowsOf(const QString &anomes)
    {
        SqliteFile siai(inst->siaiPath);
        return siai.count(QStringLiteral("tabanexo03movimento WHERE anomes = ?"), {anomes});
    }
    // Line 3 is line 1 minus line 2 in every row set.
    void expectNetRevenue(const QString &anomes)
    {
        SCOPED_TRACE(anomes.toStdString());
        const QVariant l1 = valor(QStringLiteral("1"), anomes);
        const QVariant l2 = valor(QStringLiteral("2"), anomes);
        const QVariant l3 = valor(QStringLiteral("3"), anomes);
        ASSERT_TRUE(l1.isValid() && l2.isValid() && l3.isValid());
        // For the first bimester's January: 468000 - 53000 = 415000.
        EXPECT_DOUBLE_EQ(l3.toDouble(), l1.toDouble() - l2.toDouble());
    }
};

TEST_F(Anexo03, BimesterMonthsAndForecastFromTheAccountingSums)
{
    SqliteFile siai(inst->siaiPath);
    // Rows for another month, for the PA key of another bimester and for the same month of another
    // year; the import must leave all three alone.
    siai.exec(QStringLiteral("INSERT INTO tabanexo03movimento (campo, anomes, valor) VALUES "
                             "('1', '032012', 7), ('1', 'PA02', 8), ('1', '012011', 9)"));

    // Yes confirms; No declines the export of the previous exercise.
    EXPECT_EQ(run({3}, {Answer::Yes, Answer::No}), RunResult::Success);
    // No rows of the months yet: the first question asked after the
    // confirmation is the export's.
    ASSERT_EQ(questions().size(), 2);
    EXPECT_EQ(questions()[1], QStringLiteral("Deseja Exportar a Receita Corrente Líquida do "
                                             "Exercício Anterior Digitada na LC101?"));
    EXPECT_EQ(ui.waitCaptions, QStringList{QStringLiteral("Importando Anx.03")});

    // Every line but the state-only one, in each row set.
    for (const QString anomes : {"012012", "022012", "PA01"})
        EXPECT_EQ(rowsOf(anomes), 28) << anomes.toStdString();
    EXPECT_EQ(siai.count(QStringLiteral("tabanexo03movimento WHERE campo = '21'")), 0);

    const struct {
        const char *campo;
        double jan, feb, forecast;
    } expected[] = {
        {"1", 468000, 344700, 5012500},
        {"2", 53000, 56700, 650500},
        {"3", 415000, 288000, 4362000},
        {"116", 120000, 80000, 550000},
        {"17", 345000, 260000, 4200000},
        {"1706", 250000, 260000, 3000000},
        {"1712", 95000, 0, 1200000},
        {"1713", 0, 0, 0},
        {"18", 0, 1200, 10500},
        {"22", 3000, 3500, 40000},
        {"24", 0, 1200, 10500},
        {"25", 50000, 52000, 600000},
        {"26", 0, 0, 0},
        {"12", 3000, 3500, 40000},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.campo);
        const QString campo = QString::fromLatin1(e.campo);
        EXPECT_EQ(valor(campo, QStringLiteral("012012")).toDouble(), e.jan);
        EXPECT_EQ(valor(campo, QStringLiteral("022012")).toDouble(), e.feb);
        EXPECT_EQ(valor(campo, QStringLiteral("PA01")).toDouble(), e.forecast);
    }
    for (const QString anomes : {"012012", "022012", "PA01"})
        expectNetRevenue(anomes);

    // Rows of other months, years and bimesters are left alone.
    EXPECT_EQ(valor(QStringLiteral("1"), QStringLiteral("032012")).toDouble(), 7.0);
    EXPECT_EQ(valor(QStringLiteral("1"), QStringLiteral("PA02")).toDouble(), 8.0);
    EXPECT_EQ(valor(QStringLiteral("1"), QStringLiteral("012011")).toDouble(), 9.0);
}

TEST_F(Anexo03, SecondRunUpdatesTheSameRowsOrKeepsThem)
{
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::No}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    // Three row sets of 28 lines each.
    const int total = siai.count(QStringLiteral("tabanexo03movimento"));
    EXPECT_EQ(total, 3 * 28);

    siai.exec(QStringLiteral("UPDATE tabanexo03movimento SET valor = 1 WHERE campo = '3'"));
    // Yes: updated in place, nothing appended.
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::Yes, Answer::No}), RunResult::Success);
    // Confirmation, replace and export, in that order.
    ASSERT_EQ(questions().size(), 3);
    EXPECT_EQ(questions()[1], replaceText(QStringLiteral("03"), QStringLiteral("01")));
    EXPECT_EQ(siai.count(QStringLiteral("tabanexo03movimento")), total);
    EXPECT_EQ(valor(QStringLiteral("3"), QStringLiteral("012012")).toDouble(), 415000.0);
    EXPECT_EQ(valor(QStringLiteral("3"), QStringLiteral("PA01")).toDouble(), 4362000.0);

    // No: nothing written, the export is still offered.
    siai.exec(QStringLiteral("UPDATE tabanexo03movimento SET valor = 1 WHERE campo = '3'"));
    // No to replace keeps the tampered 1; the export is asked all the same, as the third question.
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::No, Answer::No}), RunResult::Success);
    ASSERT_EQ(questions().size(), 3);
    EXPECT_EQ(questions()[2], QStringLiteral("Deseja Exportar a Receita Corrente Líquida do "
                                             "Exercício Anterior Digitada na LC101?"));
    EXPECT_EQ(valor(QStringLiteral("3"), QStringLiteral("012012")).toDouble(), 1.0);
}

TEST_F(Anexo03, EntityRestrictsEverySum)
{
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::No}, 2), RunResult::Success);
    EXPECT_EQ(valor(QStringLiteral("1"), QStringLiteral("012012")).toDouble(), 3000.0);
    EXPECT_EQ(valor(QStringLiteral("2"), QStringLiteral("012012")).toDouble(), 3000.0);
    EXPECT_EQ(valor(QStringLiteral("2"), QStringLiteral("PA01")).toDouble(), 40000.0);
    expectNetRevenue(QStringLiteral("PA01"));

    // The rows of entity 2's run use the same keys, so entity 1's run meets the replace question
    // and answers Yes.
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::Yes, Answer::No}, 1), RunResult::Success);
    EXPECT_EQ(valor(QStringLiteral("1"), QStringLiteral("012012")).toDouble(), 465000.0);
    // The 97 part of line 2 is restricted too.
    EXPECT_EQ(valor(QStringLiteral("2"), QStringLiteral("012012")).toDouble(), 50000.0);
    EXPECT_EQ(valor(QStringLiteral("2"), QStringLiteral("PA01")).toDouble(), 610500.0);
    for (const QString anomes : {"012012", "022012", "PA01"})
        expectNetRevenue(anomes);
}

TEST_F(Anexo03, SixthBimesterWritesNovemberDecemberAndItsForecast)
{
    // Index 5 is the sixth bimester.
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::No}, 0, 5), RunResult::Success);
    for (const QString anomes : {"112012", "122012", "PA06"})
        EXPECT_EQ(rowsOf(anomes), 28) << anomes.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("012012")), 0);
    // Forecast: the initial forecast only (no change dated in December).
    EXPECT_EQ(valor(QStringLiteral("1"), QStringLiteral("PA06")).toDouble(), 4962000.0);
    expectNetRevenue(QStringLiteral("PA06"));
}

TEST_F(Anexo03, ExportWritesTheTwelveMonthsOfThePreviousYear)
{
    // This time Yes accepts the export.
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::Yes}), RunResult::Success);
    // Thirteen wait captions, twelve more than the single one of the bimester block seen in the
    // earlier tests.
    EXPECT_EQ(ui.waitCaptions.size(), 13);
    for (int m = 1; m <= 12; ++m) {
        // Key of month m in the previous exercise: the two-digit month, then that year.
        const QString anomes =
            QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')) + QStringLiteral("2011");
        SCOPED_TRACE(anomes.toStdString());
        EXPECT_EQ(rowsOf(anomes), 28);
        // VALORmm of statement line s is s * 1000 + m + 0.5.
        EXPECT_EQ(valor(QStringLiteral("1"), anomes).toDouble(), 1000 + m + 0.5);
        EXPECT_EQ(valor(QStringLiteral("117"), anomes).toDouble(), 5000 + m + 0.5);
        EXPECT_EQ(valor(QStringLiteral("118"), anomes).toDouble(), 4000 + m + 0.5);
        EXPECT_EQ(valor(QStringLiteral("2"), anomes).toDouble(), 23000 + m + 0.5);
        EXPECT_EQ(valor(QStringLiteral("25"), anomes).toDouble(), 28000 + m + 0.5);
        EXPECT_EQ(valor(QStringLiteral("26"), anomes).toDouble(), 0.0);
        expectNetRevenue(anomes);
    }

    // Again: the previous year's rows exist now.
    SqliteFile siai(inst->siaiPath);
    // Tampering with one exported month shows below whether the second export rewrote it.
    siai.exec(QStringLiteral("UPDATE tabanexo03movimento SET valor = 1 WHERE anomes = '052011'"));
    // Confirm, keep the bimester's rows, export, then keep the previous year's rows; the fourth
    // question is the previous-year one.
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::No, Answer::Yes, Answer::No}), RunResult::Success);
    ASSERT_EQ(questions().size(), 4);
    EXPECT_EQ(questions()[3],
              QStringLiteral("Existem valores informados do exercício anterior no Anexo 03 do "
                             "Siai para o Bimestre 01 (exercício 2011)!!!\rDeseja substituir?"));
    // Stays at 1 because the previous-year replace was refused.
    EXPECT_EQ(valor(QStringLiteral("1"), QStringLiteral("052011")).toDouble(), 1.0);
}

TEST_F(Anexo03, ExportWithoutTheLc101FileOnlyTellsTheUser)
{
    // Without the LC101 statement the export has no data.
    QFile::remove(statement(QStringLiteral("ANX3_RCL_P577_Dados.XML")));
    ASSERT_EQ(run({3}, {Answer::Yes, Answer::Yes}), RunResult::Success);
    // The notice has its own caption, AVISO, and the error icon.
    const auto it = std::find_if(ui.messages.begin(), ui.messages.end(),
                                 [](const auto &m) { return m.caption == u"AVISO"; });
    ASSERT_NE(it, ui.messages.end());
    EXPECT_EQ(it->text, QStringLiteral("Dados para Receita Corrente Líquida não encontrado. "
                                       "Acesse o módulo LC101 e digite os dados do Anexo 3"));
    EXPECT_EQ(it->icon, MessageIcon::Error);
    // Nothing of the previous year was written, yet the bimester was imported and the run still
    // succeeds.
    EXPECT_EQ(rowsOf(QStringLiteral("012011")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("012012")), 28);
}

// ------------------------------------------------------------ Anexos 16, 11 and 26

// The RGF annex 2 files of a semester: BMA lines 1 (second balance empty),
// 70 and 28, AMA lines 42, 999999 and 41.
void writeDebtFiles(const QString &dataDir, int semester)
{
    // The BMA rows carry kind S, the semester and unit 1, so they pass Anexo 16's start checks for
    // that semester.
    const QString s = QString::number(semester);
    writePacket(dataDir + QStringLiteral("P632AX02BMA.XML"),
                {{QStringLiteral("tipogeracao"), QStringLiteral("string")},
                 {QStringLiteral("semestre"), QStringLiteral("i4")},
                 {QStringLiteral("unidade"), QStringLiteral("i4")},
                 {QStringLiteral("ORDEM"), QStringLiteral("string")},
                 {QStringLiteral("Exer_ant"), QStringLiteral("r8")},
                 {QStringLiteral("quadr1"), QStringLiteral("r8")},
                 {QStringLiteral("quadr2"), QStringLiteral("r8")}},
                {{"S", s, "1", "1", "1000.5", "1100.25", ""},
                 {"S", s, "1", "70", "70.7", "71.7", "72.7"},
                 {"S", s, "1", "28", "28.8", "28.8", "28.8"}});
    // The AMA file has no semester fields; its lines feed the pension codes 30, 38 and 39 of Anexo
    // 16 in the tests below.
    writePacket(dataDir + QStringLiteral("P632AX02AMA.XML"),
                {{QStringLiteral("LINHAMA"), QStringLiteral("string")},
                 {QStringLiteral("Exerc_ant"), QStringLiteral("r8")},
                 {QStringLiteral("quad1"), QStringLiteral("r8")},
                 {QStringLiteral("quad2"), QStringLiteral("r8")}},
                {{"42", "420", "421", "422"},
                 {"999999", "9.5", "9.25", "9.125"},
                 {"41", "-41", "-41.5", "-42"}});
}

// Anexo 16's replace question names the semester, with an ordinal sign, in place of the bimester.
QString semesterQuestion(int semester)
{
    return QStringLiteral("Existem valores informados no Anexo 16 do Siai para o %1º Semestre "
                          "!!!\rDeseja substituir?")
        .arg(semester);
}

// What a first run writes, a second one answered Yes or No does, for each
// of the three annexes.
TEST_F(SiaiImport, Anexos11_16_26AreAppendedReplacedOnYesAndKeptOnNo)
{
    struct Case {
        int annex;
        int bimester;
        QString rows;   // the period's rows
        int count;      // how many the import writes
        QString column; // a value of the first row, tampered with between runs
        QString question;
        QString wait;
    } cases[] = {
        {11, 1, QStringLiteral("TABANEXO11MOVIMENTO WHERE BimReferencia = '201201'"), 40,
         QStringLiteral("Atualizada"), replaceText(QStringLiteral("11"), QStringLiteral("01")),
         QStringLiteral("Importando Anx.11")},
        {16, 6, QStringLiteral("TABANEXO16MOVIMENTO WHERE BimReferencia = '201206'"), 39,
         QStringLiteral("SaldoExercAnt"), semesterQuestion(2), QStringLiteral("Importando Anx.16")},
        {26, 1, QStringLiteral("TABANEXO26EXTRATOS WHERE BimReferencia = '201201'"), 2,
         QStringLiteral("Banco"), replaceText(QStringLiteral("26"), QStringLiteral("01")),
         QStringLiteral("Importando Anx.26")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.annex);
        inst.reset();
        inst = std::make_unique<SiaiInstallation>();
        // Semester 2 files, matching the sixth bimester of the Anexo 16 case.
        writeDebtFiles(inst->dataDir, 2);
        SqliteFile siai(inst->siaiPath);
        // The earliest inserted row of the period.
        const QString first = QStringLiteral("SELECT ") + c.column + QStringLiteral(" FROM ") +
                              c.rows + QStringLiteral(" ORDER BY rowid LIMIT 1");
        // The table name is the first word of rows; every row of the table is set to 7.
        const QString tamper = QStringLiteral("UPDATE ") + c.rows.section(u' ', 0, 0) +
                               QStringLiteral(" SET ") + c.column + QStringLiteral(" = '7'");

        EXPECT_EQ(run({c.annex}, {Answer::Yes}, 0, c.bimester - 1), RunResult::Success);
        EXPECT_EQ(questions().size(), 1); // only the confirmation
        EXPECT_EQ(ui.waitCaptions, QStringList{c.wait});
        EXPECT_EQ(siai.count(c.rows), c.count);
        const QVariant written = siai.value(first);

        siai.exec(tamper);
        EXPECT_EQ(run({c.annex}, {Answer::Yes, Answer::Yes}, 0, c.bimester - 1),
                  RunResult::Success);
        ASSERT_EQ(questions().size(), 2);
        EXPECT_EQ(questions()[1], c.question);
        EXPECT_EQ(siai.count(c.rows), c.count);
        // Yes rewrote the row, so the first row holds its first written value again.
        EXPECT_EQ(siai.value(first), written);

        siai.exec(tamper);
        EXPECT_EQ(run({c.annex}, {Answer::Yes, Answer::No}, 0, c.bimester - 1), RunResult::Success);
        // No skips the block: no wait caption, and the 7 stays.
        EXPECT_TRUE(ui.waitCaptions.isEmpty());
        EXPECT_EQ(siai.count(c.rows), c.count);
        EXPECT_EQ(siai.value(first).toString(), QStringLiteral("7"));
        EXPECT_EQ(lastMessage(), QStringLiteral("Arquivos Gerados com Sucesso!"));
    }
}

TEST_F(SiaiImport, ErrorHalfWayThroughAnexos11_16_26LeavesThePeriodAsItWas)
{
    struct Case {
        int annex;
        int bimester;
        QString table;
        QString refused; // the row the database refuses, after others were written
        QString column;  // marked in the former rows
    } cases[] = {
        {11, 1, QStringLiteral("TABANEXO11MOVIMENTO"), QStringLiteral("NEW.Campo = 30"),
         QStringLiteral("Inicial")},
        {16, 3, QStringLiteral("TABANEXO16MOVIMENTO"), QStringLiteral("NEW.Campo = 20"),
         QStringLiteral("SaldoAte1Quad")},
        {26, 1, QStringLiteral("TABANEXO26EXTRATOS"), QStringLiteral("NEW.idConta = 2"),
         QStringLiteral("Titular_Conta")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.annex);
        inst.reset();
        inst = std::make_unique<SiaiInstallation>();
        // Semester 1 files, matching the third bimester of the Anexo 16 case.
        writeDebtFiles(inst->dataDir, 1);
        SqliteFile siai(inst->siaiPath);
        const int entity = 0;
        ASSERT_EQ(run({c.annex}, {Answer::Yes}, entity, c.bimester - 1), RunResult::Success);
        // Mark the former rows, so that rows written again would show.
        siai.exec(QStringLiteral("UPDATE ") + c.table + QStringLiteral(" SET ") + c.column +
                  QStringLiteral(" = '123'"));
        const QString all =
            QStringLiteral("SELECT * FROM ") + c.table + QStringLiteral(" ORDER BY rowid");
        const auto before = siai.rows(all);
        // At least two rows, so the refused insert can come after others were written.
        ASSERT_GE(before.size(), 2);
        // RAISE(ABORT) fails only that INSERT, with the given message; undoing the rows written
        // before it is left to the import's own transaction.
        siai.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ") + c.table +
                  QStringLiteral(" WHEN ") + c.refused +
                  QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'linha recusada'); END"));

        // Confirmation and replace are both Yes, so the replace goes ahead before an insert is
        // refused.
        EXPECT_EQ(run({c.annex}, {Answer::Yes, Answer::Yes}, entity, c.bimester - 1),
                  RunResult::Failed);
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("linha recusada")))
            << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().contains(
            QStringLiteral("A importação do Anexo %1 para o Siai foi interrompida por um erro e "
                           "desfeita")
                .arg(c.annex)))
            << lastMessage().toStdString();
        // Every column of every row matches the marked state, so neither the removal nor any
        // insert survived.
        EXPECT_EQ(siai.rows(all), before);
    }
}

TEST_F(SiaiImport, Anexo16CopiesTheSemesterLinesAndZerosTheRest)
{
    writeDebtFiles(inst->dataDir, 1);
    // Index 2 is the third bimester, which closes the first semester; hence the key ending in 03.
    ASSERT_EQ(run({16}, {Answer::Yes}, 0, 2), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    // The three balances of one code, or an empty list when the code has no row.
    auto code = [&](int campo) {
        return siai
            .rows(QStringLiteral("SELECT SaldoExercAnt, SaldoAte1Quad, SaldoAte2Quad FROM "
                                 "TABANEXO16MOVIMENTO WHERE BimReferencia = '201203' AND "
                                 "Campo = ?"),
                  {campo})
            .value(0);
    };
    // 39 codes, whichever lines the statement holds.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO16MOVIMENTO WHERE BimReferencia = '201203'")), 39);
    // An empty balance stays empty.
    const QVariantList one = code(1);
    ASSERT_EQ(one.size(), 3);
    EXPECT_EQ(one[0].toDouble(), 1000.5);
    EXPECT_EQ(one[1].toDouble(), 1100.25);
    EXPECT_TRUE(one[2].isNull());
    // Codes 16 and 27 both take line 70.
    EXPECT_EQ(code(16), (QVariantList{70.7, 71.7, 72.7}));
    EXPECT_EQ(code(27), (QVariantList{70.7, 71.7, 72.7}));
    // A line the statement lacks, and codes 28 and 29 even where it has one.
    EXPECT_EQ(code(2), (QVariantList{0.0, 0.0, 0.0}));
    EXPECT_EQ(code(28), (QVariantList{0.0, 0.0, 0.0}));
    EXPECT_EQ(code(29), (QVariantList{0.0, 0.0, 0.0}));
    // The pension part.
    EXPECT_EQ(code(30), (QVariantList{420.0, 421.0, 422.0}));
    EXPECT_EQ(code(38), (QVariantList{9.5, 9.25, 9.125}));
    EXPECT_EQ(code(39), (QVariantList{-41.0, -41.5, -42.0}));
    EXPECT_EQ(code(31), (QVariantList{0.0, 0.0, 0.0}));
    // Only the semester's rows.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO16MOVIMENTO")), 39);
}

TEST_F(SiaiImport, Anexo16IsImportedOnlyAtTheCloseOfASemester)
{
    writeDebtFiles(inst->dataDir, 1);
    // Outside bimesters 3 and 6 the import writes nothing and asks nothing beyond the
    // confirmation.
    for (int bimester : {1, 2, 4, 5}) {
        SCOPED_TRACE(bimester);
        EXPECT_EQ(run({16}, {Answer::Yes}, 0, bimester - 1), RunResult::Success);
        EXPECT_TRUE(ui.waitCaptions.isEmpty());
        EXPECT_EQ(questions().size(), 1);
    }
    SqliteFile siai(inst->siaiPath);
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO16MOVIMENTO")), 0);
}

TEST_F(SiaiImport, Anexo16WithoutItsPensionFileStopsTheRunAndKeepsTheSemester)
{
    // 11 and 26 come after 16 and are plugged, so that any run of them would show.
    plugged = {11, 26};
    writeDebtFiles(inst->dataDir, 1);
    // An Anexo 10 statement for the third bimester, in units, so that Anexo 11's start check
    // passes in these runs.
    writePacket(statement(QStringLiteral("ANX10_577.XML")),
                {{QStringLiteral("BIM"), QStringLiteral("i4")},
                 {QStringLiteral("UNIDADE"), QStringLiteral("i4")}},
                {{"3", "1"}});
    // A first, complete import creates the semester's rows, and all of them are then marked with
    // SaldoExercAnt 5.
    ASSERT_EQ(run({16}, {Answer::Yes}, 0, 2), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    siai.exec(QStringLiteral("UPDATE TABANEXO16MOVIMENTO SET SaldoExercAnt = 5"));

    // A missing AMA file and one without its LINHAMA field must stop the run in the same way.
    for (const bool withoutKey : {false, true}) {
        SCOPED_TRACE(withoutKey);
        if (withoutKey)
            writePacket(statement(QStringLiteral("P632AX02AMA.XML")),
                        {{QStringLiteral("LINHA"), QStringLiteral("string")}}, {{"42"}});
        else
            QFile::remove(statement(QStringLiteral("P632AX02AMA.XML")));
        pluggedRuns.clear();
        // Confirmation and replace are both Yes; the run stops after the replace was agreed, yet
        // the marked rows survive.
        EXPECT_EQ(run({16, 11, 26}, {Answer::Yes, Answer::Yes}, 0, 2), RunResult::Stopped);
        EXPECT_EQ(lastMessage(),
                  QStringLiteral("Atualiza o Módulo do STN e gere o Anexo 02 da RGF!!!"));
        // This message carries no icon.
        EXPECT_EQ(ui.messages.last().icon, MessageIcon::None);
        EXPECT_TRUE(pluggedRuns.isEmpty()) << "the imports after Anexo 16 ran";
        // All 39 marked rows remain, so the semester was not removed.
        EXPECT_EQ(siai.count(QStringLiteral("TABANEXO16MOVIMENTO WHERE SaldoExercAnt = 5")), 39);
    }
}

TEST_F(SiaiImport, Anexo11RoundsToFourDecimalsAndZerosWhatTheStatementLacks)
{
    ASSERT_EQ(run({11}, {Answer::Yes}), RunResult::Success);
    SqliteFile siai(inst->siaiPath);
    auto code = [&](int campo) {
        return siai
            .rows(QStringLiteral("SELECT Inicial, Atualizada, NoBimestre, ateoBimestre, "
                                 "Percentual, RPNP FROM TABANEXO11MOVIMENTO WHERE "
                                 "BimReferencia = '201201' AND Campo = ?"),
                  {campo})
            .value(0);
    };
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO11MOVIMENTO WHERE BimReferencia = '201201'")), 40);
    EXPECT_EQ(code(1), (QVariantList{1234.5679, 2000.5, 300.25, 400.1235, 12.5, 0.0}));
    // Empty amounts count as 0; halves round away from zero.
    EXPECT_EQ(code(2), (QVariantList{500.0, 600.0, 0.0, -10.0001, 0.0, 0.0}));
    EXPECT_EQ(code(40), (QVariantList{0.0, 0.0, 0.0, 0.0, 25.1234, 0.0}));
    EXPECT_EQ(code(3), (QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    // RPNP is zero on every line.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO11MOVIMENTO WHERE RPNP = 0")), 40);
}

TEST_F(SiaiImport, Anexo26ListsTheAccountsThatMovedInTheBimesterOfTheEntityOrFund)
{
    const QString prefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE SANTA LUZIA DO OESTE");
    const QString camara = QStringLiteral("CÂMARA MUNICIPAL DE SANTA LUZIA DO OESTE");
    // Expected row of the general account; saude gives the health fund's account with the idConta
    // passed in, since that number depends on which accounts are listed.
    const QVariantList geral{1,
                             QStringLiteral("001"),
                             QStringLiteral("1234"),
                             QStringLiteral("12345-6"),
                             QStringLiteral("MOVIMENTO GERAL"),
                             prefeitura};
    auto saude = [&](int id) {
        return QVariantList{id,
                            QStringLiteral("104"),
                            QStringLiteral("0456"),
                            QStringLiteral("98765-4"),
                            QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"),
                            prefeitura};
    };
    struct Case {
        const char *name;
        int entity;
        QString fund;
        int bimester;
        QList<QVariantList> rows;
    } cases[] = {
        {"all entities", 0, {}, 1, {geral, saude(2)}},
        {"entity 1", 1, {}, 1, {geral, saude(2)}},
        {"entity 2, no movement", 2, {}, 1, {}},
        // The fund, whatever entity is chosen.
        {"fund 01", 2, QStringLiteral("01"), 1, {saude(1)}},
        // A blank agency stays empty.
        {"entity 2, March",
         2,
         {},
         2,
         {{1, QStringLiteral("001"), QVariant(), QStringLiteral("55555-0"),
           QStringLiteral("CÂMARA MUNICIPAL"), camara}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inst.reset();
        inst = std::make_unique<SiaiInstallation>();
        // Set before run() so that the run is in fund mode for that fund.
        fundCode = c.fund;
        ASSERT_EQ(run({26}, {Answer::Yes}, c.entity, c.bimester - 1), RunResult::Success)
            << lastMessage().toStdString();
        SqliteFile siai(inst->siaiPath);
        // The key puts the bimester number after a fixed prefix, so bimester 2 gives a key ending
        // in 02.
        const QString key = QStringLiteral("20120%1").arg(c.bimester);
        auto rows = siai.rows(QStringLiteral("SELECT idConta, Banco, Agencia, Conta_Corrente, "
                                             "Descricao_Conta, Titular_Conta FROM "
                                             "TABANEXO26EXTRATOS WHERE BimReferencia = ? ORDER BY "
                                             "idConta"),
                              {key});
        // A NULL read from the database becomes a default QVariant, so it compares equal to the
        // QVariant() in the expected rows.
        for (QVariantList &row : rows)
            for (QVariant &v : row)
                if (v.isNull())
                    v = QVariant();
        EXPECT_EQ(rows, c.rows);
        // Each case starts with a new installation, so the whole table holds only this run's rows.
        EXPECT_EQ(siai.count(QStringLiteral("TABANEXO26EXTRATOS")), c.rows.size());
    }
}

} // namespace
