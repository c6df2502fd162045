#pragma once

// Translation of database error texts into explanations for the user.

#include "core/interaction/interaction.h"

#include <QList>
#include <QString>
#include <functional>

namespace quorv8
{

struct ErrorBox {
    QString caption;
    MessageIcon icon = MessageIcon::Error;
    QString text;
    bool terminatesApplication = false; // the program ends after this box
};

// What TrataErros will show, decided apart from showing it.
struct ErrorDecision {
    QList<ErrorBox> boxes;
    bool handled = false;
};

// The maintenance lock of the accounting database (CADCLI's columns).
struct LockStatus {
    QString bloqBanco;
    QString bloqNome;
    QString bloqMsg;
};

// Reads the lock status; throws on any failure.
using LockStatusReader = std::function<LockStatus()>;

// Upper-cases the letters a to z only; accented letters keep their case.
QString upperAsciiLetters(const QString &text);

// A line feed, then text from start up to and including the first double
// quote (or to the end).
QString ExtraiDetalhe(const QString &text, qsizetype start);

ErrorDecision decideTrataErros(const QString &errorText, const LockStatusReader &readLock);

// Lock status over a connection of its own to the configured year's
// database (never the main window's connection).
LockStatus readLockStatus();

// Shows the explanation of a database error text; always returns true.
bool TrataErros(const QString &errorText, Interaction &ui,
                const LockStatusReader &readLock = readLockStatus);

} // namespace quorv8
