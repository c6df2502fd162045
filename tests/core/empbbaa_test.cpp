// The commitments file EMPBBAA, end to end from a small accounting database
// (tiny.sql plus the rows of empbbaa_extra.sql): whole files and logs
// compared with stored ones, the file against the statements run commitment
// by commitment, the record layout, and the document checks.

#include "core/db/firebird.h"
#include "core/generation/documento.h"
#include "core/generation/generation_run.h"
#include "core/generation/record_layout.h"
#include "core/generation/writers.h"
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

// Suite fixture whose database is built once from the extra fixture script and shared by every
// test below.
class Empbbaa : public test::WriterTest
{
protected:
    static void SetUpTestSuite() { createDatabase({QStringLiteral("fixtures/empbbaa_extra.sql")}); }
    static void TearDownTestSuite() { dropDatabase(); }

    // Requests only the Emp court file. A failed or stopped run adds a failure that prints the
    // interaction texts. The result is still returned so each test can assert the outcome it
    // expects.
    RunResult generate(const RunInputs &in)
    {
        const RunResult result = WriterTest::generate(in, {CourtFile::Emp});
        if (result == RunResult::Failed || result == RunResult::Stopped)
            ADD_FAILURE() << ui.texts().join(u'\n').toStdString();
        return result;
    }
};

// Entity 1 for January-February ends with errors. The file is still written, and both it and the
// error log must match the stored files.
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

// With neither entity nor fund set, the run covers all entities and ends with errors. Fund 1
// succeeds and leaves no error log.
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
    // Bimester index 1 selects March and April, so the file is named EMP0212.TXT.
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
    // Three records means the header, one annulment record and the trailer. The record starts with
    // '3', and its amount -0000002000000 is -20000.00 written in the amount format.
    const QStringList r = records(readAll(file(QStringLiteral("EMP0212.TXT"))));
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("3022012000007      000007       -0000002000000"
                                               "REDUÇÃO DO ESCOPO DA REFORMA")))
        << r[1].toStdString();
    // Characters 97 to 106 of the annulment record hold its date.
    EXPECT_EQ(r[1].mid(96, 10), QStringLiteral("18/03/2012"));
}

// Checks each of the first three bimesters across all entities.
TEST_F(Empbbaa, EveryRecordIs280CharactersAndNumbered)
{
    for (const int bimester : {0, 1, 2}) {
        RunInputs in;
        in.bimesterIndex = bimester;
        ASSERT_NE(generate(in), RunResult::Failed);
        // Bimester 0 gives EMP0112.TXT, 1 gives EMP0212.TXT and 2 gives EMP0312.TXT.
        const QString name = QStringLiteral("EMP0%1").arg(bimester + 1) + QStringLiteral("12.TXT");
        const QStringList r = records(readAll(file(name)));
        ASSERT_GT(r.size(), 2);
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].size(), 280) << r[i].toStdString();
            // Every record ends with its 1-based position as ten zero-padded digits; the third
            // record, for example, ends in "0000000003".
            EXPECT_EQ(r[i].right(10), QStringLiteral("%1").arg(i + 1, 10, 10, QChar(u'0')));
        }
        EXPECT_EQ(r.first().left(11), QStringLiteral("0EMPENHO   "));
        // The trailer is '9', then 269 spaces, then its sequence number: 1 + 269 + 10 = 280
        // characters.
        EXPECT_EQ(r.last(), u'9' + QString(269, u' ') + r.last().right(10));
    }
}

// The file as the statements give it when they are run commitment by
// commitment: the commitments query, then for each commitment its
// payments, annulments and annulled payments, each statement run for that
// commitment alone (the key bound), then the earlier commitments'
// statements. Each statement orders its rows by its grouping, which is the
// order the file keeps within a commitment.
struct ExpectedRecord {
    // The record type, '1' to '4', compared with the first character of the file's record.
    QChar type;
    // Keys are upper-cased column names, so they match the layout's field names once those are
    // upper-cased too.
    QVariantMap values; // column → value
};

// Fund mode takes precedence over entity, and entity 0 means no filter. The text holds one
// placeholder or none, and filterValue returns the matching value or nothing; the two must agree.
QString filterSql(const RunInputs &in, QChar alias)
{
    if (in.fundMode)
        return QStringLiteral(" and %1.FUNDO = ? ").arg(alias);
    return in.entityCode == 0 ? QString() : QStringLiteral(" AND %1.EMPRESA = ? ").arg(alias);
}

