/*
 * TFrmPrincipalquorv is the main window. Its constructor builds the designer form, adds the status
 * bar, the works menu, the style and the icons, then connects the buttons to their handlers.
 * MainController reads its getters to build a run's inputs and calls its setters on first show.
 * GuiInteraction calls lockControls and unlockControls, and reaches the file list, progress bars
 * and wait window through it. Register windows open through openRegister, which needs an open
 * connection given by setConexao. runMainWindow sets the style, shows the window, checks the
 * configuration, creates the controller, runs formShow and enters the event loop.
 */
#include "gui/shell/principal.h"

#include "core/generation/writers.h"
#include "core/siai_import/annexes.h"

#include "core/generation/log_lookup.h"
#include "core/registers/transaction_descriptor.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"
#include "core/shell/funcoes.h"
#include "gui/registers/frmacompobra.h"
#include "gui/registers/frmaditobra.h"
#include "gui/registers/frmcadobra.h"
#include "gui/registers/frmclassrec.h"
#include "gui/registers/frmcontratoobra.h"
#include "gui/registers/frmdeducao.h"
#include "gui/registers/frmentidade.h"
#include "gui/registers/frmfundos.h"
#include "gui/registers/frmimpsiai.h"
#include "gui/registers/frmunidadeorcam.h"
#include "gui/shell/artwork.h"
#include "gui/shell/gui_interaction.h"
#include "gui/shell/main_controller.h"
#include "gui/shell/message_box.h"
#include "gui/shell/scrolling_label.h"
#include "gui/shell/uaguardevista.h"
#include "ui_principal.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMetaMethod>
#include <QProcess>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <tuple>

namespace quorv8::gui
{

namespace
{

// The selectors use widget object names from the form, so renaming a widget there drops its
// styling.
const char *const kStyle = R"(
#pnlTopo {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #151515, stop:1 #000000);
    border-bottom: 2px solid #14b8a6;
}
#SpeedButton1 {
    color: #e6e6e6; font-size: 13px; padding: 6px 14px;
    border: 1px solid #3a3a3a; border-radius: 6px; background: transparent;
}
#SpeedButton1:hover { background: #b42318; border-color: #b42318; color: white; }
#SpeedButton1:pressed { background: #8f1c13; }

#pnlLateral {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0f766e, stop:1 #0b4f4a);
}
#grpParametros {
    color: #ccfbf1; font-weight: bold; font-size: 12px; letter-spacing: 1px;
    padding: 12px 14px 8px 14px; background: rgba(0, 0, 0, 40);
    border-bottom: 1px solid rgba(255, 255, 255, 40);
}
#pnlLateral QToolButton {
    color: white; font-size: 12px; text-align: left;
    padding: 6px 4px; margin: 0px 5px; border: none; border-radius: 6px;
}
#pnlLateral QToolButton:hover { background: rgba(255, 255, 255, 36); }
#pnlLateral QToolButton:pressed { background: rgba(0, 0, 0, 50); }
#pnlLateral QToolButton:disabled { color: rgba(255, 255, 255, 110); }

#pnlTrabalho { background: #f3f5f7; }
#pnlTrabalho QGroupBox {
    background: white; border: 1px solid #d8dee4; border-radius: 8px;
    margin-top: 14px; padding: 8px 8px 6px 8px; font-weight: normal;
}
#pnlTrabalho QGroupBox::title {
    subcontrol-origin: margin; subcontrol-position: top left;
    left: 10px; top: 0px; padding: 0px 4px; color: #0f5f58; font-weight: bold;
}
#lblArquivoAtual, #lblProgressoGeral { color: #3d4852; }
#lblfundo { color: #0f5f58; font-weight: bold; }
#lblLegSucesso, #lblLegPreenchido { padding-right: 22px; }
#lblLegSucesso, #lblLegErros, #lblLegPreenchido, #lblLegProblemas { color: #3d4852; }
#p1, #p2 {
    border: 1px solid #d0d7de; border-radius: 4px; background: #e6eaee;
    min-height: 10px; max-height: 10px;
}
#p1::chunk, #p2::chunk { background: #14b8a6; border-radius: 3px; }
#gerar, #fechar {
    font-size: 13px; border-radius: 6px; padding: 6px 18px;
}
#gerar { background: #0f766e; color: white; border: 1px solid #0b5f59; font-weight: bold; }
#gerar:hover { background: #11877e; }
#gerar:pressed { background: #0b5f59; }
#gerar:disabled { background: #9cc9c5; border-color: #9cc9c5; }
#fechar { background: white; color: #1f2933; border: 1px solid #c4ccd4; }
#fechar:hover { background: #eef1f4; }
#fechar:disabled { color: #9aa5b1; }

