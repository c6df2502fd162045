#pragma once

// Register of a contract's follow-up events (QUORV_ACOMPOBRA).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmAcompObra;
}

namespace quorv8::gui
{

class TFrmAcompObra : public PanelRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmAcompObra(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmAcompObra() override;

protected:
    // A new follow-up starts "1 - Contratada Aguardando".
    void setDefaults() override;

private:
    std::unique_ptr<Ui::TFrmAcompObra> ui;
};

// Set while the window exists.
extern TFrmAcompObra *FrmAcompObra;

} // namespace quorv8::gui
