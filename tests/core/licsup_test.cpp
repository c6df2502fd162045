// The bidding file LICBBAA and the cash advances file SUPBBAA, end to end
// from a small accounting database (tiny.sql plus licsup_extra.sql): whole
// files and logs compared with stored ones, record lengths, and the cases
// the court reads differently from the database.

#include "core/generation/generation_run.h"
#include "core/generation/record_encoding.h"
#include "core/generation/writers.h"
#include "core/interaction/scripted_interaction.h"
#include "core/text/cp1252.h"
#include "support/firebird_fixture.h"
#include "support/golden_file.h"
#include "support/qt_printers.h"
#include "support/writer_fixture.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorv8;
using quorv8::test::expectGolden;
using quorv8::test::goldenPath;
using quorv8::test::readAll;
using quorv8::test::records;

namespace
{

// Keeps, in file order, the records whose first character is the given record-type digit.
QStringList recordsOfType(const QStringList &all, QChar type)
{
    QStringList out;
    for (const QString &r : all)
        if (r.startsWith(type))
            out << r;
    return out;
}

// Inputs for one entity. The bimester is the zero-based index, so 0 is the first bimester and
// gives files named ...01...
RunInputs entity(int code, int bimester = 0)
{
    RunInputs in;
    in.entityCode = code;
    in.bimesterIndex = bimester;
    return in;
}

// Inputs in fund mode for fund "1", in place of an entity code.
RunInputs fund1()
{
    RunInputs in;
    in.fundMode = true;
    in.fundCode = QStringLiteral("1");
    return in;
}

// One database serves the whole suite: SetUpTestSuite builds it once with the extra bidding and
// cash-advance rows, and TearDownTestSuite drops it. Every test in the suite therefore sees the
// same data.
class LicSup : public test::WriterTest
{
protected:
    static void SetUpTestSuite() { createDatabase({QStringLiteral("fixtures/licsup_extra.sql")}); }
    static void TearDownTestSuite() { dropDatabase(); }

    // Generates a single court file. If the run fails or stops, it also records a test failure
    // carrying every message text the run showed, because later checks on a missing file would not
    // explain why.
    RunResult generate(const RunInputs &in, CourtFile courtFile)
    {
        const RunResult result = WriterTest::generate(in, {courtFile});
        if (result == RunResult::Failed || result == RunResult::Stopped)
            ADD_FAILURE() << ui.texts().join(u'\n').toStdString();
        return result;
    }
};

// ------------------------------------------------------------------ LICBBAA

TEST(LicItemList, RunsOfConsecutiveItems)
{
    // An empty list gives "0". Consecutive ascending numbers collapse to "first-last". A number
    // equal to the one before it closes the current run and starts a new one, so 1,1,2,3 gives
    // "1;1-3" and 1,2,2,3 gives "1-2;2-3".
    const struct {
        QList<qint64> items;
        const char *expected;
    } cases[] = {
        {{}, "0"},
        {{4}, "4"},
        {{1, 2, 3, 5, 7, 8}, "1-3;5;7-8"},
        {{1, 1, 2, 3, 5, 7, 8}, "1;1-3;5;7-8"}, // a repeated number starts anew
        {{2, 4, 6}, "2;4;6"},
        {{1, 2}, "1-2"},
        {{1, 2, 2, 3}, "1-2;2-3"},
        {{9, 10, 11, 12}, "9-12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LicItemList(c.items), QString::fromLatin1(c.expected)) << c.expected;
}

// Biddings have no entity or fund filter: the consolidated file is the
// entity's and the fund's, header aside.
TEST_F(LicSup, BiddingFileAndLogMatchStoredFiles)
{
    // The consolidated run, with default inputs, ends WithErrors because the fixture has rows that
    // get logged, so the log is compared to its stored file as well.
    EXPECT_EQ(generate(RunInputs(), CourtFile::Lic), RunResult::WithErrors);
    expectGolden(file(QStringLiteral("LIC0112.TXT")), QStringLiteral("LIC0112_consolidated.TXT"));
    expectGolden(file(QStringLiteral("log_erro_LIC0112.dat")),
                 QStringLiteral("log_erro_LIC0112_consolidated.dat"));
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].name, QStringLiteral("LIC0112.TXT"));
    EXPECT_EQ(ui.rows[0].state, FileState::WithErrors);
    const QStringList consolidated = fileRecords(QStringLiteral("LIC0112.TXT"));

    const struct {
        RunInputs in;
        const char *code;
    } others[] = {{entity(2), "0201"}, {fund1(), "0301"}};
    // For entity 2 and for fund 1, every record after the header must equal the consolidated one.
    // Only the four header characters at offset 36 change, to "0201" or "0301".
    for (const auto &o : others) {
        ASSERT_EQ(generate(o.in, CourtFile::Lic), RunResult::WithErrors);
        const QStringList r = fileRecords(QStringLiteral("LIC0112.TXT"));
        ASSERT_EQ(r.size(), consolidated.size());
        EXPECT_EQ(r.mid(1), consolidated.mid(1));
        EXPECT_EQ(r[0].mid(36, 4), QLatin1String(o.code));
    }

    // March and April: the March process and the April contract only; the
    // April additive of a February contract went with its contract.
    ASSERT_EQ(generate(entity(1, 1), CourtFile::Lic), RunResult::Success);
    expectGolden(file(QStringLiteral("LIC0212.TXT")), QStringLiteral("LIC0212_entity1.TXT"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("log_erro_LIC0212.dat"))));
}

