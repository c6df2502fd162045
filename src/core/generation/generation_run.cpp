/*
 * Runs one generation in two phases. The first phase checks the inputs and the database and fills
 * the context with year, bimester, type, entity or fund, and court code and name; a failed check
 * stops the run with a warning box, and a database error fails it, before anything is written. The
 * second phase locks the window, settles files a killed run left half-done, writes each ticked
 * court file in the fixed file order and then runs the annex imports. An exception there ends in a
 * report of what was written; otherwise the final box says whether any file logged data errors.
 */
#include "core/generation/generation_run.h"

#include "core/db/connection_errors.h"
#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/file_error.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/selection_filter.h"
#include "core/interaction/interaction.h"

#include <exception>

namespace quorv8
{

namespace
{

const QString kAtencao = QStringLiteral("Atenção");

// Ends the locked part of a run on every path, the failing ones included.
class RunningGuard
{
public:
    // Locks the window and lets it repaint before the long work starts; without an interaction it
    // does nothing.
    explicit RunningGuard(Interaction *ui) : m_ui(ui)
    {
        if (m_ui) {
            m_ui->setRunning(true);
            m_ui->processEvents();
        }
    }
    // The guard lives inside the second try, so this runs before that try's catch blocks show
    // their boxes, on success and on every exception alike.
    ~RunningGuard()
    {
        if (m_ui) {
            m_ui->setRunning(false);
            m_ui->processEvents();
        }
    }

private:
    Interaction *m_ui;
};

// True when the query yields at least one row; only the first row is fetched.
bool queryHasRows(db::Connection &c, const QString &sql, const QVariantList &params = {})
{
    db::Statement q(c, sql);
    q.execute(params);
    const bool any = q.next();
    q.close();
    return any;
}

// Empty when CADCLI has no row; only the first row's MEXER is read, trimmed.
QString readMexer(db::Connection &c)
{
    QString mexer;
    db::Statement q(c, QStringLiteral("select mexer from cadcli "));
    q.execute();
    if (q.next())
        mexer = q.value(0).toString().trimmed();
    q.close();
    return mexer;
}

// The files are made for the configured year; a database of another year
// would put that year's data under this year's names, so the user decides.
bool confirmFiscalYear(Interaction *ui, const QString &ano, const QString &mexer)
{
    if (mexer == ano)
        return true;
    // Without a way to ask the user, a year mismatch stops the run.
    if (!ui)
        return false;
    return ui->question(kAtencao,
                        QStringLiteral("O exercício do arquivo de configuração (Ano = %1) é "
                                       "diferente do exercício da base de dados (CADCLI.MEXER = "
                                       "%2)!!!\rOs arquivos e os anexos serão gerados para o "
                                       "exercício %1.\rDeseja continuar?")
                            .arg(ano, mexer.isEmpty() ? QStringLiteral("vazio") : mexer),
                        Answer::No) == Answer::Yes;
}

// The user's text for an error that ended the run: a lost connection is
// said in words, anything else keeps its own (already Portuguese) text.
QString errorText(const std::exception &e, const db::Connection &conexao)
{
    // Only a DbError judged a lost connection gets the explanation with the database name; any
    // other exception shows what() decoded as UTF-8.
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&e);
        dbError && db::isConnectionLost(*dbError))
        return db::explainLostConnection(*dbError, conexao.params().database);
    return QString::fromUtf8(e.what());
}

// The box of a run that ended after it began writing: what stopped it and
// exactly what was written, imported and left alone.
void reportInterruption(Interaction *ui, const QString &cause, const RunRecord &record)
{
    if (!ui)
        return;
    // An empty cause marks a cancellation whose reason the user has already been given.
    const QString head =
        cause.isEmpty() ? QStringLiteral("A geração foi interrompida.")
                        : QStringLiteral("A geração foi interrompida por um erro:\r\r") + cause;
    ui->message(QStringLiteral("Erro"), head + QStringLiteral("\r\r") + record.summary(),
                MessageIcon::Error);
}

} // namespace

GenerationRun::GenerationRun(RunEnvironment env)
    : m_env(std::move(env)), m_ctx(std::make_shared<GenerationContext>())
{
    // The writers reach the interaction and the revenue table through the context.
    m_ctx->interaction = m_env.interaction;
    m_ctx->revenueCodes = m_env.revenueCodes;
    // An unset clock in the environment keeps the context's default of the current time.
    if (m_env.clock)
        m_ctx->clock = m_env.clock;
}

const GenerationContext &GenerationRun::context() const
{
    return *m_ctx;
}

RunResult GenerationRun::stop(const QString &text, const QString &focus)
{
    // Shows a warning and, when a field name is given, moves the focus to that field; without an
    // interaction it only returns Stopped.
    if (m_env.interaction) {
        m_env.interaction->message(kAtencao, text, MessageIcon::Warning);
        if (!focus.isEmpty())
            m_env.interaction->focus(focus);
    }
    return RunResult::Stopped;
}

