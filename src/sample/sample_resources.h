#pragma once

#include <QString>

namespace quorv8::sample
{

// Text of a file built into the program (UTF-8); throws SampleError when it
// is missing.
QString resourceText(const QString &path);

} // namespace quorv8::sample
