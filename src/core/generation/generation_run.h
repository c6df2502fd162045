#pragma once

// One generation run, driven by the main window's Gerar button and by the
// command line alike: checks, period and entity or fund, the court files in
// their order, the annex imports, and the final box.

#include "core/generation/writers.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace quorv8
{

class Interaction;
class MemTable;
struct GenerationContext;
namespace db
{
class Connection;
}

struct RunInputs {
    bool fundMode = false;
    int entityCode = 0; // the entity chosen in the list; 0 for "0000 - CONSOLIDADO"
    QString fundCode;
    int bimesterIndex = 0; // 0 to 5
    bool original = true;
    QString outputFolder; // as typed, ends with a separator
    QList<CourtFile> files;
    QList<int> annexes; // 3, 5, 6, 7, 11, 12, 15, 16, 26
};

enum class RunResult {
    Success = 0,    // "Arquivos Gerados com Sucesso!"
    WithErrors = 1, // "Arquivos Gerados com Erro!"
    Stopped = 2,    // a check or the user stopped the run before anything was written
    Failed = 3,     // a database or file error ended the run, or a check did after
                    // something was written
};

// The annex imports, plugged into the run.
class ImportPhase
{
public:
    virtual ~ImportPhase() = default;
    // Start-of-run questions and checks; false stops the run (the phase has
    // already told the user why).
    virtual bool startChecks(const RunInputs &inputs, GenerationContext &ctx) = 0;
    // The ticked imports, in their order. Throws on a database or file error.
    // Keeps ctx.record up to date: which annexes were committed, left as they
    // were, rolled back or not reached.
    virtual void run(const RunInputs &inputs, GenerationContext &ctx) = 0;
    // Closes the SIAI tables and connection.
    virtual void close() noexcept {}
};

struct RunEnvironment {
    db::Connection *conexao = nullptr;
    db::Connection *conexaoAnt = nullptr; // may be closed or null
    Interaction *interaction = nullptr;
    // Reloads the court's revenue-code table; throws when it cannot.
    std::function<void()> reloadRevenueCodes;
    // The table reloadRevenueCodes fills; the revenue file needs it.
    const MemTable *revenueCodes = nullptr;
    ImportPhase *imports = nullptr;
    // Ano of the configuration file, the year the files are made for; the
    // database's CADCLI.MEXER is checked against it. Empty: MEXER.
    QString ano;
    // Fixed by tests so headers and file dates are reproducible.
    std::function<QDateTime()> clock;
};

class GenerationRun
{
public:
    explicit GenerationRun(RunEnvironment env);

    RunResult run(const RunInputs &inputs);

    // State the run leaves behind (bimester, year, type, entity...), read by
    // the file list's double-click.
    const GenerationContext &context() const;

private:
    RunResult stop(const QString &text, const QString &focus = QString());

    RunEnvironment m_env;
    bool m_anyErrors = false;
    std::shared_ptr<GenerationContext> m_ctx;
};

} // namespace quorv8
