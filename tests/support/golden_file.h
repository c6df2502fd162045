#pragma once

// Court files compared byte for byte with stored ones in tests/data/generation.
// QUORV8_UPDATE_GOLDEN=1 rewrites the stored file instead; check it by hand
// against the layout before committing it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorv8::test
{

// The whole file; empty when it cannot be read.
QByteArray readAll(const QString &path);
// tests/data/generation/<name>
QString goldenPath(const QString &name);
// The produced file must exist, hold something and equal the stored one.
void expectGolden(const QString &produced, const QString &golden);
// A court file's records: Windows-1252 text, each line ending CR LF (none
// when the last line end is missing).
QStringList records(const QByteArray &file);

} // namespace quorv8::test
