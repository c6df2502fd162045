#pragma once

// The data module's fiscal calculations: the net current revenue statements
// of the previous and the current year (RREO Annex 3) and, measured against
// them, the personnel expense statement of the last twelve months (RGF
// Annex 1) with its legal limits.

#include "core/data/memtable.h"
#include "core/fiscal/expense_sums.h"
#include "core/fiscal/rreo_anx3_rcl.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace quorv8
{

class Interaction;

namespace db
{
class Connection;
}

namespace fiscal
{

// Arguments the calculation cannot work with. message() is Portuguese.
class FiscalError : public std::runtime_error
{
public:
    explicit FiscalError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The personnel expense statement (CdsXML): Descricao, valor02 .. valor13
// (valor13 the last month, valor02 eleven months before), Tipo, Total,
// INSCEXERC.
QList<FieldDef> despesaFields();
// The statement's lines in their order, and their texts.
const QList<int> &despesaLines();
QString despesaText(int tipo);
// Calendar month and year of column valorNN for the last month (mes, ano).
void despesaColumnMonth(int column, int mes, int ano, int *month, int *year);

class TDM
{
public:
    // conexaoAnt may be null or closed: the previous year is then not read
    // from its database. dataDir: the data directory "D", ending with '/'.
    // ui (may be null) gets the progress of the revenue statements on the
    // current-file bar.
    TDM(db::Connection &conexao, db::Connection *conexaoAnt, QString dataDir,
        Interaction *ui = nullptr);
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    MemTable cdsRCL;    // net current revenue of the current year
    MemTable cdsRCLant; // of the previous year (built only when its database is connected)
    MemTable CdsXML;    // personnel expense statement
    MemTable CdsFrespa; // year-end payables by statement line (SEQ, VALOR)

    // Builds both revenue statements (the previous year first, when its
    // database is connected) and sets CADCLI.RREO_RCL_FUNDEB to 'N' in each
    // database read. RREO_ANX3_RCL.XML holds the current year afterwards.
    // Throws DbError, DataFileError.
    void Calcula_RCL();

    // The personnel expense statement of the twelve months ending with month
    // Mes ("02" .. "12") of year Ano, from the statements Calcula_RCL built.
    // empresa: only the empty filter (every entity of the statement) is
    // known. Recreates CdsXML. Throws FiscalError for a month or year that is
    // not a number, DbError, DataFileError.
    void Calcula_Despesa(const QString &Mes, const QString &Ano, const QString &empresa);
    // The limits Calcula_Despesa applied, in percent of the net current
    // revenue: 54 and 51.3, or 6 and 5.7 for a legislative chamber.
    double limiteMaximo() const { return m_camara ? 6 : 54; }
    double limitePrudencial() const { return m_camara ? 5.7 : 51.3; }

    // Where the sums come from; the grouped passes unless replaced (the
    // tests plug in the statements' own per-line queries).
    std::function<std::unique_ptr<RevenueSource>(db::Connection &)> revenueSource;
    std::function<std::unique_ptr<ExpenseSource>(db::Connection &, const QString &exclusion,
                                                 const QDate &from, const QDate &to)>
        expenseSource;

private:
    bool previousConnected() const;
    double rclMonth(MemTable &rcl, int month);
    void post(int tipo, int column, double value);
    double columnValue(int tipo, int column);
    void fillFrespa();
    void mergePreviousYearFile(int mes);

    db::Connection &m_conexao;
    db::Connection *m_conexaoAnt;
    QString m_dataDir;
    Interaction *m_ui;
    bool m_camara = false;
};

} // namespace fiscal
} // namespace quorv8
