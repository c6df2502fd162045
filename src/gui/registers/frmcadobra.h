#pragma once

// Register of public works (QUORV_OBRA).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmCadObra;
}

namespace quorv8::gui
{

class TFrmCadObra : public PanelRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmCadObra(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmCadObra() override;

private:
    std::unique_ptr<Ui::TFrmCadObra> ui;
};

// Set while the window exists.
extern TFrmCadObra *FrmCadObra;

} // namespace quorv8::gui
