/*
 * Runs the Firebird layer against a fresh temporary database, checking the created database's
 * settings, transaction modes, byte-exact WIN1252 text, typed values, refused parameters,
 * statement reuse, column lookup and error reporting. FirebirdTest is parameterized on Where, so
 * each TEST_P runs once embedded and once through a server, each with a new TempDatabase built
 * from kSchema. openTransactions and allocatedStatements read the monitoring tables, and many
 * tests end by checking that only the counting query's own transaction or statement is left. The
 * FirebirdOpen, FirebirdScript and FirebirdTimestamp tests build their own databases or none,
 * covering connection-error explanations, script splitting and local-time handling.
 */
#include "core/db/connection_errors.h"
#include "core/db/firebird.h"
#include "core/text/cp1252.h"
#include "support/firebird_fixture.h"

#include <QFile>
#include <ctime>
#include <ibase.h>

#include <gtest/gtest.h>

using namespace quorv8;
using namespace quorv8::db;
using quorv8::test::TempDatabase;
using Where = TempDatabase::Where;

namespace quorv8::test
{
// Readable test names in ctest.
void PrintTo(Where where, std::ostream *os)
{
    *os << (where == Where::Server ? "server" : "embedded");
}
} // namespace quorv8::test

namespace
{

// Schema each FirebirdTest database starts with. PESSOA serves the text and blob checks, with NOME
// declared WIN1252 explicitly. VALORES has one column per type for the typed round trips.
const char *const kSchema = R"(
CREATE TABLE PESSOA (
    ID INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(60) CHARACTER SET WIN1252 NOT NULL,
    SIGLA CHAR(10),
    OBS BLOB SUB_TYPE TEXT,
    DADOS BLOB SUB_TYPE BINARY
);
CREATE TABLE VALORES (
    ID INTEGER NOT NULL PRIMARY KEY,
    N18 NUMERIC(18,2), N9 NUMERIC(9,4), N4 NUMERIC(4,2), BI BIGINT, I32 INTEGER,
    DP DOUBLE PRECISION, DT DATE, TS TIMESTAMP, TM TIME, BO BOOLEAN, TXT VARCHAR(20)
);
)";

// Mixes accented letters, º, an en dash and the euro sign, each a single CP1252 byte, so its byte
// length equals its character count.
const QString kPortuguese = QStringLiteral("Ação São João – º €");

