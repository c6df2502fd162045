// The net current revenue statement (RREO Annex 3) on a handful of postings
// whose figures can be followed by hand: lines and their order, totals, the
// deductions shown as positive figures, the employer's contribution line,
// rounding, the saved file, and the two years' statements of Calcula_RCL.

#include "core/data/data_error.h"
#include "core/data/xml_data_file.h"
#include "core/db/firebird.h"
#include "core/fiscal/tdm.h"
#include "core/interaction/interaction.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorv8;
using namespace quorv8::fiscal;

namespace
{

// Revenue of 2012 (or of the year given) on one sheet per line of interest.
QString revenueScript(int year, bool patronal)
{
    // The CADCLI row carries the year in MEXER and sets RREO_RCL_FUNDEB to 'S', so a later check
    // can see Calcula_RCL turn it to 'N'.
    QString s =
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);\n"
                       "INSERT INTO CADCLI (EMPRESA, MEXER, CGC, RREO_RCL_FUNDEB) VALUES (1, '%1', "
                       "'11.222.333/0001-81', 'S');\n");
    s = s.arg(year);
    // TOTOR is the sheet's initial forecast, and the RECALP rows below add to it: sheet 1 ends at
    // 5000 + 250.50 = 5250.5, and the FUNDEB deduction ends at -4000 + 1000 = -3000, which the
    // statement shows as 3000.
    const struct {
        int ficha;
        const char *codre, *tipo;
        const char *totor;
    } sheets[] = {
        {1, "1112.02.00.00", nullptr, "5000.00"},  // IPTU
        {2, "1113.05.01.00", nullptr, "0"},        // ISS
        {3, "1721.01.02.00", nullptr, "20000.00"}, // FPM
        {4, "1724.01.00.00", nullptr, "0"},        // FUNDEB
        {5, "9721.01.02.00", nullptr, "-4000.00"}, // deduction for the FUNDEB
        {6, "1210.99.00.00", "CS", "0"},           // servants' contribution by its mark
        {7, "1210.29.01.00", nullptr, "0"},        // employer's contribution
        {8, "1230.00.00.00", "CF", "0"},           // compensation by its mark
        {9, "1922.10.00.00", nullptr, "0"},        // compensation by its code
        {10, "2110.00.00.00", nullptr, "0"},       // capital revenue: no line
    };
    for (const auto &sh : sheets) {
        if (!patronal && sh.ficha == 7)
            continue;
        s += QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('%1', 'X');\n"
                            "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, TIPO, TOTOR) VALUES (%2, "
                            "'%1', 1, %3, %4);\n")
                 .arg(QString::fromLatin1(sh.codre))
                 .arg(sh.ficha)
                 .arg(sh.tipo ? QStringLiteral("'%1'").arg(QString::fromLatin1(sh.tipo))
                              : QStringLiteral("NULL"))
                 .arg(QString::fromLatin1(sh.totor));
    }
    // Dates hold only day and month, and the year is appended at insertion, so the same postings
    // serve both 2011 and 2012. Sheet 10's 9999 falls on no line. The 0.01 on 31 December
    // exercises December and rounding.
    const struct {
        int ficha;
        const char *date, *value;
    } postings[] = {
        {1, "10.01", "1000.00"}, {1, "10.02", "500.00"}, {2, "11.01", "300.00"},
        {3, "10.03", "2000.00"}, {4, "10.03", "800.00"}, {5, "10.03", "-500.00"},
        {5, "20.03", "100.00"},  {6, "05.01", "50.00"},  {7, "05.02", "70.00"},
        {8, "05.02", "30.00"},   {9, "06.02", "20.00"},  {10, "07.01", "9999.00"},
        {1, "31.12", "0.01"},
    };
    // NUMLAN counts only the rows actually inserted, so skipping sheet 7 leaves no gap in the
    // numbering.
    int n = 0;
    for (const auto &p : postings) {
        if (!patronal && p.ficha == 7)
            continue;
        s += QStringLiteral("INSERT INTO RECEIT (NUMLAN, FICHA, DTLAN, VAREC) VALUES (%1, %2, "
                            "'%3.%4', %5);\n")
                 .arg(++n)
                 .arg(p.ficha)
                 .arg(QString::fromLatin1(p.date))
                 .arg(year)
                 .arg(QString::fromLatin1(p.value));
    }
    // Forecast changes go on sheet 1 and on deduction sheet 5. Both are dated April, a month with
    // no posting, so they move only PREV_ATUAL.
    s +=
        QStringLiteral("INSERT INTO RECALP (NUMALT, FICHA, DTLAN, VALOR) VALUES (1, 1, '01.04.%1', "
                       "250.50);\n"
                       "INSERT INTO RECALP (NUMALT, FICHA, DTLAN, VALOR) VALUES (2, 5, '01.04.%1', "
                       "1000.00);\n")
            .arg(year);
    return s;
}

