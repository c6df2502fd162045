// Anexo 21: agreements (record 1), their transfers and accountability
// (record 2) and the additive terms of the contracts tied to them (record 3).
//
// The file covers the whole database: agreements are chosen by the month of
// their date alone, whatever the entity, fund or year. Records 2 and 3 point
// to their record 1 through a movement identifier the writer numbers itself,
// found by the first ten characters of the process number.

#include "core/db/firebird.h"
#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"
#include "core/generation/writers.h"

#include <QHash>

namespace quorv8
{

namespace
{

// Writes record types 1, 2 and 3 in that order, with one running counter as the IDMOV value. m_ids
// is filled only while record 1 rows are written and is then read for records 2 and 3, so run must
// keep this order.
class Anx21Writer
{
public:
    // Periodo turns the run's year and bimester codes into the first and last month that are
    // queried.
    Anx21Writer(CourtFileFrame &out, db::Connection &conexao)
        : m_out(out), m_conexao(conexao),
          m_periodo(Periodo::fromCodes(out.run().ano, out.run().bim))
    {
    }

    void run();

private:
    // The movement look-up keeps the first identifier written for a
    // process number, matched on its first ten characters.
    static QString procKey(const QString &processo) { return processo.left(10); }
    // When the key is absent, *counter is left as it was, so the caller's running value continues.
    void lookUp(const QString &processo, int *counter) const
    {
        const auto it = m_ids.constFind(procKey(processo));
        if (it != m_ids.constEnd())
            *counter = it.value();
    }

    CourtFileFrame &m_out;
    db::Connection &m_conexao;
    Periodo m_periodo;
    QHash<QString, int> m_ids; // CdsID_Anx21: PROC -> IDMOV
};

void Anx21Writer::run()
{
    // Both months are bound to the "in (?,?)" placeholders of each of the three queries.
    const QVariantList months = {m_periodo.firstMonth().toInt(), m_periodo.lastMonth().toInt()};

    // Agreements named by at least one commitment, once per distinct
    // recipient taxpayer number among its commitments' suppliers.
    // The rows are counted first: the progress bar knows the total before
    // the header.
    const QString convenios =
        QStringLiteral("select distinct a.processo as NumeroProcesso,        c.insmf as "
                       "CNPJRecebedor,        a.numero as NomeRecebedor,        a.especif as "
                       "Objeto,        a.foncodigo as FonteRecurso,        a.valor as "
                       "ValorFonte,        a.data as InicioVigencia,        a.dtvenc as "
                       "TerminoVigencia,        a.dtpub as DataPublicacao,        a.data as "
                       "DataAssinatura from despes d inner join cadconv a on a.convenio = "
                       "d.convenio inner join desfor c on c.codif = d.codif where "
                       "extract(month from a.Data) in (?,?) order by a.processo ");
    // chopped(21) strips exactly " order by a.processo ", trailing space included, so the count
    // wraps the same select without its ordering. Any edit to the end of the query text must
    // adjust the 21.
    const int total = int(db::queryValue(m_conexao,
                                         QStringLiteral("SELECT COUNT(*) FROM (") +
                                             convenios.chopped(21) + QStringLiteral(")"),
                                         months)
                              .toInt());
    // The total covers record 1 rows only. step() stops at its maximum, so the steps for records 2
    // and 3 keep the bar full.
    m_out.begin(total);

    m_ids.clear();
    // A record 1 row's IDMOV is its position in the result: 1, 2, 3 and so on.
    int counter = 1;
    {
        db::Statement q(m_conexao, convenios);
        q.execute(months);
        while (q.next()) {
            const QString processo = q.value(QStringLiteral("NumeroProcesso")).toString();
            m_out.write(m_out.record(u'1').fill(q).setInteger(QStringLiteral("IDMOV"), counter));
            // Duplicate keys keep the first identifier. If rows 4 and 5 have processes
            // "0000000123-A" and "0000000123-B", both have the key "0000000123" and m_ids keeps 4.
            if (!m_ids.contains(procKey(processo)))
                m_ids.insert(procKey(processo), counter);
            m_out.step();
            ++counter;
        }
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
        // The counter restarts at 1. A row whose key has a record 1 takes that identifier, and the
        // next unmatched row takes it plus one. A first row matching 4 is written as 4, and an
        // unmatched second row as 5.
        counter = 1;
        while (q.next()) {
            // PROCESSO, CONTA and BALCO have no alias. Firebird returns unquoted names in upper
            // case, which is the form record 2's layout fields use.
            lookUp(q.value(QStringLiteral("PROCESSO")).toString(), &counter);
            m_out.write(m_out.record(u'2').fill(q).setInteger(QStringLiteral("IDMOV"), counter));
            m_out.step();
            ++counter;
        }
    }

    // Additives: written once for every commitment of the agreement that
    // names the additive's contract. The counter is not advanced: a process
    // number without record 1 repeats the previous identifier.
    {
        // The quoted aliases keep their letter case, matching record 3's field names. dtpubl is
        // unquoted and reaches the layout as DTPUBL.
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
            // The counter goes on from where record 2 left it. If that pass ended at 7, an
            // additive without a record 1 gets 7. After a match, later unmatched rows repeat the
            // matched identifier.
            lookUp(q.value(QStringLiteral("NumeroContrato")).toString(), &counter);
            m_out.write(m_out.record(u'3').fill(q).setInteger(QStringLiteral("IDMOV"), counter));
            m_out.step();
        }
    }
}

} // namespace

