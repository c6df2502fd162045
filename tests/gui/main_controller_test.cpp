// The main window wired to the core: what the first show loads, and a run
// started from the Gerar button, including one that fails half-way.

#include "gui/shell/gui_interaction.h"
#include "gui/shell/main_controller.h"
#include "gui/shell/message_box.h"
#include "gui/shell/principal.h"
#include "support/installation.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

// Records each request and answers its default button, or Ok when it has none. texts joins the
// recorded messages for failure output.
class Boxes
{
public:
    Boxes()
    {
        m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            requests.append(r);
            return r.defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : r.defaultButton;
        });
    }
    ~Boxes() { setMessageBoxHandler(std::move(m_previous)); }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &r : requests)
            t << r.text;
        return t;
    }
    QList<MessageBoxRequest> requests;

private:
    MessageBoxHandler m_previous;
};

TEST(MainController, FirstShowLoadsClientEntitiesAndYear)
{
    // Sets up the installation files and database for this test only.
    test::Installation inst;
    Boxes boxes;
    TFrmPrincipalquorv w;
    MainController c(&w);
    // Captured before formShow, so the later check proves formShow left the display name
    // unchanged.
    const QString displayName = QGuiApplication::applicationDisplayName();
    ASSERT_TRUE(c.formShow()) << boxes.texts().join(u'|').toStdString();
    // The application's title changes; window titles keep theirs, with no
    // " — QUORV (Vrs: ...)" added by the desktop.
    EXPECT_EQ(applicationTitle(), QStringLiteral("QUORV (Vrs: 8.21.14.60)"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
    EXPECT_TRUE(boxes.requests.isEmpty()) << boxes.texts().join(u'|').toStdString();
    auto *cbent = w.findChild<QComboBox *>(QStringLiteral("cbent"));
    ASSERT_NE(cbent, nullptr);
    ASSERT_EQ(cbent->count(), 3);
    EXPECT_EQ(cbent->itemText(0), QStringLiteral("0000 - CONSOLIDADO"));
    EXPECT_EQ(cbent->itemText(1),
              QStringLiteral("0001 - PREFEITURA MUNICIPAL DE SANTA LUZIA DO OESTE"));
    EXPECT_EQ(cbent->currentIndex(), 0);
    EXPECT_EQ(w.ano(), QStringLiteral("2012"));
    auto *cliente = w.findChild<QLabel *>(QStringLiteral("VsCliente"));
    ASSERT_NE(cliente, nullptr);
    EXPECT_EQ(cliente->text(),
              QStringLiteral("Liberado para PREFEITURA MUNICIPAL DE SANTA LUZIA DO OESTE"));
}

TEST(MainController, MissingRevenueCodeFileEndsTheProgram)
{
    test::Installation::Options o;
    // The installation is built without the revenue code file. formShow then fails with one box
    // and asks the window's interaction to end the program.
    o.revenueCodes = false;
    test::Installation inst(o);
    Boxes boxes;
    TFrmPrincipalquorv w;
    MainController c(&w);
    EXPECT_FALSE(c.formShow());
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(boxes.requests[0].text.startsWith(QStringLiteral("Arquivo ")));
    EXPECT_TRUE(boxes.requests[0].text.endsWith(
        QStringLiteral("CODRE_QUORV.XML não Encontrado!!!\rO Sistema será Finalizado!!!")));
    EXPECT_TRUE(w.interaction()->terminationRequested());
}

TEST(MainController, MissingPreviousYearIsToleratedWithItsBox)
{
    test::Installation::Options o;
    // Without the previous year's base, formShow still succeeds, shows its one box, and loads the
    // entities.
    o.previousYear = false;
    test::Installation inst(o);
    Boxes boxes;
    TFrmPrincipalquorv w;
    MainController c(&w);
    ASSERT_TRUE(c.formShow());
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("Não existe base do Exercício Anterior, algumas importações não "
                             "poderão ser efetuadas!!!"));
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cbent"))->count(), 3);
}

// A failed ASSERT returns only from tick, so the calling test goes on.
void tick(TFrmPrincipalquorv &w, const char *box)
{
    auto *b = w.findChild<QCheckBox *>(QString::fromLatin1(box));
    ASSERT_NE(b, nullptr);
    b->setChecked(true);
}

TEST(MainController, GerarWritesTheExpenseFileAndListsIt)
{
    test::Installation inst;
    Boxes boxes;
    TFrmPrincipalquorv w;
    MainController c(&w);
    ASSERT_TRUE(c.formShow());
    w.setOutputFolder(inst.outputFolder());
    tick(w, "rbdesbbaas");
    // The result is read right after the click, so the run finishes before click returns.
    w.findChild<QPushButton *>(QStringLiteral("gerar"))->click();
    EXPECT_EQ(c.lastResult(), RunResult::Success) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(inst.outputFolder() + QStringLiteral("DES0112S.TXT")));
    auto *list = w.fileList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("DES0112S.TXT"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("22"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Arquivos Gerados com Sucesso!"));
    // The window is unlocked once the run ends.
    EXPECT_FALSE(w.isLocked());
}

TEST(MainController, WriterFailureLeavesTheWindowUsableAndNoCourtFile)
{
    // The program table is gone: the expense writer fails after creating
    // its file, when it lists the programs.
    test::Installation::Options o;
    // The extra SQL runs when the installation is built, so the program table is missing from the
    // start.
    o.extraSql = QStringLiteral("DROP TABLE TABPROGRAMA;");
    test::Installation inst(o);
    Boxes boxes;
    TFrmPrincipalquorv w;
    MainController c(&w);
    ASSERT_TRUE(c.formShow());
    w.setOutputFolder(inst.outputFolder());
    tick(w, "rbdesbbaas");
    w.findChild<QPushButton *>(QStringLiteral("gerar"))->click();

    EXPECT_EQ(c.lastResult(), RunResult::Failed);
    EXPECT_FALSE(w.isLocked());
    EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("gerar"))->isEnabled());
    EXPECT_TRUE(w.findChild<QComboBox *>(QStringLiteral("cbent"))->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
    // No file is left in the output folder, hidden ones included, even though the writer had
    // created its file.
    EXPECT_EQ(QDir(inst.outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    auto *list = w.fileList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // The list keeps one entry for the failed file, with FileState::RetrievalProblem stored under
    // Qt::UserRole.
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toInt(),
              static_cast<int>(FileState::RetrievalProblem));
    ASSERT_FALSE(boxes.requests.isEmpty());
    // The last box is Critical and names the missing table.
    EXPECT_EQ(boxes.requests.last().icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.requests.last().text.contains(QStringLiteral("TABPROGRAMA")))
        << boxes.requests.last().text.toStdString();
}

} // namespace
