/*
 * Sets up the additives register window. It builds the generated form and hands initPanel the
 * settings: the select and check SQL, the table keyed by contract code, the contract pick list and
 * two required controls. FrmAditObra points to the window until its own destructor clears it.
 */
#include "gui/registers/frmaditobra.h"

#include "gui/registers/frmloccontobra.h"
#include "core/registers/works_tables.h"
#include "ui_frmaditobra.h"

namespace quorv8::gui
{

TFrmAditObra *FrmAditObra = nullptr;

TFrmAditObra::TFrmAditObra(const RegisterEnvironment &env, QWidget *owner)
    : PanelRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmAditObra>())
{
    FrmAditObra = this;
    ui->setupUi(this);
    PanelRegisterSettings s;
    s.selectSql = QString::fromLatin1(works::kSelectAditObra);
    s.tableName = QStringLiteral("QUORV_ADITOBRA");
    s.fields = works::aditObraFields();
    s.keyField = QStringLiteral("CODCONTOBRA");
    s.checkSql = QString::fromLatin1(works::kCheckContObra);
    s.pickListSql = QString::fromLatin1(works::kSelectContObra);
    s.pickListKey = QStringLiteral("Codigo");
    s.createPickList = [this](PanelRegisterWindow *owner) {
        return new TFrmLocContObra(m_env, owner);
    };
    s.required = {
        {QStringLiteral("DBEdit4"), QStringLiteral("Campo Código do Contrato Obrigatório!!!"), {}},
        {QStringLiteral("DBEditNUMEROADITIVO"),
         QStringLiteral("Campo Número do Aditivo Obrigatório!!!"),
         {}},
    };
    // The additive date edit is the only control listed without key navigation.
    s.withoutKeyNavigation = {QStringLiteral("DBDateDATAADITIVO")};
    initPanel(std::move(s));
}

TFrmAditObra::~TFrmAditObra()
{
    // Cleared only while it points here, so a newer window keeps its pointer.
    if (FrmAditObra == this)
        FrmAditObra = nullptr;
}

} // namespace quorv8::gui
