// The expense file DESBBAAS, end to end from a small accounting database:
// whole files compared with stored ones, and the one-pass sums checked
// against the per-classification queries they replace.

#include "core/db/firebird.h"
#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/text/cp1252.h"
#include "support/firebird_fixture.h"
#include "support/golden_file.h"
#include "support/qt_printers.h"
#include "support/writer_fixture.h"

#include <QDir>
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

// The database is built once per suite from the base data plus the script below, and dropped
// after. Each test generates only the expense file.
class Desbbaas : public test::WriterTest
{
protected:
    static void SetUpTestSuite()
    {
        // Widening NOME lets a 302-character program name be stored: 22 characters of text, then
        // 280 X's, longer than the 255-position field.
        createDatabase({QStringLiteral(
            // A program whose name does not fit its field.
            "ALTER TABLE TABPROGRAMA ALTER COLUMN NOME TYPE VARCHAR(400);"
            "UPDATE TABPROGRAMA SET NOME = 'GESTÃO ADMINISTRATIVA ' || RPAD('', 280, 'X') "
            "WHERE PROGRAMA = '0002';"
            // A sheet whose fund source, function and action were never
            // filled in: logged, and its NULL parts match no sums.
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, "
            "SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, FONCODIGO, BALCO, EXTRA, DOTAC) VALUES (208, 1, "
            "'02', '02', '01', '020201', NULL, '', '0002', NULL, '3.3.90.36.00', NULL, "
            "'292130100', 'N', 5000.00);")});
    }
    static void TearDownTestSuite() { dropDatabase(); }

    // Runs the generation with the court file list limited to CourtFile::Des.
    RunResult generate(const RunInputs &in) { return WriterTest::generate(in, {CourtFile::Des}); }
};

TEST_F(Desbbaas, EntityFileMatchesStoredFileAndLogsMissingClassification)
{
    RunInputs in;
    in.entityCode = 1;
    // The entity run has errors, so both the file and its log are compared with stored copies, and
    // the last text shown is the with-errors message.
    EXPECT_EQ(generate(in), RunResult::WithErrors);
    expectGolden(out.filePath(QStringLiteral("DES0112S.TXT")),
                 QStringLiteral("DES0112S_entity1.TXT"));
    expectGolden(out.filePath(QStringLiteral("log_erro_DES0112S.dat")),
                 QStringLiteral("log_erro_DES0112S_entity1.dat"));
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].name, QStringLiteral("DES0112S.TXT"));
    EXPECT_EQ(ui.rows[0].state, FileState::WithErrors);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Arquivos Gerados com Erro!"));
}

TEST_F(Desbbaas, ConsolidatedAndFundFilesMatchStoredFiles)
{
    RunInputs consolidated;
    EXPECT_EQ(generate(consolidated), RunResult::WithErrors);
    expectGolden(out.filePath(QStringLiteral("DES0112S.TXT")),
                 QStringLiteral("DES0112S_consolidated.TXT"));

    RunInputs fund;
    fund.fundMode = true;
    fund.fundCode = QStringLiteral("1");
    // The fund run ends with Success. A clean run removes the earlier log of the same file, so
    // none remains.
    EXPECT_EQ(generate(fund), RunResult::Success);
    expectGolden(out.filePath(QStringLiteral("DES0112S.TXT")),
                 QStringLiteral("DES0112S_fund1.TXT"));
    // The earlier run's log belonged to the earlier file.
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("log_erro_DES0112S.dat"))));
}

TEST_F(Desbbaas, EveryRecordHasItsLayoutLength)
{
    RunInputs in;
    // Any result but Failed still leaves the file to read.
    ASSERT_NE(generate(in), RunResult::Failed);
    const QString text = fromCp1252(readAll(out.filePath(QStringLiteral("DES0112S.TXT"))));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // Dropping the final CR LF before the split avoids an empty last element.
    const QStringList records = text.chopped(2).split(QStringLiteral("\r\n"));
    // Record lengths by type: header and trailer 160, types 1 and 3 281, type 2 291, type 4 200.
    const QMap<QChar, int> lengths{{u'0', 160}, {u'1', 281}, {u'2', 291},
                                   {u'3', 281}, {u'4', 200}, {u'9', 160}};
    for (int i = 0; i < records.size(); ++i) {
        const QString &r = records[i];
        // The last ten characters are the 1-based sequence, for example "0000000001" for the
        // header.
        EXPECT_EQ(r.right(10), QStringLiteral("%1").arg(i + 1, 10, 10, QChar(u'0')));
        // The program name over 255 characters is cut at its field.
        EXPECT_EQ(r.size(), lengths.value(r.at(0))) << r.toStdString();
        // For program 0002 the name field starts at index 11 and runs 255 characters. The X's
        // start at the name's 23rd character, so the cut keeps an X at the end.
        if (r.startsWith(QStringLiteral("10002")))
            EXPECT_TRUE(r.mid(11, 255).endsWith(u'X')) << r.toStdString();
    }
    EXPECT_EQ(records.first().left(11), QStringLiteral("0DESPESA   "));
    EXPECT_TRUE(records.last().startsWith(u'9'));
}

