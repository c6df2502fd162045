// RECBBAAS: the revenue file of Anexo 01.
//
// Ordinary revenue comes from RECEITA_NIVEL per court code and fund source;
// deductions come either from RECEIT postings that name the sheet they
// deduct from (scheme 95) or from revenue sheets coded 97 (scheme 97).
// Both are single statements, so nothing here runs per row except the
// look-up in the court's code table.

#include "core/data/memtable.h"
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
#include <stdexcept>

namespace quorv8
{

namespace
{

struct RevenueRow {
    QString receita;
    QString foncodigo;
    Decimal prevInicial, prevAtual, realizBim, realizExerc;
};

// CODRE → MOV of the court's table; the first row of a code decides, as a
// search from the first row would.
QHash<QString, QString> courtCodes(const MemTable *table)
{
    if (!table)
        throw std::logic_error("revenue-code table not set for the revenue file");
    QHash<QString, QString> codes;
    if (!table->isOpen())
        return codes;
    const int codre = table->checkedFieldIndex(QStringLiteral("CODRE"));
    const int mov = table->checkedFieldIndex(QStringLiteral("MOV"));
    for (int i = 0, n = table->recordCount(); i < n; ++i) {
        const QString code = table->valueAt(i, codre).toString();
        if (!codes.contains(code))
            codes.insert(code, table->valueAt(i, mov).toString());
    }
    return codes;
}

} // namespace

void TXTRECBBAAS(GenerationContext &ctx, db::Connection &conexao)
{
    const QString nome = courtFileName(QStringLiteral("REC"), ctx.bim, ctx.ano, true);
    const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
    const SelectionFilter &f = ctx.filtro;
    const QHash<QString, QString> codes = courtCodes(ctx.revenueCodes);
    const int m1 = periodo.firstMonth().toInt();
    const int m2 = periodo.lastMonth().toInt();

    ctx.error = 0;
    ctx.SeqRegistro = 1;
    int p1 = 0;
    if (ctx.interaction)
        ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);

    OutputFile out(ctx);
    out.CRIAR_ARQ(nome);

    // Deduction scheme: the first reference code's two digits.
    const bool scheme95 =
        db::queryValue(conexao, QStringLiteral("select distinct SUBSTRING(A.codre_ref FROM 1 FOR "
                                               "2) AS \"REC\" from recorc_deducoes a order by "
                                               "codre"))
            .toString() == u"95";

