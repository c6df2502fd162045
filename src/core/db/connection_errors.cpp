/*
 * Turns Firebird errors into Portuguese messages for the user and decides which errors mean that
 * an open connection is gone. Both explanation functions first call serverOfDatabase to find the
 * host part of the database name, so the message can name the server, and then append the engine's
 * own text on a new line. Each error is classified by its GDS code first, with case-insensitive
 * substring matches on the message text (through hasAny) as a fallback when the code alone does
 * not decide.
 */
#include "core/db/connection_errors.h"

#include <ibase.h>

namespace quorv8::db
{

namespace
{

// True as soon as one needle occurs anywhere in text, ignoring case; an empty needle list gives
// false.
bool hasAny(const QString &text, std::initializer_list<const char *> needles)
{
    for (const char *n : needles)
        if (text.contains(QLatin1String(n), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString serverOfDatabase(const QString &database)
{
    QString name = database.trimmed();
    // URL style: inet://host[:port]/path, inet4://, inet6://, wnet://.
    const qsizetype scheme = name.indexOf(QLatin1String("://"));
    // A "://" found at position 0 is not taken as a scheme, so such a name falls through to the
    // checks below.
    if (scheme > 0) {
        const QString rest = name.mid(scheme + 3);
        const qsizetype slash = rest.indexOf(u'/');
        QString host = slash < 0 ? rest : rest.left(slash);
        if (host.startsWith(u'['))
            return host.mid(1, host.indexOf(u']') - 1);
        // A colon after the host separates the port: "srv:3050" becomes "srv".
        const qsizetype colon = host.indexOf(u':');
        return colon < 0 ? host : host.left(colon);
    }
    // Windows UNC name: \\host\path.
    if (name.startsWith(QLatin1String("\\\\"))) {
        // With no backslash after the leading pair, everything after the pair is the host.
        const qsizetype end = name.indexOf(u'\\', 2);
        return end < 0 ? name.mid(2) : name.mid(2, end - 2);
    }
    const qsizetype colon = name.indexOf(u':');
    // No colon, or a drive letter ("C:\x"): a local path.
    if (colon <= 1)
        return QString();
    QString host = name.left(colon);
    // `port` holds the position of the slash that comes before a port number, so "srv/3051"
    // becomes "srv".
    const qsizetype port = host.indexOf(u'/');
    if (port >= 0)
        host = host.left(port);
    return host;
}

// A GDS code decides first; the message texts cover errors whose first code is something else but
// whose text reports the broken link.
bool isConnectionLost(const DbError &e)
{
    const long gds = e.gdsCode();
    return gds == isc_net_read_err || gds == isc_net_write_err || gds == isc_conn_lost ||
           gds == isc_network_error || gds == isc_att_shutdown ||
           hasAny(e.message(),
                  {"Error reading data from the connection", "Error writing data to the connection",
                   "connection lost", "connection shutdown"});
}

QString explainLostConnection(const DbError &e, const QString &database)
{
    const QString server = serverOfDatabase(database);
    // Two phrasings: with a known server the user is pointed at that server; for a local name only
    // the database is named.
    const QString explanation =
        server.isEmpty()
            ? QStringLiteral("A conexão com a base de dados %1 foi perdida!").arg(database)
            : QStringLiteral("A conexão com o servidor %1 da base de dados %2 foi perdida!\n"
                             "Verifique se o servidor Firebird está em execução e acessível "
                             "pela rede.")
                  .arg(server, database);
    return explanation + u'\n' + e.message();
}

// The checks run in order and the first match wins. isc_conn_lost and a read error therefore count
// as "could not connect" here, while isc_att_shutdown falls into the "locked or in use" branch. An
// error that matches nothing gets the generic "could not open" text.
QString explainConnectionError(const DbError &e, const QString &database)
{
    const QString text = e.message();
    const long gds = e.gdsCode();
    QString explanation;

    const QString server = serverOfDatabase(database);
    if (gds == isc_network_error || gds == isc_net_connect_err || gds == isc_net_lookup_err ||
        gds == isc_conn_lost || gds == isc_net_read_err ||
        hasAny(text, {"Unable to complete network request", "Failed to establish a connection",
                      "Connection refused", "Connection shutdown",
                      "Error reading data from the connection"})) {
        explanation =
            QStringLiteral(
                "Não foi possível conectar ao servidor %1 da base de dados %2!\n"
                "Verifique se o servidor Firebird está em execução e acessível pela rede.")
                .arg(server.isEmpty() ? QStringLiteral("local") : server, database);
    } else if (gds == isc_login || hasAny(text, {"user name and password are not defined"})) {
        explanation =
            QStringLiteral("Usuário ou senha inválidos para a base de dados %1!").arg(database);
    } else if (gds == isc_shutdown || gds == isc_shutinprog || gds == isc_att_shutdown ||
               gds == isc_lock_timeout || gds == isc_lock_conflict || gds == isc_obj_in_use ||
               hasAny(text, {"\"lock\" operation", "Database already opened", "database shutdown",
                             "is in use", "lock time-out"})) {
        explanation =
            QStringLiteral(
                "A base de dados está bloqueada ou em uso exclusivo por outro processo: %1")
                .arg(database);
    } else if (hasAny(text, {"Permission denied", "Access is denied"})) {
        explanation = QStringLiteral("Sem permissão para acessar o arquivo da base de dados: %1")
                          .arg(database);
    } else if (hasAny(text, {"No such file", "cannot find the file", "cannot find the path"})) {
        // File-not-found texts are tested after the permission texts, so a message that carries
        // both is reported as a permission problem.
        explanation = QStringLiteral("Base de dados não encontrada: %1").arg(database);
    } else if (gds == isc_bad_db_format || gds == isc_io_error ||
               hasAny(text, {"is not a valid database", "File size is less than expected"})) {
        // The file is there, but the engine cannot read a database out of it:
        // empty, cut short by a failed copy, or some other kind of file.
        explanation = QStringLiteral("O arquivo da base de dados existe, mas não é uma base de "
                                     "dados Firebird utilizável (está vazio, truncado ou é de "
                                     "outro tipo): %1")
                          .arg(database);
    } else if (gds == isc_unavailable) {
        explanation =
            QStringLiteral("O Firebird não está disponível para abrir a base de dados %1!\n"
                           "Verifique a instalação do cliente Firebird.")
                .arg(database);
    } else if (gds == isc_no_priv) {
        explanation = QStringLiteral("O usuário não tem permissão para abrir a base de dados %1!")
                          .arg(database);
    } else {
        explanation = QStringLiteral("Não foi possível abrir a base de dados %1!").arg(database);
    }
    return explanation + u'\n' + text;
}

} // namespace quorv8::db
