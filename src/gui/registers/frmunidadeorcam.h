#pragma once

// The number and date of the law behind each budget unit
// (TABUNIDADE.LEI_NUMERO, DT_LEI). Only Alterar: the units themselves are
// kept by the accounting product.

#include "gui/registers/register_window.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAbstractButton;
class QTableView;

namespace Ui
{
class TFrmUnidadeOrcam;
}

namespace quorv8::gui
{

class TFrmUnidadeOrcam : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUnidadeOrcam(const RegisterEnvironment &env, QWidget *owner = nullptr);
    ~TFrmUnidadeOrcam() override;

    RegisterData &data() { return *m_data; }
    MemTable &table() { return m_data->table(); }
    FieldBinder *binder() const { return m_binder; }
    GridLink *gridLink() const { return m_link; }
    // Edit mode: Confirmar enabled.
    bool isEditMode() const;
    // How TrataErros reads the lock status; tests point it at their database.
    void setLockReader(std::function<LockStatus()> reader);

public slots:
    void FormShow();
    void btnalterarClick();
    void DBGrid1DblClick();
    void btnokClick();
    void btncancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // FormClose

private:
    void toBrowseMode();
    // Reads the units again and stays on the unit that was current.
    void reread();

    RegisterEnvironment m_env;
    std::unique_ptr<Ui::TFrmUnidadeOrcam> ui;
    std::unique_ptr<RegisterData> m_data;
    FieldBinder *m_binder = nullptr;
    GridLink *m_link = nullptr;
    std::function<LockStatus()> m_lockReader;
};

// Set while the window is open; emptied when it closes.
extern TFrmUnidadeOrcam *FrmUnidadeOrcam;

} // namespace quorv8::gui
