/*
 * Checks how RetornaDiretorio turns a short directory code into a path, using keys from a [ZUVO]
 * section of an INI file written for each test. The fixture points Configuration at zuvo.ini
 * inside a fresh temporary folder, and configure rewrites that file. A test may configure more
 * than once, each call replacing the earlier keys, and TearDown clears the path again. The
 * Servidor key switches to server mode. Year codes subtract from Ano, a ZUVO_8 folder name marks
 * the root, and some codes create their directory as well.
 */
#include "core/shell/config.h"
#include "core/shell/diretorios.h"
#include "core/text/cp1252.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;

namespace
{

// The keys are written as CP1252 bytes, not UTF-8.
QByteArray cp(const QString &text)
{
    return toCp1252(text);
}

class RetornaDiretorioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        // Every call in the test reads its keys from this file.
        Configuration::setFilePath(dir->filePath("zuvo.ini"));
    }
    // An empty path keeps tests outside this suite from reading this file.
    void TearDown() override { Configuration::setFilePath({}); }

    void configure(const QString &zuvoKeys)
    {
        QFile f(Configuration::filePath());
        // Truncate makes each call replace the earlier keys instead of adding to them.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Lines end in CR LF under a single [ZUVO] section, so zuvoKeys must use CR LF too.
        f.write(cp(QStringLiteral("[ZUVO]\r\n") + zuvoKeys));
    }

    // The temporary folder written the product's way: backslashes.
    QString winDir() const { return QDir::toNativeSeparators(dir->path()).replace('/', '\\'); }

    std::unique_ptr<QTemporaryDir> dir;
};

struct Case {
    const char *code;
    const char *expected;
};

void expectAll(const std::initializer_list<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(RetornaDiretorio(QString::fromUtf8(c.code)), QString::fromUtf8(c.expected))
            << "code " << c.code;
}