// Each database gets the full schema before the data. By default the employer's contribution sheet
// is included.
std::unique_ptr<test::TempDatabase> revenueDatabase(int year, bool patronal = true)
{
    auto db = std::make_unique<test::TempDatabase>();
    db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
    db->runScript(revenueScript(year, patronal));
    return db;
}

// The thirteen amounts of a line: January to December, then the forecast.
QList<double> amounts(MemTable &t, int seq)
{
    EXPECT_TRUE(t.locate(QStringLiteral("SEQ"), seq)) << "line " << seq;
    QList<double> out;
    // Field names are VALOR1 to VALOR12 without zero padding. Index 12 of the list holds
    // PREV_ATUAL, the same layout months() builds.
    for (int m = 1; m <= 12; ++m)
        out << t.fieldByName(QStringLiteral("VALOR%1").arg(m)).asDouble();
    out << t.fieldByName(QStringLiteral("PREV_ATUAL")).asDouble();
    return out;
}

// Months are 1-based and land at index m - 1. For example, months({{1, 300}}) gives 300, then
// eleven zeros, then a zero forecast.
QList<double> months(std::initializer_list<std::pair<int, double>> values, double forecast = 0)
{
    QList<double> out(13, 0.0);
    for (const auto &[m, v] : values)
        out[m - 1] = v;
    out[12] = forecast;
    return out;
}

QList<int> seqs(MemTable &t)
{
    // Walks the table from first record to end, so the list keeps the lines' stored order.
    QList<int> out;
    for (t.first(); !t.eof(); t.next())
        out << int(t.fieldByName(QStringLiteral("SEQ")).asInt());
    return out;
}

// A silent interaction: messages are dropped, questions take their default answer, and only the
// CurrentFile bar is recorded.
class Progress : public Interaction
{
public:
    void message(const QString &, const QString &, MessageIcon) override {}
    Answer question(const QString &, const QString &, Answer d, MessageIcon) override { return d; }
    void progress(ProgressBar bar, int value, int maximum) override
    {
        if (bar == ProgressBar::CurrentFile) {
            last = value;
            max = maximum;
        }
    }
    // Both stay -1 if the CurrentFile bar is never reported. Each report overwrites both, so after
    // several calls they hold the last report.
    int last = -1, max = -1;
};

TEST(RclStatement, LinesTotalsAndDeductionsOfAHandfulOfPostings)
{
    auto db = revenueDatabase(2012);
    QTemporaryDir dir;
    TDM dm(db->connection(), nullptr, dir.path());
    dm.Calcula_RCL();
    MemTable &t = dm.cdsRCL;

    EXPECT_EQ(seqs(t), (QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                   15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 30}));
    // The taxes and their total; April has no posting at all.
    EXPECT_EQ(amounts(t, 3), months({{1, 1000}, {2, 500}, {12, 0.01}}, 5250.5));
    EXPECT_EQ(amounts(t, 4), months({{1, 300}}));
    EXPECT_EQ(amounts(t, 2), months({{1, 1300}, {2, 500}, {12, 0.01}}, 5250.5));
    // Contributions: the CS and CF sheets and the employer's contribution.
    EXPECT_EQ(amounts(t, 8), months({{1, 50}, {2, 100}}));
    // March is FPM 2000 plus FUNDEB 800. The forecast is the FPM's 20000 alone.
    EXPECT_EQ(amounts(t, 13), months({{3, 2800}}, 20000));
    EXPECT_EQ(amounts(t, 22), months({{2, 20}}));
    // January is 1300 + 50, February is 500 + 100 + 20, and March is 2800. Sheet 10's 9999 appears
    // in no month.
    EXPECT_EQ(amounts(t, 1), months({{1, 1350}, {2, 620}, {3, 2800}, {12, 0.01}}, 25250.5));
    // Deductions are shown as positive figures, the month's sum made
    // positive (-500 + 100), the forecast too (-4000 + 1000).
    EXPECT_EQ(amounts(t, 25), months({{1, 50}}));
    EXPECT_EQ(amounts(t, 26), months({{2, 70}}));
    // The two compensations: 30 by mark and 20 by code.
    EXPECT_EQ(amounts(t, 27), months({{2, 50}}));
    EXPECT_EQ(amounts(t, 28), months({{3, 400}}, 3000));
    EXPECT_EQ(amounts(t, 23), months({{1, 50}, {2, 120}, {3, 400}}, 3000));
    EXPECT_EQ(amounts(t, 30), months({{1, 1300}, {2, 500}, {3, 2400}, {12, 0.01}}, 22250.5));

    ASSERT_TRUE(t.locate(QStringLiteral("SEQ"), 26));
    EXPECT_EQ(t.fieldByName(QStringLiteral("CODRE")).asString(), QStringLiteral("1210.29.01"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("     Patronal"));
    ASSERT_TRUE(t.locate(QStringLiteral("SEQ"), 30));
    EXPECT_EQ(t.fieldByName(QStringLiteral("CODRE")).asString(), QStringLiteral("10        "));
    EXPECT_EQ(t.fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("RECEITAS CORRENTE LÍQUIDA (III)=(I)-(II)"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("ANO")).asString(), QStringLiteral("2012"));
}

