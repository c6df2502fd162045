/*
 * Tests Provider, which writes the pending changes of a MemTable back to one SQL table through an
 * ApplyTarget, against a fresh SQLite file for each test. Each test fills a MemTable from a query
 * with fillFromQuery, then edits, appends or removes rows. It then calls applyUpdates, which
 * returns the number of failed changes, keeps them in errors() and drops the ones that worked from
 * the table's change log. RecordingTarget sits between Provider and SqlApplyTarget and captures
 * the generated SQL text, so statement shapes can be compared. Where a test needs all or nothing,
 * it opens the transaction itself around applyUpdates and then commits or rolls back.
 */
#include "core/data/provider.h"
#include "core/data/sql_apply_target.h"
#include "support/temp_dir.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

// Lets gtest show QString values as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace quorv8;

namespace
{

// Passes statements on and keeps their text.
class RecordingTarget : public ApplyTarget
{
public:
    // Holds only a reference, so the wrapped target must outlive this object; in every test here
    // both live in the same scope.
    explicit RecordingTarget(ApplyTarget &inner) : m_inner(inner) {}
    int exec(const QString &sql, const QVariantList &params) override
    {
        // The text is stored before running, so a statement that fails still appears in the list.
        statements.append(sql);
        return m_inner.exec(sql, params);
    }
    QString quoteIdentifier(const QString &name) const override
    {
        return m_inner.quoteIdentifier(name);
    }
    // Public so that tests can compare the statements in the order they were run.
    QStringList statements;

private:
    ApplyTarget &m_inner;
};

// QUORV_OBRA has a primary key and a column default. TABANEXO05MOVIMENTO has no key and holds two
// identical rows for campo 4, which the no-key test relies on.
class ProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        // Qt registers connections globally by name, and s_counter only grows, so each test's
        // connection name is new and never replaces another.
        m_name = QStringLiteral("provider_test_%1").arg(++s_counter);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(dir->filePath("siai.db"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        run("CREATE TABLE QUORV_OBRA (CODIGO INTEGER PRIMARY KEY, NOME VARCHAR(50) NOT NULL, "
            "VALOR NUMERIC(15,2), DATA DATE, OBS TEXT DEFAULT 'sem observação')");
        run("INSERT INTO QUORV_OBRA (CODIGO, NOME, VALOR, DATA) VALUES "
            "(1, 'Escola', 1000.10, '2012-03-15'), (2, 'Ponte', NULL, NULL), "
            "(3, 'Praça', 50, '2011-12-31')");
        run("CREATE TABLE TABANEXO05MOVIMENTO (bimreferencia VARCHAR(6), campo INTEGER, "
            "bimatual DOUBLE, nota VARCHAR(20))");
        run("INSERT INTO TABANEXO05MOVIMENTO VALUES ('201201', 1, 10.5, NULL), "
            "('201201', 2, NULL, 'x'), ('201201', 3, NULL, 'y'), ('201202', 4, 1, 'z'), "
            "('201202', 4, 1, 'z')");
    }

    void TearDown() override
    {
        // The handle is closed and reset before removeDatabase, because Qt complains when a
        // connection is removed while a QSqlDatabase copy still refers to it.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    void run(const char *sql)
    {
        QSqlQuery q(db);
        // An ASSERT in a helper only leaves the helper; the calling test goes on unless it checks
        // for a fatal failure.
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }

    // Rows of a query as "a|b|c" lines.
    QStringList rows(const char *sql)
    {
        QSqlQuery q(db);
        // This uses EXPECT because gtest's ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols.append(q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            out.append(cols.join(u'|'));
        }
        return out;
    }

    // The order here is the MemTable's field order, so index 1 of a pending change's values is
    // NOME.
    static QList<FieldDef> obraFields()
    {
        FieldDef codigo("CODIGO", FieldType::Int32);
        // The key field is the only column in the WHERE of updates and deletes, as the expected
        // statements show.
        codigo.inKey = true;
        FieldDef entidade("ENTIDADE", FieldType::String, 40);
        entidade.calculated = true; // shown, not a column of the table
        return {codigo,
                {"NOME", FieldType::String, 50},
                {"VALOR", FieldType::Fixed, 15, 2},
                {"DATA", FieldType::Date},
                {"OBS", FieldType::Memo},
                entidade};
    }

    // Descending order puts CODIGO 3 at the first row and CODIGO 1 at the last, which the tests
    // rely on when they read the current row.
    void loadObras(MemTable &t)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT * FROM QUORV_OBRA ORDER BY CODIGO DESC"));
        fillFromQuery(t, q, obraFields());
    }

