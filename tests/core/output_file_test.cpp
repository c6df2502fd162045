/*
 * Tests the layer that writes court files. CRIAR_ARQ deletes any earlier file and its logs, opens
 * a temporary file and adds a Filling row to the interaction; writeRecord appends CRLF-ended
 * records and flushes each; FECHA_ARQ puts the final name in place and fills the row with lines,
 * date, size and state. Calling abandon, or destroying an unclosed writer, removes the temporary
 * file and marks the row RetrievalProblem. The GenerationContext supplies folder, period, entity
 * and clock to the headers, and holds the error counters that Log_erro raises and CRIAR_ARQ
 * resets. Free helpers for header and trailer layout, field encoding, error-log text and lookup,
 * line counts and size text are checked on their own.
 */
#include "core/generation/court_records.h"
#include "core/generation/error_log.h"
#include "core/generation/file_error.h"
#include "core/generation/generation_context.h"
#include "core/generation/output_file.h"
#include "core/generation/record_encoding.h"
#include "core/interaction/scripted_interaction.h"
#include "support/temp_dir.h"
#include "core/text/cp1252.h"

#include "support/golden_file.h"
#include "support/qt_printers.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace quorv8;
using quorv8::test::expectGolden;
using quorv8::test::goldenPath;
using quorv8::test::readAll;
using quorv8::test::records;

namespace
{

// ASSERT_TRUE returns only from this helper, so a failed open leaves the test running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

// Each test gets a new temporary folder and a context with a fixed period, entity and clock, so
// header and row texts are the same on every run.
class OutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        folder = dir->path() + "/";
        ctx.outputFolder = folder;
        ctx.ano = "2012";
        ctx.bim = "01";
        ctx.tipo = "O";
        ctx.empresa = "0";
        ctx.codorgao = "0123";
        ctx.nomeorgao = "PREFEITURA MUNICIPAL DE SÃO JOÃO D'ÁGUA";
        // Frozen at 3 April 2012, 14:05:09, which the header shows as "14:05:0903/04/2012".
        ctx.clock = [] { return QDateTime(QDate(2012, 4, 3), QTime(14, 5, 9)); };
        ctx.interaction = &ui;
    }

    bool exists(const QString &name) const { return QFileInfo::exists(folder + name); }
    QStringList filesInFolder() const
    {
        // Hidden files are listed too, so a leftover temporary file is seen whatever its name.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    ScriptedInteraction ui;
    GenerationContext ctx;
};

TEST_F(OutputFileTest, SmallFileMatchesGoldenBytes)
{
#ifndef Q_OS_WIN
    // The folder as typed on Windows, with backslashes and no final one.
    ctx.outputFolder = dir->path().replace('/', '\\');
#endif
    OutputFile out(ctx);
    out.CRIAR_ARQ("DES0112S");
    // CRIAR_ARQ adds ".TXT" for ctx.arq and keeps the bare name in desc_erro.
    EXPECT_EQ(ctx.arq, "DES0112S.TXT");
    EXPECT_EQ(ctx.desc_erro, "DES0112S");

    ctx.SeqRegistro = 1;
    out.writeRecord(headerRecord(ctx, "0DESPESA", 10));
    ++ctx.SeqRegistro;
    out.writeRecord("1" + TamString("0001", 10) +
                    TamString(cleanText("Educação Básica\r\nInfantil"), 255) + Vazio(5) +
                    sequenceField(ctx.SeqRegistro));
    ++ctx.SeqRegistro;
    out.writeRecord("4 " + QString("3.1.90.11").remove('.') + " " + TamString("100", 3) +
                    TamString("020100", 10) + TamString("12" + QString("365"), 5) +
                    amountField(dec("1234.5")) + amountField(dec("-1234.5")) +
                    amountField(dec("0")) + amountField(dec("1234567890.12")) + Vazio(5) +
                    sequenceField(ctx.SeqRegistro));
    ++ctx.SeqRegistro;
    out.writeRecord(trailerRecord(ctx.SeqRegistro));
    out.FECHA_ARQ();

    const QByteArray golden =
        readAll(QStringLiteral(QUORV8_TEST_DATA_DIR) + "/generation/small_court_file.txt");
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readAll(folder + "DES0112S.TXT"), golden);
    EXPECT_EQ(filesInFolder(), QStringList{"DES0112S.TXT"});

    ASSERT_EQ(ui.rows.size(), 1);
    const FileRow row = ui.rows.first();
    EXPECT_EQ(row.name, "DES0112S.TXT");
    EXPECT_EQ(row.lines, "4");
    EXPECT_EQ(row.date, "03/04/2012");
    // Sizes round to the nearest kilobyte: 707/1024 is about 0.69, which gives 1.
    EXPECT_EQ(row.size, "1 Kb"); // 707 bytes
    EXPECT_EQ(row.state, FileState::Success);
}

