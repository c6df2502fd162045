#pragma once

// Generates the sample municipality's accounting data in memory, one fiscal
// year at a time. Same seed and scale, same data.

#include "sample/sample_catalog.h"
#include "sample/sample_data.h"

#include <cstdint>
#include <vector>

namespace quorv8::sample
{

struct Person {
    QString nome, cpf; // cpf punctuated
    QString endereco, bairro, cep;
};

// What does not change from one year to the next: the town, its entities'
// documents, its people and its suppliers.
struct Municipality {
    CityDef city;
    QString cnpjPrefeitura, cnpjCamara, cnpjSaae, cnpjRpps, cnpjSaude, cnpjAssistencia,
        cnpjEducacao;
    Person mayor, viceMayor, chamberPresident, saaeDirector, rppsPresident;
    Person secEducation, secHealth, secSocial, secWorks, secFinance;

    std::vector<Supplier> suppliers;
    // Indexes into suppliers.
    int payrollSupplier = 0, inssSupplier = 0, rppsSupplier = 0, energySupplier = 0,
        bankSupplier = 0, telecomSupplier = 0, taxSupplier = 0;
    std::vector<int> servants;                // persons who take cash advances and daily allowances
    std::vector<int> individuals;             // persons who sell services
    std::vector<int> nonProfits;              // agreement partners
    std::vector<std::vector<int>> byCategory; // companies per BidCategory
    std::vector<int> travelAgencies;
};

Municipality makeMunicipality(std::uint64_t seed, double scale);

struct YearParams {
    int year = 0;
    int deductionScheme = 97;
    double money = 1.0;    // size of the budget (1 = a town of about 15 000 people)
    double activity = 1.0; // number of documents (1 = about 2 000 commitments)
    std::uint64_t seed = 1;
};

YearData generateYear(const Municipality &m, const YearParams &p,
                      const std::vector<CarriedPayable> &carriedIn);

// Business day helpers, exposed for the statement builder.
QDate lastBusinessDay(int year, int month);

} // namespace quorv8::sample
