// Cost of encoding and writing court records through the frame: each record
// is encoded from its declared layout and flushed on its own, and the file
// is read back and checked when it closes. This is the floor of a writer's
// time per record.

#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/writers.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorv8;

static CourtRecord expenseRecord(const CourtFileFrame &out)
{
    const Decimal amount(123456789, 2);
    CourtRecord r = out.record(u'4');
    r.set("CATEC", "319011")
        .set("FONTERECURSO", "100")
        .set("CODLO", "020100")
        .set("FUNCIONAL", "12365")
        .set("PROGRAMA", "0001")
        .set("PROJATIV", "2001");
    for (const char *column :
         {"DOT_INICIAL", "DOT_ATUAL", "EMP_BIM", "EMP_EXERC", "LIQ_BIM", "LIQ_EXERC", "RPNPROC"})
        r.set(QString::fromLatin1(column), amount);
    return r;
}

static void BM_EncodeExpenseRecord(benchmark::State &state)
{
    GenerationContext ctx;
    CourtFileFrame out(ctx, desbbaasLayout(), "DES0112S");
    const CourtRecord r = expenseRecord(out);
    RunFieldValues run;
    qint64 seq = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(r.encode(run, seq++));
}
BENCHMARK(BM_EncodeExpenseRecord);

static void BM_WriteRecords(benchmark::State &state)
{
    QTemporaryDir dir;
    GenerationContext ctx;
    ctx.outputFolder = dir.path() + "/";
    ctx.ano = "2012";
    ctx.bim = "01";
    ctx.tipo = "O";
    ctx.codorgao = "0123";
    for (auto _ : state) {
        CourtFileFrame out(ctx, desbbaasLayout(), "DES0112S");
        out.open();
        out.begin(int(state.range(0)));
        const CourtRecord r = expenseRecord(out);
        for (int i = 0; i < state.range(0); ++i)
            out.write(r);
        out.finish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
