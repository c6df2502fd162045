/*
 * Dialog that keeps the path of the SIAI database under the year and CNPJ of the open exercise.
 * Each showing the program starts centres the dialog and runs FormShow, which reads that key from
 * the connection and fills the path edit from the configuration. RzBitBtn1Click writes the edited
 * path back under the same key, and only when the read worked. The browse button goes through a
 * replaceable chooser, by default a file-open dialog.
 */
#include "gui/registers/frmimpsiai.h"

#include "core/db/firebird.h"
#include "gui/shell/artwork.h"
#include "core/shell/config.h"
#include "gui/shell/message_box.h"
#include "core/siai_import/siai_import_phase.h"
#include "ui_frmimpsiai.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QShowEvent>

namespace quorv8::gui
{

TFrmImpSiai::TFrmImpSiai(db::Connection *conexao, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmImpSiai>()), m_conexao(conexao)
{
    ui->setupUi(this);
    setModal(true);
    ui->RzRapidFireButton1->setIcon(glyphIcon(Glyph::Folder, QColor(64, 128, 128)));
    const QString buttons = QStringLiteral(
        "QPushButton { border: 1px solid rgb(64, 128, 128); border-radius: 3px; background: "
        "palette(button); } QPushButton:hover { background: rgb(214, 234, 234); } "
        "QPushButton:pressed { background: rgb(176, 214, 214); }");
    ui->RzBitBtn1->setStyleSheet(buttons);
    ui->RzBitBtn2->setStyleSheet(buttons);
    connect(ui->RzRapidFireButton1, &QToolButton::clicked, this,
            &TFrmImpSiai::RzRapidFireButton1Click);
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, &TFrmImpSiai::RzBitBtn1Click);
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &TFrmImpSiai::RzBitBtn2Click);
    // The default chooser; setFileChooser may replace it, and an empty chooser makes browsing do
    // nothing.
    m_chooser = [](QWidget *owner, const QString &filter) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Banco de Dados do Siai"),
                                            QString(), filter);
    };
}

TFrmImpSiai::~TFrmImpSiai() = default;

QString TFrmImpSiai::fileFilter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Arquivo Siai (Siai.mdb)");
#else
    return QStringLiteral("Arquivo Siai (Siai.mdb *.db *.sqlite)");
#endif
}

void TFrmImpSiai::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, neither recentre nor read the key
    // again.
    if (event->spontaneous())
        return;
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TFrmImpSiai::FormShow()
{
    // Cleared first, so a failed read below leaves saving refused even if an earlier showing
    // succeeded.
    m_keyRead = false;
    try {
        // A missing or closed connection takes the same way as a failed read: into the catch and
        // its error box.
        if (!m_conexao || !m_conexao->isOpen())
            throw db::DbError(QStringLiteral("Não há conexão com a base de dados do exercício."));
        const siai::SiaiKey key = siai::readSiaiKey(*m_conexao);
        m_cnpj = key.cnpj;
        m_ano = key.ano;
        ui->EdtCaminho->setText(Configuration::siaiPath(m_ano, m_cnpj));
        // Set last, so it is true only when every step above worked.
        m_keyRead = true;
    } catch (const std::exception &e) {
        showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"),
                        QStringLiteral("Não foi possível ler o exercício e o CNPJ da entidade "
                                       "(CADCLI)!!!\r\r") +
                            QString::fromUtf8(e.what()),
                        QMessageBox::Ok, QMessageBox::Ok});
    }
}

void TFrmImpSiai::RzRapidFireButton1Click()
{
    const QString file = m_chooser ? m_chooser(this, fileFilter()) : QString();
    // A cancelled dialog gives an empty name and leaves the edit as it was.
    if (!file.isEmpty())
        ui->EdtCaminho->setText(QFileInfo(file).absoluteFilePath());
}

void TFrmImpSiai::RzBitBtn1Click()
{
    // Without a read key there is no year and CNPJ to store the path under.
    if (!m_keyRead) {
        showMessageBox({this, QMessageBox::Warning, QStringLiteral("Atenção"),
                        QStringLiteral("O exercício e o CNPJ da entidade não foram lidos da base "
                                       "de dados; o caminho não foi gravado!!!"),
                        QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    try {
        // The edit's text is stored as it stands, even when empty.
        Configuration::setSiaiPath(m_ano, m_cnpj, ui->EdtCaminho->text());
    } catch (const ConfigError &e) {
        showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"), e.message(),
                        QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    showMessageBox({this, QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QStringLiteral("Caminho gravado com sucesso!!!"), QMessageBox::Ok,
                    QMessageBox::Ok});
}

void TFrmImpSiai::RzBitBtn2Click()
{
    reject();
}

} // namespace quorv8::gui
