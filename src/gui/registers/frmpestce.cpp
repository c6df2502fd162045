/*
 * Dialog listing the court's revenue codes, loaded into an in-memory table by the constructor and
 * shown in a grid through a GridLink. The user searches by code or by name, the radio buttons
 * switching the edit between a digit mask and free text, and Enter in the edit searches too.
 * Confirmar or a double-click accepts, leaving the chosen code as the table's current row for the
 * caller to read.
 */
#include "gui/registers/frmpestce.h"

#include "core/registers/revenue_tables.h"
#include "gui/registers/register_window.h"
#include "ui_frmpestce.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>

namespace quorv8::gui
{

TFrmPesTCE *FrmPesTCE = nullptr;

namespace
{

const char *const kCodeMask = "99999999;_";

} // namespace

TFrmPesTCE::TFrmPesTCE(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmPesTCE>())
{
    // Loaded before anything else; if loading throws, the constructor exits before FrmPesTCE is
    // set.
    receitas::loadCourtRevenueCodes(m_codes);
    FrmPesTCE = this;
    ui->setupUi(this);
    applyRegisterLook(this);

    m_link = new GridLink(ui->DBGrid1, &m_codes, RowColors::entidades(), this);
    m_link->model()->setColumns({{QStringLiteral("CODRE"), QStringLiteral("Receita TCE"), 90},
                                 {QStringLiteral("NOMRE"), QStringLiteral("Descrição"), 470},
                                 {QStringLiteral("MOV"), QStringLiteral("Mov."), 40}});
    // Looked up once; the text rule below reads MOV at this field index for every painted row.
    const int mov = m_codes.fieldIndex(QStringLiteral("MOV"));
    m_link->rowDelegate()->setTextRule(
        [this, mov](QStyleOptionViewItem &option, const QModelIndex &index) {
            // Summary codes cannot take a posting.
            if (m_codes.valueAt(index.row(), mov).toString() != u"0")
                return;
            // Rows whose MOV is "0" are painted bold red, in the disabled palette too.
            option.font.setBold(true);
            option.palette.setColor(QPalette::Text, Qt::red);
            option.palette.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
        });
    QFont titleFont = ui->DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    ui->DBGrid1->horizontalHeader()->setFont(titleFont);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_link->fitColumns();

    ui->pesquisar->setIcon(lookupIcon());
    upperCaseInput(ui->MaskEdit1);
    ui->MaskEdit1->setInputMask(QString::fromLatin1(kCodeMask));
    ui->MaskEdit1->installEventFilter(this);
    connect(ui->pesquisar, &QAbstractButton::clicked, this, &TFrmPesTCE::pesquisarClick);
    connect(ui->RadioButton1, &QRadioButton::clicked, this, &TFrmPesTCE::RadioButton1Click);
    connect(ui->RadioButton2, &QRadioButton::clicked, this, &TFrmPesTCE::RadioButton2Click);
    // Accepting leaves the table on its current row; callers read CODRE and MOV from there.
    connect(ui->confirmar, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(ui->cancelar, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmPesTCE::DBGrid1DblClick);
}

TFrmPesTCE::~TFrmPesTCE()
{
    // The grid's model reads the table, which goes before the window does:
    // the model goes first, or hiding the window would read a freed table.
    delete m_link;
    m_link = nullptr;

    if (FrmPesTCE == this)
        FrmPesTCE = nullptr;
}

void TFrmPesTCE::pesquisarClick()
{
    // RadioButton1 chosen means search by code, otherwise by name.
    const QString field =
        ui->RadioButton1->isChecked() ? QStringLiteral("CODRE") : QStringLiteral("NOMRE");
    // Errors from the search are caught by guarded, and the dialog stays open.
    guarded(this, [&] { locatePrefix(m_codes, field, ui->MaskEdit1->text()); });
}

void TFrmPesTCE::RadioButton1Click()
{
    ui->MaskEdit1->setInputMask(QString::fromLatin1(kCodeMask));
    ui->MaskEdit1->setFocus(Qt::OtherFocusReason);
}

void TFrmPesTCE::RadioButton2Click()
{
    // Names are free text, so the mask is removed.
    ui->MaskEdit1->setInputMask(QString());
    ui->MaskEdit1->setFocus(Qt::OtherFocusReason);
}

void TFrmPesTCE::DBGrid1DblClick()
{
    ui->confirmar->click();
}

bool TFrmPesTCE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->MaskEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the edit searches instead of reaching the dialog's default button, and is
        // consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pesquisarClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPesTCE::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace quorv8::gui