TEST(RclStatement, WithoutEmployersContributionSheetsLine23LeavesOut26)
{
    auto db = revenueDatabase(2012, false);
    QTemporaryDir dir;
    TDM dm(db->connection(), nullptr, dir.path());
    dm.Calcula_RCL();
    // One line fewer than the full fixture's 28.
    EXPECT_EQ(dm.cdsRCL.recordCount(), 27);
    EXPECT_FALSE(dm.cdsRCL.locate(QStringLiteral("SEQ"), 26));
    EXPECT_EQ(amounts(dm.cdsRCL, 23), months({{1, 50}, {2, 50}, {3, 400}}, 3000));
}

// The builder's divisor: amounts in thousands, rounded to two decimals
// after the division (1000.00 / 1000 and 0.01 / 1000).
TEST(RclStatement, UnitDivisorDividesBeforeRounding)
{
    auto db = revenueDatabase(2012);
    QTemporaryDir dir;
    GroupedRevenue sums(db->connection());
    TRREO_ANX3_RCL builder;
    builder.ano = QStringLiteral("2012");
    // With a divisor of 1000, January's 1000 becomes 1. The forecast 5250.5 becomes 5.2505 and
    // rounds to 5.25. December's 0.01 becomes 0.00001 and rounds to 0.
    builder.unidade = 1000;
    MemTable t;
    int steps = 0;
    // The path is passed with a trailing separator, and the callback counts one call per step.
    builder.GeraQuadro(t, sums, dir.path() + u'/', [&] { ++steps; });
    EXPECT_EQ(steps, TRREO_ANX3_RCL::progressSteps(true));
    // A statement with the employer's contribution sheet takes 29 steps.
    EXPECT_EQ(steps, 29);
    EXPECT_EQ(amounts(t, 3), months({{1, 1}, {2, 0.5}}, 5.25));
}

TEST(RclStatement, CalculaTotalReadsItsFormulas)
{
    MemTable t(rclFields());
    t.open();
    auto add = [&](int seq, double jan, double forecast) {
        t.append();
        t.setValue(QStringLiteral("SEQ"), seq);
        t.setValue(QStringLiteral("VALOR1"), jan);
        t.setValue(QStringLiteral("PREV_ATUAL"), forecast);
        t.post();
    };
    add(1, 0, 0);
    // The thousandths in 10.004 and 20.002 make rounding to two decimals visible in the results.
    add(14, 10.004, 1);
    add(15, 20.002, 2);
    add(21, 0.1, 4);
    add(23, 3.3, 8);
    add(30, 99, 99);

    // Cases run in order on one table, so each sees what the previous case wrote. For example,
    // "14+15-14-" applies +10.004, -20.002 and -10.004, giving -20.002, which rounds to -20.0.
    const struct {
        int target;
        const char *formula;
        double jan, forecast;
    } cases[] = {
        {1, "SOMA(14:21)", 30.11, 7}, // 30.106; lines 16 to 20 are missing: 0
        {30, "1+23-", 26.81, -1},     // line 1 as just totalled
        {1, "14+15-14-", -20.0, -2},  // the operator after a number gives its sign
        {30, "14+15", 10.0, 1},       // a number without operator is never applied
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        TRREO_ANX3_RCL::CalculaTotal(QStringLiteral("SEQ"), c.target, t,
                                     QString::fromLatin1(c.formula));
        ASSERT_TRUE(t.locate(QStringLiteral("SEQ"), c.target));
        EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("VALOR1")).asDouble(), c.jan);
        EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("PREV_ATUAL")).asDouble(), c.forecast);
    }

    // A missing target changes nothing; anything but digits, + and - is refused.
    EXPECT_NO_THROW(
        TRREO_ANX3_RCL::CalculaTotal(QStringLiteral("SEQ"), 2, t, QStringLiteral("1+")));
    // The count stays at six because a missing target is not appended.
    EXPECT_EQ(t.recordCount(), 6);
    EXPECT_THROW(TRREO_ANX3_RCL::CalculaTotal(QStringLiteral("SEQ"), 1, t, QStringLiteral("1*2+")),
                 DataError);
    EXPECT_THROW(TRREO_ANX3_RCL::CalculaTotal(QStringLiteral("SEQ"), 1, t, QStringLiteral("+1+")),
                 DataError);
}

