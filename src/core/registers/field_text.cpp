/*
 * Converts between stored field values and the text of register forms, using Brazilian number and
 * date style. registerText formats a value for display, and registerValue parses typed text back
 * into a value of the field's type. Text that does not fit throws DataError with a Portuguese
 * message, and empty text becomes a null value for string, number and date fields.
 */
#include "core/registers/field_text.h"

#include "core/data/data_error.h"
#include "core/db/decimal.h"

#include <QDate>
#include <QRegularExpression>

namespace quorv8
{

namespace
{

// Puts a dot before each group of three digits counted from the right: "1234567" becomes
// "1.234.567"; up to three digits stay as they are.
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

QString brazilianAmount(const Decimal &d, int decimals)
{
    QString text = d.toString(decimals); // "-1234.50"
    // The sign is taken off before grouping and put back in front: "-1234.50" gives "-1.234,50".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString cents = dot < 0 ? QString() : text.mid(dot + 1);
    return (negative ? QStringLiteral("-") : QString()) + groupThousands(whole) +
           (cents.isEmpty() ? QString() : u',' + cents);
}

// "1.234,50" / "1234,5" / "1234.50" / "1.234" → "1234.50" etc.
QString plainAmount(QString text)
{
    text.remove(u' ');
    // With a comma present, the comma is the decimal mark and every dot a thousands mark:
    // "1.234,50" becomes "1234.50".
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
        return text;
    }
    const qsizetype dots = text.count(u'.');
    if (dots > 1)
        return text.remove(u'.');
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = text.left(dot);
    // One dot followed by exactly three digits is a thousands mark unless the whole part is empty,
    // zero or a bare minus: "1.234" gives "1234", while "0.125" and "12.50" keep their dot.
    if (dots == 1 && text.size() - dot - 1 == 3 && !whole.isEmpty() && whole != u"0" &&
        whole != u"-0" && whole != u"-")
        return text.remove(u'.'); // "1.234": a thousands mark
    return text;
}

// Never returns, so a switch case can end in a call to it with no return and no fall-through.
[[noreturn]] void refuse(const FieldDef &field, const QString &text, const QString &what)
{
    throw DataError(QStringLiteral("%1 inválido para o campo %2: \"%3\"!")
                        .arg(what, field.name, text.trimmed()));
}

} // namespace

QString registerText(const FieldDef &field, const QVariant &value)
{
    if (isNullValue(value))
        return {};
    // Only a Fixed field holding a Decimal gets Brazilian grouping; every other value goes to
    // fieldValueText.
    if (field.type == FieldType::Fixed && value.metaType() == QMetaType::fromType<Decimal>())
        return brazilianAmount(value.value<Decimal>(), field.decimals);
    return fieldValueText(field, value);
}

QVariant registerValue(const FieldDef &field, const QString &text)
{
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
        // A size of zero or less sets no limit.
        if (field.size > 0 && text.size() > field.size)
            throw DataError(QStringLiteral("O campo %1 aceita no máximo %2 caracteres!")
                                .arg(field.name)
                                .arg(field.size));
        // Strings are not trimmed; only empty text becomes null.
        return text.isEmpty() ? QVariant() : QVariant(text);
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return {};
        static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
        // Only an optional minus followed by digits gets through; a DataError from toFieldValue
        // becomes the same refusal message.
        if (!integer.match(t).hasMatch())
            refuse(field, text, QStringLiteral("Número"));
        try {
            return toFieldValue(field, t);
        } catch (const DataError &) {
            refuse(field, text, QStringLiteral("Número"));
        }
    }
    case FieldType::Fixed:
    case FieldType::Float: {
        const QString t = plainAmount(text.trimmed());
        if (t.isEmpty() || t == u"-")
            return {};
        Decimal d;
        if (!Decimal::parse(t, &d))
            refuse(field, text, QStringLiteral("Valor"));
        // More decimal places than the field declares is refused, not rounded: with 2 decimals,
        // "1,234" has scale 3 and fails.
        if (field.type == FieldType::Fixed && d.scale() > field.decimals)
            refuse(field, text, QStringLiteral("Valor"));
        try {
            return toFieldValue(field, QVariant::fromValue(d));
        } catch (const DataError &) {
            refuse(field, text, QStringLiteral("Valor"));
        }
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        // A masked date edit leaves its separators in an empty text.
        static const QRegularExpression digit(QStringLiteral("\\d"));
        // Text with no digit, such as a bare "  /  /    ", counts as empty.
        if (!text.contains(digit))
            return {};
        // Only day/month/four-digit year is accepted; a day that does not exist in its month
        // yields an invalid QDate and is refused.
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            refuse(field, text, QStringLiteral("Data"));
        return toFieldValue(field, d);
    }
    case FieldType::Boolean:
        return toFieldValue(field, text);
    }
    return toFieldValue(field, text);
}

} // namespace quorv8