// Transactions of this attachment that are still open, the caller's own
// included.
qint64 openTransactions(Connection &c)
{
    // Because the counting query's own transaction is included, a result of 1 means nothing else
    // is left open.
    return queryValue(c, QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS "
                                        "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toInt();
}

// Statements the server still keeps for this attachment, the caller's own
// included.
qint64 allocatedStatements(Connection &c)
{
    // A result of 1 means only the statement running this query is still allocated.
    return queryValue(c, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS "
                                        "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toInt();
}

// Each test gets a new database, so no test sees another's rows.
class FirebirdTest : public ::testing::TestWithParam<Where>
{
protected:
    void SetUp() override
    {
        // Only the server case needs this check.
        if (GetParam() == Where::Server)
            QUORV8_REQUIRE_FB_SERVER();
        db = std::make_unique<TempDatabase>(GetParam());
        // kSchema is plain ASCII, so fromLatin1 reads it unchanged.
        db->runScript(QString::fromLatin1(kSchema));
    }

    Connection &conn() { return db->connection(); }

    std::unique_ptr<TempDatabase> db;
};

// Suffix of each generated test name, giving names like Engines/FirebirdTest.Name/Server.
std::string whereName(const ::testing::TestParamInfo<Where> &info)
{
    return info.param == Where::Server ? "Server" : "Embedded";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, FirebirdTest, ::testing::Values(Where::Embedded, Where::Server),
                         whereName);

TEST_P(FirebirdTest, CreatedDatabaseIsDialect3Win1252WithThePageSizeAsked)
{
    EXPECT_EQ(
        queryValue(conn(), QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")).toInt(), 3);
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(),
              8192);
    EXPECT_EQ(
        queryValue(conn(), QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"))
            .toString(),
        QStringLiteral("WIN1252"));
    // The attachment's own character set is checked separately from the database default above.
    EXPECT_EQ(queryValue(conn(), QStringLiteral(
                                     "SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A "
                                     "JOIN RDB$CHARACTER_SETS C "
                                     "ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                                     "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .toString(),
              QStringLiteral("WIN1252"));
    // TRIM drops the CHAR padding of the user name.
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE"))
                  .toString(),
              QStringLiteral("KVTZUVO8"));
    // An embedded attachment reports an empty remote protocol, and a server attachment reports one
    // starting with TCP.
    const QString protocol =
        queryValue(conn(), QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                          "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .toString();
    if (GetParam() == Where::Server)
        EXPECT_TRUE(protocol.startsWith(QStringLiteral("TCP"))) << protocol.toStdString();
    else
        EXPECT_TRUE(protocol.isEmpty()) << protocol.toStdString();
}

TEST_P(FirebirdTest, EveryTransactionIsReadCommittedRecordVersionWithWait)
{
    const QString sql =
        QStringLiteral("SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT, MON$READ_ONLY "
                       "FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    // Runs the monitoring query through s and expects exactly one row, because the current
    // transaction is the only one matched.
    auto check = [](Statement &s, const char *what) {
        s.execute();
        ASSERT_TRUE(s.next()) << what;
        EXPECT_EQ(s.value(QStringLiteral("MON$ISOLATION_MODE")).toInt(), 2)
            << what; // read committed rec version
        EXPECT_EQ(s.value(QStringLiteral("MON$LOCK_TIMEOUT")).toInt(), -1) << what; // wait
        EXPECT_EQ(s.value(QStringLiteral("MON$READ_ONLY")).toInt(), 0) << what;
        EXPECT_FALSE(s.next());
    };
    {
        // Bound only to the connection, so it runs in an implicit transaction of its own.
        Statement implicit(conn(), sql);
        check(implicit, "implicit");
    }
    {
        // The explicit transaction must get the same defaults as the implicit one.
        Transaction t(conn());
        Statement inTransaction(t, sql);
        check(inTransaction, "explicit");
        t.commit();
        EXPECT_FALSE(t.isActive());
    }
    // The implicit transactions ended with their work.
    EXPECT_EQ(openTransactions(conn()), 1);
}

TEST_P(FirebirdTest, Win1252TextRoundTripsByteExact)
{
    const QByteArray bytes = toCp1252(kPortuguese);
    // Each character must be one CP1252 byte, or the byte positions checked below would be off.
    ASSERT_EQ(bytes.size(), kPortuguese.size());

    // Through a parameter, and through the SQL text itself.
    EXPECT_EQ(conn().execute(
                  QStringLiteral("INSERT INTO PESSOA (ID, NOME, SIGLA, OBS) VALUES (?, ?, ?, ?)"),
                  {1, kPortuguese, QStringLiteral("ção"), kPortuguese + u'\n' + kPortuguese}),
              1);
    // kPortuguese contains no single quote, so plain substitution into the literal is enough.
    conn().execute(
        QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (2, '%1')").arg(kPortuguese));

    // Casting to OCTETS brings the stored bytes back unconverted as a QByteArray, so they can be
    // compared with toCp1252's output.
    Statement s(conn(),
                QStringLiteral("SELECT NOME, OCTET_LENGTH(NOME) AS BYTES, "
                               "CAST(NOME AS VARCHAR(60) CHARACTER SET OCTETS) AS RAW, SIGLA, OBS "
                               "FROM PESSOA WHERE ID = ?"));
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        s.execute({id});
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.value(0).toString(), kPortuguese);
        EXPECT_EQ(s.value(QStringLiteral("BYTES")).toInt(), bytes.size());
        const Value raw = s.value(QStringLiteral("RAW"));
        ASSERT_EQ(raw.variant().metaType().id(), QMetaType::QByteArray);
        EXPECT_EQ(raw.toBytes(), bytes);
        // Counting from 0 in "Ação São João – º €", ç is at index 1, the en dash at 14 and the
        // euro at the end.
        EXPECT_EQ(static_cast<unsigned char>(raw.toBytes().at(1)), 0xE7);  // ç
        EXPECT_EQ(static_cast<unsigned char>(raw.toBytes().at(14)), 0x96); // en dash
        EXPECT_EQ(static_cast<unsigned char>(raw.toBytes().back()), 0x80); // euro
        // Only row 1 was given SIGLA and OBS.
        if (id == 1) {
            // CHAR keeps the padding Firebird gives it.
            EXPECT_EQ(s.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("ção       "));
            EXPECT_EQ(s.value(QStringLiteral("OBS")).toString(), kPortuguese + u'\n' + kPortuguese);
        } else {
            // Row 2 left SIGLA unset, so it reads NULL.
            EXPECT_TRUE(s.value(QStringLiteral("SIGLA")).isNull());
        }
        EXPECT_FALSE(s.next());
    }
    // The accented literal in a WHERE finds both rows.
    EXPECT_EQ(
        queryValue(conn(),
                   QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE NOME = '%1'").arg(kPortuguese))
            .toInt(),
        2);
}

TEST_P(FirebirdTest, BinaryBlobAndLongTextBlobRoundTrip)
{
    QByteArray binary;
    // The 70000 bytes run past 65535. Since 7 is odd, i*7 mod 256 cycles through all 256 byte
    // values.
    for (int i = 0; i < 70000; ++i)
        binary.append(static_cast<char>(i * 7 % 256));
    QString longText;
    // Grows past 100000 characters, with non-ASCII text throughout.
    while (longText.size() < 100000)
        longText += kPortuguese + u' ';
    // The QString goes to the text blob and the QByteArray to the binary blob.
    conn().execute(
        QStringLiteral("INSERT INTO PESSOA (ID, NOME, OBS, DADOS) VALUES (1, 'x', ?, ?)"),
        {longText, binary});
    Statement s(conn(), QStringLiteral("SELECT OBS, DADOS FROM PESSOA"));
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toString(), longText);
    EXPECT_EQ(s.value(1).toBytes(), binary);
}

namespace
{

// One typed round trip. The value is inserted once as a SQL literal and once bound as a parameter,
// and both reads must give the same metatype and text.
struct TypedCase {
    const char *column;
    const char *literal; // as written in SQL
    QVariant bound;      // the same value bound as a parameter
    int type;            // QMetaType id of what comes back; 0 for NULL
    const char *text;    // Value::toString() of what comes back
};

} // namespace

TEST_P(FirebirdTest, TypedValuesReadBackExactly)
{
    const int decimalType = QMetaType::fromType<Decimal>().id();
    const QDateTime ts(QDate(2012, 12, 31), QTime(23, 59, 58, 123));
    // A bound value may differ in type from its column. Examples are strings with a dot or a comma
    // for numerics, a qint64 for N18, and a Decimal that TXT stores as text. A QDateTime bound to
    // DATE keeps only its date, and a QDate bound to TIMESTAMP reads as midnight.
    const std::vector<TypedCase> cases = {
        {"N18", "123456789012345.67", QVariant::fromValue(Decimal(12345678901234567LL, 2)),
         decimalType, "123456789012345.67"},
        {"N18", "123456789012345.67", QStringLiteral("123456789012345.67"), decimalType,
         "123456789012345.67"},
        {"N18", "-123456789012345.67", QStringLiteral("-123456789012345,67"), decimalType,
         "-123456789012345.67"},
        {"N18", "0.01", QVariant::fromValue(Decimal(1, 2)), decimalType, "0.01"},
        {"N18", "-0.01", QVariant::fromValue(Decimal(-1, 2)), decimalType, "-0.01"},
        {"N18", "1500", QVariant::fromValue<qint64>(1500), decimalType, "1500.00"},
        {"N18", "1500.5", QVariant::fromValue(Decimal(15005, 1)), decimalType, "1500.50"},
        {"N9", "12345.6789", QStringLiteral("12345.6789"), decimalType, "12345.6789"},
        {"N9", "-0.0001", QVariant::fromValue(Decimal(-1, 4)), decimalType, "-0.0001"},
        {"N4", "-12.34", QVariant::fromValue(Decimal(-1234, 2)), decimalType, "-12.34"},
        {"BI", "9223372036854775807", QVariant::fromValue<qint64>(9223372036854775807LL),
         QMetaType::LongLong, "9223372036854775807"},
        {"BI", "-9223372036854775808",
         QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min()), QMetaType::LongLong,
         "-9223372036854775808"},
        {"I32", "-2147483648", QVariant(-2147483647 - 1), QMetaType::LongLong, "-2147483648"},
        {"DP", "0.1", QVariant(0.1), QMetaType::Double, "0.1"},
        {"DP", "-1.5e300", QVariant(-1.5e300), QMetaType::Double, "-1.5e+300"},
        {"DT", "DATE '2012-02-29'", QDate(2012, 2, 29), QMetaType::QDate, "29.02.2012"},
        {"DT", "DATE '1899-12-30'", QDateTime(QDate(1899, 12, 30), QTime(10, 0)), QMetaType::QDate,
         "30.12.1899"},
        {"TS", "TIMESTAMP '2012-12-31 23:59:58.1230'", ts, QMetaType::QDateTime,
         "31.12.2012 23:59:58.123"},
        {"TS", "TIMESTAMP '2012-03-01 00:00:00'", QDate(2012, 3, 1), QMetaType::QDateTime,
         "01.03.2012 00:00:00"},
        {"TM", "TIME '13:14:15.5000'", QTime(13, 14, 15, 500), QMetaType::QTime, "13:14:15.500"},
        {"BO", "TRUE", true, QMetaType::Bool, "TRUE"},
        {"BO", "FALSE", false, QMetaType::Bool, "FALSE"},
        {"TXT", "'12.50'", QVariant::fromValue(Decimal(1250, 2)), QMetaType::QString, "12.50"},
        {"N18", "NULL", QVariant(), 0, ""},
        {"DT", "NULL", QVariant(), 0, ""},
        {"BO", "NULL", QVariant(), 0, ""},
        {"TXT", "NULL", QVariant(), 0, ""},
    };
    // Ids are handed out in pairs, literal first, so case n uses ids 2n-1 and 2n. For the first
    // case that is 1 and 2, and ORDER BY ID reads the literal row before the bound one.
    int id = 0;
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.literal);
        const QString column = QString::fromLatin1(c.column);
        const int literalId = ++id;
        const int boundId = ++id;
        // The literal is spliced into the SQL text, while the bound value goes through a
        // parameter.
        conn().execute(QStringLiteral("INSERT INTO VALORES (ID, %1) VALUES (%2, %3)")
                           .arg(column)
                           .arg(literalId)
                           .arg(QString::fromLatin1(c.literal)));
        conn().execute(QStringLiteral("INSERT INTO VALORES (ID, %1) VALUES (?, ?)").arg(column),
                       {boundId, c.bound});
        Statement s(
            conn(),
            QStringLiteral("SELECT %1 FROM VALORES WHERE ID IN (?, ?) ORDER BY ID").arg(column));
        s.execute({literalId, boundId});
        for (const char *how : {"literal", "bound"}) {
            SCOPED_TRACE(how);
            ASSERT_TRUE(s.next());
            const Value v = s.value(0);
            // A type of 0 marks the NULL cases: they need an invalid QVariant and an empty text.
            if (c.type == 0) {
                EXPECT_TRUE(v.isNull());
                EXPECT_FALSE(v.variant().isValid());
            } else {
                EXPECT_FALSE(v.isNull());
                EXPECT_EQ(v.variant().metaType().id(), c.type) << v.variant().metaType().name();
            }
            // The text carries the column's scale: 1500 into NUMERIC(18,2) reads 1500.00.
            EXPECT_EQ(v.toString(), QString::fromUtf8(c.text));
        }
        EXPECT_FALSE(s.next());
    }
    // Exactness where a double would fail.
    const Decimal big =
        queryValue(conn(), QStringLiteral("SELECT SUM(N18) FROM VALORES WHERE N18 > 1000000"))
            .toDecimal();
    EXPECT_EQ(big, Decimal(4 * 12345678901234567LL, 2));
    // ID 17 is the literal row of the ninth case, N9 = -0.0001, whose Decimal must keep scale 4.
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT N9 FROM VALORES WHERE ID = 17"))
                  .toDecimal()
                  .scale(),
              4);
}

TEST_P(FirebirdTest, ParametersThatDoNotFitTheColumnAreRefused)
{
    struct Case {
        const char *column;
        QVariant value;
        const char *message;
    };
    // Each value misses its column: 1000.00 needs more than NUMERIC(4,2)'s two integer digits, and
    // 12,34,5 has two commas. The twenty nines exceed a 64-bit integer, and qint64 max at scale 0
    // overflows when scaled to 2 decimals. 3000000000 is past INTEGER's 2147483647, 31.02.2012 is
    // no date, and 21 characters exceed VARCHAR(20).
    const std::vector<Case> cases = {
        {"N4", QStringLiteral("1000.00"), "numeric value is out of range"},
        {"N18", QStringLiteral("12,34,5"), "Valor inválido para o parâmetro 1"},
        {"N18", QStringLiteral("doze"), "não é um número válido"},
        {"N9", QStringLiteral("99999999999999999999"), "não é um número válido"},
        {"N18", QVariant::fromValue(Decimal(std::numeric_limits<qint64>::max(), 0)),
         "grande demais"},
        {"I32", QVariant::fromValue<qint64>(3000000000LL), "numeric value is out of range"},
        {"DT", QStringLiteral("31.02.2012"), "conversion error"},
        {"TXT", QString(21, u'x'), "string right truncation"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Every case must throw, and reaching ADD_FAILURE means the value was accepted.
        try {
            conn().execute(QStringLiteral("INSERT INTO VALORES (ID, %1) VALUES (1, ?)")
                               .arg(QString::fromLatin1(c.column)),
                           {c.value});
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << e.message().toStdString();
        }
    }
    // No case left a row behind.
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT COUNT(*) FROM VALORES")).toInt(), 0);
    // The failed executions left no transaction open.
    EXPECT_EQ(openTransactions(conn()), 1);
}

TEST_P(FirebirdTest, PreparedStatementIsReusedWithNewParameters)
{
    Statement insert(conn(),
                     QStringLiteral("INSERT INTO PESSOA (ID, NOME, SIGLA) VALUES (?, ?, ?)"));
    // The three ? markers are already counted before the first execute.
    ASSERT_EQ(insert.parameterCount(), 3);
    insert.execute({1, QStringLiteral("Ana"), QStringLiteral("A")});
    EXPECT_EQ(insert.rowsAffected(), 1);
    // A null QVariant binds SQL NULL to SIGLA.
    insert.execute({2, QStringLiteral("Bruno de Almeida Sá"), QVariant()});
    // Only the first parameter changes; the others keep their values.
    insert.bind(0, 3);
    insert.execute();
    EXPECT_EQ(insert.rowsAffected(), 1);

    Statement select(
        conn(), QStringLiteral(
                    "SELECT ID, NOME, SIGLA FROM PESSOA WHERE NOME STARTING WITH ? ORDER BY ID"));
    // STARTING WITH matches only rows 2 and 3.
    select.execute({QStringLiteral("Bruno")});
    QList<qint64> ids;
    while (select.next()) {
        ids << select.value(0).toInt();
        EXPECT_EQ(select.value(1).toString(), QStringLiteral("Bruno de Almeida Sá"));
        EXPECT_TRUE(select.value(2).isNull());
    }
    EXPECT_EQ(ids, (QList<qint64>{2, 3}));

    // A new execution while rows remain: the old cursor goes away.
    select.execute({QString()});
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.value(0).toInt(), 1);
    // Firebird refuses an argument longer than the column (through a server
    // on the first fetch); the statement stays usable.
    try {
        // Both calls sit inside the try because the error may come from either one.
        select.execute({QStringLiteral(
            "Bruno de Almeida Sá, que não cabe em sessenta caracteres de jeito nenhum")});
        select.next();
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("string right truncation")))
            << e.message().toStdString();
    }
    select.execute({QStringLiteral("Ana")});
    ASSERT_TRUE(select.next());
    // SIGLA is CHAR(10), so "A" comes back followed by nine spaces.
    EXPECT_EQ(select.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("A         "));
    EXPECT_FALSE(select.next());
    EXPECT_EQ(openTransactions(conn()), 1);
}

