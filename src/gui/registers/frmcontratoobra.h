#pragma once

// Register of the contracts (services) let for a work (QUORV_CONTOBRA).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmContratoObra;
}

namespace quorv8::gui
{

class TFrmContratoObra : public PanelRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmContratoObra(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmContratoObra() override;

private:
    std::unique_ptr<Ui::TFrmContratoObra> ui;
};

// Set while the window exists.
extern TFrmContratoObra *FrmContratoObra;

} // namespace quorv8::gui
