/*
 * Runs statements on a Qt SQL connection and loads query results into a MemTable. exec() keeps one
 * prepared QSqlQuery per SQL text in m_statements, binds the values by position after converting
 * Decimal, and throws SqlError carrying the database's text when preparing or running fails.
 * fillFromQuery uses the given field definitions, or builds them from the query's columns when
 * none are given, then reopens the table and appends each row.
 */
#include "core/data/sql_apply_target.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace quorv8
{

namespace
{

// Prefers the database's own message and falls back to Qt's text when the driver gave none.
QString errorText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

SqlApplyTarget::SqlApplyTarget(const QSqlDatabase &db) : m_db(db)
{
}

SqlApplyTarget::~SqlApplyTarget() = default;

// A null Decimal becomes a null double, so the driver still sees a numeric type. Every other value
// passes through as it is.
QVariant SqlApplyTarget::toSqlValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        if (value.isNull())
            return QVariant(QMetaType::fromType<double>());
        return value.value<Decimal>().toDouble();
    }
    return value;
}

int SqlApplyTarget::exec(const QString &sql, const QVariantList &params)
{
    // operator[] inserts an empty pointer for a new text, and the reference lets the prepared
    // query be stored in that slot directly.
    std::shared_ptr<QSqlQuery> &query = m_statements[sql];
    if (!query) {
        auto prepared = std::make_shared<QSqlQuery>(m_db);
        if (!prepared->prepare(sql)) {
            const QString message = errorText(prepared->lastError());
            // Drops the empty entry that operator[] inserted, so a later call with the same text
            // tries to prepare it again.
            m_statements.remove(sql);
            throw SqlError(message);
        }
        query = prepared;
    }
    // Values are bound by position, in the order of the placeholders.
    for (int i = 0; i < params.size(); ++i)
        query->bindValue(i, toSqlValue(params[i]));
    if (!query->exec())
        throw SqlError(errorText(query->lastError()));
    const int rows = query->numRowsAffected();
    // Releases the result so the cached statement can be run again.
    query->finish();
    return rows;
}

QString SqlApplyTarget::quoteIdentifier(const QString &name) const
{
    // Uses the driver's own identifier escaping when a driver is loaded.
    if (m_db.driver())
        return m_db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
    return ApplyTarget::quoteIdentifier(name);
}

namespace
{

FieldDef fieldFromColumn(const QSqlField &column)
{
    FieldDef f;
    f.name = column.name();
    switch (column.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        f.type = FieldType::Int32;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        f.type = FieldType::Int64;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        f.type = FieldType::Float;
        break;
    case QMetaType::QDate:
        f.type = FieldType::Date;
        break;
    case QMetaType::QDateTime:
        f.type = FieldType::DateTime;
        break;
    case QMetaType::Bool:
        f.type = FieldType::Boolean;
        break;
    case QMetaType::QByteArray:
        f.type = FieldType::Memo;
        break;
    default:
        f.type = FieldType::String;
        f.size = column.length() > 0 ? column.length() : 0;
        break;
    }
    // Checked after the switch so that a Decimal column becomes Fixed. Size 18 and 2 decimals are
    // used when the driver reports none.
    if (column.metaType() == QMetaType::fromType<Decimal>()) {
        f.type = FieldType::Fixed;
        f.size = column.length() > 0 ? column.length() : 18;
        f.decimals = column.precision() > 0 ? column.precision() : 2;
    }
    return f;
}

} // namespace

void fillFromQuery(MemTable &table, QSqlQuery &query, const QList<FieldDef> &fields)
{
    const QSqlRecord record = query.record();
    QList<FieldDef> defs = fields;
    if (defs.isEmpty()) {
        for (int i = 0; i < record.count(); ++i)
            defs.append(fieldFromColumn(record.field(i)));
    }
    table.close();
    table.setFields(defs);
    table.open();
    // columns[i] is the record index of field i, or -1 when no column has that name, which leaves
    // that field null in every row.
    QList<int> columns;
    for (const FieldDef &f : defs)
        columns.append(record.indexOf(f.name));
    QVariantList values(defs.size());
    while (query.next()) {
        for (int i = 0; i < defs.size(); ++i)
            values[i] = columns[i] >= 0 ? query.value(columns[i]) : QVariant();
        table.appendRow(values);
    }
    table.first();
}

} // namespace quorv8
