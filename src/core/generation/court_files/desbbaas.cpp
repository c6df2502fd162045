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
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"

#include <QHash>
#include <array>
#include <optional>

namespace quorv8
{

namespace
{

// The seven parts are, in order, category, fund source, unit, function, subfunction, program and
// project. All three queries put these columns first and in that order, and readKey relies on it.
constexpr int kKeyParts = 7;

// One classification, as text values with NULL kept apart from empty.
struct ClassKey {
    // std::nullopt marks a NULL column and an empty QString an empty one, so lookupKey can tell
    // them apart.
    std::array<std::optional<QString>, kKeyParts> parts;

    // The key as SQL's equality sees it: trailing blanks do not count, NULL
    // matches nothing (std::nullopt when any part is NULL).
    std::optional<QString> lookupKey() const
    {
        // Only trailing spaces are dropped, and leading ones are kept, so "01 " and "01" give the
        // same key. The 0x1F separator after each part keeps "AB" + "C" apart from "A" + "BC".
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

// Reads kKeyParts consecutive columns starting at firstColumn. Every caller here passes 0.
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
    // Starts NULL and stays so until a non-NULL value arrives, as SQL SUM does. orZero then maps
    // the still-NULL case to the Decimal(0, 2) zero.
    bool null = true;
    Decimal value;
    void add(const db::Value &v)
    {
        if (v.isNull())
            return;
        // The first value replaces the default-constructed Decimal instead of being added to it,
        // so that default never enters the sum.
        value = null ? v.toDecimal() : value + v.toDecimal();
        null = false;
    }
    Decimal orZero() const { return null ? Decimal(0, 2) : value; }
};

// A default Amounts has every sum NULL. A classification missing from the hash therefore writes
// zeros through orZero.
struct Amounts {
    NullableSum dotInicial, dotAtual, empBim, empExerc, liqBim, liqExerc;
};

// A NULL part becomes an empty string, both for writing and for the blank checks that log missing
// data.
QString text(const std::optional<QString> &v)
{
    return v ? *v : QString();
}

} // namespace

const FileLayout &desbbaasLayout()
{
    using namespace layout;
    static const FileLayout declared{
        QStringLiteral("DES"),
        QStringLiteral("DESBBAAS - Anexo 01: execução orçamentária da despesa"),
        {
            header(QStringLiteral("0DESPESA"), 10),
            record(QStringLiteral("1"), QStringLiteral("Programa"),
                   {
                       fixed(1, QStringLiteral("1")),
                       code(2, 10, QStringLiteral("PROGRAMA"), QStringLiteral("programa")),
                       text(12, 255, QStringLiteral("NOME"), QStringLiteral("nome do programa")),
                       blanks(267, 5),
                       sequence(272),
                   }),
            record(QStringLiteral("2"), QStringLiteral("Projeto/atividade"),
                   {
                       fixed(1, QStringLiteral("2")),
                       code(2, 10, QStringLiteral("PROGRAMA"), QStringLiteral("programa")),
                       code(12, 10, QStringLiteral("PROJATIV"),
                            QStringLiteral("projeto ou atividade")),
                       text(22, 255, QStringLiteral("NOME"), QStringLiteral("nome")),
                       blanks(277, 5),
                       sequence(282),
                   }),
            record(QStringLiteral("3"), QStringLiteral("Unidade orçamentária"),
                   {
                       fixed(1, QStringLiteral("3")),
                       code(2, 10, QStringLiteral("UNIDADE"),
                            QStringLiteral("poder, órgão e unidade")),
                       text(12, 255, QStringLiteral("NOME"), QStringLiteral("nome da unidade")),
                       blanks(267, 5),
                       sequence(272),
                   }),
            record(
                QStringLiteral("4"), QStringLiteral("Despesa"),
                {
                    fixed(1, QStringLiteral("4 ")),
                    asIs(code(3, 6, QStringLiteral("CATEC"),
                              QStringLiteral("categoria econômica sem os pontos"))),
                    blanks(9, 1),
                    code(10, 3, QStringLiteral("FONTERECURSO"), QStringLiteral("fonte de recurso")),
                    code(13, 10, QStringLiteral("CODLO"), QStringLiteral("unidade orçamentária")),
                    code(23, 5, QStringLiteral("FUNCIONAL"), QStringLiteral("função e subfunção")),
                    code(28, 10, QStringLiteral("PROGRAMA"), QStringLiteral("programa")),
                    code(38, 10, QStringLiteral("PROJATIV"),
                         QStringLiteral("projeto ou atividade")),
                    amount(48, QStringLiteral("DOT_INICIAL"), QStringLiteral("dotação inicial")),
                    amount(62, QStringLiteral("DOT_ATUAL"), QStringLiteral("dotação atualizada")),
                    amount(76, QStringLiteral("EMP_BIM"), QStringLiteral("empenhado no bimestre")),
                    amount(90, QStringLiteral("EMP_EXERC"),
                           QStringLiteral("empenhado no exercício")),
                    amount(104, QStringLiteral("LIQ_BIM"), QStringLiteral("liquidado no bimestre")),
                    amount(118, QStringLiteral("LIQ_EXERC"),
                           QStringLiteral("liquidado no exercício")),
                    amount(132, QStringLiteral("RPNPROC"),
                           QStringLiteral("restos a pagar não processados")),
                    blanks(146, 45),
                    sequence(191),
                }),
            trailer(149),
        }};
    return declared;
}

void TXTDESBBAAS(CourtFileFrame &out, db::Connection &conexao)
{
    const GenerationContext &ctx = out.run();
    // The year and bimester codes give the period whose start and end feed DESPESA_NIVEL's two
    // parameters.
    const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
    const SelectionFilter &f = ctx.filtro;

    // Classification rows, held for the progress maximum.
    QString sql = QStringLiteral(
        "SELECT  CAST(SUBSTRING(COALESCE(B.CATEC,'0.0.00.00') FROM 1 FOR 9) AS VARCHAR(9)) AS "
        "CATEC, B.foncodigo AS FONTERECURSO, B.codlo, B.funcao, B.subfuncao, B.programa, "
        "B.projativ FROM DESDIS B WHERE B.EXTRA = 'N' ");
    // appendTo adds its placeholders to params in the order they appear in sql. So the filter is
    // appended once after each WHERE, and both UNION branches are filtered.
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
    // UNION drops duplicate rows across both branches, so each classification appears once,
    // ordered by category.
    sql += QStringLiteral("ORDER BY 1");
    // Classifications are read whole so begin() gets their count. The statement is closed at the
    // end of the block, before the name queries run.
    QList<ClassKey> classes;
    {
        db::Statement q(conexao, sql);
        q.execute(params);
        while (q.next())
            classes.append(readKey(q, 0));
    }
    out.begin(int(classes.size()));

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
        while (q.next())
            out.write(record(q));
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
            return out.record(u'1')
                .set(QStringLiteral("PROGRAMA"), q.value(0))
                .set(QStringLiteral("NOME"), q.value(1));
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
            return out.record(u'2')
                .set(QStringLiteral("PROGRAMA"), q.value(2))
                .set(QStringLiteral("PROJATIV"), q.value(0))
                .set(QStringLiteral("NOME"), q.value(1));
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
                   return out.record(u'3')
                       .set(QStringLiteral("UNIDADE"), q.value(0))
                       .set(QStringLiteral("NOME"), q.value(1));
               });

