#pragma once

// Pick list of the works (QUORV_OBRA).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmLocObra;
}

namespace quorv8::gui
{

class TFrmLocObra : public PickListWindow
{
    Q_OBJECT
public:
    explicit TFrmLocObra(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmLocObra() override;

private:
    std::unique_ptr<Ui::TFrmLocObra> ui;
};

// Set while the window exists.
extern TFrmLocObra *FrmLocObra;

} // namespace quorv8::gui
