#pragma once

#include <QStringList>

// One function per sub-command; each takes the arguments after its name and
// returns the exit code.
namespace quorv8::cli
{

int runPaths(const QStringList &args);
int runGenerate(const QStringList &args);
int runDemo(const QStringList &args);
int runSample(const QStringList &args);
int runLayouts(const QStringList &args);
int runStatements(const QStringList &args);

} // namespace quorv8::cli
