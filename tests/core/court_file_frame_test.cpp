// The frame every court file goes through: golden bytes of a small file,
// the file and log pair that replaces the previous one only when both are
// complete, recovery after a killed run, the structural check after
// writing, and the file-system errors a user can meet.

#include "core/generation/court_file_frame.h"
#include "core/generation/error_log.h"
#include "core/generation/file_error.h"
#include "core/generation/generation_context.h"
#include "core/generation/structure_check.h"
#include "core/interaction/scripted_interaction.h"
#include "core/text/cp1252.h"
#include "support/golden_file.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace quorv8;
using quorv8::test::readAll;

namespace
{

// Replaces the whole content of the file at path with bytes. A failed open is recorded through
// ASSERT, which in a helper returns only from the helper, so the calling test goes on.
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

// A small court file of the Anexo 01 kind: names and amounts.
const FileLayout &testLayout()
{
    using namespace layout;
    // Positions are 1-based. The program record runs from its type to a sequence at 272, which
    // makes 281 characters. The type-4 record has four 14-character amounts at 28, 42, 56 and 70
    // and a ten-digit sequence at 89, which makes 98 characters. The trailer is type 9, then 149
    // blanks, then a sequence. The function-local static is built once and shared by every test,
    // so no test may change it.
    static const FileLayout declared{
        QStringLiteral("TST"),
        QStringLiteral("arquivo de teste"),
        {
            header(QStringLiteral("0DESPESA"), 10),
            record(QStringLiteral("1"), QStringLiteral("Programa"),
                   {fixed(1, QStringLiteral("1")), code(2, 10, QStringLiteral("PROGRAMA")),
                    text(12, 255, QStringLiteral("NOME")), blanks(267, 5), sequence(272)}),
            record(QStringLiteral("4"), QStringLiteral("Despesa"),
                   {fixed(1, QStringLiteral("4 ")), code(3, 6, QStringLiteral("CATEC")),
                    blanks(9, 1), code(10, 3, QStringLiteral("FONTE")),
                    code(13, 10, QStringLiteral("CODLO")), code(23, 5, QStringLiteral("FUNC")),
                    amount(28, QStringLiteral("A")), amount(42, QStringLiteral("B")),
                    amount(56, QStringLiteral("C")), amount(70, QStringLiteral("D")), blanks(84, 5),
                    sequence(89)}),
            trailer(149),
        }};
    return declared;
}

// Each test gets a fresh temporary folder whose path ends in a slash. It also gets a context with
// fixed values and a fixed clock, and a scripted interaction that keeps one row per frame.
class CourtFileFrameTest : public ::testing::Test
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
        // The fixed clock puts 14:05:09 and 03/04/2012 into the header and into the row's date, so
        // golden bytes do not depend on when the tests run.
        ctx.clock = [] { return QDateTime(QDate(2012, 4, 3), QTime(14, 5, 9)); };
        // Each frame adds one row to ui.rows in the order the frames are built, so a second
        // frame's row is rows.at(1).
        ctx.interaction = &ui;
    }

    bool exists(const QString &name) const { return QFileInfo::exists(folder + name); }
    // Hidden files are listed too, so the dot-prefixed temporary and commit marker files show up.
    // Sorting by name puts ".hidden" before "EMP0112.TXT".
    QStringList filesInFolder() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Header, one program record, trailer.
    void writeSmallFile(CourtFileFrame &out, const QString &nome = "Saúde")
    {
        // The order is open, then begin, then records. The trailer is left to finish(), so the
        // caller can log or inspect the frame before anything is committed.
        out.open();
        out.begin(1);
        out.write(out.record(u'1').set("PROGRAMA", "0001").set("NOME", nome));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    ScriptedInteraction ui;
    GenerationContext ctx;
};

