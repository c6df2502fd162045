// The fiscal statements over a large installation: the Anexo 15 block (both
// net current revenue statements, the personnel expense statement and the
// seventeen SIAI rows), the two statements without the SIAI rows, and the
// grouped passes alone (the floor: the database work the statements cannot
// avoid), for a bimester whose twelve months reach into the previous year's
// database (2) and for the sixth.
//
// Build a large city first, then point the benchmark at it:
//   quorv8 sample --dir /tmp/big --scale 50
//   QUORV8_BENCH_CONFIG=/tmp/big/zuvo.ini build/bench/fiscal_bench
// peak_rss_MB is the resident set's high-water mark of each benchmark alone
// (reset before it starts).

#include "core/db/firebird.h"
#include "core/fiscal/tdm.h"
#include "core/interaction/scripted_interaction.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"
#include "core/shell/funcoes.h"
#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"

#include <QFile>
#include <benchmark/benchmark.h>

using namespace quorv8;

namespace
{

struct Installation {
    db::Connection conexao, conexaoAnt;
    QString ano, dataDir, siaiPath;

    Installation()
    {
        const QByteArray config = qgetenv("QUORV8_BENCH_CONFIG");
        if (config.isEmpty())
            throw std::runtime_error("set QUORV8_BENCH_CONFIG to the zuvo.ini of a sample "
                                     "installation (quorv8 sample --dir DIR --scale 50)");
        Configuration::setFilePath(QString::fromLocal8Bit(config));
        QString error;
        if (!openConexao(conexao, &error, &ano))
            throw std::runtime_error(error.toStdString());
        if (!openConexaoAnt(conexaoAnt, &error))
            throw std::runtime_error(error.toStdString());
        ano = db::queryValue(conexao, QStringLiteral("select mexer from cadcli")).toString();
        dataDir = localPath(RetornaDiretorio(QStringLiteral("D")));
        if (!dataDir.endsWith(u'/'))
            dataDir += u'/';
        const siai::SiaiKey key = siai::readSiaiKey(conexao);
        siaiPath = Configuration::siaiPath(key.ano, key.cnpj);
    }
};

Installation &installation()
{
    static Installation i;
    return i;
}

// The high-water mark of the resident set starts again from the current
// size (Linux: "5" into clear_refs).
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakRssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString lastMonth(int bimester)
{
    return QStringLiteral("%1").arg(2 * bimester, 2, 10, QChar(u'0'));
}

void GroupedPassesOnly(benchmark::State &state)
{
    Installation &in = installation();
    const int bimester = int(state.range(0));
    const int year = in.ano.toInt();
    const int mes = 2 * bimester;
    const QDate from = QDate(year, mes, 1).addMonths(-11);
    const QDate to(year, mes, UltimoDiaMes(mes, year));
    resetPeak();
    for (auto _ : state) {
        fiscal::GroupedRevenue previousRevenue(in.conexaoAnt);
        fiscal::GroupedRevenue currentRevenue(in.conexao);
        fiscal::GroupedExpense current(in.conexao, fiscal::chamberExclusion(), from, to);
        benchmark::DoNotOptimize(current.valor(1, year, mes));
        if (bimester != 6) {
            fiscal::GroupedExpense previous(in.conexaoAnt, fiscal::chamberExclusion(), from, to);
            benchmark::DoNotOptimize(previous.valor(1, year - 1, 12));
        }
    }
    state.counters["peak_rss_MB"] = peakRssMb();
}

void Statements(benchmark::State &state)
{
    Installation &in = installation();
    const int bimester = int(state.range(0));
    resetPeak();
    for (auto _ : state) {
        fiscal::TDM dm(in.conexao, &in.conexaoAnt, in.dataDir);
        dm.Calcula_RCL();
        dm.Calcula_Despesa(lastMonth(bimester), in.ano, QString());
        benchmark::DoNotOptimize(dm.CdsXML.recordCount());
    }
    state.counters["peak_rss_MB"] = peakRssMb();
}

void Anexo15Block(benchmark::State &state)
{
    Installation &in = installation();
    const int bimester = int(state.range(0));
    ScriptedInteraction ui;
    ui.fallback = Answer::Yes;
    siai::SiaiLink link;
    siai::ImportJob job;
    job.link = &link;
    job.conexao = &in.conexao;
    job.conexaoAnt = &in.conexaoAnt;
    job.ui = &ui;
    job.siaiPath = in.siaiPath;
    job.dataDir = in.dataDir;
    job.year = in.ano;
    job.bim = QStringLiteral("%1").arg(bimester, 2, 10, QChar(u'0'));
    job.empresa = QStringLiteral("0");
    resetPeak();
    for (auto _ : state) {
        ui.messages.clear();
        siai::importAnexo15(job);
    }
    state.counters["peak_rss_MB"] = peakRssMb();
}

} // namespace

BENCHMARK(GroupedPassesOnly)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(Statements)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(Anexo15Block)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
