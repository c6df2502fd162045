/*
 * Window where the law data of each budget unit of TABUNIDADE is typed, the unit itself staying
 * read-only. It owns its RegisterData, a GridLink over the table and a FieldBinder tying the edits
 * to the current row. Alterar unlocks the edits except four kept locked, puts the row in Edit and
 * turns auto-edit on. Confirmar commits the edits, posts, applies the changes in the environment's
 * transaction and commits; Cancelar drops them. After either, reread opens the data again and
 * returns to the same unit by its PODER, ORGAO and UNIDADE values.
 */
#include "gui/registers/frmunidadeorcam.h"

#include "core/data/data_error.h"
#include "core/db/firebird.h"
#include "core/registers/orgao_tables.h"
#include "core/registers/transaction_descriptor.h"
#include "core/shell/trata_erros.h"
#include "gui/registers/db_controls.h"
#include "gui/registers/field_binder.h"
#include "gui/registers/habilita.h"
#include "gui/shell/message_box.h"
#include "ui_frmunidadeorcam.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace quorv8::gui
{

TFrmUnidadeOrcam *FrmUnidadeOrcam = nullptr;

namespace
{

// Background given by btnalterarClick to the four locked edits.
const QColor kLockedGrey(232, 232, 232);

// The units grid draws column lines only.
class ColumnLinesDelegate : public RegisterRowDelegate
{
public:
    using RegisterRowDelegate::RegisterRowDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base delegate paints the cell first; the line is drawn over it along the right edge,
        // and save/restore keep the pen change from reaching later painting.
        RegisterRowDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(200, 200, 190));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

TFrmUnidadeOrcam::TFrmUnidadeOrcam(const RegisterEnvironment &env, QWidget *owner)
    : QDialog(owner), m_env(env), ui(std::make_unique<Ui::TFrmUnidadeOrcam>()),
      m_data(std::make_unique<RegisterData>(*env.conexao, orgaos::unidadeFields(),
                                            QString::fromLatin1(orgaos::kSelectUnidades),
                                            QStringLiteral("TABUNIDADE"))),
      m_lockReader(readLockStatus)
{
    FrmUnidadeOrcam = this;
    ui->setupUi(this);
    applyRegisterLook(this);
    setWindowTitle(QString());

    // A refused change is explained (locked database, ...) before the
    // window's own error box.
    m_data->provider().setReconcileErrorHandler(
        [this](const ApplyError &e) { showTrataErros(this, e.message, m_lockReader); });

    QTableView *grid = ui->DBGrid1;
    QFont cells = grid->font();
    cells.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("DejaVu Sans")});
    cells.setPointSize(8);
    grid->setFont(cells);
    m_link = new GridLink(grid, &table(), RowColors::unidadeOrcam(), this);
    // Set on the whole view after the GridLink is made, with the same row colours, and the view's
    // own grid is switched off so only these column lines show.
    grid->setItemDelegate(new ColumnLinesDelegate(RowColors::unidadeOrcam(), this));
    grid->setShowGrid(false);
    grid->setTabKeyNavigation(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setStyleSheet(QStringLiteral(
        "QHeaderView::section:horizontal { color: white; font-family: Arial, \"Liberation Sans\", "
        "\"DejaVu Sans\"; font-style: italic; border: none; border-right: 1px solid rgb(64, 128, "
        "128); padding: 2px 4px; background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
        "rgb(83, 166, 167), stop: 1 rgb(64, 128, 128)); }"));
    m_link->model()->setColumns({
        {QStringLiteral("PODER"), QStringLiteral("Poder"), 44},
        {QStringLiteral("ORGAO"), QStringLiteral("Orgão"), 45},
        {QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 51},
        {QStringLiteral("NOME"), QStringLiteral("Descrição"), 307},
        // The blanks widen the column.
        {QStringLiteral("LEI_NUMERO"), QStringLiteral("Lei Nº") + QString(26, u' '), 0},
        {QStringLiteral("DT_LEI"), QStringLiteral("Data da Lei"), 88},
    });
    m_link->fitColumns();

    // The locked edits still show the unit being looked at: dark text on
    // the grey, not the faint text of a disabled edit.
    for (DBEdit *e : findChildren<DBEdit *>()) {
        QPalette p = e->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
        e->setPalette(p);
    }
    m_binder = new FieldBinder(&table(), this);
    m_binder->bindAll(this);
    // At most nine digits; empty is allowed.
    ui->DBEdit5->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,9}")), ui->DBEdit5));
    ui->DBEdit5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->DBEdit5->installEventFilter(this);

    connect(ui->btnalterar, &QAbstractButton::clicked, this, &TFrmUnidadeOrcam::btnalterarClick);
    connect(ui->btnok, &QAbstractButton::clicked, this, &TFrmUnidadeOrcam::btnokClick);
    connect(ui->btncancel, &QAbstractButton::clicked, this, &TFrmUnidadeOrcam::btncancelClick);
    connect(grid, &QAbstractItemView::doubleClicked, this, &TFrmUnidadeOrcam::DBGrid1DblClick);
}

