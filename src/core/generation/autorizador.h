#pragma once

// Who authorises the expenses of a budget unit on a given day.

#include "core/db/firebird.h"

#include <QHash>
#include <QString>
#include <QVariantList>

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
    // One of the four queries with the first row of its last answer: the
    // name, position and taxpayer number of a unit ask the same questions,
    // so each is asked once.
    struct Lookup {
        Lookup(db::Connection &conexao, const QString &sql) : q(conexao, sql) {}
        db::Statement q;
        bool asked = false;
        QVariantList params;
        QHash<QString, QString> row; // upper-case column → value as read
    };
    static QString firstRow(Lookup &l, const QVariantList &params, const QString &column);

    Lookup m_porPeriodo;
    Lookup m_porUnidade;
    Lookup m_porEntidade;
    Lookup m_padrao;
};

} // namespace quorv8
