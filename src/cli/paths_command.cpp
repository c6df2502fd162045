/*
 * Implements "quorv8 paths". It reads the configured year and mode, then prints the D, B, BA and
 * TD folders and the current and previous year's database files. Each entry shows the path this
 * machine would use for it and whether it exists there. In server mode B and BA are checked
 * through the local D and DA folders. Any ConfigError ends the command with code 2.
 */
#include "cli/commands.h"

#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace quorv8::cli
{

namespace
{

QString mark(bool exists)
{
    return exists ? QStringLiteral("[existe]") : QStringLiteral("[não existe]");
}

// Prints one path and, when this machine reaches it under another name,
// that name; marks whether it exists here.
void printEntry(QTextStream &out, const QString &label, const QString &path, const QString &here,
                bool isDir)
{
    // Existence is tested on the local form of here, not on the path as configured; the extra
    // "aqui:" line appears only when the two differ.
    const QString local = localPath(here);
    const QFileInfo info(local);
    const bool exists = isDir ? info.isDir() : info.isFile();
    // The label is padded to 16 characters but never cut.
    out << "  " << label.leftJustified(16) << path << "  " << mark(exists) << "\n";
    if (local != path)
        out << "  " << QString().leftJustified(16) << "aqui: " << local << "\n";
}

} // namespace

int runPaths(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // --config was already taken out by cli::run, so any argument left is an error.
    if (!args.isEmpty()) {
        err << "paths: argumento desconhecido: " << args.first() << "\n"
            << "Uso: quorv8 paths [--config FILE]\n";
        return 2;
    }
    try {
        const int year = configuredYear(); // also checks that the file exists
        out << "Arquivo de configuração: " << QDir::toNativeSeparators(Configuration::filePath())
            << "\n";
        const bool server = isServerMode();
        out << "Exercício: " << year << "\n";
        if (server)
            out << "Modo: servidor " << Configuration::zuvo(QStringLiteral("Servidor"))
                << " (as bases são abertas pelo servidor; aqui se verifica a pasta "
                   "Diretorio_Servidor)\n";
        else
            out << "Modo: local (sem servidor)\n";

        // In server mode B and BA are the server's view; this machine sees
        // the same folders through D and DA.
        const QString d = RetornaDiretorio(QStringLiteral("D"));
        const QString b = RetornaDiretorio(QStringLiteral("B"));
        const QString ba = RetornaDiretorio(QStringLiteral("BA"));
        const QString td = RetornaDiretorio(QStringLiteral("TD"));
        // In local mode DA is not read: BA itself is the folder this machine sees.
        const QString da = server ? RetornaDiretorio(QStringLiteral("DA")) : ba;
        const QString bHere = server ? d : b;

        out << "\nDiretórios:\n";
        printEntry(out, QStringLiteral("D"), d, d, true);
        printEntry(out, QStringLiteral("B"), b, bHere, true);
        printEntry(out, QStringLiteral("BA"), ba, da, true);
        printEntry(out, QStringLiteral("TD"), td, td, true);

        const AccountingDatabase current = locateConexao();
        const AccountingDatabase previous = locateConexaoAnt();
        // The expected database file is built from the year; for 2023 it is "ZUVO2023.FDB" in
        // bHere for the current base.
        const QString file = QStringLiteral("ZUVO%1.FDB");
        out << "\nBases de dados:\n";
        // The name printed comes from locateConexao, while existence is tested on the path built
        // from the folder and year.
        printEntry(out, QStringLiteral("Atual (%1)").arg(current.year), current.name,
                   bHere + file.arg(current.year), false);
        printEntry(out, QStringLiteral("Anterior (%1)").arg(previous.year), previous.name,
                   da + file.arg(previous.year), false);
        return 0;
    } catch (const ConfigError &e) {
        err << e.message() << "\n";
        return 2;
    }
}

} // namespace quorv8::cli
