#pragma once

#include <QString>
#include <stdexcept>

namespace quorv8
{

// A misuse of an in-memory table or a bad value for one of its fields. The
// text is meant for the user, in Portuguese.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A data file that cannot be read or written, or that lacks what the caller
// needs from it. The message names the file.
class DataFileError : public DataError
{
public:
    DataFileError(const QString &fileName, const QString &problem)
        : DataError(QStringLiteral("Erro no arquivo de dados \"%1\": %2").arg(fileName, problem)),
          m_fileName(fileName), m_problem(problem)
    {
    }
    QString fileName() const { return m_fileName; }
    QString problem() const { return m_problem; }

private:
    QString m_fileName;
    QString m_problem;
};

} // namespace quorv8