TEST_P(FirebirdTest, ColumnsAreFoundByNameWhateverTheCase)
{
    conn().execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (7, 'Sete')"));
    // The unquoted alias comes back upper-case, while the quoted one keeps its case.
    Statement s(conn(), QStringLiteral("SELECT ID, NOME AS Apelido, 1 AS \"Quoted\" FROM PESSOA"));
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.columnCount(), 3);
    EXPECT_EQ(s.columnName(1), QStringLiteral("APELIDO"));
    EXPECT_EQ(s.columnName(2), QStringLiteral("Quoted"));
    for (const char *name : {"id", "Id", "ID"})
        EXPECT_EQ(s.value(QString::fromLatin1(name)).toInt(), 7) << name;
    for (const char *name : {"apelido", "APELIDO", "ApElIdO"})
        EXPECT_EQ(s.value(QString::fromLatin1(name)).toString(), QStringLiteral("Sete")) << name;
    EXPECT_EQ(s.columnIndex(QStringLiteral("quoted")), 2);
    EXPECT_EQ(s.columnIndex(QStringLiteral("NOME")), 1); // the column behind the alias
    EXPECT_EQ(s.columnIndex(QStringLiteral("NADA")), -1);
    // An unknown name gives -1 from columnIndex but throws from value, and so does an index past
    // the last column.
    EXPECT_THROW(s.value(QStringLiteral("NADA")), DbError);
    EXPECT_THROW(s.value(3), DbError);
}

