/*
 * Pads and formats the fixed-width fields of court records: amounts through TamValor, text, zeros,
 * blanks, sequence numbers and the cleanup of control characters.
 */
#include "core/generation/record_encoding.h"

namespace quorv8
{

QString TamValor(const QString &campo, int tamanho)
{
    QString digits = campo;
    digits.remove(u'.');
    digits.remove(u',');
    const int length = int(digits.size());
    // Example: "-12.34" at width 14 has digits "-1234", of length 5, so nine zeros go after the
    // sign: "-0000000001234".
    if (tamanho - length <= 0)
        return campo;
    const QString fill(tamanho - length, u'0');
    if (digits.startsWith(u'-'))
        return u'-' + fill + digits.mid(1, 14);
    return fill + digits.left(14);
}

QString TamString(const QString &campo, int tamanho)
{
    if (campo.size() >= tamanho)
        return campo;
    return campo + QString(tamanho - campo.size(), u' ');
}

QString zero(int x, const QString &valor)
{
    return x > 0 ? QString(x, u'0') + valor : valor;
}

QString Vazio(int x)
{
    return x > 0 ? QString(x, u' ') : QString();
}

QString amountText(const Decimal &value, int precision)
{
    return value.roundedSignificant(precision).toString(2);
}

QString amountField(const Decimal &value, int precision)
{
    return TamValor(amountText(value, precision), AmountFieldWidth);
}

QString sequenceField(qint64 seq)
{
    // Example: 12 gives "0000000012"; rightJustified never cuts, so longer numbers stay whole.
    return QString::number(seq).rightJustified(SequenceFieldWidth, u'0');
}

QString cleanText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Other_Control is the Unicode Cc category, which covers CR, LF and tab.
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return out;
}

} // namespace quorv8
