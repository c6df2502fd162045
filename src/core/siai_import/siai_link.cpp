/*
 * Opens the SIAI file through QODBC or QSQLITE under a Qt connection name of its own, then runs
 * every statement through that named connection. Any failure becomes a SiaiError with a ready
 * Portuguese message and the driver's text as detail. open() must succeed before select, hasRows,
 * exec, apply or the transaction calls, each of which calls requireOpen() first. m_inTransaction
 * records whether beginTransaction() started a transaction that commit() has not finished, so
 * rollback() and close() undo only such a transaction.
 */
#include "core/siai_import/siai_link.h"

#include "core/data/provider.h"
#include "core/data/sql_apply_target.h"
#include "core/shell/diretorios.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace quorv8::siai
{

namespace
{

const QString kSqlite = QStringLiteral("QSQLITE");
const QString kOdbc = QStringLiteral("QODBC");
const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");

// Joins the two texts of a Qt SQL error without repeating one inside the other. For example,
// database text "no such table: t" and driver text "Unable to execute statement" give "Unable to
// execute statement: no such table: t". When either text is empty, or the database text already
// contains the driver text, only one text is kept.
QString errorText(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    const QString driver = e.driverText().trimmed();
    if (db.isEmpty())
        return driver;
    if (driver.isEmpty() || db.contains(driver))
        return db;
    return driver + QStringLiteral(": ") + db;
}

// SQLITE_BUSY or SQLITE_LOCKED, extended codes included: another
// connection holds the lock this statement needs.
bool isLockError(const QSqlError &e)
{
    // Extended result codes keep the primary code in the low byte, so 261 gives 261 % 256 = 5 and
    // counts as busy; when the native code is no number, the message text decides.
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    if (ok && (code % 256 == 5 || code % 256 == 6))
        return true;
    return e.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

QString newConnectionName()
{
    // Every link gets a distinct Qt connection name, so several links can be registered at once;
    // fetchAndAddRelaxed returns the old value, so the first name ends in 1.
    static QAtomicInt counter;
    return QStringLiteral("quorv8-siai-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

void bindAll(QSqlQuery &q, const QVariantList &params)
{
    // Binds by position, so params[0] goes to the first placeholder; each value passes through
    // SqlApplyTarget::toSqlValue first.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, SqlApplyTarget::toSqlValue(params[i]));
}

} // namespace

SiaiError::SiaiError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

bool isAccessFile(const QString &path)
{
    // Surrounding blanks are ignored, so " Siai.MDB " counts as Access; only the ending is looked
    // at, never the file's contents.
    const QString p = path.trimmed();
    return p.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive) ||
           p.endsWith(QStringLiteral(".accdb"), Qt::CaseInsensitive);
}

QString odbcDriverName()
{
    // An empty or all-blank variable counts as unset.
    const QString name = qEnvironmentVariable("QUORV8_SIAI_ODBC_DRIVER").trimmed();
    return name.isEmpty() ? kAccessDriver : name;
}

QString odbcPathAttribute()
{
    const QString key = qEnvironmentVariable("QUORV8_SIAI_ODBC_PATH_KEY").trimmed();
    return key.isEmpty() ? QStringLiteral("DBQ") : key;
}

QString odbcConnectionString(const QString &path)
{
    // With QUORV8_SIAI_ODBC_PATH_KEY=Database and the default driver, the path /d/s.mdb gives
    // "Driver={Microsoft Access Driver (*.mdb, *.accdb)};Database=/d/s.mdb;"; the path is inserted
    // as given, without quoting.
    return QStringLiteral("Driver={%1};%2=%3;").arg(odbcDriverName(), odbcPathAttribute(), path);
}

SiaiLink::SiaiLink() = default;

SiaiLink::~SiaiLink()
{
    // close() does nothing when no connection is registered, so destroying a link that never
    // opened does nothing.
    close();
}

void SiaiLink::fail(const QString &what, const QString &detail) const
{
    QString text = what;
    // The database detail follows after a blank line (two carriage returns) under "Detalhe:"; with
    // no detail the message stands alone.
    if (!detail.isEmpty())
        text += QStringLiteral("\r\rDetalhe: ") + detail;
    throw SiaiError(text);
}

QString SiaiLink::lockedText(const QString &path) const
{
    // Rounds the wait up to whole seconds: 30000 ms gives 30, 1500 gives 2, 1 gives 1 with the
    // singular "segundo", and 0 gives 0 "segundos".
    const int seconds = (m_lockWaitMs + 999) / 1000;
    return QStringLiteral("O banco do Siai \"%1\" está bloqueado por outro programa que o está "
                          "alterando. A importação esperou %2 %3 pela liberação e desistiu.\r"
                          "Feche o outro programa (o Siai, por exemplo) e gere novamente.")
        .arg(path)
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}

void SiaiLink::failStatement(const QString &sql, const QSqlError &error) const
{
    // Both calls throw, so the generic message with the SQL text is reached only when the error is
    // not a lock.
    if (isLockError(error))
        fail(lockedText(m_path), errorText(error));
    fail(QStringLiteral("Erro no banco do Siai ao executar:\r") + sql, errorText(error));
}

void SiaiLink::open(const QString &path)
{
    // A second open() drops the first connection, rolling back its unfinished transaction, before
    // the new file is checked; a failure anywhere below therefore leaves the link closed.
    close();
    const QString local = localPath(path.trimmed());
    if (!QFileInfo(local).isFile())
        fail(QStringLiteral("O banco do Siai não foi encontrado: \"%1\".").arg(path), {});

    // The driver follows the file name alone: .mdb or .accdb goes to ODBC, and anything else is
    // tried as SQLite.
    const bool access = isAccessFile(local);
    const QString driver = access ? kOdbc : kSqlite;
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        fail(access ? QStringLiteral("Não foi possível abrir o banco do Siai \"%1\": o suporte a "
                                     "ODBC (driver QODBC do Qt) não está instalado neste "
                                     "computador.")
                          .arg(path)
                    : QStringLiteral("Não foi possível abrir o banco do Siai \"%1\": o driver "
                                     "SQLite do Qt (QSQLITE) não está instalado neste computador.")
                          .arg(path),
             {});
    }

    const QString name = newConnectionName();
    QString error;
    bool locked = false;
    {
        // This handle lives only in the enclosing block, so it is gone before removeDatabase()
        // below; Qt warns when a connection is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        if (access) {
            db.setDatabaseName(odbcConnectionString(local));
        } else {
            db.setDatabaseName(local);
            // The busy timeout is taken from m_lockWaitMs as it stands now, which is why
            // setLockWait() only affects later opens.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockWaitMs));
        }
        if (!db.open()) {
            error = errorText(db.lastError());
        } else if (!access) {
            // SQLite opens anything; a file that is no database fails here.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                error = errorText(probe.lastError());
                // A lock met by the probe is reported as a lock, not as a file that is no
                // database.
                locked = isLockError(probe.lastError());
            }
            probe.finish();
            if (!error.isEmpty())
                db.close();
        }
    }
    if (!error.isEmpty()) {
        // The failed connection is unregistered before any message is thrown, so a failed attempt
        // leaves no name behind.
        QSqlDatabase::removeDatabase(name);
        if (locked)
            fail(lockedText(path), error);
        // A non-Access file that failed to open or to answer the probe is reported as neither
        // format.
        if (!access)
            fail(QStringLiteral("Não foi possível abrir o banco do Siai \"%1\": o arquivo não é "
                                "um banco do Access (.mdb, .accdb) nem um banco SQLite.")
                     .arg(path),
                 error);
#ifdef Q_OS_WIN
        fail(QStringLiteral("Não foi possível abrir o banco do Siai \"%1\" pelo driver ODBC "
                            "\"%2\". Verifique se o driver do Microsoft Access está instalado e "
                            "se o arquivo não está bloqueado.")
                 .arg(path, odbcDriverName()),
             error);
#else
        // Off Windows, the default Access driver is assumed absent, so the message points to an
        // SQLite copy or to another driver; with QUORV8_SIAI_ODBC_DRIVER set, only the driver's
        // name is given.
        if (odbcDriverName() == kAccessDriver)
            fail(QStringLiteral("Não foi possível abrir o banco do Siai \"%1\": um arquivo do "
                                "Access (.mdb, .accdb) precisa do driver ODBC do Microsoft "
                                "Access, que não existe neste sistema. Informe no botão "
                                "\"Import.Siai\" uma cópia do banco do Siai em SQLite, ou indique "
                                "em QUORV8_SIAI_ODBC_DRIVER um driver ODBC que abra o arquivo.")
                     .arg(path),
                 error);
        fail(QStringLiteral("Não foi possível abrir o banco do Siai \"%1\" pelo driver ODBC "
                            "\"%2\".")
                 .arg(path, odbcDriverName()),
             error);
#endif
    }
    // Name, path and target are set only after success, so isOpen() stays false after any failed
    // open(); m_path keeps the path as given, untrimmed, for later messages.
    m_connectionName = name;
    m_path = path;
    m_target = std::make_unique<SqlApplyTarget>(QSqlDatabase::database(name, false));
}

