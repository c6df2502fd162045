// The works registers over a real embedded accounting database: the panel
// register pattern (include, alter, delete, save protocol, cancel, key
// check, pick lists, keyboard, row painting) and the grid register pattern.

#include "core/db/firebird.h"
#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/registers/register_data.h"
#include "core/registers/transaction_descriptor.h"
#include "core/shell/trata_erros.h"
#include "core/text/cp1252.h"
#include "gui/registers/db_controls.h"
#include "gui/registers/field_binder.h"
#include "gui/registers/frmacompobra.h"
#include "gui/registers/frmaditobra.h"
#include "gui/registers/frmcadobra.h"
#include "gui/registers/frmcontratoobra.h"
#include "gui/registers/frmloccontobra.h"
#include "gui/registers/frmlocempresa.h"
#include "gui/registers/frmlocobra.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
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
    // Installs itself as the message box handler and keeps the handler it replaced. Each box is
    // recorded first, then onBox runs, then the first queued answer is taken. Once the queue is
    // empty the box's own default button is returned, so a test that queues nothing gets the
    // default for every box.
    BoxRecorder()
    {
        m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            requests.append(r);
            if (onBox)
                onBox(r);
            if (!answers.isEmpty())
                return answers.takeFirst();
            return r.defaultButton;
        });
    }
    // Putting the previous handler back ends the use of this recorder's lambda, which captures
    // this, before the recorder is destroyed.
    ~BoxRecorder() { setMessageBoxHandler(std::move(m_previous)); }

    // Returns the text of every recorded box in the order the boxes were asked, which most tests
    // compare as a whole list.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &r : requests)
            out << r.text;
        return out;
    }

    // Every request that reached the handler, kept until a test clears it; tests clear it between
    // steps so that each step's boxes can be counted alone.
    QList<MessageBoxRequest> requests;
    // Answers are consumed front first, one per box; a box asked after the queue runs out gets its
    // default button.
    QList<QMessageBox::StandardButton> answers;
    std::function<void(const MessageBoxRequest &)> onBox;

private:
    MessageBoxHandler m_previous;
};

// Runs the pick lists without a modal loop: shows them, lets the test act,
// returns the result the test's action left.
class DialogRecorder
{
public:
    // Replaces the dialog runner, so a dialog is shown and handed to act synchronously with no
    // modal loop. Without act the dialog is rejected at once, so a pick list a test did not plan
    // for returns the rejected result instead of waiting for input.
    DialogRecorder()
    {
        m_previous = setDialogRunner([this](QDialog *d) {
            shown << d->objectName();
            titles << d->windowTitle();
            d->show();
            if (act)
                act(d);
            else
                d->reject();
            // Whatever act did, such as a click on Confirmar, a double-click or Escape, has set
            // the dialog's result; that value is returned where exec would have returned its own.
            const int result = d->result();
            d->hide();
            return result;
        });
    }
    ~DialogRecorder() { setDialogRunner(std::move(m_previous)); }

    // Object names of the dialogs run, in order; tests use it to see which pick list or register
    // opened, and how many times.
    QStringList shown;
    QStringList titles;
    std::function<void(QDialog *)> act;

private:
    DialogRunner m_previous;
};