#lstArqs { border: 1px solid #d8dee4; border-radius: 4px; alternate-background-color: #f6f8fa; }
#lstArqs::item { padding: 3px 0px; }
#lstArqs QHeaderView::section {
    background: #eef2f5; color: #26323d; border: none; border-right: 1px solid #d8dee4;
    border-bottom: 1px solid #d8dee4; padding: 4px 8px;
}
QStatusBar { background: #e9edf1; border-top: 1px solid #cfd6dd; color: #26323d; }
QStatusBar::item { border: none; border-left: 1px solid #c9d1d9; }
QStatusBar QLabel { padding: 0px 10px; }
#pnlTribunal { color: #0f5f58; font-weight: bold; }
)";

} // namespace

TFrmPrincipalquorv::TFrmPrincipalquorv(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TFrmPrincipalquorv>())
{
    // Must come first: every ui-> pointer used below is set by setupUi.
    ui->setupUi(this);
    m_interaction = std::make_unique<GuiInteraction>(this);
    // The wait window is a child of this window and is destroyed with it. Its object name lets
    // findChild reach it.
    m_wait = new TfrmAguardeVista(this);
    m_wait->setObjectName(QStringLiteral("frmAguardeVista"));

    // Accepts zero to three digits: "", "7" and "123" pass, while "1234" and "1a" are refused
    // while typing.
    ui->edfundo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,3}")), ui->edfundo));
    QHeaderView *header = ui->lstArqs->header();
    // Column 0 takes all spare width; the other three keep fixed widths.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->lstArqs->setColumnWidth(1, 90);
    ui->lstArqs->setColumnWidth(2, 110);
    ui->lstArqs->setColumnWidth(3, 110);
    ui->lstArqs->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ui->lstArqs->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);

    // The legend uses the same fileStateIcon pictures as the rows, so both always match.
    const std::pair<QLabel *, FileState> legend[] = {
        {ui->imgLegSucesso, FileState::Success},
        {ui->imgLegErros, FileState::WithErrors},
        {ui->imgLegPreenchido, FileState::Filling},
        {ui->imgLegProblemas, FileState::RetrievalProblem},
    };
    for (const auto &[label, state] : legend)
        label->setPixmap(fileStateIcon(state).pixmap(16, 16));

    buildStatusBar();
    buildObraMenu();
    applyLook();

    // Inputs start in the base color; lockControls switches them to the button face color.
    for (QWidget *input : {static_cast<QWidget *>(ui->edfundo), static_cast<QWidget *>(ui->cbent),
                           static_cast<QWidget *>(ui->bim_ref)})
        setInputColor(input, windowColor());

    // bim_ref and edtLocal get keyboard navigation in eventFilter; edfundo gets its fund look-up
    // on focus loss.
    ui->bim_ref->installEventFilter(this);
    ui->edtLocal->installEventFilter(this);
    ui->edfundo->installEventFilter(this);

    connect(ui->RbEnt, &QRadioButton::clicked, this, &TFrmPrincipalquorv::RbEntClick);
    connect(ui->rbfundo, &QRadioButton::clicked, this, &TFrmPrincipalquorv::rbfundoClick);
    connect(ui->pesp, &QToolButton::clicked, this, &TFrmPrincipalquorv::pespClick);
    connect(ui->BTNENT, &QToolButton::clicked, this, &TFrmPrincipalquorv::btnentClick);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TFrmPrincipalquorv::SpeedButton2Click);
    connect(ui->BTNREC, &QToolButton::clicked, this, &TFrmPrincipalquorv::btnrecClick);
    connect(ui->BtnDeducao, &QToolButton::clicked, this, &TFrmPrincipalquorv::BtnDeducaoClick);
    connect(ui->BtnObra, &QToolButton::clicked, this, &TFrmPrincipalquorv::BtnObraClick);
    connect(ui->BtnImporta, &QToolButton::clicked, this, &TFrmPrincipalquorv::BtnImportaClick);
    connect(ui->SbUnid, &QToolButton::clicked, this, &TFrmPrincipalquorv::SbUnidClick);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFrmPrincipalquorv::SpeedButton1Click);
    connect(ui->fechar, &QPushButton::clicked, this, &TFrmPrincipalquorv::fecharClick);
    connect(ui->gerar, &QPushButton::clicked, this, &TFrmPrincipalquorv::gerarClick);
    connect(ui->lstArqs, &QTreeWidget::itemDoubleClicked, this,
            &TFrmPrincipalquorv::lstArqsDblClick);

    // The title depends on the installed executable found in the program's directory.
    applyCaption(QCoreApplication::applicationDirPath());
}

