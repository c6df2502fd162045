// DESBBAAS over a large installation, beside one pass of DESPESA_NIVEL over
// the same period (the floor the writer cannot beat).
//
// Build a large city first, then point the benchmark at it:
//   quorv8 sample --dir /tmp/big --scale 50
//   QUORV8_BENCH_CONFIG=/tmp/big/zuvo.ini build/bench/desbbaas_bench
// Peak memory is reported as the process's maximum resident set.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace quorv8;

namespace
{

// Opens the installation's database on first use and returns the same connection to both
// benchmarks and every iteration, reopening it if it is found closed. A failed open throws with
// the message openConexao reported, and nothing here catches it, so the run stops.
db::Connection &connection()
{
    static db::Connection c;
    if (!c.isOpen()) {
        QString error;
        if (!openConexao(c, &error))
            throw std::runtime_error(error.toStdString());
    }
    return c;
}

// getrusage reports the process's high-water mark, in kilobytes on Linux, and nothing resets it.
// The figure from Desbbaas therefore also covers whatever DespesaNivelOnePass reached before it.
long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Reads the exercise year from cadcli.mexer, so both benchmarks work on the year the database
// itself holds.
QString yearOfDatabase()
{
    return db::queryValue(connection(), QStringLiteral("select mexer from cadcli")).toString();
}

void DespesaNivelOnePass(benchmark::State &state)
{
    // Computing the period here, outside the loop, also makes the first connection() call, so
    // opening the database is not timed.
    const Periodo p = Periodo::fromCodes(yearOfDatabase(), QStringLiteral("06"));
    for (auto _ : state) {
        // The statement is built inside the loop, so each timed pass pays for its preparation as
        // well as its execution.
        db::Statement q(
            connection(),
            QStringLiteral("SELECT COUNT(*), SUM(A.EMPATUAL) FROM DESPESA_NIVEL(?, ?) A "
                           "INNER JOIN DESDIS B ON B.FICHA = A.FICHA"));
        q.execute({p.start(), p.end()});
        // The aggregate yields a single row; next() moves onto it before the count is read.
        q.next();
        benchmark::DoNotOptimize(q.value(0).toInt());
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

void Desbbaas(benchmark::State &state)
{
    // The temporary directory outlives the loop, so every iteration writes DES0612S into the same
    // folder.
    QTemporaryDir out;
    GenerationContext ctx;
    ctx.outputFolder = out.path() + u'/';
    // Fetching the year before the loop opens the connection untimed.
    ctx.ano = yearOfDatabase();
    ctx.bim = QStringLiteral("06");
    ctx.tipo = QStringLiteral("O");
    ctx.empresa = QStringLiteral("0");
    ctx.codorgao = QStringLiteral("0101");
    ctx.nomeorgao = QStringLiteral("PREFEITURA");
    qint64 records = 0;
    for (auto _ : state) {
        // A new frame on each iteration opens, fills and finishes a fresh file, so every timed
        // pass is a complete file.
        CourtFileFrame frame(ctx, desbbaasLayout(), QStringLiteral("DES0612S"));
        frame.open();
        TXTDESBBAAS(frame, connection());
        frame.finish();
        // Only the last iteration's value is kept; every pass writes the same period, so each
        // should give the same count.
        records = frame.seq() - 1;
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
    state.counters["records"] = static_cast<double>(records);
}

// The iteration count is fixed at three because each iteration is a full pass over a large
// database.
BENCHMARK(DespesaNivelOnePass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Desbbaas)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString config = qEnvironmentVariable("QUORV8_BENCH_CONFIG");
    // Without the variable, the program exits with status 2 before any database is touched.
    if (config.isEmpty()) {
        fprintf(stderr, "Set QUORV8_BENCH_CONFIG to the zuvo.ini of a large installation "
                        "(quorv8 sample --dir DIR --scale 50).\n");
        return 2;
    }
    // The configuration path is set before Initialize and before any benchmark runs, so the first
    // connection() call already sees this file.
    Configuration::setFilePath(config);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
