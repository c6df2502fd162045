#pragma once

#include <QStringList>

namespace quorv8::cli
{

// True when the arguments name a command-line job rather than the window.
bool isCommandLine(const QStringList &args);

// Takes "--config FILE" (or "--config=FILE") out of the arguments and makes
// FILE the configuration file of the whole process. Returns false, with a
// message in *error, when FILE is missing.
bool takeConfigOption(QStringList &args, QString *error = nullptr);

// Runs the command-line job; returns the process exit code.
int run(const QStringList &args);

} // namespace quorv8::cli
