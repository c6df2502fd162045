#include "commands.h"

#include <QTextStream>

namespace quorv8::cli {

int runPaths(const QStringList &args)
{
    QTextStream(stderr) << "paths: ainda não disponível\n";
    return 2;
}

} // namespace quorv8::cli
