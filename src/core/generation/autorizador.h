#pragma once

// Who authorises the expenses of a budget unit on a given day.

#include "core/db/firebird.h"

#include <QString>

namespace quorv8
{

// TDM.Retorna_Autorizador with its four queries prepared once, so the
// Anexo 42 writer can ask for every budget unit without preparing them
// again.
class Autorizador
{
public:
    explicit Autorizador(db::Connection &conexao);

    // `campo` "NOME", "CARGO" or "CPF" (anything else gives an empty text);
    // `data` "dd/mm/yyyy"; `entidade` 0 when none. The first source with a
    // non-blank value wins: the period register of the entity, the budget
    // unit's authoriser, the entity's officer, and for the name and position
    // the client row's default. The value is returned as read.
    QString Retorna_Autorizador(const QString &campo, const QString &data, const QString &codlo,
                                int entidade);

private:
    QString firstRow(db::Statement &q, const QVariantList &params, const QString &column);

    db::Statement m_porPeriodo;
    db::Statement m_porUnidade;
    db::Statement m_porEntidade;
    db::Statement m_padrao;
};

} // namespace quorv8
