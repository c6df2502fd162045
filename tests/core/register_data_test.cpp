// The register windows' data chain without windows: texts typed into
// edits, the table read from the accounting database, applying with the
// register transaction, and the one-row key check.

#include "core/data/data_error.h"
#include "core/db/firebird.h"
#include "core/registers/field_text.h"
#include "core/registers/register_data.h"
#include "core/registers/transaction_descriptor.h"
#include "core/registers/works_tables.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"

#include <future>
#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

// Fixed with 15 digits, 2 of them decimals. 9999999999999,99 is the largest accepted value;
// 10000000000000 needs 16 digits with its cents and is refused.
const FieldDef kMoney(QStringLiteral("VALOR"), FieldType::Fixed, 15, 2);
const FieldDef kInt(QStringLiteral("CODIGO"), FieldType::Int32);
const FieldDef kDate(QStringLiteral("DATA"), FieldType::Date);
// A two-character string field; its limit appears in the message checked below.
const FieldDef kText(QStringLiteral("MES"), FieldType::String, 2);

TEST(RegisterText, AmountsAreShownAndReadTheBrazilianWay)
{
    // cents -1 marks an entry that must be refused. Every other entry gives the parsed cents and
    // the text shown back.
    const struct {
        const char *typed;
        std::int64_t cents;
        const char *shown;
    } cases[] = {
        {"1234,5", 123450, "1.234,50"},
        {"1.234,50", 123450, "1.234,50"},
        {"1234.50", 123450, "1.234,50"},
        {"1.234", 123400, "1.234,00"},
        {"0.125", -1, ""},
        {"-1,5", -150, "-1,50"},
        {"0", 0, "0,00"},
        {"1.234.567,89", 123456789, "1.234.567,89"},
        {"12,345", -1, ""},
        {"abc", -1, ""},
        {"9999999999999,99", 999999999999999, "9.999.999.999.999,99"},
        {"10000000000000", -1, ""}, // 16 digits with the cents: too many
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Refused input throws DataError instead of returning a value.
        if (c.cents == -1) {
            EXPECT_THROW(registerValue(kMoney, QString::fromLatin1(c.typed)), DataError);
            continue;
        }
        const QVariant v = registerValue(kMoney, QString::fromLatin1(c.typed));
        // Amounts come back as Decimal, so the cents compare exactly.
        ASSERT_EQ(v.metaType(), QMetaType::fromType<Decimal>());
        EXPECT_EQ(v.value<Decimal>(), Decimal(c.cents, 2));
        // Shown text is normalised: dot thousands groups, a comma before exactly two decimals. So
        // 1234,5 and 1234.50 both show 1.234,50, and 1.234 is read as a thousands group, giving
        // 1.234,00.
        EXPECT_EQ(registerText(kMoney, v), QString::fromLatin1(c.shown));
    }
    // Blank input gives a null value, not zero.
    EXPECT_TRUE(registerValue(kMoney, QStringLiteral("  ")).isNull());
}

TEST(RegisterText, DatesIntegersAndTexts)
{
    EXPECT_EQ(registerValue(kDate, QStringLiteral("29/02/2012")).toDate(), QDate(2012, 2, 29));
    EXPECT_TRUE(registerValue(kDate, QStringLiteral("//")).isNull()); // empty masked edit
    // 29 February exists only in leap years, so 2011 is refused; a half-filled mask is refused
    // too.
    EXPECT_THROW(registerValue(kDate, QStringLiteral("29/02/2011")), DataError);
    EXPECT_THROW(registerValue(kDate, QStringLiteral("12/0_/____")), DataError);
    EXPECT_EQ(registerText(kDate, QDate(2012, 3, 5)), QStringLiteral("05/03/2012"));

    // Surrounding spaces are trimmed, and empty input gives null.
    EXPECT_EQ(registerValue(kInt, QStringLiteral(" 42 ")).toInt(), 42);
    EXPECT_TRUE(registerValue(kInt, QString()).isNull());
    EXPECT_THROW(registerValue(kInt, QStringLiteral("4a")), DataError);
    // Eleven digits exceed the Int32 range and throw instead of wrapping.
    EXPECT_THROW(registerValue(kInt, QStringLiteral("99999999999")), DataError);

    EXPECT_EQ(registerValue(kText, QStringLiteral("03")).toString(), QStringLiteral("03"));
    EXPECT_TRUE(registerValue(kText, QString()).isNull());
    // The message names the field and its two-character limit.
    try {
        registerValue(kText, QStringLiteral("123"));
        FAIL() << "a text longer than its field was taken";
    } catch (const DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O campo MES aceita no máximo 2 caracteres!"));
    }
}

