/*
 * Runs the quorv8 executable's paths and layouts commands as a user would and checks what they
 * print and their exit codes. Each PathsCommand test writes its own INI file into a fresh
 * temporary folder, with CRLF line ends and backslashed paths, runs the program on it, and
 * compares the labelled lines found by lineOf. Failing cases must write their message to standard
 * error and exit with code 2. The last test asks layouts for one file's record types with their
 * positions and widths, then for every file, then for an unknown one.
 */
#include "support/qt_printers.h"
#include "support/quorv8_process.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using quorv8::test::ProcessResult;
using quorv8::test::runQuorv8;

// An ASSERT inside a void helper returns only from the helper; the calling test keeps running and
// fails later on the missing contents.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The line that starts with label (after the indentation).
QString lineOf(const QString &out, const QString &label)
{
    // Appending a space to the label keeps "B" from matching the "BA" line; the match is returned
    // trimmed, and an empty string when no line starts with the label.
    for (const QString &line : out.split('\n'))
        if (line.trimmed().startsWith(label + ' '))
            return line.trimmed();
    return {};
}

class PathsCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The unique_ptr takes ownership of the directory makeTempDir returns, which is checked
        // before any path is taken from it.
        dir.reset(quorv8::test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        // The product's way of writing the folder: with backslashes.
        win = dir->path().replace('/', '\\');
        // The name contains a space, so the printed configuration path must carry the whole name.
        ini = dir->filePath("config local.ini");
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString win;
    QString ini;
};

} // namespace

TEST_F(PathsCommand, LocalInstallationListsDirectoriesAndDatabases)
{
    ASSERT_TRUE(QDir().mkpath(dir->filePath("ZUVO_8/BASE/ARQ2012")));
    ASSERT_TRUE(QDir().mkpath(dir->filePath("ZUVO_8/TABDEF")));
    writeFile(dir->filePath("ZUVO_8/BASE/ARQ2012/ZUVO2012.FDB"), "");
    // The INI names the BASE folder with backslashes and a trailing one; the year 2012 picks
    // ARQ2012 under it.
    writeFile(
        ini, ("[ZUVO]\r\nAno=2012\r\nCaminho_Base_Dados=" + win + "\\ZUVO_8\\BASE\\\r\n").toUtf8());

    const ProcessResult r = runQuorv8({"paths", "--config", ini});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString base = win + "\\ZUVO_8\\BASE\\";
    EXPECT_TRUE(r.out.contains("Arquivo de configuração: " + ini)) << r.out.toStdString();
    // Each label is padded to 16 characters before the path: "D" plus 15 spaces, "BA" plus 14.
    EXPECT_EQ(lineOf(r.out, "D"), "D               " + base + "ARQ2012\\  [existe]");
    EXPECT_EQ(lineOf(r.out, "B"), "B               " + base + "ARQ2012\\  [existe]");
    // BA is the previous year's folder, ARQ2011, which was not created and is reported as missing.
    EXPECT_EQ(lineOf(r.out, "BA"), "BA              " + base + "ARQ2011\\  [não existe]");
    // TD is the TABDEF folder beside BASE under ZUVO_8, created above.
    EXPECT_EQ(lineOf(r.out, "TD"), "TD              " + win + "\\ZUVO_8\\TABDEF\\  [existe]");
    EXPECT_TRUE(lineOf(r.out, "Atual").endsWith(base + "ARQ2012\\ZUVO2012.FDB  [existe]"));
    // The previous year's database is looked up in ARQ2011 as ZUVO2011.FDB and is missing.
    EXPECT_TRUE(lineOf(r.out, "Anterior").endsWith(base + "ARQ2011\\ZUVO2011.FDB  [não existe]"));
#ifndef Q_OS_WIN
    // The path this machine opens is shown beside the product's text.
    EXPECT_TRUE(r.out.contains("aqui: " + dir->filePath("ZUVO_8/BASE/ARQ2012/ZUVO2012.FDB")));
#endif
}