// Uses EXPECT rather than ASSERT, so a missing child is reported with its name while the test goes
// on; the null pointer is still returned to the caller.
template <typename T> T *child(const QWidget &w, const QString &name)
{
    T *found = w.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The base colour of the widget's own palette in the active group, which is what a register
// changes to show whether an edit or grid is usable.
QColor baseOf(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

// The application-wide base colour, which an enabled edit or grid is expected to keep.
QColor windowColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

// The application's button colour, which a disabled key edit is expected to take in browse mode.
QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

class WorksRegisters : public ::testing::Test
{
protected:
    // One database serves the whole suite: the accounting schema from the source tree, then a
    // small fixture. The fixture is loaded by a relative path, so the tests must run from a
    // directory where fixtures/tiny.sql resolves.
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

    // Every test starts from the same rows. The lock flag is reset, so a lock left by an earlier
    // test does not refuse saves. Deletes run from follow-ups and additives to contracts to works,
    // because a work that has a contract cannot be deleted, as a test below shows.
    void SetUp() override
    {
        // Work 1 with its contract, follow-up and additive from the fixture,
        // and work 2 of the chamber: two rows in the works grid.
        s_db->runScript(QStringLiteral(
            "UPDATE CADCLI SET BLOQBANCO = 'N';"
            "DELETE FROM QUORV_ACOMPOBRA; DELETE FROM QUORV_ADITOBRA;"
            "DELETE FROM QUORV_CONTOBRA; DELETE FROM QUORV_OBRA;"
            "INSERT INTO QUORV_OBRA (CODIGO, DESCRICAO, OBJETIVO, LOCALIZACAO, CODCIDADE, "
            "FONTE1, VLR_FONTE1, EMPRESA, MES, ANO) VALUES (1, 'REFORMA DA UBS', "
            "'AMPLIAR O ATENDIMENTO', 'CENTRO', '280670', '102', 100000.00, 1, '02', '2012');"
            "INSERT INTO QUORV_OBRA (CODIGO, DESCRICAO, OBJETIVO, LOCALIZACAO, CODCIDADE, "
            "EMPRESA, MES, ANO) VALUES (2, 'PLENÁRIO', 'ACESSIBILIDADE', 'RUA DO COMÉRCIO', "
            "'280670', 2, '01', '2012');"
            "INSERT INTO QUORV_CONTOBRA (CODIGO, CODOBRA, SERVICO, EMPRESA, CNPJ, MES, ANO) "
            "VALUES (1, 1, 'REFORMA E AMPLIAÇÃO', 'CONSTRUTORA BOA OBRA LTDA', "
            "'07485961000182', '02', '2012');"
            "INSERT INTO QUORV_ACOMPOBRA (CODIGO, CODCONTOBRA, DATAEVENTO, RESPONSAVEIS, "
            "SITOBRA) VALUES (1, 1, '28.02.2012', 'PEDRO ALVES', '3');"
            "INSERT INTO QUORV_ADITOBRA (CODIGO, CODCONTOBRA, NUMEROADITIVO, DATAADITIVO, "
            "VALOR) VALUES (1, 1, '01', '10.04.2012', 120000.00);"));
        // Each test gets its own descriptor over the shared connection, and the windows it builds
        // receive it through env.
        transacao = std::make_unique<TransactionDescriptor>(s_db->connection());
        env = {&s_db->connection(), transacao.get()};
    }

    // Every save, delete or cancel a window made must have ended its transaction by the time the
    // test finishes.
    void TearDown() override { EXPECT_FALSE(transacao->inTransaction()); }

    static db::Connection &db() { return s_db->connection(); }

    // Returns the first column of the first row as text, so counts and values are compared as
    // strings; for example, COUNT(*) over the two fixture works gives "2".
    static QString scalar(const QString &sql) { return db::queryValue(db(), sql).toString(); }

    // Shows the window as the main window would and makes it active, so
    // focus moves as it does for a user.
    static void showActive(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        // The focus checks use QApplication::focusWidget, which only points inside the active
        // window, so the wait has to finish before focus is compared.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Focuses the edit and selects its text so the keystrokes replace the old text, as a user
    // typing over a field would. An empty text is sent as a Delete of the selection, because
    // keyClicks with an empty string sends no key at all.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    static QAbstractButton *button(const QWidget &w, const char *name)
    {
        return child<QAbstractButton>(w, QString::fromLatin1(name));
    }

    // Static because the database is built once in SetUpTestSuite and shared by every test of both
    // fixtures.
    static test::TempDatabase *s_db;
    std::unique_ptr<TransactionDescriptor> transacao;
    RegisterEnvironment env;
    // As fixture members, the recorders are in place before any window a test builds and are
    // removed only after the test body's windows are destroyed; every box and dialog in these
    // tests goes through them.
    BoxRecorder boxes;
    DialogRecorder dialogs;
};

test::TempDatabase *WorksRegisters::s_db = nullptr;

// ---------------------------------------------------------------- layout

TEST_F(WorksRegisters, WindowsOpenInBrowseModeWithTheirTitlesAndNewestRowFirst)
{
    // The fields are a factory for a fresh window, the text of its title strip, the table it
    // edits, and the grid headers expected, in SELECT order.
    struct Case {
        std::function<PanelRegisterWindow *()> make;
        const char *title;
        const char *table;
        QStringList columns;
    };
    const Case cases[] = {
        {[&] { return new TFrmCadObra(env); },
         "Cadastro de Obras",
         "QUORV_OBRA",
         {"CODIGO", "DESCRICAO", "OBJETIVO", "LOCALIZACAO", "CODCIDADE", "FONTE1", "VLR_FONTE1",
          "FONTE2", "VLR_FONTE2", "FONTE3", "VLR_FONTE3", "VLRORCAMENTO", "PROJETOEXISTENTE", "OBS",
          "EMPRESA", "MES", "ANO"}},
        {[&] { return new TFrmContratoObra(env); },
         "Contrato de Obras",
         "QUORV_CONTOBRA",
         {"CODIGO", "CODOBRA", "SERVICO", "PROCLICIT", "EMPRESA", "CNPJ", "NUMEROCONTRATO",
          "VALORCONTRATO", "EXECUTADOEXERCICIO", "AEXECUTAR", "INICIOCONTRATO", "FIMCONTRATO",
          "ART", "ISS", "CMA", "INSS", "FISCALCONTRATO", "MES", "ANO"}},
        {[&] { return new TFrmAcompObra(env); },
         "Acompanhamento de Obras",
         "QUORV_ACOMPOBRA",
         {"CODIGO", "CODCONTOBRA", "DATAEVENTO", "RESPONSAVEIS", "SITOBRA", "JUSTIFICATIVA"}},
        {[&] { return new TFrmAditObra(env); },
         "Cadastro de Aditivos de Contrato",
         "QUORV_ADITOBRA",
         {"CODIGO", "CODCONTOBRA", "NUMEROADITIVO", "DATAADITIVO", "PRAZO", "PRAZOADITADO", "VALOR",
          "ART", "MOTIVO", "VALORADITADO"}},
    };
    // Each window is built fresh and is expected to open in browse mode.
    for (const Case &c : cases) {
        std::unique_ptr<PanelRegisterWindow> w(c.make());
        w->show();
        SCOPED_TRACE(c.title);
        // The window title is the same for every register; the register's own name is on the title
        // strip instead.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("QUORV"));
        EXPECT_EQ(w->findChild<TitleStrip *>()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->DspObraGetTableName(), QString::fromLatin1(c.table));
        EXPECT_EQ(button(*w, "RzBitBtn1")->text(), QStringLiteral("Incluir"));
        EXPECT_EQ(button(*w, "BTNALTERA")->text(), QStringLiteral("Alterar"));
        EXPECT_EQ(button(*w, "RzBitBtn3")->text(), QStringLiteral("Excluir"));
        EXPECT_EQ(button(*w, "BtnConfirma")->text(), QStringLiteral("Confirmar"));
        EXPECT_EQ(button(*w, "BtnFechar")->text(), QStringLiteral("Fechar"));
        // Confirmar is only enabled in edit mode.
        EXPECT_FALSE(button(*w, "BtnConfirma")->isEnabled());
        EXPECT_FALSE(w->isEditMode());
        // DBEdit4 is each window's first edit and holds the foreign key: the entity for works, the
        // work for contracts, and the contract for follow-ups and additives, as the required-field
        // messages show. In browse mode it is disabled and painted in the button colour.
        auto *key = child<QLineEdit>(*w, QStringLiteral("DBEdit4"));
        EXPECT_FALSE(key->isEnabled());
        EXPECT_EQ(baseOf(key), buttonFace());
        // The tool button that opens the entity pick list is disabled in browse mode as well.
        EXPECT_FALSE(child<QToolButton>(*w, QStringLiteral("locempresa"))->isEnabled());
        auto *grid = child<QTableView>(*w, QStringLiteral("DBGrid1"));
        EXPECT_TRUE(grid->isEnabled());
        // The grid keeps the normal base colour because it is the usable control in browse mode.
        EXPECT_EQ(baseOf(grid), windowColour());
        QStringList headers;
        // The headers are the raw column names, in the order the window's SELECT lists them.
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            headers << grid->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(headers, c.columns);
        ASSERT_GE(grid->model()->rowCount(), 1);
        // The view was told of every row read.
        EXPECT_EQ(grid->verticalHeader()->count(), grid->model()->rowCount());
        // The first row holds the highest code, which shows that the grid is read newest first.
        EXPECT_EQ(
            grid->model()->index(0, 0).data().toString(),
            scalar(QStringLiteral("SELECT MAX(CODIGO) FROM ") + QString::fromLatin1(c.table)));
    }
}

TEST_F(WorksRegisters, EditsCarryTheirLabelsAndFields)
{
    TFrmCadObra w(env);
    const std::pair<const char *, const char *> labels[] = {
        {"DBEdit4", "Entidade"},
        {"DBEditDESCRICAO", "Descrição da Obra"},
        {"DBEditOBJETIVO", "Objetivo da Obra"},
        {"DBEditLOCALIZACAO", "Localização"},
        {"DBEditCODCIDADE", "IdCidade"},
        {"DBEditFONTE1", "Fonte1"},
        {"DBEditVLR_FONTE1", "Valor Fonte1"},
        {"DBEditFONTE2", "Fonte2"},
        {"DBEditVLR_FONTE2", "Valor Fonte2"},
        {"DBEditFONTE3", "Fonte3"},
        {"DBEditVLR_FONTE3", "Valor Fonte3"},
        {"DBEditVLRORCAMENTO", "Orçamento Base"},
        {"DBEditPROJETOEXISTENTE", "Projetos Existentes"},
        {"DBEditOBS", "Observações"},
        {"DBEditMES", "Mês/Ano Refer."},
    };
    // Labels are matched to edits through their buddy, so a label attached to the wrong edit shows
    // as a mismatch. An edit with no buddy label gets an empty string from value().
    QHash<QWidget *, QString> byBuddy;
    for (QLabel *l : w.findChildren<QLabel *>())
        if (l->buddy())
            byBuddy.insert(l->buddy(), l->text());
    for (const auto &[edit, label] : labels) {
        auto *e = child<QWidget>(w, QString::fromLatin1(edit));
        EXPECT_EQ(byBuddy.value(e), QString::fromUtf8(label)) << edit;
    }
    // dataField names the column the edit is bound to; the entity edit is bound to EMPRESA.
    EXPECT_EQ(child<DBEdit>(w, QStringLiteral("DBEdit4"))->dataField(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(child<DBEdit>(w, QStringLiteral("DBEditANO"))->dataField(), QStringLiteral("ANO"));

    TFrmAcompObra acomp(env);
    auto *situacao = child<DBRadioGroup>(acomp, QStringLiteral("DBRadioGroupSITOBRA"));
    EXPECT_EQ(situacao->title(), QStringLiteral("Situação da Obra"));
    // Seven situations laid out in two columns. The stored values are the codes "1" to "7", so
    // button i stores the code i+1.
    EXPECT_EQ(situacao->columns(), 2);
    ASSERT_EQ(situacao->buttons().size(), 7);
    EXPECT_EQ(situacao->buttons()[1]->text(), QStringLiteral("2 - Emitido OS Augardando Inicio"));
    EXPECT_EQ(situacao->values(), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
}

// ------------------------------------------------------------ save protocol

TEST_F(WorksRegisters, RequiredFieldsAreCheckedInOrderWithMessageAndFocus)
{
    // The fields are the edit expected to hold focus after the warning, the text that fills it,
    // and the warning's text. The steps follow the order in which the window checks its fields, so
    // each click reaches the next empty field only after the earlier ones are filled.
    struct Step {
        const char *edit;
        const char *fill; // what makes it non-empty for the next step
        const char *message;
    };
    struct Case {
        std::function<PanelRegisterWindow *()> make;
        const char *table;
        QList<Step> steps;
    };
    const Case cases[] = {
        {[&] { return new TFrmCadObra(env); },
         "QUORV_OBRA",
         {{"DBEdit4", "1", "Campo Entidade Obrigatório!!!"},
          {"DBEditOBJETIVO", "ESCOLA", "Campo Objetivo da Obra Obrigatório!!!"},
          {"DBEditLOCALIZACAO", "CENTRO", "Campo Localização da Obra Obrigatório!!!"},
          {"DBEditCODCIDADE", "280670", "Campo Código da Cidade Obrigatório!!!"},
          {"DBEditMES", "03", "Campo Mês Obrigatório!!!"},
          {"DBEditANO", "2012", "Campo Ano Obrigatório!!!"}}},
        {[&] { return new TFrmContratoObra(env); },
         "QUORV_CONTOBRA",
         {{"DBEdit4", "1", "Campo Obra Obrigatório!!!"},
          {"DBEditMES", "03", "Campo Mês Obrigatório!!!"},
          {"DBEditANO", "2012", "Campo Ano Obrigatório!!!"}}},
        {[&] { return new TFrmAcompObra(env); },
         "QUORV_ACOMPOBRA",
         {{"DBEdit4", "1", "Campo Codigo do Contrato Obrigatório!!!"},
          {"DBEditRESPONSAVEIS", "MARIA", "Campo Responsável Obrigatório!!!"},
          {"DBDateDATAEVENTO", "05/03/2012", "Campo Data Evento Obrigatório!!!"}}},
        {[&] { return new TFrmAditObra(env); },
         "QUORV_ADITOBRA",
         {{"DBEdit4", "1", "Campo Código do Contrato Obrigatório!!!"},
          {"DBEditNUMEROADITIVO", "02", "Campo Número do Aditivo Obrigatório!!!"}}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<PanelRegisterWindow> w(c.make());
        SCOPED_TRACE(c.table);
        showActive(w.get());
        const QString count =
            QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(c.table);
        const QString before = scalar(count);
        // Incluir puts the window into edit mode, moves focus to the key edit, and turns Fechar
        // into Cancelar.
        button(*w, "RzBitBtn1")->click();
        ASSERT_TRUE(w->isEditMode());
        EXPECT_EQ(QApplication::focusWidget(), w->findChild<QWidget *>(QStringLiteral("DBEdit4")));
        EXPECT_EQ(button(*w, "BtnFechar")->text(), QStringLiteral("Cancela&r"));
        for (const Step &s : c.steps) {
            // Cleared so that each click's single warning can be checked alone.
            boxes.requests.clear();
            button(*w, "BtnConfirma")->click();
            // Exactly one warning per click: the check stops at the first empty required field.
            ASSERT_EQ(boxes.requests.size(), 1) << s.edit;
            EXPECT_EQ(boxes.requests[0].text, QString::fromUtf8(s.message));
            EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
            EXPECT_EQ(boxes.requests[0].icon, QMessageBox::Warning);
            EXPECT_EQ(boxes.requests[0].buttons, QMessageBox::Ok);
            auto *edit = child<QLineEdit>(*w, QString::fromLatin1(s.edit));
            EXPECT_EQ(QApplication::focusWidget(), edit) << s.edit;
            EXPECT_TRUE(w->isEditMode());
            // Nothing is written while any required field is empty.
            EXPECT_EQ(scalar(count), before);
            if (QString::fromLatin1(s.edit).startsWith(QLatin1String("DBDate")))
                edit->setText(QString::fromLatin1(s.fill));
            else
                type(edit, QString::fromLatin1(s.fill));
        }
        // Every required field filled: saved.
        boxes.requests.clear();
        // With every required field filled, the same click saves: one success box, one row more,
        // and the window back in browse mode.
        button(*w, "BtnConfirma")->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
        EXPECT_EQ(scalar(count).toInt(), before.toInt() + 1);
        EXPECT_FALSE(w->isEditMode());
        w->close();
    }
}

TEST_F(WorksRegisters, IncludeAndSaveShowsTheNewRowOnTopWithTheDatabasesCode)
{
    TFrmCadObra w(env);
    showActive(&w);
    auto *grid = child<QTableView>(w, QStringLiteral("DBGrid1"));
    button(w, "RzBitBtn1")->click();
    // The new row starts with code 0, shown last until saved.
    EXPECT_EQ(w.table().value(QStringLiteral("CODIGO")).toInt(), 0);
    // Three rows are shown: the two fixture works plus the new, unsaved one.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // The edits are enabled in edit mode and take the normal base colour.
    EXPECT_EQ(baseOf(child<QWidget>(w, QStringLiteral("DBEditOBJETIVO"))), windowColour());
    // The grid is frozen while a row is being edited.
    EXPECT_FALSE(grid->isEnabled());

    type(child<QLineEdit>(w, QStringLiteral("DBEdit4")), QStringLiteral("2"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditDESCRICAO")),
         QStringLiteral("CRECHE MUNICIPAL"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditOBJETIVO")),
         QStringLiteral("EDUCAÇÃO INFANTIL"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditLOCALIZACAO")), QStringLiteral("BAIRRO NOVO"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditCODCIDADE")), QStringLiteral("280670"));
    // Money is typed in Brazilian form, with dots grouping thousands and a comma marking decimals.
    // "1.234.567.890.123,45" is stored as 1234567890123.45, and "-1,5" as -1.50 with two decimals,
    // as the concatenated query below shows.
    type(child<QLineEdit>(w, QStringLiteral("DBEditVLR_FONTE1")),
         QStringLiteral("1.234.567.890.123,45"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditVLR_FONTE2")), QStringLiteral("-1,5"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditMES")), QStringLiteral("04"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditANO")), QStringLiteral("2012"));
    button(w, "BtnConfirma")->click();
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    // A successful save is announced with the caption "Informação", while the required-field
    // warnings use "Atenção".
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Informação"));

    // The database numbered it: a code above the existing ones, not the 0 sent.
    const QString code = scalar(QStringLiteral("SELECT MAX(CODIGO) FROM QUORV_OBRA"));
    // Only a lower bound is checked, because the exact code is whatever the database assigned.
    EXPECT_GT(code.toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_OBRA")), QStringLiteral("3"));
    // The columns are joined with || so that several of them can be checked in one scalar query.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO || '|' || VLR_FONTE1 || '|' || VLR_FONTE2 "
                                    "|| '|' || EMPRESA FROM QUORV_OBRA WHERE CODIGO = ") +
                     code),
              QStringLiteral("CRECHE MUNICIPAL|1234567890123.45|-1.50|2"));
    // Back in browse mode, re-read: the new row on top with its code.
    EXPECT_FALSE(w.isEditMode());
    EXPECT_EQ(button(w, "BtnFechar")->text(), QStringLiteral("Fecha&r"));
    // Still three rows after the re-read: the row that was shown with code 0 was replaced by the
    // saved one, not added to.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), code);
    // Column 6, VLR_FONTE1, is displayed again with Brazilian grouping and a decimal comma.
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), QStringLiteral("1.234.567.890.123,45"));
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("DBEditVLR_FONTE2"))->text(),
              QStringLiteral("-1,50"));
    // No pending change remains after a successful save.
    EXPECT_EQ(w.table().changeCount(), 0);
}

TEST_F(WorksRegisters, AWorkSavedInTheWindowIsInTheNextWorksFile)
{
    {
        // The window is destroyed at the end of this block, before the generation run reads the
        // database.
        TFrmCadObra w(env);
        showActive(&w);
        button(w, "RzBitBtn1")->click();
        type(child<QLineEdit>(w, QStringLiteral("DBEdit4")), QStringLiteral("1"));
        type(child<QLineEdit>(w, QStringLiteral("DBEditDESCRICAO")),
             QStringLiteral("PAVIMENTAÇÃO DA RUA NOVA"));
        type(child<QLineEdit>(w, QStringLiteral("DBEditOBJETIVO")), QStringLiteral("MOBILIDADE"));
        type(child<QLineEdit>(w, QStringLiteral("DBEditLOCALIZACAO")), QStringLiteral("RUA NOVA"));
        type(child<QLineEdit>(w, QStringLiteral("DBEditCODCIDADE")), QStringLiteral("280670"));
        type(child<QLineEdit>(w, QStringLiteral("DBEditMES")), QStringLiteral("03"));
        type(child<QLineEdit>(w, QStringLiteral("DBEditANO")), QStringLiteral("2012"));
        button(w, "BtnConfirma")->click();
        ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    }

    // The Gerar button's run, second bimester, entity 1, works file only.
    QTemporaryDir out;
    ScriptedInteraction ui;
    RunEnvironment runEnv;
    runEnv.conexao = &db();
    runEnv.interaction = &ui;
    RunInputs in;
    in.entityCode = 1;
    // Index 1 is the second bimester, the one that holds month 03, the month given to the work
    // saved above.
    in.bimesterIndex = 1;
    in.outputFolder = out.path() + u'/';
    in.files = {CourtFile::Obras};
    GenerationRun run(runEnv);
    // Any result but Failed passes; on failure, the texts the scripted interaction collected are
    // printed.
    ASSERT_NE(run.run(in), RunResult::Failed) << ui.texts().join(u'|').toStdString();
    QFile file(out.filePath(QStringLiteral("OBRAS.TXT")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is decoded from CP1252 so that the accented description can be matched.
    EXPECT_TRUE(fromCp1252(file.readAll()).contains(QStringLiteral("PAVIMENTAÇÃO DA RUA NOVA")));
}

TEST_F(WorksRegisters, AlterThenCancelLeavesTheDatabaseAndAlterThenConfirmWrites)
{
    TFrmCadObra w(env);
    showActive(&w);
    auto *descricao = child<QLineEdit>(w, QStringLiteral("DBEditDESCRICAO"));
    // The grid is newest first, so work 2 is the current row when the window opens.
    ASSERT_EQ(descricao->text(), QStringLiteral("PLENÁRIO")); // newest row is current

    button(w, "BTNALTERA")->click();
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<QWidget *>(QStringLiteral("DBEdit4")));
    type(descricao, QStringLiteral("PLENÁRIO NOVO"));
    // In edit mode this button reads Cancelar.
    button(w, "BtnFechar")->click(); // Cancelar
    EXPECT_FALSE(w.isEditMode());
    EXPECT_EQ(button(w, "BtnFechar")->text(), QStringLiteral("Fecha&r"));
    EXPECT_EQ(descricao->text(), QStringLiteral("PLENÁRIO"));
    EXPECT_FALSE(descricao->isEnabled());
    // Cancelling restores the edit from the table and writes nothing; no box is asked either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM QUORV_OBRA WHERE CODIGO = 2")),
              QStringLiteral("PLENÁRIO"));
    EXPECT_TRUE(boxes.requests.isEmpty());

    // A double-click in the grid presses Alterar.
    auto *grid = child<QTableView>(w, QStringLiteral("DBGrid1"));
    // Row 1 of a newest-first grid is work 1, and the window's current record follows the grid's
    // selection.
    grid->selectRow(1);
    ASSERT_EQ(w.table().value(QStringLiteral("CODIGO")).toInt(), 1);
    // Called directly: this is the slot a double-click in the grid runs, and it presses Alterar.
    w.DBGrid1DblClick();
    ASSERT_TRUE(w.isEditMode());
    type(descricao, QStringLiteral("REFORMA GERAL DA UBS"));
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM QUORV_OBRA WHERE CODIGO = 1")),
              QStringLiteral("REFORMA GERAL DA UBS"));

    // Confirmar without any change saves nothing and still succeeds.
    boxes.requests.clear();
    // Alterar followed at once by Confirmar has nothing to write, yet it still reports success and
    // returns to browse mode.
    button(w, "BTNALTERA")->click();
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    EXPECT_FALSE(w.isEditMode());

    // Fechar in browse mode closes the window.
    button(w, "BtnFechar")->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WorksRegisters, AlterAndDeleteOnAnEmptyTableOnlyInform)
{
    // The table is emptied before the window is built, so the window reads no rows.
    s_db->runScript(QStringLiteral("DELETE FROM QUORV_ADITOBRA;"));
    TFrmAditObra w(env);
    w.show();
    button(w, "BTNALTERA")->click();
    button(w, "RzBitBtn3")->click();
    // Both buttons only inform the user, and neither enters edit mode.
    EXPECT_EQ(boxes.texts(),
              QStringList({QStringLiteral("Não existem registros para alterar!!!"),
                           QStringLiteral("Não existem registros para excluir!!!")}));
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Informação"));
    EXPECT_FALSE(w.isEditMode());
}

TEST_F(WorksRegisters, DeleteAsksAndWritesOnlyOnYes)
{
    TFrmAcompObra w(env);
    w.show();
    // The queued No answers the confirmation question.
    boxes.answers = {QMessageBox::No};
    button(w, "RzBitBtn3")->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text, QStringLiteral("Deseja realmente Excluir o Registro?"));
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(boxes.requests[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // The default button is No, so a box answered by default keeps the row.
    EXPECT_EQ(boxes.requests[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_ACOMPOBRA")), QStringLiteral("1"));
    // recordCount is what the window holds, separate from the database count checked above.
    EXPECT_EQ(w.table().recordCount(), 1);

    boxes.requests.clear();
    // Yes confirms the delete, so a second box follows, reporting success.
    boxes.answers = {QMessageBox::Yes};
    button(w, "RzBitBtn3")->click();
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Deseja realmente Excluir o Registro?"),
                                          QStringLiteral("Registro Excluído com Sucesso!!!")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_ACOMPOBRA")), QStringLiteral("0"));
    EXPECT_EQ(w.table().recordCount(), 0);
}

TEST_F(WorksRegisters, DeletingAWorkThatHasContractsFailsAndKeepsTheRow)
{
    TFrmCadObra w(env);
    w.show();
    auto *grid = child<QTableView>(w, QStringLiteral("DBGrid1"));
    grid->selectRow(1); // work 1, which has a contract
    boxes.answers = {QMessageBox::Yes};
    button(w, "RzBitBtn3")->click();
    // The first box is the confirmation, the second is the error.
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests[1].text, QStringLiteral("Erro ao Excluir o Regitro!!!"));
    EXPECT_EQ(boxes.requests[1].icon, QMessageBox::Critical);
    // The row stays in the database because a contract refers to work 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_OBRA WHERE CODIGO = 1")),
              QStringLiteral("1"));
    // Gone from the grid until the table is read again.
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

TEST_F(WorksRegisters, ARefusedSaveStaysPendingAndIsAppliedOnceFixed)
{
    TFrmCadObra w(env);
    showActive(&w);
    button(w, "RzBitBtn1")->click();
    // An entity TABEMPRESA lacks: the pick list opens; Cancelar keeps it.
    auto *key = child<QLineEdit>(w, QStringLiteral("DBEdit4"));
    type(key, QStringLiteral("99"));
    // Tab leaves the key edit and checks the typed entity. dialogs.act is unset, so the recorder
    // rejects the pick list as Cancelar would, and 99 stays in the edit.
    QTest::keyClick(key, Qt::Key_Tab);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TFrmLocEmpresa")});
    EXPECT_EQ(key->text(), QStringLiteral("99"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditOBJETIVO")), QStringLiteral("SANEAMENTO"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditLOCALIZACAO")), QStringLiteral("ZONA RURAL"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditCODCIDADE")), QStringLiteral("280670"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditMES")), QStringLiteral("05"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditANO")), QStringLiteral("2012"));

    // With entity 99 the database refuses the insert, and the error box uses the caption "Erro".
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Erro ao Gravar o Regitro!!!")});
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Erro"));
    EXPECT_TRUE(w.isEditMode());
    // The refused row stays as one pending change, and the window stays in edit mode so it can be
    // fixed.
    EXPECT_EQ(w.table().changeCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_OBRA")), QStringLiteral("2"));

    // Fixing the entity and confirming again writes the pending row.
    boxes.requests.clear();
    // Only the key is retyped, without Tab, so no pick list opens. Confirmar then applies the same
    // pending row: the count goes from 2 to 3 and no further.
    type(key, QStringLiteral("2"));
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_OBRA")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OBJETIVO || '|' || EMPRESA FROM QUORV_OBRA "
                                    "WHERE CODIGO = (SELECT MAX(CODIGO) FROM QUORV_OBRA)")),
              QStringLiteral("SANEAMENTO|2"));
    EXPECT_FALSE(w.isEditMode());
}

TEST_F(WorksRegisters, CancelAfterARefusedSaveDropsTheChange)
{
    TFrmContratoObra w(env);
    showActive(&w);
    // The lock is set after the window has read its rows, so only the save meets it.
    s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S';"));
    button(w, "BTNALTERA")->click();
    type(child<QLineEdit>(w, QStringLiteral("DBEditSERVICO")), QStringLiteral("DEMOLIÇÃO"));
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Erro ao Gravar o Regitro!!!")});
    // The refused change stays pending until it is either confirmed again or cancelled.
    EXPECT_EQ(w.table().changeCount(), 1);

    button(w, "BtnFechar")->click(); // Cancelar
    EXPECT_FALSE(w.isEditMode());
    // Cancelar drops the pending change, and the edit shows the stored value again.
    EXPECT_EQ(w.table().changeCount(), 0);
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("DBEditSERVICO"))->text(),
              QStringLiteral("REFORMA E AMPLIAÇÃO"));

    // With the lock lifted, a later save has nothing of the cancelled change.
    s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N';"));
    boxes.requests.clear();
    button(w, "BTNALTERA")->click();
    // Alterar and Confirmar with no typing: this save would write the cancelled text if it had
    // survived the cancel.
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT SERVICO FROM QUORV_CONTOBRA WHERE CODIGO = 1")),
              QStringLiteral("REFORMA E AMPLIAÇÃO"));
}