void SiaiLink::checkWritable()
{
    requireOpen();
    // Through ODBC no write is tried and the check passes.
    if (driverName() != kSqlite)
        return;
    // beginTransaction() takes the write lock with BEGIN IMMEDIATE and itself throws the lock
    // message when another program holds it.
    beginTransaction();
    QSqlQuery q(database());
    // Writing the header page needs the file, its folder (for the journal)
    // and the lock; the rollback leaves the file as it was.
    const bool written =
        q.exec(QStringLiteral("PRAGMA user_version")) && q.next() &&
        q.exec(QStringLiteral("PRAGMA user_version = %1").arg(q.value(0).toLongLong()));
    const QSqlError error = q.lastError();
    q.finish();
    // The rollback runs whether or not the write worked, so the link always ends outside a
    // transaction.
    rollback();
    if (!written) {
        if (isLockError(error))
            fail(lockedText(m_path), errorText(error));
        fail(QStringLiteral("O banco do Siai \"%1\" não pode ser alterado: o arquivo ou a sua "
                            "pasta só permitem leitura, ou falta espaço no disco.")
                 .arg(m_path),
             errorText(error));
    }
}

void SiaiLink::close() noexcept
{
    if (m_connectionName.isEmpty())
        return;
    // The apply target was built on this connection, so it is released before the connection is
    // closed and removed.
    m_target.reset();
    {
        // Scoped as in open(): this handle is dropped before removeDatabase().
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            // Only a transaction this link began is rolled back; the flag is cleared below even
            // when the database was no longer open.
            if (m_inTransaction)
                db.rollback();
            db.close();
        }
    }
    m_inTransaction = false;
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool SiaiLink::isOpen() const
{
    // Open means a connection is registered, which open() does only on success; a connection lost
    // later still counts as open here.
    return !m_connectionName.isEmpty();
}

