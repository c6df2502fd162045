// The automatic proposal of court revenue codes: the candidate built from
// the product's code, the zeroing from the 8th character down, and what a
// run over the classification table changes.

#include "core/registers/revenue_tables.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace quorv8;
using receitas::CourtCodeProposal;

namespace
{

TEST(CourtCodeProposal, TriesTheCodeThenZeroesItFromTheEighthCharacterDown)
{
    const struct {
        const char *codre;
        QStringList court;
        const char *proposed;
    } cases[] = {
        // Dots go, the first 8 characters stay.
        {"1.1.1.2.02.00", {"11120200"}, "11120200"},
        {"1112.02.00.00", {"11120200"}, "11120200"},
        {"1112.02.00.00.99", {"11120200"}, "11120200"},
        // A court code that starts with the candidate is enough.
        {"1112.02.00.00", {"111202001"}, "11120200"},
        // Zeroed digit by digit until a court code starts with it.
        {"1113.05.00.00", {"11130000", "11000000"}, "11130000"},
        {"1122.90.00.00", {"11200000", "11000000"}, "11200000"},
        // After seven failures: the first digit and seven zeros, unchecked.
        {"1325.01.00.00", {"11120200"}, "10000000"},
        {"1325.01.00.00", {}, "10000000"},
        // Letters are compared regardless of case and kept as typed.
        {"11ab.12.00", {"11AB0000"}, "11ab0000"},
        // A code shorter than 8 characters is zeroed only where it has one.
        {"1.2.3", {}, "100"},
        {"1.2.3", {"12000000"}, "120"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codre);
        EXPECT_EQ(CourtCodeProposal(c.court).propose(QString::fromLatin1(c.codre)),
                  QString::fromLatin1(c.proposed))
            << c.court.join(u',').toStdString();
    }
}

TEST(CourtCodeProposal, ProposeAllPostsEveryRowAndCountsTheCodesThatChanged)
{
    MemTable t(receitas::recTabFields());
    t.open();
    // A code used by two sheets is listed twice.
    t.appendRow(
        {QStringLiteral("1112.02.00.00"), QStringLiteral("IPTU"), QStringLiteral("11120200")});
    t.appendRow({QStringLiteral("1113.05.00.00"), QStringLiteral("ISS"), QVariant()});
    t.appendRow({QStringLiteral("1113.05.00.00"), QStringLiteral("ISS"), QVariant()});
    t.appendRow(
        {QStringLiteral("1325.01.00.00"), QStringLiteral("DEPÓSITOS"), QStringLiteral("13250100")});
    t.first();

    const CourtCodeProposal proposal({"11120200", "11130000"});
    EXPECT_EQ(receitas::proposeAll(t, proposal), 2);

    QStringList codes;
    for (int r = 0; r < t.recordCount(); ++r)
        codes << t.valueAt(r, 2).toString();
    EXPECT_EQ(codes, QStringList({"11120200", "11130000", "11130000", "10000000"}));
    // Posted, waiting for the apply; the unchanged row is not in the log.
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    EXPECT_EQ(t.changeCount(), 3);
    EXPECT_EQ(t.recNo(), 0);

    // A second run changes nothing.
    t.mergeChangeLog();
    EXPECT_EQ(receitas::proposeAll(t, proposal), 0);
    EXPECT_EQ(t.changeCount(), 0);
}

} // namespace