    // Appropriations, commitments and settlements: one pass of DESPESA_NIVEL.
    QHash<QString, Amounts> amounts;
    {
        // Column 7 sums DOTAC and ALTDO separately and adds them. If either sum is NULL the total
        // is NULL, and dotAtual then stays NULL and writes zero. CATEC is not coalesced here, so a
        // NULL category gives no key and is skipped.
        QString s = QStringLiteral(
            "SELECT CAST(SUBSTRING(A.CATEC FROM 1 FOR 9) AS VARCHAR(9)), B.foncodigo, B.CODLO, "
            "B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, "
            "CAST(SUM(A.DOTAC) AS numeric(18,2)), "
            "CAST(SUM(A.DOTAC) + SUM(A.ALTDO) AS numeric(18,2)), "
            "CAST(SUM(A.EMPMES) AS numeric(18,2)), CAST(SUM(A.EMPATUAL) AS numeric(18,2)), "
            "CAST(SUM(A.LIQMES) AS numeric(18,2)), CAST(SUM(A.LIQATUAL) AS numeric(18,2)) "
            "FROM DESPESA_NIVEL(?, ?) A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "AND B.EXTRA = 'N' ");
        // The period's start and end come first because DESPESA_NIVEL(?, ?) precedes the filter's
        // placeholders in the SQL text.
        QVariantList p{periodo.start(), periodo.end()};
        f.appendTo(s, p);
        s += QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7");
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next()) {
            const auto key = readKey(q, 0).lookupKey();
            if (!key)
                continue;
            // operator[] inserts a default entry. Two groups that differ only by trailing blanks
            // map to the same key, so add() accumulates rather than overwrites.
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
        // Each component falls back to the sheet's value when the DESPES column is NULL; only the
        // category has no fallback. The filter is applied twice, with alias H for the outer sheet
        // and G for the one in the subquery.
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
        // A commitment is left out when VIEWLIQ has a settlement for it, for a sheet that passes
        // the same filter and prefix, dated in a year before CADCLI.MEXER.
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
            // Accumulates instead of assigning, for the same reason as with the amounts: distinct
            // groups can share a key once trailing blanks are dropped.
            payables[*key] += q.value(7).toDecimal();
        }
    }