TEST_P(FirebirdTest, FailingStatementsReportFirebirdsTextAndLeaveTheConnectionUsable)
{
    // Row ID 1 makes the duplicate-key case fail, and it gives the divide-by-zero case its zero: 1
    // / (1 - 1).
    conn().execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'Um')"));
    struct Case {
        const char *sql;
        QVariantList params;
        const char *text;
        int sqlCode;
    };
    const std::vector<Case> cases = {
        {"SELECT NADA FROM PESSOA", {}, "Column unknown", -206},
        {"SELEC 1 FROM RDB$DATABASE", {}, "Token unknown", -104},
        {"SELECT 1 FROM TABELA_QUE_NAO_EXISTE", {}, "Table unknown", -204},
        {"INSERT INTO PESSOA (ID, NOME) VALUES (?, ?)",
         {1, QStringLiteral("Outro")},
         "violation of PRIMARY or UNIQUE KEY",
         -803},
        {"INSERT INTO PESSOA (ID, NOME) VALUES (?, ?)", {2, QVariant()}, "validation error", -625},
        // Fails while fetching, with the cursor open.
        {"SELECT 1 / (ID - 1) FROM PESSOA", {}, "divide by zero", -802},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // The Statement is built inside the try because a bad SQL text may already fail there.
        try {
            Statement s(conn(), QString::fromLatin1(c.sql));
            s.execute(c.params);
            // Drains the cursor so that an error raised while fetching surfaces too.
            while (s.next()) {
            }
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.text)))
                << e.message().toStdString();
            EXPECT_EQ(e.sqlCode(), c.sqlCode);
            EXPECT_NE(e.gdsCode(), 0);
            // what() carries the same text as message().
            EXPECT_STREQ(e.what(), e.message().toStdString().c_str());
        }
        // After each failure only the counting query's own transaction and statement remain, so
        // the failed Statement released both of its own.
        EXPECT_EQ(openTransactions(conn()), 1);
        EXPECT_EQ(allocatedStatements(conn()), 1);
    }
    // Only the first row survives, because the refused inserts added nothing.
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT LIST(NOME) FROM PESSOA")).toString(),
              QStringLiteral("Um"));
    // Closing still works after all these failures.
    conn().close();
    EXPECT_FALSE(conn().isOpen());
}

