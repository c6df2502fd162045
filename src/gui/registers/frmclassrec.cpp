/*
 * A grid window that maps each RECTAB revenue code to a court code in COD_TCE. initGrid receives
 * the columns, the read-only fields and the button names. pesquisarClick finds a row by prefix in
 * the chosen column. pesqClick opens TFrmPesTCE and applies the picked code to the current row, or
 * to every row that shares the old code. reclassificarClick stores a file-based proposal for every
 * row in one transaction, then reopens the data so the grid shows what was stored.
 */
#include "gui/registers/frmclassrec.h"

#include "core/registers/revenue_tables.h"
#include "core/registers/transaction_descriptor.h"
#include "gui/registers/frmpestce.h"
#include "gui/shell/message_box.h"
#include "ui_frmclassrec.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTableView>

namespace quorv8::gui
{

TFrmClassRec *FrmClassRec = nullptr;

namespace
{

// Field names used by several handlers.
const QString kCodre = QStringLiteral("CODRE");
const QString kCodTce = QStringLiteral("COD_TCE");

} // namespace

TFrmClassRec::TFrmClassRec(const RegisterEnvironment &env, QWidget *owner)
    : GridRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmClassRec>())
{
    FrmClassRec = this;
    ui->setupUi(this);
    GridRegisterSettings s;
    s.selectSql = QString::fromLatin1(receitas::kSelectRecTab);
    s.tableName = QStringLiteral("RECTAB");
    s.fields = receitas::recTabFields();
    // The query lists a code once per revenue sheet: the rows of one code
    // are one row of RECTAB.
    s.keyFields = {kCodre};
    // Each column is a field, its title and its width in pixels.
    s.columns = {{kCodre, QStringLiteral("Receita ZUVO"), 110},
                 {QStringLiteral("NOMRE"), QStringLiteral("Descrição da Receita"), 430},
                 {kCodTce, QStringLiteral("Receita QUORV"), 110}};
    // Only COD_TCE stays editable in the grid.
    s.readOnlyFields = {kCodre, QStringLiteral("NOMRE")};
    s.errorBox = {QStringLiteral("Erro ao efetuar a Alteração!"), QStringLiteral("Erro")};
    s.successBox = {QStringLiteral("Alteração efetuada com sucesso!"), QStringLiteral("OK")};
    // The user is told why the database refused a code, not only that it did.
    s.reconcileToTrataErros = true;
    s.alterarButton = QStringLiteral("alterar");
    s.confirmarButton = QStringLiteral("Confirmar");
    s.fecharButton = QStringLiteral("Fechar");
    s.searchButton = QStringLiteral("pesq");
    s.browseOnlyButtons = {QStringLiteral("reclassificar")};
    initGrid(std::move(s));

    // Bold header titles, with the last column stretched to the grid's width.
    QFont titleFont = ui->DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    ui->DBGrid1->horizontalHeader()->setFont(titleFont);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    gridLink()->fitColumns();

    // The search edit takes upper case, and the filter below turns Enter into a search.
    upperCaseInput(ui->MaskEdit1);
    ui->MaskEdit1->installEventFilter(this);
    ui->pesquisar->setIcon(lookupIcon());
    ui->pesq->setCursor(Qt::PointingHandCursor);
    connect(ui->pesquisar, &QAbstractButton::clicked, this, &TFrmClassRec::pesquisarClick);
    connect(ui->reclassificar, &QAbstractButton::clicked, this, &TFrmClassRec::reclassificarClick);
}

TFrmClassRec::~TFrmClassRec()
{
    if (FrmClassRec == this)
        FrmClassRec = nullptr;
}

void TFrmClassRec::pesquisarClick()
{
    // radiobutton1 searches CODRE, radiobutton2 COD_TCE, and neither of them NOMRE.
    const QString field = ui->radiobutton1->isChecked()   ? kCodre
                          : ui->radiobutton2->isChecked() ? kCodTce
                                                          : QStringLiteral("NOMRE");
    // A pending grid edit is written before the search moves the current row.
    commitGridEditor();
    guarded(this, [&] { locatePrefix(table(), field, ui->MaskEdit1->text()); });
}

