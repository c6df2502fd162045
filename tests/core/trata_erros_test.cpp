/*
 * Tests the routine that turns a database error text into message boxes: decideTrataErros takes
 * the text and a lock-status callback and returns an ErrorDecision, a list of boxes (caption,
 * icon, text, whether it ends the program) plus a handled flag, and TrataErros shows those boxes
 * through an interaction object. Most tests pass noLockCheck, so any call to the lock check fails
 * the test, and only lock-related texts may query the lock status. The LockCheckDatabase fixture
 * writes a configuration file and a database with a CADCLI table, so that the default
 * readLockStatus can be tried against a real connection.
 */
#include "core/interaction/scripted_interaction.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/trata_erros.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <memory>

#include <gtest/gtest.h>
#include <stdexcept>

using namespace quorv8;

namespace
{

// Fixed head of the deadlock box; the box text is this head followed by the error text exactly as
// received.
const QString kDeadlockHead = QStringLiteral(
    "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o "
    "problema entre em contato com seu representante ou suporte técnico, informando o problema "
    "abaixo.\r\rDescrição do problema: \r");
const QString kFkHead = QStringLiteral(
    "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar "
    "ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:");
const QString kPkHead = QStringLiteral(
    "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
    "cancelada.\r");
const QString kGenericHead = QStringLiteral("Ocorreram Problemas...\r");

// A lock check that must not be reached.
LockStatus noLockCheck()
{
    // The failure is recorded but a default LockStatus is still returned, so the decision finishes
    // and the rest of the test's checks still run.
    ADD_FAILURE() << "lock check ran";
    return {};
}

// Box texts in box order, so a whole decision can be compared with one QStringList.
QStringList texts(const ErrorDecision &d)
{
    QStringList out;
    for (const auto &b : d.boxes)
        out << b.text;
    return out;
}

} // namespace

TEST(TrataErros, UpperCasesOnlyAtoZ)
{
    // Only a-z change case: "ç" and "ã" stay lower case, so "operação" becomes "OPERAçãO".
    EXPECT_EQ(upperAsciiLetters("operação não permitida, deadlock"),
              "OPERAçãO NãO PERMITIDA, DEADLOCK");
    EXPECT_EQ(upperAsciiLetters("ÇÃ z"), "ÇÃ Z");
}

TEST(TrataErros, ExtraiDetalheStopsAfterTheFirstQuote)
{
    const QString text = "violation of constraint \"FK_X\" on table \"T\"";
    // The detail is "\n" plus the text from the index up to and including the first double quote;
    // without a quote it runs to the end, and at the end of the text it is just "\n".
    EXPECT_EQ(ExtraiDetalhe(text, text.indexOf("FK_")), "\nFK_X\"");
    EXPECT_EQ(ExtraiDetalhe("abc FK_Y sem aspas", 4), "\nFK_Y sem aspas");
    EXPECT_EQ(ExtraiDetalhe("abc", 3), "\n");
}

TEST(TrataErros, DeadlockInAnyCaseEndsTheProgram)
{
    // The text has "deadlock" in lower case, but it is still matched, so the search is not
    // case-sensitive.
    const QString text = "lock conflict on no wait transaction\ndeadlock\nupdate conflicts";
    const ErrorDecision d = decideTrataErros(text, noLockCheck);
    ASSERT_EQ(d.boxes.size(), 1);
    EXPECT_TRUE(d.handled);
    EXPECT_EQ(d.boxes[0].caption, "Atenção");
    EXPECT_EQ(d.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(d.boxes[0].text, kDeadlockHead + text); // the text as received
    EXPECT_TRUE(d.boxes[0].terminatesApplication);

    ScriptedInteraction ui;
    // TrataErros returns true, shows the one box and calls terminateApplication on the
    // interaction.
    EXPECT_TRUE(TrataErros(text, ui, noLockCheck));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, kDeadlockHead + text);
    EXPECT_TRUE(ui.terminated);
}