TEST_P(FirebirdTest, ExplicitTransactionCommitsOrDiscardsItsWork)
{
    // A second attachment sees only committed work.
    Connection other;
    other.open(db->params());
    auto count = [&](Connection &c) {
        return queryValue(c, QStringLiteral("SELECT COUNT(*) FROM PESSOA")).toInt();
    };
    {
        Transaction t(conn());
        Statement s(t, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (?, ?)"));
        s.execute({1, QStringLiteral("Um")});
        s.execute({2, QStringLiteral("Dois")});
        // Even this same connection, querying outside t, does not see t's uncommitted rows.
        EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT COUNT(*) FROM PESSOA")).toInt(), 0);
        EXPECT_EQ(count(other), 0);
        t.rollback();
        EXPECT_FALSE(t.isActive());
        // A statement whose transaction was rolled back cannot run again.
        EXPECT_THROW(s.execute({3, QStringLiteral("Três")}), DbError);
    }
    EXPECT_EQ(count(other), 0);
    {
        Transaction t(conn());
        Statement s(t, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (?, ?)"));
        s.execute({1, QStringLiteral("Um")});
        t.commit();
        // A second commit of the same transaction throws.
        EXPECT_THROW(t.commit(), DbError);
    }
    EXPECT_EQ(count(other), 1);
    {
        Transaction t(conn()); // rolled back when it goes out of scope
        Statement s(t, QStringLiteral("DELETE FROM PESSOA"));
        s.execute();
        // The delete reaches the committed row, yet the rollback at scope end keeps it.
        EXPECT_EQ(s.rowsAffected(), 1);
    }
    EXPECT_EQ(count(other), 1);
    EXPECT_EQ(openTransactions(conn()), 1);
}

// Queries read side by side in a snapshot agree with each other while
// another connection keeps committing; the snapshot reads only.
TEST_P(FirebirdTest, SnapshotSeesTheDatabaseAsItWasWhenItBegan)
{
    Connection other;
    other.open(db->params());
    other.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'Um')"));

    // A snapshot transaction is read-only, which the insert below confirms by throwing.
    Transaction snapshot(conn(), Isolation::Snapshot);
    Statement count(snapshot, QStringLiteral("SELECT COUNT(*) FROM PESSOA"));
    Statement mode(snapshot, QStringLiteral("SELECT MON$ISOLATION_MODE, MON$READ_ONLY FROM "
                                            "MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = "
                                            "CURRENT_TRANSACTION"));
    mode.execute();
    ASSERT_TRUE(mode.next());
    EXPECT_EQ(mode.value(0).toInt(), 1); // concurrency
    EXPECT_EQ(mode.value(1).toInt(), 1);
    // Each cursor is closed before count is executed again in the same snapshot.
    mode.close();
    count.execute();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
    count.close();

    // Committed by the other attachment after the snapshot began. The snapshot still counts 1,
    // while a fresh implicit query counts 2.
    other.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (2, 'Dois')"));
    count.execute();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
    count.close();
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT COUNT(*) FROM PESSOA")).toInt(), 2);

    Statement insert(snapshot, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'Três')"));
    EXPECT_THROW(insert.execute(), DbError);
    // Committing the read-only snapshot succeeds. Another attachment still counts 2, so the
    // refused insert wrote nothing.
    snapshot.commit();
    EXPECT_EQ(queryValue(other, QStringLiteral("SELECT COUNT(*) FROM PESSOA")).toInt(), 2);
}

TEST_P(FirebirdTest, CloseRollsBackWhatIsStillOpenAndNeverThrows)
{
    conn().execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'Um')"));
    conn().execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (2, 'Dois')"));
    // An open cursor in an implicit transaction and an explicit transaction with uncommitted work
    // are both alive when close runs.
    auto cursor = std::make_unique<Statement>(conn(), QStringLiteral("SELECT ID FROM PESSOA"));
    cursor->execute();
    ASSERT_TRUE(cursor->next());
    auto t = std::make_unique<Transaction>(conn());
    auto insert = std::make_unique<Statement>(
        *t, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'Três')"));
    insert->execute();

    EXPECT_NO_THROW(conn().close());
    EXPECT_FALSE(conn().isOpen());
    EXPECT_FALSE(t->isActive());
    // Every object tied to the closed attachment throws when used.
    EXPECT_THROW(cursor->execute(), DbError);
    EXPECT_THROW(insert->execute(), DbError);
    EXPECT_THROW(t->commit(), DbError);
    // Preparing a new statement on the closed connection throws as well.
    EXPECT_THROW(Statement(conn(), QStringLiteral("SELECT 1 FROM RDB$DATABASE")), DbError);
    // A second close on an already closed connection does not throw either.
    EXPECT_NO_THROW(conn().close());
    // The statements and the transaction are destroyed while the connection is still closed.
    cursor.reset();
    insert.reset();
    t.reset();

    // Only the two implicit inserts were kept, since close rolled back row 3.
    conn().open(db->params());
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT COUNT(*) FROM PESSOA")).toInt(), 2);
}

