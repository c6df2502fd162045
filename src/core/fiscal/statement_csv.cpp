/*
 * Writes a MemTable as semicolon-separated text: a header row of field names, then each row.
 * Amounts go through csvAmount, other values through fieldValueText, and csvText quotes a value
 * only when it needs it. The whole text is built in memory and written through QSaveFile.
 */
#include "core/fiscal/statement_csv.h"

#include "core/data/memtable.h"
#include "core/shell/funcoes.h"

#include <QSaveFile>

namespace quorv8::fiscal
{

namespace
{

QString csvText(const QString &text)
{
    // Only text that holds the separator, a quote or a line break is quoted, with inner quotes
    // doubled: a"b becomes "a""b".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString csvAmount(double value)
{
    double rounded = Arredonda(value, 2);
    // -0.0 compares equal to 0, so a negative zero left by rounding is replaced by +0.
    if (rounded == 0)
        rounded = 0; // no "-0,00"
    return QString::number(rounded, 'f', 2).replace(u'.', u',');
}

void writeStatementCsv(const MemTable &table, const QString &path)
{
    QString text;
    QStringList header;
    for (const FieldDef &f : table.fields())
        header << csvText(f.name);
    text += header.join(u';') + QStringLiteral("\r\n");
    for (int row = 0; row < table.recordCount(); ++row) {
        QStringList cells;
        for (int i = 0; i < table.fieldCount(); ++i) {
            const FieldDef &f = table.fieldDef(i);
            const QVariant v = table.valueAt(row, i);
            if (isNullValue(v))
                cells << QString();
            else if (f.type == FieldType::Float || f.type == FieldType::Fixed)
                cells << csvAmount(f.type == FieldType::Fixed ? v.value<Decimal>().toDouble()
                                                              : v.toDouble());
            else
                cells << csvText(fieldValueText(f, v));
        }
        text += cells.join(u';') + QStringLiteral("\r\n");
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DataFileError(path, file.errorString());
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    if (!file.commit())
        throw DataFileError(path, file.errorString());
}

} // namespace quorv8::fiscal