// The sums the per-classification queries would give, bound as parameters.
struct RowSums {
    QStringList amounts; // seven amount fields as written
};

// Formats an amount as the file writes it: units at two decimals in 14 characters, with a minus
// taking the first position for negatives. For example, -15.00 gives "-0000000001500", and NULL
// gives fourteen zeros.
QString amount(const db::Value &v)
{
    // CAST(SUM(...)) is NULL over no rows; the file writes zero.
    const Decimal d = v.isNull() ? Decimal(0, 2) : v.toDecimal();
    QString digits = QString::number(std::llabs(d.rescaled(2).units()));
    return d.isNegative() ? u'-' + digits.rightJustified(13, u'0')
                          : digits.rightJustified(14, u'0');
}

// Rebuilds each type-4 amount block from the per-classification queries, in consolidated and in
// fund mode, and compares them.
TEST_F(Desbbaas, OnePassSumsEqualThePerClassificationQueries)
{
    for (const bool fundMode : {false, true}) {
        RunInputs in;
        in.fundMode = fundMode;
        in.fundCode = QStringLiteral("1");
        ASSERT_NE(generate(in), RunResult::Failed);
        const QString text = fromCp1252(readAll(out.filePath(QStringLiteral("DES0112S.TXT"))));
        // The type-4 records, in file order.
        QStringList type4;
        for (const QString &r : text.split(QStringLiteral("\r\n")))
            if (r.startsWith(QStringLiteral("4 ")))
                type4 << r;

        // The fund filter lands on three aliases: B in the classification and sums queries, G
        // inside rp's subquery and H in rp's outer query. In consolidated mode the strings are
        // empty and add no placeholder.
        const QString f = fundMode ? QStringLiteral(" and B.FUNDO = ? ") : QString();
        const QString fg = fundMode ? QStringLiteral(" and G.FUNDO = ? ") : QString();
        const QString fh = fundMode ? QStringLiteral(" and H.FUNDO = ? ") : QString();
        db::Connection &c = database().connection();
        QVariantList fp;
        if (fundMode)
            fp << QStringLiteral("1");

        // Lists classifications as seven-part keys, ordered by category. Non-extra sheets give
        // their own, and extra sheets with BALCO starting 3211 give the earlier classification
        // from DESPES.
        db::Statement classes(
            c, QStringLiteral(
                   "SELECT  CAST(SUBSTRING(COALESCE(B.CATEC,'0.0.00.00') FROM 1 FOR 9) AS "
                   "VARCHAR(9)) AS CATEC, B.foncodigo AS FONTERECURSO, B.codlo, B.funcao, "
                   "B.subfuncao, B.programa, B.projativ FROM DESDIS B WHERE B.EXTRA = 'N' ") +
                   f +
                   QStringLiteral(
                       "UNION SELECT CAST(COALESCE(SUBSTRING(A.CATEC_ANT FROM 1 FOR 9),"
                       "'0.0.00.00') AS VARCHAR(9)) AS CATEC, coalesce(a.FRC,B.foncodigo) AS "
                       "FONTERECURSO, A.codlo_ant AS CODLO, CAST(SUBSTRING(A.cfpro_ant FROM 1 "
                       "FOR 2) AS VARCHAR(2)) AS FUNCAO, CAST(SUBSTRING(A.cfpro_ant FROM 4 FOR "
                       "3) AS VARCHAR(3)) AS subfuncao, CAST(SUBSTRING(A.cfpro_ant FROM 8 FOR 4) "
                       "AS VARCHAR(4)) AS PROGRAMA, CAST(SUBSTRING(A.cfpro_ant FROM 13 FOR 4) AS "
                       "VARCHAR(4)) AS PROJATIV FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = "
                       "A.FICHA WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND B.EXTRA = "
                       "'S' ") +
                   f + QStringLiteral("ORDER BY 1"));
        // Six sums for one key over the period procedure. The parameters are the fund, if any,
        // then the seven key parts in order.
        db::Statement sums(
            c, QStringLiteral(
                   "SELECT CAST(SUM(A.DOTAC) AS numeric(18,2)) AS DOT_INICIAL, "
                   "CAST(SUM(A.DOTAC) + SUM(A.ALTDO)  AS numeric(18,2)) AS DOT_ATUAL, "
                   "CAST(SUM(A.EMPMES) AS numeric(18,2)) AS EMP_BIM, CAST(SUM(A.EMPATUAL) AS "
                   "numeric(18,2)) AS EMP_EXERC, CAST(SUM(A.LIQMES) AS numeric(18,2)) AS "
                   "LIQ_BIM, CAST(SUM(A.LIQATUAL) AS numeric(18,2)) AS LIQ_EXERC FROM "
                   "DESPESA_NIVEL('01.01.2012','29.02.2012' ) A INNER JOIN DESDIS B ON B.FICHA "
                   "= A.FICHA AND B.EXTRA = 'N' ") +
                   f +
                   QStringLiteral("AND SUBSTRING(A.CATEC FROM 1 FOR 9) = ? AND B.foncodigo = ? "
                                  "AND B.CODLO = ? AND B.FUNCAO = ? AND B.SUBFUNCAO = ? AND "
                                  "B.PROGRAMA = ? AND B.PROJATIV = ? "));
        // Sums DESPES values for one key whose PKEMP is not among the earlier-year liquidations.
        // Earlier classification parts fall back to the sheet's own through COALESCE.
        db::Statement rp(
            c,
            QStringLiteral(
                "SELECT CAST(COALESCE(SUM(Z.VADEM),0) AS NUMERIC(18,2)) as rpnproc FROM DESPES "
                "Z INNER JOIN DESDIS H ON H.FICHA = Z.FICHA WHERE Z.PKEMP NOT IN (SELECT "
                "VIEWLIQ.PKEMP FROM VIEWLIQ INNER JOIN DESPES DES ON DES.PKEMP = VIEWLIQ.PKEMP "
                "INNER JOIN DESDIS G ON G.FICHA = DES.FICHA WHERE SUBSTRING(DES.CATEC_ANT FROM "
                "1 FOR 9) = ? ") +
                fg +
                QStringLiteral(
                    " AND SUBSTRING(G.BALCO FROM 1 FOR 4) = '3211' AND EXTRACT(YEAR FROM "
                    "VIEWLIQ.DATAE) < (SELECT CADCLI.MEXER FROM CADCLI)) AND SUBSTRING(H.BALCO "
                    "FROM 1 FOR 4) = '3211' AND SUBSTRING(Z.CATEC_ANT FROM 1 FOR 9) = ? ") +
                fh +
                QStringLiteral(
                    "AND COALESCE(Z.FRC, H.foncodigo) = ? AND COALESCE(Z.codlo_ant, H.CODLO) = ? "
                    "AND COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 1 FOR 2) AS VARCHAR(2)), "
                    "H.FUNCAO) = ? AND COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 4 FOR 3) AS "
                    "VARCHAR(3)), H.SUBFUNCAO) = ? AND COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM "
                    "8 FOR 4) AS VARCHAR(4)), H.PROGRAMA) = ? AND COALESCE(CAST(SUBSTRING("
                    "Z.cfpro_ant FROM 13 FOR 4) AS VARCHAR(4)), H.PROJATIV) = ? "));

        // The fund filter appears in both halves of the union, so its value is bound twice; in
        // consolidated mode no value is bound.
        QVariantList classParams = fp + fp;
        classes.execute(classParams);
        int i = 0;
        while (classes.next()) {
            QVariantList key;
            for (int k = 0; k < 7; ++k)
                key << classes.value(k).variant();
            // NULL key parts, as for sheet 208, match no rows, so the sums are NULL and amount()
            // writes zeros.
            sums.execute(fp + key);
            ASSERT_TRUE(sums.next());
            QString expected;
            for (int k = 0; k < 6; ++k)
                expected += amount(sums.value(k));
            sums.close();
            // The order follows the placeholders: category and fund for the subquery, category and
            // fund for the outer query, then the six remaining key parts.
            QVariantList rpParams{key[0]};
            rpParams += fp;
            rpParams << key[0];
            rpParams += fp;
            rpParams += key.mid(1);
            rp.execute(rpParams);
            ASSERT_TRUE(rp.next());
            expected += amount(rp.value(0));
            rp.close();
            ASSERT_LT(i, type4.size());
            // Seven 14-character amounts make 98 characters from index 47. The i-th classification
            // row must match the i-th type-4 record.
            EXPECT_EQ(type4[i].mid(47, 98), expected) << type4[i].toStdString();
            ++i;
        }
        // Equal counts mean one record per classification and no extra; the lower bound keeps the
        // test from passing on an empty list.
        EXPECT_EQ(i, type4.size());
        EXPECT_GT(i, 0);
    }
}

} // namespace

