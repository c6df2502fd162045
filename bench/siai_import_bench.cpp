// The SIAI import blocks on the SQLite stand-in: one block per iteration,
// each replacing the period's rows in its own transaction. Anexo 03 sums
// the small accounting fixture on an embedded Firebird database; Anexo 07
// is also run on a statement of many rows, for the cost per row.
//
//   build/bench/siai_import_bench

#include "core/data/memtable.h"
#include "core/db/firebird.h"
#include "core/interaction/scripted_interaction.h"
#include "core/shell/config.h"
#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace quorv8;

namespace
{

// Reads a whole file as UTF-8 and throws with the path if it cannot be opened.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// A workspace built once per process inside one temporary directory. It holds a data folder with
// copies of the test statement files, a SQLite SIAI database built from two scripts, and a
// Firebird database with the accounting schema and two fixtures. Everything is removed with the
// directory when the process exits.
struct Setup {
    QTemporaryDir dir;
    QString dataDir;
    QString siai;
    db::Connection conexao;

    Setup()
    {
        // Ends with a slash because file names are appended to it by plain concatenation, here and
        // in writeLargeAnx09.
        dataDir = dir.filePath(QStringLiteral("ARQ2012")) + u'/';
        QDir().mkpath(dataDir);
        const QDir source(QStringLiteral(QUORV8_SOURCE_DIR "/tests/data/siai"));
        for (const QString &name : source.entryList({QStringLiteral("*.XML")}, QDir::Files))
            QFile::copy(source.filePath(name), dataDir + name);

        siai = dir.filePath(QStringLiteral("Siai.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-setup");
            db.setDatabaseName(siai);
            db.open();
            QSqlQuery q(db);
            // Each script is split into statements, and the first failing statement throws, which
            // aborts setup.
            for (const char *file : {"siai_schema.sql", "siai_fieldlists.sql"})
                for (const QString &s : db::splitScript(
                         readText(QStringLiteral(QUORV8_SOURCE_DIR "/db/") + QLatin1String(file))))
                    if (!q.exec(s))
                        throw std::runtime_error("SIAI script failed");
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-setup"));

        db::ConnectionParams p;
        p.database = dir.filePath(QStringLiteral("ZUVO2012.FDB"));
        // The schema script runs before the fixture scripts, so their rows have tables to go into.
        conexao.create(p);
        conexao.executeScript(
            readText(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql")));
        conexao.executeScript(
            readText(QStringLiteral(QUORV8_SOURCE_DIR "/tests/data/fixtures/tiny.sql")));
        conexao.executeScript(
            readText(QStringLiteral(QUORV8_SOURCE_DIR "/tests/data/fixtures/siai_extra.sql")));
    }

    // Builds a job for the 2012 first bimester on this setup's paths and connection. The job keeps
    // pointers to link and ui, so the caller must keep both alive for as long as the job is used.
    siai::ImportJob job(siai::SiaiLink &link, Interaction &ui)
    {
        siai::ImportJob j;
        j.link = &link;
        j.conexao = &conexao;
        j.ui = &ui;
        j.siaiPath = siai;
        j.dataDir = dataDir;
        j.year = QStringLiteral("2012");
        j.bim = QStringLiteral("01");
        j.empresa = QStringLiteral("0");
        j.configuredYear = QStringLiteral("2012");
        return j;
    }

    // RREO_ANX09_462.XML with `rows` rows, one in ten a title row.
    void writeLargeAnx09(int rows)
    {
        // The existing file is loaded only for its field layout and then emptied. With i = 3, for
        // example, each amount field becomes "3.25", and rows 0, 10, 20 and so on get an empty
        // tipoentidade.
        MemTable t;
        t.loadFromFile(QStringLiteral(QUORV8_SOURCE_DIR "/tests/data/siai/RREO_ANX09_462.XML"));
        t.emptyTable();
        for (int i = 0; i < rows; ++i) {
            t.append();
            t.setValue(QStringLiteral("bim"), 1);
            t.setValue(QStringLiteral("unidade"), 1);
            t.setValue(QStringLiteral("tipoentidade"),
                       i % 10 == 0 ? QString() : QStringLiteral("E"));
            t.setValue(QStringLiteral("nome"), QStringLiteral("ÓRGÃO %1").arg(i));
            for (const char *f : {"rp_ant", "rp_exer", "rp_canc", "rp_pago", "rp_apagar", "rpn_ant",
                                  "rpn_exer", "rpn_canc", "rpn_pago", "rpn_apagar"})
                t.setValue(QString::fromLatin1(f), QStringLiteral("%1.25").arg(i));
            t.post();
        }
        // The change log is merged before saving, so the file is written with the appended rows as
        // its data.
        t.mergeChangeLog();
        // Overwrites the copied file in dataDir, so the large version stays in place for the rest
        // of the process.
        t.saveToFile(dataDir + QStringLiteral("RREO_ANX09_462.XML"));
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

// One instantiation per import function. Each iteration reruns the block with the same job.
// Clearing the recorded messages first stops them from piling up across iterations, and the Yes
// fallback answers every prompt.
template <void (*Import)(siai::ImportJob &)> void RunBlock(benchmark::State &state)
{
    Setup &s = setup();
    ScriptedInteraction ui;
    ui.fallback = Answer::Yes;
    siai::SiaiLink link;
    siai::ImportJob job = s.job(link, ui);
    for (auto _ : state) {
        ui.messages.clear();
        Import(job);
    }
}

void Anexo07Rows(benchmark::State &state)
{
    Setup &s = setup();
    // The file is written before the loop, so building it is not timed.
    s.writeLargeAnx09(int(state.range(0)));
    ScriptedInteraction ui;
    ui.fallback = Answer::Yes;
    siai::SiaiLink link;
    siai::ImportJob job = s.job(link, ui);
    for (auto _ : state) {
        ui.messages.clear();
        siai::importAnexo07(job);
    }
    // Reports rows per second: the rows in the file multiplied by the iterations run.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// The row counts in the names describe the shipped fixtures; only Anexo07Rows varies its input.
BENCHMARK(RunBlock<siai::importAnexo03>)->Name("Anexo03_3x28rows")->Unit(benchmark::kMillisecond);
BENCHMARK(RunBlock<siai::exportRclAnterior>)
    ->Name("Anexo03Export_12x28rows")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RunBlock<siai::importAnexo05>)->Name("Anexo05_22rows")->Unit(benchmark::kMillisecond);
BENCHMARK(RunBlock<siai::importAnexo06>)->Name("Anexo06_45rows")->Unit(benchmark::kMillisecond);
BENCHMARK(RunBlock<siai::importAnexo12>)->Name("Anexo12_31rows")->Unit(benchmark::kMillisecond);
BENCHMARK(RunBlock<siai::importAnexo11>)->Name("Anexo11_40rows")->Unit(benchmark::kMillisecond);
BENCHMARK(RunBlock<siai::importAnexo26>)->Name("Anexo26_2accounts")->Unit(benchmark::kMillisecond);
BENCHMARK(Anexo07Rows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