TFrmPrincipalquorv::~TFrmPrincipalquorv()
{
    // If the window is destroyed while locked, the pushed wait cursor is popped so it is not left
    // on screen.
    if (m_locked)
        QApplication::restoreOverrideCursor();
}

QString TFrmPrincipalquorv::designCaption()
{
    return QStringLiteral("QUORV8");
}

QString TFrmPrincipalquorv::buildNumber()
{
    // QUORV8_VERSION must be defined as a string literal at build time.
    return QStringLiteral(QUORV8_VERSION);
}

void TFrmPrincipalquorv::applyCaption(const QString &executableDir)
{
    // The installed program's file; a copy under another name keeps the design caption.
#ifdef Q_OS_WIN
    const QString installedName = QStringLiteral("quorv8.exe");
#else
    const QString installedName = QStringLiteral("quorv8");
#endif
    // The title shows a timestamp only when a file with the installed name exists in that
    // directory.
    const QFileInfo exe(QDir(executableDir).filePath(installedName));
    if (!exe.exists()) {
        setWindowTitle(designCaption());
        return;
    }
    const QDateTime modified = exe.lastModified();
    // The date uses the locale's short format and the time uses hh:mm:ss.
    const QString stamp = QLocale().toString(modified.date(), QLocale::ShortFormat) +
                          QLatin1Char(' ') + modified.time().toString(QStringLiteral("hh:mm:ss"));
    setWindowTitle(QStringLiteral("ZUVO 8.0 - MODULO QUORV - Atualizado dia ") + stamp +
                   QStringLiteral(" - Versão: ") + buildNumber());
}

void TFrmPrincipalquorv::buildStatusBar()
{
    QStatusBar *bar = ui->StatusBar1;
    // The court label takes stretch 1 in addWidget below, so it absorbs spare width. Version,
    // year, clock and client follow to its right in that order.
    m_tribunal = new ScrollingLabel(QStringLiteral("Tribunal de Contas do Estado"), bar);
    m_tribunal->setObjectName(QStringLiteral("pnlTribunal"));
    m_vr = new QLabel(bar);
    m_vr->setObjectName(QStringLiteral("vr"));
    m_exerc = new QLabel(bar);
    m_exerc->setObjectName(QStringLiteral("Exerc"));
    m_clock = new QLabel(bar);
    m_clock->setObjectName(QStringLiteral("pnlRelogio"));
    m_cliente = new QLabel(bar);
    m_cliente->setObjectName(QStringLiteral("VsCliente"));
    m_cliente->setMinimumWidth(220);

    bar->addWidget(m_tribunal, 1);
    bar->addWidget(m_vr);
    bar->addWidget(m_exerc);
    bar->addWidget(m_clock);
    bar->addWidget(m_cliente);

    m_vr->setText(QStringLiteral("Versão: ") + buildNumber());
    // Shows "Exerc.: " with no year until formShow sets one.
    setFiscalYear(QString());
    updateClock();
    // A 100 ms tick keeps the displayed second at most a tenth of a second late.
    m_clockTimer.setInterval(100);
    connect(&m_clockTimer, &QTimer::timeout, this, &TFrmPrincipalquorv::updateClock);
    m_clockTimer.start();
}

void TFrmPrincipalquorv::updateClock()
{
    m_clock->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss")));
}

