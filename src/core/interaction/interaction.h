#pragma once

#include <QString>

namespace quorv8
{

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class Answer { Yes, No };

// The four state images of the generated-files list.
enum class FileState { Success = 0, WithErrors = 1, Filling = 2, RetrievalProblem = 3 };

enum class ProgressBar { CurrentFile, Overall };

struct FileRow {
    QString name;
    QString lines;
    QString date;
    QString size;
    FileState state = FileState::Filling;
};

// Thrown by an Interaction that cannot answer a question (the command line
// without --yes or --no): the run stops where it is, as if a check had
// stopped it. Deliberately not a std::exception, so that it is not taken for
// a database or file error on its way out.
struct RunCancelled {
    QString reason;
};

// Everything the core says to, or asks of, the user goes through here:
// message boxes in the window, flags and standard output on the command
// line, a script in the tests.
class Interaction
{
public:
    virtual ~Interaction() = default;

    virtual void message(const QString &caption, const QString &text, MessageIcon icon) = 0;
    // A Yes/No question; the question icon unless told otherwise (the
    // SIAI imports' replace questions show none).
    virtual Answer question(const QString &caption, const QString &text, Answer defaultAnswer,
                            MessageIcon icon = MessageIcon::Question) = 0;

    virtual void progress(ProgressBar bar, int value, int maximum) {}
    virtual void clearFileRows() {}
    // Returns an id for updateFileRow.
    virtual int addFileRow(const FileRow &row) { return -1; }
    virtual void updateFileRow(int id, const FileRow &row) {}

    // Wait window shown while an annex is imported.
    virtual void showWait(const QString &caption) {}
    virtual void hideWait() {}

    // A run locks the window's inputs while it writes and unlocks them after
    // (also after a failure).
    virtual void setRunning(bool running) {}

    // Keeps a window alive during long work.
    virtual void processEvents() {}
    // A check asks for the focus to go to the named control.
    virtual void focus(const QString &controlName) {}
    // The core decided that the program must end (after telling why).
    virtual void terminateApplication() {}
};

} // namespace quorv8
