// The SQLite stand-in for the court's SIAI database: both scripts load
// through Qt's SQLite driver, and the field lists carry the lines the
// importers look up, in the order they rely on.

#include "core/db/firebird.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Builds a new SQLite file in a temporary directory under the connection name "siai", then runs
// siai_schema.sql and siai_fieldlists.sql in that order; a failing statement stops SetUp and
// prints both the error and the statement.
class SiaiStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("siai"));
        db.setDatabaseName(dir.filePath(QStringLiteral("Siai.db")));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const char *file : {"siai_schema.sql", "siai_fieldlists.sql"}) {
            QFile f(QStringLiteral(QUORV8_SOURCE_DIR "/db/") + QLatin1String(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
            // Qt's SQLite driver runs only one statement per exec, so each script is split into
            // single statements first.
            for (const QString &sql : quorv8::db::splitScript(QString::fromUtf8(f.readAll()))) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n"
                                         << sql.toStdString();
            }
        }
    }
    // db must release its handle before removeDatabase, or Qt warns that the "siai" connection is
    // still in use.
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("siai"));
    }

    // Returns the first column of each row as a string, in the order the query returns them; if
    // the query fails, this records a failure that does not stop the test and returns an empty
    // list.
    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // Inclusive list of decimal strings, for example range(1, 3) gives {"1", "2", "3"}; it is
    // empty when first > last.
    static QStringList range(int first, int last)
    {
        QStringList l;
        for (int i = first; i <= last; ++i)
            l << QString::number(i);
        return l;
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

TEST_F(SiaiStandIn, FieldListsHoldTheLinesTheImportersRead)
{
    // Lines 1 and 2 come before 3 in text order, so 3 can be computed from them.
    const QStringList anexo03 = column(QStringLiteral(
        "select CAMPO from tabanexo03campos WHERE ESFERA <> 'E' ORDER BY CAMPO ASC"));
    // The expected 28 lines are in string order, so "1191" comes before "12" and "2" comes after
    // "18".
    const QStringList ruled = {
        QStringLiteral("1"),    QStringLiteral("11"),   QStringLiteral("116"),
        QStringLiteral("117"),  QStringLiteral("118"),  QStringLiteral("119"),
        QStringLiteral("1191"), QStringLiteral("12"),   QStringLiteral("13"),
        QStringLiteral("14"),   QStringLiteral("15"),   QStringLiteral("16"),
        QStringLiteral("17"),   QStringLiteral("1706"), QStringLiteral("1707"),
        QStringLiteral("1708"), QStringLiteral("1709"), QStringLiteral("1710"),
        QStringLiteral("1711"), QStringLiteral("1712"), QStringLiteral("1713"),
        QStringLiteral("18"),   QStringLiteral("2"),    QStringLiteral("22"),
        QStringLiteral("24"),   QStringLiteral("25"),   QStringLiteral("26"),
        QStringLiteral("3")};
    EXPECT_EQ(anexo03, ruled);
    EXPECT_EQ(column(QStringLiteral("select CAMPO from tabanexo03campos WHERE ESFERA = 'E'")),
              QStringList{QStringLiteral("21")});

    // Each expected list is in numeric order (1, 2, ... 10), so these checks pass only if CAMPO in
    // these tables sorts as a number and not as text.
    const struct {
        const char *sql;
        QStringList expected;
    } lists[] = {
        {"select campo from tabanexo05campos ORDER BY CAMPO ASC", range(1, 22)},
        {"select campo from tabanexo06campos ORDER BY CAMPO ASC", range(1, 45)},
        {"SELECT Campo FROM TABANEXO11MUNCAMPOS ORDER BY CAMPO ASC", range(1, 40)},
        {"select campo from tabanexo12campos ORDER BY CAMPO ASC", range(1, 31)},
        {"select CAMPO from tabanexo16campos ORDER BY CAMPO ASC", range(1, 39)},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.sql);
        EXPECT_EQ(column(QLatin1String(l.sql)), l.expected);
    }
    // SELECT * without ORDER BY gives no fixed order, so both lists are sorted as strings before
    // they are compared; column() reads only the first column.
    QStringList anexo15 = column(QStringLiteral("SELECT * FROM TABANEXO15CAMPOS "));
    anexo15.sort();
    QStringList codes15 = range(1, 17);
    codes15.sort();
    EXPECT_EQ(anexo15, codes15);
}

// Checks that the movement tables accept the rows the imports write, and that they refuse the one
// duplicate shown.
TEST_F(SiaiStandIn, MovementTablesTakeTheRowsTheImportsWrite)
{
    QSqlQuery q(db);
    // A period of Anexo 16 may get rows without Campo (codes it does not know).
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO TABANEXO16MOVIMENTO (BimReferencia) VALUES ('201203'), ('201203')")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO TABANEXO11MOVIMENTO (BimReferencia, Campo, "
                                      "Inicial) VALUES ('201201', 1, 0.1235)")));
    // The second insert uses the same campo and anomes and must fail, so the first one has to
    // succeed.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO tabanexo03movimento (campo, anomes, valor) VALUES ('1', '012012', 10.5)")));
    // One row per line and month: the monthly import updates in place.
    EXPECT_FALSE(q.exec(QStringLiteral(
        "INSERT INTO tabanexo03movimento (campo, anomes, valor) VALUES ('1', '012012', 11)")));
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO TABANEXO26EXTRATOS (idConta, BimReferencia, Banco, Agencia, Conta_Corrente, "
        "Descricao_Conta, Titular_Conta) VALUES (1, '201201', '001', '1234', '12345-6', "
        "'MOVIMENTO GERAL', 'PREFEITURA')")));
    // Both rows without Campo were stored, which shows that this table has no rule making Campo
    // required or unique.
    EXPECT_EQ(
        column(QStringLiteral("SELECT COUNT(*) FROM TABANEXO16MOVIMENTO WHERE Campo IS NULL")),
        QStringList{QStringLiteral("2")});
}

} // namespace