TFrmUnidadeOrcam::~TFrmUnidadeOrcam()
{
    // Any transaction still open is rolled back before the window goes.
    if (m_env.transacao && m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    delete m_binder;
    m_binder = nullptr;
    // The grid's model reads the table, which goes before the window does:
    // the model goes first, or hiding the window would read a freed table.
    delete m_link;
    m_link = nullptr;

    if (FrmUnidadeOrcam == this)
        FrmUnidadeOrcam = nullptr;
}

void TFrmUnidadeOrcam::setLockReader(std::function<LockStatus()> reader)
{
    m_lockReader = std::move(reader);
}

bool TFrmUnidadeOrcam::isEditMode() const
{
    // Edit mode is read off the Confirmar button's state, not kept in a field of its own.
    return ui->btnok->isEnabled();
}

void TFrmUnidadeOrcam::reread()
{
    QVariantList key;
    const QStringList keyFields = {QStringLiteral("PODER"), QStringLiteral("ORGAO"),
                                   QStringLiteral("UNIDADE")};
    // The key is taken from the current row before reopening; a closed or empty table leaves it
    // empty, and the reopened table stays where open left it.
    if (table().isOpen() && !table().isEmpty())
        for (const QString &f : keyFields)
            key << table().fieldByName(f).value();
    guarded(this, [&] {
        m_data->open();
        if (key.isEmpty())
            return;
        // Linear search comparing all three key values; the first matching row becomes current,
        // and with no match the position is left as open left it.
        for (int row = 0; row < table().recordCount(); ++row) {
            bool same = true;
            for (int k = 0; k < keyFields.size() && same; ++k)
                same = table().valueAt(row, table().fieldIndex(keyFields[k])) == key[k];
            if (same) {
                table().moveTo(row);
                break;
            }
        }
    });
}

void TFrmUnidadeOrcam::toBrowseMode()
{
    // Back to browse: fields locked, auto-edit off, and the cancel button reads Fechar again.
    DesabilitaCampos(this);
    m_binder->setAutoEdit(false);
    ui->btncancel->setEnabled(true);
    ui->btncancel->setText(QStringLiteral("Fecha&r"));
}

void TFrmUnidadeOrcam::FormShow()
{
    // The open is guarded, and the window goes to browse even when it fails; unlike toBrowseMode,
    // this leaves the cancel button's text as it is.
    guarded(this, [this] { m_data->open(); });
    DesabilitaCampos(this);
    m_binder->setAutoEdit(false);
    ui->btncancel->setEnabled(true);
}

void TFrmUnidadeOrcam::btnalterarClick()
{
    if (!table().isOpen() || table().isEmpty()) {
        showMessageBox({this, QMessageBox::Warning, QStringLiteral("Atenção"),
                        QStringLiteral("Não há registros para Alterar!!!"), QMessageBox::Ok,
                        QMessageBox::Ok});
        return;
    }
    HabilitaCampos(this);
    ui->btncancel->setEnabled(true);
    ui->btncancel->setText(QStringLiteral("Cancela&r"));
    // Only the law can be typed; the unit itself is the accounting's.
    for (DBEdit *edit : {ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4}) {
        // Locked after HabilitaCampos has run over the window, each given the grey base.
        edit->setEnabled(false);
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, kLockedGrey);
        edit->setPalette(p);
    }
    // edit() is guarded; if it fails, the edits are still unlocked and auto-edit still turned on.
    guarded(this, [this] { table().edit(); });
    m_binder->setAutoEdit(true);
    ui->DBEdit5->setFocus(Qt::OtherFocusReason);
    ui->DBEdit5->selectAll();
}

