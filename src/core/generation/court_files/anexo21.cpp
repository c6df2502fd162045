// Anexo 21: agreements (record 1), their transfers and accountability
// (record 2) and the additive terms of the contracts tied to them (record 3).
//
// The file covers the whole database: agreements are chosen by the month of
// their date alone, whatever the entity, fund or year. Records 2 and 3 point
// to their record 1 through a movement identifier the writer numbers itself,
// found by the first ten characters of the process number.

#include "core/db/firebird.h"
#include "core/generation/court_records.h"
#include "core/generation/generation_context.h"
#include "core/generation/output_file.h"
#include "core/generation/periodo.h"
#include "core/generation/record_encoding.h"
#include "core/generation/writers.h"
#include "core/interaction/interaction.h"

#include <QHash>

namespace quorv8
{

namespace
{

// A text field of the layout: blank-filled, and cut at its width, so a long
// value from the database never shifts the fields after it.
QString textField(const QString &value, int width)
{
    return TamString(value.left(width), width);
}

// A date written dd/mm/yyyy; an empty column is day zero of the date count.
QString formattedDate(const db::Value &v)
{
    const QDate d = v.isNull() ? QDate(1899, 12, 30) : v.toDate();
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A date as text, blank-filled to 10; an empty column gives 10 blanks.
QString textDate(const db::Value &v)
{
    if (v.isNull())
        return Vazio(10);
    return textField(v.toDate().toString(QStringLiteral("dd/MM/yyyy")), 10);
}

QString movementId(int id)
{
    return QString::number(id).rightJustified(5, u'0');
}

QString taxpayerDigits(QString doc)
{
    doc.remove(u'.');
    doc.remove(u'/');
    doc.remove(u'-');
    return doc;
}

class Anx21Writer
{
public:
    Anx21Writer(GenerationContext &ctx, db::Connection &conexao)
        : m_ctx(ctx), m_conexao(conexao), m_out(ctx),
          m_periodo(Periodo::fromCodes(ctx.ano, ctx.bim))
    {
    }

    void run();

private:
    QString text(const db::Statement &q, const char *column) const
    {
        return cleanText(q.value(QLatin1String(column)).toString());
    }
    void write(const QString &record)
    {
        m_out.writeRecord(record);
        ++m_ctx.SeqRegistro;
    }
    void step()
    {
        if (!m_ctx.interaction)
            return;
        ++m_p1;
        m_ctx.interaction->progress(ProgressBar::CurrentFile, m_p1, qMax(m_p1, m_p1Max));
        m_ctx.interaction->processEvents();
    }
    // The movement look-up keeps the first identifier written for a
    // process number, matched on its first ten characters.
    static QString procKey(const QString &processo) { return processo.left(10); }
    void lookUp(const QString &processo, int *counter) const
    {
        const auto it = m_ids.constFind(procKey(processo));
        if (it != m_ids.constEnd())
            *counter = it.value();
    }

    QString prefix(char type) const { return QChar::fromLatin1(type) + m_ctx.ano + m_ctx.bim; }

    GenerationContext &m_ctx;
    db::Connection &m_conexao;
    OutputFile m_out;
    Periodo m_periodo;
    QHash<QString, int> m_ids; // CdsID_Anx21: PROC -> IDMOV
    int m_p1 = 0;
    int m_p1Max = 1;
};

void Anx21Writer::run()
{
    m_ctx.error = 0;
    m_ctx.SeqRegistro = 1;
    if (m_ctx.interaction)
        m_ctx.interaction->progress(ProgressBar::CurrentFile, 0, 1);
    m_out.CRIAR_ARQ(courtFileName(QStringLiteral("A21"), m_ctx.bim, m_ctx.ano));

    const QVariantList months = {m_periodo.firstMonth().toInt(), m_periodo.lastMonth().toInt()};

    // Agreements named by at least one commitment, once per distinct
    // recipient taxpayer number among its commitments' suppliers.
    struct Convenio {
        QString processo, cnpj, nome, objeto, fonte;
        Decimal valor;
        db::Value inicio, termino, publicacao, assinatura;
    };
    QList<Convenio> convenios;
    {
        db::Statement q(
            m_conexao,
            QStringLiteral("select distinct a.processo as NumeroProcesso,        c.insmf as "
                           "CNPJRecebedor,        a.numero as NomeRecebedor,        a.especif as "
                           "Objeto,        a.foncodigo as FonteRecurso,        a.valor as "
                           "ValorFonte,        a.data as InicioVigencia,        a.dtvenc as "
                           "TerminoVigencia,        a.dtpub as DataPublicacao,        a.data as "
                           "DataAssinatura from despes d inner join cadconv a on a.convenio = "
                           "d.convenio inner join desfor c on c.codif = d.codif where "
                           "extract(month from a.Data) in (?,?) order by a.processo "));
        q.execute(months);
        while (q.next()) {
            Convenio c;
            c.processo = text(q, "NumeroProcesso");
            c.cnpj = taxpayerDigits(text(q, "CNPJRecebedor"));
            c.nome = text(q, "NomeRecebedor");
            c.objeto = text(q, "Objeto");
            c.fonte = text(q, "FonteRecurso");
            c.valor = q.value(QStringLiteral("ValorFonte")).toDecimal();
            c.inicio = q.value(QStringLiteral("InicioVigencia"));
            c.termino = q.value(QStringLiteral("TerminoVigencia"));
            c.publicacao = q.value(QStringLiteral("DataPublicacao"));
            c.assinatura = q.value(QStringLiteral("DataAssinatura"));
            convenios.append(c);
        }
    }
    m_p1Max = int(convenios.size()) + 2;

    write(headerRecord(m_ctx, QStringLiteral("0ANEXO21"), 100));
    step();

    m_ids.clear();
    int counter = 1;
    for (const Convenio &c : convenios) {
        write(prefix('1') + textField(c.processo, 10) + textField(c.cnpj, 14) +
              textField(c.nome, 50) + textField(c.objeto, 150) + textField(c.fonte, 38) +
              amountField(c.valor) + Vazio(30) + QString(14, u'0') + Vazio(30) + QString(14, u'0') +
              formattedDate(c.inicio) + formattedDate(c.termino) + formattedDate(c.assinatura) +
              formattedDate(c.publicacao) + Vazio(9) + movementId(counter) +
              sequenceField(m_ctx.SeqRegistro));
        if (!m_ids.contains(procKey(c.processo)))
            m_ids.insert(procKey(c.processo), counter);
        step();
        ++counter;
    }

    // Transfers: one row per distinct commitment date among the agreement's
    // commitments that name a contract; executed value and accountability
    // date from its earliest accountability entry.
    {
        db::Statement q(
            m_conexao,
            QStringLiteral(
                "SELECT distinct b.processo, b.conta, b.dtvenc as DataEntregaRecurso,         "
                "b.valor as ValorRepasse, b.balco, d.datae as DataRecSaldo, (select first 1 "
                "z.valor from cadconvquitado z where z.convenio = b.convenio order by z.dtlan) "
                "as ValorExecutado, (select first 1 z.dtlan from cadconvquitado z where "
                "z.convenio = b.convenio order by z.dtlan) as DataPrestContas FROM despes d "
                "inner join contratos a on a.Codigo = d.Contrato inner join cadconv b on "
                "b.Convenio = d.Convenio where extract(month from b.Data) in (?,?) order by "
                "b.processo"));
        q.execute(months);
        counter = 1;
        while (q.next()) {
            const QString processo = text(q, "PROCESSO");
            lookUp(processo, &counter);
            write(prefix('2') + textField(processo, 10) + Vazio(1) +
                  textField(text(q, "CONTA"), 51) +
                  textDate(q.value(QStringLiteral("DataEntregaRecurso"))) +
                  amountField(q.value(QStringLiteral("ValorRepasse")).toDecimal()) +
                  TamValor(text(q, "BALCO"), 14) +
                  amountField(q.value(QStringLiteral("ValorExecutado")).toDecimal()) +
                  textDate(q.value(QStringLiteral("DataRecSaldo"))) +
                  formattedDate(q.value(QStringLiteral("DataPrestContas"))) + Vazio(9) +
                  movementId(counter) + sequenceField(m_ctx.SeqRegistro));
            step();
            ++counter;
        }
    }

    // Additives: written once for every commitment of the agreement that
    // names the additive's contract. The counter is not advanced: a process
    // number without record 1 repeats the previous identifier.
    {
        db::Statement q(
            m_conexao,
            QStringLiteral(
                "select b.processo as \"NumeroContrato\", a.termo as \"NumeroTermo\",        "
                "a.descricao as \"Objeto\", a.valor as \"ValorAditivo\",        c.vigeni as "
                "\"VigIni\", c.vigenf as \"VigFim\",        c.dtassi as \"DataAssinatura\", "
                "c.dtpubl from despes d inner join contratos c on c.codigo = d.contrato inner "
                "join contratosaditamento a on a.contrato = c.codigo inner join cadconv b on "
                "b.Convenio = d.Convenio where extract(month from b.Data) in (?,?)  order by "
                "b.processo"));
        q.execute(months);
        while (q.next()) {
            const QString processo = text(q, "NumeroContrato");
            lookUp(processo, &counter);
            write(prefix('3') + textField(processo, 10) + Vazio(2) +
                  textField(text(q, "NumeroTermo"), 20) + textField(text(q, "Objeto"), 150) +
                  amountField(q.value(QStringLiteral("ValorAditivo")).toDecimal()) +
                  formattedDate(q.value(QStringLiteral("VigIni"))) +
                  formattedDate(q.value(QStringLiteral("VigFim"))) +
                  formattedDate(q.value(QStringLiteral("DataAssinatura"))) +
                  formattedDate(q.value(QStringLiteral("DTPUBL"))) + Vazio(7) +
                  movementId(counter) + sequenceField(m_ctx.SeqRegistro));
            step();
        }
    }

    m_out.writeRecord(trailerRecord(m_ctx.SeqRegistro, 239));
    step();
    m_out.FECHA_ARQ();
}

} // namespace

void Anx21(GenerationContext &ctx, db::Connection &conexao)
{
    Anx21Writer(ctx, conexao).run();
}

} // namespace quorv8
