// `quorv8 generate` killed with SIGKILL at random moments of twenty runs that
// write every court file and import every annex. After each kill every SIAI
// period must be whole (the rows it had before the run, or all of the run's
// new ones) and every court file must sit beside its own log (the previous
// pair or the new one, never one of each).
//
// The runs alternate between two versions whose files, logs and Anexo 03
// rows differ (all entities as an original file, entity 1 as a
// regeneration), so that a mix would show. QUORV8_SIGKILL_SEED repeats a
// sequence of moments, QUORV8_SIGKILL_RUNS changes the number of runs.

#include "core/generation/court_file_frame.h"
#include "support/court_pairs.h"
#include "support/fault_site.h"
#include "support/qt_printers.h"
#include "support/quorv8_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <iostream>
#include <random>

using namespace quorv8::test;

namespace
{

// The SIAI rows by table and period: what one import block replaces as a
// whole. Anexo 03 keeps the bimester's months and the previous year's
// (written by the export, a block of its own) apart.
using Periods = QMap<QString, QStringList>;

Periods siaiPeriods(const QString &path)
{
    static int counter = 0;
    const QString name = QStringLiteral("sigkill-siai-%1").arg(++counter);
    Periods periods;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path); // for writing: a killed writer's journal is rolled back
        EXPECT_TRUE(db.open());
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &table : names) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            const QSqlRecord record = q.record();
            const int bimReferencia = record.indexOf(QStringLiteral("BimReferencia"));
            const int anomes = record.indexOf(QStringLiteral("anomes"));
            while (q.next()) {
                QString period = QStringLiteral("all");
                if (bimReferencia >= 0)
                    period = q.value(bimReferencia).toString();
                else if (anomes >= 0)
                    period = q.value(anomes).toString().endsWith(QStringLiteral("2011"))
                                 ? QStringLiteral("previous year")
                                 : QStringLiteral("bimester");
                QStringList values;
                for (int i = 0; i < record.count(); ++i)
                    values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                periods[table + QStringLiteral(" / ") + period] << values.join(u'|');
            }
        }
        for (QStringList &rows : periods)
            rows.sort();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return periods;
}

struct State {
    FolderFiles out;
    Periods siai;
};

State stateOf(const SitePaths &site)
{
    return {readFolder(site.out), siaiPeriods(site.siai)};
}

// Each period of `now` as it was before or as the run makes it.
QStringList periodProblems(const Periods &now, const Periods &before, const Periods &after)
{
    QSet<QString> keys;
    for (const Periods *p : {&now, &before, &after})
        for (const QString &k : p->keys())
            keys.insert(k);
    QStringList problems;
    for (const QString &key : keys) {
        const QStringList rows = now.value(key);
        if (rows != before.value(key) && rows != after.value(key))
            problems << QStringLiteral("%1: %2 rows, neither the %3 it had nor the %4 of the run")
                            .arg(key)
                            .arg(rows.size())
                            .arg(before.value(key).size())
                            .arg(after.value(key).size());
    }
    return problems;
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

TEST(SigKill, EveryRunLeavesWholePeriodsAndPairs)
{
    const FaultTemplate from(QStringLiteral(QUORV8_EXECUTABLE));
    const SiteCopy copy(from);
    const SitePaths &site = copy.paths();

    struct Version {
        QStringList args;
        State complete;
        qint64 ms = 0;
    };
    Version versions[2] = {
        {{QStringLiteral("--entity"), QStringLiteral("0"), QStringLiteral("--type"),
          QStringLiteral("O")}},
        {{QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--type"),
          QStringLiteral("R")}},
    };
    for (Version &v : versions) {
        v.args += FaultTemplate::completeRun();
        QElapsedTimer clock;
        clock.start();
        const ProcessResult r = runQuorv8(generateArgs(site, v.args));
        v.ms = clock.elapsed();
        ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.text().toStdString();
        v.complete = stateOf(site);
    }
    ASSERT_NE(versions[0].complete.siai, versions[1].complete.siai)
        << "the two versions must differ for a mix to show";
    ASSERT_TRUE(pairProblems(versions[0].complete.out, {versions[1].complete.out}).size() > 0);

    const int runs = envInt("QUORV8_SIGKILL_RUNS", 20);
    const unsigned seed =
        static_cast<unsigned>(envInt("QUORV8_SIGKILL_SEED", int(std::random_device{}())));
    std::cout << "SIGKILL moments from seed " << seed << " (QUORV8_SIGKILL_SEED)\n";
    std::mt19937 random(seed);

    int killed = 0;
    int halfCommitted = 0;
    for (int i = 0; i < runs; ++i) {
        const Version &v = versions[i % 2];
        const State before = stateOf(site);
        // Within the time a complete run took, so that most runs are cut.
        std::uniform_int_distribution<qint64> moment(0, v.ms * 9 / 10);
        const qint64 at = moment(random);

        QProcess p;
        p.start(QStringLiteral(QUORV8_EXECUTABLE), generateArgs(site, v.args));
        ASSERT_TRUE(p.waitForStarted(10000));
        if (!p.waitForFinished(int(at))) {
            p.kill(); // SIGKILL
            ++killed;
            ASSERT_TRUE(p.waitForFinished(60000));
        }
        SCOPED_TRACE(QStringLiteral("run %1, version %2, %3 ms")
                         .arg(i + 1)
                         .arg(i % 2)
                         .arg(at)
                         .toStdString());

        const State now = stateOf(site);
        const QStringList periods = periodProblems(now.siai, before.siai, v.complete.siai);
        EXPECT_TRUE(periods.isEmpty()) << periods.join(u'\n').toStdString();

        // A file and its log cannot be renamed into place at once: a run
        // killed between the two leaves the pair half-replaced, with its
        // commit marker, and the next run (or whoever reads the folder
        // through the program) completes the commit first. So a broken pair
        // must have its marker, and none may be left once it is completed;
        // a completed commit may be the other version's, the one the killed
        // run before was putting in place.
        const QList<FolderFiles> allowed = {before.out, versions[0].complete.out,
                                            versions[1].complete.out};
        for (const QString &problem : pairProblems(now.out, allowed)) {
            const QString name = problem.section(u':', 0, 0);
            EXPECT_TRUE(now.out.contains(u'.' + name + QStringLiteral(".commit")))
                << "a broken pair without its commit marker: " << problem.toStdString();
            ++halfCommitted;
        }
        quorv8::recoverInterruptedFiles(site.out);
        const QStringList pairs = pairProblems(readFolder(site.out), allowed);
        EXPECT_TRUE(pairs.isEmpty()) << pairs.join(u'\n').toStdString();
    }
    std::cout << killed << " of " << runs << " runs killed, " << halfCommitted
              << " pairs found half put in place and completed\n";
    EXPECT_GT(killed, runs / 4) << "too few runs were killed to mean anything";

    // A complete run afterwards leaves the version it writes and no
    // temporaries of the killed runs.
    const ProcessResult last = runQuorv8(generateArgs(site, versions[0].args));
    ASSERT_TRUE(last.exitCode == 0 || last.exitCode == 1) << last.text().toStdString();
    const State after = stateOf(site);
    EXPECT_EQ(after.siai, versions[0].complete.siai);
    EXPECT_TRUE(pairProblems(after.out, {versions[0].complete.out}).isEmpty());
    EXPECT_TRUE(strayFiles(after.out).isEmpty()) << strayFiles(after.out).join(u' ').toStdString();
}

} // namespace