// Returns the ConfigError message, or an empty string when the code converts without error.
QString conversionError(const QString &code)
{
    try {
        RetornaDiretorio(code);
    } catch (const ConfigError &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST_F(RetornaDiretorioTest, ServerModeCodes)
{
    // Servidor present means server mode. B codes get the srv: prefix before Caminho_Base_Dados; D
    // codes use Diretorio_Servidor.
    configure("Ano=2012\r\nServidor=srv\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n"
              "Diretorio_Servidor=\\\\srv\\ZUVO_8\\BASE\\\r\n");
    // Years worked from Ano=2012: A alone subtracts 1. A number after A, or between the letter and
    // A, subtracts that many, so BA3 and B3A both give 2009. Codes ignore case, and unknown or
    // empty codes give an empty string.
    expectAll({
        {"B", "srv:C:\\ZUVO_8\\BASE\\ARQ2012\\"},
        {"b", "srv:C:\\ZUVO_8\\BASE\\ARQ2012\\"},
        {"BA", "srv:C:\\ZUVO_8\\BASE\\ARQ2011\\"},
        {"BA3", "srv:C:\\ZUVO_8\\BASE\\ARQ2009\\"},
        {"D", "\\\\srv\\ZUVO_8\\BASE\\ARQ2012\\"},
        {"DA", "\\\\srv\\ZUVO_8\\BASE\\ARQ2011\\"},
        {"da2", "\\\\srv\\ZUVO_8\\BASE\\ARQ2010\\"},
        {"B2A", "srv:C:\\ZUVO_8\\BASE\\ARQ2010\\"},
        {"B3A", "srv:C:\\ZUVO_8\\BASE\\ARQ2009\\"},
        {"B4AX", "srv:C:\\ZUVO_8\\BASE\\ARQ2008\\"}, // prefix only
        {"TD", "\\\\srv\\ZUVO_8\\TABDEF\\"},
        {"TB", "srv:C:\\ZUVO_8\\TABDEF\\"},
        {"BK", "C:\\ZUVO_8\\BASE\\ARQ2012\\"},
        {"BKA", "C:\\ZUVO_8\\BASE\\ARQ2011\\"},
        {"BKT", "C:\\ZUVO_8\\BASE\\ARQ2012\\TEMP\\"},
        {"AP", "\\\\srv\\ZUVO_8\\BASE\\"},
        {"EXE", "\\\\srv\\ZUVO_8\\"},
        {"XYZ", ""},
        {"", ""},
    });
}

TEST_F(RetornaDiretorioTest, LocalModeCodes)
{
    // Diretorio_Servidor set but no server: still local mode.
    configure("Ano=2012\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n"
              "Diretorio_Servidor=\\\\srv\\ZUVO_8\\BASE\\\r\n");
    // Without Servidor, every B and D code is built from Caminho_Base_Dados. TD, TB, BKA, BKT and
    // unknown codes such as qualquer all give TABDEF under the ZUVO_8 root.
    expectAll({
        {"B", "C:\\ZUVO_8\\BASE\\ARQ2012\\"},
        {"D", "C:\\ZUVO_8\\BASE\\ARQ2012\\"},
        {"BK", "C:\\ZUVO_8\\BASE\\ARQ2012\\"},
        {"BA", "C:\\ZUVO_8\\BASE\\ARQ2011\\"},
        {"BA3", "C:\\ZUVO_8\\BASE\\ARQ2009\\"},
        {"DA", "C:\\ZUVO_8\\BASE\\ARQ2011\\"},
        {"B2A", "C:\\ZUVO_8\\BASE\\ARQ2010\\"},
        {"B4A", "C:\\ZUVO_8\\BASE\\ARQ2008\\"},
        {"AP", "C:\\ZUVO_8\\BASE\\"},
        {"EXE", "C:\\ZUVO_8\\"},
        {"TD", "C:\\ZUVO_8\\TABDEF\\"},
        {"TB", "C:\\ZUVO_8\\TABDEF\\"},
        {"BKA", "C:\\ZUVO_8\\TABDEF\\"},
        {"BKT", "C:\\ZUVO_8\\TABDEF\\"},
        {"qualquer", "C:\\ZUVO_8\\TABDEF\\"},
    });
}

TEST_F(RetornaDiretorioTest, LinuxServerSeparatorOnlyForUpperCaseLinux)
{
    // The port stays part of the server name. LINUX makes the server-side paths use forward
    // slashes, including ARQ2012/ and TEMP/.
    configure("Ano=2012\r\nServidor=srv/3050\r\nSO_Servidor=LINUX\r\n"
              "Caminho_Base_Dados=/opt/zuvo_8/base/\r\nDiretorio_Servidor=Z:\\base\\\r\n");
    expectAll({
        {"B", "srv/3050:/opt/zuvo_8/base/ARQ2012/"},
        {"BA", "srv/3050:/opt/zuvo_8/base/ARQ2011/"},
        {"BK", "/opt/zuvo_8/base/ARQ2012/"},
        {"BKT", "/opt/zuvo_8/base/ARQ2012/TEMP/"},
        // Default TABDEF base: the root of the base path, marker upper case.
        {"TB", "srv/3050:/opt/ZUVO_8/TABDEF/"},
        // The workstation's side stays a Windows path.
        {"D", "Z:\\base\\ARQ2012\\"},
        // No marker: the path is its own root.
        {"TD", "Z:\\base\\TABDEF\\"},
    });

    // Lower-case linux is not recognised, so the path ends with a Windows backslash after ARQ2012.
    configure("Ano=2012\r\nServidor=srv\r\nSO_Servidor=linux\r\n"
              "Caminho_Base_Dados=/opt/zuvo_8/base/\r\n");
    EXPECT_EQ(RetornaDiretorio("B"), "srv:/opt/zuvo_8/base/ARQ2012\\");
}

TEST_F(RetornaDiretorioTest, TableDefinitionServerAndBase)
{
    // ServidorTABDEF and Caminho_Base_Dados_TABDEF replace the server and base for TB.
    configure("Ano=2012\r\nServidor=srv\r\nServidorTABDEF=tabsrv\r\n"
              "Caminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n"
              "Caminho_Base_Dados_TABDEF=D:\\DEF\\\r\n");
    EXPECT_EQ(RetornaDiretorio("TB"), "tabsrv:D:\\DEF\\TABDEF\\");
    // Without Diretorio_Servidor the server root is empty.
    EXPECT_EQ(RetornaDiretorio("TD"), "\\TABDEF\\");
    EXPECT_EQ(RetornaDiretorio("EXE"), "\\");
}

TEST_F(RetornaDiretorioTest, RootMarkerIsFoundInAnyCaseAndWrittenUpperCase)
{
    // zuvo_8 matches the marker regardless of case. TD and EXE rewrite it as ZUVO_8, while B keeps
    // the path as typed.
    configure("Ano=2012\r\nCaminho_Base_Dados=d:\\zuvo_8\\cidades\\x\\\r\n");
    EXPECT_EQ(RetornaDiretorio("TD"), "d:\\ZUVO_8\\TABDEF\\");
    EXPECT_EQ(RetornaDiretorio("EXE"), "d:\\ZUVO_8\\");
    EXPECT_EQ(RetornaDiretorio("B"), "d:\\zuvo_8\\cidades\\x\\ARQ2012\\");

    // With no marker in the path, TD uses the whole path as the root.
    configure("Ano=2012\r\nCaminho_Base_Dados=C:\\DADOS\\\r\n");
    EXPECT_EQ(RetornaDiretorio("TD"), "C:\\DADOS\\TABDEF\\");
    // Only a whole folder name matches, so Zuvo_8backup is skipped. The root ends at the last
    // zuvo_8, without a trailing backslash.
    EXPECT_EQ(rootDirectory("x\\Zuvo_8backup\\zuvo_8\\"), "x\\ZUVO_8");
}

TEST_F(RetornaDiretorioTest, MissingKeysBuildFromEmptyTexts)
{
    configure("");
    EXPECT_EQ(RetornaDiretorio("D"), "ARQ\\");
    EXPECT_EQ(RetornaDiretorio("TD"), "\\TABDEF\\");
    QFile::remove(Configuration::filePath());
    EXPECT_EQ(RetornaDiretorio("B"), "ARQ\\");
}

TEST_F(RetornaDiretorioTest, YearArithmeticNeedsIntegers)
{
    // A non-numeric Ano is copied as it is into B, but every code that subtracts years throws
    // ConfigError quoting the value.
    configure("Ano=dois mil\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n");
    EXPECT_EQ(RetornaDiretorio("B"), "C:\\ZUVO_8\\BASE\\ARQdois mil\\");
    for (const char *code : {"BA", "DA", "B2A", "B3A", "B4A"})
        EXPECT_EQ(conversionError(code),
                  "Ano do arquivo de configuração: 'dois mil' não é um número inteiro válido!")
            << code;

    configure("Ano=2012\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n");
    // The count after A must be an integer too; the message quotes the code and the bad part.
    EXPECT_EQ(conversionError("BAX"),
              "Código de diretório BAX: 'X' não é um número inteiro válido!");

    // An empty Ano fails only for codes that do arithmetic.
    configure("Ano=\r\nServidor=srv\r\n");
    EXPECT_FALSE(conversionError("BKA").isEmpty());
    EXPECT_EQ(RetornaDiretorio("BK"), "ARQ\\"); // no arithmetic, no error
}

TEST_F(RetornaDiretorioTest, LocalModeCreatesItsWorkingDirectories)
{
    // A backslash base path inside the temporary folder; localPath turns it into a path that QDir
    // can check.
    const QString base = winDir() + "\\ZUVO_8\\BASE\\";
    // ARQ2012 must exist first, because creating codes fail when the parent is missing, as a later
    // test shows.
    ASSERT_TRUE(QDir().mkpath(dir->filePath("ZUVO_8/BASE/ARQ2012")));
    configure("Ano=2012\r\nCaminho_Base_Dados=" + base + "\r\n");

    const struct {
        const char *code;
        QString expected;
    } cases[] = {
        {"BKAD", base + "ARQ2012\\BCK\\"},
        {"BKAB", base + "ARQ2012\\BCK\\"},
        {"TPB", base + "ARQ2012\\TEMP\\"},
        {"TPD", base + "ARQ2012\\TEMP\\"},
        {"DE", base + "ARQ2012\\EXPORTA\\"},
        {"DI", base + "ARQ2012\\IMPORTA\\"},
        {"RTM", base + "RTM\\"},
    };
    // Each creating code returns its path and leaves the folder on disk; RTM sits directly under
    // the base.
    for (const auto &c : cases) {
        EXPECT_EQ(RetornaDiretorio(c.code), c.expected) << c.code;
        EXPECT_TRUE(QDir(localPath(c.expected)).exists()) << c.code;
    }
    // Asking again for an existing directory is fine.
    EXPECT_EQ(RetornaDiretorio("DE"), base + "ARQ2012\\EXPORTA\\");
    // Codes that only name a directory do not create it.
    EXPECT_EQ(RetornaDiretorio("BA"), base + "ARQ2011\\");
    // BA only names ARQ2011; nothing is created for it.
    EXPECT_FALSE(QDir(localPath(base + "ARQ2011\\")).exists());
}

TEST_F(RetornaDiretorioTest, ServerModeCreatesOnTheWorkstationSide)
{
    const QString share = winDir() + "\\share\\ZUVO_8\\BASE\\";
    ASSERT_TRUE(QDir().mkpath(dir->filePath("share/ZUVO_8/BASE/ARQ2012")));
    // In server mode, the returned B paths are the server's, but the folders are created under
    // Diretorio_Servidor on this machine.
    configure("Ano=2012\r\nServidor=srv\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n"
              "Diretorio_Servidor=" +
              share + "\r\n");

    EXPECT_EQ(RetornaDiretorio("BKAB"), "C:\\ZUVO_8\\BASE\\ARQ2012\\BCK\\");
    EXPECT_TRUE(QDir(dir->filePath("share/ZUVO_8/BASE/ARQ2012/BCK")).exists());
    EXPECT_EQ(RetornaDiretorio("TPB"), "C:\\ZUVO_8\\BASE\\ARQ2012\\TEMP\\");
    EXPECT_TRUE(QDir(dir->filePath("share/ZUVO_8/BASE/ARQ2012/TEMP")).exists());
    // D-side codes return paths under the share itself.
    EXPECT_EQ(RetornaDiretorio("BKAD"), share + "ARQ2012\\BCK\\");
    EXPECT_EQ(RetornaDiretorio("TPD"), share + "ARQ2012\\TEMP\\");
    EXPECT_EQ(RetornaDiretorio("DE"), share + "ARQ2012\\EXPORTA\\");
    EXPECT_EQ(RetornaDiretorio("DI"), share + "ARQ2012\\IMPORTA\\");
    EXPECT_EQ(RetornaDiretorio("RTM"), share + "RTM\\");
    for (const char *sub : {"EXPORTA", "IMPORTA"})
        EXPECT_TRUE(QDir(dir->filePath("share/ZUVO_8/BASE/ARQ2012/") + sub).exists()) << sub;
    EXPECT_TRUE(QDir(dir->filePath("share/ZUVO_8/BASE/RTM")).exists());
}

TEST_F(RetornaDiretorioTest, DirectoryWhoseParentIsMissingCannotBeCreated)
{
    const QString base = winDir() + "\\ZUVO_8\\BASE\\";
    // ARQ2012 is not created here, so every creating code below finds its parent missing.
    configure("Ano=2012\r\nCaminho_Base_Dados=" + base + "\r\n"); // ARQ2012 missing
    for (const char *code : {"DE", "TPD", "BKAB"}) {
        try {
            RetornaDiretorio(code);
            ADD_FAILURE() << "no error for " << code;
        } catch (const ConfigError &e) {
            EXPECT_TRUE(
                e.message().startsWith("Não é possível criar o diretório: " + base + "ARQ2012\\"))
                << e.message().toStdString();
        }
    }
    // The failure creates nothing, not even the missing parent.
    EXPECT_FALSE(QDir(dir->filePath("ZUVO_8/BASE/ARQ2012")).exists());
}

// Outside Windows, localPath turns backslashes into slashes and keeps spaces; on Windows the path
// is unchanged.
TEST(LocalPath, BackslashesAreSeparatorsOnLinux)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(localPath("C:\\a\\b\\"), "C:\\a\\b\\");
#else
    EXPECT_EQ(localPath("\\tmp\\a b\\ZUVO2012.FDB"), "/tmp/a b/ZUVO2012.FDB");
    EXPECT_EQ(localPath("/tmp/x/"), "/tmp/x/");
#endif
}
