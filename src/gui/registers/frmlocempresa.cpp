/*
 * Pick list over the entity fields showing two columns, EMPRESA titled "Entidade" at width 48 and
 * NOME at width 384, passed to initPickList after setupUi.
 */
#include "gui/registers/frmlocempresa.h"

#include "core/registers/works_tables.h"
#include "ui_frmlocempresa.h"

namespace quorv8::gui
{

TFrmLocEmpresa *FrmLocEmpresa = nullptr;

TFrmLocEmpresa::TFrmLocEmpresa(const RegisterEnvironment &env, QWidget *owner)
    : PickListWindow(env, works::empresaFields(), owner), ui(std::make_unique<Ui::TFrmLocEmpresa>())
{
    FrmLocEmpresa = this;
    ui->setupUi(this);
    initPickList({{QStringLiteral("EMPRESA"), QStringLiteral("Entidade"), 48},
                  {QStringLiteral("NOME"), QStringLiteral("Nome"), 384}});
}

TFrmLocEmpresa::~TFrmLocEmpresa()
{
    if (FrmLocEmpresa == this)
        FrmLocEmpresa = nullptr;
}

} // namespace quorv8::gui
