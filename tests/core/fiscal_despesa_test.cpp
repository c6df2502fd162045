// The personnel expense statement on two small databases (2012 and 2011)
// whose figures can be followed by hand: which month each column holds and
// where it is read, the Câmara's expense and limits, settlements on budget
// lines or commitments without a mark, the ratio of the totals, the payables
// inscribed in December, and the previous year's statement file when the
// previous year's database is not there.

#include "core/db/firebird.h"
#include "core/fiscal/tdm.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"
#include "support/siai_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorv8;
using namespace quorv8::fiscal;

namespace
{

const char *const kEntities =
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);\n"
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA', 2);\n"
    "INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'FOLHA');\n"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1721.01.02.00', 'FPM');\n"
    "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA) VALUES (1, '1721.01.02.00', 1);\n";

// One commitment with one settlement.
QString settled(int pk, int ficha, const char *catec, const char *tipo, const char *date,
                const char *value)
{
    return QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, "
                          "TIPO, CATEC) VALUES (%1, '%1', %2, 1, '%5', %6, 'OR', %4, '%3');\n"
                          "INSERT INTO DESLIQ (PKEMP, NUMLIQ, DATAE, VADEM) VALUES (%1, 1, '%5', "
                          "%6);\n")
        .arg(pk)
        .arg(ficha)
        .arg(QString::fromLatin1(catec))
        .arg(tipo ? QStringLiteral("'%1'").arg(QString::fromLatin1(tipo)) : QStringLiteral("NULL"))
        .arg(QString::fromLatin1(date))
        .arg(QString::fromLatin1(value));
}

QString revenue(int n, const char *date, const char *value)
{
    return QStringLiteral("INSERT INTO RECEIT (NUMLAN, FICHA, DTLAN, VAREC) VALUES (%1, 1, '%2', "
                          "%3);\n")
        .arg(n)
        .arg(QString::fromLatin1(date))
        .arg(QString::fromLatin1(value));
}

QString currentYear()
{
    return QString::fromUtf8(kEntities) +
           QStringLiteral(
               "INSERT INTO CADCLI (EMPRESA, MEXER, RREO_RCL_FUNDEB) VALUES (1, '2012', 'S');\n"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, TIPO) VALUES (1, 1, '3.1.90.11.00', "
               "NULL);\n"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, TIPO) VALUES (2, 2, '3.1.90.11.00', "
               "NULL);\n"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, TIPO) VALUES (3, 1, '3.1.90.03.00', "
               "NULL);\n"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, TIPO) VALUES (4, 1, '3.1.90.94.00', "
               "NULL);\n"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, TIPO) VALUES (5, 1, '3.1.90.01.00', "
               "'PR');\n") +
           settled(11, 1, "3.1.90.11.00", nullptr, "10.01.2012", "200.00") +
           settled(12, 1, "3.1.90.11.00", nullptr, "10.02.2012", "100.00") +
           settled(13, 1, "3.1.90.11.00", nullptr, "10.12.2012", "1000.00") +
           settled(14, 2, "3.1.90.11.00", nullptr, "15.01.2012", "1000.00") + // the Câmara's
           settled(15, 3, "3.1.90.03.00", nullptr, "20.02.2012", "40.00") +   // no line mark
           settled(16, 4, "3.1.90.94.00", nullptr, "20.02.2012", "30.00") +   // no commitment mark
           settled(17, 5, "3.1.90.01.00", nullptr, "25.01.2012", "10.00") +   // own pension regime
           settled(18, 1, "3.1.90.11.00", nullptr, "10.12.2011", "77.00") +   // kept from 2011
           revenue(1, "10.01.2012", "1000.00") + revenue(2, "10.02.2012", "2000.00") +
           revenue(3, "10.12.2012", "4000.00") +
           QStringLiteral("INSERT INTO FRESPA (ID, CATEC_ANT, NPROCESSADO) VALUES (1, "
                          "'3.1.90.11.00', 500.50);\n"
                          "INSERT INTO FRESPA (ID, CATEC_ANT, NPROCESSADO) VALUES (2, "
                          "'3.1.90.94.00', 20.25);\n");
}

QString previousYear()
{
    return QString::fromUtf8(kEntities) +
           QStringLiteral(
               "INSERT INTO CADCLI (EMPRESA, MEXER, RREO_RCL_FUNDEB) VALUES (1, '2011', 'S');\n"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, TIPO) VALUES (1, 1, '3.1.90.11.00', "
               "NULL);\n") +
           settled(11, 1, "3.1.90.11.00", nullptr, "10.12.2011", "300.00") +
           settled(12, 1, "3.1.90.11.00", nullptr, "10.03.2011", "400.00") +
           settled(13, 1, "3.1.90.11.00", nullptr, "10.02.2011", "9999.00") + // out of the window
           revenue(1, "10.12.2011", "500.00") + revenue(2, "10.03.2011", "250.00");
}

class Despesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        current = std::make_unique<test::TempDatabase>();
        current->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        current->runScript(currentYear());
        previous = std::make_unique<test::TempDatabase>();
        previous->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        previous->runScript(previousYear());
    }

    // The statement of the bimester ending with month mes of 2012.
    void calcula(const char *mes, bool withPrevious = true)
    {
        dm = std::make_unique<TDM>(current->connection(),
                                   withPrevious ? &previous->connection() : nullptr, dir.path());
        dm->Calcula_RCL();
        dm->Calcula_Despesa(QString::fromLatin1(mes), QStringLiteral("2012"), QString());
    }

    MemTable &t() { return dm->CdsXML; }
    // valorNN of a line.
    double v(int tipo, int column)
    {
        EXPECT_TRUE(t().locate(QStringLiteral("Tipo"), QString::number(tipo))) << tipo;
        return t()
            .fieldByName(QStringLiteral("valor%1").arg(column, 2, 10, QChar(u'0')))
            .asDouble();
    }
    double total(int tipo)
    {
        EXPECT_TRUE(t().locate(QStringLiteral("Tipo"), QString::number(tipo))) << tipo;
        return t().fieldByName(QStringLiteral("Total")).asDouble();
    }
    QVariant inscritos(int tipo)
    {
        EXPECT_TRUE(t().locate(QStringLiteral("Tipo"), QString::number(tipo))) << tipo;
        return t().fieldByName(QStringLiteral("INSCEXERC")).value();
    }

    void writePreviousStatement()
    {
        QList<std::pair<QString, QString>> fields{{QStringLiteral("seq"), QStringLiteral("i4")}};
        for (int m = 1; m <= 12; ++m)
            fields.append(
                {QStringLiteral("VALOR%1").arg(m, 2, 10, QChar(u'0')), QStringLiteral("r8")});
        auto row = [](const char *seq, std::initializer_list<std::pair<int, const char *>> vals) {
            QStringList r(13);
            r[0] = QString::fromLatin1(seq);
            for (const auto &[m, text] : vals)
                r[m] = QString::fromLatin1(text);
            return r;
        };
        test::writePacket(dir.filePath(QStringLiteral("ANX1_DP_P632_Dados1.XML")), fields,
                          {row("1", {{7, "1000"}, {12, "5000"}, {3, "123"}}),
                           row("11", {{12, "4000"}}), row("12", {{12, "10000"}}),
                           row("13", {{12, "40"}}), row("99", {{7, "1"}})});
    }

    std::unique_ptr<test::TempDatabase> current, previous;
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
};

TEST_F(Despesa, LinesInTheirOrderWithTheirTexts)
{
    calcula("02");
    QStringList tipos;
    for (t().first(); !t().eof(); t().next())
        tipos << t().fieldByName(QStringLiteral("Tipo")).asString();
    EXPECT_EQ(tipos, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                  "13", "15", "16"}));
    t().locate(QStringLiteral("Tipo"), QStringLiteral("4"));
    EXPECT_EQ(t().fieldByName(QStringLiteral("Descricao")).asString(),
              QStringLiteral("     Outras despesas de pessoal decorrentes de contratos de "
                             "terceirização(art. 18, § 1º da LRF)"));
    t().locate(QStringLiteral("Tipo"), QStringLiteral("13"));
    EXPECT_EQ(t().fieldByName(QStringLiteral("Descricao")).asString(),
              QStringLiteral("% DA DESPESA SOBRE A RCL ( V )"));
}

// First bimester: valor13 is February 2012, valor12 January, valor11 down to
// valor02 December to March 2011 from the previous year's database (February
// 2011 is out of the window). The Câmara's January settlement is left out.
TEST_F(Despesa, FirstBimesterReachesIntoThePreviousYearsDatabase)
{
    calcula("02");
    EXPECT_EQ(v(1, 13), 170.0);
    EXPECT_EQ(v(1, 12), 210.0);
    EXPECT_EQ(v(1, 11), 300.0);
    EXPECT_EQ(v(1, 2), 400.0);
    EXPECT_EQ(total(1), 1080.0);
    // Retired staff on a line without mark, an indemnity without mark.
    EXPECT_EQ(v(3, 13), 40.0);
    EXPECT_EQ(v(5, 13), 30.0);
    EXPECT_EQ(v(6, 13), 30.0);
    EXPECT_EQ(v(5, 12), 10.0);
    EXPECT_EQ(v(9, 12), 10.0);
    EXPECT_EQ(total(11), 1040.0);
    // The net current revenue of each month, from the year's statement.
    EXPECT_EQ(v(12, 13), 2000.0);
    EXPECT_EQ(v(12, 12), 1000.0);
    EXPECT_EQ(v(12, 11), 500.0);
    EXPECT_EQ(v(12, 2), 250.0);
    EXPECT_DOUBLE_EQ(v(13, 13), 7.0);
    EXPECT_DOUBLE_EQ(v(13, 2), 160.0);
    EXPECT_EQ(v(13, 5), 0.0); // no revenue that month
    // A ratio of the totals, not the sum of the monthly ratios.
    EXPECT_DOUBLE_EQ(total(13), 1040.0 / 3750.0 * 100);
    EXPECT_EQ(v(15, 12), 540.0);
    EXPECT_DOUBLE_EQ(v(16, 12), 513.0);
    for (int tipo : despesaLines())
        EXPECT_TRUE(inscritos(tipo).isNull()) << tipo;
    EXPECT_EQ(dm->limiteMaximo(), 54.0);
}

