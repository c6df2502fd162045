/*
 * Implements "quorv8 demo". On the first run it builds a sample installation for the previous
 * calendar year, by default under the application's local data folder. It then points the
 * process's configuration at that installation's zuvo.ini and runs the generate command for
 * bimester 6 with every file, every annex and --yes. Later runs find zuvo.ini and only generate
 * again.
 */
#include "cli/commands.h"

#include "sample/sample.h"
#include "core/shell/config.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace quorv8::cli
{

namespace
{

// The demo works on the last whole year, so every bimester has its data and
// its statement files; it generates the sixth.
constexpr int kDemoBimester = 6;

} // namespace

int runDemo(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString dir;
    // Anything other than "--dir VALUE" is rejected, including a final --dir with no value.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--dir" && i + 1 < args.size()) {
            dir = args[++i];
        } else {
            err << "Uso: quorv8 demo [--dir DIR]\n";
            return 2;
        }
    }
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
              QStringLiteral("/demo");
    // Made absolute so the config path and the printed paths do not depend on the working
    // directory.
    dir = QFileInfo(dir).absoluteFilePath();
    const QString config = dir + QStringLiteral("/zuvo.ini");

    // The presence of zuvo.ini is the only test for an existing installation; a folder without it
    // is built again.
    if (!QFileInfo::exists(config)) {
        out << "Criando a instalação de demonstração em " << QDir::toNativeSeparators(dir) << "\n";
        out.flush();
        sample::SampleOptions o;
        o.dir = dir;
        o.year = QDate::currentDate().year() - 1;
        o.bimester = kDemoBimester;
        try {
            sample::buildSampleInstallation(o, [&](const QString &text) {
                out << "  " << text << "\n";
                out.flush();
            });
        } catch (const sample::SampleError &e) {
            err << e.message() << "\n";
            return 2;
        }
    }

    // This must come before runGenerate, which checks Configuration::fileExists and opens the
    // databases this file names.
    Configuration::setFilePath(config);
    const QString outDir = dir + QStringLiteral("/saida/");
    QDir().mkpath(outDir);
    out << "\nGerando o " << kDemoBimester << "º bimestre de "
        << Configuration::zuvo(QStringLiteral("Ano")) << " (todas as entidades)\n\n";
    out.flush();
    // --yes answers every question with Sim, so the demo never stops to ask; the exit code is
    // generate's own.
    const int code = runGenerate({QStringLiteral("--bimester"), QString::number(kDemoBimester),
                                  QStringLiteral("--out"), outDir, QStringLiteral("--files"),
                                  QStringLiteral("all"), QStringLiteral("--annexes"),
                                  QStringLiteral("all"), QStringLiteral("--yes")});
    // These lines are printed even when generation failed; the returned code carries the failure.
    out << "\nArquivos gravados em " << QDir::toNativeSeparators(outDir) << "\n"
        << "Janela principal: quorv8 --config " << QDir::toNativeSeparators(config) << "\n";
    return code;
}

} // namespace quorv8::cli
