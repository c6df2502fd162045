// `quorv8 generate` as a user calls it: the files it writes, what it prints
// and its exit codes.

#include "support/installation.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace quorv8;

namespace {

struct Result {
    int exitCode = -1;
    QString out;
};

Result runQuorv8(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(QUORV8_EXECUTABLE), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

QStringList generateArgs(const test::Installation &inst, const QStringList &more)
{
    return QStringList{QStringLiteral("generate"), QStringLiteral("--config"), inst.configFile(),
                       QStringLiteral("--bimester"), QStringLiteral("1"), QStringLiteral("--out"),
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
    o.extraSql = QString::fromLatin1(kIncompleteSheet);
    test::Installation inst(o);
    const Result r = runQuorv8(generateArgs(
        inst, {QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--files"),
               QStringLiteral("DES")}));
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Arquivos Gerados com Erro!")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("DES0112S.TXT")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Arquivo Criado com Erros")));
    EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("DES0112S.TXT")));
    QFile log(inst.outputFolder() + QStringLiteral("log_erro_DES0112S.dat"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("\r\n"), 2); // fund source and function
}

TEST(GenerateCommand, CleanDataExitsZero)
{
    // The fixture's payroll supplier has no document, which the commitments
    // file reports on every payroll payment; clean data has one.
    test::Installation::Options o;
    o.extraSql = QStringLiteral("UPDATE DESFOR SET INSMF = '13.456.789/0001-31' WHERE CODIF = 3;");
    test::Installation inst(o);
    const Result r = runQuorv8(generateArgs(inst, {QStringLiteral("--files"), QStringLiteral("all")}));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Arquivos Gerados com Sucesso!")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Arquivo Gerado com Sucesso")));
}

TEST(GenerateCommand, ChecksThatStopTheRunExitTwo)
{
    test::Installation inst;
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
        {{QStringLiteral("--files"), QStringLiteral("XYZ")}, "Arquivo desconhecido em --files: XYZ"},
        {{QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--fund"),
          QStringLiteral("1")},
         "Use --entity ou --fund, não os dois."},
        {{QStringLiteral("--type"), QStringLiteral("X")}, "--type deve ser O (Original)"},
        {{QStringLiteral("--fund"), QStringLiteral("A1")}, "--fund deve ser o código do fundo"},
    };
    for (const Case &c : cases) {
        const Result r = runQuorv8(generateArgs(inst, c.args));
        EXPECT_EQ(r.exitCode, 2) << c.expected << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.expected))) << r.out.toStdString();
    }
    EXPECT_TRUE(QDir(inst.outputFolder()).isEmpty());

    const Result noBimester = runQuorv8({QStringLiteral("generate"), QStringLiteral("--config"),
                                         inst.configFile(), QStringLiteral("--out"),
                                         inst.outputFolder()});
    EXPECT_EQ(noBimester.exitCode, 2);
    EXPECT_TRUE(noBimester.out.contains(QStringLiteral("--bimester")));
}

TEST(GenerateCommand, MissingRevenueCodeFileExitsTwo)
{
    test::Installation::Options o;
    o.revenueCodes = false;
    test::Installation inst(o);
    const Result r = runQuorv8(generateArgs(inst, {QStringLiteral("--files"), QStringLiteral("DES")}));
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("CODRE_QUORV.XML não Encontrado!!!")));
}

TEST(GenerateCommand, DatabaseErrorInsideAWriterExitsThreeAndLeavesNoCourtFile)
{
    test::Installation::Options o;
    o.extraSql = QStringLiteral("DROP TABLE TABPROGRAMA;");
    test::Installation inst(o);
    const Result r = runQuorv8(generateArgs(inst, {QStringLiteral("--files"), QStringLiteral("DES")}));
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Problemas ao Recuperar os Dados")));
    EXPECT_TRUE(QDir(inst.outputFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
