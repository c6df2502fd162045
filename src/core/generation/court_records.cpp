/*
 * Builds the header and trailer lines shared by the court files; both end with the sequence field,
 * and the header takes its time and date from the context clock.
 */
#include "core/generation/court_records.h"

#include "core/generation/generation_context.h"
#include "core/generation/record_encoding.h"

namespace quorv8
{

QString headerRecord(const GenerationContext &ctx, const QString &tag, int blanks)
{
    const QDateTime now = ctx.now();
    // The name is cut to 100 before padding, so a longer name cannot shift the fields after it.
    return TamString(tag, 11) + ctx.ano + ctx.bim + ctx.tipo +
           now.time().toString(QStringLiteral("HH:mm:ss")) +
           now.date().toString(QStringLiteral("dd/MM/yyyy")) + cleanText(ctx.codorgao) +
           TamString(cleanText(ctx.nomeorgao).left(100), 100) + Vazio(blanks) +
           sequenceField(ctx.SeqRegistro);
}

QString trailerRecord(qint64 seq, int blanks)
{
    return QStringLiteral("9") + Vazio(blanks) + sequenceField(seq);
}

} // namespace quorv8
