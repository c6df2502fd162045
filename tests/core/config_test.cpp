/*
 * Tests Configuration, which finds, reads and rewrites the zuvo.ini configuration file, and the
 * IniFile loader beneath it. The fixture points Configuration at a zuvo.ini in a fresh temporary
 * folder. Every read goes back to the file, so tests write raw bytes with writeBytes and compare
 * results with readBytes. Text is built as Windows-1252 through cp unless a test means UTF-8,
 * because setSiaiPath must write back in the file's own encoding and line endings and keep every
 * other byte. Failures arrive as ConfigError, and the tests check its message text.
 */
#include "core/shell/config.h"
#include "core/text/cp1252.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;

namespace
{

// Byte comparisons only match a Windows-1252 file if the expected text is encoded the same way.
QByteArray cp(const QString &text)
{
    return toCp1252(text);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; if the open fails,
    // readAll yields empty bytes and the caller's comparison fails.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        path = dir->filePath("zuvo.ini");
        Configuration::setFilePath(path);
    }
    void TearDown() override { Configuration::setFilePath({}); }

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

} // namespace

TEST(ConfigFile, FoundInItsDirectoryWhateverTheLetterCase)
{
    for (const QString name : {"zuvo.ini", "ZUVO.INI", "Zuvo.Ini"}) {
        std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
        writeBytes(dir->filePath("outro.ini"), "[ZUVO]\r\n");
        writeBytes(dir->filePath(name), "[ZUVO]\r\nAno=2012\r\n");
        // Names are matched without regard to letter case, and other .ini files in the folder are
        // ignored.
        EXPECT_EQ(Configuration::findIn(dir->path()), dir->filePath(name)) << name.toStdString();
    }
    std::unique_ptr<QTemporaryDir> empty(test::makeTempDir());
    // A name that merely starts with zuvo.ini does not count, so the result is an empty path.
    writeBytes(empty->filePath("zuvo.ini.bak"), "");
    EXPECT_TRUE(Configuration::findIn(empty->path()).isEmpty());
}

TEST(ConfigFile, ExactNameWinsOverOtherSpellings)
{
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    writeBytes(dir->filePath("ZUVO.INI"), "");
    writeBytes(dir->filePath("zuvo.ini"), "");
    EXPECT_EQ(Configuration::findIn(dir->path()), dir->filePath("zuvo.ini"));
}

TEST_F(ConfigTest, OverrideNamesTheFileAndEveryReadIsFresh)
{
    const QString other = dir->filePath("outra config.ini");
    writeBytes(other, "[ZUVO]\r\nAno=2012\r\n");
    // The override replaces the fixture's path. zuvo rereads the file on each call, so a rewrite
    // shows up at once and a removed file reads as an empty value, not an error.
    Configuration::setFilePath(other);
    EXPECT_EQ(Configuration::filePath(), other);
    EXPECT_TRUE(Configuration::fileExists());
    EXPECT_EQ(Configuration::zuvo("Ano"), "2012");
    writeBytes(other, "[ZUVO]\r\nAno=2013\r\n");
    EXPECT_EQ(Configuration::zuvo("Ano"), "2013");
    QFile::remove(other);
    EXPECT_FALSE(Configuration::fileExists());
    EXPECT_EQ(Configuration::zuvo("Ano"), "");
}