// Two windows change the same contract: the second save is refused, says
// why, and the first change stays.
TEST_F(WorksRegisters, ASaveOverAnotherWindowsChangeIsRefusedAndSaysWhy)
{
    TFrmContratoObra first(env);
    TFrmContratoObra second(env);
    showActive(&first);
    showActive(&second);
    // Both windows open on their newest row, contract 1, the only contract in the fixture.
    button(first, "BTNALTERA")->click();
    button(second, "BTNALTERA")->click();
    type(child<QLineEdit>(first, QStringLiteral("DBEditSERVICO")), QStringLiteral("PINTURA"));
    type(child<QLineEdit>(second, QStringLiteral("DBEditSERVICO")), QStringLiteral("TELHADO"));

    button(first, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    boxes.requests.clear();
    button(second, "BtnConfirma")->click();
    // The refusal joins the usual error text, two carriage returns, and the text RegisterData
    // gives for a row changed by another window.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Erro ao Gravar o Regitro!!!\r\r") +
                                         RegisterData::changedByAnotherText()});
    // The second window stays in edit mode with its change unsaved.
    EXPECT_TRUE(second.isEditMode());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SERVICO FROM QUORV_CONTOBRA WHERE CODIGO = 1")),
              QStringLiteral("PINTURA"));

    // Cancelled and read again, the second window shows the first change.
    button(second, "BtnFechar")->click();
    // Cancelling re-reads the table, so the second window now shows the value the first window
    // saved.
    EXPECT_EQ(child<QLineEdit>(second, QStringLiteral("DBEditSERVICO"))->text(),
              QStringLiteral("PINTURA"));
}

