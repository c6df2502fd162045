/*
 * Implements the startup steps of Sessao. It locates the revenue-code file in the TD directory,
 * checks that the file exists, and loads it into QrAux1. It opens the previous-year and
 * current-year connections, and the lookups then run their queries on conexao, so openConnections
 * must succeed before any lookup. checkRevenueCodes turns configuration errors into a warning box,
 * while reloadRevenueCodes lets its exceptions reach the caller.
 */
#include "core/shell/sessao.h"

#include "core/interaction/interaction.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"

#include <QFileInfo>

namespace quorv8
{

QString revenueCodesFileName()
{
    // RetornaDiretorio reads the configuration on every call and may throw ConfigError.
    return RetornaDiretorio(QStringLiteral("TD")) + QStringLiteral("CODRE_QUORV.XML");
}

QString revenueCodesLocalPath()
{
    return localPath(revenueCodesFileName());
}

bool Sessao::checkRevenueCodes(Interaction &ui)
{
    QString name;
    try {
        // Both calls may throw ConfigError. They are caught together, so either failure gives the
        // same warning and false.
        requireUsableConfiguration();
        name = revenueCodesFileName();
    } catch (const ConfigError &e) {
        ui.message(QStringLiteral("Atenção"), e.message(), MessageIcon::Warning);
        return false;
    }
    // Existence is checked in the local form, while the message shows the product's name.
    if (QFileInfo::exists(localPath(name)))
        return true;
    ui.message(QStringLiteral("Atenção"),
               QStringLiteral("Arquivo ") + name + QStringLiteral(" não Encontrado!!!") +
                   QStringLiteral("\r") + QStringLiteral("O Sistema será Finalizado!!!"),
               MessageIcon::Warning);
    return false;
}

void Sessao::reloadRevenueCodes()
{
    // Closed first so the load replaces the old rows.
    QrAux1.close();
    QrAux1.loadFromFile(revenueCodesLocalPath());
    QrAux1.requireFields({QStringLiteral("CODRE"), QStringLiteral("NOMRE"), QStringLiteral("MOV")});
}

bool Sessao::openConnections(Interaction &ui)
{
    QString error;
    // The previous-year failure only informs the user. Its error text is discarded, and the same
    // variable then receives the current-year error.
    if (!openConexaoAnt(conexaoAnt, &error))
        ui.message(QStringLiteral("Informação"),
                   QStringLiteral("Não existe base do Exercício Anterior, algumas importações "
                                  "não poderão ser efetuadas!!!"),
                   MessageIcon::Information);
    if (!openConexao(conexao, &error, &m_ano)) {
        ui.message(QStringLiteral("Erro"), error, MessageIcon::Error);
        return false;
    }
    return true;
}

QString Sessao::clientName()
{
    // Only the first row is read; the name is empty when the table has no rows.
    db::Statement q(conexao, QStringLiteral("select * from cadcli"));
    q.execute();
    QString name;
    if (q.next())
        name = q.value(QStringLiteral("CLNT1")).toString().trimmed();
    q.close();
    return name;
}

QList<QPair<int, QString>> Sessao::entities()
{
    QList<QPair<int, QString>> list;
    db::Statement q(conexao, QStringLiteral("SELECT * FROM TABEMPRESA"));
    q.execute();
    while (q.next())
        list.append(
            {static_cast<int>(q.value(QStringLiteral("EMPRESA")).toString().trimmed().toInt()),
             q.value(QStringLiteral("NOME")).toString().trimmed()});
    return list;
}

QString Sessao::fundShortName(const QString &fundo)
{
    db::Statement q(conexao, QStringLiteral("SELECT * FROM CADFUNDO WHERE FUNDO = ? "));
    // The trimmed fund code is bound to the '?' placeholder.
    q.execute({fundo.trimmed()});
    QString name;
    if (q.next())
        name = q.value(QStringLiteral("NOMEABREVIADO")).toString().trimmed();
    q.close();
    return name;
}

} // namespace quorv8
