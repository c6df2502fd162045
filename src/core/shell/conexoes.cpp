/*
 * Reads the configuration to decide where the accounting databases live. configuredYear validates
 * and parses Ano, and locate builds a database name from a directory code and a year offset,
 * adapting the name for the client unless a server is configured. Each year lookup first checks
 * that the configuration file exists, so a missing file is reported as such rather than as an
 * empty Ano.
 */
#include "core/shell/conexoes.h"

#include "core/shell/config.h"
#include "core/shell/diretorios.h"

#include <QDir>

namespace quorv8
{

void requireConfiguration()
{
    if (!Configuration::fileExists())
        throw ConfigError(QStringLiteral("Arquivo de configuração não encontrado: %1!")
                              .arg(QDir::toNativeSeparators(Configuration::filePath())));
}

void requireUsableConfiguration()
{
    requireConfiguration();
    if (!Configuration::read().hasSection(QStringLiteral("ZUVO")))
        throw ConfigError(
            QStringLiteral("O arquivo de configuração %1 não tem a seção [ZUVO]: está "
                           "vazio ou não é um arquivo de configuração do ZUVO!")
                .arg(QDir::toNativeSeparators(Configuration::filePath())));
    // Called only to validate Ano; its value is discarded.
    configuredYear();
}

int configuredYear()
{
    requireConfiguration();
    const QString ano = Configuration::zuvo(QStringLiteral("Ano"));
    if (ano.isEmpty())
        throw ConfigError(QStringLiteral("O exercício (chave Ano da seção ZUVO) não está "
                                         "informado no arquivo de configuração %1!")
                              .arg(QDir::toNativeSeparators(Configuration::filePath())));
    bool ok = false;
    // Example: Ano=2012 gives 2012, while Ano=20l2 leaves ok false and throws.
    const int year = ano.toInt(&ok);
    if (!ok)
        throw ConfigError(QStringLiteral("O exercício informado no arquivo de configuração "
                                         "(Ano=%1) não é um número!")
                              .arg(ano));
    return year;
}

bool isServerMode()
{
    // Any non-empty Servidor value turns server mode on.
    return !Configuration::zuvo(QStringLiteral("Servidor")).isEmpty();
}

QString clientDatabaseName(const QString &name, bool serverMode)
{
    return serverMode ? name : localPath(name);
}

namespace
{

AccountingDatabase locate(const QString &code, int yearsBack)
{
    // Example: with Ano=2012 and yearsBack 1, year is "2011" and the name ends in "ZUVO2011.FDB"
    // under the directory of the given code.
    const int y = configuredYear() - yearsBack;
    AccountingDatabase db;
    db.year = QString::number(y);
    db.name = RetornaDiretorio(code) + QStringLiteral("ZUVO") + db.year + QStringLiteral(".FDB");
    db.clientName = clientDatabaseName(db.name, isServerMode());
    return db;
}

} // namespace

AccountingDatabase locateConexao()
{
    return locate(QStringLiteral("B"), 0);
}

AccountingDatabase locateConexaoAnt()
{
    return locate(QStringLiteral("BA"), 1);
}

db::ConnectionParams accountingParams(const QString &clientName)
{
    db::ConnectionParams p; // login KVTZUVO8, dialect 3, WIN1252
    p.database = clientName;
    return p;
}

} // namespace quorv8