void TFrmPrincipalquorv::buildObraMenu()
{
    m_popObra = new QMenu(this);
    m_popObra->setObjectName(QStringLiteral("PopObra"));
    // Each entry holds an object name, a menu text and the slot it triggers. The names make the
    // actions reachable through findChild.
    const std::tuple<const char *, QString, void (TFrmPrincipalquorv::*)()> items[] = {
        {"mnuCadObra", QStringLiteral("01 - Cadastro da Obra"),
         &TFrmPrincipalquorv::mnuCadObraClick},
        {"mnuContratoObra", QStringLiteral("02 - Contrato de Obras"),
         &TFrmPrincipalquorv::mnuContratoObraClick},
        {"mnuAcompObra", QStringLiteral("03 - Acompanhamento das Obras"),
         &TFrmPrincipalquorv::mnuAcompObraClick},
        {"mnuAditObra", QStringLiteral("04 - Aditivos da Obra"),
         &TFrmPrincipalquorv::mnuAditObraClick},
    };
    for (const auto &[name, text, slot] : items) {
        QAction *action = m_popObra->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    }
}

void TFrmPrincipalquorv::applyLook()
{
    setStyleSheet(QString::fromUtf8(kStyle));
    // The logo is drawn at the screen's pixel ratio so it stays sharp on scaled displays.
    ui->imgLogo->setPixmap(logoPixmap(48, devicePixelRatio()));
    ui->SpeedButton1->setIcon(glyphIcon(Glyph::Exit, QColor(0xe6, 0xe6, 0xe6)));
    ui->SpeedButton1->setIconSize(QSize(18, 18));
    const std::pair<QToolButton *, Glyph> side[] = {
        {ui->BTNENT, Glyph::Entity},  {ui->SpeedButton2, Glyph::Funds},
        {ui->BTNREC, Glyph::Revenue}, {ui->BtnDeducao, Glyph::Deduction},
        {ui->BtnObra, Glyph::Works},  {ui->BtnImporta, Glyph::Import},
        {ui->SbUnid, Glyph::Units},
    };
    for (const auto &[button, glyph] : side) {
        button->setIcon(glyphIcon(glyph));
        button->setIconSize(QSize(18, 18));
    }
    // The folder glyph is dark teal because it sits on the white work panel, unlike the white
    // side-bar glyphs.
    ui->pesp->setIcon(glyphIcon(Glyph::Folder, QColor(0x0f, 0x5f, 0x58)));
    ui->pesp->setIconSize(QSize(20, 20));
    ui->pesp->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// ---- loaded on first show

void TFrmPrincipalquorv::loadEntities(const QList<QPair<int, QString>> &entities)
{
    ui->cbent->clear();
    // Entry 0 is the consolidated view with code 0. Each entity follows with its code padded to
    // four digits, so code 7 named "X" shows "0007 - X" with data 7.
    ui->cbent->addItem(QStringLiteral("0000 - CONSOLIDADO"), 0);
    for (const auto &[code, nome] : entities)
        ui->cbent->addItem(QStringLiteral("%1 - %2").arg(code, 4, 10, QLatin1Char('0')).arg(nome),
                           code);
    ui->cbent->setCurrentIndex(0);
}

void TFrmPrincipalquorv::setClientName(const QString &clnt1)
{
    // The client name is shown after the fixed "Liberado para " prefix.
    m_cliente->setText(QStringLiteral("Liberado para ") + clnt1);
}

void TFrmPrincipalquorv::setFiscalYear(const QString &ano)
{
    // The year is kept for the error-log look-up as well as shown.
    m_ano = ano;
    m_exerc->setText(QStringLiteral("Exerc.: ") + ano);
}

void TFrmPrincipalquorv::setFundLookup(std::function<QString(const QString &)> lookup)
{
    m_fundLookup = std::move(lookup);
}

void TFrmPrincipalquorv::setLogOpener(std::function<bool(const QString &)> opener)
{
    m_logOpener = std::move(opener);
}

void TFrmPrincipalquorv::setRevenueCodesReloader(std::function<void()> reload)
{
    m_reloadRevenueCodes = std::move(reload);
}

// ---- inputs of a run

TFrmPrincipalquorv::FilterType TFrmPrincipalquorv::filterType() const
{
    // Entity mode unless the fund radio is checked.
    return ui->rbfundo->isChecked() ? FilterType::Fund : FilterType::Entity;
}

QString TFrmPrincipalquorv::entityText() const
{
    return ui->cbent->currentText();
}

int TFrmPrincipalquorv::entityCode() const
{
    // With no selection, currentData is invalid and toInt gives 0, the same as the consolidated
    // entry.
    return ui->cbent->currentData().toInt();
}

QString TFrmPrincipalquorv::fundCode() const
{
    return ui->edfundo->text();
}

int TFrmPrincipalquorv::bimesterIndex() const
{
    return ui->bim_ref->currentIndex();
}

QString TFrmPrincipalquorv::tipo() const
{
    // Anything other than Original checked gives "R".
    return ui->RBOriginal->isChecked() ? QStringLiteral("O") : QStringLiteral("R");
}

QString TFrmPrincipalquorv::outputFolder() const
{
    return ui->edtLocal->text();
}

void TFrmPrincipalquorv::setOutputFolder(const QString &folder)
{
    // Stored with native separators and a trailing separator: "/tmp/out" becomes "/tmp/out/", and
    // on Windows "C:/out" becomes "C:\out\".
    QString text = QDir::toNativeSeparators(folder);
    if (!text.endsWith(QDir::separator()))
        text += QDir::separator();
    ui->edtLocal->setText(text);
}

QStringList TFrmPrincipalquorv::fileBoxNames()
{
    QStringList names;
    // Names are listed in court-table order, which checkedFiles keeps.
    for (const CourtFileInfo &info : courtFiles())
        names << info.checkBox;
    return names;
}

QStringList TFrmPrincipalquorv::importBoxNames()
{
    QStringList names;
    for (const siai::SiaiAnnexInfo &a : siai::siaiAnnexes())
        names << a.checkBox;
    return names;
}

static QStringList checkedOf(const QWidget *window, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        // A name without a matching button, or an unchecked button, is skipped.
        const auto *box = window->findChild<QAbstractButton *>(name);
        if (box && box->isChecked())
            out << name;
    }
    return out;
}

