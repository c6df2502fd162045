#pragma once

// Fixed parts of the sample municipality: chart of revenue codes, economic
// elements, budget units with their actions, bidding categories, banks and
// the word lists names are made of.

#include <QList>
#include <QString>
#include <QStringList>

namespace quorv8::sample
{

enum class Element {
    Payroll,        // 3.1.90.11 vencimentos
    PatronalInss,   // 3.1.90.13 obrigações patronais
    PatronalRpps,   // 3.1.91.13 obrigações patronais intraorçamentárias
    Retirees,       // 3.1.90.01 aposentadorias
    Pensions,       // 3.1.90.03 pensões
    Temporary,      // 3.1.90.04 contratação por tempo determinado
    OtherPersonnel, // 3.1.90.16 outras despesas variáveis
    Outsourcing,    // 3.1.90.34 terceirização
    Judicial,       // 3.1.90.91 sentenças judiciais
    PriorYears,     // 3.1.90.92 despesas de exercícios anteriores
    Indemnity,      // 3.1.90.94 indenizações trabalhistas
    Interest,       // 3.2.90.21 juros da dívida
    Amortization,   // 4.6.90.71 amortização da dívida
    Material,       // 3.3.90.30 material de consumo
    ServicesPj,     // 3.3.90.39 serviços de terceiros - pessoa jurídica
    ServicesPf,     // 3.3.90.36 serviços de terceiros - pessoa física
    Travel,         // 3.3.90.14 diárias
    Distribution,   // 3.3.90.32 material de distribuição gratuita
    Tickets,        // 3.3.90.33 passagens
    Tic,            // 3.3.90.40 serviços de tecnologia da informação
    Taxes,          // 3.3.90.47 obrigações tributárias
    Grants,         // 3.3.50.43 subvenções sociais
    Works,          // 4.4.90.51 obras e instalações
    Equipment,      // 4.4.90.52 equipamentos e material permanente
};

struct ElementDef {
    Element element;
    QString catec; // 3.1.90.11.00
    QString name;
    double share; // of the year's budget
    bool monthly; // one estimated commitment per month
};
const QList<ElementDef> &elements();
const ElementDef &elementDef(Element e);

struct ActionDef {
    QString funcao, subfuncao, programa, projativ, fonte;
    QList<Element> elements;
    QString sheetTipo = QString(); // DESDIS.TIPO of the action's sheets
};

struct UnitDef {
    QString poder, orgao, unidade, nome;
    int empresa = 1;
    int fundo = 0;
    bool hasLaw = true;
    QList<ActionDef> actions;
};
const QList<UnitDef> &unitDefs();
const QList<std::pair<QString, QString>> &organNames(); // "0205" -> name

const QList<std::pair<QString, QString>> &programNames();
const QList<std::pair<QString, QString>> &actionNames();
const QList<std::pair<QString, QString>> &fundSourceNames();

enum class RevenuePattern {
    Decendial, // three transfers a month (FPM)
    Weekly,    // a transfer a week
    Monthly,   // one or two a month
    Daily,     // taxes paid at the counter, many small postings
    Property,  // IPTU: daily, mostly in the first months
};

struct RevenueDef {
    QString codre, name, codTce; // codTce empty: not mapped yet
    double share;                // of the year's gross revenue
    int empresa = 1;
    int fundo = 0;
    QString fonte, tipo;
    RevenuePattern pattern = RevenuePattern::Monthly;
    bool fundebDeduction = false; // 20% withheld for the FUNDEB
};
const QList<RevenueDef> &revenueDefs();

// The court's revenue codes: leaves that take postings and the summary
// codes above them.
struct CourtCode {
    QString codre, nomre;
    bool mov;
};
QList<CourtCode> courtRevenueCodes();

enum class BidCategory {
    Stationery,
    Food,
    Fuel,
    Medicines,
    Building,
    Equipment,
    Services,
    Works,
    Tic,
};
struct BidCategoryDef {
    BidCategory category;
    QString object;
    QStringList items;
    QList<Element> elements;
    bool contract; // a contract follows the award
};
const QList<BidCategoryDef> &bidCategories();

struct CityDef {
    QString name, uf, cep, ibge, bairro;
};
const QList<CityDef> &cities();

const QStringList &firstNamesMale();
const QStringList &firstNamesFemale();
const QStringList &surnames();
const QStringList &streets();
const QStringList &districts();
const QStringList &companyWords();
const QStringList &companyTrades();
const QStringList &companySuffixes();
const QStringList &monthNames(); // "JANEIRO" ...

// Valid and deliberately wrong taxpayer numbers, punctuated as the product
// stores them.
QString formatCnpj(const QString &digits14);
QString formatCpf(const QString &digits11);
QString cnpjWithCheckDigits(const QString &base12);
QString cpfWithCheckDigits(const QString &base9);

} // namespace quorv8::sample
