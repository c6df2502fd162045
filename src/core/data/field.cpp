/*
 * Converts values of any Qt type into the one form each FieldType stores, orders values already in
 * that form, and renders them as text for the user. toFieldValue is the way in: it branches on the
 * field type, uses the helpers below to sort a QVariant by its metatype and to read numbers and
 * dates from text, and calls badValue to throw a DataError naming the field when a value does not
 * fit. compareFieldValues and fieldValueText read the stored payload directly through ref, so they
 * depend on the value having come from toFieldValue. formatDouble is shared by all of them.
 */
#include "core/data/field.h"

#include "core/data/data_error.h"
#include "core/db/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <climits>
#include <cmath>

namespace quorv8
{

namespace
{

// Reads the variant's payload in place as T, with no conversion, so the caller must already know
// the variant holds exactly a T.
template <class T> const T &ref(const QVariant &v)
{
    return *static_cast<const T *>(v.constData());
}

// Never returns. Decimal values are shown through Decimal::toString. A non-empty reason is added
// after a colon, giving a message such as `Valor "x" inválido para o campo Total (decimal): fora
// do intervalo`.
[[noreturn]] void badValue(const FieldDef &field, const QVariant &value, const QString &why = {})
{
    QString text = value.toString();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        text = ref<Decimal>(value).toString();
    QString message = QStringLiteral("Valor \"%1\" inválido para o campo %2 (%3)")
                          .arg(text, field.name, fieldTypeName(field.type));
    if (!why.isEmpty())
        message += QStringLiteral(": ") + why;
    throw DataError(message);
}

// Bool is not in this list, so each caller tests for it separately.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

bool isDecimal(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Decimal>();
}

bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray;
}

// Multiplies 1 by ten n times. n of zero or below gives 1, and pow10(3) is 1000.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A number typed by a person or read from a file: '.' or ',' as the decimal
// mark, an exponent allowed.
bool parseDecimalText(const QString &text, Decimal *out)
{
    // Decimal::parse is tried first because it is exact. Only text it rejects falls back to a
    // double, which is then rewritten with formatDouble so the Decimal gets the shortest digits.
    // NaN and infinity are refused.
    if (Decimal::parse(text, out))
        return true;
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    return Decimal::parse(formatDouble(d), out);
}

QDate parseDateText(QStringView s)
{
    // The formats are tried in order and the first valid date wins. A day or month written with
    // one digit fails the two-digit forms and only matches "d/M/yyyy".
    s = s.trimmed();
    static const char *const formats[] = {"yyyy-MM-dd", "dd/MM/yyyy", "dd.MM.yyyy", "yyyyMMdd",
                                          "d/M/yyyy"};
    for (const char *f : formats) {
        const QDate d = QDate::fromString(s.toString(), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime parseDateTimeText(QStringView s)
{
    // Forms with milliseconds are listed before forms with seconds only. Text that fits none of
    // them is read as a plain date at midnight.
    s = s.trimmed();
    static const char *const formats[] = {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                                          "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss",
                                          "dd/MM/yyyy HH:mm:ss",     "dd/MM/yyyy HH:mm",
                                          "dd.MM.yyyy HH:mm:ss",     "yyyyMMddTHH:mm:sszzz"};
    const QString text = s.toString();
    for (const char *f : formats) {
        const QDateTime d = QDateTime::fromString(text, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    const QDate date = parseDateText(s);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    return {};
}

qint64 toInteger(const FieldDef &field, const QVariant &value)
{
    // Branches on the metatype. A double must be finite and whole, and its size must stay within
    // about 9.2e18 (just under the int64 limit) before the cast. A Decimal must divide exactly:
    // units 1500 at scale 2 gives 15, while units 1505 at scale 2 is refused. Text is tried first
    // as a plain integer and then as a decimal, reached through the Decimal branch by recursion.
    // So "1.5e3" yields 1500 and "2.5" is refused as not whole.
    if (isIntegral(value))
        return value.toLongLong();
    if (isFloating(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.2e18)
            badValue(field, value, QStringLiteral("não é um número inteiro"));
        return static_cast<qint64>(d);
    }
    if (isDecimal(value)) {
        const Decimal &d = ref<Decimal>(value);
        const std::int64_t p = pow10(d.scale());
        if (d.units() % p != 0)
            badValue(field, value, QStringLiteral("não é um número inteiro"));
        return d.units() / p;
    }
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n;
    Decimal d;
    if (parseDecimalText(text, &d))
        return toInteger(field, QVariant::fromValue(d));
    badValue(field, value);
}

} // namespace

// These are the names shown to the user in badValue's messages. All three integer widths share one
// name.
QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("texto");
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return QStringLiteral("inteiro");
    case FieldType::Float:
        return QStringLiteral("número");
    case FieldType::Fixed:
        return QStringLiteral("decimal");
    case FieldType::Date:
        return QStringLiteral("data");
    case FieldType::DateTime:
        return QStringLiteral("data e hora");
    case FieldType::Boolean:
        return QStringLiteral("lógico");
    case FieldType::Memo:
        return QStringLiteral("memo");
    }
    return {};
}

QString formatDouble(double value)
{
    // Any zero, including -0.0, prints as "0". Sizes from 1e-5 up to 1e15 use fixed notation with
    // the shortest digits that read back exactly. Outside that range 'g' may use an exponent, so
    // 1e20 prints as "1e+20".
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-5 && magnitude < 1e15)
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QVariant toFieldValue(const FieldDef &field, const QVariant &value)
{
    // NULL in gives NULL out for every type. blankText is only tested by the non-text branches.
    if (isNullValue(value))
        return {};
    // Blank text means NULL for every type but text, as a cleared edit does.
    const bool blankText = isText(value) && value.toString().trimmed().isEmpty();

    switch (field.type) {
    // Strings are returned unchanged, with no check against field.size. Other types are written in
    // the same forms fieldValueText produces, so stored text looks like displayed values.
    case FieldType::String:
    case FieldType::Memo:
        if (value.metaType().id() == QMetaType::QString)
            return value;
        if (isDecimal(value))
            return ref<Decimal>(value).toString();
        if (isFloating(value))
            return formatDouble(value.toDouble());
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (value.metaType().id() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        if (blankText)
            return {};
        // toInteger yields an int64 and each width is checked here. Int16 and Int32 are both
        // stored as int, so 40000 is accepted for Int32 but refused for Int16.
        const qint64 n = toInteger(field, value);
        if (field.type == FieldType::Int16 && (n < -32768 || n > 32767))
            badValue(field, value, QStringLiteral("fora do intervalo"));
        if (field.type == FieldType::Int32 && (n < INT_MIN || n > INT_MAX))
            badValue(field, value, QStringLiteral("fora do intervalo"));
        if (field.type == FieldType::Int64)
            return QVariant::fromValue<qlonglong>(n);
        return QVariant::fromValue<int>(static_cast<int>(n));
    }
    case FieldType::Float: {
        if (blankText)
            return {};
        if (isIntegral(value) || isFloating(value))
            return QVariant::fromValue<double>(value.toDouble());
        if (isDecimal(value))
            return QVariant::fromValue<double>(ref<Decimal>(value).toDouble());
        if (value.metaType().id() == QMetaType::Bool)
            return QVariant::fromValue<double>(value.toBool() ? 1 : 0);
        // The comma becomes the decimal mark only when there is no '.' in the text. So "3,5" reads
        // as 3.5, while "1.234,5" keeps its comma and is refused.
        QString text = value.toString().trimmed();
        if (!text.contains(u'.'))
            text.replace(u',', u'.');
        bool ok = false;
        const double d = text.toDouble(&ok);
        // "nan" and "inf" read as numbers, but no amount is one.
        if (!ok || !std::isfinite(d))
            badValue(field, value);
        return QVariant::fromValue<double>(d);
    }
    case FieldType::Fixed: {
        if (blankText)
            return {};
        // Each input becomes a Decimal and is then brought to field.decimals. A double goes
        // through formatDouble text, so 0.1 becomes exactly 0.1 rather than its binary expansion.
        Decimal d;
        if (isDecimal(value))
            d = ref<Decimal>(value);
        else if (isIntegral(value))
            d = Decimal::fromInt(value.toLongLong());
        else if (isFloating(value)) {
            const double x = value.toDouble();
            if (!std::isfinite(x) || !Decimal::parse(formatDouble(x), &d))
                badValue(field, value, QStringLiteral("fora do intervalo"));
        } else if (!parseDecimalText(value.toString(), &d))
            badValue(field, value);
        // Reducing the scale is left to rescaled. Raising it multiplies the units: units 5 at
        // scale 0, stored with 2 decimals, uses factor 100 and gives units 500.
        if (d.scale() > field.decimals) {
            d = d.rescaled(field.decimals);
        } else if (d.scale() < field.decimals) {
            // Growing the scale multiplies the units: refuse what would overflow.
            const std::int64_t factor = pow10(field.decimals - d.scale());
            if (d.units() != 0 && std::llabs(d.units()) > INT64_MAX / factor)
                badValue(field, value, QStringLiteral("fora do intervalo"));
            d = d.rescaled(field.decimals);
        }
        // size caps all digits, decimals included. With size 5 and 2 decimals the limit is 100000
        // units, so 999.99 is accepted and 1000.00 is refused. A size of 0, or one above 18, sets
        // no limit.
        if (field.size > 0 && field.size <= 18) {
            const std::int64_t limit = pow10(field.size);
            if (std::llabs(d.units()) >= limit)
                badValue(field, value, QStringLiteral("excede %1 dígitos").arg(field.size));
        }
        return QVariant::fromValue(d);
    }
    case FieldType::Date: {
        if (blankText)
            return {};
        // Only QDate, the date part of a QDateTime, or text can give a date. A number leaves d
        // invalid and is refused.
        QDate d;
        if (value.metaType().id() == QMetaType::QDate)
            d = value.toDate();
        else if (value.metaType().id() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (isText(value))
            d = parseDateText(value.toString());
        if (!d.isValid())
            badValue(field, value);
        return d;
    }
    case FieldType::DateTime: {
        if (blankText)
            return {};
        // A QDate becomes that day at midnight. Text goes through the longer list in
        // parseDateTimeText.
        QDateTime d;
        if (value.metaType().id() == QMetaType::QDateTime)
            d = value.toDateTime();
        else if (value.metaType().id() == QMetaType::QDate)
            d = QDateTime(value.toDate(), QTime(0, 0));
        else if (isText(value))
            d = parseDateTimeText(value.toString());
        if (!d.isValid())
            badValue(field, value);
        return d;
    }
    case FieldType::Boolean: {
        if (blankText)
            return {};
        // A number is true when it is non-zero. Text is matched without regard to case against
        // English and Portuguese words; anything else, such as "talvez", is refused. The words
        // "True" and "False" from fieldValueText read back here.
        if (value.metaType().id() == QMetaType::Bool)
            return value;
        if (isIntegral(value) || isFloating(value))
            return value.toDouble() != 0;
        if (isDecimal(value))
            return !ref<Decimal>(value).isZero();
        const QString t = value.toString().trimmed().toLower();
        if (t == u"true" || t == u"t" || t == u"s" || t == u"sim" || t == u"1" || t == u"yes" ||
            t == u"y")
            return true;
        if (t == u"false" || t == u"f" || t == u"n" || t == u"não" || t == u"nao" || t == u"0" ||
            t == u"no")
            return false;
        badValue(field, value);
    }
    }
    // Reached only when field.type holds a value outside the enum.
    return value;
}

int compareFieldValues(FieldType type, const QVariant &a, const QVariant &b)
{
    // NULL equals NULL and sorts before any value. Both sides are read with ref, so they must
    // already be in the type's stored form. Text compares by code unit and is case-sensitive.
    const bool an = isNullValue(a);
    const bool bn = isNullValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return QString::compare(ref<QString>(a), ref<QString>(b));
    case FieldType::Int16:
    case FieldType::Int32:
        return cmp(ref<int>(a), ref<int>(b));
    case FieldType::Int64:
        return cmp(ref<qlonglong>(a), ref<qlonglong>(b));
    case FieldType::Float:
        return cmp(ref<double>(a), ref<double>(b));
    case FieldType::Fixed:
        return cmp(ref<Decimal>(a), ref<Decimal>(b));
    case FieldType::Date:
        return cmp(ref<QDate>(a), ref<QDate>(b));
    case FieldType::DateTime:
        return cmp(ref<QDateTime>(a), ref<QDateTime>(b));
    case FieldType::Boolean:
        return cmp(ref<bool>(a), ref<bool>(b));
    }
    return 0;
}

QString fieldValueText(const FieldDef &field, const QVariant &value)
{
    // The date and datetime layouts written here are in the lists parseDateText and
    // parseDateTimeText accept. So text produced here reads back through toFieldValue.
    if (isNullValue(value))
        return {};
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
        return ref<QString>(value);
    case FieldType::Int16:
    case FieldType::Int32:
        return QString::number(ref<int>(value));
    case FieldType::Int64:
        return QString::number(ref<qlonglong>(value));
    case FieldType::Float:
        return formatDouble(ref<double>(value));
    case FieldType::Fixed:
        return ref<Decimal>(value).toString();
    case FieldType::Date:
        return ref<QDate>(value).toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime:
        return ref<QDateTime>(value).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case FieldType::Boolean:
        return ref<bool>(value) ? QStringLiteral("True") : QStringLiteral("False");
    }
    // Reached only when field.type holds a value outside the enum.
    return value.toString();
}

} // namespace quorv8
