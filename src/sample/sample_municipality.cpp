/*
 * Builds the part of the sample town that every fiscal year shares: the city, seven entity CNPJs,
 * ten office holders, and a supplier register with fixed institutional suppliers, companies for
 * each bid category, travel agencies, non-profits, servants and individuals. Every draw comes from
 * one generator derived from the seed with part 1, so the output depends on the exact order of
 * draws. Adding, removing or reordering any draw, including chance() calls, changes everything
 * generated after it. Each supplier's code is its position plus one, and its name is unique in the
 * register.
 */
#include "sample/sample_generator.h"
#include "sample/sample_random.h"

#include <QSet>
#include <cmath>

namespace quorv8::sample
{

namespace
{

QString digits(Random &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + int(r.between(0, 9)));
    return s;
}

// A wrong check digit, as typing mistakes leave them.
QString spoiled(const QString &d)
{
    // Adding 3 modulo 10 always changes the last digit, for example 8 becomes 1, so the result
    // never equals the valid document.
    const int last = d.back().digitValue();
    return d.left(d.size() - 1) + QString::number((last + 3) % 10);
}

// The first digit is forced away from zero and branch 0001 is appended to the eight root digits
// before the check digits are computed.
QString newCnpjDigits(Random &r, bool valid = true)
{
    QString first = digits(r, 8);
    if (first.startsWith('0'))
        first[0] = '1';
    const QString d = cnpjWithCheckDigits(first + "0001");
    return valid ? d : spoiled(d);
}

// As with the CNPJ, a leading zero is replaced, here by 2, before the two check digits are added.
QString newCpfDigits(Random &r, bool valid = true)
{
    QString base = digits(r, 9);
    if (base.startsWith('0'))
        base[0] = '2';
    const QString d = cpfWithCheckDigits(base);
    return valid ? d : spoiled(d);
}

// About 35% of names get a second given name and 20% get DAS or DOS before the surnames. The
// second surname is redrawn until it differs from the first, and simplified() tidies the spacing.
QString personName(Random &r, bool female)
{
    const QString first = female ? r.pick(firstNamesFemale()) : r.pick(firstNamesMale());
    QString name = first;
    if (r.chance(0.35))
        name += " " + (female ? r.pick(firstNamesFemale()) : r.pick(firstNamesMale()));
    QString s1 = r.pick(surnames());
    QString s2 = r.pick(surnames());
    while (s2 == s1)
        s2 = r.pick(surnames());
    if (r.chance(0.2))
        name += female ? " DAS " : " DOS ";
    else
        name += " ";
    return (name + s1 + " " + s2).simplified();
}

Person makePerson(Random &r, const CityDef &city)
{
    Person p;
    p.nome = personName(r, r.chance(0.5));
    p.cpf = formatCpf(newCpfDigits(r));
    p.endereco = r.pick(streets()) + ", " + QString::number(r.between(10, 990));
    p.bairro = r.pick(districts());
    // The CEP keeps the city's prefix and adds three random digits after the hyphen.
    p.cep = city.cep + "-" + digits(r, 3);
    return p;
}

QStringList tradesFor(BidCategory c)
{
    switch (c) {
    case BidCategory::Stationery:
        return {"PAPELARIA", "GRÁFICA E EDITORA", "COMERCIAL"};
    case BidCategory::Food:
        return {"MERCADINHO", "DISTRIBUIDORA DE ALIMENTOS", "COMERCIAL", "FRIGORÍFICO"};
    case BidCategory::Fuel:
        return {"POSTO DE COMBUSTÍVEIS", "AUTO POSTO"};
    case BidCategory::Medicines:
        return {"FARMÁCIA", "DISTRIBUIDORA DE MEDICAMENTOS", "DROGARIA"};
    case BidCategory::Building:
        return {"MATERIAIS DE CONSTRUÇÃO", "DEPÓSITO", "MADEIREIRA"};
    case BidCategory::Equipment:
        return {"INFORMÁTICA", "COMERCIAL", "MÓVEIS"};
    case BidCategory::Services:
        return {"LIMPEZA E CONSERVAÇÃO", "LOCADORA DE VEÍCULOS", "TRANSPORTES", "SERVIÇOS GERAIS"};
    case BidCategory::Works:
        return {"CONSTRUTORA", "ENGENHARIA", "CONSTRUÇÕES E INCORPORAÇÕES"};
    case BidCategory::Tic:
        return {"INFORMÁTICA", "SISTEMAS", "TECNOLOGIA"};
    }
    // Only reached for a category value the switch does not list.
    return {"COMERCIAL"};
}

} // namespace

