#pragma once

// The error log written beside a court file: one line per data problem.

#include <QString>
#include <QStringList>

namespace quorv8
{

// "log_erro_" + name + ".dat": the one place that names a log.
QString errorLogName(const QString &descErro);
// The log's path in the (normalised) output folder.
QString errorLogPath(const QString &folder, const QString &descErro);
// The log that exists in the folder for that file, whatever the case of its
// name ("LOG_ERRO_DES0112S.dat" written elsewhere is found too); empty when
// there is none.
QString findErrorLog(const QString &folder, const QString &descErro);
// Every file in the folder that is that log, in any letter case.
QStringList existingErrorLogs(const QString &folder, const QString &descErro);

// Description of an error kind; empty for kinds outside 1 to 7.
QString errorDescription(int erro);
// The log line, without its line end.
QString errorLogLine(const QString &reg, qint64 seq, const QString &tabela, const QString &campo,
                     int erro);

} // namespace quorv8
