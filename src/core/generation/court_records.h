#pragma once

// Header and trailer records shared by the court files.

#include <QString>

namespace quorv8
{

struct GenerationContext;

// Header record (type "0"): the tag blank-padded to 11, year, bimester,
// type, time hh:mm:ss and date dd/mm/yyyy of writing (from ctx.clock), the
// court code as stored, the name cut to 100 and padded, `blanks` blanks and
// the sequence field of ctx.SeqRegistro.
QString headerRecord(const GenerationContext &ctx, const QString &tag, int blanks);

// Trailer: "9", `blanks` blanks (149 in the Anexo 01 and 02 files), the
// sequence field.
QString trailerRecord(qint64 seq, int blanks = 149);

} // namespace quorv8
