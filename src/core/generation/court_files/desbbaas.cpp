// DESBBAAS: the expense file of Anexo 01.
//
// The classification rows (category, fund source, unit, function,
// subfunction, program, project) each get their appropriations,
// commitments and settlements from DESPESA_NIVEL, and the payables of
// earlier years from DESPES. Asking the database for those sums once per
// classification runs DESPESA_NIVEL over the whole period again for every
// row, which on a large city takes many minutes; so both sums are read once,
// grouped by the classification, and looked up per row. A component that
// is NULL, or a category DESPESA_NIVEL lacks, matches nothing, as an
// equality test in SQL would: that row's sums are zero.

#include "core/db/firebird.h"
#include "core/generation/court_records.h"
#include "core/generation/error_log.h"
#include "core/generation/generation_context.h"
#include "core/generation/output_file.h"
#include "core/generation/periodo.h"
#include "core/generation/record_encoding.h"
#include "core/generation/writers.h"
#include "core/interaction/interaction.h"

#include <QHash>
#include <array>
#include <optional>

namespace quorv8
{

namespace
{

constexpr int kKeyParts = 7;

// One classification, as text values with NULL kept apart from empty.
struct ClassKey {
    std::array<std::optional<QString>, kKeyParts> parts;

    // The key as SQL's equality sees it: trailing blanks do not count, NULL
    // matches nothing (std::nullopt when any part is NULL).
    std::optional<QString> lookupKey() const
    {
        QString key;
        for (const auto &p : parts) {
            if (!p)
                return std::nullopt;
            QString v = *p;
            while (v.endsWith(u' '))
                v.chop(1);
            key += v;
            key += QChar(0x1F);
        }
        return key;
    }
};

ClassKey readKey(const db::Statement &q, int firstColumn)
{
    ClassKey key;
    for (int i = 0; i < kKeyParts; ++i) {
        const db::Value v = q.value(firstColumn + i);
        if (!v.isNull())
            key.parts[i] = v.toString();
    }
    return key;
}

// A SUM that may be NULL (no rows, or only NULL values).
struct NullableSum {
    bool null = true;
    Decimal value;
    void add(const db::Value &v)
    {
        if (v.isNull())
            return;
        value = null ? v.toDecimal() : value + v.toDecimal();
        null = false;
    }
    Decimal orZero() const { return null ? Decimal(0, 2) : value; }
};

struct Amounts {
    NullableSum dotInicial, dotAtual, empBim, empExerc, liqBim, liqExerc;
};

QString text(const std::optional<QString> &v)
{
    return v ? cleanText(*v) : QString();
}

} // namespace

void TXTDESBBAAS(GenerationContext &ctx, db::Connection &conexao)
{
    const QString nome = courtFileName(QStringLiteral("DES"), ctx.bim, ctx.ano, true);
    const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
    const SelectionFilter &f = ctx.filtro;

    ctx.error = 0;
    ctx.SeqRegistro = 1;
    int p1 = 0;
    if (ctx.interaction)
        ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);

    OutputFile out(ctx);
    out.CRIAR_ARQ(nome);

    // Classification rows, held for the progress maximum.
    QString sql = QStringLiteral(
        "SELECT  CAST(SUBSTRING(COALESCE(B.CATEC,'0.0.00.00') FROM 1 FOR 9) AS VARCHAR(9)) AS "
        "CATEC, B.foncodigo AS FONTERECURSO, B.codlo, B.funcao, B.subfuncao, B.programa, "
        "B.projativ FROM DESDIS B WHERE B.EXTRA = 'N' ");
    QVariantList params;
    f.appendTo(sql, params);
    sql += QStringLiteral(
        "UNION SELECT CAST(COALESCE(SUBSTRING(A.CATEC_ANT FROM 1 FOR 9),'0.0.00.00') AS "
        "VARCHAR(9)) AS CATEC, coalesce(a.FRC,B.foncodigo) AS FONTERECURSO, "
        "A.codlo_ant AS CODLO, "
        "CAST(SUBSTRING(A.cfpro_ant FROM 1 FOR 2) AS VARCHAR(2)) AS FUNCAO, "
        "CAST(SUBSTRING(A.cfpro_ant FROM 4 FOR 3) AS VARCHAR(3)) AS subfuncao, "
        "CAST(SUBSTRING(A.cfpro_ant FROM 8 FOR 4) AS VARCHAR(4)) AS PROGRAMA, "
        "CAST(SUBSTRING(A.cfpro_ant FROM 13 FOR 4) AS VARCHAR(4)) AS PROJATIV "
        "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
        "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND B.EXTRA = 'S' ");
    f.appendTo(sql, params);
    sql += QStringLiteral("ORDER BY 1");
    QList<ClassKey> classes;
    {
        db::Statement q(conexao, sql);
        q.execute(params);
        while (q.next())
            classes.append(readKey(q, 0));
    }
    const int p1Max = static_cast<int>(classes.size()) + 2;

    out.writeRecord(headerRecord(ctx, QStringLiteral("0DESPESA"), 10));
    ctx.step(p1, p1Max);
    ++ctx.SeqRegistro;