QStringList TFrmPrincipalquorv::checkedFiles() const
{
    return checkedOf(this, fileBoxNames());
}

QStringList TFrmPrincipalquorv::checkedImports() const
{
    return checkedOf(this, importBoxNames());
}

// ---- lock during a run

QStringList TFrmPrincipalquorv::lockedControlNames()
{
    // Every name here is passed straight to findChild and the result is used without a check, so
    // each one must match a widget in the window.
    QStringList names{QStringLiteral("edfundo"),    QStringLiteral("cbent"),
                      QStringLiteral("bim_ref"),    QStringLiteral("pesp"),
                      QStringLiteral("BtnDeducao"), QStringLiteral("RBOriginal"),
                      QStringLiteral("RBRegeracao")};
    names << fileBoxNames();
    names << QStringList{QStringLiteral("gerar"),   QStringLiteral("fechar"),
                         QStringLiteral("BTNENT"),  QStringLiteral("BTNREC"),
                         QStringLiteral("BtnObra"), QStringLiteral("BtnImporta")};
    return names;
}

QColor TFrmPrincipalquorv::buttonFaceColor()
{
    // Read from the application palette, which runMainWindow sets to the Fusion standard palette.
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor TFrmPrincipalquorv::windowColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

void TFrmPrincipalquorv::setInputColor(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, color);
    // A drop-down list that cannot be typed in paints its face with the button role.
    if (qobject_cast<QComboBox *>(widget))
        pal.setColor(QPalette::Button, color);
    widget->setPalette(pal);
}

void TFrmPrincipalquorv::lockControls()
{
    // Disables the named controls, greys the three inputs, shows the wait cursor, then repaints.
    for (const QString &name : lockedControlNames())
        findChild<QWidget *>(name)->setEnabled(false);
    for (QWidget *input : {static_cast<QWidget *>(ui->edfundo), static_cast<QWidget *>(ui->cbent),
                           static_cast<QWidget *>(ui->bim_ref)})
        setInputColor(input, buttonFaceColor());
    // The cursor is pushed only on the first lock, so repeated locks need just one restore.
    if (!m_locked)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_locked = true;
    // Repaints so the disabled state shows before the run starts its blocking work.
    QCoreApplication::processEvents();
}

void TFrmPrincipalquorv::unlockControls()
{
    for (const QString &name : lockedControlNames())
        findChild<QWidget *>(name)->setEnabled(true);
    for (QWidget *input : {static_cast<QWidget *>(ui->edfundo), static_cast<QWidget *>(ui->cbent),
                           static_cast<QWidget *>(ui->bim_ref)})
        setInputColor(input, windowColor());
    // Restores only when locked, so an unlock without a lock pops nothing.
    if (m_locked)
        QApplication::restoreOverrideCursor();
    m_locked = false;
    QCoreApplication::processEvents();
}

