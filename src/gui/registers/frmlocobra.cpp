/*
 * Pick list over the works fields; the constructor passes them to PickListWindow and calls
 * initPickList with no column list once setupUi has run.
 */
#include "gui/registers/frmlocobra.h"

#include "core/registers/works_tables.h"
#include "ui_frmlocobra.h"

namespace quorv8::gui
{

TFrmLocObra *FrmLocObra = nullptr;

TFrmLocObra::TFrmLocObra(const RegisterEnvironment &env, QWidget *owner)
    : PickListWindow(env, works::obraFields(), owner), ui(std::make_unique<Ui::TFrmLocObra>())
{
    FrmLocObra = this;
    ui->setupUi(this);
    initPickList();
}

TFrmLocObra::~TFrmLocObra()
{
    if (FrmLocObra == this)
        FrmLocObra = nullptr;
}

} // namespace quorv8::gui
