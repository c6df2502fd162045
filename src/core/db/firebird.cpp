/*
 * Wraps the Firebird object interface in the Connection, Transaction, Statement and Value types. A
 * Connection shares a ConnectionImpl that holds the attachment, the codec of the connection
 * character set, two prebuilt transaction parameter blocks and the sets of live transactions and
 * statements, so that close can release the statements and roll back the transactions before it
 * detaches. A Statement is prepared once. Each execution lays the bound values out in a message
 * whose layout (the ParamSlot list) is rebuilt only when it changes, runs either in an explicit
 * Transaction or in a short implicit one that commits when the execution or its cursor ends, and
 * decodes rows through readColumn. API failures arrive as FbException through ThrowStatusWrapper
 * and are rethrown as DbError.
 */
#include "core/db/firebird.h"
#include "core/db/connection_errors.h"

#include "core/text/cp1252.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace quorv8::db
{

using namespace Firebird;

namespace
{

// Function-local statics: the master and util interfaces are fetched once, on first use, and
// shared by every caller.
IMaster *master()
{
    static IMaster *const m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *const u = master()->getUtilInterface();
    return u;
}

// One status object for a run of calls; the wrapper throws FbException.
class Status
{
public:
    // Both wrappers sit on the one IStatus, which is disposed when the Status goes out of scope.
    Status() : m_status(master()->getStatus()), m_throw(m_status), m_check(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    ThrowStatusWrapper *t() { return &m_throw; }
    // For clean-up paths that must not throw.
    CheckStatusWrapper *c()
    {
        m_check.init();
        return &m_check;
    }
    bool failed() const { return m_check.getState() & IStatus::STATE_ERRORS; }

private:
    IStatus *m_status;
    ThrowStatusWrapper m_throw;
    CheckStatusWrapper m_check;
};

// Status texts carry names and values in the connection character set; the
// rest is ASCII. Take UTF-8 when it is valid, Windows-1252 otherwise.
QString decodeStatusText(const QByteArray &bytes)
{
    // Stateless decoding lets hasError report any invalid sequence found in the whole buffer.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

DbError errorFrom(IStatus *status)
{
    // formatStatus writes NUL-terminated text, and the QByteArray built from the raw pointer stops
    // at that NUL; text longer than the buffer is cut short.
    std::vector<char> buffer(8192);
    util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), status);
    QString text = decodeStatusText(QByteArray(buffer.data())).trimmed();
    const intptr_t *vector = status->getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(vector));
    long gds = 0;
    // A GDS code is recorded only when the vector opens with a GDS argument; otherwise it stays 0,
    // and the fallback message shows 0.
    if (vector[0] == isc_arg_gds)
        gds = static_cast<long>(vector[1]);
    if (text.isEmpty())
        text = QStringLiteral("Erro desconhecido do Firebird (código %1)").arg(gds);
    return DbError(text, sqlCode, gds);
}

DbError errorFrom(const FbException &e)
{
    return errorFrom(e.getStatus());
}

// Text conversion for the connection character set.
class Codec
{
public:
    enum Kind { Cp1252, Utf8, Latin1 };

    // UTF8 and UNICODE_FSS select UTF-8 and ISO8859_1 selects Latin-1; the name is trimmed and
    // upper-cased first, so "utf8 " matches too.
    static Codec forCharset(const QString &charset)
    {
        const QString c = charset.trimmed().toUpper();
        if (c == u"UTF8" || c == u"UNICODE_FSS")
            return Codec(Utf8);
        if (c == u"ISO8859_1")
            return Codec(Latin1);
        // WIN1252, NONE and anything unknown: bytes read as Windows-1252.
        return Codec(Cp1252);
    }

    QByteArray encode(QStringView text) const
    {
        switch (m_kind) {
        case Utf8:
            return text.toUtf8();
        case Latin1:
            return text.toLatin1();
        case Cp1252:
            break;
        }
        return toCp1252(text);
    }

    QString decode(QByteArrayView bytes) const
    {
        switch (m_kind) {
        case Utf8:
            return QString::fromUtf8(bytes);
        case Latin1:
            return QString::fromLatin1(bytes);
        case Cp1252:
            break;
        }
        return fromCp1252(bytes);
    }

private:
    explicit Codec(Kind kind = Cp1252) : m_kind(kind) {}
    Kind m_kind;
};

// Compared with a column's character set (kCharsetOctets) and blob subtype (kBlobText) in
// readColumn, to decide between raw bytes and decoded text.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kBlobText = 1;

QByteArray databaseNameBytes(QString name)
{
#ifndef Q_OS_WIN
    // A path written for Windows (zuvo.ini) reaches us with backslashes; a
    // local path here has no "host:" part, so turn them into separators.
    if (!name.contains(u':'))
        name.replace(u'\\', u'/');
#endif
    // The database name goes to the client library in the local 8-bit encoding.
    return name.toLocal8Bit();
}

// Releases an interface pointer on scope exit unless taken.
template <typename T> class Ref
{
public:
    // Owns one reference: the destructor calls release unless take() has handed the pointer on.
    explicit Ref(T *p = nullptr) : m_p(p) {}
    ~Ref()
    {
        if (m_p)
            m_p->release();
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T *take()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T *m_p;
};

class XpbBuilder
{
public:
    // The builder is disposed in the destructor, so a throw part-way through filling a block does
    // not leak it.
    XpbBuilder(Status &st, unsigned kind)
        : m_builder(util()->getXpbBuilder(st.t(), kind, nullptr, 0))
    {
    }
    ~XpbBuilder() { m_builder->dispose(); }
    XpbBuilder(const XpbBuilder &) = delete;
    XpbBuilder &operator=(const XpbBuilder &) = delete;
    IXpbBuilder *operator->() const { return m_builder; }
    // Copies the built buffer, so the returned bytes outlive the builder.
    QByteArray bytes(Status &st) const
    {
        const unsigned length = m_builder->getBufferLength(st.t());
        return QByteArray(reinterpret_cast<const char *>(m_builder->getBuffer(st.t())),
                          static_cast<qsizetype>(length));
    }

private:
    IXpbBuilder *m_builder;
};

// A local path is opened by the embedded engine alone. Left to the default
// provider list, a missing local file is tried again through the loopback
// provider, which looks up this machine's host name (a long wait where name
// lookup is slow) and replaces the engine's "file not found" with a network
// error.
void restrictToEmbeddedEngine(Status &st, XpbBuilder &dpb, const QString &database)
{
    // A name with a server part, such as "srv:/x.fdb", keeps the default provider list.
    if (serverOfDatabase(database).isEmpty())
        dpb->insertString(st.t(), isc_dpb_config, "Providers=Engine12");
}

// User and password are encoded as UTF-8 and the character set name as Latin-1; empty values are
// left out of the block entirely.
QByteArray connectionDpb(Status &st, const ConnectionParams &params)
{
    XpbBuilder dpb(st, IXpbBuilder::DPB);
    if (!params.user.isEmpty())
        dpb->insertString(st.t(), isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(st.t(), isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertInt(st.t(), isc_dpb_sql_dialect, params.dialect);
    if (!params.charset.isEmpty())
        dpb->insertString(st.t(), isc_dpb_lc_ctype, params.charset.toLatin1().constData());
    restrictToEmbeddedEngine(st, dpb, params.database);
    return dpb.bytes(st);
}

// Aligned scratch memory for one message.
class MessageBuffer
{
public:
    // Allocates whole max_align_t units, rounded up plus one spare, zero-filled by assign. Example
    // with a 16-byte max_align_t and a length of 20: (20 + 15) / 16 = 2, plus 1 gives 3 units,
    // that is 48 bytes.
    void resize(unsigned length)
    {
        m_data.assign((length + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1, {});
        m_length = length;
    }
    unsigned char *data() { return reinterpret_cast<unsigned char *>(m_data.data()); }
    const unsigned char *data() const
    {
        return reinterpret_cast<const unsigned char *>(m_data.data());
    }
    unsigned length() const { return m_length; }

private:
    std::vector<std::max_align_t> m_data;
    unsigned m_length = 0;
};

// memcpy reads a value at any offset without relying on the buffer's alignment at that offset.
template <typename T> T readAt(const unsigned char *buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer + offset, sizeof(T));
    return value;
}

template <typename T> void writeAt(unsigned char *buffer, unsigned offset, T value)
{
    std::memcpy(buffer + offset, &value, sizeof(T));
}

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// value * factor stays within 64 bits.
bool fitsScaled(std::int64_t value, std::int64_t factor)
{
    return value <= std::numeric_limits<std::int64_t>::max() / factor &&
           value >= std::numeric_limits<std::int64_t>::min() / factor;
}

// Bool is not in this list; callers that accept it test for it separately.
bool isIntegerType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isDecimal(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Decimal>();
}

bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

QDateTime makeDateTime(const QDate &date, const QTime &time)
{
    // A TIMESTAMP carries no zone. Local time is the natural reading, but a
    // wall clock that local time skips (a daylight-saving gap at midnight)
    // would come back shifted; keep those as UTC so the value stays as stored.
    QDateTime local(date, time);
    // Local time built from a wall clock that the time zone skips comes back with a different date
    // or time, which is what this comparison detects.
    if (local.isValid() && local.date() == date && local.time() == time)
        return local;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// ---------------------------------------------------------------------------
// DbError, Value

DbError::DbError(const QString &message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode)
{
}

// Formats by stored type: Decimal in plain fixed point, byte arrays read as Windows-1252, doubles
// with 15 significant digits, and dates as dd.MM.yyyy. Milliseconds are shown only when they are
// non-zero. Booleans become TRUE or FALSE, and a null value gives an empty string.
QString Value::toString() const
{
    if (isNull())
        return QString();
    if (isDecimal(m_value))
        return m_value.value<Decimal>().toString();
    switch (m_value.metaType().id()) {
    case QMetaType::QString:
        return m_value.toString();
    case QMetaType::QByteArray:
        return fromCp1252(m_value.toByteArray());
    case QMetaType::Double:
        return QString::number(m_value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return m_value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = m_value.toDateTime();
        const QString format = dt.time().msec() ? QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")
                                                : QStringLiteral("dd.MM.yyyy hh:mm:ss");
        return dt.toString(format);
    }
    case QMetaType::QTime: {
        const QTime t = m_value.toTime();
        return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    case QMetaType::Bool:
        return m_value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return m_value.toString();
    }
}

// Doubles are printed with 15 significant digits and the trailing zeros are dropped. Example 0.1:
// magnitude floor(log10 0.1) + 1 = 0, so 15 decimals, "0.100000000000000", reduced to (1, 1).
// Example 1234.5: magnitude 4, so 11 decimals, reduced to (12345, 1). NaN and infinity become
// zero, and text that does not parse becomes zero through fromString.
Decimal Value::toDecimal() const
{
    if (isNull())
        return Decimal();
    if (isDecimal(m_value))
        return m_value.value<Decimal>();
    if (isIntegerType(m_value) || m_value.metaType().id() == QMetaType::Bool)
        return Decimal::fromInt(m_value.toLongLong());
    if (isFloatType(m_value)) {
        const double d = m_value.toDouble();
        if (!std::isfinite(d))
            return Decimal();
        // Fifteen significant digits are what a double holds; more would be
        // binary noise.
        const int magnitude =
            d == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(d)))) + 1;
        const int decimals = std::clamp(15 - magnitude, 0, 15);
        Decimal out = Decimal::fromString(QString::number(d, 'f', decimals));
        while (out.scale() > 0 && out.units() % 10 == 0)
            out = Decimal(out.units() / 10, out.scale() - 1);
        return out;
    }
    return Decimal::fromString(toString());
}

// Doubles go through qRound64; Decimal and text round half away from zero through rescaled(0), so
// "2.5" gives 3 and "-2.5" gives -3.
qint64 Value::toInt() const
{
    if (isNull())
        return 0;
    if (isIntegerType(m_value) || m_value.metaType().id() == QMetaType::Bool)
        return m_value.toLongLong();
    if (isFloatType(m_value))
        return qRound64(m_value.toDouble());
    return toDecimal().rescaled(0).units();
}

// Text is parsed as a Decimal first, so both "1,5" and "1.5" give 1.5.
double Value::toDouble() const
{
    if (isNull())
        return 0;
    if (isDecimal(m_value))
        return m_value.value<Decimal>().toDouble();
    if (isText(m_value))
        return toDecimal().toDouble();
    return m_value.toDouble();
}

// Text is tried as dd.MM.yyyy, then its first ten characters as an ISO date; every other type,
// null included, gives an invalid QDate.
QDate Value::toDate() const
{
    switch (m_value.metaType().id()) {
    case QMetaType::QDate:
        return m_value.toDate();
    case QMetaType::QDateTime:
        return m_value.toDateTime().date();
    case QMetaType::QString: {
        const QString s = m_value.toString().trimmed();
        QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(s.left(10), Qt::ISODate);
        return d;
    }
    default:
        return QDate();
    }
}

// A date alone becomes midnight of that day, read through makeDateTime.
QDateTime Value::toDateTime() const
{
    switch (m_value.metaType().id()) {
    case QMetaType::QDateTime:
        return m_value.toDateTime();
    case QMetaType::QDate:
        return makeDateTime(m_value.toDate(), QTime(0, 0));
    default: {
        const QDate d = toDate();
        return d.isValid() ? makeDateTime(d, QTime(0, 0)) : QDateTime();
    }
    }
}

// Non-byte values go through toString and are then encoded as Windows-1252.
QByteArray Value::toBytes() const
{
    if (isNull())
        return QByteArray();
    if (m_value.metaType().id() == QMetaType::QByteArray)
        return m_value.toByteArray();
    return toCp1252(toString());
}

// ---------------------------------------------------------------------------
// Shared state

struct TransactionImpl {
    // Set to null by ConnectionImpl::close, so a transaction that outlives its connection no
    // longer touches it.
    ConnectionImpl *conn = nullptr; // null once the connection is gone
    // Null once the transaction is committed or rolled back; isActive reports exactly this.
    ITransaction *tra = nullptr;

    ~TransactionImpl();
    void commit();
    void rollback() noexcept;
    bool isActive() const { return tra != nullptr; }
};

// enable_shared_from_this lets a Statement created from a Transaction, which holds only the raw
// conn pointer, take shared ownership of the connection.
struct ConnectionImpl : std::enable_shared_from_this<ConnectionImpl> {
    ConnectionParams params;
    IAttachment *attachment = nullptr;
    // WIN1252 until attached replaces it with the codec of the connection character set.
    Codec codec = Codec::forCharset(QStringLiteral("WIN1252"));
    QByteArray tpb;
    QByteArray snapshotTpb;
    // Raw pointers registered by begin and by the Statement constructors, so that close can end
    // every transaction and statement still alive.
    std::set<TransactionImpl *> transactions;
    std::set<StatementImpl *> statements;

    ~ConnectionImpl() { close(); }

    void requireOpen() const
    {
        if (!attachment)
            throw DbError(QStringLiteral("A conexão com a base de dados não está aberta."));
    }

    // Builds both transaction blocks once per attachment: read committed with record versions,
    // waiting on locks, read-write for ordinary work; and concurrency (snapshot), waiting,
    // read-only for Isolation::Snapshot.
    void attached(IAttachment *att, const ConnectionParams &p, Status &st)
    {
        attachment = att;
        params = p;
        codec = Codec::forCharset(p.charset);
        XpbBuilder builder(st, IXpbBuilder::TPB);
        builder->insertTag(st.t(), isc_tpb_read_committed);
        builder->insertTag(st.t(), isc_tpb_rec_version);
        builder->insertTag(st.t(), isc_tpb_wait);
        builder->insertTag(st.t(), isc_tpb_write);
        tpb = builder.bytes(st);

        XpbBuilder snapshot(st, IXpbBuilder::TPB);
        snapshot->insertTag(st.t(), isc_tpb_concurrency);
        snapshot->insertTag(st.t(), isc_tpb_wait);
        snapshot->insertTag(st.t(), isc_tpb_read);
        snapshotTpb = snapshot.bytes(st);
    }

    // The TransactionImpl registers itself in `transactions`, and commit or rollback removes it
    // again.
    std::shared_ptr<TransactionImpl> begin(Isolation isolation = Isolation::ReadCommitted)
    {
        requireOpen();
        // This local `params` shadows the member of the same name and holds the chosen transaction
        // block.
        const QByteArray &params = isolation == Isolation::Snapshot ? snapshotTpb : tpb;
        Status st;
        try {
            ITransaction *tra = attachment->startTransaction(
                st.t(), static_cast<unsigned>(params.size()),
                reinterpret_cast<const unsigned char *>(params.constData()));
            auto t = std::make_shared<TransactionImpl>();
            t->conn = this;
            t->tra = tra;
            transactions.insert(t.get());
            return t;
        } catch (const FbException &e) {
            throw errorFrom(e);
        }
    }

    void close() noexcept;
};

// name comes from the alias, field from the underlying field; offset and nullOffset locate the
// value and its null indicator in outBuffer.
struct Column {
    QString name;
    QString upperName;
    QString field;
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// How one parameter travels in the message we build.
struct ParamSlot {
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    bool operator==(const ParamSlot &o) const
    {
        return type == o.type && subType == o.subType && scale == o.scale && length == o.length &&
               charset == o.charset;
    }
};

// Holds a shared reference to the connection, so the ConnectionImpl stays alive while any
// statement does, even after the Connection object is gone.
struct StatementImpl {
    std::shared_ptr<ConnectionImpl> conn;
    std::shared_ptr<TransactionImpl> explicitTra; // set for statements of a Transaction
    std::shared_ptr<TransactionImpl> implicitTra; // during an execution without one
    IStatement *stmt = nullptr;
    IResultSet *cursor = nullptr;
    bool hasCursor = false;

    // Parameters: what the statement declares, what we send, the values.
    std::vector<ParamSlot> declared;
    std::vector<ParamSlot> sent;
    IMessageMetadata *paramMeta = nullptr;
    MessageBuffer paramBuffer;
    QVariantList values;
    std::vector<bool> bound;

    IMessageMetadata *outMeta = nullptr;
    MessageBuffer outBuffer;
    std::vector<Column> columns;
    QHash<QString, int> columnByName;

    QVariantList row;
    // Set when execute already holds the single output row; the next call to next() hands it out
    // without fetching.
    bool rowPending = false; // singleton output of EXECUTE PROCEDURE / RETURNING
    bool hasRow = false;
    int affected = 0;

    // release runs first, while conn still gives access to the attachment, and only then is the
    // statement unregistered.
    ~StatementImpl()
    {
        release();
        if (conn)
            conn->statements.erase(this);
    }

    // readBlob opens blobs in this transaction, the one that produced the row.
    ITransaction *transaction() const
    {
        if (explicitTra)
            return explicitTra->tra;
        return implicitTra ? implicitTra->tra : nullptr;
    }

    void prepare(const QString &sql);
    void bindValue(int index, const QVariant &value);
    void execute();
    bool next();
    void closeCursor(bool commit);
    void release() noexcept;

private:
    void finishImplicit(bool commit);
    ParamSlot slotFor(int index, const QVariant &value, QByteArray *text) const;
    void rebuildParamMeta(Status &st);
    void fillParams(Status &st, ITransaction *tra);
    void readRow(Status &st);
    QVariant readColumn(Status &st, const Column &c);
    QByteArray readBlob(Status &st, ISC_QUAD id);
    ISC_QUAD writeBlob(Status &st, ITransaction *tra, const QByteArray &bytes);
};

// After a commit tra is null, so this rollback only unregisters the transaction.
TransactionImpl::~TransactionImpl()
{
    rollback();
}

// On failure the error is captured before rollback, whose own Status cannot change it; tra is
// still set at that point, so the rollback really ends the transaction.
void TransactionImpl::commit()
{
    if (!tra)
        throw DbError(QStringLiteral("A transação não está ativa."));
    Status st;
    try {
        tra->commit(st.t()); // releases the interface on success
        tra = nullptr;
    } catch (const FbException &e) {
        const DbError error = errorFrom(e);
        rollback();
        throw error;
    }
    if (conn)
        conn->transactions.erase(this);
}

// As with commit, a successful rollback releases the interface; only after a failed rollback is it
// released here. noexcept because destructors and close call it.
void TransactionImpl::rollback() noexcept
{
    if (tra) {
        Status st;
        tra->rollback(st.c());
        if (st.failed())
            tra->release();
        tra = nullptr;
    }
    if (conn)
        conn->transactions.erase(this);
}

// Statements are released but stay registered, since their own destructors unregister them.
// Transactions are rolled back and cut loose from the connection before it detaches.
void ConnectionImpl::close() noexcept
{
    // Iterates over copies, because rollback erases entries from `transactions` during the loop.
    for (StatementImpl *s : std::set<StatementImpl *>(statements))
        s->release();
    for (TransactionImpl *t : std::set<TransactionImpl *>(transactions)) {
        t->rollback();
        t->conn = nullptr;
    }
    transactions.clear();
    if (attachment) {
        Status st;
        // A failed detach still drops the local interface through release.
        attachment->detach(st.c());
        if (st.failed())
            attachment->release();
        attachment = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Statement internals

void StatementImpl::prepare(const QString &sql)
{
    // Preparing needs a transaction; without an explicit one, a short implicit transaction is
    // begun here and committed once the metadata has been read.
    conn->requireOpen();
    std::shared_ptr<TransactionImpl> tra = explicitTra;
    if (!tra)
        tra = conn->begin();
    else if (!tra->isActive())
        throw DbError(QStringLiteral("A transação não está ativa."));
    Status st;
    try {
        const QByteArray text = conn->codec.encode(sql);
        stmt = conn->attachment->prepare(
            st.t(), tra->tra, static_cast<unsigned>(text.size()), text.constData(),
            static_cast<unsigned>(conn->params.dialect), IStatement::PREPARE_PREFETCH_METADATA);
        // hasCursor decides later whether execute opens a cursor or runs the statement once.
        hasCursor = stmt->getFlags(st.t()) & IStatement::FLAG_HAS_CURSOR;

        Ref<IMessageMetadata> in(stmt->getInputMetadata(st.t()));
        const unsigned inCount = in->getCount(st.t());
        declared.resize(inCount);
        for (unsigned i = 0; i < inCount; ++i) {
            ParamSlot &p = declared[i];
            // The low bit of the type code marks a nullable value; it is cleared here and set
            // again for every slot in rebuildParamMeta, so every parameter can carry NULL.
            p.type = in->getType(st.t(), i) & ~1u;
            p.subType = in->getSubType(st.t(), i);
            p.scale = in->getScale(st.t(), i);
            p.length = in->getLength(st.t(), i);
            p.charset = in->getCharSet(st.t(), i);
        }
        // One value and one bound flag per declared parameter, all unbound until bindValue is
        // called; fillParams refuses to run while any remains unbound.
        values = QVariantList(static_cast<qsizetype>(inCount));
        bound.assign(inCount, false);

        outMeta = stmt->getOutputMetadata(st.t());
        const unsigned outCount = outMeta->getCount(st.t());
        // The output buffer is sized once for the prepared statement and reused for every fetched
        // row.
        outBuffer.resize(outMeta->getMessageLength(st.t()));
        columns.resize(outCount);
        for (unsigned i = 0; i < outCount; ++i) {
            Column &c = columns[i];
            c.name = conn->codec.decode(outMeta->getAlias(st.t(), i));
            c.field = conn->codec.decode(outMeta->getField(st.t(), i));
            c.upperName = c.name.toUpper();
            c.type = outMeta->getType(st.t(), i) & ~1u;
            c.subType = outMeta->getSubType(st.t(), i);
            c.scale = outMeta->getScale(st.t(), i);
            c.length = outMeta->getLength(st.t(), i);
            c.charset = outMeta->getCharSet(st.t(), i);
            c.offset = outMeta->getOffset(st.t(), i);
            c.nullOffset = outMeta->getNullOffset(st.t(), i);
            // The first column of a name wins, as a lookup by name expects.
            if (!columnByName.contains(c.upperName))
                columnByName.insert(c.upperName, static_cast<int>(i));
        }
        // A second pass adds underlying field names only where no alias already took them. With
        // SELECT NAME AS N, both "N" and "NAME" find column 0.
        for (unsigned i = 0; i < outCount; ++i) {
            const QString upperField = columns[i].field.toUpper();
            if (!upperField.isEmpty() && !columnByName.contains(upperField))
                columnByName.insert(upperField, static_cast<int>(i));
        }
    } catch (const FbException &e) {
        const DbError error = errorFrom(e);
        // The implicit transaction is rolled back and all partly built state released before the
        // error is rethrown.
        if (!explicitTra)
            tra->rollback();
        release();
        throw error;
    }
    // A failed commit leaves the statement released, so it cannot be executed afterwards.
    if (!explicitTra) {
        try {
            tra->commit();
        } catch (const DbError &) {
            release();
            throw;
        }
    }
}

void StatementImpl::bindValue(int index, const QVariant &value)
{
    // index is 0-based; the message shows it 1-based.
    if (index < 0 || index >= values.size())
        throw DbError(QStringLiteral("Parâmetro %1 fora do intervalo (o comando tem %2).")
                          .arg(index + 1)
                          .arg(values.size()));
    values[index] = value;
    bound[static_cast<size_t>(index)] = true;
}

// Text form of a value for a parameter that Firebird converts itself.
static QByteArray fallbackText(const QVariant &v, const Codec &codec)
{
    // Decimal goes out as plain "1234.56", dates in ISO form, and doubles with 17 significant
    // digits so that the value survives the conversion; other values go through the connection
    // codec.
    if (isDecimal(v))
        return v.value<Decimal>().toString().toLatin1();
    switch (v.metaType().id()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return (dt.date().toString(Qt::ISODate) + u' ' +
                dt.time().toString(QStringLiteral("hh:mm:ss.zzz")))
            .toLatin1();
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
    case QMetaType::Bool:
        return v.toBool() ? QByteArray("TRUE") : QByteArray("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return codec.encode(v.toString());
    }
}

// Picks how one value travels. A NULL reuses the previous slot, since any layout carries a NULL,
// which avoids rebuilding the metadata. Numbers, text and booleans bound to integer columns go as
// INT64 with the declared scale; numbers and numeric text bound to floating columns go as DOUBLE;
// blobs always keep the declared blob slot. Whatever fits none of the cases goes as text, which
// Firebird converts.
ParamSlot StatementImpl::slotFor(int index, const QVariant &value, QByteArray *text) const
{
    const ParamSlot &d = declared[static_cast<size_t>(index)];
    const bool null = !value.isValid() || value.isNull();
    // `sent` is empty before the first execution and after release, and then there is no previous
    // slot to reuse.
    const ParamSlot *previous = sent.empty() ? nullptr : &sent[static_cast<size_t>(index)];
    if (null && previous)
        return *previous; // any layout carries a NULL

    // Also stores the bytes in *text for fillParams. The length grows to the largest of the bytes,
    // the declared length and the previous length for the same character set, so alternating short
    // and long values keep one layout. Example: "abc" for a declared length of 10 gives max(3, 1)
    // = 3, then 10.
    auto textSlot = [&](const QByteArray &bytes, unsigned charset) {
        *text = bytes;
        ParamSlot s;
        s.type = SQL_VARYING;
        s.charset = charset;
        unsigned length = std::max<unsigned>(static_cast<unsigned>(bytes.size()), 1);
        if (d.type == SQL_TEXT || d.type == SQL_VARYING)
            length = std::max(length, d.length);
        if (previous && previous->type == SQL_VARYING && previous->charset == charset)
            length = std::max(length, previous->length);
        s.length = length;
        return s;
    };

    switch (d.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        if (null)
            return textSlot(QByteArray(), d.charset);
        if (isText(value))
            return textSlot(conn->codec.encode(value.toString()), d.charset);
        return textSlot(fallbackText(value, conn->codec), d.charset);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Text is accepted here and parsed in fillParams, where text that is not a number fails
        // with its own message.
        if (null || isIntegerType(value) || isDecimal(value) || isFloatType(value) ||
            isText(value) || value.metaType().id() == QMetaType::Bool)
            return ParamSlot{SQL_INT64, d.subType, d.scale, 8, 0};
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        if (null || isIntegerType(value) || isDecimal(value) || isFloatType(value))
            return ParamSlot{SQL_DOUBLE, 0, 0, 8, 0};
        if (isText(value)) {
            Decimal dec;
            if (Decimal::parse(value.toString(), &dec))
                return ParamSlot{SQL_DOUBLE, 0, 0, 8, 0};
        }
        break;
    case SQL_TYPE_DATE:
        if (null || value.metaType().id() == QMetaType::QDate ||
            value.metaType().id() == QMetaType::QDateTime)
            return ParamSlot{SQL_TYPE_DATE, 0, 0, sizeof(ISC_DATE), 0};
        break;
    case SQL_TYPE_TIME:
        if (null || value.metaType().id() == QMetaType::QTime ||
            value.metaType().id() == QMetaType::QDateTime)
            return ParamSlot{SQL_TYPE_TIME, 0, 0, sizeof(ISC_TIME), 0};
        break;
    case SQL_TIMESTAMP:
        if (null || value.metaType().id() == QMetaType::QDate ||
            value.metaType().id() == QMetaType::QDateTime)
            return ParamSlot{SQL_TIMESTAMP, 0, 0, sizeof(ISC_TIMESTAMP), 0};
        break;
    case SQL_BOOLEAN:
        if (null || value.metaType().id() == QMetaType::Bool || isIntegerType(value))
            return ParamSlot{SQL_BOOLEAN, 0, 0, 1, 0};
        break;
    case SQL_BLOB:
        // The value itself becomes a new blob in fillParams; only its id travels in the message.
        return ParamSlot{SQL_BLOB, d.subType, 0, sizeof(ISC_QUAD), d.charset};
    case SQL_NULL:
        return ParamSlot{SQL_NULL, 0, 0, 0, 0};
    default:
        break;
    }
    if (null)
        return textSlot(QByteArray(), 0);
    // Anything else goes as text: Firebird converts it or says why not.
    return textSlot(fallbackText(value, conn->codec), 0);
}

// Releases the old metadata, describes every sent slot with the nullable bit set, and resizes the
// parameter buffer to the new message length.
void StatementImpl::rebuildParamMeta(Status &st)
{
    if (paramMeta) {
        paramMeta->release();
        paramMeta = nullptr;
    }
    Ref<IMetadataBuilder> builder(
        master()->getMetadataBuilder(st.t(), static_cast<unsigned>(sent.size())));
    for (unsigned i = 0; i < sent.size(); ++i) {
        const ParamSlot &s = sent[i];
        builder->setType(st.t(), i, s.type | 1u);
        builder->setSubType(st.t(), i, s.subType);
        builder->setLength(st.t(), i, s.length);
        builder->setScale(st.t(), i, s.scale);
        builder->setCharSet(st.t(), i, s.charset);
    }
    paramMeta = builder->getMetadata(st.t());
    paramBuffer.resize(paramMeta->getMessageLength(st.t()));
}

// Runs in this order: every parameter must be bound, the wanted slots are computed, the metadata
// is rebuilt if they changed, then the zeroed buffer is filled with null indicators and values.
void StatementImpl::fillParams(Status &st, ITransaction *tra)
{
    if (declared.empty())
        return;
    for (size_t i = 0; i < bound.size(); ++i)
        if (!bound[i])
            throw DbError(QStringLiteral("Parâmetro %1 do comando não foi informado.").arg(i + 1));

    std::vector<ParamSlot> wanted(declared.size());
    std::vector<QByteArray> texts(declared.size());
    for (size_t i = 0; i < declared.size(); ++i)
        wanted[i] = slotFor(static_cast<int>(i), values[static_cast<qsizetype>(i)], &texts[i]);
    // With no metadata yet (first run or after release) the layout is built even when wanted
    // equals sent.
    if (!paramMeta || wanted != sent) {
        sent = wanted;
        rebuildParamMeta(st);
    }

    unsigned char *buf = paramBuffer.data();
    std::memset(buf, 0, paramBuffer.length());
    for (unsigned i = 0; i < sent.size(); ++i) {
        const ParamSlot &s = sent[i];
        const QVariant &v = values[static_cast<qsizetype>(i)];
        const unsigned offset = paramMeta->getOffset(st.t(), i);
        const unsigned nullOffset = paramMeta->getNullOffset(st.t(), i);
        const bool null = !v.isValid() || v.isNull();
        // -1 in the null indicator means NULL; 0 means a value follows at offset.
        writeAt<ISC_SHORT>(buf, nullOffset, null ? -1 : 0);
        if (null || s.type == SQL_NULL)
            continue;
        auto badValue = [&](const QString &why) {
            return DbError(QStringLiteral("Valor inválido para o parâmetro %1 (%2): %3")
                               .arg(i + 1)
                               .arg(v.toString(), why));
        };
        switch (s.type) {
        case SQL_VARYING: {
            const QByteArray &bytes = texts[i];
            writeAt<ISC_USHORT>(buf, offset, static_cast<ISC_USHORT>(bytes.size()));
            std::memcpy(buf + offset + sizeof(ISC_USHORT), bytes.constData(),
                        static_cast<size_t>(bytes.size()));
            break;
        }
        case SQL_INT64: {
            // decimals is the count of fractional digits: NUMERIC(15,2) has scale -2, so 2. Text
            // "12,345" parses to (12345, 3) and rescales to divRound(12345, 10) = 1235, which is
            // 12.35. A Decimal 12.3, that is (123, 1), passes fitsScaled(123, 10) and becomes
            // 1230.
            const int decimals = -s.scale;
            std::int64_t units = 0;
            if (isDecimal(v) || isText(v)) {
                Decimal dec;
                if (isDecimal(v))
                    dec = v.value<Decimal>();
                else if (!Decimal::parse(v.toString(), &dec))
                    throw badValue(QStringLiteral("não é um número válido"));
                // Only a growing scale multiplies and can overflow; a shrinking one divides.
                if (dec.scale() < decimals) {
                    const std::int64_t factor = pow10(decimals - dec.scale());
                    if (!fitsScaled(dec.units(), factor))
                        throw badValue(QStringLiteral("número grande demais"));
                }
                units = dec.rescaled(decimals).units();
            } else if (isFloatType(v)) {
                // std::round rounds half away from zero, so 2.5 at 0 decimals gives 3. The 9.2e18
                // bound stays just under INT64_MAX, which is about 9.22e18.
                const double scaled =
                    std::round(v.toDouble() * static_cast<double>(pow10(decimals)));
                if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
                    throw badValue(QStringLiteral("número grande demais"));
                units = static_cast<std::int64_t>(scaled);
            } else {
                const qint64 whole = v.toLongLong();
                const std::int64_t factor = pow10(decimals);
                // A ULongLong above INT64_MAX is rejected, since toLongLong would not give its
                // value.
                if (v.metaType().id() == QMetaType::ULongLong &&
                    v.toULongLong() >
                        static_cast<quint64>(std::numeric_limits<std::int64_t>::max()))
                    throw badValue(QStringLiteral("número grande demais"));
                if (!fitsScaled(whole, factor))
                    throw badValue(QStringLiteral("número grande demais"));
                units = whole * factor;
            }
            writeAt<std::int64_t>(buf, offset, units);
            break;
        }
        case SQL_DOUBLE: {
            double d = 0;
            if (isDecimal(v))
                d = v.value<Decimal>().toDouble();
            else if (isText(v))
                d = Decimal::fromString(v.toString()).toDouble();
            else
                d = v.toDouble();
            writeAt<double>(buf, offset, d);
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate date =
                v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            if (!date.isValid())
                throw badValue(QStringLiteral("data inválida"));
            writeAt<ISC_DATE>(buf, offset,
                              util()->encodeDate(date.year(), date.month(), date.day()));
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime time =
                v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            if (!time.isValid())
                throw badValue(QStringLiteral("hora inválida"));
            writeAt<ISC_TIME>(
                buf, offset,
                util()->encodeTime(time.hour(), time.minute(), time.second(), time.msec() * 10));
            break;
        }
        case SQL_TIMESTAMP: {
            QDate date;
            // A QDate bound to a TIMESTAMP is sent as midnight of that day.
            QTime time(0, 0);
            if (v.metaType().id() == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                date = dt.date();
                time = dt.time();
            } else {
                date = v.toDate();
            }
            if (!date.isValid() || !time.isValid())
                throw badValue(QStringLiteral("data inválida"));
            ISC_TIMESTAMP ts;
            ts.timestamp_date = util()->encodeDate(date.year(), date.month(), date.day());
            ts.timestamp_time =
                util()->encodeTime(time.hour(), time.minute(), time.second(), time.msec() * 10);
            writeAt<ISC_TIMESTAMP>(buf, offset, ts);
            break;
        }
        case SQL_BOOLEAN:
            writeAt<FB_BOOLEAN>(buf, offset, v.toBool() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_BLOB: {
            // Byte arrays are stored as they are, strings through the connection codec, and
            // anything else in its fallback text form.
            const QByteArray bytes = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray()
                                     : isText(v) ? conn->codec.encode(v.toString())
                                                 : fallbackText(v, conn->codec);
            writeAt<ISC_QUAD>(buf, offset, writeBlob(st, tra, bytes));
            break;
        }
        default:
            break;
        }
    }
}

// Writes the bytes in 32 KiB segments; empty bytes produce an empty blob. On any error the blob
// handle is released before the exception continues.
ISC_QUAD StatementImpl::writeBlob(Status &st, ITransaction *tra, const QByteArray &bytes)
{
    ISC_QUAD id{};
    IBlob *blob = conn->attachment->createBlob(st.t(), tra, &id, 0, nullptr);
    try {
        constexpr qsizetype kSegment = 32768;
        for (qsizetype pos = 0; pos < bytes.size(); pos += kSegment) {
            const qsizetype n = std::min(kSegment, bytes.size() - pos);
            blob->putSegment(st.t(), static_cast<unsigned>(n), bytes.constData() + pos);
        }
        blob->close(st.t());
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

QByteArray StatementImpl::readBlob(Status &st, ISC_QUAD id)
{
    QByteArray out;
    // Opened in the statement's transaction, because the blob id read from the row belongs to it.
    IBlob *blob = conn->attachment->openBlob(st.t(), transaction(), &id, 0, nullptr);
    try {
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st.t(), sizeof chunk, chunk, &got);
            // Any result other than RESULT_NO_DATA, including a partly read segment, appends what
            // arrived and keeps reading.
            if (r == IStatus::RESULT_NO_DATA)
                break;
            out.append(chunk, static_cast<qsizetype>(got));
        }
        blob->close(st.t());
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

// A non-zero null indicator yields an invalid QVariant. Exact numbers with a negative scale become
// Decimal, so SQL_LONG 12345 with scale -2 gives 123.45; a scale of zero or more gives a qint64
// multiplied by 10^scale.
QVariant StatementImpl::readColumn(Status &st, const Column &c)
{
    const unsigned char *buf = outBuffer.data();
    if (readAt<ISC_SHORT>(buf, c.nullOffset) != 0)
        return QVariant();
    const unsigned o = c.offset;
    auto scaled = [&](std::int64_t v) -> QVariant {
        if (c.scale < 0)
            return QVariant::fromValue(Decimal(v, -c.scale));
        return QVariant::fromValue<qint64>(v * pow10(c.scale));
    };
    switch (c.type) {
    case SQL_TEXT: {
        const QByteArrayView bytes(reinterpret_cast<const char *>(buf + o), c.length);
        // CHAR keeps its full declared length, padding included; columns with the octets character
        // set come back as raw bytes.
        if (c.charset == kCharsetOctets)
            return bytes.toByteArray();
        return conn->codec.decode(bytes);
    }
    case SQL_VARYING: {
        const auto n = readAt<ISC_USHORT>(buf, o);
        const QByteArrayView bytes(reinterpret_cast<const char *>(buf + o + sizeof(ISC_USHORT)), n);
        if (c.charset == kCharsetOctets)
            return bytes.toByteArray();
        return conn->codec.decode(bytes);
    }
    case SQL_SHORT:
        return scaled(readAt<ISC_SHORT>(buf, o));
    case SQL_LONG:
        return scaled(readAt<ISC_LONG>(buf, o));
    case SQL_INT64:
        return scaled(readAt<ISC_INT64>(buf, o));
    case SQL_FLOAT:
        return static_cast<double>(readAt<float>(buf, o));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const double d = readAt<double>(buf, o);
        // NUMERIC of a dialect 1 database is a double with a scale.
        if (c.scale < 0 && std::isfinite(d) &&
            std::fabs(d) < 9.0e18 / static_cast<double>(pow10(-c.scale)))
            return QVariant::fromValue(Decimal(
                static_cast<std::int64_t>(std::llround(d * static_cast<double>(pow10(-c.scale)))),
                -c.scale));
        return d;
    }
    case SQL_TYPE_DATE: {
        unsigned y = 0, m = 0, d = 0;
        util()->decodeDate(readAt<ISC_DATE>(buf, o), &y, &m, &d);
        return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h = 0, mi = 0, s = 0, f = 0;
        util()->decodeTime(readAt<ISC_TIME>(buf, o), &h, &mi, &s, &f);
        return QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                     static_cast<int>(f / 10));
    }
    case SQL_TIMESTAMP: {
        const auto ts = readAt<ISC_TIMESTAMP>(buf, o);
        unsigned y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, f = 0;
        util()->decodeDate(ts.timestamp_date, &y, &m, &d);
        util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
        return makeDateTime(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                            QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                  static_cast<int>(f / 10)));
    }
    case SQL_BOOLEAN:
        return readAt<FB_BOOLEAN>(buf, o) != FB_FALSE;
    case SQL_BLOB: {
        const QByteArray bytes = readBlob(st, readAt<ISC_QUAD>(buf, o));
        // Text blobs are decoded with the connection codec; other subtypes, and text blobs in the
        // octets character set, come back as raw bytes.
        if (c.subType == kBlobText && c.charset != kCharsetOctets)
            return conn->codec.decode(bytes);
        return bytes;
    }
    case SQL_NULL:
        return QVariant();
    default:
        // Arrays and types this client does not know: no value we can show.
        return QByteArray();
    }
}

void StatementImpl::readRow(Status &st)
{
    // Every row replaces the whole list, so stale values from the previous row never remain.
    row = QVariantList(static_cast<qsizetype>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i)
        row[static_cast<qsizetype>(i)] = readColumn(st, columns[i]);
}

void StatementImpl::finishImplicit(bool commit)
{
    if (!implicitTra)
        return;
    // Moving the pointer out first leaves implicitTra empty even when commit throws.
    std::shared_ptr<TransactionImpl> tra = std::move(implicitTra);
    implicitTra.reset();
    if (commit)
        tra->commit(); // rolls back itself when the commit fails
    else
        tra->rollback();
}

void StatementImpl::execute()
{
    // The open check comes first, because close releases statements; a statement whose connection
    // was closed thus reports the closed connection rather than "not prepared".
    if (!stmt) {
        conn->requireOpen();
        throw DbError(QStringLiteral("O comando não está preparado."));
    }
    conn->requireOpen();
    // A cursor left open by the previous execution is closed first, committing its implicit
    // transaction.
    closeCursor(true);
    rowPending = false;
    hasRow = false;
    affected = 0;

    ITransaction *tra = nullptr;
    if (explicitTra) {
        if (!explicitTra->isActive())
            throw DbError(QStringLiteral("A transação não está ativa."));
        tra = explicitTra->tra;
    } else {
        implicitTra = conn->begin();
        tra = implicitTra->tra;
    }

    Status st;
    try {
        fillParams(st, tra);
        const bool withParams = !declared.empty();
        IMessageMetadata *inMeta = withParams ? paramMeta : nullptr;
        void *inBuf = withParams ? paramBuffer.data() : nullptr;
        if (hasCursor) {
            cursor = stmt->openCursor(st.t(), tra, inMeta, inBuf, outMeta, 0);
            return; // the implicit transaction ends with the cursor
        }
        const bool withOutput = !columns.empty();
        stmt->execute(st.t(), tra, inMeta, inBuf, withOutput ? outMeta : nullptr,
                      withOutput ? outBuffer.data() : nullptr);
        affected = static_cast<int>(stmt->getAffectedRecords(st.t()));
        // A statement without a cursor but with output (EXECUTE PROCEDURE, RETURNING) returns its
        // one row in outBuffer; it is decoded now and handed out by next().
        if (withOutput) {
            readRow(st);
            rowPending = true;
        }
    } catch (const FbException &e) {
        const DbError error = errorFrom(e);
        finishImplicit(false);
        throw error;
    } catch (...) {
        finishImplicit(false);
        throw;
    }
    finishImplicit(true);
}

// At the end of the rows the cursor closes and its implicit transaction commits; a fetch error
// rolls it back instead. Without a cursor or a pending row it returns false.
bool StatementImpl::next()
{
    if (rowPending) {
        rowPending = false;
        hasRow = true;
        return true;
    }
    hasRow = false;
    if (!cursor)
        return false;
    Status st;
    try {
        if (cursor->fetchNext(st.t(), outBuffer.data()) == IStatus::RESULT_OK) {
            readRow(st);
            hasRow = true;
            return true;
        }
    } catch (const FbException &e) {
        const DbError error = errorFrom(e);
        closeCursor(false);
        throw error;
    }
    closeCursor(true);
    return false;
}

void StatementImpl::closeCursor(bool commit)
{
    if (cursor) {
        Status st;
        cursor->close(st.c());
        if (st.failed())
            cursor->release();
        cursor = nullptr;
    }
    finishImplicit(commit);
}

// noexcept cleanup used by destructors, prepare failures and ConnectionImpl::close. An implicit
// transaction still open is rolled back, and the server-side statement is freed only while the
// attachment exists; otherwise just the local interface is released.
void StatementImpl::release() noexcept
{
    if (cursor) {
        cursor->release();
        cursor = nullptr;
    }
    if (implicitTra) {
        implicitTra->rollback();
        implicitTra.reset();
    }
    if (stmt) {
        Status st;
        if (conn && conn->attachment) {
            stmt->free(st.c());
            if (st.failed())
                stmt->release();
        } else {
            stmt->release();
        }
        stmt = nullptr;
    }
    if (paramMeta) {
        paramMeta->release();
        paramMeta = nullptr;
    }
    if (outMeta) {
        outMeta->release();
        outMeta = nullptr;
    }
    // Clearing sent forces fillParams to rebuild the parameter metadata if the statement is used
    // again.
    sent.clear();
    rowPending = false;
    hasRow = false;
}

// ---------------------------------------------------------------------------
// Connection

Connection::Connection() : d(std::make_shared<ConnectionImpl>())
{
}

Connection::~Connection()
{
    // Rolls back open transactions and releases statements before detaching.
    close();
}

void Connection::open(const ConnectionParams &params)
{
    // Any previous attachment is closed before a new one is tried, so a failed open leaves the
    // connection closed.
    close();
    Status st;
    try {
        const QByteArray dpb = connectionDpb(st, params);
        const QByteArray name = databaseNameBytes(params.database);
        IProvider *provider = master()->getDispatcher();
        // The guard releases the dispatcher after the attach; the attachment does not depend on
        // this reference.
        Ref<IProvider> guard(provider);
        IAttachment *att =
            provider->attachDatabase(st.t(), name.constData(), static_cast<unsigned>(dpb.size()),
                                     reinterpret_cast<const unsigned char *>(dpb.constData()));
        d->attached(att, params, st);
    } catch (const FbException &e) {
        const DbError error = errorFrom(e);
        d->close();
        throw error;
    }
}

// Builds its own parameter block, like connectionDpb but with page size and default character set,
// and then attaches to the new database exactly as open does.
void Connection::create(const ConnectionParams &params, const QString &defaultCharset, int pageSize)
{
    close();
    Status st;
    try {
        XpbBuilder dpb(st, IXpbBuilder::DPB);
        if (!params.user.isEmpty())
            dpb->insertString(st.t(), isc_dpb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty())
            dpb->insertString(st.t(), isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertInt(st.t(), isc_dpb_sql_dialect, params.dialect);
        dpb->insertInt(st.t(), isc_dpb_page_size, pageSize);
        if (!defaultCharset.isEmpty())
            dpb->insertString(st.t(), isc_dpb_set_db_charset,
                              defaultCharset.toLatin1().constData());
        if (!params.charset.isEmpty())
            dpb->insertString(st.t(), isc_dpb_lc_ctype, params.charset.toLatin1().constData());
        restrictToEmbeddedEngine(st, dpb, params.database);
        // Databases created here are samples and test fixtures: asynchronous
        // writes make building them many times faster.
        dpb->insertInt(st.t(), isc_dpb_force_write, 0);
        const QByteArray bytes = dpb.bytes(st);
        const QByteArray name = databaseNameBytes(params.database);
        IProvider *provider = master()->getDispatcher();
        Ref<IProvider> guard(provider);
        IAttachment *att =
            provider->createDatabase(st.t(), name.constData(), static_cast<unsigned>(bytes.size()),
                                     reinterpret_cast<const unsigned char *>(bytes.constData()));
        d->attached(att, params, st);
    } catch (const FbException &e) {
        const DbError error = errorFrom(e);
        d->close();
        throw error;
    }
}

void Connection::close()
{
    d->close();
}

bool Connection::isOpen() const
{
    return d->attachment != nullptr;
}

const ConnectionParams &Connection::params() const
{
    return d->params;
}

// Runs sql in a temporary Statement with an implicit transaction, which commits before the row
// count is returned.
int Connection::execute(const QString &sql, const QVariantList &params)
{
    Statement statement(*this, sql);
    statement.execute(params);
    return statement.rowsAffected();
}

namespace
{

// Commands of the isql tool that are no SQL for the server; each statement
// of a script is committed anyway.
bool isToolCommand(const QString &code)
{
    // The whole trimmed statement must match. "SET SQL DIALECT 3" and "COMMIT WORK" are skipped;
    // "SET GENERATOR G TO 1" matches none of the options and goes to the server.
    static const QRegularExpression re(
        QStringLiteral(
            "^(SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|LIST|BAIL|WARNINGS|HEADING|COUNT|PLAN|"
            "PLANONLY|STATS|TIME|BLOB|BLOBDISPLAY|SQLDA_DISPLAY|WIDTH|ROWCOUNT)\\b.*|"
            "COMMIT(\\s+WORK)?|ROLLBACK(\\s+WORK)?)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(code).hasMatch();
}

} // namespace

// Scans character by character. Comments and quoted strings are copied whole, so a terminator
// inside them does not end a statement. text keeps the statement as written for execution, while
// code replaces each comment with a space and is used only for recognition. Statements that are
// empty or only comments, SET TERM and tool commands are dropped.
QStringList splitScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString terminator = QStringLiteral(";");
    QString text; // the statement as written, comments included
    QString code; // the same without comments, to recognise it
    const qsizetype n = script.size();
    qsizetype i = 0;

    auto finish = [&]() {
        const QString c = code.trimmed();
        const QString t = text.trimmed();
        text.clear();
        code.clear();
        if (c.isEmpty())
            return;
        // Example: with terminator ";", "SET TERM ^ ;" ends at the ";", code trims to "SET TERM
        // ^", and the terminator becomes "^".
        const QRegularExpressionMatch m = setTerm.match(c);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        if (isToolCommand(c))
            return;
        out.append(t);
    };

    while (i < n) {
        const QChar ch = script[i];
        if (ch == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype end = script.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            text += script.mid(i, stop - i);
            // The space keeps the words on either side of a comment apart in code.
            code += u' ';
            i = stop;
            continue;
        }
        if (ch == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            text += script.mid(i, stop - i);
            code += u' ';
            i = stop;
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == ch) {
                    // A doubled quote is an escaped quote and stays inside the string.
                    if (j + 1 < n && script[j + 1] == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed string runs to the end of the script.
            const qsizetype stop = std::min(j + 1, n);
            text += script.mid(i, stop - i);
            code += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        // Case-insensitive, so a terminator made of letters matches in either case.
        if (script.mid(i, terminator.size()).compare(terminator, Qt::CaseInsensitive) == 0) {
            i += terminator.size(); // before SET TERM changes it
            finish();
            continue;
        }
        text += ch;
        code += ch;
        ++i;
    }
    finish();
    return out;
}

// Each statement runs and commits in its own implicit transaction; an error stops the script with
// the earlier statements already committed.
void Connection::executeScript(const QString &script)
{
    for (const QString &statement : splitScript(script))
        execute(statement);
}

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Connection &connection, Isolation isolation)
    : d(connection.d->begin(isolation))
{
}

// Rolls back unless commit already ended the transaction, in which case it only unregisters it.
Transaction::~Transaction()
{
    d->rollback();
}

void Transaction::commit()
{
    d->commit();
}

void Transaction::rollback()
{
    d->rollback();
}

bool Transaction::isActive() const
{
    return d->isActive();
}

// ---------------------------------------------------------------------------
// Statement

Statement::Statement(Connection &connection, const QString &sql)
    : d(std::make_unique<StatementImpl>())
{
    // Registered before prepare; if prepare throws, destroying the StatementImpl unregisters it
    // again.
    d->conn = connection.d;
    d->conn->statements.insert(d.get());
    d->prepare(sql);
}

Statement::Statement(Transaction &transaction, const QString &sql)
    : d(std::make_unique<StatementImpl>())
{
    // A transaction whose connection was closed has a null conn.
    if (!transaction.d->conn)
        throw DbError(QStringLiteral("A conexão com a base de dados não está aberta."));
    d->explicitTra = transaction.d;
    d->conn = transaction.d->conn->shared_from_this();
    d->conn->statements.insert(d.get());
    d->prepare(sql);
}

// Closing the cursor commits the implicit transaction of a read left unfinished; a failed commit
// has already rolled back, so the error is dropped.
Statement::~Statement()
{
    try {
        d->closeCursor(true);
    } catch (const DbError &) {
        // The cursor's work is rolled back; nothing to report from here.
    }
}

int Statement::parameterCount() const
{
    return static_cast<int>(d->declared.size());
}

void Statement::bind(int index, const QVariant &value)
{
    d->bindValue(index, value);
}

void Statement::execute()
{
    d->execute();
}

void Statement::execute(const QVariantList &params)
{
    // The list must supply exactly one value per declared parameter.
    if (params.size() != static_cast<qsizetype>(d->declared.size()))
        throw DbError(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.")
                          .arg(d->declared.size())
                          .arg(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i)
        d->bindValue(static_cast<int>(i), params[i]);
    d->execute();
}

bool Statement::next()
{
    return d->next();
}

void Statement::close()
{
    d->closeCursor(true);
}

int Statement::columnCount() const
{
    return static_cast<int>(d->columns.size());
}

QString Statement::columnName(int index) const
{
    if (index < 0 || index >= columnCount())
        return QString();
    return d->columns[static_cast<size_t>(index)].name;
}

// Case-insensitive and trimmed; -1 when neither an alias nor a field name matches.
int Statement::columnIndex(const QString &name) const
{
    return d->columnByName.value(name.trimmed().toUpper(), -1);
}

Value Statement::value(int index) const
{
    if (index < 0 || index >= columnCount())
        throw DbError(QStringLiteral("Coluna %1 fora do intervalo (o comando tem %2).")
                          .arg(index)
                          .arg(columnCount()));
    // A row exists only after next() returned true, or while it is being read.
    if (!d->hasRow)
        throw DbError(QStringLiteral("Não há linha corrente no resultado do comando."));
    return Value(d->row[index]);
}

Value Statement::value(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw DbError(
            QStringLiteral("Coluna não encontrada no resultado do comando: %1").arg(name));
    return value(index);
}

int Statement::rowsAffected() const
{
    return d->affected;
}

// Returns the first column of the first row, or a null Value when there is none; close then
// commits the implicit transaction.
Value queryValue(Connection &connection, const QString &sql, const QVariantList &params)
{
    Statement statement(connection, sql);
    statement.execute(params);
    Value result;
    if (statement.columnCount() > 0 && statement.next())
        result = statement.value(0);
    statement.close();
    return result;
}

} // namespace quorv8::db