void TFrmClassRec::pesqClick()
{
    commitGridEditor();
    // With no rows there is no code to replace.
    if (!table().isOpen() || table().isEmpty())
        return;
    std::unique_ptr<TFrmPesTCE> search;
    // If the dialog cannot be built, nothing else happens.
    if (!guarded(this, [&] { search = std::make_unique<TFrmPesTCE>(this); }))
        return;
    const QString current = table().value(kCodTce).toString();
    MemTable &codes = search->table();
    // The court table's CODRE holds court codes, so the current COD_TCE is looked up there; if it
    // is not found, the first code is used.
    if (!codes.locate(kCodre, current))
        codes.first();
    if (execDialog(search.get()) != QDialog::Accepted || codes.isEmpty())
        return;
    // A court code with MOV "0" takes no movement and is refused.
    if (codes.value(QStringLiteral("MOV")).toString() == u"0") {
        showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"),
                        QStringLiteral("Receita do QUORV não pode receber Movimento!"),
                        QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    const QString chosen = codes.value(kCodre).toString();
    // No is the default answer.
    const auto answer =
        showMessageBox({this, QMessageBox::Question, QStringLiteral("Atenção"),
                        QStringLiteral("Deseja alterar todas as Receitas QUORV nº ") + current +
                            QStringLiteral("\r") + QStringLiteral("Para o Código QUORV ") + chosen +
                            QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    guarded(this, [&] {
        MemTable &t = table();
        if (answer == QMessageBox::Yes) {
            // Every row that shared the old code, also those not on screen.
            const int codTce = t.checkedFieldIndex(kCodTce);
            // Each matching row is edited and posted on its own; afterwards the grid returns to
            // the first row.
            for (t.first(); !t.eof(); t.next()) {
                if (t.currentValue(codTce).toString() != current)
                    continue;
                t.edit();
                t.setCurrentValue(codTce, chosen);
                t.post();
            }
            t.first();
        } else {
            // Only the current row changes, and it is left in edit state without a post.
            if (t.state() == MemTable::State::Browse)
                t.edit();
            t.setValue(kCodTce, chosen);
        }
    });
}

void TFrmClassRec::reclassificarClick()
{
    // No is the default, so Enter keeps the manual codes.
    const auto answer = showMessageBox(
        {this, QMessageBox::Question, QStringLiteral("Atenção"),
         QStringLiteral("As alterações efetuadas manualmente serão Canceladas, deseja realmente "
                        "continuar?"),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    receitas::CourtCodeProposal proposal;
    // If the proposal file cannot be read, the table is left untouched.
    if (!guarded(this, [&] { proposal = receitas::CourtCodeProposal::fromFile(); }))
        return;

    // All rows are written in one transaction: either every proposal is
    // stored or none is, and the grid shows what the database holds.
    TransactionDescriptor &transacao = *m_env.transacao;
    int changed = 0;
    int failed = 0;
    const bool ran = guarded(this, [&] {
        // The number of rows given a new code, reported at the end.
        changed = receitas::proposeAll(table(), proposal);
        if (!transacao.inTransaction())
            transacao.startTransaction();
        // Updates are applied only when proposeAll left pending changes; the result counts the
        // rows that failed. The commit runs only when none failed.
        failed = table().changeCount() > 0 ? data().applyUpdates(transacao) : 0;
        if (failed == 0)
            transacao.commit();
    });
    // Still in a transaction means the commit was not reached (a failure, or guarded stopped the
    // lambda), so every write is undone.
    if (transacao.inTransaction())
        transacao.rollback();
    // Reopened in every case, so the grid drops unstored proposals.
    guarded(this, [this] { data().open(); });
    if (!ran || failed > 0) {
        showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"),
                        QStringLiteral("Erro ao efetuar a Classificação!") + QStringLiteral("\r") +
                            QStringLiteral("Nenhuma Receita foi alterada."),
                        QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    showMessageBox({this, QMessageBox::Information, QStringLiteral("Atenção"),
                    QStringLiteral("Classificação Efetuada!") + QStringLiteral("\r") +
                        QStringLiteral("Receitas reclassificadas: %1").arg(changed),
                    QMessageBox::Ok, QMessageBox::Ok});
}

bool TFrmClassRec::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->MaskEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter run the search and are consumed; other keys reach the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The focus stays in the edit for the next search.
            pesquisarClick();
            ui->MaskEdit1->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return GridRegisterWindow::eventFilter(watched, event);
}

void TFrmClassRec::showEvent(QShowEvent *event)
{
    GridRegisterWindow::showEvent(event);
    // Centred only when the program shows the window, not when the window system does.
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace quorv8::gui
