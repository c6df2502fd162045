// The accounting database as the court files see it: the schema script and
// the tiny fixture load through the access layer, the stored selections add
// up the fixture the way the files need, and the database keeps the few
// rules the program relies on (work codes, maintenance lock, constraint
// names the error translator looks for).

#include "core/db/firebird.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

using namespace quorv8;

namespace
{

const QString kSchema = QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql");
const QString kTiny = QStringLiteral("fixtures/tiny.sql");

// The schema runs first and the fixture second, since the fixture fills the tables the schema
// creates.
std::unique_ptr<test::TempDatabase> tinyDatabase()
{
    auto db = std::make_unique<test::TempDatabase>();
    db->runScript(kSchema);
    db->runScript(kTiny);
    return db;
}

// Amounts as text with two decimals, so a failure shows the figures.
QString amount(const db::Value &v)
{
    // NULL stays apart from zero, and two decimals make 500000 read "500000.00", the way the
    // expected strings are written.
    return v.isNull() ? QStringLiteral("NULL") : v.toDecimal().toString(2);
}

// One database for every test: the tests that change it either roll back,
// restore what they changed, or touch only rows the sums do not read.
class AccountingDatabase : public ::testing::Test
{
protected:
    // release hands the database from the unique_ptr to the suite's pointer, which
    // TearDownTestSuite deletes.
    static void SetUpTestSuite() { s_db = tinyDatabase().release(); }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    // Every test runs its statements on this one connection to the shared database.
    static db::Connection &conexao() { return s_db->connection(); }

    // The error text of a statement that must fail.
    static QString failure(const QString &sql)
    {
        // Returns the message of the DbError the statement raises. If the statement succeeds, the
        // test gets a non-fatal failure, and the empty string returned makes the caller's
        // contains() check fail too.
        try {
            conexao().execute(sql);
        } catch (const db::DbError &e) {
            return e.message();
        }
        ADD_FAILURE() << "did not fail: " << sql.toStdString();
        return {};
    }

