/*
 * Tests how the accounting databases of the configured year and of the year before are located
 * from the [ZUVO] keys, and how they are then opened. Each test gets its own temporary folder, and
 * Configuration is pointed at a zuvo.ini inside it that exists only once configure writes it.
 * locateConexao and locateConexaoAnt build database names from Ano, Servidor and
 * Caminho_Base_Dados, and report configuration faults as ConfigError. openConexao and
 * openConexaoAnt also connect, and they report every fault as a false result with error text
 * instead.
 */
#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QDir>

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;

namespace
{

// The file path is set for every test, but no file is written here, so a test that never calls
// configure sees a missing configuration.
class ConexoesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting the pointer in SetUp gives each test a fresh, empty folder.
        dir.reset(test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        Configuration::setFilePath(dir->filePath("zuvo.ini"));
    }
    // Clearing the path keeps later tests from reading a zuvo.ini in a folder that no longer
    // exists.
    void TearDown() override { Configuration::setFilePath({}); }

    // Callers pass their own CRLF-terminated key lines after the section header; Truncate lets a
    // test replace its configuration part way through.
    void configure(const QByteArray &zuvoKeys)
    {
        QFile f(Configuration::filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[ZUVO]\r\n" + zuvoKeys);
    }

    // Returns the ConfigError message, or an empty string when the locate function succeeds; any
    // other exception type escapes and fails the test.
    QString configError(AccountingDatabase (*locate)())
    {
        try {
            locate();
        } catch (const ConfigError &e) {
            return e.message();
        }
        return {};
    }

    std::unique_ptr<QTemporaryDir> dir;
};

} // namespace

TEST_F(ConexoesTest, ServerDatabasesKeepTheServerForm)
{
    configure("Ano=2012\r\nServidor=srv\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n");
    const AccountingDatabase current = locateConexao();
    EXPECT_EQ(current.year, "2012");
    // With Servidor set, the name is the server, a colon, the base path, then
    // ARQ<year>\ZUVO<year>.FDB, so Ano=2012 gives ARQ2012\ZUVO2012.FDB and the previous database
    // uses 2011.
    EXPECT_EQ(current.name, "srv:C:\\ZUVO_8\\BASE\\ARQ2012\\ZUVO2012.FDB");
    EXPECT_EQ(current.clientName, current.name);
    const AccountingDatabase previous = locateConexaoAnt();
    EXPECT_EQ(previous.year, "2011");
    EXPECT_EQ(previous.name, "srv:C:\\ZUVO_8\\BASE\\ARQ2011\\ZUVO2011.FDB");
    EXPECT_EQ(previous.clientName, previous.name);
}

TEST_F(ConexoesTest, LocalDatabasesAreOpenedByTheirLocalPath)
{
    configure("Ano=2012\r\nCaminho_Base_Dados=\\dados\\ZUVO_8\\BASE\\\r\n");
    const AccountingDatabase current = locateConexao();
    EXPECT_EQ(current.name, "\\dados\\ZUVO_8\\BASE\\ARQ2012\\ZUVO2012.FDB");
    const AccountingDatabase previous = locateConexaoAnt();
    EXPECT_EQ(previous.name, "\\dados\\ZUVO_8\\BASE\\ARQ2011\\ZUVO2011.FDB");
#ifdef Q_OS_WIN
    EXPECT_EQ(current.clientName, current.name);
#else
    EXPECT_EQ(current.clientName, "/dados/ZUVO_8/BASE/ARQ2012/ZUVO2012.FDB");
    EXPECT_EQ(previous.clientName, "/dados/ZUVO_8/BASE/ARQ2011/ZUVO2011.FDB");
#endif
    // accountingParams fills the fixed login, dialect 3 and WIN1252 around whatever database name
    // it is given.
    const db::ConnectionParams p = accountingParams(current.clientName);
    EXPECT_EQ(p.database, current.clientName);
    EXPECT_EQ(p.user, "KVTZUVO8");
    EXPECT_EQ(p.password, "wobl");
    EXPECT_EQ(p.dialect, 3);
    EXPECT_EQ(p.charset, "WIN1252");
}

TEST_F(ConexoesTest, ConfigurationProblemsAreExplained)
{
    // No zuvo.ini has been written yet, so the missing file is the first fault reported.
    EXPECT_TRUE(configError(locateConexao).startsWith("Arquivo de configuração não encontrado"));
    configure("Ano=abc\r\n");
    EXPECT_EQ(configError(locateConexaoAnt),
              "O exercício informado no arquivo de configuração (Ano=abc) não é um número!");
    // Both lookups validate Ano the same way, so both give one message.
    EXPECT_EQ(configError(locateConexao), configError(locateConexaoAnt));
    configure("Servidor=srv\r\n");
    // A missing Ano gives a different message from a non-numeric one.
    EXPECT_TRUE(configError(locateConexao).contains("não está informado"));
}

