/*
 * Runs SQL for a change-log apply through prepared statements cached by SQL text, and loads an
 * in-memory table from a statement's result set. exec looks the text up, prepares it against the
 * held transaction on first use, then executes it with the given parameters. fillFromStatement
 * reads the first row before defining fields, so column types can be taken from its values. It
 * then closes, redefines and reopens the table before copying the rows.
 */
#include "core/data/firebird_apply_target.h"

namespace quorv8
{

FirebirdApplyTarget::FirebirdApplyTarget(db::Transaction &transaction) : m_transaction(transaction)
{
}

FirebirdApplyTarget::~FirebirdApplyTarget() = default;

int FirebirdApplyTarget::exec(const QString &sql, const QVariantList &params)
{
    // The reference points into the hash, where an unseen text gets a null entry; the catch
    // removes it so a failed prepare leaves no empty slot counted by preparedCount.
    std::shared_ptr<db::Statement> &statement = m_statements[sql];
    if (!statement) {
        try {
            statement = std::make_shared<db::Statement>(m_transaction, sql);
        } catch (...) {
            m_statements.remove(sql);
            throw;
        }
    }
    statement->execute(params);
    return statement->rowsAffected();
}

namespace
{

// Picks a field type from one sample value's runtime type. A Decimal becomes Fixed with size 18
// and the sample's scale, so a scale-2 Decimal gives decimals 2. Int and LongLong become Int64. A
// null sample or any unlisted type stays String.
FieldDef fieldFromValue(const QString &name, const QVariant &sample)
{
    FieldDef f(name, FieldType::String);
    if (sample.metaType() == QMetaType::fromType<Decimal>()) {
        f.type = FieldType::Fixed;
        f.size = 18;
        f.decimals = sample.value<Decimal>().scale();
        return f;
    }
    switch (sample.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        f.type = FieldType::Int64;
        break;
    case QMetaType::Double:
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
        break;
    }
    return f;
}

} // namespace

void fillFromStatement(MemTable &table, db::Statement &statement, const QList<FieldDef> &fields)
{
    QList<FieldDef> defs = fields;
    QList<int> columns;
    const bool fromColumns = defs.isEmpty();
    // next() runs before the fields are built so the first row's values can type the columns;
    // hasRow then carries that already-fetched row into the copy loop.
    bool hasRow = statement.next();
    if (fromColumns) {
        // Column types are only known from values: look at the first row.
        for (int i = 0; i < statement.columnCount(); ++i)
            defs.append(fieldFromValue(statement.columnName(i),
                                       hasRow ? statement.value(i).variant() : QVariant()));
    }
    // A negative column index marks a field with no column, and that field gets NULL in every row.
    for (const FieldDef &f : defs)
        columns.append(statement.columnIndex(f.name));

    // close clears the rows and setFields throws on an open table, so the table must be closed
    // before the fields are set.
    table.close();
    table.setFields(defs);
    table.open();
    QVariantList values(defs.size());
    while (hasRow) {
        for (int i = 0; i < defs.size(); ++i)
            values[i] = columns[i] >= 0 ? statement.value(columns[i]).variant() : QVariant();
        table.appendRow(values);
        hasRow = statement.next();
    }
    table.first();
}

} // namespace quorv8
