#pragma once

// What the court-file tests share: one accounting database per suite (the
// schema, the tiny fixture and the suite's own rows), a fresh output folder
// and scripted answers per test, and a run of the generation at a fixed
// moment so that headers and file dates are reproducible.

#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "support/firebird_fixture.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorv8
{
class MemTable;
}

namespace quorv8::test
{

// The moment the court-file tests write at.
inline const QDateTime kWriterClock(QDate(2012, 3, 5), QTime(10, 20, 30));

class WriterTest : public ::testing::Test
{
public:
    // Creates the suite's database: the schema, tiny.sql, then each extra
    // item (SQL text, or a script file relative to tests/data). Called from
    // the suite's SetUpTestSuite.
    static void createDatabase(const QStringList &extra = {});
    // Called from the suite's TearDownTestSuite.
    static void dropDatabase();
    static TempDatabase &database();

protected:
    // One run writing `files` into this test's folder.
    RunResult generate(RunInputs inputs, const QList<CourtFile> &files,
                       const QDateTime &clock = kWriterClock);
    QString file(const QString &name) const { return out.filePath(name); }
    // The file's records, without their line ends (empty when the file does
    // not end with one).
    QStringList fileRecords(const QString &name) const;
    // The last message the run showed, for failure reports.
    std::string lastMessage() const;

    QTemporaryDir out;
    ScriptedInteraction ui;
    // The court's revenue-code table, for the revenue file.
    const MemTable *revenueCodes = nullptr;

private:
    static TempDatabase *s_db;
};

} // namespace quorv8::test