TEST(TrataErros, ForeignKeyDetailEndsWithTheConstraintName)
{
    const QString text = "violation of FOREIGN KEY constraint \"FK_X\" on table \"RECDIS\"";
    const ErrorDecision d = decideTrataErros(text, noLockCheck);
    ASSERT_EQ(d.boxes.size(), 1);
    EXPECT_EQ(d.boxes[0].caption, "Erro");
    EXPECT_EQ(d.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(d.boxes[0].text, kFkHead + "\nFK_X\"");
    // Unlike the deadlock box, the foreign-key box uses Erro with an error icon and does not end
    // the program.
    EXPECT_FALSE(d.boxes[0].terminatesApplication);
    // Searched in upper case, detail taken from the text as received.
    EXPECT_EQ(texts(decideTrataErros("constraint \"fk_x\" x", noLockCheck)),
              QStringList{kFkHead + "\nfk_x\""});
}

// Table of single texts: when a text matches more than one check, the boxes come in a fixed order
// (foreign key before primary key), one text can match both the primary-key and the unique-index
// checks and still give a single box, and the primary-key and unknown-column boxes append the text
// in upper case, where accented letters stay lower case.
TEST(TrataErros, EachTestAddsItsOwnBox)
{
    const struct {
        const char *name;
        QString text;
        QStringList boxes;
    } cases[] = {
        {"PK and unique index: one box",
         "violation of PRIMARY or UNIQUE KEY constraint \"PK_OBRA\" on table \"QUORV_OBRA\" "
         "attempt to store duplicate value (visible to active transactions) in unique index",
         {kPkHead + "VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_OBRA\" ON TABLE "
                    "\"QUORV_OBRA\" ATTEMPT TO STORE DUPLICATE VALUE (VISIBLE TO ACTIVE "
                    "TRANSACTIONS) IN UNIQUE INDEX"}},
        {"FK and PK: two boxes",
         "violation of FOREIGN KEY constraint \"FK_A\" ... \"PK_B\"",
         {kFkHead + "\nFK_A\"",
          kPkHead + "VIOLATION OF FOREIGN KEY CONSTRAINT \"FK_A\" ... \"PK_B\""}},
        {"unique index alone",
         "attempt to store duplicate value in unique index \"RDB$1\" ção",
         {kPkHead + "ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"RDB$1\" çãO"}},
        {"value check",
         "exception 5 VALOR_MENOR_ANULADO Valor menor que o anulado \"x\" fim",
         {"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
          "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:\n"
          "VALOR_MENOR_ANULADO Valor menor que o anulado \""}},
        {"required column",
         "validation error for column COD_TCE, value \"*** null ***\" must have a value",
         {"Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"}},
        {"unknown column",
         "Dynamic SQL Error\nColumn unknown\nB.Cod_Tce",
         {"Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar "
          "Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio "
          "Anterior\r\rErro Campo Não Encontrado:DYNAMIC SQL ERROR\nCOLUMN UNKNOWN\nB.COD_TCE"}},
        {"nothing known",
         "Unable to complete network request",
         {kGenericHead + "Unable to complete network request"}},
        {"empty text", "", {kGenericHead}},
        {"accented capitals do not start the lock check",
         "OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!",
         {kGenericHead + "OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"}},
    };
    for (const auto &c : cases) {
        const ErrorDecision d = decideTrataErros(c.text, noLockCheck);
        EXPECT_EQ(texts(d), c.boxes) << c.name;
        // handled is false only when the first box is the generic one, so any text that matches a
        // known check counts as handled.
        EXPECT_EQ(d.handled, !c.boxes.value(0).startsWith(kGenericHead)) << c.name;
        // Every box in this table uses caption Erro and the error icon; only the deadlock box uses
        // Atenção and a warning.
        for (const auto &b : d.boxes) {
            EXPECT_EQ(b.caption, "Erro") << c.name;
            EXPECT_EQ(b.icon, MessageIcon::Error) << c.name;
        }
    }
}

TEST(TrataErros, LockMessagesAskTheDatabase)
{
    const QString locked = "exception 1\nOperação não permitida, banco de dados bloqueado!";
    const QString catastrophic = "Falha catastrófica";
    int calls = 0;
    // The callback counts its calls and reports flag "S", which means locked, with a user name and
    // a message.
    const auto lockedDb = [&] {
        ++calls;
        return LockStatus{"S", "MARIA", "Fechamento do mês"};
    };
    ErrorDecision d = decideTrataErros(locked, lockedDb);
    EXPECT_TRUE(d.handled);
    EXPECT_EQ(texts(d), QStringList{"Atenção!!! \r\rOperação não permitida, banco de dados "
                                    "bloqueado para manutenção!\r\rA Operação será "
                                    "cancelada.\r\rUsuário responsável pelo bloqueio: MARIA\r"
                                    "Mensagem do usuário: Fechamento do mês\r\rErro:" +
                                    locked});
    d = decideTrataErros(catastrophic, lockedDb);
    EXPECT_TRUE(d.handled);
    ASSERT_EQ(d.boxes.size(), 1);
    EXPECT_TRUE(d.boxes[0].text.endsWith("\r\rErro:" + catastrophic));
    // Two calls, one for each decision, so both the lock message and "Falha catastrófica" query
    // the lock status.
    EXPECT_EQ(calls, 2);

    // Not locked: the text as received, alone.
    for (const char *flag : {"N", "", "s"}) {
        d = decideTrataErros(locked, [&] { return LockStatus{flag, "X", "Y"}; });
        EXPECT_TRUE(d.handled);
        EXPECT_EQ(texts(d), QStringList{locked}) << flag;
    }
}

TEST(TrataErros, FailedLockCheckEndsInTheGenericBox)
{
    const QString text = "violation of FOREIGN KEY constraint \"FK_Z\"; Falha catastrófica";
    // The lock check throws after the foreign-key box has been added; that box stays, the generic
    // box follows it, and handled becomes false.
    const ErrorDecision d =
        decideTrataErros(text, []() -> LockStatus { throw std::runtime_error("sem conexão"); });
    // The failure clears the flag an earlier test had set.
    EXPECT_FALSE(d.handled);
    EXPECT_EQ(texts(d), (QStringList{kFkHead + "\nFK_Z\"", kGenericHead + text}));

    ScriptedInteraction ui;
    // A thrown value of any type, here an int, is handled the same way, and the program is not
    // ended.
    EXPECT_TRUE(TrataErros(text, ui, []() -> LockStatus { throw 42; }));
    EXPECT_EQ(ui.texts(), (QStringList{kFkHead + "\nFK_Z\"", kGenericHead + text}));
    EXPECT_FALSE(ui.terminated);
}

TEST(TrataErros, ShowsEveryBoxAfterProcessingEvents)
{
    struct Recorder : ScriptedInteraction {
        QStringList log;
        void processEvents() override { log << "events"; }
        void message(const QString &c, const QString &t, MessageIcon i) override
        {
            log << "box";
            ScriptedInteraction::message(c, t, i);
        }
        void terminateApplication() override
        {
            log << "terminate";
            ScriptedInteraction::terminateApplication();
        }
    } ui;
    // This text matches the deadlock, foreign-key and primary-key checks, so it yields three
    // boxes.
    EXPECT_TRUE(TrataErros("DEADLOCK; FK_A\" PK_B", ui, noLockCheck));
    // Events are processed before each box, and terminate is called right after the deadlock box,
    // yet the remaining two boxes are still shown.
    EXPECT_EQ(ui.log,
              (QStringList{"events", "box", "terminate", "events", "box", "events", "box"}));
    EXPECT_EQ(ui.messages[0].caption, "Atenção");
    EXPECT_EQ(ui.messages[1].caption, "Erro");
}

namespace
{

// A configured 2012 installation whose database holds the lock columns.
class LockCheckDatabase : public ::testing::Test
{
protected:
    // Builds a 2012 installation: the ARQ2012 folder under BASE, a zuvo.ini with CRLF line endings
    // whose base path uses backslashes and ends in one (for example "\tmp\x\ZUVO_8\BASE\"), and
    // ZUVO2012.FDB with a CADCLI table that has the lock columns.
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        const QString base = dir->filePath("ZUVO_8/BASE");
        ASSERT_TRUE(QDir().mkpath(base + "/ARQ2012"));
        // The configuration path is global; TearDown clears it so that later tests do not read
        // this file.
        Configuration::setFilePath(dir->filePath("zuvo.ini"));
        QFile ini(Configuration::filePath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[ZUVO]\r\nAno=2012\r\nCaminho_Base_Dados=" + QString(base).replace('/', '\\') +
                   "\\\r\n")
                      .toUtf8());
        ini.close();

        db::Connection c;
        c.create(accountingParams(base + "/ARQ2012/ZUVO2012.FDB"));
        c.execute("CREATE TABLE CADCLI (EMPRESA INTEGER, BLOQBANCO CHAR(1), "
                  "BLOQNOME VARCHAR(30), BLOQMSG VARCHAR(200))");
        c.close();
    }
    void TearDown() override { Configuration::setFilePath({}); }

    // Opens the database through openConexao, which reads the configuration, and leaves CADCLI
    // with exactly one row for EMPRESA 1; a null QVariant flag stores NULL.
    void setLock(const QVariant &flag, const QString &name, const QString &message)
    {
        db::Connection c;
        QString error;
        ASSERT_TRUE(openConexao(c, &error)) << error.toStdString();
        c.execute("DELETE FROM CADCLI");
        c.execute("INSERT INTO CADCLI (EMPRESA, BLOQBANCO, BLOQNOME, BLOQMSG) VALUES (1, ?, ?, ?)",
                  {flag, name, message});
    }

    std::unique_ptr<QTemporaryDir> dir;
};

