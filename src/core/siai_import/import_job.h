#pragma once

// What every import block works with, and the frame the blocks keyed by the
// period key share: reconnect, ask before replacing the period's rows,
// delete them, write the new rows, all in one SIAI transaction.

#include "core/data/memtable.h"
#include "core/generation/selection_filter.h"
#include "core/interaction/interaction.h"
#include "core/siai_import/siai_link.h"

#include <QString>
#include <memory>

namespace quorv8
{

namespace db
{
class Connection;
}

namespace siai
{

struct ImportJob {
    SiaiLink *link = nullptr;
    db::Connection *conexao = nullptr;    // accounting database of the year
    db::Connection *conexaoAnt = nullptr; // the year before's; may be null or closed
    Interaction *ui = nullptr;            // may be null
    QString siaiPath;                     // as the configuration holds it
    QString dataDir;                      // data directory "D", local form, ends with '/'
    QString year;                         // CADCLI.MEXER
    QString bim;                          // "01" .. "06"
    QString empresa;                      // entity code, "0" for all entities
    SelectionFilter filtro;               // entity or fund of the run
    QString configuredYear;               // Ano of the configuration file

    int bimester() const { return bim.toInt(); }
    // BimReferencia: year followed by the bimester code.
    QString periodKey() const { return year + bim; }
    // First (1) or second (2) month of the bimester, two digits.
    QString month(int which) const;

    // A question; without an interaction the answer is No.
    Answer ask(const QString &caption, const QString &text, Answer defaultAnswer = Answer::No,
               MessageIcon icon = MessageIcon::Question);
    void processEvents();

    // Full path of a statement data file in the data directory, found
    // without regard to letter case.
    QString statementPath(const QString &fileName) const;
    bool statementExists(const QString &fileName) const;
    // Loads a statement data file into the table; throws DataFileError.
    void loadStatement(MemTable &table, const QString &fileName) const;
};

// "Importando Anx." + the annex number; hidden again when it goes out of scope.
class WaitWindow
{
public:
    WaitWindow(Interaction *ui, int annex);
    ~WaitWindow();
    WaitWindow(const WaitWindow &) = delete;
    WaitWindow &operator=(const WaitWindow &) = delete;

    static QString caption(int annex);

private:
    Interaction *m_ui;
};

// "Existem valores informados no Anexo 05 do Siai para o Bimestre 01!!!\rDeseja substituir?"
QString replaceQuestion(int annex, const QString &bim);

// The frame of a block keyed by BimReferencia. On destruction (also after an
// error) the wait window goes, an unfinished transaction is rolled back and
// the link is closed.
class PeriodFrame
{
public:
    // table: the movement table (TABANEXO05MOVIMENTO for Anexo 05).
    PeriodFrame(ImportJob &job, int annex, const QString &table);
    ~PeriodFrame();
    PeriodFrame(const PeriodFrame &) = delete;
    PeriodFrame &operator=(const PeriodFrame &) = delete;

    // Replaces the default replace question.
    void setQuestion(const QString &text) { m_question = text; }

    // Opens the link, asks before replacing the period's rows and, unless
    // the user keeps them, starts the transaction, deletes them and opens
    // the (now empty) target. False when the user keeps them: nothing
    // changed.
    bool start();

    // The rows being written (CdsGeral): append, set, then write().
    MemTable &target() { return m_target; }
    // Opens a SELECT on the SIAI database (a field list) into a table.
    void select(MemTable &table, const QString &sql);
    void showWait();
    // Posts the row and writes it into the SIAI table.
    void write();
    // Commits the period's rows.
    void finish();

private:
    ImportJob &m_job;
    int m_annex;
    QString m_table;
    QString m_question;
    MemTable m_target;
    std::unique_ptr<SiaiTransaction> m_transaction;
    std::unique_ptr<WaitWindow> m_wait;
};

} // namespace siai
} // namespace quorv8
