// The SIAI location window: it shows and stores the path of the fiscal year
// and CNPJ that CADCLI holds, in the configuration file's SIAI section.

#include "core/generation/generation_context.h"
#include "core/interaction/scripted_interaction.h"
#include "gui/registers/frmimpsiai.h"
#include "core/shell/config.h"
#include "gui/shell/message_box.h"
#include "gui/shell/principal.h"
#include "core/siai_import/siai_import_phase.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

const QString kSection = QStringLiteral("SIAI2012 13.456.789/0001-31");

// While alive, records every message box request and answers with its default button. The
// destructor puts the previous handler back, so each test creates one on its own stack.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            requests.append(r);
            return r.defaultButton;
        });
    }
    ~BoxRecorder() { setMessageBoxHandler(std::move(m_previous)); }
    QList<MessageBoxRequest> requests;

private:
    MessageBoxHandler m_previous;
};

class ImpSiaiWindow : public ::testing::Test
{
protected:
    // One database is built per suite from the schema and the tiny fixture, and every test in the
    // suite shares its connection.
    static void SetUpTestSuite()
    {
        s_db = new test::TempDatabase;
        s_db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        s_db->runScript(QStringLiteral("fixtures/tiny.sql"));
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    // Each test gets a fresh folder and ini with Ano=2012 and paths for two years of one CNPJ, so
    // a write to 2012 can be checked against the 2011 section.
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        ini = dir->filePath(QStringLiteral("zuvo.ini"));
        // CRLF line ends and backslashes are written as-is. The byte checks below match them
        // exactly.
        writeIni("[ZUVO]\r\nAno=2012\r\n"
                 "[SIAI2011 13.456.789/0001-31]\r\nCaminho=C:\\SIAI\\2011\\Siai.mdb\r\n"
                 "[SIAI2012 13.456.789/0001-31]\r\nCaminho=C:\\SIAI\\2012\\Siai.mdb\r\n");
        Configuration::setFilePath(ini);
    }
    // Clears the global configuration path so no later test reads this file, which is deleted
    // along with dir.
    void TearDown() override { Configuration::setFilePath(QString()); }

