/*
 * Sets up the public works register window. It builds the generated form and hands initPanel the
 * settings: the select and check SQL, the QUORV_OBRA table keyed by EMPRESA, a company pick list
 * and six required controls. FrmCadObra points to the window until its own destructor clears it.
 */
#include "gui/registers/frmcadobra.h"

#include "gui/registers/frmlocempresa.h"
#include "core/registers/works_tables.h"
#include "ui_frmcadobra.h"

namespace quorv8::gui
{

TFrmCadObra *FrmCadObra = nullptr;

TFrmCadObra::TFrmCadObra(const RegisterEnvironment &env, QWidget *owner)
    : PanelRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmCadObra>())
{
    FrmCadObra = this;
    ui->setupUi(this);
    PanelRegisterSettings s;
    s.selectSql = QString::fromLatin1(works::kSelectObra);
    s.tableName = QStringLiteral("QUORV_OBRA");
    s.fields = works::obraFields();
    s.keyField = QStringLiteral("EMPRESA");
    s.checkSql = QString::fromLatin1(works::kCheckEmpresa);
    s.pickListSql = QString::fromLatin1(works::kSelectEmpresas);
    // The pick list's key column is spelled "empresa" in lower case, while the table's key field
    // is "EMPRESA".
    s.pickListKey = QStringLiteral("empresa");
    s.createPickList = [this](PanelRegisterWindow *owner) {
        return new TFrmLocEmpresa(m_env, owner);
    };
    // None of these entries names a field as its third element.
    s.required = {
        {QStringLiteral("DBEdit4"), QStringLiteral("Campo Entidade Obrigatório!!!"), {}},
        {QStringLiteral("DBEditOBJETIVO"),
         QStringLiteral("Campo Objetivo da Obra Obrigatório!!!"),
         {}},
        {QStringLiteral("DBEditLOCALIZACAO"),
         QStringLiteral("Campo Localização da Obra Obrigatório!!!"),
         {}},
        {QStringLiteral("DBEditCODCIDADE"),
         QStringLiteral("Campo Código da Cidade Obrigatório!!!"),
         {}},
        {QStringLiteral("DBEditMES"), QStringLiteral("Campo Mês Obrigatório!!!"), {}},
        {QStringLiteral("DBEditANO"), QStringLiteral("Campo Ano Obrigatório!!!"), {}},
    };
    initPanel(std::move(s));
}

TFrmCadObra::~TFrmCadObra()
{
    // Cleared only while it points here, so a newer window keeps its pointer.
    if (FrmCadObra == this)
        FrmCadObra = nullptr;
}

} // namespace quorv8::gui