void TFrmUnidadeOrcam::DBGrid1DblClick()
{
    // Follows the Alterar button's enabled state, so a double-click alters only when the button
    // could.
    if (ui->btnalterar->isEnabled())
        btnalterarClick();
}

void TFrmUnidadeOrcam::btnokClick()
{
    // A text the field does not take (a date that does not exist) has been
    // explained by the binder; the user corrects it.
    if (!m_binder->commitAll())
        return;
    QString failure;
    try {
        // A row still in Edit or Insert is posted into the in-memory table first, so changeCount
        // and applyUpdates see it.
        if (table().state() == MemTable::State::Edit || table().state() == MemTable::State::Insert)
            table().post();
        if (!m_env.transacao->inTransaction())
            m_env.transacao->startTransaction();
        // A result above zero stands for rows the database refused; with no changes applyUpdates
        // is not called and failed is 0, so Confirmar with nothing changed still goes to browse
        // and commits.
        const int failed = table().changeCount() > 0 ? m_data->applyUpdates(*m_env.transacao) : 0;
        if (failed > 0) {
            // Any refused row rolls everything back, so no partial write stays, and the window
            // stays in edit mode.
            m_env.transacao->rollback();
            showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"),
                            QStringLiteral("Erro ao Gravar os Dados!!!"), QMessageBox::Ok,
                            QMessageBox::Ok});
        } else {
            // Browse mode is set before commit; if commit throws, the catch reports it with the
            // window already in browse.
            toBrowseMode();
            m_env.transacao->commit();
        }
    } catch (const db::DbError &e) {
        failure = e.message();
    } catch (const DataError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Reached on every path: a transaction already committed or rolled back is left alone, and one
    // a throw left open is closed here.
    if (m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    // Read again in every case: after a failure the typed law is dropped
    // and the grid shows what is stored.
    reread();
    if (!failure.isEmpty())
        showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"), failure,
                        QMessageBox::Ok, QMessageBox::Ok});
}

void TFrmUnidadeOrcam::btncancelClick()
{
    // While browsing, with Alterar enabled, the button is Fechar and closes; otherwise it cancels
    // the alteration.
    if (ui->btnalterar->isEnabled()) {
        close();
        return;
    }
    toBrowseMode();
    // The row's pending change is dropped, then any open transaction is rolled back, and reread
    // returns the grid to the stored unit.
    table().cancel();
    if (m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    reread();
}

bool TFrmUnidadeOrcam::eventFilter(QObject *watched, QEvent *event)
{
    // DBEdit5KeyDown: Enter and Down move on, Up moves back.
    if (watched == ui->DBEdit5 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            // Enter and Down act like Tab, Up like Shift+Tab, and the key is consumed so the edit
            // itself never acts on it.
            focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmUnidadeOrcam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program starts centre the window and reopen the data; a restore from
    // minimised leaves both alone.
    if (!event->spontaneous()) {
        centreOnScreen(this);
        FormShow();
    }
}

void TFrmUnidadeOrcam::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window; Fechar does.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event without passing it on keeps QDialog from rejecting on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmUnidadeOrcam::closeEvent(QCloseEvent *event)
{
    // Closing by any route rolls back an open transaction; the destructor checks again.
    if (m_env.transacao && m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    // Cleared on close as well as on destruction, so a closed window is no longer reached through
    // the global.
    if (FrmUnidadeOrcam == this)
        FrmUnidadeOrcam = nullptr;
    QDialog::closeEvent(event);
}

} // namespace quorv8::gui
