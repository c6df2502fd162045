#pragma once

// The RREO Annex 3 statement (net current revenue) of one fiscal year: the
// current revenues by group, month by month, the deductions, and the net
// current revenue (line 30) = current revenues (line 1) - deductions
// (line 23). Built into an in-memory table and saved as RREO_ANX3_RCL.XML in
// the data directory.

#include "core/data/memtable.h"
#include "core/db/decimal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <vector>

namespace quorv8
{

namespace db
{
class Connection;
}

namespace fiscal
{

// The statement file the builder writes (and the RGF module reads).
QString rclFileName();

// SEQ, CODRE, NOME, ANO, VALOR1 .. VALOR12 (January to December), PREV_ATUAL.
QList<FieldDef> rclFields();

constexpr int kRclNetLine = 30; // "RECEITAS CORRENTE LÍQUIDA (III)=(I)-(II)"

// A line's condition on a revenue sheet (RECDIS.CODRE, RECDIS.TIPO).
using RevenueFilter = bool (*)(QStringView codre, QStringView tipo);

// One step of the statement, in the order the statement is built.
struct RclStep {
    enum class Kind { Line, Total };
    Kind kind;
    int seq;
    QString codre; // line label, padded to 10 characters
    QString nome;
    RevenueFilter filter = nullptr; // a line without one is a zero line
    QString formula;                // of a total step
    bool onlyWithPatronal = false;  // line 26
};
const std::vector<RclStep> &rclSteps();
// The condition of a line; null for a zero line (or no such line).
RevenueFilter rclFilter(int seq);
// Lines 23 and 25 to 28 show their amounts as positive figures.
bool isDeductionLine(int seq);

// Where a line's amounts come from. The amounts are what the accounting
// database sums for the sheets the line takes; the month has no year: the
// database decides it.
class RevenueSource
{
public:
    virtual ~RevenueSource() = default;
    // RECEIT.VAREC of month 1 .. 12.
    virtual double month(int seq, int month) = 0;
    // RECDIS.TOTOR and RECALP.VALOR.
    virtual double initialForecast(int seq) = 0;
    virtual double forecastChange(int seq) = 0;
    // Revenue sheets coded 1210.29.01 (employer's contribution).
    virtual qint64 patronalCount() = 0;
};

// Three grouped passes over one accounting database (postings by month and
// code, forecast changes and sheets by code); each line's condition is then
// applied to the grouped rows. Exact sums until they become amounts.
class GroupedRevenue : public RevenueSource
{
public:
    // Runs the passes; throws DbError.
    explicit GroupedRevenue(db::Connection &connection);

    double month(int seq, int month) override;
    double initialForecast(int seq) override;
    double forecastChange(int seq) override;
    qint64 patronalCount() override { return m_patronal; }

    // Exact sums of a line (tests).
    Decimal monthSum(int seq, int month);
    Decimal initialForecastSum(int seq);
    Decimal forecastChangeSum(int seq);

private:
    struct Group {
        QString codre, tipo;
        Decimal sum;
    };
    struct LineSums {
        std::array<Decimal, 12> months;
        Decimal totor, alteracao;
    };
    const LineSums &sums(int seq);

    std::array<std::vector<Group>, 12> m_postings; // by month
    std::vector<Group> m_changes;
    std::vector<Group> m_sheets;
    qint64 m_patronal = 0;
    QHash<int, LineSums> m_lines;
};

// The statement builder.
class TRREO_ANX3_RCL
{
public:
    QString ano;     // written into ANO
    int unidade = 1; // every amount is divided by it (1: reais)

    // Builds the statement into CDS (appending to what it holds: emptying
    // it is the caller's task), indexes it on SEQ and saves it as
    // RREO_ANX3_RCL.XML in dataDir. BARRAPROGRESSO is called after each
    // line and once more after saving. Throws DataError for a bad formula,
    // DataFileError when the file cannot be written.
    void GeraQuadro(MemTable &CDS, RevenueSource &sums, const QString &dataDir,
                    const std::function<void()> &BARRAPROGRESSO = {});

    // Progress steps of one build: its lines and the save.
    static int progressSteps(bool patronal);

    // Replaces the amounts of line `seq` by the combination of lines the
    // formula names: "3+4+5+", "1+23-", or "SOMA(14:21)" for 14+15+...+21+.
    // A line missing from the table counts as 0; nothing happens when line
    // `seq` is missing. Throws DataError for any other character.
    static void CalculaTotal(const QString &keyField, int seq, MemTable &CDS,
                             const QString &formula);

private:
    void GeraLinha(int seq, const QString &codre, MemTable &CDS, RevenueFilter filter,
                   const QString &nome, RevenueSource &sums);
};

} // namespace fiscal
} // namespace quorv8
