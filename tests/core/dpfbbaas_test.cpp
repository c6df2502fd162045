// The expense-by-function file DPFBBAAS from a small accounting database:
// whole files compared with stored ones, and the one-pass sums checked
// against the per-record queries they replace.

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

// Suite fixture whose database is built once for all its tests, so a test that changes a row has
// to put it back before it ends, as the second test does at its end.
class Dpfbbaas : public test::WriterTest
{
protected:
    // The script moves sheet 290 to modality 90 and adds two 2011 payables on it, one with former
    // category modality 90 and one with 91. It also adds sheet 209 with no function: the groups
    // query lists it as function 00, and the sums query never matches it because B.FUNCAO = ? is
    // never true for NULL.
    static void SetUpTestSuite()
    {
        createDatabase({QStringLiteral(
            // The payables sheet with a modality, so its payables reach the
            // ordinary records.
            "UPDATE DESDIS SET MODALIDADE = '90' WHERE FICHA = 290;"
            // A payable of 2011 whose function no sheet of 2012 has.
            "INSERT INTO DESPES (PKEMP, NEMPG, PKEMPA, FICHA, CODIF, DATAE, VADEM, TPEM, CATEC, "
            "PROC, HISTO, PRODU, CATEC_ANT, FRC, CODLO_ANT, CFPRO_ANT) VALUES (1015, '000460', "
            "NULL, 290, 1, '05.12.2011', 7500.00, 'OR', '3.3.90.39.00', '0390/2011', "
            "'TRANSPORTE ESCOLAR', 'SERVIÇOS DE TRANSPORTE', '3.3.90.39.00', '001', '020201', "
            "'12.361.0005.2020');"
            // An intra-budgetary payable of 2011 (modality 91 in its former
            // category) on the ordinary payables sheet: type 2, whatever the
            // sheet's own modality.
            "INSERT INTO DESPES (PKEMP, NEMPG, PKEMPA, FICHA, CODIF, DATAE, VADEM, TPEM, CATEC, "
            "PROC, HISTO, PRODU, CATEC_ANT, FRC, CODLO_ANT, CFPRO_ANT) VALUES (1016, '000470', "
            "NULL, 290, 1, '06.12.2011', 2500.00, 'OR', '3.3.91.39.00', '0391/2011', "
            "'SERVIÇOS DO RPPS', 'SERVIÇOS', '3.3.91.39.00', '001', '020201', "
            "'04.122.0002.2002');"
            // A sheet without function: listed under 00, summed nowhere.
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, "
            "SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, MODALIDADE, FONCODIGO, BALCO, EXTRA, DOTAC) "
            "VALUES (209, 1, '02', '02', '01', '020201', NULL, '122', '0002', '2002', "
            "'3.3.90.36.00', '90', '001', '292130100', 'N', 7000.00);")});
    }
    static void TearDownTestSuite() { dropDatabase(); }

    // Only the Dpf court file is requested, so each run writes DPF0112S.TXT alone and ui.rows
    // holds one row.
    RunResult generate(const RunInputs &in) { return WriterTest::generate(in, {CourtFile::Dpf}); }
};

TEST_F(Dpfbbaas, EntityAndFundFilesMatchStoredFiles)
{
    RunInputs entity;
    entity.entityCode = 1;
    // On failure the last interaction message is printed, or an empty string if there was none.
    EXPECT_EQ(generate(entity), RunResult::Success)
        << (ui.messages.isEmpty() ? std::string() : ui.messages.last().text.toStdString());
    expectGolden(out.filePath(QStringLiteral("DPF0112S.TXT")),
                 QStringLiteral("DPF0112S_entity1.TXT"));
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].name, QStringLiteral("DPF0112S.TXT"));
    EXPECT_EQ(ui.rows[0].state, FileState::Success);
    // A successful run leaves no error log beside the file.
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("log_erro_DPF0112S.dat"))));

    // The second run writes to the same directory and overwrites the entity file, which was
    // already compared.
    RunInputs fund;
    fund.fundMode = true;
    fund.fundCode = QStringLiteral("1");
    EXPECT_EQ(generate(fund), RunResult::Success);
    expectGolden(out.filePath(QStringLiteral("DPF0112S.TXT")),
                 QStringLiteral("DPF0112S_fund1.TXT"));
}

// Renders an amount the way the file writes it: the absolute value in cents, padded to 14 digits,
// or a minus sign and 13 digits when negative. For example 7500.00 gives 750000, written as
// "00000000750000", and -20000.00 gives "-0000002000000". NULL counts as zero.
QString amount(const db::Value &v)
{
    const Decimal d = v.isNull() ? Decimal(0, 2) : v.toDecimal();
    QString digits = QString::number(std::llabs(d.rescaled(2).units()));
    return d.isNegative() ? u'-' + digits.rightJustified(13, u'0')
                          : digits.rightJustified(14, u'0');
}