TEST_F(PathsCommand, ServerInstallationIsCheckedThroughTheSharedFolder)
{
    ASSERT_TRUE(QDir().mkpath(dir->filePath("share/ZUVO_8/BASE/ARQ2011")));
    writeFile(dir->filePath("share/ZUVO_8/BASE/ARQ2011/ZUVO2011.FDB"), "");
    // Caminho_Base_Dados is the server's own path and Diretorio_Servidor the shared folder this
    // machine reaches; only ARQ2011 exists in the share.
    writeFile(ini,
              ("[ZUVO]\r\nAno=2012\r\nServidor=srv\r\nCaminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n"
               "Diretorio_Servidor=" +
               win + "\\share\\ZUVO_8\\BASE\\\r\n")
                  .toUtf8());

    // --config before the command works as well.
    const ProcessResult r = runQuorv8({"--config", ini, "paths"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Server paths are printed as the server name, a colon and Caminho_Base_Dados, while their
    // existence is checked through the share: ARQ2012 is absent there.
    EXPECT_EQ(lineOf(r.out, "B"), "B               srv:C:\\ZUVO_8\\BASE\\ARQ2012\\  [não existe]");
    EXPECT_EQ(lineOf(r.out, "BA"), "BA              srv:C:\\ZUVO_8\\BASE\\ARQ2011\\  [existe]");
    EXPECT_TRUE(lineOf(r.out, "Atual")
                    .endsWith("srv:C:\\ZUVO_8\\BASE\\ARQ2012\\ZUVO2012.FDB  [não existe]"));
    EXPECT_TRUE(lineOf(r.out, "Anterior")
                    .endsWith("srv:C:\\ZUVO_8\\BASE\\ARQ2011\\ZUVO2011.FDB  [existe]"));
    // TD is printed as a local path under the share, not in the srv: form, and TABDEF was never
    // created there.
    EXPECT_EQ(lineOf(r.out, "TD"),
              "TD              " + win + "\\share\\ZUVO_8\\TABDEF\\  [não existe]");
}

TEST_F(PathsCommand, ConfigurationProblemsAreExplained)
{
    // A config file that does not exist is reported on standard error with native separators, and
    // nothing is printed on standard output.
    ProcessResult r = runQuorv8({"paths", "--config", dir->filePath("falta.ini")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Arquivo de configuração não encontrado: " +
                               QDir::toNativeSeparators(dir->filePath("falta.ini"))))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    writeFile(ini, "[ZUVO]\r\nAno=20x2\r\n");
    // The --config=value form is accepted too; a year that is not a number is reported with its
    // line as written.
    r = runQuorv8({"paths", "--config=" + ini});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Ano=20x2") && r.err.contains("não é um número"))
        << r.err.toStdString();

    // A section with only Servidor is reported with a message that a value is not given.
    writeFile(ini, "[ZUVO]\r\nServidor=srv\r\n");
    r = runQuorv8({"paths", "--config", ini});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("não está informado")) << r.err.toStdString();

    // --config without a value and an unexpected extra argument each exit 2 and name the offending
    // word.
    r = runQuorv8({"paths", "--config"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--config")) << r.err.toStdString();

    r = runQuorv8({"paths", "--config", ini, "extra"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("extra")) << r.err.toStdString();
}

#ifndef Q_OS_WIN
TEST_F(PathsCommand, ReadsTheFileBesideTheExecutableWhateverItsLetterCase)
{
    // The executable is copied into its own bin folder so that the INI beside it is the only one
    // the program can find without --config.
    const QString copy = dir->filePath("bin/quorv8");
    ASSERT_TRUE(QDir().mkpath(dir->filePath("bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORV8_EXECUTABLE), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
    // The file is named in upper case, so the lookup beside the executable must ignore letter
    // case.
    writeFile(dir->filePath("bin/ZUVO.INI"),
              ("[ZUVO]\r\nAno=2015\r\nCaminho_Base_Dados=" + win + "\\base\\\r\n").toUtf8());

    // The copy is started instead of the built executable, with no --config option.
    const ProcessResult r = runQuorv8({"paths"}, copy);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Arquivo de configuração: " + dir->filePath("bin/ZUVO.INI")))
        << r.out.toStdString();
    // Ano=2015 picks ARQ2015 under the base folder, which was not created.
    EXPECT_EQ(lineOf(r.out, "B"), "B               " + win + "\\base\\ARQ2015\\  [não existe]");
}
#endif

TEST(LayoutsCommand, PrintsTheRecordTypesOfAFileWithPositionsAndWidths)
{
    // layouts with one file name prints that file's record types, each with its length in
    // characters.
    const ProcessResult r = runQuorv8({QStringLiteral("layouts"), QStringLiteral("EMP")});
    ASSERT_EQ(r.exitCode, 0) << r.text().toStdString();
    for (const char *type :
         {"Registro 0 - Cabeçalho (280 caracteres)", "Registro 1 - Empenho (280 caracteres)",
          "Registro 2 - Pagamento (280 caracteres)",
          "Registro 3 - Anulação de empenho (280 caracteres)",
          "Registro 4 - Anulação de pagamento (280 caracteres)",
          "Registro 9 - Finalizador (280 caracteres)"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(type))) << type;
    // The position range 156-169 covers 169 - 156 + 1 = 14 characters, the width printed beside
    // it.
    EXPECT_TRUE(r.out.contains(QStringLiteral("  156-169        14  valor do empenho (VALOR_EMP)")))
        << r.out.toStdString();
    // Only the requested file is listed, so another file's name does not appear.
    EXPECT_FALSE(r.out.contains(QStringLiteral("DESBBAAS")));

    // With no file name every file is listed, the annex files under their "Anexo" titles.
    const ProcessResult all = runQuorv8({QStringLiteral("layouts")});
    EXPECT_EQ(all.exitCode, 0);
    for (const char *file : {"DESBBAAS", "RECBBAAS", "DPFBBAAS", "LICBBAA", "EMPBBAA", "SUPBBAA",
                             "OBRAS", "Anexo 21", "Anexo 42"})
        EXPECT_TRUE(all.out.contains(QString::fromUtf8(file))) << file;

    const ProcessResult unknown = runQuorv8({QStringLiteral("layouts"), QStringLiteral("XYZ")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Arquivo desconhecido: XYZ")));
}
