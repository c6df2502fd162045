#pragma once

// Register of the additives to a contract (QUORV_ADITOBRA).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmAditObra;
}

namespace quorv8::gui
{

class TFrmAditObra : public PanelRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmAditObra(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmAditObra() override;

private:
    std::unique_ptr<Ui::TFrmAditObra> ui;
};

// Set while the window exists.
extern TFrmAditObra *FrmAditObra;

} // namespace quorv8::gui
