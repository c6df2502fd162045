#pragma once

#include <QString>
#include <stdexcept>

namespace quorv8
{

// A court file or error log could not be created, written, renamed or
// removed. message() is the Portuguese text for the user and names the file.
class FileError : public std::runtime_error
{
public:
    FileError(const QString &message, const QString &path)
        : std::runtime_error(message.toStdString()), m_message(message), m_path(path)
    {
    }
    QString message() const { return m_message; }
    QString path() const { return m_path; }

    enum class Action { Create, Write, Rename, Remove };

    // Builds the error for a failed file operation. `sysError` is the errno
    // of the failed call (0 when unknown) and `detail` the platform's text,
    // used when the cause is none of the usual ones.
    static FileError failed(Action action, const QString &path, int sysError,
                            const QString &detail);

private:
    QString m_message;
    QString m_path;
};

} // namespace quorv8
