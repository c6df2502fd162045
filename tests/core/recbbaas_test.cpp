// The revenue file RECBBAAS from a small accounting database in deduction
// scheme 97 and, with deduction rows of their own, scheme 95: whole files
// and logs compared with stored ones.

#include "core/data/memtable.h"
#include "core/db/firebird.h"
#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/text/cp1252.h"
#include "support/firebird_fixture.h"
#include "support/golden_file.h"
#include "support/qt_printers.h"
#include "support/writer_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorv8;
using quorv8::test::expectGolden;
using quorv8::test::goldenPath;
using quorv8::test::readAll;
using quorv8::test::records;

namespace
{

// Extra rows on top of the tiny fixture.
const char *const kExtraRows =
    // A second deduction: reversed in January, deducted in March, so in
    // bimester 2 its year to date (-100) is smaller than its bimester (-150).
    "INSERT INTO RECTAB (CODRE, NOMRE, COD_TCE) VALUES ('9725.01.00.00', 'DEDUÇÃO DO ICMS "
    "PARA O FUNDEB', '97250100');"
    "INSERT INTO RECDIS (FICHA, CODRE, FONCODIGO, EXTRA, EMPRESA, FUNDO, TIPO, TOTOR, COD_TCE, "
    "VINGRUPO, VINCODIGO) VALUES (107, '9725.01.00.00', '001', 'N', 1, NULL, NULL, -1000.00, "
    "'97250100', '001', '001');"
    "INSERT INTO RECEIT (NUMLAN, FICHA, FICHADEDUZ, DTLAN, VAREC, HISTO) VALUES (10, 107, NULL, "
    "'20.01.2012', 50.00, 'ESTORNO DE DEDUÇÃO');"
    "INSERT INTO RECEIT (NUMLAN, FICHA, FICHADEDUZ, DTLAN, VAREC, HISTO) VALUES (11, 107, NULL, "
    "'15.03.2012', -150.00, 'DEDUÇÃO ICMS MARÇO');"
    // The chamber's bank interest, on a sheet without fund source.
    "INSERT INTO RECDIS (FICHA, CODRE, FONCODIGO, EXTRA, EMPRESA, FUNDO, TIPO, TOTOR, COD_TCE, "
    "VINGRUPO, VINCODIGO) VALUES (108, '1325.01.00.00', NULL, 'N', 2, NULL, NULL, 3000.00, "
    "NULL, '001', '001');"
    "INSERT INTO RECEIT (NUMLAN, FICHA, FICHADEDUZ, DTLAN, VAREC, HISTO) VALUES (12, 108, NULL, "
    "'05.02.2012', 250.00, 'RENDIMENTOS DE APLICAÇÃO');";

// The database with kExtraRows is built once before the suite's first test and dropped after its
// last. Every test shares it, so a test that changes it with runScript must undo the change
// itself.
class Recbbaas : public test::WriterTest
{
protected:
    static void SetUpTestSuite() { createDatabase({QString::fromUtf8(kExtraRows)}); }
    static void TearDownTestSuite() { dropDatabase(); }

    // gtest builds a new fixture for each test, so a row that one test appends to codes does not
    // reach the others.
    Recbbaas()
    {
        // 17240100 is a summary code; 13250100 is missing.
        codes.setFields({FieldDef(QStringLiteral("CODRE"), FieldType::String, 8),
                         FieldDef(QStringLiteral("NOMRE"), FieldType::String, 100),
                         FieldDef(QStringLiteral("MOV"), FieldType::String, 1)});
        for (const auto &[code, mov] : {std::pair{"11120200", "1"},
                                        {"17210102", "1"},
                                        {"17240100", "0"},
                                        {"97210102", "1"},
                                        {"97250100", "1"},
                                        {"97210000", "1"}})
            codes.appendRow(
                {QString::fromLatin1(code), QStringLiteral("RECEITA"), QString::fromLatin1(mov)});
    }

    RunResult generate(const RunInputs &in)
    {
        // revenueCodes is pointed at this fixture's table before each run, so the run sees the
        // codes as they stand, including any row a test appended.
        revenueCodes = &codes;
        // Only the revenue court file is generated.
        return WriterTest::generate(in, {CourtFile::Rec});
    }