    std::unique_ptr<QTemporaryDir> dir;
    QSqlDatabase db;

private:
    QString m_name;
    static inline int s_counter = 0;
};

} // namespace

TEST_F(ProviderTest, FillsFromAQueryWithTheFieldsTypes)
{
    MemTable t;
    loadObras(t);
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(t.fieldByName("CODIGO").asInt(), 3); // newest first, at the first row
    // The Fixed field with two decimals turns the stored 50 into Decimal(5000, 2), that is 50.00.
    EXPECT_EQ(t.fieldByName("VALOR").asDecimal(), Decimal(5000, 2));
    EXPECT_EQ(t.fieldByName("DATA").asDate(), QDate(2011, 12, 31));
    // The default from the table definition arrives like any other value.
    EXPECT_EQ(t.fieldByName("OBS").asString(), QStringLiteral("sem observação"));
    EXPECT_TRUE(t.fieldByName("ENTIDADE").isNull());
    t.last();
    // Scale 2 keeps the trailing zero, so the text is 1000.10 and not 1000.1.
    EXPECT_EQ(t.fieldByName("VALOR").asString(), "1000.10");

    // Without field definitions the columns give them.
    MemTable plain;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT CODIGO, NOME FROM QUORV_OBRA ORDER BY CODIGO"));
    fillFromQuery(plain, q);
    EXPECT_EQ(plain.fieldCount(), 2);
    // Without definitions the type comes from the column, here INTEGER read as Int32.
    EXPECT_EQ(plain.fieldDef(0).type, FieldType::Int32);
    EXPECT_EQ(plain.fieldByName("NOME").asString(), "Escola");
}

TEST_F(ProviderTest, AppliesInsertsUpdatesAndDeletesByKey)
{
    MemTable t;
    loadObras(t);

    t.append();
    t.setValue("CODIGO", 4);
    // The value holds quotes, a semicolon and SQL words, yet it reaches the table unchanged, as
    // the rows check below shows.
    t.setValue("NOME", QStringLiteral("D'Ávila & \"Cia\"; DROP TABLE QUORV_OBRA"));
    // A string with a decimal comma is taken by the Fixed field and stored as -10.5.
    t.setValue("VALOR", QStringLiteral("-10,5"));
    t.setValue("DATA", QDate(2012, 4, 1));
    // ENTIDADE is calculated, so setting it is allowed but it never reaches the database.
    t.setValue("ENTIDADE", "Prefeitura");
    t.post();
    ASSERT_TRUE(t.locate("CODIGO", 1));
    t.edit();
    t.setValue("NOME", "Escola Municipal");
    t.setValue("VALOR", QVariant());
    t.setValue("ENTIDADE", "Câmara");
    t.post();
    ASSERT_TRUE(t.locate("CODIGO", 2));
    t.remove();
    // One insert, one update and one delete are pending.
    ASSERT_EQ(t.changeCount(), 3);

    SqlApplyTarget sql(db);
    RecordingTarget target(sql);
    Provider provider("QUORV_OBRA");
    // With quoting on, table and column names go through the target's quoteIdentifier, which gives
    // the double-quoted names expected below.
    provider.setQuoteIdentifiers(true);
    ASSERT_TRUE(db.transaction());
    // Zero failed changes; the ones that worked are merged, which leaves the change log empty.
    EXPECT_EQ(provider.applyUpdates(t, target), 0);
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_TRUE(provider.errors().isEmpty());

    // VALOR of row 1 was set to an empty QVariant and reads back as SQL NULL; DATA and OBS were
    // not touched, so they keep their values.
    EXPECT_EQ(rows("SELECT CODIGO, NOME, VALOR, DATA, OBS FROM QUORV_OBRA ORDER BY CODIGO"),
              (QStringList{QStringLiteral("1|Escola Municipal|null|2012-03-15|sem observação"),
                           QStringLiteral("3|Praça|50|2011-12-31|sem observação"),
                           QStringLiteral("4|D'Ávila & \"Cia\"; DROP TABLE QUORV_OBRA|-10.5|"
                                          "2012-04-01|sem observação")}));
    // In the order made; values only as parameters; the computed field and
    // the NULL memo (left to its default) stay out.
    EXPECT_EQ(
        target.statements,
        (QStringList{"INSERT INTO \"QUORV_OBRA\" (\"CODIGO\", \"NOME\", \"VALOR\", \"DATA\") "
                     "VALUES (?, ?, ?, ?)",
                     "UPDATE \"QUORV_OBRA\" SET \"NOME\" = ?, \"VALOR\" = ? WHERE \"CODIGO\" = ?",
                     "DELETE FROM \"QUORV_OBRA\" WHERE \"CODIGO\" = ?"}));
}

