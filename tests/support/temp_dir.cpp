/*
 * Returns a new QTemporaryDir the caller owns; QUORV8_KEEP_TEMP turns off its removal.
 */
#include "support/temp_dir.h"

namespace quorv8::test
{

QTemporaryDir *makeTempDir()
{
    auto *dir = new QTemporaryDir;
    if (qEnvironmentVariableIsSet("QUORV8_KEEP_TEMP"))
        dir->setAutoRemove(false);
    return dir;
}

} // namespace quorv8::test
