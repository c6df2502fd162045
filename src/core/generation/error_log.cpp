/*
 * Names, finds and fills the error logs that sit beside the court files. A fixed name pattern
 * gives the log's path in the output folder, and a folder scan finds an existing log in any letter
 * case. Each problem becomes one line built from its record, sequence, table, field and error
 * kind.
 */
#include "core/generation/error_log.h"

#include <QDir>
#include <QFileInfo>

namespace quorv8
{

QString errorLogName(const QString &descErro)
{
    return QStringLiteral("log_erro_") + descErro + QStringLiteral(".dat");
}

QString errorLogPath(const QString &folder, const QString &descErro)
{
    // Plain concatenation: the folder must already end with a separator or be empty, as
    // localFolderPath makes it.
    return folder + errorLogName(descErro);
}

QStringList existingErrorLogs(const QString &folder, const QString &descErro)
{
    QStringList found;
    const QString exact = errorLogPath(folder, descErro);
    // The exact name goes first when it exists, so findErrorLog returns it before other casings.
    if (QFileInfo(exact).isFile())
        found << exact;
    const QString name = errorLogName(descErro);
    // An empty folder means the current directory, and the entries found there come back as bare
    // names.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        // Adds names that equal the log's name except for letter case; the exact name was handled
        // above.
        if (entry != name && entry.compare(name, Qt::CaseInsensitive) == 0)
            found << folder + entry;
    }
    return found;
}

QString findErrorLog(const QString &folder, const QString &descErro)
{
    const QStringList logs = existingErrorLogs(folder, descErro);
    return logs.isEmpty() ? QString() : logs.first();
}

QString errorDescription(int erro)
{
    switch (erro) {
    case 1:
        return QStringLiteral("Campo Vazio");
    case 2:
        return QStringLiteral("Tabela Vazia");
    case 3:
        return QStringLiteral("Registro não Encontrado");
    case 4:
        return QStringLiteral("Informação do Registro Inválida");
    case 5:
        return QStringLiteral("Código da Receita não pode Receber Movimento");
    case 6:
        return QStringLiteral("Receita Realizada no Exercício inferior a do Bimestre");
    case 7:
        return QStringLiteral("Receita não encontrada na Tabela do QUORV");
    default:
        return QString();
    }
}

QString errorLogLine(const QString &reg, qint64 seq, const QString &tabela, const QString &campo,
                     int erro)
{
    const QString start =
        QStringLiteral("Registro:") + reg + QStringLiteral(" Sequência:") + QString::number(seq);
    // Kind 7 has its own wording, with the tabela text after "Nº", e.g. campo "Receita" and tabela
    // "1234" give "... Erro: Receita Nº 1234 Inválido".
    if (erro == 7) {
        return start + QStringLiteral(" Erro: ") + campo + QStringLiteral(" Nº ") + tabela +
               QStringLiteral(" Inválido");
    }
    // E.g. reg "10", seq 5, campo "CPF", erro 1 give "Registro:10 Sequência:5 Erro:1 Descrição do
    // Erro: Campo Vazio(Campo:CPF)"; a kind outside 1 to 7 leaves the description empty.
    return start + QStringLiteral(" Erro:") + QString::number(erro) +
           QStringLiteral(" Descrição do Erro: ") + errorDescription(erro) +
           QStringLiteral("(Campo:") + campo + u')';
}

} // namespace quorv8