TEST_F(CourtFileFrameTest, SmallFileMatchesGoldenBytes)
{
#ifndef Q_OS_WIN
    // The folder as typed on Windows, with backslashes and no final one.
    ctx.outputFolder = dir->path().replace('/', '\\');
#endif
    // Off Windows the folder is given with backslashes and no final separator, as typed on
    // Windows. localFolderPath turns it back into a slash-ended path, so the file still lands in
    // the folder.
    CourtFileFrame out(ctx, testLayout(), "DES0112S");
    out.open();
    out.begin(2);
    // The name carries a CR LF, so the golden bytes also fix how a line break inside a field is
    // written.
    out.write(out.record(u'1').set("PROGRAMA", "0001").set("NOME", "Educação Básica\r\nInfantil"));
    out.write(out.record(u'4')
                  .set("CATEC", QString("3.1.90.11").remove('.'))
                  .set("FONTE", "100")
                  .set("CODLO", "020100")
                  .set("FUNC", "12365")
                  .set("A", dec("1234.5"))
                  .set("B", dec("-1234.5"))
                  .set("C", dec("0"))
                  .set("D", dec("1234567890.12")));
    out.finish();

    const QByteArray golden =
        readAll(QStringLiteral(QUORV8_TEST_DATA_DIR) + "/generation/small_court_file.txt");
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readAll(folder + "DES0112S.TXT"), golden);
    EXPECT_EQ(filesInFolder(), QStringList{"DES0112S.TXT"});

    ASSERT_EQ(ui.rows.size(), 1);
    const FileRow row = ui.rows.first();
    EXPECT_EQ(row.name, "DES0112S.TXT");
    // Header, two records and trailer make 4.
    EXPECT_EQ(row.lines, "4");
    EXPECT_EQ(row.date, "03/04/2012");
    // 707 / 1024 is about 0.69, which rounds to 1. QuantasLinAndSize shows the same rounding to
    // the nearest Kb.
    EXPECT_EQ(row.size, "1 Kb"); // 707 bytes
    EXPECT_EQ(row.state, FileState::Success);
}

TEST_F(CourtFileFrameTest, HeaderCutsTheNameAndKeepsALongerCourtCodeWhole)
{
    ctx.codorgao = "012345";
    ctx.nomeorgao = QString(120, u'X');
    CourtFileFrame out(ctx, testLayout(), "DES0112S");
    writeSmallFile(out);
    out.finish();
    const QStringList lines = test::records(readAll(folder + "DES0112S.TXT"));
    ASSERT_EQ(lines.size(), 3);
    // The first 36 positions are "0DESPESA" padded to 11, then year, bimester, type, run time and
    // run date.
    EXPECT_EQ(lines[0].left(36), "0DESPESA   201201O14:05:0903/04/2012");
    // The header is 160 characters with a four-character court code, as the structural check's
    // hand-made header shows. Six characters make 162. The 120-character name is still cut to its
    // 100 positions.
    EXPECT_EQ(lines[0].size(), 162); // the court code lengthens the header
    EXPECT_EQ(lines[0].mid(36, 6), "012345");
    EXPECT_EQ(lines[0].mid(42, 100), QString(100, u'X'));
    // The trailer ends with the record count including itself: header, program and trailer give 3.
    EXPECT_TRUE(lines[2].endsWith(" 0000000003"));
    EXPECT_EQ(lines[2].size(), 160);
    // A court code the run lets grow is no structural fault.
    EXPECT_EQ(ui.rows.at(0).state, FileState::Success);
    EXPECT_FALSE(exists("log_erro_DES0112S.dat"));
}

