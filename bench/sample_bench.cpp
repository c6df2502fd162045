// How long the sample installation takes to build and how large its
// databases get. The generation in memory and the whole build (two
// databases loaded, files written) are measured apart.
//
//   build/bench/sample_bench                                   scale 1
//   QUORV8_SAMPLE_SCALES=1,50 build/bench/sample_bench         the large city too
//
// A scale-50 build needs about 300 MB of disk in the temporary folder and
// takes a minute or two.

#include "sample/sample.h"
#include "sample/sample_generator.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <clocale>

using namespace quorv8;

namespace
{

QList<double> scales()
{
    QList<double> out;
    for (const QString &s :
         qEnvironmentVariable("QUORV8_SAMPLE_SCALES", "1").split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        if (ok && v >= sample::kMinScale && v <= sample::kMaxScale)
            out << v;
    }
    return out;
}

void generateYear(benchmark::State &state, double scale)
{
    const sample::Municipality m = sample::makeMunicipality(1, scale);
    qint64 rows = 0;
    for (auto _ : state) {
        const sample::YearData y = sample::generateYear(m, {2012, 97, scale, scale, 1}, {});
        rows = qint64(y.commitments.size() + y.settlements.size() + y.revenuePostings.size() +
                      y.paymentSplits.size() + y.cashMovements.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void buildInstallation(benchmark::State &state, double scale)
{
    double current = 0, previous = 0, commitments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sample::SampleOptions o;
        o.dir = dir.filePath("demo");
        o.year = 2012;
        o.scale = scale;
        o.bimester = 6;
        state.ResumeTiming();
        const sample::SampleResult r = sample::buildSampleInstallation(o);
        state.PauseTiming();
        current = double(QFileInfo(r.currentDatabase).size()) / 1048576.0;
        previous = double(QFileInfo(r.previousDatabase).size()) / 1048576.0;
        commitments = double(r.commitments);
        state.ResumeTiming();
    }
    state.counters["db_MB"] = current;
    state.counters["previous_db_MB"] = previous;
    state.counters["commitments"] = commitments;
}

} // namespace

int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    for (double s : scales()) {
        benchmark::RegisterBenchmark(
            QString("BM_GenerateYear/scale:%1").arg(s).toStdString().c_str(), generateYear, s)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            QString("BM_BuildInstallation/scale:%1").arg(s).toStdString().c_str(),
            buildInstallation, s)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
