// RECEITA_NIVEL and DESPESA_NIVEL over a large city: 3 000 expense sheets
// with 80 000 commitments (10 000 annulments) and 70 000 settlements, 600
// revenue sheets with 150 000 postings. The expense file runs DESPESA_NIVEL
// once per classification joined with the sheets, so one pass is what
// counts. The database is built once per process (a few seconds).

#include "core/db/firebird.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quorv8;

namespace
{

const char *kFill = R"SQL(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER; DECLARE P INTEGER = 1; DECLARE D DATE;
BEGIN
  INSERT INTO FONCODIGO VALUES ('001', 'RECURSOS ORDINARIOS');
  INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);
  INSERT INTO CADCLI (EMPRESA, MEXER) VALUES (1, '2012');
  INSERT INTO DESFOR (CODIF, CODTIP, NOME) VALUES (1, '01', 'FORNECEDOR');
  INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00.00', 'IPTU');
  I = 1;
  WHILE (I <= 600) DO BEGIN
    INSERT INTO RECDIS (FICHA, CODRE, FONCODIGO, EMPRESA, TOTOR)
      VALUES (:I, '1112.02.00.00', '001', 1, 1000000);
    INSERT INTO RECALP (NUMALT, FICHA, DTLAN, VALOR)
      VALUES (:I, :I, DATEADD(MOD(:I, 360) DAY TO DATE '2012-01-01'), 100);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 150000) DO BEGIN
    INSERT INTO RECEIT (NUMLAN, FICHA, DTLAN, VAREC)
      VALUES (:I, MOD(:I, 600) + 1, DATEADD(MOD(:I * 7, 365) DAY TO DATE '2012-01-01'), 10.5);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 3000) DO BEGIN
    INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC,
        FONCODIGO, EXTRA, DOTAC)
      VALUES (:I, 1, '020201', '04', '122', '0002', '2002', '3.3.90.30.00', '001', 'N', 500000);
    INSERT INTO DESALT (NUMALT, FICHA, DTLAN, VALOR)
      VALUES (:I, :I, DATEADD(MOD(:I, 360) DAY TO DATE '2012-01-01'), 1000);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 80000) DO BEGIN
    D = DATEADD(MOD(:I * 13, 330) DAY TO DATE '2012-01-01');
    INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM)
      VALUES (:P, :I, MOD(:I, 3000) + 1, 1, :D, 1000, 'OR');
    IF (MOD(I, 8) = 0) THEN
      INSERT INTO DESPES (PKEMP, NEMPG, PKEMPA, FICHA, CODIF, DATAE, VADEM, TPEM)
        VALUES (:P + 1, :I, :P, MOD(:I, 3000) + 1, 1, DATEADD(10 DAY TO :D), -100, 'AN');
    IF (MOD(I, 8) <> 1) THEN
      INSERT INTO DESLIQ (PKEMP, NUMLIQ, DATAE, VADEM) VALUES (:P, 1, DATEADD(20 DAY TO :D), 900);
    P = P + 2;
    I = I + 1;
  END
END^
SET TERM ; ^
)SQL";

// Creates the database on first use in a temporary directory held by a static pointer, so the file
// lasts as long as the connection. It runs the schema, the fill and ATUALIZA_ESTATISTICAS in that
// order. It throws if the schema file cannot be read.
db::Connection &bigCity()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static db::Connection connection;
    if (!connection.isOpen()) {
        dir = std::make_unique<QTemporaryDir>();
        db::ConnectionParams params;
        params.database = dir->filePath(QStringLiteral("ZUVO2012.FDB"));
        connection.create(params);
        QFile schema(QStringLiteral(QUORV8_SOURCE_DIR "/db/accounting_schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            throw std::runtime_error("accounting_schema.sql not found");
        connection.executeScript(QString::fromUtf8(schema.readAll()));
        connection.executeScript(QString::fromLatin1(kFill));
        connection.execute(QStringLiteral("EXECUTE PROCEDURE ATUALIZA_ESTATISTICAS"));
    }
    return connection;
}

// The first call builds the database before any timing. The statement is prepared once. Each
// iteration executes it, reads the single aggregate row, and closes it so the next execute starts
// fresh.
void runSum(benchmark::State &state, const QString &sql)
{
    db::Connection &c = bigCity();
    db::Statement q(c, sql);
    for (auto _ : state) {
        q.execute();
        q.next();
        benchmark::DoNotOptimize(q.value(0).toDecimal());
        q.close();
    }
}

// Sixth bimester: the whole year is summed.
void BM_DespesaNivelYear(benchmark::State &state)
{
    runSum(state, QStringLiteral("SELECT SUM(EMPATUAL) + SUM(LIQATUAL) + SUM(ALTDO) "
                                 "FROM DESPESA_NIVEL('01.11.2012','31.12.2012')"));
}
BENCHMARK(BM_DespesaNivelYear)->Unit(benchmark::kMillisecond);

void BM_ReceitaNivelYear(benchmark::State &state)
{
    runSum(state, QStringLiteral("SELECT SUM(ATUAL) + SUM(ORCADA_ATUAL) "
                                 "FROM RECEITA_NIVEL('01.11.2012','31.12.2012')"));
}
BENCHMARK(BM_ReceitaNivelYear)->Unit(benchmark::kMillisecond);

// One amounts query of the expense file: the selection joined with the
// sheets and narrowed to one classification.
void BM_DespesaNivelOneClassification(benchmark::State &state)
{
    runSum(state, QStringLiteral(
                      "SELECT CAST(SUM(A.EMPATUAL) AS NUMERIC(18,2)) "
                      "FROM DESPESA_NIVEL('01.11.2012','31.12.2012') A "
                      "INNER JOIN DESDIS B ON B.FICHA = A.FICHA AND B.EXTRA = 'N' "
                      "AND SUBSTRING(A.CATEC FROM 1 FOR 9) = '3.3.90.30' "
                      "AND B.foncodigo = '001' AND B.CODLO = '020201' AND B.FUNCAO = '04' "
                      "AND B.SUBFUNCAO = '122' AND B.PROGRAMA = '0002' AND B.PROJATIV = '2002'"));
}
BENCHMARK(BM_DespesaNivelOneClassification)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