TEST_F(CourtFileFrameTest, AShorterCourtCodeIsWrittenAsStored)
{
    ctx.codorgao = "12";
    CourtFileFrame out(ctx, testLayout(), "DES0112S");
    writeSmallFile(out);
    out.finish();
    const QStringList lines = test::records(readAll(folder + "DES0112S.TXT"));
    ASSERT_EQ(lines.size(), 3);
    // 160 minus two: a two-character code is neither padded nor cut, so the name starts at index
    // 38.
    EXPECT_EQ(lines[0].size(), 158); // two positions short, as the code is
    EXPECT_EQ(lines[0].mid(36, 2), "12");
    EXPECT_TRUE(lines[0].mid(38, 100).startsWith("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(ui.rows.at(0).state, FileState::Success);
}

TEST_F(CourtFileFrameTest, PreviousPairStaysUntilTheNewOneIsComplete)
{
    // A previous pair on disk that must survive until the new pair is complete.
    writeFile(folder + "EMP0112.TXT", "old contents\r\n");
    writeFile(folder + "log_erro_EMP0112.dat", "old log\r\n");
    CourtFileFrame out(ctx, testLayout(), "EMP0112");
    writeSmallFile(out);
    // The log line takes sequence 3, the sequence the next record would get after header 1 and
    // program 2.
    out.log("1", "T", "CAMPO", 1);
    // Mid-way: the previous file and its log are as they were.
    EXPECT_EQ(readAll(folder + "EMP0112.TXT"), "old contents\r\n");
    EXPECT_EQ(readAll(folder + "log_erro_EMP0112.dat"), "old log\r\n");
    // Until finish the row shows Filling. The working file at tempPath already holds the header
    // and program record, each flushed as written.
    EXPECT_EQ(ui.rows.at(0).state, FileState::Filling);
    // Flushed after each record.
    EXPECT_EQ(test::records(readAll(out.tempPath())).size(), 2);

    out.finish();
    // After the commit only the final names remain, with no temporary or marker file.
    EXPECT_EQ(filesInFolder(), (QStringList{"EMP0112.TXT", "log_erro_EMP0112.dat"}));
    EXPECT_EQ(test::records(readAll(folder + "EMP0112.TXT")).size(), 3);
    EXPECT_EQ(readAll(folder + "log_erro_EMP0112.dat"),
              toCp1252(QStringLiteral("Registro:1 Sequência:3 Erro:1 Descrição do Erro: Campo "
                                      "Vazio(Campo:CAMPO)\r\n")));
    EXPECT_EQ(ui.rows.at(0).state, FileState::WithErrors);
    EXPECT_EQ(ui.rows.at(0).lines, "3");
}

TEST_F(CourtFileFrameTest, FailedRunKeepsThePreviousPairAndLeavesNoTemporaryFile)
{
    writeFile(folder + "LIC0112.TXT", "old contents\r\n");
    writeFile(folder + "log_erro_LIC0112.dat", "old log\r\n");
    // The frame is destroyed during unwinding without finish(). The assertions below show that
    // this discards the new pair, removes its temporary files and sets the row to
    // RetrievalProblem.
    auto writer = [&] {
        CourtFileFrame out(ctx, testLayout(), "LIC0112");
        writeSmallFile(out);
        out.log("1", "T", "CAMPO", 1);
        throw std::runtime_error("database error");
    };
    EXPECT_THROW(writer(), std::runtime_error);
    EXPECT_EQ(filesInFolder(), (QStringList{"LIC0112.TXT", "log_erro_LIC0112.dat"}));
    EXPECT_EQ(readAll(folder + "LIC0112.TXT"), "old contents\r\n");
    EXPECT_EQ(readAll(folder + "log_erro_LIC0112.dat"), "old log\r\n");
    EXPECT_EQ(ui.rows.at(0).state, FileState::RetrievalProblem);
}

TEST_F(CourtFileFrameTest, CleanRunRemovesTheEarlierLogInAnyLetterCase)
{
    // Two logs for the same file that differ only in letter case, and one log of another file that
    // must survive.
    writeFile(folder + "log_erro_DES0112S.dat", "Registro:1 old\r\n");
    writeFile(folder + "LOG_ERRO_DES0112S.dat", "Registro:1 older\r\n");
    writeFile(folder + "log_erro_REC0112S.dat", "another file's log\r\n");
    CourtFileFrame out(ctx, testLayout(), "DES0112S");
    writeSmallFile(out);
    out.finish();
    // findErrorLog gives an empty string when no log for the name exists in any letter case.
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), "");
    EXPECT_TRUE(exists("log_erro_REC0112S.dat"));
    EXPECT_EQ(ui.rows.at(0).state, FileState::Success);
    EXPECT_EQ(out.errors(), 0);
}

// The common case, a clean file over a clean one, is a single rename.
TEST_F(CourtFileFrameTest, CleanFileOverACleanOneLeavesOnlyTheNewFile)
{
    writeFile(folder + "SUP0112.TXT", "old contents\r\n");
    CourtFileFrame out(ctx, testLayout(), "SUP0112");
    writeSmallFile(out);
    // Before finish the old file is unchanged. A clean commit over a clean file creates no log.
    EXPECT_EQ(readAll(folder + "SUP0112.TXT"), "old contents\r\n");
    out.finish();
    EXPECT_EQ(filesInFolder(), QStringList{"SUP0112.TXT"});
    EXPECT_EQ(test::records(readAll(folder + "SUP0112.TXT")).size(), 3);
    EXPECT_EQ(ui.rows.at(0).state, FileState::Success);
}

