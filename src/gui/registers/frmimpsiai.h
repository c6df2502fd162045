#pragma once

// Where the audit court's SIAI database is, kept per fiscal year and
// entity CNPJ in the configuration file.

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui
{
class TFrmImpSiai;
}

namespace quorv8
{
namespace db
{
class Connection;
}

namespace gui
{

class TFrmImpSiai : public QDialog
{
    Q_OBJECT
public:
    // The year and CNPJ come from CADCLI of the connection when the window
    // is shown.
    explicit TFrmImpSiai(db::Connection *conexao, QWidget *parent = nullptr);
    ~TFrmImpSiai() override;

    // The browse dialog: gets the filter, returns the chosen file or an
    // empty text. Tests put their own here.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    // "Arquivo Siai (Siai.mdb)"; elsewhere than Windows the SQLite copies
    // (*.db, *.sqlite) can be chosen too.
    static QString fileFilter();

    QString cnpj() const { return m_cnpj; }
    QString ano() const { return m_ano; }

public slots:
    void FormShow();
    void RzRapidFireButton1Click();
    void RzBitBtn1Click();
    void RzBitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmImpSiai> ui;
    db::Connection *m_conexao;
    FileChooser m_chooser;
    QString m_cnpj;
    QString m_ano;
    bool m_keyRead = false;
};

} // namespace gui
} // namespace quorv8
