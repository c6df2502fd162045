#pragma once

// One record of a court file: its layout and the values of its fields,
// encoded as the layout declares.

#include "core/db/decimal.h"
#include "core/generation/record_layout.h"

#include <QDate>
#include <QString>
#include <variant>
#include <vector>

namespace quorv8
{

namespace db
{
class Statement;
class Value;
} // namespace db

// The run's values a record may carry (header fields, year and bimester of
// the detail records).
struct RunFieldValues {
    QString ano, bim, tipo, hora, data, codorgao, nomeorgao;
    QString value(const QString &key) const;
};

class CourtRecord
{
public:
    explicit CourtRecord(const RecordLayout &layout);

    const RecordLayout &layout() const { return *m_layout; }

    // Each throws std::logic_error for a name the layout does not declare:
    // a misspelt field is a programming error, not a data problem.
    CourtRecord &set(const QString &name, const QString &text);
    CourtRecord &set(const QString &name, const char *text)
    {
        return set(name, QString::fromUtf8(text));
    }
    CourtRecord &set(const QString &name, const Decimal &amount);
    CourtRecord &set(const QString &name, const QDate &date);
    CourtRecord &setInteger(const QString &name, qint64 value);
    // A database value, read as the field's kind wants it; NULL stays NULL.
    CourtRecord &set(const QString &name, const db::Value &value);
    CourtRecord &setNull(const QString &name);

    // Every field whose name is a column of the current row.
    CourtRecord &fill(const db::Statement &row);

    // The encoded text, without line end. `growth` receives by how many
    // characters a field allowed to vary made the record longer (negative
    // when shorter).
    QString encode(const RunFieldValues &run, qint64 sequence, int *growth = nullptr) const;

private:
    using Value = std::variant<std::monostate, QString, Decimal, QDate, qint64>;
    int fieldIndex(const QString &name) const;
    static QString valueText(const Value &v, const FieldLayout &f);

    const RecordLayout *m_layout;
    std::vector<Value> m_values;
};

} // namespace quorv8