Municipality makeMunicipality(std::uint64_t seed, double scale)
{
    Random r = Random::derived(seed, 1);
    Municipality m;
    m.city = r.pick(cities());
    m.cnpjPrefeitura = formatCnpj(newCnpjDigits(r));
    m.cnpjCamara = formatCnpj(newCnpjDigits(r));
    m.cnpjSaae = formatCnpj(newCnpjDigits(r));
    m.cnpjRpps = formatCnpj(newCnpjDigits(r));
    m.cnpjSaude = formatCnpj(newCnpjDigits(r));
    m.cnpjAssistencia = formatCnpj(newCnpjDigits(r));
    m.cnpjEducacao = formatCnpj(newCnpjDigits(r));
    for (Person *p :
         {&m.mayor, &m.viceMayor, &m.chamberPresident, &m.saaeDirector, &m.rppsPresident,
          &m.secEducation, &m.secHealth, &m.secSocial, &m.secWorks, &m.secFinance})
        *p = makePerson(r, m.city);

    QSet<QString> names;
    // Names are cut to 100 characters. A duplicate keeps its first 96 characters plus a space and
    // a number from 2 to 99, which stays within 100, and is redrawn until unique. The returned
    // value is the index into suppliers, and codif is that index plus one.
    auto add = [&](const QString &codtip, const QString &insmf, QString nome) {
        nome = nome.left(100);
        while (names.contains(nome))
            nome = (nome.left(96) + " " + QString::number(r.between(2, 99)));
        names.insert(nome);
        Supplier s;
        s.codif = int(m.suppliers.size()) + 1;
        s.codtip = codtip;
        s.insmf = insmf;
        s.nome = nome;
        m.suppliers.push_back(s);
        return int(m.suppliers.size()) - 1;
    };
    const QString city = m.city.name;
    // The payroll and RPPS suppliers reuse the CNPJs of the entities themselves instead of drawing
    // new ones.
    m.payrollSupplier = add("03", m.cnpjPrefeitura, "SERVIDORES MUNICIPAIS - FOLHA DE PAGAMENTO");
    m.inssSupplier =
        add("01", formatCnpj(newCnpjDigits(r)), "INSTITUTO NACIONAL DO SEGURO SOCIAL - INSS");
    m.rppsSupplier =
        add("03", m.cnpjRpps, "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS DE " + city);
    m.energySupplier =
        add("01", formatCnpj(newCnpjDigits(r)), "COMPANHIA ENERGÉTICA DO ESTADO - " + m.city.uf);
    m.bankSupplier = add("01", formatCnpj(newCnpjDigits(r)), "CAIXA ECONÔMICA FEDERAL");
    m.telecomSupplier = add("01", formatCnpj(newCnpjDigits(r)), "TELECOMUNICAÇÕES D'ALÉM-MAR S/A");
    m.taxSupplier = add("03", formatCnpj(newCnpjDigits(r)), "RECEITA FEDERAL DO BRASIL - PASEP");

    // The scale is floored at 0.01 before the power. At scale 1 growth is 1, so each category gets
    // lround(5 + 7) = 12 companies. At scale 0.01 growth is about 0.025, which gives 5.
    const double growth = std::pow(std::max(scale, 0.01), 0.8);
    const int categoryCount = int(bidCategories().size());
    m.byCategory.resize(categoryCount);
    // Two suppliers without any document and a few with a wrong check digit,
    // as real registers have them.
    for (int c = 0; c < categoryCount; ++c) {
        const BidCategory cat = bidCategories().at(c).category;
        const int n = std::max(4, int(std::lround(5 + 7 * growth)));
        const QStringList trades = tradesFor(cat);
        for (int i = 0; i < n; ++i) {
            const QString word = r.chance(0.5) ? r.pick(companyWords()) : r.pick(surnames());
            const QString nome = r.pick(trades) + " " + word + " " + r.pick(companySuffixes());
            QString doc;
            // The company at index 1 of category 4 and the one at index 2 of category 6 get an
            // empty document. All others have a 3% chance of a wrong check digit, and that chance
            // is drawn only for companies that get a document.
            if (!((c == 4 && i == 1) || (c == 6 && i == 2)))
                doc = formatCnpj(newCnpjDigits(r, !r.chance(0.03)));
            m.byCategory[c].push_back(add("01", doc, nome));
        }
    }
    // At scale 1 this gives 2 + int(0.25) = 2 agencies, and a third only once growth reaches 4.
    for (int i = 0; i < 2 + int(growth / 4); ++i)
        m.travelAgencies.push_back(
            add("01", formatCnpj(newCnpjDigits(r)),
                "AGÊNCIA DE VIAGENS " + r.pick(companyWords()) + " " + r.pick(companySuffixes())));

    const QStringList nonProfits = {
        "APAE - ASSOCIAÇÃO DE PAIS E AMIGOS DOS EXCEPCIONAIS DE " + city,
        "SANTA CASA DE MISERICÓRDIA DE " + city,
        "ASSOCIAÇÃO CULTURAL D'ARTE E TRADIÇÃO",
        "CLUBE DE MÃES NOSSA SENHORA D'AJUDA",
        "ASSOCIAÇÃO DOS PEQUENOS PRODUTORES RURAIS DE " + city,
        "LAR DOS IDOSOS SÃO VICENTE DE PAULO",
    };
    for (const QString &n : nonProfits)
        m.nonProfits.push_back(add("03", formatCnpj(newCnpjDigits(r)), n));
    // One extra community association for each whole unit of growth, so at scale 1 there is
    // exactly one.
    for (int i = 0; i < int(growth); ++i)
        m.nonProfits.push_back(add("03", formatCnpj(newCnpjDigits(r)),
                                   "ASSOCIAÇÃO COMUNITÁRIA DO BAIRRO " + r.pick(districts()) + " " +
                                       QString::number(i + 1)));

    // With exponent 0.7, scale 1 gives 40 servants and 30 individuals. Each of their CPFs has a 3%
    // chance of a wrong check digit.
    const int servants = int(std::lround(15 + 25 * std::pow(std::max(scale, 0.01), 0.7)));
    for (int i = 0; i < servants; ++i)
        m.servants.push_back(
            add("02", formatCpf(newCpfDigits(r, !r.chance(0.03))), personName(r, r.chance(0.5))));
    const int individuals = int(std::lround(10 + 20 * std::pow(std::max(scale, 0.01), 0.7)));
    for (int i = 0; i < individuals; ++i)
        m.individuals.push_back(
            add("02", formatCpf(newCpfDigits(r, !r.chance(0.03))), personName(r, r.chance(0.5))));
    return m;
}

} // namespace quorv8::sample