// Runs each combination of sheet 290 modality (90 or NULL) and fund mode, rebuilds every type-1
// record from per-group statements, and compares it field by field with the generated file.
TEST_F(Dpfbbaas, OnePassSumsEqualThePerRecordQueries)
{
    // The payables sheet with and without a modality: a payable's type comes
    // from its former category, whatever the sheet it sits on.
    for (const char *modality : {"'90'", "NULL"})
        for (const bool fundMode : {false, true}) {
            // The generation reads the modality that this step sets, so the statements below see
            // the same database state as the run.
            database().runScript(
                QStringLiteral("UPDATE DESDIS SET MODALIDADE = %1 WHERE FICHA = 290;")
                    .arg(QString::fromLatin1(modality)));
            RunInputs in;
            in.fundMode = fundMode;
            in.fundCode = QStringLiteral("1");
            // A run that ends with errors still writes the file, so only a failed run stops the
            // test.
            ASSERT_NE(generate(in), RunResult::Failed);
            // The file is decoded from CP1252 and split on CRLF. Only lines starting with "1 " are
            // kept: the group records checked here.
            const QString text = fromCp1252(readAll(out.filePath(QStringLiteral("DPF0112S.TXT"))));
            QStringList records;
            for (const QString &r : text.split(QStringLiteral("\r\n")))
                if (r.startsWith(QStringLiteral("1 ")))
                    records << r;

            // In fund mode this adds one FUNDO placeholder for the given alias, and fp supplies
            // its value. Outside fund mode both are empty, so the placeholder count still matches.
            auto F = [&](QChar alias) {
                return fundMode ? QStringLiteral(" and %1.FUNDO = ? ").arg(alias) : QString();
            };
            db::Connection &c = database().connection();
            QVariantList fp;
            if (fundMode)
                fp << QStringLiteral("1");

            // Builds the list of groups: each ordinary sheet's function, subfunction and type,
            // united with each payable's former function (characters 1-2 of CFPRO_ANT) and
            // subfunction (characters 4-6). For example '12.361.0005.2020' gives 12 and 361. UNION
            // drops duplicates, and the loop expects the file's records in this same order.
            db::Statement groups(
                c,
                QStringLiteral("SELECT  CAST(COALESCE(B.FUNCAO,'00') AS VARCHAR(2)) AS FUNCAO, "
                               "CAST(COALESCE(B.SUBFUNCAO,'000') AS VARCHAR(3)) AS SUBFUNCAO, CAST "
                               "(CASE WHEN B.MODALIDADE = '91' THEN '2' ELSE '1' END AS "
                               "VARCHAR(1)) AS TIPO FROM DESDIS B WHERE B.EXTRA = 'N' ") +
                    F(u'B') +
                    QStringLiteral(
                        "UNION SELECT CAST(COALESCE(SUBSTRING(B.CFPRO_ANT FROM 1 FOR 2),'00') AS "
                        "VARCHAR(2)) AS FUNCAO, CAST(COALESCE(SUBSTRING(B.CFPRO_ANT FROM 4 FOR "
                        "3),'000') AS VARCHAR(3)) AS SUBFUNCAO, CAST (CASE WHEN "
                        "SUBSTRING(B.CATEC_ANT FROM 5 FOR 2) = '91' THEN '2' ELSE '1' END AS "
                        "VARCHAR(1)) AS TIPO FROM DESPES B INNER JOIN DESDIS A ON A.FICHA = "
                        "B.FICHA WHERE SUBSTRING(A.BALCO FROM 1 FOR 4) = '3211' AND A.EXTRA = "
                        "'S' ") +
                    F(u'A') + QStringLiteral("ORDER BY 1"));
            // One fund value for each branch of the UNION, or none at all outside fund mode.
            groups.execute(fp + fp);
            int i = 0;
            while (groups.next()) {
                const QString funcao = groups.value(0).toString();
                const QString subfuncao = groups.value(1).toString();
                const QString tipo = groups.value(2).toString();
                // Type 2 keeps only sheets with modality 91; type 1 keeps every other sheet.
                auto mc = [&](QChar alias) {
                    return tipo == u"2" ? QStringLiteral("AND %1.MODALIDADE = '91' ").arg(alias)
                                        : QStringLiteral("AND %1.MODALIDADE <> '91' ").arg(alias);
                };
                // A payable's modality: characters 5 and 6 of its former
                // category.
                auto mcPayable = [&](const char *alias) {
                    // For example, '3.3.91.39.00' has '91' at characters 5 and 6, so it is type 2;
                    // '3.3.90.39.00' has '90', so it is type 1.
                    const QString m = QStringLiteral("SUBSTRING(%1.CATEC_ANT FROM 5 FOR 2)")
                                          .arg(QLatin1String(alias));
                    return tipo == u"2" ? QStringLiteral("AND %1 = '91' ").arg(m)
                                        : QStringLiteral("AND %1 <> '91' ").arg(m);
                };
                // Six sums over DESPESA_NIVEL for January-February 2012, restricted to ordinary
                // sheets of this group: DOTAC, DOTAC plus ALTDO, EMPMES, EMPATUAL, LIQMES and
                // LIQATUAL.
                db::Statement sums(
                    c,
                    QStringLiteral(
                        "SELECT CAST(COALESCE(SUM(A.DOTAC),0) AS NUMERIC(18,2)) AS DOT_INICIAL, "
                        "CAST(COALESCE(SUM(A.DOTAC),0) + COALESCE(SUM(A.ALTDO),0) AS "
                        "NUMERIC(18,2)) "
                        "AS DOT_ATUAL, CAST(COALESCE(SUM(A.EMPMES),0) AS NUMERIC(18,2)) AS "
                        "EMP_BIM, "
                        "CAST(COALESCE(SUM(A.EMPATUAL),0) AS NUMERIC(18,2)) AS EMP_EXERC, "
                        "CAST(COALESCE(SUM(A.LIQMES),0) AS NUMERIC(18,2)) AS LIQ_BIM, "
                        "CAST(COALESCE(SUM(A.LIQATUAL),0) AS NUMERIC(18,2)) AS LIQ_EXERC FROM "
                        "DESPESA_NIVEL('01.01.2012','29.02.2012') A INNER JOIN DESDIS B ON B.FICHA "
                        "= A.FICHA AND B.EXTRA = 'N' ") +
                        F(u'B') + mc(u'B') +
                        QStringLiteral("AND B.FUNCAO = ? AND B.SUBFUNCAO = ? "));
                // The fund placeholder comes before the function and subfunction placeholders in
                // the text, so its value is bound first.
                sums.execute(fp + QVariantList{funcao, subfuncao});
                // An aggregate without GROUP BY returns one row even when nothing matches, and
                // COALESCE turns that into zeros. A group that only payables produce therefore
                // gets six zero amounts.
                ASSERT_TRUE(sums.next());
                QString expected;
                for (int k = 0; k < 6; ++k)
                    expected += amount(sums.value(k));
                sums.close();
                // The seventh amount sums VADEM of the group's payables on sheets whose BALCO
                // starts with 3211. It leaves out payables that appear in VIEWLIQ with a year
                // earlier than CADCLI.MEXER within the same function, subfunction, fund and type.
                db::Statement rp(
                    c,
                    QStringLiteral(
                        "SELECT CAST(COALESCE(SUM(Z.VADEM),0) AS NUMERIC(18,2)) as rpnproc FROM "
                        "DESPES Z INNER JOIN DESDIS H ON H.FICHA = Z.FICHA WHERE Z.PKEMP NOT IN "
                        "(SELECT VIEWLIQ.PKEMP FROM VIEWLIQ INNER JOIN DESPES DES ON DES.PKEMP = "
                        "VIEWLIQ.PKEMP INNER JOIN DESDIS G ON G.FICHA = DES.FICHA WHERE "
                        "SUBSTRING(DES.CFPRO_ANT FROM 1 FOR 2) = ? AND SUBSTRING(DES.CFPRO_ANT "
                        "FROM "
                        "4 FOR 3) = ? ") +
                        F(u'G') + QStringLiteral(" AND SUBSTRING(G.BALCO FROM 1 FOR 4) = '3211' ") +
                        mcPayable("DES") +
                        QStringLiteral(
                            " AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) < (SELECT CADCLI.MEXER FROM "
                            "CADCLI)) AND SUBSTRING(H.BALCO FROM 1 FOR 4) = '3211' AND "
                            "SUBSTRING(Z.CFPRO_ANT FROM 1 FOR 2) = ? AND SUBSTRING(Z.CFPRO_ANT "
                            "FROM "
                            "4 FOR 3) = ? ") +
                        F(u'H') + mcPayable("Z"));
                // Values are bound in placeholder order: the subquery's function and subfunction,
                // its fund, then the outer function, subfunction and fund.
                rp.execute(QVariantList{funcao, subfuncao} + fp + QVariantList{funcao, subfuncao} +
                           fp);
                ASSERT_TRUE(rp.next());
                expected += amount(rp.value(0));
                rp.close();
                // Checking the index first makes a file with fewer records fail here, before
                // records[i] is read.
                ASSERT_LT(i, records.size());
                EXPECT_EQ(records[i].mid(2, 5), funcao + subfuncao);
                // The 98 characters are seven 14-character amounts: the six sums followed by the
                // payables amount.
                EXPECT_EQ(records[i].mid(8, 98), expected) << records[i].toStdString();
                EXPECT_EQ(records[i].mid(106, 1), tipo);
                ++i;
            }
            // Every group must have exactly one record in the file, and the file must not be
            // empty.
            EXPECT_EQ(i, records.size());
            EXPECT_GT(i, 0);
        }
    // Restores the modality the suite script set, because the other test shares this database.
    database().runScript(QStringLiteral("UPDATE DESDIS SET MODALIDADE = '90' WHERE FICHA = 290;"));
}

} // namespace
