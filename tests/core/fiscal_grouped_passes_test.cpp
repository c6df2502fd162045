// The statements' sums come from a few grouped passes instead of the
// product's own queries (fifteen per revenue line, ten per expense month).
// Here the product's queries, written as the statements state them, run on
// a fixture with figures in every line and month, and every figure of the
// grouped passes must equal theirs: the sums one by one, then both whole
// statements for every bimester, with and without the previous year's
// database.

#include "core/fiscal/tdm.h"
#include "support/fiscal_reference.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorv8;
using namespace quorv8::fiscal;
using quorv8::test::PerLineRevenue;
using quorv8::test::PerQueryExpense;

namespace
{

class GroupedPasses : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_current = test::fiscalDatabase(2012).release();
        s_previous = test::fiscalDatabase(2011).release();
    }
    static void TearDownTestSuite()
    {
        delete s_current;
        delete s_previous;
        s_current = s_previous = nullptr;
    }

    static QList<int> filteredLines()
    {
        QList<int> out;
        for (const RclStep &s : rclSteps())
            if (s.kind == RclStep::Kind::Line && s.filter)
                out << s.seq;
        return out;
    }

    static test::TempDatabase *s_current;
    static test::TempDatabase *s_previous;
};

test::TempDatabase *GroupedPasses::s_current = nullptr;
test::TempDatabase *GroupedPasses::s_previous = nullptr;

// Every line's twelve months, initial forecast and forecast change, and the
// count of employer's contribution sheets, in both years' databases.
TEST_F(GroupedPasses, RevenueSumsEqualThePerLineQueries)
{
    for (test::TempDatabase *db : {s_current, s_previous}) {
        SCOPED_TRACE(db->path().toStdString());
        GroupedRevenue grouped(db->connection());
        PerLineRevenue perLine(db->connection());
        EXPECT_EQ(grouped.patronalCount(), perLine.patronalCount());
        for (int seq : filteredLines()) {
            SCOPED_TRACE(seq);
            bool moved = false;
            for (int m = 1; m <= 12; ++m) {
                const double expected = perLine.month(seq, m);
                EXPECT_EQ(grouped.month(seq, m), expected) << "month " << m;
                moved = moved || expected != 0;
            }
            if (seq != 26 || grouped.patronalCount() > 0) {
                EXPECT_TRUE(moved) << "the fixture leaves this line empty";
            }
            EXPECT_EQ(grouped.initialForecast(seq), perLine.initialForecast(seq));
            EXPECT_EQ(grouped.forecastChange(seq), perLine.forecastChange(seq));
        }
    }
}

// The ten queries in every month of the year (and December of the year
// before, which the current database also holds), with and without the
// Câmara's expense.
TEST_F(GroupedPasses, ExpenseSumsEqualThePerMonthQueries)
{
    for (test::TempDatabase *db : {s_current, s_previous}) {
        const int year = db == s_current ? 2012 : 2011;
        for (const QString &exclusion : {chamberExclusion(), QString()}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(year).arg(exclusion).toStdString());
            GroupedExpense grouped(db->connection(), exclusion, QDate(year - 1, 12, 1),
                                   QDate(year, 12, 31));
            PerQueryExpense perQuery(db->connection(), exclusion);
            for (int query = 1; query <= kExpenseQueries; ++query) {
                bool moved = false;
                for (int m = 0; m <= 12; ++m) {
                    const int y = m == 0 ? year - 1 : year;
                    const int month = m == 0 ? 12 : m;
                    const Decimal expected = perQuery.sum(query, y, month);
                    EXPECT_EQ(grouped.sum(query, y, month), expected)
                        << "query " << query << " " << month << "/" << y;
                    moved = moved || !expected.isZero();
                }
                EXPECT_TRUE(moved) << "the fixture leaves query " << query << " empty";
            }
        }
    }
}

void expectSameTable(MemTable &actual, MemTable &expected, const char *name)
{
    SCOPED_TRACE(name);
    ASSERT_EQ(actual.recordCount(), expected.recordCount());
    ASSERT_EQ(actual.fieldCount(), expected.fieldCount());
    for (int r = 0; r < expected.recordCount(); ++r)
        for (int f = 0; f < expected.fieldCount(); ++f)
            EXPECT_EQ(actual.valueAt(r, f), expected.valueAt(r, f))
                << "row " << r << " field " << expected.fieldDef(f).name.toStdString();
}

// Both statements of every bimester, from the grouped passes and from the
// per-line queries, field by field.
TEST_F(GroupedPasses, WholeStatementsEqualThoseOfThePerLineQueries)
{
    for (bool previousConnected : {true, false}) {
        for (int bimester = 1; bimester <= 6; ++bimester) {
            SCOPED_TRACE(QStringLiteral("bimestre %1, exercício anterior %2")
                             .arg(bimester)
                             .arg(previousConnected ? "conectado" : "não conectado")
                             .toStdString());
            db::Connection *anterior = previousConnected ? &s_previous->connection() : nullptr;
            QTemporaryDir dirGrouped, dirPerLine;
            TDM grouped(s_current->connection(), anterior, dirGrouped.path());
            TDM perLine(s_current->connection(), anterior, dirPerLine.path());
            perLine.revenueSource = [](db::Connection &c) {
                return std::make_unique<PerLineRevenue>(c);
            };
            perLine.expenseSource = [](db::Connection &c, const QString &exclusion, const QDate &,
                                       const QDate &) {
                return std::make_unique<PerQueryExpense>(c, exclusion);
            };
            const QString mes = QStringLiteral("%1").arg(2 * bimester, 2, 10, QChar(u'0'));
            for (TDM *dm : {&grouped, &perLine}) {
                dm->Calcula_RCL();
                dm->Calcula_Despesa(mes, QStringLiteral("2012"), QString());
            }
            expectSameTable(grouped.cdsRCL, perLine.cdsRCL, "cdsRCL");
            expectSameTable(grouped.cdsRCLant, perLine.cdsRCLant, "cdsRCLant");
            expectSameTable(grouped.CdsXML, perLine.CdsXML, "CdsXML");
            ASSERT_EQ(grouped.CdsXML.recordCount(), 15);
        }
    }
}

} // namespace
