#pragma once

// A Firebird server of the test's own, on a port of its own, with its own
// configuration, lock folder and copy of the security database, so that a
// test can stop it or kill it without touching the machine's shared server.
// It runs the installed server program (/usr/sbin/firebird) as the current
// user, which must be allowed to read the installed security database.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace quorv8::test
{

class OwnFirebirdServer
{
public:
    OwnFirebirdServer();
    ~OwnFirebirdServer();
    OwnFirebirdServer(const OwnFirebirdServer &) = delete;
    OwnFirebirdServer &operator=(const OwnFirebirdServer &) = delete;

    // Why no server of our own can run here (for GTEST_SKIP); empty when one
    // can be tried.
    static QString unavailableReason();

    // Starts the server and waits until it answers; false with the reason.
    bool start(QString *error);
    // Ends it at once, as a crash or a pulled cable would (SIGKILL).
    void kill();
    // Ends it and waits; nothing is left running.
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    // "localhost/PORT", the Servidor of a configuration file.
    QString host() const;
    // host() + ":" + path: a database the server serves.
    QString database(const QString &path) const;

private:
    bool prepareRoot(QString *error);

    std::unique_ptr<QTemporaryDir> m_root;
    QProcess m_process;
    int m_port = 0;
};

} // namespace quorv8::test