QVariantList filterValue(const RunInputs &in)
{
    if (in.fundMode)
        return {in.fundCode};
    return in.entityCode == 0 ? QVariantList() : QVariantList{QString::number(in.entityCode)};
}

// Reads one NOTA column: first the invoice reached from the payment order R.ORDPG through SUBORD,
// DESSUB and VIEWLIQ, otherwise the first invoice of commitment pkemp. When pkemp is "?", each
// call adds one placeholder.
QString invoice(const QString &column, const QString &pkemp)
{
    return QStringLiteral("COALESCE((SELECT FIRST 1 N.%1 FROM NOTA N "
                          "INNER JOIN VIEWLIQ Z ON Z.PKEMP = N.PKEMP AND N.NUMSUB = Z.NUMSUB "
                          "INNER JOIN DESSUB Y ON Y.PKEMP = Z.PKEMP AND Y.NUMLIQ = Z.NUMSUB "
                          "INNER JOIN SUBORD S ON S.PKEMP = Y.PKEMP AND S.NUMSUB = Y.NUMSUB "
                          "WHERE S.ORDPG = R.ORDPG), (SELECT FIRST 1 N.%1 FROM NOTA N WHERE "
                          "N.PKEMP = %2)) ")
        .arg(column, pkemp);
}

// Payment number: when the account's BALCO starts with 3111, the year of R.DTLAN followed by 'OB'
// and the order; otherwise 'CH' followed by the cheque number. The trailing comma lets further
// columns follow it.
const char kObCheque[] =
    "CASE WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) = '3111' THEN EXTRACT(YEAR FROM R.DTLAN)||'OB'||"
    "R.ORDPG WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) <> '3111' THEN 'CH'||R.CHEQN END AS "
    "NUMEROOBCHEQUE,";

// Select list and joins shared by both payment statements. Its four invoice subqueries add four
// placeholders when pkemp is "?", and the caller appends any extra joins and the WHERE clause.
QString paymentSql(const QString &pkemp)
{
    return QLatin1String(kObCheque) + QStringLiteral("R.DTLAN AS DATAPAGAMENTO,") +
           invoice(QStringLiteral("NOTA"), pkemp) + QStringLiteral(" AS NOTAFISCAL,") +
           invoice(QStringLiteral("SERIE"), pkemp) + QStringLiteral(" AS SERIENOTAFISCAL,") +
           invoice(QStringLiteral("DTLAN"), pkemp) + QStringLiteral(" AS DATANOTAFISCAL,") +
           invoice(QStringLiteral("CHAVE_NOTA"), pkemp) +
           QStringLiteral(" AS CODIGOVALIDACAONOTA,SUM(R.VALOR) AS VALOR,D.INSMF AS DOCUMENTO,"
                          "C.BANCO,C.AGENCIA,R.CONTA AS CONTA_CORRENTE FROM RATEIO_PAGAMENTO R "
                          "INNER JOIN DESPES A ON A.PKEMP = R.PKEMP INNER JOIN DESDIS B ON "
                          "B.FICHA = A.FICHA INNER JOIN DESCON C ON C.CONTA = R.CONTA INNER JOIN "
                          "DESFOR D ON D.CODIF = A.CODIF ");
}

// Select list for payments taken back. dataAnula must end with a comma. The text ends inside
// WHERE, so the caller appends conditions that each start with AND; filterSql's output also fits,
// since it starts with "and" or is empty.
QString annulledPaymentSql(const QString &pkemp, const QString &dataAnula)
{
    return QStringLiteral("SELECT ") + QLatin1String(kObCheque) + dataAnula +
           invoice(QStringLiteral("NOTA"), pkemp) +
           QStringLiteral(" AS notaanula, A.nempg AS NUMEROEMPENHO, SUM(R.VALOR) AS VALORANULA "
                          "FROM RATEIO_PAGAMENTO R INNER JOIN DESPES A ON A.PKEMP = R.PKEMP "
                          "INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN DESCON C ON "
                          "C.CONTA = R.CONTA INNER JOIN DESFOR D ON D.CODIF = A.CODIF WHERE "
                          "B.EXTRA = 'N' ");
}