TEST_F(CourtFileFrameTest, LogEntriesQuoteTheRecordBeingWritten)
{
    CourtFileFrame out(ctx, testLayout(), "REC0112S");
    out.open();
    out.begin(1);
    // The arguments are record type, quoted value, field and error kind. Kind 7 uses its own line
    // form, which quotes the field and then the value. Before any record the sequence is 2, the
    // next one after header 1.
    out.log("3", "4.1.1.2.2", "RECEITA", 7);
    out.log("1", "EMPENHO/FICHA", "EMPENHO/FICHA - PROGRAMA NÃO INFORMADO", 1);
    out.write(out.record(u'1').set("PROGRAMA", "1"));
    // The expected line shows the tab written to the log as a space.
    out.log("1", "T", "TAB\tNO MEIO", 1);
    out.finish();

    const QString expected = "Registro:3 Sequência:2 Erro: RECEITA Nº 4.1.1.2.2 Inválido\r\n"
                             "Registro:1 Sequência:2 Erro:1 Descrição do Erro: Campo Vazio"
                             "(Campo:EMPENHO/FICHA - PROGRAMA NÃO INFORMADO)\r\n"
                             "Registro:1 Sequência:3 Erro:1 Descrição do Erro: Campo Vazio"
                             "(Campo:TAB NO MEIO)\r\n";
    EXPECT_EQ(readAll(folder + "log_erro_REC0112S.dat"), toCp1252(expected));
    EXPECT_EQ(out.errors(), 3);
    EXPECT_EQ(ui.rows.at(0).state, FileState::WithErrors);

    // The next file starts its own count.
    CourtFileFrame next(ctx, testLayout(), "DPF0112S");
    // A new frame starts its error count at zero and adds its own second row.
    writeSmallFile(next);
    next.finish();
    EXPECT_EQ(next.errors(), 0);
    EXPECT_EQ(ui.rows.at(1).state, FileState::Success);
}

TEST(ErrorLog, LinesOfEveryKind)
{
    // Kinds 1 to 6 each have a description. Kinds 0 and 9 give an empty description in the same
    // line form. Kind 7, checked below, uses a different form.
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
    for (const auto &k : kinds) {
        EXPECT_EQ(errorLogLine("2", 5, "TAB", "CAMPO", k.kind),
                  QString("Registro:2 Sequência:5 Erro:%1 Descrição do Erro: %2(Campo:CAMPO)")
                      .arg(k.kind)
                      .arg(QString::fromUtf8(k.description)));
    }
    EXPECT_EQ(errorDescription(7), "Receita não encontrada na Tabela do QUORV");
    EXPECT_EQ(errorLogLine("2", 5, "TAB", "CAMPO", 7),
              "Registro:2 Sequência:5 Erro: CAMPO Nº TAB Inválido");
}

TEST_F(CourtFileFrameTest, LogLookupToleratesLetterCase)
{
    // errorLogPath always builds the lower-case name. findErrorLog searches across letter cases
    // and prefers the exact lower-case name when both exist.
    EXPECT_EQ(errorLogPath(folder, "DES0112S"), folder + "log_erro_DES0112S.dat");
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), "");
    writeFile(folder + "LOG_ERRO_DES0112S.dat", "x\r\n");
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), folder + "LOG_ERRO_DES0112S.dat");
    writeFile(folder + "log_erro_DES0112S.dat", "x\r\n");
    EXPECT_EQ(findErrorLog(folder, "DES0112S"), folder + "log_erro_DES0112S.dat");
}

