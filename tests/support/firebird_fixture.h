#pragma once

#include "core/db/firebird.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace quorv8::test
{

// Host of the Firebird server for the server tests (QUORV8_FB_SERVER, e.g.
// "localhost"); empty when none is set up.
QString firebirdServer();

// A new, empty Firebird database (dialect 3, WIN1252, owner KVTZUVO8) in a
// temporary folder that is removed with it.
class TempDatabase
{
public:
    enum class Where {
        Embedded, // a local file, opened by the embedded engine
        Server,   // created and opened through firebirdServer() as host:path
    };

    // Throws DbError when Firebird refuses, std::runtime_error for a server
    // database when no server is set up (use QUORV8_REQUIRE_FB_SERVER first).
    explicit TempDatabase(Where where = Where::Embedded,
                          const QString &fileName = QStringLiteral("test.fdb"));
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    QString folder() const;   // the temporary folder
    QString path() const;     // the database file
    QString database() const; // the name as the client takes it
    db::ConnectionParams params() const;
    db::Connection &connection();

    // Runs SQL text, or the script file it names (absolute, or relative to
    // tests/data), statement by statement with a commit after each.
    void runScript(const QString &sqlOrFile);

private:
    Where m_where;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    db::Connection m_connection;
};

} // namespace quorv8::test

// Skips the current test when no Firebird server is set up for the tests.
#define QUORV8_REQUIRE_FB_SERVER()                                                                 \
    do {                                                                                           \
        if (quorv8::test::firebirdServer().isEmpty())                                              \
            GTEST_SKIP()                                                                           \
                << "needs a Firebird server: run scripts/firebird-server.sh start and set "        \
                   "QUORV8_FB_SERVER=localhost";                                                   \
    } while (0)