// Builds the expected body records, without header and trailer: each commitment of the bimester
// followed by its own payments (2), annulments (3) and payments taken back (4), then the same
// three kinds for earlier commitments.
QList<ExpectedRecord> perCommitmentFile(db::Connection &c, const RunInputs &in)
{
    const QStringList firsts{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("05"),
                             QStringLiteral("07"), QStringLiteral("09"), QStringLiteral("11")};
    // The bimester's first month, then the next one: index 2, for example, gives "05" and "06".
    // The year is fixed at 2012.
    const QString m1 = firsts[in.bimesterIndex];
    const QString m2 = QStringLiteral("%1").arg(m1.toInt() + 1, 2, 10, QChar(u'0'));
    const QString ano = QStringLiteral("2012");
    const QVariantList f = filterValue(in);
    const QString fB = filterSql(in, u'B');
    const QString fA = filterSql(in, u'A');

    QList<ExpectedRecord> out;
    // Appends every remaining row of q to out as one record of the given type, keyed by column
    // name.
    auto read = [&](db::Statement &q, QChar type) {
        while (q.next()) {
            ExpectedRecord r{type, {}};
            for (int i = 0; i < q.columnCount(); ++i)
                r.values.insert(q.columnName(i).toUpper(), q.value(i).variant());
            out << r;
        }
    };

    // Commitments dated in the bimester's two months with a positive value, grouped so that each
    // commitment gives one row.
    db::Statement empenhos(
        c, QStringLiteral(
               "SELECT A.NEMPG AS EMPENHO,A.PKEMP, COALESCE(A.PROC,NEMPG) AS PROCESSO,CASE WHEN "
               "A.TPEM = 'OR' THEN 'O' WHEN A.TPEM = 'ES' THEN 'E' WHEN A.TPEM = 'GL' THEN 'G' "
               "ELSE 'O' END AS TIPOEMPENHO,LIC.NUMPRO AS PROC_LICIT,B.CATEGORIA||B.GRUPO||"
               "B.MODALIDADE||B.ELEMENTO AS ELEMENTO_DESPESA,B.FONCODIGO AS FONTE_REC,CASE WHEN "
               "D.CODTIP = '01' THEN '0' WHEN D.CODTIP = '02' THEN '1' WHEN D.CODTIP <> '01' AND "
               "D.CODTIP <> '02' THEN '3' END AS TIPOFOR,COALESCE(D.INSMF,'00000000000000') AS "
               "N_DOCUMENTO,D.NOME AS NOME_CREDOR,A.DATAE AS DATA_EMP,SUM(A.VADEM) AS "
               "VALOR_EMP,CASE WHEN A.TPEM = 'FM' THEN '60' WHEN A.TPEM = 'FO' THEN '40' ELSE "
               "'00' END AS FUNDEF,CAST('00' AS VARCHAR(2)) AS ROYALTIES,B.PODER||'0'||B.ORGAO "
               "AS CLASS_INSTITUCIONAL,B.FUNCAO||'.'||SUBFUNCAO AS CLASS_FUNCIONAL,B.PROGRAMA||"
               "B.PROJATIV||B.ACAO AS CLASS_PROGRAMATICA FROM DESPES A INNER JOIN DESFOR D ON "
               "D.CODIF = A.CODIF INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN CADLIC LIC "
               "ON LIC.NUMLIC = '0'||A.NUMLIC WHERE B.EXTRA = 'N' ") +
               fB +
               QStringLiteral("AND A.VADEM > 0 AND EXTRACT(MONTH FROM A.DATAE) IN (?,?) AND "
                              "EXTRACT(YEAR FROM A.DATAE) = ? GROUP BY A.NEMPG,A.PKEMP, "
                              "A.PROC,A.TPEM,B.PODER,B.ORGAO,B.FUNCAO,SUBFUNCAO,B.PROGRAMA,"
                              "B.PROJATIV,B.ACAO,LIC.NUMPRO,B.CATEGORIA,B.GRUPO,B.MODALIDADE,"
                              "B.ELEMENTO,B.FONCODIGO,D.CODTIP,D.INSMF,D.NOME,A.DATAE "));
    db::Statement pagamentos(
        c, QStringLiteral("SELECT R.ORDPG, R.NEMPG AS EMPENHO,") + paymentSql(QStringLiteral("?")) +
               QStringLiteral("INNER JOIN DESSUB E ON E.PKEMP = R.PKEMP AND E.NUMSUB = R.NUMSUB "
                              "INNER JOIN VIEWLIQ F ON F.PKEMP = E.PKEMP AND F.NUMSUB = "
                              "E.NUMLIQ WHERE B.EXTRA = 'N' ") +
               fB +
               QStringLiteral("AND R.PKEMP = ? AND R.VALOR > 0 AND EXTRACT(MONTH FROM R.DTLAN) "
                              "IN (?,?) AND EXTRACT(YEAR FROM R.DTLAN) = ? GROUP BY R.NEMPG,"
                              "R.ORDPG,R.CHEQN,C.BALCO,R.DTLAN,D.INSMF,C.BANCO, C.AGENCIA, "
                              "R.CONTA ORDER BY R.NEMPG,R.ORDPG,R.CHEQN,C.BALCO,R.DTLAN,D.INSMF,"
                              "C.BANCO,C.AGENCIA,R.CONTA"));
    db::Statement anulacoes(
        c, QStringLiteral("SELECT Z.NEMPG AS EMPENHO_ANULACAO,Z.NEMPG AS NOTA_ANULACAO,"
                          "SUM(D.VADEM) AS VALOR_ANULACAO,D.HISTO as MOTIVO_ANULACAO,D.DATAE AS "
                          "DATA_ANULACAO FROM DESPES D INNER JOIN DESDIS A ON A.FICHA = D.FICHA "
                          "INNER JOIN DESPES Z ON Z.PKEMP = D.PKEMPA WHERE A.EXTRA = 'N' AND "
                          "D.VADEM < 0 AND D.TPEM in ('AN','DA') ") +
               fA +
               QStringLiteral("AND Z.PKEMP = ? AND EXTRACT(MONTH FROM d.datae) IN (?,?) AND "
                              "EXTRACT(YEAR FROM d.datae) = ? GROUP BY Z.NEMPG,D.DATAE,D.HISTO "
                              "ORDER BY Z.NEMPG,D.DATAE,D.HISTO"));
    db::Statement estornos(
        c, annulledPaymentSql(QStringLiteral("?"), QStringLiteral("CAST(R.DTLAN AS DATE) AS "
                                                                  "DATAANULA,")) +
               fB +
               QStringLiteral("AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) AND "
                              "EXTRACT(YEAR FROM R.DTLAN) = ? AND R.PKEMP = ? "
                              "AND R.VALOR < 0 GROUP BY A.nempg, R.ORDPG, "
                              "R.CHEQN, C.BALCO, R.DTLAN ORDER BY A.nempg, "
                              "R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN"));

    empenhos.execute(f + QVariantList{m1, m2, ano});
    // The commitments are read into a separate list by swapping out, so they can be walked one by
    // one while out starts empty and receives each commitment followed by its own rows.
    QList<ExpectedRecord> commitments;
    {
        QList<ExpectedRecord> all;
        std::swap(out, all);
        read(empenhos, u'1');
        std::swap(out, all);
        commitments = all;
    }
    for (const ExpectedRecord &e : commitments) {
        const QVariant pkemp = e.values.value(QStringLiteral("PKEMP"));
        out << e;
        // The first four keys fill the invoice subqueries. Then come the filter, the commitment
        // key, the two months and the year.
        pagamentos.execute(QVariantList{pkemp, pkemp, pkemp, pkemp} + f +
                           QVariantList{pkemp, m1, m2, ano});
        read(pagamentos, u'2');
        // In annulments the filter comes before Z.PKEMP, so the key follows the filter value.
        anulacoes.execute(f + QVariantList{pkemp, m1, m2, ano});
        read(anulacoes, u'3');
        // The key is bound first for the invoice subquery and again last, because R.PKEMP = ?
        // comes after the dates in the WHERE clause.
        estornos.execute(QVariantList{pkemp} + f + QVariantList{m1, m2, ano, pkemp});
        read(estornos, u'4');
    }

    // Payments in this bimester of commitments dated earlier the same year. The key is the column
    // R.PKEMP, so the invoice subqueries add no placeholders. In January-February no month is
    // before 01, so this returns nothing.
    db::Statement earlierPayments(
        c, QStringLiteral("SELECT R.NEMPG AS EMPENHO,") + paymentSql(QStringLiteral("R.PKEMP")) +
               QStringLiteral("WHERE B.EXTRA = 'N' ") + fB +
               QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) < ? AND EXTRACT(YEAR FROM "
                              "A.DATAE) = ? AND R.VALOR > 0 AND EXTRACT(MONTH FROM R.DTLAN) IN "
                              "(?,?) AND EXTRACT(YEAR FROM R.DTLAN) = ? GROUP BY R.NEMPG,"
                              "R.ORDPG,R.CHEQN,C.BALCO,R.DTLAN,D.INSMF,C.BANCO, C.AGENCIA, "
                              "R.CONTA, R.PKEMP "));
    // Values are bound as: filter, then the first month and year for the commitment date, then the
    // two months and year for the payment date.
    earlierPayments.execute(f + QVariantList{m1, ano, m1, m2, ano});
    read(earlierPayments, u'2');
    // Annulments in this bimester of commitments dated before its first month. Only TPEM 'AN'
    // counts here, while the per-commitment statement also accepts 'DA'.
    db::Statement earlierAnnulments(
        c, QStringLiteral("SELECT B.NEMPG AS EMPENHO_ANULACAO,B.NEMPG AS NOTA_ANULACAO,"
                          "SUM(D.VADEM) AS VALOR_ANULACAO,D.HISTO as MOTIVO_ANULACAO,D.DATAE AS "
                          "DATA_ANULACAO FROM DESPES D INNER JOIN DESDIS A ON A.FICHA = D.FICHA "
                          "INNER JOIN DESPES B ON B.PKEMP = D.PKEMPA WHERE A.EXTRA = 'N' AND "
                          "D.VADEM < 0 AND D.TPEM = 'AN' ") +
               fA +
               QStringLiteral("AND EXTRACT(MONTH FROM D.DATAE) IN (?,?) AND EXTRACT(YEAR FROM "
                              "D.DATAE) = ? AND EXTRACT(MONTH FROM B.DATAE) < ? AND "
                              "EXTRACT(YEAR FROM B.DATAE) = ? GROUP BY B.NEMPG,D.DATAE,"
                              "D.HISTO "));
    earlierAnnulments.execute(f + QVariantList{m1, m2, ano, m1, ano});
    read(earlierAnnulments, u'3');
    // Payments taken back in this bimester from earlier commitments. This statement writes the
    // date from R.DTLAN without the cast to DATE that the per-commitment statement uses.
    db::Statement earlierAnnulled(
        c, annulledPaymentSql(QStringLiteral("R.PKEMP"), QStringLiteral("R.DTLAN AS DATAANULA,")) +
               fB +
               QStringLiteral("AND EXTRACT(MONTH FROM R.DTLAN) IN (?,?) AND EXTRACT(YEAR FROM "
                              "R.DTLAN) = ? AND EXTRACT(MONTH FROM A.DATAE) < ? AND "
                              "EXTRACT(YEAR FROM A.DATAE) = ? AND R.VALOR < 0 GROUP BY A.nempg, "
                              "R.ORDPG, R.CHEQN, C.BALCO, R.DTLAN, R.PKEMP "));
    earlierAnnulled.execute(f + QVariantList{m1, m2, ano, m1, ano});
    read(earlierAnnulled, u'4');
    return out;
}

