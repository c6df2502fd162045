/*
 * Creates empty Firebird databases in temporary folders for tests, either as local files for the
 * embedded engine or through the server named by QUORV8_FB_SERVER. The constructor picks the
 * folder, fixes the file path and immediately creates the database from params(), whose name form
 * depends on where. The connection it holds is then used by runScript, which takes either SQL text
 * or a script file.
 */
#include "support/firebird_fixture.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace quorv8::test
{

QString firebirdServer()
{
    // The value is trimmed, so a value of only spaces counts as no server.
    return qEnvironmentVariable("QUORV8_FB_SERVER").trimmed();
}

namespace
{

std::unique_ptr<QTemporaryDir> serverReachableDir()
{
    // The server runs as its own user: the folder must be one it can reach
    // and write, whatever TMPDIR says.
#ifdef Q_OS_WIN
    auto dir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorv8-fbtest-XXXXXX"));
#else
    auto dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/quorv8-fbtest-XXXXXX"));
#endif
    if (!dir->isValid())
        throw std::runtime_error("cannot create a temporary folder for the server database");
    // The folder is opened to every user, with read, write and execute for owner, group and
    // others, so the server's own account can create the file there.
    QFile::setPermissions(
        dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    if (qEnvironmentVariableIsSet("QUORV8_KEEP_TEMP"))
        dir->setAutoRemove(false);
    return dir;
}

} // namespace

TempDatabase::TempDatabase(Where where, const QString &fileName) : m_where(where)
{
    if (where == Where::Server) {
        if (firebirdServer().isEmpty())
            throw std::runtime_error(
                "QUORV8_FB_SERVER is not set: no Firebird server for this test");
        m_dir = serverReachableDir();
    } else {
        m_dir.reset(makeTempDir());
        if (!m_dir->isValid())
            throw std::runtime_error("cannot create a temporary folder for the database");
    }
    // The path must be set before create(), because params() builds the database name from it.
    m_path = QDir(m_dir->path()).filePath(fileName);
    m_connection.create(params());
}

TempDatabase::~TempDatabase()
{
    // The connection is closed here, before the folder is removed along with m_dir.
    m_connection.close();
}

QString TempDatabase::folder() const
{
    return m_dir->path();
}

QString TempDatabase::path() const
{
    return m_path;
}

QString TempDatabase::database() const
{
    if (m_where == Where::Server)
        return firebirdServer() + u':' + QDir::toNativeSeparators(m_path);
    return QDir::toNativeSeparators(m_path);
}

db::ConnectionParams TempDatabase::params() const
{
    db::ConnectionParams p;
    p.database = database();
    return p;
}

db::Connection &TempDatabase::connection()
{
    return m_connection;
}

void TempDatabase::runScript(const QString &sqlOrFile)
{
    QString script = sqlOrFile;
    // Text with neither a newline nor a ';' is taken as a file name, so a one-line statement needs
    // its ';' to be run as SQL.
    if (!sqlOrFile.contains(u'\n') && !sqlOrFile.contains(u';')) {
        QFileInfo file(sqlOrFile);
        if (file.isRelative())
            file = QFileInfo(QDir(QStringLiteral(QUORV8_TEST_DATA_DIR)).filePath(sqlOrFile));
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read script " + file.filePath().toStdString());
        script = QString::fromUtf8(f.readAll());
    }
    m_connection.executeScript(script);
}

} // namespace quorv8::test
