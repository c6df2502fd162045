/*
 * Builds the persistent field lists and SELECT texts that the register windows for entities, funds
 * and budget units use. Small helpers make each field from its name, type, size and required flag,
 * and each list function returns a fresh list in column order.
 */
#include "core/registers/orgao_tables.h"

namespace quorv8::orgaos
{

namespace
{

FieldDef text(const char *name, int size, bool required = false)
{
    FieldDef f(QString::fromLatin1(name), FieldType::String, size);
    f.required = required;
    return f;
}

FieldDef integer(const char *name, bool required = false)
{
    FieldDef f(QString::fromLatin1(name), FieldType::Int32);
    f.required = required;
    return f;
}

FieldDef date(const char *name)
{
    return FieldDef(QString::fromLatin1(name), FieldType::Date);
}

} // namespace

const char *const kSelectEntidade = "SELECT * FROM TABEMPRESA ORDER BY NOME ASCENDING";
const char *const kSelectFundos = "SELECT * FROM CADFUNDO ORDER BY NOMEFUNDO ASCENDING";
const char *const kSelectUnidades = "SELECT * FROM TABUNIDADE \r\nWHERE\r\nTABUNIDADE.poder <> "
                                    "'99'\r\nORDER BY NOME ASCENDING";

QList<FieldDef> entidadeFields()
{
    return {text("NOME", 80, true), text("COD_TCE", 10)};
}

QList<FieldDef> fundoFields()
{
    return {integer("FUNDO", true), text("NOMEABREVIADO", 60), text("NOMEFUNDO", 120),
            text("CGC", 20),        text("ENDERECO", 80),      text("BAIRRO", 60),
            text("CEP", 10),        text("COD_TCE", 15)};
}

// A unit is named by three required texts: PODER (2), ORGAO (3) and UNIDADE (2). Its creation law
// is kept as LEI_NUMERO and DT_LEI, beside the plain DT_INSERIR and DT_ALTERAR dates.
QList<FieldDef> unidadeFields()
{
    return {text("PODER", 2, true), text("ORGAO", 3, true), text("UNIDADE", 2, true),
            text("NOME", 60),       text("CODLO", 8),       integer("CODAUDESP"),
            date("DT_INSERIR"),     date("DT_ALTERAR"),     integer("LEI_NUMERO"),
            date("DT_LEI")};
}

} // namespace quorv8::orgaos
