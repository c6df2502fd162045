/*
 * Builds a throwaway installation inside a QTemporaryDir: the folder tree, a zuvo.ini naming the
 * base folder, Firebird databases created from the schema and fixture scripts, and optionally a
 * revenue-code data file. The constructor ends by pointing Configuration at the new ini, and the
 * destructor clears that override, so configuration readers see this installation while it lives.
 */
#include "support/installation.h"

#include "core/data/memtable.h"
#include "core/data/xml_data_file.h"
#include "core/db/firebird.h"
#include "core/shell/config.h"

#include <QDir>
#include <QFile>

namespace quorv8::test
{

namespace
{

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// Creates an empty database at the path, then runs each script in the given order on the same
// connection before closing it.
void createDatabase(const QString &path, const QStringList &scripts)
{
    db::Connection c;
    db::ConnectionParams p;
    p.database = path;
    c.create(p);
    for (const QString &s : scripts)
        c.executeScript(s);
    c.close();
}

} // namespace

Installation::Installation() : Installation(Options())
{
}

Installation::Installation(const Options &o) : m_dir(std::make_unique<QTemporaryDir>())
{
    const QString base = root() + QStringLiteral("/ZUVO_8/BASE/");
    QDir().mkpath(base + QStringLiteral("ARQ2012"));
    QDir().mkpath(root() + QStringLiteral("/ZUVO_8/TABDEF"));
    QDir().mkpath(outputFolder());

    QFile ini(configFile());
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write zuvo.ini");
    // Caminho_Base_Dados is the BASE folder with its trailing slash, and its ARQ<year> subfolders
    // hold the databases.
    ini.write(QStringLiteral("[ZUVO]\r\nAno=2012\r\nCaminho_Base_Dados=%1\r\n").arg(base).toUtf8());
    ini.close();

    const QString schema = readText(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
    const QString tiny = readText(QStringLiteral(QUORV8_TEST_DATA_DIR "/fixtures/tiny.sql"));
    QStringList scripts{schema, tiny};
    // The extra SQL runs last, after the schema and the fixture, so it can rely on their tables
    // and rows.
    if (!o.extraSql.isEmpty())
        scripts << o.extraSql;
    createDatabase(databasePath(2012), scripts);
    if (o.previousYear) {
        QDir().mkpath(base + QStringLiteral("ARQ2011"));
        // The previous year gets only the schema, so its tables exist but hold no fixture rows.
        createDatabase(databasePath(2011), {schema});
    }
    if (o.revenueCodes) {
        MemTable codes;
        codes.setFields({FieldDef(QStringLiteral("CODRE"), FieldType::String, 8),
                         FieldDef(QStringLiteral("NOMRE"), FieldType::String, 100),
                         FieldDef(QStringLiteral("MOV"), FieldType::String, 1)});
        codes.appendRow({QStringLiteral("11120200"), QStringLiteral("IPTU"), QStringLiteral("1")});
        codes.appendRow({QStringLiteral("17210000"), QStringLiteral("TRANSFERÊNCIAS DA UNIÃO"),
                         QStringLiteral("0")});
        saveDataFile(codes, root() + QStringLiteral("/ZUVO_8/TABDEF/CODRE_QUORV.XML"));
    }
    Configuration::setFilePath(configFile());
}

Installation::~Installation()
{
    Configuration::setFilePath(QString());
}

QString Installation::root() const
{
    return m_dir->path();
}

QString Installation::configFile() const
{
    return root() + QStringLiteral("/zuvo.ini");
}

QString Installation::databasePath(int year) const
{
    // For example, year 2012 gives <root>/ZUVO_8/BASE/ARQ2012/ZUVO2012.FDB, inside the folder the
    // constructor creates.
    return root() + QStringLiteral("/ZUVO_8/BASE/ARQ%1/ZUVO%1.FDB").arg(year);
}

QString Installation::outputFolder() const
{
    return root() + QStringLiteral("/saida/");
}

} // namespace quorv8::test