// ------------------------------------------------------ key check, pick list

TEST_F(WorksRegisters, UnknownKeyOpensThePickListWhoseChoiceFillsTheKey)
{
    TFrmContratoObra w(env);
    showActive(&w);
    button(w, "RzBitBtn1")->click();
    auto *key = child<QLineEdit>(w, QStringLiteral("DBEdit4"));

    // Leaving it empty checks nothing.
    QTest::keyClick(key, Qt::Key_Tab);
    // Tab from an empty key edit opens no pick list.
    EXPECT_TRUE(dialogs.shown.isEmpty());

    QStringList rows;
    // The pick list checks itself while it is open. The FrmLocObra global points to it, its grid
    // lists the works newest first with all 17 columns, selecting row 1 makes work 1 current, and
    // Confirmar accepts the choice.
    dialogs.act = [&](QDialog *d) {
        auto *pick = static_cast<PickListWindow *>(d);
        EXPECT_EQ(FrmLocObra, d);
        EXPECT_EQ(d->findChild<TitleStrip *>()->text(), QStringLiteral("Pesquisa Obras"));
        auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            rows << grid->model()->index(r, 0).data().toString();
        EXPECT_EQ(grid->model()->columnCount(), 17);
        grid->selectRow(1);
        EXPECT_EQ(pick->table().value(QStringLiteral("CODIGO")).toInt(), 1);
        d->findChild<QAbstractButton *>(QStringLiteral("BtnConfirma"))->click();
    };
    // 77 is not the code of any work, so leaving the edit opens the list.
    type(key, QStringLiteral("77"));
    QTest::keyClick(key, Qt::Key_Tab);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TFrmLocObra")});
    EXPECT_EQ(rows, QStringList({"2", "1"}));
    // The chosen code fills both the edit and the CODOBRA field of the row being edited, and focus
    // returns to the key edit.
    EXPECT_EQ(key->text(), QStringLiteral("1"));
    EXPECT_EQ(w.table().value(QStringLiteral("CODOBRA")).toInt(), 1);
    EXPECT_EQ(QApplication::focusWidget(), key);
    // The global is reset once the list has been freed.
    EXPECT_EQ(FrmLocObra, nullptr); // freed after use

    // A key that exists opens nothing.
    dialogs.shown.clear();
    // Work 2 exists, so leaving the edit passes the check without a list.
    type(key, QStringLiteral("2"));
    QTest::keyClick(key, Qt::Key_Tab);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(WorksRegisters, EveryUnknownKeyOpensThePickListAgain)
{
    TFrmContratoObra w(env);
    showActive(&w);
    button(w, "RzBitBtn1")->click();
    auto *key = child<QLineEdit>(w, QStringLiteral("DBEdit4"));
    ASSERT_EQ(QApplication::focusWidget(), key);
    // The real modal loop, as a user meets it: the list is cancelled.
    QStringList opened;
    // Runs the real exec. The zero-delay timer is queued with the dialog as its context, so it
    // fires inside exec's loop and clicks BtnCancela. The runner this replaces, the
    // DialogRecorder's, is kept so it can be put back afterwards.
    const DialogRunner recorder = setDialogRunner([&](QDialog *d) {
        opened << d->objectName();
        QTimer::singleShot(
            0, d, [d] { d->findChild<QAbstractButton *>(QStringLiteral("BtnCancela"))->click(); });
        return d->exec();
    });
    // Each of three unknown codes, typed after the previous list was cancelled, must open the list
    // again.
    for (const char *code : {"77", "88", "99"}) {
        SCOPED_TRACE(code);
        // The focus is back in the key edit; the user types over its text.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_EQ(focus, key);
        key->selectAll();
        QTest::keyClicks(focus, QString::fromLatin1(code));
        QTest::keyClick(focus, Qt::Key_Tab);
        // Lets queued events run before the next round checks the focus.
        QCoreApplication::processEvents();
        // Cancelling the list keeps the typed text.
        EXPECT_EQ(key->text(), QString::fromLatin1(code));
    }
    setDialogRunner(recorder);
    EXPECT_EQ(opened, QStringList(3, QStringLiteral("TFrmLocObra")));
}

TEST_F(WorksRegisters, EntityPickListListsEntitiesAndADoubleClickChooses)
{
    TFrmCadObra w(env);
    showActive(&w);
    button(w, "RzBitBtn1")->click();
    // The entity pick list has two columns with Portuguese headers and lists two entities.
    dialogs.act = [&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Pesquisa Entidades"));
        auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        ASSERT_EQ(grid->model()->columnCount(), 2);
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("Entidade"));
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        // 48 and 384 pixels, or what the title needs in this system's font.
        const QFontMetrics fm = grid->fontMetrics();
        // For example, if the title text measures 40 pixels, the width is max(48, 52), which is
        // 52.
        EXPECT_EQ(grid->columnWidth(0),
                  qMax(48, fm.horizontalAdvance(QStringLiteral("Entidade")) + 12));
        EXPECT_EQ(grid->columnWidth(1), 384);
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->index(1, 1).data().toString(),
                  QStringLiteral("CÂMARA MUNICIPAL DE SANTA LUZIA DO OESTE"));
        // The first click selects the cell; the double-click then chooses that row and closes the
        // list.
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Calls the slot the entity tool button runs; the window is in edit mode, where that button is
    // enabled.
    w.locempresaClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TFrmLocEmpresa")});
    // Row 1 of the entity list is entity 2, so its code fills the key edit.
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("DBEdit4"))->text(), QStringLiteral("2"));

    // Cancelar leaves what is there.
    dialogs.act = [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); };
    // Escape rejects the list and leaves the key edit unchanged.
    w.locempresaClick();
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("DBEdit4"))->text(), QStringLiteral("2"));
}

