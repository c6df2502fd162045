// The entities, funds and budget units registers over a real embedded
// accounting database: opened from the main window, the court code typed in
// the grid and written, cancelled, refused by a locked database, and the
// budget units' law with HabilitaCampos / DesabilitaCampos.

#include "core/db/firebird.h"
#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/registers/transaction_descriptor.h"
#include "core/shell/trata_erros.h"
#include "gui/registers/db_controls.h"
#include "gui/registers/frmentidade.h"
#include "gui/registers/frmfundos.h"
#include "gui/registers/frmunidadeorcam.h"
#include "gui/shell/message_box.h"
#include "gui/shell/principal.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

// Answers every box with its default button and remembers what was asked.
class BoxRecorder
{
public:
    // Installs a handler that appends each request and returns its default button, so code that
    // would otherwise wait on a box goes on at once; the handler it replaces is kept for the
    // destructor.
    BoxRecorder()
    {
        m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            requests.append(r);
            return r.defaultButton;
        });
    }
    // Putting the previous handler back here ties the interception to the recorder's lifetime,
    // which for the fixture's member is one test.
    ~BoxRecorder() { setMessageBoxHandler(std::move(m_previous)); }

    // Keeps only the text of each request, in the order the boxes were raised, for equality checks
    // and failure messages.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &r : requests)
            out << r.text;
        return out;
    }

    // Public so a test can clear it between steps and count only the boxes of the next action.
    QList<MessageBoxRequest> requests;

private:
    MessageBoxHandler m_previous;
};

// Runs the modal windows without a modal loop: shows them and lets the
// test act on them.
class DialogRecorder
{
public:
    // Replaces the modal runner: records the object name, shows the dialog without a modal loop,
    // lets act work on it, then reads the result before hiding it.
    DialogRecorder()
    {
        m_previous = setDialogRunner([this](QDialog *d) {
            shown << d->objectName();
            d->show();
            if (act)
                act(d);
            // Read after act has run, so a button that act clicks decides what the opening code
            // gets back.
            const int result = d->result();
            d->hide();
            return result;
        });
    }
    ~DialogRecorder() { setDialogRunner(std::move(m_previous)); }

    QStringList shown;
    std::function<void(QDialog *)> act;

private:
    DialogRunner m_previous;
};

// Searches all descendants by object name; the non-fatal check reports the missing name but still
// returns nullptr to the caller.
QAbstractButton *button(const QWidget &w, const char *name)
{
    auto *b = w.findChild<QAbstractButton *>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Every register window in these tests names its grid DBGrid1.
QTableView *gridOf(const QWidget &w)
{
    auto *grid = w.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    EXPECT_NE(grid, nullptr);
    return grid;
}

QLineEdit *edit(const QWidget &w, const char *name)
{
    auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(name));
    EXPECT_NE(e, nullptr) << name;
    return e;
}