TEST_F(OutputFileTest, HeaderCutsTheNameAndKeepsTheCodeAsStored)
{
    ctx.SeqRegistro = 1;
    ctx.codorgao = "12";
    ctx.nomeorgao = QString(120, u'X');
    // The 120-character name is cut to 100. The two-character code is not padded to four, so
    // everything after it moves two positions left.
    const QString header = headerRecord(ctx, "0RECEITA   ", 10);
    EXPECT_EQ(header.size(), 158); // two positions short, as the code is
    EXPECT_EQ(header.mid(36, 2), "12");
    EXPECT_EQ(header.mid(38, 100), QString(100, u'X'));

    ctx.codorgao = "0123";
    ctx.nomeorgao = "CAMARA";
    // The last argument sets a filler width: 10 gives the 160-position layout, and 25 gives 15
    // more.
    EXPECT_EQ(headerRecord(ctx, "0DESPFUNC", 25).size(), 175);
    // The first 36 positions are the kind padded to 11, then year, bimester, type, time and date.
    EXPECT_EQ(headerRecord(ctx, "0DESPFUNC", 10).left(36), "0DESPFUNC  201201O14:05:0903/04/2012");
    EXPECT_EQ(trailerRecord(12).size(), 160);
    EXPECT_TRUE(trailerRecord(12).endsWith(" 0000000012"));
}

TEST_F(OutputFileTest, CourtNameAppearsOnlyWhenClosed)
{
    writeFile(folder + "EMP0112.TXT", "old contents\r\n");
    OutputFile out(ctx);
    // Creation deletes the earlier final file at once and writes to a temporary one beside it.
    out.CRIAR_ARQ("EMP0112");
    EXPECT_FALSE(exists("EMP0112.TXT")); // the old file is gone at once
    EXPECT_TRUE(exists(OutputFile::tempName("EMP0112.TXT")));
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].state, FileState::Filling);

    out.writeRecord("0HEADER");
    out.writeRecord("1FIRST");
    EXPECT_FALSE(exists("EMP0112.TXT"));
    // Flushed after each record.
    EXPECT_EQ(readAll(out.tempPath()), "0HEADER\r\n1FIRST\r\n");

    // Closing leaves only the final name. The row gets two lines and 17 bytes, which round to 0
    // Kb.
    out.FECHA_ARQ();
    EXPECT_EQ(filesInFolder(), QStringList{"EMP0112.TXT"});
    EXPECT_EQ(readAll(folder + "EMP0112.TXT"), "0HEADER\r\n1FIRST\r\n");
    EXPECT_EQ(ui.rows[0].lines, "2");
    EXPECT_EQ(ui.rows[0].size, "0 Kb");
}

TEST_F(OutputFileTest, AbandonLeavesNeitherFile)
{
    OutputFile out(ctx);
    out.CRIAR_ARQ("SUP0112");
    out.writeRecord("0HEADER");
    // Abandon removes the temporary file, closes the writer and marks the row RetrievalProblem.
    out.abandon();
    EXPECT_TRUE(filesInFolder().isEmpty());
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].state, FileState::RetrievalProblem);
    EXPECT_FALSE(out.isOpen());
}

TEST_F(OutputFileTest, WriterThatThrowsAbandonsItsFile)
{
    auto writer = [&] {
        OutputFile out(ctx);
        out.CRIAR_ARQ("LIC0112");
        out.writeRecord("0HEADER");
        throw std::runtime_error("database error");
    };
    // The writer is destroyed unclosed while the exception unwinds, and that abandons its file as
    // abandon() does.
    EXPECT_THROW(writer(), std::runtime_error);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(ui.rows.at(0).state, FileState::RetrievalProblem);
}

TEST_F(OutputFileTest, EarlierLogIsRemovedAndCleanRunSucceeds)
{
    writeFile(folder + "log_erro_DES0112S.dat", "Registro:1 old\r\n");
    writeFile(folder + "LOG_ERRO_DES0112S.dat", "Registro:1 older\r\n");
    writeFile(folder + "log_erro_REC0112S.dat", "another file's log\r\n");
    OutputFile out(ctx);
    // Creation removes this file's earlier logs in either letter case and leaves other files'
    // logs. A run with no entries ends with error 0 and Success.
    out.CRIAR_ARQ("DES0112S");
    out.writeRecord("0HEADER");
    out.FECHA_ARQ();
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), "");
    EXPECT_TRUE(exists("log_erro_REC0112S.dat"));
    EXPECT_EQ(ui.rows.at(0).state, FileState::Success);
    EXPECT_EQ(ctx.error, 0);
}