// ---------------------------------------------------------------- keyboard

TEST_F(WorksRegisters, EnterDownAndUpWalkTheTabOrder)
{
    TFrmCadObra w(env);
    showActive(&w);
    button(w, "RzBitBtn1")->click();
    const QStringList order = {"DBEdit4",
                               "DBEditDESCRICAO",
                               "DBEditOBJETIVO",
                               "DBEditLOCALIZACAO",
                               "DBEditCODCIDADE",
                               "DBEditFONTE1",
                               "DBEditVLR_FONTE1",
                               "DBEditFONTE2",
                               "DBEditVLR_FONTE2",
                               "DBEditFONTE3",
                               "DBEditVLR_FONTE3",
                               "DBEditVLRORCAMENTO",
                               "DBEditPROJETOEXISTENTE",
                               "DBEditOBS",
                               "DBEditMES",
                               "DBEditANO",
                               "BtnConfirma"};
    // Entity 1 exists, so leaving the key edit with Return opens no pick list.
    type(child<QLineEdit>(w, QStringLiteral("DBEdit4")), QStringLiteral("1"));
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget *from = QApplication::focusWidget();
        ASSERT_EQ(from->objectName(), order[i]);
        // Even steps press Return and odd steps press Down, so both keys are tried along the whole
        // order: Return from DBEdit4, Down from DBEditDESCRICAO, and so on.
        QTest::keyClick(from, i % 2 ? Qt::Key_Down : Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i + 1]);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()); // entity 1 exists
    auto *obs = child<QLineEdit>(w, QStringLiteral("DBEditOBS"));
    obs->setFocus(Qt::OtherFocusReason);
    // Up moves back to the previous edit in the tab order.
    QTest::keyClick(obs, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("DBEditPROJETOEXISTENTE"));
    // Up from the first edit wraps round to the last tab stop that can take
    // the focus (the grid is frozen in edit mode).
    auto *key = child<QLineEdit>(w, QStringLiteral("DBEdit4"));
    key->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(key, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("RzBitBtn3"));
}

