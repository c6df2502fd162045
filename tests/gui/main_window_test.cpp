/*
 * Tests for the program's main window. Each test builds a window, finds controls by object name
 * and checks their captions, their layout, what the run getters read from them, locking, the rows
 * of the file list, keyboard moves and the double-click that opens an error log. BoxRecorder swaps
 * in a message-box handler that records each request and answers from a queue, so no modal box
 * blocks a test. ErrorLogDoubleClick prepares a temporary output folder, a stubbed log opener and
 * three file rows. On non-Windows systems, FakeOpener puts a shell script named xdg-open first on
 * PATH so the window's own opener can be driven to succeed or fail.
 */
#include "gui/shell/artwork.h"
#include "gui/shell/gui_interaction.h"
#include "gui/shell/message_box.h"
#include "core/generation/writers.h"
#include "core/siai_import/annexes.h"
#include "gui/shell/principal.h"
#include "gui/shell/scrolling_label.h"
#include "gui/shell/uaguardevista.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QValidator>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

// Answers every box with a queue of buttons and remembers what was asked.
class BoxRecorder
{
public:
    // Installs a handler and keeps the one it replaces. Each request is appended to requests.
    // Answers are taken first in, first out. When the queue is empty the box's defaultButton is
    // returned, so a test that queues nothing gets whatever the window made the default.
    BoxRecorder()
    {
        m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            requests.append(r);
            if (!answers.isEmpty())
                return answers.takeFirst();
            return r.defaultButton;
        });
    }
    // Puts the previous handler back. The installed lambda captures this, so it must not outlive
    // the recorder. Restoring in the destructor also lets recorders nest.
    ~BoxRecorder() { setMessageBoxHandler(std::move(m_previous)); }

    // Every box asked for, in order. Tests clear it between steps to count only the boxes of the
    // next action.
    QList<MessageBoxRequest> requests;
    // Answers handed out in order, one per box. An answer left over stays queued for the next box.
    QList<QMessageBox::StandardButton> answers;

private:
    MessageBoxHandler m_previous;
};

// Searches recursively by object name. A miss records a non-fatal failure naming the widget but
// still returns null, so the loops below guard with if to let one missing widget fail on its own.
template <typename T> T *child(const QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Renders at 16x16 and converts to ARGB32, so icons and label pixmaps from different sources can
// be compared pixel for pixel with QImage equality.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pairs an object name with the expected text, given as UTF-8 so accented captions compare
// correctly after fromUtf8.
struct NamedText {
    const char *name;
    const char *text;
};

} // namespace

