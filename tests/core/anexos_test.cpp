// The Anexo 21 (agreements) and Anexo 42 (managing units) files, end to end
// from a small accounting database (tiny.sql plus anexos_extra.sql): whole
// files and logs compared with stored ones, every record's length, the
// movement identifiers, and the authoriser look-up.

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

class Anexos : public test::WriterTest
{
protected:
    static void SetUpTestSuite() { createDatabase({QStringLiteral("fixtures/anexos_extra.sql")}); }
    static void TearDownTestSuite() { dropDatabase(); }

    RunResult generate(const RunInputs &in, CourtFile courtFile,
                       QDateTime clock = test::kWriterClock)
    {
        return WriterTest::generate(in, {courtFile}, clock);
    }
};

// Record type → length, for the first character of each line.
void expectLengths(const QStringList &r, const QHash<QChar, int> &lengths)
{
    ASSERT_FALSE(r.isEmpty());
    for (const QString &line : r) {
        ASSERT_FALSE(line.isEmpty());
        ASSERT_TRUE(lengths.contains(line[0])) << line.toStdString();
        EXPECT_EQ(line.size(), lengths.value(line[0])) << line.toStdString();
    }
}

const QHash<QChar, int> kA21Lengths = {
    {u'0', 250}, {u'1', 435}, {u'2', 165}, {u'3', 265}, {u'9', 250}};
const QHash<QChar, int> kA42Lengths = {{u'0', 160}, {u'1', 382}, {u'2', 370},
                                       {u'3', 388}, {u'4', 370}, {u'9', 1}};

// ------------------------------------------------------------- Anexo 21

// The file covers the whole database: entity, consolidated and fund runs
// write the same records under their own header.
TEST_F(Anexos, Anexo21FileMatchesStoredFileInEveryMode)
{
    RunInputs entity;
    entity.entityCode = 1;
    EXPECT_EQ(generate(entity, CourtFile::Anx21), RunResult::Success);
    expectGolden(file(QStringLiteral("A210112.TXT")), QStringLiteral("A210112_entity1.TXT"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("log_erro_A210112.dat"))));
    const QStringList entityRecords = fileRecords(QStringLiteral("A210112.TXT"));
    expectLengths(entityRecords, kA21Lengths);
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].name, QStringLiteral("A210112.TXT"));
    EXPECT_EQ(ui.rows[0].state, FileState::Success);

    RunInputs fund;
    fund.fundMode = true;
    fund.fundCode = QStringLiteral("1");
    EXPECT_EQ(generate(fund, CourtFile::Anx21), RunResult::Success);
    const QStringList fundRecords = fileRecords(QStringLiteral("A210112.TXT"));
    ASSERT_EQ(fundRecords.size(), entityRecords.size());
    EXPECT_EQ(fundRecords.mid(1), entityRecords.mid(1));
    EXPECT_EQ(fundRecords[0].mid(36, 4), QStringLiteral("0301"));
    EXPECT_TRUE(fundRecords[0].mid(40).startsWith(QStringLiteral("FUNDO MUNICIPAL DE SAÚDE")));

    RunInputs consolidated;
    EXPECT_EQ(generate(consolidated, CourtFile::Anx21), RunResult::Success);
    EXPECT_EQ(fileRecords(QStringLiteral("A210112.TXT")), entityRecords);
}

