/*
 * Fixed tables that the sample installation is built from: expense elements, administrative units
 * with their budget lines, names for organs, programs, actions and fund sources, revenue lines,
 * bid categories, cities and word lists for people, streets and companies, plus helpers that
 * format CNPJ and CPF numbers and compute their check digits. Each table is a function-local
 * static, built on the first call and returned by reference. The references therefore stay valid
 * for the rest of the program, and every call sees the same objects in the same order.
 * courtRevenueCodes alone builds a new list on each call, deriving the court's revenue code tree
 * from revenueDefs and summaryName.
 */
#include "sample/sample_catalog.h"

#include <QMap>
#include <QSet>

namespace quorv8::sample
{

using E = Element;

// Twenty-four expense elements in a fixed order. Code that iterates the list gets that order, and
// elementDef finds entries in it by their Element value.
const QList<ElementDef> &elements()
{
    // Built once, on the first call; C++ makes that first initialisation of a local static safe
    // even when several threads reach it together.
    static const QList<ElementDef> list = {
        {E::Payroll, "3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", 0.30, true},
        {E::PatronalInss, "3.1.90.13.00", "OBRIGAÇÕES PATRONAIS", 0.04, true},
        {E::PatronalRpps, "3.1.91.13.00", "OBRIGAÇÕES PATRONAIS - INTRAORÇAMENTÁRIAS", 0.04, true},
        {E::Retirees, "3.1.90.01.00", "APOSENTADORIAS DO RPPS, RESERVA REMUNERADA E REFORMAS",
         0.035, true},
        {E::Pensions, "3.1.90.03.00", "PENSÕES DO RPPS E DO MILITAR", 0.01, true},
        {E::Temporary, "3.1.90.04.00", "CONTRATAÇÃO POR TEMPO DETERMINADO", 0.02, true},
        {E::OtherPersonnel, "3.1.90.16.00", "OUTRAS DESPESAS VARIÁVEIS - PESSOAL CIVIL", 0.01,
         true},
        {E::Outsourcing, "3.1.90.34.00",
         "OUTRAS DESPESAS DE PESSOAL DECORRENTES DE CONTRATOS DE TERCEIRIZAÇÃO", 0.015, true},
        {E::Judicial, "3.1.90.91.00", "SENTENÇAS JUDICIAIS", 0.003, false},
        {E::PriorYears, "3.1.90.92.00", "DESPESAS DE EXERCÍCIOS ANTERIORES", 0.004, false},
        {E::Indemnity, "3.1.90.94.00", "INDENIZAÇÕES E RESTITUIÇÕES TRABALHISTAS", 0.003, false},
        {E::Interest, "3.2.90.21.00", "JUROS SOBRE A DÍVIDA POR CONTRATO", 0.008, true},
        {E::Amortization, "4.6.90.71.00", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO", 0.02, true},
        {E::Material, "3.3.90.30.00", "MATERIAL DE CONSUMO", 0.10, false},
        {E::ServicesPj, "3.3.90.39.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA", 0.15,
         false},
        {E::ServicesPf, "3.3.90.36.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA", 0.02,
         false},
        {E::Travel, "3.3.90.14.00", "DIÁRIAS - CIVIL", 0.004, false},
        {E::Distribution, "3.3.90.32.00", "MATERIAL, BEM OU SERVIÇO PARA DISTRIBUIÇÃO GRATUITA",
         0.015, false},
        {E::Tickets, "3.3.90.33.00", "PASSAGENS E DESPESAS COM LOCOMOÇÃO", 0.003, false},
        {E::Tic, "3.3.90.40.00", "SERVIÇOS DE TECNOLOGIA DA INFORMAÇÃO E COMUNICAÇÃO - PJ", 0.01,
         false},
        {E::Taxes, "3.3.90.47.00", "OBRIGAÇÕES TRIBUTÁRIAS E CONTRIBUTIVAS", 0.005, false},
        {E::Grants, "3.3.50.43.00", "SUBVENÇÕES SOCIAIS", 0.015, false},
        {E::Works, "4.4.90.51.00", "OBRAS E INSTALAÇÕES", 0.07, false},
        {E::Equipment, "4.4.90.52.00", "EQUIPAMENTOS E MATERIAL PERMANENTE", 0.03, false},
    };
    return list;
}

const ElementDef &elementDef(Element e)
{
    // A linear scan over the list; the first entry with a matching element wins.
    for (const ElementDef &d : elements())
        if (d.element == e)
            return d;
    // An element missing from the list falls back to the first entry, the payroll one. The
    // function therefore always returns a valid reference and never throws, but a miss cannot be
    // told apart from a real payroll lookup.
    return elements().first();
}

// Twelve units, each with its own budget lines. Each line gives five codes, then the elements it
// may spend on, and on two lines a two-letter tag after the element list.
const QList<UnitDef> &unitDefs()
{
    using L = QList<E>;
    // The first two codes alone do not identify a unit: "02","03" and "02","04" each appear on two
    // units that differ only in the third code. Across all units there are 30 budget lines, and
    // each fourth code appears on exactly one of them.
    static const QList<UnitDef> list = {
        {"01",
         "01",
         "01",
         "CÂMARA MUNICIPAL",
         2,
         0,
         true,
         {{"01", "031", "0001", "2001", "001",
           L{E::Payroll, E::PatronalInss, E::PatronalRpps, E::Travel, E::Material, E::ServicesPj,
             E::ServicesPf, E::Equipment}},
          // extraordinary sessions have a sheet of their own
          {"01", "031", "0001", "2005", "001", L{E::Payroll}, "CE"}}},
        {"02",
         "02",
         "01",
         "GABINETE DO PREFEITO",
         1,
         0,
         true,
         {{"04", "122", "0002", "2002", "001",
           L{E::Payroll, E::PatronalInss, E::PatronalRpps, E::Travel, E::Material, E::Tickets,
             E::ServicesPj}}}},
        {"02",
         "03",
         "01",
         "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO E FINANÇAS",
         1,
         0,
         true,
         {{"04", "122", "0002", "2003", "001",
           L{E::Payroll, E::PatronalInss, E::PatronalRpps, E::OtherPersonnel, E::Material,
             E::ServicesPj, E::Tic, E::Equipment}},
          {"04", "123", "0002", "2004", "001", L{E::Payroll, E::ServicesPj, E::ServicesPf}}}},
        {"02",
         "03",
         "02",
         "ENCARGOS GERAIS DO MUNICÍPIO",
         1,
         0,
         true,
         {{"28", "843", "0099", "0001", "001", L{E::Interest, E::Amortization}},
          {"04", "122", "0099", "0002", "001",
           L{E::Judicial, E::PriorYears, E::Indemnity, E::Taxes, E::Outsourcing}},
          // retired before the pension fund existed: paid by the treasury
          {"09", "272", "0099", "0003", "001", L{E::Retirees, E::Pensions}}}},
        {"02",
         "04",
         "01",
         "SECRETARIA MUNICIPAL DE EDUCAÇÃO E CULTURA",
         1,
         0,
         true,
         {{"12", "361", "0020", "2010", "101",
           L{E::Payroll, E::PatronalInss, E::PatronalRpps, E::Material, E::ServicesPj,
             E::ServicesPf, E::Distribution}},
          {"12", "361", "0020", "1001", "101", L{E::Works, E::Equipment}},
          {"12", "365", "0021", "2011", "101", L{E::Payroll, E::Material}},
          {"12", "306", "0022", "2012", "122", L{E::Material, E::Distribution}},
          {"13", "392", "0023", "2013", "001", L{E::ServicesPj, E::Grants}}}},
        {"02",
         "04",
         "02",
         "FUNDO DE MANUTENÇÃO DA EDUCAÇÃO BÁSICA - FUNDEB",
         1,
         3,
         true,
         {{"12", "361", "0020", "2014", "118", L{E::Payroll, E::PatronalInss, E::PatronalRpps}},
          {"12", "361", "0020", "2015", "119",
           L{E::Payroll, E::Temporary, E::Material, E::ServicesPj, E::Equipment}}}},
        {"02",
         "05",
         "01",
         "FUNDO MUNICIPAL DE SAÚDE",
         1,
         1,
         true,
         {{"10", "301", "0010", "2020", "102",
           L{E::Payroll, E::PatronalInss, E::PatronalRpps, E::Temporary, E::Material, E::ServicesPj,
             E::ServicesPf}},
          {"10", "302", "0011", "2021", "214", L{E::ServicesPj, E::Grants, E::Material}},
          {"10", "301", "0010", "1003", "214", L{E::Works, E::Equipment}},
          {"10", "305", "0012", "2022", "214", L{E::Material, E::ServicesPj}}}},
        {"02",
         "06",
         "01",
         "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL",
         1,
         2,
         true,
         {{"08", "244", "0003", "2030", "001",
           L{E::Payroll, E::PatronalInss, E::Distribution, E::ServicesPj, E::Grants}},
          {"08", "243", "0004", "2031", "001", L{E::Material, E::ServicesPf}}}},
        {"02",
         "07",
         "01",
         "SECRETARIA MUNICIPAL DE OBRAS E SERVIÇOS URBANOS",
         1,
         0,
         true,
         {{"15", "451", "0030", "1010", "001", L{E::Works}},
          {"15", "452", "0031", "2040", "001", L{E::Payroll, E::ServicesPj, E::Outsourcing}},
          {"25", "752", "0032", "2041", "001", L{E::ServicesPj, E::Material}},
          {"26", "782", "0033", "2042", "001", L{E::Material, E::Equipment, E::Works}}}},
        // A unit created without a law on record: the court files log it.
        {"02",
         "08",
         "01",
         "SECRETARIA MUNICIPAL DE AGRICULTURA E MEIO AMBIENTE",
         1,
         0,
         false,
         {{"20", "606", "0040", "2050", "001",
           L{E::Payroll, E::Material, E::Distribution, E::ServicesPj}},
          {"18", "541", "0041", "2051", "001", L{E::ServicesPj}}}},
        {"02",
         "09",
         "01",
         "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO - SAAE",
         3,
         0,
         true,
         {{"17", "512", "0060", "2060", "001",
           L{E::Payroll, E::PatronalInss, E::PatronalRpps, E::Material, E::ServicesPj, E::Works}}}},
        {"02",
         "10",
         "01",
         "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS",
         4,
         0,
         true,
         {{"09", "272", "0050", "2070", "401", L{E::Retirees, E::Pensions}, "PR"},
          {"09", "122", "0050", "2071", "401", L{E::Payroll, E::ServicesPj, E::Tic}}}},
    };
    return list;
}

// Organ names keyed by four digits. Joining any unit's first two codes gives a key found here,
// from "0101" to "0210", and two units can share one key. "9999" matches no unit in unitDefs.
const QList<std::pair<QString, QString>> &organNames()
{
    // Keys are in ascending order; looking one up means scanning the pairs, since this is a list
    // and not a map.
    static const QList<std::pair<QString, QString>> list = {
        {"0101", "CÂMARA MUNICIPAL"},
        {"0202", "GABINETE DO PREFEITO"},
        {"0203", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO E FINANÇAS"},
        {"0204", "SECRETARIA MUNICIPAL DE EDUCAÇÃO E CULTURA"},
        {"0205", "SECRETARIA MUNICIPAL DE SAÚDE"},
        {"0206", "SECRETARIA MUNICIPAL DE ASSISTÊNCIA SOCIAL"},
        {"0207", "SECRETARIA MUNICIPAL DE OBRAS E SERVIÇOS URBANOS"},
        {"0208", "SECRETARIA MUNICIPAL DE AGRICULTURA E MEIO AMBIENTE"},
        {"0209", "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO"},
        {"0210", "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS"},
        {"9999", "EXTRAORÇAMENTÁRIO"},
    };
    return list;
}

// Each third code of a budget line in unitDefs has a name here; all 20 program codes are used by
// at least one line.
const QList<std::pair<QString, QString>> &programNames()
{
    static const QList<std::pair<QString, QString>> list = {
        {"0001", "PROCESSO LEGISLATIVO"},
        {"0002", "GESTÃO ADMINISTRATIVA E FINANCEIRA"},
        {"0003", "PROTEÇÃO SOCIAL BÁSICA"},
        {"0004", "CRIANÇA E ADOLESCENTE CIDADÃOS"},
        {"0010", "ATENÇÃO BÁSICA À SAÚDE"},
        {"0011", "MÉDIA E ALTA COMPLEXIDADE"},
        {"0012", "VIGILÂNCIA EM SAÚDE"},
        {"0020", "ENSINO FUNDAMENTAL DE QUALIDADE"},
        {"0021", "EDUCAÇÃO INFANTIL"},
        {"0022", "ALIMENTAÇÃO ESCOLAR"},
        {"0023", "CULTURA E TRADIÇÃO"},
        {"0030", "INFRAESTRUTURA URBANA"},
        {"0031", "CIDADE LIMPA"},
        {"0032", "ILUMINAÇÃO PÚBLICA"},
        {"0033", "ESTRADAS VICINAIS"},
        {"0040", "DESENVOLVIMENTO RURAL"},
        {"0041", "MEIO AMBIENTE SUSTENTÁVEL"},
        {"0050", "PREVIDÊNCIA DO SERVIDOR"},
        {"0060", "SANEAMENTO BÁSICO"},
        {"0099", "ENCARGOS ESPECIAIS"},
    };
    return list;
}

// Thirty action names, one for each budget line in unitDefs, because each fourth code occurs on
// exactly one line.
const QList<std::pair<QString, QString>> &actionNames()
{
    static const QList<std::pair<QString, QString>> list = {
        {"0001", "AMORTIZAÇÃO E ENCARGOS DA DÍVIDA FUNDADA"},
        {"0002", "SENTENÇAS JUDICIAIS, INDENIZAÇÕES E OBRIGAÇÕES DIVERSAS"},
        {"0003", "INATIVOS E PENSIONISTAS DO TESOURO MUNICIPAL"},
        {"1001", "CONSTRUÇÃO, AMPLIAÇÃO E REFORMA DE ESCOLAS"},
        {"1003", "CONSTRUÇÃO E REFORMA DE UNIDADES BÁSICAS DE SAÚDE"},
        {"1010", "PAVIMENTAÇÃO E DRENAGEM DE VIAS URBANAS"},
        {"2001", "MANUTENÇÃO DAS ATIVIDADES DA CÂMARA MUNICIPAL"},
        {"2002", "MANUTENÇÃO DO GABINETE DO PREFEITO"},
        {"2003", "MANUTENÇÃO DA SECRETARIA DE ADMINISTRAÇÃO"},
        {"2004", "ADMINISTRAÇÃO FINANCEIRA E TRIBUTÁRIA"},
        {"2005", "SESSÕES LEGISLATIVAS EXTRAORDINÁRIAS"},
        {"2010", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"},
        {"2011", "MANUTENÇÃO DA EDUCAÇÃO INFANTIL - CRECHES E PRÉ-ESCOLAS"},
        {"2012", "MERENDA ESCOLAR"},
        {"2013", "APOIO ÀS MANIFESTAÇÕES CULTURAIS E ÀS FESTAS JUNINAS"},
        {"2014", "REMUNERAÇÃO DOS PROFISSIONAIS DO MAGISTÉRIO - FUNDEB 60%"},
        {"2015", "MANUTENÇÃO DO ENSINO COM RECURSOS DO FUNDEB 40%"},
        {"2020", "MANUTENÇÃO DA ATENÇÃO BÁSICA E DO PROGRAMA SAÚDE DA FAMÍLIA"},
        {"2021", "ASSISTÊNCIA HOSPITALAR E AMBULATORIAL"},
        {"2022", "VIGILÂNCIA EPIDEMIOLÓGICA E SANITÁRIA"},
        {"2030", "MANUTENÇÃO DO CENTRO DE REFERÊNCIA DE ASSISTÊNCIA SOCIAL - CRAS"},
        {"2031", "ATENDIMENTO À CRIANÇA E AO ADOLESCENTE"},
        {"2040", "COLETA DE LIXO E LIMPEZA PÚBLICA"},
        {"2041", "MANUTENÇÃO DA ILUMINAÇÃO PÚBLICA"},
        {"2042", "CONSERVAÇÃO DE ESTRADAS VICINAIS"},
        {"2050", "APOIO AO PEQUENO PRODUTOR RURAL"},
        {"2051", "PRESERVAÇÃO DAS NASCENTES E MATAS CILIARES"},
        {"2060", "OPERAÇÃO E MANUTENÇÃO DO SISTEMA DE ÁGUA E ESGOTO"},
        {"2070", "PAGAMENTO DE APOSENTADORIAS E PENSÕES"},
        {"2071", "ADMINISTRAÇÃO DO REGIME PRÓPRIO DE PREVIDÊNCIA"},
    };
    return list;
}

// Ten fund source codes. Together they cover every fifth code of the budget lines and every fund
// source in revenueDefs. 101, 102 and 119 appear only on budget lines, 301 and 501 only on revenue
// lines, and the rest on both.
const QList<std::pair<QString, QString>> &fundSourceNames()
{
    static const QList<std::pair<QString, QString>> list = {
        {"001", "RECURSOS ORDINÁRIOS"},
        {"101", "RECEITAS DE IMPOSTOS E TRANSFERÊNCIAS - EDUCAÇÃO (25%)"},
        {"102", "RECEITAS DE IMPOSTOS E TRANSFERÊNCIAS - SAÚDE (15%)"},
        {"118", "FUNDEB - 60% REMUNERAÇÃO DOS PROFISSIONAIS DO MAGISTÉRIO"},
        {"119", "FUNDEB - 40% OUTRAS DESPESAS"},
        {"122", "TRANSFERÊNCIAS DO SALÁRIO-EDUCAÇÃO"},
        {"214", "TRANSFERÊNCIAS FUNDO A FUNDO DO SUS - UNIÃO"},
        {"301", "CONVÊNIOS COM A UNIÃO"},
        {"401", "RECURSOS DO REGIME PRÓPRIO DE PREVIDÊNCIA"},
        {"501", "OPERAÇÕES DE CRÉDITO"},
    };
    return list;
}

// Revenue lines: codre, name and codTce come first, and codTce is empty on the two lines not yet
// mapped. The trailing fundebDeduction flag is written out as true on six lines and omitted on all
// others.
const QList<RevenueDef> &revenueDefs()
{
    using P = RevenuePattern;
    // "1325.01.00.00" appears on three lines, each with a different value in the fifth column, so
    // codre alone does not identify a revenue line. In courtRevenueCodes the three collapse into
    // the single court code "13250100".
    static const QList<RevenueDef> list = {
        {"1112.02.00.00", "IMPOSTO PREDIAL E TERRITORIAL URBANO - IPTU", "11120200", 3.0, 1, 0,
         "001", "", P::Property},
        {"1112.04.31.00", "IRRF SOBRE RENDIMENTOS DO TRABALHO", "11120431", 1.5, 1, 0, "001", "",
         P::Monthly},
        {"1112.08.00.00", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS - ITBI", "11120800", 1.0, 1, 0,
         "001", "", P::Daily},
        {"1113.05.00.00", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA - ISS", "11130500", 5.0, 1,
         0, "001", "", P::Daily},
        {"1121.25.00.00", "TAXA DE LICENÇA PARA FUNCIONAMENTO", "11212500", 0.4, 1, 0, "001", "",
         P::Daily},
        // Codes the accountant has not mapped to the court's table yet.
        {"1122.90.00.00", "OUTRAS TAXAS PELA PRESTAÇÃO DE SERVIÇOS", "", 0.2, 1, 0, "001", "",
         P::Daily},
        {"1230.00.00.00", "CONTRIB. PARA O CUSTEIO DA ILUMINAÇÃO PÚBLICA", "12300000", 1.5, 1, 0,
         "001", "", P::Weekly},
        {"1325.01.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "13250100", 0.6, 1, 0, "001", "",
         P::Monthly},
        {"1600.13.00.00", "SERVIÇOS ADMINISTRATIVOS", "16001300", 0.2, 1, 0, "001", "", P::Daily},
        {"1721.01.02.00", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS", "17210102", 28.0, 1,
         0, "001", "", P::Decendial, true},
        {"1721.01.05.00", "COTA-PARTE DO IMPOSTO TERRITORIAL RURAL - ITR", "17210105", 0.2, 1, 0,
         "001", "", P::Monthly, true},
        {"1721.33.00.00", "TRANSFERÊNCIAS DO SUS - FUNDO A FUNDO", "17213300", 7.0, 1, 1, "214", "",
         P::Monthly},
        {"1721.35.00.00", "TRANSFERÊNCIAS DO SALÁRIO-EDUCAÇÃO", "17213500", 1.2, 1, 3, "122", "",
         P::Monthly},
        {"1721.36.00.00", "TRANSFERÊNCIA FINANCEIRA DO ICMS - LC 87/96", "17213600", 0.3, 1, 0,
         "001", "", P::Monthly, true},
        {"1722.01.01.00", "COTA-PARTE DO ICMS", "17220101", 18.0, 1, 0, "001", "", P::Weekly, true},
        {"1722.01.02.00", "COTA-PARTE DO IPVA", "17220102", 2.0, 1, 0, "001", "", P::Weekly, true},
        {"1722.01.04.00", "COTA-PARTE DO IPI SOBRE EXPORTAÇÃO", "17220104", 0.3, 1, 0, "001", "",
         P::Monthly, true},
        {"1722.01.13.00", "COTA-PARTE DA CIDE", "17220113", 0.1, 1, 0, "001", "", P::Monthly},
        {"1724.01.00.00", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB", "17240100", 14.0, 1, 3, "118", "",
         P::Weekly},
        {"1761.01.00.00", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO", "17610100", 1.0, 1, 0, "301", "",
         P::Monthly},
        {"1911.38.00.00", "MULTAS E JUROS DE MORA DE TRIBUTOS", "19113800", 0.3, 1, 0, "001", "",
         P::Daily},
        {"1931.11.00.00", "RECEITA DA DÍVIDA ATIVA DO IPTU", "19311100", 0.8, 1, 0, "001", "",
         P::Daily},
        {"1990.99.00.00", "OUTRAS RECEITAS CORRENTES", "", 0.2, 1, 0, "001", "", P::Monthly},
        {"2110.00.00.00", "OPERAÇÕES DE CRÉDITO INTERNAS", "21100000", 1.0, 1, 0, "501", "",
         P::Monthly},
        {"2471.00.00.00", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO - CAPITAL", "24710000", 1.5, 1, 0,
         "301", "", P::Monthly},
        // The water utility.
        {"1600.02.01.00", "SERVIÇOS DE ABASTECIMENTO DE ÁGUA", "16000201", 4.0, 3, 0, "001", "",
         P::Daily},
        {"1325.01.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "13250100", 0.1, 3, 0, "001", "",
         P::Monthly},
        // The pension institute.
        {"1210.29.07.00", "CONTRIBUIÇÃO DO SERVIDOR ATIVO CIVIL PARA O RPPS", "12102907", 2.0, 4, 0,
         "401", "CS", P::Monthly},
        {"1210.29.09.00", "CONTRIBUIÇÃO DO SERVIDOR INATIVO PARA O RPPS", "12102909", 0.2, 4, 0,
         "401", "CS", P::Monthly},
        {"1210.29.01.00", "CONTRIBUIÇÃO PATRONAL PARA O RPPS", "12102901", 2.8, 4, 0, "401", "",
         P::Monthly},
        {"1922.10.00.00", "COMPENSAÇÃO FINANCEIRA ENTRE O RGPS E O RPPS", "19221000", 0.3, 4, 0,
         "401", "CF", P::Monthly},
        {"1325.01.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "13250100", 0.8, 4, 0, "401", "",
         P::Monthly},
    };
    return list;
}

namespace
{

// Names a summary code, one that stands above leaves. A code found in the table keeps its fixed
// name; any other gets a generated one. "97210000" is absent and becomes "DEDUÇÕES DA RECEITA -
// GRUPO 97210000"; "19200000" is absent too and becomes "RECEITAS - GRUPO 19200000".
QString summaryName(const QString &code)
{
    // Eight-digit codes padded with zeros, one per level of the tree, from "10000000" down to
    // six-digit groups such as "11120400".
    static const QMap<QString, QString> names = {
        {"10000000", "RECEITAS CORRENTES"},
        {"11000000", "RECEITA TRIBUTÁRIA"},
        {"11100000", "IMPOSTOS"},
        {"11120000", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
        {"11120400", "IMPOSTO SOBRE A RENDA E PROVENTOS DE QUALQUER NATUREZA"},
        {"11130000", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
        {"11200000", "TAXAS"},
        {"11210000", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA"},
        {"11220000", "TAXAS PELA PRESTAÇÃO DE SERVIÇOS"},
        {"12000000", "RECEITA DE CONTRIBUIÇÕES"},
        {"12100000", "CONTRIBUIÇÕES SOCIAIS"},
        {"12102900", "CONTRIBUIÇÕES PARA O REGIME PRÓPRIO DE PREVIDÊNCIA"},
        {"12300000", "CONTRIBUIÇÃO PARA O CUSTEIO DA ILUMINAÇÃO PÚBLICA"},
        {"13000000", "RECEITA PATRIMONIAL"},
        {"13200000", "RECEITAS DE VALORES MOBILIÁRIOS"},
        {"13250000", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
        {"16000000", "RECEITA DE SERVIÇOS"},
        {"17000000", "TRANSFERÊNCIAS CORRENTES"},
        {"17200000", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
        {"17210000", "TRANSFERÊNCIAS DA UNIÃO"},
        {"17210100", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
        {"17220000", "TRANSFERÊNCIAS DOS ESTADOS"},
        {"17220100", "PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
        {"17240000", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
        {"17600000", "TRANSFERÊNCIAS DE CONVÊNIOS"},
        {"19000000", "OUTRAS RECEITAS CORRENTES"},
        {"19100000", "MULTAS E JUROS DE MORA"},
        {"19300000", "RECEITA DA DÍVIDA ATIVA"},
        {"19900000", "RECEITAS DIVERSAS"},
        {"20000000", "RECEITAS DE CAPITAL"},
        {"21000000", "OPERAÇÕES DE CRÉDITO"},
        {"24000000", "TRANSFERÊNCIAS DE CAPITAL"},
        {"24700000", "TRANSFERÊNCIAS DE CONVÊNIOS"},
        {"90000000", "DEDUÇÕES DA RECEITA"},
        {"95000000", "DEDUÇÕES DA RECEITA CORRENTE"},
        {"97000000", "DEDUÇÕES DA RECEITA PARA FORMAÇÃO DO FUNDEB"},
    };
    const auto it = names.find(code);
    if (it != names.end())
        return it.value();
    // Any code starting with 9 belongs to the 95 or 97 deduction groups, so both share this
    // fallback wording.
    if (code.startsWith('9'))
        return "DEDUÇÕES DA RECEITA - GRUPO " + code;
    return "RECEITAS - GRUPO " + code;
}

} // namespace

// Builds the court's revenue table from revenueDefs. It makes one leaf per distinct court code,
// adds two extra leaves for each line flagged fundebDeduction, then adds each missing ancestor as
// a summary entry. The result is in ascending code order.
QList<CourtCode> courtRevenueCodes()
{
    // Keyed by code, so lines that share a court code keep a single entry. A later insert of the
    // same code replaces the earlier one, and the three "13250100" lines end as one leaf.
    QMap<QString, CourtCode> codes;
    QSet<QString> seen;
    auto addLeaf = [&](const QString &code, const QString &name) {
        codes.insert(code, {code, name, true});
    };
    for (const RevenueDef &r : revenueDefs()) {
        // The court's table knows every code, also those the accountant has
        // not mapped yet.
        const QString court = r.codTce.isEmpty() ? QString(r.codre).remove('.').left(8) : r.codTce;
        // For an unmapped line, the court code is codre with the dots removed, cut to eight
        // characters: "1122.90.00.00" becomes "1122900000" and then "11229000".
        addLeaf(court, r.name);
        // Each deduction code replaces the first two digits of the court code: "17220101" yields
        // "97220101" and "95220101". The six flagged lines add twelve leaves.
        if (r.fundebDeduction) {
            // Deduction codes of both schemes.
            addLeaf("97" + court.mid(2), "DEDUÇÃO DE RECEITA PARA O FUNDEB - " + r.name);
            addLeaf("95" + court.mid(2), "DEDUÇÃO DA RECEITA - " + r.name);
        }
    }
    // The keys are copied first because the loop below inserts into the same map. Each new
    // ancestor needs no expansion of its own, since the shorter cuts of the same leaf already
    // produce its ancestors.
    const QList<QString> leaves = codes.keys();
    for (const QString &leaf : leaves) {
        // Ancestors keep the first 1, 2, 3, 4 and 6 digits and pad with zeros to eight: "11120431"
        // gives "10000000", "11000000", "11100000", "11120000" and "11120400".
        for (int keep : {1, 2, 3, 4, 6}) {
            const QString parent = leaf.left(keep) + QString(8 - keep, '0');
            // A cut equal to the leaf itself is skipped, as "12300000" cut after 3 digits. An
            // existing entry is never overwritten, so a leaf never turns into a summary. For
            // deduction leaves the first cut is "90000000", which the insert below sets again with
            // the table's name.
            if (parent != leaf && !codes.contains(parent))
                codes.insert(parent, {parent, summaryName(parent), false});
        }
    }
    // "90000000" stands above both deduction groups.
    codes.insert("90000000", {"90000000", summaryName("90000000"), false});
    // values() follows key order, and the codes all have eight digits, so every summary comes
    // right before its descendants: "11000000", then "11100000", then "11120000", then "11120200".
    return codes.values();
}

// Nine bid categories, each with a description of what is bought, the item names, the expense
// elements it may be charged to and a flag. Every element named here also appears in elements().
const QList<BidCategoryDef> &bidCategories()
{
    using B = BidCategory;
    static const QList<BidCategoryDef> list = {
        {B::Stationery,
         "AQUISIÇÃO DE MATERIAL DE EXPEDIENTE PARA AS SECRETARIAS MUNICIPAIS",
         {"PAPEL SULFITE A4 - RESMA", "CANETA ESFEROGRÁFICA AZUL", "LÁPIS PRETO Nº 2",
          "GRAMPEADOR DE MESA", "PASTA SUSPENSA", "TONER PARA IMPRESSORA LASER", "CLIPES Nº 2/0",
          "ENVELOPE PARDO", "LIVRO DE ATA", "FITA ADESIVA TRANSPARENTE", "BORRACHA BRANCA",
          "CORRETIVO LÍQUIDO"},
         {E::Material},
         false},
        {B::Food,
         "AQUISIÇÃO DE GÊNEROS ALIMENTÍCIOS PARA A MERENDA ESCOLAR",
         {"ARROZ TIPO 1 - PACOTE 5 KG", "FEIJÃO CARIOCA - PACOTE 1 KG", "LEITE EM PÓ INTEGRAL",
          "CARNE BOVINA DE 2ª", "FRANGO CONGELADO", "ÓLEO DE SOJA 900 ML", "AÇÚCAR CRISTAL",
          "MACARRÃO ESPAGUETE", "BISCOITO CREAM CRACKER", "BANANA PRATA", "FARINHA DE MANDIOCA"},
         {E::Material, E::Distribution},
         false},
        {B::Fuel,
         "FORNECIMENTO DE COMBUSTÍVEIS PARA A FROTA MUNICIPAL",
         {"GASOLINA COMUM", "ÓLEO DIESEL S-10", "ETANOL HIDRATADO", "ÓLEO LUBRIFICANTE 15W40"},
         {E::Material},
         true},
        {B::Medicines,
         "AQUISIÇÃO DE MEDICAMENTOS DA FARMÁCIA BÁSICA",
         {"DIPIRONA SÓDICA 500 MG", "AMOXICILINA 500 MG", "PARACETAMOL 750 MG", "LOSARTANA 50 MG",
          "METFORMINA 850 MG", "OMEPRAZOL 20 MG", "SORO FISIOLÓGICO 0,9%",
          "SERINGA DESCARTÁVEL 5 ML", "LUVA DE PROCEDIMENTO"},
         {E::Material},
         false},
        {B::Building,
         "AQUISIÇÃO DE MATERIAL DE CONSTRUÇÃO PARA MANUTENÇÃO DE PRÉDIOS PÚBLICOS",
         {"CIMENTO PORTLAND 50 KG", "AREIA MÉDIA - M³", "TIJOLO CERÂMICO 8 FUROS",
          "TINTA LÁTEX 18 L", "TUBO PVC 100 MM", "VERGALHÃO 3/8", "TELHA DE FIBROCIMENTO"},
         {E::Material},
         false},
        {B::Equipment,
         "AQUISIÇÃO DE EQUIPAMENTOS E MATERIAL PERMANENTE",
         {"COMPUTADOR DESKTOP", "IMPRESSORA MULTIFUNCIONAL", "AR-CONDICIONADO SPLIT 12.000 BTUS",
          "CADEIRA GIRATÓRIA", "MESA DE ESCRITÓRIO", "ARMÁRIO DE AÇO", "GELADEIRA 300 L",
          "BEBEDOURO INDUSTRIAL"},
         {E::Equipment},
         false},
        {B::Services,
         "CONTRATAÇÃO DE EMPRESA PARA PRESTAÇÃO DE SERVIÇOS DE LIMPEZA, CONSERVAÇÃO E MANUTENÇÃO",
         {"SERVIÇO DE LIMPEZA DE PRÉDIOS PÚBLICOS", "COLETA DE RESÍDUOS SÓLIDOS",
          "MANUTENÇÃO PREVENTIVA DE VEÍCULOS", "LOCAÇÃO DE VEÍCULOS COM MOTORISTA",
          "MANUTENÇÃO DA ILUMINAÇÃO PÚBLICA"},
         {E::ServicesPj, E::Outsourcing},
         true},
        {B::Works,
         "CONTRATAÇÃO DE EMPRESA DE ENGENHARIA PARA EXECUÇÃO DE OBRA",
         {"PAVIMENTAÇÃO EM PARALELEPÍPEDO", "DRENAGEM PLUVIAL", "CONSTRUÇÃO DE SALAS DE AULA",
          "REFORMA DA UNIDADE BÁSICA DE SAÚDE", "AMPLIAÇÃO DA REDE DE ÁGUA"},
         {E::Works},
         true},
        {B::Tic,
         "LOCAÇÃO DE SISTEMAS DE GESTÃO PÚBLICA E SERVIÇOS DE INTERNET",
         {"LICENÇA DE USO DE SISTEMA DE CONTABILIDADE", "LINK DE INTERNET DEDICADO",
          "HOSPEDAGEM DO PORTAL DA TRANSPARÊNCIA"},
         {E::Tic},
         true},
    };
    return list;
}

// Six municipalities, each with a name, a state abbreviation, two numeric codes and a district.
// Two names hold an apostrophe and one a hyphen.
const QList<CityDef> &cities()
{
    static const QList<CityDef> list = {
        {"NOVA ESPERANÇA D'OESTE", "SE", "49000", "280671", "CENTRO"},
        {"SÃO BENEDITO DO JATOBÁ", "PI", "64900", "221145", "CENTRO"},
        {"SANTA RITA DAS GRAÇAS", "MG", "37500", "315362", "CENTRO"},
        {"CONCEIÇÃO DO RIBEIRÃO", "BA", "44900", "290889", "CENTRO"},
        {"PORTO DAS ÁGUAS CLARAS", "MA", "65900", "210743", "CENTRO"},
        {"SÃO JOSÉ D'ALÉM-RIO", "GO", "75800", "521987", "CENTRO"},
    };
    return list;
}

// Thirty male first names, several with accented letters.
const QStringList &firstNamesMale()
{
    static const QStringList list = {
        "JOSÉ",    "JOÃO",   "ANTÔNIO",  "FRANCISCO", "CARLOS",    "PAULO",  "PEDRO",   "LUCAS",
        "LUIZ",    "MARCOS", "LUÍS",     "GABRIEL",   "RAFAEL",    "DANIEL", "MARCELO", "BRUNO",
        "EDUARDO", "FELIPE", "RAIMUNDO", "RODRIGO",   "SEBASTIÃO", "ANDRÉ",  "FÁBIO",   "MÁRCIO",
        "JOAQUIM", "CÍCERO", "SÉRGIO",   "VINÍCIUS",  "JOSUÉ",     "ELIÉZER"};
    return list;
}

// Thirty female first names.
const QStringList &firstNamesFemale()
{
    static const QStringList list = {"MARIA",     "ANA",    "FRANCISCA", "ANTÔNIA",  "ADRIANA",
                                     "JULIANA",   "MÁRCIA", "FERNANDA",  "PATRÍCIA", "ALINE",
                                     "SANDRA",    "CAMILA", "AMANDA",    "BRUNA",    "JÉSSICA",
                                     "LETÍCIA",   "JÚLIA",  "LUCIANA",   "VANESSA",  "MARIANA",
                                     "CONCEIÇÃO", "GRAÇA",  "TEREZINHA", "CLÁUDIA",  "SÔNIA",
                                     "LÚCIA",     "RAQUEL", "DÉBORA",    "ÂNGELA",   "INÊS"};
    return list;
}

// Forty-seven surnames. Several hold an apostrophe, such as D'ÁVILA, or non-ASCII letters, so
// anything that writes them into files or SQL text has to cope with quotes and accents.
const QStringList &surnames()
{
    static const QStringList list = {
        "SILVA",     "SANTOS",     "OLIVEIRA",   "SOUZA",     "RODRIGUES", "FERREIRA", "ALVES",
        "PEREIRA",   "LIMA",       "GOMES",      "COSTA",     "RIBEIRO",   "MARTINS",  "CARVALHO",
        "ALMEIDA",   "LOPES",      "SOARES",     "FERNANDES", "VIEIRA",    "BARBOSA",  "ROCHA",
        "DIAS",      "NASCIMENTO", "ANDRADE",    "MOREIRA",   "NUNES",     "MARQUES",  "MACHADO",
        "MENDES",    "FREITAS",    "CARDOSO",    "RAMOS",     "GONÇALVES", "SANTANA",  "TEIXEIRA",
        "ARAÚJO",    "CONCEIÇÃO",  "ASSUNÇÃO",   "D'ÁVILA",   "D'ALMEIDA", "D'ARC",    "BRAGANÇA",
        "GUIMARÃES", "MAGALHÃES",  "CONSTÂNCIO", "PIAUÍ",     "JATOBÁ"};
    return list;
}

// Fifteen streets. "TRAVESSA D'AJUDA" holds an apostrophe and "RODOVIA BR-101, KM 12" a comma,
// which matters to any comma-separated output.
const QStringList &streets()
{
    static const QStringList list = {
        "RUA DAS FLORES",      "AVENIDA GETÚLIO VARGAS", "RUA SETE DE SETEMBRO", "PRAÇA DA MATRIZ",
        "RUA DO COMÉRCIO",     "AVENIDA BRASIL",         "RUA SÃO JOÃO",         "TRAVESSA D'AJUDA",
        "RUA JOSÉ DE ALENCAR", "RUA TIRADENTES",         "AVENIDA DOM PEDRO II", "RUA DA CONCEIÇÃO",
        "RUA PADRE CÍCERO",    "RUA QUINZE DE NOVEMBRO", "RODOVIA BR-101, KM 12"};
    return list;
}

// Ten district names.
const QStringList &districts()
{
    static const QStringList list = {"CENTRO",           "SÃO JOSÉ",
                                     "BOA VISTA",        "ALTO DA COLINA",
                                     "JARDIM PRIMAVERA", "VILA NOVA",
                                     "SANTA TEREZINHA",  "PARQUE DAS ÁRVORES",
                                     "ZONA RURAL",       "CONJUNTO JOÃO PAULO II"};
    return list;
}

// Twenty-five words for company names, a few with apostrophes.
const QStringList &companyWords()
{
    static const QStringList list = {"SÃO JORGE",    "BOA VISTA",     "NOSSA SENHORA APARECIDA",
                                     "PADRE CÍCERO", "D'OURO",        "NORDESTE",
                                     "SERTÃO",       "PLANALTO",      "ESPERANÇA",
                                     "UNIÃO",        "PROGRESSO",     "VITÓRIA",
                                     "ALIANÇA",      "IPÊ",           "JACARANDÁ",
                                     "ARAÇÁ",        "CARNAÚBA",      "BOM JESUS",
                                     "SANTA LUZIA",  "TRÊS IRMÃOS",   "ÁGUA VIVA",
                                     "D'ÁVILA",      "IRMÃOS ARAÚJO", "CENTRAL",
                                     "MODELO"};
    return list;
}

// Sixteen trades for company names.
const QStringList &companyTrades()
{
    static const QStringList list = {"COMERCIAL",
                                     "DISTRIBUIDORA",
                                     "CONSTRUTORA",
                                     "AUTO PEÇAS",
                                     "PAPELARIA",
                                     "FARMÁCIA",
                                     "POSTO DE COMBUSTÍVEIS",
                                     "MERCADINHO",
                                     "INFORMÁTICA",
                                     "TRANSPORTES",
                                     "SERVIÇOS MÉDICOS",
                                     "LIMPEZA E CONSERVAÇÃO",
                                     "ENGENHARIA",
                                     "MATERIAIS DE CONSTRUÇÃO",
                                     "GRÁFICA E EDITORA",
                                     "LOCADORA DE VEÍCULOS"};
    return list;
}

const QStringList &companySuffixes()
{
    // "LTDA" is listed twice, so any pick by index over the list lands on it twice as often as on
    // each other suffix.
    static const QStringList list = {"LTDA",   "LTDA",       "LTDA - ME", "ME",
                                     "EIRELI", "LTDA - EPP", "S/A"};
    return list;
}

// January sits at index 0, so month m is at m - 1.
const QStringList &monthNames()
{
    static const QStringList list = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                     "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                     "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};
    return list;
}

QString formatCnpj(const QString &d)
{
    // Applies the usual mask to 14 digits: "11222333000181" becomes "11.222.333/0001-81". The
    // input is not checked: a shorter string leaves empty pieces between the punctuation, and
    // characters past the fourteenth are dropped.
    return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' +
           d.mid(12, 2);
}

QString formatCpf(const QString &d)
{
    // Applies the mask to 11 digits: "12345678909" becomes "123.456.789-09". Characters past the
    // eleventh are dropped.
    return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}

namespace
{

int digitAt(const QString &s, int i)
{
    // QChar::digitValue gives the value of a decimal digit and -1 for any other character. i must
    // be below s.size().
    return s.at(i).digitValue();
}

} // namespace

// Appends the two modulo-11 check digits to a 12-digit CNPJ base and returns 14 digits. For
// "112223330001" the result is "11222333000181".
QString cnpjWithCheckDigits(const QString &base12)
{
    // Weights for the first check digit, one per base digit.
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // Weights for the second check digit, which also covers the first check digit in position 13.
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    QString s = base12;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitAt(s, i) * w1[i];
    // A remainder of 0 or 1 gives 11 or 10, and both are written as 0. For the example base the
    // sum is 102, the remainder 3, and the digit 11 - 3 = 8.
    int d = 11 - sum % 11;
    s += QString::number(d >= 10 ? 0 : d);
    sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += digitAt(s, i) * w2[i];
    // The second round over "1122233300018" sums to 120; the remainder 10 gives 11 - 10 = 1.
    d = 11 - sum % 11;
    s += QString::number(d >= 10 ? 0 : d);
    return s;
}

// Appends two check digits to a 9-digit CPF base. For "123456789" the result is "12345678909".
QString cpfWithCheckDigits(const QString &base9)
{
    QString s = base9;
    for (int round = 0; round < 2; ++round) {
        // Taken again each round, so the second round includes the digit the first one appended.
        const int n = int(s.size());
        int sum = 0;
        // Weights run from n + 1 down to 2: 10 to 2 over nine digits in the first round, 11 to 2
        // over ten in the second. For the example the sums are 210 and 255.
        for (int i = 0; i < n; ++i)
            sum += digitAt(s, i) * (n + 1 - i);
        // 10 × sum leaves the same remainder mod 11 as -sum, so this equals 11 minus the
        // remainder, and 0 when the remainder is 0. The one two-digit result, 10, is written as 0:
        // 2100 % 11 = 10 gives 0, and 2550 % 11 = 9 gives 9.
        const int d = (sum * 10) % 11;
        s += QString::number(d == 10 ? 0 : d);
    }
    return s;
}

} // namespace quorv8::sample
