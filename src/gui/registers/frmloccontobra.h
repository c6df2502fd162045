#pragma once

// Pick list of the works contracts (QUORV_CONTOBRA).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmLocContObra;
}

namespace quorv8::gui
{

class TFrmLocContObra : public PickListWindow
{
    Q_OBJECT
public:
    explicit TFrmLocContObra(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmLocContObra() override;

private:
    std::unique_ptr<Ui::TFrmLocContObra> ui;
};

// Set while the window exists.
extern TFrmLocContObra *FrmLocContObra;

} // namespace quorv8::gui
