/*
 * Builds throwaway installations for the fault tests and copies them per case. FaultTemplate takes
 * an Installation, moves it into its own temporary folder and rewrites its ini to point at the new
 * root. It then adds the SIAI section, the statement XML files and the SIAI database, runs the
 * executable once with every file and annex, and records the output folder and the SIAI tables.
 * SiteCopy clones that tree for each case and repoints the ini at the clone. siaiContents turns a
 * SIAI file into sorted text rows, so two states compare without regard to row order.
 */
#include "support/fault_site.h"

#include "support/installation.h"
#include "support/siai_fixture.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace quorv8::test
{

namespace
{

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write is reported the same way as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void copyTree(const QString &from, const QString &to)
{
    // Folders are created as the tree is walked. QFile::copy does not overwrite, so the
    // destination must be a fresh folder.
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The target keeps the part of the path after from: with from "/a" and source
        // "/a/saida/x.TXT", target is to + "/saida/x.TXT".
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy " + source.toStdString());
    }
}

SitePaths pathsUnder(const QString &root)
{
    SitePaths p;
    p.root = root;
    p.ini = root + QStringLiteral("/zuvo.ini");
    p.out = root + QStringLiteral("/saida/");
    // The data folder is fixed at ARQ2012, while database() takes the year as a parameter.
    p.dataDir = root + QStringLiteral("/ZUVO_8/BASE/ARQ2012/");
    p.siai = root + QStringLiteral("/Siai.db");
    return p;
}

} // namespace

QString SitePaths::database(int year) const
{
    // database(2011) gives root + "/ZUVO_8/BASE/ARQ2011/ZUVO2011.FDB".
    return root + QStringLiteral("/ZUVO_8/BASE/ARQ%1/ZUVO%1.FDB").arg(year);
}

QStringList generateArgs(const SitePaths &site, const QStringList &more, const QString &bimester)
{
    return QStringList{QStringLiteral("generate"),
                       QStringLiteral("--config"),
                       site.ini,
                       QStringLiteral("--bimester"),
                       bimester,
                       QStringLiteral("--out"),
                       site.out} +
           more;
}

SiaiContents siaiContents(const QString &path)
{
    // Each call gets its own connection name, since Qt keeps named connections in one process-wide
    // registry and a repeated name would clash.
    static int counter = 0;
    const QString name = QStringLiteral("fault-siai-%1").arg(++counter);
    SiaiContents contents;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Opened for writing, as the SIAI program would: a transaction that a
        // killed writer left behind is rolled back before anything is read.
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot open " + path.toStdString());
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &table : names) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
                throw std::runtime_error(q.lastError().text().toStdString());
            QStringList rows;
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                rows << values.join(u'|');
            }
            // Sorting makes the result independent of the order in which SQLite returns rows.
            rows.sort();
            contents.insert(table, rows);
        }
        db.close();
    }
    // This runs after the inner block has closed, so no QSqlDatabase handle to the connection is
    // left when Qt drops it.
    QSqlDatabase::removeDatabase(name);
    return contents;
}

QStringList FaultTemplate::completeRun()
{
    return {QStringLiteral("--files"), QStringLiteral("all"), QStringLiteral("--annexes"),
            QStringLiteral("all"), QStringLiteral("--yes")};
}

FaultTemplate::FaultTemplate(const QString &executable)
{
    Installation::Options o;
    o.extraSql = QString::fromUtf8(
        readBytes(QStringLiteral(QUORV8_TEST_DATA_DIR "/fixtures/siai_extra.sql")));
    Installation inst(o);
    m_dir.reset(makeTempDir());
    copyTree(inst.root(), m_dir->path());
    m_paths = pathsUnder(m_dir->path());
    QByteArray ini = readBytes(m_paths.ini);
    // The Installation's ini names the Installation's own root. Those paths are replaced so that
    // the template refers only to its own folder.
    ini.replace(inst.root().toUtf8(), m_paths.root.toUtf8());
    // Caminho points at the SIAI file that createSiaiDatabase makes below.
    ini += "[SIAI2012 13.456.789/0001-31]\r\nCaminho=" + m_paths.siai.toUtf8() + "\r\n";
    writeBytes(m_paths.ini, ini);

    const QDir source(QStringLiteral(QUORV8_TEST_DATA_DIR "/siai"));
    for (const QString &name : source.entryList({QStringLiteral("*.XML")}, QDir::Files))
        if (!QFile::copy(source.filePath(name), m_paths.dataDir + name))
            throw std::runtime_error("cannot copy " + name.toStdString());
    createSiaiDatabase(m_paths.siai);

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(executable, generateArgs(m_paths, completeRun()));
    // The run gets up to 300000 ms. A timeout, a crash or an exit code other than 0 or 1 aborts
    // the template and reports the run's merged output.
    if (!run.waitForFinished(300000) || run.exitStatus() != QProcess::NormalExit ||
        (run.exitCode() != 0 && run.exitCode() != 1))
        throw std::runtime_error("the complete first run failed: " + run.readAll().toStdString());
    // These two snapshots are what the user had before a faulty run, and each case's outcome is
    // held to them.
    m_out = readFolder(m_paths.out);
    m_siai = siaiContents(m_paths.siai);
}

FaultTemplate::~FaultTemplate() = default;

SiteCopy::SiteCopy(const FaultTemplate &from)
    : m_dir(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/quorv8-fault-XXXXXX")))
{
    // Setting QUORV8_KEEP_TEMP leaves the folder in place after the copy is destroyed.
    if (qEnvironmentVariableIsSet("QUORV8_KEEP_TEMP"))
        m_dir->setAutoRemove(false);
    copyTree(from.paths().root, m_dir->path());
    m_paths = pathsUnder(m_dir->path());
    QByteArray ini = readBytes(m_paths.ini);
    // The template's constructor already pointed the copied ini at the template's root, so only
    // that root needs replacing.
    ini.replace(from.paths().root.toUtf8(), m_paths.root.toUtf8());
    writeBytes(m_paths.ini, ini);
}

SiteCopy::~SiteCopy() = default;

} // namespace quorv8::test
