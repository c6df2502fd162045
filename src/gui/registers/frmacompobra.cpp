/*
 * Sets up the follow-up register window. It builds the generated form, fills the situation radio
 * group, and hands initPanel the settings: the select and check SQL, the table and key field, the
 * contract pick list and the required controls. FrmAcompObra points to the window from
 * construction until its own destructor runs.
 */
#include "gui/registers/frmacompobra.h"

#include "gui/registers/frmloccontobra.h"
#include "core/registers/works_tables.h"
#include "ui_frmacompobra.h"

namespace quorv8::gui
{

TFrmAcompObra *FrmAcompObra = nullptr;

TFrmAcompObra::TFrmAcompObra(const RegisterEnvironment &env, QWidget *owner)
    : PanelRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmAcompObra>())
{
    FrmAcompObra = this;
    ui->setupUi(this);
    // The situation codes come from one list, shared with what the court
    // file expects.
    ui->DBRadioGroupSITOBRA->setItems(works::situacoesObra());
    PanelRegisterSettings s;
    s.selectSql = QString::fromLatin1(works::kSelectAcompObra);
    s.tableName = QStringLiteral("QUORV_ACOMPOBRA");
    s.fields = works::acompObraFields();
    s.keyField = QStringLiteral("CODCONTOBRA");
    s.checkSql = QString::fromLatin1(works::kCheckContObra);
    s.pickListSql = QString::fromLatin1(works::kSelectContObra);
    s.pickListKey = QStringLiteral("Codigo");
    // The pick list is built for the panel that asks for it, with this window's environment.
    s.createPickList = [this](PanelRegisterWindow *owner) {
        return new TFrmLocContObra(m_env, owner);
    };
    // Each entry is a control name and its message; only the event date also names its field.
    s.required = {
        {QStringLiteral("DBEdit4"), QStringLiteral("Campo Codigo do Contrato Obrigatório!!!"), {}},
        {QStringLiteral("DBEditRESPONSAVEIS"),
         QStringLiteral("Campo Responsável Obrigatório!!!"),
         {}},
        {QStringLiteral("DBDateDATAEVENTO"), QStringLiteral("Campo Data Evento Obrigatório!!!"),
         QStringLiteral("DATAEVENTO")},
    };
    initPanel(std::move(s));
}

TFrmAcompObra::~TFrmAcompObra()
{
    // The pointer is cleared only while it still points here, so a newer window keeps its own.
    if (FrmAcompObra == this)
        FrmAcompObra = nullptr;
}

void TFrmAcompObra::setDefaults()
{
    // The code "1" is stored; the radio group checks the item whose value, the text before " - ",
    // is "1".
    table().setValue(QStringLiteral("SITOBRA"), QStringLiteral("1"));
}

} // namespace quorv8::gui