    static test::TempDatabase *s_db;
};

test::TempDatabase *AccountingDatabase::s_db = nullptr;

// --------------------------------------------------------------- selections

struct ReceitaExpected {
    // One expected row, with the amounts as the text amount() produces, in the selection's column
    // order after FICHA.
    int ficha;
    const char *inicial, *atual, *mes, *anoAte;
};

// range holds two quoted dd.mm.yyyy dates, the start and the end of the period passed to the
// selection.
struct ReceitaCase {
    const char *range; // as the writers splice it into the SQL
    std::vector<ReceitaExpected> rows;
};

TEST_F(AccountingDatabase, ReceitaNivelGivesForecastAndCollectionPerSheet)
{
    // Sheet 101, traced: by February its current forecast is 550000.00, with 200000.00 collected.
    // In March–April the forecast rises by 20000.00 to 570000.00 and 30000.00 is collected, so MES
    // is 30000.00 and the year-to-date ATUAL is 200000 + 30000 = 230000.00. The other sheets
    // collect nothing after February, so their ATUAL repeats February's total and their MES is
    // zero.
    const ReceitaCase cases[] = {
        {"'01.01.2012','29.02.2012'",
         {{101, "500000.00", "550000.00", "200000.00", "200000.00"},
          {102, "3000000.00", "2900000.00", "510000.00", "510000.00"},
          {103, "1200000.00", "1200000.00", "95000.00", "95000.00"},
          {104, "-600000.00", "-600000.00", "-102000.00", "-102000.00"},
          {105, "12000.00", "12000.00", "0.00", "0.00"},
          {106, "200000.00", "200000.00", "0.00", "0.00"}}},
        // March brings a forecast change and a collection; May's stays out.
        {"'01.03.2012','30.04.2012'",
         {{101, "500000.00", "570000.00", "30000.00", "230000.00"},
          {102, "3000000.00", "2900000.00", "0.00", "510000.00"},
          {103, "1200000.00", "1200000.00", "0.00", "95000.00"},
          {104, "-600000.00", "-600000.00", "0.00", "-102000.00"},
          {105, "12000.00", "12000.00", "0.00", "0.00"},
          {106, "200000.00", "200000.00", "0.00", "0.00"}}},
    };
    for (const ReceitaCase &c : cases) {
        SCOPED_TRACE(c.range);
        db::Statement q(conexao(),
                        QStringLiteral("SELECT FICHA, ORCADA_INICIAL, ORCADA_ATUAL, MES, ATUAL "
                                       "FROM RECEITA_NIVEL(%1) ORDER BY FICHA")
                            .arg(QLatin1String(c.range)));
        // Rows are read in FICHA order against the expected list. A missing or different sheet
        // stops this range, and the final next() refuses any extra sheet.
        q.execute();
        for (const ReceitaExpected &e : c.rows) {
            ASSERT_TRUE(q.next()) << "missing sheet " << e.ficha;
            ASSERT_EQ(q.value(0).toInt(), e.ficha);
            SCOPED_TRACE(e.ficha);
            EXPECT_EQ(amount(q.value(1)), QLatin1String(e.inicial));
            EXPECT_EQ(amount(q.value(2)), QLatin1String(e.atual));
            EXPECT_EQ(amount(q.value(3)), QLatin1String(e.mes));
            EXPECT_EQ(amount(q.value(4)), QLatin1String(e.anoAte));
        }
        EXPECT_FALSE(q.next()) << "one row per revenue sheet";
    }
}

// An expense row: the appropriation and its changes, then commitments and settlements, each for
// the period (MES) and for the year up to the period's end (ATUAL).
struct DespesaExpected {
    int ficha;
    const char *catec; // nullptr: the sheet has none
    const char *dotac, *altdo, *empmes, *empatual, *liqmes, *liqatual;
};

struct DespesaCase {
    const char *range;
    std::vector<DespesaExpected> rows;
};

TEST_F(AccountingDatabase, DespesaNivelGivesAppropriationCommitmentsAndSettlementsPerSheet)
{
    // Sheet 202, traced: 15000 committed, 5000 annulled and a 2000 advance give 12000.00 in
    // January–February. March adds 7000 less 300 returned, so EMPMES is 6700.00 and EMPATUAL is
    // 12000 + 6700 = 18700.00. Sheet 290's 46000.00 was committed during 2011, and the 40000.00 of
    // it settled in February counts in 2012.
    const DespesaCase cases[] = {
        {"'01.01.2012','29.02.2012'",
         {// 202: 15000 - 5000 annulled + 2000 advance; 204: 60000 settled, 10000 reversed.
          {201, "3.1.90.11.00", "1000000.00", "100000.00", "162000.00", "162000.00", "162000.00",
           "162000.00"},
          {202, "3.3.90.30.00", "200000.00", "-20000.00", "12000.00", "12000.00", "8000.00",
           "8000.00"},
          {203, "3.1.90.11.00", "300000.00", "0.00", "25000.00", "25000.00", "25000.00",
           "25000.00"},
          {204, "3.3.90.39.00", "400000.00", "0.00", "120000.00", "120000.00", "50000.00",
           "50000.00"},
          {205, nullptr, "50000.00", "0.00", "3000.00", "3000.00", "0.00", "0.00"},
          {206, "3.1.91.13.00", "100000.00", "0.00", "16000.00", "16000.00", "16000.00",
           "16000.00"},
          {207, "3.3.50.43.00", "36000.00", "0.00", "36000.00", "36000.00", "12000.00", "12000.00"},
          // 2011's payables: committed before the year, one settled in February.
          {290, nullptr, "0.00", "0.00", "0.00", "0.00", "40000.00", "40000.00"}}},
        {"'01.03.2012','30.04.2012'",
         {{201, "3.1.90.11.00", "1000000.00", "130000.00", "0.00", "162000.00", "0.00",
           "162000.00"},
          // 7000 committed and 300 returned from the advance in March.
          {202, "3.3.90.30.00", "200000.00", "-20000.00", "6700.00", "18700.00", "2000.00",
           "10000.00"},
          {203, "3.1.90.11.00", "300000.00", "0.00", "0.00", "25000.00", "0.00", "25000.00"},
          {204, "3.3.90.39.00", "400000.00", "0.00", "0.00", "120000.00", "0.00", "50000.00"},
          {205, nullptr, "50000.00", "0.00", "0.00", "3000.00", "0.00", "0.00"},
          {206, "3.1.91.13.00", "100000.00", "0.00", "0.00", "16000.00", "0.00", "16000.00"},
          {207, "3.3.50.43.00", "36000.00", "0.00", "0.00", "36000.00", "0.00", "12000.00"},
          {290, nullptr, "0.00", "0.00", "0.00", "0.00", "0.00", "40000.00"}}},
        // The year is the one of the period's end: in 2011 the payables were
        // committed (46000) and one of them settled (6000).
        {"'01.11.2011','31.12.2011'",
         {{201, "3.1.90.11.00", "1000000.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {202, "3.3.90.30.00", "200000.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {203, "3.1.90.11.00", "300000.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {204, "3.3.90.39.00", "400000.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {205, nullptr, "50000.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {206, "3.1.91.13.00", "100000.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {207, "3.3.50.43.00", "36000.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
          {290, nullptr, "0.00", "0.00", "40000.00", "46000.00", "6000.00", "6000.00"}}},
    };
    for (const DespesaCase &c : cases) {
        SCOPED_TRACE(c.range);
        db::Statement q(conexao(), QStringLiteral("SELECT FICHA, CATEC, DOTAC, ALTDO, EMPMES, "
                                                  "EMPATUAL, LIQMES, LIQATUAL "
                                                  "FROM DESPESA_NIVEL(%1) ORDER BY FICHA")
                                       .arg(QLatin1String(c.range)));
        q.execute();
        for (const DespesaExpected &e : c.rows) {
            ASSERT_TRUE(q.next()) << "missing sheet " << e.ficha;
            ASSERT_EQ(q.value(0).toInt(), e.ficha);
            SCOPED_TRACE(e.ficha);
            // Sheets without a classification, 205 and 290, must return NULL rather than an empty
            // string.
            if (e.catec)
                EXPECT_EQ(q.value(1).toString(), QLatin1String(e.catec));
            else
                EXPECT_TRUE(q.value(1).isNull());
            EXPECT_EQ(amount(q.value(2)), QLatin1String(e.dotac));
            EXPECT_EQ(amount(q.value(3)), QLatin1String(e.altdo));
            EXPECT_EQ(amount(q.value(4)), QLatin1String(e.empmes));
            EXPECT_EQ(amount(q.value(5)), QLatin1String(e.empatual));
            EXPECT_EQ(amount(q.value(6)), QLatin1String(e.liqmes));
            EXPECT_EQ(amount(q.value(7)), QLatin1String(e.liqatual));
        }
        EXPECT_FALSE(q.next()) << "one row per expense sheet";
    }
}

// The expense file joins the selection with the sheets and filters by the
// entity or the fund; the sums must follow the filter.
TEST_F(AccountingDatabase, DespesaNivelJoinsWithSheetsUnderEachSelectionFilter)
{
    // Worked totals for January–February: with no filter, DOTAC plus ALTDO is 2086000 + 80000 =
    // 2166000.00. LIQMES sums to 273000.00, while the selection alone gives 313000.00, so sheet
    // 290's 40000.00 drops out in the join with DESDIS under EXTRA = 'N'. Entity 2 is sheet 203
    // alone, and fund 1 is sheet 204 alone.
    const struct {
        const char *filter;
        const char *dotAtual, *empBim, *liqBim;
    } cases[] = {
        {"", "2166000.00", "374000.00", "273000.00"},
        {" AND B.EMPRESA = '1' ", "1866000.00", "349000.00", "248000.00"},
        {" AND B.EMPRESA = '2' ", "300000.00", "25000.00", "25000.00"},
        {" and B.FUNDO = '1' ", "400000.00", "120000.00", "50000.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        // The filter is spliced after the join condition, so it narrows the ON clause, which for
        // an INNER JOIN filters as a WHERE would. The lower-case and shows that keyword case does
        // not matter.
        db::Statement q(conexao(),
                        QStringLiteral("SELECT CAST(SUM(A.DOTAC) + SUM(A.ALTDO) AS NUMERIC(18,2)), "
                                       "CAST(SUM(A.EMPMES) AS NUMERIC(18,2)), "
                                       "CAST(SUM(A.LIQMES) AS NUMERIC(18,2)) "
                                       "FROM DESPESA_NIVEL('01.01.2012','29.02.2012') A "
                                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                       "AND B.EXTRA = 'N' %1")
                            .arg(QLatin1String(c.filter)));
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(amount(q.value(0)), QLatin1String(c.dotAtual));
        EXPECT_EQ(amount(q.value(1)), QLatin1String(c.empBim));
        EXPECT_EQ(amount(q.value(2)), QLatin1String(c.liqBim));
    }
}

// Dates bound as QDate parameters give what the spliced text gives. MES is sheet 101's 30000.00,
// and ATUAL is 230000 + 510000 + 95000 − 102000 = 733000.00.
TEST_F(AccountingDatabase, SelectionsAcceptDateParameters)
{
    db::Statement q(conexao(),
                    QStringLiteral("SELECT SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL(?, ?)"));
    q.execute({QDate(2012, 3, 1), QDate(2012, 4, 30)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(amount(q.value(0)), QStringLiteral("30000.00"));
    EXPECT_EQ(amount(q.value(1)), QStringLiteral("733000.00"));
}

// ------------------------------------------------------------- work codes

TEST_F(AccountingDatabase, WorkTablesGiveNewRowsTheNextFreeCode)
{
    // Each table already holds code 1 from the fixture.
    const struct {
        // Each table's parent column gets the value 1 below, a parent row the fixture must already
        // hold.
        const char *table, *parentColumn;
    } tables[] = {
        {"QUORV_OBRA", "EMPRESA"},
        {"QUORV_CONTOBRA", "CODOBRA"},
        {"QUORV_ACOMPOBRA", "CODCONTOBRA"},
        {"QUORV_ADITOBRA", "CODCONTOBRA"},
    };
    // Code sent -> code expected: 0 and NULL ask for the next one, an
    // explicit code is kept, and the next request skips past it.
    const struct {
        // The free code is one past the highest used, not the first gap. After 10 is sent
        // explicitly, a 0 gets 11 even though 4 to 9 are free. Sending 7 into that gap leaves the
        // next request at 12.
        QVariant sent;
        int expected;
    } steps[] = {{0, 2}, {QVariant(), 3}, {10, 10}, {0, 11}, {7, 7}, {0, 12}};

    for (const auto &t : tables) {
        SCOPED_TRACE(t.table);
        db::Statement insert(conexao(),
                             QStringLiteral("INSERT INTO %1 (CODIGO, %2) VALUES (?, 1)")
                                 .arg(QLatin1String(t.table), QLatin1String(t.parentColumn)));
        db::Statement count(
            conexao(),
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = ?").arg(QLatin1String(t.table)));
        // Closes the statement after reading, so the same prepared count can run again for the
        // next code.
        auto rowsWithCode = [&](int code) {
            count.execute({code});
            count.next();
            const qint64 n = count.value(0).toInt();
            count.close();
            return n;
        };
        for (const auto &s : steps) {
            SCOPED_TRACE(s.expected);
            // Requiring the code to be absent first proves the insert right after produced the
            // single row.
            ASSERT_EQ(rowsWithCode(s.expected), 0);
            insert.execute({s.sent});
            EXPECT_EQ(rowsWithCode(s.expected), 1);
        }
    }
}

// ------------------------------------------------------------ constraints

TEST_F(AccountingDatabase, MaintenanceLockRefusesRegisterChangesButNotTheSettingsRow)
{
    // With the lock on, each statement below must fail with the lock message, so none of them
    // changes data and nothing needs restoring.
    conexao().execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'SUPORTE'"));
    const char *refused[] = {
        "UPDATE TABEMPRESA SET COD_TCE = '0102' WHERE EMPRESA = 1",
        "UPDATE CADFUNDO SET COD_TCE = '0302' WHERE FUNDO = 2",
        "UPDATE TABUNIDADE SET LEI_NUMERO = 1300 WHERE CODLO = '020501'",
        "UPDATE RECTAB SET COD_TCE = '11130500' WHERE CODRE = '1113.05.00.00'",
        "UPDATE RECDIS SET COD_TCE = '97210101' WHERE FICHA = 104",
        "UPDATE RECORC_DEDUCOES SET COD_TCE = '97210101'",
        "DELETE FROM QUORV_ADITOBRA",
    };
    for (const char *sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(
            failure(QLatin1String(sql))
                .contains(QStringLiteral("Operação não permitida, banco de dados bloqueado!")));
    }
    // The net current revenue calculation still marks its flag.
    EXPECT_EQ(conexao().execute(QStringLiteral("UPDATE CADCLI SET RREO_RCL_FUNDEB = 'N'")), 1);

    // Unlocking lets the first refused update through (one row). The next line puts COD_TCE back
    // to '0101' on entity 1 for the other tests.
    conexao().execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N'"));
    EXPECT_EQ(conexao().execute(QLatin1String(refused[0])), 1);
    conexao().execute(QStringLiteral("UPDATE TABEMPRESA SET COD_TCE = '0101' WHERE EMPRESA = 1"));
}

TEST_F(AccountingDatabase, CommitmentCannotDropBelowWhatWasAnnulled)
{
    // 1003 was committed at 15000.00 and 5000.00 of it annulled.
    const QString text =
        failure(QStringLiteral("UPDATE DESPES SET VADEM = 4999.99 WHERE PKEMP = 1003"));
    EXPECT_TRUE(text.contains(QStringLiteral("VALOR_MENOR_ANULADO"))) << text.toStdString();

    // 5000.00, exactly the annulled amount, is accepted. The rollback keeps the 15000.00
    // commitment the selection tests sum.
    db::Transaction t(conexao());
    db::Statement lower(t, QStringLiteral("UPDATE DESPES SET VADEM = 5000.00 WHERE PKEMP = 1003"));
    lower.execute();
    EXPECT_EQ(lower.rowsAffected(), 1);
    t.rollback();
}

// Each statement breaks a different key. Entity 2 is still referred to, since sheet 203 belongs to
// it. Code 1112.02.00.00 already exists in RECTAB. Work 99 does not exist for a contract to refer
// to.
TEST_F(AccountingDatabase, KeyViolationsNameTheirConstraints)
{
    // The error translator recognises these by the constraint name prefixes.
    EXPECT_TRUE(failure(QStringLiteral("DELETE FROM TABEMPRESA WHERE EMPRESA = 2"))
                    .contains(QStringLiteral("FK_")));
    EXPECT_TRUE(failure(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) "
                                       "VALUES ('1112.02.00.00', 'IPTU')"))
                    .contains(QStringLiteral("PK_RECTAB")));
    EXPECT_TRUE(
        failure(QStringLiteral("INSERT INTO QUORV_CONTOBRA (CODIGO, CODOBRA) VALUES (900, 99)"))
            .contains(QStringLiteral("FK_QUORV_CONTOBRA_OBRA")));
}

} // namespace
