// `quorv8 generate` as a user calls it: the files it writes, what it prints
// and its exit codes.

#include "support/installation.h"
#include "support/qt_printers.h"
#include "support/quorv8_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

using quorv8::test::ProcessResult;
using quorv8::test::runQuorv8;

// Every call gets bimester 1, the installation's config and its output folder; the test's options
// follow the fixed ones.
QStringList generateArgs(const test::Installation &inst, const QStringList &more)
{
    return QStringList{QStringLiteral("generate"), QStringLiteral("--config"),
                       inst.configFile(),          QStringLiteral("--bimester"),
                       QStringLiteral("1"),        QStringLiteral("--out"),
                       inst.outputFolder()} +
           more;
}

// A sheet with no fund source and no function: the file is written with a log.
const char *const kIncompleteSheet =
    "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
    "PROGRAMA, PROJATIV, CATEC, FONCODIGO, BALCO, EXTRA, DOTAC) VALUES (208, 1, '02', '02', "
    "'01', '020201', NULL, '122', '0002', '2002', '3.3.90.36.00', NULL, '292130100', 'N', "
    "5000.00);";

TEST(GenerateCommand, WritesTheFileWithItsLogAndExitsOneWhenDataHasProblems)
{
    test::Installation::Options o;
    // The extra statement adds sheet 208 with FUNCAO and FONCODIGO NULL, the two gaps the log is
    // expected to report.
    o.extraSql = QString::fromLatin1(kIncompleteSheet);
    test::Installation inst(o);
    const ProcessResult r =
        runQuorv8(generateArgs(inst, {QStringLiteral("--entity"), QStringLiteral("1"),
                                      QStringLiteral("--files"), QStringLiteral("DES")}));
    // Exit code 1 means the files were written but data problems were logged.
    EXPECT_EQ(r.exitCode, 1) << r.text().toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivos Gerados com Erro!")));
    EXPECT_TRUE(r.text().contains(QStringLiteral("DES0112S.TXT")));
    EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivo Criado com Erros")));
    EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("DES0112S.TXT")));
    QFile log(inst.outputFolder() + QStringLiteral("log_erro_DES0112S.dat"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One CRLF-ended log line per problem: two gaps give two lines.
    EXPECT_EQ(log.readAll().count("\r\n"), 2); // fund source and function
}

TEST(GenerateCommand, CleanDataExitsZero)
{
    // The fixture's payroll supplier has no document, which the commitments
    // file reports on every payroll payment; clean data has one. The revenue
    // file is left out: the fixture's court table lacks one of its codes.
    test::Installation::Options o;
    o.extraSql = QStringLiteral("UPDATE DESFOR SET INSMF = '13.456.789/0001-31' WHERE CODIF = 3;");
    test::Installation inst(o);
    // Leaves out REC, for the reason given above, so that nothing is logged and the exit code is
    // 0.
    const ProcessResult r = runQuorv8(
        generateArgs(inst, {QStringLiteral("--files"), QStringLiteral("DES,DPF,EMP,OBRAS")}));
    EXPECT_EQ(r.exitCode, 0) << r.text().toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivos Gerados com Sucesso!")));
    EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivo Gerado com Sucesso")));
    EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("DPF0112S.TXT")));
    EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("EMP0112.TXT")));
}

// The fixture's bidding, its contracts and its cash advance are complete:
// both files are written without a log, with the fixture's records.
TEST(GenerateCommand, BiddingAndCashAdvanceFiles)
{
    test::Installation inst;
    const ProcessResult r =
        runQuorv8(generateArgs(inst, {QStringLiteral("--files"), QStringLiteral("LIC,SUP")}));
    EXPECT_EQ(r.exitCode, 0) << r.text().toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivos Gerados com Sucesso!")));
    // Each entry pairs a file name with the expected sequence of record types, one character per
    // non-empty line in file order.
    const struct {
        const char *name;
        const char *types; // first character of each line
    } files[] = {{"LIC0112.TXT", "01223439"}, {"SUP0112.TXT", "0129"}};
    for (const auto &f : files) {
        const QString name = QString::fromLatin1(f.name);
        EXPECT_TRUE(r.text().contains(name));
        QFile file(inst.outputFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.name;
        QByteArray types;
        // Splitting on '\n' leaves a possible '\r' at each line's end and an empty piece after the
        // last newline; only the first byte is used and empty pieces are skipped.
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                types += line.at(0);
        EXPECT_EQ(types, QByteArray(f.types)) << f.name;
        // chopped(4) drops ".TXT", so LIC0112.TXT must have no log_erro_LIC0112.dat beside it.
        EXPECT_FALSE(QFile::exists(inst.outputFolder() + QStringLiteral("log_erro_") +
                                   name.chopped(4) + QStringLiteral(".dat")));
    }
}

// The agreements file has nothing to complain about; the managing-units file
// logs the budget unit of the fixture that has no law date yet.
TEST(GenerateCommand, WritesTheAnnex21And42Files)
{
    test::Installation inst;
    const ProcessResult r =
        runQuorv8(generateArgs(inst, {QStringLiteral("--entity"), QStringLiteral("1"),
                                      QStringLiteral("--files"), QStringLiteral("A21,A42")}));
    // A42's single logged problem is enough to make the whole run exit 1, while A21 is written
    // without a log.
    EXPECT_EQ(r.exitCode, 1) << r.text().toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivos Gerados com Erro!")));
    EXPECT_TRUE(r.text().contains(QStringLiteral("A210112.TXT")));
    EXPECT_TRUE(r.text().contains(QStringLiteral("A420112.TXT")));
    EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("A210112.TXT")));
    EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("A420112.TXT")));
    EXPECT_FALSE(QFile::exists(inst.outputFolder() + QStringLiteral("log_erro_A210112.dat")));
    QFile log(inst.outputFolder() + QStringLiteral("log_erro_A420112.dat"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Exactly one CRLF-ended line: the one budget unit without a law date.
    EXPECT_EQ(log.readAll().count("\r\n"), 1);
}

// The revenue file checks its codes against the installation's court table,
// which knows 11120200 but not 17210102; a revenue sheet of the fixture has
// no court code at all. So "all" now ends with errors.
TEST(GenerateCommand, RevenueFileChecksCodesAgainstTheCourtTable)
{
    test::Installation inst;
    // Both option lists run on the same installation and output folder; the second pass writes its
    // files over those of the first.
    for (const char *files : {"REC,DPF", "all"}) {
        const ProcessResult r =
            runQuorv8(generateArgs(inst, {QStringLiteral("--files"), QString::fromLatin1(files)}));
        EXPECT_EQ(r.exitCode, 1) << r.text().toStdString();
        EXPECT_TRUE(r.text().contains(QStringLiteral("Arquivos Gerados com Erro!")));
        EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("REC0112S.TXT")));
        EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("DPF0112S.TXT")));
        QFile log(inst.outputFolder() + QStringLiteral("log_erro_REC0112S.dat"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << files;
        const QString text = QString::fromLatin1(log.readAll());
        // The trailing " N" follows the code in the log line for a code missing from the court
        // table; 11120200 is in the table and must not appear.
        EXPECT_TRUE(text.contains(QStringLiteral("CODIGO DA RECEITA: 17210102 N")));
        EXPECT_FALSE(text.contains(QStringLiteral("CODIGO DA RECEITA: 11120200 N")));
    }
}

