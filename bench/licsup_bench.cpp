// LICBBAA and SUPBBAA over an installation, sixth bimester, all entities.
//
//   quorv8 demo --dir /tmp/demo        (or quorv8 sample --dir /tmp/big --scale 50)
//   QUORV8_BENCH_CONFIG=/tmp/demo/zuvo.ini build/bench/licsup_bench

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/writers.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorv8;

namespace
{

// Opens the installation's database lazily and shares one static connection between both writers.
// A failed open throws with openConexao's message.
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

// Runs one court-file writer per iteration with a fixed sixth-bimester context. courtFileInfo
// supplies the layout, the file name and the write function, so Licbbaa and Supbbaa differ only in
// the file they ask for.
void runWriter(benchmark::State &state, CourtFile file)
{
    QTemporaryDir out;
    GenerationContext ctx;
    ctx.outputFolder = out.path() + u'/';
    // Querying the year here opens the connection before timing starts.
    ctx.ano = db::queryValue(connection(), QStringLiteral("select mexer from cadcli")).toString();
    ctx.bim = QStringLiteral("06");
    ctx.tipo = QStringLiteral("O");
    ctx.empresa = QStringLiteral("0");
    ctx.codorgao = QStringLiteral("0101");
    ctx.nomeorgao = QStringLiteral("PREFEITURA");
    const CourtFileInfo &info = courtFileInfo(file);
    qint64 records = 0;
    for (auto _ : state) {
        // The file name is derived from ctx, so each iteration rewrites the same file in the
        // temporary folder.
        CourtFileFrame frame(ctx, info.layout(), info.fileName(ctx));
        frame.open();
        info.write(frame, connection());
        frame.finish();
        // seq() minus one is taken as the record count. It is read after finish() and overwritten
        // each pass.
        records = frame.seq() - 1;
    }
    state.counters["records"] = static_cast<double>(records);
}

void Licbbaa(benchmark::State &state)
{
    runWriter(state, CourtFile::Lic);
}
void Supbbaa(benchmark::State &state)
{
    runWriter(state, CourtFile::Sup);
}

// Five fixed iterations per writer, not the library's own choice.
BENCHMARK(Licbbaa)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Supbbaa)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString config = qEnvironmentVariable("QUORV8_BENCH_CONFIG");
    // Exits with status 2 before any benchmark runs when no installation is given.
    if (config.isEmpty()) {
        fprintf(stderr, "Set QUORV8_BENCH_CONFIG to the zuvo.ini of an installation "
                        "(quorv8 demo --dir DIR).\n");
        return 2;
    }
    Configuration::setFilePath(config);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
