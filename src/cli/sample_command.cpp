/*
 * Implements "quorv8 sample". It parses the options into sample::SampleOptions, requiring --dir,
 * and calls buildSampleInstallation, printing each progress line as it arrives. A summary follows
 * with the year, bimester, number of commitments, elapsed time, the sizes of both databases and
 * the --config command that opens the result. Option errors and SampleError both exit with 2.
 */
#include "cli/commands.h"

#include "sample/sample.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace quorv8::cli
{

namespace
{

const char *kUsage = "Uso: quorv8 sample --dir DIR [--year ANO] [--scale N] [--seed S] "
                     "[--deductions 95|97] [--bimester B]\n";

bool parse(const QStringList &args, sample::SampleOptions *o, QString *error)
{
    for (int i = 0; i < args.size(); ++i) {
        QString a = args.at(i);
        QString v;
        // --name=value as well as --name value
        const qsizetype eq = a.indexOf(u'=');
        bool inlineValue = false;
        if (a.startsWith(u"--") && eq > 0) {
            v = a.mid(eq + 1);
            a = a.left(eq);
            inlineValue = true;
        }
        // With an inline value nothing more is consumed; otherwise the next argument is taken
        // whatever it is.
        auto value = [&]() {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("Falta o valor de %1.").arg(a);
                return false;
            }
            v = args.at(++i);
            return true;
        };
        // The value is trimmed and checked against an inclusive range. "--year 1989" fails with a
        // message naming 1990 to 2100.
        auto integer = [&](int lo, int hi, int *out, const QString &what) {
            bool ok = false;
            const int n = v.trimmed().toInt(&ok);
            if (!ok || n < lo || n > hi) {
                *error = QStringLiteral("%1 inválido: \"%2\" (informe um número de %3 a %4).")
                             .arg(what, v)
                             .arg(lo)
                             .arg(hi);
                return false;
            }
            *out = n;
            return true;
        };
        if (a == u"--dir") {
            if (!value())
                return false;
            o->dir = v;
        } else if (a == u"--year") {
            if (!value() || !integer(1990, 2100, &o->year, QStringLiteral("Exercício")))
                return false;
        } else if (a == u"--bimester") {
            if (!value() || !integer(1, 6, &o->bimester, QStringLiteral("Bimestre")))
                return false;
        } else if (a == u"--deductions") {
            if (!value())
                return false;
            // Only the two schemes 95 and 97 exist; any other text is refused before conversion.
            if (v.trimmed() != u"95" && v.trimmed() != u"97") {
                *error = QStringLiteral("Esquema de deduções inválido: \"%1\" (informe 95 ou 97).")
                             .arg(v);
                return false;
            }
            o->deductionScheme = v.trimmed().toInt();
        } else if (a == u"--scale") {
            if (!value())
                return false;
            bool ok = false;
            const double s = v.trimmed().toDouble(&ok);
            if (!ok || !(s >= sample::kMinScale && s <= sample::kMaxScale)) {
                *error = QStringLiteral("Escala inválida: \"%1\" (informe um número de %2 a %3, "
                                        "com ponto decimal).")
                             .arg(v)
                             .arg(sample::kMinScale)
                             .arg(sample::kMaxScale);
                return false;
            }
            o->scale = s;
        } else if (a == u"--seed") {
            if (!value())
                return false;
            bool ok = false;
            // Any text that does not parse as an unsigned 64-bit integer is refused.
            const qulonglong s = v.trimmed().toULongLong(&ok);
            if (!ok) {
                *error = QStringLiteral("Semente inválida: \"%1\" (informe um número inteiro não "
                                        "negativo).")
                             .arg(v);
                return false;
            }
            o->seed = s;
        } else {
            *error = QStringLiteral("Argumento desconhecido: %1").arg(args.at(i));
            return false;
        }
    }
    // Trimmed so a folder of blanks counts as missing; the other fields keep SampleOptions'
    // defaults when not given.
    if (o->dir.trimmed().isEmpty()) {
        *error = QStringLiteral("Informe a pasta da instalação com --dir.");
        return false;
    }
    return true;
}

} // namespace

int runSample(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    sample::SampleOptions o;
    QString error;
    if (!parse(args, &o, &error)) {
        err << error << "\n" << kUsage;
        return 2;
    }
    QElapsedTimer timer;
    // The timer measures only the build, not the option parsing.
    timer.start();
    try {
        const sample::SampleResult r = sample::buildSampleInstallation(o, [&](const QString &text) {
            out << text << "\n";
            out.flush();
        });
        // Milliseconds become seconds with one decimal: 12345 ms prints as "12.3".
        out << QStringLiteral("Exercício %1, %2º bimestre, %3 empenhos no ano; %4 s\n")
                   .arg(r.year)
                   .arg(r.bimester)
                   .arg(r.commitments)
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
        // Bytes are divided by 1048576 into MB with one decimal: 5242880 bytes prints as "5.0".
        out << QStringLiteral("Base do exercício: %1 (%2 MB)\n")
                   .arg(QDir::toNativeSeparators(r.currentDatabase))
                   .arg(QFileInfo(r.currentDatabase).size() / 1048576.0, 0, 'f', 1);
        out << QStringLiteral("Base do exercício anterior: %1 (%2 MB)\n")
                   .arg(QDir::toNativeSeparators(r.previousDatabase))
                   .arg(QFileInfo(r.previousDatabase).size() / 1048576.0, 0, 'f', 1);
        out << QStringLiteral("Use: quorv8 --config %1\n")
                   .arg(QDir::toNativeSeparators(r.configFile));
        return 0;
    } catch (const sample::SampleError &e) {
        err << e.message() << "\n";
        return 2;
    }
}

} // namespace quorv8::cli
