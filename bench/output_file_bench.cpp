// Cost of encoding and writing court records: each record is flushed on its
// own, so this is the floor of a writer's time per record.

#include "core/generation/generation_context.h"
#include "core/generation/output_file.h"
#include "core/generation/record_encoding.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorv8;

static QString expenseRecord(qint64 seq)
{
    const Decimal amount(123456789, 2);
    QString r = "4 319011 " + TamString("100", 3) + TamString("020100", 10) +
                TamString("12365", 5) + TamString("0001", 10) + TamString("2001", 10);
    for (int i = 0; i < 7; ++i)
        r += amountField(amount);
    return r + Vazio(45) + sequenceField(seq);
}

static void BM_EncodeExpenseRecord(benchmark::State &state)
{
    qint64 seq = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(expenseRecord(seq++));
}
BENCHMARK(BM_EncodeExpenseRecord);

static void BM_WriteRecords(benchmark::State &state)
{
    QTemporaryDir dir;
    GenerationContext ctx;
    ctx.outputFolder = dir.path() + "/";
    const QString record = expenseRecord(1);
    for (auto _ : state) {
        OutputFile out(ctx);
        out.CRIAR_ARQ("DES0112S");
        for (int i = 0; i < state.range(0); ++i)
            out.writeRecord(record);
        out.FECHA_ARQ();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
