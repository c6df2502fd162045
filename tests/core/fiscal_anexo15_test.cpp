// The Anexo 15 import, end to end through a generation run on the fiscal
// fixture's databases and the SQLite stand-in of the SIAI database: one row
// per field code with the statement's twelve-month figures, the payables in
// the sixth bimester, codes without a line, an empty field list, the No
// answer, and a failure half-way that must leave the former rows.

#include "core/data/xml_data_file.h"
#include "core/fiscal/tdm.h"
#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/shell/funcoes.h"
#include "core/siai_import/siai_import_phase.h"
#include "support/fiscal_reference.h"
#include "support/qt_printers.h"
#include "support/siai_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace quorv8;
using quorv8::test::SiaiInstallation;
using quorv8::test::SqliteFile;

namespace
{

// Runs a GenerationRun for annex 15 with scripted answers, a fixed clock and a SIAI import phase
// bound to the 2012 and 2011 fiscal databases, then reads the period's TABANEXO15MOVIMENTO rows
// back and checks them. Both fiscal databases are built once per suite and shared by every test,
// while each test gets its own SiaiInstallation. Expected figures come from a separate TDM
// computed in a scratch folder over the same connections. Tests that seed rows, delete field codes
// or add triggers must do so before run(), and read rows only after it returns.
const QDateTime kClock(QDate(2013, 1, 20), QTime(9, 0, 0));

class Anexo15 : public ::testing::Test
{
protected:
    // release() hands ownership to the raw statics, so TearDownTestSuite must delete both; nulling
    // them afterwards leaves no dangling pointers behind.
    static void SetUpTestSuite()
    {
        s_current = test::fiscalDatabase(2012).release();
        s_previous = test::fiscalDatabase(2011).release();
    }
    static void TearDownTestSuite()
    {
        delete s_current;
        delete s_previous;
        s_current = s_previous = nullptr;
    }

    // A fresh installation per test keeps one test's inserts, deletes and triggers out of the
    // next; the ini names this installation's SIAI file.
    void SetUp() override
    {
        inst = std::make_unique<SiaiInstallation>();
        inst->writeIni(QStringLiteral("SIAI2012 11.222.333/0001-81"), inst->siaiPath);
    }

    // Resetting ui drops the texts and answers of any earlier call; answers are used in the order
    // the run asks its questions. The phase and environment live on this stack frame and end with
    // the call.
    RunResult run(int bimester, const QList<Answer> &answers)
    {
        ui = ScriptedInteraction();
        ui.answers = answers;
        RunInputs in;
        // The bimester is 1-based and the index 0-based: run(6, ...) sends index 5.
        in.bimesterIndex = bimester - 1;
        in.outputFolder = inst->outDir;
        in.annexes = {15};
        siai::SiaiImportPhase phase(&s_current->connection(), QStringLiteral("2012"));
        // The previous-year connection goes to both the phase and the environment, so the
        // previous-year figures are reachable from either.
        phase.setConexaoAnt(&s_previous->connection());
        RunEnvironment env;
        env.conexao = &s_current->connection();
        env.conexaoAnt = &s_previous->connection();
        env.interaction = &ui;
        env.imports = &phase;
        // A fixed clock keeps anything the run stamps with the time the same on every run.
        env.clock = [] { return kClock; };
        GenerationRun r(env);
        return r.run(in);
    }

    // The statement the import must have copied, computed on its own.
    std::unique_ptr<fiscal::TDM> statement(int bimester)
    {
        auto dm = std::make_unique<fiscal::TDM>(s_current->connection(), &s_previous->connection(),
                                                scratch.path());
        dm->Calcula_RCL();
        // Month of the bimester's end, zero-padded to two digits: bimester 2 gives "04", bimester
        // 6 gives "12".
        dm->Calcula_Despesa(QStringLiteral("%1").arg(2 * bimester, 2, 10, QChar(u'0')),
                            QStringLiteral("2012"), QString());
        return dm;
    }

    // Campo -> (ult12mes, restosaPagar) of the period.
    QMap<QString, std::pair<QVariant, QVariant>> rows(const QString &period)
    {
        // Opened anew on each call, so it sees what the run left in the file. QMap::insert
        // replaces, so a Campo stored twice for the period yields a single entry.
        SqliteFile siai(inst->siaiPath);
        QMap<QString, std::pair<QVariant, QVariant>> out;
        for (const QVariantList &r :
             siai.rows(QStringLiteral("SELECT Campo, ult12mes, restosaPagar FROM "
                                      "TABANEXO15MOVIMENTO WHERE BimReferencia = ?"),
                       {period}))
            out.insert(r[0].toString(), {r[1], r[2]});
        return out;
    }