// Checks, by object name, every caption, the default check states, the group titles, the order of
// the side bar, the bimester items, the fund field's limits, the file list columns, the legend and
// status labels, and the window title.
TEST(MainWindow, EveryComponentHasItsNameAndText)
{
    TFrmPrincipalquorv w;

    const NamedText buttons[] = {
        {"BTNENT", "Entidade"},
        {"SpeedButton2", "Fundos"},
        {"BTNREC", "Classif. Receita"},
        {"BtnDeducao", "Rec. Dedução"},
        {"BtnObra", "Cad. Obras"},
        {"BtnImporta", "Import. Siai"},
        {"SbUnid", "Unidade Orçam."},
        {"RbEnt", "Entidade"},
        {"rbfundo", "Fundo"},
        {"RBOriginal", "&Original"},
        {"RBRegeracao", "&Regeração"},
        {"rbrecbbaas", "Anexo 01 (RECBBAAS)"},
        {"rbdesbbaas", "Anexo 01 (DESBBAAS)"},
        {"rbdpfbbaas", "Anexo 02 (DPFBBAAS)"},
        {"rblicbbaa", "Anexo 13 (LICBBAA)"},
        {"rbempbbaa", "Anexo 14 (EMPBBAA)"},
        {"CkAnx21", "Anexo 21"},
        {"RbObra", "Anexo 23 (OBRAS)"},
        {"rbsupbbaa", "Anexo 25 (SUPBBAA)"},
        {"CkAnx42", "Anexo 42"},
        {"Imp3", "Anexo 03"},
        {"Imp5", "Anexo 05"},
        {"Imp6", "Anexo 06"},
        {"Imp7", "Anexo 07"},
        {"Imp11", "Anexo 11"},
        {"Imp12", "Anexo 12"},
        {"Imp15", "Anexo 15"},
        {"Imp16", "Anexo 16"},
        {"Imp26", "Anexo 26"},
        {"gerar", "&Gerar"},
        {"fechar", "Fecha&r"},
    };
    // Compares texts exactly, including the & mnemonic markers, so "&Gerar" and "Gerar" count as
    // different.
    for (const NamedText &b : buttons) {
        if (auto *button = child<QAbstractButton>(w, b.name)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(b.text)) << b.name;
        }
    }
    // These two are only required to exist; their text is not compared.
    child<QAbstractButton>(w, "SpeedButton1");
    child<QAbstractButton>(w, "pesp");

    // Only the two defaults are ticked.
    for (QAbstractButton *button : w.findChildren<QAbstractButton *>()) {
        // Every check box and radio button in the window is visited. Any box ticked other than
        // RbEnt and RBOriginal fails, so a new control must start unticked.
        const QString name = button->objectName();
        const bool shouldBeChecked =
            name == QLatin1String("RbEnt") || name == QLatin1String("RBOriginal");
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            EXPECT_EQ(button->isChecked(), shouldBeChecked) << name.toStdString();
        }
    }

    // Group titles, by the control they hold.
    const NamedText groups[] = {
        {"RbEnt", "Tipo de Filtro"},
        {"cbent", "Entidade"},
        {"edfundo", "Fundo"},
        {"bim_ref", "Bimestre de Refêrencia"},
        {"RBOriginal", "Tipo do Arquivo"},
        {"edtLocal", "Os arquivos serão gerados em"},
        {"rbrecbbaas", "Selecione o(s) Arquivo(s) a ser(em) Gerado(s)"},
        {"Imp3", "Importação Automática"},
        {"lstArqs", "Lista de Arquivos Gerados"},
    };
    // The named control's direct parent must be a QGroupBox. Wrapping the control in an
    // intermediate widget would fail this even if the visible title stayed the same.
    for (const NamedText &g : groups) {
        QWidget *inner = child<QWidget>(w, g.name);
        auto *box = inner ? qobject_cast<QGroupBox *>(inner->parentWidget()) : nullptr;
        ASSERT_NE(box, nullptr) << g.name;
        EXPECT_EQ(box->title(), QString::fromUtf8(g.text)) << g.name;
    }
    EXPECT_EQ(child<QGroupBox>(w, "GbEnt")->title(), QStringLiteral("Entidade"));
    EXPECT_EQ(child<QGroupBox>(w, "GbVin")->title(), QStringLiteral("Fundo"));
    // grpParametros is a QLabel rather than a group box, so its caption is read with text().
    EXPECT_EQ(child<QLabel>(w, "grpParametros")->text(), QStringLiteral("Parâmetros"));

    // Side bar buttons, top to bottom.
    w.show();
    // Starts at -1 so a first button placed at y 0 still passes. Each later button must be
    // strictly lower than the one before it.
    int lastY = -1;
    for (const char *name :
         {"BTNENT", "SpeedButton2", "BTNREC", "BtnDeducao", "BtnObra", "BtnImporta", "SbUnid"}) {
        const int y = child<QWidget>(w, name)->y();
        EXPECT_GT(y, lastY) << name;
        lastY = y;
    }

    auto *bim = child<QComboBox>(w, "bim_ref");
    // Exactly six items, "1º BIMESTRE" through "6º BIMESTRE", with the first selected.
    ASSERT_EQ(bim->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bim->itemText(i), QStringLiteral("%1º BIMESTRE").arg(i + 1));
    EXPECT_EQ(bim->currentIndex(), 0);

    auto *fundo = child<QLineEdit>(w, "edfundo");
    // Three characters at most. The validator rejects any letter: "1a" is Invalid, while "012" is
    // Acceptable, leading zero included.
    EXPECT_EQ(fundo->maxLength(), 3);
    QString typed = QStringLiteral("1a");
    int pos = 0;
    EXPECT_EQ(fundo->validator()->validate(typed, pos), QValidator::Invalid);
    typed = QStringLiteral("012");
    EXPECT_EQ(fundo->validator()->validate(typed, pos), QValidator::Acceptable);
    child<QLabel>(w, "lblfundo");
    // The output folder is shown but cannot be typed into.
    EXPECT_TRUE(child<QLineEdit>(w, "edtLocal")->isReadOnly());

    // Four columns, no in-place editing, whole-row selection and no root decoration, so rows look
    // like a flat table.
    auto *list = child<QTreeWidget>(w, "lstArqs");
    ASSERT_EQ(list->columnCount(), 4);
    const char *columns[] = {"Arquivo Gerado", "Linhas", "Data", "Tamanho"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list->headerItem()->text(c), QString::fromLatin1(columns[c]));
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(list->rootIsDecorated());

    // VsCliente is expected empty until setClientName fills it, as the entity test below checks.
    const NamedText labels[] = {
        {"lblLegSucesso", "Arquivo Gerado com Sucesso"},
        {"lblLegErros", "Arquivo Criado com Erros"},
        {"lblLegPreenchido", "Arquivo sendo Preenchido"},
        {"lblLegProblemas", "Problemas ao Recuperar os Dados"},
        {"lblArquivoAtual", "Arquivo Atual"},
        {"lblProgressoGeral",
         "Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"},
        {"vr", "Versão: 8.21.14.60"},
        {"Exerc", "Exerc.: "},
        {"VsCliente", ""},
    };
    for (const NamedText &l : labels) {
        if (auto *label = child<QLabel>(w, l.name)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(l.text)) << l.name;
        }
    }
    child<QProgressBar>(w, "p1");
    child<QProgressBar>(w, "p2");
    EXPECT_EQ(child<ScrollingLabel>(w, "pnlTribunal")->text(),
              QStringLiteral("Tribunal de Contas do Estado"));
    // Matches two digits, two digits and four digits separated by slashes, then " - " and
    // hh:mm:ss, for example "04/03/2012 - 05:06:07".
    const QRegularExpression clock(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(clock.match(child<QLabel>(w, "pnlRelogio")->text()).hasMatch());

    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORV8"));
}

// The boxes are the lists of court files and annexes the run takes.
TEST(MainWindow, FileAndImportBoxesAreThoseOfTheProgramsLists)
{
    // The check boxes must come from courtFiles() and siaiAnnexes(). An entry added to either list
    // without a check box of that object name and caption fails here.
    TFrmPrincipalquorv w;
    for (const CourtFileInfo &info : courtFiles()) {
        const auto *box = w.findChild<QCheckBox *>(info.checkBox);
        ASSERT_NE(box, nullptr) << info.checkBox.toStdString();
        EXPECT_EQ(box->text(), info.caption);
    }
    for (const siai::SiaiAnnexInfo &a : siai::siaiAnnexes()) {
        const auto *box = w.findChild<QCheckBox *>(a.checkBox);
        ASSERT_NE(box, nullptr) << a.checkBox.toStdString();
        EXPECT_EQ(box->text(), a.caption);
    }
}

