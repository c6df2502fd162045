/*
 * Implements the job's helpers for months, questions and statement files, along with the wait
 * window and the PeriodFrame that each period-keyed block uses. A block constructs a PeriodFrame
 * and calls start(), stopping if it returns false. It then fills target() row by row with write()
 * and calls finish() to commit. The destructor hides the wait window, rolls back any transaction
 * that was not committed, and closes both the target and the job's SIAI link, so an exception
 * thrown before finish() undoes the period's changes.
 */
#include "core/siai_import/import_job.h"

#include <QDir>
#include <QFileInfo>

namespace quorv8::siai
{

QString ImportJob::month(int which) const
{
    const int b = bimester();
    // Bimester 4 gives months 7 and 8 (2*4-1 and 2*4), zero-padded to "07" and "08".
    const int m = which == 1 ? 2 * b - 1 : 2 * b;
    return QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
}

Answer ImportJob::ask(const QString &caption, const QString &text, Answer defaultAnswer,
                      MessageIcon icon)
{
    // Without an interaction every question is answered No, which for the replace question means
    // the existing rows are kept.
    if (!ui)
        return Answer::No;
    return ui->question(caption, text, defaultAnswer, icon);
}

void ImportJob::processEvents()
{
    if (ui)
        ui->processEvents();
}

QString ImportJob::statementPath(const QString &fileName) const
{
    const QString exact = dataDir + fileName;
    if (QFileInfo::exists(exact))
        return exact;
    // The report modules run on Windows, where letter case does not count.
    const QDir dir(dataDir);
    // When the exact name is absent, the directory is scanned for a case-insensitive match; if
    // none is found, the exact path is returned, so the caller's existence test or load fails on
    // it.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return exact;
}

bool ImportJob::statementExists(const QString &fileName) const
{
    return QFileInfo(statementPath(fileName)).isFile();
}

void ImportJob::loadStatement(MemTable &table, const QString &fileName) const
{
    table.loadFromFile(statementPath(fileName));
    // Opening the table if the load left it closed, then moving to the first row, lets callers
    // read the first record straight away.
    if (!table.isOpen())
        table.open();
    table.first();
}

WaitWindow::WaitWindow(Interaction *ui, int annex) : m_ui(ui)
{
    if (m_ui) {
        m_ui->showWait(caption(annex));
        m_ui->processEvents();
    }
}

WaitWindow::~WaitWindow()
{
    if (m_ui)
        m_ui->hideWait();
}

QString WaitWindow::caption(int annex)
{
    return QStringLiteral("Importando Anx.%1").arg(annex, 2, 10, QChar(u'0'));
}

QString replaceQuestion(int annex, const QString &bim)
{
    return QStringLiteral("Existem valores informados no Anexo %1 do Siai para o Bimestre ")
               .arg(annex, 2, 10, QChar(u'0')) +
           bim + QStringLiteral("!!!") + QStringLiteral("\r") +
           QStringLiteral("Deseja substituir?");
}

PeriodFrame::PeriodFrame(ImportJob &job, int annex, const QString &table)
    : m_job(job), m_annex(annex), m_table(table), m_question(replaceQuestion(annex, job.bim))
{
}

PeriodFrame::~PeriodFrame()
{
    m_wait.reset();
    // The transaction is rolled back before the link it runs on is closed.
    m_transaction.reset(); // rolls back unless finished
    m_target.close();
    m_job.link->close();
}

bool PeriodFrame::start()
{
    SiaiLink &link = *m_job.link;
    link.open(m_job.siaiPath);

    const QString where = QStringLiteral(" WHERE BimReferencia = ?");
    const QVariantList key{m_job.periodKey()};
    // Existing rows are checked for before any transaction starts; replacing them needs a Yes.
    if (link.hasRows(QStringLiteral("SELECT * FROM ") + m_table + where, key)) {
        if (m_job.ask(QStringLiteral("Atenção"), m_question, Answer::No, MessageIcon::None) !=
            Answer::Yes)
            return false;
    }

    // The old rows go only together with the new ones.
    m_transaction = std::make_unique<SiaiTransaction>(link);
    // The delete and the reselect run inside the transaction, so the target opens empty for the
    // period, and the delete is undone together with the new rows if the frame is destroyed before
    // finish().
    link.exec(QStringLiteral("DELETE FROM ") + m_table + where, key);
    link.select(m_target, QStringLiteral("SELECT * FROM ") + m_table + where, key);
    return true;
}

void PeriodFrame::select(MemTable &table, const QString &sql)
{
    m_job.link->select(table, sql);
}

void PeriodFrame::showWait()
{
    if (!m_wait)
        m_wait = std::make_unique<WaitWindow>(m_job.ui, m_annex);
}

void PeriodFrame::write()
{
    m_target.post();
    m_job.link->apply(m_target, m_table);
    // Events are processed after every row so that the wait window stays responsive.
    m_job.processEvents();
}

void PeriodFrame::finish()
{
    if (m_transaction)
        m_transaction->commit();
    // Releasing the transaction after the commit leaves the destructor nothing to roll back, and a
    // second call to finish() commits nothing.
    m_transaction.reset();
}

} // namespace quorv8::siai