TEST_F(OutputFileTest, LogEntriesAppendOnSeparateLines)
{
    OutputFile out(ctx);
    out.CRIAR_ARQ("REC0112S");
    // Kind 7 uses its own form, built from the table and field arguments. Kind 1 uses the generic
    // form with the empty-field description.
    Log_erro(ctx, "REC0112S", "3", 17, "4.1.1.2.2", "RECEITA", 7);
    Log_erro(ctx, "REC0112S", "1", 18, "EMPENHO/FICHA", "EMPENHO/FICHA - PROGRAMA NÃO INFORMADO",
             1);
    out.writeRecord("9");
    out.FECHA_ARQ();

    const QString expected = "Registro:3 Sequência:17 Erro: RECEITA Nº 4.1.1.2.2 Inválido\r\n"
                             "Registro:1 Sequência:18 Erro:1 Descrição do Erro: Campo Vazio"
                             "(Campo:EMPENHO/FICHA - PROGRAMA NÃO INFORMADO)\r\n";
    // Entries are appended in call order, in CP1252, each followed by CRLF.
    EXPECT_EQ(readAll(folder + "log_erro_REC0112S.dat"), toCp1252(expected));
    EXPECT_EQ(ctx.error, 2);
    EXPECT_EQ(ctx.error2, 1);
    EXPECT_EQ(ui.rows.at(0).state, FileState::WithErrors);

    // The next file of the run starts its own count; error2 stays.
    OutputFile next(ctx);
    next.CRIAR_ARQ("DPF0112S");
    next.FECHA_ARQ();
    // CRIAR_ARQ sets error back to 0 and leaves error2 unchanged, so the new file closes as
    // Success.
    EXPECT_EQ(ctx.error, 0);
    EXPECT_EQ(ctx.error2, 1);
    EXPECT_EQ(ui.rows.at(1).state, FileState::Success);
}

TEST(ErrorLog, LinesOfEveryKind)
{
    const struct {
        int kind;
        const char *description;
    } kinds[] = {{1, "Campo Vazio"},
                 {2, "Tabela Vazia"},
                 {3, "Registro não Encontrado"},
                 {4, "Informação do Registro Inválida"},
                 {5, "Código da Receita não pode Receber Movimento"},
                 {6, "Receita Realizada no Exercício inferior a do Bimestre"},
                 {0, ""},
                 {9, ""}};
    // Kinds 1 to 6 share one form, each with its own description. Kinds 0 and 9 keep that form
    // with an empty description.
    for (const auto &k : kinds) {
        EXPECT_EQ(errorLogLine("2", 5, "TAB", "CAMPO", k.kind),
                  QString("Registro:2 Sequência:5 Erro:%1 Descrição do Erro: %2(Campo:CAMPO)")
                      .arg(k.kind)
                      .arg(QString::fromUtf8(k.description)));
    }
    EXPECT_EQ(errorDescription(7), "Receita não encontrada na Tabela do QUORV");
    // In kind 7's line the field comes first and the table follows "Nº".
    EXPECT_EQ(errorLogLine("2", 5, "TAB", "CAMPO", 7),
              "Registro:2 Sequência:5 Erro: CAMPO Nº TAB Inválido");
}

TEST_F(OutputFileTest, LogLookupToleratesLetterCase)
{
    // The path uses the lowercase prefix. findErrorLog returns an empty string when there is no
    // log, the uppercase file when it is the only one, and the lowercase file once both exist.
    EXPECT_EQ(errorLogPath(folder, "DES0112S"), folder + "log_erro_DES0112S.dat");
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), "");
    writeFile(folder + "LOG_ERRO_DES0112S.dat", "x\r\n");
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), folder + "LOG_ERRO_DES0112S.dat");
    writeFile(folder + "log_erro_DES0112S.dat", "x\r\n");
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), folder + "log_erro_DES0112S.dat");
}

