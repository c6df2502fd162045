/*
 * MainController owns the Sessao and ties it to the main window, whose QObject child it is. The
 * constructor gives the window the session's connection, the revenue-code reloader and a fund
 * look-up. It also connects the window's generateRequested signal to gerarClick. formShow runs
 * once at start-up. gerarClick reads RunInputs from the window and builds a RunEnvironment that
 * points at the session's two connections and the window's Interaction. It then runs one
 * GenerationRun and keeps its result.
 */
#include "gui/shell/main_controller.h"

#include "core/generation/generation_context.h"
#include "core/generation/writers.h"
#include "core/siai_import/annexes.h"
#include "core/siai_import/siai_import_phase.h"
#include "gui/shell/gui_interaction.h"
#include "gui/shell/message_box.h"
#include "gui/shell/principal.h"

#include <QApplication>

namespace quorv8::gui
{

MainController::MainController(TFrmPrincipalquorv *window) : QObject(window), m_window(window)
{
    // Once this connection exists, the window's own gerarClick sees the signal is connected and
    // starts a run instead of showing its placeholder notice.
    connect(window, &TFrmPrincipalquorv::generateRequested, this, &MainController::gerarClick);
    // The window keeps a pointer into m_sessao, so the connection lives as long as this
    // controller.
    window->setConexao(&m_sessao.conexao);
    window->setRevenueCodesReloader([this] { m_sessao.reloadRevenueCodes(); });
    // Returns an empty name when the connection is closed or the look-up throws. The window then
    // shows an empty fund label.
    window->setFundLookup([this](const QString &code) {
        if (!m_sessao.conexao.isOpen())
            return QString();
        try {
            return m_sessao.fundShortName(code);
        } catch (const std::exception &) {
            return QString();
        }
    });
}

MainController::~MainController() = default;

bool MainController::formShow()
{
    Interaction &ui = *m_window->interaction();
    // Without the revenue codes the quit is queued and false is returned; runMainWindow then exits
    // with 1 before entering the event loop.
    if (!m_sessao.checkRevenueCodes(ui)) {
        ui.terminateApplication();
        return false;
    }
    if (!m_sessao.openConnections(ui)) {
        // The window stays up without data, as when the database is down.
        return true;
    }
    // A failure while loading the year, client or entities is shown as an error box. The window
    // still opens and the title below is still set.
    try {
        m_window->setFiscalYear(m_sessao.ano());
        m_window->setClientName(m_sessao.clientName());
        m_window->loadEntities(m_sessao.entities());
    } catch (const std::exception &e) {
        ui.message(QStringLiteral("Erro"), QString::fromUtf8(e.what()), MessageIcon::Error);
    }
    // The application's title, not the windows': their titles stay as they are.
    setApplicationTitle(QStringLiteral("QUORV (Vrs: ") + TFrmPrincipalquorv::buildNumber() +
                        QStringLiteral(")"));
    return true;
}

RunInputs MainController::inputs() const
{
    RunInputs in;
    // Fund mode only when the fund radio is checked, so neither radio checked counts as entity
    // mode.
    in.fundMode = m_window->filterType() == TFrmPrincipalquorv::FilterType::Fund;
    in.entityCode = m_window->entityCode();
    in.fundCode = m_window->fundCode();
    in.bimesterIndex = m_window->bimesterIndex();
    in.original = m_window->tipo() == u"O";
    in.outputFolder = m_window->outputFolder();
    const QStringList files = m_window->checkedFiles();
    // Walks the court-file table rather than the checked names, so in.files follows table order
    // whatever order the boxes were read in. The annex loop below does the same.
    for (const CourtFileInfo &info : courtFiles())
        if (files.contains(info.checkBox))
            in.files << info.file;
    const QStringList imports = m_window->checkedImports();
    for (const siai::SiaiAnnexInfo &a : siai::siaiAnnexes())
        if (imports.contains(a.checkBox))
            in.annexes << a.number;
    return in;
}

void MainController::gerarClick()
{
    Interaction &ui = *m_window->interaction();
    // Without the year's database no inputs are read and no run starts.
    if (!m_sessao.conexao.isOpen()) {
        ui.message(QStringLiteral("Atenção"),
                   QStringLiteral("Não há conexão com a base de dados do exercício!!!"),
                   MessageIcon::Warning);
        return;
    }
    const RunInputs in = inputs();

    RunEnvironment env;
    env.conexao = &m_sessao.conexao;
    env.conexaoAnt = &m_sessao.conexaoAnt;
    env.interaction = &ui;
    env.reloadRevenueCodes = [this] { m_sessao.reloadRevenueCodes(); };
    env.revenueCodes = &m_sessao.QrAux1;
    env.clock = m_clock;
    env.ano = m_sessao.ano();
    // The import phase is local and env.imports points at it, so it must stay in scope until
    // run.run returns, which it does here.
    siai::SiaiImportPhase imports(&m_sessao.conexao, m_sessao.ano());
    imports.setConexaoAnt(&m_sessao.conexaoAnt);
    env.imports = &imports;
    GenerationRun run(env);
    m_lastResult = run.run(in);
    // The bimester is passed back only when the run set one. Otherwise the window keeps its
    // previous value for the error-log look-up.
    if (!run.context().bim.isEmpty())
        m_window->setBim(run.context().bim);
}

} // namespace quorv8::gui
