// The run's checks, in their order, with their texts and the control that
// gets the focus; each stops the run before anything is written.

#include "core/db/firebird.h"
#include "core/generation/generation_context.h"
#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "support/firebird_fixture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

// Gives each test a new temporary Firebird database built from the accounting schema and the tiny
// fixture. Messages, focus requests and rows are recorded through a ScriptedInteraction rather
// than shown in real dialogs.
class GenerationRunChecks : public ::testing::Test
{
protected:
    void SetUp() override { freshDatabase(); }

    // Called from SetUp and again for each case of the table-driven test, because several cases
    // alter rows and a later case must not see those changes. Replacing dbHolder releases the
    // previous database.
    void freshDatabase()
    {
        dbHolder = std::make_unique<test::TempDatabase>();
        dbHolder->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        dbHolder->runScript(QStringLiteral("fixtures/tiny.sql"));
    }

    // A null outputFolder means the caller set none, so the temporary out directory is used with a
    // trailing slash. A folder given as blanks is kept as is, which lets the "no output folder"
    // case reach its check.
    RunResult run(RunInputs in)
    {
        if (in.outputFolder.isNull())
            in.outputFolder = out.path() + u'/';
        RunEnvironment env;
        env.conexao = &dbHolder->connection();
        env.interaction = &ui;
        GenerationRun r(env);
        const RunResult result = r.run(in);
        // The bimester string is copied from the run's context before r goes out of scope, so
        // tests can check it after the run.
        bim = r.context().bim;
        return result;
    }

    std::unique_ptr<test::TempDatabase> dbHolder;
    QTemporaryDir out;
    ScriptedInteraction ui;
    QString bim;
};

TEST_F(GenerationRunChecks, EachCheckStopsWithItsMessageAndFocus)
{
    // setUp edits the inputs or the database so that exactly one check fails. focus is the
    // expected comma-joined list of focus requests; it is empty when the check asks for no
    // control.
    struct Case {
        const char *name;
        std::function<void(RunInputs &, db::Connection &)> setUp;
        const char *text;
        const char *focus;
    };
    const QList<Case> cases = {
        {"fund not given", [](RunInputs &in, db::Connection &) { in.fundMode = true; },
         "Informe o Fundo!", "edfundo"},
        {"fund unknown",
         [](RunInputs &in, db::Connection &) {
             in.fundMode = true;
             // The padded code names a fund absent from the fixture, so the run must stop with the
             // unknown-fund message and focus the fund field.
             in.fundCode = QStringLiteral(" 9 ");
         },
         "Fundo não Cadastrado!", "edfundo"},
        {"no output folder",
         [](RunInputs &in, db::Connection &) { in.outputFolder = QStringLiteral("  "); },
         "Caminho onde os Arquivos serão gerados Obrigatório!", "edtLocal"},
        {"fund without court code",
         [](RunInputs &in, db::Connection &) {
             in.fundMode = true;
             in.fundCode = QStringLiteral("2");
         },
         "Código do Orgão QUORV não definido para o Fundo FUNDO MUNICIPAL DE ASSISTÊNCIA "
         "SOCIAL!\rClique no botão Fundos e defina!!!",
         ""},
        {"entity without court code",
         [](RunInputs &in, db::Connection &c) {
             // A court code made only of spaces must still stop the run, naming the entity.
             c.execute(QStringLiteral("UPDATE TABEMPRESA SET COD_TCE = '  ' WHERE EMPRESA = 2"));
             in.entityCode = 2;
         },
         "Código do Orgão QUORV não definido para a entidade CÂMARA MUNICIPAL DE SANTA LUZIA "
         "DO OESTE!",
         ""},
        {"payable without function",
         [](RunInputs &, db::Connection &c) {
             c.execute(QStringLiteral("UPDATE DESPES SET CFPRO_ANT = NULL WHERE PKEMP = 1010"));
         },
         "Existem empenhos de Restos à Pagar sem a Funcional!!!", ""},
        {"payable without category",
         [](RunInputs &, db::Connection &c) {
             c.execute(QStringLiteral("UPDATE DESPES SET CATEC_ANT = NULL WHERE PKEMP = 1011"));
         },
         "Existem empenhos de Restos à Pagar sem a Categoria Econômica!!!", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh database and empty recordings, so the single expected
        // message belongs to this case alone.
        freshDatabase();
        ui.messages.clear();
        ui.focusRequests.clear();
        RunInputs in;
        in.files = {CourtFile::Des};
        c.setUp(in, dbHolder->connection());
        EXPECT_EQ(run(in), RunResult::Stopped);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(ui.focusRequests.join(u','), QString::fromLatin1(c.focus));
        // No rows and an empty output folder confirm that the check fired before any file was
        // begun.
        EXPECT_TRUE(ui.rows.isEmpty());
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
}

TEST_F(GenerationRunChecks, PaymentWithoutCommitmentSplitStopsTheRun)
{
    // A payment of February with no split over commitments.
    dbHolder->runScript(QStringLiteral(
        "INSERT INTO ORDPAG (ORDPG, DTPAG, COMP, VALOR) VALUES (9901, '20.02.2012', 'S', 10);"));
    RunInputs in;
    in.files = {CourtFile::Des};
    // The February payment falls in bimester 1, the default index 0, so it must stop the run with
    // an error icon and a caption of its own.
    EXPECT_EQ(run(in), RunResult::Stopped);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Geração Interrompida!!!"));
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ui.messages[0].text.startsWith(
        QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r")));

    // A later bimester's payment does not concern bimester 1.
    dbHolder->connection().execute(
        QStringLiteral("UPDATE ORDPAG SET DTPAG = '20.05.2012' WHERE ORDPG = 9901"));
    // Only the messages are cleared. The second run uses the same database, with the payment moved
    // to May, and the same output folder.
    ui.messages.clear();
    EXPECT_EQ(run(in), RunResult::Success);
}

TEST_F(GenerationRunChecks, NothingTickedStillChecksAndEndsWithSuccess)
{
    RunInputs in;
    // bimesterIndex is zero-based: index 2 gives the bimester text "03", as checked at the end.
    // With no file ticked, the checks still run and the success message still appears, but no row
    // is added.
    in.bimesterIndex = 2;
    EXPECT_EQ(run(in), RunResult::Success);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Arquivos Gerados com Sucesso!"));
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(ui.rows.isEmpty());
    EXPECT_EQ(bim, QStringLiteral("03"));
}

} // namespace
