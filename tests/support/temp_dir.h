#pragma once

#include <QTemporaryDir>

namespace quorv8::test
{

// A temporary folder that survives a failing test when QUORV8_KEEP_TEMP is set,
// so the files can be looked at.
QTemporaryDir *makeTempDir();

} // namespace quorv8::test
