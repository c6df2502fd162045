/*
 * Implements the WriterTest fixture: a static database shared by a suite, rebuilt by
 * createDatabase and freed by dropDatabase. Each test runs GenerationRun, writing into the test's
 * own folder with a fixed clock.
 */
#include "support/writer_fixture.h"

#include "support/golden_file.h"

namespace quorv8::test
{

TempDatabase *WriterTest::s_db = nullptr;

void WriterTest::createDatabase(const QStringList &extra)
{
    // Deleting first lets a suite call this again without leaking the previous database.
    delete s_db;
    s_db = new TempDatabase;
    s_db->runScript(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
    s_db->runScript(QStringLiteral("fixtures/tiny.sql"));
    for (const QString &item : extra)
        s_db->runScript(item);
}

void WriterTest::dropDatabase()
{
    delete s_db;
    s_db = nullptr;
}

TempDatabase &WriterTest::database()
{
    if (!s_db)
        throw std::logic_error("the suite's database was not created");
    return *s_db;
}

RunResult WriterTest::generate(RunInputs inputs, const QList<CourtFile> &files,
                               const QDateTime &clock)
{
    // The caller's output folder and file list are overwritten, so the run writes the given files
    // into this test's folder.
    inputs.outputFolder = out.path() + u'/';
    inputs.files = files;
    RunEnvironment env;
    env.conexao = &database().connection();
    env.interaction = &ui;
    env.revenueCodes = revenueCodes;
    // Every clock reading during the run returns the same moment, kWriterClock unless the test
    // passes another.
    env.clock = [clock] { return clock; };
    GenerationRun run(env);
    return run.run(inputs);
}

QStringList WriterTest::fileRecords(const QString &name) const
{
    return records(readAll(file(name)));
}

std::string WriterTest::lastMessage() const
{
    return ui.messages.isEmpty() ? std::string() : ui.messages.last().text.toStdString();
}

} // namespace quorv8::test
