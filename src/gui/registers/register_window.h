#pragma once

// What the register windows share: the modal-window hook, the title strip,
// the grid's link to its table, the pick-list window, the panel register
// window (edit panel above a read-only grid) and the grid register window
// (editing in the grid).

#include "core/data/field.h"
#include "core/registers/register_data.h"
#include "gui/registers/memtable_model.h"
#include "gui/registers/row_delegate.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace quorv8
{
class Interaction;
class TransactionDescriptor;
struct LockStatus;
namespace db
{
class Connection;
}
} // namespace quorv8

namespace quorv8::gui
{

class FieldBinder;
class DBEdit;

// The main window's connection and transaction descriptor, which every
// register window uses.
struct RegisterEnvironment {
    db::Connection *conexao = nullptr;
    TransactionDescriptor *transacao = nullptr;
};

// Every modal window of the registers is run through execDialog, so tests
// can drive it without a modal loop by installing a runner. Returns the
// previous runner; an empty one restores exec().
using DialogRunner = std::function<int(QDialog *)>;
DialogRunner setDialogRunner(DialogRunner runner);
int execDialog(QDialog *dialog);

// Runs a handler; a database or data error it throws is shown in an error
// box instead of ending the program. Returns false after an error.
bool guarded(QWidget *parent, const std::function<void()> &handler);

// TrataErros with its boxes shown over `parent`.
void showTrataErros(QWidget *parent, const QString &errorText,
                    const std::function<LockStatus()> &readLock);

// The 25-pixel strip with the window's title, white bold on a teal-to-black
// gradient.
class TitleStrip : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TitleStrip(QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// Keeps a grid's current row and its table's cursor together, and paints
// the rows.
class GridLink : public QObject
{
    Q_OBJECT
public:
    GridLink(QTableView *grid, MemTable *table, const RowColors &colors, QObject *parent);
    MemTableModel *model() const { return m_model; }
    RegisterRowDelegate *rowDelegate() const { return m_delegate; }
    // Shows the table's current row as the grid's current row.
    void showCurrent();
    // Column widths from the columns' settings, or from their titles and
    // field sizes.
    void fitColumns();

private:
    QTableView *m_grid;
    MemTable *m_table;
    MemTableModel *m_model;
    RegisterRowDelegate *m_delegate;
    bool m_syncing = false;
};

// Applies the look of the register windows (fonts, buttons, grid).
void applyRegisterLook(QDialog *window);

// The quick search of the register windows: moves to the first row whose
// field starts with `text`, letter case ignored. When none does the current
// row stays. Returns whether one did.
bool locatePrefix(MemTable &table, const QString &field, const QString &text);

// Gives a widget the focus after a modal window or box closed over its
// window: the window is made active again first.
void focusAfterModal(QWidget *widget);

// What is typed into the edit appears in upper case.
void upperCaseInput(QLineEdit *edit);

// The magnifying glass of the look-up and search buttons.
QIcon lookupIcon();

// Moves a window to the middle of the screen it is shown on.
void centreOnScreen(QWidget *window);

// A modal look-up list with Confirmar (OK) and Cancelar (Cancel, also Esc).
// The caller sets the command text and opens the data before showing it.
class PickListWindow : public QDialog
{
    Q_OBJECT
public:
    ~PickListWindow() override;
    RegisterData &data() { return *m_data; }
    MemTable &table() { return m_data->table(); }
    GridLink *gridLink() const { return m_link; }

public slots:
    void DBGrid1DblClick();

protected:
    PickListWindow(const RegisterEnvironment &env, const QList<FieldDef> &fields, QWidget *owner);
    // After setupUi: finds DBGrid1, BtnConfirma and BtnCancela.
    void initPickList(const QList<GridColumn> &columns = {});

private:
    std::unique_ptr<RegisterData> m_data;
    GridLink *m_link = nullptr;
};

class PanelRegisterWindow;

// A field the save protocol requires, in the window's order.
struct RequiredField {
    QString edit;    // object name of the edit that gets the focus
    QString message; // warning shown when it is empty
    QString field;   // when set, the field's value is checked, not the edit's text
};

struct PanelRegisterSettings {
    QString selectSql;      // the SQL dataset's fixed text
    QString tableName;      // the table that receives the changes
    QList<FieldDef> fields; // persistent fields
    QString keyField;       // the field behind DBEdit4
    QString checkSql;       // key check, with the typed key as its one parameter
    QString pickListSql;    // command text set on the pick list
    QString pickListKey;    // column read from the chosen row
    std::function<PickListWindow *(PanelRegisterWindow *)> createPickList;
    QList<RequiredField> required;
    // Edits that Enter, Down and Up do not move on from.
    QStringList withoutKeyNavigation;
    RowColors colors = RowColors::works();
};

// An edit panel of data-aware controls above a read-only grid; Incluir
// (RzBitBtn1), Alterar (BTNALTERA) and Excluir (RzBitBtn3) on top,
// Confirmar (BtnConfirma) and Fechar (BtnFechar) below; the key edit
// DBEdit4 with its look-up button locempresa.
class PanelRegisterWindow : public QDialog
{
    Q_OBJECT
public:
    ~PanelRegisterWindow() override;

    RegisterData &data() { return *m_data; }
    MemTable &table() { return m_data->table(); }
    FieldBinder *binder() const { return m_binder; }
    GridLink *gridLink() const { return m_link; }
    const PanelRegisterSettings &settings() const { return m_settings; }
    // Edit mode: Confirmar enabled.
    bool isEditMode() const;
    // The table that receives the window's changes.
    QString DspObraGetTableName() const { return m_data->tableName(); }

public slots:
    void FormShow();
    void RzBitBtn1Click(); // Incluir
    void BTNALTERAClick(); // Alterar
    void RzBitBtn3Click(); // Excluir
    void BtnConfirmaClick();
    void BtnFecharClick();  // Fechar / Cancelar
    void DBEdit4Exit();     // key check
    void locempresaClick(); // pick list
    void DBGrid1DblClick();

protected:
    PanelRegisterWindow(const RegisterEnvironment &env, QWidget *owner);
    // After setupUi.
    void initPanel(PanelRegisterSettings settings);
    // New row in the table: CODIGO 0.
    virtual void CdsObraNewRecord();
    // The window's own defaults, right after the new row is appended.
    virtual void setDefaults() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    RegisterEnvironment m_env;

private:
    void enterEditMode();
    void setFecharCaption(const QString &caption);
    int applyPending();
    bool isKeyNavigated(QObject *watched) const;

    PanelRegisterSettings m_settings;
    std::unique_ptr<RegisterData> m_data;
    FieldBinder *m_binder = nullptr;
    GridLink *m_link = nullptr;
    QAbstractButton *m_incluir = nullptr;
    QAbstractButton *m_altera = nullptr;
    QAbstractButton *m_exclui = nullptr;
    QAbstractButton *m_confirma = nullptr;
    QAbstractButton *m_fechar = nullptr;
    QLineEdit *m_key = nullptr;
    QToolButton *m_lookup = nullptr;
    QTableView *m_grid = nullptr;
    bool m_checkingKey = false;
};

struct MessageText {
    QString text;
    QString caption;
};

// One SELECT, its in-memory table and the table its changes go to.
struct DataChain {
    QString selectSql;
    QString tableName; // empty: the table of the SELECT
    QList<FieldDef> fields;
    QStringList keyFields; // empty: rows found by all their original values
};

struct GridRegisterSettings {
    // The window's first (usually only) data chain.
    QString selectSql;
    QString tableName; // empty: the table of the SELECT
    QList<FieldDef> fields;
    QStringList keyFields; // empty: rows found by all their original values
    QList<GridColumn> columns;
    QStringList readOnlyFields; // shown, never edited in the grid
    MessageText errorBox;
    MessageText successBox; // empty text: none
    bool doubleClickAlters = false;
    // Send each refused row's database message to TrataErros.
    bool reconcileToTrataErros = false;
    RowColors colors = RowColors::entidades();
    // Object names of the buttons.
    QString alterarButton = QStringLiteral("BTNALTERA");
    QString confirmarButton = QStringLiteral("BtnConfirma");
    QString fecharButton = QStringLiteral("BtnFechar");
    // The search button, enabled only in edit mode; F1 in the grid presses it.
    QString searchButton = QStringLiteral("BtnPesquisa");
    // Buttons that Alterar disables and leaving edit mode enables again.
    QStringList browseOnlyButtons;
};

// Editing in the grid itself: Alterar (BTNALTERA) on top, Confirmar
// (BtnConfirma) and Fechar (BtnFechar) below, unless the settings name them
// otherwise; an optional search button (BtnPesquisa) that F1 in the grid
// presses. Rows cannot be added from the grid. Esc works as Fechar or, in
// edit mode, as Cancelar; closing the window with a change not yet
// confirmed asks first.
class GridRegisterWindow : public QDialog
{
    Q_OBJECT
public:
    ~GridRegisterWindow() override;

    // The data chain the grid shows.
    RegisterData &data() { return *m_data; }
    MemTable &table() { return m_data->table(); }
    RegisterData &chain(int index) { return *m_chains.at(index); }
    int currentChain() const { return m_chainIndex; }
    GridLink *gridLink() const { return m_link; }
    QTableView *grid() const { return m_grid; }
    bool isEditMode() const;
    // A change typed, searched or logged that Confirmar has not written.
    bool hasPendingChange();
    // How TrataErros reads the lock status; tests point it at their database.
    void setLockReader(std::function<LockStatus()> reader);

public slots:
    // Reads the table of the grid again.
    virtual void FormShow();
    void BTNALTERAClick();
    void BtnConfirmaClick();
    void BtnFecharClick();
    void DBGrid1DblClick();
    // The search button's action.
    virtual void pesqClick() {}

protected:
    GridRegisterWindow(const RegisterEnvironment &env, QWidget *owner);
    void initGrid(GridRegisterSettings settings);
    // Another data chain; returns its index (the settings' chain is 0).
    int addChain(const DataChain &chain);
    // Binds the grid to a data chain.
    void useChain(int index);
    // Writes a cell still being typed in into the table.
    void commitGridEditor();
    // The window's boxes for Confirmar.
    const GridRegisterSettings &settings() const { return m_settings; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    RegisterEnvironment m_env;

private:
    void setBrowseOptions(bool browse);
    void bindGrid();

    GridRegisterSettings m_settings;
    std::vector<std::unique_ptr<RegisterData>> m_chains;
    RegisterData *m_data = nullptr;
    int m_chainIndex = 0;
    GridLink *m_link = nullptr;
    QAbstractButton *m_altera = nullptr;
    QAbstractButton *m_confirma = nullptr;
    QAbstractButton *m_fechar = nullptr;
    QAbstractButton *m_pesquisa = nullptr;
    QList<QAbstractButton *> m_browseOnly;
    QTableView *m_grid = nullptr;
    std::function<LockStatus()> m_lockReader;
};

// Asks whether a change not yet confirmed may be dropped when its window
// closes. True: drop it.
bool confirmDiscard(QWidget *window);

// Creates a register window owned by `owner`, runs it modally and frees it.
template <typename W> void showRegisterWindow(QWidget *owner, const RegisterEnvironment &env)
{
    std::unique_ptr<W> window(new W(env, owner));
    execDialog(window.get());
}

} // namespace quorv8::gui