const QString kLockError =
    QStringLiteral("exception 7\nE_BLOQUEIO\nOperação não permitida, banco de dados bloqueado!");

} // namespace

TEST_F(LockCheckDatabase, LockedDatabaseNamesWhoLockedItAndWhy)
{
    setLock("S", "JOÃO", "Fechamento de março");
    ScriptedInteraction ui;
    // TrataErros with two arguments uses the default lock reader, which reads the CADCLI row
    // written by setLock.
    EXPECT_TRUE(TrataErros(kLockError, ui));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, "Erro");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui.messages[0].text,
              "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
              "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo bloqueio: "
              "JOÃO\rMensagem do usuário: Fechamento de março\r\rErro:" +
                  kLockError);
    EXPECT_TRUE(decideTrataErros(kLockError, readLockStatus).handled);
}

TEST_F(LockCheckDatabase, UnlockedDatabaseShowsTheErrorAlone)
{
    // Both the flag "N" and a NULL flag count as not locked.
    for (const QVariant &flag : {QVariant("N"), QVariant()}) {
        setLock(flag, "JOÃO", "x");
        ScriptedInteraction ui;
        EXPECT_TRUE(TrataErros("Falha catastrófica", ui));
        EXPECT_EQ(ui.texts(), QStringList{"Falha catastrófica"});
    }
}

TEST_F(LockCheckDatabase, UnreachableDatabaseEndsInTheGenericBox)
{
    // Without the database file the lock check fails, so the result is the generic box and handled
    // is false.
    QFile::remove(dir->filePath("ZUVO_8/BASE/ARQ2012/ZUVO2012.FDB"));
    ScriptedInteraction ui;
    EXPECT_TRUE(TrataErros(kLockError, ui));
    EXPECT_EQ(ui.texts(), QStringList{kGenericHead + kLockError});
    EXPECT_FALSE(decideTrataErros(kLockError, readLockStatus).handled);

    // A database without the lock columns fails the same way.
    db::Connection c;
    // The recreated database has CADCLI without the lock columns, so reading the lock status fails
    // and ends in the same generic box.
    c.create(accountingParams(dir->filePath("ZUVO_8/BASE/ARQ2012/ZUVO2012.FDB")));
    c.execute("CREATE TABLE CADCLI (EMPRESA INTEGER)");
    c.close();
    EXPECT_EQ(texts(decideTrataErros(kLockError, readLockStatus)),
              QStringList{kGenericHead + kLockError});
}