// A run killed at each step of a commit, and a run killed while writing: the
// next run leaves either the previous or the new pair, never a mix.
TEST_F(CourtFileFrameTest, NextRunSettlesWhatAKilledRunLeft)
{
    const QByteArray oldFile = "old file\r\n", oldLog = "old log\r\n";
    const QByteArray newFile = "new file\r\n", newLog = "new log\r\n";
    // The marker, once written, holds "log=1" or "log=0", telling whether the new pair has a log.
    // From the cases, a commit first replaces or removes the log, then renames the file, then
    // removes the marker.
    const struct {
        const char *name;
        bool marker; // the commit was decided
        bool newLogExists;
        bool tempLogLeft, tempFileLeft, oldLogLeft;
        bool expectNew;
    } cases[] = {
        {"killed while writing", false, true, true, true, true, false},
        {"killed after the marker", true, true, true, true, true, true},
        {"killed after the log was renamed", true, true, false, true, false, true},
        {"killed before the marker was removed", true, true, false, false, false, true},
        {"killed mid-commit of a clean file", true, false, false, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &f : filesInFolder())
            QFile::remove(folder + f);
        // A worked case is "killed after the log was renamed": the marker is set and no temporary
        // log is left, so logRenamed is true. The temporary file is still left, so fileRenamed is
        // false.
        const bool logRenamed = c.marker && c.newLogExists && !c.tempLogLeft;
        const bool fileRenamed = c.marker && !c.tempFileLeft;
        writeFile(folder + "EMP0112.TXT", fileRenamed ? newFile : oldFile);
        if (c.oldLogLeft)
            writeFile(folder + "log_erro_EMP0112.dat", oldLog);
        if (logRenamed)
            writeFile(folder + "log_erro_EMP0112.dat", newLog);
        if (c.tempFileLeft)
            writeFile(folder + ".EMP0112.TXT.part", newFile);
        if (c.tempLogLeft)
            writeFile(folder + ".log_erro_EMP0112.dat.part", newLog);
        if (c.marker)
            writeFile(folder + ".EMP0112.TXT.commit", c.newLogExists ? "log=1\n" : "log=0\n");
        // Another file of the folder is not touched.
        writeFile(folder + ".hidden", "mine");

        // Where a marker exists, recovery completes the commit. Otherwise it drops the temporary
        // files and keeps the previous pair.
        recoverInterruptedFiles(folder);

        QStringList expected{".hidden", "EMP0112.TXT"};
        // A log remains when the old pair is kept or when the new pair has one. A completed commit
        // with "log=0" removes the old log.
        if (!c.expectNew || c.newLogExists)
            expected << "log_erro_EMP0112.dat";
        EXPECT_EQ(filesInFolder(), expected);
        EXPECT_EQ(readAll(folder + "EMP0112.TXT"), c.expectNew ? newFile : oldFile);
        if (c.expectNew && c.newLogExists)
            EXPECT_EQ(readAll(folder + "log_erro_EMP0112.dat"), newLog);
        if (!c.expectNew)
            EXPECT_EQ(readAll(folder + "log_erro_EMP0112.dat"), oldLog);
    }
}

TEST_F(CourtFileFrameTest, AmountTooLargeForItsFieldIsCaughtAfterWriting)
{
    CourtFileFrame out(ctx, testLayout(), "DES0112S");
    out.open();
    out.begin(2);
    // 12345678.9 at two decimals is 1234567890 units, right-justified to 14 digits at position 28
    // (index 27).
    out.write(out.record(u'4').set("CATEC", "319011").set("A", dec("12345678.9")));
    // 100000000000.00 is written as its own 15-character text, making the record 99 characters
    // instead of 98. The check in finish logs this with kind 4 under sequence 3.
    out.write(out.record(u'4').set("CATEC", "319011").set("A", dec("100000000000.00")));
    out.finish();

    const QStringList lines = test::records(readAll(folder + "DES0112S.TXT"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].mid(27, 14), "00001234567890");
    // The second type-4 record is the one with the oversized amount.
    EXPECT_EQ(lines[2].size(), 99); // the amount's own text, written whole
    EXPECT_EQ(ui.rows.at(0).state, FileState::WithErrors);
    EXPECT_EQ(fromCp1252(readAll(folder + "log_erro_DES0112S.dat")),
              "Registro:4 Sequência:3 Erro:4 Descrição do Erro: Informação do Registro "
              "Inválida(Campo:TAMANHO DO REGISTRO: ESPERADO 98, ENCONTRADO 99)\r\n");
}

