// The revenue classification and deduction windows over the tiny accounting
// database and the court's tables of tests/data/fixtures/tabdef: opened from
// the main window, the quick search, the court-code search with both
// answers, the automatic proposal, the deduction schemes, and Esc and
// closing in the middle of an edit.
//
// The court's tables of the fixture: CODRE_QUORV.XML has the codes the
// fixture uses, their summary codes (MOV 0) and two more deduction codes;
// QUORV_REC2009.XML lacks 11130500 (ISS proposes its summary 11130000) and
// everything under 13 (bank deposits get 10000000).

#include "core/db/firebird.h"
#include "core/registers/transaction_descriptor.h"
#include "core/shell/config.h"
#include "core/shell/trata_erros.h"
#include "gui/registers/db_controls.h"
#include "gui/registers/frmcadobra.h"
#include "gui/registers/frmclassrec.h"
#include "gui/registers/frmdeducao.h"
#include "gui/registers/frmpestce.h"
#include "gui/shell/message_box.h"
#include "gui/shell/principal.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

// Answers the boxes from a queue (then with their default button) and
// remembers what was asked.
class BoxRecorder
{
public:
    // Installs the handler for every message box the code under test raises. Each request is
    // recorded in order, and the answers queued in `answers` are used front to back. Once the
    // queue is empty, each box gets its own `defaultButton`, so a test that queues nothing sees
    // the window act on the default choice.
    BoxRecorder()
    {
        // `setMessageBoxHandler` hands back the handler it replaces. It is kept so the destructor
        // can put it back, which limits the override to the life of one fixture.
        m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            requests.append(r);
            if (!answers.isEmpty())
                return answers.takeFirst();
            return r.defaultButton;
        });
    }
    // Restores the handler that was active before this recorder. Boxes raised after the fixture is
    // destroyed then no longer reach `requests`.
    ~BoxRecorder() { setMessageBoxHandler(std::move(m_previous)); }

    // Only the texts of the recorded boxes, joined into the failure messages of the tests.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &r : requests)
            out << r.text;
        return out;
    }

    // Every box asked for, in the order it was raised, with caption, text, icon and default
    // button.
    QList<MessageBoxRequest> requests;
    // Buttons to answer the next boxes with. Each box consumes one from the front.
    QList<QMessageBox::StandardButton> answers;

private:
    MessageBoxHandler m_previous;
};

// Runs the modal windows without a modal loop: shows them and lets the
// test act on them, by window name.
class DialogRecorder
{
public:
    // Replaces the dialog runner so no modal loop is entered. The dialog is shown, the action
    // registered under its object name runs synchronously, and the result it left is returned
    // after hiding it. The result is preset to Rejected, so a dialog whose action does not change
    // it, or that has no action, reports Rejected.
    DialogRecorder()
    {
        // Like the box handler, the replaced runner is kept and restored by the destructor.
        m_previous = setDialogRunner([this](QDialog *d) {
            shown << d->objectName();
            d->setResult(QDialog::Rejected);
            d->show();
            // With no action for this object name, the dialog is only shown and hidden again, and
            // its name still goes into `shown`.
            if (const auto it = act.find(d->objectName()); it != act.end())
                it.value()(d);
            // Read after the action, so a Confirmar or Cancelar clicked inside the action decides
            // what the caller gets.
            const int result = d->result();
            d->hide();
            return result;
        });
    }
    ~DialogRecorder() { setDialogRunner(std::move(m_previous)); }

    QStringList shown;
    // Actions keyed by the window's object name. A test sets them before the click that opens the
    // window.
    QMap<QString, std::function<void(QDialog *)>> act;

private:
    DialogRunner m_previous;
};

