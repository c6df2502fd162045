/*
 * Lets the user type the court's organ code (COD_TCE) of each entity of TABEMPRESA in a grid
 * register, with the name read-only and a double-click starting the alteration. The constructor
 * fills the grid settings, hands them to initGrid and styles the grid. CdsEntidadeAfterInsert then
 * cancels any row the table appends, so only existing entities are altered.
 */
#include "gui/registers/frmentidade.h"

#include "core/registers/orgao_tables.h"
#include "ui_frmentidade.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QTableView>

namespace quorv8::gui
{

TFrmEntidade *FrmEntidade = nullptr;

TFrmEntidade::TFrmEntidade(const RegisterEnvironment &env, QWidget *owner)
    : GridRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmEntidade>())
{
    FrmEntidade = this;
    ui->setupUi(this);
    GridRegisterSettings s;
    s.selectSql = QString::fromLatin1(orgaos::kSelectEntidade);
    s.tableName = QStringLiteral("TABEMPRESA");
    s.fields = orgaos::entidadeFields();
    s.columns = {{QStringLiteral("NOME"), QStringLiteral("Nome da Entidade"), 540},
                 {QStringLiteral("COD_TCE"), QStringLiteral("Cód. QUORV"), 100}};
    s.readOnlyFields = {QStringLiteral("NOME")};
    s.errorBox = {QStringLiteral("Erro ao Alterar a Entidade!"), QStringLiteral("Erro")};
    s.successBox = {QStringLiteral("Alteração efetuada com Sucesso!"), QStringLiteral("Atenção")};
    s.doubleClickAlters = true;
    // The user is told why the database refused a code (locked for
    // maintenance, ...), not only that it did.
    s.reconcileToTrataErros = true;
    s.alterarButton = QStringLiteral("Alterar");
    s.confirmarButton = QStringLiteral("Confirmar");
    s.fecharButton = QStringLiteral("Fechar");
    initGrid(std::move(s));

    QFont gridFont = ui->DBGrid1->font();
    gridFont.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    gridFont.setPointSize(8);
    ui->DBGrid1->setFont(gridFont);
    QFont titleFont = gridFont;
    titleFont.setBold(true);
    ui->DBGrid1->horizontalHeader()->setFont(titleFont);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    gridLink()->fitColumns();

    connect(&table(), &MemTable::newRecord, this, &TFrmEntidade::CdsEntidadeAfterInsert);
}

TFrmEntidade::~TFrmEntidade()
{
    if (FrmEntidade == this)
        FrmEntidade = nullptr;
}

void TFrmEntidade::CdsEntidadeAfterInsert()
{
    // Cancelled only while in Insert; a newRecord seen in any other state is left alone.
    if (table().state() == MemTable::State::Insert)
        table().cancel();
}

void TFrmEntidade::showEvent(QShowEvent *event)
{
    GridRegisterWindow::showEvent(event);
    // Show events from the window system itself, such as a restore from minimised, do not move the
    // window back to the centre.
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace quorv8::gui