TEST_F(WorksRegisters, AdditiveDateEditIsLeftOutOfEnterNavigation)
{
    TFrmAditObra w(env);
    showActive(&w);
    button(w, "RzBitBtn1")->click();
    auto *numero = child<QLineEdit>(w, QStringLiteral("DBEditNUMEROADITIVO"));
    numero->setFocus(Qt::OtherFocusReason);
    // Return moves on from the number edit into the date edit.
    QTest::keyClick(numero, Qt::Key_Return);
    auto *date = child<QLineEdit>(w, QStringLiteral("DBDateDATAADITIVO"));
    ASSERT_EQ(QApplication::focusWidget(), date);
    // In the date edit Return does not move the focus, but Tab moves it on to DBEditPRAZO.
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), date);
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("DBEditPRAZO"));
}

// ------------------------------------------------------------ follow-ups

TEST_F(WorksRegisters, NewFollowUpStartsAtSituationOneAndSavesTheChosenSituation)
{
    TFrmAcompObra w(env);
    showActive(&w);
    button(w, "RzBitBtn1")->click();
    auto *situacao = child<DBRadioGroup>(w, QStringLiteral("DBRadioGroupSITOBRA"));
    // A new row starts at situation 1, both in the radio group and in the table's value.
    EXPECT_TRUE(situacao->buttons()[0]->isChecked());
    EXPECT_EQ(w.table().value(QStringLiteral("SITOBRA")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(situacao->isEnabled());

    type(child<QLineEdit>(w, QStringLiteral("DBEdit4")), QStringLiteral("1"));
    type(child<QLineEdit>(w, QStringLiteral("DBEditRESPONSAVEIS")), QStringLiteral("JOANA"));
    // The fifth button stores the code "5" in the table at once, before any save.
    situacao->buttons()[4]->click();
    EXPECT_EQ(w.table().value(QStringLiteral("SITOBRA")).toString(), QStringLiteral("5"));
    auto *date = child<QLineEdit>(w, QStringLiteral("DBDateDATAEVENTO"));
    date->setFocus(Qt::OtherFocusReason);
    // The cursor goes to the start and only digits are typed; the edit supplies the separators.
    // The stored value comes back in year-month-day order, as the query below shows.
    date->home(false);
    QTest::keyClicks(date, QStringLiteral("31032012"));
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Registro Gravado com Sucesso!!!")});
    // CODIGO <> 1 skips the fixture row and selects the new one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITOBRA || '|' || DATAEVENTO || '|' || RESPONSAVEIS "
                                    "FROM QUORV_ACOMPOBRA WHERE CODIGO <> 1")),
              QStringLiteral("5|2012-03-31|JOANA"));
    // Back in browse mode, the radio group is disabled again.
    EXPECT_FALSE(situacao->isEnabled());
}

