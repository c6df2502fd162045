#pragma once

// One court file being written: created, filled record by record, closed
// and shown in the file list.

#include "core/interaction/interaction.h"

#include <QFile>
#include <QString>

namespace quorv8
{

struct GenerationContext;

// Lines of the file after the first one; 0 for an empty or missing file.
int QuantasLin(const QString &nomeDoArquivo);

// Size for the file list: kilobytes of 1024, rounded, + " Kb"; "1 Kb" when
// the file cannot be found.
QString fileSizeText(const QString &path);

// The file is written under a temporary name in the output folder and gets
// its court name only when FECHA_ARQ closes it, so an interrupted run never
// leaves a partial file under the name the court takes in. Destroying an
// OutputFile that was not closed (a writer that threw) abandons it.
class OutputFile
{
public:
    explicit OutputFile(GenerationContext &ctx);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Starts the file `arqu` + ".TXT": sets ctx.arq, ctx.desc_erro and
    // ctx.error, deletes the file's old log and old court file, adds its row
    // to the file list and opens it. Throws FileError.
    void CRIAR_ARQ(const QString &arqu);

    // Writes one record: the text in Windows-1252 with CR LF added, whole,
    // flushed at once. Line breaks inside the text become blanks. Throws
    // FileError.
    void writeRecord(const QString &record);

    // Closes the file, gives it its court name and completes its row
    // (lines, date, size, state). Throws FileError.
    void FECHA_ARQ();

    // Drops the file: the temporary file is removed, nothing is left under
    // the court name, and the row shows the retrieval-problem state.
    void abandon() noexcept;

    bool isOpen() const { return m_pending; }
    QString path() const { return m_path; }         // under the court name
    QString tempPath() const { return m_tempPath; } // while being written
    static QString tempName(const QString &arq);

private:
    void setRow(FileState state) noexcept;

    GenerationContext &m_ctx;
    QFile m_file;
    QString m_path;
    QString m_tempPath;
    FileRow m_row;
    int m_rowId = -1;
    bool m_pending = false;
};

} // namespace quorv8
