#pragma once

// What the main window loads when it is first shown, shared by the window
// and the command line: the court's revenue-code file, the two accounting
// connections, the client's name and the entity list.

#include "core/data/memtable.h"
#include "core/db/firebird.h"

#include <QList>
#include <QPair>
#include <QString>

namespace quorv8
{

class Interaction;

// RetornaDiretorio("TD") + "CODRE_QUORV.XML", as the product names it.
QString revenueCodesFileName();
// The same, as this machine's file system takes it.
QString revenueCodesLocalPath();

class Sessao
{
public:
    db::Connection conexao;    // current fiscal year
    db::Connection conexaoAnt; // previous year; may stay closed
    // The court's revenue codes (CODRE, NOMRE, MOV), from CODRE_QUORV.XML.
    MemTable QrAux1;

    // Reloads QrAux1; throws DataFileError or ConfigError when it cannot.
    void reloadRevenueCodes();

    // Checks the revenue-code file; when it is missing tells the user (the
    // program must then end) and returns false.
    bool checkRevenueCodes(Interaction &ui);

    // Opens ConexaoAnt, tolerating its absence with the information box, then
    // Conexao. Returns false (after an error box) when Conexao cannot be
    // opened.
    bool openConnections(Interaction &ui);

    QString ano() const { return m_ano; }

    // CADCLI.CLNT1, the client municipality's name.
    QString clientName();
    // TABEMPRESA's entities as (code, name), in the database's order.
    QList<QPair<int, QString>> entities();
    // CADFUNDO.NOMEABREVIADO of the fund; empty when it does not exist.
    QString fundShortName(const QString &fundo);

private:
    QString m_ano;
};

} // namespace quorv8