TEST_F(ProviderTest, FindsRowsByAllOriginalValuesWhenThereIsNoKey)
{
    MemTable t;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT * FROM TABANEXO05MOVIMENTO"));
    FieldDef nota("nota", FieldType::String, 20);
    nota.inWhere = false; // not compared: its change by someone else goes unnoticed
    fillFromQuery(t, q,
                  {{"bimreferencia", FieldType::String, 6},
                   {"campo", FieldType::Int32},
                   {"bimatual", FieldType::Float},
                   nota});
    ASSERT_EQ(t.recordCount(), 5);

    // The SET list below names only bimatual, so this other user's nota stays as outro afterwards.
    run("UPDATE TABANEXO05MOVIMENTO SET nota = 'outro' WHERE nota = 'x'");
    // A semicolon-separated field list matches all the given values at once.
    t.locate("campo;nota", {2, "x"});
    t.edit();
    t.setValue("bimatual", 7.25); // NULL before: found with IS NULL
    t.post();
    // The row removed here is campo 1, as the rows left afterwards show; its WHERE compares
    // bimatual by value because it was 10.5.
    t.first();
    t.remove();

    SqlApplyTarget sql(db);
    RecordingTarget target(sql);
    Provider provider("TABANEXO05MOVIMENTO");
    EXPECT_EQ(provider.applyUpdates(t, target), 0);
    // With no key fields, each WHERE lists every compared column with its original value, and uses
    // IS NULL where the original was NULL.
    EXPECT_EQ(
        target.statements,
        (QStringList{"UPDATE TABANEXO05MOVIMENTO SET bimatual = ? WHERE bimreferencia = ? AND "
                     "campo = ? AND bimatual IS NULL",
                     "DELETE FROM TABANEXO05MOVIMENTO WHERE bimreferencia = ? AND campo = ? "
                     "AND bimatual = ?"}));
    EXPECT_EQ(rows("SELECT campo, bimatual, nota FROM TABANEXO05MOVIMENTO ORDER BY campo"),
              (QStringList{"2|7.25|outro", "3|null|y", "4|1|z", "4|1|z"}));

    // Two rows alike: a change would reach both, so it counts as failed and
    // the caller rolls back.
    t.locate("campo", 4);
    t.remove();
    ASSERT_TRUE(db.transaction());
    // Both campo 4 rows match the DELETE, so two rows are affected and the provider counts one
    // failure.
    EXPECT_EQ(provider.applyUpdates(t, target), 1);
    EXPECT_EQ(provider.errors()[0].message,
              QStringLiteral("A alteração atingiu 2 registros em vez de um"));
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TABANEXO05MOVIMENTO WHERE campo = 4"), QStringList{"2"});
    // The failed delete stays in the change log for a later attempt.
    EXPECT_EQ(t.changeCount(), 1);
}