TEST_F(WorksRegisters, ATextTheFieldDoesNotTakeIsRefusedWithAWarning)
{
    TFrmContratoObra w(env);
    showActive(&w);
    button(w, "BTNALTERA")->click();
    auto *inicio = child<QLineEdit>(w, QStringLiteral("DBDateINICIOCONTRATO"));
    // An impossible day is written straight into the date edit.
    inicio->setText(QStringLiteral("31/02/2012"));
    button(w, "BtnConfirma")->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    // The warning names the column that refused the text, and focus is put on that edit.
    EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("INICIOCONTRATO")))
        << boxes.requests[0].text.toStdString();
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(QApplication::focusWidget(), inicio);
    // The fixture contract has no start date, so the NULL remaining shows that nothing was
    // written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QUORV_CONTOBRA WHERE INICIOCONTRATO IS "
                                    "NULL")),
              QStringLiteral("1"));
    // Cancelar takes the window out of edit mode before it is destroyed.
    button(w, "BtnFechar")->click();
}

// ---------------------------------------------------------------- painting

TEST_F(WorksRegisters, RowsArePaintedOddEvenAndHighlighted)
{
    TFrmCadObra w(env);
    showActive(&w);
    auto *grid = child<QTableView>(w, QStringLiteral("DBGrid1"));
    auto *delegate = w.gridLink()->rowDelegate();
    const QColor odd(239, 239, 230), even(247, 247, 239), highlight(247, 222, 156);
    // Row numbers passed here start at 1: rows 1 and 3 get the odd colour and row 2 the even
    // colour.
    EXPECT_EQ(delegate->background(1, QStyle::State_None), odd);
    EXPECT_EQ(delegate->background(2, QStyle::State_None), even);
    EXPECT_EQ(delegate->background(3, QStyle::State_None), odd);
    // Selected, has-focus, or both together give the highlight.
    EXPECT_EQ(delegate->background(2, QStyle::State_Selected), highlight);
    EXPECT_EQ(delegate->background(2, QStyle::State_HasFocus), highlight);
    EXPECT_EQ(delegate->background(2, QStyle::State_Selected | QStyle::State_HasFocus), highlight);
    // Any other drawing flag keeps the row colour.
    EXPECT_EQ(delegate->background(2, QStyle::State_Selected | QStyle::State_Sunken), even);
    // The text colour is the same black for every row.
    EXPECT_EQ(RegisterRowDelegate::textColor(), QColor(Qt::black));

    // As drawn: the first row is selected, the second is not.
    const QModelIndex first = grid->model()->index(0, 1);
    const QModelIndex second = grid->model()->index(1, 1);
    // cellState reports Selected for a cell of the current row, while a cell of another row has no
    // state flags at all.
    EXPECT_TRUE(RegisterRowDelegate::cellState(grid, first) & QStyle::State_Selected);
    EXPECT_EQ(RegisterRowDelegate::cellState(grid, second), QStyle::State_None);
    // The viewport is rendered, and each colour is sampled just inside the top-right corner of the
    // cell, away from its edges.
    const QImage shot = grid->viewport()->grab().toImage();
    auto pixel = [&](const QModelIndex &i) {
        const QRect r = grid->visualRect(i);
        return QColor(shot.pixel(r.right() - 2, r.top() + 2));
    };
    EXPECT_EQ(pixel(first), highlight);
    // Grid row 1 is row number 2, so it is painted in the even colour.
    EXPECT_EQ(pixel(second), even);
    grid->selectRow(1);
    const QImage after = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(first);
    // Once the selection moves, the first row, row number 1, falls back to the odd colour.
    EXPECT_EQ(QColor(after.pixel(r.right() - 2, r.top() + 2)), odd);
}

// ------------------------------------------------------------ main window

