/*
 * Plain row structs, one per accounting table named in the trailing comment, gathered into
 * YearData, which loadYear writes vector by vector into the table of the same shape. Apart from
 * Unit::codlo() and ExpenseSheet::cfpro(), which join their parts into a key, the structs only
 * hold data. Rows point at each other through shared keys rather than pointers. ficha ties
 * postings and forecast changes to sheets. pkemp ties settlements, parcels, invoices and payment
 * rows to a commitment. ordpg ties splits and links to a payment order, and numlic ties
 * participants and items to a bidding.
 */
#pragma once

// One fiscal year of the sample municipality, table by table, as it goes
// into the accounting database. Amounts are whole cents; a key of 0 and an
// invalid date stand for NULL.

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace quorv8::sample
{

using Cents = qint64;

// Row of TABEMPRESA. The loader writes empresa, nome and tipo as they stand and turns every other
// empty string into NULL.
struct Entity {
    int empresa = 0;
    QString nome, cgc, adm;
    int tipo = 0;
    QString endereco, bairro, cep, codTce;
    QString nomeOrdena, cpfOrdena, cargoOrdena, iniMandato, fimMandato;
    QString endOrdena, bairroOrdena, cepOrdena, cidadeOrdena, ufOrdena;
};

struct Fund {
    int fundo = 0;
    QString abreviado, nome, cgc, endereco, bairro, cep, codTce;
    int empresa = 0;
};

struct Organ {
    QString poder, orgao, nome;
};

// Row of TABUNIDADE. codlo() is plain concatenation, so poder "02", orgao "05" and unidade "01"
// give "020501".
struct Unit {
    QString poder, orgao, unidade, nome;
    // A value of 0 is written as NULL, and so is an invalid dtLei.
    int leiNumero = 0;
    QDate dtLei;
    QString codlo() const { return poder + orgao + unidade; }
};

struct Authoriser { // ORDENPER
    int id = 0, empresa = 0;
    QDate inicio, fim;
    QString nome, cargo, cpf;
};

struct UnitAuthoriser { // TABAUTORIZADOR
    QString codlo, nome, cargo, cpf;
};

// Programs, actions and fund sources all use this shape and go to TABPROGRAMA, TABPROJATIV and
// FONCODIGO through one shared fill lambda.
struct CodeName {
    QString code, name;
};

struct RevenueCode { // RECTAB
    QString codre, nomre, codTce;
};

// Revenue postings and revenue forecast changes reach this sheet through ficha. totor is the
// budgeted total in cents, and a fundo of 0 is written as NULL.
struct RevenueSheet { // RECDIS
    int ficha = 0;
    QString codre, fonte;
    int empresa = 0, fundo = 0;
    QString tipo;
    Cents totor = 0;
    QString codTce, vingrupo, vincodigo;
};

struct RevenuePosting { // RECEIT
    // A fichaDeduz of 0 is written as NULL. The loader keeps only the first 200 characters of
    // histo.
    int numlan = 0, ficha = 0, fichaDeduz = 0;
    QDate dtlan;
    Cents varec = 0;
    QString histo;
};

// Revenue and expense forecast changes share this shape. Whether ficha names a RevenueSheet or an
// ExpenseSheet depends on which YearData vector holds the row.
struct ForecastChange { // RECALP and DESALT
    int numalt = 0, ficha = 0;
    QDate dtlan;
    Cents valor = 0;
    QString decreto;
};

struct Deduction { // RECORC_DEDUCOES
    QString codre, codreRef, vingrupo, vincodigo;
    Cents valor = 0;
    QString codTce;
};

// Commitments and expense changes refer to a sheet through ficha. extra is written as "S" or "N".
struct ExpenseSheet { // DESDIS
    int ficha = 0, empresa = 0, fundo = 0;
    QString poder, orgao, unidade, codlo, funcao, subfuncao, programa, projativ, acao;
    QString catec, categoria, grupo, modalidade, elemento, fonte, balco;
    bool extra = false;
    QString tipo;
    Cents dotac = 0;
    // Not written to DESDIS by the loader.
    int kind = 0; // ElementKind of the catalogue
    // "ff.sss.pppp.aaaa", as the payables of later years carry it
    QString cfpro() const { return funcao + '.' + subfuncao + '.' + programa + '.' + projativ; }
};

struct Supplier { // DESFOR
    int codif = 0;
    QString codtip, insmf, nome;
};

// category and winners stay in memory, because CADLIC receives neither of them.
struct Bidding { // CADLIC
    QString numlic, numpro, discr, modlic;
    QDate datae, dtpub;
    Cents valor = 0;
    int category = 0;
    QList<int> winners;
};

struct Participant { // PROLIC
    QString numlic;
    int codif = 0;
};

struct BidItem { // CADPRO
    QString numlic;
    int lote = 1, item = 0, codif = 0;
    QString descr;
    Cents vato1 = 0;
    // Written to CADPRO.SUBEM as 1 or 0 rather than as an S/N flag.
    bool won = false;
};

// A codif of 0 is written as NULL, and category is not written at all.
struct Contract { // CONTRATOS
    QString codigo, nproli;
    int codif = 0;
    QString objeto;
    Cents valcon = 0;
    QDate vigeni, vigenf, dtassi, dtpubl;
    int category = 0;
};

struct ContractAdditive { // CONTRATOSADITAMENTO
    QString contrato, termo, descricao;
    Cents valor = 0;
    QDate dtlan, dataEncerramento;
};

struct Agreement { // CADCONV
    int convenio = 0;
    QString processo, numero, especif, fonte;
    Cents valor = 0;
    QDate data, dtvenc, dtpub;
    QString conta, balco;
    // Neither codif nor contrato is among the CADCONV columns the loader writes.
    int codif = 0;
    QString contrato;
};

struct AgreementAccountability { // CADCONVQUITADO
    int id = 0, convenio = 0;
    Cents valor = 0;
    QDate dtlan;
};

// Settlements, parcels, invoices, advance accountability, year-end payables, payment splits and
// order links find their commitment through pkemp. A pkempa or convenio of 0 is written as NULL,
// while ficha and codif are written even when they are 0.
struct Commitment { // DESPES
    int pkemp = 0;
    QString nempg;
    int pkempa = 0;
    int ficha = 0, codif = 0;
    QDate datae;
    Cents vadem = 0;
    QString tpem, tipo, catec, proc, numlic;
    int convenio = 0;
    QString contrato, histo, produ;
    QString catecAnt, frc, codloAnt, cfproAnt;
};

struct Settlement { // DESLIQ
    int pkemp = 0, numliq = 0;
    QDate datae;
    Cents vadem = 0;
    QString histo;
};

// A parcel is identified by pkemp together with numsub. numliq carries a settlement number.
struct Parcel { // DESSUB
    int pkemp = 0, numsub = 0, numliq = 0;
    Cents valor = 0;
};

struct AdvanceAccountability { // DESPESAD
    int id = 0, pkemp = 0;
    Cents total = 0;
    QDate data;
};

struct Invoice { // NOTA
    int id = 0, pkemp = 0, numsub = 0;
    QString nota, serie;
    QDate dtlan;
    QString chave;
};

// A pkemp or ficha of 0 is written as NULL.
struct YearEndPayable { // FRESPA
    int id = 0, pkemp = 0;
    QString nempg;
    int ficha = 0;
    QString catecAnt, cfproAnt;
    Cents processado = 0, nprocessado = 0;
};

struct BankAccount { // DESCON
    QString conta, balco, banco, agencia, recur;
    int empresa = 0, fundo = 0;
};

struct PaymentOrder { // ORDPAG
    int ordpg = 0;
    QDate dtpag;
    // Written as "S" when true and "N" when false. New rows default to "S".
    bool comp = true;
    QString conta, cheqn;
    int codif = 0;
    Cents valor = 0;
};

struct PaymentSplit { // RATEIO_PAGAMENTO
    int id = 0, ordpg = 0, pkemp = 0;
    QString nempg;
    int numsub = 0;
    QString cheqn, conta;
    QDate dtlan;
    Cents valor = 0;
};

struct OrderLink { // SUBORD
    int pkemp = 0, numsub = 0, ordpg = 0;
};

struct CashMovement { // ORDCAI
    int numlan = 0;
    QString conta;
    QDate dtlan;
    Cents valor = 0;
    QString histo;
};

// Before writing, the loader cuts descricao to 150 characters, objetivo and localizacao to 50
// each, and obs to 100.
struct Work { // QUORV_OBRA
    int codigo = 0;
    QString descricao, objetivo, localizacao, codcidade, fonte1;
    Cents vlrFonte1 = 0;
    QString fonte2;
    Cents vlrFonte2 = 0;
    Cents vlrOrcamento = 0;
    QString projetoExistente, obs;
    int empresa = 0;
    QString mes, ano;
};

struct WorkContract { // QUORV_CONTOBRA
    int codigo = 0, codobra = 0;
    QString servico, proclicit, empresa, cnpj, numeroContrato;
    Cents valorContrato = 0, executado = 0, aExecutar = 0;
    QDate inicio, fim;
    QString art;
    Cents iss = 0;
    QString cma;
    Cents inss = 0;
    QString fiscal, mes, ano;
};

struct WorkFollowUp { // QUORV_ACOMPOBRA
    int codigo = 0, codcontobra = 0;
    QDate data;
    QString responsaveis, sitobra, justificativa;
};

struct WorkAdditive { // QUORV_ADITOBRA
    int codigo = 0, codcontobra = 0;
    QString numero;
    QDate data;
    QString prazo, prazoAditado;
    Cents valor = 0;
    QString art, motivo;
    Cents valorAditado = 0;
};

// A payable left open at the end of a year, carried into the next year's
// database under sub-ledger 3211.
struct CarriedPayable {
    QString nempg, proc, histo, produ;
    int codif = 0, empresa = 0;
    QDate datae;
    QString catec, fonte, codlo, cfpro;
    Cents processed = 0;   // settled, not paid
    Cents unprocessed = 0; // committed, not settled
    QDate settledOn;       // when processed > 0
    bool older = false;    // already carried from a year before
};

// Feeds one row of CADCLI and one row of PARAMORC. mexer goes both to CADCLI.MEXER and to
// PARAMORC.EXERCICIO.
struct Settings { // CADCLI and PARAMORC
    int empresa = 1;
    QString mexer, cgc, clnt1, cid, est, autorizn, autorizc;
    QString lei;
    QDate dtLei;
};

// year also dates the units: each TABUNIDADE row gets 20 December of the year before as
// DT_INSERIR. loadYear writes neither deductionScheme nor carriedOut.
struct YearData {
    int year = 0;
    int deductionScheme = 97;
    Settings settings;
    std::vector<Entity> entities;
    std::vector<Fund> funds;
    std::vector<Organ> organs;
    std::vector<Unit> units;
    std::vector<Authoriser> authorisers;
    std::vector<UnitAuthoriser> unitAuthorisers;
    std::vector<CodeName> programs, actions, fundSources;
    std::vector<RevenueCode> revenueCodes;
    std::vector<RevenueSheet> revenueSheets;
    std::vector<RevenuePosting> revenuePostings;
    std::vector<ForecastChange> revenueChanges;
    std::vector<Deduction> deductions;
    std::vector<ExpenseSheet> expenseSheets;
    std::vector<ForecastChange> expenseChanges;
    std::vector<Supplier> suppliers;
    std::vector<Bidding> biddings;
    std::vector<Participant> participants;
    std::vector<BidItem> bidItems;
    std::vector<Contract> contracts;
    std::vector<ContractAdditive> contractAdditives;
    std::vector<Agreement> agreements;
    std::vector<AgreementAccountability> agreementAccountability;
    std::vector<Commitment> commitments;
    std::vector<Settlement> settlements;
    std::vector<Parcel> parcels;
    std::vector<AdvanceAccountability> advanceAccountability;
    std::vector<Invoice> invoices;
    std::vector<YearEndPayable> yearEndPayables;
    std::vector<BankAccount> bankAccounts;
    std::vector<PaymentOrder> paymentOrders;
    std::vector<PaymentSplit> paymentSplits;
    std::vector<OrderLink> orderLinks;
    std::vector<CashMovement> cashMovements;
    std::vector<Work> works;
    std::vector<WorkContract> workContracts;
    std::vector<WorkFollowUp> workFollowUps;
    std::vector<WorkAdditive> workAdditives;

    // What stays open at the end of this year (the next year's 3211 rows).
    std::vector<CarriedPayable> carriedOut;
};

} // namespace quorv8::sample