TEST(MainWindow, EverythingFitsTheDesignSize)
{
    TFrmPrincipalquorv w;
    // The minimum size hint must fit within 1166 by 698, so no layout demands more room than that.
    const QSize minimum = w.minimumSizeHint();
    EXPECT_LE(minimum.width(), 1166);
    EXPECT_LE(minimum.height(), 698);
}

TEST(MainWindow, FitsA1024By768ScreenAndGrowsOnALargerOne)
{
    // Long entity and client names are loaded, so labels and the combo box must not push the
    // minimum size past 1024 by 768.
    TFrmPrincipalquorv w;
    // Long names as a real municipality has them.
    w.loadEntities({{1, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DO RIO PARDO DAS ÁGUAS "
                                       "CLARAS E VERDES")}});
    w.setClientName(
        QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DO RIO PARDO DAS ÁGUAS CLARAS"));
    w.setFiscalYear(QStringLiteral("2012"));
    const QSize minimum = w.minimumSizeHint();
    EXPECT_LE(minimum.width(), 1024);
    EXPECT_LE(minimum.height(), 768);

    // For each screen size the window is resized and shown, and processEvents lets the layout
    // settle before sizes are read. SCOPED_TRACE tags each failure with the screen width.
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        w.resize(screen);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.size(), screen);
        // Every button is whole on screen.
        for (const char *name : {"SpeedButton1", "pesp", "gerar", "fechar", "SbUnid"}) {
            auto *b = child<QWidget>(w, name);
            // Maps the button's origin into window coordinates, so the whole button rectangle must
            // lie inside the window, not merely its top-left corner.
            const QRect on(b->mapTo(&w, QPoint(0, 0)), b->size());
            EXPECT_TRUE(w.rect().contains(on)) << name;
        }
        // The file list takes what the larger screen adds.
        const QWidget *list = w.fileList();
        // The list width must grow with the screen. At 1920 wide it must be at least 1920 - 153 -
        // 80 = 1687 pixels; at 1024 wide, at least 791.
        EXPECT_GE(list->width(), screen.width() - 153 - 80);
    }
}

