/*
 * Builds one line of a court file from a RecordLayout. A CourtRecord keeps one value slot per
 * layout field; the set overloads, and fill, which copies a statement row by column name, store
 * typed values and check each field name. encode then turns the fields, in layout order, into
 * text, taking run-wide values from RunFieldValues and the sequence number from its caller. It can
 * also report how far fields allowed to grow went past their widths.
 */
#include "core/generation/court_record.h"

#include "core/db/firebird.h"
#include "core/generation/record_encoding.h"

#include <stdexcept>

namespace quorv8
{

// Only these seven keys exist; any other key in a layout throws the first time a record using it
// is encoded.
QString RunFieldValues::value(const QString &key) const
{
    if (key == u"ano")
        return ano;
    if (key == u"bim")
        return bim;
    if (key == u"tipo")
        return tipo;
    if (key == u"hora")
        return hora;
    if (key == u"data")
        return data;
    if (key == u"codorgao")
        return codorgao;
    if (key == u"nomeorgao")
        return nomeorgao;
    throw std::logic_error("unknown run value in a record layout");
}

CourtRecord::CourtRecord(const RecordLayout &layout)
    : m_layout(&layout), m_values(size_t(layout.fields.size()))
{
}

// Field names are checked only at run time: an unknown name throws with the record type and the
// name.
int CourtRecord::fieldIndex(const QString &name) const
{
    const int i = m_layout->indexOf(name);
    if (i < 0)
        throw std::logic_error(
            QStringLiteral("record %1 has no field %2").arg(m_layout->type, name).toStdString());
    return i;
}

CourtRecord &CourtRecord::set(const QString &name, const QString &text)
{
    m_values[size_t(fieldIndex(name))] = text;
    return *this;
}

CourtRecord &CourtRecord::set(const QString &name, const Decimal &amount)
{
    m_values[size_t(fieldIndex(name))] = amount;
    return *this;
}

// An invalid date is stored as null, which encode then renders by the field's null-date rule.
CourtRecord &CourtRecord::set(const QString &name, const QDate &date)
{
    const int i = fieldIndex(name);
    if (date.isValid())
        m_values[size_t(i)] = date;
    else
        m_values[size_t(i)] = std::monostate();
    return *this;
}

CourtRecord &CourtRecord::setInteger(const QString &name, qint64 value)
{
    m_values[size_t(fieldIndex(name))] = value;
    return *this;
}

CourtRecord &CourtRecord::setNull(const QString &name)
{
    m_values[size_t(fieldIndex(name))] = std::monostate();
    return *this;
}

// A null value clears the slot whatever the field kind; any other value is converted by kind, and
// a date that does not parse also becomes null.
CourtRecord &CourtRecord::set(const QString &name, const db::Value &value)
{
    const int i = fieldIndex(name);
    Value &slot = m_values[size_t(i)];
    if (value.isNull()) {
        slot = std::monostate();
        return *this;
    }
    switch (m_layout->fields[i].kind) {
    case FieldKind::Amount:
        slot = value.toDecimal();
        break;
    case FieldKind::Date: {
        const QDate d = value.toDate();
        if (d.isValid())
            slot = d;
        else
            slot = std::monostate();
        break;
    }
    // Digits are read through toInt before landing in the 64-bit slot.
    case FieldKind::Digits:
        slot = value.toInt();
        break;
    default:
        slot = value.toString();
        break;
    }
    return *this;
}

// Layout-driven kinds and unnamed fields are skipped. A field whose name is not a column of the
// row keeps what it held, so values set before fill survive for those fields, while fill after set
// overwrites the matching ones.
CourtRecord &CourtRecord::fill(const db::Statement &row)
{
    for (int i = 0; i < m_layout->fields.size(); ++i) {
        const FieldLayout &f = m_layout->fields[i];
        if (f.name.isEmpty() || f.kind == FieldKind::Run || f.kind == FieldKind::Fixed ||
            f.kind == FieldKind::Blanks || f.kind == FieldKind::Sequence)
            continue;
        const int column = row.columnIndex(f.name);
        if (column >= 0)
            set(f.name, row.value(column));
    }
    return *this;
}

namespace
{

// keep cuts first; a text still too long is cut to width only under Overflow::Cut, e.g. ABCDE in a
// 3-wide field gives ABC, and other modes leave it long. pad widens it through TamString.
QString fitted(QString text, const FieldLayout &f)
{
    if (f.keep > 0)
        text = text.left(f.keep);
    if (text.size() > f.width && f.overflow == Overflow::Cut)
        text.truncate(f.width);
    return f.pad ? TamString(text, f.width) : text;
}

QString withoutSeparators(QString text)
{
    text.remove(u'.');
    text.remove(u'-');
    text.remove(u'/');
    return text;
}

} // namespace

// A value as the text a text or number field holds.
QString CourtRecord::valueText(const Value &v, const FieldLayout &f)
{
    // A null slot gives empty text.
    QString text;
    if (const QString *s = std::get_if<QString>(&v))
        text = cleanText(*s);
    else if (const qint64 *n = std::get_if<qint64>(&v))
        text = QString::number(*n);
    else if (const Decimal *d = std::get_if<Decimal>(&v))
        text = d->toString();
    else if (const QDate *d = std::get_if<QDate>(&v))
        text = d->toString(QStringLiteral("dd/MM/yyyy"));
    return f.digitsOnly ? withoutSeparators(text) : text;
}

QString CourtRecord::encode(const RunFieldValues &run, qint64 sequence, int *growth) const
{
    QString out;
    out.reserve(m_layout->length() + 8);
    int grown = 0;
    for (size_t i = 0; i < m_values.size(); ++i) {
        const FieldLayout &f = m_layout->fields[qsizetype(i)];
        const Value &v = m_values[i];
        QString field;
        switch (f.kind) {
        case FieldKind::Fixed:
            field = f.literal;
            break;
        case FieldKind::Blanks:
            field = Vazio(f.width);
            break;
        case FieldKind::Sequence:
            field = sequenceField(sequence);
            break;
        case FieldKind::Run:
            field = fitted(cleanText(run.value(f.literal)), f);
            break;
        case FieldKind::Text:
            field = fitted(valueText(v, f), f);
            break;
        // A null slot, or any kind not handled here, leaves a default-constructed Decimal.
        case FieldKind::Amount: {
            Decimal d;
            if (const Decimal *p = std::get_if<Decimal>(&v))
                d = *p;
            else if (const qint64 *n = std::get_if<qint64>(&v))
                d = Decimal::fromInt(*n);
            else if (const QString *s = std::get_if<QString>(&v))
                d = Decimal::fromString(*s);
            field = amountField(d, f.precision);
            break;
        }
        case FieldKind::Number:
            field = TamValor(valueText(v, f), f.width);
            break;
        // A decimal is rescaled to no decimals first. The magnitude is zero-filled to width and
        // the sign put before it, so -42 in a 5-wide field gives -00042, six characters;
        // rightJustified does not cut longer numbers.
        case FieldKind::Digits: {
            qint64 n = 0;
            if (const qint64 *p = std::get_if<qint64>(&v))
                n = *p;
            else if (const Decimal *d = std::get_if<Decimal>(&v))
                n = d->rescaled(0).units();
            else if (const QString *s = std::get_if<QString>(&v))
                n = s->trimmed().toLongLong();
            field = QString::number(n < 0 ? -n : n).rightJustified(f.width, u'0');
            if (n < 0)
                field.prepend(u'-');
            break;
        }
        case FieldKind::Date:
            if (const QDate *d = std::get_if<QDate>(&v))
                field = d->toString(QStringLiteral("dd/MM/yyyy"));
            else if (const QString *s = std::get_if<QString>(&v))
                field = fitted(cleanText(*s), f);
            else if (f.nullDate == NullDate::Epoch)
                field = QStringLiteral("30/12/1899");
            else
                field = Vazio(10);
            break;
        }
        // Only growing fields count: a 12-character code in a 9-wide field adds 3, and a shorter
        // one subtracts.
        if (f.overflow == Overflow::Grow)
            grown += int(field.size()) - f.width;
        out += field;
    }
    if (growth)
        *growth = grown;
    return out;
}

} // namespace quorv8