    void expectFileAndLog(const RunInputs &in, const QString &suffix)
    {
        const QString name = courtName(in);
        // Each call expects WithErrors, because the fixture's data leaves entries in the error
        // log.
        EXPECT_EQ(generate(in), RunResult::WithErrors);
        // The stored copies are named after the generated file plus the suffix. For example,
        // bimesterIndex 0 with suffix entity1 compares REC0112S.TXT with REC0112S_entity1.TXT, and
        // log_erro_REC0112S.dat with log_erro_REC0112S_entity1.dat.
        expectGolden(out.filePath(name + QStringLiteral(".TXT")),
                     name + u'_' + suffix + QStringLiteral(".TXT"));
        expectGolden(out.filePath(QStringLiteral("log_erro_") + name + QStringLiteral(".dat")),
                     QStringLiteral("log_erro_") + name + u'_' + suffix + QStringLiteral(".dat"));
    }

    static QString courtName(const RunInputs &in)
    {
        // The bimester number follows a literal zero and the year part is always 12, so index 1
        // gives REC0212S.
        return QStringLiteral("REC0%1").arg(in.bimesterIndex + 1) + QStringLiteral("12S");
    }

    MemTable codes;
};

TEST_F(Recbbaas, EntityFileAndLogMatchStoredFiles)
{
    RunInputs in;
    in.entityCode = 1;
    expectFileAndLog(in, QStringLiteral("entity1"));
    // One run gives one file row in the scripted interaction, marked as having errors.
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].name, QStringLiteral("REC0112S.TXT"));
    EXPECT_EQ(ui.rows[0].state, FileState::WithErrors);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Arquivos Gerados com Erro!"));
}

TEST_F(Recbbaas, ConsolidatedAndFundFilesAndLogsMatchStoredFiles)
{
    // Default inputs and fund mode with fund code 1 each produce their own file and log, compared
    // with separate stored copies.
    RunInputs consolidated;
    expectFileAndLog(consolidated, QStringLiteral("consolidated"));
    RunInputs fund;
    fund.fundMode = true;
    fund.fundCode = QStringLiteral("1");
    expectFileAndLog(fund, QStringLiteral("fund1"));
}

TEST_F(Recbbaas, DeductionWhoseYearToDateIsBelowItsBimesterIsLogged)
{
    RunInputs in;
    in.entityCode = 1;
    in.bimesterIndex = 1;
    expectFileAndLog(in, QStringLiteral("entity1"));
    // The log is read as Windows-1252 bytes and decoded before the message is searched for.
    const QString log = fromCp1252(readAll(out.filePath(QStringLiteral("log_erro_REC0212S.dat"))));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Erro:6 Descrição do Erro: Receita Realizada no Exercício inferior a do Bimestre"
        "(Campo:CODIGO DA RECEITA TCE: 97250100)")))
        << log.toStdString();
}

TEST_F(Recbbaas, EveryRecordHasItsLayoutLength)
{
    RunInputs in;
    // Any result except Failed will do here, because only the record layout is checked.
    ASSERT_NE(generate(in), RunResult::Failed);
    const QString text = fromCp1252(readAll(out.filePath(QStringLiteral("REC0112S.TXT"))));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The final CRLF is chopped off first, so the split gives no empty last element.
    const QStringList records = text.chopped(2).split(QStringLiteral("\r\n"));
    // Length per record type, keyed by the record's first character.
    const QMap<QChar, int> lengths{{u'0', 160}, {u'1', 280}, {u'2', 160}, {u'9', 160}};
    for (int i = 0; i < records.size(); ++i) {
        // Each record ends with its 1-based position in 10 zero-padded digits; the third record,
        // for example, ends in 0000000003.
        EXPECT_EQ(records[i].right(10), QStringLiteral("%1").arg(i + 1, 10, 10, QChar(u'0')));
        // A record type missing from the map gives length 0, which fails the check.
        EXPECT_EQ(records[i].size(), lengths.value(records[i].at(0))) << records[i].toStdString();
    }
    EXPECT_EQ(records.first().left(11), QStringLiteral("0RECEITA   "));
    EXPECT_TRUE(records.last().startsWith(u'9'));
}