TEST(GenerateCommand, ChecksThatStopTheRunExitTwo)
{
    test::Installation inst;
    // Each case pairs the options that follow the fixed ones with a message that must appear in
    // the output.
    struct Case {
        QStringList args;
        const char *expected;
    } cases[] = {
        {{QStringLiteral("--fund"), QStringLiteral("2"), QStringLiteral("--files"),
          QStringLiteral("DES")},
         "Código do Orgão QUORV não definido para o Fundo FUNDO MUNICIPAL DE ASSISTÊNCIA "
         "SOCIAL!\nClique no botão Fundos e defina!!!"},
        {{QStringLiteral("--fund"), QStringLiteral("77"), QStringLiteral("--files"),
          QStringLiteral("DES")},
         "Fundo não Cadastrado!"},
        {{QStringLiteral("--files"), QStringLiteral("XYZ")},
         "Arquivo desconhecido em --files: XYZ"},
        {{QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--fund"),
          QStringLiteral("1")},
         "Use --entity ou --fund, não os dois."},
        {{QStringLiteral("--type"), QStringLiteral("X")}, "--type deve ser O (Original)"},
        {{QStringLiteral("--fund"), QStringLiteral("A1")}, "--fund deve ser o código do fundo"},
    };
    // Every case must exit 2 and print its message; the fixed arguments always include --bimester
    // 1, so only the options in the case differ.
    for (const Case &c : cases) {
        const ProcessResult r = runQuorv8(generateArgs(inst, c.args));
        EXPECT_EQ(r.exitCode, 2) << c.expected << "\n" << r.text().toStdString();
        EXPECT_TRUE(r.text().contains(QString::fromUtf8(c.expected))) << r.text().toStdString();
    }
    // No case wrote anything, so each of these checks runs before any file is created.
    EXPECT_TRUE(QDir(inst.outputFolder()).isEmpty());

    // Built by hand because generateArgs always adds --bimester; leaving it out must exit 2 and
    // name the missing option.
    const ProcessResult noBimester =
        runQuorv8({QStringLiteral("generate"), QStringLiteral("--config"), inst.configFile(),
                   QStringLiteral("--out"), inst.outputFolder()});
    EXPECT_EQ(noBimester.exitCode, 2);
    EXPECT_TRUE(noBimester.text().contains(QStringLiteral("--bimester")));
}

TEST(GenerateCommand, MissingRevenueCodeFileExitsTwo)
{
    test::Installation::Options o;
    // The installation is built without the revenue code file, and even a DES-only run refuses
    // with exit 2 and names CODRE_QUORV.XML.
    o.revenueCodes = false;
    test::Installation inst(o);
    const ProcessResult r =
        runQuorv8(generateArgs(inst, {QStringLiteral("--files"), QStringLiteral("DES")}));
    EXPECT_EQ(r.exitCode, 2) << r.text().toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral("CODRE_QUORV.XML não Encontrado!!!")));
}

TEST(GenerateCommand, DatabaseErrorInsideAWriterExitsThreeAndLeavesNoCourtFile)
{
    test::Installation::Options o;
    // Dropping a table that DES reads makes a query fail inside the writer, which is reported with
    // exit code 3.
    o.extraSql = QStringLiteral("DROP TABLE TABPROGRAMA;");
    test::Installation inst(o);
    const ProcessResult r =
        runQuorv8(generateArgs(inst, {QStringLiteral("--files"), QStringLiteral("DES")}));
    EXPECT_EQ(r.exitCode, 3) << r.text().toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral("Problemas ao Recuperar os Dados")));
    // Hidden entries are listed too, so neither the court file nor any partly written hidden file
    // remains.
    EXPECT_TRUE(QDir(inst.outputFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
