#include "shell/conexoes.h"
#include "shell/config.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;

namespace
{

class ConexoesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        Configuration::setFilePath(dir->filePath("zuvo.ini"));
    }
    void TearDown() override { Configuration::setFilePath({}); }

    void configure(const QByteArray &zuvoKeys)
    {
        QFile f(Configuration::filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[ZUVO]\r\n" + zuvoKeys);
    }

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
    const db::ConnectionParams p = accountingParams(current.clientName);
    EXPECT_EQ(p.database, current.clientName);
    EXPECT_EQ(p.user, "KVTZUVO8");
    EXPECT_EQ(p.password, "wobl");
    EXPECT_EQ(p.dialect, 3);
    EXPECT_EQ(p.charset, "WIN1252");
}

TEST_F(ConexoesTest, ConfigurationProblemsAreExplained)
{
    EXPECT_TRUE(configError(locateConexao).startsWith("Arquivo de configuração não encontrado"));
    configure("Ano=abc\r\n");
    EXPECT_EQ(configError(locateConexaoAnt),
              "O exercício informado no arquivo de configuração (Ano=abc) não é um número!");
    EXPECT_EQ(configError(locateConexao), configError(locateConexaoAnt));
    configure("Servidor=srv\r\n");
    EXPECT_TRUE(configError(locateConexao).contains("não está informado"));
}
