/*
 * Writes one court file under a temporary name and reports it in the file list. CRIAR_ARQ clears
 * old logs and the old court file, adds a row and opens the temporary file. writeRecord appends
 * encoded lines, and FECHA_ARQ renames the file to its court name and completes the row. m_pending
 * spans from a successful open to a successful rename; the destructor and a new CRIAR_ARQ abandon
 * a file still pending.
 */
#include "core/generation/output_file.h"

#include "core/generation/error_log.h"
#include "core/generation/file_error.h"
#include "core/generation/generation_context.h"
#include "core/generation/record_encoding.h"
#include "core/text/cp1252.h"

#include <QFileInfo>
#include <cerrno>

namespace quorv8
{

// Counts '\n' bytes, adds one for a last line without its line end, then drops the first line.
// Example: "A\r\nB\r\nC" has two line ends and an open last line, so 3 lines and the result 2. An
// empty or unreadable file gives 0.
int QuantasLin(const QString &nomeDoArquivo)
{
    QFile file(nomeDoArquivo);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    char last = '\n';
    bool any = false;
    char buffer[65536];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        any = true;
        for (qint64 i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                ++lines;
        }
        last = buffer[n - 1];
    }
    if (any && last != '\n')
        ++lines; // last line without its line end
    return lines > 1 ? int(lines - 1) : 0;
}

QString fileSizeText(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("1 Kb");
    // Example: 1536 bytes is 1.5 Kb and rounds to "2 Kb"; a file under 512 bytes shows "0 Kb".
    return QString::number(qRound64(double(info.size()) / 1024.0)) + QStringLiteral(" Kb");
}

static void removeIfExists(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    // errno is cleared first and read right after the failure, so the thrown error carries this
    // call's cause and not a stale one.
    errno = 0;
    if (!file.remove()) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Remove, path, err, file.errorString());
    }
}

OutputFile::OutputFile(GenerationContext &ctx) : m_ctx(ctx)
{
}

OutputFile::~OutputFile()
{
    if (m_pending)
        abandon();
}

QString OutputFile::tempName(const QString &arq)
{
    return u'.' + arq + QStringLiteral(".part");
}

void OutputFile::CRIAR_ARQ(const QString &arqu)
{
    if (m_pending)
        abandon();

    m_ctx.error = 0;
    m_ctx.arq = arqu + QStringLiteral(".TXT");
    m_ctx.desc_erro = arqu;

    const QString folder = m_ctx.folder();
    m_path = folder + m_ctx.arq;
    m_tempPath = folder + tempName(m_ctx.arq);

    // A log left in another letter case would be taken for this run's log.
    for (const QString &log : existingErrorLogs(folder, m_ctx.desc_erro))
        removeIfExists(log);
    // Removed before writing, so a run that fails later leaves no earlier court file under this
    // name.
    removeIfExists(m_path);

    m_row = FileRow();
    m_row.name = m_ctx.arq;
    m_row.state = FileState::Filling;
    m_rowId = -1;
    if (m_ctx.interaction) {
        m_rowId = m_ctx.interaction->addFileRow(m_row);
        m_ctx.interaction->processEvents();
    }

    m_file.setFileName(m_tempPath);
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const int err = errno;
        const QString detail = m_file.errorString();
        // m_pending is still false here, so the destructor will not abandon; the row is marked
        // directly before throwing.
        setRow(FileState::RetrievalProblem);
        throw FileError::failed(FileError::Action::Create, m_path, err, detail);
    }
    m_pending = true;
}

void OutputFile::writeRecord(const QString &record)
{
    if (!m_pending || !m_file.isOpen())
        throw FileError(QStringLiteral("Nenhum arquivo aberto para gravar o registro!"), m_path);
    const QByteArray bytes = toCp1252(cleanText(record)) + "\r\n";
    errno = 0;
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Write, m_path, err, m_file.errorString());
    }
}

void OutputFile::FECHA_ARQ()
{
    if (!m_pending)
        throw FileError(QStringLiteral("Nenhum arquivo aberto para fechar!"), m_path);

    errno = 0;
    if (!m_file.flush()) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Write, m_path, err, m_file.errorString());
    }
    m_file.close();

    // QFile::rename does not overwrite an existing file, so the court name is cleared first. If
    // the rename throws, m_pending stays true and the destructor removes the temporary file.
    removeIfExists(m_path);
    QFile written(m_tempPath);
    errno = 0;
    if (!written.rename(m_path)) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Rename, m_path, err, written.errorString());
    }
    m_pending = false;

    // QuantasLin leaves out the first line, so adding one gives the full line count.
    m_row.lines = QString::number(QuantasLin(m_path) + 1);
    m_row.date = m_ctx.now().date().toString(QStringLiteral("dd/MM/yyyy"));
    m_row.size = fileSizeText(m_path);
    setRow(m_ctx.error != 0 ? FileState::WithErrors : FileState::Success);
}

void OutputFile::abandon() noexcept
{
    if (m_file.isOpen())
        m_file.close();
    if (m_pending)
        QFile::remove(m_tempPath);
    m_pending = false;
    setRow(FileState::RetrievalProblem);
}

void OutputFile::setRow(FileState state) noexcept
{
    m_row.state = state;
    if (!m_ctx.interaction || m_rowId < 0)
        return;
    try {
        m_ctx.interaction->updateFileRow(m_rowId, m_row);
    } catch (...) {
        // The file list is only a display; a failure there must not hide
        // the error that brought us here.
    }
}

} // namespace quorv8
