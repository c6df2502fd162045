/*
 * Writes one court file under a temporary dot-name and its error log under another, then moves
 * both into place together. CourtFileFrame::open creates the temporary file and adds the display
 * row. begin writes the header. write and log append records and log entries, both stamped with
 * the shared sequence number. finish writes the trailer, syncs the file, runs the structural check
 * (which can add log entries) and commits. A commit that involves a log passes through a ".commit"
 * marker, so recoverInterruptedFiles can complete it on the next run. abandon deletes the
 * temporaries unless the commit has already begun.
 */
#include "core/generation/court_file_frame.h"

#include "core/generation/error_log.h"
#include "core/generation/file_error.h"
#include "core/generation/generation_context.h"
#include "core/generation/record_encoding.h"
#include "core/generation/structure_check.h"
#include "core/text/cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quorv8
{

// Counts '\n' bytes in 64 KiB blocks and also counts a last line with no line end, then leaves the
// first line out. "A\r\nB\r\n" has two line ends and ends in '\n', so it gives 2 and returns 1.
// "A\nB" has one line end plus the open "B" line, so it also returns 1. An empty or unreadable
// file returns 0.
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
    // Rounds to the nearest kilobyte: 1536 bytes is 1.5, which rounds to "2 Kb", and 500 bytes
    // gives "0 Kb". Only a path that is not a regular file gets the "1 Kb" fallback.
    return QString::number(qRound64(double(info.size()) / 1024.0)) + QStringLiteral(" Kb");
}

namespace
{

// recoverInterruptedFiles finds temporaries by this leading dot and these suffixes, so every
// temporary name must keep this shape.
const QString kPart = QStringLiteral(".part");
const QString kCommit = QStringLiteral(".commit");

// "EMP0112.TXT" becomes ".EMP0112.TXT.part".
QString tempFileName(const QString &arq)
{
    return u'.' + arq + kPart;
}

QString tempLogName(const QString &descErro)
{
    return u'.' + errorLogName(descErro) + kPart;
}

// "EMP0112.TXT" becomes ".EMP0112.TXT.commit". commit first writes it as ".commit.new" and only
// then renames it, so a half-written marker never carries this name.
QString markerName(const QString &arq)
{
    return u'.' + arq + kCommit;
}

// Data written so far reaches the disk before anything is renamed over it.
void syncToDisk(QFile &file)
{
    // flush hands Qt's buffer to the system; fsync or _commit then pushes it to the disk.
    file.flush();
#ifdef Q_OS_WIN
    ::_commit(file.handle());
#else
    ::fsync(file.handle());
#endif
}

void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    // On POSIX a rename only survives a crash once its directory is synced as well. An empty
    // folder stands for the current directory.
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

void removeIfExists(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    // errno is cleared first, so the error reported belongs to this remove and not to an earlier
    // call.
    errno = 0;
    if (!file.remove()) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Remove, path, err, file.errorString());
    }
}

// Renames over an existing file in one step.
void replaceFile(const QString &from, const QString &to)
{
    // std::filesystem::rename replaces an existing target, whereas QFile::rename refuses to. The
    // UTF-16 conversion keeps non-ASCII names intact.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    if (ec)
        throw FileError::failed(FileError::Action::Rename, to, ec.value(),
                                QString::fromStdString(ec.message()));
}

// Puts the pair in place. Safe to run again after an interruption at any
// point: every step looks at what is there before it acts.
void rollForward(const QString &folder, const QString &arq, bool withLog)
{
    // chopped(4) drops ".TXT" from the name, leaving the key the error log is named by.
    const QString descErro = arq.chopped(4);
    const QString tempLog = folder + tempLogName(descErro);
    if (withLog) {
        // A missing temporary log means an earlier attempt already renamed it. Otherwise every
        // existing log of the name is removed before the new one takes its place, so only one log
        // is left.
        if (QFileInfo::exists(tempLog)) {
            for (const QString &old : existingErrorLogs(folder, descErro))
                removeIfExists(old);
            replaceFile(tempLog, errorLogPath(folder, descErro));
        }
    } else {
        // A log left in another letter case would be taken for this run's log.
        for (const QString &old : existingErrorLogs(folder, descErro))
            removeIfExists(old);
    }
    const QString tempFile = folder + tempFileName(arq);
    // The file is moved last. If its temporary is gone, that rename already happened.
    if (QFileInfo::exists(tempFile))
        replaceFile(tempFile, folder + arq);
}