// Built once into a static on the first call. Positions are 1-based start columns: record 1's
// process fills columns 8 to 17, the ten characters procKey compares.
const FileLayout &anexo21Layout()
{
    using namespace layout;
    const QString bim = QStringLiteral("bim"), ano = QStringLiteral("ano");
    // Fourteen zeros fill columns 314 to 327 and 358 to 371 of record 1, between runs of 30
    // blanks.
    const QString zeros(14, u'0');
    // Dates declared with epoch pass NullDate::Epoch for empty values. DataEntregaRecurso and
    // DataRecSaldo in record 2 use date()'s default.
    const NullDate epoch = NullDate::Epoch;
    static const FileLayout declared{
        QStringLiteral("A21"),
        QStringLiteral("Anexo 21: convênios, repasses e aditivos"),
        {
            header(QStringLiteral("0ANEXO21"), 100),
            record(QStringLiteral("1"), QStringLiteral("Convênio"),
                   {
                       fixed(1, QStringLiteral("1")),
                       run(2, 4, ano, QStringLiteral("exercício")),
                       run(6, 2, bim, QStringLiteral("bimestre")),
                       code(8, 10, QStringLiteral("NumeroProcesso"), QStringLiteral("processo")),
                       withoutSeparators(code(18, 14, QStringLiteral("CNPJRecebedor"),
                                              QStringLiteral("CNPJ do recebedor"))),
                       text(32, 50, QStringLiteral("NomeRecebedor"), QStringLiteral("recebedor")),
                       text(82, 150, QStringLiteral("Objeto"), QStringLiteral("objeto")),
                       code(232, 38, QStringLiteral("FonteRecurso"),
                            QStringLiteral("fonte de recurso")),
                       amount(270, QStringLiteral("ValorFonte"), QStringLiteral("valor da fonte")),
                       blanks(284, 30),
                       fixed(314, zeros),
                       blanks(328, 30),
                       fixed(358, zeros),
                       date(372, QStringLiteral("InicioVigencia"),
                            QStringLiteral("início da vigência"), epoch),
                       date(382, QStringLiteral("TerminoVigencia"),
                            QStringLiteral("término da vigência"), epoch),
                       date(392, QStringLiteral("DataAssinatura"),
                            QStringLiteral("data da assinatura"), epoch),
                       date(402, QStringLiteral("DataPublicacao"),
                            QStringLiteral("data da publicação"), epoch),
                       blanks(412, 9),
                       digits(421, 5, QStringLiteral("IDMOV"),
                              QStringLiteral("identificador do movimento")),
                       sequence(426),
                   }),
            record(
                QStringLiteral("2"), QStringLiteral("Repasse e prestação de contas"),
                {
                    fixed(1, QStringLiteral("2")),
                    run(2, 4, ano, QStringLiteral("exercício")),
                    run(6, 2, bim, QStringLiteral("bimestre")),
                    code(8, 10, QStringLiteral("PROCESSO"), QStringLiteral("processo")),
                    blanks(18, 1),
                    code(19, 51, QStringLiteral("CONTA"), QStringLiteral("conta")),
                    date(70, QStringLiteral("DataEntregaRecurso"),
                         QStringLiteral("data de entrega do recurso")),
                    amount(80, QStringLiteral("ValorRepasse"), QStringLiteral("valor repassado")),
                    number(94, 14, QStringLiteral("BALCO"), QStringLiteral("conta contábil")),
                    amount(108, QStringLiteral("ValorExecutado"),
                           QStringLiteral("valor executado")),
                    date(122, QStringLiteral("DataRecSaldo"),
                         QStringLiteral("data do recebimento do saldo")),
                    date(132, QStringLiteral("DataPrestContas"),
                         QStringLiteral("data da prestação de contas"), epoch),
                    blanks(142, 9),
                    digits(151, 5, QStringLiteral("IDMOV"),
                           QStringLiteral("identificador do movimento do convênio")),
                    sequence(156),
                }),
            record(
                QStringLiteral("3"), QStringLiteral("Termo aditivo"),
                {
                    fixed(1, QStringLiteral("3")),
                    run(2, 4, ano, QStringLiteral("exercício")),
                    run(6, 2, bim, QStringLiteral("bimestre")),
                    code(8, 10, QStringLiteral("NumeroContrato"),
                         QStringLiteral("processo do convênio")),
                    blanks(18, 2),
                    code(20, 20, QStringLiteral("NumeroTermo"), QStringLiteral("número do termo")),
                    text(40, 150, QStringLiteral("Objeto"), QStringLiteral("objeto do aditivo")),
                    amount(190, QStringLiteral("ValorAditivo"), QStringLiteral("valor do aditivo")),
                    date(204, QStringLiteral("VigIni"), QStringLiteral("início da vigência"),
                         epoch),
                    date(214, QStringLiteral("VigFim"), QStringLiteral("fim da vigência"), epoch),
                    date(224, QStringLiteral("DataAssinatura"),
                         QStringLiteral("data da assinatura"), epoch),
                    date(234, QStringLiteral("DTPUBL"), QStringLiteral("data da publicação"),
                         epoch),
                    blanks(244, 7),
                    digits(251, 5, QStringLiteral("IDMOV"),
                           QStringLiteral("identificador do movimento do convênio")),
                    sequence(256),
                }),
            trailer(239),
        }};
    return declared;
}

void Anx21(CourtFileFrame &out, db::Connection &conexao)
{
    // Each call builds a new writer, so m_ids never carries over from one file to the next.
    Anx21Writer(out, conexao).run();
}

} // namespace quorv8