    // One record 4 per classification row, in the query's category order. Each row gets one step,
    // matching the count given to begin().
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
        // A NULL part gives no key, so that row's amounts and payables are zero. A key missing
        // from a hash gives the default Amounts or the explicit zero.
        const Amounts a = key ? amounts.value(*key) : Amounts();
        const Decimal rpnproc = key ? payables.value(*key, Decimal(0, 2)) : Decimal(0, 2);

        // Logged only; the record is still written with the blank category.
        if (catecSemPontos.trimmed().isEmpty())
            out.log(QStringLiteral("1"), QStringLiteral("DESPESA_NIVEL"),
                    QStringLiteral("CODIGO DA DESPESA"), 1);

        // The entries hold references to the local strings above, which outlive the array. Each
        // blank value is logged with its message, and the record is still written.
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
                out.log(QStringLiteral("1"), QStringLiteral("EMPENHO/FICHA"),
                        QString::fromUtf8(check.campo), 1);

        out.write(out.record(u'4')
                      .set(QStringLiteral("CATEC"), catecSemPontos)
                      .set(QStringLiteral("FONTERECURSO"), fonte)
                      .set(QStringLiteral("CODLO"), codlo)
                      .set(QStringLiteral("FUNCIONAL"), funcao + subfuncao)
                      .set(QStringLiteral("PROGRAMA"), programa)
                      .set(QStringLiteral("PROJATIV"), projativ)
                      .set(QStringLiteral("DOT_INICIAL"), a.dotInicial.orZero())
                      .set(QStringLiteral("DOT_ATUAL"), a.dotAtual.orZero())
                      .set(QStringLiteral("EMP_BIM"), a.empBim.orZero())
                      .set(QStringLiteral("EMP_EXERC"), a.empExerc.orZero())
                      .set(QStringLiteral("LIQ_BIM"), a.liqBim.orZero())
                      .set(QStringLiteral("LIQ_EXERC"), a.liqExerc.orZero())
                      .set(QStringLiteral("RPNPROC"), rpnproc));
        out.step();
    }
}

} // namespace quorv8