    static test::TempDatabase *s_current;
    static test::TempDatabase *s_previous;
    std::unique_ptr<SiaiInstallation> inst;
    ScriptedInteraction ui;
    // Working folder of the TDM built by statement(), kept apart from the installation's folders.
    QTemporaryDir scratch;
};

test::TempDatabase *Anexo15::s_current = nullptr;
test::TempDatabase *Anexo15::s_previous = nullptr;

double rounded(fiscal::TDM &dm, int tipo, const char *field)
{
    EXPECT_TRUE(dm.CdsXML.locate(QStringLiteral("Tipo"), QString::number(tipo))) << tipo;
    // Rounded to two places so the exact EXPECT_EQ comparisons match values stored in cents.
    return Arredonda(dm.CdsXML.fieldByName(QString::fromLatin1(field)).asDouble(), 2);
}

bool hasTwoDecimalsAtMost(const QVariant &v)
{
    // 12.345 gives 1234.5, half a cent off, so false; the 1e-6 tolerance absorbs binary error such
    // as 0.29 * 100.
    const double cents = v.toDouble() * 100;
    return std::fabs(cents - std::round(cents)) < 1e-6;
}

// Every code's row against the statement: codes 1 to 9, 11 and 12 the
// line's total and payables, 13 line 11 with its payables added, 14 to 17
// the revenue, ratio and limit lines, 10 only its key.
void expectRowsFollowTheStatement(const QMap<QString, std::pair<QVariant, QVariant>> &rows,
                                  fiscal::TDM &dm)
{
    // The table's 15 codes plus 13 and 10, checked below, make 17.
    EXPECT_EQ(rows.size(), 17);
    const struct {
        const char *campo;
        int tipo;
        bool payables;
    } codes[] = {{"1", 1, true},    {"2", 2, true},    {"3", 3, true},   {"4", 4, true},
                 {"5", 5, true},    {"6", 6, true},    {"7", 7, true},   {"8", 8, true},
                 {"9", 9, true},    {"11", 10, true},  {"12", 11, true}, {"14", 12, false},
                 {"15", 13, false}, {"16", 15, false}, {"17", 16, false}};
    for (const auto &c : codes) {
        SCOPED_TRACE(c.campo);
        const auto row = rows.value(QString::fromLatin1(c.campo));
        EXPECT_EQ(row.first.toDouble(), rounded(dm, c.tipo, "Total"));
        EXPECT_TRUE(hasTwoDecimalsAtMost(row.first));
        if (c.payables)
            EXPECT_EQ(row.second, QVariant(rounded(dm, c.tipo, "INSCEXERC")));
        else
            EXPECT_TRUE(row.second.isNull());
    }
    const auto thirteen = rows.value(QStringLiteral("13"));
    EXPECT_EQ(thirteen.first.toDouble(),
              Arredonda(rounded(dm, 11, "Total") + rounded(dm, 11, "INSCEXERC"), 2));
    EXPECT_TRUE(thirteen.second.isNull());
    const auto ten = rows.value(QStringLiteral("10"));
    EXPECT_TRUE(rows.contains(QStringLiteral("10")));
    EXPECT_TRUE(ten.first.isNull());
    EXPECT_TRUE(ten.second.isNull());
}

TEST_F(Anexo15, SecondBimesterRowsFollowTheStatement)
{
    // The dialog texts are printed on failure to show why the run stopped.
    EXPECT_EQ(run(2, {Answer::Yes}), RunResult::Success) << ui.texts().join('\n').toStdString();
    const auto r = rows(QStringLiteral("201202"));
    auto dm = statement(2);
    expectRowsFollowTheStatement(r, *dm);
    // No payables before the sixth bimester; code 13 is then code 12.
    for (const char *campo : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12"})
        EXPECT_EQ(r.value(QString::fromLatin1(campo)).second.toDouble(), 0.0) << campo;
    // With zero payables, Tipo 11's total plus payables equals its total, so code 13 must match
    // code 12 exactly.
    EXPECT_EQ(r.value(QStringLiteral("13")).first, r.value(QStringLiteral("12")).first);
    EXPECT_NE(r.value(QStringLiteral("1")).first.toDouble(), 0.0);
    // The run computed the revenue statements and saved the current year's.
    MemTable saved;
    // The year stored in the saved revenue file shows it holds 2012, not 2011.
    loadDataFile(saved, inst->dataDir + QStringLiteral("RREO_ANX3_RCL.XML"));
    EXPECT_EQ(saved.fieldByName(QStringLiteral("ANO")).asString(), QStringLiteral("2012"));
    EXPECT_TRUE(ui.waitCaptions.isEmpty());
}

TEST_F(Anexo15, SixthBimesterCarriesTheInscribedPayables)
{
    EXPECT_EQ(run(6, {Answer::Yes}), RunResult::Success) << ui.texts().join('\n').toStdString();
    const auto r = rows(QStringLiteral("201206"));
    auto dm = statement(6);
    expectRowsFollowTheStatement(r, *dm);
    // Every 3.1 payable of fiscal_2012.sql.
    EXPECT_EQ(r.value(QStringLiteral("1")).second.toDouble(), 18258.36);
    // In the sixth bimester the payables are non-zero, so code 13 must be code 12's total plus its
    // payables.
    EXPECT_EQ(r.value(QStringLiteral("13")).first.toDouble(),
              Arredonda(r.value(QStringLiteral("12")).first.toDouble() +
                            r.value(QStringLiteral("12")).second.toDouble(),
                        2));
}

TEST_F(Anexo15, CodesWithoutALineGetOnlyTheirKey)
{
    SqliteFile siai(inst->siaiPath);
    siai.exec(QStringLiteral("INSERT INTO TABANEXO15CAMPOS (CAMPO, DESCRICAO) VALUES ('99', 'X')"));
    // '01' differs from '1' as a string, so it is a code of its own with no statement line: 17 + 2
    // = 19 rows.
    siai.exec(QStringLiteral("INSERT INTO TABANEXO15CAMPOS (CAMPO, DESCRICAO) VALUES ('01', 'X')"));
    EXPECT_EQ(run(1, {Answer::Yes}), RunResult::Success) << ui.texts().join('\n').toStdString();
    const auto r = rows(QStringLiteral("201201"));
    EXPECT_EQ(r.size(), 19);
    for (const char *campo : {"10", "99", "01"}) {
        EXPECT_TRUE(r.contains(QString::fromLatin1(campo))) << campo;
        EXPECT_TRUE(r.value(QString::fromLatin1(campo)).first.isNull()) << campo;
        EXPECT_TRUE(r.value(QString::fromLatin1(campo)).second.isNull()) << campo;
    }
}

TEST_F(Anexo15, AnEmptyFieldListLeavesThePeriodEmpty)
{
    SqliteFile siai(inst->siaiPath);
    // Seeds the run's period and the one before it, so the check covers both the deleted rows and
    // the untouched neighbour.
    siai.exec(QStringLiteral("INSERT INTO TABANEXO15MOVIMENTO (BimReferencia, Campo, ult12mes) "
                             "VALUES ('201203', '1', 5), ('201202', '1', 7)"));
    siai.exec(QStringLiteral("DELETE FROM TABANEXO15CAMPOS"));
    // The second Yes answers the replace question asked because 201203 already holds a row; with
    // no field codes, its rows go and none are written.
    EXPECT_EQ(run(3, {Answer::Yes, Answer::Yes}), RunResult::Success);
    EXPECT_TRUE(rows(QStringLiteral("201203")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("201202")).size(), 1);
}

// The user keeps the period's rows: nothing is computed, nothing replaced.
TEST_F(Anexo15, NoAnswerKeepsTheRowsAndComputesNothing)
{
    SqliteFile siai(inst->siaiPath);
    siai.exec(QStringLiteral("INSERT INTO TABANEXO15MOVIMENTO (BimReferencia, Campo, ult12mes) "
                             "VALUES ('201204', '1', 123.45)"));
    // The first Yes answers the question asked on every run, the No declines replacing the
    // existing 201204 row.
    EXPECT_EQ(run(4, {Answer::Yes, Answer::No}), RunResult::Success);
    const QStringList texts = ui.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Existem valores informados no Anexo 15 do Siai para "
                                              "o Bimestre 04!!!\rDeseja substituir?")));
    const auto r = rows(QStringLiteral("201204"));
    EXPECT_EQ(r.size(), 1);
    EXPECT_EQ(r.value(QStringLiteral("1")).first.toDouble(), 123.45);
    // No revenue file was written, so the statements were never computed.
    EXPECT_FALSE(QFile::exists(inst->dataDir + QStringLiteral("RREO_ANX3_RCL.XML")));
}