RunResult GenerationRun::run(const RunInputs &inputs)
{
    Interaction *ui = m_env.interaction;
    db::Connection &conexao = *m_env.conexao;
    GenerationContext &ctx = *m_ctx;

    // Cleared first, so that a report from this run never lists files of an earlier run of the
    // same object.
    ctx.record.clear();
    try {
        // 1.
        if (m_env.reloadRevenueCodes)
            m_env.reloadRevenueCodes();
        // Reset on each run because the object may run again, and the final box reads this flag.
        m_anyErrors = false;

        // 2. The fund must exist.
        const QString fundCode = inputs.fundCode.trimmed();
        // In fund mode the trimmed code must be given and must exist in CADFUNDO; entity mode
        // skips both checks.
        if (inputs.fundMode) {
            if (fundCode.isEmpty())
                return stop(QStringLiteral("Informe o Fundo!"), QStringLiteral("edfundo"));
            if (!queryHasRows(conexao, QStringLiteral("SELECT * FROM CADFUNDO WHERE FUNDO = ? "),
                              {fundCode}))
                return stop(QStringLiteral("Fundo não Cadastrado!"), QStringLiteral("edfundo"));
        }

        // 3.
        if (inputs.outputFolder.trimmed().isEmpty())
            return stop(QStringLiteral("Caminho onde os Arquivos serão gerados Obrigatório!"),
                        QStringLiteral("edtLocal"));

        // 4, 5. Payables of earlier years need their former classification.
        const QString payablesSql = QStringLiteral(
            "SELECT A.* FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE "
            "SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND A.%1 IS NULL ");
        // One query checks the two columns in turn; the first column with a gap stops the run, so
        // only one of the two messages is shown.
        if (queryHasRows(conexao, payablesSql.arg(QStringLiteral("CFPRO_ANT"))))
            return stop(QStringLiteral("Existem empenhos de Restos à Pagar sem a Funcional!!!"));
        if (queryHasRows(conexao, payablesSql.arg(QStringLiteral("CATEC_ANT"))))
            return stop(
                QStringLiteral("Existem empenhos de Restos à Pagar sem a Categoria Econômica!!!"));

        // 6. The import phase's own questions and checks.
        if (!inputs.annexes.isEmpty() && m_env.imports && !m_env.imports->startChecks(inputs, ctx))
            return RunResult::Stopped;

        // 7.
        if (ui)
            ui->clearFileRows();

        // 8.
        ctx.bim = bimFromIndex(inputs.bimesterIndex);
        // MEXER is read even when a year is configured: it is the year being confirmed against,
        // and the year used when none is configured, in which case the confirmation passes at
        // once.
        const QString mexer = readMexer(conexao);
        ctx.ano = m_env.ano.isEmpty() ? mexer : m_env.ano;
        if (!confirmFiscalYear(ui, ctx.ano, mexer))
            return RunResult::Stopped;
        const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
        // Thrown so that the first catch reports a start failure, e.g. with no configured year and
        // an empty MEXER; nothing has been written at this point.
        if (!periodo.isValid())
            throw db::DbError(
                QStringLiteral("O exercício \"%1\" não é um ano válido!").arg(ctx.ano));
        // The payment check uses MEXER's year when it is numeric and the period's year otherwise;
        // e.g. MEXER "2023" with ano "2024" checks the payments of 2023.
        bool mexerIsYear = false;
        const int mexerYear = mexer.toInt(&mexerIsYear);

        // 9. Every payment must be split over its commitments.
        if (queryHasRows(
                conexao,
                QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON "
                               "RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND "
                               "EXTRACT(MONTH FROM ORDPAG.DTPAG) <= ? "
                               "AND EXTRACT(YEAR FROM ORDPAG.DTPAG)= ?"),
                {periodo.lastMonth().toInt(), mexerIsYear ? mexerYear : periodo.year()})) {
            // This stop shows an error box of its own instead of going through stop(), and has no
            // field to focus.
            if (ui)
                ui->message(
                    QStringLiteral("Geração Interrompida!!!"),
                    QStringLiteral("Foram encontrados alguns pagamentos sem especificação do "
                                   "empenho!\rEntre no módulo contas, no menu \"Conta Corrente\" "
                                   "- \"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos cheques "
                                   "p/ empenhos\""),
                    MessageIcon::Error);
            return RunResult::Stopped;
        }

        // 10, 11.
        ctx.tipo = inputs.original ? QStringLiteral("O") : QStringLiteral("R");
        // A negative entity code becomes 0, the consolidated selection, and empresa is its decimal
        // text, so 0 gives "0".
        ctx.entidade = qMax(0, inputs.entityCode);
        ctx.empresa = QString::number(ctx.entidade);
        ctx.outputFolder = inputs.outputFolder;
        QString codTce, nome;
        {
            QString sql;
            QVariantList params;
            if (inputs.fundMode) {
                sql = QStringLiteral("SELECT * FROM CADFUNDO WHERE FUNDO = ?");
                params << fundCode;
            } else if (ctx.empresa == u"0") {
                sql = QStringLiteral(
                    "SELECT * FROM TABEMPRESA WHERE EMPRESA = (SELECT EMPRESA FROM CADCLI)");
            } else {
                sql = QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?");
                params << ctx.empresa;
            }
            db::Statement q(conexao, sql);
            q.execute(params);
            // With no matching row, codTce and nome stay empty, and the court-code check below
            // turns that into a stop.
            if (q.next()) {
                codTce = q.value(QStringLiteral("COD_TCE")).toString();
                nome =
                    q.value(inputs.fundMode ? QStringLiteral("NOMEFUNDO") : QStringLiteral("NOME"))
                        .toString();
            }
            q.close();
        }
        ctx.filtro = inputs.fundMode ? SelectionFilter::fund(fundCode)
                                     : SelectionFilter::entity(ctx.empresa);

        // 12, 13.
        ctx.codorgao = codTce;
        // A code made only of blanks counts as missing, but the context keeps the code untrimmed.
        if (codTce.trimmed().isEmpty()) {
            if (inputs.fundMode)
                return stop(QStringLiteral("Código do Orgão QUORV não definido para o Fundo ") +
                            nome + QStringLiteral("!") + QStringLiteral("\r") +
                            QStringLiteral("Clique no botão Fundos e defina!!!"));
            return stop(QStringLiteral("Código do Orgão QUORV não definido para a entidade ") +
                        nome + QStringLiteral("!"));
        }
        ctx.nomeorgao = nome;
    } catch (const RunCancelled &) {
        // A cancellation during the checks ends as Stopped with no further box.
        return RunResult::Stopped;
    } catch (const std::exception &e) {
        // A check could not even be made: nothing was written, nothing locked.
        if (ui)
            ui->message(QStringLiteral("Erro"),
                        QStringLiteral("Não foi possível iniciar a geração dos arquivos!\r\r") +
                            errorText(e, conexao),
                        MessageIcon::Error);
        return RunResult::Failed;
    }

    // 14.
    int done = 0;
    // Files are written in allCourtFiles order, not in the order they were ticked, and entries
    // that are not in that list are ignored.
    QList<CourtFile> ticked;
    for (CourtFile f : allCourtFiles())
        if (inputs.files.contains(f))
            ticked << f;
    if (ui) {
        ui->progress(ProgressBar::CurrentFile, 0, 1);
        // qMax keeps each bar's maximum at 1 or more, so ticking no file does not give a zero
        // range.
        ui->progress(ProgressBar::Overall, 0, qMax<int>(1, ticked.size()));
    }

    // 15 to 19: the window stays locked while files are written and annexes
    // imported, and is unlocked again whatever happens.
    try {
        RunningGuard running(ui);
        // Declared after the guard, so it is destroyed first and the imports close before the
        // window is unlocked; it holds null when no annex was ticked, so close() is called only
        // for a run that used the imports.
        struct ImportsCloser {
            ImportPhase *imports;
            ~ImportsCloser()
            {
                if (imports)
                    imports->close();
            }
        } closer{inputs.annexes.isEmpty() ? nullptr : m_env.imports};

        // Every ticked annex starts out as not run, and the import phase updates the record as it
        // goes, so an interruption lists the annexes it never reached.
        if (m_env.imports)
            ctx.record.annexesNotRun = inputs.annexes;
        // What a killed run left half-done is settled before anything new.
        recoverInterruptedFiles(ctx.folder());
        for (CourtFile f : ticked) {
            // Set before writing, so an exception in the middle of a file leaves that file's name
            // in the record for the interruption report.
            ctx.record.fileInProgress = courtFileInfo(f).fileName(ctx) + QStringLiteral(".TXT");
            // A positive return counts the data errors logged; the file still counts as written
            // and the run goes on.
            if (writeCourtFile(f, ctx, conexao) > 0)
                m_anyErrors = true;
            ctx.record.filesWritten << ctx.record.fileInProgress;
            ctx.record.fileInProgress.clear();
            if (ui)
                ui->progress(ProgressBar::Overall, ++done, qMax<int>(1, ticked.size()));
        }
        // Imports run only after every ticked file is written, and only when annexes were ticked
        // and an import phase is plugged in.
        if (!inputs.annexes.isEmpty() && m_env.imports)
            m_env.imports->run(inputs, ctx);
    } catch (const RunCancelled &) {
        // Whoever stopped the run has said why; what was written must still
        // be said, and it is no longer a run that wrote nothing.
        if (!ctx.record.anythingWritten())
            return RunResult::Stopped;
        // After something was written, a cancellation is reported with the record and returns
        // Failed, not Stopped.
        reportInterruption(ui, QString(), ctx.record);
        return RunResult::Failed;
    } catch (const std::exception &e) {
        reportInterruption(ui, errorText(e, conexao), ctx.record);
        return RunResult::Failed;
    }

    // 20.
    if (m_anyErrors) {
        // One file with logged errors makes the whole run WithErrors.
        if (ui)
            ui->message(QStringLiteral("ERRO"), QStringLiteral("Arquivos Gerados com Erro!"),
                        MessageIcon::Error);
        return RunResult::WithErrors;
    }
    if (ui)
        ui->message(kAtencao, QStringLiteral("Arquivos Gerados com Sucesso!"),
                    MessageIcon::Warning);
    return RunResult::Success;
}

} // namespace quorv8
