// The commitments file EMPBBAA, end to end from a small accounting database
// (tiny.sql plus the rows of empbbaa_extra.sql): whole files and logs
// compared with stored ones, the record layout, and the document checks.

#include "core/generation/documento.h"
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

class Empbbaa : public test::WriterTest
{
protected:
    static void SetUpTestSuite() { createDatabase({QStringLiteral("fixtures/empbbaa_extra.sql")}); }
    static void TearDownTestSuite() { dropDatabase(); }

    RunResult generate(const RunInputs &in)
    {
        const RunResult result = WriterTest::generate(in, {CourtFile::Emp});
        if (result == RunResult::Failed || result == RunResult::Stopped)
            ADD_FAILURE() << ui.texts().join(u'\n').toStdString();
        return result;
    }
};

TEST_F(Empbbaa, EntityFileAndLogMatchStoredFiles)
{
    RunInputs in;
    in.entityCode = 1;
    EXPECT_EQ(generate(in), RunResult::WithErrors);
    expectGolden(file(QStringLiteral("EMP0112.TXT")), QStringLiteral("EMP0112_entity1.TXT"));
    expectGolden(file(QStringLiteral("log_erro_EMP0112.dat")),
                 QStringLiteral("log_erro_EMP0112_entity1.dat"));
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].name, QStringLiteral("EMP0112.TXT"));
    EXPECT_EQ(ui.rows[0].state, FileState::WithErrors);
}

TEST_F(Empbbaa, ConsolidatedAndFundFilesMatchStoredFiles)
{
    RunInputs consolidated;
    EXPECT_EQ(generate(consolidated), RunResult::WithErrors);
    expectGolden(file(QStringLiteral("EMP0112.TXT")), QStringLiteral("EMP0112_consolidated.TXT"));

    RunInputs fund;
    fund.fundMode = true;
    fund.fundCode = QStringLiteral("1");
    EXPECT_EQ(generate(fund), RunResult::Success);
    expectGolden(file(QStringLiteral("EMP0112.TXT")), QStringLiteral("EMP0112_fund1.TXT"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("log_erro_EMP0112.dat"))));
}

// March and April: the bimester's own commitment, then what it paid, took
// back and annulled of January and February commitments.
TEST_F(Empbbaa, SecondBimesterListsEarlierCommitmentsMovements)
{
    RunInputs in;
    in.entityCode = 1;
    in.bimesterIndex = 1;
    in.original = false;
    ASSERT_NE(generate(in), RunResult::Failed);
    expectGolden(file(QStringLiteral("EMP0212.TXT")), QStringLiteral("EMP0212_entity1.TXT"));

    // The health fund commits nothing in March and April; the annulment of
    // its February commitment is still listed.
    RunInputs fund;
    fund.bimesterIndex = 1;
    fund.fundMode = true;
    fund.fundCode = QStringLiteral("1");
    ASSERT_NE(generate(fund), RunResult::Failed);
    const QStringList r = records(readAll(file(QStringLiteral("EMP0212.TXT"))));
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("3022012000007      000007       -0000002000000"
                                               "REDUÇÃO DO ESCOPO DA REFORMA")))
        << r[1].toStdString();
    EXPECT_EQ(r[1].mid(96, 10), QStringLiteral("18/03/2012"));
}

TEST_F(Empbbaa, EveryRecordIs280CharactersAndNumbered)
{
    for (const int bimester : {0, 1}) {
        RunInputs in;
        in.bimesterIndex = bimester;
        ASSERT_NE(generate(in), RunResult::Failed);
        const QString name = QStringLiteral("EMP0%1").arg(bimester + 1) + QStringLiteral("12.TXT");
        const QStringList r = records(readAll(file(name)));
        ASSERT_GT(r.size(), 2);
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].size(), 280) << r[i].toStdString();
            EXPECT_EQ(r[i].right(10), QStringLiteral("%1").arg(i + 1, 10, 10, QChar(u'0')));
        }
        EXPECT_EQ(r.first().left(11), QStringLiteral("0EMPENHO   "));
        EXPECT_EQ(r.last(), u'9' + QString(269, u' ') + r.last().right(10));
    }
}

TEST(Documento, CheckDigits)
{
    const struct {
        const char *document;
        bool cnpj, cpf;
    } cases[] = {
        {"07485961000182", true, false},  {"11222333000181", true, false},
        {"11222333000100", false, false}, {"11222333000180", false, false}, // second digit wrong
        {"1122233300018", false, false},                                    // too short
        {"112223330001a1", false, false}, {"52998224725", false, true},
        {"12345678062", false, true},     {"11122233300", false, false},
        {"52998224735", false, false}, // first digit wrong
        {"52998224725   ", false, true},  {"", false, false},
    };
    for (const auto &c : cases) {
        const QString d = QString::fromLatin1(c.document);
        EXPECT_EQ(isValidCnpj(d), c.cnpj) << c.document;
        EXPECT_EQ(isValidCpf(d), c.cpf) << c.document;
    }
    EXPECT_EQ(documentDigits(QStringLiteral("07.485.961/0001-82")),
              QStringLiteral("07485961000182"));
    EXPECT_EQ(documentDigits(QStringLiteral("../-")), QString());
}

} // namespace