TEST(MainWindow, CaptionCarriesTheDateOfTheInstalledExecutable)
{
    // An empty temporary folder is used, so applyCaption first finds no executable and must leave
    // the plain title.
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    TFrmPrincipalquorv w;
    w.applyCaption(dir->path());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORV8"));

#ifdef Q_OS_WIN
    // The executable's name differs by platform, and applyCaption is expected to look for the one
    // that matches.
    QFile exe(dir->filePath(QStringLiteral("quorv8.exe")));
#else
    QFile exe(dir->filePath(QStringLiteral("quorv8")));
#endif
    // The file is created empty first, then reopened ReadWrite, because setFileTime works on an
    // open file. The modification time becomes 4 March 2012 05:06:07.
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    const QDateTime stamp(QDate(2012, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(exe.open(QIODevice::ReadWrite));
    ASSERT_TRUE(exe.setFileTime(stamp, QFileDevice::FileModificationTime));
    exe.close();

    w.applyCaption(dir->path());
    // The date follows the current locale's short format while the time is fixed as hh:mm:ss, so
    // 05:06:07 keeps its leading zeros.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZUVO 8.0 - MODULO QUORV - Atualizado dia ") +
                                   QLocale().toString(stamp.date(), QLocale::ShortFormat) +
                                   QStringLiteral(" 05:06:07 - Versão: 8.21.14.60"));
}

TEST(MainWindow, EntityListIsFormattedWithFourDigits)
{
    TFrmPrincipalquorv w;
    auto *cbent = w.findChild<QComboBox *>(QStringLiteral("cbent"));

    // Even an empty list yields the fixed consolidated entry with code 0000.
    w.loadEntities({});
    ASSERT_EQ(cbent->count(), 1);
    EXPECT_EQ(cbent->itemText(0), QStringLiteral("0000 - CONSOLIDADO"));

    // Codes are zero-padded to four digits: 7 becomes 0007, while 1234 is unchanged. The given
    // entries keep their order after the fixed first item, and the consolidated entry stays
    // selected.
    w.loadEntities({{7, QStringLiteral("PREFEITURA MUNICIPAL")}, {1234, QStringLiteral("CÂMARA")}});
    ASSERT_EQ(cbent->count(), 3);
    EXPECT_EQ(cbent->itemText(0), QStringLiteral("0000 - CONSOLIDADO"));
    EXPECT_EQ(cbent->itemText(1), QStringLiteral("0007 - PREFEITURA MUNICIPAL"));
    EXPECT_EQ(cbent->itemText(2), QStringLiteral("1234 - CÂMARA"));
    EXPECT_EQ(cbent->currentIndex(), 0);
    EXPECT_EQ(w.entityText(), QStringLiteral("0000 - CONSOLIDADO"));

    // The client name is shown with a prefix, and the fiscal year fills both the Exerc label and
    // ano().
    w.setClientName(QStringLiteral("MUNICÍPIO DE TESTE"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("VsCliente"))->text(),
              QStringLiteral("Liberado para MUNICÍPIO DE TESTE"));
    w.setFiscalYear(QStringLiteral("2012"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Exerc"))->text(),
              QStringLiteral("Exerc.: 2012"));
    EXPECT_EQ(w.ano(), QStringLiteral("2012"));
}

TEST(MainWindow, FilterTypeSwapsEntityAndFundGroups)
{
    TFrmPrincipalquorv w;
    // The window is shown because isVisible is true only when every ancestor is shown; without
    // show() both groups would read as hidden.
    w.show();
    auto *gbEnt = w.findChild<QWidget *>(QStringLiteral("GbEnt"));
    auto *gbVin = w.findChild<QWidget *>(QStringLiteral("GbVin"));
    EXPECT_TRUE(gbEnt->isVisible());
    EXPECT_FALSE(gbVin->isVisible());
    EXPECT_EQ(w.filterType(), TFrmPrincipalquorv::FilterType::Entity);

    // A real click, so the swap must follow from the radio button's signals rather than from a
    // direct call.
    QTest::mouseClick(w.findChild<QRadioButton *>(QStringLiteral("rbfundo")), Qt::LeftButton);
    EXPECT_FALSE(gbEnt->isVisible());
    EXPECT_TRUE(gbVin->isVisible());
    EXPECT_EQ(w.filterType(), TFrmPrincipalquorv::FilterType::Fund);
    // Both groups share the place.
    EXPECT_EQ(gbVin->geometry().topLeft().y(), gbEnt->geometry().topLeft().y());

    QTest::mouseClick(w.findChild<QRadioButton *>(QStringLiteral("RbEnt")), Qt::LeftButton);
    EXPECT_TRUE(gbEnt->isVisible());
    EXPECT_FALSE(gbVin->isVisible());
}

TEST(MainWindow, FundLabelIsLookedUpOnlyForACode)
{
    TFrmPrincipalquorv w;
    QStringList asked;
    // The stub records each code it is asked for and knows only "12", returning an empty string
    // for any other code.
    w.setFundLookup([&](const QString &code) {
        asked << code;
        return code == QLatin1String("12") ? QStringLiteral("FMS") : QString();
    });
    auto *edfundo = w.findChild<QLineEdit *>(QStringLiteral("edfundo"));
    auto *lblfundo = w.findChild<QLabel *>(QStringLiteral("lblfundo"));

    edfundo->setText(QStringLiteral("12"));
    w.edfundoExit();
    EXPECT_EQ(lblfundo->text(), QStringLiteral("FMS"));

    // A code of spaces counts as empty. The lookup is not called, as the final asked list shows,
    // and the label keeps its last text.
    edfundo->setText(QStringLiteral("  "));
    w.edfundoExit();
    EXPECT_EQ(lblfundo->text(), QStringLiteral("FMS")); // an empty code leaves the label alone

    edfundo->setText(QStringLiteral("99"));
    w.edfundoExit();
    // An unknown code clears the label instead of keeping the previous fund's name.
    EXPECT_EQ(lblfundo->text(), QString());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("12"), QStringLiteral("99")}));
}

