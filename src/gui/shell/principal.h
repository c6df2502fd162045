#pragma once

#include "core/interaction/interaction.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QProgressBar;
class QTreeWidget;

namespace Ui
{
class TFrmPrincipalquorv;
}

namespace quorv8
{
class TransactionDescriptor;
} // namespace quorv8

namespace quorv8::db
{
class Connection;
}

namespace quorv8::gui
{

class GuiInteraction;
class ScrollingLabel;
class TfrmAguardeVista;

// The main window: period, entity or fund, output folder, the files to
// write and the annexes to import, the list of generated files.
class TFrmPrincipalquorv : public QMainWindow
{
    Q_OBJECT
public:
    enum class FilterType { Entity, Fund };

    explicit TFrmPrincipalquorv(QWidget *parent = nullptr);
    ~TFrmPrincipalquorv() override;

    static QString designCaption();
    static QString buildNumber();

    // Caption from the date of "quorv8.exe" in `executableDir`, when there is one.
    void applyCaption(const QString &executableDir);

    // What the first show loads from the accounting database.
    void loadEntities(const QList<QPair<int, QString>> &entities);
    void setClientName(const QString &clnt1);
    void setFiscalYear(const QString &ano);
    QString ano() const { return m_ano; }
    // Short name of a fund, for the label beside the fund edit; empty when unknown.
    void setFundLookup(std::function<QString(const QString &)> lookup);
    // The accounting database of the year (the SIAI location window reads
    // its CADCLI).
    void setConexao(db::Connection *conexao) { m_conexao = conexao; }
    // Opens an error log in the text editor; tests put a recorder here.
    // Returns whether a viewer took it.
    void setLogOpener(std::function<bool(const QString &)> opener);
    // Reloads the court's revenue-code table QrAux1; throws when it cannot.
    void setRevenueCodesReloader(std::function<void()> reload);

    // Inputs of a run.
    FilterType filterType() const;
    QString entityText() const;
    int entityCode() const; // 0 for the consolidated selection
    QString fundCode() const;
    int bimesterIndex() const;
    QString tipo() const; // "O" or "R"
    QString outputFolder() const;
    void setOutputFolder(const QString &folder);
    QStringList checkedFiles() const;   // object names, in the order of the window
    QStringList checkedImports() const; // object names, in the order of the window
    static QStringList fileBoxNames();
    static QStringList importBoxNames();

    // Bimester code of the last run; the double-click on the list uses it.
    void setBim(const QString &bim) { m_bim = bim; }
    QString bim() const { return m_bim; }

    // The window during a run: controls that cannot change, wait cursor.
    void lockControls();
    void unlockControls();
    bool isLocked() const { return m_locked; }
    static QStringList lockedControlNames();
    static QColor buttonFaceColor();
    static QColor windowColor();

    GuiInteraction *interaction() const { return m_interaction.get(); }
    TfrmAguardeVista *waitWindow() const;
    QTreeWidget *fileList() const;
    QProgressBar *progressBar(ProgressBar bar) const;
    QMenu *obraMenu() const { return m_popObra; }

signals:
    // The Gerar button; the generation run listens.
    void generateRequested();

public slots:
    void RbEntClick();
    void rbfundoClick();
    void edfundoExit();
    void pespClick();
    void btnentClick();
    void SpeedButton2Click();
    void btnrecClick();
    void BtnDeducaoClick();
    void BtnObraClick();
    void BtnImportaClick();
    void SbUnidClick();
    void SpeedButton1Click();
    void fecharClick();
    void gerarClick();
    void lstArqsDblClick();
    // "Cad. Obras" menu: the works registers.
    void mnuCadObraClick();
    void mnuContratoObraClick();
    void mnuAcompObraClick();
    void mnuAditObraClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildStatusBar();
    void buildObraMenu();
    void applyLook();
    void setInputColor(QWidget *widget, const QColor &color);
    void updateClock();
    template <typename W> void openRegister();

    std::unique_ptr<Ui::TFrmPrincipalquorv> ui;
    std::unique_ptr<GuiInteraction> m_interaction;
    TfrmAguardeVista *m_wait = nullptr;
    QMenu *m_popObra = nullptr;
    ScrollingLabel *m_tribunal = nullptr;
    QLabel *m_vr = nullptr;
    QLabel *m_exerc = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_cliente = nullptr;
    QTimer m_clockTimer;
    std::function<QString(const QString &)> m_fundLookup;
    std::function<bool(const QString &)> m_logOpener;
    std::function<void()> m_reloadRevenueCodes;
    db::Connection *m_conexao = nullptr;
    QString m_ano;
    QString m_bim;
    bool m_locked = false;
    // The one transaction descriptor of the register windows.
    std::unique_ptr<TransactionDescriptor> m_transacao;
};

// Shows the main window and runs the event loop until it closes.
int runMainWindow(const QStringList &args);

} // namespace quorv8::gui
