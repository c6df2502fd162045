#pragma once

#include <QStringList>

namespace quorv8::cli {

// True when the arguments name a command-line job rather than the window.
bool isCommandLine(const QStringList &args);

// Runs the command-line job; returns the process exit code.
int run(const QStringList &args);

} // namespace quorv8::cli
