/*
 * Builds the register windows and the helpers they share: message boxes, a replaceable dialog
 * runner, exception guarding, a painted title strip, a link that keeps a QTableView and a MemTable
 * in step, and a common look. PanelRegisterWindow edits one row through bound edits,
 * GridRegisterWindow edits cells in its grid, and PickListWindow lists rows to choose one. Both
 * editing windows use an enabled Confirmar button as their edit-mode flag. Confirmar posts the
 * table, applies pending changes inside the environment's transaction, commits on success and
 * rolls back otherwise. Child widgets are found by object name, so each form must carry the
 * expected names, and each handler that reads data runs inside guarded so errors appear as boxes
 * instead of escaping the event loop.
 */
#include "gui/registers/register_window.h"

#include "core/data/data_error.h"
#include "core/db/firebird.h"
#include "core/registers/field_text.h"
#include "core/registers/transaction_descriptor.h"
#include "core/shell/trata_erros.h"
#include "gui/registers/db_controls.h"
#include "gui/registers/field_binder.h"
#include "gui/registers/habilita.h"
#include "gui/shell/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace quorv8::gui
{

// ---- modal windows and errors

namespace
{

// A function-local static, so the runner exists on first use. An empty runner makes execDialog
// fall back to QDialog::exec.
DialogRunner &runnerSlot()
{
    static DialogRunner runner;
    return runner;
}

// info, warning and error build a box with only an OK button and the matching icon over parent.
// info and error let the caller replace the default caption.
void info(QWidget *parent, const QString &text,
          const QString &caption = QStringLiteral("Informação"))
{
    showMessageBox(
        {parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok});
}

void warning(QWidget *parent, const QString &text)
{
    showMessageBox({parent, QMessageBox::Warning, QStringLiteral("Atenção"), text, QMessageBox::Ok,
                    QMessageBox::Ok});
}

void error(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Erro"))
{
    showMessageBox(
        {parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok});
}

// A change refused because another user changed the row meanwhile says so.
QString failureText(const QString &text, const RegisterData &data)
{
    // An unchanged text is returned when the data reports no change by another user. Otherwise the
    // explanation follows after two carriage returns, which the boxes use as line breaks.
    if (!data.changedByAnother())
        return text;
    return text + QStringLiteral("\r\r") + RegisterData::changedByAnotherText();
}

// The boxes of TrataErros, shown over the register window.
class BoxInteraction : public Interaction
{
public:
    // The parent is not owned. BoxInteraction is only built on the stack in showTrataErros, so it
    // never outlives the window it shows over.
    explicit BoxInteraction(QWidget *parent) : m_parent(parent) {}
    void message(const QString &caption, const QString &text, MessageIcon icon) override
    {
        // MessageIcon::None leaves NoIcon.
        QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
        switch (icon) {
        case MessageIcon::Information:
            boxIcon = QMessageBox::Information;
            break;
        case MessageIcon::Warning:
            boxIcon = QMessageBox::Warning;
            break;
        case MessageIcon::Error:
            boxIcon = QMessageBox::Critical;
            break;
        case MessageIcon::Question:
            boxIcon = QMessageBox::Question;
            break;
        case MessageIcon::None:
            break;
        }
        showMessageBox({m_parent, boxIcon, caption, text, QMessageBox::Ok, QMessageBox::Ok});
    }
    Answer question(const QString &caption, const QString &text, Answer defaultAnswer,
                    MessageIcon icon = MessageIcon::Question) override
    {
        // Every icon other than None is shown as the Question icon. The default button follows
        // defaultAnswer, so Enter gives the caller's default.
        const auto answer = showMessageBox(
            {m_parent, icon == MessageIcon::None ? QMessageBox::NoIcon : QMessageBox::Question,
             caption, text, QMessageBox::Yes | QMessageBox::No,
             defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No});
        // Every result other than Yes counts as No.
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    void processEvents() override { QCoreApplication::processEvents(); }
    void terminateApplication() override
    {
        // The exit is queued with a zero-delay timer, so it runs once control is back in the event
        // loop, after the current handler and any open box have returned. The exit code 1 marks an
        // abnormal end.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    }

private:
    QWidget *m_parent;
};

// Whole numbers only in the edits of integer fields.
void restrictIntegerEdits(QWidget *window, const MemTable &table)
{
    // Allows up to nine digits, so a typed value stays below the int32 limit (999,999,999 <
    // 2,147,483,647). The pattern has no sign, so a negative integer cannot be typed. The regular
    // expression is built only once.
    static const QRegularExpression digits(QStringLiteral("\\d{0,9}"));
    for (DBEdit *edit : window->findChildren<DBEdit *>()) {
        // An edit bound to a field the table lacks (index -1) is left without a validator.
        const int field = table.fieldIndex(edit->dataField());
        if (field < 0)
            continue;
        switch (table.fieldDef(field).type) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
            // The validator is parented to the edit and is freed with it.
            edit->setValidator(new QRegularExpressionValidator(digits, edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case FieldType::Fixed:
        case FieldType::Float:
            // Decimal fields allow an optional minus, up to 19 digits or dots, then an optional
            // comma with at most two decimals. For example, "-1.234,56" is accepted, and "1,234"
            // is refused at its third decimal.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?[0-9.]{0,19}(,[0-9]{0,2})?")), edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
    }
}

// A magnifying glass for the look-up buttons.
QIcon makeLookupIcon()
{
    // Drawn at 32x32 on a transparent pixmap and scaled down where shown; the panel window shows
    // it at 14x14. The lens is a filled ellipse, and a thick round-capped line toward the lower
    // right forms the handle.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 60, 116);
    p.setPen(QPen(ink, 3.2));
    p.setBrush(QColor(220, 236, 250));
    p.drawEllipse(QRectF(5, 4, 16, 16));
    p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 18.5), QPointF(27, 26));
    return QIcon(pm);
}

// Returns the named child or ends the program with qFatal, naming both the window and the child,
// so callers never receive null.
template <typename T> T *required(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("register window %s lacks %s", qPrintable(window->objectName()), qPrintable(name));
    return found;
}

// Overload for literal names.
template <typename T> T *required(QWidget *window, const char *name)
{
    return required<T>(window, QString::fromLatin1(name));
}

} // namespace

// Paints a new icon on each call.
QIcon lookupIcon()
{
    return makeLookupIcon();
}

// Hands back the previous runner so the caller can restore it later. Passing an empty function
// restores plain exec.
DialogRunner setDialogRunner(DialogRunner runner)
{
    DialogRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}

// The runner's return value stands in for exec's result code; callers such as locempresaClick
// compare it with QDialog::Accepted.
int execDialog(QDialog *dialog)
{
    if (runnerSlot())
        return runnerSlot()(dialog);
    return dialog->exec();
}

// Returns true only when the handler finishes without throwing. DbError, DataError and
// std::exception each become an error box over parent and a false result. Exceptions of any other
// type propagate.
bool guarded(QWidget *parent, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const db::DbError &e) {
        error(parent, e.message());
    } catch (const DataError &e) {
        error(parent, e.message());
    } catch (const std::exception &e) {
        error(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

void showTrataErros(QWidget *parent, const QString &errorText,
                    const std::function<LockStatus()> &readLock)
{
    // ui lives only for the duration of the TrataErros call.
    BoxInteraction ui(parent);
    TrataErros(errorText, ui, readLock);
}

// ---- title strip

TitleStrip::TitleStrip(QWidget *parent) : QWidget(parent)
{
    // The fixed 25 px height matches the height that sizeHint reports.
    setFixedHeight(25);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(11);
    f.setBold(true);
    setFont(f);
}

void TitleStrip::setText(const QString &text)
{
    m_text = text;
    update();
}

QSize TitleStrip::sizeHint() const
{
    // The 24 px covers the 10 px margins on each side in paintEvent, plus 4 px spare.
    return QSize(fontMetrics().horizontalAdvance(m_text) + 24, 25);
}

void TitleStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A vertical gradient, from teal at the top to black at the bottom.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(83, 166, 167));
    g.setColorAt(1, Qt::black);
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

// ---- grid link

GridLink::GridLink(QTableView *grid, MemTable *table, const RowColors &colors, QObject *parent)
    : QObject(parent), m_grid(grid), m_table(table), m_model(new MemTableModel(table, this)),
      m_delegate(new RegisterRowDelegate(colors, this))
{
    // The model and the delegate are parented to the link, so deleting the link frees both while
    // the grid remains.
    grid->setModel(m_model);
    grid->setItemDelegate(m_delegate);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(false);
    grid->setWordWrap(false);
    grid->setShowGrid(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 px.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setFixedWidth(14);
    grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // From grid to table: a new current row in the grid moves the table only in Browse state,
    // within range and when the row differs. Clicking another row therefore never leaves an open
    // edit or insert. m_syncing stops the table's currentChanged from re-entering showCurrent
    // during the move.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid() ||
                    m_table->state() != MemTable::State::Browse ||
                    current.row() >= m_table->recordCount() || current.row() == m_table->recNo())
                    return;
                m_syncing = true;
                m_table->moveTo(current.row());
                m_syncing = false;
            });
    // From table to grid: each move of the table reselects the matching grid row.
    connect(table, &MemTable::currentChanged, this, &GridLink::showCurrent);
    // After a reload, the columns are refitted and the current row is selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        showCurrent();
    });
    // An empty table never resets the model: its titles are fitted here.
    fitColumns();
}

void GridLink::showCurrent()
{
    // Skips the echo of a move this link made itself.
    if (m_syncing)
        return;
    const int row = m_model->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_syncing = true;
    // Keeps the column the user was in; column 0 is used when no index is current (column -1).
    const int column = qMax(0, m_grid->currentIndex().column());
    const QModelIndex index = m_model->index(row, column);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
    // Every vertical header section is reported as changed, so the header repaints against the new
    // current row. The earlier range check means at least one row exists.
    emit m_model->headerDataChanged(Qt::Vertical, 0, m_model->rowCount() - 1);
    m_syncing = false;
}

void GridLink::fitColumns()
{
    // Worked example: a String field of size 50 is clamped to 30 characters. With a '0' width of 7
    // px that gives 210 px, against a 60 px title, so the width is 210 + 14 = 224 px. A column
    // given a width of 80 with a 90 px title gets 90 + 12 = 102 px.
    const QFontMetrics fm = m_grid->fontMetrics();
    // Titles may be drawn in a bolder font than the cells.
    const QFontMetrics titleFm(m_grid->horizontalHeader()->font());
    auto titleWidth = [&](const QString &title) {
        return qMax(fm.horizontalAdvance(title), titleFm.horizontalAdvance(title));
    };
    const QList<GridColumn> columns = m_model->columns();
    const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width > 0) {
            // The given width, unless the title would be cut (fonts differ
            // between systems).
            const QString title = m_model->headerData(c, Qt::Horizontal).toString();
            m_grid->setColumnWidth(c, qMax(columns[c].width, titleWidth(title) + 12));
            continue;
        }
        const int field = m_model->fieldOfColumn(c);
        // Columns not tied to a field (index below 0) use 10 characters.
        int chars = 10;
        if (field >= 0) {
            const FieldDef &def = m_table->fieldDef(field);
            switch (def.type) {
            case FieldType::String:
                // String widths follow the declared size, clamped to between 4 and 30 characters.
                chars = qBound(4, def.size, 30);
                break;
            case FieldType::Int16:
            case FieldType::Int32:
            case FieldType::Int64:
                chars = 7;
                break;
            case FieldType::Fixed:
            case FieldType::Float:
                chars = 13;
                break;
            default:
                chars = 10;
                break;
            }
        }
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        m_grid->setColumnWidth(c, qMax(chars * charWidth, titleWidth(title)) + 14);
    }
}