// Reads the display text of column c for every model row, top to bottom, so the list keeps the
// order the window sorted its rows in.
QStringList column(const QTableView *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// Horizontal header text for each column, exactly as the grid shows it, padding included.
QStringList titles(const QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// The Active group's Base colour is an edit's background; tests use it to tell the grey of a
// locked edit from the colour of an enabled one.
QColor baseOf(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

// Types into a grid cell through its editor, as a user does; the editor is
// left open (Confirmar must write it).
void typeInCell(QTableView *grid, int row, int col, const QString &text)
{
    // Opening the editor gives it focus, and the editor is found through focusWidget, which is why
    // each test makes its window active first.
    const QModelIndex cell = grid->model()->index(row, col);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // An ASSERT in a void helper only returns from this helper; the calling test goes on.
    ASSERT_NE(editor, nullptr);
    // Selecting first makes the typed text replace the old code; an empty text becomes Delete over
    // the selection, which leaves the editor empty.
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
}

// One database per suite, built once; SetUp puts back the values the tests change, so tests can
// run in any order over that shared data.
class OrgaoRegisters : public ::testing::Test
{
protected:
    // The schema script runs before tiny.sql because the fixture rows need its tables.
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

    // Unlocks the database, sets entity codes 0101 and 0201, gives fund 1 code 0301 and fund 2
    // none, and clears the law of unit 020501: the values the tests read as their starting state.
    void SetUp() override
    {
        s_db->runScript(QStringLiteral(
            "UPDATE CADCLI SET BLOQBANCO = 'N';"
            "UPDATE TABEMPRESA SET COD_TCE = '0101' WHERE EMPRESA = 1;"
            "UPDATE TABEMPRESA SET COD_TCE = '0201' WHERE EMPRESA = 2;"
            "UPDATE CADFUNDO SET COD_TCE = '0301' WHERE FUNDO = 1;"
            "UPDATE CADFUNDO SET COD_TCE = NULL WHERE FUNDO = 2;"
            "UPDATE TABUNIDADE SET LEI_NUMERO = NULL, DT_LEI = NULL WHERE CODLO = '020501';"));
        // env holds raw pointers to the connection and to transacao, so windows built from env
        // must be gone before the fixture is; they are all locals of a test body.
        transacao = std::make_unique<TransactionDescriptor>(s_db->connection());
        env = {&s_db->connection(), transacao.get()};
    }

    // Whatever a test did (confirm, cancel or a refused write), no transaction may be left open.
    void TearDown() override { EXPECT_FALSE(transacao->inTransaction()); }

    // Text of the query's value; tests that must tell NULL from a value call db::queryValue
    // directly and check isNull.
    static QString scalar(const QString &sql)
    {
        return db::queryValue(s_db->connection(), sql).toString();
    }

    // Reads CADCLI on every call, so a window given this reader sees a lock set after it was
    // opened.
    static LockStatus lockOfTestDatabase()
    {
        LockStatus s;
        s.bloqBanco = scalar(QStringLiteral("SELECT BLOQBANCO FROM CADCLI"));
        s.bloqNome = scalar(QStringLiteral("SELECT BLOQNOME FROM CADCLI"));
        s.bloqMsg = scalar(QStringLiteral("SELECT BLOQMSG FROM CADCLI"));
        return s;
    }

    // The locking name and message set here are the ones the tests later look for in the lock box;
    // SetUp sets BLOQBANCO back to 'N'.
    static void lockDatabase()
    {
        s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'FULANO', "
                                       "BLOQMSG = 'FECHAMENTO DO MÊS';"));
    }

    // Activation makes focus and key clicks reach this window; the ASSERT stops the test if it
    // never becomes active.
    static void showActive(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Through the inherited suite hooks, each suite, UnidadeOrcam included, builds and deletes its
    // own database.
    static test::TempDatabase *s_db;
    std::unique_ptr<TransactionDescriptor> transacao;
    RegisterEnvironment env;
    // Members, so the handlers are installed for the whole test and restored when the fixture is
    // destroyed.
    BoxRecorder boxes;
    DialogRecorder dialogs;
};

test::TempDatabase *OrgaoRegisters::s_db = nullptr;

// ------------------------------------------------------------ main window

TEST_F(OrgaoRegisters, SideButtonsOpenEachWindowOwnedByTheMainWindow)
{
    TFrmPrincipalquorv main;
    main.setConexao(&s_db->connection());
    QList<QWidget *> parents;
    QStringList captions;
    QList<QStringList> names;
    QList<QStringList> headers;
    // Runs once for each window a side button opens; because it clicks the close button itself,
    // each mouse click returns only after that window is closed.
    dialogs.act = [&](QDialog *d) {
        parents << d->parentWidget();
        captions << d->windowTitle();
        const QTableView *grid = gridOf(*d);
        headers << titles(grid);
        // The name column: 0 for entities, 1 for funds, 3 for budget units.
        const int nameColumn = d->objectName() == u"TFrmEntidade" ? 0
                               : d->objectName() == u"TFrmFundos" ? 1
                                                                  : 3;
        names << column(grid, nameColumn);
        // Browse mode: Confirmar disabled.
        const bool units = d->objectName() == u"TFrmUnidadeOrcam";
        // The budget units window names its buttons btnok and btncancel, the other two Confirmar
        // and Fechar.
        EXPECT_FALSE(button(*d, units ? "btnok" : "Confirmar")->isEnabled());
        // Fechar in browse mode closes the window.
        for (const char *fechar : {"Fechar", "btncancel"})
            if (auto *b = d->findChild<QAbstractButton *>(QString::fromLatin1(fechar)))
                b->click();
        // Checked while act still runs, before the runner's own hide, so it is the close button
        // that hid the window.
        EXPECT_FALSE(d->isVisible()) << d->objectName().toStdString();
    };
    // Each click returns after its window's run, so shown, parents, captions, headers and names
    // all follow this order.
    QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("BTNENT")), Qt::LeftButton);
    QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("SpeedButton2")),
                      Qt::LeftButton);
    QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("SbUnid")), Qt::LeftButton);

    EXPECT_EQ(dialogs.shown, QStringList({"TFrmEntidade", "TFrmFundos", "TFrmUnidadeOrcam"}));
    // All three windows have the main window as parent.
    EXPECT_EQ(parents, QList<QWidget *>(3, &main));
    // The budget units window has an empty title; its heading is the pnlTitulo label checked in a
    // later test.
    EXPECT_EQ(captions, QStringList({"Relacionamento entre Empresa e Orgão QUORV",
                                     "Relacionamento entre Fundo e Orgão do QUORV", ""}));
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers[0], QStringList({"Nome da Entidade", "Cód. QUORV"}));
    EXPECT_EQ(headers[1], QStringList({"Fundo", "Nome", "Cód. QUORV"}));
    // The law column's title carries 26 trailing spaces and is compared exactly.
    EXPECT_EQ(headers[2],
              QStringList({"Poder", "Orgão", "Unidade", "Descrição",
                           QStringLiteral("Lei Nº") + QString(26, u' '), "Data da Lei"}));
    // Ordered by name; the unit of power 99 is not listed.
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], QStringList({"CÂMARA MUNICIPAL DE SANTA LUZIA DO OESTE",
                                     "PREFEITURA MUNICIPAL DE SANTA LUZIA DO OESTE"}));
    EXPECT_EQ(names[1], QStringList({"FMAS", "FMS"}));
    EXPECT_EQ(names[2], QStringList({"CÂMARA MUNICIPAL", "FUNDO MUNICIPAL DE SAÚDE",
                                     "GABINETE DO PREFEITO"}));
    // Opening and closing in browse mode raises no box.
    EXPECT_TRUE(boxes.requests.isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The global form pointers are null once the windows have closed.
    EXPECT_EQ(FrmEntidade, nullptr);
    EXPECT_EQ(FrmFundos, nullptr);
    EXPECT_EQ(FrmUnidadeOrcam, nullptr);
}