bool markerHasLog(const QString &markerPath)
{
    QFile marker(markerPath);
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    // An unreadable marker counts as "no log", so rollForward then deletes any existing log.
    return marker.readAll().contains("log=1");
}

} // namespace

void recoverInterruptedFiles(const QString &folder)
{
    // folder is joined to entry names without a separator, so it must already end in one or be
    // empty.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists())
        return;
    // Only dot-names can be temporaries. QDir::Hidden is needed because Unix treats dot-names as
    // hidden.
    const QStringList entries =
        dir.entryList(QStringList() << QStringLiteral(".*"), QDir::Files | QDir::Hidden);

    // Capture 1 is the court file's name: ".EMP0112.TXT.commit" gives "EMP0112.TXT".
    static const QRegularExpression marker(QStringLiteral("^\\.(.+\\.TXT)\\.commit$"));
    static const QRegularExpression halfMarker(QStringLiteral("^\\..+\\.TXT\\.commit\\.new$"));
    static const QRegularExpression tempFile(QStringLiteral("^\\..+\\.TXT\\.part$"));
    static const QRegularExpression tempLog(QStringLiteral("^\\.log_erro_.+\\.dat\\.part$"));

    // Commits that were decided complete the pair first.
    for (const QString &entry : entries) {
        const QRegularExpressionMatch m = marker.match(entry);
        if (!m.hasMatch())
            continue;
        const QString markerPath = folder + entry;
        // The marker's own content decides whether a log belongs to the pair. The marker is
        // removed only after rollForward returns, so a throw leaves it for the next attempt.
        rollForward(folder, m.captured(1), markerHasLog(markerPath));
        removeIfExists(markerPath);
    }
    // What is left was never committed: the previous pair stands.
    for (const QString &entry : entries) {
        // entries is the listing taken before the first loop. Temporaries already renamed there no
        // longer exist, and removeIfExists skips them.
        if (halfMarker.match(entry).hasMatch() || tempFile.match(entry).hasMatch() ||
            tempLog.match(entry).hasMatch())
            removeIfExists(folder + entry);
    }
    syncFolder(folder);
}

CourtFileFrame::CourtFileFrame(const GenerationContext &run, const FileLayout &layout,
                               const QString &name)
    : m_run(run), m_layout(layout), m_name(name)
{
    // run.folder() is used as a prefix, so it carries its trailing separator.
    m_folder = run.folder();
    m_path = m_folder + fileName();
    m_tempPath = m_folder + tempFileName(fileName());
    m_tempLogPath = m_folder + tempLogName(m_name);
}

CourtFileFrame::~CourtFileFrame()
{
    // An exception that escapes the writer still drops the temporaries through abandon, unless
    // commit had already begun.
    if (m_open)
        abandon();
}

QString CourtFileFrame::logPath() const
{
    return errorLogPath(m_folder, m_name);
}

void CourtFileFrame::open()
{
    // Reopening drops the previous attempt first. The resets below let one frame be reused for
    // another file.
    if (m_open)
        abandon();
    m_seq = 1;
    m_errors = 0;
    m_begun = false;
    m_growth.clear();
    m_p1 = 0;
    m_p1Max = 1;

    m_row = FileRow();
    m_row.name = fileName();
    m_row.state = FileState::Filling;
    // A row id of -1 means no displayed row; setRow then only stores the state.
    m_rowId = -1;
    if (Interaction *ui = m_run.interaction) {
        ui->progress(ProgressBar::CurrentFile, 0, 1);
        m_rowId = ui->addFileRow(m_row);
        ui->processEvents();
    }

    // A stale temporary log must go: log truncates only on its first entry, and commit decides
    // whether a log exists by whether this file is present.
    removeIfExists(m_tempLogPath);
    m_file.setFileName(m_tempPath);
    errno = 0;
    // Truncate empties a leftover temporary file. The error message names the final path, not the
    // temporary one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const int err = errno;
        const QString detail = m_file.errorString();
        setRow(FileState::RetrievalProblem);
        throw FileError::failed(FileError::Action::Create, m_path, err, detail);
    }
    m_open = true;
}

