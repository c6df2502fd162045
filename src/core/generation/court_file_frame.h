#pragma once

// The frame every court file is written through.
//
// It opens the file under a temporary name and lists it, writes the header,
// numbers the records, advances the current-file progress, keeps the file's
// error log and its count, writes the trailer, reads the file back to check
// it against its declared layout and then puts the file and its log in
// place together.
//
// A file and its log are one pair. Until both are complete the previous
// run's pair stays untouched; the new pair replaces it in one commit that a
// marker file makes restartable: a run killed half-way through the commit
// is completed by the next run (recoverInterruptedFiles), a run killed
// before it leaves only temporary files, which the next run removes.

#include "core/generation/court_record.h"
#include "core/generation/record_layout.h"
#include "core/interaction/interaction.h"

#include <QFile>
#include <QHash>
#include <QString>

namespace quorv8
{

struct GenerationContext;

// Lines of the file after the first one; 0 for an empty or missing file.
int QuantasLin(const QString &nomeDoArquivo);

// Size for the file list: kilobytes of 1024, rounded, + " Kb"; "1 Kb" when
// the file cannot be found.
QString fileSizeText(const QString &path);

// Completes the commits a killed run left half-done in `folder` and removes
// the temporary files of files that were never completed. Throws FileError
// when a file cannot be renamed or removed.
void recoverInterruptedFiles(const QString &folder);

class CourtFileFrame
{
public:
    // `name` is the file's name without ".TXT" ("EMP0112"); it also names
    // the error log ("log_erro_EMP0112.dat").
    CourtFileFrame(const GenerationContext &run, const FileLayout &layout, const QString &name);
    ~CourtFileFrame();
    CourtFileFrame(const CourtFileFrame &) = delete;
    CourtFileFrame &operator=(const CourtFileFrame &) = delete;

    const GenerationContext &run() const { return m_run; }
    const FileLayout &layout() const { return m_layout; }
    const QString &name() const { return m_name; }
    QString fileName() const { return m_name + QStringLiteral(".TXT"); }
    QString path() const { return m_path; }         // under the court name
    QString tempPath() const { return m_tempPath; } // while being written
    QString logPath() const;                        // the log under its name

    // Lists the file ("Arquivo sendo Preenchido") and creates it under its
    // temporary name. Throws FileError.
    void open();

    // The writer knows how many records it will write: the progress bar
    // gets that many steps plus header and trailer. Writes the header and
    // takes its step.
    void begin(int records);
    // More steps for the progress bar (writers that count in stages).
    void addSteps(int records);

    // An empty record of the declared type.
    CourtRecord record(QChar type) const;
    // Encodes the record with the current sequence number, writes it whole
    // with its line end and flushes it; the sequence number then advances.
    // Keeps the window alive. Throws FileError.
    void write(const CourtRecord &record);
    // One more unit of the current-file progress.
    void step();

    // One entry in the file's error log, quoting the current sequence
    // number. `tabela` shows only in entries of kind 7.
    void log(const QString &reg, const QString &tabela, const QString &campo, int erro);

    // Writes the trailer, takes the last step, closes the file, checks it,
    // and puts file and log in place. Throws FileError.
    void finish();

    // Drops the new file and its log; the previous pair stays as it was and
    // the row shows "Problemas ao Recuperar os Dados".
    void abandon() noexcept;

    // Sequence number of the record about to be written (1 for the header).
    qint64 seq() const { return m_seq; }
    // Entries in the file's error log so far.
    int errors() const { return m_errors; }
    bool isOpen() const { return m_open; }

private:
    void writeLine(const QString &text, int growth);
    void progress();
    void setRow(FileState state) noexcept;
    void checkStructure();
    void commit();

    const GenerationContext &m_run;
    const FileLayout &m_layout;
    RunFieldValues m_runValues;
    QString m_name;
    QString m_folder;
    QString m_path;
    QString m_tempPath;
    QString m_tempLogPath;
    QFile m_file;
    QFile m_log;
    qint64 m_seq = 1;
    int m_errors = 0;
    bool m_open = false;
    bool m_committing = false;
    bool m_begun = false;
    // Lines whose length a field allowed to vary (the court code, say)
    // changed, by how much: the structural check expects exactly that.
    QHash<qint64, int> m_growth;
    int m_p1 = 0;
    int m_p1Max = 1;
    FileRow m_row;
    int m_rowId = -1;
};

} // namespace quorv8
