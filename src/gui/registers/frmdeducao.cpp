/*
 * Edits the court's deduction code (COD_TCE) of each revenue deduction in a grid register with two
 * data chains: chain 0 on RECORC_DEDUCOES for scheme 95, and a second on RECDIS keyed by FICHA for
 * scheme 97. FormShow reads the scheme from the database, keeps it in a static slot for
 * deductionScheme, and picks the chain, or closes the window when the scheme is neither. pesqClick
 * opens the court-code list filtered to codes starting with 9 and writes the chosen code into the
 * current row, which Confirmar then posts.
 */
#include "gui/registers/frmdeducao.h"

#include "core/registers/revenue_tables.h"
#include "gui/registers/frmpestce.h"
#include "gui/shell/message_box.h"
#include "ui_frmdeducao.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QTableView>

namespace quorv8::gui
{

TFrmDeducao *FrmDeducao = nullptr;

namespace
{

// Kept from one showing of the window to the next.
QString &schemeSlot()
{
    // A function-local static, so the value outlives every window and deductionScheme can still be
    // asked after the window has gone.
    static QString scheme;
    return scheme;
}

const QString kCodTce = QStringLiteral("COD_TCE");

} // namespace

// m_rectab is made in the initialiser list, before the body, because the description column below
// takes a pointer to its table.
TFrmDeducao::TFrmDeducao(const RegisterEnvironment &env, QWidget *owner)
    : GridRegisterWindow(env, owner), ui(std::make_unique<Ui::TFrmDeducao>()),
      m_rectab(std::make_unique<RegisterData>(*env.conexao, receitas::rectabNameFields(),
                                              QString::fromLatin1(receitas::kSelectRectabNames)))
{
    FrmDeducao = this;
    ui->setupUi(this);
    GridRegisterSettings s;
    // Scheme 95; the rows are found by all their original values.
    s.selectSql = QString::fromLatin1(receitas::kSelectDeducao);
    s.tableName = QStringLiteral("RECORC_DEDUCOES");
    s.fields = receitas::deducaoFields();
    s.columns = {
        {QStringLiteral("CODRE"), QStringLiteral("Receita ZUVO"), 100},
        {QStringLiteral("NOMRE"),
         QStringLiteral("Descrição da Receita"),
         475,
         {QStringLiteral("CODRE"), &m_rectab->table(), QStringLiteral("CODRE"),
          QStringLiteral("NOMRE")}},
        {kCodTce, QStringLiteral("Receita QUORV"), 110},
    };
    // Of the three columns, only COD_TCE stays typable.
    s.readOnlyFields = {QStringLiteral("CODRE"), QStringLiteral("NOMRE")};
    s.errorBox = {QStringLiteral("Erro ao efetuar a Alteração!"), QStringLiteral("Erro")};
    s.successBox = {QStringLiteral("Alteração efetuada com sucesso!"), QStringLiteral("OK")};
    s.reconcileToTrataErros = true;
    s.alterarButton = QStringLiteral("alterar");
    s.confirmarButton = QStringLiteral("Confirmar");
    s.fecharButton = QStringLiteral("Fechar");
    s.searchButton = QStringLiteral("pesq");
    initGrid(std::move(s));
    // addChain returns the new chain's index; FormShow passes it to useChain for scheme 97, while
    // scheme 95 uses chain 0, the one initGrid set up.
    m_recdis = addChain({QString::fromLatin1(receitas::kSelectRecdis),
                         QStringLiteral("RECDIS"),
                         receitas::recdisFields(),
                         {QStringLiteral("FICHA")}});

    // Deductions of scheme 95 are kept by the budget, not here.
    MemTable &deducao = chain(0).table();
    // A row appended while chain 0's table is in Insert is cancelled at once, so no new deduction
    // can be added for scheme 95.
    connect(&deducao, &MemTable::newRecord, this, [&deducao] {
        if (deducao.state() == MemTable::State::Insert)
            deducao.cancel();
    });

    QFont titleFont = ui->DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    ui->DBGrid1->horizontalHeader()->setFont(titleFont);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    gridLink()->fitColumns();

    QFont label = ui->LblRec->font();
    label.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    label.setPointSize(12);
    label.setBold(true);
    label.setItalic(true);
    ui->LblRec->setFont(label);
    QPalette red = ui->LblRec->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    ui->LblRec->setPalette(red);
    ui->pesq->setFlat(true);
    ui->pesq->setCursor(Qt::PointingHandCursor);
}

TFrmDeducao::~TFrmDeducao()
{
    if (FrmDeducao == this)
        FrmDeducao = nullptr;
}

QString TFrmDeducao::deductionScheme()
{
    return schemeSlot();
}

void TFrmDeducao::FormShow()
{
    QString scheme;
    // guarded reports whether the lambda ran without error; after a failed read scheme stays
    // empty, read is false and this method shows no box of its own before closing.
    const bool read = guarded(this, [&] { scheme = receitas::deductionScheme(*m_env.conexao); });
    schemeSlot() = scheme;
    // Only "95" and "97" are worked with; the label then reads, for example, "Configurando
    // Receitas 97xx".
    if (read && (scheme == u"97" || scheme == u"95")) {
        ui->LblRec->setText(QStringLiteral("Configurando Receitas %1xx").arg(scheme));
        useChain(scheme == u"95" ? 0 : m_recdis);
        gridLink()->fitColumns();
        // Opened only after useChain; a failure here is left to guarded and the window stays open.
        guarded(this, [this] {
            m_rectab->open();
            data().open();
        });
        return;
    }
    // A read that worked but gave another scheme is told to the user; a failed read reaches the
    // close without this box.
    if (read)
        showMessageBox({this, QMessageBox::NoIcon, applicationTitle(),
                        QStringLiteral("Receitas de Dedução não configurada no Orçamento."),
                        QMessageBox::Ok, QMessageBox::Ok});
    // Closed once it is up: the modal loop has to be running to end.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFrmDeducao::pesqClick()
{
    commitGridEditor();
    if (!table().isOpen() || table().isEmpty())
        return;
    std::unique_ptr<TFrmPesTCE> search;
    const bool created = guarded(this, [&] {
        search = std::make_unique<TFrmPesTCE>(this);
        // Only court codes starting with 9 are offered.
        search->table().setFilter(QStringLiteral(" CODRE LIKE '9%' "));
        search->table().setFiltered(true);
        search->table().first();
    });
    // The search window's constructor throws when its code file cannot be loaded; guarded has
    // caught that and nothing more is done.
    if (!created)
        return;
    MemTable &codes = search->table();
    // codes is read after the dialog closes, at the row left current; cancelling or an empty
    // filtered list leaves the deduction unchanged.
    if (execDialog(search.get()) != QDialog::Accepted || codes.isEmpty())
        return;
    // A code whose MOV is "0" is a summary code, shown red in the list, and is refused.
    if (codes.value(QStringLiteral("MOV")).toString() == u"0") {
        showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"),
                        QStringLiteral("Receita do QUORV não pode receber Movimento!"),
                        QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    const QString chosen = codes.value(QStringLiteral("CODRE")).toString();
    // Only the current row; Confirmar posts it.
    guarded(this, [&] {
        // Edit is entered only from Browse; a row already in Edit keeps its pending changes and
        // just gets the new code.
        if (table().state() == MemTable::State::Browse)
            table().edit();
        table().setValue(kCodTce, chosen);
    });
}

void TFrmDeducao::showEvent(QShowEvent *event)
{
    GridRegisterWindow::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace quorv8::gui