// `EXPECT_NE` rather than `ASSERT_NE`, because gtest's fatal assertions only work in functions
// returning void. A missing widget is reported with its name and nullptr is handed back to the
// caller.
template <typename T> T *child(const QObject &w, const char *name)
{
    T *found = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QAbstractButton *button(const QObject &w, const char *name)
{
    return child<QAbstractButton>(w, name);
}

// Reads column `c` of every model row, not just the painted ones. Rows scrolled out of the
// viewport, as in the shrunk grid of the court-code test, are included.
QStringList column(const QTableView *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// Horizontal header texts of every column, in model order.
QStringList titles(const QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Cell in column `c` of the row holding the grid's current index. This is how the tests see which
// row a search or a change landed on.
QString currentCell(const QTableView *grid, int c)
{
    return grid->model()->index(grid->currentIndex().row(), c).data().toString();
}

// Types into a grid cell through its editor, as a user does; the editor is
// left open.
void typeInCell(QTableView *grid, int row, int col, const QString &text)
{
    // `edit()` opens the delegate's editor, which takes focus. That is why the editor is fetched
    // through `focusWidget()` rather than searched for by name.
    const QModelIndex cell = grid->model()->index(row, col);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Allowed here because the helper returns void. If no line edit opened, the rest of the helper
    // is skipped.
    ASSERT_NE(editor, nullptr);
    // Selecting first makes the typed text replace whatever the cell held instead of being
    // inserted into it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

// Chooses a code in the court's table as a user does: the code typed in
// the search edit, Enter, Confirmar.
std::function<void(QDialog *)> choose(const QString &code, QStringList *listed = nullptr,
                                      QString *startedOn = nullptr)
{
    // Captures by value, including the two pointers. The caller's variables only have to live
    // until the dialog runner has run the action, and it runs synchronously inside the click or
    // key press.
    return [=](QDialog *d) {
        auto *search = static_cast<TFrmPesTCE *>(d);
        // The global `FrmPesTCE` must point at the search window while it is open.
        EXPECT_EQ(FrmPesTCE, search);
        // Taken before anything is typed, so it holds the court code the window positioned itself
        // on when it opened.
        if (startedOn)
            *startedOn = search->table().value(QStringLiteral("CODRE")).toString();
        if (listed) {
            // Copied before typing, so `listed` shows the rows the window offered on opening (the
            // prefix filter in the deduction scheme test).
            const QTableView *grid = child<QTableView>(*d, "DBGrid1");
            *listed = column(grid, 0);
        }
        auto *edit = child<QLineEdit>(*d, "MaskEdit1");
        edit->setFocus();
        edit->selectAll();
        // Types into the masked search edit, then Enter runs the search on the typed code.
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()); // Enter searches, it does not confirm
        // Only Confirmar accepts the choice that the search positioned on.
        button(*d, "confirmar")->click();
    };
}

class RevenueRegisters : public ::testing::Test
{
protected:
    // One database for the whole suite, built from the schema and then the tiny fixture. Every
    // test therefore starts from the same data only because SetUp resets what the tests change.
    static void SetUpTestSuite()
    {
        s_db = new test::TempDatabase;
        s_db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        s_db->runScript(QStringLiteral("fixtures/tiny.sql"));
        // The court's tables are found through the configuration.
        s_dir = test::makeTempDir();
        // Builds the ZUVO_8 layout with TABDEF and BASE side by side. The ini written below names
        // only BASE, with a trailing slash.
        const QString tabdef = s_dir->filePath(QStringLiteral("ZUVO_8/TABDEF"));
        QDir().mkpath(tabdef);
        QDir().mkpath(s_dir->filePath(QStringLiteral("ZUVO_8/BASE")));
        // Copies the two court tables of the fixture. A failed copy stops the suite setup instead
        // of letting tests run without them.
        for (const char *name : {"CODRE_QUORV.XML", "QUORV_REC2009.XML"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(QUORV8_TEST_DATA_DIR "/fixtures/tabdef/") +
                                        QString::fromLatin1(name),
                                    tabdef + u'/' + QString::fromLatin1(name)));
        QFile ini(s_dir->filePath(QStringLiteral("zuvo.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Sections and keys are written with CRLF line ends: year 2012 and the database path
        // pointing at the BASE directory.
        ini.write(QStringLiteral("[ZUVO]\r\nAno=2012\r\nCaminho_Base_Dados=%1\r\n")
                      .arg(s_dir->filePath(QStringLiteral("ZUVO_8/BASE/")))
                      .toUtf8());
        ini.close();
        // `Configuration` is global state. It stays pointed at this file for every test and is
        // cleared in TearDownTestSuite.
        Configuration::setFilePath(ini.fileName());
    }
    static void TearDownTestSuite()
    {
        // The configuration is cleared before the directory holding the ini is deleted. The
        // database goes before the directory as well.
        Configuration::setFilePath(QString());
        delete s_db;
        s_db = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    // Undoes what tests may have changed in the shared database. It unblocks the bank and removes
    // sheet 107 added by the proposal test. It restores the court codes and rebuilds the single
    // deduction row (scheme 97). The CASE has no ELSE, so 1113.05.00.00 gets NULL, which is why
    // ISS shows an empty court code everywhere.
    void SetUp() override
    {
        s_db->runScript(QStringLiteral(
            "UPDATE CADCLI SET BLOQBANCO = 'N';"
            "DELETE FROM RECDIS WHERE FICHA = 107;"
            "UPDATE RECTAB SET COD_TCE = CASE CODRE WHEN '1112.02.00.00' THEN '11120200' "
            "WHEN '1325.01.00.00' THEN '13250100' WHEN '1721.01.02.00' THEN '17210102' "
            "WHEN '1724.01.00.00' THEN '17240100' WHEN '9721.01.02.00' THEN '97210102' END;"
            "UPDATE RECDIS SET COD_TCE = '97210102' WHERE FICHA = 104;"
            "DELETE FROM RECORC_DEDUCOES;"
            "INSERT INTO RECORC_DEDUCOES (CODRE, CODRE_REF, VINGRUPO, VINCODIGO, VALOR, COD_TCE) "
            "VALUES ('1721.01.02.00', '9721.01.02.00', '001', '001', -600000.00, '97210102');"));
        // A fresh transaction descriptor per test. The windows receive it through `env` together
        // with the connection.
        transacao = std::make_unique<TransactionDescriptor>(s_db->connection());
        env = {&s_db->connection(), transacao.get()};
    }

    // Each test must end with every window having committed or rolled back its work.
    void TearDown() override { EXPECT_FALSE(transacao->inTransaction()); }

    static QString scalar(const QString &sql)
    {
        // First column of the first row of the query, as text.
        return db::queryValue(s_db->connection(), sql).toString();
    }
    static QString codTce(const char *codre)
    {
        return scalar(QStringLiteral("SELECT COD_TCE FROM RECTAB WHERE CODRE = '%1'")
                          .arg(QString::fromLatin1(codre)));
    }
    // Snapshot of every RECTAB code as "CODRE=COD_TCE" in CODRE order. Comparing two snapshots
    // shows whether anything was written to the database.
    static QStringList allCodes()
    {
        QStringList out;
        db::Statement q(s_db->connection(),
                        QStringLiteral("SELECT CODRE, COD_TCE FROM RECTAB ORDER BY CODRE"));
        q.execute();
        while (q.next())
            out << q.value(0).toString() + u'=' + q.value(1).toString();
        return out;
    }

    // The window must be active for key clicks and focus checks to reach it. The ASSERT stops a
    // test whose window never became active.
    static void showActive(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Puts the grid on the row of a product code by the quick search.
    static void goTo(QWidget &w, const QString &codre)
    {
        // The first radio button searches by the revenue code. The search is started with the
        // pesquisar button rather than Enter.
        child<QRadioButton>(w, "radiobutton1")->setChecked(true);
        auto *edit = child<QLineEdit>(w, "MaskEdit1");
        edit->setText(codre);
        button(w, "pesquisar")->click();
        // The search must land exactly on the asked code, otherwise the test cannot go on.
        ASSERT_EQ(currentCell(child<QTableView>(w, "DBGrid1"), 0), codre);
    }

    static test::TempDatabase *s_db;
    static QTemporaryDir *s_dir;
    std::unique_ptr<TransactionDescriptor> transacao;
    RegisterEnvironment env;
    // Both recorders are members, so every test runs with boxes and dialogs intercepted. The old
    // handlers come back only after TearDown.
    BoxRecorder boxes;
    DialogRecorder dialogs;
};

test::TempDatabase *RevenueRegisters::s_db = nullptr;
QTemporaryDir *RevenueRegisters::s_dir = nullptr;

// ------------------------------------------------------------ main window

TEST_F(RevenueRegisters, MainWindowOpensBothWindowsWithTheirTitlesColumnsAndButtons)
{
    // The main window gets the connection, and its court-table reload is replaced by a counter so
    // no file is read.
    TFrmPrincipalquorv main;
    main.setConexao(&s_db->connection());
    int reloads = 0;
    main.setRevenueCodesReloader([&] { ++reloads; });
    QList<QWidget *> parents;
    QStringList captions;
    // Runs inside the click on BTNREC. It checks the classification window while open and closes
    // it with Fechar.
    dialogs.act[QStringLiteral("TFrmClassRec")] = [&](QDialog *d) {
        parents << d->parentWidget();
        captions << d->windowTitle();
        const QTableView *grid = child<QTableView>(*d, "DBGrid1");
        EXPECT_EQ(titles(grid),
                  QStringList({"Receita ZUVO", "Descrição da Receita", "Receita QUORV"}));
        // One row per revenue sheet of the budget.
        EXPECT_EQ(column(grid, 0),
                  QStringList({"1112.02.00.00", "1113.05.00.00", "1325.01.00.00", "1721.01.02.00",
                               "1724.01.00.00", "9721.01.02.00"}));
        // Empty for 1113.05.00.00 because SetUp leaves its COD_TCE NULL.
        EXPECT_EQ(column(grid, 2),
                  QStringList({"11120200", "", "13250100", "17210102", "17240100", "97210102"}));
        // Button texts carry their & accelerators, compared as stored.
        const std::pair<const char *, const char *> texts[] = {
            {"pesq", "Pesquisar (F1)"},   {"reclassificar", "C&lassificar"},
            {"alterar", "&Alterar"},      {"Confirmar", "&Confirmar"},
            {"Fechar", "Fecha&r"},        {"radiobutton1", "Rec. Zuvo"},
            {"radiobutton2", "Rec. TCE"}, {"radiobutton3", "Descr. Rec. Zuvo"}};
        for (const auto &[name, text] : texts)
            EXPECT_EQ(button(*d, name)->text(), QString::fromUtf8(text)) << name;
        EXPECT_TRUE(button(*d, "radiobutton1")->isChecked());
        EXPECT_EQ(child<QGroupBox>(*d, "GroupBox1")->title(), QStringLiteral("Consulta Receita"));
        // In browse mode the search and Confirmar are off, while the automatic proposal is
        // available.
        EXPECT_FALSE(button(*d, "pesq")->isEnabled());
        EXPECT_FALSE(button(*d, "Confirmar")->isEnabled());
        EXPECT_TRUE(button(*d, "reclassificar")->isEnabled());
        button(*d, "Fechar")->click();
    };
    // Runs inside the click on BtnDeducao. SetUp's deduction row makes it a scheme 97 window with
    // one row.
    dialogs.act[QStringLiteral("TFrmDeducao")] = [&](QDialog *d) {
        parents << d->parentWidget();
        captions << d->windowTitle();
        EXPECT_EQ(child<QLabel>(*d, "LblRec")->text(),
                  QStringLiteral("Configurando Receitas 97xx"));
        const QTableView *grid = child<QTableView>(*d, "DBGrid1");
        EXPECT_EQ(titles(grid),
                  QStringList({"Receita ZUVO", "Descrição da Receita", "Receita QUORV"}));
        EXPECT_EQ(grid->columnWidth(1), 475);
        // The description is looked up by the revenue code.
        EXPECT_EQ(column(grid, 0), QStringList{"9721.01.02.00"});
        // Looked up from RECTAB by 9721.01.02.00, since RECORC_DEDUCOES holds no description.
        EXPECT_EQ(column(grid, 1), QStringList{"DEDUÇÃO DA COTA-PARTE DO FPM PARA O FUNDEB"});
        EXPECT_EQ(column(grid, 2), QStringList{"97210102"});
        EXPECT_EQ(button(*d, "alterar")->text(), QStringLiteral("&Alterar"));
        EXPECT_EQ(button(*d, "pesq")->text(), QStringLiteral("Pesquisar (F1)"));
        EXPECT_FALSE(button(*d, "pesq")->isEnabled());
        EXPECT_FALSE(button(*d, "Confirmar")->isEnabled());
        button(*d, "Fechar")->click();
    };
    // Each click runs its window to the end through the dialog runner, so both actions have
    // finished before the checks below.
    QTest::mouseClick(button(main, "BTNREC"), Qt::LeftButton);
    QTest::mouseClick(button(main, "BtnDeducao"), Qt::LeftButton);

    EXPECT_EQ(dialogs.shown, QStringList({"TFrmClassRec", "TFrmDeducao"}));
    EXPECT_EQ(captions,
              QStringList({"Classificação das Receitas", "Classifica Receita de Dedução"}));
    // Both windows are parented to the main window.
    EXPECT_EQ(parents, QList<QWidget *>(2, &main));
    // Two windows opened but one reload: only the classification button calls the reloader.
    EXPECT_EQ(reloads, 1); // the court's table is read again before the window opens
    EXPECT_TRUE(boxes.requests.isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The global window pointers are cleared again once the windows have been closed.
    EXPECT_EQ(FrmClassRec, nullptr);
    EXPECT_EQ(FrmDeducao, nullptr);

    // A court's table that cannot be read is reported; the window stays shut.
    main.setRevenueCodesReloader(
        [] { throw DataFileError(QStringLiteral("CODRE_QUORV.XML"), QStringLiteral("ilegível")); });
    // From here the reloader throws `DataFileError`. `shown` is cleared so the next check proves
    // the classification window was not run.
    dialogs.shown.clear();
    QTest::mouseClick(button(main, "BTNREC"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Exactly one box, the report of the unreadable table, carrying the file name.
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("CODRE_QUORV.XML")));
}

// ------------------------------------------------- revenue classification

TEST_F(RevenueRegisters, QuickSearchFindsTheFirstRowThatStartsWithTheText)
{
    TFrmClassRec w(env);
    showActive(&w);
    const QTableView *grid = child<QTableView>(w, "DBGrid1");
    auto *edit = child<QLineEdit>(w, "MaskEdit1");
    // Cases run in order on the same window and edit, so each starts on the row the previous case
    // left. For example, "xyz" and "2" find nothing and stay on 1113.05.00.00, reached by "imposto
    // s".
    const struct {
        const char *radio;
        const char *typed;
        const char *row; // product code of the row found
    } cases[] = {
        {"radiobutton1", "1721", "1721.01.02.00"},
        {"radiobutton1", "1", "1112.02.00.00"},
        {"radiobutton2", "1325", "1325.01.00.00"},
        {"radiobutton2", "97", "9721.01.02.00"},
        // Typed in lower case: the edit writes upper case, the search
        // ignores case anyway.
        {"radiobutton3", "cota", "1721.01.02.00"},
        {"radiobutton3", "imposto s", "1113.05.00.00"},
        // Nothing starts with it: the row stays.
        {"radiobutton3", "xyz", "1113.05.00.00"},
        {"radiobutton1", "2", "1113.05.00.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " " + c.typed);
        // The radio button chooses the column searched: revenue code, court code or description.
        button(w, c.radio)->click();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // The edit upper-cases what is typed ("cota" becomes "COTA").
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed).toUpper());
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(currentCell(grid, 0), QString::fromLatin1(c.row));
        // The window's table follows the grid, so its current CODRE is the row found.
        EXPECT_EQ(w.table().value(QStringLiteral("CODRE")).toString(), QString::fromLatin1(c.row));
        // After Enter the focus stays in the edit, ready for the next search.
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST_F(RevenueRegisters, CourtCodeSearchChangesTheRowOrEveryRowThatSharedTheCode)
{
    // The deposits were classified as FPM by mistake.
    s_db->runScript(
        QStringLiteral("UPDATE RECTAB SET COD_TCE = '17210102' WHERE CODRE = '1325.01.00.00';"));
    TFrmClassRec w(env);
    showActive(&w);
    auto *grid = child<QTableView>(w, "DBGrid1");

    // F1 does nothing in browse mode.
    QTest::keyClick(grid, Qt::Key_F1);
    // F1 on the grid in browse mode opened no search window.
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // No: only the current row.
    goTo(w, QStringLiteral("1325.01.00.00"));
    // Edit mode turns the proposal off and the court-code search on.
    button(w, "alterar")->click();
    EXPECT_FALSE(button(w, "reclassificar")->isEnabled());
    EXPECT_TRUE(button(w, "pesq")->isEnabled());
    QString startedOn;
    dialogs.act[QStringLiteral("TFrmPesTCE")] =
        choose(QStringLiteral("13250100"), nullptr, &startedOn);
    // The question that follows the choice is answered No, so only the current row takes the new
    // code.
    boxes.answers = {QMessageBox::No};
    // In edit mode F1 on the grid opens the search just like the pesq button.
    QTest::keyClick(grid, Qt::Key_F1);
    EXPECT_EQ(dialogs.shown, QStringList{"TFrmPesTCE"});
    EXPECT_EQ(startedOn, QStringLiteral("17210102")); // the search starts on the row's code
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    // The box text separates its lines with `\r`.
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("Deseja alterar todas as Receitas QUORV nº 17210102\rPara o Código "
                             "QUORV 13250100?"));
    EXPECT_EQ(boxes.requests[0].defaultButton, QMessageBox::No);
    // Only row 2 shows 13250100. Row 3 keeps the shared 17210102.
    EXPECT_EQ(column(grid, 2),
              QStringList({"11120200", "", "13250100", "17210102", "17240100", "97210102"}));
    // The grid changed but RECTAB did not: nothing is written before Confirmar.
    EXPECT_EQ(codTce("1325.01.00.00"), QStringLiteral("17210102")); // waits for Confirmar
    boxes.requests.clear();
    // Confirmar writes the pending change, shows the OK box and returns to browse mode.
    button(w, "Confirmar")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com sucesso!")});
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("OK"));
    EXPECT_EQ(codTce("1325.01.00.00"), QStringLiteral("13250100"));
    EXPECT_EQ(codTce("1721.01.02.00"), QStringLiteral("17210102"));
    EXPECT_FALSE(w.isEditMode());
    EXPECT_TRUE(button(w, "reclassificar")->isEnabled());

    // Yes: every row that had the old code, also those not on screen.
    s_db->runScript(
        QStringLiteral("UPDATE RECTAB SET COD_TCE = '17210102' WHERE CODRE = '1325.01.00.00';"));
    // In browse mode Fechar closes. A new window is opened to reload the rows from the database
    // after the reset above.
    button(w, "Fechar")->click(); // the window closes in browse mode
    EXPECT_FALSE(w.isVisible());
    TFrmClassRec again(env);
    showActive(&again);
    grid = child<QTableView>(again, "DBGrid1");
    goTo(again, QStringLiteral("1721.01.02.00"));
    // Leaves room for the header and one row plus 4 pixels, with the current row 1721.01.02.00 in
    // view. The deposits row 2 lies outside the viewport, so the Yes branch must reach rows the
    // view never painted.
    grid->setFixedHeight(grid->horizontalHeader()->height() + grid->rowHeight(0) + 4);
    ASSERT_FALSE(grid->viewport()->rect().intersects(
        grid->visualRect(grid->model()->index(2, 0)))); // the deposits are not on screen
    button(again, "alterar")->click();
    dialogs.act[QStringLiteral("TFrmPesTCE")] = choose(QStringLiteral("13250100"));
    boxes.requests.clear();
    // Yes applies the chosen code to every row that had 17210102.
    boxes.answers = {QMessageBox::Yes};
    button(again, "pesq")->click();
    EXPECT_EQ(column(grid, 2),
              QStringList({"11120200", "", "13250100", "13250100", "17240100", "97210102"}));
    // After the change of all rows, the table is back on its first record.
    EXPECT_EQ(again.table().recNo(), 0); // back on the first row

    // Cancelar drops what the search changed.
    button(again, "Fechar")->click();
    // The window was in edit mode, so this Fechar click cancels the edit instead of closing. Both
    // rows are reloaded from the database.
    EXPECT_FALSE(again.isEditMode());
    EXPECT_EQ(codTce("1721.01.02.00"), QStringLiteral("17210102"));
    EXPECT_EQ(column(grid, 2),
              QStringList({"11120200", "", "17210102", "17210102", "17240100", "97210102"}));

    // And Confirmar writes both.
    goTo(again, QStringLiteral("1721.01.02.00"));
    button(again, "alterar")->click();
    boxes.answers = {QMessageBox::Yes};
    // No new action is set: `dialogs.act` still holds the choice of 13250100, and Yes is answered
    // again.
    button(again, "pesq")->click();
    button(again, "Confirmar")->click();
    EXPECT_EQ(codTce("1325.01.00.00"), QStringLiteral("13250100"));
    EXPECT_EQ(codTce("1721.01.02.00"), QStringLiteral("13250100"));
}

TEST_F(RevenueRegisters, ASummaryCodeOrACancelledSearchChangesNothing)
{
    TFrmClassRec w(env);
    showActive(&w);
    auto *grid = child<QTableView>(w, "DBGrid1");
    goTo(w, QStringLiteral("1113.05.00.00"));
    button(w, "alterar")->click();

    // A code that takes no movement.
    dialogs.act[QStringLiteral("TFrmPesTCE")] = choose(QStringLiteral("11130000"));
    // 11130000 is a summary code (MOV 0). It is refused with a critical error box and the cell
    // stays empty.
    button(w, "pesq")->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("Receita do QUORV não pode receber Movimento!"));
    EXPECT_EQ(boxes.requests[0].icon, QMessageBox::Critical);
    EXPECT_EQ(currentCell(grid, 2), QString());

    // Cancelled in the search window.
    boxes.requests.clear();
    // Cancelar in the search window ends it Rejected: no box and no change.
    dialogs.act[QStringLiteral("TFrmPesTCE")] = [](QDialog *d) { button(*d, "cancelar")->click(); };
    button(w, "pesq")->click();
    EXPECT_TRUE(boxes.requests.isEmpty());
    EXPECT_EQ(currentCell(grid, 2), QString());
    // Neither a pending change nor a modified record is left behind.
    EXPECT_EQ(w.table().changeCount(), 0);
    EXPECT_FALSE(w.table().isModified());
    button(w, "Fechar")->click();
}

TEST_F(RevenueRegisters, SearchWindowPaintsSummaryCodesRedAndBold)
{
    // Built on its own, outside any register window, to check the painting and the search modes.
    TFrmPesTCE search;
    search.show();
    const QTableView *grid = child<QTableView>(search, "DBGrid1");
    EXPECT_EQ(search.windowTitle(), QStringLiteral("Tabela de Receitas do QUORV"));
    EXPECT_EQ(titles(grid), QStringList({"Receita TCE", "Descrição", "Mov."}));
    EXPECT_EQ(child<QRadioButton>(search, "RadioButton1")->text(), QStringLiteral("Receita TCE"));
    EXPECT_EQ(child<QRadioButton>(search, "RadioButton2")->text(),
              QStringLiteral("Descrição Receita TCE"));
    // Rows 0 (10000000, MOV 0) and 3 (11120200, MOV 1): the pixels of their
    // text.
    const QImage shot = grid->viewport()->grab().toImage();
    // Counts the pixels of the cell in column 0 that are strongly red (red above 180, green and
    // blue below 90) or dark (all three below 90). A summary row is drawn in red with no dark
    // text, a movement row the other way round.
    auto inkOf = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        int red = 0, dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    ++red;
                else if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                    ++dark;
            }
        return std::pair{red, dark};
    };
    // Guards the row numbers the pixel counts rely on.
    ASSERT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("10000000"));
    ASSERT_EQ(grid->model()->index(3, 0).data().toString(), QStringLiteral("11120200"));
    const auto [summaryRed, summaryDark] = inkOf(0);
    const auto [leafRed, leafDark] = inkOf(3);
    // More than 20 pixels is taken as text being drawn in that colour.
    EXPECT_GT(summaryRed, 20);
    EXPECT_EQ(summaryDark, 0);
    EXPECT_EQ(leafRed, 0);
    EXPECT_GT(leafDark, 20);

    // The code search takes 8 digits; the description search any text.
    auto *edit = child<QLineEdit>(search, "MaskEdit1");
    // The code search has an input mask that the description search drops. Switching back restores
    // it.
    EXPECT_FALSE(edit->inputMask().isEmpty());
    child<QRadioButton>(search, "RadioButton2")->click();
    EXPECT_TRUE(edit->inputMask().isEmpty());
    // The description search positions the table on the first row starting with the text, here
    // 17240100.
    edit->setText(QStringLiteral("TRANSFERÊNCIAS DE"));
    button(search, "pesquisar")->click();
    EXPECT_EQ(search.table().value(QStringLiteral("CODRE")).toString(), QStringLiteral("17240100"));
    child<QRadioButton>(search, "RadioButton1")->click();
    EXPECT_FALSE(edit->inputMask().isEmpty());
}

// ------------------------------------------------------ automatic proposal

TEST_F(RevenueRegisters, ProposalGivesEveryCodeItsCandidateInOneGo)
{
    // ISS is used by a second sheet: listed twice, one row of RECTAB.
    s_db->runScript(QStringLiteral(
        "INSERT INTO RECDIS (FICHA, CODRE, FONCODIGO, EXTRA, EMPRESA, TOTOR, VINGRUPO, "
        "VINCODIGO) VALUES (107, '1113.05.00.00', '001', 'N', 2, 1000.00, '001', '001');"));
    // ISS now has a second sheet, so the grid lists it twice while RECTAB still has one row for
    // it.
    TFrmClassRec w(env);
    showActive(&w);
    const QTableView *grid = child<QTableView>(w, "DBGrid1");
    const QStringList before = allCodes();

    // Only Yes goes on.
    boxes.answers = {QMessageBox::No};
    // No to the question leaves every code as it was, and no other box follows.
    button(w, "reclassificar")->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("As alterações efetuadas manualmente serão Canceladas, deseja "
                             "realmente continuar?"));
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(boxes.requests[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(allCodes(), before);

    boxes.requests.clear();
    boxes.answers = {QMessageBox::Yes};
    button(w, "reclassificar")->click();
    // Yes raises two boxes: the question and the result.
    ASSERT_EQ(boxes.requests.size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Atenção"));
    // ISS gets its summary code, the deposits the first digit and zeros;
    // the others keep theirs.
    EXPECT_EQ(boxes.requests[1].text,
              QStringLiteral("Classificação Efetuada!\rReceitas reclassificadas: 2"));
    EXPECT_EQ(allCodes(), QStringList({"1112.02.00.00=11120200", "1113.05.00.00=11130000",
                                       "1325.01.00.00=10000000", "1721.01.02.00=17210102",
                                       "1724.01.00.00=17240100", "9721.01.02.00=97210102"}));
    // Seven grid rows, with both ISS sheets showing 11130000.
    EXPECT_EQ(column(grid, 2), QStringList({"11120200", "11130000", "11130000", "10000000",
                                            "17210102", "17240100", "97210102"}));
    // The proposal writes straight to the database: no pending change and no edit mode.
    EXPECT_EQ(w.table().changeCount(), 0);
    EXPECT_FALSE(w.isEditMode());
}

TEST_F(RevenueRegisters, AProposalTheDatabaseRefusesChangesNothing)
{
    // The database refuses one of the proposals.
    s_db->runScript(
        QStringLiteral("SET TERM ^ ;"
                       "CREATE TRIGGER RECTAB_TESTE FOR RECTAB ACTIVE BEFORE UPDATE POSITION 5 AS "
                       "BEGIN IF (NEW.COD_TCE = '10000000') THEN EXCEPTION BANCO_BLOQUEADO; END^"
                       "SET TERM ; ^"));
    // Taken after the trigger exists. The trigger raises BANCO_BLOQUEADO only when a row is set to
    // 10000000, which is the deposits' proposal.
    const QStringList before = allCodes();
    {
        TFrmClassRec w(env);
        // The lock reader reports the default status, so the refusal can only come from the
        // trigger.
        w.setLockReader([] { return LockStatus{}; });
        showActive(&w);
        boxes.answers = {QMessageBox::Yes};
        button(w, "reclassificar")->click();
        // TrataErros explains the refusal, then the window says nothing
        // was changed; ISS, proposed before the refused row, is not stored.
        ASSERT_GE(boxes.requests.size(), 3) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.requests.last().caption, QStringLiteral("Erro"));
        EXPECT_EQ(
            boxes.requests.last().text,
            QStringLiteral("Erro ao efetuar a Classificação!\rNenhuma Receita foi alterada."));
        // ISS comes before 1325.01.00.00 in CODRE order and was proposed first, yet RECTAB is
        // unchanged: the whole proposal is undone.
        EXPECT_EQ(allCodes(), before);
        EXPECT_EQ(column(child<QTableView>(w, "DBGrid1"), 2),
                  QStringList({"11120200", "", "13250100", "17210102", "17240100", "97210102"}));
        EXPECT_EQ(w.table().changeCount(), 0);
    }
    // Dropped here so it cannot refuse the proposal below or any later test.
    s_db->runScript(QStringLiteral("DROP TRIGGER RECTAB_TESTE;"));

    // Without the court's table of the proposal nothing is touched either.
    const QString rec2009 = s_dir->filePath(QStringLiteral("ZUVO_8/TABDEF/QUORV_REC2009.XML"));
    // With the proposal's table renamed away, the proposal must stop before writing anything.
    ASSERT_TRUE(QFile::rename(rec2009, rec2009 + QStringLiteral(".bak")));
    boxes.requests.clear();
    {
        TFrmClassRec w(env);
        showActive(&w);
        boxes.answers = {QMessageBox::Yes};
        button(w, "reclassificar")->click();
        // The question and then an error naming the missing file.
        ASSERT_EQ(boxes.requests.size(), 2);
        EXPECT_TRUE(boxes.requests[1].text.contains(QStringLiteral("QUORV_REC2009.XML")));
        EXPECT_EQ(allCodes(), before);
    }
    // Puts the table back for the tests that follow.
    ASSERT_TRUE(QFile::rename(rec2009 + QStringLiteral(".bak"), rec2009));
}

// -------------------------------------------------------------- deductions

TEST_F(RevenueRegisters, Scheme97EditsTheDeductionSheetsWithCodesBeginningWith9)
{
    TFrmDeducao w(env);
    showActive(&w);
    // With SetUp's deduction row referring to 9721.01.02.00, the scheme is 97.
    EXPECT_EQ(TFrmDeducao::deductionScheme(), QStringLiteral("97"));
    auto *grid = child<QTableView>(w, "DBGrid1");
    // Scheme 97 lists the deduction sheets, here only 9721.01.02.00.
    ASSERT_EQ(column(grid, 0), QStringList{"9721.01.02.00"});

    button(w, "alterar")->click();
    EXPECT_TRUE(button(w, "pesq")->isEnabled());
    QStringList listed;
    dialogs.act[QStringLiteral("TFrmPesTCE")] = choose(QStringLiteral("97210105"), &listed);
    QTest::keyClick(grid, Qt::Key_F1);
    // Only court codes beginning with 9, from the first one.
    EXPECT_EQ(listed, QStringList({"90000000", "95210102", "97000000", "97210102", "97210105"}));
    EXPECT_TRUE(boxes.requests.isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The chosen code takes movement, so it goes into the grid with no box.
    EXPECT_EQ(currentCell(grid, 2), QStringLiteral("97210105"));

    button(w, "Confirmar")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com sucesso!")});
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("OK"));
    // Under scheme 97 the sheet in RECDIS takes the code, and the RECORC_DEDUCOES row keeps its
    // own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 104")),
              QStringLiteral("97210105"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_TCE FROM RECORC_DEDUCOES")),
              QStringLiteral("97210102"));
    // Back in browse mode after the successful Confirmar.
    EXPECT_FALSE(button(w, "pesq")->isEnabled());

    // A summary code is refused; a locked database goes through TrataErros
    // and keeps the change pending.
    boxes.requests.clear();
    button(w, "alterar")->click();
    dialogs.act[QStringLiteral("TFrmPesTCE")] = choose(QStringLiteral("97000000"));
    // 97000000 is a summary code: refused, with the error as the only box.
    button(w, "pesq")->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Receita do QUORV não pode receber Movimento!")});
    dialogs.act[QStringLiteral("TFrmPesTCE")] = choose(QStringLiteral("97210102"));
    // A valid code stays pending for the Confirmar below.
    button(w, "pesq")->click();
    // The bank is marked blocked in CADCLI, and the lock reader returns the same owner and
    // message.
    s_db->runScript(QStringLiteral(
        "UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'FULANO', BLOQMSG = 'FECHAMENTO';"));
    w.setLockReader([] {
        LockStatus s;
        s.bloqBanco = QStringLiteral("S");
        s.bloqNome = QStringLiteral("FULANO");
        s.bloqMsg = QStringLiteral("FECHAMENTO");
        return s;
    });
    boxes.requests.clear();
    button(w, "Confirmar")->click();
    // The TrataErros box naming who holds the lock, then the window's own error. The edit and its
    // one change stay pending.
    ASSERT_EQ(boxes.requests.size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("FULANO")));
    EXPECT_EQ(boxes.requests[1].text, QStringLiteral("Erro ao efetuar a Alteração!"));
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(w.table().changeCount(), 1);
    s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N';"));
    button(w, "Confirmar")->click();
    // After unblocking, the second Confirmar stores the pending 97210102 on sheet 104.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 104")),
              QStringLiteral("97210102"));
}

TEST_F(RevenueRegisters, Scheme95EditsTheDeductionRowsFoundByAllTheirValues)
{
    // Points the deduction row at a 95 code and clears its court code, which switches the window
    // to scheme 95.
    s_db->runScript(
        QStringLiteral("UPDATE RECORC_DEDUCOES SET CODRE_REF = '9521.01.02.00', COD_TCE = NULL;"));
    TFrmDeducao w(env);
    showActive(&w);
    EXPECT_EQ(TFrmDeducao::deductionScheme(), QStringLiteral("95"));
    EXPECT_EQ(child<QLabel>(w, "LblRec")->text(), QStringLiteral("Configurando Receitas 95xx"));
    auto *grid = child<QTableView>(w, "DBGrid1");
    // The deduction's own revenue code, described from RECTAB.
    EXPECT_EQ(column(grid, 0), QStringList{"1721.01.02.00"});
    EXPECT_EQ(column(grid, 1), QStringList{"COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"});

    // Rows are not added here.
    w.table().append();
    // The append is refused: the table stays in browse mode with its single row.
    EXPECT_EQ(w.table().state(), MemTable::State::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 1);

    button(w, "alterar")->click();
    // Under scheme 95 the code is typed into the cell instead of chosen in the search.
    typeInCell(grid, 0, 2, QStringLiteral("95210102"));
    button(w, "Confirmar")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com sucesso!")});
    // The RECORC_DEDUCOES row takes the code, while RECDIS sheet 104 keeps 97210102.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_TCE FROM RECORC_DEDUCOES")),
              QStringLiteral("95210102"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 104")),
              QStringLiteral("97210102"));
}

TEST_F(RevenueRegisters, WithoutADeductionSchemeTheWindowSaysSoAndCloses)
{
    // The box raised below uses the application title as its caption.
    setApplicationTitle(QStringLiteral("QUORV (Vrs: 8.21.14.60)"));
    // No deduction row at all, and a row whose reference code is 1721.01.02.00: neither gives a
    // scheme.
    const char *setups[] = {
        "DELETE FROM RECORC_DEDUCOES;",
        "UPDATE RECORC_DEDUCOES SET CODRE_REF = '1721.01.02.00';",
    };
    for (const char *setup : setups) {
        SCOPED_TRACE(setup);
        s_db->runScript(QString::fromLatin1(setup));
        boxes.requests.clear();
        // The real modal loop: the window must end it by itself.
        const DialogRunner recorder = setDialogRunner({});
        TFrmDeducao w(env);
        // If the window never ends its own loop, the timer ends it with Accepted after five
        // seconds and sets `timedOut`. The test then fails instead of hanging.
        QTimer guard;
        bool timedOut = false;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            w.done(QDialog::Accepted);
        });
        guard.start(5000);
        const int result = execDialog(&w);
        setDialogRunner(recorder);
        EXPECT_FALSE(timedOut);
        // The window ends its loop itself, Rejected, after the one plain box.
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests[0].text,
                  QStringLiteral("Receitas de Dedução não configurada no Orçamento."));
        EXPECT_EQ(boxes.requests[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("QUORV (Vrs: 8.21.14.60)"));
        // The window closes without opening its table.
        EXPECT_FALSE(w.table().isOpen());
    }
    // Restores the title so later boxes are not captioned with this one.
    setApplicationTitle(QStringLiteral("QUORV8"));
}

// ------------------------------------------------------------ empty grids

TEST_F(RevenueRegisters, EmptyGridsShowTheirWholeTitles)
{
    // A second database with the schema only, so both registers open on empty tables.
    test::TempDatabase empty;
    empty.runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
    TransactionDescriptor t(empty.connection());
    const RegisterEnvironment emptyEnv{&empty.connection(), &t};
    std::unique_ptr<QDialog> windows[] = {std::make_unique<TFrmClassRec>(emptyEnv),
                                          std::make_unique<TFrmCadObra>(emptyEnv)};
    for (const auto &w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        showActive(w.get());
        const QTableView *grid = child<QTableView>(*w, "DBGrid1");
        ASSERT_EQ(grid->model()->rowCount(), 0);
        const QFontMetrics fm(grid->horizontalHeader()->font());
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            // Even with no rows, each column must be wide enough for its whole title plus 8
            // pixels.
            EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(title) + 8) << title.toStdString();
        }
        w->close();
    }
}