TEST_F(LicSup, EveryBiddingRecordHasItsLengthAndNumber)
{
    // Record lengths by type digit. Type 0 is the header and type 9 the trailer.
    const QHash<QChar, int> lengths = {{u'0', 250}, {u'1', 290}, {u'2', 271},
                                       {u'3', 291}, {u'4', 277}, {u'9', 250}};
    QSet<QChar> seen;
    for (const int bimester : {0, 1, 2}) {
        ASSERT_NE(generate(entity(1, bimester), CourtFile::Lic), RunResult::Failed);
        // Builds LIC0112, LIC0212 and LIC0312 from the zero-based bimester plus one.
        const QString name = QStringLiteral("LIC0%1").arg(bimester + 1) + QStringLiteral("12.TXT");
        const QStringList r = fileRecords(name);
        ASSERT_GE(r.size(), 2) << name.toStdString();
        for (int i = 0; i < r.size(); ++i) {
            const QChar type = r[i].at(0);
            seen.insert(type);
            ASSERT_TRUE(lengths.contains(type)) << r[i].toStdString();
            EXPECT_EQ(r[i].size(), lengths.value(type)) << r[i].toStdString();
            // Every record ends in its 1-based sequence number, zero-padded to 10 digits; the
            // third record, for example, ends in 0000000003.
            EXPECT_EQ(r[i].right(10), QStringLiteral("%1").arg(i + 1, 10, 10, QChar(u'0')));
        }
        // The header starts with the file kind and then 20120 followed by the bimester digit, so
        // index 1 gives 201202.
        EXPECT_EQ(r.first().left(17), QStringLiteral("0LICITACAO 20120") + QChar(u'1' + bimester));
        // The trailer is a 9 followed by blanks up to column 240. Its last 10 characters are its
        // sequence number, checked above.
        EXPECT_EQ(r.last().left(240), u'9' + QString(239, u' '));
    }
    // Confirms that the three bimesters together produced all six record types, so no length check
    // went unused.
    EXPECT_EQ(seen.size(), lengths.size()); // every record type was checked
}

