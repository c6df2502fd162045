/*
 * Lets the user type the court's organ code (COD_TCE) of each fund of CADFUNDO in a grid register;
 * the fund number and short name are read-only and a double-click starts the alteration. The
 * constructor only fills the settings, calls initGrid, adds the minimise and maximise buttons and
 * fits the columns.
 */
#include "gui/registers/frmfundos.h"

#include "core/registers/orgao_tables.h"
#include "ui_frmfundos.h"

#include <QHeaderView>
#include <QTableView>

namespace quorv8::gui
{

TFrmFundos *FrmFundos = nullptr;

TFrmFundos::TFrmFundos(const RegisterEnvironment &env, QWidget *owner)
    : GridRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmFundos>())
{
    FrmFundos = this;
    ui->setupUi(this);
    GridRegisterSettings s;
    s.selectSql = QString::fromLatin1(orgaos::kSelectFundos);
    s.tableName = QStringLiteral("CADFUNDO");
    s.fields = orgaos::fundoFields();
    s.columns = {{QStringLiteral("FUNDO"), QStringLiteral("Fundo"), 0},
                 {QStringLiteral("NOMEABREVIADO"), QStringLiteral("Nome"), 488},
                 {QStringLiteral("COD_TCE"), QStringLiteral("Cód. QUORV"), 100}};
    s.readOnlyFields = {QStringLiteral("FUNDO"), QStringLiteral("NOMEABREVIADO")};
    s.errorBox = {QStringLiteral("Erro ao Alterar a Entidade!"), QStringLiteral("Erro")};
    s.successBox = {QStringLiteral("Alteração efetuada com Sucesso!"), QStringLiteral("Atenção")};
    s.doubleClickAlters = true;
    // As in the entity window, a refused code is explained, not only reported.
    s.reconcileToTrataErros = true;
    s.alterarButton = QStringLiteral("Alterar");
    s.confirmarButton = QStringLiteral("Confirmar");
    s.fecharButton = QStringLiteral("Fechar");
    initGrid(std::move(s));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    gridLink()->fitColumns();
}

TFrmFundos::~TFrmFundos()
{
    // Cleared only when the pointer is still this window's.
    if (FrmFundos == this)
        FrmFundos = nullptr;
}

} // namespace quorv8::gui
