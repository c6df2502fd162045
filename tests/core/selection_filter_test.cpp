/*
 * Tests SelectionFilter, which turns an entity or fund code into an SQL condition in two forms:
 * one with a ? placeholder whose value comes from params(), and one with the value written into
 * the text by literal(). The tests cover the helper that reads the company number from an entity
 * label, and the empty filter (entity 0 or default-built), which gives no text and no values. They
 * also check that another table alias replaces the B prefix and that appendTo keeps placeholders
 * and values in step. Against an in-memory SQLite table, they check that both forms select the
 * same rows, including for a code that holds a quote.
 */
#include "core/generation/selection_filter.h"

#include "support/qt_printers.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

TEST(SelectionFilter, EmpresaFromEntityText)
{
    // Leading zeros of the digits before the dash are dropped, so 0012 gives 12 and 0000 gives 0;
    // text with no leading digits gives an empty string.
    EXPECT_EQ(empresaFromEntityText("0012 - CAMARA MUNICIPAL"), "12");
    EXPECT_EQ(empresaFromEntityText("0000 - CONSOLIDADO"), "0");
    EXPECT_EQ(empresaFromEntityText("0100 - FUNDO"), "100");
    EXPECT_EQ(empresaFromEntityText("ABCD"), "");
}

TEST(SelectionFilter, TextsAndValues)
{
    // Entity 0 stands for every entity, so it adds no condition and no value.
    const SelectionFilter all = SelectionFilter::entity("0");
    EXPECT_TRUE(all.isEmpty());
    EXPECT_EQ(all.sqlFor(), "");
    EXPECT_EQ(all.literal(), "");
    EXPECT_TRUE(all.params().isEmpty());
    EXPECT_TRUE(SelectionFilter().isEmpty());

    const SelectionFilter ent = SelectionFilter::entity("12");
    EXPECT_EQ(ent.sqlFor(), " AND B.EMPRESA = ? ");
    EXPECT_EQ(ent.sqlFor(u'G'), " AND G.EMPRESA = ? ");
    EXPECT_EQ(ent.literal(), " AND B.EMPRESA = '12' ");
    EXPECT_EQ(ent.params(), QVariantList{QString("12")});

    const SelectionFilter fund = SelectionFilter::fund("0003");
    EXPECT_EQ(fund.sqlFor(), " and B.FUNDO = ? ");
    EXPECT_EQ(fund.literal(), " and B.FUNDO = '0003' ");
    EXPECT_EQ(fund.literal(u'H'), " and H.FUNDO = '0003' ");
    EXPECT_EQ(fund.params(), QVariantList{QString("0003")});
}

TEST(SelectionFilter, OtherAliasIsTheLiteralWithBReplaced)
{
    for (const SelectionFilter &f : {SelectionFilter::entity("7"), SelectionFilter::fund("01")}) {
        for (QChar alias : {u'G', u'H'}) {
            QString substituted = f.literal();
            // Replacing every B. works here because these codes contain no B., so the only one is
            // the alias prefix.
            substituted.replace("B.", QString(alias) + u'.');
            EXPECT_EQ(f.literal(alias), substituted);
        }
    }
}

TEST(SelectionFilter, AppendToKeepsPlaceholdersAndValuesInStep)
{
    const SelectionFilter f = SelectionFilter::fund("05");
    QString sql = "SELECT 1 FROM DESDIS B WHERE B.EXTRA = 'N' ";
    QVariantList params;
    f.appendTo(sql, params);
    sql += "UNION SELECT 1 FROM DESDIS G WHERE 1 = 1 ";
    f.appendTo(sql, params, u'G');
    // Each appendTo adds one placeholder and one value, so two calls leave two of each, in the
    // order of the placeholders.
    EXPECT_EQ(sql.count(u'?'), params.size());
    EXPECT_EQ(params, (QVariantList{QString("05"), QString("05")}));
}

// The bound condition selects exactly the rows the literal one does, and a
// code with a quote cannot change the query.
class SelectionFilterSql : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A named connection keeps this database apart from the default one; TearDown drops the
        // handle before removeDatabase, as Qt expects no copy still in use.
        db = QSqlDatabase::addDatabase("QSQLITE", "selection_filter_test");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE DESDIS (FICHA INTEGER, EMPRESA TEXT, FUNDO TEXT)"));
        const char *rows[][3] = {{"1", "1", "01"},
                                 {"2", "12", "01"},
                                 {"3", "12", "05"},
                                 {"4", "3", "05"},
                                 {"5", "1", "O'B"}};
        for (auto &r : rows)
            ASSERT_TRUE(q.exec(QString("INSERT INTO DESDIS VALUES (%1, '%2', '%3')")
                                   .arg(r[0], r[1], QString(r[2]).replace("'", "''"))));
    }
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("selection_filter_test");
    }
    // Runs a query with the values bound in order and returns the FICHA of each row; a failed
    // prepare or exec fails the test but still returns what was read.
    QList<int> fichas(const QString &sql, const QVariantList &params)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : params)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    QSqlDatabase db;
};

TEST_F(SelectionFilterSql, BoundAndLiteralSelectTheSameRows)
{
    const QString base = "SELECT B.FICHA FROM DESDIS B WHERE 1 = 1 ";
    const struct {
        SelectionFilter filter;
        QList<int> expected;
    } cases[] = {{SelectionFilter::entity("0"), {1, 2, 3, 4, 5}},
                 {SelectionFilter::entity("12"), {2, 3}},
                 {SelectionFilter::fund("05"), {3, 4}},
                 {SelectionFilter::fund("O'B"), {5}}};
    for (const auto &c : cases) {
        const QList<int> bound = fichas(base + c.filter.sqlFor() + "ORDER BY 1", c.filter.params());
        EXPECT_EQ(bound, c.expected) << c.filter.code().toStdString();
        // The literal form, run with no values, must give the same rows as the bound one,
        // including for the fund code with a quote.
        EXPECT_EQ(fichas(base + c.filter.literal() + "ORDER BY 1", {}), bound);
    }
}

} // namespace
