#pragma once

// The SIAI stand-in of the tests: an SQLite file built from
// db/siai_schema.sql and db/siai_fieldlists.sql.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <utility>

class QTemporaryDir;

namespace quorv8::test
{

// Statements of an SQL script: "--" comments dropped, split on ';' outside
// quotes.
QStringList splitSqlScript(const QString &script);

// A connection of its own to an SQLite file, for setting up and checking.
class SqliteFile
{
public:
    explicit SqliteFile(const QString &path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // Runs each statement of the script; fails the test on an error.
    void run(const QString &script);
    int exec(const QString &sql, const QVariantList &params = {});
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {});
    QVariant value(const QString &sql, const QVariantList &params = {});
    // SELECT COUNT(*) FROM `from` (a table and its conditions).
    int count(const QString &from, const QVariantList &params = {});

private:
    QString m_name;
};

// Creates the SIAI database, tables and the court's field lists.
void createSiaiDatabase(const QString &path);

// A statement data file with the given fields (name, fieldtype) and rows
// (one text per field; an empty text leaves the attribute out).
void writePacket(const QString &path, const QList<std::pair<QString, QString>> &fields,
                 const QList<QStringList> &rows);

// A local installation for fiscal year 2012 of the tiny accounting fixture:
// a configuration file (made the program's), the data directory with the
// statement data files of tests/data/siai, the SIAI database and an output
// folder, all in a temporary folder.
class SiaiInstallation
{
public:
    static QString cnpj() { return QStringLiteral("13.456.789/0001-31"); }

    explicit SiaiInstallation(const QString &siaiFileName = QStringLiteral("Siai.db"));
    ~SiaiInstallation();
    SiaiInstallation(const SiaiInstallation &) = delete;
    SiaiInstallation &operator=(const SiaiInstallation &) = delete;

    // Rewrites the configuration; an empty section leaves the SIAI path out.
    void writeIni(const QString &siaiSection, const QString &siaiPath);
    QString defaultSection() const { return QStringLiteral("SIAI2012 ") + cnpj(); }

    QString root;     // ends with '/'
    QString dataDir;  // "D", ends with '/'
    QString siaiPath; // the SIAI database
    QString iniPath;
    QString outDir; // ends with '/'

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace quorv8::test
