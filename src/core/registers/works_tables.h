#pragma once

// The persistent fields of the works registers and their pick lists, in
// the order of the in-memory tables (which is also the grids' column
// order), and the SQL the windows run.

#include "core/data/field.h"

#include <QList>

namespace quorv8::works
{

QList<FieldDef> obraFields();      // QUORV_OBRA
QList<FieldDef> contObraFields();  // QUORV_CONTOBRA
QList<FieldDef> acompObraFields(); // QUORV_ACOMPOBRA
QList<FieldDef> aditObraFields();  // QUORV_ADITOBRA
QList<FieldDef> empresaFields();   // TABEMPRESA as its pick list shows it

// SELECT texts of the registers (newest code first) and of the pick lists.
extern const char *const kSelectObra;
extern const char *const kSelectContObra;
extern const char *const kSelectAcompObra;
extern const char *const kSelectAditObra;
extern const char *const kSelectEmpresas;

// Key checks: one parameter, the typed key.
extern const char *const kCheckEmpresa;
extern const char *const kCheckObra;
extern const char *const kCheckContObra;

// Situation codes of a follow-up, as the radio group lists them.
QStringList situacoesObra();

} // namespace quorv8::works