TEST_F(ProviderTest, AChangedOrMissingRowFailsAndStaysPending)
{
    MemTable t;
    loadObras(t);
    t.locate("CODIGO", 1);
    t.edit();
    t.setValue("NOME", "Escola Nova");
    t.post();
    t.locate("CODIGO", 3);
    t.remove();
    t.append();
    t.setValue("CODIGO", 9);
    t.setValue("NOME", "Creche");
    t.post();
    run("DELETE FROM QUORV_OBRA WHERE CODIGO = 1"); // someone else removed it

    // No transaction is opened here, so each statement that works stays in the table whatever
    // happens to the others.
    SqlApplyTarget target(db);
    Provider provider("QUORV_OBRA");
    QStringList reported;
    // The handler is called once for each failed change, with the same message that errors()
    // keeps.
    provider.setReconcileErrorHandler([&](const ApplyError &e) { reported.append(e.message); });
    // Only the update of CODIGO 1 fails because its key matches no row; the delete of 3 and the
    // insert of 9 still go through.
    EXPECT_EQ(provider.applyUpdates(t, target), 1);
    ASSERT_EQ(provider.errors().size(), 1);
    EXPECT_EQ(provider.errors()[0].message,
              QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
    // status tells which kind of change failed, here the edit.
    EXPECT_EQ(provider.errors()[0].status, MemTable::RowStatus::Modified);
    EXPECT_EQ(reported, QStringList{provider.errors()[0].message});
    EXPECT_EQ(t.changeCount(), 1); // the delete and the insert were merged
    EXPECT_EQ(t.pendingChanges()[0].values[1].toString(), "Escola Nova");
    EXPECT_EQ(rows("SELECT CODIGO FROM QUORV_OBRA ORDER BY CODIGO"), (QStringList{"2", "9"}));

    // Once the row is back, applying again writes the pending change.
    run("INSERT INTO QUORV_OBRA (CODIGO, NOME) VALUES (1, 'Escola')");
    // The update's WHERE uses only CODIGO, so the reinserted row with the old name is found and
    // overwritten.
    EXPECT_EQ(provider.applyUpdates(t, target), 0);
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(rows("SELECT NOME FROM QUORV_OBRA WHERE CODIGO = 1"), QStringList{"Escola Nova"});
}

TEST_F(ProviderTest, ADatabaseErrorIsCountedWithItsMessage)
{
    MemTable t;
    loadObras(t);
    t.append();
    t.setValue("CODIGO", 2); // key taken
    t.setValue("NOME", "Repetida");
    t.post();
    t.append();
    t.setValue("CODIGO", 7);
    t.setValue("NOME", "Nova");
    t.post();

    SqlApplyTarget target(db);
    Provider provider("QUORV_OBRA");
    ASSERT_TRUE(db.transaction());
    EXPECT_EQ(provider.applyUpdates(t, target, 0), 1); // stops at the first error
    EXPECT_TRUE(provider.errors()[0].message.contains("UNIQUE constraint failed"))
        << provider.errors()[0].message.toStdString();
    EXPECT_EQ(t.changeCount(), 2); // stopped: nothing merged
    ASSERT_TRUE(db.rollback());

    ASSERT_TRUE(db.transaction());
    EXPECT_EQ(provider.applyUpdates(t, target), 1); // no limit: the next one goes through
    ASSERT_TRUE(db.commit());
    // Only the failed insert is left, with its values kept for another try.
    EXPECT_EQ(t.changeCount(), 1);
    EXPECT_EQ(t.pendingChanges()[0].values[1].toString(), "Repetida");
    EXPECT_EQ(rows("SELECT NOME FROM QUORV_OBRA WHERE CODIGO = 7"), QStringList{"Nova"});

    // A Provider built without a table name throws DataError instead of returning a count.
    Provider unnamed;
    EXPECT_THROW(unnamed.applyUpdates(t, target), DataError);
}

TEST_F(ProviderTest, PreparesEachStatementShapeOnce)
{
    MemTable t;
    loadObras(t);
    for (int i = 10; i < 15; ++i) {
        t.append();
        t.setValue("CODIGO", i);
        t.setValue("NOME", QStringLiteral("Obra %1").arg(i));
        t.post();
    }
    t.append();
    t.setValue("CODIGO", 20);
    t.setValue("NOME", "Com valor");
    t.setValue("VALOR", 1);
    t.post();
    SqlApplyTarget target(db);
    Provider provider("QUORV_OBRA");
    EXPECT_EQ(provider.applyUpdates(t, target), 0);
    // Five inserts share the columns CODIGO and NOME and the last adds VALOR: two column lists, so
    // two prepared statements serve all six inserts.
    EXPECT_EQ(target.preparedCount(), 2);
    // 3 rows from the fixture plus the 6 inserted gives 9.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM QUORV_OBRA"), QStringList{"9"});
}

TEST(ProviderTableName, TakenFromTheSelectText)
{
    EXPECT_EQ(Provider::tableNameFromSelect("select * from QUORV_OBRA order by CODIGO desc"),
              "QUORV_OBRA");
    // Newlines count as whitespace, and the alias after the name is dropped.
    EXPECT_EQ(Provider::tableNameFromSelect("SELECT A.X FROM\n  RECDIS A WHERE A.FICHA = 1"),
              "RECDIS");
    // The double quotes are removed and the blank inside the name is kept.
    EXPECT_EQ(Provider::tableNameFromSelect("SELECT * FROM \"Tab 1\""), "Tab 1");
    // A query without FROM gives no name.
    EXPECT_EQ(Provider::tableNameFromSelect("SELECT 1"), QString());
}
