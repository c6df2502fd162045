#pragma once

// Runs the real quorv8 executable, as a user at the command line would.
// Only for the command-line tests, whose targets define QUORV8_EXECUTABLE.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace quorv8::test
{

struct ProcessResult {
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString out;
    QString err;
    // What the user saw on the terminal, both streams.
    QString text() const { return out + err; }
};

inline ProcessResult runQuorv8(const QStringList &args,
                               const QString &program = QStringLiteral(QUORV8_EXECUTABLE),
                               int timeoutMs = 300000)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << program.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace quorv8::test
