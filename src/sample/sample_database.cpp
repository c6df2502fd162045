/*
 * Creates the sample accounting database from a bundled schema script and then writes one YearData
 * into it. createAccountingDatabase has to run first so that the tables exist. loadYear then
 * inserts table by table in a fixed order: entities, settings, funds and units, then the revenue
 * and expense tables, biddings and contracts, commitments with their settlements, and finally
 * payments and works. Every table goes through the template load(), which builds one parameterised
 * INSERT, binds each row through a per-table lambda and commits every kRowsPerTransaction rows.
 * Small helpers map the struct conventions onto SQL: empty strings, zero keys and invalid dates
 * become NULL, cents become two-place Decimals, and booleans become "S" or "N".
 */
#include "sample/sample_database.h"
#include "sample/sample_resources.h"

#include "core/db/decimal.h"

#include <QStringList>
#include <QVariantList>

namespace quorv8::sample
{

namespace
{

// Batch size per transaction. A table of 25000 rows commits three times: after row 10000, after
// row 20000 and after row 25000.
constexpr int kRowsPerTransaction = 10000;

// Turns an empty string into NULL. Columns that must keep a blank value, such as DESCON.AGENCIA or
// the settings strings, are bound without this helper.
QVariant text(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Amounts go to the driver as a Decimal built from the cent count with two decimal places, so
// 12345 cents is meant to arrive as 123.45.
QVariant money(Cents c)
{
    return QVariant::fromValue(Decimal(c, 2));
}

// Turns a key of 0 into NULL, so a 0 can never be stored through this helper. Columns such as
// DESPES.FICHA are bound directly and keep a 0.
QVariant key(int k)
{
    return k == 0 ? QVariant() : QVariant(k);
}

// An invalid QDate, including a default-constructed one, becomes NULL. Columns bound without this
// helper pass the QDate as it is.
QVariant date(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Booleans are stored as the text "S" or "N" and are never NULL.
QVariant flag(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

// Inserts rows into table with one prepared INSERT per batch. fill must append exactly one value
// per entry of columns, in the same order, because values are bound by position.
template <typename Row, typename Fill>
void load(db::Connection &c, const Progress &progress, const QString &table,
          const QStringList &columns, const std::vector<Row> &rows, Fill fill)
{
    // An empty vector writes nothing: there is no progress line, no statement and no transaction.
    if (rows.empty())
        return;
    // progress is optional and only reports the table name and the row count.
    if (progress)
        progress(QStringLiteral("  %1: %2 linhas").arg(table).arg(rows.size()));
    // One placeholder per column, so three columns give "?, ?, ?".
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // For TABORGAO this yields INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES (?, ?, ?).
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // One list is reused for every row and cleared before each fill. Its capacity is reserved once
    // for the column count.
    QVariantList values;
    values.reserve(columns.size());
    // Both loops share i, so each pass of the outer loop resumes where the last batch stopped.
    size_t i = 0;
    while (i < rows.size()) {
        // Each batch runs in its own transaction, and the statement is prepared again for each
        // one.
        db::Transaction tx(c);
        {
            // The inner block destroys the statement before the transaction commits below.
            db::Statement st(tx, sql);
            // With 25000 rows and i at 20000, end is min(25000, 30000) = 25000, so the last batch
            // holds 5000 rows.
            const size_t end = std::min(rows.size(), i + kRowsPerTransaction);
            for (; i < end; ++i) {
                values.clear();
                fill(rows[i], values);
                st.execute(values);
            }
        }
        tx.commit();
    }
}

} // namespace

// The schema is read from a Qt resource path through resourceText.
QString accountingSchemaScript()
{
    return resourceText(QStringLiteral(":/quorv8/sample/accounting_schema.sql"));
}

// Creates the database named after clientName with the WIN1252 character set, then runs the schema
// script, so the tables exist before loadYear is called.
void createAccountingDatabase(db::Connection &connection, const QString &clientName)
{
    db::ConnectionParams params;
    params.database = clientName;
    connection.create(params, QStringLiteral("WIN1252"), 8192);
    connection.executeScript(accountingSchemaScript());
}

// Writes every non-empty vector of y into its table, each through load() with its own column list
// and fill lambda. Each lambda must push its values in the exact order of its column list, so a
// new column has to be added in both places. carriedOut and deductionScheme are not written.
void loadYear(db::Connection &c, const YearData &y, const Progress &progress)
{
    load(c, progress, "TABEMPRESA",
         {"EMPRESA", "NOME", "CGC", "ADM", "TIPO", "ENDERECO", "BAIRRO", "CEP", "COD_TCE",
          "NOME_ORDENA", "CPF_ORDENA", "CARGO_ORDENA", "INIMANDATO_ORDENA", "FIMMANDATO_ORDENA",
          "END_ORDENA", "BAIRRO_ORDENA", "CEP_ORDENA", "CIDADE_ORDENA", "UF_ORDENA"},
         y.entities, [](const Entity &e, QVariantList &v) {
             v << e.empresa << e.nome << text(e.cgc) << text(e.adm) << e.tipo << text(e.endereco)
               << text(e.bairro) << text(e.cep) << text(e.codTce) << text(e.nomeOrdena)
               << text(e.cpfOrdena) << text(e.cargoOrdena) << text(e.iniMandato)
               << text(e.fimMandato) << text(e.endOrdena) << text(e.bairroOrdena)
               << text(e.cepOrdena) << text(e.cidadeOrdena) << text(e.ufOrdena);
         });
    // Settings is a single struct. Wrapping it in a one-element vector lets the same load() write
    // the single CADCLI row and the single PARAMORC row.
    const std::vector<Settings> settings{y.settings};
    load(c, progress, "CADCLI",
         {"EMPRESA", "MEXER", "CGC", "CLNT1", "CID", "EST", "AUTORIZN", "AUTORIZC", "BLOQBANCO",
          "RREO_RCL_FUNDEB"},
         settings, [](const Settings &s, QVariantList &v) {
             // The last two columns are constants: BLOQBANCO is always "N" and RREO_RCL_FUNDEB is
             // always "S". Settings strings are bound without text(), so empty ones are stored
             // blank rather than as NULL.
             v << s.empresa << s.mexer << s.cgc << s.clnt1 << s.cid << s.est << s.autorizn
               << s.autorizc << "N"
               << "S";
         });
    // PARAMORC.EXERCICIO takes the same mexer value that CADCLI.MEXER receives.
    load(c, progress, "PARAMORC", {"EXERCICIO", "LEI", "DTLEI"}, settings,
         [](const Settings &s, QVariantList &v) { v << s.mexer << s.lei << s.dtLei; });
    load(c, progress, "CADFUNDO",
         {"FUNDO", "NOMEABREVIADO", "NOMEFUNDO", "CGC", "ENDERECO", "BAIRRO", "CEP", "COD_TCE",
          "EMPRESA"},
         y.funds, [](const Fund &f, QVariantList &v) {
             v << f.fundo << f.abreviado << f.nome << text(f.cgc) << text(f.endereco)
               << text(f.bairro) << text(f.cep) << text(f.codTce) << key(f.empresa);
         });
    load(c, progress, "TABORGAO", {"PODER", "ORGAO", "NOME"}, y.organs,
         [](const Organ &o, QVariantList &v) { v << o.poder << o.orgao << o.nome; });
    load(c, progress, "TABUNIDADE",
         {"PODER", "ORGAO", "UNIDADE", "NOME", "CODLO", "DT_INSERIR", "LEI_NUMERO", "DT_LEI"},
         y.units, [&](const Unit &u, QVariantList &v) {
             // Captures y by reference to read its year. With a year Y, every unit gets 20
             // December of Y-1 as DT_INSERIR.
             v << u.poder << u.orgao << u.unidade << u.nome << u.codlo()
               << QDate(y.year - 1, 12, 20) << key(u.leiNumero) << date(u.dtLei);
         });
    load(c, progress, "ORDENPER",
         {"ID", "EMPRESA", "PERINICI", "PERFINAL", "AUTORIZADOR_NOME", "AUTORIZADOR_CARGO", "CPF"},
         y.authorisers, [](const Authoriser &a, QVariantList &v) {
             v << a.id << a.empresa << a.inicio << a.fim << a.nome << a.cargo << text(a.cpf);
         });
    load(c, progress, "TABAUTORIZADOR", {"CODLO", "NOME", "CARGO", "CPF"}, y.unitAuthorisers,
         [](const UnitAuthoriser &a, QVariantList &v) {
             v << a.codlo << a.nome << a.cargo << text(a.cpf);
         });
    // One fill lambda shared by TABPROGRAMA, TABPROJATIV and FONCODIGO, which all take a code and
    // a name.
    const auto codeName = [](const CodeName &n, QVariantList &v) { v << n.code << n.name; };
    load(c, progress, "TABPROGRAMA", {"PROGRAMA", "NOME"}, y.programs, codeName);
    load(c, progress, "TABPROJATIV", {"PROJATIV", "NOME"}, y.actions, codeName);
    load(c, progress, "FONCODIGO", {"FONCODIGO", "FONCODIGODESC"}, y.fundSources, codeName);

    load(c, progress, "RECTAB", {"CODRE", "NOMRE", "COD_TCE"}, y.revenueCodes,
         [](const RevenueCode &r, QVariantList &v) { v << r.codre << r.nomre << text(r.codTce); });
    load(c, progress, "RECDIS",
         {"FICHA", "CODRE", "FONCODIGO", "EXTRA", "EMPRESA", "FUNDO", "TIPO", "TOTOR", "COD_TCE",
          "VINGRUPO", "VINCODIGO"},
         y.revenueSheets, [](const RevenueSheet &s, QVariantList &v) {
             // EXTRA is always "N" for revenue sheets, and a fundo of 0 becomes NULL.
             v << s.ficha << s.codre << text(s.fonte) << "N" << s.empresa << key(s.fundo)
               << text(s.tipo) << money(s.totor) << text(s.codTce) << text(s.vingrupo)
               << text(s.vincodigo);
         });
    load(c, progress, "RECEIT", {"NUMLAN", "FICHA", "FICHADEDUZ", "DTLAN", "VAREC", "HISTO"},
         y.revenuePostings, [](const RevenuePosting &r, QVariantList &v) {
             // histo is cut to its first 200 characters before the empty check, so an empty
             // history is still stored as NULL.
             v << r.numlan << r.ficha << key(r.fichaDeduz) << r.dtlan << money(r.varec)
               << text(r.histo.left(200));
         });
    // RECALP and DESALT share this lambda because they take the same five columns.
    const auto change = [](const ForecastChange &f, QVariantList &v) {
        v << f.numalt << f.ficha << f.dtlan << money(f.valor) << text(f.decreto);
    };
    load(c, progress, "RECALP", {"NUMALT", "FICHA", "DTLAN", "VALOR", "DECRETO"}, y.revenueChanges,
         change);
    load(c, progress, "RECORC_DEDUCOES",
         {"CODRE", "CODRE_REF", "VINGRUPO", "VINCODIGO", "VALOR", "COD_TCE"}, y.deductions,
         [](const Deduction &d, QVariantList &v) {
             v << d.codre << d.codreRef << d.vingrupo << d.vincodigo << money(d.valor)
               << text(d.codTce);
         });

    load(c, progress, "DESDIS",
         {"FICHA", "EMPRESA",   "FUNDO",     "PODER",      "ORGAO",    "UNIDADE",
          "CODLO", "FUNCAO",    "SUBFUNCAO", "PROGRAMA",   "PROJATIV", "ACAO",
          "CATEC", "CATEGORIA", "GRUPO",     "MODALIDADE", "ELEMENTO", "FONCODIGO",
          "BALCO", "EXTRA",     "TIPO",      "DOTAC"},
         y.expenseSheets, [](const ExpenseSheet &s, QVariantList &v) {
             // kind is not among the DESDIS columns and stays in memory.
             v << s.ficha << s.empresa << key(s.fundo) << text(s.poder) << text(s.orgao)
               << text(s.unidade) << text(s.codlo) << text(s.funcao) << text(s.subfuncao)
               << text(s.programa) << text(s.projativ) << text(s.acao) << text(s.catec)
               << text(s.categoria) << text(s.grupo) << text(s.modalidade) << text(s.elemento)
               << text(s.fonte) << text(s.balco) << flag(s.extra) << text(s.tipo) << money(s.dotac);
         });
    load(c, progress, "DESALT", {"NUMALT", "FICHA", "DTLAN", "VALOR", "DECRETO"}, y.expenseChanges,
         change);
    load(c, progress, "DESFOR", {"CODIF", "CODTIP", "INSMF", "NOME"}, y.suppliers,
         [](const Supplier &s, QVariantList &v) {
             v << s.codif << text(s.codtip) << text(s.insmf) << s.nome;
         });

    load(c, progress, "CADLIC", {"NUMLIC", "NUMPRO", "DISCR", "MODLIC", "DATAE", "DTPUB", "VALOR"},
         y.biddings, [](const Bidding &b, QVariantList &v) {
             // The category and winners of a Bidding have no column in CADLIC.
             v << b.numlic << text(b.numpro) << text(b.discr) << text(b.modlic) << date(b.datae)
               << date(b.dtpub) << money(b.valor);
         });
    load(c, progress, "PROLIC", {"NUMLIC", "CODIF"}, y.participants,
         [](const Participant &p, QVariantList &v) { v << p.numlic << p.codif; });
    load(c, progress, "CADPRO", {"NUMLIC", "LOTE", "ITEM", "CODIF", "DESCR", "VATO1", "SUBEM"},
         y.bidItems, [](const BidItem &i, QVariantList &v) {
             // SUBEM takes 1 or 0, unlike the S/N text that flag() produces.
             v << i.numlic << i.lote << i.item << i.codif << text(i.descr) << money(i.vato1)
               << (i.won ? 1 : 0);
         });
    load(c, progress, "CONTRATOS",
         {"CODIGO", "NPROLI", "CODIF", "OBJETO", "VALCON", "VIGENI", "VIGENF", "DTASSI", "DTPUBL"},
         y.contracts, [](const Contract &k, QVariantList &v) {
             v << k.codigo << text(k.nproli) << key(k.codif) << text(k.objeto) << money(k.valcon)
               << date(k.vigeni) << date(k.vigenf) << date(k.dtassi) << date(k.dtpubl);
         });
    load(c, progress, "CONTRATOSADITAMENTO",
         {"CONTRATO", "TERMO", "DESCRICAO", "VALOR", "DTLAN", "DATAENCERRAMENTO"},
         y.contractAdditives, [](const ContractAdditive &a, QVariantList &v) {
             v << a.contrato << a.termo << text(a.descricao) << money(a.valor) << date(a.dtlan)
               << date(a.dataEncerramento);
         });
    load(c, progress, "CADCONV",
         {"CONVENIO", "PROCESSO", "NUMERO", "ESPECIF", "FONCODIGO", "VALOR", "DATA", "DTVENC",
          "DTPUB", "CONTA", "BALCO"},
         y.agreements, [](const Agreement &a, QVariantList &v) {
             // The codif and contrato of an Agreement are not written.
             v << a.convenio << text(a.processo) << text(a.numero) << text(a.especif)
               << text(a.fonte) << money(a.valor) << date(a.data) << date(a.dtvenc) << date(a.dtpub)
               << text(a.conta) << text(a.balco);
         });
    load(c, progress, "CADCONVQUITADO", {"ID", "CONVENIO", "VALOR", "DTLAN"},
         y.agreementAccountability, [](const AgreementAccountability &a, QVariantList &v) {
             v << a.id << a.convenio << money(a.valor) << date(a.dtlan);
         });

    load(c, progress, "DESPES",
         {"PKEMP", "NEMPG", "PKEMPA",    "FICHA", "CODIF",     "DATAE",    "VADEM",
          "TPEM",  "TIPO",  "CATEC",     "PROC",  "NUMLIC",    "CONVENIO", "CONTRATO",
          "HISTO", "PRODU", "CATEC_ANT", "FRC",   "CODLO_ANT", "CFPRO_ANT"},
         y.commitments, [](const Commitment &e, QVariantList &v) {
             // nempg, tpem, ficha, codif and datae are bound directly. An empty number, a zero key
             // or an invalid date is therefore passed as it stands rather than as NULL.
             v << e.pkemp << e.nempg << key(e.pkempa) << e.ficha << e.codif << e.datae
               << money(e.vadem) << e.tpem << text(e.tipo) << text(e.catec) << text(e.proc)
               << text(e.numlic) << key(e.convenio) << text(e.contrato) << text(e.histo)
               << text(e.produ) << text(e.catecAnt) << text(e.frc) << text(e.codloAnt)
               << text(e.cfproAnt);
         });
    load(c, progress, "DESLIQ", {"PKEMP", "NUMLIQ", "DATAE", "VADEM", "HISTO"}, y.settlements,
         [](const Settlement &s, QVariantList &v) {
             // Settlement histories are cut to 200 characters as well.
             v << s.pkemp << s.numliq << s.datae << money(s.vadem) << text(s.histo.left(200));
         });
    load(c, progress, "DESSUB", {"PKEMP", "NUMSUB", "NUMLIQ", "VALOR"}, y.parcels,
         [](const Parcel &p, QVariantList &v) {
             v << p.pkemp << p.numsub << p.numliq << money(p.valor);
         });
    load(c, progress, "DESPESAD", {"ID", "PKEMP", "TOTALPRESTACAO", "DTPRESTACAO"},
         y.advanceAccountability, [](const AdvanceAccountability &a, QVariantList &v) {
             v << a.id << a.pkemp << money(a.total) << date(a.data);
         });
    load(c, progress, "NOTA", {"ID", "PKEMP", "NUMSUB", "NOTA", "SERIE", "DTLAN", "CHAVE_NOTA"},
         y.invoices, [](const Invoice &n, QVariantList &v) {
             v << n.id << n.pkemp << key(n.numsub) << text(n.nota) << text(n.serie) << date(n.dtlan)
               << text(n.chave);
         });
    load(c, progress, "FRESPA",
         {"ID", "PKEMP", "NEMPG", "FICHA", "CATEC_ANT", "CFPRO_ANT", "PROCESSADO", "NPROCESSADO"},
         y.yearEndPayables, [](const YearEndPayable &f, QVariantList &v) {
             // pkemp and ficha go through key(), so a value of 0 in either becomes NULL.
             v << f.id << key(f.pkemp) << text(f.nempg) << key(f.ficha) << text(f.catecAnt)
               << text(f.cfproAnt) << money(f.processado) << money(f.nprocessado);
         });

    load(c, progress, "DESCON", {"CONTA", "BALCO", "BANCO", "AGENCIA", "RECUR", "EMPRESA", "FUNDO"},
         y.bankAccounts, [](const BankAccount &a, QVariantList &v) {
             // A blank agency is stored blank, not NULL, as the product does.
             v << a.conta << text(a.balco) << text(a.banco) << a.agencia << text(a.recur)
               << key(a.empresa) << key(a.fundo);
         });
    load(c, progress, "ORDPAG", {"ORDPG", "DTPAG", "COMP", "CONTA", "CHEQN", "CODIF", "VALOR"},
         y.paymentOrders, [](const PaymentOrder &o, QVariantList &v) {
             // comp goes through flag(). An empty conta or cheqn becomes NULL, and so does a codif
             // of 0.
             v << o.ordpg << o.dtpag << flag(o.comp) << text(o.conta) << text(o.cheqn)
               << key(o.codif) << money(o.valor);
         });
    load(c, progress, "RATEIO_PAGAMENTO",
         {"ID", "ORDPG", "PKEMP", "NEMPG", "NUMSUB", "CHEQN", "CONTA", "DTLAN", "VALOR"},
         y.paymentSplits, [](const PaymentSplit &s, QVariantList &v) {
             // Unlike in ORDPAG, conta is bound directly here, so an empty account is stored blank
             // rather than as NULL.
             v << s.id << s.ordpg << s.pkemp << text(s.nempg) << key(s.numsub) << text(s.cheqn)
               << s.conta << s.dtlan << money(s.valor);
         });
    load(c, progress, "SUBORD", {"PKEMP", "NUMSUB", "ORDPG"}, y.orderLinks,
         [](const OrderLink &l, QVariantList &v) { v << l.pkemp << l.numsub << l.ordpg; });
    load(c, progress, "ORDCAI", {"NUMLAN", "CONTA", "DTLAN", "VALOR", "HISTO"}, y.cashMovements,
         [](const CashMovement &m, QVariantList &v) {
             // Cash movement histories are cut to 200 characters.
             v << m.numlan << m.conta << m.dtlan << money(m.valor) << text(m.histo.left(200));
         });

    load(c, progress, "QUORV_OBRA",
         {"CODIGO", "DESCRICAO", "OBJETIVO", "LOCALIZACAO", "CODCIDADE", "FONTE1", "VLR_FONTE1",
          "FONTE2", "VLR_FONTE2", "VLRORCAMENTO", "PROJETOEXISTENTE", "OBS", "EMPRESA", "MES",
          "ANO"},
         y.works, [](const Work &w, QVariantList &v) {
             // Text columns are cut to fixed lengths before binding: descricao to 150, objetivo
             // and localizacao to 50, and obs to 100. mes and ano are bound as they stand.
             v << w.codigo << text(w.descricao.left(150)) << text(w.objetivo.left(50))
               << text(w.localizacao.left(50)) << text(w.codcidade) << text(w.fonte1)
               << money(w.vlrFonte1) << text(w.fonte2) << money(w.vlrFonte2)
               << money(w.vlrOrcamento) << text(w.projetoExistente) << text(w.obs.left(100))
               << w.empresa << w.mes << w.ano;
         });
    load(c, progress, "QUORV_CONTOBRA",
         {"CODIGO", "CODOBRA", "SERVICO", "PROCLICIT", "EMPRESA", "CNPJ", "NUMEROCONTRATO",
          "VALORCONTRATO", "EXECUTADOEXERCICIO", "AEXECUTAR", "INICIOCONTRATO", "FIMCONTRATO",
          "ART", "ISS", "CMA", "INSS", "FISCALCONTRATO", "MES", "ANO"},
         y.workContracts, [](const WorkContract &k, QVariantList &v) {
             // servico is cut to 255 characters. empresa is a string column here, unlike the
             // integer empresa of the other tables.
             v << k.codigo << k.codobra << text(k.servico.left(255)) << text(k.proclicit)
               << text(k.empresa) << text(k.cnpj) << text(k.numeroContrato)
               << money(k.valorContrato) << money(k.executado) << money(k.aExecutar)
               << date(k.inicio) << date(k.fim) << text(k.art) << money(k.iss) << text(k.cma)
               << money(k.inss) << text(k.fiscal) << k.mes << k.ano;
         });
    load(c, progress, "QUORV_ACOMPOBRA",
         {"CODIGO", "CODCONTOBRA", "DATAEVENTO", "RESPONSAVEIS", "SITOBRA", "JUSTIFICATIVA"},
         y.workFollowUps, [](const WorkFollowUp &f, QVariantList &v) {
             v << f.codigo << f.codcontobra << date(f.data) << text(f.responsaveis)
               << text(f.sitobra) << text(f.justificativa);
         });
    load(c, progress, "QUORV_ADITOBRA",
         {"CODIGO", "CODCONTOBRA", "NUMEROADITIVO", "DATAADITIVO", "PRAZO", "PRAZOADITADO", "VALOR",
          "ART", "MOTIVO", "VALORADITADO"},
         y.workAdditives, [](const WorkAdditive &a, QVariantList &v) {
             // motivo is cut to 255 characters, and the other texts go in whole.
             v << a.codigo << a.codcontobra << text(a.numero) << date(a.data) << text(a.prazo)
               << text(a.prazoAditado) << money(a.valor) << text(a.art) << text(a.motivo.left(255))
               << money(a.valorAditado);
         });
}

} // namespace quorv8::sample