TEST_F(ConfigTest, ReadsSectionsAndKeysAsTheProductWritesThem)
{
    // Section and key names are matched without regard to case and values are trimmed. Only the
    // first [zuvo] section and the first Ano in it count, so 2012 wins over 1999 and 1998.
    // Surrounding double quotes are removed from a value.
    writeBytes(path, cp("; configuração da estação\r\n"
                        "[zuvo]\r\n"
                        "  ano = 2012  \r\n"
                        "Servidor=\r\n"
                        "Caminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n"
                        "Diretorio_Servidor=\"\\\\srv\\ZUVO_8\\BASE\\\"\r\n"
                        "Ano=1999\r\n"
                        "[SIAI2012 12345678000190]\r\n"
                        "Caminho=C:\\SIAI\\Município.mdb\r\n"
                        "[ZUVO]\r\n"
                        "Ano=1998\r\n"));
    EXPECT_EQ(Configuration::zuvo("Ano"), "2012"); // first key of the first section
    EXPECT_EQ(Configuration::value("ZUVO", "Servidor"), "");
    EXPECT_EQ(Configuration::zuvo("CAMINHO_BASE_DADOS"), "C:\\ZUVO_8\\BASE\\");
    EXPECT_EQ(Configuration::zuvo("Diretorio_Servidor"), "\\\\srv\\ZUVO_8\\BASE\\");
    EXPECT_EQ(Configuration::zuvo("DLL"), "");
    // The SIAI path lives in a section named SIAI plus the year, a space and the second argument,
    // under the key Caminho.
    EXPECT_EQ(Configuration::siaiPath("2012", "12345678000190"), "C:\\SIAI\\Município.mdb");
    EXPECT_EQ(Configuration::siaiPath("2013", "12345678000190"), "");
}

TEST_F(ConfigTest, Utf8FileIsReadAsUtf8)
{
    // The file has no byte-order mark, yet its UTF-8 bytes are read as UTF-8, and load reports
    // that encoding.
    writeBytes(path, QStringLiteral("[SIAI2012 1]\nCaminho=D:\\Gestão\\siai.mdb\n").toUtf8());
    EXPECT_EQ(Configuration::siaiPath("2012", "1"), "D:\\Gestão\\siai.mdb");
    EXPECT_EQ(IniFile::load(path).encoding(), IniFile::Encoding::Utf8);
}

TEST_F(ConfigTest, WritingTheSiaiKeyKeepsEverythingElse)
{
    // Windows-1252 text, a comment, an unterminated last line and another
    // year's SIAI key that must stay as it is.
    const QString before = "; Prefeitura de São José\r\n"
                           "[ZUVO]\r\n"
                           "Ano=2012\r\n"
                           "Caminho_Base_Dados=C:\\ZUVO_8\\BASE\\\r\n"
                           "\r\n"
                           "[SIAI2011 12345678000190]\r\n"
                           "Caminho=C:\\SIAI\\2011.mdb\r\n"
                           "\r\n"
                           "[SIAI2012 12345678000190]\r\n"
                           "Caminho = C:\\SIAI\\velho.mdb\r\n"
                           "Outro=x\r\n"
                           "\r\n"
                           "[FIM]\r\n"
                           "k=v";
    writeBytes(path, cp(before));

    // Only the Caminho line of the matching section changes, and it is rewritten as key=value
    // without the spaces. The 2011 section, the comment, the blank lines and the unterminated last
    // line keep their bytes.
    Configuration::setSiaiPath("2012", "12345678000190", "C:\\SIAI\\Conceição.mdb");
    QString expected = before;
    expected.replace("Caminho = C:\\SIAI\\velho.mdb", "Caminho=C:\\SIAI\\Conceição.mdb");
    EXPECT_EQ(readBytes(path), cp(expected));

    // A new year: a new section at the end, in the file's line endings.
    Configuration::setSiaiPath("2013", "12345678000190", "E:\\siai 2013\\SIAI.MDB");
    // A missing section is appended at the end. The unterminated last line gets its line ending, a
    // blank line comes before the new header, and CRLF is used throughout because the file uses
    // CRLF.
    expected += "\r\n\r\n[SIAI2013 12345678000190]\r\nCaminho=E:\\siai 2013\\SIAI.MDB\r\n";
    EXPECT_EQ(readBytes(path), cp(expected));
    EXPECT_EQ(Configuration::siaiPath("2013", "12345678000190"), "E:\\siai 2013\\SIAI.MDB");
    EXPECT_EQ(Configuration::siaiPath("2011", "12345678000190"), "C:\\SIAI\\2011.mdb");
}

TEST_F(ConfigTest, KeyMissingFromItsSectionIsAddedInsideTheSection)
{
    writeBytes(path, "[SIAI2012 1]\nOutro=1\n\n[ZUVO]\nAno=2012\n");
    Configuration::setSiaiPath("2012", "1", "C:\\a.mdb");
    // The key goes after the section's last key and before the blank line that separates it from
    // the next section.
    EXPECT_EQ(readBytes(path), QByteArray("[SIAI2012 1]\nOutro=1\nCaminho=C:\\a.mdb\n\n"
                                          "[ZUVO]\nAno=2012\n"));
}