// One temporary database per suite, created before the first test and deleted after the last. A
// change committed by one test is therefore seen by the tests that follow.
class RegisterDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new test::TempDatabase;
        // Schema first, then the small fixture rows that the counts in these tests rely on.
        s_db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        s_db->runScript(QStringLiteral("fixtures/tiny.sql"));
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static test::TempDatabase *s_db;
};

test::TempDatabase *RegisterDataTest::s_db = nullptr;

TEST_F(RegisterDataTest, AFailedApplyKeepsEveryChangeForTheRetryAndARereadDropsThem)
{
    db::Connection &db = s_db->connection();
    // Binds the addendum field list, its select, and the table the updates are written to.
    RegisterData data(db, works::aditObraFields(), QString::fromLatin1(works::kSelectAditObra),
                      QStringLiteral("QUORV_ADITOBRA"));
    EXPECT_EQ(data.tableName(), QStringLiteral("QUORV_ADITOBRA"));
    // open reads the select into the in-memory table; the fixture supplies one row.
    data.open();
    ASSERT_EQ(data.table().recordCount(), 1);
    MemTable &t = data.table();

    // One good change and one the database refuses (no such contract).
    t.edit();
    t.setValue(QStringLiteral("PRAZO"), QStringLiteral("200 DIAS"));
    t.post();
    // CODIGO 0 lets the database assign the code. Contract 999 does not exist, so the foreign key
    // refuses this row.
    t.append();
    t.setValue(QStringLiteral("CODIGO"), 0);
    t.setValue(QStringLiteral("CODCONTOBRA"), 999);
    t.setValue(QStringLiteral("NUMEROADITIVO"), QStringLiteral("02"));
    t.post();

    TransactionDescriptor transacao(db);
    transacao.startTransaction();
    EXPECT_TRUE(transacao.inTransaction());
    // applyUpdates returns how many changes failed, with one error recorded for each.
    EXPECT_EQ(data.applyUpdates(transacao), 1);
    ASSERT_EQ(data.errors().size(), 1);
    EXPECT_TRUE(data.errors()[0].message.contains(QStringLiteral("FK_QUORV_ADITOBRA_CONTOBRA")))
        << data.errors()[0].message.toStdString();
    transacao.rollback();
    EXPECT_FALSE(transacao.inTransaction());
    // Both changes stay in the change log after the rollback, so a retry sends them again.
    EXPECT_EQ(t.changeCount(), 2);
    // The rollback also undid the good change, so PRAZO still holds the fixture's 180 DIAS.
    EXPECT_EQ(db::queryValue(db, QStringLiteral("SELECT PRAZO FROM QUORV_ADITOBRA")).toString(),
              QStringLiteral("180 DIAS"));

    // Fixed, both go in one transaction; CODIGO 0 becomes the database's code.
    t.last();
    t.edit();
    t.setValue(QStringLiteral("CODCONTOBRA"), 1);
    t.post();
    transacao.startTransaction();
    EXPECT_EQ(data.applyUpdates(transacao), 0);
    transacao.commit();
    EXPECT_EQ(db::queryValue(db, QStringLiteral("SELECT COUNT(*) FROM QUORV_ADITOBRA WHERE "
                                                "CODIGO > 1 AND NUMEROADITIVO = '02'"))
                  .toInt(),
              1);
    // Reopening rereads the table and discards the applied change log.
    data.open();
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_GT(t.value(QStringLiteral("CODIGO")).toInt(), 1); // newest first
    // Row 1 is the original row, now holding the committed 200 DIAS.
    EXPECT_EQ(t.valueAt(1, t.fieldIndex(QStringLiteral("PRAZO"))).toString(),
              QStringLiteral("200 DIAS"));
}

