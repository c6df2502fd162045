/*
 * Sets up the works-contract register as a panel register window. The constructor fills one
 * PanelRegisterSettings with the select and check queries, the table QUORV_CONTOBRA keyed on
 * CODOBRA, its fields, a works pick list keyed on Codigo, and three required edits with their
 * messages, then hands it all to initPanel.
 */
#include "gui/registers/frmcontratoobra.h"

#include "gui/registers/frmlocobra.h"
#include "core/registers/works_tables.h"
#include "ui_frmcontratoobra.h"

namespace quorv8::gui
{

TFrmContratoObra *FrmContratoObra = nullptr;

TFrmContratoObra::TFrmContratoObra(const RegisterEnvironment &env, QWidget *owner)
    : PanelRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmContratoObra>())
{
    FrmContratoObra = this;
    ui->setupUi(this);
    PanelRegisterSettings s;
    s.selectSql = QString::fromLatin1(works::kSelectContObra);
    s.tableName = QStringLiteral("QUORV_CONTOBRA");
    s.fields = works::contObraFields();
    s.keyField = QStringLiteral("CODOBRA");
    s.checkSql = QString::fromLatin1(works::kCheckObra);
    s.pickListSql = QString::fromLatin1(works::kSelectObra);
    s.pickListKey = QStringLiteral("Codigo");
    // The pick list is built only when asked for, each time as a new TFrmLocObra on this window's
    // environment, given the asking window as owner.
    s.createPickList = [this](PanelRegisterWindow *owner) { return new TFrmLocObra(m_env, owner); };
    s.required = {
        {QStringLiteral("DBEdit4"), QStringLiteral("Campo Obra Obrigatório!!!"), {}},
        {QStringLiteral("DBEditMES"), QStringLiteral("Campo Mês Obrigatório!!!"), {}},
        {QStringLiteral("DBEditANO"), QStringLiteral("Campo Ano Obrigatório!!!"), {}},
    };
    initPanel(std::move(s));
}

TFrmContratoObra::~TFrmContratoObra()
{
    // Cleared only if it still points here, so a newer window that took the pointer keeps it.
    if (FrmContratoObra == this)
        FrmContratoObra = nullptr;
}

} // namespace quorv8::gui