TEST_F(LicSup, BiddingRecordsCarryTheCourtsCodesAndCleanedValues)
{
    ASSERT_EQ(generate(RunInputs(), CourtFile::Lic), RunResult::WithErrors);
    const QStringList r = fileRecords(QStringLiteral("LIC0112.TXT"));
    const QStringList processes = recordsOfType(r, u'1');
    ASSERT_EQ(processes.size(), 3);

    // Finds a process record by the bidding number held in the 30 characters at offset 38. Returns
    // an empty string when no record matches.
    const auto process = [&](const char *numLicitacao) {
        for (const QString &p : processes)
            if (p.mid(38, 30).trimmed() == QLatin1String(numLicitacao))
                return p;
        return QString();
    };
    // Modality and legal basis, position 219: known, direct purchase, unknown.
    EXPECT_EQ(process("00000012012").mid(218, 4), QStringLiteral("0606"));
    EXPECT_EQ(process("00000032012").mid(218, 4), QStringLiteral("0721"));
    EXPECT_EQ(process("00000022012").mid(218, 4), QStringLiteral("    "));
    // No process number, no publication date; the value in cents.
    EXPECT_EQ(process("00000022012").mid(7, 30), QString(30, u' '));
    EXPECT_EQ(process("00000022012").mid(232, 10), QString(10, u' '));
    // The value is 14 digits of cents with no separator: 00000123456789 stands for 1,234,567.89.
    EXPECT_EQ(process("00000022012").mid(253, 14), QStringLiteral("00000123456789"));
    // The object is cut to 145 characters and padded to 150.
    const QString longObject = process("00000032012").mid(68, 150);
    EXPECT_TRUE(longObject.startsWith(QStringLiteral("AQUISIÇÃO EMERGENCIAL")));
    EXPECT_EQ(longObject.right(5), QString(5, u' '));
    // A non-blank character at index 144, together with five trailing blanks, shows the text was
    // cut at 145 characters and then padded to 150, rather than only padded.
    EXPECT_NE(longObject.at(144), u' ');

    // Participants of the second process: no items ("0", zero total), a
    // separators-only document, items that repeat and run.
    QHash<QString, QString> byName;
    for (const QString &p : recordsOfType(r, u'2'))
        byName.insert(p.mid(53, 50).trimmed(), p);
    const QString lost = byName.value(QStringLiteral("DISTRIBUIDORA ALFA LTDA"));
    ASSERT_FALSE(lost.isEmpty());
    // The item list is followed by the total. TamString sizes "0" to 50 characters, and a
    // participant with no items has a total of 14 zeros.
    EXPECT_EQ(lost.mid(103, 64), TamString(QStringLiteral("0"), 50) + QString(14, u'0'));
    const QString modelo = byName.value(QStringLiteral("COMERCIAL MODELO LTDA"));
    // The document field at offset 38 is 15 characters wide. For the separators-only document,
    // only the leading 1 remains, followed by blanks.
    EXPECT_EQ(modelo.mid(38, 15), QStringLiteral("112345678000190"));
    EXPECT_EQ(modelo.mid(103, 64),
              TamString(QStringLiteral("1;1-3;5;7-8"), 50) + QStringLiteral("00000000027005"));
    const QString semDoc = byName.value(QStringLiteral("SEM DOCUMENTO LTDA"));
    EXPECT_EQ(semDoc.mid(38, 15), QStringLiteral("1") + QString(14, u' '));
    const QString papelaria = byName.value(QStringLiteral("PAPELARIA CENTRAL LTDA"));
    EXPECT_EQ(papelaria.mid(103, 64),
              TamString(QStringLiteral("1-3;5"), 50) + QStringLiteral("00000001450000"));

    // Each contract is followed by all its additives, June's included.
    QStringList order;
    // Lists contract and additive keys in file order. A contract key is 3 plus the contract number
    // at offset 52. An additive key is 4 plus the contract number at offset 7 and the additive
    // number at offset 38.
    for (const QString &x : r)
        if (x.startsWith(u'3'))
            order << u'3' + x.mid(52, 30).trimmed();
        else if (x.startsWith(u'4'))
            order << u'4' + x.mid(7, 30).trimmed() + u' ' + x.mid(38, 16).trimmed();
    // Contract 002 has no additive. Contract 003 is followed by both of its additives, including
    // the June one.
    EXPECT_EQ(order, (QStringList{"3001/2012", "4001/2012 01/2012", "3002/2012", "3003/2012",
                                  "4003/2012 01/2012", "4003/2012 02/2012"}));
}

TEST_F(LicSup, LaterAdditivesAppearInNoLaterFile)
{
    // The second and third bimesters (indexes 1 and 2) must hold no type-4 record, because
    // additives already went out with their contracts.
    for (const int bimester : {1, 2}) {
        ASSERT_NE(generate(entity(1, bimester), CourtFile::Lic), RunResult::Failed);
        const QString name = QStringLiteral("LIC0%1").arg(bimester + 1) + QStringLiteral("12.TXT");
        EXPECT_TRUE(recordsOfType(fileRecords(name), u'4').isEmpty()) << name.toStdString();
    }
}

// ------------------------------------------------------------------ SUPBBAA