// ------------------------------------------------------- entities and funds

struct CourtCodeCase {
    const char *window;
    // Builds the window through the shared GridRegisterWindow base; the test's unique_ptr owns it.
    std::function<GridRegisterWindow *(const RegisterEnvironment &)> make;
    // The only column that becomes editable in edit mode.
    int codeColumn;
    int width;          // characters the code takes
    int row;            // grid row edited
    const char *stored; // reads the edited row's code
};

// Both cases edit row 0: for entities that is the chamber (EMPRESA 2, first by name), for funds
// FMAS (FUNDO 2, the fund SetUp left without a code).
const CourtCodeCase kCourtCodeCases[] = {
    {"TFrmEntidade", [](const RegisterEnvironment &e) { return new TFrmEntidade(e); }, 1, 10, 0,
     "SELECT COD_TCE FROM TABEMPRESA WHERE EMPRESA = 2"},
    {"TFrmFundos", [](const RegisterEnvironment &e) { return new TFrmFundos(e); }, 2, 15, 0,
     "SELECT COD_TCE FROM CADFUNDO WHERE FUNDO = 2"},
};

TEST_F(OrgaoRegisters, CourtCodeIsTypedInTheGridAndConfirmedOrCancelled)
{
    // The cases write different tables, so the first case's writes do not change what the second
    // one reads.
    for (const CourtCodeCase &c : kCourtCodeCases) {
        SCOPED_TRACE(c.window);
        boxes.requests.clear();
        std::unique_ptr<GridRegisterWindow> w(c.make(env));
        showActive(w.get());
        QTableView *grid = gridOf(*w);
        // Kept so the cancelled edit can be shown to leave the stored code as it was.
        const QString before = scalar(QString::fromLatin1(c.stored));
        EXPECT_EQ(button(*w, "Alterar")->text(), QStringLiteral("&Alterar"));
        EXPECT_EQ(button(*w, "Confirmar")->text(), QStringLiteral("&Confirmar"));
        EXPECT_EQ(button(*w, "Fechar")->text(), QStringLiteral("Fecha&r"));
        EXPECT_FALSE(button(*w, "Confirmar")->isEnabled());
        // In browse mode not even the code cell is editable.
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(c.row, c.codeColumn)) &
                     Qt::ItemIsEditable);

        // A double click presses Alterar: only the code can be edited.
        grid->selectRow(c.row);
        // Calls the double-click handler directly instead of sending a mouse double click.
        w->DBGrid1DblClick();
        ASSERT_TRUE(w->isEditMode());
        EXPECT_EQ(grid->currentIndex().row(), c.row);
        EXPECT_EQ(grid->currentIndex().column(), c.codeColumn); // typing goes to the code
        EXPECT_FALSE(button(*w, "Alterar")->isEnabled());
        EXPECT_EQ(button(*w, "Fechar")->text(), QStringLiteral("Cancela&r"));
        // Row c.row: only the code column may be editable, every other column must not.
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            EXPECT_EQ(
                bool(grid->model()->flags(grid->model()->index(c.row, col)) & Qt::ItemIsEditable),
                col == c.codeColumn)
                << col;

        // Cancelar drops what was typed.
        typeInCell(grid, c.row, c.codeColumn, QStringLiteral("7777"));
        // In edit mode this button reads Cancelar, so the click cancels instead of closing.
        button(*w, "Fechar")->click();
        EXPECT_FALSE(w->isEditMode());
        EXPECT_EQ(button(*w, "Fechar")->text(), QStringLiteral("Fecha&r"));
        EXPECT_TRUE(button(*w, "Alterar")->isEnabled());
        EXPECT_EQ(scalar(QString::fromLatin1(c.stored)), before);
        EXPECT_TRUE(boxes.requests.isEmpty());

        // The editor takes no more than the column holds.
        button(*w, "Alterar")->click();
        // Width plus five nines are typed: 15 for entities and 20 for funds, and only 10 and 15
        // remain, so the editor stops at the column's width.
        typeInCell(grid, c.row, c.codeColumn, QString(c.width + 5, u'9'));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString(c.width, u'9'));
        // The nines are replaced, so only 0202 reaches the database.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("0202"));
        button(*w, "Confirmar")->click();
        // A write that succeeds raises exactly one box, with caption Atenção.
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
        EXPECT_EQ(boxes.requests.value(0).caption, QStringLiteral("Atenção"));
        EXPECT_EQ(scalar(QString::fromLatin1(c.stored)), QStringLiteral("0202"));
        EXPECT_FALSE(w->isEditMode());

        // A cleared code is stored as no code.
        boxes.requests.clear();
        button(*w, "Alterar")->click();
        // The empty editor is written as NULL, which scalar could not tell from an empty text,
        // hence isNull below.
        typeInCell(grid, c.row, c.codeColumn, QString());
        button(*w, "Confirmar")->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
        EXPECT_TRUE(db::queryValue(s_db->connection(), QString::fromLatin1(c.stored)).isNull());

        // Confirmar without a change applies nothing and still succeeds.
        boxes.requests.clear();
        // Alterar then Confirmar with nothing typed still reports success.
        button(*w, "Alterar")->click();
        button(*w, "Confirmar")->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
        EXPECT_FALSE(w->isEditMode());

        // Back in browse mode the button reads Fechar again and closes the window; the unique_ptr
        // deletes it at the end of the iteration.
        button(*w, "Fechar")->click();
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(OrgaoRegisters, ALockedDatabaseRefusesTheCodeThroughTrataErros)
{
    for (const CourtCodeCase &c : kCourtCodeCases) {
        SCOPED_TRACE(c.window);
        // Unlocked while the window opens; the lock is set only after showActive, so only the
        // write meets it.
        s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N';"));
        boxes.requests.clear();
        std::unique_ptr<GridRegisterWindow> w(c.make(env));
        // The window asks this reader for the lock state, which queries CADCLI each time.
        w->setLockReader(lockOfTestDatabase);
        showActive(w.get());
        QTableView *grid = gridOf(*w);
        const QString before = scalar(QString::fromLatin1(c.stored));
        lockDatabase();
        button(*w, "Alterar")->click();
        typeInCell(grid, c.row, c.codeColumn, QStringLiteral("9999"));
        button(*w, "Confirmar")->click();
        // Exactly two boxes: first the lock explanation naming who locked, then the window's own
        // error with caption Erro; both windows use the same entity error text.
        ASSERT_EQ(boxes.requests.size(), 2) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("bloqueado para manutenção")));
        EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("FULANO")));
        EXPECT_EQ(boxes.requests[1].text, QStringLiteral("Erro ao Alterar a Entidade!"));
        EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Erro"));
        EXPECT_EQ(scalar(QString::fromLatin1(c.stored)), before);
        // Still in edit mode with the change pending: once unlocked, a
        // second Confirmar writes it.
        EXPECT_TRUE(w->isEditMode());
        // The typed 9999 is still pending in the table, so after unlocking a second Confirmar
        // writes it without typing it again.
        EXPECT_EQ(w->table().changeCount(), 1);
        s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N';"));
        boxes.requests.clear();
        button(*w, "Confirmar")->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
        EXPECT_EQ(scalar(QString::fromLatin1(c.stored)), QStringLiteral("9999"));
    }
}

