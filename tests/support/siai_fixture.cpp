/*
 * Sets up the SQLite SIAI database and its surroundings for tests. SqliteFile holds a uniquely
 * named Qt SQL connection to one file and turns every prepare or execution error into a test
 * failure. createSiaiDatabase uses it to build a fresh database from two schema scripts, and
 * writePacket writes statement data files as XML. SiaiInstallation lays out a temporary folder
 * with copied data files, that database and a zuvo.ini, and points Configuration at the ini while
 * it lives.
 */
#include "support/siai_fixture.h"

#include "core/db/firebird.h"

#include "core/shell/config.h"
#include "support/temp_dir.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

namespace quorv8::test
{

SqliteFile::SqliteFile(const QString &path)
{
    // A process-wide atomic counter gives each connection a distinct name, such as test-sqlite-0
    // then test-sqlite-1. Qt keys connections by name, and several SqliteFile objects can be open
    // at once.
    static QAtomicInt counter;
    m_name = QStringLiteral("test-sqlite-%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

SqliteFile::~SqliteFile()
{
    {
        // This handle lives only in the inner block because removeDatabase below expects no
        // QSqlDatabase copy of the connection to be left in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void SqliteFile::run(const QString &script)
{
    for (const QString &statement : db::splitScript(script))
        exec(statement);
}

int SqliteFile::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // Parameters bind by position, so params[0] fills the first placeholder.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.numRowsAffected();
}

QList<QVariantList> SqliteFile::rows(const QString &sql, const QVariantList &params)
{
    QList<QVariantList> out;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

QVariant SqliteFile::value(const QString &sql, const QVariantList &params)
{
    const QList<QVariantList> r = rows(sql, params);
    // Returns the first column of the first row, or a null QVariant when the query returns no rows
    // or no columns.
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

int SqliteFile::count(const QString &from, const QVariantList &params)
{
    // For example, count("T WHERE A = ?", {1}) runs "SELECT COUNT(*) FROM T WHERE A = ?" with 1
    // bound.
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + from, params).toInt();
}

void createSiaiDatabase(const QString &path)
{
    // Removing any earlier file makes the scripts run against an empty database, all inside one
    // transaction.
    QFile::remove(path);
    SqliteFile db(path);
    // One commit: a busy disk makes every separate one slow.
    db.exec(QStringLiteral("BEGIN"));
    for (const char *name : {"siai_schema.sql", "siai_fieldlists.sql"}) {
        QFile f(QStringLiteral(QUORV8_SOURCE_DIR "/db/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        db.run(QString::fromUtf8(f.readAll()));
    }
    db.exec(QStringLiteral("COMMIT"));
}

void writePacket(const QString &path, const QList<std::pair<QString, QString>> &fields,
                 const QList<QStringList> &rows)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    QXmlStreamWriter w(&f);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const auto &[name, type] : fields) {
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), name);
        w.writeAttribute(QStringLiteral("fieldtype"), type);
        // String fields get a width of 100, and fixed fields get two decimals in a width of 15.
        // Other types get no size attributes.
        if (type == u"string")
            w.writeAttribute(QStringLiteral("WIDTH"), QStringLiteral("100"));
        if (type == u"fixed") {
            w.writeAttribute(QStringLiteral("DECIMALS"), QStringLiteral("2"));
            w.writeAttribute(QStringLiteral("WIDTH"), QStringLiteral("15"));
        }
    }
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (const QStringList &row : rows) {
        // Each row is an empty ROW element whose attributes are its non-empty values, each named
        // by the field at the same position. Values beyond the field list are ignored.
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (int i = 0; i < row.size() && i < fields.size(); ++i) {
            if (!row[i].isEmpty())
                w.writeAttribute(fields[i].first, row[i]);
        }
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
}

SiaiInstallation::SiaiInstallation(const QString &siaiFileName) : m_dir(makeTempDir())
{
    EXPECT_TRUE(m_dir->isValid());
    root = m_dir->path() + u'/';
    dataDir = root + QStringLiteral("ARQ2012/");
    outDir = root + QStringLiteral("out/");
    iniPath = root + QStringLiteral("zuvo.ini");
    siaiPath = root + siaiFileName;
    QDir().mkpath(dataDir);
    QDir().mkpath(outDir);
    const QDir source(QStringLiteral(QUORV8_TEST_DATA_DIR "/siai"));
    // Only files matching *.XML in tests/data/siai are copied into the year's data folder.
    for (const QString &name : source.entryList({QStringLiteral("*.XML")}, QDir::Files))
        EXPECT_TRUE(QFile::copy(source.filePath(name), dataDir + name)) << name.toStdString();
    createSiaiDatabase(siaiPath);
    // The default section is "SIAI2012 13.456.789/0001-31", and its Caminho is the new database.
    writeIni(defaultSection(), siaiPath);
    Configuration::setFilePath(iniPath);
}

SiaiInstallation::~SiaiInstallation()
{
    Configuration::setFilePath(QString());
}

void SiaiInstallation::writeIni(const QString &siaiSection, const QString &path)
{
    QFile f(iniPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each call truncates and rewrites the file. The ZUVO section always comes first, followed by
    // the SIAI section only when one is named.
    QByteArray text = "[ZUVO]\r\nAno=2012\r\nCaminho_Base_Dados=" + root.toUtf8() + "\r\n";
    if (!siaiSection.isEmpty())
        text += "[" + siaiSection.toUtf8() + "]\r\nCaminho=" + path.toUtf8() + "\r\n";
    f.write(text);
}

} // namespace quorv8::test
