// Loading statement data files: a 100 000-row file of the usual shape, read,
// and read and indexed on two fields. Peak RSS is reported per benchmark.
// For a figure without the generation of the file, keep the file between
// runs (QUORV8_BENCH_STATEMENT=/some/path.xml) and run one benchmark per
// process (--benchmark_filter).

#include "core/data/memtable.h"
#include "core/data/xml_data_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace quorv8;

namespace
{

// Used both for the generated file's row count and as the count each load must reproduce.
constexpr int kRows = 100000;

// Parses the VmHWM line of /proc/self/status, for example "VmHWM:  204800 kB", which gives 200.0.
// It returns 0 where the file or the line is missing. The mark is never reset, so it covers
// everything the process did before.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Resolves the data file once and caches its path. If QUORV8_BENCH_STATEMENT names an existing
// file, that file is used as it is. If it names a missing file, the table is generated there and
// kept. If it is unset, the file is generated inside a temporary directory that lives until the
// process exits.
const QString &statementFile()
{
    // Static, so the generated file is not deleted when the function returns.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (path.isEmpty()) {
        path = qEnvironmentVariable("QUORV8_BENCH_STATEMENT");
        if (!path.isEmpty() && QFile::exists(path))
            return path;
        if (path.isEmpty()) {
            dir = std::make_unique<QTemporaryDir>();
            path = dir->filePath(QStringLiteral("RREO_BENCH.XML"));
        }
        MemTable t;
        t.setFields({{"SEQ", FieldType::Int32},
                     {"LINHARN", FieldType::Int32},
                     {"CODRE", FieldType::String, 25},
                     {"NOME", FieldType::String, 80},
                     {"NORDE", FieldType::String, 1},
                     {"DTLAN", FieldType::Date},
                     {"VALOR", FieldType::Fixed, 15, 2},
                     {"SALDO", FieldType::Fixed, 15, 2}});
        t.open();
        t.reserve(kRows);
        const char *const kinds[] = {"M", "A", "E", "L"};
        for (int i = 0; i < kRows; ++i) {
            // Spreads LINHARN over 0 to 499, so the later index on two fields sees many duplicate
            // first keys.
            const int line = (i * 7919) % 500;
            // Builds the row values from i. For example, i = 123 gives CODRE "7.4.17.0123" and
            // DTLAN 2012-04-12. The VALOR formula also produces negative amounts.
            t.appendRow(
                {i + 1, line,
                 QStringLiteral("%1.%2.%3.%4")
                     .arg(1 + i % 9)
                     .arg(i % 7)
                     .arg((i / 7) % 100, 2, 10, QLatin1Char('0'))
                     .arg(i % 1000, 4, 10, QLatin1Char('0')),
                 QStringLiteral("Receita de Transferências Correntes da União nº %1").arg(i),
                 QString::fromLatin1(kinds[i % 4]), QDate(2012, 1 + i % 12, 1 + i % 28),
                 QVariant::fromValue(Decimal((i * 104729LL) % 100000000 - 20000000, 2)),
                 QVariant::fromValue(Decimal(i * 37LL, 2))});
        }
        saveDataFile(t, path);
    }
    return path;
}

void BM_LoadStatementFile(benchmark::State &state)
{
    // Resolving the file outside the loop keeps its generation out of the timing.
    const QString path = statementFile();
    for (auto _ : state) {
        MemTable t;
        t.loadFromFile(path);
        // A short load marks the run as an error instead of timing an incomplete read.
        if (t.recordCount() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(t.recordCount());
    }
    state.counters["rows"] = kRows;
    state.counters["file_MB"] = QFile(path).size() / 1048576.0;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_LoadStatementFile)->Unit(benchmark::kMillisecond);

void BM_LoadAndIndexOnTwoFields(benchmark::State &state)
{
    const QString path = statementFile();
    for (auto _ : state) {
        MemTable t;
        t.loadFromFile(path);
        // Rows are ordered by LINHARN and then by CODRE. Reading the first row's LINHARN ties the
        // loop's result to the load and the indexing.
        t.setIndexFieldNames(QStringLiteral("LINHARN;CODRE"));
        t.first();
        benchmark::DoNotOptimize(t.fieldByName(QStringLiteral("LINHARN")).asInt());
    }
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_LoadAndIndexOnTwoFields)->Unit(benchmark::kMillisecond);

void BM_SaveStatementFile(benchmark::State &state)
{
    // Only the save is timed; the table is loaded once, and every iteration overwrites out.xml.
    MemTable t;
    t.loadFromFile(statementFile());
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    for (auto _ : state)
        saveDataFile(t, out);
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_SaveStatementFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