TEST_P(FirebirdTest, ScriptsRunStatementByStatementWithSetTerm)
{
    // The script includes comments containing the terminator, doubled quotes inside a literal and
    // an explicit COMMIT WORK. It also wraps a procedure body in SET TERM and ends with a
    // statement that has no terminator.
    db->runScript(QStringLiteral(R"(
-- a comment; with a semicolon
CREATE TABLE LOG_X (ID INTEGER, TXT VARCHAR(40));
/* block comment ; 'quoted' */
INSERT INTO LOG_X VALUES (1, 'a;b ''c'' d');
COMMIT WORK;
SET TERM ^ ;
CREATE PROCEDURE DOBRO (N INTEGER) RETURNS (R INTEGER) AS
BEGIN
  R = N * 2; -- inside the body
  SUSPEND;
END^
SET TERM ; ^
INSERT INTO LOG_X SELECT R, 'proc' FROM DOBRO(21);
INSERT INTO LOG_X VALUES (3, 'sem terminador no fim'))"));
    Statement s(conn(), QStringLiteral("SELECT ID, TXT FROM LOG_X ORDER BY ID"));
    s.execute();
    QStringList rows;
    while (s.next())
        rows << s.value(0).toString() + u'=' + s.value(1).toString();
    // Ordered by ID, so the procedure's 42 comes last.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("1=a;b 'c' d"), QStringLiteral("3=sem terminador no fim"),
                           QStringLiteral("42=proc")}));
    // Each statement was committed: another connection sees the procedure.
    Connection other;
    // The other attachment can call DOBRO, so the procedure was committed.
    other.open(db->params());
    EXPECT_EQ(queryValue(other, QStringLiteral("SELECT R FROM DOBRO(?)"), {5}).toInt(), 10);
}

TEST_P(FirebirdTest, ScriptStopsAtTheFirstFailingStatement)
{
    // The second insert repeats ID 1.
    EXPECT_THROW(db->runScript(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'a');\n"
                                              "INSERT INTO PESSOA (ID, NOME) VALUES (1, 'b');\n"
                                              "INSERT INTO PESSOA (ID, NOME) VALUES (2, 'c');")),
                 DbError);
    // Only "a" remains: the first statement was kept and the third never ran.
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT LIST(NOME) FROM PESSOA")).toString(),
              QStringLiteral("a"));
}

TEST_P(FirebirdTest, QueryValueAndProcedureOutputs)
{
    // An empty result gives a null value rather than throwing.
    EXPECT_TRUE(queryValue(conn(), QStringLiteral("SELECT NOME FROM PESSOA")).isNull());
    // 10,25 with a comma, cast to NUMERIC(15,2) and doubled, gives 20.50.
    EXPECT_EQ(queryValue(conn(),
                         QStringLiteral("SELECT CAST(? AS NUMERIC(15,2)) * 2 FROM RDB$DATABASE"),
                         {QStringLiteral("10,25")})
                  .toDecimal(),
              Decimal(2050, 2));
    db->runScript(
        QStringLiteral("SET TERM ^ ;\n"
                       "CREATE PROCEDURE SOMA (A INTEGER, B INTEGER) RETURNS (S INTEGER) AS\n"
                       "BEGIN S = A + B; END^\n"
                       "SET TERM ; ^\n"));
    // EXECUTE PROCEDURE returns its outputs as one row, read with next like a select.
    Statement p(conn(), QStringLiteral("EXECUTE PROCEDURE SOMA ?, ?"));
    p.execute({2, 3});
    ASSERT_TRUE(p.next());
    // Output parameter names also match case-insensitively.
    EXPECT_EQ(p.value(QStringLiteral("s")).toInt(), 5);
    EXPECT_FALSE(p.next());
    Statement r(
        conn(),
        QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (?, ?) RETURNING ID * 10 AS DEZ"));
    // RETURNING makes the insert yield one row: ID 4 times 10.
    r.execute({4, QStringLiteral("Quatro")});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("DEZ")).toInt(), 40);
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = 4")).toString(),
              QStringLiteral("Quatro"));
    EXPECT_EQ(openTransactions(conn()), 1);
}

// --- Opening databases that are not there -----------------------------------

