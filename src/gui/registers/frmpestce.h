#pragma once

// The court's revenue-code table ("Tabela de Receitas do QUORV"), from which
// the classification and deduction windows take a court code. Codes that
// take no movement are shown red and bold.

#include "core/data/memtable.h"

#include <QDialog>
#include <memory>

namespace Ui
{
class TFrmPesTCE;
}

namespace quorv8::gui
{

class GridLink;

class TFrmPesTCE : public QDialog
{
    Q_OBJECT
public:
    // Loads the court's revenue-code file; throws DataFileError or
    // ConfigError when it cannot.
    explicit TFrmPesTCE(QWidget *owner = nullptr);
    ~TFrmPesTCE() override;

    // QrAux1: the court's codes (CODRE, NOMRE, MOV).
    MemTable &table() { return m_codes; }
    GridLink *gridLink() const { return m_link; }

public slots:
    void pesquisarClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void DBGrid1DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmPesTCE> ui;
    MemTable m_codes;
    GridLink *m_link = nullptr;
};

// Set while the window exists.
extern TFrmPesTCE *FrmPesTCE;

} // namespace quorv8::gui
