#include "cli/commands.h"

#include "core/generation/record_layout.h"
#include "core/generation/writers.h"

#include <QTextStream>

namespace quorv8::cli
{

// Prints the declared record layouts of the court files, so that what a
// position of a file means can be read without the program's sources.
int runLayouts(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() > 1) {
        err << "Uso: quorv8 layouts [NOME]\n";
        return 2;
    }
    const QString wanted = args.value(0).trimmed();
    QStringList keys;
    bool any = false;
    for (const CourtFileInfo &info : courtFiles()) {
        keys << info.key;
        const FileLayout &layout = info.layout();
        // "EMP", "EMPBBAA" and "emp" all name the commitments file.
        if (!wanted.isEmpty() && wanted.compare(info.key, Qt::CaseInsensitive) != 0 &&
            !layout.description.startsWith(wanted + u' ', Qt::CaseInsensitive))
            continue;
        if (any)
            out << "\n";
        out << layout.describe();
        any = true;
    }
    if (!any) {
        err << "Arquivo desconhecido: " << wanted << " (use " << keys.join(QStringLiteral(", "))
            << ")\n";
        return 2;
    }
    return 0;
}

} // namespace quorv8::cli
