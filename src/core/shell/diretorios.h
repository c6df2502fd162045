#pragma once

// The directory map: short directory codes ("D", "B", "BA", "TD", ...)
// turned into the product's paths from the configuration file.

#include <QString>

namespace quorv8
{

// The path as this machine's file system takes it. The product writes
// Windows paths; on Linux every backslash is a directory separator.
QString localPath(const QString &path);

// Prefix of path up to and including the first "ZUVO_8" (any letter case,
// written upper case); the whole path when the marker is missing.
QString rootDirectory(const QString &path);

// Full path for a directory code (letter case ignored), as a rule ending
// with a separator. Reads the configuration anew on every call and creates
// the directories of some codes. Throws ConfigError when a directory
// cannot be created or the year arithmetic meets something that is not an
// integer. Unknown codes give an empty text in server mode and the
// table-definition directory in local mode.
QString RetornaDiretorio(const QString &code);

} // namespace quorv8