void CourtFileFrame::begin(int records)
{
    m_begun = true;
    const QDateTime now = m_run.now();
    m_runValues.ano = m_run.ano;
    m_runValues.bim = m_run.bim;
    m_runValues.tipo = m_run.tipo;
    // The hour and date are read once here, so every record of the file is encoded with the same
    // values.
    m_runValues.hora = now.time().toString(QStringLiteral("HH:mm:ss"));
    m_runValues.data = now.date().toString(QStringLiteral("dd/MM/yyyy"));
    m_runValues.codorgao = m_run.codorgao;
    m_runValues.nomeorgao = m_run.nomeorgao;

    // The header and the trailer take one step each, so begin(10) gives 12 steps. A negative count
    // still leaves at least 1.
    m_p1Max = qMax(1, records + 2);
    write(CourtRecord(m_layout.header()));
    step();
}

void CourtFileFrame::addSteps(int records)
{
    m_p1Max += qMax(0, records);
}

CourtRecord CourtFileFrame::record(QChar type) const
{
    // A record type the layout does not declare is a programming error, so it raises
    // std::logic_error rather than FileError.
    const RecordLayout *layout = m_layout.record(type);
    if (!layout)
        throw std::logic_error(QStringLiteral("%1 declares no record type %2")
                                   .arg(m_layout.key)
                                   .arg(type)
                                   .toStdString());
    return CourtRecord(*layout);
}

void CourtFileFrame::write(const CourtRecord &record)
{
    int growth = 0;
    // encode reports how much a variable-length field grew the line. writeLine stores that under
    // this record's sequence number for the structural check.
    const QString text = record.encode(m_runValues, m_seq, &growth);
    writeLine(text, growth);
    if (m_run.interaction)
        m_run.interaction->processEvents();
}

void CourtFileFrame::writeLine(const QString &text, int growth)
{
    if (!m_open)
        throw FileError(QStringLiteral("Nenhum arquivo aberto para gravar o registro!"), m_path);
    // Text is written as Windows-1252 with CR LF line ends. Each line is flushed at once.
    const QByteArray bytes = toCp1252(text) + "\r\n";
    errno = 0;
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Write, m_path, err, m_file.errorString());
    }
    if (growth != 0)
        m_growth.insert(m_seq, growth);
    // The sequence number advances only after a successful write, so a failed record keeps its
    // number.
    ++m_seq;
}

void CourtFileFrame::step()
{
    if (!m_run.interaction)
        return;
    // Steps beyond the announced total hold the bar at full instead of passing it.
    m_p1 = qMin(m_p1 + 1, m_p1Max);
    m_run.interaction->progress(ProgressBar::CurrentFile, m_p1, m_p1Max);
    m_run.interaction->processEvents();
}

void CourtFileFrame::log(const QString &reg, const QString &tabela, const QString &campo, int erro)
{
    // The entry quotes m_seq, the number of the next record. checkStructure points m_seq at the
    // faulty line before it logs.
    const QByteArray bytes =
        toCp1252(cleanText(errorLogLine(reg, m_seq, tabela, campo, erro))) + "\r\n";
    // The log file is created only on the first entry, so a run without errors leaves no temporary
    // log and commit can skip the marker.
    if (!m_log.isOpen()) {
        m_log.setFileName(m_tempLogPath);
        errno = 0;
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const int err = errno;
            throw FileError::failed(FileError::Action::Create, logPath(), err, m_log.errorString());
        }
    }
    errno = 0;
    if (m_log.write(bytes) != bytes.size() || !m_log.flush()) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Write, logPath(), err, m_log.errorString());
    }
    ++m_errors;
}

void CourtFileFrame::checkStructure()
{
    // Reads back the closed temporary file. m_growth tells the check which lines may differ in
    // length, and by how much.
    const StructureReport report = checkCourtFileStructure(m_tempPath, m_layout, m_growth);
    const qint64 seq = m_seq;
    for (const StructureFault &f : report.faults) {
        m_seq = f.line;
        log(f.type, QStringLiteral("ESTRUTURA DO ARQUIVO"), f.text, 4);
    }
    // Faults beyond those listed get one summary entry of type "9". It quotes the number after the
    // last line.
    if (report.more > 0) {
        m_seq = seq;
        log(QStringLiteral("9"), QStringLiteral("ESTRUTURA DO ARQUIVO"),
            QStringLiteral("MAIS %1 REGISTROS COM PROBLEMAS DE ESTRUTURA").arg(report.more), 4);
    }
    // m_seq is restored so seq() and the line count reported by finish stay correct.
    m_seq = seq;
}