TEST(MainWindow, RunInputsAreReadFromTheControls)
{
    TFrmPrincipalquorv w;
    // Index 4 is the fifth bimester. The getter returns the index itself, not a number counted
    // from one.
    w.findChild<QComboBox *>(QStringLiteral("bim_ref"))->setCurrentIndex(4);
    w.findChild<QRadioButton *>(QStringLiteral("RBRegeracao"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("CkAnx42"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("rbrecbbaas"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("Imp26"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("Imp3"))->setChecked(true);
    w.findChild<QLineEdit *>(QStringLiteral("edfundo"))->setText(QStringLiteral("007"));
    w.setOutputFolder(QStringLiteral("/tmp/saida"));

    EXPECT_EQ(w.bimesterIndex(), 4);
    // Checking Regeração makes tipo() return "R".
    EXPECT_EQ(w.tipo(), QStringLiteral("R"));
    EXPECT_EQ(w.fundCode(), QStringLiteral("007"));
    // In the order a run writes and imports them.
    EXPECT_EQ(w.checkedFiles(),
              (QStringList{QStringLiteral("CkAnx42"), QStringLiteral("rbrecbbaas")}));
    // Imp26 was ticked before Imp3, yet Imp3 comes first, so the order is set by the window and
    // not by the order of ticking.
    EXPECT_EQ(w.checkedImports(), (QStringList{QStringLiteral("Imp3"), QStringLiteral("Imp26")}));
    const QString sep = QDir::separator();
    // The folder comes back with native separators and exactly one trailing separator, whether or
    // not the input ended with one.
    EXPECT_EQ(w.outputFolder(), QDir::toNativeSeparators(QStringLiteral("/tmp/saida")) + sep);
    w.setOutputFolder(QStringLiteral("/tmp/saida/"));
    EXPECT_EQ(w.outputFolder(), QDir::toNativeSeparators(QStringLiteral("/tmp/saida")) + sep);
}

TEST(MainWindow, LockDisablesExactlyTheRunControlsAndUnlockRestoresThem)
{
    TFrmPrincipalquorv w;
    // Every name here must be disabled while locked. Together with freeNames below, this fixes
    // exactly which controls a run locks.
    const QStringList lockedNames{
        "edfundo",     "cbent",      "bim_ref",    "pesp",       "BtnDeducao", "RBOriginal",
        "RBRegeracao", "rbrecbbaas", "rbdesbbaas", "rbdpfbbaas", "rblicbbaa",  "rbempbbaa",
        "CkAnx21",     "RbObra",     "rbsupbbaa",  "CkAnx42",    "gerar",      "fechar",
        "BTNENT",      "BTNREC",     "BtnObra",    "BtnImporta"};
    // These stay usable during a run.
    const QStringList freeNames{"RbEnt",        "rbfundo",  "SpeedButton2", "SbUnid",
                                "SpeedButton1", "edtLocal", "lstArqs",      "Imp3",
                                "Imp5",         "Imp6",     "Imp7",         "Imp11",
                                "Imp12",        "Imp15",    "Imp16",        "Imp26"};
    // These three controls signal the lock by colour: their Base colour is the window colour when
    // unlocked and the button-face colour when locked.
    const QStringList colouredNames{"edfundo", "cbent", "bim_ref"};
    auto widget = [&](const QString &name) { return w.findChild<QWidget *>(name); };
    auto base = [&](const QString &name) { return widget(name)->palette().color(QPalette::Base); };

    // The two colours must differ, or the colour checks could not tell locked from unlocked.
    ASSERT_NE(TFrmPrincipalquorv::buttonFaceColor(), TFrmPrincipalquorv::windowColor());
    for (const QString &name : colouredNames)
        EXPECT_EQ(base(name), TFrmPrincipalquorv::windowColor()) << name.toStdString();

    w.lockControls();
    EXPECT_TRUE(w.isLocked());
    for (const QString &name : lockedNames)
        EXPECT_FALSE(widget(name)->isEnabled()) << name.toStdString();
    for (const QString &name : freeNames)
        EXPECT_TRUE(widget(name)->isEnabled()) << name.toStdString();
    for (const QString &name : colouredNames)
        EXPECT_EQ(base(name), TFrmPrincipalquorv::buttonFaceColor()) << name.toStdString();
    // Locking also sets a wait cursor as the application override cursor.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    w.unlockControls();
    EXPECT_FALSE(w.isLocked());
    // After unlocking, both sets of controls are enabled, the colours are back and no override
    // cursor remains.
    for (const QString &name : lockedNames + freeNames)
        EXPECT_TRUE(widget(name)->isEnabled()) << name.toStdString();
    for (const QString &name : colouredNames)
        EXPECT_EQ(base(name), TFrmPrincipalquorv::windowColor()) << name.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second lock does not stack the cursor.
    w.lockControls();
    // A second lockControls while already locked must not push another override cursor, since one
    // unlockControls has to clear it completely.
    w.lockControls();
    w.unlockControls();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MainWindow, FileRowsShowTheirStateImages)
{
    TFrmPrincipalquorv w;
    GuiInteraction &ui = *w.interaction();
    QTreeWidget *list = w.fileList();

    // The four state icons must be non-null and pairwise different, so a row's state can be read
    // from its icon alone.
    const FileState states[] = {FileState::Success, FileState::WithErrors, FileState::Filling,
                                FileState::RetrievalProblem};
    QList<QImage> images;
    for (FileState s : states)
        images << iconImage(fileStateIcon(s));
    for (int i = 0; i < images.size(); ++i) {
        EXPECT_FALSE(images[i].isNull());
        for (int j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << i << " " << j;
    }
    // The legend shows the same pictures, in the order of its texts.
    const char *legend[] = {"imgLegSucesso", "imgLegErros", "imgLegPreenchido", "imgLegProblemas"};
    // The legend images are matched by index against the states array: Success, WithErrors,
    // Filling and RetrievalProblem.
    for (int i = 0; i < 4; ++i) {
        auto *label = w.findChild<QLabel *>(QString::fromLatin1(legend[i]));
        EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), images[i])
            << legend[i];
    }

    // The row holds name, lines, date, size and state, and the lines, date and size fill columns 1
    // to 3. addFileRow returns the row index, here 0 and then 1.
    const int first =
        ui.addFileRow({QStringLiteral("EMP0112.TXT"), {}, {}, {}, FileState::Filling});
    const int second = ui.addFileRow({QStringLiteral("OBRAS.TXT"), {}, {}, {}, FileState::Filling});
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(first)->text(0), QStringLiteral("EMP0112.TXT"));
    EXPECT_EQ(iconImage(list->topLevelItem(second)->icon(0)), images[2]);

    // Updating replaces the texts and the icon of an existing row, and here moves it from Filling
    // to WithErrors.
    ui.updateFileRow(first,
                     {QStringLiteral("EMP0112.TXT"), QStringLiteral("12"),
                      QStringLiteral("04/03/2012"), QStringLiteral("3 Kb"), FileState::WithErrors});
    ui.updateFileRow(second,
                     {QStringLiteral("OBRAS.TXT"), QStringLiteral("2"),
                      QStringLiteral("04/03/2012"), QStringLiteral("1 Kb"), FileState::Success});
    const QTreeWidgetItem *row = list->topLevelItem(first);
    EXPECT_EQ(row->text(1), QStringLiteral("12"));
    EXPECT_EQ(row->text(2), QStringLiteral("04/03/2012"));
    EXPECT_EQ(row->text(3), QStringLiteral("3 Kb"));
    EXPECT_EQ(iconImage(row->icon(0)), images[1]);
    EXPECT_EQ(iconImage(list->topLevelItem(second)->icon(0)), images[0]);

    ui.updateFileRow(7,
                     {QStringLiteral("X"), {}, {}, {}, FileState::Success}); // no such row: ignored
    EXPECT_EQ(list->topLevelItemCount(), 2);

    // Clearing removes all rows, and indices start again at 0.
    ui.clearFileRows();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(ui.addFileRow({QStringLiteral("SUP0112.TXT"), {}, {}, {}, FileState::Filling}), 0);
}

TEST(MainWindow, ExitQuestionClosesOnlyOnYes)
{
    TFrmPrincipalquorv w;
    w.show();
    // The recorder is created after show(), and every box from here on goes through it.
    BoxRecorder boxes;

    // Answering No keeps the window open. The request carries the caption, the text, Yes|No
    // buttons and No as the default.
    boxes.answers << QMessageBox::No;
    QTest::mouseClick(w.findChild<QAbstractButton *>(QStringLiteral("SpeedButton1")),
                      Qt::LeftButton);
    ASSERT_EQ(boxes.requests.size(), 1);
    const MessageBoxRequest &r = boxes.requests.first();
    EXPECT_EQ(r.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(r.text, QStringLiteral("Deseja Finalizar o Módulo QUORV?"));
    EXPECT_EQ(r.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(r.defaultButton, QMessageBox::No);
    EXPECT_TRUE(w.isVisible());

    // Answering Yes hides the window, and it counts as a second request.
    boxes.answers << QMessageBox::Yes;
    QTest::mouseClick(w.findChild<QAbstractButton *>(QStringLiteral("SpeedButton1")),
                      Qt::LeftButton);
    EXPECT_EQ(boxes.requests.size(), 2);
    EXPECT_FALSE(w.isVisible());

    // A separate window is used because w is already hidden. Closing through fechar skips the
    // question.
    TFrmPrincipalquorv other;
    other.show();
    QTest::mouseClick(other.findChild<QAbstractButton *>(QStringLiteral("fechar")), Qt::LeftButton);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(boxes.requests.size(), 2); // Fechar asks nothing
}

TEST(MainWindow, RegisterButtonsAndWorksMenu)
{
    TFrmPrincipalquorv w;
    w.show();
    BoxRecorder boxes;
    // Every register needs the accounting connection (opening them over a
    // database is tested with the windows).
    for (const char *name : {"BTNENT", "SpeedButton2", "BTNREC", "BtnDeducao", "SbUnid"}) {
        boxes.requests.clear();
        QTest::mouseClick(w.findChild<QAbstractButton *>(QString::fromLatin1(name)),
                          Qt::LeftButton);
        ASSERT_EQ(boxes.requests.size(), 1) << name;
        EXPECT_EQ(boxes.requests[0].text,
                  QStringLiteral("Não há conexão com a base de dados da contabilidade!!!"));
        EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Erro"));
    }

    boxes.requests.clear();
    auto *obra = w.findChild<QAbstractButton *>(QStringLiteral("BtnObra"));
    // BtnObra asks nothing; it pops up a menu whose top-left corner lies within 2 pixels of the
    // button's bottom-left corner on screen.
    QTest::mouseClick(obra, Qt::LeftButton);
    EXPECT_TRUE(boxes.requests.isEmpty());
    QMenu *menu = w.obraMenu();
    ASSERT_TRUE(menu->isVisible());
    const QPoint below = obra->mapToGlobal(QPoint(0, obra->height()));
    EXPECT_NEAR(menu->pos().x(), below.x(), 2);
    EXPECT_NEAR(menu->pos().y(), below.y(), 2);

    const NamedText items[] = {{"mnuCadObra", "01 - Cadastro da Obra"},
                               {"mnuContratoObra", "02 - Contrato de Obras"},
                               {"mnuAcompObra", "03 - Acompanhamento das Obras"},
                               {"mnuAditObra", "04 - Aditivos da Obra"}};
    // Exactly four actions, in numbered order, each with its own object name and caption.
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(items[i].name));
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(items[i].text));
    }
    menu->hide();
    // Without an open accounting connection a register cannot be opened.
    w.findChild<QAction *>(QStringLiteral("mnuAditObra"))->trigger();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("Não há conexão com a base de dados da contabilidade!!!"));
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Erro"));
}