TEST_F(OrgaoRegisters, AClearedEntityCodeStopsTheNextRun)
{
    {
        // The block destroys the window before the run, so the run reads only what Confirmar
        // stored.
        TFrmEntidade w(env);
        showActive(&w);
        // No row is selected first: the current row is 0, the chamber, and column 1 is its code.
        button(w, "Alterar")->click(); // the chamber, first by name
        typeInCell(gridOf(w), 0, 1, QString());
        button(w, "Confirmar")->click();
        ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
    }
    QTemporaryDir out;
    ScriptedInteraction ui;
    RunEnvironment runEnv;
    runEnv.conexao = &s_db->connection();
    runEnv.interaction = &ui;
    RunInputs in;
    // Entity 2 is the chamber whose code was just cleared; one bimester and only the Obras file
    // are asked for.
    in.entityCode = 2;
    in.bimesterIndex = 1;
    // The output path ends with a slash.
    in.outputFolder = out.path() + u'/';
    in.files = {CourtFile::Obras};
    GenerationRun run(runEnv);
    // The run stops with the missing-code message and writes no OBRAS.TXT into the temporary
    // folder.
    EXPECT_EQ(run.run(in), RunResult::Stopped);
    EXPECT_TRUE(ui.texts().join(u'|').contains(
        QStringLiteral("Código do Orgão QUORV não definido para a entidade")))
        << ui.texts().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("OBRAS.TXT"))));
}