TEST_F(CourtFileFrameTest, StructuralCheckReadsWhatTheCourtWouldReject)
{
    // Files written by hand, as a damaged or foreign file would be.
    const QByteArray header = toCp1252(QStringLiteral("0DESPESA   201201O14:05:0903/04/20120123") +
                                       QString(100, u'N') + QString(10, u' ') + "0000000001");
    // The hand-made header is 36 fixed positions, code "0123", a 100-character name, 10 blanks and
    // sequence 1, which makes 160. The program record here stops before its sequence at 271
    // characters, so each case appends its own sequence and line end.
    const QByteArray program =
        toCp1252(QStringLiteral("1") + QString(10, u'P') + QString(255, u'N') + QString(5, u' '));
    const QByteArray trailer3 = "9" + QByteArray(149, ' ') + "0000000003";
    // Each case damages one thing. Position numbers in faults are 1-based, so the tab at index 20
    // is reported at position 21. The sequence gap puts 5 where 2 is expected. The miscounting
    // trailer says 2 where three records exist.
    const struct {
        const char *name;
        QByteArray file;
        const char *fault;
    } cases[] = {
        {"sound", header + "\r\n" + program + "0000000002\r\n" + trailer3 + "\r\n", nullptr},
        {"bare line feed", header + "\r\n" + program + "0000000002\n" + trailer3 + "\r\n",
         "Registro:1 Sequência:2 Erro:4 Descrição do Erro: Informação do Registro "
         "Inválida(Campo:LINHA TERMINADA SEM CR)"},
        {"sequence gap", header + "\r\n" + program + "0000000005\r\n" + trailer3 + "\r\n",
         "(Campo:SEQUÊNCIA 0000000005: ESPERADO 0000000002)"},
        {"trailer miscounts",
         header + "\r\n" + program + "0000000002\r\n" + "9" + QByteArray(149, ' ') +
             "0000000002\r\n",
         "Registro:9 Sequência:3"},
        {"tab in a name",
         header + "\r\n" + program.left(20) + "\t" + program.mid(21) + "0000000002\r\n" + trailer3 +
             "\r\n",
         "(Campo:CARACTERE INVÁLIDO (CÓDIGO 9) NA POSIÇÃO 21)"},
        {"byte outside Windows-1252",
         header + "\r\n" + program.left(20) + "\x81" + program.mid(21) + "0000000002\r\n" +
             trailer3 + "\r\n",
         "(Campo:CARACTERE INVÁLIDO (CÓDIGO 129) NA POSIÇÃO 21)"},
        {"no trailer", header + "\r\n" + program + "0000000002\r\n",
         "(Campo:O ÚLTIMO REGISTRO DEVE SER O FINALIZADOR (TIPO 9))"},
        {"unknown record type",
         header + "\r\n" + "7" + program.mid(1) + "0000000002\r\n" + trailer3 + "\r\n",
         "(Campo:TIPO DE REGISTRO DESCONHECIDO)"},
        {"last line without its end", header + "\r\n" + program + "0000000002\r\n" + trailer3,
         "(Campo:ÚLTIMA LINHA SEM CR LF)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder + "f.txt", c.file);
        // The check reads the file back against the layout and collects faults; a sound file gives
        // none.
        const StructureReport report = checkCourtFileStructure(folder + "f.txt", testLayout(), {});
        if (!c.fault) {
            EXPECT_TRUE(report.ok());
            continue;
        }
        // Each damaged case must yield exactly one fault.
        ASSERT_EQ(report.faults.size(), 1);
        const StructureFault &f = report.faults.first();
        // The fault is formatted as the log would write it: kind 4, with the fault's record type
        // and line as register and sequence.
        const QString line = errorLogLine(f.type, f.line, "ESTRUTURA DO ARQUIVO", f.text, 4);
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.fault))) << line.toStdString();
    }
}

TEST_F(CourtFileFrameTest, MissingFolderGivesPortugueseErrorAndListsTheProblem)
{
    // For a folder that does not exist, open fails before anything is written, and the row goes to
    // RetrievalProblem.
    ctx.outputFolder = folder + "nao_existe/";
    CourtFileFrame out(ctx, testLayout(), "EMP0112");
    try {
        out.open();
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível criar o arquivo")) << e.what();
        EXPECT_TRUE(e.message().contains("EMP0112.TXT")) << e.what();
        EXPECT_TRUE(e.message().contains("não existe")) << e.what();
    }
    EXPECT_EQ(ui.rows.at(0).state, FileState::RetrievalProblem);
}

