#pragma once

// Field encodings of the court's fixed-width records.

#include "core/db/decimal.h"

#include <QString>

namespace quorv8
{

// Amount field: the separators ('.' and ',') are dropped and the digits are
// right-aligned in `tamanho` positions filled with zeros, a minus sign going
// first. Text whose digits do not fit comes back unchanged, separators
// included (the record then grows).
QString TamValor(const QString &campo, int tamanho);

// Text padded with blanks on the right; longer text comes back whole.
QString TamString(const QString &campo, int tamanho);

// `x` zeros followed by `valor`.
QString zero(int x, const QString &valor);

// `x` blanks.
QString Vazio(int x);

// Width of the amount field and of the sequence field.
constexpr int AmountFieldWidth = 14;
constexpr int SequenceFieldWidth = 10;

// The amount rounded to `precision` significant digits, fixed point, two
// decimals, '.' as separator ("1234567890.10" at 11 digits). Never
// scientific notation, however large the amount.
QString amountText(const Decimal &value, int precision = 11);

// The 14-position amount field: amountText through TamValor. An amount too
// large for the field is written as its plain decimal text, longer than 14.
QString amountField(const Decimal &value, int precision = 11);

// Record sequence number, zero-filled to 10 digits (more when it needs them).
QString sequenceField(qint64 seq);

// Database text made safe for a record: every control character (line
// breaks, tabs, ...) becomes a blank, so a value never splits its record or
// hides a character the court's reader would stumble on.
QString cleanText(const QString &text);

} // namespace quorv8