    // Programs, projects/activities and budget units named by the sheets.
    auto writeNames = [&](const QString &sqlFirst, const QString &sqlSecond, const QString &sqlEnd,
                          auto &&record) {
        QString s = sqlFirst;
        QVariantList p;
        f.appendTo(s, p);
        s += sqlSecond;
        f.appendTo(s, p);
        s += sqlEnd;
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next()) {
            out.writeRecord(record(q));
            ctx.processEvents();
            ++ctx.SeqRegistro;
        }
    };
    writeNames(
        QStringLiteral("SELECT distinct     B.programa, tabprograma.nome FROM DESDIS B "
                       "    inner join tabprograma on tabprograma.programa = B.programa "
                       "    WHERE B.EXTRA = 'N' "),
        QStringLiteral("UNION SELECT distinct     B.programa, tabprograma.nome FROM DESPES A "
                       "    INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "    inner join tabprograma on tabprograma.programa = B.programa "
                       "    WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' "
                       "    AND B.EXTRA = 'S' "),
        QStringLiteral("    ORDER BY 1 "), [&](const db::Statement &q) {
            return QStringLiteral("1") + TamString(cleanText(q.value(0).toString()), 10) +
                   TamString(cleanText(q.value(1).toString()), 255) + Vazio(5) +
                   sequenceField(ctx.SeqRegistro);
        });
    writeNames(
        QStringLiteral("SELECT distinct     B.Projativ, c.nome, B.PROGRAMA FROM DESDIS B "
                       "    inner join TabProjAtiv c on c.projativ = B.projativ "
                       "    WHERE B.EXTRA = 'N' "),
        QStringLiteral("UNION SELECT distinct "
                       "    COALESCE(CAST(SUBSTRING(A.cfpro_ant FROM 13 FOR 4) AS VARCHAR(4)), "
                       "B.PROJATIV), "
                       "    c.nome, CAST(SUBSTRING(A.cfpro_ant FROM 8 FOR 4) AS VARCHAR(4)) AS "
                       "PROGRAMA "
                       " FROM DESPES A "
                       "    INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "    inner join TabProjativ c on c.Projativ = "
                       "COALESCE(CAST(SUBSTRING(A.cfpro_ant FROM 13 FOR 4) AS VARCHAR(4)), "
                       "B.PROJATIV) "
                       "    WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' "
                       "    AND B.EXTRA = 'S' "),
        QStringLiteral("    ORDER BY 1 "), [&](const db::Statement &q) {
            return QStringLiteral("2") + TamString(cleanText(q.value(2).toString()), 10) +
                   TamString(cleanText(q.value(0).toString()), 10) +
                   TamString(cleanText(q.value(1).toString()), 255) + Vazio(5) +
                   sequenceField(ctx.SeqRegistro);
        });
    writeNames(QStringLiteral("SELECT distinct B.poder||B.orgao||B.unidade as Unidade, c.nome "
                              "FROM DESDIS B inner join tabunidade c on c.poder = b.poder and "
                              "c.orgao = b.orgao and c.unidade = B.unidade WHERE B.EXTRA = 'N' "),
               QStringLiteral(" UNION SELECT distinct a.codlo_ant as Unidade, c.nome "
                              "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                              "inner join tabunidade c on c.poder||c.orgao||c.unidade = "
                              "a.codlo_ant "
                              "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND B.EXTRA = 'S' "),
               QStringLiteral("ORDER BY 1 "), [&](const db::Statement &q) {
                   return QStringLiteral("3") + TamString(cleanText(q.value(0).toString()), 10) +
                          TamString(cleanText(q.value(1).toString()), 255) + Vazio(5) +
                          sequenceField(ctx.SeqRegistro);
               });

    // Appropriations, commitments and settlements: one pass of DESPESA_NIVEL.
    QHash<QString, Amounts> amounts;
    {
        QString s = QStringLiteral(
            "SELECT CAST(SUBSTRING(A.CATEC FROM 1 FOR 9) AS VARCHAR(9)), B.foncodigo, B.CODLO, "
            "B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, "
            "CAST(SUM(A.DOTAC) AS numeric(18,2)), "
            "CAST(SUM(A.DOTAC) + SUM(A.ALTDO) AS numeric(18,2)), "
            "CAST(SUM(A.EMPMES) AS numeric(18,2)), CAST(SUM(A.EMPATUAL) AS numeric(18,2)), "
            "CAST(SUM(A.LIQMES) AS numeric(18,2)), CAST(SUM(A.LIQATUAL) AS numeric(18,2)) "
            "FROM DESPESA_NIVEL(?, ?) A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "AND B.EXTRA = 'N' ");
        QVariantList p{periodo.start(), periodo.end()};
        f.appendTo(s, p);
        s += QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7");
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next()) {
            const auto key = readKey(q, 0).lookupKey();
            if (!key)
                continue;
            Amounts &a = amounts[*key];
            a.dotInicial.add(q.value(7));
            a.dotAtual.add(q.value(8));
            a.empBim.add(q.value(9));
            a.empExerc.add(q.value(10));
            a.liqBim.add(q.value(11));
            a.liqExerc.add(q.value(12));
        }
    }

    // Payables of earlier years not settled before this fiscal year.
    QHash<QString, Decimal> payables;
    {
        QString s = QStringLiteral(
            "SELECT CAST(SUBSTRING(Z.CATEC_ANT FROM 1 FOR 9) AS VARCHAR(9)), "
            "COALESCE(Z.FRC, H.foncodigo), COALESCE(Z.codlo_ant, H.CODLO), "
            "COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 1 FOR 2) AS VARCHAR(2)), H.FUNCAO), "
            "COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 4 FOR 3) AS VARCHAR(3)), H.SUBFUNCAO), "
            "COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 8 FOR 4) AS VARCHAR(4)), H.PROGRAMA), "
            "COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 13 FOR 4) AS VARCHAR(4)), H.PROJATIV), "
            "CAST(COALESCE(SUM(Z.VADEM),0) AS NUMERIC(18,2)) "
            "FROM DESPES Z INNER JOIN DESDIS H ON H.FICHA = Z.FICHA "
            "WHERE SUBSTRING(H.BALCO FROM 1 FOR 4) = '3211' ");
        QVariantList p;
        f.appendTo(s, p, u'H');
        s += QStringLiteral(
            "AND NOT EXISTS (SELECT 1 FROM VIEWLIQ "
            "INNER JOIN DESPES DES ON DES.PKEMP = VIEWLIQ.PKEMP "
            "INNER JOIN DESDIS G ON G.FICHA = DES.FICHA "
            "WHERE VIEWLIQ.PKEMP = Z.PKEMP "
            "AND SUBSTRING(DES.CATEC_ANT FROM 1 FOR 9) = SUBSTRING(Z.CATEC_ANT FROM 1 FOR 9) ");
        f.appendTo(s, p, u'G');
        s += QStringLiteral("AND SUBSTRING(G.BALCO FROM 1 FOR 4) = '3211' "
                            "AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) < (SELECT CADCLI.MEXER FROM "
                            "CADCLI)) "
                            "GROUP BY 1, 2, 3, 4, 5, 6, 7");
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next()) {
            const auto key = readKey(q, 0).lookupKey();
            if (!key)
                continue;
            payables[*key] += q.value(7).toDecimal();
        }
    }

    for (const ClassKey &c : classes) {
        const QString catec = text(c.parts[0]);
        const QString fonte = text(c.parts[1]);
        const QString codlo = text(c.parts[2]);
        const QString funcao = text(c.parts[3]);
        const QString subfuncao = text(c.parts[4]);
        const QString programa = text(c.parts[5]);
        const QString projativ = text(c.parts[6]);
        QString catecSemPontos = catec;
        catecSemPontos.remove(u'.');

        const auto key = c.lookupKey();
        const Amounts a = key ? amounts.value(*key) : Amounts();
        const Decimal rpnproc = key ? payables.value(*key, Decimal(0, 2)) : Decimal(0, 2);

        if (catecSemPontos.trimmed().isEmpty())
            Log_erro(ctx, nome, QStringLiteral("1"), ctx.SeqRegistro,
                     QStringLiteral("DESPESA_NIVEL"), QStringLiteral("CODIGO DA DESPESA"), 1);

        const struct {
            const QString &value;
            const char *campo;
        } checks[] = {
            {fonte, "EMPENHO/FICHA - FONTE DE RECURSO NÃO INFORMADA"},
            {programa, "EMPENHO/FICHA - PROGRAMA NÃO INFORMADO"},
            {projativ, "EMPENHO/FICHA - PROJETO/ATIVIDADE NÃO INFORMADO"},
            {funcao, "EMPENHO/FICHA - FUNCÃO NÃO INFORMADO"},
            {subfuncao, "EMPENHO/FICHA - SUBFUNCAO NÃO INFORMADO"},
        };
        for (const auto &check : checks)
            if (check.value.trimmed().isEmpty())
                Log_erro(ctx, nome, QStringLiteral("1"), ctx.SeqRegistro,
                         QStringLiteral("EMPENHO/FICHA"), QString::fromUtf8(check.campo), 1);

        const QString record = QStringLiteral("4 ") + catecSemPontos + QStringLiteral(" ") +
                               TamString(fonte, 3) + TamString(codlo, 10) +
                               TamString(funcao + subfuncao, 5) + TamString(programa, 10) +
                               TamString(projativ, 10) + amountField(a.dotInicial.orZero()) +
                               amountField(a.dotAtual.orZero()) + amountField(a.empBim.orZero()) +
                               amountField(a.empExerc.orZero()) + amountField(a.liqBim.orZero()) +
                               amountField(a.liqExerc.orZero()) + amountField(rpnproc) + Vazio(45) +
                               sequenceField(ctx.SeqRegistro);
        out.writeRecord(record);
        ++ctx.SeqRegistro;
        ctx.step(p1, p1Max);
    }

    out.writeRecord(trailerRecord(ctx.SeqRegistro));
    ctx.step(p1, p1Max);
    out.FECHA_ARQ();
}

} // namespace quorv8
