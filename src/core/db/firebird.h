#pragma once

// A thin layer over Firebird's object-oriented client API. Every
// transaction is READ COMMITTED RECORD_VERSION WAIT; the connection
// character set is WIN1252 unless told otherwise; NUMERIC and DECIMAL come
// back exact as Decimal.

#include "core/db/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

namespace quorv8::db
{

// A failed database call. message() keeps Firebird's own text (the error
// translator searches it).
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, int sqlCode = 0, long gdsCode = 0);
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
};

struct ConnectionParams {
    // As the client understands it: a local path uses the embedded engine,
    // host:path and host/port:path a server.
    QString database;
    QString user = QStringLiteral("KVTZUVO8");
    QString password = QStringLiteral("wobl");
    QString charset = QStringLiteral("WIN1252");
    int dialect = 3;
};

// One column of the current row.
class Value
{
public:
    Value() = default;
    explicit Value(QVariant v) : m_value(std::move(v)) {}

    bool isNull() const { return m_value.isNull(); }
    // Text as stored; numbers as plain text (exact for NUMERIC); dates as
    // dd.mm.yyyy; empty for NULL.
    QString toString() const;
    Decimal toDecimal() const; // zero for NULL
    qint64 toInt() const;      // zero for NULL
    double toDouble() const;   // zero for NULL
    QDate toDate() const;
    QDateTime toDateTime() const;
    // Bytes of a binary column (CHARACTER SET OCTETS, binary BLOB); text
    // columns as Windows-1252.
    QByteArray toBytes() const;
    // QString, qint64, double, QDate, QDateTime, QTime, bool or Decimal
    // (QByteArray for binary data); a null QVariant for NULL. A TIMESTAMP is
    // a local QDateTime with the stored wall clock, or a UTC one when local
    // time skips that clock (daylight-saving gap), so it never shifts.
    const QVariant &variant() const { return m_value; }

private:
    QVariant m_value;
};

class Connection;
class Transaction;

// Shared handles behind the public classes.
struct ConnectionImpl;
struct TransactionImpl;
struct StatementImpl;

class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionParams &params); // throws DbError
    void close();                              // never throws
    bool isOpen() const;
    const ConnectionParams &params() const;

    // Creates a new database file (dialect 3, default character set as
    // given) and leaves this connection attached to it.
    void create(const ConnectionParams &params,
                const QString &defaultCharset = QStringLiteral("WIN1252"), int pageSize = 8192);

    // Runs one statement in a transaction of its own, committed at once.
    // Returns the number of rows affected.
    int execute(const QString &sql, const QVariantList &params = {});

    // Runs a script of statements ended by ';', honouring SET TERM, with
    // each statement committed as it runs (DDL needs that).
    void executeScript(const QString &script);

    ConnectionImpl *impl() const { return d.get(); }

private:
    std::shared_ptr<ConnectionImpl> d;
    friend class Transaction;
    friend class Statement;
};

// How a transaction sees the database.
enum class Isolation {
    // Read and write; each read sees what is committed at that moment.
    ReadCommitted,
    // Read only; every statement sees the database as it was when the
    // transaction began, so queries read side by side agree with each other.
    Snapshot,
};

// An explicit transaction. Rolled back on destruction when still active.
class Transaction
{
public:
    explicit Transaction(Connection &connection, Isolation isolation = Isolation::ReadCommitted);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const;

private:
    std::shared_ptr<TransactionImpl> d;
    friend class Statement;
};

// A prepared statement. Prepare once, execute many times with new
// parameters. Without an explicit transaction each execution runs in an
// implicit one: committed at once for statements without a result set,
// and when the cursor is exhausted or closed for selects.
class Statement
{
public:
    Statement(Connection &connection, const QString &sql);
    Statement(Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int parameterCount() const;
    // 0-based. Accepts QString, integers, double, bool, QDate, QDateTime,
    // QByteArray, Decimal, and a null QVariant for NULL.
    void bind(int index, const QVariant &value);
    void execute();
    void execute(const QVariantList &params);

    bool next();  // next row of the result set; false at its end
    void close(); // closes an open cursor (and commits its implicit transaction)

    int columnCount() const;
    QString columnName(int index) const;        // alias as the statement names it
    int columnIndex(const QString &name) const; // case-insensitive, -1 when absent
    Value value(int index) const;
    Value value(const QString &name) const; // throws DbError for an unknown column
    int rowsAffected() const;

private:
    std::unique_ptr<StatementImpl> d;
};

// The statements of a script, split on the terminator (';' until SET TERM
// changes it), with comments and quoted text respected. isql commands that
// are no SQL (SET TERM, SET AUTODDL, COMMIT, ...) are left out.
QStringList splitScript(const QString &script);

// Convenience: first column of the first row of a query (null Value when empty).
Value queryValue(Connection &connection, const QString &sql, const QVariantList &params = {});

} // namespace quorv8::db