// Both years: the previous year first, the current year's statement saved
// last; the fund flag set in both databases; a second call replaces.
TEST(RclStatement, CalculaRclBuildsBothYearsAndSavesTheCurrentOne)
{
    auto current = revenueDatabase(2012);
    auto previous = revenueDatabase(2011, false);
    QTemporaryDir dir;
    Progress ui;
    TDM dm(current->connection(), &previous->connection(), dir.path(), &ui);
    dm.Calcula_RCL();
    // A second call replaces both tables rather than adding to them, so the counts below are those
    // of a single run.
    dm.Calcula_RCL();

    EXPECT_EQ(dm.cdsRCL.recordCount(), 28);
    // 27 lines, because the 2011 database lacks the employer's contribution sheet.
    EXPECT_EQ(dm.cdsRCLant.recordCount(), 27);
    dm.cdsRCLant.first();
    EXPECT_EQ(dm.cdsRCLant.fieldByName(QStringLiteral("ANO")).asString(), QStringLiteral("2011"));
    // One bar spans both years: 29 steps for the current year with sheet 7 and 28 for the previous
    // year without it. The last value equal to the maximum means the bar reached its end.
    EXPECT_EQ(ui.max, 29 + 28);
    EXPECT_EQ(ui.last, ui.max);
    // The script set the flag to 'S', and after the calculation it reads 'N' in both databases.
    for (test::TempDatabase *db : {current.get(), previous.get()})
        EXPECT_EQ(
            db::queryValue(db->connection(), QStringLiteral("SELECT RREO_RCL_FUNDEB FROM CADCLI"))
                .toString(),
            QStringLiteral("N"));

    MemTable saved;
    loadDataFile(saved, dir.filePath(QStringLiteral("RREO_ANX3_RCL.XML")));
    EXPECT_EQ(saved.recordCount(), 28);
    EXPECT_EQ(saved.fieldByName(QStringLiteral("ANO")).asString(), QStringLiteral("2012"));
    QStringList names;
    for (const FieldDef &f : saved.fields())
        names << f.name;
    EXPECT_EQ(names, (QStringList{"SEQ", "CODRE", "NOME", "ANO", "VALOR1", "VALOR2", "VALOR3",
                                  "VALOR4", "VALOR5", "VALOR6", "VALOR7", "VALOR8", "VALOR9",
                                  "VALOR10", "VALOR11", "VALOR12", "PREV_ATUAL"}));
    EXPECT_EQ(amounts(saved, 30), amounts(dm.cdsRCL, 30));
}

// Without the previous year's database only the current year is built, and
// the previous database is not touched.
TEST(RclStatement, WithoutThePreviousDatabaseOnlyTheCurrentYearIsBuilt)
{
    auto current = revenueDatabase(2012);
    auto previous = revenueDatabase(2011);
    // The previous database is closed before TDM receives it, and the run then behaves as if there
    // were no previous year.
    previous->connection().close();
    QTemporaryDir dir;
    TDM dm(current->connection(), &previous->connection(), dir.path());
    dm.Calcula_RCL();
    EXPECT_EQ(dm.cdsRCL.recordCount(), 28);
    EXPECT_EQ(dm.cdsRCLant.recordCount(), 0);
    // A fresh connection, opened with the same parameters, reads the flag as the script left it.
    db::Connection reopened;
    reopened.open(previous->params());
    EXPECT_EQ(
        db::queryValue(reopened, QStringLiteral("SELECT RREO_RCL_FUNDEB FROM CADCLI")).toString(),
        QStringLiteral("S"));
}

// An older file under another letter case is the one overwritten.
TEST(RclStatement, SavingOverwritesTheFileWhateverItsLetterCase)
{
    auto db = revenueDatabase(2012);
    QTemporaryDir dir;
    // A lowercase file holding an empty packet is in the directory before the run.
    QFile old(dir.filePath(QStringLiteral("rreo_anx3_rcl.xml")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<DATAPACKET/>");
    old.close();
    TDM dm(db->connection(), nullptr, dir.path());
    dm.Calcula_RCL();
    // Afterwards only the lowercase name remains, and it now holds the 28 lines.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rreo_anx3_rcl.xml"});
    MemTable saved;
    loadDataFile(saved, dir.filePath(QStringLiteral("rreo_anx3_rcl.xml")));
    EXPECT_EQ(saved.recordCount(), 28);
}

} // namespace
