/*
 * Defines the field lists, SELECT texts, key checks and situation labels of the works registers
 * and their company pick list. Local helpers build each field with its type: text with a size,
 * Int32 that may be required, Fixed 15,2 for money, and dates. Each list function returns a fresh
 * list, and its order is the in-memory table's column order.
 */
#include "core/registers/works_tables.h"

#include <QStringList>

namespace quorv8::works
{

namespace
{

FieldDef text(const char *name, int size)
{
    return FieldDef(QString::fromLatin1(name), FieldType::String, size);
}

FieldDef integer(const char *name, bool required = false)
{
    FieldDef f(QString::fromLatin1(name), FieldType::Int32);
    f.required = required;
    return f;
}

// Money is an exact Fixed value with 15 digits and 2 decimals, so values read back compare equal
// to the originals.
FieldDef money(const char *name)
{
    return FieldDef(QString::fromLatin1(name), FieldType::Fixed, 15, 2);
}

FieldDef date(const char *name)
{
    return FieldDef(QString::fromLatin1(name), FieldType::Date);
}

} // namespace

// CODIGO and EMPRESA are the required fields; here EMPRESA is an integer, while QUORV_CONTOBRA
// keeps EMPRESA as text of 50.
QList<FieldDef> obraFields()
{
    return {integer("CODIGO", true),
            text("DESCRICAO", 150),
            text("OBJETIVO", 50),
            text("LOCALIZACAO", 50),
            text("CODCIDADE", 6),
            text("FONTE1", 3),
            money("VLR_FONTE1"),
            text("FONTE2", 3),
            money("VLR_FONTE2"),
            text("FONTE3", 3),
            money("VLR_FONTE3"),
            money("VLRORCAMENTO"),
            text("PROJETOEXISTENTE", 255),
            text("OBS", 100),
            integer("EMPRESA", true),
            text("MES", 2),
            text("ANO", 4)};
}

// CODIGO and CODOBRA are required; MES and ANO are texts of 2 and 4 characters, as in QUORV_OBRA.
QList<FieldDef> contObraFields()
{
    return {integer("CODIGO", true),
            integer("CODOBRA", true),
            text("SERVICO", 255),
            text("PROCLICIT", 10),
            text("EMPRESA", 50),
            text("CNPJ", 14),
            text("NUMEROCONTRATO", 50),
            money("VALORCONTRATO"),
            money("EXECUTADOEXERCICIO"),
            money("AEXECUTAR"),
            date("INICIOCONTRATO"),
            date("FIMCONTRATO"),
            text("ART", 50),
            money("ISS"),
            text("CMA", 10),
            money("INSS"),
            text("FISCALCONTRATO", 255),
            text("MES", 2),
            text("ANO", 4)};
}

// SITOBRA is one character wide.
QList<FieldDef> acompObraFields()
{
    return {integer("CODIGO", true),   integer("CODCONTOBRA", true), date("DATAEVENTO"),
            text("RESPONSAVEIS", 255), text("SITOBRA", 1),           text("JUSTIFICATIVA", 255)};
}

QList<FieldDef> aditObraFields()
{
    return {integer("CODIGO", true),
            integer("CODCONTOBRA", true),
            text("NUMEROADITIVO", 10),
            date("DATAADITIVO"),
            text("PRAZO", 100),
            text("PRAZOADITADO", 100),
            money("VALOR"),
            text("ART", 50),
            text("MOTIVO", 255),
            money("VALORADITADO")};
}

QList<FieldDef> empresaFields()
{
    // NOME is made required by hand because this file's text() helper takes no required flag.
    FieldDef nome = text("NOME", 80);
    nome.required = true;
    return {integer("EMPRESA", true), nome};
}

const char *const kSelectObra = "SELECT * FROM QUORV_OBRA ORDER BY CODIGO DESC";
const char *const kSelectContObra = "SELECT * FROM QUORV_CONTOBRA ORDER BY CODIGO DESC";
const char *const kSelectAcompObra = "SELECT * FROM QUORV_ACOMPOBRA ORDER BY CODIGO DESC";
const char *const kSelectAditObra = "SELECT * FROM QUORV_ADITOBRA ORDER BY CODIGO DESC";
// Companies are listed by ascending number, unlike the registers.
const char *const kSelectEmpresas = "SELECT EMPRESA,NOME FROM TABEMPRESA ORDER BY EMPRESA";

// Each check has a single ? parameter, which is the form registroExiste binds its value into.
const char *const kCheckEmpresa = "select empresa,nome from TABEMPRESA where empresa = ?";
const char *const kCheckObra = "select * from QUORV_OBRA where CODIGO = ?";
const char *const kCheckContObra = "select * from QUORV_CONTOBRA where CODIGO = ?";

QStringList situacoesObra()
{
    // Each label starts with its number in list order, so a label's index plus one gives that
    // number.
    return {QStringLiteral("1 - Contratada Aguardando"),
            QStringLiteral("2 - Emitido OS Augardando Inicio"),
            QStringLiteral("3 - Em Andamento Normal"),
            QStringLiteral("4 - Em Andamento Lento"),
            QStringLiteral("5 - Paralisada"),
            QStringLiteral("6 - Concluida"),
            QStringLiteral("7 - Inacabada")};
}

} // namespace quorv8::works