TfrmAguardeVista *TFrmPrincipalquorv::waitWindow() const
{
    return m_wait;
}

QTreeWidget *TFrmPrincipalquorv::fileList() const
{
    return ui->lstArqs;
}

QProgressBar *TFrmPrincipalquorv::progressBar(ProgressBar bar) const
{
    // CurrentFile gives p1; any other value gives p2.
    return bar == ProgressBar::CurrentFile ? ui->p1 : ui->p2;
}

// ---- handlers

void TFrmPrincipalquorv::RbEntClick()
{
    // Acts only when the radio ends up checked: shows the entity box and hides the fund box.
    // rbfundoClick does the reverse.
    if (!ui->RbEnt->isChecked())
        return;
    ui->GbEnt->setVisible(true);
    ui->GbVin->setVisible(false);
}

void TFrmPrincipalquorv::rbfundoClick()
{
    if (!ui->rbfundo->isChecked())
        return;
    ui->GbEnt->setVisible(false);
    ui->GbVin->setVisible(true);
}

void TFrmPrincipalquorv::edfundoExit()
{
    // An empty code, or no look-up installed, leaves the fund label as it was.
    const QString code = ui->edfundo->text().trimmed();
    if (code.isEmpty() || !m_fundLookup)
        return;
    ui->lblfundo->setText(m_fundLookup(code));
}

void TFrmPrincipalquorv::pespClick()
{
    // The dialog opens at the current folder; Cancel returns an empty string and the folder stays
    // unchanged.
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Selecione a Pasta onde os Arquivos Serão Gerados"),
        ui->edtLocal->text());
    if (!folder.isEmpty())
        setOutputFolder(folder);
}

void TFrmPrincipalquorv::btnentClick()
{
    openRegister<TFrmEntidade>();
}

void TFrmPrincipalquorv::SpeedButton2Click()
{
    openRegister<TFrmFundos>();
}

void TFrmPrincipalquorv::btnrecClick()
{
    // When a reloader is installed, the revenue codes are reloaded through guarded first. If
    // guarded returns false, the register window does not open.
    if (m_reloadRevenueCodes && !guarded(this, m_reloadRevenueCodes))
        return;
    openRegister<TFrmClassRec>();
}

void TFrmPrincipalquorv::BtnDeducaoClick()
{
    openRegister<TFrmDeducao>();
}

void TFrmPrincipalquorv::BtnObraClick()
{
    // The menu opens just below the button's bottom-left corner.
    m_popObra->popup(ui->BtnObra->mapToGlobal(QPoint(0, ui->BtnObra->height())));
}

