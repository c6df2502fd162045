/*
 * Generates one year of synthetic municipal accounting data from a municipality description, year
 * parameters and the payables carried in from an earlier year. YearGenerator::run calls its stages
 * in a fixed order. Each stage fills the YearData `d` and the generator's working state: sheet
 * targets, bank-account lookups, biddings by category, and the list of planned commitments.
 * Commitments are first planned as Plan records with their Liquidation lists. buildCommitments
 * numbers them into commitment, settlement, parcel and invoice rows and queues PaymentItems.
 * payments groups those items into payment orders, and cash numbers every cash movement. yearEnd
 * writes the balances still open as CarriedPayable rows in the same shape that carriedCommitments
 * reads.
 */
#include "sample/sample_generator.h"
#include "sample/sample_random.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace quorv8::sample
{

// Starts from the month's last calendar day and steps back over Saturday and Sunday (Qt's
// dayOfWeek 6 and 7). For example, if the 31st is a Sunday, the result is Friday the 29th.
// Holidays are not considered. The function sits outside the anonymous namespace, unlike the
// helpers below.
QDate lastBusinessDay(int year, int month)
{
    // daysInMonth of the first day gives the last day number; for February 2024 that is 29.
    QDate d(year, month, QDate(year, month, 1).daysInMonth());
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

namespace
{

// Added to an entity number 1 to 4, this gives the ficha of that entity's extra-budgetary sheet,
// e.g. 903 for entity 3. carriedSheet finds the sheet by this exact value.
constexpr int kFichaCarried = 900; // + entity: sheets of the payables of earlier years

// Rounds reais to the nearest cent with llround, so 12.3456 reais becomes 1234.56 and then 1235
// cents.
Cents cents(double reais)
{
    return Cents(std::llround(reais * 100.0));
}

// Whole hundreds of reais, as budgets are written.
Cents hundreds(double reais)
{
    // Divides by 100, rounds, and scales back to cents, so 1234.56 reais gives 12, i.e. 120000
    // cents (1200 reais). Negative amounts round the same way, which keeps reductions whole
    // hundreds too.
    return Cents(std::llround(reais / 100.0)) * 10000;
}

// pct is a fraction, not a percentage: 0.20 of 12345 cents is llround(2469.0) = 2469 cents.
Cents percentOf(Cents v, double pct)
{
    return Cents(std::llround(double(v) * pct));
}

// Moves a Saturday or Sunday forward to Monday; a weekday is returned unchanged.
QDate onOrAfterBusinessDay(QDate d)
{
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

// Moves a weekend date back to Friday; used where a date must not pass a limit such as a month end
// or the year's last day.
QDate onOrBeforeBusinessDay(QDate d)
{
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

// Counts only weekdays as steps, so Friday plus 1 gives Monday. When n is zero or negative, d is
// returned as is, even on a weekend. payMin/payMax of 0 rely on this to pay on the settlement day.
QDate addBusinessDays(QDate d, int n)
{
    while (n > 0) {
        d = d.addDays(1);
        if (d.dayOfWeek() <= 5)
            --n;
    }
    return d;
}

// Zero-pads to two digits, e.g. 7 becomes "07". A wider number is not cut, because the width
// passed to arg is only a minimum.
QString two(int n)
{
    return QString("%1").arg(n, 2, 10, QChar('0'));
}

// Same padding with a chosen width: number(7, 4) gives "0007", and number(12345, 4) keeps all five
// digits.
QString number(int n, int width)
{
    return QString("%1").arg(n, width, 10, QChar('0'));
}

// Cuts to width first and then trims, so the result can be shorter than width when the cut ends in
// spaces.
QString shortName(const QString &s, int width)
{
    return s.left(width).trimmed();
}

enum class SettleStyle {
    MonthEnd,     // payroll and other estimated monthly expenses
    Single,       // delivered and settled at once (or in two deliveries)
    Measurements, // monthly measurements of a contract
    Advance,      // cash advance: settled and paid at once, accounted for later
};

// One settlement of a planned commitment. value is settled on date. reversal, if positive, is
// taken back on reversalDate. parcels (1 or 2 in this file) splits the payment. invoice lets
// buildCommitments emit an invoice row. numliq and reversalNumliq are set only after the plan's
// liquidations are sorted by date.
struct Liquidation {
    QDate date;
    Cents value = 0;
    Cents reversal = 0; // part reversed a few days later
    QDate reversalDate;
    // buildCommitments pays the first parcel as half of the net amount and the last parcel as the
    // remainder.
    int parcels = 1;
    bool invoice = false;
    // assigned while building
    int numliq = 0, reversalNumliq = 0;
};

// A commitment in planning form, before any numbering. Stages fill in the value, texts,
// settlements, optional annulment, advance data and payment delay. buildCommitments assigns pkemp,
// annulPkemp and nempg. settled and paid are accumulated there and in payments, and yearEnd reads
// both to split what stays open.
struct Plan {
    int sheet = -1;    // index into the year's expense sheets
    int supplier = -1; // index into the municipality's suppliers
    QDate date;
    Cents value = 0;
    // tpem starts as "OR" and stages overwrite it with codes such as GL, ES, FO, FM, AD and RD.
    // Annulment rows get "AN" and advance accountability rows get "DA" in buildCommitments
    // instead.
    QString tpem = "OR", tipo, proc, numlic, contrato, histo, produ;
    int convenio = 0;
    std::vector<Liquidation> liqs;
    QDate annulDate;
    Cents annul = 0;
    QString annulHisto;
    // payment: working days after each settlement (min, max); -1 pays on the day
    int payMin = 3, payMax = 25;
    // Chance, per payment parcel, that the payment is reversed 2 to 8 business days after it is
    // made. Monthly commitments and advances set it to zero.
    double paymentAnnulChance = 0.015;
    bool advance = false;
    QDate accountabilityDate;
    Cents returned = 0;
    int account = -1;
    // Set only by carriedCommitments. carry keeps the incoming payable so its catec, fonte, codlo
    // and cfpro reach both the commitment row and the next year-end carry-out.
    bool carried = false;
    CarriedPayable carry;
    // assigned while building
    int seq = 0, pkemp = 0, annulPkemp = 0;
    QString nempg;
    Cents paid = 0, settled = 0;
};

// One payment of a parcel. plan indexes into plans, numsub is the parcel number within that plan,
// and order is the index into d.paymentOrders set by payments(). annulDate and annulValue mark a
// payment that is later reversed.
struct PaymentItem {
    int plan = -1;
    int numsub = 0;
    QDate date;
    Cents value = 0;
    QDate annulDate; // the order is reversed on this date
    Cents annulValue = 0;
    int order = -1, split = -1;
};

// Builds one YearData in a single run. The municipality, parameters and incoming payables are held
// by reference, so they must outlive the generator; generateYear uses a temporary, which meets
// this. The stages depend on what earlier stages leave behind, so run fixes their order.
class YearGenerator
{
public:
    // The random stream is derived from the seed and 1000 plus the year, so each year draws from
    // its own stream of the same seed.
    YearGenerator(const Municipality &m, const YearParams &p, const std::vector<CarriedPayable> &in)
        : m(m), p(p), in(in), Y(p.year), rng(Random::derived(p.seed, 1000 + p.year))
    {
    }

    // The order matters. expenseSheets needs grossRevenue from revenue. accountFor needs the bank
    // accounts from unitsAndCodes. poolCommitments sizes itself from the plans already made by the
    // contract, agreement and monthly stages. buildCommitments needs every plan. payments needs
    // the items that buildCommitments queued. cash numbers movements added by revenue and
    // payments. budgets needs all plan values. works needs contractPlan and the settled amounts.
    YearData run()
    {
        d.year = Y;
        d.deductionScheme = p.deductionScheme;
        // Supplier indexes used by plans, biddings and the municipality's category lists refer to
        // positions in this copy, so they line up with m.suppliers.
        d.suppliers = m.suppliers;
        settingsAndEntities();
        unitsAndCodes();
        revenue();
        expenseSheets();
        biddings();
        contractCommitments();
        agreements();
        poolCommitments();
        monthlyCommitments();
        advances();
        debtRecognitions();
        carriedCommitments();
        buildCommitments();
        payments();
        cash();
        yearEnd();
        budgets();
        works();
        // d is moved out, so a second call to run would continue from moved-from data rather than
        // start over.
        return std::move(d);
    }

private:
    const Municipality &m;
    const YearParams &p;
    const std::vector<CarriedPayable> &in;
    const int Y;
    Random rng;
    YearData d;

    // Kept in reais, not cents: 48 million times p.money, and later the base for expenseTotal.
    double grossRevenue = 0; // reais
    double expenseTotal = 0;
    // Parallel to d.expenseSheets, with the same index. It holds zero for the four carried sheets
    // so the indexes stay aligned.
    std::vector<double> sheetTarget; // reais per year
    std::vector<Plan> plans;
    std::vector<PaymentItem> items;
    // The first process number is "0100/" plus the year.
    int nextProc = 100;
    int planSeq = 0;
    QMap<int, int> accountOfEntityFund; // empresa * 10 + fundo -> bank account index
    // One list per BidCategory value, each holding indexes into d.biddings. biddingBefore searches
    // these lists.
    std::vector<int> bidsByCategory[16];
    std::vector<int> worksContracts; // contract indexes
    // Maps a contract code to the index of its global commitment in plans. An index is stored
    // because plans only grows by push_back, while a reference from newPlan can dangle after the
    // next push.
    std::map<QString, int> contractPlan;

    // Draws a day of the month and moves a weekend forward to Monday, which can land in the next
    // month when the draw is near the month's end.
    QDate randomDay(int month)
    {
        const int days = QDate(Y, month, 1).daysInMonth();
        return onOrAfterBusinessDay(QDate(Y, month, int(rng.between(1, days))));
    }
    QDate endOfYear() const { return QDate(Y, 12, 31); }
    // Consumes the counter: with nextProc 100 and Y 2023 it returns "0100/2023" and leaves 101.
    QString newProc() { return number(nextProc++, 4) + "/" + QString::number(Y); }
    const ElementDef &elementOf(int sheet) const
    {
        return elementDef(Element(d.expenseSheets[sheet].kind));
    }
    // Raises the value to at least 1000 cents (10 reais) and gives the plan the next seq, which
    // buildCommitments uses to break ties between same-date events. The bank account is chosen
    // here, and that choice may draw from rng. The returned reference stays valid only until the
    // next push to plans.
    Plan &newPlan(int sheet, int supplier, QDate date, Cents value)
    {
        Plan pl;
        pl.sheet = sheet;
        pl.supplier = supplier;
        pl.date = date;
        pl.value = std::max<Cents>(value, 1000);
        pl.seq = planSeq++;
        pl.account = accountFor(sheet);
        plans.push_back(pl);
        return plans.back();
    }

    // ------------------------------------------------------------ static data

    void settingsAndEntities()
    {
        // Writes the four entities, the settings, the three funds and the authorisers for the
        // year. Entity numbers 1 to 4 are the keys used later for bank accounts and carried
        // sheets.
        const CityDef &c = m.city;
        // Mandates run in four-year terms counted from 2001. The double modulo keeps the offset
        // non-negative before 2001: Y 2023 gives 2021, and Y 1999 gives (-2 + 4) % 4 = 2, so 1997.
        const int mandateStart = Y - ((Y - 2001) % 4 + 4) % 4;
        auto entity = [&](int e, const QString &nome, const QString &cgc, const QString &adm,
                          int tipo, const QString &codTce, const Person &officer,
                          const QString &cargo) {
            Entity x;
            x.empresa = e;
            x.nome = nome.left(80);
            x.cgc = cgc;
            x.adm = adm;
            x.tipo = tipo;
            x.endereco = r_street(e);
            x.bairro = "CENTRO";
            // The CEP suffix grows with the entity: entity 1 gets "110" and entity 4 gets "140".
            x.cep = c.cep + "-" + number(100 + e * 10, 3);
            x.codTce = codTce;
            x.nomeOrdena = officer.nome;
            x.cpfOrdena = officer.cpf;
            x.cargoOrdena = cargo;
            // The chamber (tipo 2) uses two-year terms that start in odd years: Y 2023 gives 2023
            // to 2024, and Y 2024 gives 2023 to 2024. The other entities use the four-year
            // mandate.
            x.iniMandato = QString::number(tipo == 2 ? Y - 1 + (Y % 2) : mandateStart);
            x.fimMandato = QString::number(tipo == 2 ? Y + (Y % 2) : mandateStart + 3);
            x.endOrdena = officer.endereco;
            x.bairroOrdena = officer.bairro;
            x.cepOrdena = officer.cep;
            x.cidadeOrdena = c.name;
            x.ufOrdena = c.uf;
            d.entities.push_back(x);
        };
        entity(1, "PREFEITURA MUNICIPAL DE " + c.name, m.cnpjPrefeitura, "D", 1, "0101", m.mayor,
               "PREFEITO MUNICIPAL");
        entity(2, "CÂMARA MUNICIPAL DE " + c.name, m.cnpjCamara, "D", 2, "0201", m.chamberPresident,
               "PRESIDENTE DA CÂMARA");
        entity(3, "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO DE " + c.name, m.cnpjSaae, "I", 3, "0301",
               m.saaeDirector, "DIRETOR-PRESIDENTE");
        entity(4, "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES DE " + c.name, m.cnpjRpps, "I", 4,
               "0401", m.rppsPresident, "PRESIDENTE DO INSTITUTO");

        Settings &s = d.settings;
        s.empresa = 1;
        s.mexer = QString::number(Y);
        s.cgc = m.cnpjPrefeitura;
        s.clnt1 = d.entities[0].nome;
        s.cid = c.name;
        s.est = c.uf;
        s.autorizn = m.mayor.nome;
        s.autorizc = "PREFEITO MUNICIPAL";
        // The law number follows the year: Y 2023 gives 1700 + 23 * 7 = 1861, written "1861/2022".
        // Its date is 15 December of the previous year, moved back off a weekend.
        s.lei = QString("%1/%2").arg(1700 + (Y % 100) * 7).arg(Y - 1);
        s.dtLei = onOrBeforeBusinessDay(QDate(Y - 1, 12, 15));

        auto fund = [&](int f, const QString &abrev, const QString &nome, const QString &cgc,
                        const QString &codTce) {
            Fund x;
            x.fundo = f;
            x.abreviado = abrev;
            x.nome = nome;
            x.cgc = cgc;
            x.endereco = r_street(f);
            x.bairro = "CENTRO";
            // Fund f gets CEP suffix 200 + f, e.g. "201" for the health fund.
            x.cep = c.cep + "-" + number(200 + f, 3);
            x.codTce = codTce;
            x.empresa = 1;
            d.funds.push_back(x);
        };
        fund(1, "FMS", "FUNDO MUNICIPAL DE SAÚDE", m.cnpjSaude, "0501");
        // The social assistance fund has no court code yet: a run for it is refused.
        fund(2, "FMAS", "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL", m.cnpjAssistencia, QString());
        fund(3, "FUNDEB", "FUNDO DE MANUTENÇÃO E DESENVOLVIMENTO DA EDUCAÇÃO BÁSICA - FUNDEB",
             m.cnpjEducacao, "0502");

        // Authorisers by period: the vice-mayor stands in for two weeks in July.
        auto auth = [&](int e, QDate from, QDate to, const Person &who, const QString &cargo) {
            Authoriser a;
            // Ids are 1-based in push order, so they follow the call order below.
            a.id = int(d.authorisers.size()) + 1;
            a.empresa = e;
            a.inicio = from;
            a.fim = to;
            a.nome = who.nome;
            a.cargo = cargo;
            a.cpf = who.cpf;
            d.authorisers.push_back(a);
        };
        auth(1, QDate(Y, 1, 1), QDate(Y, 6, 30), m.mayor, "PREFEITO MUNICIPAL");
        auth(1, QDate(Y, 7, 1), QDate(Y, 7, 15), m.viceMayor, "VICE-PREFEITO EM EXERCÍCIO");
        auth(1, QDate(Y, 7, 16), QDate(Y, 12, 31), m.mayor, "PREFEITO MUNICIPAL");
        auth(2, QDate(Y, 1, 1), QDate(Y, 12, 31), m.chamberPresident, "PRESIDENTE DA CÂMARA");
        auth(3, QDate(Y, 1, 1), QDate(Y, 12, 31), m.saaeDirector, "DIRETOR-PRESIDENTE");
        auth(4, QDate(Y, 1, 1), QDate(Y, 12, 31), m.rppsPresident, "PRESIDENTE DO INSTITUTO");
        auto unitAuth = [&](const QString &codlo, const Person &who, const QString &cargo) {
            d.unitAuthorisers.push_back({codlo, who.nome, cargo, who.cpf});
        };
        unitAuth("020301", m.secFinance, "SECRETÁRIO DE ADMINISTRAÇÃO E FINANÇAS");
        unitAuth("020401", m.secEducation, "SECRETÁRIA DE EDUCAÇÃO E CULTURA");
        unitAuth("020402", m.secEducation, "SECRETÁRIA DE EDUCAÇÃO E CULTURA");
        unitAuth("020501", m.secHealth, "SECRETÁRIO DE SAÚDE");
        unitAuth("020601", m.secSocial, "SECRETÁRIA DE ASSISTÊNCIA SOCIAL");
        unitAuth("020701", m.secWorks, "SECRETÁRIO DE OBRAS");
    }

    // Cycles through the street list by index and numbers the house 10 * i + 5, e.g. i = 3 gives
    // "..., 35".
    QString r_street(int i) const
    {
        return streets().at(i % streets().size()) + ", " + QString::number(10 * i + 5);
    }

    void unitsAndCodes()
    {
        // The first two characters of an organ key are the power and the rest is the organ, so
        // "0203" is split into "02" and "03".
        for (const auto &[key, name] : organNames())
            d.organs.push_back({key.left(2), key.mid(2), name});
        // Only units with hasLaw take a number, counted from 1200. The date is computed after the
        // increment, so the first such unit gets law 1200 dated 1997-03-15 plus 30 days, i.e.
        // 1997-04-14.
        int law = 1200;
        for (const UnitDef &u : unitDefs()) {
            Unit x;
            x.poder = u.poder;
            x.orgao = u.orgao;
            x.unidade = u.unidade;
            x.nome = u.nome.left(60);
            if (u.hasLaw) {
                x.leiNumero = law++;
                x.dtLei = QDate(1997, 3, 15).addDays(30 * (law - 1200));
            }
            d.units.push_back(x);
        }
        // The catch-all unit 99/99/99 matches codlo "999999" on the carried sheets.
        d.units.push_back({"99", "99", "99", "EXTRAORÇAMENTÁRIO", 0, QDate()});
        for (const auto &[code, name] : programNames())
            d.programs.push_back({code, name});
        for (const auto &[code, name] : actionNames())
            d.actions.push_back({code, name});
        for (const auto &[code, name] : fundSourceNames())
            d.fundSources.push_back({code, name});

        auto account = [&](const QString &conta, const QString &balco, const QString &banco,
                           const QString &agencia, const QString &recur, int e, int f) {
            // Records the index the account is about to take, keyed by entity * 10 + fund, e.g.
            // key 13 for the prefeitura's FUNDEB account.
            accountOfEntityFund.insert(e * 10 + f, int(d.bankAccounts.size()));
            d.bankAccounts.push_back({conta, balco, banco, agencia, recur, e, f});
        };
        // 3111 accounts pay by bank order, the others by cheque.
        account("12345-6", "311110100", "001", "1234-5", "MOVIMENTO GERAL", 1, 0);
        account("34567-8", "311110300", "001", "1234-5", "FUNDEB", 1, 3);
        account("45678-9", "311210100", "104", "0456", "FUNDO MUNICIPAL DE SAÚDE", 1, 1);
        account("56789-0", "311210200", "001", "", "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL", 1, 2);
        account("67890-1", "311210300", "237", "03344-7", "CÂMARA MUNICIPAL", 2, 0);
        account("78901-2", "311110400", "001", "1234-5", "SAAE - ARRECADAÇÃO E PAGAMENTOS", 3, 0);
        account("89012-3", "311110500", "104", "0456", "RPPS - INSTITUTO DE PREVIDÊNCIA", 4, 0);
        // These two accounts are pushed without a map entry. transfersAccount and
        // agreementsAccount find them by counting from the end, so they must stay the last two
        // pushed.
        d.bankAccounts.push_back(
            {"23456-7", "311110200", "104", "0456", "FPM E TRANSFERÊNCIAS CONSTITUCIONAIS", 1, 0});
        d.bankAccounts.push_back({"90123-4", "311110600", "001", "1234-5", "CONVÊNIOS", 1, 0});
    }

    // With nine accounts these are indexes 7 (transfers) and 8 (agreements).
    int transfersAccount() const { return int(d.bankAccounts.size()) - 2; }
    int agreementsAccount() const { return int(d.bankAccounts.size()) - 1; }

    // Source 301 always goes to the agreements account. Otherwise the entity and fund pair picks
    // the main account, falling back to index 0 when the pair has no entry. General prefeitura
    // sheets (1, 0) go to the transfers account a quarter of the time. Because of
    // short-circuiting, that chance is drawn only for those sheets.
    int accountFor(int sheet)
    {
        const ExpenseSheet &s = d.expenseSheets[sheet];
        if (s.fonte == "301")
            return agreementsAccount();
        // For a sheet of entity 1 and fund 2 the key is 12, which maps to account index 3.
        const int main = accountOfEntityFund.value(s.empresa * 10 + s.fundo, 0);
        if (s.empresa == 1 && s.fundo == 0 && rng.chance(0.25))
            return transfersAccount();
        return main;
    }

    // No draw happens here: prefeitura general revenue whose code starts "172" goes to the
    // transfers account, and source 301 goes to the agreements account.
    int revenueAccount(const RevenueSheet &s, const RevenueDef &def)
    {
        if (def.fonte == "301")
            return agreementsAccount();
        if (s.empresa == 1 && s.fundo == 0 && def.codre.startsWith("172"))
            return transfersAccount();
        return accountOfEntityFund.value(s.empresa * 10 + s.fundo, 0);
    }

    // ---------------------------------------------------------------- revenue

    static QList<double> monthWeights(const RevenueDef &def)
    {
        // Months weigh equally unless the pattern or code prefix says otherwise, and the weights
        // are then normalised to sum to 1. For the FPM code, December's 1.35 over a total of 12.35
        // gives about 10.9% and the other months about 8.1% each. Codes starting "2" arrive only
        // in March, June, September and December, and revenue() skips the zero months.
        QList<double> w(12, 1.0);
        if (def.pattern == RevenuePattern::Property)
            w = {0.05, 0.30, 0.20, 0.12, 0.06, 0.05, 0.04, 0.04, 0.04, 0.04, 0.03, 0.03};
        else if (def.codre.startsWith("1722.01.02")) // IPVA is paid early in the year
            w = {0.25, 0.20, 0.15, 0.06, 0.05, 0.05, 0.05, 0.05, 0.04, 0.04, 0.03, 0.03};
        else if (def.codre.startsWith("1721.01.02"))
            w[11] = 1.35; // the FPM's extra December share
        else if (def.codre.startsWith("2"))
            w = {0.0, 0.0, 0.1, 0.0, 0.0, 0.3, 0.0, 0.0, 0.3, 0.0, 0.0, 0.3};
        double total = 0;
        for (double x : w)
            total += x;
        for (double &x : w)
            x /= total;
        return w;
    }

    // Decendial gives three dates (the 10th, 20th and 28th, each moved back off a weekend). Weekly
    // gives every Tuesday of the month, four or five. Monthly gives one date between the 20th and
    // 25th, plus a random extra 30% of the time. Daily and Property give dailyCount random days,
    // which may repeat. Sorting lets a posting's index match the decêndio ordinal in postingText.
    QList<QDate> postingDates(const RevenueDef &def, int month, int dailyCount)
    {
        QList<QDate> dates;
        switch (def.pattern) {
        case RevenuePattern::Decendial:
            for (int day : {10, 20, 28})
                dates << onOrBeforeBusinessDay(QDate(Y, month, day));
            break;
        case RevenuePattern::Weekly: {
            QDate dd(Y, month, 1);
            while (dd.dayOfWeek() != 2)
                dd = dd.addDays(1);
            for (; dd.month() == month; dd = dd.addDays(7))
                dates << dd;
            break;
        }
        case RevenuePattern::Monthly:
            dates << onOrBeforeBusinessDay(QDate(Y, month, 20 + int(rng.between(0, 5))));
            if (rng.chance(0.3))
                dates << randomDay(month);
            break;
        case RevenuePattern::Daily:
        case RevenuePattern::Property:
            for (int i = 0; i < dailyCount; ++i)
                dates << randomDay(month);
            break;
        }
        std::sort(dates.begin(), dates.end());
        return dates;
    }

    void revenue()
    {
        // A scale factor of 1 yields 48 million reais of gross revenue before noise.
        grossRevenue = 48.0e6 * p.money;
        double shareTotal = 0;
        for (const RevenueDef &r : revenueDefs())
            shareTotal += r.share;

        // How many counter postings a daily sheet gets a month.
        int dailySheets = 0;
        for (const RevenueDef &r : revenueDefs())
            if (r.pattern == RevenuePattern::Daily || r.pattern == RevenuePattern::Property)
                ++dailySheets;
        // Spreads the yearly target of counter postings over the daily sheets and months, with a
        // floor of 2. With activity 1 and 10 such sheets: (5000 - 700) / 120 is about 35.8
        // postings per sheet per month.
        const double perMonth = std::max(2.0, (5000.0 * p.activity - 700.0) / (12.0 * dailySheets));

        // A code shared by several definitions, or a deduction code met twice, is written to
        // revenueCodes only once.
        QMap<QString, bool> codeSeen;
        auto addCode = [&](const QString &codre, const QString &nome, const QString &codTce) {
            if (codeSeen.contains(codre))
                return;
            codeSeen.insert(codre, true);
            d.revenueCodes.push_back({codre, shortName(nome, 60), codTce});
        };

        std::vector<RevenuePosting> postings;
        int ficha = 0;
        const QString decree = "%1/" + QString::number(Y);
        int decreeNo = 10;
        for (const RevenueDef &def : revenueDefs()) {
            addCode(def.codre, def.name, def.codTce);
            RevenueSheet s;
            s.ficha = ++ficha;
            s.codre = def.codre;
            s.fonte = def.fonte;
            s.empresa = def.empresa;
            s.fundo = def.fundo;
            s.tipo = def.tipo;
            s.vingrupo = "001";
            s.vincodigo = def.fonte;
            // The actual yearly amount is the definition's share of grossRevenue with plus or
            // minus 7% noise. The forecast totor adds another plus or minus 8% and is rounded to
            // hundreds, so forecast and postings never match exactly.
            const double annual = grossRevenue * def.share / shareTotal * rng.uniform(0.93, 1.07);
            s.totor = hundreds(annual * rng.uniform(0.92, 1.08));
            d.revenueSheets.push_back(s);
            const int account = revenueAccount(s, def);

            int deductionSheet = -1;
            // Definitions with a FUNDEB deduction get a second sheet whose code swaps the first
            // two characters for "95" or "97": "1721.01.02" becomes "9721.01.02" under scheme 97.
            // fichaDeduz on the postings links back to the parent only under scheme 95, and the
            // sheet carries the court code only under scheme 97.
            if (def.fundebDeduction) {
                const QString prefix = p.deductionScheme == 95 ? "95" : "97";
                const QString dcode = prefix + def.codre.mid(2);
                const QString dtce = prefix + def.codTce.mid(2);
                const QString dname =
                    (p.deductionScheme == 95 ? "DEDUÇÃO DA RECEITA - " : "DEDUÇÃO FUNDEB - ") +
                    def.name;
                addCode(dcode, dname, dtce);
                RevenueSheet ds;
                ds.ficha = ++ficha;
                ds.codre = dcode;
                ds.fonte = def.fonte;
                ds.empresa = def.empresa;
                ds.vingrupo = "001";
                ds.vincodigo = def.fonte;
                // The deduction forecast is minus a fifth of the parent's: 1,000,000 cents gives
                // -200,000.
                ds.totor = -percentOf(s.totor, 0.20);
                if (p.deductionScheme == 97)
                    ds.codTce = dtce;
                d.revenueSheets.push_back(ds);
                deductionSheet = int(d.revenueSheets.size()) - 1;
                Deduction ded;
                ded.codre = def.codre;
                ded.codreRef = dcode;
                ded.vingrupo = "001";
                ded.vincodigo = def.fonte;
                ded.valor = ds.totor;
                ded.codTce = dtce;
                d.deductions.push_back(ded);
            }

            const QList<double> weights = monthWeights(def);
            for (int month = 1; month <= 12; ++month) {
                if (weights[month - 1] <= 0)
                    continue;
                // The month's amount is its weighted share of the yearly amount with plus or minus
                // 15% noise.
                const double monthly = annual * weights[month - 1] * rng.uniform(0.85, 1.15);
                // Multiplying by 12 makes an average month (weight 1/12) get about perMonth
                // postings. February on the Property pattern has weight 0.30, so it gets about 3.6
                // times as many.
                const double daily = perMonth * weights[month - 1] * 12.0 * rng.uniform(0.8, 1.2);
                const QList<QDate> dates =
                    postingDates(def, month, std::max(2, int(std::lround(daily))));
                QList<double> parts;
                double partsTotal = 0;
                for (int i = 0; i < dates.size(); ++i) {
                    // The random parts are normalised below, so the postings share the month's
                    // amount. Daily sheets use a wider second argument than the other patterns.
                    parts << rng.skewed(1.0, def.pattern == RevenuePattern::Daily ? 0.9 : 0.15);
                    partsTotal += parts.back();
                }
                for (int i = 0; i < dates.size(); ++i) {
                    RevenuePosting rp;
                    rp.ficha = s.ficha;
                    rp.dtlan = dates[i];
                    // Each posting is at least 100 cents, so a month's postings can add up to
                    // slightly more than monthly.
                    rp.varec = std::max<Cents>(cents(monthly * parts[i] / partsTotal), 100);
                    rp.histo = postingText(def, dates[i], i);
                    postings.push_back(rp);
                    // Every posting also becomes a cash inflow on the sheet's account. Its number
                    // stays 0 until cash() renumbers all movements.
                    d.cashMovements.push_back(
                        {0, d.bankAccounts[account].conta, rp.dtlan, rp.varec, rp.histo.left(200)});
                    if (deductionSheet >= 0) {
                        RevenuePosting dp;
                        dp.ficha = d.revenueSheets[deductionSheet].ficha;
                        dp.fichaDeduz = p.deductionScheme == 95 ? s.ficha : 0;
                        dp.dtlan = rp.dtlan;
                        // Each deduction mirrors one posting at minus 20%: 50,000 cents gives
                        // -10,000. The same negative amount leaves the same account as a cash
                        // movement.
                        dp.varec = -percentOf(rp.varec, 0.20);
                        dp.histo = "RETENÇÃO PARA O FUNDEB - " + rp.histo;
                        postings.push_back(dp);
                        d.cashMovements.push_back({0, d.bankAccounts[account].conta, dp.dtlan,
                                                   dp.varec, dp.histo.left(200)});
                    }
                }
            }
            // Forecast changes for about a third of the sheets.
            if (rng.chance(0.35)) {
                // One or two changes each, worth between -5% and +10% of the forecast in whole
                // hundreds. A change that rounds to zero is replaced by 1000 reais, so no change
                // record is zero. Decree numbers count from 010, e.g. "010/2023".
                const int n = int(rng.between(1, 2));
                for (int i = 0; i < n; ++i) {
                    ForecastChange c;
                    c.ficha = s.ficha;
                    c.dtlan = randomDay(int(rng.between(2, 11)));
                    c.valor = hundreds(double(s.totor) / 100.0 * rng.uniform(-0.05, 0.10));
                    if (c.valor == 0)
                        c.valor = 100000;
                    c.decreto = decree.arg(decreeNo++, 3, 10, QChar('0'));
                    d.revenueChanges.push_back(c);
                }
            }
        }
        // The stable sort keeps same-date postings in generation order (sheet, then month, then
        // index) before the numbers are assigned.
        std::stable_sort(
            postings.begin(), postings.end(),
            [](const RevenuePosting &a, const RevenuePosting &b) { return a.dtlan < b.dtlan; });
        int numlan = 0;
        for (RevenuePosting &rp : postings)
            rp.numlan = ++numlan;
        d.revenuePostings = std::move(postings);
        std::stable_sort(
            d.revenueChanges.begin(), d.revenueChanges.end(),
            [](const ForecastChange &a, const ForecastChange &b) { return a.dtlan < b.dtlan; });
        int numalt = 0;
        for (ForecastChange &c : d.revenueChanges)
            c.numalt = ++numalt;
    }

    // i is the posting's position among the month's sorted dates, so i + 1 is the decêndio ordinal
    // from 1 to 3.
    QString postingText(const RevenueDef &def, QDate date, int i)
    {
        const QString month = monthNames().at(date.month() - 1);
        switch (def.pattern) {
        case RevenuePattern::Decendial:
            return QString("%1 - %2º DECÊNDIO DE %3")
                .arg(shortName(def.name, 60))
                .arg(i + 1)
                .arg(month);
        case RevenuePattern::Weekly:
            return QString("%1 - REPASSE SEMANAL DE %2").arg(shortName(def.name, 60), month);
        case RevenuePattern::Monthly:
            return QString("%1 - %2/%3").arg(shortName(def.name, 60), month).arg(Y);
        default:
            return QString("ARRECADAÇÃO DE %1 EM %2")
                .arg(shortName(def.name, 60), date.toString("dd/MM/yyyy"));
        }
    }

    // --------------------------------------------------------------- expense

    void expenseSheets()
    {
        // The fraction of all revenue withheld for FUNDEB. If shares total 1.0 and deductible
        // shares total 0.5, this gives 0.1, and expenseTotal becomes gross * 0.9 * 0.97.
        const double deductionShare = [&] {
            double t = 0, dd = 0;
            for (const RevenueDef &r : revenueDefs()) {
                t += r.share;
                if (r.fundebDeduction)
                    dd += r.share * 0.2;
            }
            return dd / t;
        }();
        expenseTotal = grossRevenue * (1.0 - deductionShare) * 0.97;

        // Counts how many sheets each element will have, so an element's share is divided among
        // its sheets below.
        QMap<int, int> sheetsPerElement;
        for (const UnitDef &u : unitDefs())
            for (const ActionDef &a : u.actions)
                for (Element e : a.elements)
                    sheetsPerElement[int(e)]++;
        double shareTotal = 0;
        for (const ElementDef &e : elements())
            shareTotal += e.share;

        int ficha = 0;
        for (const UnitDef &u : unitDefs()) {
            for (const ActionDef &a : u.actions) {
                for (Element e : a.elements) {
                    const ElementDef &def = elementDef(e);
                    ExpenseSheet s;
                    s.ficha = ++ficha;
                    s.empresa = u.empresa;
                    s.fundo = u.fundo;
                    s.poder = u.poder;
                    s.orgao = u.orgao;
                    s.unidade = u.unidade;
                    s.codlo = u.poder + u.orgao + u.unidade;
                    s.funcao = a.funcao;
                    s.subfuncao = a.subfuncao;
                    s.programa = a.programa;
                    s.projativ = a.projativ;
                    s.acao = "0001";
                    s.catec = def.catec;
                    s.categoria = def.catec.mid(0, 1);
                    s.grupo = def.catec.mid(2, 1);
                    s.modalidade = def.catec.mid(4, 2);
                    s.elemento = def.catec.mid(7, 2);
                    s.fonte = a.fonte;
                    // Health payroll is paid from the 15% of taxes.
                    if (u.fundo == 1 && def.catec.startsWith("3.1"))
                        s.fonte = "102";
                    s.balco = "292130100";
                    s.tipo = a.sheetTipo;
                    s.kind = int(e);
                    d.expenseSheets.push_back(s);
                    // A sheet's yearly target is the element's share of expenseTotal, divided by
                    // that element's sheet count, with plus or minus 40% noise. Extraordinary "CE"
                    // sheets keep only 5%.
                    double target = expenseTotal * def.share / shareTotal /
                                    sheetsPerElement.value(int(e), 1) * rng.uniform(0.6, 1.4);
                    if (a.sheetTipo == "CE")
                        target *= 0.05;
                    sheetTarget.push_back(target);
                }
            }
        }
        // The payables of earlier years, one extra-budgetary sheet per entity.
        for (int e = 1; e <= 4; ++e) {
            // The four carried sheets come after all ordinary ones and have kind -1. Any code that
            // turns kind into an Element must skip sheets marked extra first, as poolCommitments
            // and monthlyCommitments do.
            ExpenseSheet s;
            s.ficha = kFichaCarried + e;
            s.empresa = e;
            s.poder = "99";
            s.orgao = "99";
            s.unidade = "99";
            s.codlo = "999999";
            s.fonte = "001";
            s.balco = "321110000";
            s.extra = true;
            s.kind = -1;
            d.expenseSheets.push_back(s);
            sheetTarget.push_back(0);
        }
    }

    // Finds entity's carried sheet by ficha. If none matches, it falls back to size - 4, which is
    // entity 1's carried sheet as long as the four carried sheets stay last.
    int carriedSheet(int empresa) const
    {
        for (int i = 0; i < int(d.expenseSheets.size()); ++i)
            if (d.expenseSheets[i].ficha == kFichaCarried + empresa)
                return i;
        return int(d.expenseSheets.size()) - 4;
    }

    // Leaves out carried sheets and "CE" sheets. empresa 0 means any entity.
    std::vector<int> sheetsWith(Element e, int empresa = 0) const
    {
        std::vector<int> out;
        for (int i = 0; i < int(d.expenseSheets.size()); ++i) {
            const ExpenseSheet &s = d.expenseSheets[i];
            if (!s.extra && s.kind == int(e) && (empresa == 0 || s.empresa == empresa) &&
                s.tipo != "CE")
                out.push_back(i);
        }
        return out;
    }

    // --------------------------------------------------------------- bidding

    static double categoryShare(BidCategory c)
    {
        // The fraction of expenseTotal that the biddings of a category share for the year;
        // categories not listed get 0.01.
        switch (c) {
        case BidCategory::Stationery:
            return 0.010;
        case BidCategory::Food:
            return 0.020;
        case BidCategory::Fuel:
            return 0.020;
        case BidCategory::Medicines:
            return 0.020;
        case BidCategory::Building:
            return 0.010;
        case BidCategory::Equipment:
            return 0.020;
        case BidCategory::Services:
            return 0.060;
        case BidCategory::Works:
            return 0.070;
        case BidCategory::Tic:
            return 0.010;
        }
        return 0.01;
    }

    // Works choose by value in reais: above 1.5 million gives CON4, above 150 thousand gives TOM3,
    // otherwise CCO2, so 200,000 gives TOM3. The other categories draw from r only along the path
    // taken, so how much of the stream is consumed depends on the category and value.
    static QString modalityFor(BidCategory c, double value, Random &r)
    {
        if (c == BidCategory::Works)
            return value > 1500000.0 ? "CON4" : (value > 150000.0 ? "TOM3" : "CCO2");
        if (c == BidCategory::Tic && r.chance(0.3))
            return "INE9";
        if (value < 8000.0)
            return r.chance(0.5) ? "DIS8" : "DIS1";
        if (r.chance(0.02))
            return "RDC1"; // a modality the court's table does not know
        if (r.chance(0.03))
            return "LE10";
        return r.chance(0.7) ? "PP01" : "PE01";
    }

    // Creates one bidding and its bid items. numlic is a five-digit count plus the year: the third
    // bidding of 2023 is "000032023" with process "0014/2023". The opening date is a business day
    // from the 1st to the 10th, and publication follows 1 to 3 business days later. The value is
    // the category's yearly share divided by the expected count of its biddings.
    int newBidding(BidCategory cat, int month, int expectedOfCategory)
    {
        const BidCategoryDef &def = bidCategories().at(int(cat));
        const std::vector<int> &companies = m.byCategory.at(int(cat));
        Bidding b;
        const int n = int(d.biddings.size()) + 1;
        b.numlic = number(n, 5) + QString::number(Y);
        b.numpro = number(n * 2 + 8, 4) + "/" + QString::number(Y);
        b.category = int(cat);
        b.datae = onOrAfterBusinessDay(QDate(Y, month, int(rng.between(1, 10))));
        b.dtpub = addBusinessDays(b.datae, int(rng.between(1, 3)));
        const double value = expenseTotal * categoryShare(cat) / std::max(1, expectedOfCategory) *
                             rng.skewed(1.0, 0.5);
        b.modlic = modalityFor(cat, value, rng);
        const QStringList &itemNames = def.items;
        // Works and TIC biddings have one or two items; the others have 3 to 12, limited by the
        // number of item names.
        const int items = (cat == BidCategory::Works || cat == BidCategory::Tic)
                              ? int(rng.between(1, 2))
                              : int(rng.between(3, std::min<qint64>(12, itemNames.size())));
        // Participants: two to five companies of the trade.
        std::vector<int> pool = companies;
        // Participants are capped by the number of companies in the trade and drawn without
        // repetition by erasing each pick from the pool.
        const int participants = int(std::min<qint64>(rng.between(2, 5), qint64(pool.size())));
        std::vector<int> chosen;
        for (int i = 0; i < participants; ++i) {
            const int k = rng.index(qsizetype(pool.size()));
            chosen.push_back(pool[k]);
            pool.erase(pool.begin() + k);
        }
        for (int c : chosen)
            d.participants.push_back({b.numlic, d.suppliers[c].codif});
        QList<double> w;
        double wt = 0;
        for (int i = 0; i < items; ++i) {
            w << rng.skewed(1.0, 0.7);
            wt += w.back();
        }
        // Runs of consecutive items often go to the same bidder.
        int favourite = rng.index(qsizetype(chosen.size()));
        Cents total = 0;
        for (int i = 0; i < items; ++i) {
            if (rng.chance(0.35))
                favourite = rng.index(qsizetype(chosen.size()));
            const double base = value * w[i] / wt;
            const QString descr = itemNames.at(i % itemNames.size());
            for (int k = 0; k < int(chosen.size()); ++k) {
                BidItem it;
                it.numlic = b.numlic;
                it.item = i + 1;
                it.codif = d.suppliers[chosen[k]].codif;
                it.descr = descr;
                it.won = k == favourite;
                it.vato1 = cents(base * (it.won ? 1.0 : rng.uniform(1.02, 1.25)));
                if (it.won) {
                    total += it.vato1;
                    if (!b.winners.contains(chosen[k]))
                        b.winners << chosen[k];
                }
                d.bidItems.push_back(it);
            }
        }
        // The bidding's value is the sum of the winning prices only.
        b.valor = total;
        b.discr = def.object;
        d.biddings.push_back(b);
        const int idx = int(d.biddings.size()) - 1;
        bidsByCategory[int(cat)].push_back(idx);
        return idx;
    }

    void biddings()
    {
        // Works: at least one a bimester; the others spread over the year.
        const int worksBids = std::max(6, int(std::lround(5 * std::pow(p.activity, 0.6))));
        const int otherBids = std::max(12, int(std::lround(40 * std::pow(p.activity, 0.85))));
        // Indexed by BidCategory value for the non-works draw. wt, their sum, converts a weight
        // into an expected count below.
        const QList<double> weights = {3, 2, 1, 2, 1.5, 1.5, 1.2, 0, 0.5};
        double wt = 0;
        for (double w : weights)
            wt += w;
        // Interleave by month so that every month has processes.
        std::vector<std::pair<int, BidCategory>> plan;
        for (int i = 0; i < worksBids; ++i)
            plan.push_back({1 + (i * 12) / worksBids, BidCategory::Works});
        for (int i = 0; i < otherBids; ++i)
            plan.push_back({1 + i % 12, BidCategory(rng.weighted(weights))});
        // Sorting by month numbers the biddings in month order. The stable sort keeps works ahead
        // of the others within a month, because they were pushed first.
        std::stable_sort(plan.begin(), plan.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[month, cat] : plan) {
            // The expected count lets one bidding's value be the category's share divided among
            // its biddings. For example, 40 other biddings with weight 3 out of 12.7 gives about
            // 9.
            const int expected = cat == BidCategory::Works
                                     ? worksBids
                                     : std::max(1, int(otherBids * weights[int(cat)] / wt));
            newBidding(cat, month, expected);
        }
    }

    void contractCommitments()
    {
        int worksSheetTurn = 0;
        int n = 0;
        for (int b = 0; b < int(d.biddings.size()); ++b) {
            const Bidding bid = d.biddings[b];
            const BidCategoryDef &def = bidCategories().at(bid.category);
            // Only categories whose definition asks for a contract and biddings that had a winner
            // get a contract; the first winner signs.
            if (!def.contract || bid.winners.isEmpty())
                continue;
            const int winner = bid.winners.first();
            Contract c;
            c.codigo = number(++n, 3) + "/" + QString::number(Y);
            c.nproli = bid.numpro;
            c.codif = d.suppliers[winner].codif;
            c.objeto = def.object;
            c.category = bid.category;
            c.valcon = 0;
            // The contract value is the sum of the items the first winner won, so items won by
            // other bidders are left out.
            for (const BidItem &it : d.bidItems)
                if (it.numlic == bid.numlic && it.won && it.codif == c.codif)
                    c.valcon += it.vato1;
            // Signing comes 2 to 6 business days after publication, but no later than the last
            // business day of the bidding's month.
            c.dtassi = std::min(addBusinessDays(bid.dtpub, int(rng.between(2, 6))),
                                lastBusinessDay(Y, bid.datae.month()));
            c.dtpubl = std::min(addBusinessDays(c.dtassi, 1), endOfYear());
            c.vigeni = c.dtassi.addDays(1);
            // Works run 120 to 360 days and everything else runs 365, counted from the day after
            // signing.
            const int duration =
                BidCategory(bid.category) == BidCategory::Works ? int(rng.between(120, 360)) : 365;
            c.vigenf = c.vigeni.addDays(duration);
            d.contracts.push_back(c);
            const int ci = int(d.contracts.size()) - 1;
            // About a third of contracts get one or two additives, each 45 to 120 days after the
            // previous one, stopping once a date passes the year's end. A value additive adds 5%
            // to 25% of the contract value; the other kind extends the closing date by 90 days per
            // term.
            if (rng.chance(0.35)) {
                const int terms = rng.chance(0.3) ? 2 : 1;
                QDate when = c.dtassi;
                for (int t = 1; t <= terms; ++t) {
                    when = when.addDays(int(rng.between(45, 120)));
                    if (when > endOfYear())
                        break;
                    ContractAdditive a;
                    a.contrato = c.codigo;
                    a.termo = two(t) + "/" + QString::number(Y);
                    const bool value = rng.chance(0.5);
                    a.descricao = value ? "ACRÉSCIMO QUANTITATIVO DE ATÉ 25% DO VALOR CONTRATADO"
                                        : "PRORROGAÇÃO DO PRAZO DE VIGÊNCIA POR 90 (NOVENTA) DIAS";
                    a.valor = value ? percentOf(c.valcon, rng.uniform(0.05, 0.25)) : 0;
                    a.dtlan = onOrAfterBusinessDay(when);
                    // A weekend 31 December would be moved forward into the next year, so it is
                    // pulled back to the year's last business day.
                    if (a.dtlan > endOfYear())
                        a.dtlan = onOrBeforeBusinessDay(endOfYear());
                    a.dataEncerramento = c.vigenf.addDays(90 * t);
                    d.contractAdditives.push_back(a);
                }
            }

            // The global commitment that pays the contract this year.
            std::vector<int> sheets;
            switch (BidCategory(bid.category)) {
            case BidCategory::Works:
                sheets = sheetsWith(Element::Works);
                break;
            case BidCategory::Services: {
                sheets = sheetsWith(rng.chance(0.3) ? Element::Outsourcing : Element::ServicesPj);
                break;
            }
            case BidCategory::Tic:
                sheets = sheetsWith(Element::Tic);
                break;
            default:
                sheets = sheetsWith(Element::Material);
                break;
            }
            if (sheets.empty())
                continue;
            // Works contracts rotate through the works sheets so they spread across them; other
            // contracts pick a sheet at random.
            const int sheet = BidCategory(bid.category) == BidCategory::Works
                                  ? sheets[worksSheetTurn++ % sheets.size()]
                                  : sheets[rng.index(qsizetype(sheets.size()))];
            // Only the part of the term inside the year is committed, with a floor of 15%. A
            // 360-day contract signed on 2 October has 90 days left, so 25% of its value is
            // committed.
            const double inYear =
                std::min(1.0, double(c.dtassi.daysTo(endOfYear())) / std::max(1, duration));
            Cents value = percentOf(c.valcon, std::max(0.15, inYear));
            Plan &pl = newPlan(sheet, winner, c.dtassi, value);
            pl.tpem = "GL";
            pl.proc = bid.numpro;
            // Drops the first character of numlic, so "000032023" becomes "00032023". ordinary()
            // and works() use the same cut.
            pl.numlic = bid.numlic.mid(1);
            pl.contrato = c.codigo;
            pl.histo = "EMPENHO GLOBAL DO CONTRATO Nº " + c.codigo + " - " + def.object;
            pl.produ = def.object;
            // Measurements stop at the contract's end or at 31 December, whichever comes first.
            measurements(pl, std::min(c.vigenf, endOfYear()));
            // The plan just added is the last one in plans, which is why size - 1 is its index.
            contractPlan[c.codigo] = int(plans.size()) - 1;
            if (BidCategory(bid.category) == BidCategory::Works)
                worksContracts.push_back(ci);
        }
    }

    void agreements()
    {
        // activity 1 gives 6 agreements and activity 4 gives 12; recipients and sheets are used in
        // turn.
        const int count = std::max(6, int(std::lround(6 * std::sqrt(p.activity))));
        const std::vector<int> sheets = sheetsWith(Element::Grants);
        for (int i = 0; i < count; ++i) {
            const int recipient = m.nonProfits[i % m.nonProfits.size()];
            const int month = 1 + (i * 12) / count;
            Agreement a;
            a.convenio = i + 1;
            a.processo = number(500 + i, 4) + "/" + QString::number(Y);
            a.numero = d.suppliers[recipient].nome.left(60);
            a.codif = d.suppliers[recipient].codif;
            const int sheet = sheets[i % sheets.size()];
            const ExpenseSheet &s = d.expenseSheets[sheet];
            a.especif =
                "REPASSE DE SUBVENÇÃO SOCIAL PARA MANUTENÇÃO DAS ATIVIDADES DA ENTIDADE - " +
                actionName(s.projativ);
            a.fonte = s.fonte;
            // A sheet's target is divided by the number of agreements that share it (at least 1),
            // then scaled by 0.5 to 1.0 and rounded to hundreds. With a target of 120,000 reais
            // and 12 agreements on 4 sheets, each gets 40,000 times the draw.
            a.valor =
                hundreds(sheetTarget[sheet] / std::max<double>(1.0, double(count) / sheets.size()) *
                         rng.uniform(0.5, 1.0));
            a.data = onOrAfterBusinessDay(QDate(Y, month, int(rng.between(1, 15))));
            a.dtvenc = QDate(Y, 12, 31);
            // One agreement was never published.
            if (i != 2)
                a.dtpub = addBusinessDays(a.data, int(rng.between(2, 8)));
            // A made-up account number in the form "NNNNN-N".
            a.conta = QString("%1-%2").arg(rng.between(10000, 99999)).arg(rng.between(0, 9));
            a.balco = "1.1.3.0" + QString::number(1 + i % 9);
            a.contrato = "TC " + number(i + 1, 3) + "/" + QString::number(Y);
            d.agreements.push_back(a);

            // Each agreement is also recorded as a contract with category -1, which sets it apart
            // from bid categories. Only works contracts reach works().
            Contract c;
            c.codigo = a.contrato;
            c.nproli = a.processo;
            c.codif = a.codif;
            c.objeto = "TERMO DE CONVÊNIO - " + a.especif.left(400);
            c.valcon = a.valor;
            c.dtassi = a.data;
            // The unpublished agreement falls back to its start date as the publication date.
            c.dtpubl = a.dtpub.isValid() ? a.dtpub : a.data;
            c.vigeni = a.data;
            c.vigenf = a.dtvenc;
            c.category = -1;
            d.contracts.push_back(c);
            // Agreements 2, 5, 8 and so on get a 20% value additive 60 days after they start, when
            // that still falls inside the year.
            if (i % 3 == 1 && a.data.addDays(60) < endOfYear()) {
                ContractAdditive add;
                add.contrato = c.codigo;
                add.termo = "01/" + QString::number(Y);
                add.descricao = "TERMO ADITIVO DE VALOR AO CONVÊNIO";
                add.valor = percentOf(a.valor, 0.2);
                add.dtlan = onOrAfterBusinessDay(a.data.addDays(60));
                add.dataEncerramento = a.dtvenc;
                d.contractAdditives.push_back(add);
            }

            Plan &pl = newPlan(sheet, recipient, a.data, a.valor);
            pl.tpem = "GL";
            pl.proc = a.processo;
            pl.convenio = a.convenio;
            pl.contrato = a.contrato;
            pl.histo = "SUBVENÇÃO SOCIAL - CONVÊNIO Nº " + QString::number(a.convenio) + "/" +
                       QString::number(Y) + " - " + a.numero;
            pl.produ = a.especif;
            measurements(pl, endOfYear());
            // Accountability: the first transfer is accounted for a month later.
            if (!pl.liqs.empty()) {
                // Accounts are rendered for every third transfer (indexes 0, 3, 6, ...). The first
                // is due 30 days after the first transfer and each later one 90 days after the
                // previous, until the year ends. A first measurement on 31 January leads to an
                // accountability around 2 March.
                QDate acc = pl.liqs.front().date.addDays(30);
                for (int k = 0; k < int(pl.liqs.size()) && acc <= endOfYear(); k += 3) {
                    AgreementAccountability q;
                    q.id = int(d.agreementAccountability.size()) + 1;
                    q.convenio = a.convenio;
                    q.valor = pl.liqs[k].value;
                    q.dtlan = onOrAfterBusinessDay(acc);
                    if (q.dtlan > endOfYear())
                        break;
                    d.agreementAccountability.push_back(q);
                    acc = acc.addDays(90);
                }
            }
        }
    }

    // Falls back to the code itself when the action is not listed.
    QString actionName(const QString &code) const
    {
        for (const auto &[c, n] : actionNames())
            if (c == code)
                return n;
        return code;
    }

    // Monthly measurements until `until`; what does not fit stays to settle.
    void measurements(Plan &pl, QDate until)
    {
        // The first measurement is the last business day of the commitment's month, or 5 business
        // days after the commitment when that day is not later.
        QDate when = lastBusinessDay(pl.date.year(), pl.date.month());
        if (when <= pl.date)
            when = addBusinessDays(pl.date, 5);
        std::vector<QDate> dates;
        // Each later measurement is the last business day of the following month. The December
        // break and the year check stop the month from wrapping and stop a measurement pushed into
        // the next year. A commitment on 10 March running until 31 December gets ten dates, March
        // to December.
        for (; when <= until && when.year() == Y;
             when = lastBusinessDay(Y, std::min(12, when.month() + 1))) {
            dates.push_back(when);
            if (when.month() == 12)
                break;
        }
        if (dates.empty())
            return;
        // Contracts run past the year: part of the value stays open.
        const double done = rng.uniform(0.75, 1.0);
        // Only 75% to 100% of the value is measured; the rest stays open for yearEnd to carry.
        const Cents total = percentOf(pl.value, done);
        Cents left = total;
        for (int i = 0; i < int(dates.size()); ++i) {
            Liquidation l;
            l.date = dates[i];
            // Every measurement but the last takes about 1/n of the total, plus or minus 20%, and
            // the last takes what is left. With a total of 100,000 over 4 dates, the first is
            // about 25,000.
            l.value = i + 1 == int(dates.size())
                          ? left
                          : percentOf(total, 1.0 / dates.size() * rng.uniform(0.8, 1.2));
            // Capping at the remainder keeps the sum within total, and the break stops once
            // nothing is left.
            l.value = std::min(l.value, left);
            if (l.value <= 0)
                break;
            left -= l.value;
            l.invoice = true;
            // Four percent of measurements have 5% to 20% taken back the next business day.
            if (rng.chance(0.04)) {
                l.reversal = percentOf(l.value, rng.uniform(0.05, 0.2));
                l.reversalDate = addBusinessDays(l.date, 1);
            }
            pl.liqs.push_back(l);
        }
        pl.payMin = 3;
        pl.payMax = 15;
    }

    // ------------------------------------------------------ ordinary expense

    BidCategory materialCategory(const ExpenseSheet &s)
    {
        if (s.fundo == 1)
            return rng.chance(0.65) ? BidCategory::Medicines : BidCategory::Stationery;
        if (s.programa == "0022" || s.kind == int(Element::Distribution))
            return BidCategory::Food;
        if (s.orgao == "07" || s.orgao == "08" || s.orgao == "09")
            return rng.chance(0.5) ? BidCategory::Building : BidCategory::Fuel;
        return rng.chance(0.75) ? BidCategory::Stationery : BidCategory::Fuel;
    }

    // A bidding process of the category closed before `date`, if any.
    int biddingBefore(BidCategory c, QDate date)
    {
        // Only biddings published strictly before the date and with a winner qualify. -1 tells the
        // caller to pick any company of the trade instead.
        std::vector<int> ok;
        for (int b : bidsByCategory[int(c)])
            if (d.biddings[b].dtpub < date && !d.biddings[b].winners.isEmpty())
                ok.push_back(b);
        if (ok.empty())
            return -1;
        return ok[rng.index(qsizetype(ok.size()))];
    }

    // Picks a random element; v must not be empty.
    int anyOf(const std::vector<int> &v) { return v[rng.index(qsizetype(v.size()))]; }

    void poolCommitments()
    {
        // Sheets whose commitments come from contracts, agreements or the
        // monthly estimates are left out of the pool.
        std::vector<int> pool;
        QList<double> weights;
        for (int i = 0; i < int(d.expenseSheets.size()); ++i) {
            const ExpenseSheet &s = d.expenseSheets[i];
            if (s.extra)
                continue;
            const Element e = Element(s.kind);
            if (elementDef(e).monthly || e == Element::Works || e == Element::Outsourcing ||
                e == Element::Grants)
                continue;
            pool.push_back(i);
            // Raising targets to the power 0.7 flattens the spread: two sheets whose targets
            // differ 100-fold get weights that differ about 25-fold, so small sheets get
            // relatively more commitments.
            weights << std::pow(sheetTarget[i], 0.7);
        }
        int monthlyCount = 0;
        // Counts the commitments that monthlyCommitments will create later (12 per monthly sheet,
        // 2 per CE sheet) so they come out of the year's total.
        for (const ExpenseSheet &s : d.expenseSheets)
            if (!s.extra && s.kind >= 0 && elementDef(Element(s.kind)).monthly)
                monthlyCount += s.tipo == "CE" ? 2 : 12;
        // The pool gets 2000 times activity, minus the monthly count and the plans already made,
        // but at least two per pool sheet. With activity 1, 300 monthly and 50 plans, it gets
        // 1650.
        const int total =
            std::max(int(std::lround(2000 * p.activity)) - monthlyCount - int(plans.size()),
                     int(pool.size()) * 2);
        // Spread evenly: every sheet gets its share, at least one.
        double wt = 0;
        for (double w : weights)
            wt += w;
        for (int k = 0; k < int(pool.size()); ++k) {
            const int sheet = pool[k];
            // Each sheet gets its weighted share of the total, but never fewer than one.
            const int n = std::max(1, int(std::lround(total * weights[k] / wt)));
            double already = 0;
            for (const Plan &pl : plans)
                if (pl.sheet == sheet)
                    already += double(pl.value) / 100.0;
            // What contract and agreement plans already took on the sheet comes off its target,
            // but at least 30% of the target stays to spread.
            const double budget = std::max(sheetTarget[sheet] - already, sheetTarget[sheet] * 0.3);
            for (int i = 0; i < n; ++i) {
                // Sheets with twelve or more commitments cycle through the months; sheets with
                // fewer pick random months.
                const int month = n >= 12 ? 1 + (i % 12) : int(rng.between(1, 12));
                ordinary(sheet, randomDay(month), cents(budget / n * rng.skewed(1.0, 0.7)));
            }
        }
    }

    // Picks the supplier, texts and process for the sheet's element, creates the plan, and settles
    // it with singleSettlement. Only suppliers of type "01" can receive invoices.
    void ordinary(int sheet, QDate date, Cents value)
    {
        const ExpenseSheet &s = d.expenseSheets[sheet];
        const Element e = Element(s.kind);
        int supplier = -1;
        // newProc is called even when a bidding's process replaces it, so the process number
        // sequence has gaps.
        QString tpem = "OR", histo, produ, proc = newProc(), numlic;
        switch (e) {
        case Element::Material:
        case Element::Distribution:
        case Element::Equipment: {
            const BidCategory cat =
                e == Element::Equipment ? BidCategory::Equipment : materialCategory(s);
            const int bid = biddingBefore(cat, date);
            const BidCategoryDef &def = bidCategories().at(int(cat));
            if (bid >= 0) {
                const Bidding &b = d.biddings[bid];
                // Any winner of the bidding can supply the goods, not only the first.
                supplier = b.winners.at(rng.index(b.winners.size()));
                numlic = b.numlic.mid(1);
                proc = b.numpro;
            } else {
                supplier = anyOf(m.byCategory.at(int(cat)));
            }
            histo = def.object;
            produ = def.items.at(rng.index(def.items.size())) + ", " +
                    def.items.at(rng.index(def.items.size()));
            break;
        }
        case Element::ServicesPj:
        case Element::Tic:
            if (rng.chance(0.2)) {
                // Utilities are committed by estimate.
                tpem = "ES";
                const bool energy = rng.chance(0.6);
                supplier = energy ? m.energySupplier : m.telecomSupplier;
                histo = energy ? "FORNECIMENTO DE ENERGIA ELÉTRICA PARA OS PRÉDIOS PÚBLICOS"
                               : "SERVIÇOS DE TELEFONIA FIXA E INTERNET";
                produ = histo;
            } else {
                const int bid = biddingBefore(BidCategory::Services, date);
                // Services use the bidding's first winner, or any services company when no bidding
                // is found.
                supplier = bid >= 0 ? d.biddings[bid].winners.first()
                                    : anyOf(m.byCategory.at(int(BidCategory::Services)));
                if (bid >= 0) {
                    numlic = d.biddings[bid].numlic.mid(1);
                    proc = d.biddings[bid].numpro;
                }
                histo = "PRESTAÇÃO DE SERVIÇOS DE MANUTENÇÃO E CONSERVAÇÃO";
                produ = "SERVIÇOS DE MANUTENÇÃO PREVENTIVA E CORRETIVA";
            }
            break;
        case Element::ServicesPf:
            supplier = anyOf(m.individuals);
            histo = "PRESTAÇÃO DE SERVIÇOS POR PESSOA FÍSICA";
            produ = "SERVIÇOS TÉCNICOS PROFISSIONAIS";
            break;
        case Element::Travel:
            supplier = anyOf(m.servants);
            histo = "DIÁRIAS PARA VIAGEM A SERVIÇO À CAPITAL";
            produ = "DIÁRIAS DE VIAGEM";
            break;
        case Element::Tickets:
            supplier = anyOf(m.travelAgencies);
            histo = "AQUISIÇÃO DE PASSAGENS RODOVIÁRIAS E AÉREAS";
            produ = "PASSAGENS";
            break;
        case Element::Taxes:
            supplier = m.taxSupplier;
            tpem = "ES";
            histo = "CONTRIBUIÇÃO PARA O PASEP - " + monthNames().at(date.month() - 1);
            produ = "PASEP";
            break;
        case Element::Judicial:
            supplier = anyOf(m.individuals);
            histo = "PAGAMENTO DE PRECATÓRIO / REQUISIÇÃO DE PEQUENO VALOR";
            produ = "SENTENÇA JUDICIAL TRANSITADA EM JULGADO";
            break;
        case Element::Indemnity:
            supplier = anyOf(m.servants);
            histo = "INDENIZAÇÃO DE FÉRIAS NÃO GOZADAS - EXONERAÇÃO";
            produ = "INDENIZAÇÃO TRABALHISTA";
            break;
        case Element::PriorYears:
            supplier = anyOf(m.servants);
            histo = "DESPESA DE EXERCÍCIO ANTERIOR - DIFERENÇA SALARIAL";
            produ = "DESPESAS DE EXERCÍCIOS ANTERIORES";
            break;
        default:
            supplier = anyOf(m.byCategory.at(int(BidCategory::Services)));
            histo = "DESPESA DIVERSA";
            produ = histo;
            break;
        }
        // FUNDEB 40% sheets commit as FO.
        if (s.fonte == "119" && tpem == "OR")
            tpem = "FO";
        // A few processes were left without number.
        if (rng.chance(0.01))
            proc.clear();
        // The plan takes this value and texts; the process may have been cleared just above.
        Plan &pl = newPlan(sheet, supplier, date, value);
        pl.tpem = tpem;
        pl.proc = proc;
        pl.numlic = numlic;
        pl.histo = histo;
        pl.produ = produ;
        singleSettlement(pl, d.suppliers[supplier].codtip == "01");
    }

    // Settles 2 to 35 business days after the commitment; if that date falls after the year, there
    // is no settlement and the whole value is carried. A draw under 0.10 makes two deliveries when
    // 20 more days fit in the year. A draw under 0.10 without that room, or under 0.17, makes a
    // partial delivery. The rest settle in full.
    void singleSettlement(Plan &pl, bool company)
    {
        QDate when = addBusinessDays(pl.date, int(rng.between(2, 35)));
        if (when > endOfYear())
            return; // committed late in the year, settled next year
        const double r = rng.real();
        if (r < 0.10 && when.addDays(20) <= endOfYear()) {
            // two deliveries
            Liquidation a, b;
            a.date = when;
            // Two deliveries split 60/40: a value of 10,000 cents settles 6,000 and then 4,000.
            a.value = percentOf(pl.value, 0.6);
            b.date = addBusinessDays(when, int(rng.between(5, 15)));
            b.value = pl.value - a.value;
            a.invoice = b.invoice = company;
            pl.liqs.push_back(a);
            pl.liqs.push_back(b);
        } else if (r < 0.17) {
            // partly delivered; the rest annulled (or left open)
            Liquidation a;
            a.date = when;
            a.value = percentOf(pl.value, rng.uniform(0.5, 0.9));
            a.invoice = company;
            pl.liqs.push_back(a);
            // The undelivered rest is annulled 60% of the time when the date fits the year;
            // otherwise it stays open for yearEnd.
            const QDate ann = addBusinessDays(when, int(rng.between(5, 40)));
            if (rng.chance(0.6) && ann <= endOfYear()) {
                pl.annulDate = ann;
                pl.annul = pl.value - a.value;
                pl.annulHisto = "ANULAÇÃO DE SALDO NÃO UTILIZADO DO EMPENHO";
            }
        } else {
            Liquidation a;
            a.date = when;
            a.value = pl.value;
            a.invoice = company;
            // Full settlements have a 2% chance of a 5% to 30% reversal within 1 to 3 business
            // days, and an 8% chance of being paid in two parcels.
            if (rng.chance(0.02)) {
                a.reversal = percentOf(a.value, rng.uniform(0.05, 0.3));
                a.reversalDate = addBusinessDays(when, int(rng.between(1, 3)));
            }
            a.parcels = rng.chance(0.08) ? 2 : 1;
            pl.liqs.push_back(a);
        }
        // Annul part of an untouched commitment now and then.
        if (pl.annul == 0 && rng.chance(0.04)) {
            // Settled here means net of reversals, so after a reversed full settlement the
            // annulled rest equals the reversed part, and with no settlement it is the whole
            // value.
            const Cents settled = [&] {
                Cents t = 0;
                for (const Liquidation &l : pl.liqs)
                    t += l.value - l.reversal;
                return t;
            }();
            const Cents rest = pl.value - settled;
            if (rest > 0) {
                pl.annul = rest;
                // The annulment comes 20 to 60 business days after the commitment, capped at 31
                // December.
                pl.annulDate =
                    std::min(endOfYear(), addBusinessDays(pl.date, int(rng.between(20, 60))));
                pl.annulHisto = "ANULAÇÃO DO EMPENHO - DESPESA NÃO REALIZADA";
            }
        }
    }

    // ------------------------------------------------ monthly estimated ones

    int monthlySupplier(Element e) const
    {
        // Outsourcing goes to the first services company, or to the payroll supplier when there is
        // none.
        switch (e) {
        case Element::PatronalInss:
            return m.inssSupplier;
        case Element::PatronalRpps:
            return m.rppsSupplier;
        case Element::Interest:
        case Element::Amortization:
            return m.bankSupplier;
        case Element::Outsourcing: {
            const std::vector<int> &companies = m.byCategory.at(int(BidCategory::Services));
            return companies.empty() ? m.payrollSupplier : companies.front();
        }
        default:
            return m.payrollSupplier;
        }
    }

    // Each monthly sheet gets one estimated commitment per month, and "CE" sheets get only January
    // and July. The commitment is dated within the first days of the month and settled at 97% to
    // 100% of its value. Half of the time the unsettled rest is annulled on the settlement date;
    // otherwise it stays open.
    void monthlyCommitments()
    {
        for (int i = 0; i < int(d.expenseSheets.size()); ++i) {
            const ExpenseSheet &s = d.expenseSheets[i];
            if (s.extra || !elementDef(Element(s.kind)).monthly)
                continue;
            const Element e = Element(s.kind);
            const bool extraordinary = s.tipo == "CE";
            for (int month = 1; month <= 12; ++month) {
                if (extraordinary && month != 1 && month != 7)
                    continue;
                const QDate date =
                    onOrAfterBusinessDay(QDate(Y, month, 1).addDays(int(rng.between(0, 4))));
                // A target of 1,200,000 reais gives about 100,000 a month. December payroll is
                // multiplied by 1.9, so about 190,000.
                const double base = sheetTarget[i] / (extraordinary ? 2.0 : 12.0);
                Cents value = cents(base * rng.uniform(0.95, 1.08) *
                                    (month == 12 && e == Element::Payroll ? 1.9 : 1.0));
                Plan &pl = newPlan(i, monthlySupplier(e), date, value);
                // Sources 118 and 119 commit as FM and FO, and the rest by estimate. Extraordinary
                // sheets switch to an ordinary commitment marked with tipo CE.
                pl.tpem = s.fonte == "118" ? "FM" : (s.fonte == "119" ? "FO" : "ES");
                if (extraordinary) {
                    pl.tpem = "OR";
                    pl.tipo = "CE";
                }
                pl.proc = number(month, 4) + "/" + QString::number(Y);
                const QString what =
                    e == Element::Interest       ? "JUROS DO CONTRATO DE FINANCIAMENTO"
                    : e == Element::Amortization ? "AMORTIZAÇÃO DO CONTRATO DE FINANCIAMENTO"
                    : e == Element::PatronalInss ? "CONTRIBUIÇÃO PATRONAL AO INSS"
                    : e == Element::PatronalRpps ? "CONTRIBUIÇÃO PATRONAL AO RPPS"
                    : e == Element::Retirees     ? "FOLHA DE APOSENTADOS"
                    : e == Element::Pensions     ? "FOLHA DE PENSIONISTAS"
                    : e == Element::Outsourcing  ? "SERVIÇOS TERCEIRIZADOS DE MÃO DE OBRA"
                    : extraordinary              ? "SESSÃO LEGISLATIVA EXTRAORDINÁRIA"
                                                 : "FOLHA DE PAGAMENTO";
                pl.histo = QString("%1 - %2/%3 - %4")
                               .arg(what, monthNames().at(month - 1))
                               .arg(Y)
                               .arg(unitName(s));
                pl.produ = elementDef(e).name;
                Liquidation l;
                const bool patronal = e == Element::PatronalInss || e == Element::PatronalRpps;
                const bool debt = e == Element::Interest || e == Element::Amortization;
                // Loan interest and amortization settle on the 15th, moved forward off weekends;
                // everything else settles on the month's last business day.
                l.date =
                    debt ? onOrAfterBusinessDay(QDate(Y, month, 15)) : lastBusinessDay(Y, month);
                l.value = percentOf(value, rng.uniform(0.97, 1.0));
                pl.liqs.push_back(l);
                if (l.value < value && rng.chance(0.5)) {
                    pl.annulDate = l.date;
                    pl.annul = value - l.value;
                    pl.annulHisto = "ANULAÇÃO DE SALDO DO EMPENHO ESTIMATIVO";
                }
                if (patronal) {
                    // due on the 20th of the next month
                    pl.payMin = pl.payMax = 14;
                } else {
                    // A delay of zero business days pays on the settlement day itself, and no
                    // payment is reversed, since the chance is set to zero.
                    pl.payMin = pl.payMax = 0;
                }
                pl.paymentAnnulChance = 0;
            }
        }
        // An extraordinary session paid on the ordinary payroll sheet too.
        for (int i : sheetsWith(Element::Payroll, 2)) {
            Plan &pl = newPlan(i, m.payrollSupplier, onOrAfterBusinessDay(QDate(Y, 7, 10)),
                               cents(sheetTarget[i] * 0.02));
            pl.tipo = "CE";
            pl.proc = newProc();
            pl.histo =
                "CONVOCAÇÃO EXTRAORDINÁRIA DA CÂMARA MUNICIPAL - JULHO/" + QString::number(Y);
            pl.produ = "PARCELA INDENIZATÓRIA DE CONVOCAÇÃO EXTRAORDINÁRIA";
            Liquidation l;
            l.date = lastBusinessDay(Y, 7);
            l.value = pl.value;
            pl.liqs.push_back(l);
            pl.payMin = pl.payMax = 0;
        }
    }

    // Falls back to the codlo when no unit matches.
    QString unitName(const ExpenseSheet &s) const
    {
        for (const Unit &u : d.units)
            if (u.codlo() == s.codlo)
                return u.nome;
        return s.codlo;
    }

    // ------------------------------------------------------- cash advances

    void advances()
    {
        // Only the prefeitura's material and PJ services sheets take advances.
        std::vector<int> sheets;
        for (int i : sheetsWith(Element::Material, 1))
            sheets.push_back(i);
        for (int i : sheetsWith(Element::ServicesPj, 1))
            sheets.push_back(i);
        // activity 1 gives 12 advances, spread one per month, with holders taken from the servants
        // in turn.
        const int count = std::max(6, int(std::lround(12 * std::pow(p.activity, 0.7))));
        for (int i = 0; i < count; ++i) {
            const int month = 1 + (i * 12) / count;
            const int sheet = anyOf(sheets);
            const int holder = m.servants[i % m.servants.size()];
            // The value is 5 to 40 hundred reais scaled by money^0.2: a draw of 20 with money 1
            // gives 2000 reais, i.e. 200,000 cents.
            Plan &pl = newPlan(sheet, holder, randomDay(month),
                               cents(rng.between(5, 40) * 100.0 * std::pow(p.money, 0.2)));
            pl.tpem = "AD";
            pl.advance = true;
            pl.proc = newProc();
            pl.histo =
                "SUPRIMENTO DE FUNDOS PARA DESPESAS DE PEQUENO VULTO - " + d.suppliers[holder].nome;
            pl.produ =
                "SUPRIMENTO DE FUNDOS PARA AQUISIÇÃO DE MATERIAL DE CONSUMO E PEQUENOS REPAROS";
            Liquidation l;
            l.date = pl.date;
            l.value = pl.value;
            pl.liqs.push_back(l);
            pl.payMin = pl.payMax = 0;
            pl.paymentAnnulChance = 0;
            // The holder accounts for the advance 15 to 30 business days later and returns 2% to
            // 25%, at least 1 real. If that date falls after the year, nothing is returned this
            // year.
            const QDate acc = addBusinessDays(pl.date, int(rng.between(15, 30)));
            if (acc <= endOfYear()) {
                pl.accountabilityDate = acc;
                pl.returned = std::max<Cents>(100, percentOf(pl.value, rng.uniform(0.02, 0.25)));
            }
        }
    }

    // Debts recognised (RD), some partly annulled.
    void debtRecognitions()
    {
        const std::vector<int> sheets = sheetsWith(Element::PriorYears);
        if (sheets.empty())
            return;
        // activity 1 gives 2 + 2 = 4 recognitions, spread over the year.
        const int count = 2 + int(std::lround(2 * std::sqrt(p.activity)));
        for (int i = 0; i < count; ++i) {
            const int sheet = sheets[i % sheets.size()];
            Plan &pl = newPlan(sheet, anyOf(m.servants), randomDay(1 + (i * 12) / count),
                               cents(rng.between(8, 60) * 100.0 * std::sqrt(p.money)));
            pl.tpem = "RD";
            pl.proc = newProc();
            pl.histo = "RECONHECIMENTO DE DÍVIDA - DIFERENÇAS SALARIAIS DO EXERCÍCIO ANTERIOR";
            pl.produ = "RECONHECIMENTO DE DÍVIDA";
            Liquidation l;
            // Settled five business days later, but no later than the year's last business day.
            l.date = std::min(addBusinessDays(pl.date, 5), onOrBeforeBusinessDay(endOfYear()));
            // Even recognitions settle in full. Odd ones settle 70% and annul the other 30% ten
            // business days after the settlement, capped at 31 December.
            l.value = i % 2 == 0 ? pl.value : percentOf(pl.value, 0.7);
            pl.liqs.push_back(l);
            if (i % 2 == 1) {
                pl.annul = pl.value - l.value;
                pl.annulDate = std::min(addBusinessDays(l.date, 10), endOfYear());
                pl.annulHisto = "ANULAÇÃO PARCIAL DO RECONHECIMENTO DE DÍVIDA";
            }
        }
    }

    // ------------------------------------------- payables of earlier years

    void carriedCommitments()
    {
        for (const CarriedPayable &c : in) {
            // Builds a plan directly, without newPlan, so the 10-real floor does not apply. The
            // account is always the entity's main account (fund 0). The supplier index is codif
            // minus one, never below zero. The original commitment number is kept, so
            // buildCommitments does not renumber it.
            auto carried = [&](Cents value, bool processed) {
                const int sheet = carriedSheet(c.empresa);
                Plan pl;
                pl.sheet = sheet;
                pl.supplier = std::max(0, c.codif - 1);
                pl.date = c.datae;
                pl.value = value;
                pl.tpem = "OR";
                pl.proc = c.proc;
                pl.histo = c.histo;
                pl.produ = c.produ;
                pl.carried = true;
                pl.carry = c;
                pl.seq = planSeq++;
                pl.account = accountOfEntityFund.value(c.empresa * 10, 0);
                pl.nempg = c.nempg;
                // The processed part was already settled in an earlier year, so it keeps that
                // settlement date. It is paid from January on, 5 to 80 business days later.
                if (processed) {
                    Liquidation l;
                    l.date = c.settledOn;
                    l.value = value;
                    pl.liqs.push_back(l);
                    pl.payMin = 5;
                    pl.payMax = 80;
                } else {
                    // The unprocessed part is settled between January and June 65% of the time and
                    // cancelled 10% of the time. Otherwise it stays open and is carried again.
                    const double r = rng.real();
                    if (r < 0.65) {
                        Liquidation l;
                        l.date = randomDay(int(rng.between(1, 6)));
                        l.value = value;
                        pl.liqs.push_back(l);
                    } else if (r < 0.75) {
                        pl.annul = value;
                        pl.annulDate = randomDay(int(rng.between(2, 10)));
                        pl.annulHisto = "CANCELAMENTO DE RESTOS A PAGAR NÃO PROCESSADOS";
                    }
                }
                plans.push_back(pl);
            };
            if (c.processed > 0)
                carried(c.processed, true);
            if (c.unprocessed > 0)
                carried(c.unprocessed, false);
        }
    }

    // ------------------------------------------------------ the documents

    void buildCommitments()
    {
        // Numbered in date order: the commitments, then their annulments.
        struct Event {
            QDate date;
            int order; // 0 commitment, 1 annulment
            int plan;
        };
        // One event per commitment, plus one for its annulment and one for an advance's
        // accountability; both of those use order 1.
        std::vector<Event> events;
        for (int i = 0; i < int(plans.size()); ++i) {
            events.push_back({plans[i].date, 0, i});
            if (plans[i].annul > 0)
                events.push_back({plans[i].annulDate, 1, i});
            if (plans[i].advance && plans[i].accountabilityDate.isValid())
                events.push_back({plans[i].accountabilityDate, 1, i});
        }
        // After the carried commitments, events sort by date. On the same date commitments come
        // before annulments, and ties fall back to plan creation order via seq.
        std::stable_sort(events.begin(), events.end(), [&](const Event &a, const Event &b) {
            // The payables of earlier years first, then by date.
            const bool ca = plans[a.plan].carried && a.order == 0;
            const bool cb = plans[b.plan].carried && b.order == 0;
            if (ca != cb)
                return ca;
            return std::tie(a.date, a.order, plans[a.plan].seq) <
                   std::tie(b.date, b.order, plans[b.plan].seq);
        });
        // pkemp counts every row, annulments included. nempg, six digits like "000001", is given
        // only to commitments that have none, so carried ones keep theirs.
        int pkemp = 0, nempg = 0;
        for (const Event &e : events) {
            Plan &pl = plans[e.plan];
            const ExpenseSheet &s = d.expenseSheets[pl.sheet];
            Commitment c;
            c.pkemp = ++pkemp;
            c.ficha = s.ficha;
            c.codif = d.suppliers[pl.supplier].codif;
            // Carried commitments keep their original classification rather than the carried
            // sheet's.
            c.catec = pl.carried ? pl.carry.catec : s.catec;
            c.proc = pl.proc;
            c.numlic = pl.numlic;
            c.convenio = pl.convenio;
            c.contrato = pl.contrato;
            if (pl.carried) {
                c.catecAnt = pl.carry.catec;
                c.frc = pl.carry.fonte;
                c.codloAnt = pl.carry.codlo;
                c.cfproAnt = pl.carry.cfpro;
            }
            if (e.order == 0) {
                pl.pkemp = c.pkemp;
                if (pl.nempg.isEmpty())
                    pl.nempg = number(++nempg, 6);
                c.nempg = pl.nempg;
                c.datae = pl.date;
                c.vadem = pl.value;
                c.tpem = pl.tpem;
                c.tipo = pl.tipo;
                c.histo = pl.histo.left(500);
                c.produ = pl.produ.left(500);
            } else {
                // An annulment row points back to its commitment through pkempa and shares its
                // nempg.
                pl.annulPkemp = c.pkemp;
                c.nempg = pl.nempg;
                c.pkempa = pl.pkemp;
                if (pl.advance) {
                    c.datae = pl.accountabilityDate;
                    // The accountability row carries the returned amount as negative. The
                    // accountability record holds what was spent, so a 200,000-cent advance with
                    // 20,000 returned records 180,000.
                    c.vadem = -pl.returned;
                    c.tpem = "DA";
                    c.histo = "PRESTAÇÃO DE CONTAS DO SUPRIMENTO DE FUNDOS - DEVOLUÇÃO DE SALDO";
                    AdvanceAccountability a;
                    a.id = int(d.advanceAccountability.size()) + 1;
                    a.pkemp = c.pkemp;
                    a.total = pl.value - pl.returned;
                    a.data = pl.accountabilityDate;
                    d.advanceAccountability.push_back(a);
                } else {
                    c.datae = pl.annulDate;
                    c.vadem = -pl.annul;
                    c.tpem = "AN";
                    c.histo = pl.annulHisto;
                }
            }
            d.commitments.push_back(c);
        }

        // Settlements, their payment parcels and invoices.
        for (Plan &pl : plans) {
            // Liquidations are sorted by date before numbering, and a reversal takes the next
            // number right after its settlement. Two settlements where the first is reversed are
            // numbered 1, 2 (the reversal) and 3.
            int numliq = 0, numsub = 0;
            std::sort(pl.liqs.begin(), pl.liqs.end(),
                      [](const Liquidation &a, const Liquidation &b) { return a.date < b.date; });
            for (Liquidation &l : pl.liqs) {
                l.numliq = ++numliq;
                d.settlements.push_back(
                    {pl.pkemp, l.numliq, l.date, l.value, settlementText(pl, l)});
                pl.settled += l.value;
                // Only about 85% of flagged settlements to type-01 suppliers get an invoice.
                if (l.invoice && d.suppliers[pl.supplier].codtip == "01" && rng.chance(0.85))
                    invoice(pl, l);
                if (l.reversal > 0) {
                    l.reversalNumliq = ++numliq;
                    d.settlements.push_back(
                        {pl.pkemp, l.reversalNumliq, l.reversalDate, -l.reversal,
                         "ESTORNO PARCIAL DA LIQUIDAÇÃO " + QString::number(l.numliq)});
                    pl.settled -= l.reversal;
                }
            }
            // The returned part of an advance comes back as a negative settlement on the
            // accountability date, so settled nets it out.
            if (pl.advance && pl.accountabilityDate.isValid()) {
                Liquidation back;
                back.numliq = ++numliq;
                d.settlements.push_back({pl.pkemp, back.numliq, pl.accountabilityDate, -pl.returned,
                                         "ESTORNO DA LIQUIDAÇÃO - SALDO DEVOLVIDO DO SUPRIMENTO"});
                pl.settled -= pl.returned;
            }
            // What gets paid this year.
            for (const Liquidation &l : pl.liqs) {
                const Cents toPay = l.value - l.reversal;
                if (toPay <= 0)
                    continue;
                // Payables of earlier years are paid from January on.
                const QDate from = l.date.year() < Y ? QDate(Y, 1, 2) : l.date;
                QDate pay = addBusinessDays(from, int(rng.between(pl.payMin, pl.payMax)));
                // A payment is never made before its settlement's reversal is booked.
                if (l.reversalDate.isValid() && pay < l.reversalDate)
                    pay = l.reversalDate;
                // A settlement in late December with a 15-day delay would be paid in January, so
                // it is skipped and stays as a processed payable.
                if (pay.year() != Y)
                    continue; // settled late, paid next year
                if (pay < pl.date)
                    pay = pl.date;
                const int parcels = l.parcels;
                Cents left = toPay;
                for (int k = 0; k < parcels; ++k) {
                    // Two parcels split half and remainder: 10,001 cents gives llround(5000.5) =
                    // 5001, then 5000. The second is paid 5 to 20 business days later, capped at
                    // the year's last business day.
                    const Cents v = k + 1 == parcels ? left : percentOf(toPay, 0.5);
                    left -= v;
                    PaymentItem it;
                    // The plan index comes from the address, because the loop goes over plans by
                    // reference.
                    it.plan = int(&pl - plans.data());
                    it.numsub = ++numsub;
                    it.date = k == 0 ? pay
                                     : std::min(addBusinessDays(pay, int(rng.between(5, 20))),
                                                onOrBeforeBusinessDay(endOfYear()));
                    it.value = v;
                    d.parcels.push_back({pl.pkemp, it.numsub, l.numliq, v});
                    // An advance's payment is partly reversed on the accountability date by the
                    // returned amount. It is not paid again, because the reissue below skips
                    // advances.
                    if (pl.advance && pl.accountabilityDate.isValid()) {
                        it.annulDate = pl.accountabilityDate;
                        it.annulValue = pl.returned;
                    } else if (rng.chance(pl.paymentAnnulChance)) {
                        // A reversed ordinary payment loses the whole parcel, 2 to 8 business days
                        // later, if that is still in the year.
                        const QDate ann = addBusinessDays(it.date, int(rng.between(2, 8)));
                        if (ann.year() == Y) {
                            it.annulDate = ann;
                            it.annulValue = v;
                        }
                    }
                    items.push_back(it);
                    // A payment returned by the bank is paid again a few days later.
                    if (it.annulValue > 0 && !pl.advance) {
                        // The reissued payment keeps the same parcel number and gets a new date 1
                        // to 5 business days after the reversal, with no reversal of its own.
                        const QDate again = addBusinessDays(it.annulDate, int(rng.between(1, 5)));
                        if (again.year() == Y) {
                            PaymentItem re = it;
                            re.date = again;
                            re.annulDate = QDate();
                            re.annulValue = 0;
                            items.push_back(re);
                        }
                    }
                }
            }
        }
    }

    // Global commitments describe each settlement by the month measured; the others name the plan
    // or the kind of commitment.
    QString settlementText(const Plan &pl, const Liquidation &l) const
    {
        if (pl.tpem == "GL")
            return QString("MEDIÇÃO/PARCELA DE %1/%2")
                .arg(monthNames().at(l.date.month() - 1))
                .arg(l.date.year());
        if (pl.advance)
            return "LIQUIDAÇÃO DO SUPRIMENTO DE FUNDOS";
        if (pl.carried)
            return "LIQUIDAÇÃO DE RESTOS A PAGAR";
        return QString("LIQUIDAÇÃO %1 - %2").arg(l.numliq).arg(pl.histo.left(120));
    }

    // Writes an invoice for one settlement, numbered by the settlement's numliq. The invoice date
    // is 0 to 4 days before the settlement, but not before the commitment. Goods get series "1"
    // and a 44-digit key; services get series "A" or "U" and no key.
    void invoice(const Plan &pl, const Liquidation &l)
    {
        Invoice n;
        n.id = int(d.invoices.size()) + 1;
        n.pkemp = pl.pkemp;
        n.numsub = l.numliq;
        n.nota = QString::number(rng.between(100, 999999));
        n.dtlan = std::max(pl.date, l.date.addDays(-int(rng.between(0, 4))));
        const Element e = Element(d.expenseSheets[pl.sheet].kind);
        const bool goods =
            e == Element::Material || e == Element::Equipment || e == Element::Distribution;
        n.serie = goods ? "1" : (rng.chance(0.5) ? "A" : "U");
        if (goods) {
            // An electronic invoice key: state, yymm, CNPJ, model 55, series, number, ...
            QString cnpj = d.suppliers[pl.supplier].insmf;
            cnpj.remove('.').remove('/').remove('-');
            // Punctuation is removed from the tax number. Any result that is not 14 digits is
            // replaced by 14 zeros, so the key keeps its length.
            if (cnpj.size() != 14)
                cnpj = QString(14, '0');
            // 2 state digits, 4 for year and month, 14 for the tax number, 5 fixed, 9 for the
            // invoice number, 1, and 8 random digits make 43 digits before the check digit.
            QString key =
                QString("%1%2%3").arg(m.city.ibge.left(2)).arg(n.dtlan.toString("yyMM")).arg(cnpj) +
                "55001" + number(n.nota.toInt(), 9) + "1" +
                number(int(rng.between(0, 99999999)), 8);
            // Module-11 check digit: from the rightmost digit, weights cycle 2 to 9. A remainder
            // of 3 gives 8, and remainders 0 and 1 give 11 and 10, which become 0.
            int sum = 0, w = 2;
            for (int i = int(key.size()) - 1; i >= 0; --i) {
                sum += key.at(i).digitValue() * w;
                w = w == 9 ? 2 : w + 1;
            }
            const int dv = 11 - sum % 11;
            n.chave = key + QString::number(dv >= 10 ? 0 : dv);
        }
        d.invoices.push_back(n);
    }

    // Turns payment items into orders, splits and order links, then records reversals, the cash
    // outflow of each order, and the chamber's monthly transfers. The stable sort keeps same-date
    // items in plan order.
    void payments()
    {
        // Payments to one supplier on one day from one account share an order.
        std::stable_sort(
            items.begin(), items.end(),
            [](const PaymentItem &a, const PaymentItem &b) { return a.date < b.date; });
        // Items on the same date, to the same supplier, from the same account join one order.
        std::map<std::tuple<QDate, int, int>, int> orderOf;
        QMap<int, int> cheque; // account -> last cheque number
        for (PaymentItem &it : items) {
            const Plan &pl = plans[it.plan];
            const auto key = std::make_tuple(it.date, pl.supplier, pl.account);
            auto found = orderOf.find(key);
            // A payment that will be reversed keeps an order of its own.
            if (found == orderOf.end() || it.annulValue > 0) {
                PaymentOrder o;
                o.ordpg = int(d.paymentOrders.size()) + 1;
                o.dtpag = it.date;
                o.comp = true;
                o.conta = d.bankAccounts[pl.account].conta;
                o.codif = d.suppliers[pl.supplier].codif;
                if (!d.bankAccounts[pl.account].balco.startsWith("3111")) {
                    // Accounts whose balco does not start "3111" pay by cheque, numbered per
                    // account from 850000 + 10000 * index. Account index 2 issues 870001 first.
                    // Bank-order accounts leave cheqn empty.
                    const int n = cheque.value(pl.account, 850000 + 10000 * pl.account) + 1;
                    cheque[pl.account] = n;
                    o.cheqn = QString::number(n);
                }
                d.paymentOrders.push_back(o);
                it.order = int(d.paymentOrders.size()) - 1;
                if (it.annulValue == 0)
                    orderOf[key] = it.order;
            } else {
                it.order = found->second;
            }
            PaymentOrder &o = d.paymentOrders[it.order];
            // The order's value accumulates every item joined to it; the cash outflow below uses
            // this total.
            o.valor += it.value;
            PaymentSplit sp;
            sp.id = int(d.paymentSplits.size()) + 1;
            sp.ordpg = o.ordpg;
            sp.pkemp = pl.pkemp;
            sp.nempg = pl.nempg;
            sp.numsub = it.numsub;
            sp.cheqn = o.cheqn;
            sp.conta = o.conta;
            sp.dtlan = it.date;
            sp.valor = it.value;
            d.paymentSplits.push_back(sp);
            d.orderLinks.push_back({pl.pkemp, it.numsub, o.ordpg});
            plans[it.plan].paid += it.value;
        }
        // Reversed payments, on the order that made them.
        for (const PaymentItem &it : items) {
            // Reversals are written after all payments: a negative split on the reversal date,
            // less paid on the plan, and money back into the account.
            if (it.annulValue <= 0)
                continue;
            const Plan &pl = plans[it.plan];
            const PaymentOrder &o = d.paymentOrders[it.order];
            PaymentSplit sp;
            sp.id = int(d.paymentSplits.size()) + 1;
            sp.ordpg = o.ordpg;
            sp.pkemp = pl.pkemp;
            sp.nempg = pl.nempg;
            sp.numsub = it.numsub;
            sp.cheqn = o.cheqn;
            sp.conta = o.conta;
            sp.dtlan = it.annulDate;
            sp.valor = -it.annulValue;
            d.paymentSplits.push_back(sp);
            plans[it.plan].paid -= it.annulValue;
            d.cashMovements.push_back(
                {0, o.conta, it.annulDate, it.annulValue,
                 pl.advance ? "DEVOLUÇÃO DE SALDO DE SUPRIMENTO DE FUNDOS"
                            : "ESTORNO DO PAGAMENTO DA ORDEM " + QString::number(o.ordpg)});
        }
        // SUBORD is keyed by parcel and order.
        std::sort(
            d.orderLinks.begin(), d.orderLinks.end(), [](const OrderLink &a, const OrderLink &b) {
                // Sorting and then removing equal triples leaves one link per parcel and order.
                return std::tie(a.pkemp, a.numsub, a.ordpg) < std::tie(b.pkemp, b.numsub, b.ordpg);
            });
        d.orderLinks.erase(std::unique(d.orderLinks.begin(), d.orderLinks.end(),
                                       [](const OrderLink &a, const OrderLink &b) {
                                           return a.pkemp == b.pkemp && a.numsub == b.numsub &&
                                                  a.ordpg == b.ordpg;
                                       }),
                           d.orderLinks.end());
        // Each order leaves its account as one negative movement, labelled with the cheque number
        // if there is one, otherwise with the order number.
        for (const PaymentOrder &o : d.paymentOrders)
            d.cashMovements.push_back(
                {0, o.conta, o.dtpag, -o.valor,
                 (o.cheqn.isEmpty() ? "ORDEM BANCÁRIA " : "CHEQUE ") +
                     (o.cheqn.isEmpty() ? QString::number(o.ordpg) : o.cheqn)});

        // The chamber's monthly share and transfers that pay no commitment.
        const Cents chamber = [&] {
            // Counts only this year's chamber commitments at their full committed value, ignoring
            // annulments.
            Cents t = 0;
            for (const Plan &pl : plans)
                if (d.expenseSheets[pl.sheet].empresa == 2 && !pl.carried)
                    t += pl.value;
            return t;
        }();
        for (int month = 1; month <= 12; ++month) {
            PaymentOrder o;
            o.ordpg = int(d.paymentOrders.size()) + 1;
            o.dtpag = onOrAfterBusinessDay(QDate(Y, month, 20));
            o.comp = false;
            o.conta = d.bankAccounts[0].conta;
            // Each monthly transfer is one twelfth of that total, at least 1000 reais. It leaves
            // account 0 on the 20th (moved off weekends) and arrives in the chamber's account
            // under key 20, as an order with no splits.
            o.valor = std::max<Cents>(100000, chamber / 12);
            d.paymentOrders.push_back(o);
            d.cashMovements.push_back(
                {0, o.conta, o.dtpag, -o.valor,
                 "REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL - " + monthNames().at(month - 1)});
            d.cashMovements.push_back(
                {0, d.bankAccounts[accountOfEntityFund.value(20)].conta, o.dtpag, o.valor,
                 "DUODÉCIMO RECEBIDO DA PREFEITURA - " + monthNames().at(month - 1)});
        }
    }

    void cash()
    {
        // The stable sort keeps same-date movements in the order they were added (revenue,
        // payments, reversals, order outflows, transfers) before they are numbered.
        std::stable_sort(
            d.cashMovements.begin(), d.cashMovements.end(),
            [](const CashMovement &a, const CashMovement &b) { return a.dtlan < b.dtlan; });
        int n = 0;
        for (CashMovement &c : d.cashMovements)
            c.numlan = ++n;
    }

    // open is what was committed but neither annulled, returned nor paid. processed is what was
    // settled but unpaid, and unprocessed is the rest. With value 100,000, settled 80,000 and paid
    // 50,000: open is 50,000, processed 30,000 and unprocessed 20,000. A fully accounted advance
    // nets to zero and is skipped.
    void yearEnd()
    {
        int id = 0;
        for (const Plan &pl : plans) {
            const Cents open = pl.value - pl.annul - (pl.advance ? pl.returned : 0) - pl.paid;
            if (open <= 0)
                continue;
            const Cents settled = pl.settled;
            const Cents processed = std::max<Cents>(0, settled - pl.paid);
            const Cents unprocessed = std::max<Cents>(0, open - processed);
            const ExpenseSheet &s = d.expenseSheets[pl.sheet];
            CarriedPayable c;
            c.nempg = pl.nempg;
            c.proc = pl.proc;
            c.histo = pl.histo;
            c.produ = pl.produ;
            c.codif = d.suppliers[pl.supplier].codif;
            c.empresa = s.empresa;
            c.datae = pl.date;
            c.processed = processed;
            c.unprocessed = unprocessed;
            // The last settlement's date stands for when a processed payable was settled.
            if (processed > 0 && !pl.liqs.empty())
                c.settledOn = pl.liqs.back().date;
            // Carried plans keep their original classification, take over the earlier settlement
            // date when none happened this year, and are not written as new year-end rows.
            if (pl.carried) {
                c.catec = pl.carry.catec;
                c.fonte = pl.carry.fonte;
                c.codlo = pl.carry.codlo;
                c.cfpro = pl.carry.cfpro;
                c.older = true;
                if (processed > 0 && !c.settledOn.isValid())
                    c.settledOn = pl.carry.settledOn;
            } else {
                c.catec = s.catec;
                c.fonte = s.fonte;
                c.codlo = s.codlo;
                c.cfpro = s.cfpro();
                YearEndPayable f;
                f.id = ++id;
                f.pkemp = pl.pkemp;
                f.nempg = pl.nempg;
                f.ficha = s.ficha;
                f.catecAnt = s.catec;
                f.cfproAnt = s.cfpro();
                f.processado = processed;
                f.nprocessado = unprocessed;
                d.yearEndPayables.push_back(f);
            }
            // A settlement date past the year is pulled back to 31 December.
            if (c.settledOn.isValid() && c.settledOn.year() > Y)
                c.settledOn = QDate(Y, 12, 31);
            d.carriedOut.push_back(c);
        }
    }

    // Sets each ordinary sheet's appropriation and writes the changes to it. Committed totals
    // count only this year's plans at full value.
    void budgets()
    {
        std::vector<Cents> committed(d.expenseSheets.size(), 0);
        for (const Plan &pl : plans)
            if (!pl.carried)
                committed[pl.sheet] += pl.value;
        int numalt = 0;
        const QString decree = "%1/" + QString::number(Y);
        for (int i = 0; i < int(d.expenseSheets.size()); ++i) {
            ExpenseSheet &s = d.expenseSheets[i];
            if (s.extra)
                continue;
            // Sheets with commitments base the appropriation on them; the others use their target.
            // A factor of 0.95 to 1.2 is applied and the result rounded to hundreds.
            const double base = committed[i] > 0 ? double(committed[i]) / 100.0 : sheetTarget[i];
            s.dotac = hundreds(base * rng.uniform(0.95, 1.2));
            // Supplementary credits where the appropriation ran short.
            Cents gap = committed[i] - s.dotac;
            // A shortfall always gets a supplement of the gap plus 2% to 10% of the appropriation.
            // With 500,000 reais committed and a 0.95 draw, the appropriation is 475,000, so the
            // supplement is at least 25,000.
            if (gap > 0 || rng.chance(0.2)) {
                ForecastChange c;
                c.ficha = s.ficha;
                c.dtlan = randomDay(int(rng.between(3, 11)));
                c.valor = std::max(gap, Cents(0)) +
                          hundreds(double(s.dotac) / 100.0 * rng.uniform(0.02, 0.1));
                c.decreto = decree.arg(100 + ++numalt, 3, 10, QChar('0'));
                d.expenseChanges.push_back(c);
            } else if (rng.chance(0.1)) {
                ForecastChange c;
                c.ficha = s.ficha;
                c.dtlan = randomDay(int(rng.between(3, 11)));
                // Otherwise, 10% of sheets lose 10% to 50% of their unused amount, written only
                // when the rounded value is negative. Decree numbers for expense changes start at
                // 101.
                c.valor = -hundreds(double(s.dotac - committed[i]) / 100.0 * rng.uniform(0.1, 0.5));
                if (c.valor < 0) {
                    c.decreto = decree.arg(100 + ++numalt, 3, 10, QChar('0'));
                    d.expenseChanges.push_back(c);
                }
            }
        }
        std::stable_sort(
            d.expenseChanges.begin(), d.expenseChanges.end(),
            [](const ForecastChange &a, const ForecastChange &b) { return a.dtlan < b.dtlan; });
        int n = 0;
        for (ForecastChange &c : d.expenseChanges)
            c.numalt = ++n;
    }

    // -------------------------------------------------------------- works

    void works()
    {
        static const QStringList objectives = {
            "MELHORAR A MOBILIDADE URBANA", "AMPLIAR O ATENDIMENTO", "REDUZIR O DÉFICIT DE VAGAS",
            "MELHORAR A DRENAGEM", "LEVAR ÁGUA TRATADA À POPULAÇÃO"};
        // Indexed by the follow-up's step. The last entry repeats for every step past the list.
        static const QStringList situations = {"1", "2", "3", "3", "4", "3", "5", "3", "6"};
        int follow = 0, additive = 0;
        // Each works contract that has a global commitment gets a work, a works contract, monthly
        // follow-ups, and one works additive per contract additive.
        for (int ci : worksContracts) {
            const Contract &c = d.contracts[ci];
            const auto planIt = contractPlan.find(c.codigo);
            if (planIt == contractPlan.end())
                continue;
            const Plan &pl = plans[planIt->second];
            const ExpenseSheet &s = d.expenseSheets[pl.sheet];
            const Supplier &contractor = d.suppliers[pl.supplier];
            Work w;
            w.codigo = int(d.works.size()) + 1;
            QString item;
            // The description comes from the first won item of the matching bidding, compared
            // without the first character of numlic, as the plans store it.
            for (const BidItem &it : d.bidItems)
                if (it.numlic.mid(1) == pl.numlic && it.won) {
                    item = it.descr;
                    break;
                }
            w.descricao = (item.isEmpty() ? c.objeto : item) + " - " + r_place(w.codigo);
            w.objetivo = objectives.at(w.codigo % objectives.size());
            w.localizacao = r_place(w.codigo).left(50);
            w.codcidade = m.city.ibge;
            w.fonte1 = s.fonte;
            // Funding splits 80% on the sheet's source and the remaining 20% on source "001".
            w.vlrFonte1 = percentOf(c.valcon, 0.8);
            w.fonte2 = "001";
            w.vlrFonte2 = c.valcon - w.vlrFonte1;
            w.vlrOrcamento = c.valcon;
            w.projetoExistente =
                "PROJETO BÁSICO Nº " + number(w.codigo, 2) + "/" + QString::number(Y - 1);
            w.obs = w.codigo % 4 == 0 ? QString("OBRA COM RECURSOS DE CONVÊNIO D'ÁGUA E SANEAMENTO")
                                      : QString();
            w.empresa = s.empresa;
            w.mes = two(c.dtassi.month());
            w.ano = QString::number(Y);
            d.works.push_back(w);

            WorkContract k;
            k.codigo = int(d.workContracts.size()) + 1;
            k.codobra = w.codigo;
            k.servico = w.descricao;
            k.proclicit = c.nproli.left(10);
            k.empresa = contractor.nome.left(50);
            k.cnpj = QString(contractor.insmf).remove('.').remove('/').remove('-').left(14);
            k.numeroContrato = c.codigo;
            k.valorContrato = c.valcon;
            // Executed is what was settled this year; ISS and INSS are 5% and 11% of that amount.
            k.executado = pl.settled;
            k.aExecutar = std::max<Cents>(0, c.valcon - pl.settled);
            k.inicio = c.vigeni;
            k.fim = c.vigenf;
            k.art = "ART " + QString::number(rng.between(1000000, 9999999));
            k.iss = percentOf(pl.settled, 0.05);
            k.cma = k.codigo % 3 == 0 ? QString("CMA-") + number(k.codigo, 3) : QString();
            k.inss = percentOf(pl.settled, 0.11);
            k.fiscal = personName() + " - ENGENHEIRO CIVIL";
            k.mes = w.mes;
            k.ano = w.ano;
            d.workContracts.push_back(k);

            // A follow-up at the end of each month of the contract.
            int step = 0;
            // One follow-up per month-end, from the signing month to the contract's end or
            // December.
            for (QDate when = lastBusinessDay(Y, c.dtassi.month());
                 when <= std::min(c.vigenf, endOfYear());
                 when = lastBusinessDay(Y, std::min(12, when.month() + 1))) {
                WorkFollowUp f;
                f.codigo = ++follow;
                f.codcontobra = k.codigo;
                f.data = when;
                f.responsaveis = k.fiscal;
                f.sitobra = situations.at(std::min<qsizetype>(step++, situations.size() - 1));
                if (f.sitobra == "5")
                    f.justificativa = "OBRA PARALISADA DEVIDO ÀS CHUVAS ACIMA DA MÉDIA";
                else if (f.sitobra == "4")
                    f.justificativa = "ATRASO NA ENTREGA DE MATERIAIS PELO FORNECEDOR";
                d.workFollowUps.push_back(f);
                if (when.month() == 12)
                    break;
            }
            int t = 0;
            for (const ContractAdditive &a : d.contractAdditives) {
                if (a.contrato != c.codigo)
                    continue;
                WorkAdditive x;
                x.codigo = ++additive;
                x.codcontobra = k.codigo;
                x.numero = two(++t);
                x.data = a.dtlan;
                x.prazo = QString::number(c.vigeni.daysTo(c.vigenf)) + " DIAS";
                // A zero-value additive is the 90-day extension; value additives leave the term
                // unchanged.
                x.prazoAditado = a.valor == 0 ? "90 DIAS" : "SEM ALTERAÇÃO DE PRAZO";
                x.valor = c.valcon;
                x.art = k.art;
                x.motivo = a.descricao;
                x.valorAditado = a.valor;
                d.workAdditives.push_back(x);
            }
        }
    }

    // Street and district advance at different rates (7 and 1 per step), so nearby codes get
    // different combinations.
    QString r_place(int i) const
    {
        return streets().at((i * 7) % streets().size()) + " - BAIRRO " +
               districts().at(i % districts().size());
    }

    QString personName()
    {
        return rng.pick(firstNamesMale()) + " " + rng.pick(surnames()) + " " + rng.pick(surnames());
    }
};

} // namespace

// Each call builds a fresh generator. The carriedOut of the returned year has the shape that the
// next call's carriedCommitments reads.
YearData generateYear(const Municipality &m, const YearParams &p,
                      const std::vector<CarriedPayable> &carriedIn)
{
    return YearGenerator(m, p, carriedIn).run();
}

} // namespace quorv8::sample
