/*
 * Turns a database error text into a list of message boxes and then shows them. decideTrataErros
 * tests several markers independently against an upper-cased copy, so one text can give several
 * boxes, added in test order. The lock markers call readLock, and if it throws, the error counts
 * as unhandled and the generic box is added too. TrataErros shows the boxes in order and ends the
 * application after any box marked to do so.
 */
#include "core/shell/trata_erros.h"

namespace quorv8
{

namespace
{

const QString kAtencao = QStringLiteral("Atenção");
const QString kErro = QStringLiteral("Erro");

ErrorBox errorBox(const QString &text)
{
    // Caption "Erro", error icon, and it does not end the application.
    return {kErro, MessageIcon::Error, text, false};
}

} // namespace

QString upperAsciiLetters(const QString &text)
{
    // Only a to z change, so the copy has the original length and indices found in it are valid in
    // the original text.
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return out;
}

QString ExtraiDetalhe(const QString &text, qsizetype start)
{
    // The detail starts with a line feed and copies from start up to and including the first
    // double quote, or to the end. Example: from 'FK_X" on' it gives "\nFK_X\"".
    QString detail(QChar(10));
    for (qsizetype i = start; i < text.size(); ++i) {
        detail += text[i];
        if (text[i] == u'"')
            break;
    }
    return detail;
}

ErrorDecision decideTrataErros(const QString &errorText, const LockStatusReader &readLock)
{
    ErrorDecision d;
    const QString upper = upperAsciiLetters(errorText);
    const auto has = [&](const char *word) { return upper.contains(QLatin1String(word)); };

    if (has("DEADLOCK")) {
        // The only box here that ends the application.
        d.boxes.append({kAtencao, MessageIcon::Warning,
                        QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\r\r"
                                       "Tente novamente! Se persistir o problema entre em contato "
                                       "com seu representante ou suporte técnico, informando o "
                                       "problema abaixo.\r\rDescrição do problema: \r") +
                            errorText,
                        true});
        d.handled = true;
    }
    // The index from the upper-cased copy is applied to the original text, which is valid because
    // the lengths match.
    if (const qsizetype at = upper.indexOf(QLatin1String("VALOR_MENOR_ANULADO")); at >= 0) {
        d.boxes.append(errorBox(
            QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá "
                           "ficar negativo devido já existir uma anulação! \rA Operação será "
                           "cancelada.\r\r Checagem:") +
            ExtraiDetalhe(errorText, at)));
        d.handled = true;
    }
    if (const qsizetype at = upper.indexOf(QLatin1String("FK_")); at >= 0) {
        d.boxes.append(errorBox(
            QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você "
                           "está tentando alterar ou excluir...\rA Operação será cancelada.\r\r "
                           "Erro de chave estrangeira:") +
            ExtraiDetalhe(errorText, at)));
        d.handled = true;
    }
    if (has("UNIQUE INDEX") || has("PK_")) {
        d.boxes.append(
            errorBox(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já "
                                    "Existe...\r\rA Operação será cancelada.\r") +
                     upper));
        d.handled = true;
    }
    if (has("MUST HAVE A VALUE")) {
        d.boxes.append(errorBox(QStringLiteral(
            "Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor")));
        d.handled = true;
    }
    if (has("COLUMN UNKNOWN")) {
        d.boxes.append(errorBox(
            QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de "
                           "Dados...\rEfetuar Atualização do TABDEF...\r\rPode ser Necessário "
                           "Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não "
                           "Encontrado:") +
            upper));
        d.handled = true;
    }
    // Only a to z were upper-cased, so the accented letters stay small here.
    if (upper.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        upper.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        try {
            // Reads the lock status from the database. Any exception from it is caught below.
            const LockStatus lock = readLock();
            // Only the exact value "S" gives the maintenance message; otherwise the raw error text
            // is shown.
            if (lock.bloqBanco == u"S")
                d.boxes.append(errorBox(
                    QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados "
                                   "bloqueado para manutenção!\r\rA Operação será "
                                   "cancelada.\r\rUsuário responsável pelo bloqueio: ") +
                    lock.bloqNome + u'\r' + QStringLiteral("Mensagem do usuário: ") + lock.bloqMsg +
                    QStringLiteral("\r\r") + QStringLiteral("Erro:") + errorText));
            else
                d.boxes.append(errorBox(errorText));
            d.handled = true;
        } catch (...) {
            // Clears handled even when an earlier marker set it, so the generic box is appended
            // after the boxes already added.
            d.handled = false;
        }
    }
    if (!d.handled)
        d.boxes.append(errorBox(QStringLiteral("Ocorreram Problemas...\r") + errorText));
    return d;
}

bool TrataErros(const QString &errorText, Interaction &ui, const LockStatusReader &readLock)
{
    const ErrorDecision d = decideTrataErros(errorText, readLock);
    for (const ErrorBox &box : d.boxes) {
        // Events are processed before each box is shown.
        ui.processEvents();
        ui.message(box.caption, box.text, box.icon);
        if (box.terminatesApplication)
            ui.terminateApplication();
    }
    // Returns true whatever boxes were shown.
    return true;
}

} // namespace quorv8