    void writeIni(const QByteArray &text)
    {
        QFile f(ini);
        // A failed ASSERT here returns only from writeIni, so the test goes on with whatever file
        // exists.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray iniBytes() const
    {
        QFile f(ini);
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Looks the control up by object name and returns nullptr when no child has it.
    static QLineEdit *edit(QWidget &w)
    {
        return w.findChild<QLineEdit *>(QStringLiteral("EdtCaminho"));
    }
    static QAbstractButton *button(QWidget &w, const char *name)
    {
        return w.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    static test::TempDatabase *s_db;
    std::unique_ptr<QTemporaryDir> dir;
    QString ini;
};

test::TempDatabase *ImpSiaiWindow::s_db = nullptr;

TEST_F(ImpSiaiWindow, LayoutAndCaptions)
{
    // The window takes the shared suite connection, and the checks below are of fixed sizes and
    // captions only.
    TFrmImpSiai w(&s_db->connection());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORV"));
    EXPECT_EQ(w.size(), QSize(409, 131));
    EXPECT_EQ(w.font().family(), QStringLiteral("Tahoma"));
    auto *title = w.findChild<QLabel *>(QStringLiteral("RzPanel1"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("  Parâmetros de Importação para o Siai"));
    EXPECT_EQ(title->minimumHeight(), 29);
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Caminho do Banco de Dados do Siai"));
    ASSERT_NE(edit(w), nullptr);
    EXPECT_EQ(edit(w)->minimumWidth(), 364);
    EXPECT_EQ(button(w, "RzRapidFireButton1")->minimumSize(), QSize(23, 22));
    EXPECT_EQ(button(w, "RzBitBtn1")->text(), QStringLiteral("Confirmar"));
    EXPECT_EQ(button(w, "RzBitBtn2")->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(button(w, "RzBitBtn1")->minimumSize(), QSize(91, 32));
    EXPECT_NE(w.findChild<QWidget *>(QStringLiteral("RzPanel2")), nullptr);
    EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("RzPanel3"))->minimumHeight(), 40);
}

TEST_F(ImpSiaiWindow, ShowsThePathOfTheYearAndCnpjAndStoresItAsTyped)
{
    BoxRecorder boxes;
    TFrmImpSiai w(&s_db->connection());
    w.show();
    // The year comes from the ini's [ZUVO] section, and the CNPJ from the database.
    EXPECT_EQ(w.ano(), QStringLiteral("2012"));
    EXPECT_EQ(w.cnpj(), QStringLiteral("13.456.789/0001-31"));
    EXPECT_EQ(edit(w)->text(), QStringLiteral("C:\\SIAI\\2012\\Siai.mdb"));

    // The padded text is stored exactly, spaces included, but Configuration::siaiPath returns it
    // trimmed.
    edit(w)->setText(QStringLiteral(" D:\\Novo Siai\\Siai.mdb "));
    QTest::mouseClick(button(w, "RzBitBtn1"), Qt::LeftButton);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text, QStringLiteral("Caminho gravado com sucesso!!!"));
    // Confirming reports success and leaves the window open.
    EXPECT_TRUE(w.isVisible());
    const QByteArray stored = iniBytes();
    EXPECT_TRUE(
        stored.contains("[SIAI2012 13.456.789/0001-31]\r\nCaminho= D:\\Novo Siai\\Siai.mdb \r\n"))
        << stored.toStdString();
    // Writing one section leaves the other year's section byte-for-byte unchanged.
    EXPECT_TRUE(
        stored.contains("[SIAI2011 13.456.789/0001-31]\r\nCaminho=C:\\SIAI\\2011\\Siai.mdb\r\n"));
    EXPECT_EQ(Configuration::siaiPath(QStringLiteral("2012"), QStringLiteral("13.456.789/0001-31")),
              QStringLiteral("D:\\Novo Siai\\Siai.mdb"));
}

TEST_F(ImpSiaiWindow, FirstUseIsEmptyAndCancelAfterBrowsingStoresNothing)
{
    // Without a SIAI section for 2012, the edit starts empty.
    writeIni("[ZUVO]\r\nAno=2012\r\n");
    const QByteArray before = iniBytes();
    BoxRecorder boxes;
    TFrmImpSiai w(&s_db->connection());
    QString filterSeen;
    QString choice = dir->filePath(QStringLiteral("Siai.db"));
    // Replaces the file dialog. The chooser returns choice, and an empty string stands for a
    // cancelled dialog.
    w.setFileChooser([&](QWidget *, const QString &filter) {
        filterSeen = filter;
        return choice;
    });
    w.show();
    EXPECT_TRUE(edit(w)->text().isEmpty());

    QTest::mouseClick(button(w, "RzRapidFireButton1"), Qt::LeftButton);
    EXPECT_EQ(filterSeen, TFrmImpSiai::fileFilter());
#ifndef Q_OS_WIN
    // The literal filter is checked only off Windows. On Windows only its equality with fileFilter
    // is checked.
    EXPECT_EQ(filterSeen, QStringLiteral("Arquivo Siai (Siai.mdb *.db *.sqlite)"));
#endif
    EXPECT_EQ(edit(w)->text(), choice);
    // A cancelled file dialog leaves the edit alone.
    choice.clear();
    QTest::mouseClick(button(w, "RzRapidFireButton1"), Qt::LeftButton);
    EXPECT_EQ(edit(w)->text(), dir->filePath(QStringLiteral("Siai.db")));

    // Cancel hides the window without touching the ini or showing a box.
    QTest::mouseClick(button(w, "RzBitBtn2"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(iniBytes(), before);
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST_F(ImpSiaiWindow, EmptyPathIsStoredAndTheNextImportRunReportsIt)
{
    BoxRecorder boxes;
    TFrmImpSiai w(&s_db->connection());
    w.show();
    // An empty edit is not refused: it is stored as an empty Caminho.
    edit(w)->clear();
    QTest::mouseClick(button(w, "RzBitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(iniBytes().contains("[SIAI2012 13.456.789/0001-31]\r\nCaminho=\r\n"));

    ScriptedInteraction ui;
    // A single scripted Yes answers the interaction. The SIAI phase for annex 5 then fails its
    // start checks, and its last text asks for the path.
    ui.answers = {Answer::Yes};
    GenerationContext ctx;
    ctx.interaction = &ui;
    RunInputs in;
    in.annexes = {5};
    siai::SiaiImportPhase phase(&s_db->connection());
    EXPECT_FALSE(phase.startChecks(in, ctx));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Caminho do banco do Siai não informado!!!Clique "
                                                "no botão \"Import.Siai\" e informe!!!"));
}

TEST_F(ImpSiaiWindow, MainWindowButtonOpensItModally)
{
    TFrmPrincipalquorv main;
    main.setConexao(&s_db->connection());
    main.show();
    QString shownPath;
    bool wasModal = false;
    // The click below blocks until the dialog closes, so this zero-delay timer runs inside the
    // dialog's event loop. If no modal TFrmImpSiai is active, any open one is rejected so the
    // click can return.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TFrmImpSiai *>(QApplication::activeModalWidget());
        if (!dlg) {
            // Not modal: close it anyway so the test cannot hang.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *other = qobject_cast<TFrmImpSiai *>(top))
                    other->reject();
            return;
        }
        // Modal alone is not enough; the dialog must also be parented to the main window.
        wasModal = dlg->isModal() && dlg->parentWidget() == &main;
        shownPath = edit(*dlg)->text();
        QTest::mouseClick(button(*dlg, "RzBitBtn2"), Qt::LeftButton);
    });
    QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("BtnImporta")),
                      Qt::LeftButton);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(shownPath, QStringLiteral("C:\\SIAI\\2012\\Siai.mdb"));
    // After Cancel, no TFrmImpSiai is left under the main window.
    EXPECT_TRUE(main.findChildren<TFrmImpSiai *>().isEmpty()) << "the window is freed on close";
}

TEST_F(ImpSiaiWindow, WithoutTheAccountingDatabaseNothingIsStored)
{
    const QByteArray before = iniBytes();
    BoxRecorder boxes;
    // A null connection makes show raise one Critical box. Confirmar then adds a second box, and
    // the ini is not written.
    TFrmImpSiai w(nullptr);
    w.show();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].icon, QMessageBox::Critical);
    edit(w)->setText(QStringLiteral("C:\\X\\Siai.mdb"));
    QTest::mouseClick(button(w, "RzBitBtn1"), Qt::LeftButton);
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(iniBytes(), before);
}

} // namespace