TEST(MainWindow, EnterAndArrowsMoveThroughTheTabOrder)
{
    TFrmPrincipalquorv w;
    w.show();
    // Key events reach only the focused widget of the active window, so the test waits until the
    // window is active.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *bim = w.findChild<QComboBox *>(QStringLiteral("bim_ref"));
    auto *original = w.findChild<QWidget *>(QStringLiteral("RBOriginal"));
    auto *cbent = w.findChild<QWidget *>(QStringLiteral("cbent"));
    auto *local = w.findChild<QWidget *>(QStringLiteral("edtLocal"));
    auto *pesp = w.findChild<QWidget *>(QStringLiteral("pesp"));

    struct Case {
        QWidget *from;
        Qt::Key key;
        QWidget *to;
    };
    // edfundo is hidden in entity mode, so going back from bim_ref lands on cbent.
    const Case cases[] = {{bim, Qt::Key_Return, original}, {bim, Qt::Key_Enter, original},
                          {bim, Qt::Key_Down, original},   {bim, Qt::Key_Up, cbent},
                          {local, Qt::Key_Return, pesp},   {local, Qt::Key_Down, pesp}};
    for (const Case &c : cases) {
        c.from->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.from);
        QTest::keyClick(c.from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.to)
            << c.from->objectName().toStdString() << " key " << c.key << " went to "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "");
    }
    // The arrows move the focus, not the bimester.
    EXPECT_EQ(bim->currentIndex(), 0);
}

