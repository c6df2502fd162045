// OBRAS: the works file of Anexo 23, from the program's own works tables.
//
// Works and contracts are reported in the bimester of their reference month
// and year; follow-ups and additives in the bimester of their date. With an
// entity chosen, every record belongs to a work of that entity. Rows come
// in code order, so the same data always gives the same file.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/selection_filter.h"
#include "core/generation/writers.h"

#include <stdexcept>
#include <vector>

namespace quorv8
{

namespace
{

using Row = std::vector<db::Value>;

// Runs the statement directly on the connection and copies every column by position into a Row.
// Callers therefore index by the order of their SELECT list. All rows are held in memory before
// anything is written.
std::vector<Row> readRows(db::Connection &conexao, const QString &sql, const QVariantList &params)
{
    std::vector<Row> rows;
    db::Statement q(conexao, sql);
    q.execute(params);
    while (q.next()) {
        Row row;
        // The column count is the same for every row, so the size reserved on each row is exact.
        row.reserve(static_cast<size_t>(q.columnCount()));
        for (int i = 0; i < q.columnCount(); ++i)
            row.push_back(q.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A column the court wants as a number although it is kept as text (city
// code, fund source, registration number). Empty is zero; anything else
// that is not a whole number stops the file, naming the row.
qint64 readNumber(const db::Value &v, const char *column, const char *what, qint64 code)
{
    // NULL, an already-integer value and blank text are checked in that order before any parse is
    // tried.
    if (v.isNull())
        return 0;
    // A value already typed as a 64-bit integer is returned without going through text.
    if (v.variant().metaType().id() == QMetaType::LongLong)
        return v.toInt();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Text such as "12A" stops the whole file. The message names the column, its description and
    // the row's code.
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("OBRAS: o campo %1 (%2) do registro %3 não é um número: \"%4\".")
                .arg(QLatin1String(column), QString::fromUtf8(what))
                .arg(code)
                .arg(text)
                .toStdString());
    return n;
}

// The row's columns, in the query's order, into the record's fields of
// the same names.
CourtRecord fromRow(CourtRecord r, const Row &row, std::initializer_list<const char *> names)
{
    // i advances for every name, including empty ones, so names stay aligned with columns by
    // position. There must be no more names than columns, because row[i] is not bounds-checked.
    size_t i = 0;
    for (const char *name : names) {
        // An empty name skips its column, leaving it to be set separately.
        if (*name)
            r.set(QString::fromLatin1(name), row[i]);
        ++i;
    }
    return r;
}

} // namespace

// Built once as a static. Columns are 1-based starts with widths, and amounts take 14 columns. In
// record "1", VLR_FONTE1 at 267 ends at 280, so FONTE2 starts at 281. In record "2", the amounts
// at 391, 405 and 419 place INICIOCONTRATO at 433. Unlike the detail records of the bidding file,
// these records have no sequence column.
const FileLayout &obrasLayout()
{
    using namespace layout;
    static const FileLayout declared{
        QStringLiteral("OBRAS"),
        QStringLiteral("OBRAS - Anexo 23: obras, contratos, acompanhamentos e aditivos"),
        {
            header(QStringLiteral("0OBRAS"), 10),
            record(
                QStringLiteral("1"), QStringLiteral("Obra"),
                {
                    fixed(1, QStringLiteral("1")),
                    digits(2, 6, QStringLiteral("IDOBRA"), QStringLiteral("identificador da obra")),
                    text(8, 150, QStringLiteral("OBRA"), QStringLiteral("descrição")),
                    text(158, 50, QStringLiteral("OBJETIVO"), QStringLiteral("objetivo")),
                    text(208, 50, QStringLiteral("LOCALIZACAO"), QStringLiteral("localização")),
                    digits(258, 6, QStringLiteral("IDCIDADE"), QStringLiteral("código da cidade")),
                    digits(264, 3, QStringLiteral("FONTE1"), QStringLiteral("primeira fonte")),
                    amount(267, QStringLiteral("VLR_FONTE1"),
                           QStringLiteral("valor da primeira fonte")),
                    digits(281, 3, QStringLiteral("FONTE2"), QStringLiteral("segunda fonte")),
                    amount(284, QStringLiteral("VLR_FONTE2"),
                           QStringLiteral("valor da segunda fonte")),
                    digits(298, 3, QStringLiteral("FONTE3"), QStringLiteral("terceira fonte")),
                    amount(301, QStringLiteral("VLR_FONTE3"),
                           QStringLiteral("valor da terceira fonte")),
                    amount(315, QStringLiteral("VLRORCAMENTO"), QStringLiteral("orçamento base")),
                    text(329, 255, QStringLiteral("PROJETOEXISTENTE"),
                         QStringLiteral("projetos existentes")),
                    text(584, 100, QStringLiteral("OBS"), QStringLiteral("observações")),
                }),
            record(
                QStringLiteral("2"), QStringLiteral("Contrato (serviço)"),
                {
                    fixed(1, QStringLiteral("2")),
                    digits(2, 4, QStringLiteral("IDSERVICO"),
                           QStringLiteral("identificador do serviço")),
                    digits(6, 6, QStringLiteral("IDOBRA"), QStringLiteral("identificador da obra")),
                    text(12, 255, QStringLiteral("SERVICO"),
                         QStringLiteral("descrição do serviço")),
                    code(267, 10, QStringLiteral("PROCESSOLICITATORIO"),
                         QStringLiteral("processo licitatório")),
                    text(277, 50, QStringLiteral("EMPRESA"), QStringLiteral("contratada")),
                    digits(327, 14, QStringLiteral("CNPJ"), QStringLiteral("CNPJ da contratada")),
                    code(341, 50, QStringLiteral("NCONTRATO"),
                         QStringLiteral("número do contrato")),
                    amount(391, QStringLiteral("VALORCONTRATO"),
                           QStringLiteral("valor do contrato")),
                    amount(405, QStringLiteral("EXECUTADOEXERCICIO"),
                           QStringLiteral("executado no exercício")),
                    amount(419, QStringLiteral("AEXECUTAR"), QStringLiteral("a executar")),
                    date(433, QStringLiteral("INICIOCONTRATO"),
                         QStringLiteral("início do contrato")),
                    date(443, QStringLiteral("FIMCONTRATO"), QStringLiteral("fim do contrato")),
                    code(453, 50, QStringLiteral("ART"),
                         QStringLiteral("anotação de responsabilidade técnica")),
                    amount(503, QStringLiteral("ISS"), QStringLiteral("ISS")),
                    code(517, 10, QStringLiteral("CMA"), QStringLiteral("número do CMA")),
                    amount(527, QStringLiteral("INSS"), QStringLiteral("INSS")),
                    text(541, 255, QStringLiteral("FISCALCONTRATO"),
                         QStringLiteral("fiscal do contrato")),
                }),
            record(
                QStringLiteral("3"), QStringLiteral("Acompanhamento"),
                {
                    fixed(1, QStringLiteral("3")),
                    digits(2, 4, QStringLiteral("IDACOMPANHAMENTO"),
                           QStringLiteral("identificador do acompanhamento")),
                    digits(6, 4, QStringLiteral("IDSERVICO"),
                           QStringLiteral("identificador do serviço")),
                    date(10, QStringLiteral("DATAEVENTO"), QStringLiteral("data do evento")),
                    text(20, 255, QStringLiteral("RESPONSAVEIS"), QStringLiteral("responsáveis")),
                    code(275, 1, QStringLiteral("SITOBRA"), QStringLiteral("situação (1 a 7)")),
                    text(276, 255, QStringLiteral("JUSTIFICATIVA"),
                         QStringLiteral("justificativa")),
                }),
            record(
                QStringLiteral("4"), QStringLiteral("Aditivo"),
                {
                    fixed(1, QStringLiteral("4")),
                    digits(2, 4, QStringLiteral("IDADITIVO"),
                           QStringLiteral("identificador do aditivo")),
                    digits(6, 4, QStringLiteral("IDSERVICO"),
                           QStringLiteral("identificador do serviço")),
                    code(10, 10, QStringLiteral("NUMEROADITIVO"),
                         QStringLiteral("número do aditivo")),
                    date(20, QStringLiteral("DATAADITIVO"), QStringLiteral("data do aditivo")),
                    text(30, 100, QStringLiteral("PRAZO"), QStringLiteral("prazo")),
                    text(130, 100, QStringLiteral("PRAZOADITADO"), QStringLiteral("prazo aditado")),
                    amount(230, QStringLiteral("VALOR"), QStringLiteral("valor")),
                    amount(244, QStringLiteral("VALORADITADO"), QStringLiteral("valor aditado")),
                    code(258, 50, QStringLiteral("ART"),
                         QStringLiteral("anotação de responsabilidade técnica")),
                    text(308, 255, QStringLiteral("MOTIVO"), QStringLiteral("motivo")),
                }),
            trailer(149),
        }};
    return declared;
}

void TXTOBRA(CourtFileFrame &out, db::Connection &conexao)
{
    const GenerationContext &ctx = out.run();
    const Periodo periodo = Periodo::fromCodes(ctx.ano, ctx.bim);
    // An invalid bimester throws before begin() is called. The message shows bim and ano.
    if (!periodo.isValid())
        throw std::runtime_error(QStringLiteral("OBRAS: bimestre %1 de %2 inválido.")
                                     .arg(ctx.bim, ctx.ano)
                                     .toStdString());
    // The works belong to entities; a fund run still filters by its entity.
    const SelectionFilter filtro =
        SelectionFilter::entity(ctx.empresa.isEmpty() ? QStringLiteral("0") : ctx.empresa);
    // Year first, then the two months, matching "a.ano = ? and a.mes in (?, ?)". datas puts the
    // year last instead, for the EXTRACT conditions on event and additive dates.
    const QVariantList referencia{ctx.ano, periodo.firstMonth(), periodo.lastMonth()};
    const QVariantList datas{periodo.firstMonth().toInt(), periodo.lastMonth().toInt(),
                             periodo.year()};

    // The entity condition and its parameters are appended after the fixed SQL and before ORDER
    // BY. The alias is the works table in each statement: A for the works, B for the contracts and
    // C for the follow-ups and additives. So the filter always tests the entity of the work. Every
    // SQL text ends in a space so the appended text does not run into it. An empty entity falls
    // back to "0".
    auto query = [&](QString sql, QVariantList params, QChar alias, const char *order) {
        filtro.appendTo(sql, params, alias);
        sql += QLatin1String(order);
        return readRows(conexao, sql, params);
    };
    // Writes each row and steps once per row. record is the per-type lambda that builds the row's
    // CourtRecord.
    auto write = [&](const std::vector<Row> &rows, auto &&record) {
        for (const Row &r : rows) {
            out.write(record(r));
            out.step();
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
    // The total starts as the number of works. Each later list adds its own size through addSteps
    // before it is written, so the steps taken always equal the total.
    out.begin(int(obras.size()));
    write(obras, [&](const Row &r) {
        // The work's code, used only to name the row in readNumber errors.
        const qint64 id = r[0].toInt();
        // The four columns at r[4], r[5], r[7] and r[9] get empty names so fromRow skips them.
        // setInteger then fills them from readNumber, which treats blank as 0 and throws on
        // anything else that is not a whole number.
        return fromRow(out.record(u'1'), r,
                       {"IDOBRA", "OBRA", "OBJETIVO", "LOCALIZACAO", "", "", "VLR_FONTE1", "",
                        "VLR_FONTE2", "", "VLR_FONTE3", "VLRORCAMENTO", "PROJETOEXISTENTE", "OBS"})
            .setInteger(QStringLiteral("IDCIDADE"),
                        readNumber(r[4], "CODCIDADE", "código da cidade", id))
            .setInteger(QStringLiteral("FONTE1"),
                        readNumber(r[5], "FONTE1", "fonte de recurso", id))
            .setInteger(QStringLiteral("FONTE2"),
                        readNumber(r[7], "FONTE2", "fonte de recurso", id))
            .setInteger(QStringLiteral("FONTE3"),
                        readNumber(r[9], "FONTE3", "fonte de recurso", id));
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
    // Contracts are read only after every work has been written.
    out.addSteps(int(contratos.size()));
    write(contratos, [&](const Row &r) {
        const qint64 id = r[0].toInt();
        // CNPJ, at r[5], is skipped by fromRow and set through readNumber. It must therefore be
        // stored as digits only: dots, slashes or dashes make the file stop.
        return fromRow(out.record(u'2'), r,
                       {"IDSERVICO", "IDOBRA", "SERVICO", "PROCESSOLICITATORIO", "EMPRESA", "",
                        "NCONTRATO", "VALORCONTRATO", "EXECUTADOEXERCICIO", "AEXECUTAR",
                        "INICIOCONTRATO", "FIMCONTRATO", "ART", "ISS", "CMA", "INSS",
                        "FISCALCONTRATO"})
            .setInteger(QStringLiteral("CNPJ"), readNumber(r[5], "CNPJ", "CNPJ da empresa", id));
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
    // Follow-ups go into the fields of the same names as read, with no conversion.
    out.addSteps(int(acompanhamentos.size()));
    write(acompanhamentos, [&](const Row &r) {
        return fromRow(out.record(u'3'), r,
                       {"IDACOMPANHAMENTO", "IDSERVICO", "DATAEVENTO", "RESPONSAVEIS", "SITOBRA",
                        "JUSTIFICATIVA"});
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
    // Additives are the last records, and their count completes the progress total.
    out.addSteps(int(aditivos.size()));
    write(aditivos, [&](const Row &r) {
        return fromRow(out.record(u'4'), r,
                       {"IDADITIVO", "IDSERVICO", "NUMEROADITIVO", "DATAADITIVO", "PRAZO",
                        "PRAZOADITADO", "VALOR", "VALORADITADO", "ART", "MOTIVO"});
    });
}

} // namespace quorv8