    QString sql = QStringLiteral(
        "SELECT CAST(C.COD_TCE AS VARCHAR(18)) AS RECEITA, B.foncodigo, "
        "CAST(SUM(A.ORCADA_INICIAL) AS NUMERIC(18,2)) AS PREV_INICIAL, "
        "CAST(SUM(A.ORCADA_ATUAL) AS NUMERIC(18,2)) AS PREV_ATUAL, "
        "CAST(SUM(A.MES) AS NUMERIC(18,2)) AS REALIZ_BIM, "
        "CAST(SUM(A.ATUAL) AS NUMERIC(18,2)) AS REALIZ_EXERC FROM RECEITA_NIVEL (?, ?) A "
        "INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
        "INNER JOIN RECTAB C ON C.CODRE = B.CODRE "
        "WHERE (B.EXTRA = 'N') ");
    QVariantList params{periodo.start(), periodo.end()};
    f.appendTo(sql, params);
    if (scheme95) {
        sql += QStringLiteral("AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '95' "
                              "GROUP BY C.COD_TCE, B.foncodigo "
                              "UNION ALL "
                              "SELECT "
                              "CAST(C.COD_TCE AS VARCHAR(18))  AS RECEITA, "
                              "B.foncodigo, "
                              "CAST(SUM(C.VALOR) AS NUMERIC(18,2)) AS PREV_INICIAL, "
                              "CAST(SUM(C.VALOR) AS NUMERIC(18,2)) AS ORCADA_ATUAL, "
                              "CAST(SUM(A.VAREC) AS NUMERIC(18,2)) AS REALIZA_BIM, "
                              "(SELECT "
                              "CAST(SUM(Z.VAREC) AS NUMERIC(18,2)) "
                              "FROM RECEIT Z "
                              "INNER JOIN RECDIS Y ON Y.FICHA = Z.fichadeduz "
                              "LEFT JOIN RECORC_DEDUCOES W ON W.codre = Y.codre "
                              "WHERE Z.DTLAN <= ? ");
        params << periodo.end();
        f.appendTo(sql, params, u'Y');
        sql += QStringLiteral("AND W.cod_tce = C.COD_TCE) AS REALIZ_EXERC "
                              "FROM RECEIT A "
                              "INNER JOIN RECDIS B ON B.FICHA = A.fichadeduz "
                              "LEFT JOIN RECORC_DEDUCOES C ON C.codre = B.codre "
                              "WHERE EXTRACT(MONTH FROM A.DTLAN) IN (?, ?) ");
        params << m1 << m2;
        f.appendTo(sql, params);
        sql += QStringLiteral("GROUP BY C.COD_TCE, B.foncodigo ");
    } else {
        sql += QStringLiteral("AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '97' "
                              "GROUP BY C.COD_TCE, B.foncodigo "
                              "UNION ALL "
                              "SELECT "
                              "CAST(B.COD_TCE AS VARCHAR(18))  AS RECEITA, "
                              "B.foncodigo, "
                              "CAST(SUM(B.TOTOR) AS NUMERIC(18,2)) AS PREV_INICIAL, "
                              "CAST(SUM(B.TOTOR) AS NUMERIC(18,2)) + "
                              "(SELECT COALESCE(SUM(Z.VALOR),0) FROM RECALP Z "
                              " INNER JOIN RECDIS Y ON Y.FICHA= Z.FICHA "
                              " WHERE Y.COD_TCE = B.COD_TCE AND Y.FONCODIGO = B.FONCODIGO "
                              " AND EXTRACT(MONTH FROM Z.DTLAN) <= ?) AS ORCADA_ATUAL, "
                              " CAST(SUM(A.VAREC) AS NUMERIC(18,2)) AS REALIZA_BIM, "
                              "(SELECT CAST(SUM(Z.VAREC) AS NUMERIC(18,2)) "
                              "FROM RECEIT Z "
                              "INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA "
                              "WHERE Z.DTLAN <= ? ");
        params << m2 << periodo.end();
        f.appendTo(sql, params, u'Y');
        sql +=
            QStringLiteral("AND Y.cod_tce = B.COD_TCE) AS REALIZ_EXERC "
                           "FROM RECEIT A "
                           "INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                           "WHERE B.CODRE LIKE '97%' AND EXTRACT(MONTH FROM A.DTLAN) IN (?, ?) ");
        params << m1 << m2;
        f.appendTo(sql, params);
        sql += QStringLiteral("AND B.cod_tce IS NOT NULL "
                              "GROUP BY B.COD_TCE, B.foncodigo ");
    }

    QList<RevenueRow> rows;
    {
        db::Statement q(conexao, sql);
        q.execute(params);
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDecimal(),
                         q.value(3).toDecimal(), q.value(4).toDecimal(), q.value(5).toDecimal()});
    }
    const int p1Max = static_cast<int>(rows.size()) + 2;

    out.writeRecord(headerRecord(ctx, QStringLiteral("0RECEITA"), 10));
    ctx.step(p1, p1Max);
    ++ctx.SeqRegistro;

    // Fund sources of the revenue and of the deductions.
    {
        QString s = QStringLiteral(
            "SELECT distinct B.foncodigo AS FONTERECURSO, (SELECT Z.foncodigodesc FROM "
            "FONCODIGO Z WHERE Z.foncodigo = B.foncodigo) AS FONCODIGODESCR   FROM "
            "RECEITA_NIVEL (?, ?) A "
            "  INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
            "  INNER JOIN RECTAB C ON C.CODRE = B.CODRE "
            "  WHERE (B.EXTRA = 'N') ");
        QVariantList p{periodo.start(), periodo.end()};
        f.appendTo(s, p);
        if (scheme95)
            s += QStringLiteral("  AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> 95 "
                                "  UNION ALL "
                                "  SELECT distinct B.foncodigo AS FONTERECURSO, "
                                "  (SELECT Z.foncodigodesc FROM FONCODIGO Z WHERE Z.foncodigo = "
                                "B.foncodigo) AS FONCODIGODESCR "
                                "  FROM RECEIT A "
                                "  INNER JOIN RECDIS B ON B.FICHA = A.fichadeduz "
                                "  LEFT JOIN RECORC_DEDUCOES C ON C.codre = B.codre "
                                "WHERE EXTRACT(MONTH FROM A.DTLAN) IN (?, ?) ");
        else
            s += QStringLiteral("  AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> 97 "
                                "  UNION ALL "
                                "  SELECT distinct B.foncodigo AS FONTERECURSO, "
                                "  (SELECT Z.foncodigodesc FROM FONCODIGO Z WHERE Z.foncodigo = "
                                "B.foncodigo) AS FONCODIGODESCR "
                                "  FROM RECEIT A "
                                "  INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                                "  WHERE B.CODRE LIKE '97%' AND EXTRACT(MONTH FROM A.DTLAN) IN "
                                "(?, ?) ");
        p << m1 << m2;
        f.appendTo(s, p);
        db::Statement q(conexao, s);
        q.execute(p);
        while (q.next()) {
            out.writeRecord(QStringLiteral("1") + TamString(cleanText(q.value(0).toString()), 3) +
                            TamString(cleanText(q.value(1).toString()), 255) + Vazio(11) +
                            sequenceField(ctx.SeqRegistro));
            ctx.processEvents();
            ++ctx.SeqRegistro;
        }
    }

    const QString tabela = QStringLiteral("CLASSIFICAÇÃO DA RECEITA");
    const QString um = QStringLiteral("1");
    for (const RevenueRow &r : rows) {
        const QString receita = cleanText(r.receita);
        if (receita.trimmed().isEmpty())
            Log_erro(ctx, nome, um, ctx.SeqRegistro, tabela, QStringLiteral("RECEITA TCE"), 1);

        const auto found = codes.constFind(receita);
        if (found == codes.cend())
            Log_erro(ctx, nome, um, ctx.SeqRegistro, tabela,
                     QStringLiteral("CODIGO DA RECEITA: ") + receita, 7);
        else if (found.value() == u"0")
            Log_erro(ctx, nome, um, ctx.SeqRegistro, tabela,
                     QStringLiteral("CODIGO DA RECEITA TCE: ") + receita, 5);

        // A deduction is booked negative: its year to date must not be
        // smaller in size than its bimester.
        const bool ytdShort =
            receita.startsWith(u'9') ? -r.realizExerc < -r.realizBim : r.realizBim > r.realizExerc;
        if (ytdShort)
            Log_erro(ctx, nome, um, ctx.SeqRegistro, tabela,
                     QStringLiteral("CODIGO DA RECEITA TCE: ") + receita, 6);

        const QString fonte = cleanText(r.foncodigo);
        if (fonte.trimmed().isEmpty())
            Log_erro(ctx, nome.chopped(1), um, ctx.SeqRegistro, QStringLiteral("RECEITA"),
                     QStringLiteral("FONTE DE RECURSO DA RECEITA: ") + receita, 1);

        out.writeRecord(QStringLiteral("2 ") + TamString(receita, 9) + amountField(r.prevInicial) +
                        amountField(r.prevAtual) + amountField(r.realizBim) +
                        amountField(r.realizExerc) + TamString(fonte, 3) + Vazio(80) +
                        sequenceField(ctx.SeqRegistro));
        ctx.step(p1, p1Max);
        ++ctx.SeqRegistro;
    }

    out.writeRecord(trailerRecord(ctx.SeqRegistro));
    ctx.step(p1, p1Max);
    out.FECHA_ARQ();
}

} // namespace quorv8
