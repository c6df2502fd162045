// The SIAI link's ODBC road, the one an Access file (Siai.mdb) takes: here
// the SQLite ODBC driver, registered in a test-local odbcinst.ini, stands in
// for the Access driver, so the whole import runs through unixODBC and Qt's
// ODBC driver.

#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/siai_link.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"
#include "support/siai_fixture.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using quorv8::test::SiaiInstallation;
using quorv8::test::SqliteFile;

namespace
{

// Section name written into the test-local odbcinst.ini and also put in QUORV8_SIAI_ODBC_DRIVER,
// so the Driver={...} part of the expected connection string in the first test is built from this
// same text.
const char *const kStandIn = "QUORV8 SQLite stand-in for Access";

// Returns the first libsqlite3odbc.so that exists, checking the directories in list order, or an
// empty string when none does; an empty result makes SetUp skip every test of the suite.
QString sqliteOdbcDriver()
{
    // The multiarch directories for x86_64 and aarch64 are checked first, then the generic library
    // directories.
    for (const QString dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                              "/usr/lib/odbc", "/usr/lib64", "/usr/local/lib"}) {
        const QString path = dir + QStringLiteral("/libsqlite3odbc.so");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// One database and one ODBC configuration directory serve the whole suite, while each test gets a
// fresh SiaiInstallation and its own pair of environment variables.
class SiaiOdbc : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The unique_ptr takes ownership of the directory that makeTempDir returns, so
        // TearDownTestSuite removes it with reset.
        s_odbcDir.reset(test::makeTempDir());
        s_driver = sqliteOdbcDriver();
        if (!s_driver.isEmpty()) {
            QFile ini(s_odbcDir->filePath(QStringLiteral("odbcinst.ini")));
            if (ini.open(QIODevice::WriteOnly)) {
                // Writes an entry of the form "[name]\nDescription=SQLite3 ODBC\nDriver=<library
                // path>\n"; the bracketed name is what the connection string's Driver={...} refers
                // to.
                ini.write("[" + QByteArray(kStandIn) +
                          "]\nDescription=SQLite3 ODBC\nDriver=" + s_driver.toUtf8() + "\n");
                ini.close();
            }
            // unixODBC reads its driver list from here, before any connection.
            qputenv("ODBCSYSINI", s_odbcDir->path().toUtf8());
        }
        // The database is built even when the ODBC pieces are missing, because skipping happens
        // only in SetUp; the schema script runs first and the two fixture scripts after it, the
        // fixtures by relative path.
        s_db = new test::TempDatabase;
        s_db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        s_db->runScript(QStringLiteral("fixtures/tiny.sql"));
        s_db->runScript(QStringLiteral("fixtures/siai_extra.sql"));
    }
    static void TearDownTestSuite()
    {
        // s_db is set back to nullptr so nothing left behind points at the freed database.
        delete s_db;
        s_db = nullptr;
        s_odbcDir.reset();
    }

    void SetUp() override
    {
        // Both checks run before any environment change, so a skipped test leaves nothing for
        // TearDown to undo but an empty inst.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            GTEST_SKIP() << "Qt's ODBC driver is not installed (libqt6sql6-odbc)";
        if (s_driver.isEmpty())
            GTEST_SKIP() << "the SQLite ODBC driver is not installed (libsqliteodbc)";
        qputenv("QUORV8_SIAI_ODBC_DRIVER", kStandIn);
        qputenv("QUORV8_SIAI_ODBC_PATH_KEY", "Database");
        // Each test gets a new installation whose SIAI file is named Siai.mdb, so imports made by
        // one test are never seen by the next.
        inst = std::make_unique<SiaiInstallation>(QStringLiteral("Siai.mdb"));
    }
    void TearDown() override
    {
        inst.reset();
        // Cleared so the overrides do not carry over into other suites running in the same
        // process.
        qunsetenv("QUORV8_SIAI_ODBC_DRIVER");
        qunsetenv("QUORV8_SIAI_ODBC_PATH_KEY");
    }

    // Runs one whole generation for the given annexes, answering prompts from the list in order,
    // with the SIAI import phase for exercise 2012; ui is reset first so that the texts printed on
    // failure belong to this run alone.
    RunResult run(const QList<int> &annexes, const QList<Answer> &answers)
    {
        ui = ScriptedInteraction();
        ui.answers = answers;
        RunInputs in;
        in.outputFolder = inst->outDir;
        in.annexes = annexes;
        // The phase, env and ui are passed by pointer; phase and env are locals that live until
        // r.run returns, and ui is a member so the test can read its texts afterwards.
        siai::SiaiImportPhase phase(&s_db->connection(), QStringLiteral("2012"));
        RunEnvironment env;
        env.conexao = &s_db->connection();
        env.interaction = &ui;
        env.imports = &phase;
        GenerationRun r(env);
        return r.run(in);
    }

    static test::TempDatabase *s_db;
    static std::unique_ptr<QTemporaryDir> s_odbcDir;
    static QString s_driver;
    std::unique_ptr<SiaiInstallation> inst;
    ScriptedInteraction ui;
};

test::TempDatabase *SiaiOdbc::s_db = nullptr;
std::unique_ptr<QTemporaryDir> SiaiOdbc::s_odbcDir;
QString SiaiOdbc::s_driver;