TEST_F(LicSup, CashAdvanceFilesAndLogMatchStoredFiles)
{
    // Three scopes (consolidated, entity 1 and fund 1) are each compared to a stored file, and all
    // three runs end WithErrors.
    EXPECT_EQ(generate(RunInputs(), CourtFile::Sup), RunResult::WithErrors);
    expectGolden(file(QStringLiteral("SUP0112.TXT")), QStringLiteral("SUP0112_consolidated.TXT"));
    expectGolden(file(QStringLiteral("log_erro_SUP0112.dat")),
                 QStringLiteral("log_erro_SUP0112_consolidated.dat"));

    EXPECT_EQ(generate(entity(1), CourtFile::Sup), RunResult::WithErrors);
    expectGolden(file(QStringLiteral("SUP0112.TXT")), QStringLiteral("SUP0112_entity1.TXT"));

    EXPECT_EQ(generate(fund1(), CourtFile::Sup), RunResult::WithErrors);
    expectGolden(file(QStringLiteral("SUP0112.TXT")), QStringLiteral("SUP0112_fund1.TXT"));

    // The chamber's advance alone, with its two data problems.
    EXPECT_EQ(generate(entity(2), CourtFile::Sup), RunResult::WithErrors);
    const QStringList r = fileRecords(QStringLiteral("SUP0112.TXT"));
    // Header, one advance record and trailer.
    ASSERT_EQ(r.size(), 3);
    // The 12 characters at offset 261 are the commitment number 000030 followed by six blanks.
    EXPECT_EQ(r[1].mid(261, 12), QStringLiteral("000030      "));
    const QString log = QString::fromLatin1(readAll(file(QStringLiteral("log_erro_SUP0112.dat"))));
    // Each log line ends in CR LF, so two line ends mean exactly the two expected problems.
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("PROCESSO DO EMPENHO 000030")));
    EXPECT_TRUE(log.contains(QStringLiteral("DOCUMENTO DO FORNECEDOR DO EMPENHO 000030")));
}

TEST_F(LicSup, CashAdvanceRecordsHaveTheirLengthsAndFixedFields)
{
    // Type 0 is the header, 1 an advance, 2 an accountability record and 9 the trailer.
    const QHash<QChar, int> lengths = {{u'0', 240}, {u'1', 301}, {u'2', 240}, {u'9', 240}};
    ASSERT_NE(generate(RunInputs(), CourtFile::Sup), RunResult::Failed);
    const QStringList r = fileRecords(QStringLiteral("SUP0112.TXT"));
    ASSERT_EQ(r.size(), 8);
    for (int i = 0; i < r.size(); ++i) {
        ASSERT_TRUE(lengths.contains(r[i].at(0))) << r[i].toStdString();
        EXPECT_EQ(r[i].size(), lengths.value(r[i].at(0))) << r[i].toStdString();
        EXPECT_EQ(r[i].right(10), QStringLiteral("%1").arg(i + 1, 10, 10, QChar(u'0')));
    }
    EXPECT_EQ(r.first().left(17), QStringLiteral("0SUPFUNDOS 201201"));
    EXPECT_EQ(r.last().left(230), u'9' + QString(229, u' '));

    // Every advance carries 06 at offset 128, and every accountability record carries 30 padded to
    // 10 characters at offset 38.
    for (const QString &a : recordsOfType(r, u'1'))
        EXPECT_EQ(a.mid(128, 2), QStringLiteral("06"));
    for (const QString &p : recordsOfType(r, u'2'))
        EXPECT_EQ(p.mid(38, 10), QStringLiteral("30        "));

    // The health servant's advance: CPF without separators, then its two
    // accountability dates, April's included; April's has no amount, so no
    // balance.
    const int at = int(r.indexOf(QRegularExpression(QStringLiteral("^1.*000031 .*"))));
    ASSERT_GT(at, 0);
    EXPECT_EQ(r[at].mid(180, 11), QStringLiteral("98765432100"));
    EXPECT_EQ(r[at].mid(273, 14), QStringLiteral("00000000100000"));
    ASSERT_LT(at + 2, r.size());
    QHash<QString, QString> byDate;
    // The two records after the advance must be its accountability records. They are keyed by the
    // date at offset 28, so their order does not matter.
    for (const QString &p : {r[at + 1], r[at + 2]}) {
        EXPECT_TRUE(p.startsWith(u'2')) << p.toStdString();
        byDate.insert(p.mid(28, 10), p);
    }
    const QString february = byDate.value(QStringLiteral("28/02/2012"));
    EXPECT_EQ(february.mid(48, 48), QStringLiteral("-0000000010000-0000000050000"
                                                   "28/02/201228/02/2012"));
    const QString april = byDate.value(QStringLiteral("10/04/2012"));
    // Where February has a second signed value and two dates, April has 14 zeros and 20 blanks.
    EXPECT_EQ(april.mid(48, 48),
              QStringLiteral("-0000000005000") + QString(14, u'0') + QString(20, u' '));
}

} // namespace