namespace
{

// Expects params to fail to open, copies the error out and returns its explanation. An unexpected
// success records a test failure and returns an empty string.
QString openError(const ConnectionParams &params, DbError *error)
{
    Connection c;
    try {
        c.open(params);
    } catch (const DbError &e) {
        *error = e;
        EXPECT_FALSE(c.isOpen());
        return explainConnectionError(e, params.database);
    }
    ADD_FAILURE() << "opened " << params.database.toStdString();
    return QString();
}

// An explanation must start with the given sentence and end with the raw message on a line of its
// own.
void expectExplained(const QString &explanation, const DbError &error, const QString &start)
{
    EXPECT_TRUE(explanation.startsWith(start)) << explanation.toStdString();
    EXPECT_TRUE(explanation.endsWith(u'\n' + error.message())) << explanation.toStdString();
    EXPECT_FALSE(error.message().isEmpty());
}

} // namespace

TEST(FirebirdOpen, MissingEmbeddedDatabaseIsExplained)
{
    // Used only for its folder, because the path below points into a subfolder that does not
    // exist.
    TempDatabase db;
    ConnectionParams p;
    p.database = db.folder() + QStringLiteral("/nao_existe/ZUVO2012.FDB");
    DbError error(QString{});
    const QString explanation = openError(p, &error);
    expectExplained(explanation, error,
                    QStringLiteral("Base de dados não encontrada: ") + p.database);
    EXPECT_TRUE(error.message().contains(QStringLiteral("I/O error")))
        << error.message().toStdString();
}

