#pragma once

// The court's revenue code of every product revenue code (RECTAB.COD_TCE):
// typed in the grid, chosen in the court's table, or proposed for all rows
// at once.

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmClassRec;
}

namespace quorv8::gui
{

class TFrmClassRec : public GridRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmClassRec(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmClassRec() override;

public slots:
    // Quick search by the column the radio buttons choose.
    void pesquisarClick();
    // Court-code search in the court's table.
    void pesqClick() override;
    // Automatic proposal for every row.
    void reclassificarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmClassRec> ui;
};

// Set while the window exists.
extern TFrmClassRec *FrmClassRec;

} // namespace quorv8::gui
