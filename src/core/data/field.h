#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace quorv8
{

enum class FieldType {
    String, // text of `size` characters
    Int16,
    Int32,
    Int64,
    Float,    // double
    Fixed,    // quorv8::Decimal with `decimals` decimals, `size` digits
    Date,     // QDate
    DateTime, // QDateTime
    Boolean,
    Memo, // text of any length
};

// One field of an in-memory table. Values are held as QVariant: QString for
// String and Memo, int for Int16/Int32, qlonglong for Int64, double, Decimal,
// QDate, QDateTime and bool; an invalid QVariant is NULL.
struct FieldDef {
    FieldDef() = default;
    FieldDef(QString name, FieldType type, int size = 0, int decimals = 0)
        : name(std::move(name)), type(type), size(size), decimals(decimals)
    {
    }

    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    int decimals = 0;
    bool required = false;

    // How the provider treats the field: written by INSERT/UPDATE, used to
    // find the row in UPDATE/DELETE, part of the key, or not a column of the
    // table at all (a join or computed column).
    bool inUpdate = true;
    bool inWhere = true;
    bool inKey = false;
    bool calculated = false;

    // Details of the data file the field came from, so that a loaded file is
    // saved back as it was. Empty means the usual form for the type.
    QString attrName;
    QString fileType;
    QString subtype;
    QList<std::pair<QString, QString>> extraAttributes;
};

QString fieldTypeName(FieldType type);

// Converts a value to the form a field of this type holds. Throws DataError
// naming the field when the value does not fit.
QVariant toFieldValue(const FieldDef &field, const QVariant &value);

// Orders two values already in the field's form; NULL sorts first.
int compareFieldValues(FieldType type, const QVariant &a, const QVariant &b);

inline bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Shortest text that reads back as the same double, without exponent for
// everyday magnitudes ("1234.5", "-0.25", "100000").
QString formatDouble(double value);

// The value as the user reads it: numbers with '.', dates dd/MM/yyyy,
// fixed-point with the field's decimals, empty for NULL.
QString fieldValueText(const FieldDef &field, const QVariant &value);

} // namespace quorv8
