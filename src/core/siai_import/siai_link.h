#pragma once

// The link to the audit court's SIAI database. The court ships an Access
// file (Siai.mdb); this program reaches it through Qt SQL: an .mdb or
// .accdb file through ODBC with the Access driver, any other file as an
// SQLite database (the stand-in of the demonstration installation and of
// the tests, and the only kind a machine without the Access driver can
// open).

#include "core/data/memtable.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <stdexcept>

namespace quorv8
{

class SqlApplyTarget;

namespace siai
{

// A failure of the SIAI database (cannot open it, a statement refused, a
// row not written). message() is Portuguese and ready to show.
class SiaiError : public std::runtime_error
{
public:
    explicit SiaiError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// True for a file name ending in .mdb or .accdb (any letter case).
bool isAccessFile(const QString &path);

// The ODBC driver that opens Access files: QUORV8_SIAI_ODBC_DRIVER when set,
// else "Microsoft Access Driver (*.mdb, *.accdb)".
QString odbcDriverName();
// The connection attribute that names the file: QUORV8_SIAI_ODBC_PATH_KEY
// when set, else "DBQ" (the Access driver's). Another driver standing in
// for Access may need another one (the SQLite ODBC driver takes "Database").
QString odbcPathAttribute();
// "Driver={name};DBQ=path;"
QString odbcConnectionString(const QString &path);

class SiaiLink
{
public:
    SiaiLink();
    ~SiaiLink();
    SiaiLink(const SiaiLink &) = delete;
    SiaiLink &operator=(const SiaiLink &) = delete;

    // Disconnects and connects to the file at path (as the configuration
    // holds it; backslashes are separators on Linux). Throws SiaiError.
    void open(const QString &path);
    // Throws SiaiError unless the open database can be written: a change is
    // made and rolled back (SQLite; nothing to try through ODBC).
    void checkWritable();
    // Rolls back an unfinished transaction and disconnects; never throws.
    void close() noexcept;
    bool isOpen() const;
    QString path() const { return m_path; }
    // "QSQLITE" or "QODBC" while open.
    QString driverName() const;
    QSqlDatabase database() const;

    // Runs a SELECT and fills the table with its rows, fields made from the
    // columns; the table is left on its first row.
    void select(MemTable &table, const QString &sql, const QVariantList &params = {});
    bool hasRows(const QString &sql, const QVariantList &params = {});
    // Runs a statement without result; returns the rows affected.
    int exec(const QString &sql, const QVariantList &params = {});

    // Takes the write lock at once (SQLite: BEGIN IMMEDIATE), so that a
    // block waits for another writer before it reads anything instead of
    // meeting it half-way.
    void beginTransaction();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return m_inTransaction; }
    // Transactions committed through this link, over every open().
    int commitCount() const { return m_commits; }

    // How long a statement waits for another program's lock on the SIAI
    // database before it gives up (and says so, naming the wait). Applies
    // from the next open().
    static constexpr int kDefaultLockWaitMs = 30000;
    void setLockWait(int ms) { m_lockWaitMs = ms; }
    int lockWait() const { return m_lockWaitMs; }

    // Writes the table's logged changes into the SIAI table: every change
    // or, at the first one refused, none (SiaiError with the database's
    // text). Rows are found by keyFields for updates.
    void apply(MemTable &table, const QString &tableName, const QStringList &keyFields = {});

private:
    void requireOpen() const;
    [[noreturn]] void fail(const QString &what, const QString &detail) const;
    // As fail(), but a lock held by another program gets its own message.
    [[noreturn]] void failStatement(const QString &sql, const QSqlError &error) const;
    QString lockedText(const QString &path) const;

    QString m_connectionName;
    QString m_path;
    std::unique_ptr<SqlApplyTarget> m_target;
    bool m_inTransaction = false;
    int m_commits = 0;
    int m_lockWaitMs = kDefaultLockWaitMs;
};

// Commits when told to, rolls back otherwise: the rows of one import block
// are written together or not at all.
class SiaiTransaction
{
public:
    explicit SiaiTransaction(SiaiLink &link) : m_link(link) { m_link.beginTransaction(); }
    ~SiaiTransaction()
    {
        if (!m_done)
            m_link.rollback();
    }
    SiaiTransaction(const SiaiTransaction &) = delete;
    SiaiTransaction &operator=(const SiaiTransaction &) = delete;
    void commit()
    {
        m_link.commit();
        m_done = true;
    }

private:
    SiaiLink &m_link;
    bool m_done = false;
};

} // namespace siai
} // namespace quorv8
