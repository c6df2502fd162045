/*
 * Pick list over the works-contract fields: the constructor hands the field set to PickListWindow
 * and, after setupUi, calls initPickList with no column list.
 */
#include "gui/registers/frmloccontobra.h"

#include "core/registers/works_tables.h"
#include "ui_frmloccontobra.h"

namespace quorv8::gui
{

TFrmLocContObra *FrmLocContObra = nullptr;

TFrmLocContObra::TFrmLocContObra(const RegisterEnvironment &env, QWidget *owner)
    : PickListWindow(env, works::contObraFields(), owner),
      ui(std::make_unique<Ui::TFrmLocContObra>())
{
    FrmLocContObra = this;
    ui->setupUi(this);
    initPickList();
}

TFrmLocContObra::~TFrmLocContObra()
{
    if (FrmLocContObra == this)
        FrmLocContObra = nullptr;
}

} // namespace quorv8::gui
