#pragma once

// The accounting sums of Anexo 03 (monthly base of the net current
// revenue), line by line.

#include <QString>
#include <QVariantList>

namespace quorv8::siai
{

struct AccountingQuery {
    QString sql; // empty when the line has no rule
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// Lines computed by a sum (every line of the court's list but "3").
bool anexo03HasRule(const QString &line);

// Revenue collected in the month (column VALOR) and the updated forecast,
// the initial forecast plus the changes dated in the month (column SALDO),
// of the line's accounts. empresa "0" sums every entity. The month and the
// entity are parameters.
AccountingQuery anexo03Valor(const QString &line, int month, const QString &empresa);
AccountingQuery anexo03Saldo(const QString &line, int month, const QString &empresa);

// The statement line (SEQ of ANX3_RCL_P577_Dados.XML) of an Anexo 03 line;
// 0 when it has none.
int anexo03StatementSeq(const QString &line);

} // namespace quorv8::siai