// What a field of the file says, next to what the statement gave for it.
QString written(const QString &record, const FieldLayout &f)
{
    // The layout position is 1-based, hence the minus one. Trimming drops padding so the
    // comparison sees only the content.
    return record.mid(f.position - 1, f.width).trimmed();
}

// Renders a statement value the way the file writes it. Amounts use the same 14-character format
// as the amount fields, dates use dd/MM/yyyy and are empty when NULL, and text is cut to the field
// width and trimmed. Digit-only fields first lose '.', '-' and '/', so "12.361" becomes "12361".
QString expected(const QVariant &value, const FieldLayout &f)
{
    const db::Value v(value);
    switch (f.kind) {
    case FieldKind::Amount: {
        const qint64 cents = v.isNull() ? 0 : v.toDecimal().rescaled(2).units();
        const QString digits = QString::number(std::llabs(cents));
        return cents < 0 ? u'-' + digits.rightJustified(13, u'0') : digits.rightJustified(14, u'0');
    }
    case FieldKind::Date:
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: {
        QString text = v.toString();
        if (f.digitsOnly)
            text.remove(u'.').remove(u'-').remove(u'/');
        return text.left(f.width).trimmed();
    }
    }
}

TEST_F(Empbbaa, FileEqualsTheStatementsRunCommitmentByCommitment)
{
    // Each case changes bimester, entity or fund. Entity 0 with fund mode off means all entities.
    struct Case {
        const char *name;
        int bimesterIndex, entity;
        bool fundMode;
    } cases[] = {
        {"January-February, entity 1", 0, 1, false},
        {"January-February, all entities", 0, 0, false},
        {"March-April, health fund", 1, 0, true},
        {"March-April, entity 1", 1, 1, false},
        {"May-June, all entities", 2, 0, false},
        {"May-June, entity 1", 2, 1, false},
        {"May-June, entity 2", 2, 2, false},
        {"May-June, health fund", 2, 0, true},
    };
    const FileLayout &layout = empbbaaLayout();
    // Record 1's process, fund source and document are the file's own
    // (checked and replaced); the rest is the statement's.
    const QStringList ownFields{QStringLiteral("PROCESSO"), QStringLiteral("FONTE_REC"),
                                QStringLiteral("N_DOCUMENTO")};
    // Counts record types over all cases, so the final check can show that every kind of row was
    // compared.
    QMap<QChar, int> seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunInputs in;
        in.bimesterIndex = c.bimesterIndex;
        in.entityCode = c.entity;
        in.fundMode = c.fundMode;
        in.fundCode = QStringLiteral("1");
        ASSERT_NE(generate(in), RunResult::Failed);
        const QStringList file = fileRecords(QStringLiteral("EMP0%1").arg(c.bimesterIndex + 1) +
                                             QStringLiteral("12.TXT"));
        // A file needs at least its header and trailer; the body is everything between them.
        ASSERT_GE(file.size(), 2);
        const QStringList body = file.mid(1, file.size() - 2);

        const QList<ExpectedRecord> reference = perCommitmentFile(database().connection(), in);
        // Same count first, so the loop below can index both lists.
        ASSERT_EQ(body.size(), reference.size());
        for (int i = 0; i < body.size(); ++i) {
            const ExpectedRecord &e = reference[i];
            // The record number adds 2: one for the header and one for 1-based counting.
            ASSERT_EQ(body[i].at(0), e.type) << "record " << i + 2;
            ++seen[e.type];
            for (const FieldLayout &f : layout.record(e.type)->fields) {
                // Fields the statement does not produce, such as the sequence number, are skipped,
                // as are the fields the file fills in itself.
                if (!e.values.contains(f.name.toUpper()) || ownFields.contains(f.name))
                    continue;
                EXPECT_EQ(written(body[i], f), expected(e.values.value(f.name.toUpper()), f))
                    << "record " << i + 2 << ", " << f.name.toStdString() << ": "
                    << body[i].toStdString();
            }
        }
    }
    // Every kind of row took part.
    for (const QChar type : {u'1', u'2', u'3', u'4'})
        EXPECT_GE(seen.value(type), 3) << "record type " << type.toLatin1();
}