QString SiaiLink::driverName() const
{
    return isOpen() ? database().driverName() : QString();
}

QSqlDatabase SiaiLink::database() const
{
    // The false argument looks up the registered connection without trying to open it again.
    return QSqlDatabase::database(m_connectionName, false);
}

void SiaiLink::requireOpen() const
{
    if (!isOpen())
        throw SiaiError(QStringLiteral("O banco do Siai não está aberto."));
}

void SiaiLink::select(MemTable &table, const QString &sql, const QVariantList &params)
{
    requireOpen();
    QSqlQuery q(database());
    // The rows are read in a single forward pass.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        failStatement(sql, q.lastError());
    bindAll(q, params);
    if (!q.exec())
        failStatement(sql, q.lastError());
    fillFromQuery(table, q);
    q.finish();
}

bool SiaiLink::hasRows(const QString &sql, const QVariantList &params)
{
    requireOpen();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        failStatement(sql, q.lastError());
    bindAll(q, params);
    if (!q.exec())
        failStatement(sql, q.lastError());
    // Only the first row is fetched, and the query is finished straight after, so a large result
    // is never read through.
    const bool any = q.next();
    q.finish();
    return any;
}

int SiaiLink::exec(const QString &sql, const QVariantList &params)
{
    requireOpen();
    QSqlQuery q(database());
    if (!q.prepare(sql))
        failStatement(sql, q.lastError());
    bindAll(q, params);
    if (!q.exec())
        failStatement(sql, q.lastError());
    // numRowsAffected() is -1 when the driver cannot tell, and that value is returned as is.
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

void SiaiLink::beginTransaction()
{
    requireOpen();
    QSqlDatabase db = database();
    // SQLite gets an explicit BEGIN IMMEDIATE instead of QSqlDatabase::transaction(), so the wait
    // for the write lock, bounded by the busy timeout, happens at the start of the block; commit()
    // then ends it through the driver.
    if (db.driverName() == kSqlite) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            if (isLockError(begin.lastError()))
                fail(lockedText(m_path), errorText(begin.lastError()));
            fail(QStringLiteral("Não foi possível iniciar uma transação no banco do Siai."),
                 errorText(begin.lastError()));
        }
    } else if (!db.transaction()) {
        fail(QStringLiteral("Não foi possível iniciar uma transação no banco do Siai."),
             errorText(db.lastError()));
    }
    // Set only after the begin succeeded, so a failed begin leaves nothing for rollback() or
    // close() to undo.
    m_inTransaction = true;
}

void SiaiLink::commit()
{
    requireOpen();
    QSqlDatabase db = database();
    // On failure the flag stays set, so a later rollback() or close() still ends the transaction;
    // m_commits grows only for committed ones.
    if (!db.commit()) {
        if (isLockError(db.lastError()))
            fail(lockedText(m_path) + QStringLiteral("\rNada foi alterado."),
                 errorText(db.lastError()));
        fail(QStringLiteral("Não foi possível confirmar a gravação no banco do Siai; nada foi "
                            "alterado."),
             errorText(db.lastError()));
    }
    m_inTransaction = false;
    ++m_commits;
}

void SiaiLink::rollback() noexcept
{
    // Returns quietly when closed or idle, so it can run from destructors and cleanup at any time;
    // the result of the rollback is ignored and the flag is cleared regardless.
    if (!isOpen() || !m_inTransaction)
        return;
    QSqlDatabase db = database();
    db.rollback();
    m_inTransaction = false;
}

void SiaiLink::apply(MemTable &table, const QString &tableName, const QStringList &keyFields)
{
    requireOpen();
    Provider provider(tableName);
    provider.setQuoteIdentifiers(true);
    provider.setKeyFields(keyFields);
    // A positive result from applyUpdates is taken as a refusal; the detail is the first recorded
    // error's message, or empty when none was recorded.
    if (provider.applyUpdates(table, *m_target, 0) > 0) {
        const QString detail =
            provider.errors().isEmpty() ? QString() : provider.errors().first().message;
        fail(QStringLiteral("O banco do Siai recusou a gravação de uma linha na tabela %1.")
                 .arg(tableName),
             detail);
    }
}

} // namespace quorv8::siai
