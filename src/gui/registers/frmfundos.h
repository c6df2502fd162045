#pragma once

// The court's organ code of each fund (CADFUNDO.COD_TCE), typed into the
// grid.

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmFundos;
}

namespace quorv8::gui
{

class TFrmFundos : public GridRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmFundos(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmFundos() override;

private:
    std::unique_ptr<Ui::TFrmFundos> ui;
};

// Set while the window exists.
extern TFrmFundos *FrmFundos;

} // namespace quorv8::gui