// ---- look

void applyRegisterLook(QDialog *window)
{
    // 8-point Tahoma, falling back to DejaVu Sans where Tahoma is absent.
    QFont f = window->font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(8);
    window->setFont(f);
    // Title bar, system menu and close button only, with no minimise or maximise.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Namespaced class names are written with "--" in place of "::", the form Qt style sheets
    // need.
    window->setStyleSheet(QStringLiteral(R"(
quorv8--gui--StyledButton {
    background: rgb(244, 244, 240); border: 1px solid rgb(0, 60, 116); border-radius: 3px;
    color: rgb(0, 40, 80); padding: 2px 10px;
}
quorv8--gui--StyledButton:hover { background: rgb(255, 236, 179); border-color: rgb(196, 120, 0); }
quorv8--gui--StyledButton:pressed { background: rgb(247, 222, 156); }
quorv8--gui--StyledButton:disabled { color: rgb(150, 160, 170); border-color: rgb(170, 185, 200); }
QWidget#pnlBotoes, QWidget#pnlRodape { background: rgb(232, 236, 236); }
QGroupBox { font-weight: bold; }
QGroupBox QRadioButton { font-weight: normal; }
QGroupBox:disabled, QRadioButton:disabled { color: rgb(64, 64, 64); }
QTableView { gridline-color: rgb(200, 200, 190); selection-background-color: rgb(247, 222, 156);
             selection-color: black; }
QHeaderView::section { background: rgb(226, 232, 232); border: none;
    border-right: 1px solid rgb(190, 200, 200); border-bottom: 1px solid rgb(190, 200, 200);
    padding: 2px 4px; }
)"));
    // autoDefault is turned off so Enter in an edit never presses a button; the panel's event
    // filter uses Enter to move focus.
    for (StyledButton *b : window->findChildren<StyledButton *>()) {
        b->setMinimumSize(91, 29);
        b->setAutoDefault(false);
    }
    // Locked edits still show the row being looked at: dark text on the
    // grey, not the faint text of a disabled control.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!qobject_cast<DBEdit *>(w) && !qobject_cast<DBComboBox *>(w))
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(64, 64, 64));
        w->setPalette(p);
    }

    // Plain push buttons lose autoDefault as well.
    for (QPushButton *b : window->findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

void focusAfterModal(QWidget *widget)
{
    // Until its window is active again a focus request is only noted, and
    // the next focus-out of the widget would come from the activation.
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
}

bool locatePrefix(MemTable &table, const QString &field, const QString &text)
{
    // A linear scan that moves to the first row, in table order, whose text starts with the given
    // text, ignoring case. An empty text matches row 0 when any row exists. When nothing matches,
    // it returns false without moving.
    const int column = table.checkedFieldIndex(field);
    for (int row = 0; row < table.recordCount(); ++row) {
        if (table.valueAt(row, column).toString().startsWith(text, Qt::CaseInsensitive)) {
            table.moveTo(row);
            return true;
        }
    }
    return false;
}

void upperCaseInput(QLineEdit *edit)
{
    // textEdited fires only on typing, not on setText, so the setText here does not loop. The
    // early return also skips text that is already upper case.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, so the position is restored afterwards. toUpper can
        // lengthen the text (for example "ß" becomes "SS"), leaving the cursor slightly behind.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

void centreOnScreen(QWidget *window)
{
    // A window with no screen keeps its position.
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // frameGeometry includes the title bar, so the whole frame is centred, not only the client
    // area.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// ---- pick-list window

PickListWindow::PickListWindow(const RegisterEnvironment &env, const QList<FieldDef> &fields,
                               QWidget *owner)
    : QDialog(owner), m_data(std::make_unique<RegisterData>(*env.conexao, fields))
{
    // Identifiers are quoted in the SQL that the provider builds.
    m_data->provider().setQuoteIdentifiers(true);
}

PickListWindow::~PickListWindow()
{
    // The grid's model reads the table, which goes before the window does:
    // the model goes first, or hiding the window would read a freed table.
    delete m_link;
    m_link = nullptr;
}

void PickListWindow::initPickList(const QList<GridColumn> &columns)
{
    // applyRegisterLook sets a 91 px minimum, and the narrower 89 px is set only afterwards, so
    // this order matters.
    applyRegisterLook(this);
    for (StyledButton *b : findChildren<StyledButton *>())
        b->setMinimumSize(89, 29);
    auto *grid = required<QTableView>(this, "DBGrid1");
    // Parented to the window but deleted explicitly in the destructor, ahead of the table.
    m_link = new GridLink(grid, &table(), RowColors::works(), this);
    // An empty column list keeps the model's own columns.
    if (!columns.isEmpty())
        m_link->model()->setColumns(columns);
    // Fitted again, because setColumns may have replaced the columns that the link fitted on
    // construction.
    m_link->fitColumns();
    auto *ok = required<QAbstractButton>(this, "BtnConfirma");
    auto *cancel = required<QAbstractButton>(this, "BtnCancela");
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // A double-click goes through BtnConfirma, so it ends the dialog exactly as the button would.
    connect(grid, &QAbstractItemView::doubleClicked, this, &PickListWindow::DBGrid1DblClick);
}

void PickListWindow::DBGrid1DblClick()
{
    // click() does nothing while the button is disabled.
    required<QAbstractButton>(this, "BtnConfirma")->click();
}

// ---- panel register window

PanelRegisterWindow::PanelRegisterWindow(const RegisterEnvironment &env, QWidget *owner)
    : QDialog(owner), m_env(env)
{
}

PanelRegisterWindow::~PanelRegisterWindow()
{
    // An open transaction is rolled back first. The binder and the link, both built over the
    // table, are then deleted before m_data is released.
    if (m_env.transacao && m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    delete m_binder;
    m_binder = nullptr;
    // The grid's model reads the table, which goes before the window does:
    // the model goes first, or hiding the window would read a freed table.
    delete m_link;
    m_link = nullptr;
}

void PanelRegisterWindow::initPanel(PanelRegisterSettings settings)
{
    m_settings = std::move(settings);
    // m_data is created here, not in the constructor, so table() and every handler are usable only
    // after initPanel.
    m_data = std::make_unique<RegisterData>(*m_env.conexao, m_settings.fields, m_settings.selectSql,
                                            m_settings.tableName);
    applyRegisterLook(this);

    // Required object names on the form. RzBitBtn1 is wired to the add handler, BTNALTERA to
    // alter, RzBitBtn3 to delete, DBEdit4 is the key edit and locempresa is the look-up button.
    m_incluir = required<QAbstractButton>(this, "RzBitBtn1");
    m_altera = required<QAbstractButton>(this, "BTNALTERA");
    m_exclui = required<QAbstractButton>(this, "RzBitBtn3");
    m_confirma = required<QAbstractButton>(this, "BtnConfirma");
    m_fechar = required<QAbstractButton>(this, "BtnFechar");
    m_key = required<QLineEdit>(this, "DBEdit4");
    m_lookup = required<QToolButton>(this, "locempresa");
    m_grid = required<QTableView>(this, "DBGrid1");

    m_link = new GridLink(m_grid, &table(), m_settings.colors, this);
    m_binder = new FieldBinder(&table(), this);
    m_binder->bindAll(this);
    restrictIntegerEdits(this, table());
    // A lookup button without focus does not take focus when clicked, so clicking it produces no
    // focus-out of the key edit, and Tab skips it.
    m_lookup->setFocusPolicy(Qt::NoFocus);
    m_lookup->setCursor(Qt::PointingHandCursor);
    m_lookup->setIcon(makeLookupIcon());
    m_lookup->setIconSize(QSize(14, 14));
    m_lookup->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Each appended row gets CODIGO 0, but only when the table has that field.
    connect(&table(), &MemTable::newRecord, this, [this] { CdsObraNewRecord(); });
    connect(m_incluir, &QAbstractButton::clicked, this, &PanelRegisterWindow::RzBitBtn1Click);
    connect(m_altera, &QAbstractButton::clicked, this, &PanelRegisterWindow::BTNALTERAClick);
    connect(m_exclui, &QAbstractButton::clicked, this, &PanelRegisterWindow::RzBitBtn3Click);
    connect(m_confirma, &QAbstractButton::clicked, this, &PanelRegisterWindow::BtnConfirmaClick);
    connect(m_fechar, &QAbstractButton::clicked, this, &PanelRegisterWindow::BtnFecharClick);
    connect(m_lookup, &QAbstractButton::clicked, this, &PanelRegisterWindow::locempresaClick);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &PanelRegisterWindow::DBGrid1DblClick);

    // Every DBEdit, and every radio button inside a DBRadioGroup, is filtered for Enter and arrow
    // navigation. The key edit's focus-out reaches eventFilter through this loop when that edit is
    // a DBEdit.
    for (DBEdit *edit : findChildren<DBEdit *>())
        edit->installEventFilter(this);
    for (DBRadioGroup *group : findChildren<DBRadioGroup *>())
        for (QRadioButton *b : group->buttons())
            b->installEventFilter(this);

    // The window starts in browse mode: a disabled Confirmar is what isEditMode and BtnFecharClick
    // read.
    m_confirma->setEnabled(false);
    setFecharCaption(QStringLiteral("Fechar"));
}

bool PanelRegisterWindow::isEditMode() const
{
    // The null check covers calls made before initPanel.
    return m_confirma && m_confirma->isEnabled();
}

void PanelRegisterWindow::setFecharCaption(const QString &caption)
{
    m_fechar->setText(caption);
}

void PanelRegisterWindow::CdsObraNewRecord()
{
    if (table().hasField(QStringLiteral("CODIGO")))
        table().setValue(QStringLiteral("CODIGO"), 0);
}

void PanelRegisterWindow::FormShow()
{
    // desabilita(this), with auto-edit off, keeps the window in browse mode before the data is
    // read; a failed open shows an error box and leaves the table closed.
    desabilita(this);
    m_binder->setAutoEdit(false);
    guarded(this, [this] { m_data->open(); });
}

void PanelRegisterWindow::enterEditMode()
{
    // Auto-edit goes on, focus moves to the key edit, Fechar becomes Cancelar and Confirmar is
    // enabled, which switches isEditMode to true.
    m_binder->setAutoEdit(true);
    m_key->setFocus(Qt::OtherFocusReason);
    m_fechar->setEnabled(true);
    setFecharCaption(QStringLiteral("Cancela&r"));
    m_confirma->setEnabled(true);
}

void PanelRegisterWindow::RzBitBtn1Click()
{
    guarded(this, [this] {
        // Opens the table here when FormShow's open failed or has not run yet.
        if (!table().isOpen())
            m_data->open();
        abilita(this);
        table().append();
        // setDefaults runs after append, so defaults land in the new row after CdsObraNewRecord
        // has set CODIGO.
        setDefaults();
        enterEditMode();
    });
}

void PanelRegisterWindow::BTNALTERAClick()
{
    // Checked outside guarded, so an empty table only shows an info box and never enters edit
    // mode.
    if (table().isEmpty()) {
        info(this, QStringLiteral("Não existem registros para alterar!!!"));
        return;
    }
    guarded(this, [this] {
        abilita(this);
        table().edit();
        enterEditMode();
    });
}

int PanelRegisterWindow::applyPending()
{
    return m_data->applyUpdates(*m_env.transacao);
}

void PanelRegisterWindow::BtnConfirmaClick()
{
    // When the binder refuses the typed values, the window stays in edit mode without saving.
    if (!m_binder->commitAll())
        return;
    // With a field name, each required field checks the table's current value as formatted by
    // registerText. Without a field name, it checks the text of the QLineEdit named r.edit. Any
    // other widget, a missing field or a closed table yields empty text and fails the check.
    for (const RequiredField &r : std::as_const(m_settings.required)) {
        QWidget *edit = findChild<QWidget *>(r.edit);
        QString text;
        if (!r.field.isEmpty()) {
            const int field = table().fieldIndex(r.field);
            if (field >= 0 && table().isOpen())
                text = registerText(table().fieldDef(field), table().currentValue(field));
        } else if (auto *line = qobject_cast<QLineEdit *>(edit)) {
            text = line->text();
        }
        // Whitespace counts as empty. The first failing check shows its message, returns focus to
        // its widget and stops the save.
        if (text.trimmed().isEmpty()) {
            warning(this, r.message);
            if (edit)
                focusAfterModal(edit);
            return;
        }
    }
    guarded(this, [this] {
        if (table().state() == MemTable::State::Edit || table().state() == MemTable::State::Insert)
            table().post();
        if (!m_env.transacao->inTransaction())
            m_env.transacao->startTransaction();
        // The apply runs only when there are pending changes. Any nonzero count of failed rows
        // rolls back the whole save.
        const int failed = table().changeCount() > 0 ? applyPending() : 0;
        if (failed > 0) {
            m_env.transacao->rollback();
            error(this, failureText(QStringLiteral("Erro ao Gravar o Regitro!!!"), *m_data));
            return;
        }
        // Commits, shows the success box, then calls BtnFecharClick. Confirmar is still enabled at
        // that point, so BtnFecharClick returns the window to browse mode and rereads the data.
        m_env.transacao->commit();
        info(this, QStringLiteral("Registro Gravado com Sucesso!!!"));
        BtnFecharClick();
    });
    // Rolls back anything left open, for example when post or the apply threw after the
    // transaction started.
    if (m_env.transacao->inTransaction())
        m_env.transacao->rollback();
}

void PanelRegisterWindow::RzBitBtn3Click()
{
    if (table().isEmpty()) {
        info(this, QStringLiteral("Não existem registros para excluir!!!"));
        return;
    }
    // No is the default, so Enter does not delete.
    const auto answer = showMessageBox({this, QMessageBox::Question, QStringLiteral("Atenção"),
                                        QStringLiteral("Deseja realmente Excluir o Registro?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    guarded(this, [this] {
        if (!m_env.transacao->inTransaction())
            m_env.transacao->startTransaction();
        // A delete is applied at once, with no Confirmar step.
        table().remove();
        const int failed = table().changeCount() > 0 ? applyPending() : 0;
        if (failed > 0) {
            m_env.transacao->rollback();
            error(this, failureText(QStringLiteral("Erro ao Excluir o Regitro!!!"), *m_data));
            return;
        }
        m_env.transacao->commit();
        info(this, QStringLiteral("Registro Excluído com Sucesso!!!"));
    });
    if (m_env.transacao->inTransaction())
        m_env.transacao->rollback();
}

void PanelRegisterWindow::BtnFecharClick()
{
    // In browse mode, Fechar closes the window; in edit mode, it cancels.
    if (!m_confirma->isEnabled()) {
        close();
        return;
    }
    desabilita(this);
    m_binder->setAutoEdit(false);
    // Cancels before the reread, so the table is out of Edit or Insert state when it is opened
    // again.
    table().cancel();
    // Reading the table again also drops a change whose apply failed, so a
    // later Confirmar cannot write what the user cancelled.
    guarded(this, [this] { m_data->open(); });
    if (m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    // Restores the browse-mode buttons: Fechar caption, Confirmar disabled.
    m_fechar->setEnabled(true);
    setFecharCaption(QStringLiteral("Fecha&r"));
    m_confirma->setEnabled(false);
}

void PanelRegisterWindow::DBEdit4Exit()
{
    // Guards against re-entry: the pick list opened from here moves focus, which can raise another
    // focus-out of the key edit.
    if (m_checkingKey)
        return;
    m_checkingKey = true;
    // The typed key is committed to the table before it is checked.
    m_binder->commit(m_key);
    const QString key = m_key->text().trimmed();
    if (!key.isEmpty()) {
        bool exists = true;
        // The pick list opens only when the check ran without error and found no row. A failed
        // check shows an error and leaves the key as typed, and an empty key skips the check.
        if (guarded(this,
                    [&] { exists = registroExiste(*m_env.conexao, m_settings.checkSql, key); }) &&
            !exists)
            locempresaClick();
    }
    m_checkingKey = false;
}

void PanelRegisterWindow::locempresaClick()
{
    // Without a pick-list factory, the button does nothing.
    if (!m_settings.createPickList)
        return;
    // unique_ptr deletes the pick window when this method returns, ahead of its Qt parent.
    std::unique_ptr<PickListWindow> pick(m_settings.createPickList(this));
    // The pick list is reopened with pickListSql on each use.
    const bool opened = guarded(this, [&] {
        pick->data().close();
        pick->data().setSelectSql(m_settings.pickListSql);
        pick->data().open();
    });
    // After acceptance with a non-empty list, pickListKey of the chosen row is copied into
    // keyField. In Browse state with auto-edit on, an edit starts first. Outside Edit or Insert
    // state, the value is dropped.
    if (opened && execDialog(pick.get()) == QDialog::Accepted && !pick->table().isEmpty()) {
        const QString key = pick->table().fieldByName(m_settings.pickListKey).asString();
        guarded(this, [&] {
            if (table().state() == MemTable::State::Browse && m_binder->autoEdit() &&
                !table().isEmpty())
                table().edit();
            if (table().state() == MemTable::State::Edit ||
                table().state() == MemTable::State::Insert)
                table().setValue(m_settings.keyField, key);
        });
    }
    // Puts focus back on the key edit once the modal window has gone.
    if (m_key->isEnabled())
        focusAfterModal(m_key);
}

void PanelRegisterWindow::DBGrid1DblClick()
{
    BTNALTERAClick();
}

bool PanelRegisterWindow::isKeyNavigated(QObject *watched) const
{
    // Edits named in withoutKeyNavigation keep their own Enter and arrow handling.
    return !m_settings.withoutKeyNavigation.contains(watched->objectName());
}

bool PanelRegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Focus lost to window deactivation or a popup is ignored, as are a hidden window and a
    // disabled key, so a message box or the pick list does not rerun the check. Returning false
    // lets the edit still receive its focus-out.
    if (watched == m_key && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            isVisible() && m_key->isEnabled())
            DBEdit4Exit();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Radio buttons use Enter to move focus; their arrow keys are passed through unchanged.
        if (qobject_cast<QRadioButton *>(watched)) {
            // Arrows keep choosing the item; Enter moves on.
            if (enter) {
                focusNextPrevChild(true);
                return true;
            }
            return false;
        }
        // In edits, Enter and Down move to the next control and Up to the previous one, and the
        // key is consumed.
        if (qobject_cast<DBEdit *>(watched) && isKeyNavigated(watched)) {
            if (enter || key == Qt::Key_Down) {
                focusNextPrevChild(true);
                return true;
            }
            if (key == Qt::Key_Up) {
                focusNextPrevChild(false);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PanelRegisterWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore from minimised,
    // so the data is read only on a show the program triggers.
    if (!event->spontaneous())
        FormShow();
}

void PanelRegisterWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close a register window; Fechar does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PanelRegisterWindow::closeEvent(QCloseEvent *event)
{
    // Bound edits are committed first, so typed text that was not yet posted counts as a change.
    if (isEditMode()) {
        m_binder->commitAll();
        if (table().isOpen() && (table().isModified() || table().changeCount() > 0)) {
            // Answering No keeps the window open.
            if (!confirmDiscard(this)) {
                event->ignore();
                return;
            }
            table().cancel();
        }
    }
    // Any open transaction is rolled back on every close that goes ahead.
    if (m_env.transacao && m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    QDialog::closeEvent(event);
}

// ---- grid register window

GridRegisterWindow::GridRegisterWindow(const RegisterEnvironment &env, QWidget *owner)
    : QDialog(owner), m_env(env), m_lockReader(readLockStatus)
{
}

GridRegisterWindow::~GridRegisterWindow()
{
    // An open transaction is rolled back before the link is deleted.
    if (m_env.transacao && m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    // The grid's model reads the table, which goes before the window does:
    // the model goes first, or hiding the window would read a freed table.
    delete m_link;
    m_link = nullptr;
}

void GridRegisterWindow::setLockReader(std::function<LockStatus()> reader)
{
    // Replaces the lock reader passed to TrataErros by the reconcile handler. The constructor
    // starts with readLockStatus.
    m_lockReader = std::move(reader);
}

void GridRegisterWindow::initGrid(GridRegisterSettings settings)
{
    m_settings = std::move(settings);
    applyRegisterLook(this);

    // Button names come from the settings. The search button is optional and may be null, so every
    // use of m_pesquisa checks it first.
    m_altera = required<QAbstractButton>(this, m_settings.alterarButton);
    m_confirma = required<QAbstractButton>(this, m_settings.confirmarButton);
    m_fechar = required<QAbstractButton>(this, m_settings.fecharButton);
    m_pesquisa = findChild<QAbstractButton *>(m_settings.searchButton);
    for (const QString &name : std::as_const(m_settings.browseOnlyButtons))
        m_browseOnly << required<QAbstractButton>(this, name);
    m_grid = required<QTableView>(this, "DBGrid1");
    // The filter catches F1 in the grid.
    m_grid->installEventFilter(this);

    // The first chain is built from the settings and made current. Further chains can be added
    // with addChain and selected with useChain.
    addChain({m_settings.selectSql, m_settings.tableName, m_settings.fields, m_settings.keyFields});
    useChain(0);

    connect(m_altera, &QAbstractButton::clicked, this, &GridRegisterWindow::BTNALTERAClick);
    connect(m_confirma, &QAbstractButton::clicked, this, &GridRegisterWindow::BtnConfirmaClick);
    connect(m_fechar, &QAbstractButton::clicked, this, &GridRegisterWindow::BtnFecharClick);
    if (m_pesquisa) {
        connect(m_pesquisa, &QAbstractButton::clicked, this, &GridRegisterWindow::pesqClick);
        m_pesquisa->setEnabled(false);
    }
    if (m_settings.doubleClickAlters)
        connect(m_grid, &QAbstractItemView::doubleClicked, this,
                &GridRegisterWindow::DBGrid1DblClick);
    m_confirma->setEnabled(false);
    // The window starts in browse mode: whole rows are selected and cells cannot be edited.
    setBrowseOptions(true);
}

int GridRegisterWindow::addChain(const DataChain &chain)
{
    // Each chain has its own RegisterData on the shared connection. The reconcile handler captures
    // this, and the data is held in m_chains.
    auto data = std::make_unique<RegisterData>(*m_env.conexao, chain.fields, chain.selectSql,
                                               chain.tableName);
    data->setKeyFields(chain.keyFields);
    if (m_settings.reconcileToTrataErros) {
        data->provider().setReconcileErrorHandler(
            [this](const ApplyError &e) { showTrataErros(this, e.message, m_lockReader); });
    }
    m_chains.push_back(std::move(data));
    // Returns the new chain's position; the first call returns 0.
    return int(m_chains.size()) - 1;
}

void GridRegisterWindow::useChain(int index)
{
    m_chainIndex = index;
    m_data = m_chains.at(index).get();
    bindGrid();
}

void GridRegisterWindow::bindGrid()
{
    // The new link is built before the old one is deleted, so the grid always has a live model to
    // read.
    GridLink *previous = m_link;
    m_link = new GridLink(m_grid, &table(), m_settings.colors, this);
    if (!m_settings.columns.isEmpty())
        m_link->model()->setColumns(m_settings.columns);
    m_link->model()->setReadOnlyFields(m_settings.readOnlyFields);
    delete previous;
    // The null check covers a call before initGrid finds the buttons. Otherwise the new model
    // takes the window's current mode.
    if (m_confirma)
        setBrowseOptions(!isEditMode());
}

bool GridRegisterWindow::isEditMode() const
{
    return m_confirma && m_confirma->isEnabled();
}

void GridRegisterWindow::setBrowseOptions(bool browse)
{
    // In browse mode, rows are selected and not editable. In edit mode, single cells are selected
    // and open on typing, double-click or F2.
    m_link->model()->setEditable(!browse);
    m_grid->setSelectionBehavior(browse ? QAbstractItemView::SelectRows
                                        : QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(
        browse ? QAbstractItemView::NoEditTriggers
               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setTabKeyNavigation(true);
}

void GridRegisterWindow::FormShow()
{
    guarded(this, [this] { m_data->open(); });
}

void GridRegisterWindow::BTNALTERAClick()
{
    // Enters edit mode: Fechar becomes Cancelar, Alterar and the browse-only buttons are disabled,
    // search is enabled and Confirmar is enabled.
    m_fechar->setText(QStringLiteral("Cancela&r"));
    m_altera->setEnabled(false);
    for (QAbstractButton *b : std::as_const(m_browseOnly))
        b->setEnabled(false);
    if (m_pesquisa)
        m_pesquisa->setEnabled(true);
    m_confirma->setEnabled(true);
    setBrowseOptions(false);
    guarded(this, [this] {
        if (!table().isEmpty())
            table().edit();
    });
    // Typing goes straight into the first column that can be edited.
    const QModelIndex current = m_grid->currentIndex();
    QAbstractItemModel *model = m_grid->model();
    // Moves the current cell to the first editable column of the same row; nothing changes when
    // the row has no editable column.
    if (current.isValid() && !(model->flags(current) & Qt::ItemIsEditable)) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex cell = model->index(current.row(), c);
            if (model->flags(cell) & Qt::ItemIsEditable) {
                m_grid->selectionModel()->setCurrentIndex(cell,
                                                          QItemSelectionModel::ClearAndSelect);
                break;
            }
        }
    }
    m_grid->setFocus(Qt::OtherFocusReason);
}

void GridRegisterWindow::commitGridEditor()
{
    // An open cell editor holds typed text not yet in the model. Emitting commitData and
    // closeEditor on the delegate stores that text and closes the editor, as the view does on
    // leaving a cell. This happens only when the focused widget is inside the grid viewport.
    if (QWidget *editor = QApplication::focusWidget();
        editor && m_grid->viewport()->isAncestorOf(editor)) {
        emit m_link->rowDelegate()->commitData(editor);
        emit m_link->rowDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool GridRegisterWindow::hasPendingChange()
{
    commitGridEditor();
    // Checked after committing the editor, so text still in an open cell editor counts as a
    // change.
    return table().isOpen() && (table().isModified() || table().changeCount() > 0);
}

void GridRegisterWindow::BtnConfirmaClick()
{
    // Text in an open cell editor reaches the table before it is posted.
    commitGridEditor();
    guarded(this, [this] {
        if (table().state() == MemTable::State::Edit || table().state() == MemTable::State::Insert)
            table().post();
        if (!m_env.transacao->inTransaction())
            m_env.transacao->startTransaction();
        const int failed = table().changeCount() > 0 ? m_data->applyUpdates(*m_env.transacao) : 0;
        if (failed > 0) {
            m_env.transacao->rollback();
            // TrataErros has shown each refused row's reason already.
            error(this,
                  m_settings.reconcileToTrataErros ? m_settings.errorBox.text
                                                   : failureText(m_settings.errorBox.text, *m_data),
                  m_settings.errorBox.caption);
            return;
        }
        m_env.transacao->commit();
        // BtnFecharClick runs before the success box: it rereads the data and returns the window
        // to browse mode. The box is shown only when its text is not empty.
        BtnFecharClick();
        if (!m_settings.successBox.text.isEmpty())
            info(this, m_settings.successBox.text, m_settings.successBox.caption);
    });
    if (m_env.transacao->inTransaction())
        m_env.transacao->rollback();
}

void GridRegisterWindow::BtnFecharClick()
{
    // Reading the table again discards an unposted edit and any change
    // left pending by a failed apply.
    guarded(this, [this] { m_data->open(); });
    // An enabled Alterar means browse mode, so Fechar closes the window after the reread.
    // Otherwise the edit is cancelled and the window returns to browse mode.
    if (m_altera->isEnabled()) {
        close();
        return;
    }
    table().cancel();
    m_fechar->setText(QStringLiteral("Fecha&r"));
    m_altera->setEnabled(true);
    for (QAbstractButton *b : std::as_const(m_browseOnly))
        b->setEnabled(true);
    if (m_pesquisa)
        m_pesquisa->setEnabled(false);
    m_confirma->setEnabled(false);
    setBrowseOptions(true);
}

void GridRegisterWindow::DBGrid1DblClick()
{
    // Acts only in browse mode.
    if (m_altera->isEnabled())
        BTNALTERAClick();
}

bool GridRegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // F1 in the grid presses the search button while it is enabled. F1 is always consumed, even
    // when there is no search button.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (m_pesquisa && m_pesquisa->isEnabled())
            m_pesquisa->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GridRegisterWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void GridRegisterWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc is Cancelar in edit mode and Fechar in browse mode, never a
    // close that drops a change on the way.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Clicking Fechar cancels in edit mode or closes in browse mode, as the button itself
        // would.
        event->accept();
        m_fechar->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GridRegisterWindow::closeEvent(QCloseEvent *event)
{
    // hasPendingChange commits an open cell editor before testing for changes.
    if (isEditMode() && hasPendingChange()) {
        if (!confirmDiscard(this)) {
            event->ignore();
            return;
        }
        table().cancel();
        // The data is reread after the cancel, so no pending change survives the close.
        guarded(this, [this] { m_data->open(); });
    }
    if (m_env.transacao && m_env.transacao->inTransaction())
        m_env.transacao->rollback();
    QDialog::closeEvent(event);
}

bool confirmDiscard(QWidget *window)
{
    // No is the default, so Enter keeps the window and its changes; the carriage return breaks the
    // text into two lines.
    const auto answer = showMessageBox(
        {window, QMessageBox::Question, QStringLiteral("Atenção"),
         QStringLiteral("Existem alterações que não foram confirmadas!!!") + QStringLiteral("\r") +
             QStringLiteral("Deseja fechar a janela e descartá-las?"),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    return answer == QMessageBox::Yes;
}

} // namespace quorv8::gui