// Two copies of the program (or a window and a script) change the same
// row: the later save is refused with a message that says why, and the
// change that went in first stays.
TEST_F(RegisterDataTest, ARowChangedByAnotherCopyIsNotOverwritten)
{
    db::Connection &first = s_db->connection();
    // A second connection to the same database stands in as the other copy of the program.
    db::Connection second;
    second.open(s_db->params());
    const QString prazo = QStringLiteral("SELECT PRAZO FROM QUORV_ADITOBRA WHERE CODIGO = 1");
    // Each call rereads before editing, so the row it saves against is the one current at that
    // moment.
    auto edit = [](RegisterData &data, const char *value) {
        data.open();
        data.table().edit();
        data.table().setValue(QStringLiteral("PRAZO"), QString::fromLatin1(value));
        data.table().post();
    };
    RegisterData a(first, works::aditObraFields(), QString::fromLatin1(works::kSelectAditObra),
                   QStringLiteral("QUORV_ADITOBRA"));
    RegisterData b(second, works::aditObraFields(), QString::fromLatin1(works::kSelectAditObra),
                   QStringLiteral("QUORV_ADITOBRA"));
    TransactionDescriptor ta(first);
    TransactionDescriptor tb(second);

    // Both windows read the row; the first saves.
    edit(a, "200 DIAS");
    edit(b, "210 DIAS");
    ta.startTransaction();
    // a saves over the row both copies read, leaving b's copy stale.
    ASSERT_EQ(a.applyUpdates(ta), 0);
    ta.commit();
    EXPECT_FALSE(a.changedByAnother());

    tb.startTransaction();
    // b's save is refused because the row changed after b read it. The rollback leaves a's value
    // in the database.
    EXPECT_EQ(b.applyUpdates(tb), 1);
    tb.rollback();
    EXPECT_TRUE(b.changedByAnother());
    ASSERT_EQ(b.errors().size(), 1);
    EXPECT_EQ(b.errors()[0].message, RegisterData::changedByAnotherText());
    EXPECT_EQ(db::queryValue(first, prazo).toString(), QStringLiteral("200 DIAS"));

    // Read again, the second change goes in over the first one knowingly.
    edit(b, "210 DIAS");
    tb.startTransaction();
    ASSERT_EQ(b.applyUpdates(tb), 0);
    tb.commit();
    EXPECT_EQ(db::queryValue(first, prazo).toString(), QStringLiteral("210 DIAS"));

    // A script holds the row in an open transaction: the window's save waits
    // for it, then is refused when the script commits and goes in when it
    // rolls back.
    const struct {
        const char *name;
        bool scriptCommits;
        const char *expected;
    } cases[] = {{"script commits", true, "300 DIAS"}, {"script rolls back", false, "310 DIAS"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        edit(b, "310 DIAS");
        // The script's uncommitted update, on the first connection, holds row 1.
        db::Transaction script(first);
        db::Statement update(script, QStringLiteral("UPDATE QUORV_ADITOBRA SET PRAZO = '300 "
                                                    "DIAS' WHERE CODIGO = 1"));
        update.execute();
        tb.startTransaction();
        // Runs on another thread, because the save blocks on the script's hold on the row.
        auto save = std::async(std::launch::async, [&] { return b.applyUpdates(tb); });
        // A save still pending after 500 ms shows that it waits for the row instead of failing at
        // once.
        EXPECT_EQ(save.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
            << "the save did not wait for the script's transaction";
        if (c.scriptCommits)
            script.commit();
        else
            script.rollback();
        // get waits until the script's commit or rollback releases the row and the save finishes.
        const int failed = save.get();
        EXPECT_EQ(failed, c.scriptCommits ? 1 : 0);
        EXPECT_EQ(b.changedByAnother(), c.scriptCommits);
        // A refused save leaves tb open, so it is rolled back; a successful one is committed.
        if (failed)
            tb.rollback();
        else
            tb.commit();
        EXPECT_EQ(db::queryValue(first, prazo).toString(), QString::fromLatin1(c.expected));
    }
}

TEST_F(RegisterDataTest, KeyCheckFindsExistingKeysOnly)
{
    db::Connection &db = s_db->connection();
    const QString check = QString::fromLatin1(works::kCheckEmpresa);
    // Both 1 and 0002 are found among the fixture's keys; 99 is not.
    EXPECT_TRUE(registroExiste(db, check, QStringLiteral("1")));
    EXPECT_TRUE(registroExiste(db, check, QStringLiteral("0002")));
    EXPECT_FALSE(registroExiste(db, check, QStringLiteral("99")));
    // A key containing a quote and a statement is refused with DbError. The count below shows
    // TABEMPRESA still has its two rows.
    EXPECT_THROW(registroExiste(db, check, QStringLiteral("1'; DELETE FROM TABEMPRESA; --")),
                 db::DbError);
    EXPECT_EQ(db::queryValue(db, QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")).toInt(), 2);
}

} // namespace
