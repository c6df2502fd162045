#pragma once

// The court's deduction code of every revenue deduction, for the scheme the
// budget of the year uses: rows of RECORC_DEDUCOES (95) or revenue sheets
// coded 97 (RECDIS).

#include "gui/registers/register_window.h"

#include <memory>

namespace Ui
{
class TFrmDeducao;
}

namespace quorv8::gui
{

class TFrmDeducao : public GridRegisterWindow
{
    Q_OBJECT
public:
    explicit TFrmDeducao(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmDeducao() override;

    // The scheme read when the window was last shown: "95", "97", or what
    // else the deduction table held (then the window closed at once).
    static QString deductionScheme();

public slots:
    // Chooses the scheme and the table it edits.
    void FormShow() override;
    // Court-code search among the deduction codes.
    void pesqClick() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmDeducao> ui;
    // CdsRectab: the revenue codes' names, for the description column.
    std::unique_ptr<RegisterData> m_rectab;
    int m_recdis = 0; // the data chain of scheme 97
};

// Set while the window exists.
extern TFrmDeducao *FrmDeducao;

} // namespace quorv8::gui