// A row the SIAI database refuses half-way: the block is undone and the
// period keeps the rows it had.
TEST_F(Anexo15, AFailureHalfWayKeepsTheFormerRows)
{
    SqliteFile siai(inst->siaiPath);
    siai.exec(QStringLiteral("INSERT INTO TABANEXO15MOVIMENTO (BimReferencia, Campo, ult12mes) "
                             "VALUES ('201205', '1', 1.5), ('201205', '2', 2.5)"));
    // The trigger aborts any insert of Campo '14', so the import fails after the old rows may
    // already be gone.
    siai.exec(QStringLiteral("CREATE TRIGGER refuse14 BEFORE INSERT ON TABANEXO15MOVIMENTO "
                             "WHEN NEW.Campo = '14' BEGIN SELECT RAISE(ABORT, 'campo 14 "
                             "recusado'); END"));
    // The two seeded rows surviving shows the delete of the old rows was undone along with the
    // failed inserts.
    EXPECT_EQ(run(5, {Answer::Yes, Answer::Yes}), RunResult::Failed);
    const auto r = rows(QStringLiteral("201205"));
    EXPECT_EQ(r.size(), 2);
    EXPECT_EQ(r.value(QStringLiteral("1")).first.toDouble(), 1.5);
    EXPECT_EQ(r.value(QStringLiteral("2")).first.toDouble(), 2.5);
    bool told = false;
    for (const QString &t : ui.texts())
        told = told ||
               (t.contains(QStringLiteral("Anexo 15")) && t.contains(QStringLiteral("desfeita")));
    EXPECT_TRUE(told) << ui.texts().join('\n').toStdString();
}

} // namespace