// Each register window is owned by the main window, shown modally and freed
// when it closes; all use the accounting connection and one transaction
// descriptor.
template <typename W> void TFrmPrincipalquorv::openRegister()
{
    // Without an open accounting connection, the window is not opened and an error box is shown.
    if (!m_conexao || !m_conexao->isOpen()) {
        showMessageBox({this, QMessageBox::Critical, QStringLiteral("Erro"),
                        QStringLiteral("Não há conexão com a base de dados da contabilidade!!!"),
                        QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    // One descriptor is shared by every register window while the connection stays the same. It is
    // rebuilt when setConexao gives another connection.
    if (!m_transacao || &m_transacao->connection() != m_conexao)
        m_transacao = std::make_unique<TransactionDescriptor>(*m_conexao);
    showRegisterWindow<W>(this, {m_conexao, m_transacao.get()});
}

void TFrmPrincipalquorv::mnuCadObraClick()
{
    openRegister<TFrmCadObra>();
}

void TFrmPrincipalquorv::mnuContratoObraClick()
{
    openRegister<TFrmContratoObra>();
}

void TFrmPrincipalquorv::mnuAcompObraClick()
{
    openRegister<TFrmAcompObra>();
}

void TFrmPrincipalquorv::mnuAditObraClick()
{
    openRegister<TFrmAditObra>();
}

void TFrmPrincipalquorv::BtnImportaClick()
{
    // The import dialog lives on the stack, runs modally and is destroyed when exec returns.
    TFrmImpSiai FrmImpSiai(m_conexao, this);
    FrmImpSiai.exec();
}

void TFrmPrincipalquorv::SbUnidClick()
{
    openRegister<TFrmUnidadeOrcam>();
}

void TFrmPrincipalquorv::SpeedButton1Click()
{
    // No is the default, and Escape also answers No, so only an explicit Yes closes the window.
    const auto answer = showMessageBox({this, QMessageBox::Question, QStringLiteral("Atenção"),
                                        QStringLiteral("Deseja Finalizar o Módulo QUORV?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    if (answer == QMessageBox::Yes)
        close();
}

void TFrmPrincipalquorv::fecharClick()
{
    close();
}

void TFrmPrincipalquorv::gerarClick()
{
    // Emits only when the controller has connected the signal; otherwise shows the not-available
    // notice.
    if (isSignalConnected(QMetaMethod::fromSignal(&TFrmPrincipalquorv::generateRequested))) {
        emit generateRequested();
        return;
    }
    showMessageBox({this, QMessageBox::Information, QStringLiteral("Informação"),
                    QStringLiteral("Geração ainda não disponível nesta versão."), QMessageBox::Ok,
                    QMessageBox::Ok});
}

void TFrmPrincipalquorv::lstArqsDblClick()
{
    QTreeWidgetItem *row = ui->lstArqs->currentItem();
    // Requires a non-empty list with a current item that is also selected.
    if (ui->lstArqs->topLevelItemCount() == 0 || !row || !row->isSelected())
        return;
    // The log is looked up from the row's file name, the bimester from the last run, the fiscal
    // year and the output folder.
    const ErrorLogLookup found = lookupErrorLog(row->text(0), m_bim, m_ano, outputFolder());
    switch (found.outcome) {
    case ErrorLogLookup::Outcome::Nothing:
        break;
    case ErrorLogLookup::Outcome::NotFound:
        m_interaction->message(QString::fromUtf8(kLogNotFoundCaption),
                               QString::fromUtf8(kLogNotFoundText), MessageIcon::Warning);
        break;
    case ErrorLogLookup::Outcome::Open: {
        // A test can install m_logOpener; otherwise openLogFile is used.
        const bool shown = m_logOpener ? m_logOpener(found.path) : openLogFile(found.path);
        // Without a viewer the user still learns where to find the log.
        if (!shown)
            m_interaction->message(QStringLiteral("Informação"),
                                   QStringLiteral("Não foi possível abrir o arquivo de log.") +
                                       QStringLiteral("\r") +
                                       QStringLiteral("O arquivo está em: ") +
                                       QDir::toNativeSeparators(localPath(found.path)),
                                   MessageIcon::Information);
        break;
    }
    }
}

bool TFrmPrincipalquorv::eventFilter(QObject *watched, QEvent *event)
{
    // Enter or Down moves focus forward and Up moves it back. Consuming the key keeps the combo
    // box from changing its selection with the arrows.
    if ((watched == ui->bim_ref || watched == ui->edtLocal) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
    }
    // Focus loss is not consumed, so the line edit still handles it normally.
    if (watched == ui->edfundo && event->type() == QEvent::FocusOut)
        edfundoExit();
    return QMainWindow::eventFilter(watched, event);
}

// ---- program entry

int runMainWindow(const QStringList &arguments)
{
    QStringList args = arguments;
    QString configError;
    // The configuration result is checked only after the window is shown, so the error box has a
    // parent.
    const bool configOk = Configuration::takeCommandLineOption(args, &configError);
    // One look on every system; the style sheet is written for it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Using the style's standard palette keeps system colors from changing the look the style
    // sheet expects.
    QApplication::setPalette(QApplication::style()->standardPalette());

    TFrmPrincipalquorv window;
    // Without a window manager a maximised request is not honoured; fill the screen anyway.
    if (QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();

    if (!configOk) {
        window.interaction()->message(QStringLiteral("Erro"), configError, MessageIcon::Error);
        // On a configuration error, the program ends with 1 without entering the event loop.
        return 1;
    }
    // The controller is created after the window, so as a stack object it is destroyed first.
    MainController controller(&window);
    // When formShow returns false, the program returns 1 without entering the event loop, so the
    // queued quit never runs.
    if (!controller.formShow())
        return 1;

    const QString screenshot = qEnvironmentVariable("QUORV8_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        // When QUORV8_SCREENSHOT names a file, the window is saved there after 800 ms, and the
        // program exits with 0 on success or 1 on failure.
        QTimer::singleShot(800, &window, [&window, screenshot] {
            const bool saved = window.grab().save(screenshot);
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}

} // namespace quorv8::gui
