#pragma once

// The court's organ code of each entity (TABEMPRESA.COD_TCE), typed into
// the grid.

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmEntidade;
}

namespace quorv8::gui
{

class TFrmEntidade : public GridRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmEntidade(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmEntidade() override;

public slots:
    // A row appended to the table is dropped at once: entities are kept by
    // the accounting product, not here.
    void CdsEntidadeAfterInsert();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmEntidade> ui;
};

// Set while the window exists.
extern TFrmEntidade *FrmEntidade;

} // namespace quorv8::gui
