/*
 * Implements the Interaction interface for the console. Messages and questions are printed on
 * standard output as "[caption] text". Questions are answered from the Policy given at
 * construction. File rows reported by a run are kept in memory until printFileList prints them as
 * a table. With the Ask policy, a question sets the unanswered flag and throws RunCancelled
 * carrying its text, which unwinds out of whatever code asked.
 */
#include "cli/cli_interaction.h"

#include <cstdio>

namespace quorv8::cli
{

namespace
{

// Returns an empty string for any value outside the four states handled.
QString stateText(FileState state)
{
    switch (state) {
    case FileState::Success:
        return QStringLiteral("Arquivo Gerado com Sucesso");
    case FileState::WithErrors:
        return QStringLiteral("Arquivo Criado com Erros");
    case FileState::Filling:
        return QStringLiteral("Arquivo sendo Preenchido");
    case FileState::RetrievalProblem:
        return QStringLiteral("Problemas ao Recuperar os Dados");
    }
    return QString();
}

} // namespace

CliInteraction::CliInteraction(Policy policy) : m_policy(policy), m_out(stdout)
{
}

QString CliInteraction::plain(const QString &text)
{
    QString t = text;
    // "\r\n" must be replaced before a lone '\r'. Otherwise "a\r\nb" would become "a\n\nb" instead
    // of "a\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

void CliInteraction::message(const QString &caption, const QString &text, MessageIcon)
{
    m_out << "[" << caption << "] " << plain(text) << "\n";
    m_out.flush();
}

// The default answer and the icon are ignored; only the policy decides the answer.
Answer CliInteraction::question(const QString &caption, const QString &text, Answer, MessageIcon)
{
    m_out << "[" << caption << "] " << plain(text) << "\n";
    switch (m_policy) {
    case Policy::Yes:
        m_out << "  -> Sim (--yes)\n";
        m_out.flush();
        return Answer::Yes;
    case Policy::No:
        m_out << "  -> Não (--no)\n";
        m_out.flush();
        return Answer::No;
    case Policy::Ask:
        break;
    }
    m_out << "Esta pergunta precisa de uma resposta: repita o comando com --yes (Sim) ou --no "
             "(Não).\n";
    m_out.flush();
    // The flag is set before throwing so runGenerate can tell a stopped run from one that failed.
    m_unanswered = true;
    throw RunCancelled{text};
}

int CliInteraction::addFileRow(const FileRow &row)
{
    m_rows.append(row);
    // The returned id is the row's index in m_rows and stays valid until clearFileRows empties the
    // list.
    return static_cast<int>(m_rows.size()) - 1;
}

void CliInteraction::updateFileRow(int id, const FileRow &row)
{
    // Ids outside the list are ignored without any message.
    if (id >= 0 && id < m_rows.size())
        m_rows[id] = row;
}

void CliInteraction::showWait(const QString &caption)
{
    // An import shows its wait window once per step; one line is enough here.
    if (caption == m_lastWait)
        return;
    // Only consecutive repeats are suppressed; captions that alternate are printed each time.
    m_lastWait = caption;
    m_out << caption << "...\n";
    m_out.flush();
}

void CliInteraction::printFileList()
{
    m_out << "\nArquivos gerados:\n";
    if (m_rows.isEmpty())
        m_out << "  (nenhum)\n";
    // leftJustified and rightJustified pad but never truncate, so a longer text widens its column
    // instead of being cut.
    for (const FileRow &r : m_rows)
        m_out << "  " << r.name.leftJustified(14) << " " << r.lines.rightJustified(7) << "  "
              << r.date.leftJustified(10) << "  " << r.size.rightJustified(8) << "  "
              << stateText(r.state) << "\n";
    m_out.flush();
}

} // namespace quorv8::cli