namespace
{

// A year's database where the product keeps it: <base>ARQ<year>/ZUVO<year>.FDB.
void createYearDatabase(const QString &base, const QString &year, const QString &server = {})
{
    // Slash-separated paths; the folder is opened to other users so that a server running under
    // its own account can create and open the file.
    const QString folder = base + "/ARQ" + year;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOther |
                                      QFile::ReadOther | QFile::ExeOther);
    db::Connection c;
    const QString file = folder + "/ZUVO" + year + ".FDB";
    // When a server is given, the file is created through it as server:path instead of by the
    // local client.
    c.create(accountingParams(server.isEmpty() ? file : server + ':' + file));
    // The single CADCLI row holds the year, so a test can tell which year's database a connection
    // actually reached.
    c.execute("CREATE TABLE CADCLI (MEXER CHAR(4))");
    c.execute("INSERT INTO CADCLI (MEXER) VALUES (?)", {year});
    c.close();
}

} // namespace

TEST_F(ConexoesTest, OpensTheLocalDatabaseOfTheConfiguredYear)
{
    const QString base = dir->filePath("ZUVO_8/BASE");
    createYearDatabase(base, "2012");
    // Written the product's way, with backslashes.
    configure(
        ("Ano=2012\r\nCaminho_Base_Dados=" + QString(base).replace('/', '\\') + "\\\r\n").toUtf8());

    db::Connection conexao;
    QString error, year;
    // openConexao also returns the configured year through its out parameter.
    ASSERT_TRUE(openConexao(conexao, &error, &year)) << error.toStdString();
    EXPECT_EQ(year, "2012");
    EXPECT_EQ(db::queryValue(conexao, "SELECT MEXER FROM CADCLI").toString(), "2012");

    // No database of the year before: explained, connection left closed.
    db::Connection anterior;
    // Only the 2012 file exists so far, so the year-before lookup finds no ARQ2011 database and
    // leaves the connection closed.
    EXPECT_FALSE(openConexaoAnt(anterior, &error, &year));
    EXPECT_FALSE(anterior.isOpen());
    EXPECT_TRUE(error.startsWith("Base de dados não encontrada: " + locateConexaoAnt().name))
        << error.toStdString();

    createYearDatabase(base, "2011");
    ASSERT_TRUE(openConexaoAnt(anterior, &error, &year)) << error.toStdString();
    EXPECT_EQ(year, "2012"); // the configured year, not the database's
    EXPECT_EQ(db::queryValue(anterior, "SELECT MEXER FROM CADCLI").toString(), "2011");
}

TEST_F(ConexoesTest, ConfigurationProblemsStopBeforeTheDatabase)
{
    db::Connection c;
    QString error;
    EXPECT_FALSE(openConexao(c, &error));
    EXPECT_TRUE(error.startsWith("Arquivo de configuração não encontrado: "))
        << error.toStdString();
    // The letter O in place of a zero makes Ano non-numeric.
    configure("Ano=2O12\r\n");
    EXPECT_FALSE(openConexaoAnt(c, &error));
    EXPECT_EQ(error,
              "O exercício informado no arquivo de configuração (Ano=2O12) não é um número!");
}

TEST_F(ConexoesTest, ServerThatDoesNotAnswerIsExplained)
{
    // Nothing listens on port 1 of the loopback.
    configure("Ano=2012\r\nServidor=127.0.0.1/1\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n");
    db::Connection c;
    QString error;
    EXPECT_FALSE(openConexao(c, &error));
    EXPECT_TRUE(error.startsWith("Não foi possível conectar ao servidor 127.0.0.1 da base de dados "
                                 "127.0.0.1/1:C:\\ZUVO_8\\BASE\\ARQ2012\\ZUVO2012.FDB!"))
        << error.toStdString();
}

TEST_F(ConexoesTest, ServerDatabaseIsOpenedByTheServerAndChecksTheLogin)
{
    QUORV8_REQUIRE_FB_SERVER();
    // The server runs as its own user: a folder it can reach.
    QTemporaryDir shared(QStringLiteral("/tmp/quorv8-shelltest-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    QFile::setPermissions(shared.path(), QFile::permissions(shared.path()) | QFile::WriteOther |
                                             QFile::ReadOther | QFile::ExeOther);
    const QString server = test::firebirdServer();
    createYearDatabase(shared.path(), "2012", server);
    configure(("Ano=2012\r\nServidor=" + server +
               "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + shared.path() + "/\r\n")
                  .toUtf8());

    const AccountingDatabase target = locateConexao();
    // With SO_Servidor=LINUX, the slash path is kept as written after the server prefix.
    EXPECT_EQ(target.clientName, server + ':' + shared.path() + "/ARQ2012/ZUVO2012.FDB");
    db::Connection c;
    QString error;
    ASSERT_TRUE(openConexao(c, &error)) << error.toStdString();
    EXPECT_EQ(db::queryValue(c, "SELECT MEXER FROM CADCLI").toString(), "2012");
    c.close();

    // These are the same parameters openConexao would use except for the password, so only the
    // login check can fail; the message names target.name, not the client name.
    db::ConnectionParams wrong = accountingParams(target.clientName);
    wrong.password = "errada";
    EXPECT_FALSE(openAccountingDatabase(c, wrong, target.name, &error));
    EXPECT_TRUE(error.startsWith("Usuário ou senha inválidos para a base de dados " + target.name))
        << error.toStdString();
    // Let the server drop its hold on the file before the folder goes.
    QFile::remove(shared.path() + "/ARQ2012/ZUVO2012.FDB");
}