TEST(GuiInteraction, MessagesAndQuestionsGoThroughTheBoxes)
{
    TFrmPrincipalquorv w;
    GuiInteraction &ui = *w.interaction();
    BoxRecorder boxes;

    // Each MessageIcon maps to the matching QMessageBox icon, with Ok as the only button. The
    // request keeps the raw \r in its text; displayText turns \r and \r\n into \n, so "a\r\nb\rc"
    // becomes "a\nb\nc".
    ui.message(QStringLiteral("Atenção"),
               QStringLiteral("Arquivo X não Encontrado!!!\rO Sistema será Finalizado!!!"),
               MessageIcon::Warning);
    ui.message(QStringLiteral("ERRO"), QStringLiteral("Arquivos Gerados com Erro!"),
               MessageIcon::Error);
    ui.message(QStringLiteral("Informação"), QStringLiteral("i"), MessageIcon::Information);
    ASSERT_EQ(boxes.requests.size(), 3);
    EXPECT_EQ(boxes.requests[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(boxes.requests[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(displayText(boxes.requests[0].text),
              QStringLiteral("Arquivo X não Encontrado!!!\nO Sistema será Finalizado!!!"));
    EXPECT_EQ(boxes.requests[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.requests[2].icon, QMessageBox::Information);
    EXPECT_EQ(displayText(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\nc"));

    boxes.requests.clear();
    // Queued Yes then No become Answer::Yes and Answer::No. The default Answer given to question()
    // becomes the box's default button, and the icon is Question unless another is passed.
    boxes.answers << QMessageBox::Yes << QMessageBox::No;
    EXPECT_EQ(ui.question(QStringLiteral("Aviso"), QStringLiteral("q1"), Answer::No), Answer::Yes);
    EXPECT_EQ(ui.question(QStringLiteral("Aviso"), QStringLiteral("q2"), Answer::Yes), Answer::No);
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(boxes.requests[1].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(boxes.requests[1].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Aviso"));
    EXPECT_EQ(boxes.requests[1].icon, QMessageBox::Question);
    // A question asked without an icon (the replace questions) shows none.
    ui.question(QStringLiteral("Atenção"), QStringLiteral("q3"), Answer::No, MessageIcon::None);
    ASSERT_EQ(boxes.requests.size(), 3);
    EXPECT_EQ(boxes.requests[2].icon, QMessageBox::NoIcon);
}

TEST(GuiInteraction, ProgressFocusAndWaitWindow)
{
    TFrmPrincipalquorv w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    GuiInteraction &ui = *w.interaction();

    // Overall drives p2 and CurrentFile drives p1. Each call sets both the maximum and the value.
    ui.progress(ProgressBar::Overall, 2, 5);
    ui.progress(ProgressBar::CurrentFile, 30, 120);
    auto *p1 = w.findChild<QProgressBar *>(QStringLiteral("p1"));
    auto *p2 = w.findChild<QProgressBar *>(QStringLiteral("p2"));
    EXPECT_EQ(p2->maximum(), 5);
    EXPECT_EQ(p2->value(), 2);
    EXPECT_EQ(p1->maximum(), 120);
    EXPECT_EQ(p1->value(), 30);

    // focus() finds the control by object name. An unknown name changes nothing and raises no
    // error.
    ui.focus(QStringLiteral("edtLocal"));
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<QWidget *>(QStringLiteral("edtLocal")));
    ui.focus(QStringLiteral("noSuchControl")); // ignored

    // The wait window is 187 by 45 pixels and frameless, with an opacity of 220/255, about 0.863.
    // Its gauge has a maximum of 1 and is 2 pixels tall.
    TfrmAguardeVista *wait = w.waitWindow();
    EXPECT_EQ(wait->size(), QSize(187, 45));
    EXPECT_TRUE(wait->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NEAR(wait->windowOpacity(), 220.0 / 255.0, 0.01);
    auto *label = wait->findChild<QLabel *>(QStringLiteral("lblCaption"));
    auto *gauge = wait->findChild<QProgressBar *>(QStringLiteral("PROGRESS"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->maximum(), 1);
    EXPECT_EQ(gauge->height(), 2);

    // An empty caption shows "Aguarde..." and hides the gauge. The window is centred on the
    // available screen area to within 2 pixels of Manhattan distance.
    ui.showWait(QString());
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Aguarde..."));
    EXPECT_FALSE(gauge->isVisible());
    const QRect screen = wait->screen()->availableGeometry();
    EXPECT_LE((wait->geometry().center() - screen.center()).manhattanLength(), 2);
    ui.hideWait();
    EXPECT_FALSE(wait->isVisible());

    // The label and the gauge are altered first, so the test shows that showWait with a caption
    // overwrites the text and makes the gauge visible.
    label->setText(QStringLiteral("old"));
    gauge->setMaximum(10);
    ui.showWait(QStringLiteral("Importando Anx. 05"));
    EXPECT_EQ(label->text(), QStringLiteral("Importando Anx. 05"));
    EXPECT_TRUE(gauge->isVisible());
    ui.hideWait();
}

TEST(GuiInteraction, TerminationEndsTheEventLoop)
{
    TFrmPrincipalquorv w;
    GuiInteraction &ui = *w.interaction();
    // Termination asked before exec() must make the loop return 0 as soon as it starts.
    ui.terminateApplication(); // asked before the loop runs, as the first show does
    EXPECT_TRUE(ui.terminationRequested());
    bool timedOut = false;
    // The guard ends the loop with code 1 after 10 seconds, so a missed termination fails the test
    // instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}

// Members are built in declaration order, so the window exists before SetUp runs. The recorder is
// declared last and so is destroyed first, handing the previous handler back while the window
// still exists.
class ErrorLogDoubleClick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        w.setFiscalYear(QStringLiteral("2012"));
        w.setBim(QStringLiteral("01"));
        w.setOutputFolder(dir->path());
        // The stub records each path it is given and returns viewerTakesIt, which a test can set
        // false to act as a desktop with no viewer.
        w.setLogOpener([this](const QString &path) {
            opened << path;
            return viewerTakesIt;
        });
        // Row 0 is DES0112S.TXT, row 1 is EMP0112.TXT and row 2 is OBRAS.TXT, each in the Success
        // state.
        for (const char *name : {"DES0112S.TXT", "EMP0112.TXT", "OBRAS.TXT"})
            w.interaction()->addFileRow(
                {QString::fromLatin1(name), {}, {}, {}, FileState::Success});
    }
    void select(int row)
    {
        QTreeWidget *list = w.fileList();
        list->setCurrentItem(list->topLevelItem(row));
    }

    TFrmPrincipalquorv w;
    std::unique_ptr<QTemporaryDir> dir;
    QStringList opened;
    bool viewerTakesIt = true;
    BoxRecorder boxes;
};

TEST_F(ErrorLogDoubleClick, OpensTheLogOfTheSelectedFile)
{
    // The log for a row named EMP0112.TXT is expected as log_erro_EMP0112.dat in the output
    // folder. It is created empty; only its existence matters.
    QFile log(dir->filePath(QStringLiteral("log_erro_EMP0112.dat")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();

    // With no current item the double-click does nothing: the opener is not called and no box
    // appears.
    w.lstArqsDblClick(); // nothing selected yet
    EXPECT_TRUE(opened.isEmpty());

    select(1);
    w.lstArqsDblClick();
    EXPECT_EQ(opened, QStringList{log.fileName()});
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST_F(ErrorLogDoubleClick, WithoutAViewerTheUserIsToldWhereTheLogIs)
{
    QFile log(dir->filePath(QStringLiteral("log_erro_EMP0112.dat")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    // Even when the viewer refuses, the opener is still called. An Informação box then gives the
    // log's path with native separators after a \r.
    viewerTakesIt = false;
    select(1);
    w.lstArqsDblClick();
    EXPECT_EQ(opened, QStringList{log.fileName()});
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("Não foi possível abrir o arquivo de log.\rO arquivo está em: ") +
                  QDir::toNativeSeparators(log.fileName()));
}

#ifndef Q_OS_WIN
// The desktop's opener as it behaves: a script on the PATH that ends with
// the given exit code.
class FakeOpener
{
public:
    // Saves PATH, writes a shell script that exits with the given code and makes it executable for
    // its owner. It then puts the script's folder first on PATH; the destructor restores the saved
    // PATH.
    explicit FakeOpener(int exitCode) : m_dir(test::makeTempDir()), m_path(qgetenv("PATH"))
    {
        QFile script(m_dir->filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(exitCode).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir->path().toUtf8() + ':' + m_path);
    }
    ~FakeOpener() { qputenv("PATH", m_path); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_path;
};

TEST(ErrorLogViewer, ADesktopWithoutViewerIsNoticed)
{
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    // No setLogOpener here, so the window's own opener runs and picks up the fake xdg-open from
    // PATH.
    TFrmPrincipalquorv w;
    w.setFiscalYear(QStringLiteral("2012"));
    w.setBim(QStringLiteral("01"));
    w.setOutputFolder(dir->path());
    w.interaction()->addFileRow({QStringLiteral("EMP0112.TXT"), {}, {}, {}, FileState::WithErrors});
    w.fileList()->setCurrentItem(w.fileList()->topLevelItem(0));
    QFile log(dir->filePath(QStringLiteral("log_erro_EMP0112.dat")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();

    BoxRecorder boxes;
    {
        // The inner block ends the FakeOpener, restoring PATH, before the boxes are checked. Exit
        // code 3 must lead to a box that ends with the log's path.
        FakeOpener noViewer(3); // xdg-open: no method available
        w.lstArqsDblClick();
    }
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_TRUE(boxes.requests[0].text.endsWith(QDir::toNativeSeparators(log.fileName())));

    boxes.requests.clear();
    {
        // An exit code of 0 counts as opened, so no box is shown.
        FakeOpener viewer(0);
        w.lstArqsDblClick();
    }
    EXPECT_TRUE(boxes.requests.isEmpty());
}
#endif

TEST_F(ErrorLogDoubleClick, MissingLogIsReportedAndWorksFileOpensNothing)
{
    // Row 0 has no log file in the folder, so an Erro box with a Warning icon reports it and the
    // opener is not called.
    select(0);
    w.lstArqsDblClick();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(boxes.requests[0].text, QStringLiteral("Arquivo de Log não Encontrado!"));
    EXPECT_EQ(boxes.requests[0].icon, QMessageBox::Warning);

    // The OBRAS.TXT row neither calls the opener nor shows a box, even though no log exists for it
    // either.
    select(2);
    w.lstArqsDblClick();
    EXPECT_EQ(boxes.requests.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
}