// Checks the connection string, then opens the file through the link and queries it with a bound
// parameter: the Anexo 05 field list holds CAMPO 22 but not 23.
TEST_F(SiaiOdbc, AccessFileOpensThroughTheOdbcDriver)
{
    EXPECT_EQ(siai::odbcConnectionString(QStringLiteral("/x/Siai.mdb")),
              QStringLiteral("Driver={") + QString::fromLatin1(kStandIn) +
                  QStringLiteral("};Database=/x/Siai.mdb;"));
    siai::SiaiLink link;
    link.open(inst->siaiPath);
    EXPECT_EQ(link.driverName(), QStringLiteral("QODBC"));
    EXPECT_TRUE(
        link.hasRows(QStringLiteral("SELECT * FROM tabanexo05campos WHERE CAMPO = ?"), {22}));
    EXPECT_FALSE(
        link.hasRows(QStringLiteral("SELECT * FROM tabanexo05campos WHERE CAMPO = ?"), {23}));
}

TEST_F(SiaiOdbc, ImportsReplaceAndRollBackThroughOdbc)
{
    // The first run imports four annexes into an empty SIAI file.
    ASSERT_EQ(run({3, 5, 7, 12}, {Answer::Yes, Answer::No}), RunResult::Success)
        << ui.texts().join(u'\n').toStdString();
    {
        SqliteFile siai(inst->siaiPath);
        // The Anexo 03 rows come to 3 * 28, and 28 is the number of lines in the Anexo 03 field
        // list whose ESFERA is not 'E'; Anexo 05 has 22 rows and Anexo 12 has 31, one per line of
        // their field lists.
        EXPECT_EQ(siai.count(QStringLiteral("tabanexo03movimento")), 3 * 28);
        EXPECT_EQ(siai.value(QStringLiteral("SELECT valor FROM tabanexo03movimento WHERE campo = "
                                            "'3' AND anomes = 'PA01'"))
                      .toDouble(),
                  4362000.0);
        EXPECT_EQ(siai.count(QStringLiteral("TABANEXO05MOVIMENTO")), 22);
        EXPECT_EQ(siai.value(QStringLiteral("SELECT bimatual FROM TABANEXO05MOVIMENTO WHERE "
                                            "Campo = 22"))
                      .toDouble(),
                  -350000.5);
        EXPECT_EQ(siai.count(QStringLiteral("TABANEXO07MOVIMENTO")), 4);
        EXPECT_EQ(siai.count(QStringLiteral("TABANEXO12MOVIMENTO")), 31);
        // Hand edits that mark the rows, so the next run shows whether Anexo 03 is updated and
        // Anexo 07 rewritten.
        siai.exec(QStringLiteral("UPDATE tabanexo03movimento SET valor = 1 WHERE campo = '3'"));
        siai.exec(QStringLiteral("UPDATE TABANEXO07MOVIMENTO SET orgao = 'X'"));
    }

    // Replaced: Anexo 03 updated in place, Anexo 07 rewritten.
    ASSERT_EQ(run({3, 7}, {Answer::Yes, Answer::Yes, Answer::No, Answer::Yes}), RunResult::Success)
        << ui.texts().join(u'\n').toStdString();
    {
        SqliteFile siai(inst->siaiPath);
        EXPECT_EQ(siai.count(QStringLiteral("tabanexo03movimento")), 3 * 28);
        EXPECT_EQ(siai.value(QStringLiteral("SELECT valor FROM tabanexo03movimento WHERE campo = "
                                            "'3' AND anomes = '012012'"))
                      .toDouble(),
                  415000.0);
        EXPECT_EQ(siai.count(QStringLiteral("TABANEXO07MOVIMENTO WHERE orgao = 'X'")), 0);
        EXPECT_EQ(siai.count(QStringLiteral("TABANEXO07MOVIMENTO")), 4);
        siai.exec(QStringLiteral("UPDATE TABANEXO07MOVIMENTO SET orgao = 'X'"));
        // Dropping a column that the Anexo 07 import writes makes the third run fail partway,
        // after the marks have been set again.
        siai.exec(QStringLiteral("ALTER TABLE TABANEXO07MOVIMENTO DROP COLUMN RPNPAPagar"));
    }

    // A column missing: the period's former rows stay.
    EXPECT_EQ(run({7}, {Answer::Yes, Answer::Yes}), RunResult::Failed);
    SqliteFile siai(inst->siaiPath);
    // All 4 marked rows survive, so the failed run's removal of the period's rows did not remain.
    EXPECT_EQ(siai.count(QStringLiteral("TABANEXO07MOVIMENTO WHERE orgao = 'X'")), 4);
}

#ifndef Q_OS_WIN
// Without the two override variables the link looks for the Access driver, and on a system without
// it open must throw a SiaiError whose message names the file, leaving the link closed; this test
// is built only on non-Windows systems.
TEST_F(SiaiOdbc, AccessFileWithoutTheAccessDriverIsExplained)
{
    qunsetenv("QUORV8_SIAI_ODBC_DRIVER");
    qunsetenv("QUORV8_SIAI_ODBC_PATH_KEY");
    siai::SiaiLink link;
    try {
        link.open(inst->siaiPath);
        // Reached only when open returned instead of throwing.
        FAIL() << "an Access driver was found";
    } catch (const siai::SiaiError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("precisa do driver ODBC do Microsoft "
                                                        "Access, que não existe neste sistema")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(inst->siaiPath));
    }
    EXPECT_FALSE(link.isOpen());
}
#endif

} // namespace