// Agreement 0150/2011 (January 2011) has two suppliers: records 1 with the
// identifiers 1 and 2; its records 2 and 3 point to the first. Agreement
// 0200/2012 gets 3. The agreement no commitment names is left out.
TEST_F(Anexos, Anexo21MovementIdentifiersAndEncodings)
{
    EXPECT_EQ(generate(RunInputs{}, CourtFile::Anx21), RunResult::Success);
    const QStringList r = fileRecords(QStringLiteral("A210112.TXT"));
    // header, 3 records 1, 3 records 2, 4 records 3, trailer
    ASSERT_EQ(r.size(), 12);
    QStringList ids, types;
    for (const QString &line : r) {
        types << line.left(1);
        if (line[0] == u'1')
            ids << line.mid(420, 5);
        else if (line[0] == u'2')
            ids << line.mid(150, 5);
        else if (line[0] == u'3')
            ids << line.mid(250, 5);
    }
    EXPECT_EQ(types.join(QString()), QStringLiteral("011122233339"));
    EXPECT_EQ(ids, (QStringList{"00001", "00002", "00003", "00001", "00001", "00003", "00001",
                                "00001", "00001", "00001"}));
    for (const QString &line : r)
        EXPECT_FALSE(line.contains(QStringLiteral("0500/2012"))) << line.toStdString();

    // Record 1 of the recipient 12.345.678/0001-90, no publication date.
    const QString *withCnpj = nullptr;
    for (const QString &line : r)
        if (line.startsWith(u'1') && line.mid(17, 14) == u"12345678000190")
            withCnpj = &line;
    ASSERT_NE(withCnpj, nullptr);
    EXPECT_EQ(withCnpj->mid(1, 6), QStringLiteral("201201"));
    EXPECT_EQ(withCnpj->mid(7, 10), QStringLiteral("0150/2011 "));
    // The 160-character object is cut at its 150 positions.
    EXPECT_TRUE(withCnpj->mid(81, 150).endsWith(QStringLiteral("PARQUE INFANTIL E SALA ")));
    EXPECT_EQ(withCnpj->mid(231, 3), QStringLiteral("002"));
    EXPECT_EQ(withCnpj->mid(269, 14), QStringLiteral("00000001500050"));
    EXPECT_EQ(withCnpj->mid(371, 40), QStringLiteral("20/01/201130/12/189920/01/201130/12/1899"));

    // Record 2 of agreement 2: no due date (blanks), no accountability
    // entry (zero, day zero), balance account 1.1.3.02.
    const QString &r2 = r[4];
    EXPECT_EQ(r2.mid(69, 10), QString(10, u' '));
    EXPECT_EQ(r2.mid(93, 14), QStringLiteral("00000000011302"));
    EXPECT_EQ(r2.mid(107, 14), QStringLiteral("00000000000000"));
    EXPECT_EQ(r2.mid(121, 10), QStringLiteral("25/01/2011"));
    EXPECT_EQ(r2.mid(131, 10), QStringLiteral("30/12/1899"));
    // Record 2 of agreement 1: its first accountability entry.
    const QString &r2b = r[6];
    EXPECT_EQ(r2b.mid(7, 10), QStringLiteral("0200/2012 "));
    EXPECT_EQ(r2b.mid(69, 10), QStringLiteral("31/12/2012"));
    EXPECT_EQ(r2b.mid(93, 14), QStringLiteral("00000000011301"));
    EXPECT_EQ(r2b.mid(107, 14), QStringLiteral("00000001200000"));
    EXPECT_EQ(r2b.mid(131, 10), QStringLiteral("30/04/2012"));

    EXPECT_EQ(r.last(), QStringLiteral("9") + QString(239, u' ') + QStringLiteral("0000000012"));
}

TEST_F(Anexos, Anexo21BimesterChoosesAgreementsByMonthOnly)
{
    // May and June: nothing.
    RunInputs third;
    third.bimesterIndex = 2;
    EXPECT_EQ(generate(third, CourtFile::Anx21), RunResult::Success);
    QStringList r = fileRecords(QStringLiteral("A210312.TXT"));
    ASSERT_EQ(r.size(), 2);
    expectLengths(r, kA21Lengths);
    EXPECT_EQ(r[1].right(10), QStringLiteral("0000000002"));

    // November and December: the November agreement, no contract so no
    // record 2 or 3.
    RunInputs sixth;
    sixth.bimesterIndex = 5;
    sixth.original = false;
    EXPECT_EQ(generate(sixth, CourtFile::Anx21), RunResult::Success);
    r = fileRecords(QStringLiteral("A210612.TXT"));
    ASSERT_EQ(r.size(), 3);
    expectLengths(r, kA21Lengths);
    EXPECT_EQ(r[0].mid(11, 7), QStringLiteral("201206R"));
    EXPECT_EQ(r[1].left(17), QStringLiteral("1201206") + QStringLiteral("0600/2012 "));
    EXPECT_EQ(r[1].mid(420, 15), QStringLiteral("000010000000002"));
}

// ------------------------------------------------------------- Anexo 42

