#pragma once

#include "core/interaction/interaction.h"

#include <QList>
#include <QTextStream>

namespace quorv8::cli
{

// The command line's side of the interaction: messages are printed,
// questions are answered by --yes or --no, and without either a question
// stops the run, naming the flags.
class CliInteraction : public Interaction
{
public:
    enum class Policy { Ask, Yes, No };

    explicit CliInteraction(Policy policy);

    void message(const QString &caption, const QString &text, MessageIcon icon) override;
    Answer question(const QString &caption, const QString &text, Answer defaultAnswer,
                    MessageIcon icon = MessageIcon::Question) override;
    void clearFileRows() override { m_rows.clear(); }
    int addFileRow(const FileRow &row) override;
    void updateFileRow(int id, const FileRow &row) override;
    void showWait(const QString &caption) override;

    bool unansweredQuestion() const { return m_unanswered; }
    const QList<FileRow> &rows() const { return m_rows; }
    void printFileList();

    // "\r" in the program's texts is a line break.
    static QString plain(const QString &text);

private:
    Policy m_policy;
    bool m_unanswered = false;
    QList<FileRow> m_rows;
    QString m_lastWait;
    QTextStream m_out;
};

} // namespace quorv8::cli
