/*
 * Implements "quorv8 generate". It parses the options into Options, checks the configuration file
 * and the revenue codes, and opens the database connections through a Sessao. It then fills
 * RunInputs and RunEnvironment and hands them to GenerationRun. A CliInteraction takes the
 * window's place, answering questions from --yes or --no and collecting the file rows printed at
 * the end. Exit codes are 2 for usage, configuration, the revenue-code check or an unanswered
 * question, 3 when the connections fail, and otherwise the RunResult value.
 */
#include "cli/cli_interaction.h"
#include "cli/commands.h"

#include "core/generation/generation_run.h"
#include "core/generation/writers.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"
#include "core/shell/sessao.h"
#include "core/siai_import/annexes.h"
#include "core/siai_import/siai_import_phase.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextStream>

namespace quorv8::cli
{

namespace
{

// entity "0" stands for all entities, as the --entity error text says; type "O" is an original run
// and "R" a regeneration.
struct Options {
    int bimester = 0;
    QString out;
    QString entity = QStringLiteral("0");
    QString fund;
    bool fundMode = false;
    QString type = QStringLiteral("O");
    QList<CourtFile> files;
    QList<int> annexes;
    CliInteraction::Policy policy = CliInteraction::Policy::Ask;
};

bool parseFiles(const QString &list, QList<CourtFile> *files, QString *error)
{
    // SkipEmptyParts lets "a,,b," through as two keys; stray commas are not errors.
    for (const QString &raw : list.split(u',', Qt::SkipEmptyParts)) {
        const QString key = raw.trimmed();
        if (key.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0) {
            // "all" merges every file into those already chosen without duplicates, so each keeps
            // the position where it first appeared.
            for (CourtFile f : allCourtFiles())
                if (!files->contains(f))
                    files->append(f);
            continue;
        }
        CourtFile f;
        // One unknown key fails the whole option, and the message lists every valid key.
        if (!courtFileFromKey(key, &f)) {
            QStringList keys;
            for (const CourtFileInfo &info : courtFiles())
                keys << info.key;
            *error = QStringLiteral("Arquivo desconhecido em --files: %1 (use %2 ou all)")
                         .arg(key, keys.join(QStringLiteral(", ")));
            return false;
        }
        if (!files->contains(f))
            files->append(f);
    }
    return true;
}

// The same rules as parseFiles, but annexes are stored by number and the keys in the message are
// sorted.
bool parseAnnexes(const QString &list, QList<int> *annexes, QString *error)
{
    for (const QString &raw : list.split(u',', Qt::SkipEmptyParts)) {
        const QString key = raw.trimmed();
        if (key.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0) {
            for (const siai::SiaiAnnexInfo &a : siai::siaiAnnexes())
                if (!annexes->contains(a.number))
                    annexes->append(a.number);
            continue;
        }
        int n = 0;
        if (!siai::annexFromKey(key, &n)) {
            QStringList keys;
            for (const siai::SiaiAnnexInfo &a : siai::siaiAnnexes())
                keys << a.key();
            keys.sort();
            *error = QStringLiteral("Anexo desconhecido em --annexes: %1 (use %2 ou all)")
                         .arg(key, keys.join(QStringLiteral(", ")));
            return false;
        }
        if (!annexes->contains(n))
            annexes->append(n);
    }
    return true;
}

bool parse(const QStringList &args, Options *o, QString *error)
{
    bool haveBimester = false, haveEntity = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        // next() takes the following argument whatever it is and advances i; "--out --yes"
        // therefore takes "--yes" as the folder.
        auto next = [&](QString *value) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("Falta o valor de %1.").arg(a);
                return false;
            }
            *value = args.at(++i);
            return true;
        };
        QString v;
        if (a == u"--bimester") {
            if (!next(&v))
                return false;
            bool ok = false;
            o->bimester = v.toInt(&ok);
            if (!ok || o->bimester < 1 || o->bimester > 6) {
                *error = QStringLiteral("--bimester deve ser um número de 1 a 6.");
                return false;
            }
            haveBimester = true;
        } else if (a == u"--out") {
            if (!next(&o->out))
                return false;
        } else if (a == u"--entity") {
            if (!next(&v))
                return false;
            bool ok = false;
            // The code is stored through QString::number, so "007" becomes "7"; 0 to 9999 is
            // accepted.
            const int code = v.toInt(&ok);
            if (!ok || code < 0 || code > 9999) {
                *error = QStringLiteral("--entity deve ser o número da entidade (0 para todas).");
                return false;
            }
            o->entity = QString::number(code);
            haveEntity = true;
        } else if (a == u"--fund") {
            if (!next(&o->fund))
                return false;
            // The window's fund edit takes up to three digits; so does this.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
            if (!digits.match(o->fund.trimmed()).hasMatch()) {
                *error = QStringLiteral("--fund deve ser o código do fundo (até 3 dígitos).");
                return false;
            }
            // The fund check ran on the trimmed text; this flag is what makes the run work by fund
            // instead of by entity.
            o->fundMode = true;
        } else if (a == u"--type") {
            if (!next(&v))
                return false;
            // Upper-cased first, so "r" is accepted as "R".
            v = v.toUpper();
            if (v != u"O" && v != u"R") {
                *error = QStringLiteral("--type deve ser O (Original) ou R (Regeração).");
                return false;
            }
            o->type = v;
        } else if (a == u"--files") {
            // Repeated --files options accumulate, because parseFiles appends to the same list;
            // the same holds for --annexes.
            if (!next(&v) || !parseFiles(v, &o->files, error))
                return false;
        } else if (a == u"--annexes") {
            if (!next(&v) || !parseAnnexes(v, &o->annexes, error))
                return false;
        } else if (a == u"--yes") {
            o->policy = CliInteraction::Policy::Yes;
        } else if (a == u"--no") {
            o->policy = CliInteraction::Policy::No;
        } else {
            *error = QStringLiteral("Opção desconhecida: %1").arg(a);
            return false;
        }
    }
    // The loop lets the last flag win, so both flags are rejected here against the raw arguments.
    if (args.contains(QStringLiteral("--yes")) && args.contains(QStringLiteral("--no"))) {
        *error = QStringLiteral("Use --yes ou --no, não os dois.");
        return false;
    }
    // haveEntity is tested rather than the code, so even "--entity 0" conflicts with --fund.
    if (haveEntity && o->fundMode) {
        *error = QStringLiteral("Use --entity ou --fund, não os dois.");
        return false;
    }
    if (!haveBimester) {
        *error = QStringLiteral("Informe o bimestre com --bimester N (1 a 6).");
        return false;
    }
    return true;
}

} // namespace