TEST_F(Recbbaas, SchemeNinetyFiveReadsDeductionsFromTheDeductionRows)
{
    // Deduction postings name the revenue sheet they deduct from; the
    // deduction rows carry the court code and the forecast.
    database().runScript(QStringLiteral(
        "DELETE FROM RECORC_DEDUCOES;"
        "INSERT INTO RECTAB (CODRE, NOMRE, COD_TCE) VALUES ('9521.01.02.00', 'DEDUÇÃO FPM', "
        "NULL);"
        "INSERT INTO RECDIS (FICHA, CODRE, FONCODIGO, EXTRA, EMPRESA, FUNDO, TIPO, TOTOR, "
        "COD_TCE, VINGRUPO, VINCODIGO) VALUES (109, '9521.01.02.00', '001', 'N', 1, NULL, NULL, "
        "0, NULL, '001', '001');"
        "INSERT INTO RECORC_DEDUCOES (CODRE, CODRE_REF, VINGRUPO, VINCODIGO, VALOR, COD_TCE) "
        "VALUES ('1721.01.02.00', '9521.01.02.00', '001', '001', -600000.00, '97210000');"
        "INSERT INTO RECEIT (NUMLAN, FICHA, FICHADEDUZ, DTLAN, VAREC, HISTO) VALUES (20, 109, "
        "102, '12.01.2012', -50000.00, 'DEDUÇÃO FUNDEB FPM');"
        "INSERT INTO RECEIT (NUMLAN, FICHA, FICHADEDUZ, DTLAN, VAREC, HISTO) VALUES (21, 109, "
        "102, '12.02.2012', -52000.00, 'DEDUÇÃO FUNDEB FPM');"));
    RunInputs in;
    in.entityCode = 1;
    const QString name = QStringLiteral("REC0112S");
    EXPECT_EQ(generate(in), RunResult::WithErrors);
    expectGolden(out.filePath(name + QStringLiteral(".TXT")),
                 QStringLiteral("REC0112S_scheme95.TXT"));
    // Two postings of the bimester bring the deduction row into its group:
    // its forecast still counts once.
    const QString text = fromCp1252(readAll(out.filePath(name + QStringLiteral(".TXT"))));
    // Looks for the type 2 record of code 97210000 at the start of a line; at points at the CRLF
    // before it.
    const qsizetype at = text.indexOf(QStringLiteral("\r\n2 97210000 "));
    ASSERT_GE(at, 0);
    // at + 2 skips the CRLF and 11 more skip "2 97210000 ". The next 28 characters are two
    // 14-character amounts, each -600000.00 written as -0000060000000.
    EXPECT_EQ(text.mid(at + 2 + 11, 28), QStringLiteral("-0000060000000-0000060000000"));
    // Removes the postings, sheet and revenue this test added, and puts back a deduction row for
    // 9721.01.02.00 with court code 97210102, because the tests that follow use the same database.
    database().runScript(QStringLiteral(
        "DELETE FROM RECEIT WHERE NUMLAN IN (20, 21);"
        "DELETE FROM RECORC_DEDUCOES;"
        "INSERT INTO RECORC_DEDUCOES (CODRE, CODRE_REF, VINGRUPO, VINCODIGO, VALOR, COD_TCE) "
        "VALUES ('1721.01.02.00', '9721.01.02.00', '001', '001', -600000.00, '97210102');"
        "DELETE FROM RECDIS WHERE FICHA = 109;"
        "DELETE FROM RECTAB WHERE CODRE = '9521.01.02.00';"));
}

} // namespace

namespace
{

TEST_F(Recbbaas, ATenCharacterCourtCodeLengthensItsRecordWithoutAFault)
{
    // Gives one revenue a ten-character court code for this test.
    database().runScript(
        QStringLiteral("UPDATE RECTAB SET COD_TCE = '1112020099' WHERE CODRE = '1112.02.00.00';"));
    // The new code is also registered in codes so that the run recognises it.
    codes.appendRow({QStringLiteral("1112020099"), QStringLiteral("IPTU"), QStringLiteral("1")});
    RunInputs in;
    in.entityCode = 1;
    const RunResult result = generate(in);
    // The code is restored right after the run and before any check, so the shared database goes
    // back to its eight-character code whatever the checks find.
    database().runScript(
        QStringLiteral("UPDATE RECTAB SET COD_TCE = '11120200' WHERE CODRE = '1112.02.00.00';"));
    EXPECT_EQ(result, RunResult::WithErrors); // the fixture's other codes
    const QStringList records = fileRecords(QStringLiteral("REC0112S.TXT"));
    int found = 0;
    for (const QString &r : records)
        if (r.startsWith(QStringLiteral("2 1112020099"))) {
            ++found;
            // 161 characters, where a type 2 record with an eight-character code has 160.
            EXPECT_EQ(r.size(), 161);
            // The amount starts right after the code, at offset 12 (type, blank, ten characters);
            // 00000050000000 is 500000.00 in the 14-character field with two implied decimals.
            EXPECT_EQ(r.mid(12, 14), QStringLiteral("00000050000000")) << r.toStdString();
        }
    EXPECT_EQ(found, 1);
    const QString log = fromCp1252(readAll(file(QStringLiteral("log_erro_REC0112S.dat"))));
    // No record-size complaint is logged for the longer record.
    EXPECT_FALSE(log.contains(QStringLiteral("TAMANHO DO REGISTRO"))) << log.toStdString();
}

} // namespace
