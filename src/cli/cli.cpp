/*
 * Dispatches the command line. isCommandLine decides from the raw arguments whether a console job
 * is wanted. run strips --config, answers --version and --help, then looks the first remaining
 * word up in kCommands and calls that entry's function with the arguments after it. The same table
 * feeds the usage text, so a new sub-command needs one entry here and its function declared in
 * commands.h.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "core/generation/writers.h"
#include "core/shell/config.h"
#include "core/siai_import/annexes.h"

#include <QTextStream>

namespace quorv8::cli
{

namespace
{

// One sub-command: the word that selects it, its handler for the arguments after that word, and
// the usage line printUsage prints for it.
struct Command {
    const char *name;
    int (*run)(const QStringList &args);
    const char *summary;
};

// Usage lines follow this order, and lookup stops at the first entry whose name matches.
const Command kCommands[] = {
    {"paths", &runPaths, "paths [--config FILE]: diretórios e bases de dados usados"},
    {"generate", &runGenerate,
     "generate --config FILE --bimester N --out DIR [--entity CODE | --fund CODE] [--type O|R]\n"
     "         [--files LIST] [--annexes LIST] [--yes | --no]: gera os arquivos do bimestre"},
    {"statements", &runStatements,
     "statements --config FILE --bimester N [--csv DIR]: mostra a Receita Corrente Líquida e a\n"
     "         Despesa com Pessoal do bimestre (e grava-as em CSV), sem importar nada"},
    {"sample", &runSample,
     "sample --dir DIR [--year ANO] [--scale N] [--seed S] [--deductions 95|97] [--bimester B]\n"
     "         cria em DIR uma instalação local com um município de exemplo"},
    {"layouts", &runLayouts,
     "layouts [NOME]: mostra o leiaute declarado dos registros de cada arquivo do Tribunal"},
    {"demo", &runDemo,
     "demo [--dir DIR]: cria a instalação de demonstração (uma vez) e gera os arquivos de um "
     "bimestre"},
};

void printUsage(QTextStream &out)
{
    out << "Uso: quorv8 [--config FILE]            abre a janela principal\n"
        << "     quorv8 --version\n";
    for (const auto &c : kCommands)
        out << "     quorv8 " << QString::fromUtf8(c.summary) << "\n";
    // The names the lists take, from the program's own lists.
    QStringList files, annexes;
    // File keys keep the order of courtFiles(), while annex keys are sorted below.
    for (const CourtFileInfo &info : courtFiles())
        files << info.key;
    for (const siai::SiaiAnnexInfo &a : siai::siaiAnnexes())
        annexes << a.key();
    annexes.sort();
    out << "\n  --files LIST: " << files.join(QStringLiteral(",")) << " ou all\n"
        << "  --annexes LIST: " << annexes.join(QStringLiteral(",")) << " ou all\n";
}

} // namespace

bool takeConfigOption(QStringList &args, QString *error)
{
    return Configuration::takeCommandLineOption(args, error);
}

bool isCommandLine(const QStringList &args)
{
    // The check works on a copy and puts the previous override path back afterwards, so deciding
    // the mode leaves the process's configuration file as it was; run() takes the option again for
    // real.
    QStringList rest = args;
    const QString saved = Configuration::overrideFilePath();
    const bool ok = takeConfigOption(rest);
    Configuration::setFilePath(saved);
    if (!ok)
        return true; // reported by run()
    // Only the program name left, as in "quorv8 --config x.ini", means the window.
    if (rest.size() < 2)
        return false;
    const QString first = rest.at(1);
    if (first == u"--version" || first == u"--help" || first == u"-h")
        return true;
    for (const auto &c : kCommands)
        if (first == QLatin1String(c.name))
            return true;
    // Any other first word, including an unknown one, goes to run(), which reports it; "quorv8
    // foo" prints "Comando desconhecido" and exits with 2. Only "design" falls through to the
    // window.
    return first != u"design";
}

int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = arguments;
    QString error;
    if (!takeConfigOption(args, &error)) {
        err << error << "\n";
        return 2;
    }
    // value() yields an empty string when nothing follows the program name, which matches no
    // command and ends in the usage text.
    const QString first = args.value(1);
    if (first == u"--version") {
        out << QStringLiteral(QUORV8_VERSION) << "\n";
        return 0;
    }
    if (first == u"--help" || first == u"-h") {
        printUsage(out);
        return 0;
    }
    for (const auto &c : kCommands)
        if (first == QLatin1String(c.name))
            return c.run(args.mid(2));
    err << "Comando desconhecido: " << first << "\n";
    printUsage(err);
    return 2;
}

} // namespace quorv8::cli
