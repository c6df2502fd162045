// OBRAS: the works file of Anexo 23, from the program's own works tables.
//
// Works and contracts are reported in the bimester of their reference month
// and year; follow-ups and additives in the bimester of their date. With an
// entity chosen, every record belongs to a work of that entity. Rows come
// in code order, so the same data always gives the same file.

#include "core/db/firebird.h"
#include "core/generation/court_records.h"
#include "core/generation/generation_context.h"
#include "core/generation/output_file.h"
#include "core/generation/periodo.h"
#include "core/generation/record_encoding.h"
#include "core/generation/selection_filter.h"
#include "core/generation/writers.h"
#include "core/interaction/interaction.h"

#include <stdexcept>
#include <vector>

namespace quorv8
{

namespace
{

using Row = std::vector<db::Value>;

std::vector<Row> readRows(db::Connection &conexao, const QString &sql, const QVariantList &params)
{
    std::vector<Row> rows;
    db::Statement q(conexao, sql);
    q.execute(params);
    while (q.next()) {
        Row row;
        row.reserve(static_cast<size_t>(q.columnCount()));
        for (int i = 0; i < q.columnCount(); ++i)
            row.push_back(q.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// An integer with at least `width` digits, zeros on the left.
QString digits(qint64 n, int width)
{
    const QString text = QString::number(n < 0 ? -n : n).rightJustified(width, u'0');
    return n < 0 ? u'-' + text : text;
}

// A column the court wants as a number although it is kept as text (city
// code, fund source, registration number). Empty is zero; anything else
// that is not a whole number stops the file, naming the row.
qint64 readNumber(const db::Value &v, const char *column, const char *what, qint64 code)
{
    if (v.isNull())
        return 0;
    if (v.variant().metaType().id() == QMetaType::LongLong)
        return v.toInt();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("OBRAS: o campo %1 (%2) do registro %3 não é um número: \"%4\".")
                .arg(QLatin1String(column), QString::fromUtf8(what))
                .arg(code)
                .arg(text)
                .toStdString());
    return n;
}

QString text(const db::Value &v, int width)
{
    return TamString(cleanText(v.toString()), width);
}

QString amount(const db::Value &v)
{
    return amountField(v.toDecimal());
}

QString date(const db::Value &v)
{
    return v.isNull() ? Vazio(10) : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

class Progress
{
public:
    explicit Progress(GenerationContext &ctx) : m_ctx(ctx) {}
    void start(size_t rows)
    {
        m_value = 0;
        m_max = static_cast<int>(rows) + 2;
        if (m_ctx.interaction)
            m_ctx.interaction->progress(ProgressBar::CurrentFile, 0, m_max);
    }
    void step()
    {
        if (!m_ctx.interaction)
            return;
        m_ctx.interaction->progress(ProgressBar::CurrentFile, qMin(++m_value, m_max), m_max);
        m_ctx.interaction->processEvents();
    }

private:
    GenerationContext &m_ctx;
    int m_value = 0;
    int m_max = 1;
};

} // namespace

void TXTOBRA(GenerationContext &ctx, db::Connection &conexao)
{
    const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
    if (!periodo.isValid())
        throw std::runtime_error(QStringLiteral("OBRAS: bimestre %1 de %2 inválido.")
                                     .arg(ctx.bim, ctx.ano)
                                     .toStdString());
    // The works belong to entities; a fund run still filters by its entity.
    const SelectionFilter filtro =
        SelectionFilter::entity(ctx.empresa.isEmpty() ? QStringLiteral("0") : ctx.empresa);
    const QVariantList referencia{ctx.ano, periodo.firstMonth(), periodo.lastMonth()};
    const QVariantList datas{periodo.firstMonth().toInt(), periodo.lastMonth().toInt(),
                             periodo.year()};

    ctx.error = 0;
    ctx.SeqRegistro = 1;
    Progress progress(ctx);
    if (ctx.interaction)
        ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);

    OutputFile out(ctx);
    out.CRIAR_ARQ(QStringLiteral("OBRAS"));

    auto query = [&](QString sql, QVariantList params, QChar alias, const char *order) {
        filtro.appendTo(sql, params, alias);
        sql += QLatin1String(order);
        return readRows(conexao, sql, params);
    };
    auto write = [&](const std::vector<Row> &rows, auto &&record) {
        for (const Row &r : rows) {
            out.writeRecord(record(r));
            ++ctx.SeqRegistro;
            progress.step();
        }
    };

    // Works.
    const std::vector<Row> obras =
        query(QStringLiteral("select a.codigo as idobra, a.descricao as obra, a.objetivo, "
                             "a.localizacao, a.codcidade as idcidade, a.fonte1, a.vlr_fonte1, "
                             "a.fonte2, a.vlr_fonte2, a.fonte3, a.vlr_fonte3, a.vlrorcamento, "
                             "a.projetoexistente, a.obs from quorv_obra a where a.ano = ? "
                             "and a.mes in (?, ?) "),
              referencia, u'A', "order by a.codigo");
    progress.start(obras.size());
    out.writeRecord(headerRecord(ctx, QStringLiteral("0OBRAS"), 10));
    progress.step();
    ++ctx.SeqRegistro;
    write(obras, [](const Row &r) {
        const qint64 id = r[0].toInt();
        return QStringLiteral("1") + digits(id, 6) + text(r[1], 150) + text(r[2], 50) +
               text(r[3], 50) + digits(readNumber(r[4], "CODCIDADE", "código da cidade", id), 6) +
               digits(readNumber(r[5], "FONTE1", "fonte de recurso", id), 3) + amount(r[6]) +
               digits(readNumber(r[7], "FONTE2", "fonte de recurso", id), 3) + amount(r[8]) +
               digits(readNumber(r[9], "FONTE3", "fonte de recurso", id), 3) + amount(r[10]) +
               amount(r[11]) + text(r[12], 255) + text(r[13], 100);
    });

    // Contracts (services).
    const std::vector<Row> contratos = query(
        QStringLiteral("SELECT A.CODIGO AS IDSERVICO, A.codobra AS IDOBRA, A.SERVICO, "
                       "A.PROCLICIT AS PROCESSOLICITATORIO, A.empresa, A.CNPJ, "
                       "A.NUMEROCONTRATO AS NCONTRATO, A.VALORCONTRATO, A.executadoexercicio, "
                       "A.aexecutar, A.iniciocontrato, A.fimcontrato, A.art, A.iss, A.cma, "
                       "A.inss, A.fiscalcontrato FROM quorv_contobra A "
                       "INNER JOIN QUORV_OBRA B ON B.CODIGO = A.CODOBRA "
                       "where a.ano = ? and a.mes in (?, ?) "),
        referencia, u'B', "order by a.codigo");
    progress.start(contratos.size());
    write(contratos, [](const Row &r) {
        const qint64 id = r[0].toInt();
        return QStringLiteral("2") + digits(id, 4) + digits(r[1].toInt(), 6) + text(r[2], 255) +
               text(r[3], 10) + text(r[4], 50) +
               digits(readNumber(r[5], "CNPJ", "CNPJ da empresa", id), 14) + text(r[6], 50) +
               amount(r[7]) + amount(r[8]) + amount(r[9]) + date(r[10]) + date(r[11]) +
               text(r[12], 50) + amount(r[13]) + text(r[14], 10) + amount(r[15]) + text(r[16], 255);
    });

    // Follow-up events.
    const std::vector<Row> acompanhamentos =
        query(QStringLiteral("select a.codigo as idacompanhamento, a.codcontobra as idservico, "
                             "a.dataevento, a.responsaveis, a.sitobra, a.justificativa "
                             "from quorv_acompobra a "
                             "inner join quorv_contobra b on b.codigo = a.codcontobra "
                             "inner join quorv_obra c on c.codigo = b.codobra "
                             "where extract(month from a.dataevento) in (?, ?) "
                             "and extract(year from a.dataevento) = ? "),
              datas, u'C', "order by a.codigo");
    progress.start(acompanhamentos.size());
    write(acompanhamentos, [](const Row &r) {
        return QStringLiteral("3") + digits(r[0].toInt(), 4) + digits(r[1].toInt(), 4) +
               date(r[2]) + text(r[3], 255) + text(r[4], 1) + text(r[5], 255);
    });

    // Additives.
    const std::vector<Row> aditivos =
        query(QStringLiteral("select a.codigo as idaditivo, a.codcontobra as idservico, "
                             "a.numeroaditivo, a.dataaditivo, a.prazo, a.prazoaditado, a.valor, "
                             "a.valoraditado, a.art, a.motivo from quorv_aditobra a "
                             "inner join quorv_contobra b on b.codigo = a.codcontobra "
                             "inner join quorv_obra c on c.codigo = b.codobra "
                             "where extract(month from a.dataaditivo) in (?, ?) "
                             "and extract(year from a.dataaditivo) = ? "),
              datas, u'C', "order by a.codigo");
    progress.start(aditivos.size());
    write(aditivos, [](const Row &r) {
        return QStringLiteral("4") + digits(r[0].toInt(), 4) + digits(r[1].toInt(), 4) +
               text(r[2], 10) + date(r[3]) + text(r[4], 100) + text(r[5], 100) + amount(r[6]) +
               amount(r[7]) + text(r[8], 50) + text(r[9], 255);
    });

    out.writeRecord(trailerRecord(ctx.SeqRegistro));
    progress.step();
    out.FECHA_ARQ();
}

} // namespace quorv8
