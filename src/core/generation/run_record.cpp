/*
 * Builds the Portuguese report of a run from a RunRecord. It first lists the court files written
 * and any file left unfinished. Only when some annex field is filled does it go on to say what
 * happened to each annex group in the SIAI database.
 */
#include "core/generation/run_record.h"

namespace quorv8
{

// Turns annex numbers into two-digit names joined by commas, so {6, 13} becomes "Anexo 06, Anexo
// 13"; an empty list gives an empty string.
static QString annexList(const QList<int> &annexes)
{
    QStringList names;
    for (int a : annexes)
        names << QStringLiteral("Anexo %1").arg(a, 2, 10, QChar(u'0'));
    return names.join(QStringLiteral(", "));
}

QString RunRecord::summary() const
{
    QStringList lines;
    if (filesWritten.isEmpty())
        lines << QStringLiteral("Nenhum arquivo foi gravado nesta geração.");
    else
        lines << QStringLiteral("Arquivos gravados nesta geração: %1.")
                     .arg(filesWritten.join(QStringLiteral(", ")));
    if (!fileInProgress.isEmpty())
        lines << QStringLiteral("O arquivo %1, em andamento, não foi concluído; o anterior e o "
                                "seu log, se havia, continuam como estavam.")
                     .arg(fileInProgress);

    // With every annex field empty the whole import part is left out, so a run that only wrote
    // files never reports "Nenhum anexo foi gravado".
    const bool anyImport = !annexesImported.isEmpty() || !annexesUnchanged.isEmpty() ||
                           !failedBlock.isEmpty() || !annexesNotRun.isEmpty();
    if (!anyImport)
        return lines.join(u'\r');
    if (annexesImported.isEmpty())
        lines << QStringLiteral("Nenhum anexo foi gravado no Siai.");
    else
        lines << QStringLiteral("Gravados no Siai: %1.").arg(annexList(annexesImported));
    if (!annexesUnchanged.isEmpty())
        lines << QStringLiteral("Mantidos no Siai como estavam: %1.")
                     .arg(annexList(annexesUnchanged));
    if (!failedBlock.isEmpty())
        lines << QStringLiteral("Desfeito, o Siai continua com os valores que tinha: %1.")
                     .arg(failedBlock);
    if (!annexesNotRun.isEmpty())
        lines << QStringLiteral("Não importados: %1.").arg(annexList(annexesNotRun));
    return lines.join(u'\r');
}

} // namespace quorv8