// May and June: an amount whose cents need 18 significant digits and a
// supplier name longer than its field; commitments of the same number in
// two entities; one order paying two settlements with their own invoices.
TEST_F(Empbbaa, MayJuneFileMatchesStoredFile)
{
    // May-June across all entities ends with errors. Both the file and its error log must match
    // the stored files.
    RunInputs in;
    in.bimesterIndex = 2;
    EXPECT_EQ(generate(in), RunResult::WithErrors);
    expectGolden(file(QStringLiteral("EMP0312.TXT")), QStringLiteral("EMP0312_consolidated.TXT"));
    expectGolden(file(QStringLiteral("log_erro_EMP0312.dat")),
                 QStringLiteral("log_erro_EMP0312_consolidated.dat"));

    const QStringList r = fileRecords(QStringLiteral("EMP0312.TXT"));
    // Finds the commitment record whose document, at characters 82 to 95, matches. The prefix
    // alone can match the same number in another entity.
    const auto big = std::find_if(r.begin(), r.end(), [](const QString &s) {
        return s.startsWith(QStringLiteral("1032012000101")) && s.mid(81, 14) == u"11222333000181";
    });
    ASSERT_NE(big, r.end());
    // The name field is 50 characters wide, so the longer supplier name is cut at that width.
    EXPECT_EQ(big->mid(95, 50),
              QStringLiteral("DISTRIBUIDORA DE MEDICAMENTOS E MATERIAL MÉDICO HO"));
    // The amount field holds 1234567890.12 in cents, padded to 14 digits.
    EXPECT_EQ(big->mid(155, 14), QStringLiteral("00123456789012"));
    EXPECT_EQ(big->size(), 280);
}

// Each document must pass at most one of the two checks. The 14-digit cases go to isValidCnpj, the
// 11-digit cases to isValidCpf, and wrong check digits, a wrong length, a letter or an empty
// string fail both. The 11 digits followed by trailing spaces still pass isValidCpf.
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
    // documentDigits keeps only digits, so separators are dropped and a string with no digits
    // gives an empty result.
    EXPECT_EQ(documentDigits(QStringLiteral("07.485.961/0001-82")),
              QStringLiteral("07485961000182"));
    EXPECT_EQ(documentDigits(QStringLiteral("../-")), QString());
}

} // namespace