namespace
{

// An appropriation of 100 billion does not fit the amount field: it is
// written as its own text, and the check after writing lists the file with
// errors, naming the record.
TEST_F(Desbbaas, AnAmountTooLargeForItsFieldIsReportedAfterWriting)
{
    // Sets sheet 202's appropriation to 100 billion, too large for the amount field.
    database().runScript(
        QStringLiteral("UPDATE DESDIS SET DOTAC = 100000000000.00 WHERE FICHA = 202;"));
    RunInputs in;
    in.entityCode = 1;
    const RunResult result = generate(in);
    // The database is shared by the suite. Restoring right after generate, before any assertion
    // can stop the test, keeps later tests on the original value.
    database().runScript(QStringLiteral("UPDATE DESDIS SET DOTAC = 200000.00 WHERE FICHA = 202;"));
    EXPECT_EQ(result, RunResult::WithErrors);
    EXPECT_EQ(ui.rows.at(0).state, FileState::WithErrors);
    const QStringList records = fileRecords(QStringLiteral("DES0112S.TXT"));
    int line = 0;
    // The record is found by type, blank and category 339030; the 1-based index of the last match
    // is its sequence.
    for (int i = 0; i < records.size(); ++i)
        if (records[i].startsWith(QStringLiteral("4 339030")))
            line = i + 1;
    ASSERT_GT(line, 0);
    // The first amount is written as its own 15-character text, making the record 201 characters
    // instead of 200.
    EXPECT_EQ(records[line - 1].mid(47, 15), QStringLiteral("100000000000.00"));
    const QString log = fromCp1252(readAll(file(QStringLiteral("log_erro_DES0112S.dat"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Registro:4 Sequência:%1 Erro:4 Descrição do Erro: "
                                            "Informação do Registro Inválida(Campo:TAMANHO DO "
                                            "REGISTRO: ESPERADO 200, ENCONTRADO 201)")
                                 .arg(line)))
        << log.toStdString();
}

} // namespace

namespace
{

// An incomplete category is written without its missing digits, as the
// court's layout has it; the check after writing names the shorter record.
TEST_F(Desbbaas, AnIncompleteCategoryShortensItsRecordAndIsReported)
{
    // With its dots removed, '3.3.90' becomes "3390", four of the category's six positions.
    database().runScript(QStringLiteral("UPDATE DESDIS SET CATEC = '3.3.90' WHERE FICHA = 202;"));
    RunInputs in;
    in.entityCode = 1;
    const RunResult result = generate(in);
    // Restored before any assertion, as the suite shares the database.
    database().runScript(
        QStringLiteral("UPDATE DESDIS SET CATEC = '3.3.90.30.00' WHERE FICHA = 202;"));
    EXPECT_EQ(result, RunResult::WithErrors);
    int line = 0;
    const QStringList records = fileRecords(QStringLiteral("DES0112S.TXT"));
    // The blank after "3390" singles out the shortened category; the last match gives the
    // sequence.
    for (int i = 0; i < records.size(); ++i)
        if (records[i].startsWith(QStringLiteral("4 3390 ")))
            line = i + 1;
    ASSERT_GT(line, 0);
    // Two missing digits give 198 characters instead of 200, the length the log reports.
    EXPECT_EQ(records[line - 1].size(), 198);
    const QString log = fromCp1252(readAll(file(QStringLiteral("log_erro_DES0112S.dat"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Registro:4 Sequência:%1 Erro:4 Descrição do Erro: "
                                            "Informação do Registro Inválida(Campo:TAMANHO DO "
                                            "REGISTRO: ESPERADO 200, ENCONTRADO 198)")
                                 .arg(line)))
        << log.toStdString();
}

} // namespace