TEST_F(OutputFileTest, MissingFolderGivesPortugueseError)
{
    // Creating a file in a folder that does not exist throws a FileError whose Portuguese message
    // names the file and the reason.
    ctx.outputFolder = folder + "nao_existe/";
    OutputFile out(ctx);
    try {
        out.CRIAR_ARQ("EMP0112");
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível criar o arquivo")) << e.what();
        EXPECT_TRUE(e.message().contains("EMP0112.TXT")) << e.what();
        EXPECT_TRUE(e.message().contains("não existe")) << e.what();
    }
    EXPECT_EQ(ui.rows.at(0).state, FileState::RetrievalProblem);

    // desc_erro is set by hand here. Logging into the missing folder throws the same FileError
    // type.
    ctx.desc_erro = "EMP0112";
    EXPECT_THROW(Log_erro(ctx, "EMP0112", "1", 1, "T", "C", 1), FileError);
}

TEST_F(OutputFileTest, FolderWithoutRightsGivesPortugueseError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file rights do not bind the superuser";
    ASSERT_TRUE(QDir(folder).mkdir("ro"));
    // Read and search rights without write, so nothing can be created inside.
    QFile::setPermissions(folder + "ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ctx.outputFolder = folder + "ro/";
    OutputFile out(ctx);
    try {
        out.CRIAR_ARQ("EMP0112");
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains("EMP0112.TXT")) << e.what();
        EXPECT_TRUE(e.message().contains("sem permissão")) << e.what();
    }
    // The write right is given back so the temporary folder can be removed afterwards.
    QFile::setPermissions(folder + "ro",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(OutputFileTest, FullDiskGivesPortugueseErrorAndNoFile)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // The temporary file points at a device that is always full.
    ASSERT_TRUE(QFile::link("/dev/full", folder + OutputFile::tempName("EMP0112.TXT")));
    {
        OutputFile out(ctx);
        out.CRIAR_ARQ("EMP0112");
        try {
            out.writeRecord("0HEADER");
            FAIL() << "no error";
        } catch (const FileError &e) {
            EXPECT_TRUE(e.message().startsWith("Não foi possível gravar o arquivo")) << e.what();
            EXPECT_TRUE(e.message().contains("EMP0112.TXT")) << e.what();
            EXPECT_TRUE(e.message().contains("espaço livre")) << e.what();
        }
    }
    // Once the writer is gone the folder is empty, link included, and /dev/full remains, so
    // cleanup removes the link and not its target.
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(QFileInfo::exists("/dev/full"));
}

TEST_F(OutputFileTest, RecordWithLineBreakStaysOneLine)
{
    OutputFile out(ctx);
    out.CRIAR_ARQ("OBRAS");
    out.writeRecord("1Rua A\r\nCentro");
    out.FECHA_ARQ();
    // The CRLF inside the record becomes two spaces, so each record stays on one line.
    EXPECT_EQ(readAll(folder + "OBRAS.TXT"), "1Rua A  Centro\r\n");
    EXPECT_EQ(ui.rows.at(0).lines, "1");
}

TEST_F(OutputFileTest, QuantasLinAndSize)
{
    const struct {
        QByteArray bytes;
        int lines;
    } cases[] = {{"", 0},           {"A\r\n", 0},  {"A", 0},
                 {"A\r\nB\r\n", 1}, {"A\r\nB", 1}, {"A\r\nB\r\nC\r\n", 2}};
    for (const auto &c : cases) {
        writeFile(folder + "f.txt", c.bytes);
        // QuantasLin gives one less than the number of CRLF-separated lines, counting an
        // unterminated last line and never going below 0. For example, "A\r\nB" gives 1, and a
        // missing file gives 0.
        EXPECT_EQ(QuantasLin(folder + "f.txt"), c.lines) << c.bytes.toStdString();
    }
    EXPECT_EQ(QuantasLin(folder + "missing.txt"), 0);

    writeFile(folder + "f.txt", QByteArray(1535, 'x'));
    // 1535 bytes is just under 1.5 Kb and gives 1, while 1536 is exactly 1.5 and gives 2. A
    // missing file reports 1 Kb.
    EXPECT_EQ(fileSizeText(folder + "f.txt"), "1 Kb");
    writeFile(folder + "f.txt", QByteArray(1536, 'x'));
    EXPECT_EQ(fileSizeText(folder + "f.txt"), "2 Kb");
    EXPECT_EQ(fileSizeText(folder + "missing.txt"), "1 Kb");
}

TEST(GenerationContext, LocalFolderPath)
{
    // A final slash is added when absent, and outside Windows backslashes become slashes.
    EXPECT_EQ(localFolderPath("/tmp/saida/"), "/tmp/saida/");
    EXPECT_EQ(localFolderPath("/tmp/saida"), "/tmp/saida/");
#ifndef Q_OS_WIN
    EXPECT_EQ(localFolderPath("\\tmp\\saida\\"), "/tmp/saida/");
#endif
}

} // namespace