void CourtFileFrame::finish()
{
    if (!m_open)
        throw FileError(QStringLiteral("Nenhum arquivo aberto para fechar!"), m_path);

    // A writer that never called begin still gets a header, so header and trailer are always
    // present.
    if (!m_begun)
        begin(0);
    write(CourtRecord(m_layout.trailer()));
    step();

    errno = 0;
    if (!m_file.flush()) {
        const int err = errno;
        throw FileError::failed(FileError::Action::Write, m_path, err, m_file.errorString());
    }
    syncToDisk(m_file);
    m_file.close();

    // The check runs after the file is synced and closed but before the commit, so its entries go
    // into the log that is committed with the file.
    checkStructure();
    const bool withLog = m_log.isOpen();
    if (withLog) {
        syncToDisk(m_log);
        m_log.close();
    }

    commit();
    // m_open is cleared only after commit returns. If commit throws, abandon sees m_committing and
    // keeps the pair for recovery.
    m_open = false;

    // m_seq - 1 counts every written line: a header, 3 records and a trailer leave m_seq at 6, so
    // the row shows "5".
    m_row.lines = QString::number(m_seq - 1);
    m_row.date = m_run.now().date().toString(QStringLiteral("dd/MM/yyyy"));
    m_row.size = fileSizeText(m_path);
    setRow(m_errors != 0 ? FileState::WithErrors : FileState::Success);
}

void CourtFileFrame::commit()
{
    const bool withLog = QFileInfo::exists(m_tempLogPath);
    // With no log on either side only the file changes: one rename puts it
    // in place, and a run killed before that keeps the previous file. The
    // marker is for pairs.
    if (!withLog && existingErrorLogs(m_folder, m_name).isEmpty()) {
        replaceFile(m_tempPath, m_path);
        syncFolder(m_folder);
        return;
    }
    const QString marker = m_folder + markerName(fileName());
    // From this point abandon leaves every temporary in place. If creating the marker fails, the
    // stray ".commit.new" is deleted by the next recovery.
    m_committing = true;
    {
        QFile pending(marker + QStringLiteral(".new"));
        errno = 0;
        if (!pending.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            pending.write(withLog ? "log=1\n" : "log=0\n") < 0) {
            const int err = errno;
            throw FileError::failed(FileError::Action::Create, m_path, err, pending.errorString());
        }
        syncToDisk(pending);
        pending.close();
        replaceFile(pending.fileName(), marker);
    }
    // The marker's rename is made durable before any part of the pair moves, so a crash after this
    // line always finds the marker.
    syncFolder(m_folder);
    rollForward(m_folder, fileName(), withLog);
    syncFolder(m_folder);
    // The marker is removed last. If any earlier step throws, m_committing stays true.
    removeIfExists(marker);
    m_committing = false;
}

void CourtFileFrame::abandon() noexcept
{
    if (m_file.isOpen())
        m_file.close();
    if (m_log.isOpen())
        m_log.close();
    // Once the commit is decided the pair belongs to it: the next run
    // completes it.
    if (m_open && !m_committing) {
        // Failures are ignored here, since abandon must not throw.
        QFile::remove(m_tempPath);
        QFile::remove(m_tempLogPath);
        QFile::remove(m_folder + markerName(fileName()) + QStringLiteral(".new"));
    }
    m_open = false;
    setRow(FileState::RetrievalProblem);
}

void CourtFileFrame::setRow(FileState state) noexcept
{
    m_row.state = state;
    // The state is always stored, even when there is no row to update.
    if (!m_run.interaction || m_rowId < 0)
        return;
    try {
        m_run.interaction->updateFileRow(m_rowId, m_row);
    } catch (...) {
        // The file list is only a display; a failure there must not hide
        // the error that brought us here.
    }
}

} // namespace quorv8
