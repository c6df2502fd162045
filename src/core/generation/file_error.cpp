/*
 * Turns a failed file operation into a FileError whose Portuguese message names the file and a
 * likely cause. failed() picks the verb from the action, and reason() picks the cause: first from
 * the state of the file's folder, then from the errno, then from the platform's text.
 */
#include "core/generation/file_error.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace quorv8
{

static QString reason(const QString &path, int sysError, const QString &detail)
{
    // Folder checks come before the errno, because a missing or misplaced folder explains the
    // failure whatever errno the call gave.
    const QString folder = QFileInfo(path).absolutePath();
    const QFileInfo folderInfo(folder);
    // Something that is not a directory sits where the folder should be.
    if (folderInfo.exists() && !folderInfo.isDir())
        return QStringLiteral("\"%1\" é um arquivo, e não uma pasta")
            .arg(QDir::toNativeSeparators(folder));
    // ENOTDIR means part of the path is not a folder, so it is reported as a missing folder.
    if (!folderInfo.isDir() || sysError == ENOTDIR)
        return QStringLiteral("a pasta \"%1\" não existe").arg(QDir::toNativeSeparators(folder));
    switch (sysError) {
    // A full disk and an exhausted quota (where the platform defines EDQUOT) share one message.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("não há espaço livre no disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de gravação na pasta \"%1\"")
            .arg(QDir::toNativeSeparators(folder));
    case EROFS:
        return QStringLiteral("a pasta \"%1\" só permite leitura")
            .arg(QDir::toNativeSeparators(folder));
    default:
        break;
    }
    // The platform's text is used only for other errno values, 0 included; without that text a
    // generic message remains.
    if (!detail.isEmpty())
        return QStringLiteral("erro do sistema: %1").arg(detail);
    return QStringLiteral("erro de entrada/saída");
}

FileError FileError::failed(Action action, const QString &path, int sysError, const QString &detail)
{
    const QString shown = QDir::toNativeSeparators(path);
    QString what;
    switch (action) {
    case Action::Create:
        what = QStringLiteral("Não foi possível criar o arquivo \"%1\"");
        break;
    case Action::Write:
        what = QStringLiteral("Não foi possível gravar o arquivo \"%1\"");
        break;
    case Action::Rename:
        what = QStringLiteral("Não foi possível concluir o arquivo \"%1\"");
        break;
    case Action::Remove:
        what = QStringLiteral("Não foi possível excluir o arquivo \"%1\"");
        break;
    }
    // E.g. Write on a full disk gives: Não foi possível gravar o arquivo "X": não há espaço livre
    // no disco! with X in native separators.
    return FileError(what.arg(shown) + QStringLiteral(": ") + reason(path, sysError, detail) +
                         QStringLiteral("!"),
                     path);
}

} // namespace quorv8
