#pragma once

// The persistent fields and SELECT texts of the windows that keep the
// court's organ codes of entities and funds and the creation law of the
// budget units.

#include "core/data/field.h"

#include <QList>

namespace quorv8::orgaos
{

QList<FieldDef> entidadeFields(); // TABEMPRESA: NOME, COD_TCE
QList<FieldDef> fundoFields();    // CADFUNDO
QList<FieldDef> unidadeFields();  // TABUNIDADE

extern const char *const kSelectEntidade;
extern const char *const kSelectFundos;
// Units of power 99 (outside the budget) are never listed.
extern const char *const kSelectUnidades;

} // namespace quorv8::orgaos