TEST_F(ConfigTest, WritesBackInTheEncodingTheFileHad)
{
    const QByteArray bom("\xEF\xBB\xBF");
    writeBytes(path, bom + QStringLiteral("[ZUVO]\r\nCliente=São Paulo\r\n").toUtf8());
    Configuration::setSiaiPath("2012", "9", "C:\\Gestão\\s.mdb");
    // With a BOM the file is written back as UTF-8 and keeps its BOM.
    EXPECT_EQ(readBytes(path),
              bom + QStringLiteral("[ZUVO]\r\nCliente=São Paulo\r\n\r\n[SIAI2012 9]\r\n"
                                   "Caminho=C:\\Gestão\\s.mdb\r\n")
                        .toUtf8());

    // The same text without a BOM is written back in Windows-1252, keeping LF endings.
    writeBytes(path, cp("[ZUVO]\nCliente=São Paulo\n"));
    Configuration::setSiaiPath("2012", "9", "C:\\Gestão\\s.mdb");
    EXPECT_EQ(readBytes(path),
              cp("[ZUVO]\nCliente=São Paulo\n\n[SIAI2012 9]\nCaminho=C:\\Gestão\\s.mdb\n"));
}

TEST_F(ConfigTest, PathThatWindows1252CannotHoldIsRefusedAndTheFileKept)
{
    const QByteArray before = cp("[ZUVO]\r\nCliente=São Paulo\r\n");
    writeBytes(path, before);
    try {
        // The check mark has no Windows-1252 code, so ConfigError is raised and the file keeps its
        // original bytes.
        Configuration::setSiaiPath("2012", "9", "C:\\✓\\s.mdb");
        FAIL() << "no error";
    } catch (const ConfigError &e) {
        EXPECT_TRUE(e.message().contains("Windows-1252"));
    }
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(ConfigTest, MissingFileIsCreatedForTheSiaiKey)
{
    Configuration::setSiaiPath("2012", "9", "C:\\s.mdb");
    // A missing file is created holding only the new section, with CRLF endings.
    EXPECT_EQ(readBytes(path), QByteArray("[SIAI2012 9]\r\nCaminho=C:\\s.mdb\r\n"));
}

TEST_F(ConfigTest, UnwritableFolderGivesAClearError)
{
    // The parent folders do not exist and are not created, so the write fails with ConfigError.
    Configuration::setFilePath(dir->filePath("nao/existe/zuvo.ini"));
    try {
        Configuration::setSiaiPath("2012", "9", "C:\\s.mdb");
        FAIL() << "no error";
    } catch (const ConfigError &e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível gravar o arquivo de configuração"))
            << e.message().toStdString();
    }
}

TEST(ConfigFile, CommandLineOptionSetsTheOverride)
{
    QStringList args{"quorv8", "paths", "--config", "a b.ini", "x"};
    // Both the separate form and the = form are removed from the arguments, and the value is
    // stored as the override; a trailing --config with no value returns false, and the error names
    // the option.
    ASSERT_TRUE(Configuration::takeCommandLineOption(args));
    EXPECT_EQ(args, (QStringList{"quorv8", "paths", "x"}));
    EXPECT_EQ(Configuration::overrideFilePath(), "a b.ini");

    args = QStringList{"quorv8", "--config=c.ini"};
    ASSERT_TRUE(Configuration::takeCommandLineOption(args));
    EXPECT_EQ(args, QStringList{"quorv8"});
    EXPECT_EQ(Configuration::overrideFilePath(), "c.ini");

    QString error;
    args = QStringList{"quorv8", "paths", "--config"};
    EXPECT_FALSE(Configuration::takeCommandLineOption(args, &error));
    EXPECT_TRUE(error.contains("--config"));
    // The override is shared process-wide, and this plain TEST has no TearDown, so it is cleared
    // by hand.
    Configuration::setFilePath({});
}
