#pragma once

#include "core/interaction/interaction.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace quorv8
{

// An Interaction that records what the core says and answers questions
// from a queue (or a fixed default). Used by the tests and by the command
// line's --yes/--no.
class ScriptedInteraction : public Interaction
{
public:
    struct Message {
        QString caption;
        QString text;
        MessageIcon icon;
        bool isQuestion = false;
    };

    QList<Message> messages;
    QList<Answer> answers;        // consumed in order
    Answer fallback = Answer::No; // once the queue is empty
    QList<FileRow> rows;
    QStringList focusRequests;
    QStringList waitCaptions;
    bool terminated = false;

    void message(const QString &caption, const QString &text, MessageIcon icon) override
    {
        messages.append({caption, text, icon, false});
    }
    Answer question(const QString &caption, const QString &text, Answer,
                    MessageIcon icon = MessageIcon::Question) override
    {
        messages.append({caption, text, icon, true});
        return answers.isEmpty() ? fallback : answers.takeFirst();
    }
    void clearFileRows() override { rows.clear(); }
    int addFileRow(const FileRow &row) override
    {
        rows.append(row);
        return rows.size() - 1;
    }
    void updateFileRow(int id, const FileRow &row) override
    {
        if (id >= 0 && id < rows.size())
            rows[id] = row;
    }
    void showWait(const QString &caption) override { waitCaptions.append(caption); }
    void focus(const QString &controlName) override { focusRequests.append(controlName); }
    void terminateApplication() override { terminated = true; }

    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : messages)
            out << m.text;
        return out;
    }
};

} // namespace quorv8