int runGenerate(const QStringList &args)
{
    QTextStream err(stderr);
    Options o;
    QString error;
    if (!parse(args, &o, &error)) {
        err << error << "\n"
            << "Uso: quorv8 generate --config FILE --bimester N --out DIR [--entity CODE | "
               "--fund CODE] [--type O|R] [--files LIST] [--annexes LIST] [--yes | --no]\n";
        return 2;
    }
    // --config was already removed by cli::run, so this checks the file it named or the default
    // one.
    if (!Configuration::fileExists()) {
        err << "Arquivo de configuração não encontrado: " << Configuration::filePath() << "\n";
        return 2;
    }

    CliInteraction ui(o.policy);
    Sessao sessao;
    // The revenue-code check fails with 2, before the connections are tried; a connection failure
    // gives 3.
    if (!sessao.checkRevenueCodes(ui))
        return 2;
    if (!sessao.openConnections(ui))
        return 3;

    RunInputs inputs;
    inputs.fundMode = o.fundMode;
    inputs.fundCode = o.fund;
    inputs.entityCode = o.entity.toInt();
    // GenerationRun counts bimesters from zero, so --bimester 6 becomes index 5.
    inputs.bimesterIndex = o.bimester - 1;
    inputs.original = o.type == u"O";
    QString folder = o.out;
    // A trailing native separator is added, so "C:\saida" becomes "C:\saida\"; an empty folder
    // stays empty.
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += QDir::separator();
    inputs.outputFolder = folder;
    inputs.files = o.files;
    inputs.annexes = o.annexes;

    RunEnvironment env;
    env.conexao = &sessao.conexao;
    env.conexaoAnt = &sessao.conexaoAnt;
    env.interaction = &ui;
    // The lambda holds sessao by reference, which is valid because the run finishes inside this
    // function.
    env.reloadRevenueCodes = [&sessao] { sessao.reloadRevenueCodes(); };
    env.revenueCodes = &sessao.QrAux1;
    env.ano = sessao.ano();
    // env keeps only a pointer to imports, so this object must outlive run.run below.
    siai::SiaiImportPhase imports(&sessao.conexao, sessao.ano());
    imports.setConexaoAnt(&sessao.conexaoAnt);
    env.imports = &imports;
    GenerationRun run(env);
    const RunResult result = run.run(inputs);
    // The rows are printed whatever the result, including those written before a question stopped
    // the run.
    ui.printFileList();
    // An unanswered question stops the run; once something was written the
    // run has ended with an error instead, and says what was written.
    if (ui.unansweredQuestion() && result != RunResult::Failed)
        return 2;
    // The RunResult values themselves serve as the process exit codes.
    return static_cast<int>(result);
}

} // namespace quorv8::cli
