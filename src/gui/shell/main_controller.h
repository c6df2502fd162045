#pragma once

// Connects the main window to the core: what the first show loads, the
// fund look-up, the Gerar button and the error-log viewer.

#include "core/generation/generation_run.h"
#include "core/shell/sessao.h"

#include <QObject>
#include <functional>
#include <memory>

namespace quorv8::gui
{

class TFrmPrincipalquorv;

class MainController : public QObject
{
    Q_OBJECT
public:
    explicit MainController(TFrmPrincipalquorv *window);
    ~MainController() override;

    // The first show: the court's revenue-code file, the two connections,
    // the client's name and the entity list. False when the program must end.
    bool formShow();

    Sessao &sessao() { return m_sessao; }

    // Tests fix the clock of the court files' headers.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    RunResult lastResult() const { return m_lastResult; }

    // The run's inputs as the window holds them.
    RunInputs inputs() const;

public slots:
    void gerarClick();

private:
    TFrmPrincipalquorv *m_window;
    Sessao m_sessao;
    std::function<QDateTime()> m_clock;
    RunResult m_lastResult = RunResult::Success;
};

} // namespace quorv8::gui