// The Câmara's own statement keeps its expense and has its own limits.
TEST_F(Despesa, LegislativeChamberCountsItsExpenseAgainstItsLimits)
{
    current->connection().execute(
        QStringLiteral("UPDATE TABEMPRESA SET TIPO = 2 WHERE EMPRESA = 1"));
    calcula("02");
    EXPECT_EQ(v(1, 12), 1210.0);
    EXPECT_EQ(v(15, 12), 60.0);
    EXPECT_DOUBLE_EQ(v(16, 12), 57.0);
    EXPECT_EQ(dm->limiteMaximo(), 6.0);
    EXPECT_EQ(dm->limitePrudencial(), 5.7);
}

// Sixth bimester: January to December of 2012, all from this year's
// database, and the payables inscribed at the year's end on lines 1 to 11.
TEST_F(Despesa, SixthBimesterCarriesTheInscribedPayables)
{
    calcula("12");
    EXPECT_EQ(v(1, 13), 1000.0);
    EXPECT_EQ(v(1, 2), 210.0);
    EXPECT_EQ(total(1), 1380.0);
    const struct {
        int tipo;
        double value;
    } expected[] = {{1, 520.75}, {2, 520.75}, {3, 0}, {4, 0},  {5, 20.25},  {6, 20.25},
                    {7, 0},      {8, 0},      {9, 0}, {10, 0}, {11, 520.75}};
    for (const auto &e : expected)
        EXPECT_EQ(inscritos(e.tipo), QVariant(e.value)) << e.tipo;
    for (int tipo : {12, 13, 15, 16})
        EXPECT_TRUE(inscritos(tipo).isNull()) << tipo;
}

// Without the previous year's database the previous months come from the
// statement the RGF module saved: July to December 2011 for the third
// bimester, an empty file value keeping the month's own figure, a line the
// file lacks kept as computed. The replaced month leaves the total, and
// line 13's total is the ratio of the merged totals.
TEST_F(Despesa, PreviousYearsStatementFileFillsThePreviousMonths)
{
    writePreviousStatement();
    calcula("06", false);
    EXPECT_EQ(v(1, 2), 1000.0); // July 2011
    EXPECT_EQ(v(1, 3), 0.0);    // August: empty in the file
    EXPECT_EQ(v(1, 7), 5000.0); // December, which this database held as 77.00
    EXPECT_EQ(v(1, 8), 210.0);  // January 2012
    EXPECT_EQ(total(1), 380.0 + 1000.0 + 5000.0);
    EXPECT_EQ(v(2, 7), 77.0); // not in the file
    EXPECT_EQ(total(11), 340.0 + 4000.0);
    EXPECT_EQ(total(12), 3000.0 + 10000.0);
    EXPECT_EQ(v(13, 7), 40.0);
    EXPECT_DOUBLE_EQ(total(13), 4340.0 / 13000.0 * 100);
}

TEST_F(Despesa, PreviousYearsStatementFileIsNotReadWhenItsDatabaseIsThere)
{
    writePreviousStatement();
    calcula("06");
    EXPECT_EQ(v(1, 7), 300.0);
    EXPECT_EQ(v(1, 2), 0.0);
}

TEST_F(Despesa, AMonthThatIsNoNumberIsRefused)
{
    dm = std::make_unique<TDM>(current->connection(), nullptr, dir.path());
    EXPECT_THROW(dm->Calcula_Despesa(QStringLiteral("XX"), QStringLiteral("2012"), QString()),
                 FiscalError);
    EXPECT_THROW(dm->Calcula_Despesa(QStringLiteral("13"), QStringLiteral("2012"), QString()),
                 FiscalError);
}

TEST(DespesaColumns, ColumnsCountBackFromTheLastMonth)
{
    const struct {
        int column, mes, ano, month, year;
    } cases[] = {{13, 2, 2012, 2, 2012}, {12, 2, 2012, 1, 2012}, {11, 2, 2012, 12, 2011},
                 {2, 2, 2012, 3, 2011},  {2, 12, 2012, 1, 2012}, {7, 6, 2012, 12, 2011}};
    for (const auto &c : cases) {
        int m = 0, y = 0;
        despesaColumnMonth(c.column, c.mes, c.ano, &m, &y);
        EXPECT_EQ(m, c.month) << c.column << " " << c.mes;
        EXPECT_EQ(y, c.year) << c.column << " " << c.mes;
    }
}

} // namespace