TEST_F(CourtFileFrameTest, FolderWithoutRightsGivesPortugueseError)
{
    // The superuser bypasses file rights, so the open would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "file rights do not bind the superuser";
    ASSERT_TRUE(QDir(folder).mkdir("ro"));
    // Read and enter but no write, so no file can be created inside.
    QFile::setPermissions(folder + "ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ctx.outputFolder = folder + "ro/";
    CourtFileFrame out(ctx, testLayout(), "EMP0112");
    try {
        out.open();
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains("EMP0112.TXT")) << e.what();
        EXPECT_TRUE(e.message().contains("sem permissão")) << e.what();
    }
    // Gives the owner back write rights on the folder before the temporary folder is removed.
    QFile::setPermissions(folder + "ro",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(CourtFileFrameTest, FullDiskGivesPortugueseErrorAndKeepsThePreviousFile)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    writeFile(folder + "EMP0112.TXT", "old contents\r\n");
    // The temporary file points at a device that is always full.
    ASSERT_TRUE(QFile::link("/dev/full", folder + ".EMP0112.TXT.part"));
    {
        CourtFileFrame out(ctx, testLayout(), "EMP0112");
        out.open();
        try {
            // open keeps the existing .part link instead of replacing it. So begin's header write
            // goes to the always-full device and fails with a message about free space.
            out.begin(0);
            FAIL() << "no error";
        } catch (const FileError &e) {
            EXPECT_TRUE(e.message().startsWith("Não foi possível gravar o arquivo")) << e.what();
            EXPECT_TRUE(e.message().contains("EMP0112.TXT")) << e.what();
            EXPECT_TRUE(e.message().contains("espaço livre")) << e.what();
        }
    }
    // Once the frame is gone the link is removed and the previous file is untouched. The device
    // check shows that the removal took the link, not its target.
    EXPECT_EQ(filesInFolder(), QStringList{"EMP0112.TXT"});
    EXPECT_EQ(readAll(folder + "EMP0112.TXT"), "old contents\r\n");
    EXPECT_TRUE(QFileInfo::exists("/dev/full"));
}

TEST_F(CourtFileFrameTest, QuantasLinAndSize)
{
    const struct {
        QByteArray bytes;
        int lines;
    } cases[] = {{"", 0},           {"A\r\n", 0},  {"A", 0},
                 {"A\r\nB\r\n", 1}, {"A\r\nB", 1}, {"A\r\nB\r\nC\r\n", 2}};
    // QuantasLin gives one less than the number of lines, counting a final line without CR LF, and
    // never below zero. For example, "A\r\nB" and "A\r\nB\r\n" both give 1. A missing file gives
    // 0.
    for (const auto &c : cases) {
        writeFile(folder + "f.txt", c.bytes);
        EXPECT_EQ(QuantasLin(folder + "f.txt"), c.lines) << c.bytes.toStdString();
    }
    EXPECT_EQ(QuantasLin(folder + "missing.txt"), 0);

    // fileSizeText rounds bytes / 1024 to the nearest Kb: 1535 gives 1.499, shown as 1, and 1536
    // gives 1.5, shown as 2. A missing file gives "1 Kb".
    writeFile(folder + "f.txt", QByteArray(1535, 'x'));
    EXPECT_EQ(fileSizeText(folder + "f.txt"), "1 Kb");
    writeFile(folder + "f.txt", QByteArray(1536, 'x'));
    EXPECT_EQ(fileSizeText(folder + "f.txt"), "2 Kb");
    EXPECT_EQ(fileSizeText(folder + "missing.txt"), "1 Kb");
}

TEST(GenerationContext, LocalFolderPath)
{
    // localFolderPath adds a missing final slash and, off Windows, turns backslashes into slashes.
    EXPECT_EQ(localFolderPath("/tmp/saida/"), "/tmp/saida/");
    EXPECT_EQ(localFolderPath("/tmp/saida"), "/tmp/saida/");
#ifndef Q_OS_WIN
    EXPECT_EQ(localFolderPath("\\tmp\\saida\\"), "/tmp/saida/");
#endif
}

} // namespace