TEST_F(WorksRegisters, CadObrasMenuOpensEachRegisterOwnedByTheMainWindow)
{
    TFrmPrincipalquorv main;
    main.setConexao(&s_db->connection());
    QList<QWidget *> parents;
    QStringList titles;
    // Each register opens in browse mode, read from the database; then Fechar closes it. Its
    // parent and strip title are recorded on the way.
    dialogs.act = [&](QDialog *d) {
        parents << d->parentWidget();
        if (auto *strip = d->findChild<TitleStrip *>())
            titles << strip->text();
        // Browse mode, read from the database, then Fechar closes it.
        auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        EXPECT_GT(grid->model()->rowCount(), 0) << d->objectName().toStdString();
        d->findChild<QAbstractButton *>(QStringLiteral("BtnFechar"))->click();
    };
    for (const char *item : {"mnuCadObra", "mnuContratoObra", "mnuAcompObra", "mnuAditObra"})
        main.findChild<QAction *>(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(dialogs.shown,
              QStringList({"TFrmCadObra", "TFrmContratoObra", "TFrmAcompObra", "TFrmAditObra"}));
    EXPECT_EQ(titles, QStringList({"Cadastro de Obras", "Contrato de Obras",
                                   "Acompanhamento de Obras", "Cadastro de Aditivos de Contrato"}));
    // Every register is created with the main window as its parent.
    EXPECT_EQ(parents, QList<QWidget *>(4, &main));
    EXPECT_TRUE(boxes.requests.isEmpty());
    // Freed when closed.
    EXPECT_EQ(FrmCadObra, nullptr);
    EXPECT_EQ(FrmAditObra, nullptr);
}

// ------------------------------------------------------ grid register window

// A grid register over the funds: only the court code is edited.
class FundosGrid : public GridRegisterWindow
{
public:
    // Builds the controls the grid register works with, four named buttons and a DBGrid1 grid,
    // before handing initGrid its settings. FUNDO is the key, and it and NOMEABREVIADO are
    // read-only, so COD_TCE is the only column that can be edited. A refused change goes to
    // TrataErros first and then to errorBox; a successful one shows successBox.
    explicit FundosGrid(const RegisterEnvironment &env) : GridRegisterWindow(env, nullptr)
    {
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"BTNALTERA", "BtnPesquisa", "BtnConfirma", "BtnFechar"}) {
            auto *b = new StyledButton(this);
            b->setObjectName(QString::fromLatin1(name));
            layout->addWidget(b);
        }
        auto *grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        layout->addWidget(grid);
        GridRegisterSettings s;
        s.selectSql =
            QStringLiteral("SELECT FUNDO, NOMEABREVIADO, COD_TCE FROM CADFUNDO ORDER BY 1");
        s.tableName = QStringLiteral("CADFUNDO");
        FieldDef fundo(QStringLiteral("FUNDO"), FieldType::Int32);
        fundo.required = true;
        s.fields = {fundo, FieldDef(QStringLiteral("NOMEABREVIADO"), FieldType::String, 60),
                    FieldDef(QStringLiteral("COD_TCE"), FieldType::String, 15)};
        s.keyFields = {QStringLiteral("FUNDO")};
        s.readOnlyFields = {QStringLiteral("FUNDO"), QStringLiteral("NOMEABREVIADO")};
        s.errorBox = {QStringLiteral("Erro ao Alterar a Entidade!"), QStringLiteral("Erro")};
        s.successBox = {QStringLiteral("Alteração efetuada com Sucesso!"),
                        QStringLiteral("Atenção")};
        s.doubleClickAlters = true;
        s.reconcileToTrataErros = true;
        initGrid(s);
    }
    // Counts the pesqClick calls, which F1 in the grid triggers only in edit mode.
    int searches = 0;

protected:
    void pesqClick() override { ++searches; }
};

class GridRegister : public WorksRegisters
{
protected:
    // Puts back the court codes these tests change, '0301' for fund 1 and none for fund 2, because
    // SetUp does not reset CADFUNDO.
    void TearDown() override
    {
        s_db->runScript(QStringLiteral("UPDATE CADFUNDO SET COD_TCE = '0301' WHERE FUNDO = 1;"
                                       "UPDATE CADFUNDO SET COD_TCE = NULL WHERE FUNDO = 2;"));
        WorksRegisters::TearDown();
    }
};

TEST_F(GridRegister, AlterEditsInTheGridAndConfirmWrites)
{
    FundosGrid w(env);
    showActive(&w);
    auto *grid = child<QTableView>(w, QStringLiteral("DBGrid1"));
    auto *pesquisa = button(w, "BtnPesquisa");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_FALSE(button(w, "BtnConfirma")->isEnabled());
    EXPECT_FALSE(pesquisa->isEnabled());
    // In browse mode the grid selects whole rows; in edit mode it selects single cells.
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, 2)) & Qt::ItemIsEditable);
    grid->setFocus();
    // F1 is ignored in browse mode, where the search button is disabled as well.
    QTest::keyClick(grid, Qt::Key_F1);
    EXPECT_EQ(w.searches, 0);

    grid->selectRow(1);
    w.DBGrid1DblClick(); // presses Alterar
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(button(w, "BtnFechar")->text(), QStringLiteral("Cancela&r"));
    EXPECT_FALSE(button(w, "BTNALTERA")->isEnabled());
    EXPECT_TRUE(pesquisa->isEnabled());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    // The key column stays read-only in edit mode, while COD_TCE becomes editable.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_F1);
    EXPECT_EQ(w.searches, 1);

    // Typed into the cell and confirmed while the editor is still open.
    const QModelIndex cell = grid->model()->index(1, 2);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("0302"));
    // Confirmar is clicked while the cell editor is still open, and the typed "0302" is still what
    // gets written.
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_TCE FROM CADFUNDO WHERE FUNDO = 2")),
              QStringLiteral("0302"));
    EXPECT_FALSE(w.isEditMode());
    EXPECT_TRUE(button(w, "BTNALTERA")->isEnabled());
    EXPECT_FALSE(pesquisa->isEnabled());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);

    // Back in browse mode, Fechar closes the window.
    button(w, "BtnFechar")->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(GridRegister, ARefusedChangeGoesThroughTrataErrosAndCancelDropsIt)
{
    FundosGrid w(env);
    // Reads the lock flag, the name and the message from CADCLI each time the window asks, so a
    // lock set after the window is built is still seen.
    w.setLockReader([] {
        LockStatus s;
        s.bloqBanco = scalar(QStringLiteral("SELECT BLOQBANCO FROM CADCLI"));
        s.bloqNome = scalar(QStringLiteral("SELECT BLOQNOME FROM CADCLI"));
        s.bloqMsg = scalar(QStringLiteral("SELECT BLOQMSG FROM CADCLI"));
        return s;
    });
    w.show();
    s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'FULANO', "
                                   "BLOQMSG = 'FECHAMENTO DO MÊS';"));
    button(w, "BTNALTERA")->click();
    auto *grid = child<QTableView>(w, QStringLiteral("DBGrid1"));
    // The value is set through the model directly, with no cell editor opened.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 2), QStringLiteral("9999")));
    button(w, "BtnConfirma")->click();
    // The first box comes from TrataErros, with the maintenance lock and the name of who set it;
    // the second is the errorBox from the settings.
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("bloqueado para manutenção")))
        << boxes.requests[0].text.toStdString();
    EXPECT_TRUE(boxes.requests[0].text.contains(QStringLiteral("FULANO")));
    EXPECT_EQ(boxes.requests[1].text, QStringLiteral("Erro ao Alterar a Entidade!"));
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Erro"));
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(w.table().changeCount(), 1);

    button(w, "BtnFechar")->click(); // Cancelar
    EXPECT_FALSE(w.isEditMode());
    EXPECT_EQ(w.table().changeCount(), 0);
    // Cancelar drops the pending change, and the grid shows the stored '0301' again.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("0301"));
    s_db->runScript(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N';"));
    boxes.requests.clear();
    button(w, "BTNALTERA")->click();
    // With the lock lifted, Alterar and Confirmar with nothing changed succeed, and fund 1 keeps
    // '0301'.
    button(w, "BtnConfirma")->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Alteração efetuada com Sucesso!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_TCE FROM CADFUNDO WHERE FUNDO = 1")),
              QStringLiteral("0301"));
}

} // namespace