TEST_F(OrgaoRegisters, EntityRowsCannotBeAdded)
{
    TFrmEntidade w(env);
    showActive(&w);
    QTableView *grid = gridOf(w);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // In browse mode and while a code is being edited.
    w.table().append();
    EXPECT_EQ(w.table().state(), MemTable::State::Browse);
    button(w, "Alterar")->click();
    w.table().append();
    EXPECT_EQ(w.table().state(), MemTable::State::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(w.table().recordCount(), 2);
    // Confirmar after the refused appends still reports success and the table keeps its two rows.
    button(w, "Confirmar")->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")), QStringLiteral("2"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
}

// ---------------------------------------------------------- budget units

class UnidadeOrcam : public OrgaoRegisters
{
protected:
    // The unit's own four edits, locked in edit mode; DBEdit5 and the date edit hold the law.
    static constexpr const char *kEdits[] = {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4"};
    // The Base colour every edit shows while disabled.
    static QColor grey() { return QColor(232, 232, 232); }

    static QLineEdit *dataEdit(const QWidget &w) { return edit(w, "EvDBDateEdit1"); }

    // Browse mode as DesabilitaCampos leaves it, with Fechar enabled again.
    static void expectBrowse(const TFrmUnidadeOrcam &w)
    {
        EXPECT_FALSE(w.isEditMode());
        // In browse mode all six edits are disabled and grey, the law's two included.
        for (const char *name :
             {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "EvDBDateEdit1"}) {
            EXPECT_FALSE(edit(w, name)->isEnabled()) << name;
            EXPECT_EQ(baseOf(edit(w, name)), grey()) << name;
        }
        // Alterar on, OK off, and the cancel button enabled and labelled Fechar.
        EXPECT_TRUE(button(w, "btnalterar")->isEnabled());
        EXPECT_FALSE(button(w, "btnok")->isEnabled());
        EXPECT_TRUE(button(w, "btncancel")->isEnabled());
        EXPECT_EQ(button(w, "btncancel")->text(), QStringLiteral("Fecha&r"));
        EXPECT_TRUE(gridOf(w)->isEnabled());
    }

    // Row of the unit whose description (column 3) is name, or -1 when it is not listed; rows are
    // found by name because the grid sorts them.
    static int rowOf(TFrmUnidadeOrcam &w, const QString &name)
    {
        return column(gridOf(w), 3).indexOf(name);
    }
};

TEST_F(UnidadeOrcam, AlterTypesOnlyTheLawAndConfirmWritesItSilently)
{
    TFrmUnidadeOrcam w(env);
    showActive(&w);
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("pnlTitulo"))->text(),
              QStringLiteral("  Unidades Orçamentárias"));
    expectBrowse(w);

    // The guard stops the test if the unit is missing instead of selecting row -1.
    const int saude = rowOf(w, QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    ASSERT_GE(saude, 0);
    gridOf(w)->selectRow(saude);
    // Selecting the row moves the edits to that unit: the health fund, organ 05, unit 020501,
    // whose law SetUp cleared.
    EXPECT_EQ(edit(w, "DBEdit4")->text(), QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    EXPECT_EQ(edit(w, "DBEdit2")->text(), QStringLiteral("05"));
    w.DBGrid1DblClick(); // presses Alterar

    // Edit mode: the law's two edits on the window colour, the unit's own
    // four locked, the grid frozen.
    EXPECT_TRUE(w.isEditMode());
    EXPECT_TRUE(edit(w, "DBEdit5")->isEnabled());
    EXPECT_TRUE(dataEdit(w)->isEnabled());
    // An enabled law edit takes the application's Base colour instead of the grey.
    EXPECT_EQ(baseOf(edit(w, "DBEdit5")), QApplication::palette().color(QPalette::Base));
    for (const char *name : kEdits)
        EXPECT_FALSE(edit(w, name)->isEnabled()) << name;
    EXPECT_FALSE(button(w, "btnalterar")->isEnabled());
    EXPECT_TRUE(button(w, "btnok")->isEnabled());
    EXPECT_TRUE(button(w, "btncancel")->isEnabled());
    EXPECT_EQ(button(w, "btncancel")->text(), QStringLiteral("Cancela&r"));
    EXPECT_FALSE(gridOf(w)->isEnabled());
    // Alterar leaves focus on the law number.
    EXPECT_EQ(QApplication::focusWidget(), edit(w, "DBEdit5"));

    // Enter in the law number moves on to the date.
    QTest::keyClicks(edit(w, "DBEdit5"), QStringLiteral("1301"));
    // Return in the law number moves focus to the date, as Tab would.
    QTest::keyClick(edit(w, "DBEdit5"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dataEdit(w));
    // Typed as day/month/year; read back below as QDate(2011, 5, 10).
    QTest::keyClicks(dataEdit(w), QStringLiteral("10/05/2011"));
    button(w, "btnok")->click();

    // Unlike entities and funds, this window writes without any box.
    EXPECT_TRUE(boxes.requests.isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LEI_NUMERO FROM TABUNIDADE WHERE CODLO = '020501'")),
              QStringLiteral("1301"));
    // The date is read through its variant as a QDate instead of as text.
    EXPECT_EQ(db::queryValue(s_db->connection(),
                             QStringLiteral("SELECT DT_LEI FROM TABUNIDADE WHERE CODLO = '020501'"))
                  .variant()
                  .toDate(),
              QDate(2011, 5, 10));
    expectBrowse(w);
    // Read again, still on the unit just changed.
    EXPECT_EQ(w.table().changeCount(), 0);
    EXPECT_EQ(edit(w, "DBEdit4")->text(), QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    // The grid shows the new law in column 4 and the date as dd/MM/yyyy in column 5.
    EXPECT_EQ(gridOf(w)->model()->index(saude, 4).data().toString(), QStringLiteral("1301"));
    EXPECT_EQ(gridOf(w)->model()->index(saude, 5).data().toString(), QStringLiteral("10/05/2011"));

    // Confirmar without a change: nothing to apply, no message, browse mode.
    button(w, "btnalterar")->click();
    // With nothing changed OK raises no box and returns to browse mode.
    button(w, "btnok")->click();
    EXPECT_TRUE(boxes.requests.isEmpty());
    expectBrowse(w);

    // In browse mode btncancel closes the window, and the global pointer stays null.
    button(w, "btncancel")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(FrmUnidadeOrcam, nullptr);
}

TEST_F(UnidadeOrcam, CancelDiscardsTheTypedLaw)
{
    TFrmUnidadeOrcam w(env);
    showActive(&w);
    // The chamber is unit 010101, stored with law 1210 of 15/03/1990.
    gridOf(w)->selectRow(rowOf(w, QStringLiteral("CÂMARA MUNICIPAL")));
    button(w, "btnalterar")->click();
    edit(w, "DBEdit5")->selectAll();
    QTest::keyClicks(edit(w, "DBEdit5"), QStringLiteral("42"));
    QTest::keyClick(edit(w, "DBEdit5"), Qt::Key_Return);
    QTest::keyClicks(dataEdit(w), QStringLiteral("01/01/2001"));
    // Cancelar puts the stored law and date back into the edits and leaves the window open.
    button(w, "btncancel")->click();
    expectBrowse(w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(edit(w, "DBEdit5")->text(), QStringLiteral("1210"));
    EXPECT_EQ(dataEdit(w)->text(), QStringLiteral("15/03/1990"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LEI_NUMERO FROM TABUNIDADE WHERE CODLO = '010101'")),
              QStringLiteral("1210"));
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST_F(UnidadeOrcam, ARefusedSaveIsExplainedAndTheLawDropped)
{
    TFrmUnidadeOrcam w(env);
    w.setLockReader(lockOfTestDatabase);
    showActive(&w);
    const int gabinete = rowOf(w, QStringLiteral("GABINETE DO PREFEITO"));
    gridOf(w)->selectRow(gabinete);
    // Locked after the window opened, so only the write is refused.
    lockDatabase();
    button(w, "btnalterar")->click();
    edit(w, "DBEdit5")->selectAll();
    QTest::keyClicks(edit(w, "DBEdit5"), QStringLiteral("555"));
    button(w, "btnok")->click();

    // Two boxes: the lock explanation, then this window's own error with caption Erro.
    ASSERT_EQ(boxes.requests.size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("bloqueado para manutenção")));
    EXPECT_EQ(boxes.requests[1].text, QStringLiteral("Erro ao Gravar os Dados!!!"));
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Erro"));
    // The cabinet is unit 020201, whose law 1211 stays stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LEI_NUMERO FROM TABUNIDADE WHERE CODLO = '020201'")),
              QStringLiteral("1211"));
    // Still in edit mode, the change dropped and the stored law shown, on
    // the same unit.
    EXPECT_TRUE(w.isEditMode());
    // Unlike entities and funds, the typed law is dropped, not kept pending: still in edit mode
    // but showing the stored 1211, so it must be typed again.
    EXPECT_EQ(w.table().changeCount(), 0);
    EXPECT_EQ(edit(w, "DBEdit4")->text(), QStringLiteral("GABINETE DO PREFEITO"));
    EXPECT_EQ(edit(w, "DBEdit5")->text(), QStringLiteral("1211"));

    // Typed again once the lock is lifted, it is written.
    s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N';"));
    boxes.requests.clear();
    // Focus and select again so that 556 replaces the shown 1211.
    edit(w, "DBEdit5")->setFocus();
    edit(w, "DBEdit5")->selectAll();
    QTest::keyClicks(edit(w, "DBEdit5"), QStringLiteral("556"));
    button(w, "btnok")->click();
    EXPECT_TRUE(boxes.requests.isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LEI_NUMERO FROM TABUNIDADE WHERE CODLO = '020201'")),
              QStringLiteral("556"));
    expectBrowse(w);
    // SetUp resets only the law of 020501, so this unit's 1211 is written back for any later test
    // in the suite.
    s_db->runScript(
        QStringLiteral("UPDATE TABUNIDADE SET LEI_NUMERO = 1211 WHERE CODLO = '020201';"));
}

TEST_F(UnidadeOrcam, AlterWithoutUnitsOnlyWarns)
{
    // Every unit moved to power 99, which the window never lists.
    s_db->runScript(QStringLiteral("UPDATE TABUNIDADE SET PODER = '99';"));
    TFrmUnidadeOrcam w(env);
    showActive(&w);
    // Put back right after opening: the grid already loaded stays empty, and later tests find
    // their units again, organ 01 under power 01 and organs 02 and 05 under power 02.
    s_db->runScript(
        QStringLiteral("UPDATE TABUNIDADE SET PODER = '01' WHERE ORGAO = '01';"
                       "UPDATE TABUNIDADE SET PODER = '02' WHERE ORGAO IN ('02', '05');"));
    EXPECT_EQ(gridOf(w)->model()->rowCount(), 0);
    // Alterar on an empty grid only warns and leaves browse mode as it was.
    button(w, "btnalterar")->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text, QStringLiteral("Não há registros para Alterar!!!"));
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    expectBrowse(w);
}

} // namespace
