/*
 * Runs a private Firebird server process for tests. unavailableReason checks that the machine has
 * the server program, the engine's plugin and character-set files, and a readable security
 * database. On first use, start lays out a temporary root with links, copies and a generated
 * firebird.conf bound to a free loopback port. It then launches the server with FIREBIRD and
 * FIREBIRD_LOCK pointing at that root and polls the port until it answers. stop and kill end the
 * process but keep the root and port, so a later start reuses them.
 */
#include "support/own_firebird_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorv8::test
{

namespace
{

const QString kServerProgram = QStringLiteral("/usr/sbin/firebird");
const QString kSecurityDatabase = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

// The installed engine's folder (plugins, intl, messages), e.g.
// /usr/lib/x86_64-linux-gnu/firebird/3.0.
QString installedRoot()
{
    const QDir lib(QStringLiteral("/usr/lib"));
    // The first architecture folder under /usr/lib that holds both a plugins folder and the
    // character-set library is used; an empty string means none matched.
    for (const QString &arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString root = lib.filePath(arch + QStringLiteral("/firebird/3.0"));
        if (QFileInfo(root + QStringLiteral("/plugins")).isDir() &&
            QFileInfo(root + QStringLiteral("/intl/libfbintl.so")).exists())
            return root;
    }
    return {};
}

int freePort()
{
    // Binding to port 0 lets the kernel pick an unused loopback port, which getsockname reports;
    // the socket is then closed so the server can bind that port. Any failure returns 0, which
    // prepareRoot treats as no port.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

bool portAnswers(int port)
{
    // A successful TCP connect on loopback counts as the server being ready for clients.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

} // namespace

QString OwnFirebirdServer::unavailableReason()
{
    if (!QFileInfo(kServerProgram).isExecutable())
        return QStringLiteral("the Firebird server program %1 is not installed")
            .arg(kServerProgram);
    if (installedRoot().isEmpty())
        return QStringLiteral("the Firebird engine's plugins and character sets were not found "
                              "under /usr/lib/*/firebird/3.0");
    if (!QFileInfo(kSecurityDatabase).isReadable())
        return QStringLiteral("the security database %1 cannot be read by this user")
            .arg(kSecurityDatabase);
    return {};
}

OwnFirebirdServer::OwnFirebirdServer() = default;

OwnFirebirdServer::~OwnFirebirdServer()
{
    stop();
}

QString OwnFirebirdServer::host() const
{
    return QStringLiteral("localhost/%1").arg(m_port);
}

QString OwnFirebirdServer::database(const QString &path) const
{
    // For port 3051 and /tmp/a.fdb this gives "localhost/3051:/tmp/a.fdb".
    return host() + u':' + path;
}

bool OwnFirebirdServer::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool OwnFirebirdServer::prepareRoot(QString *error)
{
    auto failed = [error](const QString &why) {
        *error = why;
        return false;
    };
    const QString installed = installedRoot();
    // m_root owns the folder, and QTemporaryDir deletes the whole tree when this object is
    // destroyed.
    m_root = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/quorv8-ownfb-XXXXXX"));
    if (!m_root->isValid())
        return failed(QStringLiteral("cannot create the server's folder"));
    const QString root = m_root->path();
    QDir dir(root);
    dir.mkpath(QStringLiteral("lock"));
    dir.mkpath(QStringLiteral("intl"));
    // The character-set module must be a file of this root: the engine
    // does not take one reached through a link.
    if (!QFile::link(installed + QStringLiteral("/plugins"), root + QStringLiteral("/plugins")) ||
        !QFile::link(installed + QStringLiteral("/firebird.msg"),
                     root + QStringLiteral("/firebird.msg")) ||
        !QFile::copy(QFileInfo(installed + QStringLiteral("/intl/fbintl.conf")).canonicalFilePath(),
                     root + QStringLiteral("/intl/fbintl.conf")) ||
        !QFile::copy(installed + QStringLiteral("/intl/libfbintl.so"),
                     root + QStringLiteral("/intl/libfbintl.so")) ||
        !QFile::copy(kSecurityDatabase, root + QStringLiteral("/security3.fdb")))
        return failed(QStringLiteral("cannot lay out the server's folder %1").arg(root));
    // The copied security database is set to owner read and write, so the server running as this
    // user can open it for writing.
    QFile::setPermissions(root + QStringLiteral("/security3.fdb"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_port = freePort();
    if (m_port == 0)
        return failed(QStringLiteral("no free port for the server"));
    const QString security = root + QStringLiteral("/security3.fdb");
    if (!writeText(root + QStringLiteral("/firebird.conf"),
                   QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %2\nUdfAccess = None\nServerMode = Super\n")
                       .arg(m_port)
                       .arg(security)) ||
        !writeText(root + QStringLiteral("/databases.conf"),
                   QStringLiteral("security.db = %1\n").arg(security)) ||
        !QFile::copy(QFileInfo(installed + QStringLiteral("/plugins.conf")).canonicalFilePath(),
                     root + QStringLiteral("/plugins.conf")))
        return failed(QStringLiteral("cannot write the server's configuration in %1").arg(root));
    return true;
}

bool OwnFirebirdServer::start(QString *error)
{
    QString why = unavailableReason();
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    // The root is prepared only once per object, so a restart after stop or kill keeps the same
    // port, and addresses built by host() and database() stay valid.
    if (!m_root && !prepareRoot(error))
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD makes the server read its configuration, plugins and messages from the private
    // root. FIREBIRD_LOCK keeps its lock files apart from those of any other server.
    env.insert(QStringLiteral("FIREBIRD"), m_root->path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_root->path() + QStringLiteral("/lock"));
    m_process.setProcessEnvironment(env);
    // Merged channels let the failure message below include everything the server printed.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(kServerProgram, {});
    if (!m_process.waitForStarted(10000)) {
        *error =
            QStringLiteral("%1 did not start: %2").arg(kServerProgram, m_process.errorString());
        return false;
    }
    // The process can be running before it listens. The port is therefore polled every 50 ms for
    // up to 20 seconds, stopping early if the process exits.
    const QDeadlineTimer deadline(20000);
    while (!portAnswers(m_port)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            *error = QStringLiteral("the server did not answer on port %1: %2")
                         .arg(m_port)
                         .arg(QString::fromLocal8Bit(m_process.readAll()));
            // Stopping here leaves no half-started process behind after a failed start.
            stop();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void OwnFirebirdServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

void OwnFirebirdServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A terminate is tried first; if the process has not exited within 3 seconds, it is killed.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        kill();
}

} // namespace quorv8::test
