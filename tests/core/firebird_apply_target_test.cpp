// The provider writing an in-memory table's change log into a Firebird
// database through FirebirdApplyTarget, and tables filled from Firebird
// queries.

#include "core/data/firebird_apply_target.h"
#include "core/data/provider.h"
#include "core/db/firebird.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

// Field list matching OBRA's columns in order, so indices 0 to 3 in valueAt are CODIGO, NOME,
// VALOR and DATA. VALOR is a Fixed field with precision 18 and scale 2.
QList<FieldDef> obraFields()
{
    QList<FieldDef> f{
        FieldDef(QStringLiteral("CODIGO"), FieldType::Int32),
        FieldDef(QStringLiteral("NOME"), FieldType::String, 50),
        FieldDef(QStringLiteral("VALOR"), FieldType::Fixed, 18, 2),
        FieldDef(QStringLiteral("DATA"), FieldType::Date),
    };
    // Only CODIGO is marked required. NOME stays optional here even though the table declares it
    // NOT NULL.
    f[0].required = true;
    return f;
}

// One temporary database is shared by the whole suite. Every test starts from the same three OBRA
// rows loaded into table, so changes made by one test do not reach the next.
class FirebirdApplyTargetTest : public ::testing::Test
{
protected:
    // Runs once before the first test, creating the OBRA table whose columns match obraFields().
    static void SetUpTestSuite()
    {
        s_db = new test::TempDatabase;
        s_db->runScript(QStringLiteral(
            "CREATE TABLE OBRA (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(50) NOT NULL, "
            "VALOR NUMERIC(18,2), DATA DATE);"));
    }
    // Runs after the last test and resets the pointer to null.
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    // Restores rows 1 to 3 before each test. Row 2 has NULL VALOR and DATA, which the
    // null-matching test relies on. reload() then refills table, leaving it with no pending
    // changes.
    void SetUp() override
    {
        db().execute(QStringLiteral("DELETE FROM OBRA"));
        db().execute(
            QStringLiteral("INSERT INTO OBRA VALUES (1, 'ESCOLA', 1000.10, '2012-03-15')"));
        db().execute(QStringLiteral("INSERT INTO OBRA VALUES (2, 'PONTE', NULL, NULL)"));
        db().execute(QStringLiteral("INSERT INTO OBRA VALUES (3, 'PRAÇA', 50, '2011-12-31')"));
        reload();
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite.
    static db::Connection &db() { return s_db->connection(); }

    // Ordering by CODIGO makes record 0 CODIGO 1. The tests still find rows with locate rather
    // than by position.
    void reload()
    {
        db::Statement q(db(), QStringLiteral("SELECT * FROM OBRA ORDER BY CODIGO"));
        q.execute();
        fillFromStatement(table, q, obraFields());
    }

    // Applies in a transaction of its own; commits when nothing failed.
    int apply(Provider &provider, int *prepared = nullptr)
    {
        // Rolling back after any failure also undoes the changes that did succeed, which the
        // keep-all-on-failure checks depend on.
        db::Transaction tra(db());
        FirebirdApplyTarget target(tra);
        const int failed = provider.applyUpdates(table, target);
        // Read while the target still exists, before the transaction ends.
        if (prepared)
            *prepared = target.preparedCount();
        if (failed == 0)
            tra.commit();
        else
            tra.rollback();
        return failed;
    }

    static QString rowText(int codigo)
    {
        db::Statement q(db(),
                        QStringLiteral("SELECT NOME, VALOR, DATA FROM OBRA WHERE CODIGO = ?"));
        q.execute({codigo});
        if (!q.next())
            return QStringLiteral("<none>");
        const QString text =
            q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        q.close();
        return text;
    }

    // Created and deleted by the two static suite hooks.
    static test::TempDatabase *s_db;
    // Refilled by every SetUp. applyUpdates reads its change log and removes the entries it
    // applies or merges.
    MemTable table;
};

test::TempDatabase *FirebirdApplyTargetTest::s_db = nullptr;

TEST_F(FirebirdApplyTargetTest, FillsPersistentFieldsByNameAndLeavesMissingColumnsNull)
{
    QList<FieldDef> fields = obraFields();
    fields[1].name = QStringLiteral("nome"); // letter case does not matter
    // EXTRA has no column in the query, so field 4 is NULL on every row.
    fields.append(FieldDef(QStringLiteral("EXTRA"), FieldType::String, 5));
    // Descending order puts CODIGO 3 first. Row 0 is PRAÇA, with VALOR 50 held as Decimal(5000,
    // 2), and row 2 is CODIGO 1, dated 2012-03-15.
    db::Statement q(db(), QStringLiteral("SELECT * FROM OBRA ORDER BY CODIGO DESC"));
    q.execute();
    fillFromStatement(table, q, fields);
    ASSERT_EQ(table.recordCount(), 3);
    // Filling leaves the current record on the first row.
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(table.value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(table.valueAt(0, 1).toString(), QStringLiteral("PRAÇA"));
    EXPECT_EQ(table.valueAt(0, 2).value<Decimal>(), Decimal(5000, 2));
    EXPECT_EQ(table.valueAt(2, 3).toDate(), QDate(2012, 3, 15));
    // Row 1 is CODIGO 2, whose VALOR was inserted as NULL.
    EXPECT_TRUE(isNullValue(table.valueAt(1, 2)));
    EXPECT_TRUE(isNullValue(table.valueAt(0, 4)));
    // Loading is not a change, so nothing is pending for applyUpdates.
    EXPECT_EQ(table.changeCount(), 0);

    // Without fields, the columns make them.
    db::Statement all(db(), QStringLiteral("SELECT CODIGO, VALOR, DATA FROM OBRA ORDER BY 1"));
    all.execute();
    MemTable loose;
    // With no field list, types come from the column metadata: NUMERIC(18,2) becomes Fixed, DATE
    // becomes Date, and 1000.10 arrives as Decimal(100010, 2).
    fillFromStatement(loose, all);
    ASSERT_EQ(loose.fieldCount(), 3);
    EXPECT_EQ(loose.fieldDef(1).type, FieldType::Fixed);
    EXPECT_EQ(loose.fieldDef(2).type, FieldType::Date);
    EXPECT_EQ(loose.valueAt(0, 1).value<Decimal>(), Decimal(100010, 2));
}

TEST_F(FirebirdApplyTargetTest, InsertUpdateAndDeleteByKeyReachTheDatabase)
{
    // Updated and deleted rows are found by CODIGO alone.
    Provider provider(QStringLiteral("OBRA"));
    provider.setKeyFields({QStringLiteral("CODIGO")});

    table.append();
    table.setValue(QStringLiteral("CODIGO"), 10);
    table.setValue(QStringLiteral("NOME"), QStringLiteral("CRECHE"));
    // More digits than a double holds: must arrive exactly.
    table.setValue(QStringLiteral("VALOR"), QVariant::fromValue(Decimal(123456789012345678, 2)));
    table.post();
    ASSERT_TRUE(table.locate(QStringLiteral("CODIGO"), 2));
    table.edit();
    // VALOR is given as text and must be stored as 0.01.
    table.setValue(QStringLiteral("VALOR"), QStringLiteral("0.01"));
    table.setValue(QStringLiteral("DATA"), QDate(2012, 2, 29));
    table.post();
    ASSERT_TRUE(table.locate(QStringLiteral("CODIGO"), 3));
    table.remove();
    // One insert, one update and one delete are pending.
    ASSERT_EQ(table.changeCount(), 3);

    EXPECT_EQ(apply(provider), 0);
    // A fully applied change log is emptied.
    EXPECT_EQ(table.changeCount(), 0);
    EXPECT_EQ(rowText(10), QStringLiteral("CRECHE|1234567890123456.78|"));
    EXPECT_EQ(rowText(2), QStringLiteral("PONTE|0.01|29.02.2012"));
    EXPECT_EQ(rowText(3), QStringLiteral("<none>"));
    // Row 1 was not touched and still holds what SetUp wrote.
    EXPECT_EQ(rowText(1), QStringLiteral("ESCOLA|1000.10|15.03.2012"));
}

TEST_F(FirebirdApplyTargetTest, AllOriginalValuesFindRowsWithNullsAndNoticeAnotherUsersChange)
{
    Provider provider(QStringLiteral("OBRA")); // no key: every original value
    provider.setKeepAllOnFailure(true);
    ASSERT_TRUE(table.locate(QStringLiteral("CODIGO"), 2)); // VALOR and DATA are NULL
    table.edit();
    table.setValue(QStringLiteral("NOME"), QStringLiteral("PONTE NOVA"));
    table.post();
    ASSERT_TRUE(table.locate(QStringLiteral("CODIGO"), 1));
    table.edit();
    table.setValue(QStringLiteral("NOME"), QStringLiteral("ESCOLA MUNICIPAL"));
    table.post();

    // Someone else changes row 1 after it was read.
    db().execute(QStringLiteral("UPDATE OBRA SET VALOR = 999 WHERE CODIGO = 1"));

    // One failure out of two: row 2's update matched despite its NULLs, row 1's did not.
    EXPECT_EQ(apply(provider), 1);
    ASSERT_EQ(provider.errors().size(), 1);
    EXPECT_EQ(provider.errors()[0].message,
              QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
    // values[0] is the failed row's first field, CODIGO.
    EXPECT_EQ(provider.errors()[0].values[0].toInt(), 1);
    // Rolled back: the change that did apply is gone from the database, so
    // both stay pending.
    EXPECT_EQ(rowText(2), QStringLiteral("PONTE||"));
    EXPECT_EQ(table.changeCount(), 2);
    // Without that policy the applied one would be merged and lost.
    Provider merging(QStringLiteral("OBRA"));
    EXPECT_EQ(apply(merging), 1);
    EXPECT_EQ(table.changeCount(), 1);
    // Row 2 keeps its old name in the database even though its change is no longer pending.
    EXPECT_EQ(rowText(2), QStringLiteral("PONTE||"));

    // Rereading picks up the other user's 999, so the original values now match the row.
    reload();
    ASSERT_TRUE(table.locate(QStringLiteral("CODIGO"), 1));
    table.edit();
    table.setValue(QStringLiteral("NOME"), QStringLiteral("ESCOLA MUNICIPAL"));
    table.post();
    EXPECT_EQ(apply(provider), 0);
    // The new name is written while the other user's 999 is kept.
    EXPECT_EQ(rowText(1), QStringLiteral("ESCOLA MUNICIPAL|999.00|15.03.2012"));
}

TEST_F(FirebirdApplyTargetTest, ARefusedChangeCarriesTheDatabaseMessageAndStaysPending)
{
    Provider provider(QStringLiteral("OBRA"));
    provider.setKeyFields({QStringLiteral("CODIGO")});
    provider.setKeepAllOnFailure(true);
    QStringList reported;
    // Collects the message of each reported error.
    provider.setReconcileErrorHandler([&](const ApplyError &e) { reported << e.message; });

    table.append();
    table.setValue(QStringLiteral("CODIGO"), 1); // taken
    table.setValue(QStringLiteral("NOME"), QStringLiteral("DUPLICADA"));
    table.post();
    table.append();
    table.setValue(QStringLiteral("CODIGO"), 20);
    table.setValue(QStringLiteral("NOME"), QStringLiteral("NOVA"));
    table.post();

    // The duplicate key fails, and CODIGO 20, though valid on its own, is rolled back with it.
    EXPECT_EQ(apply(provider), 1);
    ASSERT_EQ(reported.size(), 1);
    // The wording comes from Firebird, so either key term is accepted.
    EXPECT_TRUE(reported[0].contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) ||
                reported[0].contains(QStringLiteral("unique"), Qt::CaseInsensitive))
        << reported[0].toStdString();
    EXPECT_EQ(rowText(20), QStringLiteral("<none>")); // rolled back with the failure
    EXPECT_EQ(table.changeCount(), 2);                // so it stays pending too

    // Fixing the refused row and applying again writes both.
    ASSERT_TRUE(table.locate(QStringLiteral("NOME"), QStringLiteral("DUPLICADA")));
    // The refused row is still pending as an insert, not turned into an update.
    ASSERT_EQ(table.rowStatusAt(table.recNo()), MemTable::RowStatus::Inserted);
    table.edit();
    table.setValue(QStringLiteral("CODIGO"), 21);
    table.post();
    EXPECT_EQ(apply(provider), 0);
    EXPECT_EQ(table.changeCount(), 0);
    EXPECT_EQ(rowText(21), QStringLiteral("DUPLICADA||"));
    EXPECT_EQ(rowText(20), QStringLiteral("NOVA||"));
    EXPECT_EQ(rowText(1), QStringLiteral("ESCOLA|1000.10|15.03.2012"));
}

TEST_F(FirebirdApplyTargetTest, EachStatementTextIsPreparedOnce)
{
    Provider provider(QStringLiteral("OBRA"));
    provider.setKeyFields({QStringLiteral("CODIGO")});
    // Five inserts with different values share a single INSERT text.
    for (int codigo = 100; codigo < 105; ++codigo) {
        table.append();
        table.setValue(QStringLiteral("CODIGO"), codigo);
        table.setValue(QStringLiteral("NOME"), QStringLiteral("OBRA %1").arg(codigo));
        table.post();
    }
    // Two updates of the same field share a single UPDATE text.
    for (int codigo : {1, 3}) {
        ASSERT_TRUE(table.locate(QStringLiteral("CODIGO"), codigo));
        table.edit();
        table.setValue(QStringLiteral("NOME"), QStringLiteral("NOVO NOME"));
        table.post();
    }
    int prepared = 0;
    EXPECT_EQ(apply(provider, &prepared), 0);
    EXPECT_EQ(prepared, 2); // one INSERT text, one UPDATE text
    EXPECT_EQ(rowText(104), QStringLiteral("OBRA 104||"));
    // Row 3 keeps its VALOR and DATA while its name changes.
    EXPECT_EQ(rowText(3), QStringLiteral("NOVO NOME|50.00|31.12.2011"));
}

} // namespace