// ------------------------------------------------------- Esc and closing

TEST_F(RevenueRegisters, EscCancelsAnEditAndClosingWithAChangeAsksFirst)
{
    TFrmClassRec w(env);
    showActive(&w);
    auto *grid = child<QTableView>(w, "DBGrid1");
    const QStringList before = allCodes();

    button(w, "alterar")->click();
    // Row 1 is ISS, whose court code SetUp left empty.
    typeInCell(grid, 1, 2, QStringLiteral("11130500"));
    // The first Esc leaves the cell as it was, the second cancels the edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QString());
    typeInCell(grid, 1, 2, QStringLiteral("11130500"));
    // Return commits the editor. The value only reaches the model after `processEvents()`.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits once the key is handled
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("11130500"));
    // Esc on the grid cancels the whole edit: the window stays open and the cell is reloaded empty
    // from the database.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isEditMode());
    EXPECT_EQ(button(w, "Fechar")->text(), QStringLiteral("Fecha&r"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QString());
    EXPECT_TRUE(boxes.requests.isEmpty());

    // Closing the window with a change typed asks; No keeps it open.
    button(w, "alterar")->click();
    typeInCell(grid, 1, 2, QStringLiteral("11130500"));
    // No to the close question keeps the window open, still in edit mode with the typed code.
    boxes.answers = {QMessageBox::No};
    w.close();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("Existem alterações que não foram confirmadas!!!\rDeseja fechar a "
                             "janela e descartá-las?"));
    EXPECT_EQ(boxes.requests[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("11130500"));
    // Yes drops it.
    boxes.answers = {QMessageBox::Yes};
    // Yes closes and discards, so RECTAB matches the snapshot taken at the start.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(allCodes(), before);

    // Nothing typed: no question. Esc in browse mode closes.
    boxes.requests.clear();
    TFrmClassRec second(env);
    showActive(&second);
    // Edit mode with nothing typed: closing asks nothing.
    button(second, "alterar")->click();
    second.close();
    EXPECT_FALSE(second.isVisible());
    TFrmClassRec third(env);
    showActive(&third);
    // In browse mode Esc on the grid closes the window, again without a box.
    QTest::keyClick(child<QTableView>(third, "DBGrid1"), Qt::Key_Escape);
    EXPECT_FALSE(third.isVisible());
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST_F(RevenueRegisters, APanelRegisterAsksBeforeClosingOverANewRow)
{
    // Row count before the new row, to show that discarding it stores nothing.
    const QString works = scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_OBRA"));
    TFrmCadObra w(env);
    showActive(&w);
    // Incluir starts a new row. Typing in one of its fields leaves the window in edit mode with a
    // change.
    button(w, "RzBitBtn1")->click(); // Incluir
    QTest::keyClicks(child<QLineEdit>(w, "DBEdit4"), QStringLiteral("1"));
    ASSERT_TRUE(w.isEditMode());
    // No keeps the window open. Yes closes it, with the row count unchanged and the transaction
    // ended.
    boxes.answers = {QMessageBox::No};
    w.close();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_TRUE(w.isVisible());
    boxes.answers = {QMessageBox::Yes};
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_OBRA")), works);
    EXPECT_FALSE(transacao->inTransaction());
}

} // namespace
