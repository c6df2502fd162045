#pragma once

// Pick list of the entities (TABEMPRESA).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmLocEmpresa;
}

namespace quorv8::gui
{

class TFrmLocEmpresa : public PickListWindow
{
    Q_OBJECT
public:
    explicit TFrmLocEmpresa(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmLocEmpresa() override;

private:
    std::unique_ptr<Ui::TFrmLocEmpresa> ui;
};

// Set while the window exists.
extern TFrmLocEmpresa *FrmLocEmpresa;

} // namespace quorv8::gui