// A file that is there but holds no usable database is not "not found".
TEST(FirebirdOpen, FileThatIsNoUsableDatabaseIsExplained)
{
    TempDatabase db;
    // A real database is created and closed so its file can be read whole.
    db.runScript(QStringLiteral("CREATE TABLE T (I INTEGER);"));
    db.connection().close();
    QFile real(db.path());
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray database = real.readAll();
    real.close();
    // Four files that exist but cannot be opened: garbage bytes, an empty file, the first 100
    // bytes of a database and half of one.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray(20000, 'x')},
        {"empty", QByteArray()},
        {"truncated header", database.left(100)},
        {"truncated half-way", database.left(database.size() / 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, named after the case.
        const QString path = db.folder() + QStringLiteral("/%1.fdb").arg(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ConnectionParams p;
        p.database = path;
        DbError error(QString{});
        expectExplained(openError(p, &error), error,
                        QStringLiteral("O arquivo da base de dados existe, mas não é uma base de "
                                       "dados Firebird utilizável (está vazio, truncado ou é de "
                                       "outro tipo): ") +
                            path);
    }
}

#ifndef Q_OS_WIN
TEST(FirebirdOpen, BackslashesInALocalPathAreSeparators)
{
    TempDatabase db;
    db.runScript(QStringLiteral("CREATE TABLE T (I INTEGER);"));
    Connection c;
    ConnectionParams p = db.params();
    // Every slash becomes a backslash, then the leading one is restored. For example, /tmp/a/b.fdb
    // becomes \tmp\a\b.fdb and then /tmp\a\b.fdb.
    p.database.replace(u'/', u'\\');
    p.database.replace(0, 1, u'/'); // keep it absolute
    c.open(p);
    EXPECT_EQ(queryValue(c, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}
#endif

TEST(FirebirdOpen, ServerErrorsAreExplained)
{
    QUORV8_REQUIRE_FB_SERVER();
    TempDatabase db(Where::Server);
    struct Case {
        const char *name;
        ConnectionParams params;
        QString start;
    };
    ConnectionParams wrongPassword = db.params();
    wrongPassword.password = QStringLiteral("errada");
    ConnectionParams unknownUser = db.params();
    unknownUser.user = QStringLiteral("NINGUEM");
    ConnectionParams noServer = db.params();
    // The host/port form names port 3999, where the test expects no server to listen.
    noServer.database = QStringLiteral("localhost/3999:") + db.path();
    ConnectionParams missing = db.params();
    // A server path under a folder that does not exist.
    missing.database =
        quorv8::test::firebirdServer() + QStringLiteral(":/tmp/quorv8-nao-existe/ZUVO2012.FDB");
    const QString emptyPath = db.folder() + QStringLiteral("/vazio.fdb");
    QFile emptyFile(emptyPath);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    // Readable and writable by others, so a server running as another user can open the empty
    // file.
    emptyFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadOther | QFileDevice::WriteOther);
    ConnectionParams empty = db.params();
    empty.database = quorv8::test::firebirdServer() + u':' + emptyPath;
    const std::vector<Case> cases = {
        {"wrong password", wrongPassword, QStringLiteral("Usuário ou senha inválidos")},
        {"unknown user", unknownUser, QStringLiteral("Usuário ou senha inválidos")},
        {"no server on the port", noServer,
         QStringLiteral("Não foi possível conectar ao servidor localhost")},
        {"missing file", missing,
         QStringLiteral("Base de dados não encontrada: ") + missing.database},
        {"empty file", empty,
         QStringLiteral("O arquivo da base de dados existe, mas não é uma base de dados Firebird "
                        "utilizável")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbError error(QString{});
        expectExplained(openError(c.params, &error), error, c.start);
    }
    // The server still serves the database afterwards.
    Connection ok;
    ok.open(db.params());
    EXPECT_EQ(queryValue(ok, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
}

TEST(FirebirdOpen, ExplanationsForKnownErrorCodes)
{
    struct Case {
        DbError error;
        QString database;
        QString start;
    };
    // Each case pairs a message and Firebird codes with a database string. The explanation's
    // opening depends on the error code, and an error built from a message alone gets the generic
    // opening.
    const std::vector<Case> cases = {
        {DbError(QStringLiteral(
                     "Unable to complete network request to host \"srv\".\n-Failed to establish a "
                     "connection."),
                 -902, isc_network_error),
         QStringLiteral("srv/3051:C:\\ZUVO_8\\BASE\\ARQ2012\\ZUVO2012.FDB"),
         QStringLiteral(
             "Não foi possível conectar ao servidor srv da base de dados srv/3051:C:\\ZUVO_8")},
        {DbError(QStringLiteral("Your user name and password are not defined."), -902, isc_login),
         QStringLiteral("srv:C:\\ZUVO2012.FDB"),
         QStringLiteral("Usuário ou senha inválidos para a base de dados")},
        {DbError(QStringLiteral("database C:\\ZUVO2012.FDB shutdown"), -902, isc_shutdown),
         QStringLiteral("C:\\ZUVO2012.FDB"), QStringLiteral("A base de dados está bloqueada")},
        {DbError(
             QStringLiteral(
                 "I/O error during \"CreateFile (open)\" operation for file \"C:\\X.FDB\"\n"
                 "-Error while trying to open file\n-The system cannot find the file specified."),
             -902, isc_io_error),
         QStringLiteral("C:\\X.FDB"), QStringLiteral("Base de dados não encontrada: C:\\X.FDB")},
        {DbError(QStringLiteral("something else")), QStringLiteral("x.fdb"),
         QStringLiteral("Não foi possível abrir a base de dados x.fdb")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.message().toStdString());
        expectExplained(explainConnectionError(c.error, c.database), c.error, c.start);
    }
    EXPECT_EQ(serverOfDatabase(QStringLiteral("C:\\ZUVO\\X.FDB")), QString());
    EXPECT_EQ(serverOfDatabase(QStringLiteral("/srv/x.fdb")), QString());
    EXPECT_EQ(serverOfDatabase(QStringLiteral("inet://srv:3051/x")), QStringLiteral("srv"));
    EXPECT_EQ(serverOfDatabase(QStringLiteral("192.168.0.2:/x.fdb")),
              QStringLiteral("192.168.0.2"));
}

TEST(FirebirdScript, SplitsOnTheTerminatorOutsideCommentsAndQuotes)
{
    struct Case {
        const char *script;
        QStringList statements;
    };
    // Empty statements are dropped, and a comment before a statement stays part of it. SET TERM
    // changes the terminator for what follows. SET AUTODDL, COMMIT, SET SQL DIALECT and SET NAMES
    // are dropped, while SET GENERATOR is kept.
    const std::vector<Case> cases = {
        {"A;B;;  C", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"SELECT ';' FROM X; SELECT \"A;B\" FROM Y",
         {QStringLiteral("SELECT ';' FROM X"), QStringLiteral("SELECT \"A;B\" FROM Y")}},
        {"SELECT 'it''s; fine' FROM X;", {QStringLiteral("SELECT 'it''s; fine' FROM X")}},
        {"-- x; y\nA; /* ; */ B;", {QStringLiteral("-- x; y\nA"), QStringLiteral("/* ; */ B")}},
        {"set term !! ;\nP1; P2 !!\nSET TERM ; !!\nQ;",
         {QStringLiteral("P1; P2"), QStringLiteral("Q")}},
        {"SET AUTODDL ON; COMMIT; commit work; SET SQL DIALECT 3; SET NAMES WIN1252; SET GENERATOR "
         "G TO 5;",
         {QStringLiteral("SET GENERATOR G TO 5")}},
        {"/* only a comment */ ; -- and another", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(splitScript(QString::fromLatin1(c.script)), c.statements);
    }
}

namespace
{

// Switches the process's local time zone for one test.
class LocalZone
{
public:
    // Remembers whether TZ was set and its old value, then sets the new zone. tzset makes the C
    // library reread TZ.
    explicit LocalZone(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Puts TZ back as it was, unsetting it if it had not been set.
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(FirebirdTimestamp, WallClockInADaylightSavingGapIsKept)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/zoneinfo/America/Sao_Paulo")))
        << "tzdata missing";
    LocalZone zone("America/Sao_Paulo"); // 2018-11-04 00:00 did not exist there
    TempDatabase db;
    // Two literals and one parameter: a time inside the gap, an ordinary local time, and a value
    // given in UTC.
    Statement s(db.connection(),
                QStringLiteral("SELECT TIMESTAMP '2018-11-04 00:00:00', "
                               "TIMESTAMP '2018-11-05 08:30:00', CAST(? AS TIMESTAMP) "
                               "FROM RDB$DATABASE"));
    // The UTC value bound to TIMESTAMP must keep its wall-clock fields, 00:00:05, as checked at
    // the end.
    s.execute({QDateTime(QDate(2018, 11, 4), QTime(0, 0, 5), Qt::UTC)});
    ASSERT_TRUE(s.next());
    // A local time that never existed must still come back valid, with its date and time fields
    // intact.
    const QDateTime gap = s.value(0).toDateTime();
    EXPECT_TRUE(gap.isValid());
    EXPECT_EQ(gap.date(), QDate(2018, 11, 4));
    EXPECT_EQ(gap.time(), QTime(0, 0));
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("04.11.2018 00:00:00"));
    const QDateTime normal = s.value(1).toDateTime();
    // Ordinary timestamps come back in local time.
    EXPECT_EQ(normal.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(normal, QDateTime(QDate(2018, 11, 5), QTime(8, 30)));
    EXPECT_EQ(s.value(2).toString(), QStringLiteral("04.11.2018 00:00:05"));
}