TEST_F(Anexos, Anexo42FilesAndLogsMatchStoredFiles)
{
    struct Case {
        const char *name;
        RunInputs inputs;
        int unitRecords;
        bool withErrors; // the executive's unit 020501 has no law date
    };
    RunInputs entity1;
    entity1.entityCode = 1;
    RunInputs entity2;
    entity2.entityCode = 2;
    RunInputs fund;
    fund.fundMode = true;
    fund.fundCode = QStringLiteral("1");
    fund.entityCode = 1;
    const Case cases[] = {
        {"entity1", entity1, 2, true},  // executive units 020201, 020501
        {"entity2", entity2, 1, false}, // the chamber: legislative unit 010101
        {"consolidated", RunInputs{}, 3, true},
        {"fund1", fund, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.rows.clear();
        EXPECT_EQ(generate(c.inputs, CourtFile::Anx42),
                  c.withErrors ? RunResult::WithErrors : RunResult::Success);
        const QString suffix = QString::fromLatin1(c.name);
        expectGolden(file(QStringLiteral("A420112.TXT")),
                     QStringLiteral("A420112_") + suffix + QStringLiteral(".TXT"));
        if (c.withErrors)
            expectGolden(file(QStringLiteral("log_erro_A420112.dat")),
                         QStringLiteral("log_erro_A420112_") + suffix + QStringLiteral(".dat"));
        else
            EXPECT_FALSE(QFile::exists(file(QStringLiteral("log_erro_A420112.dat"))));
        const QStringList r = fileRecords(QStringLiteral("A420112.TXT"));
        expectLengths(r, kA42Lengths);
        int units = 0, authorisers = 0;
        for (const QString &line : r) {
            units += line.startsWith(u'3');
            authorisers += line.startsWith(u'4');
        }
        EXPECT_EQ(units, c.unitRecords);
        EXPECT_EQ(authorisers, c.unitRecords);
        EXPECT_EQ(r.last(), QStringLiteral("9"));
        ASSERT_EQ(ui.rows.size(), 1);
        EXPECT_EQ(ui.rows[0].state, c.withErrors ? FileState::WithErrors : FileState::Success);
    }
}

TEST_F(Anexos, Anexo42Encodings)
{
    RunInputs in;
    in.entityCode = 1;
    generate(in, CourtFile::Anx42);
    const QStringList r = fileRecords(QStringLiteral("A420112.TXT"));
    ASSERT_EQ(r.size(), 8);
    const QString &e = r[1];
    EXPECT_EQ(e.left(11), QStringLiteral("10000000001"));
    EXPECT_EQ(e.mid(111, 19), QStringLiteral("13456789000131") + QStringLiteral("11111"));
    EXPECT_EQ(e.mid(130, 30), QStringLiteral("1.850/2011          20/12/2011"));
    EXPECT_EQ(e.mid(320, 10), QStringLiteral("049000-100"));
    const QString &o = r[2];
    EXPECT_EQ(o.left(12), QStringLiteral("223456789173"));
    EXPECT_EQ(o.mid(142, 21), QStringLiteral("301/01/200931/12/2012"));
    EXPECT_EQ(o.right(10), QStringLiteral("0000000001"));
    // Units of the executive; record 3 ends with the run's entity.
    EXPECT_EQ(r[3].left(11), QStringLiteral("30000020201"));
    EXPECT_EQ(r[3].mid(126, 30), QStringLiteral("1211                15/03/1990"));
    EXPECT_EQ(r[3].right(10), QStringLiteral("0000000001"));
    // The mayor's period covers the day for both units.
    for (int i : {5, 6}) {
        EXPECT_EQ(r[i].left(12), QStringLiteral("423456789173")) << i;
        EXPECT_TRUE(r[i].mid(12).startsWith(QStringLiteral("ANTÔNIO CARLOS PEREIRA"))) << i;
    }
    EXPECT_EQ(r[6].right(10), QStringLiteral("0000020501"));

    const QString log = fromCp1252(readAll(file(QStringLiteral("log_erro_A420112.dat"))));
    EXPECT_EQ(log, QStringLiteral("Registro:3 Sequência:5 Erro:1 Descrição do Erro: Campo "
                                  "Vazio(Campo:DATA DA LEI DA UNIDADE ORÇAMENTÁRIA: 020501)\r\n"));
}

// The chamber's period register: the period covering the day wins over the
// entity's officer, one that ended the day before does not count; an item
// the winning source leaves blank comes from the next source.
TEST_F(Anexos, Anexo42AuthoriserByPeriodOfTheDay)
{
    RunInputs in;
    in.entityCode = 2;
    struct Case {
        QDate day;
        const char *cpf;
        const char *nome;
    } cases[] = {
        {QDate(2012, 3, 5), "34567891228", "PAULA NOVA"},
        {QDate(2012, 3, 4), "11144477735", "PEDRO ANTIGO"},
        {QDate(2013, 1, 1), "34567891228", "JOÃO BATISTA LIMA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        generate(in, CourtFile::Anx42, QDateTime(c.day, QTime(9, 0)));
        const QStringList r = fileRecords(QStringLiteral("A420112.TXT"));
        ASSERT_EQ(r.size(), 6);
        EXPECT_EQ(r[4].mid(1, 11), QString::fromLatin1(c.cpf));
        EXPECT_EQ(r[4].mid(12, 100).trimmed(), QString::fromUtf8(c.nome));
        EXPECT_EQ(r[4].right(10), QStringLiteral("0000010101"));
    }
}

TEST_F(Anexos, Anexo42NatureByEntityKind)
{
    RunInputs in;
    in.entityCode = 2;
    const struct {
        const char *tipo;
        const char *natureza;
    } cases[] = {{"1", "11"}, {"2", "03"}, {"3", "12"}, {"4", "07"},  {"5", "02"},  {"6", "05"},
                 {"7", "04"}, {"8", "07"}, {"9", "13"}, {"10", "09"}, {"11", "  "}, {"NULL", "  "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tipo);
        // Kind 1 would give the database a second TIPO 1 entity.
        if (QByteArray(c.tipo) == "1")
            continue;
        database().runScript(QStringLiteral("UPDATE TABEMPRESA SET TIPO = %1 WHERE EMPRESA = 2;")
                                 .arg(QLatin1String(c.tipo)));
        generate(in, CourtFile::Anx42);
        const QStringList r = fileRecords(QStringLiteral("A420112.TXT"));
        ASSERT_GE(r.size(), 2);
        EXPECT_EQ(r[1].mid(127, 2), QString::fromLatin1(c.natureza));
        // Only a chamber reports the legislative units.
        EXPECT_EQ(r[3].left(11), QByteArray(c.tipo) == "2" ? QStringLiteral("30000010101")
                                                           : QStringLiteral("30000020201"));
    }
    database().runScript(QStringLiteral("UPDATE TABEMPRESA SET TIPO = 2 WHERE EMPRESA = 2;"));
    // Kind 1 on the Prefeitura, checked on its own record.
    RunInputs pref;
    pref.entityCode = 1;
    generate(pref, CourtFile::Anx42);
    EXPECT_EQ(fileRecords(QStringLiteral("A420112.TXT"))[1].mid(127, 2), QStringLiteral("11"));
}

// PARAMORC and the TIPO 1 entity are read through single-row subqueries: a
// second row stops the file with a message naming the table, and no file.
TEST_F(Anexos, Anexo42RefusesASecondBudgetParameterRowOrPrefeitura)
{
    const struct {
        const char *insert;
        const char *undo;
        const char *table;
    } cases[] = {
        {"INSERT INTO PARAMORC (EXERCICIO, LEI, DTLEI) VALUES ('2013', '1.900/2012', "
         "'20.12.2012');",
         "DELETE FROM PARAMORC WHERE EXERCICIO = '2013';", "PARAMORC"},
        {"UPDATE TABEMPRESA SET TIPO = 1 WHERE EMPRESA = 2;",
         "UPDATE TABEMPRESA SET TIPO = 2 WHERE EMPRESA = 2;", "TABEMPRESA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        database().runScript(QString::fromLatin1(c.insert));
        ui.messages.clear();
        const RunResult result = generate(RunInputs{}, CourtFile::Anx42);
        database().runScript(QString::fromLatin1(c.undo));
        EXPECT_EQ(result, RunResult::Failed);
        const QString texts = ui.texts().join(u'\n');
        EXPECT_TRUE(texts.contains(QLatin1String(c.table))) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("singleton"))) << texts.toStdString();
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("A420112.TXT"))));
    }
}

} // namespace
